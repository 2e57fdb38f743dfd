// Curve lists: closedness, orientation, point and list containment, bounds,
// length and simplification.
#include <gtest/gtest.h>

#include <cmath>

#include "addins/milling/geometry/curvelistdebug.h"
#include "addins/milling/geometry/tests/shapes.h"

namespace {

using namespace shapes;

TEST(CCurveListTest, ClosednessAndOrientation)
{
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> list;
        int closed, clockwise;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"ccw_square", Rect(0, 0, 1, 1, true), 1, 0},
        {"cw_square", Rect(0, 0, 1, 1, false), 1, 1},
        {"ccw_circle", Circle(0, 0, 1, true), 1, 0},
        {"cw_circle", Circle(0, 0, 1, false), 1, 1},
        {"ccw_two_arc_circle", TwoArcCircle(3, 1, 2, true), 1, 0},
        {"cw_two_arc_circle", TwoArcCircle(3, 1, 2, false), 1, 1},
        {"ccw_rounded_rect", RoundedRect(0, 0, 10, 5, 1), 1, 0},
        {"cw_rounded_rect", Reversed(*RoundedRect(0, 0, 10, 5, 1)), 1, 1},
        {"ccw_diamond", Polygon({{0, -s}, {s, 0}, {0, s}, {-s, 0}}), 1, 0},
        {"cw_diamond", Polygon({{-s, 0}, {0, s}, {s, 0}, {0, -s}}), 1, 1},
        {"ccw_gear", Gear(12), 1, 0},
        {"cw_gear", Reversed(*Gear(12)), 1, 1},
        {"open_polyline", Polygon({{0, 0}, {1, 0}, {1, 1}}, false), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list->IsClosed(), c.closed);
        EXPECT_EQ(c.list->IsClockwise(0), c.clockwise);
        EXPECT_EQ(GetGeometryGlobal(), c.closed ? S_OK : E_FAIL);
        EXPECT_EQ(c.list->clockwise, c.clockwise);
    }
    CCurveList empty;
    EXPECT_EQ(empty.IsClosed(), 0);
    EXPECT_EQ(GetGeometryGlobal(), E_FAIL);
    EXPECT_DOUBLE_EQ(empty.GetLength(), 0.0);
}

// Chains built from (kind, points) steps: 'L' a line to the point, 'A' / 'C'
// a counter-clockwise / clockwise arc about the centre to the point.
struct Step {
    char kind;
    CPoint2D to;
    CPoint2D centre;
};

std::shared_ptr<CCurveList> Chain(CPoint2D start, const std::vector<Step>& steps)
{
    auto list = std::make_shared<CCurveList>();
    CPoint2D at = start;
    for (const Step& s : steps) {
        if (s.kind == 'L')
            list->Append(std::make_unique<CLineSegment2D>(at, s.to));
        else
            list->Append(std::make_unique<CArcSegment2D>(s.centre, at, s.to, s.kind == 'A' ? 1 : 0));
        at = s.to;
    }
    return list;
}

// Orientation where the leftmost point tells little: cusps (both neighbours
// leave it in the same direction), tangent joints, a chain touching itself
// there, and shapes at the edge of the tolerance. Each chain is also checked
// run the other way.
TEST(CCurveListTest, OrientationOfCuspTangentAndThinChains)
{
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> list;
        int clockwise;
    };
    auto moon = std::make_shared<CCurveList>();
    moon->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(-1, 0), CPoint2D(1, 0), 1));
    moon->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(1, 0), CPoint2D(-1, 0), 1));
    moon->Append(std::make_unique<CArcSegment2D>(CPoint2D(-0.5, 0), CPoint2D(-1, 0), CPoint2D(0, 0), 0));
    moon->Append(std::make_unique<CArcSegment2D>(CPoint2D(-0.5, 0), CPoint2D(0, 0), CPoint2D(-1, 0), 0));
    const Case cases[] = {
        // Two arcs leave the leftmost point along +x, one bending up, one down.
        {"horn_cusp_left", Chain({0, 0}, {{'C', {1, -1}, {0, -1}}, {'L', {1, 1}, {}}, {'C', {0, 0}, {0, 1}}}), 0},
        // A cusp whose both arcs bend the same way (a thorn).
        {"thorn_cusp_left", Chain({0, 0}, {{'A', {1, 3 - std::sqrt(8.0)}, {0, 3}}, {'L', {1, 1}, {}},
                                          {'C', {0, 0}, {0, 1}}}),
         0},
        // Line cusp: a spike to the left, both edges nearly along -x.
        {"line_spike_left", Polygon({{0, 0}, {-10, 0.001}, {0, 0.01}, {2, 2}, {2, -2}}), 1},
        // Arc ending at the leftmost x where a vertical line carries on.
        {"tangent_arc_line", Chain({0, 1}, {{'A', {-1, 0}, {0, 0}}, {'L', {-1, -2}, {}}, {'L', {2, -2}, {}},
                                            {'L', {2, 1}, {}}, {'L', {0, 1}, {}}}),
         0},
        // A disc with a smaller disc cut out, the two circles touching at the
        // leftmost point.
        {"moon_touching_at_left", moon, 0},
        {"sliver_ten_tolerances_wide", Polygon({{0, 0}, {100, 0}, {100, 1e-5}}), 0},
        {"far_from_origin", Rect(1e6, -1e6, 1e6 + 1, -1e6 + 1), 0},
        {"tiny_square", Rect(0, 0, 1e-4, 1e-4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.list->IsClosed(), 1);
        EXPECT_EQ(c.list->IsClockwise(0), c.clockwise);
        EXPECT_EQ(GetGeometryGlobal(), S_OK);
        EXPECT_EQ(c.list->IsClockwise(0) == 1, SignedArea(*c.list) < 0.0);
        auto reversed = Reversed(*c.list);
        EXPECT_EQ(reversed->IsClockwise(0), 1 - c.clockwise);
    }
}

