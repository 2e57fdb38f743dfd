// The links of a pass tree, shared by the contour and pocket toolpaths: the
// nearest points between every pass and its parent (LinkToParents, see
// toolpathsteps.h), with one search structure per parent pass.
#include "addins/milling/features/toolpathsteps.h"

#include "addins/milling/features/chainindex.h"
#include "addins/milling/geometry/chaindistance.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace toolpath {

namespace {

// Whether two boxes lie farther apart than `limit` (BoxDistance above it),
// from the squares: the boxes' margins are far beyond their rounding.
bool BoxesFarther(const SegmentBox& a, const SegmentBox& b, double limit)
{
    if (a.unbounded || b.unbounded)
        return false;
    const double dx = std::max({0.0, a.minX - b.maxX, b.minX - a.maxX});
    const double dy = std::max({0.0, a.minY - b.maxY, b.minY - a.maxY});
    return dx * dx + dy * dy > limit * limit;
}

// How near a box comes to a child chain, at the least: its distance from the
// child's box, or from a disc round the child's segment boxes where that is
// more. Round a round island the disc is much nearer the truth than the box,
// whose corners reach out towards the pass segments that lie diagonally
// from it.
class CChildReach {
public:
    // childBox: the box of the segment boxes; finite: every one finite.
    CChildReach(const std::vector<SegmentBox>& boxes, const SegmentBox& childBox, bool finite) : m_box(childBox)
    {
        if (!finite || childBox.unbounded)
            return;
        m_centre = CPoint2D((childBox.minX + childBox.maxX) / 2.0, (childBox.minY + childBox.maxY) / 2.0);
        for (const SegmentBox& b : boxes)
            m_radius = std::max(m_radius, std::hypot(std::max(m_centre.x - b.minX, b.maxX - m_centre.x),
                                                     std::max(m_centre.y - b.minY, b.maxY - m_centre.y)));
        m_disc = std::isfinite(m_radius);
    }

    double Below(const SegmentBox& box) const
    {
        const double toBox = BoxDistance(box, m_box);
        if (!m_disc || box.unbounded)
            return toBox;
        const double dx = std::max({0.0, box.minX - m_centre.x, m_centre.x - box.maxX});
        const double dy = std::max({0.0, box.minY - m_centre.y, m_centre.y - box.maxY});
        const double toCentre = std::hypot(dx, dy);
        // Less a margin far beyond the rounding of the distances measured.
        const double toDisc = toCentre - m_radius - kRounding * (toCentre + m_radius);
        return std::max(toBox, toDisc);
    }

private:
    static constexpr double kRounding = 1e-9;

    SegmentBox m_box;
    bool m_disc = false;
    CPoint2D m_centre;
    double m_radius = 0.0;
};

// The circles of a child's arcs. Every point the nearest-pair search takes
// on an arc lies on its circle, within rounding and the tolerance, so a
// pass segment lies at least as far from the arc as its box from the
// circle. Round an island that bound comes much nearer the distance
// measured than the box of the arc: a pass round a wide field of islands
// has many segments whose boxes come as near an island as the nearest one
// does, and the search measures every one of them without it.
class CArcCircles {
public:
    explicit CArcCircles(const CCurveList& chain)
    {
        m_circles.resize(chain.segments.size());
        for (size_t j = 0; j < chain.segments.size(); ++j) {
            if (chain.segments[j]->GetType() != kSegmentTypeArc)
                continue;
            const auto& arc = static_cast<const CArcSegment2D&>(*chain.segments[j]);
            if (!(arc.radius > 0.0) || !std::isfinite(arc.radius) || !std::isfinite(arc.centre.x) ||
                !std::isfinite(arc.centre.y))
                continue;
            // The tolerance the arc's points are taken within (as the
            // boxes take it) and far more than the rounding of the sums.
            const double scale = arc.radius + std::fabs(arc.centre.x) + std::fabs(arc.centre.y);
            const double margin = 8.0 * g_geometryTolerance * (1.0 + arc.radius) + kRounding * scale;
            m_circles[j] = {true, arc.centre, arc.radius - margin, arc.radius + margin};
        }
    }

