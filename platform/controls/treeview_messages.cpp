// The tree view's messages: the class procedure and the handler of the
// TVM_* and window messages, over the items of treeview.cpp.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/controls/tree_model.h"

namespace nuvex::controls::tree {

// Routes the tree view's window messages: TreeViewProc passes each message with the window's Tree
// state to HandleTree through StatefulProc, and HandleTree maps the TVM_* messages onto the item,
// selection, expansion, layout and label-edit functions, and the window messages onto the input
// handlers, painting and teardown. Item handles arriving in wParam or lParam are checked with Find
// or turned into ids with IdOf. Most setters repaint with Redraw afterwards. Destruction clears
// the editor and the items, and the bold font is dropped at WM_NCDESTROY; anything unhandled goes
// to DefWindowProcA.
LRESULT HandleTree(HWND hwnd, Tree& tree, UINT msg, WPARAM wParam, LPARAM lParam);

} // namespace nuvex::controls::tree

namespace nuvex::controls {

LRESULT TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return StatefulProc<tree::Tree, tree::HandleTree>(hwnd, msg, wParam, lParam);
}

} // namespace nuvex::controls

namespace nuvex::controls::tree {

LRESULT HandleTree(HWND hwnd, Tree& tree, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TVM_INSERTITEMA: return reinterpret_cast<LRESULT>(InsertItem(hwnd, tree, reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: return DeleteItem(hwnd, tree, reinterpret_cast<HTREEITEM>(lParam)) ? TRUE : FALSE;
    case TVM_EXPAND: return Expand(hwnd, tree, static_cast<uintptr_t>(lParam), static_cast<UINT>(wParam), By::Program) ? TRUE : FALSE;
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (rect == nullptr) {
            return FALSE;
        }
        HTREEITEM handle{};
        // The caller passes the item handle in the first bytes of the RECT, which the result then
        // overwrites; memcpy reads it without a type-punned pointer.
        std::memcpy(&handle, rect, sizeof(handle));
        const std::vector<Row> rows = VisibleRows(tree);
        const int row = RowOf(rows, IdOf(handle));
        // An item with no visible row, for example under a collapsed parent, has no rectangle.
        if (row < 0) {
            return FALSE;
        }
        const RowLayout l = LayoutRow(hwnd, tree, tree.items.at(rows[row].id), rows[row].level, row);
        *rect = wParam != 0 ? l.label : l.row;
        return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(tree.items.size());
    case TVM_GETINDENT: return tree.indent;
    case TVM_SETINDENT:
        // Negative indents are stored as 0.
        tree.indent = std::max(static_cast<int>(wParam), 0);
        Redraw(hwnd, tree);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? tree.stateImages : wParam == TVSIL_NORMAL ? tree.normalImages : nullptr);
    case TVM_SETIMAGELIST: {
        HIMAGELIST* slot = wParam == TVSIL_STATE ? &tree.stateImages : wParam == TVSIL_NORMAL ? &tree.normalImages : nullptr;
        if (slot == nullptr) {
            // An unknown list kind changes nothing and returns 0.
            return 0;
        }
        HIMAGELIST old = std::exchange(*slot, reinterpret_cast<HIMAGELIST>(lParam));
        Redraw(hwnd, tree);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM: return NextItem(tree, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SELECTITEM: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle passes this check; any other must name an existing item.
        if (handle != nullptr && Find(tree, handle) == nullptr) {
            return FALSE;
        }
        switch (wParam) {
        case TVGN_CARET: return Select(hwnd, tree, IdOf(handle), TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            // The drop highlight moves: the flag leaves the old item before it is set on the new
            // one.
            if (Item* old = Find(tree, tree.dropHilite)) {
                old->state &= ~TVIS_DROPHILITED;
            }
            tree.dropHilite = IdOf(handle);
            if (Item* item = Find(tree, handle)) {
                item->state |= TVIS_DROPHILITED;
            }
            Redraw(hwnd, tree);
            return TRUE;
        case TVGN_FIRSTVISIBLE: {
            EnsureVisible(hwnd, tree, IdOf(handle));
            const int row = RowOf(VisibleRows(tree), IdOf(handle));
            if (row >= 0) {
                // The item's row becomes the top row, then ClampScroll keeps the scroll within
                // range.
                tree.firstVisible = row;
                ClampScroll(hwnd, tree);
            }
            Redraw(hwnd, tree);
            return TRUE;
        }
        default: return FALSE;
        }
    }
    case TVM_GETITEMA: return GetItem(hwnd, tree, reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA: {
        const auto* in = reinterpret_cast<const TVITEMA*>(lParam);
        Item* item = in == nullptr ? nullptr : Find(tree, in->hItem);
        if (item == nullptr) {
            return FALSE;
        }
        ApplyItem(tree, *item, *in);
        Redraw(hwnd, tree);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Item* item = Find(tree, reinterpret_cast<HTREEITEM>(wParam));
        // lParam masks the state bits returned.
        return item == nullptr ? 0 : static_cast<LRESULT>(item->state & static_cast<UINT>(lParam));
    }
    case TVM_GETVISIBLECOUNT: {
        RECT client{};
        GetClientRect(hwnd, &client);
        // Counts whole rows only: 200 pixels of 16-pixel items gives 12.
        return client.bottom / std::max(1, ItemHeight(tree));
    }
    case TVM_HITTEST: return reinterpret_cast<LRESULT>(HitTest(hwnd, tree, reinterpret_cast<TVHITTESTINFO*>(lParam)));
    case TVM_ENSUREVISIBLE:
        if (Find(tree, reinterpret_cast<HTREEITEM>(lParam)) == nullptr) {
            return FALSE;
        }
        EnsureVisible(hwnd, tree, static_cast<uintptr_t>(lParam));
        Redraw(hwnd, tree);
        return TRUE;
    case TVM_SORTCHILDREN: {
        const auto handle = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle or TVI_ROOT sorts the top level.
        const uintptr_t parent = handle == nullptr || handle == TVI_ROOT ? 0 : IdOf(handle);
        if (parent != 0 && Find(tree, parent) == nullptr) {
            return FALSE;
        }
        // The lambda takes itself as a parameter to recurse; children are sorted only when wParam
        // is nonzero.
        auto sortLevel = [&](auto&& self, uintptr_t of) -> void {
            std::vector<uintptr_t>& list = ChildList(tree, of);
            // Sorting is case-insensitive and stable, so equal labels keep their order.
            std::stable_sort(list.begin(), list.end(), [&](uintptr_t a, uintptr_t b) {
                return CompareNoCase(tree.items.at(a).text, tree.items.at(b).text) < 0;
            });
            if (wParam != 0) {
                for (uintptr_t child : list) {
                    self(self, child);
                }
            }
        };
        sortLevel(sortLevel, parent);
        Redraw(hwnd, tree);
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        const int old = ItemHeight(tree);
        // Zero and negative heights, such as a wParam of -1, are stored as 0; the previous height
        // is returned.
        tree.itemHeight = static_cast<int>(static_cast<intptr_t>(wParam)) <= 0 ? 0 : static_cast<int>(wParam);
        Redraw(hwnd, tree);
        return old;
    }
    case TVM_GETITEMHEIGHT: return ItemHeight(tree);
    case TVM_EDITLABELA:
        return reinterpret_cast<LRESULT>(BeginLabelEdit(hwnd, tree, static_cast<uintptr_t>(lParam)));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(tree.editor);
    // A nonzero wParam cancels, zero accepts.
    case TVM_ENDEDITLABELNOW: return EndLabelEdit(hwnd, tree, wParam != 0 ? LabelEnd::Cancel : LabelEnd::Accept) ? TRUE : FALSE;
    case WM_TIMER:
        if (wParam == kEditTimer) {
            OnEditTimer(hwnd, tree);
        }
        return 0;
    // Colour setters return the previous colour and do not repaint.
    case TVM_SETBKCOLOR: return static_cast<LRESULT>(std::exchange(tree.background, static_cast<COLORREF>(lParam)));
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(tree.background);
    case TVM_SETTEXTCOLOR: return static_cast<LRESULT>(std::exchange(tree.textColour, static_cast<COLORREF>(lParam)));
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(tree.textColour);

    case WM_SETFONT:
        tree.font = reinterpret_cast<HFONT>(wParam);
        DropBoldFont(tree);
        // A nonzero lParam is WM_SETFONT's request to repaint.
        if (lParam != 0) {
            Redraw(hwnd, tree);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(tree.font);
    case WM_GETDLGCODE: return kWantArrows | kWantChars;
    case WM_SETFOCUS:
        tree.focused = true;
        Redraw(hwnd, tree);
        SendSimpleNotify(hwnd, NM_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        tree.focused = false;
        Redraw(hwnd, tree);
        SendSimpleNotify(hwnd, NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, tree, lParam, Button::Left); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(hwnd, tree, lParam, Button::Right); return 0;
    case WM_LBUTTONUP: OnButtonUp(hwnd, tree, lParam, Button::Left); return 0;
    case WM_RBUTTONUP: OnButtonUp(hwnd, tree, lParam, Button::Right); return 0;
    case WM_LBUTTONDBLCLK: OnDoubleClick(hwnd, tree, lParam); return 0;
    case WM_RBUTTONDBLCLK: SendSimpleNotify(hwnd, NM_RDBLCLK); return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, tree, lParam); return 0;
    case WM_CAPTURECHANGED:
        // When another window takes the capture mid-press, the press is dropped so no drag or
        // click follows.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            tree.leftDown = tree.rightDown = false;
            tree.pressed = 0;
        }
        return 0;
    case WM_KEYDOWN: OnKeyDown(hwnd, tree, wParam); return 0;
    case WM_MOUSEWHEEL:
        // Whole notches only: a delta of -240 gives -2 and moves the top row down by twice
        // kWheelRows, while a delta under 120 scrolls nothing.
        tree.firstVisible -= GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelRows;
        ClampScroll(hwnd, tree);
        Redraw(hwnd, tree);
        return 0;
    case WM_SIZE:
        ClampScroll(hwnd, tree);
        Redraw(hwnd, tree);
        return 0;
    case WM_HSCROLL:
        // A zero lParam means the window's own scroll bar; the track position is read as a full
        // value from GetScrollInfo.
        if (lParam == 0) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(hwnd, SB_HORZ, &info);
            ScrollHorizontally(hwnd, tree, LOWORD(wParam), info.nTrackPos);
        }
        return 0;
    // Reports the background as erased, leaving all drawing to WM_PAINT.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc != nullptr) {
            Paint(hwnd, tree, dc);
        }
        // EndPaint is called even when BeginPaint returned no context.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        // The editor goes with the tree, without a word.
        tree.editor = nullptr;
        tree.editing = 0;
        // The items are cleared while the window still exists.
        DeleteItem(hwnd, tree, TVI_ROOT);
        return 0;
    case WM_NCDESTROY: DropBoldFont(tree); return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace nuvex::controls::tree
