// Text output and measurement: TextOut, ExtTextOut, extents, character
// widths, alignment and spacing. Text ignores the binary raster operation,
// as the platform's text does; glyphs are anti-aliased: each pixel mixes the
// text colour into what lies under it by the glyph's grey level (on a
// monochrome target, half coverage or more is ink).
#include "platform/gdi/text.h"

#include <algorithm>
#include <cstring>

namespace gdi {
namespace {

// The direction of the baseline for an escapement, snapped to quarter turns.
struct Direction {
    // Each component is -1, 0 or 1 and exactly one of the two is non-zero, as the table in
    // DirectionOf gives them.
    int cos;
    int sin;
};

// The ink mixed over `under` by coverage 0 (none) to 255 (all ink); the
// result is opaque, as everything drawing writes.
uint32_t MixInk(uint32_t ink, uint32_t under, uint8_t coverage)
{
    // Full coverage skips the mixing and returns the ink as it stands.
    if (coverage == 255) return ink;
    const uint32_t keep = 255u - coverage;
    uint32_t mixed = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (ink >> shift) & 0xFF;
        const uint32_t b = (under >> shift) & 0xFF;
        // Each colour channel is mixed separately and rounded to nearest. For example, ink 255
        // over 0 at coverage 128 gives (32640 + 127) / 255 = 128.
        mixed |= ((a * coverage + b * keep + 127) / 255) << shift;
    }
    return mixed;
}

Direction DirectionOf(int escapement)
{
    // Escapement is in tenths of a degree. Folding it into 0..3599 lets negative angles work: -900
    // becomes 2700.
    int quarter = ((escapement % 3600) + 3600) % 3600;
    // Rounds to the nearest quarter turn. 2700 gives (2700 + 450) / 900 = 3, while 3400 gives 4,
    // which wraps to 0. A value of 449 still counts as no turn.
    quarter = ((quarter + 450) / 900) % 4;
    // Index 1 has sin 1. Since map subtracts u * sin from y, a 900 escapement runs the baseline up
    // the screen.
    static const Direction kDirections[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return kDirections[quarter];
}

// Declared here so that PaintRun, defined above it, can call it.
bool MarlettPaint(Dc* dc, const RECT& cell, char glyph, COLORREF color);

}  // namespace

// An entry of dx replaces the advance together with charExtra, so charExtra has no effect when dx
// is given. A length of 0 gives 0.
int RunWidth(FontFace* face, const char* text, int length, const INT* dx, int charExtra)
{
    int width = 0;
    for (int i = 0; i < length; ++i) {
        width += dx ? dx[i] : face->Advance(static_cast<uint8_t>(text[i])) + charExtra;
    }
    return width;
}

int PaintRun(Dc* dc, const Target& t, FontFace* face, int x, int y, const char* text, int length,
             const RunPlacement& placement)
{
    const TEXTMETRICA& tm = face->Metrics();
    const int width = RunWidth(face, text, length, placement.dx, placement.charExtra);
    const Direction d = DirectionOf(face->Escapement());
    // Text space: u along the baseline, v down across it; the run starts at u0, baseline at v = 0.
    int u0 = 0;
    // Masking with TA_CENTER keeps both horizontal bits, so TA_RIGHT and TA_CENTER stay distinct.
    // A centred run 40 wide starts at u0 = -20.
    switch (placement.align & TA_CENTER) {
    case TA_RIGHT: u0 = -width; break;
    case TA_CENTER: u0 = -width / 2; break;
    default: break;
    }
    // baseline is the v of the baseline measured from the reference point. With ascent 12 and
    // descent 3, top alignment puts it at 12 (so top is 0), and bottom alignment puts it at -3 (so
    // top is -15).
    int baseline = 0;
    switch (placement.align & TA_BASELINE) {
    case TA_BASELINE: baseline = 0; break;
    case TA_BOTTOM: baseline = -tm.tmDescent; break;
    default: baseline = tm.tmAscent; break;
    }
    // Turns text space into target pixels. For d = (0, 1), moving along u goes up the target and
    // moving along v goes right.
    auto map = [&](int u, int v) { return POINT{x + u * d.cos + v * d.sin, y - u * d.sin + v * d.cos}; };
    auto mapRect = [&](int u0r, int v0r, int u1r, int v1r) {
        const POINT a = map(u0r, v0r);
        // The far corner is exclusive: map the last pixel and step one further.
        const POINT b = map(u1r - 1, v1r - 1);
        // A turned run can swap its corners, so min and max rebuild an upright rectangle whose
        // right and bottom are exclusive.
        return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    };
    auto inClip = [&](int px, int py) {
        // The run's clip is in target pixels with exclusive right and bottom, and it is checked
        // before the target's own visibility.
        if (placement.clip && (px < placement.clip->left || px >= placement.clip->right ||
                               py < placement.clip->top || py >= placement.clip->bottom)) {
            return false;
        }
        return t.Visible(px, py);
    };
    const int top = baseline - tm.tmAscent;
    // The background cell is filled before any glyph is drawn, so glyph edges mix over the
    // background colour rather than over old pixels.
    if (placement.opaqueCell && width > 0) {
        RECT cell = mapRect(u0, top, u0 + width, top + tm.tmHeight);
        if (placement.clip) {
            cell.left = std::max(cell.left, placement.clip->left);
            cell.top = std::max(cell.top, placement.clip->top);
            cell.right = std::min(cell.right, placement.clip->right);
            cell.bottom = std::min(cell.bottom, placement.clip->bottom);
        }
        if (cell.left < cell.right && cell.top < cell.bottom) {
            FillRectangle(t, cell, SolidPaint(t, placement.background, R2_COPYPEN));
        }
    }
    uint32_t ink = PixelFromColor(placement.color);
    if (t.mono) ink = MonoPixel(ink);
    int pen = u0;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        // The pen moves by the dx entry when one is given, but a Marlett cell below is always
        // sized by the font's own advance.
        const int advance = placement.dx ? placement.dx[i] : face->Advance(c) + placement.charExtra;
        if (face->IsMarlett()) {
            const RECT cell = mapRect(pen, top, pen + face->Advance(c), top + tm.tmHeight);
            if (!placement.clip) {
                MarlettPaint(dc, cell, static_cast<char>(c), placement.color);
            } else {
                // Clip by saving the DC's clip and intersecting with the run's.
                const int saved = SaveDC(HandleOf<HDC>(dc));
                const POINT a = ToLogicalFromTarget(dc, placement.clip->left, placement.clip->top);
                const POINT b = ToLogicalFromTarget(dc, placement.clip->right, placement.clip->bottom);
                IntersectClipRect(HandleOf<HDC>(dc), a.x, a.y, b.x, b.y);
                MarlettPaint(dc, cell, static_cast<char>(c), placement.color);
                RestoreDC(HandleOf<HDC>(dc), saved);
            }
        } else {
            const GlyphImage& g = face->Glyph(c);
            for (int gy = 0; gy < g.rows; ++gy) {
                for (int gx = 0; gx < g.width; ++gx) {
                    const uint8_t level = g.coverage[static_cast<size_t>(gy * g.width + gx)];
                    // Zero-coverage pixels are skipped, so the blank parts of a glyph's box leave
                    // the target untouched.
                    if (level == 0) continue;
                    // The glyph image sits g.left past the pen, and its first row lies g.top above
                    // the baseline.
                    const POINT p = map(pen + g.left + gx, baseline - g.top + gy);
                    if (!inClip(p.x, p.y)) continue;
                    uint32_t& pixel = t.Row(p.y)[p.x];
                    if (t.mono) {
                        // On a monochrome target there is no mixing: half coverage or more writes
                        // ink, and anything less leaves the pixel as it is.
                        if (level >= 128) pixel = ink;
                    } else {
                        pixel = MixInk(ink, pixel, level);
                    }
                }
            }
        }
        // Steps match RunWidth's, so the pen ends at u0 + width.
        pen += advance;
    }
    // The underline and strike-out are solid ink with no mixing, clipped the same way as glyphs.
    auto line = [&](int v, int thickness) {
        const RECT r = mapRect(u0, v, u0 + width, v + thickness);
        for (int py = r.top; py < r.bottom; ++py)
            for (int px = r.left; px < r.right; ++px)
                if (inClip(px, py)) t.Row(py)[px] = ink;
    };
    if (face->Underline() && width > 0) line(baseline + face->UnderlinePosition(), face->UnderlineThickness());
    // The strike-out lies a third of the ascent above the baseline: with ascent 12, that is 4
    // pixels above.
    if (face->StrikeOut() && width > 0) line(baseline - tm.tmAscent / 3, face->UnderlineThickness());
    return width;
}

