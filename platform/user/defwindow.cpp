// DefWindowProc: the default answer to every message, as the rest of the
// system relies on it. Dispatch is a table from message to handler.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/menu.h"
#include "platform/user/menu_model.h"
#include "platform/user/nonclient.h"
#include "platform/user/scroll_bar_parts.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

using Handler = LRESULT (*)(HWND, Window*, WPARAM, LPARAM);

// Sends the message to the parent and returns the parent's answer. A top-level window, or one
// without WS_CHILD, gets 0 without sending anything, so callers read 0 as "the parent did not take
// it".
LRESULT ToParent(HWND hwnd, Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    (void)hwnd;
    if (IsTopLevel(w) || (w->style & WS_CHILD) == 0) {
        return 0;
    }
    return Send(w->parent->handle, msg, wParam, lParam);
}

// The window name becomes the window text unless it is an integer name. TRUE is returned in every
// case, including a null create struct, so creation goes on.
LRESULT OnNcCreate(HWND, Window* w, WPARAM, LPARAM lParam)
{
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (cs != nullptr && cs->lpszName != nullptr && !UserIsIntName(cs->lpszName)) {
        w->text = cs->lpszName;
    }
    return TRUE;
}

LRESULT OnNcCalcSize(HWND, Window* w, WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0) {
        return 0;
    }
    // With wParam set, lParam points to NCCALCSIZE_PARAMS and only rgrc[0] is rewritten; otherwise
    // lParam is a bare RECT.
    RECT* rect = wParam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    // Only a top-level window without WS_CHILD reserves room for its menu bar; a child's menu is
    // ignored here.
    const bool hasMenu = IsTopLevel(w) && (w->style & WS_CHILD) == 0 && w->menu != nullptr;
    const NonClientLayout l = ComputeNonClient(w->style, w->exStyle, hasMenu, Width(*rect), Height(*rect));
    // The layout is measured from the window's own corner, so it is shifted by the original
    // rectangle's left and top. For example, outer {100,50,300,250} with a layout client of
    // {4,23,196,196} gives {104,73,296,246}.
    const RECT outer = *rect;
    *rect = {outer.left + l.client.left, outer.top + l.client.top, outer.left + l.client.right,
             outer.top + l.client.bottom};
    return 0;
}

LRESULT OnNcHitTest(HWND, Window* w, WPARAM, LPARAM lParam)
{
    const RECT r = ScreenWindowRect(w);
    // The screen point is made relative to the window's corner. GET_X_LPARAM and GET_Y_LPARAM are
    // signed, so points left of or above the screen origin stay negative.
    POINT p{GET_X_LPARAM(lParam) - r.left, GET_Y_LPARAM(lParam) - r.top};
    return HitTestLayout(ComputeNonClient(w), w->style, Width(r), Height(r), p);
}

LRESULT OnNcPaint(HWND hwnd, Window*, WPARAM, LPARAM)
{
    if (HDC dc = GetWindowDC(hwnd)) {
        // Draws the frame in the active look only when this window is the one the system holds as
        // active.
        PaintNonClient(hwnd, dc, System().active == hwnd);
        ReleaseDC(hwnd, dc);
    }
    return 0;
}

LRESULT OnNcActivate(HWND hwnd, Window* w, WPARAM wParam, LPARAM)
{
    // Only a window with both caption bits that is really visible is repainted. wParam gives the
    // new state, so the frame matches the activation being applied rather than the current one.
    if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(w)) {
        if (HDC dc = GetWindowDC(hwnd)) {
            PaintNonClient(hwnd, dc, wParam != 0);
            ReleaseDC(hwnd, dc);
        }
    }
    return TRUE;
}

LRESULT OnActivate(HWND hwnd, Window*, WPARAM wParam, LPARAM)
{
    // The window takes the focus on any activation while the high word (minimized state) is zero.
    if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        SetFocus(hwnd);
    }
    return 0;
}

