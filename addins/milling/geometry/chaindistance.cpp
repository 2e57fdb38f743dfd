// CChainDistance: distances from points to a chain, nearest first through a
// tree of boxes. Conventions: see chaindistance.h.
//
// The tree's leaves hold a few consecutive segments of the chain, each
// inner node two neighbouring nodes of the level below; every node holds
// the box round its segments and a rectangle along the chord of its run. A
// query walks the tree depth first, the nearer child first, and passes over
// a node whose box or rectangle lies at least as far from the point as the
// query's current radius: the limit, or, for a distance, the nearest
// segment found so far once that is nearer. Both hold the node's segments,
// so neither is farther than any of them, and the tests on the segments
// themselves are the same as a scan over all of them would make: the
// answers do not depend on the tree.
#include "addins/milling/geometry/chaindistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kLeafSize = 16;
// WithinAlong searches the tree instead of scanning the segments of its
// grown box when they are more than this many times what its caller wants.
constexpr size_t kDenseAlong = 16;
// WithinAlong's grown box: round the box by kAlongGrowth times its size
// (or the reach), and on the side the boxes move to by kAlongAhead times
// more. (The pieces of an offset of a thousand segments by a few of their
// lengths took the fewest steps so.)
constexpr double kAlongGrowth = 0.25;
constexpr double kAlongAhead = 0.75;
// After kDenseRun pieces in a row with more segments near them than their
// caller wants (the offsets of a star's spikes, whose boxes each meet
// hundreds of others), DistanceAndNearestOnPiece searches the tree for the
// points of the next kDenseSkips pieces at once, without gathering their
// lists first: they would mostly be too long again. Either way the answer
// is the same.
constexpr int kDenseRun = 2;
constexpr int kDenseSkips = 16;

// The box that a query starts from: a point, or (Within) the box round a
// piece whose points all ask the same question.
SegmentBox BoxAt(const CPoint2D& p) { return {p.x, p.y, p.x, p.y, false}; }

// The squared distance from the query box to the box (0 where they
// overlap); monotone in both boxes' sides, so that a box holding another is
// never farther, and the distance from a point in the query box never
// nearer.
[[gnu::always_inline]] inline double SquaredDistance(double minX, double minY, double maxX, double maxY,
                                                     const SegmentBox& q)
{
    // The gaps along x and y side by side in one register pair, each the
    // larger of zero, the gap below and the gap above, as
    // max(max(0, minX - q.maxX), q.minX - maxX) reads: the packed maximum
    // takes its first operand where it is the larger and its second
    // otherwise, the same choice as the scalar one, also for a NaN. Without
    // the pairs the compiler branches on the comparisons with zero, which
    // a box test's random outcomes mispredict.
    // Where the processor has no such pairs, the scalar form gives the same
    // values.
#if defined(__SSE2__)
    const __m128d below = _mm_sub_pd(_mm_set_pd(minY, minX), _mm_set_pd(q.maxY, q.maxX));
    const __m128d above = _mm_sub_pd(_mm_set_pd(q.minY, q.minX), _mm_set_pd(maxY, maxX));
    const __m128d gap = _mm_max_pd(above, _mm_max_pd(below, _mm_setzero_pd()));
    const __m128d squares = _mm_mul_pd(gap, gap);
    return _mm_cvtsd_f64(squares) + _mm_cvtsd_f64(_mm_unpackhi_pd(squares, squares));
#else
    const double dx = std::max(std::max(0.0, minX - q.maxX), q.minX - maxX);
    const double dy = std::max(std::max(0.0, minY - q.maxY), q.minY - maxY);
    return dx * dx + dy * dy;
#endif
}

// Whether a box at the squared distance from a point lies at least `reach`
// away: nothing lies nearer than a reach of zero or below, and a point in
// the box lies within every reach above zero, also one whose square is too
// small for a double. Monotone in the squared distance.
[[gnu::always_inline]] inline bool IsSquaredBeyond(double squared, double reach)
{
    if (!(reach > 0.0))
        return true;
    return squared > 0.0 && squared >= reach * reach;
}

