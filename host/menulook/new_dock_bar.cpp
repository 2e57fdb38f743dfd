// Dock bars and dialog bars in the menu style's look.
#include "host/menulook/new_dock_bar.h"

#include "host/menulook/bar_look.h"
#include "host/menulook/menu_colors.h"
#include "host/menulook/menu_drawing.h"
#include "host/menulook/new_menu.h"
#include "host/menulook/new_menu_bar.h"

IMPLEMENT_DYNCREATE(CNewDockBar, CDockBar)
IMPLEMENT_DYNAMIC(CNewDialogBar, CDialogBar)

namespace {

// Where a menu bar off the start of its dock bar is moved to, along the
// side: its left border and gripper margin before the dock bar's edge.
constexpr int kMenuBarEdge = -5;

} // namespace

// Dock bar -----------------------------------------------------------------------------------

BOOL CNewDockBar::SeparateMenuBarRows()
{
    CWnd* frame = GetParent();
    if (frame == nullptr) {
        return FALSE;
    }
    BOOL moved = FALSE;
    for (CControlBar* bar : AfxDockedBars(frame)) {
        if (bar->m_pDockBar != this || !bar->IsKindOf(RUNTIME_CLASS(CNewMenuBar))) {
            continue;
        }
        int menuRow = -1;
        int menuColumn = -1;
        if (!FindBar(bar, &menuRow, &menuColumn)) {
            continue;
        }
        for (CControlBar* other : AfxDockedBars(frame)) {
            int row = -1;
            int column = -1;
            if (other == bar || other->m_pDockBar != this || !FindBar(other, &row, &column) || row != menuRow) {
                continue;
            }
            // A bar beside the menu bar goes to the row after it.
            RemoveControlBar(other);
            DockControlBar(other, menuRow + 1, -1);
            moved = TRUE;
        }
    }
    return moved;
}

int CNewDockBar::MoveMenuBarsToEdge()
{
    CWnd* frame = GetParent();
    if (frame == nullptr) {
        return 0;
    }
    int moved = 0;
    for (CControlBar* bar : AfxDockedBars(frame)) {
        if (bar->m_pDockBar != this || !bar->IsKindOf(RUNTIME_CLASS(CNewMenuBar)) || bar->GetSafeHwnd() == nullptr) {
            continue;
        }
        CRect rect;
        bar->GetWindowRect(&rect);
        ScreenToClient(&rect);
        CPoint to = rect.TopLeft();
        if ((bar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0 && rect.left > 0) {
            to.x = kMenuBarEdge;
        } else if (rect.top > 0) {
            to.y = kMenuBarEdge;
        } else {
            continue;
        }
        bar->SetWindowPos(nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++moved;
    }
    return moved;
}

BOOL CNewDockBar::EraseBackground(HDC dc)
{
    CMenuBackgroundBrush* brush = GetMenuBackgroundBrush();
    if (brush == nullptr) {
        return FALSE;
    }
    CRect bar;
    GetWindowRect(&bar);
    CRect parent;
    if (CWnd* frame = GetParent()) {
        frame->GetWindowRect(&parent);
    }
    UnrealizeObject(brush->GetSafeHandle());
    POINT old{};
    SetBrushOrgEx(dc, parent.left - bar.left, 0, &old);
    RECT clip{};
    GetClipBox(dc, &clip);
    FillRect(dc, &clip, static_cast<HBRUSH>(brush->GetSafeHandle()));
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
    return TRUE;
}

// The window's frame: the client area left out, the rest erased with the
// menu background through WM_ERASEBKGND, then the bar's gripper.
void CNewDockBar::PaintNonClient()
{
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr) {
        return;
    }
    const NonClientFrame frame = NonClientFrameOf(m_hWnd);
    CRect window = frame.window;
    CRect client = frame.client;
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    IntersectClipRect(dc, window.left, window.top, window.right, window.bottom);
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // A dock bar has a gripper only when its style asks for one.
    const GripperBorders borders{m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder};
    DrawBarGripper(dc, window, m_dwStyle, borders, window, window);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CNewDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZEPARENT: {
        SeparateMenuBarRows();
        // Before the rows are laid out, which then puts the menu bar at
        // the start of its row again.
        const auto* layout = reinterpret_cast<const AFX_SIZEPARENTPARAMS*>(lParam);
        if (layout != nullptr && layout->hDWP != nullptr) {
            MoveMenuBarsToEdge();
        }
        return CDockBar::WindowProc(message, wParam, lParam);
    }
    case WM_NCPAINT:
        PaintNonClient();
        return 0;
    case WM_ERASEBKGND:
        if (EraseBackground(reinterpret_cast<HDC>(wParam))) {
            return 1;
        }
        break;
    default: break;
    }
    return CDockBar::WindowProc(message, wParam, lParam);
}

// Dialog bar ---------------------------------------------------------------------------------

