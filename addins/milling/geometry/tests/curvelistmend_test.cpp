// Mending drawn outlines within the tolerance: pieces of no length left out,
// points given twice merged, gaps within the tolerance closed, arcs within
// it of their chords made lines, arcs the kernel would read as full circles
// split; wider gaps reported where they open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "addins/milling/geometry/tests/shapes.h"

namespace {

using namespace shapes;
using Points = std::vector<CPoint2D>;

bool Same(const CPoint2D& a, const CPoint2D& b) { return ExactlyEqual(a.x, b.x) && ExactlyEqual(a.y, b.y); }

// A circle of radius r about c drawn as one counter-clockwise arc from angle
// 0 that stops short of a full turn by shortBy rad, with the chord that
// closes it when chord is set.
std::shared_ptr<CCurveList> ShortArc(CPoint2D c, double r, double shortBy, bool chord)
{
    const CPoint2D start = c + CPoint2D(r, 0.0);
    const CPoint2D end = c + CPoint2D(std::cos(-shortBy), std::sin(-shortBy)) * r;
    auto list = std::make_shared<CCurveList>();
    list->Append(std::make_unique<CArcSegment2D>(c, r, start, end, 1));
    if (chord)
        list->Append(std::make_unique<CLineSegment2D>(end, start));
    return list;
}

// The rectangle (0, 0)-(100, 60) with an arc of radius 10 and the given
// sweep (degrees) at the middle of its bottom edge.
std::shared_ptr<CCurveList> RectangleWithTinyArc(double sweepDegrees)
{
    const double half = 0.5 * sweepDegrees * kPi / 180.0;
    const CPoint2D centre(50, 10);
    const CPoint2D a = centre + CPoint2D(-std::sin(half), -std::cos(half)) * 10.0;
    const CPoint2D b = centre + CPoint2D(std::sin(half), -std::cos(half)) * 10.0;
    auto list = std::make_shared<CCurveList>();
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), a));
    list->Append(std::make_unique<CArcSegment2D>(centre, 10.0, a, b, 1));
    list->Append(std::make_unique<CLineSegment2D>(b, CPoint2D(100, 0)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(100, 0), CPoint2D(100, 60)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(100, 60), CPoint2D(0, 60)));
    list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 60), CPoint2D(0, 0)));
    return list;
}

// A chain of lines from pairs of points, gaps and all.
std::shared_ptr<CCurveList> Lines(const std::vector<std::pair<CPoint2D, CPoint2D>>& pieces)
{
    auto list = std::make_shared<CCurveList>();
    for (const auto& [a, b] : pieces)
        list->Append(std::make_unique<CLineSegment2D>(a, b));
    return list;
}

// The chain with its last piece put first.
std::shared_ptr<CCurveList> ChordFirst(std::shared_ptr<CCurveList> chain)
{
    auto list = std::make_shared<CCurveList>();
    list->Append(chain->segments.back()->Clone(0));
    for (size_t k = 0; k + 1 < chain->segments.size(); ++k)
        list->Append(chain->segments[k]->Clone(0));
    return list;
}

// The chain turned about the origin by angle and then moved by shift, each
// point and arc centre worked out anew as an outline placed so would have
// them.
std::shared_ptr<CCurveList> Turned(std::unique_ptr<CCurveList> chain, double angle, CPoint2D shift)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](CPoint2D p) { return CPoint2D(c * p.x - s * p.y, s * p.x + c * p.y) + shift; };
    auto list = std::make_shared<CCurveList>();
    for (const auto& segment : chain->segments) {
        if (segment->GetType() == kSegmentTypeLine) {
            list->Append(std::make_unique<CLineSegment2D>(at(segment->GetStartPoint()), at(segment->GetEndPoint())));
            continue;
        }
        const auto& arc = static_cast<const CArcSegment2D&>(*segment);
        list->Append(std::make_unique<CArcSegment2D>(at(arc.centre), arc.radius, at(arc.GetStartPoint()),
                                                     at(arc.GetEndPoint()), arc.ccw));
    }
    return list;
}

