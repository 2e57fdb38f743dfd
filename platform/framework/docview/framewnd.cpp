// CFrameWnd: creation from resources, the active view, bar layout, command
// routing, idle command-UI updates, prompts and closing.
#include "platform/framework/docview/framewnd.h"

#include <sys/stat.h>

#include <string>

#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/dc.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/docview/view.h"
#include "platform/user/commdlg.h"
#include "platform/user/keyboard.h"

// Implements a frame window that hosts views, bars and a menu. LoadFrame takes the title,
// accelerators and menu from one resource id. Creation then runs through OnCreate, OnCreateClient
// and CreateView to make the first pane. Commands go from the active view to the frame and then to
// the application. Idle flags set by DelayRecalcLayout and others are consumed in
// OnIdleUpdateCmdUI, which brings layout, title and menu up to date. Closing asks the document of
// the frame's view, or the whole application for the main window, before DestroyWindow and
// PostNcDestroy, which deletes the object.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUIMessage)
    ON_MESSAGE(WM_RECALCPARENT, OnRecalcParent)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_MESSAGE(WM_DROPFILES, OnDropFilesMessage)
END_MESSAGE_MAP()

namespace {

// A menu item brought up to date by the command route.
class CMenuItemCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        // The base records the state for the command route. The menu item itself is then enabled
        // or greyed by position.
        CCmdUI::Enable(on);
        ::EnableMenuItem(Menu(), m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int check) override
    {
        ::CheckMenuItem(Menu(), m_nIndex, MF_BYPOSITION | (check != 0 ? MF_CHECKED : MF_UNCHECKED));
    }
    void SetRadio(BOOL on) override
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoA(Menu(), m_nIndex, TRUE, &info);
        // The item's type is read first, so only the radio-check bit changes and the other type
        // bits stay as they were.
        info.fType = on ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
        ::SetMenuItemInfoA(Menu(), m_nIndex, TRUE, &info);
        SetCheck(on ? 1 : 0);
    }
    void SetText(const char* text) override
    {
        // ModifyMenu replaces the item's flags, so the greyed, disabled and checked bits are read
        // first and kept with the new text.
        const UINT state = ::GetMenuState(Menu(), m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ::ModifyMenuA(Menu(), m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
    }

private:
    // With no menu, the calls get a null handle.
    HMENU Menu() const { return m_pMenu != nullptr ? m_pMenu->m_hMenu : nullptr; }
};

} // namespace

CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == nullptr) {
        // A frame created without a class name uses the framework's registered frame class.
        cs.lpszClass = kAfxFrameOrView;
    }
    return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                       LPCSTR menuName, DWORD exStyle, CCreateContext* context)
{
    m_strTitle = windowName != nullptr ? windowName : "";
    HMENU menu = nullptr;
    if (menuName != nullptr) {
        CMenu loaded;
        // Only a menu named by an integer resource id is loaded. Detach takes ownership from the
        // CMenu, so its destructor does not destroy the menu the window will own.
        if (UserIsIntName(menuName) && loaded.LoadMenu(static_cast<UINT>(reinterpret_cast<uintptr_t>(menuName)))) {
            menu = loaded.Detach();
        }
    }
    int x = rect.left;
    int y = rect.top;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // rectDefault has CW_USEDEFAULT in its left edge. All four values must then be CW_USEDEFAULT,
    // since subtracting it would give a meaningless width.
    if (rect.left == CW_USEDEFAULT) {
        x = y = width = height = CW_USEDEFAULT;
    }
    if (!CreateEx(exStyle, className, windowName, style, x, y, width, height,
                  parent != nullptr ? parent->m_hWnd : nullptr, menu, context)) {
        // The window never took the menu, so it is destroyed here.
        if (menu != nullptr) {
            ::DestroyMenu(menu);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    m_nIDResource = resourceId;
    m_nIDHelp = resourceId;
    CString full;
    full.LoadString(resourceId);
    const int newline = full.Find('\n');
    // A resource string "Editor\nmore" gives the title "Editor". A string with no newline is used
    // whole.
    const CString title = newline >= 0 ? full.Left(newline) : full;
    // The table is destroyed in OnDestroy.
    m_hAccelTable = AfxLoadAcceleratorTable(resourceId);
    // Child frames have no menu of their own.
    LPCSTR menuName = (style & WS_CHILD) != 0 ? nullptr : UserIntName(static_cast<WORD>(resourceId));
    if (!Create(nullptr, title, style, rectDefault, parent, menuName, 0, context)) {
        return FALSE;
    }
    // The menu in place after creation is kept, so OnDestroy can put it back when a different one
    // is showing.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    // Frames made for a document get their views' first update from
    // InitialUpdateFrame; others now.
    if (context == nullptr) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    }
    return TRUE;
}

int CFrameWnd::OnCreate(CREATESTRUCTA* cs)
{
    return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(CREATESTRUCTA* cs, CCreateContext* context)
{
    // Returning -1 makes window creation fail.
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    if (!OnCreateClient(cs, context)) {
        return -1;
    }
    // The client area gets its first layout only after the view exists.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(CREATESTRUCTA*, CCreateContext* context)
{
    if (context != nullptr && context->m_pNewViewClass != nullptr) {
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr ? TRUE : FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    if (context == nullptr || context->m_pNewViewClass == nullptr) {
        return nullptr;
    }
    CObject* object = context->m_pNewViewClass->CreateObject();
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsKindOf(RUNTIME_CLASS(CWnd))) {
        // Only a window can be a view, so any other object is freed here.
        delete object;
        return nullptr;
    }
    auto* view = static_cast<CWnd*>(object);
    // A view that fails deletes itself with its window.
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context)) {
        return nullptr;
    }
    return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    CView* view = GetActiveView();
    if (view == nullptr) {
        // With no active view yet, the first pane becomes the active one without notification.
        // OnActivateView is called below once the frame is shown.
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            SetActiveView(view, FALSE);
        }
    }
    // Every descendant gets its first update before the frame appears.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (makeVisible) {
        ActivateFrame();
        if (view != nullptr) {
            view->OnActivateView(TRUE, view, view);
        }
    }
    (void)document;
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int command)
{
    if (command == -1) {
        // The default (-1) keeps a visible frame as it is and shows a hidden one in its normal
        // size.
        command = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    }
    ShowWindow(command);
    BringWindowToTop();
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* old = m_pViewActive;
    // Setting the same view again sends no notifications.
    if (view == old) {
        return;
    }
    m_pViewActive = view;
    // The old view hears of its deactivation before the new view hears of its activation. Both
    // calls get the new and old views.
    if (notify && old != nullptr) {
        old->OnActivateView(FALSE, view, old);
    }
    if (notify && view != nullptr) {
        view->OnActivateView(TRUE, view, old);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) {
        return;
    }
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    // With frame title "App" and document "a.txt", the caption is "App - a.txt", or "a.txt - App"
    // with FWS_PREFIXTITLE. An empty frame title shows the document's title alone.
    if (addToTitle && document != nullptr && !document->GetTitle().IsEmpty()) {
        if (title.IsEmpty()) {
            title = document->GetTitle();
        } else if ((GetStyle() & FWS_PREFIXTITLE) != 0) {
            title = document->GetTitle() + CString(" - ") + title;
        } else {
            title = title + CString(" - ") + document->GetTitle();
        }
    }
    CString current;
    GetWindowText(current);
    // The caption is set only when it changes.
    if (current != title) {
        SetWindowText(title);
    }
}

void CFrameWnd::OnUpdateFrameMenu(HMENU) {}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The flag stops a nested call, made while the bars move, from laying out again.
    if (m_bInRecalcLayout || m_hWnd == nullptr) {
        return;
    }
    m_bInRecalcLayout = TRUE;
    // The layout done now meets any delayed request, so the pending flags are cleared.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    m_bInRecalcLayout = FALSE;
}

// This only marks the frame. OnIdleUpdateCmdUI does the layout later, so many requests cost one
// layout.
void CFrameWnd::DelayRecalcLayout(BOOL notify) { m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0); }

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    CString full;
    AfxLoadString(id, full);
    const int newline = full.Find('\n');
    // The prompt is the first line of the string resource. The rest is left out.
    message = newline >= 0 ? full.Left(newline) : full;
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

void CFrameWnd::SetMessageText(LPCSTR text) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text)); }

