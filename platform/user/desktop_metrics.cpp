// The classic desktop the window system shows: its metrics, its colours
// (with their brushes), the parameters programs ask for, and its one
// monitor.
#include "platform/gdi/gdi.h"
#include "platform/user/window_system.h"

#include <cstring>

using namespace nuvex::user;

// Metrics, colours, parameters -----------------------------------------------------

int GetSystemMetrics(int index)
{
    // Most values are fixed classic sizes. Only the screen size, the double-click area and the
    // work area come from the system state, and an unknown index gives 0.
    const WindowSystem& system = System();
    switch (index) {
    case SM_CXSCREEN: return system.screenWidth;
    case SM_CYSCREEN: return system.screenHeight;
    case SM_CXVSCROLL: case SM_CYHSCROLL: case SM_CYVSCROLL: case SM_CXHSCROLL: return 16;
    case SM_CYVTHUMB: case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME: case SM_CYFRAME: return 4;
    case SM_CXICON: case SM_CYICON: case SM_CXCURSOR: case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXFULLSCREEN: return Width(system.workArea);
    // The full-screen height is the work area less one caption height of 19.
    case SM_CYFULLSCREEN: return Height(system.workArea) - 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return system.doubleClickWidth;
    case SM_CYDOUBLECLK: return system.doubleClickHeight;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE: case SM_CYMENUSIZE: return 18;
    // The maximized size is the work area plus a 4-pixel frame on each side (4 × 2 = 8), so the
    // frame falls just outside the work area.
    case SM_CXMAXIMIZED: return Width(system.workArea) + 8;
    case SM_CYMAXIMIZED: return Height(system.workArea) + 8;
    case SM_CXMENUCHECK: case SM_CYMENUCHECK: return 13;
    case SM_CMONITORS: return 1;
    case SM_REMOTESESSION: return 0;
    default: return 0;
    }
}

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kSysColorCount) {
        return 0;
    }
    return System().sysColors[index];
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours)
{
    // A count of 0 is accepted with null arrays. A negative count, or a missing array when there
    // is work, fails before anything changes.
    if (count < 0 || (count > 0 && (indexes == nullptr || colours == nullptr))) {
        return FALSE;
    }
    WindowSystem& system = System();
    for (int i = 0; i < count; ++i) {
        const int index = indexes[i];
        // Indexes out of range are skipped while the valid ones still apply, and TRUE is returned
        // either way.
        if (index >= 0 && index < kSysColorCount) {
            system.sysColors[index] = colours[i];
            // The cached brush is dropped so that GetSysColorBrush makes a new one in the new
            // colour.
            if (system.sysBrushes[index] != nullptr) {
                DeleteObject(system.sysBrushes[index]);
                system.sysBrushes[index] = nullptr;
            }
        }
    }
    // Only the desktop's direct children are told. Handles are copied first because a receiver may
    // create or destroy windows.
    std::vector<HWND> tops;
    for (Window* child : system.Desktop()->children) {
        tops.push_back(child->handle);
    }
    for (HWND hwnd : tops) {
        Send(hwnd, WM_SYSCOLORCHANGE, 0, 0);
    }
    return TRUE;
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT)
{
    // The setting actions need no data, so they are handled before the null check. The fourth
    // argument is never read.
    switch (action) {
    case SPI_SETDOUBLECLKWIDTH: System().doubleClickWidth = static_cast<int>(param); return TRUE;
    case SPI_SETDOUBLECLKHEIGHT: System().doubleClickHeight = static_cast<int>(param); return TRUE;
    default: break;
    }
    if (data == nullptr) {
        return FALSE;
    }
    switch (action) {
    case SPI_GETBORDER: *static_cast<int*>(data) = 1; return TRUE;
    case SPI_GETWORKAREA: {
        auto* rect = static_cast<RECT*>(data);
        *rect = System().workArea;
        return TRUE;
    }
    case SPI_GETKEYBOARDCUES:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
        // Classic desktop: underlines only with the keyboard, raised menus,
        // no drop shadows.
        *static_cast<BOOL*>(data) = FALSE;
        return TRUE;
    case SPI_GETMENUSHOWDELAY: *static_cast<int*>(data) = 400; return TRUE;
    case SPI_GETHIGHCONTRAST: {
        auto* hc = static_cast<HIGHCONTRASTA*>(data);
        // The 32-bit record was 12 bytes; both sizes are accepted, and
        // only the flags are written.
        if (param != 12 && param != sizeof(HIGHCONTRASTA) && param != 0) {
            return FALSE;
        }
        if (hc->cbSize != 12 && hc->cbSize != sizeof(HIGHCONTRASTA)) {
            return FALSE;
        }
        // Zero flags mean high contrast is off.
        hc->dwFlags = 0;
        return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
        auto* m = static_cast<NONCLIENTMETRICSA*>(data);
        // Only an exact NONCLIENTMETRICSA size is filled in.
        if (m->cbSize != sizeof(NONCLIENTMETRICSA)) {
            return FALSE;
        }
        auto font = [](LOGFONTA& lf, LONG weight) {
            lf = LOGFONTA{};
            lf.lfHeight = -11;
            lf.lfWeight = weight;
            // The face name is copied into a zeroed record, so its terminator is always there. The
            // negative height asks for the character height rather than the cell height.
            std::strncpy(lf.lfFaceName, "Tahoma", LF_FACESIZE - 1);
        };
        m->iBorderWidth = 1;
        m->iScrollWidth = 16;
        m->iScrollHeight = 16;
        m->iCaptionWidth = 18;
        m->iCaptionHeight = 18;
        // Caption fonts are bold (700), and the menu, status and message fonts are normal (400).
        font(m->lfCaptionFont, 700);
        m->iSmCaptionWidth = 12;
        m->iSmCaptionHeight = 15;
        font(m->lfSmCaptionFont, 700);
        m->iMenuWidth = 18;
        m->iMenuHeight = 18;
        font(m->lfMenuFont, 400);
        font(m->lfStatusFont, 400);
        font(m->lfMessageFont, 400);
        return TRUE;
    }
    default: return FALSE;
    }
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kSysColorCount) {
        return nullptr;
    }
    HBRUSH& brush = System().sysBrushes[index];
    // Brushes are made on first use and cached in the system state. SetSysColors deletes a cached
    // brush so the next call makes a new one.
    if (brush == nullptr) {
        brush = CreateSolidBrush(GetSysColor(index));
    }
    return brush;
}