// Whether the box lies at least `reach` away from the point that `at`
// holds: its segment then does too, since every box holds its segment. Far
// cheaper than the segment's nearest point. IsSquaredBeyond, with the
// reach's square (squaredReach) worked out by the caller, which may try
// many boxes against one reach.
[[gnu::always_inline]] inline bool IsBoxBeyond(const SegmentBox& box, const SegmentBox& at, double reach,
                                               double squaredReach)
{
    if (box.unbounded)
        return false;
    if (!(reach > 0.0))
        return true;
    const double squared = SquaredDistance(box.minX, box.minY, box.maxX, box.maxY, at);
    return squared > 0.0 && squared >= squaredReach;
}

// The part of IsBoundBeyond's margin that the point sets, which a caller
// that tries many segments against one point works out once.
[[gnu::always_inline]] inline double MarginAround(const CPoint2D& p)
{
    return 1.0 + std::fabs(p.x) + std::fabs(p.y);
}

// Whether the segment lies at least `reach` away from p by a bound that
// costs one square root: the distance to an arc's whole circle, or to the
// line through a line segment, is no more than the distance to the segment.
// The margin keeps rounding from deciding a point at the very distance;
// `around` is MarginAround(p). `arc` tells the segment's kind and
// lineLength a line's length (the length of its end minus its start), both
// as the tree keeps them.
[[gnu::always_inline]] inline bool IsBoundBeyond(const CSegment2D& segment, bool arc, double lineLength,
                                                 const CPoint2D& p, double around, double reach)
{
    double bound;
    if (arc) {
        const auto& circle = static_cast<const CArcSegment2D&>(segment);
        bound = std::fabs((p - circle.centre).Length() - circle.radius);
    } else {
        if (!(lineLength > 0.0))
            return false;
        const auto& line = static_cast<const CLineSegment2D&>(segment);
        bound = std::fabs((line.end - line.start).Cross(p - line.start)) / lineLength;
    }
    return bound >= reach + 1e-12 * (around + reach);
}

// The line's own closest point within its closed extent, worked out here
// without its two calls: the foot on the carrier when the tolerant test
// along the line's longer axis holds it on the segment, else the nearer
// end. The same steps give the same point.
[[gnu::always_inline]] inline CPoint2D NearestOnLine(const CLineSegment2D& line, const CPoint2D& p)
{
    const CPoint2D d = line.end - line.start;
    const double squared = d.Dot(d);
    const CPoint2D foot = ExactlyEqual(squared, 0.0) ? line.start
                                                      : line.start + d * ((p - line.start).Dot(d) / squared);
    const double tol = g_geometryTolerance;
    const bool useX = std::fabs(line.end.y - line.start.y) < std::fabs(line.end.x - line.start.x);
    const double s = useX ? line.start.x : line.start.y;
    const double e = useX ? line.end.x : line.end.y;
    const double v = useX ? foot.x : foot.y;
    if ((std::min(s, e) + tol < v && v < std::max(s, e) - tol) || std::fabs(v - s) < tol || std::fabs(v - e) < tol)
        return foot;
    return (p - line.start).Length() < (p - line.end).Length() ? line.start : line.end;
}

// The rectangle along the chord of a run: min and max of the projections
// of its segments on the axis u and on the perpendicular v = (-u.y, u.x).
struct Extent {
    double minU = std::numeric_limits<double>::infinity(), maxU = -std::numeric_limits<double>::infinity();
    double minV = std::numeric_limits<double>::infinity(), maxV = -std::numeric_limits<double>::infinity();

    void Add(double pu, double pv)
    {
        minU = std::min(minU, pu);
        maxU = std::max(maxU, pu);
        minV = std::min(minV, pv);
        maxV = std::max(maxV, pv);
    }
};

// Adds what holds the segment: its ends for a line; for an arc of at most a
// quarter turn the triangle of its ends and the meeting point of its end
// tangents; else its whole circle.
void AddSegment(Extent& extent, const CSegment2D& segment, double ux, double uy)
{
    auto add = [&](const CPoint2D& p) { extent.Add(p.x * ux + p.y * uy, p.y * ux - p.x * uy); };
    if (segment.GetType() != kSegmentTypeArc) {
        add(segment.GetStartPoint());
        add(segment.GetEndPoint());
        return;
    }
    const auto& arc = static_cast<const CArcSegment2D&>(segment);
    const double sweep = arc.SweepAngle();
    if (sweep <= 0.5 * kPi) {
        const CPoint2D s = arc.GetStartPoint(), e = arc.GetEndPoint();
        const CPoint2D bisector = CPoint2D(arc.startDir.x + arc.endDir.x, arc.startDir.y + arc.endDir.y);
        const double length = bisector.Length();
        if (length > 1.0) {
            add(s);
            add(e);
            // |s + e| = 2 cos(sweep / 2) for unit directions: the tangents
            // meet at the radius over that cosine along the bisector.
            add(arc.centre + bisector * (2.0 * arc.radius / (length * length)));
            return;
        }
    }
    const double cu = arc.centre.x * ux + arc.centre.y * uy, cv = arc.centre.y * ux - arc.centre.x * uy;
    extent.Add(cu - arc.radius, cv - arc.radius);
    extent.Add(cu + arc.radius, cv + arc.radius);
}

