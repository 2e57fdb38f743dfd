// The "ListBox" class (and "ComboLBox", the list a combo box drops down):
// items with text and data, sorted insertion, single, multiple and extended
// selection by mouse and keyboard, owner-drawn fixed items, scrolling.
//
// This file holds the model: items, their geometry and scrolling, finding,
// and the selection. The messages are a table in listbox_messages.cpp, the
// keys and the mouse are in listbox_input.cpp and the painting in
// listbox_paint.cpp.
#include <cctype>

#include "platform/controls/listbox_model.h"

namespace nuvex::controls::listbox {
namespace {

// Notices go to s.notifyTarget when it is set, as for a dropped-down list, and otherwise to
// whatever NotifyTarget gives for the window.
HWND Target(HWND hwnd, const ListState& s) { return s.notifyTarget != nullptr ? s.notifyTarget : NotifyTarget(hwnd); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Case-insensitive prefix test. An empty prefix matches every text, and a prefix longer than
    // the text fails at once. For example, "ab" does not start with "abc".
    return prefix.size() <= text.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Owner-drawn items without strings are ordered by the parent.
int CompareItems(HWND hwnd, const ListState& s, const Item& a, int indexA, const Item& b)
{
    // With strings, the order is case-insensitive text order, and only the sign of the result is
    // used by callers.
    if (HasStrings(hwnd)) {
        return CompareNoCase(a.text, b.text);
    }
    COMPAREITEMSTRUCT cis{};
    cis.CtlType = ODT_LISTBOX;
    cis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    cis.hwndItem = hwnd;
    cis.itemID1 = static_cast<UINT>(indexA);
    cis.itemData1 = a.data;
    // The second item is the probe being inserted, which has no index yet, so its ID is -1 read as
    // UINT. The parent's WM_COMPAREITEM answer is returned as the comparison.
    cis.itemID2 = static_cast<UINT>(-1);
    cis.itemData2 = b.data;
    return static_cast<int>(SendMessageA(Target(hwnd, s), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
}

// Scrolls as little as needed. An item above the top becomes the top row, and one below the page
// becomes the last visible row. For example, with page 5 and top 10, index 17 gives SetTop(13), so
// rows 13 to 17 show.
void ShowItem(HWND hwnd, ListState& s, int index)
{
    if (!ValidIndex(s, index)) {
        return;
    }
    const int page = PageSize(hwnd, s);
    if (index < s.top) {
        SetTop(hwnd, s, index);
    } else if (index >= s.top + page) {
        SetTop(hwnd, s, index - page + 1);
    }
}

void DeleteItemNotice(HWND hwnd, ListState& s, int index)
{
    // Owner-drawn lists always get the notice, while other lists get it only when the item carries
    // nonzero data. Callers send it before erasing, so the index and data still name the item.
    if (!IsOwnerDraw(hwnd) && s.items[static_cast<size_t>(index)].data == 0) {
        return;
    }
    DELETEITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = hwnd;
    dis.itemData = s.items[static_cast<size_t>(index)].data;
    SendMessageA(Target(hwnd, s), WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

} // namespace

// The style bits are tested in order of precedence: LBS_NOSEL beats LBS_EXTENDEDSEL, which beats
// LBS_MULTIPLESEL. A style with both multiple and extended bits therefore counts as Extended.
Selection SelectionKind(HWND hwnd)
{
    const DWORD style = StyleOf(hwnd);
    if ((style & LBS_NOSEL) != 0) {
        return Selection::None;
    }
    if ((style & LBS_EXTENDEDSEL) != 0) {
        return Selection::Extended;
    }
    if ((style & LBS_MULTIPLESEL) != 0) {
        return Selection::Multiple;
    }
    return Selection::Single;
}

bool IsMultiSelect(HWND hwnd)
{
    const Selection kind = SelectionKind(hwnd);
    return kind == Selection::Multiple || kind == Selection::Extended;
}

void Notify(HWND hwnd, const ListState& s, WORD code)
{
    // A list with a notify target notifies even without LBS_NOTIFY.
    if ((StyleOf(hwnd) & LBS_NOTIFY) != 0 || s.notifyTarget != nullptr) {
        NotifyCommand(hwnd, code, Target(hwnd, s));
    }
}

int ItemHeight(HWND hwnd, ListState& s)
{
    // The height is cached in s.itemHeight and computed only while it is not positive. It starts
    // from the font height, which an owner-drawn parent may replace through WM_MEASUREITEM, and a
    // zero answer keeps the font height.
    if (s.itemHeight <= 0) {
        s.itemHeight = MeasureFont(s.font).height;
        if (IsOwnerDraw(hwnd)) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_LISTBOX;
            mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            mis.itemHeight = static_cast<UINT>(s.itemHeight);
            SendMessageA(Target(hwnd, s), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            if (mis.itemHeight > 0) {
                s.itemHeight = static_cast<int>(mis.itemHeight);
            }
        }
    }
    // The result is at least 1, so PageSize and ItemFromPoint never divide by zero.
    return std::max(1, s.itemHeight);
}

int PageSize(HWND hwnd, ListState& s)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // Counts only whole rows, with a minimum of 1. For example, a client height of 100 with rows
    // of 16 gives 6.
    return std::max(1, Height(rc) / ItemHeight(hwnd, s));
}

RECT ItemRect(HWND hwnd, ListState& s, int index)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    const int h = ItemHeight(hwnd, s);
    // Rows are placed relative to s.top, so items above the top get a negative top edge. The
    // rectangle keeps the full client width.
    rc.top = (index - s.top) * h;
    rc.bottom = rc.top + h;
    return rc;
}

int ItemFromPoint(HWND hwnd, ListState& s, POINT p)
{
    // A point above the client area maps to the row just above the top. The index is then clamped
    // to a real item, or to 0 when the list is empty. For example, with top 3, height 16 and y 40,
    // the result is 3 + 2 = 5.
    const int index = s.top + (p.y < 0 ? -1 : p.y / ItemHeight(hwnd, s));
    return std::clamp(index, 0, std::max(0, Count(s) - 1));
}

// The margin is counted on both sides of the text.
int ItemTextExtent(const Item& item) { return item.width + 2 * kTextMargin; }

void MeasureItems(HWND hwnd, ListState& s)
{
    // Rebuilds widest from nothing. Only text lists that are not owner-drawn and have a horizontal
    // bar measure their items; any other list leaves widest at 0.
    s.widest = 0;
    if (!s.horizontalBar || !HasStrings(hwnd) || IsOwnerDraw(hwnd)) {
        return;
    }
    for (Item& item : s.items) {
        item.width = TextWidth(DrawingFont(s.font), item.text.data(), static_cast<int>(item.text.size()));
        s.widest = std::max(s.widest, ItemTextExtent(item));
    }
}

void UpdateScrollBar(HWND hwnd, ListState& s)
{
    const bool disabledShows = (StyleOf(hwnd) & LBS_DISABLENOSCROLL) != 0;
    if (s.verticalBar) {
        // The vertical range runs over item indices, with one page equal to the whole rows that
        // fit and the position at the top row. SIF_DISABLENOSCROLL keeps a bar that is not needed
        // shown but disabled.
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        if (disabledShows) {
            si.fMask |= SIF_DISABLENOSCROLL;
        }
        si.nMax = std::max(0, Count(s) - 1);
        si.nPage = static_cast<UINT>(PageSize(hwnd, s));
        si.nPos = s.top;
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
    if (s.horizontalBar) {
        RECT client{};
        GetClientRect(hwnd, &client);
        // The client rectangle starts at 0, so its right edge is the visible width.
        const int page = std::max<int>(client.right, 0);
        // scrollX is pulled back inside 0 to widest minus page before the bar is set. For example,
        // with widest 300 and width 200, the most it can be is 100, and the list repaints if it
        // moved.
        const int scrollX = std::clamp(s.scrollX, 0, std::max(0, s.widest - page));
        if (scrollX != s.scrollX) {
            s.scrollX = scrollX;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(s.widest - 1, 0),
                      static_cast<UINT>(page), s.scrollX, 0};
        if (disabledShows) {
            si.fMask |= SIF_DISABLENOSCROLL;
        }
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    }
}

void SetTop(HWND hwnd, ListState& s, int top)
{
    // The top is capped so that the last page stays full. For example, with 20 items and a page of
    // 6, the top is at most 14. The scroll bar is refreshed even when the top does not change.
    const int maxTop = std::max(0, Count(s) - PageSize(hwnd, s));
    top = std::clamp(top, 0, maxTop);
    if (top != s.top) {
        s.top = top;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    UpdateScrollBar(hwnd, s);
}

int InsertAt(HWND hwnd, ListState& s, intptr_t index, LPARAM lParam)
{
    Item item;
    if (HasStrings(hwnd)) {
        item.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    // Any negative index appends.
    if (index < 0) {
        index = Count(s);
    }
    // An index past the end fails before the list or its width changes.
    if (index > Count(s)) {
        return static_cast<int>(LB_ERR);
    }
    if (s.horizontalBar && HasStrings(hwnd) && !IsOwnerDraw(hwnd)) {
        item.width = TextWidth(DrawingFont(s.font), item.text.data(), static_cast<int>(item.text.size()));
        s.widest = std::max(s.widest, ItemTextExtent(item));
    }
    s.items.insert(s.items.begin() + index, std::move(item));
    const int at = static_cast<int>(index);
    // The current, caret and anchor positions at or after the insertion point shift down one row,
    // and a current of -1 stays -1. The caret and anchor stay at 0 when this is the first item.
    if (s.current >= at) {
        ++s.current;
    }
    if (s.caret >= at && Count(s) > 1) {
        ++s.caret;
    }
    if (s.anchor >= at && Count(s) > 1) {
        ++s.anchor;
    }
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return at;
}

int AddSorted(HWND hwnd, ListState& s, LPARAM lParam)
{
    // Without LBS_SORT, the item is simply appended.
    if ((StyleOf(hwnd) & LBS_SORT) == 0) {
        return InsertAt(hwnd, s, -1, lParam);
    }
    Item probe;
    if (HasStrings(hwnd)) {
        probe.text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
    } else {
        probe.data = static_cast<ULONG_PTR>(lParam);
    }
    // After the items that sort equal, so equal texts keep their order.
    int index = 0;
    while (index < Count(s) && CompareItems(hwnd, s, s.items[static_cast<size_t>(index)], index, probe) <= 0) {
        ++index;
    }
    return InsertAt(hwnd, s, index, lParam);
}

LRESULT Remove(HWND hwnd, ListState& s, intptr_t index)
{
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    const int at = static_cast<int>(index);
    // The notice is sent before the erase, while the item still exists.
    DeleteItemNotice(hwnd, s, at);
    // Only removing an item as wide as the widest forces a rescan of the remaining widths.
    const bool wasWidest = ItemTextExtent(s.items[static_cast<size_t>(at)]) >= s.widest;
    s.items.erase(s.items.begin() + at);
    if (s.horizontalBar && wasWidest) {
        s.widest = 0;
        for (const Item& item : s.items) {
            s.widest = std::max(s.widest, ItemTextExtent(item));
        }
    }
    // Removing the selected item clears the single selection, while a later selection moves up one
    // row.
    if (s.current == at) {
        s.current = -1;
    } else if (s.current > at) {
        --s.current;
    }
    // The caret and anchor step back when they were past the removed item or now fall off the end,
    // but never below 0. For example, removing item 2 moves a caret at 4 to 3.
    if (s.caret > at || s.caret >= Count(s)) {
        s.caret = std::max(0, s.caret - 1);
    }
    if (s.anchor > at || s.anchor >= Count(s)) {
        s.anchor = std::max(0, s.anchor - 1);
    }
    // Calling SetTop with the same top re-clamps it to the shorter list and refreshes the scroll
    // bar.
    SetTop(hwnd, s, s.top);
    InvalidateRect(hwnd, nullptr, TRUE);
    // Returns the number of items left.
    return Count(s);
}

void Reset(HWND hwnd, ListState& s)
{
    // Each item's delete notice is sent before anything is cleared.
    for (int i = 0; i < Count(s); ++i) {
        DeleteItemNotice(hwnd, s, i);
    }
    s.items.clear();
    s.current = -1;
    s.caret = 0;
    s.anchor = 0;
    s.top = 0;
    s.widest = 0;
    s.scrollX = 0;
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT Find(HWND hwnd, const ListState& s, intptr_t start, LPARAM lParam, bool exact)
{
    const int n = Count(s);
    if (n == 0) {
        return LB_ERR;
    }
    // The search starts just after start and wraps around. For example, with n 5 and start 3, it
    // tries 4, 0, 1, 2 and then 3. Any start that is negative or too large searches from 0.
    const int first = (start < 0 || start >= n) ? 0 : static_cast<int>(start) + 1;
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const Item& item = s.items[static_cast<size_t>(i)];
        // Lists without strings compare item data for equality, whatever the exact flag.
        if (!HasStrings(hwnd)) {
            if (item.data == static_cast<ULONG_PTR>(lParam)) {
                return i;
            }
            continue;
        }
        const std::string wanted = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        // An exact search needs the whole text to match ignoring case, while the other kind needs
        // only a prefix to match.
        if (exact ? CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted)) {
            return i;
        }
    }
    return LB_ERR;
}

UINT ItemState(HWND hwnd, const ListState& s, int index)
{
    UINT state = 0;
    // Multi-select lists read each item's own flag, while single-select lists compare the index
    // with s.current.
    const bool selected = IsMultiSelect(hwnd) ? s.items[static_cast<size_t>(index)].selected : index == s.current;
    if (selected) {
        state |= ODS_SELECTED;
    }
    // The focus state is set only while the control has focus, and only on the caret row.
    if (s.focused && index == s.caret) {
        state |= ODS_FOCUS;
    }
    if (!IsWindowEnabled(hwnd)) {
        state |= ODS_DISABLED;
    }
    return state;
}

void RedrawItem(HWND hwnd, ListState& s, int index, UINT action)
{
    // Invalid indices, including -1 from a cleared selection, are ignored.
    if (!ValidIndex(s, index)) {
        return;
    }
    RECT rc = ItemRect(hwnd, s, index);
    // A visible owner-drawn list redraws the row at once through a window DC, but only for rows
    // from the top down to the client bottom. Other lists invalidate the row and paint later.
    if (IsOwnerDraw(hwnd) && IsWindowVisible(hwnd)) {
        RECT client{};
        GetClientRect(hwnd, &client);
        if (index >= s.top && rc.top < client.bottom) {
            HDC dc = GetDC(hwnd);
            SendDrawItem(hwnd, ODT_LISTBOX, static_cast<UINT>(index), action, ItemState(hwnd, s, index), dc, rc,
                         s.items[static_cast<size_t>(index)].data);
            ReleaseDC(hwnd, dc);
        }
        return;
    }
    InvalidateRect(hwnd, &rc, TRUE);
}

void SetCaret(HWND hwnd, ListState& s, int index)
{
    // An invalid index, or the same caret, changes nothing except scrolling a valid index into
    // view.
    if (!ValidIndex(s, index) || index == s.caret) {
        if (ValidIndex(s, index)) {
            ShowItem(hwnd, s, index);
        }
        return;
    }
    const int old = s.caret;
    s.caret = index;
    // The old row loses its focus mark and the new row gains it, but only while the control is
    // focused.
    if (s.focused) {
        RedrawItem(hwnd, s, old, ODA_FOCUS);
        RedrawItem(hwnd, s, index, ODA_FOCUS);
    }
    ShowItem(hwnd, s, index);
}

void SetSingle(HWND hwnd, ListState& s, int index)
{
    // When the index is already selected, there is no redraw.
    if (index == s.current) {
        return;
    }
    const int old = s.current;
    // An invalid index clears the selection. Both the old and new rows are redrawn, and RedrawItem
    // skips -1.
    s.current = ValidIndex(s, index) ? index : -1;
    RedrawItem(hwnd, s, old, ODA_SELECT);
    RedrawItem(hwnd, s, s.current, ODA_SELECT);
}

bool SelectRange(HWND hwnd, ListState& s, int first, int last, Mark mark)
{
    const bool selected = mark == Mark::Selected;
    // Reversed bounds are swapped, and the range is clipped to the list. The function returns
    // whether any item changed, and only changed items are redrawn.
    if (first > last) {
        std::swap(first, last);
    }
    first = std::max(first, 0);
    last = std::min(last, Count(s) - 1);
    bool changed = false;
    for (int i = first; i <= last; ++i) {
        Item& item = s.items[static_cast<size_t>(i)];
        if (item.selected != selected) {
            item.selected = selected;
            changed = true;
            RedrawItem(hwnd, s, i, ODA_SELECT);
        }
    }
    return changed;
}

bool Choose(HWND hwnd, ListState& s, int index, ChoiceKeys keys)
{
    const auto [shift, control, toggle] = keys;
    if (!ValidIndex(s, index)) {
        return false;
    }
    bool changed = false;
    // Returns whether the selection changed. With Multiple, the item is flipped only when toggle
    // is set; otherwise only the caret moves.
    switch (SelectionKind(hwnd)) {
    case Selection::None: break;
    case Selection::Single:
        changed = index != s.current;
        SetSingle(hwnd, s, index);
        break;
    case Selection::Multiple:
        if (toggle) {
            changed = SelectRange(hwnd, s, index, index, MarkOf(!s.items[static_cast<size_t>(index)].selected));
        }
        break;
    case Selection::Extended:
        // Shift without Control selects from the anchor to the index and clears everything outside
        // that range. For example, with anchor 2 and index 5, items 2 to 5 end selected and the
        // anchor stays 2. Shift with Control adds the range and keeps the rest.
        if (shift) {
            if (!control) {
                for (int i = 0; i < Count(s); ++i) {
                    const bool inRange = (i >= std::min(s.anchor, index) && i <= std::max(s.anchor, index));
                    if (!inRange) {
                        changed |= SelectRange(hwnd, s, i, i, Mark::Unselected);
                    }
                }
            }
            changed |= SelectRange(hwnd, s, s.anchor, index, Mark::Selected);
        } else if (control) {
            // Control without toggle leaves the selection alone.
            if (toggle) {
                changed = SelectRange(hwnd, s, index, index, MarkOf(!s.items[static_cast<size_t>(index)].selected));
                s.anchor = index;
            }
        } else {
            // A plain choice clears everything, selects one item and moves the anchor to it.
            changed |= SelectRange(hwnd, s, 0, Count(s) - 1, Mark::Unselected);
            changed |= SelectRange(hwnd, s, index, index, Mark::Selected);
            s.anchor = index;
        }
        break;
    }
    // The caret always follows a valid choice, even when nothing was selected.
    SetCaret(hwnd, s, index);
    return changed;
}

} // namespace nuvex::controls::listbox
