// GetSurfaceOfDC: the surface, origin and clip of a device context.
#include "platform/gdi/dcsurface.h"

#include <algorithm>

#include "platform/gdi/dc.h"

using namespace gdi;

BOOL GetSurfaceOfDC(HDC handle, GdiSurface* surface, POINT* origin, RECT* clip)
{
    Dc* dc = AsDc(handle);
    if (!dc || !surface || !origin || !clip) return FALSE;
    // A memory DC answers with its selected bitmap, provided the bitmap is in colour and has
    // pixels.
    if (dc->memory) {
        Bitmap* bitmap = dc->state.bitmap;
        if (!bitmap || bitmap->mono || bitmap->pixels.empty()) return FALSE;
        *surface = bitmap->Surface();
        *origin = {0, 0};
        *clip = {0, 0, bitmap->width, bitmap->height};
        return TRUE;
    }
    if (!dc->surface.pixels) return FALSE;
    // The DC's surface clip is cut to the surface bounds. A clip that misses the surface is
    // reported as {0, 0, 0, 0}.
    RECT cut{std::max<LONG>(dc->surfaceClip.left, 0), std::max<LONG>(dc->surfaceClip.top, 0),
             std::min<LONG>(dc->surfaceClip.right, dc->surface.width),
             std::min<LONG>(dc->surfaceClip.bottom, dc->surface.height)};
    if (cut.left >= cut.right || cut.top >= cut.bottom) cut = {0, 0, 0, 0};
    *surface = dc->surface;
    *origin = dc->origin;
    *clip = cut;
    return TRUE;
}

BOOL GetSurfaceOfDCVisibleParts(HDC handle, std::vector<RECT>* parts)
{
    GdiSurface surface;
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};
    if (!parts || GetSurfaceOfDC(handle, &surface, &origin, &clip) != TRUE) return FALSE;
    parts->clear();
    // An empty clip still succeeds, with no parts.
    if (clip.left >= clip.right || clip.top >= clip.bottom) return TRUE;
    // GetSurfaceOfDC has already checked this handle, so dc is not null here.
    Dc* dc = AsDc(handle);
    // Memory DCs, and DCs without a visible region, report the whole clip as a single part.
    if (dc->memory || !dc->visible) {
        parts->push_back(clip);
        return TRUE;
    }
    // The region is relative to the DC's origin.
    for (const RECT& part : dc->visible->Rects()) {
        // Each visible-region rectangle is moved by the origin into surface pixels and cut to the
        // clip. Rectangles left empty are dropped.
        const RECT inside{std::max<LONG>(part.left + origin.x, clip.left), std::max<LONG>(part.top + origin.y, clip.top),
                          std::min<LONG>(part.right + origin.x, clip.right),
                          std::min<LONG>(part.bottom + origin.y, clip.bottom)};
        if (inside.left < inside.right && inside.top < inside.bottom) parts->push_back(inside);
    }
    return TRUE;
}
