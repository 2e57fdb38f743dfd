// CChainIndex: the boxes of one chain's segments and a grid over them, so
// that the tests the toolpaths make between a long chain (a boundary pass)
// and many short ones (islands, grown outlines) cost about log n each
// instead of n: whether two chains may cross, and on which side of the chain
// a point lies. The answers are those of the chain's own CCurveList tests.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "addins/milling/geometry/curvelist.h"

namespace toolpath {

// Segment boxes searched one by one for the first queries and through a grid
// once they have been asked more often: most chains of a toolpath answer a
// few queries only (a child's link is mostly found at the first segments of
// its parent's pass, an island inside a pass is told apart from it by a few
// boxes), and a grid costs more to build than those scans. The answers are
// those of CSegmentGrid::Query: the boxes that overlap, ascending; a box
// without finite corners meets every box.
class CScannedBoxes {
public:
    // The boxes must outlive this and stay unchanged: they are searched
    // where they lie (a copy is kept only of boxes with a corner that is
    // not finite, marked as the grid takes them).
    explicit CScannedBoxes(const std::vector<SegmentBox>& boxes);
    CScannedBoxes(const CScannedBoxes&) = delete;
    CScannedBoxes& operator=(const CScannedBoxes&) = delete;

    int Count() const { return static_cast<int>(m_boxes->size()); }
    const SegmentBox& Box(int i) const { return (*m_boxes)[static_cast<size_t>(i)]; }
    void Query(const SegmentBox& box, std::vector<int>& out) const;
    // Visits the boxes Query finds, in its order, until visit(i) answers
    // true (then true). Without a grid yet, the scan stops there too: a
    // caller after the first of a few does not pay for the rest. found: a
    // list to use.
    template <typename Visit>
    bool VisitUntil(const SegmentBox& box, std::vector<int>& found, Visit&& visit) const
    {
        if (!m_grid && ++m_scans > kScansBeforeGrid)
            m_grid = std::make_unique<CSegmentGrid>(*m_boxes);
        if (m_grid) {
            m_grid->Query(box, found);
            for (int i : found)
                if (visit(i))
                    return true;
            return false;
        }
        const std::vector<SegmentBox>& boxes = *m_boxes;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (box.Overlaps(boxes[i]) && visit(static_cast<int>(i)))
                return true;
        return false;
    }

private:
    // Scans cost a few steps a box; a grid about a hundred to build.
    static constexpr int kScansBeforeGrid = 16;

    const std::vector<SegmentBox>* m_boxes; // the boxes given, or m_marked
    std::vector<SegmentBox> m_marked;
    mutable std::unique_ptr<CSegmentGrid> m_grid;
    mutable int m_scans = 0;
};

class CChainIndex;

// The segment boxes of chains (IntersectionBox under kClosedSegment), each
// chain's taken once: the links of a pass tree and the checks of those links
// ask for the same passes. A chain must stay unchanged while its boxes are
// kept (one whose segment count changed is boxed anew). The boxes Of returns
// stay where they are while this lives and the chain's are not taken anew.
class CPassBoxes {
public:
    CPassBoxes();
    ~CPassBoxes();

    const std::vector<SegmentBox>& Of(const CCurveList& chain);
    // The search over those boxes, made once for all who search the chain
    // (its answers do not depend on who asked before).
    const CScannedBoxes& SearchOf(const CCurveList& chain);
    // Keeps an index of the chain made while it was built, whose boxes and
    // search Of and SearchOf then return instead of making them again.
    void Keep(std::unique_ptr<CChainIndex> index);

private:
    struct Kept {
        std::unique_ptr<CChainIndex> index;
        std::vector<SegmentBox> boxes; // taken by Of where no index was kept
        std::unique_ptr<CScannedBoxes> search; // over boxes
    };
    Kept& Entry(const CCurveList& chain);

    std::unordered_map<const CCurveList*, Kept> m_kept;
};

class CChainIndex {
public:
    // The chain must outlive the index and stay unchanged.
    explicit CChainIndex(const CCurveList& chain);
    // Its search holds on to its boxes where they lie.
    CChainIndex(const CChainIndex&) = delete;
    CChainIndex& operator=(const CChainIndex&) = delete;

    const CCurveList& Chain() const { return *m_chain; }
    // The boxes of the chain's segments (IntersectionBox under
    // kClosedSegment, in chain order), as ChainBox takes them.
    const std::vector<SegmentBox>& Boxes() const { return m_boxes; }
    // The box round those boxes: unbounded where ChainBox is, else the same.
    const SegmentBox& Bounds() const { return m_bounds; }

    // False when no segment box of this chain overlaps one of the other's:
    // the two then have no crossing under kClosedSegment (IntersectWith
    // finds nothing and Combine answers -1).
    bool MayMeet(const CChainIndex& other) const;

    // The answer of Chain().ClassifyPoint(point, 0): only the segments whose
    // boxes reach the point's height can meet the horizontal probe, and they
    // are tested in chain order as the chain's own probe tests them.
    PointPlace ClassifyPoint(const CPoint2D& point) const;
    // The answers of Chain().ContainsList(other, 0) and
    // Chain().PlaceOfList(other, 0).
    int ContainsList(const CCurveList& other) const;
    PointPlace PlaceOfList(const CCurveList& other) const;

    // The search over Boxes(), made on the first query.
    const CScannedBoxes& Search() const;

private:
    // MayMeet tests every pair when no more of the long chain's boxes than
    // this reach the short chain's bounds.
    static constexpr size_t kDirectPairs = 64;
    // ... and the long chain has no more boxes than this in all.
    static constexpr size_t kDirectScan = 1024;

    const CCurveList* m_chain;
    bool m_closed = false;
    bool m_finite = true; // every segment box bounded, with finite corners
    SegmentBox m_bounds; // of all the segment boxes
    std::vector<SegmentBox> m_boxes;
    mutable std::unique_ptr<CScannedBoxes> m_search; // over m_boxes, made on the first query
    mutable std::vector<int> m_found;
};

} // namespace toolpath
