// Random pockets with clusters of small islands near their walls and near
// each other: the areas enclosed between the islands' outlines, and the
// bays of C-shaped islands, reach into the tool's reach of the walls. No
// cutting move of the contour or the pocket toolpath may bring the tool
// centre nearer to a wall or an island than the tool radius plus the
// allowance, measured from the moves by exact distances.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/geometry/curvelistdebug.h"

namespace {

using namespace shapes;
using namespace toolpathcheck;
using Parts = std::vector<std::unique_ptr<CCurveList>>;

// The rounding of the arithmetic, nothing more: offsets are only ever
// simplified away from what they keep their distance from.
constexpr double kClearanceSlack = 1e-6;

// An island and the circle round it that no other island may enter.
struct Placed {
    std::unique_ptr<CCurveList> outline;
    CPoint2D centre;
    double reach = 0.0;
};

// A C-shaped island of outer size w x h about c whose bay opens to the side
// `facing` (0 down, 1 left) through a mouth of width mouth in lips of
// thickness lip.
std::unique_ptr<CCurveList> CIsland(CPoint2D c, double w, double h, double lip, double mouth, int facing)
{
    const double x0 = -w / 2, x1 = w / 2, y0 = -h / 2, y1 = h / 2, side = std::min(0.6, w / 6);
    // Along the bottom to the mouth, round the bay, out of the mouth and round
    // the outside.
    std::vector<CPoint2D> p = {{x0, y0},
                               {-mouth / 2, y0},
                               {-mouth / 2, y0 + lip},
                               {x0 + side, y0 + lip},
                               {x0 + side, y1 - side},
                               {x1 - side, y1 - side},
                               {x1 - side, y0 + lip},
                               {mouth / 2, y0 + lip},
                               {mouth / 2, y0},
                               {x1, y0},
                               {x1, y1},
                               {x0, y1}};
    for (CPoint2D& q : p) {
        if (facing == 1)
            q = CPoint2D(q.y, -q.x); // turned a quarter clockwise: the mouth faces left
        q = q + c;
    }
    return Polygon(p);
}

// The list turned by angle about the origin.
std::unique_ptr<CCurveList> Turned(const CCurveList& list, double angleRad)
{
    const double c = std::cos(angleRad), s = std::sin(angleRad);
    auto turn = [&](CPoint2D p) { return CPoint2D(c * p.x - s * p.y, s * p.x + c * p.y); };
    auto out = list.Copy();
    for (auto& segment : out->segments) {
        if (segment->GetType() == kSegmentTypeArc) {
            auto& arc = static_cast<CArcSegment2D&>(*segment);
            arc.centre = turn(arc.centre);
            arc.startDir = CVector2D(turn(arc.startDir.ToPoint()), 1);
            arc.endDir = CVector2D(turn(arc.endDir.ToPoint()), 1);
        } else {
            auto& line = static_cast<CLineSegment2D&>(*segment);
            line.start = turn(line.start);
            line.end = turn(line.end);
        }
    }
    return out;
}

struct RandomPart {
    Parts parts;
    double toolDiameter = 0.0;
    double offset = 0.0;
};

// A rectangular pocket with a few clusters of islands along its bottom and
// left walls: triangles of pins whose outlines overlap and enclose an area
// that dips toward the wall, rows of such pins, C-shaped islands whose bay
// opens toward the wall through a mouth about as wide as the tool, and
// scattered pins and small blocks; each 0.05 to a tool diameter from the
// wall and at least 0.05 from the others.
RandomPart MakePart(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto between = [&](double a, double b) { return a + (b - a) * unit(random); };
    RandomPart part;
    const double width = between(30, 50), height = between(25, 40);
    part.toolDiameter = between(2.0, 5.0);
    part.offset = unit(random) < 0.3 ? between(0.05, 0.4) : 0.0;
    const double d = part.toolDiameter, reachOfTool = d / 2 + part.offset;
    part.parts.push_back(Rect(0, 0, width, height));
    std::vector<Placed> placed;
    auto fits = [&](CPoint2D c, double reach) {
        if (c.x - reach < 0.05 || c.y - reach < 0.05 || c.x + reach > width - 0.05 || c.y + reach > height - 0.05)
            return false;
        for (const Placed& p : placed)
            if ((p.centre - c).Length() < p.reach + reach + 0.05)
                return false;
        return true;
    };
    // along: the distance along the wall, off: from it.
    auto place = [&](bool bottom, double along, double off, double reach, auto make) {
        const CPoint2D c = bottom ? CPoint2D(along, off) : CPoint2D(off, along);
        if (!fits(c, reach))
            return false;
        placed.push_back({make(c), c, reach});
        return true;
    };
    auto pin = [&](bool bottom, double along, double off, double r) {
        return place(bottom, along, off, r, [&](CPoint2D c) { return Circle(c.x, c.y, r); });
    };
    const int clusters = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < clusters; ++k) {
        const bool bottom = unit(random) < 0.5;
        const double along = between(8, (bottom ? width : height) - 8);
        const double kind = unit(random);
        if (kind < 0.5) {
            // Triangles of pins, the lower ones nearer to the wall than the
            // tool's reach, the sides a little shorter than the outlines'
            // overlap: the outlines enclose an area between the three, and
            // it dips between the lower two toward the wall.
            const double r = between(0.15, 0.5 * reachOfTool), gap = between(0.05, 0.6 * reachOfTool);
            const double overlap = 2 * (r + reachOfTool) - 0.02;
            const double base = between(0.88 * overlap, overlap);
            const double side = between(0.88 * overlap, overlap);
            const double rise = std::sqrt(std::max(side * side - base * base / 4, 0.01));
            const int count = 1 + static_cast<int>(random() % 3);
            for (int t = 0; t < count; ++t) {
                const double a = along + t * base;
                pin(bottom, a, gap + r, r);
                pin(bottom, a + base / 2, gap + r + rise, r);
            }
            pin(bottom, along + count * base, gap + r, r);
        } else if (kind < 0.8) {
            // A C island, its mouth toward the wall.
            const double w = between(6, 12), h = between(4, 8), lip = between(0.2, 0.8);
            const double mouth = std::min(between(0.6, 1.1) * 2 * reachOfTool, w - 2.0);
            const double off = between(0.05, d) + h / 2;
            place(bottom, along, off, 0.5 * std::hypot(w, h), [&](CPoint2D c) {
                return CIsland(c, w, h, lip, mouth, bottom ? 0 : 1);
            });
        }
        // Scattered pins and blocks round the cluster.
        for (int tries = 0, islands = 0; tries < 30 && islands < 3; ++tries) {
            const double a = along + between(-2 * d, 2 * d), gap = between(0.05, 2 * d);
            if (unit(random) < 0.6) {
                const double r = between(0.2, 1.0);
                islands += pin(bottom, a, gap + r, r);
            } else {
                const double w = between(0.3, 2.0), h = between(0.3, 2.0);
                const double across = bottom ? h : w;
                islands += place(bottom, a, gap + across / 2, 0.5 * std::hypot(w, h), [&](CPoint2D c) {
                    return Rect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
                });
            }
        }
    }
    for (Placed& p : placed)
        part.parts.push_back(std::move(p.outline));
    // Walls at any angle: half of the parts are turned as a whole.
    if (unit(random) < 0.5) {
        const double angle = between(0.0, kTwoPi);
        for (auto& p : part.parts)
            p = Turned(*p, angle);
    }
    return part;
}