// The squared distance from p to the node's rectangle along its chord, or 0
// when the node has none.
double SquaredRectangleDistance(double cx, double cy, double ux, double uy, double along, double across,
                                const CPoint2D& p)
{
    if (!(along >= 0.0))
        return 0.0;
    const double qx = p.x - cx, qy = p.y - cy;
    const double a = std::max(0.0, std::fabs(qx * ux + qy * uy) - along);
    const double b = std::max(0.0, std::fabs(qy * ux - qx * uy) - across);
    return a * a + b * b;
}

} // namespace

CPoint2D NearestOnSegment(const CSegment2D& segment, const CPoint2D& p)
{
    if (segment.GetType() != kSegmentTypeArc)
        return NearestOnLine(static_cast<const CLineSegment2D&>(segment), p);
    const auto& arc = static_cast<const CArcSegment2D&>(segment);
    if (p.IsEqual(arc.centre))
        return segment.GetStartPoint();
    // The foot on the circle is the nearest point when its direction lies
    // between the arc's ends, else the nearer end. Clear of the ends and of
    // the axes (where the kernel's tolerant order of directions has its
    // seams) the signs of two cross products say which, as the kernel's
    // test of the foot would; near them the kernel decides.
    if (arc.radius > 0.0 && !arc.IsFullCircle()) {
        const CPoint2D d = p - arc.centre;
        const double length = d.Length();
        const double band = 8.0 * g_geometryTolerance;
        if (length > 0.0 && std::fabs(d.x) > band * length && std::fabs(d.y) > band * length) {
            const double qx = d.x / length, qy = d.y / length;
            const CVector2D& s = arc.ccw ? arc.startDir : arc.endDir;
            const CVector2D& e = arc.ccw ? arc.endDir : arc.startDir;
            const double fromStart = s.x * qy - s.y * qx, toEnd = qx * e.y - qy * e.x;
            const double ends = s.x * e.y - s.y * e.x;
            if (std::fabs(fromStart) > band && std::fabs(toEnd) > band && std::fabs(ends) > band) {
                const bool swept = ends > 0.0 ? fromStart > 0.0 && toEnd > 0.0 : !(fromStart < 0.0 && toEnd < 0.0);
                if (swept)
                    return arc.centre + d.Normalized() * arc.radius;
                const CPoint2D a = arc.GetStartPoint(), b = arc.GetEndPoint();
                return (p - a).Length() < (p - b).Length() ? a : b;
            }
        }
    }
    return segment.ClosestPoint(p, kClosedSegment);
}

[[gnu::always_inline]] inline bool CChainDistance::MayBeNearer(int k, const CPoint2D& p, double reach) const
{
    const size_t at = static_cast<size_t>(k);
    return !IsBoxBeyond(m_boxes[at], BoxAt(p), reach, reach * reach) &&
           !IsBoundBeyond(*m_chain.segments[at], m_isArc[at] != 0, m_lineLength[at], p, MarginAround(p), reach);
}

[[gnu::always_inline]] inline CPoint2D CChainDistance::NearestOf(int k, const CPoint2D& p) const
{
    const size_t at = static_cast<size_t>(k);
    const CSegment2D& segment = *m_chain.segments[at];
    return m_isArc[at] ? NearestOnSegment(segment, p) : NearestOnLine(static_cast<const CLineSegment2D&>(segment), p);
}

