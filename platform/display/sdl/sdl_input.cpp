// The sdl back-end's input: SDL's events, with the X server's own record of
// each pointer event, become the window system's input (pointer, buttons,
// wheel, keys, text, dropped files, window events); a held button's
// pointer is followed between events.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/sdl/sdl_display_backend.h"
#include "platform/display/sdl/sdl_input_codes.h"
#include "platform/user/input.h"
#include "platform/user/shellapi.h"
#include "platform/user/winuser.h"

// Last: the X headers it brings define short macros (None, Bool, Status).
#include <SDL_syswm.h>

namespace nuvex::sdl {

namespace {

// Follows the X server's record of the modifier keys held as a key event
// came (its state before the event): a modifier held here that the server
// has up was released without the release reaching the program. SDL does
// not pass on every release of keys typed faster than the program reads
// them (Shift pressed and released round one letter after another), and
// Shift left held made every key after it a capital or a sign. The key's
// state follows without a key message, as for the keyboard moving between
// windows.
void FollowServerModifiers(unsigned int serverState)
{
    struct Modifier {
        int virtualKey;
        unsigned int mask;
    };
    constexpr Modifier kModifiers[] = {{VK_SHIFT, ShiftMask}, {VK_CONTROL, ControlMask}, {VK_MENU, Mod1Mask}};
    for (const Modifier& modifier : kModifiers) {
        if ((serverState & modifier.mask) == 0 && (GetAsyncKeyState(modifier.virtualKey) & 0x8000) != 0) {
            InjectHeldKey(modifier.virtualKey, KeyAction::Up);
        }
    }
}

} // namespace

bool SdlDisplay::WaitForInput(int timeoutMs)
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
        // A button or a key is handed to the program before the events
        // after it become messages, since it may change which window takes
        // them. A press may take the capture (a button, a scroll bar, a
        // caption that starts a move loop), and what follows must go to
        // the window that took it: events that come in a burst (a window
        // manager passes a press on with the events after it) would
        // otherwise be sent where the pointer was, and a button would wait
        // for its release for ever. A release or a key may close a dialog
        // (its OK, Enter, Esc): a click behind it, made input while the
        // dialog's loop still ran, found the main window disabled and was
        // dropped, and the toolbar button or menu title clicked right
        // after the dialog closed did nothing.
        bool injected = Handle(event);
        while (!ChangesWhereInputGoes(event) && SDL_PollEvent(&event) != 0) {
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

// Turns an SDL event into input; true when input was injected.
bool SdlDisplay::Handle(const SDL_Event& event)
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
        m_keyboardMoving = false;
        if (event.syswm.msg != nullptr && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
            const XEvent& x = event.syswm.msg->msg.x11.event;
            m_keyboardMoving = x.type == FocusIn || x.type == FocusOut || x.type == KeymapNotify;
            if ((x.type == ButtonPress || x.type == ButtonRelease) && x.xbutton.button >= Button1 &&
                x.xbutton.button <= Button3) {
                m_serverEvent = ServerPointerEvent{x.type, static_cast<DWORD>(x.xbutton.time),
                                                   POINT{x.xbutton.x_root - m_screen.x,
                                                         x.xbutton.y_root - m_screen.y}};
            } else if (x.type == MotionNotify) {
                m_serverEvent = ServerPointerEvent{x.type, static_cast<DWORD>(x.xmotion.time),
                                                   POINT{x.xmotion.x_root - m_screen.x,
                                                         x.xmotion.y_root - m_screen.y}};
            } else if (x.type == KeyPress || x.type == KeyRelease) {
                FollowServerModifiers(x.xkey.state);
            } else if (x.type == FocusOut && x.xfocus.mode == NotifyGrab && x.xfocus.detail != NotifyInferior) {
                // Another client grabbed the keyboard: a window manager's
                // own key (Alt+Space) or its Alt+drag of a window. The
                // keys held are released where it takes them, or later
                // without their press; SDL passes nothing of this on.
                InjectKeyboardTaken();
                return true;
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
        const KeyAction action = event.type == SDL_KEYDOWN ? KeyAction::Down : KeyAction::Up;
        // What SDL makes of the keyboard going from one window to another
        // (it releases the keys it held for the window that lost it, and
        // presses those the X server shows held for the window that got
        // it: a popup of the program's own on a bare server) is no key the
        // person pressed or released: only the keys' state follows. Taken
        // as a key, the Alt still held from Alt+F closed the File menu the
        // moment its popup got the keyboard.
        if (m_keyboardMoving) {
            InjectHeldKey(vk, action);
        } else {
            InjectKey(vk, action);
        }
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
        // A window the window manager moved, resized, maximised or
        // restored changed in the window system too: the loop that waits
        // must run, to paint what the change uncovered, as after input.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return shown != m_windows.end() && Follow(it->second, shown->second, event.window);
        case SDL_WINDOWEVENT_CLOSE:
            PostMessageA(it->second, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
            return shown != m_windows.end() && TakeManagerMaximise(it->second, shown->second);
        case SDL_WINDOWEVENT_RESTORED:
            if (shown != m_windows.end() && shown->second.managerMaximised) {
                shown->second.managerMaximised = false;
                if (IsZoomed(it->second) != FALSE) {
                    ShowWindow(it->second, SW_RESTORE);
                    m_repaint = true;
                    return true;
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

// Whether `event` pressed or released one of the buttons the window system
// knows, or a key.
bool SdlDisplay::ChangesWhereInputGoes(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT ||
               event.button.button == SDL_BUTTON_MIDDLE;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return true;
    default: return false;
    }
}

// The X server's own record of the pointer event SDL is about to pass
// on, when it came just before as a system event of the same kind.
std::optional<SdlDisplay::ServerPointerEvent> SdlDisplay::TakeServerEvent(int type)
{
    std::optional<ServerPointerEvent> taken;
    if (m_serverEvent && m_serverEvent->type == type) {
        taken = m_serverEvent;
    }
    m_serverEvent.reset();
    return taken;
}

POINT SdlDisplay::ScreenPoint(Uint32 windowId, int x, int y) const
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

// Where the pointer is on the screen while a button is held: a drag may
// move the very window its events are measured from, so the X server
// is asked where the pointer is now, not where the window was.
POINT SdlDisplay::DragPoint(Uint32 windowId, int x, int y) const
{
    if (m_x) {
        int gx = 0;
        int gy = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        return POINT{gx - m_screen.x, gy - m_screen.y};
    }
    return ScreenPoint(windowId, x, y);
}

// A held button's pointer that moved without a motion event becomes a
// mouse move, and a button the X server no longer holds is released;
// true when input was made.
bool SdlDisplay::FollowDragPointer()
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
bool SdlDisplay::ReleaseLostButtons(POINT at)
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

MouseButton SdlDisplay::ButtonOf(Uint8 button)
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
bool SdlDisplay::HandOnDrop(Uint32 windowId)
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

} // namespace nuvex::sdl
