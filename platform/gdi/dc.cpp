// Device contexts: creation, the pixel target they draw into, selection,
// saved states and attributes. The coordinate mapping lives in
// dc_mapping.cpp, clipping in dc_clip.cpp.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace gdi {
namespace {

int g_screenWidth = 1920;
int g_screenHeight = 1080;

// Clamps a to b; any empty overlap, including rectangles that only share an edge, becomes
// {0,0,0,0}. For example, {0,0,10,10} and {5,5,20,20} give {5,5,10,10}, while {0,0,10,10} and
// {10,0,20,10} give left 10 and right 10, so the result is empty.
RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom) return {0, 0, 0, 0};
    return r;
}

// Takes one reference on each of the four selected objects, so that every DcState holding them
// owns its references. ReleaseState undoes it, and the two must stay paired across InitState,
// SaveDC, RestoreDC and DeleteDC.
void RetainState(DcState& s)
{
    Retain(s.pen);
    Retain(s.brush);
    Retain(s.font);
    Retain(s.bitmap);
}

void ReleaseState(DcState& s)
{
    Release(s.pen);
    Release(s.brush);
    Release(s.font);
    Release(s.bitmap);
}

// A memory DC starts with the stock bitmap so it always has something selected; a surface DC draws
// into its surface and has no bitmap. The retain lets a later SelectObject or DeleteDC release
// these defaults like any other selection.
void InitState(Dc* dc)
{
    dc->state.pen = StockPen(BLACK_PEN);
    dc->state.brush = StockBrush(WHITE_BRUSH);
    dc->state.font = StockFont(SYSTEM_FONT);
    dc->state.bitmap = dc->memory ? StockBitmap() : nullptr;
    RetainState(dc->state);
}

}  // namespace

// Rectangles are half-open, so a point on right or bottom is outside. The clipBox test rejects
// most outside points before the rectangle list is scanned.
bool Target::Visible(int x, int y) const
{
    if (x < clipBox.left || x >= clipBox.right || y < clipBox.top || y >= clipBox.bottom) return false;
    for (const RECT& r : *clip) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    }
    return false;
}

// A memory DC is bounded by its bitmap, or is empty without one. A surface DC is bounded by the
// part of surfaceClip that lies on the surface, shifted into DC coordinates. For example, with a
// surface of 800x600, clip {100,100,300,200} and origin {100,100}, the result is {0,0,200,100}.
RECT DeviceBounds(Dc* dc)
{
    if (dc->memory) {
        Bitmap* b = dc->state.bitmap;
        return b ? RECT{0, 0, b->width, b->height} : RECT{0, 0, 0, 0};
    }
    RECT surfaceRect{0, 0, dc->surface.width, dc->surface.height};
    RECT r = Intersect(dc->surfaceClip, surfaceRect);
    // Without this early return, an empty overlap would be shifted by the origin into a non-zero
    // empty rectangle.
    if (r.right <= r.left) return {0, 0, 0, 0};
    return {r.left - dc->origin.x, r.top - dc->origin.y, r.right - dc->origin.x, r.bottom - dc->origin.y};
}

