// A person's habits at the keyboard and the pointer, in the program with the
// milling add-in on a virtual X server, bare and under openbox, with real
// pointer and key input through the X server: the frame's shortcuts after a
// click in each pane, in the view and in a panel's field (which keeps its
// own Ctrl+Z), and after Alt+F and Esc; double clicks whose presses the X
// server takes 0.1, 0.25 and 0.35 s apart, and the desktop's published
// double-click settings; Enter on the empty command line closing the
// operation's panel as its Ok does, with one operation added; Tab, Enter and
// the wheel in a milling panel taller than its pane, and Tab scrolling the
// panel of a short main window to each control it reaches; the Features
// tree's horizontal bar for a label wider than its pane; and the window
// manager's maximise and resize of the main window. What each step did is
// read from the program's state and from the X server's screen where a
// person would look. Skipped without Xvfb or openbox.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/feature_command_probe.h"
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/message_rows.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/tests/message_recorder.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::MachinePart;
using nuvex::testing::ManagerSizeHints;
using nuvex::testing::Pointer;
using nuvex::testing::WindowManager;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

// The Add Milling 2.5D Operation panel's coordinate fields, and the pocket
// panel's fields.
constexpr int kOriginX = 108;
constexpr int kOriginY = 109;
constexpr int kZTop = 200;
constexpr int kZSafePlane = 203;
constexpr int kOffset = 210;

// The right button, whose drag with Alt held resizes a window under openbox.
constexpr int kRightButton = 3;

std::string Name(const ::testing::TestParamInfo<WindowManager>& info) { return nuvex::testing::NameOf(info.param); }

// The screen's pixels of `area` as a checksum, once the program's last
// paints are on the X server: the root window's, what a person sees.
uint64_t ScreenChecksum(DesktopSession& session, RECT area)
{
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const nuvex::testing::ScreenImage screen = session.Screen();
    uint64_t checksum = 1469598103934665603ull;
    for (LONG y = area.top; y < area.bottom; ++y)
        for (LONG x = area.left; x < area.right; ++x)
            checksum = (checksum ^ screen.At(POINT{x, y})) * 1099511628211ull;
    return checksum;
}

// How many of the screen's pixels of `area` show the colour `index`
// (COLOR_*), once the program's last paints are there.
int ScreenCount(DesktopSession& session, RECT area, int index)
{
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const COLORREF colour = ::GetSysColor(index);
    const uint32_t rgb = (static_cast<uint32_t>(GetRValue(colour)) << 16) |
                         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
    return session.Screen().Count(area, rgb);
}

// Whether the screen's row `y` shows what the top-level window `top` drew
// there, nine pixels in ten, across the window's width.
bool ScreenShowsWindowRow(DesktopSession& session, HWND top, int y)
{
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const GdiSurface drawn = GetWindowSurface(top);
    const RECT window = WindowRectOf(top);
    const nuvex::testing::ScreenImage screen = session.Screen();
    const int row = y - window.top;
    if (drawn.pixels == nullptr || row < 0 || row >= drawn.height)
        return false;
    int same = 0;
    int width = 0;
    for (int x = 0; x < drawn.width; ++x) {
        const POINT at{window.left + x, y};
        if (at.x < 0 || at.x >= screen.width)
            continue;
        ++width;
        const uint32_t own = drawn.pixels[static_cast<size_t>(row) * static_cast<size_t>(drawn.stride) +
                                          static_cast<size_t>(x)] & 0xFFFFFF;
        same += screen.At(at) == own ? 1 : 0;
    }
    return width > 0 && same * 10 >= width * 9;
}

