// The sdl back-end's windows: each shown top-level window's pixels in an
// SDL window of its own, stacked as the window system stacks them, the
// keyboard focus and the cursor kept, the desktop's double-click settings
// taken, and the window system's windows following what the window manager
// does to theirs.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/display/sdl/sdl_display_backend.h"
#include "platform/display/sdl/sdl_input_codes.h"
#include "platform/display/sdl/sdl_stacking.h"
#include "platform/display/sdl/sdl_x_calls.h"
#include "platform/display/sdl/xsettings.h"
#include "platform/kernel/resource.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace nuvex::sdl {

void SdlDisplay::Present()
{
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND hwnd, LPARAM param) {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    // Windows that are gone lose their SDL window.
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (IsWindow(it->first) == FALSE) {
            SDL_DestroyWindow(it->second.window);
            it = m_windows.erase(it);
            m_focusMayBeLost = true;
        } else {
            ++it;
        }
    }
    // A window system made afresh (tests do) starts with a screen of
    // its own; it takes the display's again.
    if (GetSystemMetrics(SM_CXSCREEN) != m_screen.w || GetSystemMetrics(SM_CYSCREEN) != m_screen.h) {
        TakeScreenArea();
    }
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Show(*it);
    }
    Restack(std::vector<HWND>(tops.rbegin(), tops.rend()));
    RestoreKeyboardFocus();
    UpdateCursor();
    TakeDesktopSettings();
}

// A window with a sizing frame tells the window manager it may be
// resized and maximised, down to the smallest size the window system
// tracks; the others (dialogs, popups) keep the size they have, and so
// does a window the window system maximised itself (as a maximised
// window takes no sizing): it lies with its frame beyond the screen's
// edges, which a manager allows a window of fixed size only.
bool SdlDisplay::Resizable(HWND hwnd, const Shown& shown)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    return (style & WS_THICKFRAME) != 0 && !IsPopupWindow(hwnd) &&
           ((style & WS_MAXIMIZE) == 0 || shown.managerMaximised);
}

void SdlDisplay::SetResizable(SDL_Window* window, bool resizable)
{
    SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
    if (resizable) {
        SDL_SetWindowMinimumSize(window, GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
    }
}

void SdlDisplay::Show(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const bool visible = IsWindowVisible(hwnd) != FALSE && width > 0 && height > 0;
    auto it = m_windows.find(hwnd);
    if (!visible) {
        if (it != m_windows.end() && it->second.visible) {
            SDL_HideWindow(it->second.window);
            it->second.visible = false;
            it->second.exposed = false;
            m_focusMayBeLost = true;
        }
        return;
    }
    if (it == m_windows.end()) {
        char title[256]{};
        GetWindowTextA(hwnd, title, sizeof(title));
        Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
        if (IsPopupWindow(hwnd)) {
            flags |= SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR;
        }
        SDL_Window* window = SDL_CreateWindow(title, rect.left, rect.top, width, height, flags);
        if (window == nullptr) {
            return;
        }
        Shown shown;
        shown.window = window;
        shown.rect = rect;
        it = m_windows.emplace(hwnd, shown).first;
        m_byId[SDL_GetWindowID(window)] = hwnd;
    }
    Shown& shown = it->second;
    const bool resizable = Resizable(hwnd, shown);
    if (resizable != shown.resizable) {
        SetResizable(shown.window, resizable);
        shown.resizable = resizable;
    }
    // The window system restored (or moved) a window the window manager
    // had maximised: the manager lets go of it first, or it would keep
    // it at the maximised place.
    if (shown.managerMaximised && IsZoomed(hwnd) == FALSE) {
        shown.managerMaximised = false;
        SDL_RestoreWindow(shown.window);
    }
    if (shown.rect.left != rect.left || shown.rect.top != rect.top) {
        SDL_SetWindowPosition(shown.window, rect.left, rect.top);
    }
    if (shown.rect.right - shown.rect.left != width || shown.rect.bottom - shown.rect.top != height) {
        SDL_SetWindowSize(shown.window, width, height);
    }
    shown.rect = rect;
    if (!shown.visible) {
        SDL_ShowWindow(shown.window);
        shown.visible = true;
        m_stacked.clear();
    }
    const GdiSurface pixels = GetWindowSurface(hwnd);
    SDL_Surface* target = SDL_GetWindowSurface(shown.window);
    if (pixels.pixels == nullptr || target == nullptr) {
        return;
    }
    const int w = std::min(pixels.width, target->w);
    const int h = std::min(pixels.height, target->h);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, pixels.pixels, pixels.stride * 4, target->format->format,
                      target->pixels, target->pitch);
    SDL_UpdateWindowSurface(shown.window);
}

