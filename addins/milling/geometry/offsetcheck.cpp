// The check of the walk's result: closed where the chain is, and nowhere
// nearer to the chain than the distance. Conventions: see offsetfilter.h.
#include "addins/milling/geometry/offsetfilter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "addins/milling/geometry/offsetalong.h"

using offsetfilter::DistanceSlack;
using offsetfilter::Length;
using offsetfilter::PointAlong;

bool OffsetResultIsSound(const CCurveList& chain, double distance,
                         const std::vector<std::unique_ptr<CCurveList>>& lists, const CChainDistance* tree)
{
    const bool closed = chain.IsClosed() != 0;
    for (const auto& list : lists)
        if (closed && !list->IsClosed())
            return false;
    std::optional<CChainDistance> own;
    if (!tree)
        tree = &own.emplace(chain, distance);
    const CChainDistance& near = *tree;
    const double limit = distance - DistanceSlack(distance);
    thread_local std::vector<int> segments, around;
    // One search of the tree for the segments within reach of a box round
    // a piece, grown by the piece's size, serves the pieces after it that
    // lie in that box: the next pieces of a list mostly do.
    SegmentBox aroundBox{0.0, 0.0, 0.0, 0.0, true};
    bool searched = false;
    for (const auto& list : lists) {
        std::optional<CPoint2D> previousEnd;
        for (const auto& piece : list->segments) {
            const double length = Length(*piece);
            const int samples = static_cast<int>(std::clamp(std::ceil(length / distance), 2.0, 8.0));
            // The chain's segments within reach of the whole piece serve
            // all its samples.
            const SegmentBox box = IntersectionBox(*piece, kClosedSegment);
            if (box.unbounded) {
                near.Within(box, limit, segments);
            } else {
                const bool inside = searched && !aroundBox.unbounded && box.minX >= aroundBox.minX &&
                                    box.minY >= aroundBox.minY && box.maxX <= aroundBox.maxX &&
                                    box.maxY <= aroundBox.maxY;
                if (!inside) {
                    aroundBox = Grown(box, 1.0 * std::max({box.maxX - box.minX, box.maxY - box.minY, limit}));
                    near.Within(aroundBox, limit, around);
                    searched = true;
                }
                near.WithinAmong(box, limit, around, segments);
            }
            const CPoint2D start = piece->GetStartPoint(), end = piece->GetEndPoint();
            // A piece that starts where the one before ended has that point
            // checked already.
            const bool joined = previousEnd && ExactlyEqual(previousEnd->x, start.x) &&
                                ExactlyEqual(previousEnd->y, start.y);
            // Along an arc the samples are equal steps of one turn from the
            // start, one rotation each instead of an angle's sine and cosine.
            const CArcSegment2D* arc = piece->GetType() == kSegmentTypeArc
                                           ? static_cast<const CArcSegment2D*>(piece.get())
                                           : nullptr;
            double stepCos = 1.0, stepSin = 0.0;
            CPoint2D radial;
            if (arc) {
                const double step = (arc->ccw ? 1.0 : -1.0) * length / samples / arc->radius;
                stepCos = std::cos(step);
                stepSin = std::sin(step);
                radial = CPoint2D(arc->startDir.x, arc->startDir.y) * arc->radius;
            }
            for (int k = 0; k <= samples; ++k) {
                CPoint2D p = start;
                if (k == samples) {
                    p = end;
                } else if (k > 0 && arc) {
                    radial = CPoint2D(radial.x * stepCos - radial.y * stepSin, radial.x * stepSin + radial.y * stepCos);
                    p = arc->centre + radial;
                } else if (k > 0) {
                    p = PointAlong(*piece, length * k / samples);
                }
                if ((k > 0 || !joined) && near.IsNearer(p, limit, segments))
                    return false;
            }
            previousEnd = end;
        }
    }
    return true;
}
