// The coordinate mapping of device contexts: logical units to device and
// target pixels and back, the mapping modes, and the window and viewport
// origins and extents.
#include "platform/gdi/dc.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace gdi {
namespace {

// a * b / c rounded to nearest, in 64 bits.
int MulDivRound(int64_t a, int64_t b, int64_t c)
{
    // A zero divisor yields 0 instead of dividing. The product is formed in 128 bits so it cannot
    // overflow, and the magnitude is rounded half away from zero: MulDivRound(7, 1, 2) gives (7 +
    // 1) / 2 = 4, and MulDivRound(-7, 1, 2) gives -4.
    if (c == 0) return 0;
    __int128 n = static_cast<__int128>(a) * b;
    const bool negative = (n < 0) != (c < 0);
    if (n < 0) n = -n;
    const __int128 d = c < 0 ? -static_cast<__int128>(c) : c;
    __int128 q = (n + d / 2) / d;
    // Only the magnitude is capped, so results stay within plus or minus INT32_MAX.
    if (q > INT32_MAX) q = INT32_MAX;
    return static_cast<int>(negative ? -q : q);
}

void SetExtentsForMode(DcState& s)
{
    // Metric modes: logical units per inch over device pixels per inch, y up.
    switch (s.mapMode) {
    // Here 254 logical units map to 96 device pixels, so x = 254 becomes 96 and y = 254 becomes
    // -96. The negative viewport y makes y grow upward.
    case MM_LOMETRIC: s.windowExt = {254, 254}; s.viewportExt = {kLogPixels, -kLogPixels}; break;
    case MM_HIMETRIC: s.windowExt = {2540, 2540}; s.viewportExt = {kLogPixels, -kLogPixels}; break;
    case MM_LOENGLISH: s.windowExt = {100, 100}; s.viewportExt = {kLogPixels, -kLogPixels}; break;
    case MM_HIENGLISH: s.windowExt = {1000, 1000}; s.viewportExt = {kLogPixels, -kLogPixels}; break;
    case MM_TWIPS: s.windowExt = {1440, 1440}; s.viewportExt = {kLogPixels, -kLogPixels}; break;
    // Reached for MM_TEXT, which gets 1:1 extents and so the identity scale.
    default: s.windowExt = {1, 1}; s.viewportExt = {1, 1}; break;
    }
}

}  // namespace

bool IsIdentityScale(const Dc* dc)
{
    const DcState& s = dc->state;
    // Equal window and viewport extents on both axes, not only 1:1 ones, let the mappings skip the
    // multiply-divide and just translate.
    return s.windowExt.cx == s.viewportExt.cx && s.windowExt.cy == s.viewportExt.cy;
}

// Device coordinates are kept within 2^28, far beyond any surface, so that
// sums of coordinates and extents never overflow.
constexpr int64_t kDeviceLimit = int64_t{1} << 28;
// Values beyond 2^28 in either direction are pinned to the limit rather than wrapped.
int ClampDevice(int64_t v) { return static_cast<int>(std::clamp(v, -kDeviceLimit, kDeviceLimit)); }

POINT ToDevice(const Dc* dc, int x, int y)
{
    const DcState& s = dc->state;
    if (IsIdentityScale(dc)) {
        // Device = logical - window origin + viewport origin, summed in 64 bits before clamping.
        return {ClampDevice(int64_t{x} - s.windowOrg.x + s.viewportOrg.x),
                ClampDevice(int64_t{y} - s.windowOrg.y + s.viewportOrg.y)};
    }
    // In the scaled case, the offset from the window origin is scaled by viewport extent over
    // window extent and rounded, then the viewport origin is added.
    return {ClampDevice(int64_t{MulDivRound(int64_t{x} - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx)} + s.viewportOrg.x),
            ClampDevice(int64_t{MulDivRound(int64_t{y} - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy)} + s.viewportOrg.y)};
}

