// CContourFeature: closed contours to moves (ComputeFromContours), the
// cutting levels, and the contour command's computation from the picks.
//
// Steps (toolpathsteps.h): mend the picked contours within the tolerance
// and refuse the feature where one stays unusable (open, crossing itself);
// reject crossing pairs and nest the rest (touching ones do not cross); offset each machined
// contour inwards and its islands outwards by tool radius + Offset; merge
// overlapping island outlines and cut them out of the boundary passes; build
// the pass tree (boundary passes as roots, islands under the root that
// contains them), link each island at its nearest points; then walk the
// tree level by level, retracting between a pass and its islands.
#include <algorithm>
#include <cmath>

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pickedcurves.h"
#include "addins/milling/features/toolpathsteps.h"

using namespace toolpath;

Result<std::vector<double>> ComputeLevels(const CMillingParams& params)
{
    const double top = params.zTop, bottom = params.zBottom, step = params.tool.verticalStep;
    if (std::fabs(top - bottom) < g_geometryTolerance)
        return std::vector<double>{bottom};
    if (!(top > bottom) || !(step > 0.0) || !std::isfinite(top) || !std::isfinite(bottom) ||
        (top - bottom) / step >= kMaxLevels)
        return Error{FeatureError::BadLevels, "top " + std::to_string(top) + ", bottom " +
                                                  std::to_string(bottom) + ", step " + std::to_string(step)};
    // The levels lie a whole number of steps above the bottom and below the
    // top: a depth that is a whole number of steps starts one step down,
    // not with a pass in the air at Z Top. A ratio within rounding of a
    // whole number counts as that number.
    const double ratio = (top - bottom) / step;
    const double whole = std::round(ratio);
    const int n = std::fabs(ratio - whole) <= 1e-9 * std::max(1.0, whole) ? static_cast<int>(whole)
                                                                           : static_cast<int>(std::trunc(ratio)) + 1;
    std::vector<double> levels;
    for (int i = n - 1; i >= 0; --i)
        levels.push_back(bottom + i * step);
    return levels;
}

Status CContourFeature::ComputeFromContours(const std::vector<std::unique_ptr<CCurveList>>& contours,
                                            const CMillingParams& params, CMoveEntityFactory* factory,
                                            CProgressSteps* progress, PairSearch search)
{
    CProgressSteps none(nullptr);
    CProgressSteps& steps = progress != nullptr ? *progress : none;
    ClearMoves();
    m_params = params;
    CGeometryToleranceScope restoreTolerance(g_geometryTolerance);

    Result<std::vector<double>> levels = ComputeLevels(params);
    if (!levels.ok())
        return Traced(levels.error(), "CContourFeature::ComputeFromContours: levels");
    Result<ContourTable> usable = KeepUsableContours(contours);
    if (!usable.ok())
        return Traced(usable.error(), "CContourFeature::ComputeFromContours: picked contours");
    ContourTable& table = usable.value();
    if (table.contours.empty())
        return Error{FeatureError::NoUsableContour, m_name};
    steps.Advance(4);
    Status nested = NestContours(table, params.outside, search);
    if (!nested.ok())
        return Traced(nested.error(), "CContourFeature::ComputeFromContours: nesting");
    steps.Advance(4);

    const double distance = params.tool.diameter / 2.0 + params.offset;
    ChainList roots, islands;
    std::vector<int> islandRoot;
    BuildPasses(table, distance, params.outside, roots, islands, islandRoot, search);
    if (roots.empty())
        return Error{FeatureError::NoToolpath, m_name};

    // The tree: roots in order, each island under the root containing it.
    std::vector<std::unique_ptr<CRegionNode>> nodes;
    CRegionList tree;
    for (auto& r : roots) {
        nodes.push_back(std::make_unique<CRegionNode>());
        nodes.back()->pass = r.get();
        tree.Append(nodes.back().get());
    }
    const double linkDistance = params.tool.diameter * params.tool.radialStep / 100.0;
    std::vector<CRegionNode*> linked;
    // A root that holds many islands is asked through an index of its
    // segments, made on its first island.
    std::vector<std::unique_ptr<CChainIndex>> rootIndexes(roots.size());
    for (size_t i = 0; i < islands.size(); ++i) {
        // An island outline that coincides with its boundary pass (a slot
        // exactly the tool's width round the island) is cut with that pass.
        const size_t r = static_cast<size_t>(islandRoot[i]);
        CCurveList& root = *roots[r];
        if (search == PairSearch::Indexed && !rootIndexes[r])
            rootIndexes[r] = std::make_unique<CChainIndex>(root);
        const PointPlace place =
            rootIndexes[r] ? rootIndexes[r]->PlaceOfList(*islands[i]) : root.PlaceOfList(*islands[i], 0);
        if (place == PointPlace::On && islands[i]->PlaceOfList(root, 0) == PointPlace::On)
            continue;
        nodes.push_back(std::make_unique<CRegionNode>());
        CRegionNode& node = *nodes.back();
        node.pass = islands[i].get();
        node.island = 1;
        node.SetParent(nodes[static_cast<size_t>(islandRoot[i])].get());
        tree.Append(&node);
        linked.push_back(&node);
    }
    LinkToParents(linked, linkDistance, search);
    steps.Advance(8);

    CMoveWriter writer(*this, factory);
    WalkParams walk{levels.value(), params.zSafePlane, params.zTop + params.zEngage, LinkStyle::Retract, {}};
    Status walked = WalkLevels(tree, walk, writer);
    tree.Clear(false);
    if (!walked.ok()) {
        ClearMoves();
        return Traced(walked.error(), "CContourFeature::ComputeFromContours: walking the levels");
    }
    steps.Advance(8);
    return Ok{};
}

Status CContourFeature::ComputeToolpath(ISelectionSet* picked, const CMillingParams& params,
                                        IHostDocument* document, CToolpathProgressBar* progress)
{
    return ComputeFromPicks(*this, picked, document, progress,
                            [&](const std::vector<std::unique_ptr<CCurveList>>& contours, CMoveEntityFactory* factory,
                                CProgressSteps* steps) { return ComputeFromContours(contours, params, factory, steps); });
}
