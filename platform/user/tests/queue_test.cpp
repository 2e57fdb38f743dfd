// The queue: posting order, WM_QUIT, key translation, hooks and timers on
// the scripted clock.
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/display_backend.h"
#include "platform/user/input.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

using MessageQueue = WindowTest;

// WM_QUIT is posted between two messages, yet it is taken after both. GetMessageA then returns
// false, with the exit code 3 in wParam.
TEST_F(MessageQueue, PostedBeforeQuitAndQuitEndsGetMessage)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    PostMessageA(main, WM_USER + 1, 1, 2);
    PostQuitMessage(3);
    PostMessageA(main, WM_USER + 2, 0, 0);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_EQ(msg.wParam, 1u);
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2) << "posted messages come before WM_QUIT";
    EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // Once WM_QUIT has been taken, the queue is empty and nothing posts it again.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

// The queue holds three messages: one for `a`, one for `b`, and one for the thread with no window.
// Each Peek below chooses by window or by message range.
TEST_F(MessageQueue, PeekWithoutRemovingAndFilters)
{
    HWND a = MakeTopLevel("a", WS_POPUP, {0, 0, 10, 10});
    HWND b = MakeTopLevel("b", WS_POPUP, {0, 0, 10, 10});
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(nullptr, WM_USER + 3, 0, 0);
    MSG msg{};
    // PM_NOREMOVE leaves WM_USER+1 at the front, so it is taken again at the end.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2) << "the window filter skips other windows";
    // The range WM_USER+3..WM_USER+3 passes over `a`'s earlier message. After this, only `a`'s
    // message is left.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, nullptr) << "thread messages have no window";
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

// Each case presses its modifiers down, taps the key, and lets the modifiers up before pumping, so
// no key stays held into the next case. Only the posted WM_CHAR and WM_SYSCHAR rows that
// translation makes are counted.
TEST_F(MessageQueue, TranslateTypesCharactersWithTheKeyboardState)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    ASSERT_EQ(GetFocus(), main);
    struct Case {
        const char* name;
        std::vector<int> held;
        int key;
        UINT message;
        WPARAM character;
    };
    const Case cases[] = {
        {"letter", {}, 'A', WM_CHAR, 'a'},
        {"shifted_letter", {VK_SHIFT}, 'A', WM_CHAR, 'A'},
        {"control_letter", {VK_CONTROL}, 'C', WM_CHAR, 3},
        {"shifted_digit", {VK_SHIFT}, '1', WM_CHAR, '!'},
        {"space", {}, VK_SPACE, WM_CHAR, ' '},
        {"enter", {}, VK_RETURN, WM_CHAR, '\r'},
        {"escape", {}, VK_ESCAPE, WM_CHAR, 27},
        {"alt_letter", {VK_MENU}, 'F', WM_SYSCHAR, 'f'},
        {"arrow_types_nothing", {}, VK_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int vk : c.held) {
            InjectKey(vk, KeyAction::Down);
        }
        InjectKey(c.key, KeyAction::Down);
        InjectKey(c.key, KeyAction::Up);
        for (int vk : c.held) {
            InjectKey(vk, KeyAction::Up);
        }
        // The injected keys wait in the queue until PumpUntilIdle delivers them. Clearing here
        // leaves only this case's deliveries in the log.
        recorder.Clear();
        PumpUntilIdle();
        int typed = 0;
        for (const Delivered& d : recorder.Log()) {
            if (d.delivery == MessageDelivery::Posted && (d.message == WM_CHAR || d.message == WM_SYSCHAR)) {
                ++typed;
                EXPECT_EQ(d.message, c.message);
                EXPECT_EQ(d.wParam, c.character);
            }
        }
        // One character row per key, and none for an arrow, whose case has message 0.
        EXPECT_EQ(typed, c.message == 0 ? 0 : 1);
    }
}

