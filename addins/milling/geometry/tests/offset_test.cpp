// Curve offset: the table of characteristic cases and property tests over
// random and adversarial contours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "addins/milling/geometry/curvelistdebug.h"
#include "addins/milling/geometry/offsetfilter.h"
#include "addins/milling/geometry/tests/shapes.h"

namespace {

using namespace shapes;

using Results = std::vector<std::unique_ptr<CCurveList>>;

int CountArcs(const CCurveList& list)
{
    int arcs = 0;
    for (const auto& s : list.segments)
        arcs += s->GetType() == kSegmentTypeArc;
    return arcs;
}

TEST(OffsetTest, ZeroDistanceCopies)
{
    auto square = Rect(0, 0, 10, 10);
    Results results;
    ASSERT_EQ(square->Offset(1e-7, 0, results, 0, 0.0, 0, 0.0), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->GetCount(), 4);
    EXPECT_NEAR(SignedArea(*results[0]), 100.0, 1e-9);
}

TEST(OffsetTest, SquareInsideAndOutside)
{
    struct Case {
        const char* name;
        double distance;
        int side;
        int segments, arcs;
        double area, length;
    };
    const Case cases[] = {
        {"inside", 1.0, 0, 4, 0, 64.0, 32.0},
        {"outside", 1.0, 1, 8, 4, 140.0 + kPi, 40.0 + kTwoPi},
        {"outside_by_negative_distance", -1.0, 0, 8, 4, 140.0 + kPi, 40.0 + kTwoPi},
        {"inside_by_negative_distance", -1.0, 1, 4, 0, 64.0, 32.0},
        {"inside_collapses", 6.0, 0, 0, 0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto square = Rect(0, 0, 10, 10);
        Results results;
        const int count = square->Offset(c.distance, c.side, results, 0, 0.0, 0, 0.0);
        if (c.segments == 0) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(count, 1);
        EXPECT_EQ(results[0]->GetCount(), c.segments);
        EXPECT_EQ(CountArcs(*results[0]), c.arcs);
        EXPECT_EQ(results[0]->IsClosed(), 1);
        EXPECT_NEAR(SignedArea(*results[0]), c.area, 1e-9);
        EXPECT_NEAR(results[0]->GetLength(), c.length, 1e-9);
    }
}

TEST(OffsetTest, CornerLimitJoinsSlightBendsSharp)
{
    // A pentagon whose apex bends by 10 degrees.
    const double t = std::tan(5.0 * kPi / 180.0);
    auto shape = Polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10 + 10 * t}, {0, 10}});
    Results sharp, round;
    ASSERT_EQ(shape->Offset(1.0, 1, sharp, 1, 165.0, 0, 0.0), 1);
    ASSERT_EQ(shape->Offset(1.0, 1, round, 0, 165.0, 0, 0.0), 1);
    EXPECT_EQ(CountArcs(*round[0]), 5);
    // The 90- and 95-degree corners stay round, the 10-degree bend becomes sharp.
    EXPECT_EQ(CountArcs(*sharp[0]), 4);
    EXPECT_EQ(sharp[0]->GetCount(), 9);
}

TEST(OffsetTest, OpenLineKeepsNoCaps)
{
    auto line = Polygon({{0, 0}, {10, 0}}, false);
    Results results;
    ASSERT_EQ(line->Offset(1.0, 0, results, 0, 0.0, 0, 0.0), 1);
    ASSERT_EQ(results[0]->GetCount(), 1);
    EXPECT_EQ(results[0]->GetStartPoint().IsEqual({0, 1}), 1);
    EXPECT_EQ(results[0]->GetEndPoint().IsEqual({10, 1}), 1);
}

TEST(OffsetTest, FailingSegments)
{
    // Every arc of a circle of radius 1 fails inwards by 2.
    auto circle = TwoArcCircle(0, 0, 1);
    Results results;
    EXPECT_EQ(circle->Offset(2.0, 0, results, 0, 0.0, 0, 0.0), 0);
    EXPECT_TRUE(results.empty());
    // A single circle offsets to a single circle.
    auto single = Circle(0, 0, 3);
    ASSERT_EQ(single->Offset(1.0, 0, results, 0, 0.0, 0, 0.0), 1);
    EXPECT_NEAR(static_cast<CArcSegment2D&>(*results[0]->segments[0]).radius, 2.0, 1e-12);
}

TEST(OffsetTest, PinchedShapeSplitsInTwo)
{
    // Two 10 x 10 squares joined by a 2-wide neck: an inward offset of 1.5
    // leaves two islands.
    auto dumbbell = Polygon({{0, 0}, {10, 0}, {10, 4}, {14, 4}, {14, 0}, {24, 0}, {24, 10}, {14, 10}, {14, 6},
                             {10, 6}, {10, 10}, {0, 10}});
    Results results;
    ASSERT_EQ(dumbbell->Offset(1.5, 0, results, 0, 0.0, 0, 0.0), 2);
    // Each island is the 7 x 7 square with a small bulge towards the neck,
    // where the rounded neck corners leave room.
    for (const auto& island : results) {
        EXPECT_EQ(island->IsClosed(), 1);
        EXPECT_GT(SignedArea(*island), 49.0);
        EXPECT_LT(SignedArea(*island), 49.5);
    }
    EXPECT_NEAR(SignedArea(*results[0]), SignedArea(*results[1]), 1e-9);
}

