// ContentDigest: a strong digest (SHA-256) of a file's bytes, by which a
// writer tells whether a file still holds what was read from it when what
// the system tells of the file (its size and times) cannot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/api.h"

using ContentDigest = std::array<uint8_t, 32>;

// Takes the bytes in any number of pieces; Finish gives the digest of all
// of them in order.
class NUVEX_PLATFORM_API ContentHasher {
public:
    ContentHasher();

    void Add(const void* data, size_t size);
    void Add(std::string_view bytes) { Add(bytes.data(), bytes.size()); }
    // The digest of everything added; the hasher is spent after it.
    ContentDigest Finish();

private:
    void Compress(const uint8_t* block);

    std::array<uint32_t, 8> m_state;
    std::array<uint8_t, 64> m_block{};
    size_t m_blockUsed = 0;
    uint64_t m_totalBytes = 0;
};

// The digest of `bytes`.
NUVEX_PLATFORM_API ContentDigest DigestOf(std::string_view bytes);
