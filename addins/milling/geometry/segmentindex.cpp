// Spatial index of segment boxes for crossing searches. Conventions: see segment2d.h.
#include "addins/milling/geometry/segmentindex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

void Include(SegmentBox& box, double x, double y)
{
    box.minX = std::min(box.minX, x);
    box.minY = std::min(box.minY, y);
    box.maxX = std::max(box.maxX, x);
    box.maxY = std::max(box.maxY, y);
}

} // namespace

double BoxDistance(const SegmentBox& a, const SegmentBox& b)
{
    if (a.unbounded || b.unbounded)
        return 0.0;
    const double dx = std::max(std::max(0.0, a.minX - b.maxX), b.minX - a.maxX);
    const double dy = std::max(std::max(0.0, a.minY - b.maxY), b.minY - a.maxY);
    return std::hypot(dx, dy);
}

SegmentBox Grown(const SegmentBox& box, double by)
{
    if (box.unbounded || !std::isfinite(by))
        return SegmentBox{0, 0, 0, 0, true};
    return SegmentBox{box.minX - by, box.minY - by, box.maxX + by, box.maxY + by, false};
}

SegmentBox IntersectionBox(const CSegment2D& segment, SegmentFlags flags)
{
    SegmentBox box;
    if (flags & (kBeyondStart | kBeyondEnd)) {
        box.unbounded = true;
        return box;
    }
    // Every box of every chain comes through here, often several times
    // over: the ends are read from the segment's own fields (the same sums
    // as its virtual end points) rather than through two virtual calls.
    const bool isArc = segment.GetType() == kSegmentTypeArc;
    const auto* arc = isArc ? static_cast<const CArcSegment2D*>(&segment) : nullptr;
    const auto* line = isArc ? nullptr : static_cast<const CLineSegment2D*>(&segment);
    double sx, sy, ex, ey;
    if (isArc) {
        sx = arc->centre.x + arc->startDir.x * arc->radius;
        sy = arc->centre.y + arc->startDir.y * arc->radius;
        ex = arc->centre.x + arc->endDir.x * arc->radius;
        ey = arc->centre.y + arc->endDir.y * arc->radius;
    } else {
        sx = line->start.x;
        sy = line->start.y;
        ex = line->end.x;
        ey = line->end.y;
    }
    box.minX = box.maxX = sx;
    box.minY = box.maxY = sy;
    Include(box, ex, ey);
    const double tol = g_geometryTolerance;
    double margin = 4.0 * tol;
    if (isArc) {
        if (!(arc->radius > 0.0) || !std::isfinite(arc->radius)) {
            box.unbounded = true;
            return box;
        }
        // The points where the circle meets the axes through its centre
        // bound the arc where it sweeps past them. An arc of at most half a
        // turn (counted from its first end counter-clockwise) sweeps past
        // a direction lying between its ends, a longer one past every
        // direction that does not lie between them the other way round.
        // Where rounding decides, the direction lies at an end, which the
        // box holds already within the margin.
        const bool full = arc->IsFullCircle();
        const CVector2D& s = arc->ccw ? arc->startDir : arc->endDir;
        const CVector2D& e = arc->ccw ? arc->endDir : arc->startDir;
        const bool half = s.x * e.y - s.y * e.x >= 0.0;
        // Plain numbers: the points' type is polymorphic, and building four
        // of them costs more than the rest of the box.
        static constexpr double kAxes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        // fromStart: the turn from the first end to the axis (s x axis),
        // toEnd: from the axis to the second end (axis x e).
        double fromStart[4], toEnd[4];
        if (std::isfinite(s.x + s.y + e.x + e.y)) {
            // With finite directions the products with the axes' zeros and
            // ones are the components themselves, signs and all (a zero
            // compares as a zero whatever its sign).
            fromStart[0] = -s.y, toEnd[0] = e.y;
            fromStart[1] = s.y, toEnd[1] = -e.y;
            fromStart[2] = s.x, toEnd[2] = -e.x;
            fromStart[3] = -s.x, toEnd[3] = e.x;
        } else {
            for (int k = 0; k < 4; ++k) {
                const double ax = kAxes[k][0], ay = kAxes[k][1];
                fromStart[k] = s.x * ay - s.y * ax;
                toEnd[k] = ax * e.y - ay * e.x;
            }
        }
        // Unrolled: four tests with constant axes cost less than the loop
        // that keeps them, and every box of an arc comes through here.
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            const bool swept =
                half ? fromStart[k] >= 0.0 && toEnd[k] >= 0.0 : !(fromStart[k] < 0.0 && toEnd[k] < 0.0);
            if (full || swept)
                Include(box, arc->centre.x + kAxes[k][0] * arc->radius, arc->centre.y + kAxes[k][1] * arc->radius);
        }
        // Directions are compared within the tolerance, which on the circle
        // is a length of about radius times the tolerance.
        margin = 8.0 * tol * (1.0 + arc->radius);
    }
    const double scale = std::max(std::max(std::max(std::fabs(box.minX), std::fabs(box.maxX)), std::fabs(box.minY)),
                                  std::fabs(box.maxY));
    margin += scale * 1e-12;
    box.minX -= margin;
    box.minY -= margin;
    box.maxX += margin;
    box.maxY += margin;
    if (!std::isfinite(box.minX) || !std::isfinite(box.maxX) || !std::isfinite(box.minY) || !std::isfinite(box.maxY))
        box.unbounded = true;
    return box;
}

