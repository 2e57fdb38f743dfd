// The rich-edit line control's scripting object: line slots on the books,
// row and text slots as the rich edit's messages, text edits suspended so
// that the caller's selection and the books survive them.
#include "host/shell/controls/rich_edit_object.h"

#include <algorithm>
#include <optional>
#include <string>

#include "host/shell/controls/rich_edit_line_ctrl.h"
#include "platform/base/boundary.h"
#include "platform/controls/richedit.h"

namespace {

// The event mask is 0 for the guard's life: the control sends nothing.
class NotificationsOff {
public:
    // The mask in force at construction is saved before being zeroed, so the destructor restores
    // the caller's exact mask, and nested guards unwind in reverse order.
    explicit NotificationsOff(CRichEditCtrl& control) : m_control(control), m_mask(control.GetEventMask())
    {
        m_control.SetEventMask(0);
    }
    ~NotificationsOff() { m_control.SetEventMask(m_mask); }
    NotificationsOff(const NotificationsOff&) = delete;
    NotificationsOff& operator=(const NotificationsOff&) = delete;

private:
    CRichEditCtrl& m_control;
    DWORD m_mask;
};

// The caller's selection comes back when the guard goes.
class SelectionKept {
public:
    // The selection is read at construction and set back in the destructor, so it comes back even
    // when the guarded code throws.
    explicit SelectionKept(CRichEditCtrl& control) : m_control(control) { control.GetSel(m_range); }
    ~SelectionKept() { m_control.SetSel(m_range); }
    SelectionKept(const SelectionKept&) = delete;
    SelectionKept& operator=(const SelectionKept&) = delete;

private:
    CRichEditCtrl& m_control;
    CHARRANGE m_range{};
};

// The character index of the row's first character, in the editor's own row numbering.
LONG RowStart(const CRichEditCtrl& control, LONG row) { return control.LineIndex(static_cast<int>(row)); }

LONG RowEnd(const CRichEditCtrl& control, LONG row)
{
    const LONG start = RowStart(control, row);
    // LineLength takes a character index and gives that row's length without its break, so the
    // result is the position of the row's break. For example, a row starting at 3 with 2
    // characters ends at 5.
    return start + control.LineLength(static_cast<int>(start));
}

// The characters of `count` whole rows from `first`, with one line break:
// the one after the last row, or before the first when the rows end the
// text.
CHARRANGE RowsRange(const CRichEditCtrl& control, LONG first, LONG count)
{
    // There are three cases. Rows followed by another row run up to that row's start, taking their
    // trailing break. Rows ending the text take the break before them instead. Rows that are the
    // whole text take everything. With 5 rows, (1, 2) gives row 1's start to row 3's start, and
    // (3, 2) gives the end of row 2 to the text's end.
    const LONG rows = control.GetLineCount();
    const LONG last = first + count - 1;
    if (last + 1 < rows) {
        return {RowStart(control, first), RowStart(control, last + 1)};
    }
    if (first > 0) {
        return {RowEnd(control, first - 1), static_cast<LONG>(control.GetTextLength())};
    }
    return {0, static_cast<LONG>(control.GetTextLength())};
}

// Puts `text` in as whole rows before the editor's row `target` (after the
// last row, a break first, when `target` is past the text) and counts
// exactly the rows it brought to the books' line `index`.
void InsertLineRows(CRichEditLineCtrl& c, int32_t index, LONG target, const char* text, BOOL canUndo)
{
    // Rows are counted before and after, rather than by counting breaks in `text`. With 4 rows,
    // inserting "x" before row 2 sends "x\n" and yields 5 rows, so the line gains 1. With a target
    // of 4, "\nx" goes after the last row instead.
    const LONG before = c.EditorRowCount();
    // A null text inserts one empty row.
    const std::string body = text != nullptr ? text : "";
    if (target < before) {
        const LONG at = RowStart(c, target);
        c.ReplaceSuspended(at, at, (body + "\n").c_str(), canUndo);
    } else {
        const LONG end = c.GetTextLength();
        c.ReplaceSuspended(end, end, ("\n" + body).c_str(), canUndo);
    }
    // Only the books' line `index` is credited; the snapshot is then moved on without a recount,
    // since the books were already adjusted by hand.
    c.LineAt(index).rows += c.EditorRowCount() - before;
    c.RefreshSnapshot(false);
}

} // namespace

