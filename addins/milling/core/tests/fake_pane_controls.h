// Fakes of the controls the milling panes fill: the Features pane's tree
// and the NC code pane's text control, each keeping what a person would see.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "icontrols.h"

// The Features pane's tree: items with their text, parent, bold state and
// expansion, kept in insertion order.
class FakeTree final : public ITreeControl {
public:
    // One tree item. Items are never removed from the vector, so a handle stays valid after its
    // item is deleted.
    struct Item {
        std::string text;
        // The parent's handle as given to InsertItem. Top-level items carry whatever parent the
        // caller passed, usually null.
        HTREEITEM parent;
        bool bold = false;
        bool expanded = false;
        // Set by DeleteItem in place of erasing, so later handles keep their index. Children keeps
        // a deleted item out of its list, but At still reaches it.
        bool deleted = false;
    };
    // Handles start at 1, so a null handle never names an item.
    std::vector<Item> items; // item k has the handle k + 1
    // What HitTest answers for any point, and where the tree's client
    // origin lies on the screen.
    UINT hitFlags = 0;
    // HitTest returns this item, together with hitFlags, whatever point it is asked about.
    HTREEITEM hitItem = nullptr;
    // ClientToScreen adds this offset.
    POINT screenOrigin{};

    // Turns a handle back into an index: handle 3 gives items[2]. A null handle wraps to the
    // largest index, and any handle past the end also fails, so both make vector::at throw
    // std::out_of_range instead of touching memory.
    Item& At(HTREEITEM item) { return items.at(reinterpret_cast<uintptr_t>(item) - 1); }
    // The texts of the living children of `parent`, in order.
    std::vector<std::string> Children(HTREEITEM parent) const
    {
        // Only each item's own deleted flag is checked. Children of a deleted item are still
        // listed under that item's handle.
        std::vector<std::string> texts;
        for (const Item& item : items)
            if (!item.deleted && item.parent == parent)
                texts.push_back(item.text);
        return texts;
    }

