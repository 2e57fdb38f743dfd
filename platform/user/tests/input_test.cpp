// Input as a person gives it: hit-testing, click activation, cursor
// setting, double clicks, capture, non-client clicks, the wheel, and the
// synthetic mouse move after a window moved under the cursor.
#include "platform/user/input.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

// Each test starts with three windows: a visible overlapped frame at (100, 100)-(500, 400), its
// child view, and a popup "other" at (600, 100)-(700, 200). Because "other" is made last, it is
// the active window, as the first test asserts.
class MouseInput : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Frame at (100, 100), 4-pixel frame and 19-pixel caption: client
        // origin (104, 123). The view's client origin is (114, 133).
        frame = MakeTopLevel("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
        view = MakeChild("view", frame, {10, 10, 210, 110});
        other = MakeTopLevel("other", WS_POPUP | WS_VISIBLE, {600, 100, 700, 200});
        // Creation traffic is pumped before the recorder is cleared, so each test's log holds only
        // what its own input caused.
        PumpUntilIdle();
        recorder.Clear();
        recorder.SkipDefaults();
    }
    // The move comes first so that hit-testing and WM_SETCURSOR use the target point. Nothing is
    // pumped between the down and the up, so the posted messages wait for the caller's
    // PumpUntilIdle.
    void Click(POINT at, MouseButton button = MouseButton::Left)
    {
        InjectMouseMove(at);
        InjectMouseButton(button, KeyAction::Down);
        InjectMouseButton(button, KeyAction::Up);
    }
    HWND frame = nullptr;
    HWND view = nullptr;
    HWND other = nullptr;
};

TEST_F(MouseInput, ClickOnAnInactiveWindowsChild)
{
    ASSERT_EQ(GetActiveWindow(), other);
    recorder.Watch({WM_SETCURSOR});
    recorder.Only({WM_SETCURSOR, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    InjectMouseMove(POINT{124, 143});
    InjectMouseButton(MouseButton::Left, KeyAction::Down);
    InjectMouseButton(MouseButton::Left, KeyAction::Up);
    PumpUntilIdle();
    // (124, 143) minus the view's client origin (114, 133) gives client point (10, 10).
    const LPARAM at = MAKELPARAM(10, 10);
    // Every sent message comes before the posted ones, because sent messages arrive during the
    // injections while posted ones reach the view only in PumpUntilIdle. Activation comes after
    // the button-down's cursor setting: WM_MOUSEACTIVATE carries the top-level frame in wParam,
    // and "other" is deactivated before the frame is click-activated.
    EXPECT_TRUE(recorder.Matches({
        Sent("view", WM_SETCURSOR).L(MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
        Sent("frame", WM_SETCURSOR).Optional(),
        Sent("view", WM_SETCURSOR).L(MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        Sent("frame", WM_SETCURSOR).Optional(),
        Sent("view", WM_MOUSEACTIVATE).W(reinterpret_cast<WPARAM>(frame)),
        Sent("frame", WM_MOUSEACTIVATE).Optional(),
        Sent("other", WM_ACTIVATE).W(WA_INACTIVE),
        Sent("frame", WM_ACTIVATE).W(WA_CLICKACTIVE),
        Sent("view", WM_SETCURSOR).L(MAKELPARAM(HTCLIENT, WM_LBUTTONUP)),
        Sent("frame", WM_SETCURSOR).Optional(),
        Posted("view", WM_MOUSEMOVE).L(at),
        Posted("view", WM_LBUTTONDOWN).W(MK_LBUTTON).L(at),
        Posted("view", WM_LBUTTONUP).W(0).L(at),
    }));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_ARROW)) << "the class cursor";
}

TEST_F(MouseInput, EatingActivationClick)
{
    // MA_ACTIVATEANDEAT makes the frame active but discards the button-down that caused it. The
    // button-up is still delivered, so the counts below are 0 and 1.
    SetHandler(frame, [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_MOUSEACTIVATE) {
            return MA_ACTIVATEANDEAT;
        }
        return std::nullopt;
    });
    Click(POINT{124, 143});
    PumpUntilIdle();
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(recorder.Count(WM_LBUTTONUP), 1);
}

TEST_F(MouseInput, DoubleClickNeedsTheClassStyleTimeAndPlace)
{
    struct Case {
        const char* name;
        DWORD pauseMs;
        int dx;
        int doubleClicks;
    };
    // A pair of clicks 100 ms and 1 pixel apart makes one double click. Waiting 600 ms, or moving
    // 5 pixels, makes two plain downs.
    const Case cases[] = {
        {"quick_and_close", 100, 1, 1},
        {"too_slow", 600, 0, 0},
        {"too_far", 100, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five seconds pass before each case, so the previous case's second click is too old to
        // pair with this case's first.
        AdvanceWindowSystemTime(5000);
        recorder.Clear();
        Click(POINT{150, 150});
        AdvanceWindowSystemTime(c.pauseMs);
        Click(POINT{150 + c.dx, 150});
        PumpUntilIdle();
        EXPECT_EQ(recorder.Count(WM_LBUTTONDBLCLK), c.doubleClicks);
        // A double click takes the place of the second WM_LBUTTONDOWN. With one double click, 2 -
        // 1 = 1 plain down remains.
        EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 2 - c.doubleClicks);
    }
}

TEST_F(MouseInput, CaptureTakesEveryMouseMessage)
{
    SetCapture(view);
    recorder.Only({WM_MOUSEMOVE, WM_LBUTTONUP, WM_NCMOUSEMOVE, WM_SETCURSOR});
    // With capture set, the point over "other" still goes to the view, in its client coordinates:
    // (650 - 114, 150 - 133) = (536, 17).
    InjectMouseMove(POINT{650, 150}); // over the other window
    InjectMouseButton(MouseButton::Left, KeyAction::Up);
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({Posted("view", WM_MOUSEMOVE).L(MAKELPARAM(650 - 114, 150 - 133)),
                                  Posted("view", WM_LBUTTONUP)}))
        << "client coordinates of the capture window, no cursor setting";
}

