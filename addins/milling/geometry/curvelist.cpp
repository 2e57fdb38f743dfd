// CCurveList: closedness, end points, bounds, length, crossing codes,
// orientation, point and list containment, simplification.
// Conventions: see curvelist.h.
#include "addins/milling/geometry/curvelist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The contribution of one segment at point c to a crossing code, seen along b.
// atJoint: c is a joint of the chain rather than a point inside the segment.
CrossingCode SegmentContribution(const CSegment2D& segment, const CPoint2D& c, const CPoint2D& b, bool atJoint)
{
    using enum CrossingCode;
    if (segment.GetType() == kSegmentTypeLine) {
        const auto& line = static_cast<const CLineSegment2D&>(segment);
        const double s = b.Cross(line.end - line.start);
        if (IsWithinTolerance(s))
            return Along;
        return s > 0.0 ? RightToLeft : LeftToRight;
    }
    const auto& arc = static_cast<const CArcSegment2D&>(segment);
    const double s = b.Dot(c - arc.centre);
    if (IsWithinTolerance(s)) {
        if (atJoint)
            return Along;
        return arc.ccw ? TouchesLeft : TouchesRight;
    }
    if (s > 0.0)
        return arc.ccw ? RightToLeft : LeftToRight;
    return arc.ccw ? LeftToRight : RightToLeft;
}

int Sign(double x) { return IsWithinTolerance(x) ? 0 : (x > 0.0 ? 1 : -1); }

// Whether a joint at c between arcs h and i is a point that the chain passes
// smoothly where it touches the probe along b: both arcs touch the probe at c
// (each would contribute Along at a joint) and bend to the same side, their
// centres on one side of c and the same sense of turning, as where a circle
// is split at its top or bottom. The chain then touches the probe there as
// the arc would without the joint; a joint there is common, as the chain is
// split where another outline touches it.
bool ArcsTouchTogether(const CSegment2D& h, const CSegment2D& i, const CPoint2D& c, const CPoint2D& b)
{
    if (h.GetType() != kSegmentTypeArc || i.GetType() != kSegmentTypeArc)
        return false;
    const auto& ah = static_cast<const CArcSegment2D&>(h);
    const auto& ai = static_cast<const CArcSegment2D&>(i);
    const CPoint2D rh = c - ah.centre, ri = c - ai.centre;
    return (ah.ccw != 0) == (ai.ccw != 0) && IsWithinTolerance(b.Dot(rh)) && IsWithinTolerance(b.Dot(ri)) &&
           rh.Dot(ri) > 0.0;
}

// Turn sign of the joint at c between the arriving segment h and the leaving segment i.
int JointTurn(const CSegment2D& h, const CSegment2D& i, const CPoint2D& c)
{
    const bool hLine = h.GetType() == kSegmentTypeLine;
    const bool iLine = i.GetType() == kSegmentTypeLine;
    if (hLine && iLine) {
        const auto& lh = static_cast<const CLineSegment2D&>(h);
        const auto& li = static_cast<const CLineSegment2D&>(i);
        return Sign((li.end - li.start).Cross(lh.end - lh.start));
    }
    if (hLine) {
        const auto& lh = static_cast<const CLineSegment2D&>(h);
        const auto& ai = static_cast<const CArcSegment2D&>(i);
        const int s = Sign((lh.end - lh.start).Dot(c - ai.centre));
        return ai.ccw ? -s : s;
    }
    if (iLine) {
        const auto& ah = static_cast<const CArcSegment2D&>(h);
        const auto& li = static_cast<const CLineSegment2D&>(i);
        const int s = Sign((li.end - li.start).Dot(c - ah.centre));
        return ah.ccw ? s : -s;
    }
    const auto& ah = static_cast<const CArcSegment2D&>(h);
    const auto& ai = static_cast<const CArcSegment2D&>(i);
    const CPoint2D rh = c - ah.centre;
    const CPoint2D ri = c - ai.centre;
    const double x = ri.Cross(rh);
    if (!IsWithinTolerance(x)) {
        const int k = x > 0.0 ? 1 : -1;
        return (ah.ccw != 0) != (ai.ccw != 0) ? -k : k;
    }
    // The two arcs touch at c.
    const double d = ri.Dot(rh);
    if (ah.ccw && ai.ccw)
        return d > 0.0 ? 0 : 1;
    if (ah.ccw && !ai.ccw) {
        if (d > 0.0)
            return ai.radius > ah.radius ? 1 : -1;
        return 1;
    }
    if (!ah.ccw && ai.ccw) {
        if (d > 0.0)
            return ai.radius > ah.radius ? -1 : 1;
        return -1;
    }
    return d > 0.0 ? 0 : -1;
}

