// The program on a virtual X server started by the test, with a fixture
// drawing on its command line and the test add-in and the entity component
// in its program folder, driven by a pointer and keys through the X server:
// it loads the component's objects and shows the drawing (a click on the
// toolbar's Zoom all button fits it, and its curves show in the view), F5
// runs the add-in's command from its host command id, Esc cancels it; the
// command's name typed into the command line with a blank starts it, a
// typed value and Enter reach it, Esc cancels it, a blank repeats it and
// Esc cancels that; the add-in's owner-drawn menu item starts it and its
// toolbar button, pressed again, cancels it; File > New opens a second drawing
// beside the first, the Window menu lists both and its entry brings the
// first back, the coordinates pane follows the pointer over the view; and
// File > Exit with the first drawing changed shows
// the save-changes dialog, whose Save button saves the drawing and closes
// the main window, after which the loop ends and the configuration files
// are rewritten. Skipped without Xvfb.
#include <gtest/gtest.h>


#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu_bar.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/dialogs/windows_manager.h"
#include "host/view/tests/desktop/desktop_fixture.h"
#include "ientitycomponent.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/menu.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::Pointer;
using nuvex::testing::DesktopSession;

constexpr auto kStepTime = std::chrono::seconds(20);
constexpr UINT kZoomAllCommand = 32777;
// The fixture drawing's objects: the entity component's move and two arcs,
// which the program recreates, and the three drawing lines of the
// fixture's own class, which it does not know: they are kept as read,
// unshown, and saved back unchanged.
constexpr LONG kFixtureObjects = 6;
// Pixels other than the white paper in the fitted view, at the least.
constexpr int kDrawnPixels = 300;

// What the X server shows of `region` (screen): its pixels that are not
// white, and a checksum of all of them; -1 when nothing is shown.
struct ShownRegion {
    int drawn = -1;
    uint64_t checksum = 0;
};

ShownRegion ShownPixels(HWND top, RECT region)
{
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    RECT frame{};
    ShownRegion shown;
    if (!SdlReadShownPixels(top, &pixels, &width, &height) || !::GetWindowRect(top, &frame)) {
        return shown;
    }
    shown.drawn = 0;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const int px = x - frame.left;
            const int py = y - frame.top;
            if (px < 0 || py < 0 || px >= width || py >= height) {
                continue;
            }
            const uint32_t colour =
                pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] & 0xFFFFFF;
            shown.checksum = shown.checksum * 1099511628211ull + colour;
            if (colour != 0xFFFFFF) {
                ++shown.drawn;
            }
        }
    }
    return shown;
}

// The save-changes dialog while it is up, else null.
HWND SaveChangesDialog()
{
    HWND active = ::GetActiveWindow();
    return active != nullptr && ::GetDlgItem(active, kWindowsManagerList) != nullptr ? active : nullptr;
}

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