CChainDistance::CChainDistance(const CCurveList& chain, double /*reach*/) : m_chain(chain)
{
    const int count = static_cast<int>(chain.segments.size());
    if (count == 0)
        return;
    const size_t size = static_cast<size_t>(count);
    m_boxes.resize(size);
    m_isArc.resize(size);
    m_lineLength.resize(size);
    const double infinity = std::numeric_limits<double>::infinity();
    const size_t leafCount = (size + kLeafSize - 1) / kLeafSize;
    ScratchVector<Node> leaves(leafCount, Node{infinity, infinity, -infinity, -infinity});
    // The levels above the leaves halve their count down to one node.
    size_t levels = 1;
    for (size_t nodes = leafCount; nodes > 1; nodes = (nodes + 1) / 2)
        ++levels;
    m_levels.reserve(levels);
    // A search holds at most two nodes a level on its stack.
    m_stack.reserve(2 * levels);
    // Each segment's box, kind and line length, and its leaf's box, in one
    // pass over the chain.
    for (size_t k = 0; k < size; ++k) {
        const CSegment2D& segment = *chain.segments[k];
        SegmentBox box = IntersectionBox(segment, kClosedSegment);
        // A box without finite corners bounds nothing: such a segment is
        // looked at by every query.
        if (!std::isfinite(box.minX) || !std::isfinite(box.minY) || !std::isfinite(box.maxX) ||
            !std::isfinite(box.maxY))
            box.unbounded = true;
        m_boxes[k] = box;
        const bool arc = segment.GetType() == kSegmentTypeArc;
        m_isArc[k] = arc ? 1 : 0;
        if (!arc) {
            const auto& line = static_cast<const CLineSegment2D&>(segment);
            m_lineLength[k] = (line.end - line.start).Length();
        }
        if (box.unbounded) {
            m_unbounded.push_back(static_cast<int>(k));
            continue;
        }
        Node& leaf = leaves[k / kLeafSize];
        leaf.minX = std::min(leaf.minX, box.minX);
        leaf.minY = std::min(leaf.minY, box.minY);
        leaf.maxX = std::max(leaf.maxX, box.maxX);
        leaf.maxY = std::max(leaf.maxY, box.maxY);
    }
    m_levels.push_back(std::move(leaves));
    while (m_levels.back().size() > 1) {
        const ScratchVector<Node>& below = m_levels.back();
        ScratchVector<Node> above((below.size() + 1) / 2);
        for (size_t i = 0; i < above.size(); ++i) {
            above[i] = below[2 * i];
            if (2 * i + 1 < below.size()) {
                const Node& other = below[2 * i + 1];
                above[i].minX = std::min(above[i].minX, other.minX);
                above[i].minY = std::min(above[i].minY, other.minY);
                above[i].maxX = std::max(above[i].maxX, other.maxX);
                above[i].maxY = std::max(above[i].maxY, other.maxY);
            }
        }
        m_levels.push_back(std::move(above));
    }
    // The rectangles along the chords wait for the first point query: the
    // box queries (the offset's check asks only those) never read them.
}

