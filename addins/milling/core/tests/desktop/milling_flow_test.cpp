// A person's first milling job in the program on a virtual X server, with
// the milling add-in, its postprocessor plug-in and the entity component in
// the program folder, driven only by the pointer and the keyboard through
// the X server: File > Open and the file dialog open the sample part, the
// "Manufacturing" toolbar adds an operation (its panel's Ok), the pocket
// command picks the pocket's boundary and islands with a box in the view,
// the tool list of its panel offers the tool store's mills, Recalculate
// computes the chosen mill's toolpath and Ok accepts it; the contour command
// picks the plate's four sides by clicks on them, its panel's Outside check
// and another mill are chosen, Recalculate and Ok; Save NC File writes the
// program of both through the save dialog, File > Save keeps the drawing
// and File > Exit ends the program. The program started again opens the
// saved drawing (its job and features back, as its features pane shows)
// and writes the same NC program again. Each click is sent once. Skipped
// without Xvfb.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/feature_command_probe.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "ientityrecord.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/controls/tests/message_rows.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/menu.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::Pointer;
using nuvex::testing::DesktopSession;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

constexpr auto kStepTime = std::chrono::seconds(15);

// The controls of the commands' panels and of the file dialogs.

// The second mill of the tool store (6 mm) pockets, the third (10 mm)
// contours; each is known by its spindle speed.
constexpr const char* kSecondMillSpindle = "12000";
constexpr const char* kThirdMillSpindle = "8000";

// The plate's outline: 120 x 80 with its lower left corner at the origin;
// each side is clicked at its middle.
struct PlateSide {
    const char* name;
    double x;
    double y;
};
constexpr PlateSide kPlateSides[] = {
    {"lower", 60.0, 0.0},
    {"right", 120.0, 40.0},
    {"upper", 60.0, 80.0},
    {"left", 0.0, 40.0},
};
// The features pane of the job: the operation with the machine chosen in its
// panel, the same after the drawing is reopened, and its two features.
const std::vector<std::string> kPaneLabels = {"Milling 2.5D", "  Operation 1 <Power Control CNC>", "    Phase 1",
                                              "    Phase 2"};

// Blocks of the NC program, without their numbers: the pocket's last pass
// round a corner of its boundary (radius 5) with the 6 mm mill, and the
// contour's cuts round the plate with the 10 mm mill on its outside, from
// its lower left corner counter-clockwise.
constexpr const char* kPocketCorner = "G03 X97 Y20 I0 J2";
constexpr const char* kContourCuts[] = {
    "G03 X125 Y0 I0 J5", "G01 Y80", "G03 X120 Y85 I-5 J0", "G01 X0", "G03 X-5 Y80 I0 J-5", "G01 Y0",
    "G03 X0 Y-5 I5 J0",
};

// The clicks on a Recalculate button that reached the program, as their
// button's notification to its dialog in the message recorder's log: the
// views of a document window are not all shown on the X server yet, so its
// pixels cannot tell.
int RecalculateClicks(const MessageRecorder& recorder)
{
    int clicks = 0;
    for (const Delivered& delivered : recorder.Log())
        if (delivered.message == WM_COMMAND && delivered.delivery == MessageDelivery::Sent &&
            delivered.DetailOf("id") == kRecalculate && delivered.DetailOf("code") == BN_CLICKED)
            ++clicks;
    return clicks;
}

// Whether a click at the centre of `control` reaches it (no other window
// covers that point).
bool ShowsItsCentre(HWND control)
{
    RECT rect{};
    if (control == nullptr || !::GetWindowRect(control, &rect))
        return false;
    HWND hit = ::WindowFromPoint(Centre(rect));
    return hit == control || (hit != nullptr && ::IsChild(control, hit));
}

