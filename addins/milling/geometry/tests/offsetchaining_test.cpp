// Tests of the chaining's point cells (offsetchaining.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "addins/milling/geometry/offsetchaining.h"

namespace {

using offsetfilter::CLazyPointCells;

// Near gives every point equal to p at the tolerance, ascending, both while
// it scans the points and once it has built its cells: points exactly at
// the tolerance and a hair either side of it in each coordinate, beside the
// origin and far from it.
TEST(CLazyPointCellsTest, NearHoldsEveryEqualPointWhileScanningAndOnceBuilt)
{
    const double tol = g_geometryTolerance;
    const double hair = 1e-7 * tol;
    struct Case {
        const char* name;
        CPoint2D centre;
    };
    const Case cases[] = {
        {"origin", {0.0, 0.0}},
        {"far out", {1e5, -1e5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CPoint2D> points;
        for (double dx : {-tol - hair, -tol, -tol + hair, 0.0, tol - hair, tol, tol + hair})
            for (double dy : {-tol - hair, 0.0, tol - hair, tol, tol + hair})
                points.push_back(c.centre + CPoint2D(dx, dy));
        // Far ones, and the same offsets round another point.
        points.push_back(c.centre + CPoint2D(1.0, 0.0));
        points.push_back(c.centre + CPoint2D(0.0, -1.0));
        std::vector<int> equal;
        for (int k = 0; k < static_cast<int>(points.size()); ++k)
            if (points[static_cast<size_t>(k)].IsEqual(c.centre))
                equal.push_back(k);
        ASSERT_FALSE(equal.empty());
        CLazyPointCells cells(points);
        std::vector<int> near;
        // Enough searches that the later ones go through the built cells.
        for (int q = 0; q < 40; ++q) {
            SCOPED_TRACE(testing::Message() << "search " << q);
            cells.Near(c.centre, near);
            ASSERT_TRUE(std::is_sorted(near.begin(), near.end()));
            for (int k : equal)
                ASSERT_TRUE(std::binary_search(near.begin(), near.end(), k)) << "point " << k;
            for (int k : near)
                ASSERT_LT(k, static_cast<int>(points.size()));
        }
    }
}

} // namespace