// The offset of a closed chain is the same whichever of its segments comes
// first: where it falls apart into loops, the loops kept must not depend on
// the segment the walk starts at.
TEST(OffsetTest, LoopsKeptDoNotDependOnTheFirstSegment)
{
    struct Case {
        const char* name;
        std::vector<CSegmentRow> rows;
        double distance;
        size_t loops;
    };
    const Case cases[] = {
        // The pass round four islands in round numbers, offset inwards by
        // the next step: a channel between two islands closes, and starting
        // at the wall's left edge the walk kept only the small bay and lost
        // the main loop.
        {"channel_closing_between_two_islands",
         {{1.5, 11.5, 1.5, 1.5},
          {1.5, 1.5, 34.5, 1.5},
          {34.5, 1.5, 34.5, 48.5},
          {34.5, 48.5, 1.5, 48.5},
          {1.5, 48.5, 1.5, 36.5},
          {1.5, 36.5, 13, 36.5},
          {13, 36.5, 14.5, 35, 13, 35, -1},
          {14.5, 35, 14.5, 28},
          {14.5, 28, 14.414213562373096, 27.5, 13, 28, -1},
          {14.414213562373096, 27.5, 25.5, 27.5},
          {25.5, 27.5, 30.5, 22.5, 25.5, 22.5, -1},
          {30.5, 22.5, 25.5, 17.5, 25.5, 22.5, -1},
          {25.5, 17.5, 25.414213562373096, 17.5},
          {25.414213562373096, 17.5, 25.5, 17, 24, 17, -1},
          {25.5, 17, 25.5, 9},
          {25.5, 9, 24, 7.5, 24, 9, -1},
          {24, 7.5, 10, 7.5},
          {10, 7.5, 8.5, 9, 10, 9, -1},
          {8.5, 9, 8.5, 17},
          {8.5, 17, 10, 18.5, 10, 17, -1},
          {10, 18.5, 10.5, 18.5},
          {10.5, 18.5, 8.5, 22.5, 13.5, 22.5, -1},
          {8.5, 22.5, 10.5, 26.5, 13.5, 22.5, -1},
          {10.5, 26.5, 1.5, 26.5},
          {1.5, 26.5, 1.5, 19.5},
          {1.5, 19.5, 6, 19.5},
          {6, 19.5, 7.5, 18, 6, 18, -1},
          {7.5, 18, 7.5, 13},
          {7.5, 13, 6, 11.5, 6, 13, -1},
          {6, 11.5, 1.5, 11.5}},
         1.65, 2},
        // The pass round six islands offset inwards by the step falls apart
        // into the main loop and two bays: one beside a peninsula, one
        // between a grown square on its corner and two grown circles. Every
        // piece round either bay crosses another piece, so no piece that
        // crosses nothing lies on them; the walk lost both.
        {"bays_made_of_crossed_pieces",
         {{18.464101615137753, 4, 54.922252789298241, 4},
          {54.922252789298241, 4.0000000000000018, 53.595913870382049, 7.6534621926112747, 63, 9, -1},
          {53.595913870382049, 7.6534621926112756, 48.500461506191627, 14.077455584067263, 55, 14, -1},
          {48.500461506191627, 14.077455584067263, 47.5, 14, 47.5, 20.5, -1},
          {47.5, 14, 45.656854249492383, 14},
          {45.656854249492383, 14, 45.828427124746192, 13.82842712474619},
          {45.828427124746192, 13.82842712474619, 45.828427124746192, 8.1715728752538102, 43, 11, -1},
          {45.828427124746192, 8.1715728752538102, 42.828427124746192, 5.1715728752538102},
          {42.828427124746192, 5.1715728752538102, 37.171572875253808, 5.171572875253811, 40, 8, -1},
          {37.171572875253808, 5.171572875253811, 34.171572875253808, 8.1715728752538119},
          {34.171572875253808, 8.1715728752538119, 34.171572875253808, 13.828427124746192, 37, 11.000000000000002, -1},
          {34.171572875253808, 13.828427124746192, 34.343145750507617, 14},
          {34.343145750507617, 14, 30.5, 14},
          {30.5, 14, 24, 20.5, 30.5, 20.5, -1},
          {24, 20.5, 24, 22.34314575050762},
          {24, 22.34314575050762, 22, 22, 22, 28, -1},
          {22, 22, 21, 22},
          {21, 22, 15, 28, 21, 28, -1},
          {15, 28, 15, 40},
          {15, 40, 15.803847577293368, 43, 21, 40, -1},
          {15.803847577293368, 43, 4, 43},
          {4, 43, 4, 4},
          {4, 4, 10.535898384862247, 4},
          {10.535898384862247, 3.9999999999999996, 10, 6, 14, 6, -1},
          {10, 6, 10, 19},
          {10, 19, 14, 23, 14, 19, -1},
          {14, 23, 15, 23},
          {15, 23, 19, 19, 15, 19, -1},
          {19, 19, 19, 6},
          {19, 6, 18.464101615137753, 3.9999999999999996, 15, 6, -1}},
         2.8, 3},
    };
    for (const Case& c : cases) {
        const auto chain = FromRows(c.rows);
        for (int mirrored = 0; mirrored < 2; ++mirrored) {
            // The mirror image, run the other way round: the inside stays on the left.
            std::unique_ptr<CCurveList> shape = chain->Copy();
            if (mirrored) {
                std::vector<CSegmentRow> rows;
                for (int k = shape->GetCount() - 1; k >= 0; --k) {
                    const CSegment2D& s = *shape->segments[k];
                    const CPoint2D a = s.GetStartPoint(), b = s.GetEndPoint();
                    CSegmentRow row{-b.x, b.y, -a.x, a.y};
                    if (s.GetType() == kSegmentTypeArc) {
                        const auto& arc = static_cast<const CArcSegment2D&>(s);
                        row.cx = -arc.centre.x;
                        row.cy = arc.centre.y;
                        // Mirrored and run backwards, an arc keeps its sense.
                        row.sense = arc.ccw ? 1 : -1;
                    }
                    rows.push_back(row);
                }
                shape = FromRows(rows);
            }
            double firstLength = 0.0, firstArea = 0.0;
            for (int start = 0; start < shape->GetCount(); ++start) {
                CCurveList rotated;
                for (int k = 0; k < shape->GetCount(); ++k)
                    rotated.segments.push_back(shape->segments[(start + k) % shape->GetCount()]->Clone(0));
                Results results;
                rotated.Offset(c.distance, 0, results, 0, 0.0, 0, 0.0);
                EXPECT_EQ(results.size(), c.loops)
                    << c.name << ", mirrored " << mirrored << ", starting at segment " << start;
                double length = 0.0, area = 0.0;
                for (const auto& list : results) {
                    EXPECT_EQ(list->IsClosed(), 1);
                    length += list->GetLength();
                    area += std::fabs(SignedArea(*list));
                }
                if (start == 0) {
                    firstLength = length;
                    firstArea = area;
                }
                EXPECT_NEAR(length, firstLength, 1e-9)
                    << c.name << ", mirrored " << mirrored << ", starting at segment " << start;
                EXPECT_NEAR(area, firstArea, 1e-9)
                    << c.name << ", mirrored " << mirrored << ", starting at segment " << start;
            }
        }
    }
}

