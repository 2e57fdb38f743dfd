// Checking picked contours and chains before a toolpath is made of them:
// each one is mended within the geometry's tolerance and refused, with where
// and why, when it stays unusable; two contours (or chains) cross only where
// one passes from one side of the other to its other side, not where they
// touch or run along one another.
//
// Conventions: x right, y up, counter-clockwise positive; lengths in drawing
// units; tolerant tests compare with g_geometryTolerance.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "addins/milling/features/featureresult.h"
#include "addins/milling/geometry/curvelist.h"

namespace toolpath {

class CChainIndex;

// A length or a point as messages give them (NumberText): fixed notation
// with at most nine decimals and no trailing zeros, in the "C" locale:
// "0.00001", "(30, 20.00001)"; exponent form where that would cut or hide
// the number ("1e+300", "1e-12").
std::string LengthText(double length);
std::string PointText(const CPoint2D& point);

// A mended copy of a picked contour (CCurveList::Mend) with its orientation,
// or why it cannot be used, naming it as `name` ("the 2nd picked contour")
// and a point on it:
// - ContourOpen: a gap wider than the tolerance (the widest), "is open by
//   0.00001 at (30, 20.00001)", the end before the gap;
// - ContourCrossesItself: where it first passes from one side of itself to
//   the other (SelfCrossingAt). A contour that only touches itself (a
//   spike or a whisker of no width, a keyhole whose slot has no width, a
//   corner on a corner) does not cross itself, and is machined as the tool
//   sees it;
// - ContourIsPoint: every piece of it has no length.
// A contour with no piece at all, which lies in the plane as nothing (a move
// drawn straight down), is no contour: null.
Result<std::unique_ptr<CCurveList>> MendedContour(const CCurveList& contour,
                                                  const std::string& name = "the contour");

// A mended copy of a picked chain that a tool is to run along, open or
// closed (CCurveList::Mend), or why it cannot be used, naming it as `name`
// ("the 2nd picked curve") and a point on it:
// - ChainIsPoint: every piece of it has no length;
// - ChainHasGap: two of its pieces lie apart by more than the tolerance
//   (the widest gap, the end before it); an open chain's two ends are no gap;
// - ChainCrossesItself: where it first passes from one side of itself to
//   the other. A chain that only touches itself (an end on one of its own
//   pieces, a corner on a corner, a piece running back along another) does
//   not cross itself.
// A chain with no piece at all is nothing to cut: null.
Result<std::unique_ptr<CCurveList>> MendedChain(const CCurveList& chain, const std::string& name = "the chain");

// A point where the chain, open or closed, passes from one side of itself
// to the other, as ChainsCrossAt tells two chains; where it only touches
// itself (an end on one of its own pieces, a corner on a corner, a piece
// running back along another) there is none.
std::optional<CPoint2D> SelfCrossingAt(const CCurveList& chain);

// A point where chain a crosses chain b, both open or closed: where a
// passes from one side of b to the other. Where either ends, where they
// meet at a corner without passing, where they are tangent without passing
// and where one runs along the other they only touch.
std::optional<CPoint2D> ChainsCrossAt(const CCurveList& a, const CCurveList& b);

// A point where a crosses b: where a passes between pieces of it that lie
// inside b and pieces that lie outside, told at the points the two meet.
// Pieces within the tolerance of b (where a runs along b or touches it) are
// neither, so chains that only touch or run along one another do not cross.
// Both are closed, with their orientation; indexB (may be null) is b's.
std::optional<CPoint2D> CrossingPoint(const CCurveList& a, const CCurveList& b, const CChainIndex* indexB,
                                      PairSearch search = PairSearch::Indexed);

} // namespace toolpath
