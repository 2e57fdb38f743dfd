// Building the first passes, shared by the contour and pocket toolpaths (see
// toolpathsteps.h): usable contours and their nesting, offsets with their
// orientation and staging, merging island outlines, clipping the free loops
// and cutting the outlines out of the boundary passes. The links between
// passes are in toolpathlinks.cpp, the walk that makes the moves in
// toolpathwalk.cpp.
#include "addins/milling/features/toolpathsteps.h"

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/contourcheck.h"
#include "addins/milling/features/toolpathareas.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

namespace toolpath {

namespace {

constexpr double kCornerAngleLimitDegrees = 165.0;
// A piece of a clipped loop narrower than this on average (its area over
// its length, drawing units) is a sliver along the outline it was clipped
// at, not an area to cut.
constexpr double kSliverWidth = 1e-4;

// The box of a chain from its segment boxes, as ChainBox takes them.
template <typename SegmentBoxOf>
SegmentBox EnclosingBox(size_t count, SegmentBoxOf&& boxOf)
{
    SegmentBox box;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        const SegmentBox b = boxOf(i);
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
    return EnclosingBox(chain.segments.size(),
                        [&](size_t i) { return IntersectionBox(*chain.segments[i], kClosedSegment); });
}

SegmentBox ChainBox(const std::vector<SegmentBox>& segmentBoxes)
{
    return EnclosingBox(segmentBoxes.size(), [&](size_t i) { return segmentBoxes[i]; });
}

namespace {

std::vector<SegmentBox> BoxesOf(const ChainList& chains)
{
    std::vector<SegmentBox> boxes;
    boxes.reserve(chains.size());
    for (const auto& c : chains)
        boxes.push_back(ChainBox(*c));
    return boxes;
}

// The chains whose boxes may meet a box: through the grid, or all of them.
class CChainFinder {
public:
    CChainFinder(std::vector<SegmentBox> boxes, PairSearch search)
        : m_count(static_cast<int>(boxes.size()))
    {
        if (search == PairSearch::Indexed)
            m_grid = std::make_unique<CSegmentGrid>(std::move(boxes));
    }
    // Ascending indices, each once.
    void Find(const SegmentBox& box, std::vector<int>& out) const
    {
        if (m_grid) {
            m_grid->Query(box, out);
            return;
        }
        out.resize(static_cast<size_t>(m_count));
        for (int i = 0; i < m_count; ++i)
            out[static_cast<size_t>(i)] = i;
    }

private:
    int m_count;
    std::unique_ptr<CSegmentGrid> m_grid;
};

using Indexes = std::vector<std::unique_ptr<CChainIndex>>;

// One index per chain for the indexed search; none for the plain one.
Indexes IndexesOf(const ChainList& chains, PairSearch search)
{
    Indexes indexes(chains.size());
    if (search == PairSearch::Indexed)
        for (size_t i = 0; i < chains.size(); ++i)
            indexes[i] = std::make_unique<CChainIndex>(*chains[i]);
    return indexes;
}

// The boxes of the chains (BoxesOf), taken from their indexes where they
// have them: an index holds the very segment boxes ChainBox encloses.
std::vector<SegmentBox> BoxesOf(const ChainList& chains, const Indexes& indexes)
{
    std::vector<SegmentBox> boxes;
    boxes.reserve(chains.size());
    for (size_t i = 0; i < chains.size(); ++i)
        boxes.push_back(indexes[i] ? ChainBox(indexes[i]->Boxes()) : ChainBox(*chains[i]));
    return boxes;
}

// PlaceOfList of outer for inner (which does not cross it), through outer's
// index when it has one.
PointPlace PlaceIn(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner)
{
    if (index != nullptr)
        return index->PlaceOfList(inner);
    return const_cast<CCurveList&>(outer).PlaceOfList(inner, 0);
}

// Whether outer holds inner (which does not cross it): inner lies inside it
// or coincides with it. A loop that coincides with an area lies in it; an
// island outline that coincides with a pass stands in the pass, which goes
// round it and no further in.
bool Holds(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner)
{
    return PlaceIn(index, outer, inner) != PointPlace::Outside;
}

// Where two chains cross (CrossingPoint); chains whose segments lie apart
// by their indexes are not searched.
std::optional<CPoint2D> Crossing(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a,
                                 const CCurveList& b, PairSearch search)
{
    if (indexA != nullptr && indexB != nullptr && !indexA->MayMeet(*indexB))
        return std::nullopt;
    return CrossingPoint(a, b, indexB, search);
}

// Combine of a with b, answering -1 without searching when the indexes show
// the chains apart.
int Combined(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a, const CCurveList& b, CombineMode mode,
             ChainList& pieces)
{
    if (indexA != nullptr && indexB != nullptr && !indexA->MayMeet(*indexB))
        return -1;
    return a.Combine(b, mode, pieces);
}

} // namespace

namespace {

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
        if (!IsFlatArc(arc))
            continue;
        segment = std::make_unique<CLineSegment2D>(arc.GetStartPoint(), arc.GetEndPoint());
    }
}

} // namespace

bool IsFlatArc(const CArcSegment2D& arc)
{
    if (arc.IsFullCircle())
        return false;
    // Most arcs are far from flat, and that is told without the sweep's
    // inverse sine or cosine. The sagitta of an arc of at most half a turn
    // is at least its chord squared over eight radii (1 - cos a is at least
    // sin^2 a / 2 up to a quarter turn), and the chord is the radius times
    // the distance between the end directions. Where that bound reaches
    // twice the tolerance the arc is not flat, and one of more than half a
    // turn is not flat either. The sweep SweepAngle reads differs from the
    // arc's own only where it takes a sine within the tolerance for none (a
    // sweep of nothing or of half a turn): the chord of such an arc is at
    // most the radius times the tolerance, so its bound stays a thousandth
    // of the tolerance or less up to the radius taken here, and the sweep
    // decides. With unit directions and that radius the rounding of the
    // bound and of the sagitta is far below the margin.
    constexpr double kMostRadiusTimesTolerance = 1e-3;
    constexpr double kUnitSlack = 1e-12;
    const double tolerance = g_geometryTolerance;
    const CVector2D& s = arc.startDir;
    const CVector2D& e = arc.endDir;
    const double dx = e.x - s.x;
    const double dy = e.y - s.y;
    if (arc.radius * tolerance <= kMostRadiusTimesTolerance && std::fabs(s.x * s.x + s.y * s.y - 1.0) < kUnitSlack &&
        std::fabs(e.x * e.x + e.y * e.y - 1.0) < kUnitSlack && arc.radius * (dx * dx + dy * dy) >= 16.0 * tolerance)
        return false;
    const double sweep = arc.SweepAngle();
    return !(sweep > kPi) && arc.radius * (1.0 - std::cos(0.5 * sweep)) < tolerance;
}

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
    if (crossI >= 0)
        return Error{coincide ? FeatureError::ContoursCoincide : FeatureError::ContoursCross,
                     "contours " + std::to_string(crossI) + " and " + std::to_string(crossJ) +
                         (coincide ? " coincide through " : " cross at ") + PointText(crossAt)};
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
