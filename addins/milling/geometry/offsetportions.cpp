// The filtering offset's portions: the candidates split where they cross one
// another, and the portions kept that keep the distance from the chain on
// the offset side. Conventions: see filteringoffset.h.
#include "addins/milling/geometry/filteringoffset.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "addins/milling/geometry/offsetalong.h"
#include "addins/milling/geometry/offsetfilter.h"

namespace offsetfilter {

namespace {

// A candidate's portions test the segments near the candidate, from a
// search of the chain's tree shared with the candidates after it, when
// there are at most this many: each portion then tests them all, which
// costs less than a search of its own only while they are few (short
// candidates, short distances).
constexpr size_t kSharedSearchMost = 24;

// A stage looks for buried candidates (see MarkBuried) only among at least
// kBuriedLeast candidates, and only when the middles of at least half of
// kBuriedSamples of them, spread over the list, lie within the distance:
// elsewhere most candidates lie on the outline, and the search would cost
// each of them a query for nothing. Below a thousand candidates the
// crossings the buried ones would take part in cost less than finding them
// (the passes of parts of a thousand segments take a sixth longer with the
// search than without).
constexpr int kBuriedLeast = 1024;
constexpr int kBuriedSamples = 32;
// How many times a part of a candidate is halved before it counts as not
// buried.
constexpr int kBuriedDepth = 6;
// With the indexed crossing search, buried candidates are looked for only
// on chains of lines, and only where the boxes of the sampled candidates
// whose middles lie within the distance meet at least this many other
// candidates' boxes on average: the search then spares that many crossing
// tests a buried candidate. Where they meet a few (polygons offset by a few
// percent of their size, a handful each) finding the buried ones costs more
// than it spares; on outlines of spikes much finer than the distance they
// meet dozens. On chains with arcs a candidate is proved buried only by a
// query of the chain each time (the lines that buried the one before are
// tried first, arcs are not) and an arc candidate is halved again and
// again: there the search cost more than it spared however many boxes met.
constexpr size_t kBuriedOverlapsLeast = 16;

// Orders splits (each of a candidate below n) by candidate, then along:
// `order` receives their indices in that order, and candidate k's are
// order[cursor[k - 1]] .. order[cursor[k] - 1] (from 0 for the first).
// The candidates are counted out, not compared: most have two or three
// splits, which then take a few steps of insertion each, so that the cost
// follows the number of splits instead of growing with its logarithm; and
// only the indices move, not the splits.
void SortByCandidate(const ScratchVector<Split>& splits, int n, ScratchVector<int>& order, ScratchVector<int>& cursor)
{
    cursor.assign(static_cast<size_t>(n) + 1, 0);
    for (const Split& split : splits)
        ++cursor[static_cast<size_t>(split.candidate) + 1];
    for (size_t k = 1; k < cursor.size(); ++k)
        cursor[k] += cursor[k - 1];
    order.resize(splits.size());
    for (size_t s = 0; s < splits.size(); ++s)
        order[static_cast<size_t>(cursor[static_cast<size_t>(splits[s].candidate)]++)] = static_cast<int>(s);
    // cursor[k] now ends candidate k's splits, where candidate k + 1's begin.
    auto byAlong = [&](int a, int b) {
        return splits[static_cast<size_t>(a)].along < splits[static_cast<size_t>(b)].along;
    };
    constexpr size_t kInsertionMost = 16;
    size_t begin = 0;
    for (int k = 0; k < n; ++k) {
        const size_t end = static_cast<size_t>(cursor[static_cast<size_t>(k)]);
        if (end - begin > kInsertionMost) {
            std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                             order.begin() + static_cast<std::ptrdiff_t>(end), byAlong);
        } else {
            for (size_t i = begin + 1; i < end; ++i) {
                const int moved = order[i];
                size_t j = i;
                for (; j > begin && byAlong(moved, order[j - 1]); --j)
                    order[j] = order[j - 1];
                order[j] = moved;
            }
        }
        begin = end;
    }
    cursor.pop_back();
}

} // namespace