CRichEditObject::CRichEditObject(CRichEditCtrl* control, CRichEditLineCtrl& lines)
    : CControlObject(control, IID_IRichEditControl), m_lines(lines)
{
}

// Every line operation runs through here: E_FAIL when no control is attached, otherwise the
// action's own HRESULT. The books are the line control given at construction.
template <class Action>
HRESULT CRichEditObject::WithLines(Action&& action)
{
    if (GetControl() == nullptr) {
        return E_FAIL;
    }
    return action(m_lines);
}

template <class Action>
HRESULT CRichEditObject::WithLine(LONG id, Action&& action)
{
    // An id not in the books gives E_FAIL before the action runs, so actions may index without
    // checking.
    return WithLines([&](CRichEditLineCtrl& c) {
        const int32_t index = c.FindLineById(id);
        if (index < 0) {
            return E_FAIL;
        }
        return action(c, index);
    });
}

template <class Format, class Action>
HRESULT CRichEditObject::WithFormat(Format* format, bool quiet, Action&& action)
{
    // A null format gives E_POINTER before the control is touched.
    if (format == nullptr) {
        return E_POINTER;
    }
    return Forward([&](CRichEditCtrl& c) {
        // When `quiet` is set, the guard lives in the optional until the lambda ends, so the event
        // mask is 0 through the whole action and restored after it. The action returns nothing;
        // the HRESULT comes from Forward.
        std::optional<NotificationsOff> off;
        if (quiet) {
            off.emplace(c);
        }
        action(c, *format);
    });
}

// Lines ---------------------------------------------------------------------------------------

HRESULT CRichEditObject::LineFromRow(LONG row, LONG* id, LONG* offset)
try {
    // Fails when `row` lies beyond the last line.
    return WithLines([&](CRichEditLineCtrl& c) { return c.LineFromRow(row, id, offset) ? S_OK : E_FAIL; });
} catch (...) { return TranslateCurrentException("IRichEditControl::LineFromRow"); }

HRESULT CRichEditObject::GetLineStartRow(LONG id, LONG* row)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // The lookup by id gives -1 for an unknown line; 0 is a valid offset for the first line.
        const LONG offset = c.GetLineOffset(id, CRichEditLineCtrl::LineBy::Id);
        if (offset < 0) {
            return E_FAIL;
        }
        SetOptional(row, offset);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineStartRow"); }

