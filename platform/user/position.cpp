// Window placement: SetWindowPos and its messages, showing and hiding,
// maximising, coordinates and mapping, hit-testing and the window under a
// point.
#include <algorithm>

#include "platform/user/window_system.h"

namespace nuvex::user {

// Climbs parent links until the parent is the desktop or there is no parent, and returns the
// ancestor found there. A null window gives null, and a window that already sits under the desktop
// is returned as it is.
Window* TopLevelOf(Window* w)
{
    Window* desktop = System().Desktop();
    while (w != nullptr && w->parent != desktop && w->parent != nullptr) {
        w = w->parent;
    }
    return w;
}

// `rect` is held in the parent's client coordinates. Each ancestor below the desktop adds its
// window origin plus its client offset. For example, a child at {10,10,50,50} inside a parent at
// {100,200,...} whose client starts at {4,24} ends at {114,234,154,274}. The desktop adds nothing,
// so a top-level rect is taken to be in screen coordinates already.
RECT ScreenWindowRect(const Window* w)
{
    RECT r = w->rect;
    for (const Window* p = w->parent; p != nullptr && p != System().Desktop(); p = p->parent) {
        const int dx = p->rect.left + p->client.left;
        const int dy = p->rect.top + p->client.top;
        r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    return r;
}

// `client` holds offsets from the window's own top-left corner, so the window's screen origin is
// added to each side.
RECT ScreenClientRect(const Window* w)
{
    const RECT r = ScreenWindowRect(w);
    return {r.left + w->client.left, r.top + w->client.top, r.left + w->client.right, r.top + w->client.bottom};
}

// True only when every window from `w` up to the desktop has WS_VISIBLE and the chain actually
// reaches the desktop. A window whose parent links end in null counts as not visible.
bool IsReallyVisible(const Window* w)
{
    const Window* desktop = System().Desktop();
    for (; w != nullptr && w != desktop; w = w->parent) {
        if ((w->style & WS_VISIBLE) == 0) {
            return false;
        }
    }
    return w == desktop;
}

// Only top-level windows own a pixel surface; a child draws into its top-level window's surface.
void ResizeSurface(Window* w)
{
    if (!IsTopLevel(w)) {
        return;
    }
    // At least one pixel, so that a DC of an empty window has a surface.
    const int width = std::max(Width(w->rect), 1);
    const int height = std::max(Height(w->rect), 1);
    // Multiplied in size_t so that large widths and heights do not overflow int.
    const size_t needed = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Only the pixel count is compared. A change from 100x50 to 50x100 keeps the old pixels and
    // does not refill them.
    if (w->pixels.size() == needed) {
        return;
    }
    // A resize keeps nothing: the window repaints what it shows.
    w->pixels.assign(needed, 0xFF000000u | GetSysColor(COLOR_WINDOW));
}

namespace {

// Moves `w` in its sibling list according to `insertAfter`.
void Reorder(Window* w, HWND insertAfter)
{
    // `w` is removed first, so every position found below ignores it. The list holds topmost
    // first.
    auto& list = w->parent->children;
    list.erase(std::remove(list.begin(), list.end(), w), list.end());
    const bool desktopLevel = w->parent == System().Desktop();
    // At desktop level HWND_TOPMOST sets the flag and puts `w` ahead of everything.
    if (insertAfter == HWND_TOPMOST && desktopLevel) {
        w->exStyle |= WS_EX_TOPMOST;
        list.insert(list.begin(), w);
        return;
    }
    // HWND_NOTOPMOST clears the flag and then goes on as HWND_TOP, which lands `w` just below the
    // group of topmost windows.
    if (insertAfter == HWND_NOTOPMOST && desktopLevel) {
        w->exStyle &= ~WS_EX_TOPMOST;
        insertAfter = HWND_TOP;
    }
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w);
        return;
    }
    // HWND_TOPMOST or HWND_NOTOPMOST only reaches this point below desktop level, where it acts as
    // HWND_TOP. A non-topmost desktop-level window skips past the leading topmost windows.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        auto at = list.begin();
        if (desktopLevel && (w->exStyle & WS_EX_TOPMOST) == 0) {
            while (at != list.end() && ((*at)->exStyle & WS_EX_TOPMOST) != 0) {
                ++at;
            }
        }
        list.insert(at, w);
        return;
    }
    // Any other value is taken as a sibling handle, and `w` goes right after that sibling. A
    // handle that matches no sibling puts `w` at the bottom.
    auto after = std::find_if(list.begin(), list.end(), [&](Window* s) { return s->handle == insertAfter; });
    list.insert(after == list.end() ? list.end() : after + 1, w);
}