// Leftmost point of a segment: for a line the end with the smaller x (the
// start on a tie), for an arc its leftmost point.
CPoint2D LeftmostPoint(const CSegment2D& segment)
{
    if (segment.GetType() == kSegmentTypeArc)
        return static_cast<const CArcSegment2D&>(segment).GetMinXPoint();
    const auto& line = static_cast<const CLineSegment2D&>(segment);
    return line.end.x < line.start.x ? line.end : line.start;
}

} // namespace

std::unique_ptr<CCurveList> CCurveList::Copy() const
{
    auto copy = std::make_unique<CCurveList>();
    copy->clockwise = clockwise;
    for (const auto& segment : segments)
        if (segment)
            copy->Append(segment->Clone(0));
    return copy;
}

int CCurveList::IsClosed() const
{
    if (segments.empty()) {
        SetGeometryGlobal(E_FAIL);
        return 0;
    }
    return segments.back()->GetEndPoint().IsEqual(segments.front()->GetStartPoint());
}

CPoint2D CCurveList::GetStartPoint() const
{
    if (segments.empty()) {
        SetGeometryGlobal(E_FAIL);
        return {};
    }
    return segments.front()->GetStartPoint();
}

CPoint2D CCurveList::GetEndPoint() const
{
    if (segments.empty()) {
        SetGeometryGlobal(E_FAIL);
        return {};
    }
    return segments.back()->GetEndPoint();
}

void CCurveList::GetBounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    bool first = true;
    for (const auto& segment : segments) {
        double x0, y0, x1, y1;
        if (segment->GetType() == kSegmentTypeArc) {
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            x0 = arc.GetMinXPoint().x;
            x1 = arc.GetMaxXPoint().x;
            y0 = arc.GetMinYPoint().y;
            y1 = arc.GetMaxYPoint().y;
        } else {
            const CPoint2D s = segment->GetStartPoint(), e = segment->GetEndPoint();
            x0 = std::min(s.x, e.x);
            x1 = std::max(s.x, e.x);
            y0 = std::min(s.y, e.y);
            y1 = std::max(s.y, e.y);
        }
        if (first) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            first = false;
            continue;
        }
        minX = std::min(minX, x0);
        minY = std::min(minY, y0);
        maxX = std::max(maxX, x1);
        maxY = std::max(maxY, y1);
    }
}

double CCurveList::GetLength(double* length) const
{
    double sum = 0.0;
    for (const auto& segment : segments)
        sum += segment->GetLength();
    if (length)
        *length = sum;
    return sum;
}

// 1. A point strictly inside segment k: that segment's contribution.
// 2. A joint between two arcs that touch the probe together and bend the
//    same way: the touch of the arc, as at a point inside it.
// 3. Another joint: the arriving segment h and the leaving segment i each
//    contribute; where they disagree the turn of the joint picks the arriving
//    bits, then the leaving bits.
CrossingCode CCurveList::ClassifyCrossing(int k, const CPoint2D& c, const CPoint2D& b) const
{
    using enum CrossingCode;
    const int count = GetCount();
    const CSegment2D& segment = Seg(k);
    if (segment.IsPointOn(c, kInside))
        return SegmentContribution(segment, c, b, false);
    int h, i;
    if (c.IsEqual(segment.GetStartPoint())) {
        h = k == 0 ? count - 1 : k - 1;
        i = k;
    } else {
        h = k;
        i = k == count - 1 ? 0 : k + 1;
    }
    if (ArcsTouchTogether(Seg(h), Seg(i), c, b))
        return SegmentContribution(Seg(i), c, b, false);
    const int turn = JointTurn(Seg(h), Seg(i), c);
    const CrossingCode l = SegmentContribution(Seg(h), c, b, true);
    const CrossingCode m = SegmentContribution(Seg(i), c, b, true);
    CrossingCode e = l & m;
    if (!HasAny(e, Arriving)) {
        const bool takeArriving = (HasAny(l, ArrivesFromRight) && turn > 0) || (HasAny(l, ArrivesFromLeft) && turn < 0);
        e |= (takeArriving ? l : m) & Arriving;
    }
    if (!HasAny(e, Leaving)) {
        if (HasAny(m, LeavesToRight) && turn > 0)
            e |= m & Leaving;
        else if (HasAny(m, LeavesToLeft) && turn < 0)
            e |= m & Leaving;
        else
            e |= l & Leaving;
    }
    return e;
}