TEST_F(MouseInput, NonClientClicksCarryTheHitCode)
{
    struct Case {
        const char* name;
        POINT at;
        LRESULT hit;
    };
    // The frame is 4 pixels thick and its caption 19 pixels tall, so the caption covers y 104 to
    // 122. That range holds the caption, close-button and system-menu points, while x 101 and
    // (498, 398) fall within 4 pixels of the frame's outer edges.
    const Case cases[] = {
        {"caption", {300, 110}, HTCAPTION},
        {"left_border", {101, 250}, HTLEFT},
        {"bottom_right_corner", {498, 398}, HTBOTTOMRIGHT},
        {"close_button", {485, 112}, HTCLOSE - 0},
        {"system_menu", {110, 112}, HTSYSMENU},
    };
    SetHandler(frame, [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONUP) {
            // Answering 0 stops the default handling, so the close-button case does not destroy
            // the frame partway through the loop.
            return 0; // keep the frame's default actions (closing) out of the test
        }
        return std::nullopt;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.Clear();
        recorder.Only({WM_NCLBUTTONDOWN});
        InjectMouseMove(c.at);
        InjectMouseButton(MouseButton::Left, KeyAction::Down);
        InjectMouseButton(MouseButton::Left, KeyAction::Up);
        PumpUntilIdle();
        EXPECT_TRUE(recorder.Matches({Posted("frame", WM_NCLBUTTONDOWN)
                                          .W(static_cast<WPARAM>(c.hit))
                                          .L(MAKELPARAM(static_cast<WORD>(c.at.x), static_cast<WORD>(c.at.y)))}));
        // A second of test time between cases keeps each click from pairing with the previous one
        // as a double click.
        AdvanceWindowSystemTime(1000);
    }
}

TEST_F(MouseInput, CloseButtonClosesTheWindow)
{
    // This is the same close-button point as above, but with no handler to stop the default
    // action, so the click destroys the frame.
    Click(POINT{485, 112});
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(frame));
}

TEST_F(MouseInput, WheelGoesToTheWindowUnderThePointerElseTheFocusAndUpToItsParent)
{
    struct WheelCase {
        const char* name;
        POINT pointer;
        bool ownerDisabled; // a modal dialog of the frame is up
        std::vector<Expect> expected;
    };
    const WheelCase cases[] = {
        // Over the view whatever has the focus: the view first, then the frame.
        {"over_the_view", {150, 150}, false, {Posted("view", WM_MOUSEWHEEL), Sent("frame", WM_MOUSEWHEEL)}},
        // Over the frame's client beside the view: the frame alone.
        {"over_the_frame", {300, 300}, false, {Posted("frame", WM_MOUSEWHEEL)}},
        // Over the inactive popup: the popup, as desktops turn what is under the pointer.
        {"over_another_window", {650, 150}, false, {Posted("other", WM_MOUSEWHEEL)}},
        // Over nothing of the program: the focus window and up to its parent.
        {"over_the_desktop", {900, 600}, false, {Posted("view", WM_MOUSEWHEEL), Sent("frame", WM_MOUSEWHEEL)}},
        // Over a disabled frame (a modal dialog is up): the focus window.
        {"over_a_disabled_frame", {300, 300}, true, {Posted("view", WM_MOUSEWHEEL), Sent("frame", WM_MOUSEWHEEL)}},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Focus is set on the view both before and after the enabled state changes. Each case then
        // starts with the view focused, whatever that change did to the focus.
        SetFocus(view);
        EnableWindow(frame, c.ownerDisabled ? FALSE : TRUE);
        SetFocus(view);
        PumpUntilIdle();
        recorder.Clear();
        recorder.Only({WM_MOUSEWHEEL});
        InjectMouseMove(c.pointer);
        InjectMouseWheel(-WHEEL_DELTA);
        PumpUntilIdle();
        EXPECT_TRUE(recorder.Matches(c.expected));
        ASSERT_FALSE(recorder.Log().empty());
        // The last log entry is the one that ends the routing. Its wheel delta must still be the
        // injected -WHEEL_DELTA, unchanged by being passed up to the parent.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(recorder.Log().back().wParam), -WHEEL_DELTA);
    }
    // The last case left the frame disabled, so it is enabled again here.
    EnableWindow(frame, TRUE);
}

