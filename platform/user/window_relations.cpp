// The parent, child and owner relations of windows: ancestry, reparenting,
// siblings in z-order, and enumeration of top-level and child windows.
#include <algorithm>

#include "platform/base/boundary.h"
#include "platform/user/window_system.h"

using namespace nuvex::user;

// The walk moves to the parent before comparing, so a window is never its own child. It stops once
// it reaches a top-level window or the desktop, so the desktop never counts as a parent here.
// Example: a button inside a dialog's group box gives box, then dialog, and the dialog matches
// when parent is the dialog.
BOOL IsChild(HWND parent, HWND hwnd)
{
    Window* p = W(parent);
    Window* w = W(hwnd);
    if (p == nullptr || w == nullptr) {
        return FALSE;
    }
    while (w != nullptr && !IsTopLevel(w) && w != System().Desktop()) {
        w = w->parent;
        if (w == p) {
            return TRUE;
        }
    }
    return FALSE;
}

HWND GetParent(HWND hwnd)
{
    Window* w = W(hwnd);
    if (w == nullptr || w == System().Desktop()) {
        return nullptr;
    }
    // Child windows report their container. A top-level window reports its owner only when it has
    // WS_POPUP, and otherwise null.
    if (!IsTopLevel(w)) {
        return w->parent->handle;
    }
    return (w->style & WS_POPUP) != 0 && w->owner != nullptr ? w->owner->handle : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParentHandle)
{
    WindowSystem& system = System();
    Window* w = W(hwnd);
    if (w == nullptr || w == system.Desktop()) {
        return nullptr;
    }
    Window* newParent = newParentHandle != nullptr ? W(newParentHandle) : system.Desktop();
    // Moving a window under itself or under one of its own descendants would make a cycle in the
    // tree, so that fails with null.
    if (newParent == nullptr || newParent == w || IsChild(hwnd, newParentHandle)) {
        return nullptr;
    }
    Window* oldParent = w->parent;
    const HWND oldHandle = oldParent->handle;
    // Reparenting to the current parent changes nothing, but still returns that parent as success.
    if (newParent == oldParent) {
        return oldHandle;
    }
    const bool visible = IsReallyVisible(w);
    // The old parent is repainted where the window stood before it is unlinked, while w->rect
    // still holds the old position. The desktop is skipped.
    if (visible && oldParent != system.Desktop()) {
        InvalidateUncovered(oldParent, w, w->rect);
    }
    Unlink(w);
    w->parent = newParent;
    w->owner = nullptr;
    // The window keeps its coordinates, now in the new parent's client area,
    // and goes on top of its new siblings.
    newParent->children.insert(newParent->children.begin(), w);
    ResizeSurface(w);
    // Only top-level windows keep a pixel buffer of their own. A window that has become a child
    // releases its buffer's memory.
    if (!IsTopLevel(w)) {
        w->pixels.clear();
        w->pixels.shrink_to_fit();
    }
    if (IsReallyVisible(w)) {
        InvalidateWhole(w, EraseBackground::Yes, WithFrame::Yes, WithChildren::Yes);
    }
    if (system.focus == hwnd || IsChild(hwnd, system.focus)) {
        // Focus stays with the window; its top-level window may change.
    }
    return oldHandle;
}

HWND GetAncestor(HWND hwnd, UINT kind)
{
    WindowSystem& system = System();
    Window* w = W(hwnd);
    if (w == nullptr || w == system.Desktop()) {
        return nullptr;
    }
    switch (kind) {
    case GA_PARENT: return w->parent->handle;
    case GA_ROOT: return TopLevelOf(w)->handle;
    // The owner chain starts at the window's top-level root. This gives the top-level window that
    // no one owns at the end of the chain.
    case GA_ROOTOWNER: {
        Window* root = TopLevelOf(w);
        while (root->owner != nullptr) {
            root = root->owner;
        }
        return root->handle;
    }
    default: return nullptr;
    }
}

HWND GetWindow(HWND hwnd, UINT relation)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    if (relation == GW_CHILD) {
        // Front of children is the top of the z-order, which is where SetParent inserts.
        return w->children.empty() ? nullptr : w->children.front()->handle;
    }
    if (relation == GW_OWNER) {
        return w->owner != nullptr ? w->owner->handle : nullptr;
    }
    // Sibling relations need a parent, so the desktop has no siblings.
    if (w->parent == nullptr) {
        return nullptr;
    }
    const auto& siblings = w->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), w);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.front()->handle;
    case GW_HWNDLAST: return siblings.back()->handle;
    case GW_HWNDNEXT: return (it + 1) != siblings.end() ? (*(it + 1))->handle : nullptr;
    case GW_HWNDPREV: return it != siblings.begin() ? (*(it - 1))->handle : nullptr;
    default: return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    Window* w = hwnd != nullptr ? W(hwnd) : System().Desktop();
    if (w == nullptr || w->children.empty()) {
        return nullptr;
    }
    return w->children.front()->handle;
}

namespace {

// Depth-first and pre-order: each child is passed to the callback before its own descendants. The
// handles are copied first because callbacks may create or destroy windows and change the live
// children vector.
bool EnumDescendants(Window* parent, WNDENUMPROC proc, LPARAM param)
{
    std::vector<HWND> children;
    for (Window* child : parent->children) {
        children.push_back(child->handle);
    }
    for (HWND child : children) {
        Window* c = W(child);
        if (c == nullptr) {
            continue;
        }
        if (Guarded("a window enumeration callback", FALSE, [&] { return proc(child, param); }) == FALSE) {
            return false;
        }
        // The child is looked up again because the callback may have destroyed it. Its subtree is
        // then skipped, but enumeration goes on. A false result stops every level of the
        // recursion.
        if ((c = W(child)) != nullptr && !EnumDescendants(c, proc, param)) {
            return false;
        }
    }
    return true;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param)
{
    // A null parent means the desktop, so every window in the system is visited. FALSE is also
    // returned when a callback stops the walk early.
    Window* p = parent != nullptr ? W(parent) : System().Desktop();
    if (p == nullptr || proc == nullptr) {
        return FALSE;
    }
    return EnumDescendants(p, proc, param) ? TRUE : FALSE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param)
{
    if (proc == nullptr) {
        return FALSE;
    }
    // Only the desktop's direct children are visited, with no recursion. The handles are
    // snapshotted so callbacks may destroy windows safely.
    std::vector<HWND> tops;
    for (Window* top : System().Desktop()->children) {
        tops.push_back(top->handle);
    }
    for (HWND top : tops) {
        if (W(top) != nullptr &&
            Guarded("a window enumeration callback", FALSE, [&] { return proc(top, param); }) == FALSE) {
            return FALSE;
        }
    }
    return TRUE;
}