// Shoelace sum of the chords, taken about the first point to keep the
// products small, plus the circular segment between each arc and its chord
// (positive for a counter-clockwise arc). scale receives the chain's length.
double CCurveList::SignedArea(double* scale) const
{
    double twiceArea = 0.0;
    double length = 0.0;
    if (segments.empty()) {
        if (scale != nullptr)
            *scale = 0.0;
        return 0.0;
    }
    const CPoint2D origin = Seg(0).GetStartPoint();
    for (const auto& segment : segments) {
        const CPoint2D a = segment->GetStartPoint() - origin;
        const CPoint2D b = segment->GetEndPoint() - origin;
        twiceArea += a.x * b.y - b.x * a.y;
        if (segment->GetType() == kSegmentTypeArc) {
            // The sweep once for the length and the bulge: it costs an
            // inverse cosine or sine.
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            const double sweep = arc.SweepAngle();
            length += sweep * arc.radius;
            const double bulge = arc.radius * arc.radius * (sweep - std::sin(sweep));
            twiceArea += arc.ccw ? bulge : -bulge;
        } else {
            length += segment->GetLength();
        }
    }
    if (scale != nullptr)
        *scale = length;
    return twiceArea / 2.0;
}

namespace {

// A bound of what SweepAngle answers for the arc, from the same numbers and
// tests without its inverse sine or cosine: the sweep is the angle of the
// second end's direction relative to the first (as CVector2D::Angle reads
// it, the same branches), and where that angle is the inverse sine of a
// sine y up to a quarter turn it is at most y pi / 2 (the inverse sine is
// convex there), else at most half a turn or a whole one.
double SweepAngleAtMost(const CArcSegment2D& arc)
{
    constexpr double kSlack = 1.0 + 1e-12;
    if (arc.IsFullCircle())
        return kTwoPi * kSlack;
    const CVector2D relative = arc.ccw ? arc.endDir.Relative(arc.startDir) : arc.startDir.Relative(arc.endDir);
    const double tol = arc.AngleTolerance();
    const double x = relative.x, y = relative.y;
    // Where the inverse cosine or sine has no answer, neither has the bound.
    const double none = std::numeric_limits<double>::quiet_NaN();
    if (std::fabs(y) > std::fabs(x))
        return std::fabs(x) > 1.0 ? none : (y > -tol ? kPi : kTwoPi) * kSlack;
    if (-tol < y && y < tol)
        return x >= 0.0 ? 0.0 : kPi * kSlack;
    if (std::fabs(y) > 1.0)
        return none;
    if (y > 0.0)
        return x > tol ? y * (0.5 * kPi) * kSlack : kPi * kSlack;
    return kTwoPi * kSlack;
}

} // namespace

