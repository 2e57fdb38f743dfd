// The machining checks themselves: exact distances between lines and arcs,
// and toolpaths with a planted fault that the checks must find.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace toolpathcheck;
using toolpathtest::Make;
using Parts = std::vector<std::unique_ptr<CCurveList>>;

PlaneCurve L(double ax, double ay, double bx, double by) { return PlaneCurve::Line({ax, ay}, {bx, by}); }
PlaneCurve A(double cx, double cy, double ax, double ay, double bx, double by, bool ccw = true)
{
    return PlaneCurve::Arc({cx, cy}, {ax, ay}, {bx, by}, ccw);
}

TEST(ToolpathCheck, DistancesBetweenLinesAndArcsAreExact)
{
    struct Case {
        const char* name;
        PlaneCurve a, b;
        double distance;
    };
    const double s = std::sqrt(0.5);
    const Case cases[] = {
        {"parallel_lines", L(0, 0, 10, 0), L(2, 3, 8, 3), 3.0},
        {"crossing_lines", L(0, 0, 10, 10), L(0, 10, 10, 0), 0.0},
        {"line_end_to_line", L(0, 0, 10, 0), L(12, -5, 12, 5), 2.0},
        {"point_to_line", L(5, 4, 5, 4), L(0, 0, 10, 0), 4.0},
        {"line_under_half_circle", L(-5, -1, 5, -1), A(0, 0, 2, 0, -2, 0), 1.0},       // the arc's ends face it
        {"line_over_half_circle", L(-5, 3, 5, 3), A(0, 0, 2, 0, -2, 0), 1.0},         // the arc's top faces it
        {"line_beside_the_missing_half", L(-5, 3, 5, 3), A(0, 0, 2, 0, -2, 0, false), 3.0},
        {"line_tangent_to_circle", L(-5, 2, 5, 2), A(0, 0, 2, 0, 2, 0), 0.0},
        {"line_through_circle", L(-5, 0, 5, 0), A(0, 0, 2, 0, 2, 0), 0.0},
        {"line_inside_circle", L(-0.5, 0, 0.5, 0), A(0, 0, 2, 0, 2, 0), 1.5},
        {"concentric_arcs", A(0, 0, 3, 0, 0, 3), A(0, 0, 0, 5, 5, 0, false), 2.0},
        {"arcs_facing_across_centres", A(0, 0, 0, 1, 0, -1, false), A(5, 0, 5, -1, 5, 1, false), 3.0},
        {"arcs_facing_away", A(0, 0, 0, 1, 0, -1), A(5, 0, 5, -1, 5, 1), 5.0}, // end to end
        {"touching_circles", A(0, 0, 1, 0, 1, 0), A(2, 0, 3, 0, 3, 0), 0.0},
        {"circles_apart", A(0, 0, 1, 0, 1, 0), A(3, 0, 4, 0, 4, 0), 1.0},
        {"circle_inside_circle", A(0, 0, 1, 0, 1, 0), A(0.5, 0, 4.5, 0, 4.5, 0), 2.5},
        {"quarter_arc_to_point", A(0, 0, 1, 0, 0, 1), L(1, 1, 1, 1), std::sqrt(2.0) - 1.0},
        {"quarter_arc_missed_point", A(0, 0, 1, 0, 0, 1), L(-1, -1, -1, -1), std::hypot(2.0, 1.0)},
        {"arc_end_to_diagonal", A(0, 0, s, s, -s, s), L(2, -2, 3, -3), std::hypot(2 - s, 2 + s)},
        // On one carrier, turned so that the two directions are parallel but
        // for the rounding: the ends decide, not a crossing of the carriers.
        {"lines_on_one_carrier",
         L(-0.75416512459885277, -11.693747686898277, 0.44583487540114675, -13.772208655980929),
         L(-8.8791651245988508, 2.3791651245988521, -2.3791651245988521, -8.8791651245988508), 3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Distance(c.a, c.b), c.distance, 1e-12);
        EXPECT_NEAR(Distance(c.b, c.a), c.distance, 1e-12);
    }
}