// Returns false when there are no pixels to draw into. The clip list is rebuilt only while
// clipDirty is set. target.clip points at the DC's own cached list, so it is only as current as
// that cache.
bool GetTarget(Dc* dc, Target& target)
{
    if (dc->memory) {
        Bitmap* b = dc->state.bitmap;
        if (!b || b->pixels.empty()) return false;
        target.pixels = b->Row(0);
        target.stride = b->Stride();
        target.width = b->width;
        target.height = b->height;
        target.mono = b->mono;
    } else {
        if (!dc->surface.pixels) return false;
        target.pixels = dc->surface.pixels;
        target.stride = dc->surface.stride;
        target.width = dc->surface.width;
        target.height = dc->surface.height;
        target.mono = false;
    }
    if (dc->clipDirty) {
        // A memory DC's coordinates are already bitmap pixels. A surface DC's regions are in DC
        // coordinates and are shifted by the origin into surface pixels.
        const POINT o = dc->memory ? POINT{0, 0} : dc->origin;
        RECT bounds = DeviceBounds(dc);
        Region region = Region::FromRect({bounds.left + o.x, bounds.top + o.y, bounds.right + o.x, bounds.bottom + o.y});
        // The final clip is the device bounds, narrowed by the visible region and then by the
        // selected clip region, each only when set.
        if (dc->visible) {
            Region visible = *dc->visible;
            visible.Offset(o.x, o.y);
            region = Region::Combine(region, visible, RegionOp::And);
        }
        if (dc->state.clip) {
            Region clip = *dc->state.clip;
            clip.Offset(o.x, o.y);
            region = Region::Combine(region, clip, RegionOp::And);
        }
        dc->clipRects = region.Rects();
        dc->clipBox = region.Box();
        dc->clipDirty = false;
    }
    target.clip = &dc->clipRects;
    target.clipBox = dc->clipBox;
    return true;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Creation

HDC CreateSurfaceDC(const GdiSurface& surface, POINT origin, RECT clip)
{
    // Rejects surfaces with no pixels, with no area, or with rows shorter than their width.
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || surface.stride < surface.width) return nullptr;
    auto* dc = new Dc;
    dc->surface = surface;
    dc->origin = origin;
    dc->surfaceClip = clip;
    InitState(dc);
    Register(dc);
    return HandleOf<HDC>(dc);
}

BOOL RetargetSurfaceDC(HDC handle, const GdiSurface& surface, POINT origin, RECT clip)
{
    Dc* dc = AsDc(handle);
    // A memory DC draws into its bitmap, so only a surface DC can be pointed at a new surface.
    if (!dc || dc->memory || !surface.pixels || surface.stride < surface.width) return FALSE;
    dc->surface = surface;
    dc->origin = origin;
    dc->surfaceClip = clip;
    // Origin and surface clip feed the clip that GetTarget builds, so it is told they changed.
    ClipChanged(dc);
    return TRUE;
}

BOOL SetSurfaceDCVisibleRegion(HDC handle, HRGN region)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    // A null region removes the visible restriction instead of clipping everything.
    if (!region) {
        dc->visible.reset();
    } else {
        RegionObject* r = AsRegion(region);
        if (!r) return FALSE;
        dc->visible = r->region;
    }
    ClipChanged(dc);
    return TRUE;
}

void SetDCOwnerTag(HDC handle, void* tag)
{
    // An opaque pointer kept for the caller; an unknown handle is ignored here and reads back as
    // null.
    if (Dc* dc = AsDc(handle)) dc->ownerTag = tag;
}

void* GetDCOwnerTag(HDC handle)
{
    Dc* dc = AsDc(handle);
    return dc ? dc->ownerTag : nullptr;
}

HDC CreateCompatibleDC(HDC reference)
{
    // The reference DC is only checked for validity, and null is accepted. The new DC is always a
    // memory DC.
    if (reference && !AsDc(reference)) return nullptr;
    auto* dc = new Dc;
    dc->memory = true;
    InitState(dc);
    Register(dc);
    return HandleOf<HDC>(dc);
}

BOOL DeleteDC(HDC handle)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    ReleaseState(dc->state);
    // Each saved state holds its own references, so all of them are released, not only the current
    // one.
    for (DcState& s : dc->saved) ReleaseState(s);
    Destroy(dc);
    return TRUE;
}

BOOL DeleteSurfaceDC(HDC dc) { return DeleteDC(dc); }

void GdiSetScreenSize(int width, int height)
{
    // Non-positive sizes are ignored and the previous value is kept.
    if (width > 0) g_screenWidth = width;
    if (height > 0) g_screenHeight = height;
}

