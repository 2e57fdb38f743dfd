// The tree view's label editing in place: an edit control over an item's
// label, asked for with TVN_BEGINLABELEDIT and reported with
// TVN_ENDLABELEDIT when Enter, Esc or the loss of the focus ends it.
#include <algorithm>
#include <utility>

#include "platform/controls/tree_model.h"

namespace nuvex::controls::tree {
namespace {

// Edits an item's label in place: a child edit control is created over the label, its procedure is
// replaced by EditorProc, and the result is reported to the parent with TVN_ENDLABELEDIT. An edit
// starts at once through BeginLabelEdit, or later through ArmLabelEdit's timer, whose tick in
// OnEditTimer starts it only if the armed item still has the caret and the tree still has the
// focus. The Tree carries the shared state: editor, editorBase, editing, editPending and
// endingEdit. After every notification the code checks again that the window and the item still
// exist, because the receiver may destroy either.
constexpr int kEditorSlack = 12; // room after the text, so typing does not scroll at once
// Lower bound on the editor's width in pixels; a label 20 pixels wide gives max(20 + 12, 40) = 40.
constexpr int kEditorMinWidth = 40;

// The editor's procedure over the edit class: Enter and Esc end the edit
// instead of reaching the edit (or a dialog around the tree), and losing
// the focus keeps the text.
LRESULT CALLBACK EditorProc(HWND editor, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The tree is found through the editor's parent, so the procedure itself holds no state.
    HWND treeWindow = GetParent(editor);
    Tree* tree = treeWindow != nullptr ? StateOf<Tree>(treeWindow) : nullptr;
    // editorBase is the edit class's procedure saved by BeginLabelEdit; DefWindowProcA is used
    // only when no tree state is found.
    WNDPROC base = tree != nullptr && tree->editorBase != nullptr ? tree->editorBase : DefWindowProcA;
    // An editor that is no longer tree->editor, such as one EndLabelEdit has handed a posted
    // WM_CLOSE, gets plain edit behaviour until it is destroyed.
    if (tree == nullptr || tree->editor != editor) {
        return CallWindowProcA(base, editor, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_GETDLGCODE: {
        // The editor keeps Enter, Esc and Tab (no dialog moves on while a
        // label is edited) besides what the edit keeps; Ctrl+O and the
        // like still reach the frame.
        const LRESULT code = CallWindowProcA(base, editor, msg, wParam, lParam);
        // lParam is the message being asked about, or null for a plain query; with null the editor
        // claims every key.
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        const bool own = key == nullptr || (key->message == WM_KEYDOWN && (key->wParam == VK_RETURN ||
                                                                           key->wParam == VK_ESCAPE ||
                                                                           key->wParam == VK_TAB));
        return own ? code | DLGC_WANTALLKEYS : code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            EndLabelEdit(treeWindow, *tree, wParam == VK_ESCAPE ? LabelEnd::Cancel : LabelEnd::Accept);
            return 0;
        }
        break;
    case WM_CHAR:
        // Enter and Esc also arrive as characters after translation; they are swallowed so they
        // never reach the edit.
        if (wParam == '\r' || wParam == 0x1B) {
            return 0;
        }
        break;
    case WM_KILLFOCUS: {
        // The edit handles the focus loss first; the state is then checked again before the edit
        // ends, in case it changed meanwhile.
        const LRESULT result = CallWindowProcA(base, editor, msg, wParam, lParam);
        if (StateOf<Tree>(treeWindow) == tree && tree->editor == editor) {
            // Leaving makes EndLabelEdit post WM_CLOSE instead of destroying the editor while the
            // focus is moving.
            EndLabelEdit(treeWindow, *tree, LabelEnd::Accept, EditorFocus::Leaving);
        }
        return result;
    }
    default: break;
    }
    return CallWindowProcA(base, editor, msg, wParam, lParam);
}

// Fills the item fields shared by both label notifications; the caller sets pszText and
// cchTextMax, and the 0xFFFF state mask marks the low sixteen state bits as valid.
void FillDispInfo(NMTVDISPINFOA& nm, const Item& item)
{
    nm.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
    nm.item.hItem = Handle(item.id);
    nm.item.state = item.state;
    nm.item.stateMask = 0xFFFF;
    nm.item.lParam = item.lParam;
}

} // namespace

// Starts an edit of item id and returns the editor, or nullptr when the item is missing, selection
// fails, the parent refuses through a nonzero TVN_BEGINLABELEDIT result, the item has no visible
// row, or the editor can't be created.
HWND BeginLabelEdit(HWND hwnd, Tree& tree, uintptr_t id)
{
    tree.editPending = 0;
    KillTimer(hwnd, kEditTimer);
    // A running edit is accepted first; its TVN_ENDLABELEDIT receiver may destroy the tree, which
    // shows as StateOf no longer returning this tree.
    if (tree.editor != nullptr) {
        EndLabelEdit(hwnd, tree, LabelEnd::Accept);
        if (StateOf<Tree>(hwnd) != &tree) {
            return nullptr;
        }
    }
    Item* item = Find(tree, id);
    if (item == nullptr) {
        return nullptr;
    }
    // Moving the caret sends selection notifications, so the window and the item are looked up
    // again before the pointer is used.
    if (tree.caret != id && !Select(hwnd, tree, id, TVC_UNKNOWN)) {
        return nullptr;
    }
    if (!IsWindow(hwnd) || (item = Find(tree, id)) == nullptr) {
        return nullptr;
    }
    std::string text = DisplayText(hwnd, *item);
    NMTVDISPINFOA nm{};
    FillDispInfo(nm, *item);
    nm.item.pszText = text.data();
    // The size counts the terminating null: a five-character label gives 6.
    nm.item.cchTextMax = static_cast<int>(text.size() + 1);
    if (SendNotify(hwnd, TVN_BEGINLABELEDITA, &nm.hdr) != 0 || !IsWindow(hwnd) || (item = Find(tree, id)) == nullptr) {
        return nullptr;
    }
    EnsureVisible(hwnd, tree, id);
    const std::vector<Row> rows = VisibleRows(tree);
    // After scrolling, an item with no row in VisibleRows can't be edited, and nullptr is
    // returned.
    const int row = RowOf(rows, id);
    if (row < 0) {
        return nullptr;
    }
    const RowLayout layout = LayoutRow(hwnd, tree, *item, rows[row].level, row);
    RECT client{};
    GetClientRect(hwnd, &client);
    HFONT font = ControlFont(tree.font);
    const int width = std::max(TextWidth(font, text) + kEditorSlack, kEditorMinWidth);
    // The editor never reaches past the client area: with text 100 pixels wide it wants 112, but a
    // label at 50 in a client 120 wide gets 70.
    const int right = std::min(static_cast<int>(client.right), static_cast<int>(layout.label.left) + width);
    HWND editor = CreateWindowExA(0, "Edit", text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, layout.label.left,
                                  layout.label.top, std::max(right - static_cast<int>(layout.label.left), 1),
                                  layout.label.bottom - layout.label.top, hwnd, nullptr, nullptr, nullptr);
    if (editor == nullptr) {
        return nullptr;
    }
    SendMessageA(editor, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The edit's own procedure is saved before it is replaced, so EditorProc can forward to it.
    tree.editorBase = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(editor, GWL_WNDPROC));
    SetWindowLongPtrA(editor, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorProc));
    // Set before SetFocus, so EditorProc recognises the editor when the focus messages arrive.
    tree.editor = editor;
    tree.editing = id;
    SendMessageA(editor, EM_SETSEL, 0, -1);
    ShowWindow(editor, SW_SHOW);
    SetFocus(editor);
    // The focus change sends the tree's NM_KILLFOCUS, whose receiver may end the edit or destroy
    // the editor, so the editor is returned only if it still exists.
    return IsWindow(editor) ? editor : nullptr;
}

// Returns false when no edit runs or one is already ending, otherwise true. Cancel sends a null
// pszText; on accept, a nonzero TVN_ENDLABELEDIT result stores the new text, then the editor is
// dropped and the tree repainted.
bool EndLabelEdit(HWND hwnd, Tree& tree, LabelEnd end, EditorFocus focus)
{
    const bool cancel = end == LabelEnd::Cancel;
    const bool focusLeaving = focus == EditorFocus::Leaving;
    // endingEdit stops re-entry, for example when the notification's receiver moves the focus and
    // the editor's WM_KILLFOCUS calls back in here.
    if (tree.editor == nullptr || tree.endingEdit) {
        return false;
    }
    tree.endingEdit = true;
    HWND editor = tree.editor;
    const uintptr_t id = tree.editing;
    std::string text;
    if (!cancel) {
        // The buffer holds the length plus a null, then shrinks to the count copied: "abc" gives a
        // buffer of 4 and a string of 3.
        text.resize(static_cast<size_t>(std::max(GetWindowTextLengthA(editor), 0)) + 1);
        text.resize(static_cast<size_t>(GetWindowTextA(editor, text.data(), static_cast<int>(text.size()))));
    }
    if (Item* item = Find(tree, id)) {
        NMTVDISPINFOA nm{};
        FillDispInfo(nm, *item);
        nm.item.pszText = cancel ? nullptr : text.data();
        nm.item.cchTextMax = cancel ? 0 : static_cast<int>(text.size() + 1);
        const LRESULT keep = SendNotify(hwnd, TVN_ENDLABELEDITA, &nm.hdr);
        // With the tree gone its state went too, so nothing more is touched.
        if (!IsWindow(hwnd)) {
            return true;
        }
        Item* still = Find(tree, id);
        // A zero result, a cancel or a deleted item leaves the label as it was.
        if (!cancel && keep != 0 && still != nullptr) {
            // Callback items hold no text of their own, so the new text goes back to the owner in
            // TVN_SETDISPINFO with only the handle and text marked valid.
            if (still->textCallback) {
                NMTVDISPINFOA set{};
                FillDispInfo(set, *still);
                set.item.mask = TVIF_HANDLE | TVIF_TEXT;
                set.item.pszText = text.data();
                SendNotify(hwnd, TVN_SETDISPINFOA, &set.hdr);
            } else {
                still->text = text;
            }
        }
    }
    if (!IsWindow(hwnd)) {
        return true;
    }
    // Cleared before the editor goes, so EditorProc treats its last messages as those of a retired
    // editor.
    tree.editor = nullptr;
    tree.editing = 0;
    if (focusLeaving) {
        // The focus is on its way to another window: destroying the editor
        // now would hand it to the tree first.
        PostMessageA(editor, WM_CLOSE, 0, 0);
    } else if (IsWindow(editor)) {
        DestroyWindow(editor);
    }
    // Cleared only once the editor has been dealt with.
    tree.endingEdit = false;
    Redraw(hwnd, tree);
    return true;
}

// Arms a delayed edit one double-click interval away; a double click, a new button press or a
// direct edit clears editPending and kills the timer, so the edit never starts.
void ArmLabelEdit(HWND hwnd, Tree& tree, uintptr_t id)
{
    tree.editPending = id;
    SetTimer(hwnd, kEditTimer, GetDoubleClickTime(), nullptr);
}

void OnEditTimer(HWND hwnd, Tree& tree)
{
    KillTimer(hwnd, kEditTimer);
    // editPending is cleared on each tick, so a stray later tick starts nothing.
    const uintptr_t id = std::exchange(tree.editPending, 0);
    if (id != 0 && id == tree.caret && GetFocus() == hwnd) {
        BeginLabelEdit(hwnd, tree, id);
    }
}

} // namespace nuvex::controls::tree
