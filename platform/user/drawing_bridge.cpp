// The window system's use of the drawing layer: device contexts on the
// surfaces of top-level windows, background fills and the classic frame
// (borders, caption with its buttons, client edge, the window's own scroll
// bars).
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/dc_guards.h"
#include "platform/gdi/gdiframe.h"
#include "platform/gdi/gditext.h"
#include "platform/gdi/surface.h"
#include "platform/user/nonclient.h"
#include "platform/user/scroll_bar_parts.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

// The surface is the window's pixel buffer in rows of its width, each dimension held at 1 or more
// so a collapsed window still gets a valid surface.
GdiSurface SurfaceOf(Window* top)
{
    const int width = std::max(Width(top->rect), 1);
    return GdiSurface{top->pixels.data(), width, std::max(Height(top->rect), 1), width};
}

// Brushes of system colours are named as COLOR_* + 1, which the drawing
// layer understands.
HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1)); }

// Empty rectangles are skipped, so callers can pass strips that come out zero or negative in size.
void Fill(HDC dc, RECT r, int colorIndex)
{
    if (IsRectEmpty(&r) == FALSE) {
        FillRect(dc, &r, SysBrush(colorIndex));
    }
}

// The ring between `outer` and `inner` in one colour.
void FillRing(HDC dc, const RECT& outer, const RECT& inner, int colorIndex)
{
    // Top and bottom strips span the full width and the side strips only the height between them,
    // so no pixel is painted twice: outer 0..100 with inner 3..97 gives two 100 by 3 strips and
    // two 3 by 94.
    Fill(dc, {outer.left, outer.top, outer.right, inner.top}, colorIndex);
    Fill(dc, {outer.left, inner.bottom, outer.right, outer.bottom}, colorIndex);
    Fill(dc, {outer.left, inner.top, inner.left, inner.bottom}, colorIndex);
    Fill(dc, {inner.right, inner.top, outer.right, inner.bottom}, colorIndex);
}

