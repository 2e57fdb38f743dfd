// The popup-menu painters: frame lines, the inner band, the background and
// the soft shadow blended over a copy of the screen; and the shadow strips.
#include "host/menulook/menu_painter.h"

#include <algorithm>

#include "host/menulook/menu_colors.h"
#include "host/menulook/menu_drawing.h"
#include "host/menulook/menu_library.h"
#include "platform/gdi/dc_guards.h"
#include "platform/kernel/errors.h"

namespace {

COLORREF Sys(int index) { return GetSysColor(index); }

SIZE WindowSize(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void Frame3d(HDC dc, int x, int y, int w, int h, COLORREF c) { Draw3dRect(dc, x, y, w, h, c, c); }

} // namespace

// Frees the captured background through ForgetBackground, then deletes the saved region unless it
// is null or the handle value 1, which it leaves alone.
CMenuWindowRecord::~CMenuWindowRecord()
{
    ForgetBackground();
    if (savedRegion != reinterpret_cast<HRGN>(1) && savedRegion != nullptr) {
        DeleteObject(savedRegion);
    }
}

// Deletes the bitmap taken by CaptureBackground and nulls the field, so a second call does nothing
// and the next BeginFrame captures the screen again.
void CMenuWindowRecord::ForgetBackground()
{
    if (background != nullptr) {
        DeleteObject(background);
        background = nullptr;
    }
}

void CMenuWindowRecord::SetMenu(HMENU handle)
{
    menu = handle;
    // The record counts as active when every popup is to be drawn or when the handle maps to a
    // permanent CNewMenu object; OnSubclass leaves inactive records unchanged.
    active = CNewMenu::GetDrawAllPopupMenus() ||
                     dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(handle)) != nullptr
                 ? TRUE
                 : FALSE;
}

CMenuLookPainter::CMenuLookPainter(int styleCode, DWORD frameFlag, MenuMeasureRoutine measure, MenuDrawRoutine draw,
                                   MenuCommonRoutine common)
    : m_styleCode(styleCode), m_frameFlag(frameFlag), m_measure(measure), m_draw(draw), m_common(common)
{
    // With the system drop shadow on, the far inset becomes 2 by 2; otherwise it keeps its default
    // value.
    if (IsDropShadowEnabled()) {
        m_farInset = SIZE{2, 2};
    }
}

BOOL CMenuLookPainter::OnSubclass(HWND window)
{
    CMenuWindowRecord* record = FindMenuWindowRecord(window);
    // The look takes over the frame only for an active record when it draws its own frame;
    // otherwise nothing changes and FALSE is returned.
    if (record == nullptr || !record->active || !HasOwnFrame()) {
        return FALSE;
    }
    // The flag tells OnUnsubclass that the styles were changed and must be written back; the saved
    // styles are written without the border and edge bits so the system draws no frame of its own.
    record->flags |= kRecordStylesChanged;
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG_PTR>(record->savedStyle & ~WS_BORDER));
    SetWindowLongA(window, GWL_EXSTYLE,
                   static_cast<LONG_PTR>(record->savedExStyle & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE)));
    return TRUE;
}

BOOL CMenuLookPainter::OnUnsubclass(HWND window)
{
    CMenuWindowRecord* record = FindMenuWindowRecord(window);
    if (record == nullptr) {
        return FALSE;
    }
    // The menu may already be destroyed, so IsMenu guards the lookup before a CNewMenu gets its
    // uninit call.
    if (IsMenu(record->menu) != FALSE) {
        if (auto* menu = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(record->menu))) {
            menu->OnUnInitMenuPopup();
        }
    }
    // Styles are restored only when OnSubclass changed them; a record marked for reuse also gets
    // WS_VISIBLE so the reused window stays shown.
    if ((record->flags & kRecordStylesChanged) != 0) {
        SetLastError(0);
        DWORD style = record->savedStyle;
        if ((record->flags & kRecordOnReuse) != 0) {
            style |= WS_VISIBLE;
        }
        SetWindowLongA(window, GWL_STYLE, static_cast<LONG_PTR>(style));
        SetWindowLongA(window, GWL_EXSTYLE, static_cast<LONG_PTR>(record->savedExStyle));
    }
    return TRUE;
}

