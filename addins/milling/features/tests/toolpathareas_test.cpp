// Cutting loops away from areas: a cut that crosses an area takes its piece
// out, one that covers it removes it, one inside it leaves it whole and is
// found as a hole; the innermost loop round another is the one of least
// area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/features/toolpathareas.h"

namespace {

using namespace shapes;
using namespace toolpath;

std::unique_ptr<CCurveList> Oriented(std::unique_ptr<CCurveList> list)
{
    list->IsClockwise(0);
    return list;
}

double TotalArea(const ChainList& areas)
{
    double total = 0.0;
    for (const auto& a : areas)
        total += std::fabs(a->SignedArea());
    return total;
}

TEST(ToolpathAreas, CutAwayTakesOutWhatTheCutsCover)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CCurveList>()> cut;
        size_t pieces;
        double area;
        size_t holes; // of the first piece
    };
    // The area is the square [0, 10] x [0, 10].
    const Case cases[] = {
        {"crossing the side", [] { return Rect(8, 2, 12, 4); }, 1, 100 - 4, 0},
        {"across the middle", [] { return Rect(-1, 4, 11, 6); }, 2, 100 - 20, 0},
        {"covering it", [] { return Rect(-1, -1, 11, 11); }, 0, 0, 0},
        {"apart", [] { return Rect(20, 20, 30, 30); }, 1, 100, 0},
        {"inside, kept as a hole", [] { return Circle(5, 5, 2); }, 1, 100, 1},
        {"inside, turning the other way", [] { return Rect(3, 3, 6, 6, false); }, 1, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChainList areas;
        areas.push_back(Oriented(Rect(0, 0, 10, 10)));
        const auto cut = Oriented(c.cut());
        ChainList out = CutAway(std::move(areas), {cut.get()}, PairSearch::Indexed);
        ASSERT_EQ(out.size(), c.pieces);
        EXPECT_NEAR(TotalArea(out), c.area, 1e-6);
        if (!out.empty()) {
            EXPECT_EQ(HolesInside(*out.front(), {cut.get()}).size(), c.holes);
        }
    }
}

TEST(ToolpathAreas, HolesAreFoundInThePieceThatHoldsThem)
{
    // A band across the square splits it; a circle stands in the lower piece.
    ChainList areas;
    areas.push_back(Oriented(Rect(0, 0, 10, 10)));
    const auto band = Oriented(Rect(-1, 6, 11, 7));
    const auto circle = Oriented(Circle(5, 3, 1));
    ChainList out = CutAway(std::move(areas), {band.get(), circle.get()}, PairSearch::Indexed);
    ASSERT_EQ(out.size(), 2u);
    int holders = 0;
    for (auto& piece : out) {
        const auto holes = HolesInside(*piece, {circle.get(), band.get()});
        if (!holes.empty()) {
            ++holders;
            EXPECT_EQ(holes, std::vector<int>{0});
            EXPECT_NEAR(std::fabs(piece->SignedArea()), 60.0, 1e-6);
        }
    }
    EXPECT_EQ(holders, 1);
}

TEST(ToolpathAreas, InnermostAroundIsTheSmallestContainer)
{
    const auto big = Oriented(Rect(0, 0, 100, 100));
    const auto middle = Oriented(Rect(10, 10, 60, 60));
    const auto aside = Oriented(Rect(70, 70, 90, 90));
    const auto loop = Oriented(Circle(30, 30, 5));
    EXPECT_EQ(InnermostAround({big.get(), middle.get(), aside.get()}, *loop), 1);
    EXPECT_EQ(InnermostAround({middle.get(), big.get()}, *loop), 0);
    EXPECT_EQ(InnermostAround({aside.get()}, *loop), -1);
}

// ShorterThanAround against the farthest any point inside each loop lies
// from it (its inradius, known for these shapes): where it answers true the
// inradius is below the distance. Loops of lines are measured exactly, so
// they straddle the limit (a perimeter of 2 pi times the distance) by 1e-7
// either way; loops of arcs are measured from above, by their circles or
// their chords; the same far from the origin.
TEST(ToolpathAreas, ShortLoopsHoldNoPointAsFarAsTheDistance)
{
    constexpr double kDistance = 1.6;
    const double limit = 2.0 * kPi * kDistance;
    enum class Answer { Yes, No, Either };
    struct Case {
        std::string name;
        std::unique_ptr<CCurveList> loop;
        double inradius;
        Answer answer;
    };
    const auto square = [](const CPoint2D& c, double perimeter) {
        const double half = perimeter / 8.0;
        return Rect(c.x - half, c.y - half, c.x + half, c.y + half);
    };
    const auto threeArcs = [](const CPoint2D& c, double r) {
        auto list = std::make_unique<CCurveList>();
        CPoint2D p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = c + CPoint2D(std::cos(2.0 * kPi * k / 3.0), std::sin(2.0 * kPi * k / 3.0)) * r;
        for (int k = 0; k < 3; ++k)
            list->Append(std::make_unique<CArcSegment2D>(c, r, p[k], p[(k + 1) % 3], 1));
        return list;
    };
    std::vector<Case> cases;
    for (const CPoint2D& c : {CPoint2D(0.0, 0.0), CPoint2D(1e5, 1e5)}) {
        const std::string at = c.x > 0.0 ? "_far" : "";
        cases.push_back({"square_just_shorter" + at, square(c, limit * (1.0 - 1e-7)), limit * (1.0 - 1e-7) / 8.0,
                         Answer::Yes});
        cases.push_back({"square_at_the_limit" + at, square(c, limit), limit / 8.0, Answer::Either});
        cases.push_back({"square_just_longer" + at, square(c, limit * (1.0 + 1e-7)), limit * (1.0 + 1e-7) / 8.0,
                         Answer::No});
        cases.push_back({"circle_just_smaller" + at, Circle(c.x, c.y, kDistance * (1.0 - 1e-7)),
                         kDistance * (1.0 - 1e-7), Answer::Yes});
        cases.push_back({"circle_just_larger" + at, Circle(c.x, c.y, kDistance * (1.0 + 1e-7)),
                         kDistance * (1.0 + 1e-7), Answer::No});
        cases.push_back({"half_arcs_just_smaller" + at, TwoArcCircle(c.x, c.y, kDistance * (1.0 - 1e-7)),
                         kDistance * (1.0 - 1e-7), Answer::Either});
        cases.push_back({"half_arcs_just_larger" + at, TwoArcCircle(c.x, c.y, kDistance * (1.0 + 1e-7)),
                         kDistance * (1.0 + 1e-7), Answer::No});
        cases.push_back({"three_arcs_well_inside" + at, threeArcs(c, 0.8 * kDistance), 0.8 * kDistance, Answer::Yes});
        cases.push_back({"three_arcs_a_little_larger" + at, threeArcs(c, 1.05 * kDistance), 1.05 * kDistance,
                         Answer::No});
    }
    cases.push_back({"long_and_thin", Rect(0.0, 0.0, 100.0, 0.5), 0.25, Answer::No});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool shorter = ShorterThanAround(*c.loop, kDistance);
        if (shorter) {
            EXPECT_LT(c.inradius, kDistance);
        }
        if (c.answer != Answer::Either) {
            EXPECT_EQ(shorter, c.answer == Answer::Yes);
        }
    }
}

} // namespace
