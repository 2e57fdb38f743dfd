// CCurveList::Combine: the outlines of the union, the difference or the
// intersection of two closed chains that cross, by a walk over their
// crossings.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; lengths in drawing units; tolerant tests compare with
// g_geometryTolerance. Both chains' clockwise flags must be current.
//
// Steps: find the crossings (CollectCrossings), classify how the other chain
// passes through each (exit or enter), sort them along both chains
// (SortAlong), then walk: this chain forwards from an entry to the next
// exit, the other chain (forwards or backwards by mode) to the next entry,
// until the outline closes. An entry is where this chain starts a part that
// belongs to the result: where it leaves the other chain's area for a union
// or a difference, where it enters it for an intersection.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "addins/milling/geometry/curvelist.h"

namespace {

struct Crossing {
    CPoint2D point;
    int a = 0; // segment on this chain
    int b = 0; // segment on the other chain
    bool exit = false;
    bool enter = false;
    bool visited = false;
    double alongA = 0.0;
    double alongB = 0.0;
};

// Orders crossings along a chain by segment, then by distance along it; a
// later crossing goes before an earlier one at the same place.
std::vector<int> SortAlong(const std::vector<Crossing>& crossings, bool onThis)
{
    std::vector<int> order(crossings.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const Crossing& cx = crossings[x];
        const Crossing& cy = crossings[y];
        const int sx = onThis ? cx.a : cx.b, sy = onThis ? cy.a : cy.b;
        if (sx != sy)
            return sx < sy;
        const double dx = onThis ? cx.alongA : cx.alongB, dy = onThis ? cy.alongA : cy.alongB;
        if (dx < dy || dy < dx)
            return dx < dy;
        return x > y;
    });
    return order;
}

// Appends the part of a chain between two crossings on segments i and j.
// A crossing at a joint is found on either segment that meets there (on a
// one-arc circle the joint is both ends of the one arc): the part starts
// at the segment that leaves the joint and ends at the one that arrives
// there, so that it is the same whichever segment found the point, and a
// part from a circle's start round to a point on it is the arc between
// them, not nothing.
void AppendPart(const CCurveList& chain, CCurveList& out, const CPoint2D& p, int i, const CPoint2D& q, int j,
                bool backwards)
{
    const int count = chain.GetCount();
    const auto seg = [&](int k) -> const CSegment2D& { return *chain.segments[static_cast<size_t>(k)]; };
    // The ends of a segment in the direction of travel.
    const auto from = [&](int k) { return backwards ? seg(k).GetEndPoint() : seg(k).GetStartPoint(); };
    const auto to = [&](int k) { return backwards ? seg(k).GetStartPoint() : seg(k).GetEndPoint(); };
    const auto after = [&](int k) { return backwards ? (k + count - 1) % count : (k + 1) % count; };
    const auto before = [&](int k) { return backwards ? (k + 1) % count : (k + count - 1) % count; };
    bool pAtFrom = p.IsEqual(from(i));
    if (!pAtFrom && p.IsEqual(to(i))) {
        i = after(i);
        pAtFrom = true;
    }
    bool qAtTo = q.IsEqual(to(j));
    if (!qAtTo && q.IsEqual(from(j))) {
        j = before(j);
        qAtTo = true;
    }
    const auto piece = [&](int k, bool setStart, bool setEnd) {
        auto clone = seg(k).Clone(backwards ? 1 : 0);
        if (setStart)
            clone->SetStartPoint(p);
        if (setEnd)
            clone->SetEndPoint(q);
        out.Append(std::move(clone));
    };
    // Whether p comes no later than q along segment i in the direction of
    // travel.
    bool within = false;
    if (i == j) {
        if (pAtFrom || qAtTo)
            within = !(pAtFrom && qAtTo && p.IsEqual(q) && count > 1);
        else
            within = backwards ? !(seg(i).DistanceAlong(q, 1) > seg(i).DistanceAlong(p, 1))
                               : !(seg(i).DistanceAlong(p, 1) > seg(i).DistanceAlong(q, 1));
    }
    if (within) {
        piece(i, true, true);
        return;
    }
    piece(i, true, false);
    for (int k = after(i); k != j; k = after(k))
        out.Append(seg(k).Clone(backwards ? 1 : 0));
    piece(j, false, true);
}

// The other chain only touches this one at the point, or runs along it.
bool IsTouching(CrossingCode code)
{
    return code == CrossingCode::Along || code == CrossingCode::TouchesRight || code == CrossingCode::TouchesLeft;
}

