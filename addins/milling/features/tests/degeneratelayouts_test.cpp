// The degenerate-shape generator's layouts in round numbers, where grown
// outlines meet at one point: bosses on a bolt circle whose grown outlines
// all pass through its centre (boss radius plus tool radius the bolt
// radius), bosses tangent to one another, rings of islands round a centre
// island, and circles drawn as one arc of a whole turn whose start lies on
// another grown outline. Each is drawn for the tool (its numbers scale with
// the tool radius), at the origin, turned, and turned far from it, with
// tools of radius 1, 3 and 5, the pocket at step-overs of 40, 55 and 70 %
// and the inside contour. Every toolpath is checked from its moves
// (machining_case.h), and machined again with its contours in other orders
// (reversed, the first last, shuffled): the toolpath must be the same up to
// the order of its passes.
//
// The layouts in kKnownFaults still have a fault of the kernel: their
// faults are printed, not failed, until it is mended.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>
#include <sstream>

#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/machining_case.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace machiningcase;
using namespace shapes;
using toolpathtest::Make;

const std::set<std::string> kKnownFaults = {};

// A layout drawn for a tool of radius r.
struct Layout {
    std::string name;
    std::function<Parts(double r)> parts;
};

std::string Number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

// n bosses of radius boss, one arc of a whole turn each, their centres on
// the circle of radius bolt about the origin, the first on the x axis.
Parts Bosses(int n, double bolt, double boss)
{
    Parts p;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * kPi * k / n;
        p.push_back(Circle(bolt * std::cos(a), bolt * std::sin(a), boss));
    }
    return p;
}

Parts Within(std::unique_ptr<CCurveList> boundary, Parts islands)
{
    Parts p;
    p.push_back(std::move(boundary));
    for (auto& island : islands)
        p.push_back(std::move(island));
    return p;
}

std::vector<Layout> BoltCircles()
{
    std::vector<Layout> layouts;
    for (int n = 2; n <= 12; ++n) {
        const double s = std::sin(kPi / n);
        // Boss radius plus tool radius the bolt radius: the grown bosses
        // all pass through the centre. Bosses of the tool's radius where
        // they do not overlap (up to 6), else as large as they may be:
        // tangent to one another.
        layouts.push_back({"bolt_circle_grown_through_its_centre(" + std::to_string(n) + ")", [n, s](double r) {
                               const double boss = n <= 6 ? r : r * s / (1.0 - s), bolt = boss + r;
                               const double half = std::ceil(bolt + boss + 3.0 * r);
                               return Within(Rect(-half, -half, half, half), Bosses(n, bolt, boss));
                           }});
        // Bosses tangent to one another on a bolt circle of twice the tool
        // radius, in a square, and in a circle whose inset the grown bosses
        // touch, or a tenth nearer.
        for (double nearer : {-1.0, 0.0, 0.1})
            layouts.push_back({"tangent_bosses(" + std::to_string(n) + ")" +
                                   (nearer < 0.0 ? " in a square" : " in a circle " + Number(nearer) + " nearer"),
                               [n, s, nearer](double r) {
                                   const double bolt = 2.0 * r, boss = bolt * s;
                                   if (nearer < 0.0) {
                                       const double half = std::ceil(bolt + boss + 3.0 * r);
                                       return Within(Rect(-half, -half, half, half), Bosses(n, bolt, boss));
                                   }
                                   return Within(Circle(0, 0, bolt + boss + 2.0 * r - nearer), Bosses(n, bolt, boss));
                               }});
    }
    return layouts;
}

// n islands of radius 2 r about the origin, 10 r from it, round one of the
// same radius at the origin, in a circle of radius 17.5 r; the centre
// island is picked first.
std::vector<Layout> Rings()
{
    std::vector<Layout> layouts;
    for (int n = 5; n <= 12; ++n)
        layouts.push_back({"ring_round_a_centre_island(" + std::to_string(n) + ")", [n](double r) {
                               Parts p = Make(Circle(0, 0, 17.5 * r), Circle(0, 0, 2.0 * r));
                               for (auto& island : Bosses(n, 10.0 * r, 2.0 * r))
                                   p.push_back(std::move(island));
                               return p;
                           }});
    return layouts;
}