namespace {

bool MarlettPaint(Dc* dc, const RECT& cell, char glyph, COLORREF color)
{
    // The glyph painter works in logical units of the DC.
    const POINT a = ToLogicalFromTarget(dc, cell.left, cell.top);
    const POINT b = ToLogicalFromTarget(dc, cell.right, cell.bottom);
    // Mapping to logical units can flip an axis, so the rectangle is rebuilt upright.
    const RECT logical{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return DrawMarlettGlyph(HandleOf<HDC>(dc), &logical, glyph, color) != FALSE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

int SetTextCharacterExtra(HDC handle, int extra)
{
    Dc* dc = AsDc(handle);
    // An unknown DC returns the smallest int as its failure value.
    if (!dc) return static_cast<int>(0x80000000u);
    const int old = dc->state.charExtra;
    dc->state.charExtra = extra;
    return old;
}

int GetTextCharacterExtra(HDC handle)
{
    Dc* dc = AsDc(handle);
    return dc ? dc->state.charExtra : static_cast<int>(0x80000000u);
}

UINT SetTextAlign(HDC handle, UINT align)
{
    Dc* dc = AsDc(handle);
    if (!dc) return GDI_TA_ERROR;
    const UINT old = dc->state.textAlign;
    dc->state.textAlign = align;
    return old;
}

UINT GetTextAlign(HDC handle)
{
    Dc* dc = AsDc(handle);
    return dc ? dc->state.textAlign : GDI_TA_ERROR;
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, SIZE* size)
{
    Dc* dc = AsDc(handle);
    // A null text with length 0 is accepted and measures as width 0.
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    FontFace* face = CurrentFace(dc);
    if (!face) return FALSE;
    // The extent ignores dx, alignment and escapement, and the height is always the font's
    // tmHeight.
    size->cx = RunWidth(face, text, length, nullptr, dc->state.charExtra);
    size->cy = face->Metrics().tmHeight;
    return TRUE;
}

BOOL GetTextExtentPointA(HDC dc, LPCSTR text, int length, SIZE* size)
{
    return GetTextExtentPoint32A(dc, text, length, size);
}

BOOL GetTextExtentExPointA(HDC handle, LPCSTR text, int length, int maxExtent, INT* fit, INT* partial, SIZE* size)
{
    Dc* dc = AsDc(handle);
    if (!dc || !size || length < 0 || (!text && length > 0)) return FALSE;
    FontFace* face = CurrentFace(dc);
    if (!face) return FALSE;
    int width = 0;
    int fitted = 0;
    // partial, when given, needs length entries and receives the running widths. With advances of
    // 5 and maxExtent 12, the widths are 5, 10, 15, so fit is 2.
    for (int i = 0; i < length; ++i) {
        width += face->Advance(static_cast<uint8_t>(text[i])) + dc->state.charExtra;
        if (partial) partial[i] = width;
        if (width <= maxExtent) fitted = i + 1;
    }
    if (fit) *fit = fitted;
    size->cx = width;
    size->cy = face->Metrics().tmHeight;
    return TRUE;
}

BOOL GetCharWidth32A(HDC handle, UINT first, UINT last, INT* widths)
{
    Dc* dc = AsDc(handle);
    // Only codes 0..255 are accepted, and widths needs last - first + 1 entries. The results leave
    // out charExtra.
    if (!dc || !widths || first > last || last > 0xFF) return FALSE;
    FontFace* face = CurrentFace(dc);
    if (!face) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = face->Advance(static_cast<uint8_t>(c));
    return TRUE;
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    Dc* dc = AsDc(handle);
    // The upper bound keeps the later cast to int non-negative.
    if (!dc || (!text && length > 0) || length > 0x7FFFFFFF) return FALSE;
    FontFace* face = CurrentFace(dc);
    if (!face) return FALSE;
    const bool updateCp = (dc->state.textAlign & TA_UPDATECP) != 0;
    if (updateCp) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    Target t;
    // Without a drawable target nothing is painted, but the width is still measured so the current
    // position can move.
    const bool drawable = GetTarget(dc, t);
    RECT clip{};
    const bool haveRect = rect && (options & (ETO_OPAQUE | ETO_CLIPPED));
    if (haveRect) clip = RectToTarget(dc, *rect);
    // ETO_OPAQUE fills the given rectangle with the background colour whatever the background mode
    // is.
    if (drawable && haveRect && (options & ETO_OPAQUE)) {
        FillRectangle(t, clip, SolidPaint(t, dc->state.bkColor, R2_COPYPEN));
    }
    const int count = static_cast<int>(length);
    int width = 0;
    if (drawable) {
        RunPlacement placement;
        placement.align = dc->state.textAlign;
        placement.dx = dx;
        placement.charExtra = dc->state.charExtra;
        // When the rectangle was already filled, the cell fill is skipped so the same area is not
        // painted twice.
        placement.opaqueCell = dc->state.bkMode == OPAQUE && !(haveRect && (options & ETO_OPAQUE));
        placement.clip = haveRect && (options & ETO_CLIPPED) ? &clip : nullptr;
        placement.color = dc->state.textColor;
        placement.background = dc->state.bkColor;
        const POINT origin = ToTarget(dc, x, y);
        width = PaintRun(dc, t, face, origin.x, origin.y, text, count, placement);
    } else {
        width = RunWidth(face, text, count, dx, dc->state.charExtra);
    }
    if (updateCp) {
        // The current position moves past the text for left-aligned runs,
        // along the baseline (turned with the font's escapement).
        const Direction d = DirectionOf(face->Escapement());
        int along = 0;
        // A centred run leaves the position where it was. A left run 30 wide at 900 escapement
        // moves y up by 30.
        if ((dc->state.textAlign & TA_CENTER) == TA_LEFT) {
            along = width;
        } else if ((dc->state.textAlign & TA_CENTER) == TA_RIGHT) {
            along = -width;
        }
        dc->state.position.x = x + along * d.cos;
        dc->state.position.y = y - along * d.sin;
    }
    // Success is reported even when there was no target to draw on.
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    // A negative length is refused here, because casting it to UINT would make it enormous.
    if (length < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}
