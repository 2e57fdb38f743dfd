// The checks of picked contours: which pairs cross (touching and running
// along do not), and the numbers their messages give.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/contourcheck.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace shapes;
using Points = std::vector<CPoint2D>;

// Every case is checked with both pair searches, and each must give the same answer. Indexed
// builds a CChainIndex over b, while AllPairs passes a null index, so the two ways of finding
// candidate segment pairs are held to one result. Touching at a corner, sharing an edge, tangency
// (even off by 1e-12) and running along an edge must all give no point.
TEST(ContourCheck, OnlyContoursThatPassFromInsideToOutsideCross)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCurveList>()> a;
        std::function<std::unique_ptr<CCurveList>()> b;
        // The point where a first passes from inside b to outside it, or nullopt when the pair
        // must not count as crossing.
        std::optional<CPoint2D> crossing;
    };
    const Case cases[] = {
        {"apart", [] { return Rect(0, 0, 10, 10); }, [] { return Rect(20, 0, 30, 10); }, std::nullopt},
        {"sharing_an_edge", [] { return Rect(20, 20, 50, 40); }, [] { return Rect(50, 20, 80, 40); }, std::nullopt},
        {"sharing_part_of_an_edge", [] { return Rect(20, 20, 50, 40); }, [] { return Rect(50, 25, 80, 35); },
         std::nullopt},
        {"meeting_at_a_corner", [] { return Rect(0, 0, 10, 10); }, [] { return Rect(10, 10, 20, 20); }, std::nullopt},
        {"tangent_circles", [] { return Circle(25, 30, 5); }, [] { return Circle(35, 30, 5); }, std::nullopt},
        {"inside_touching_the_wall_at_a_corner", [] { return Polygon(Points{{50, 0}, {60, 10}, {50, 20}, {40, 10}}); },
         [] { return Rect(0, 0, 100, 60); }, std::nullopt},
        {"inside_tangent_to_the_wall_by_1e_12", [] { return Circle(50, 20 - 1e-12, 20); },
         [] { return Rect(0, 0, 100, 60); }, std::nullopt},
        {"crossing_squares", [] { return Rect(0, 0, 50, 50); }, [] { return Rect(25, 25, 75, 75); },
         CPoint2D(25, 50)},
        // Along the other's edge, then across into it.
        {"running_along_then_crossing", [] { return Polygon(Points{{0, 0}, {20, 0}, {20, 5}, {0, 5}}); },
         [] { return Polygon(Points{{10, 0}, {30, 0}, {30, 10}, {10, 10}}); }, CPoint2D(10, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = c.a(), b = c.b();
        a->IsClockwise(0);
        b->IsClockwise(0);
        for (PairSearch search : {PairSearch::Indexed, PairSearch::AllPairs}) {
            const std::unique_ptr<toolpath::CChainIndex> index =
                search == PairSearch::Indexed ? std::make_unique<toolpath::CChainIndex>(*b) : nullptr;
            const std::optional<CPoint2D> at = toolpath::CrossingPoint(*a, *b, index.get(), search);
            // Asserted rather than expected, so that a missing point is never dereferenced below.
            ASSERT_EQ(at.has_value(), c.crossing.has_value());
            if (at) {
                // The coordinates found are printed when they do not match the expected point.
                EXPECT_TRUE(at->IsEqual(*c.crossing)) << at->x << ", " << at->y;
            }
        }
    }
}

// Lengths are written in fixed notation with trailing zeros dropped. For example,
// 14.142135623730951 is rounded to nine decimals, giving "14.142135624", and -0.0 is written as
// "0", never "-0".
TEST(ContourCheck, MessagesGiveNumbersAsWrittenWithoutTrailingZeros)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1e-5, "0.00001"}, {30.0, "30"}, {20.00001, "20.00001"}, {-0.0, "0"}, {-12.5, "-12.5"},
        {14.142135623730951, "14.142135624"}, {1e300, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = toolpath::LengthText(c.value);
        // An empty expected text marks 1e300: for it only a non-empty result is required, not its
        // exact digits.
        if (*c.text != '\0') {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_FALSE(text.empty());
        }
    }
    // PointText puts the two LengthText values in parentheses, separated by ", ".
    EXPECT_EQ(toolpath::PointText({30, 20.00001}), "(30, 20.00001)");
}

} // namespace