    // Both interfaces get the same pointer. No reference is added, because the count is fixed.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_ITreeControl ? static_cast<ITreeControl*>(this) : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The count stays at 1 and Release never deletes. Whoever owns the fake decides how long it
    // lives.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Only the one state bit the fake keeps as bold is read, and only when the mask carries it.
    // With the bit in the mask but not in the state, bold is cleared. Without the bit in the mask,
    // bold is left as it was. Other bits are ignored.
    HRESULT STDMETHODCALLTYPE SetItemState(HTREEITEM item, UINT state, UINT mask) override
    {
        if ((mask & 0x10) != 0)
            At(item).bold = (state & 0x10) != 0;
        return S_OK;
    }
    // Any action code counts as expanding. The fake never collapses an item.
    HRESULT STDMETHODCALLTYPE Expand(HTREEITEM item, UINT) override
    {
        At(item).expanded = true;
        return S_OK;
    }
    // Only this item is flagged; its children stay as they are. Deleting twice is harmless.
    HRESULT STDMETHODCALLTYPE DeleteItem(HTREEITEM item) override
    {
        At(item).deleted = true;
        return S_OK;
    }
    // The insert-after argument is ignored, so the new item always goes last. The handle is the
    // new size: the third insert gets handle 3 at index 2. New items are neither bold nor
    // expanded.
    HRESULT STDMETHODCALLTYPE InsertItem(const char* text, HTREEITEM parent, HTREEITEM, HTREEITEM* item) override
    {
        items.push_back({text, parent});
        *item = reinterpret_cast<HTREEITEM>(items.size());
        return S_OK;
    }
    // Calls the fake does not model answer E_NOTIMPL, so code that relies on them fails visibly.
    HRESULT STDMETHODCALLTYPE GetCommandObject(IHostDocument*, IAddinCommand**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Enable(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Redraw(const RECT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyle(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyleEx(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDocument(IHostDocument*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDocument(IHostDocument**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unadvise(IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown*) override { return E_NOTIMPL; }
    // Adds screenOrigin: with the origin at (100, 50), client point (10, 20) maps to (110, 70).
    HRESULT STDMETHODCALLTYPE ClientToScreen(LONG x, LONG y, LONG* screenX, LONG* screenY) override
    {
        *screenX = x + screenOrigin.x;
        *screenY = y + screenOrigin.y;
        return S_OK;
    }
    // The point is ignored.
    HRESULT STDMETHODCALLTYPE HitTest(LONG, LONG, UINT* flags, HTREEITEM* item) override
    {
        *flags = hitFlags;
        *item = hitItem;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetItemState(HTREEITEM, UINT, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCheck(HTREEITEM, BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCheck(HTREEITEM, BOOL) override { return E_NOTIMPL; }
    // Also renames a deleted item, since At does not check the flag.
    HRESULT STDMETHODCALLTYPE SetItemText(HTREEITEM item, const char* text) override
    {
        At(item).text = text;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reserved19(LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SelectItem(HTREEITEM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSelectedItem(HTREEITEM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteAllItems() override { return E_NOTIMPL; }
    virtual ~FakeTree() = default;
};

// The NC code pane's text control: its rows, default format and the
// formats set on ranges, in order.
class FakeRichEdit final : public IRichEditControl {
public:
    // One SetRangeFormat call, kept exactly as it was passed.
    struct RangeFormat {
        LONG start;
        LONG end;
        CHARFORMAT format;
    };
    // One string per row, without the line break.
    std::vector<std::string> rows;
    // The last default format set.
    CHARFORMAT format{};
    // Emptied by every DeleteRowRange.
    std::vector<RangeFormat> ranges;
    // Counts SetDefaultCharFormat calls, so a test can tell how often the pane reset its
    // formatting.
    int refills = 0;
    // Every row format set, in order.
    std::vector<std::pair<LONG, CHARFORMAT>> rowFormats;
    // The first row shown, moved by LineScroll within the rows.
    LONG firstVisibleRow = 0;

    // Same reference handling as the tree's QueryInterface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = iid == IID_IUnknown || iid == IID_IRichEditControl ? static_cast<IRichEditControl*>(this) : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetRowCount(LONG* count) override
    {
        *count = static_cast<LONG>(rows.size());
        return S_OK;
    }
    // A count below 1 fails and changes nothing. Otherwise the rows go, and all recorded range
    // formats go too, wherever they lay. firstVisibleRow is not moved. The BOOL argument is
    // ignored.
    HRESULT STDMETHODCALLTYPE DeleteRowRange(LONG first, LONG count, BOOL) override
    {
        if (count < 1)
            return E_FAIL;
        rows.erase(rows.begin() + first, rows.begin() + first + count);
        ranges.clear();
        return S_OK;
    }
    // Copies the format and counts the call.
    HRESULT STDMETHODCALLTYPE SetDefaultCharFormat(CHARFORMAT* value) override
    {
        format = *value;
        ++refills;
        return S_OK;
    }
    // Every line break of the text starts a row, as in the control.
    HRESULT STDMETHODCALLTYPE AppendText(const char* text, BOOL) override
    {
        // Text after the last break always forms a row. "a\nb" adds two rows, "a\n" adds "a" and
        // an empty row, and empty text adds one empty row. New rows always follow the existing
        // ones; text is never joined onto the last row.
        const std::string all = text;
        size_t from = 0;
        for (size_t at = all.find('\n'); at != std::string::npos; at = all.find('\n', from)) {
            rows.push_back(all.substr(from, at - from));
            from = at + 1;
        }
        rows.push_back(all.substr(from));
        return S_OK;
    }
    // Offsets are stored unchecked and are not tied to rows.
    HRESULT STDMETHODCALLTYPE SetRangeFormat(LONG start, LONG end, CHARFORMAT* value) override
    {
        ranges.push_back({start, end, *value});
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandObject(IHostDocument*, IAddinCommand**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Enable(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Redraw(const RECT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyle(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyleEx(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDocument(IHostDocument*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDocument(IHostDocument**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved10(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved11(LONG_PTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineFromRow(LONG, LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineStartRow(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineRowCount(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineIndex(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineId(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineFlags(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetLineFlags(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteRows(LONG, LONG, LONG, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InsertRows(LONG, LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReplaceLineRow(LONG, LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AppendToLine(LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SplitLine(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteLine(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InsertLine(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AppendLine(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineCount(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCaretRow(LONG*) override { return E_NOTIMPL; }
    // The format is recorded even for a row that does not exist, and only then reported. With 3
    // rows, row 3 is recorded and the call returns E_FAIL.
    HRESULT STDMETHODCALLTYPE SetRowFormat(LONG row, CHARFORMAT* value) override
    {
        rowFormats.emplace_back(row, *value);
        return row >= 0 && static_cast<size_t>(row) < rows.size() ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE InsertRow(LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReplaceRow(LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReplaceRange(LONG, LONG, const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRow(LONG, char*, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFirstVisibleRow(LONG* row) override
    {
        *row = firstVisibleRow;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE RowIndex(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RowFromChar(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RowLength(LONG, LONG*) override { return E_NOTIMPL; }
    // The column argument is ignored.
    HRESULT STDMETHODCALLTYPE LineScroll(LONG count, LONG) override
    {
        // The result is held between 0 and the last row. With 5 rows and first row 3, scrolling by
        // 10 gives 4 and scrolling by -10 gives 0. With no rows it stays 0.
        firstVisibleRow = std::clamp<LONG>(firstVisibleRow + count, 0, std::max<LONG>(static_cast<LONG>(rows.size()) - 1, 0));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSel(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSelText(char*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSelectionType(WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Clear() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSel(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReplaceSel(const char*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE HideSelection(BOOL, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCharFormat(LONG, CHARFORMAT*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultCharFormat(CHARFORMAT*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSelectionCharFormat(CHARFORMAT*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetParaFormat(PARAFORMAT*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSelectionCharFormat(CHARFORMAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetWordCharFormat(CHARFORMAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetParaFormat(PARAFORMAT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Undo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanUndo(BOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EmptyUndoBuffer() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindText(DWORD, FINDTEXTEX*, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTextLength(LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetBackgroundColor(BOOL, COLORREF, COLORREF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Copy() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Cut() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Paste() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CanPaste(UINT, BOOL*) override { return E_NOTIMPL; }
    virtual ~FakeRichEdit() = default;
};
