// The filtering offset's driver: one CFilteringOffset of the chain offset by
// one distance after another, the last stage's portions pruned of spurs and
// chained into lists. Conventions: see offsetfilter.h.
//
// The filtering offset works from what an offset must be rather than from
// how the pieces of the walk meet: the boundary of the points at distance d
// from the chain consists of portions of the segments' offsets and of the
// circles of radius d round the vertices that bulge to the offset side. So:
//  1. candidates: every segment's offset, and the arc across the normal cone
//     of every outer vertex (a full circle where the chain doubles back);
//  2. split every candidate at its crossings with the others;
//  3. keep the portions whose middle keeps the distance d from the chain
//     and lies on the offset side;
//  4. prune spurs and chain the kept portions end to start.
#include "addins/milling/geometry/offsetfilter.h"

#include <algorithm>
#include <cmath>

#include "addins/milling/geometry/filteringoffset.h"

using offsetfilter::CFilteringOffset;
using offsetfilter::ChainPieces;
using offsetfilter::Pieces;
using offsetfilter::PruneSpurs;

namespace {

// Growing stages: the second reaches kFirstGrowth times as far as the first,
// and each further one as far again as its candidates allow. A stage whose
// candidates, after their cuts, are about as long as its outline (every
// feature kept its neighbours: teeth on a large gear) may reach much
// farther; one whose candidates overlap the outline several times over
// (features leaving between their neighbours: jittered outlines) has them
// grow with the reach, and the next stage reaches less far, so that the
// candidates of each stage make about kTargetExcess times its outline in
// excess.
constexpr double kFirstGrowth = 8.0;
constexpr double kTargetExcess = 2.0;
constexpr double kLeastGrowth = 2.0;

double NextGrowth(double growth, double overlap)
{
    const double excess = std::max(overlap - 1.0, 1e-3);
    return std::max(kLeastGrowth, 1.0 + (growth - 1.0) * kTargetExcess / excess);
}

} // namespace

int FilteredOffset(const CCurveList& chain, double distance, int side, std::vector<std::unique_ptr<CCurveList>>& results,
                   PairSearch search)
{
    return FilteredOffsetInStages(chain, {distance}, side, results, search);
}

int FilteredOffsetInStages(const CCurveList& chain, const std::vector<double>& distances, int side,
                           std::vector<std::unique_ptr<CCurveList>>& results, PairSearch search,
                           bool uncrossed, const CChainDistance* near, bool grow)
{
    if (distances.empty())
        return 0;
    const double tol = g_geometryTolerance;
    const double distance = distances.back();
    const bool closed = chain.IsClosed() != 0;
    CFilteringOffset filtering(chain, side, search, uncrossed, near);
    // The points at the distance whose nearest point of the chain lies on
    // a segment or a vertex lie, nearer to it, on the outline at every
    // smaller distance with the same nearest point: the disc round a point
    // of the outline that holds no point of the chain holds the smaller
    // discs touching the chain at the same place. So only the segments and
    // vertices that make up the outline at a smaller distance can make it
    // up at the next.
    ScratchVector<CFilteringOffset::Range> features;
    Pieces kept;
    std::vector<double> reach(distances);
    for (size_t k = 0; k < reach.size(); ++k) {
        const bool last = k + 1 == reach.size();
        if (filtering.Portions(reach[k], features, last ? &kept : nullptr) == 0)
            return 0;
        if (grow && !last) {
            const double growth = k == 0 ? kFirstGrowth : NextGrowth(reach[k] / reach[k - 1], filtering.Overlap());
            if (reach.back() > (2.0 * growth - 1.0) * reach[k]) {
                const double foreseen = filtering.ForeseenOverlap(reach.back(), features);
                if (!(foreseen > 0.0 && foreseen - 1.0 <= kTargetExcess))
                    reach.insert(reach.begin() + static_cast<std::ptrdiff_t>(k) + 1, reach[k] * growth);
            }
        }
    }
    if (closed)
        PruneSpurs(kept);
    if (kept.empty())
        return 0;
    if (!closed)
        return ChainPieces(std::move(kept), results);
    // The offset of a closed chain is made of closed outlines. A short
    // open list is a stub of portions left where several candidates cross
    // close together, shorter than the distance; it bounds nothing and
    // would be cut as a stray move. Longer open lists stay: they are an
    // outline that a gap broke, which the caller must see. Likewise a
    // closed list that encloses less area than a band of the tolerance
    // along it: a knot of slivers where candidates cross close together,
    // closed only by the chaining tolerance.
    std::vector<std::unique_ptr<CCurveList>> lists;
    ChainPieces(std::move(kept), lists);
    int written = 0;
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    for (auto& list : lists) {
        if (!list->IsClosed() && list->GetLength() < distance)
            continue;
        double length = 0.0;
        if (list->IsClosed() && !list->AreaSurelyExceeds(tol) && std::fabs(list->SignedArea(&length)) < tol * length)
            continue;
        results.push_back(std::move(list));
        ++written;
    }
    return written;
}
