// CRunBoxTree: the earlier boxes of a list that meet a box, latest first.
// Conventions: see runboxtree.h.
#include "addins/milling/geometry/runboxtree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace {

bool IsBounded(const SegmentBox& box)
{
    return !box.unbounded && std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
           std::isfinite(box.maxY);
}

// Grows `into` to hold `box`; a box that bounds nothing makes it unbounded.
void Include(SegmentBox& into, const SegmentBox& box)
{
    if (!IsBounded(box)) {
        into.unbounded = true;
        return;
    }
    into.minX = std::min(into.minX, box.minX);
    into.minY = std::min(into.minY, box.minY);
    into.maxX = std::max(into.maxX, box.maxX);
    into.maxY = std::max(into.maxY, box.maxY);
}

} // namespace

CRunBoxTree::CRunBoxTree(std::vector<SegmentBox> boxes) : m_boxes(std::move(boxes))
{
    const int count = Count();
    if (count == 0)
        return;
    const double infinity = std::numeric_limits<double>::infinity();
    const SegmentBox empty{infinity, infinity, -infinity, -infinity, false};
    m_levels.emplace_back();
    m_levels[0].assign(static_cast<size_t>((count + kRun - 1) / kRun), empty);
    for (int k = 0; k < count; ++k)
        Include(m_levels[0][static_cast<size_t>(k / kRun)], m_boxes[static_cast<size_t>(k)]);
    while (m_levels.back().size() > 1) {
        const ScratchVector<SegmentBox>& below = m_levels.back();
        ScratchVector<SegmentBox> above((below.size() + 1) / 2, empty);
        for (size_t k = 0; k < below.size(); ++k) {
            SegmentBox& parent = above[k / 2];
            const SegmentBox& child = below[k];
            if (child.unbounded)
                parent.unbounded = true;
            else if (child.minX <= child.maxX)
                Include(parent, child);
        }
        m_levels.push_back(std::move(above));
    }
}

void CRunBoxTree::EarlierOverlaps(const SegmentBox& box, int before, std::vector<int>& out) const
{
    out.clear();
    before = std::min(before, Count());
    if (before <= 0)
        return;
    // A query box that bounds nothing meets every box.
    const bool everything = !IsBounded(box);
    auto meets = [&](const SegmentBox& node) {
        return everything || node.unbounded ||
               !(box.minX > node.maxX || box.maxX < node.minX || box.minY > node.maxY || box.maxY < node.minY);
    };
    auto scanRun = [&](int run, int stop) {
        if (!meets(m_levels[0][static_cast<size_t>(run)]))
            return;
        for (int j = stop - 1; j >= run * kRun; --j)
            if (box.Overlaps(m_boxes[static_cast<size_t>(j)]))
                out.push_back(j);
    };
    // From the run that holds before - 1 upwards: at each level where the
    // path goes through a right child, the left sibling's subtree holds the
    // indices just below all those taken so far. The walk passes over the
    // nodes on the path itself and everything right of it, which the
    // queries of the crossing search (the boxes just before their own)
    // would otherwise test at every level.
    const int leaf = (before - 1) / kRun;
    scanRun(leaf, before);
    // The path's node at a level is a right child where the leaf's index
    // has that bit set: only those levels have a left sibling to take, the
    // lowest first.
    std::array<Pending, 2 * kMostLevels> pending;
    for (unsigned bits = static_cast<unsigned>(leaf); bits != 0; bits &= bits - 1) {
        const int level = std::countr_zero(bits);
        // The subtree of the left sibling, later children first so that
        // indices come out descending.
        int count = 0;
        pending[count++] = {level, static_cast<int>(static_cast<unsigned>(leaf) >> level) - 1};
        while (count > 0) {
            const Pending next = pending[--count];
            if (next.level == 0) {
                scanRun(next.index, (next.index + 1) * kRun);
                continue;
            }
            if (!meets(m_levels[static_cast<size_t>(next.level)][static_cast<size_t>(next.index)]))
                continue;
            // Both children exist: the sibling lies wholly before the path.
            pending[count++] = {next.level - 1, 2 * next.index};
            pending[count++] = {next.level - 1, 2 * next.index + 1};
        }
    }
}
