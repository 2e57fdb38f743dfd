// CMDIFrameWnd and CMDIChildWnd: the frame with its MDI client, the child
// frames inside it, menus per document type and command routing through
// the active child.
#include "platform/framework/docview/mdi.h"

#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/docview/view.h"
#include "platform/user/keyboard.h"

// These registrations give both frame classes the runtime-class data that the
// IsKindOf(RUNTIME_CLASS(...)) checks in this file test against, with CFrameWnd as their base.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

// CMDIFrameWnd ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_WM_INITMENUPOPUP()
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // The base call creates the window with the resource's menu, accelerators and title, so if it
    // fails there is no menu to remember.
    if (!CFrameWnd::LoadFrame(resourceId, style, parent, context)) {
        return FALSE;
    }
    // The menu the frame was loaded with becomes the fallback that OnUpdateFrameMenu puts back
    // when no child is active or the active child has no menu of its own.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

// The context is ignored because the MDI frame holds no view of its own; its client area goes to
// the MDI client instead.
BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCTA* cs, CCreateContext*)
{
    CMenu* windowMenu = nullptr;
    // Without a menu there is no Window popup, so the client is made with a null window menu and
    // lists its children nowhere.
    if (cs->hMenu != nullptr) {
        windowMenu = CMenu::FromHandle(GetWindowMenuPopup(cs->hMenu));
    }
    return CreateClient(cs, windowMenu);
}

BOOL CMDIFrameWnd::CreateClient(CREATESTRUCTA*, CMenu* windowMenu)
{
    // The class must be registered before CreateWindowExA names kMdiClientClass.
    AfxRegisterMdiClientClass();
    // The client gives the Window menu entries ids counting up from AFX_IDM_FIRST_MDICHILD, and
    // DefWindowProc maps them back to children by subtracting that base.
    CLIENTCREATESTRUCT client{windowMenu != nullptr ? static_cast<HANDLE>(windowMenu->m_hMenu) : nullptr,
                              AFX_IDM_FIRST_MDICHILD};
    CRect rect;
    GetClientRect(&rect);
    // The client starts at the frame's current client size and is passed the CLIENTCREATESTRUCT as
    // its creation parameter.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, kMdiClientClass, nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                        rect.Width(), rect.Height(), m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)), nullptr,
                                        &client);
    // A null handle means the client was not made, and FALSE is returned to the caller.
    return m_hWndMDIClient != nullptr ? TRUE : FALSE;
}

namespace {

// A popup with an item of the window command range is a Window popup.
bool HasWindowCommands(HMENU popup)
{
    // If GetMenuItemCount fails it gives -1, and the loop then does not run.
    const int items = ::GetMenuItemCount(popup);
    for (int i = 0; i < items; ++i) {
        // A submenu item gives -1, which as a UINT lies above the window range, so nested popups
        // never match.
        const UINT id = ::GetMenuItemID(popup, i);
        if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT) {
            return true;
        }
    }
    return false;
}

} // namespace

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar)
{
    // On an empty bar (count 0) or a failed count (-1) the loop does not run and null is returned.
    const int count = ::GetMenuItemCount(menuBar);
    // The Window popup is the one before Help, or the last one, with an
    // item of the window command range.
    for (int position = count - 1; position >= 0; --position) {
        // The scan runs from the last popup back, so the last popup that has window commands wins.
        // With File, Edit, View, Window, Help, position 4 (Help) has none and position 3 (Window)
        // is returned.
        HMENU popup = ::GetSubMenu(menuBar, position);
        if (popup != nullptr && HasWindowCommands(popup)) {
            return popup;
        }
    }
    return nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const
{
    // The flag is cleared first so that it reads FALSE even when there is no client to ask.
    if (maximized != nullptr) {
        *maximized = FALSE;
    }
    if (m_hWndMDIClient == nullptr) {
        return nullptr;
    }
    // WM_MDIGETACTIVE writes the maximised state through the pointer passed as lParam.
    HWND active = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                         reinterpret_cast<LPARAM>(maximized)));
    // Only children backed by a permanent C++ object of the child class are returned; any other
    // active window gives null.
    CWnd* wnd = FromHandlePermanent(active);
    if (wnd == nullptr || !wnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd))) {
        return nullptr;
    }
    return static_cast<CMDIChildWnd*>(wnd);
}

