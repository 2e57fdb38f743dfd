// The check of the walk's result: closed where the chain is, and nowhere
// nearer to the chain than the distance. Conventions: see offsetfilter.h.
#include "addins/milling/geometry/offsetfilter.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "addins/milling/geometry/offsetalong.h"

using offsetfilter::DistanceSlack;
using offsetfilter::Length;
using offsetfilter::PointAlong;

namespace {

// The squared distance from p to the line segment from a to b.
double SquaredDistanceToLine(const CPoint2D& p, const CPoint2D& a, const CPoint2D& b)
{
    const CPoint2D ab = b - a;
    const double squared = ab.Dot(ab);
    const double t = squared > 0.0 ? std::clamp((p - a).Dot(ab) / squared, 0.0, 1.0) : 0.0;
    const CPoint2D d = a + ab * t - p;
    return d.Dot(d);
}

// Whether an arc and a line segment lie at least `apart` from each other
// where no point of the line lies in the arc's sweep as seen from its
// centre (false where one may). A point outside the sweep is nearest to one
// of the arc's ends (its distance to the circle's points grows with the
// angle from its own direction), so the least distance is that of the arc's
// ends to the line. Directions within `kEdge` radians of the sweep's edge
// count as outside it: the arc there lies within its radius times that of
// its end, which the test gives away.
bool IsArcBesideLine(const CArcSegment2D& arc, const CPoint2D& a, const CPoint2D& b, double apart)
{
    constexpr double kEdge = 1e-9;
    CPoint2D u1 = a - arc.centre, u2 = b - arc.centre;
    double l1 = u1.Length(), l2 = u2.Length();
    if (!(l1 > 0.0) || !(l2 > 0.0) || !(arc.radius > 0.0) || arc.IsFullCircle())
        return false;
    // The line's directions run counter-clockwise from u1 to u2, less than
    // half a turn: a line through the centre has no such range.
    double turn = u1.Cross(u2);
    if (turn < 0.0) {
        std::swap(u1, u2);
        std::swap(l1, l2);
        turn = -turn;
    }
    if (turn <= kEdge * l1 * l2 && u1.Dot(u2) <= 0.0)
        return false;
    const CPoint2D s = arc.ccw ? CPoint2D(arc.startDir.x, arc.startDir.y) : CPoint2D(arc.endDir.x, arc.endDir.y);
    const CPoint2D e = arc.ccw ? CPoint2D(arc.endDir.x, arc.endDir.y) : CPoint2D(arc.startDir.x, arc.startDir.y);
    // Two ranges of directions meet where one holds where the other starts.
    const bool lineHoldsArcStart = u1.Cross(s) > kEdge * l1 && s.Cross(u2) > kEdge * l2;
    const double m = kEdge * l1;
    const bool arcHoldsLineStart =
        s.Cross(e) >= 0.0 ? s.Cross(u1) > m && u1.Cross(e) > m : !(e.Cross(u1) > -m && u1.Cross(s) > -m);
    if (lineHoldsArcStart || arcHoldsLineStart)
        return false;
    const double least = apart + 2.0 * kEdge * arc.radius;
    const CPoint2D start = arc.centre + CPoint2D(arc.startDir.x, arc.startDir.y) * arc.radius;
    const CPoint2D end = arc.centre + CPoint2D(arc.endDir.x, arc.endDir.y) * arc.radius;
    return SquaredDistanceToLine(start, a, b) >= least * least && SquaredDistanceToLine(end, a, b) >= least * least;
}

// A box with finite sides: the pieces whose boxes the check may join.
bool IsFinite(const SegmentBox& box)
{
    return !box.unbounded && std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
           std::isfinite(box.maxY);
}

// What the tests of a piece against each segment read of the piece, worked
// out once for all of them: its kind, its ends, and the part of the margin
// that depends on where it lies (the larger of its ends' for a line piece,
// which gives the larger of their margins: the margin grows with it).
struct PieceView {
    const CSegment2D& segment;
    bool arc;
    CPoint2D start, end;
    double place;
};

PieceView ViewOf(const CSegment2D& piece, const CPoint2D& start, const CPoint2D& end)
{
    const bool arc = piece.GetType() == kSegmentTypeArc;
    auto placeOf = [](const CPoint2D& p) { return 1.0 + std::fabs(p.x) + std::fabs(p.y); };
    const double place = arc ? placeOf(static_cast<const CArcSegment2D&>(piece).centre)
                             : std::max(placeOf(start), placeOf(end));
    return {piece, arc, start, end, place};
}

// Whether every point of `piece` lies at least `limit` from `segment`, by a
// bound for the whole piece: the distance to the line through a line
// segment, or to an arc's whole circle, is no more than the distance to the
// segment, and a line beside an arc's sweep is nearest to its ends. A piece
// runs beside its own source segment at the distance, so that segment is
// settled for all the piece's samples at once instead of at each. The
// margin lies far above the rounding of the samples' points (a sample
// settled here would have been passed by its own test as well) and far
// below the slack between the distance and the limit.
// `view` holds what the tests read of the piece, once for every segment.
bool IsPieceBeyond(const PieceView& view, const CSegment2D& segment, double limit)
{
    const CSegment2D& piece = view.segment;
    const bool arcPiece = view.arc;
    const CPoint2D& a = view.start;
    const CPoint2D& b = view.end;
    auto marginBy = [&](double size) { return limit + 1e-10 * (view.place + size + limit); };
    if (segment.GetType() == kSegmentTypeLine) {
        const auto& line = static_cast<const CLineSegment2D&>(segment);
        const CPoint2D along = line.end - line.start;
        const double length = along.Length();
        if (!(length > 0.0))
            return false;
        if (arcPiece) {
            // The piece's whole circle on one side of the line, or the line
            // beside the piece's sweep.
            const auto& arc = static_cast<const CArcSegment2D&>(piece);
            const double centre = std::fabs(along.Cross(arc.centre - line.start)) / length;
            const double margin = marginBy(arc.radius + centre);
            return centre - arc.radius >= margin || IsArcBesideLine(arc, line.start, line.end, margin);
        }
        // The distance to the line changes linearly along a line piece: both
        // its ends on one side, beyond the limit.
        const double da = along.Cross(a - line.start) / length, db = along.Cross(b - line.start) / length;
        const double beyond = marginBy(length);
        return (da >= beyond && db >= beyond) || (-da >= beyond && -db >= beyond);
    }
    if (segment.GetType() != kSegmentTypeArc)
        return false;
    const auto& other = static_cast<const CArcSegment2D&>(segment);
    if (!arcPiece) {
        // A line piece clear of the segment's whole circle (the most common
        // case, and the cheaper test), or beside the segment's sweep.
        const double size = other.radius + std::fabs(other.centre.x) + std::fabs(other.centre.y);
        const double margin = marginBy(size);
        return std::sqrt(SquaredDistanceToLine(other.centre, a, b)) - other.radius >= margin ||
               IsArcBesideLine(other, a, b, margin);
    }
    // Two circles: every point of the piece's circle lies between |r - c|
    // and r + c from the segment's centre (c the distance of the centres).
    const auto& arc = static_cast<const CArcSegment2D&>(piece);
    const double centres = (arc.centre - other.centre).Length();
    const double margin = marginBy(arc.radius + other.radius + centres);
    return std::fabs(arc.radius - centres) - other.radius >= margin ||
           other.radius - (arc.radius + centres) >= margin;
}

} // namespace