TEST_F(MouseInput, WheelGoesToTheCaptureWindow)
{
    // Capture overrides the pointer position: the pointer is over "other", yet the wheel goes to
    // the view and then to the frame. Capture is released at the end.
    SetCapture(view);
    recorder.Only({WM_MOUSEWHEEL});
    InjectMouseMove(POINT{650, 150});
    InjectMouseWheel(WHEEL_DELTA);
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({Posted("view", WM_MOUSEWHEEL), Sent("frame", WM_MOUSEWHEEL)}));
    ReleaseCapture();
}

TEST_F(MouseInput, WindowMovingUnderTheCursorBringsOneMouseMove)
{
    InjectMouseMove(POINT{300, 300});
    PumpUntilIdle();
    // The strip is at frame-client (150, 150)-(250, 200), which is screen (254, 273)-(354, 323).
    // It appears under the cursor at (300, 300), so the pump posts it one move with no input at
    // all.
    HWND strip = MakeChild("strip", frame, {150, 150, 250, 200});
    recorder.Clear();
    recorder.Only({WM_MOUSEMOVE});
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({Posted("strip", WM_MOUSEMOVE)}));
    recorder.Clear();
    // After the move the strip spans screen x 244 to 344, still under the cursor, so it gets
    // exactly one more move. The pump after that, with nothing changed, must post none.
    MoveWindow(strip, 140, 150, 100, 50, TRUE);
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({Posted("strip", WM_MOUSEMOVE)}));
    recorder.Clear();
    PumpUntilIdle();
    EXPECT_TRUE(recorder.Matches({}));
}

TEST_F(MouseInput, DisabledWindowsGetNoClicks)
{
    EnableWindow(frame, FALSE);
    // The click lands on the disabled frame's view. It gets no button message and does not take
    // activation from "other".
    Click(POINT{124, 143});
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(MouseInput, SetCursorAnsweredByTheParentWins)
{
    HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    // The view's default handling offers WM_SETCURSOR to its parent first. The frame sets the
    // cross and returns TRUE, so the view's class cursor is never applied.
    SetHandler(frame, [cross](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_SETCURSOR) {
            SetCursor(cross);
            return TRUE;
        }
        return std::nullopt;
    });
    InjectMouseMove(POINT{124, 143});
    // No pump is needed because the cursor is chosen while the move is injected.
    EXPECT_EQ(GetCursor(), cross);
}

TEST_F(MouseInput, FrameEdgesShowSizingCursors)
{
    struct Case {
        const char* name;
        POINT at;
        LPCSTR cursor;
    };
    const Case cases[] = {
        {"left_edge", {101, 250}, IDC_SIZEWE},
        {"bottom_edge", {300, 398}, IDC_SIZENS},
        {"bottom_right_corner", {498, 398}, IDC_SIZENWSE},
        {"caption", {300, 110}, IDC_ARROW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InjectMouseMove(c.at);
        // Each point lies on the frame's 4-pixel border or in its caption, as in the hit-code
        // test. The cursor is checked at once, without pumping.
        EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, c.cursor));
    }
}

} // namespace
} // namespace nuvex::user::testing

