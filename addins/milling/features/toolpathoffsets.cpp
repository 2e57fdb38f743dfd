// Offsetting passes, shared by the contour and pocket toolpaths (see
// toolpathsteps.h): a chain's closed offsets with their orientation,
// simplified where that keeps the outline, staged or in one go, and the
// outward offsets of a set of islands.
#include "addins/milling/features/toolpathsteps.h"

#include <algorithm>
#include <cmath>

namespace toolpath {

namespace {

constexpr double kCornerAngleLimitDegrees = 165.0;

// A simplified copy of a closed offset when it keeps the outline: still
// closed, with the same orientation and about the same area. A thin loop
// simplified within a tolerance near its width could collapse or turn
// over; it is then kept as the offset made it (null). The caller has found
// that the simplification changes something (SimplifyKeeps is false) and
// gives the offset's signed area, which its orientation test measured.
std::unique_ptr<CCurveList> Simplified(const CCurveList& offset, double area, SimplifySide towards, double tolerance)
{
    std::unique_ptr<CCurveList> simple = offset.Copy();
    simple->Simplify(tolerance, towards);
    if (simple->GetCount() == offset.GetCount())
        return simple;
    if (simple->GetCount() < 2 || !simple->IsClosed())
        return nullptr;
    // The orientation test measures the simplified area as it goes.
    double after = 0.0;
    if (simple->IsClockwise(0, &after) != offset.clockwise ||
        !(std::fabs(after) > 0.5 * std::fabs(area)))
        return nullptr;
    return simple;
}

// Removes the segments of a closed chain of several that lead from a point
// back to itself. Where an offset shrinks a piece of the outline (an arc
// between two crossings that move together) to nothing, it can leave an arc
// whose ends meet at the tolerance in force; it would run the full circle,
// so the chain would turn once more round that centre: wrong orientation,
// and passes that step into the island it came from. A line is a point
// only where its ends meet at `pointTolerance`, the caller's tolerance: a
// longer one is a piece of the outline however short (the stretch of a pass
// between two jogs of an edge 1e-4 apart), and the chain has no other piece
// there. Dropped, it left the pass open by its length, the next offset made
// nothing of the pass, and the middle of the pocket was never cut.
void DropPointSegments(CCurveList& chain, double pointTolerance)
{
    auto& s = chain.segments;
    if (s.size() < 2)
        return;
    const auto isPoint = [&](const CSegment2D& segment) {
        const CPoint2D a = segment.GetStartPoint(), b = segment.GetEndPoint();
        if (segment.GetType() == kSegmentTypeArc)
            return a.IsEqual(b) != 0;
        return std::fabs(a.x - b.x) < pointTolerance && std::fabs(a.y - b.y) < pointTolerance;
    };
    s.erase(std::remove_if(s.begin(), s.end(),
                           [&](const auto& segment) { return s.size() > 1 && isPoint(*segment); }),
            s.end());
}

// Replaces every arc of a chain that lies within the tolerance of its chord
// by that chord. Such an arc is a sliver of a corner round a feature far
// smaller than the tool (a micron jog in a wall): a millimetre long or less
// on a radius of the tool, it prints as an arc whose rounded ends put its
// centre off, and the program read back takes a path the toolpath has not.
// The chord is the arc within the tolerance, on whichever side.
void ChordFlatArcs(CCurveList& chain)
{
    for (auto& segment : chain.segments) {
        if (segment->GetType() != kSegmentTypeArc)
            continue;
        const auto& arc = static_cast<const CArcSegment2D&>(*segment);
        if (!arc.IsFlat())
            continue;
        segment = std::make_unique<CLineSegment2D>(arc.GetStartPoint(), arc.GetEndPoint());
    }
}

} // namespace

ChainList OffsetClosed(const CCurveList& chain, double distance, int side, double tolerance, OffsetStaging staging,
                       bool uncrossed)
{
    // The offsets are made exact and simplified afterwards, only ever
    // further to the offset side: an offset keeps at least its distance from
    // the chain it was made from.
    ChainList results;
    OffsetOptions options;
    options.side = OffsetOptions::SideOf(side);
    options.corners = OffsetOptions::Corners::SharpWhereFlat;
    options.cornerAngleDegrees = kCornerAngleLimitDegrees;
    options.staging = staging;
    options.uncrossed = uncrossed;
    chain.Offset(distance, options, results);
    for (auto& r : results)
        ChordFlatArcs(*r);
    const double pointTolerance = g_geometryTolerance;
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    const SimplifySide towards = side ? SimplifySide::Right : SimplifySide::Left;
    ChainList closed;
    for (auto& r : results) {
        if (r->GetCount() > 0 && r->IsClosed()) {
            DropPointSegments(*r, pointTolerance);
            // Mostly the simplification would change nothing, as the
            // offset's orientation is told from a bound of its area; where
            // it would, the area itself is measured once for both.
            if (tolerance > 0.0 && !r->SimplifyKeeps(tolerance, towards)) {
                double area = 0.0;
                r->IsClockwise(0, &area);
                if (std::unique_ptr<CCurveList> simple = Simplified(*r, area, towards, tolerance)) {
                    DropPointSegments(*simple, pointTolerance);
                    r = std::move(simple);
                }
            } else {
                r->IsClockwise(0);
            }
            closed.push_back(std::move(r));
        }
    }
    return closed;
}

IslandOffsets CopyOutlines(const IslandOffsets& offsets)
{
    IslandOffsets copy;
    for (size_t i = 0; i < offsets.outlines.size(); ++i) {
        copy.outlines.push_back(offsets.outlines[i]->Copy());
        copy.outlineSource.push_back(offsets.outlineSource[i]);
    }
    return copy;
}

OffsetStaging PassStepStaging(const CCurveList& pass, double step, double radius)
{
    if (step > radius)
        return OffsetStaging::Staged;
    const bool arcs = std::any_of(pass.segments.begin(), pass.segments.end(),
                                  [](const auto& s) { return s->GetType() == kSegmentTypeArc; });
    return arcs ? OffsetStaging::OneGo : OffsetStaging::Staged;
}

IslandOffsets OffsetIslands(const std::vector<const CCurveList*>& islands, double distance, double tolerance,
                            const std::function<OffsetStaging(const CCurveList&)>& stagingOf, bool uncrossed)
{
    IslandOffsets out;
    for (size_t i = 0; i < islands.size(); ++i) {
        const int cw = islands[i]->clockwise;
        for (auto& p : OffsetClosed(*islands[i], distance, cw ? 0 : 1, tolerance,
                                       stagingOf ? stagingOf(*islands[i]) : OffsetStaging::Staged, uncrossed)) {
            if (p->clockwise == cw) {
                out.outlines.push_back(std::move(p));
                out.outlineSource.push_back(static_cast<int>(i));
            } else {
                out.loops.push_back(std::move(p));
                out.loopSource.push_back(static_cast<int>(i));
            }
        }
    }
    return out;
}

} // namespace toolpath