std::pair<DWORD, DWORD> SelectionOf(HWND edit)
{
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// The first point along the window's caption row, from the right, that
// the frame hit-tests as `hit`; (-1, -1) when none.
POINT CaptionPoint(HWND top, LRESULT hit)
{
    const RECT rect = WindowRectOf(top);
    const int y = rect.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = rect.right - 1; x > rect.left; --x)
        if (::SendMessageA(top, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == hit)
            return POINT{x, y};
    return POINT{-1, -1};
}

bool SameRect(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

// "(left, top)-(right, bottom)", for a failure's message.
std::string RectText(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

// Where the X server shows `top`, for a failure's message.
std::string ShownRectText(const DesktopSession& session, HWND top)
{
    RECT shown{};
    return session.ShownRect(top, &shown) ? RectText(shown) : std::string("nowhere");
}

// The program with the milling add-in started on the desktop with the
// drawing, the file dialog left to the person (as Ctrl+O shows it), and
// what the tests ask of it.
class HabitsDesk : public MillingDesk {
public:
    HabitsDesk(DesktopSession& session, const std::string& name) : MillingDesk(session, name)
    {
        Program().AnswerMessageBoxesOnly();
    }

    // The labels of the features tree, depth first.
    std::vector<std::string> FeatureLabels()
    {
        std::vector<std::string> labels;
        HWND tree = PageWindow(kFeaturesPage);
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
            for (; item != nullptr; item = reinterpret_cast<HTREEITEM>(::SendMessageA(
                                        tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
                const std::string text = TreeItemText(tree, item);
                labels.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + text.substr(0, text.find(" <")));
                walk(reinterpret_cast<HTREEITEM>(
                         ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
                     depth + 1);
            }
        };
        if (tree != nullptr)
            walk(TreeRootItem(tree), 0);
        return labels;
    }

    // Ctrl+O as a person presses it, keys to `keys`.
    void ControlKey(int key)
    {
        Input().KeyDown(Top(), VK_CONTROL);
        Input().Key(Top(), key);
        Input().KeyUp(Top(), VK_CONTROL);
    }
    // Whether the file dialog shows on the X server where the window system
    // has it, its face on the screen.
    bool FileDialogOnScreen()
    {
        HWND dialog = FileDialog();
        if (dialog == nullptr || !SdlWaitUntilShown(dialog, kProgramShowMs))
            return false;
        RECT shown{};
        const RECT rect = WindowRectOf(dialog);
        if (!Session().ShownRect(dialog, &shown) || !SameRect(shown, rect))
            return false;
        const int area = (rect.right - rect.left) * (rect.bottom - rect.top);
        // Its face round the name field and the folder's list.
        return ScreenCount(Session(), rect, COLOR_BTNFACE) > area / 5;
    }
    // The steps of Ctrl+O with the focus where `where` put it: the file
    // dialog shows, and Esc closes it again.
    std::vector<DesktopStep> CtrlOSteps(const std::string& where)
    {
        return {
            {"Ctrl+O after " + where + " shows the file dialog", [this] { ControlKey('O'); },
             [this] { return FileDialogOnScreen(); }, [] { return FileDialog() != nullptr; }},
            {"Esc closes the file dialog", [this] { Input().Key(FileDialog(), VK_ESCAPE); },
             [] { return FileDialog() == nullptr; }},
        };
    }

    // A click in the command line gives it the focus.
    DesktopStep CommandLineClickStep()
    {
        return {"a click in the command line gives it the focus", [this] { ClickControl(CommandLine()); },
                [this] { return FocusIn(CommandLine()); }};
    }
    // A click in the view's lower left corner (over no curve) gives the view
    // the focus.
    DesktopStep ViewClickStep(const std::string& name)
    {
        return {name, [this] { Input().Click(Top(), ViewCorner()); },
                [this] { return FocusIn(FirstView(Document())->GetSafeHwnd()); }};
    }
    POINT ViewCorner()
    {
        const RECT view = ViewRect();
        return POINT{view.left + 30, view.bottom - 30};
    }
};

class Habits : public ::testing::TestWithParam<WindowManager> {};

// The frame's shortcuts and menu keys wherever the focus is in the main
// window: after a click on the Features tab, on the tree's item, in the
// view, in the command line and in a panel's field; Alt+F opens the File
// menu from the tree, and after Esc closes it the bar is idle again (its
// button looks as it did) and Ctrl+O opens; the field keeps its own Ctrl+Z.
TEST_P(Habits, ShortcutsReachTheFrameWhereverTheFocusIs)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-shortcuts");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    CNewMenuBar& menuBar = desk.Frame().MenuBar();
    const RECT fileButton = MenuBarButton(menuBar, kFileMenu);
    uint64_t idleFileButton = 0;
    HWND tabs = nullptr;
    HWND field = nullptr;

    std::vector<DesktopStep> steps = desk.AddOperationSteps();
    steps.push_back({"a click on the Features tab shows the tree and takes the focus",
                     [&] {
                         RECT tab{};
                         tabs = habits.PageTab(kFeaturesPage, &tab);
                         pointer.Click(top, Centre(tab));
                     },
                     [&] {
                         if (!habits.PageShown(kFeaturesPage) || !FocusIn(tabs))
                             return false;
                         idleFileButton = ScreenChecksum(session, fileButton);
                         return true;
                     }});
    for (DesktopStep& step : habits.CtrlOSteps("a click on the Features tab"))
        steps.push_back(step);
    steps.push_back({"a click on the tree's item gives the tree the focus",
                     [&] {
                         HWND tree = habits.PageWindow(kFeaturesPage);
                         desk.ClickTreeItem(tree, TreeRootItem(tree));
                     },
                     [&] { return FocusIn(habits.PageWindow(kFeaturesPage)); }});
    for (DesktopStep& step : habits.CtrlOSteps("a click on the tree's item"))
        steps.push_back(step);
    steps.push_back({"Alt+F from the tree opens the File menu",
                     [&] {
                         pointer.KeyDown(top, VK_MENU);
                         pointer.Key(top, 'F');
                         pointer.KeyUp(top, VK_MENU);
                     },
                     PopupMenuShown});
    steps.push_back({"Esc closes it, and the File button looks idle again",
                     [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return FindPopupMenuWindow() == nullptr && ScreenChecksum(session, fileButton) == idleFileButton; }});
    for (DesktopStep& step : habits.CtrlOSteps("Alt+F and Esc"))
        steps.push_back(step);
    steps.push_back(habits.ViewClickStep("a click in the view gives the view the focus"));
    for (DesktopStep& step : habits.CtrlOSteps("a click in the view"))
        steps.push_back(step);
    // The first click began a selection box; this one closes it round nothing.
    steps.push_back({"a second click in the view closes the box the first began",
                     [&] { pointer.Click(top, habits.ViewCorner()); },
                     [&] { return !FirstView(desk.Document())->Input().IsBoxStarted(); }});
    steps.push_back(habits.CommandLineClickStep());
    for (DesktopStep& step : habits.CtrlOSteps("a click in the command line"))
        steps.push_back(step);
    steps.push_back(habits.OperationPanelStep());
    steps.push_back({"a click in the panel's X field gives it the focus",
                     [&] {
                         field = desk.PanelControl(kOriginX, WC_EDITA);
                         desk.ClickControl(field);
                     },
                     [&] { return FocusIn(field); }});
    // The second time the dialog is closed by a click on its Cancel, and
    // the key pressed right after reaches the frame: the keyboard is the
    // main window's again as soon as the dialog is gone.
    steps.push_back(habits.CtrlOSteps("a click in a panel's field").front());
    steps.push_back({"a click on the file dialog's Cancel closes it",
                     [&] { pointer.Click(top, Centre(WindowRectOf(::GetDlgItem(FileDialog(), IDCANCEL)))); },
                     [] { return FileDialog() == nullptr; }, [] { return FileDialog() == nullptr; }});
    for (DesktopStep& step : habits.CtrlOSteps("the file dialog closed by a click"))
        steps.push_back(step);
    steps.push_back({"a click in the field after the dialog gives it the focus again",
                     [&] { desk.ClickControl(field); }, [&] { return FocusIn(field); }});
    steps.push_back({"a 7 typed at the field's end",
                     [&] {
                         pointer.Key(top, VK_END);
                         pointer.Type(top, "7");
                     },
                     [&] { return WindowText(field) == "0.0007"; }});
    steps.push_back({"Ctrl+Z in the field undoes the typing in the field", [&] { habits.ControlKey('Z'); },
                     [&] { return WindowText(field) == "0.000" && desk.CommandRunning(); }});
    steps.push_back({"Esc in the field cancels the command", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning() && desk.PanelControl(kPanelOk) == nullptr; }});
    EXPECT_EQ(habits.Run(std::move(steps), "habits_shortcuts_stuck"), "");
}

// Enter on the empty command line does what the panel's Ok does: the
// operation is added and its panel closes (the features show instead),
// with the focus in the command line and in the view alike; each Enter
// adds one operation, none starts the command again.
TEST_P(Habits, EnterOnTheEmptyCommandLineIsThePanelsOk)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-enter");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    const auto closedWith = [&](const std::vector<std::string>& labels) {
        return [&, labels] {
            return !desk.CommandRunning() && desk.PanelControl(kPanelOk) == nullptr &&
                   habits.PageShown(kFeaturesPage) && habits.FeatureLabels() == labels;
        };
    };
    const std::vector<std::string> one = {"Milling 2.5D", "  Operation 1"};
    const std::vector<std::string> two = {"Milling 2.5D", "  Operation 1", "  Operation 2"};

    std::vector<DesktopStep> steps = {
        habits.OperationPanelStep(),
        habits.CommandLineClickStep(),
        {"Enter on the empty line adds the operation and closes the panel", [&] { pointer.Key(top, VK_RETURN); },
         closedWith(one)},
        habits.OperationPanelStep(),
        habits.ViewClickStep("a click in the view gives the view the focus"),
        {"Enter in the view adds the second operation and closes the panel", [&] { pointer.Key(top, VK_RETURN); },
         closedWith(two)},
    };
    EXPECT_EQ(habits.Run(std::move(steps), "habits_enter_stuck"), "");
}