namespace nuvex::user::testing {
namespace {

// A window that asked to hear the cursor's leaving hears it once, when the
// cursor is no longer over its client area, and never while it stays.
TEST_F(MouseInput, TheTrackedWindowHearsTheCursorLeaveOnce)
{
    // The view's client area spans (114, 133) to (314, 233); the frame's
    // client starts at (104, 123); "other" covers (600, 100) to (700, 200).
    enum class Then : uint8_t { Move, Cancel, LeaveViewsTop, LeaveOtherTop, Destroy };
    // viewLeaves counts the leaves caused by the case's own step. stillTracked marks cases where
    // tracking survives that step, so the second move onto "other" adds one more leave.
    struct Case {
        const char* name;
        Then then;
        POINT to;
        int viewLeaves;
        bool stillTracked;
    };
    const Case cases[] = {
        {"moving within the client area", Then::Move, {200, 200}, 0, true},
        {"moving onto the parent's client area", Then::Move, {108, 127}, 1, false},
        {"moving onto another top-level window", Then::Move, {650, 150}, 1, false},
        {"moving onto the parent's caption", Then::Move, {300, 110}, 1, false},
        {"moving off every window", Then::Move, {900, 700}, 1, false},
        {"a cancelled request", Then::Cancel, {650, 150}, 0, false},
        {"the pointer leaving the view's top-level window", Then::LeaveViewsTop, {200, 200}, 1, false},
        {"the pointer leaving another top-level window", Then::LeaveOtherTop, {200, 200}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts with the cursor at (150, 150), inside the view's client area, so each
        // request is made while the cursor is over the tracked window.
        InjectMouseMove(POINT{150, 150});
        PumpUntilIdle();
        // The fields, in order, are the size, the flags, the tracked window and a hover time
        // unused for leave tracking.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, view, 0};
        ASSERT_TRUE(TrackMouseEvent(&track));
        recorder.Clear();
        switch (c.then) {
        case Then::Cancel: {
            TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, view, 0};
            EXPECT_TRUE(TrackMouseEvent(&cancel));
            InjectMouseMove(c.to);
            break;
        }
        // Only the pointer leaving the view's own top-level window ends its tracking. Leaving
        // "other" does not, so that case still hears the leave on the second move.
        case Then::LeaveViewsTop: InjectPointerLeave(frame); break;
        case Then::LeaveOtherTop: InjectPointerLeave(other); break;
        default: InjectMouseMove(c.to); break;
        }
        PumpUntilIdle();
        // A second move elsewhere posts nothing more.
        InjectMouseMove(POINT{650, 150});
        PumpUntilIdle();
        // Example: in the "moving within the client area" case, 0 + 1 = 1, because the leave comes
        // only from the second move onto (650, 150).
        EXPECT_EQ(recorder.Count(view, WM_MOUSELEAVE), c.viewLeaves + (c.stillTracked ? 1 : 0));
        TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
        ASSERT_TRUE(TrackMouseEvent(&query));
        // Whichever way each case ended, nothing is tracked afterwards, so the query reports no
        // window.
        EXPECT_EQ(query.hwndTrack, nullptr);
    }
}

TEST_F(MouseInput, TrackingWhereTheCursorIsNotOrForNoWindow)
{
    // Asked while the cursor is elsewhere: the leave comes at once.
    InjectMouseMove(POINT{650, 150});
    PumpUntilIdle();
    recorder.Clear();
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, view, 0};
    ASSERT_TRUE(TrackMouseEvent(&track));
    PumpUntilIdle();
    EXPECT_EQ(recorder.Count(view, WM_MOUSELEAVE), 1);

    // Refused: a wrong size, no window, hover alone.
    struct Case {
        const char* name;
        TRACKMOUSEEVENT track;
    };
    const Case cases[] = {
        {"wrong size", {sizeof(TRACKMOUSEEVENT) + 1, TME_LEAVE, view, 0}},
        {"no window", {sizeof(TRACKMOUSEEVENT), TME_LEAVE, nullptr, 0}},
        {"hover alone", {sizeof(TRACKMOUSEEVENT), TME_HOVER, view, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so each request is copied into a writable struct before it is passed
        // in.
        TRACKMOUSEEVENT copy = c.track;
        EXPECT_FALSE(TrackMouseEvent(&copy));
    }
    EXPECT_FALSE(TrackMouseEvent(nullptr));

    // A tracked window that goes away hears nothing and leaves nothing behind.
    HWND doomed = MakeChild("doomed", frame, {220, 10, 300, 60});
    InjectMouseMove(POINT{330, 150});
    PumpUntilIdle();
    TRACKMOUSEEVENT tracked{sizeof(TRACKMOUSEEVENT), TME_LEAVE, doomed, 0};
    ASSERT_TRUE(TrackMouseEvent(&tracked));
    DestroyWindow(doomed);
    recorder.Clear();
    InjectMouseMove(POINT{650, 150});
    PumpUntilIdle();
    // The count covers every window, so the destroyed window's tracking must not pass a leave to
    // any other window either.
    EXPECT_EQ(recorder.Count(WM_MOUSELEAVE), 0);
}

} // namespace
} // namespace nuvex::user::testing