int GetDeviceCaps(HDC handle, int index)
{
    Dc* dc = AsDc(handle);
    if (!dc) return 0;
    // Only a memory DC holding a mono bitmap reports 1 bit and 2 colours; everything else reports
    // 32 bits and -1 colours.
    const bool monoMemory = dc->memory && dc->state.bitmap && dc->state.bitmap->mono;
    switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // A memory DC with a bitmap reports the bitmap's size; otherwise the screen size is reported.
    case HORZRES: return dc->memory && dc->state.bitmap ? dc->state.bitmap->width : g_screenWidth;
    case VERTRES: return dc->memory && dc->state.bitmap ? dc->state.bitmap->height : g_screenHeight;
    case DESKTOPHORZRES: return g_screenWidth;
    case DESKTOPVERTRES: return g_screenHeight;
    // Millimetres are pixels divided by dots per inch times 25.4, computed as *254/(dpi*10).
    // Multiplying first keeps the integer result from losing precision.
    case HORZSIZE: return g_screenWidth * 254 / (kLogPixels * 10);
    case VERTSIZE: return g_screenHeight * 254 / (kLogPixels * 10);
    case BITSPIXEL: return monoMemory ? 1 : 32;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS: return monoMemory ? 2 : -1;
    case NUMFONTS: return 0;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kLogPixels;
    case SIZEPALETTE:
    case NUMRESERVED: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

DWORD GetLayout(HDC handle)
{
    Dc* dc = AsDc(handle);
    return dc ? dc->state.layout : GDI_ERROR;
}

DWORD SetLayout(HDC handle, DWORD layout)
{
    // Right-to-left layouts are recorded but not mirrored: nothing here draws mirrored.
    Dc* dc = AsDc(handle);
    if (!dc) return GDI_ERROR;
    const DWORD old = dc->state.layout;
    dc->state.layout = layout;
    return old;
}

// ---------------------------------------------------------------------------
// Selection and saved states

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    // Returns null when either handle is unknown.
    Dc* dc = AsDc(handle);
    Object* object = Lookup(objectHandle);
    if (!dc || !object) return nullptr;
    DcState& s = dc->state;
    // The replacement is retained before the old object is released. Selecting the object that is
    // already selected therefore never drops its count to zero in between.
    auto swap = [](auto*& slot, auto* replacement) -> HGDIOBJ {
        auto* old = slot;
        Retain(replacement);
        slot = replacement;
        // The old object may be freed by this release (it was deleted while
        // selected); its handle then stays dead.
        HGDIOBJ result = HandleOf(old);
        Release(old);
        return result;
    };
    switch (object->kind) {
    case Kind::Pen: return swap(s.pen, static_cast<Pen*>(object));
    case Kind::Brush: return swap(s.brush, static_cast<Brush*>(object));
    case Kind::Font: return swap(s.font, static_cast<Font*>(object));
    case Kind::Bitmap: {
        // Bitmaps can only go into memory DCs. The device bounds follow the bitmap's size, so the
        // clip is marked as changed.
        if (!dc->memory) return nullptr;
        ClipChanged(dc);
        return swap(s.bitmap, static_cast<Bitmap*>(object));
    }
    case Kind::Region: {
        // A region is not stored as a selection; it becomes the clip, and its region kind is
        // returned in the handle.
        const int kind = SelectClipRgn(handle, static_cast<HRGN>(objectHandle));
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default: return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    Dc* dc = AsDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return HandleOf(dc->state.pen);
    case OBJ_BRUSH: return HandleOf(dc->state.brush);
    case OBJ_FONT: return HandleOf(dc->state.font);
    // A surface DC has no bitmap, so this is null for it.
    case OBJ_BITMAP: return HandleOf(dc->state.bitmap);
    default: return nullptr;
    }
}

int SaveDC(HDC handle)
{
    Dc* dc = AsDc(handle);
    if (!dc) return 0;
    // The copy gets its own references, so the current and saved states can each later be released
    // independently. The return value is the new depth, which is 1 after the first save.
    dc->saved.push_back(dc->state);
    RetainState(dc->saved.back());
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // A negative level counts back from the newest save. With depth 3, -1 selects 3 and -2 selects
    // 2, while 0 or 4 fail.
    const int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth) return FALSE;
    // States saved above the target are dropped along with their references.
    while (static_cast<int>(dc->saved.size()) > target) {
        ReleaseState(dc->saved.back());
        dc->saved.pop_back();
    }
    ReleaseState(dc->state);
    // The target state's references move into the current state, so no retain is needed. It also
    // leaves the stack, so the depth becomes target minus 1.
    dc->state = std::move(dc->saved.back());
    dc->saved.pop_back();
    // The restored state may carry a different bitmap or clip region.
    ClipChanged(dc);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Attributes

namespace {

// Stores value and returns the previous one, or returns failure for an unknown handle without
// touching anything.
template <class T, class F>
T Swap(HDC handle, T failure, F&& field, T value)
{
    Dc* dc = AsDc(handle);
    if (!dc) return failure;
    T& slot = field(dc->state);
    T old = slot;
    slot = value;
    return old;
}

template <class T, class F>
T Read(HDC handle, T failure, F&& field)
{
    Dc* dc = AsDc(handle);
    return dc ? field(dc->state) : failure;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF c)
{
    // Only kColorBits of the colour are stored, and the previous colour is returned.
    return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.textColor; }, c & kColorBits);
}
COLORREF GetTextColor(HDC dc) { return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.textColor; }); }
COLORREF SetBkColor(HDC dc, COLORREF c)
{
    return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.bkColor; }, c & kColorBits);
}
COLORREF GetBkColor(HDC dc) { return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.bkColor; }); }
int SetBkMode(HDC dc, int mode)
{
    // An invalid mode returns 0, the same as an unknown handle, and leaves the state unchanged.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.bkMode; }, mode);
}
int GetBkMode(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.bkMode; }); }
int SetROP2(HDC dc, int rop)
{
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.rop2; }, rop);
}
int GetROP2(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.rop2; }); }
int SetPolyFillMode(HDC dc, int mode)
{
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.polyFillMode; }, mode);
}
int GetPolyFillMode(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.polyFillMode; }); }
int SetStretchBltMode(HDC dc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Swap<int>(dc, 0, [](DcState& s) -> int& { return s.stretchMode; }, mode);
}
int GetStretchBltMode(HDC dc) { return Read<int>(dc, 0, [](DcState& s) { return s.stretchMode; }); }
COLORREF SetDCBrushColor(HDC dc, COLORREF c)
{
    return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcBrushColor; }, c & kColorBits);
}
COLORREF GetDCBrushColor(HDC dc) { return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.dcBrushColor; }); }
COLORREF SetDCPenColor(HDC dc, COLORREF c)
{
    return Swap<COLORREF>(dc, CLR_INVALID, [](DcState& s) -> COLORREF& { return s.dcPenColor; }, c & kColorBits);
}
COLORREF GetDCPenColor(HDC dc) { return Read<COLORREF>(dc, CLR_INVALID, [](DcState& s) { return s.dcPenColor; }); }

COLORREF GetNearestColor(HDC handle, COLORREF color)
{
    Dc* dc = AsDc(handle);
    if (!dc) return CLR_INVALID;
    // A mono bitmap can hold only two colours, so the colour is rounded through its pixel value to
    // one of them.
    if (dc->memory && dc->state.bitmap && dc->state.bitmap->mono) {
        return ColorFromPixel(MonoPixel(PixelFromColor(color)));
    }
    return color & kColorBits;
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, POINT* old)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    // old is optional here, but GetBrushOrgEx requires its output pointer.
    if (old) *old = dc->state.brushOrg;
    dc->state.brushOrg = {x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC handle, POINT* origin)
{
    Dc* dc = AsDc(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.brushOrg;
    return TRUE;
}