bool CCurveList::AreaSurelyExceeds(double perLength, int* clockwise) const
{
    if (segments.empty())
        return false;
    // The terms of SignedArea's sum, taken the same way: the cross product of
    // each segment's ends seen from the first start, to the bit. An arc adds
    // r^2 (sweep - sin sweep) and a length of sweep r, a line no more than
    // the sum of its sides.
    // The ends are read from each segment's own fields, the same sums as
    // its virtual end points, with one virtual call for its kind instead of
    // three.
    const CPoint2D origin = Seg(0).GetStartPoint();
    double twiceArea = 0.0, terms = 0.0, bulges = 0.0, length = 0.0;
    for (const auto& segment : segments) {
        const bool isArc = segment->GetType() == kSegmentTypeArc;
        CPoint2D start, end;
        if (isArc) {
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            start = arc.centre + arc.startDir.ToPoint() * arc.radius;
            end = arc.centre + arc.endDir.ToPoint() * arc.radius;
        } else {
            const auto& line = static_cast<const CLineSegment2D&>(*segment);
            start = line.start;
            end = line.end;
        }
        const CPoint2D a = start - origin;
        const CPoint2D b = end - origin;
        const double cross = a.x * b.y - b.x * a.y;
        twiceArea += cross;
        terms += std::fabs(cross);
        if (isArc) {
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            const double r = arc.radius;
            const double sweep = SweepAngleAtMost(arc);
            // sweep - sin sweep is at most sweep^3 / 6, and at most sweep + 1.
            bulges += r * r * (std::min(sweep * sweep * sweep / 6.0, sweep + 1.0) + 1e-15);
            length += sweep * std::fabs(r);
        } else {
            length += std::fabs(end.x - start.x) + std::fabs(end.y - start.y);
        }
    }
    // Sums of n terms in another order lie within n units of the last place
    // of the sum of their sizes of each other; the bound takes that twice,
    // and more.
    const double n = static_cast<double>(segments.size()) + 1.0;
    const double rounding = 1e-15 * n * (terms + bulges);
    const double least = (std::fabs(twiceArea) - bulges - rounding) * (1.0 - 1e-9);
    const double longest = length * (1.0 + 1e-9 + 1e-15 * n);
    if (!std::isfinite(least) || !std::isfinite(longest) || !(least > 0.0))
        return false;
    if (!(0.5 * least > perLength * longest * (1.0 + 1e-9)))
        return false;
    if (clockwise != nullptr)
        *clockwise = twiceArea < 0.0 ? 1 : 0;
    return true;
}

int CCurveList::IsClockwise(int checkSelfIntersections, double* signedArea)
{
    if (segments.empty() || !IsClosed()) {
        SetGeometryGlobal(E_FAIL);
        return 0;
    }
    if (checkSelfIntersections && SelfIntersections(nullptr) > 0) {
        SetGeometryGlobal(E_FAIL);
        return 0;
    }
    // The sign of the enclosed area decides: it does not depend on how the
    // chain passes any single point, so cusps, tangent joints and arcs at
    // the leftmost point cannot mislead it.
    if (signedArea == nullptr) {
        int sure = 0;
        if (AreaSurelyExceeds(kDegenerateAreaFactor * g_geometryTolerance, &sure)) {
            clockwise = sure;
            SetGeometryGlobal(S_OK);
            return clockwise;
        }
    }
    double scale = 0.0;
    const double area = SignedArea(&scale);
    if (signedArea != nullptr)
        *signedArea = area;
    if (std::fabs(area) > kDegenerateAreaFactor * g_geometryTolerance * scale) {
        clockwise = area < 0.0 ? 1 : 0;
        SetGeometryGlobal(S_OK);
        return clockwise;
    }
    // No area to speak of (a chain that runs out and back): the way the
    // chain passes its leftmost point is the only hint left.
    int best = 0;
    CPoint2D bestPoint = LeftmostPoint(Seg(0));
    for (int k = 1; k < GetCount(); ++k) {
        const CPoint2D p = LeftmostPoint(Seg(k));
        if (p.x < bestPoint.x) {
            best = k;
            bestPoint = p;
        }
    }
    const CrossingCode code = ClassifyCrossing(best, bestPoint, CPoint2D(1.0, 0.0));
    if (HasAny(code, CrossingCode::ArrivesFromLeft))
        clockwise = 0;
    else if (HasAny(code, CrossingCode::ArrivesFromRight))
        clockwise = 1;
    else if (HasAny(code, CrossingCode::LeavesToLeft))
        clockwise = 0;
    else
        clockwise = 1;
    SetGeometryGlobal(S_OK);
    return clockwise;
}

// Casts a horizontal ray to the left of the point and reads how the chain
// crosses it at the nearest crossing.
PointPlace CCurveList::ClassifyPoint(CPoint2D point, int refreshOrientation)
{
    if (segments.empty() || !IsClosed()) {
        SetGeometryGlobal(E_FAIL);
        return PointPlace::Outside;
    }
    if (refreshOrientation)
        IsClockwise(0);
    return ClassifyAmong(point, nullptr);
}

PointPlace CCurveList::ClassifyPointAmong(CPoint2D point, const std::vector<int>& among) const
{
    if (segments.empty() || !IsClosed()) {
        SetGeometryGlobal(E_FAIL);
        return PointPlace::Outside;
    }
    return ClassifyAmong(point, &among);
}

