// A milling drawing in two windows, headless, in the program with the
// milling add-in: after Window > New Window both windows' Features trees and
// NC code panes follow the job (an operation and a pocket added, another
// operation made active from the second window's popup), and closing either
// window leaves the other's panes following the job while nothing writes
// into the closed window's controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/panes/docking_pane_bar.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/dialogs/commonctrls.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

using Lines = std::vector<std::string>;

// One window of the drawing: its frame, view, Features tree and NC code text.
struct DrawingWindow {
    CFrameWnd* frame = nullptr;
    CNuvexView* view = nullptr;
    CTreeCtrl* tree = nullptr;
    HWND text = nullptr;
};

std::vector<DrawingWindow> WindowsOf(CNuvexDoc& document)
{
    std::vector<DrawingWindow> windows;
    POSITION position = document.GetFirstViewPosition();
    while (position != nullptr) {
        DrawingWindow window;
        window.view = dynamic_cast<CNuvexView*>(document.GetNextView(position));
        window.frame = window.view != nullptr ? window.view->GetParentFrame() : nullptr;
        if (window.frame == nullptr)
            continue;
        for (CDockingPaneBar* bar : CDockingPaneBar::BarsOf(*window.frame))
            for (const PanePage& page : bar->Pages()) {
                if (page.name == "Features")
                    window.tree = dynamic_cast<CTreeCtrl*>(page.window.get());
                if (page.name == "NC code" && page.window != nullptr)
                    window.text = page.window->GetSafeHwnd();
            }
        windows.push_back(window);
    }
    return windows;
}

// The texts of the children of `parent` (the top level for null).
Lines Children(const CTreeCtrl& tree, HTREEITEM parent)
{
    Lines texts;
    HTREEITEM item = parent == nullptr ? tree.GetRootItem() : tree.GetChildItem(parent);
    for (; item != nullptr; item = tree.GetNextSiblingItem(item))
        texts.emplace_back(tree.GetItemText(item).GetString());
    return texts;
}

HTREEITEM ChildNamed(const CTreeCtrl& tree, HTREEITEM parent, const std::string& text)
{
    HTREEITEM item = parent == nullptr ? tree.GetRootItem() : tree.GetChildItem(parent);
    for (; item != nullptr; item = tree.GetNextSiblingItem(item))
        if (std::string(tree.GetItemText(item).GetString()) == text)
            return item;
    return nullptr;
}

