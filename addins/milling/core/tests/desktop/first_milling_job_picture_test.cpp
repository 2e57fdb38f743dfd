// What a person sees after a first milling job, on a 1600 x 1000 virtual
// X screen without a window manager, with the milling add-in, its
// postprocessor plug-in and the entity component in the program folder:
// the sample part open in the maximised main window, an operation added
// (Ok), the pocket command with a box picked round the pocket's boundary
// and islands in the view, the pocket accepted (Ok), the toolpath drawn in
// the view, and the document window's "Workshop" features tree and NC code
// pane beside the drawing, and the NC code pane scrolled to the end of its
// program. Each is compared from the X root window's pixels with its
// reviewed picture; the first is also the README's.
// Skipped without Xvfb.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/frames/mpc_status_bar.h"
#include "host/view/nuvex_view.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/richedit.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::WindowManager;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
// Generous limits for a loaded machine: every step waits on the program's
// state or the screen, these only end a hung run.
constexpr auto kStepTime = std::chrono::seconds(60);
// More paints than this while idle is taken as painting forever.
constexpr int kEndlessPaints = 500;

// The last block of the pocket's program, which the NC code pane shows once
// it has filled.
constexpr char kProgramEnd[] = "\nM30";
// Where the pointer rests: this far from the view's top right corner, off
// every curve of the part.
constexpr int kRestFromCorner = 60;