// A null child is ignored. Any other pointer must have a live handle.
void CMDIFrameWnd::MDIActivate(CWnd* child)
{
    if (child != nullptr) {
        ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    }
}

// WM_MDINEXT steps to the next child when lParam is 0, and MDIPrev passes 1 to step back instead.
void CMDIFrameWnd::MDINext() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessageA(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
// The child must not be null because its handle is read directly; the same holds for MDIRestore.
void CMDIFrameWnd::MDIMaximize(CWnd* child)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* child)
{
    ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}
// The type goes straight into wParam, so 0 cascades every child with no flags set.
void CMDIFrameWnd::MDICascade(int type) { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(type), 0); }
void CMDIFrameWnd::MDITile(int type) { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(type), 0); }
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu)
{
    // Either menu may be null, in which case null is sent in its place.
    HMENU old = reinterpret_cast<HMENU>(
        ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(frameMenu != nullptr ? frameMenu->m_hMenu : nullptr),
                       reinterpret_cast<LPARAM>(windowMenu != nullptr ? windowMenu->m_hMenu : nullptr)));
    // The old menu comes back wrapped in a CMenu object.
    return CMenu::FromHandle(old);
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    // While a child is active, its view and document count as the frame's active ones.
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* pExtra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // 1. The active child: its view, its document and the child's own map.
    if (CMDIChildWnd* child = MDIGetActive()) {
        // The child asks its own view and document and its own map. Because the child does not
        // route to the application, the application is asked only once, from the base call below.
        if (child->OnCmdMsg(id, code, pExtra, handlerInfo)) {
            return TRUE;
        }
    }
    // 2. The frame's map, then the application.
    return CFrameWnd::OnCmdMsg(id, code, pExtra, handlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg)
{
    // The active child's document accelerators come first.
    if (CMDIChildWnd* child = MDIGetActive()) {
        // The child translates with its document type's accelerators, which take precedence over
        // the frame's table.
        if (child->PreTranslateMessage(msg)) {
            return TRUE;
        }
    }
    // Messages outside the key range, and frames without an accelerator table, are left to normal
    // dispatch.
    if (msg->message < WM_KEYDOWN || msg->message > 0x0108 || m_hAccelTable == nullptr) {
        return FALSE;
    }
    return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, msg) != 0 ? TRUE : FALSE;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate)
{
    HMENU menu = alternate;
    // The menu is picked in this order: the explicit alternate, then the active child's
    // document-type menu, then the frame's default menu.
    if (menu == nullptr) {
        CMDIChildWnd* child = MDIGetActive();
        menu = child != nullptr && child->m_hMenuShared != nullptr ? child->m_hMenuShared : m_hMenuDefault;
    }
    // The menu is swapped only when it differs, which avoids redrawing the bar on every
    // activation. A null choice leaves the current menu in place.
    if (menu != nullptr && ::GetMenu(m_hWnd) != menu) {
        ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                       reinterpret_cast<LPARAM>(GetWindowMenuPopup(menu)));
        ::DrawMenuBar(m_hWnd);
    }
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    // Frames without FWS_ADDTOTITLE keep whatever title they were given.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) {
        return;
    }
    CString title = m_strTitle;
    CMDIChildWnd* child = MDIGetActive();
    if (addToTitle && child != nullptr) {
        CString childTitle;
        child->GetWindowText(childTitle);
        if (!childTitle.IsEmpty()) {
            // With title "Editor" and child "Doc1:2" the result is "Editor - Doc1:2". An empty
            // frame title gives the child's title alone, and an empty child title leaves the frame
            // title.
            title = title.IsEmpty() ? childTitle : title + CString(" - ") + childTitle;
        }
    }
    CString current;
    GetWindowText(current);
    // Setting the text only when it changes avoids needless caption repaints.
    if (current != title) {
        SetWindowText(title);
    }
}

