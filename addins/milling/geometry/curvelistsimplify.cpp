// CCurveList::Simplify and SimplifyKeeps: flat arcs taken for their chords
// and runs of nearly collinear lines merged, bounded so that the chain moves
// only to the side allowed.
// Conventions: see curvelist.h.
#include "addins/milling/geometry/curvelist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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
        // neither side of it (asked only where its side would refuse it).
        return MergeAllowed(direction, point - from, side) ||
               off <= kOnLineRounding * (std::fabs(point.x) + std::fabs(point.y) + std::fabs(from.x) + std::fabs(from.y));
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

// Where a closed chain's merging starts, so that what it keeps does not
// depend on where the chain starts: the runs of lines between two arcs are
// merged from their first line whichever arc comes first, so any kept arc
// serves; a chain of lines alone starts at its outermost vertex. -1 for an
// open chain, which merges from its start.
int MergeStart(const CCurveList& chain)
{
    const int count = chain.GetCount();
    if (count < 2 || !chain.segments.back()->GetEndPoint().IsEqual(chain.segments.front()->GetStartPoint()))
        return -1;
    for (int k = 0; k < count; ++k)
        if (chain.segments[static_cast<size_t>(k)]->GetType() == kSegmentTypeArc)
            return k;
    return chain.OutermostVertex();
}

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
    // A closed chain has no first vertex of its own: it is merged from where
    // MergeStart says, round the joint of its ends like any other, and then
    // starts again at its old start, or at the start of the line that took
    // it in. Merged from its own start, the start vertex always stayed, and
    // a pass kept a corner in one order of the contours that it cut off in
    // another.
    const int count = GetCount();
    const int from = MergeStart(*this);
    if (from > 0)
        std::rotate(segments.begin(), segments.begin() + from, segments.end());
    const int oldStart = from > 0 ? count - from : 0;
    int newStart = 0;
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
        if (e <= oldStart && oldStart <= lastGood)
            newStart = kept;
        if (kept != e)
            segments[static_cast<size_t>(kept)] = std::move(segments[static_cast<size_t>(e)]);
        ++kept;
        e = lastGood + 1;
    }
    segments.resize(static_cast<size_t>(kept));
    if (newStart > 0)
        std::rotate(segments.begin(), segments.begin() + newStart, segments.end());
}

bool CCurveList::SimplifyKeeps(double tolerance, SimplifySide side) const
{
    for (const auto& segment : segments)
        if (segment->GetType() == kSegmentTypeArc &&
            TakesChord(static_cast<const CArcSegment2D&>(*segment), tolerance, side))
            return false;
    // With every arc kept, Simplify's first merge, if any, is of a line
    // with the next one; a run from the first line to the last is cut short
    // by one, so the first two of a chain of two never merge. A closed chain
    // merges round the joint of its ends too, but never at the vertex its
    // merging starts from.
    // Where the merging starts is asked only once a pair merges.
    const int count = GetCount();
    if (count == 2)
        return true;
    int from = -2;
    const auto startsAt = [&](int k) {
        if (from == -2)
            from = MergeStart(*this);
        return from == k;
    };
    for (int e = 0; e + 1 < count; ++e) {
        if (Seg(e).GetType() != kSegmentTypeLine || Seg(e + 1).GetType() != kSegmentTypeLine)
            continue;
        if (Merges(*this, e, e + 1, tolerance, side) && !startsAt(e + 1))
            return false;
    }
    if (count > 2 && Seg(count - 1).GetType() == kSegmentTypeLine && Seg(0).GetType() == kSegmentTypeLine) {
        const MergedLine line(Seg(count - 1).GetStartPoint(), Seg(0).GetEndPoint());
        if (!ExactlyEqual(line.squared, 0.0) && line.Keeps(Seg(0).GetStartPoint(), tolerance, side) &&
            !startsAt(0) && !startsAt(-1))
            return false;
    }
    return true;
}
