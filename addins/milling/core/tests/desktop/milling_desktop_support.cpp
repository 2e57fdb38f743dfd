// The milling add-in's desktop tests' work folder, and the program's
// milling side as a person reaches it.
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "addins/milling/core/addin/strimo_ids.h"
#include "host/shell/panes/docking_pane_bar.h"
#include "platform/framework/windows/ids.h"

// Asks the tree for the item's text through a zeroed 256-byte buffer, so a failed request gives an
// empty string and a longer label comes back cut to what fits with its terminator.
std::string TreeItemText(HWND tree, HTREEITEM item)
{
    char text[256] = {};
    TVITEMA record{};
    record.mask = TVIF_TEXT;
    record.hItem = item;
    record.pszText = text;
    record.cchTextMax = sizeof text;
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&record));
    return text;
}

// Returns the first top-level item, or null when the tree is empty.
HTREEITEM TreeRootItem(HWND tree)
{
    return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}

RECT TreeItemLabelRect(HWND tree, HTREEITEM item)
{
    // The item goes in where the rectangle comes out.
    RECT label{};
    std::memcpy(&label, &item, sizeof item);
    // With TRUE the rectangle covers only the label's text, in the tree's client coordinates; a
    // zero reply, as for an item that is not visible, gives an empty rectangle.
    if (::SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)) == 0)
        return RECT{};
    return label;
}

// The items of a tree control, depth first, each indented by two blanks a
// level.
std::vector<std::string> TreeLabels(HWND tree)
{
    std::vector<std::string> labels;
    // A std::function lets the lambda call itself for each item's children.
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM item, int depth) {
        for (; item != nullptr;
             item = reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                               reinterpret_cast<LPARAM>(item)))) {
            // The item comes before its children and they before its next sibling; a child of a
            // root item is written with two blanks, its own child with four.
            labels.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + TreeItemText(tree, item));
            walk(reinterpret_cast<HTREEITEM>(
                     ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
                 depth + 1);
        }
    };
    // Starting at the root, the sibling loop also reaches every other top-level item.
    walk(reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0);
    return labels;
}

