// Grippers, corners and backgrounds of the bars in the style codes' looks.
#include "host/menulook/bar_look.h"

#include "host/menulook/menu_colors.h"
#include "host/menulook/menu_drawing.h"
#include "host/menulook/new_menu.h"

namespace {

// Shorthand for the system colour of a COLOR_ index, used by every look below that takes a system
// colour.
COLORREF Sys(int index) { return GetSysColor(index); }

// Fills a 2×2 pixel block whose top-left pixel is (x, y); the gripper looks of codes 6 to 11 are
// made of these.
void Square(HDC dc, int x, int y, COLORREF colour)
{
    const RECT r{x, y, x + 2, y + 2};
    FillSolidRect(dc, &r, colour);
}

// Theme base colours and the four colours they give.
struct ThemeRow {
    COLORREF base;
    ShadedBarColours colours;
};
// GetShadedBarColours looks a row up by exact equality of `base` with the menu text colour and
// returns its four colours unchanged; a colour that matches no row gets colours derived from it
// instead.
constexpr ThemeRow kThemeRows[] = {
    {0xAADADA, {0xDEF7F4, 0xACDED1, 0x91C6B7, 0x588060}},
    {0xE5D7D7, {0xFAF4F3, 0xECE2E1, 0xB59799, 0x947C7C}},
    {0xF5C2A3, {0xFEECDD, 0xF9DBC4, 0xE2A981, 0x9C613B}},
};

} // namespace

