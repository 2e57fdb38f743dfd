// A person's session with the milling add-in on a virtual X screen, with
// the pointer and the keys through the X server and what the screen shows
// read from the X root window: the sample part dragged from another
// program and dropped on the main window opens (the test plays the other
// program as an X drag source); the coordinates pane follows the pointer
// over the view; the view's context menu item "Properties" brings the
// properties page to the front; Window > New Window gives the drawing a
// second window whose Features tree follows an added operation as the
// first's does, and closing the second leaves the first following the job;
// File > Print Preview shows the page, and File > Print writes the drawing
// to a PDF file named in the file dialog. Each step waits on the program's
// state or the screen, never for a time. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/panes/docking_pane_bar.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/frames/mpc_status_bar.h"
#include "host/view/nuvex_view.h"
#include "host/view/print_commands.h"
#include "host/view/view_commands.h"
#include "platform/controls/commctrl.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/xdnd_source.h"
#include "platform/framework/dialogs/commonctrls.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/menu.h"
#include "platform/user/messages.h"
#include "platform/user/winuser.h"

namespace {

namespace fs = std::filesystem;
using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::WindowManager;
using nuvex::testing::XdndSource;

// Generous limits for a loaded machine: every step waits on the program's
// state or the screen, these only end a hung run.
constexpr auto kStepTime = std::chrono::seconds(40);
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 900;
constexpr int kRightButton = 3;
constexpr const char* kPropertiesPage = "Properties";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The RGB bytes of a PDF file's first picture (the printed page), empty
// when it has none of `size` bytes.
std::vector<uint8_t> FirstImage(const std::string& pdf, size_t size)
{
    const size_t at = pdf.find("/Subtype /Image");
    const size_t lengthAt = at == std::string::npos ? std::string::npos : pdf.find("/Length ", at);
    const size_t streamAt = lengthAt == std::string::npos ? std::string::npos : pdf.find("stream\n", lengthAt);
    if (streamAt == std::string::npos) {
        return {};
    }
    const size_t length = std::stoul(pdf.substr(lengthAt + 8));
    const size_t start = streamAt + 7;
    if (start + length > pdf.size()) {
        return {};
    }
    std::vector<uint8_t> out(size);
    uLongf got = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &got, reinterpret_cast<const Bytef*>(pdf.data() + start), static_cast<uLong>(length)) !=
            Z_OK ||
        got != size) {
        return {};
    }
    return out;
}

// How many sampled pixels inside the page's printed area are not white.
size_t DrawnOnPage(const std::string& pdf)
{
    const SIZE page = PrintPagePixels(CurrentPrintPageSetup(), kPrintDotsPerInch);
    const std::vector<uint8_t> rgb = FirstImage(pdf, static_cast<size_t>(page.cx) * static_cast<size_t>(page.cy) * 3);
    if (rgb.empty()) {
        return 0;
    }
    const RECT area = PrintPageArea(page, kPrintDotsPerInch);
    size_t drawn = 0;
    for (int y = area.top; y < area.bottom; y += 5) {
        for (int x = area.left; x < area.right; x += 5) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(page.cx) + static_cast<size_t>(x)) * 3;
            drawn += rgb[i] != 255 || rgb[i + 1] != 255 || rgb[i + 2] != 255 ? 1 : 0;
        }
    }
    return drawn;
}