// After the child `w` changed its place among its siblings (`before` is the
// old order, topmost first): where it and a sibling overlap and their order
// flipped, the one now on top shows there and paints again.
void ShowRestacked(Window* w, const std::vector<Window*>& before)
{
    // A hidden window shows nothing, so a restack of it needs no repaint.
    if ((w->style & WS_VISIBLE) == 0) {
        return;
    }
    const auto& after = w->parent->children;
    // Compares positions in the list. A window missing from a list compares as below every window
    // in it.
    auto above = [](const std::vector<Window*>& list, const Window* a, const Window* b) {
        return std::find(list.begin(), list.end(), a) < std::find(list.begin(), list.end(), b);
    };
    for (Window* sibling : after) {
        RECT overlap{};
        // Skips any pair whose relative order did not change or that does not overlap. Both rects
        // are in the parent's client coordinates, so the overlap is as well.
        if (sibling == w || (sibling->style & WS_VISIBLE) == 0 ||
            above(before, w, sibling) == above(after, w, sibling) ||
            IntersectRect(&overlap, &w->rect, &sibling->rect) == FALSE) {
            continue;
        }
        // Only the window that is now on top has newly exposed pixels.
        Window* shown = above(after, w, sibling) ? w : sibling;
        // Into the shown window's client coordinates.
        OffsetRect(&overlap, -(shown->rect.left + shown->client.left), -(shown->rect.top + shown->client.top));
        RedrawWindow(shown->handle, &overlap, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

// A top-level window may be activated: visible, enabled, not a child.
bool CanActivate(const Window* w)
{
    // Rejects windows that are being destroyed or that carry WS_EX_NOACTIVATE, as well as hidden,
    // disabled and child windows.
    return w != nullptr && IsTopLevel(w) && (w->style & WS_VISIBLE) != 0 && (w->style & WS_DISABLED) == 0 &&
           (w->exStyle & WS_EX_NOACTIVATE) == 0 && !w->destroying;
}

// The window to activate when `gone` stops being active: its owner when it
// can be, else the topmost other top-level window that can.
Window* NextToActivate(Window* gone)
{
    // The owner comes first. Otherwise the desktop's children are scanned in Z-order, topmost
    // first, skipping tool windows and `gone` itself. The result is null when no window qualifies.
    if (gone->owner != nullptr && CanActivate(gone->owner)) {
        return gone->owner;
    }
    for (Window* top : System().Desktop()->children) {
        if (top != gone && CanActivate(top) && (top->exStyle & WS_EX_TOOLWINDOW) == 0) {
            return top;
        }
    }
    return nullptr;
}

} // namespace

// The handle is kept because each call below can send messages whose handlers destroy `w`. After
// every such call the window is looked up again.
void OnWindowHiddenOrGone(Window* w, WindowLeaving leaving)
{
    WindowSystem& system = System();
    const HWND hwnd = w->handle;
    // Capture is released when it is held by `w` or by any of its descendants.
    if (system.capture != nullptr && (system.capture == hwnd || IsChild(hwnd, system.capture))) {
        ReleaseCapture();
    }
    if ((w = W(hwnd)) == nullptr) {
        return;
    }
    // Taken before activation changes, since SetActiveWindow may move focus.
    const bool focusInside = system.focus != nullptr && (system.focus == hwnd || IsChild(hwnd, system.focus));
    if (IsTopLevel(w) && system.active == hwnd) {
        Window* next = NextToActivate(w);
        if (next != nullptr) {
            SetActiveWindow(next->handle);
        } else {
            SetActiveWindow(nullptr);
        }
    } else if (focusInside) {
        Window* parent = w->parent;
        // A destroyed child hands focus to its parent, unless that parent is the desktop. A child
        // that is only hidden clears focus.
        const bool toParent = leaving == WindowLeaving::Destroyed && parent != nullptr && parent != system.Desktop();
        SetFocus(toParent ? parent->handle : nullptr);
    }
    // A last check for focus still inside `w`, for example one put back by a handler during the
    // steps above. Any such focus is cleared.
    if ((w = W(hwnd)) != nullptr && system.focus != nullptr &&
        (system.focus == hwnd || IsChild(hwnd, system.focus))) {
        SetFocus(nullptr);
    }
}

// Screen coordinates are packed as 16-bit words, so a negative x or y travels as its
// two's-complement word.
LRESULT HitTest(HWND hwnd, POINT screen)
{
    return Send(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

namespace {

// Searches the children of `parent` (topmost first) for the window under
// `screen`; windows answering HTTRANSPARENT let the search go on below.
HWND Under(Window* parent, POINT screen, LRESULT* hit)
{
    // Handles are copied first because WM_NCHITTEST handlers may change the child list. Each
    // handle is looked up again before use.
    std::vector<HWND> order;
    for (Window* child : parent->children) {
        order.push_back(child->handle);
    }
    for (HWND handle : order) {
        Window* child = W(handle);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0) {
            continue;
        }
        // Compared in screen coordinates, since `screen` is a screen point.
        RECT r = ScreenWindowRect(child);
        if (!PtInRect(&r, screen)) {
            continue;
        }
        // A disabled top-level window takes the point without acting on it;
        // a disabled child hides what lies under it and its parent is hit.
        if ((child->style & WS_DISABLED) != 0 && IsTopLevel(child)) {
            *hit = HTERROR;
            return handle;
        }
        if ((child->style & WS_DISABLED) != 0) {
            *hit = HTCLIENT;
            return parent != System().Desktop() ? parent->handle : nullptr;
        }
        RECT client = ScreenClientRect(child);
        // Descends only when the point is in the client area, so children are never found under
        // the frame. A deeper window found there wins with its own hit code.
        if (PtInRect(&client, screen)) {
            LRESULT inner = HTNOWHERE;
            HWND deeper = Under(child, screen, &inner);
            if (deeper != nullptr) {
                *hit = inner;
                return deeper;
            }
        }
        // When no descendant claims the point, the window itself is asked. HTTRANSPARENT lets the
        // search go on with the siblings below it.
        LRESULT code = HitTest(handle, screen);
        if (code == HTTRANSPARENT) {
            continue;
        }
        *hit = code;
        return handle;
    }
    return nullptr;
}

} // namespace

// `hitCode` may be null. When no window is found it reports HTNOWHERE.
HWND WindowUnder(POINT screen, LRESULT* hitCode)
{
    LRESULT hit = HTNOWHERE;
    HWND hwnd = Under(System().Desktop(), screen, &hit);
    if (hitCode != nullptr) {
        *hitCode = hwnd != nullptr ? hit : HTNOWHERE;
    }
    return hwnd;
}

// The area is the work area for a top-level window and the parent's client area for a child. By
// default the frame lies just outside the area: with a work area of {0,0,1024,768} and a frame of
// 4, the position is {-4,-4}, the size is {1032,776} and the result is {-4,-4,1028,772}. A
// WM_GETMINMAXINFO handler may change the record. Only the maximised position and size feed the
// result; the track sizes do not. An unknown handle gives an empty rect.
RECT MaximisedRect(HWND hwnd)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return RECT{};
    }
    const WindowSystem& system = System();
    const RECT area = IsTopLevel(w) ? system.workArea : RECT{0, 0, Width(w->parent->client), Height(w->parent->client)};
    const int frame = GetSystemMetrics(SM_CXFRAME);
    MINMAXINFO info{};
    info.ptMaxSize = {Width(area) + 2 * frame, Height(area) + 2 * frame};
    info.ptMaxPosition = {area.left - frame, area.top - frame};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
}

} // namespace nuvex::user

