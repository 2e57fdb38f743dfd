// Curves read by Open NC File are a change of the drawing that closing asks
// about, as a person meets it on a virtual X server, bare and under
// openbox, with real pointer and key input: into the untitled Drawing1 the
// program starts with, into a drawing File > New made, or into a copy of
// the sample part File > Open opened; Milling > Open NC File chosen with
// the pointer, the shipped sample_part.nc typed into the file dialog and
// Enter, Enter on the message that names the dialect, Esc; then File >
// Exit or File > Close. The question, naming the drawing, shows on the X
// server's screen each time, and its Cancel, clicked, keeps the program,
// the drawing, its modified mark and the curves the view showed; then the
// other way of closing asks the same. Each step waits on the program's
// state and the screen. Skipped without Xvfb or openbox.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/dialogs/windows_manager.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/tests/message_recorder.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::WindowManager;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

// The add-in's menu on the menu bar.
constexpr const char* kMillingMenu = "&Milling";

// The drawing the NC file is read into.
enum class Drawing { Untitled, FileNew, Named };
// How the person closes: File > Exit (the program) or File > Close (the
// drawing).
enum class Closing { Exit, Close };

const char* NameOf(Drawing drawing)
{
    switch (drawing) {
    case Drawing::Untitled:
        return "Drawing1";
    case Drawing::FileNew:
        return "FileNew";
    case Drawing::Named:
        return "Named";
    }
    return "";
}
const char* NameOf(Closing closing) { return closing == Closing::Exit ? "Exit" : "Close"; }
UINT CommandOf(Closing closing) { return closing == Closing::Exit ? ID_APP_EXIT : ID_FILE_CLOSE; }

using CloseCase = std::tuple<WindowManager, Drawing, Closing>;

std::string Name(const ::testing::TestParamInfo<CloseCase>& info)
{
    return std::string(nuvex::testing::NameOf(std::get<0>(info.param))) + "_" + NameOf(std::get<1>(info.param)) +
           "_" + NameOf(std::get<2>(info.param));
}

// The screen's pixels of `area`, once the program's last paints are on the
// X server: the root window's, what a person sees.
std::vector<uint32_t> ScreenPixels(DesktopSession& session, RECT area)
{
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const nuvex::testing::ScreenImage screen = session.Screen();
    std::vector<uint32_t> pixels;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            pixels.push_back(screen.At(POINT{x, y}));
    return pixels;
}

// How many pixels two pictures of one area differ in.
size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

// Whether the X server shows the top-level window `box` where the window
// system has it, with the face it drew: 99 of 100 of the root window's
// pixels over it are its own.
bool ShownOnScreen(DesktopSession& session, HWND box)
{
    if (box == nullptr || !SdlWaitUntilShown(box, kProgramShowMs))
        return false;
    const RECT rect = WindowRectOf(box);
    RECT shown{};
    if (!session.ShownRect(box, &shown) || ::EqualRect(&shown, &rect) == FALSE)
        return false;
    const std::vector<uint32_t> screen = ScreenPixels(session, rect);
    const GdiSurface drawn = GetWindowSurface(box);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (drawn.pixels == nullptr || drawn.width < width || drawn.height < height)
        return false;
    size_t own = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = drawn.pixels + static_cast<size_t>(y) * static_cast<size_t>(drawn.stride);
        const uint32_t* shownRow = screen.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x)
            own += shownRow[x] == (row[x] & 0xFFFFFF) ? 1 : 0;
    }
    return own * 100 >= screen.size() * 99;
}

// The window active in place of the main window (a message box, a
// dialog), else null.
HWND ModalOver(HWND top)
{
    HWND active = ::GetActiveWindow();
    return active != nullptr && active != top ? active : nullptr;
}

// The question closing asks: File > Close's message box (Yes, No, Cancel)
// or File > Exit's list of the drawings to save, which names `title` alone
// (the program's other drawings are unchanged); null while neither is up.
HWND CloseQuestion(HWND top, Closing closing, const std::string& title)
{
    HWND box = ModalOver(top);
    if (box == nullptr || FileDialog() != nullptr)
        return nullptr;
    if (closing == Closing::Close)
        return ::GetDlgItem(box, IDYES) != nullptr && ::GetDlgItem(box, IDNO) != nullptr &&
                       ::GetDlgItem(box, IDCANCEL) != nullptr
                   ? box
                   : nullptr;
    HWND list = ::GetDlgItem(box, kWindowsManagerList);
    if (list == nullptr || ::SendMessageA(list, LB_GETCOUNT, 0, 0) != 1)
        return nullptr;
    char text[256] = {};
    ::SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return title == text ? box : nullptr;
}

