// CChainIndex: segment boxes of one chain and the tests answered through them.
#include "addins/milling/features/chainindex.h"

#include <algorithm>
#include <cmath>

namespace toolpath {

CChainIndex::CChainIndex(const CCurveList& chain) : m_chain(&chain)
{
    m_closed = !chain.segments.empty() && chain.IsClosed() != 0;
    m_boxes.reserve(chain.segments.size());
    for (const auto& s : chain.segments) {
        m_boxes.push_back(IntersectionBox(*s, kClosedSegment));
        const SegmentBox& b = m_boxes.back();
        m_finite = m_finite && !b.unbounded && std::isfinite(b.minX) && std::isfinite(b.minY) &&
                   std::isfinite(b.maxX) && std::isfinite(b.maxY);
        if (m_boxes.size() == 1 || b.unbounded) {
            if (!m_bounds.unbounded)
                m_bounds = b;
            continue;
        }
        m_bounds.minX = std::min(m_bounds.minX, b.minX);
        m_bounds.minY = std::min(m_bounds.minY, b.minY);
        m_bounds.maxX = std::max(m_bounds.maxX, b.maxX);
        m_bounds.maxY = std::max(m_bounds.maxY, b.maxY);
    }
}

CPassBoxes::CPassBoxes() = default;
CPassBoxes::~CPassBoxes() = default;

CPassBoxes::Kept& CPassBoxes::Entry(const CCurveList& chain)
{
    Kept& kept = m_kept[&chain];
    if (kept.index && kept.index->Boxes().size() == chain.segments.size())
        return kept;
    kept.index.reset();
    if (kept.boxes.size() != chain.segments.size() || !kept.search) {
        kept.search.reset();
        kept.boxes.clear();
        kept.boxes.reserve(chain.segments.size());
        for (const auto& s : chain.segments)
            kept.boxes.push_back(IntersectionBox(*s, kClosedSegment));
        kept.search = std::make_unique<CScannedBoxes>(kept.boxes);
    }
    return kept;
}

const std::vector<SegmentBox>& CPassBoxes::Of(const CCurveList& chain)
{
    const Kept& kept = Entry(chain);
    return kept.index ? kept.index->Boxes() : kept.boxes;
}

const CScannedBoxes& CPassBoxes::SearchOf(const CCurveList& chain)
{
    const Kept& kept = Entry(chain);
    return kept.index ? kept.index->Search() : *kept.search;
}

void CPassBoxes::Keep(std::unique_ptr<CChainIndex> index)
{
    if (!index || index->Boxes().size() != index->Chain().segments.size())
        return;
    Kept& kept = m_kept[&index->Chain()];
    kept.index = std::move(index);
}

const CScannedBoxes& CChainIndex::Search() const
{
    if (!m_search)
        m_search = std::make_unique<CScannedBoxes>(m_boxes);
    return *m_search;
}

CScannedBoxes::CScannedBoxes(const std::vector<SegmentBox>& boxes) : m_boxes(&boxes)
{
    // A box with a corner that is not finite is searched as the grid takes
    // it: as unbounded.
    const auto odd = [](const SegmentBox& b) {
        return !b.unbounded &&
               (!std::isfinite(b.minX) || !std::isfinite(b.minY) || !std::isfinite(b.maxX) || !std::isfinite(b.maxY));
    };
    if (std::none_of(boxes.begin(), boxes.end(), odd))
        return;
    m_marked = boxes;
    for (SegmentBox& b : m_marked)
        if (odd(b))
            b.unbounded = true;
    m_boxes = &m_marked;
}

void CScannedBoxes::Query(const SegmentBox& box, std::vector<int>& out) const
{
    if (!m_grid && ++m_scans > kScansBeforeGrid)
        m_grid = std::make_unique<CSegmentGrid>(*m_boxes);
    if (m_grid) {
        m_grid->Query(box, out);
        return;
    }
    out.clear();
    const std::vector<SegmentBox>& boxes = *m_boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (box.Overlaps(boxes[i]))
            out.push_back(static_cast<int>(i));
}

bool CChainIndex::MayMeet(const CChainIndex& other) const
{
    const CChainIndex& few = m_boxes.size() <= other.m_boxes.size() ? *this : other;
    const CChainIndex& many = &few == this ? other : *this;
    if (few.m_boxes.empty() || !few.m_bounds.Overlaps(many.m_bounds))
        return false;
    // Mostly few of the long chain's boxes reach the short chain's bounds
    // (an island inside a pass, a pass beside another): each box of the
    // short chain is tested against those alone.
    std::vector<int>& reach = many.m_found;
    reach.clear();
    // The scan of the long chain stays short, so that many short chains
    // asked against one long one do not take the long one's length each.
    const bool finite = few.m_finite && many.m_finite && many.m_boxes.size() <= kDirectScan;
    for (size_t i = 0; finite && i < many.m_boxes.size() && reach.size() <= kDirectPairs; ++i)
        if (many.m_boxes[i].Overlaps(few.m_bounds))
            reach.push_back(static_cast<int>(i));
    if (finite && reach.size() <= kDirectPairs) {
        for (const SegmentBox& box : few.m_boxes)
            for (int i : reach)
                if (box.Overlaps(many.m_boxes[static_cast<size_t>(i)]))
                    return true;
        return false;
    }
    for (const SegmentBox& box : few.m_boxes) {
        if (!box.Overlaps(many.m_bounds))
            continue;
        many.Search().Query(box, many.m_found);
        if (!many.m_found.empty())
            return true;
    }
    return false;
}

// The chain's own test, step for step: on the boundary when the point lies
// on a segment (among those whose boxes hold it); else a horizontal probe
// through the point, its crossings with the chain (a crossing at a joint
// counted once: a point found at the end of one segment removes the start
// of the next from its test), the point on the boundary when a crossing
// lies within the tolerance, else the side read at the nearest crossing to
// the left.
PointPlace CChainIndex::ClassifyPoint(const CPoint2D& point) const
{
    const CCurveList& chain = *m_chain;
    if (!m_closed || m_bounds.unbounded)
        return const_cast<CCurveList&>(chain).ClassifyPoint(point, 0);
    // A segment meets the probe only at a point inside its box, so at the
    // point's height.
    const SegmentBox at{point.x, point.y, point.x, point.y, false};
    Search().Query(at, m_found);
    for (int i : m_found)
        if (chain.IsOnSegment(i, point))
            return PointPlace::On;
    const SegmentBox band{m_bounds.minX, point.y, m_bounds.maxX, point.y, false};
    if (!band.Overlaps(m_bounds))
        return PointPlace::Outside;
    Search().Query(band, m_found);
    const CLineSegment2D probe(point, point + CPoint2D(1.0, 0.0));
    std::vector<CPoint2D> points;
    std::vector<int> indices;
    int previous = -2;
    bool clearStart = false;
    SegmentPoints found;
    for (int i : m_found) {
        if (previous != i - 1)
            clearStart = false;
        previous = i;
        const CSegment2D& segment = *chain.segments[static_cast<size_t>(i)];
        SegmentFlags flags = kClosedSegment & chain.IntersectionMask(i, true);
        if (clearStart)
            flags &= ~kAtStart;
        const int count = segment.Intersect(probe, found, flags, kAnywhere);
        const CPoint2D end = segment.GetEndPoint();
        clearStart = false;
        for (int k = 0; k < count; ++k) {
            if (found[static_cast<size_t>(k)].IsEqual(end))
                clearStart = true;
            points.push_back(found[static_cast<size_t>(k)]);
            indices.push_back(i);
        }
    }
    if (points.empty())
        return PointPlace::Outside;
    return chain.ClassifyByRayCrossings(point, points, indices);
}

int CChainIndex::ContainsList(const CCurveList& other) const
{
    return PlaceOfList(other) == PointPlace::Inside ? 1 : 0;
}

PointPlace CChainIndex::PlaceOfList(const CCurveList& other) const
{
    if (other.segments.empty())
        return PointPlace::Outside;
    return PlaceOfChain(other, [&](const CPoint2D& p) { return ClassifyPoint(p); });
}

} // namespace toolpath