// A D-shaped ring turned about the origin: its arcs' chords lie in line with
// the ends of its bars, and the points on that line, where the rounding puts
// them on either side of the chord, are counted inside as often as they
// are.
TEST(ToolpathCheck, PointsOnTheChordOfAnArcLieWhereTheyAre)
{
    // A bar from (inset, inset) to (66, inset), a half circle about (66, 29)
    // and back, turned by angle.
    auto dShape = [](double inset, double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        auto at = [&](double x, double y) { return CPoint2D(c * x - s * y, s * x + c * y); };
        auto d = std::make_unique<CCurveList>();
        d->Append(std::make_unique<CLineSegment2D>(at(inset, inset), at(66, inset)));
        d->Append(std::make_unique<CArcSegment2D>(at(66, 29), 29 - inset, at(66, inset), at(66, 58 - inset), 1));
        d->Append(std::make_unique<CLineSegment2D>(at(66, 58 - inset), at(inset, 58 - inset)));
        d->Append(std::make_unique<CLineSegment2D>(at(inset, 58 - inset), at(inset, inset)));
        return d;
    };
    struct Case {
        double y; // on the chord x = 66
        int depth;
    };
    const Case cases[] = {{3.25, 1}, {10.0, 1}, {18.5, 1}, {25.0, 2}, {38.9, 2}, {45.0, 1}, {54.75, 1}};
    for (double angle : {0.0, 0.5, 1.0, 2.0, 3.0}) {
        const auto parts = Make(dShape(0.0, angle), dShape(19.0, angle));
        const OutlineSet outlines(parts);
        const double c = std::cos(angle), s = std::sin(angle);
        for (const Case& k : cases) {
            SCOPED_TRACE("turned " + std::to_string(angle) + ", y " + std::to_string(k.y));
            EXPECT_EQ(outlines.Depth(CPoint2D(c * 66 - s * k.y, s * 66 + c * k.y)), k.depth);
        }
    }
}