// Where a piece of this chain that runs along the other chain lies for the
// walk, told by the sides of the two areas: where both lie on one side of it
// the piece bounds a union (outside) and neither a difference nor an
// intersection (inside); where they lie on either side (two outlines sharing
// an edge) it lies within a union (inside), so that the united outline runs
// round the shared edge instead of along it and back, and it bounds a
// difference and no intersection (outside). On where the two do not run
// along one another at the point.
PointPlace PlaceAlong(const CCurveList& chain, const CSegment2D& segment, const CCurveList& other, const CPoint2D& p,
                      CombineMode mode)
{
    int index = -1;
    const CPoint2D on = other.ClosestPoint(p, kClosedSegment, &index);
    if (index < 0)
        return PointPlace::On;
    const CPoint2D u = segment.GetDirectionAt(p, 1);
    const CPoint2D v = other.segments[static_cast<size_t>(index)]->GetDirectionAt(on, 1);
    const double dot = u.x * v.x + u.y * v.y;
    if (!(std::fabs(dot) > 0.5))
        return PointPlace::On;
    const bool sameSide = (dot > 0.0) == ((chain.clockwise != 0) == (other.clockwise != 0));
    return sameSide == (mode == CombineMode::Union) ? PointPlace::Outside : PointPlace::Inside;
}

} // namespace

