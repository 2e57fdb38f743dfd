// Offset options: the named side, corners and staging give the outlines
// they name, and the same to the bit as the fixed integer signature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "addins/milling/geometry/curvelist.h"
#include "addins/milling/geometry/tests/shapes.h"

namespace {

using namespace shapes;

using Results = std::vector<std::unique_ptr<CCurveList>>;
using Side = OffsetOptions::Side;
using Corners = OffsetOptions::Corners;
using Staging = OffsetOptions::Staging;

// Counts a list's arcs by adding each type test as 0 or 1; the tests read round corners as arcs
// and sharp corners as none.
int CountArcs(const CCurveList& list)
{
    int arcs = 0;
    for (const auto& s : list.segments)
        arcs += s->GetType() == kSegmentTypeArc;
    return arcs;
}

// Compares the doubles' bytes rather than with ==, so 0.0 and -0.0 differ and the test demands
// identical bits, not merely equal values.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Empty when both offsets hold the same segments to the last bit.
std::string Difference(const Results& a, const Results& b)
{
    // Reports only the first difference found: the number of lists, then a list's segment count,
    // then the first segment whose type, ends or arc data differ.
    if (a.size() != b.size())
        return "lists " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
    for (size_t l = 0; l < a.size(); ++l) {
        // Segment counts are checked before the inner loop so that indexing b's segments by k
        // stays within range.
        if (a[l]->GetCount() != b[l]->GetCount())
            return "list " + std::to_string(l) + " segment count";
        for (int k = 0; k < a[l]->GetCount(); ++k) {
            const CSegment2D& s = *a[l]->segments[static_cast<size_t>(k)];
            const CSegment2D& t = *b[l]->segments[static_cast<size_t>(k)];
            const CPoint2D p[] = {s.GetStartPoint(), s.GetEndPoint()}, q[] = {t.GetStartPoint(), t.GetEndPoint()};
            bool same = s.GetType() == t.GetType();
            for (int e = 0; e < 2; ++e)
                same = same && SameBits(p[e].x, q[e].x) && SameBits(p[e].y, q[e].y);
            // The arc casts rely on both segments being arcs, which holds here because same
            // already required equal types.
            if (same && s.GetType() == kSegmentTypeArc) {
                const auto& u = static_cast<const CArcSegment2D&>(s);
                const auto& v = static_cast<const CArcSegment2D&>(t);
                same = SameBits(u.radius, v.radius) && SameBits(u.centre.x, v.centre.x) &&
                       SameBits(u.centre.y, v.centre.y) && u.ccw == v.ccw;
            }
            if (!same)
                return "list " + std::to_string(l) + " segment " + std::to_string(k);
        }
    }
    return "";
}

// A counter-clockwise pentagon whose apex bends by 10 degrees: the offset's
// other corners are 90 and 95 degrees.
std::unique_ptr<CCurveList> SlightlyBentPentagon()
{
    // t is tan 5° (about 0.0875), which puts the apex at about (10, 10.87); each roof edge then
    // rises 5 degrees, so the roof bends by 10 degrees there.
    const double t = std::tan(5.0 * kPi / 180.0);
    return Polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10 + 10 * t}, {0, 10}});
}