// The items of the features pane: of the fullest job tree of the frame,
// each without the machine its label may name after " <".
std::vector<std::string> FeaturesPaneLabels(HWND top)
{
    // The callback passed to EnumChildWindows cannot capture, so the best list so far travels to
    // it through the LPARAM.
    struct Search {
        std::vector<std::string> labels;
    } search;
    ::EnumChildWindows(
        top,
        [](HWND window, LPARAM param) -> BOOL {
            char name[64] = {};
            ::GetClassNameA(window, name, sizeof name);
            // Windows of any other class are skipped; returning TRUE keeps the enumeration going,
            // and it also visits windows nested below direct children.
            if (std::string(name) != WC_TREEVIEWA)
                return TRUE;
            std::vector<std::string> labels = TreeLabels(window);
            auto* search = reinterpret_cast<Search*>(param);
            // Only a strictly longer list replaces the kept one, so of two equal trees the first
            // found wins; with no tree the result is empty.
            if (labels.size() > search->labels.size())
                search->labels = std::move(labels);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.labels;
}

// The folder name carries the test's name and the process id, so separate test processes get
// separate folders.
MillingWork::MillingWork(const std::string& name)
    : work(std::filesystem::path(::testing::TempDir()) / ("nuvex-" + name + "-" + std::to_string(getpid())))
{
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    // Leftovers under the same name are removed first, since copy_file fails when the target
    // already exists.
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work);
    drawing = work / "sample_part.nvx";
    // Tests open and save this copy, not the sample in the program folder.
    std::filesystem::copy_file(folder.Path() / "samples" / "sample_part.nvx", drawing);
}

MillingWork::~MillingWork()
{
    // A failed test keeps its folder for inspection; the error_code overload keeps a removal
    // failure from throwing out of the destructor.
    if (!::testing::Test::HasFailure()) {
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
    }
}

// The program's initializer reads m_ownWork, so m_ownWork must be constructed first; only
// Opening::AtStart passes the drawing on the command line, other openings start with no arguments.
MillingDesk::MillingDesk(nuvex::testing::DesktopSession& session, const std::string& name, Opening opening)
    : m_ownWork(std::make_unique<MillingWork>(name)),
      m_ownProgram(std::make_unique<RunningProgram>(opening == Opening::AtStart
                                                        ? std::vector<std::string>{m_ownWork->drawing.string()}
                                                        : std::vector<std::string>{})),
      m_program(*m_ownProgram), m_session(session), m_drawing(m_ownWork->drawing)
{
    // The file dialog that opens the drawing is the person's.
    if (opening == Opening::ByFileOpen)
        m_program.AnswerMessageBoxesOnly();
}

::testing::AssertionResult MillingDesk::Start()
{
    // A failed start is returned with its own message; the frame, top window, add-in and toolbar
    // cached here are what the click helpers use, so Start must succeed before them.
    if (::testing::AssertionResult started = StartOnDesktop(m_program, m_session); !started)
        return started;
    m_frame = m_program.Frame();
    m_top = m_frame->GetSafeHwnd();
    m_addin = StrimoAddin(App());
    if (m_addin == nullptr)
        return ::testing::AssertionFailure() << "the milling add-in was not loaded";
    m_toolbar = ToolbarNamed(*m_frame, kMillingToolbar);
    if (m_toolbar == nullptr)
        return ::testing::AssertionFailure() << "no \"" << kMillingToolbar << "\" toolbar";
    return ::testing::AssertionSuccess();
}

bool MillingDesk::FileDialogShown() const
{
    // Without a file dialog this is false at once; otherwise it waits up to kProgramShowMs for it
    // to be shown.
    HWND dialog = FileDialog();
    return dialog != nullptr && SdlWaitUntilShown(dialog, kProgramShowMs);
}

// Looks through the docking pane bars of the frame holding the active document's first view; the
// first page with the name and a window wins, and null comes back when there is no document, view
// or frame.
HWND MillingDesk::PageWindow(const char* name)
{
    CNuvexView* view = FirstView(Document());
    CFrameWnd* childFrame = view != nullptr ? view->GetParentFrame() : nullptr;
    if (childFrame == nullptr)
        return nullptr;
    for (CDockingPaneBar* bar : CDockingPaneBar::BarsOf(*childFrame))
        for (const PanePage& page : bar->Pages())
            if (page.name == name && page.window != nullptr)
                return page.window->GetSafeHwnd();
    return nullptr;
}

bool MillingDesk::PageShown(const char* name)
{
    HWND window = PageWindow(name);
    // IsWindowVisible is also false when a parent of the page is hidden.
    return window != nullptr && ::IsWindowVisible(window) != FALSE;
}

HWND MillingDesk::PageTab(const char* name, RECT* tab) const
{
    // tab must not be null; it is filled in the tab control's client coordinates, and its two
    // corners, laid out as two POINTs, are then moved to screen coordinates; when no tab is found
    // it is left untouched.
    HWND tabs = FindPageTab(m_top, name, tab);
    if (tabs != nullptr) {
        ::ClientToScreen(tabs, reinterpret_cast<POINT*>(&tab->left));
        ::ClientToScreen(tabs, reinterpret_cast<POINT*>(&tab->right));
    }
    return tabs;
}

bool MillingDesk::PocketBoxInView()
{
    const RECT view = ViewRect();
    // Both corners of the pocket box must fall inside the view; PtInRect leaves out the right and
    // bottom edges.
    for (const POINT corner :
         {ScreenPointOf(kPocketBoxLeft, kPocketBoxTop), ScreenPointOf(kPocketBoxRight, kPocketBoxBottom)})
        if (!::PtInRect(&view, corner))
            return false;
    return true;
}

void MillingDesk::ChooseFileMenuItem(UINT command)
{
    // The first action opens the File menu with a click on its menu bar button; the second runs on
    // the popup once it is up.
    m_fileMenu.Start([this] { Input().Click(m_top, Centre(MenuBarButton(m_frame->MenuBar(), kFileMenu))); },
                     [this, command](HWND popup) {
                         HMENU fileMenu = ::GetSubMenu(m_frame->MenuBar().GetMenu(), kFileMenu);
                         int position = -1;
                         // The last item with the command wins; with none, position stays -1,
                         // GetMenuItemRect fails and the EXPECT records it.
                         for (int i = 0; i < ::GetMenuItemCount(fileMenu); ++i)
                             if (::GetMenuItemID(fileMenu, i) == command)
                                 position = i;
                         RECT item{};
                         EXPECT_TRUE(GetMenuItemRect(popup, fileMenu, position, &item))
                             << "no item " << command << " in the File menu";
                         Input().Click(popup, Centre(item));
                     });
}

void MillingDesk::ClickToolbarButton(long command)
{
    Input().Click(m_top, Centre(ToolbarButtonRect(App(), *m_toolbar, m_addin, command)));
}

void MillingDesk::ClickControl(HWND control) { Input().Click(m_top, Centre(WindowRectOf(control))); }

void MillingDesk::ClickTreeItem(HWND tree, HTREEITEM item)
{
    // The label rectangle is in tree coordinates, so its centre is moved to the screen before the
    // click.
    POINT centre = Centre(TreeItemLabelRect(tree, item));
    ::ClientToScreen(tree, &centre);
    Input().Click(m_top, centre);
}

void MillingDesk::ClickZoomAll()
{
    // The first of the frame's toolbars is taken as the Standard one holding Zoom all.
    CMainToolBar& standard = *m_frame->Toolbars().front();
    RECT button{};
    standard.GetItemRect(standard.CommandToIndex(kZoomAllCommand), &button);
    standard.ClientToScreen(&button);
    Input().Click(m_top, Centre(button));
}

nuvex::testing::DesktopStep MillingDesk::ZoomAllStep(std::function<bool()> settled)
{
    // The shared value lets the action store the scale just before its click and the checks,
    // copied into the step, compare against it.
    auto scaleBefore = std::make_shared<double>(0.0);
    auto scale = [this] {
        CNuvexView* view = FirstView(Document());
        return view != nullptr ? view->Transform().Scale() : 0.0;
    };
    auto zoomed = [this, scale, scaleBefore] {
        // A change of more than a billionth of the old scale counts: from 2.0, a scale of
        // 2.0000000001 does not; with an old scale of 0, any other scale does.
        return std::abs(scale() - *scaleBefore) > 1e-9 * std::abs(*scaleBefore) && PocketBoxInView();
    };
    return {"the Standard toolbar's Zoom all button fits the part into the view",
            [this, scale, scaleBefore] {
                *scaleBefore = scale();
                ClickZoomAll();
            },
            [zoomed, settled] { return zoomed() && (!settled || settled()); }, zoomed};
}

POINT MillingDesk::DragPocketBox()
{
    const POINT from = ScreenPointOf(kPocketBoxLeft, kPocketBoxTop);
    const POINT to = ScreenPointOf(kPocketBoxRight, kPocketBoxBottom);
    // Click at the first corner, moves through the midpoint to two pixels short of the far corner,
    // then a click there; the far corner is returned.
    Input().Click(m_top, from);
    Input().Move(m_top, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
    Input().Move(m_top, POINT{to.x - 2, to.y - 2});
    Input().Click(m_top, to);
    return to;
}

void MillingDesk::AnswerFileDialog(const std::filesystem::path& path)
{
    HWND dialog = FileDialog();
    // The path replaces whatever the name field holds and Enter submits it; a failure names the
    // path.
    EXPECT_TRUE(TypeOver(Input(), m_top, dialog, ::GetDlgItem(dialog, kFileNameEdit), path.string())) << path;
    Input().Key(dialog, VK_RETURN);
}

void MillingDesk::TypeDepth() { EXPECT_TRUE(TypeOver(Input(), m_top, m_top, PanelControl(kZBottom), kDepth)); }

nuvex::testing::DesktopStep MillingDesk::PanelStep(std::string name, long command, std::function<HWND()> shown)
{
    // The step is done when the command runs and its panel control exists; the last check asks
    // only for the running command.
    return {std::move(name), [this, command] { ClickToolbarButton(command); },
            [this, shown] { return CommandRunning() && shown() != nullptr; }, [this] { return CommandRunning(); }};
}

nuvex::testing::DesktopStep MillingDesk::OperationPanelStep()
{
    return PanelStep("the toolbar's Add Milling 2.5D Operation button shows the operation's panel",
                     kCommandAddOperation, [this] { return PanelControl(kPanelOk); });
}

nuvex::testing::DesktopStep MillingDesk::PocketPanelStep()
{
    return PanelStep("the pocket button shows the pocket's panel", kCommandPocketMilling,
                     [this] { return Field(kZBottom); });
}

std::vector<nuvex::testing::DesktopStep> MillingDesk::OpenDrawingSteps()
{
    return {
        {"File > Open shows the file dialog", [this] { ChooseFileMenuItem(ID_FILE_OPEN); },
         [this] {
             // The File menu helper is advanced on each poll; the step is done only once the popup
             // has closed and the dialog shows.
             FollowFileMenu();
             return nuvex::testing::FindPopupMenuWindow() == nullptr && FileDialogShown();
         },
         [] { return FileDialog() != nullptr; }},
        {"the sample part's path typed into it opens the drawing", [this] { AnswerFileDialog(m_drawing); },
         [this] {
             CNuvexDoc* open = Document();
             // Done when the dialog is gone and the opened document has a view.
             return open != nullptr && FileDialog() == nullptr && FirstView(open) != nullptr;
         }},
    };
}

std::vector<nuvex::testing::DesktopStep> MillingDesk::AddOperationSteps()
{
    // Both checks of the Ok step ask only that the command has ended.
    auto commandEnded = [this] { return !CommandRunning(); };
    return {
        OperationPanelStep(),
        {"Ok in the panel adds the operation", [this] { ClickControl(PanelControl(kPanelOk)); }, commandEnded,
         commandEnded},
    };
}

std::string MillingDesk::Run(std::vector<nuvex::testing::DesktopStep> steps, const std::string& name,
                             std::chrono::seconds stepTime)
{
    // A stuck step saves a screenshot under name, and the message loop quits after the last step.
    nuvex::testing::DesktopStepRunner runner(
        std::move(steps), [&] { SaveStuckScreenshot(m_top, name); }, nuvex::testing::AfterLastStep::QuitLoop,
        stepTime);
    RunSteps(m_program, runner);
    // An empty string means every step passed; otherwise it says where the run stuck.
    const std::string failed = runner.Failed().empty() ? std::string() : StuckAt(runner, Input());
    // A step may already have closed the main window, so the program is stopped only while that
    // window exists.
    if (::IsWindow(m_top) != FALSE)
        m_program.Stop();
    // The add-in's record and the back end are released whether or not the steps passed.
    ReleaseStrimoRecord(m_program.App());
    m_session.StopBackEnd();
    return failed;
}
