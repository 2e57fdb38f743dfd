// Shapes a machinist meets every day on which toolpaths went wrong: islands
// whose grown outline touches or coincides with a pass, parts far from the
// origin, passes that shrink to a point, tiny fillets and jogs, a narrow lip
// by a wall, moves that did not meet. Each row is machined and checked from
// its moves (machining_case.h); the rows the degenerate-shape generator
// found are kept here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/machining_case.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace machiningcase;
using namespace shapes;
using toolpathtest::Make;

// A rounded rectangle 80 x 50 with corners of radius 8, its lower left
// corner at (at, at).
Parts FarRoundedRectangle(double at) { return Make(RoundedRect(at, at, at + 80, at + 50, 8)); }

// An outline turned about the origin by angle and then moved by shift.
std::unique_ptr<CCurveList> Placed(std::unique_ptr<CCurveList> list, double angle, CPoint2D shift)
{
    return TurnedAndMoved(*list, angle, shift);
}

// Islands of radius 2 in an n x n grid at a pitch of 10, 7.5 from the walls
// of a square pocket.
Parts IslandGrid(int n)
{
    const double side = 10.0 * n + 5.0;
    Parts p = Make(Rect(0, 0, side, side));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p.push_back(Circle(7.5 + 10.0 * i, 7.5 + 10.0 * j, 2));
    return p;
}

// A D shape of height 2 radius: a bar from (inset, inset) to (length,
// inset), a half circle about (length, radius) and back, closed at x =
// inset.
std::unique_ptr<CCurveList> DShape(double length, double radius, double inset)
{
    const CPoint2D a(inset, inset), b(length, inset), c(length, 2.0 * radius - inset), e(inset, 2.0 * radius - inset);
    auto d = std::make_unique<CCurveList>();
    d->Append(std::make_unique<CLineSegment2D>(a, b));
    d->Append(std::make_unique<CArcSegment2D>(CPoint2D(length, radius), b, c, 1));
    d->Append(std::make_unique<CLineSegment2D>(c, e));
    d->Append(std::make_unique<CLineSegment2D>(e, a));
    return d;
}

Parts DShapedRing() { return Make(DShape(20.0, 13.0, 0.0), DShape(20.0, 13.0, 6.5)); }

// Round islands of one radius in columns and rows at a pitch, the outer
// ones `margin` from the walls of a rectangle (0, 0) to the width and height
// they make, all turned by `angle` and moved by `shift`.
Parts IslandRows(int columns, int rows, double radius, double pitch, double margin, double angle, CPoint2D shift)
{
    const double w = 2.0 * margin + (columns - 1) * pitch, h = 2.0 * margin + (rows - 1) * pitch;
    Parts p = Make(Placed(Rect(0, 0, w, h), angle, shift));
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            p.push_back(Placed(Circle(margin + i * pitch, margin + j * pitch, radius), angle, shift));
    return p;
}

Parts RectangleWithCloseJogs(double fillet, const std::vector<double>& rises, double gap)
{
    return Make(CloseJogsOutline(fillet, rises, gap));
}