// The area told from the straight part with the arcs bounded: wherever it
// claims an area beyond a measure per length, the measured area is beyond
// it and has the claimed sign, at the default and at the raised tolerance
// (which the arcs' sweeps read), for measures from none up to about the
// area's own. Arcs whose sweep reads as a full turn (ends within the
// tolerance) or as none, arcs of a radius far above their length, slivers
// and chains without area are among them. It claims the plain shapes: the
// orientation test and the offset's outer-loop test take its answer there.
TEST(CCurveListTest, AreaToldWithoutSweepsAgreesWithTheMeasure)
{
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> list;
        bool claimed; // at the orientation test's measure and the default tolerance
    };
    std::mt19937 random(7);
    // An arc about (0, -R) from (-a, 0) over the top to (a, 0), closed by a
    // line: a lens of height about a^2 / 2R.
    auto lens = [](double a, double R) {
        const double cy = -std::sqrt(R * R - a * a);
        return Chain({a, 0}, {{'A', {-a, 0}, {0, cy}}, {'L', {a, 0}, {}}});
    };
    // An arc from angle 0 to a tiny angle, closed by a line: an arc whose
    // ends lie within the tolerance of each other, a point, or one just
    // longer than the tolerance, of no area to speak of either way.
    auto nearlyPoint = [](double sweep) {
        return Chain({1, 0}, {{'A', {std::cos(sweep), std::sin(sweep)}, {0, 0}}, {'L', {1, 0}, {}}});
    };
    const Case cases[] = {
        {"square", Rect(0, 0, 1, 1, true), true},
        {"cw_square", Rect(0, 0, 1, 1, false), true},
        {"circle", Circle(0, 0, 1, true), false},
        {"two_arc_circle", TwoArcCircle(3, 1, 2, false), false},
        {"rounded_rect", RoundedRect(0, 0, 10, 5, 1), true},
        {"gear", Gear(40), true},
        {"cw_gear", Reversed(*Gear(15, 6.0)), true},
        {"star", RandomStar(random, 500, 9.0, 11.0), true},
        {"serpentine", Serpentine(30), true},
        {"lens_of_large_radius", lens(1.0, 1e4), false},
        {"lens_half_disc", lens(1.0, 1.0), false},
        {"arc_reading_as_full_turn", nearlyPoint(1e-9), false},
        {"arc_just_past_the_tolerance", nearlyPoint(1e-5), false},
        // A square whose top is a shallow clockwise arc: the arc takes area
        // away, nearly as much as its bound allows.
        {"square_with_bite", Chain({-1, -1}, {{'L', {1, -1}, {}}, {'L', {1, 1}, {}}, {'C', {-1, 1}, {0, 5}},
                                              {'L', {-1, -1}, {}}}),
         true},
        // A square and a clockwise arc of radius 10 whose ends lie within the
        // tolerance: the arc sweeps next to nothing, a point and no whole
        // turn, and the square's area stands.
        {"square_and_arc_of_no_sweep",
         Chain({0, 0}, {{'L', {1, 0}, {}}, {'L', {1, 1}, {}}, {'L', {0, 1}, {}}, {'L', {0, 0}, {}},
                        {'C', {-10.0 + 10.0 * std::cos(1e-9), 10.0 * std::sin(1e-9)}, {-10, 0}}}),
         true},
        {"sliver", Polygon({{0, 0}, {100, 0}, {100, 1e-5}}), true},
        {"out_and_back", Polygon({{0, 0}, {5, 0}, {5, 0.0}, {0, 0}}), false},
        {"far_from_origin", Rect(1e6, -1e6, 1e6 + 1, -1e6 + 1), true},
        {"tiny_square", Rect(0, 0, 1e-4, 1e-4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool raised : {false, true}) {
            CGeometryToleranceScope scope(g_geometryTolerance * (raised ? kChainingToleranceFactor : 1.0));
            double length = 0.0;
            const double area = c.list->SignedArea(&length);
            const double own = length > 0.0 ? std::fabs(area) / length : 0.0;
            const double measures[] = {0.0, kDegenerateAreaFactor * g_geometryTolerance, g_geometryTolerance, 1e-4,
                                       0.5 * own, 0.999 * own, own, 1.001 * own};
            for (const double perLength : measures) {
                int clockwise = -1;
                if (!c.list->AreaSurelyExceeds(perLength, &clockwise))
                    continue;
                EXPECT_GT(std::fabs(area), perLength * length) << perLength;
                EXPECT_EQ(clockwise, area < 0.0 ? 1 : 0) << perLength;
            }
            if (!raised) {
                EXPECT_EQ(c.list->AreaSurelyExceeds(kDegenerateAreaFactor * g_geometryTolerance), c.claimed);
            }
        }
    }
}

