// The list box's messages: one handler per LB_* and window message, looked
// up in a table by the class procedure, and the registration of "ListBox"
// and "ComboLBox".
#include <cstring>

#include "platform/controls/listbox_internal.h"
#include "platform/controls/listbox_model.h"

namespace nuvex::controls::listbox {
namespace {

using Row = MessageRow<ListState>;

// wParam as an item index.
intptr_t IndexArgument(const Message& m) { return static_cast<intptr_t>(static_cast<int32_t>(m.wParam)); }

// Items ------------------------------------------------------------------------

LRESULT OnGetText(HWND hwnd, ListState& s, const Message& m)
{
    // IndexArgument keeps only the low 32 bits of wParam and sign-extends them, so a wParam of
    // 0xFFFFFFFF reads as -1 and fails ValidIndex like any other negative index.
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index) || m.lParam == 0) {
        return LB_ERR;
    }
    const Item& item = s.items[static_cast<size_t>(index)];
    // In a list without strings an item's "text" is its data value: the caller's buffer gets the
    // raw ULONG_PTR bytes and the answer is their size, the same size OnGetTextLength reports for
    // such lists.
    if (!HasStrings(hwnd)) {
        std::memcpy(reinterpret_cast<void*>(m.lParam), &item.data, sizeof(item.data));
        return sizeof(item.data);
    }
    // LB_GETTEXT carries no buffer size, so the caller's buffer must hold the whole text and its
    // zero; size + 1 bytes are written and the length without the zero is returned.
    std::memcpy(reinterpret_cast<char*>(m.lParam), item.text.c_str(), item.text.size() + 1);
    return static_cast<LRESULT>(item.text.size());
}

LRESULT OnGetTextLength(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    // The length leaves out the terminating zero, so a caller sizing a buffer for LB_GETTEXT adds
    // one byte.
    return HasStrings(hwnd) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].text.size())
                            : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

LRESULT OnGetItemData(HWND, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    return ValidIndex(s, index) ? static_cast<LRESULT>(s.items[static_cast<size_t>(index)].data) : LB_ERR;
}

LRESULT OnSetItemData(HWND, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    // Only the stored value changes; nothing is repainted and no notification is sent.
    s.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(m.lParam);
    return TRUE;
}

// Selection --------------------------------------------------------------------

LRESULT OnSelectString(HWND hwnd, ListState& s, const Message& m)
{
    // The search is the prefix search of LB_FINDSTRING, starting after wParam and wrapping round;
    // a miss answers LB_ERR before the selection is touched.
    const LRESULT found = Find(hwnd, s, IndexArgument(m), m.lParam, false);
    if (found == LB_ERR) {
        return LB_ERR;
    }
    // A multiple-selection list adds the found item to what is already selected, while a
    // single-selection list makes it the only selection; in both cases the caret moves to it.
    if (IsMultiSelect(hwnd)) {
        SelectRange(hwnd, s, static_cast<int>(found), static_cast<int>(found), Mark::Selected);
        SetCaret(hwnd, s, static_cast<int>(found));
    } else {
        SetSingle(hwnd, s, static_cast<int>(found));
        SetCaret(hwnd, s, static_cast<int>(found));
    }
    return found;
}

