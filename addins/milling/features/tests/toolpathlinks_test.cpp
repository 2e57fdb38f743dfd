// The links between a pass and its children: which straight links would
// leave the area between the parent's pass and its children or come nearer
// to an outline than the tool may, and how the walk takes such a link.
#include <gtest/gtest.h>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/features/toolpathsteps.h"

namespace {

using namespace shapes;
using Chains = std::vector<std::unique_ptr<CCurveList>>;

// A parent pass with two island passes under it: the child linked, a circle
// of radius 3 about (20, 10), and a sibling, a circle of radius 2 about
// (30, 10).
struct LinkedPair {
    Chains passes;
    CRegionNode parent, child, sibling;

    explicit LinkedPair(std::unique_ptr<CCurveList> parentPass)
    {
        passes.push_back(std::move(parentPass));
        passes.push_back(Circle(20, 10, 3));
        passes.push_back(Circle(30, 10, 2));
        for (auto& p : passes)
            p->IsClockwise(0);
        parent.pass = passes[0].get();
        child.pass = passes[1].get();
        sibling.pass = passes[2].get();
        child.island = sibling.island = 1;
        child.SetParent(&parent);
        sibling.SetParent(&parent);
        sibling.parentPoint = {30, 0};
        sibling.entryPoint = {30, 8};
    }
};

TEST(ToolpathLinks, LinksThatLeaveTheAreaBetweenParentAndChildrenRetract)
{
    struct Case {
        const char* name;
        bool notchedParent;
        CPoint2D parentPoint, entryPoint;
        int retract;
    };
    const Case cases[] = {
        {"straight_to_the_nearest_point", false, {20, 0}, {20, 7}, 0},
        {"on_the_spot", false, {20, 7}, {20, 7}, 0},
        {"through_the_child_to_its_far_side", false, {20, 0}, {20, 13}, 1},
        // Found within the stop distance, not at the nearest pair: the line
        // cuts across the child's clearance before it reaches the point.
        {"across_the_childs_side", false, {26, 0}, {17, 10}, 1},
        {"through_a_sibling", false, {40, 10}, {23, 10}, 1},
        {"grazing_a_sibling", false, {40, 12}, {23, 10}, 1},
        {"beside_a_sibling", false, {40, 20}, {20, 13}, 0},
        // The parent's pass has a notch between the two points.
        {"across_the_parents_notch", true, {40, 3}, {20, 7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedPair pair(c.notchedParent
                            ? Polygon({{0, 0}, {14, 0}, {14, 6}, {26, 6}, {26, 0}, {40, 0}, {40, 30}, {0, 30}})
                            : Rect(0, 0, 40, 30));
        pair.child.parentPoint = c.parentPoint;
        pair.child.entryPoint = c.entryPoint;
        pair.child.retractLink = 1 - c.retract; // overwritten
        toolpath::MarkUnsafeLinks({&pair.child, &pair.sibling});
        EXPECT_EQ(pair.child.retractLink, c.retract);
        EXPECT_EQ(pair.sibling.retractLink, 0);
    }
}

// Links measured against the part's outlines: a wall 2 outside the parent's
// pass, the child's island (radius 1, its pass of radius 3 about (20, 15))
// and an island at (32, 15) whose pass hangs elsewhere in the tree, with a
// reach of 2. A link whose two ends lie on one pass crosses it only there,
// and one past an island under another pass crosses no pass of the
// parent's: only their distance to the outlines tells.
TEST(ToolpathLinks, LinksNearerToAnOutlineThanTheReachRetract)
{
    struct Case {
        const char* name;
        CPoint2D parentPoint, entryPoint;
        int retract;
    };
    const Case cases[] = {
        {"straight_to_the_nearest_point", {20, 0}, {20, 12}, 0},
        {"along_a_chord_of_the_childs_pass", {20, 12}, {20, 18}, 1},
        {"through_an_island_under_another_pass", {40, 15}, {23, 15}, 1},
        {"past_that_island_at_the_reach", {40, 25}, {20, 18}, 0},
        // Beside that island, a hair nearer than the reach (the rounding of
        // the passes' numbers), and a hundredth nearer.
        {"a_hair_within_the_reach", {35 - 1e-7, 10}, {35 - 1e-7, 20}, 0},
        {"a_hundredth_within_the_reach", {34.99, 10}, {34.99, 20}, 1},
    };
    Chains passes;
    passes.push_back(Rect(0, 0, 40, 30));
    passes.push_back(Circle(20, 15, 3));
    for (auto& p : passes)
        p->IsClockwise(0);
    const Chains outlines = toolpathtest::Make(Rect(-2, -2, 42, 32), Circle(20, 15, 1), Circle(32, 15, 1));
    toolpath::LinkClearance clearance;
    for (const auto& o : outlines)
        clearance.outlines.push_back(o.get());
    clearance.reach = 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRegionNode parent, child;
        parent.pass = passes[0].get();
        child.pass = passes[1].get();
        child.island = 1;
        child.SetParent(&parent);
        child.parentPoint = c.parentPoint;
        child.entryPoint = c.entryPoint;
        toolpath::MarkUnsafeLinks({&child}, nullptr, &clearance);
        EXPECT_EQ(child.retractLink, c.retract);
    }
}

// A feeding walk feeds along a safe link and goes over the top of one marked
// to retract, there and back.
TEST(ToolpathLinks, FeedingWalkRetractsOverAMarkedLink)
{
    for (const int retract : {0, 1}) {
        SCOPED_TRACE(retract ? "marked" : "safe");
        LinkedPair pair(Rect(0, 0, 40, 30));
        pair.child.parentPoint = {20, 0};
        pair.child.entryPoint = {20, 7};
        pair.child.retractLink = retract;
        pair.sibling.SetParent(nullptr);
        pair.parent.children = {&pair.child};
        CRegionList tree;
        tree.Append(&pair.parent);
        tree.Append(&pair.child);
        CContourFeature feature;
        toolpath::CMoveWriter writer(feature, nullptr);
        toolpath::WalkParams walk{{-1.0}, 20.0, 2.0, toolpath::LinkStyle::Feed, {}};
        ASSERT_TRUE(toolpath::WalkLevels(tree, walk, writer).ok());
        tree.Clear(false);
        const std::vector<CMove>& moves = feature.Moves();
        toolpathtest::ExpectContinuous(moves);
        // Every move from the parent's pass to the child's and back.
        int feedsAcross = 0, rapidsUp = 0;
        for (const CMove& m : moves) {
            const bool across = (m.start.y < 1e-9 && std::fabs(m.end.y - 7) < 1e-9) ||
                                (std::fabs(m.start.y - 7) < 1e-9 && m.end.y < 1e-9);
            if (across && std::fabs(m.start.x - 20) < 1e-9 && std::fabs(m.end.x - 20) < 1e-9)
                feedsAcross += IsFeedMove(m.flag) && toolpathtest::Horizontal(m);
            if (!IsFeedMove(m.flag) && m.end.z > m.start.z && std::fabs(m.end.z - 20.0) < 1e-9)
                ++rapidsUp;
        }
        EXPECT_EQ(feedsAcross, retract ? 0 : 2);
        EXPECT_EQ(rapidsUp, retract ? 2 : 0);
        // No cutting move in the plane crosses the child's circle.
        for (const CMove& m : moves) {
            if (!IsFeedMove(m.flag) || !toolpathtest::Horizontal(m) || m.end.z > 0.0)
                continue;
            for (const CPoint2D& p : toolpathtest::SampleMove(m, 32)) {
                EXPECT_GE((p - CPoint2D(20, 10)).Length(), 3.0 - 1e-9);
            }
        }
    }
}

// A round field of small gear-shaped islands 12 apart in a gear-shaped
// boundary, cleared with a tool of diameter 4 at 40 %: the links from a ring
// to the islands' passes, found within one step-over, used to run across
// the corners of the islands' passes and past neighbouring islands, up to
// 0.7 into the clearance. Every straight feed move keeps the tool radius.
TEST(ToolpathLinks, PocketLinksAmongGearIslandsKeepTheToolRadius)
{
    Chains part;
    auto gearAt = [](int teeth, double rootRadius, CPoint2D c) {
        return Moved(Gear(teeth, 1.5 * rootRadius / teeth), c);
    };
    part.push_back(gearAt(125, 24.0 * std::sqrt(2.0) + 10.5, {0, 0}));
    for (int k = 0; k < 20; ++k)
        part.push_back(gearAt(6, 2.5, {-24.0 + 12.0 * (k % 5), -24.0 + 12.0 * (k / 5)}));
    CMillingParams params = toolpathtest::Params(0, -1, 2, 4.0, 0.0);
    params.tool.radialStep = 40.0;
    CPocketFeature pocket;
    ASSERT_TRUE(pocket.ComputeFromContours(part, params, nullptr).ok());
    const toolpathcheck::OutlineSet outlines(part);
    double nearest = 1e300;
    size_t worst = 0;
    const std::vector<CMove>& moves = pocket.Moves();
    for (size_t i = 0; i < moves.size(); ++i) {
        const CMove& m = moves[i];
        if (!IsFeedMove(m.flag) || IsArcMove(m.flag) || !toolpathtest::Horizontal(m) || m.end.z > 0.0)
            continue;
        const double d = outlines.DistanceFrom(toolpathcheck::PlaneCurve::FromMove(m), 3.0);
        if (d < nearest) {
            nearest = d;
            worst = i;
        }
    }
    EXPECT_GE(nearest, 2.0 - 1e-6) << "move " << worst;
}

} // namespace
