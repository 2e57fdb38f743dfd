// The filtering offset's view of the chain: the kind of every vertex, and
// the side test of a point that keeps the distance. Conventions: see
// filteringoffset.h.
#include "addins/milling/geometry/filteringoffset.h"

#include <algorithm>

namespace offsetfilter {

CFilteringOffset::CFilteringOffset(const CCurveList& chain, int side, PairSearch search, bool uncrossed,
                                   const CChainDistance* near)
    : m_chain(chain), m_side(side), m_search(search), m_count(chain.GetCount()), m_closed(chain.IsClosed() != 0),
      m_vertexKind(static_cast<size_t>(m_count) + 1, VertexKind::Inner),
      m_border(static_cast<size_t>(m_count) + 1, Border::None),
      m_ownNear(near ? std::nullopt : std::optional<CChainDistance>(std::in_place, chain)),
      m_near(near ? *near : *m_ownNear)
{
    const double tol = g_geometryTolerance;
    if (m_count > 0)
        m_meanSegmentLength = chain.GetLength() / m_count;
    m_isLine.assign(static_cast<size_t>(m_count), 0);
    m_lineDirection.assign(static_cast<size_t>(m_count), CPoint2D());
    std::vector<char> directionless(static_cast<size_t>(m_count), 0);
    for (int i = 0; i < m_count; ++i) {
        const CSegment2D& segment = *chain.segments[static_cast<size_t>(i)];
        if (segment.GetType() == kSegmentTypeLine) {
            m_isLine[static_cast<size_t>(i)] = 1;
            m_lineDirection[static_cast<size_t>(i)] = segment.GetDirectionAt(segment.GetStartPoint(), 1);
            directionless[static_cast<size_t>(i)] = GetGeometryGlobal() != S_OK;
        }
    }
    LendDirections(directionless);
    for (int v = m_closed ? 0 : 1; v < m_count; ++v) {
        const int h = v == 0 ? m_count - 1 : v - 1;
        const CPoint2D u = chain.segments[static_cast<size_t>(v)]->GetStartPoint();
        const CPoint2D a = DirectionAt(h, u);
        const CPoint2D l = DirectionAt(v, u);
        const CVector2D t = side == 0 ? CVector2D(-a, l) : CVector2D(l, -a);
        if (t.y > tol)
            m_vertexKind[v] = VertexKind::Outer;
        else if (!(t.y < -tol) && t.x > 0.0)
            m_vertexKind[v] = VertexKind::DoublesBack;
        else if (t.y < -tol)
            m_border[v] = Border::Cone;
        else if (t.y > -tol && t.x < 0.0)
            m_vertexKind[v] = VertexKind::Smooth;
        else
            m_border[v] = Border::Circle;
    }
    // The borders serve only where the chain crosses, touches or doubles
    // back on itself. Beside a closed chain that does none of that, a
    // portion that comes nearer than the distance does so from the offset
    // side, across another candidate: a path from a point at the distance to
    // one beyond the chain crosses the chain, and nearer to it the boundary
    // of the points within the distance, which candidates make up.
    m_simple = m_closed &&
               std::none_of(m_vertexKind.begin(), m_vertexKind.end(),
                            [](VertexKind kind) { return kind == VertexKind::DoublesBack; }) &&
               (uncrossed || chain.SelfIntersections(nullptr, search) == 0);
}

// A line shorter than the tolerance (a jog or a spike far below anything a
// tool cuts) has no direction of its own: its two ends are one point at
// the tolerance. It takes the direction the chain has where it lies, that
// of the nearest segment before it that has one (at an open chain's start,
// after it), so that the vertices at its ends read as the chain turns there
// instead of as two inner corners. Read as inner corners, the vertex after
// a jog voted a point beside it onto the wrong side: between two jogs of an
// edge the only portion that joins the outline was left out, and the
// offset broke open there.
void CFilteringOffset::LendDirections(const std::vector<char>& directionless)
{
    const auto at = [](int i) { return static_cast<size_t>(i); };
    const auto leaving = [&](int i) {
        const CSegment2D& segment = *m_chain.segments[at(i)];
        return m_isLine[at(i)] ? m_lineDirection[at(i)] : segment.GetDirectionAt(segment.GetEndPoint(), 1);
    };
    std::optional<CPoint2D> before;
    if (m_closed)
        for (int i = m_count - 1; i >= 0 && !before; --i)
            if (!directionless[at(i)])
                before = leaving(i);
    int firstWithDirection = -1;
    for (int i = 0; i < m_count; ++i) {
        if (!directionless[at(i)]) {
            before = leaving(i);
            if (firstWithDirection < 0)
                firstWithDirection = i;
        } else if (before) {
            m_lineDirection[at(i)] = *before;
        }
    }
    if (m_closed || firstWithDirection <= 0)
        return;
    const CSegment2D& first = *m_chain.segments[at(firstWithDirection)];
    const CPoint2D after = m_isLine[at(firstWithDirection)] ? m_lineDirection[at(firstWithDirection)]
                                                             : first.GetDirectionAt(first.GetStartPoint(), 1);
    for (int i = 0; i < firstWithDirection; ++i)
        m_lineDirection[at(i)] = after;
}

// The side that the nearest points of the chain within `within` of the
// least distance give m: ambiguous where the chain doubles back at one of
// them, and both right and wrong where they disagree.
CFilteringOffset::SideVotes CFilteringOffset::Vote(const CPoint2D& m, double within) const
{
    SideVotes votes;
    for (const auto& nb : m_nearby) {
        if (nb.distance > within)
            continue;
        const CSegment2D& segment = *m_chain.segments[static_cast<size_t>(nb.index)];
        // A line's ends read from its fields: the points its calls return.
        const auto* line = m_isLine[static_cast<size_t>(nb.index)] ? static_cast<const CLineSegment2D*>(&segment)
                                                                   : nullptr;
        int vertex = -1;
        if (nb.point.IsEqual(line ? line->start : segment.GetStartPoint()))
            vertex = nb.index;
        else if (nb.point.IsEqual(line ? line->end : segment.GetEndPoint()))
            vertex = nb.index + 1 == m_count && m_closed ? 0 : nb.index + 1;
        if (vertex >= 0 && m_vertexKind[static_cast<size_t>(vertex)] != VertexKind::Smooth) {
            if (!m_closed && (vertex == 0 || vertex == m_count)) {
                votes.anyRight = true;
                continue;
            }
            const VertexKind kind = m_vertexKind[static_cast<size_t>(vertex)];
            if (kind == VertexKind::DoublesBack)
                votes.ambiguous = true;
            else if (kind == VertexKind::Outer)
                votes.anyRight = true;
            else
                votes.anyWrong = true;
            continue;
        }
        const CPoint2D direction = DirectionAt(nb.index, nb.point);
        const double cross = direction.Cross(m - nb.point);
        ((cross < 0.0 ? 1 : 0) == m_side ? votes.anyRight : votes.anyWrong) = true;
    }
    return votes;
}

// The offset side of a point that keeps the distance, judged at its
// nearest points of the chain (m_nearby, those within dm + slack); where
// they disagree (a slit, a chain running
// back over itself) the point's place in the closed chain decides.
bool CFilteringOffset::OnOffsetSide(const CPoint2D& m, double dm, double slack)
{
    SideVotes votes = Vote(m, dm + slack);
    if (!votes.ambiguous && votes.anyRight && votes.anyWrong) {
        // Beside a sharp inner corner the vertex lies only a little farther
        // than the nearest point of its neighbour, within the slack: the
        // points at the least distance itself, up to rounding, decide when
        // they agree.
        double least = std::numeric_limits<double>::infinity();
        for (const auto& nb : m_nearby)
            least = std::min(least, nb.distance);
        const double rounding = 1e-13 * (1.0 + std::fabs(m.x) + std::fabs(m.y) + dm);
        const SideVotes nearest = Vote(m, least + rounding);
        if (!nearest.ambiguous && !(nearest.anyRight && nearest.anyWrong))
            votes = nearest;
    }
    if (!votes.ambiguous && !(votes.anyRight && votes.anyWrong))
        return !votes.anyWrong;
    if (!m_closed)
        return true;
    if (m_wantInside < 0) {
        m_orientedCopy = m_chain.Copy();
        m_wantInside = m_side == m_orientedCopy->IsClockwise(0) ? 1 : 0;
    }
    // Only the segments near m and those whose boxes meet the horizontal
    // line left of it can answer: the search through the tree keeps this
    // from scanning the whole chain for every point.
    m_near.AlongRayLeft(m, m_rayCandidates);
    const PointPlace place = m_orientedCopy->ClassifyPointAmong(m, m_rayCandidates);
    return place != PointPlace::On && (place == PointPlace::Inside) == (m_wantInside == 1);
}

// A point at the distance from vertex v has the vertex as its nearest point
// of the chain only inside the vertex's normal cone, between the normals of
// the two segments; elsewhere on the circle a segment is nearer. So a
// corner needs only the arc across its cone, which keeps the number of
// crossings proportional to the chain's detail instead of to the circles'
// overlap.
CArcSegment2D CFilteringOffset::ConeArc(int v, double distance, int onSide) const
{
    const CPoint2D u = m_chain.segments[static_cast<size_t>(v)]->GetStartPoint();
    const CPoint2D a = DirectionAt(v == 0 ? m_count - 1 : v - 1, u);
    const CPoint2D l = DirectionAt(v, u);
    return CArcSegment2D(u, u + a.Perpendicular(onSide) * distance, u + l.Perpendicular(onSide) * distance, onSide);
}

// The point of a feature nearest p: on its segment, or the vertex itself.
CPoint2D CFilteringOffset::NearestOfFeature(int feature, const CPoint2D& p) const
{
    if (feature < m_count)
        return NearestOnSegment(*m_chain.segments[static_cast<size_t>(feature)], p);
    const int v = feature - m_count;
    return v < m_count ? m_chain.segments[static_cast<size_t>(v)]->GetStartPoint()
                       : m_chain.segments[static_cast<size_t>(m_count - 1)]->GetEndPoint();
}

} // namespace offsetfilter