// A pocket panel taller than its pane (an 800 x 600 screen): Tab and
// Shift+Tab go from field to field in reading order, the field reached
// showing its number selected; Enter in a field computes the toolpath with
// what was typed (the view shows the new toolpath); the wheel over the
// panel scrolls it, and back.
TEST_P(Habits, PanelsTakeTabEnterAndTheWheel)
{
    DesktopSession session(GetParam(), 800, 600);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-panel");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    MessageRecorder recorder;
    recorder.Only({WM_COMMAND});
    recorder.ReadDetails(nuvex::controls::testing::ReadControlDetails);
    recorder.Attach();
    auto field = [&](int id) { return desk.Field(id); };
    auto recalculateClicks = [&] {
        int clicks = 0;
        for (const Delivered& delivered : recorder.Log())
            if (delivered.message == WM_COMMAND && delivered.delivery == MessageDelivery::Sent &&
                delivered.DetailOf("id") == kRecalculate && delivered.DetailOf("code") == BN_CLICKED)
                ++clicks;
        return clicks;
    };
    // Whether the field has the focus with all its text selected, and the
    // screen shows the selection's colour in it.
    auto selectedInFocus = [&](int id) {
        HWND edit = field(id);
        const std::string text = WindowText(edit);
        const auto selection = SelectionOf(edit);
        return FocusIn(edit) && !text.empty() && selection.first == 0 && selection.second == text.size() &&
               ScreenCount(session, WindowRectOf(edit), COLOR_HIGHLIGHT) > 20;
    };
    uint64_t viewBefore = 0;
    int clicksBefore = 0;
    RECT zTopBefore{};

    std::vector<DesktopStep> steps = desk.AddOperationSteps();
    steps.push_back(desk.PocketPanelStep());
    steps.push_back({"a click in Z Top gives it the focus", [&] { desk.ClickControl(field(kZTop)); },
                     [&] { return FocusIn(field(kZTop)); }});
    steps.push_back({"Tab goes to Z Bottom", [&] { pointer.Key(top, VK_TAB); },
                     [&] { return selectedInFocus(kZBottom); }});
    steps.push_back({"Tab goes on to Z Safe Plane", [&] { pointer.Key(top, VK_TAB); },
                     [&] { return selectedInFocus(kZSafePlane); }});
    steps.push_back({"Shift+Tab goes back to Z Bottom",
                     [&] {
                         pointer.KeyDown(top, VK_SHIFT);
                         pointer.Key(top, VK_TAB);
                         pointer.KeyUp(top, VK_SHIFT);
                     },
                     [&] { return selectedInFocus(kZBottom); }});
    steps.push_back({"the depth typed over the selected number", [&] { pointer.Type(top, kDepth); },
                     [&] { return desk.DepthTyped(); }});
    steps.push_back(desk.ZoomAllStep());
    steps.push_back({"a box round the pocket picks it and shows its toolpath", [&] { desk.DragPocketBox(); },
                     [&] {
                         CNuvexDoc* document = desk.Document();
                         const std::optional<FeatureCommandProbe> probe =
                             document != nullptr ? ProbeFeatureCommand(document->GetActiveCommandObject())
                                                 : std::nullopt;
                         return probe && !probe->picked.empty();
                     }});
    // The keys wait until the click is in (a window manager may pass a
    // press on after the keys typed behind it).
    steps.push_back({"a click in the Offset field gives it the focus", [&] { desk.ClickControl(field(kOffset)); },
                     [&] { return FocusIn(field(kOffset)); }});
    // What the view shows and the computations made, once the offset is typed.
    steps.push_back({"an offset typed over its number",
                     [&] {
                         pointer.Key(top, VK_END);
                         for (size_t i = WindowText(field(kOffset)).size(); i > 0; --i)
                             pointer.Key(top, VK_BACK);
                         pointer.Type(top, "3");
                     },
                     [&] {
                         if (WindowText(field(kOffset)) != "3")
                             return false;
                         viewBefore = ScreenChecksum(session, desk.ViewRect());
                         clicksBefore = recalculateClicks();
                         return true;
                     }});
    steps.push_back({"Enter in the field computes the toolpath with it", [&] { pointer.Key(top, VK_RETURN); },
                     [&] {
                         return recalculateClicks() == clicksBefore + 1 && desk.CommandRunning() &&
                                ScreenChecksum(session, desk.ViewRect()) != viewBefore;
                     }});
    steps.push_back({"the wheel turned towards the person over the panel scrolls it down",
                     [&] {
                         zTopBefore = WindowRectOf(field(kZTop));
                         pointer.Wheel(top, Centre(zTopBefore), -1);
                     },
                     [&] {
                         const RECT now = WindowRectOf(field(kZTop));
                         return now.top < zTopBefore.top && now.left == zTopBefore.left;
                     }});
    steps.push_back({"the wheel turned away scrolls it back up",
                     [&] { pointer.Wheel(top, Centre(WindowRectOf(field(kZSafePlane))), 1); },
                     [&] { return SameRect(WindowRectOf(field(kZTop)), zTopBefore); }});
    steps.push_back({"Esc cancels the pocket", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning(); }});
    EXPECT_EQ(habits.Run(std::move(steps), "habits_panel_stuck"), "");
}

