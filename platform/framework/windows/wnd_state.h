// What CWnd's creation and the framework's window procedure share while
// messages are dispatched: the message being dispatched and the window
// being created. Private to wnd.cpp and wnd_dispatch.cpp.
#pragma once

#include "platform/user/winuser.h"

class CWnd;

namespace nuvex::framework {

// What the framework's procedure keeps while messages are dispatched.
struct WndState {
    // The message being dispatched (for Default) and the window being
    // created (attached at its first creation message).
    MSG current{};
    CWnd* creating = nullptr;
    HHOOK createHook = nullptr;
    int createDepth = 0;
};

WndState& State();

} // namespace nuvex::framework