bool OffsetResultIsSound(const CCurveList& chain, double distance,
                         const std::vector<std::unique_ptr<CCurveList>>& lists, const CChainDistance* tree)
{
    const bool closed = chain.IsClosed() != 0;
    for (const auto& list : lists)
        if (closed && !list->IsClosed())
            return false;
    std::optional<CChainDistance> own;
    if (!tree)
        tree = &own.emplace(chain, distance);
    const CChainDistance& near = *tree;
    const double limit = distance - DistanceSlack(distance);
    thread_local std::vector<int> segments, around, open;
    thread_local std::vector<SegmentBox> boxes;
    // One search of the tree for the segments within reach of the boxes of
    // up to kGroup pieces that follow one another serves each of them: the
    // pieces of a list follow the chain, so the box round them stays tight
    // (tighter than a box round one piece grown by its size, which searched
    // about as often), and every piece of the group lies in it.
    constexpr size_t kGroup = 8;
    for (const auto& list : lists) {
        std::optional<CPoint2D> previousEnd;
        boxes.clear();
        for (const auto& piece : list->segments)
            boxes.push_back(IntersectionBox(*piece, kClosedSegment));
        size_t grouped = 0;
        for (size_t index = 0; index < list->segments.size(); ++index) {
            const auto& piece = list->segments[index];
            // The chain's segments within reach of the whole piece serve
            // all its samples.
            const SegmentBox& box = boxes[index];
            if (!IsFinite(box)) {
                near.Within(box, limit, segments);
            } else {
                if (index >= grouped) {
                    SegmentBox group = box;
                    for (grouped = index + 1;
                         grouped < boxes.size() && grouped < index + kGroup && IsFinite(boxes[grouped]); ++grouped) {
                        group.minX = std::min(group.minX, boxes[grouped].minX);
                        group.minY = std::min(group.minY, boxes[grouped].minY);
                        group.maxX = std::max(group.maxX, boxes[grouped].maxX);
                        group.maxY = std::max(group.maxY, boxes[grouped].maxY);
                    }
                    near.Within(group, limit, around);
                }
                near.WithinAmong(box, limit, around, segments);
            }
            // Segments that the whole piece keeps its distance from need no
            // sample; a piece that keeps it from all of them needs none.
            open.clear();
            const CPoint2D start = piece->GetStartPoint(), end = piece->GetEndPoint();
            const PieceView view = ViewOf(*piece, start, end);
            const bool arcPiece = view.arc;
            for (int k : segments)
                if (!IsPieceBeyond(view, *chain.segments[static_cast<size_t>(k)], limit))
                    open.push_back(k);
            if (open.empty()) {
                previousEnd = end;
                continue;
            }
            const double length = Length(*piece);
            const int samples = static_cast<int>(std::clamp(std::ceil(length / distance), 2.0, 8.0));
            // A piece that starts where the one before ended has that point
            // checked already.
            const bool joined = previousEnd && ExactlyEqual(previousEnd->x, start.x) &&
                                ExactlyEqual(previousEnd->y, start.y);
            // Along an arc the samples are equal steps of one turn from the
            // start, one rotation each instead of an angle's sine and cosine.
            const CArcSegment2D* arc = arcPiece ? static_cast<const CArcSegment2D*>(piece.get()) : nullptr;
            double stepCos = 1.0, stepSin = 0.0;
            CPoint2D radial;
            std::optional<CPointsAlong> alongLine;
            if (!arc)
                alongLine.emplace(*piece);
            if (arc) {
                const double step = (arc->ccw ? 1.0 : -1.0) * length / samples / arc->radius;
                stepCos = std::cos(step);
                stepSin = std::sin(step);
                radial = CPoint2D(arc->startDir.x, arc->startDir.y) * arc->radius;
            }
            for (int k = 0; k <= samples; ++k) {
                CPoint2D p = start;
                if (k == samples) {
                    p = end;
                } else if (k > 0 && arc) {
                    radial = CPoint2D(radial.x * stepCos - radial.y * stepSin, radial.x * stepSin + radial.y * stepCos);
                    p = arc->centre + radial;
                } else if (k > 0) {
                    p = alongLine->At(length * k / samples);
                }
                if ((k > 0 || !joined) && near.IsNearer(p, limit, open))
                    return false;
            }
            previousEnd = end;
        }
    }
    return true;
}