// Splits the candidates where they cross one another and the borders, in
// one list ordered by candidate, then along (m_splits through
// m_splitOrder and m_splitCursor). Returns how many candidates there are
// before the borders.
int CFilteringOffset::SplitCandidates(const std::vector<std::pair<int, CPoint2D>>& tangentSplits)
{
    ScratchVector<CCandidate>& candidates = m_candidates;
    const int n = static_cast<int>(candidates.size());
    m_candidateLength = 0.0;
    m_lengthOf.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        m_lengthOf[static_cast<size_t>(k)] = Length(*candidates[static_cast<size_t>(k)]);
        m_candidateLength += m_lengthOf[static_cast<size_t>(k)];
    }
    candidates.insert(candidates.end(), m_borders.begin(), m_borders.end());
    const int total = static_cast<int>(candidates.size());
    // The points that split the candidates, in one list (one allocation
    // rather than one a candidate), ordered by candidate, then along. Most
    // candidates cross about two others; room for that at once spares the
    // list's growth copying it.
    ScratchVector<Split>& splits = m_splits;
    ScratchVector<SegmentBox>& boxes = m_boxes;
    splits.clear();
    splits.reserve(4 * static_cast<size_t>(n));
    // The candidates' boxes that MarkBuried made are kept.
    const int boxed = m_search == PairSearch::Indexed ? std::min(m_boxedCandidates, n) : 0;
    boxes.resize(static_cast<size_t>(total));
    for (int k = boxed; k < total; ++k)
        boxes[k] = m_search == PairSearch::Indexed ? IntersectionBox(*candidates[k], kClosedSegment) : SegmentBox{};
    m_boxedCandidates = 0;
    // A buried candidate crosses others only where they are buried too:
    // its box is left out of the search (a box that meets none), unless
    // some box is unbounded and the search takes another way.
    const bool anyBuried = !m_buried.empty();
    auto buried = [&](int k) { return anyBuried && k < n && m_buried[static_cast<size_t>(k)]; };
    if (anyBuried && m_search == PairSearch::Indexed &&
        std::none_of(boxes.begin(), boxes.end(), [](const SegmentBox& box) { return box.unbounded; })) {
        const double infinity = std::numeric_limits<double>::infinity();
        for (int k = 0; k < n; ++k)
            if (buried(k))
                boxes[k] = SegmentBox{infinity, infinity, -infinity, -infinity, false};
    }
    for (const auto& [k, p] : tangentSplits)
        splits.push_back({candidates[k]->DistanceAlong(p, 1), p, -1, k});
    SegmentPoints points;
    auto split = [&](int i, int j) {
        if (i >= n || buried(i) || buried(j))
            return;
        // Each candidate is looked up once: its intersection call may touch
        // any memory, so the compiler would look it up again for each use.
        const CSegment2D& first = *candidates[i];
        const CSegment2D& second = *candidates[j];
        const int found = first.Intersect(second, points, kClosedSegment, kClosedSegment);
        for (int k = 0; k < found; ++k) {
            splits.push_back({first.DistanceAlong(points[k], 1), points[k], j, i});
            if (j < n)
                splits.push_back({second.DistanceAlong(points[k], 1), points[k], i, j});
        }
    };
    if (m_search == PairSearch::Indexed)
        ForEachLaterOverlap(boxes, n, split, [&](int k) {
            return OrientedBoxOf(*candidates[k], boxes[static_cast<size_t>(k)]);
        });
    else
        ForEachCandidatePair(boxes, m_search, split);
    splits.insert(splits.end(), m_cutSplits.begin(), m_cutSplits.end());
    SortByCandidate(splits, n, m_splitOrder, m_splitCursor);
    return n;
}