OrientedBox OrientedBoxOf(const CSegment2D& segment, const SegmentBox& box)
{
    OrientedBox region;
    if (box.unbounded || !(box.minX <= box.maxX && box.minY <= box.maxY))
        return region;
    region.cx = 0.5 * (box.minX + box.maxX);
    region.cy = 0.5 * (box.minY + box.maxY);
    region.hu = 0.5 * (box.maxX - box.minX);
    region.hv = 0.5 * (box.maxY - box.minY);
    // The sums and products of the tests round: a little room for that,
    // far more than they can lose.
    const double room = 1e-12 * (std::fabs(region.cx) + std::fabs(region.cy) + region.hu + region.hv);
    region.hu += room;
    region.hv += room;
    if (segment.GetType() != kSegmentTypeLine)
        return region;
    const auto& line = static_cast<const CLineSegment2D&>(segment);
    const double dx = line.end.x - line.start.x, dy = line.end.y - line.start.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return region;
    // The box's margin round the line's ends (the least of its four sides:
    // rounding may leave them a little apart). A point the line accepts
    // lies on its carrier, within the margin of its ends along it: the
    // margin is wider than the tolerance by which the dominant coordinate
    // may pass an end, even across the diagonal.
    const double margin = std::min({std::min(line.start.x, line.end.x) - box.minX,
                                    box.maxX - std::max(line.start.x, line.end.x),
                                    std::min(line.start.y, line.end.y) - box.minY,
                                    box.maxY - std::max(line.start.y, line.end.y)});
    if (!(margin > 0.0))
        return region;
    OrientedBox band;
    band.ux = dx / length;
    band.uy = dy / length;
    band.cx = 0.5 * (line.start.x + line.end.x);
    band.cy = 0.5 * (line.start.y + line.end.y);
    band.hu = 0.5 * length + margin + room;
    band.hv = margin + room;
    return band;
}

OrientedBox OrientedBoxAround(std::span<const OrientedBox> parts)
{
    // The mean direction as a line: the doubled angles' vectors summed, by
    // length, then halved.
    double sx = 0.0, sy = 0.0;
    for (const OrientedBox& p : parts) {
        sx += p.hu * (p.ux * p.ux - p.uy * p.uy);
        sy += p.hu * (2.0 * p.ux * p.uy);
    }
    const double r = std::hypot(sx, sy);
    OrientedBox out;
    if (r > 0.0 && std::isfinite(r)) {
        const double c = sx / r;
        out.ux = std::sqrt(std::max(0.0, 0.5 * (1.0 + c)));
        out.uy = std::copysign(std::sqrt(std::max(0.0, 0.5 * (1.0 - c))), sy);
        const double norm = std::hypot(out.ux, out.uy);
        out.ux /= norm;
        out.uy /= norm;
    }
    const double inf = std::numeric_limits<double>::infinity();
    double loU = inf, hiU = -inf, loV = inf, hiV = -inf, magnitude = 0.0;
    for (const OrientedBox& p : parts) {
        const double c = std::fabs(out.ux * p.ux + out.uy * p.uy), s = std::fabs(out.ux * p.uy - out.uy * p.ux);
        const double u = p.cx * out.ux + p.cy * out.uy, v = p.cy * out.ux - p.cx * out.uy;
        const double reachU = p.hu * c + p.hv * s, reachV = p.hu * s + p.hv * c;
        loU = std::min(loU, u - reachU);
        hiU = std::max(hiU, u + reachU);
        loV = std::min(loV, v - reachV);
        hiV = std::max(hiV, v + reachV);
        magnitude = std::max(magnitude, std::fabs(p.cx) + std::fabs(p.cy) + p.hu + p.hv);
    }
    const double u = 0.5 * (loU + hiU), v = 0.5 * (loV + hiV);
    out.cx = u * out.ux - v * out.uy;
    out.cy = u * out.uy + v * out.ux;
    // The projections and the centre are rounded: a little room for that,
    // far more than they can lose.
    const double room = 1e-12 * magnitude;
    out.hu = 0.5 * (hiU - loU) + room;
    out.hv = 0.5 * (hiV - loV) + room;
    return out;
}

