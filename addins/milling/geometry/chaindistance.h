// CChainDistance: distances from points to a chain, answered nearest first
// through a tree of boxes over runs of consecutive segments.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; lengths in drawing units; tolerant tests compare with
// g_geometryTolerance.
#pragma once

#include <array>
#include <limits>
#include <vector>

#include "addins/milling/geometry/curvelist.h"
#include "addins/milling/geometry/scratch.h"

// Distances from points to a chain, answered nearest first through a tree
// of boxes over runs of consecutive segments: a query looks at the boxes in
// order of their distance from the point and leaves out every box at least
// as far as what it looks for (the limit, or the nearest segment found so
// far), so that its cost follows the segments near the point rather than
// all those within the limit. The answers are those of a scan over every
// segment. Defined in chaindistance.cpp.
class CChainDistance {
public:
    // reach: the distance most queries look within (0: unknown). Each
    // query prunes by its own distance, so the tree does not depend on it.
    explicit CChainDistance(const CCurveList& chain, double reach = 0.0);
    // The distance from p to the chain when it is below limit, else a value
    // >= limit; as soon as a segment nearer than `enough` turns up, a value
    // below `enough` (not always the least).
    double Distance(const CPoint2D& p, double limit, double enough = -1.0) const;
    // Every segment within reach of p, once, with its nearest point and
    // distance; among them some farther ones that the cheap bounds did not
    // tell apart.
    struct Near {
        int index;
        CPoint2D point;
        double distance;
    };
    void Nearest(const CPoint2D& p, double reach, std::vector<Near>& out) const;
    // Distance and, in the same search, Nearest(p, the distance + slack)
    // when the distance is not below `enough` (else out is empty). The
    // search looks first at the segments round segment `from` (none for
    // -1): for a point that came from there, those that come nearer than
    // `enough` mostly lie among them, and then no more is searched.
    double DistanceAndNearest(const CPoint2D& p, double limit, double enough, double slack,
                              std::vector<Near>& out, int from = -1) const;
    // DistanceAndNearest for a point of a piece (a box that holds it) that
    // came from segment `from`, no farther from the chain than limit (up to
    // rounding), as the pieces of an offset ask it: the segments round
    // `from` first, and only when none of them comes nearer than `enough`,
    // the segments WithinAlong the piece by limit + 2 slack, shared by every
    // point of the piece. When more than `most` segments lie that near,
    // DistanceAndNearest searches the tree instead. The same answer as
    // DistanceAndNearest: the least distance when it is not below
    // `enough`, and the same segments in out (in another order).
    // `first` says which segment beside `from` is looked at first: the one
    // after it for a point in the half of its piece nearer the piece's end,
    // whose next segment it mostly comes nearer to, else the one before it;
    // `from` itself comes last. Only the order of out depends on it.
    enum class LookFirst { Before, After };
    double DistanceAndNearestOnPiece(const CPoint2D& p, const SegmentBox& piece, double limit, double enough,
                                     double slack, std::vector<Near>& out, int from, size_t most,
                                     LookFirst first = LookFirst::Before) const;
    // True when some point of the chain lies nearer to p than threshold;
    // stops at the first such segment.
    bool IsNearer(const CPoint2D& p, double threshold) const;
    // For many points in one box: the segments whose boxes lie nearer to
    // box than reach (all of them for an unbounded box), in no set order.
    void Within(const SegmentBox& box, double reach, std::vector<int>& out) const;
    // Within for a box among the segments that Within gave for a box
    // holding it (by the same reach): the same segments, found without a
    // search of the tree. A caller that needs them only when there are at
    // most `most` sets it: the search stops at the first `most` + 1.
    void WithinAmong(const SegmentBox& box, double reach, const std::vector<int>& among, std::vector<int>& out,
                     size_t most = std::numeric_limits<size_t>::max()) const;
    // Within for boxes asked one after another along the chain, as the
    // pieces of an offset come: one search of the tree for a box round the
    // first, grown by its size, serves those after it that lie in that box
    // (by WithinAmong). The same segments as Within, in another order; at
    // most `most` + 1 of them (as WithinAmong).
    void WithinAlong(const SegmentBox& box, double reach, std::vector<int>& out,
                     size_t most = std::numeric_limits<size_t>::max()) const;
    // IsNearer among the given segments only: those Within a box that holds
    // p, by a reach of at least threshold.
    bool IsNearer(const CPoint2D& p, double threshold, const std::vector<int>& segments) const;
    // The segments that CCurveList::ClassifyPointAmong needs for p, in
    // ascending order: those within the tolerance of p and those whose boxes
    // meet the horizontal line left of it.
    void AlongRayLeft(const CPoint2D& p, std::vector<int>& out) const;

private:
    // The box round some segments: a leaf's kLeafSize consecutive segments
    // of the chain, or an inner node's two children. Consecutive segments
    // of a chain lie together, so that the boxes of a curve's pieces stay
    // tight without sorting. Empty (minX > maxX) when all its segments are
    // unbounded.
    struct Node {
        double minX, minY, maxX, maxY;
        // A second bound for point queries: the rectangle aligned with the
        // chord of the node's run (centre, unit axis, half lengths along and
        // across it). A run of a curve that lies slanted in the plane fills
        // little of its box; the rectangle along its chord stays as thin as
        // the run bulges.
        double cx = 0.0, cy = 0.0, ux = 1.0, uy = 0.0, along = -1.0, across = -1.0;
    };
    struct Pending {
        int level, index;
        double squared;
    };
    // Works out every node's rectangle along its chord.
    void SettleRectangles() const;
    // For WithinAlong: makes m_along hold the segments within reach of a
    // grown box round the bounded box, searching the tree only when the
    // last grown box does not hold it. False when the grown box is
    // unbounded (m_along then holds every segment).
    bool GatherAlong(const SegmentBox& box, double reach) const;
    // Whether segment k can lie nearer to p than reach (its box and a bound
    // say no otherwise), and its nearest point to p (NearestOnSegment),
    // from what the tree keeps of it.
    bool MayBeNearer(int k, const CPoint2D& p, double reach) const;
    CPoint2D NearestOf(int k, const CPoint2D& p) const;
    template <typename Radius, typename Visit>
    void Search(const SegmentBox& query, Radius&& radius, Visit&& visit, std::array<int, 2> first = {0, -1}) const;

