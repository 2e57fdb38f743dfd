// The free loops of a pocket, shared by the contour and pocket toolpaths
// (see toolpathsteps.h): a loop clipped to the areas that hold it, the
// pieces of the free loops the tool may reach, and the island outlines that
// stand in free loops.
#include "addins/milling/features/toolpathsteps.h"

#include <cmath>

#include "addins/milling/features/toolpathpairs.h"

namespace toolpath {

namespace {

// A piece of a clipped loop narrower than this on average (its area over
// its length, drawing units) is a sliver along the outline it was clipped
// at, not an area to cut.
constexpr double kSliverWidth = 1e-4;

} // namespace

void ClipToAreas(std::unique_ptr<CCurveList> loop, const ChainList& areas,
                 const std::vector<std::unique_ptr<CChainIndex>>& indexes, PairSearch search, ChainList& out)
{
    const std::unique_ptr<CChainIndex> loopIndex =
        search == PairSearch::Indexed ? std::make_unique<CChainIndex>(*loop) : nullptr;
    for (size_t a = 0; a < areas.size(); ++a) {
        const CChainIndex* areaIndex = a < indexes.size() ? indexes[a].get() : nullptr;
        ChainList pieces;
        const int n = Combined(loopIndex.get(), areaIndex, *loop, *areas[a], CombineMode::Intersection, pieces);
        if (n <= 0) {
            // Apart or only touching: the loop lies wholly in the area or
            // wholly outside it, and one point off the area's outline tells
            // which. Areas do not overlap, so one that holds it is the only one.
            if (Holds(areaIndex, *areas[a], *loop)) {
                out.push_back(std::move(loop));
                return;
            }
            continue;
        }
        for (auto& p : pieces) {
            if (p->GetCount() == 0 || !p->IsClosed())
                continue;
            // A sliver where the loop runs along the area's outline encloses
            // nothing the tool could clear.
            double length = 0.0;
            const double area = p->SignedArea(&length);
            if (!(std::fabs(area) > kSliverWidth * length))
                continue;
            p->IsClockwise(0);
            out.push_back(std::move(p));
        }
    }
}

ChainList KeepReachable(ChainList& loops, const std::vector<int>& loopSource, const IslandOffsets& originals,
                        const ChainList& boundaries, bool inside, PairSearch search)
{
    ChainList kept;
    if (loops.empty())
        return kept;
    // The boundaries' indexes are built for the first piece that is clipped
    // to them: most steps of a pocket have no free loop at all.
    Indexes boundaryIndexes;
    const CChainFinder outlines(BoxesOf(originals.outlines), search);
    std::vector<int> near;
    for (size_t i = 0; i < loops.size(); ++i) {
        const int source = i < loopSource.size() ? loopSource[i] : -1;
        ChainList pieces;
        pieces.push_back(std::move(loops[i]));
        outlines.Find(ChainBox(*pieces.front()), near);
        for (int o : near) {
            if (originals.outlineSource[static_cast<size_t>(o)] == source)
                continue;
            CCurveList& outline = *originals.outlines[static_cast<size_t>(o)];
            ChainList next;
            for (auto& piece : pieces) {
                ChainList cut;
                const int n = piece->Combine(outline, CombineMode::Difference, cut, search);
                if (n <= 0) {
                    // Apart, only touching, or holding the outline (an
                    // island standing in the area, which goes round it):
                    // the piece stays unless the outline covers it.
                    if (outline.PlaceOfList(*piece, 0) == PointPlace::Outside)
                        next.push_back(std::move(piece));
                    continue;
                }
                for (auto& c : cut) {
                    if (c->GetCount() > 0 && c->IsClosed()) {
                        c->IsClockwise(0);
                        next.push_back(std::move(c));
                    }
                }
            }
            pieces = std::move(next);
        }
        for (auto& piece : pieces) {
            if (inside && boundaryIndexes.size() != boundaries.size())
                boundaryIndexes = IndexesOf(boundaries, search);
            if (inside)
                ClipToAreas(std::move(piece), boundaries, boundaryIndexes, search, kept);
            else
                kept.push_back(std::move(piece));
        }
    }
    return kept;
}

ChainList IslandsInFreeLoops(const std::vector<const CCurveList*>& freeLoops, const IslandOffsets& originals,
                             std::vector<std::vector<int>>* members, PairSearch search)
{
    std::vector<int> inside;
    ChainList standing;
    // Without free loops no outline stands in one.
    if (freeLoops.empty()) {
        if (members != nullptr)
            members->clear();
        return standing;
    }
    // Each outline is tested against the loops its box meets, in loop order
    // as before: a loop whose box lies apart from the outline's does not
    // hold it. A loop's index is made when an outline first asks it.
    std::vector<SegmentBox> loopBoxes;
    loopBoxes.reserve(freeLoops.size());
    for (const CCurveList* loop : freeLoops)
        loopBoxes.push_back(ChainBox(*loop));
    const CChainFinder loopFinder(std::move(loopBoxes), search);
    Indexes loopIndexes(freeLoops.size());
    std::vector<int> near;
    for (size_t o = 0; o < originals.outlines.size(); ++o) {
        const CCurveList& outline = *originals.outlines[o];
        loopFinder.Find(ChainBox(outline), near);
        for (int l : near) {
            const size_t k = static_cast<size_t>(l);
            if (search == PairSearch::Indexed && !loopIndexes[k])
                loopIndexes[k] = std::make_unique<CChainIndex>(*freeLoops[k]);
            if (Holds(loopIndexes[k].get(), *freeLoops[k], outline)) {
                inside.push_back(static_cast<int>(o));
                standing.push_back(outline.Copy());
                break;
            }
        }
    }
    ChainList holes;
    std::vector<std::vector<int>> united;
    MergeIslands(standing, holes, &united, search);
    if (members != nullptr) {
        members->clear();
        for (const auto& u : united) {
            members->emplace_back();
            for (int m : u)
                members->back().push_back(inside[static_cast<size_t>(m)]);
        }
    }
    return standing;
}

} // namespace toolpath