std::vector<Job> FaultJobs()
{
    std::vector<Job> jobs;
    // Islands whose grown outline coincides with a pass or touches it: the
    // island was dropped as lying outside every pass, and the passes stepped
    // on through it.
    const std::pair<const char*, double> gaps[] = {{"exactly", 0.0}, {"plus_1e_7", 1e-7}, {"less_1e_7", -1e-7}};
    for (const auto& [gapName, gap] : gaps)
        for (double step : {40.0, 70.0})
            for (Kind kind : {Kind::Pocket, Kind::ContourInside})
                jobs.push_back({std::string("ring_of_tool_width_") + gapName + "_" + std::to_string(int(step)),
                                [gap = gap] { return Make(Circle(0, 0, 40), Circle(0, 0, 34 + gap)); }, kind, 6.0, 0.0,
                                step});
    for (Kind kind : {Kind::Pocket, Kind::ContourInside})
        jobs.push_back({"square_island_on_a_pass", [] { return Make(Circle(0, 0, 30), Rect(-12, -12, 12, 12)); }, kind,
                        10.0});
    for (Kind kind : {Kind::Pocket, Kind::ContourInside})
        jobs.push_back({"island_touching_the_wall_pass", [] { return Make(Circle(0, 0, 40), Circle(5, 0, 25)); }, kind,
                        10.0});
    // A part far from the origin: tangent lines and arcs of its passes,
    // rounded in their last bits, met at two points microns apart, and a
    // pass came out empty and was linked at (0, 0).
    for (double at : {1e4, 2e4, 5e4, 1e5, -1e4, -1e5})
        jobs.push_back({"far_rounded_rectangle_" + std::to_string(static_cast<long>(at)),
                        [at] { return FarRoundedRectangle(at); }, Kind::Pocket, 2.0, 0.0, 55.0});
    // An island whose bay opens toward the bottom wall through a gap
    // narrower than the tool, beside a lip 0.3 wide: the passes came to
    // distance 0 from its outline.
    for (Kind kind : {Kind::Pocket, Kind::ContourInside})
        jobs.push_back({"island_with_a_narrow_lip_by_a_wall",
                        [] {
                            return Make(Rect(0, 0, 40, 25),
                                        Polygon({{28, 0.45}, {24.7, 0.45}, {24.7, 0.65}, {25, 0.65}, {25, 7}, {15, 7},
                                                 {15, 0.65}, {21.9, 0.65}, {21.9, 0.45}, {12, 0.45}, {12, 10},
                                                 {28, 10}}));
                        },
                        kind, 4.0});
    // A square island in a square, the gap all round a hair (1e-7) narrower
    // than the tool, turned and far from the origin: the ring's corners are
    // cut. The grown island dips 1e-7 into the wall's pass, which at 1e5 was
    // taken for rounding on some sides and not on others, so the crossings
    // of one outline came out partly touching, partly crossing, and two of
    // the four corners were lost.
    for (Kind kind : {Kind::Pocket, Kind::ContourInside})
        jobs.push_back({"ring_a_hair_narrower_than_the_tool_turned_at_1e5",
                        [] {
                            const double g = 2.0 - 1e-7, w = 2.0 * g + 2.0;
                            return Make(Placed(Polygon({{0, 0}, {w, 0}, {w, w}, {0, w}}), 1.0, {1e5, 0}),
                                        Placed(Polygon({{g, g}, {g + 2, g}, {g + 2, g + 2}, {g, g + 2}}), 1.0, {1e5, 0}));
                        },
                        kind, 2.0, 0.0, 70.0});
    // A ring (turned a quarter, which puts its circles' starts on top) whose
    // wall lies past the range a program's numbers hold, its passes' ends
    // inside it: a pass round the island, nearly a full turn, prints as two
    // arcs whose middle lies past the range, and the program is refused, as
    // it must be, although no move ends outside.
    jobs.push_back({"ring_past_the_numbers_a_program_holds",
                    [] {
                        return Make(Placed(Circle(0, 0, 47), kPi / 2.0, {1e4, -1e5}),
                                    Placed(Circle(10.00001, 0, 27), kPi / 2.0, {1e4, -1e5}));
                    },
                    Kind::Pocket, 10.0, 0.0, 55.0});
    // The last pass of a circle whose radius is a whole number of steps
    // beyond the tool shrinks to a point: nothing, not an arc of radius 0.
    jobs.push_back({"circle_shrinking_to_a_point", [] { return Make(Circle(0, 0, 8.2)); }, Kind::Pocket, 2.0});
    // Simple outlines with fillets far smaller than the tool: a line and the
    // fillet after it met twice at their joint and read as crossing.
    for (double radius : {0.01, 1e-5})
        for (Kind kind : {Kind::Pocket, Kind::ContourInside, Kind::ContourOutside})
            jobs.push_back({"rectangle_with_fillets_" + std::to_string(radius),
                            [radius] { return Make(RoundedRect(0, 0, 100, 60, radius)); }, kind, 6.0});
    // Simple outlines with a jog or a spike of 1e-6 in an edge: no pair of
    // their segments crosses, so they are machined as the rectangle.
    const double j = 1e-6;
    const std::pair<const char*, std::vector<CPoint2D>> jogs[] = {
        {"jog_in_bottom_edge", {{0, 0}, {50, 0}, {50, j}, {100, j}, {100, 60}, {0, 60}}},
        {"jog_in_top_edge", {{0, 0}, {100, 0}, {100, 60}, {50, 60}, {50, 60 + j}, {0, 60 + j}}},
        {"jog_in_right_edge", {{0, 0}, {100, 0}, {100, 30}, {100 + j, 30}, {100 + j, 60}, {0, 60}}},
        {"spike_in_bottom_edge", {{0, 0}, {50, 0}, {50, j}, {50, 0}, {100, 0}, {100, 60}, {0, 60}}},
    };
    for (const auto& [name, points] : jogs)
        for (Kind kind : {Kind::Pocket, Kind::ContourInside, Kind::ContourOutside})
            jobs.push_back({name, [points] { return Make(Polygon(points)); }, kind, 6.0});
    // Small islands in a column and in grids at a pitch of 10, their grown
    // outlines touching one another and the walls' passes: a link at depth
    // ran from the point where two outlines touch to the next such point,
    // straight across the island between them.
    for (double step : {40.0, 55.0, 70.0}) {
        jobs.push_back({"three_islands_in_a_column_" + std::to_string(int(step)),
                        [] {
                            Parts p = Make(Rect(0, 0, 55, 55));
                            for (double y : {27.5, 37.5, 47.5})
                                p.push_back(Circle(27.5, y, 2));
                            return p;
                        },
                        Kind::Pocket, 6.0, 0.0, step});
        for (int n : {5, 20})
            jobs.push_back({"grid_of_" + std::to_string(n) + "_by_" + std::to_string(n) + "_islands_" +
                                std::to_string(int(step)),
                            [n] { return IslandGrid(n); }, Kind::Pocket, 6.0, 0.0, step});
    }
    // Rows of round islands as the degenerate-shape generator drew them,
    // turned a quarter and far from the origin.
    struct Rows {
        const char* name;
        int columns, rows;
        double radius, pitch, width;
        CPoint2D shift;
        Kind kind;
        double diameter, step;
    };
    const Rows islandRows[] = {
        {"island_rows_3_by_4_of_radius_6", 3, 4, 6.0, 22.00001, 66.655429312307248, {1e4, -1e5}, Kind::Pocket, 10.0,
         70.0},
        {"island_rows_4_by_3_of_radius_2", 4, 3, 2.0, 6.0000001000000003, 24.617088491545744, {-1e5, 1e4},
         Kind::ContourInside, 2.0, 40.0},
    };
    for (const Rows& r : islandRows)
        jobs.push_back({r.name,
                        [r] {
                            const double margin = (r.width - (r.columns - 1) * r.pitch) / 2.0;
                            return IslandRows(r.columns, r.rows, r.radius, r.pitch, margin, kPi / 2.0, r.shift);
                        },
                        r.kind, r.diameter, 0.0, r.step});
    // A D-shaped ring whose counter is rounded: the pass midway between the
    // wall's and the island's passes round the arc was missing.
    for (Kind kind : {Kind::Pocket, Kind::ContourInside})
        jobs.push_back({"d_shaped_ring", [] { return DShapedRing(); }, kind, 2.0, 0.0, 40.0});
    // The rectangle whose bottom edge is an arc so flat that its centre lies
    // thousands of kilometres off: read as a whole turn, offset by a line
    // that cut into the wall, or refused as a tool that fits nowhere.
    for (double sweep : {1e-5, 1e-4, 1e-3, 3e-3})
        for (bool out : {true, false})
            for (Kind kind : {Kind::Pocket, Kind::ContourInside, Kind::ContourOutside})
                jobs.push_back({std::string("flat_arc_edge_") + (out ? "out_" : "in_") + std::to_string(sweep),
                                [sweep, out] { return Make(FlatArcRect(0, 0, 100, 60, sweep, out)); }, kind, 6.0});
    // Arcs of radius 10 and no sweep to speak of in the middle of each edge:
    // each is a point, not a whole turn about its centre.
    for (bool inside : {true, false})
        for (Kind kind : {Kind::Pocket, Kind::ContourInside, Kind::ContourOutside})
            jobs.push_back({std::string("arcs_of_no_sweep_") + (inside ? "centred_inside" : "centred_outside"),
                            [inside] { return Make(RectWithTinyArcs(0, 0, 100, 60, 10, 1e-9, inside)); }, kind,
                            10.0});
    // As the degenerate-shape generator drew them: the same turned and far
    // from the origin, and arcs of next to no sweep of a radius of 1000,
    // their centres beyond the far side.
    jobs.push_back({"arcs_of_no_sweep_turned_far",
                    [] {
                        return Make(Placed(RectWithTinyArcs(0, 0, 73, 40, 10, 1e-9, true), 0.52359877559829882,
                                           {1000, 10000}));
                    },
                    Kind::ContourInside, 10.0});
    jobs.push_back({"arcs_of_no_sweep_of_radius_1000_turned_far",
                    [] {
                        return Make(Placed(RectWithTinyArcs(0, 0, 66, 38, 1000, 1e-6, true), 1.0, {-100000, 1000}));
                    },
                    Kind::Pocket, 10.0});
    jobs.push_back({"arcs_of_no_sweep_of_radius_1000",
                    [] { return Make(RectWithTinyArcs(0, 0, 66, 38, 1000, 1e-6, true)); },
                    Kind::Pocket, 10.0});
    // Jogs of 1e-7 close together in the bottom edge (steps up, steps down, a
    // notch out and back), with and without corner fillets of 1e-4. Two jogs
    // 1e-3 apart: the offset of the stretch between them was dropped, the
    // wall's pass broke open there and no pass was made at all ("the tool
    // fits nowhere"). Three steps up 1e-4 apart: the wall's pass kept them as
    // lines 1e-4 long, which were dropped as points, so that the pass was
    // open by their length and the next pass inwards came out as nothing:
    // every wall was reached, half the pocket's middle never (the point
    // (30.2, 29.9) lay 19 to 23 beyond the nearest cut).
    const double h = 1e-7;
    const std::tuple<const char*, std::vector<double>, double> closeJogs[] = {
        {"two_steps_up_1e_3_apart", {h, h}, 1e-3},
        {"two_steps_down_1e_3_apart", {-h, -h}, 1e-3},
        {"notch_out_1e_3_apart", {-h, h}, 1e-3},
        {"three_steps_up_1e_4_apart", {h, h, h}, 1e-4},
    };
    struct JogTool {
        Kind kind;
        double diameter, allowance, step;
    };
    const JogTool jogTools[] = {{Kind::Pocket, 10.0, 0.0, 40.0},
                                {Kind::Pocket, 6.0, 0.5, 40.0},
                                {Kind::Pocket, 6.0, 0.5, 55.0},
                                {Kind::ContourInside, 10.0, 0.0, 40.0}};
    for (const auto& [name, rises, gap] : closeJogs)
        for (double fillet : {0.0, 1e-4})
            for (const JogTool& t : jogTools)
                jobs.push_back({std::string(name) + (fillet > 0.0 ? "_with_fillets" : "") + "_" +
                                    std::to_string(int(t.diameter)) + "_" + std::to_string(int(t.step)),
                                [fillet, rises = rises, gap = gap] { return RectangleWithCloseJogs(fillet, rises, gap); },
                                t.kind, t.diameter, t.allowance, t.step});
    jobs.push_back({"two_steps_up_1e_4_apart", [h] { return RectangleWithCloseJogs(0.0, {h, h}, 1e-4); },
                    Kind::Pocket, 2.0, 0.0, 40.0});
    // Jogs 1e-4 apart, the chaining tolerance, as the degenerate-shape
    // generator drew them, turned and far from the origin: the offsets of
    // the stretches between the jogs, and the overhangs of the corner arcs
    // beside them, are about as long as that tolerance, so that a spur's
    // pieces met one another's ends and the outline's by rounding alone.
    // The spurs seemed to branch, were left in, and the wall's pass broke
    // open ("the tool fits nowhere").
    struct FarJogs {
        const char* name;
        double fillet;
        std::vector<double> rises;
        double width, height, at, angle;
        CPoint2D shift;
        Kind kind;
        double diameter, allowance, step;
    };
    const double out = -1e-7, back = 1e-7;
    const FarJogs farJogs[] = {
        {"close_jogs_out_and_back_turned", 0.0, {out, back, out, back, out}, 23, 16, 5, kPi / 6.0, {0, 1000},
         Kind::Pocket, 2.0, 0.0, 40.0},
        {"close_jogs_out_and_back_turned_far", 1e-4, {out, back, out, back, out}, 52, 27, 30, 1.0, {1e4, -1e5},
         Kind::ContourInside, 6.0, 0.25, 40.0},
        {"close_jogs_up_turned_far", 1e-5, {back, back, back, back}, 41, 28, 25, kPi / 6.0, {-1e5, 0},
         Kind::ContourOutside, 6.0, 0.25, 40.0},
    };
    for (const FarJogs& j : farJogs)
        jobs.push_back({j.name,
                        [j] {
                            return Make(Placed(CloseJogsOutline(j.fillet, j.rises, 1e-4, j.width, j.height, j.at),
                                               j.angle, j.shift));
                        },
                        j.kind, j.diameter, j.allowance, j.step});
    // A star of 999 spikes round which the outside contour is a chain of
    // short arcs of the tool's radius: each prints within the tolerance of
    // its move.
    jobs.push_back({"star_of_999_spikes", [] { return Make(Star(999, 47, 50)); }, Kind::ContourOutside, 2.0});
    // D-shaped rings whose rounded counter lies about a whole number of
    // steps from the wall, and an island whose bottom edge is an arc of a
    // radius of 1.2e8, far from the origin, as the degenerate-shape generator
    // drew them. An arc's ends, its centre plus its radius along a
    // direction, miss the lines beside them by the rounding of the centre
    // (1.5e-11 at 1e5, 1.5e-8 for the flat arc); a pass's corner arc that
    // starts level with such a joint was counted outside the machined area
    // by the check's ray, which went through the gap. The toolpaths were
    // sound.
    struct CounterRing {
        const char* name;
        double width, radius, length;
        CPoint2D shift;
        Kind kind;
        double diameter, allowance, step;
    };
    const CounterRing counterRings[] = {
        {"width_3_6_at_1e4_1e5", 3.6000000000000001, 7.5999999999999996, 12.6, {1e4, 1e5}, Kind::ContourOutside, 2.0,
         0.0, 40.0},
        {"width_16_1_at_0_minus_1e5", 16.0999999, 22.0999999, 41.0999999, {0, -1e5}, Kind::ContourOutside, 6.0, 0.25,
         40.0},
        {"width_20_4_at_1e3_1e3", 20.400000000000002, 31.400000000000002, 78.400000000000006, {1e3, 1e3},
         Kind::ContourInside, 6.0, 0.25, 40.0},
        {"width_20_4_at_1e3_1e3", 20.400000000000002, 31.400000000000002, 78.400000000000006, {1e3, 1e3},
         Kind::ContourOutside, 6.0, 0.25, 40.0},
        {"width_14_4_at_1e5_1e3", 14.4, 24.399999999999999, 42.399999999999999, {1e5, 1e3}, Kind::Pocket, 6.0, 0.25,
         70.0},
        {"width_15_9_at_0_1e3", 15.899999999999999, 25.899999999999999, 44.899999999999999, {0, 1e3}, Kind::Pocket, 6.0,
         0.25, 55.0},
    };
    for (const CounterRing& r : counterRings)
        jobs.push_back({std::string("rounded_counter_ring_") + r.name,
                        [r] {
                            return Make(Placed(DShape(r.length, r.radius, 0.0), 0.0, r.shift),
                                        Placed(DShape(r.length, r.radius, r.width), 0.0, r.shift));
                        },
                        r.kind, r.diameter, r.allowance, r.step});
    jobs.push_back({"flat_arc_island_at_1e4_1e3",
                    [] {
                        return Make(Placed(Rect(-4, -4, 25, 19), 0.0, {1e4, 1e3}),
                                    Placed(RectWithEdgeArc(0, 0, 21, 15, 1e9, 1e-5, false), 0.0, {1e4, 1e3}));
                    },
                    Kind::Pocket, 2.0, 0.0, 40.0});
    // Square islands that touch (sharing an edge, part of one, or meeting at
    // a corner) in a rectangle, as the degenerate-shape generator drew them,
    // at the origin and turned far from it. Where a ring's next pass ended
    // between the wall's pass and the united islands' pass, the band left
    // standing between the two was 0.3 wide, and the area that measures it
    // was simplified with the pass tolerance (0.945): the band vanished and
    // a spot 0.16 beyond the tool stayed uncut. Sharing part of an edge, the
    // pass round a sliver left standing closes with an arc 0.00127 long,
    // which prints as a straight block of its own: the check counted that
    // block to the line after it, as a move the toolpath has not.
    struct Touching {
        const char* name;
        double side, margin;
        int kind; // 0: sharing an edge, 1: sharing half of one, 2: meeting at a corner
        double angle;
        CPoint2D shift;
        double diameter, allowance;
    };
    const Touching touching[] = {
        {"squares_sharing_an_edge", 11, 15, 0, 0.0, {0, 0}, 6.0, 0.25},
        {"squares_sharing_an_edge_far_right", 11, 15, 0, 0.0, {10000, 0}, 6.0, 0.25},
        {"squares_sharing_an_edge_far_up", 11, 15, 0, 0.0, {0, 10000}, 6.0, 0.25},
        {"squares_meeting_at_a_corner_turned_far", 11, 15, 2, kPi / 6.0, {100000, 10000}, 6.0, 0.25},
        {"squares_sharing_part_of_an_edge", 12, 25, 1, 0.0, {0, 0}, 10.0, 0.0},
        {"squares_sharing_part_of_an_edge_turned_far", 12, 25, 1, 1.0, {10000, 10000}, 10.0, 0.0},
    };
    for (const Touching& t : touching)
        jobs.push_back({t.name,
                        [t] {
                            const double a = t.side, m = t.margin;
                            const double lift = t.kind == 0 ? 0.0 : t.kind == 1 ? a / 2.0 : a;
                            return Make(Placed(Rect(0, 0, 2.0 * m + 3.0 * a, 2.0 * m + 2.0 * a), t.angle, t.shift),
                                        Placed(Rect(m, m, m + a, m + a), t.angle, t.shift),
                                        Placed(Rect(m + a, m + lift, m + 2.0 * a, m + lift + a), t.angle, t.shift));
                        },
                        Kind::Pocket, t.diameter, t.allowance, 55.0});
    // Arcs of 1e-9 degrees on a radius of 1e5 in the middle of each edge,
    // 1.7e-6 long, turned and moved off the origin: each lies within 4e-18
    // of its chord, and the line after it, nearly tangent, met its circle at
    // the foot of its centre, which the rounding of the turned coordinates
    // put 1.1e-6 from their joint. The picked contour was refused as one
    // that crosses itself.
    struct NoSweep {
        const char* name;
        double width, height;
        bool centresInside;
        double angle;
        CPoint2D shift;
        Kind kind;
        double diameter, allowance, step;
    };
    const NoSweep noSweeps[] = {
        {"arcs_of_no_sweep_of_radius_1e5_inside", 18, 15, true, 0.52359877559829882, {1000, 1000},
         Kind::ContourInside, 2.0, 0.0, 40.0},
        {"arcs_of_no_sweep_of_radius_1e5_inside", 18, 15, true, 0.52359877559829882, {1000, 1000},
         Kind::ContourOutside, 2.0, 0.0, 40.0},
        {"arcs_of_no_sweep_of_radius_1e5_outside", 20, 16, false, 1.0, {0, 1000}, Kind::Pocket, 2.0, 0.0, 55.0},
        {"arcs_of_no_sweep_of_radius_1e5_inside_far", 22, 18, true, 1.0, {-100000, 10000}, Kind::Pocket, 2.0, 0.0,
         70.0},
        {"arcs_of_no_sweep_of_radius_1e5_inside_far_with_allowance", 44, 26, true, 0.52359877559829882,
         {100000, -100000}, Kind::Pocket, 6.0, 0.25, 55.0},
    };
    for (const NoSweep& n : noSweeps)
        jobs.push_back({n.name,
                        [n] {
                            return Make(Placed(RectWithTinyArcs(0, 0, n.width, n.height, 1e5, 1e-9, n.centresInside),
                                               n.angle, n.shift));
                        },
                        n.kind, n.diameter, n.allowance, n.step});
    // An edge arc of 1e-4 degrees and radius 1000 bulging into a turned
    // rectangle, 3.8e-10 off its chord: its offset circle touched the lines'
    // offsets at the arc's middle, the walk trimmed the joints at almost
    // tangent crossings and kept a loop some 2e-6 long for the pocket's wall
    // pass, and the tool fit nowhere. The mend takes such an arc for its
    // chord.
    jobs.push_back({"flat_arc_bulging_in_turned",
                    [] { return Make(Placed(RectWithEdgeArc(0, 0, 66, 48, 1000, 1e-4, false), kPi / 2.0, {0, 0})); },
                    Kind::Pocket, 10.0, 0.0, 40.0});
    return jobs;
}

