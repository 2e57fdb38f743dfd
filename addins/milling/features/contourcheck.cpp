// The checks of picked contours (see contourcheck.h) and the usable
// contours of a toolpath (KeepUsableContours, toolpathsteps.h).
#include "addins/milling/features/contourcheck.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/numbertext.h"
#include "addins/milling/features/toolpathsteps.h"

namespace toolpath {

namespace {

constexpr int kMessageDecimals = 9;

PointPlace ClassifyIn(const CCurveList& chain, const CChainIndex* index, const CPoint2D& point)
{
    if (index != nullptr)
        return index->ClassifyPoint(point);
    return const_cast<CCurveList&>(chain).ClassifyPoint(point, 0);
}


} // namespace

std::string LengthText(double length) { return NumberText(length, kMessageDecimals); }

std::string PointText(const CPoint2D& point) { return "(" + LengthText(point.x) + ", " + LengthText(point.y) + ")"; }

Result<std::unique_ptr<CCurveList>> MendedContour(const CCurveList& contour, const std::string& name)
{
    const auto Refusal = [&](FeatureError code, const std::string& why) { return Error{code, name + " " + why}; };
    if (contour.segments.empty())
        return std::unique_ptr<CCurveList>();
    const CPoint2D start = contour.GetStartPoint();
    std::unique_ptr<CCurveList> mended = contour.Copy();
    const MendResult mending = mended->Mend();
    if (mended->segments.empty())
        return Refusal(FeatureError::ContourIsPoint, "is a point at " + PointText(start));
    if (mending.gap)
        return Refusal(FeatureError::ContourOpen,
                       "is open by " + LengthText(mending.gap->width) + " at " + PointText(mending.gap->at));
    if (const std::optional<CPoint2D> crossing = SelfCrossingAt(*mended))
        return Refusal(FeatureError::ContourCrossesItself, "crosses itself at " + PointText(*crossing));
    mended->IsClockwise(0);
    return mended;
}

std::optional<CPoint2D> CrossingPoint(const CCurveList& a, const CCurveList& b, const CChainIndex* indexB,
                                      PairSearch search)
{
    std::vector<CPoint2D> points;
    std::vector<int> onA;
    if (a.IntersectWith(b, &points, &onA, nullptr, kClosedSegment, kClosedSegment, search) == 0)
        return std::nullopt;
    std::vector<CChainPosition> cuts;
    cuts.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k)
        cuts.push_back({points[k], onA[k]});
    std::vector<int> order = OrderAlongChain(a, cuts);
    // A point found twice is one cut.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](int x, int y) {
                                return cuts[static_cast<size_t>(x)].index == cuts[static_cast<size_t>(y)].index &&
                                       cuts[static_cast<size_t>(x)].point.IsEqual(cuts[static_cast<size_t>(y)].point);
                            }),
                order.end());
    // a crosses b where a piece of it inside b follows one outside, or the
    // other way round, the pieces on b between them (where a runs along b
    // or touches it) left aside.
    const std::vector<PointPlace> places =
        PlacesOfPieces(a, cuts, order, [&](const CPoint2D& p) { return ClassifyIn(b, indexB, p); });
    std::optional<PointPlace> side;
    for (size_t k = 0; k < order.size(); ++k) {
        if (places[k] == PointPlace::On)
            continue;
        if (side && *side != places[k])
            return cuts[static_cast<size_t>(order[k])].point;
        side = places[k];
    }
    return std::nullopt;
}