TEST(OffsetTest, OutwardOffsetKeepsItsOuterLoop)
{
    // An island with a bay that opens down through a mouth narrower than
    // twice the distance, beside a lip 0.3 wide: the walk's result kept the
    // bay's loop and lost the outline round the island, which the filtering
    // offset makes instead.
    auto island = Polygon({{28, 0.45}, {24.7, 0.45}, {24.7, 0.65}, {25, 0.65}, {25, 7}, {15, 7}, {15, 0.65},
                           {21.9, 0.65}, {21.9, 0.45}, {12, 0.45}, {12, 10}, {28, 10}});
    const int clockwise = island->IsClockwise(0);
    ASSERT_EQ(clockwise, 1);
    for (OffsetStaging staging : {OffsetStaging::Staged, OffsetStaging::OneGo}) {
        SCOPED_TRACE(staging == OffsetStaging::Staged ? "staged" : "one go");
        OffsetOptions options;
        options.side = OffsetOptions::Side::Left;
        options.staging = staging;
        Results results;
        ASSERT_EQ(island->Offset(2.0, options, results), 2);
        int outer = 0;
        for (const auto& r : results) {
            r->IsClockwise(0);
            if (r->clockwise == clockwise && r->ContainsList(*island, 0)) {
                ++outer;
                double minX, minY, maxX, maxY;
                r->GetBounds(minX, minY, maxX, maxY);
                EXPECT_NEAR(minX, 10.0, 1e-9);
                EXPECT_NEAR(minY, -1.55, 1e-9);
                EXPECT_NEAR(maxX, 30.0, 1e-9);
                EXPECT_NEAR(maxY, 12.0, 1e-9);
            }
        }
        EXPECT_EQ(outer, 1);
    }
}

struct PropertyFailure {
    std::string what;
};

// Checks the offset of a closed source against the properties every result
// must have; returns a description of the first failure, or an empty text.
std::string CheckOffset(CCurveList& source, double d, int side, const Results& results, double tol)
{
    const int sourceClockwise = source.IsClockwise(0);
    for (const auto& result : results) {
        if (result->IsClosed() != source.IsClosed())
            return "result closedness differs from the source";
        // A region that has shrunk to a line has no orientation.
        const bool flat = std::fabs(SignedArea(*result)) < 1e-6;
        if (source.IsClosed() && !flat && result->IsClockwise(0) != sourceClockwise)
            return "result orientation differs from the source";
        for (const CPoint2D& q : Sample(*result, 8)) {
            const double distance = DistanceTo(source, q);
            if (std::fabs(distance - std::fabs(d)) > tol)
                return "point (" + std::to_string(q.x) + ", " + std::to_string(q.y) + ") lies at " +
                       std::to_string(distance) + " from the source";
        }
    }
    (void)side;
    return {};
}

struct PropertyCase {
    std::string name;
    std::shared_ptr<CCurveList> source;
};