void CNewDialogBar::DoPaint(HDC dc)
{
    CRect client;
    GetClientRect(&client);
    DrawBorders(dc, client);
    DrawGripper(dc, client);
}

void CNewDialogBar::DrawBorders(HDC dc, CRect& rect)
{
    const int code = CNewMenu::GetMenuDrawMode();
    if (code == 2 || code == 3 || (code >= 6 && code <= 11)) {
        return;
    }
    if ((m_dwStyle & CBRS_BORDER_ANY) != 0) {
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
    }
}

void CNewDialogBar::DrawGripper(HDC dc, const CRect& rect)
{
    // The dialog bar's runs keep clear of the top and bottom borders only.
    const GripperBorders borders{0, m_cyTopBorder, 0, m_cyBottomBorder};
    DrawBarGripper(dc, rect, m_dwStyle, borders, RECT{rect.left, rect.top + 2, rect.right - 1, rect.bottom - 3},
                   RECT{rect.left + 2, rect.top, rect.right - 3, rect.bottom - 1});
}

// The dialog bar's own background (not the toolbar's: no light line along
// its inside edge): the window rectangle in client coordinates while
// docked, the client rectangle while floating.
void CNewDialogBar::EraseBackground(HDC dc)
{
    const bool docked = !IsFloating();
    CRect r;
    if (docked) {
        GetWindowRect(&r);
        ScreenToClient(&r);
    } else {
        GetClientRect(&r);
    }
    const bool horizontal = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    const int code = CNewMenu::GetMenuDrawMode();
    if (code == 2 || code == 3) {
        FillSolidRect(dc, &r, MixColor86(GetMenuFaceColor(), ::GetSysColor(COLOR_WINDOW)));
        return;
    }
    if (code < 6 || code > 11) {
        FillSolidRect(dc, &r, ::GetSysColor(COLOR_3DLIGHT));
        return;
    }
    if (docked) {
        FillDockBackground(m_hWnd, dc, r);
    }
    if (GetScreenColorDepth() < 256) {
        CRect narrowed = r;
        if (!horizontal) {
            narrowed.left += 2;
            narrowed.right -= 3;
        } else if (docked) {
            narrowed.top += 2;
            narrowed.bottom -= 2;
        }
        const COLORREF base = code <= 7 ? GetMenuBarBkColor(nullptr) : GetHighlightColor();
        FillSolidRect(dc, &narrowed, DarkenColorBy(30, base));
        return;
    }
    const ShadedBarColours colours = BarGradientColours(code);
    if (!horizontal) {
        if (docked && colours.line != CLR_INVALID) {
            const RECT line{r.right - 3, r.top, r.right - 2, r.bottom};
            FillSolidRect(dc, &line, colours.line);
        }
        const int half = r.right / 2;
        DrawGradient(dc, RECT{r.left + 2, r.top, half, r.bottom}, colours.light, colours.mid,
                     GradientDirection::Horizontal, NearestColor::No);
        DrawGradient(dc, RECT{half, r.top, r.right - 3, r.bottom}, colours.mid, colours.dark,
                     GradientDirection::Horizontal, NearestColor::No);
        return;
    }
    const int half = r.bottom / 2;
    DrawGradient(dc, RECT{r.left, r.top + 2, r.right, half}, colours.light, colours.mid, GradientDirection::Vertical,
                 NearestColor::No);
    DrawGradient(dc, RECT{r.left, half, r.right, docked ? r.bottom - 2 : r.bottom}, colours.mid, colours.dark,
                 GradientDirection::Vertical, NearestColor::No);
    if (docked && colours.line != CLR_INVALID) {
        const RECT line{r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 2};
        FillSolidRect(dc, &line, colours.line);
    }
}

// The frame: borders round the window rectangle outside the client area,
// the background through WM_ERASEBKGND (at the window's top-left while
// docked), then the gripper.
void CNewDialogBar::PaintNonClient()
{
    HDC dc = ::GetWindowDC(m_hWnd);
    if (dc == nullptr) {
        return;
    }
    const NonClientFrame frame = NonClientFrameOf(m_hWnd);
    CRect window = frame.window;
    CRect client = frame.client;
    // The window's top-left in client coordinates: where the background
    // starts while docked.
    CRect inClient;
    GetWindowRect(&inClient);
    ScreenToClient(&inClient);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    CRect borders = window;
    DrawBorders(dc, borders);
    IntersectClipRect(dc, window.left, window.top, window.right, window.bottom);
    POINT oldOrigin{};
    const bool docked = !IsFloating();
    if (docked) {
        SetWindowOrgEx(dc, inClient.left, inClient.top, &oldOrigin);
    }
    SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if (docked) {
        SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    }
    DrawGripper(dc, window);
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CNewDialogBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: EraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    case WM_NCPAINT: PaintNonClient(); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(m_hWnd, &ps);
        if (dc != nullptr) {
            DoPaint(dc);
        }
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    default: return CDialogBar::WindowProc(message, wParam, lParam);
    }
}
