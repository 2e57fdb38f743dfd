// CCurveFeature: checked chains to moves along the chains themselves.
#include "addins/milling/features/curvefeature.h"

#include "addins/milling/features/contourcheck.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pickedcurves.h"
#include "addins/milling/features/toolpathsteps.h"
#include "addins/milling/geometry/curvelist.h"

using namespace toolpath;

namespace {

// Walks the levels in the outer loop and the chains in the inner one, so every chain is cut at one
// level before the tool goes deeper. `first`, `last` and `lastZ` carry where the tool stands from
// one chain to the next, across levels as well. For example, one closed chain and levels 10 and 5:
// the full approach is made at 10, then the chain starts where it ended, so only a feed move from
// 10 down to 5 follows.
Status CutChains(const std::vector<const CCurveList*>& chains, const std::vector<double>& levels,
                 const CMillingParams& params, CMoveWriter& out)
{
    const double safe = params.zSafePlane;
    const double engage = params.zTop + params.zEngage;
    bool first = true;
    CPoint2D last;
    // lastZ is read only after a chain has been cut, and by then it has been set; the initial
    // value keeps it defined when there are no levels.
    double lastZ = levels.empty() ? 0.0 : levels.front();
    for (double z : levels) {
        for (const CCurveList* chain : chains) {
            const CPoint2D s = chain->GetStartPoint();
            // The tool already stands at this chain's start. On the same level the cut goes on at
            // once. On a later level, for a chain starting where the previous one ended, one
            // straight feed move goes down to the new level.
            if (!first && s.IsEqual(last)) {
                // The chain goes on where the last one ended: on the same
                // level at once, on the next one by a feed move down.
                if (!ExactlyEqual(z, lastZ))
                    FEATURE_TRY(out.Line(kMoveFeedLine, {s.x, s.y, lastZ}, {s.x, s.y, z}));
            } else {
                // Before the first chain there is no previous position to retract from, so the
                // tool is taken to stand on the safe plane above the start.
                if (!first) {
                    FEATURE_TRY(out.Line(kMoveRapid, {last.x, last.y, lastZ}, {last.x, last.y, safe}));
                    FEATURE_TRY(out.Line(kMoveRapid, {last.x, last.y, safe}, {s.x, s.y, safe}));
                }
                // The engage height is measured from Z Top, not from the level, so the feed plunge
                // gets longer on each level. With zTop 0, zEngage 2 and level -5, the rapid ends
                // at 2 and the feed runs from 2 to -5.
                FEATURE_TRY(out.Line(kMoveRapid, {s.x, s.y, safe}, {s.x, s.y, engage}));
                FEATURE_TRY(out.Line(kMoveFeedLine, {s.x, s.y, engage}, {s.x, s.y, z}));
                first = false;
            }
            // Segments are cut in their stored order at the level's Z; the chain's end point then
            // becomes the position the next chain is compared with.
            for (const auto& segment : chain->segments)
                FEATURE_TRY(out.Segment(*segment, z));
            last = chain->GetEndPoint();
            lastZ = z;
        }
    }
    return Ok{};
}

} // namespace

Status CCurveFeature::ComputeFromChains(const std::vector<std::unique_ptr<CCurveList>>& chains,
                                        const CMillingParams& params, CMoveEntityFactory* factory)
{
    // The moves are emptied before anything can fail, so every early return leaves the feature
    // with no moves.
    ClearMoves();
    CGeometryToleranceScope restoreTolerance(g_geometryTolerance);
    // m_params is set before the levels are checked, so a feature refused for its levels still
    // holds the parameters it was given.
    m_params = params;
    Result<std::vector<double>> levels = ComputeLevels(params);
    if (!levels.ok())
        return Traced(levels.error(), "CCurveFeature::ComputeFromChains: levels");
    // Every picked chain is cut as picked, or the feature is refused naming
    // it: none is left out.
    // Each is named by its place among the picked ones, counted from 1.
    std::vector<std::unique_ptr<CCurveList>> mended;
    std::vector<size_t> picked;
    // Null entries are skipped, but k still counts them, so names keep the pick's place: for
    // [null, c], c is "the 2nd picked curve".
    for (size_t k = 0; k < chains.size(); ++k) {
        if (!chains[k])
            continue;
        // A failed mend refuses the whole feature. A success holding no chain drops that pick
        // without error. `picked` keeps k beside each kept chain so that pair errors name the
        // original picks.
        Result<std::unique_ptr<CCurveList>> chain = MendedChain(*chains[k], PickedName(k, "curve"));
        if (!chain.ok())
            return Traced(chain.error(), "CCurveFeature::ComputeFromChains: picked chains");
        if (chain.value()) {
            mended.push_back(std::move(chain.value()));
            picked.push_back(k);
        }
    }
    if (mended.empty())
        return Error{FeatureError::NoChain, m_name};
    std::vector<const CCurveList*> kept;
    for (const auto& c : mended)
        kept.push_back(c.get());
    // Every pair is checked, and the first crossing pair in pick order refuses the feature. Kept
    // chains from picks 0 and 2 are named "the 1st and 3rd picked curves".
    for (size_t i = 0; i < kept.size(); ++i)
        for (size_t j = i + 1; j < kept.size(); ++j)
            if (const std::optional<CPoint2D> at = ChainsCrossAt(*kept[i], *kept[j]))
                return Traced(Error{FeatureError::ChainsCross, PickedPairName(picked[i], picked[j], "curve") +
                                                                   " cross at " + PointText(*at)},
                              "CCurveFeature::ComputeFromChains: picked chains");
    CMoveWriter writer(*this, factory);
    Status cut = CutChains(kept, levels.value(), params, writer);
    // A failed cut may already have written moves, so they are emptied again to keep the rule that
    // a failed feature has no moves.
    if (!cut.ok()) {
        ClearMoves();
        return Traced(cut.error(), "CCurveFeature::ComputeFromChains: cutting the chains");
    }
    return Ok{};
}

Status CCurveFeature::ComputeToolpath(ISelectionSet* picked, const CMillingParams& params, IHostDocument* document,
                                      CToolpathProgressBar*)
{
    // The progress bar is not passed on: nullptr goes to ComputeFromPicks, and the lambda ignores
    // its progress argument.
    return ComputeFromPicks(*this, picked, document, nullptr,
                            [&](const std::vector<std::unique_ptr<CCurveList>>& chains, CMoveEntityFactory* factory,
                                CProgressSteps*) { return ComputeFromChains(chains, params, factory); });
}
