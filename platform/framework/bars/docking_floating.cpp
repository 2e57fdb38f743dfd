// The floating frames of bars that left a frame's sides: the mini frame with
// a tool-window caption, and the mini dock frame that holds floating bars,
// moves or docks them by its caption and sizes them by its corners.
#include "platform/framework/bars/docking.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CMiniFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CMiniFrameWnd)

namespace {

constexpr int kDragOutline = 3; // the thickness of a dragged frame's outline

} // namespace

BOOL CMiniFrameWnd::Create(LPCSTR title, DWORD style, const RECT& rect, CWnd* owner)
{
    return CWnd::CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(CS_DBLCLKS), title, style | WS_POPUP, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CMiniDockFrameWnd::Create(CWnd* dockSite, DWORD barStyle)
{
    (void)barStyle;
    m_pDockSite = dockSite;
    if (!CMiniFrameWnd::Create(nullptr, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | MFS_THICKFRAME | MFS_4THICKFRAME,
                               CRect(0, 0, 100, 50), dockSite)) {
        return FALSE;
    }
    if (!m_wndDockBar.Create(this, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT)) {
        return FALSE;
    }
    // The floating bars' commands go where they went while docked.
    m_wndDockBar.SetOwner(dockSite);
    return TRUE;
}

std::vector<CControlBar*> CMiniDockFrameWnd::Bars() const
{
    std::vector<CControlBar*> bars;
    for (CControlBar* bar : AfxDockedBars(m_pDockSite)) {
        if (bar->m_pDockBar == &m_wndDockBar) {
            bars.push_back(bar);
        }
    }
    return bars;
}

void CMiniDockFrameWnd::EndDrag(bool drop)
{
    if (!m_dragging) {
        return;
    }
    m_dragging = false;
    AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    if (!drop) {
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const CPoint dropPoint(cursor.x, cursor.y);
    CWnd* site = m_pDockSite;
    // The frame may go away once its last bar docks: nothing of it is used
    // after the first drop.
    const std::vector<CControlBar*> bars = Bars();
    CRect frame;
    GetWindowRect(&frame);
    for (CControlBar* bar : bars) {
        // A bar that stays afloat puts the frame where the drag took it:
        // the drop moves the bar's top-left, which sits inside the frame.
        CRect barRect;
        bar->GetWindowRect(&barRect);
        const CPoint start(m_dragStart.x + barRect.left - frame.left, m_dragStart.y + barRect.top - frame.top);
        AfxDropControlBar(site, bar, dropPoint, start);
    }
}

LRESULT CMiniDockFrameWnd::CornerAt(CPoint screen) const
{
    // The corners take this many pixels of each side.
    constexpr int kCorner = 8;
    CRect frame;
    GetWindowRect(&frame);
    if (!frame.PtInRect(screen)) {
        return HTNOWHERE;
    }
    const bool left = screen.x < frame.left + kCorner;
    const bool right = screen.x >= frame.right - kCorner;
    const bool top = screen.y < frame.top + kCorner;
    const bool bottom = screen.y >= frame.bottom - kCorner;
    if (top && left) {
        return HTTOPLEFT;
    }
    if (top && right) {
        return HTTOPRIGHT;
    }
    if (bottom && left) {
        return HTBOTTOMLEFT;
    }
    if (bottom && right) {
        return HTBOTTOMRIGHT;
    }
    return HTNOWHERE;
}

void CMiniDockFrameWnd::SizeByCorner()
{
    CRect frame;
    GetWindowRect(&frame);
    CRect sized = frame;
    for (CControlBar* bar : Bars()) {
        if ((bar->GetBarStyle() & CBRS_SIZE_DYNAMIC) == 0) {
            continue;
        }
        bar->m_nFloatSizingHit = m_cornerSizing;
        bar->m_rectFloatSizing = frame;
        bar->CalcDynamicLayout(0, LM_HORZ);
        sized = bar->m_rectFloatSizing;
    }
    // The frame's top-left follows a top or left corner; RecalcLayout then
    // sizes it round its bars.
    if (sized.TopLeft() != frame.TopLeft()) {
        SetWindowPos(nullptr, sized.left, sized.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcLayout();
}

void CMiniDockFrameWnd::EndCornerSizing()
{
    if (m_cornerSizing == 0) {
        return;
    }
    m_cornerSizing = 0;
    for (CControlBar* bar : Bars()) {
        bar->m_nFloatSizingHit = 0;
    }
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
}

void CMiniDockFrameWnd::RecalcLayout()
{
    // The caption shows the title of the first bar that floats here.
    const std::vector<CControlBar*> bars = Bars();
    if (!bars.empty()) {
        CString title;
        bars.front()->GetWindowText(title);
        CString current;
        GetWindowText(current);
        if (current != title) {
            SetWindowText(title);
        }
    }
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    CRect outer(0, 0, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    m_wndDockBar.MoveWindow(&client);
    m_wndDockBar.LayoutBars();
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        // Closing hides the bars; the frame stays for them.
        for (CControlBar* bar : AfxDockedBars(m_pDockSite)) {
            if (bar->m_pDockBar == &m_wndDockBar) {
                bar->ShowWindow(SW_HIDE);
            }
        }
        ShowWindow(SW_HIDE);
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT corner = CornerAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        if (corner != HTNOWHERE && (GetStyle() & (MFS_THICKFRAME | MFS_4THICKFRAME)) != 0) {
            return corner;
        }
        break;
    }
    case WM_NCLBUTTONDOWN:
        if ((wParam == static_cast<WPARAM>(HTTOPLEFT) || wParam == static_cast<WPARAM>(HTTOPRIGHT) ||
             wParam == static_cast<WPARAM>(HTBOTTOMLEFT) || wParam == static_cast<WPARAM>(HTBOTTOMRIGHT)) &&
            m_pDockSite != nullptr) {
            m_cornerSizing = static_cast<int>(wParam);
            m_sizingCursor = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            SetCapture();
            return 0;
        }
        if (wParam == static_cast<WPARAM>(HTCAPTION) && m_pDockSite != nullptr) {
            m_dragging = true;
            m_dragStart = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            GetWindowRect(&m_dragOutline);
            SetCapture();
            AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_cornerSizing != 0) {
            // Sizing the frame moves it under the cursor, which sends a
            // mouse move of its own: only a cursor that moved sizes again.
            POINT cursor{};
            ::GetCursorPos(&cursor);
            if (cursor.x != m_sizingCursor.x || cursor.y != m_sizingCursor.y) {
                m_sizingCursor = CPoint(cursor.x, cursor.y);
                SizeByCorner();
            }
            return 0;
        }
        if (m_dragging) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            CRect moved;
            GetWindowRect(&moved);
            moved.OffsetRect(cursor.x - m_dragStart.x, cursor.y - m_dragStart.y);
            if (moved != m_dragOutline) {
                AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
                m_dragOutline = moved;
                AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_cornerSizing != 0) {
            SizeByCorner();
            EndCornerSizing();
            return 0;
        }
        if (m_dragging) {
            EndDrag(true);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        if (m_cornerSizing != 0 && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            EndCornerSizing();
        }
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            EndDrag(false);
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == static_cast<WPARAM>(HTCAPTION)) {
            // A double click on the caption puts the bars back where they were docked.
            CWnd* site = m_pDockSite;
            std::vector<CControlBar*> bars;
            for (CControlBar* bar : AfxDockedBars(site)) {
                if (bar->m_pDockBar == &m_wndDockBar) {
                    bars.push_back(bar);
                }
            }
            for (CControlBar* bar : bars) {
                AfxDockControlBar(site, bar, bar->m_uMRUDockID);
            }
            return 0;
        }
        break;
    default: break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

void CMiniDockFrameWnd::PostNcDestroy() { delete this; }
