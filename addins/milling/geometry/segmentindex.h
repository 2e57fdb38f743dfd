// Spatial index of segment boxes: finds the pairs of segments that may meet,
// so that crossing searches over long chains run in about n log n instead of
// testing all pairs. Conventions: see segment2d.h.
//
// A box here is conservative: it holds every point that an intersection
// under the given flag word can accept on that segment (the segment grown by
// its tolerance margin; unbounded when the flag word allows an extension).
// Candidate pairs are therefore a superset of the pairs that meet, and a
// search that tests the candidates in all-pairs order finds exactly what the
// all-pairs search finds.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "addins/milling/geometry/scratch.h"
#include "addins/milling/geometry/segment2d.h"

// How a crossing search enumerates pairs of segments.
enum class PairSearch {
    Indexed,  // candidate pairs from the spatial index (the default)
    AllPairs, // every pair, in order: the reference the index is checked against
};

struct SegmentBox {
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    bool unbounded = false;

    bool Overlaps(const SegmentBox& other) const
    {
        if (unbounded || other.unbounded)
            return true;
        return !(minX > other.maxX || maxX < other.minX || minY > other.maxY || maxY < other.minY);
    }
};

// A segment's conservative region in a frame of its own: the rectangle of
// half extents hu along the unit direction (ux, uy) and hv across it,
// centred at (cx, cy). A line's is the band of its box's margin round the
// line itself, so that a long slanted line no longer claims the whole
// rectangle its box spans (the offsets of a star's spikes: their boxes
// meet hundreds of neighbours, the lines a few); an arc's is its box. A
// box that meets nothing (or an unbounded one) gives an empty region, which
// the box's own test rejects first.
struct OrientedBox {
    double ux = 1.0, uy = 0.0;
    double cx = 0.0, cy = 0.0;
    double hu = 0.0, hv = 0.0;

    // Whether the rectangles overlap: no axis of either separates them.
    bool Overlaps(const OrientedBox& other) const
    {
        const double dx = other.cx - cx, dy = other.cy - cy;
        const double c = std::fabs(ux * other.ux + uy * other.uy), s = std::fabs(ux * other.uy - uy * other.ux);
        return !(std::fabs(dx * ux + dy * uy) > hu + other.hu * c + other.hv * s ||
                 std::fabs(dy * ux - dx * uy) > hv + other.hu * s + other.hv * c ||
                 std::fabs(dx * other.ux + dy * other.uy) > other.hu + hu * c + hv * s ||
                 std::fabs(dy * other.ux - dx * other.uy) > other.hv + hu * s + hv * c);
    }
};

// The region of a segment whose IntersectionBox is box (under
// kClosedSegment): every point the box holds as an intersection the segment
// can accept lies within it.
OrientedBox OrientedBoxOf(const CSegment2D& segment, const SegmentBox& box);
// The rectangle round a set of regions (none empty), along the mean of their
// directions taken as lines (a direction and its reverse count alike, each
// by its length), so that a run of segments zigzagging along one line keeps
// a narrow one.
OrientedBox OrientedBoxAround(std::span<const OrientedBox> parts);

// Euclidean distance between two boxes; 0 when they overlap or one is unbounded.
double BoxDistance(const SegmentBox& a, const SegmentBox& b);
// The box grown by `by` on every side; unbounded when either is.
SegmentBox Grown(const SegmentBox& box, double by);

// The conservative box of a segment for intersections under flags.
SegmentBox IntersectionBox(const CSegment2D& segment, SegmentFlags flags);

// Grids over the boxes of one set, one per size class: the finest has cells
// about twice the typical box, each coarser one cells twice as large, and
// every box sits in the finest grid whose cells are at least its size, so it
// covers at most two by two cells. Only occupied cells are stored, so chains
// that run round a ring or along a line cost no more than compact ones, and
// a few large boxes (the corner arcs of an offset) cost no more than small
// ones. Unbounded boxes sit in a list that every query returns.
class CSegmentGrid {
public:
    // Cells are no finer than minCellSize: a grid that answers queries much
    // larger than its boxes (everything within a distance of a point) walks
    // fewer cells with coarser ones.
    explicit CSegmentGrid(std::vector<SegmentBox> boxes, double minCellSize = 0.0);
    // Indices of the boxes that overlap box, each once; ascending unless the
    // caller does not need them sorted.
    void Query(const SegmentBox& box, std::vector<int>& out, bool sorted = true) const;
    const SegmentBox& Box(int index) const { return m_boxes[index]; }
    int Count() const { return static_cast<int>(m_boxes.size()); }

private:
    // The occupied cells of one grid, sorted by row, then column, so that a
    // query walks each row of its range by one binary search; the boxes of
    // cell k are items[start[k]] .. items[start[k + 1] - 1].
    struct Level {
        double cellSize = 1.0;
        std::vector<uint64_t> keys;
        std::vector<uint32_t> start;
        std::vector<int> items;
    };
    bool CellRange(const SegmentBox& box, double cellSize, int64_t& x0, int64_t& y0, int64_t& x1,
                   int64_t& y1) const;
    static uint64_t Key(int64_t x, int64_t y);

