// The sdl display back-end: its windows, presenting, stacking and the
// input it turns SDL's events into (see sdl_display.h).
#include "platform/display/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/headless/headless_display.h"
#include "platform/display/sdl/sdl_input_codes.h"
#include "platform/display/sdl/sdl_stacking.h"
#include "platform/display/sdl/sdl_x_calls.h"
#include "platform/display/sdl/xsettings.h"
#include "platform/kernel/resource.h"
#include "platform/user/display_backend.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"
#include "platform/user/shellapi.h"
#include "platform/user/winuser.h"

// Last: the X headers it brings define short macros (None, Bool, Status).
#include <SDL_syswm.h>

namespace {

using nuvex::sdl::IsPopupWindow;
using nuvex::sdl::Latin1Of;
using nuvex::sdl::StackingOrder;
using nuvex::sdl::SystemCursorOf;
using nuvex::sdl::VirtualKeyOf;
using nuvex::sdl::XCalls;

class SdlDisplay final : public DisplayBackend {
public:
    ~SdlDisplay() override
    {
        for (auto& [hwnd, shown] : m_windows) {
            SDL_DestroyWindow(shown.window);
        }
        for (auto& [cursor, sdl] : m_cursors) {
            SDL_FreeCursor(sdl);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool Open()
    {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Interrupt and terminate signals keep ending the program as they
        // do without a display; SDL would only queue a quit event for them.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "sdl display: cannot open the display: %s\n", SDL_GetError());
            return false;
        }
        SDL_StartTextInput();
        // The X server's own events come along too: a press's time is the
        // server's, when the person pressed, not when SDL read it.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        if (std::strcmp(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "", "x11") == 0) {
            m_x = std::make_unique<XCalls>();
            m_x->ReportErrorsInsteadOfEnding();
        }
        TakeScreenArea();
        return true;
    }

    // The window system's screen is the display's first screen, and its
    // work area what the desktop leaves free of panels.
    void TakeScreenArea()
    {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
            return;
        }
        SDL_Rect usable = bounds;
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = bounds;
        }
        m_screen = bounds;
        SetScreenArea(bounds.w, bounds.h,
                      RECT{usable.x - bounds.x, usable.y - bounds.y, usable.x - bounds.x + usable.w,
                           usable.y - bounds.y + usable.h});
    }

    void Present() override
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

    bool WaitForInput(int timeoutMs) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
        for (;;) {
            int wait = -1;
            if (timeoutMs >= 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                wait = static_cast<int>(std::max<int64_t>(left.count(), 0));
            }
            SDL_Event event;
            // While a button is held the pointer is also looked at between
            // events: a drag that moves the window under the pointer with it
            // (a frame sized by its top-left corner) gets no motion events.
            const int dragWait = m_buttonsHeld > 0 && m_x ? kDragPollMs : 1000;
            if (SDL_WaitEventTimeout(&event, wait == -1 ? dragWait : std::min(wait, dragWait)) == 0) {
                if (FollowDragPointer()) {
                    return true;
                }
                if (wait != -1 && std::chrono::steady_clock::now() >= deadline) {
                    return false;
                }
                continue;
            }
            // A press is handed to the program before the events after it
            // become messages: the window it lands on may take the capture
            // (a button, a scroll bar, a caption that starts a move loop), and
            // what follows must go to the window that took it. Events that
            // come in a burst (a window manager passes a press on with the
            // events after it) would otherwise be sent where the pointer was,
            // and a button would wait for its release for ever.
            bool injected = Handle(event);
            while (!IsPress(event) && SDL_PollEvent(&event) != 0) {
                injected = Handle(event) || injected;
            }
            if (injected) {
                return true;
            }
            if (m_repaint) {
                m_repaint = false;
                Present();
            }
            if (wait == 0) {
                return false;
            }
        }
    }

    bool WaitUntilShown(HWND hwnd, int timeoutMs)
    {
        Present();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            auto it = m_windows.find(hwnd);
            if (it != m_windows.end() && it->second.exposed) {
                return true;
            }
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, 20) != 0) {
                Handle(event);
            }
        }
        return false;
    }

    uint32_t WindowId(HWND hwnd) const
    {
        auto it = m_windows.find(hwnd);
        return it == m_windows.end() ? 0 : SDL_GetWindowID(it->second.window);
    }

    bool ReadShown(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height)
    {
        auto it = m_windows.find(hwnd);
        if (it == m_windows.end()) {
            return false;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(it->second.window);
        if (surface == nullptr) {
            return false;
        }
        *width = surface->w;
        *height = surface->h;
        pixels->assign(static_cast<size_t>(surface->w) * surface->h, 0);
        return SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                                 SDL_PIXELFORMAT_ARGB8888, pixels->data(), surface->w * 4) == 0;
    }

