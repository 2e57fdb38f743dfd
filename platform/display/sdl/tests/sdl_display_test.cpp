// The sdl back-end on the desktop fixture's virtual X server: a frame
// window with a menu shows, a click through the X server opens the menu,
// a second click chooses its first item, and screenshots are taken; the
// X server's buttons, wheel and keys arrive as messages, keys typed in a
// burst with Shift round single letters keep their case, and a terminate
// signal still ends the program.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdipng.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/tests/message_recorder.h"
#include "platform/user/menu.h"
#include "platform/user/winuser.h"

// Last: the X headers define short macros (None, Bool, Status).
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::Pointer;
using nuvex::testing::DesktopSession;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

int g_command = 0;

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_COMMAND) {
        g_command = LOWORD(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(SdlDisplay, ShowsAWindowOpensItsMenuByClicksAndTakesScreenshots)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);
    ASSERT_TRUE(session.StartBackEnd());

    WNDCLASSA wc{};
    wc.lpfnWndProc = FrameProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "SdlSmokeFrame";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 100, "&New");
    AppendMenuA(file, MF_STRING, 101, "E&xit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HWND frame = CreateWindowExA(0, "SdlSmokeFrame", "Smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300,
                                 nullptr, bar, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    UpdateWindow(frame);
    ASSERT_TRUE(SdlWaitUntilShown(frame, 5000)) << "the frame never showed on the X server";
    // A timer keeps every wait short, so the test cannot hang.
    SetTimer(frame, 1, 100, nullptr);

    Pointer& pointer = session.Input();
    RECT barItem{};
    ASSERT_TRUE(GetMenuItemRect(frame, bar, 0, &barItem));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string dir = ::testing::TempDir();
    // Named by process: other test programs may run this test at the same time.
    const std::string popupShot = dir + "/sdl_popup-" + std::to_string(getpid()) + ".png";
    const std::string frameShot = dir + "/sdl_frame-" + std::to_string(getpid()) + ".png";
    HWND popup = nullptr;
    bool popupMatchesScreen = false;
    // The item is clicked once, when the X server has shown the popup.
    bool itemClicked = false;
    SetIdleScript([&] {
        if (std::chrono::steady_clock::now() > deadline) {
            if (HWND open = FindPopupMenuWindow()) {
                PostMessageA(open, WM_CANCELMODE, 0, 0);
                return true;
            }
            return false;
        }
        if (itemClicked) {
            return false;
        }
        popup = FindPopupMenuWindow();
        if (popup == nullptr || !SdlWaitUntilShown(popup, 5000)) {
            return false;
        }
        SaveWindowScreenshot(popup, popupShot.c_str());
        std::vector<uint32_t> shown;
        int width = 0;
        int height = 0;
        const GdiSurface drawn = GetWindowSurface(popup);
        if (SdlReadShownPixels(popup, &shown, &width, &height) && width == drawn.width && height == drawn.height) {
            popupMatchesScreen = true;
            for (int y = 0; y < height && popupMatchesScreen; ++y) {
                for (int x = 0; x < width; ++x) {
                    if ((shown[static_cast<size_t>(y) * width + x] & 0xFFFFFF) !=
                        (drawn.pixels[static_cast<size_t>(y) * drawn.stride + x] & 0xFFFFFF)) {
                        popupMatchesScreen = false;
                        break;
                    }
                }
            }
        }
        RECT item{};
        GetMenuItemRect(popup, file, 0, &item);
        pointer.Click(popup, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
        itemClicked = true;
        return false;
    });

    pointer.Click(frame, POINT{(barItem.left + barItem.right) / 2, (barItem.top + barItem.bottom) / 2});
    while (g_command == 0 && std::chrono::steady_clock::now() < deadline) {
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
    SetIdleScript(nullptr);
    EXPECT_NE(popup, nullptr) << "the click on the menu bar did not open the menu ("
                              << (pointer.ThroughX() ? "X test extension" : "SDL events") << ")";
    EXPECT_EQ(g_command, 100);
    EXPECT_TRUE(popupMatchesScreen) << "the popup menu's SDL window does not show its pixels";

    ASSERT_TRUE(SaveWindowScreenshot(frame, frameShot.c_str()));
    for (const std::string& shot : {frameShot, popupShot}) {
        SCOPED_TRACE(shot);
        HBITMAP image = LoadPngBitmapFile(shot.c_str());
        ASSERT_NE(image, nullptr);
        BITMAP info{};
        GetObjectA(image, sizeof(info), &info);
        EXPECT_GT(info.bmWidth, 0);
        if (shot == frameShot) {
            EXPECT_EQ(info.bmWidth, 400);
            EXPECT_EQ(info.bmHeight, 300);
        }
        DeleteObject(image);
        std::filesystem::remove(shot);
    }
}

// Every kind of input the X server's pointer and keyboard give arrives as
// the window system's messages; the window takes them without the default
// handling.
constexpr UINT kInputMessages[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP,
                                   WM_MOUSEWHEEL,  WM_KEYDOWN,   WM_KEYUP,       WM_CHAR};

LRESULT InputProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    for (UINT input : kInputMessages)
        if (msg == input)
            return 0;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The input the recorder saw, one line a message.
std::vector<std::string> InputLines(const MessageRecorder& recorder)
{
    std::vector<std::string> lines;
    for (const Delivered& d : recorder.Log()) {
        if (d.delivery == MessageDelivery::Default)
            continue;
        switch (d.message) {
        case WM_RBUTTONDOWN: lines.push_back("right down"); break;
        case WM_RBUTTONUP: lines.push_back("right up"); break;
        case WM_MBUTTONDOWN: lines.push_back("middle down"); break;
        case WM_MBUTTONUP: lines.push_back("middle up"); break;
        case WM_MOUSEWHEEL: lines.push_back("wheel " + std::to_string(static_cast<short>(HIWORD(d.wParam)))); break;
        case WM_KEYDOWN: lines.push_back("key down " + std::to_string(d.wParam)); break;
        case WM_KEYUP: lines.push_back("key up " + std::to_string(d.wParam)); break;
        case WM_CHAR: lines.push_back("char " + std::to_string(d.wParam)); break;
        default: break;
        }
    }
    return lines;
}

// A bare popup of the given window procedure at (200, 150), 300 x 200, with
// the focus, once the X server shows it; null when it is not made or shown.
HWND ShowInputFrame(WNDPROC proc, const char* className, const char* title)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = className;
    if (RegisterClassA(&wc) == 0) {
        return nullptr;
    }
    HWND frame = CreateWindowExA(0, className, title, WS_POPUP | WS_VISIBLE, 200, 150, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    if (frame == nullptr) {
        return nullptr;
    }
    UpdateWindow(frame);
    SetFocus(frame);
    if (!SdlWaitUntilShown(frame, 5000)) {
        DestroyWindow(frame);
        return nullptr;
    }
    return frame;
}

TEST(SdlDisplay, PointerButtonsWheelAndKeysArriveAsMessages)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);
    ASSERT_TRUE(session.StartBackEnd());

    HWND frame = ShowInputFrame(InputProc, "SdlInputFrame", "Input");
    ASSERT_NE(frame, nullptr);
    SetTimer(frame, 1, 100, nullptr);

    MessageRecorder recorder;
    recorder.Only(std::vector<UINT>(std::begin(kInputMessages), std::end(kInputMessages)));
    recorder.Attach();
    Pointer& pointer = session.Input();
    const POINT inside{350, 250};
    pointer.Click(frame, inside, 3);
    pointer.Click(frame, inside, 2);
    pointer.Wheel(frame, inside, 1);
    pointer.Wheel(frame, inside, -2);
    EXPECT_TRUE(pointer.Key(frame, 'A'));
    EXPECT_TRUE(pointer.Key(frame, VK_RETURN));
    EXPECT_FALSE(pointer.Key(frame, VK_F1 + 20)) << "a key the support does not know";
    const std::vector<std::string> expected{"right down", "right up", "middle down", "middle up", "wheel 120",
                                            "wheel -120", "wheel -120", "key down 65", "char 97", "key up 65",
                                            "key down 13", "char 13", "key up 13"};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (InputLines(recorder).size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        } else {
            WaitMessage();
        }
    }
    EXPECT_EQ(InputLines(recorder), expected) << (pointer.ThroughX() ? "X test extension" : "SDL events");
    session.StopBackEnd();

    // A terminate signal still ends a program showing windows.
    const pid_t child = fork();
    if (child == 0) {
        StartSdlDisplay();
        raise(SIGTERM);
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the program outlived SIGTERM";
}