// A chain without area (out and back along itself) still gets an answer
// and a clean status.
TEST(CCurveListTest, OrientationOfChainWithoutArea)
{
    auto back = Polygon({{0, 0}, {5, 0}, {5, 0.0}, {0, 0}});
    auto arcBack = Chain({-1, 0}, {{'A', {1, 0}, {0, 0}}, {'C', {-1, 0}, {0, 0}}});
    for (auto* list : {back.get(), arcBack.get()}) {
        const int answer = list->IsClockwise(0);
        EXPECT_TRUE(answer == 0 || answer == 1);
        EXPECT_EQ(GetGeometryGlobal(), S_OK);
        EXPECT_NEAR(list->SignedArea(), 0.0, 1e-9);
    }
}

TEST(CCurveListTest, SelfCrossingListFailsOrientationCheck)
{
    auto eight = Polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_EQ(eight->SelfIntersections(nullptr), 1);
    EXPECT_EQ(eight->IsClockwise(1), 0);
    EXPECT_EQ(GetGeometryGlobal(), E_FAIL);
}

TEST(CCurveListTest, ClassifyPoint)
{
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> list;
        CPoint2D p;
        PointPlace expected;
    };
    const double s = std::sqrt(0.5);
    auto diamond = [&](bool ccw) {
        std::vector<CPoint2D> p = {{0.5, 0.5 - s}, {0.5 + s, 0.5}, {0.5, 0.5 + s}, {0.5 - s, 0.5}};
        if (!ccw)
            std::reverse(p.begin(), p.end());
        return std::shared_ptr<CCurveList>(Polygon(p));
    };
    // The square (0, 0)-(10, 10) with a half-round notch of radius 2 in its
    // top edge, the notch's arc split at its bottom (5, 8), as where another
    // outline touches it there; counter-clockwise or turned round.
    auto notched = [](bool ccw) {
        auto list = std::make_shared<CCurveList>();
        const CPoint2D centre(5, 10);
        list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0)));
        list->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 0), CPoint2D(10, 10)));
        list->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 10), CPoint2D(7, 10)));
        list->Append(std::make_unique<CArcSegment2D>(centre, CPoint2D(7, 10), CPoint2D(5, 8), 0));
        list->Append(std::make_unique<CArcSegment2D>(centre, CPoint2D(5, 8), CPoint2D(3, 10), 0));
        list->Append(std::make_unique<CLineSegment2D>(CPoint2D(3, 10), CPoint2D(0, 10)));
        list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 10), CPoint2D(0, 0)));
        return ccw ? list : std::shared_ptr<CCurveList>(Reversed(*list));
    };
    const Case cases[] = {
        {"inside_square", Rect(0, 0, 1, 1), {0.5, 0.5}, PointPlace::Inside},
        {"right_of_square", Rect(0, 0, 1, 1), {2, 0.5}, PointPlace::Outside},
        {"left_of_square", Rect(0, 0, 1, 1), {-2, 0.5}, PointPlace::Outside},
        {"on_left_side", Rect(0, 0, 1, 1), {0, 0.5}, PointPlace::On},
        {"on_right_side", Rect(0, 0, 1, 1), {1, 0.5}, PointPlace::On},
        {"inside_cw_square", Rect(0, 0, 1, 1, false), {0.5, 0.5}, PointPlace::Inside},
        {"outside_cw_square", Rect(0, 0, 1, 1, false), {1.5, 0.5}, PointPlace::Outside},
        {"inside_circle", Circle(0, 0, 1), {0.2, -0.3}, PointPlace::Inside},
        {"outside_circle", Circle(0, 0, 1), {1.2, 0.9}, PointPlace::Outside},
        {"inside_cw_circle", Circle(0, 0, 1, false), {0.2, 0.3}, PointPlace::Inside},
        {"on_circle", Circle(0, 0, 1), {-1, 0}, PointPlace::On},
        // The probe through the top or bottom of a circle only touches it,
        // and off the origin rounding can make it miss.
        {"top_of_circle", Circle(0.1, 0.7, 0.3), {0.1, 0.7 + 0.3}, PointPlace::On},
        {"bottom_of_circle", Circle(0.1, 0.7, 0.3), {0.1, 0.7 - 0.3}, PointPlace::On},
        {"top_of_another_circle", Circle(1.1, 2.3, 0.7), {1.1, 2.3 + 0.7}, PointPlace::On},
        {"vertex_level_inside_diamond", diamond(true), {0.5, 0.5}, PointPlace::Inside},
        {"vertex_level_right_of_diamond", diamond(true), {3, 0.5}, PointPlace::Outside},
        {"vertex_level_inside_cw_diamond", diamond(false), {0.5, 0.5}, PointPlace::Inside},
        {"top_vertex_level", diamond(true), {0.6, 0.5 + s}, PointPlace::Outside},
        {"inside_gear", Gear(12), {0, 0}, PointPlace::Inside},
        {"outside_gear", Gear(12), {20, 0.3}, PointPlace::Outside},
        {"inside_rounded_rect_corner_level", RoundedRect(0, 0, 10, 5, 1), {9.5, 4.5}, PointPlace::Inside},
        {"outside_rounded_rect_corner", RoundedRect(0, 0, 10, 5, 1), {9.9, 4.9}, PointPlace::Outside},
        // The probe touches the notch at the joint of its two arcs: the
        // chain stays on one side there, as it does without the joint.
        {"level_with_a_split_notch", notched(true), {8, 8}, PointPlace::Inside},
        {"level_with_a_split_notch_cw", notched(false), {8, 8}, PointPlace::Inside},
        {"level_with_a_split_notch_far_right", notched(true), {12, 8}, PointPlace::Outside},
        {"below_a_split_notch", notched(true), {8, 7.9}, PointPlace::Inside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list->ClassifyPoint(c.p, 1), c.expected);
    }
    auto open = Polygon({{0, 0}, {1, 0}, {1, 1}}, false);
    EXPECT_EQ(open->ClassifyPoint({0.5, 0.5}, 1), PointPlace::Outside);
    EXPECT_EQ(GetGeometryGlobal(), E_FAIL);
}

