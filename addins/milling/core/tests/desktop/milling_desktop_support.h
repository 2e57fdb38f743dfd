// What the milling add-in's desktop tests share: a program folder with the
// add-in and a work folder holding a copy of the sample part; the started
// program's milling side (its main window, the add-in's toolbar, the
// drawing's view and the running command's panel) with a person's moves at
// it on the desktop fixture's X server (a toolbar button, a File menu item
// chosen with the pointer, a field typed over, the box round the pocket)
// and the steps every milling job begins with; a desk may own its work
// folder and program, and runs a test's steps in the program's loop. For
// desktop tests only: it needs the sdl back-end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/xserver_support.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/user/menu.h"

// The add-in's toolbar.
inline constexpr const char* kMillingToolbar = "Manufacturing";
// The File menu's place on the menu bar.
inline constexpr int kFileMenu = 0;
// The drawing's pane page of the features tree.
inline constexpr const char* kFeaturesPage = "Features";
// How long a step of MillingDesk::Run waits for what it waits on before it
// gives up: generous, so that only a hung run ends there.
inline constexpr std::chrono::seconds kDeskStepTime{30};

// Whether the keyboard focus is in `control` or a window under it.
inline bool FocusIn(HWND control)
{
    HWND focus = ::GetFocus();
    return control != nullptr && (focus == control || ::IsChild(control, focus) != FALSE);
}

// A click in the field `edit` (of a window under `top`), End, Backspace
// over what it holds and `text` typed in its place, the keys going to
// `keys`; false when `text` holds a character the keyboard cannot type.
inline bool TypeOver(nuvex::testing::Pointer& pointer, HWND top, HWND keys, HWND edit, const std::string& text)
{
    pointer.Click(top, Centre(WindowRectOf(edit)));
    pointer.Key(keys, VK_END);
    for (size_t i = WindowText(edit).size(); i > 0; --i)
        pointer.Key(keys, VK_BACK);
    return pointer.Type(keys, text);
}

// Whether the drawing runs a command.
inline bool CommandRunning(CNuvexDoc* document) { return document != nullptr && document->IsCommandActive() != FALSE; }

// The screen rectangle of the drawing's first view; empty without one.
inline RECT ViewRect(CNuvexDoc* document)
{
    RECT rect{};
    if (CNuvexView* view = FirstView(document))
        view->GetWindowRect(&rect);
    return rect;
}

// The screen point of the model point (x, y, 0) in the drawing's first view.
inline POINT ScreenPointOf(CNuvexDoc* document, double x, double y)
{
    CNuvexView* view = FirstView(document);
    POINT client = view->Transform().ClientPointOf(view->Transform().ViewPointOf(CVector3(x, y, 0.0)));
    view->ClientToScreen(&client);
    return client;
}

// The text of a tree control's item.
std::string TreeItemText(HWND tree, HTREEITEM item);
// The tree control's first item at its root, or null.
HTREEITEM TreeRootItem(HWND tree);
// The rectangle of the item's label in the tree's client area; empty when
// the tree does not show it.
RECT TreeItemLabelRect(HWND tree, HTREEITEM item);

// The items of a tree control, depth first, each indented by two blanks a
// level.
std::vector<std::string> TreeLabels(HWND tree);
// The items of the features pane: of the fullest job tree of the frame.
std::vector<std::string> FeaturesPaneLabels(HWND top);

// A program folder with the milling add-in's files, and a work folder of
// the test's own, "nuvex-<name>-<process id>" in the test's temporary
// folder, holding a copy of the sample part; the work folder goes when the
// test passed (a failed one's is kept for the person to look at).
class MillingWork {
public:
    explicit MillingWork(const std::string& name);
    ~MillingWork();
    MillingWork(const MillingWork&) = delete;
    MillingWork& operator=(const MillingWork&) = delete;

    TestProgramFolder folder;
    std::filesystem::path work;
    std::filesystem::path drawing;
};

// How a desk's own program comes to the drawing: named when the program
// starts, or with File > Open (OpenDrawingSteps) in a file dialog the
// person answers.
enum class Opening { AtStart, ByFileOpen };

// The started program's milling side as a person reaches it through the X
// server, for the drawing at `drawing` (which it may not have opened yet).
class MillingDesk {
public:
    MillingDesk(RunningProgram& program, nuvex::testing::DesktopSession& session, std::filesystem::path drawing)
        : m_program(program), m_session(session), m_drawing(std::move(drawing))
    {
    }
    // A desk of its own: a work folder named after `name` (MillingWork)
    // and a program for its drawing, opened as `opening` says.
    MillingDesk(nuvex::testing::DesktopSession& session, const std::string& name, Opening opening = Opening::AtStart);
    MillingDesk(const MillingDesk&) = delete;
    MillingDesk& operator=(const MillingDesk&) = delete;

