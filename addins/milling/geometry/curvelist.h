// CCurveList: the planar contour of the milling geometry, an owning ordered
// chain of line and arc segments in which, as a rule, each segment starts
// where the previous one ends.
//
// Conventions (as everywhere in this folder): x right, y up; a closed chain
// is clockwise or counter-clockwise by its clockwise flag (counter-clockwise
// encloses a positive area); lengths in drawing units; tolerant tests compare
// with g_geometryTolerance. Operations that fail set the status word
// (GetGeometryGlobal) to E_FAIL and return the neutral value named on them.
// Result arrays are growable: operations fill them from index 0 and never
// drop results.
#pragma once

#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "addins/milling/geometry/offsetoptions.h"
#include "addins/milling/geometry/segment2d.h"
#include "addins/milling/geometry/segmentindex.h"

struct IPlane;
struct ICurveSetEntity;

// How a chain passes a point, seen along a probe direction: a bit set of
// the arriving group (where the chain comes from, relative to the probe)
// and the leaving group (where it goes). Right is the clockwise side of the
// probe direction.
enum class CrossingCode : int {
    None = 0,
    ArrivesFromRight = 0x1,
    ArrivesFromLeft = 0x2,
    LeavesToRight = 0x4,
    LeavesToLeft = 0x8,
    ArrivesAlong = 0x10,
    LeavesAlong = 0x20,
    Arriving = 0x13,  // the whole arriving group
    Leaving = 0x2C,   // the whole leaving group
    Along = 0x30,     // the chain runs along the probe
    RightToLeft = 0x9, // crosses the probe from right to left
    LeftToRight = 0x6, // crosses the probe from left to right
    TouchesRight = 0x5, // comes from the right and goes back there
    TouchesLeft = 0xA,  // comes from the left and goes back there
};