    // Whether child segment j lies farther than `limit` from every point of
    // the box by its circle (false where no circle tells). Squares are
    // compared: the margin is far beyond their rounding.
    bool Farther(int j, const SegmentBox& box, double limit) const
    {
        const Circle& c = m_circles[static_cast<size_t>(j)];
        if (!c.arc || box.unbounded)
            return false;
        const double nearX = std::max({0.0, box.minX - c.centre.x, c.centre.x - box.maxX});
        const double nearY = std::max({0.0, box.minY - c.centre.y, c.centre.y - box.maxY});
        const double outside = limit + c.high;
        if (nearX * nearX + nearY * nearY > outside * outside)
            return true;
        const double inside = c.low - limit;
        if (!(inside > 0.0))
            return false;
        const double farX = std::max(std::fabs(c.centre.x - box.minX), std::fabs(box.maxX - c.centre.x));
        const double farY = std::max(std::fabs(c.centre.y - box.minY), std::fabs(box.maxY - c.centre.y));
        return farX * farX + farY * farY < inside * inside;
    }

private:
    static constexpr double kRounding = 1e-9;

    struct Circle {
        bool arc = false;
        CPoint2D centre;
        double low = 0.0, high = 0.0; // the radius less and plus the margin
    };
    std::vector<Circle> m_circles;
};

// The nearest-pair search of a pass with its children. The answer is that of
// CCurveList::ClosestPoints of the pass with the child: the first pair of
// segments (pass segment i, then child segment j) nearer than the stop
// distance when there is one, else the first pair at the least distance.
// The boxes of the pass are taken once for all its children, the tree over
// them when a child first needs the least distance.
// Pairs nearer than the stop come from the child segments within the stop of
// each pass segment in turn, until one is found; the least distance is searched within a reach that
// starts at the stop distance and doubles until a pair lies within it,
// nearest tree nodes first (by CChildReach), each pass segment measured only
// against the child segments within the best distance found so far (by their
// boxes and, for arcs, their circles).
class CPassIndex {
public:
    // The lists a search fills, kept from one link to the next so that
    // their room is not asked for again for every child.
    struct Scratch {
        std::vector<int> found;  // child segments
        std::vector<int> ranges; // tree nodes to visit
        std::vector<std::pair<double, int>> open; // (gap, node), a heap nearest first
    };

    // boxes: the search over the pass's segment boxes (CPassBoxes), kept
    // unchanged while the index lives.
    CPassIndex(const CCurveList& pass, const CScannedBoxes& boxes) : m_pass(pass), m_boxes(boxes) {}

