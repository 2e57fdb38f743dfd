// Reading the desktop's published settings: integers by name in both byte
// orders, strings and colours skipped, and a record that another program
// cut short or filled with nonsense read only as far as it is sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/display/sdl/xsettings.h"

namespace {

using Settings = std::map<std::string, int32_t>;

// A settings record as a settings manager writes it.
class Record {
public:
    explicit Record(bool mostFirst) : m_mostFirst(mostFirst)
    {
        m_bytes = {static_cast<uint8_t>(mostFirst ? 1 : 0), 0, 0, 0};
        Card32(7); // serial
        Card32(0); // count, raised with each setting
    }
    Record& Integer(const std::string& name, int32_t value)
    {
        Head(0, name);
        Card32(static_cast<uint32_t>(value));
        return Count();
    }
    Record& Text(const std::string& name, const std::string& value)
    {
        Head(1, name);
        Card32(static_cast<uint32_t>(value.size()));
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
        Pad();
        return Count();
    }
    Record& Colour(const std::string& name)
    {
        Head(2, name);
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(0xFF);
        return Count();
    }
    // One more setting counted than there are.
    Record& CountOneMore() { return Count(); }
    std::vector<uint8_t> Bytes() const { return m_bytes; }

private:
    void Head(uint8_t type, const std::string& name)
    {
        m_bytes.push_back(type);
        m_bytes.push_back(0);
        Card16(static_cast<uint16_t>(name.size()));
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
        Pad();
        Card32(3); // last change serial
    }
    // The header's count (bytes 8 to 11) goes up by one.
    Record& Count()
    {
        ++m_count;
        for (int i = 0; i < 4; ++i) {
            const int shift = m_mostFirst ? 8 * (3 - i) : 8 * i;
            m_bytes[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(m_count >> shift);
        }
        return *this;
    }
    void Pad()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }
    void Card16(uint16_t value) { Put(value, 2); }
    void Card32(uint32_t value) { Put(value, 4); }
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int shift = m_mostFirst ? 8 * (count - 1 - i) : 8 * i;
            m_bytes.push_back(static_cast<uint8_t>(value >> shift));
        }
    }

    bool m_mostFirst;
    uint32_t m_count = 0;
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t keep)
{
    bytes.resize(keep);
    return bytes;
}

std::vector<uint8_t> Desktop(bool mostFirst)
{
    return Record(mostFirst)
        .Text("Net/ThemeName", "Adwaita")
        .Integer("Net/DoubleClickTime", 400)
        .Colour("Gtk/Color")
        .Integer("Net/DoubleClickDistance", 5)
        .Integer("Gtk/CursorThemeSize", -1)
        .Bytes();
}

struct ParseCase {
    const char* name;
    std::vector<uint8_t> bytes;
    Settings expected;
};

TEST(XSettings, ReadsTheIntegersOfASoundRecordAndWhatIsSoundOfABrokenOne)
{
    const std::vector<uint8_t> desktop = Desktop(false);
    const Settings all = {{"Net/DoubleClickTime", 400}, {"Net/DoubleClickDistance", 5}, {"Gtk/CursorThemeSize", -1}};
    std::vector<uint8_t> unknownOrder = desktop;
    unknownOrder[0] = 2;
    std::vector<uint8_t> unknownKind = Record(false).Integer("Net/DoubleClickTime", 300).Integer("Later", 1).Bytes();
    // The second setting's kind becomes one no reader knows.
    unknownKind[12 + 4 + 20 + 4 + 4] = 9;
    std::vector<uint8_t> hugeName = Record(false).Integer("Net/DoubleClickTime", 300).Bytes();
    hugeName[14] = 0xFF;
    hugeName[15] = 0xFF;
    std::vector<uint8_t> hugeText = Record(false).Text("Net/ThemeName", "x").Integer("Net/DoubleClickTime", 300).Bytes();
    // The text's length (after the name "Net/ThemeName" padded to 16 and
    // the change serial) claims four gigabytes.
    for (size_t i = 12 + 4 + 16 + 4; i < 12 + 4 + 16 + 8; ++i)
        hugeText[i] = 0xFF;
    const ParseCase cases[] = {
        {"least significant byte first", desktop, all},
        {"most significant byte first", Desktop(true), all},
        {"no settings", Record(false).Bytes(), {}},
        {"empty", {}, {}},
        {"header cut short", Cut(desktop, 11), {}},
        {"unknown byte order", unknownOrder, {}},
        // Cut in the middle of the last setting's value: those before it stay.
        {"cut in the last value", Cut(desktop, desktop.size() - 2),
         {{"Net/DoubleClickTime", 400}, {"Net/DoubleClickDistance", 5}}},
        {"counts one setting more than it holds",
         Record(false).Integer("Net/DoubleClickTime", 250).CountOneMore().Bytes(), {{"Net/DoubleClickTime", 250}}},
        {"a kind no reader knows", unknownKind, {{"Net/DoubleClickTime", 300}}},
        {"a name longer than the record", hugeName, {}},
        {"a text longer than the record", hugeText, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nuvex::sdl::ParseXSettingsIntegers(c.bytes.data(), c.bytes.size()), c.expected);
    }
}

} // namespace