// The contour panel in a main window of 1400 x 530 pixels, far taller than
// its pane: from Z Top, nine presses of Tab each take the focus to the next
// control, and the panel scrolls so that the control the focus reached lies
// inside the pane, where the screen shows it (a field's number selected in
// the selection's colour).
TEST_P(Habits, TabToAFieldScrolledOutOfThePanelShowsIt)
{
    DesktopSession session(GetParam(), 1400, 530);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-tab-scroll");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    auto field = [&](int id) { return desk.Field(id); };
    // The page's viewport: the page dialog's parent, which clips it.
    auto viewportOf = [](HWND control) {
        HWND page = control != nullptr ? ::GetParent(control) : nullptr;
        HWND viewport = page != nullptr ? ::GetParent(page) : nullptr;
        return viewport != nullptr ? WindowRectOf(viewport) : RECT{};
    };
    // The panel's control that has the focus (a combo box, for its field);
    // null when the focus is not on the panel.
    auto focusedControl = [&] {
        HWND page = field(kZTop) != nullptr ? ::GetParent(field(kZTop)) : nullptr;
        HWND control = ::GetFocus();
        while (control != nullptr && ::GetParent(control) != page)
            control = ::GetParent(control);
        return control;
    };
    auto shownInPane = [&](HWND control) {
        const RECT rect = WindowRectOf(control);
        const RECT viewport = viewportOf(control);
        if (rect.top < viewport.top || rect.bottom > viewport.bottom || rect.left < viewport.left ||
            rect.right > viewport.right)
            return false;
        char className[32] = {};
        ::GetClassNameA(control, className, sizeof className);
        if (std::strcmp(className, WC_EDITA) != 0 || WindowText(control).empty())
            return true;
        // A field reached by Tab shows its number selected.
        return ScreenCount(session, rect, COLOR_HIGHLIGHT) > 20;
    };
    HWND before = nullptr;
    std::vector<int> reached;
    bool scrolled = false;
    RECT zTopAt{};

    std::vector<DesktopStep> steps = desk.AddOperationSteps();
    steps.push_back(desk.PanelStep("the contour button shows the contour's panel", kCommandContourMilling,
                                   [&] { return field(kZTop); }));
    steps.push_back({"a click in Z Top gives it the focus",
                     [&] {
                         zTopAt = WindowRectOf(field(kZTop));
                         desk.ClickControl(field(kZTop));
                     },
                     [&] { return FocusIn(field(kZTop)); }});
    for (int press = 1; press <= 9; ++press) {
        steps.push_back({"Tab " + std::to_string(press) + " takes the focus on, to a control the pane shows",
                         [&] {
                             before = focusedControl();
                             pointer.Key(top, VK_TAB);
                         },
                         [&] {
                             HWND now = focusedControl();
                             if (now == nullptr || now == before || !shownInPane(now))
                                 return false;
                             reached.push_back(::GetDlgCtrlID(now));
                             scrolled = scrolled || WindowRectOf(field(kZTop)).top != zTopAt.top;
                             return true;
                         },
                         {},
                         [&] {
                             HWND now = focusedControl();
                             return "the focus on control " + std::to_string(::GetDlgCtrlID(now)) + " at " +
                                    RectText(WindowRectOf(now)) + ", the pane shows " + RectText(viewportOf(now));
                         }});
    }
    steps.push_back({"Esc cancels the contour", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning(); }});
    EXPECT_EQ(habits.Run(std::move(steps), "habits_tab_scroll_stuck"), "");
    EXPECT_TRUE(scrolled) << "the panel never had to scroll: the window is not short enough to show the fault";
    EXPECT_EQ(reached.size(), 9u);
}

