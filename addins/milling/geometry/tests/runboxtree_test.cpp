// The tree over runs of consecutive boxes answers every query with exactly
// the earlier boxes a scan finds meeting it, latest first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "addins/milling/geometry/runboxtree.h"

namespace {

// The boxes j < before that meet box, latest first, by testing each.
std::vector<int> Scan(const std::vector<SegmentBox>& boxes, const SegmentBox& box, int before)
{
    std::vector<int> out;
    for (int j = std::min(before, static_cast<int>(boxes.size())) - 1; j >= 0; --j)
        if (box.Overlaps(boxes[static_cast<size_t>(j)]))
            out.push_back(j);
    return out;
}

// Boxes along a wandering path (as the pieces of an offset lie), some large
// ones among them, and boxes that bound nothing: each query, from boxes of
// the list itself and from random ones of every size, gives the scan's
// answer in the scan's order, for every cut-off up to and past the end.
TEST(CRunBoxTreeTest, EarlierOverlapsEqualsScan)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int count;
        int unbounded;   // index of an unbounded box (-1: none)
        int notFinite;   // index of a box with a NaN side (-1: none)
    };
    const Case cases[] = {
        {"empty", 0, -1, -1},       {"one", 1, -1, -1},           {"one_run", 8, -1, -1},
        {"run_and_one", 9, -1, -1}, {"long_path", 500, -1, -1},   {"with_unbounded", 300, 17, -1},
        {"with_nan_side", 300, -1, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> turn(-0.6, 0.6), size(0.0, 1.5), at(-40.0, 40.0);
        std::vector<SegmentBox> boxes;
        double x = 0.0, y = 0.0, heading = 0.0;
        for (int k = 0; k < c.count; ++k) {
            heading += turn(random);
            const double grow = k % 37 == 0 ? 15.0 : 1.0;
            const double w = size(random) * grow, h = size(random) * grow;
            boxes.push_back({x, y, x + w, y + h, false});
            x += std::cos(heading);
            y += std::sin(heading);
        }
        if (c.unbounded >= 0)
            boxes[static_cast<size_t>(c.unbounded)].unbounded = true;
        if (c.notFinite >= 0)
            boxes[static_cast<size_t>(c.notFinite)].maxY = nan;
        const CRunBoxTree tree(boxes);
        std::vector<SegmentBox> queries(boxes);
        for (int q = 0; q < 100; ++q) {
            const double qx = at(random), qy = at(random), scale = q % 2 == 0 ? 2.0 : 25.0;
            queries.push_back({qx, qy, qx + size(random) * scale, qy + size(random) * scale, false});
        }
        queries.push_back({0.0, 0.0, 0.0, 0.0, true});
        queries.push_back({0.0, nan, 1.0, 1.0, false});
        std::vector<int> found;
        for (size_t q = 0; q < queries.size(); ++q) {
            for (int before : {static_cast<int>(q), c.count, c.count + 5, 0, c.count / 2}) {
                tree.EarlierOverlaps(queries[q], before, found);
                ASSERT_EQ(found, Scan(boxes, queries[q], before)) << "query " << q << " before " << before;
            }
        }
    }
}

} // namespace