// A circle of radius 20 about (50, 30) drawn as one arc that stops short of
// a full turn by `shortBy` rad and the chord that closes it.
std::unique_ptr<CCurveList> ArcClosedByChord(double shortBy)
{
    const CPoint2D centre(50, 30), start(70, 30);
    const CPoint2D end = centre + CPoint2D(std::cos(-shortBy), std::sin(-shortBy)) * 20.0;
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CArcSegment2D>(centre, 20.0, start, end, 1));
    list->Append(std::make_unique<CLineSegment2D>(end, start));
    return list;
}

// Islands in the rectangle (0, 0)-(100, 60) as people draw or import them:
// the pocket cut straight through the island it had left out without a
// word (a point given twice, a circle drawn as an arc and a chord, a needle
// thinner than the tolerance), and refused touching islands as crossing.
// Each is machined round as the tool sees it; an island that stays unusable
// (open beyond the tolerance, crossing itself) refuses the feature.
std::vector<Job> PickedIslandJobs()
{
    using Points = std::vector<CPoint2D>;
    struct Island {
        const char* name;
        std::function<Parts()> islands;
        std::optional<FeatureError> refusal = std::nullopt;
    };
    const Island rows[] = {
        {"vertex_given_twice", [] { return Make(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {70, 40}, {30, 40}})); }},
        {"vertex_given_twice_1e_7_apart",
         [] { return Make(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {70, 40.0000001}, {30, 40}})); }},
        {"open_by_1e_9", [] { return Make(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.000000001}}, false)); }},
        {"open_by_1e_5", [] { return Make(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.00001}}, false)); },
         FeatureError::ContourOpen},
        {"open_by_1e_3", [] { return Make(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.001}}, false)); },
         FeatureError::ContourOpen},
        {"circle_as_an_arc_and_its_chord", [] { return Make(ArcClosedByChord(1e-7)); }},
        {"bow_tie", [] { return Make(Polygon(Points{{30, 20}, {70, 40}, {70, 20}, {30, 40}})); },
         FeatureError::ContourCrossesItself},
        {"needle_40_by_1e_7", [] { return Make(Polygon(Points{{30, 30}, {70, 30}, {70, 30.0000001}, {30, 30.0000001}})); }},
        {"islands_sharing_an_edge", [] { return Make(Rect(20, 20, 50, 40), Rect(50, 20, 80, 40)); }},
        {"circles_touching_in_a_row", [] { return Make(Circle(25, 30, 5), Circle(35, 30, 5), Circle(45, 30, 5)); }},
        {"island_touching_the_wall_at_its_corner",
         [] { return Make(Polygon(Points{{50, 0}, {60, 10}, {50, 20}, {40, 10}})); }},
        {"island_in_a_corner_of_the_wall", [] { return Make(Rect(0, 0, 20, 15)); }},
        {"island_tangent_to_the_wall_by_1e_12", [] { return Make(Circle(50, 20 - 1e-12, 20)); }},
    };
    std::vector<Job> jobs;
    for (const Island& row : rows)
        for (Kind kind : {Kind::Pocket, Kind::ContourInside}) {
            Job job{row.name,
                    [islands = row.islands] {
                        Parts parts = Make(Rect(0, 0, 100, 60));
                        for (auto& island : islands())
                            parts.push_back(std::move(island));
                        return parts;
                    },
                    kind, 2.0, 0.0, 40.0};
            job.refusal = row.refusal;
            jobs.push_back(std::move(job));
        }
    return jobs;
}

