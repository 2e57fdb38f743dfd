// CImageStripWindow: its bitmaps, its place and its painting.
#include "host/shell/frames/snap_glyph_strip.h"

#include <algorithm>

#include "platform/framework/windows/dc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/winuser.h"

namespace {

// The window class the strip is created with, so it has the tooltip look.
constexpr const char* kTooltipClass = "tooltips_class32";

// One row of the table: a snap-kind bit and the bitmap resource shown when that bit is set.
struct SnapGlyph {
    uint32_t kind;
    UINT bitmap;
};
// The order of these rows is the left-to-right order of the glyphs in the strip.
constexpr SnapGlyph kSnapGlyphs[] = {
    {0x1, kEndPointGlyph}, {0x8, kMidPointGlyph}, {0x10, kCentreGlyph}, {0x2, kIntersectionGlyph}, {0x4, kNearestGlyph},
};

// The bitmap's pixel size, read from its BITMAP header.
SIZE SizeOf(const CBitmap& bitmap)
{
    BITMAP info{};
    bitmap.GetBitmap(&info);
    return {info.bmWidth, info.bmHeight};
}

} // namespace

BEGIN_MESSAGE_MAP(CImageStripWindow, CWnd)
    ON_WM_SHOWWINDOW()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CImageStripWindow::~CImageStripWindow()
{
    // The GDI bitmaps are released first; the window is destroyed only if it still exists.
    RemoveAllBitmaps();
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) {
        DestroyWindow();
    }
}

BOOL CImageStripWindow::Create(CWnd* parent, DWORD style)
{
    // The CW_USEDEFAULT position and size are placeholders; MoveTo gives the real place and size.
    return CreateEx(0, kTooltipClass, nullptr, style | WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, parent != nullptr ? parent->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CImageStripWindow::AddBitmap(UINT resourceId)
{
    auto bitmap = std::make_unique<CBitmap>();
    // A resource that cannot be loaded leaves the list as it was.
    if (!bitmap->LoadBitmap(resourceId)) {
        return FALSE;
    }
    m_bitmaps.push_back(std::move(bitmap));
    return TRUE;
}

void CImageStripWindow::RemoveAllBitmaps()
{
    for (std::unique_ptr<CBitmap>& bitmap : m_bitmaps) {
        // Each GDI bitmap is deleted before its owning pointer is dropped by clear().
        bitmap->DeleteObject();
    }
    m_bitmaps.clear();
}

void CImageStripWindow::MoveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    FitToBitmaps();
}

void CImageStripWindow::FitToBitmaps()
{
    // Two 16x16 bitmaps give width 2+16+16 = 34 and height 16+2 = 18; the glyphs are drawn from
    // (0,0), so the extra pixels show background at the right and bottom.
    int width = 2;
    int height = 0;
    for (const std::unique_ptr<CBitmap>& bitmap : m_bitmaps) {
        const SIZE size = SizeOf(*bitmap);
        width += size.cx;
        height = std::max(height, static_cast<int>(size.cy) + 2);
    }
    // With no bitmaps the height stays 0, so an empty strip is never resized or moved.
    if (width < 1 || height < 1 || m_hWnd == nullptr) {
        return;
    }
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, m_x, m_y, width, height, SWP_NOACTIVATE);
}

void CImageStripWindow::OnShowWindow(BOOL show, UINT status)
{
    // Without bitmaps a show notification is swallowed here.
    if (show && m_bitmaps.empty()) {
        return;
    }
    CWnd::OnShowWindow(show, status);
}

void CImageStripWindow::OnWindowPosChanging(WINDOWPOS* pos)
{
    // Clearing the show flag stops SetWindowPos or ShowWindow from making an empty strip visible.
    if (pos != nullptr && m_bitmaps.empty()) {
        pos->flags &= ~SWP_SHOWWINDOW;
    }
    CWnd::OnWindowPosChanging(pos);
}

void CImageStripWindow::OnPaint()
{
    // The strip is drawn into an off-screen bitmap and copied to the screen in one blit.
    CPaintDC paint(this);
    RECT client{};
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&paint);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&paint, client.right, client.bottom);
    CBitmap* previous = memory.SelectObject(&canvas);
    memory.FillSolidRect(&client, kSnapGlyphBackground);
    CDC glyphs;
    glyphs.CreateCompatibleDC(&paint);
    int x = 0;
    for (const std::unique_ptr<CBitmap>& bitmap : m_bitmaps) {
        const SIZE size = SizeOf(*bitmap);
        CBitmap* before = glyphs.SelectObject(bitmap.get());
        memory.BitBlt(x, 0, size.cx, size.cy, &glyphs, 0, 0, SRCCOPY);
        // The glyph DC's previous bitmap is put back so each bitmap is selected in only one DC at
        // a time.
        glyphs.SelectObject(before);
        x += size.cx;
    }
    paint.BitBlt(0, 0, client.right, client.bottom, &memory, 0, 0, SRCCOPY);
    // The canvas is deselected before it and the memory DC go out of scope.
    memory.SelectObject(previous);
}

// Kind 0x9 sets the end-point and mid-point bits and gives those two glyphs, in table order.
std::vector<UINT> SnapGlyphsOfKind(uint32_t kind)
{
    std::vector<UINT> glyphs;
    for (const SnapGlyph& glyph : kSnapGlyphs) {
        if ((kind & glyph.kind) != 0) {
            glyphs.push_back(glyph.bitmap);
        }
    }
    return glyphs;
}

BOOL ShowSnapGlyphStrip(CImageStripWindow& strip, uint32_t kind, POINT cursorScreen)
{
    // The strip is emptied and refilled on every call; glyphs that fail to load are skipped.
    strip.RemoveAllBitmaps();
    for (UINT glyph : SnapGlyphsOfKind(kind)) {
        strip.AddBitmap(glyph);
    }
    // The strip is hidden when no glyph was added: for kind 0, or when every load failed.
    if (strip.GetBitmapCount() == 0) {
        strip.ShowWindow(SW_HIDE);
        return FALSE;
    }
    // A cursor at (100,200) puts the strip's top-left corner at (120,220).
    strip.MoveTo(cursorScreen.x + kSnapGlyphOffset, cursorScreen.y + kSnapGlyphOffset);
    strip.ShowWindow(SW_SHOWNOACTIVATE);
    // The strip is repainted at once rather than at the next idle paint.
    strip.Invalidate();
    strip.UpdateWindow();
    return TRUE;
}