// The position of the item `text` in the menu bar's menu `caption`, or -1.
int MenuItemPosition(CNewMenuBar& bar, const char* caption, const std::string& text)
{
    HMENU menu = ::GetSubMenu(bar.GetMenu(), MenuPosition(bar.GetMenu(), caption));
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position)
        if (MenuItemText(menu, position) == text)
            return position;
    return -1;
}

// Whether `document` is still one of the program's open drawings.
bool StillOpen(CNuvexApp& app, const CNuvexDoc* document)
{
    for (POSITION templates = app.GetFirstDocTemplatePosition(); templates != nullptr;) {
        CDocTemplate* drawings = app.GetNextDocTemplate(templates);
        for (POSITION documents = drawings->GetFirstDocPosition(); documents != nullptr;)
            if (drawings->GetNextDoc(documents) == document)
                return true;
    }
    return false;
}

class NcFileClose : public ::testing::TestWithParam<CloseCase> {};

// Start the program (its Drawing1, File > New, or File > Open), Milling >
// Open NC File of the shipped sample_part.nc, Enter on its message, Esc;
// File > Exit or File > Close asks on the screen, and Cancel keeps the
// drawing modified with the curves the view shows; the other way asks
// after that too.
TEST_P(NcFileClose, ClosingAsksAndCancelKeepsTheCurves)
{
    const auto [manager, drawing, closing] = GetParam();
    DesktopSession session(manager, 1600, 1000);
    START_DESKTOP(session);
    MillingWork work("ncclose");
    RunningProgram program;
    // Every dialog and message box is the person's, on the screen.
    SetDialogAnswerHook(nullptr);
    MillingDesk desk(program, session, work.drawing);
    ASSERT_TRUE(desk.Start());
    CNuvexApp& app = desk.App();
    HWND top = desk.Top();
    nuvex::testing::Pointer& pointer = desk.Input();
    CNewMenuBar& bar = desk.Frame().MenuBar();
    // The shipped file, copied beside the drawing: the work folder's path is
    // typed into the file dialog.
    const std::filesystem::path nc = work.work / "sample_part.nc";
    std::filesystem::copy_file(work.folder.Path() / "samples" / "sample_part.nc", nc);
    const int openNcFile = MenuItemPosition(bar, kMillingMenu, "Open NC File");
    ASSERT_GE(openNcFile, 0) << "no Open NC File in the Milling menu";

    CNuvexDoc* const first = program.ActiveDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->GetPathName().IsEmpty()) << "the program starts with its untitled drawing";
    CNuvexDoc* target = drawing == Drawing::Untitled ? first : nullptr;
    std::string title;
    size_t objectsBefore = 0;
    size_t objectsRead = 0;
    std::vector<uint32_t> viewBefore;
    std::vector<uint32_t> viewRead;
    MenuBarChoice milling(pointer, top, bar);
    MessageRecorder keys;
    keys.Only({WM_KEYUP});
    keys.SkipDefaults();
    keys.Attach();

    auto view = [&] { return FirstView(target); };
    auto viewRect = [&] { return ::ViewRect(target); };
    // The pointer rests in the view's lower left corner, over no curve, so
    // that no hover highlight changes what the view shows.
    auto restPointer = [&] {
        const RECT rect = viewRect();
        pointer.Move(top, POINT{rect.left + 20, rect.bottom - 20});
    };
    auto messageBox = [&] {
        HWND box = ModalOver(top);
        return box != nullptr && FileDialog() == nullptr && ::GetDlgItem(box, IDOK) != nullptr ? box : nullptr;
    };
    auto escapeDelivered = [&] {
        for (const Delivered& delivered : keys.Log())
            if (delivered.message == WM_KEYUP && delivered.wParam == VK_ESCAPE)
                return true;
        return false;
    };
    // After Cancel: the program, the drawing, its modified mark and its
    // curves as they were read, the view showing them on the screen.
    auto keptAsRead = [&] {
        if (::IsWindow(top) == FALSE || ModalOver(top) != nullptr || !StillOpen(app, target))
            return false;
        if (Differing(ScreenPixels(session, viewRect()), viewRead) * 1000 > viewRead.size())
            return false;
        EXPECT_TRUE(target->IsModified()) << "Cancel keeps the drawing modified";
        EXPECT_EQ(target->GetObjectCount(), objectsRead) << "Cancel keeps the curves read";
        return true;
    };

    std::vector<DesktopStep> steps;
    if (drawing == Drawing::Named) {
        steps = desk.OpenDrawingSteps();
        steps.push_back({"the named drawing is the active one", [] {},
                         [&] {
                             target = desk.Document();
                             return target != nullptr && program.ActiveDocument() == target;
                         }});
    }
    if (drawing == Drawing::FileNew)
        steps.push_back({"File > New makes a drawing of its own", [&] { desk.ChooseFileMenuItem(ID_FILE_NEW); },
                         [&] {
                             desk.FollowFileMenu();
                             CNuvexDoc* active = program.ActiveDocument();
                             if (active == nullptr || active == first || FirstView(active) == nullptr ||
                                 nuvex::testing::FindPopupMenuWindow() != nullptr)
                                 return false;
                             target = active;
                             return true;
                         }});
    steps.push_back({"the drawing is unmodified before the read", [&] { restPointer(); },
                     [&] {
                         title = target->GetTitle().GetString();
                         objectsBefore = target->GetObjectCount();
                         viewBefore = ScreenPixels(session, viewRect());
                         EXPECT_FALSE(target->IsModified()) << title << " as the program gave it";
                         return view() != nullptr;
                     }});
    steps.push_back({"Milling > Open NC File shows the file dialog",
                     [&] { milling.StartAt(kMillingMenu, openNcFile); },
                     [&] { return milling.Done(desk.FileDialogShown()); }, [] { return FileDialog() != nullptr; }});
    steps.push_back({"sample_part.nc typed into the file dialog and Enter read it, and its message shows",
                     [&] { desk.AnswerFileDialog(nc); },
                     [&] {
                         HWND box = messageBox();
                         return box != nullptr && ShownOnScreen(session, box);
                     },
                     [&] { return FileDialog() == nullptr; }});
    steps.push_back({"Enter closes the message, and the command has ended",
                     [&] { pointer.Key(messageBox(), VK_RETURN); },
                     [&] { return messageBox() == nullptr && !CommandRunning(target); },
                     [&] { return messageBox() == nullptr; }});
    steps.push_back({"Esc in the main window, the pointer at rest over the view",
                     [&] {
                         keys.Clear();
                         pointer.Key(top, VK_ESCAPE);
                         restPointer();
                     },
                     [&] {
                         if (!escapeDelivered() || CommandRunning(target))
                             return false;
                         objectsRead = target->GetObjectCount();
                         viewRead = ScreenPixels(session, viewRect());
                         EXPECT_GT(objectsRead, objectsBefore + 10) << "the NC file's curves are in the drawing";
                         EXPECT_GT(Differing(viewRead, viewBefore), 20u) << "the view shows the curves read";
                         EXPECT_TRUE(target->IsModified()) << "reading the NC file changed " << title;
                         return true;
                     },
                     escapeDelivered});
    const Closing other = closing == Closing::Exit ? Closing::Close : Closing::Exit;
    for (const Closing way : {closing, other}) {
        const std::string name = way == Closing::Exit ? "File > Exit" : "File > Close";
        steps.push_back({name + " asks on the screen whether to save the drawing",
                         [&desk, way] { desk.ChooseFileMenuItem(CommandOf(way)); },
                         [&, way] {
                             desk.FollowFileMenu();
                             HWND question = CloseQuestion(top, way, title);
                             return question != nullptr && ShownOnScreen(session, question);
                         },
                         [&] { return nuvex::testing::FindPopupMenuWindow() == nullptr; },
                         [&] {
                             return std::string(::IsWindow(top) ? "the program runs" : "the program has ended") +
                                    (StillOpen(app, target) ? ", the drawing is open" : ", the drawing is closed");
                         }});
        steps.push_back({"its Cancel, clicked, keeps the drawing with the curves read",
                         [&, way] {
                             HWND question = CloseQuestion(top, way, title);
                             pointer.Click(top, Centre(WindowRectOf(::GetDlgItem(question, IDCANCEL))));
                             restPointer();
                         },
                         keptAsRead});
    }

    DesktopStepRunner runner(
        std::move(steps),
        [&] {
            if (::IsWindow(top) != FALSE)
                SaveStuckScreenshot(top, "nc_file_close_stuck");
        },
        AfterLastStep::QuitLoop, kDeskStepTime);
    RunSteps(program, runner);
    EXPECT_EQ(runner.Failed(), "");
    EXPECT_TRUE(runner.Finished()) << "the program ended before the last step";
    if (::IsWindow(top) != FALSE)
        program.Stop();
    ReleaseStrimoRecord(app);
    session.StopBackEnd();
}

INSTANTIATE_TEST_SUITE_P(Desktops, NcFileClose,
                         ::testing::Combine(::testing::Values(WindowManager::None, WindowManager::Openbox),
                                            ::testing::Values(Drawing::Untitled, Drawing::FileNew, Drawing::Named),
                                            ::testing::Values(Closing::Exit, Closing::Close)),
                         Name);

} // namespace