// Keeps the portions between the splits of the first n candidates whose
// middle keeps the distance from the chain on the offset side, and notes
// for each feature the share its kept portions take up (m_kept), the
// features beside that share and its length. Returns how many it kept;
// adds them to pieces when given.
int CFilteringOffset::KeepPortions(double distance, double slack, int n, Pieces* pieces)
{
    const double tol = g_geometryTolerance;
    const int count = m_count;
    ScratchVector<CCandidate>& candidates = m_candidates;
    const ScratchVector<int>& featureOf = m_featureOf;
    const ScratchVector<Range>& shareOf = m_shareOf;
    const ScratchVector<Split>& splits = m_splits;
    m_keptLength = 0.0;
    ScratchVector<Range>& kept = m_kept;
    kept.assign(static_cast<size_t>(count) * 2 + 1, Range{1.0, 0.0});
    m_keptNeighbours.assign(kept.size(), {-1, -1});
    m_keptLengthOf.assign(kept.size(), 0.0);
    int keptCount = 0;
    std::vector<Split>& bounds = m_bounds;
    for (int k = 0; k < n; ++k) {
        if (!m_buried.empty() && m_buried[static_cast<size_t>(k)])
            continue;
        CSegment2D& candidate = *candidates[k];
        const double length = m_lengthOf[static_cast<size_t>(k)];
        bool searched = false;
        // The candidate's box: the crossing search's, or one of its own.
        SegmentBox ownBox;
        const SegmentBox* box = &ownBox;
        const bool circle = candidate.GetType() == kSegmentTypeArc &&
                            static_cast<const CArcSegment2D&>(candidate).IsFullCircle();
        const size_t firstCut = k == 0 ? 0 : static_cast<size_t>(m_splitCursor[static_cast<size_t>(k) - 1]);
        const size_t next = static_cast<size_t>(m_splitCursor[static_cast<size_t>(k)]);
        const bool uncut = next == firstCut;
        // The segment the candidate comes from: its own, or the one a
        // vertex starts.
        const int near = featureOf[k] < count ? featureOf[k] : featureOf[k] - count;
        bounds.clear();
        if (!circle)
            bounds.push_back({0.0, candidate.GetStartPoint()});
        for (size_t c = firstCut; c < next; ++c) {
            const Split& s = splits[static_cast<size_t>(m_splitOrder[c])];
            if (bounds.empty() || s.along - bounds.back().along >= tol)
                bounds.push_back(s);
            else if (bounds.back().other < 0)
                // A crossing at the candidate's start (where it was cut at
                // a neighbour) still names the neighbour.
                bounds.back().other = s.other;
        }
        if (circle) {
            if (bounds.empty())
                bounds.push_back({0.0, candidate.GetStartPoint()});
            bounds.push_back({bounds.front().along + length, bounds.front().point});
        } else if (length - bounds.back().along >= tol) {
            bounds.push_back({length, candidate.GetEndPoint()});
        } else {
            bounds.back() = {length, candidate.GetEndPoint(), bounds.back().other};
        }
        // The chain's segments near enough to any point of the candidate to
        // matter to its portions' distance tests, found where few segments
        // are expected (the candidate and the distance on either side span
        // few of the chain's segments) by a search that the candidates
        // after it along the chain share.
        const bool shared = length + 2.0 * distance <= 0.5 * kSharedSearchMost * m_meanSegmentLength;
        const CPointsAlong pointsAlong(candidate);
        for (size_t b = 0; b + 1 < bounds.size(); ++b) {
            // Slivers shorter than the chaining tolerance are kept: where
            // several candidates cross close together the outline can run
            // over two or more of them in a row, together longer than the
            // tolerance. The chaining bridges the ones it does not need.
            const double from = bounds[b].along, to = bounds[b + 1].along;
            // A portion from a cut up to the neighbour's crossing lies
            // within the slack of the distance from the neighbour; it
            // joins nothing the outline needs (the crossing splits the
            // rest), as the part cut off before it would have.
            if (!m_bandOf.empty()) {
                const std::array<double, 2>& band = m_bandOf[static_cast<size_t>(k)];
                if ((b == 0 && band[0] >= 0.0 && to <= band[0] + tol) ||
                    (b + 2 == bounds.size() && band[1] >= 0.0 && from >= length - band[1] - tol))
                    continue;
            }
            double middle = 0.5 * (from + to);
            if (middle >= length)
                middle -= length;
            const CPoint2D m = pointsAlong.At(middle);
            // Most portions that come too near do so beside the segments
            // round the one they come from: the search looks there first.
            if (shared && !searched) {
                // The indexed crossing search has the candidate's box already.
                if (m_search == PairSearch::Indexed)
                    box = &m_boxes[static_cast<size_t>(k)];
                else
                    ownBox = IntersectionBox(candidate, kClosedSegment);
                searched = true;
            }
            const double dm =
                shared ? m_near.DistanceAndNearestOnPiece(m, *box, distance, distance - slack, slack, m_nearby, near,
                                                          kSharedSearchMost,
                                                          2.0 * middle > length ? CChainDistance::LookFirst::After
                                                                                : CChainDistance::LookFirst::Before)
                       : m_near.DistanceAndNearest(m, distance, distance - slack, slack, m_nearby, near);
            if (dm < distance - slack || !OnOffsetSide(m, dm, slack))
                continue;
            ++keptCount;
            m_keptLength += to - from;
            m_keptLengthOf[static_cast<size_t>(featureOf[k])] += to - from;
            if (pieces) {
                auto piece = candidate.Clone(0);
                if (!(circle && bounds.size() == 2 && uncut)) {
                    piece->SetStartPoint(bounds[b].point);
                    piece->SetEndPoint(bounds[b + 1].point);
                    if (IsArcSliver(*piece, to - from))
                        piece = std::make_unique<CLineSegment2D>(bounds[b].point, bounds[b + 1].point);
                }
                pieces->push_back(std::move(piece));
            }
            if (length > 0.0) {
                Range& range = kept[static_cast<size_t>(featureOf[k])];
                // The features whose candidates bound the share on the
                // outline: the first kept portion's start, the last's end.
                auto neighbour = [&](int other) { return other >= 0 && other < n ? featureOf[other] : -1; };
                std::array<int, 2>& around = m_keptNeighbours[static_cast<size_t>(featureOf[k])];
                if (range.lo > range.hi)
                    around[0] = neighbour(bounds[b].other);
                around[1] = neighbour(bounds[b + 1].other);
                const Range& share = shareOf[static_cast<size_t>(k)];
                const double width = share.hi - share.lo;
                range.lo = std::min(range.lo, share.lo + width * std::max(0.0, from / length));
                range.hi = std::max(range.hi, share.lo + width * std::min(1.0, to / length));
            }
        }
    }
    return keptCount;
}

