// Contour toolpaths: levels, continuity, clearance from every contour, each
// pass cut once, errors reported as errors.
#include <gtest/gtest.h>


#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/regionnode.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace shapes;
using namespace toolpathtest;

// Levels run downwards and end at bottom, spaced by step from the bottom up. For example, 0 to -10
// by 3 gives -10, -7, -4 and -1, so the top pass is the short one. When top equals bottom there is
// one level, whatever the step. Every other impossible input, including about 1e12 levels, fails
// with BadLevels.
TEST(ContourLevels, FollowTopBottomAndStep)
{
    struct Case {
        const char* name;
        double top, bottom, step;
        std::vector<double> levels;
        bool ok;
    };
    const Case cases[] = {
        {"whole_steps_up_from_bottom", 0, -10, 3, {-1, -4, -7, -10}, true},
        // A depth of whole steps starts one step down: no pass in the air at
        // Z Top.
        {"exact_division", 0, -9, 3, {-3, -6, -9}, true},
        {"division_exact_but_for_rounding", 0, -0.3, 0.1, {-0.1, -0.2, -0.3}, true},
        {"one_step_deep", 5, 4, 1, {4}, true},
        {"top_equals_bottom_step_zero", -2, -2, 0, {-2}, true},
        {"top_equals_bottom_step_positive", -2, -2, 5, {-2}, true},
        {"step_zero_with_depth", 0, -5, 0, {}, false},
        {"negative_step", 0, -5, -1, {}, false},
        {"top_below_bottom", -5, 0, 1, {}, false},
        {"absurd_level_count", 0, -1000, 1e-9, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<std::vector<double>> levels = ComputeLevels(Params(c.top, c.bottom, c.step, 6, 0));
        ASSERT_EQ(levels.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(levels.error().code, FeatureError::BadLevels);
            continue;
        }
        ASSERT_EQ(levels.value().size(), c.levels.size());
        // A tolerance of 1e-12 allows for the rounding in the 0.1 steps.
        for (size_t i = 0; i < c.levels.size(); ++i)
            EXPECT_NEAR(levels.value()[i], c.levels[i], 1e-12);
    }
}

// Each case owns its contours. `outside` is passed on through Params, and a zero
// `expectedLengthPerLevel` skips the length check.
struct ShapeCase {
    const char* name;
    std::vector<std::unique_ptr<CCurveList>> contours;
    int outside;
    double expectedLengthPerLevel; // 0: not checked
};

std::vector<ShapeCase> ShapeCases()
{
    const double d = 3.5; // radius 3 + offset 0.5
    std::vector<ShapeCase> cases;
    // The pass runs d = 3.5 inside each side, so it is 2 × (93 + 53) = 292 long.
    cases.push_back(ShapeCase{"rectangle", Make(Rect(0, 0, 100, 60)), 0, 2 * (100 - 2 * d + 60 - 2 * d)});
    cases.push_back(ShapeCase{"rectangle_clockwise", Make(Rect(0, 0, 100, 60, false)), 0, 2 * (100 - 2 * d + 60 - 2 * d)});
    // The island adds a circle of radius 10 + 3.5, which is about 81.68 long.
    cases.push_back(ShapeCase{"rectangle_with_circle_island", Make(Rect(0, 0, 100, 60), Circle(50, 30, 10)), 0,
                     2 * (100 - 2 * d + 60 - 2 * d) + 2 * kPi * (10 + d)});
    // Outside, the pass keeps the straight sides at full length and rounds the four corners with
    // quarter circles of radius d. That gives 320 + 2π × 3.5 ≈ 341.99.
    cases.push_back(ShapeCase{"outside_rectangle", Make(Rect(0, 0, 100, 60)), 1, 2 * (100 + 60) + 2 * kPi * d});
    cases.push_back(ShapeCase{"rounded_rectangle", Make(RoundedRect(0, 0, 80, 50, 8)), 0, 0});
    cases.push_back(ShapeCase{"two_islands_merged", Make(Rect(0, 0, 100, 60), Circle(40, 30, 5), Circle(55, 30, 5)), 0, 0});
    cases.push_back(ShapeCase{"island_touching_boundary", Make(Rect(0, 0, 100, 60), Circle(10, 30, 8)), 0, 0});
    cases.push_back(ShapeCase{"nested_islands",
                     Make(Rect(0, 0, 120, 100), Rect(20, 20, 100, 80, false), Rect(40, 40, 80, 60)), 0, 0});
    // A single circle of radius 30 − 3.5 = 26.5, about 166.50 long.
    cases.push_back(ShapeCase{"full_circle_pocket", Make(Circle(0, 0, 30)), 0, 2 * kPi * (30 - d)});
    cases.push_back(ShapeCase{"islands_in_pocket_outside", Make(Rect(0, 0, 100, 60), Rect(30, 20, 70, 40)), 1, 0});
    return cases;
}

// A depth of 6 in steps of 2.5 is not a whole number of steps, so the levels are -6, -3.5 and -1.
// Every contour set must give continuous moves that keep d from each contour, on the side given by
// `outside`. Each level must cut the same length.
TEST(ContourToolpath, MovesAreContinuousKeepClearanceAndCutEachPassOnce)
{
    const double d = 3.5;
    for (ShapeCase& c : ShapeCases()) {
        SCOPED_TRACE(c.name);
        CContourFeature f;
        const CMillingParams params = Params(0, -6, 2.5, 6, 0.5, c.outside);
        Status status = f.ComputeFromContours(c.contours, params, nullptr);
        ASSERT_TRUE(status.ok()) << status.error().code.Message();
        ASSERT_FALSE(f.Moves().empty());
        ExpectContinuous(f.Moves());
        ExpectClearance(f.Moves(), c.contours, d, c.outside == 0);
        const std::map<double, double> lengths = CutLengthByLevel(f.Moves());
        ASSERT_EQ(lengths.size(), 3u); // -1, -3.5, -6
        EXPECT_NEAR(lengths.begin()->first, -6.0, 1e-12);
        EXPECT_NEAR(lengths.rbegin()->first, -1.0, 1e-12);
        for (const auto& [z, length] : lengths) {
            SCOPED_TRACE(z);
            EXPECT_NEAR(length, lengths.begin()->second, 1e-6); // every level cuts the same passes
            if (c.expectedLengthPerLevel > 0) {
                EXPECT_NEAR(length, c.expectedLengthPerLevel, 0.01);
            }
        }
        // The program starts and ends every entry above the material.
        EXPECT_DOUBLE_EQ(f.Moves().front().start.z, params.zSafePlane);
    }
}

// A depth of 6 in steps of 2 gives levels -2, -4 and -6. Moves that are not feed moves count as
// rapids. Feed moves that change Z count as plunges, so going from one level to the next must be a
// feed plunge, not a retract and a new rapid.
TEST(ContourToolpath, SecondLevelStepsDownWithoutRetract)
{
    CContourFeature f;
    ASSERT_TRUE(f.ComputeFromContours(Make(Rect(0, 0, 100, 60)), Params(0, -6, 2, 6, 0), nullptr).ok());
    int rapids = 0, plunges = 0;
    for (const CMove& m : f.Moves()) {
        rapids += !IsFeedMove(m.flag);
        plunges += IsFeedMove(m.flag) && !Horizontal(m);
    }
    EXPECT_EQ(rapids, 1); // the single approach from the safe plane
    EXPECT_EQ(plunges, 3); // engage to -2, then -4, then -6: none at Z Top
}

// Each case first computes a rectangle so that Moves() holds moves. The failing call must then
// report its own error code and leave no moves behind.
TEST(ContourToolpath, FailuresAreReportedAndLeaveNoMoves)
{
    struct Case {
        const char* name;
        std::vector<std::unique_ptr<CCurveList>> contours;
        FeatureError code;
    };
    std::vector<Case> cases;
    cases.push_back(Case{"crossing_contours", Make(Rect(0, 0, 50, 50), Rect(25, 25, 75, 75)), FeatureError::ContoursCross});
    // Three points with the closing flag false give an open contour.
    cases.push_back(Case{"open_only", Make(Polygon({{0, 0}, {10, 0}, {10, 10}}, false)), FeatureError::ContourOpen});
    // This vertex order makes the two diagonals cross each other.
    cases.push_back(Case{"self_crossing", Make(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})), FeatureError::ContourCrossesItself});
    // An empty contour list.
    cases.push_back(Case{"nothing", {}, FeatureError::NoUsableContour});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourFeature f;
        ASSERT_TRUE(f.ComputeFromContours(Make(Rect(0, 0, 100, 60)), Params(0, -1, 1, 6, 0), nullptr).ok());
        Status status = f.ComputeFromContours(c.contours, Params(0, -1, 1, 6, 0), nullptr);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        EXPECT_TRUE(f.Moves().empty());
    }
}

