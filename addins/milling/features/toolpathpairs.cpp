// Chain boxes and the tests between chains that the steps building the
// first passes share (toolpathpairs.h).
#include "addins/milling/features/toolpathpairs.h"

#include <algorithm>

#include "addins/milling/features/contourcheck.h"

namespace toolpath {

namespace {

// The box of a chain from its segment boxes, as ChainBox takes them.
template <typename SegmentBoxOf>
SegmentBox EnclosingBox(size_t count, SegmentBoxOf&& boxOf)
{
    // Starts from the first segment's box rather than a default SegmentBox, so the min/max folding
    // below only ever compares real bounds; with no segments the default box is returned as is.
    SegmentBox box;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        const SegmentBox b = boxOf(i);
        // One unbounded segment makes the whole chain's box unbounded, so that box is returned at
        // once and the remaining segments are not looked at.
        if (b.unbounded)
            return b;
        if (first) {
            box = b;
            first = false;
            continue;
        }
        box.minX = std::min(box.minX, b.minX);
        box.minY = std::min(box.minY, b.minY);
        box.maxX = std::max(box.maxX, b.maxX);
        box.maxY = std::max(box.maxY, b.maxY);
    }
    return box;
}

} // namespace

SegmentBox ChainBox(const CCurveList& chain)
{
    // Takes each segment's box as the crossing searches do, so chains whose boxes miss here cannot
    // cross there.
    return EnclosingBox(chain.segments.size(),
                        [&](size_t i) { return IntersectionBox(*chain.segments[i], kClosedSegment); });
}

SegmentBox ChainBox(const std::vector<SegmentBox>& segmentBoxes)
{
    return EnclosingBox(segmentBoxes.size(), [&](size_t i) { return segmentBoxes[i]; });
}

std::vector<SegmentBox> BoxesOf(const ChainList& chains)
{
    std::vector<SegmentBox> boxes;
    boxes.reserve(chains.size());
    for (const auto& c : chains)
        boxes.push_back(ChainBox(*c));
    return boxes;
}

Indexes IndexesOf(const ChainList& chains, PairSearch search)
{
    // Sized to the chains either way: under AllPairs every entry stays null, and callers fall back
    // to the chains' own tests wherever an index is null.
    Indexes indexes(chains.size());
    if (search == PairSearch::Indexed)
        for (size_t i = 0; i < chains.size(); ++i)
            indexes[i] = std::make_unique<CChainIndex>(*chains[i]);
    return indexes;
}

std::vector<SegmentBox> BoxesOf(const ChainList& chains, const Indexes& indexes)
{
    std::vector<SegmentBox> boxes;
    boxes.reserve(chains.size());
    for (size_t i = 0; i < chains.size(); ++i)
        boxes.push_back(indexes[i] ? ChainBox(indexes[i]->Boxes()) : ChainBox(*chains[i]));
    return boxes;
}

PointPlace PlaceIn(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner)
{
    if (index != nullptr)
        return index->PlaceOfList(inner);
    return const_cast<CCurveList&>(outer).PlaceOfList(inner, 0);
}

bool Holds(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner)
{
    // PointPlace::On counts as held, so a coinciding outline stands in the chain it coincides
    // with.
    return PlaceIn(index, outer, inner) != PointPlace::Outside;
}

std::optional<CPoint2D> Crossing(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a,
                                 const CCurveList& b, PairSearch search)
{
    // Only when both chains have indexes can their segments be shown apart; otherwise the full
    // crossing search runs.
    if (indexA != nullptr && indexB != nullptr && !indexA->MayMeet(*indexB))
        return std::nullopt;
    return CrossingPoint(a, b, indexB, search);
}

int Combined(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a, const CCurveList& b, CombineMode mode,
             ChainList& pieces)
{
    if (indexA != nullptr && indexB != nullptr && !indexA->MayMeet(*indexB))
        return -1;
    return a.Combine(b, mode, pieces);
}

} // namespace toolpath
