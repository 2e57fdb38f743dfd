// Areas bounded by closed loops, for the passes that clear what earlier
// passes left: cutting loops away from areas, growing loops by the tool's
// reach, and finding the innermost loop around another.
//
// An area is its outer loop; what lies wholly inside it and must stay out
// of it (an island with its clearance) is kept beside it as a hole.
#pragma once

#include <memory>
#include <vector>

#include "addins/milling/features/toolpathsteps.h"

namespace toolpath {

// The parts of the areas outside every cut loop: a cut that crosses an
// area's outline takes its piece out of it, one that covers the area
// removes it; one that lies wholly inside an area leaves the outline as it
// is (HolesInside tells which of them an area holds). Closed parts only,
// with their orientation.
ChainList CutAway(ChainList areas, const std::vector<const CCurveList*>& cuts, PairSearch search);

// The indices of the loops that lie wholly inside an area.
std::vector<int> HolesInside(CCurveList& area, const std::vector<const CCurveList*>& loops);

// Each loop grown outwards by a distance: the area a pass along it and
// everything it encloses take. Its outer loops keep the loop's orientation.
// A bay of the loop whose mouth is narrower than twice the distance closes
// as the loop grows: what of the bay lies farther than the distance from
// the loop is a hole of that area, which the pass does not take.
struct GrownAreas {
    ChainList outer;
    ChainList holes;
    // The loop each outer loop and each hole grew from.
    std::vector<size_t> outerSource;
    std::vector<size_t> holeSource;
};
GrownAreas Grown(const std::vector<const CCurveList*>& loops, double distance, double tolerance);

// The innermost of the candidates that contains the loop (the one of least
// area), or -1 when none does.
// indexes (when given): parallel to the candidates, an index per candidate
// (CChainIndex), made here where it is null and kept for the next call, so
// that each candidate is boxed once for many loops and asked through it.
int InnermostAround(const std::vector<const CCurveList*>& candidates, const CCurveList& loop,
                    std::vector<std::unique_ptr<CChainIndex>>* indexes = nullptr);

// Whether a closed loop is too short for any point it winds round to lie as
// far as the distance from it: a closed curve that winds round a point and
// keeps out of the disc of that radius about it is at least as long as the
// disc's circle. Measured from above (an arc by its chord, or as its whole
// circle), so that a true answer always holds.
bool ShorterThanAround(const CCurveList& loop, double distance);

std::vector<const CCurveList*> Pointers(const ChainList& chains);

} // namespace toolpath
