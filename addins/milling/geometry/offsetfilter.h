// The offset's steps after the walk: the check of its result
// (offsetcheck.cpp), the filtering offset that replaces a result that fails
// it (offsetfilter.cpp, over filteringoffset.h) and the finishing of the
// lists (offsetfinish.cpp). Internal to the offset.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 is the right of the direction of travel;
// lengths in drawing units; tolerant tests compare with g_geometryTolerance.
#pragma once

#include <memory>
#include <vector>

#include "addins/milling/geometry/chaindistance.h"
#include "addins/milling/geometry/curvelist.h"
#include "addins/milling/geometry/scratch.h"

// Whether every point of `candidate` from its start (fromStart) or from its
// end up to p lies within `distance` of q, up to rounding at p, which lies
// at the distance: such a part of a candidate can never be on the offset.
// Along a line the distance from q has no maximum inside; along an arc its
// only maximum is where the direction from q through the centre meets the
// circle, which must lie outside the part.
bool CoveredUpTo(const CSegment2D& candidate, bool fromStart, const CPoint2D& p, const CPoint2D& q, double distance,
                 double slack);

// An arc so short (length: its length, below its radius) that its end
// points agree at the chaining tolerance is as good as its chord, within far
// less than the tolerance; the chaining would take its ends for one point.
// A whole turn (its length its circumference) is no sliver, nor is a long
// flat arc of a huge radius, whose ends lie far apart.
bool IsArcSliver(const CSegment2D& piece, double length);
// Replaces every such arc of the lists by its chord.
void ChordArcSlivers(std::vector<std::unique_ptr<CCurveList>>& lists);

// The offset's pieces are joined at the chaining tolerance, so a loop can
// come back to its start only within that tolerance and read as open at the
// tolerance the caller works at. Makes every list whose end lies within the
// chaining tolerance of its start meet its start exactly: the last segment's
// end (a line's) or the first's start (a line's) moves onto the other end;
// between two arcs a line of that length joins them. Other lists stay open.
// Call at the caller's tolerance, outside the raised chaining scope.
void CloseJoinedLoops(std::vector<std::unique_ptr<CCurveList>>& lists);

// The last step of every offset: with chordSlivers, every arc sliver of the
// lists becomes its chord; each list is simplified when the options ask (at
// the chaining tolerance); a closed chain's loops are closed exactly. The
// lists then move to the end of results.
void FinishOffset(const CCurveList& chain, const OffsetOptions& options, bool chordSlivers,
                  std::vector<std::unique_ptr<CCurveList>>& lists, std::vector<std::unique_ptr<CCurveList>>& results);

// True when every list of an offset is sound: closed when the chain is
// closed, and no point of any piece nearer to the chain than the distance.
// tree: the chain's distance tree when the caller has built one already.
bool OffsetResultIsSound(const CCurveList& chain, double distance,
                         const std::vector<std::unique_ptr<CCurveList>>& lists,
                         const CChainDistance* tree = nullptr);

// True unless the lists lack the outer loop of a closed chain's offset to
// its outside (side: 1 right of travel). The chain's extreme point along
// each axis direction, moved on by the distance, lies on that loop: nothing
// of the chain lies beyond it. Every such point must lie within half the
// distance of a list (sharp corners pass a little beyond it; any other loop
// lies within the chain's hull, a whole distance away). The walk can drop
// that loop where the chain doubles back in a notch narrower than the
// distance, and still hand out closed lists that keep their distance.
bool OffsetKeepsOuterLoop(const CCurveList& chain, double distance, int side,
                          const std::vector<std::unique_ptr<CCurveList>>& lists);

// A point of a piece of the walk offset and the chain's segment (or, for a
// corner arc, vertex) the piece runs beside.
struct LeftOutPoint {
    CPoint2D point;
    int source = 0;
};

// True when a point of the offset that the walk left out of its result
// keeps the distance from the chain (leftOut: COffsetBuilder::LeftOut) and
// lies on none of the lists: the walk lost the loop it lies on. Where the
// offset falls apart into loops (a channel between islands closing), which
// loop the walk kept depended on the segment the chain started at.
bool OffsetLeavesOutALoop(const CCurveList& chain, double distance, const std::vector<LeftOutPoint>& leftOut,
                          const std::vector<std::unique_ptr<CCurveList>>& lists, const CChainDistance* tree = nullptr);

// The offset by filtering: every segment's offset and a circle round every
// outer vertex, split where they cross, the portions that keep the distance
// from the chain and lie on the offset side, chained into lists. distance > 0.
int FilteredOffset(const CCurveList& chain, double distance, int side, std::vector<std::unique_ptr<CCurveList>>& results,
                   PairSearch search);
// The filtering offset by the last of distances (growing, each > 0), the
// earlier ones narrowing the candidates: only the segments and vertices
// whose candidates make up the outline at one distance are taken as
// candidates at the next. A chain that turns back and forth many times
// within the distance has few of them left by then, so that the crossing
// search stays near its outline instead of among every piece within the
// distance. The result is the filtering offset by the last distance.
// uncrossed: the caller has found that the chain does not cross itself.
// near: the chain's distance tree when the caller has built one already.
// grow: distances holds the first stage and the last; the stages between
// reach as far as the candidates allow, each once the one before has run.
// A candidate is also cut where it runs within the distance of a segment
// or vertex beside it on the outline at the stage before.
int FilteredOffsetInStages(const CCurveList& chain, const std::vector<double>& distances, int side,
                           std::vector<std::unique_ptr<CCurveList>>& results, PairSearch search,
                           bool uncrossed = false, const CChainDistance* near = nullptr, bool grow = false);