    // boxes: those of the child's segments; childGrid: the search over them.
    void Link(CRegionNode& child, double stopDistance, const std::vector<SegmentBox>& boxes,
              const CScannedBoxes& childGrid, Scratch& scratch)
    {
        const CCurveList& other = *child.pass;
        if (m_pass.segments.empty() || other.segments.empty()) {
            m_pass.ClosestPoints(other, child.parentPoint, child.entryPoint, &child.parentSegment,
                                 &child.entrySegment, stopDistance);
            return;
        }
        Pair best;
        const double stop = stopDistance + g_geometryTolerance;
        std::vector<int>& childFound = scratch.found;
        SegmentBox childBox = boxes.front();
        bool childFinite = true;
        for (const SegmentBox& box : boxes) {
            childBox = Enclosing(childBox, box);
            childFinite = childFinite && std::isfinite(box.minX) && std::isfinite(box.minY) &&
                          std::isfinite(box.maxX) && std::isfinite(box.maxY);
        }
        if (stopDistance > 0.0) {
            // The first pair in the order of the pass's segments, then the
            // child's: the pass segments in order, each against the child
            // segments within the stop in order, until one pair is nearer
            // than the stop. Mostly the first pass segment has one, as the
            // passes of a pocket keep the step from one another. A pass
            // segment farther than the stop from the child's whole box has
            // no child segment within it.
            auto tryPassSegment = [&](int i) {
                const SegmentBox& box = m_boxes.Box(i);
                if (childFinite && BoxDistance(box, childBox) > stop)
                    return;
                childGrid.VisitUntil(Grown(box, stop), childFound, [&](int j) {
                    if (BoxDistance(box, boxes[static_cast<size_t>(j)]) > stop)
                        return false;
                    const Pair p = Measure(other, i, j);
                    if (!(stop > p.distance))
                        return false;
                    best = p;
                    return true;
                });
            };
            if (childFinite) {
                // Until the pass has its tree, its first segments one by
                // one: mostly one of them has the pair, and the tree is not
                // needed.
                const int first = m_nodes.empty() ? std::min(Count(), kFirstWithoutTree) : 0;
                for (int i = 0; i < first && !best.found; ++i)
                    tryPassSegment(i);
                // The rest in the same order, without a look at each of a
                // long pass's many far from the child (the islands of a
                // large field): the tree's ranges left to right, leaving out
                // a range whose box lies farther from the child's than the
                // stop by more than rounding (no box in it lies nearer, so
                // none of its segments has a pair).
                if (!best.found && first < Count() && m_nodes.empty())
                    BuildTree();
                const double beyond = stop * (1.0 + kRangeRounding);
                std::vector<int>& ranges = scratch.ranges;
                ranges.assign(first < Count() ? 1 : 0, 0);
                while (!ranges.empty() && !best.found) {
                    const Node& node = m_nodes[static_cast<size_t>(ranges.back())];
                    ranges.pop_back();
                    if (node.hi <= first || BoxDistance(node.box, childBox) > beyond)
                        continue;
                    if (node.left >= 0) {
                        ranges.push_back(node.right);
                        ranges.push_back(node.left);
                        continue;
                    }
                    for (int i = std::max(node.lo, first); i < node.hi && !best.found; ++i)
                        tryPassSegment(i);
                }
            } else {
                for (int i = 0; i < Count() && !best.found; ++i)
                    tryPassSegment(i);
            }
            if (best.found) {
                Take(child, best);
                return;
            }
        }
        // The least distance: the pass segments near the child's box, the
        // nearest boxes first, each against the child segments within the
        // bound in force, until a pair lies within the reach.
        if (m_nodes.empty())
            BuildTree();
        const CChildReach near(boxes, childBox, childFinite);
        const CArcCircles circles(other);
        std::vector<std::pair<double, int>>& open = scratch.open;
        for (double reach = stopDistance > 0.0 ? stop : kFirstReach;; reach *= 2.0) {
            if (!std::isfinite(reach)) { // no finite distance: the plain search decides
                m_pass.ClosestPoints(other, child.parentPoint, child.entryPoint, &child.parentSegment,
                                     &child.entrySegment, stopDistance);
                return;
            }
            auto bound = [&] { return best.found ? std::min(best.distance, reach) : reach; };
            open.assign(1, {near.Below(m_nodes.front().box), 0});
            while (!open.empty()) {
                std::pop_heap(open.begin(), open.end(), std::greater<>());
                const auto [gap, n] = open.back();
                open.pop_back();
                if (gap > bound())
                    break;
                const Node& node = m_nodes[static_cast<size_t>(n)];
                if (node.left >= 0) {
                    for (int c : {node.left, node.right}) {
                        const double g = near.Below(m_nodes[static_cast<size_t>(c)].box);
                        if (g <= bound()) {
                            open.emplace_back(g, c);
                            std::push_heap(open.begin(), open.end(), std::greater<>());
                        }
                    }
                    continue;
                }
                for (int i = node.lo; i < node.hi; ++i) {
                    const double within = bound();
                    const SegmentBox& box = m_boxes.Box(i);
                    if (near.Below(box) > within)
                        continue;
                    childGrid.Query(Grown(box, within), childFound);
                    for (int j : childFound) {
                        const double limit = bound();
                        if (BoxesFarther(box, boxes[static_cast<size_t>(j)], limit) || circles.Farther(j, box, limit))
                            continue;
                        const Pair p = Measure(other, i, j);
                        if (!(p.distance <= reach))
                            continue;
                        if (!best.found || p.distance < best.distance ||
                            (!(best.distance < p.distance) && p.Before(best)))
                            best = p;
                    }
                }
                // A pair within the reach bounds the least distance: the
                // search per child segment below takes over.
                if (best.found)
                    break;
            }
            if (best.found)
                break;
        }
        NearerPerChildSegment(other, boxes, circles, best, scratch.ranges);
        Take(child, best);
    }

private:
    // Segments tried one by one before a pass's tree is built.
    static constexpr int kFirstWithoutTree = 32;
    // First reach of the search without a stop distance (drawing units).
    static constexpr double kFirstReach = 0.01;
    // The relative rounding a range's box distance is allowed beyond the
    // stop before the range is left out.
    static constexpr double kRangeRounding = 1e-12;
    static constexpr int kLeafSize = 8;