// Maps the client rectangle into window coordinates: the client origin in screen terms minus the
// window's top-left. Window at 100,50 with client origin at screen 103,52 gives a client rectangle
// offset by 3,2.
RECT CMenuLookPainter::ClientInWindow(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    RECT frame{};
    GetWindowRect(window, &frame);
    OffsetRect(&client, origin.x - frame.left, origin.y - frame.top);
    return client;
}

void CMenuLookPainter::CaptureBackground(HWND window, CMenuWindowRecord& record)
{
    // The capture is taken once per record; ForgetBackground is needed before a new one is made.
    if (record.background != nullptr) {
        return;
    }
    const SIZE size = WindowSize(window);
    // What lies under the window: every window here keeps its own pixels,
    // so the screen's DC would show the popup itself once it is visible.
    ScopedWindowDC screen(window, ScopedWindowDC::Kind::ScreenBelow);
    if (screen.Get() == nullptr) {
        return;
    }
    const MemoryDC memory(screen.Get());
    // The bitmap is 10 pixels wider and taller than the window and is copied from the screen at
    // record.position, so it holds what lies under the window and a little beyond its right and
    // bottom edges.
    record.background = CreateCompatibleBitmap(screen.Get(), size.cx + 10, size.cy + 10);
    const SelectedObject selected(memory.Get(), record.background);
    BitBlt(memory.Get(), 0, 0, size.cx + 10, size.cy + 10, screen.Get(), record.position.x, record.position.y,
           SRCCOPY);
}

void CMenuLookPainter::DrawPopupShadow(HWND window, HDC dc, const CMenuWindowRecord& record)
{
    // Only draws its own shadow when the system drop shadow is off; under() reads the captured
    // pixel and falls back to COLOR_3DFACE when there is no capture or the pixel cannot be read.
    if (IsDropShadowEnabled()) {
        return;
    }
    const SIZE size = WindowSize(window);
    const int w = size.cx;
    const int h = size.cy;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = record.background != nullptr ? SelectObject(memory, record.background) : nullptr;
    auto under = [&](int x, int y) {
        const COLORREF c = record.background != nullptr ? GetPixel(memory, x, y) : CLR_INVALID;
        return c == CLR_INVALID ? Sys(COLOR_3DFACE) : c;
    };
    // Above 256 colours the four right columns darken what was underneath, more for columns nearer
    // the window: i=1 is the outermost (30) and i=4 the innermost (120). Rows 0 to 3 stay
    // unchanged, rows 4 to 7 ramp up, e.g. i=4, y=5 gives 48, and the last four rows ramp down,
    // e.g. y=h-1, i=4 gives 24.
    if (GetScreenColorDepth() > 256) {
        for (int i = 1; i <= 4; ++i) {
            const int x = w - i;
            for (int y = 0; y < h; ++y) {
                const COLORREF b = under(x, y);
                COLORREF c = b;
                if (y >= 4 && y <= 7) {
                    c = DarkenColorBy(6 * i * (y - 3), b);
                } else if (y >= 8 && y <= h - 5) {
                    c = DarkenColorBy(30 * i, b);
                } else if (y >= h - 4) {
                    c = DarkenColorBy(6 * i * (h - y), b);
                }
                SetPixel(dc, x, y, c);
            }
        }
        // Bottom rows stop at x=w-5 so the corner belongs to the columns; x 0 to 3 keep the
        // underlying pixel, 4 to 7 ramp (j=2, x=6 gives 36), the rest darken by 30*j.
        for (int j = 1; j <= 4; ++j) {
            const int y = h - j;
            for (int x = 0; x <= w - 5; ++x) {
                const COLORREF b = under(x, y);
                COLORREF c = b;
                if (x >= 4 && x <= 7) {
                    c = DarkenColorBy((x - 3) * 6 * j, b);
                } else if (x >= 8) {
                    c = DarkenColorBy(30 * j, b);
                }
                SetPixel(dc, x, y, c);
            }
        }
    } else {
        // At 256 colours or fewer the outermost two columns and rows are restored from the
        // capture, and the next two become COLOR_BTNSHADOW except for their first four pixels,
        // which show what was underneath.
        if (record.background != nullptr) {
            BitBlt(dc, w - 2, 0, 2, h, memory, w - 2, 0, SRCCOPY);
            BitBlt(dc, 0, h - 2, w, 2, memory, 0, h - 2, SRCCOPY);
        }
        for (int i = 3; i <= 4; ++i) {
            for (int y = 0; y < h - 2; ++y) {
                SetPixel(dc, w - i, y, y < 4 ? under(w - i, y) : Sys(COLOR_BTNSHADOW));
            }
        }
        for (int j = 3; j <= 4; ++j) {
            for (int x = 0; x <= w - 5; ++x) {
                SetPixel(dc, x, h - j, x < 4 ? under(x, h - j) : Sys(COLOR_BTNSHADOW));
            }
        }
    }
    if (old != nullptr) {
        SelectObject(memory, old);
    }
    DeleteDC(memory);
}