PointPlace CCurveList::ClassifyAmong(const CPoint2D& point, const std::vector<int>* among) const
{
    // A point on the chain is on the boundary whatever the probe finds: a
    // probe that touches an arc at its top or bottom can miss it by a
    // rounding and read the point as outside.
    const int count = among ? static_cast<int>(among->size()) : GetCount();
    for (int n = 0; n < count; ++n)
        if (IsOnSegment(among ? (*among)[static_cast<size_t>(n)] : n, point))
            return PointPlace::On;
    const CLineSegment2D probe(point, point + CPoint2D(1.0, 0.0));
    std::vector<CPoint2D> points;
    std::vector<int> indices;
    if (IntersectSegmentAmong(probe, among, &points, &indices, kClosedSegment, kAnywhere) == 0)
        return PointPlace::Outside;
    return ClassifyByRayCrossings(point, points, indices);
}

bool CCurveList::IsOnSegment(int k, const CPoint2D& point) const
{
    const CSegment2D& segment = *segments[static_cast<size_t>(k)];
    if (segment.GetType() == kSegmentTypeArc && point.IsEqual(static_cast<const CArcSegment2D&>(segment).centre))
        return IsWithinTolerance(static_cast<const CArcSegment2D&>(segment).radius);
    return IsWithinTolerance((segment.ClosestPoint(point, kClosedSegment) - point).Length());
}

PointPlace CCurveList::ClassifyByRayCrossings(CPoint2D point, const std::vector<CPoint2D>& points,
                                              const std::vector<int>& indices) const
{
    int kept = -1;
    double keptDifference = 0.0;
    for (size_t k = 0; k < points.size(); ++k) {
        const double difference = points[k].x - point.x;
        if (IsWithinTolerance(difference))
            return PointPlace::On;
        if (difference < 0.0 && (kept < 0 || difference > keptDifference)) {
            kept = static_cast<int>(k);
            keptDifference = difference;
        }
    }
    if (kept < 0)
        return PointPlace::Outside;
    const CrossingCode code =
        ClassifyCrossing(indices[static_cast<size_t>(kept)], points[static_cast<size_t>(kept)], CPoint2D(1.0, 0.0));
    if (HasAny(code, CrossingCode::ArrivesAlong))
        return PointPlace::Outside;
    if (clockwise)
        return HasAny(code, CrossingCode::LeavesToRight) ? PointPlace::Outside : PointPlace::Inside;
    return HasAny(code, CrossingCode::LeavesToLeft) ? PointPlace::Outside : PointPlace::Inside;
}

int CCurveList::ContainsList(const CCurveList& other, int refreshOrientation)
{
    return PlaceOfList(other, refreshOrientation) == PointPlace::Inside ? 1 : 0;
}

PointPlace CCurveList::PlaceOfList(const CCurveList& other, int refreshOrientation)
{
    if (refreshOrientation)
        IsClockwise(0);
    if (other.segments.empty())
        return PointPlace::Outside;
    return PlaceOfChain(other, [&](const CPoint2D& p) { return ClassifyPoint(p, 0); });
}

namespace {

// How far from a merged line, relative to the size of the coordinates, a
// dropped point still lies on it: some hundred times the rounding of a point
// computed by an offset or a crossing. A point of a run that lies on the
// line was taken for one on the side not allowed whenever rounding put it a
// hair across, and a pass whose pieces continue one another along a turned
// edge kept a stretch of a millimetre beside its neighbours, which the next
// offset lost.
constexpr double kOnLineRounding = 1e-14;

// The chord of an arc lies on the side of its centre: left of travel for a
// counter-clockwise arc. A merged line moves the points it drops to its
// other side: they must lie left of it for the chain to move right.
bool ChordAllowed(const CArcSegment2D& arc, SimplifySide side)
{
    return side == SimplifySide::Either || (side == SimplifySide::Left) == (arc.ccw != 0);
}

bool MergeAllowed(const CPoint2D& d, const CPoint2D& dropped, SimplifySide side)
{
    const double cross = d.Cross(dropped);
    return side == SimplifySide::Either || (side == SimplifySide::Right ? cross >= 0.0 : cross <= 0.0);
}

// Whether Simplify takes the arc for its chord. An arc of more than a half
// turn is never flat: the test measures the sagitta of the shorter of the
// two arcs between its end points, which vanishes for a full circle.
bool TakesChord(const CArcSegment2D& arc, double tolerance, SimplifySide side)
{
    if (arc.IsFullCircle() || !ChordAllowed(arc, side) || arc.SweepAngle() > kPi)
        return false;
    const double h = arc.endDir.Relative(arc.startDir).HalfAngleCosine();
    return tolerance / 2.0 > (1.0 - h) * arc.radius;
}

// The line a run of lines would merge into, from the first line's start to
// the last line's end, and whether a dropped point lies within the
// tolerance of it, on the side allowed.
struct MergedLine {
    CPoint2D from;
    CPoint2D direction;
    double squared;