using namespace nuvex::user;

// The desktop cannot be placed, and the call fails for it.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowSystem& system = System();
    Window* w = W(hwnd);
    if (w == nullptr || w == system.Desktop()) {
        return FALSE;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Show and hide flags that would change nothing are dropped, so later steps treat the ones
    // left as real transitions.
    if ((flags & SWP_SHOWWINDOW) != 0 && wasVisible) {
        flags &= ~SWP_SHOWWINDOW;
    }
    if ((flags & SWP_HIDEWINDOW) != 0 && !wasVisible) {
        flags &= ~SWP_HIDEWINDOW;
    }
    // A request for the current position or size turns into SWP_NOMOVE or SWP_NOSIZE, so the
    // messages report no change.
    if ((flags & SWP_NOMOVE) == 0 && x == w->rect.left && y == w->rect.top) {
        flags |= SWP_NOMOVE;
    }
    if ((flags & SWP_NOSIZE) == 0 && cx == Width(w->rect) && cy == Height(w->rect)) {
        flags |= SWP_NOSIZE;
    }
    WINDOWPOS pos{hwnd, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
    // With NOMOVE or NOSIZE set, the record carries the current values, so the
    // WM_WINDOWPOSCHANGING handler sees the real geometry.
    if ((flags & SWP_NOMOVE) != 0) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if ((flags & SWP_NOSIZE) != 0) {
        pos.cx = Width(w->rect);
        pos.cy = Height(w->rect);
    }
    if ((flags & SWP_NOSENDCHANGING) == 0) {
        Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        // The handler may destroy the window or write negative sizes, so both are checked again.
        if ((w = W(hwnd)) == nullptr) {
            return FALSE;
        }
        pos.cx = std::max(pos.cx, 0);
        pos.cy = std::max(pos.cy, 0);
    }
    const RECT oldRect = w->rect;
    const RECT oldClient = w->client;
    RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    const bool sized = Width(newRect) != Width(oldRect) || Height(newRect) != Height(oldRect);
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    // In rgrc, entry 0 is the new window rect, entry 1 the old window rect and entry 2 the old
    // client rect, all in parent coordinates. On return, entry 0 holds the new client rect and is
    // turned into offsets from the new origin. For example, a window rect {10,20,210,170} with a
    // returned {14,44,206,166} gives a client of {4,24,196,146}.
    if (sized || moved || (pos.flags & SWP_FRAMECHANGED) != 0) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = newRect;
        params.rgrc[1] = oldRect;
        params.rgrc[2] = {oldRect.left + oldClient.left, oldRect.top + oldClient.top, oldRect.left + oldClient.right,
                          oldRect.top + oldClient.bottom};
        params.lppos = &pos;
        // A pure move keeps the client offsets and sends no WM_NCCALCSIZE.
        if (sized || (pos.flags & SWP_FRAMECHANGED) != 0) {
            Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
            if ((w = W(hwnd)) == nullptr) {
                return FALSE;
            }
            const RECT& c = params.rgrc[0];
            w->client = {c.left - newRect.left, c.top - newRect.top, c.right - newRect.left, c.bottom - newRect.top};
        }
        w->rect = newRect;
        ResizeSurface(w);
    }
    if ((pos.flags & SWP_NOZORDER) == 0) {
        // The old order is copied so that ShowRestacked can compare it with the new one. Top-level
        // windows get no restack repaint here.
        const std::vector<Window*> before = w->parent->children;
        Reorder(w, pos.hwndInsertAfter);
        if (!IsTopLevel(w) && (pos.flags & SWP_NOREDRAW) == 0) {
            ShowRestacked(w, before);
        }
    }
    if ((pos.flags & SWP_SHOWWINDOW) != 0) {
        w->style |= WS_VISIBLE;
    } else if ((pos.flags & SWP_HIDEWINDOW) != 0) {
        w->style &= ~WS_VISIBLE;
    }
    // Covers moves, size changes and visibility changes; a pure Z-order change is not included.
    const bool geometryChanged = sized || moved || (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
    // Repaint: what the window uncovered in its parent, and the window
    // itself when it appeared, changed size or changed its frame.
    if ((pos.flags & SWP_NOREDRAW) == 0) {
        Window* parent = w->parent;
        // `oldRect` is in the parent's client coordinates, which is what InvalidateUncovered
        // expects. A window whose parent is the desktop skips this step.
        if ((moved || sized || (pos.flags & SWP_HIDEWINDOW) != 0) && wasVisible && parent != system.Desktop() &&
            IsReallyVisible(parent)) {
            InvalidateUncovered(parent, w, oldRect); // parent client coordinates
        }
        // A top-level window that only moved does not invalidate itself. A child that moved does.
        if ((w->style & WS_VISIBLE) != 0 &&
            ((pos.flags & SWP_SHOWWINDOW) != 0 || sized || (pos.flags & SWP_FRAMECHANGED) != 0 ||
             (moved && !IsTopLevel(w)))) {
            InvalidateWhole(w, EraseBackground::Yes, WithFrame::Yes, WithChildren::Yes);
        }
    }
    if (geometryChanged) {
        system.mouseMovePending = true;
    }
    // Activates a visible top-level window when it was shown or reordered and is not already
    // active.
    if ((pos.flags & SWP_NOACTIVATE) == 0 && IsTopLevel(w) && (w->style & WS_VISIBLE) != 0 &&
        ((pos.flags & SWP_SHOWWINDOW) != 0 || (pos.flags & SWP_NOZORDER) == 0) && system.active != hwnd) {
        SetActiveWindow(hwnd);
        if ((w = W(hwnd)) == nullptr) {
            return FALSE;
        }
    }
    // The changed message reports what actually changed.
    WINDOWPOS done{hwnd, pos.hwndInsertAfter, w->rect.left, w->rect.top, Width(w->rect), Height(w->rect), pos.flags};
    // NOMOVE and NOSIZE are added when nothing changed, even if the caller asked for a change.
    if (!moved) {
        done.flags |= SWP_NOMOVE;
    }
    if (!sized) {
        done.flags |= SWP_NOSIZE;
    }
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    // The hide is handled after WM_WINDOWPOSCHANGED, and not at all while the window is being
    // destroyed.
    if ((pos.flags & SWP_HIDEWINDOW) != 0 && (w = W(hwnd)) != nullptr && !w->destroying) {
        OnWindowHiddenOrGone(w, WindowLeaving::Hidden);
    }
    return TRUE;
}

// With SWP_NOZORDER set, the null insert-after handle is never read.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint != FALSE ? 0u : SWP_NOREDRAW));
}

