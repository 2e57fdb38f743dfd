// CFilteringOffset: the filtering offset of one chain, by one distance after
// another, as the steps the staged offset runs. Internal to the offset.
//
// Its steps, each in a file of its own:
//  - the chain's vertices and the side test (filteringoffset.cpp);
//  - the candidates: every segment's offset and the arc round every outer
//    vertex, cut to their shares and at their neighbours (offsetcandidates.cpp);
//  - the portions: candidates split where they cross, and the portions kept
//    that keep the distance on the offset side (offsetportions.cpp).
// Chaining and spur pruning follow (offsetchaining.h); the driver over the
// stages is offsetfilter.cpp.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 puts a positive distance to the right of the
// direction of travel, side 0 to the left; lengths in drawing units; tolerant
// tests compare with g_geometryTolerance.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "addins/milling/geometry/chaindistance.h"
#include "addins/milling/geometry/offsetcandidate.h"
#include "addins/milling/geometry/offsetchaining.h"

namespace offsetfilter {

// A point that splits a candidate: how far along, where.
struct Split {
    double along;
    CPoint2D point;
    // The candidate whose crossing made the split (-1: none), and in the
    // list of every split the candidate it splits.
    int other = -1;
    int candidate = -1;
};

// The filtering offset of one chain: what does not depend on the distance
// is worked out once, so that several distances can be offset in turn.
class CFilteringOffset {
public:
    CFilteringOffset(const CCurveList& chain, int side, PairSearch search, bool uncrossed,
                     const CChainDistance* near);

    // The share of a segment's offset or a vertex's arc, as fractions of
    // its length from its start: the same angles or the same stretch of a
    // line at every distance. Empty when lo > hi.
    struct Range {
        double lo = 0.0, hi = 1.0;
    };
    // The portions of the candidates at `distance` that keep it from the
    // chain on the offset side. `features` (empty: every one whole) says
    // which share of each segment's offset (index i) and of each vertex's
    // arc (count + v) to take as candidates; on return it holds the share
    // that the kept portions of each take up. Returns how many portions
    // were kept, and adds them to `pieces` when that is given (a stage that
    // only narrows the next needs the shares alone).
    int Portions(double distance, ScratchVector<Range>& features, Pieces* pieces);
    // How many times the length of the outline the last call's candidates
    // were (after their cuts; 0 when it kept nothing).
    double Overlap() const { return m_keptLength > 0.0 ? m_candidateLength / m_keptLength : 0.0; }
    // The same foreseen for the next call at `distance` from a sample of the
    // features that the last call kept (`features`, as it returned them):
    // how many times the length they took up then their candidates will
    // be once cut at their neighbours.
    double ForeseenOverlap(double distance, const ScratchVector<Range>& features) const;

private:
    // Smooth: the chain runs on without a corner, so that a point whose
    // nearest point is the vertex lies on the side the segments give it.
    enum class VertexKind { Inner, Outer, DoublesBack, Smooth };
    // What a vertex adds to the borders where the chain is not simple: the
    // arc across its cone on the other side, or a whole circle.
    enum class Border { None, Cone, Circle };
    struct SideVotes {
        bool ambiguous = false, anyRight = false, anyWrong = false;
    };
    SideVotes Vote(const CPoint2D& m, double within) const;
    bool OnOffsetSide(const CPoint2D& m, double dm, double slack);
    // The steps of Portions: the candidates (offsetcandidates.cpp), their
    // splits and the portions kept (offsetportions.cpp).
    void MakeCandidates(double distance, double slack, const ScratchVector<Range>& features,
                        std::vector<std::pair<int, CPoint2D>>& tangentSplits);
    int SplitCandidates(const std::vector<std::pair<int, CPoint2D>>& tangentSplits);
    void MarkBuried(double distance, double slack);
    bool IsBuried(const CSegment2D& candidate, double from, double to, double reach, int depth);
    int KeepPortions(double distance, double slack, int n, Pieces* pieces);
    void CutAtNeighbours(double distance, double slack, std::vector<std::pair<int, CPoint2D>>& tangentSplits);
    CArcSegment2D ConeArc(int v, double distance, int onSide) const;
    void LendDirections(const std::vector<char>& directionless);
    // The unit direction of segment i at its point p: a line's, the same
    // everywhere along it, worked out once.
    CPoint2D DirectionAt(int i, const CPoint2D& p) const
    {
        const size_t at = static_cast<size_t>(i);
        return m_isLine[at] ? m_lineDirection[at] : m_chain.segments[at]->GetDirectionAt(p, 1);
    }
    std::optional<CCandidate> NarrowedCandidate(int feature, double distance, const Range& share, double slack) const;
    CPoint2D NearestOfFeature(int feature, const CPoint2D& p) const;
    bool CutAt(const CSegment2D& candidate, int end, const CSegment2D& beside, int besideFeature, double distance,
               double slack, Split& cut, Split& crossing) const;

