// Mouse and keyboard input turned into messages: the target by capture or
// hit-test, WM_SETCURSOR, click activation, double clicks, client versus
// non-client messages, key messages with their key data.
#include <algorithm>
#include <cstdlib>

#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

WPARAM MouseKeys()
{
    const BYTE* state = System().asyncKeyState;
    WPARAM keys = 0;
    keys |= (state[VK_LBUTTON] & 0x80) != 0 ? MK_LBUTTON : 0;
    keys |= (state[VK_RBUTTON] & 0x80) != 0 ? MK_RBUTTON : 0;
    keys |= (state[VK_MBUTTON] & 0x80) != 0 ? MK_MBUTTON : 0;
    keys |= (state[VK_SHIFT] & 0x80) != 0 ? MK_SHIFT : 0;
    keys |= (state[VK_CONTROL] & 0x80) != 0 ? MK_CONTROL : 0;
    return keys;
}

void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowSystem& system = System();
    system.queue.push_back(MSG{hwnd, message, wParam, lParam, system.now, system.cursor});
}

LPARAM Pack(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// The window that tracks the mouse's leaving hears it once the cursor is
// no longer over its client area (`under` and `hit`: what the cursor is
// over now; null for no window of the program).
void CheckMouseLeave(HWND under, LRESULT hit)
{
    WindowSystem& system = System();
    HWND tracked = system.mouseLeaveWindow;
    if (tracked == nullptr) {
        return;
    }
    if (W(tracked) != nullptr && under == tracked && hit == HTCLIENT) {
        return;
    }
    system.mouseLeaveWindow = nullptr;
    if (W(tracked) != nullptr) {
        Post(tracked, WM_MOUSELEAVE, 0, 0);
    }
}

} // namespace

void PostMouseInput(UINT message, std::optional<DWORD> eventTime)
{
    WindowSystem& system = System();
    const POINT pt = system.cursor;
    if (system.mouseLeaveWindow != nullptr) {
        LRESULT underHit = HTNOWHERE;
        HWND under = WindowUnder(pt, &underHit);
        CheckMouseLeave(under, underHit);
    }
    HWND target = nullptr;
    LRESULT hit = HTCLIENT;
    if (system.capture != nullptr && W(system.capture) != nullptr) {
        target = system.capture;
    } else {
        target = WindowUnder(pt, &hit);
    }
    if (target == nullptr) {
        return;
    }
    Window* w = W(target);
    if (w == nullptr) {
        return;
    }
    if (system.capture == nullptr) {
        Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
             MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
        if ((w = W(target)) == nullptr) {
            return;
        }
        if (hit == HTERROR || (w->style & WS_DISABLED) != 0) {
            return;
        }
    }
    // A press asks the window under it whether to activate: a press on a
    // window of an inactive top-level window, and any press on a child
    // window (a view takes the keyboard focus at a click, even in the
    // active window). Only an inactive top-level window is activated.
    if (IsButtonDown(message) && system.capture == nullptr) {
        Window* top = TopLevelOf(w);
        const bool inactive = system.active != top->handle;
        if ((inactive || w != top) && (top->exStyle & WS_EX_NOACTIVATE) == 0) {
            const LRESULT answer = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                                        MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && inactive) {
                HWND topHandle = top->handle;
                Activate(topHandle, WA_CLICKACTIVE);
            }
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) {
                return;
            }
            if ((w = W(target)) == nullptr) {
                return;
            }
        }
    }
    const bool client = system.capture != nullptr || hit == HTCLIENT;
    UINT posted = message;
    if (IsButtonDown(message)) {
        // The second press of a double click follows the first on the same
        // window with the same button, within the double-click time (both
        // presses timed by the same clock) and rectangle.
        auto& last = system.lastClick;
        const bool sourceTime = eventTime.has_value();
        const DWORD time = sourceTime ? *eventTime : system.now;
        const bool allowed = !client || (w->windowClass != nullptr && (w->windowClass->style & CS_DBLCLKS) != 0);
        if (allowed && last.hwnd == target && last.message == message && last.sourceTime == sourceTime &&
            static_cast<DWORD>(time - last.time) <= GetDoubleClickTime() &&
            std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
            std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2) {
            posted = message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
            last = {};
        } else {
            last = {target, message, time, sourceTime, pt};
        }
    }
    if (client) {
        POINT local = pt;
        ScreenToClient(target, &local);
        Post(target, posted, MouseKeys(), Pack(local));
    } else {
        Post(target, posted + (WM_NCMOUSEMOVE - WM_MOUSEMOVE), static_cast<WPARAM>(hit), Pack(pt));
    }
}

} // namespace nuvex::user

using namespace nuvex::user;

void InjectMouseMove(POINT screen)
{
    WindowSystem& system = System();
    system.cursor = {std::clamp(static_cast<int>(screen.x), 0, system.screenWidth - 1),
                     std::clamp(static_cast<int>(screen.y), 0, system.screenHeight - 1)};
    system.mouseMovePending = false;
    PostMouseInput(WM_MOUSEMOVE);
}