    const CCurveList& m_chain;
    ScratchVector<SegmentBox> m_boxes;
    // Whether each segment is an arc, and each line's length, which the
    // point queries read for every segment they test.
    ScratchVector<char> m_isArc;
    ScratchVector<double> m_lineLength;
    std::vector<int> m_unbounded;
    // The leaves first, each further level the parents of the one before,
    // node i holding nodes 2i and 2i + 1 of the level below; the last level
    // has one node.
    // Their rectangles are worked out at the first point query
    // (m_rectangles), which may come through a const query.
    mutable std::vector<ScratchVector<Node>> m_levels;
    mutable bool m_rectangles = false;
    mutable std::vector<Pending> m_stack;
    // What WithinAlong found last: the segments within m_alongReach of
    // m_alongBox (none searched while m_alongReach is below zero).
    mutable SegmentBox m_alongBox;
    mutable double m_alongReach = -1.0;
    mutable std::vector<int> m_along;
    // The piece that DistanceAndNearestOnPiece last took segments for, the
    // reach it took them by (below zero: none yet) and the segments, at most
    // m_pieceMost + 1 of them: m_along itself while m_pieceOnAlong, else
    // m_pieceNear.
    mutable SegmentBox m_piece;
    mutable double m_pieceReach = -1.0;
    mutable size_t m_pieceMost = 0;
    mutable bool m_pieceOnAlong = false;
    mutable std::vector<int> m_pieceNear;
    // Whether the piece has more than m_pieceMost segments near it (its
    // list then unused); how many pieces in a row had, and how many pieces
    // to come are taken as dense without gathering their lists.
    mutable bool m_pieceDense = false;
    mutable int m_denseRun = 0;
    mutable int m_denseSkips = 0;
};

// The nearest point of a segment to p; a point at an arc's centre is at the
// distance of the radius from every point of the circle.
CPoint2D NearestOnSegment(const CSegment2D& segment, const CPoint2D& p);