// An operation for the second machine, which the plug-in writes as "Power
// Control CNC", in a language whose operations are named "Roughing
// operation": its label "Roughing operation 1 <Power Control CNC>" is wider
// than the Features pane, the tree shows a horizontal bar on the screen,
// and a click on its right arrow scrolls the rows to the left.
TEST_P(Habits, ALabelWiderThanTheFeaturesTreeGetsAScrollBar)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-tree-bar");
    ASSERT_NE(habits.Work(), nullptr);
    const std::filesystem::path language = habits.Work()->folder.Path() / "Language" / "strimo.txt";
    std::string texts = ReadFile(language);
    const std::string shipped = "EN STATIC 20021 Operation\n";
    ASSERT_NE(texts.find(shipped), std::string::npos) << language;
    texts.replace(texts.find(shipped), shipped.size(), "EN STATIC 20021 Roughing operation\n");
    std::ofstream(language, std::ios::binary) << texts;
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    constexpr int kMachineList = 105;
    auto machines = [&] { return desk.PanelControl(kMachineList, WC_COMBOBOXA); };
    auto tree = [&] { return habits.PageWindow(kFeaturesPage); };
    auto operation = [&] {
        return reinterpret_cast<HTREEITEM>(::SendMessageA(tree(), TVM_GETNEXTITEM, TVGN_CHILD,
                                                          reinterpret_cast<LPARAM>(TreeRootItem(tree()))));
    };
    auto labelRect = [&] { return TreeItemLabelRect(tree(), operation()); };
    // The band at the tree's bottom where its horizontal bar lies, on the
    // screen.
    auto barBand = [&] {
        RECT client{};
        ::GetClientRect(tree(), &client);
        POINT origin{0, client.bottom};
        ::ClientToScreen(tree(), &origin);
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + ::GetSystemMetrics(SM_CYHSCROLL)};
    };
    // The bar's arrow buttons at both ends of the band: each shows its
    // arrow in the text colour, where without a bar the screen shows the
    // plain face of the tab control below the tree.
    auto arrowsOnScreen = [&] {
        const RECT band = barBand();
        const LONG side = band.bottom - band.top;
        const RECT left{band.left, band.top, band.left + side, band.bottom};
        const RECT right{band.right - side, band.top, band.right, band.bottom};
        return side > 0 && ScreenCount(session, left, COLOR_BTNTEXT) >= 3 &&
               ScreenCount(session, right, COLOR_BTNTEXT) >= 3 &&
               ScreenCount(session, band, COLOR_BTNFACE) * 2 >= (band.right - band.left) * side;
    };
    RECT labelBefore{};
    uint64_t treeBefore = 0;

    std::vector<DesktopStep> steps;
    steps.push_back(desk.PanelStep("the toolbar's Add Milling 2.5D Operation button shows the operation's panel",
                                   kCommandAddOperation, machines));
    steps.push_back({"a click on the machine list opens it", [&] { desk.ClickControl(machines()); },
                     [&] { return ::SendMessageA(machines(), CB_GETDROPPEDSTATE, 0, 0) != FALSE; }});
    steps.push_back({"Down and Enter choose the second machine",
                     [&] {
                         pointer.Key(top, VK_DOWN);
                         pointer.Key(top, VK_RETURN);
                     },
                     [&] {
                         return ::SendMessageA(machines(), CB_GETDROPPEDSTATE, 0, 0) == FALSE &&
                                WindowText(machines()).find("Siemens") != std::string::npos;
                     }});
    steps.push_back({"Ok adds the operation", [&] { desk.ClickControl(desk.PanelControl(kPanelOk)); },
                     [&] { return !desk.CommandRunning() && tree() != nullptr && operation() != nullptr; }});
    steps.push_back({"a click on the Features tab shows the tree",
                     [&] {
                         RECT tab{};
                         habits.PageTab(kFeaturesPage, &tab);
                         pointer.Click(top, Centre(tab));
                     },
                     [&] { return habits.PageShown(kFeaturesPage); }});
    steps.push_back({"the tree's label runs past the pane and the screen shows the tree's horizontal bar", [] {},
                     [&] {
                         RECT client{};
                         ::GetClientRect(tree(), &client);
                         return TreeItemText(tree(), operation()) == "Roughing operation 1 <Power Control CNC>" &&
                                labelRect().right > client.right && arrowsOnScreen();
                     },
                     {},
                     [&] {
                         RECT client{};
                         ::GetClientRect(tree(), &client);
                         return "the label " + RectText(labelRect()) + " in a client " + RectText(client);
                     }});
    steps.push_back({"a click on the bar's right arrow scrolls the rows to the left",
                     [&] {
                         labelBefore = labelRect();
                         RECT client{};
                         ::GetClientRect(tree(), &client);
                         treeBefore = ScreenChecksum(session, WindowRectOf(tree()));
                         const RECT band = barBand();
                         pointer.Click(top, POINT{band.right - (band.bottom - band.top) / 2,
                                                  (band.top + band.bottom) / 2});
                     },
                     [&] {
                         return labelRect().left < labelBefore.left &&
                                ScreenChecksum(session, WindowRectOf(tree())) != treeBefore;
                     }});
    EXPECT_EQ(habits.Run(std::move(steps), "habits_tree_bar_stuck"), "");
}

