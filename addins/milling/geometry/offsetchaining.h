// The last steps of the filtering offset: joining its kept portions into
// lists (offsetchaining.cpp) and pruning the spurs beside a closed chain's
// outlines (offsetspurs.cpp). Internal to the offset.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 puts a positive distance to the right of the
// direction of travel, side 0 to the left; lengths in drawing units; tolerant
// tests compare with g_geometryTolerance.
#pragma once

#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "addins/milling/geometry/curvelist.h"
#include "addins/milling/geometry/scratch.h"
#include "addins/milling/geometry/segmentindex.h"

namespace offsetfilter {

// The kept portions of an offset before they are chained.
using Pieces = ScratchVector<std::unique_ptr<CSegment2D>>;

// Cells over points, built on first use: the pieces of an outline mostly
// follow one another, so that most chainings never search, and many search
// only a few times. The first searches scan the points instead: a scan
// costs about a sixteenth to a twentieth of building the cells, so that the
// cells are built once the scans have cost about as much, and a chaining
// that searches often spends at most twice what building them at once
// would have cost.
// Near(p) gives, ascending, the indices of points among which lie all those
// within the tolerance of p in both coordinates (CPoint2D::IsEqual).
class CLazyPointCells {
public:
    explicit CLazyPointCells(std::span<const CPoint2D> points) : m_points(points) {}
    void Near(const CPoint2D& p, std::vector<int>& out)
    {
        if (!m_cells && m_scans < kScansBeforeCells) {
            ++m_scans;
            const double tol = g_geometryTolerance;
            out.clear();
            for (size_t i = 0; i < m_points.size(); ++i)
                if (!(std::fabs(m_points[i].x - p.x) > tol) && !(std::fabs(m_points[i].y - p.y) > tol))
                    out.push_back(static_cast<int>(i));
            return;
        }
        if (!m_cells)
            m_cells.emplace(m_points, g_geometryTolerance);
        m_cells->Near(p, out);
    }

private:
    static constexpr int kScansBeforeCells = 16;
    std::span<const CPoint2D> m_points;
    std::optional<CPointCells> m_cells;
    int m_scans = 0;
};

// Joins pieces end to start at the raised tolerance, forwards from each free
// piece and then backwards from its start. Returns how many lists it
// appended to results. (The offset's finishing step simplifies the lists
// when its options ask.)
int ChainPieces(Pieces pieces, std::vector<std::unique_ptr<CCurveList>>& results);

// Every portion of a closed chain's offset meets another at each end. Where
// the chain bends only slightly away from the offset side, the offsets of
// its two segments cross and run on past each other while coming nearer to
// the other segment by less than the slack of the distance test: such an
// overhang is a spur, a path of portions from a free end to a point where
// it joins the outline beside another portion. Spurs are taken out; a path
// that has free ends but joins nothing (an outline broken by a gap) stays.
// Matching is at the chaining tolerance.
void PruneSpurs(Pieces& pieces);

} // namespace offsetfilter