    // Starts the program on the desktop (StartOnDesktop) and finds the
    // add-in and its toolbar.
    ::testing::AssertionResult Start();

    RunningProgram& Program() { return m_program; }
    // The desk's own work folder and program folder; null for a desk given
    // a program.
    MillingWork* Work() { return m_ownWork.get(); }
    nuvex::testing::DesktopSession& Session() { return m_session; }
    CNuvexApp& App() { return m_program.App(); }
    CMainFrame& Frame() { return *m_frame; }
    HWND Top() const { return m_top; }
    IAddin* Addin() const { return m_addin; }
    nuvex::testing::Pointer& Input() { return m_session.Input(); }
    HWND CommandLine() { return m_frame->CommandLine()->GetSafeHwnd(); }

    // The drawing while it is open, else null.
    CNuvexDoc* Document() { return DocumentAt(App(), m_drawing); }
    bool CommandRunning() { return ::CommandRunning(Document()); }
    RECT ViewRect() { return ::ViewRect(Document()); }
    POINT ScreenPointOf(double x, double y) { return ::ScreenPointOf(Document(), x, y); }
    // The visible control `id` of the running command's panel (or another
    // window under the main window), or null.
    HWND PanelControl(int id, const char* className = nullptr) const
    {
        return FindVisibleControl(m_top, id, className);
    }
    // The visible field `id` of the running command's panel, or null.
    HWND Field(int id) const { return PanelControl(id, WC_EDITA); }
    // The page window of the drawing's pane group named `name`, or null.
    HWND PageWindow(const char* name);
    bool PageShown(const char* name);
    // The tab control of the group and its tab `name` (screen), or null.
    HWND PageTab(const char* name, RECT* tab) const;
    bool FileDialogShown() const;
    // Whether both corners of the box round the sample part's pocket lie in
    // the view.
    bool PocketBoxInView();

    // A person's moves.
    // The File menu's item that runs `command`: File on the menu bar
    // clicked now, the item once its popup shows on the X server
    // (FollowFileMenu, from the step's check), each click once.
    void ChooseFileMenuItem(UINT command);
    void FollowFileMenu() { m_fileMenu.Follow(); }
    void ClickToolbarButton(long command);
    void ClickControl(HWND control);
    // A click on the centre of the tree's item's label.
    void ClickTreeItem(HWND tree, HTREEITEM item);
    void ClickZoomAll();
    // The Standard toolbar's Zoom all button, done once the view's scale has
    // changed (the button acts when it is released, which may come to the
    // program a while after the press) and the box round the pocket lies in
    // the view; then `settled` (when given) says whether what the view shows
    // has settled.
    nuvex::testing::DesktopStep ZoomAllStep(std::function<bool()> settled = {});
    // A click at the box's upper left corner, the pointer moved across and
    // a click at its lower right corner, which it answers.
    POINT DragPocketBox();
    // The path typed into the file dialog's name field and Enter.
    void AnswerFileDialog(const std::filesystem::path& path);
    // The pocket's depth typed into Z Bottom over what it holds.
    void TypeDepth();
    bool DepthTyped() const { return WindowText(PanelControl(kZBottom)) == kDepth; }

    // The step `name`: the toolbar's button `command` shows its command's
    // panel, done once the command runs and the panel's control `shown()`
    // is there.
    nuvex::testing::DesktopStep PanelStep(std::string name, long command, std::function<HWND()> shown);
    // The Add Milling 2.5D Operation button's panel, and the pocket's (once
    // an operation is there).
    nuvex::testing::DesktopStep OperationPanelStep();
    nuvex::testing::DesktopStep PocketPanelStep();
    // The steps a job begins with: File > Open and the drawing's path typed
    // into the file dialog open the drawing; then the toolbar's Add Milling
    // 2.5D Operation button shows its panel, whose Ok adds the operation.
    std::vector<nuvex::testing::DesktopStep> OpenDrawingSteps();
    std::vector<nuvex::testing::DesktopStep> AddOperationSteps();

    // Runs the steps in the program's loop, each given `stepTime`; a step
    // that gives up leaves a screenshot "<name>-<process id>.png" in the
    // test's temporary folder. Then the program and the back-end stop. An
    // empty text when all ran, else where the run stuck.
    std::string Run(std::vector<nuvex::testing::DesktopStep> steps, const std::string& name,
                    std::chrono::seconds stepTime = kDeskStepTime);

private:
    // A desk's own work folder and program, before the reference to it.
    std::unique_ptr<MillingWork> m_ownWork;
    std::unique_ptr<RunningProgram> m_ownProgram;
    RunningProgram& m_program;
    nuvex::testing::DesktopSession& m_session;
    std::filesystem::path m_drawing;
    CMainFrame* m_frame = nullptr;
    HWND m_top = nullptr;
    IAddin* m_addin = nullptr;
    CMainToolBar* m_toolbar = nullptr;
    nuvex::testing::MenuChoice m_fileMenu;
};
