// Control bars: the WM_SIZEPARENT layout along the frame's edges, the
// bar styles and borders, dragging a bar to dock or float it, and idle
// command-UI updates. The tool bar is in controlbar_toolbar.cpp, the status
// bar in controlbar_statusbar.cpp and the dialog bar in
// controlbar_dialogbar.cpp.
#include <algorithm>

#include "platform/framework/bars/controlbar_internal.h"
#include "platform/framework/bars/docking.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {

// Each side whose CBRS_BORDER_* bit is set adds this much in `CalcInsideRect`.
constexpr int kEdge = 2;          // a CBRS_BORDER_* edge
constexpr int kGripper = 8;       // room for the gripper across the bar

} // namespace

using nuvex::framework::bars::kStretchLength;

// The bar takes itself out of its dock bar before it goes, so the dock bar is not left holding it.
CControlBar::~CControlBar()
{
    if (m_pDockBar != nullptr) {
        m_pDockBar->RemoveControlBar(this);
    }
    AfxForgetControlBar(this);
}

// Only the alignment bits are kept: CBRS_ALIGN_ANY | CBRS_GRIPPER keeps 0xF000.
void CControlBar::EnableDocking(DWORD style) { m_dwDockStyle = style & CBRS_ALIGN_ANY; }

// Returns TRUE when the drag consumes the message, and `WindowProc` then stops there. A press
// starts the drag, moves are swallowed, a release drops the bar, and losing capture to another
// window cancels the drag without a drop.
BOOL CControlBar::OnDragMessage(UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        // A bar that cannot dock, has no dock site or is already floating is never dragged from
        // here.
        if (m_dwDockStyle == 0 || m_pDockSite == nullptr || IsFloating()) {
            return FALSE;
        }
        CRect client;
        GetClientRect(&client);
        CRect inside = client;
        CalcInsideRect(inside, IsHorizontal());
        const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Only the gripper and the borders around the items start a drag.
        if (inside.PtInRect(point)) {
            return FALSE;
        }
        m_dragging = true;
        POINT screen = point;
        ClientToScreen(&screen);
        m_dragStart = screen;
        // Capture makes the release arrive even when it happens outside the bar.
        SetCapture();
        return TRUE;
    }
    case WM_LBUTTONUP: {
        if (!m_dragging) {
            return FALSE;
        }
        m_dragging = false;
        ReleaseCapture();
        POINT drop{};
        ::GetCursorPos(&drop);
        AfxDropControlBar(m_pDockSite, this, CPoint(drop.x, drop.y), CPoint(m_dragStart.x, m_dragStart.y));
        return TRUE;
    }
    case WM_MOUSEMOVE: return m_dragging ? TRUE : FALSE;
    case WM_CAPTURECHANGED:
        // The lParam of WM_CAPTURECHANGED is the window gaining capture, so a change back to this
        // bar does not end the drag.
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            m_dragging = false;
        }
        return FALSE;
    default: return FALSE;
    }
}

void CControlBar::SetBarStyle(DWORD style)
{
    // The style is masked to CBRS_ALL; it is only repainted once the window exists.
    m_dwStyle = style & CBRS_ALL;
    if (m_hWnd != nullptr) {
        Invalidate();
    }
}

// No repaint or relayout happens here; the borders apply at the next layout.
void CControlBar::SetBorders(int left, int top, int right, int bottom)
{
    m_cxLeftBorder = left;
    m_cyTopBorder = top;
    m_cxRightBorder = right;
    m_cyBottomBorder = bottom;
}

// For WS_CHILD | WS_VISIBLE | CBRS_TOP, the bar style becomes 0x2800 and WS_CHILD | WS_VISIBLE is
// returned for the window.
DWORD CControlBar::TakeBarStyle(DWORD style)
{
    m_dwStyle = style & CBRS_ALL;
    return style & ~CBRS_ALL;
}