// A count a row does not fix.
constexpr int kEither = -1;

std::shared_ptr<CCurveList> Shared(std::unique_ptr<CCurveList> list) { return std::shared_ptr<CCurveList>(std::move(list)); }

TEST(CurveListMend, MendsWhatLiesWithinTheToleranceAndReportsTheWidestGap)
{
    struct Expected {
        int count;
        int dropped, joined, split;
        std::optional<double> gap; // its width
        CPoint2D gapAt{0, 0};
        double area = 0.0;         // of a chain left closed
        int chorded = 0;
    };
    struct Case {
        const char* name;
        std::shared_ptr<CCurveList> chain;
        Expected expected;
    };
    const double t = kDefaultGeometryTolerance;
    const Case cases[] = {
        {"clean_rectangle", Shared(Rect(0, 0, 100, 60)), {4, 0, 0, 0, {}, {}, 6000}},
        {"clean_rounded_rectangle", Shared(RoundedRect(0, 0, 100, 60, 5)), {8, 0, 0, 0, {}, {}, 6000 - (4 - kPi) * 25}},
        {"point_given_twice", Shared(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {70, 40}, {30, 40}})),
         {4, 1, 0, 0, {}, {}, 800}},
        {"point_given_twice_1e_7_apart", Shared(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {70, 40.0000001}, {30, 40}})),
         {4, 1, 1, 0, {}, {}, 800}},
        // Points 0.4 of the tolerance apart: each within it of the one
        // before, the run of five beyond it.
        {"run_of_close_points",
         Shared(Polygon(Points{{0, 0}, {10, 0}, {10, 0.4 * t}, {10, 0.8 * t}, {10, 1.2 * t}, {10, 1.6 * t}, {10, 10}, {0, 10}})),
         {5, 3, 2, 0, {}, {}, 100}},
        {"open_by_1e_9", Shared(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.000000001}}, false)),
         {4, 0, 1, 0, {}, {}, 800}},
        {"open_by_1e_5", Shared(Polygon(Points{{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.00001}}, false)),
         {4, 0, 0, 0, 1e-5, {30, 20.00001}}},
        {"two_gaps_the_wider_told",
         Lines({{{0, 0}, {10, 0}}, {{10, 0.00002}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0.001}}}),
         {4, 0, 0, 0, 1e-3, {0, 0.001}}},
        // The chord lies within the tolerance of the circle: the two are
        // the circle.
        {"circle_as_an_arc_and_its_chord", ShortArc({50, 30}, 20, 1e-7, true), {1, 1, 1, 0, {}, {}, kPi * 400}},
        {"circle_as_its_chord_and_an_arc", ChordFirst(ShortArc({50, 30}, 20, 1e-5, true)), {1, 1, 1, 0, {}, {}, kPi * 400}},
        // Short of a full turn by more: the chord is a piece of its own,
        // and the arc is split so that it reads as what it is. The arc's
        // end is worked out from its direction, and the chord after it may
        // start off it in the last bit: either joined or not.
        {"circle_with_a_flat_of_0_1", ShortArc({50, 30}, 20, 0.005, true),
         {3, 0, kEither, 1, {}, {}, 400 * (kPi - 0.0025 + 0.5 * std::sin(0.005))}},
        {"circle_as_an_arc_short_by_less_than_the_tolerance", ShortArc({50, 30}, 20, 1e-9, false),
         {1, 0, 1, 0, {}, {}, kPi * 400}},
        {"circle_with_a_chord_of_no_length", ShortArc({50, 30}, 20, 1e-9, true), {1, 1, 1, 0, {}, {}, kPi * 400}},
        {"arc_of_no_sweep_in_an_edge", RectangleWithTinyArc(1e-9), {5, 1, 1, 0, {}, {}, 6000}},
        // Arcs within the tolerance of their chords are those lines: arcs
        // of 1e-9 degrees on a radius of 1e5 (1.7e-6 long, 4e-18 off their
        // chords), turned and off the origin, where the line after each met
        // its circle 1.1e-6 from their joint and read as a crossing; and a
        // bottom edge drawn as an arc of 1e-7 degrees (2.2e-8 off its chord).
        {"arcs_of_no_sweep_of_radius_1e5_turned_far",
         Turned(RectWithTinyArcs(0, 0, 18, 15, 1e5, 1e-9, true), 0.52359877559829882, {1000, 1000}),
         {12, 0, kEither, 0, {}, {}, 270, 4}},
        {"arcs_of_no_sweep_of_radius_1e5_centred_outside_turned",
         Turned(RectWithTinyArcs(0, 0, 20, 16, 1e5, 1e-9, false), 1.0, {0, 1000}), {12, 0, kEither, 0, {}, {}, 320, 4}},
        {"edge_as_an_arc_of_1e_7_degrees", Shared(FlatArcRect(0, 0, 100, 60, 1e-7, true)), {4, 0, 0, 0, {}, {}, 6000, 1}},
        {"needle_thinner_than_the_tolerance", Shared(Polygon(Points{{30, 30}, {70, 30}, {70, 30.0000001}, {30, 30.0000001}})),
         {2, 2, 2, 0, {}, {}, 0}},
        {"all_of_no_length", Shared(Polygon(Points{{5, 5}, {5, 5.0000001}, {5.0000002, 5.0000001}})), {0, 3, 0, 0, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCurveList& chain = *c.chain;
        const MendResult result = chain.Mend();
        EXPECT_EQ(chain.GetCount(), c.expected.count);
        EXPECT_EQ(result.dropped, c.expected.dropped);
        if (c.expected.joined != kEither) {
            EXPECT_EQ(result.joined, c.expected.joined);
        }
        EXPECT_EQ(result.split, c.expected.split);
        EXPECT_EQ(result.chorded, c.expected.chorded);
        ASSERT_EQ(result.gap.has_value(), c.expected.gap.has_value());
        if (result.gap) {
            EXPECT_NEAR(result.gap->width, *c.expected.gap, 1e-12);
            EXPECT_TRUE(Same(result.gap->at, c.expected.gapAt))
                << result.gap->at.x << ", " << result.gap->at.y;
            continue;
        }
        if (chain.GetCount() == 0)
            continue;
        // Every joint is one point, the closing one too, and no piece left
        // has no length.
        for (int k = 0; k < chain.GetCount(); ++k) {
            const CSegment2D& s = *chain.segments[static_cast<size_t>(k)];
            const CSegment2D& next = *chain.segments[static_cast<size_t>((k + 1) % chain.GetCount())];
            EXPECT_TRUE(s.GetEndPoint().IsEqual(next.GetStartPoint())) << "joint " << k;
            EXPECT_GE(s.GetLength(), t) << "piece " << k;
            if (s.GetType() == kSegmentTypeLine || next.GetType() == kSegmentTypeLine) {
                EXPECT_TRUE(Same(s.GetEndPoint(), next.GetStartPoint())) << "joint " << k;
            }
        }
        EXPECT_EQ(chain.SelfIntersections(nullptr), 0);
        EXPECT_NEAR(std::fabs(chain.SignedArea()), c.expected.area, 1e-6 * std::max(1.0, c.expected.area));
    }
}

// A chain mended twice is left as the first mending made it.
TEST(CurveListMend, MendingIsDoneOnce)
{
    auto chain = ShortArc({50, 30}, 20, 0.005, true);
    chain->Mend();
    const MendResult again = chain->Mend();
    EXPECT_EQ(again.dropped + again.joined + again.split, 0);
    EXPECT_FALSE(again.gap.has_value());
}

} // namespace