// The rectangle (0, 0)-(100, 60) whose top edge runs down to `neck`, round
// the circle of radius 5 below it clockwise (material hanging from the wall
// by a neck of no width) and back up; a keyhole.
std::unique_ptr<CCurveList> Keyhole(double neck)
{
    auto list = Polygon({{0, 0}, {100, 0}, {100, 60}, {50, 60}, {50, neck}}, false);
    list->Append(std::make_unique<CArcSegment2D>(CPoint2D(50, neck - 5), 5.0, CPoint2D(50, neck), CPoint2D(50, neck), 0));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(50, neck), CPoint2D(50, 60)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(50, 60), CPoint2D(0, 60)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 60), CPoint2D(0, 0)));
    return list;
}

// Contours that touch themselves without crossing were refused as crossing
// themselves: an island with a spike 1e-7 wide at its foot, the same spike
// into the pocket from its wall, a keyhole and an island with a whisker (a
// line out and back). Each is machined as the tool sees it, at the origin
// and turned far from it.
std::vector<Job> SelfTouchingJobs()
{
    using Points = std::vector<CPoint2D>;
    struct Row {
        const char* name;
        std::function<Parts()> parts;
    };
    const Row rows[] = {
        {"island_with_a_spike_1e_7_wide_at_its_foot",
         [] {
             return Make(Rect(0, 0, 100, 60), Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {50.00000005, 40}, {50, 55},
                                                             {49.99999995, 40}, {30, 40}}));
         }},
        {"wall_with_a_spike_1e_7_wide_at_its_foot",
         [] {
             return Make(Polygon(Points{{0, 0}, {100, 0}, {100, 60}, {50.00000005, 60}, {50, 35}, {49.99999995, 60},
                                        {0, 60}}),
                         Rect(30, 10, 70, 20));
         }},
        {"keyhole", [] { return Make(Keyhole(40)); }},
        {"island_with_a_whisker",
         [] {
             return Make(Rect(0, 0, 100, 60),
                         Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {50, 40}, {50, 52}, {50, 40}, {30, 40}}));
         }},
    };
    std::vector<Job> jobs;
    for (const Row& row : rows)
        for (bool far : {false, true})
            for (Kind kind : {Kind::Pocket, Kind::ContourInside}) {
                Job job{std::string(row.name) + (far ? "_turned_far" : ""),
                        [parts = row.parts, far] {
                            Parts placed = parts();
                            if (far)
                                for (auto& p : placed)
                                    p = Placed(std::move(p), 0.6, {10000, -7000});
                            return placed;
                        },
                        kind, 2.0, 0.0, 55.0};
                jobs.push_back(std::move(job));
            }
    return jobs;
}