// Fills the ring between outer and inner as four bands (top, bottom, left, right); a band with no
// width or height is skipped, e.g. when the client touches the outer edge.
void FillFrameBands(HDC dc, const RECT& outer, const RECT& inner, COLORREF colour)
{
    const RECT bands[] = {
        {outer.left, outer.top, outer.right, inner.top},
        {outer.left, inner.bottom, outer.right, outer.bottom},
        {outer.left, outer.top, inner.left, outer.bottom},
        {inner.right - 1, outer.top, outer.right, outer.bottom},
    };
    for (const RECT& band : bands) {
        if (band.left < band.right && band.top < band.bottom) {
            FillSolidRect(dc, &band, colour);
        }
    }
}

// Shared setup for the DrawFrame variants: a context with a null record means the caller must draw
// nothing. The background is captured here so DrawPopupShadow has pixels to read.
CMenuLookPainter::FrameContext CMenuLookPainter::BeginFrame(HWND window)
{
    FrameContext f;
    CMenuWindowRecord* record = FindMenuWindowRecord(window);
    if (!HasOwnFrame() || record == nullptr) {
        return f;
    }
    CaptureBackground(window, *record);
    const SIZE size = WindowSize(window);
    f.record = record;
    f.w = size.cx;
    f.h = size.cy;
    f.client = ClientInWindow(window);
    f.contrast = MenuLibrary().highContrast != FALSE;
    f.shadow = IsDropShadowEnabled() != FALSE;
    return f;
}

BOOL CMenuLookPainter::DrawFrame(HWND window, HDC dc, BOOL afterSystem)
{
    const FrameContext f = BeginFrame(window);
    if (f.record == nullptr) {
        return FALSE;
    }
    // Without the system shadow the frame line stops 4 pixels short of the right and bottom so the
    // own shadow fits there: a 200 by 100 window gets a 196 by 96 line.
    const int inner = f.shadow ? 2 : 6;
    const int outer = f.shadow ? 0 : 4;
    // afterSystem being FALSE means the bands between the frame and the client are still unpainted
    // and are filled with the menu background.
    if (!afterSystem) {
        FillFrameBands(dc, RECT{1, 1, f.w - inner + 1, f.h - inner + 1}, f.client, GetMenuBkColor(nullptr));
    }
    Frame3d(dc, 0, 0, f.w - outer, f.h - outer, f.contrast ? Sys(COLOR_BTNTEXT) : Sys(COLOR_HIGHLIGHT));
    if (!f.shadow && !f.contrast) {
        DrawPopupShadow(window, dc, *f.record);
    }
    return TRUE;
}