// The rectangles: a leaf's from its segments, an inner node's from the
// corners of its children's. Each is grown by a margin that covers the
// rounding of the projections.
void CChainDistance::SettleRectangles() const
{
    m_rectangles = true;
    const CCurveList& chain = m_chain;
    const int count = static_cast<int>(m_boxes.size());
    auto settle = [](Node& node, const Extent& extent, double ux, double uy) {
        if (!(extent.minU <= extent.maxU))
            return;
        const double mu = 0.5 * (extent.minU + extent.maxU), mv = 0.5 * (extent.minV + extent.maxV);
        node.ux = ux;
        node.uy = uy;
        node.cx = mu * ux - mv * uy;
        node.cy = mu * uy + mv * ux;
        const double margin =
            1e-12 * (1.0 + std::fabs(extent.minU) + std::fabs(extent.maxU) + std::fabs(extent.minV) +
                     std::fabs(extent.maxV));
        node.along = 0.5 * (extent.maxU - extent.minU) + margin;
        node.across = 0.5 * (extent.maxV - extent.minV) + margin;
    };
    auto axisOf = [&](int first, int last, double& ux, double& uy) {
        const CPoint2D chord = chain.segments[static_cast<size_t>(last)]->GetEndPoint() -
                               chain.segments[static_cast<size_t>(first)]->GetStartPoint();
        const double length = chord.Length();
        ux = 1.0;
        uy = 0.0;
        if (length > 0.0 && std::isfinite(length)) {
            ux = chord.x / length;
            uy = chord.y / length;
        }
    };
    for (size_t leaf = 0; leaf < m_levels[0].size(); ++leaf) {
        const int first = static_cast<int>(leaf) * kLeafSize, end = std::min(count, first + kLeafSize);
        double ux, uy;
        axisOf(first, end - 1, ux, uy);
        Extent extent;
        for (int k = first; k < end; ++k)
            if (!m_boxes[static_cast<size_t>(k)].unbounded)
                AddSegment(extent, *chain.segments[static_cast<size_t>(k)], ux, uy);
        settle(m_levels[0][leaf], extent, ux, uy);
    }
    for (size_t level = 1; level < m_levels.size(); ++level) {
        const int64_t span = int64_t{kLeafSize} << level;
        for (size_t i = 0; i < m_levels[level].size(); ++i) {
            const int first = static_cast<int>(static_cast<int64_t>(i) * span);
            const int last = static_cast<int>(std::min<int64_t>(count, first + span)) - 1;
            double ux, uy;
            axisOf(first, last, ux, uy);
            Extent extent;
            for (size_t child = 2 * i; child <= 2 * i + 1 && child < m_levels[level - 1].size(); ++child) {
                const Node& below = m_levels[level - 1][child];
                if (!(below.along >= 0.0))
                    continue;
                for (int corner = 0; corner < 4; ++corner) {
                    const double a = (corner & 1) ? below.along : -below.along;
                    const double b = (corner & 2) ? below.across : -below.across;
                    const double x = below.cx + a * below.ux - b * below.uy;
                    const double y = below.cy + a * below.uy + b * below.ux;
                    extent.Add(x * ux + y * uy, y * ux - x * uy);
                }
            }
            settle(m_levels[level][i], extent, ux, uy);
        }
    }
}

// Calls visit(k) for the unbounded segments, then for the bounded segments
// first[0] .. first[1] (none when first[1] < first[0]), then for the others
// of every leaf whose box lies nearer to the query box than radius() (asked
// again at each node, as it may shrink), nearer children first, until
// visit returns true.
template <typename Radius, typename Visit>
void CChainDistance::Search(const SegmentBox& p, Radius&& radius, Visit&& visit, std::array<int, 2> first) const
{
    for (int k : m_unbounded)
        if (visit(k))
            return;
    if (m_levels.empty())
        return;
    const int count = static_cast<int>(m_boxes.size());
    first[0] = std::max(first[0], 0);
    first[1] = std::min(first[1], count - 1);
    for (int k = first[0]; k <= first[1]; ++k)
        if (!m_boxes[static_cast<size_t>(k)].unbounded && visit(k))
            return;
    auto visitLeaf = [&](int leaf) {
        const int end = std::min(count, (leaf + 1) * kLeafSize);
        for (int k = leaf * kLeafSize; k < end; ++k)
            if ((k < first[0] || k > first[1]) && !m_boxes[static_cast<size_t>(k)].unbounded && visit(k))
                return true;
        return false;
    };
    // A point query also has the rectangles along the chords: both bounds
    // hold every segment of the node, so the larger distance does too.
    const bool point = ExactlyEqual(p.minX, p.maxX) && ExactlyEqual(p.minY, p.maxY);
    if (point && !m_rectangles)
        SettleRectangles();
    const CPoint2D at(p.minX, p.minY);
    auto distanceOf = [&](int level, int index) {
        const Node& node = m_levels[static_cast<size_t>(level)][static_cast<size_t>(index)];
        const double box = SquaredDistance(node.minX, node.minY, node.maxX, node.maxY, p);
        if (!point)
            return box;
        return std::max(box, SquaredRectangleDistance(node.cx, node.cy, node.ux, node.uy, node.along, node.across, at));
    };
    m_stack.clear();
    const int top = static_cast<int>(m_levels.size()) - 1;
    m_stack.push_back({top, 0, distanceOf(top, 0)});
    while (!m_stack.empty()) {
        const Pending next = m_stack.back();
        m_stack.pop_back();
        const double within = radius();
        if (IsSquaredBeyond(next.squared, within))
            continue;
        if (next.level == 0) {
            if (visitLeaf(next.index))
                return;
            continue;
        }
        const int level = next.level - 1;
        Pending nearer{level, 2 * next.index, distanceOf(level, 2 * next.index)};
        if (2 * next.index + 1 < static_cast<int>(m_levels[static_cast<size_t>(level)].size())) {
            Pending farther{level, 2 * next.index + 1, distanceOf(level, 2 * next.index + 1)};
            if (farther.squared < nearer.squared)
                std::swap(nearer, farther);
            if (!IsSquaredBeyond(farther.squared, within))
                m_stack.push_back(farther);
        }
        if (!IsSquaredBeyond(nearer.squared, within))
            m_stack.push_back(nearer);
    }
}