// Two slivers that touch at one point, as a hole between grown outlines
// where a grown circle touches a grown edge: the line x = 0 from (0, -4) to
// (0, 4) and an arc of radius 10 about (10, 0) that touches it at the
// origin, split there or not; mirrored (the arc about (-10, 0)), turned
// round and from every start segment. A probe through the touching point meets two passes of the loop
// there, one going in and one coming out: a point level with it beyond the
// loop is outside, whichever pass the search finds first.
TEST(CCurveListTest, ClassifyPointLevelWithWhereALoopTouchesItself)
{
    for (double side : {1.0, -1.0})
        for (bool split : {false, true})
            for (bool reversed : {false, true}) {
                const double x = side * (10.0 - std::sqrt(84.0));
                const CPoint2D centre(10.0 * side, 0.0);
                std::vector<std::unique_ptr<CSegment2D>> steps;
                steps.push_back(std::make_unique<CLineSegment2D>(CPoint2D(0, -4), CPoint2D(0, 4)));
                steps.push_back(std::make_unique<CLineSegment2D>(CPoint2D(0, 4), CPoint2D(x, 4)));
                const int sense = side > 0.0 ? 1 : 0;
                if (split) {
                    steps.push_back(std::make_unique<CArcSegment2D>(centre, CPoint2D(x, 4), CPoint2D(0, 0), sense));
                    steps.push_back(std::make_unique<CArcSegment2D>(centre, CPoint2D(0, 0), CPoint2D(x, -4), sense));
                } else {
                    steps.push_back(std::make_unique<CArcSegment2D>(centre, CPoint2D(x, 4), CPoint2D(x, -4), sense));
                }
                steps.push_back(std::make_unique<CLineSegment2D>(CPoint2D(x, -4), CPoint2D(0, -4)));
                for (size_t start = 0; start < steps.size(); ++start) {
                    CCurveList drawn;
                    for (size_t k = 0; k < steps.size(); ++k)
                        drawn.Append(steps[(start + k) % steps.size()]->Clone(0));
                    const std::unique_ptr<CCurveList> loop = reversed ? Reversed(drawn) : drawn.Copy();
                    SCOPED_TRACE(::testing::Message() << "side " << side << (split ? " split" : "")
                                                      << (reversed ? " reversed" : "") << " from segment " << start);
                    ASSERT_TRUE(loop->IsClosed());
                    EXPECT_EQ(loop->ClassifyPoint({5.0, 0.0}, 1), PointPlace::Outside);
                    EXPECT_EQ(loop->ClassifyPoint({-5.0, 0.0}, 1), PointPlace::Outside);
                    EXPECT_EQ(loop->ClassifyPoint({0.0, 0.0}, 1), PointPlace::On);
                    EXPECT_EQ(loop->ClassifyPoint({side * 0.2, 2.0}, 1), PointPlace::Inside);
                    EXPECT_EQ(loop->ClassifyPoint({side * 0.2, -2.0}, 1), PointPlace::Inside);
                }
            }
}

TEST(CCurveListTest, ContainsList)
{
    auto big = Rect(0, 0, 10, 10);
    EXPECT_EQ(big->ContainsList(*Rect(2, 2, 4, 4), 1), 1);
    EXPECT_EQ(big->ContainsList(*Rect(12, 2, 14, 4), 1), 0);
    // Every start point lies on the boundary; the end point decides.
    EXPECT_EQ(big->ContainsList(*Polygon({{0, 0}, {10, 0}, {5, 5}}, false), 1), 1);
    EXPECT_EQ(big->ContainsList(*Polygon({{0, 0}, {10, 0}, {5, -5}}, false), 1), 0);
}