// Presses the X server takes `gapMs` apart at `at`, while the program is
// busy (as on a loaded machine) until both are in: DoubleClick returns
// once the X server has taken them, and the program, on this thread, reads
// nothing meanwhile; it then reads them together, and only their own times
// tell how far apart they were.
void DoubleClickWhileBusy(Pointer& pointer, HWND top, POINT at, int gapMs)
{
    ASSERT_TRUE(pointer.DoubleClick(top, at, gapMs));
}

// Two presses the X server took at least the asked gap apart: on a loaded
// machine it may take the second later still, so whether they make a
// double click is judged from the times it stamped on them, and a test does
// not depend on the machine being fast. The program has handled them once
// both presses were delivered to the window (the second as a double click
// or not, as their times say).
class PressPair {
public:
    PressPair()
    {
        m_delivered.Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        m_delivered.SkipDefaults();
        m_delivered.Attach();
    }

    void Clear()
    {
        m_times.Clear();
        m_delivered.Clear();
    }
    // Whether both presses arrived at least `gapMs` apart and `hwnd` took
    // them, the second as what their gap makes it; `doubleClick` then says
    // whether they were within the double-click time.
    bool Arrived(HWND hwnd, int gapMs, bool* doubleClick) const
    {
        const std::vector<unsigned long>& times = m_times.Times();
        const std::vector<UINT> presses = PressesOf(hwnd);
        if (times.size() != 2 || presses.size() != 2) {
            return false;
        }
        // The server's clock is of 32 bits and may wrap between them.
        const uint32_t gap = static_cast<uint32_t>(times[1] - times[0]);
        *doubleClick = gap < ::GetDoubleClickTime();
        return gap >= static_cast<uint32_t>(gapMs) && presses[0] == WM_LBUTTONDOWN &&
               presses[1] == (*doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
    }
    // The presses' times and what `hwnd` took, for a failure's message.
    std::string Text(HWND hwnd) const
    {
        std::string text = "presses at";
        for (const unsigned long time : m_times.Times()) {
            text += " " + std::to_string(time);
        }
        text += " ms of the X server (double-click time " + std::to_string(::GetDoubleClickTime()) +
                " ms), the field took";
        for (const UINT press : PressesOf(hwnd)) {
            text += press == WM_LBUTTONDBLCLK ? " a double click" : " a press";
        }
        return text;
    }

private:
    std::vector<UINT> PressesOf(HWND hwnd) const
    {
        std::vector<UINT> presses;
        for (const Delivered& delivered : m_delivered.Log()) {
            if (delivered.hwnd == hwnd && delivered.delivery == MessageDelivery::Posted) {
                presses.push_back(delivered.message);
            }
        }
        return presses;
    }

    nuvex::testing::ServerPressTimes m_times;
    MessageRecorder m_delivered;
};

// The step of two presses the X server takes `gapMs` apart in the number
// field `field()` while the program is busy: within the double-click time
// by the server's times they select its whole number (what
// `wholeNumberSelected` checks), else they only place the caret.
DesktopStep PressesApartStep(Pointer& pointer, HWND top, PressPair& presses, const std::function<HWND()>& field,
                             int gapMs, const std::function<bool()>& wholeNumberSelected)
{
    return DesktopStep{
        "presses " + std::to_string(gapMs) +
            " ms apart in the X field select its number within the double-click time, else only place the caret",
        [&pointer, &presses, top, field, gapMs] {
            presses.Clear();
            DoubleClickWhileBusy(pointer, top, Centre(WindowRectOf(field())), gapMs);
        },
        [&presses, field, gapMs, wholeNumberSelected] {
            bool doubleClick = false;
            if (!presses.Arrived(field(), gapMs, &doubleClick))
                return false;
            const auto selection = SelectionOf(field());
            return doubleClick ? wholeNumberSelected() : FocusIn(field()) && selection.first == selection.second;
        },
        {},
        [&presses, field] {
            const auto selection = SelectionOf(field());
            return presses.Text(field()) + ", the selection " + std::to_string(selection.first) + "-" +
                   std::to_string(selection.second);
        }};
}

// A double click is two presses within the double-click time, as the X
// server timed them however busy the program is: presses in a number field
// within it select its whole number (shown in the selection's colour),
// presses further apart are two clicks. The server's times decide which
// the presses 0.1, 0.25, 0.35 and 0.7 s apart are (within the default
// half second but the last, unless the server took them later still); the
// program must see at least the gap asked for, never the time it read them.
TEST_P(Habits, DoubleClicksCountTheTimeBetweenThePresses)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    if (!session.Input().ThroughX())
        NUVEX_SKIP_WITHOUT(MachinePart::XTest, "only the X test extension times the presses");
    HabitsDesk habits(session, "habits-double");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    PressPair presses;
    auto field = [&](int id) { return desk.Field(id); };
    auto wholeNumberSelected = [&] {
        HWND x = field(kOriginX);
        const auto selection = SelectionOf(x);
        return FocusIn(x) && selection.first == 0 && selection.second == WindowText(x).size() &&
               ScreenCount(session, WindowRectOf(x), COLOR_HIGHLIGHT) > 20;
    };

