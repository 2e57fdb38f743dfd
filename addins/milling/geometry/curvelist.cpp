// CCurveList: closedness, end points, bounds, length, crossing codes,
// orientation, point and list containment. Simplification is in
// curvelistsimplify.cpp.
// Conventions: see curvelist.h.
#include "addins/milling/geometry/curvelist.h"

#include <algorithm>
#include <cmath>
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

int CCurveList::OutermostVertex() const
{
    constexpr double kSlant = 1.4142135623730951;
    int least = 0;
    double leastKey = 0.0;
    for (int k = 0; k < GetCount(); ++k) {
        const CPoint2D p = segments[static_cast<size_t>(k)]->GetStartPoint();
        const double key = p.x + kSlant * p.y;
        if (k == 0 || key < leastKey) {
            least = k;
            leastKey = key;
        }
    }
    return least;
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

namespace {

// Directions a probe is cast along where the horizontal one runs along the
// chain or touches it at the crossing nearest to the point: about 57, 115
// and 17 degrees, which no outline drawn in round numbers lines up with.
const CPoint2D kTiltedProbes[] = {{0.54030230586813977, 0.8414709848078965},
                                  {-0.41614683654714241, 0.90929742682568171},
                                  {0.95533648912560598, 0.29552020666133955}};

} // namespace

// The nearest crossing behind the point (against the probe's direction)
// tells inside or outside by the side the chain leaves to; false where it
// cannot: the chain runs along the probe there or only touches it, and the
// point's place depends on what the chain does farther along.
bool CCurveList::PlaceByNearestCrossing(const CPoint2D& point, const CPoint2D& direction,
                                        const std::vector<CPoint2D>& points, const std::vector<int>& indices,
                                        PointPlace& place) const
{
    int kept = -1;
    double keptDifference = 0.0;
    for (size_t k = 0; k < points.size(); ++k) {
        const CPoint2D d = points[k] - point;
        const double difference = d.x * direction.x + d.y * direction.y;
        if (IsWithinTolerance(difference)) {
            place = PointPlace::On;
            return true;
        }
        if (difference < 0.0 && (kept < 0 || difference > keptDifference)) {
            kept = static_cast<int>(k);
            keptDifference = difference;
        }
    }
    if (kept < 0) {
        place = PointPlace::Outside;
        return true;
    }
    // A second crossing at the nearest spot that is not the same pass of
    // the chain (found again on the other segment of a joint) makes the
    // spot one the chain passes more than once.
    const auto passOf = [&](size_t k) { return PassThrough(indices[k], points[k]); };
    const int keptPass = passOf(static_cast<size_t>(kept));
    for (size_t k = 0; k < points.size(); ++k) {
        if (static_cast<int>(k) == kept)
            continue;
        const CPoint2D d = points[k] - point;
        if (IsWithinTolerance(d.x * direction.x + d.y * direction.y - keptDifference) && passOf(k) != keptPass)
            return PlaceByCrossingsInTurn(point, direction, points, indices, place);
    }
    using enum CrossingCode;
    const CrossingCode code = ClassifyCrossing(indices[static_cast<size_t>(kept)], points[static_cast<size_t>(kept)],
                                               direction);
    if (HasAny(code, Along) || code == TouchesRight || code == TouchesLeft)
        return false;
    if (clockwise)
        place = HasAny(code, LeavesToRight) ? PointPlace::Outside : PointPlace::Inside;
    else
        place = HasAny(code, LeavesToLeft) ? PointPlace::Outside : PointPlace::Inside;
    return true;
}

int CCurveList::PassThrough(int k, const CPoint2D& point) const
{
    const CSegment2D& segment = Seg(k);
    if (point.IsEqual(segment.GetStartPoint()))
        return k;
    if (point.IsEqual(segment.GetEndPoint()))
        return (k + 1) % GetCount();
    return k;
}

// Where the chain passes one spot of the probe more than once (an outline
// that runs along itself there both ways: a slit between two areas that
// touch along an edge, or a spur), each pass says inside or outside on its
// own, and the first one found decided: the answer followed the order of
// the segments. The passes at a spot are counted instead, as a count of
// windings would: one that puts the point inside counts one up, one that
// puts it outside one down; where they cancel the spot changes nothing and
// the next spot farther along the probe decides.
bool CCurveList::PlaceByCrossingsInTurn(const CPoint2D& point, const CPoint2D& direction,
                                        const std::vector<CPoint2D>& points, const std::vector<int>& indices,
                                        PointPlace& place) const
{
    using enum CrossingCode;
    std::vector<std::pair<double, size_t>> behind; // difference along the probe, crossing
    for (size_t k = 0; k < points.size(); ++k) {
        const CPoint2D d = points[k] - point;
        const double difference = d.x * direction.x + d.y * direction.y;
        if (difference < 0.0)
            behind.emplace_back(difference, k);
    }
    // Nearest first; equal differences by the segment, so that the spots
    // are grouped alike whatever the order the crossings were found in.
    std::sort(behind.begin(), behind.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return indices[a.second] < indices[b.second];
    });
    std::vector<int> passes;
    for (size_t first = 0; first < behind.size();) {
        size_t end = first + 1;
        while (end < behind.size() && IsWithinTolerance(behind[end].first - behind[first].first))
            ++end;
        passes.clear();
        int count = 0;
        for (size_t m = first; m < end; ++m) {
            const size_t k = behind[m].second;
            const int pass = PassThrough(indices[k], points[k]);
            if (std::find(passes.begin(), passes.end(), pass) != passes.end())
                continue;
            passes.push_back(pass);
            const CrossingCode code = ClassifyCrossing(indices[k], points[k], direction);
            if (HasAny(code, Along) || code == TouchesRight || code == TouchesLeft)
                return false;
            const bool outside = HasAny(code, clockwise ? LeavesToRight : LeavesToLeft);
            count += outside ? -1 : 1;
        }
        if (count != 0) {
            place = count > 0 ? PointPlace::Inside : PointPlace::Outside;
            return true;
        }
        first = end;
    }
    place = PointPlace::Outside;
    return true;
}

PointPlace CCurveList::ClassifyByRayCrossings(CPoint2D point, const std::vector<CPoint2D>& points,
                                              const std::vector<int>& indices) const
{
    PointPlace place = PointPlace::Outside;
    if (PlaceByNearestCrossing(point, CPoint2D(1.0, 0.0), points, indices, place))
        return place;
    // The horizontal probe runs along the chain or touches it there (a
    // point level with an edge, or with an arc's top): a tilted probe over
    // the whole chain decides, as a probe a hair off the edge would. Read
    // along the edge, the answer followed which end of it the point lay
    // beyond and the order the chain came in.
    std::vector<CPoint2D> tiltedPoints;
    std::vector<int> tiltedIndices;
    for (const CPoint2D& direction : kTiltedProbes) {
        const CLineSegment2D probe(point, point + direction);
        IntersectSegmentAmong(probe, nullptr, &tiltedPoints, &tiltedIndices, kClosedSegment, kAnywhere);
        if (PlaceByNearestCrossing(point, direction, tiltedPoints, tiltedIndices, place))
            return place;
    }
    return PointPlace::Outside;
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