// Far from the origin an arc's ends, its centre plus its radius along a
// direction, miss the lines beside them by the rounding of the centre: a
// point level with such a joint lies where it is, whether the ray from it
// passes through the gap or not.
TEST(ToolpathCheck, PointsLevelWithTheJointsOfAnArcLieWhereTheyAre)
{
    // A D from (inset, inset) to (length, inset), a half circle about
    // (length, radius) and back along y = 2 radius - inset, moved by shift.
    auto dShape = [](double length, double radius, double inset, CPoint2D shift) {
        const CPoint2D a = CPoint2D(inset, inset) + shift, b = CPoint2D(length, inset) + shift;
        const CPoint2D c = CPoint2D(length, 2.0 * radius - inset) + shift;
        const CPoint2D e = CPoint2D(inset, 2.0 * radius - inset) + shift;
        auto d = std::make_unique<CCurveList>();
        d->Append(std::make_unique<CLineSegment2D>(a, b));
        d->Append(std::make_unique<CArcSegment2D>(CPoint2D(length, radius) + shift, radius - inset, b, c, 1));
        d->Append(std::make_unique<CLineSegment2D>(c, e));
        d->Append(std::make_unique<CLineSegment2D>(e, a));
        return d;
    };
    // Rings of a D and the same D inset by the ring's width: 3.6 wide, 12.6
    // long, of radius 7.6 at (1e4, 1e5); 14.4 wide, 42.4 long, of radius
    // 24.4 at (1e5, 1e3). An island whose bottom edge is an arc of radius
    // 1.2e8 bulging in, in a rectangle, at (1e4, 1e3).
    const CPoint2D islandAt(1e4, 1e3);
    auto narrowRing = [&] {
        return Make(dShape(12.6, 7.6, 0.0, {1e4, 1e5}), dShape(12.6, 7.6, 3.6, {1e4, 1e5}));
    };
    auto wideRing = [&] {
        return Make(dShape(42.4, 24.4, 0.0, {1e5, 1e3}), dShape(42.4, 24.4, 14.4, {1e5, 1e3}));
    };
    auto island = [&] {
        const auto shift = [&](std::unique_ptr<CCurveList> list) {
            auto out = std::make_unique<CCurveList>();
            for (const auto& segment : list->segments) {
                auto moved = segment->Clone(0);
                if (moved->GetType() == kSegmentTypeArc) {
                    auto& arc = static_cast<CArcSegment2D&>(*moved);
                    arc.centre = arc.centre + islandAt;
                } else {
                    moved->SetStartPoint(moved->GetStartPoint() + islandAt);
                    moved->SetEndPoint(moved->GetEndPoint() + islandAt);
                }
                out->Append(std::move(moved));
            }
            return out;
        };
        return Make(shift(shapes::Rect(-4, -4, 25, 19)),
                    shift(shapes::RectWithEdgeArc(0, 0, 21, 15, 1e9, 1e-5, false)));
    };
    // The flat arc's ends lie 1.5e-8 below the corners of the island.
    const double arcEndY = island()[1]->segments.front()->GetStartPoint().y;
    ASSERT_NEAR(arcEndY, 1e3, 1e-7);
    ASSERT_LT(arcEndY, 1e3);
    struct Case {
        const char* name;
        std::function<Parts()> parts;
        CPoint2D at;
        int depth;
    };
    const Case cases[] = {
        {"left_of_the_ring_level_with_its_top", narrowRing, {9999, 100015.2}, 0},
        {"right_of_the_ring_level_with_its_top", narrowRing, {10021, 100015.2}, 0},
        {"in_the_ring_level_with_the_counters_bottom", wideRing, {100011.15, 1014.4}, 1},
        {"in_the_ring_level_with_the_counters_top", wideRing, {100011.15, 1034.4}, 1},
        {"left_of_the_island_level_with_its_arcs_ends", island, {9999, arcEndY}, 1},
        {"right_of_the_island_level_with_its_arcs_ends", island, {10022, arcEndY}, 1},
        {"in_the_island_above_its_arc", island, {10010.5, 1001}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutlineSet(c.parts()).Depth(c.at), c.depth);
    }
}

// An island 3 from the wall, a distance of 1.5: the free area between them
// is the line x = 58.5 of no width, which no toolpath is asked to. A point
// on it keeps the distance exactly, yet counts as far from the free area as
// the points beside it, whatever grid the coverage is measured on.
TEST(ToolpathCheck, LineOfNoWidthHoldsNoPoint)
{
    const auto parts = Make(shapes::Rect(0, 0, 60, 42), shapes::Rect(42, 8, 57, 13));
    const OutlineSet outlines(parts);
    const FreeArea free(outlines, 1.5, Machining::Inside);
    EXPECT_FALSE(free.Contains({58.5, 10.5}));
    EXPECT_GT(free.DistanceFrom({58.5, 10.5}), 2.0);
    EXPECT_NEAR(free.DistanceFrom({58.5, 10.5}), free.DistanceFrom({58.4, 10.5}), 0.1);
    EXPECT_TRUE(free.Contains({30, 20}));
    EXPECT_EQ(free.DistanceFrom({30, 20}), 0.0);
}

