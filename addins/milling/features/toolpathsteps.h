// Steps shared by the contour and pocket toolpaths: usable contours, nesting,
// offsets with orientation, merging island outlines, cutting them out of
// boundary passes, the first pass tree, and the walk that turns a pass tree
// into moves level by level.
//
// Conventions: x right, y up, counter-clockwise positive; a clockwise chain
// has its inside on the right, so offsetting to the side of its clockwise
// flag goes inwards. Lengths in drawing units.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/regionnode.h"

namespace toolpath {

using ChainList = std::vector<std::unique_ptr<CCurveList>>;

class CChainIndex;
class CPassBoxes;

// The box of a whole chain, grown like the boxes of crossing searches: two
// chains whose boxes do not overlap neither cross nor contain one another.
SegmentBox ChainBox(const CCurveList& chain);
// The same from the boxes of the chain's segments (IntersectionBox under
// kClosedSegment, in chain order).
SegmentBox ChainBox(const std::vector<SegmentBox>& segmentBoxes);

// The tests between chains below run on the pairs whose boxes overlap, found
// through a grid over the chains' boxes, and test a long chain against a
// short one through the grid over its segments (chainindex.h), so that they
// take about n log n in all (PairSearch::Indexed); or they test every pair
// with the chains' own tests (PairSearch::AllPairs, the plain search the
// indexed one is checked against). Both give the same answers.

// Offsets a chain to a side (in stages where the chain turns a lot within
// the distance, offsetstaging.h); keeps the closed results with their
// orientation.
// uncrossed: the chain is known not to cross itself (a usable contour), so
// the offset need not search it again.
ChainList OffsetClosed(const CCurveList& chain, double distance, int side, double tolerance,
                       OffsetStaging staging = OffsetStaging::Staged, bool uncrossed = false);

// How to offset a pass (a region pass inwards, an island's outline outwards)
// by a pocket's step: in one go where the step is no wider than the tool
// radius and the pass has an arc. Such a pass lies at least the radius
// from the part, so it bends away from the side it is offset to only round
// arcs of at least that radius (or at corners flat enough to join sharp)
// and does not turn back and forth within a step; the question the staged
// offset asks of it first (how much it turns near a sample of its
// segments) would only find that out. A pass of lines alone keeps the staged offset, which sends
// a polygon that turns a lot straight to the filtering offset; so does
// every pass of a wider step.
OffsetStaging PassStepStaging(const CCurveList& pass, double step, double radius);

// The outward offsets of a set of islands: outlines with the islands'
// orientation, and inner loops (areas enclosed by an outline, such as the bay
// of a C-shaped island), each with the index of the island it came from.
struct IslandOffsets {
    ChainList outlines;
    std::vector<int> outlineSource;
    ChainList loops;
    std::vector<int> loopSource;
};
// The outlines alone, copied (what the free loops are clipped against after
// the outlines themselves have been merged).
IslandOffsets CopyOutlines(const IslandOffsets& offsets);
// stagingOf: how to offset each island (empty: staged); uncrossed: no
// island crosses itself (usable contours).
IslandOffsets OffsetIslands(const std::vector<const CCurveList*>& islands, double distance, double tolerance,
                            const std::function<OffsetStaging(const CCurveList&)>& stagingOf = {},
                            bool uncrossed = false);


// The parts of a closed loop that lie inside the areas (closed, not
// overlapping one another, such as the boundary passes of one contour),
// appended to out with the loop's orientation: the loop itself when an area
// holds it whole, its intersections with the areas it crosses, nothing when
// it lies outside them all. indexes: one per area (or none for
// PairSearch::AllPairs), as CChainIndex of each area.
void ClipToAreas(std::unique_ptr<CCurveList> loop, const ChainList& areas,
                 const std::vector<std::unique_ptr<CChainIndex>>& indexes, PairSearch search, ChainList& out);

// The free loops (inner loops and holes between merged outlines) that the
// tool may cut: each loop is clipped against the island outlines but its own
// source's (-1: none), so that no piece comes nearer to an island than the
// outlines do; pieces an outline covers are dropped. Inside a part (inside)
// each piece is clipped to the boundary passes (ClipToAreas), so that no
// part of it comes nearer to the wall than the passes do. A piece may hold
// island outlines: the caller puts them under it, so that it is cleared
// round them.
ChainList KeepReachable(ChainList& loops, const std::vector<int>& loopSource, const IslandOffsets& originals,
                        const ChainList& boundaries, bool inside, PairSearch search = PairSearch::Indexed);

// The island outlines that stand in free loops (an island in the bay of
// another, one in the middle of a ring of islands): the original outlines
// that lie wholly inside one of the loops, united among themselves. The
// united outline around the free loop holds them too, so they are not among
// the merged outlines. members as for MergeIslands, by original outline.
ChainList IslandsInFreeLoops(const std::vector<const CCurveList*>& freeLoops, const IslandOffsets& originals,
                             std::vector<std::vector<int>>* members, PairSearch search = PairSearch::Indexed);

// Unites overlapping island outlines until none cross; the holes of a union
// (areas enclosed between islands) are appended to holes. When members is
// given it is filled parallel to the merged outlines with the indices of the
// original outlines each one absorbed. When indexes is given it is set
// parallel to the merged outlines with the CChainIndex the merge made of
// each (none for PairSearch::AllPairs).
void MergeIslands(ChainList& islands, ChainList& holes, std::vector<std::vector<int>>* members = nullptr,
                  PairSearch search = PairSearch::Indexed,
                  std::vector<std::unique_ptr<CChainIndex>>* indexes = nullptr);

// Cuts the island outlines out of the boundary passes. An outline that crosses
// a boundary becomes part of it and is marked touched; one that contains a
// boundary pass removes that pass.
// boundaryIndexes (when given): set parallel to the boundaries that remain,
// with the index the cut made of each (null where it made none), so that the
// caller's further tests on them need not make it again. islandIndexes
// (when given): parallel to the islands, their indexes where the caller has
// them (null: made here).
std::vector<bool> CutIslandsFromBoundaries(ChainList& boundaries, const ChainList& islands,
                                           PairSearch search = PairSearch::Indexed,
                                           std::vector<std::unique_ptr<CChainIndex>>* boundaryIndexes = nullptr,
                                           const std::vector<std::unique_ptr<CChainIndex>>* islandIndexes = nullptr);

struct ContourTable {
    ChainList contours;
    std::vector<size_t> picked; // each contour's place among the picked ones (from 0)
    std::vector<int> parent;   // innermost containing contour, -1 for none
    std::vector<int> machined; // 1: cut as a boundary, 0: an island (or the part, outside)
};

// The picked contours mended within the tolerance, with their orientation
// (MendedContour, contourcheck.h): a contour with no piece at all is none,
// and the first that stays unusable (open, crossing itself, a point)
// refuses them all, with where and why: a toolpath is never made as if a
// picked contour were not there.
Result<ContourTable> KeepUsableContours(const ChainList& contours);

// Rejects pairs that cross (CrossingPoint: contours that only touch or run
// along one another do not) and pairs that coincide, naming where; sets
// parents and the machined flags (even depths inside, odd depths outside).
// Contours that touch are machined round as one where their grown outlines
// overlap (MergeIslands, CutIslandsFromBoundaries).
Status NestContours(ContourTable& table, int outside, PairSearch search = PairSearch::Indexed);

// The first passes: per machined contour its inward offsets with its
// islands' outlines cut out, enclosed free areas as roots; with outside the
// outer pass around every top-level contour. Island outlines that stay whole
// go to islands with the index of the root that contains them. The table's
// contours are those KeepUsableContours kept: none crosses itself.
// indexes (when given): set parallel to roots and islands, with the
// CChainIndex made of each while the passes were built (null where none was).
struct PassIndexes {
    std::vector<std::unique_ptr<CChainIndex>> roots;
    std::vector<std::unique_ptr<CChainIndex>> islands;
};
void BuildPasses(ContourTable& table, double distance, int outside, ChainList& roots, ChainList& islands,
                 std::vector<int>& islandRoot, PairSearch search = PairSearch::Indexed,
                 PassIndexes* indexes = nullptr);

// Sets the link points of every node that has a parent: the nearest points
// of the parent's pass and the node's own (the answer of the parent pass's
// ClosestPoints with the node's pass and the stop distance). Indexed: one
// grid over each parent pass serves all its children, and the nearest pair
// is searched within a growing distance instead of from the first pair.
// passBoxes: where the passes' segment boxes are taken and kept, for
// MarkUnsafeLinks after it to take them again (none: they are taken here).
void LinkToParents(const std::vector<CRegionNode*>& nodes, double stopDistance,
                   PairSearch search = PairSearch::Indexed, CPassBoxes* passBoxes = nullptr);

// The outlines of a part and how far the tool centre keeps from them (tool
// radius plus allowance): where a link at the level may run.
struct LinkClearance {
    std::vector<const CCurveList*> outlines;
    double reach = 0.0;
};

// Sets CRegionNode::retractLink of every node: 1 where its link is not a
// safe feed move, because the straight line from the parent point to the
// entry point
// - crosses the parent's pass or the pass of one of the parent's island
//   children (the node's own included) away from its ends: such a line cuts
//   outside the area the parent's pass bounds or into the clearance of an
//   island. A link point found within the stop distance rather than at the
//   nearest pair can lie beyond a corner of the child's own pass;
// - or (clearance given) comes nearer than the reach, less the geometry's
//   tolerance, to any outline of the part, islands under other passes
//   included: a line whose two ends lie on one island's pass (where grown
//   outlines touch) crosses it only at its ends and runs through the
//   island between them.
// Call after LinkToParents.
void MarkUnsafeLinks(const std::vector<CRegionNode*>& nodes, CPassBoxes* passBoxes = nullptr,
                     const LinkClearance* clearance = nullptr);

// How the tool goes from a pass to a child pass and back: retract, traverse
// and plunge (contour), or one feed move at the level (pocket; a link marked
// retractLink retracts all the same).
enum class LinkStyle { Retract, Feed };

struct WalkParams {
    std::vector<double> levels;
    double safe = 0.0;
    double engage = 0.0;
    LinkStyle link = LinkStyle::Retract;
    // Called after each level is cut (may be empty).
    std::function<void()> afterLevel;
};

// Appends moves to a feature as one continuous path: each move starts at the
// very numbers the move before it ended at. The pieces a walk joins meet
// only within the tolerance (an arc's end is worked out from its centre,
// the line after it keeps its own start), and a program whose moves do not
// meet puts an arc's start off its radius.
class CMoveWriter {
public:
    CMoveWriter(CMillingFeature& feature, CMoveEntityFactory* factory) : m_feature(feature), m_factory(factory) {}
    Status Line(uint8_t flag, const CMovePoint& from, const CMovePoint& to);
    Status Segment(const CSegment2D& segment, double z);
    // Makes room for this many more moves in the feature's list.
    void Reserve(size_t moves) { m_feature.ReserveMoves(m_feature.Moves().size() + moves); }

private:
    // fill(move) sets a move from its defaults; the move is then joined to
    // the one before and appended.
    template <typename Fill>
    Status Append(Fill&& fill);
    // Starts a move at the very numbers the last one ended at, where it
    // starts within the tolerance of them.
    void Join(CMove& move) const;

    CMillingFeature& m_feature;
    CMoveEntityFactory* m_factory;
    bool m_started = false;
    CMovePoint m_end; // where the last move ended
};

// Walks every root of the tree once per level; each pass is cut exactly once
// per level, children entered at their link points on the way round.
Status WalkLevels(const CRegionList& tree, const WalkParams& params, CMoveWriter& out);

} // namespace toolpath
