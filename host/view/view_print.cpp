// Printing and print preview of a view through an off-screen render.
#include "host/view/view_print.h"

#include <algorithm>

#include "platform/gdi/dc_guards.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"

// Copies the view state with the page's size and multiplies the scale by the smaller size ratio,
// so the whole visible view fits the page. For example, a client of 800x600 on a 1600x1800 page
// gives ratios 2 and 3, and the scale doubles. A view with no client area keeps its scale, which
// avoids dividing by zero.
PaintViewState PageViewState(const PaintViewState& view, int32_t pageWidth, int32_t pageHeight)
{
    PaintViewState page = view;
    page.clientWidth = pageWidth;
    page.clientHeight = pageHeight;
    if (view.clientWidth >= 1 && view.clientHeight >= 1) {
        page.scale = view.scale * std::min(static_cast<double>(pageWidth) / view.clientWidth,
                                           static_cast<double>(pageHeight) / view.clientHeight);
    }
    return page;
}

// Renders into clientWidth*clientHeight 32-bit pixels whose rows are clientWidth pixels apart. An
// empty size, a DC that cannot be made or a paint that did not draw all give an empty vector.
std::vector<uint32_t> RenderSceneOffscreen(PaintViewState& view, IPaintScene& scene)
{
    if (view.clientWidth < 1 || view.clientHeight < 1) {
        return {};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(view.clientWidth) * static_cast<size_t>(view.clientHeight));
    const GdiSurface surface{pixels.data(), view.clientWidth, view.clientHeight, view.clientWidth};
    HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, view.clientWidth, view.clientHeight});
    if (dc == nullptr) {
        return {};
    }
    CViewGLContext setup(SystemGLCalls());
    HDC previousDC = nullptr;
    HGLRC previousContext = nullptr;
    // The context current before painting is read here and passed on to PaintGLScene.
    setup.GetCurrentContext(&previousDC, &previousContext);
    // The plain modifier kind: a page shows no modifier feedback.
    const PaintOutcome outcome = PaintGLScene(setup, dc, view, scene, 1, previousDC, previousContext);
    // The surface DC is deleted before the outcome is tested, so it goes on every path that
    // created it.
    DeleteSurfaceDC(dc);
    if (outcome != PaintOutcome::Drawn) {
        return {};
    }
    return pixels;
}

// FALSE for a null DC, an empty page rectangle, an empty render or a bitmap that cannot be made;
// otherwise BitBlt's result.
BOOL PrintScene(HDC dc, const RECT& page, const PaintViewState& view, IPaintScene& scene)
{
    const int32_t width = page.right - page.left;
    const int32_t height = page.bottom - page.top;
    if (dc == nullptr || width < 1 || height < 1) {
        return FALSE;
    }
    PaintViewState pageView = PageViewState(view, width, height);
    std::vector<uint32_t> pixels = RenderSceneOffscreen(pageView, scene);
    if (pixels.empty()) {
        return FALSE;
    }
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        return FALSE;
    }
    // The render is width*height pixels, the same count as the top-down DIB.
    std::copy(pixels.begin(), pixels.end(), static_cast<uint32_t*>(bits));
    BOOL copied = FALSE;
    {
        const MemoryDC source(dc);
        const SelectedObject selected(source.Get(), bitmap);
        copied = BitBlt(dc, page.left, page.top, width, height, source.Get(), 0, 0, SRCCOPY);
    }
    DeleteObject(bitmap);
    return copied;
}