double CChainDistance::Distance(const CPoint2D& p, double limit, double enough) const
{
    double best = std::numeric_limits<double>::infinity();
    Search(
        BoxAt(p), [&] { return std::min(best, limit); },
        [&](int k) {
            if (!MayBeNearer(k, p, std::min(best, limit)))
                return false;
            best = std::min(best, (NearestOf(k, p) - p).Length());
            return best < enough;
        });
    return best;
}

double CChainDistance::DistanceAndNearest(const CPoint2D& p, double limit, double enough, double slack,
                                          std::vector<Near>& out, int from) const
{
    out.clear();
    double best = std::numeric_limits<double>::infinity();
    auto reach = [&] { return std::min(best, limit) + slack; };
    // The segments round `from` along the chain.
    constexpr int kAround = 6;
    std::array<int, 2> first = {0, -1};
    if (from >= 0)
        first = {from - kAround, from + kAround};
    Search(BoxAt(p), reach, [&](int k) {
        if (!MayBeNearer(k, p, reach()))
            return false;
        const CPoint2D q = NearestOf(k, p);
        const double distance = (q - p).Length();
        best = std::min(best, distance);
        if (best < enough)
            return true;
        out.push_back({k, q, distance});
        return false;
    }, first);
    if (best < enough)
        out.clear();
    // What was kept before a nearer segment turned up may lie beyond the
    // reach of the least distance.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const Near& near) { return near.distance > best + slack; }),
              out.end());
    return best;
}

double CChainDistance::DistanceAndNearestOnPiece(const CPoint2D& p, const SegmentBox& piece, double limit,
                                                 double enough, double slack, std::vector<Near>& out, int from,
                                                 size_t most, LookFirst lookFirst) const
{
    out.clear();
    double best = std::numeric_limits<double>::infinity();
    // MayBeNearer by the reach min(best, limit) + slack (`within`), with
    // what depends only on it and on p worked out once for each reach
    // rather than for each segment: the same values, so the same segments
    // pass. The reach changes only when a nearer segment turns up.
    double within = std::min(best, limit) + slack;
    double squaredWithin = within * within;
    const double around = MarginAround(p);
    const SegmentBox at = BoxAt(p);
    auto mayBeNearer = [&](int k) __attribute__((always_inline)) {
        const size_t index = static_cast<size_t>(k);
        return !IsBoxBeyond(m_boxes[index], at, within, squaredWithin) &&
               !IsBoundBeyond(*m_chain.segments[index], m_isArc[index] != 0, m_lineLength[index], p, around,
                              within);
    };
    auto visit = [&](int k) __attribute__((always_inline)) {
        if (!mayBeNearer(k))
            return false;
        const CPoint2D q = NearestOf(k, p);
        const double distance = (q - p).Length();
        if (distance < best) {
            best = distance;
            if (best < enough)
                return true;
            within = std::min(best, limit) + slack;
            squaredWithin = within * within;
        }
        out.push_back({k, q, distance});
        return false;
    };
    // Segment `from` and the two beside it first, where a point that comes
    // too near mostly meets its nearer segment: then no list of the piece's
    // segments is needed at all. Looking farther along the chain costs
    // the points that keep the distance more than it spares the others.
    // (An unbounded segment is among the piece's.) The neighbour the point
    // more likely comes nearer to is looked at first, `from` itself, which
    // the point keeps its distance from, last.
    constexpr int kAround = 1;
    const int count = static_cast<int>(m_boxes.size());
    const int first = from >= 0 ? std::max(from - kAround, 0) : 0;
    const int last = from >= 0 ? std::min(from + kAround, count - 1) : -1;
    if (from >= 0) {
        const bool after = lookFirst == LookFirst::After;
        const std::array<int, 3> order = {after ? from + 1 : from - 1, after ? from - 1 : from + 1, from};
        for (const int k : order)
            if (k >= first && k <= last && !m_boxes[static_cast<size_t>(k)].unbounded && visit(k)) {
                out.clear();
                return best;
            }
    }
    const double reach = limit + 2.0 * slack;
    const bool same = m_pieceReach >= 0.0 && ExactlyEqual(m_pieceReach, reach) &&
                      piece.unbounded == m_piece.unbounded && ExactlyEqual(piece.minX, m_piece.minX) &&
                      ExactlyEqual(piece.minY, m_piece.minY) && ExactlyEqual(piece.maxX, m_piece.maxX) &&
                      ExactlyEqual(piece.maxY, m_piece.maxY) && (!m_pieceDense || most <= m_pieceMost);
    if (!same) {
        m_pieceReach = -1.0;
        if (m_denseSkips > 0) {
            // Within a run of dense pieces the next is most likely dense
            // too: its list is not gathered only to be dropped.
            --m_denseSkips;
            m_pieceDense = true;
        } else if (!piece.unbounded && GatherAlong(piece, reach) && m_along.size() <= most) {
            // The segments of the grown box round the piece hold all those
            // near the piece, in the same order, and they are few: they
            // serve as its list, where they are (GatherAlong drops the
            // piece when it gathers anew). The box test of each visit
            // leaves out the others, which lie at least the reach from the
            // piece and so from p.
            m_pieceOnAlong = true;
            m_pieceDense = false;
            m_denseRun = 0;
        } else {
            // More than `most` answer the same as any larger number: the
            // search stops there, and the list cut short serves only
            // callers that want no more.
            WithinAlong(piece, reach, m_pieceNear, most);
            m_pieceOnAlong = false;
            m_pieceDense = m_pieceNear.size() > most;
            m_denseRun = m_pieceDense ? m_denseRun + 1 : 0;
            if (m_denseRun >= kDenseRun)
                m_denseSkips = kDenseSkips;
        }
        m_piece = piece;
        m_pieceReach = reach;
        m_pieceMost = most;
    }
    if (m_pieceDense)
        return DistanceAndNearest(p, limit, enough, slack, out, from);
    for (const int k : m_pieceOnAlong ? m_along : m_pieceNear)
        if ((k < first || k > last || m_boxes[static_cast<size_t>(k)].unbounded) && visit(k)) {
            out.clear();
            return best;
        }
    // What was kept before a nearer segment turned up may lie beyond the
    // reach of the least distance.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const Near& near) { return near.distance > best + slack; }),
              out.end());
    return best;
}