namespace {

// Meeting points nearer together than this many tolerances, or branches
// shorter, leave no room to tell one side from the other: they touch.
constexpr double kResolvableReach = 4.0;

// One way out of a meeting point along a chain: the piece it runs along,
// the point of the piece it leaves from, and whether it runs with the piece
// or against it.
struct Branch {
    const CSegment2D* piece = nullptr;
    CPoint2D from;
    bool forward = true;
};

// How a chain passes a point: the branch back to where it came from and the
// branch ahead. A chain that starts or ends there has only one.
struct Passage {
    std::optional<Branch> back;
    std::optional<Branch> ahead;
};

// The passage of the chain through p, a point within the tolerance of its
// segment k.
Passage PassageAt(const CCurveList& chain, int k, const CPoint2D& p)
{
    const int count = chain.GetCount();
    const bool closed = chain.IsClosed() != 0;
    const auto piece = [&](int i) -> const CSegment2D* {
        if (i < 0 || i >= count) {
            if (!closed)
                return nullptr;
            i = (i + count) % count;
        }
        return chain.segments[static_cast<size_t>(i)].get();
    };
    const CSegment2D& s = *piece(k);
    Passage passage;
    if (p.IsEqual(s.GetStartPoint())) {
        if (const CSegment2D* before = piece(k - 1))
            passage.back = Branch{before, before->GetEndPoint(), false};
        passage.ahead = Branch{&s, s.GetStartPoint(), true};
    } else if (p.IsEqual(s.GetEndPoint())) {
        passage.back = Branch{&s, s.GetEndPoint(), false};
        if (const CSegment2D* after = piece(k + 1))
            passage.ahead = Branch{after, after->GetStartPoint(), true};
    } else {
        const CPoint2D foot = s.ClosestPoint(p, kClosedSegment);
        passage.back = Branch{&s, foot, false};
        passage.ahead = Branch{&s, foot, true};
    }
    return passage;
}

// How far from its point a branch reaches before its piece ends: the
// distance from the point grows all the way along a line, and along an arc
// up to the far end's distance (a whole turn leaving from its joint: up to
// its radius, a sixth of the turn).
double ReachOf(const Branch& branch)
{
    const CSegment2D& s = *branch.piece;
    const CPoint2D far = branch.forward ? s.GetEndPoint() : s.GetStartPoint();
    const double reach = (far - branch.from).Length();
    if (s.GetType() == kSegmentTypeArc && far.IsEqual(branch.from)) {
        const auto& arc = static_cast<const CArcSegment2D&>(s);
        return arc.IsFullCircle() ? arc.radius : reach;
    }
    return reach;
}

// The point of the branch at the distance rho from its point.
CPoint2D PointOf(const Branch& branch, double rho)
{
    const CSegment2D& s = *branch.piece;
    if (s.GetType() != kSegmentTypeArc) {
        const CPoint2D along = branch.forward ? s.GetEndPoint() - s.GetStartPoint() : s.GetStartPoint() - s.GetEndPoint();
        const double length = along.Length();
        return branch.from + along * (rho / length);
    }
    const auto& arc = static_cast<const CArcSegment2D&>(s);
    const double turn = 2.0 * std::asin(std::min(1.0, rho / (2.0 * arc.radius)));
    const double angle = ((arc.ccw != 0) == branch.forward) ? turn : -turn;
    CPoint2D radial = branch.from - arc.centre;
    radial = radial * (arc.radius / radial.Length());
    const double c = std::cos(angle), sn = std::sin(angle);
    return arc.centre + CPoint2D(radial.x * c - radial.y * sn, radial.x * sn + radial.y * c);
}

// Whether the chain passing as b goes from one side of the chain passing as
// a to the other at p. Each of the four branches leaves p once through the
// circle about p of a radius within every branch's piece (and within
// `room`, half the way to the next meeting point): b crosses a where its two
// branches leave on either side of a's two. A branch that leaves within the
// tolerance of another runs along it: they touch.
bool PassesThrough(const Passage& a, const Passage& b, const CPoint2D& p, double room)
{
    if (!a.back || !a.ahead || !b.back || !b.ahead)
        return false;
    const double rho = std::min({room, ReachOf(*a.back), ReachOf(*a.ahead), ReachOf(*b.back), ReachOf(*b.ahead)});
    if (!(rho > kResolvableReach * g_geometryTolerance))
        return false;
    const CPoint2D a1 = PointOf(*a.back, rho), a2 = PointOf(*a.ahead, rho);
    const CPoint2D b1 = PointOf(*b.back, rho), b2 = PointOf(*b.ahead, rho);
    if (a1.IsEqual(a2) || b1.IsEqual(b2) || b1.IsEqual(a1) || b1.IsEqual(a2) || b2.IsEqual(a1) || b2.IsEqual(a2))
        return false;
    const auto angle = [&](const CPoint2D& q) { return std::atan2(q.y - p.y, q.x - p.x); };
    const double from = angle(a1);
    // The counter-clockwise turn from a1 to q, in [0, 2 pi).
    const auto turn = [&](const CPoint2D& q) {
        double t = angle(q) - from;
        if (t < 0.0)
            t += 2.0 * kPi;
        return t;
    };
    const double toA2 = turn(a2);
    return (turn(b1) < toA2) != (turn(b2) < toA2);
}

// Half the distance from each meeting point to the nearest other one (those
// within the tolerance of it are the same point); unbounded when alone.
std::vector<double> RoomAt(const std::vector<CPoint2D>& points)
{
    std::vector<double> room(points.size(), std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j) {
            const double d = (points[i] - points[j]).Length();
            if (d <= g_geometryTolerance)
                continue;
            room[i] = std::min(room[i], 0.5 * d);
            room[j] = std::min(room[j], 0.5 * d);
        }
    return room;
}


} // namespace

Result<std::unique_ptr<CCurveList>> MendedChain(const CCurveList& chain, const std::string& name)
{
    const auto ChainRefusal = [&](FeatureError code, const std::string& why) { return Error{code, name + " " + why}; };
    if (chain.segments.empty())
        return std::unique_ptr<CCurveList>();
    const CPoint2D start = chain.GetStartPoint();
    std::unique_ptr<CCurveList> mended = chain.Copy();
    mended->Mend();
    if (mended->segments.empty())
        return ChainRefusal(FeatureError::ChainIsPoint, "is a point at " + PointText(start));
    // Mend leaves a gap wider than the tolerance where it is; between the
    // pieces it is a jump the tool would make at depth across what was not
    // picked.
    std::optional<ChainGap> widest;
    for (size_t k = 1; k < mended->segments.size(); ++k) {
        const CPoint2D end = mended->segments[k - 1]->GetEndPoint(), next = mended->segments[k]->GetStartPoint();
        const double width = (next - end).Length();
        if (!next.IsEqual(end) && (!widest || width > widest->width))
            widest = ChainGap{width, end};
    }
    if (widest)
        return ChainRefusal(FeatureError::ChainHasGap,
                            "has a gap of " + LengthText(widest->width) + " at " + PointText(widest->at));
    if (const std::optional<CPoint2D> crossing = SelfCrossingAt(*mended))
        return ChainRefusal(FeatureError::ChainCrossesItself, "crosses itself at " + PointText(*crossing));
    return mended;
}

std::optional<CPoint2D> SelfCrossingAt(const CCurveList& chain)
{
    std::vector<CPoint2D> points;
    std::vector<std::pair<int, int>> pieces;
    chain.SelfIntersections(&points, &pieces);
    const std::vector<double> room = RoomAt(points);
    for (size_t k = 0; k < points.size(); ++k) {
        const Passage first = PassageAt(chain, pieces[k].first, points[k]);
        const Passage second = PassageAt(chain, pieces[k].second, points[k]);
        if (PassesThrough(first, second, points[k], room[k]))
            return points[k];
    }
    return std::nullopt;
}

std::optional<CPoint2D> ChainsCrossAt(const CCurveList& a, const CCurveList& b)
{
    std::vector<CPoint2D> points;
    std::vector<int> onA, onB;
    if (a.IntersectWith(b, &points, &onA, &onB, kClosedSegment, kClosedSegment) == 0)
        return std::nullopt;
    const std::vector<double> room = RoomAt(points);
    for (size_t k = 0; k < points.size(); ++k)
        if (PassesThrough(PassageAt(a, onA[k], points[k]), PassageAt(b, onB[k], points[k]), points[k], room[k]))
            return points[k];
    return std::nullopt;
}

Result<ContourTable> KeepUsableContours(const ChainList& contours)
{
    ContourTable t;
    for (size_t k = 0; k < contours.size(); ++k) {
        if (!contours[k])
            continue;
        Result<std::unique_ptr<CCurveList>> mended = MendedContour(*contours[k], PickedName(k, "contour"));
        if (!mended.ok())
            return mended.error();
        if (mended.value()) {
            t.contours.push_back(std::move(mended.value()));
            t.picked.push_back(k);
        }
    }
    return t;
}

} // namespace toolpath
