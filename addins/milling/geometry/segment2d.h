// Line and arc segments: the two kinds of piece of every contour, offset and
// pass of the milling geometry kernel.
//
// Conventions (as everywhere in this folder): x right, y up; an arc runs
// counter-clockwise when its ccw flag is set; the right side of a direction
// of travel is its clockwise normal; lengths in drawing units, angles in
// radians; tolerant tests compare with g_geometryTolerance. Queries that can
// fail set the status word (GetGeometryGlobal) to E_FAIL and return a
// neutral value.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

#include "addins/milling/geometry/point2d.h"
#include "addins/milling/geometry/scratch.h"

// Type codes answered by GetType.
inline constexpr int kSegmentTypeLine = 0x2000001;
inline constexpr int kSegmentTypeArc = 0x2000002;

// Position flags: a point is accepted when it lies ...
using SegmentFlags = uint32_t;
inline constexpr SegmentFlags kAtStart = 0x1;          // at the start point
inline constexpr SegmentFlags kAtEnd = 0x2;            // at the end point
inline constexpr SegmentFlags kInside = 0x10;          // strictly inside
inline constexpr SegmentFlags kBeyondStart = 0x100;    // on the extension before the start
inline constexpr SegmentFlags kBeyondEnd = 0x200;      // on the extension after the end
inline constexpr SegmentFlags kClosedSegment = 0x13;   // start, end and inside
inline constexpr SegmentFlags kWithoutEnd = 0x11;      // start and inside
inline constexpr SegmentFlags kWithoutStart = 0x12;    // end and inside
inline constexpr SegmentFlags kAnywhere = 0xFFFFFFFFu; // the whole carrier line or circle

// The largest difference of the start and end directions of an arc that is
// a whole turn (unit directions): far above their rounding (an arc drawn
// from angle 0 to 2 pi ends 2.4e-16 from its start direction), far below any
// sweep an arc is drawn with (1e-9 degrees is 1.7e-11).
inline constexpr double kFullTurnDirectionGap = 1e-12;

// The intersection points of two segments: at most two.
using SegmentPoints = std::array<CPoint2D, 2>;

// Abstract planar geometric object.
class CGeomObject2D : public CPoint2DBase {
public:
    virtual int GetType() const = 0;
    virtual int IsCurveKind() const = 0;
    virtual int IsAreaKind() const = 0;
};

// Abstract planar curve.
class CCurve2D : public CGeomObject2D {
public:
    int IsCurveKind() const override { return 1; }
    int IsAreaKind() const override { return 0; }
    virtual int IsCompoundKind() const = 0;
    virtual int IsSegmentKind() const = 0;
};