std::vector<PropertyCase> AdversarialContours()
{
    std::vector<PropertyCase> cases;
    cases.push_back({"square", Rect(0, 0, 10, 10)});
    cases.push_back({"cw_square", Rect(0, 0, 10, 10, false)});
    cases.push_back({"circle", Circle(1, 2, 5)});
    cases.push_back({"two_arc_circle", TwoArcCircle(0, 0, 5, false)});
    cases.push_back({"rounded_rect", RoundedRect(0, 0, 20, 8, 2)});
    cases.push_back({"gear", Gear(16)});
    cases.push_back({"cw_gear", Reversed(*Gear(10))});
    cases.push_back({"l_shape", Polygon({{0, 0}, {10, 0}, {10, 3}, {3, 3}, {3, 10}, {0, 10}})});
    cases.push_back({"comb", Polygon({{0, 0}, {20, 0}, {20, 10}, {17, 10}, {17, 3.2}, {13, 3.2}, {13, 10}, {7, 10},
                                      {7, 3.2}, {3, 3.2}, {3, 10}, {0, 10}})});
    cases.push_back({"tiny_segments", Polygon({{0, 0}, {5, 0}, {5, 2e-6}, {10, 2e-6}, {10, 10}, {0, 10}})});
    cases.push_back({"collinear_run", Polygon({{0, 0}, {2, 0}, {4, 0}, {6, 0}, {10, 0}, {10, 10}, {0, 10}})});
    cases.push_back({"near_collinear", Polygon({{0, 0}, {5, 1e-7}, {10, 0}, {10, 10}, {0, 10}})});
    cases.push_back({"self_touching_slot", Polygon({{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 2}, {5, 10}, {0, 10}})});
    // A tangent chain: a half circle continued by lines that touch it.
    {
        auto slot = std::make_shared<CCurveList>();
        slot->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0)));
        slot->Append(std::make_unique<CArcSegment2D>(CPoint2D(10, 3), CPoint2D(10, 0), CPoint2D(10, 6), 1));
        slot->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 6), CPoint2D(0, 6)));
        slot->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 3), CPoint2D(0, 6), CPoint2D(0, 0), 1));
        cases.push_back({"stadium", slot});
    }
    // A concave arc in a square (a bite) and tangent arcs of opposite sense.
    {
        auto bite = std::make_shared<CCurveList>();
        bite->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(10, 0)));
        bite->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 0), CPoint2D(10, 10)));
        bite->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 10), CPoint2D(8, 10)));
        bite->Append(std::make_unique<CArcSegment2D>(CPoint2D(5, 10), CPoint2D(8, 10), CPoint2D(2, 10), 0));
        bite->Append(std::make_unique<CLineSegment2D>(CPoint2D(2, 10), CPoint2D(0, 10)));
        bite->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 10), CPoint2D(0, 0)));
        cases.push_back({"bite", bite});
        auto wave = std::make_shared<CCurveList>();
        wave->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), CPoint2D(2, 0)));
        wave->Append(std::make_unique<CArcSegment2D>(CPoint2D(4, 0), CPoint2D(2, 0), CPoint2D(6, 0), 0));
        wave->Append(std::make_unique<CArcSegment2D>(CPoint2D(8, 0), CPoint2D(6, 0), CPoint2D(10, 0), 1));
        wave->Append(std::make_unique<CLineSegment2D>(CPoint2D(10, 0), CPoint2D(12, 0)));
        wave->Append(std::make_unique<CLineSegment2D>(CPoint2D(12, 0), CPoint2D(12, 8)));
        wave->Append(std::make_unique<CLineSegment2D>(CPoint2D(12, 8), CPoint2D(0, 8)));
        wave->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 8), CPoint2D(0, 0)));
        cases.push_back({"tangent_wave", wave});
    }
    return cases;
}

TEST(OffsetPropertyTest, AdversarialContours)
{
    const double distances[] = {0.5, 1.0, 1.7, 2.5, -0.5, -1.3, -3.0};
    for (PropertyCase& c : AdversarialContours()) {
        for (double d : distances) {
            for (int corner = 0; corner < 2; ++corner) {
                SCOPED_TRACE(testing::Message() << c.name << " d=" << d << " corner=" << corner << "\n"
                                                << ToInitializer(*c.source));
                Results results;
                const int side = c.source->IsClockwise(0);
                const int count = c.source->Offset(d, side, results, corner, 165.0, 0, 0.0);
                ASSERT_EQ(count, static_cast<int>(results.size()));
                EXPECT_EQ(CheckOffset(*c.source, d, side, results, corner ? 0.2 * std::fabs(d) : 1e-4), "");
                if (d < 0.0) {
                    EXPECT_GE(count, 1);
                }
            }
        }
    }
}

TEST(OffsetPropertyTest, RandomStars)
{
    const unsigned seed = 424242;
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_real_distribution<double> distance(0.2, 3.0);
    for (int round = 0; round < 60; ++round) {
        auto star = RandomStar(random, 5 + round % 17, 4.0, 12.0);
        const double d = distance(random) * (round % 2 ? 1.0 : -1.0);
        SCOPED_TRACE(testing::Message() << "round " << round << " d=" << d << "\n" << ToInitializer(*star));
        Results results;
        const int side = star->IsClockwise(0);
        star->Offset(d, side, results, 0, 0.0, 0, 0.0);
        EXPECT_EQ(CheckOffset(*star, d, side, results, 1e-4), "");
    }
}

// Where a jagged outline bends only a little and no corner limit joins the
// bend sharp, the walk's corner arc can be a few ten-thousandths long: at
// the chaining tolerance, at which offsets are oriented, chained and
// simplified, its ends agree and it would read as a full circle of the
// offset's radius. No arc of an offset reads so unless it is one.
TEST(OffsetPropertyTest, NoShortArcReadsAsAFullCircleAtTheChainingTolerance)
{
    for (const unsigned seed : {1u, 10u, 30u}) {
        std::mt19937 random(seed);
        const int n = 200 + static_cast<int>(seed * 137) % 1800;
        const double jitter = 0.1 + 0.05 * (seed % 10), radius = n / kTwoPi;
        auto star = RandomStar(random, n, radius - jitter, radius + jitter);
        const int inwards = star->IsClockwise(0);
        for (const double share : {0.007, 0.015, 0.03}) {
            const double d = 2.0 * radius * share;
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", distance " << d);
            for (const int simplify : {0, 1}) {
                Results results;
                star->Offset(d, inwards, results, 0, 0.0, simplify, 0.0005);
                ASSERT_FALSE(results.empty());
                for (const auto& list : results) {
                    for (const auto& segment : list->segments) {
                        if (segment->GetType() != kSegmentTypeArc)
                            continue;
                        const auto& arc = static_cast<const CArcSegment2D&>(*segment);
                        const bool whole = arc.IsFullCircle();
                        CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
                        EXPECT_EQ(arc.IsFullCircle(), whole) << "arc of radius " << arc.radius << ", length "
                                                             << arc.GetLength();
                    }
                }
            }
        }
    }
}