POINT ToLogical(const Dc* dc, int x, int y)
{
    const DcState& s = dc->state;
    if (IsIdentityScale(dc)) {
        return {x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
    }
    // Applies the inverse scale, window extent over viewport extent. Rounding means a round trip
    // through ToDevice can land elsewhere: under MM_LOMETRIC, x = 1 maps to device 0 and back to
    // 0.
    return {MulDivRound(static_cast<int64_t>(x) - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
            MulDivRound(static_cast<int64_t>(y) - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

POINT ToTarget(const Dc* dc, int x, int y)
{
    POINT p = ToDevice(dc, x, y);
    // Only surface DCs add the DC origin, because a memory DC's device pixels are already bitmap
    // pixels.
    if (!dc->memory) {
        p.x += dc->origin.x;
        p.y += dc->origin.y;
    }
    return p;
}

POINT ToLogicalFromTarget(const Dc* dc, int x, int y)
{
    if (!dc->memory) {
        x -= dc->origin.x;
        y -= dc->origin.y;
    }
    return ToLogical(dc, x, y);
}

RECT RectToTarget(const Dc* dc, const RECT& rect)
{
    POINT a = ToTarget(dc, rect.left, rect.top);
    POINT b = ToTarget(dc, rect.right, rect.bottom);
    // Sorting the corners keeps the result normalised when a negative extent flips an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int LengthToDevice(const Dc* dc, int length)
{
    const DcState& s = dc->state;
    // Only the x extents are used. With equal extents the length passes through unchanged;
    // otherwise it is scaled and made non-negative, so 254 under MM_LOMETRIC becomes 96.
    if (s.windowExt.cx == s.viewportExt.cx) return length;
    return std::abs(MulDivRound(length, s.viewportExt.cx, s.windowExt.cx));
}

}  // namespace gdi

using namespace gdi;


int SetMapMode(HDC handle, int mode)
{
    Dc* dc = AsDc(handle);
    // A mode outside MM_TEXT..MM_ANISOTROPIC returns 0 and changes nothing, just as a bad handle
    // does.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int old = dc->state.mapMode;
    dc->state.mapMode = mode;
    // The two scalable modes keep whatever extents the DC already had, including those set by an
    // earlier metric mode. The other modes get fixed extents.
    if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) SetExtentsForMode(dc->state);
    return old;
}

int GetMapMode(HDC handle)
{
    Dc* dc = AsDc(handle);
    return dc ? dc->state.mapMode : 0;
}

namespace {

// A viewport or window origin set to (x, y), or moved by it.
enum class PointChange : uint8_t { Set, Offset };

BOOL SetPoint(HDC handle, POINT DcState::*field, int x, int y, POINT* old, PointChange change)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    // A pointer to member picks the viewport or the window origin, so this one routine serves all
    // six origin setters.
    POINT& slot = dc->state.*field;
    if (old) *old = slot;
    if (change == PointChange::Offset) {
        slot.x += x;
        slot.y += y;
    } else {
        slot = {x, y};
    }
    return TRUE;
}

BOOL GetPoint(HDC handle, POINT DcState::*field, POINT* out)
{
    Dc* dc = AsDc(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.*field;
    return TRUE;
}

BOOL SetExtent(HDC handle, SIZE DcState::*field, int x, int y, SIZE* old)
{
    Dc* dc = AsDc(handle);
    if (!dc) return FALSE;
    SIZE& slot = dc->state.*field;
    // The old extent is written even when the call then changes nothing or fails.
    if (old) *old = slot;
    // Fixed modes keep their extents; a zero extent would divide by zero.
    if (dc->state.mapMode != MM_ISOTROPIC && dc->state.mapMode != MM_ANISOTROPIC) return TRUE;
    if (x == 0 || y == 0) return FALSE;
    slot = {x, y};
    return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) { return SetPoint(dc, &DcState::viewportOrg, x, y, old, PointChange::Set); }
BOOL GetViewportOrgEx(HDC dc, POINT* p) { return GetPoint(dc, &DcState::viewportOrg, p); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old)
{
    return SetPoint(dc, &DcState::viewportOrg, dx, dy, old, PointChange::Offset);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) { return SetPoint(dc, &DcState::windowOrg, x, y, old, PointChange::Set); }
BOOL GetWindowOrgEx(HDC dc, POINT* p) { return GetPoint(dc, &DcState::windowOrg, p); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) { return SetPoint(dc, &DcState::windowOrg, dx, dy, old, PointChange::Offset); }
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) { return SetExtent(dc, &DcState::windowExt, x, y, old); }
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) { return SetExtent(dc, &DcState::viewportExt, x, y, old); }
BOOL GetWindowExtEx(HDC handle, SIZE* out)
{
    Dc* dc = AsDc(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.windowExt;
    return TRUE;
}
BOOL GetViewportExtEx(HDC handle, SIZE* out)
{
    Dc* dc = AsDc(handle);
    if (!dc || !out) return FALSE;
    *out = dc->state.viewportExt;
    return TRUE;
}

BOOL LPtoDP(HDC handle, POINT* points, int count)
{
    Dc* dc = AsDc(handle);
    // A null array is allowed only with a zero count; a negative count fails.
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    // Points are converted in place to device units, without the surface origin.
    for (int i = 0; i < count; ++i) points[i] = ToDevice(dc, points[i].x, points[i].y);
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count)
{
    Dc* dc = AsDc(handle);
    if (!dc || (!points && count > 0) || count < 0) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToLogical(dc, points[i].x, points[i].y);
    return TRUE;
}