constexpr CrossingCode operator&(CrossingCode a, CrossingCode b)
{
    return static_cast<CrossingCode>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr CrossingCode operator|(CrossingCode a, CrossingCode b)
{
    return static_cast<CrossingCode>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr CrossingCode& operator|=(CrossingCode& a, CrossingCode b) { return a = a | b; }
// Whether code holds any of the bits.
constexpr bool HasAny(CrossingCode code, CrossingCode bits) { return (code & bits) != CrossingCode::None; }

// Where a point lies relative to a closed chain (ClassifyPoint).
enum class PointPlace : int { Outside = 0, Inside = 1, On = 2 };

// What Combine makes of two closed chains: the area inside either, inside
// the first and outside the second, or inside both.
enum class CombineMode : int { Union = 1, Difference = 2, Intersection = 3 };

// Which way Simplify may move a chain: anywhere within the tolerance, or
// only to the right or only to the left of its direction of travel.
enum class SimplifySide : int { Either, Right, Left };

// A closed chain whose area is below this many times the geometry tolerance
// times its length encloses nothing wider than the tolerance: its
// orientation is taken from its leftmost point instead of its area.
inline constexpr double kDegenerateAreaFactor = 0.5;

// A gap in a chain: the end of one piece and the start of the next (the
// last piece's end and the first's start included) that lie apart by more
// than the tolerance.
struct ChainGap {
    double width = 0.0; // the distance between the two points
    CPoint2D at;        // the end of the piece before the gap
};

// What Mend did to a chain, and the gap it could not close.
struct MendResult {
    std::optional<ChainGap> gap; // the widest gap beyond the tolerance, if any
    int dropped = 0;             // pieces of no length left out
    int joined = 0;              // joints whose two points were made one
    int split = 0;               // arcs split in two
    int chorded = 0;             // arcs within the tolerance of their chords made lines
};

// A position on a chain: a point and the index of the segment that holds it.
struct CChainPosition {
    CPoint2D point;
    int index = 0;
};

class CCurveList : public CPoint2DBase {
public:
    // 1: the closed chain runs clockwise, 0: counter-clockwise. Written only
    // by IsClockwise; 0 before the first call.
    int clockwise = 0;
    std::vector<std::unique_ptr<CSegment2D>> segments;

    CCurveList() = default;
    ~CCurveList() override = default;
    CCurveList(const CCurveList&) = delete;
    CCurveList& operator=(const CCurveList&) = delete;
    CCurveList(CCurveList&&) = default;
    CCurveList& operator=(CCurveList&&) = default;

    void Clear() { segments.clear(); }
    int GetCount() const { return static_cast<int>(segments.size()); }
    void Append(std::unique_ptr<CSegment2D> segment) { segments.push_back(std::move(segment)); }
    // A new list with unreversed copies of every segment; the clockwise flag is copied.
    std::unique_ptr<CCurveList> Copy() const;

    // Appends the segments of one curve from its approximation at the
    // tolerance; reversed != 0 takes the curve the other way round. A curve
    // whose approximation fails contributes nothing.
    void AddEntityCurve(IPlane* curve, const void* reversed, double tolerance);
    // Appends the curves of a chain of the entity component in chain order,
    // each in the direction the chain runs it. A curve the chain cannot hand
    // out contributes nothing; a null chain adds nothing.
    void AddEntitySegments(ICurveSetEntity* chain, double tolerance);

    // 1 when the end of the last segment meets the start of the first.
    // Empty list: E_FAIL and 0.
    int IsClosed() const;
    // The segment whose start lies farthest out in a slanted direction that
    // no outline drawn in round numbers, nor one turned by a round angle,
    // runs across (its edges would run at a slope of -1 / sqrt 2): a vertex
    // told by its place alone, wherever the chain starts. The first such
    // segment where two lie exactly as far; 0 for an empty list.
    int OutermostVertex() const;
    // Empty list: E_FAIL and a point without meaning.
    CPoint2D GetStartPoint() const;
    CPoint2D GetEndPoint() const;
    // Call on non-empty lists only.
    void GetBounds(double& minX, double& minY, double& maxX, double& maxY) const;
    double GetLength(double* length = nullptr) const;
    // 1 clockwise, 0 counter-clockwise or failure (empty, open, or crossing
    // itself when asked to check); stores the answer in clockwise. With
    // signedArea, also SignedArea() where it was measured (a closed chain
    // that answered), so that a caller needs no second measure; else the
    // value there stays.
    int IsClockwise(int checkSelfIntersections, double* signedArea = nullptr);
    // The area enclosed by the chain taken as closed (joining its end to its
    // start), arcs included: positive counter-clockwise. With scale, also
    // the chain's length, the measure of how small an area is negligible.
    double SignedArea(double* scale = nullptr) const;
    // True when the size of SignedArea surely exceeds perLength times the
    // length it gives as scale, and then, with clockwise, its sign there
    // (1: below zero); told from the straight part of the area alone, the
    // arcs' bulges and lengths bounded instead of measured (their sweeps
    // cost an inverse cosine and a sine each). False where the bounds
    // cannot tell: then measure.
    bool AreaSurelyExceeds(double perLength, int* clockwise = nullptr) const;
    // Open list: E_FAIL and Outside. A point within the tolerance of a
    // segment is On the boundary.
    PointPlace ClassifyPoint(CPoint2D point, int refreshOrientation);
    // ClassifyPoint with the orientation known, looking only at the
    // segments among (ascending indices): the caller's selection must hold
    // every segment within the tolerance of the point and every one whose
    // box meets the horizontal line left of it, so that a search over
    // nearby segments answers as the scan over all of them would.
    PointPlace ClassifyPointAmong(CPoint2D point, const std::vector<int>& among) const;
    // Whether point lies within the tolerance of segment k.
    bool IsOnSegment(int k, const CPoint2D& point) const;
    // ClassifyPoint's answer from the crossings (points on segments indices)
    // of the horizontal line through point with the chain, the orientation
    // already known.
    PointPlace ClassifyByRayCrossings(CPoint2D point, const std::vector<CPoint2D>& points,
                                      const std::vector<int>& indices) const;
    // The place the crossing nearest behind the point on a probe along
    // direction tells; false where the chain runs along the probe or only
    // touches it there.
    bool PlaceByNearestCrossing(const CPoint2D& point, const CPoint2D& direction, const std::vector<CPoint2D>& points,
                                const std::vector<int>& indices, PointPlace& place) const;
    // The same where the chain passes the nearest spot more than once: the
    // passes there are counted, and a spot whose passes cancel is passed
    // over for the next one.
    bool PlaceByCrossingsInTurn(const CPoint2D& point, const CPoint2D& direction, const std::vector<CPoint2D>& points,
                                const std::vector<int>& indices, PointPlace& place) const;
    // Which pass of the chain a point found on segment k is: the segment
    // leaving the joint for a point at one, else k.
    int PassThrough(int k, const CPoint2D& point) const;
    // 1 when the other chain (not empty) lies inside this one: it does not
    // cross this chain (it may touch it) and PlaceOfList answers Inside.
    int ContainsList(const CCurveList& other, int refreshOrientation);
    // Where the other chain (not empty), which does not cross this closed
    // one, lies: Inside, Outside, or On when it coincides with this chain
    // within the tolerance (PlaceOfChain).
    PointPlace PlaceOfList(const CCurveList& other, int refreshOrientation);
    // Replaces flat arcs (at most a half turn) by their chords and merges
    // runs of nearly collinear lines; never merges the whole chain into one
    // line. With a side, only the changes that move the chain to that side
    // of its direction of travel (or leave it in place) are made, so that
    // the simplified chain comes no nearer to what lies on the other side.
    void Simplify(double tolerance, SimplifySide side = SimplifySide::Either);
    // Whether Simplify with the same arguments would leave the chain as it
    // is: no arc it would take for its chord, no line it would merge with
    // the next; so that a caller can skip a copy it would simplify.
    bool SimplifyKeeps(double tolerance, SimplifySide side = SimplifySide::Either) const;
    // Mends in one pass what lies within the tolerance, as outlines drawn or
    // imported carry it: leaves out every piece of no length (a line whose
    // end lies within the tolerance of where the chain stands, an arc whose
    // radius or length is below the tolerance), so that a point given twice
    // or a run of points closer than the tolerance becomes one point; makes
    // every arc that lies within the tolerance of its chord
    // (CArcSegment2D::IsFlat) that line, so that an arc of next to no sweep
    // on a huge radius, longer than the tolerance, is read as the line it
    // is; makes every joint whose two points lie within the tolerance of one
    // another one point (the closing joint too), moving the end of a line
    // where there is one; makes a circle of an arc and the chord that closes
    // it where the chord lies within the tolerance of the circle; and splits
    // in two an arc that stops short of a full turn by less than 0.01 rad yet
    // whose ends lie apart by more than the tolerance, which the kernel's
    // angular tests would read as a full circle or tell its ends apart only
    // by a rounding. A gap wider than the tolerance is left as it is and the
    // widest is returned. A chain whose every piece has no length is left
    // empty.
    MendResult Mend();
    // How the chain passes the point c on segment k, seen along direction b
    // (a bit set of the arriving and leaving groups).
    CrossingCode ClassifyCrossing(int k, const CPoint2D& c, const CPoint2D& b) const;

    // Crossing points between all pairs of segments (joints excluded, also
    // where a stretch of the chain shorter than the chaining tolerance
    // joins two segments).
    int SelfIntersections(std::vector<CPoint2D>* points, PairSearch search = PairSearch::Indexed) const;
    // The same, with the indices of the two segments that meet at each point
    // (the lower first), parallel to the points.
    int SelfIntersections(std::vector<CPoint2D>* points, std::vector<std::pair<int, int>>* pieces,
                          PairSearch search = PairSearch::Indexed) const;
    int IntersectSegment(const CSegment2D& segment, std::vector<CPoint2D>* points, std::vector<int>* indices,
                         SegmentFlags chainFlags, SegmentFlags segmentFlags) const;
    // IntersectSegment with the segments among (ascending indices; null:
    // every segment) only.
    int IntersectSegmentAmong(const CSegment2D& segment, const std::vector<int>* among, std::vector<CPoint2D>* points,
                              std::vector<int>* indices, SegmentFlags chainFlags, SegmentFlags segmentFlags) const;
    int IntersectWith(const CCurveList& other, std::vector<CPoint2D>* points, std::vector<int>* indicesThis,
                      std::vector<int>* indicesOther, SegmentFlags flagsThis, SegmentFlags flagsOther,
                      PairSearch search = PairSearch::Indexed) const;
    // Nearest point of the chain; empty list: E_FAIL and (0, 0).
    CPoint2D ClosestPoint(const CPoint2D& point, SegmentFlags flags, int* index = nullptr) const;
    // Nearest pair of points; stops at the first pair nearer than
    // stopDistance + tolerance when stopDistance > 0. Empty list: E_FAIL,
    // nothing written.
    void ClosestPoints(const CCurveList& other, CPoint2D& onThis, CPoint2D& onOther, int* indexThis,
                       int* indexOther, double stopDistance) const;
    // The piece of a closed chain from start to end in the chain's direction.
    std::unique_ptr<CCurveList> CutAt(const CChainPosition& start, const CChainPosition& end) const;

    // Offsets the chain by distance to the side (see offset.cpp); appends
    // every result list to results and returns how many it appended. A
    // chain that turns back and forth a lot within the distance is offset
    // in stages unless staging is OneGo (offsetstaging.h).
    int Offset(double distance, int side, std::vector<std::unique_ptr<CCurveList>>& results, int useCornerLimit,
               double cornerAngleDegrees, int simplify, double simplifyTolerance,
               PairSearch search = PairSearch::Indexed, OffsetStaging staging = OffsetStaging::Staged) const;
    // The same with named options; our own callers use this one.
    int Offset(double distance, const OffsetOptions& options,
               std::vector<std::unique_ptr<CCurveList>>& results) const;

    // Union, difference or intersection of two closed chains with current
    // clockwise flags; appends the outlines (with this chain's orientation)
    // to results and returns how many, or -1 when the chains do not cross.
    // 0 when they only touch: then one may still hold the other.
    int Combine(const CCurveList& other, CombineMode mode, std::vector<std::unique_ptr<CCurveList>>& results,
                PairSearch search = PairSearch::Indexed) const;

    // Flag word of segment i for intersections and for the nearest point.
    SegmentFlags IntersectionMask(int i, bool closed) const;
    SegmentFlags NearestMask(int i, bool closed) const;

private:
    const CSegment2D& Seg(int i) const { return *segments[static_cast<size_t>(i)]; }
    bool NearStretch(int from, int to, const CPoint2D& point) const;
    // Whether a point found between segments i < j is where they meet: at a
    // joint of the chain between them, or within a stretch of it shorter
    // than the offset's chaining tolerance.
    bool AtJointBetween(int i, int j, const CPoint2D& point, bool closed) const;
    PointPlace ClassifyAmong(const CPoint2D& point, const std::vector<int>* among) const;
};

// Where a chain that does not cross a closed one lies against it, from the
// answers of classify (a point's PointPlace against the closed chain) for
// the chain's probe points: each segment's start and, when the start is on
// the closed chain, points within the segment (halfway, and at the golden
// sections, which no symmetry of a drawn part puts on a touching point
// together with the start and the middle). The first probe point off the
// closed chain decides; when every one is on it the two coincide within the
// tolerance and the answer is On. The points within a segment tell a chain
// that touches the other at the starts of its segments (a circle that
// begins where it touches a pass) from one that runs along it.
template <typename Classify>
PointPlace PlaceOfChain(const CCurveList& chain, Classify&& classify)
{
    constexpr double kWithin[] = {0.5, 0.3819660112501051, 0.6180339887498949};
    for (const auto& segment : chain.segments) {
        PointPlace answer = classify(segment->GetStartPoint());
        for (size_t k = 0; answer == PointPlace::On && k < std::size(kWithin); ++k)
            answer = classify(PointAlong(*segment, kWithin[k] * segment->GetLength()));
        if (answer != PointPlace::On)
            return answer;
    }
    return PointPlace::On;
}

// The order of positions along a chain from its start: by segment, then by
// distance along the segment; equal positions keep their order. Returns the
// indices into positions in that order (the pass nodes order their children
// with it).
std::vector<int> OrderAlongChain(const CCurveList& chain, const std::vector<CChainPosition>& positions);

// A stretch of one segment of a chain, from and to as distances along it.
struct ChainStretch {
    int segment = 0;
    double from = 0.0;
    double to = 0.0;
    double Length() const { return to - from; }
};
// The longest stretch within one segment of the piece of a closed chain that
// runs forwards from distance fromAlong on segment fromSegment to distance
// toAlong on segment toSegment: the whole chain round when the second lies
// at the first or before it on the same segment.
ChainStretch LongestStretch(const CCurveList& chain, int fromSegment, double fromAlong, int toSegment,
                            double toAlong);

// Where the pieces of a closed chain between positions on it lie against a
// closed area: piece k runs from positions[order[k]] forwards to
// positions[order[k + 1]] (the last round to the first), order as
// OrderAlongChain gives it, the positions apart. Each piece is told by
// classify (a point's PointPlace against the area) at the middle of its
// longest stretch within one segment: between the points where the chain
// meets the area's outline it lies wholly inside, wholly outside or on it.
// A piece shorter than the tolerance is On. classify may take the index of
// the segment the point lies on as well (classify(point, segment)).
template <typename Classify>
std::vector<PointPlace> PlacesOfPieces(const CCurveList& chain, const std::vector<CChainPosition>& positions,
                                       const std::vector<int>& order, Classify&& classify)
{
    std::vector<double> along(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const CChainPosition& p = positions[static_cast<size_t>(order[k])];
        along[k] = chain.segments[static_cast<size_t>(p.index)]->DistanceAlong(p.point, 1);
    }
    std::vector<PointPlace> places(order.size(), PointPlace::On);
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t next = (k + 1) % order.size();
        const ChainStretch stretch =
            LongestStretch(chain, positions[static_cast<size_t>(order[k])].index, along[k],
                           positions[static_cast<size_t>(order[next])].index, along[next]);
        if (!(stretch.Length() >= g_geometryTolerance))
            continue;
        const CPoint2D middle =
            PointAlong(*chain.segments[static_cast<size_t>(stretch.segment)], 0.5 * (stretch.from + stretch.to));
        if constexpr (std::is_invocable_v<Classify&, const CPoint2D&, int>)
            places[k] = classify(middle, stretch.segment);
        else
            places[k] = classify(middle);
    }
    return places;
}