// SWP_NOACTIVATE is not set, so a visible top-level window is also activated.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns the visibility the window had before the call, including on early exits.
BOOL ShowWindow(HWND hwnd, int command)
{
    WindowSystem& system = System();
    Window* w = W(hwnd);
    if (w == nullptr || w == system.Desktop()) {
        return FALSE;
    }
    const BOOL wasVisible = (w->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    bool show = true;
    RECT target = w->rect;
    bool resize = false;
    WPARAM sizeKind = SIZE_RESTORED;
    switch (command) {
    case SW_HIDE:
        show = false;
        flags |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
        break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: flags |= SWP_SHOWWINDOW | SWP_NOACTIVATE; break;
    case SW_SHOWMAXIMIZED: {
        // An already maximised window is not resized, but it is still shown with its frame
        // recomputed.
        if ((w->style & WS_MAXIMIZE) == 0) {
            if ((w->style & WS_MINIMIZE) == 0) {
                // `normalRect` is saved only from the normal state. Going from minimised to
                // maximised keeps the normal rect saved earlier.
                w->normalRect = w->rect;
            }
            // MaximisedRect sends WM_GETMINMAXINFO, which may destroy the window.
            target = MaximisedRect(hwnd);
            if ((w = W(hwnd)) == nullptr) {
                return wasVisible;
            }
            w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            resize = true;
        }
        sizeKind = SIZE_MAXIMIZED;
        flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        flags &= ~SWP_NOZORDER;
        break;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        if ((w->style & WS_MINIMIZE) == 0) {
            if ((w->style & WS_MAXIMIZE) == 0) {
                w->normalRect = w->rect;
            }
            w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            const int cx = GetSystemMetrics(SM_CXMIN) + 48;
            const int cy = GetSystemMetrics(SM_CYMIN);
            // The minimised window takes SM_CXMIN plus 48 by SM_CYMIN at the bottom-left of the
            // work area.
            target = {system.workArea.left, system.workArea.bottom - cy, system.workArea.left + cx,
                      system.workArea.bottom};
            resize = true;
        }
        sizeKind = SIZE_MINIMIZED;
        flags |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // Among the minimising commands, only SW_SHOWMINIMIZED activates.
        if (command != SW_SHOWMINIMIZED) {
            flags |= SWP_NOACTIVATE;
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        // Restoring a maximised or minimised window returns it to `normalRect`. A normal window is
        // only shown.
        if ((w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) {
            w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            target = w->normalRect;
            resize = true;
            flags |= SWP_FRAMECHANGED;
        }
        flags |= SWP_SHOWWINDOW;
        flags &= ~SWP_NOZORDER;
        break;
    case SW_SHOW:
    // Unknown commands act as SW_SHOW.
    default:
        flags |= SWP_SHOWWINDOW;
        flags &= ~SWP_NOZORDER;
        break;
    }
    // ShowWindow never activates or restacks a child window.
    if (!IsTopLevel(w)) {
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    }
    // WM_SHOWWINDOW goes out only when visibility actually changes, and before the position
    // change.
    if (show != (wasVisible != FALSE)) {
        Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (W(hwnd) == nullptr) {
            return wasVisible;
        }
    }
    if (resize) {
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
    }
    // Hiding a window that is already hidden stops here and does nothing more.
    if (!show && !wasVisible) {
        return wasVisible;
    }
    // HWND_TOP is ignored whenever SWP_NOZORDER is still set.
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, Width(target), Height(target), flags);
    if (resize && (w = W(hwnd)) != nullptr && sizeKind != SIZE_RESTORED) {
        // WM_SIZE from the position change said "restored"; say the kind.
        Send(hwnd, WM_SIZE, sizeKind,
             MAKELPARAM(static_cast<WORD>(Width(w->client)), static_cast<WORD>(Height(w->client))));
    }
    return wasVisible;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement)
{
    Window* w = W(hwnd);
    if (w == nullptr || placement == nullptr) {
        return FALSE;
    }
    // The minimised and maximised positions are not tracked and are reported as {-1,-1}.
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    if ((w->style & WS_VISIBLE) == 0) {
        placement->showCmd = SW_HIDE;
    } else if ((w->style & WS_MAXIMIZE) != 0) {
        placement->showCmd = SW_SHOWMAXIMIZED;
    } else if ((w->style & WS_MINIMIZE) != 0) {
        placement->showCmd = SW_SHOWMINIMIZED;
    } else {
        placement->showCmd = SW_SHOWNORMAL;
    }
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    // While the window is maximised or minimised, the normal rect comes from the saved one.
    placement->rcNormalPosition = (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0 ? w->normalRect : w->rect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement)
{
    Window* w = W(hwnd);
    if (w == nullptr || placement == nullptr) {
        return FALSE;
    }
    // While the window is maximised or minimised, the rect is only stored and takes effect at the
    // next restore. Otherwise the window moves at once. The flags and the min and max positions of
    // the record are ignored.
    const RECT& r = placement->rcNormalPosition;
    if ((w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) {
        w->normalRect = r;
    } else {
        SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The result of ShowWindow is ignored, so the call returns TRUE for every known window.
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    return TRUE;
}

// Coordinates -----------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = W(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = w == System().Desktop() ? w->rect : ScreenWindowRect(w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = W(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    *rect = {0, 0, Width(w->client), Height(w->client)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = W(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    // The desktop's client coordinates are screen coordinates, so its points stay unchanged.
    if (w != System().Desktop()) {
        const RECT c = ScreenClientRect(w);
        point->x += c.left;
        point->y += c.top;
    }
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = W(hwnd);
    if (w == nullptr || point == nullptr) {
        return FALSE;
    }
    if (w != System().Desktop()) {
        const RECT c = ScreenClientRect(w);
        point->x -= c.left;
        point->y -= c.top;
    }
    return TRUE;
}

// A null handle stands for the screen. The return value packs dx in the low word and dy in the
// high word. From a client origin at (100,50) to one at (30,20), dx is 70 and dy is 30. The result
// is 0 both on failure and when the offset is zero.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count)
{
    POINT origin{0, 0};
    POINT target{0, 0};
    if (from != nullptr && ClientToScreen(from, &origin) == FALSE) {
        return 0;
    }
    if (to != nullptr && ClientToScreen(to, &target) == FALSE) {
        return 0;
    }
    const int dx = origin.x - target.x;
    const int dy = origin.y - target.y;
    // With null points, the offset is still computed and returned.
    for (UINT i = 0; points != nullptr && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

HWND WindowFromPoint(POINT screen) { return WindowUnder(screen, nullptr); }

// `client` is in the parent's client coordinates, and a point outside that client area gives null.
// The first child in list order that contains the point is returned, hidden or disabled. When none
// does, the parent itself is returned.
HWND ChildWindowFromPoint(HWND parent, POINT client)
{
    Window* p = W(parent);
    if (p == nullptr) {
        return nullptr;
    }
    RECT area{0, 0, Width(p->client), Height(p->client)};
    if (!PtInRect(&area, client)) {
        return nullptr;
    }
    for (Window* child : p->children) {
        if (PtInRect(&child->rect, client)) {
            return child->handle;
        }
    }
    return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle)
{
    if (rect == nullptr) {
        return FALSE;
    }
    // The first matching style picks the border, and the horizontal metric serves all four sides.
    int border = 0;
    if ((style & WS_THICKFRAME) != 0) {
        border = GetSystemMetrics(SM_CXFRAME);
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        border = GetSystemMetrics(SM_CXDLGFRAME);
    } else if ((style & WS_BORDER) != 0) {
        border = GetSystemMetrics(SM_CXBORDER);
    }
    int top = border;
    // A caption needs both bits of WS_CAPTION set.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        top += (exStyle & WS_EX_TOOLWINDOW) != 0 ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    }
    if (menu != FALSE) {
        top += GetSystemMetrics(SM_CYMENU);
    }
    int edge = (exStyle & WS_EX_CLIENTEDGE) != 0 ? GetSystemMetrics(SM_CXEDGE) : 0;
    // The client rect grows into a window rect. With a frame of 4, a caption of 20, no menu and no
    // client edge, {0,0,100,100} becomes {-4,-24,104,104}.
    rect->left -= border + edge;
    rect->right += border + edge;
    rect->top -= top + edge;
    rect->bottom += border + edge;
    return TRUE;
}