    std::vector<DesktopStep> steps = {habits.OperationPanelStep()};
    for (const int gapMs : {100, 250, 350, 700}) {
        steps.push_back({"a click in the Y field before the presses " + std::to_string(gapMs) + " ms apart",
                         [&] { desk.ClickControl(field(kOriginY)); }, [&] { return FocusIn(field(kOriginY)); }});
        steps.push_back(PressesApartStep(pointer, top, presses, [&] { return field(kOriginX); }, gapMs,
                                         wholeNumberSelected));
    }
    steps.push_back({"Esc cancels the command", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning(); }});
    EXPECT_EQ(habits.Run(std::move(steps), "habits_double_stuck"), "");
}

// The desktop publishes a double-click time of 200 ms and a distance of
// 8 pixels: the program takes them; presses 0.35 s apart are two clicks,
// and presses 0.1 s apart a double click (unless the server took them
// more than 0.2 s apart, which the presses' times then show).
TEST_P(Habits, DoubleClicksFollowTheDesktopsSettings)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    if (!session.Input().ThroughX())
        NUVEX_SKIP_WITHOUT(MachinePart::XTest, "only the X test extension times the presses");
    ASSERT_TRUE(session.PublishDesktopSettings({{"Net/DoubleClickTime", 200}, {"Net/DoubleClickDistance", 8}}));
    HabitsDesk habits(session, "habits-settings");
    ASSERT_TRUE(habits.Start());
    MillingDesk& desk = habits;
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    PressPair presses;
    auto field = [&](int id) { return desk.Field(id); };
    auto wholeNumberSelected = [&] {
        const auto selection = SelectionOf(field(kOriginX));
        return selection.first == 0 && selection.second == WindowText(field(kOriginX)).size();
    };
    auto pressesApart = [&](int gapMs) {
        return PressesApartStep(pointer, top, presses, [&] { return field(kOriginX); }, gapMs, wholeNumberSelected);
    };

    std::vector<DesktopStep> steps = {
        {"the program takes the desktop's double-click time and distance", [] {},
         [] { return ::GetDoubleClickTime() == 200 && ::GetSystemMetrics(SM_CXDOUBLECLK) == 16; }},
        habits.OperationPanelStep(),
        pressesApart(100),
        {"a click in the Y field", [&] { desk.ClickControl(field(kOriginY)); },
         [&] { return FocusIn(field(kOriginY)); }},
        pressesApart(350),
        {"Esc cancels the command", [&] { pointer.Key(top, VK_ESCAPE); }, [&] { return !desk.CommandRunning(); }},
    };
    EXPECT_EQ(habits.Run(std::move(steps), "habits_settings_stuck"), "");
}

