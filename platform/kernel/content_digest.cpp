// ContentHasher: the SHA-256 compression over 64-byte blocks, with the
// closing padding of the message length in bits.
#include "platform/kernel/content_digest.h"

#include <algorithm>
#include <cstring>

namespace {

// The 64 round constants of the compression, one added in each round of Compress at the round's
// index.
constexpr std::array<uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The eight-word chaining state every hasher starts from; each block's Compress adds its result
// into it.
constexpr std::array<uint32_t, 8> kInitialState = {
    0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19,
};

// Every call here rotates by 2 to 25 bits, so neither shift reaches 32, which would be undefined
// for a 32-bit value.
constexpr uint32_t RotateRight(uint32_t value, int bits) { return (value >> bits) | (value << (32 - bits)); }

} // namespace

ContentHasher::ContentHasher() : m_state(kInitialState) {}

void ContentHasher::Compress(const uint8_t* block)
{
    // The message schedule holds the block's 16 words, then 48 more, each mixing four earlier
    // words.
    uint32_t schedule[64];
    for (int i = 0; i < 16; ++i) {
        // Words are read big-endian: the bytes 01 02 03 04 give 0x01020304.
        schedule[i] = (static_cast<uint32_t>(block[4 * i]) << 24) | (static_cast<uint32_t>(block[4 * i + 1]) << 16) |
                      (static_cast<uint32_t>(block[4 * i + 2]) << 8) | static_cast<uint32_t>(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = RotateRight(schedule[i - 15], 7) ^ RotateRight(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const uint32_t s1 = RotateRight(schedule[i - 2], 17) ^ RotateRight(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    // These are working copies; the state changes only after all 64 rounds, when each copy is
    // added back.
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    uint32_t e = m_state[4], f = m_state[5], g = m_state[6], h = m_state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t first = h + sum1 + choice + kRoundConstants[static_cast<size_t>(i)] + schedule[i];
        const uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t second = sum0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + first;
        d = c;
        c = b;
        b = a;
        a = first + second;
    }
    // Adding the rounds' result to the previous state chains the blocks, so each block's output
    // depends on every block before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

// Tops up a partly filled block first, then compresses whole 64-byte blocks straight from the
// caller's bytes, then keeps the tail. Example: with 10 bytes held, an Add of 150 uses 54 to
// finish and compress the held block, compresses the next 64 in place and keeps the last 32 in
// m_block.
void ContentHasher::Add(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_totalBytes += size;
    if (m_blockUsed > 0) {
        const size_t take = std::min(size, m_block.size() - m_blockUsed);
        std::memcpy(m_block.data() + m_blockUsed, bytes, take);
        m_blockUsed += take;
        bytes += take;
        size -= take;
        if (m_blockUsed < m_block.size()) {
            return;
        }
        Compress(m_block.data());
        m_blockUsed = 0;
    }
    // Here m_blockUsed is 0, so no held bytes come before these blocks.
    while (size >= m_block.size()) {
        Compress(bytes);
        bytes += m_block.size();
        size -= m_block.size();
    }
    if (size > 0) {
        std::memcpy(m_block.data(), bytes, size);
        m_blockUsed = size;
    }
}

ContentDigest ContentHasher::Finish()
{
    const uint64_t bits = m_totalBytes * 8;
    // A 1 bit, zeros up to 8 bytes short of a block's end, the length.
    uint8_t padding[72] = {0x80};
    // The count includes the 0x80 byte and is chosen so that count plus the 8 length bytes ends a
    // block. With 20 bytes held, it is 36, giving 20 + 36 + 8 = 64. With 60 held, it is 60, giving
    // 128, which is two blocks. The largest count, 64 with 56 held, plus 8 fills the 72-byte
    // array.
    const size_t zeros = (m_blockUsed < 56 ? 56 - m_blockUsed : 120 - m_blockUsed);
    for (int i = 0; i < 8; ++i) {
        // The length is written big-endian, most significant byte first.
        padding[zeros + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    const uint64_t total = m_totalBytes;
    Add(padding, zeros + 8);
    // This restores the count that Add raised by the padding.
    m_totalBytes = total;
    ContentDigest digest{};
    for (size_t i = 0; i < m_state.size(); ++i) {
        // Each state word is written big-endian into four digest bytes.
        digest[4 * i] = static_cast<uint8_t>(m_state[i] >> 24);
        digest[4 * i + 1] = static_cast<uint8_t>(m_state[i] >> 16);
        digest[4 * i + 2] = static_cast<uint8_t>(m_state[i] >> 8);
        digest[4 * i + 3] = static_cast<uint8_t>(m_state[i]);
    }
    return digest;
}

ContentDigest DigestOf(std::string_view bytes)
{
    ContentHasher hasher;
    hasher.Add(bytes);
    return hasher.Finish();
}