// How often an entry is in the log.
size_t CountOf(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

// Keys for a text of letters, digits and blanks.
void TypeKeys(Pointer& pointer, HWND top, const std::string& text)
{
    for (char c : text) {
        pointer.Key(top, c == ' ' ? VK_SPACE : std::toupper(static_cast<unsigned char>(c)));
    }
}

TEST(DesktopProgram, OpensItsDrawingRunsAnAddinCommandAndEndsWhenItsWindowCloses)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);

    TestProgramFolder folder;
    folder.AddEntityComponent();
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    ASSERT_TRUE(addin.Loaded());
    addin.Reset();
    const std::string drawing = (folder.Path() / "fixture.nvx").string();
    ASSERT_TRUE(WriteFixtureDrawing(drawing)) << "the entity component cannot be loaded";

    {
        RunningProgram program({drawing});
        ASSERT_TRUE(StartOnDesktop(program, session));
        CMainFrame* frame = program.Frame();
        HWND top = frame->GetSafeHwnd();
        CNuvexDoc* document = program.ActiveDocument();
        ASSERT_NE(document, nullptr);
        LONG objects = 0;
        document->GetHostDocument()->GetObjectCount(&objects);
        EXPECT_EQ(objects, kFixtureObjects);
        // The fixture's test classes are no add-in's here: they were kept
        // as they were read, so Save writes the drawing under its name.
        EXPECT_FALSE(document->NeedsNewName());
        POSITION position = document->GetFirstViewPosition();
        CView* view = document->GetNextView(position);
        ASSERT_NE(view, nullptr);

        Pointer& pointer = session.Input();
        auto viewRect = [&] {
            RECT rect{};
            view->GetWindowRect(&rect);
            return rect;
        };
        IHostView* hostView = nullptr;
        document->GetHostDocument()->GetFirstView(&hostView);
        ASSERT_NE(hostView, nullptr);
        auto ViewScale = [&] {
            double scale = 0.0;
            hostView->GetScale(&scale);
            return scale;
        };
        auto clickToolbarButton = [&](CMainToolBar& toolbar, UINT command) {
            RECT button{};
            toolbar.GetItemRect(toolbar.CommandToIndex(command), &button);
            toolbar.ClientToScreen(&button);
            pointer.Click(top, Centre(button));
        };
        CNewMenuBar& menuBar = frame->MenuBar();
        const UINT commandId = kFirstHostCommandId + static_cast<UINT>(program.App().FindHostCommand(addin.Object(), 7));
        ASSERT_GE(frame->Toolbars().size(), 2u) << "the add-in's toolbar is missing";
        CMainToolBar& addinToolbar = *frame->Toolbars()[1];
        // The bar's menus opened by the pointer, an item clicked once the
        // popup shows.
        MenuBarChoice menus(pointer, top, menuBar);
        std::filesystem::file_time_type writtenBefore{};
        std::string coordinatesBefore;
        ShownRegion before;
        ShownRegion after;
        double scaleBefore = 0.0;
        const std::string started = "testaddin.so event 8193 number 7 final 1";
        const std::string released = "testaddin.so command released";
        size_t startsBefore = 0;
        size_t releasesBefore = 0;
        auto mark = [&] {
            startsBefore = CountOf(addin.Log(), started);
            releasesBefore = CountOf(addin.Log(), released);
        };
        auto startedAgain = [&] { return CountOf(addin.Log(), started) > startsBefore; };
        auto releasedAgain = [&] { return CountOf(addin.Log(), released) > releasesBefore; };
        DesktopStepRunner runner({
            {"the drawing fitted by the toolbar's Zoom all button",
             [&] {
                 before = ShownPixels(top, viewRect());
                 scaleBefore = ViewScale();
                 clickToolbarButton(*frame->Toolbars().front(), kZoomAllCommand);
             },
             [&] {
                 // The view's scale changed and the screen shows the drawing
                 // anew.
                 after = ShownPixels(top, viewRect());
                 return std::fabs(ViewScale() - scaleBefore) > 1e-9 && after.drawn > kDrawnPixels &&
                        after.checksum != before.checksum;
             },
             [&] { return std::fabs(ViewScale() - scaleBefore) > 1e-9; }},
            {"F5 runs the add-in's command", [&] { pointer.Key(top, VK_F5); },
             [&] { return Contains(addin.Log(), started); }},
            {"Esc cancels it", [&] { pointer.Key(top, VK_ESCAPE); },
             [&] { return Contains(addin.Log(), released); }},
            {"the command's name and a blank typed into the command line start it",
             [&] {
                 // A start that hands on the selection empties the line.
                 addin.SetStartAnswer(0x1);
                 mark();
                 TypeKeys(pointer, top, "testcmd ");
             },
             [&] { return startedAgain() && frame->GetCommandLineText().empty(); }},
            {"a typed value and Enter reach it", [&] { TypeKeys(pointer, top, "12"); pointer.Key(top, VK_RETURN); },
             [&] { return Contains(addin.Log(), "testaddin.so event 64 value 12 final 1"); }},
            {"Esc cancels it", [&] { mark(); pointer.Key(top, VK_ESCAPE); }, [&] { return releasedAgain(); }},
            {"a blank repeats it", [&] { mark(); TypeKeys(pointer, top, " "); }, [&] { return startedAgain(); }},
            {"Esc cancels the repeat", [&] { mark(); pointer.Key(top, VK_ESCAPE); }, [&] { return releasedAgain(); }},
            {"the add-in's owner-drawn menu item starts it",
             [&] {
                 mark();
                 menus.StartAt("&Testing", 0);
             },
             [&] {
                 if (startedAgain()) {
                     return true;
                 }
                 menus.Follow();
                 return false;
             }},
            {"its toolbar button pressed again cancels it",
             [&] {
                 mark();
                 clickToolbarButton(addinToolbar, commandId);
             },
             [&] { return releasedAgain(); }},
            {"File > New opens a second drawing", [&] { menus.StartAt("&File", 0); },
             [&] {
                 CDocTemplate* drawings = document->GetDocTemplate();
                 int count = 0;
                 for (POSITION at = drawings->GetFirstDocPosition(); at != nullptr; ++count) {
                     drawings->GetNextDoc(at);
                 }
                 if (count == 2 && program.ActiveDocument() != document) {
                     return true;
                 }
                 menus.Follow();
                 return false;
             }},
            {"the Window menu lists both drawings and its first entry brings the first one back",
             [&] {
                 const int position = MenuPosition(menuBar.GetMenu(), "&Window");
                 HMENU windowMenu = ::GetSubMenu(menuBar.GetMenu(), position);
                 // The list ends the menu: the first drawing's entry is the
                 // last but one.
                 menus.StartAt("&Window", ::GetMenuItemCount(windowMenu) - 2);
             },
             [&] {
                 if (program.ActiveDocument() == document) {
                     return true;
                 }
                 menus.Follow();
                 return false;
             }},
            {"the coordinates pane follows the pointer over the view",
             [&] {
                 coordinatesBefore = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
                 const RECT shown = viewRect();
                 pointer.Move(top, POINT{shown.left + 37, shown.top + 41});
             },
             [&] {
                 const std::string now = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
                 return now != coordinatesBefore && now.find(" , ") != std::string::npos;
             }},
            {"File > Exit offers the changed drawing in the save-changes dialog",
             [&] {
                 writtenBefore = std::filesystem::last_write_time(drawing);
                 document->SetModifiedFlag(TRUE);
                 menus.StartAt("&File", MenuBarChoice::kLastItem);
             },
             [&] {
                 if (HWND dialog = SaveChangesDialog(); dialog != nullptr) {
                     return SdlWaitUntilShown(dialog, kProgramShowMs) != FALSE;
                 }
                 menus.Follow();
                 return false;
             }},
            {"Save in the dialog saves the drawing and closes the main window",
             [&] {
                 HWND dialog = SaveChangesDialog();
                 RECT button{};
                 ::GetWindowRect(::GetDlgItem(dialog, kWindowsManagerSave), &button);
                 pointer.Click(dialog, Centre(button));
             },
             [] { return false; }},
        },
                          [&] { SaveStuckScreenshot(top, "nuvex_program_stuck"); },
                          AfterLastStep::LeaveLoopRunning, kStepTime);
        const int result = RunSteps(program, runner);
        EXPECT_EQ(result, 0) << StuckAt(runner, pointer) << "; drawing pixels "
                             << before.drawn << " before, " << after.drawn << " after the fit";
        EXPECT_TRUE(runner.Failed().empty()) << runner.Failed();
        const std::vector<std::string> run = {
            "testaddin.so create 7 0 objects 6",
            "testaddin.so event 1 number 7 final 1",
            "testaddin.so event 8193 number 7 final 1",
        };
        const std::vector<std::string> cancel = {"testaddin.so event 16 final 1", "testaddin.so command released"};
        // F5 and Esc; typed, a value, Esc; the repeat and Esc; the menu item
        // and the button.
        std::vector<std::string> expected;
        for (int i = 0; i < 4; ++i) {
            expected.insert(expected.end(), run.begin(), run.end());
            if (i == 1) {
                expected.push_back("testaddin.so event 64 value 12 final 1");
            }
            expected.insert(expected.end(), cancel.begin(), cancel.end());
        }
        std::vector<std::string> commandEvents;
        for (const std::string& entry : addin.Log()) {
            if (entry.find(" create ") != std::string::npos || entry.find(" event ") != std::string::npos ||
                entry.find(" released") != std::string::npos) {
                commandEvents.push_back(entry);
            }
        }
        EXPECT_EQ(commandEvents, expected);
        EXPECT_FALSE(::IsWindow(top));
        EXPECT_GT(std::filesystem::last_write_time(drawing), writtenBefore) << "the drawing was not saved";
    }
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg"), "ADDIN_CLSID " + ClassIdText(addin.ClassId()));
    EXPECT_EQ(folder.Read("AddInsCfg/entities.cfg"), "ADDIN_CLSID " + ClassIdText(CLSID_EntityComponent));
}