TEST(CCurveListTest, BoundsAndLength)
{
    auto rounded = RoundedRect(0, 0, 10, 5, 1);
    double x0, y0, x1, y1;
    rounded->GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, 0, 1e-12);
    EXPECT_NEAR(y0, 0, 1e-12);
    EXPECT_NEAR(x1, 10, 1e-12);
    EXPECT_NEAR(y1, 5, 1e-12);
    double length = 0.0;
    EXPECT_NEAR(rounded->GetLength(&length), 2 * 8 + 2 * 3 + kTwoPi, 1e-9);
    EXPECT_NEAR(length, 2 * 8 + 2 * 3 + kTwoPi, 1e-9);
    auto circle = Circle(1, 2, 3);
    circle->GetBounds(x0, y0, x1, y1);
    EXPECT_NEAR(x0, -2, 1e-12);
    EXPECT_NEAR(y1, 5, 1e-12);
}

TEST(CCurveListTest, SimplifyMergesCollinearRunsButNeverTheWholeChain)
{
    auto rect = Polygon({{0, 0}, {3, 0}, {6, 0.001}, {10, 0}, {10, 5}, {0, 5}});
    rect->Simplify(0.01);
    ASSERT_EQ(rect->GetCount(), 4);
    EXPECT_EQ(rect->segments[0]->GetEndPoint().IsEqual({10, 0}), 1);

    auto collinear = Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
    collinear->Simplify(0.01);
    EXPECT_EQ(collinear->GetCount(), 2);
}