LRESULT OnSetText(HWND hwnd, Window* w, WPARAM, LPARAM lParam)
{
    const char* text = reinterpret_cast<const char*>(lParam);
    // A null text is stored as an empty string.
    w->text = text != nullptr ? text : "";
    if ((w->style & WS_CAPTION) == WS_CAPTION && IsReallyVisible(w)) {
        // Only the frame is redrawn, so the caption shows the new text; children and the
        // background are left alone.
        RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN | RDW_NOERASE);
    }
    return TRUE;
}

LRESULT OnGetText(HWND, Window* w, WPARAM wParam, LPARAM lParam)
{
    char* buffer = reinterpret_cast<char*>(lParam);
    if (buffer == nullptr || wParam == 0) {
        return 0;
    }
    // wParam is the buffer size including the terminator. For example, with text "Hello" and
    // wParam 4, "Hel" is copied and 3 is returned. A zero size returns 0 without touching the
    // buffer.
    const size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<LRESULT>(n);
}

// The count excludes the terminator, so a caller needs one more byte for WM_GETTEXT.
LRESULT OnGetTextLength(HWND, Window* w, WPARAM, LPARAM) { return static_cast<LRESULT>(w->text.size()); }

LRESULT OnClose(HWND hwnd, Window*, WPARAM, LPARAM)
{
    // By default, closing destroys the window.
    DestroyWindow(hwnd);
    return 0;
}

LRESULT OnEraseBackground(HWND hwnd, Window* w, WPARAM wParam, LPARAM)
{
    HBRUSH brush = w->windowClass != nullptr ? w->windowClass->background : nullptr;
    // With no class brush or no DC, 0 is returned, meaning the background was not erased.
    if (brush == nullptr || wParam == 0) {
        return 0;
    }
    // A class brush of 1 + COLOR_* names a system colour.
    const auto value = reinterpret_cast<uintptr_t>(brush);
    // Small brush values are colour indexes plus one. For example, value 6 selects
    // GetSysColorBrush(5). Zero never gets here because it is the null brush.
    if (value <= static_cast<uintptr_t>(kSysColorCount)) {
        brush = GetSysColorBrush(static_cast<int>(value) - 1);
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    // Whether the background was erased depends only on whether the fill succeeded.
    return FillWithBrush(reinterpret_cast<HDC>(wParam), client, brush) ? TRUE : FALSE;
}

LRESULT OnPaint(HWND hwnd, Window*, WPARAM, LPARAM)
{
    PAINTSTRUCT ps{};
    // Claims the paint request and draws nothing of its own.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT OnPrint(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // With PRF_CHECKVISIBLE, a window that is not really visible prints nothing.
    if ((lParam & PRF_CHECKVISIBLE) != 0 && !IsReallyVisible(w)) {
        return 0;
    }
    HDC dc = reinterpret_cast<HDC>(wParam);
    // With the frame, the DC's origin is the window's corner; the client
    // parts are drawn from the client's corner.
    POINT saved{};
    // The frame is drawn at the DC's current origin, and then the origin moves to the client's
    // corner for the steps below.
    const bool shifted = (lParam & PRF_NONCLIENT) != 0;
    if (shifted) {
        PaintNonClient(hwnd, dc, System().active == hwnd);
        OffsetViewportOrgEx(dc, w->client.left, w->client.top, &saved);
    }
    // W(hwnd) is checked again before each step, since any handler sent so far may have destroyed
    // the window.
    if ((lParam & PRF_ERASEBKGND) != 0 && W(hwnd) != nullptr) {
        Send(hwnd, WM_ERASEBKGND, wParam, 0);
    }
    if ((lParam & PRF_CLIENT) != 0 && W(hwnd) != nullptr) {
        Send(hwnd, WM_PRINTCLIENT, wParam, lParam);
    }
    // w is reloaded because the Window behind it may be gone after the sends above.
    if ((lParam & PRF_CHILDREN) != 0 && (w = W(hwnd)) != nullptr) {
        // Each visible child prints itself at its place, bottom of the
        // z-order first so that upper siblings cover lower ones.
        std::vector<HWND> children;
        // Handles are collected before any child prints, so a child destroyed during printing is
        // skipped at the W(child) check.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            if (((*it)->style & WS_VISIBLE) != 0) {
                children.push_back((*it)->handle);
            }
        }
        for (HWND child : children) {
            Window* c = W(child);
            if (c == nullptr) {
                continue;
            }
            const int dx = c->rect.left;
            const int dy = c->rect.top;
            POINT old{};
            // The child's rect is added to the current origin and restored after each child, so
            // every child starts from the same origin.
            OffsetViewportOrgEx(dc, dx, dy, &old);
            // Children always print their frame, background and client, and the caller's other
            // bits stay set. PRF_CHILDREN therefore carries down to grandchildren.
            Send(child, WM_PRINT, wParam, lParam | PRF_NONCLIENT | PRF_ERASEBKGND | PRF_CLIENT);
            SetViewportOrgEx(dc, old.x, old.y, nullptr);
        }
    }
    if (shifted) {
        // Puts back the origin that was saved before the client shift.
        SetViewportOrgEx(dc, saved.x, saved.y, nullptr);
    }
    return 0;
}