// The visible vertical scroll bar that scrolls the page holding `control`:
// a scroll bar control beside one of its ancestors (the panes' tab control
// keeps it beside the page's viewport), or null.
HWND PageScrollBar(HWND control)
{
    struct Search {
        HWND found;
    };
    for (HWND window = control != nullptr ? ::GetParent(control) : nullptr; window != nullptr;
         window = ::GetParent(window)) {
        Search search{nullptr};
        ::EnumChildWindows(
            window,
            [](HWND child, LPARAM param) -> BOOL {
                char name[64] = {};
                ::GetClassNameA(child, name, sizeof name);
                if (std::string(name) != "ScrollBar" || !::IsWindowVisible(child) ||
                    (::GetWindowLongA(child, GWL_STYLE) & SBS_VERT) == 0)
                    return TRUE;
                reinterpret_cast<Search*>(param)->found = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr)
            return search.found;
    }
    return nullptr;
}

// The two starts of the program in one test: the first mills the part,
// saves it and exits; the second opens the saved drawing again.
enum class ProgramStart { First, AfterRestart };

TEST(MillingFlow, APartIsPocketedAndContouredSavedAsNcAndComesBackAfterARestart)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);

    // The person's own folder, with a name typed without capitals.
    const MillingWork work("milling-flow");
    const std::filesystem::path& drawing = work.drawing;
    const std::filesystem::file_time_type copied = std::filesystem::last_write_time(drawing);
    const std::filesystem::path firstNc = work.work / "part_first.nc";
    const std::filesystem::path secondNc = work.work / "part_again.nc";

    // Message boxes are kept and answered, and none is expected; the file
    // dialogs are the person's.
    std::vector<std::string> messages;
    std::vector<std::string> paneBeforeExit;
    const std::string screenshot = ::testing::TempDir() + "first_milling_job-" + std::to_string(getpid()) + ".png";
    const auto runProgram = [&](ProgramStart start) {
        RunningProgram program;
        program.AnswerMessageBoxesOnly();
        MillingDesk desk(program, session, drawing);
        ASSERT_TRUE(desk.Start());
        CNuvexApp& app = desk.App();
        HWND top = desk.Top();
        Pointer& pointer = desk.Input();
        // The commands the program's windows hear, with their controls' ids
        // and notification codes.
        MessageRecorder recorder;
        recorder.Only({WM_COMMAND});
        recorder.ReadDetails(nuvex::controls::testing::ReadControlDetails);
        recorder.Attach();
        auto clickToolbarButton = [&](long command) { desk.ClickToolbarButton(command); };
        auto clickControl = [&](HWND control) { desk.ClickControl(control); };
        auto panelControl = [&](int id) { return desk.PanelControl(id); };

        auto menuClosed = [] { return FindPopupMenuWindow() == nullptr; };
        auto answerFileDialog = [&](const std::filesystem::path& path) { desk.AnswerFileDialog(path); };
        auto fileDialogUp = [] { return FileDialog() != nullptr; };
        auto typeDepth = [&] { desk.TypeDepth(); };
        auto depthTyped = [&] { return desk.DepthTyped(); };
        auto fileDialogShown = [&] { return desk.FileDialogShown(); };
        auto document = [&] { return desk.Document(); };
        auto commandRunning = [&] { return desk.CommandRunning(); };
        auto viewRect = [&] { return desk.ViewRect(); };
        auto screenPointOf = [&](double x, double y) { return desk.ScreenPointOf(x, y); };

        auto saved = [&] {
            CNuvexDoc* open = document();
            return open != nullptr && std::filesystem::last_write_time(drawing) > copied && !open->IsModified();
        };
        POINT boxCorner{-1, -1};
        // The curves the running command has picked (its pick list, which
        // the view draws picked).
        auto pickedCount = [&] {
            CNuvexDoc* open = document();
            const std::optional<FeatureCommandProbe> probe =
                open != nullptr ? ProbeFeatureCommand(open->GetActiveCommandObject()) : std::nullopt;
            return probe ? probe->picked.size() : size_t{0};
        };
        // The box round the pocket and the plate's sides in the view.
        auto boxInView = [&] {
            if (!desk.PocketBoxInView())
                return false;
            const RECT view = viewRect();
            for (const PlateSide& side : kPlateSides) {
                const POINT middle = screenPointOf(side.x, side.y);
                if (!::PtInRect(&view, middle))
                    return false;
            }
            return true;
        };
        // Clicks the arrow of the panel's scroll bar towards the control
        // `id` until the control shows, each click once the one before has
        // moved the control; true once it shows.
        std::optional<RECT> scrolledFrom; // where the control was at the last click
        auto scrolledTo = [&](int id) {
            HWND control = panelControl(id);
            if (ShowsItsCentre(control)) {
                scrolledFrom.reset();
                return true;
            }
            HWND bar = PageScrollBar(control);
            if (bar == nullptr)
                return false;
            RECT rect{};
            RECT target{};
            ::GetWindowRect(bar, &rect);
            ::GetWindowRect(control, &target);
            if (scrolledFrom && ::EqualRect(&*scrolledFrom, &target) != FALSE)
                return false;
            scrolledFrom = target;
            const int arrow = rect.right - rect.left;
            const int x = (rect.left + rect.right) / 2;
            const int y = target.top < rect.top ? rect.top + arrow / 2 : rect.bottom - arrow / 2;
            pointer.Click(top, POINT{x, y});
            return false;
        };
        // Drops the tool list down and chooses its entry `index`, whose
        // spindle speed then shows in the panel.
        auto dropToolList = [&] { clickControl(panelControl(kToolList)); };
        auto droppedDown = [] { return DroppedList() != nullptr; };
        auto chooseTool = [&](int index) {
            return [&pointer, &top, index] {
                HWND list = DroppedList();
                RECT item{};
                ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
                POINT centre = Centre(item);
                ::ClientToScreen(list, &centre);
                pointer.Click(top, centre);
            };
        };
        auto toolChosen = [&](const char* spindle) {
            return [&panelControl, spindle] {
                return DroppedList() == nullptr && WindowText(panelControl(kSpindleSpeed)).rfind(spindle, 0) == 0;
            };
        };
        auto listClosed = [] { return DroppedList() == nullptr; };
        auto outsideChecked = [&] {
            HWND check = panelControl(kOutsideCheck);
            return check != nullptr && ::SendMessageA(check, BM_GETCHECK, 0, 0) == BST_CHECKED;
        };
        uint64_t shownBeforePick = 0;
        uint64_t shownAfterPick = 0;
        // Recalculate clicked once its button shows: done once the click
        // reached the program (the toolpath it computes is checked in the
        // NC program).
        int clicksBefore = 0;
        auto recalculate = [&] {
            clicksBefore = RecalculateClicks(recorder);
            clickControl(panelControl(kRecalculate));
        };
        auto recalculated = [&] { return RecalculateClicks(recorder) > clicksBefore; };
        // The clicks on the plate's sides, one step each: a click that
        // arrived shows one more curve picked.
        std::vector<DesktopStep> sideClicks;
        for (size_t i = 0; i < std::size(kPlateSides); ++i) {
            const PlateSide& side = kPlateSides[i];
            sideClicks.push_back(
                {std::string("a click on the plate's ") + side.name + " side picks it",
                 [&, side] { pointer.Click(top, screenPointOf(side.x, side.y)); },
                 [&, i] { return pickedCount() == i + 1; }, [&, i] { return pickedCount() > i; }});
        }

        std::vector<DesktopStep> steps = desk.OpenDrawingSteps();
        // The dialog's "Look in" folder and its file name as it came up.
        const auto dialogText = [](int id) {
            char text[1024] = {};
            ::GetDlgItemTextA(FileDialog(), id, text, sizeof text);
            return std::string(text);
        };
        constexpr int kLookInFolder = 1088;
        if (start == ProgramStart::AfterRestart) {
            // File > Open after the restart starts in the folder the first
            // run used last (the settings keep it), not in the home folder.
            steps.front().done = [&, dialogText, done = steps.front().done] {
                if (!done())
                    return false;
                EXPECT_EQ(dialogText(kLookInFolder), work.work.string());
                return true;
            };
        }
        const std::vector<DesktopStep> milling = {
            {"the toolbar's pocket button shows the pocket panel with the tool list",
             [&] { clickToolbarButton(kCommandPocketMilling); },
             [&] {
                 if (!commandRunning() || panelControl(kToolList) == nullptr)
                     return false;
                 shownBeforePick = ShownChecksum(top, viewRect());
                 return true;
             },
             commandRunning},
            // Done once the box round the pocket and the plate's sides lie
            // in the view; what the view then shows is where the pick's
            // change is measured from.
            desk.ZoomAllStep([&] {
                if (!boxInView())
                    return false;
                shownBeforePick = ShownChecksum(top, viewRect());
                return shownBeforePick != 0;
            }),
            {"a click beside the pocket and one at the box's other corner pick the pocket's boundary and "
             "islands and show the toolpath",
             [&] { boxCorner = desk.DragPocketBox(); },
             [&] {
                 if (pickedCount() == 0)
                     return false;
                 shownAfterPick = ShownChecksum(top, viewRect());
                 return shownAfterPick != shownBeforePick;
             },
             // The clicks arrived once the pointer reached the box's second
             // corner.
             [&] {
                 POINT cursor{};
                 ::GetCursorPos(&cursor);
                 return pickedCount() > 0 || (cursor.x == boxCorner.x && cursor.y == boxCorner.y);
             }},
            {"the panel scrolled until its Z Bottom shows", [] {}, [&] { return scrolledTo(kZBottom); }},
            {"the pocket's depth typed into Z Bottom", typeDepth, depthTyped, depthTyped},
            {"the panel scrolled down until its tool list shows", [] {}, [&] { return scrolledTo(kToolList); }},
            {"a click into the tool list drops it down", dropToolList, droppedDown, droppedDown},
            {"the second mill chosen from it fills the tool's fields", chooseTool(1), toolChosen(kSecondMillSpindle),
             listClosed},
            {"the panel scrolled until the pocket's Recalculate shows", [] {}, [&] { return scrolledTo(kRecalculate); }},
            {"Recalculate computes the new tool's toolpath", recalculate, recalculated, recalculated},
            {"the panel scrolled up until its Ok shows", [] {}, [&] { return scrolledTo(kPanelOk); }},
            {"Ok accepts the pocket", [&] { clickControl(panelControl(kPanelOk)); }, [&] { return !commandRunning(); },
             [&] { return !commandRunning(); }},
            {"the toolbar's contour button shows the contour panel", [&] { clickToolbarButton(kCommandContourMilling); },
             [&] { return commandRunning() && panelControl(kOutsideCheck) != nullptr; }, commandRunning},
        };
        const std::vector<DesktopStep> contour = {
            {"the panel scrolled until its Outside check shows", [] {}, [&] { return scrolledTo(kOutsideCheck); }},
            {"a click on Outside checks it", [&] { clickControl(panelControl(kOutsideCheck)); }, outsideChecked,
             outsideChecked},
            {"the panel scrolled until the contour's Z Bottom shows", [] {}, [&] { return scrolledTo(kZBottom); }},
            {"the plate's depth typed into Z Bottom", typeDepth, depthTyped, depthTyped},
            {"the panel scrolled down until the contour's tool list shows", [] {},
             [&] { return scrolledTo(kToolList); }},
            {"a click into the contour's tool list drops it down", dropToolList, droppedDown, droppedDown},
            {"the third mill chosen from it fills the tool's fields", chooseTool(2), toolChosen(kThirdMillSpindle),
             listClosed},
            {"the panel scrolled until the contour's Recalculate shows", [] {}, [&] { return scrolledTo(kRecalculate); }},
            {"Recalculate computes the contour outside the plate", recalculate,
             [&] {
                 if (!recalculated())
                     return false;
                 SaveWindowScreenshot(top, screenshot.c_str());
                 return true;
             },
             recalculated},
            // The contour's toolpath runs a tool radius (5 mm) round the
            // plate: Zoom all shows all of it while the command still runs.
            {"Zoom all fits the contour's toolpath round the plate into the view", [&] { desk.ClickZoomAll(); },
             [&] {
                 RECT inside = viewRect();
                 ::InflateRect(&inside, -2, -2);
                 const POINT low = screenPointOf(-5.0, -5.0);
                 const POINT high = screenPointOf(125.0, 85.0);
                 return ::PtInRect(&inside, low) != FALSE && ::PtInRect(&inside, high) != FALSE;
             }},
            {"the panel scrolled up until the contour's Ok shows", [] {}, [&] { return scrolledTo(kPanelOk); }},
            {"Ok accepts the contour", [&] { clickControl(panelControl(kPanelOk)); }, [&] { return !commandRunning(); },
             [&] { return !commandRunning(); }},
            {"the features pane shows the operation with both features", [] {},
             [&] {
                 paneBeforeExit = FeaturesPaneLabels(top);
                 return paneBeforeExit == kPaneLabels;
             }},
            // The job lives outside undo; its changes mark the drawing
            // themselves, so closing now would ask.
            {"the operation and its features left the drawing modified", [] {},
             [&] { return document() != nullptr && document()->IsModified() != FALSE; }},
            {"the toolbar's Save NC File button shows the save dialog", [&] { clickToolbarButton(kCommandSaveNcFile); },
             fileDialogShown, fileDialogUp},
            {"the NC program is written under the typed name", [&] { answerFileDialog(firstNc); },
             [&] { return FileDialog() == nullptr && std::filesystem::exists(firstNc); }},
            {"File > Save saves the drawing", [&] { desk.ChooseFileMenuItem(ID_FILE_SAVE); },
             [&] {
                 desk.FollowFileMenu();
                 return menuClosed() && saved();
             },
             saved},
            // The loop ends once the main window is gone.
            {"File > Exit ends the program", [&] { desk.ChooseFileMenuItem(ID_APP_EXIT); },
             [&] {
                 desk.FollowFileMenu();
                 return false;
             },
             [&] { return !::IsWindow(top); }},
        };
        const std::vector<DesktopStep> again = {
            {"the reopened drawing's features pane shows the same operation and features", [] {},
             [&] { return FeaturesPaneLabels(top) == kPaneLabels; }},
            {"Save NC File of the reopened drawing shows its own dialog proposing the drawing's name",
             [&] { clickToolbarButton(kCommandSaveNcFile); },
             [&] {
                 if (!fileDialogShown())
                     return false;
                 char caption[64] = {};
                 ::GetWindowTextA(FileDialog(), caption, sizeof caption);
                 EXPECT_STREQ(caption, "Save NC File");
                 EXPECT_EQ(dialogText(kFileNameEdit), "sample_part.nc");
                 return true;
             },
             fileDialogUp},
            {"its NC program is written under another name", [&] { answerFileDialog(secondNc); },
             [&] { return FileDialog() == nullptr && std::filesystem::exists(secondNc); }},
        };
        if (start == ProgramStart::First) {
            const std::vector<DesktopStep> addOperation = desk.AddOperationSteps();
            steps.insert(steps.end(), addOperation.begin(), addOperation.end());
            steps.insert(steps.end(), milling.begin(), milling.end());
            steps.insert(steps.end(), sideClicks.begin(), sideClicks.end());
            steps.insert(steps.end(), contour.begin(), contour.end());
        } else {
            steps.insert(steps.end(), again.begin(), again.end());
        }
        DesktopStepRunner runner(
            std::move(steps),
            [&] {
                if (!::IsWindow(top))
                    return;
                SaveStuckScreenshot(top, "milling_flow_stuck");
                std::printf("the features pane before the program ended:\n");
                for (const std::string& label : paneBeforeExit)
                    std::printf("  [%s]\n", label.c_str());
                std::printf("and now:\n");
                for (const std::string& label : FeaturesPaneLabels(top))
                    std::printf("  [%s]\n", label.c_str());
            },
            start == ProgramStart::First ? AfterLastStep::LeaveLoopRunning : AfterLastStep::QuitLoop, kStepTime);
        EXPECT_EQ(RunSteps(program, runner), 0) << StuckAt(runner, pointer);
        EXPECT_TRUE(runner.Failed().empty()) << runner.Failed();
        messages.insert(messages.end(), program.messages.begin(), program.messages.end());
        ReleaseStrimoRecord(app);
    };
    runProgram(ProgramStart::First);
    session.StopBackEnd();
    if (!HasFailure()) {
        runProgram(ProgramStart::AfterRestart);
        session.StopBackEnd();
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    std::printf("the program after the contour's Recalculate: %s\n", screenshot.c_str());

    // The program states plane, absolute coordinates and millimetres, names
    // the 6 mm mill and calls it by its place in the tool store before the
    // pocket's cuts inside the plate; then it stops the spindle, names and
    // calls the 10 mm mill and stops for the change before the contour's
    // cuts along the plate's sides, a tool radius outside.
    const std::string first = ReadFile(firstNc);
    const std::string again = ReadFile(secondNc);
    size_t from = 0;
    for (const char* block : {" G17 G90 G71\n", " ;Flat end mill 6 mm, diameter 6\n", " T2\n", kPocketCorner, " M5\n",
                              " ;Flat end mill 10 mm, diameter 10\n", " T3\n", " M0\n"}) {
        const size_t at = first.find(block, from);
        EXPECT_NE(at, std::string::npos) << "no \"" << block << "\" in order in:\n" << first;
        from = at == std::string::npos ? from : at;
    }
    for (const char* cut : kContourCuts) {
        const size_t at = first.find(cut, from);
        EXPECT_NE(at, std::string::npos) << "no contour cut \"" << cut << "\" after the pocket in:\n" << first;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(first, again) << "the reopened drawing's NC program differs";
}

} // namespace
