// Number text of the panels' edits and the value of a control event.
#include "addins/milling/core/commands/command_panel.h"

#include <cstdio>

// Each panel edit shows its number this way, so the field text and the number read back from it
// agree to three decimals.
std::string FormatPanelNumber(double value)
{
    char text[64];
    // snprintf rounds to three decimals in fixed notation: 2.5 gives "2.500" and 1.23456 gives
    // "1.235".
    std::snprintf(text, sizeof text, "%.3lf", value);
    return text;
}

bool ParsePanelNumber(const char* text, double& value)
{
    if (text == nullptr)
        return false;
    double read = 0.0;
    // sscanf skips leading blanks and reads only the number at the front, so " 12.5mm" gives 12.5;
    // for "abc" it reads nothing, and `value` keeps what the caller had.
    if (std::sscanf(text, "%lf", &read) != 1)
        return false;
    value = read;
    return true;
}

ControlNotification ReadControlNotification(const void* value)
{
    ControlNotification notification;
    if (value == nullptr)
        return notification;
    // The low 16 bits are the control id and the high 16 the notification: 0x030003E8 gives id
    // 1000 (kControlOk) and code 0x300 (edit change). A null value gives id 0 and code 0.
    const auto word = *static_cast<const uint32_t*>(value);
    notification.id = static_cast<LONG>(word & 0xFFFF);
    notification.code = word >> 16;
    return notification;
}