LRESULT OnWindowPosChanged(HWND hwnd, Window* w, WPARAM, LPARAM lParam)
{
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
    if (pos == nullptr) {
        return 0;
    }
    if ((pos->flags & SWP_NOMOVE) == 0) {
        // WM_MOVE carries the client's corner: the window position plus the client offset, each
        // cut to 16 bits.
        Send(hwnd, WM_MOVE, 0,
             MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
    }
    // The window is looked up again because the WM_MOVE handler may have destroyed it. A frame
    // change also reports the size, since the client area may have changed.
    if ((w = W(hwnd)) != nullptr && ((pos->flags & SWP_NOSIZE) == 0 || (pos->flags & SWP_FRAMECHANGED) != 0)) {
        // WS_MAXIMIZE is checked before WS_MINIMIZE, so a style with both bits reports
        // SIZE_MAXIMIZED.
        const WPARAM kind = (w->style & WS_MAXIMIZE) != 0   ? SIZE_MAXIMIZED
                            : (w->style & WS_MINIMIZE) != 0 ? SIZE_MINIMIZED
                                                            : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(Width(w->client)), static_cast<WORD>(Height(w->client))));
    }
    return 0;
}

LRESULT OnSetCursor(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // A child first asks its parent, and a nonzero answer means the parent already set the cursor.
    if (!IsTopLevel(w) && (w->style & WS_CHILD) != 0 && ToParent(hwnd, w, WM_SETCURSOR, wParam, lParam) != 0) {
        return TRUE;
    }
    if ((w = W(hwnd)) == nullptr) {
        return FALSE;
    }
    // The hit code is read as a signed SHORT so that negative codes such as HTERROR match their
    // cases.
    const auto hit = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
    LPCSTR standard = nullptr;
    switch (hit) {
    case HTCLIENT:
        // In the client area only the class cursor is used. FALSE leaves the cursor as it is when
        // the class has none.
        if (w->windowClass != nullptr && w->windowClass->cursor != nullptr) {
            SetCursor(w->windowClass->cursor);
            return TRUE;
        }
        return FALSE;
    case HTLEFT: case HTRIGHT: standard = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: standard = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: case HTGROWBOX: standard = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: standard = IDC_SIZENESW; break;
    case HTERROR: case HTNOWHERE: return FALSE;
    // Any other part of the frame, such as the caption or the buttons, gets the arrow.
    default: standard = IDC_ARROW; break;
    }
    SetCursor(LoadCursorA(nullptr, standard));
    return TRUE;
}

LRESULT OnMouseActivate(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    if (!IsTopLevel(w) && (w->style & WS_CHILD) != 0) {
        // A parent's nonzero answer decides for the child; otherwise the window is activated.
        const LRESULT parent = ToParent(hwnd, w, WM_MOUSEACTIVATE, wParam, lParam);
        if (parent != 0) {
            return parent;
        }
    }
    return MA_ACTIVATE;
}

LRESULT OnForwardToParent(HWND, Window*, WPARAM, LPARAM) { return 0; }