// Row-major key of a cell: the row in the high half, the column in the low
// half, both shifted to be non-negative (cell indices are clamped to 31 bits).
uint64_t CSegmentGrid::Key(int64_t x, int64_t y)
{
    constexpr int64_t kShift = int64_t{1} << 31;
    return (static_cast<uint64_t>(y + kShift) << 32) | static_cast<uint64_t>(x + kShift);
}

CSegmentGrid::CSegmentGrid(std::vector<SegmentBox> boxes, double minCellSize) : m_boxes(std::move(boxes))
{
    // A box without finite corners can only be answered as unbounded.
    for (SegmentBox& b : m_boxes)
        if (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY))
            b.unbounded = true;
    if (m_boxes.size() <= kScanCount) {
        m_scan = true;
        return;
    }
    m_stamp.assign(m_boxes.size(), 0);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    std::vector<double> extents;
    for (const SegmentBox& b : m_boxes) {
        if (b.unbounded)
            continue;
        if (!any) {
            minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
            any = true;
        }
        minX = std::min(minX, b.minX);
        minY = std::min(minY, b.minY);
        maxX = std::max(maxX, b.maxX);
        maxY = std::max(maxY, b.maxY);
        extents.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    }
    for (int i = 0; i < Count(); ++i)
        if (m_boxes[i].unbounded)
            m_unbounded.push_back(i);
    if (!any)
        return;
    const auto mid = extents.begin() + static_cast<long>(extents.size() / 2);
    std::nth_element(extents.begin(), mid, extents.end());
    // Cell indices stay within 31 bits.
    const double span = std::max(maxX - minX, maxY - minY);
    const double finest = std::max({2.0 * *mid, span / 1e9, 1e-300, std::isfinite(minCellSize) ? minCellSize : 0.0});
    m_originX = minX;
    m_originY = minY;
    std::vector<std::vector<std::pair<uint64_t, int>>> entries;
    for (int i = 0; i < Count(); ++i) {
        const SegmentBox& b = m_boxes[i];
        if (b.unbounded)
            continue;
        const double extent = std::max(b.maxX - b.minX, b.maxY - b.minY);
        size_t level = 0;
        double cellSize = finest;
        while (cellSize < extent && std::isfinite(cellSize)) {
            cellSize *= 2.0;
            ++level;
        }
        while (m_levels.size() <= level) {
            Level added;
            added.cellSize = m_levels.empty() ? finest : m_levels.back().cellSize * 2.0;
            m_levels.push_back(std::move(added));
            entries.emplace_back();
        }
        int64_t x0, y0, x1, y1;
        CellRange(b, m_levels[level].cellSize, x0, y0, x1, y1);
        for (int64_t y = y0; y <= y1; ++y)
            for (int64_t x = x0; x <= x1; ++x)
                entries[level].push_back({Key(x, y), i});
    }
    for (size_t l = 0; l < m_levels.size(); ++l) {
        auto& e = entries[l];
        std::sort(e.begin(), e.end());
        Level& level = m_levels[l];
        level.items.reserve(e.size());
        for (size_t k = 0; k < e.size(); ++k) {
            if (k == 0 || e[k].first != e[k - 1].first) {
                level.keys.push_back(e[k].first);
                level.start.push_back(static_cast<uint32_t>(level.items.size()));
            }
            level.items.push_back(e[k].second);
        }
        level.start.push_back(static_cast<uint32_t>(level.items.size()));
    }
}

bool CSegmentGrid::CellRange(const SegmentBox& box, double cellSize, int64_t& x0, int64_t& y0, int64_t& x1,
                             int64_t& y1) const
{
    constexpr double kLimit = 2e9;
    auto cell = [&](double v, double origin) {
        return static_cast<int64_t>(std::clamp(std::floor((v - origin) / cellSize), -kLimit, kLimit));
    };
    x0 = cell(box.minX, m_originX);
    x1 = cell(box.maxX, m_originX);
    y0 = cell(box.minY, m_originY);
    y1 = cell(box.maxY, m_originY);
    return true;
}