void CFrameWnd::SetMessageText(UINT id) { SendMessage(WM_SETMESSAGESTRING, id, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT previous = m_nIDLastMessage;
    const auto id = static_cast<UINT>(wParam);
    CString text;
    // Text passed directly wins over an id. With neither, the bar is emptied.
    if (lParam != 0) {
        text = reinterpret_cast<LPCSTR>(lParam);
    } else if (id != 0) {
        GetMessageString(id, text);
    }
    if (CWnd* bar = GetMessageBar()) {
        bar->SetWindowText(text);
    }
    m_nIDLastMessage = id;
    m_nIDTracking = id;
    // The id replaced is returned, so a caller can restore it.
    return previous;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    // An id of 0 means the idle prompt.
    return OnSetMessageString(wParam != 0 ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    // The prompt of the item under the mouse, or "Ready" when the menu
    // closes; popups and separators show nothing.
    UINT id = 0;
    // Flags 0xFFFF with a null menu is how the menu's closing is reported. Any other item with no
    // prompt clears the bar through id 0.
    if (flags == 0xFFFF && menu == nullptr) {
        id = AFX_IDS_IDLEMESSAGE;
    } else if ((flags & (MF_POPUP | MF_SEPARATOR)) == 0) {
        id = item;
    }
    SetMessageText(id);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* pExtra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // 1. The active view, which asks its document (and its template).
    if (CView* view = GetActiveView()) {
        // A view that handles the command stops the route, so a view can override the frame and
        // application.
        if (view->OnCmdMsg(id, code, pExtra, handlerInfo)) {
            return TRUE;
        }
    }
    // 2. The frame's own map.
    if (CWnd::OnCmdMsg(id, code, pExtra, handlerInfo)) {
        return TRUE;
    }
    // 3. The application.
    if (RoutesToApplication()) {
        if (CWinApp* app = AfxGetApp()) {
            return app->OnCmdMsg(id, code, pExtra, handlerInfo);
        }
    }
    return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) { return CWnd::OnCommand(wParam, lParam); }

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // Messages outside this range are never offered to an accelerator table.
    if (msg->message < WM_KEYDOWN || msg->message > 0x0108) {
        return FALSE;
    }
    // The active document's template's accelerators, else the frame's.
    HACCEL table = m_hAccelTable;
    if (CDocument* document = GetActiveDocument()) {
        if (CDocTemplate* docTemplate = document->GetDocTemplate(); docTemplate != nullptr &&
                                                                   docTemplate->m_hAccelTable != nullptr) {
            // The document's template's table is used in place of the frame's, so documents of
            // another kind get their own keys.
            table = docTemplate->m_hAccelTable;
        }
    }
    return table != nullptr && ::TranslateAcceleratorA(m_hWnd, table, msg) != 0 ? TRUE : FALSE;
}

void CFrameWnd::UpdateMenuState(CMenu* popup)
{
    if (popup == nullptr) {
        return;
    }
    CMenuItemCmdUI state;
    state.m_pMenu = popup;
    // The count is read again after each update, so the loop follows the menu as it grows or
    // shrinks.
    state.m_nIndexMax = popup->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // Separators have id 0 and submenus -1, so neither has a command to update.
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) {
            continue;  // separators and submenus
        }
        // System commands (0xF000 and up) are never disabled for want of a
        // handler.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // An update may add or remove items (the recent-file list).
        state.m_nIndexMax = popup->GetMenuItemCount();
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu)
{
    // The system menu is left as it is.
    if (!sysMenu) {
        UpdateMenuState(popup);
    }
}

