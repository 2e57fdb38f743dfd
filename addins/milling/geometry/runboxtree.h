// CRunBoxTree: the earlier boxes of a list that meet a box, latest first,
// through a tree over runs of consecutive boxes.
//
// Conventions (as everywhere in this folder): x right, y up; boxes in
// drawing units, closed (boxes that touch meet).
#pragma once

#include <vector>

#include "addins/milling/geometry/scratch.h"
#include "addins/milling/geometry/segmentindex.h"

// For boxes where neighbours in the list lie together (the offsets of a
// chain's consecutive segments and the corner arcs between them), a tree
// over runs of consecutive boxes finds those that meet a box by passing over
// every run whose box misses it, without sorting anything: building is one
// pass, and the answers come out in descending order as the walk over the
// crossings takes them. The answers are those of testing every box
// (SegmentBox::Overlaps); a box with an unbounded or non-finite side meets
// every box, as there.
class CRunBoxTree {
public:
    explicit CRunBoxTree(std::vector<SegmentBox> boxes);

    // The indices j < before whose boxes meet box, in descending order.
    void EarlierOverlaps(const SegmentBox& box, int before, std::vector<int>& out) const;
    const SegmentBox& Box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(m_boxes.size()); }

private:
    static constexpr int kRun = 8;
    std::vector<SegmentBox> m_boxes;
    // The runs' boxes first, each further level the parents of the one
    // before (node i holding nodes 2i and 2i + 1 of the level below); the
    // last level has one node.
    std::vector<ScratchVector<SegmentBox>> m_levels;
    // Levels of a tree over at most 2^31 runs; a search down a subtree
    // holds at most two nodes a level.
    static constexpr int kMostLevels = 32;
    struct Pending {
        int level, index;
    };
};