std::string Describe(const RandomPart& part)
{
    std::ostringstream out;
    out << "tool " << part.toolDiameter << ", offset " << part.offset << "\n";
    for (const auto& p : part.parts)
        out << ToInitializer(*p) << "\n";
    return out.str();
}

enum class Kind { Contour, Pocket };

TEST(IslandsNearWallsProperty, ToolCentreNeverComesNearerThanRadiusPlusAllowance)
{
    const unsigned seed = 20261212;
    std::printf("islands near walls: seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    for (int round = 0; round < 60; ++round) {
        const RandomPart part = MakePart(random);
        const double distance = part.toolDiameter / 2 + part.offset;
        const OutlineSet outlines(part.parts);
        for (const Kind kind : {Kind::Contour, Kind::Pocket}) {
            for (const double step : {40.0, 75.0}) {
                if (kind == Kind::Contour && step > 40.0)
                    continue;
                SCOPED_TRACE(testing::Message() << "round " << round
                                                << (kind == Kind::Pocket ? " pocket " : " contour ") << step << " %\n"
                                                << Describe(part));
                CMillingParams params = toolpathtest::Params(0, -1, 2, part.toolDiameter, part.offset);
                params.tool.radialStep = step;
                std::vector<CMove> moves;
                Status status = Ok{};
                if (kind == Kind::Pocket) {
                    CPocketFeature f;
                    status = f.ComputeFromContours(part.parts, params, nullptr);
                    moves = f.Moves();
                } else {
                    CContourFeature f;
                    status = f.ComputeFromContours(part.parts, params, nullptr);
                    moves = f.Moves();
                }
                ASSERT_TRUE(status.ok()) << status.error().code.Message();
                ASSERT_FALSE(moves.empty());
                const Clearance clearance = MeasureClearance(moves, outlines, distance, Machining::Inside, params.zTop);
                EXPECT_GE(clearance.nearest, distance - kClearanceSlack)
                    << "move " << clearance.move << " comes " << distance - clearance.nearest << " too near";
                EXPECT_EQ(clearance.movesOutside, 0);
            }
        }
    }
}

} // namespace
