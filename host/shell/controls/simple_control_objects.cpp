// The simple controls' scripting objects: each slot sends the control its
// message and hands back the answer.
#include "host/shell/controls/simple_control_objects.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/boundary.h"
#include "platform/controls/controls.h"
#include "platform/controls/richedit.h"

namespace {

// Passes a string's address as the message's LPARAM. SendMessage does not return until the control
// has read the text, so `text` only needs to live for that call.
LPARAM TextParam(const char* text) { return reinterpret_cast<LPARAM>(text); }

// An item's text of a list (LB_GETTEXT / CB_GETLBTEXT) whatever its length,
// cut to what a caller's buffer holds. -1 (LB_ERR, CB_ERR) for a bad index.
int CopyItemText(CWnd& list, UINT lengthMessage, UINT textMessage, int index, char* buffer)
{
    // Asks for the length first so the local string below can hold the whole item, however long. A
    // negative answer is the control's own error code, and it is handed back unchanged.
    const LRESULT length = list.SendMessage(lengthMessage, static_cast<WPARAM>(index));
    if (length < 0) {
        return static_cast<int>(length);
    }
    // One byte more than the reported length leaves room for the terminator that the text message
    // writes. For example, a 5-character item gets a 6-byte string of zeros.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    // The text message copies the item into the local string and answers the count copied, without
    // the terminator, or a negative error.
    const LRESULT copied = list.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    if (copied < 0) {
        return static_cast<int>(copied);
    }
    // Taking the smaller of `copied` and `length` keeps the read inside the string sized from the
    // length message. CopyControlText then cuts the text again, this time to the caller's limit.
    return CopyControlText(text.data(), std::min(static_cast<size_t>(copied), static_cast<size_t>(length)), buffer);
}

} // namespace

// Writes at most kControlTextBufferSize - 1 bytes and always adds a terminator, so a buffer of
// kControlTextBufferSize bytes is enough. The return value is the count kept, which is less than
// `length` when the text was cut.
int CopyControlText(const char* text, size_t length, char* buffer)
{
    // A null buffer is not treated as an error: nothing is written and 0 comes back.
    if (buffer == nullptr) {
        return 0;
    }
    // Example: if kControlTextBufferSize is 8 and the text is 12 bytes, kept is 7, bytes 0 to 6
    // are copied, and buffer[7] gets the terminator.
    const size_t kept = std::min(length, static_cast<size_t>(kControlTextBufferSize - 1));
    // memcpy copies exactly `kept` bytes and does not stop at a NUL, so `text` must have at least
    // that many readable bytes.
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
    return static_cast<int>(kept);
}

// Reads the whole window text into a CString first, whatever its length, then cuts it to the
// caller's buffer through CopyControlText. It returns the count kept, but the GetText slots in
// this file ignore that count.
int CopyWindowText(const CWnd& window, char* buffer)
{
    CString text;
    window.GetWindowText(text);
    return CopyControlText(text.GetString(), static_cast<size_t>(text.GetLength()), buffer);
}

// Button ---------------------------------------------------------------------------

