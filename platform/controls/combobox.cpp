// The "ComboBox" class: a simple combo (edit over a list), a drop-down
// combo (edit, button and a list that drops down) and a drop-down list
// (the chosen item, button and list). The edit is a child "Edit" with id
// 1001, the list a child "ListBox" with id 1000 for the simple style, else
// a popup "ComboLBox" owned by the combo box.
#include "platform/controls/control_support.h"
#include "platform/controls/listbox_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nuvex::controls {
namespace {

// Control id the edit child gets, so the combo box's WM_COMMAND handling and callers using
// GetDlgItem can find it.
constexpr int kEditId = 1001;
// Control id of the list, used only for the simple style. The drop-down styles create a popup
// list, and a popup takes no control id.
constexpr int kListId = 1000;

struct ComboState {
    HWND edit = nullptr;
    HWND list = nullptr;
    HFONT font = nullptr;
    // Recorded at WM_NCCREATE, before WM_CREATE runs, and then OR-ed into the list's style by
    // OnCreate.
    DWORD listScrollStyle = 0; // WS_VSCROLL and WS_HSCROLL the box was made with
    bool dropped = false;
    bool focused = false;
    // Replaced in OnCreate by the larger of the created height and two field heights.
    // DroppedListHeight uses it as the upper bound.
    int droppedHeight = 100; // list height when dropped
    int droppedWidth = 0;    // 0: the combo's width
    // Zero or less means it is not yet measured. WM_SETFONT resets it to 0 so FieldHeight measures
    // the new font.
    int fieldHeight = 0;     // the selection field (-1 of CB_GETITEMHEIGHT)
    // The list's selection when it last dropped. A cancelled drop restores it, and an accepted
    // drop compares against it before sending CBN_SELCHANGE.
    int selectionOnDrop = -1;
    // True only while ShowSelection sets the edit's text. EN_CHANGE and EN_UPDATE are not
    // forwarded during that time.
    bool showingSelection = false; // the edit's text changes to show the list's choice
};

// The low two style bits select the kind: CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD Kind(HWND hwnd) { return StyleOf(hwnd) & 3; }
bool IsDropKind(HWND hwnd) { return Kind(hwnd) == CBS_DROPDOWN || Kind(hwnd) == CBS_DROPDOWNLIST; }

// Measures the font lazily and caches the result. For example, a font 13 pixels high gives a field
// height of 21. An explicit height set with CB_SETITEMHEIGHT(-1) stays until the next WM_SETFONT.
int FieldHeight(ComboState* s)
{
    if (s->fieldHeight <= 0) {
        s->fieldHeight = MeasureFont(s->font).height + 8;
    }
    return s->fieldHeight;
}

// The arrow button sits at the right edge of the selection field, inset 2 pixels. For example, a
// client width of 120 and a scroll-bar width of 17 give left 101, right 118, top 2 and bottom
// field-2.
RECT ButtonRect(HWND hwnd, ComboState* s)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{rc.right - 2 - cx, 2, rc.right - 2, FieldHeight(s) - 2};
}

// Every list query goes through here. Before the list exists, or after WM_DESTROY clears it, the
// answer is CB_ERR.
LRESULT ToList(ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return s->list != nullptr ? SendMessageA(s->list, msg, wParam, lParam) : CB_ERR;
}

int Selected(ComboState* s) { return static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)); }

// A negative length (LB_ERR) gives an empty string. The buffer has extra pointer-sized room beyond
// the text and its terminator, so a list that copies an item value instead of a string still fits.
std::string ItemText(ComboState* s, int index)
{
    const LRESULT length = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return {};
    }
    std::vector<char> buffer(static_cast<size_t>(length) + sizeof(ULONG_PTR) + 1, '\0');
    ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    return std::string(buffer.data());
}