// Abstract segment: a line or an arc.
class CSegment2D : public CCurve2D {
public:
    // Every offset makes and drops segments by the thousand: their blocks
    // come from a list the thread keeps (scratch.h). The destructor is
    // virtual, so that a segment deleted through this type gives back the
    // size of its own.
    static void* operator new(size_t bytes) { return SegmentBlockAllocate(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { SegmentBlockFree(block, bytes); }

    int IsCompoundKind() const override { return 0; }
    int IsSegmentKind() const override { return 1; }

    // A nearest pair of points between this segment and other. Crossing
    // segments answer a crossing point for both.
    virtual void ClosestPoints(const CSegment2D& other, CPoint2D& onThis, CPoint2D& onOther) const = 0;
    // Exchanges start and end (an arc also inverts its sense). Returns 1.
    virtual int Reverse() = 0;
    // Signed or forward distance between two points along the segment (see
    // the implementations for the modes).
    virtual double DistanceBetween(const CPoint2D& a, const CPoint2D& b, int mode, int aOnSegment,
                                   int bOnSegment) const = 0;
    // A new copy, reversed when asked; the caller owns it.
    virtual std::unique_ptr<CSegment2D> Clone(int reversed) const = 0;
    // Moves the segment parallel to itself by distance to the right side of
    // travel (rightSide != 0) or the left. 0 when it cannot (zero-length
    // line, arc radius that would not stay positive), leaving it unchanged.
    virtual int Offset(double distance, int rightSide) = 0;
    // Tests only the position of p along the segment; p is assumed on the carrier.
    virtual int IsPointOn(const CPoint2D& p, SegmentFlags flags) const = 0;
    // Crossing points accepted by both flag words, written to out; returns 0, 1 or 2.
    virtual int Intersect(const CSegment2D& other, SegmentPoints& out, SegmentFlags flagsThis,
                          SegmentFlags flagsOther) const = 0;
    virtual int IsClosed(int flag) const = 0;
    // Distance from the start to p along the segment; p is projected first
    // unless pOnSegment is set.
    virtual double DistanceAlong(const CPoint2D& p, int pOnSegment) const = 0;
    virtual double GetLength() const = 0;
    virtual void SetStartPoint(const CPoint2D& p) = 0;
    virtual CPoint2D GetStartPoint() const = 0;
    virtual void SetEndPoint(const CPoint2D& p) = 0;
    virtual CPoint2D GetEndPoint() const = 0;
    // Direction of travel at p (a line ignores p). Sets the status word.
    virtual CPoint2D GetDirectionAt(const CPoint2D& p, int normalise) const = 0;
    // Sets the status word; a line answers 0.0.
    virtual double GetCurvature() const = 0;
    // Sets the status word; a line always fails.
    virtual CPoint2D GetCentre() const = 0;
    // Nearest point: flags kAnywhere projects on the carrier, any other value
    // means the closed segment.
    virtual CPoint2D ClosestPoint(const CPoint2D& p, SegmentFlags flags) const = 0;
};

class CLineSegment2D : public CSegment2D {
public:
    CPoint2D start;
    CPoint2D end;

    CLineSegment2D() = default;
    CLineSegment2D(const CPoint2D& s, const CPoint2D& e) : start(s), end(e) {}

    int GetType() const override { return kSegmentTypeLine; }
    void ClosestPoints(const CSegment2D& other, CPoint2D& onThis, CPoint2D& onOther) const override;
    int Reverse() override;
    // Mode 2: da - db; any other mode: db - da (signed distances along the line).
    double DistanceBetween(const CPoint2D& a, const CPoint2D& b, int mode, int aOnSegment,
                           int bOnSegment) const override;
    std::unique_ptr<CSegment2D> Clone(int reversed) const override;
    int Offset(double distance, int rightSide) override;
    int IsPointOn(const CPoint2D& p, SegmentFlags flags) const override;
    int Intersect(const CSegment2D& other, SegmentPoints& out, SegmentFlags flagsThis,
                  SegmentFlags flagsOther) const override;
    int IsClosed(int) const override { return 0; }
    double DistanceAlong(const CPoint2D& p, int pOnSegment) const override;
    double GetLength() const override { return (end - start).Length(); }
    void SetStartPoint(const CPoint2D& p) override { start = p; }
    CPoint2D GetStartPoint() const override { return start; }
    void SetEndPoint(const CPoint2D& p) override { end = p; }
    CPoint2D GetEndPoint() const override { return end; }
    CPoint2D GetDirectionAt(const CPoint2D& p, int normalise) const override;
    double GetCurvature() const override;
    CPoint2D GetCentre() const override;
    CPoint2D ClosestPoint(const CPoint2D& p, SegmentFlags flags) const override;
};

class CArcSegment2D : public CSegment2D {
public:
    CVector2D startDir;
    CVector2D endDir;
    double radius = 0.0;
    CPoint2D centre;
    int ccw = 1;

    CArcSegment2D() = default;
    CArcSegment2D(const CPoint2D& c, const CPoint2D& startPoint, const CPoint2D& endPoint, int counterClockwise);
    CArcSegment2D(const CPoint2D& c, double r, const CPoint2D& startPoint, const CPoint2D& endPoint,
                  int counterClockwise);
    void Set(const CPoint2D& c, const CPoint2D& startPoint, const CPoint2D& endPoint, int counterClockwise);
    void Set(const CPoint2D& c, double r, const CPoint2D& startPoint, const CPoint2D& endPoint,
             int counterClockwise);
    // A full circle beginning at angle 0; the sense is left as it was.
    void SetCircle(const CPoint2D& c, double r);
    void SetRadius(double r) { radius = r; }
    double GetRadius() const { return radius; }
    void SetCentre(const CPoint2D& c) { centre = c; }
    // Extreme points for bounding boxes.
    CPoint2D GetMinXPoint() const;
    CPoint2D GetMaxXPoint() const;
    CPoint2D GetMinYPoint() const;
    CPoint2D GetMaxYPoint() const;
    // The tolerance at which the arc compares the directions of its points:
    // the geometry tolerance divided by the radius (from a radius of 1 on),
    // so that two directions are one where the points they lead to on the
    // circle lie within the tolerance of each other. At the plain tolerance a
    // flat arc of a huge radius read every direction of its sweep as one.
    double AngleTolerance() const { return radius > 1.0 ? g_geometryTolerance / radius : g_geometryTolerance; }
    // A whole turn: start and end directions agree to the rounding of a
    // direction (kFullTurnDirectionGap, or AngleTolerance where that is
    // finer), as they do where the arc was made a circle or cut at one point
    // for both ends. An arc whose ends only lie within the tolerance of each
    // other sweeps next to nothing: it is a point, of no inside and no
    // length, never a whole turn about its centre.
    bool IsFullCircle() const
    {
        return startDir.IsEqual(endDir, std::min(kFullTurnDirectionGap, AngleTolerance())) != 0;
    }
    // The swept angle in [0, 2*pi] (2*pi for a full circle).
    double SweepAngle() const;
    // Whether the arc lies within the tolerance of its chord: it sweeps no
    // more than half a turn (as SweepAngle reads it; not a full circle) and
    // its sagitta, radius * (1 - cos(sweep / 2)), is below
    // g_geometryTolerance. Such an arc is its chord.
    bool IsFlat() const;

    int GetType() const override { return kSegmentTypeArc; }
    void ClosestPoints(const CSegment2D& other, CPoint2D& onThis, CPoint2D& onOther) const override;
    int Reverse() override;
    // Mode 4: the shorter signed way when a point is off the arc; other
    // modes: the forward distance from a to b (mode 2: from b to a).
    double DistanceBetween(const CPoint2D& a, const CPoint2D& b, int mode, int aOnSegment,
                           int bOnSegment) const override;
    std::unique_ptr<CSegment2D> Clone(int reversed) const override;
    int Offset(double distance, int rightSide) override;
    int IsPointOn(const CPoint2D& p, SegmentFlags flags) const override;
    int Intersect(const CSegment2D& other, SegmentPoints& out, SegmentFlags flagsThis,
                  SegmentFlags flagsOther) const override;
    int IsClosed(int flag) const override;
    double DistanceAlong(const CPoint2D& p, int pOnSegment) const override;
    double GetLength() const override;
    void SetStartPoint(const CPoint2D& p) override;
    CPoint2D GetStartPoint() const override { return centre + startDir.ToPoint() * radius; }
    void SetEndPoint(const CPoint2D& p) override;
    CPoint2D GetEndPoint() const override { return centre + endDir.ToPoint() * radius; }
    CPoint2D GetDirectionAt(const CPoint2D& p, int normalise) const override;
    double GetCurvature() const override;
    CPoint2D GetCentre() const override;
    CPoint2D ClosestPoint(const CPoint2D& p, SegmentFlags flags) const override;

private:
    CPoint2D ExtremePoint(const CPoint2D& axis) const;
};

// The point a distance along a segment from its start, to the last bits:
// the kernel reads directions within the tolerance of an axis or of one
// another as the same, which on a circle of radius r moves a point by up to
// r times the tolerance, more than the tolerance itself once r is large.
// CPointsAlong gives the same points for many distances along one segment,
// what does not depend on the distance (a line's direction, an arc's start
// angle) worked out once. The segment must outlive it and stay unchanged.
class CPointsAlong {
public:
    explicit CPointsAlong(const CSegment2D& segment) : m_line(segment.GetType() == kSegmentTypeLine)
    {
        if (m_line) {
            m_start = segment.GetStartPoint();
            m_direction = (segment.GetEndPoint() - m_start).Normalized();
            return;
        }
        m_arc = &static_cast<const CArcSegment2D&>(segment);
        m_startAngle = std::atan2(m_arc->startDir.y, m_arc->startDir.x);
    }
    CPoint2D At(double along) const
    {
        if (m_line)
            return m_start + m_direction * along;
        const double angle = m_startAngle + (m_arc->ccw ? 1.0 : -1.0) * along / m_arc->radius;
        return m_arc->centre + CPoint2D(std::cos(angle), std::sin(angle)) * m_arc->radius;
    }

private:
    bool m_line;
    CPoint2D m_start, m_direction;          // a line's
    const CArcSegment2D* m_arc = nullptr;   // an arc's
    double m_startAngle = 0.0;
};

inline CPoint2D PointAlong(const CSegment2D& segment, double along) { return CPointsAlong(segment).At(along); }