TEST_F(MessageQueue, KeyMessagesAndKeyState)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    InjectKey(VK_SHIFT, KeyAction::Down);
    EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "the async state follows input at once";
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0) << "the queue state follows the messages taken";
    MSG msg{};
    // Taking Shift's WM_KEYDOWN out of the queue is what sets the queue state. After that,
    // GetKeyState has its high bit set, which makes it negative.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, main);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(msg.lParam)) & 0xFF, 42) << "scan code of Shift";
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);

    // Alt's press and X's press each make a WM_SYSKEYDOWN. The second one, for X, carries the Alt
    // context bit.
    InjectKey(VK_MENU, KeyAction::Down);
    InjectKey('X', KeyAction::Down);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSKEYDOWN);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSKEYDOWN);
    EXPECT_NE(HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_ALTDOWN, 0) << "Alt context bit";
    // X goes up while Alt is still held, so its release is a WM_SYSKEYUP. KF_UP marks the release.
    InjectKey('X', KeyAction::Up);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_SYSKEYUP);
    EXPECT_NE(HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_UP, 0);
    EXPECT_NE(HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_REPEAT, 0) << "previous state down";
}

// Another program takes the keyboard while Alt is held (the window
// manager's Alt+Space): Alt is up at once for the input that follows, and
// for GetKeyState once the keys before it were taken; the active window
// hears WM_CANCELMODE after them, with no parameters of its own; Alt's
// release, should it come later, says its press was not seen.
TEST_F(MessageQueue, AKeyboardTakenByAnotherProgramLeavesNoKeyHeld)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    SetActiveWindow(main);
    InjectKey(VK_MENU, KeyAction::Down);
    // The keyboard is taken while Alt is down. The following '3' and Alt's release are injected
    // only after this.
    InjectKeyboardTaken();
    EXPECT_EQ(GetAsyncKeyState(VK_MENU) & 0x8000, 0) << "the input that follows has no Alt";
    InjectKey('3', KeyAction::Down);
    InjectKey(VK_MENU, KeyAction::Up);
    struct Taken {
        UINT message;
        WPARAM wParam;
        bool altContext;
        bool previousDown;
        bool altHeldAfter; // GetKeyState once the message is taken
    };
    // The rows are in queue order. Alt's press was queued before the taking, so GetKeyState still
    // shows Alt held once that press is taken. WM_CANCELMODE comes next and clears Alt. '3' then
    // has no Alt context, and Alt's release has its previous-state bit clear.
    const Taken expected[] = {
        {WM_SYSKEYDOWN, VK_MENU, true, false, true},
        {WM_CANCELMODE, 0, false, false, false},
        {WM_KEYDOWN, '3', false, false, false},
        {WM_SYSKEYUP, VK_MENU, false, false, false},
    };
    for (const Taken& e : expected) {
        SCOPED_TRACE(MessageName(e.message));
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.hwnd, main);
        EXPECT_EQ(msg.message, e.message);
        EXPECT_EQ(msg.wParam, e.wParam);
        const WORD flags = HIWORD(static_cast<uintptr_t>(msg.lParam));
        // WM_CANCELMODE carries no key flags, so its whole lParam must be zero instead.
        if (msg.message == WM_CANCELMODE) {
            EXPECT_EQ(msg.lParam, 0);
        } else {
            EXPECT_EQ((flags & KF_ALTDOWN) != 0, e.altContext);
            EXPECT_EQ((flags & KF_REPEAT) != 0, e.previousDown);
        }
        EXPECT_EQ(GetKeyState(VK_MENU) < 0, e.altHeldAfter);
    }
}

