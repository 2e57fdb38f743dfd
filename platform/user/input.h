// Input as a person gives it: the display back-ends (and tests, through the
// headless back-end) report mouse and keyboard events here, and the window
// system turns them into messages with hit-testing, capture, activation,
// cursor setting, double clicks and the keyboard state.
#pragma once

#include <optional>

#include "platform/base/api.h"
#include "platform/base/types.h"

enum class MouseButton : uint8_t { Left, Right, Middle };
enum class KeyAction : uint8_t { Down, Up };

// The cursor moves to `screen` (clamped to the screen); the window under it
// (or the capture window) gets WM_SETCURSOR and a posted mouse move.
NUVEX_PLATFORM_API void InjectMouseMove(POINT screen);
// The cursor left the program's window `topLevel` for a place the program
// does not own (another program, the desktop): a window of it that tracks
// the mouse's leaving hears WM_MOUSELEAVE.
NUVEX_PLATFORM_API void InjectPointerLeave(HWND topLevel);
// A button goes down or up at the cursor position. `eventTime` is the time
// the input source stamped on the press (milliseconds on the source's own
// clock, which may wrap): double clicks compare these times, so the time
// between a person's presses counts however late the program takes them.
// Without it the window system's clock is read; a press timed one way is
// never the second click of a press timed the other way.
NUVEX_PLATFORM_API void InjectMouseButton(MouseButton button, KeyAction action,
                                          std::optional<DWORD> eventTime = std::nullopt);
// The wheel turns by `delta` (WHEEL_DELTA per notch). The capture window
// hears it, else the enabled window under the cursor (in an enabled
// top-level window), else the focus window; unanswered it climbs to the
// parents.
NUVEX_PLATFORM_API void InjectMouseWheel(int delta);
// A key goes down or up; the focus window (else the active window, as a
// system key) hears it. `scanCode` 0 takes the key's usual scan code. A
// release of a key that was not down says so in its key data (the
// previous-state bit clear).
NUVEX_PLATFORM_API void InjectKey(int virtualKey, KeyAction action, int scanCode = 0);
// A key is held, or no longer held, without the person pressing or
// releasing it in the program: the display's keyboard went from one window
// to another (to a popup of the program's own, to another program, or
// back) and the display tells which keys are down now. The key state
// follows, once the input before it was taken; no key message is made, and
// the key does not count as the last key pressed (its release is no lone
// Alt).
NUVEX_PLATFORM_API void InjectHeldKey(int virtualKey, KeyAction action);
// Another program took the keyboard (a window manager's own key, such as
// Alt+Space, or its Alt+drag of a window): the keys held are up from now
// on without a message (their releases go to whoever took them, or come
// later without a press), and the active window hears WM_CANCELMODE once
// the input before it was taken, which ends the modes that wait on keys
// (a menu bar's keyboard mode, a popup menu) and the capture of that
// window.
NUVEX_PLATFORM_API void InjectKeyboardTaken();

namespace nuvex::user {
// Posts the mouse message `message` for the current cursor position (used
// for the synthetic move after windows changed under the cursor); a press
// carries its source's time when it has one (see InjectMouseButton).
void PostMouseInput(UINT message, std::optional<DWORD> eventTime = std::nullopt);
// Lets something happen while a loop waits (see WaitMessage); false when
// nothing ever can.
bool WaitForInput();
} // namespace nuvex::user
