// What a popup menu shows in each style code: a title, images, a default,
// a checked, a disabled and a selected item, a separator, a submenu and an
// accelerator text, the popup's frame and its soft shadow over the owner.
#include <gtest/gtest.h>

#include <string>

#include "host/menulook/menu_colors.h"
#include "host/menulook/tests/menu_test_support.h"
#include "platform/display/tests/reference_picture.h"
#include "platform/user/input.h"

namespace {

class PopupPictureTest : public MenuLookTest {};

struct SampleMenu {
    CNewMenu menu;
    CNewMenu* recent = nullptr;
};

void BuildSample(SampleMenu& sample)
{
    CNewMenu& menu = sample.menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, kCmdNew, "&New\tCtrl+N");
    menu.AppendItem(MF_STRING, kCmdOpen, "&Open...");
    menu.AppendItem(MF_STRING | MF_GRAYED, kCmdSave, "&Save");
    menu.AppendItem(MF_SEPARATOR, 0, nullptr);
    menu.AppendItem(MF_STRING | MF_CHECKED, 40001, "Snap to &grid");
    menu.AppendItem(MF_STRING | MF_CHECKED, kCmdCut, "Cu&t");
    menu.AppendItem(MF_STRING | MF_GRAYED, 40002, "&Paste special");
    sample.recent = menu.AppendPopup("&Recent files");
    ASSERT_NE(sample.recent, nullptr);
    sample.recent->AppendItem(MF_STRING, 40010, "part.nvx");
    menu.AppendItem(MF_SEPARATOR, 0, nullptr);
    menu.AppendItem(MF_STRING, kCmdPrint, "&Print...\tCtrl+P");
    SetMenuDefaultItem(menu.GetSafeHmenu(), kCmdNew, FALSE);
    ASSERT_TRUE(menu.LoadToolBar(kToolBarId));
    ASSERT_TRUE(menu.SetMenuTitle("Drawing", kTitleGradient));
}

TEST_F(PopupPictureTest, EachStyleCodeDrawsItsPopup)
{
    for (int code = 0; code <= 11; ++code) {
        SCOPED_TRACE("style " + std::to_string(code));
        ResetWindowSystem();
        CNewMenu::InitLibrary();
        UseStyle(code);
        HWND owner = CreateMenuOwnerWindow(RECT{0, 0, 400, 360});
        SampleMenu sample;
        BuildSample(sample);
        CapturedPixels popup;
        RunPopup(sample.menu.GetSafeHmenu(), owner, POINT{20, 20},
                 {
                     [] {
                         // Onto "Open...", the third row (after the title and New).
                         HWND window = FindPopupWindow();
                         RECT r{};
                         GetWindowRect(window, &r);
                         InjectMouseMove(POINT{r.left + 40, r.top + 50});
                     },
                     [&] { popup = CaptureWindow(FindPopupWindow()); },
                 });
        ASSERT_FALSE(popup.Empty());
        EXPECT_TRUE(MatchesReferencePicture(popup.Surface(),
                                            "host/menulook/tests/pictures/popup_style_" + std::to_string(code) + ".png"));
        DestroyWindow(owner);
    }
}

// A window of one colour, painted by its background.
HWND CreateGroundWindow(const RECT& rect, COLORREF colour)
{
    static COLORREF ground = 0;
    ground = colour;
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, "ShadowGround", &wc) == FALSE) {
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_ERASEBKGND) {
                RECT client{};
                GetClientRect(hwnd, &client);
                FillSolidRect(reinterpret_cast<HDC>(wParam), &client, ground);
                return TRUE;
            }
            return DefWindowProcA(hwnd, message, wParam, lParam);
        };
        wc.lpszClassName = "ShadowGround";
        RegisterClassA(&wc);
    }
    HWND window = CreateWindowExA(0, "ShadowGround", "", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    UpdateWindow(window);
    return window;
}

COLORREF PixelOf(const CapturedPixels& captured, int x, int y)
{
    const uint32_t p = captured.pixels[static_cast<size_t>(y) * static_cast<size_t>(captured.width) + static_cast<size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// The soft shadow blends over what lies under the popup, captured before
// the popup paints anything: under a window of another colour than the
// popup's own, the shadow's top rows show that colour unchanged and the
// rest of it that colour darkened. The popup's own pixels (its first
// fill, or what the system painted of its frame) never stand in for it.
TEST_F(PopupPictureTest, TheShadowBlendsOverWhatLiesUnderThePopup)
{
    constexpr COLORREF kGround = RGB(40, 120, 200);
    // A painter of each class, both drawing their own shadow.
    for (int code : {0, 2}) {
        SCOPED_TRACE("style " + std::to_string(code));
        ResetWindowSystem();
        CNewMenu::InitLibrary();
        UseStyle(code);
        HWND owner = CreateMenuOwnerWindow(RECT{0, 0, 400, 360});
        HWND ground = CreateGroundWindow(RECT{0, 0, 400, 360}, kGround);
        SampleMenu sample;
        BuildSample(sample);
        CapturedPixels popup;
        RunPopup(sample.menu.GetSafeHmenu(), owner, POINT{20, 20},
                 {[&] { popup = CaptureWindow(FindPopupWindow()); }});
        ASSERT_FALSE(popup.Empty());
        const int w = popup.width;
        const int h = popup.height;
        EXPECT_EQ(PixelOf(popup, w - 1, 1), kGround) << "the top of the right shadow shows the ground";
        EXPECT_EQ(PixelOf(popup, 1, h - 1), kGround) << "the start of the bottom shadow shows the ground";
        EXPECT_EQ(PixelOf(popup, w - 1, h / 2), DarkenColorBy(30, kGround));
        EXPECT_EQ(PixelOf(popup, w - 4, h / 2), DarkenColorBy(120, kGround));
        EXPECT_EQ(PixelOf(popup, w / 2, h - 1), DarkenColorBy(30, kGround));
        DestroyWindow(ground);
        DestroyWindow(owner);
    }
}

} // namespace