BOOL CMenuLookPainterEx::DrawFrame(HWND window, HDC dc, BOOL afterSystem)
{
    const FrameContext f = BeginFrame(window);
    if (f.record == nullptr) {
        return FALSE;
    }
    const int w = f.w;
    const int h = f.h;
    const bool shadow = f.shadow;
    // 1. Colours.
    const COLORREF b = GetMenuBkColor(f.record->menu);
    const COLORREF wnd = Sys(COLOR_WINDOW);
    // Inner mixes the window colour with the menu background, outer is the background darkened by
    // 128, and side mixes the other way or is the button face at 256 colours or fewer.
    COLORREF inner = MixColor86(wnd, b);
    const COLORREF outer = DarkenColorBy(128, b);
    COLORREF side = GetScreenColorDepth() <= 256 ? Sys(COLOR_BTNFACE) : MixColor86(b, wnd);
    // When inner and side map to the same nearest colour on this DC they could not be told apart,
    // so the window colour and the background are used instead.
    if (GetNearestColor(dc, inner) == GetNearestColor(dc, side)) {
        inner = wnd;
        side = b;
    }
    const int in = shadow ? 2 : 6;
    const int out = shadow ? 0 : 4;
    // 2./3. Bands, lines and shadow.
    if (!afterSystem) {
        FillFrameBands(dc, RECT{1, 1, w - in + 1, h - in + 1}, f.client, inner);
    }
    // High contrast draws one text-coloured line. Otherwise come the inner frame, a one-pixel side
    // line at x=1 from y=2, the outer frame and, without the system shadow, the own shadow.
    if (f.contrast) {
        Frame3d(dc, 0, 0, w - out, h - out, Sys(COLOR_BTNTEXT));
    } else {
        Frame3d(dc, 1, 1, w - in, h - in, inner);
        RECT line{1, 2, 2, 2 + h - (shadow ? 4 : 8)};
        FillSolidRect(dc, &line, side);
        Frame3d(dc, 0, 0, w - out, h - out, outer);
        if (!shadow) {
            DrawPopupShadow(window, dc, *f.record);
        }
    }
    // 4. The joint with the opening bar item.
    DrawJoint(window, dc, *f.record);
    return TRUE;
}

void CMenuLookPainterEx::DrawJoint(HWND window, HDC dc, const CMenuWindowRecord& record)
{
    // The joint is drawn only when the opening menu is a CNewMenu bar, not a popup.
    auto* menu = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(record.menu));
    auto* parent = menu != nullptr ? dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(menu->GetParentMenu())) : nullptr;
    if (parent == nullptr || parent->IsPopup()) {
        return;
    }
    const SIZE size = WindowSize(window);
    // The popup rectangle is in screen terms, built from the record's position and the window
    // size, so it can be intersected with the parent's border rectangle.
    RECT popup{record.position.x, record.position.y, record.position.x + size.cx, record.position.y + size.cy};
    RECT border{};
    parent->GetMenuBorderRect(&border);
    RECT joint{};
    if (IntersectRect(&joint, &popup, &border) == FALSE) {
        return;
    }
    // The joint loses one pixel at each end of its longer side; a joint 40 wide and 2 tall keeps
    // its height and becomes 38 wide. It is then moved into window coordinates and painted.
    if (joint.right - joint.left <= joint.bottom - joint.top) {
        joint.top += 1;
        joint.bottom -= 1;
    } else {
        joint.left += 1;
        joint.right -= 1;
    }
    OffsetRect(&joint, -popup.left, -popup.top);
    FillSolidRect(dc, &joint,
                  GetScreenColorDepth() > 256 ? MixColor86(GetMenuBarBkColor(nullptr), Sys(COLOR_WINDOW))
                                              : Sys(COLOR_BTNFACE));
}