    MergedLine(const CPoint2D& start, const CPoint2D& end)
        : from(start), direction(end - start), squared(direction.Dot(direction))
    {
    }

    bool Keeps(const CPoint2D& point, double tolerance, SimplifySide side) const
    {
        const CPoint2D foot = from + direction * ((point - from).Dot(direction) / squared);
        const double off = (point - foot).Length();
        if (off >= tolerance)
            return false;
        // A point on the line up to the rounding of its coordinates lies on
        // neither side of it.
        return off <= kOnLineRounding * (std::fabs(point.x) + std::fabs(point.y) + std::fabs(from.x) + std::fabs(from.y)) ||
               MergeAllowed(direction, point - from, side);
    }
};

// Whether the lines e + 1 .. o of a chain (all lines) merge into line e:
// each of their starts lies within the tolerance of the line from e's start
// to o's end, on the side allowed.
bool Merges(const CCurveList& chain, int e, int o, double tolerance, SimplifySide side)
{
    const auto seg = [&](int k) -> const CSegment2D& { return *chain.segments[static_cast<size_t>(k)]; };
    const MergedLine line(seg(e).GetStartPoint(), seg(o).GetEndPoint());
    if (ExactlyEqual(line.squared, 0.0))
        return false;
    for (int u = e + 1; u <= o; ++u)
        if (!line.Keeps(seg(u).GetStartPoint(), tolerance, side))
            return false;
    return true;
}

// A quadrilateral round some of a run's dropped points: a box lying along
// the line from the first of them to the last, which a nearly straight run
// fills closely whichever way it runs. Its sides are moved out by far more
// than the rounding of its corners. A point that is not a finite number
// leaves it unsure: no test passes it.
struct RunBounds {
    std::array<CPoint2D, 4> corners;
    bool sure = false;
    // Whether every point has exactly the first one's y (or x).
    bool levelY = true;
    bool levelX = true;
    CPoint2D first;

    // Whether every point lies exactly on the line where the line runs
    // exactly along an axis: Keeps then finds no point on either side of it
    // (the cross product it tests is zero to the bit), so that a straight,
    // finely drawn edge merges to either side too.
    bool LieOn(const MergedLine& line) const;