void PaintCaption(HDC dc, const Window* w, const NonClientLayout& l, bool active)
{
    RECT bar = l.caption;
    bar.bottom -= 1; // a face-coloured line separates caption and menu or client
    Fill(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    Fill(dc, {l.caption.left, l.caption.bottom - 1, l.caption.right, l.caption.bottom}, COLOR_3DFACE);
    RECT textArea = bar;
    // Text starts 2 pixels past the system menu icon, or past the bar's left edge without one, and
    // stops 2 pixels before the leftmost caption button.
    textArea.left = (IsRectEmpty(&l.sysMenu) != FALSE ? bar.left : l.sysMenu.right) + 2;
    for (const RECT* button : {&l.minButton, &l.maxButton, &l.closeButton}) {
        if (IsRectEmpty(button) == FALSE) {
            textArea.right = std::min(textArea.right, button->left - 2);
        }
    }
    if (!w->text.empty() && textArea.right > textArea.left) {
        // Font, background mode and text colour are put back after drawing, so the caller's DC
        // state is left as it was.
        const SelectedObject font(dc, GetStockObject(DEFAULT_GUI_FONT));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor =
            SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawTextA(dc, w->text.c_str(), static_cast<int>(w->text.size()), &textArea,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    struct Button {
        const RECT* place;
        UINT glyph;
    };
    // The maximise box shows the restore glyph while the window is maximised; an empty place means
    // that button is absent.
    const Button buttons[] = {
        {&l.closeButton, DFCS_CAPTIONCLOSE},
        {&l.maxButton, (w->style & WS_MAXIMIZE) != 0 ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX},
        {&l.minButton, DFCS_CAPTIONMIN},
    };
    for (const Button& b : buttons) {
        if (IsRectEmpty(b.place) == FALSE) {
            RECT r = *b.place;
            DrawFrameControl(dc, &r, DFC_CAPTION, b.glyph);
        }
    }
}

} // namespace

// Maps the window's own clipping styles to the matching DCX flags for a DC that follows its style.
DWORD StyleClipFlags(const Window* w)
{
    return ((w->style & WS_CLIPCHILDREN) != 0 ? DCX_CLIPCHILDREN : 0u) |
           ((w->style & WS_CLIPSIBLINGS) != 0 ? DCX_CLIPSIBLINGS : 0u);
}

// The screen rectangles of the windows that a DC of `w` leaves out: its
// visible children (DCX_CLIPCHILDREN), the visible siblings above it
// (DCX_CLIPSIBLINGS), and the visible siblings above each ancestor that
// has WS_CLIPSIBLINGS. Top-level windows own their surfaces, so the walk
// stops below the desktop.
std::vector<RECT> ClippedAway(const Window* w, DWORD clipFlags)
{
    std::vector<RECT> away;
    // A child shows only inside its parent's client area, so a maximised
    // child reaching over its parent's frame leaves that frame alone.
    auto addVisible = [&away](const Window* other) {
        RECT shown{};
        const RECT parentClient = ScreenClientRect(other->parent);
        const RECT whole = ScreenWindowRect(other);
        if ((other->style & WS_VISIBLE) != 0 && IntersectRect(&shown, &whole, &parentClient) != FALSE) {
            away.push_back(shown);
        }
    };
    if ((clipFlags & DCX_CLIPCHILDREN) != 0) {
        for (const Window* child : w->children) {
            addVisible(child);
        }
    }
    const Window* desktop = System().Desktop();
    for (const Window* p = w; p != nullptr && p->parent != nullptr && p->parent != desktop; p = p->parent) {
        // For `w` itself the caller's flags decide; for each ancestor its own WS_CLIPSIBLINGS
        // style does.
        const bool clipsSiblings = p == w ? (clipFlags & DCX_CLIPSIBLINGS) != 0 : (p->style & WS_CLIPSIBLINGS) != 0;
        if (!clipsSiblings) {
            continue;
        }
        // Children are kept topmost first: the siblings before `p` lie above it.
        for (const Window* sibling : p->parent->children) {
            if (sibling == p) {
                break;
            }
            addVisible(sibling);
        }
    }
    return away;
}

// The result is the bounding box of what the siblings leave, not an exact shape: a sibling over
// the middle of 0..100 still leaves 0..100, while one over 50..100 leaves 0..50. False when the
// area is empty or fully covered.
bool ShownPart(const Window* w, const RECT& screenArea, RECT* shown)
{
    if (IsRectEmpty(&screenArea) != FALSE) {
        return false;
    }
    // Its own children are not taken away: they show as part of it.
    const std::vector<RECT> away = ClippedAway(w, StyleClipFlags(w) & DCX_CLIPSIBLINGS);
    if (away.empty()) {
        *shown = screenArea;
        return true;
    }
    HRGN region = CreateRectRgn(screenArea.left, screenArea.top, screenArea.right, screenArea.bottom);
    for (const RECT& r : away) {
        HRGN cut = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(region, region, cut, RGN_DIFF);
        DeleteObject(cut);
    }
    RECT part{};
    const bool any = GetRgnBox(region, &part) != NULLREGION;
    DeleteObject(region);
    if (any) {
        *shown = part;
    }
    return any;
}

// Builds a DC that draws into the pixels of the top-level window holding `w`, with the origin at
// `w`'s window or client corner and a visible rectangle cut by every ancestor.
HDC MakeWindowDC(Window* w, DcArea area, const RECT* clip, DWORD clipFlags)
{
    Window* top = TopLevelOf(w);
    // No DC without a top-level window other than the desktop.
    if (top == nullptr || top == System().Desktop()) {
        return nullptr;
    }
    const RECT topScreen = ScreenWindowRect(top);
    const RECT shown = area == DcArea::Window ? ScreenWindowRect(w) : ScreenClientRect(w);
    RECT visible = shown;
    // The window's own rectangle bounds it first, then each ancestor's client area; any empty
    // intersection makes the DC draw nothing.
    for (Window* p = w; p != nullptr && p != System().Desktop(); p = p->parent) {
        const RECT bound = p == w ? ScreenWindowRect(p) : ScreenClientRect(p);
        if (IntersectRect(&visible, &visible, &bound) == FALSE) {
            visible = {0, 0, 0, 0};
            break;
        }
    }
    if (clip != nullptr) {
        // `clip` is relative to the DC origin, so it is moved to screen coordinates before
        // cutting.
        RECT c = *clip;
        OffsetRect(&c, shown.left, shown.top);
        if (IntersectRect(&visible, &visible, &c) == FALSE) {
            visible = {0, 0, 0, 0};
        }
    }
    // What clipped children and siblings cover, still in screen coordinates.
    std::vector<RECT> away;
    if (IsRectEmpty(&visible) == FALSE) {
        for (const RECT& r : ClippedAway(w, clipFlags)) {
            RECT inside{};
            if (IntersectRect(&inside, &visible, &r) != FALSE) {
                away.push_back(inside);
            }
        }
    }
    // From here the visible rectangle is in the top-level surface's coordinates, as the surface DC
    // expects.
    OffsetRect(&visible, -topScreen.left, -topScreen.top);
    if (IsRectEmpty(&visible) != FALSE) {
        visible = {0, 0, 0, 0};
    }
    const POINT origin{shown.left - topScreen.left, shown.top - topScreen.top};
    if (top->pixels.empty()) {
        // Pixels are allocated on first use.
        ResizeSurface(top);
    }
    HDC dc = CreateSurfaceDC(SurfaceOf(top), origin, visible);
    if (dc != nullptr && !away.empty()) {
        // The DC's visible region is relative to its origin.
        const int dx = topScreen.left + origin.x;
        const int dy = topScreen.top + origin.y;
        HRGN region = CreateRectRgn(visible.left - origin.x, visible.top - origin.y, visible.right - origin.x,
                                    visible.bottom - origin.y);
        for (const RECT& r : away) {
            HRGN cut = CreateRectRgn(r.left - dx, r.top - dy, r.right - dx, r.bottom - dy);
            CombineRgn(region, region, cut, RGN_DIFF);
            DeleteObject(cut);
        }
        SetSurfaceDCVisibleRegion(dc, region);
        DeleteObject(region);
    }
    return dc;
}

// Redraws the whole screen buffer: desktop colour first, then each visible top-level window with
// pixels, bottom to top, each pixel clipped to the screen.
void ComposeScreen(const Window* below)
{
    WindowSystem& system = System();
    const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
    // The desktop colour is packed as opaque 0xAARRGGBB, red in bits 16 to 23.
    const uint32_t back = 0xFF000000u | (static_cast<uint32_t>(GetRValue(desktop)) << 16) |
                          (static_cast<uint32_t>(GetGValue(desktop)) << 8) | GetBValue(desktop);
    std::fill(system.screenPixels.begin(), system.screenPixels.end(), back);
    const std::vector<Window*>& tops = system.Desktop()->children;
    // Bottom first, so that the topmost window ends up in front.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const Window* w = *it;
        // Reaching `below` stops the pass, so it and every window above it are left out; a null
        // `below` composes all of them.
        if (w == below) {
            break;
        }
        if ((w->style & WS_VISIBLE) == 0 || w->pixels.empty()) {
            continue;
        }
        const int width = Width(w->rect);
        const int height = Height(w->rect);
        for (int y = 0; y < height; ++y) {
            const int sy = w->rect.top + y;
            if (sy < 0 || sy >= system.screenHeight) {
                continue;
            }
            for (int x = 0; x < width; ++x) {
                const int sx = w->rect.left + x;
                if (sx < 0 || sx >= system.screenWidth) {
                    continue;
                }
                system.screenPixels[static_cast<size_t>(sy) * static_cast<size_t>(system.screenWidth) +
                                    static_cast<size_t>(sx)] =
                    w->pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            }
        }
    }
}

// A DC over the whole screen buffer, with the origin at its top-left corner.
HDC MakeScreenDC()
{
    WindowSystem& system = System();
    GdiSurface surface{system.screenPixels.data(), system.screenWidth, system.screenHeight, system.screenWidth};
    return CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, system.screenWidth, system.screenHeight});
}