// True when every point of the part of `candidate` from `from` to `to`
// along it lies nearer to the chain than `reach`: when both ends of the
// part's chord lie nearer than reach, less the most an arc part bulges from
// its chord, to one segment of the chain near the part's middle (along a
// line the distance from a line segment or from a point has no maximum
// between the ends), or else, up to `depth` times over, each of its halves
// does.
bool CFilteringOffset::IsBuried(const CSegment2D& candidate, double from, double to, double reach, int depth)
{
    const double middle = 0.5 * (from + to);
    double bulge = 0.0;
    if (candidate.GetType() == kSegmentTypeArc) {
        const double radius = static_cast<const CArcSegment2D&>(candidate).radius;
        const double half = 0.5 * (to - from) / radius;
        // Beyond half a turn the chord no longer spans the arc.
        bulge = half <= 0.5 * kPi ? radius * (1.0 - std::cos(half)) : std::numeric_limits<double>::infinity();
    }
    const CPoint2D a = PointAlong(candidate, from), b = PointAlong(candidate, to);
    // Whether both ends of the chord lie nearer than reach, less the bulge,
    // to the chain's segment k (for an arc, to the point q of it).
    auto covers = [&](int k, const CPoint2D& q) {
        const CSegment2D& segment = *m_chain.segments[static_cast<size_t>(k)];
        const bool line = segment.GetType() == kSegmentTypeLine;
        const CPoint2D qa = line ? NearestOnSegment(segment, a) : q;
        const CPoint2D qb = line ? NearestOnSegment(segment, b) : q;
        return std::max((qa - a).Length(), (qb - b).Length()) + bulge < reach;
    };
    // The lines that buried the last parts mostly bury this one too: the
    // offsets of neighbouring segments run side by side, and the parts of
    // one candidate follow one another.
    if (bulge < reach)
        for (const int k : m_lastBurying)
            if (k >= 0 && m_chain.segments[static_cast<size_t>(k)]->GetType() == kSegmentTypeLine && covers(k, {}))
                return true;
    const CPoint2D m = PointAlong(candidate, middle);
    if (!(m_near.DistanceAndNearest(m, reach, -1.0, 0.0, m_buriedNear) < reach))
        return false;
    if (bulge < reach)
        for (const CChainDistance::Near& near : m_buriedNear)
            // The distance from an arc is bounded by that from its point
            // nearest the middle.
            if (covers(near.index, near.point)) {
                std::rotate(m_lastBurying.begin(), m_lastBurying.end() - 1, m_lastBurying.end());
                m_lastBurying.front() = near.index;
                return true;
            }
    return depth > 0 && IsBuried(candidate, from, middle, reach, depth - 1) &&
           IsBuried(candidate, middle, to, reach, depth - 1);
}

