// The status bar in the menu style's look: background, panes and grip.
#include "host/menulook/new_status_bar.h"

#include <algorithm>

#include "host/menulook/menu_colors.h"
#include "host/menulook/menu_drawing.h"
#include "host/menulook/new_menu.h"
#include "platform/gdi/dc_guards.h"

IMPLEMENT_DYNAMIC(CNewStatusBar, CStatusBar)

namespace {

COLORREF Sys(int index) { return GetSysColor(index); }

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Fills a 2×2 pixel square at (x, y).
void Square(HDC dc, int x, int y, COLORREF colour)
{
    const RECT r{x, y, x + 2, y + 2};
    FillSolidRect(dc, &r, colour);
}

void Line(HDC dc, int x0, int y0, int x1, int y1)
{
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

} // namespace

void DrawGripDots(HDC dc, const RECT& r, COLORREF dot, COLORREF highlight)
{
    // Example: a 16×16 rect gives n = 4. Columns 0, 1 and 2 hold 3, 2 and 1 dots, running right to
    // left and stacked upward from the bottom, which forms the triangle.
    const int n = std::min((r.right - r.left) / 4, (r.bottom - r.top) / 4);
    for (int column = 0; n - 1 - column > 0; ++column) {
        const int x = r.right - 4 - 4 * column;
        for (int k = 0; k < n - 1 - column; ++k) {
            const int y = r.bottom - 3 - 4 * k;
            // The highlight square sits one pixel down-right and is drawn first, so the dot covers
            // all of it but its lower-right edge.
            if (highlight != CLR_INVALID) {
                Square(dc, x + 1, y + 1, highlight);
            }
            Square(dc, x, y, dot);
        }
    }
}

void DrawGripLines(HDC dc, const RECT& r)
{
    ScopedObject shadow(CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW)));
    ScopedObject light(CreatePen(PS_SOLID, 1, Sys(COLOR_BTNHIGHLIGHT)));
    // Example: a 17-pixel side gives m = 13, so d = 2, 6 and 10. Each step draws two shadow
    // diagonals and then one light diagonal, each a pixel further in.
    const int m = std::min(r.right - r.left, r.bottom - r.top) - 4;
    // This guard is declared after the pens, so it puts the old pen back before the pens are
    // deleted. A selected pen is never destroyed. The SelectObject calls in the loop only switch
    // between the two pens.
    const SelectedObject pen(dc, shadow.Get());
    for (int d = 2; d < m; d += 4) {
        SelectObject(dc, shadow.Get());
        Line(dc, r.right - d, r.bottom, r.right, r.bottom - d);
        Line(dc, r.right - d - 1, r.bottom, r.right, r.bottom - d - 1);
        SelectObject(dc, light.Get());
        Line(dc, r.right - d - 2, r.bottom, r.right, r.bottom - d - 2);
    }
}

void CNewStatusBar::GetPaneRect(int pane, RECT* rect)
{
    *rect = RECT{0, 0, 0, 0};
    // The rectangle comes straight from the control. On failure the caller gets an empty rect.
    if (CStatusBar::DefWindowProc(SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(rect)) == 0) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    // Only the last pane is reshaped. A fixed one ends its width plus three edges past its left. A
    // stretching one runs to the client's right, less a small icon and an edge when the bar has a
    // size grip.
    if (pane != GetCount() - 1) {
        return;
    }
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    GetPaneInfo(pane, id, style, width);
    if ((style & SBPS_STRETCH) == 0) {
        rect->right = rect->left + width + 3 * GetSystemMetrics(SM_CXEDGE);
    } else {
        CRect client;
        GetClientRect(&client);
        rect->right = client.right;
        if ((GetStyle() & SBARS_SIZEGRIP) != 0) {
            rect->right -= GetSystemMetrics(SM_CXSMICON) + GetSystemMetrics(SM_CXEDGE);
        }
    }
}

