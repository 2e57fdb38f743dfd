// The step offsets of pocket passes that PassStepStaging sends in one go:
// they are the offsets the staged offset makes of the same passes, segment
// for segment, down to the last pass of each region and out to the
// islands' outlines, on outlines that turn back and forth within the tool
// radius (fine gears, a serpentine, jagged stars).
#include <gtest/gtest.h>

#include <random>

#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/features/toolpathsteps.h"

namespace {

using namespace shapes;
using toolpath::ChainList;

// Bit for bit: the same segments, ends, centres and radii.
void ExpectSameChains(const ChainList& got, const ChainList& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t c = 0; c < got.size(); ++c) {
        ASSERT_EQ(got[c]->GetCount(), want[c]->GetCount());
        EXPECT_EQ(got[c]->clockwise, want[c]->clockwise);
        for (size_t i = 0; i < got[c]->segments.size(); ++i) {
            const CSegment2D& g = *got[c]->segments[i];
            const CSegment2D& w = *want[c]->segments[i];
            ASSERT_EQ(g.GetType(), w.GetType());
            EXPECT_EQ(g.GetStartPoint().x, w.GetStartPoint().x);
            EXPECT_EQ(g.GetStartPoint().y, w.GetStartPoint().y);
            EXPECT_EQ(g.GetEndPoint().x, w.GetEndPoint().x);
            EXPECT_EQ(g.GetEndPoint().y, w.GetEndPoint().y);
            if (g.GetType() == kSegmentTypeArc) {
                const auto& ga = static_cast<const CArcSegment2D&>(g);
                const auto& wa = static_cast<const CArcSegment2D&>(w);
                EXPECT_EQ(ga.centre.x, wa.centre.x);
                EXPECT_EQ(ga.centre.y, wa.centre.y);
                EXPECT_EQ(ga.radius, wa.radius);
                EXPECT_EQ(ga.ccw, wa.ccw);
            }
        }
    }
}

TEST(PassStaging, OneGoStepOffsetsOfPassesAreTheStagedOnes)
{
    struct Case {
        const char* name;
        std::unique_ptr<CCurveList> (*outline)();
        double radius;
    };
    const Case cases[] = {
        {"gear_of_100_teeth_finer_than_the_tool", [] { return Gear(100, 0.3); }, 1.0},
        {"gear_of_40_teeth_about_the_tool", [] { return Gear(40, 1.0); }, 0.6},
        {"serpentine_of_30_loops", [] { return Serpentine(30, 8.0); }, 0.4},
        {"jagged_star_of_300_corners",
         [] {
             std::mt19937 random(7);
             return RandomStar(random, 300, 18.0, 22.0);
         },
         1.5},
        {"rounded_rectangle", [] { return RoundedRect(0, 0, 40, 20, 3); }, 2.0},
    };
    constexpr double kTolerance = 0.0005;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CCurveList> outline = c.outline();
        outline->IsClockwise(0);
        // Steps of 10 to 90 % of the tool's diameter: those wider than the
        // radius stay staged, and jagged passes are staged there.
        for (const double share : {0.1, 0.25, 0.4, 0.5, 0.75, 0.9}) {
            SCOPED_TRACE(share);
            const double step = 2.0 * c.radius * share;
            // Inward: the region passes, pass after pass.
            ChainList passes = toolpath::OffsetClosed(*outline, c.radius, outline->clockwise, kTolerance);
            int oneGo = 0;
            for (int depth = 0; !passes.empty() && depth < 300; ++depth) {
                ChainList next;
                for (const auto& pass : passes) {
                    const OffsetStaging staging = toolpath::PassStepStaging(*pass, step, c.radius);
                    ChainList got = toolpath::OffsetClosed(*pass, step, pass->clockwise, kTolerance, staging);
                    if (staging == OffsetStaging::OneGo) {
                        ++oneGo;
                        ExpectSameChains(got, toolpath::OffsetClosed(*pass, step, pass->clockwise, kTolerance));
                    }
                    for (auto& g : got)
                        if (g->clockwise == pass->clockwise)
                            next.push_back(std::move(g));
                }
                passes = std::move(next);
            }
            EXPECT_EQ(oneGo > 0, step <= c.radius);
            // Outward: an island's outline grown step by step.
            ChainList grown = toolpath::OffsetClosed(*outline, c.radius, outline->clockwise ? 0 : 1, kTolerance);
            for (int k = 0; k < 4 && !grown.empty(); ++k) {
                const CCurveList& island = *grown.front();
                const OffsetStaging staging = toolpath::PassStepStaging(island, step, c.radius);
                ChainList got = toolpath::OffsetClosed(island, step, island.clockwise ? 0 : 1, kTolerance, staging);
                if (staging == OffsetStaging::OneGo)
                    ExpectSameChains(got, toolpath::OffsetClosed(island, step, island.clockwise ? 0 : 1, kTolerance));
                grown = std::move(got);
            }
        }
    }
}

} // namespace