    // A node of the tree over ranges of the pass's segments in chain order:
    // consecutive segments lie together, so halving a range gives boxes
    // that shrink with the depth. A leaf holds up to kLeafSize segments.
    struct Node {
        SegmentBox box;
        int lo = 0, hi = 0;        // segments lo .. hi - 1
        int left = -1, right = -1; // -1 at a leaf
    };

    static SegmentBox Enclosing(SegmentBox a, const SegmentBox& b)
    {
        a.unbounded = a.unbounded || b.unbounded;
        a.minX = std::min(a.minX, b.minX);
        a.minY = std::min(a.minY, b.minY);
        a.maxX = std::max(a.maxX, b.maxX);
        a.maxY = std::max(a.maxY, b.maxY);
        return a;
    }

    void BuildTree()
    {
        // Leaves hold at least kLeafSize / 2 segments where the pass has
        // more than kLeafSize, so there are fewer than 2 n / (kLeafSize / 2)
        // nodes: room for all of them at once.
        m_nodes.reserve(static_cast<size_t>(4 * Count() / kLeafSize + 1));
        Build(0, Count());
    }

    int Build(int lo, int hi)
    {
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.push_back({});
        Node node;
        node.lo = lo;
        node.hi = hi;
        if (hi - lo > kLeafSize) {
            const int mid = lo + (hi - lo) / 2;
            node.left = Build(lo, mid);
            node.right = Build(mid, hi);
            node.box = Enclosing(m_nodes[static_cast<size_t>(node.left)].box,
                                 m_nodes[static_cast<size_t>(node.right)].box);
        } else {
            node.box = m_boxes.Box(lo);
            for (int i = lo + 1; i < hi; ++i)
                node.box = Enclosing(node.box, m_boxes.Box(i));
        }
        m_nodes[static_cast<size_t>(index)] = node;
        return index;
    }

    struct Pair {
        bool found = false;
        int i = 0, j = 0;
        double distance = 0.0;
        CPoint2D onPass, onChild;
        bool Before(const Pair& other) const { return i < other.i || (i == other.i && j < other.j); }
    };

    int Count() const { return m_boxes.Count(); }

    Pair Measure(const CCurveList& other, int i, int j) const
    {
        Pair p;
        p.found = true;
        p.i = i;
        p.j = j;
        m_pass.segments[static_cast<size_t>(i)]->ClosestPoints(*other.segments[static_cast<size_t>(j)], p.onPass,
                                                               p.onChild);
        p.distance = (p.onPass - p.onChild).Length();
        return p;
    }

    static void Take(CRegionNode& child, const Pair& p)
    {
        child.parentPoint = p.onPass;
        child.entryPoint = p.onChild;
        child.parentSegment = p.i;
        child.entrySegment = p.j;
    }

    // Every pair at most as far apart as `best` (found) is measured, and the
    // first of the nearest taken: for each child segment the pass's tree
    // is walked leaving out each node whose box lies farther from the
    // segment than the best distance in force, by the segment's box or its
    // arc's circle. The disc round a whole island lets in every pass
    // segment nearer to it than the nearest pair by the island's bumps
    // (round a wide field of islands, hundreds of them along a finely
    // toothed pass), each then tried against all the island's segments;
    // the bounds of each child segment let in only those near it. The
    // answer is the same: each pair that is not left out is the first of
    // the nearest or farther than one that is.
    void NearerPerChildSegment(const CCurveList& other, const std::vector<SegmentBox>& boxes,
                               const CArcCircles& circles, Pair& best, std::vector<int>& stack) const
    {
        if (!best.found)
            return;
        for (size_t j = 0; j < other.segments.size(); ++j) {
            const SegmentBox& childBox = boxes[j];
            const int child = static_cast<int>(j);
            auto farther = [&](const SegmentBox& box) {
                return BoxesFarther(box, childBox, best.distance) || circles.Farther(child, box, best.distance);
            };
            stack.assign(1, 0);
            while (!stack.empty()) {
                const Node& node = m_nodes[static_cast<size_t>(stack.back())];
                stack.pop_back();
                if (farther(node.box))
                    continue;
                if (node.left >= 0) {
                    stack.push_back(node.right);
                    stack.push_back(node.left);
                    continue;
                }
                for (int i = node.lo; i < node.hi; ++i) {
                    if (farther(m_boxes.Box(i)))
                        continue;
                    const Pair p = Measure(other, i, child);
                    if (!(p.distance <= best.distance))
                        continue;
                    if (p.distance < best.distance || p.Before(best))
                        best = p;
                }
            }
        }
    }