// Restored by its caption button, the main window tells the window manager
// it may be resized and maximised (no largest size, a small smallest one).
// Under openbox the manager's maximise (a panel's request) then fills the
// screen with it, the caption's button restores it again, and a drag with
// Alt and the right button resizes it; the window system's window follows
// each time, where the X server shows it.
TEST_P(Habits, TheWindowManagerMaximisesAndResizesTheMainWindow)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    HabitsDesk habits(session, "habits-manager");
    ASSERT_TRUE(habits.Start());
    HWND top = habits.Top();
    Pointer& pointer = habits.Input();
    auto shownWhereItIs = [&] {
        RECT shown{};
        return session.ShownRect(top, &shown) && SameRect(shown, WindowRectOf(top));
    };
    RECT restored{};
    RECT before{};
    POINT dragFrom{};
    // The status bar shows along the screen's bottom edge when the window
    // fills the screen: the screen's row through its middle is the row the
    // program drew there, across the screen's width.
    auto statusBarAtTheBottom = [&] {
        RECT bar{};
        habits.Frame().StatusBar().GetWindowRect(&bar);
        return bar.bottom >= 1000 - 8 && bar.right - bar.left >= 1600 - 16 &&
               ScreenShowsWindowRow(session, top, (bar.top + bar.bottom) / 2);
    };

    std::vector<DesktopStep> steps = {
        {"the caption's button restores the window", [&] { pointer.Click(top, CaptionPoint(top, HTMAXBUTTON)); },
         [&] {
             restored = WindowRectOf(top);
             return ::IsZoomed(top) == FALSE && restored.right - restored.left < 1600 && shownWhereItIs();
         }},
        {"the window manager may resize and maximise the restored main window", [] {},
         [&] {
             ManagerSizeHints hints;
             if (!session.SizeHintsOf(top, &hints))
                 return false;
             EXPECT_FALSE(hints.hasMaximum && (hints.maximum.cx < 1600 || hints.maximum.cy < 1000))
                 << "largest size " << hints.maximum.cx << " x " << hints.maximum.cy;
             EXPECT_TRUE(!hints.hasMinimum || (hints.minimum.cx <= 200 && hints.minimum.cy <= 100))
                 << "smallest size " << hints.minimum.cx << " x " << hints.minimum.cy;
             return true;
         }},
    };
    if (GetParam() == WindowManager::Openbox) {
        std::vector<DesktopStep> managed = {
            {"the window manager's maximise fills the screen with it",
             [&] { EXPECT_TRUE(session.AskManagerToMaximise(top)); },
             [&] {
                 const RECT now = WindowRectOf(top);
                 return ::IsZoomed(top) != FALSE && now.right - now.left >= 1600 && now.bottom - now.top >= 1000 &&
                        shownWhereItIs() && statusBarAtTheBottom();
             }},
            {"the caption's button restores it to its place",
             [&] { pointer.Click(top, CaptionPoint(top, HTMAXBUTTON)); },
             [&] { return ::IsZoomed(top) == FALSE && SameRect(WindowRectOf(top), restored) && shownWhereItIs(); }},
            // The window manager starts sizing at the first move of the
            // held button past its drag distance, and sizes at the moves
            // after that: a move sent before it started would be taken
            // into the start and lost. It shows it has started by the
            // sizing cursor of the corner nearest the press.
            {"Alt and the right button held near the bottom-right corner and moved start the manager's sizing",
             [&] {
                 before = WindowRectOf(top);
                 dragFrom = POINT{before.right - 60, before.bottom - 60};
                 pointer.Move(top, dragFrom);
                 pointer.KeyDown(top, VK_MENU);
                 pointer.Press(top, dragFrom, kRightButton);
                 pointer.Move(top, POINT{dragFrom.x + 30, dragFrom.y + 20});
             },
             [&] { return session.ShownCursorName() == "bottom_right_corner"; }, {},
             [&] { return "the cursor \"" + session.ShownCursorName() + "\""; }},
            {"dragging further sizes the window on the screen",
             [&] { pointer.Move(top, POINT{dragFrom.x + 60, dragFrom.y + 40}); },
             [&] {
                 RECT shown{};
                 return session.ShownRect(top, &shown) && shown.left == before.left && shown.top == before.top &&
                        shown.right > before.right + 30 && shown.bottom > before.bottom + 20;
             },
             {}, [&] { return "the window shown at " + ShownRectText(session, top) + " from " + RectText(before); }},
            {"releasing the button and Alt leaves the window resized where the screen shows it",
             [&] {
                 pointer.Release(top, POINT{dragFrom.x + 60, dragFrom.y + 40}, kRightButton);
                 pointer.KeyUp(top, VK_MENU);
             },
             [&] {
                 const RECT now = WindowRectOf(top);
                 return now.left == before.left && now.top == before.top && now.right > before.right + 30 &&
                        now.bottom > before.bottom + 20 && shownWhereItIs() &&
                        session.ShownCursorName() != "bottom_right_corner";
             },
             {},
             [&] {
                 return "the window at " + RectText(WindowRectOf(top)) + ", shown at " + ShownRectText(session, top) +
                        " from " + RectText(before) + ", the cursor \"" + session.ShownCursorName() + "\"";
             }},
        };
        steps.insert(steps.end(), managed.begin(), managed.end());
    }
    EXPECT_EQ(habits.Run(std::move(steps), "habits_manager_stuck"), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, Habits, ::testing::Values(WindowManager::None, WindowManager::Openbox), Name);

} // namespace