    static RunBounds Of(const CCurveList& chain, int from, int to)
    {
        RunBounds bounds;
        const auto start = [&](int k) { return chain.segments[static_cast<size_t>(k)]->GetStartPoint(); };
        const CPoint2D first = start(from);
        CPoint2D along = start(to - 1) - first;
        const double length = along.Length();
        along = length > 0.0 ? along * (1.0 / length) : CPoint2D(1.0, 0.0);
        const CPoint2D across(-along.y, along.x);
        double leastAlong = 0.0, mostAlong = 0.0, leastAcross = 0.0, mostAcross = 0.0;
        bool finite = std::isfinite(along.x) && std::isfinite(along.y);
        bounds.first = first;
        for (int k = from; k < to; ++k) {
            const CPoint2D point = start(k);
            bounds.levelY = bounds.levelY && ExactlyEqual(point.y, first.y);
            bounds.levelX = bounds.levelX && ExactlyEqual(point.x, first.x);
            const CPoint2D w = point - first;
            finite = finite && std::isfinite(w.x) && std::isfinite(w.y);
            leastAlong = std::min(leastAlong, w.Dot(along));
            mostAlong = std::max(mostAlong, w.Dot(along));
            leastAcross = std::min(leastAcross, w.Dot(across));
            mostAcross = std::max(mostAcross, w.Dot(across));
        }
        const double pad = 1e-12 * (std::fabs(first.x) + std::fabs(first.y) + mostAlong - leastAlong +
                                    mostAcross - leastAcross) + 1e-290;
        leastAlong -= pad;
        mostAlong += pad;
        leastAcross -= pad;
        mostAcross += pad;
        bounds.corners = {first + along * leastAlong + across * leastAcross,
                          first + along * mostAlong + across * leastAcross,
                          first + along * mostAlong + across * mostAcross,
                          first + along * leastAlong + across * mostAcross};
        bounds.sure = finite && !(pad > 1e100);
        return bounds;
    }
};

bool RunBounds::LieOn(const MergedLine& line) const
{
    return (levelY && ExactlyEqual(line.direction.y, 0.0) && ExactlyEqual(first.y, line.from.y)) ||
           (levelX && ExactlyEqual(line.direction.x, 0.0) && ExactlyEqual(first.x, line.from.x));
}

// Whether every point within some bounds passes MergedLine::Keeps. The
// distance of a point to the line and its side are linear in the point up
// to the division by the line's length, so their extremes over the bounds
// lie at its corners. The bounds pass only with a margin of 1e-12 of the
// coordinates' size, some thousands of times what the rounding of Keeps and
// of this test can move a result; elsewhere, and where the numbers are too
// large or too small for that to hold, the caller tests each point as Keeps
// does.
bool SurelyKeeps(const MergedLine& line, const RunBounds& bounds, double tolerance, SimplifySide side)
{
    constexpr double kMargin = 1e-12;
    constexpr double kTiny = 1e-290;
    if (!bounds.sure || !(line.squared > 1e-200 && line.squared < 1e200))
        return false;
    double leastCross = std::numeric_limits<double>::infinity();
    double mostCross = -leastCross;
    double reach = 0.0; // how far the corners lie from the line's start, along both axes
    for (const CPoint2D& corner : bounds.corners) {
        const CPoint2D w(corner.x - line.from.x, corner.y - line.from.y);
        const double cross = line.direction.Cross(w);
        leastCross = std::min(leastCross, cross);
        mostCross = std::max(mostCross, cross);
        reach = std::max(reach, std::fabs(w.x) + std::fabs(w.y));
    }
    if (!(reach < 1e100))
        return false;
    const double length = std::sqrt(line.squared);
    const double crossMargin = kMargin * length * reach + kTiny;
    const double distanceMargin = kMargin * (reach + std::fabs(line.from.x) + std::fabs(line.from.y) + tolerance) + kTiny;
    const double farthest = std::max(-leastCross, mostCross) + crossMargin;
    if (!(farthest <= (tolerance - distanceMargin) * length * (1.0 - kMargin)))
        return false;
    switch (side) {
    case SimplifySide::Either:
        return true;
    case SimplifySide::Right:
        return leastCross >= crossMargin || bounds.LieOn(line);
    case SimplifySide::Left:
        return mostCross <= -crossMargin || bounds.LieOn(line);
    }
    return false;
}

// The lines after a run's first line, as Simplify extends the run by one
// line at a time and asks whether all of them still merge (Merges). Their
// starts are bounded as they come in blocks of kBlock, blocks of kBlock
// such blocks and so on, so that a long run's test passes most of its
// points a block at a time instead of one by one: about kBlock tests for
// each size of block. What no bounds pass is tested point by point, so the
// answer is always that of Merges.
class CMergeRun {
public:
    CMergeRun(const CCurveList& chain, double tolerance, SimplifySide side)
        : chain_(chain), tolerance_(tolerance), side_(side)
    {
    }

    void Start(int first)
    {
        first_ = first;
        last_ = first;
        for (std::vector<RunBounds>& level : levels_)
            level.clear();
    }

    // Whether lines first + 1 .. last + 1 merge into the first line.
    bool MergesNext()
    {
        ++last_;
        Add();
        const MergedLine line(StartOf(first_), chain_.segments[static_cast<size_t>(last_)]->GetEndPoint());
        if (ExactlyEqual(line.squared, 0.0))
            return false;
        // The largest blocks first, then at each size those that no larger
        // block holds yet, then the last points that fill no block.
        for (size_t k = levels_.size(); k-- > 0;) {
            const size_t held = k + 1 < levels_.size() ? levels_[k + 1].size() * kBlock : 0;
            for (size_t i = held; i < levels_[k].size(); ++i)
                if (!BlockKeeps(line, k, i))
                    return false;
        }
        const int blocked = levels_.empty() ? 0 : static_cast<int>(levels_.front().size()) * kBlock;
        return PointsKeep(line, first_ + 1 + blocked, last_ + 1);
    }

private:
    static constexpr int kBlock = 16;

