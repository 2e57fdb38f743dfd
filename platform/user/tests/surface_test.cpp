// Pixels of top-level surfaces: class background erasing, child painting
// clipped to the child, the classic frame and caption in both activation
// states, and WM_PRINT of a window into another DC.
#include "platform/gdi/gdi.h"
#include "platform/user/tests/message_recorder.h"

namespace nuvex::user::testing {
namespace {

// Hands every message to DefWindowProcA, so the "Faced" windows below get only default handling;
// the tests read the class-brush erase, the frame and the caption from it.
LRESULT FacedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Registers the "Faced" class in SetUp, so each test can create top-level windows with its
// procedure and background brush.
class Surfaces : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = FacedProc;
        // A system colour index plus one stands for that colour's brush, so erasing paints
        // GetSysColor(COLOR_BTNFACE); the tests compare against that value, not a fixed RGB.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
        wc.lpszClassName = "Faced";
        // A zero atom stops SetUp here, and no test body runs on an unregistered class.
        ASSERT_NE(RegisterClassA(&wc), 0);
    }
};

TEST_F(Surfaces, BackgroundErasedAndChildPaintClipped)
{
    HWND main = CreateWindowExA(0, "Faced", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                nullptr);
    HWND child = MakeChild("child", main, {10, 10, 50, 40});
    SetHandler(child, [](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg != WM_PAINT) {
            return std::nullopt;
        }
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        // Far larger than the child on purpose: the DC from BeginPaint clips to the child, so only
        // main's pixels 10..49 by 10..39 turn red.
        RECT everywhere{-100, -100, 500, 500};
        FillRect(dc, &everywhere, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    });
    PumpUntilIdle();
    EXPECT_EQ(PixelAt(main, 5, 5), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(PixelAt(main, 10, 10), RGB(255, 0, 0));
    // The child's rectangle is right- and bottom-exclusive, so 49,39 is its last pixel and 50,40
    // the first one past it.
    EXPECT_EQ(PixelAt(main, 49, 39), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(main, 50, 40), GetSysColor(COLOR_BTNFACE)) << "the child cannot paint outside itself";
    EXPECT_EQ(PixelAt(main, 99, 79), GetSysColor(COLOR_BTNFACE));
}

TEST_F(Surfaces, CaptionFollowsActivation)
{
    HWND first = CreateWindowExA(0, "Faced", "first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    PumpUntilIdle();
    const int captionX = 60;
    // Four pixels of frame, then nine rows into the caption band, so the probe lands inside the
    // caption in either activation state.
    const int captionY = 4 + 9;
    EXPECT_EQ(PixelAt(first, captionX, captionY), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(PixelAt(first, 100, 60), GetSysColor(COLOR_BTNFACE)) << "client erased with the class brush";
    // The second window is shown with SW_SHOW at the end of its creation, which activates it; the
    // first becomes inactive and its caption must be redrawn.
    CreateWindowExA(0, "Faced", "second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 0, 200, 100, nullptr, nullptr,
                    nullptr, nullptr);
    PumpUntilIdle();
    EXPECT_EQ(PixelAt(first, captionX, captionY), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(Surfaces, SysColorChangesReachDrawing)
{
    HWND main = CreateWindowExA(0, "Faced", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                                nullptr);
    recorder.Name(main, "main");
    const int index = COLOR_BTNFACE;
    const COLORREF green = RGB(0, 200, 0);
    recorder.Clear();
    SetSysColors(1, &index, &green);
    EXPECT_EQ(recorder.Count(WM_SYSCOLORCHANGE), 1);
    // The class still holds COLOR_BTNFACE + 1, so the next erase paints the new green rather than
    // the colour current at registration.
    InvalidateRect(main, nullptr, TRUE);
    PumpUntilIdle();
    EXPECT_EQ(PixelAt(main, 25, 25), green);
    EXPECT_NE(GetSysColorBrush(index), nullptr);
}

TEST_F(Surfaces, PrintDrawsTheWindowAndItsChildrenIntoAnotherDc)
{
    HWND main = CreateWindowExA(0, "Faced", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 100, 80, nullptr, nullptr,
                                nullptr, nullptr);
    // WS_BORDER gives main a 1-pixel border, so its client starts at 1,1 and the child's 10,10
    // lands at 11,11 in the bitmap.
    HWND child = MakeChild("child", main, {10, 10, 30, 30});
    SetHandler(child, [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // WM_PRINT with PRF_CHILDREN reaches the child as WM_PRINTCLIENT with the target DC in
        // wParam; the child fills it in its own client coordinates.
        if (msg != WM_PRINTCLIENT) {
            return std::nullopt;
        }
        RECT r{};
        GetClientRect(hwnd, &r);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(reinterpret_cast<HDC>(wParam), &r, red);
        DeleteObject(red);
        return 0;
    });
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 80);
    // The old object is kept so it can be put back before the bitmap is deleted, as a selected
    // bitmap should not be deleted.
    HGDIOBJ old = SelectObject(memory, bitmap);
    SendMessageA(main, WM_PRINT, reinterpret_cast<WPARAM>(memory),
                 PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT | PRF_CHILDREN);
    EXPECT_EQ(GetPixel(memory, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    EXPECT_EQ(GetPixel(memory, 5, 5), GetSysColor(COLOR_BTNFACE)) << "the erased client";
    EXPECT_EQ(GetPixel(memory, 1 + 10, 1 + 10), RGB(255, 0, 0)) << "the child at its place";
    // One past the child's last pixel (30 plus the border), back on the erased face.
    EXPECT_EQ(GetPixel(memory, 1 + 30, 1 + 30), GetSysColor(COLOR_BTNFACE));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// The screen's window DC shows every visible top-level window, also one
// that has painted nothing yet; the screen below a window leaves that
// window (asked through it or one of its children) and those above it out.
TEST_F(Surfaces, TheScreenBelowAWindowLeavesItAndThoseAboveItOut)
{
    HWND under = CreateWindowExA(0, "Faced", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80, nullptr, nullptr, nullptr,
                                 nullptr);
    UpdateWindow(under);
    // Topmost and created hidden; SWP_NOREDRAW shows it without a WM_PAINT, so its surface keeps
    // its first COLOR_WINDOW fill.
    HWND popup = CreateWindowExA(WS_EX_TOPMOST, "Faced", "", WS_POPUP, 40, 30, 100, 80, nullptr, nullptr, nullptr,
                                 nullptr);
    HWND inside = MakeChild("inside", popup, {0, 0, 20, 20});
    // Shown without painting: its buffer holds its first fill.
    SetWindowPos(popup, HWND_TOPMOST, 40, 30, 100, 80, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOREDRAW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF fill = GetSysColor(COLOR_WINDOW);
    // Without two different colours the popup and the window below it could not be told apart.
    ASSERT_NE(face, fill);
    HDC screen = GetWindowDC(nullptr);
    // 50,40 lies inside both under (0..100, 0..80) and popup (40..140, 30..110), so the whole
    // screen shows the popup on top.
    EXPECT_EQ(GetPixel(screen, 50, 40), fill) << "the whole screen shows the popup as it is";
    ReleaseDC(nullptr, screen);
    // Asking through the popup's child gives the same view as asking through the popup.
    for (HWND asked : {popup, inside}) {
        HDC below = GetScreenDCBelow(asked);
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(GetPixel(below, 50, 40), face) << "the window under the popup";
        // 120,100 is inside the popup but right of under, so below the popup only the desktop
        // shows there.
        EXPECT_EQ(GetPixel(below, 120, 100), GetSysColor(COLOR_DESKTOP)) << "the desktop beside it";
        ReleaseDC(nullptr, below);
    }
    HDC belowUnder = GetScreenDCBelow(under);
    EXPECT_EQ(GetPixel(belowUnder, 50, 40), GetSysColor(COLOR_DESKTOP)) << "nothing lies under the lowest window";
    ReleaseDC(nullptr, belowUnder);
    DestroyWindow(popup);
    EXPECT_EQ(GetScreenDCBelow(popup), nullptr) << "a window that is gone";
    DestroyWindow(under);
}

} // namespace
} // namespace nuvex::user::testing