// Keys held or let go while the keyboard went between windows change the
// key state, for the keys typed after them too, without a key message: the
// display's word that Alt is held gives the next key its Alt context, and
// its word that Alt went up takes it away again.
TEST_F(MessageQueue, KeysHeldAsTheKeyboardCameMakeNoKeyMessage)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    SetActiveWindow(main);
    PumpUntilIdle();
    struct Step {
        const char* name;
        int key;
        KeyAction action;
        bool held; // InjectHeldKey, else InjectKey
        UINT message; // what the loop takes; WM_NULL for the state change
        bool altAfter; // GetKeyState(VK_MENU) once taken
    };
    // Held-key injections alternate with typing F. The Alt context of F's message follows whatever
    // the previous held step left.
    const Step steps[] = {
        {"Alt held as the keyboard came", VK_MENU, KeyAction::Down, true, WM_NULL, true},
        {"F typed with it", 'F', KeyAction::Down, false, WM_SYSKEYDOWN, true},
        {"Alt let go elsewhere", VK_MENU, KeyAction::Up, true, WM_NULL, false},
        {"F typed without it", 'F', KeyAction::Down, false, WM_KEYDOWN, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // A held key changes the async state at once. It also queues a WM_NULL with no window and
        // zero parameters, which moves GetKeyState only when it is taken.
        if (step.held) {
            InjectHeldKey(step.key, step.action);
            EXPECT_EQ(GetAsyncKeyState(step.key) < 0, step.action == KeyAction::Down) << "at once for what follows";
        } else {
            InjectKey(step.key, step.action);
        }
        MSG msg{};
        ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, step.message);
        if (step.held) {
            EXPECT_EQ(msg.hwnd, nullptr);
            EXPECT_EQ(msg.wParam, 0u);
            EXPECT_EQ(msg.lParam, 0);
        } else {
            EXPECT_EQ(msg.hwnd, main);
            EXPECT_EQ((HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_ALTDOWN) != 0, step.altAfter);
        }
        EXPECT_EQ(GetKeyState(VK_MENU) < 0, step.altAfter);
        // Each step must leave exactly one message, so a held key makes no WM_KEYDOWN or WM_KEYUP
        // of its own.
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) << "one message for each";
    }
}

// Hooks --------------------------------------------------------------------------

std::vector<std::string> g_hookLog;
// The hook handles are kept in globals because each hook procedure has to pass its own handle to
// CallNextHookEx.
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

// Only messages at WM_USER and above are logged, so the system messages that a send may bring stay
// out of g_hookLog. The chain is always passed on, so the other hook runs too.
LRESULT CallWndFirst(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message >= WM_USER) {
        g_hookLog.push_back(std::string("first ") + MessageName(cwp->message));
    }
    return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT CallWndSecond(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (cwp->message >= WM_USER) {
        g_hookLog.push_back(std::string("second ") + MessageName(cwp->message));
    }
    return CallNextHookEx(g_second, code, wParam, lParam);
}

// The hook installed second is called first. WM_USER+2 is dispatched by the pump, but it is
// missing from the log because it was posted.
TEST_F(MessageQueue, CallWndProcHooksSeeSentMessagesNewestFirst)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    g_hookLog.clear();
    g_first = SetWindowsHookExA(WH_CALLWNDPROC, CallWndFirst, nullptr, 0);
    g_second = SetWindowsHookExA(WH_CALLWNDPROC, CallWndSecond, nullptr, 0);
    ASSERT_NE(g_first, nullptr);
    SendMessageA(main, WM_USER + 1, 0, 0);
    PostMessageA(main, WM_USER + 2, 0, 0);
    PumpUntilIdle();
    EXPECT_EQ(g_hookLog, (std::vector<std::string>{"second WM_USER+1", "first WM_USER+1"}))
        << "posted messages do not pass the call hooks";
    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    // A handle that was already unhooked is refused the second time.
    EXPECT_FALSE(UnhookWindowsHookEx(g_second));
    g_hookLog.clear();
    SendMessageA(main, WM_USER + 3, 0, 0);
    // With the second hook gone, only the first hook sees the sent message.
    EXPECT_EQ(g_hookLog, (std::vector<std::string>{"first WM_USER+3"}));
    UnhookWindowsHookEx(g_first);
}

HHOOK g_filter = nullptr;
int g_filterCalls = 0;