    // Up to this many boxes a query looks at every box: fewer steps than
    // the grid's cells, and no grid to build.
    static constexpr size_t kScanCount = 64;

    std::vector<SegmentBox> m_boxes;
    bool m_scan = false;
    std::vector<int> m_unbounded;
    std::vector<Level> m_levels; // finest first
    double m_originX = 0.0, m_originY = 0.0;
    mutable std::vector<unsigned> m_stamp;
    mutable unsigned m_query = 0;
};

// Points bucketed by square cells of one size (at least the size asked for,
// larger where the coordinates are too large for it): Near(p) returns,
// ascending, the indices of the points in the three by three cells round p,
// among them every point within the asked size of p. The cells that hold
// points are found by their keys in an open-addressed table, each holding
// the list of its points (linked through one array): built in one pass
// over the points, with no sorting and no per-cell allocation.
class CPointCells {
public:
    CPointCells(std::span<const CPoint2D> points, double cellSize);
    void Near(const CPoint2D& p, std::vector<int>& out) const;

private:
    // No key of a cell: both its halves stay within 31 bits.
    static constexpr uint64_t kNoCell = ~uint64_t{0};

    bool CellOf(const CPoint2D& p, int64_t& x, int64_t& y) const;
    // The table slot of a cell's key: the one that holds it, or the empty
    // slot where it would go.
    size_t SlotOf(uint64_t key) const;

    double m_cellSize;
    ScratchVector<uint64_t> m_slotKey; // a cell's key, or kNoCell
    ScratchVector<int> m_slotFirst;    // the slot's first point
    ScratchVector<int> m_nextInCell;   // each point's next in its cell, or -1
    std::vector<int> m_outside;        // points without a finite cell
};

// Calls visit(i, j) for the pairs i < j whose boxes overlap (every pair
// with AllPairs), in order of i, then j.
template <typename Visit>
void ForEachCandidatePair(std::span<const SegmentBox> boxes, PairSearch search, Visit&& visit)
{
    const int n = static_cast<int>(boxes.size());
    if (search == PairSearch::AllPairs) {
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                visit(i, j);
        return;
    }
    CSegmentGrid grid(std::vector<SegmentBox>(boxes.begin(), boxes.end()));
    std::vector<int> found;
    for (int i = 0; i < n; ++i) {
        grid.Query(boxes[static_cast<size_t>(i)], found);
        for (int j : found)
            if (j > i)
                visit(i, j);
    }
}

// The box round two boxes (bounded ones).
inline void Unite(SegmentBox& box, const SegmentBox& other)
{
    box.minX = std::min(box.minX, other.minX);
    box.minY = std::min(box.minY, other.minY);
    box.maxX = std::max(box.maxX, other.maxX);
    box.maxY = std::max(box.maxY, other.maxY);
}

// Whether the boxes meet many others each, as the boxes of long slanted
// segments side by side do: kMeetSamples boxes spread over the list are
// counted against the tree over runs of `run` boxes (levels: the runs'
// boxes, then each level's pairs), each up to a cap.
inline bool MeetMany(std::span<const SegmentBox> boxes, const std::vector<ScratchVector<SegmentBox>>& levels, int run)
{
    constexpr int kMeetSamples = 16;
    constexpr int kMeetLeast = 24; // the mean count from which regions pay
    constexpr int kMeetCap = 4 * kMeetLeast;
    const int count = static_cast<int>(boxes.size());
    if (count < 8 * kMeetLeast)
        return false;
    int met = 0;
    std::vector<std::pair<int, int>> stack;
    for (int s = 0; s < kMeetSamples; ++s) {
        const SegmentBox& sample = boxes[static_cast<size_t>(static_cast<int64_t>(s) * count / kMeetSamples)];
        int found = 0;
        stack.assign(1, {static_cast<int>(levels.size()) - 1, 0});
        while (!stack.empty() && found < kMeetCap) {
            const auto [level, index] = stack.back();
            stack.pop_back();
            if (!levels[static_cast<size_t>(level)][static_cast<size_t>(index)].Overlaps(sample))
                continue;
            if (level == 0) {
                const int stop = std::min(count, (index + 1) * run);
                for (int j = index * run; j < stop; ++j)
                    found += boxes[static_cast<size_t>(j)].Overlaps(sample) ? 1 : 0;
                continue;
            }
            for (int child : {2 * index, 2 * index + 1})
                if (child < static_cast<int>(levels[static_cast<size_t>(level) - 1].size()))
                    stack.push_back({level - 1, child});
        }
        met += std::min(found, kMeetCap);
    }
    return met >= kMeetLeast * kMeetSamples;
}