// Circles of one arc of a whole turn whose start lies on another grown
// outline: level with a rectangle's grown top edge, on a circle's grown
// outline (from four sides), on the wall's inset (its right side, its
// top).
std::vector<Layout> StartsOnGrownOutlines()
{
    std::vector<Layout> layouts;
    layouts.push_back({"start_level_with_a_grown_edge", [](double r) {
                           return Make(Rect(0, 0, 40, 40), Rect(10, 0.5, 20, 8), Circle(30, 8 + r, 1));
                       }});
    for (int degrees : {0, 45, 90, 180})
        layouts.push_back({"start_on_a_grown_circle(" + std::to_string(degrees) + " degrees)", [degrees](double r) {
                               const double a = degrees * kPi / 180.0, big = 3.0, small = 2.0;
                               const CPoint2D u(std::cos(a), std::sin(a));
                               const CPoint2D start = u * (big + r), centre = start + u * small;
                               const double half = std::ceil(big + 2.0 * small + 5.0 * r);
                               return Make(Rect(-half, -half, half, half), Circle(0, 0, big),
                                           CircleFrom(centre, small, a + kPi));
                           }});
    layouts.push_back({"start_on_the_wall_inset(right)", [](double r) {
                           const double w = 20.0 + 8.0 * r;
                           return Make(Rect(0, 0, w, w), CircleFrom({w - r - 2.0, w / 2.0}, 2.0, 0.0));
                       }});
    layouts.push_back({"start_on_the_wall_inset(top)", [](double r) {
                           const double w = 20.0 + 8.0 * r;
                           return Make(Rect(0, 0, w, w), CircleFrom({w / 2.0, w - r - 2.0}, 2.0, kPi / 2.0));
                       }});
    return layouts;
}

std::vector<Layout> Layouts()
{
    std::vector<Layout> layouts = BoltCircles();
    for (auto* family : {Rings, StartsOnGrownOutlines})
        for (Layout& layout : family())
            layouts.push_back(std::move(layout));
    return layouts;
}

struct Placement {
    const char* name;
    double angleRad;
    CPoint2D shift;
};
const Placement kPlacements[] = {
    {"at the origin", 0.0, {0, 0}},
    {"turned 33 degrees", 33.0 * kPi / 180.0, {0, 0}},
    {"turned 33 degrees at (10000, -7000)", 33.0 * kPi / 180.0, {10000, -7000}},
};

// Every job of the layout: each placement and tool, the pocket at each
// step-over and the inside contour.
std::vector<Job> Jobs(const Layout& layout)
{
    std::vector<Job> jobs;
    for (const Placement& at : kPlacements)
        for (double r : {1.0, 3.0, 5.0}) {
            const auto parts = [make = layout.parts, r, at] {
                Parts placed;
                for (const auto& p : make(r))
                    placed.push_back(ExactlyEqual(at.angleRad, 0.0) ? p->Copy()
                                                                              : TurnedAndMoved(*p, at.angleRad, at.shift));
                return placed;
            };
            const std::string name = layout.name + " " + at.name;
            for (double step : {40.0, 55.0, 70.0})
                jobs.push_back({name, parts, Kind::Pocket, 2.0 * r, 0.0, step});
            jobs.push_back({name, parts, Kind::ContourInside, 2.0 * r, 0.0, 40.0});
        }
    return jobs;
}

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class DegenerateLayout : public EntityComponentTest, public testing::WithParamInterface<Layout> {};

TEST_P(DegenerateLayout, IsSoundInEveryOrder)
{
    const Layout& layout = GetParam();
    const bool known = kKnownFaults.count(layout.name) > 0;
    int failed = 0;
    for (const Job& job : Jobs(layout)) {
        const Outcome outcome = Machine(job);
        std::vector<std::string> faults = Check(job, outcome);
        for (std::string& fault : CheckOrders(job, outcome, 1, 20261214))
            faults.push_back("in another order: " + fault);
        failed += faults.empty() ? 0 : 1;
        for (const std::string& fault : faults) {
            if (known)
                std::cout << "known fault: " << job << ": " << fault << "\n";
            else
                ADD_FAILURE() << job << ": " << fault;
        }
    }
    if (known)
        std::cout << layout.name << ": a known fault, " << failed << " toolpaths failed"
                  << (failed == 0 ? ": sound now, take it off kKnownFaults" : "") << std::endl;
}

std::string LayoutName(const testing::TestParamInfo<Layout>& info)
{
    std::string name;
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DegenerateLayout, testing::ValuesIn(Layouts()), LayoutName);

} // namespace