void InjectPointerLeave(HWND topLevel)
{
    WindowSystem& system = System();
    Window* tracked = W(system.mouseLeaveWindow);
    Window* top = W(topLevel);
    // Only the window it left: the cursor may already be over another of
    // the program's windows, whose moves keep their own tracking.
    if (tracked != nullptr && top != nullptr && TopLevelOf(tracked) == top) {
        CheckMouseLeave(nullptr, HTNOWHERE);
    } else if (tracked == nullptr) {
        system.mouseLeaveWindow = nullptr;
    }
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        return FALSE;
    }
    WindowSystem& system = System();
    if ((track->dwFlags & TME_QUERY) != 0) {
        const bool tracking = system.mouseLeaveWindow != nullptr && W(system.mouseLeaveWindow) != nullptr;
        track->dwFlags = tracking ? TME_LEAVE : 0;
        track->hwndTrack = tracking ? system.mouseLeaveWindow : nullptr;
        track->dwHoverTime = 0;
        return TRUE;
    }
    if ((track->dwFlags & TME_LEAVE) == 0 || W(track->hwndTrack) == nullptr) {
        return FALSE;
    }
    if ((track->dwFlags & TME_CANCEL) != 0) {
        if (system.mouseLeaveWindow == track->hwndTrack) {
            system.mouseLeaveWindow = nullptr;
        }
        return TRUE;
    }
    // A window tracked before that the cursor has left hears it now.
    if (system.mouseLeaveWindow != nullptr && system.mouseLeaveWindow != track->hwndTrack) {
        CheckMouseLeave(nullptr, HTNOWHERE);
    }
    system.mouseLeaveWindow = track->hwndTrack;
    LRESULT hit = HTNOWHERE;
    HWND under = WindowUnder(system.cursor, &hit);
    CheckMouseLeave(under, hit);
    return TRUE;
}

void InjectMouseButton(MouseButton button, KeyAction action, std::optional<DWORD> eventTime)
{
    WindowSystem& system = System();
    const bool down = action == KeyAction::Down;
    UINT message = 0;
    int vk = 0;
    switch (button) {
    case MouseButton::Left: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; vk = VK_LBUTTON; break;
    case MouseButton::Right: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; vk = VK_RBUTTON; break;
    case MouseButton::Middle: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; vk = VK_MBUTTON; break;
    }
    if (down) {
        system.asyncKeyState[vk] |= 0x80;
    } else {
        system.asyncKeyState[vk] &= static_cast<BYTE>(~0x80);
    }
    PostMouseInput(message, eventTime);
}

void InjectMouseWheel(int delta)
{
    // The wheel turns what is under the pointer, as on today's desktops: the
    // capture first, then the window under the pointer when it and its
    // top-level window take input (a modal dialog disables its owner), else
    // the focus window or the active one.
    WindowSystem& system = System();
    HWND target = system.capture != nullptr && W(system.capture) != nullptr ? system.capture : nullptr;
    if (target == nullptr) {
        LRESULT hit = HTNOWHERE;
        HWND under = WindowUnder(system.cursor, &hit);
        Window* w = under != nullptr ? W(under) : nullptr;
        if (w != nullptr && hit != HTERROR && IsWindowEnabled(under) != FALSE &&
            (TopLevelOf(w)->style & WS_DISABLED) == 0) {
            target = under;
        }
    }
    if (target == nullptr) {
        target = system.focus != nullptr ? system.focus : system.active;
    }
    if (target == nullptr) {
        return;
    }
    Post(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(delta)),
         Pack(system.cursor));
}

void InjectKey(int virtualKey, KeyAction action, int scanCode)
{
    if (virtualKey <= 0 || virtualKey > 255) {
        return;
    }
    WindowSystem& system = System();
    BYTE& state = system.asyncKeyState[virtualKey];
    const bool wasDown = (state & 0x80) != 0;
    const bool down = action == KeyAction::Down;
    state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
    const bool alt = (system.asyncKeyState[VK_MENU] & 0x80) != 0;
    const bool control = (system.asyncKeyState[VK_CONTROL] & 0x80) != 0;
    const bool systemKey = (alt && !control) || virtualKey == VK_F10 || virtualKey == VK_MENU;
    const int scan = scanCode != 0 ? scanCode : ScanCodeOf(virtualKey);
    uint32_t data = 1u | (static_cast<uint32_t>(scan & 0xFF) << 16);
    if (alt && systemKey && virtualKey != VK_F10) {
        data |= 1u << 29;
    }
    // The previous state: a release without a press (its press went to
    // another program that had taken the keyboard) says it was up.
    if (wasDown) {
        data |= 1u << 30;
    }
    if (!down) {
        data |= 1u << 31;
    }
    LPARAM keyData = static_cast<LPARAM>(data);
    if (alt) {
        keyData |= kKeyAltHeld;
    }
    // The key goes to the window with the focus when the program takes it,
    // not now: keys typed right after a click go where the click put the
    // focus, however busy the program was when they came.
    const UINT message = systemKey ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    Post(kKeyboardFocusTarget, message, static_cast<WPARAM>(virtualKey), keyData);
}

void InjectHeldKey(int virtualKey, KeyAction action)
{
    if (virtualKey <= 0 || virtualKey > 255 || IsMouseButtonKey(virtualKey)) {
        return;
    }
    WindowSystem& system = System();
    BYTE& state = system.asyncKeyState[virtualKey];
    const bool down = action == KeyAction::Down;
    state = down ? static_cast<BYTE>(state | 0x80) : static_cast<BYTE>(state & ~0x80);
    Post(nullptr, WM_NULL, static_cast<WPARAM>(virtualKey) | (down ? kHeldKeyDown : 0), kKeyStateMark);
}

void InjectKeyboardTaken()
{
    WindowSystem& system = System();
    for (int vk = 0; vk < 256; ++vk) {
        if (!IsMouseButtonKey(vk)) {
            system.asyncKeyState[vk] &= static_cast<BYTE>(~0x80);
        }
    }
    // Posted, not sent: the keys typed before the keyboard went are taken
    // first, as they were typed, and only then do the modes end.
    if (system.active != nullptr && W(system.active) != nullptr) {
        Post(system.active, WM_CANCELMODE, 0, kKeyStateMark);
    } else {
        Post(nullptr, WM_CANCELMODE, 0, kKeyStateMark);
    }
}