// A rectangle whose bottom edge is an arc so flat that its centre lies
// kilometres off, offset inside and out, at the plain tolerance and at the
// toolpaths' raised one: one closed outline, every point of it at the
// distance from the rectangle or farther, its bottom the arc's offset (an
// arc about the same centre, the radius grown or shrunk by the distance on
// the right side), nowhere a whole turn. The same rectangle with arcs of
// next to no sweep in its edges offsets as the plain rectangle: each such
// arc is a point.
TEST(OffsetPropertyTest, FlatArcsAndArcsOfNoSweepOffsetAsWhatTheyAre)
{
    const double d = 3.0;
    for (const double raised : {1.0, 100.0}) {
        CGeometryToleranceScope tolerance(kDefaultGeometryTolerance * raised);
        for (const double sweep : {1e-5, 1e-4, 1e-3, 3e-3, 1e-2}) {
            for (const bool out : {true, false}) {
                for (const int side : {0, 1}) {
                    SCOPED_TRACE(testing::Message()
                                 << sweep << " degrees, " << (out ? "bulging out" : "bulging in")
                                 << (side ? ", outside" : ", inside") << ", tolerance times " << raised);
                    auto part = FlatArcRect(0, 0, 100, 60, sweep, out);
                    const auto& edge = static_cast<const CArcSegment2D&>(*part->segments[0]);
                    Results results;
                    ASSERT_EQ(part->Offset(d, side, results, 1, 165.0, 0, 0.0), 1);
                    const CCurveList& offset = *results[0];
                    EXPECT_TRUE(offset.IsClosed());
                    // The tolerance, and the rounding of points on a circle
                    // of that radius.
                    const double slack = 1e-6 + 1e-15 * edge.radius;
                    for (const CPoint2D& p : Sample(offset, 8))
                        EXPECT_GT(DistanceTo(*part, p), d - slack) << "(" << p.x << ", " << p.y << ")";
                    int flatArcs = 0;
                    for (const auto& segment : offset.segments) {
                        if (segment->GetType() != kSegmentTypeArc)
                            continue;
                        const auto& arc = static_cast<const CArcSegment2D&>(*segment);
                        EXPECT_FALSE(arc.IsFullCircle()) << "radius " << arc.radius;
                        if (arc.radius < 1e5)
                            continue;
                        ++flatArcs;
                        EXPECT_LT((arc.centre - edge.centre).Length(), 1e-6 * edge.radius);
                        // Outside a counter-clockwise chain is its right: the
                        // arc turning the chain's way grows there.
                        const bool grows = (side == 1) == (edge.ccw != 0);
                        EXPECT_NEAR(arc.radius, edge.radius + (grows ? d : -d), 1e-6 * edge.radius);
                    }
                    EXPECT_EQ(flatArcs, 1);
                    const double area = std::fabs(SignedArea(offset)) - std::fabs(SignedArea(*part));
                    const double perimeter = 2.0 * (100.0 + 60.0);
                    EXPECT_NEAR(area, side ? d * perimeter + kPi * d * d : -d * perimeter + 4.0 * d * d, 0.1);
                }
            }
        }
        for (const double sweep : {1e-9, 1e-7}) {
            for (const bool inside : {true, false}) {
                SCOPED_TRACE(testing::Message() << sweep << " degrees centred " << (inside ? "inside" : "outside")
                                                << ", tolerance times " << raised);
                auto part = RectWithTinyArcs(0, 0, 100, 60, 10, sweep, inside);
                Results results;
                ASSERT_EQ(part->Offset(5.0, 0, results, 1, 165.0, 0, 0.0), 1);
                EXPECT_NEAR(std::fabs(SignedArea(*results[0])), 90.0 * 50.0, 1e-3);
                double length = 0.0;
                for (const auto& segment : results[0]->segments)
                    length += segment->GetLength();
                EXPECT_NEAR(length, 2.0 * (90.0 + 50.0), 1e-3);
            }
        }
    }
}

// Offsetting out and back in gives back the source (up to its rounded
// concave corners, of which a convex polygon has none).
TEST(OffsetPropertyTest, OutAndBackInRestoresConvexPolygon)
{
    std::vector<CPoint2D> points;
    for (int k = 0; k < 9; ++k)
        points.push_back({10 * std::cos(kTwoPi * k / 9), 10 * std::sin(kTwoPi * k / 9)});
    auto polygon = Polygon(points);
    Results out, back;
    ASSERT_EQ(polygon->Offset(-2.0, 0, out, 0, 0.0, 0, 0.0), 1);
    ASSERT_EQ(out[0]->Offset(2.0, 0, back, 0, 0.0, 1, 1e-6), 1);
    EXPECT_NEAR(SignedArea(*back[0]), SignedArea(*polygon), 1e-6);
}

