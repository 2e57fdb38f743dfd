// CWnd: the framework's window procedure and the message-map dispatch of
// window messages, commands and notifications, reflection to controls,
// pre-translation and sending.
#include "platform/framework/windows/wnd.h"

#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/dc.h"
#include "platform/framework/windows/gdiobj.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/windows/wnd_state.h"

namespace {

using nuvex::framework::State;
using nuvex::framework::WndState;

// Restores the previous current message when a dispatch ends, so nested
// sends see their own message in Default.
class CurrentMessageScope {
public:
    // Saves the shared current message before overwriting it, so the destructor can put it back
    // when a send nested inside a handler unwinds. The time and point fields are set to zero
    // because the window procedure never receives them.
    CurrentMessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) : m_saved(State().current)
    {
        State().current = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
    }
    ~CurrentMessageScope() { State().current = m_saved; }
    // Copying is disabled so each saved message is restored exactly once.
    CurrentMessageScope(const CurrentMessageScope&) = delete;
    CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

private:
    MSG m_saved;
};

// A child control brought up to date by UpdateDialogControls.
class CControlCmdUI : public CCmdUI {
public:
    // The base bookkeeping runs first, then the control window itself is enabled or disabled. When
    // m_pOther is null, only the base call happens.
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        if (m_pOther != nullptr) {
            m_pOther->EnableWindow(on);
        }
    }
    void SetCheck(int check) override
    {
        // The check state travels as wParam. There is no base-class call, so only the control's
        // own state changes.
        constexpr UINT kButtonSetCheck = 0x00F1;
        if (m_pOther != nullptr) {
            m_pOther->SendMessage(kButtonSetCheck, static_cast<WPARAM>(check), 0);
        }
    }
    // Replaces the control's caption. Nothing happens when m_pOther is null.
    void SetText(const char* text) override
    {
        if (m_pOther != nullptr) {
            m_pOther->SetWindowText(text);
        }
    }
};

// Records whether a command is enabled, without changing anything.
class CTestCmdUI : public CCmdUI {
public:
    // Stores the last state a handler asked for, so the caller can read it after routing.
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        m_enabled = on;
    }
    // Starts TRUE, so a command whose update handler never calls Enable (or that has no update
    // handler) counts as enabled.
    BOOL m_enabled = TRUE;
};

} // namespace

// Dispatch --------------------------------------------------------------------

LRESULT CWnd::AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only windows with a permanent object are dispatched through the framework. Any other handle
    // goes straight to the system default procedure, with no current-message bookkeeping.
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    LRESULT result = 0;
    {
        // The inner block ends the scope before the WM_NCDESTROY cleanup, so the previous current
        // message is back in place before the object may delete itself.
        CurrentMessageScope scope(hwnd, message, wParam, lParam);
        result = wnd->WindowProc(message, wParam, lParam);
    }
    // The map is checked again because a handler may already have detached the object or attached
    // another one. In either case the cleanup is skipped.
    if (message == WM_NCDESTROY && FromHandlePermanent(hwnd) == wnd) {
        // The window is gone: the object lets go and may delete itself.
        wnd->m_pfnSuper = nullptr;
        // The saved procedure is cleared and the handle dropped before PostNcDestroy, which may
        // delete the object. The object is not touched after that call.
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    return result;
}

// The returned message is meaningful only during a dispatch. Outside one, it holds whatever the
// outermost scope restored.
const MSG* CWnd::GetCurrentMessage() { return &State().current; }

// The map is asked first. A FALSE from OnWndMsg sends the message to the subclassed or system
// default procedure.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result)) {
        result = DefWindowProc(message, wParam, lParam);
    }
    return result;
}

// A subclassed window hands the message to the procedure it replaced. Otherwise the system default
// procedure handles it.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper != nullptr) {
        return CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    }
    return DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Replays the message installed by the innermost CurrentMessageScope and ignores any arguments the