std::string Text(HWND window)
{
    const auto length = static_cast<int>(::SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

// The NC code panes fill from a timer: the clock moved on until no text
// of the drawing's windows has changed for a while.
void LetThePanesFill(CNuvexDoc& document)
{
    std::vector<std::string> before;
    int steady = 0;
    for (int i = 0; i < 5000 && steady < 20; ++i) {
        AdvanceWindowSystemTime(15);
        PumpUntilIdle();
        std::vector<std::string> now;
        for (const DrawingWindow& window : WindowsOf(document))
            now.push_back(Text(window.text));
        steady = now == before ? steady + 1 : 0;
        before = std::move(now);
    }
}

// The visible popup menu window, or null.
HWND ShownPopup()
{
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND window, LPARAM out) -> BOOL {
            char name[20] = {};
            ::GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "#32768" && ::IsWindowVisible(window) != FALSE) {
                *reinterpret_cast<HWND*>(out) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// A right click on the item of the tree, and the popup's first item chosen
// by the keyboard; whether a popup showed.
bool ChooseFirstPopupItem(CTreeCtrl& tree, HTREEITEM item)
{
    RECT rect{};
    if (tree.GetItemRect(item, &rect, TRUE) == FALSE)
        return false;
    const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    bool shown = false;
    int step = 0;
    SetIdleScript([&]() {
        HWND popup = ShownPopup();
        if (popup == nullptr || step > 0)
            return false;
        ++step;
        shown = true;
        // Keys the popup's loop takes from the queue, as a person's.
        for (int key : {VK_DOWN, VK_RETURN}) {
            InjectKey(key, KeyAction::Down);
            InjectKey(key, KeyAction::Up);
        }
        return true;
    });
    // The tree reports the point of the last mouse move with its right click.
    tree.SendMessage(WM_MOUSEMOVE, 0, at);
    tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, at);
    tree.SendMessage(WM_RBUTTONUP, 0, at);
    SetIdleScript(nullptr);
    PumpUntilIdle();
    return shown;
}

class SecondWindowTest : public ::testing::TestWithParam<bool> {};

// The parameter: whether the first window (true) or the second closes.
TEST_P(SecondWindowTest, BothWindowsFollowTheJobAndEitherMayClose)
{
    const bool firstCloses = GetParam();
    TestProgramFolder folder;
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    RunningProgram program({(folder.Path() / "samples" / "sample_part.nvx").string()});
    ASSERT_TRUE(program.Start());
    CNuvexApp& app = program.App();
    CMainFrame* frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    IAddin* addin = StrimoAddin(app);
    ASSERT_NE(addin, nullptr) << "the milling add-in was not loaded";
    // The add-in's record is released however the test ends.
    struct ReleaseRecord {
        CNuvexApp& app;
        ~ReleaseRecord() { ReleaseStrimoRecord(app); }
    } release{app};
    CNuvexDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    auto run = [&](long command) { ASSERT_TRUE(RunStrimoCommand(app, *frame, addin, command)); };
    run(kCommandAddOperation);
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);

    frame->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    IdleUpdate(*frame);
    std::vector<DrawingWindow> windows = WindowsOf(*document);
    ASSERT_EQ(windows.size(), 2u);
    for (const DrawingWindow& window : windows) {
        ASSERT_NE(window.tree, nullptr);
        ASSERT_NE(window.text, nullptr);
    }

    // A pocket picked in the first window reaches both windows' panes.
    CNuvexView& view = *windows[0].view;
    view.SendMessage(WM_COMMAND, kZoomAllCommand, 0);
    IdleUpdate(*frame);
    run(kCommandPocketMilling);
    ASSERT_TRUE(PocketTheSamplePart(*frame, view));
    ASSERT_FALSE(document->IsCommandActive()) << "the pocket was not accepted";
    run(kCommandAddOperation);
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    LetThePanesFill(*document);
    for (const DrawingWindow& window : windows) {
        const HTREEITEM root = window.tree->GetRootItem();
        ASSERT_NE(root, nullptr);
        const Lines operations = Children(*window.tree, root);
        ASSERT_EQ(operations.size(), 2u);
        const HTREEITEM first = ChildNamed(*window.tree, root, operations[0]);
        EXPECT_EQ(Children(*window.tree, first), Lines{"Phase 1"});
        // The second operation is active: its program (no features) shows.
        EXPECT_EQ(Text(window.text), "Operation 2");
    }

    // The second window's popup makes the first operation active: both
    // windows show its program.
    {
        CTreeCtrl& tree = *windows[1].tree;
        const HTREEITEM first = tree.GetChildItem(tree.GetRootItem());
        ASSERT_TRUE(ChooseFirstPopupItem(tree, first)) << "no popup in the second window";
        LetThePanesFill(*document);
        for (const DrawingWindow& window : windows) {
            const std::string text = Text(window.text);
            EXPECT_EQ(text.rfind("Operation 1", 0), 0u) << text;
            EXPECT_NE(text.find("Phase 1"), std::string::npos);
            const HTREEITEM item = window.tree->GetChildItem(window.tree->GetRootItem());
            EXPECT_NE(window.tree->GetItemState(item, TVIS_BOLD) & TVIS_BOLD, 0u);
        }
    }

    // One window closes; the other's panes follow the job on.
    const size_t closes = firstCloses ? 0 : 1;
    windows[closes].frame->SendMessage(WM_CLOSE, 0, 0);
    IdleUpdate(*frame);
    windows = WindowsOf(*document);
    ASSERT_EQ(windows.size(), 1u);
    const DrawingWindow& staying = windows[0];
    run(kCommandAddOperation);
    frame->SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(*frame);
    LetThePanesFill(*document);
    EXPECT_EQ(Children(*staying.tree, staying.tree->GetRootItem()).size(), 3u);
    EXPECT_EQ(Text(staying.text), "Operation 3");
    // Its popups work: Set Active on the first operation.
    const HTREEITEM first = staying.tree->GetChildItem(staying.tree->GetRootItem());
    ASSERT_TRUE(ChooseFirstPopupItem(*staying.tree, first)) << "no popup in the staying window";
    LetThePanesFill(*document);
    EXPECT_EQ(Text(staying.text).rfind("Operation 1", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(EitherWindow, SecondWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("FirstCloses") : std::string("SecondCloses");
                         });

} // namespace
