// The recorder itself: fake objects' calls recorded beside messages, in
// their order, matched by role, method and every argument, with the same
// side-by-side output on a mismatch; message filters never drop calls.
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

using RecorderRows = WindowTest;

// The log holds a call, a sent message and a second call, in that order. Each case changes one
// thing in the expected rows, and only "exact" and "optional row absent" fit.
TEST_F(RecorderRows, CallsAndMessagesMatchInTheirOrder)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    // SkipDefaults drops the default-handler row that DefWindowProc adds for WM_USER+1. Clear
    // drops the creation messages of `main`. The tables list neither.
    recorder.SkipDefaults();
    recorder.Clear();
    recorder.Call("handler", "Create", 7);
    SendMessageA(main, WM_USER + 1, 0, 0);
    // Arguments are stored as text: "0x1f" stays as it is, 2.5 goes through "%g" to "2.5", and
    // true goes through std::to_string to "1". That is why an expected row with 1, or with the
    // strings "2.5" and "1", fits the same call.
    recorder.Call("handler", "OnEvent", "0x1f", 2.5, true);
    struct Case {
        const char* name;
        std::vector<Expect> expected;
        bool fits;
    };
    const Case cases[] = {
        {"exact",
         {Called("handler", "Create", 7), Sent("main", WM_USER + 1), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         true},
        {"optional row absent",
         {Called("handler", "Create", 7), Called("handler", "Release").Optional(), Sent("main", WM_USER + 1),
          Called("handler", "OnEvent", "0x1f", "2.5", "1")},
         true},
        {"order swapped",
         {Sent("main", WM_USER + 1), Called("handler", "Create", 7), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         false},
        {"other argument",
         {Called("handler", "Create", 8), Sent("main", WM_USER + 1), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         false},
        {"argument missing",
         {Called("handler", "Create", 7), Sent("main", WM_USER + 1), Called("handler", "OnEvent", "0x1f", 2.5)},
         false},
        {"other role",
         {Called("view", "Create", 7), Sent("main", WM_USER + 1), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         false},
        {"other method",
         {Called("handler", "Destroy", 7), Sent("main", WM_USER + 1), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         false},
        {"a call row where a message came",
         {Called("handler", "Create", 7), Called("main", "WM_USER"), Called("handler", "OnEvent", "0x1f", 2.5, 1)},
         false},
        {"a row short", {Called("handler", "Create", 7), Sent("main", WM_USER + 1)}, false},
    };
    // SCOPED_TRACE puts the case name into any failure, because every case is checked against the
    // same log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(static_cast<bool>(recorder.Matches(c.expected)), c.fits);
    }
}

// The failure message has to show both the expected row and the recorded call, each written as
// role.Show(arguments joined by ", "), so a reader can see which argument differs.
TEST_F(RecorderRows, MismatchPrintsCallsBesideExpectedRows)
{
    recorder.Call("pane", "Show", "tools", 1);
    const ::testing::AssertionResult result = recorder.Matches({Called("pane", "Show", "tools", 0)});
    ASSERT_FALSE(result);
    const std::string text = result.message();
    EXPECT_NE(text.find("pane.Show(tools, 0)"), std::string::npos) << text;
    EXPECT_NE(text.find("pane.Show(tools, 1)"), std::string::npos) << text;
}

TEST_F(RecorderRows, FiltersChooseMessagesAndKeepCalls)
{
    HWND main = MakeTopLevel("main", WS_POPUP, {0, 0, 10, 10});
    recorder.SkipDefaults();
    recorder.Clear();
    // From here on only WM_USER+2 enters the log. WM_USER+1 is dropped, but both Paint calls are
    // still logged in their place.
    recorder.Only({WM_USER + 2});
    SendMessageA(main, WM_USER + 1, 0, 0);
    recorder.Call("view", "Paint");
    SendMessageA(main, WM_USER + 2, 0, 0);
    recorder.Call("frame", "Paint");
    EXPECT_TRUE(recorder.Matches({Called("view", "Paint"), Sent("main", WM_USER + 2), Called("frame", "Paint")}));
    // Calls and CallsExcept choose rows by role. Deliveries("main") returns no calls at all, so a
    // call row never fits it.
    EXPECT_TRUE(recorder.Matches({Called("frame", "Paint")}, recorder.Calls({"frame"})));
    EXPECT_TRUE(recorder.Matches({Called("view", "Paint")}, recorder.CallsExcept({"frame"})));
    EXPECT_TRUE(recorder.Matches({Sent("main", WM_USER + 2)}, recorder.Deliveries("main")))
        << "deliveries hold messages only";
    EXPECT_EQ(recorder.Count(WM_USER + 2), 1);
    EXPECT_EQ(recorder.CountOf(Called("view", "Paint")), 1);
    // Saw fails because the expected row has one argument and the recorded Paint call has none;
    // arguments are compared in full.
    EXPECT_FALSE(recorder.Saw(Called("view", "Paint", 1)));
}

// A plain TEST without WindowTest, so this test resets the window system and tears it down itself.
// The inner recorder records a call but never attaches, and the outer recorder still logs
// WM_USER+3 after the inner one is destroyed.
TEST(RecorderOfCalls, LeavesAnotherRecordersSpyInPlace)
{
    ResetWindowSystem(1024, 768);
    RegisterTestClass();
    MessageRecorder windows;
    windows.Attach();
    {
        MessageRecorder calls;
        calls.Call("fake", "Ping");
    }
    HWND main = CreateWindowExA(0, kTestClass, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    windows.Name(main, "main");
    windows.SkipDefaults();
    windows.Clear();
    SendMessageA(main, WM_USER + 3, 0, 0);
    EXPECT_TRUE(windows.Matches({Sent("main", WM_USER + 3)}));
    // Without WindowTest's TearDown, the spy set by Attach is removed here, and the system is
    // reset for the tests that follow.
    SetMessageSpy(nullptr);
    ResetWindowSystem(1024, 768);
}

} // namespace
} // namespace nuvex::user::testing
