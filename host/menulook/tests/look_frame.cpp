// The demo frame of the library's classes.
#include "host/menulook/tests/look_frame.h"

#include <algorithm>
#include <iterator>

#include "platform/framework/windows/cmdui.h"

#include "host/menulook/tests/menu_test_support.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/resource_records.h"

namespace {

// Builds a plain command item from its text and id; its flags are left as the template item's
// defaults.
MenuTemplateItem Item(const char* text, UINT id)
{
    MenuTemplateItem item;
    item.text = text;
    item.id = id;
    return item;
}

MenuTemplateItem Separator()
{
    MenuTemplateItem item;
    item.flags = kMenuSeparator;
    return item;
}

MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> children)
{
    MenuTemplateItem item;
    item.flags = kMenuPopup;
    item.text = text;
    item.children = std::move(children);
    return item;
}

// The bar's buttons follow this order, File 0 to Help 4, which the tests use as indices: Alt+H
// opens item 4, Open... is position 1 of File's popup, and Copy is the second Down in Edit.
MenuTemplate FrameMenu()
{
    MenuTemplate menu;
    menu.items = {
        Popup("&File", {Item("&New\tCtrl+N", kCmdNew), Item("&Open...", kCmdOpen), Item("&Save", kCmdSave), Separator(),
                        Item("E&xit", kCmdExit)}),
        Popup("&Edit", {Item("Cu&t", kCmdCut), Item("&Copy", kCmdCopy), Item("&Paste", kCmdPaste)}),
        Popup("&View", {Item("&Toolbar", ID_VIEW_TOOLBAR), Item("&Status Bar", ID_VIEW_STATUS_BAR)}),
        Popup("&Window", {Item("&Cascade", kCmdCascade)}),
        Popup("&Help", {Item("&About", kCmdAbout)}),
    };
    return menu;
}

} // namespace

// The entry points into m_menu, so the encoded bytes must stay put while registered; the
// destructor unregisters the same entries.
LookFrameResources::LookFrameResources()
{
    m_menu = EncodeMenuTemplate(FrameMenu());
    m_entries[0] = {kResourceMenu, static_cast<WORD>(kLookFrameId), m_menu.data(), static_cast<DWORD>(m_menu.size())};
    RegisterModuleResources(reinterpret_cast<const void*>(&FrameMenu), m_entries, 1);
}

LookFrameResources::~LookFrameResources() { UnregisterModuleResources(m_entries); }

// Returns null after deleting the frame if loading from kLookFrameId fails. On success, the
// closing IdleUpdate lets the bar take the frame's menu and the layout settle before the caller
// looks at them.
CLookFrame* CLookFrame::Open(const RECT& rect)
{
    auto* frame = new CLookFrame();
    if (!frame->LoadFrame(kLookFrameId, WS_OVERLAPPEDWINDOW, nullptr, nullptr)) {
        delete frame;
        return nullptr;
    }
    frame->WindowMenu().LoadToolBar(kToolBarId);
    frame->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        SWP_NOZORDER | SWP_NOACTIVATE);
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    frame->IdleUpdate();
    return frame;
}

// Returns 0 or -1, the WM_CREATE convention, because WindowProc passes the result on. The menu bar
// is docked before the toolbar, so the toolbar lands on the row below it.
int CLookFrame::CreateBars()
{
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_menuBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_SIZE_DYNAMIC)) {
        return -1;
    }
    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS,
                            CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(kToolBarId)) {
        return -1;
    }
    m_toolBar.SetDropDown(kCmdOpen);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
    if (!m_statusBar.Create(this)) {
        return -1;
    }
    // Pane 0 stretches to fill the bar; pane 1 keeps a width of 90.
    const UINT panes[] = {0, kPaneCoordinates};
    m_statusBar.SetIndicators(panes, 2);
    m_statusBar.SetPaneInfo(0, 0, SBPS_STRETCH, 100);
    m_statusBar.SetPaneInfo(1, kPaneCoordinates, SBPS_NORMAL, 90);
    m_statusBar.SetPaneText(0, "Ready");
    m_statusBar.SetPaneText(1, "X 12.5  Y 40");
    return 0;
}

// For the listed ids only, an update request enables the item, and an execution (no handlerInfo)
// is recorded in m_commands instead of being run. For example, choosing Edit's Copy appends
// kCmdCopy. Other ids, such as kCmdSave or kCmdCascade, and handler queries go to the base.
BOOL CLookFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    const UINT commands[] = {kCmdNew, kCmdOpen, kCmdCut, kCmdPrint, kCmdCopy, kCmdPaste, kCmdAbout, kCmdExit};
    const bool ours = std::find(std::begin(commands), std::end(commands), id) != std::end(commands);
    if (ours && code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
        static_cast<CCmdUI*>(extra)->Enable(TRUE);
        return TRUE;
    }
    if (ours && code == CN_COMMAND && handlerInfo == nullptr) {
        m_commands.push_back(id);
        return TRUE;
    }
    return CNewMDIFrameWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

// The base runs first so the window exists before its bars. The bars are added only when base
// creation succeeded, and CreateBars' -1 then fails the creation.
LRESULT CLookFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CNewMDIFrameWnd::WindowProc(message, wParam, lParam);
    if (message == WM_CREATE && result != -1) {
        return CreateBars();
    }
    return result;
}

// The bar sees each message first (Alt, F10, mnemonics, arrows in menu mode); a message it
// consumes skips the frame's own translation.
BOOL CLookFrame::PreTranslateMessage(MSG* msg)
{
    if (m_menuBar.TranslateFrameMessage(msg)) {
        return TRUE;
    }
    return CNewMDIFrameWnd::PreTranslateMessage(msg);
}

// The idle update is what makes the bar pick up a newly set menu or a maximised child. The second
// pump handles what RecalcLayout posted.
void CLookFrame::IdleUpdate()
{
    SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
    PumpFrameMessages(*this);
    RecalcLayout();
    PumpFrameMessages(*this);
}

CNewMDIChildWnd* CLookFrame::OpenChild(const char* title)
{
    auto* child = new CNewMDIChildWnd();
    if (!child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(10, 10, 200, 150), this)) {
        delete child;
        return nullptr;
    }
    return child;
}

// The guard caps one pump at 10000 messages. A WM_QUIT taken here is posted again so the outer
// loop still ends.
void PumpFrameMessages(CLookFrame& frame)
{
    MSG msg{};
    for (int guard = 0; guard < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE; ++guard) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!CWnd::WalkPreTranslateTree(frame.GetSafeHwnd(), &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void LookFrameTest::SetUp()
{
    MenuLookTest::SetUp();
    m_frameResources = std::make_unique<LookFrameResources>();
    m_frame = CLookFrame::Open(RECT{0, 0, 500, 300});
    ASSERT_NE(m_frame, nullptr);
    ::SetFocus(m_frame->GetSafeHwnd());
}

void LookFrameTest::TearDown()
{
    // Cleared first so no idle step runs while the frame is being destroyed.
    SetIdleScript(nullptr);
    if (m_frame != nullptr && ::IsWindow(m_frame->GetSafeHwnd())) {
        ::DestroyWindow(m_frame->GetSafeHwnd());
    }
    // Resources are unregistered only after the frame that loaded its menu from them is gone.
    m_frameResources.reset();
    MenuLookTest::TearDown();
}