// Monitors --------------------------------------------------------------------------

namespace {

// The single monitor is always named by this one fixed, non-null handle.
HMONITOR ThePrimaryMonitor() { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x4D0001)); }

HMONITOR MonitorFor(const RECT& r, DWORD flags)
{
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT overlap{};
    // A rectangle touching the screen, or any flag other than MONITOR_DEFAULTTONULL, gets the
    // primary monitor. Null is returned only when the rectangle is off the screen and the caller
    // asked for null.
    if (IntersectRect(&overlap, &r, &screen) != FALSE || flags != MONITOR_DEFAULTTONULL) {
        return ThePrimaryMonitor();
    }
    return nullptr;
}

} // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags)
{
    // A point becomes a 1×1 rectangle so the intersection test sees an area. For example, (10,20)
    // gives {10,20,11,21}.
    return MonitorFor(RECT{point.x, point.y, point.x + 1, point.y + 1}, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags)
{
    if (rect == nullptr) {
        return nullptr;
    }
    RECT r = *rect;
    // An empty rectangle would never intersect the screen, so it is grown to 1×1 at its top-left
    // corner.
    if (IsRectEmpty(&r) != FALSE) {
        r.right = r.left + 1;
        r.bottom = r.top + 1;
    }
    return MonitorFor(r, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    RECT r{};
    if (GetWindowRect(hwnd, &r) == FALSE) {
        // When the window rectangle cannot be read, the flags still decide between null and the
        // primary monitor.
        return flags == MONITOR_DEFAULTTONULL ? nullptr : ThePrimaryMonitor();
    }
    return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    // Accepts both the plain and the extended record sizes, and only for the one monitor handle.
    if (monitor != ThePrimaryMonitor() || info == nullptr ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
        return FALSE;
    }
    info->rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // The work area is filled in by SystemParametersInfoA(SPI_GETWORKAREA).
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &info->rcWork, 0);
    info->dwFlags = MONITORINFOF_PRIMARY;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        // The device name is shorter than 31 characters, so strncpy copies its terminator as well.
        std::strncpy(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, "\\\\.\\DISPLAY1", 31);
    }
    return TRUE;
}
