// Reading the desktop's published settings (see xsettings.h).
#include "platform/display/sdl/xsettings.h"

namespace nuvex::sdl {
namespace {

// The record's value kinds.
constexpr uint8_t kInteger = 0;
constexpr uint8_t kString = 1;
constexpr uint8_t kColour = 2;
// The byte orders of the header's first byte, as the X protocol names them.
constexpr uint8_t kLeastSignificantFirst = 0;
constexpr uint8_t kMostSignificantFirst = 1;

// Reads numbers in the record's byte order from a bounded buffer. Each read first checks the bytes
// left and, when too few remain, fails without moving the position, so the caller can stop with
// what it already has.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, bool mostFirst) : m_data(data), m_size(size), m_mostFirst(mostFirst) {}

    bool Skip(size_t count)
    {
        // Comparing against the bytes left, rather than against m_at + count, cannot overflow
        // because m_at never passes m_size, so a claimed length of four gigabytes simply fails.
        if (count > m_size - m_at) {
            return false;
        }
        m_at += count;
        return true;
    }
    // Skips to the next multiple of four bytes.
    bool Pad() { return Skip((4 - m_at % 4) % 4); }
    bool Card8(uint8_t* out)
    {
        if (m_at >= m_size) {
            return false;
        }
        *out = m_data[m_at++];
        return true;
    }
    bool Card16(uint16_t* out)
    {
        uint32_t value = 0;
        if (!Bytes(2, &value)) {
            return false;
        }
        *out = static_cast<uint16_t>(value);
        return true;
    }
    bool Card32(uint32_t* out) { return Bytes(4, out); }
    bool Text(size_t length, std::string* out)
    {
        if (length > m_size - m_at) {
            return false;
        }
        out->assign(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return true;
    }

private:
    bool Bytes(size_t count, uint32_t* out)
    {
        if (count > m_size - m_at) {
            return false;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t byte = m_data[m_at + i];
            // For the bytes 01 02, most-first gives 0x0102 and least-first gives 0x0201.
            value |= m_mostFirst ? byte << (8 * (count - 1 - i)) : byte << (8 * i);
        }
        m_at += count;
        *out = value;
        return true;
    }

    const uint8_t* m_data;
    size_t m_size;
    bool m_mostFirst;
    size_t m_at = 0;
};

} // namespace

std::map<std::string, int32_t> ParseXSettingsIntegers(const uint8_t* data, size_t size)
{
    std::map<std::string, int32_t> settings;
    // Twelve bytes make the header: the byte order, three unused bytes, the serial and the count.
    if (data == nullptr || size < 12 || (data[0] != kLeastSignificantFirst && data[0] != kMostSignificantFirst)) {
        return settings;
    }
    Reader reader(data, size, data[0] == kMostSignificantFirst);
    uint32_t count = 0;
    // Skips the byte order, the unused bytes and the serial to reach the count.
    if (!reader.Skip(8) || !reader.Card32(&count)) {
        return settings;
    }
    // The count is not trusted: any read past the end fails, and the break keeps the settings read
    // before it.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0;
        uint16_t nameLength = 0;
        std::string name;
        uint32_t serial = 0;
        // The name is padded to four bytes, so a 19-byte name that starts at offset 16 ends at 35
        // and is padded to 36.
        if (!reader.Card8(&type) || !reader.Skip(1) || !reader.Card16(&nameLength) || !reader.Text(nameLength, &name) ||
            !reader.Pad() || !reader.Card32(&serial)) {
            break;
        }
        if (type == kInteger) {
            uint32_t value = 0;
            if (!reader.Card32(&value)) {
                break;
            }
            // The unsigned value is taken back as signed, so 0xFFFFFFFF reads as -1.
            settings[name] = static_cast<int32_t>(value);
        } else if (type == kString) {
            uint32_t length = 0;
            if (!reader.Card32(&length) || !reader.Skip(length) || !reader.Pad()) {
                break;
            }
        } else if (type == kColour) {
            // A colour's value is a fixed 8 bytes.
            if (!reader.Skip(8)) {
                break;
            }
        } else {
            // A kind this reader does not know: its length is unknown too.
            break;
        }
    }
    return settings;
}

} // namespace nuvex::sdl
