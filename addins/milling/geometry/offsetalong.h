// Points along the filtering offset's candidates and the slack of its
// distance test, shared by its steps and the check of the walk's result.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 puts a positive distance to the right of the
// direction of travel, side 0 to the left; lengths in drawing units; tolerant
// tests compare with g_geometryTolerance.
#pragma once

#include <cmath>

#include "addins/milling/geometry/curvelist.h"

namespace offsetfilter {

// Slack of the distance test: portions on the offset lie at the distance up
// to rounding; portions inside it lie nearer by much more.
inline double DistanceSlack(double distance) { return 10.0 * g_geometryTolerance + 1e-9 * distance; }

// Points along a candidate (PointAlong, segment2d.h) and how far along a
// point lies, to the last bits.
using ::PointAlong;

// For a point on the segment (up to the tolerance): one a little before an
// arc's start reads as at its start, not as nearly a turn along.
inline double AlongOf(const CSegment2D& segment, const CPoint2D& p)
{
    if (segment.GetType() == kSegmentTypeLine)
        return segment.DistanceAlong(p, 1);
    const auto& arc = static_cast<const CArcSegment2D&>(segment);
    const CPoint2D a(arc.startDir.x, arc.startDir.y), b = p - arc.centre;
    double angle = std::atan2(arc.ccw ? a.Cross(b) : b.Cross(a), a.Dot(b));
    if (angle < 0.0)
        angle += kTwoPi;
    if (!arc.IsFullCircle()) {
        const double sweep = arc.SweepAngle();
        if (angle > sweep)
            angle = angle - sweep < kTwoPi - angle ? sweep : 0.0;
    }
    return angle * arc.radius;
}

inline double Length(const CSegment2D& segment) { return segment.GetLength(); }

} // namespace offsetfilter
