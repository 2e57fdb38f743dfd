// The tests between chains that the steps building the first passes share
// (toolpathsteps.h): the chains whose boxes may meet a box, one index per
// chain for the indexed search, and where two chains lie, cross or combine,
// answered without a search where their indexes show them apart.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/toolpathsteps.h"

namespace toolpath {

using Indexes = std::vector<std::unique_ptr<CChainIndex>>;

// The boxes of the chains (ChainBox).
std::vector<SegmentBox> BoxesOf(const ChainList& chains);

// The chains whose boxes may meet a box: through the grid, or all of them.
class CChainFinder {
public:
    CChainFinder(std::vector<SegmentBox> boxes, PairSearch search)
        : m_count(static_cast<int>(boxes.size()))
    {
        if (search == PairSearch::Indexed)
            m_grid = std::make_unique<CSegmentGrid>(std::move(boxes));
    }
    // Ascending indices, each once.
    void Find(const SegmentBox& box, std::vector<int>& out) const
    {
        if (m_grid) {
            m_grid->Query(box, out);
            return;
        }
        out.resize(static_cast<size_t>(m_count));
        for (int i = 0; i < m_count; ++i)
            out[static_cast<size_t>(i)] = i;
    }

private:
    int m_count;
    std::unique_ptr<CSegmentGrid> m_grid;
};

// One index per chain for the indexed search; none for the plain one.
Indexes IndexesOf(const ChainList& chains, PairSearch search);

// The boxes of the chains (BoxesOf), taken from their indexes where they
// have them: an index holds the very segment boxes ChainBox encloses.
std::vector<SegmentBox> BoxesOf(const ChainList& chains, const Indexes& indexes);

// PlaceOfList of outer for inner (which does not cross it), through outer's
// index when it has one.
PointPlace PlaceIn(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner);

// Whether outer holds inner (which does not cross it): inner lies inside it
// or coincides with it. A loop that coincides with an area lies in it; an
// island outline that coincides with a pass stands in the pass, which goes
// round it and no further in.
bool Holds(const CChainIndex* index, const CCurveList& outer, const CCurveList& inner);

// Where two chains cross (CrossingPoint); chains whose segments lie apart
// by their indexes are not searched.
std::optional<CPoint2D> Crossing(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a,
                                 const CCurveList& b, PairSearch search);

// Combine of a with b, answering -1 without searching when the indexes show
// the chains apart.
int Combined(const CChainIndex* indexA, const CChainIndex* indexB, const CCurveList& a, const CCurveList& b,
             CombineMode mode, ChainList& pieces);

} // namespace toolpath
