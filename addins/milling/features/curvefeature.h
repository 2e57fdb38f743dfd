// CCurveFeature: the feature of the curve milling command, for picked curves
// that need not be closed. It mends and checks its chains like the contour
// feature, but chains may touch themselves and one another;
// its tool centre then runs along each chain itself, open or closed, level
// by level (there is no inside or outside to offset towards on an open
// curve, so neither the tool radius nor Offset moves the path). Stored, it
// is a contour feature (type 1) with the same record.
#pragma once

#include <memory>
#include <vector>

#include "addins/milling/features/millingfeature.h"

class CCurveList;
struct IHostDocument;
struct ISelectionSet;

class CCurveFeature : public CMillingFeature {
public:
    int GetType() const override { return 1; }

    // Cuts every chain, open or closed, mended within the tolerance
    // (MendedChain). Errors: a chain that is a point, has a gap or crosses
    // itself (ChainIsPoint, ChainHasGap, ChainCrossesItself, naming a point
    // on it), ChainsCross when two chains cross (chains that touch, meet end
    // to end or run along one another are cut, each as picked), NoChain when
    // nothing was picked, BadLevels, EntityCreationFailed. The moves are
    // emptied first; on an error the feature has no moves. Per level, from
    // the top down, each chain is cut in pick order from its start to its
    // end: the tool reaches a chain's start by a retract to the safe plane, a
    // traverse, a rapid to the engage height and a feed plunge, or, when it
    // already stands there, at once on the same level (a chain that starts
    // where the last ended) or by one feed move down (a closed chain on the
    // next level).
    Status ComputeFromChains(const std::vector<std::unique_ptr<CCurveList>>& chains, const CMillingParams& params,
                             CMoveEntityFactory* factory = nullptr);

    // The curve command's computation (CMillingFeature::ComputeToolpath):
    // the chains of the picks go to ComputeFromChains. No progress is
    // shown: the bar is left as it is.
    Status ComputeToolpath(ISelectionSet* picked, const CMillingParams& params, IHostDocument* document,
                           CToolpathProgressBar* progress) override;
};
