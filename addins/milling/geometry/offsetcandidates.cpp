// The filtering offset's candidates: every segment's offset and the arc round
// every outer vertex at a distance, cut to the shares the stage before kept
// and at their neighbours on its outline. Conventions: see filteringoffset.h.
#include "addins/milling/geometry/filteringoffset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "addins/milling/geometry/offsetalong.h"
#include "addins/milling/geometry/offsetfilter.h"

bool CoveredUpTo(const CSegment2D& candidate, bool fromStart, const CPoint2D& p, const CPoint2D& q,
                 double distance, double slack)
{
    const CPoint2D end = fromStart ? candidate.GetStartPoint() : candidate.GetEndPoint();
    if (!((end - q).Length() < distance - slack) || !((p - q).Length() <= distance + slack))
        return false;
    if (candidate.GetType() == kSegmentTypeLine)
        return true;
    const auto& arc = static_cast<const CArcSegment2D&>(candidate);
    const CPoint2D away = arc.centre - q;
    const CPoint2D a = (fromStart ? end : p) - arc.centre, b = (fromStart ? p : end) - arc.centre;
    // Angles from a in the arc's sense, in [0, 2 pi).
    auto turn = [&](const CPoint2D& to) {
        const double angle = std::atan2(arc.ccw ? a.Cross(to) : to.Cross(a), a.Dot(to));
        return angle < 0.0 ? angle + kTwoPi : angle;
    };
    return turn(away) > turn(b);
}