// An open arc about c of radius r from angle a0 to a1 (degrees), as a chain.
std::unique_ptr<CCurveList> OpenArc(CPoint2D c, double r, double a0, double a1, bool ccw = true)
{
    const auto at = [&](double degrees) {
        const double a = degrees * kPi / 180.0;
        return c + CPoint2D(std::cos(a), std::sin(a)) * r;
    };
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CArcSegment2D>(c, r, at(a0), at(a1), ccw ? 1 : 0));
    return list;
}

// Two lines that do not meet: a chain with a gap of `gap` at (10, 0).
std::unique_ptr<CCurveList> ChainWithGap(double gap)
{
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, gap), CPoint2D(10, 10)));
    return list;
}

// Chains picked for the curve feature that touch themselves or one another:
// the feature cut only the line of a chain whose end touched its own first
// piece and said nothing, and refused chains meeting end to end, at a T or
// tangentially as crossing. Each is cut along as picked; a chain that
// crosses itself, two chains that cross, a chain with a gap or of no length
// refuse the feature.
std::vector<Job> CurveJobs()
{
    using Points = std::vector<CPoint2D>;
    struct Row {
        const char* name;
        std::function<Parts()> chains;
        std::optional<FeatureError> refusal = std::nullopt;
    };
    const Row rows[] = {
        {"end_touching_its_own_first_piece_and_a_line",
         [] {
             return Make(Polygon(Points{{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 0}}, false),
                         Polygon(Points{{0, 20}, {20, 20}}, false));
         }},
        {"corner_on_its_own_corner",
         [] { return Make(Polygon(Points{{0, 0}, {10, 5}, {20, 0}, {20, 10}, {10, 5}, {0, 10}}, false)); }},
        {"closed_touching_itself_at_a_corner",
         [] { return Make(Polygon(Points{{0, 0}, {10, 5}, {20, 0}, {20, 10}, {10, 5}, {0, 10}})); }},
        {"running_back_along_itself", [] { return Make(Polygon(Points{{0, 0}, {20, 0}, {20, 5}, {20, 0}, {10, 0}}, false)); }},
        {"end_to_end", [] { return Make(Polygon(Points{{0, 0}, {10, 0}}, false), Polygon(Points{{10, 0}, {10, 10}}, false)); }},
        {"end_to_end_closing_a_square",
         [] {
             return Make(Polygon(Points{{0, 0}, {10, 0}, {10, 10}}, false), Polygon(Points{{10, 10}, {0, 10}, {0, 0}}, false));
         }},
        {"t_junction", [] { return Make(Polygon(Points{{0, 0}, {20, 0}}, false), Polygon(Points{{10, 0}, {10, 10}}, false)); }},
        {"t_junction_at_a_corner",
         [] { return Make(Polygon(Points{{0, 0}, {10, 0}, {20, 5}}, false), Polygon(Points{{10, 0}, {10, -10}}, false)); }},
        {"line_tangent_to_a_circle", [] { return Make(Polygon(Points{{0, 0}, {20, 0}}, false), Circle(10, 5, 5)); }},
        {"arcs_tangent_outside", [] { return Make(OpenArc({0, 0}, 5, 180, 360), OpenArc({10, 0}, 5, 0, 180)); }},
        {"arc_tangent_inside_a_circle", [] { return Make(Circle(0, 0, 10), OpenArc({5, 0}, 5, -60, 60)); }},
        {"lines_along_one_another",
         [] { return Make(Polygon(Points{{0, 0}, {20, 0}}, false), Polygon(Points{{5, 0}, {15, 0}}, false)); }},
        {"circles_touching_far_from_the_origin", [] { return Make(Circle(1e5, 1e5, 5), Circle(1e5 + 10, 1e5, 5)); }},
        {"crossing_itself", [] { return Make(Polygon(Points{{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false)); },
         FeatureError::ChainCrossesItself},
        {"crossing_itself_at_a_corner",
         [] { return Make(Polygon(Points{{0, 0}, {10, 5}, {20, 10}, {20, 0}, {10, 5}, {0, 10}}, false)); },
         FeatureError::ChainCrossesItself},
        {"crossing", [] { return Make(Polygon(Points{{0, 0}, {10, 10}}, false), Polygon(Points{{0, 10}, {10, 0}}, false)); },
         FeatureError::ChainsCross},
        {"crossing_at_a_corner",
         [] { return Make(Polygon(Points{{0, 0}, {10, 0}, {20, 5}}, false), Polygon(Points{{10, -5}, {10, 5}}, false)); },
         FeatureError::ChainsCross},
        {"crossing_a_circle", [] { return Make(Circle(0, 0, 5), Polygon(Points{{-10, 0}, {10, 0}}, false)); },
         FeatureError::ChainsCross},
        {"gap_of_1e_3", [] { return Make(ChainWithGap(1e-3)); }, FeatureError::ChainHasGap},
        {"gap_of_1e_9", [] { return Make(ChainWithGap(1e-9)); }},
        {"point", [] { return Make(Polygon(Points{{5, 5}, {5, 5.0000001}}, false)); }, FeatureError::ChainIsPoint},
    };
    std::vector<Job> jobs;
    for (const Row& row : rows) {
        Job job{row.name, row.chains, Kind::Curve, 4.0};
        job.refusal = row.refusal;
        jobs.push_back(std::move(job));
    }
    return jobs;
}

// Islands in round numbers whose grown outlines meet, touch or line up with
// one another, the wall's passes or the start of a circle: a boss inside a
// ring of islands, bosses on a bolt circle whose grown outlines pass through
// one point, and the smallest parts of a random search. Each was cut
// through, left out or left uncut in some orders of its islands or some
// placements only, so each is machined with its islands as picked, reversed
// and rotated by one, at the origin and turned by 33 degrees far from it.
struct MeetingCase {
    std::string name;
    std::function<Parts()> parts; // the boundary first
    std::vector<Kind> kinds;
    double diameter, allowance;
    std::vector<double> steps;
};

Parts Arranged(Parts parts, int order, bool turned)
{
    if (order == 1)
        std::reverse(parts.begin() + 1, parts.end());
    else if (order == 2 && parts.size() > 2)
        std::rotate(parts.begin() + 1, parts.begin() + 2, parts.end());
    if (!turned)
        return parts;
    Parts placed;
    for (auto& part : parts)
        placed.push_back(Placed(std::move(part), 33.0 * kPi / 180.0, {10000, -7000}));
    return placed;
}

// A ring of n circles of radius 2 at 10 from the centre round a centre
// circle of radius 2, picked first, in a circle of the given radius.
Parts RingRoundACentre(int n, double boundary)
{
    Parts p = Make(Circle(0, 0, boundary), Circle(0, 0, 2));
    for (int k = 0; k < n; ++k)
        p.push_back(Circle(10.0 * std::cos(2.0 * kPi * k / n), 10.0 * std::sin(2.0 * kPi * k / n), 2));
    return p;
}

// n bosses of radius 5 on a bolt circle of radius 10 (boss radius plus the
// tool's, so every grown outline passes through the centre).
Parts BoltCircle(int n, std::unique_ptr<CCurveList> boundary)
{
    Parts p = Make(std::move(boundary));
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n;
        p.push_back(Circle(k == 0 ? 10.0 : 10.0 * std::cos(a), k == 0 ? 0.0 : 10.0 * std::sin(a), 5));
    }
    return p;
}

std::vector<MeetingCase> MeetingCases()
{
    const std::vector<Kind> both = {Kind::Pocket, Kind::ContourInside};
    std::vector<MeetingCase> cases = {
        {"ring_of_6_round_a_centre", [] { return RingRoundACentre(6, 17.5); }, both, 2.0, 0.0, {55.0, 70.0}},
        {"ring_of_6_round_a_centre_r_3", [] { return RingRoundACentre(6, 21.5); }, both, 6.0, 0.0, {55.0, 70.0}},
        {"three_bosses_on_a_bolt_circle",
         [] {
             return Make(Rect(-30, -30, 30, 30), Circle(10, 0, 5), Circle(-5, 8.660254037844386, 5),
                         Circle(-5, -8.660254037844386, 5));
         },
         both, 10.0, 0.0, {40.0, 55.0, 70.0}},
        {"two_bosses_on_a_bolt_circle", [] { return BoltCircle(2, Rect(-30, -30, 30, 30)); }, both, 10.0, 0.0,
         {55.0}},
        {"six_touching_bosses_in_a_circle_25", [] { return BoltCircle(6, Circle(0, 0, 25)); }, both, 10.0, 0.0,
         {55.0}},
        {"six_touching_bosses_in_a_circle_24_9", [] { return BoltCircle(6, Circle(0, 0, 24.9)); }, both, 10.0, 0.0,
         {55.0}},
        {"grown_edge_level_with_a_circle_start",
         [] { return Make(Rect(0, 0, 40, 40), Rect(10, 0.5, 20, 8), Circle(30, 9, 1)); }, both, 2.0, 0.0, {40.0}},
        {"cw_circle_by_the_top_wall", [] { return Make(Rect(0, 0, 40, 40), Circle(30, 39, 0.5, false)); }, both, 2.0,
         0.0, {40.0}},
        {"cw_circle_and_a_rectangle",
         [] { return Make(Rect(0, 0, 69, 33), Circle(45, 18, 5, false), Rect(51, 19, 55, 22)); }, both, 1.0, 0.5,
         {40.0}},
        {"two_rectangles_with_allowance",
         [] { return Make(Rect(0, 0, 112, 88), Rect(32, 3, 44, 23), Rect(66, 30, 69, 35)); }, both, 6.0, 0.5,
         {40.0, 55.0, 70.0}},
        // The grown octagon crosses both grown rectangles, which touch
        // along x = 14.5: their union ran that edge down and back up as a
        // slit, and the cut of it from the wall's pass took the crossing on
        // the slit for the one pass found first; the pass ran along the
        // top and left walls through the cw rectangle (random part 3159).
        {"rectangles_along_an_edge_and_octagon",
         [] {
             return Make(Rect(0, 0, 45, 22), Rect(19, 7, 26, 21), RegularPolygon({12, 3}, 1.5, 8, kPi / 2.0),
                         Rect(2, 13, 10, 18, false));
         },
         both, 8.0, 0.5, {40.0}},
        // The inset wall and two grown outlines leave a free area a
        // hundredth across, shorter than the check's samples along them:
        // the toolpath round it read as one where the tool fits nowhere.
        {"free_area_a_hundredth_across",
         [] {
             return Make(Circle(0, 0, 13.873842864336568),
                         Circle(2.887798026388582, 5.847775256335362, 5.268298298413816, false),
                         Rect(-5.866292756401146, -6.340941150922541, 10.781597012691718, 0.43119587757180167, false),
                         TwoArcCircle(-7.856773039202994, 9.614855232855719, 0.9788466669394413, false));
         },
         both, 8.0, 0.5, {70.0}},
        {"grown_edge_ending_on_the_inset_circle",
         [] { return Make(Circle(0, 0, 60), Rect(-51, -5, -33, 0)); }, both, 9.0, 0.0, {40.0}},
        {"grown_rects_edge_by_a_circle",
         [] { return Make(Rect(0, 0, 40, 30), Rect(12, 2, 14, 10), Circle(19, 16, 1.5), Rect(22, 1, 28, 22)); }, both,
         8.0, 0.0, {55.0}},
        {"grown_rects_edge_by_a_circle_mirrored",
         [] { return Make(Rect(-40, 0, 0, 30), Rect(-14, 2, -12, 10), Circle(-19, 16, 1.5), Rect(-28, 1, -22, 22)); },
         both, 8.0, 0.0, {55.0}},
        {"island_a_tool_width_from_the_wall", [] { return Make(Rect(0, 0, 60, 42), Rect(42, 8, 57, 13)); }, both, 2.0,
         0.5, {40.0}},
        // The wall's pass and a grown edge of the triangle cross twice, at the
        // band's tip and beyond the neck by its lower corner: the band
        // between them was lost where the cut at the tip took the far point.
        {"band_beyond_a_neck_by_a_triangle",
         [] {
             return Make(Circle(0, 0, 16), Polygon(std::vector<CPoint2D>{{-12, 8}, {-8, -9}, {4, 3}}),
                         Circle(11, -1, 2));
         },
         {Kind::Pocket}, 1.0, 0.0, {70.0}},
        // The grown islands leave a hole pinched where the grown circle
        // about (11, -3) touches the grown rectangle's edge x = 4.5, and
        // the grown circle starts at (17.5, -3), level with the pinch. The
        // probe from that start met the hole's edge and its arc at the
        // pinch and read whichever the merge had put first: where the line
        // came first, the grown circle stood in the hole and the tool went
        // round it at depth through the rectangle (random part 9643,
        // shuffled).
        {"start_level_with_a_pinch",
         [] {
             return Make(Circle(0, 0, 24.5), Rect(-11, -6, -1, 7), Circle(12, 15, 2), Rect(15, 3, 16, 14),
                         Circle(-1, 17, 1.5), Circle(11, -3, 1), Circle(4, -17, 6.5));
         },
         both, 10.0, 0.5, {70.0}},
        {"start_level_with_a_pinch_mirrored",
         [] {
             return Make(Circle(0, 0, 24.5), Rect(-11, -7, -1, 6), Circle(12, -15, 2), Rect(15, -14, 16, -3),
                         Circle(-1, -17, 1.5), Circle(11, 3, 1), Circle(4, 17, 6.5));
         },
         both, 10.0, 0.5, {70.0}},
        {"four_islands_in_a_circle_of_two_arcs",
         [] {
             return Make(TwoArcCircle(0, 0, 60), RegularPolygon({-2, 21}, 2, 5), Circle(10, 28, 2.5, false),
                         Circle(-28, 28, 9.5), TwoArcCircle(7, 41, 7.5));
         },
         both, 10.0, 0.5, {55.0}},
        {"four_rectangles_in_a_rectangle",
         [] {
             return Make(Rect(0, 0, 36, 50), Rect(10, 9, 24, 17), RoundedRect(10, 19, 29, 26, 3.5),
                         Rect(1, 28, 13, 35), Rect(1, 13, 6, 18));
         },
         both, 3.0, 0.0, {40.0, 55.0, 70.0}},
        // Two islands' passes a little more than the tool's width apart at a
        // neck; one step further their grown outlines meet and, merged with
        // a third, are cut into the wall's pass through a mouth narrower
        // than the tool. That pass grown by the tool radius closes over the
        // bay and holds its inside as a hole; the hole was counted as cut,
        // and the band between the two islands' passes (a few tenths wide)
        // was left standing (random parts 4634 and 5124).
        {"band_between_island_passes_in_a_closed_bay",
         [] {
             return Make(TwoArcCircle(0, 0, 33.16), RegularPolygon({-14.84, 14.76}, 6.43, 8, 4.2),
                         Circle(-5.98, 3.71, 3.43, false), Circle(-13.16, -3.85, 2.77),
                         Rect(-28.9, 11.64, -25.82, 13.02));
         },
         {Kind::Pocket}, 2.0, 0.0, {70.0}},
        {"band_between_polygon_passes_in_a_closed_bay",
         [] {
             return Make(Rect(0, 0, 106.66, 76.56), RegularPolygon({62.32, 35.2}, 4.94, 8, 5.34, false),
                         Circle(99.95, 64.33, 5.04, false), RegularPolygon({75.87, 54.38}, 8.65, 6, 4.63));
         },
         {Kind::Pocket}, 3.0, 0.5, {70.0}},
        // The same on an island's side: the outline merged round the circle
        // and the two rectangles has a bay between the circle's pass and
        // the wall's pass, its mouth narrower than the tool; that outline
        // grown by the tool radius holds the bay as an inner loop, which was
        // counted as reached, and a band a tenth wide was left (random part
        // 5886, turned).
        {"band_in_a_closed_bay_of_an_island_pass",
         [] {
             const double a = 6.2374;
             return Make(Placed(Circle(0, 0, 45.29), a, {0, 0}), Placed(Rect(5.2, -25.76, 23.5, -18.23), a, {0, 0}),
                         Placed(Circle(12.59, -11.23, 3.05, false), a, {0, 0}),
                         Placed(Rect(-3.5, -15.57, 2, -2.68), a, {0, 0}));
         },
         {Kind::Pocket}, 1.0, 0.0, {70.0}},
        // The grown islands leave a hole pinched where the grown circle
        // about (16, 5) touches the grown rectangle's edge x = 2.5; the
        // probe from the circle's start, level with the pinch, met the
        // hole's two passes there and read the first found, so the grown
        // circle stood in the hole and the tool went round it at depth
        // through the other islands (random part 2447).
        {"hole_pinched_by_a_grown_circle",
         [] {
             return Make(TwoArcCircle(0, 0, 31), TwoArcCircle(9, -6, 3.5), Rect(-18, -9, -2, 10), Circle(16, 5, 9),
                         RoundedRect(-18, 14, 6, 22, 3));
         },
         both, 9.0, 0.0, {55.0}},
        // The first pass one step in falls apart into the main loop and two
        // bays, beside the thin rectangle and beside the square on its
        // corner; every piece round the bays crosses another, and the walk
        // lost both: the pocket left them uncut (random part 1166).
        {"bays_of_crossed_pieces",
         [] {
             return Make(Rect(0, 0, 88, 47), Circle(55, 14, 2.5), RoundedRect(28, 18, 50, 41, 2.5),
                         TwoArcCircle(63, 9, 5.5), RegularPolygon({40, 11}, 3, 4, 4.71238898038469),
                         Rect(14, 6, 15, 19), RoundedRect(19, 26, 24, 42, 2));
         },
         {Kind::Pocket}, 7.0, 0.5, {40.0}},
        // The wall's pass, cut by the grown circle, the grown bar and the
        // grown small rectangle, offset by the step falls apart into runs;
        // the lobe between the wall, the bar and the small rectangle is
        // bounded only by crossed pieces, and the walk lost it from some
        // start segments: 0.57 beyond the tool uncut (random part 5082,
        // turned).
        {"lobe_of_crossed_pieces_by_a_wall_arc",
         [] {
             const double a = 4.5807;
             return Make(Placed(TwoArcCircle(0, 0, 51), a, {0, 0}), Placed(Circle(-26, 6, 8.5, false), a, {0, 0}),
                         Placed(RoundedRect(-22, 20, -20, 37, 0.5), a, {0, 0}),
                         Placed(Rect(-45, 14, -43, 18), a, {0, 0}));
         },
         {Kind::Pocket}, 10.0, 0.0, {40.0}},
        // The same where the wall's second pass meets a grown circle: 1.1
        // beyond the tool uncut in some orders of the islands (random part
        // 7539, shuffled).
        {"band_of_crossed_pieces_by_a_wall_and_a_circle",
         [] {
             return Make(Rect(0, 0, 67, 84), Circle(28, 33, 2.5), TwoArcCircle(20, 11, 3, false),
                         TwoArcCircle(19, 70, 5.5), Rect(36, 3, 60, 9, false), TwoArcCircle(29, 57, 10, false));
         },
         {Kind::Pocket}, 8.0, 0.0, {55.0}},
    };
    for (int n : {5, 8, 10, 12})
        cases.push_back({"ring_of_" + std::to_string(n) + "_round_a_centre",
                         [n] { return RingRoundACentre(n, 17.5); }, {Kind::Pocket}, 2.0, 0.0, {55.0, 70.0}});
    return cases;
}

std::vector<Job> MeetingJobs()
{
    std::vector<Job> jobs;
    for (const MeetingCase& c : MeetingCases())
        for (int order = 0; order < 3; ++order)
            for (bool turned : {false, true})
                for (Kind kind : c.kinds)
                    for (size_t at = 0; at < c.steps.size(); ++at) {
                        // A contour takes no step-over: the first serves.
                        if (kind != Kind::Pocket && at > 0)
                            continue;
                        const double step = c.steps[at];
                        const char* orders[] = {"", "_reversed", "_rotated"};
                        jobs.push_back({c.name + orders[order] + (turned ? "_turned_far" : "") + "_" +
                                            std::to_string(int(step)),
                                        [parts = c.parts, order, turned] { return Arranged(parts(), order, turned); },
                                        kind, c.diameter, c.allowance, step});
                    }
    return jobs;
}

class ToolpathFault : public EntityComponentTest, public testing::WithParamInterface<Job> {};

TEST_P(ToolpathFault, IsSound)
{
    const Job& job = GetParam();
    const Outcome outcome = Machine(job);
    for (const std::string& fault : Check(job, outcome))
        ADD_FAILURE() << job << ": " << fault;
}

std::string JobName(const testing::TestParamInfo<Job>& info)
{
    std::string name = info.param.name + "_" + KindName(info.param.kind);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolpathFault, testing::ValuesIn(FaultJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(MeetingOutlines, ToolpathFault, testing::ValuesIn(MeetingJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(PickedIslands, ToolpathFault, testing::ValuesIn(PickedIslandJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(PickedChains, ToolpathFault, testing::ValuesIn(CurveJobs()), JobName);
INSTANTIATE_TEST_SUITE_P(SelfTouching, ToolpathFault, testing::ValuesIn(SelfTouchingJobs()), JobName);

} // namespace