// A rounded rectangle whose straight sides are each four lines bent by 1e-3,
// with the chain starting at a side's start, at a corner's arc or in the
// middle of a side. Each run merges into its first line, which keeps its
// start and takes the run's end; the arcs stay as they were, in their
// places. A closed chain merges round the joint of its ends as anywhere
// else: started in the middle of a side, it keeps the same eight segments
// and starts where the side that took its start in starts.
TEST(CCurveListTest, SimplifyMergesEveryRunBetweenKeptArcs)
{
    std::vector<Step> steps;
    const auto side = [&](CPoint2D from, CPoint2D to, CPoint2D bend) {
        for (int k = 1; k <= 4; ++k)
            steps.push_back({'L', from + (to - from) * (k / 4.0) + bend * (k == 4 ? 0.0 : k % 2 ? 1e-3 : -1e-3), {}});
    };
    side({1, 0}, {9, 0}, {0, 1});
    steps.push_back({'A', {10, 1}, {9, 1}});
    side({10, 1}, {10, 4}, {1, 0});
    steps.push_back({'A', {9, 5}, {9, 4}});
    side({9, 5}, {1, 5}, {0, 1});
    steps.push_back({'A', {0, 4}, {1, 4}});
    side({0, 4}, {0, 1}, {1, 0});
    steps.push_back({'A', {1, 0}, {1, 1}});

    struct Case {
        const char* name;
        size_t first; // the step the chain starts with
        CPoint2D begins; // where the simplified chain starts
        std::vector<CPoint2D> ends; // the end of each segment Simplify keeps
    };
    const std::vector<CPoint2D> corners = {{9, 0}, {10, 1}, {10, 4}, {9, 5}, {1, 5}, {0, 4}, {0, 1}, {1, 0}};
    const Case cases[] = {
        {"side_first", 0, {1, 0}, corners},
        {"arc_first", 4, {9, 0}, {{10, 1}, {10, 4}, {9, 5}, {1, 5}, {0, 4}, {0, 1}, {1, 0}, {9, 0}}},
        {"side_split", 2, {1, 0}, corners},
        {"last_side_split", 17, {0, 4}, {{0, 1}, {1, 0}, {9, 0}, {10, 1}, {10, 4}, {9, 5}, {1, 5}, {0, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Step> rotated(steps.begin() + static_cast<std::ptrdiff_t>(c.first), steps.end());
        rotated.insert(rotated.end(), steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(c.first));
        const CPoint2D start = c.first == 0 ? steps.back().to : steps[c.first - 1].to;
        auto chain = Chain(start, rotated);
        const auto original = Chain(start, rotated);
        chain->Simplify(0.01);
        ASSERT_EQ(chain->GetCount(), static_cast<int>(c.ends.size()));
        const auto same = [](const CPoint2D& a, const CPoint2D& b) {
            return ExactlyEqual(a.x, b.x) && ExactlyEqual(a.y, b.y);
        };
        CPoint2D at = c.begins;
        for (int i = 0; i < chain->GetCount(); ++i) {
            const CSegment2D& segment = *chain->segments[static_cast<size_t>(i)];
            EXPECT_TRUE(same(segment.GetStartPoint(), at)) << i;
            EXPECT_TRUE(same(segment.GetEndPoint(), c.ends[static_cast<size_t>(i)])) << i;
            at = segment.GetEndPoint();
            if (segment.GetType() != kSegmentTypeArc)
                continue;
            // The arc is the one that ended there before, untouched.
            const auto& arc = static_cast<const CArcSegment2D&>(segment);
            int found = 0;
            for (const auto& before : original->segments) {
                if (before->GetType() != kSegmentTypeArc || !same(before->GetEndPoint(), at))
                    continue;
                const auto& was = static_cast<const CArcSegment2D&>(*before);
                found += same(was.centre, arc.centre) && ExactlyEqual(was.radius, arc.radius) && was.ccw == arc.ccw;
            }
            EXPECT_EQ(found, 1) << i;
        }
    }
}

// Lines along a circle, each turning by the same small angle: a run of them
// merges while the vertex nearest the middle of its chord lies within the
// tolerance of the chord. The radius puts that vertex just within (by 1e-4
// of the tolerance) for a run of `run` lines and just beyond for one more,
// so each run stops at exactly `run` lines, and the vertex that stops it is
// one of the oldest of the run. The first run's chord lies along the x
// axis, where the boxes round the run's vertices are at their flattest. The
// chain bulges to the right of its travel when it turns left, so it may then
// only move left; taken the other way it turns right.
TEST(CCurveListTest, SimplifyStopsLongRunsWhereTheirMiddleLeavesTheTolerance)
{
    struct Case {
        const char* name;
        int run;   // lines per merged run
        int lines; // lines in the chain
        CPoint2D centre;
        bool turnsLeft;
        SimplifySide side;
        bool merges;
    };
    const Case cases[] = {
        {"left_either", 400, 1000, {0, 0}, true, SimplifySide::Either, true},
        {"left_to_the_left", 400, 1000, {0, 0}, true, SimplifySide::Left, true},
        {"left_to_the_right", 400, 1000, {0, 0}, true, SimplifySide::Right, false},
        {"right_to_the_right", 400, 1000, {0, 0}, false, SimplifySide::Right, true},
        {"right_to_the_left", 400, 1000, {0, 0}, false, SimplifySide::Left, false},
        {"long_runs", 1554, 4000, {0, 0}, true, SimplifySide::Either, true},
        {"long_runs_far_away", 3000, 7000, {1e5, -1e5}, false, SimplifySide::Right, true},
    };
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double half = 0.02; // half the angle a run turns
        const double step = 2.0 * half / c.run;
        const double radius = tolerance * (1.0 - 1e-4) / (1.0 - std::cos(half));
        std::vector<CPoint2D> vertices;
        for (int j = 0; j <= c.lines; ++j) {
            const double angle = (c.turnsLeft ? 1.0 : -1.0) * (step * j - half);
            vertices.emplace_back(c.centre.x + radius * std::sin(angle), c.centre.y - radius * std::cos(angle));
        }
        CCurveList chain;
        for (int j = 0; j < c.lines; ++j)
            chain.Append(std::make_unique<CLineSegment2D>(vertices[static_cast<size_t>(j)],
                                                          vertices[static_cast<size_t>(j + 1)]));
        chain.Simplify(tolerance, c.side);
        if (!c.merges) {
            EXPECT_EQ(chain.GetCount(), c.lines);
            continue;
        }
        const int runs = (c.lines + c.run - 1) / c.run;
        ASSERT_EQ(chain.GetCount(), runs);
        for (int r = 0; r < runs; ++r) {
            const CPoint2D& end = vertices[static_cast<size_t>(std::min(c.lines, (r + 1) * c.run))];
            EXPECT_TRUE(ExactlyEqual(chain.segments[static_cast<size_t>(r)]->GetEndPoint().x, end.x) &&
                        ExactlyEqual(chain.segments[static_cast<size_t>(r)]->GetEndPoint().y, end.y))
                << r;
        }
    }
}

// A square whose sides are each drawn as 3 000 lines along an axis, one
// vertex of its bottom side (travel +x) moved 1e-4 up, down or not at all:
// the lines of a side merge into one, to either side. A vertex moved to the
// side the chain may move to stays as a corner between two merged lines.
// Moved the other way, it is dropped, but the line from the side's start to
// it would drop the vertices before it on the wrong side: the side breaks
// at the vertex before it instead.
TEST(CCurveListTest, SimplifyMergesFinelyDrawnStraightSides)
{
    const int moved = 1777; // the bottom side's vertex that moves
    struct Case {
        const char* name;
        double bump; // the moved vertex's y
        SimplifySide side;
        int kept; // the bottom side's vertex kept as a corner, or -1
    };
    const Case cases[] = {
        {"straight_either", 0.0, SimplifySide::Either, -1},
        {"straight_right", 0.0, SimplifySide::Right, -1},
        {"straight_left", 0.0, SimplifySide::Left, -1},
        {"up_either", 1e-4, SimplifySide::Either, -1},
        {"up_right", 1e-4, SimplifySide::Right, moved - 1},
        {"up_left", 1e-4, SimplifySide::Left, moved},
        {"down_right", -1e-4, SimplifySide::Right, moved},
        {"down_left", -1e-4, SimplifySide::Left, moved - 1},
    };
    const int perSide = 3000;
    const CPoint2D corners[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPoint2D> vertices;
        for (int side = 0; side < 4; ++side) {
            const CPoint2D from = corners[side];
            const CPoint2D to = corners[(side + 1) % 4];
            for (int k = 0; k < perSide; ++k)
                vertices.push_back(from + (to - from) * (static_cast<double>(k) / perSide));
        }
        vertices[moved].y = c.bump;
        CCurveList chain;
        for (size_t k = 0; k < vertices.size(); ++k)
            chain.Append(std::make_unique<CLineSegment2D>(vertices[k], vertices[(k + 1) % vertices.size()]));
        chain.Simplify(0.01, c.side);
        std::vector<CPoint2D> ends = {corners[1], corners[2], corners[3], corners[0]};
        if (c.kept >= 0)
            ends.insert(ends.begin(), vertices[static_cast<size_t>(c.kept)]);
        ASSERT_EQ(chain.GetCount(), static_cast<int>(ends.size()));
        for (size_t k = 0; k < ends.size(); ++k)
            EXPECT_TRUE(ExactlyEqual(chain.segments[k]->GetEndPoint().x, ends[k].x) &&
                        ExactlyEqual(chain.segments[k]->GetEndPoint().y, ends[k].y))
                << k;
    }
}

TEST(CCurveListTest, SimplifyReplacesOnlyFlatArcs)
{
    auto arcList = [](double sweepDegrees) {
        auto list = std::make_unique<CCurveList>();
        const double a = sweepDegrees * kPi / 180.0;
        list->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0),
                                                     CPoint2D(10 * std::cos(a), 10 * std::sin(a)), 1));
        return list;
    };
    auto flat = arcList(2.0);
    flat->Simplify(0.01);
    EXPECT_EQ(flat->segments[0]->GetType(), kSegmentTypeLine);
    auto curved = arcList(20.0);
    curved->Simplify(0.01);
    EXPECT_EQ(curved->segments[0]->GetType(), kSegmentTypeArc);
}