// The indexed crossing search and the all-pairs one give the same results.
TEST(OffsetPropertyTest, IndexedEqualsAllPairs)
{
    std::mt19937 random(77);
    for (int round = 0; round < 20; ++round) {
        auto star = RandomStar(random, 40, 3.0, 12.0);
        Results indexed, all;
        const double d = round % 2 ? 1.5 : -1.5;
        const int n1 = star->Offset(d, 0, indexed, 1, 165.0, 0, 0.0, PairSearch::Indexed);
        const int n2 = star->Offset(d, 0, all, 1, 165.0, 0, 0.0, PairSearch::AllPairs);
        ASSERT_EQ(n1, n2);
        for (int k = 0; k < n1; ++k)
            EXPECT_EQ(ToInitializer(*indexed[k]), ToInitializer(*all[k]));
    }
}

} // namespace

namespace {

// Chains that cross themselves, with arcs among their lines: no crash, no
// hang, and no result point nearer to the chain than the distance.
TEST(OffsetPropertyTest, SelfCrossingChainsKeepTheDistance)
{
    const unsigned seed = 31337;
    std::mt19937 random(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::uniform_real_distribution<double> coordinate(-10, 10);
    for (int round = 0; round < 30; ++round) {
        auto chain = std::make_unique<CCurveList>();
        const CPoint2D first(coordinate(random), coordinate(random));
        CPoint2D p = first;
        const int n = 4 + round % 9;
        for (int k = 0; k < n; ++k) {
            const CPoint2D q = k + 1 == n ? first : CPoint2D(coordinate(random), coordinate(random));
            if (k % 3 == 1)
                chain->Append(std::make_unique<CArcSegment2D>((p + q) / 2 + (q - p).Perpendicular(k % 2) * 0.3, p, q,
                                                              k % 2));
            else
                chain->Append(std::make_unique<CLineSegment2D>(p, q));
            p = chain->GetEndPoint();
        }
        const double d = 0.5 + (round % 4) * 0.6;
        SCOPED_TRACE(testing::Message() << "round " << round << " d=" << d << "\n" << ToInitializer(*chain));
        for (int side = 0; side < 2; ++side) {
            Results results;
            const int count = chain->Offset(d, side, results, round % 2, 165.0, round % 3 == 0, 0.01);
            ASSERT_EQ(count, static_cast<int>(results.size()));
            for (const auto& result : results)
                for (const CPoint2D& q : Sample(*result, 6))
                    ASSERT_GT(DistanceTo(*chain, q), d - 0.01) << q.x << ", " << q.y;
        }
    }
}

} // namespace

namespace {

// A long polygon whose vertices bend only slightly, many of them away from
// the offset side: there the offsets of neighbouring segments cross and
// overhang each other by less than any distance slack. The filtering
// offset must still give one closed outline keeping the distance, the same
// as the walk's, with the indexed and the all-pairs crossing search alike.
TEST(FilteredOffsetTest, SlightBendsGiveOneClosedOutline)
{
    std::mt19937 random(1234);
    const int n = 1000;
    const double radius = n / kTwoPi;
    auto star = RandomStar(random, n, radius - 0.4, radius + 0.4);
    const int side = star->IsClockwise(0);
    for (PairSearch search : {PairSearch::Indexed, PairSearch::AllPairs}) {
        SCOPED_TRACE(search == PairSearch::Indexed ? "indexed" : "all pairs");
        Results filtered, walked;
        ASSERT_EQ(FilteredOffset(*star, 0.3, side, filtered, search), 1);
        EXPECT_EQ(filtered[0]->IsClosed(), 1);
        EXPECT_EQ(CheckOffset(*star, 0.3, side, filtered, 1e-4), "");
        ASSERT_EQ(star->Offset(0.3, side, walked, 0, 0.0, 0, 0.0, search), 1);
        EXPECT_NEAR(SignedArea(*filtered[0]), SignedArea(*walked[0]), 1e-6 * std::fabs(SignedArea(*walked[0])));
    }
}

// Rings of fine spikes cut off by the offset: the walk gives way to the
// filtering offset, where three vertex circles can cross so close together
// that the outline runs over two slivers in a row, each shorter than the
// chaining tolerance but together longer. The outline stays closed and
// keeps the distance.
TEST(FilteredOffsetTest, SpikyRingsStayClosed)
{
    for (unsigned seed : {2u, 10u, 23u}) {
        std::mt19937 random(seed);
        auto ring = SpikyRing(random, 600);
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const int side = ring->IsClockwise(0);
        Results filtered, offset;
        ASSERT_EQ(FilteredOffset(*ring, 0.3, side, filtered, PairSearch::Indexed), 1);
        EXPECT_EQ(filtered[0]->IsClosed(), 1);
        EXPECT_EQ(CheckOffset(*ring, 0.3, side, filtered, 1e-4), "");
        ASSERT_EQ(ring->Offset(0.3, side, offset, 0, 0.0, 0, 0.0), 1);
        EXPECT_EQ(offset[0]->IsClosed(), 1);
        EXPECT_EQ(CheckOffset(*ring, 0.3, side, offset, 1e-4), "");
    }
}

// Two jogs far below the tolerance close together in an edge: a step up and
// another, two steps down, or a notch out of the edge and back. A line
// shorter than the tolerance has no direction, and the vertices at its ends
// read as inner corners: the offset of the short stretch between the jogs,
// the only portion that joins the outline there, was taken to lie on the
// wrong side of the chain and dropped, and the outline broke open. Each
// offset inwards is one closed outline at the distance, by the filtering
// offset and by the offset as the toolpaths call it.
TEST(FilteredOffsetTest, JogsCloseTogetherKeepTheOutlineClosed)
{
    const double jog = 1e-7;
    struct Jogs {
        const char* name;
        double first, second; // the rise of each jog along the edge
    };
    const Jogs kinds[] = {{"two_steps_up", jog, jog}, {"two_steps_down", -jog, -jog}, {"notch_out", -jog, jog}};
    for (const Jogs& kind : kinds)
        for (double gap : {1e-4, 1e-3})
            for (double distance : {1.0, 5.0}) {
                const double y1 = kind.first, y2 = kind.first + kind.second;
                auto edge = Polygon({{0, 0}, {50, 0}, {50, y1}, {50 + gap, y1}, {50 + gap, y2}, {100, y2}, {100, 60},
                                     {0, 60}});
                SCOPED_TRACE(testing::Message() << kind.name << ", " << gap << " apart, distance " << distance);
                const int side = edge->IsClockwise(0);
                Results filtered, offset;
                ASSERT_EQ(FilteredOffset(*edge, distance, side, filtered, PairSearch::Indexed), 1);
                EXPECT_EQ(filtered[0]->IsClosed(), 1);
                EXPECT_EQ(CheckOffset(*edge, distance, side, filtered, 1e-6), "");
                OffsetOptions options;
                options.side = OffsetOptions::SideOf(side);
                options.corners = OffsetOptions::Corners::SharpWhereFlat;
                options.cornerAngleDegrees = 165.0;
                ASSERT_EQ(edge->Offset(distance, options, offset), 1);
                EXPECT_EQ(offset[0]->IsClosed(), 1);
                EXPECT_EQ(CheckOffset(*edge, distance, side, offset, 1e-6), "");
            }
}

// Jagged star polygons of unit edges offset by a share of their size: where
// many portions cross close together the filtering offset can leave a
// stub, a short open list beside the outline. The offset of a closed chain
// is closed outlines only, each keeping the distance.
TEST(FilteredOffsetTest, JaggedPolygonsGiveNoStubs)
{
    std::mt19937 random(1234);
    const int n = 5000;
    const double radius = n / kTwoPi;
    auto star = RandomStar(random, n, radius - 0.4, radius + 0.4);
    const int outwards = 1 - star->IsClockwise(0);
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    star->GetBounds(x0, y0, x1, y1);
    const double d = 0.05 * std::min(x1 - x0, y1 - y0);
    Results results;
    ASSERT_GE(star->Offset(d, outwards, results, 0, 0.0, 0, 0.0), 1);
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    for (const auto& list : results) {
        EXPECT_EQ(list->IsClosed(), 1);
        EXPECT_GE(list->GetLength(), d);
    }
}

// Outlines of 10 000 segments offset by 1 % and 5 % of their size, inwards
// and outwards, as the geometry benchmark offsets them: the pieces of each
// outline are joined at the chaining tolerance, and an outline must come
// back to its start at the caller's tolerance too, or it reads as an open
// curve. Each gives the one closed outline of its shape.
TEST(OffsetPropertyTest, LargeOutlinesGiveOneClosedLoopEach)
{
    struct Case {
        const char* name;
        std::unique_ptr<CCurveList> (*shape)();
    };
    const Case cases[] = {
        {"gear", [] { return Gear(2500); }},
        {"jagged_polygon",
         [] {
             std::mt19937 random(1234);
             const double radius = 10000 / kTwoPi;
             return RandomStar(random, 10000, radius - 0.4, radius + 0.4);
         }},
    };
    for (const Case& c : cases) {
        auto chain = c.shape();
        const int inwards = chain->IsClockwise(0);
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        chain->GetBounds(x0, y0, x1, y1);
        for (const int percent : {1, 5}) {
            for (const int side : {inwards, 1 - inwards}) {
                for (const OffsetStaging staging : {OffsetStaging::Staged, OffsetStaging::OneGo}) {
                    if (staging == OffsetStaging::OneGo && percent > 1)
                        continue; // the plain offset takes minutes there
                    const double d = std::min(x1 - x0, y1 - y0) * percent / 100.0;
                    SCOPED_TRACE(testing::Message() << c.name << " " << percent << " % "
                                                    << (side == inwards ? "inwards" : "outwards")
                                                    << (staging == OffsetStaging::OneGo ? " in one go" : ""));
                    Results results;
                    const int count =
                        chain->Offset(d, side, results, 0, 0.0, 0, 0.0, PairSearch::Indexed, staging);
                    ASSERT_EQ(count, 1);
                    ASSERT_EQ(results.size(), 1u);
                    const CCurveList& loop = *results[0];
                    const CPoint2D gap = loop.GetEndPoint() - loop.GetStartPoint();
                    EXPECT_EQ(loop.IsClosed(), 1) << "ends " << gap.Length() << " apart";
                    // Every joint of the outline within the chaining tolerance.
                    for (size_t k = 1; k < loop.segments.size(); ++k)
                        ASSERT_LT((loop.segments[k]->GetStartPoint() - loop.segments[k - 1]->GetEndPoint()).Length(),
                                  g_geometryTolerance * kChainingToleranceFactor)
                            << "joint " << k;
                }
            }
        }
    }
}

// A list whose ends the chaining joined within its tolerance is closed
// exactly, whichever of its end segments is a line; two arcs are joined by a
// line; a list whose ends lie farther apart stays open.
TEST(OffsetTest, LoopsJoinedWithinTheChainingToleranceAreClosed)
{
    const double gap = 0.3 * g_geometryTolerance * kChainingToleranceFactor;
    auto arcAt = [](double cx, const CPoint2D& a, const CPoint2D& b) {
        return std::make_unique<CArcSegment2D>(CPoint2D(cx, 0.0), a, b, 1);
    };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCurveList>()> list;
        int closed;
        int segments;
    };
    const Case cases[] = {
        {"line_last", [&] { return Polygon({{0, 0}, {10, 0}, {10, 10}, {0, gap}}, false); }, 1, 3},
        {"line_first_arc_last",
         [&] {
             auto list = std::make_unique<CCurveList>();
             list->Append(std::make_unique<CLineSegment2D>(CPoint2D(-5, gap), CPoint2D(5, 0)));
             list->Append(arcAt(0.0, CPoint2D(5, 0), CPoint2D(-5, 0)));
             return list;
         },
         1, 2},
        {"two_arcs",
         [&] {
             auto list = std::make_unique<CCurveList>();
             list->Append(arcAt(0.0, CPoint2D(-5, 0), CPoint2D(5, 0)));
             list->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), CPoint2D(5, 0),
                                                          CPoint2D(-5, 0) + CPoint2D(0, gap), 1));
             return list;
         },
         1, 3},
        {"far_apart", [&] { return Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 1}}, false); }, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Results lists;
        lists.push_back(c.list());
        const CPoint2D before = lists[0]->GetEndPoint();
        CloseJoinedLoops(lists);
        EXPECT_EQ(lists[0]->IsClosed(), c.closed);
        EXPECT_EQ(lists[0]->GetCount(), c.segments);
        if (!c.closed) {
            EXPECT_TRUE(lists[0]->GetEndPoint().IsEqual(before));
        }
        for (size_t k = 1; k < lists[0]->segments.size(); ++k)
            EXPECT_LT((lists[0]->segments[k]->GetStartPoint() - lists[0]->segments[k - 1]->GetEndPoint()).Length(),
                      2 * gap);
    }
}