TEST(OffsetOptionsTest, NamedOptionsGiveWhatTheyName)
{
    struct Case {
        const char* name;
        double distance;
        OffsetOptions options;
        double area;
        int arcs;
    };
    // A default OffsetOptions offsets to the left, which is the square's inside.
    OffsetOptions right;
    right.side = Side::Right;
    OffsetOptions sharp = right;
    sharp.corners = Corners::SharpWhereFlat;
    sharp.cornerAngleDegrees = 165.0;
    OffsetOptions sharpWithoutAngle = sharp;
    // With an angle of zero, SharpWhereFlat is expected to leave every corner round.
    sharpWithoutAngle.cornerAngleDegrees = 0.0;
    // The 10 x 10 square, counter-clockwise: its right is its outside.
    const Case squares[] = {
        {"left_is_inside", 1.0, OffsetOptions{}, 64.0, 0},
        {"right_is_outside", 1.0, right, 140.0 + kPi, 4},
        {"negative_distance_takes_the_other_side", -1.0, right, 64.0, 0},
    };
    // Inside, the 10 x 10 square shrinks to 8 x 8, giving 64 and no arcs. Outside, it grows by
    // four 10 x 1 strips and four quarter circles of radius 1, giving 100 + 40 + π with 4 arcs.
    for (const Case& c : squares) {
        SCOPED_TRACE(c.name);
        Results results;
        ASSERT_EQ(Rect(0, 0, 10, 10)->Offset(c.distance, c.options, results), 1);
        EXPECT_NEAR(SignedArea(*results[0]), c.area, 1e-9);
        EXPECT_EQ(CountArcs(*results[0]), c.arcs);
    }
    // Only the arc count and closure are checked for these cases. Round corners give one arc for
    // each of the 5 corners; at 165 degrees only the apex, bent by 10 degrees, becomes sharp,
    // leaving 4 arcs.
    const Case corners[] = {
        {"round_corners", 1.0, right, 0.0, 5},
        {"sharp_where_flatter_than_the_angle", 1.0, sharp, 0.0, 4},
        {"angle_zero_keeps_corners_round", 1.0, sharpWithoutAngle, 0.0, 5},
    };
    for (const Case& c : corners) {
        SCOPED_TRACE(c.name);
        Results results;
        ASSERT_EQ(SlightlyBentPentagon()->Offset(c.distance, c.options, results), 1);
        EXPECT_EQ(CountArcs(*results[0]), c.arcs);
        EXPECT_TRUE(results[0]->IsClosed());
    }
}

// Every combination of the options on shapes that take each path of the
// offset (the walk, the filtering offset, stages) gives the integer
// signature's outlines, to the bit.
TEST(OffsetOptionsTest, NamedOptionsEqualTheIntegerSignature)
{
    struct Shape {
        const char* name;
        std::unique_ptr<CCurveList> chain;
        double distance;
    };
    // A fixed seed gives the same jagged star on every run, so any failure can be reproduced.
    std::mt19937 random(1234);
    Shape shapes[] = {
        {"bent_pentagon", SlightlyBentPentagon(), 1.0},
        {"gear", Gear(64), 2.0},
        {"jagged_star", RandomStar(random, 300, 40.0, 41.0), 3.0},
        {"stroke", Serpentine(40), 0.3},
        {"open_zigzag", Polygon({{0, 0}, {5, 0}, {5, 3}, {2, 3}, {2, 1}}, false), 0.5},
    };
    for (Shape& s : shapes) {
        // Each shape is offset in 2 × 2 × 2 × 2 = 16 combinations of side, corners, simplification
        // and staging.
        for (const int side : {0, 1})
            for (const int corners : {0, 1})
                for (const int simplify : {0, 1})
                    for (const Staging staging : {Staging::Staged, Staging::OneGo}) {
                        SCOPED_TRACE(std::string(s.name) + " side " + std::to_string(side) + " corners " +
                                     std::to_string(corners) + " simplify " + std::to_string(simplify) +
                                     (staging == Staging::OneGo ? " in one go" : ""));
                        OffsetOptions options;
                        options.side = side ? Side::Right : Side::Left;
                        options.corners = corners ? Corners::SharpWhereFlat : Corners::Round;
                        options.cornerAngleDegrees = 165.0;
                        options.simplify = simplify != 0;
                        options.simplifyTolerance = 0.01;
                        options.staging = staging;
                        Results named, integer;
                        const int n =
                            s.chain->Offset(s.distance, options, named);
                        // The integer signature takes the side and corners as 0 or 1 and names the
                        // pair search explicitly; the named options must map to these same
                        // arguments.
                        const int m = s.chain->Offset(s.distance, side, integer, corners, 165.0, simplify, 0.01,
                                                      PairSearch::Indexed, staging);
                        EXPECT_EQ(n, m);
                        // An empty string means every list matched to the bit; otherwise the text
                        // names the first list or segment that differs.
                        EXPECT_EQ(Difference(named, integer), "");
                    }
    }
}

} // namespace