// True only when CBRS_GRIPPER is set and CBRS_FLOATING is clear, so a floating bar never gets
// gripper room or marks.
bool HasDockedGripper(DWORD barStyle) { return (barStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER; }

bool DrawStyleGripper(HDC dc, const RECT& r, const GripperBorders& b, BarOrientation orientation)
{
    // The style code is read again on every call, so a change of look shows on the next paint.
    const int code = CNewMenu::GetMenuDrawMode();
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    const bool horizontal = orientation == BarOrientation::Horizontal;
    // Short strokes every 2 pixels; LineTo leaves out its end point, so each stroke covers 3
    // pixels (left + 4 to left + 6). The pen is owned by the ScopedSelect and deleted when it
    // leaves scope.
    if (code == 2 || code == 3) {
        ScopedSelect pen(dc, CreatePen(PS_SOLID, 1, ShadeColor70(GetMenuFaceColor())), ScopedSelect::Owns::Yes);
        if (horizontal) {
            for (int y = r.top + b.top + 4; y < height - b.top - b.bottom - 8; y += 2) {
                MoveToEx(dc, r.left + 4, y, nullptr);
                LineTo(dc, r.left + 7, y);
            }
        } else {
            for (int x = r.left + b.left + 4; x < width - b.left - b.right - 4; x += 2) {
                MoveToEx(dc, x, r.top + 4, nullptr);
                LineTo(dc, x, r.top + 7);
            }
        }
        return true;
    }
    // One 2×2 square every 4 pixels, leaving a 2-pixel gap between squares.
    if (code == 6 || code == 7) {
        const COLORREF dark = DarkenColorBy(100, GetMenuBkColor(nullptr));
        if (horizontal) {
            for (int y = r.top + b.top + 4; y < height - b.top - b.bottom - 8; y += 4) {
                Square(dc, r.left + b.left + 4, y + 1, dark);
            }
        } else {
            for (int x = r.left + b.left + 4; x < width - b.right - 4; x += 4) {
                Square(dc, x, r.top + b.left + 4, dark);
            }
        }
        return true;
    }
    // The white square sits one pixel right of and below the dark one, and the dark one is drawn
    // second, so it covers their shared pixel: for dark at (x, y + 1) and white at (x + 1, y + 2),
    // three white pixels show along the dark square's right and bottom.
    if (code >= 8 && code <= 11) {
        const COLORREF dark = DarkenColorBy(10, Sys(COLOR_ACTIVECAPTION));
        const COLORREF white = RGB(255, 255, 255);
        if (horizontal) {
            for (int y = r.top + b.top + 4; y < height - b.top - b.bottom - 8; y += 4) {
                Square(dc, r.left + b.left + 5, y + 2, white);
                Square(dc, r.left + b.left + 4, y + 1, dark);
            }
        } else {
            for (int x = r.left + b.left + 4; x < width - b.right - 4; x += 4) {
                Square(dc, x + 1, r.top + b.left + 5, white);
                Square(dc, x, r.top + b.left + 4, dark);
            }
        }
        return true;
    }
    // The caller draws the plain gripper for this result, and no corners.
    return false;
}

void DrawBarGripper(HDC dc, const RECT& rect, DWORD barStyle, const GripperBorders& borders,
                    const RECT& cornersHorizontal, const RECT& cornersVertical)
{
    // No gripper room (floating, or no CBRS_GRIPPER): nothing is drawn.
    if (!HasDockedGripper(barStyle)) {
        return;
    }
    const BarOrientation orientation =
        (barStyle & CBRS_ORIENT_HORZ) != 0 ? BarOrientation::Horizontal : BarOrientation::Vertical;
    // When the style code has no gripper look, the plain gripper is the only thing drawn and the
    // corners are skipped.
    if (!DrawStyleGripper(dc, rect, borders, orientation)) {
        DrawPlainGripper(dc, rect, orientation);
        return;
    }
    const int code = CNewMenu::GetMenuDrawMode();
    // Only codes 6 to 11 get here with a code of 6 or more, since DrawStyleGripper returned true;
    // codes 6 and 7 round the corners in the 3D light colour, codes 8 to 11 in the menu text
    // colour.
    if (code >= 6) {
        RoundBarCorners(dc, orientation == BarOrientation::Horizontal ? cornersHorizontal : cornersVertical,
                        code <= 7 ? Sys(COLOR_3DLIGHT) : GetMenuTextColor());
    }
}

// The bar counts as vertical only with CBRS_ORIENT_VERT set, and as docked whenever CBRS_FLOATING
// is clear.
BarBackground BarBackgroundOf(HWND bar, const RECT& client, const RECT& inner, DWORD barStyle)
{
    BarBackground bg;
    bg.bar = bar;
    bg.rect = client;
    bg.inner = inner;
    bg.orientation = (barStyle & CBRS_ORIENT_VERT) != 0 ? BarOrientation::Vertical : BarOrientation::Horizontal;
    bg.docked = (barStyle & CBRS_FLOATING) == 0;
    return bg;
}

// Draw3dRect gives the highlight to the top and left edges and the shadow to the bottom and right;
// the bar is 3 pixels thick, inset 2 pixels from the rectangle on every side but its far end.
void DrawPlainGripper(HDC dc, const RECT& r, BarOrientation orientation)
{
    const COLORREF light = Sys(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = Sys(COLOR_BTNSHADOW);
    if (orientation == BarOrientation::Horizontal) {
        Draw3dRect(dc, r.left + 2, r.top + 2, 3, r.bottom - r.top - 4, light, shadow);
    } else {
        Draw3dRect(dc, r.left + 2, r.top + 2, r.right - r.left - 4, 3, light, shadow);
    }
}

// Each corner gets its corner pixel and the pixel next to it along each edge; right and bottom
// step back one because a RECT leaves out its right column and bottom row.
void RoundBarCorners(HDC dc, const RECT& r, COLORREF colour)
{
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    const POINT points[] = {
        {r.left, r.top},     {r.left + 1, r.top},  {r.left, r.top + 1},  {right, r.top},    {right - 1, r.top},
        {right, r.top + 1},  {r.left, bottom},     {r.left + 1, bottom}, {r.left, bottom - 1},
        {right, bottom},     {right - 1, bottom},  {right, bottom - 1},
    };
    for (const POINT& p : points) {
        SetPixel(dc, p.x, p.y, colour);
    }
}

// The client origin in screen coordinates, less the window's top-left, gives the client area's
// offset inside the window. This uses window.left and window.top before the window rectangle is
// moved to 0, 0, so the two OffsetRect calls must stay in this order. Example: window at (100,
// 50), client origin at (104, 74), client 200×30 gives client (4, 24, 204, 54).
NonClientFrame NonClientFrameOf(HWND bar)
{
    RECT window{};
    GetWindowRect(bar, &window);
    RECT client{};
    GetClientRect(bar, &client);
    POINT origin{0, 0};
    ClientToScreen(bar, &origin);
    OffsetRect(&client, origin.x - window.left, origin.y - window.top);
    OffsetRect(&window, -window.left, -window.top);
    return {window, client};
}

// The frame is the bar's grandparent, or its parent when there is no grandparent. Without a brush
// (style codes other than 2, 3 and 8 to 11) or without a parent, the rectangle is filled with the
// plain menu bar colour instead.
void FillDockBackground(HWND barWindow, HDC dc, const RECT& rect)
{
    HWND parent = GetParent(barWindow);
    HWND frame = parent != nullptr && GetParent(parent) != nullptr ? GetParent(parent) : parent;
    CMenuBackgroundBrush* brush = GetMenuBackgroundBrush();
    if (brush == nullptr || frame == nullptr) {
        FillSolidRect(dc, &rect, GetMenuBarBkColor(nullptr));
        return;
    }
    RECT barRect{};
    RECT frameRect{};
    GetWindowRect(barWindow, &barRect);
    GetWindowRect(frame, &frameRect);
    // The brush origin is set to frame.left - bar.left so the pattern's columns line up with the
    // frame's left edge, letting a gradient run on across all bars: a frame at x 0 and a bar at x
    // 300 give origin -300, and the bar shows the pattern from column 300. UnrealizeObject before
    // SetBrushOrgEx lets the new origin take effect; the old origin is put back after the fill.
    UnrealizeObject(brush->GetSafeHandle());
    POINT old{};
    SetBrushOrgEx(dc, frameRect.left - barRect.left, 0, &old);
    FillRect(dc, &rect, static_cast<HBRUSH>(brush->GetSafeHandle()));
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

ShadedBarColours GetShadedBarColours()
{
    // Without a theme the colours come from the menu colours, and the line colour is CLR_INVALID,
    // so docked bars get no dark line.
    if (!IsThemeActiveHook()) {
        COLORREF first = 0;
        COLORREF second = 0;
        GetMenuColors(&first, &second, TRUE);
        return ShadedBarColours{second, BlendColor(first, second, 100), first, CLR_INVALID};
    }
    const COLORREF base = GetMenuTextColor();
    for (const ThemeRow& row : kThemeRows) {
        if (row.base == base) {
            return row.colours;
        }
    }
    return ShadedBarColours{LightenColor(140, base), LightenColor(115, base), DarkenColorBy(40, base),
                            DarkenColorBy(110, base)};
}

ShadedBarColours BarGradientColours(int code)
{
    // Codes up to 7 derive all four colours from the menu background, so their line colour is
    // always a valid colour.
    if (code <= 7) {
        const COLORREF c = GetMenuBkColor(nullptr);
        return ShadedBarColours{LightenColor(60, c), c, DarkenColorBy(60, c), DarkenColorBy(150, c)};
    }
    return GetShadedBarColours();
}

void FillBarBackground(HDC dc, const BarBackground& bg)
{
    const int code = CNewMenu::GetMenuDrawMode();
    const RECT& r = bg.rect;
    const bool poor = GetScreenColorDepth() < 256;
    // The dock background is painted first under docked bars of codes 6 to 11. On poor displays
    // only `inner` is painted over below, so the dock background stays visible in the border.
    if (code >= 6 && code <= 11 && bg.docked) {
        FillDockBackground(bg.bar, dc, r);
    }
    if (code == 2 || code == 3) {
        FillSolidRect(dc, &r, MixColor86(GetMenuFaceColor(), Sys(COLOR_WINDOW)));
        return;
    }
    if (code < 6 || code > 11) {
        FillSolidRect(dc, &r, Sys(COLOR_3DLIGHT));
        return;
    }
    // Displays with fewer than 256 colours get a single darkened colour instead of a gradient.
    if (poor) {
        const COLORREF solid = code <= 7 ? DarkenColorBy(30, GetMenuBarBkColor(nullptr))
                                         : DarkenColorBy(30, GetHighlightColor());
        FillSolidRect(dc, &bg.inner, solid);
        return;
    }
    const ShadedBarColours colours = BarGradientColours(code);
    const COLORREF light = colours.light;
    const COLORREF mid = colours.mid;
    const COLORREF dark = colours.dark;
    const COLORREF line = colours.line;
    // The light top line is drawn only for codes 6 and 7; codes 8 to 11 leave it as CLR_INVALID.
    const COLORREF topLine = code <= 7 ? LightenColor(125, GetMenuBkColor(nullptr)) : CLR_INVALID;
    if (bg.orientation == BarOrientation::Horizontal) {
        // A docked horizontal bar keeps 2 pixel rows at the top and bottom out of the gradient.
        // Example: r.top 0 and r.bottom 26 give light to mid over rows 2 to 12 and mid to dark
        // over rows 13 to 23.
        const int bottom = bg.docked ? r.bottom - 2 : r.bottom;
        const int half = (r.top + r.bottom) / 2;
        DrawGradient(dc, RECT{r.left, r.top + (bg.docked ? 2 : 0), r.right, half}, light, mid,
                     GradientDirection::Vertical, NearestColor::No);
        DrawGradient(dc, RECT{r.left, half, r.right, bottom}, mid, dark, GradientDirection::Vertical, NearestColor::No);
        if (bg.docked) {
            if (topLine != CLR_INVALID) {
                const RECT top{r.left + 2, bg.inner.top + 1, r.right - 2, bg.inner.top + 2};
                FillSolidRect(dc, &top, topLine);
            }
            if (line != CLR_INVALID) {
                const RECT bottomLine{r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 2};
                FillSolidRect(dc, &bottomLine, line);
            }
        }
    } else {
        // The vertical gradient runs from left + 2 to right - 3. The column at right - 3 is then
        // filled with the dark line when the bar is docked and a line colour is set.
        const int half = (r.left + r.right) / 2;
        DrawGradient(dc, RECT{r.left + 2, r.top, half, r.bottom}, light, mid, GradientDirection::Horizontal,
                     NearestColor::No);
        DrawGradient(dc, RECT{half, r.top, r.right - 3, r.bottom}, mid, dark, GradientDirection::Horizontal,
                     NearestColor::No);
        if (bg.docked) {
            if (topLine != CLR_INVALID) {
                const RECT left{bg.inner.left, r.top, bg.inner.left + 1, r.bottom};
                FillSolidRect(dc, &left, topLine);
            }
            if (line != CLR_INVALID) {
                const RECT right{r.right - 3, r.top, r.right - 2, r.bottom};
                FillSolidRect(dc, &right, line);
            }
        }
    }
}