void CNewStatusBar::DrawPanes(HDC dc)
{
    const int code = CNewMenu::GetMenuDrawMode();
    COLORREF dark = Sys(COLOR_BTNSHADOW);
    COLORREF light = Sys(COLOR_BTNHIGHLIGHT);
    // Codes 6 and 7 frame panes in one darkened menu-background colour. Codes 8–11 use a darkened
    // caption colour with white. Other codes use the system 3D shadow and highlight.
    if (code == 6 || code == 7) {
        dark = light = DarkenColorBy(100, GetMenuBkColor(nullptr));
    } else if (code >= 8 && code <= 11) {
        dark = DarkenColorBy(10, Sys(COLOR_ACTIVECAPTION));
        light = kWhite;
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    // The guard owns the created menu font, which stays selected for the whole loop.
    ScopedSelect font(dc, CreateMenuFont(), ScopedSelect::Owns::Yes);
    const COLORREF oldColour = SetTextColor(dc, Sys(COLOR_BTNTEXT));
    for (int pane = 0; pane < GetCount(); ++pane) {
        RECT r{};
        GetPaneRect(pane, &r);
        const CString text = GetPaneText(pane);
        int x = r.left;
        const int y = r.top - 1;
        // GetIconInfo hands back bitmaps the caller must delete, hence the two DeleteObject calls.
        // The text start moves right by the icon width plus one.
        if (auto* icon = reinterpret_cast<HICON>(CStatusBar::DefWindowProc(SB_GETICON, static_cast<WPARAM>(pane), 0))) {
            ICONINFO info{};
            if (GetIconInfo(icon, &info) != FALSE) {
                BITMAP bm{};
                GetObjectA(info.hbmColor, sizeof bm, &bm);
                DrawIconEx(dc, r.left + 2, r.top + 1, icon, bm.bmWidth, bm.bmHeight, 0, nullptr, DI_NORMAL);
                x += bm.bmWidth + 1;
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
            }
        }
        // The clip starts at the text's x, so long text is cut at the pane's right edge and never
        // draws over the icon.
        RECT clip{x, r.top - 1, r.right, r.bottom};
        ExtTextOutA(dc, x + 2, y + 2, ETO_CLIPPED, &clip, text.GetString(), static_cast<UINT>(text.GetLength()), nullptr);
        // Panes whose item id is 0 get their text but no frame.
        if (GetItemID(pane) != 0) {
            Draw3dRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dark, light);
        }
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void CNewStatusBar::DrawSizeGrip(HDC dc, const RECT& rect)
{
    const int code = CNewMenu::GetMenuDrawMode();
    // The same code ranges as in DrawPanes pick the grip. Codes 6 and 7 give flat dots, codes 8–11
    // give dots with white highlights, and other codes give diagonal lines.
    if (code == 6 || code == 7) {
        DrawGripDots(dc, rect, DarkenColorBy(100, GetMenuBkColor(nullptr)), CLR_INVALID);
    } else if (code >= 8 && code <= 11) {
        DrawGripDots(dc, rect, DarkenColorBy(10, Sys(COLOR_ACTIVECAPTION)), kWhite);
    } else {
        DrawGripLines(dc, rect);
    }
}

void CNewStatusBar::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr) {
        return;
    }
    HWND top = GetAncestor(m_hWnd, GA_ROOT);
    // A bar with no separate root window is left to the control's own painting, with the paint DC
    // passed as wParam.
    if (top == nullptr || top == m_hWnd) {
        // The control paints into the paint DC while it is still valid.
        CStatusBar::DefWindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
        EndPaint(m_hWnd, &ps);
        return;
    }
    CRect client;
    GetClientRect(&client);
    RECT grip{};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // The grip area is reserved only while the root window is not maximised and the bar has
    // SBARS_SIZEGRIP. It is a scroll-bar width plus 2 pixels at the right.
    const bool maximised = GetWindowPlacement(top, &placement) != FALSE && placement.showCmd == SW_SHOWMAXIMIZED;
    if (!maximised && (GetStyle() & SBARS_SIZEGRIP) != 0) {
        grip = RECT{client.right - GetSystemMetrics(SM_CXVSCROLL) - 2, client.top, client.right, client.bottom};
    }
    CMenuBackgroundBrush* brush = GetMenuBackgroundBrush();
    auto fill = [&](const RECT& r) {
        if (brush != nullptr) {
            FillRect(dc, &r, static_cast<HBRUSH>(brush->GetSafeHandle()));
        } else {
            FillSolidRect(dc, &r, GetMenuBarBkColor(nullptr));
        }
    };
    POINT old{};
    // The brush origin is moved to (0,0), and UnrealizeObject lets the new origin take effect, so
    // the brush pattern starts at the bar's corner. The old origin is restored at the end.
    if (brush != nullptr) {
        UnrealizeObject(brush->GetSafeHandle());
        SetBrushOrgEx(dc, 0, 0, &old);
    }
    fill(client);
    DrawPanes(dc);
    // The grip area is filled again after the panes, 2 pixels wider to the left, which wipes any
    // pane frame or text under it. The grip is then drawn shifted 1 left and 2 up.
    if (IsRectEmpty(&grip) == FALSE) {
        RECT back = grip;
        back.left -= 2;
        fill(back);
        OffsetRect(&grip, -1, -2);
        DrawSizeGrip(dc, grip);
    }
    if (brush != nullptr) {
        SetBrushOrgEx(dc, old.x, old.y, nullptr);
    }
    EndPaint(m_hWnd, &ps);
}

void CNewStatusBar::PreSubclassWindow()
{
    ModifyStyle(0, CCS_BOTTOM | CCS_NOPARENTALIGN);
    CStatusBar::PreSubclassWindow();
}

LRESULT CNewStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // OnPaint fills the whole client area itself, so erasing is reported done without drawing
    // anything.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: OnPaint(); return 0;
    default: return CStatusBar::WindowProc(message, wParam, lParam);
    }
}