HRESULT CRichEditObject::GetLineRowCount(LONG id, LONG* count)
try {
    return WithLine(id, [&](CRichEditLineCtrl& c, int32_t index) {
        SetOptional(count, c.LineAt(index).rows);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineRowCount"); }

HRESULT CRichEditObject::GetLineIndex(LONG id, LONG* index)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // The index is written even when it is -1, before E_FAIL is returned.
        const int32_t found = c.FindLineById(id);
        SetOptional(index, found);
        return found < 0 ? E_FAIL : S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineIndex"); }

HRESULT CRichEditObject::GetLineId(LONG index, LONG* id)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // LineAt does not check its index, so the range is checked here.
        if (index < 0 || static_cast<size_t>(index) >= c.Lines().size()) {
            return E_FAIL;
        }
        SetOptional(id, c.LineAt(index).id);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineId"); }

HRESULT CRichEditObject::GetLineFlags(LONG id, LONG* flags)
try {
    return WithLine(id, [&](CRichEditLineCtrl& c, int32_t index) {
        SetOptional(flags, c.LineAt(index).flags);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineFlags"); }

HRESULT CRichEditObject::SetLineFlags(LONG id, LONG flags)
try {
    return WithLine(id, [&](CRichEditLineCtrl& c, int32_t index) {
        c.LineAt(index).flags = flags;
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetLineFlags"); }

HRESULT CRichEditObject::DeleteRows(LONG id, LONG firstRow, LONG count, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const int32_t index = c.FindLineById(id);
        // A count below 1 fails rather than deleting nothing.
        if (index < 0 || count < 1) {
            return E_FAIL;
        }
        LineEntry& line = c.LineAt(index);
        if (firstRow < 0 || firstRow >= line.rows) {
            return E_FAIL;
        }
        // The count is clamped to the rows left in the line. For example, a line of 5 rows with
        // firstRow 3 and count 10 deletes 2 rows, starting at the line's offset plus 3.
        count = std::min(count, line.rows - firstRow);
        const LONG start = c.GetLineOffset(index, CRichEditLineCtrl::LineBy::Index) + firstRow;
        const CHARRANGE range = RowsRange(c, start, count);
        c.ReplaceSuspended(range.cpMin, range.cpMax, "", canUndo);
        // The books are reduced by the computed count, not by measuring the editor, and the
        // snapshot moves on without a recount.
        c.LineAt(index).rows -= count;
        c.RefreshSnapshot(false);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::DeleteRows"); }

HRESULT CRichEditObject::InsertRows(LONG id, LONG row, const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const int32_t index = c.FindLineById(id);
        if (index < 0 || row < 0) {
            return E_FAIL;
        }
        const LONG lineRows = c.LineAt(index).rows;
        // A row past the line's end is clamped to its row count, which means after its last row.
        // For example, a line at offset 4 with 3 rows and row 7 gives target 7.
        const LONG target = c.GetLineOffset(index, CRichEditLineCtrl::LineBy::Index) + std::min(row, lineRows);
        InsertLineRows(c, index, target, text, canUndo);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::InsertRows"); }

HRESULT CRichEditObject::ReplaceLineRow(LONG id, LONG row, const char* text, BOOL canUndo)
try {
    // The row must lie inside the line. The editor row it maps to is then replaced through
    // ReplaceRow, which recounts the books.
    if (GetControl() == nullptr) {
        return E_FAIL;
    }
    const int32_t index = m_lines.FindLineById(id);
    if (index < 0 || row < 0 || row >= m_lines.LineAt(index).rows) {
        return E_FAIL;
    }
    return ReplaceRow(m_lines.GetLineOffset(index, CRichEditLineCtrl::LineBy::Index) + row, text, canUndo);
} catch (...) { return TranslateCurrentException("IRichEditControl::ReplaceLineRow"); }

HRESULT CRichEditObject::AppendToLine(LONG id, const char* text, BOOL canUndo)
try {
    return WithLine(id, [&](CRichEditLineCtrl& c, int32_t index) {
        // The editor row just after the line's last row; for a line with no rows, its offset.
        const LONG after = c.GetLineOffset(index, CRichEditLineCtrl::LineBy::Index) + c.LineAt(index).rows;
        InsertLineRows(c, index, after, text, canUndo);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::AppendToLine"); }

HRESULT CRichEditObject::SplitLine(LONG id, LONG row, LONG* newId)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const int32_t index = c.FindLineById(id);
        // The row must be inside the line, so the new line always receives at least one row; with
        // row 0 the old line is left empty.
        if (index < 0 || row < 0 || row >= c.LineAt(index).rows) {
            return E_FAIL;
        }
        // The new line copies the old line's flags; only the books change, not the text.
        const LONG flags = c.LineAt(index).flags;
        const LONG made = c.InsertLineAfter(index, flags);
        // The reference is taken after the insertion, because inserting into the vector can move
        // its entries. With 5 rows and row 2, the old line keeps 2 rows and the new line gets 3.
        LineEntry& line = c.LineAt(index);
        c.LineAt(index + 1).rows = line.rows - row;
        line.rows = row;
        SetOptional(newId, made);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SplitLine"); }

HRESULT CRichEditObject::DeleteLine(LONG id)
try {
    return WithLine(id, [&](CRichEditLineCtrl& c, int32_t index) {
        // The rows go through DeleteRows, without undo. A line with no rows is only removed from
        // the books.
        if (c.LineAt(index).rows > 0) {
            DeleteRows(id, 0, c.LineAt(index).rows, FALSE);
        }
        // The index is looked up again by id after the rows are gone.
        c.RemoveLineAt(c.FindLineById(id));
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::DeleteLine"); }

HRESULT CRichEditObject::InsertLine(LONG afterId, LONG flags, LONG* newId)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const int32_t index = c.FindLineById(afterId);
        if (index < 0) {
            return E_FAIL;
        }
        // Books only; no text is inserted here.
        SetOptional(newId, c.InsertLineAfter(index, flags));
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::InsertLine"); }

HRESULT CRichEditObject::AppendLine(LONG flags, LONG* newId)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // With no lines, the index passed is -1.
        SetOptional(newId, c.InsertLineAfter(static_cast<int32_t>(c.Lines().size()) - 1, flags));
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::AppendLine"); }

HRESULT CRichEditObject::GetLineCount(LONG* count)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        SetOptional(count, c.Lines().size());
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetLineCount"); }

// Rows and text ---------------------------------------------------------------------------------

HRESULT CRichEditObject::DeleteRowRange(LONG firstRow, LONG count, BOOL canUndo)
try {
    // Works in editor rows and ignores line boundaries, leaving the books to follow the change by
    // recount.
    return WithLines([&](CRichEditLineCtrl& c) {
        const LONG rows = c.EditorRowCount();
        if (count < 1 || firstRow < 0 || firstRow >= rows) {
            return E_FAIL;
        }
        // The range is clamped to the rows that exist.
        const CHARRANGE range = RowsRange(c, firstRow, std::min(count, rows - firstRow));
        // The first refresh reads the state before the edit, so the second, with recount, has it
        // as the previous snapshot to compare against. The same pair frames each text edit below.
        c.RefreshSnapshot(false);
        c.ReplaceSuspended(range.cpMin, range.cpMax, "", canUndo);
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::DeleteRowRange"); }

HRESULT CRichEditObject::GetCaretRow(LONG* row)
try {
    return Forward([&](CRichEditCtrl& c) {
        CHARRANGE range{};
        c.GetSel(range);
        // The caret row is taken to be the row holding the selection's start.
        SetOptional(row, c.LineFromChar(range.cpMin));
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetCaretRow"); }

HRESULT CRichEditObject::SetRowFormat(LONG row, CHARFORMAT* format)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, CHARFORMAT& f) {
        SelectionKept kept(c);
        const LONG start = RowStart(c, row);
        // The row's break is included by the +1, capped at the text length so that the last row,
        // which has no break, stays in range. For example, a row at 10..15 is formatted 10..16.
        const LONG end = std::min<LONG>(RowEnd(c, row) + 1, c.GetTextLength());
        c.SetSel(start, end);
        c.SetSelectionCharFormat(f);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetRowFormat"); }

HRESULT CRichEditObject::SetRangeFormat(LONG start, LONG end, CHARFORMAT* format)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, CHARFORMAT& f) {
        SelectionKept kept(c);
        c.SetSel(start, end);
        c.SetSelectionCharFormat(f);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetRangeFormat"); }

HRESULT CRichEditObject::InsertRow(LONG row, const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const std::string body = text != nullptr ? text : "";
        c.RefreshSnapshot(false);
        // A negative row or one past the end appends instead of failing.
        if (row >= 0 && row < c.EditorRowCount()) {
            const LONG at = RowStart(c, row);
            c.ReplaceSuspended(at, at, (body + "\n").c_str(), canUndo);
        } else {
            const LONG end = c.GetTextLength();
            // The leading break is added only when there is text; an empty control takes `body` as
            // row 0.
            c.ReplaceSuspended(end, end, (end > 0 ? "\n" + body : body).c_str(), canUndo);
        }
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::InsertRow"); }

HRESULT CRichEditObject::AppendText(const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        const std::string body = text != nullptr ? text : "";
        const LONG end = c.GetTextLength();
        c.RefreshSnapshot(false);
        // Text goes on as new rows at the end, exactly as an out-of-range InsertRow does.
        c.ReplaceSuspended(end, end, (end > 0 ? "\n" + body : body).c_str(), canUndo);
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::AppendText"); }

HRESULT CRichEditObject::ReplaceRow(LONG row, const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // Only the row's characters are replaced and its break is kept; a `text` containing breaks
        // adds rows, which the recount picks up.
        if (row < 0 || row >= c.EditorRowCount()) {
            return E_FAIL;
        }
        c.RefreshSnapshot(false);
        c.ReplaceSuspended(RowStart(c, row), RowEnd(c, row), text, canUndo);
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::ReplaceRow"); }

HRESULT CRichEditObject::ReplaceRange(LONG start, LONG end, const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // No bounds are checked here; the range goes to ReplaceSuspended as given.
        c.RefreshSnapshot(false);
        c.ReplaceSuspended(start, end, text, canUndo);
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::ReplaceRange"); }

HRESULT CRichEditObject::GetRowCount(LONG* count)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(count, c.GetLineCount()); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetRowCount"); }

HRESULT CRichEditObject::GetRow(LONG row, char* buffer, LONG max, LONG* length)
try {
    return Forward([&](CRichEditCtrl& c) {
        LONG copied = 0;
        if (buffer != nullptr && max > 0) {
            copied = c.GetLine(static_cast<int>(row), buffer, static_cast<int>(max));
            // GetLine's count is clamped to 0..max before it is used as an index.
            copied = std::clamp<LONG>(copied, 0, max);
            // A terminating zero where the buffer has room for one.
            if (copied < max) {
                buffer[copied] = '\0';
            }
        }
        SetOptional(length, copied);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetRow"); }

HRESULT CRichEditObject::GetFirstVisibleRow(LONG* row)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(row, c.GetFirstVisibleLine()); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetFirstVisibleRow"); }

HRESULT CRichEditObject::RowIndex(LONG row, LONG* charIndex)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(charIndex, c.LineIndex(static_cast<int>(row))); });
} catch (...) { return TranslateCurrentException("IRichEditControl::RowIndex"); }

HRESULT CRichEditObject::RowFromChar(LONG charIndex, LONG* row)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(row, c.LineFromChar(charIndex)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::RowFromChar"); }

HRESULT CRichEditObject::RowLength(LONG row, LONG* length)
try {
    // LineLength takes a character index, so the row is first turned into its start.
    return Forward([&](CRichEditCtrl& c) { SetOptional(length, c.LineLength(static_cast<int>(RowStart(c, row)))); });
} catch (...) { return TranslateCurrentException("IRichEditControl::RowLength"); }

HRESULT CRichEditObject::LineScroll(LONG rows, LONG chars)
try {
    return Forward([&](CRichEditCtrl& c) { c.LineScroll(static_cast<int>(rows), static_cast<int>(chars)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::LineScroll"); }

HRESULT CRichEditObject::GetSel(LONG* start, LONG* end)
try {
    return Forward([&](CRichEditCtrl& c) {
        CHARRANGE range{};
        c.GetSel(range);
        SetOptional(start, range.cpMin);
        SetOptional(end, range.cpMax);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetSel"); }

HRESULT CRichEditObject::GetSelText(char* buffer)
try {
    return Forward([&](CRichEditCtrl& c) {
        const CString text = c.GetSelText();
        CopyControlText(text.GetString(), static_cast<size_t>(text.GetLength()), buffer);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetSelText"); }

HRESULT CRichEditObject::GetSelectionType(WORD* type)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(type, c.GetSelectionType()); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetSelectionType"); }

HRESULT CRichEditObject::Clear()
try {
    return Forward([&](CRichEditCtrl& c) { c.Clear(); });
} catch (...) { return TranslateCurrentException("IRichEditControl::Clear"); }

HRESULT CRichEditObject::SetSel(LONG start, LONG end)
try {
    return Forward([&](CRichEditCtrl& c) {
        // With the mask at 0, setting the selection sends the control's handlers no
        // selection-change notification.
        NotificationsOff quiet(c);
        c.SetSel(start, end);
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetSel"); }

HRESULT CRichEditObject::ReplaceSel(const char* text, BOOL canUndo)
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // This uses ReplaceSel directly rather than ReplaceSuspended, so the selection is not
        // restored and ends after the inserted text. A null text inserts nothing.
        c.RefreshSnapshot(false);
        {
            NotificationsOff quiet(c);
            c.ReplaceSel(text != nullptr ? text : "", canUndo);
        }
        c.RefreshSnapshot(true);
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::ReplaceSel"); }

HRESULT CRichEditObject::HideSelection(BOOL hide, BOOL permanent)
try {
    return Forward([&](CRichEditCtrl& c) { c.HideSelection(hide, permanent); });
} catch (...) { return TranslateCurrentException("IRichEditControl::HideSelection"); }

HRESULT CRichEditObject::GetCharFormat(LONG position, CHARFORMAT* format, DWORD* mask)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, CHARFORMAT& f) {
        SelectionKept kept(c);
        // A one-character selection at `position` is read, then the caller's selection comes back
        // through the guard.
        c.SetSel(position, position + 1);
        SetOptional(mask, c.GetSelectionCharFormat(f));
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetCharFormat"); }

HRESULT CRichEditObject::GetDefaultCharFormat(CHARFORMAT* format, DWORD* mask)
try {
    // Not quiet: reading the default format does not touch the selection.
    return WithFormat(format, false,
                      [&](CRichEditCtrl& c, CHARFORMAT& f) { SetOptional(mask, c.GetDefaultCharFormat(f)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetDefaultCharFormat"); }

HRESULT CRichEditObject::GetSelectionCharFormat(CHARFORMAT* format, DWORD* mask)
try {
    return WithFormat(format, false,
                      [&](CRichEditCtrl& c, CHARFORMAT& f) { SetOptional(mask, c.GetSelectionCharFormat(f)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetSelectionCharFormat"); }

HRESULT CRichEditObject::GetParaFormat(PARAFORMAT* format, DWORD* mask)
try {
    return WithFormat(format, false, [&](CRichEditCtrl& c, PARAFORMAT& f) { SetOptional(mask, c.GetParaFormat(f)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetParaFormat"); }

HRESULT CRichEditObject::SetDefaultCharFormat(CHARFORMAT* format)
try {
    return WithFormat(format, false, [&](CRichEditCtrl& c, CHARFORMAT& f) { c.SetDefaultCharFormat(f); });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetDefaultCharFormat"); }

HRESULT CRichEditObject::SetSelectionCharFormat(CHARFORMAT* format)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, CHARFORMAT& f) { c.SetSelectionCharFormat(f); });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetSelectionCharFormat"); }

HRESULT CRichEditObject::SetWordCharFormat(CHARFORMAT* format)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, CHARFORMAT& f) { c.SetWordCharFormat(f); });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetWordCharFormat"); }

HRESULT CRichEditObject::SetParaFormat(PARAFORMAT* format)
try {
    return WithFormat(format, true, [&](CRichEditCtrl& c, PARAFORMAT& f) { c.SetParaFormat(f); });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetParaFormat"); }

HRESULT CRichEditObject::Undo()
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        // Only the snapshot before the edit is taken here; no recount follows in this method. Cut
        // and Paste below do the same.
        c.RefreshSnapshot(false);
        c.Undo();
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::Undo"); }

HRESULT CRichEditObject::CanUndo(BOOL* result)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(result, c.CanUndo()); });
} catch (...) { return TranslateCurrentException("IRichEditControl::CanUndo"); }

HRESULT CRichEditObject::EmptyUndoBuffer()
try {
    return Forward([&](CRichEditCtrl& c) { c.EmptyUndoBuffer(); });
} catch (...) { return TranslateCurrentException("IRichEditControl::EmptyUndoBuffer"); }

HRESULT CRichEditObject::FindText(DWORD flags, FINDTEXTEX* find, LONG* position)
try {
    return Forward([&](CRichEditCtrl& c) {
        // EM_FINDTEXTEX returns the match's start, or -1 when there is none.
        SetOptional(position, c.SendMessage(EM_FINDTEXTEX, flags, reinterpret_cast<LPARAM>(find)));
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::FindText"); }

HRESULT CRichEditObject::GetTextLength(LONG* length)
try {
    return Forward([&](CRichEditCtrl& c) { SetOptional(length, c.GetTextLength()); });
} catch (...) { return TranslateCurrentException("IRichEditControl::GetTextLength"); }

HRESULT CRichEditObject::SetBackgroundColor(BOOL useSystem, COLORREF color, COLORREF* previous)
try {
    return Forward([&](CRichEditCtrl& c) {
        NotificationsOff quiet(c);
        // Quiet, so the colour change sends no notifications.
        SetOptional(previous, c.SetBackgroundColor(useSystem, color));
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::SetBackgroundColor"); }

HRESULT CRichEditObject::Copy()
try {
    return Forward([&](CRichEditCtrl& c) { c.Copy(); });
} catch (...) { return TranslateCurrentException("IRichEditControl::Copy"); }

HRESULT CRichEditObject::Cut()
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        c.RefreshSnapshot(false);
        c.Cut();
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::Cut"); }

HRESULT CRichEditObject::Paste()
try {
    return WithLines([&](CRichEditLineCtrl& c) {
        c.RefreshSnapshot(false);
        c.Paste();
        return S_OK;
    });
} catch (...) { return TranslateCurrentException("IRichEditControl::Paste"); }

HRESULT CRichEditObject::CanPaste(UINT format, BOOL* result)
try {
    // EM_CANPASTE is nonzero when the clipboard holds data in that format; a format of 0 asks
    // about any format the control can paste.
    return Forward([&](CRichEditCtrl& c) { SetOptional(result, c.SendMessage(EM_CANPASTE, format)); });
} catch (...) { return TranslateCurrentException("IRichEditControl::CanPaste"); }