bool OffsetKeepsOuterLoop(const CCurveList& chain, double distance, int side,
                          const std::vector<std::unique_ptr<CCurveList>>& lists)
{
    if (chain.segments.empty() || !chain.IsClosed())
        return true;
    // Counter-clockwise chains hold their inside on the left (side 0); a
    // chain of no area has no outside to tell.
    int clockwise = 0;
    if (!chain.AreaSurelyExceeds(kDegenerateAreaFactor * g_geometryTolerance, &clockwise)) {
        double length = 0.0;
        const double area = chain.SignedArea(&length);
        if (!(std::fabs(area) > kDegenerateAreaFactor * g_geometryTolerance * length))
            return true;
        clockwise = area < 0.0 ? 1 : 0;
    }
    if ((side != 0) == (clockwise != 0))
        return true; // the offset goes inwards
    // The extremes along -x, +x, -y, +y.
    CPoint2D extremes[4];
    bool first = true;
    auto take = [&](const CPoint2D& p) {
        if (first) {
            for (CPoint2D& e : extremes)
                e = p;
            first = false;
            return;
        }
        if (p.x < extremes[0].x)
            extremes[0] = p;
        if (p.x > extremes[1].x)
            extremes[1] = p;
        if (p.y < extremes[2].y)
            extremes[2] = p;
        if (p.y > extremes[3].y)
            extremes[3] = p;
    };
    // Whether taking p would change no extreme.
    auto within = [&](const CPoint2D& p) {
        return !(p.x < extremes[0].x) && !(p.x > extremes[1].x) && !(p.y < extremes[2].y) && !(p.y > extremes[3].y);
    };
    for (const auto& segment : chain.segments) {
        if (segment->GetType() == kSegmentTypeArc) {
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            // An arc's extreme along an axis is its circle's extreme or one
            // of its ends: when none of these lies beyond the extremes so
            // far, taking it changes nothing, and the test of whether the
            // circle's extreme lies on the arc is spared.
            const CPoint2D ends[2] = {arc.GetStartPoint(), arc.GetEndPoint()};
            const CPoint2D axes[4] = {{-1.0, 0.0}, {1.0, 0.0}, {0.0, -1.0}, {0.0, 1.0}};
            for (int k = 0; k < 4; ++k) {
                if (!first && within(arc.centre + axes[k] * arc.radius) && within(ends[0]) && within(ends[1]))
                    continue;
                take(k == 0 ? arc.GetMinXPoint() : k == 1 ? arc.GetMaxXPoint() : k == 2 ? arc.GetMinYPoint()
                                                                                     : arc.GetMaxYPoint());
            }
        } else {
            take(segment->GetStartPoint());
        }
    }
    const CPoint2D away[4] = {{-distance, 0.0}, {distance, 0.0}, {0.0, -distance}, {0.0, distance}};
    const double reach = 0.5 * distance;
    // The pieces' boxes, each made when a witness first asks for it: the
    // four witnesses mostly scan the same first pieces.
    size_t pieces = 0;
    for (const auto& list : lists)
        pieces += list->segments.size();
    std::vector<SegmentBox> boxes(pieces);
    std::vector<char> made(pieces, 0);
    for (int k = 0; k < 4; ++k) {
        const CPoint2D witness = extremes[k] + away[k];
        // An arc lies in its circle's box, and so does its own box but for
        // a margin: a witness beyond reach of the circle's box grown by
        // more than that margin is beyond reach of the arc's box, which
        // then need not be made.
        const auto beyondCircle = [&](const CSegment2D& piece) {
            if (piece.GetType() != kSegmentTypeArc)
                return false;
            const auto& arc = static_cast<const CArcSegment2D&>(piece);
            const double r = arc.radius;
            const CPoint2D& c = arc.centre;
            if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y))
                return false;
            const double grown = r + 16.0 * g_geometryTolerance * (1.0 + r) +
                                 2e-12 * (std::fabs(c.x) + std::fabs(c.y) + r) + reach;
            return std::fabs(witness.x - c.x) > grown || std::fabs(witness.y - c.y) > grown;
        };
        bool found = false;
        size_t at = 0;
        for (const auto& list : lists) {
            for (const auto& piece : list->segments) {
                const size_t i = at++;
                if (beyondCircle(*piece))
                    continue;
                if (!made[i]) {
                    boxes[i] = IntersectionBox(*piece, kClosedSegment);
                    made[i] = 1;
                }
                const SegmentBox& box = boxes[i];
                if (IsFinite(box) && (witness.x < box.minX - reach || witness.x > box.maxX + reach ||
                                      witness.y < box.minY - reach || witness.y > box.maxY + reach))
                    continue;
                if ((piece->ClosestPoint(witness, kClosedSegment) - witness).Length() < reach) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found)
            return false;
    }
    return true;
}