HRESULT CButtonObject::SetFocus()
try {
    // With no control the call does nothing and still answers S_OK.
    if (CButton* button = GetControl()) {
        button->SetFocus();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IButtonControl::SetFocus"); }

// Each slot here is a function-try-block. Any C++ exception from the control wrapper or the lambda
// becomes an HRESULT through TranslateCurrentException, tagged with the interface method's name,
// so none crosses the interface.
HRESULT CButtonObject::GetState(UINT* state)
try {
    return Forward([&](CButton& c) { SetOptional(state, c.SendMessage(BM_GETSTATE)); });
} catch (...) { return TranslateCurrentException("IButtonControl::GetState"); }

HRESULT CButtonObject::SetState(BOOL highlight)
try {
    // A nonzero `highlight` gives the button its pushed look, and zero removes it; the check state
    // is left alone.
    return Forward([&](CButton& c) { c.SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetState"); }

HRESULT CButtonObject::GetCheck(int* check)
try {
    return Forward([&](CButton& c) { SetOptional(check, c.SendMessage(BM_GETCHECK)); });
} catch (...) { return TranslateCurrentException("IButtonControl::GetCheck"); }

HRESULT CButtonObject::SetCheck(int check)
try {
    return Forward([&](CButton& c) { c.SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetCheck"); }

HRESULT CButtonObject::GetButtonStyle(UINT* style)
try {
    // Reads the window style bits directly instead of sending a message, and keeps only the low 8
    // bits. For example, a style of 0x50010003 gives 0x03.
    return Forward([&](CButton& c) { SetOptional(style, c.GetStyle() & 0xFFu); });
} catch (...) { return TranslateCurrentException("IButtonControl::GetButtonStyle"); }

HRESULT CButtonObject::SetButtonStyle(UINT style)
try {
    // TRUE in the LPARAM asks the button to redraw with the new style at once.
    return Forward([&](CButton& c) { c.SendMessage(BM_SETSTYLE, style, TRUE); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetButtonStyle"); }

HRESULT CButtonObject::GetIcon(HICON* icon)
try {
    return Forward([&](CButton& c) {
        // BM_GETIMAGE answers the handle as its result, and the IMAGE_ICON flag picks the icon.
        // GetBitmap below sends the same message with IMAGE_BITMAP.
        SetOptional(icon, reinterpret_cast<HICON>(c.SendMessage(BM_GETIMAGE, IMAGE_ICON)));
    });
} catch (...) { return TranslateCurrentException("IButtonControl::GetIcon"); }

HRESULT CButtonObject::SetIcon(HICON icon)
try {
    // The message's answer, the handle being replaced, is dropped. Nothing here destroys the old
    // handle or the new one.
    return Forward([&](CButton& c) { c.SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetIcon"); }

HRESULT CButtonObject::GetBitmap(HBITMAP* bitmap)
try {
    return Forward([&](CButton& c) {
        SetOptional(bitmap, reinterpret_cast<HBITMAP>(c.SendMessage(BM_GETIMAGE, IMAGE_BITMAP)));
    });
} catch (...) { return TranslateCurrentException("IButtonControl::GetBitmap"); }

HRESULT CButtonObject::SetBitmap(HBITMAP bitmap)
try {
    return Forward([&](CButton& c) { c.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetBitmap"); }

HRESULT CButtonObject::GetText(char* buffer)
try {
    // The count kept is dropped, so the slot gives no sign that the text was cut to the buffer
    // limit.
    return Forward([&](CButton& c) { CopyWindowText(c, buffer); });
} catch (...) { return TranslateCurrentException("IButtonControl::GetText"); }

HRESULT CButtonObject::SetText(const char* text)
try {
    return Forward([&](CButton& c) { c.SetWindowText(text); });
} catch (...) { return TranslateCurrentException("IButtonControl::SetText"); }

// Combo box ------------------------------------------------------------------------

HRESULT CComboBoxObject::AddString(const char* text, int* indexOptional)
try {
    // The answer is the new item's index or a negative error, and it is passed through as is. The
    // slot's HRESULT does not change with that error.
    return Forward([&](CComboBox& c) { SetOptional(indexOptional, c.SendMessage(CB_ADDSTRING, 0, TextParam(text))); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::AddString"); }

HRESULT CComboBoxObject::DeleteString(UINT index, int* remainingOptional)
try {
    // The answer is the number of items left, or CB_ERR for an index out of range.
    return Forward([&](CComboBox& c) { SetOptional(remainingOptional, c.SendMessage(CB_DELETESTRING, index)); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::DeleteString"); }

HRESULT CComboBoxObject::InsertString(int index, const char* text, int* resultOptional)
try {
    return Forward([&](CComboBox& c) {
        // Index -1 appends at the end. The string goes in at `index` even when the combo box is
        // sorted.
        SetOptional(resultOptional, c.SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::InsertString"); }

HRESULT CComboBoxObject::ResetContent()
try {
    return Forward([&](CComboBox& c) { c.SendMessage(CB_RESETCONTENT); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::ResetContent"); }

HRESULT CComboBoxObject::FindString(int start, const char* text, int* index)
try {
    return Forward([&](CComboBox& c) {
        // A case-insensitive prefix search that starts after the item at `start` and wraps around
        // to the top; -1 searches the whole list. A miss answers CB_ERR.
        SetOptional(index, c.SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::FindString"); }

HRESULT CComboBoxObject::FindStringExact(int start, const char* text, int* index)
try {
    return Forward([&](CComboBox& c) {
        // The same search as FindString, but it matches the whole string instead of a prefix.
        SetOptional(index, c.SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::FindStringExact"); }

HRESULT CComboBoxObject::SelectString(int start, const char* text, int* indexOptional)
try {
    return Forward([&](CComboBox& c) {
        // Selects the first prefix match and puts its text in the edit part. When nothing matches,
        // the selection is left as it was and the answer is CB_ERR.
        SetOptional(indexOptional, c.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::SelectString"); }

HRESULT CComboBoxObject::GetCount(int* count)
try {
    return Forward([&](CComboBox& c) { SetOptional(count, c.SendMessage(CB_GETCOUNT)); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetCount"); }

HRESULT CComboBoxObject::GetCurSel(int* index)
try {
    return Forward([&](CComboBox& c) { SetOptional(index, c.SendMessage(CB_GETCURSEL)); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetCurSel"); }

HRESULT CComboBoxObject::SetCurSel(int index)
try {
    // This slot checks the control's answer itself instead of using Forward, so a missing control
    // and a refused selection both give E_FAIL.
    CComboBox* combo = GetControl();
    if (combo == nullptr) {
        return E_FAIL;
    }
    // The message answers the selected index or CB_ERR. Index -1 clears the selection, and the
    // control answers CB_ERR for that too, so clearing comes out as E_FAIL.
    return combo->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)) < 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IComboBoxControl::SetCurSel"); }

HRESULT CComboBoxObject::GetTopIndex(int* index)
try {
    return Forward([&](CComboBox& c) { SetOptional(index, c.SendMessage(CB_GETTOPINDEX)); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetTopIndex"); }

HRESULT CComboBoxObject::SetTopIndex(int index)
try {
    CComboBox* combo = GetControl();
    if (combo == nullptr) {
        return E_FAIL;
    }
    // CB_SETTOPINDEX answers 0 on success and CB_ERR on failure, so any nonzero answer maps to
    // E_FAIL.
    return combo->SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(index)) != 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IComboBoxControl::SetTopIndex"); }

HRESULT CComboBoxObject::GetEditSel(DWORD* start, DWORD* end)
try {
    return Forward([&](CComboBox& c) {
        // Both ends come packed in one result: the low word is the start and the high word is the
        // end. For example, 0x00070002 gives start 2 and end 7, so positions above 65535 cannot
        // come through.
        const auto selection = static_cast<DWORD>(c.SendMessage(CB_GETEDITSEL));
        SetOptional(start, LOWORD(selection));
        SetOptional(end, HIWORD(selection));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetEditSel"); }

HRESULT CComboBoxObject::SetEditSel(int start, int end)
try {
    CComboBox* combo = GetControl();
    if (combo == nullptr) {
        return E_FAIL;
    }
    // Each end is cut to 16 bits to fit one LPARAM, so -1 travels as 0xFFFF.
    const LPARAM range = MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end));
    return combo->SendMessage(CB_SETEDITSEL, 0, range) == 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IComboBoxControl::SetEditSel"); }

HRESULT CComboBoxObject::GetText(char* buffer)
try {
    return Forward([&](CComboBox& c) { CopyWindowText(c, buffer); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetText"); }

HRESULT CComboBoxObject::SetText(const char* text)
try {
    return Forward([&](CComboBox& c) { c.SetWindowText(text); });
} catch (...) { return TranslateCurrentException("IComboBoxControl::SetText"); }

HRESULT CComboBoxObject::GetLBText(int index, char* buffer, int* lengthOptional)
try {
    return Forward([&](CComboBox& c) {
        // Reads the item by length first, so an item of any length is read in full before it is
        // cut to the buffer. The length written out is the count kept, or the negative error for
        // an index out of range.
        SetOptional(lengthOptional, CopyItemText(c, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, buffer));
    });
} catch (...) { return TranslateCurrentException("IComboBoxControl::GetLBText"); }

// Edit -----------------------------------------------------------------------------

HRESULT CEditObject::GetLineCount(int* count)
try {
    // An edit control with no text still reports one line.
    return Forward([&](CEdit& c) { SetOptional(count, c.SendMessage(EM_GETLINECOUNT)); });
} catch (...) { return TranslateCurrentException("IEditControl::GetLineCount"); }

HRESULT CEditObject::GetSel(int* start, int* end)
try {
    return Forward([&](CEdit& c) {
        DWORD first = 0;
        DWORD last = 0;
        // EM_GETSEL fills both DWORDs through its pointer parameters. Reading them there instead
        // of the packed return value keeps positions above 65535 whole.
        c.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
        SetOptional(start, first);
        SetOptional(end, last);
    });
} catch (...) { return TranslateCurrentException("IEditControl::GetSel"); }

HRESULT CEditObject::SetSel(int start, int end, BOOL noScroll)
try {
    return Forward([&](CEdit& c) {
        // Start 0 with end -1 selects all the text, and start -1 removes the selection.
        c.SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        // EM_SETSEL does not scroll by itself, so the caret is brought into view only when
        // noScroll is FALSE.
        if (!noScroll) {
            c.SendMessage(EM_SCROLLCARET);
        }
    });
} catch (...) { return TranslateCurrentException("IEditControl::SetSel"); }

HRESULT CEditObject::GetLine(int line, char* buffer)
try {
    // EM_GETLINE reads the buffer's first WORD as the buffer's size, so the caller must store the
    // capacity there before calling. The control does not add a terminator, and the copied length
    // it answers is dropped here.
    return Forward([&](CEdit& c) { c.SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)); });
} catch (...) { return TranslateCurrentException("IEditControl::GetLine"); }

HRESULT CEditObject::GetFirstVisibleLine(int* line)
try {
    return Forward([&](CEdit& c) { SetOptional(line, c.SendMessage(EM_GETFIRSTVISIBLELINE)); });
} catch (...) { return TranslateCurrentException("IEditControl::GetFirstVisibleLine"); }

HRESULT CEditObject::LineFromChar(int charIndex, int* line)
try {
    // charIndex -1 gives the line of the caret, or of the start of the selection.
    return Forward([&](CEdit& c) { SetOptional(line, c.SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(charIndex))); });
} catch (...) { return TranslateCurrentException("IEditControl::LineFromChar"); }

HRESULT CEditObject::LineIndex(int line, int* charIndex)
try {
    // line -1 means the caret's line. A line past the end answers -1.
    return Forward([&](CEdit& c) { SetOptional(charIndex, c.SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); });
} catch (...) { return TranslateCurrentException("IEditControl::LineIndex"); }

HRESULT CEditObject::LineLength(int charIndex, int* length)
try {
    // Takes a character index, not a line number, and answers the length of the line that holds
    // that character.
    return Forward([&](CEdit& c) { SetOptional(length, c.SendMessage(EM_LINELENGTH, static_cast<WPARAM>(charIndex))); });
} catch (...) { return TranslateCurrentException("IEditControl::LineLength"); }

HRESULT CEditObject::LineScroll(int lines, int chars)
try {
    // The message takes horizontal characters in wParam and vertical lines in lParam, the reverse
    // of this slot's parameter order.
    return Forward([&](CEdit& c) { c.SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); });
} catch (...) { return TranslateCurrentException("IEditControl::LineScroll"); }

HRESULT CEditObject::ReplaceSel(const char* text)
try {
    // FALSE means the replacement is not added to the control's undo history.
    return Forward([&](CEdit& c) { c.SendMessage(EM_REPLACESEL, FALSE, TextParam(text)); });
} catch (...) { return TranslateCurrentException("IEditControl::ReplaceSel"); }

HRESULT CEditObject::SetReadOnly(BOOL readOnly, BOOL* resultOptional)
try {
    // The answer is nonzero when the read-only state was set.
    return Forward([&](CEdit& c) { SetOptional(resultOptional, c.SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); });
} catch (...) { return TranslateCurrentException("IEditControl::SetReadOnly"); }

HRESULT CEditObject::SetText(const char* text)
try {
    return Forward([&](CEdit& c) { c.SetWindowText(text); });
} catch (...) { return TranslateCurrentException("IEditControl::SetText"); }

HRESULT CEditObject::GetText(char* buffer)
try {
    return Forward([&](CEdit& c) { CopyWindowText(c, buffer); });
} catch (...) { return TranslateCurrentException("IEditControl::GetText"); }

HRESULT CEditObject::SetFocus()
try {
    if (CEdit* edit = GetControl()) {
        edit->SetFocus();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IEditControl::SetFocus"); }

// List box -------------------------------------------------------------------------

HRESULT CListBoxObject::GetCount(int* count)
try {
    return Forward([&](CListBox& c) { SetOptional(count, c.SendMessage(LB_GETCOUNT)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetCount"); }

HRESULT CListBoxObject::GetTopIndex(int* index)
try {
    return Forward([&](CListBox& c) { SetOptional(index, c.SendMessage(LB_GETTOPINDEX)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetTopIndex"); }

HRESULT CListBoxObject::SetTopIndex(int index)
try {
    // Scrolls so the item at `index` is at the top, as far as the list can scroll. The control's
    // answer, LB_ERR for a bad index, is dropped.
    return Forward([&](CListBox& c) { c.SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index)); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetTopIndex"); }

HRESULT CListBoxObject::GetSel(int index, int* selected)
try {
    // The answer is positive when the item is selected, 0 when it is not, and LB_ERR for a bad
    // index.
    return Forward([&](CListBox& c) { SetOptional(selected, c.SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetSel"); }

HRESULT CListBoxObject::SetSel(int index, BOOL select, int* resultOptional)
try {
    // LB_SETSEL takes the flag in wParam and the index in lParam, swapped from this slot's order.
    // Index -1 applies the flag to every item. The message serves multiple-selection list boxes
    // only.
    return Forward([&](CListBox& c) { SetOptional(resultOptional, c.SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index)); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetSel"); }

HRESULT CListBoxObject::GetText(int index, char* buffer, int* lengthOptional)
try {
    return Forward([&](CListBox& c) {
        // Uses the same length-first copy as the combo box's GetLBText.
        SetOptional(lengthOptional, CopyItemText(c, LB_GETTEXTLEN, LB_GETTEXT, index, buffer));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::GetText"); }

HRESULT CListBoxObject::GetCurSel(int* index)
try {
    return Forward([&](CListBox& c) { SetOptional(index, c.SendMessage(LB_GETCURSEL)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetCurSel"); }

HRESULT CListBoxObject::SetCurSel(int index)
try {
    // Meant for single-selection list boxes; -1 clears the selection.
    return Forward([&](CListBox& c) { c.SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index)); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetCurSel"); }

HRESULT CListBoxObject::AddString(const char* text, int* indexOptional)
try {
    // In a sorted list box the string goes to its sorted place, so the returned index is not
    // always the last one.
    return Forward([&](CListBox& c) { SetOptional(indexOptional, c.SendMessage(LB_ADDSTRING, 0, TextParam(text))); });
} catch (...) { return TranslateCurrentException("IWindowControl::AddString"); }

HRESULT CListBoxObject::DeleteString(UINT index, int* remainingOptional)
try {
    return Forward([&](CListBox& c) { SetOptional(remainingOptional, c.SendMessage(LB_DELETESTRING, index)); });
} catch (...) { return TranslateCurrentException("IWindowControl::DeleteString"); }

HRESULT CListBoxObject::InsertString(int index, const char* text, int* resultOptional)
try {
    return Forward([&](CListBox& c) {
        // Index -1 appends. The string goes in at `index` even when the list box is sorted.
        SetOptional(resultOptional, c.SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::InsertString"); }

HRESULT CListBoxObject::ResetContent()
try {
    return Forward([&](CListBox& c) { c.SendMessage(LB_RESETCONTENT); });
} catch (...) { return TranslateCurrentException("IWindowControl::ResetContent"); }

HRESULT CListBoxObject::FindString(int start, const char* text, int* index)
try {
    return Forward([&](CListBox& c) {
        // A case-insensitive prefix search that starts after `start` and wraps; FindStringExact
        // below matches the whole string instead.
        SetOptional(index, c.SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::FindString"); }

HRESULT CListBoxObject::FindStringExact(int start, const char* text, int* index)
try {
    return Forward([&](CListBox& c) {
        SetOptional(index, c.SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::FindStringExact"); }

HRESULT CListBoxObject::SelectString(int start, const char* text, int* indexOptional)
try {
    return Forward([&](CListBox& c) {
        SetOptional(indexOptional, c.SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), TextParam(text)));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::SelectString"); }

HRESULT CListBoxObject::GetCaretIndex(int* index)
try {
    return Forward([&](CListBox& c) { SetOptional(index, c.SendMessage(LB_GETCARETINDEX)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetCaretIndex"); }

HRESULT CListBoxObject::SetCaretIndex(int index, BOOL scroll)
try {
    // `scroll` goes to lParam as is. FALSE scrolls until the item is fully visible, and TRUE
    // scrolls only until part of it is visible.
    return Forward([&](CListBox& c) { c.SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetCaretIndex"); }

HRESULT CListBoxObject::GetSelCount(int* count)
try {
    // Answers LB_ERR for a single-selection list box.
    return Forward([&](CListBox& c) { SetOptional(count, c.SendMessage(LB_GETSELCOUNT)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetSelCount"); }

HRESULT CListBoxObject::GetSelItems(int maxItems, int* items, int* countOptional)
try {
    return Forward([&](CListBox& c) {
        // `items` must have room for maxItems ints. The answer is the number of indexes written,
        // or LB_ERR for a single-selection list box.
        SetOptional(countOptional,
                    c.SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::GetSelItems"); }

HRESULT CListBoxObject::SelItemRange(BOOL select, int first, int last, int* resultOptional)
try {
    // The range message selects when its first index is the smaller one
    // and deselects when it is the larger.
    const int from = select ? first : last;
    // Example: selecting items 2 to 5 sends (2, 5), and deselecting the same items sends (5, 2).
    const int to = select ? last : first;
    return Forward([&](CListBox& c) {
        SetOptional(resultOptional, c.SendMessage(LB_SELITEMRANGEEX, static_cast<WPARAM>(from), to));
    });
} catch (...) { return TranslateCurrentException("IWindowControl::SelItemRange"); }

HRESULT CListBoxObject::GetAnchorIndex(int* index)
try {
    return Forward([&](CListBox& c) { SetOptional(index, c.SendMessage(LB_GETANCHORINDEX)); });
} catch (...) { return TranslateCurrentException("IWindowControl::GetAnchorIndex"); }

HRESULT CListBoxObject::SetAnchorIndex(int index)
try {
    return Forward([&](CListBox& c) { c.SendMessage(LB_SETANCHORINDEX, static_cast<WPARAM>(index)); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetAnchorIndex"); }

HRESULT CListBoxObject::SetColumnWidth(int width)
try {
    // Sets one width, in pixels, for every column of a multi-column list box.
    return Forward([&](CListBox& c) { c.SendMessage(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(width)); });
} catch (...) { return TranslateCurrentException("IWindowControl::SetColumnWidth"); }

// Slider ---------------------------------------------------------------------------

HRESULT CSliderObject::GetPos(int* pos)
try {
    return Forward([&](CSliderCtrl& c) { SetOptional(pos, c.SendMessage(TBM_GETPOS)); });
} catch (...) { return TranslateCurrentException("ISliderControl::GetPos"); }

HRESULT CSliderObject::SetPos(int pos)
try {
    // TRUE in wParam redraws the slider at the new position.
    return Forward([&](CSliderCtrl& c) { c.SendMessage(TBM_SETPOS, TRUE, pos); });
} catch (...) { return TranslateCurrentException("ISliderControl::SetPos"); }

HRESULT CSliderObject::GetRange(int* min, int* max)
try {
    return Forward([&](CSliderCtrl& c) {
        // The two bounds come from separate messages, so a range change between them would show up
        // here as a mixed pair.
        SetOptional(min, c.SendMessage(TBM_GETRANGEMIN));
        SetOptional(max, c.SendMessage(TBM_GETRANGEMAX));
    });
} catch (...) { return TranslateCurrentException("ISliderControl::GetRange"); }

HRESULT CSliderObject::SetRange(int min, int max)
try {
    return Forward([&](CSliderCtrl& c) {
        // Both range messages pass FALSE, so neither one redraws the slider.
        c.SendMessage(TBM_SETRANGEMIN, FALSE, min);
        c.SendMessage(TBM_SETRANGEMAX, FALSE, max);
    });
} catch (...) { return TranslateCurrentException("ISliderControl::SetRange"); }

// Spin button ----------------------------------------------------------------------

HRESULT CSpinObject::GetBase(int* base)
try {
    // UDM_GETBASE answers 10 or 16 in its low word. Going through uintptr_t gives LOWORD an
    // unsigned value to take the word from.
    return Forward([&](CSpinButtonCtrl& c) { SetOptional(base, LOWORD(static_cast<uintptr_t>(c.SendMessage(UDM_GETBASE)))); });
} catch (...) { return TranslateCurrentException("ISpinControl::GetBase"); }

HRESULT CSpinObject::SetBase(int base)
try {
    // The control accepts only 10 and 16; any other base leaves it unchanged.
    return Forward([&](CSpinButtonCtrl& c) { c.SendMessage(UDM_SETBASE, static_cast<WPARAM>(base)); });
} catch (...) { return TranslateCurrentException("ISpinControl::SetBase"); }

HRESULT CSpinObject::GetPos(int* pos)
try {
    return Forward([&](CSpinButtonCtrl& c) { SetOptional(pos, c.SendMessage(UDM_GETPOS)); });
} catch (...) { return TranslateCurrentException("ISpinControl::GetPos"); }

HRESULT CSpinObject::SetPos(int pos)
try {
    // The position is cut to 16 bits in the low word of lParam. For example, 70000 becomes 4464
    // (70000 - 65536).
    return Forward([&](CSpinButtonCtrl& c) { c.SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(pos), 0)); });
} catch (...) { return TranslateCurrentException("ISpinControl::SetPos"); }

HRESULT CSpinObject::GetRange(int* lower, int* upper)
try {
    return Forward([&](CSpinButtonCtrl& c) {
        int low = 0;
        int high = 0;
        // The 32-bit range message writes both bounds through pointers, so full int ranges come
        // through.
        c.SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        SetOptional(lower, low);
        SetOptional(upper, high);
    });
} catch (...) { return TranslateCurrentException("ISpinControl::GetRange"); }

HRESULT CSpinObject::SetRange(int lower, int upper)
try {
    // The lower bound goes in wParam and the upper bound in lParam. The lower may be the larger,
    // in which case the up arrow decreases the value.
    return Forward([&](CSpinButtonCtrl& c) { c.SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); });
} catch (...) { return TranslateCurrentException("ISpinControl::SetRange"); }

// Static ---------------------------------------------------------------------------

HRESULT CStaticObject::GetIcon(HICON* icon)
try {
    // The answer is the icon handle, or null when no icon is set.
    return Forward([&](CStatic& c) { SetOptional(icon, reinterpret_cast<HICON>(c.SendMessage(STM_GETICON))); });
} catch (...) { return TranslateCurrentException("IStaticControl::GetIcon"); }

HRESULT CStaticObject::SetIcon(HICON icon)
try {
    // STM_SETICON takes the handle in wParam. The bitmap message below instead takes the image
    // type in wParam and the handle in lParam.
    return Forward([&](CStatic& c) { c.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)); });
} catch (...) { return TranslateCurrentException("IStaticControl::SetIcon"); }

HRESULT CStaticObject::GetBitmap(HBITMAP* bitmap)
try {
    return Forward([&](CStatic& c) {
        SetOptional(bitmap, reinterpret_cast<HBITMAP>(c.SendMessage(STM_GETIMAGE, IMAGE_BITMAP)));
    });
} catch (...) { return TranslateCurrentException("IStaticControl::GetBitmap"); }

HRESULT CStaticObject::SetBitmap(HBITMAP bitmap)
try {
    // The message's answer, the replaced bitmap's handle, is dropped, and nothing here destroys
    // it.
    return Forward([&](CStatic& c) { c.SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)); });
} catch (...) { return TranslateCurrentException("IStaticControl::SetBitmap"); }

HRESULT CStaticObject::SetText(const char* text)
try {
    return Forward([&](CStatic& c) { c.SetWindowText(text); });
} catch (...) { return TranslateCurrentException("IStaticControl::SetText"); }

HRESULT CStaticObject::GetText(char* buffer)
try {
    return Forward([&](CStatic& c) { CopyWindowText(c, buffer); });
} catch (...) { return TranslateCurrentException("IStaticControl::GetText"); }