// The filtering offset of a whole circle, in one arc or two, inwards and
// outwards: one closed circle at the offset radius.
TEST(FilteredOffsetTest, CirclesStayWhole)
{
    for (double d : {1.0, -1.0}) {
        for (int arcs : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "d=" << d << " arcs=" << arcs);
            auto circle = arcs == 1 ? Circle(1, 2, 5) : TwoArcCircle(1, 2, 5);
            const int side = d > 0.0 ? circle->IsClockwise(0) : 1 - circle->IsClockwise(0);
            Results results;
            ASSERT_EQ(FilteredOffset(*circle, 1.0, side, results, PairSearch::Indexed), 1);
            EXPECT_EQ(results[0]->IsClosed(), 1);
            EXPECT_NEAR(std::fabs(SignedArea(*results[0])), kPi * (5 - d) * (5 - d), 1e-6);
        }
    }
}

// Gears whose teeth are far finer than the distance, offset outwards and
// inwards by the filtering offset: where many offsets cross close together
// a portion of a vertex's arc can be shorter than the chaining tolerance,
// and such a sliver must not read as a whole circle round the vertex (a
// circle through the part). One closed outline keeping the distance.
TEST(FilteredOffsetTest, FineTeethGiveOneOutlineWithoutStrayCircles)
{
    for (int teeth : {150, 250}) {
        auto gear = Gear(teeth, 90.0 / teeth); // root radius 60
        const int outwards = 1 - gear->IsClockwise(0);
        for (int side : {outwards, 1 - outwards}) {
            SCOPED_TRACE(testing::Message() << teeth << " teeth, " << (side == outwards ? "outwards" : "inwards"));
            Results results;
            ASSERT_EQ(FilteredOffset(*gear, 2.0, side, results, PairSearch::Indexed), 1);
            EXPECT_EQ(results[0]->IsClosed(), 1);
            EXPECT_EQ(CheckOffset(*gear, 2.0, side, results, 1e-4), "");
        }
    }
}