    const CCurveList& m_pass;
    const CScannedBoxes& m_boxes; // of the pass's segments, as a grid takes them
    std::vector<Node> m_nodes; // the root first; built on first need
};

} // namespace

void LinkToParents(const std::vector<CRegionNode*>& nodes, double stopDistance, PairSearch search,
                   CPassBoxes* passBoxes)
{
    // A pass's segment boxes serve its own link and its children's; the
    // indexes search them where they lie.
    CPassBoxes ownBoxes;
    CPassBoxes& boxes = passBoxes != nullptr ? *passBoxes : ownBoxes;
    std::unordered_map<const CCurveList*, std::unique_ptr<CPassIndex>> indexes;
    CPassIndex::Scratch scratch;
    for (CRegionNode* node : nodes) {
        if (node->parent == nullptr)
            continue;
        const CCurveList& pass = *node->parent->pass;
        if (search == PairSearch::AllPairs) {
            pass.ClosestPoints(*node->pass, node->parentPoint, node->entryPoint, &node->parentSegment,
                               &node->entrySegment, stopDistance);
            continue;
        }
        auto& index = indexes[&pass];
        if (!index)
            index = std::make_unique<CPassIndex>(pass, boxes.SearchOf(pass));
        index->Link(*node, stopDistance, boxes.Of(*node->pass), boxes.SearchOf(*node->pass), scratch);
    }
}

namespace {

// The chains a link line must not cross: the parent's pass and the passes of
// its islands. A grid over the chains' boxes; a long chain is searched
// through the boxes of its segments, one by one for its first few lines and
// through a grid over them once it has been reached often (a ring with one
// link does not pay for a grid).
class CLinkObstacles {
public:
    // chains: the parent's pass first, then the islands'; boxes: where
    // their segment boxes are taken.
    CLinkObstacles(std::vector<const CCurveList*> chains, CPassBoxes& boxes)
        : m_chains(std::move(chains)), m_boxes(boxes)
    {
        // Every line starts on the parent's pass, whose box it always meets:
        // the grid holds the islands only.
        std::vector<SegmentBox> islands;
        islands.reserve(m_chains.size());
        for (size_t c = 1; c < m_chains.size(); ++c)
            islands.push_back(ChainBox(m_boxes.Of(*m_chains[c])));
        m_grid = std::make_unique<CSegmentGrid>(std::move(islands));
        m_long.resize(m_chains.size());
    }

    // Whether the line from a to b crosses or touches one of the chains
    // away from its two ends.
    bool Blocks(const CPoint2D& a, const CPoint2D& b)
    {
        const CLineSegment2D line(a, b);
        const SegmentBox box = IntersectionBox(line, kClosedSegment);
        m_grid->Query(box, m_near);
        for (int& island : m_near)
            ++island;
        m_near.insert(m_near.begin(), 0);
        for (int c : m_near) {
            const CCurveList& chain = *m_chains[static_cast<size_t>(c)];
            const std::vector<int>* among = nullptr;
            if (chain.segments.size() > kDirectSegments) {
                Near(static_cast<size_t>(c), box, m_segments);
                if (m_segments.empty())
                    continue;
                among = &m_segments;
            }
            chain.IntersectSegmentAmong(line, among, &m_points, nullptr, kClosedSegment, kClosedSegment);
            for (const CPoint2D& x : m_points)
                if (!AtEnd(x, a) && !AtEnd(x, b))
                    return true;
        }
        return false;
    }

private:
    // Chains of at most this many segments are searched whole.
    static constexpr size_t kDirectSegments = 32;

    // The segments of long chain c whose boxes overlap box, ascending.
    void Near(size_t c, const SegmentBox& box, std::vector<int>& out)
    {
        const CScannedBoxes*& chain = m_long[c];
        if (chain == nullptr)
            chain = &m_boxes.SearchOf(*m_chains[c]);
        chain->Query(box, out);
    }

