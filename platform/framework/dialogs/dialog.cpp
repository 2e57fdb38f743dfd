// CDialog over the dialog manager: the dialog window is attached to its
// object from its first creation message, so the message map sees
// WM_INITDIALOG and the commands of OK and Cancel.
#include "platform/framework/dialogs/dialog.h"

#include "platform/framework/docview/app.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/controls/controls.h"
#include "platform/framework/dialogs/ddx.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, OnInitDialogMessage)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId),
      m_lpszTemplateName(UserIntName(static_cast<WORD>(templateId))),
      m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog()
{
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        DestroyWindow();
    }
}

// The dialog manager's procedure for our dialogs: the object's map has
// handled what it wanted before this is reached.
INT_PTR CDialog::DialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

HWND CDialog::ParentHandle() const
{
    if (m_pParentWnd != nullptr) {
        return m_pParentWnd->m_hWnd;
    }
    CWnd* main = AfxGetMainWnd();
    return main != nullptr ? main->m_hWnd : nullptr;
}

BOOL CDialog::InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    m_template = dialogTemplate;
    if (parent != nullptr) {
        m_pParentWnd = parent;
    }
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr) {
        return -1;
    }
    m_modal = true;
    HookWindowCreate(this);
    INT_PTR result = -1;
    if (m_template) {
        result = ::DialogBoxIndirectParamA(nullptr, *m_template, ParentHandle(), &CDialog::DialogProc, 0);
    } else {
        result = ::DialogBoxParamA(nullptr, m_lpszTemplateName, ParentHandle(), &CDialog::DialogProc, 0);
    }
    // The hook is gone once the dialog was made; unhook if it never was.
    UnhookWindowCreate();
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(UserIntName(static_cast<WORD>(templateId)), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    m_lpszTemplateName = templateName;
    if (parent != nullptr) {
        m_pParentWnd = parent;
    }
    HookWindowCreate(this);
    HWND hwnd = ::CreateDialogParamA(nullptr, templateName, ParentHandle(), &CDialog::DialogProc, 0);
    UnhookWindowCreate();
    return hwnd != nullptr && hwnd == m_hWnd ? TRUE : FALSE;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    if (parent != nullptr) {
        m_pParentWnd = parent;
    }
    HookWindowCreate(this);
    HWND hwnd = ::CreateDialogIndirectParamA(nullptr, dialogTemplate, ParentHandle(), &CDialog::DialogProc, 0);
    UnhookWindowCreate();
    return hwnd != nullptr && hwnd == m_hWnd ? TRUE : FALSE;
}

void CDialog::EndDialog(int result)
{
    if (m_modal) {
        ::EndDialog(m_hWnd, result);
    } else {
        ShowWindow(SW_HIDE);
    }
}

LRESULT CDialog::OnInitDialogMessage(WPARAM, LPARAM)
{
    // The dialog manager's own start (fonts, default button) first.
    Default();
    CRect before;
    GetWindowRect(&before);
    const DWORD styleBefore = GetStyle();
    const BOOL focusSet = OnInitDialog();
    // A modal dialog opens centred on its owner (kept on the work area),
    // wherever its template put it, unless it placed itself while it
    // started, or its template asks for screen coordinates.
    CRect after;
    GetWindowRect(&after);
    const bool placedItself = after.left != before.left || after.top != before.top;
    if (m_modal && m_hWnd != nullptr && (styleBefore & (WS_VISIBLE | WS_CHILD)) == 0 &&
        (GetStyle() & (WS_VISIBLE | WS_CHILD)) == 0 && (styleBefore & DS_ABSALIGN) == 0 && !placedItself) {
        CenterWindow();
    }
    return focusSet;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) {
        return;  // the person was told and the control has the focus
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessageA(m_hWnd, 0x0028 /* WM_NEXTDLGCTL */, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageA(m_hWnd, 0x0028 /* WM_NEXTDLGCTL */, 1, 0); }

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control != nullptr) {
        ::SetFocus(control->m_hWnd);
    }
}

void CDialog::SetDefID(UINT id) { ::SendMessageA(m_hWnd, DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageA(m_hWnd, DM_GETDEFID, 0, 0)); }

BOOL CDialog::CheckRadioButton(int first, int last, int check) { return ::CheckRadioButton(m_hWnd, first, last, check); }
BOOL CDialog::CheckDlgButton(int id, UINT check) { return ::CheckDlgButton(m_hWnd, id, check); }
UINT CDialog::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }

namespace {

// Whether the window a key is for acts on it itself: asked for its dialog
// code with the message, it says it wants that very message (an edit its
// Ctrl+Z).
bool TargetUsesKey(const MSG& msg)
{
    if (msg.hwnd == nullptr || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)) {
        return false;
    }
    const LRESULT code =
        ::SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(const_cast<MSG*>(&msg)));
    return (code & DLGC_WANTMESSAGE) != 0;
}

} // namespace

// 1. A modal dialog's own loop does this itself.
// 2. A dialog inside a frame (a bar's or a pane's page) would take every
//    key of its controls for its keyboard interface, the frame's shortcuts
//    and menu keys among them: the frames it lives in translate the key
//    first, from the inside out, and the program's main window when it is
//    not one of them (a floating pane), unless the focused control acts on
//    the key itself.
// 3. Then the dialog's keyboard interface.
BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    if (m_modal || m_hWnd == nullptr) {
        return FALSE;
    }
    if (msg->message < WM_KEYDOWN || msg->message > 0x0108) {
        return FALSE;
    }
    if ((GetStyle() & WS_CHILD) != 0 && !TargetUsesKey(*msg)) {
        CWnd* main = AfxGetMainWnd();
        bool mainOffered = false;
        for (CFrameWnd* frame = GetParentFrame(); frame != nullptr; frame = frame->GetParentFrame()) {
            mainOffered = mainOffered || frame == main;
            if (frame->PreTranslateMessage(msg)) {
                return TRUE;
            }
        }
        if (!mainOffered && main != nullptr && main->GetSafeHwnd() != nullptr && main->PreTranslateMessage(msg)) {
            return TRUE;
        }
    }
    return ::IsDialogMessageA(m_hWnd, msg);
}
