// Nesting the usable contours and building the first passes, shared by the
// contour and pocket toolpaths (see toolpathsteps.h). The chain boxes and
// pair tests the steps share are in toolpathpairs.cpp, the offsets in
// toolpathoffsets.cpp, the island outlines in toolpathislands.cpp, the free
// loops in toolpathfreeloops.cpp, the links between passes in
// toolpathlinks.cpp and the walk that makes the moves in toolpathwalk.cpp.
#include "addins/milling/features/toolpathsteps.h"

#include <algorithm>

#include "addins/milling/features/contourcheck.h"
#include "addins/milling/features/toolpathareas.h"
#include "addins/milling/features/toolpathpairs.h"

namespace toolpath {

Status NestContours(ContourTable& t, int outside, PairSearch search)
{
    const size_t n = t.contours.size();
    // Only chains whose boxes overlap can cross or contain one another. The
    // pairs come in order (i, then j), so the crossing reported is the first.
    int crossI = -1, crossJ = -1;
    CPoint2D crossAt(0.0, 0.0);
    bool coincide = false;
    std::vector<std::vector<int>> containers(n);
    const Indexes indexes = IndexesOf(t.contours, search);
    ForEachCandidatePair(BoxesOf(t.contours, indexes), search, [&](int i, int j) {
        if (crossI >= 0)
            return;
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(j);
        if (const std::optional<CPoint2D> at = Crossing(indexes[a].get(), indexes[b].get(), *t.contours[a],
                                                        *t.contours[b], search)) {
            crossI = i;
            crossJ = j;
            crossAt = *at;
            return;
        }
        // Contours that coincide lie on one another all along: neither holds
        // the other, and the area of each is the other's.
        const PointPlace bInA = PlaceIn(indexes[a].get(), *t.contours[a], *t.contours[b]);
        if (bInA == PointPlace::On) {
            crossI = i;
            crossJ = j;
            coincide = true;
            crossAt = t.contours[b]->GetStartPoint();
            return;
        }
        if (bInA == PointPlace::Inside)
            containers[b].push_back(i);
        else if (PlaceIn(indexes[b].get(), *t.contours[b], *t.contours[a]) == PointPlace::Inside)
            containers[a].push_back(j);
    });
    if (crossI >= 0) {
        // Named as the person picked them; a table made without picks
        // numbers its own contours.
        const auto place = [&](int k) {
            const size_t i = static_cast<size_t>(k);
            return i < t.picked.size() ? t.picked[i] : i;
        };
        return Error{coincide ? FeatureError::ContoursCoincide : FeatureError::ContoursCross,
                     PickedPairName(place(crossI), place(crossJ), "contour") +
                         (coincide ? " lie on one another through " : " cross at ") + PointText(crossAt)};
    }
    std::vector<int> containerCount(n, 0);
    for (size_t j = 0; j < n; ++j) {
        std::sort(containers[j].begin(), containers[j].end());
        containerCount[j] = static_cast<int>(containers[j].size());
    }
    // The parent is the innermost container: the one with the most
    // containers (the first of them in contour order).
    t.parent.assign(n, -1);
    for (size_t j = 0; j < n; ++j)
        for (int i : containers[j])
            if (t.parent[j] < 0 || containerCount[static_cast<size_t>(i)] > containerCount[static_cast<size_t>(t.parent[j])])
                t.parent[j] = i;
    t.machined.assign(n, 0);
    for (size_t k = 0; k < n; ++k) {
        const int depth = containerCount[k];
        t.machined[k] = outside ? (depth % 2 == 1) : (depth % 2 == 0);
    }
    return Ok{};
}

void BuildPasses(ContourTable& t, double distance, int outside, ChainList& roots, ChainList& islandPasses,
                 std::vector<int>& islandRoot, PairSearch search, PassIndexes* passIndexes)
{
    constexpr double kOffsetTolerance = 0.0005;
    const size_t n = t.contours.size();
    std::vector<std::vector<const CCurveList*>> members(n);
    for (size_t c = 0; c < n; ++c)
        if (t.parent[c] >= 0)
            members[static_cast<size_t>(t.parent[c])].push_back(t.contours[c].get());
    if (outside) {
        std::vector<const CCurveList*> tops;
        for (size_t k = 0; k < n; ++k)
            if (t.parent[k] < 0)
                tops.push_back(t.contours[k].get());
        IslandOffsets offsets = OffsetIslands(tops, distance, kOffsetTolerance, {}, true);
        IslandOffsets originals = CopyOutlines(offsets);
        ChainList holes;
        MergeIslands(offsets.outlines, holes, nullptr, search);
        // Outside the parts every outline is a pass of its own; enclosed
        // areas (bays, holes between parts) are cut where the tool fits,
        // clipped against the parts that reach into them.
        ChainList freeLoops = KeepReachable(offsets.loops, offsets.loopSource, originals, {}, false, search);
        for (auto& h : KeepReachable(holes, {}, originals, {}, false, search))
            freeLoops.push_back(std::move(h));
        for (auto& p : offsets.outlines)
            roots.push_back(std::move(p));
        for (auto& p : freeLoops)
            roots.push_back(std::move(p));
    }
    for (size_t k = 0; k < n; ++k) {
        if (!t.machined[k])
            continue;
        ChainList boundaries = OffsetClosed(*t.contours[k], distance, t.contours[k]->clockwise, kOffsetTolerance,
                                            OffsetStaging::Staged, true);
        // Boundary offsets with the opposite orientation are holes of the
        // offset outline, not areas to cut around.
        boundaries.erase(std::remove_if(boundaries.begin(), boundaries.end(),
                                        [&](const auto& b) { return b->clockwise != t.contours[k]->clockwise; }),
                         boundaries.end());
        if (boundaries.empty())
            continue;
        IslandOffsets offsets = OffsetIslands(members[k], distance, kOffsetTolerance, {}, true);
        const IslandOffsets originals = CopyOutlines(offsets);
        ChainList islands = std::move(offsets.outlines);
        ChainList holes;
        // The merge's indexes of the outlines serve the cut and the links.
        Indexes islandIndexes;
        MergeIslands(islands, holes, nullptr, search, &islandIndexes);
        ChainList freeLoops = KeepReachable(offsets.loops, offsets.loopSource, originals, boundaries, true, search);
        for (auto& h : KeepReachable(holes, {}, originals, boundaries, true, search))
            freeLoops.push_back(std::move(h));
        Indexes boundaryIndexes;
        const std::vector<bool> touched =
            CutIslandsFromBoundaries(boundaries, islands, search, &boundaryIndexes, &islandIndexes);
        if (search == PairSearch::Indexed)
            for (size_t b = 0; b < boundaries.size(); ++b)
                if (!boundaryIndexes[b])
                    boundaryIndexes[b] = std::make_unique<CChainIndex>(*boundaries[b]);
        const size_t firstRoot = roots.size();
        for (auto& b : boundaries)
            roots.push_back(std::move(b));
        const size_t boundaryEnd = roots.size();
        for (auto& f : freeLoops)
            roots.push_back(std::move(f));
        // Each island goes under the innermost pass around it: a boundary
        // pass, or an enclosed free area (the bay of another island, the
        // middle of a ring of islands) that the tool clears round it.
        std::vector<const CCurveList*> around;
        for (size_t r = firstRoot; r < roots.size(); ++r)
            around.push_back(roots[r].get());
        for (size_t i = 0; i < islands.size(); ++i) {
            if (touched[i])
                continue; // its outline is part of a boundary pass now
            int r = -1;
            for (size_t b = firstRoot; b < boundaryEnd && r < 0; ++b)
                if (Holds(boundaryIndexes[b - firstRoot].get(), *roots[b], *islands[i]))
                    r = static_cast<int>(b - firstRoot);
            // An island outline outside every boundary pass is dropped.
            if (r < 0)
                continue;
            // With the one boundary pass around it, that pass is the answer.
            const int inner = around.size() > 1 ? InnermostAround(around, *islands[i]) : r;
            islandRoot.push_back(static_cast<int>(firstRoot) + (inner >= 0 ? inner : r));
            islandPasses.push_back(std::move(islands[i]));
            if (passIndexes != nullptr) {
                passIndexes->islands.resize(islandPasses.size() - 1);
                passIndexes->islands.push_back(std::move(islandIndexes[i]));
            }
        }
        const std::vector<const CCurveList*> free(around.begin() + static_cast<std::ptrdiff_t>(boundaryEnd - firstRoot),
                                                  around.end());
        for (auto& island : IslandsInFreeLoops(free, originals, nullptr, search)) {
            const int inner = InnermostAround(around, *island);
            if (inner < 0)
                continue;
            islandRoot.push_back(static_cast<int>(firstRoot) + inner);
            islandPasses.push_back(std::move(island));
        }
        if (passIndexes != nullptr) {
            passIndexes->roots.resize(roots.size());
            for (size_t b = 0; b < boundaryIndexes.size(); ++b)
                passIndexes->roots[firstRoot + b] = std::move(boundaryIndexes[b]);
        }
    }
    if (passIndexes != nullptr) {
        passIndexes->roots.resize(roots.size());
        passIndexes->islands.resize(islandPasses.size());
    }
}

} // namespace toolpath