int CCurveList::Combine(const CCurveList& other, CombineMode mode, std::vector<std::unique_ptr<CCurveList>>& results,
                        PairSearch search) const
{
    std::vector<CPoint2D> points;
    std::vector<int> onThis, onOther;
    if (IntersectWith(other, &points, &onThis, &onOther, kClosedSegment, kClosedSegment, search) == 0)
        return -1;

    // A crossing at the first vertex of a closed chain is found twice, once
    // on each segment that meets there: it is kept once.
    std::vector<Crossing> crossings;
    const int count = GetCount();
    // An equal point lies in one of the nine cells round a point.
    const CPointCells cells(points, g_geometryTolerance);
    std::vector<char> kept(points.size(), 0);
    std::vector<int> near;
    std::vector<CChainPosition> met; // the points met, each once, on this chain
    std::vector<int> metOnOther;
    std::vector<CrossingCode> codes;
    met.reserve(points.size());
    metOnOther.reserve(points.size());
    codes.reserve(points.size());
    bool unclassified = false;
    for (size_t k = 0; k < points.size(); ++k) {
        const CPoint2D& x = points[k];
        cells.Near(x, near);
        bool duplicate = false;
        for (int m : near)
            if (static_cast<size_t>(m) < k && kept[static_cast<size_t>(m)] && points[static_cast<size_t>(m)].IsEqual(x))
                duplicate = true;
        if (duplicate)
            continue;
        kept[k] = 1;
        const int a = onThis[k], b = onOther[k];
        const CSegment2D& segment = *segments[static_cast<size_t>(a)];
        CrossingCode code;
        if (x.IsEqual(segment.GetStartPoint())) {
            code = other.ClassifyCrossing(b, x, segment.GetDirectionAt(x, 0)) & CrossingCode::Leaving;
        } else if (x.IsEqual(segment.GetEndPoint())) {
            const CSegment2D& next = *segments[static_cast<size_t>((a + 1) % count)];
            code = other.ClassifyCrossing(b, x, next.GetDirectionAt(x, 0)) & CrossingCode::Leaving;
        } else {
            code = other.ClassifyCrossing(b, x, segment.GetDirectionAt(x, 0));
        }
        met.push_back({x, a});
        metOnOther.push_back(b);
        codes.push_back(code);
        // A point where the other chain leaves along this one's direction
        // (the two tangent there, or running along one another before they
        // part) tells neither way by the directions alone.
        if (!IsTouching(code) && !HasAny(code, CrossingCode::LeavesToRight | CrossingCode::LeavesToLeft))
            unclassified = true;
        // Nor does a point at a joint of either chain: the directions are
        // read on one side of the joint only, so a chain passing through the
        // corner of the other (three grown outlines through one point, a
        // circle through the start of another) reads as crossing where it
        // touches, or the other way round.
        if (x.IsEqual(segment.GetStartPoint()) || x.IsEqual(segment.GetEndPoint()) ||
            x.IsEqual(other.segments[static_cast<size_t>(b)]->GetStartPoint()) ||
            x.IsEqual(other.segments[static_cast<size_t>(b)]->GetEndPoint()))
            unclassified = true;
    }
    // Where the directions cannot tell every point, this chain's pieces
    // between the points do: each lies inside the other chain, outside it or
    // on it, and this chain enters or leaves the other where a piece inside
    // follows one outside or the other way round. A piece that runs along
    // the other chain counts by the sides the two areas lie on (PlaceAlong);
    // other pieces on it are left aside (the change is taken at the point
    // where the piece after them starts). So two outlines grown round
    // islands that share an edge, whose corner arcs about the shared corner
    // meet the other's straight side tangentially, are united.
    std::vector<PointPlace> before, after;
    if (unclassified) {
        before.assign(met.size(), PointPlace::On);
        after.assign(met.size(), PointPlace::On);
        const std::vector<int> order = OrderAlongChain(*this, met);
        const std::vector<PointPlace> places = PlacesOfPieces(*this, met, order, [&](const CPoint2D& p, int segment) {
            const PointPlace place = const_cast<CCurveList&>(other).ClassifyPoint(p, 0);
            return place == PointPlace::On ? PlaceAlong(*this, *segments[static_cast<size_t>(segment)], other, p, mode)
                                           : place;
        });
        PointPlace last = PointPlace::On;
        for (size_t pass = 0; pass < 2; ++pass)
            for (size_t k = 0; k < order.size(); ++k) {
                if (places[k] == PointPlace::On)
                    continue;
                if (pass == 1) {
                    before[static_cast<size_t>(order[k])] = last;
                    after[static_cast<size_t>(order[k])] = places[k];
                }
                last = places[k];
            }
    }
    for (size_t k = 0; k < met.size(); ++k) {
        const CrossingCode code = codes[k];
        bool leavesOther = false, entersOther = false;
        if (unclassified) {
            if (before[k] == PointPlace::On || before[k] == after[k])
                continue;
            leavesOther = before[k] == PointPlace::Inside;
            entersOther = !leavesOther;
        } else {
            if (IsTouching(code))
                continue;
            // Whether this chain leaves or enters the other here follows from
            // the side the other chain goes on to and the other's orientation.
            leavesOther = HasAny(code, other.clockwise ? CrossingCode::LeavesToRight : CrossingCode::LeavesToLeft);
            entersOther = HasAny(code, other.clockwise ? CrossingCode::LeavesToLeft : CrossingCode::LeavesToRight);
        }
        const CPoint2D& x = met[k].point;
        const int a = met[k].index, b = metOnOther[k];
        Crossing crossing;
        crossing.point = x;
        crossing.a = a;
        crossing.b = b;
        // The parts of this chain outside the other make up a union or a
        // difference; the parts inside it an intersection.
        const bool keepInside = mode == CombineMode::Intersection;
        crossing.enter = keepInside ? entersOther : leavesOther;
        crossing.exit = keepInside ? leavesOther : entersOther;
        crossing.alongA = segments[static_cast<size_t>(a)]->DistanceAlong(x, 1);
        crossing.alongB = other.segments[static_cast<size_t>(b)]->DistanceAlong(x, 1);
        crossings.push_back(crossing);
    }
    const int n = static_cast<int>(crossings.size());
    if (n == 0)
        return 0;
    const std::vector<int> thisOrder = SortAlong(crossings, true);
    const std::vector<int> otherOrder = SortAlong(crossings, false);
    std::vector<int> placeOnThis(static_cast<size_t>(n)), placeOnOther(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        placeOnThis[thisOrder[k]] = k;
        placeOnOther[otherOrder[k]] = k;
    }
    const bool same = (clockwise != 0) == (other.clockwise != 0);
    // A union or an intersection follows the other chain in the sense of
    // its own area (forwards when both run the same way); a difference
    // follows it the other way round, its area being outside the result.
    const bool otherBackwards = mode == CombineMode::Difference ? same : !same;

    // Finds, from a crossing, the next one along an order (forwards or
    // backwards, wrapping) that is not visited and passes the test, or the
    // outline's start crossing; marks the ones passed over; -1 when the
    // search comes round without one.
    auto next = [&](const std::vector<int>& order, const std::vector<int>& place, int from, bool backwards, int start,
                    auto&& wanted) {
        int position = place[from];
        for (int step = 0; step < n; ++step) {
            position = backwards ? (position + n - 1) % n : (position + 1) % n;
            Crossing& c = crossings[order[position]];
            if (order[position] == start || (!c.visited && wanted(c)))
                return order[position];
            c.visited = true;
        }
        return -1;
    };

    // The scan is armed by the first crossing with the exit flag; it goes
    // round the order a second time, so that entries that lie before that
    // crossing along this chain still start their outlines.
    int outlines = 0;
    bool armed = false;
    for (int step = 0; step < 2 * n; ++step) {
        const int s = thisOrder[step % n];
        if (crossings[s].exit)
            armed = true;
        if (!armed || crossings[s].visited || !crossings[s].enter)
            continue;
        auto outline = std::make_unique<CCurveList>();
        outline->clockwise = clockwise;
        int current = s;
        // Every step visits at least one crossing, so the walk ends.
        for (int guard = 0; guard <= n; ++guard) {
            const int stop =
                next(thisOrder, placeOnThis, current, false, s, [](const Crossing& c) { return c.exit; });
            if (stop < 0)
                break;
            AppendPart(*this, *outline, crossings[current].point, crossings[current].a, crossings[stop].point,
                       crossings[stop].a, false);
            if (stop == s)
                break;
            crossings[stop].visited = true;
            const int back = next(otherOrder, placeOnOther, stop, otherBackwards, s,
                                  [](const Crossing& c) { return c.enter; });
            if (back < 0)
                break;
            AppendPart(other, *outline, crossings[stop].point, crossings[stop].b, crossings[back].point,
                       crossings[back].b, otherBackwards);
            current = back;
            if (back == s)
                break;
            crossings[back].visited = true;
        }
        crossings[s].visited = true;
        // The outline starts at its outermost vertex, not at the crossing
        // the walk began at: that one depends on which chain is this one and
        // where each starts, and the links of the toolpaths, which take the
        // first pair of segments near enough, landed elsewhere when the
        // contours were picked in another order.
        if (outline->GetCount() > 1 && outline->IsClosed())
            std::rotate(outline->segments.begin(), outline->segments.begin() + outline->OutermostVertex(),
                        outline->segments.end());
        results.push_back(std::move(outline));
        ++outlines;
    }
    return outlines;
}