private:
    // A pointer event as the X server reported it: its kind (ButtonPress,
    // ButtonRelease, MotionNotify), its time and the pointer's place on the
    // screen.
    struct ServerPointerEvent {
        int type = 0;
        DWORD time = 0;
        POINT screen{};
    };

    struct Shown {
        SDL_Window* window = nullptr;
        RECT rect{};
        bool visible = false;
        bool exposed = false;
        // The window manager may resize it (its size hints say so).
        bool resizable = false;
        // The window manager has it maximised (its state says so).
        bool managerMaximised = false;
    };

    // A window with a sizing frame tells the window manager it may be
    // resized and maximised, down to the smallest size the window system
    // tracks; the others (dialogs, popups) keep the size they have, and so
    // does a window the window system maximised itself (as a maximised
    // window takes no sizing): it lies with its frame beyond the screen's
    // edges, which a manager allows a window of fixed size only.
    static bool Resizable(HWND hwnd, const Shown& shown)
    {
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        return (style & WS_THICKFRAME) != 0 && !IsPopupWindow(hwnd) &&
               ((style & WS_MAXIMIZE) == 0 || shown.managerMaximised);
    }

    static void SetResizable(SDL_Window* window, bool resizable)
    {
        SDL_SetWindowResizable(window, resizable ? SDL_TRUE : SDL_FALSE);
        if (resizable) {
            SDL_SetWindowMinimumSize(window, GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
        }
    }

    void Show(HWND hwnd)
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
    void TakeDesktopSettings()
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
    void Restack(const std::vector<HWND>& bottomToTop)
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
    void RestoreKeyboardFocus()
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

    void UpdateCursor()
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

    static SDL_Cursor* MakeCursor(HCURSOR cursor)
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

    POINT ScreenPoint(Uint32 windowId, int x, int y) const
    {
        auto it = m_byId.find(windowId);
        if (it == m_byId.end()) {
            return POINT{x, y};
        }
        auto shown = m_windows.find(it->second);
        if (shown == m_windows.end()) {
            return POINT{x, y};
        }
        return POINT{shown->second.rect.left + x, shown->second.rect.top + y};
    }

    // Whether `event` pressed one of the buttons the window system knows.
    static bool IsPress(const SDL_Event& event)
    {
        return event.type == SDL_MOUSEBUTTONDOWN &&
               (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT ||
                event.button.button == SDL_BUTTON_MIDDLE);
    }

    // The X server's own record of the pointer event SDL is about to pass
    // on, when it came just before as a system event of the same kind.
    std::optional<ServerPointerEvent> TakeServerEvent(int type)
    {
        std::optional<ServerPointerEvent> taken;
        if (m_serverEvent && m_serverEvent->type == type) {
            taken = m_serverEvent;
        }
        m_serverEvent.reset();
        return taken;
    }

    // A held button's pointer that moved without a motion event becomes a
    // mouse move, and a button the X server no longer holds is released;
    // true when input was made.
    bool FollowDragPointer()
    {
        if (m_buttonsHeld <= 0 || !m_x) {
            return false;
        }
        const POINT now = DragPoint(0, 0, 0);
        if (ReleaseLostButtons(now)) {
            return true;
        }
        POINT cursor{};
        GetCursorPos(&cursor);
        if (now.x == cursor.x && now.y == cursor.y) {
            return false;
        }
        InjectMouseMove(now);
        return true;
    }

    // A release the program never got (the X server handed it to another
    // client's grab, or SDL dropped it) would leave a drag, a move loop or
    // a pressed button following the pointer with no button down. Once the
    // X server shows a held button up at two looks with no event between
    // them (a release already on its way is handled in between), the
    // button is released at `at`.
    bool ReleaseLostButtons(POINT at)
    {
        // SDL's own idea of the buttons is kept from earlier events; the X
        // server is asked.
        Uint32 down = 0;
        if (m_windows.empty() || !m_x->ButtonsDown(m_windows.begin()->second.window, &down)) {
            return false;
        }
        const Uint32 lost = m_heldButtons & ~down;
        if (lost == 0) {
            m_releaseLost = false;
            return false;
        }
        if (!m_releaseLost) {
            m_releaseLost = true;
            return false;
        }
        m_releaseLost = false;
        InjectMouseMove(at);
        for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
            if ((lost & SDL_BUTTON(button)) != 0) {
                m_heldButtons &= ~SDL_BUTTON(button);
                m_buttonsHeld = std::max(0, m_buttonsHeld - 1);
                InjectMouseButton(ButtonOf(button), KeyAction::Up);
            }
        }
        return true;
    }

    // Where the pointer is on the screen while a button is held: a drag may
    // move the very window its events are measured from, so the X server
    // is asked where the pointer is now, not where the window was.
    POINT DragPoint(Uint32 windowId, int x, int y) const
    {
        if (m_x) {
            int gx = 0;
            int gy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            return POINT{gx - m_screen.x, gy - m_screen.y};
        }
        return ScreenPoint(windowId, x, y);
    }

    // The window manager (or the desktop) moved or resized a window: the
    // window system's window follows, so that its pixels, hit-testing and
    // the pointer's coordinates agree with the screen again. A report of a
    // place the program asked for itself changes nothing; a stale report
    // is corrected by the next one, which the X server always sends last.
    void Follow(HWND hwnd, Shown& shown, const SDL_WindowEvent& event)
    {
        RECT now = shown.rect;
        if (event.event == SDL_WINDOWEVENT_MOVED) {
            OffsetRect(&now, event.data1 - m_screen.x - now.left, event.data2 - m_screen.y - now.top);
        } else {
            now.right = now.left + std::max(event.data1, 1);
            now.bottom = now.top + std::max(event.data2, 1);
        }
        if (EqualRect(&now, &shown.rect) != FALSE) {
            return;
        }
        RECT current{};
        GetWindowRect(hwnd, &current);
        shown.rect = now;
        if (EqualRect(&now, &current) != FALSE) {
            return;
        }
        const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE |
                          (event.event == SDL_WINDOWEVENT_MOVED ? SWP_NOSIZE : SWP_NOMOVE);
        SetWindowPos(hwnd, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top, keep);
        m_repaint = true;
    }

    // The window manager maximised a window (a person asked it to, by its
    // keys, menu or a panel's button): the window system's window is
    // maximised too, so that its caption offers to restore it and restoring
    // gives back its place, but it keeps the place the manager gave it.
    void TakeManagerMaximise(HWND hwnd, Shown& shown)
    {
        shown.managerMaximised = true;
        if (IsZoomed(hwnd) != FALSE) {
            return;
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
    }

    static MouseButton ButtonOf(Uint8 button)
    {
        switch (button) {
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::Left;
        }
    }

    // The files of a desktop drop go to the window under the pointer that
    // accepts files (or the dropped-on window's own, when the pointer is
    // not over it) as WM_DROPFILES.
    bool HandOnDrop(Uint32 windowId)
    {
        m_dropBegun = false;
        std::vector<std::string> files = std::move(m_dropped);
        m_dropped.clear();
        auto it = m_byId.find(windowId);
        if (files.empty() || it == m_byId.end()) {
            return false;
        }
        SDL_Window* window = SDL_GetWindowFromID(windowId);
        int globalX = 0;
        int globalY = 0;
        int windowX = 0;
        int windowY = 0;
        SDL_GetGlobalMouseState(&globalX, &globalY);
        if (window != nullptr) {
            SDL_GetWindowPosition(window, &windowX, &windowY);
        }
        const POINT at = ScreenPoint(windowId, globalX - windowX, globalY - windowY);
        RECT shown{};
        GetWindowRect(it->second, &shown);
        if (PtInRect(&shown, at) && DropFilesAt(at, files)) {
            return true;
        }
        return DropFilesOn(it->second, files) != FALSE;
    }

    // Turns an SDL event into input; true when input was injected.
    bool Handle(const SDL_Event& event)
    {
        switch (event.type) {
        case SDL_MOUSEMOTION:
            // Where the X server saw the pointer (on the screen, whatever
            // window moved since); without it, where it is now while a
            // button drags, else from the window the event names.
            if (const auto server = TakeServerEvent(MotionNotify)) {
                InjectMouseMove(server->screen);
            } else {
                InjectMouseMove(event.motion.state != 0
                                    ? DragPoint(event.motion.windowID, event.motion.x, event.motion.y)
                                    : ScreenPoint(event.motion.windowID, event.motion.x, event.motion.y));
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT &&
                event.button.button != SDL_BUTTON_MIDDLE) {
                return false;
            }
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // The press's place and time as the X server saw them: where and
            // when the person pressed, however late this is read. Without
            // them (no X server), the place from the window the event names
            // (where the pointer is now for a release ending a drag, which
            // may have moved that window) and the time SDL read it.
            const auto server = TakeServerEvent(down ? ButtonPress : ButtonRelease);
            if (server) {
                InjectMouseMove(server->screen);
            } else {
                InjectMouseMove(!down && m_buttonsHeld > 0
                                    ? DragPoint(event.button.windowID, event.button.x, event.button.y)
                                    : ScreenPoint(event.button.windowID, event.button.x, event.button.y));
            }
            m_buttonsHeld = std::max(0, m_buttonsHeld + (down ? 1 : -1));
            if (down) {
                m_heldButtons |= SDL_BUTTON(event.button.button);
            } else {
                m_heldButtons &= ~SDL_BUTTON(event.button.button);
            }
            m_releaseLost = false;
            const DWORD time = server ? server->time : event.button.timestamp;
            InjectMouseButton(ButtonOf(event.button.button), down ? KeyAction::Down : KeyAction::Up, time);
            return true;
        }
        case SDL_SYSWMEVENT:
            // Each X event comes first this way, then as SDL's own event (a
            // motion SDL drops, or any other event, leaves nothing behind).
            m_serverEvent.reset();
            if (event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
                const XEvent& x = event.syswm.msg->msg.x11.event;
                if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.button >= Button1 &&
                    x.xbutton.button <= Button3) {
                    m_serverEvent = ServerPointerEvent{x.type, static_cast<DWORD>(x.xbutton.time),
                                                       POINT{x.xbutton.x_root - m_screen.x,
                                                             x.xbutton.y_root - m_screen.y}};
                } else if (x.type == MotionNotify) {
                    m_serverEvent = ServerPointerEvent{x.type, static_cast<DWORD>(x.xmotion.time),
                                                       POINT{x.xmotion.x_root - m_screen.x,
                                                             x.xmotion.y_root - m_screen.y}};
                }
            }
            return false;
        case SDL_MOUSEWHEEL:
            if (event.wheel.y == 0) {
                return false;
            }
            InjectMouseWheel((event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1) * event.wheel.y * WHEEL_DELTA);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int vk = VirtualKeyOf(event.key.keysym.sym);
            if (vk == 0) {
                return false;
            }
            InjectKey(vk, event.type == SDL_KEYDOWN ? KeyAction::Down : KeyAction::Up);
            return true;
        }
        case SDL_TEXTINPUT: {
            // Keys of the US layout type their own characters; other
            // characters arrive as text only.
            const int c = Latin1Of(event.text.text);
            if (c < 0x80) {
                return false;
            }
            HWND focus = GetFocus();
            if (focus == nullptr) {
                return false;
            }
            PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(c), 1);
            return true;
        }
        case SDL_DROPBEGIN:
            m_dropped.clear();
            m_dropBegun = true;
            return false;
        case SDL_DROPFILE:
            // One event per file; the drop is handed on whole when the
            // desktop says it is complete (or at once when it sends no
            // begin and complete).
            if (event.drop.file != nullptr) {
                m_dropped.emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            if (m_dropBegun) {
                return false;
            }
            return HandOnDrop(event.drop.windowID);
        case SDL_DROPCOMPLETE:
            return HandOnDrop(event.drop.windowID);
        case SDL_WINDOWEVENT: {
            auto it = m_byId.find(event.window.windowID);
            if (it == m_byId.end()) {
                return false;
            }
            auto shown = m_windows.find(it->second);
            switch (event.window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
                if (shown != m_windows.end()) {
                    shown->second.exposed = true;
                }
                m_repaint = true;
                return false;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                if (shown != m_windows.end()) {
                    Follow(it->second, shown->second, event.window);
                }
                return false;
            case SDL_WINDOWEVENT_CLOSE:
                PostMessageA(it->second, WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (shown != m_windows.end()) {
                    TakeManagerMaximise(it->second, shown->second);
                }
                return false;
            case SDL_WINDOWEVENT_RESTORED:
                if (shown != m_windows.end() && shown->second.managerMaximised) {
                    shown->second.managerMaximised = false;
                    if (IsZoomed(it->second) != FALSE) {
                        ShowWindow(it->second, SW_RESTORE);
                        m_repaint = true;
                    }
                }
                return false;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                m_readSettings = true;
                return false;
            case SDL_WINDOWEVENT_LEAVE:
                // The pointer went where the program gets no moves: a
                // window of it that tracks the pointer hears it left.
                InjectPointerLeave(it->second);
                return true;
            default:
                return false;
            }
        }
        default:
            return false;
        }
    }

    std::map<HWND, Shown> m_windows;
    std::map<Uint32, HWND> m_byId;
    std::unique_ptr<XCalls> m_x;
    SDL_Rect m_screen{0, 0, 0, 0};
    // The shown windows as last stacked, bottom first, and the foreground
    // window last raised.
    std::vector<HWND> m_stacked;
    HWND m_foreground = nullptr;
    // Mouse buttons held, so that a drag reads the pointer from the screen.
    int m_buttonsHeld = 0;
    // Which buttons (SDL_BUTTON masks) the program holds down, and whether
    // the X server showed one of them up at the last look.
    Uint32 m_heldButtons = 0;
    bool m_releaseLost = false;
    // How often a drag looks at the pointer between events.
    static constexpr int kDragPollMs = 20;
    std::map<HCURSOR, SDL_Cursor*> m_cursors;
    HCURSOR m_cursor = nullptr;
    // A window was hidden or went away since the keyboard was last given back.
    bool m_focusMayBeLost = false;
    bool m_repaint = false;
    // The X server's record of the pointer event just read.
    std::optional<ServerPointerEvent> m_serverEvent;
    // The desktop's double-click settings: to be read, and as read (0 and
    // -1 where it publishes none).
    bool m_readSettings = true;
    UINT m_doubleClickTime = 0;
    int m_doubleClickDistance = -1;
    // The files of the desktop drop under way.
    std::vector<std::string> m_dropped;
    bool m_dropBegun = false;
};