    const CCurveList& m_chain;
    int m_side;
    PairSearch m_search;
    int m_count;
    bool m_closed;
    bool m_simple = false;
    // Vertex v is the start of segment v (and the end of the last segment
    // for an open chain, index count).
    ScratchVector<VertexKind> m_vertexKind;
    // Whether each segment is a line, and a line's unit direction (one
    // shorter than the tolerance: the chain's there, LendDirections).
    ScratchVector<char> m_isLine;
    ScratchVector<CPoint2D> m_lineDirection;
    ScratchVector<Border> m_border;
    // The chain's distance tree: the caller's, or one of its own.
    std::optional<CChainDistance> m_ownNear;
    const CChainDistance& m_near;
    std::unique_ptr<CCurveList> m_orientedCopy;
    int m_wantInside = -1;
    std::vector<CChainDistance::Near> m_nearby;
    std::vector<int> m_rayCandidates;
    double m_meanSegmentLength = 0.0;
    // Kept from one stage to the next for their memory.
    ScratchVector<CCandidate> m_candidates, m_borders;
    ScratchVector<int> m_featureOf;
    // The length of each candidate before the borders (SplitCandidates).
    ScratchVector<double> m_lengthOf;
    ScratchVector<Range> m_shareOf, m_kept;
    ScratchVector<Split> m_splits;
    ScratchVector<int> m_splitOrder, m_splitCursor;
    ScratchVector<SegmentBox> m_boxes;
    // How many of the first candidates' boxes MarkBuried made in m_boxes for
    // SplitCandidates (0: none).
    int m_boxedCandidates = 0;
    std::vector<Split> m_bounds;
    // For each feature, the features beside its share on the outline at
    // the last distance (before it, after it; -1: none found), and those
    // being found at this one.
    ScratchVector<std::array<int, 2>> m_neighbours, m_keptNeighbours;
    ScratchVector<int> m_candidateOf;
    ScratchVector<char> m_narrowed;
    // Candidates of the last stage that lie wholly within the chain's
    // distance (see MarkBuried): they take no part in the splitting and
    // keep no portion. Empty when none is marked.
    ScratchVector<char> m_buried;
    std::vector<CChainDistance::Near> m_buriedNear;
    std::vector<int> m_sampleNear;
    // The chain's segments that buried the last parts found buried, the
    // latest first (-1: none).
    std::array<int, 4> m_lastBurying{};
    struct Cut {
        int candidate;
        Split from, to;
        // The neighbours' crossings (other: the neighbour's candidate).
        Split crossing[2];
    };
    ScratchVector<Cut> m_cuts;
    // For each candidate cut at a neighbour, how long the part between
    // the cut and the crossing is at its start and at its end (-1: not
    // cut there); and the crossings as splits. The kernel reads a point
    // within the tolerance of an arc's start direction as at its start,
    // which on a large circle can be farther from it than the part is
    // long: the crossing splits the candidate where it lies.
    ScratchVector<std::array<double, 2>> m_bandOf;
    ScratchVector<Split> m_cutSplits;
    ScratchVector<int> m_renumbered;
    double m_candidateLength = 0.0, m_keptLength = 0.0;
    // The length of the portions each feature kept at the last call.
    ScratchVector<double> m_keptLengthOf;
};

} // namespace offsetfilter