// Default borders 6, 2, 0, 2 with CBRS_TOP and a gripper, laid out horizontally, move the left
// edge in by 6 + 8 = 14, the top by 2 and the bottom by 2 + 2 = 4.
void CControlBar::CalcInsideRect(CRect& rect, BOOL horizontal) const
{
    rect.left += m_cxLeftBorder + kEdge * ((m_dwStyle & CBRS_BORDER_LEFT) != 0 ? 1 : 0);
    rect.top += m_cyTopBorder + kEdge * ((m_dwStyle & CBRS_BORDER_TOP) != 0 ? 1 : 0);
    rect.right -= m_cxRightBorder + kEdge * ((m_dwStyle & CBRS_BORDER_RIGHT) != 0 ? 1 : 0);
    rect.bottom -= m_cyBottomBorder + kEdge * ((m_dwStyle & CBRS_BORDER_BOTTOM) != 0 ? 1 : 0);
    if ((m_dwStyle & CBRS_GRIPPER) != 0 && !IsFloating()) {
        if (horizontal) {
            rect.left += kGripper;
        } else {
            rect.top += kGripper;
        }
    }
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // The borders alone; bars with items add theirs.
    CRect inside(0, 0, 0, 0);
    // Applied to an empty rectangle, the inside turns negative; negating its size gives the total
    // border. With the example in `CalcInsideRect` this is (14, 6).
    CalcInsideRect(inside, horizontal);
    CSize size(-inside.Width(), -inside.Height());
    if (stretch) {
        (horizontal ? size.cx : size.cy) = kStretchLength;
    }
    return size;
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode)
{
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::OnSizeParent(AFX_SIZEPARENTPARAMS* layout)
{
    // Hidden and floating bars take no room from the frame.
    if (layout == nullptr || (GetStyle() & WS_VISIBLE) == 0 || IsFloating()) {
        return;
    }
    CRect free(layout->rect);
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    // A bar with no alignment is laid out as a top bar.
    const BOOL horizontal = (align & CBRS_ORIENT_HORZ) != 0 || align == 0;
    CSize size = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0
                     ? CalcDynamicLayout(-1, (horizontal ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK) |
                                                 (layout->bStretch ? LM_STRETCH : 0))
                     : CalcFixedLayout(layout->bStretch, horizontal);
    CRect bar = free;
    if (horizontal) {
        // The size is clamped to the free space, so a stretched length such as kStretchLength
        // shrinks to the frame's width.
        size.cx = std::min<LONG>(size.cx, free.Width());
        size.cy = std::min<LONG>(size.cy, free.Height());
        bar.right = bar.left + size.cx;
        // Only a bar aligned to the bottom and not also to the top goes to the bottom edge. For
        // example, free (0,0,800,600) with a top bar of height 28 gives the bar (0,0,800,28) and
        // leaves the free rectangle starting at top 28.
        if ((align & CBRS_ALIGN_BOTTOM) != 0 && (align & CBRS_ALIGN_TOP) == 0) {
            bar.top = free.bottom - size.cy;
            layout->rect.bottom -= size.cy;
        } else {
            bar.bottom = free.top + size.cy;
            layout->rect.top += size.cy;
        }
        // Heights of horizontal bars add up in the total, while its width is the widest bar.
        layout->sizeTotal.cy += size.cy;
        layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    } else {
        size.cx = std::min<LONG>(size.cx, free.Width());
        size.cy = std::min<LONG>(size.cy, free.Height());
        bar.bottom = bar.top + size.cy;
        if ((align & CBRS_ALIGN_RIGHT) != 0 && (align & CBRS_ALIGN_LEFT) == 0) {
            bar.left = free.right - size.cx;
            layout->rect.right -= size.cx;
        } else {
            bar.right = free.left + size.cx;
            layout->rect.left += size.cx;
        }
        layout->sizeTotal.cx += size.cx;
        layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    }
    // Without a deferred-position handle, the bar only reports its share and does not move.
    if (layout->hDWP != nullptr) {
        AfxRepositionWindow(layout, m_hWnd, &bar);
    }
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (OnDragMessage(message, wParam, lParam)) {
        return 0;
    }
    switch (message) {
    case WM_SIZEPARENT: OnSizeParent(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)); return 0;
    case WM_IDLEUPDATECMDUI:
        // Hidden bars skip the update. The handlers come from the owner, or from the parent when
        // there is no owner.
        if (IsWindowVisible()) {
            CWnd* target = GetOwner();
            OnUpdateCmdUI(target != nullptr ? target : GetParent(), static_cast<BOOL>(wParam));
        }
        return 0;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM: {
        // What the bar's controls (or the bars a dock bar holds) tell their
        // parent is the owner's to route, unless the bar handles it itself.
        LRESULT result = 0;
        if (OnWndMsg(message, wParam, lParam, &result)) {
            return result;
        }
        // The `owner != this` check keeps a bar that owns itself from sending the message back to
        // itself.
        if (CWnd* owner = GetOwner(); owner != nullptr && owner != this) {
            return owner->SendMessage(message, wParam, lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CControlBar::PostNcDestroy()
{
    // The bar deletes itself only when `m_bAutoDelete` is set; after `delete this` nothing may
    // touch its members.
    if (m_bAutoDelete) {
        delete this;
    }
}