// The double-click time and distance the desktop publishes, read once a
// window shows (the X server is asked through a window's connection)
// and again whenever the program gets the focus back, since a person
// changes them in another program; a window system made afresh takes
// them again. Without published settings the window system's own stay.
void SdlDisplay::TakeDesktopSettings()
{
    if (m_readSettings && m_x && !m_windows.empty()) {
        m_readSettings = false;
        const auto settings = m_x->DesktopSettings(m_windows.begin()->second.window);
        const auto time = settings.find(nuvex::sdl::kXSettingDoubleClickTime);
        const auto distance = settings.find(nuvex::sdl::kXSettingDoubleClickDistance);
        m_doubleClickTime = time != settings.end() && time->second > 0 ? static_cast<UINT>(time->second) : 0;
        m_doubleClickDistance = distance != settings.end() && distance->second >= 0 ? distance->second : -1;
    }
    if (m_doubleClickTime != 0 && GetDoubleClickTime() != m_doubleClickTime) {
        SetDoubleClickTime(m_doubleClickTime);
    }
    // The distance is how far each way; the window system's rectangle
    // is as wide as both ways.
    if (m_doubleClickDistance >= 0 && GetSystemMetrics(SM_CXDOUBLECLK) != 2 * m_doubleClickDistance) {
        SystemParametersInfoA(SPI_SETDOUBLECLKWIDTH, static_cast<UINT>(2 * m_doubleClickDistance), nullptr, 0);
        SystemParametersInfoA(SPI_SETDOUBLECLKHEIGHT, static_cast<UINT>(2 * m_doubleClickDistance), nullptr, 0);
    }
}

// Stacks the shown windows as the window system does, popups above their
// owners, whenever that order or the foreground window changed. The
// foreground window is raised through SDL once when it becomes the
// foreground (a window manager then activates it); every other window
// is only restacked, so showing a popup never takes the activation or
// the keyboard from its owner, and no present hides a popup under the
// window it belongs to.
void SdlDisplay::Restack(const std::vector<HWND>& bottomToTop)
{
    std::vector<HWND> shownOrder;
    for (HWND hwnd : StackingOrder(bottomToTop)) {
        auto it = m_windows.find(hwnd);
        if (it != m_windows.end() && it->second.visible) {
            shownOrder.push_back(hwnd);
        }
    }
    HWND foreground = GetForegroundWindow();
    const bool newForeground = foreground != m_foreground;
    if (!newForeground && shownOrder == m_stacked) {
        return;
    }
    if (newForeground) {
        auto it = m_windows.find(foreground);
        if (it != m_windows.end() && it->second.visible) {
            if (!IsPopupWindow(foreground)) {
                SDL_RaiseWindow(it->second.window);
            }
            m_foreground = foreground;
        }
    }
    if (m_x && m_x->CanRaise()) {
        std::vector<SDL_Window*> windows;
        for (HWND hwnd : shownOrder) {
            windows.push_back(m_windows[hwnd].window);
        }
        m_x->Stack(windows);
    } else {
        // Without the X calls (Wayland) the compositor stacks popups;
        // raise the popups once so they are not under their owner.
        for (HWND hwnd : shownOrder) {
            if (IsPopupWindow(hwnd) && std::find(m_stacked.begin(), m_stacked.end(), hwnd) == m_stacked.end()) {
                SDL_RaiseWindow(m_windows[hwnd].window);
            }
        }
    }
    m_stacked = shownOrder;
}

