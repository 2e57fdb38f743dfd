// The "Static" class: text with its alignments, filled and framed
// rectangles, etched lines, bitmaps, icons and owner-drawn statics.
#include "platform/controls/control_support.h"

namespace nuvex::controls {
namespace {

// Per-window state for a static. Paint and FitToImage read the font and the image from here; the
// text-and-font handling writes the font, and STM_SETICON and STM_SETIMAGE write the image.
struct StaticState {
    HFONT font = nullptr;
    ControlImages images;
};

// The bits under SS_TYPEMASK form one value that picks one kind of static (SS_ICON, SS_BITMAP,
// SS_ETCHEDHORZ, and so on), so callers compare the result with == rather than testing single
// bits.
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & SS_TYPEMASK; }

SIZE IconSize(HICON icon)
{
    // The system icon size is the answer when the icon is null, when GetIconInfo fails, or when
    // the icon has no colour bitmap.
    SIZE size{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    ICONINFO info{};
    if (icon != nullptr && GetIconInfo(icon, &info)) {
        BITMAP bm{};
        if (info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof(bm), &bm) != 0) {
            size = {bm.bmWidth, bm.bmHeight};
        }
        // GetIconInfo creates new bitmaps that the caller must delete. Both are freed whether or
        // not the size was read, so each call leaves no GDI bitmaps behind.
        if (info.hbmColor != nullptr) {
            DeleteObject(info.hbmColor);
        }
        if (info.hbmMask != nullptr) {
            DeleteObject(info.hbmMask);
        }
    }
    return size;
}

// Gives the size of the image that matches the static's type. An icon stored in a bitmap static,
// or a bitmap stored in an icon static, counts as no image and gives {0, 0}, as do text and
// rectangle statics.
SIZE ImageSize(HWND hwnd, StaticState* s)
{
    if (TypeOf(hwnd) == SS_BITMAP && s->images.bitmap != nullptr) {
        BITMAP bm{};
        GetObjectA(s->images.bitmap, sizeof(bm), &bm);
        return {bm.bmWidth, bm.bmHeight};
    }
    if (TypeOf(hwnd) == SS_ICON && s->images.icon != nullptr) {
        return IconSize(s->images.icon);
    }
    return {0, 0};
}

// An image static takes the size of its image unless it centres it.
void FitToImage(HWND hwnd, StaticState* s)
{
    // SS_REALSIZEIMAGE also keeps the window's own size.
    if ((StyleOf(hwnd) & (SS_CENTERIMAGE | SS_REALSIZEIMAGE)) != 0) {
        return;
    }
    const SIZE size = ImageSize(hwnd, s);
    // A zero size (no image yet, or an image of the wrong kind) leaves the window as it is, so
    // clearing the image never shrinks the static to nothing.
    if (size.cx > 0 && size.cy > 0) {
        // Only the width and height change and the top-left corner stays put; for example, a 32x32
        // icon makes the window 32x32.
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Turns a static's style into DrawTextA flags. The type bits choose the alignment and the
// wrapping; SS_LEFT and every type not listed fall to the left-aligned, word-wrapped default.
UINT TextFormat(DWORD style)
{
    UINT format = DT_EXPANDTABS;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format |= DT_LEFT | DT_SINGLELINE; break;
    // With no word break, lines end only at newlines, and text wider than the client area is
    // clipped.
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if ((style & SS_NOPREFIX) != 0) {
        format |= DT_NOPREFIX;
    }
    if ((style & SS_CENTERIMAGE) != 0) {
        // DT_VCENTER only works on a single line, so SS_CENTERIMAGE drops the word break. For
        // example, SS_CENTER|SS_CENTERIMAGE gives
        // DT_EXPANDTABS|DT_CENTER|DT_SINGLELINE|DT_VCENTER.
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    }
    if ((style & SS_ENDELLIPSIS) != 0) {
        format |= DT_END_ELLIPSIS;
    }
    return format;
}

void Paint(HWND hwnd, StaticState* s, HDC dc)
{
    SavedDC saved(dc);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    SelectObject(dc, DrawingFont(s->font));
    // Rectangle, frame, etched and owner-draw types paint only their own shape and return, so they
    // skip the WM_CTLCOLORSTATIC background and the image and text drawing below.
    switch (type) {
    case SS_BLACKRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &rc, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &rc, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT); return;
    case SS_OWNERDRAW:
        // The static draws nothing itself here; the request covers the whole item and carries
        // ODS_DISABLED while the window is disabled.
        SendDrawItem(hwnd, ODT_STATIC, 0, ODA_DRAWENTIRE, IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED, dc, rc, 0);
        return;
    default: break;
    }
    // The brush from the WM_CTLCOLORSTATIC query fills the whole client area first, because
    // WM_ERASEBKGND erases nothing.
    HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &rc, background);
    if ((style & SS_SUNKEN) != 0) {
        // BF_ADJUST shrinks rc to the inside of the sunken edge, so the image and text below are
        // placed within the border.
        DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    }
    if (type == SS_BITMAP || type == SS_ICON) {
        const SIZE size = ImageSize(hwnd, s);
        int x = rc.left;
        int y = rc.top;
        if ((style & SS_CENTERIMAGE) != 0) {
            // Example: a 100x40 client area with a 32x32 icon gives x = left + 34 and y = top + 4.
            // An image larger than the client area gets a negative offset and is clipped on both
            // sides.
            x += (Width(rc) - size.cx) / 2;
            y += (Height(rc) - size.cy) / 2;
        }
        if (type == SS_BITMAP && s->images.bitmap != nullptr) {
            const MemoryDC memory(dc);
            const SelectedObject bitmap(memory.Get(), s->images.bitmap);
            // The bitmap is copied at its natural size from a memory DC; it is never stretched to
            // the client area.
            BitBlt(dc, x, y, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
        } else if (type == SS_ICON && s->images.icon != nullptr) {
            DrawIconEx(dc, x, y, s->images.icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
        }
        return;
    }
    char text[1024] = {};
    // GetWindowTextA copies at most 1023 characters plus the terminator, so longer text is drawn
    // cut short.
    const int length = GetWindowTextA(hwnd, text, sizeof(text));
    if (length == 0) {
        return;
    }
    // A transparent mode lets the background filled above show between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) {
        // An enabled static keeps the text colour the DC already has.
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text, length, &rc, TextFormat(style));
}

LRESULT HandleStatic(HWND hwnd, StaticState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    StaticState* s = &state;
    // WM_NCCREATE goes to DefWindowProcA before HandleTextAndFont can see it, so the creation
    // message reaches the default handling untouched.
    if (msg == WM_NCCREATE) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // Text and font messages stop here when HandleTextAndFont answers them, and never reach the
    // switch below.
    if (const std::optional<LRESULT> answer = HandleTextAndFont(hwnd, s->font, msg, wParam, lParam)) {
        return *answer;
    }
    const DWORD type = TypeOf(hwnd);
    switch (msg) {
    case WM_NCDESTROY:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        // Without SS_NOTIFY a static lets the mouse through to its parent.
        if ((StyleOf(hwnd) & SS_NOTIFY) == 0) {
            return HTTRANSPARENT;
        }
        return HTCLIENT;
    // Returning 1 reports the background as erased; Paint fills it itself, so nothing is painted
    // twice.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_ENABLE:
        // A repaint is needed because Paint draws disabled text in COLOR_GRAYTEXT.
        InvalidateRect(hwnd, nullptr, TRUE);
        if ((StyleOf(hwnd) & SS_NOTIFY) != 0) {
            NotifyCommand(hwnd, wParam != 0 ? STN_ENABLE : STN_DISABLE);
        }
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN:
        if ((StyleOf(hwnd) & SS_NOTIFY) != 0) {
            NotifyCommand(hwnd, STN_CLICKED);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        if ((StyleOf(hwnd) & SS_NOTIFY) != 0) {
            NotifyCommand(hwnd, STN_DBLCLK);
        }
        return 0;
    // The stored icon is returned whatever the static's type is.
    case STM_GETICON: return reinterpret_cast<LRESULT>(s->images.icon);
    case STM_SETICON: {
        // A static of any other type refuses and returns 0, and its state stays untouched.
        if (type != SS_ICON) {
            return 0;
        }
        // The previous handle goes back to the caller; this code does not destroy it.
        const auto previous = reinterpret_cast<LRESULT>(s->images.icon);
        s->images.icon = reinterpret_cast<HICON>(wParam);
        FitToImage(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case STM_GETIMAGE: return ImageOf(s->images, wParam);
    case STM_SETIMAGE: {
        // A bitmap static takes only bitmaps, an icon static only icons.
        const WPARAM takes = type == SS_BITMAP ? IMAGE_BITMAP : type == SS_ICON ? IMAGE_ICON : WPARAM(-1);
        if (wParam != takes) {
            return 0;
        }
        const std::optional<LRESULT> previous = ReplaceImage(s->images, wParam, lParam);
        FitToImage(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The answer is 0 when ReplaceImage gives no previous handle.
        return previous.value_or(0);
    }
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterStaticClass()
{
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive so STN_DBLCLK can be sent. CS_HREDRAW and CS_VREDRAW
    // repaint the whole static on a resize, because centring and alignment depend on the client
    // size.
    RegisterControlClass("Static", StatefulProc<StaticState, HandleStatic>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
}

} // namespace nuvex::controls