// calling handler was given. Called outside a dispatch, it replays a stale message.
LRESULT CWnd::Default()
{
    const MSG& msg = State().current;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

namespace {

// The range is inclusive, so every control-colour variant matches.
bool IsCtlColor(UINT message)
{
    return message >= framework_messages::kCtlColorFirst && message <= framework_messages::kCtlColorLast;
}

// The control a notification message comes from, for reflection; null when
// it comes from no control (menus, window scroll bars).
HWND NotifyingControl(HWND parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    // For these messages lParam is the control's handle. Window scroll bars send zero, which
    // yields null and means no reflection happens.
    if (IsCtlColor(message) || message == WM_HSCROLL || message == WM_VSCROLL) {
        return reinterpret_cast<HWND>(lParam);
    }
    // A zero wParam marks a menu item. A menu's hwndItem holds a menu handle, so the CtlType test
    // also excludes it.
    if (message == WM_DRAWITEM && wParam != 0) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return item->CtlType != ODT_MENU ? item->hwndItem : nullptr;
    }
    if (message == WM_MEASUREITEM && wParam != 0) {
        const auto* item = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // The measure message carries no handle, so the control is found by its id under the
        // parent.
        return item->CtlType != ODT_MENU ? ::GetDlgItem(parent, static_cast<int>(item->CtlID)) : nullptr;
    }
    return nullptr;
}

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT answer = 0;
    // 1. Commands and notifications go through command routing.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) {
            return FALSE;
        }
        if (result != nullptr) {
            *result = 1;
        }
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        // A zero lParam is rejected here because OnNotify dereferences it as a header without
        // checking.
        if (lParam == 0 || !OnNotify(wParam, lParam, &answer)) {
            return FALSE;
        }
        if (result != nullptr) {
            *result = answer;
        }
        return TRUE;
    }
    // 2. Notifications of controls are offered to the control first.
    if (HWND control = NotifyingControl(m_hWnd, message, wParam, lParam)) {
        if (ReflectLastMsg(control, message, wParam, lParam, &answer)) {
            if (result != nullptr) {
                *result = answer;
            }
            return TRUE;
        }
    }
    // 3. The map's own entry for the message.
    const UINT slot = IsCtlColor(message) ? framework_messages::kCtlColor : message;
    // Window messages are matched by message alone, so the code and id are passed as zero.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(slot, 0, 0);
    if (entry == nullptr) {
        return FALSE;
    }
    return DispatchWindowEntry(*entry, message, wParam, lParam, result);
}