// A save that cannot reach the drawing's folder (a plain file took its
// place after the drawing was opened): Ctrl+S shows a message box on the
// screen naming the file and why; Enter closes it, and the program stays
// open with the drawing still modified and the plain file as it was.
TEST(DesktopProgram, ASaveThatFailsShowsWhyAndKeepsTheDrawingModified)
{
    DesktopSession session{1024, 768};
    START_DESKTOP(session);

    TestProgramFolder folder;
    folder.AddEntityComponent();
    std::filesystem::create_directory(folder.Path() / "locked");
    const std::string drawing = (folder.Path() / "locked" / "part.nvx").string();
    ASSERT_TRUE(WriteFixtureDrawing(drawing)) << "the entity component cannot be loaded";

    {
        RunningProgram program({drawing});
        ASSERT_TRUE(StartOnDesktop(program, session));
        // From here the boxes show on the screen; their texts are kept.
        std::vector<std::string> told;
        SetDialogAnswerHook([&told](const DialogRequest& request) -> std::optional<DialogAnswer> {
            told.push_back(request.text);
            return std::nullopt;
        });
        CMainFrame* frame = program.Frame();
        HWND top = frame->GetSafeHwnd();
        CNuvexDoc* document = program.ActiveDocument();
        ASSERT_NE(document, nullptr);
        // The fixture's test classes are no add-in's here: they are kept,
        // and Save asks for no other name.
        EXPECT_FALSE(document->NeedsNewName());
        std::filesystem::remove_all(folder.Path() / "locked");
        folder.Write("locked", "a plain file");
        document->SetModifiedFlag(TRUE);

        Pointer& pointer = session.Input();
        HWND box = nullptr;
        DesktopStepRunner runner({
            {"Ctrl+S shows a message box",
             [&] {
                 pointer.KeyDown(top, VK_CONTROL);
                 pointer.Key(top, 'S');
                 pointer.KeyUp(top, VK_CONTROL);
             },
             [&] {
                 HWND active = ::GetActiveWindow();
                 if (active == nullptr || active == top || told.empty()) {
                     return false;
                 }
                 box = active;
                 return SdlWaitUntilShown(box, kProgramShowMs) != FALSE;
             }},
            {"Enter closes it; the program and the modified drawing stay", [&] { pointer.Key(box, VK_RETURN); },
             [&] { return !::IsWindow(box) && ::IsWindow(top) && document->IsModified(); }},
        },
                          [&] { SaveStuckScreenshot(top, "nuvex_failed_save"); },
                          AfterLastStep::QuitLoop, kStepTime);
        RunSteps(program, runner);
        // Whatever the shut-down asks is answered, not shown.
        SetDialogAnswerHook([](const DialogRequest&) -> std::optional<DialogAnswer> { return DialogAnswer{IDOK, "", 0}; });
        EXPECT_TRUE(runner.Failed().empty()) << runner.Failed();
        ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
        EXPECT_NE(told[0].find("\"" + drawing + "\""), std::string::npos) << told[0];
        EXPECT_NE(told[0].find("Not a directory"), std::string::npos) << told[0];
        EXPECT_EQ(folder.Read("locked"), "a plain file");
    }
}

} // namespace