void CFrameWnd::OnIdleUpdateCmdUI()
{
    if ((m_nIdleFlags & (idleLayout | idleNotify)) != 0) {
        // RecalcLayout clears both layout flags itself.
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    }
    if ((m_nIdleFlags & idleTitle) != 0) {
        // Each flag is cleared before its update runs, so a request made during the update is kept
        // for the next idle pass.
        m_nIdleFlags &= ~idleTitle;
        OnUpdateFrameTitle(TRUE);
    }
    if ((m_nIdleFlags & idleMenu) != 0) {
        m_nIdleFlags &= ~idleMenu;
        OnUpdateFrameMenu(nullptr);
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUIMessage(WPARAM, LPARAM)
{
    OnIdleUpdateCmdUI();
    return 0;
}

LRESULT CFrameWnd::OnRecalcParent(WPARAM, LPARAM)
{
    DelayRecalcLayout();
    return 0;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no client area to lay out.
    if (type != SIZE_MINIMIZED) {
        RecalcLayout();
    }
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The view covers the client area; erasing under it only flickers.
    if (GetActiveView() != nullptr) {
        return TRUE;
    }
    return CWnd::OnEraseBkgnd(dc);
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    if (CView* view = GetActiveView()) {
        // Focus goes on to the active view, so the keyboard reaches it and not the frame.
        view->SetFocus();
        return;
    }
    CWnd::OnSetFocus(old);
}

void CFrameWnd::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CWnd::OnActivate(state, other, minimized);
    CView* view = GetActiveView();
    // The view is told only when the frame becomes active and is not minimized.
    if (view != nullptr && state != WA_INACTIVE && !minimized) {
        view->OnActivateFrame(state, this);
    }
}

void CFrameWnd::OnClose()
{
    // 1. The document of this frame's own view may refuse (it asks whether
    //    to save). An MDI frame has no view of its own: every document is
    //    asked below.
    CView* ownView = GetActiveView();
    CDocument* document = ownView != nullptr ? ownView->GetDocument() : nullptr;
    if (document != nullptr && !document->CanCloseFrame(this)) {
        return;
    }
    // 2. The main window closes every document first.
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // When this frame's document exists, CanCloseFrame has already asked about it, so the
        // application does not ask again.
        if (document == nullptr && !app->SaveAllModified()) {
            return;
        }
        // Closing documents must not ask again: their frames go quietly.
        app->CloseAllDocuments(FALSE);
        // The main frame may already be gone once its documents close, so it must not be destroyed
        // twice.
        if (app->m_pMainWnd == nullptr || !::IsWindow(m_hWnd)) {
            return;  // closing the documents took this frame with them
        }
        DestroyWindow();
        return;
    }
    // 3. The last frame of a document closes the document.
    if (document != nullptr && document->m_bAutoDelete) {
        // Any view of the document in another frame means the document stays open.
        bool otherFrame = false;
        POSITION position = document->GetFirstViewPosition();
        while (position != nullptr) {
            CView* view = document->GetNextView(position);
            if (view->GetParentFrame() != this) {
                otherFrame = true;
            }
        }
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        // The document stays, but it hears that this frame is going.
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The window destroys its menu with it: give back a shared one first.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault) {
        ::SetMenu(m_hWnd, m_hMenuDefault);
    }
    // The table was loaded by LoadFrame and belongs to this frame. The handle is cleared so it is
    // not destroyed twice.
    if (m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    DestroyFloatingFrames();
    CWnd::OnDestroy();
}

void CFrameWnd::PostNcDestroy()
{
    // The main window's end ends the message loop.
    CWinApp* app = AfxGetApp();
    // Only the main window ends the message loop. The pointer is cleared first, so nothing reaches
    // the deleted frame through the application.
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    // The object deletes itself, so a frame must be created with new, and nothing may use it after
    // its window is gone.
    delete this;
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CWnd* bar = GetDescendantWindow(static_cast<int>(id), TRUE);
    if (bar == nullptr) {
        // FALSE lets another handler of the command try it.
        return FALSE;
    }
    // SW_SHOWNA shows the bar without activating it. Layout then gives the freed or taken space to
    // the panes.
    bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI)
{
    CWnd* bar = GetDescendantWindow(static_cast<int>(cmdUI->m_nID), TRUE);
    if (bar == nullptr) {
        // Without the bar, another handler may set the item's state.
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnHelp()
{
    if (CWinApp* app = AfxGetApp()) {
        // A frame with no help id asks for help with 0.
        app->WinHelp(m_nIDHelp != 0 ? 0x20000 + m_nIDHelp : 0, 0x0001);
    }
}

void CFrameWnd::OnContextHelp()
{
    if (CWinApp* app = AfxGetApp()) {
        // Only the flag is set here.
        app->m_bHelpMode = TRUE;
    }
}

LRESULT CFrameWnd::OnDropFilesMessage(WPARAM wParam, LPARAM)
{
    OnDropFiles(reinterpret_cast<HDROP>(wParam));
    return 0;
}

void CFrameWnd::OnDropFiles(HDROP drop)
{
    SetActiveWindow();
    CWinApp* app = AfxGetApp();
    // Asking for index 0xFFFFFFFF returns the number of dropped files, not a name.
    const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count && app != nullptr; ++i) {
        // The length query leaves out the terminator, so one more char is made room for and then
        // cut off. For "a.txt": 5, a buffer of 6, then 5 again.
        std::string name(static_cast<size_t>(::DragQueryFileA(drop, i, nullptr, 0)) + 1, '\0');
        ::DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
        name.resize(name.size() - 1);
        // A name that is no file to read is said at once; a file is opened
        // as File > Open opens it (which reports its own failures).
        struct stat info {};
        const bool exists = ::stat(name.c_str(), &info) == 0;
        // Folders and missing names are reported one by one, and the loop goes on with the rest of
        // the dropped files.
        if (!exists || !S_ISREG(info.st_mode)) {
            const std::string text = "The dropped file " + name + " cannot be opened: " +
                                     (exists ? "it is a folder, not a file." : "there is no such file.");
            ::MessageBoxA(m_hWnd, text.c_str(), nullptr, MB_OK | MB_ICONERROR);
            continue;
        }
        app->OpenDocumentFile(name.c_str());
    }
    ::DragFinish(drop);
}

void CFrameWnd::OnEnterIdleLayout() { RecalcLayout(); }

// The frames around a window ---------------------------------------------------------

CFrameWnd* CWnd::GetParentFrame() const
{
    // A CWnd with no window has no parent to walk.
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    for (HWND hwnd = ::GetParent(m_hWnd); hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        // Parents with no permanent CWnd, or that are not frames, are passed over. The window
        // itself is never returned.
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            return static_cast<CFrameWnd*>(wnd);
        }
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // A frame starts from itself, and any other window from its nearest frame.
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                                                          : GetParentFrame();
    while (frame != nullptr) {
        CFrameWnd* outer = frame->GetParentFrame();
        // The outermost frame is returned. A view in a child frame inside the main frame gives the
        // main frame.
        if (outer == nullptr) {
            break;
        }
        frame = outer;
    }
    return frame;
}