void CChainDistance::Nearest(const CPoint2D& p, double reach, std::vector<Near>& out) const
{
    out.clear();
    Search(
        BoxAt(p), [&] { return reach; },
        [&](int k) {
            if (MayBeNearer(k, p, reach)) {
                const CPoint2D q = NearestOf(k, p);
                out.push_back({k, q, (q - p).Length()});
            }
            return false;
        });
}

bool CChainDistance::IsNearer(const CPoint2D& p, double threshold) const
{
    bool nearer = false;
    Search(
        BoxAt(p), [&] { return threshold; },
        [&](int k) {
            nearer = MayBeNearer(k, p, threshold) &&
                     (NearestOf(k, p) - p).Length() < threshold;
            return nearer;
        });
    return nearer;
}

void CChainDistance::Within(const SegmentBox& box, double reach, std::vector<int>& out) const
{
    out.clear();
    if (box.unbounded) {
        for (int k = 0; k < static_cast<int>(m_boxes.size()); ++k)
            out.push_back(k);
        return;
    }
    const SegmentBox& query = box;
    Search(
        query, [&] { return reach; },
        [&](int k) __attribute__((always_inline)) {
            const SegmentBox& b = m_boxes[static_cast<size_t>(k)];
            if (b.unbounded || !IsSquaredBeyond(SquaredDistance(b.minX, b.minY, b.maxX, b.maxY, query), reach))
                out.push_back(k);
            return false;
        });
}

