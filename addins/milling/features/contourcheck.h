// Checking picked contours before a toolpath is made of them: each one is
// mended within the geometry's tolerance and refused, with where and why,
// when it stays unusable; two contours cross only where one passes from the
// inside of the other to its outside, not where they touch or run along one
// another.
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

// A length or a point as messages give them: fixed notation with at most
// nine decimals and no trailing zeros, in the "C" locale: "0.00001",
// "(30, 20.00001)".
std::string LengthText(double length);
std::string PointText(const CPoint2D& point);

// A mended copy of a picked contour (CCurveList::Mend) with its orientation,
// or why it cannot be used, naming a point on it:
// - ContourOpen: a gap wider than the tolerance (the widest), "is open by
//   0.00001 at (30, 20.00001)", the end before the gap;
// - ContourCrossesItself: where it first crosses itself;
// - ContourIsPoint: every piece of it has no length.
// A contour with no piece at all, which lies in the plane as nothing (a move
// drawn straight down), is no contour: null.
Result<std::unique_ptr<CCurveList>> MendedContour(const CCurveList& contour);

// A point where a crosses b: where a passes between pieces of it that lie
// inside b and pieces that lie outside, told at the points the two meet.
// Pieces within the tolerance of b (where a runs along b or touches it) are
// neither, so chains that only touch or run along one another do not cross.
// Both are closed, with their orientation; indexB (may be null) is b's.
std::optional<CPoint2D> CrossingPoint(const CCurveList& a, const CCurveList& b, const CChainIndex* indexB,
                                      PairSearch search = PairSearch::Indexed);

} // namespace toolpath