    CPoint2D StartOf(int k) const { return chain_.segments[static_cast<size_t>(k)]->GetStartPoint(); }

    // Bounds each block that the run's last point completes.
    void Add()
    {
        const int64_t count = last_ - first_;
        int64_t size = kBlock;
        for (size_t k = 0; count % size == 0; ++k, size *= kBlock) {
            if (levels_.size() <= k)
                levels_.emplace_back();
            levels_[k].push_back(RunBounds::Of(chain_, last_ + 1 - static_cast<int>(size), last_ + 1));
        }
    }

    // Block i at level k: a block of kBlock points at level 0, of kBlock
    // blocks of the level below at each level above.
    bool BlockKeeps(const MergedLine& line, size_t k, size_t i) const
    {
        if (SurelyKeeps(line, levels_[k][i], tolerance_, side_))
            return true;
        if (k == 0) {
            const int from = first_ + 1 + static_cast<int>(i) * kBlock;
            return PointsKeep(line, from, from + kBlock);
        }
        for (size_t part = 0; part < kBlock; ++part)
            if (!BlockKeeps(line, k - 1, i * kBlock + part))
                return false;
        return true;
    }

    bool PointsKeep(const MergedLine& line, int from, int to) const
    {
        for (int u = from; u < to; ++u)
            if (!line.Keeps(StartOf(u), tolerance_, side_))
                return false;
        return true;
    }

    const CCurveList& chain_;
    double tolerance_;
    SimplifySide side_;
    int first_ = 0;
    int last_ = 0;
    std::vector<std::vector<RunBounds>> levels_; // the blocks at each level, in the run's order
};

} // namespace

void CCurveList::Simplify(double tolerance, SimplifySide side)
{
    // Flat arcs become chords.
    for (auto& segment : segments) {
        if (segment->GetType() != kSegmentTypeArc)
            continue;
        const auto& arc = static_cast<const CArcSegment2D&>(*segment);
        if (TakesChord(arc, tolerance, side))
            segment = std::make_unique<CLineSegment2D>(arc.GetStartPoint(), arc.GetEndPoint());
    }

    // Runs of nearly collinear lines merge into their first line. The chain
    // is read at `e` and written at `kept`, which never runs ahead of it, so
    // a merge costs only its own run, not a shift of the rest of the chain.
    // The merged lines stay where they are, behind `e`, until the chain is
    // cut to what it keeps; only the lines at and after `e` are read.
    const int count = GetCount();
    CMergeRun run(*this, tolerance, side);
    int kept = 0;
    int e = 0;
    while (e < count) {
        int lastGood = e;
        if (e + 1 < count && Seg(e).GetType() == kSegmentTypeLine) {
            run.Start(e);
            for (int o = e + 1; o < count; ++o) {
                if (Seg(o).GetType() != kSegmentTypeLine)
                    break;
                if (!run.MergesNext())
                    break;
                lastGood = o;
            }
            // A chain never merges whole into its first line.
            if (e == 0 && lastGood == count - 1)
                --lastGood;
            if (lastGood > e)
                segments[static_cast<size_t>(e)]->SetEndPoint(Seg(lastGood).GetEndPoint());
        }
        if (kept != e)
            segments[static_cast<size_t>(kept)] = std::move(segments[static_cast<size_t>(e)]);
        ++kept;
        e = lastGood + 1;
    }
    segments.resize(static_cast<size_t>(kept));
}

bool CCurveList::SimplifyKeeps(double tolerance, SimplifySide side) const
{
    for (const auto& segment : segments)
        if (segment->GetType() == kSegmentTypeArc &&
            TakesChord(static_cast<const CArcSegment2D&>(*segment), tolerance, side))
            return false;
    // With every arc kept, Simplify's first merge, if any, is of a line
    // with the next one; a run from the first line to the last is cut short
    // by one, so the first two of a chain of two never merge.
    const int count = GetCount();
    for (int e = 0; e + 1 < count; ++e) {
        if (Seg(e).GetType() != kSegmentTypeLine || Seg(e + 1).GetType() != kSegmentTypeLine)
            continue;
        if (e == 0 && count == 2)
            continue;
        if (Merges(*this, e, e + 1, tolerance, side))
            return false;
    }
    return true;
}
