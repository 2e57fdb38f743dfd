// Moving and sizing a window by its caption and its sizing edges: the
// person's drag runs in a loop of its own with the capture, and the window
// follows the pointer as it goes. This is how windows move and resize with
// and without a window manager, since every window draws its own frame.
#include "platform/user/window_system.h"

#include <algorithm>

namespace nuvex::user {

namespace {

// The edges a sizing hit code moves.
struct SizingEdges {
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
};

SizingEdges EdgesOf(LRESULT hit)
{
    switch (hit) {
    case HTLEFT: return {true, false, false, false};
    case HTRIGHT: return {false, false, true, false};
    case HTTOP: return {false, true, false, false};
    case HTBOTTOM: return {false, false, false, true};
    case HTTOPLEFT: return {true, true, false, false};
    case HTTOPRIGHT: return {false, true, true, false};
    case HTBOTTOMLEFT: return {true, false, false, true};
    case HTBOTTOMRIGHT: return {false, false, true, true};
    default: return {};
    }
}

// The area the pointer is kept in while it drags (screen): the screen for a
// top-level window, the parent's client area for a child, so that a child
// window's caption stays where the person can reach it.
RECT DragBounds(const Window* w)
{
    if (IsTopLevel(w)) {
        const WindowSystem& system = System();
        return RECT{0, 0, system.screenWidth, system.screenHeight};
    }
    return ScreenClientRect(w->parent);
}

// The rectangle (parent client coordinates) of a drag that started at
// `start` and has come `dx`, `dy` so far.
RECT DraggedRect(const RECT& start, LRESULT hit, int dx, int dy, const MINMAXINFO& limits)
{
    if (hit == HTCAPTION) {
        RECT moved = start;
        OffsetRect(&moved, dx, dy);
        return moved;
    }
    const SizingEdges edges = EdgesOf(hit);
    const int minWidth = limits.ptMinTrackSize.x;
    const int minHeight = limits.ptMinTrackSize.y;
    const int maxWidth = std::max(limits.ptMaxTrackSize.x, minWidth);
    const int maxHeight = std::max(limits.ptMaxTrackSize.y, minHeight);
    RECT r = start;
    if (edges.left) {
        r.left = std::clamp(static_cast<int>(start.left) + dx, static_cast<int>(start.right) - maxWidth,
                            static_cast<int>(start.right) - minWidth);
    }
    if (edges.right) {
        r.right = std::clamp(static_cast<int>(start.right) + dx, static_cast<int>(start.left) + minWidth,
                             static_cast<int>(start.left) + maxWidth);
    }
    if (edges.top) {
        r.top = std::clamp(static_cast<int>(start.top) + dy, static_cast<int>(start.bottom) - maxHeight,
                           static_cast<int>(start.bottom) - minHeight);
    }
    if (edges.bottom) {
        r.bottom = std::clamp(static_cast<int>(start.bottom) + dy, static_cast<int>(start.top) + minHeight,
                              static_cast<int>(start.top) + maxHeight);
    }
    return r;
}

void PlaceAt(HWND hwnd, const RECT& r)
{
    Window* w = W(hwnd);
    if (w == nullptr || EqualRect(&w->rect, &r) != FALSE) {
        return;
    }
    SetWindowPos(hwnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

void TrackSizeMove(HWND hwnd, LRESULT hit, POINT screen)
{
    Window* w = W(hwnd);
    if (w == nullptr || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0 || (w->style & WS_DISABLED) != 0) {
        return;
    }
    const bool moving = hit == HTCAPTION;
    const SizingEdges edges = EdgesOf(hit);
    const bool sizing = edges.left || edges.right || edges.top || edges.bottom;
    if (!moving && (!sizing || (w->style & WS_THICKFRAME) == 0)) {
        return;
    }
    MINMAXINFO limits{};
    limits.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    if ((w = W(hwnd)) == nullptr) {
        return;
    }
    const RECT start = w->rect;
    const RECT bounds = DragBounds(w);
    Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    if (W(hwnd) == nullptr) {
        return;
    }
    SetCapture(hwnd);
    bool cancelled = false;
    while (W(hwnd) != nullptr && GetCapture() == hwnd) {
        MSG msg{};
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE) {
            if (!WaitWhileTracking()) {
                break;
            }
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (IsMouseInput(msg.message)) {
            const POINT at{std::clamp(static_cast<int>(msg.pt.x), static_cast<int>(bounds.left),
                                      static_cast<int>(bounds.right) - 1),
                           std::clamp(static_cast<int>(msg.pt.y), static_cast<int>(bounds.top),
                                      static_cast<int>(bounds.bottom) - 1)};
            PlaceAt(hwnd, DraggedRect(start, hit, at.x - screen.x, at.y - screen.y, limits));
            if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
                break;
            }
            continue;
        }
        if (IsKeyInput(msg.message)) {
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                cancelled = true;
                break;
            }
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (W(hwnd) == nullptr) {
        return;
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (cancelled) {
        PlaceAt(hwnd, start);
    }
    Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

} // namespace nuvex::user
