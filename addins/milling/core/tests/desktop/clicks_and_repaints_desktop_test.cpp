// Clicks and size changes that come while the program is busy with others,
// in the program with the milling add-in on a virtual X server, bare and
// under openbox, with real input through the X server: a dialog closed (by
// a click on its OK or by Enter) and at once a click on a toolbar button or
// a menu title, two hundred times, each click running its command (a new
// dialog) or opening its menu, counted; and the main window resized from
// outside the program (the window manager's maximise and restore, or
// another program's resize on a bare server) while the program's loop has
// nothing else to wake it: the frame, its bars, panes and view are painted
// on the screen at once. What each step did is read from the program's
// state and from the X server's screen. Skipped without Xvfb or openbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/menulook/new_menu_bar.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::Pointer;
using nuvex::testing::WindowManager;

constexpr int kClicksAfterDialogs = 200;
constexpr UINT kAboutCommand = 57664;

std::string Name(const ::testing::TestParamInfo<WindowManager>& info) { return nuvex::testing::NameOf(info.param); }

// The reviewed picture `name` of a part of the screen under `manager`.
std::string Picture(const std::string& name, WindowManager manager)
{
    return "addins/milling/core/tests/pictures/repaints/" + name + "_" + nuvex::testing::NameOf(manager) + ".png";
}

// The modal dialog up over the main window, else null.
HWND ModalDialog(HWND top)
{
    HWND active = ::GetActiveWindow();
    return active != nullptr && active != top && ::GetWindow(active, GW_OWNER) == top ? active : nullptr;
}

// The program with the milling add-in on the desktop, and where its About
// button and File title are.
class ClicksDesk : public MillingDesk {
public:
    using MillingDesk::MillingDesk;

    // The screen rectangle of the Standard toolbar's About button.
    RECT AboutButton()
    {
        CMainToolBar& standard = *Frame().Toolbars().front();
        RECT button{};
        standard.GetItemRect(standard.CommandToIndex(kAboutCommand), &button);
        standard.ClientToScreen(&button);
        return button;
    }
    RECT FileTitle() { return MenuBarButton(Frame().MenuBar(), kFileMenu); }
};

class ClicksAndRepaints : public ::testing::TestWithParam<WindowManager> {};

// The About dialog (the Standard toolbar's button) closed and a click sent
// at once behind the closing input, before the program has seen either:
// the click lands on the toolbar's About button (its command shows a new
// About dialog) or on the File title (its menu opens; Esc closes it and
// the About button shows the dialog again). The dialog is closed by a click
// on its OK or by Enter, in turn. Every click runs its command, two hundred
// times, on a loaded machine as on an idle one.
TEST_P(ClicksAndRepaints, AClickRightAfterADialogClosedIsNeverLost)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    ClicksDesk desk(session, "clicks-after-dialogs");
    ASSERT_TRUE(desk.Start());
    HWND top = desk.Top();
    Pointer& pointer = desk.Input();
    HWND closed = nullptr;
    int sent = 0;
    int ran = 0;
    // A new About dialog, shown on the X server.
    auto newDialogShown = [&] {
        HWND dialog = ModalDialog(top);
        return dialog != nullptr && dialog != closed && SdlWaitUntilShown(dialog, kProgramShowMs);
    };
    // The dialog closed as the iteration says, and the click sent at once.
    auto closeAndClick = [&](int iteration, RECT target) {
        closed = ModalDialog(top);
        if (iteration % 2 == 0)
            pointer.Click(top, Centre(WindowRectOf(::GetDlgItem(closed, IDOK))));
        else
            pointer.Key(closed, VK_RETURN);
        pointer.Click(top, Centre(target));
        ++sent;
    };
    auto counted = [&] { return std::to_string(ran) + " of " + std::to_string(sent) + " clicks ran their command"; };

    std::vector<DesktopStep> steps = {
        {"the toolbar's About button shows the About dialog", [&] { pointer.Click(top, Centre(desk.AboutButton())); },
         newDialogShown},
    };
    for (int iteration = 0; iteration < kClicksAfterDialogs; ++iteration) {
        const std::string number = " (" + std::to_string(iteration + 1) + ")";
        if ((iteration / 2) % 2 == 0) {
            steps.push_back({"the dialog closed and the About button clicked at once shows a new dialog" + number,
                             [&, iteration] { closeAndClick(iteration, desk.AboutButton()); },
                             [&] {
                                 if (!newDialogShown())
                                     return false;
                                 ++ran;
                                 return true;
                             },
                             {}, counted});
            continue;
        }
        steps.push_back({"the dialog closed and the File title clicked at once opens the File menu" + number,
                         [&, iteration] { closeAndClick(iteration, desk.FileTitle()); },
                         [&] {
                             if (ModalDialog(top) != nullptr || !PopupMenuShown())
                                 return false;
                             ++ran;
                             return true;
                         },
                         {}, counted});
        steps.push_back({"Esc closes the File menu" + number, [&] { pointer.Key(top, VK_ESCAPE); },
                         [] { return FindPopupMenuWindow() == nullptr; }});
        steps.push_back({"the About button shows the About dialog again" + number,
                         [&] {
                             closed = nullptr;
                             pointer.Click(top, Centre(desk.AboutButton()));
                         },
                         newDialogShown});
    }
    steps.push_back({"Esc closes the last dialog", [&] { pointer.Key(ModalDialog(top), VK_ESCAPE); },
                     [&] { return ModalDialog(top) == nullptr; }});
    EXPECT_EQ(desk.Run(std::move(steps), "clicks_after_dialogs_stuck"), "");
    EXPECT_EQ(ran, kClicksAfterDialogs) << counted();
}