void CSegmentGrid::Query(const SegmentBox& box, std::vector<int>& out, bool sorted) const
{
    out.clear();
    if (m_scan) {
        for (int i = 0; i < Count(); ++i)
            if (box.Overlaps(m_boxes[i]))
                out.push_back(i);
        return;
    }
    if (++m_query == 0) {
        std::fill(m_stamp.begin(), m_stamp.end(), 0);
        m_query = 1;
    }
    auto take = [&](int i) {
        if (m_stamp[i] == m_query)
            return;
        m_stamp[i] = m_query;
        if (box.Overlaps(m_boxes[i]))
            out.push_back(i);
    };
    for (int i : m_unbounded)
        take(i);
    for (const Level& level : m_levels) {
        const size_t cells = level.keys.size();
        // Levels between the sizes that boxes have hold nothing.
        if (cells == 0)
            continue;
        int64_t x0, y0, x1, y1;
        if (box.unbounded || !CellRange(box, level.cellSize, x0, y0, x1, y1) ||
            static_cast<double>(y1 - y0 + 1) > static_cast<double>(cells)) {
            for (int i : level.items)
                take(i);
            continue;
        }
        for (int64_t y = y0; y <= y1; ++y) {
            const uint64_t last = Key(x1, y);
            auto it = std::lower_bound(level.keys.begin(), level.keys.end(), Key(x0, y));
            for (; it != level.keys.end() && *it <= last; ++it) {
                const size_t k = static_cast<size_t>(it - level.keys.begin());
                for (uint32_t n = level.start[k]; n < level.start[k + 1]; ++n)
                    take(level.items[n]);
            }
        }
    }
    if (sorted)
        std::sort(out.begin(), out.end());
}

CPointCells::CPointCells(std::span<const CPoint2D> points, double cellSize) : m_cellSize(cellSize)
{
    // Cells at least as large as the coordinates need to keep within range.
    double extent = 0.0;
    for (const CPoint2D& p : points)
        if (std::isfinite(p.x) && std::isfinite(p.y))
            extent = std::max({extent, std::fabs(p.x), std::fabs(p.y)});
    m_cellSize = std::max(m_cellSize, extent / 1e8);
    // At most half the slots in use: probes stay short.
    size_t slots = 16;
    while (slots < 2 * points.size())
        slots *= 2;
    m_slotKey.assign(slots, kNoCell);
    m_slotFirst.assign(slots, -1);
    m_nextInCell.assign(points.size(), -1);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        int64_t x, y;
        if (!CellOf(points[static_cast<size_t>(i)], x, y)) {
            m_outside.push_back(i);
            continue;
        }
        const size_t slot = SlotOf((static_cast<uint64_t>(y) << 32) | static_cast<uint64_t>(x));
        m_slotKey[slot] = (static_cast<uint64_t>(y) << 32) | static_cast<uint64_t>(x);
        m_nextInCell[static_cast<size_t>(i)] = m_slotFirst[slot];
        m_slotFirst[slot] = i;
    }
}

size_t CPointCells::SlotOf(uint64_t key) const
{
    const size_t mask = m_slotKey.size() - 1;
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (m_slotKey[slot] != kNoCell && m_slotKey[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

// Cells are numbered from 1 within 31 bits so that a neighbour's key never
// wraps; points beyond that range (or not finite) have no cell.
bool CPointCells::CellOf(const CPoint2D& p, int64_t& x, int64_t& y) const
{
    constexpr double kLimit = 1e9;
    const double cx = std::floor(p.x / m_cellSize), cy = std::floor(p.y / m_cellSize);
    if (!(std::fabs(cx) < kLimit) || !(std::fabs(cy) < kLimit))
        return false;
    x = static_cast<int64_t>(cx) + (int64_t{1} << 30);
    y = static_cast<int64_t>(cy) + (int64_t{1} << 30);
    return true;
}

void CPointCells::Near(const CPoint2D& p, std::vector<int>& out) const
{
    out = m_outside;
    auto take = [&](size_t slot) {
        for (int i = m_slotFirst[slot]; i >= 0; i = m_nextInCell[static_cast<size_t>(i)])
            out.push_back(i);
    };
    int64_t x, y;
    if (!CellOf(p, x, y)) {
        for (size_t slot = 0; slot < m_slotKey.size(); ++slot)
            take(slot);
    } else {
        for (int64_t row = y - 1; row <= y + 1; ++row)
            for (int64_t column = x - 1; column <= x + 1; ++column) {
                const uint64_t key = (static_cast<uint64_t>(row) << 32) | static_cast<uint64_t>(column);
                const size_t slot = SlotOf(key);
                if (m_slotKey[slot] == key)
                    take(slot);
            }
    }
    std::sort(out.begin(), out.end());
}
