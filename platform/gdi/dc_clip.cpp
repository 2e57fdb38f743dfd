// The clipping of device contexts: the clip region in device units, its
// combination with regions and rectangles, and visibility tests.
#include "platform/gdi/dc.h"

#include <algorithm>

using namespace gdi;

namespace {

// The clip region a DC has, or the whole device area when it has none.
Region CurrentClipOrBounds(Dc* dc)
{
    // A selected clip is returned as it is; without one, the operations below start from the whole
    // device area. So combining with no clip yet, as RGN_AND does, cuts the region to the device
    // bounds rather than keeping it whole.
    if (dc->state.clip) return *dc->state.clip;
    return Region::FromRect(DeviceBounds(dc));
}

RECT LogicalRectToDevice(Dc* dc, int left, int top, int right, int bottom)
{
    POINT a = ToDevice(dc, left, top);
    POINT b = ToDevice(dc, right, bottom);
    // The mapped corners are sorted again because a negative viewport extent flips an axis. Under
    // MM_LOMETRIC, logical top 0 and bottom 254 become device 0 and -96.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int ResultKind(Dc* dc)
{
    Target target;
    // The clip rectangles are read only after GetTarget succeeds. A DC with nothing to draw on
    // reports NULLREGION; one rectangle counts as simple and more than one as complex.
    if (!GetTarget(dc, target)) return NULLREGION;
    if (dc->clipRects.empty()) return NULLREGION;
    return dc->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int ExtSelectClipRgn(HDC handle, HRGN regionHandle, int mode)
{
    Dc* dc = AsDc(handle);
    if (!dc) return ERROR;
    // A null region is accepted only with RGN_COPY, where it removes the selected clip.
    if (!regionHandle) {
        if (mode != RGN_COPY) return ERROR;
        dc->state.clip.reset();
        ClipChanged(dc);
        return ResultKind(dc);
    }
    RegionObject* r = AsRegion(regionHandle);
    if (!r) return ERROR;
    switch (mode) {
    // The region's rectangles are taken without any mapping, as device units relative to the DC
    // origin.
    case RGN_COPY: dc->state.clip = r->region; break;
    case RGN_AND: dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), r->region, RegionOp::And); break;
    case RGN_OR: dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), r->region, RegionOp::Or); break;
    case RGN_XOR: dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), r->region, RegionOp::Xor); break;
    case RGN_DIFF: dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), r->region, RegionOp::Diff); break;
    default: return ERROR;
    }
    ClipChanged(dc);
    return ResultKind(dc);
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int GetClipRgn(HDC handle, HRGN regionHandle)
{
    Dc* dc = AsDc(handle);
    RegionObject* r = AsRegion(regionHandle);
    if (!dc || !r) return -1;
    // Returns -1 for a bad handle, and 0 when no clip is selected, leaving the region object
    // unchanged. Returns 1 after copying the clip.
    if (!dc->state.clip) return 0;
    r->region = *dc->state.clip;
    return 1;
}

int GetClipBox(HDC handle, RECT* box)
{
    Dc* dc = AsDc(handle);
    if (!dc || !box) return ERROR;
    Target target;
    if (!GetTarget(dc, target) || dc->clipRects.empty()) {
        *box = {0, 0, 0, 0};
        return NULLREGION;
    }
    // The cached clip box is in target pixels, so it is mapped back through the DC origin and the
    // logical mapping, then sorted again.
    const RECT& b = dc->clipBox;
    POINT a = ToLogicalFromTarget(dc, b.left, b.top);
    POINT c = ToLogicalFromTarget(dc, b.right, b.bottom);
    *box = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
    return dc->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    Dc* dc = AsDc(handle);
    if (!dc) return ERROR;
    // The rectangle arrives in logical units and is mapped to device units before it is combined
    // with the clip.
    const RECT r = LogicalRectToDevice(dc, left, top, right, bottom);
    dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), Region::FromRect(r), RegionOp::And);
    ClipChanged(dc);
    return ResultKind(dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    Dc* dc = AsDc(handle);
    if (!dc) return ERROR;
    const RECT r = LogicalRectToDevice(dc, left, top, right, bottom);
    dc->state.clip = Region::Combine(CurrentClipOrBounds(dc), Region::FromRect(r), RegionOp::Diff);
    ClipChanged(dc);
    return ResultKind(dc);
}

int OffsetClipRgn(HDC handle, int dx, int dy)
{
    Dc* dc = AsDc(handle);
    if (!dc) return ERROR;
    if (dc->state.clip) {
        // The offsets are logical lengths. Without a selected clip nothing moves, but the current
        // kind is still returned.
        dc->state.clip->Offset(LengthToDevice(dc, dx), LengthToDevice(dc, dy));
        ClipChanged(dc);
    }
    return ResultKind(dc);
}

BOOL PtVisible(HDC handle, int x, int y)
{
    Dc* dc = AsDc(handle);
    Target target;
    if (!dc || !GetTarget(dc, target)) return FALSE;
    const POINT p = ToTarget(dc, x, y);
    return target.Visible(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const RECT* rect)
{
    Dc* dc = AsDc(handle);
    Target target;
    if (!dc || !rect || !GetTarget(dc, target)) return FALSE;
    const RECT r = RectToTarget(dc, *rect);
    for (const RECT& c : *target.clip) {
        // An overlap with any one clip rectangle counts. A rectangle that only touches a clip edge
        // is not visible.
        if (c.left < r.right && c.right > r.left && c.top < r.bottom && c.bottom > r.top) return TRUE;
    }
    return FALSE;
}
