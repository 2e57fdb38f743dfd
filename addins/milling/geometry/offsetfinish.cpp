// The offset's last steps on its lists: arc slivers as chords, simplifying,
// and loops that the chaining joined within its tolerance closed exactly.
// Conventions: see offsetfilter.h.
#include "addins/milling/geometry/offsetfilter.h"

namespace {

// Whether an arc's end points agree at the chaining tolerance.
bool EndsAgreeWhenChained(const CArcSegment2D& arc)
{
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    return arc.GetStartPoint().IsEqual(arc.GetEndPoint()) != 0;
}

} // namespace

bool IsArcSliver(const CSegment2D& piece, double length)
{
    if (piece.GetType() != kSegmentTypeArc)
        return false;
    const auto& arc = static_cast<const CArcSegment2D&>(piece);
    return length < arc.radius && EndsAgreeWhenChained(arc);
}

void ChordArcSlivers(std::vector<std::unique_ptr<CCurveList>>& lists)
{
    // An arc's length costs an angle: it is asked only of an arc whose ends
    // agree at the chaining tolerance, the one kind that can be a sliver.
    auto endsAgree = [](const CSegment2D& segment) {
        return segment.GetType() == kSegmentTypeArc &&
               EndsAgreeWhenChained(static_cast<const CArcSegment2D&>(segment));
    };
    for (auto& list : lists)
        for (auto& segment : list->segments)
            if (endsAgree(*segment) && IsArcSliver(*segment, segment->GetLength()))
                segment = std::make_unique<CLineSegment2D>(segment->GetStartPoint(), segment->GetEndPoint());
}

void CloseJoinedLoops(std::vector<std::unique_ptr<CCurveList>>& lists)
{
    const double join = g_geometryTolerance * kChainingToleranceFactor;
    for (auto& list : lists) {
        if (list->GetCount() < 2)
            continue;
        CSegment2D& first = *list->segments.front();
        CSegment2D& last = *list->segments.back();
        const CPoint2D end = last.GetEndPoint(), start = first.GetStartPoint();
        const double gap = (end - start).Length();
        if (!(gap > 0.0) || !(gap < join))
            continue;
        if (last.GetType() != kSegmentTypeArc)
            last.SetEndPoint(start);
        else if (first.GetType() != kSegmentTypeArc)
            first.SetStartPoint(end);
        else if (!end.IsEqual(start))
            list->Append(std::make_unique<CLineSegment2D>(end, start));
    }
}

void FinishOffset(const CCurveList& chain, const OffsetOptions& options, bool chordSlivers,
                  std::vector<std::unique_ptr<CCurveList>>& lists, std::vector<std::unique_ptr<CCurveList>>& results)
{
    if (chordSlivers)
        ChordArcSlivers(lists);
    if (options.simplify) {
        CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
        for (auto& list : lists)
            list->Simplify(options.simplifyTolerance);
    }
    if (chain.IsClosed())
        CloseJoinedLoops(lists);
    for (auto& list : lists)
        results.push_back(std::move(list));
}