// Shows the selected item in the edit (or the field of a drop-down list).
void ShowSelection(HWND hwnd, ComboState* s)
{
    // With no selection (-1), the edit is cleared. A drop-down list has no edit, so it is only
    // repainted, and Paint draws the item.
    const int index = Selected(s);
    if (s->edit != nullptr) {
        const std::string text = index >= 0 ? ItemText(s, index) : std::string();
        // Edit notifications are for what a person types, not for this.
        s->showingSelection = true;
        SetWindowTextA(s->edit, text.c_str());
        s->showingSelection = false;
        // Selects all of the new text so that typing replaces it.
        SendMessageA(s->edit, EM_SETSEL, 0, static_cast<LPARAM>(-1));
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

void Notify(HWND hwnd, WORD code) { NotifyCommand(hwnd, code); }

void Layout(HWND hwnd, ComboState* s)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    const int field = FieldHeight(s);
    if (s->edit != nullptr) {
        // In the simple style the edit spans the full width. Otherwise it stops at the arrow
        // button.
        const int right = Kind(hwnd) == CBS_SIMPLE ? rc.right : ButtonRect(hwnd, s).left;
        // Placed 3 pixels inside the sunken edge. For example, a field of 21 gives an edit 15
        // pixels high. max(0, ...) keeps a tiny window from producing a negative size.
        MoveWindow(s->edit, 3, 3, std::max(0, right - 4), std::max(0, field - 6), TRUE);
    }
    if (Kind(hwnd) == CBS_SIMPLE && s->list != nullptr) {
        // The simple style's list fills everything below the field.
        MoveWindow(s->list, 0, field, Width(rc), std::max(0, Height(rc) - field), TRUE);
    }
}

// The dropped list's height: as tall as its items (at least one row), up to
// the height the box was made with, so that a short list does not hang
// down as an empty box.
int DroppedListHeight(ComboState* s)
{
    // If the list gives no usable count or item height, the stored height is used unchanged.
    const auto count = static_cast<int>(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
    const auto item = static_cast<int>(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0));
    if (count < 0 || item <= 0) {
        return s->droppedHeight;
    }
    RECT window{};
    RECT client{};
    GetWindowRect(s->list, &window);
    GetClientRect(s->list, &client);
    // Frame is the border and scroll-bar space outside the list's client area, measured at the
    // width ShowDropDown has just set.
    const int frame = (window.bottom - window.top) - (client.bottom - client.top);
    // For example, 3 items of 16 pixels with a 2-pixel frame give 50, which is below a
    // droppedHeight of 100. An empty list still gets one row: 18.
    return std::min(s->droppedHeight, std::max(count, 1) * item + std::max(frame, 0));
}

enum class Drop : uint8_t { Close, Open };

void ShowDropDown(HWND hwnd, ComboState* s, Drop drop)
{
    const bool show = drop == Drop::Open;
    // Does nothing for the simple style, without a list, or when the list is already in the
    // requested state. Repeated open or close requests therefore send no duplicate notifications.
    if (!IsDropKind(hwnd) || s->list == nullptr || show == s->dropped) {
        return;
    }
    if (show) {
        // Sent before the list is measured and shown, so a parent that fills the list on this
        // notification gets those items counted in the height.
        Notify(hwnd, CBN_DROPDOWN);
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        const int width = s->droppedWidth > 0 ? s->droppedWidth : Width(rc);
        // Saved so that EndDrop can restore or compare the selection.
        s->selectionOnDrop = Selected(s);
        // The list takes its width first: whether its items fit that width
        // (or a horizontal bar takes room below them) decides its height.
        RECT list{};
        GetWindowRect(s->list, &list);
        SetWindowPos(s->list, nullptr, 0, 0, width, std::max<int>(list.bottom - list.top, 1),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Placed just below the combo box in screen coordinates and kept topmost, without
        // activating, so that focus stays with the combo box or its edit.
        SetWindowPos(s->list, HWND_TOPMOST, rc.left, rc.bottom, width, DroppedListHeight(s),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        s->dropped = true;
        // Capture on the list lets it receive the mouse even outside its bounds. A click elsewhere
        // can therefore end the drop.
        SetCapture(s->list);
    } else {
        // Cleared before the capture is released and the list hidden, so any message caused by
        // those steps already sees the box as closed.
        s->dropped = false;
        if (GetCapture() == s->list) {
            ReleaseCapture();
        }
        ShowWindow(s->list, SW_HIDE);
        // CBN_CLOSEUP comes after the list is hidden.
        Notify(hwnd, CBN_CLOSEUP);
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Ends a drop: DropEnd::Accept keeps the list's choice, else the selection
// goes back.
enum class DropEnd : uint8_t { Cancel, Accept };

void EndDrop(HWND hwnd, ComboState* s, DropEnd end)
{
    const bool accept = end == DropEnd::Accept;
    // Only a dropped list can end. A closed box ignores the call, which lets focus-loss paths call
    // this without checking first.
    if (!s->dropped) {
        return;
    }
    const int before = s->selectionOnDrop;
    if (!accept) {
        // On cancel, the selection from drop time is restored before anything is notified. If it
        // was -1, the list is cleared.
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(before), 0);
    }
    // The parent hears SELENDOK or SELENDCANCEL while the list is still shown, then CBN_CLOSEUP
    // from ShowDropDown, then CBN_SELCHANGE if applicable.
    Notify(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    ShowDropDown(hwnd, s, Drop::Close);
    ShowSelection(hwnd, s);
    // Selection changes made while the list is open are reported only here. For example, moving
    // from item 2 to 5 and back to 2, then pressing Enter, sends no CBN_SELCHANGE.
    if (accept && Selected(s) != before) {
        Notify(hwnd, CBN_SELCHANGE);
    }
}

// Moves the selection by a key without dropping the list.
void Step(HWND hwnd, ComboState* s, WPARAM key)
{
    // An empty list, or one that answers CB_ERR, ignores the key.
    const int count = static_cast<int>(ToList(s, LB_GETCOUNT, 0, 0));
    if (count <= 0) {
        return;
    }
    const int current = Selected(s);
    int target = current;
    switch (key) {
    // Up with no selection goes to the first item. Otherwise it moves one item back.
    case VK_UP: target = current < 0 ? 0 : current - 1; break;
    case VK_DOWN: target = current + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    // Page Up and Page Down move a fixed 8 items.
    case VK_PRIOR: target = current - 8; break;
    case VK_NEXT: target = current + 8; break;
    default: return;
    }
    // Clamping keeps the target in range. For example, Page Up from item 3 gives -5, which becomes
    // 0. Page Down from -1 in a 4-item list gives 7, which becomes 3.
    target = std::clamp(target, 0, count - 1);
    if (target == current) {
        return;
    }
    ToList(s, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
    // While dropped, only the list moves. The edit and CBN_SELCHANGE wait for EndDrop.
    if (!s->dropped) {
        ShowSelection(hwnd, s);
        Notify(hwnd, CBN_SELCHANGE);
    }
}

// Keys of the combo box and of its edit: F4 and Alt+Up/Down drop and close
// the list, Enter and Esc end a drop, arrows step through the items.
bool OnKey(HWND hwnd, ComboState* s, WPARAM key)
{
    // Alt is read from the key state as of the message being handled.
    const bool alt = KeyDown(VK_MENU);
    // F4 or Alt+Up/Down toggles the list. Closing this way accepts the current choice.
    if (key == VK_F4 || (alt && (key == VK_UP || key == VK_DOWN))) {
        if (s->dropped) {
            EndDrop(hwnd, s, DropEnd::Accept);
        } else {
            ShowDropDown(hwnd, s, Drop::Open);
        }
        return true;
    }
    if (s->dropped && key == VK_RETURN) {
        EndDrop(hwnd, s, DropEnd::Accept);
        return true;
    }
    if (s->dropped && key == VK_ESCAPE) {
        EndDrop(hwnd, s, DropEnd::Cancel);
        return true;
    }
    // Home and End step through items only in a drop-down list. When there is an edit, they stay
    // with the edit to move its caret.
    if (key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT ||
        ((key == VK_HOME || key == VK_END) && s->edit == nullptr)) {
        // Step ignores these keys for the simple style only if its list is empty. Otherwise they
        // move the selection as they do for the other styles.
        Step(hwnd, s, key);
        return true;
    }
    return false;
}

// The edit of a combo box passes its navigation keys to the combo box.
LRESULT CALLBACK ComboEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The edit's original window procedure, stored in a window property when OnCreate subclassed
    // it.
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, "nuvex.combo.edit"));
    HWND combo = GetParent(hwnd);
    if (msg == WM_KEYDOWN && combo != nullptr) {
        auto* s = StateOf<ComboState>(combo);
        // The key set matches what OnKey acts on. Home, End and other keys go on to the edit.
        // Enter and Esc are taken only while the list is dropped.
        if (s != nullptr && (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_PRIOR ||
                             wParam == VK_NEXT || (s->dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE)))) {
            // The key is handled by the combo box and then swallowed, so the edit never sees it.
            OnKey(combo, s, wParam);
            return 0;
        }
    }
    if (msg == WM_GETDLGCODE && combo != nullptr) {
        auto* s = StateOf<ComboState>(combo);
        const LRESULT code = previous != nullptr ? CallWindowProcA(previous, hwnd, msg, wParam, lParam)
                                                 : DefWindowProcA(hwnd, msg, wParam, lParam);
        // While dropped, the edit also asks for every key, so that a dialog does not take Enter or
        // Esc for its default or cancel button.
        return code | (s != nullptr && s->dropped ? DLGC_WANTALLKEYS : 0);
    }
    if (msg == WM_NCDESTROY) {
        // Removed on the edit's last message. The previous procedure is already held in a local
        // variable and still receives this message below.
        RemovePropA(hwnd, "nuvex.combo.edit");
    }
    return previous != nullptr ? CallWindowProcA(previous, hwnd, msg, wParam, lParam)
                               : DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Paint(HWND hwnd, ComboState* s, HDC dc)
{
    SavedDC saved(dc);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    SelectObject(dc, DrawingFont(s->font));
    const bool dropList = Kind(hwnd) == CBS_DROPDOWNLIST;
    // A drop-down list asks for list-box colours. The other styles ask for edit colours.
    HBRUSH background = ControlColors(hwnd, dc, dropList ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
    // In the simple style, the field is only the top strip, and the list child covers the rest.
    // The drop-down styles fill the whole client area, which OnCreate sized to the field.
    RECT field{rc.left, rc.top, rc.right, Kind(hwnd) == CBS_SIMPLE ? FieldHeight(s) : rc.bottom};
    // Around the simple style's field, the button-face colour shows. Inside the sunken edge, the
    // colour brush answered by the parent is used.
    FillRect(dc, &field, Kind(hwnd) == CBS_SIMPLE ? GetSysColorBrush(COLOR_BTNFACE) : background);
    RECT edge = field;
    // BF_ADJUST shrinks edge to the area inside the border. The text rectangle below builds on
    // that.
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &edge, background);
    if (IsDropKind(hwnd)) {
        RECT button = ButtonRect(hwnd, s);
        DrawFrameControl(dc, &button, DFC_SCROLL,
                         DFCS_SCROLLCOMBOBOX | (s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                             (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE));
    }
    if (dropList) {
        RECT text{edge.left + 1, edge.top + 1, ButtonRect(hwnd, s).left - 1, edge.bottom - 1};
        const int index = Selected(s);
        // A focused, closed drop-down list shows its item as selected. When the list is dropped,
        // the highlight belongs to the list instead.
        if (s->focused && !s->dropped) {
            FillRect(dc, &text, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else if (!IsWindowEnabled(hwnd)) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        if (index >= 0) {
            const std::string label = ItemText(s, index);
            SetBkMode(dc, TRANSPARENT);
            RECT inner = text;
            inner.left += 2;
            DrawTextA(dc, label.data(), static_cast<int>(label.size()), &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        if (s->focused && !s->dropped) {
            DrawFocusRect(dc, &text);
        }
    }
}

LRESULT OnCreate(HWND hwnd, ComboState* s, const CREATESTRUCTA* cs)
{
    // The scroll bits were already removed at WM_NCCREATE, so these style flags have no scroll
    // bars. Scroll bars are added to the list from listScrollStyle.
    const DWORD style = StyleOf(hwnd);
    const DWORD kind = style & 3;
    HINSTANCE instance = cs != nullptr ? cs->hInstance : nullptr;
    // Without LBS_NOINTEGRALHEIGHT, the list could round its height to whole rows, which would
    // change the height DroppedListHeight computes.
    DWORD listStyle = WS_BORDER | WS_VSCROLL | s->listScrollStyle | LBS_NOTIFY | LBS_COMBOBOX | LBS_NOINTEGRALHEIGHT;
    if ((style & CBS_SORT) != 0) {
        listStyle |= LBS_SORT;
    }
    if ((style & CBS_OWNERDRAWFIXED) != 0) {
        listStyle |= LBS_OWNERDRAWFIXED;
    }
    if ((style & CBS_HASSTRINGS) != 0) {
        listStyle |= LBS_HASSTRINGS;
    }
    if (kind == CBS_SIMPLE) {
        s->list = CreateWindowExA(0, "ListBox", nullptr, listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), instance, nullptr);
    } else {
        // The height the caller created the box with becomes the dropped list's height, but never
        // less than two fields. For example, cy 150 with a field of 21 gives 150, and cy 21 gives
        // 42.
        s->droppedHeight = std::max(cs != nullptr ? cs->cy : 0, FieldHeight(s) * 2);
        // A popup owned by the combo box. The list's notifications then reach the combo box
        // through the owner fallback in NotifyTarget, and the list can extend beyond the parent's
        // client area.
        s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WC_COMBOLBOXA, nullptr, listStyle | WS_POPUP, 0, 0,
                                  10, 10, hwnd, nullptr, instance, nullptr);
    }
    if (s->list == nullptr) {
        // Returning -1 from WM_CREATE makes window creation fail.
        return -1;
    }
    // Directs the list's notifications to the combo box explicitly. The combo box then receives
    // the list's notifications, including kComboListChosen.
    SendMessageA(s->list, kListSetNotifyTarget, 0, reinterpret_cast<LPARAM>(hwnd));
    if (kind != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if ((style & CBS_UPPERCASE) != 0) {
            editStyle |= ES_UPPERCASE;
        }
        if ((style & CBS_LOWERCASE) != 0) {
            editStyle |= ES_LOWERCASE;
        }
        // The window text given at creation becomes the edit's initial text.
        s->edit = CreateWindowExA(0, "Edit", cs != nullptr ? cs->lpszName : nullptr, editStyle, 0, 0, 10, 10, hwnd,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kEditId)), instance, nullptr);
        if (s->edit == nullptr) {
            return -1;
        }
        // Subclassing returns the old procedure, and it is saved as a property before any key
        // arrives. ComboEditProc falls back to DefWindowProc if it is missing.
        SetPropA(s->edit, "nuvex.combo.edit",
                 reinterpret_cast<HANDLE>(SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc))));
    }
    if (IsDropKind(hwnd)) {
        // The window keeps the selection field's height; the rest of the
        // height it was made with is the dropped list's.
        SetWindowPos(hwnd, nullptr, 0, 0, cs != nullptr ? cs->cx : 100, FieldHeight(s),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Layout runs only after the children exist and the window has its final height.
    Layout(hwnd, s);
    return 0;
}

LRESULT OnComboMessage(HWND hwnd, ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case CB_ADDSTRING: return ToList(s, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING: return ToList(s, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const int before = Selected(s);
        const LRESULT r = ToList(s, LB_DELETESTRING, wParam, lParam);
        // An edit is refreshed only when deleting the item cleared the selection. Deleting an
        // unselected item leaves the edit's text alone.
        if (before >= 0 && Selected(s) < 0) {
            ShowSelection(hwnd, s);
        }
        return r;
    }
    case CB_RESETCONTENT:
        ToList(s, LB_RESETCONTENT, 0, 0);
        ShowSelection(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case CB_GETCOUNT: return ToList(s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(s, LB_GETCURSEL, 0, 0);
    case CB_SETCURSEL: {
        const LRESULT r = ToList(s, LB_SETCURSEL, wParam, 0);
        ShowSelection(hwnd, s);
        return r;
    }
    case CB_GETLBTEXT: return ToList(s, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(s, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING: return ToList(s, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT: return ToList(s, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
        // Searches by prefix from the start index given in wParam. Only a match changes the
        // selection. CB_ERR leaves everything as it was.
        const LRESULT found = ToList(s, LB_FINDSTRING, wParam, lParam);
        if (found == CB_ERR) {
            return CB_ERR;
        }
        ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        ShowSelection(hwnd, s);
        return found;
    }
    case CB_GETITEMDATA: return ToList(s, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(s, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX: return ToList(s, LB_GETTOPINDEX, 0, 0);
    // Any other result of the list is reported as CB_OKAY.
    case CB_SETTOPINDEX: return ToList(s, LB_SETTOPINDEX, wParam, 0) == LB_ERR ? CB_ERR : CB_OKAY;
    case CB_GETEDITSEL: {
        if (s->edit == nullptr) {
            return CB_ERR;
        }
        return SendMessageA(s->edit, EM_GETSEL, wParam, lParam);
    }
    case CB_SETEDITSEL:
        if (s->edit == nullptr) {
            return CB_ERR;
        }
        // Casting the low and high words to SHORT sign-extends them, so a -1 packed into either
        // half reaches EM_SETSEL as -1.
        SendMessageA(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                     static_cast<LPARAM>(static_cast<SHORT>(HIWORD(lParam))));
        return TRUE;
    case CB_LIMITTEXT:
        if (s->edit == nullptr) {
            return CB_ERR;
        }
        SendMessageA(s->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam != 0) {
            ShowDropDown(hwnd, s, Drop::Open);
        } else {
            ShowDropDown(hwnd, s, Drop::Close);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE: return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (out == nullptr) {
            return CB_ERR;
        }
        GetWindowRect(hwnd, out);
        if (IsDropKind(hwnd)) {
            // For drop-down styles, the rectangle reaches past the field by the full stored
            // droppedHeight, not the shorter height DroppedListHeight may use.
            out->bottom = out->top + FieldHeight(s) + s->droppedHeight;
        }
        return TRUE;
    }
    case CB_GETITEMHEIGHT:
        // The low 32 bits of wParam equal to -1 selects the selection field. Any other value asks
        // the list for its item height.
        return static_cast<intptr_t>(static_cast<int32_t>(wParam)) == -1 ? FieldHeight(s)
                                                                         : ToList(s, LB_GETITEMHEIGHT, 0, 0);
    case CB_SETITEMHEIGHT:
        if (static_cast<intptr_t>(static_cast<int32_t>(wParam)) == -1) {
            // Field heights must be between 1 and 255. Any other value is rejected without
            // changes.
            if (lParam <= 0 || lParam > 255) {
                return CB_ERR;
            }
            s->fieldHeight = static_cast<int>(lParam);
            if (IsDropKind(hwnd)) {
                RECT rc{};
                GetWindowRect(hwnd, &rc);
                // A drop-down combo's window is the field, so it is resized to the new height. Its
                // width stays the same.
                SetWindowPos(hwnd, nullptr, 0, 0, Width(rc), s->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            Layout(hwnd, s);
            return CB_OKAY;
        }
        return ToList(s, LB_SETITEMHEIGHT, 0, lParam);
    case CB_GETDROPPEDWIDTH: {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        return s->droppedWidth > 0 ? s->droppedWidth : Width(rc);
    }
    case CB_SETDROPPEDWIDTH:
        // Zero or less means the drop width follows the combo's own width.
        s->droppedWidth = static_cast<int>(wParam);
        return s->droppedWidth;
    default: return CB_ERR;
    }
}

LRESULT HandleComboBox(HWND hwnd, ComboState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ComboState* s = &state;
    if (msg == WM_NCCREATE) {
        // The scroll bars a combo box is made with belong to its list: on
        // the box itself they would cover the selection field and take its
        // clicks.
        const DWORD style = StyleOf(hwnd);
        // Done at WM_NCCREATE so the frame never gets scroll bars. OnCreate then adds the saved
        // bits to the list's style.
        state.listScrollStyle = style & (WS_VSCROLL | WS_HSCROLL);
        if (state.listScrollStyle != 0) {
            SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style & ~(WS_VSCROLL | WS_HSCROLL)));
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // All CB_* messages are handled here, before the switch. Any CB_* message not handled by
    // OnComboMessage answers CB_ERR and does not reach DefWindowProc.
    if (msg >= CB_GETEDITSEL && msg <= CB_SETDROPPEDWIDTH) {
        return OnComboMessage(hwnd, s, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_CREATE: return OnCreate(hwnd, s, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_DESTROY:
        // The simple style's list is a child and is not destroyed here. Only the popup list of the
        // drop-down styles is destroyed here. Clearing the pointer makes later list queries answer
        // CB_ERR.
        if (s->list != nullptr && Kind(hwnd) != CBS_SIMPLE) {
            DestroyWindow(s->list);
        }
        s->list = nullptr;
        return 0;
    case WM_NCDESTROY:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Paint fills the whole area, so skipping the erase avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SIZE: Layout(hwnd, s); return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        // Forces FieldHeight to measure the new font. A height set with CB_SETITEMHEIGHT(-1) is
        // lost at this point.
        s->fieldHeight = 0;
        if (s->edit != nullptr) {
            SendMessageA(s->edit, WM_SETFONT, wParam, lParam);
        }
        if (s->list != nullptr) {
            SendMessageA(s->list, WM_SETFONT, wParam, lParam);
        }
        Layout(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        if (s->edit != nullptr) {
            // Drop-down list: text that matches no item exactly answers CB_ERR and leaves the
            // selection unchanged. A null text changes nothing and answers TRUE.
            return SendMessageA(s->edit, WM_SETTEXT, wParam, lParam);
        }
        // A drop-down list shows only its items: the text selects one.
        if (lParam != 0) {
            const LRESULT found = ToList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
            if (found == LB_ERR) {
                return CB_ERR;
            }
            ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return TRUE;
    case WM_GETTEXT: {
        if (s->edit != nullptr) {
            return SendMessageA(s->edit, WM_GETTEXT, wParam, lParam);
        }
        auto* buffer = reinterpret_cast<char*>(lParam);
        // With a zero-size buffer there is no room even for the terminator.
        if (buffer == nullptr || wParam == 0) {
            return 0;
        }
        const int index = Selected(s);
        const std::string text = index >= 0 ? ItemText(s, index) : std::string();
        // Truncated to fit with its terminator. For example, a 5-byte buffer with "Banana" gets
        // "Bana", and the answer is 4.
        const size_t n = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        if (s->edit != nullptr) {
            return SendMessageA(s->edit, WM_GETTEXTLENGTH, 0, 0);
        }
        const int index = Selected(s);
        return index >= 0 ? static_cast<LRESULT>(ItemText(s, index).size()) : 0;
    }
    case WM_ENABLE:
        if (s->edit != nullptr) {
            EnableWindow(s->edit, wParam != 0 ? TRUE : FALSE);
        }
        if (s->list != nullptr) {
            EnableWindow(s->list, wParam != 0 ? TRUE : FALSE);
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        // An open list takes Enter and Esc itself: they end the drop, not
        // the dialog.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (s->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        if (s->edit != nullptr) {
            // With an edit, focus goes to the edit. Focus tracking and notifications then come
            // from its EN_SETFOCUS and EN_KILLFOCUS.
            SetFocus(s->edit);
            return 0;
        }
        s->focused = true;
        InvalidateRect(hwnd, nullptr, FALSE);
        Notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s->edit == nullptr) {
            s->focused = false;
            // Losing focus cancels an open drop, so the selection returns to what it was when the
            // list dropped.
            EndDrop(hwnd, s, DropEnd::Cancel);
            InvalidateRect(hwnd, nullptr, FALSE);
            Notify(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == s->edit && s->edit != nullptr) {
            switch (HIWORD(wParam)) {
            case EN_CHANGE:
                // Text set by ShowSelection is not reported as edit changes, only changes the user
                // makes.
                if (!s->showingSelection) {
                    Notify(hwnd, CBN_EDITCHANGE);
                }
                break;
            case EN_UPDATE:
                if (!s->showingSelection) {
                    Notify(hwnd, CBN_EDITUPDATE);
                }
                break;
            case EN_SETFOCUS:
                s->focused = true;
                Notify(hwnd, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                s->focused = false;
                EndDrop(hwnd, s, DropEnd::Cancel);
                Notify(hwnd, CBN_KILLFOCUS);
                break;
            default: break;
            }
            return 0;
        }
        if (reinterpret_cast<HWND>(lParam) == s->list && s->list != nullptr) {
            // While the list is dropped, moving its selection only shows in the list. The edit
            // update and CBN_SELCHANGE wait for EndDrop.
            if (HIWORD(wParam) == LBN_SELCHANGE && !s->dropped) {
                ShowSelection(hwnd, s);
                Notify(hwnd, CBN_SELCHANGE);
            } else if (HIWORD(wParam) == LBN_DBLCLK) {
                Notify(hwnd, CBN_DBLCLK);
            }
        }
        return 0;
    case kComboListChosen:
        // The cursor decides how the drop ends: a choice made inside the list accepts it, and a
        // release outside the list cancels.
        if (s->dropped) {
            POINT cursor{};
            GetCursorPos(&cursor);
            RECT listRect{};
            GetWindowRect(s->list, &listRect);
            EndDrop(hwnd, s, PtInRect(&listRect, cursor) != FALSE ? DropEnd::Accept : DropEnd::Cancel);
        }
        return 0;
    case WM_LBUTTONDOWN: {
        if (!IsDropKind(hwnd)) {
            return 0;
        }
        // Focus is kept if it is already on the combo box or its edit, so that clicking the button
        // does not pull focus away from the edit.
        if (GetFocus() != hwnd && GetFocus() != s->edit) {
            SetFocus(hwnd);
        }
        RECT button = ButtonRect(hwnd, s);
        // In a drop-down list, a click anywhere toggles the list. In a drop-down combo, only the
        // button does, and the edit takes clicks on the text.
        if (Kind(hwnd) == CBS_DROPDOWNLIST || PtInRect(&button, PointFromLParam(lParam))) {
            if (s->dropped) {
                EndDrop(hwnd, s, DropEnd::Cancel);
            } else {
                ShowDropDown(hwnd, s, Drop::Open);
            }
        }
        return 0;
    }
    case WM_KEYDOWN: OnKey(hwnd, s, wParam); return 0;
    case WM_CHAR:
        // Only a drop-down list handles typed characters. Control characters below 0x20 are
        // ignored.
        if (s->edit == nullptr && static_cast<unsigned char>(wParam & 0xFF) >= 0x20) {
            const std::string prefix(1, static_cast<char>(wParam & 0xFF));
            // Starts the prefix search at the current selection, so repeatedly pressing the same
            // letter can move through items that start with it.
            const LRESULT found = ToList(s, LB_FINDSTRING, static_cast<WPARAM>(Selected(s)),
                                         reinterpret_cast<LPARAM>(prefix.c_str()));
            if (found != LB_ERR && found != Selected(s)) {
                ToList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
                if (!s->dropped) {
                    ShowSelection(hwnd, s);
                    Notify(hwnd, CBN_SELCHANGE);
                }
            }
        }
        return 0;
    // When the system cancels modes, such as on activation changes, an open list closes and its
    // selection is restored.
    case WM_CANCELMODE: EndDrop(hwnd, s, DropEnd::Cancel); return 0;
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterComboBoxClass()
{
    // CS_DBLCLKS lets the list's double clicks and the box's own clicks arrive as double-click
    // messages. StatefulProc creates and frees the ComboState for each window.
    RegisterControlClass("ComboBox", StatefulProc<ComboState, HandleComboBox>, CS_DBLCLKS, nullptr);
}

} // namespace nuvex::controls
