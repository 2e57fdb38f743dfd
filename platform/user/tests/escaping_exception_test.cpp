// An exception thrown by a window procedure, a dialog procedure, a hook or a
// timer callback ends at the window system: the caller gets the failure
// answer, a trace line names what threw, and the windows go on working.
#include <new>
#include <stdexcept>
#include <string>

#include "platform/user/input.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

using EscapingException = WindowTest;

// Each of these message numbers picks one branch of ThrowingProc. Three of them throw a different
// kind of object, and kAnswer returns a known value that proves the window still answers after a
// failure.
constexpr UINT kThrowRuntime = WM_USER + 1;
constexpr UINT kThrowAlloc = WM_USER + 2;
constexpr UINT kThrowOther = WM_USER + 3;
constexpr UINT kAnswer = WM_USER + 4;
// Any value other than the failure answer 0 works here. The check after each case then tells a
// live procedure from a swallowed call.
constexpr LRESULT kAnswered = 7;

LRESULT ThrowingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kThrowRuntime: throw std::runtime_error("procedure failed");
    case kThrowAlloc: throw std::bad_alloc();
    // An int comes from no exception class, so the trace cannot quote a message and must fall back
    // to the "exception of unknown type" text.
    case kThrowOther: throw 42;
    case kAnswer: return kAnswered;
    // All other messages, creation and destruction included, go to the default procedure, so the
    // window can be made and torn down normally.
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

LRESULT ThrowsWhenCreated(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Throwing during WM_CREATE is what makes CreateWindowExA in the second test return null.
    if (msg == WM_CREATE) {
        throw std::runtime_error("creation failed");
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The counter is global and outlives each test, so the test that uses it resets it to 0 before
// arming the timer.
int g_timerCalls = 0;
void ThrowingTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerCalls;
    throw std::runtime_error("timer failed");
}

LRESULT ThrowingHook(int, WPARAM, LPARAM) { throw std::length_error("hook failed"); }

enum class Delivery { Sent, Posted, Called };

TEST_F(EscapingException, AWindowProcedureThatThrowsAnswersFailureAndTheWindowLivesOn)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThrowingProc));
    struct Case {
        const char* name;
        UINT message;
        Delivery delivery;
        const char* traced;
    };
    const Case kCases[] = {
        {"sent_runtime_error", kThrowRuntime, Delivery::Sent, "threw \"procedure failed\""},
        {"sent_out_of_memory", kThrowAlloc, Delivery::Sent, "ran out of memory"},
        {"sent_not_an_exception_class", kThrowOther, Delivery::Sent, "exception of unknown type"},
        {"posted_runtime_error", kThrowRuntime, Delivery::Posted, "threw \"procedure failed\""},
        {"called_out_of_memory", kThrowAlloc, Delivery::Called, "ran out of memory"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        // -5 is a value that no path returns, so the check for 0 below shows the call really
        // replaced it.
        LRESULT answer = -5;
        if (c.delivery == Delivery::Sent) {
            answer = SendMessageA(main, c.message, 0, 0);
        } else if (c.delivery == Delivery::Called) {
            answer = CallWindowProcA(&ThrowingProc, main, c.message, 0, 0);
        } else {
            // The posted case goes through the queue: PeekMessageA, filtered to this one message,
            // removes it, and DispatchMessageA hands back the procedure's answer.
            ASSERT_TRUE(PostMessageA(main, c.message, 0, 0));
            MSG msg{};
            ASSERT_TRUE(PeekMessageA(&msg, main, c.message, c.message, PM_REMOVE));
            answer = DispatchMessageA(&msg);
        }
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, 0);
        EXPECT_NE(trace.find("window procedure"), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.traced), std::string::npos) << trace;
        // Even after a throw, kAnswer must still reach ThrowingProc and return 7, which shows the
        // subclassed procedure is still installed.
        EXPECT_EQ(SendMessageA(main, kAnswer, 0, 0), kAnswered);
        EXPECT_TRUE(IsWindow(main));
    }
}

TEST_F(EscapingException, AWindowWhoseCreationThrowsIsNotMade)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = &ThrowsWhenCreated;
    wc.lpszClassName = "nuvex.test.throws_when_created";
    ASSERT_NE(RegisterClassA(&wc), 0);
    ::testing::internal::CaptureStderr();
    HWND made = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(trace.find("creation failed"), std::string::npos) << trace;
}

TEST_F(EscapingException, HooksAndTimersThatThrowAreEndedAndTheQueueGoesOn)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ThrowingProc));
    g_timerCalls = 0;
    ::testing::internal::CaptureStderr();
    ASSERT_NE(SetTimer(main, 5, 10, &ThrowingTimer), 0u);
    // The timer has id 5 and a 10 ms period. Advancing the clock by exactly 10 ms lets it fire
    // once during the pump, so the count below must be 1.
    AdvanceWindowSystemTime(10);
    PumpUntilIdle();
    // KillTimer succeeding shows that the throw left the timer registered rather than removing it.
    EXPECT_TRUE(KillTimer(main, 5));
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &ThrowingHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    // The hook throws before the procedure runs; the message still arrives.
    EXPECT_EQ(SendMessageA(main, kAnswer, 0, 0), kAnswered);
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    // Stderr is read only after both the timer and the hook have run, so one capture holds both
    // trace lines.
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_timerCalls, 1);
    EXPECT_NE(trace.find("a timer callback threw \"timer failed\""), std::string::npos) << trace;
    EXPECT_NE(trace.find("a message hook threw \"hook failed\""), std::string::npos) << trace;
}

} // namespace
} // namespace nuvex::user::testing