// An X server without a window manager hands the keyboard to each window
// SDL shows, and to no window once that one is hidden or gone (a popup
// menu, a drop-down list): the keys typed next would be lost. So once a
// window went away the foreground window takes the keyboard back.
void SdlDisplay::RestoreKeyboardFocus()
{
    if (!m_focusMayBeLost) {
        return;
    }
    const auto it = m_windows.find(GetForegroundWindow());
    if (it == m_windows.end() || !it->second.visible) {
        return;
    }
    SDL_SetWindowInputFocus(it->second.window);
    m_focusMayBeLost = false;
}

void SdlDisplay::UpdateCursor()
{
    HCURSOR cursor = GetCursor();
    if (cursor == m_cursor) {
        return;
    }
    m_cursor = cursor;
    auto it = m_cursors.find(cursor);
    if (it == m_cursors.end()) {
        it = m_cursors.emplace(cursor, MakeCursor(cursor)).first;
    }
    if (it->second != nullptr) {
        SDL_SetCursor(it->second);
    }
    SDL_ShowCursor(cursor != nullptr ? SDL_ENABLE : SDL_DISABLE);
}

SDL_Cursor* SdlDisplay::MakeCursor(HCURSOR cursor)
{
    HINSTANCE instance = nullptr;
    WORD id = 0;
    if (!GetCursorSource(cursor, &instance, &id)) {
        return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    if (instance == nullptr) {
        return SDL_CreateSystemCursor(SystemCursorOf(id));
    }
    auto bytes = FindResourceBytes(instance, kResourceCursor, id);
    auto image = bytes ? DecodeCursor(*bytes) : std::nullopt;
    if (!image) {
        return SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    // The resource rows run bottom-up.
    const int w = image->image.width;
    const int h = image->image.height;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        return nullptr;
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                    image->image.bgra.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
    }
    SDL_Cursor* made = SDL_CreateColorCursor(surface, image->hotSpotX, image->hotSpotY);
    SDL_FreeSurface(surface);
    return made;
}

// The window manager (or the desktop) moved or resized a window: the
// window system's window follows, so that its pixels, hit-testing and
// the pointer's coordinates agree with the screen again. A report of a
// place the program asked for itself changes nothing; a stale report
// is corrected by the next one, which the X server always sends last.
// True when the window system's window changed.
bool SdlDisplay::Follow(HWND hwnd, Shown& shown, const SDL_WindowEvent& event)
{
    RECT now = shown.rect;
    if (event.event == SDL_WINDOWEVENT_MOVED) {
        OffsetRect(&now, event.data1 - m_screen.x - now.left, event.data2 - m_screen.y - now.top);
    } else {
        now.right = now.left + std::max(event.data1, 1);
        now.bottom = now.top + std::max(event.data2, 1);
    }
    if (EqualRect(&now, &shown.rect) != FALSE) {
        return false;
    }
    RECT current{};
    GetWindowRect(hwnd, &current);
    shown.rect = now;
    if (EqualRect(&now, &current) != FALSE) {
        return false;
    }
    const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE |
                      (event.event == SDL_WINDOWEVENT_MOVED ? SWP_NOSIZE : SWP_NOMOVE);
    SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top, keep);
    m_repaint = true;
    return true;
}

// The window manager maximised a window (a person asked it to, by its
// keys, menu or a panel's button): the window system's window is
// maximised too, so that its caption offers to restore it and restoring
// gives back its place, but it keeps the place the manager gave it.
// True when the window system's window changed.
bool SdlDisplay::TakeManagerMaximise(HWND hwnd, Shown& shown)
{
    shown.managerMaximised = true;
    if (IsZoomed(hwnd) != FALSE) {
        return false;
    }
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(shown.window, &x, &y);
    SDL_GetWindowSize(shown.window, &width, &height);
    const RECT given{x - m_screen.x, y - m_screen.y, x - m_screen.x + width, y - m_screen.y + height};
    if (IsWindow(hwnd) != FALSE && width > 0 && height > 0) {
        SetWindowPos(hwnd, nullptr, given.left, given.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        shown.rect = given;
    }
    m_repaint = true;
    return true;
}

} // namespace nuvex::sdl