// A full circle and arcs of nearly a full turn have start and end points
// close together, yet they are anything but flat: they stay arcs, and a
// closed list stays closed.
TEST(CCurveListTest, SimplifyKeepsCirclesAndLargeArcs)
{
    auto circle = Circle(0, 0, 5);
    circle->Simplify(0.01);
    ASSERT_EQ(circle->GetCount(), 1);
    EXPECT_EQ(circle->segments[0]->GetType(), kSegmentTypeArc);
    EXPECT_EQ(circle->IsClosed(), 1);
    EXPECT_NEAR(circle->GetLength(), 10 * kPi, 1e-9);

    auto nearlyFull = std::make_unique<CCurveList>();
    const double a = kTwoPi - 0.001;
    nearlyFull->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(5, 0),
                                                       CPoint2D(5 * std::cos(a), 5 * std::sin(a)), 1));
    nearlyFull->Simplify(0.01);
    EXPECT_EQ(nearlyFull->segments[0]->GetType(), kSegmentTypeArc);
}

// SimplifyKeeps against what Simplify does to a copy: true exactly where
// the copy comes out the same, segment for segment, to the bit. A vertex
// 1e-7 either side of the tolerance, a chain of two lines (never merged
// into one), flat arcs on the side allowed or not.
TEST(CCurveListTest, SimplifyKeepsWhereSimplifyChangesNothing)
{
    const auto arc = [](double sweepDegrees) {
        auto list = std::make_unique<CCurveList>();
        const double a = sweepDegrees * kPi / 180.0;
        list->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0),
                                                     CPoint2D(10 * std::cos(a), 10 * std::sin(a)), 1));
        return list;
    };
    const auto bumped = [](double bump) { return Polygon({{0, 0}, {5, bump}, {10, 0}, {10, 5}, {0, 5}}); };
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> chain;
        SimplifySide side;
        bool keeps;
    };
    const Case cases[] = {
        {"rectangle", Rect(0, 0, 10, 5), SimplifySide::Either, true},
        {"collinear_run", Polygon({{0, 0}, {3, 0}, {6, 0.001}, {10, 0}, {10, 5}, {0, 5}}), SimplifySide::Either,
         false},
        {"two_lines", Polygon({{0, 0}, {1, 0}, {2, 0}}, false), SimplifySide::Either, true},
        {"three_lines", Polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false), SimplifySide::Either, false},
        {"run_across_the_start", Polygon({{5, 0.001}, {10, 0}, {10, 5}, {0, 5}, {0, 0}}), SimplifySide::Either,
         false},
        {"vertex_just_within", bumped(0.01 * (1.0 - 1e-7)), SimplifySide::Either, false},
        {"vertex_just_beyond", bumped(0.01 * (1.0 + 1e-7)), SimplifySide::Either, true},
        {"vertex_within_on_the_other_side", bumped(0.005), SimplifySide::Left, true},
        {"vertex_within_on_its_side", bumped(0.005), SimplifySide::Right, false},
        {"flat_arc", arc(2.0), SimplifySide::Either, false},
        {"flat_arc_other_side", arc(2.0), SimplifySide::Right, true},
        {"curved_arc", arc(20.0), SimplifySide::Either, true},
        {"circle", Circle(0, 0, 5), SimplifySide::Either, true},
        {"rounded_rectangle", RoundedRect(0, 0, 10, 5, 1), SimplifySide::Either, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool keeps = c.chain->SimplifyKeeps(0.01, c.side);
        auto simple = c.chain->Copy();
        simple->Simplify(0.01, c.side);
        bool same = simple->GetCount() == c.chain->GetCount();
        for (int k = 0; same && k < simple->GetCount(); ++k) {
            const CSegment2D& a = *simple->segments[static_cast<size_t>(k)];
            const CSegment2D& b = *c.chain->segments[static_cast<size_t>(k)];
            same = a.GetType() == b.GetType() && ExactlyEqual(a.GetStartPoint().x, b.GetStartPoint().x) &&
                   ExactlyEqual(a.GetStartPoint().y, b.GetStartPoint().y) &&
                   ExactlyEqual(a.GetEndPoint().x, b.GetEndPoint().x) &&
                   ExactlyEqual(a.GetEndPoint().y, b.GetEndPoint().y);
        }
        EXPECT_EQ(keeps, same);
        EXPECT_EQ(keeps, c.keeps);
    }
}

