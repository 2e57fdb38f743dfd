// The tree view ("SysTreeView32"): items with text, images, state and
// state images, expansion, the caret selection and the TVN_*/NM_*
// notifications. The message handler lives in treeview_messages.cpp,
// layout and painting in treeview_paint.cpp, mouse and keys in
// treeview_input.cpp.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "platform/controls/tree_model.h"

namespace nuvex::controls::tree {


// Answers null for any id not in the map, which is how stale or never-issued handles are turned
// away. The pointer lasts only until that item is erased, so callers look it up again after
// anything that can notify the parent.
Item* Find(Tree& tree, uintptr_t id)
{
    auto it = tree.items.find(id);
    return it == tree.items.end() ? nullptr : &it->second;
}

// Parent 0 gives the roots. Any other id goes through at(), which throws std::out_of_range for an
// unknown id, so callers pass only a parent that exists.
std::vector<uintptr_t>& ChildList(Tree& tree, uintptr_t parent)
{
    return parent == 0 ? tree.roots : tree.items.at(parent).children;
}

// With cChildren left automatic, the real child list decides. An explicit non-zero flag shows
// children before any are inserted, and a flag of 0 is overridden once children exist.
bool HasChildren(const Item& item)
{
    if (item.childrenFlag == kChildrenAuto) {
        return !item.children.empty();
    }
    return item.childrenFlag != 0 || !item.children.empty();
}


namespace {

// Depth-first walk in sibling order: each item is followed by its subtree, one level deeper, only
// when it is expanded, so an expanded item under a collapsed ancestor never appears. For roots A
// (expanded, with child B) and C, the rows are A/0, B/1, C/0.
void CollectRows(Tree& tree, const std::vector<uintptr_t>& ids, int level, std::vector<Row>& rows)
{
    for (uintptr_t id : ids) {
        rows.push_back(Row{id, level});
        Item& item = tree.items.at(id);
        if (IsExpanded(item)) {
            CollectRows(tree, item.children, level + 1, rows);
        }
    }
}

} // namespace

// The items a person can see by scrolling, top to bottom.
std::vector<Row> VisibleRows(Tree& tree)
{
    std::vector<Row> rows;
    CollectRows(tree, tree.roots, 0, rows);
    return rows;
}

// Linear search. It answers -1 when the item is on no row, for example because an ancestor is
// collapsed.
int RowOf(const std::vector<Row>& rows, uintptr_t id)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An absent item (id 0 or deleted) leaves the whole structure zeroed. Otherwise handle, state and
// lParam are reported, with the 0xFFFF mask marking every low state bit as valid.
void FillNotifyItem(TVITEMA& out, const Item* item)
{
    out = TVITEMA{};
    if (item == nullptr) {
        return;
    }
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    out.hItem = Handle(item->id);
    out.state = item->state;
    out.stateMask = 0xFFFF;
    out.lParam = item->lParam;
}

// The notify window's answer is returned unchanged, and callers treat a non-zero answer to the
// *ING codes as a veto. Both items are looked up by id, so a 0 or deleted id arrives as an empty
// TVITEMA.
LRESULT NotifyTree(HWND hwnd, Tree& tree, UINT code, UINT action, uintptr_t oldId, uintptr_t newId, POINT at)
{
    NMTREEVIEWA nm{};
    nm.action = action;
    FillNotifyItem(nm.itemOld, Find(tree, oldId));
    FillNotifyItem(nm.itemNew, Find(tree, newId));
    nm.ptDrag = at;
    return SendNotify(hwnd, code, &nm.hdr);
}

// For callback items the parent is asked on every call and nothing is stored. The parent may write
// into the buffer or point pszText at its own string.
std::string DisplayText(HWND hwnd, Item& item)
{
    if (!item.textCallback) {
        return item.text;
    }
    char buffer[260] = {};
    NMTVDISPINFOA nm{};
    nm.item.mask = TVIF_TEXT;
    nm.item.hItem = Handle(item.id);
    nm.item.state = item.state;
    nm.item.lParam = item.lParam;
    nm.item.pszText = buffer;
    nm.item.cchTextMax = static_cast<int>(sizeof(buffer));
    SendNotify(hwnd, TVN_GETDISPINFOA, &nm.hdr);
    if (nm.item.pszText == nullptr || nm.item.pszText == LPSTR_TEXTCALLBACKA) {
        return {};
    }
    if (nm.item.pszText == buffer) {
        // Only the control's own buffer is terminated in its last byte, so a parent that filled
        // all 260 bytes yields 259 characters.
        buffer[sizeof(buffer) - 1] = '\0';
    }
    return std::string(nm.item.pszText);
}

// The bar is updated before the invalidation so that the repaint sees the final horizontal scroll.
void Redraw(HWND hwnd, Tree& tree)
{
    UpdateHorizontalBar(hwnd, tree);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Keeps a full page filled where possible. A 100-pixel client with 18-pixel rows gives a page of
// 5, so with 12 rows firstVisible is held within 0..7. Both divisors are at least 1, so a zero
// height or a client shorter than one row counts as one row.
void ClampScroll(HWND hwnd, Tree& tree)
{
    const int count = static_cast<int>(VisibleRows(tree).size());
    RECT client{};
    GetClientRect(hwnd, &client);
    const int page = std::max(1, client.bottom / std::max(1, ItemHeight(tree)));
    tree.firstVisible = std::clamp(tree.firstVisible, 0, std::max(0, count - page));
}


// Opens the ancestors of `id` and scrolls it into the client area.
void EnsureVisible(HWND hwnd, Tree& tree, uintptr_t id)
{
    // Ancestors are gathered from child to parent, then opened from the root downward, because an
    // item's row exists only once every level above it is expanded.
    std::vector<uintptr_t> ancestors;
    for (Item* item = Find(tree, id); item != nullptr && item->parent != 0; item = Find(tree, item->parent)) {
        ancestors.push_back(item->parent);
    }
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
        Item* ancestor = Find(tree, *it);
        if (ancestor != nullptr && !IsExpanded(*ancestor)) {
            Expand(hwnd, tree, *it, TVE_EXPAND, By::Program);
            // Expanding notifies the parent, which may destroy the control, so nothing of the
            // window is touched after that.
            if (!IsWindow(hwnd)) {
                return;
            }
        }
    }
    const std::vector<Row> rows = VisibleRows(tree);
    const int row = RowOf(rows, id);
    if (row < 0) {
        return;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    const int page = std::max(1, client.bottom / std::max(1, ItemHeight(tree)));
    // Scrolls by the least amount. With a page of 5 and firstVisible 2, row 9 lies below, so
    // firstVisible becomes 9 - 5 + 1 = 5 and the row sits at the bottom. Row 1 would instead
    // become the top row.
    if (row < tree.firstVisible) {
        tree.firstVisible = row;
    } else if (row >= tree.firstVisible + page) {
        tree.firstVisible = row - page + 1;
    }
}

// Moves the caret to `id` (0: none). Answers false when the parent vetoed.
bool Select(HWND hwnd, Tree& tree, uintptr_t id, UINT action)
{
    // Selecting the current caret again sends no notifications.
    if (id == tree.caret) {
        return true;
    }
    const uintptr_t old = tree.caret;
    // A non-zero answer to TVN_SELCHANGING vetoes the move. While handling it, the parent may also
    // destroy the window or delete items, which the following checks cover.
    if (NotifyTree(hwnd, tree, TVN_SELCHANGINGA, action, old, id) != 0 || !IsWindow(hwnd)) {
        return false;
    }
    if (id != 0 && Find(tree, id) == nullptr) {
        return false; // deleted by the parent meanwhile
    }
    // Only the caret carries TVIS_SELECTED, so the old caret loses the bit before the new one
    // gains it. An id of 0 leaves no item selected.
    if (Item* previous = Find(tree, tree.caret)) {
        previous->state &= ~TVIS_SELECTED;
    }
    tree.caret = id;
    if (Item* item = Find(tree, id)) {
        item->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, tree, id);
        if (!IsWindow(hwnd)) {
            return false;
        }
    }
    Redraw(hwnd, tree);
    // The old item is reported as 0 if it was deleted while the notifications ran.
    NotifyTree(hwnd, tree, TVN_SELCHANGEDA, action, Find(tree, old) != nullptr ? old : 0, tree.caret);
    return true;
}

// Walks up starting from the parent of `id`; `id` itself does not count, so callers test equality
// separately. With ancestor 0, any existing item answers true, since every chain ends at a root
// whose parent is 0.
bool IsDescendant(Tree& tree, uintptr_t id, uintptr_t ancestor)
{
    for (Item* item = Find(tree, id); item != nullptr; item = Find(tree, item->parent)) {
        if (item->parent == ancestor) {
            return true;
        }
    }
    return false;
}

void DeleteSubtree(HWND hwnd, Tree& tree, uintptr_t id);

// Expands, collapses or toggles `id`. A person's click or key always
// notifies; the message notifies until the item was expanded once.
bool Expand(HWND hwnd, Tree& tree, uintptr_t id, UINT code, By by)
{
    const bool byPerson = by == By::Person;
    Item* item = Find(tree, id);
    if (item == nullptr) {
        return false;
    }
    // The low bits choose the action. TVE_TOGGLE resolves to collapse for an expanded item and to
    // expand otherwise, and a code with neither bit set fails.
    UINT action = code & TVE_TOGGLE;
    if (action == TVE_TOGGLE) {
        action = IsExpanded(*item) ? TVE_COLLAPSE : TVE_EXPAND;
    }
    if (action == 0) {
        return false;
    }
    const bool expand = action == TVE_EXPAND;
    if (!HasChildren(*item)) {
        return false;
    }
    // When the item is already in the requested state, this succeeds without notifying, unless a
    // collapse-reset asks to drop the children anyway.
    if (expand == IsExpanded(*item) && (code & TVE_COLLAPSERESET) == 0) {
        return true;
    }
    // TVIS_EXPANDEDONCE is set on the first expansion and cleared only by a collapse-reset.
    // Program calls therefore notify the first time an item opens and again after each reset.
    const bool notify = byPerson || (item->state & TVIS_EXPANDEDONCE) == 0;
    if (notify) {
        if (NotifyTree(hwnd, tree, TVN_ITEMEXPANDINGA, action, 0, id) != 0 || !IsWindow(hwnd)) {
            return false;
        }
        // The parent may have deleted the item while answering, so it is looked up again.
        item = Find(tree, id);
        if (item == nullptr) {
            return false;
        }
    }
    if (expand) {
        item->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        item->state &= ~TVIS_EXPANDED;
        // A caret inside the collapsing subtree moves to the collapsing item itself. Select may
        // notify, so the item is looked up again afterwards.
        if (tree.caret != 0 && IsDescendant(tree, tree.caret, id)) {
            Select(hwnd, tree, id, TVC_UNKNOWN);
            if (!IsWindow(hwnd) || (item = Find(tree, id)) == nullptr) {
                return false;
            }
        }
        if ((code & TVE_COLLAPSERESET) != 0) {
            // The child list is copied because each DeleteSubtree removes its id from the live
            // list while this loop runs.
            const std::vector<uintptr_t> children = item->children;
            for (uintptr_t child : children) {
                DeleteSubtree(hwnd, tree, child);
            }
            if ((item = Find(tree, id)) == nullptr) {
                return false;
            }
            // Cleared so that the next expansion notifies again, letting the parent insert the
            // children anew.
            item->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    // Collapsing removes rows, so the top row is clamped before the repaint.
    ClampScroll(hwnd, tree);
    Redraw(hwnd, tree);
    if (notify) {
        NotifyTree(hwnd, tree, TVN_ITEMEXPANDEDA, action, 0, id);
    }
    return true;
}

// Removes `id` and its descendants, announcing each (children first).
void DeleteSubtree(HWND hwnd, Tree& tree, uintptr_t id)
{
    Item* item = Find(tree, id);
    if (item == nullptr) {
        return;
    }
    // Children go first, on a copy of the list, so each TVN_DELETEITEM still finds its item and
    // its parent in the tree.
    const std::vector<uintptr_t> children = item->children;
    for (uintptr_t child : children) {
        DeleteSubtree(hwnd, tree, child);
    }
    // The notification comes before removal, so the parent still sees the handle and lParam.
    // Afterwards the window may be gone or the item already deleted.
    NotifyTree(hwnd, tree, TVN_DELETEITEMA, 0, id, 0);
    if (!IsWindow(hwnd) || (item = Find(tree, id)) == nullptr) {
        return;
    }
    // Every field of the tree that can hold this id is reset, so none of them keeps a deleted id.
    if (tree.caret == id) {
        tree.caret = 0;
    }
    if (tree.dropHilite == id) {
        tree.dropHilite = 0;
    }
    if (tree.hot == id) {
        tree.hot = 0;
    }
    if (tree.pressed == id) {
        tree.pressed = 0;
    }
    std::vector<uintptr_t>& siblings = ChildList(tree, item->parent);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    if (item->parent != 0) {
        Item& parent = tree.items.at(item->parent);
        // A parent left with no children and an automatic cChildren flag has none to show, so it
        // is closed.
        if (parent.children.empty() && parent.childrenFlag == kChildrenAuto) {
            parent.state &= ~TVIS_EXPANDED;
        }
    }
    tree.items.erase(id);
}

bool DeleteItem(HWND hwnd, Tree& tree, HTREEITEM handle)
{
    if (handle == nullptr || handle == TVI_ROOT) {
        // Everything goes; the caret simply vanishes.
        if (Item* caret = Find(tree, tree.caret)) {
            caret->state &= ~TVIS_SELECTED;
        }
        tree.caret = 0;
        // The roots are copied because each DeleteSubtree erases from tree.roots. The caret was
        // cleared beforehand, so no selection notifications are sent.
        const std::vector<uintptr_t> roots = tree.roots;
        for (uintptr_t id : roots) {
            DeleteSubtree(hwnd, tree, id);
            if (!IsWindow(hwnd)) {
                return false;
            }
        }
        // Nothing is left to scroll, so the top row resets to 0.
        tree.firstVisible = 0;
        Redraw(hwnd, tree);
        return true;
    }
    const uintptr_t id = IdOf(handle);
    Item* item = Find(tree, id);
    if (item == nullptr) {
        return false;
    }
    if (tree.editing != 0 && (tree.editing == id || IsDescendant(tree, tree.editing, id))) {
        // The label being edited goes: the edit ends as if cancelled.
        EndLabelEdit(hwnd, tree, LabelEnd::Cancel);
        if (!IsWindow(hwnd) || (item = Find(tree, id)) == nullptr) {
            return false;
        }
    }
    // The caret leaves the subtree before it is deleted, so TVN_SELCHANGED reports an item that
    // survives. A root without siblings yields next = 0, which clears the caret.
    if (tree.caret == id || IsDescendant(tree, tree.caret, id)) {
        // The caret moves to the next sibling, else the previous, else the parent.
        const std::vector<uintptr_t>& siblings = ChildList(tree, item->parent);
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        uintptr_t next = item->parent;
        if (at + 1 != siblings.end()) {
            next = *(at + 1);
        } else if (at != siblings.begin()) {
            next = *(at - 1);
        }
        // If the parent vetoes the move, the caret is cleared anyway, since its item is about to
        // go.
        if (!Select(hwnd, tree, next, TVC_UNKNOWN)) {
            if (!IsWindow(hwnd)) {
                return false;
            }
            if (Item* caret = Find(tree, tree.caret)) {
                caret->state &= ~TVIS_SELECTED;
            }
            tree.caret = 0;
        }
    }
    DeleteSubtree(hwnd, tree, id);
    if (!IsWindow(hwnd)) {
        return false;
    }
    ClampScroll(hwnd, tree);
    Redraw(hwnd, tree);
    return true;
}

// Only the fields named in the mask change. LPSTR_TEXTCALLBACKA marks a callback text, and a null
// text stores an empty string.
bool ApplyItem(Tree& tree, Item& item, const TVITEMA& in)
{
    if ((in.mask & TVIF_TEXT) != 0) {
        item.textCallback = in.pszText == LPSTR_TEXTCALLBACKA;
        item.text = item.textCallback || in.pszText == nullptr ? std::string() : std::string(in.pszText);
    }
    if ((in.mask & TVIF_IMAGE) != 0) {
        item.image = in.iImage;
    }
    if ((in.mask & TVIF_SELECTEDIMAGE) != 0) {
        item.selectedImage = in.iSelectedImage;
    }
    if ((in.mask & TVIF_PARAM) != 0) {
        item.lParam = in.lParam;
    }
    if ((in.mask & TVIF_CHILDREN) != 0) {
        item.childrenFlag = in.cChildren;
    }
    if ((in.mask & TVIF_STATE) != 0) {
        const UINT before = item.state;
        // Only the bits in stateMask change. For example, a state of 0x0A with mask 0x02 and new
        // state 0 becomes 0x08.
        item.state = (item.state & ~in.stateMask) | (in.state & in.stateMask);
        if (((before ^ item.state) & TVIS_BOLD) != 0) {
            (void)tree; // the bold font is made when painting needs it
        }
    }
    return true;
}

HTREEITEM InsertItem(HWND hwnd, Tree& tree, const TVINSERTSTRUCTA* insert)
{
    if (insert == nullptr) {
        return nullptr;
    }
    uintptr_t parent = 0;
    // A null or TVI_ROOT parent means the root level. An unknown parent handle fails before any id
    // is taken.
    if (insert->hParent != nullptr && insert->hParent != TVI_ROOT) {
        if (Find(tree, insert->hParent) == nullptr) {
            return nullptr;
        }
        parent = IdOf(insert->hParent);
    }
    Item item;
    // Ids start at 0x1000 and step by 0x10 (0x1000, 0x1010, ...), and the counter never goes back,
    // so no handle is reused.
    item.id = tree.nextId;
    tree.nextId += 0x10;
    item.parent = parent;
    ApplyItem(tree, item, insert->item);
    // Keeps TVIS_SELECTED on the caret alone, and makes the first expansion notify the parent.
    item.state &= ~(TVIS_SELECTED | TVIS_EXPANDEDONCE);
    std::vector<uintptr_t>& siblings = ChildList(tree, parent);
    auto position = siblings.end();
    const HTREEITEM after = insert->hInsertAfter;
    // TVI_LAST, a null hInsertAfter or a handle that is not a sibling all append at the end.
    if (after == TVI_FIRST) {
        position = siblings.begin();
    } else if (after == TVI_SORT) {
        const std::string text = item.textCallback ? std::string() : item.text;
        position = std::find_if(siblings.begin(), siblings.end(), [&](uintptr_t other) {
            const Item& o = tree.items.at(other);
            return CompareNoCase(o.textCallback ? std::string() : o.text, text) > 0;
        });
    } else if (after != TVI_LAST && after != nullptr) {
        auto found = std::find(siblings.begin(), siblings.end(), IdOf(after));
        if (found != siblings.end()) {
            position = found + 1;
        }
    }
    const uintptr_t id = item.id;
    // The id was copied before the move, so it is still valid for the return.
    siblings.insert(position, id);
    tree.items.emplace(id, std::move(item));
    Redraw(hwnd, tree);
    return Handle(id);
}

BOOL GetItem(HWND hwnd, Tree& tree, TVITEMA* out)
{
    if (out == nullptr) {
        return FALSE;
    }
    Item* item = Find(tree, out->hItem);
    if (item == nullptr) {
        return FALSE;
    }
    if ((out->mask & TVIF_TEXT) != 0) {
        CopyOut(DisplayText(hwnd, *item), out->pszText, out->cchTextMax);
        // The display-info request may delete the item, so it is looked up again before the other
        // fields are read.
        if ((item = Find(tree, out->hItem)) == nullptr) {
            return FALSE;
        }
    }
    if ((out->mask & TVIF_IMAGE) != 0) {
        out->iImage = item->image;
    }
    if ((out->mask & TVIF_SELECTEDIMAGE) != 0) {
        out->iSelectedImage = item->selectedImage;
    }
    if ((out->mask & TVIF_PARAM) != 0) {
        out->lParam = item->lParam;
    }
    if ((out->mask & TVIF_STATE) != 0) {
        out->state = item->state & out->stateMask;
    }
    if ((out->mask & TVIF_CHILDREN) != 0) {
        // An automatic flag reports 1 or 0 from the actual children; an explicit flag is returned
        // as stored.
        out->cChildren = item->childrenFlag == kChildrenAuto ? (item->children.empty() ? 0 : 1) : item->childrenFlag;
    }
    return TRUE;
}

// Every miss, including an unknown handle or an unknown flag, answers 0, a null handle.
LRESULT NextItem(Tree& tree, UINT flag, HTREEITEM handle)
{
    const uintptr_t id = IdOf(handle);
    auto result = [](uintptr_t found) { return reinterpret_cast<LRESULT>(Handle(found)); };
    switch (flag) {
    // TVGN_ROOT ignores the handle.
    case TVGN_ROOT: return result(tree.roots.empty() ? 0 : tree.roots.front());
    case TVGN_CARET: return result(tree.caret);
    case TVGN_DROPHILITE: return result(tree.dropHilite);
    case TVGN_CHILD: {
        if (handle == nullptr || handle == TVI_ROOT) {
            return result(tree.roots.empty() ? 0 : tree.roots.front());
        }
        Item* item = Find(tree, id);
        return result(item == nullptr || item->children.empty() ? 0 : item->children.front());
    }
    case TVGN_PARENT: {
        Item* item = Find(tree, id);
        return result(item == nullptr ? 0 : item->parent);
    }
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        Item* item = Find(tree, id);
        if (item == nullptr) {
            return 0;
        }
        const std::vector<uintptr_t>& siblings = ChildList(tree, item->parent);
        const auto at = std::find(siblings.begin(), siblings.end(), id);
        if (flag == TVGN_NEXT) {
            return result(at + 1 == siblings.end() ? 0 : *(at + 1));
        }
        return result(at == siblings.begin() ? 0 : *(at - 1));
    }
    case TVGN_FIRSTVISIBLE:
    case TVGN_LASTVISIBLE:
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        const std::vector<Row> rows = VisibleRows(tree);
        if (rows.empty()) {
            return 0;
        }
        if (flag == TVGN_FIRSTVISIBLE) {
            // A firstVisible past the end, possible before ClampScroll has run, is held to the
            // last row.
            return result(rows[std::min<size_t>(tree.firstVisible, rows.size() - 1)].id);
        }
        if (flag == TVGN_LASTVISIBLE) {
            return result(rows.back().id);
        }
        const int row = RowOf(rows, id);
        if (row < 0) {
            return 0;
        }
        // Neighbours in display order, so the next visible item can be an expanded child or an
        // ancestor's sibling. Stepping off either end gives 0.
        const int next = flag == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
        return next < 0 || next >= static_cast<int>(rows.size()) ? 0 : result(rows[next].id);
    }
    default: return 0;
    }
}

} // namespace nuvex::controls::tree