// Returning 1 makes CallMsgFilterA report true, which means the loop drops the message. Only
// Left's key-down in menu context is dropped; everything else goes down the chain.
LRESULT MenuFilter(int code, WPARAM wParam, LPARAM lParam)
{
    ++g_filterCalls;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MENU && msg->message == WM_KEYDOWN && msg->wParam == VK_LEFT) {
        return 1;
    }
    return CallNextHookEx(g_filter, code, wParam, lParam);
}

TEST_F(MessageQueue, MessageFilterHookDecidesWhatALoopDrops)
{
    g_filterCalls = 0;
    MSG left{nullptr, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
    MSG right{nullptr, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
    // With no hook installed, MenuFilter is not called, so g_filterCalls stays 0 here.
    EXPECT_FALSE(CallMsgFilterA(&left, MSGF_MENU)) << "no hook, nothing dropped";
    g_filter = SetWindowsHookExA(WH_MSGFILTER, MenuFilter, nullptr, 0);
    EXPECT_TRUE(CallMsgFilterA(&left, MSGF_MENU));
    EXPECT_FALSE(CallMsgFilterA(&right, MSGF_MENU));
    EXPECT_FALSE(CallMsgFilterA(&left, MSGF_DIALOGBOX));
    // The count is three: Left and Right in menu context, and Left in dialog context. The last one
    // is passed on because the code differs.
    EXPECT_EQ(g_filterCalls, 3);
    UnhookWindowsHookEx(g_filter);
    EXPECT_FALSE(CallMsgFilterA(&left, MSGF_MENU));
}

int g_getMessageSeen = 0;
// The hook acts only when wParam is PM_REMOVE. A peek that leaves the message in the queue is
// therefore neither counted nor changed.
LRESULT GetMessageHook(int, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (wParam == PM_REMOVE && msg->message == WM_USER + 9) {
        ++g_getMessageSeen;
        msg->message = WM_USER + 10; // a hook may change the message
    }
    return 0;
}

TEST_F(MessageQueue, GetMessageHookSeesAndMayChangeTakenMessages)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    g_getMessageSeen = 0;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, 0);
    PostMessageA(main, WM_USER + 9, 0, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(g_getMessageSeen, 0);
    // GetMessageA removes the message, so the hook sees it and rewrites WM_USER+9 to WM_USER+10
    // before the caller gets it.
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(g_getMessageSeen, 1);
    EXPECT_EQ(msg.message, WM_USER + 10);
    UnhookWindowsHookEx(hook);
}

// Timers --------------------------------------------------------------------------

int g_timerProcCalls = 0;
void CountingTimerProc(HWND, UINT msg, UINT_PTR, DWORD)
{
    EXPECT_EQ(msg, WM_TIMER);
    ++g_timerProcCalls;
}

// Timer 31 is due 100 ms after it is set. At 99 ms it is not due; one more millisecond reaches 100
// and posts one WM_TIMER with the id in wParam. A 1000 ms jump then yields a single WM_TIMER.
TEST_F(MessageQueue, TimersFollowTheScriptedClockWithoutPilingUp)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    EXPECT_EQ(SetTimer(main, 31, 100, nullptr), 31u);
    recorder.Only({WM_TIMER});
    recorder.SkipDefaults();
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(WM_TIMER), 0) << "not due yet";
    AdvanceWindowSystemTime(99);
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(WM_TIMER), 0);
    AdvanceWindowSystemTime(1);
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({Posted("main", WM_TIMER).W(31)}));
    recorder.Clear();
    AdvanceWindowSystemTime(1000);
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(WM_TIMER), 1) << "a late timer fires once, it does not catch up";
    EXPECT_TRUE(KillTimer(main, 31));
    // KillTimer reports false for a timer that is already killed.
    EXPECT_FALSE(KillTimer(main, 31));
    recorder.Clear();
    AdvanceWindowSystemTime(1000);
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(WM_TIMER), 0);

    g_timerProcCalls = 0;
    // With no window and id 0, SetTimer returns a new nonzero id. The pump calls CountingTimerProc
    // once the 50 ms are up.
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, CountingTimerProc);
    EXPECT_NE(threadTimer, 0u);
    AdvanceWindowSystemTime(50);
    PumpUntilIdle();
    EXPECT_EQ(g_timerProcCalls, 1);
    KillTimer(nullptr, threadTimer);
}

