// The desktop's settings as an X desktop publishes them: its settings
// manager owns the selection "_XSETTINGS_S<screen>" and keeps the settings
// in the property "_XSETTINGS_SETTINGS" of the owner's window, a record of
// typed, named values ("Net/DoubleClickTime" among them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace nuvex::sdl {

// The integer settings of such a property's bytes, by name; its strings and
// colours are skipped. The bytes come from another program, so every length
// is checked against what is there: a record cut short or not well formed
// gives the settings read before the fault (none when its header is bad).
std::map<std::string, int32_t> ParseXSettingsIntegers(const uint8_t* data, size_t size);

// The names of the double-click settings: the longest time between the two
// presses (milliseconds) and how far apart they may be (pixels, each way).
inline constexpr const char* kXSettingDoubleClickTime = "Net/DoubleClickTime";
inline constexpr const char* kXSettingDoubleClickDistance = "Net/DoubleClickDistance";

} // namespace nuvex::sdl
