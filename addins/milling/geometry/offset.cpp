// CCurveList::Offset: the curves at a constant distance beside a chain.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 puts a positive distance to the right of the
// direction of travel, side 0 to the left; lengths in drawing units; tolerant
// tests compare with g_geometryTolerance.
//
// The offset is a short driver over these steps:
//  1. Staging (offsetstaging.cpp): a chain that turns back and forth a lot
//     within the distance goes to the filtering offset directly, in stages
//     where that serves; every other chain is offset in one go.
//  2. The walk, COffsetBuilder (offsetbuilder.h), its own steps run by
//     COffsetBuilder::Run below:
//     a. BuildPieces: offset every segment and settle the joint at every
//        vertex (round corner arcs on the outer side, sharp corners where
//        the chain bends only slightly and the caller asks for them);
//     b. AddCaps: half circles round the ends of an open chain
//        (offsetpieces.cpp for a and b);
//     c. SearchCrossings: trim neighbouring pieces at inner corners, record
//        every other crossing of two pieces, drop pieces that cross nothing
//        and lie too near the chain (offsetcrossings.cpp);
//     d. AssignLabels and the walks: decide, from the crossing records,
//        which portions lie outside every loop, and collect them;
//     e. Chain: join the collected portions into lists (offsetwalk.cpp for
//        d and e).
//  3. The check (offsetcheck.cpp): a walk's result must be closed where the
//     chain is and keep the distance everywhere.
//  4. The filtering offset (offsetfilter.cpp, filteringoffset.h) replaces a
//     result that fails the check.
//  5. Finishing (offsetfinish.cpp): slivers as chords, simplifying, loops
//     closed exactly.
#include "addins/milling/geometry/offsetbuilder.h"
#include "addins/milling/geometry/offsetfilter.h"
#include "addins/milling/geometry/offsetstaging.h"

namespace offsetwalk {

int COffsetBuilder::Run(std::vector<std::unique_ptr<CCurveList>>& results)
{
    BuildPieces();
    if (m_pieces.empty())
        return 0;
    if (m_pieces.size() == 1) {
        auto list = std::make_unique<CCurveList>();
        list->Append(std::move(m_pieces[0].segment));
        results.push_back(std::move(list));
        return 1;
    }
    AddCaps();
    SearchCrossings();
    if (!NumberRuns())
        return 0;
    AssignLabels();
    std::vector<std::unique_ptr<CSegment2D>> output = OutputWalk();
    if (output.empty())
        return 0;
    return Chain(std::move(output), results);
}

} // namespace offsetwalk

int CCurveList::Offset(double distance, int side, std::vector<std::unique_ptr<CCurveList>>& results,
                       int useCornerLimit, double cornerAngleDegrees, int simplify, double simplifyTolerance,
                       PairSearch search, OffsetStaging staging) const
{
    OffsetOptions options;
    options.side = OffsetOptions::SideOf(side);
    options.corners = (useCornerLimit & 1) != 0 ? OffsetOptions::Corners::SharpWhereFlat
                                                : OffsetOptions::Corners::Round;
    options.cornerAngleDegrees = cornerAngleDegrees;
    options.simplify = simplify != 0;
    options.simplifyTolerance = simplifyTolerance;
    options.staging = staging;
    options.search = search;
    return Offset(distance, options, results);
}

int CCurveList::Offset(double distance, const OffsetOptions& options,
                       std::vector<std::unique_ptr<CCurveList>>& results) const
{
    if (segments.empty())
        return 0;
    if (options.staging == OffsetStaging::Staged)
        return StagedOffset(*this, distance, options, results);
    return OneGoOffset(*this, distance, options, results, nullptr);
}

int OneGoOffset(const CCurveList& chain, double distance, const OffsetOptions& options,
                std::vector<std::unique_ptr<CCurveList>>& results, const CChainDistance* near)
{
    if (chain.segments.empty())
        return 0;
    if (IsWithinTolerance(distance)) {
        results.push_back(chain.Copy());
        results.back()->clockwise = 0;
        return 1;
    }
    if (distance < 0.0)
        return OneGoOffset(chain, -distance, options.Mirrored(), results, near);
    std::vector<std::unique_ptr<CCurveList>> lists;
    offsetwalk::COffsetBuilder builder(chain, distance, options);
    int count = builder.Run(lists);
    // The walk over the crossing records can lose its way where the chain
    // collapses, touches itself or doubles back; its result must never hand
    // out a path nearer to the chain than the distance (the tool would cut
    // into the part), break a closed chain's offset open or lose the outer
    // loop of an offset to the outside (the island it runs round would be
    // cut away), nor, where the offset falls apart into loops, lose one of
    // them (the area it bounds would be left uncut). Such a result, and an
    // empty one, is replaced by the filtering offset.
    if (count == 0 || !OffsetResultIsSound(chain, distance, lists, near) ||
        !OffsetKeepsOuterLoop(chain, distance, options.SideFlag(), lists) ||
        OffsetLeavesOutALoop(chain, distance, builder.LeftOut(), lists, near)) {
        lists.clear();
        count = FilteredOffset(chain, distance, options.SideFlag(), lists, options.search);
    }
    // A corner arc where the chain bends only a little can be so short that
    // it reads as a full circle at the chaining tolerance.
    FinishOffset(chain, options, true, lists, results);
    return count;
}