// The only thing pending is a timer due at 250, so GetMessageA moves the scripted clock to 250
// instead of waiting. The message is stamped with that time.
TEST_F(MessageQueue, GetMessageAdvancesTheClockToTheNextTimer)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    SetTimer(main, 1, 250, nullptr);
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(GetWindowSystemTime(), 250u);
    EXPECT_EQ(msg.time, 250u);
}

// Destroying the window removes its timer. After that, KillTimer fails and SetTimer on the dead
// handle returns 0.
TEST_F(MessageQueue, TimersDieWithTheirWindow)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    SetTimer(main, 5, 10, nullptr);
    DestroyWindow(main);
    EXPECT_FALSE(KillTimer(main, 5));
    EXPECT_EQ(SetTimer(main, 5, 10, nullptr), 0u);
}

// GetMessageA finds the queue empty and runs the idle script. The first call posts WM_USER+4,
// which GetMessageA then returns. `step` ends at 1, so the script was not called a second time.
TEST_F(MessageQueue, IdleScriptPlaysInputWhileGetMessageWaits)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    PumpUntilIdle();
    int step = 0;
    SetIdleScript([&]() {
        if (step++ == 0) {
            PostMessageA(main, WM_USER + 4, 0, 0);
            return true;
        }
        return false;
    });
    MSG msg{};
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 4);
    EXPECT_EQ(step, 1);
}

// A screen that keeps the pixel of one window that it was last shown.
class PixelScreen : public DisplayBackend {
public:
    explicit PixelScreen(HWND window) : m_window(window) {}
    void Present() override
    {
        const GdiSurface surface = GetWindowSurface(m_window);
        // Keeps the low 24 bits of the window surface's first pixel, or 0 when the surface has no
        // pixels.
        shown = surface.pixels != nullptr ? surface.pixels[0] & 0xFFFFFF : 0;
    }
    // The screen never reports input of its own.
    bool WaitForInput(int) override { return false; }
    uint32_t shown = 0;

private:
    HWND m_window;
};

TEST_F(MessageQueue, WhatWasPaintedReachesTheScreenBeforeTheIdleScriptLooksEvenWhenInputKeepsComing)
{
    // Every round the script finds the last round's picture on the screen,
    // then paints anew and input arrives at once, so the loop never blocks.
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {0, 0, 10, 10});
    PumpUntilIdle();
    auto screen = std::make_shared<PixelScreen>(main);
    SetDisplayBackend(screen);
    const COLORREF colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90)};
    size_t round = 0;
    std::vector<uint32_t> seen;
    std::vector<uint32_t> painted;
    // Each call records what the surface holds (`painted`) and what the screen last showed
    // (`seen`). It then paints the next colour and posts. With four colours there are five calls,
    // the last of which posts WM_QUIT.
    SetIdleScript([&]() {
        const GdiSurface surface = GetWindowSurface(main);
        painted.push_back(surface.pixels[0] & 0xFFFFFF);
        seen.push_back(screen->shown);
        if (round == std::size(colours)) {
            PostQuitMessage(0);
            return true;
        }
        HDC dc = GetDC(main);
        HBRUSH brush = CreateSolidBrush(colours[round++]);
        const RECT all{0, 0, 10, 10};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        ReleaseDC(main, dc);
        PostMessageA(main, WM_USER + 5, 0, 0);
        return false;
    });
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        DispatchMessageA(&msg);
    }
    // Both are cleared before the locals captured by reference in the script, and `screen`, go out
    // of scope.
    SetIdleScript(nullptr);
    SetDisplayBackend(nullptr);
    ASSERT_EQ(seen.size(), std::size(colours) + 1);
    // Equal lists mean that, in every round, the picture painted in the round before was presented
    // before the script ran again.
    EXPECT_EQ(seen, painted);
}

} // namespace
} // namespace nuvex::user::testing