BOOL CMenuLookPainter::EraseBackground(HWND window, HDC dc)
{
    RECT client{};
    GetClientRect(window, &client);
    // The fill reaches 2 pixels left of the client area and, with an own frame, stops one pixel
    // short of its right edge.
    client.left -= 2;
    if (HasOwnFrame()) {
        client.right -= 1;
    }
    FillSolidRect(dc, &client, GetMenuBkColor(nullptr));
    return TRUE;
}

BOOL CMenuLookPainterEx::EraseBackground(HWND window, HDC dc)
{
    // Without a record or menu this falls back to the base erase; otherwise the same rectangle is
    // filled with the menu's bar background colour.
    CMenuWindowRecord* record = FindMenuWindowRecord(window);
    if (record == nullptr || record->menu == nullptr) {
        return CMenuLookPainter::EraseBackground(window, dc);
    }
    RECT client{};
    GetClientRect(window, &client);
    client.left -= 2;
    if (HasOwnFrame()) {
        client.right -= 1;
    }
    FillSolidRect(dc, &client, GetMenuBarBkColor(record->menu));
    return TRUE;
}

BOOL CMenuLookPainter::OnNcCalcSize(HWND, NCCALCSIZE_PARAMS* params)
{
    if (!HasOwnFrame() || params == nullptr) {
        return FALSE;
    }
    // Shrinks the proposed client rectangle: left and top by the frame inset, right by 1 or 5 and
    // bottom by 2 or 6, the larger values leaving room for the own shadow.
    const bool shadow = IsDropShadowEnabled() != FALSE;
    RECT& r = params->rgrc[0];
    r.left += m_frameInset.cx;
    r.top += m_frameInset.cy;
    r.right -= shadow ? 1 : 5;
    r.bottom -= shadow ? 2 : 6;
    return FALSE;
}

BOOL CMenuLookPainter::OnWindowPosChanging(HWND, WINDOWPOS* pos)
{
    if (!HasOwnFrame() || pos == nullptr) {
        return FALSE;
    }
    // Without the system shadow the window grows 2 pixels each way, and with it the window shrinks
    // by 2; only the size or position the caller does not keep is changed, and a move also lifts
    // the window one pixel.
    const int delta = IsDropShadowEnabled() ? -2 : 2;
    if ((pos->flags & SWP_NOSIZE) == 0) {
        pos->cx += delta;
        pos->cy += delta;
    }
    if ((pos->flags & SWP_NOMOVE) == 0) {
        pos->y -= 1;
    }
    return TRUE;
}

BOOL CMenuLookPainter::GetFrameRect(HWND window, RECT* rect)
{
    if (GetWindowRect(window, rect) == FALSE) {
        return FALSE;
    }
    // With an own frame the rectangle loses 2 pixels at left and top and 3 or 7 at the bottom; the
    // right edge is unchanged.
    if (HasOwnFrame()) {
        const bool shadow = IsDropShadowEnabled() != FALSE;
        rect->left += 2;
        rect->top += 2;
        rect->bottom -= shadow ? 3 : 7;
    }
    return TRUE;
}

// Shadow strips ------------------------------------------------------------------------------------------

namespace {

// Passed through lpCreateParams; it lives on the stack of CreateShadeWindows, so only WM_CREATE
// may read it.
struct ShadeCreation {
    RECT rect;
    HWND owner;
    BOOL bottom;
};

constexpr char kShadeClass[] = "ShadeWindow";

} // namespace

BOOL RegisterShadeWindowClass()
{
    // An existing class of this name counts as success, so repeated calls register it only once.
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, kShadeClass, &existing) != FALSE) {
        return TRUE;
    }
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &ShadeWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kShadeClass;
    return RegisterClassA(&wc) != 0 ? TRUE : FALSE;
}