// The one timer of the program's loop while a size change is awaited: it
// wakes the loop only when a step has waited its whole time, so that a
// size change that left the windows unpainted is told, not hidden by a
// wake that paints them.
bool g_watchdogFired = false;
constexpr UINT_PTR kWatchdogTimer = 0x7E57;

void Watchdog(HWND, UINT, UINT_PTR, DWORD) { g_watchdogFired = true; }

// Whether `hwnd` and every window below it have painted what they had to.
bool NothingAwaitsPaint(HWND hwnd)
{
    if (::GetUpdateRect(hwnd, nullptr, FALSE) != FALSE)
        return false;
    for (HWND child = ::GetWindow(hwnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (::IsWindowVisible(child) != FALSE && !NothingAwaitsPaint(child))
            return false;
    return true;
}

// Whether the screen shows the whole main window as the program drew it,
// and its bars are drawn (a window that never painted shows white): the
// caption row, the menu bar, every toolbar and the status bar.
bool FramePaintedOnTheScreen(DesktopSession& session, CMainFrame& frame)
{
    HWND top = frame.GetSafeHwnd();
    if (!NothingAwaitsPaint(top))
        return false;
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const GdiSurface drawn = GetWindowSurface(top);
    const RECT window = WindowRectOf(top);
    const nuvex::testing::ScreenImage screen = session.Screen();
    if (drawn.pixels == nullptr || screen.Empty())
        return false;
    for (int y = 0; y < drawn.height; ++y) {
        for (int x = 0; x < drawn.width; ++x) {
            const POINT at{window.left + x, window.top + y};
            if (at.x < 0 || at.y < 0 || at.x >= screen.width || at.y >= screen.height)
                continue;
            const uint32_t own =
                drawn.pixels[static_cast<size_t>(y) * static_cast<size_t>(drawn.stride) + static_cast<size_t>(x)] &
                0xFFFFFF;
            if (screen.At(at) != own)
                return false;
        }
    }
    std::vector<RECT> bars = {RECT{window.left, window.top, window.right,
                                   window.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION)},
                              WindowRectOf(frame.MenuBar().GetSafeHwnd()),
                              WindowRectOf(frame.StatusBar().GetSafeHwnd())};
    for (const auto& toolbar : frame.Toolbars())
        if (toolbar->IsWindowVisible() != FALSE)
            bars.push_back(WindowRectOf(toolbar->GetSafeHwnd()));
    for (const RECT& bar : bars) {
        const int area = (bar.right - bar.left) * (bar.bottom - bar.top);
        if (area <= 0 || screen.Count(bar, 0xFFFFFF) * 10 > area * 9)
            return false;
    }
    return true;
}

// The main window resized from outside the program while nothing else can
// wake the program's loop (its timers stopped, the pointer still): under
// openbox the manager's maximise and then its restore, on a bare server
// another program's resize; each time the window system's window takes the
// new size and every window of it is painted on the screen, without a
// pointer move or a timer to wake the loop.
TEST_P(ClicksAndRepaints, ASizeChangeFromOutsidePaintsEveryWindowAtOnce)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    ClicksDesk desk(session, "repaints");
    ASSERT_TRUE(desk.Start());
    HWND top = desk.Top();
    Pointer& pointer = desk.Input();
    CMainFrame& frame = desk.Frame();
    RECT restored{};
    // Runs `change` with the loop's timers stopped but the watchdog, which
    // wakes it only once the step has had its time.
    auto sleepingLoop = [&](std::function<void()> change) {
        return [&, change] {
            ::KillTimer(top, kProgramWakeTimer);
            g_watchdogFired = false;
            ::SetTimer(top, kWatchdogTimer, static_cast<UINT>(std::chrono::milliseconds(kDeskStepTime).count()) + 1000,
                       &Watchdog);
            change();
        };
    };
    // Done once `placed` holds and the frame is painted on the screen, the
    // loop awake without the watchdog; the wake timer runs again then. With
    // `picture`, the frame's top (its caption, menu bar and toolbars) shows
    // as that reviewed picture does.
    auto paintedAwake = [&](std::function<bool()> placed, std::string picture = {}) {
        return [&, placed, picture] {
            if (g_watchdogFired || !placed() || !FramePaintedOnTheScreen(session, frame))
                return false;
            if (!picture.empty()) {
                RECT band = WindowRectOf(top);
                band.bottom = WindowRectOf(frame.MenuBar().GetSafeHwnd()).bottom;
                for (const auto& toolbar : frame.Toolbars())
                    if (toolbar->IsWindowVisible() != FALSE)
                        band.bottom = std::max(band.bottom, WindowRectOf(toolbar->GetSafeHwnd()).bottom);
                EXPECT_TRUE(session.MatchesReference(Picture(picture, GetParam()), band));
            }
            ::KillTimer(top, kWatchdogTimer);
            ::SetTimer(top, kProgramWakeTimer, kProgramWakeMs, nullptr);
            return true;
        };
    };
    auto shownWhereItIs = [&] {
        RECT shown{};
        const RECT now = WindowRectOf(top);
        return session.ShownRect(top, &shown) && ::EqualRect(&shown, &now) != FALSE;
    };
    auto seen = [&] {
        return std::string(g_watchdogFired ? "the loop slept until the watchdog woke it" : "the loop awake") +
               (NothingAwaitsPaint(top) ? ", every window painted" : ", windows waiting for their paint");
    };

    POINT resting{};
    std::vector<DesktopStep> steps = {
        {"the caption's restore button restores the main window",
         [&] {
             const RECT rect = WindowRectOf(top);
             const int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
             for (int x = rect.right - 1; x > rect.left; --x) {
                 if (::SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMAXBUTTON) {
                     pointer.Click(top, POINT{x, y});
                     break;
                 }
             }
         },
         [&] {
             restored = WindowRectOf(top);
             return ::IsZoomed(top) == FALSE && restored.right - restored.left < 1600 && shownWhereItIs() &&
                    FramePaintedOnTheScreen(session, frame);
         }},
        // The pointer rests in the view, which stays under it while the
        // window grows or shrinks back: the X server then reports no move
        // of it, nor its crossing into another window, to wake the loop.
        {"a click in the view gives it the focus and leaves the pointer resting there",
         [&] {
             const RECT view = desk.ViewRect();
             resting = POINT{view.left + 30, view.bottom - 30};
             pointer.Click(top, resting);
         },
         [&] {
             POINT cursor{};
             ::GetCursorPos(&cursor);
             return ::GetFocus() == FirstView(desk.Document())->GetSafeHwnd() && cursor.x == resting.x &&
                    cursor.y == resting.y && FramePaintedOnTheScreen(session, frame);
         }},
        {"Esc ends the box the click began", [&] { pointer.Key(top, VK_ESCAPE); },
         [&] {
             return !FirstView(desk.Document())->Input().IsBoxStarted() &&
                    FramePaintedOnTheScreen(session, frame);
         }},
    };
    if (GetParam() == WindowManager::Openbox) {
        steps.push_back({"the window manager's maximise fills the screen, every window painted at once",
                         sleepingLoop([&] { EXPECT_TRUE(session.AskManagerToMaximise(top)); }),
                         paintedAwake(
                             [&] {
                                 const RECT now = WindowRectOf(top);
                                 return ::IsZoomed(top) != FALSE && now.right - now.left >= 1600 &&
                                        now.bottom - now.top >= 1000 && shownWhereItIs();
                             },
                             "frame_top_maximised"),
                         {}, seen});
        steps.push_back({"the window manager's restore gives back its place, every window painted at once",
                         sleepingLoop([&] { EXPECT_TRUE(session.AskManagerToRestore(top)); }),
                         paintedAwake([&] {
                             const RECT now = WindowRectOf(top);
                             return ::IsZoomed(top) == FALSE && ::EqualRect(&now, &restored) != FALSE &&
                                    shownWhereItIs();
                         }),
                         {}, seen});
    } else {
        steps.push_back({"another program's resize makes it larger, every window painted at once",
                         sleepingLoop([&] {
                             EXPECT_TRUE(session.ResizeFromOutside(top, restored.right - restored.left + 120,
                                                                   restored.bottom - restored.top + 80));
                         }),
                         paintedAwake(
                             [&] {
                                 const RECT now = WindowRectOf(top);
                                 return now.right - now.left == restored.right - restored.left + 120 &&
                                        now.bottom - now.top == restored.bottom - restored.top + 80 &&
                                        shownWhereItIs();
                             },
                             "frame_top_resized"),
                         {}, seen});
    }
    EXPECT_EQ(desk.Run(std::move(steps), "repaints_stuck"), "");
    ::KillTimer(top, kWatchdogTimer);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClicksAndRepaints, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         Name);

} // namespace
