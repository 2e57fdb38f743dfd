// Files dropped from the desktop: the window under the point that accepts
// files (or its nearest accepting parent) gets WM_DROPFILES with a handle
// that tells the names and the point, until DragFinish frees it; a window
// that takes no files gets nothing.
#include "platform/user/shellapi.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

using DroppedFiles = WindowTest;

TEST_F(DroppedFiles, TheAcceptingWindowUnderThePointGetsTheNamesAndThePoint)
{
    HWND main = MakeTopLevel("main", WS_POPUP | WS_VISIBLE, {100, 100, 400, 300});
    HWND child = MakeChild("child", main, {10, 10, 110, 60});
    EXPECT_FALSE(DropFilesAt(POINT{130, 130}, {"/tmp/a.nvx"})) << "nobody accepts files yet";
    MSG msg{};
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));

    DragAcceptFiles(main, TRUE);
    EXPECT_NE(GetWindowLongA(main, GWL_EXSTYLE) & static_cast<LONG_PTR>(WS_EX_ACCEPTFILES), 0);
    // Dropped on the child: its accepting parent takes the drop.
    ASSERT_TRUE(DropFilesAt(POINT{130, 130}, {"/tmp/a.nvx", "/home/b c.nvx"}));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, main);
    auto drop = reinterpret_cast<HDROP>(msg.wParam);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 13u);
    char name[64] = {};
    EXPECT_EQ(DragQueryFileA(drop, 1, name, sizeof name), 13u);
    EXPECT_STREQ(name, "/home/b c.nvx");
    char small[5] = {};
    EXPECT_EQ(DragQueryFileA(drop, 0, small, sizeof small), 4u);
    EXPECT_STREQ(small, "/tmp") << "a name is cut to the buffer";
    EXPECT_EQ(DragQueryFileA(drop, 2, name, sizeof name), 0u);
    POINT at{};
    EXPECT_TRUE(DragQueryPoint(drop, &at));
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 30);
    DragFinish(drop);
    // A finished or made-up handle reads as nothing.
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0), 0u);
    EXPECT_EQ(DragQueryFileA(reinterpret_cast<HDROP>(&at), 0xFFFFFFFFu, nullptr, 0), 0u);
    DragFinish(drop);

    // A drop on the window itself falls in the middle of its client area.
    ASSERT_TRUE(DropFilesOn(child, {"/tmp/c.nvx"}));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, main);
    DragFinish(reinterpret_cast<HDROP>(msg.wParam));
    EXPECT_FALSE(DropFilesOn(main, {})) << "a drop without files";
    DragAcceptFiles(main, FALSE);
    EXPECT_FALSE(DropFilesAt(POINT{130, 130}, {"/tmp/a.nvx"}));
}

} // namespace
} // namespace nuvex::user::testing