HWND CreateShadeWindows(HWND owner, const RECT* rect)
{
    // The registration result is not checked. The rectangle is the given one or the owner's window
    // rectangle; the bottom strip is made first and only the right strip's handle is returned.
    RegisterShadeWindowClass();
    RECT r{};
    if (rect != nullptr) {
        r = *rect;
    } else {
        GetWindowRect(owner, &r);
    }
    HWND last = nullptr;
    for (BOOL bottom : {TRUE, FALSE}) {
        ShadeCreation creation{r, owner, bottom};
        last = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TRANSPARENT, kShadeClass, "",
                               WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), &creation);
    }
    return last;
}

LRESULT ShadeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        const auto* creation = cs != nullptr ? static_cast<const ShadeCreation*>(cs->lpCreateParams) : nullptr;
        if (creation != nullptr) {
            const RECT& r = creation->rect;
            // The bottom strip is 5 tall, starts 5 right of the rectangle's left and sits below
            // it; the right strip is 5 wide from top+5. For 100,100-300,200: bottom at 105,200
            // size 200 by 5, right at 300,105 size 5 by 95.
            if (creation->bottom) {
                SetWindowPos(window, HWND_TOPMOST, r.left + 5, r.bottom, r.right - r.left, 5, 0x54);
            } else {
                SetWindowPos(window, HWND_TOPMOST, r.right, r.top + 5, 5, r.bottom - r.top - 5, 0x50);
            }
        }
        return result;
    }
    case WM_MOVE: {
        const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
        // The strip blends over pixels it reads from its own DC, so after a move it is redrawn
        // whole.
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(window, &ps);
        RECT client{};
        GetClientRect(window, &client);
        DrawShadeStrip(dc, client, GetSysColor(COLOR_ACTIVECAPTION));
        ValidateRect(window, nullptr);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        DrawShadeStrip(reinterpret_cast<HDC>(wParam), client, GetSysColor(COLOR_ACTIVECAPTION));
        ValidateRect(window, nullptr);
        return 0;
    }
    // Mouse input passes through the strip to the windows below.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_TIMER: {
        // The firing timer is killed, so each timer moves the strip once: to the parent's right
        // edge, 6 wide and as tall as the parent.
        KillTimer(window, wParam);
        RECT parent{};
        GetWindowRect(GetParent(window), &parent);
        SetWindowPos(window, HWND_TOP, parent.right, parent.top, 6, parent.bottom - parent.top, 0x44);
        return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

void DrawShadeStrip(HDC dc, const RECT& rect, COLORREF colour)
{
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    // At 256 colours or fewer the strip is filled opaquely with the button-shadow colour and no
    // blending is done.
    if (GetScreenColorDepth() <= 256) {
        const COLORREF old = SetBkColor(dc, GetSysColor(COLOR_BTNSHADOW));
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        SetBkColor(dc, old);
        return;
    }
    // Each pixel is read back and blended with the colour, the weight clamped to 0 to 255.
    auto blend = [&](int x, int y, int alpha) {
        const COLORREF pixel = GetPixel(dc, rect.left + x, rect.top + y);
        SetPixel(dc, rect.left + x, rect.top + y, BlendColor(colour, pixel, std::clamp(alpha, 0, 255)));
    };
    // A wide strip blends rows 0 to 4 with k=4-y: row 0 gets 80 in the middle and 175 at x=2, and
    // row 4 gets 240 throughout. A tall strip does the same for columns, ramping only over its
    // first five rows.
    if (w >= h) {
        for (int y = 0; y <= 4 && y < h; ++y) {
            const int k = 4 - y;
            for (int x = 0; x < w; ++x) {
                if (x <= 4) {
                    blend(x, y, 255 - 10 * k * x);
                } else if (x <= w - 5) {
                    blend(x, y, 240 - 40 * k);
                } else {
                    blend(x, y, 255 - 10 * k * (w - 1 - x));
                }
            }
        }
    } else {
        for (int x = 0; x <= 4 && x < w; ++x) {
            const int k = 4 - x;
            for (int y = 0; y < h; ++y) {
                blend(x, y, y <= 4 ? 255 - 10 * k * y : 240 - 40 * k);
            }
        }
    }
}