std::shared_ptr<SdlDisplay>& Instance()
{
    static std::shared_ptr<SdlDisplay> instance;
    return instance;
}

std::shared_ptr<DisplayBackend> ChooseDisplay()
{
    if (HeadlessDisplayChosen()) {
        return nullptr;
    }
    auto display = std::make_shared<SdlDisplay>();
    if (!display->Open()) {
        return nullptr;
    }
    Instance() = display;
    return display;
}

// The window system asks the environment the first time a loop waits.
const bool kRegistered = [] {
    RegisterDisplayBackendFactory(ChooseDisplay);
    return true;
}();

} // namespace

bool StartSdlDisplay()
{
    (void)kRegistered;
    if (Instance()) {
        return true;
    }
    auto display = std::make_shared<SdlDisplay>();
    if (!display->Open()) {
        return false;
    }
    Instance() = display;
    SetDisplayBackend(display);
    return true;
}

void StopSdlDisplay()
{
    if (Instance()) {
        SetDisplayBackend(nullptr);
        Instance().reset();
    }
}

bool SdlWaitUntilShown(HWND topLevel, int timeoutMs)
{
    return Instance() ? Instance()->WaitUntilShown(topLevel, timeoutMs) : false;
}

uint32_t SdlWindowId(HWND topLevel) { return Instance() ? Instance()->WindowId(topLevel) : 0; }

bool SdlReadShownPixels(HWND topLevel, std::vector<uint32_t>* pixels, int* width, int* height)
{
    return Instance() && pixels != nullptr && width != nullptr && height != nullptr &&
           Instance()->ReadShown(topLevel, pixels, width, height);
}

bool SdlSetClipboardText(const std::string& text)
{
    return Instance() && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlGetClipboardText()
{
    if (!Instance() || SDL_HasClipboardText() == SDL_FALSE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
}