// A rectangle pocket 40 x 30 cut with a tool of radius 3: the real
// toolpath passes, and each planted fault is found.
TEST(ToolpathCheck, FindsGougesUncutAreasAndLostCircles)
{
    const auto parts = Make(shapes::Rect(0, 0, 40, 30), shapes::Circle(20, 15, 4));
    CMillingParams params = toolpathtest::Params(0, -1, 2, 6.0, 0.0);
    CPocketFeature f;
    ASSERT_TRUE(f.ComputeFromContours(parts, params, nullptr).ok());
    const std::vector<CMove> moves = f.Moves();
    const OutlineSet outlines(parts);
    const FreeArea free(outlines, 3.0, Machining::Inside);
    EXPECT_GE(MeasureClearance(moves, outlines, 3.0, Machining::Inside, 0.0).nearest, 3.0 - 1e-6);
    EXPECT_EQ(MeasureCoverage(free, outlines, DeepestCut(moves), 3.0, 0.5, 1e-3).uncut, 0);

    // Moved 2e-6 towards the wall at x = 0: the clearance check sees it.
    std::vector<CMove> shifted = moves;
    for (CMove& m : shifted) {
        m.start.x -= 2e-6;
        m.end.x -= 2e-6;
        m.centre.x -= 2e-6;
    }
    EXPECT_LT(MeasureClearance(shifted, outlines, 3.0, Machining::Inside, 0.0).nearest, 3.0 - 1e-6);

    // Without its outermost pass the corners stand uncut.
    std::vector<CMove> inner;
    double minX = 1e300;
    for (const CMove& m : moves)
        minX = std::min(minX, std::min(m.start.x, m.end.x));
    for (const CMove& m : moves)
        if (std::fabs(m.start.x - minX) > 1e-9 && std::fabs(m.end.x - minX) > 1e-9)
            inner.push_back(m);
    EXPECT_GT(MeasureCoverage(free, outlines, DeepestCut(inner), 3.0, 0.5, 1e-3).uncut, 0);

    // A full circle that is not drawn, and one drawn in the wrong sense.
    CMove circle;
    circle.flag = kMoveArcCounterClockwise;
    circle.start = circle.end = {5, 0, -1};
    circle.centre = {0, 0, -1};
    circle.radius = 5;
    EXPECT_NE(CompareDrawn({circle}, {}, {}, 1e-3), "");
    DrawnMove drawn;
    drawn.arc = true;
    drawn.start = drawn.end = circle.start;
    drawn.centre = circle.centre;
    EXPECT_EQ(CompareDrawn({circle}, {drawn}, {}, 1e-3), "");
    drawn.ccw = false;
    EXPECT_NE(CompareDrawn({circle}, {drawn}, {}, 1e-3), "");

    // An arc of nearly a full turn whose ends lie within the tolerance of
    // each other: drawn, it follows the move; not drawn, the move is lost.
    CMove nearlyFull = circle;
    nearlyFull.end = {5 * std::cos(-0.0004), 5 * std::sin(-0.0004), -1};
    DrawnMove drawnArc = drawn;
    drawnArc.ccw = true;
    drawnArc.end = nearlyFull.end;
    EXPECT_EQ(CompareDrawn({nearlyFull}, {drawnArc}, {}, 2e-3), "");
    EXPECT_EQ(CompareProgram({nearlyFull}, {drawnArc}, {}, 2e-3).difference, "");
    EXPECT_NE(CompareProgram({nearlyFull}, {}, {}, 2e-3).difference, "");
}