// Marks the candidates that lie wholly nearer to the chain than the
// distance, by twice the slack: they keep no portion, and every point where
// one crosses another candidate lies nearer than the distance too, by more
// than the tolerance within which a candidate's splits merge, so that the
// splits they make divide only portions that are dropped. Leaving
// them out of the crossing search keeps every kept portion as it was, to
// the last bit, while a chain whose detail is much finer than the distance
// (jagged outlines) no longer has every candidate crossing hundreds of
// others. Only the last stage marks them: the stages before keep the
// features' shares and neighbours, which these splits name.
void CFilteringOffset::MarkBuried(double distance, double slack)
{
    m_buried.clear();
    m_boxedCandidates = 0;
    const int n = static_cast<int>(m_candidates.size());
    const double reach = distance - 2.0 * slack;
    if (n < kBuriedLeast || !(reach > 0.0))
        return;
    int sampled = 0;
    std::array<size_t, kBuriedSamples> within{};
    for (int k = 0; k < kBuriedSamples; ++k) {
        const size_t c = static_cast<size_t>(k) * static_cast<size_t>(n) / kBuriedSamples;
        const CSegment2D& candidate = *m_candidates[c];
        // Whether some segment lies nearer than reach to the middle, among
        // those whose boxes lie within reach of it: a search by boxes
        // alone. A point query would first have the tree settle its
        // rectangles along the chords, which the portions' own queries
        // mostly do without.
        const CPoint2D middle = PointAlong(candidate, 0.5 * Length(candidate));
        m_near.WithinAlong(SegmentBox{middle.x, middle.y, middle.x, middle.y, false}, reach, m_sampleNear);
        if (m_near.IsNearer(middle, reach, m_sampleNear))
            within[static_cast<size_t>(sampled++)] = c;
    }
    if (2 * sampled < kBuriedSamples)
        return;
    if (m_search == PairSearch::Indexed) {
        if (std::any_of(m_chain.segments.begin(), m_chain.segments.end(),
                        [](const auto& s) { return s->GetType() == kSegmentTypeArc; }))
            return;
        // The boxes are those the crossing search takes (SplitCandidates
        // keeps them).
        ScratchVector<SegmentBox>& boxes = m_boxes;
        boxes.resize(static_cast<size_t>(n));
        for (size_t k = 0; k < static_cast<size_t>(n); ++k)
            boxes[k] = IntersectionBox(*m_candidates[k], kClosedSegment);
        m_boxedCandidates = n;
        // A few of the sampled candidates tell the average.
        const int counted = std::min(sampled, 8);
        size_t overlaps = 0;
        for (int s = 0; s < counted; ++s) {
            const size_t c = within[static_cast<size_t>(s) * static_cast<size_t>(sampled) / static_cast<size_t>(counted)];
            for (size_t k = 0; k < static_cast<size_t>(n); ++k)
                overlaps += k != c && boxes[k].Overlaps(boxes[c]) ? 1 : 0;
        }
        if (overlaps < kBuriedOverlapsLeast * static_cast<size_t>(counted))
            return;
    }
    m_buried.assign(static_cast<size_t>(n), 0);
    m_lastBurying.fill(-1);
    for (int k = 0; k < n; ++k) {
        const CSegment2D& candidate = *m_candidates[static_cast<size_t>(k)];
        m_buried[static_cast<size_t>(k)] = IsBuried(candidate, 0.0, Length(candidate), reach, kBuriedDepth) ? 1 : 0;
    }
}

int CFilteringOffset::Portions(double distance, ScratchVector<Range>& features, Pieces* pieces)
{
    const double slack = DistanceSlack(distance);
    std::vector<std::pair<int, CPoint2D>> tangentSplits;
    MakeCandidates(distance, slack, features, tangentSplits);
    if (pieces)
        MarkBuried(distance, slack);
    else
        m_buried.clear();
    const int n = SplitCandidates(tangentSplits);
    const int keptCount = KeepPortions(distance, slack, n, pieces);
    std::swap(features, m_kept);
    std::swap(m_neighbours, m_keptNeighbours);
    return keptCount;
}

} // namespace offsetfilter

