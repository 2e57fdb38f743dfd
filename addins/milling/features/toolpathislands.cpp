// Island outlines, shared by the contour and pocket toolpaths (see
// toolpathsteps.h): uniting the outlines that overlap, and cutting them out
// of the boundary passes.
#include "addins/milling/features/toolpathsteps.h"

#include <algorithm>
#include <map>

#include "addins/milling/features/toolpathpairs.h"

namespace toolpath {

// Merges run in rounds. In a round every outline unites with at most one
// other, the first of the outlines its box meets (in index order) that has
// not merged in this round yet; the merged outline takes the lower index.
// So a row of k overlapping islands is one outline after about log k rounds,
// each uniting outlines of about equal size, instead of one outline growing
// by k unions. Rounds end when one merges nothing: then no two outlines
// meet. A pair found apart is not tried again until one of the two changes.
// Merged-away outlines are only marked and removed at the end, so indices
// stay fixed; the grid over the boxes is rebuilt for each round.
void MergeIslands(ChainList& islands, ChainList& holes, std::vector<std::vector<int>>* members, PairSearch search,
                  Indexes* mergedIndexes)
{
    const size_t n = islands.size();
    std::vector<std::vector<int>> absorbed(n);
    for (size_t i = 0; i < n; ++i)
        absorbed[i] = {static_cast<int>(i)};
    std::vector<bool> alive(n, true);
    Indexes indexes = IndexesOf(islands, search);
    std::vector<SegmentBox> boxes = BoxesOf(islands, indexes);
    std::vector<unsigned> version(n, 0);
    std::map<std::pair<size_t, size_t>, std::pair<unsigned, unsigned>> apart; // with the versions tried
    auto reindex = [&](size_t a) {
        ++version[a];
        if (search == PairSearch::Indexed) {
            indexes[a] = std::make_unique<CChainIndex>(*islands[a]);
            boxes[a] = ChainBox(indexes[a]->Boxes());
        } else {
            boxes[a] = ChainBox(*islands[a]);
        }
    };
    auto absorb = [&](size_t into, size_t from) {
        absorbed[into].insert(absorbed[into].end(), absorbed[from].begin(), absorbed[from].end());
        absorbed[from].clear();
        alive[from] = false;
        if (search == PairSearch::Indexed)
            indexes[from].reset();
        islands[from].reset();
    };
    // Unites outline b into outline a (a < b) when they meet or one holds
    // the other; false when they lie apart.
    auto merge = [&](size_t a, size_t b) {
        ChainList pieces;
        const int count = Combined(indexes[a].get(), indexes[b].get(), *islands[a], *islands[b], CombineMode::Union, pieces);
        // 0: the outlines only touch; one may still hold the other.
        if (count <= 0) {
            if (Holds(indexes[a].get(), *islands[a], *islands[b])) {
                absorb(a, b);
                ++version[a];
                return true;
            }
            if (Holds(indexes[b].get(), *islands[b], *islands[a])) {
                std::swap(islands[a], islands[b]);
                absorb(a, b);
                reindex(a);
                return true;
            }
        }
        if (count <= 0)
            return false;
        // The outline is the piece with the islands' orientation that
        // contains the others; the rest are enclosed holes.
        for (auto& p : pieces)
            p->IsClockwise(0);
        size_t outer = pieces.size();
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i]->clockwise != islands[a]->clockwise)
                continue;
            if (outer == pieces.size() || pieces[i]->ContainsList(*pieces[outer], 0))
                outer = i;
        }
        if (outer == pieces.size())
            return false; // no outline came back: keep both as they are
        islands[a] = std::move(pieces[outer]);
        for (size_t i = 0; i < pieces.size(); ++i)
            if (i != outer)
                holes.push_back(std::move(pieces[i]));
        absorb(a, b);
        reindex(a);
        return true;
    };
    std::vector<int> near;
    for (bool mergedAny = true; mergedAny;) {
        mergedAny = false;
        const CChainFinder finder(boxes, search);
        std::vector<bool> busy(n, false);
        for (size_t a = 0; a < n; ++a) {
            if (!alive[a] || busy[a])
                continue;
            finder.Find(boxes[a], near);
            for (int candidate : near) {
                const size_t b = static_cast<size_t>(candidate);
                if (b == a || !alive[b] || busy[b])
                    continue;
                const auto pair = std::minmax(a, b);
                const std::pair<unsigned, unsigned> versions(version[pair.first], version[pair.second]);
                const auto tried = apart.find(pair);
                if (tried != apart.end() && tried->second == versions)
                    continue;
                if (merge(pair.first, pair.second)) {
                    busy[pair.first] = busy[pair.second] = true;
                    mergedAny = true;
                    break;
                }
                apart[pair] = versions;
            }
        }
    }
    ChainList merged;
    std::vector<std::vector<int>> mergedMembers;
    Indexes keptIndexes;
    for (size_t i = 0; i < n; ++i) {
        if (!alive[i])
            continue;
        merged.push_back(std::move(islands[i]));
        mergedMembers.push_back(std::move(absorbed[i]));
        keptIndexes.push_back(std::move(indexes[i]));
    }
    islands = std::move(merged);
    if (members != nullptr)
        *members = std::move(mergedMembers);
    if (mergedIndexes != nullptr)
        *mergedIndexes = std::move(keptIndexes);
}

