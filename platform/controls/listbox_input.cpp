// The list box's keys and mouse: arrows, pages, Home and End, Space and
// typed first letters; pressing, dragging and releasing, and the click
// that ends the choice of a dropped-down list; the scroll bar.
#include <algorithm>

#include "platform/controls/listbox_internal.h"
#include "platform/controls/listbox_model.h"

namespace nuvex::controls::listbox {

LRESULT OnKeyDown(HWND hwnd, ListState& s, const Message& m)
{
    const WPARAM key = m.wParam;
    if (Count(s) == 0) {
        return 0;
    }
    // Single selection moves from the selected item when there is one; everything else moves from
    // the caret.
    const int from = SelectionKind(hwnd) == Selection::Single && s.current >= 0 ? s.current : s.caret;
    const int page = PageSize(hwnd, s);
    int target = from;
    switch (key) {
    case VK_UP: target = from - 1; break;
    case VK_DOWN: target = from + 1; break;
    // Page keys move by one row less than a page, so one row stays in view. For example, with a
    // page of 6, PageDown from 10 goes to 15.
    case VK_PRIOR: target = from - (page - 1); break;
    case VK_NEXT: target = from + (page - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    case VK_SPACE: {
        // Space flips the caret item only in Multiple, or in Extended while Control is held.
        const bool toggle = SelectionKind(hwnd) == Selection::Multiple ||
                            (SelectionKind(hwnd) == Selection::Extended && KeyDown(VK_CONTROL));
        if (toggle && Choose(hwnd, s, s.caret, {.control = true, .toggle = true})) {
            Notify(hwnd, s, LBN_SELCHANGE);
        }
        return 0;
    }
    default: return 0;
    }
    // Movement stops at the first and last items.
    target = std::clamp(target, 0, Count(s) - 1);
    const bool shift = KeyDown(VK_SHIFT);
    const bool control = KeyDown(VK_CONTROL);
    // Multiple lists, and Extended lists with Control alone, move only the caret.
    if (SelectionKind(hwnd) == Selection::Multiple || (SelectionKind(hwnd) == Selection::Extended && control && !shift)) {
        SetCaret(hwnd, s, target);
        return 0;
    }
    if (Choose(hwnd, s, target, {.shift = shift, .control = control})) {
        Notify(hwnd, s, LBN_SELCHANGE);
    }
    return 0;
}

LRESULT OnChar(HWND hwnd, ListState& s, const Message& m)
{
    const auto ch = static_cast<char>(m.wParam & 0xFF);
    // Control characters are ignored, and so are lists without strings.
    if (static_cast<unsigned char>(ch) < 0x20 || !HasStrings(hwnd)) {
        return 0;
    }
    // Single selection with nothing selected gives -1, so the search starts at item 0. Otherwise,
    // it starts after the current item, so repeating the same letter cycles through the matching
    // items.
    const int from = SelectionKind(hwnd) == Selection::Single ? s.current : s.caret;
    const std::string prefix(1, ch);
    const LRESULT found = Find(hwnd, s, from, reinterpret_cast<LPARAM>(prefix.c_str()), false);
    // Choose gets no keys, so an Extended list selects just the found item and a Multiple list
    // only moves its caret.
    if (found != LB_ERR && Choose(hwnd, s, static_cast<int>(found), {})) {
        Notify(hwnd, s, LBN_SELCHANGE);
    }
    return 0;
}

LRESULT OnButtonDown(HWND hwnd, ListState& s, const Message& m)
{
    if (s.notifyTarget != nullptr) {
        // A dropped-down list holds the mouse: a click outside it ends
        // the drop without a choice.
        RECT rc{};
        GetClientRect(hwnd, &rc);
        if (!PtInRect(&rc, PointFromLParam(m.lParam))) {
            SendMessageA(s.notifyTarget, kComboListChosen, 0, reinterpret_cast<LPARAM>(hwnd));
            return 0;
        }
    }
    // Only a list that stands alone takes the focus.
    if (GetFocus() != hwnd && s.notifyTarget == nullptr) {
        SetFocus(hwnd);
    }
    if (Count(s) == 0) {
        return 0;
    }
    const int index = ItemFromPoint(hwnd, s, PointFromLParam(m.lParam));
    const bool shift = (m.wParam & MK_SHIFT) != 0;
    const bool control = (m.wParam & MK_CONTROL) != 0;
    // In Multiple every click flips an item, while elsewhere Control makes the click a flip.
    const bool toggle = SelectionKind(hwnd) == Selection::Multiple || control;
    // Tracking and capture let later moves drag the selection until the button is released.
    s.tracking = true;
    SetCapture(hwnd);
    if (Choose(hwnd, s, index, {.shift = shift, .control = control, .toggle = toggle})) {
        Notify(hwnd, s, LBN_SELCHANGE);
    }
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, ListState& s, const Message& m)
{
    // Only Single and Extended lists follow a drag. Extended extends from the anchor as if Shift
    // were held, and staying on the caret row does nothing.
    if (s.tracking && GetCapture() == hwnd && Count(s) > 0) {
        const int index = ItemFromPoint(hwnd, s, PointFromLParam(m.lParam));
        const Selection kind = SelectionKind(hwnd);
        if (kind == Selection::Single || kind == Selection::Extended) {
            if (index != s.caret && Choose(hwnd, s, index, {.shift = kind == Selection::Extended})) {
                Notify(hwnd, s, LBN_SELCHANGE);
            }
        }
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, ListState& s, const Message&)
{
    if (s.tracking) {
        s.tracking = false;
        // Capture is released only if the list still holds it.
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        // For a dropped-down list, releasing the button ends the drop and tells the owner, whether
        // or not the selection changed.
        if (s.notifyTarget != nullptr) {
            // A dropped-down list: the click ends the choice.
            SendMessageA(s.notifyTarget, kComboListChosen, 0, reinterpret_cast<LPARAM>(hwnd));
        }
    }
    return 0;
}

LRESULT OnVScroll(HWND hwnd, ListState& s, const Message& m)
{
    const int page = PageSize(hwnd, s);
    switch (LOWORD(m.wParam)) {
    case SB_LINEUP: SetTop(hwnd, s, s.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, s, s.top + 1); break;
    // Page scrolling here moves by a full page, unlike the page keys.
    case SB_PAGEUP: SetTop(hwnd, s, s.top - page); break;
    case SB_PAGEDOWN: SetTop(hwnd, s, s.top + page); break;
    case SB_TOP: SetTop(hwnd, s, 0); break;
    // Count is beyond the end, and SetTop clamps it to the last full page.
    case SB_BOTTOM: SetTop(hwnd, s, Count(s)); break;
    case SB_THUMBTRACK:
    // The thumb position is the high word read as a signed 16-bit value.
    case SB_THUMBPOSITION: SetTop(hwnd, s, static_cast<SHORT>(HIWORD(m.wParam))); break;
    default: break;
    }
    return 0;
}

LRESULT OnHScroll(HWND hwnd, ListState& s, const Message& m)
{
    if (!s.horizontalBar) {
        return 0;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    // The width is at least 1 here.
    const int page = std::max<int>(client.right, 1);
    int position = s.scrollX;
    switch (LOWORD(m.wParam)) {
    case SB_LINELEFT: position -= kHorizontalLine; break;
    case SB_LINERIGHT: position += kHorizontalLine; break;
    case SB_PAGELEFT: position -= page; break;
    case SB_PAGERIGHT: position += page; break;
    case SB_LEFT: position = 0; break;
    // SB_RIGHT asks for widest, which is then clamped to widest minus page. For example, with
    // widest 500 and width 200, it lands at 300.
    case SB_RIGHT: position = s.widest; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = static_cast<SHORT>(HIWORD(m.wParam)); break;
    // Other codes change nothing.
    default: return 0;
    }
    position = std::clamp(position, 0, std::max(0, s.widest - page));
    // The list repaints and updates the bar only when the position actually moves.
    if (position != s.scrollX) {
        s.scrollX = position;
        InvalidateRect(hwnd, nullptr, TRUE);
        UpdateScrollBar(hwnd, s);
    }
    return 0;
}

} // namespace nuvex::controls::listbox
