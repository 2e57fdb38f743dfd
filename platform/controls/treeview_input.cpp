// The tree view's mouse and keys: focus, clicks, double clicks, right
// clicks, drags and caret moves, with their notifications in the order a
// person's input produces them.
#include <algorithm>
#include <cstdlib>

#include "platform/controls/tree_model.h"

namespace nuvex::controls::tree {
namespace {

// Turns mouse and key input into tree actions and notifications. A press records the item under
// the mouse, whether it already had the caret's label, the button and the point, and captures the
// mouse; a move of at least kDragDistance pixels on either axis turns that press into
// TVN_BEGINDRAG or TVN_BEGINRDRAG, and a release without a drag becomes NM_CLICK or NM_RCLICK
// followed by a selection, a context menu or an armed label edit. The fields pressed, leftDown,
// rightDown and downAt carry the press from button-down to move and button-up. After each
// notification the code checks that the window still exists.
constexpr int kDragDistance = 4; // pixels a pressed mouse moves before a drag starts

POINT ScreenPoint(HWND hwnd, POINT client)
{
    ClientToScreen(hwnd, &client);
    return client;
}

} // namespace

// Records a press and captures the mouse; a left press on an expand button only toggles the item
// and records nothing.
void OnButtonDown(HWND hwnd, Tree& tree, LPARAM lParam, Button button)
{
    const bool right = button == Button::Right;
    tree.editPending = 0;
    KillTimer(hwnd, kEditTimer);
    // Taken before SetFocus, so a click that brings the focus never counts as a second click on
    // the caret.
    const bool hadFocus = GetFocus() == hwnd;
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
        // Focusing sends NM_SETFOCUS, whose receiver may destroy the tree.
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    TVHITTESTINFO hit{PointOf(lParam), 0, nullptr};
    HitTest(hwnd, tree, &hit);
    if (!right && (hit.flags & TVHT_ONITEMBUTTON) != 0) {
        Expand(hwnd, tree, IdOf(hit.hItem), TVE_TOGGLE, By::Person);
        return;
    }
    tree.pressed = (hit.flags & TVHT_ONITEM) != 0 ? IdOf(hit.hItem) : 0;
    // True only when the tree already had the focus and the press landed on the label of the item
    // with the caret; OnButtonUp needs it to arm an edit.
    tree.pressedWasCaret = hadFocus && tree.pressed != 0 && tree.pressed == tree.caret && (hit.flags & TVHT_ONITEMLABEL) != 0;
    tree.leftDown = !right;
    tree.rightDown = right;
    tree.downAt = hit.pt;
    // Capture makes the release and the moves arrive here even outside the tree.
    SetCapture(hwnd);
}

void OnMouseMove(HWND hwnd, Tree& tree, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    // A press at (10,10) moving to (13,14) starts a drag, since the vertical distance 4 reaches
    // kDragDistance.
    if ((tree.leftDown || tree.rightDown) && tree.pressed != 0 && (style & TVS_DISABLEDRAGDROP) == 0 &&
        (std::abs(pt.x - tree.downAt.x) >= kDragDistance || std::abs(pt.y - tree.downAt.y) >= kDragDistance)) {
        const UINT code = tree.leftDown ? TVN_BEGINDRAGA : TVN_BEGINRDRAGA;
        const uintptr_t item = tree.pressed;
        // The press is cleared before the notification, so the later button-up finds no press and
        // sends no click.
        tree.pressed = 0;
        tree.leftDown = tree.rightDown = false;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        NotifyTree(hwnd, tree, code, 0, 0, item, tree.downAt);
        return;
    }
    // Hot tracking repaints only when the item under the mouse changes.
    if ((style & TVS_TRACKSELECT) != 0) {
        TVHITTESTINFO hit{pt, 0, nullptr};
        HitTest(hwnd, tree, &hit);
        const uintptr_t hot = (hit.flags & TVHT_ONITEM) != 0 ? IdOf(hit.hItem) : 0;
        if (hot != tree.hot) {
            tree.hot = hot;
            Redraw(hwnd, tree);
        }
    }
}

void OnButtonUp(HWND hwnd, Tree& tree, LPARAM lParam, Button button)
{
    const bool right = button == Button::Right;
    // A release with no matching press, such as after a drag started, does nothing.
    if ((right && !tree.rightDown) || (!right && !tree.leftDown)) {
        return;
    }
    tree.leftDown = tree.rightDown = false;
    const uintptr_t pressed = tree.pressed;
    tree.pressed = 0;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    const POINT pt = PointOf(lParam);
    if (right) {
        // A nonzero NM_RCLICK result means the parent handled it, and no WM_CONTEXTMENU follows.
        if (SendSimpleNotify(hwnd, NM_RCLICK) == 0 && IsWindow(hwnd)) {
            const POINT screen = ScreenPoint(hwnd, pt);
            // WM_CONTEXTMENU takes screen coordinates packed as two 16-bit halves.
            SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                         MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        return;
    }
    if (SendSimpleNotify(hwnd, NM_CLICK) != 0 || !IsWindow(hwnd)) {
        return;
    }
    TVHITTESTINFO hit{pt, 0, nullptr};
    HitTest(hwnd, tree, &hit);
    // The item is selected only when the release lands on the same item that was pressed.
    if (pressed != 0 && (hit.flags & TVHT_ONITEM) != 0 && IdOf(hit.hItem) == pressed) {
        Select(hwnd, tree, pressed, TVC_BYMOUSE);
        // A second click on the label of the item that has the caret edits
        // it, unless a double click follows.
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
        if (IsWindow(hwnd) && (style & TVS_EDITLABELS) != 0 && tree.pressedWasCaret && tree.caret == pressed &&
            (hit.flags & TVHT_ONITEMLABEL) != 0) {
            ArmLabelEdit(hwnd, tree, pressed);
        }
    }
}

// Sends TVN_KEYDOWN, whose result is ignored, then moves the caret among the visible rows or
// expands and collapses the caret's item.
void OnKeyDown(HWND hwnd, Tree& tree, WPARAM key)
{
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(key);
    SendNotify(hwnd, TVN_KEYDOWN, &nm.hdr);
    if (!IsWindow(hwnd)) {
        return;
    }
    const std::vector<Row> rows = VisibleRows(tree);
    if (rows.empty()) {
        return;
    }
    // row is negative when the caret has no visible row; movement keys then go to the first row.
    const int row = RowOf(rows, tree.caret);
    RECT client{};
    GetClientRect(hwnd, &client);
    // A client 200 pixels high with 16-pixel items gives a page of 12, so Page Down from row 3
    // goes to row 14, the last of that page.
    const int page = std::max(1, client.bottom / std::max(1, ItemHeight(tree)));
    auto moveTo = [&](int target) {
        // Clamping keeps Home, End and paging inside the list; Up on row 0 stays on row 0.
        target = std::clamp(target, 0, static_cast<int>(rows.size()) - 1);
        Select(hwnd, tree, rows[target].id, TVC_BYKEYBOARD);
    };
    Item* caret = Find(tree, tree.caret);
    switch (key) {
    case VK_UP: moveTo(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: moveTo(row < 0 ? 0 : row + 1); break;
    case VK_HOME: moveTo(0); break;
    case VK_END: moveTo(static_cast<int>(rows.size()) - 1); break;
    case VK_PRIOR: moveTo(row < 0 ? 0 : row - page + 1); break;
    case VK_NEXT: moveTo(row < 0 ? 0 : row + page - 1); break;
    // Left collapses an expanded item with children, otherwise moves to its parent.
    case VK_LEFT:
        if (caret == nullptr) {
            moveTo(0);
        } else if (IsExpanded(*caret) && HasChildren(*caret)) {
            Expand(hwnd, tree, caret->id, TVE_COLLAPSE, By::Person);
        } else if (caret->parent != 0) {
            Select(hwnd, tree, caret->parent, TVC_BYKEYBOARD);
        }
        break;
    // Right expands a collapsed item with children, otherwise moves to its first child when it has
    // one.
    case VK_RIGHT:
        if (caret == nullptr) {
            moveTo(0);
        } else if (!IsExpanded(*caret) && HasChildren(*caret)) {
            Expand(hwnd, tree, caret->id, TVE_EXPAND, By::Person);
        } else if (!caret->children.empty()) {
            Select(hwnd, tree, caret->children.front(), TVC_BYKEYBOARD);
        }
        break;
    case VK_ADD:
        if (caret != nullptr) {
            Expand(hwnd, tree, caret->id, TVE_EXPAND, By::Person);
        }
        break;
    case VK_SUBTRACT:
        if (caret != nullptr) {
            Expand(hwnd, tree, caret->id, TVE_COLLAPSE, By::Person);
        }
        break;
    case VK_RETURN: SendSimpleNotify(hwnd, NM_RETURN); break;
    default: break;
    }
}

void OnDoubleClick(HWND hwnd, Tree& tree, LPARAM lParam)
{
    // Clearing the armed edit keeps the first click of a double click from opening an editor.
    tree.editPending = 0;
    KillTimer(hwnd, kEditTimer);
    if (SendSimpleNotify(hwnd, NM_DBLCLK) != 0 || !IsWindow(hwnd)) {
        return;
    }
    TVHITTESTINFO hit{PointOf(lParam), 0, nullptr};
    HitTest(hwnd, tree, &hit);
    // A double click on an item or its button toggles its expansion, unless the parent returned
    // nonzero from NM_DBLCLK.
    if ((hit.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)) != 0) {
        Expand(hwnd, tree, IdOf(hit.hItem), TVE_TOGGLE, By::Person);
    }
}

} // namespace nuvex::controls::tree