// Keys typed faster than the program reads them, Shift pressed and
// released round single letters and signs, arrive as the characters typed:
// a release of Shift the X server had but SDL did not pass on leaves no
// Shift held for the keys after it.
TEST(SdlDisplay, KeysTypedInABurstKeepTheirCase)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);
    if (!session.Input().ThroughX())
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::XTest, "only the X test extension queues keys on the X server");
    ASSERT_TRUE(session.StartBackEnd());
    HWND frame = ShowInputFrame(InputProc, "SdlTypingFrame", "Typing");
    ASSERT_NE(frame, nullptr);
    SetTimer(frame, 1, 100, nullptr);

    MessageRecorder recorder;
    recorder.Only({WM_CHAR});
    recorder.Attach();
    const std::string text = "/tmp/Ab-Cd_Ef1/X_y";
    ASSERT_TRUE(session.Input().Type(frame, text));
    std::string typed;
    auto allTyped = [&] {
        typed.clear();
        for (const Delivered& d : recorder.Log())
            if (d.message == WM_CHAR && d.delivery != MessageDelivery::Default)
                typed += static_cast<char>(d.wParam);
        return typed.size() >= text.size();
    };
    // The limit only ends a run that hangs.
    EXPECT_TRUE(nuvex::testing::PumpMessagesUntil(allTyped, 10000)) << "typed so far: " << typed;
    EXPECT_EQ(typed, text);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "Shift is left held";
    DestroyWindow(frame);
    session.StopBackEnd();
}