// The chain's distance queries against the distance to every segment, at
// random points round a gear (arcs and lines, points at arc centres too):
// Distance is the least distance when it is below the limit; told when a
// distance is near enough, it answers below that exactly when the least
// distance is; IsNearer agrees.
TEST(ChainDistanceTest, QueriesEqualTheScan)
{
    auto gear = Gear(40, 0.7);
    std::mt19937 random(8);
    std::uniform_real_distribution<double> at(-14.0, 14.0);
    for (double reach : {0.0, 0.5, 3.0}) {
        const CChainDistance near(*gear, reach);
        for (int q = 0; q < 300; ++q) {
            const CPoint2D p = q % 50 == 0 ? CPoint2D(0.0, 0.0) : CPoint2D(at(random), at(random));
            const double least = DistanceTo(*gear, p);
            SCOPED_TRACE(testing::Message() << "reach " << reach << ", point " << p.x << ", " << p.y);
            for (double limit : {0.3, 1.0, 4.0}) {
                const double d = near.Distance(p, limit);
                if (least < limit)
                    EXPECT_NEAR(d, least, 1e-9);
                else
                    EXPECT_GE(d, limit - 1e-9);
                EXPECT_EQ(near.Distance(p, limit, 0.5 * limit) < 0.5 * limit, least < 0.5 * limit);
                EXPECT_EQ(near.IsNearer(p, limit), least < limit);
            }
        }
    }
}

} // namespace
