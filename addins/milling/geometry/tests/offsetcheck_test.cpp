// The check of a walk's result: a list that comes nearer to the chain than
// the distance anywhere along a piece is unsound, also where every piece's
// ends keep the distance and where a piece settles whole segments at once
// (by the segment's line or circle, or beside an arc's sweep); a list that
// keeps the distance is sound.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "addins/milling/geometry/chaindistance.h"
#include "addins/milling/geometry/offsetalong.h"
#include "addins/milling/geometry/offsetfilter.h"
#include "addins/milling/geometry/tests/shapes.h"

namespace {

using namespace shapes;
using Lists = std::vector<std::unique_ptr<CCurveList>>;

// A closed list of a half circle above its centre and the chord below it.
std::unique_ptr<CCurveList> HalfDisc(double cx, double cy, double r)
{
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CArcSegment2D>(CPoint2D(cx, cy), CPoint2D(cx + r, cy), CPoint2D(cx - r, cy), 1));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(cx - r, cy), CPoint2D(cx + r, cy)));
    return list;
}

// An open chain of one arc round the origin, counter-clockwise from (5, 0)
// to the given end.
std::unique_ptr<CCurveList> ArcTo(double x, double y)
{
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(5, 0), CPoint2D(x, y), 1));
    return list;
}

TEST(OffsetCheckTest, SoundOnlyWhereEveryPointKeepsTheDistance)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCurveList>()> chain;
        std::function<std::unique_ptr<CCurveList>()> result;
        bool sound;
    };
    auto square = [] { return Rect(0, 0, 10, 10); };
    auto circle = [] { return TwoArcCircle(0, 0, 5); };
    // A line piece above a half disc of radius 5, across the top of its
    // arc, `gap` clear of it (at the origin, or far from it): within 1e-7
    // of the least distance the check allows either way.
    const double least = 1.0 - offsetfilter::DistanceSlack(1.0);
    auto disc = [](double at) { return [at] { return HalfDisc(at, at, 5); }; };
    auto above = [](double at, double gap) { return [at, gap] { return Rect(at - 1, at + 5 + gap, at + 1, at + 8); }; };
    const Case cases[] = {
        // Lines beside lines: the parallel side at the distance keeps it, one
        // at half of it does not.
        {"inner_square", square, [] { return Rect(1, 1, 9, 9); }, true},
        {"side_too_near", square, [] { return Rect(1, 0.5, 9, 9); }, false},
        // An edge whose ends lie far from a side's line on either side of
        // it crosses the side between them.
        {"edge_crosses_side", square, [] { return Polygon({{2, -3}, {8, 3}, {2, 3}}); }, false},
        // Arcs beside arcs: concentric circles inside and outside, and
        // circles off the centre whose far side comes near.
        {"concentric_inside", circle, [] { return TwoArcCircle(0, 0, 4); }, true},
        {"concentric_outside", circle, [] { return TwoArcCircle(0, 0, 6); }, true},
        {"concentric_too_near_inside", circle, [] { return TwoArcCircle(0, 0, 4.5); }, false},
        {"concentric_too_near_outside", circle, [] { return TwoArcCircle(0, 0, 5.5); }, false},
        {"off_centre_clear", circle, [] { return TwoArcCircle(0.5, 0, 3.5); }, true},
        {"off_centre_too_near", circle, [] { return TwoArcCircle(0.5, 0, 4); }, false},
        // Arcs beside lines: a circle round the square's middle, and a half
        // disc whose whole circle comes near a side though the arc does not.
        {"circle_in_square", square, [] { return TwoArcCircle(5, 5, 4); }, true},
        {"circle_too_near_sides", square, [] { return TwoArcCircle(5, 5, 4.5); }, false},
        {"arc_clear_circle_near", square, [] { return HalfDisc(5, 2, 1.5); }, true},
        {"arc_too_near_top", square, [] { return HalfDisc(5, 7, 2.5); }, false},
        // Lines beside an arc's sweep are nearest to its ends; lines within
        // the sweep, of a half and of three quarters of a turn, are not.
        {"line_beside_sweep", [] { return ArcTo(-5, 0); }, [] { return Rect(-9, -9, 9, -1); }, true},
        {"line_beside_sweep_near_end", [] { return ArcTo(-5, 0); }, [] { return Rect(-9, -9, 9, -0.5); }, false},
        {"line_in_sweep", [] { return ArcTo(-5, 0); }, [] { return Rect(-1, 1, 1, 3.5); }, true},
        {"line_in_sweep_near", [] { return ArcTo(-5, 0); }, [] { return Rect(-1, 3.5, 1, 4.5); }, false},
        {"line_beside_long_sweep", [] { return ArcTo(0, -5); }, [] { return Rect(1.5, -9, 9, -1.5); }, true},
        {"line_in_long_sweep_near", [] { return ArcTo(0, -5); }, [] { return Rect(-1, 3.5, 1, 4.5); }, false},
        {"line_in_long_sweep_near_across", [] { return ArcTo(0, -5); }, [] { return Rect(-4.5, -1, -3.5, 1); }, false},
        {"line_in_long_sweep_near_below", [] { return ArcTo(0, -5); }, [] { return Rect(-3.9, -3.9, -3, -3); }, false},
        // Lines across an arc's sweep, clear of its whole circle or not.
        {"line_above_arc_at_distance", disc(0), above(0, 1.0), true},
        {"line_above_arc_just_clear", disc(0), above(0, least + 1e-7), true},
        {"line_above_arc_just_near", disc(0), above(0, least - 1e-7), false},
        {"line_above_arc_far_out_at_distance", disc(1e5), above(1e5, 1.0), true},
        {"line_above_arc_far_out_just_clear", disc(1e5), above(1e5, least + 1e-7), true},
        {"line_above_arc_far_out_just_near", disc(1e5), above(1e5, least - 1e-7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chain = c.chain();
        Lists lists;
        lists.push_back(c.result());
        ASSERT_TRUE(lists.back()->IsClosed());
        EXPECT_EQ(OffsetResultIsSound(*chain, 1.0, lists), c.sound);
        // The chain's own distance tree, as the staged offset hands it on,
        // gives the same answer.
        const CChainDistance tree(*chain, 1.0);
        EXPECT_EQ(OffsetResultIsSound(*chain, 1.0, lists, &tree), c.sound);
    }
}

} // namespace