BOOL CWnd::DispatchWindowEntry(const AFX_MSGMAP_ENTRY& entry, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result)
{
    namespace h = afx_window_handlers;
    // The handler is a variant. std::get throws std::bad_variant_access if the entry's signature
    // and its stored alternative disagree.
    const AfxHandler& handler = entry.handler;
    LRESULT answer = 0;
    const auto low = static_cast<UINT>(LOWORD(wParam));
    const auto high = static_cast<UINT>(HIWORD(wParam));
    // Strips the reflection offset so direct and reflected control-colour messages yield the same
    // type. For example, WM_REFLECT_BASE + kCtlColorFirst + 2 becomes kCtlColorFirst + 2, and the
    // type passed on is 2.
    const UINT message32 = message >= WM_REFLECT_BASE ? message - WM_REFLECT_BASE : message;
    switch (static_cast<UINT>(entry.nSig)) {
    case AfxSig_message:
        answer = (this->*std::get<AfxMessageHandler>(handler))(wParam, lParam);
        break;
    case AfxSig_vv:
        (this->*std::get<AfxCmdHandler>(handler))();
        break;
    case AfxSig_bv:
        answer = (this->*std::get<h::BoolVoid>(handler))();
        break;
    case AfxSig_is:
        answer = (this->*std::get<h::IntCreate>(handler))(reinterpret_cast<CREATESTRUCTA*>(lParam));
        break;
    case AfxSig_bs:
        answer = (this->*std::get<h::BoolCreate>(handler))(reinterpret_cast<CREATESTRUCTA*>(lParam));
        break;
    // Casting through SHORT sign-extends each word, so a word of 0xFFFF reaches the handler as -1
    // instead of 65535.
    case AfxSig_vwii:
        (this->*std::get<h::SizeHandler>(handler))(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)),
                                                   static_cast<SHORT>(HIWORD(lParam)));
        break;
    case AfxSig_vii:
        (this->*std::get<h::MoveHandler>(handler))(static_cast<SHORT>(LOWORD(lParam)),
                                                   static_cast<SHORT>(HIWORD(lParam)));
        break;
    case AfxSig_bD:
        answer = (this->*std::get<h::BoolDC>(handler))(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        break;
    case AfxSig_vwp:
        (this->*std::get<h::FlagsPoint>(handler))(static_cast<UINT>(wParam), CPoint(lParam));
        break;
    case AfxSig_lp:
        answer = (this->*std::get<h::HitTest>(handler))(CPoint(lParam));
        break;
    case AfxSig_bwsp:
        // The wheel delta is the signed high word, so a high word of 0xFF88 arrives as -120.
        answer = (this->*std::get<h::Wheel>(handler))(low, static_cast<short>(high), CPoint(lParam));
        break;
    case AfxSig_vwww:
        (this->*std::get<h::Key>(handler))(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vt:
        (this->*std::get<h::Timer>(handler))(static_cast<UINT_PTR>(wParam));
        break;
    case AfxSig_vW:
        (this->*std::get<h::Window>(handler))(FromHandle(reinterpret_cast<HWND>(message == WM_CAPTURECHANGED ? lParam
                                                                                                     : wParam)));
        break;
    case AfxSig_bWww:
        answer = (this->*std::get<h::SetCursor>(handler))(FromHandle(reinterpret_cast<HWND>(wParam)),
                                                          LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_iWww:
        answer = (this->*std::get<h::MouseActivate>(handler))(FromHandle(reinterpret_cast<HWND>(wParam)),
                                                              LOWORD(lParam), HIWORD(lParam));
        break;
    case AfxSig_vwWb:
        (this->*std::get<h::Activate>(handler))(low, FromHandle(reinterpret_cast<HWND>(lParam)), high != 0);
        break;
    case AfxSig_vbh:
        (this->*std::get<h::ActivateApp>(handler))(wParam != 0, static_cast<DWORD>(lParam));
        break;
    case AfxSig_vMwb:
        (this->*std::get<h::InitMenuPopup>(handler))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)),
                                                     LOWORD(lParam), HIWORD(lParam) != 0);
        break;
    case AfxSig_vM:
        (this->*std::get<h::InitMenu>(handler))(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)));
        break;
    case AfxSig_vwwh:
        (this->*std::get<h::MenuSelect>(handler))(low, high, reinterpret_cast<HMENU>(lParam));
        break;
    case AfxSig_lwwM:
        answer = (this->*std::get<h::MenuChar>(handler))(low, high, CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
        break;
    // Owner-draw messages answer TRUE once the handler has run.
    case AfxSig_vOWNER:
        (this->*std::get<h::DrawItem>(handler))(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        answer = TRUE;
        break;
    case AfxSig_vMEASURE:
        (this->*std::get<h::MeasureItem>(handler))(static_cast<int>(wParam),
                                                   reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        answer = TRUE;
        break;
    case AfxSig_vwwS:
        // The scroll bar control's object when it has one; window scroll
        // bars have none.
        (this->*std::get<h::Scroll>(handler))(low, high,
                                              reinterpret_cast<CScrollBar*>(
                                                  FromHandlePermanent(reinterpret_cast<HWND>(lParam))));
        break;
    case AfxSig_hDWw:
        // The returned brush becomes the message's result. The type is the offset of message32
        // from the first control-colour message.
        answer = reinterpret_cast<LRESULT>((this->*std::get<h::CtlColor>(handler))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), FromHandle(reinterpret_cast<HWND>(lParam)),
            message32 - framework_messages::kCtlColorFirst));
        break;
    case AfxSig_vbw:
        (this->*std::get<h::ShowWindow>(handler))(wParam != 0, static_cast<UINT>(lParam));
        break;
    case AfxSig_vPOS:
        (this->*std::get<h::WindowPos>(handler))(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
    case AfxSig_vMMI:
        (this->*std::get<h::MinMax>(handler))(reinterpret_cast<MINMAXINFO*>(lParam));
        break;
    case AfxSig_vWp:
        (this->*std::get<h::ContextMenu>(handler))(FromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam));
        break;
    case AfxSig_bHELPINFO:
        answer = (this->*std::get<h::HelpInfo>(handler))(reinterpret_cast<HELPINFO*>(lParam));
        break;
    case AfxSig_vws:
        (this->*std::get<h::SettingChange>(handler))(static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
        break;
    case AfxSig_vb:
        (this->*std::get<h::Bool>(handler))(wParam != 0);
        break;
    case AfxSig_bb:
        answer = (this->*std::get<h::BoolBool>(handler))(wParam != 0);
        break;
    case AfxSig_wv:
        answer = (this->*std::get<h::UintVoid>(handler))();
        break;
    case AfxSig_vwl:
        (this->*std::get<h::UintLparam>(handler))(static_cast<UINT>(wParam), lParam);
        break;
    case AfxSig_vCALC:
        (this->*std::get<h::NcCalcSize>(handler))(wParam != 0, reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
        break;
    case AfxSig_vbWW: {
        // wParam: the child losing activation, lParam: the one gaining it.
        HWND deactivated = reinterpret_cast<HWND>(wParam);
        HWND activated = reinterpret_cast<HWND>(lParam);
        (this->*std::get<h::MdiActivate>(handler))(activated == m_hWnd, FromHandle(activated),
                                                   FromHandle(deactivated));
        break;
    }
    case AfxSig_hDw: {
        HBRUSH brush = (this->*std::get<h::CtlColorReflect>(handler))(
            CDC::FromHandle(reinterpret_cast<HDC>(wParam)), message32 - framework_messages::kCtlColorFirst);
        // Returning FALSE here also leaves result untouched.
        if (brush == nullptr) {
            return FALSE;  // the parent chooses the colours
        }
        answer = reinterpret_cast<LRESULT>(brush);
        break;
    }
    case AfxSig_vOWNERreflect:
        (this->*std::get<h::DrawItemReflect>(handler))(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        answer = TRUE;
        break;
    case AfxSig_vMEASUREreflect:
        (this->*std::get<h::MeasureItemReflect>(handler))(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        answer = TRUE;
        break;
    case AfxSig_vww:
        (this->*std::get<h::ScrollReflect>(handler))(low, high);
        break;
    // An unknown signature counts as unhandled and leaves result untouched.
    default:
        return FALSE;
    }
    // result is written only when a handler ran, and only if the caller gave a pointer.
    if (result != nullptr) {
        *result = answer;
    }
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The id is the low word. The notification code is the high word, sign-extended through short.
    const UINT id = LOWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    int code = static_cast<int>(static_cast<short>(HIWORD(wParam)));
    // A non-null lParam marks a notification from a control rather than from a menu or
    // accelerator.
    if (control != nullptr) {
        // 1. A control's notification is the control's own business first.
        if (ReflectLastMsg(control, WM_COMMAND, wParam, lParam, nullptr)) {
            return TRUE;
        }
    } else {
        // 2. Menus and accelerators: a command whose item is disabled does
        //    nothing (codes 0 and 1 are both commands).
        code = CN_COMMAND;
        // Asks the update handlers, through the same routing, whether the command is enabled,
        // before running the command itself.
        CTestCmdUI state;
        state.m_nID = id;
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_enabled) {
            // A disabled command still returns TRUE. It is swallowed, and the default procedure
            // never sees it.
            return TRUE;
        }
    }
    // FALSE when no handler takes the command, which lets the message fall through to
    // DefWindowProc.
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // The control's id goes to the child as wParam, mirroring WM_NOTIFY's own layout.
    if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, static_cast<WPARAM>(header->idFrom), lParam, result)) {
        return TRUE;
    }
    AFX_NOTIFY notify{result, header};
    // The notification code fills the low word and WM_NOTIFY the high word, so map entries for
    // notifications cannot collide with plain commands that have the same id.
    const int code = static_cast<int>(MAKELONG(static_cast<WORD>(header->code), static_cast<WORD>(WM_NOTIFY)));
    return OnCmdMsg(static_cast<UINT>(header->idFrom), code, &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only windows with a permanent object can take reflection. Any other child leaves the message
    // to the parent.
    CWnd* control = FromHandlePermanent(child);
    if (control == nullptr) {
        return FALSE;
    }
    return control->OnChildNotify(message, wParam, lParam, result);
}

// An overridable hook. By default it hands the message to the control's reflected map entries.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        // Reflected commands are matched by the notification code in wParam's high word.
        const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
        if (entry == nullptr) {
            return FALSE;
        }
        // An Ex handler returns its own verdict, so it can pass the message on to the parent. A
        // plain handler always counts as handled.
        if (const auto* ex = std::get_if<afx_window_handlers::BoolVoid>(&entry->handler)) {
            return (this->**ex)();
        }
        if (const auto* plain = std::get_if<AfxCmdHandler>(&entry->handler)) {
            (this->**plain)();
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        const AFX_MSGMAP_ENTRY* entry =
            FindMessageEntry(WM_REFLECT_BASE + WM_NOTIFY, static_cast<WORD>(header->code), 0);
        if (entry == nullptr) {
            return FALSE;
        }
        // Handlers always receive a valid result pointer, even when the caller passed null.
        LRESULT ignored = 0;
        LRESULT* answer = result != nullptr ? result : &ignored;
        if (const auto* ex = std::get_if<AfxNotifyExHandler>(&entry->handler)) {
            return (this->**ex)(header, answer);
        }
        if (const auto* plain = std::get_if<AfxNotifyHandler>(&entry->handler)) {
            (this->**plain)(header, answer);
            return TRUE;
        }
        return FALSE;
    }
    const UINT slot = IsCtlColor(message) ? framework_messages::kCtlColor : message;
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_REFLECT_BASE + slot, 0, 0);
    if (entry == nullptr) {
        return FALSE;
    }
    // The offset is added back so DispatchWindowEntry strips it again when it computes message32.
    return DispatchWindowEntry(*entry, WM_REFLECT_BASE + message, wParam, lParam, result);
}

// By default nothing is consumed, so the message goes on to translation and dispatch.
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    // Walks from the target window up through its parents and stops after stop, or at the top if
    // stop is not an ancestor. The first window whose PreTranslateMessage returns TRUE ends the
    // walk.
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return TRUE;
        }
        if (hwnd == stop) {
            break;
        }
    }
    return FALSE;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep) const
{
    // Children are visited in the system's sibling order. With deep set, the walk recurses only
    // into children that have children of their own.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (deep && ::GetWindow(child, GW_CHILD) != nullptr) {
            CWnd::FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
        }
    }
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    // One object is reused. The id and m_pOther are reset for each child before DoUpdate runs.
    CControlCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // The control's id is the command id its update handler is looked up by.
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(child));
        state.m_pOther = FromHandle(child);
        state.DoUpdate(target, disableIfNoHandler);
    }
}