void CChainDistance::WithinAmong(const SegmentBox& box, double reach, const std::vector<int>& among,
                                 std::vector<int>& out, size_t most) const
{
    out.clear();
    if (box.unbounded) {
        out.assign(among.begin(), among.end());
        return;
    }
    // IsSquaredBeyond with the reach's tests taken out of the loop: within
    // no reach of zero or below, and within every reach above zero at a
    // squared distance of zero.
    if (!(reach > 0.0)) {
        for (int k : among)
            if (m_boxes[static_cast<size_t>(k)].unbounded)
                out.push_back(k);
        return;
    }
    const double squaredReach = reach * reach;
    out.reserve(among.size());
    // A reach whose square is above zero leaves out only boxes at a squared
    // distance above zero: the test of that is then spared.
    if (squaredReach > 0.0) {
        for (int k : among) {
            const SegmentBox& b = m_boxes[static_cast<size_t>(k)];
            const double squared = SquaredDistance(b.minX, b.minY, b.maxX, b.maxY, box);
            if (!(squared >= squaredReach) || b.unbounded) {
                out.push_back(k);
                if (out.size() > most)
                    return;
            }
        }
        return;
    }
    for (int k : among) {
        const SegmentBox& b = m_boxes[static_cast<size_t>(k)];
        const double squared = SquaredDistance(b.minX, b.minY, b.maxX, b.maxY, box);
        if (b.unbounded || !(squared > 0.0 && squared >= squaredReach)) {
            out.push_back(k);
            if (out.size() > most)
                return;
        }
    }
}

bool CChainDistance::GatherAlong(const SegmentBox& box, double reach) const
{
    const bool inside = m_alongReach >= 0.0 && ExactlyEqual(m_alongReach, reach) && box.minX >= m_alongBox.minX &&
                        box.minY >= m_alongBox.minY && box.maxX <= m_alongBox.maxX && box.maxY <= m_alongBox.maxY;
    if (inside)
        return true;
    // Grown by a part of the box's size (or of the reach, for a small box)
    // and farther on the side the boxes move to, as seen from the last
    // grown box: the next few pieces along the chain mostly lie in it, and
    // few of its segments lie behind the piece, which the pieces after it
    // no longer need.
    const double by = std::max({box.maxX - box.minX, box.maxY - box.minY, reach});
    const SegmentBox last = m_alongBox;
    const bool follows = m_alongReach >= 0.0 && ExactlyEqual(m_alongReach, reach);
    m_alongBox = Grown(box, kAlongGrowth * by);
    if (follows && !m_alongBox.unbounded) {
        const double ahead = kAlongAhead * by;
        if (box.minX + box.maxX > last.minX + last.maxX)
            m_alongBox.maxX += ahead;
        else
            m_alongBox.minX -= ahead;
        if (box.minY + box.maxY > last.minY + last.maxY)
            m_alongBox.maxY += ahead;
        else
            m_alongBox.minY -= ahead;
    }
    m_alongReach = -1.0;
    // A piece whose list these segments were needs its list again.
    if (m_pieceOnAlong)
        m_pieceReach = -1.0;
    Within(m_alongBox, reach, m_along);
    if (m_alongBox.unbounded)
        return false;
    m_alongReach = reach;
    return true;
}

void CChainDistance::WithinAlong(const SegmentBox& box, double reach, std::vector<int>& out, size_t most) const
{
    if (box.unbounded) {
        Within(box, reach, out);
        return;
    }
    if (!GatherAlong(box, reach)) {
        WithinAmong(box, reach, m_along, out, most);
        return;
    }
    // Where the chain runs back and forth densely, the grown box holds many
    // times the segments a caller that wants at most `most` needs, and a
    // search of the tree that stops there costs less than a scan of them.
    if (most < m_along.size() / kDenseAlong) {
        out.clear();
        Search(
            box, [&] { return reach; },
            [&](int k) {
                const SegmentBox& b = m_boxes[static_cast<size_t>(k)];
                if (b.unbounded || !IsSquaredBeyond(SquaredDistance(b.minX, b.minY, b.maxX, b.maxY, box), reach))
                    out.push_back(k);
                return out.size() > most;
            });
        return;
    }
    WithinAmong(box, reach, m_along, out, most);
}

bool CChainDistance::IsNearer(const CPoint2D& p, double threshold, const std::vector<int>& segments) const
{
    for (int k : segments) {
        if (MayBeNearer(k, p, threshold) &&
            (NearestOf(k, p) - p).Length() < threshold)
            return true;
    }
    return false;
}

void CChainDistance::AlongRayLeft(const CPoint2D& p, std::vector<int>& out) const
{
    const SegmentBox ray{-std::numeric_limits<double>::infinity(), p.y, p.x, p.y, false};
    Within(ray, 2.0 * g_geometryTolerance, out);
    std::sort(out.begin(), out.end());
}