// Calls visit(i, j) for the pairs i < j with i below `first` whose boxes
// overlap, in order of i, then j: the pairs ForEachCandidatePair visits
// with the index, in its order, but without meeting a pair from both ends
// or sorting what a box meets. For boxes where neighbours in the list lie
// together (the segments of a chain, the offsets of consecutive segments,
// the corner arcs in vertex order): a tree over runs of consecutive boxes
// lets the search from a run pass over every run at or before it and every
// run whose box misses it. Each run of kRun boxes searches the tree once
// for all of them (a run's neighbours are mostly those of each of its
// boxes), tests its boxes against those of the runs found, and visits its
// pairs ordered by i, then j. Unbounded boxes, which meet everything, go
// through ForEachCandidatePair.
// With regionOf (k: the region of box k, OrientedBoxOf), where the boxes
// meet many others each (MeetMany), the pairs whose regions miss each other
// are left out too, and the tree's nodes hold the rectangle
// round their runs' regions as well: such a pair can have no intersection
// either, so a visit that acts on the intersections found acts the same,
// while long slanted segments side by side (spikes) no longer meet every
// neighbour their boxes span.
template <typename Visit, typename RegionOf = std::nullptr_t>
void ForEachLaterOverlap(std::span<const SegmentBox> boxes, int first, Visit&& visit, RegionOf&& regionOf = nullptr)
{
    if (std::any_of(boxes.begin(), boxes.end(), [](const SegmentBox& box) { return box.unbounded; })) {
        ForEachCandidatePair(boxes, PairSearch::Indexed, [&](int i, int j) {
            if (i < first)
                visit(i, j);
        });
        return;
    }
    constexpr int kRun = 8;
    const int count = static_cast<int>(boxes.size());
    if (count < 2)
        return;
    const double infinity = std::numeric_limits<double>::infinity();
    std::vector<ScratchVector<SegmentBox>> levels(1);
    levels[0].assign(static_cast<size_t>((count + kRun - 1) / kRun),
                     SegmentBox{infinity, infinity, -infinity, -infinity, false});
    for (int k = 0; k < count; ++k)
        Unite(levels[0][static_cast<size_t>(k / kRun)], boxes[static_cast<size_t>(k)]);
    while (levels.back().size() > 1) {
        const ScratchVector<SegmentBox>& below = levels.back();
        ScratchVector<SegmentBox> above((below.size() + 1) / 2);
        for (size_t k = 0; k < above.size(); ++k) {
            above[k] = below[2 * k];
            if (2 * k + 1 < below.size())
                Unite(above[k], below[2 * k + 1]);
        }
        levels.push_back(std::move(above));
    }
    // The regions pay only where boxes meet many others: a few boxes spread
    // over the list, each counted against the tree up to a cap, tell.
    bool regions = false;
    ScratchVector<OrientedBox> oriented;
    if constexpr (!std::is_same_v<std::decay_t<RegionOf>, std::nullptr_t>) {
        regions = MeetMany(boxes, levels, kRun);
        if (regions) {
            oriented.resize(boxes.size());
            for (size_t k = 0; k < boxes.size(); ++k)
                oriented[k] = regionOf(static_cast<int>(k));
        }
    }
    // The regions round the nodes, level by level as the boxes; a node
    // whose boxes all meet nothing has an empty box and needs none.
    std::vector<ScratchVector<OrientedBox>> around(regions ? levels.size() : 0);
    if (regions) {
        ScratchVector<OrientedBox> parts;
        auto isEmpty = [](const SegmentBox& box) { return box.minX > box.maxX || box.minY > box.maxY; };
        for (size_t l = 0; l < levels.size(); ++l) {
            around[l].resize(levels[l].size());
            const int width = l == 0 ? kRun : 2;
            for (size_t k = 0; k < levels[l].size(); ++k) {
                parts.clear();
                const size_t begin = k * static_cast<size_t>(width);
                const size_t end = std::min(begin + static_cast<size_t>(width), l == 0 ? boxes.size() : levels[l - 1].size());
                for (size_t c = begin; c < end; ++c)
                    if (l == 0 ? !isEmpty(boxes[c]) : !isEmpty(levels[l - 1][c]))
                        parts.push_back(l == 0 ? oriented[c] : around[l - 1][c]);
                if (!parts.empty())
                    around[l][k] = OrientedBoxAround(parts);
            }
        }
    }
    auto regionsMeet = [&](const OrientedBox& a, const OrientedBox& b) { return !regions || a.Overlaps(b); };
    struct Pending {
        int level, index;
    };
    std::vector<Pending> stack;
    // The later boxes that each box of the run meets, in the order found
    // (j ascending for each box), tagged with the box's place in the run.
    std::vector<std::pair<int, int>> found, ordered;
    const int top = static_cast<int>(levels.size()) - 1;
    const int runs = (std::min(first, count) + kRun - 1) / kRun;
    const OrientedBox none;
    for (int run = 0; run < runs; ++run) {
        const int begin = run * kRun, end = std::min(count, begin + kRun);
        const int last = std::min(end, first) - 1;
        const SegmentBox& runBox = levels[0][static_cast<size_t>(run)];
        const OrientedBox& runRegion = regions ? around[0][static_cast<size_t>(run)] : none;
        auto regionAt = [&](int k) -> const OrientedBox& { return regions ? oriented[static_cast<size_t>(k)] : none; };
        found.clear();
        for (int i = begin; i <= last; ++i)
            for (int j = i + 1; j < end; ++j)
                if (boxes[static_cast<size_t>(i)].Overlaps(boxes[static_cast<size_t>(j)]) &&
                    regionsMeet(regionAt(i), regionAt(j)))
                    found.push_back({i - begin, j});
        stack.assign(1, {top, 0});
        while (!stack.empty()) {
            const Pending next = stack.back();
            stack.pop_back();
            const int64_t span = int64_t{kRun} << next.level;
            const size_t level = static_cast<size_t>(next.level), index = static_cast<size_t>(next.index);
            if (std::min<int64_t>(count, (next.index + 1) * span) <= end || !levels[level][index].Overlaps(runBox) ||
                !regionsMeet(regions ? around[level][index] : none, runRegion))
                continue;
            if (next.level == 0) {
                const int stop = std::min(count, (next.index + 1) * kRun);
                for (int j = std::max(end, next.index * kRun); j < stop; ++j) {
                    const SegmentBox& box = boxes[static_cast<size_t>(j)];
                    if (!box.Overlaps(runBox) || !regionsMeet(regionAt(j), runRegion))
                        continue;
                    for (int i = begin; i <= last; ++i)
                        if (boxes[static_cast<size_t>(i)].Overlaps(box) && regionsMeet(regionAt(i), regionAt(j)))
                            found.push_back({i - begin, j});
                }
                continue;
            }
            const int below = next.level - 1;
            if (2 * next.index + 1 < static_cast<int>(levels[static_cast<size_t>(below)].size()))
                stack.push_back({below, 2 * next.index + 1});
            stack.push_back({below, 2 * next.index});
        }
        // Counted out by the box's place in the run, keeping the order of
        // each box's j.
        std::array<int, kRun + 1> start{};
        for (const auto& pair : found)
            ++start[static_cast<size_t>(pair.first) + 1];
        for (size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        ordered.resize(found.size());
        for (const auto& pair : found)
            ordered[static_cast<size_t>(start[static_cast<size_t>(pair.first)]++)] = pair;
        for (const auto& [place, j] : ordered)
            visit(begin + place, j);
    }
}

// Calls visit(i, j) for the pairs (i of a, j of b) whose boxes overlap
// (every pair with AllPairs), in order of i, then j.
template <typename Visit>
void ForEachCandidatePair(const std::vector<SegmentBox>& a, const std::vector<SegmentBox>& b, PairSearch search,
                          Visit&& visit)
{
    const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
    if (search == PairSearch::AllPairs) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < m; ++j)
                visit(i, j);
        return;
    }
    // A box of a that misses the box round all of b's meets none of them:
    // it asks no query (where every box of b is bounded and finite, as the
    // grid takes them), and a grid is built only once a box of a asks.
    SegmentBox all{0.0, 0.0, 0.0, 0.0, false};
    bool bounded = m > 0;
    for (int j = 0; j < m && bounded; ++j) {
        const SegmentBox& box = b[static_cast<size_t>(j)];
        bounded = !box.unbounded && std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) &&
                  std::isfinite(box.maxY);
        if (j == 0)
            all = box;
        else
            Unite(all, box);
    }
    std::optional<CSegmentGrid> grid;
    std::vector<int> found;
    for (int i = 0; i < n; ++i) {
        if (bounded && !a[static_cast<size_t>(i)].Overlaps(all))
            continue;
        if (!grid)
            grid.emplace(b);
        grid->Query(a[static_cast<size_t>(i)], found);
        for (int j : found)
            visit(i, j);
    }
}