// A 5-wide rectangle leaves no room for a pass with these parameters. The check that every move,
// the approach included, ends at x ≥ 20 proves that only the second rectangle is cut.
TEST(ContourToolpath, SlotNarrowerThanToolYieldsNoPassButOthersAreCut)
{
    CContourFeature f;
    ASSERT_TRUE(f.ComputeFromContours(Make(Rect(0, 0, 5, 40), Rect(20, 0, 60, 40)), Params(0, -1, 1, 6, 0), nullptr).ok());
    ASSERT_FALSE(f.Moves().empty());
    for (const CMove& m : f.Moves())
        EXPECT_GE(m.end.x, 20.0);
}

// A document that cannot create entities.
class CFailingFactory : public CMoveEntityFactory {
public:
    // Each creation returns an empty ComPtr, as a document that creates nothing would.
    ComPtr<IEntityBase> CreateLine(const CMovePoint&, const CMovePoint&) override { return {}; }
    ComPtr<IEntityBase> CreateArc(const CMovePoint&, int, const CMovePoint&, const CMovePoint&, double) override
    {
        return {};
    }
};

// Passing a factory makes ComputeFromContours create entities. An empty result from it must fail
// the whole computation with EntityCreationFailed and leave no moves. The other tests pass nullptr
// and get moves only.
TEST(ContourToolpath, FailedEntityCreationIsAnErrorWithoutMoves)
{
    CContourFeature f;
    CFailingFactory factory;
    Status status = f.ComputeFromContours(Make(Rect(0, 0, 100, 60)), Params(0, -1, 1, 6, 0), &factory);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, FeatureError::EntityCreationFailed);
    EXPECT_TRUE(f.Moves().empty());
}

} // namespace