namespace offsetfilter {

namespace {

// The features a stage's foreseen overlap is worked out from.
constexpr size_t kOverlapSamples = 128;

// Along `candidate` from its start (fromStart; else from its end) towards
// the point `alongP` along it, where its distance from q comes to `reach`:
// how far along from the start, and the point (along NaN where it does not
// between them). The distance is below `reach` at the end it starts from
// and has no maximum before alongP (see CoveredUpTo), so it comes to it
// once.
Split ReachAlong(const CSegment2D& candidate, bool fromStart, const CPoint2D& q, double reach, double alongP)
{
    const double tol = g_geometryTolerance;
    const double length = Length(candidate);
    const Split none{std::numeric_limits<double>::quiet_NaN(), {}};
    if (!(length > 0.0))
        return none;
    if (candidate.GetType() == kSegmentTypeLine) {
        const CPoint2D s = candidate.GetStartPoint(), e = candidate.GetEndPoint();
        const CPoint2D d = (fromStart ? e - s : s - e) * (1.0 / length);
        const CPoint2D from = fromStart ? s : e;
        const CPoint2D w = from - q;
        const double b = w.Dot(d);
        const double disc = b * b - w.Dot(w) + reach * reach;
        if (!(disc >= 0.0))
            return none;
        const double t = -b + std::sqrt(disc);
        const double along = fromStart ? t : length - t;
        if (!(fromStart ? along <= alongP + tol : along >= alongP - tol))
            return none;
        return {along, from + d * t};
    }
    // On the circle the squared distance from q is r^2 + m^2 + 2 r m cos of
    // the angle from the direction q -> centre: the two directions at the
    // reach lie that angle either side of it.
    const auto& arc = static_cast<const CArcSegment2D&>(candidate);
    const CPoint2D w = arc.centre - q;
    const double m = w.Length();
    const double radius = arc.radius;
    if (!(m > 0.0) || !(radius > 0.0))
        return none;
    const double cosine = (reach * reach - radius * radius - m * m) / (2.0 * radius * m);
    if (!(std::fabs(cosine) <= 1.0))
        return none;
    const double sine = std::sqrt(std::max(0.0, 1.0 - cosine * cosine));
    const CPoint2D axis = w * (1.0 / m), across(-axis.y, axis.x);
    const CPoint2D start(arc.startDir.x, arc.startDir.y);
    Split best = none;
    for (double side : {1.0, -1.0}) {
        const CPoint2D u = axis * cosine + across * (side * sine);
        double angle = std::atan2(arc.ccw ? start.Cross(u) : u.Cross(start), start.Dot(u));
        if (angle < 0.0)
            angle += kTwoPi;
        const double along = angle * radius;
        const bool within = fromStart ? along <= alongP + tol : along >= alongP - tol && along <= length + tol;
        if (within && !(fromStart ? along <= best.along : along >= best.along))
            best = {along, arc.centre + u * radius};
    }
    return best;
}

// Cuts a candidate to the part from `from` to `to`, `length` long. An arc
// part so short that its end directions agree at the tolerance would read
// as a whole circle: its chord, which lies within far less than the
// tolerance of it, stands for it. (Chords of longer arcs would move their
// crossings with candidates that meet them at a slant.)
void CutTo(CCandidate& candidate, const CPoint2D& from, const CPoint2D& to, double length)
{
    candidate->SetStartPoint(from);
    candidate->SetEndPoint(to);
    if (candidate->GetType() == kSegmentTypeArc) {
        const auto& arc = static_cast<const CArcSegment2D&>(*candidate);
        if (length < arc.radius && arc.IsFullCircle())
            candidate = CLineSegment2D(from, to);
    }
}

// The share `wanted` of a candidate, a little more against rounding at its
// ends; returns the share it now is of the whole.
CFilteringOffset::Range Narrow(CCandidate& candidate, const CFilteringOffset::Range& wanted,
                               double slack)
{
    const double length = Length(*candidate);
    const double margin = length > 0.0 ? 4.0 * slack / length : 1.0;
    CFilteringOffset::Range share;
    share.lo = std::max(0.0, wanted.lo - margin);
    share.hi = std::min(1.0, wanted.hi + margin);
    if (share.lo > 0.0 || share.hi < 1.0)
        CutTo(candidate, PointAlong(*candidate, share.lo * length), PointAlong(*candidate, share.hi * length),
              (share.hi - share.lo) * length);
    return share;
}

} // namespace

// The candidate of a segment or of an outer vertex at the distance, cut to
// its share; none where a segment has no offset there.
std::optional<CCandidate> CFilteringOffset::NarrowedCandidate(int feature, double distance, const Range& share,
                                                              double slack) const
{
    std::optional<CCandidate> candidate;
    if (feature < m_count) {
        candidate = CCandidate::Of(*m_chain.segments[static_cast<size_t>(feature)]);
        if (!(*candidate)->Offset(distance, m_side))
            return std::nullopt;
    } else if (feature - m_count < m_count &&
               m_vertexKind[static_cast<size_t>(feature - m_count)] == VertexKind::Outer) {
        candidate = ConeArc(feature - m_count, distance, m_side);
    } else {
        return std::nullopt;
    }
    Narrow(*candidate, share, slack);
    return candidate;
}

// Moves `cut` (end 0: the start the candidate keeps from; 1: its end)
// farther in towards a crossing with the candidate `beside` of the
// neighbour feature besideFeature, where the part beyond the crossing lies
// within the distance of that feature; `crossing` holds the crossing and
// how far along it lies. The cut stops where that part comes within the slack of
// the distance: the portions there (slivers where several candidates meet
// close together) are judged as the rest are, once split. True when it
// moved.
bool CFilteringOffset::CutAt(const CSegment2D& candidate, int end, const CSegment2D& beside, int besideFeature,
                             double distance, double slack, Split& cut, Split& crossing) const
{
    SegmentPoints points;
    const int found = candidate.Intersect(beside, points, kClosedSegment, kClosedSegment);
    bool moved = false;
    for (int i = 0; i < found; ++i) {
        const CPoint2D& p = points[static_cast<size_t>(i)];
        const double along = AlongOf(candidate, p);
        if (!(end == 0 ? along > crossing.along : along < crossing.along))
            continue;
        const CPoint2D q = NearestOfFeature(besideFeature, p);
        if (!CoveredUpTo(candidate, end == 0, p, q, distance, slack))
            continue;
        const Split reach = ReachAlong(candidate, end == 0, q, distance - slack, along);
        if (std::isnan(reach.along))
            continue;
        cut = reach;
        crossing = {along, p};
        moved = true;
    }
    return moved;
}

double CFilteringOffset::ForeseenOverlap(double distance, const ScratchVector<Range>& features) const
{
    if (m_neighbours.size() != features.size() || m_keptLengthOf.size() != features.size())
        return 0.0;
    const double tol = g_geometryTolerance;
    const double slack = DistanceSlack(distance);
    ScratchVector<int> live;
    for (size_t f = 0; f < features.size(); ++f)
        if (features[f].lo <= features[f].hi && m_keptLengthOf[f] > 0.0)
            live.push_back(static_cast<int>(f));
    const size_t samples = std::min(live.size(), kOverlapSamples);
    double before = 0.0, after = 0.0;
    for (size_t k = 0; k < samples; ++k) {
        const int f = live[k * live.size() / samples];
        const std::optional<CCandidate> candidate =
            NarrowedCandidate(f, distance, features[static_cast<size_t>(f)], slack);
        if (!candidate)
            continue;
        const double length = Length(**candidate);
        Split from{0.0, (*candidate)->GetStartPoint()}, to{length, (*candidate)->GetEndPoint()};
        Split crossings[2] = {{0.0, from.point}, {length, to.point}};
        for (int end = 0; end < 2; ++end) {
            const int other = m_neighbours[static_cast<size_t>(f)][static_cast<size_t>(end)];
            if (other < 0 || other == f || !(features[static_cast<size_t>(other)].lo <= features[static_cast<size_t>(other)].hi))
                continue;
            const std::optional<CCandidate> beside =
                NarrowedCandidate(other, distance, features[static_cast<size_t>(other)], slack);
            if (beside)
                CutAt(**candidate, end, **beside, other, distance, slack, end == 0 ? from : to, crossings[end]);
        }
        before += m_keptLengthOf[static_cast<size_t>(f)];
        after += std::max(0.0, to.along - from.along - tol);
    }
    return before > 0.0 ? after / before : 0.0;
}

// A candidate runs on beside each neighbour that bounded its share at the
// smaller distance, within the distance of the neighbour's segment or
// vertex, up to where their candidates cross: the part before the crossing
// can never be on the outline, whether or not the neighbour stays on it.
// Cutting it off keeps a candidate about as long as its share will be where
// its neighbours stay, so that a stage can reach much farther than the one
// before without its candidates meeting many others. Only candidates cut
// to their shares are cut again; one covered whole is dropped.
void CFilteringOffset::CutAtNeighbours(double distance, double slack,
                                       std::vector<std::pair<int, CPoint2D>>& tangentSplits)
{
    const double tol = g_geometryTolerance;
    ScratchVector<CCandidate>& candidates = m_candidates;
    const int built = static_cast<int>(candidates.size());
    ScratchVector<int>& candidateOf = m_candidateOf;
    candidateOf.assign(m_neighbours.size(), -1);
    for (int k = 0; k < built; ++k)
        if (m_narrowed[static_cast<size_t>(k)])
            candidateOf[static_cast<size_t>(m_featureOf[static_cast<size_t>(k)])] = k;
    // The cuts, in the order of the candidates they cut.
    ScratchVector<Cut>& cuts = m_cuts;
    cuts.clear();
    cuts.reserve(static_cast<size_t>(built));
    m_cutSplits.reserve(2 * static_cast<size_t>(built));
    for (int k = 0; k < built; ++k) {
        if (!m_narrowed[static_cast<size_t>(k)])
            continue;
        const CSegment2D& candidate = *candidates[static_cast<size_t>(k)];
        const double length = Length(candidate);
        Cut cut{k,
                {0.0, candidate.GetStartPoint()},
                {length, candidate.GetEndPoint()},
                {Split{0.0, candidate.GetStartPoint()}, Split{length, candidate.GetEndPoint()}}};
        bool moved = false;
        const std::array<int, 2>& around = m_neighbours[static_cast<size_t>(m_featureOf[static_cast<size_t>(k)])];
        for (int end = 0; end < 2; ++end) {
            const int other = around[static_cast<size_t>(end)] < 0
                                  ? -1
                                  : candidateOf[static_cast<size_t>(around[static_cast<size_t>(end)])];
            if (other < 0 || other == k)
                continue;
            if (CutAt(candidate, end, *candidates[static_cast<size_t>(other)], around[static_cast<size_t>(end)],
                      distance, slack, end == 0 ? cut.from : cut.to, cut.crossing[end])) {
                cut.crossing[end].other = other;
                moved = true;
            }
        }
        if (moved)
            cuts.push_back(cut);
    }
    if (cuts.empty())
        return;
    ScratchVector<int>& renumbered = m_renumbered;
    renumbered.assign(static_cast<size_t>(built), -1);
    m_bandOf.assign(static_cast<size_t>(built), {-1.0, -1.0});
    int kept = 0;
    size_t nextCut = 0;
    for (int k = 0; k < built; ++k) {
        const size_t at = static_cast<size_t>(k);
        if (nextCut < cuts.size() && cuts[nextCut].candidate == k) {
            const Cut& cut = cuts[nextCut++];
            const double length = Length(*candidates[at]);
            if (!(cut.to.along - cut.from.along >= tol))
                continue;
            Range& share = m_shareOf[at];
            const double width = share.hi - share.lo;
            const Range was = share;
            share.lo = was.lo + width * (cut.from.along / length);
            share.hi = was.lo + width * (cut.to.along / length);
            CutTo(candidates[at], cut.from.point, cut.to.point, cut.to.along - cut.from.along);
            m_bandOf[at] = {cut.from.along > 0.0 ? cut.crossing[0].along - cut.from.along : -1.0,
                            cut.to.along < length ? cut.to.along - cut.crossing[1].along : -1.0};
            for (int end = 0; end < 2; ++end)
                if (m_bandOf[at][static_cast<size_t>(end)] >= 0.0)
                    m_cutSplits.push_back({cut.crossing[end].along - cut.from.along, cut.crossing[end].point,
                                           cut.crossing[end].other, kept});
        }
        renumbered[at] = kept;
        if (kept != k) {
            candidates[static_cast<size_t>(kept)] = std::move(candidates[at]);
            m_featureOf[static_cast<size_t>(kept)] = m_featureOf[at];
            m_shareOf[static_cast<size_t>(kept)] = m_shareOf[at];
            m_narrowed[static_cast<size_t>(kept)] = m_narrowed[at];
            m_bandOf[static_cast<size_t>(kept)] = m_bandOf[at];
        }
        ++kept;
    }
    candidates.resize(static_cast<size_t>(kept));
    m_featureOf.resize(static_cast<size_t>(kept));
    m_shareOf.resize(static_cast<size_t>(kept));
    m_narrowed.resize(static_cast<size_t>(kept));
    m_bandOf.resize(static_cast<size_t>(kept));
    for (auto& [k, p] : tangentSplits)
        k = renumbered[static_cast<size_t>(k)];
    for (Split& split : m_cutSplits)
        split.other = split.other >= 0 ? renumbered[static_cast<size_t>(split.other)] : -1;
}

// The candidates at `distance`: each segment's offset and each outer
// vertex's arc, in the order of the chain, cut to the share of each that
// `features` names (empty: every one whole) and at their neighbours on the
// outline before; and, beside a chain that is not simple, the borders that
// split them without being part of the result. tangentSplits receives the
// points where a whole circle must be split though rounding may miss them.
void CFilteringOffset::MakeCandidates(double distance, double slack, const ScratchVector<Range>& features,
                                      std::vector<std::pair<int, CPoint2D>>& tangentSplits)
{
    const int count = m_count;
    const int side = m_side;
    const bool all = features.empty();
    // Feature i < count: the offset of segment i; count + v: the arc of
    // vertex v.
    auto wanted = [&](int feature) {
        return all || features[static_cast<size_t>(feature)].lo <= features[static_cast<size_t>(feature)].hi;
    };
    ScratchVector<CCandidate>& candidates = m_candidates;
    ScratchVector<int>& featureOf = m_featureOf;
    candidates.clear();
    featureOf.clear();
    m_narrowed.clear();
    // At most a candidate and a border for every segment and vertex: room
    // for them at once (the lists serve every stage).
    const size_t most = 2 * (2 * static_cast<size_t>(count) + 1);
    candidates.reserve(most);
    featureOf.reserve(most);
    m_narrowed.reserve(most);
    m_shareOf.reserve(most);
    // The share of the whole candidate that each candidate is.
    ScratchVector<Range>& shareOf = m_shareOf;
    shareOf.clear();
    // The last candidate in the list, as the one of `feature`.
    auto record = [&](CCandidate& candidate, int feature, bool trim) {
        // The share that kept portions took up at the smaller distance.
        Range share;
        if (!all && trim)
            share = Narrow(candidate, features[static_cast<size_t>(feature)], slack);
        featureOf.push_back(feature);
        shareOf.push_back(share);
        m_narrowed.push_back(!all && trim ? 1 : 0);
    };
    // Each candidate is made in its place in the list, not copied there.
    auto add = [&](auto&& segment, int feature, bool trim) {
        record(candidates.emplace_back(std::forward<decltype(segment)>(segment)), feature, trim);
    };
    // Where the chain crosses or runs back over itself, a portion can come
    // nearer than the distance through the far side of a segment or round
    // an inner vertex: those borders split the candidates too, but are
    // never part of the result themselves.
    ScratchVector<CCandidate>& borders = m_borders;
    borders.clear();
    if (!m_simple)
        for (int i = 0; i < count; ++i) {
            CCandidate piece = CCandidate::Of(*m_chain.segments[static_cast<size_t>(i)]);
            if (piece->Offset(distance, side ? 0 : 1))
                borders.push_back(piece);
        }
    auto addVertex = [&](int v) {
        const VertexKind kind = m_vertexKind[static_cast<size_t>(v)];
        const Border border = m_border[static_cast<size_t>(v)];
        if (kind != VertexKind::Outer && kind != VertexKind::DoublesBack && (m_simple || border == Border::None))
            return;
        const CPoint2D u = m_chain.segments[static_cast<size_t>(v)]->GetStartPoint();
        const CPoint2D a = DirectionAt(v == 0 ? count - 1 : v - 1, u);
        const CPoint2D l = DirectionAt(v, u);
        auto coneArc = [&](int onSide) { return ConeArc(v, distance, onSide); };
        auto circle = [&] {
            CArcSegment2D whole;
            whole.ccw = side;
            whole.SetCircle(u, distance);
            return whole;
        };
        if (kind == VertexKind::Outer) {
            if (wanted(count + v))
                add(coneArc(side), count + v, true);
        } else if (kind == VertexKind::DoublesBack) {
            // Where the chain turns back on itself the cone is a half plane
            // on either side: the whole circle. It meets the offsets of the
            // two segments where they end, touching them: a touch that
            // rounding turns into a near miss must still split the circle.
            if (wanted(count + v)) {
                tangentSplits.push_back({static_cast<int>(candidates.size()), u + a.Perpendicular(side) * distance});
                tangentSplits.push_back({static_cast<int>(candidates.size()), u + l.Perpendicular(side) * distance});
                add(circle(), count + v, false);
            }
        } else if (border == Border::Cone) {
            borders.push_back(coneArc(side ? 0 : 1));
        } else {
            borders.push_back(circle());
        }
    };
    // In the order of the chain, each vertex's arc before the offset of the
    // segment it starts: the portions of an outline then mostly follow one
    // another in the list, which the chaining and the pruning of spurs
    // look at first.
    for (int i = 0; i < count; ++i) {
        if (m_closed || i > 0)
            addVertex(i);
        if (!wanted(i))
            continue;
        // The segment's copy is offset in its place in the list, and taken
        // off again where the segment has no offset.
        CCandidate& piece = candidates.emplace_back(*m_chain.segments[static_cast<size_t>(i)]);
        if (piece->Offset(distance, side))
            record(piece, i, true);
        else
            candidates.pop_back();
    }

    m_bandOf.clear();
    m_cutSplits.clear();
    if (!all && m_neighbours.size() == features.size())
        CutAtNeighbours(distance, slack, tangentSplits);
}

} // namespace offsetfilter