// Alt (or F10) alone opens the first menu bar item; Alt+letter the item
// of that mnemonic.
void KeyMenu(HWND hwnd, Window* w, LPARAM character)
{
    // The menu bar belongs to the top-level ancestor, and nothing happens when it has none.
    Window* top = TopLevelOf(w);
    if (top == nullptr || top->menu == nullptr) {
        return;
    }
    // A zero character (Alt or F10 alone) picks the first item. Otherwise -1 stays unless a
    // mnemonic matches.
    int position = character == 0 ? 0 : -1;
    const int count = GetMenuItemCount(top->menu);
    for (int i = 0; character != 0 && i < count; ++i) {
        char text[128];
        // Item text longer than the 127-byte buffer is cut, which could drop a mnemonic placed
        // after that point.
        GetMenuStringA(top->menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        const std::string key = MnemonicOf(text);
        // Only the low byte of the key is lowered and compared with the first character MnemonicOf
        // returns.
        if (!key.empty() && key[0] == static_cast<char>(std::tolower(static_cast<int>(character & 0xFF)))) {
            position = i;
            break;
        }
    }
    (void)hwnd;
    // A key with no matching mnemonic opens no menu.
    if (position >= 0) {
        TrackMenuBar(top->handle, position);
    }
}

LRESULT OnSysCommand(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // The low four bits carry extra data, so they are masked off to get the command.
    switch (wParam & 0xFFF0) {
    case SC_KEYMENU: KeyMenu(hwnd, w, lParam); break;
    case SC_CLOSE: Send(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: {
        // The low four bits name the edge (1 left .. 8 bottom right) or,
        // for a move, the caption; from the keyboard (no bits) nothing
        // moves, since there is no keyboard move here.
        const WPARAM edge = wParam & 0x000F;
        // Edge n maps to HTLEFT + n - 1. For example, SC_SIZE|3 gives HTLEFT+2, which is HTTOP. A
        // move from the caption arrives as SC_MOVE|HTCAPTION, whose nonzero low bits let the move
        // track.
        const LRESULT hit = (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : static_cast<LRESULT>(HTLEFT + edge - 1);
        if (edge != 0) {
            TrackSizeMove(hwnd, hit, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        }
        break;
    }
    case SC_VSCROLL:
    case SC_HSCROLL:
        // The bar is tracked from the press point that lParam carries.
        TrackWindowScrollBar(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ,
                             POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        break;
    default: break;
    }
    return 0;
}

LRESULT OnNcLButtonDown(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<LRESULT>(wParam)) {
    case HTMENU:
        if (w->menu != nullptr) {
            // Opens the menu bar at the item under the press point.
            TrackMenuBar(hwnd, MenuItemFromPoint(hwnd, w->menu, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        }
        break;
    case HTCLOSE: Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
    case HTCAPTION: Send(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam); break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // Maps the edge to the 1..8 number that OnSysCommand turns back into the hit code. For
        // example, HTTOP gives 3, and HTBOTTOMRIGHT gives 8.
        Send(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(wParam - HTLEFT + 1), lParam);
        break;
    case HTVSCROLL: Send(hwnd, WM_SYSCOMMAND, SC_VSCROLL, lParam); break;
    case HTHSCROLL: Send(hwnd, WM_SYSCOMMAND, SC_HSCROLL, lParam); break;
    case HTMINBUTTON: Send(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
    case HTMAXBUTTON:
        // The maximize button toggles: a maximized window is restored, and any other window is
        // maximized.
        Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) != 0 ? SC_RESTORE : SC_MAXIMIZE, lParam);
        break;
    default: break;
    }
    return 0;
}

LRESULT OnNcLButtonDblClk(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // A double click on the caption toggles maximize only for a window with a maximize box and a
    // full caption.
    if (static_cast<LRESULT>(wParam) == HTCAPTION && (w->style & WS_MAXIMIZEBOX) != 0 &&
        (w->style & WS_CAPTION) == WS_CAPTION) {
        Send(hwnd, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) != 0 ? SC_RESTORE : SC_MAXIMIZE, lParam);
    } else if (static_cast<LRESULT>(wParam) == HTSYSMENU) {
        // A double click on the system menu closes the window.
        Send(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
    } else if (static_cast<LRESULT>(wParam) == HTVSCROLL || static_cast<LRESULT>(wParam) == HTHSCROLL) {
        // A quick second press on a bar presses it again.
        return OnNcLButtonDown(hwnd, w, wParam, lParam);
    }
    return 0;
}

LRESULT OnSysKeyUp(HWND hwnd, Window* w, WPARAM wParam, LPARAM)
{
    // Alt or F10 released with no other key between: keyboard menu mode.
    const UINT previous = System().lastKeyDown;
    // lastKeyDown must still be the released key. Any other key pressed in between replaces it,
    // and the menu then stays shut.
    if ((wParam == static_cast<WPARAM>(VK_MENU) || wParam == static_cast<WPARAM>(VK_F10)) &&
        previous == static_cast<UINT>(wParam)) {
        Send(TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    (void)hwnd;
    return 0;
}

LRESULT OnSysChar(HWND, Window* w, WPARAM wParam, LPARAM)
{
    // Only letters and digits start Alt+key menu selection. The character travels in lParam to
    // KeyMenu, where it is never zero.
    if (std::isalnum(static_cast<int>(wParam & 0xFF)) != 0) {
        Send(TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
    }
    return 0;
}

LRESULT OnSysKeyDown(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // Alt+F4 closes the top-level window. KF_ALTDOWN sits in the high word of lParam.
    if (wParam == static_cast<WPARAM>(VK_F4) && (HIWORD(static_cast<uintptr_t>(lParam)) & KF_ALTDOWN) != 0) {
        Send(TopLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    (void)hwnd;
    return 0;
}

LRESULT OnCancelMode(HWND hwnd, Window*, WPARAM, LPARAM)
{
    // Capture is released only when this window holds it.
    if (System().capture == hwnd) {
        ReleaseCapture();
    }
    return 0;
}

LRESULT OnSetRedraw(HWND, Window* w, WPARAM wParam, LPARAM)
{
    // A zero wParam (FALSE) turns redrawing off, and any other value turns it on.
    w->redrawOff = wParam == 0;
    return 0;
}

LRESULT OnQueryUiState(HWND, Window* w, WPARAM, LPARAM) { return w->uiState; }

// Only UIS_SET and UIS_CLEAR change the bits; any other action, UIS_INITIALIZE included, leaves
// them as they are.
void UpdateUiState(Window* w, WORD action, WORD flags)
{
    switch (action) {
    case UIS_SET: w->uiState = static_cast<WORD>(w->uiState | flags); break;
    case UIS_CLEAR: w->uiState = static_cast<WORD>(w->uiState & ~flags); break;
    default: break;
    }
}

LRESULT OnChangeUiState(HWND hwnd, Window* w, WPARAM wParam, LPARAM lParam)
{
    // A child passes the request up, so the change starts at the top-level window.
    if (!IsTopLevel(w) && (w->style & WS_CHILD) != 0) {
        return ToParent(hwnd, w, WM_CHANGEUISTATE, wParam, lParam);
    }
    WORD action = LOWORD(wParam);
    WORD flags = HIWORD(wParam);
    if (action == UIS_INITIALIZE) {
        // Cues show after keyboard input and hide after mouse input.
        const UINT last = System().lastMessage.message;
        // The range WM_KEYDOWN through WM_SYSCHAR covers the key and character messages, so the
        // last input counts as keyboard input.
        const bool keyboard = last >= WM_KEYDOWN && last <= WM_SYSCHAR;
        action = keyboard ? UIS_CLEAR : UIS_SET;
        flags = UISF_HIDEFOCUS | UISF_HIDEACCEL;
    }
    // w->uiState is not changed here. The new state is only computed, and WM_UPDATEUISTATE applies
    // it.
    const WORD before = w->uiState;
    WORD after = before;
    if (action == UIS_SET) {
        after = static_cast<WORD>(before | flags);
    } else if (action == UIS_CLEAR) {
        after = static_cast<WORD>(before & ~flags);
    }
    // Only an actual change sends WM_UPDATEUISTATE, so repeated requests cost nothing.
    if (after != before) {
        Send(hwnd, WM_UPDATEUISTATE, MAKEWPARAM(action, flags), 0);
    }
    return 0;
}

LRESULT OnUpdateUiState(HWND, Window* w, WPARAM wParam, LPARAM)
{
    UpdateUiState(w, LOWORD(wParam), HIWORD(wParam));
    // Child handles are copied before sending, since a child's handler may change the child list.
    // Each child's default handler repeats this step, so the state spreads down the whole tree.
    std::vector<HWND> children;
    for (Window* child : w->children) {
        children.push_back(child->handle);
    }
    for (HWND child : children) {
        Send(child, WM_UPDATEUISTATE, wParam, 0);
    }
    return 0;
}

// One entry of the dispatch table: a message and the handler that answers it by default.
struct DefaultRow {
    UINT message;
    Handler handler;
    bool toParentFirst; // child windows pass the message to their parent
};

// Messages a child passes up: context menus, wheel and help requests.
LRESULT Up(HWND hwnd, Window* w, UINT msg, WPARAM wParam, LPARAM lParam) { return ToParent(hwnd, w, msg, wParam, lParam); }

// The table is searched from the start, and the first row with the message wins. A message with no
// row is answered 0.
constexpr DefaultRow kDefaults[] = {
    {WM_NCCREATE, OnNcCreate, false},
    {WM_NCCALCSIZE, OnNcCalcSize, false},
    {WM_NCHITTEST, OnNcHitTest, false},
    {WM_NCPAINT, OnNcPaint, false},
    {WM_NCACTIVATE, OnNcActivate, false},
    {WM_ACTIVATE, OnActivate, false},
    {WM_SETTEXT, OnSetText, false},
    {WM_GETTEXT, OnGetText, false},
    {WM_GETTEXTLENGTH, OnGetTextLength, false},
    {WM_CLOSE, OnClose, false},
    {WM_ERASEBKGND, OnEraseBackground, false},
    {WM_PAINT, OnPaint, false},
    {WM_PRINT, OnPrint, false},
    {WM_WINDOWPOSCHANGED, OnWindowPosChanged, false},
    {WM_SETCURSOR, OnSetCursor, false},
    {WM_MOUSEACTIVATE, OnMouseActivate, false},
    {WM_CONTEXTMENU, OnForwardToParent, true},
    {WM_MOUSEWHEEL, OnForwardToParent, true},
    {WM_HELP, OnForwardToParent, true},
    {WM_SYSCOMMAND, OnSysCommand, false},
    {WM_NCLBUTTONDOWN, OnNcLButtonDown, false},
    {WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk, false},
    {WM_SYSKEYDOWN, OnSysKeyDown, false},
    {WM_SYSKEYUP, OnSysKeyUp, false},
    {WM_SYSCHAR, OnSysChar, false},
    {WM_CANCELMODE, OnCancelMode, false},
    {WM_SETREDRAW, OnSetRedraw, false},
    {WM_QUERYUISTATE, OnQueryUiState, false},
    {WM_CHANGEUISTATE, OnChangeUiState, false},
    {WM_UPDATEUISTATE, OnUpdateUiState, false},
};

} // namespace
} // namespace nuvex::user

using namespace nuvex::user;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Every message that reaches the default procedure of a known window is logged as a default
    // delivery before dispatch.
    Spy(hwnd, msg, wParam, lParam, MessageDelivery::Default);
    for (const DefaultRow& row : kDefaults) {
        if (row.message != msg) {
            continue;
        }
        if (row.toParentFirst) {
            // These rows never call their handler: the answer is the parent's, or 0 for a
            // top-level window.
            return Up(hwnd, w, msg, wParam, lParam);
        }
        return row.handler(hwnd, w, wParam, lParam);
    }
    return 0;
}