// The reader draws a program's first positioning from where the program
// ended: up in place, across at one height and down in place onto the first
// point (each where it moves) are passed over; a move that reaches the
// first point along a slant, or more moves than the positioning makes, are
// not.
TEST(ToolpathCheck, TheFirstPositioningIsNoMoveOfTheToolpath)
{
    const auto line = [](CMovePoint a, CMovePoint b) {
        DrawnMove d;
        d.start = a;
        d.end = b;
        return d;
    };
    CMove down;
    down.flag = kMoveRapid;
    down.start = {0, 0, 10};
    down.end = {0, 0, 2};
    CMove cut;
    cut.flag = kMoveFeedLine;
    cut.start = down.end;
    cut.end = {5, 0, 2};
    const std::vector<DrawnMove> moves = {line(down.start, down.end), line(cut.start, cut.end)};
    struct Case {
        const char* name;
        std::vector<DrawnMove> before;
        bool passed;
    };
    const Case cases[] = {
        {"nothing_before", {}, true},
        {"across_at_the_start_height", {line({30, 40, 10}, {0, 0, 10})}, true},
        {"up_across_and_down",
         {line({30, 40, 5}, {30, 40, 30}), line({30, 40, 30}, {0, 0, 30}), line({0, 0, 30}, {0, 0, 10})}, true},
        {"across_and_down", {line({30, 40, 30}, {0, 0, 30}), line({0, 0, 30}, {0, 0, 10})}, true},
        {"up_and_down_in_place", {line({0, 0, 5}, {0, 0, 30}), line({0, 0, 30}, {0, 0, 10})}, true},
        {"down_onto_the_first_point", {line({0, 0, 30}, {0, 0, 10})}, true},
        {"along_a_slant", {line({30, 40, 0}, {0, 0, 10})}, false},
        {"across_then_along_a_slant", {line({30, 40, 30}, {0, 0, 30}), line({0, 0, 30}, {1, 0, 10})}, false},
        {"down_twice_in_place", {line({0, 0, 50}, {0, 0, 30}), line({0, 0, 30}, {0, 0, 10})}, false},
        {"across_to_another_point", {line({30, 40, 10}, {1, 0, 10})}, false},
        {"two_moves_before", {line({30, 40, 10}, {0, 0, 10}), line({30, 40, 10}, {0, 0, 10})}, false},
        {"four_moves_before",
         {line({30, 40, 5}, {30, 40, 30}), line({30, 40, 30}, {0, 0, 30}), line({0, 0, 30}, {0, 0, 20}),
          line({0, 0, 20}, {0, 0, 10})},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DrawnMove> drawn = c.before;
        drawn.insert(drawn.end(), moves.begin(), moves.end());
        EXPECT_EQ(CompareProgram({down, cut}, drawn, {}, 2e-3).difference.empty(), c.passed);
        EXPECT_EQ(CompareDrawn({down, cut}, drawn, {}, 2e-3).empty(), c.passed);
    }
}

// An arc shorter than the tolerance between two lines (the closing piece
// of a sliver's pass), printed as a block of its own on the print grid,
// straight or as an arc: that block is the arc's, not a move added before
// the line after it.
TEST(ToolpathCheck, AShortArcTakesItsOwnBlock)
{
    const double z = -1.0, radius = 15.5, sweep = 0.00127 / radius;
    CMove first;
    first.flag = kMoveFeedLine;
    first.start = {0, 0, z};
    first.end = {1, 0, z};
    CMove arc;
    arc.flag = kMoveArcClockwise;
    arc.start = first.end;
    arc.centre = {1, -radius, z};
    arc.radius = radius;
    arc.end = {1 + radius * std::sin(sweep), -radius + radius * std::cos(sweep), z};
    CMove last;
    last.flag = kMoveFeedLine;
    last.start = arc.end;
    last.end = {arc.end.x, -5, z};
    const auto line = [](CMovePoint a, CMovePoint b) {
        DrawnMove d;
        d.start = a;
        d.end = b;
        return d;
    };
    const CMovePoint printed{1.001, 0, z};
    DrawnMove printedArc = line(first.end, printed);
    printedArc.arc = true;
    printedArc.ccw = false;
    printedArc.centre = arc.centre;
    for (const DrawnMove& block : {line(first.end, printed), printedArc}) {
        const ProgramComparison c =
            CompareProgram({first, arc, last}, {line(first.start, first.end), block, line(printed, {1.001, -5, z})},
                           {}, 2e-3);
        EXPECT_EQ(c.difference, "") << c;
        EXPECT_EQ(c.mostPiecesPerMove, 1u) << c;
        EXPECT_TRUE(std::isinf(c.shortestAddedPiece)) << c;
    }
}

} // namespace