TEST(CCurveListDebugTest, InitializerRoundTrip)
{
    auto rounded = RoundedRect(0, 0, 10, 5, 1);
    const std::string text = ToInitializer(*rounded);
    EXPECT_NE(text.find("{1, 0, 9, 0}"), std::string::npos);
    EXPECT_NE(text.find(", 1}"), std::string::npos);
    auto rebuilt = FromRows({{1, 0, 9, 0}, {9, 0, 10, 1, 9, 1, 1}});
    EXPECT_EQ(ToInitializer(*rebuilt), "{{1, 0, 9, 0},\n {9, 0, 10, 1, 9, 1, 1}}");
}

// Lines that continue one another along a line turned and moved away from
// the origin: the rounding of their ends puts some of them a hair to one
// side of the merged line, which lies on it nonetheless. They merge to
// either side; a pass whose pieces did not kept a stretch of a millimetre
// beside its neighbours, and the next offset of the pass lost it.
TEST(CCurveListTest, SimplifyToASideMergesLinesAlongATurnedLine)
{
    const double along[] = {0.0, 3.3, 7.1, 7.1005, 10.0};
    for (double angle : {kPi / 6.0, 1.0, 2.5})
        for (CPoint2D shift : {CPoint2D(0, 0), CPoint2D(1000, 1000), CPoint2D(-1e4, 3e3)})
            for (SimplifySide side : {SimplifySide::Left, SimplifySide::Right}) {
                SCOPED_TRACE(testing::Message() << "angle " << angle << " at (" << shift.x << ", " << shift.y
                                                << "), side " << static_cast<int>(side));
                const double c = std::cos(angle), s = std::sin(angle);
                const auto at = [&](double x, double y) { return CPoint2D(c * x - s * y, s * x + c * y) + shift; };
                CCurveList chain;
                for (size_t k = 0; k + 1 < std::size(along); ++k)
                    chain.Append(std::make_unique<CLineSegment2D>(at(along[k], 0), at(along[k + 1], 0)));
                chain.Append(std::make_unique<CLineSegment2D>(at(10, 0), at(10, 5)));
                chain.Simplify(0.0005, side);
                EXPECT_EQ(chain.GetCount(), 2);
            }
}

TEST(CCurveListTest, SimplifyToASideMovesTheChainOnlyThatWay)
{
    // Travel is along +x: left is up. A vertex 1e-4 up (or down) is merged
    // away only when the merged line lies on the allowed side of it; a flat
    // counter-clockwise arc bulging down (centre up) becomes its chord only
    // when the chain may move up.
    struct Case {
        const char* name;
        double bump; // the middle vertex's y; 0 for the arc
        bool arc;
        SimplifySide side;
        bool kept; // the vertex or the arc is still there
    };
    const Case cases[] = {
        {"vertex_up_either", 1e-4, false, SimplifySide::Either, false},
        {"vertex_up_right", 1e-4, false, SimplifySide::Right, false},
        {"vertex_up_left", 1e-4, false, SimplifySide::Left, true},
        {"vertex_down_right", -1e-4, false, SimplifySide::Right, true},
        {"vertex_down_left", -1e-4, false, SimplifySide::Left, false},
        {"arc_either", 0, true, SimplifySide::Either, false},
        {"arc_left", 0, true, SimplifySide::Left, false},
        {"arc_right", 0, true, SimplifySide::Right, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCurveList chain;
        chain.Append(std::make_unique<CLineSegment2D>(CPoint2D(-10, 0), CPoint2D(0, 0)));
        if (c.arc) {
            const double r = 1000.0; // sagitta 0.0125 over the chord of 10
            const CPoint2D centre(5.0, std::sqrt(r * r - 25.0));
            chain.Append(std::make_unique<CArcSegment2D>(centre, CPoint2D(0, 0), CPoint2D(10, 0), 1));
        } else {
            chain.Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(5, c.bump)));
            chain.Append(std::make_unique<CLineSegment2D>(CPoint2D(5, c.bump), CPoint2D(10, 0)));
        }
        chain.Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 0), CPoint2D(20, 0)));
        chain.Append(std::make_unique<CLineSegment2D>(CPoint2D(20, 0), CPoint2D(20, 5)));
        chain.Simplify(0.05, c.side);
        bool kept = false;
        for (const auto& s : chain.segments)
            kept = kept || s->GetType() == kSegmentTypeArc ||
                   (std::fabs(s->GetEndPoint().y - c.bump) < 1e-12 && std::fabs(s->GetEndPoint().x - 5) < 1e-12);
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace
