// The program on a 1600 x 1000 virtual X screen as a person sees it, once
// on a bare X server and once under openbox: the shipped sample part opened
// in the maximised main window, the File menu over the drawing, the Options
// dialog centred on the main window and its drop-down list open, the
// coordinates pane after the pointer moved over the view, the view's
// context menu, a toolbar button's tooltip and the Window menu listing two
// open drawings, each compared from the X root window's pixels with a
// reviewed picture; and a person's steps: restore and maximise by the caption button, move by the
// caption and resize by an edge (the X server's window follows), the wheel
// over the view after a click elsewhere, arrows and Esc in an open list
// (Esc closes the list, not the dialog), File > Print Preview showing the
// page over most of the screen (a reviewed picture) and zooming in twice,
// the plate's outline whole on the screen at each of the three zooms, F1 and
// Help > Help Topics each asking for the program's help page, which is
// there, and Help Topics on a desktop with no program to show pages saying
// so in a box of a readable width. Skipped without Xvfb or openbox.
#include <gtest/gtest.h>


#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/page_outline.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu_bar.h"
#include "host/shell/addin_host/help_router.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/frames/mpc_status_bar.h"
#include "host/view/nuvex_view.h"
#include "ihost.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/kernel/help.h"
#include "platform/kernel/process.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/menu.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::AfterLastStep;
using nuvex::testing::DesktopStep;
using nuvex::testing::DesktopStepRunner;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::WindowManager;

// Generous limits for a loaded machine: every step waits on the program's
// state or the screen, these only end a hung run.
constexpr auto kStepTime = std::chrono::seconds(40);
constexpr UINT kOptionsCommand = 32771;
constexpr UINT kHelpTopicsCommand = 57667;
constexpr int kOptionsLanguageList = 1001;
constexpr int kPreviewZoomIn = 1011;
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1000;
// Where the pointer rests over the view, from its top left corner: beside
// the sample part, over no curve that could take a hover highlight.
constexpr POINT kOverTheView{37, 41};
// Long enough that the tooltip stays up until its picture is taken on a
// loaded machine (the longest delay a tooltip takes).
constexpr int kTipShownMs = 32767;

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// The first point along the window's caption row, from the right, that
// the frame hit-tests as `hit`; (-1, -1) when none.
POINT CaptionPoint(HWND top, LRESULT hit)
{
    const RECT rect = WindowRectOf(top);
    const int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = rect.right - 1; x > rect.left; --x) {
        if (::SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit) {
            return POINT{x, y};
        }
    }
    return POINT{-1, -1};
}

// The modal dialog up over the main window, else null.
HWND ModalDialog(HWND top)
{
    HWND active = ::GetActiveWindow();
    return active != nullptr && active != top && ::GetWindow(active, GW_OWNER) == top ? active : nullptr;
}

std::string Picture(const char* name, WindowManager manager)
{
    return std::string("host/app/tests/pictures/screen/") + name + "_" + nuvex::testing::NameOf(manager) + ".png";
}

class ScreenTest : public ::testing::TestWithParam<WindowManager> {};

TEST_P(ScreenTest, ThePersonSeesTheProgramAndMovesItsWindowsAndLists)
{
    const WindowManager manager = GetParam();
    nuvex::testing::DesktopSession session(manager, kScreenWidth, kScreenHeight);
    START_DESKTOP(session);

    TestProgramFolder folder;
    folder.AddEntityComponent();
    const std::filesystem::path built = NUVEX_TEST_BIN_DIR;
    // The shipped texts, with two more languages in the Options list so that
    // arrows have somewhere to go.
    folder.Write("Language/language.txt", "EN\n");
    folder.Write("Language/nuvex.txt", ReadFile(built / "Language" / "nuvex.txt") +
                                           "EN LNAME DE Deutsch\nEN LNAME FR Francais\n");
    // The shipped help pages.
    std::filesystem::copy(built / "help", folder.Path() / "help",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path drawing = folder.Path() / "sample_part.nvx";
    std::filesystem::copy_file(built / "samples" / "sample_part.nvx", drawing);

    RunningProgram program({drawing.string()});
    ASSERT_TRUE(StartOnDesktop(program, session));
    ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), kScreenWidth) << "the screen's size does not come from the display";
    ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), kScreenHeight);
    CMainFrame* frame = program.Frame();
    HWND top = frame->GetSafeHwnd();
    CNuvexDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    POSITION position = document->GetFirstViewPosition();
    CView* view = document->GetNextView(position);
    ASSERT_NE(view, nullptr);
    auto* nuvexView = dynamic_cast<CNuvexView*>(view);
    ASSERT_NE(nuvexView, nullptr);
    IHostView* hostView = nullptr;
    document->GetHostDocument()->GetFirstView(&hostView);
    ASSERT_NE(hostView, nullptr);
    auto viewScale = [&] {
        double scale = 0.0;
        hostView->GetScale(&scale);
        return scale;
    };
    nuvex::testing::Pointer& pointer = session.Input();

    // Whether the X server shows the window where the window system has it.
    auto shownWhereItIs = [&](HWND hwnd) {
        RECT shown{};
        return session.ShownRect(hwnd, &shown) && SameRect(shown, WindowRectOf(hwnd));
    };
    CNewMenuBar& menuBar = frame->MenuBar();
    MenuBarChoice menus(pointer, top, menuBar);
    const RECT maximised{-4, -4, kScreenWidth + 4, kScreenHeight + 4};
    RECT restored{};
    RECT before{};
    double scaleBefore = 0.0;
    HWND dialog = nullptr;
    auto list = [&] { return ::GetDlgItem(dialog, kOptionsLanguageList); };
    auto listDropped = [&] { return dialog != nullptr && ::SendMessageA(list(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; };
    LRESULT selectionBefore = -1;
    bool dialogStayed = false;
    // Help requests are taken here instead of opening a browser on the
    // desktop, until the steps take away the desktop's opener.
    std::vector<HelpRequest> helpRequests;
    std::optional<ScopedHelpRecorder> helpRecorder;
    helpRecorder.emplace([&](const HelpRequest& request) { helpRequests.push_back(request); });
    std::optional<ScopedProgramStarter> noOpener;
    std::vector<std::string> openerAsked;
    std::string helpMessage;
    RECT helpBox{};
    RECT helpText{};
    HWND preview = nullptr;
    RECT previewShown{};
    SCROLLINFO previewBar{};
    int previewWidthBefore = 0;
    // The plate's outline as the screen shows it now in the preview's room
    // below its buttons.
    PageOutline plateSeen;
    auto plateOnScreen = [&] {
        if (DisplayBackend* backend = CurrentDisplayBackend()) {
            backend->Present();
        }
        RECT client{};
        ::GetClientRect(preview, &client);
        POINT origin{0, 0};
        ::ClientToScreen(preview, &origin);
        RECT button{};
        ::GetWindowRect(::GetDlgItem(preview, IDCANCEL), &button);
        const nuvex::testing::ScreenImage screen = session.Screen();
        const RECT room{origin.x, button.bottom + 2, origin.x + client.right, origin.y + client.bottom};
        const GdiSurface pixels = screen.Surface();
        plateSeen = FindPageOutline(pixels.pixels, pixels.stride, room);
        return plateSeen;
    };
    // Every request since the first `from` asked for the program's page, which is there.
    auto askedForHome = [&](size_t from) {
        if (helpRequests.size() <= from) {
            return false;
        }
        for (size_t i = from; i < helpRequests.size(); ++i) {
            if (helpRequests[i].requested != HostHelpPage("EN") || !helpRequests[i].pageExists) {
                return false;
            }
        }
        return true;
    };
    size_t requestsBefore = 0;
    std::string coordinatesBefore;
    POINT contextAt{};
    HWND tip = nullptr;

    std::vector<DesktopStep> steps = {
        {"the main window fills the screen, maximised",
         [] {},
         [&] { return ::IsZoomed(top) != FALSE && SameRect(WindowRectOf(top), maximised) && shownWhereItIs(top); }},
        session.ScreenStep(Picture("main_window_maximised", manager)),
        {"the File menu opens over the drawing",
         [&] {
             const int file = MenuPosition(menuBar.GetMenu(), "&File");
             pointer.Click(top, Centre(MenuBarButton(menuBar, file)));
         },
         PopupMenuShown},
        session.ScreenStep(Picture("file_menu_open", manager)),
        {"Esc closes the menu", [&] { pointer.Key(top, VK_ESCAPE); },
         [&] { return FindPopupMenuWindow() == nullptr; }},
        // The person's steps on the main window.
        {"the caption's button restores the window",
         [&] { pointer.Click(top, CaptionPoint(top, HTMAXBUTTON)); },
         [&] {
             restored = WindowRectOf(top);
             return ::IsZoomed(top) == FALSE && restored.right - restored.left < kScreenWidth && shownWhereItIs(top);
         }},
        {"a drag of the caption moves the window",
         [&] {
             before = WindowRectOf(top);
             const POINT from = CaptionPoint(top, HTCAPTION);
             pointer.Move(top, from);
             pointer.Press(top, from);
             pointer.Move(top, POINT{from.x + 30, from.y + 20});
             pointer.Move(top, POINT{from.x + 60, from.y + 40});
             pointer.Release(top, POINT{from.x + 60, from.y + 40});
         },
         [&] {
             RECT moved = before;
             OffsetRect(&moved, 60, 40);
             return SameRect(WindowRectOf(top), moved) && ::GetCapture() == nullptr && shownWhereItIs(top);
         }},
        {"a drag of the right edge widens the window",
         [&] {
             before = WindowRectOf(top);
             const POINT from{before.right - 2, (before.top + before.bottom) / 2};
             pointer.Move(top, from);
             pointer.Press(top, from);
             pointer.Move(top, POINT{from.x + 40, from.y});
             pointer.Move(top, POINT{from.x + 80, from.y});
             pointer.Release(top, POINT{from.x + 80, from.y});
         },
         [&] {
             RECT widened = before;
             widened.right += 80;
             return SameRect(WindowRectOf(top), widened) && ::GetCapture() == nullptr && shownWhereItIs(top);
         }},
        {"the caption's button maximises the window again",
         [&] { pointer.Click(top, CaptionPoint(top, HTMAXBUTTON)); },
         [&] { return ::IsZoomed(top) != FALSE && SameRect(WindowRectOf(top), maximised) && shownWhereItIs(top); }},
        // The wheel zooms the view under the pointer whatever was clicked.
        {"the wheel over the view after a click in it zooms",
         [&] {
             RECT area{};
             view->GetWindowRect(&area);
             pointer.Click(top, POINT{area.left + 20, area.bottom - 20});
             scaleBefore = viewScale();
             pointer.Wheel(top, Centre(area), 1);
         },
         [&] { return std::fabs(viewScale() - scaleBefore) > 1e-12; }},
        {"the wheel over the view after a click on the status bar zooms",
         [&] {
             RECT bar{};
             frame->StatusBar().GetWindowRect(&bar);
             pointer.Click(top, POINT{bar.left + 40, (bar.top + bar.bottom) / 2});
             RECT area{};
             view->GetWindowRect(&area);
             scaleBefore = viewScale();
             pointer.Wheel(top, Centre(area), -1);
         },
         [&] { return std::fabs(viewScale() - scaleBefore) > 1e-12; }},
        // A dialog centred on the main window, and its drop-down list.
        {"Tools > Options opens the dialog centred on the main window",
         [&] { menus.Start("&Tools", kOptionsCommand); },
         [&] {
             dialog = ModalDialog(top);
             if (dialog == nullptr) {
                 menus.Follow();
                 return false;
             }
             const POINT centre = Centre(WindowRectOf(dialog));
             const POINT owner = Centre(WindowRectOf(top));
             EXPECT_LE(std::abs(centre.x - owner.x), 1);
             EXPECT_LE(std::abs(centre.y - owner.y), 1);
             return SdlWaitUntilShown(dialog, kProgramShowMs) && shownWhereItIs(dialog);
         }},
        session.ScreenStep(Picture("options_dialog_centred", manager)),
        {"a click on the language list opens it",
         [&] {
             RECT field{};
             ::GetWindowRect(list(), &field);
             pointer.Click(dialog, Centre(field));
         },
         [&] { return listDropped(); }},
        session.ScreenStep(Picture("dropdown_list_open", manager)),
        {"Down moves the selection in the open list",
         [&] {
             selectionBefore = ::SendMessageA(list(), CB_GETCURSEL, 0, 0);
             pointer.Key(dialog, VK_DOWN);
         },
         [&] { return listDropped() && ::SendMessageA(list(), CB_GETCURSEL, 0, 0) != selectionBefore; }},
        {"Esc closes only the list",
         [&] { pointer.Key(dialog, VK_ESCAPE); },
         [&] {
             if (listDropped()) {
                 return false;
             }
             dialogStayed = ModalDialog(top) == dialog;
             return true;
         }},
        {"the dialog's Cancel closes it",
         [&] {
             RECT cancel{};
             ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &cancel);
             pointer.Click(dialog, Centre(cancel));
         },
         [&] { return ::IsWindow(dialog) == FALSE || ModalDialog(top) == nullptr; }},
        // What the pointer shows over the view and the toolbar. The click
        // in the view above began a selection box; a second click, beside
        // the part, closes it round no curve, so that no box follows the
        // pointer.
        {"a second click in the view closes the box the first began",
         [&] {
             RECT area{};
             view->GetWindowRect(&area);
             pointer.Click(top, POINT{area.left + kOverTheView.x, area.top + 2 * kOverTheView.y});
         },
         [&] { return !nuvexView->Input().IsBoxStarted(); }},
        {"the coordinates pane follows the pointer over the view",
         [&] {
             coordinatesBefore = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
             RECT area{};
             view->GetWindowRect(&area);
             pointer.Move(top, POINT{area.left + kOverTheView.x, area.top + kOverTheView.y});
         },
         [&] {
             const std::string now = frame->StatusBar().GetPaneText(kCoordinatesPane).GetString();
             return now != coordinatesBefore && now.find(" , ") != std::string::npos;
         }},
        session.ScreenStep(Picture("coordinates_follow_pointer", manager)),
        {"a right click in the view opens its context menu at the pointer",
         [&] {
             RECT area{};
             view->GetWindowRect(&area);
             contextAt = POINT{area.left + kOverTheView.x, area.top + kOverTheView.y};
             pointer.Click(top, contextAt, 3);
         },
         [&] {
             HWND popup = FindPopupMenuWindow();
             if (popup == nullptr || !SdlWaitUntilShown(popup, kProgramShowMs) || !shownWhereItIs(popup)) {
                 return false;
             }
             const RECT shown = WindowRectOf(popup);
             EXPECT_LE(std::abs(shown.left - contextAt.x), 4);
             EXPECT_LE(std::abs(shown.top - contextAt.y), 4);
             return true;
         }},
        session.ScreenStep(Picture("view_context_menu", manager)),
        {"Esc closes the context menu", [&] { pointer.Key(top, VK_ESCAPE); },
         [&] { return FindPopupMenuWindow() == nullptr; }},
        {"a toolbar button under the pointer shows its tooltip",
         [&] {
             CMainToolBar& toolbar = *frame->Toolbars().front();
             tip = reinterpret_cast<HWND>(toolbar.SendMessage(TB_GETTOOLTIPS, 0, 0));
             ASSERT_NE(tip, nullptr);
             ::SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShownMs);
             RECT button{};
             toolbar.GetItemRect(0, &button);
             toolbar.ClientToScreen(&button);
             pointer.Move(top, Centre(button));
         },
         [&] {
             char text[80] = {};
             ::GetWindowTextA(tip, text, sizeof text);
             return ::IsWindowVisible(tip) != FALSE && std::string(text) == "New" &&
                    SdlWaitUntilShown(tip, kProgramShowMs) && shownWhereItIs(tip);
         }},
        session.ScreenStep(Picture("toolbar_tooltip", manager)),
        // Two drawings in the Window menu.
        {"the pointer leaves the toolbar and the tooltip goes",
         [&] {
             RECT bar{};
             frame->StatusBar().GetWindowRect(&bar);
             pointer.Move(top, POINT{bar.left + 40, (bar.top + bar.bottom) / 2});
         },
         [&] { return ::IsWindowVisible(tip) == FALSE; }},
        // Print Preview: the page, large enough to read, and zoom.
        {"File > Print Preview shows the page over most of the main window",
         [&] {
             menus.Start("&File", ID_FILE_PRINT_PREVIEW);
         },
         [&] {
             preview = ModalDialog(top);
             if (preview == nullptr) {
                 menus.Follow();
                 return false;
             }
             previewShown = WindowRectOf(preview);
             return menus.Done(SdlWaitUntilShown(preview, kProgramShowMs) && shownWhereItIs(preview));
         }},
        session.ScreenStep(Picture("print_preview", manager)),
        {"the screen shows every side of the plate's outline on the whole page", [] {},
         [&] { return plateOnScreen().Whole(); }, {}, [&] { return plateSeen.Text(); }},
        {"Zoom In enlarges the page past the window, which scrolls",
         [&] {
             RECT button{};
             ::GetWindowRect(::GetDlgItem(preview, kPreviewZoomIn), &button);
             pointer.Click(preview, Centre(button));
         },
         [&] {
             previewBar = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
             return ::GetScrollInfo(preview, SB_VERT, &previewBar) != FALSE &&
                    previewBar.nMax + 1 > static_cast<int>(previewBar.nPage) &&
                    (::GetWindowLongPtrA(preview, GWL_STYLE) & WS_VSCROLL) != 0;
         }},
        {"the screen shows every side of the plate's outline one step in", [] {},
         [&] { return plateOnScreen().Whole(); }, {}, [&] { return plateSeen.Text(); }},
        {"Zoom In again enlarges the page once more",
         [&] {
             previewWidthBefore = previewBar.nMax + 1;
             RECT button{};
             ::GetWindowRect(::GetDlgItem(preview, kPreviewZoomIn), &button);
             pointer.Click(preview, Centre(button));
         },
         [&] {
             previewBar = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
             return ::GetScrollInfo(preview, SB_VERT, &previewBar) != FALSE &&
                    previewBar.nMax + 1 > previewWidthBefore;
         }},
        {"the screen shows every side of the plate's outline two steps in", [] {},
         [&] { return plateOnScreen().Whole(); }, {}, [&] { return plateSeen.Text(); }},
        {"the preview's Close closes it",
         [&] {
             RECT close{};
             ::GetWindowRect(::GetDlgItem(preview, IDCANCEL), &close);
             pointer.Click(preview, Centre(close));
         },
         [&] { return ::IsWindow(preview) == FALSE || ModalDialog(top) == nullptr; }},
        {"File > New opens a second drawing", [&] { menus.Start("&File", ID_FILE_NEW); },
         [&] { return menus.Done(program.ActiveDocument() != document && program.ActiveDocument() != nullptr); }},
        {"the Window menu opens listing both drawings",
         [&] {
             const int window = MenuPosition(menuBar.GetMenu(), "&Window");
             pointer.Click(top, Centre(MenuBarButton(menuBar, window)));
         },
         [&] {
             HWND popup = FindPopupMenuWindow();
             return popup != nullptr && SdlWaitUntilShown(popup, kProgramShowMs) && shownWhereItIs(popup);
         }},
        session.ScreenStep(Picture("window_menu_two_drawings", manager)),
        {"Esc closes the Window menu", [&] { pointer.Key(top, VK_ESCAPE); },
         [&] { return FindPopupMenuWindow() == nullptr; }},
        // Help: F1 and the Help menu's Help Topics each reach the program's page.
        {"F1 asks for the program's help page", [&] { pointer.Key(top, VK_F1); }, [&] { return askedForHome(0); }},
        {"Help > Help Topics asks for the program's help page",
         [&] {
             requestsBefore = helpRequests.size();
             menus.Start("&Help", kHelpTopicsCommand);
         },
         [&] { return menus.Done(askedForHome(requestsBefore)); }},
        // A desktop with no program to open web pages: Help says so, naming
        // the page's file, in a box of a readable width.
        {"Help > Help Topics with no program to show the page says so",
         [&] {
             // The message box shows on the screen instead of being answered.
             SetDialogAnswerHook(nullptr);
             helpRecorder.reset();
             noOpener.emplace([&](const std::string& program, const std::vector<std::string>&) {
                 openerAsked.push_back(program);
                 return false;
             });
             menus.Start("&Help", kHelpTopicsCommand);
         },
         [&] {
             HWND box = ModalDialog(top);
             if (box == nullptr) {
                 menus.Follow();
                 return false;
             }
             if (!SdlWaitUntilShown(box, kProgramShowMs) || !shownWhereItIs(box)) {
                 return false;
             }
             char text[2048] = {};
             ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
             helpMessage = text;
             helpBox = WindowRectOf(box);
             helpText = WindowRectOf(::GetDlgItem(box, 0xFFFF));
             return FindPopupMenuWindow() == nullptr;
         }},
        {"Enter closes the message", [&] { pointer.Key(ModalDialog(top), VK_RETURN); },
         [&] {
             if (ModalDialog(top) != nullptr) {
                 return false;
             }
             program.AnswerMessageBoxesOnly();
             return true;
         }},
    };
    DesktopStepRunner runner(
        std::move(steps),
        [&] {
            SaveStuckScreenshot(top, "nuvex_screen_stuck");
            const RECT rect = WindowRectOf(top);
            RECT shown{};
            const bool known = session.ShownRect(top, &shown);
            std::printf("main window {%d, %d, %d, %d}%s; the X server shows it %s{%d, %d, %d, %d}\n",
                        static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                        static_cast<int>(rect.bottom), ::IsZoomed(top) != FALSE ? " maximised" : "",
                        known ? "" : "nowhere ", static_cast<int>(shown.left), static_cast<int>(shown.top),
                        static_cast<int>(shown.right), static_cast<int>(shown.bottom));
        },
        AfterLastStep::QuitLoop, kStepTime);
    RunSteps(program, runner);
    EXPECT_TRUE(runner.Failed().empty()) << StuckAt(runner, pointer);
    EXPECT_TRUE(dialogStayed) << "Esc in the open list closed the dialog";
    EXPECT_EQ(openerAsked, std::vector<std::string>{"xdg-open"});
    EXPECT_EQ(helpMessage.rfind("No program could show the help page ", 0), 0u) << helpMessage;
    EXPECT_NE(helpMessage.find((folder.Path() / "help" / "EN" / "html" / "home.htm").string()), std::string::npos)
        << helpMessage;
    // Wrapped at a readable width: several lines, no wider than the page's
    // path (a word of its own) needs, instead of one line across the screen.
    EXPECT_LT(helpBox.right - helpBox.left, 800) << "the message is not wrapped at a readable width";
    EXPECT_GE(helpText.bottom - helpText.top, 36) << "the message is not wrapped at a readable width";
    // The preview takes most of the maximised main window.
    EXPECT_GE((previewShown.right - previewShown.left) * 10, kScreenWidth * 8);
    EXPECT_GE((previewShown.bottom - previewShown.top) * 10, kScreenHeight * 8);
    if (::IsWindow(top) != FALSE) {
        program.Stop();
    }
    session.StopBackEnd();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenTest, ::testing::Values(WindowManager::None, WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                             return std::string(nuvex::testing::NameOf(info.param));
                         });

} // namespace