bool OffsetLeavesOutALoop(const CCurveList& chain, double distance, const std::vector<LeftOutPoint>& leftOut,
                          const std::vector<std::unique_ptr<CCurveList>>& lists, const CChainDistance* tree)
{
    if (leftOut.empty())
        return false;
    std::optional<CChainDistance> own;
    std::vector<std::unique_ptr<CChainDistance>> listTrees;
    const double onList = kChainingToleranceFactor * g_geometryTolerance + DistanceSlack(distance);
    const int count = chain.GetCount();
    // The segments a few places before and after a piece's own mostly
    // settle it (a piece inside a loop mostly lies within the distance of
    // the segments next to its own): they are asked before the tree.
    constexpr int kAround = 6;
    for (const LeftOutPoint& left : leftOut) {
        const CPoint2D& p = left.point;
        // A piece on the offset lies at the distance from its own segment
        // but for the rounding, and no nearer to any other; a piece inside
        // a loop lies nearer. Pieces that run beside one another within the
        // tolerance (jogs out and back) lie a hair nearer than the
        // distance, and one of them goes out: they are taken as inside.
        const double rounding = 1e-12 * (distance + std::fabs(p.x) + std::fabs(p.y));
        const double limit = distance - rounding;
        bool inside = false;
        // Nearest first: mostly the next segment or the one before settles it.
        for (int step = 1; step <= 2 * kAround && !inside && 2 * kAround < count; ++step) {
            const int k = step % 2 ? (step + 1) / 2 : -step / 2;
            const CSegment2D& segment = *chain.segments[static_cast<size_t>(((left.source + k) % count + count) % count)];
            inside = (segment.ClosestPoint(p, kClosedSegment) - p).Length() < limit;
        }
        if (inside)
            continue;
        if (!tree)
            tree = &own.emplace(chain, distance);
        // Any segment nearer than the limit settles it.
        if (tree->Distance(p, limit, limit) < limit)
            continue;
        // A point the walk put out on another piece (pieces that overlap)
        // is not lost.
        if (listTrees.empty())
            for (const auto& list : lists)
                listTrees.push_back(std::make_unique<CChainDistance>(*list, onList));
        bool on = false;
        for (const auto& t : listTrees)
            if (t->Distance(p, onList, onList) < onList) {
                on = true;
                break;
            }
        if (!on)
            return true;
    }
    return false;
}