std::vector<bool> CutIslandsFromBoundaries(ChainList& boundaries, const ChainList& islands, PairSearch search,
                                           Indexes* boundaryIndexesOut, const Indexes* islandIndexes)
{
    std::vector<bool> touched(islands.size(), false);
    if (islands.empty()) {
        if (boundaryIndexesOut != nullptr) {
            boundaryIndexesOut->clear();
            boundaryIndexesOut->resize(boundaries.size());
        }
        return touched;
    }
    // A boundary's index is made when an island is first cut from it: the
    // pieces the last island leaves are never searched again.
    Indexes boundaryIndexes(boundaries.size());
    for (size_t i = 0; i < islands.size(); ++i) {
        const CChainIndex* given = islandIndexes != nullptr ? (*islandIndexes)[i].get() : nullptr;
        const std::unique_ptr<CChainIndex> made = search == PairSearch::Indexed && given == nullptr
                                                      ? std::make_unique<CChainIndex>(*islands[i])
                                                      : nullptr;
        const CChainIndex* island = given != nullptr ? given : made.get();
        ChainList next;
        Indexes nextIndexes;
        for (size_t k = 0; k < boundaries.size(); ++k) {
            auto& boundary = boundaries[k];
            if (search == PairSearch::Indexed && !boundaryIndexes[k])
                boundaryIndexes[k] = std::make_unique<CChainIndex>(*boundary);
            ChainList pieces;
            const int n = Combined(boundaryIndexes[k].get(), island, *boundary, *islands[i], CombineMode::Difference, pieces);
            // An outline that only touches the pass (an island at exactly
            // the tool's width from the wall) cuts nothing out of it: both
            // are kept and the tool goes round both. One that coincides
            // with the pass leaves it too: the pass is where the tool keeps
            // its distance from both, and the outline stands in it.
            if (n <= 0) {
                if (PlaceIn(island, *islands[i], *boundary) != PointPlace::Inside) {
                    next.push_back(std::move(boundary));
                    nextIndexes.push_back(std::move(boundaryIndexes[k]));
                }
                continue;
            }
            touched[i] = true;
            for (auto& p : pieces) {
                if (p->GetCount() > 0 && p->IsClosed()) {
                    p->IsClockwise(0);
                    nextIndexes.push_back(nullptr);
                    next.push_back(std::move(p));
                }
            }
        }
        boundaries = std::move(next);
        boundaryIndexes = std::move(nextIndexes);
    }
    if (boundaryIndexesOut != nullptr)
        *boundaryIndexesOut = std::move(boundaryIndexes);
    return touched;
}

} // namespace toolpath