// Messages dispatched until the queue is empty, at most kEndlessPaints
// paints: the WM_PAINTs dispatched.
int PaintsUntilIdle()
{
    int paints = 0;
    MSG msg{};
    while (paints < kEndlessPaints && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        paints += msg.message == WM_PAINT ? 1 : 0;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return paints;
}

// The rich edit of the NC code pane below `root`, or null.
HWND NcCodeText(HWND root)
{
    HWND text = nullptr;
    ::EnumChildWindows(
        root,
        [](HWND window, LPARAM out) -> BOOL {
            char name[32] = {};
            ::GetClassNameA(window, name, sizeof name);
            if (std::string(name) != RICHEDIT_CLASSA)
                return TRUE;
            *reinterpret_cast<HWND*>(out) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// Whether the NC code pane below `root` has filled to the end of the
// program: its text ends with the program's end block.
bool NcProgramShownWhole(HWND root)
{
    HWND text = NcCodeText(root);
    if (text == nullptr) {
        return false;
    }
    std::string all(static_cast<size_t>(::SendMessageA(text, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    all.resize(static_cast<size_t>(::GetWindowTextA(text, all.data(), static_cast<int>(all.size()))));
    while (!all.empty() && (all.back() == '\r' || all.back() == '\n')) {
        all.pop_back();
    }
    return all.size() >= std::strlen(kProgramEnd) &&
           all.compare(all.size() - std::strlen(kProgramEnd), std::string::npos, kProgramEnd) == 0;
}

TEST(FirstMillingJobPicture, APocketsToolpathBesideTheFeaturesTreeAndTheNcCodeOnTheScreen)
{
    nuvex::testing::DesktopSession session(WindowManager::None, kScreenWidth, kScreenHeight);
    START_DESKTOP(session);
    TestProgramFolder folder;
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    const std::string drawing = (folder.Path() / "samples" / "sample_part.nvx").string();
    RunningProgram program({drawing});
    ASSERT_TRUE(StartOnDesktop(program, session));
    CNuvexApp& app = program.App();
    CMainFrame* frame = program.Frame();
    HWND top = frame->GetSafeHwnd();
    IAddin* addin = StrimoAddin(app);
    ASSERT_NE(addin, nullptr) << "the milling add-in was not loaded";
    BOOL maximized = FALSE;
    CMDIChildWnd* child = frame->MDIGetActive(&maximized);
    ASSERT_NE(child, nullptr);
    if (maximized == FALSE) {
        frame->MDIMaximize(child);
    }
    IdleUpdate(*frame);
    CNuvexDoc* document = program.ActiveDocument();
    CNuvexView* view = FirstView(document);
    ASSERT_NE(view, nullptr);
    frame->SendMessage(WM_COMMAND, kZoomAllCommand, 0);
    IdleUpdate(*frame);

    auto run = [&](long command) {
        const int index = app.FindHostCommand(addin, command);
        ASSERT_GE(index, 0) << command;
        frame->SendMessage(WM_COMMAND, kFirstHostCommandId + static_cast<UINT>(index), 0);
        IdleUpdate(*frame);
    };
    // Ok of the operation's panel adds the operation.
    run(kCommandAddOperation);
    ASSERT_TRUE(document->IsCommandActive());
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    ASSERT_FALSE(document->IsCommandActive());
    // The pocket: a box picked round it computes the toolpath; Ok accepts.
    run(kCommandPocketMilling);
    ASSERT_TRUE(document->IsCommandActive());
    // The pocket's depth, typed into Z Bottom before the pick reads it.
    HWND depth = FindVisibleControl(top, kZBottom);
    ASSERT_NE(depth, nullptr);
    ::SetWindowTextA(depth, "-5");
    ClickAt(*view, kPocketBoxLeft, kPocketBoxTop);
    ClickAt(*view, kPocketBoxRight, kPocketBoxBottom);
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    EXPECT_FALSE(document->IsCommandActive());

    nuvex::testing::Pointer& pointer = session.Input();
    const RECT maximised{-4, -4, kScreenWidth + 4, kScreenHeight + 4};
    std::string coordinatesBefore;
    HWND tabs = nullptr;
    RECT tab{};
    auto chosenTab = [&] {
        RECT chosen{};
        const LRESULT at = ::SendMessageA(tabs, TCM_GETCURSEL, 0, 0);
        return at >= 0 && ::SendMessageA(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(at),
                                         reinterpret_cast<LPARAM>(&chosen)) != FALSE &&
               EqualRect(&chosen, &tab) != FALSE;
    };
    // The page `page` chosen by a click on its tab.
    auto choosePage = [&](const char* page) {
        return DesktopStep{std::string("a click on the \"") + page + "\" tab shows its page",
                           [&, page] {
                               tabs = FindPageTab(top, page, &tab);
                               ASSERT_NE(tabs, nullptr) << "no \"" << page << "\" tab";
                               RECT onScreen = tab;
                               ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
                               pointer.Click(top, Centre(onScreen));
                           },
                           [&] { return tabs != nullptr && chosenTab() && NcProgramShownWhole(top); }};
    };
    // Every window drawn again, after which none paints on its own.
    const DesktopStep atRest{"the windows drawn again come to rest",
                             [&] {
                                 frame->RedrawWindow(nullptr, nullptr,
                                                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                                                         RDW_UPDATENOW);
                                 EXPECT_LT(PaintsUntilIdle(), kEndlessPaints) << "a window keeps repainting";
                             },
                             [&] { return PaintsUntilIdle() == 0; }};
    std::vector<DesktopStep> steps = {
        {"the main window fills the screen, maximised", [] {},
         [&] {
             RECT rect{};
             ::GetWindowRect(top, &rect);
             return ::IsZoomed(top) != FALSE && EqualRect(&rect, &maximised) != FALSE;
         }},
        {"the pointer rests in the view's corner, beside the part, and the coordinates pane follows it",
         [&] {
             coordinatesBefore = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
             RECT area{};
             view->GetWindowRect(&area);
             pointer.Move(top, POINT{area.right - kRestFromCorner, area.top + kRestFromCorner});
         },
         [&] {
             const std::string now = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
             return now != coordinatesBefore && now.find(" , ") != std::string::npos;
         }},
        choosePage("Features"),
        atRest,
        session.ScreenStep("addins/milling/core/tests/pictures/first_milling_job.png"),
        choosePage("NC code"),
        atRest,
        session.ScreenStep("addins/milling/core/tests/pictures/first_milling_job_nc_code.png"),
        // The program is longer than the pane: scrolled down until its last
        // line is the pane's last whole row (to the bottom, which leaves the
        // last line at the top, a page up and a line down), the last line
        // shows inside the pane's box and nothing below it.
        {"the NC code pane scrolled until its last line is at the bottom",
         [&] {
             HWND text = NcCodeText(top);
             ::SendMessageA(text, WM_VSCROLL, SB_BOTTOM, 0);
             ::SendMessageA(text, WM_VSCROLL, SB_PAGEUP, 0);
             ::SendMessageA(text, WM_VSCROLL, SB_LINEDOWN, 0);
         },
         [&] { return ::SendMessageA(NcCodeText(top), EM_GETFIRSTVISIBLELINE, 0, 0) > 0; }},
        atRest,
        session.ScreenStep("addins/milling/core/tests/pictures/first_milling_job_nc_code_end.png"),
    };
    DesktopStepRunner runner(
        std::move(steps),
        [&] { SaveStuckScreenshot(top, "nuvex_first_job_stuck"); },
        AfterLastStep::QuitLoop, kStepTime);
    RunSteps(program, runner);
    EXPECT_TRUE(runner.Failed().empty()) << StuckAt(runner, pointer);
    ReleaseStrimoRecord(app);
    if (::IsWindow(top) != FALSE) {
        program.Stop();
    }
    session.StopBackEnd();
}

} // namespace