TEST(SdlDisplay, AnXErrorAboutAGonePopupIsReportedAndTheProgramGoesOn)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);
    ASSERT_TRUE(session.StartBackEnd());
    HWND frame = CreateWindowExA(0, "Static", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    HWND popup = CreateWindowExA(WS_EX_TOOLWINDOW, "Static", "popup", WS_POPUP | WS_BORDER | WS_VISIBLE, 150, 120,
                                 120, 80, frame, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(SdlWaitUntilShown(popup, 5000)) << "the popup never showed on the X server";

    // The X server forgets the popup's window behind the program's back
    // (as when the server destroyed it a moment before the program asked
    // about it); every later request about it is a BadWindow error.
    SDL_Window* window = SDL_GetWindowFromID(SdlWindowId(popup));
    ASSERT_NE(window, nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(x11, nullptr);
    auto destroy = reinterpret_cast<int (*)(Display*, Window)>(dlsym(x11, "XDestroyWindow"));
    auto raiseWindow = reinterpret_cast<int (*)(Display*, Window)>(dlsym(x11, "XRaiseWindow"));
    auto sync = reinterpret_cast<int (*)(Display*, int)>(dlsym(x11, "XSync"));
    ASSERT_TRUE(destroy != nullptr && raiseWindow != nullptr && sync != nullptr);
    ::testing::internal::CaptureStderr();
    destroy(info.info.x11.display, info.info.x11.window);
    raiseWindow(info.info.x11.display, info.info.x11.window);
    sync(info.info.x11.display, 0);
    // The popup goes and the frame comes forward: the program's own
    // requests about the gone window fail too.
    DestroyWindow(popup);
    PumpDisplay(100);
    sync(info.info.x11.display, 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    dlclose(x11);
    EXPECT_NE(errors.find("X error"), std::string::npos) << errors;
    EXPECT_TRUE(SdlWaitUntilShown(frame, 5000)) << "the frame is gone from the X server";
    DestroyWindow(frame);
}

// A button the program holds while the X server has it up (its release went
// to another client's grab, or was dropped on the way) is released where the
// pointer is: a window holding the capture for it lets go, and nothing goes
// on following the pointer with no button down. The press comes without the
// X server's button, as such a press looks once its release is lost.
LRESULT CaptureProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: SetCapture(hwnd); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: ReleaseCapture(); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

TEST(SdlDisplay, AHeldButtonTheXServerHasUpIsReleased)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);
    ASSERT_TRUE(session.StartBackEnd());
    HWND frame = ShowInputFrame(CaptureProc, "SdlCaptureFrame", "Capture");
    ASSERT_NE(frame, nullptr);
    // Wakes the loop now and then, so that a button left down fails the
    // wait below instead of hanging it.
    SetTimer(frame, 1, 100, nullptr);

    struct Case {
        const char* name;
        Uint8 button;
        UINT down;
        UINT up;
    };
    const Case cases[] = {
        {"left", SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP},
        {"right", SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP},
        {"middle", SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder recorder;
        recorder.Only({c.down, c.up});
        recorder.Attach();
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.windowID = SdlWindowId(frame);
        event.button.button = c.button;
        event.button.state = SDL_PRESSED;
        event.button.x = 60;
        event.button.y = 40;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        auto delivered = [&](UINT message) {
            for (const Delivered& d : recorder.Log())
                if (d.message == message && d.delivery != MessageDelivery::Default)
                    return true;
            return false;
        };
        // The limit only ends a run that hangs.
        EXPECT_TRUE(nuvex::testing::PumpMessagesUntil([&] { return delivered(c.up); }, 10000))
            << "the button stayed down";
        EXPECT_TRUE(delivered(c.down));
        EXPECT_EQ(GetCapture(), nullptr);
    }
    DestroyWindow(frame);
}

} // namespace