void CMDIFrameWnd::RecalcLayout(BOOL notify) { CFrameWnd::RecalcLayout(notify); }

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame takes the focus back whenever it is activated (after a
    // dialog, a menu or another program's window): with a child open it
    // passes it to the client and so to the active child's view, where the
    // keys belong. Without one the frame keeps it.
    if (message == WM_SETFOCUS && m_hWndMDIClient != nullptr && ::IsWindowVisible(m_hWndMDIClient) &&
        MDIGetActive() != nullptr) {
        ::SetFocus(m_hWndMDIClient);
        // Returning here skips the base handler, so the frame does not keep the focus.
        return 0;
    }
    // Window commands that nobody handled reach the client, which knows the
    // children (Window menu entries activate them).
    if (message == WM_COMMAND && lParam == 0 && m_hWndMDIClient != nullptr) {
        // A WM_COMMAND with lParam 0 comes from a menu or accelerator rather than a control.
        const UINT id = LOWORD(wParam);
        if (id >= AFX_IDM_FIRST_MDICHILD) {
            const std::vector<HWND> children = MdiChildrenInListOrder(m_hWndMDIClient);
            // For example, id AFX_IDM_FIRST_MDICHILD + 2 selects the third child in list order. An
            // index past the end falls through to the base handler.
            const size_t index = id - AFX_IDM_FIRST_MDICHILD;
            if (index < children.size()) {
                HWND child = children[index];
                // A minimised child comes back as it was; the client's
                // activation raises it above the others.
                if (::IsIconic(child)) {
                    ::SendMessageA(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
                }
                ::SendMessageA(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
                return 0;
            }
        }
    }
    return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    // A menu bar of its own may have taken the menu off the frame, so the
    // popup is known by its items rather than by the frame's menu.
    if (!sysMenu && popup != nullptr && m_hWndMDIClient != nullptr && popup->m_hMenu != nullptr &&
        HasWindowCommands(popup->m_hMenu)) {
        ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(popup->m_hMenu));
    }
    // The base handler updates the popup's item states after the client has refreshed the child
    // list.
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id)
{
    // For ON_COMMAND_EX, FALSE on an unknown id lets routing continue to other handlers.
    switch (id) {
    case ID_WINDOW_ARRANGE:
        MDIIconArrange();
        return TRUE;
    case ID_WINDOW_CASCADE:
        // The default type 0 cascades every child with no flags set.
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    default:
        return FALSE;
    }
}

// All five window commands, including New Window, are greyed out while no child is active.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) { cmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnWindowNew()
{
    // Another frame for the active document.
    CMDIChildWnd* active = MDIGetActive();
    CDocument* document = active != nullptr ? active->GetActiveDocument() : nullptr;
    // A document without a template cannot make another frame, so nothing happens.
    if (document == nullptr || document->GetDocTemplate() == nullptr) {
        return;
    }
    CDocTemplate* docTemplate = document->GetDocTemplate();
    // The active child is passed to CreateNewFrame alongside the document, and a null frame means
    // creation failed and nothing is shown.
    CFrameWnd* frame = docTemplate->CreateNewFrame(document, active);
    if (frame != nullptr) {
        // The template's InitialUpdateFrame is what finishes the new frame for the document.
        docTemplate->InitialUpdateFrame(frame, document);
    }
}

void CMDIFrameWnd::OnDestroy()
{
    // With the handle cleared first, MDIGetActive returns null and the client checks in
    // DefWindowProc and OnInitMenuPopup are skipped while the frame is torn down.
    m_hWndMDIClient = nullptr;
    CFrameWnd::OnDestroy();
}

// CMDIChildWnd -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_CHILDACTIVATE()
END_MESSAGE_MAP()

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // The child's parent is the client and the client's parent is the frame. Either step failing,
    // or a frame with no permanent object of the MDI frame class, gives null.
    HWND client = ::GetParent(m_hWnd);
    CWnd* frame = client != nullptr ? FromHandlePermanent(::GetParent(client)) : nullptr;
    if (frame == nullptr || !frame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
        return nullptr;
    }
    return static_cast<CMDIFrameWnd*>(frame);
}

BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context)
{
    // A null parent falls back to the application's main window, but only if that window is an MDI
    // frame.
    if (parent == nullptr) {
        CWnd* main = AfxGetMainWnd();
        if (main != nullptr && main->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
            parent = static_cast<CMDIFrameWnd*>(main);
        }
    }
    // A child can only live inside an existing client, so without one creation fails.
    if (parent == nullptr || parent->m_hWndMDIClient == nullptr) {
        return FALSE;
    }
    m_strTitle = windowName != nullptr ? windowName : "";
    int x = rect.left;
    int y = rect.top;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Default placement counts the client's existing children to stagger the new one.
    if (rect.left == CW_USEDEFAULT) {
        // A new child sits a step below and right of the last one.
        int count = 0;
        for (HWND child = ::GetWindow(parent->m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            ++count;
        }
        CRect area;
        ::GetClientRect(parent->m_hWndMDIClient, &area);
        // The offset repeats every eight children. For example, 3 children put the new one at
        // (60,60), and 9 children put it at (20,20).
        x = y = (count % 8) * 20;
        // The child takes three quarters of the client, at least 100 by 80. An 800 by 600 client
        // gives a 600 by 450 child.
        width = std::max(area.Width() * 3 / 4, 100);
        height = std::max(area.Height() * 3 / 4, 80);
    }
    // The child is made hidden and shown afterwards, so it becomes visible and active together
    // once creation, including the view, is complete.
    const DWORD childStyle = (style | WS_CHILD | WS_CLIPSIBLINGS) & ~WS_VISIBLE;
    if (!CreateEx(WS_EX_MDICHILD, className, windowName, childStyle, x, y, width, height, parent->m_hWndMDIClient,
                  nullptr, context)) {
        return FALSE;
    }
    // Only a caller that asked for WS_VISIBLE gets an immediately shown and activated child.
    if ((style & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
        MDIActivate();
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // The resource id also serves as the help id.
    m_nIDResource = resourceId;
    m_nIDHelp = resourceId;
    CString full;
    full.LoadString(resourceId);
    const int newline = full.Find('\n');
    // The title is the string up to its first newline. For "Sheet\nSheet\n..." that is "Sheet",
    // and a string without a newline is used whole.
    const CString title = newline >= 0 ? full.Left(newline) : full;
    // The document type's menu and accelerators come from the template.
    if (context != nullptr && context->m_pNewDocTemplate != nullptr) {
        // Without a template in the context the child has no menu of its own, and the frame's
        // default menu is shown while it is active.
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
    }
    CMDIFrameWnd* frame = nullptr;
    // A parent that is not an MDI frame is dropped, so Create falls back to the main window.
    if (parent != nullptr && parent->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) {
        frame = static_cast<CMDIFrameWnd*>(parent);
    }
    // Made hidden: InitialUpdateFrame shows and activates it.
    return Create(nullptr, title, (style | WS_CHILD) & ~WS_VISIBLE, rectDefault, frame, context);
}

void CMDIChildWnd::MDIActivate()
{
    // The child's parent is the client, which owns activation.
    HWND client = ::GetParent(m_hWnd);
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy()
{
    // Destruction goes through the client so it can hand activation to another child first.
    HWND client = ::GetParent(m_hWnd);
    ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0); }
void CMDIChildWnd::MDIRestore() { ::SendMessageA(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0); }

BOOL CMDIChildWnd::DestroyWindow()
{
    // A window that was never created, or is already gone, reports FALSE.
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    // The client hands activation on before the child goes.
    HWND hwnd = m_hWnd;
    MDIDestroy();
    // The handle is saved beforehand to test whether the client's destruction already removed the
    // window. If it did, the result is TRUE without a second destroy.
    return ::IsWindow(hwnd) ? CFrameWnd::DestroyWindow() : TRUE;
}

void CMDIChildWnd::ActivateFrame(int command)
{
    // The default -1 means SW_SHOW, and any other value is passed through as a show command.
    ShowWindow(command == -1 ? SW_SHOW : command);
    MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    if (addToTitle && document != nullptr) {
        // With several views open, count rises for each view that has a frame, and mine is the
        // count at the last view in this frame. For document "Report" with views in frames A, B
        // and C, frame B becomes "Report:2".
        title = document->GetTitle();
        // Several windows on one document are numbered.
        int count = 0;
        int mine = 0;
        POSITION position = document->GetFirstViewPosition();
        while (position != nullptr) {
            CView* view = document->GetNextView(position);
            CFrameWnd* frame = view->GetParentFrame();
            if (frame != nullptr) {
                ++count;
                if (frame == this) {
                    mine = count;
                }
            }
        }
        // A single window on the document keeps the plain title.
        if (count > 1 && mine > 0) {
            CString numbered;
            numbered.Format("%s:%d", title.GetString(), mine);
            title = numbered;
        }
    }
    CString current;
    GetWindowText(current);
    if (current != title) {
        SetWindowText(title);
    }
    if (CMDIFrameWnd* frame = GetMDIFrame()) {
        // The MDI frame's caption includes the active child's title, so it is refreshed as well.
        frame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg)
{
    if (msg->message < WM_KEYDOWN || msg->message > 0x0108) {
        return FALSE;
    }
    CMDIFrameWnd* frame = GetMDIFrame();
    // The accelerators belong to the active document's template, so children without a document or
    // template translate nothing.
    CDocument* document = GetActiveDocument();
    CDocTemplate* docTemplate = document != nullptr ? document->GetDocTemplate() : nullptr;
    if (frame == nullptr || docTemplate == nullptr || docTemplate->m_hAccelTable == nullptr) {
        return FALSE;
    }
    // The commands go to the MDI frame, which routes them to this child.
    return ::TranslateAcceleratorA(frame->m_hWnd, docTemplate->m_hAccelTable, msg) != 0 ? TRUE : FALSE;
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // What the client's children do by default: closing through the
    // client, and activation on focus.
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessage(WM_CLOSE);
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MAXIMIZE) {
        // Maximise and restore go through the client, which handles them for its children.
        MDIMaximize();
        return 0;
    }
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_RESTORE) {
        MDIRestore();
        return 0;
    }
    if (message == WM_SETFOCUS) {
        HWND client = ::GetParent(m_hWnd);
        // A child that gains the focus without being the client's active child asks to be
        // activated, then the base handler still runs.
        if (reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) != m_hWnd) {
            MDIActivate();
        }
    }
    return CFrameWnd::DefWindowProc(message, wParam, lParam);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*)
{
    CMDIFrameWnd* frame = GetMDIFrame();
    CView* view = GetActiveView();
    if (activate) {
        if (view == nullptr) {
            // A child whose view was never made active adopts the pane view. notify FALSE avoids
            // moving the focus in the middle of activation.
            CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
            if (pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) {
                SetActiveView(static_cast<CView*>(pane), FALSE);
                view = static_cast<CView*>(pane);
            }
        }
        if (view != nullptr) {
            // The view is passed as both the activated and the deactivated view.
            view->OnActivateView(TRUE, view, view);
        }
    } else if (view != nullptr) {
        view->OnActivateView(FALSE, view, view);
    }
    if (frame != nullptr) {
        // The document type's menu follows the active child.
        frame->OnUpdateFrameMenu(activate ? m_hMenuShared : nullptr);
        frame->OnUpdateFrameTitle(TRUE);
    }
}

int CMDIChildWnd::OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message)
{
    // The base answer decides the outcome, and a child whose click is refused activation is not
    // activated.
    const int answer = CFrameWnd::OnMouseActivate(desktop, hitTest, message);
    if (answer != static_cast<int>(MA_NOACTIVATE) && answer != static_cast<int>(MA_NOACTIVATEANDEAT)) {
        MDIActivate();
    }
    return answer;
}

void CMDIChildWnd::OnChildActivate()
{
    CFrameWnd::OnChildActivate();
    // After the base handler, the child is activated through the client.
    MDIActivate();
}
