// Moving and sizing windows by their caption and sizing edges with the
// pointer, the window following the drag; the screen's work area that
// maximised windows fill.
#include "platform/user/input.h"
#include "platform/user/tests/message_recorder.h"

#include <functional>
#include <memory>
#include <vector>

namespace nuvex::user::testing {
namespace {

class SizeMove : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // 4-pixel sizing frame, 19-pixel caption from y 104.
        frame = MakeTopLevel("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
        PumpUntilIdle();
        recorder.Clear();
        recorder.SkipDefaults();
    }
    void TearDown() override
    {
        SetIdleScript(nullptr);
        WindowTest::TearDown();
    }
    // The person presses at `from`, moves to each of `path` and releases
    // there (or presses Esc first); each input comes when a loop waits.
    void Drag(POINT from, std::vector<POINT> path, bool escapeFirst = false)
    {
        std::vector<std::function<void()>> steps;
        for (POINT p : path) {
            steps.push_back([p] { InjectMouseMove(p); });
        }
        if (escapeFirst) {
            steps.push_back([] {
                InjectKey(VK_ESCAPE, KeyAction::Down);
                InjectKey(VK_ESCAPE, KeyAction::Up);
            });
        }
        steps.push_back([] { InjectMouseButton(MouseButton::Left, KeyAction::Up); });
        // No press of one drag makes a double click with the one before.
        AdvanceWindowSystemTime(GetDoubleClickTime() + 1);
        // The window system may copy the script: its progress is shared.
        auto next = std::make_shared<size_t>(0);
        SetIdleScript([steps, next] {
            if (*next >= steps.size()) {
                return false;
            }
            steps[(*next)++]();
            return true;
        });
        InjectMouseMove(from);
        InjectMouseButton(MouseButton::Left, KeyAction::Down);
        PumpUntilIdle();
        SetIdleScript(nullptr);
        PumpUntilIdle();
    }
    static RECT RectOf(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r;
    }
    HWND frame = nullptr;
};

::testing::AssertionResult SameRect(const RECT& actual, const RECT& expected)
{
    if (EqualRect(&actual, &expected) != FALSE) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rect {" << actual.left << ", " << actual.top << ", " << actual.right
                                         << ", " << actual.bottom << "}, expected {" << expected.left << ", "
                                         << expected.top << ", " << expected.right << ", " << expected.bottom << "}";
}

TEST_F(SizeMove, DragsOfTheCaptionAndEdgesMoveAndSizeTheWindow)
{
    struct DragCase {
        const char* name;
        POINT from;
        std::vector<POINT> path;
        bool escapeFirst;
        RECT expected;
    };
    const DragCase cases[] = {
        {"caption_moves", {200, 110}, {{220, 120}, {250, 140}}, false, {150, 130, 550, 430}},
        {"right_edge_widens", {498, 250}, {{558, 250}}, false, {100, 100, 560, 400}},
        {"bottom_left_corner", {101, 398}, {{61, 418}}, false, {60, 100, 500, 420}},
        {"top_edge_raises", {300, 101}, {{300, 81}}, false, {100, 80, 500, 400}},
        // Never smaller than the smallest tracking size (112 x 27).
        {"right_edge_stops_at_the_minimum", {498, 250}, {{50, 250}}, false, {100, 100, 212, 400}},
        {"bottom_edge_stops_at_the_minimum", {300, 398}, {{300, 0}}, false, {100, 100, 500, 127}},
        // The pointer stays on the screen: the caption cannot leave it.
        {"caption_kept_on_the_screen", {200, 110}, {{-300, -300}}, false, {-100, -10, 300, 290}},
        {"escape_puts_it_back", {200, 110}, {{260, 160}}, true, {100, 100, 500, 400}},
        // The client area and the buttons start no drag.
        {"client_area_does_not_move", {300, 250}, {{350, 300}}, false, {100, 100, 500, 400}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowPos(frame, nullptr, 100, 100, 400, 300, SWP_NOZORDER);
        PumpUntilIdle();
        Drag(c.from, c.path, c.escapeFirst);
        EXPECT_TRUE(SameRect(RectOf(frame), c.expected));
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(SizeMove, TheWindowHearsTheDragStartFollowAndEnd)
{
    recorder.Only({WM_ENTERSIZEMOVE, WM_MOVE, WM_SIZE, WM_EXITSIZEMOVE});
    Drag({498, 250}, {{508, 250}, {518, 250}});
    EXPECT_TRUE(recorder.Matches({
        Sent("frame", WM_ENTERSIZEMOVE),
        Sent("frame", WM_MOVE).Optional(),
        Sent("frame", WM_SIZE),
        Sent("frame", WM_MOVE).Optional(),
        Sent("frame", WM_SIZE),
        Sent("frame", WM_EXITSIZEMOVE),
    }));
}

TEST_F(SizeMove, AMaximisedWindowKeepsItsPlace)
{
    ShowWindow(frame, SW_MAXIMIZE);
    PumpUntilIdle();
    const RECT maximised = RectOf(frame);
    Drag({200, 10}, {{300, 200}});
    EXPECT_TRUE(SameRect(RectOf(frame), maximised));
    ShowWindow(frame, SW_RESTORE);
    EXPECT_TRUE(SameRect(RectOf(frame), {100, 100, 500, 400}));
}

TEST_F(SizeMove, AChildWindowMovesInsideItsParent)
{
    // A document window inside the frame's client area (origin 104, 123).
    HWND child = MakeChild("child", frame, {10, 10, 210, 160},
                           WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME | WS_CLIPSIBLINGS);
    PumpUntilIdle();
    RECT client{};
    GetClientRect(frame, &client);
    const POINT caption{104 + 60, 123 + 10 + 4 + 8};
    // The pointer is held inside the parent's client area.
    Drag(caption, {{caption.x + 40, caption.y + 20}, {1000, 1000}});
    RECT moved{};
    GetWindowRect(child, &moved);
    MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&moved), 2);
    const int dx = (client.right - 1) - 60;
    const int dy = (client.bottom - 1) - (10 + 4 + 8);
    EXPECT_TRUE(SameRect(moved, {10 + dx, 10 + dy, 210 + dx, 160 + dy}));
    // Its right edge sizes it.
    SetWindowPos(child, nullptr, 10, 10, 200, 150, SWP_NOZORDER);
    PumpUntilIdle();
    Drag({104 + 208, 123 + 90}, {{104 + 158, 123 + 90}});
    GetWindowRect(child, &moved);
    EXPECT_EQ(moved.right - moved.left, 150);
}

TEST_F(SizeMove, MaximisedWindowsFillTheWorkAreaAndFollowTheScreen)
{
    SetScreenArea(1600, 1000, RECT{0, 0, 1600, 970});
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1600);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1000);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(SameRect(work, {0, 0, 1600, 970}));
    ShowWindow(frame, SW_MAXIMIZE);
    EXPECT_TRUE(SameRect(RectOf(frame), {-4, -4, 1604, 974}));
    // The screen changes under a maximised window: it fills the new area.
    SetScreenArea(1280, 800, RECT{0, 0, 1280, 800});
    EXPECT_TRUE(SameRect(RectOf(frame), {-4, -4, 1284, 804}));
    ShowWindow(frame, SW_RESTORE);
    EXPECT_TRUE(SameRect(RectOf(frame), {100, 100, 500, 400}));
    // An empty work area means the whole screen.
    SetScreenArea(1280, 800, RECT{});
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(SameRect(work, {0, 0, 1280, 800}));
    // A new overlapped window without a place takes three quarters of it.
    HWND fresh = CreateWindowExA(0, "Static", "fresh", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(SameRect(RectOf(fresh), {0, 0, 960, 600}));
    DestroyWindow(fresh);
    // A hidden window made maximised is maximised when it shows (a main
    // window is made so before it is shown), and restores to its given place.
    HWND hidden = CreateWindowExA(0, "Static", "hidden", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, 50, 60, 400, 300, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_TRUE(IsZoomed(hidden));
    EXPECT_TRUE(SameRect(RectOf(hidden), {-4, -4, 1284, 804}));
    ShowWindow(hidden, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(SameRect(RectOf(hidden), {-4, -4, 1284, 804}));
    ShowWindow(hidden, SW_RESTORE);
    EXPECT_TRUE(SameRect(RectOf(hidden), {50, 60, 450, 360}));
    DestroyWindow(hidden);
}

} // namespace
} // namespace nuvex::user::testing