LRESULT OnSetCurrentSelection(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    // Multiple-selection lists refuse LB_SETCURSEL outright and keep their selection.
    if (IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    // SetSingle runs before the range check, so an index such as -1 still reaches it; the message
    // then answers LB_ERR for that index, as it does for any index past the end.
    SetSingle(hwnd, s, static_cast<int>(index));
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    SetCaret(hwnd, s, static_cast<int>(index));
    return index;
}

LRESULT OnGetCurrentSelection(HWND hwnd, ListState& s, const Message&)
{
    if (IsMultiSelect(hwnd)) {
        // A multiple-selection list has no single current item, so it answers with the caret
        // index, or LB_ERR when it holds no items.
        return Count(s) == 0 ? LB_ERR : s.caret;
    }
    return s.current >= 0 ? s.current : LB_ERR;
}

LRESULT OnSetSelected(HWND hwnd, ListState& s, const Message& m)
{
    if (!IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    // LB_SETSEL carries the item in lParam and the on/off flag in wParam, the reverse of most LB_*
    // messages; lParam is sign-extended from 32 bits so that -1 survives on 64-bit builds.
    const auto item = static_cast<intptr_t>(static_cast<int32_t>(m.lParam));
    // An item of -1 applies the mark to every item, 0 to Count - 1.
    if (item == -1) {
        SelectRange(hwnd, s, 0, Count(s) - 1, MarkOf(m.wParam != 0));
        return 0;
    }
    if (!ValidIndex(s, item)) {
        return LB_ERR;
    }
    SelectRange(hwnd, s, static_cast<int>(item), static_cast<int>(item), MarkOf(m.wParam != 0));
    return 0;
}

LRESULT OnGetSelected(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    // The answer comes from the ODS_SELECTED bit of ItemState, the same state painting draws from,
    // not from the item's flag directly.
    return (ItemState(hwnd, s, static_cast<int>(index)) & ODS_SELECTED) != 0 ? 1 : 0;
}

LRESULT OnGetSelectedCount(HWND hwnd, ListState& s, const Message&)
{
    if (!IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    int count = 0;
    // Only the items' selected flags are counted; single-selection lists have already been refused
    // above.
    for (const Item& item : s.items) {
        count += item.selected ? 1 : 0;
    }
    return count;
}

LRESULT OnGetSelectedItems(HWND hwnd, ListState& s, const Message& m)
{
    if (!IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    auto* out = reinterpret_cast<INT*>(m.lParam);
    int n = 0;
    // The loop stops at the end of the items or after wParam entries, whichever comes first, and a
    // null array writes nothing and answers 0. E.g. items 1, 4 and 6 selected with wParam 2 give
    // out = {1, 4} and an answer of 2.
    for (int i = 0; i < Count(s) && n < static_cast<int>(m.wParam) && out != nullptr; ++i) {
        if (s.items[static_cast<size_t>(i)].selected) {
            out[n++] = i;
        }
    }
    return n;
}

LRESULT OnSelectItemRangeEx(HWND hwnd, ListState& s, const Message& m)
{
    if (!IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    const auto first = static_cast<int>(static_cast<int32_t>(m.wParam));
    const auto last = static_cast<int>(static_cast<int32_t>(m.lParam));
    // The order of the two indices picks the mark: wParam 2, lParam 5 selects items 2..5, while
    // wParam 5, lParam 2 unselects the same items 2..5.
    if (first <= last) {
        SelectRange(hwnd, s, first, last, Mark::Selected);
    } else {
        SelectRange(hwnd, s, last, first, Mark::Unselected);
    }
    return 0;
}

LRESULT OnSelectItemRange(HWND hwnd, ListState& s, const Message& m)
{
    if (!IsMultiSelect(hwnd)) {
        return LB_ERR;
    }
    // Both ends come from 16-bit halves of lParam, so items past 65535 cannot be named here;
    // SelectRange takes them in either order.
    SelectRange(hwnd, s, LOWORD(m.lParam), HIWORD(m.lParam), MarkOf(m.wParam != 0));
    return 0;
}

LRESULT OnSetAnchorIndex(HWND, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    // Only the anchor moves; the selection and the caret stay as they are.
    s.anchor = static_cast<int>(index);
    return 0;
}

LRESULT OnSetCaretIndex(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index)) {
        return LB_ERR;
    }
    SetCaret(hwnd, s, static_cast<int>(index));
    return 0;
}

// Scrolling and geometry ---------------------------------------------------------

LRESULT OnSetTopIndex(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    // An empty list accepts a top index of 0, so setting the top of a list with no items succeeds
    // instead of answering LB_ERR.
    if (!ValidIndex(s, index) && !(index == 0 && Count(s) == 0)) {
        return LB_ERR;
    }
    SetTop(hwnd, s, static_cast<int>(index));
    return 0;
}

LRESULT OnSetItemHeight(HWND hwnd, ListState& s, const Message& m)
{
    // Only the low word of lParam counts and it must be 1..255; e.g. lParam 0x00010010 sets a
    // height of 16, while a low word of 0 or 300 answers LB_ERR.
    if (LOWORD(m.lParam) == 0 || LOWORD(m.lParam) > 255) {
        return LB_ERR;
    }
    s.itemHeight = LOWORD(m.lParam);
    // The bar depends on the item height, so it is brought up to date before the whole list is
    // repainted.
    UpdateScrollBar(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetItemRect(HWND hwnd, ListState& s, const Message& m)
{
    const intptr_t index = IndexArgument(m);
    if (!ValidIndex(s, index) || m.lParam == 0) {
        return LB_ERR;
    }
    *reinterpret_cast<RECT*>(m.lParam) = ItemRect(hwnd, s, static_cast<int>(index));
    return 1;
}

// The nearest item in the low word, and in the high word whether the point
// lies outside the client area or the items.
LRESULT OnItemFromPoint(HWND hwnd, ListState& s, const Message& m)
{
    const POINT p = PointFromLParam(m.lParam);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // An empty list answers item 0 with the outside flag set.
    if (Count(s) == 0) {
        return MAKELRESULT(0, 1);
    }
    // Rows count down from s.top in steps of the item height, and a point above the client area
    // counts as the row before top. E.g. top 5, height 16 and y 40 give raw 7; with six items it
    // is clamped to 5 and flagged outside.
    const int raw = s.top + (p.y < 0 ? -1 : p.y / ItemHeight(hwnd, s));
    const bool outside = !PtInRect(&rc, p) || raw < 0 || raw >= Count(s);
    return MAKELRESULT(static_cast<WORD>(std::clamp(raw, 0, Count(s) - 1)), outside ? 1 : 0);
}

// Window messages ----------------------------------------------------------------

LRESULT OnNcCreate(HWND hwnd, ListState& s, const Message& m)
{
    const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(m.lParam);
    // The scroll styles are taken from the creation parameters; a null CREATESTRUCT leaves both
    // flags false.
    s.verticalBar = cs != nullptr && (static_cast<DWORD>(cs->style) & WS_VSCROLL) != 0;
    s.horizontalBar = cs != nullptr && (static_cast<DWORD>(cs->style) & WS_HSCROLL) != 0;
    // WM_NCCREATE still has to reach DefWindowProcA, whose answer decides whether the window's
    // creation goes on.
    return DefWindowProcA(hwnd, m.id, m.wParam, m.lParam);
}

LRESULT OnPaint(HWND hwnd, ListState& s, const Message& m)
{
    // WM_PAINT and WM_PRINTCLIENT both come here; PaintWith receives wParam and hands Paint the DC
    // to draw into.
    return PaintWith(hwnd, m.wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
}

LRESULT OnSetFont(HWND hwnd, ListState& s, const Message& m)
{
    s.font = reinterpret_cast<HFONT>(m.wParam);
    if (!IsOwnerDraw(hwnd)) {
        // A list drawn as text drops its stored item height when the font changes; an owner-drawn
        // list keeps the height it already had.
        s.itemHeight = 0;
    }
    // The items are measured again before the bars are updated, because the horizontal bar follows
    // the widest text.
    MeasureItems(hwnd, s);
    UpdateScrollBar(hwnd, s);
    // The low word of lParam is WM_SETFONT's redraw flag; without it the new font shows only at
    // the next paint.
    if (LOWORD(m.lParam) != 0) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS.
LRESULT OnFocus(HWND hwnd, ListState& s, const Message& m)
{
    s.focused = m.id == WM_SETFOCUS;
    // The caret item is redrawn with ODA_FOCUS, so the focus mark follows the change before the
    // owner is told.
    RedrawItem(hwnd, s, s.caret, ODA_FOCUS);
    Notify(hwnd, s, s.focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

constexpr Row kMessages[] = {
    // Items.
    {LB_ADDSTRING, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT { return AddSorted(hwnd, s, m.lParam); }},
    {LB_INSERTSTRING, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT {
         return InsertAt(hwnd, s, IndexArgument(m), m.lParam);
     }},
    {LB_DELETESTRING, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT { return Remove(hwnd, s, IndexArgument(m)); }},
    {LB_RESETCONTENT, [](HWND hwnd, ListState& s, const Message&) -> LRESULT {
         Reset(hwnd, s);
         return 0;
     }},
    {LB_GETCOUNT, [](HWND, ListState& s, const Message&) -> LRESULT { return Count(s); }},
    {LB_GETTEXT, OnGetText},
    {LB_GETTEXTLEN, OnGetTextLength},
    {LB_GETITEMDATA, OnGetItemData},
    {LB_SETITEMDATA, OnSetItemData},
    {LB_FINDSTRING, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT {
         return Find(hwnd, s, IndexArgument(m), m.lParam, false);
     }},
    {LB_FINDSTRINGEXACT, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT {
         return Find(hwnd, s, IndexArgument(m), m.lParam, true);
     }},
    // Selection.
    {LB_SELECTSTRING, OnSelectString},
    {LB_SETCURSEL, OnSetCurrentSelection},
    {LB_GETCURSEL, OnGetCurrentSelection},
    {LB_SETSEL, OnSetSelected},
    {LB_GETSEL, OnGetSelected},
    {LB_GETSELCOUNT, OnGetSelectedCount},
    {LB_GETSELITEMS, OnGetSelectedItems},
    {LB_SELITEMRANGEEX, OnSelectItemRangeEx},
    {LB_SELITEMRANGE, OnSelectItemRange},
    {LB_GETANCHORINDEX, [](HWND, ListState& s, const Message&) -> LRESULT { return s.anchor; }},
    {LB_SETANCHORINDEX, OnSetAnchorIndex},
    {LB_GETCARETINDEX, [](HWND, ListState& s, const Message&) -> LRESULT { return s.caret; }},
    {LB_SETCARETINDEX, OnSetCaretIndex},
    // Scrolling and geometry.
    {LB_GETTOPINDEX, [](HWND, ListState& s, const Message&) -> LRESULT { return s.top; }},
    {LB_SETTOPINDEX, OnSetTopIndex},
    {LB_SETCOLUMNWIDTH, [](HWND, ListState& s, const Message& m) -> LRESULT {
         s.columnWidth = static_cast<int>(m.wParam);
         return 0;
     }},
    {LB_GETITEMHEIGHT, [](HWND hwnd, ListState& s, const Message&) -> LRESULT { return ItemHeight(hwnd, s); }},
    {LB_SETITEMHEIGHT, OnSetItemHeight},
    {LB_GETITEMRECT, OnGetItemRect},
    {LB_ITEMFROMPOINT, OnItemFromPoint},
    // Window messages.
    {WM_NCCREATE, OnNcCreate},
    {WM_CREATE, [](HWND hwnd, ListState& s, const Message&) -> LRESULT {
         // A horizontal bar it was made with shows only while an item is
         // wider than the list (or stays disabled when asked to).
         UpdateScrollBar(hwnd, s);
         return 0;
     }},
    {WM_DESTROY, [](HWND hwnd, ListState& s, const Message&) -> LRESULT {
         // Destroying the window empties the list through Reset, the same path LB_RESETCONTENT
         // takes.
         Reset(hwnd, s);
         return 0;
     }},
    {WM_ERASEBKGND, [](HWND, ListState&, const Message&) -> LRESULT { return 1; }},
    {WM_PAINT, OnPaint},
    {WM_PRINTCLIENT, OnPaint},
    {WM_SIZE, [](HWND hwnd, ListState& s, const Message&) -> LRESULT {
         // The current top goes through SetTop again now that the height has changed, and only
         // then is the bar updated.
         SetTop(hwnd, s, s.top);
         // A list made taller or shorter may need its bar now, or no more.
         UpdateScrollBar(hwnd, s);
         return 0;
     }},
    {WM_SETFONT, OnSetFont},
    {WM_GETFONT, [](HWND, ListState& s, const Message&) -> LRESULT { return reinterpret_cast<LRESULT>(s.font); }},
    {WM_ENABLE, [](HWND hwnd, ListState&, const Message&) -> LRESULT {
         // Enabling or disabling repaints the whole list, because Paint draws the text grey while
         // the window is disabled.
         InvalidateRect(hwnd, nullptr, TRUE);
         return 0;
     }},
    {WM_GETDLGCODE, [](HWND, ListState&, const Message&) -> LRESULT { return DLGC_WANTARROWS | DLGC_WANTCHARS; }},
    {WM_SETFOCUS, OnFocus},
    {WM_KILLFOCUS, OnFocus},
    {WM_LBUTTONDOWN, OnButtonDown},
    {WM_MOUSEMOVE, OnMouseMove},
    {WM_LBUTTONUP, OnButtonUp},
    {WM_CAPTURECHANGED, [](HWND, ListState& s, const Message&) -> LRESULT {
         // Losing the mouse capture, whatever took it, clears tracking, so the list no longer
         // treats the button as held down in it.
         s.tracking = false;
         return 0;
     }},
    {WM_LBUTTONDBLCLK, [](HWND hwnd, ListState& s, const Message&) -> LRESULT {
         // A double click on an empty list sends no LBN_DBLCLK.
         if (Count(s) > 0) {
             Notify(hwnd, s, LBN_DBLCLK);
         }
         return 0;
     }},
    {WM_KEYDOWN, OnKeyDown},
    {WM_CHAR, OnChar},
    {WM_VSCROLL, OnVScroll},
    {WM_HSCROLL, OnHScroll},
    {WM_MOUSEWHEEL, [](HWND hwnd, ListState& s, const Message& m) -> LRESULT {
         // Three items per wheel notch, a positive delta scrolling up; multiplying before dividing
         // keeps partial notches: delta 120 moves top up 3, delta 40 moves it up 1, delta -240
         // moves it down 6.
         SetTop(hwnd, s, s.top - 3 * GET_WHEEL_DELTA_WPARAM(m.wParam) / WHEEL_DELTA);
         return 0;
     }},
    {kListSetNotifyTarget, [](HWND, ListState& s, const Message& m) -> LRESULT {
         // The combo box that owns a dropped-down list stores its window here, and Notify then
         // reports to it.
         s.notifyTarget = reinterpret_cast<HWND>(m.lParam);
         return 0;
     }},
};

LRESULT HandleListBox(HWND hwnd, ListState& s, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The LB_ADDSTRING..LB_ITEMFROMPOINT range goes to DispatchByTable together with the table and
    // the message.
    return DispatchByTable(kMessages, hwnd, s, msg, wParam, lParam, MessageRange{LB_ADDSTRING, LB_ITEMFROMPOINT});
}

} // namespace
} // namespace nuvex::controls::listbox

namespace nuvex::controls {

void RegisterListBoxClasses()
{
    using listbox::HandleListBox;
    using listbox::ListState;
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to be sent at all, and so for LBN_DBLCLK.
    RegisterControlClass("ListBox", StatefulProc<ListState, HandleListBox>, CS_DBLCLKS, nullptr);
    // The combo box's drop-down list shares the procedure and the state type; CS_SAVEBITS lets the
    // system put back the screen under it when the popup goes away.
    RegisterControlClass(WC_COMBOLBOXA, StatefulProc<ListState, HandleListBox>, CS_DBLCLKS | CS_SAVEBITS, nullptr);
}

} // namespace nuvex::controls