    // Meeting a pass at a link point is where the line belongs; within the
    // chaining tolerance of it, a crossing clips nothing.
    static bool AtEnd(const CPoint2D& x, const CPoint2D& end)
    {
        return (x - end).Length() < g_geometryTolerance * kChainingToleranceFactor;
    }

    std::vector<const CCurveList*> m_chains;
    CPassBoxes& m_boxes;
    std::unique_ptr<CSegmentGrid> m_grid;
    std::vector<const CScannedBoxes*> m_long; // the searches of the long chains, from m_boxes
    std::vector<int> m_near, m_segments;
    std::vector<CPoint2D> m_points;
};

// Whether a line comes nearer than a distance to an outline of the part: a
// grid over the outlines' boxes finds those near the line, the tree of
// each outline's segments (CChainDistance, made at the first line near it)
// the segments near it, and each of those is measured against the line
// exactly.
class COutlineReach {
public:
    explicit COutlineReach(const LinkClearance& clearance) : m_outlines(clearance.outlines)
    {
        std::vector<SegmentBox> boxes;
        boxes.reserve(m_outlines.size());
        for (const CCurveList* outline : m_outlines)
            boxes.push_back(ChainBox(*outline));
        m_grid = std::make_unique<CSegmentGrid>(std::move(boxes));
        m_distances.resize(m_outlines.size());
    }

    bool Nearer(const CPoint2D& a, const CPoint2D& b, double distance)
    {
        const CLineSegment2D line(a, b);
        const SegmentBox box = IntersectionBox(line, kClosedSegment);
        m_grid->Query(Grown(box, distance), m_near, false);
        for (int o : m_near) {
            const size_t k = static_cast<size_t>(o);
            const CCurveList& outline = *m_outlines[k];
            std::unique_ptr<CChainDistance>& tree = m_distances[k];
            if (!tree)
                tree = std::make_unique<CChainDistance>(outline, distance);
            tree->Within(box, distance, m_segments);
            for (int s : m_segments) {
                CPoint2D onLine, onOutline;
                line.ClosestPoints(*outline.segments[static_cast<size_t>(s)], onLine, onOutline);
                if ((onLine - onOutline).Length() < distance)
                    return true;
            }
        }
        return false;
    }

private:
    std::vector<const CCurveList*> m_outlines;
    std::unique_ptr<CSegmentGrid> m_grid;
    std::vector<std::unique_ptr<CChainDistance>> m_distances;
    std::vector<int> m_near, m_segments;
};

} // namespace

void MarkUnsafeLinks(const std::vector<CRegionNode*>& nodes, CPassBoxes* passBoxes, const LinkClearance* clearance)
{
    std::unique_ptr<COutlineReach> reach;
    if (clearance != nullptr && !clearance->outlines.empty())
        reach = std::make_unique<COutlineReach>(*clearance);
    // The passes keep the reach to the rounding of their numbers; a link
    // between two of them may come as near as they do.
    const double least = clearance != nullptr ? clearance->reach - g_geometryTolerance : 0.0;
    CPassBoxes ownBoxes;
    CPassBoxes& boxes = passBoxes != nullptr ? *passBoxes : ownBoxes;
    std::unordered_map<const CRegionNode*, std::unique_ptr<CLinkObstacles>> obstacles;
    for (CRegionNode* node : nodes) {
        node->retractLink = 0;
        const CRegionNode* parent = node->parent;
        if (parent == nullptr || node->parentPoint.IsEqual(node->entryPoint))
            continue;
        auto& around = obstacles[parent];
        if (!around) {
            // The parent's area less its islands is where the tool may go;
            // the other passes under it (rings, areas left standing) lie
            // inside that area and may be crossed.
            std::vector<const CCurveList*> chains{parent->pass};
            for (const CRegionNode* child : parent->children)
                if (child->island)
                    chains.push_back(child->pass);
            around = std::make_unique<CLinkObstacles>(std::move(chains), boxes);
        }
        const bool unsafe = around->Blocks(node->parentPoint, node->entryPoint) ||
                            (reach && reach->Nearer(node->parentPoint, node->entryPoint, least));
        node->retractLink = unsafe ? 1 : 0;
    }
}

} // namespace toolpath