std::string Caption(HWND window)
{
    char text[128] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// The modal dialog with that caption up over the main window, else null.
HWND DialogCaptioned(HWND top, const char* caption)
{
    HWND active = ::GetActiveWindow();
    return active != nullptr && active != top && Caption(active) == caption ? active : nullptr;
}

// One window of the drawing: its frame, view and Features tree.
struct DrawingWindow {
    CFrameWnd* frame = nullptr;
    CNuvexView* view = nullptr;
    CDockingPaneBar* bar = nullptr;
    HWND tree = nullptr;
};

std::vector<DrawingWindow> WindowsOf(CNuvexDoc* document)
{
    std::vector<DrawingWindow> windows;
    if (document == nullptr) {
        return windows;
    }
    POSITION position = document->GetFirstViewPosition();
    while (position != nullptr) {
        DrawingWindow window;
        window.view = dynamic_cast<CNuvexView*>(document->GetNextView(position));
        window.frame = window.view != nullptr ? window.view->GetParentFrame() : nullptr;
        if (window.frame == nullptr) {
            continue;
        }
        for (CDockingPaneBar* bar : CDockingPaneBar::BarsOf(*window.frame)) {
            for (const PanePage& page : bar->Pages()) {
                if (page.name == kFeaturesPage && page.window != nullptr) {
                    window.bar = bar;
                    window.tree = page.window->GetSafeHwnd();
                }
            }
        }
        windows.push_back(window);
    }
    return windows;
}

// The operations under the tree's root (0 without a root, -1 without a tree).
int OperationCount(HWND tree)
{
    auto next = [tree](UINT relation, HTREEITEM item) {
        return reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
    };
    if (tree == nullptr) {
        return -1;
    }
    HTREEITEM root = next(TVGN_ROOT, nullptr);
    if (root == nullptr) {
        return 0;
    }
    int count = 0;
    for (HTREEITEM item = next(TVGN_CHILD, root); item != nullptr; item = next(TVGN_NEXT, item)) {
        ++count;
    }
    return count;
}

int PageIndex(const CDockingPaneBar& bar, const char* name)
{
    const std::vector<PanePage>& pages = bar.Pages();
    for (size_t i = 0; i < pages.size(); ++i) {
        if (pages[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST(MillingWindowsOnTheDesktop, DropCoordinatesPropertiesSecondWindowAndPrinting)
{
    DesktopSession session(WindowManager::None, kScreenWidth, kScreenHeight);
    START_DESKTOP(session);

    const MillingWork work("milling-windows");
    const fs::path& drawing = work.drawing;
    const fs::path pdf = work.work / "printed.pdf";
    CurrentPrintPageSetup() = PrintPageSetup{};

    RunningProgram program;
    // Message boxes are recorded (there should be none); the file dialogs
    // are the program's own windows, played by the pointer and the keys.
    program.AnswerMessageBoxesOnly();
    MillingDesk desk(program, session, drawing);
    ASSERT_TRUE(desk.Start());
    CNuvexApp& app = desk.App();
    CMainFrame* frame = &desk.Frame();
    HWND top = desk.Top();
    struct ReleaseRecord {
        CNuvexApp& app;
        ~ReleaseRecord() { ReleaseStrimoRecord(app); }
    } release{app};

    nuvex::testing::Pointer& pointer = desk.Input();
    XdndSource source(session.DisplayName());
    CNewMenuBar& menuBar = frame->MenuBar();
    MenuBarChoice menus(pointer, top, menuBar);
    auto cursorAt = [](POINT p) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        return cursor.x == p.x && cursor.y == p.y;
    };
    auto document = [&] { return desk.Document(); };
    auto windows = [&] { return WindowsOf(document()); };
    auto view = [&]() -> CNuvexView* { return FirstView(document()); };
    auto screenPointOf = [&](double x, double y) { return desk.ScreenPointOf(x, y); };
    // The pointer at `at` over the view, and the coordinates pane showing
    // the model point under it (within a pixel of it).
    auto paneShowsPointAt = [&](POINT at) {
        CNuvexView* shown = view();
        if (shown == nullptr || !cursorAt(at) || !shown->Input().IsCursorPointValid()) {
            return false;
        }
        const CVector3& point = shown->Input().GetCursorPoint();
        const std::string expected =
            CoordinatesPaneText(point.x.GetValue(), point.y.GetValue(), point.z.GetValue());
        const POINT back = screenPointOf(point.x.GetValue(), point.y.GetValue());
        return std::string(frame->StatusBar().GetPaneText(kCoordinatesPane).GetString()) == expected &&
               std::abs(back.x - at.x) <= 1 && std::abs(back.y - at.y) <= 1;
    };
    auto clickToolbarButton = [&](long command) { desk.ClickToolbarButton(command); };
    auto allTreesShow = [&](int operations) {
        const std::vector<DrawingWindow> shown = windows();
        if (shown.empty()) {
            return false;
        }
        for (const DrawingWindow& window : shown) {
            if (OperationCount(window.tree) != operations) {
                return false;
            }
        }
        return true;
    };
    // The operation command shows its panel; its Ok, clicked once the
    // panel shows, adds the operation. True once no command runs.
    bool confirmed = false;
    auto confirmOnce = [&] {
        CNuvexDoc* open = document();
        if (open == nullptr || open->IsCommandActive() == FALSE) {
            return open != nullptr;
        }
        HWND ok = FindVisibleControl(top, kPanelOk);
        if (!confirmed && ok != nullptr) {
            confirmed = true;
            RECT rect{};
            ::GetWindowRect(ok, &rect);
            pointer.Click(top, Centre(rect));
        }
        return false;
    };
    // The toolbar click arrived: the command runs, or some window's tree
    // already shows the operation it adds.
    auto commandSeen = [&](int count) {
        CNuvexDoc* open = document();
        if (open != nullptr && open->IsCommandActive() != FALSE) {
            return true;
        }
        for (const DrawingWindow& window : windows()) {
            if (OperationCount(window.tree) >= count) {
                return true;
            }
        }
        return false;
    };
    int operations = -1;
    POINT overView{};
    HWND preview = nullptr;
    HWND printDialog = nullptr;
    size_t previewWhite = 0;

    std::vector<DesktopStep> steps = {
        {"the pointer rests over the main window",
         [&] {
             RECT client{};
             ::GetClientRect(top, &client);
             overView = Centre(client);
             ::ClientToScreen(top, &overView);
             pointer.Move(top, overView);
         },
         [&] { return cursorAt(overView); }},
        {"the sample part dropped from another program opens",
         [&] { EXPECT_TRUE(source.Begin(top, overView, {drawing.string()})) << source.Failure(); },
         [&] {
             const bool finished = source.Advance();
             CNuvexView* shown = view();
             return finished && shown != nullptr && SdlWaitUntilShown(top, kProgramShowMs) &&
                    shown->IsWindowVisible() != FALSE;
         }},
        // The coordinates pane follows the pointer.
        {"the coordinates pane shows the point under the pointer",
         [&] {
             view()->SendMessage(WM_COMMAND, kCommandZoomAll, 0);
             overView = screenPointOf(30.0, 20.0);
             pointer.Move(top, overView);
         },
         [&] { return paneShowsPointAt(overView); }},
        {"the coordinates pane follows the pointer elsewhere",
         [&] {
             overView = screenPointOf(100.0, 60.0);
             pointer.Move(top, overView);
         },
         [&] { return paneShowsPointAt(overView); }},
        // The context menu's Properties brings the properties page to the front.
        {"a right click in the view opens its context menu",
         [&] { pointer.Click(top, overView, kRightButton); },
         PopupMenuShown},
        {"its Properties item shows the properties page",
         [&] {
             HWND popup = FindPopupMenuWindow();
             HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(popup, MN_GETHMENU, 0, 0));
             int item = 0;
             while (item < ::GetMenuItemCount(menu) && ::GetMenuItemID(menu, item) != kCommandProperties) {
                 ++item;
             }
             RECT rect{};
             if (GetMenuItemRect(popup, menu, static_cast<UINT>(item), &rect)) {
                 pointer.Click(popup, Centre(rect));
             }
         },
         [&] {
             const std::vector<DrawingWindow> shown = windows();
             if (shown.empty() || shown[0].bar == nullptr || FindPopupMenuWindow() != nullptr) {
                 return false;
             }
             const int page = PageIndex(*shown[0].bar, kPropertiesPage);
             return page >= 0 && shown[0].bar->Dialog().SelectedPage() == page;
         }},
        // A second window of the drawing.
        {"Window > New Window opens a second window of the drawing",
         [&] {
             operations = OperationCount(windows()[0].tree);
             menus.Start("&Window", ID_WINDOW_NEW);
         },
         [&] {
             if (windows().size() != 2) {
                 menus.Follow();
                 return false;
             }
             return allTreesShow(operations);
         }},
        // The first window to the front: the command's panel shows in the
        // drawing's first window.
        {"the Window menu brings the first window to the front",
         [&] {
             // The Window menu's entry of the drawing's first window.
             HMENU window = ::GetSubMenu(menuBar.GetMenu(), MenuPosition(menuBar.GetMenu(), "&Window"));
             UINT first = 0;
             for (int i = 0; i < ::GetMenuItemCount(window); ++i) {
                 if (MenuItemText(window, i).find("sample_part.nvx:1") != std::string::npos) {
                     first = ::GetMenuItemID(window, i);
                 }
             }
             EXPECT_NE(first, 0u) << "the Window menu does not list the first window";
             menus.Start("&Window", first);
         },
         [&] {
             const std::vector<DrawingWindow> shown = windows();
             return menus.Done(shown.size() == 2 && frame->MDIGetActive() == shown[0].frame);
         }},
        {"an operation added shows in both windows' Features trees",
         [&] {
             confirmed = false;
             clickToolbarButton(kCommandAddOperation);
         },
         [&] { return confirmOnce() && allTreesShow(operations + 1); },
         [&] { return commandSeen(operations + 1); }},
        {"the front window's close button closes it, the other stays",
         [&] {
             // The close button on the front window's caption.
             HWND child = frame->MDIGetActive()->GetSafeHwnd();
             RECT rect{};
             ::GetWindowRect(child, &rect);
             const int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
             for (int x = rect.right - 1; x > rect.left; --x) {
                 if (::SendMessageA(child, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                     pointer.Click(top, POINT{x - 3, y});
                     break;
                 }
             }
         },
         [&] { return windows().size() == 1; }},
        {"the window left follows the next operation",
         [&] {
             confirmed = false;
             clickToolbarButton(kCommandAddOperation);
         },
         [&] { return confirmOnce() && allTreesShow(operations + 2); },
         [&] { return commandSeen(operations + 2); }},
        // Printing.
        {"File > Print Preview shows the page",
         [&] { menus.Start("&File", ID_FILE_PRINT_PREVIEW); },
         [&] {
             preview = DialogCaptioned(top, "Print Preview");
             if (preview == nullptr) {
                 menus.Follow();
                 return false;
             }
             RECT shown{};
             if (!SdlWaitUntilShown(preview, kProgramShowMs) || !session.ShownRect(preview, &shown)) {
                 return false;
             }
             previewWhite = static_cast<size_t>(session.Screen().Count(shown, 0xFFFFFF));
             const size_t all = static_cast<size_t>((shown.right - shown.left) * (shown.bottom - shown.top));
             // The white page takes a good part of the preview.
             return previewWhite * 5 > all;
         }},
        {"Esc closes the preview", [&] { pointer.Key(preview, VK_ESCAPE); },
         [&] { return ::IsWindow(preview) == FALSE || DialogCaptioned(top, "Print Preview") == nullptr; }},
        {"File > Print opens the print dialog",
         [&] { menus.Start("&File", ID_FILE_PRINT); },
         [&] {
             printDialog = DialogCaptioned(top, "Print");
             if (printDialog == nullptr) {
                 menus.Follow();
                 return false;
             }
             return SdlWaitUntilShown(printDialog, kProgramShowMs) != FALSE;
         }},
        {"its OK asks for the PDF file",
         [&] {
             RECT ok{};
             ::GetWindowRect(::GetDlgItem(printDialog, IDOK), &ok);
             pointer.Click(printDialog, Centre(ok));
         },
         [&] {
             HWND dialog = FileDialog();
             return dialog != nullptr && SdlWaitUntilShown(dialog, kProgramShowMs);
         }},
        {"the file named writes the drawing's page",
         [&] {
             HWND dialog = FileDialog();
             HWND name = ::GetDlgItem(dialog, kFileNameEdit);
             RECT field{};
             ::GetWindowRect(name, &field);
             pointer.Click(dialog, Centre(field));
             ::SetWindowTextA(name, "");
             pointer.Type(dialog, pdf.string());
             pointer.Key(dialog, VK_RETURN);
         },
         [&] {
             if (FileDialog() != nullptr || !fs::exists(pdf)) {
                 return false;
             }
             const std::string written = Read(pdf);
             return written.rfind("%PDF-", 0) == 0 && written.find("%%EOF") != std::string::npos;
         }},
    };
    DesktopStepRunner runner(
        std::move(steps),
        [&] {
            SaveStuckScreenshot(top, "nuvex_windows_stuck");
            for (const DrawingWindow& window : windows()) {
                std::printf("a window's tree shows %d operations (%d before)\n", OperationCount(window.tree),
                            operations);
            }
        },
        AfterLastStep::QuitLoop, kStepTime);
    RunSteps(program, runner);
    EXPECT_TRUE(runner.Failed().empty()) << StuckAt(runner, pointer);
    EXPECT_TRUE(source.Accepted()) << "the main window refused the drop";
    EXPECT_TRUE(source.Delivered()) << "the main window never asked for the dropped files";
    EXPECT_GT(DrawnOnPage(Read(pdf)), 0u) << "the printed page shows nothing of the drawing";
    for (const std::string& message : program.messages) {
        ADD_FAILURE() << "the program said: " << message;
    }
    if (::IsWindow(top) != FALSE) {
        program.Stop();
    }
    SetDialogAnswerHook(nullptr);
    session.StopBackEnd();
    CurrentPrintPageSetup() = PrintPageSetup{};
}

} // namespace