void FreeDC(HDC dc)
{
    if (dc != nullptr) {
        DeleteSurfaceDC(dc);
    }
}

// False when the brush or DC is null or the fill reports failure.
bool FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush)
{
    if (brush == nullptr || dc == nullptr) {
        return false;
    }
    return FillRect(dc, &rect, brush) != 0;
}

void PaintNonClient(HWND hwnd, HDC dc, bool active)
{
    Window* w = W(hwnd);
    if (w == nullptr || dc == nullptr) {
        return;
    }
    const NonClientLayout l = ComputeNonClient(w);
    const int width = Width(w->rect);
    const int height = Height(w->rect);
    RECT r{0, 0, width, height};
    // A one-pixel border is a single frame line; a thicker one is a raised edge, which BF_ADJUST
    // shrinks `r` past, and the ring left up to the border width is filled with the border colour
    // of a sizing frame (active or inactive) or else the face colour.
    if (l.border > 0) {
        const RECT outer = r;
        if (l.border == 1) {
            FrameRect(dc, &r, SysBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        } else {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
            RECT inner = outer;
            InflateRect(&inner, -l.border, -l.border);
            FillRing(dc, r, inner, l.sizingFrame ? (active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER) : COLOR_3DFACE);
        }
    }
    if (IsRectEmpty(&l.caption) == FALSE) {
        PaintCaption(dc, w, l, active);
    }
    // The menu bar gets its background before its items are drawn on it.
    if (IsRectEmpty(&l.menuBar) == FALSE) {
        Fill(dc, l.menuBar, COLOR_MENU);
        PaintMenuBar(hwnd, dc, l.menuBar);
    }
    // The client edge encloses the client area together with the window's own scroll bars, grown
    // outward by its width; a width of 1 is a single sunken line.
    if (l.edge > 0) {
        RECT edge = l.client;
        if (IsRectEmpty(&l.vScroll) == FALSE) {
            edge.right = l.vScroll.right;
        }
        if (IsRectEmpty(&l.hScroll) == FALSE) {
            edge.bottom = l.hScroll.bottom;
        }
        InflateRect(&edge, l.edge, l.edge);
        DrawEdge(dc, &edge, l.edge == 1 ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    }
    // Scroll bars are painted last, after the edge around them.
    PaintWindowScrollBars(hwnd, dc);
}

} // namespace nuvex::user
