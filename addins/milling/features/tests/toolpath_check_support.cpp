// Machining checks of toolpaths from their moves (see toolpath_check.h):
// exact plane distances of lines and arcs, the outlines' index, clearance,
// the free area a tool may reach and the coverage of it by the cuts. The
// NC programs' checks are in toolpath_check_programs_support.cpp.
#include "addins/milling/features/tests/toolpath_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addins/milling/features/tests/movedigest.h"

namespace toolpathcheck {

namespace {

constexpr double kTwoPiRad = 6.283185307179586;
// Points this near count as one: far below the print grid and every
// tolerance the checks use, far above the rounding of the arithmetic.
constexpr double kSamePoint = 1e-12;

double Angle(CPoint2D v) { return std::atan2(v.y, v.x); }
CPoint2D Direction(double angleRad) { return {std::cos(angleRad), std::sin(angleRad)}; }
double Cross(CPoint2D a, CPoint2D b) { return a.x * b.y - a.y * b.x; }
double Dot(CPoint2D a, CPoint2D b) { return a.x * b.x + a.y * b.y; }
double Norm(CPoint2D v) { return std::hypot(v.x, v.y); }

// The angle from the arc's start to the direction d, in the arc's sense,
// in [0, 2 pi).
double AngleFromStart(const PlaneCurve& c, CPoint2D d)
{
    double a = Angle(d) - Angle(c.start - c.centre);
    if (!c.ccw)
        a = -a;
    a = std::fmod(a, kTwoPiRad);
    if (a < 0)
        a += kTwoPiRad;
    return a;
}

bool DirectionOnArc(const PlaneCurve& c, CPoint2D d)
{
    const double sweep = c.SweepRad();
    if (sweep >= kTwoPiRad)
        return true;
    const double a = AngleFromStart(c, d);
    return a <= sweep || a >= kTwoPiRad - 1e-15;
}

bool IsPoint(const PlaneCurve& c) { return !c.arc && Norm(c.end - c.start) < kSamePoint; }

// An arc of at most half a turn whose sagitta lies below the rounding of
// its coordinates: it and its chord are one line.
bool IsFlatBeyondRounding(const PlaneCurve& c)
{
    const double sweep = c.SweepRad();
    const double magnitude = std::max({std::fabs(c.centre.x), std::fabs(c.centre.y), c.radius});
    return sweep <= kPi && c.radius * (1.0 - std::cos(0.5 * sweep)) < 1e-15 * magnitude + kSamePoint;
}

double DistanceToLine(CPoint2D p, CPoint2D a, CPoint2D b)
{
    const CPoint2D d = b - a;
    const double dd = Dot(d, d);
    if (dd < kSamePoint * kSamePoint)
        return Norm(p - a);
    const double t = std::clamp(Dot(p - a, d) / dd, 0.0, 1.0);
    return Norm(p - (a + d * t));
}

// Whether the curves meet: the points where the carriers meet, on both.
bool LinesMeet(const PlaneCurve& a, const PlaneCurve& b)
{
    const CPoint2D r = a.end - a.start, s = b.end - b.start;
    const double denom = Cross(r, s);
    // Parallel but for the rounding (lines on one carrier, as a link on the
    // extension of an island's edge): the end-point distances decide. The
    // crossing's parameters would be the rounding divided by the rounding.
    if (std::fabs(denom) <= 1e-12 * Norm(r) * Norm(s))
        return false;
    const double t = Cross(b.start - a.start, s) / denom;
    const double u = Cross(b.start - a.start, r) / denom;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// Points of c where the distance to the other curve can be least inside c:
// on an arc, the points facing a line square on, or on the line of centres.
std::vector<CPoint2D> InnerCandidates(const PlaneCurve& c, const PlaneCurve& other)
{
    std::vector<CPoint2D> points;
    if (!c.arc)
        return points;
    CPoint2D axis;
    if (other.arc) {
        axis = other.centre - c.centre;
        if (Norm(axis) < kSamePoint)
            return points;
    } else {
        const CPoint2D d = other.end - other.start;
        if (Norm(d) < kSamePoint)
            axis = other.start - c.centre;
        else
            axis = {-d.y, d.x};
        if (Norm(axis) < kSamePoint)
            return points;
    }
    axis = axis * (1.0 / Norm(axis));
    for (double sign : {-1.0, 1.0})
        if (DirectionOnArc(c, axis * sign))
            points.push_back(c.centre + axis * (sign * c.radius));
    return points;
}

// The points where the carriers of two curves cross that lie on both (none
// for parallel lines or concentric circles).
std::vector<CPoint2D> CarrierCrossings(const PlaneCurve& p, const PlaneCurve& q)
{
    std::vector<CPoint2D> points;
    const auto onLine = [](const PlaneCurve& line, CPoint2D x) {
        const CPoint2D d = line.end - line.start;
        const double t = Dot(x - line.start, d) / Dot(d, d);
        return t >= -1e-12 && t <= 1.0 + 1e-12;
    };
    if (!p.arc && !q.arc) {
        const CPoint2D r = p.end - p.start, s = q.end - q.start;
        const double denom = Cross(r, s);
        if (std::fabs(denom) <= 1e-12 * Norm(r) * Norm(s))
            return points;
        const double t = Cross(q.start - p.start, s) / denom;
        const CPoint2D x = p.start + r * t;
        if (onLine(p, x) && onLine(q, x))
            points.push_back(x);
        return points;
    }
    if (p.arc != q.arc) {
        const PlaneCurve& line = p.arc ? q : p;
        const PlaneCurve& arc = p.arc ? p : q;
        const CPoint2D d = line.end - line.start, f = line.start - arc.centre;
        const double a = Dot(d, d), b = 2 * Dot(f, d), c = Dot(f, f) - arc.radius * arc.radius;
        const double disc = b * b - 4 * a * c;
        if (a < 1e-300 || disc < 0)
            return points;
        const double root = std::sqrt(disc);
        for (double t : {(-b - root) / (2 * a), (-b + root) / (2 * a)}) {
            const CPoint2D x = line.start + d * t;
            if (t >= -1e-12 && t <= 1.0 + 1e-12 && DirectionOnArc(arc, x - arc.centre))
                points.push_back(x);
        }
        return points;
    }
    const CPoint2D d = q.centre - p.centre;
    const double dist = Norm(d);
    if (dist < kSamePoint || dist > p.radius + q.radius || dist < std::fabs(p.radius - q.radius))
        return points;
    const double a = (dist * dist + p.radius * p.radius - q.radius * q.radius) / (2 * dist);
    const double h = std::sqrt(std::max(0.0, p.radius * p.radius - a * a));
    const CPoint2D u = d * (1.0 / dist), n(-u.y, u.x);
    for (double sign : {-1.0, 1.0}) {
        const CPoint2D x = p.centre + u * a + n * (h * sign);
        if (DirectionOnArc(p, x - p.centre) && DirectionOnArc(q, x - q.centre))
            points.push_back(x);
    }
    return points;
}

// Where a point of the curve lies along it, in [0, 1].
double ParameterOf(const PlaneCurve& c, CPoint2D x)
{
    if (!c.arc) {
        const CPoint2D d = c.end - c.start;
        return std::clamp(Dot(x - c.start, d) / Dot(d, d), 0.0, 1.0);
    }
    return std::clamp(AngleFromStart(c, x - c.centre) / c.SweepRad(), 0.0, 1.0);
}

// The box of the curve: its ends and, of an arc, the points of its circle
// on the axes that lie on it (a flat arc of a huge radius spans its chord,
// not its circle).
void CurveBounds(const PlaneCurve& c, double& minX, double& minY, double& maxX, double& maxY)
{
    minX = std::min(c.start.x, c.end.x);
    maxX = std::max(c.start.x, c.end.x);
    minY = std::min(c.start.y, c.end.y);
    maxY = std::max(c.start.y, c.end.y);
    if (!c.arc)
        return;
    if (DirectionOnArc(c, {1, 0}))
        maxX = c.centre.x + c.radius;
    if (DirectionOnArc(c, {-1, 0}))
        minX = c.centre.x - c.radius;
    if (DirectionOnArc(c, {0, 1}))
        maxY = c.centre.y + c.radius;
    if (DirectionOnArc(c, {0, -1}))
        minY = c.centre.y - c.radius;
}

} // namespace

PlaneCurve PlaneCurve::Line(CPoint2D a, CPoint2D b)
{
    PlaneCurve c;
    c.start = a;
    c.end = b;
    return c;
}

PlaneCurve PlaneCurve::Arc(CPoint2D centre, CPoint2D a, CPoint2D b, bool ccw)
{
    PlaneCurve c;
    c.arc = true;
    c.centre = centre;
    c.start = a;
    c.end = b;
    c.radius = Norm(a - centre);
    c.ccw = ccw;
    return c;
}

PlaneCurve PlaneCurve::FromSegment(const CSegment2D& segment)
{
    if (segment.GetType() == kSegmentTypeArc) {
        const auto& arc = static_cast<const CArcSegment2D&>(segment);
        PlaneCurve c = Arc(arc.centre, arc.GetStartPoint(), arc.GetEndPoint(), arc.ccw != 0);
        c.radius = arc.radius;
        return c;
    }
    return Line(segment.GetStartPoint(), segment.GetEndPoint());
}

PlaneCurve PlaneCurve::FromMove(const CMove& move)
{
    const CPoint2D a(move.start.x, move.start.y), b(move.end.x, move.end.y);
    if (!IsArcMove(move.flag))
        return Line(a, b);
    PlaneCurve c = Arc({move.centre.x, move.centre.y}, a, b, !IsClockwiseArc(move.flag));
    c.radius = move.radius;
    return c;
}

double PlaneCurve::SweepRad() const
{
    if (Norm(end - start) < kSamePoint)
        return kTwoPiRad;
    const double a = AngleFromStart(*this, end - centre);
    return a > 0 ? a : kTwoPiRad;
}

CPoint2D PlaneCurve::At(double t) const
{
    if (!arc)
        return start + (end - start) * t;
    if (t >= 1.0)
        return end;
    const double a = Angle(start - centre) + (ccw ? 1.0 : -1.0) * SweepRad() * t;
    return centre + Direction(a) * radius;
}

double PlaneCurve::Length() const { return arc ? radius * SweepRad() : Norm(end - start); }

double Distance(CPoint2D p, const PlaneCurve& c)
{
    if (!c.arc)
        return DistanceToLine(p, c.start, c.end);
    const CPoint2D v = p - c.centre;
    const double d = Norm(v);
    if (d < kSamePoint)
        return c.radius;
    if (DirectionOnArc(c, v))
        return std::fabs(d - c.radius);
    return std::min(Norm(p - c.start), Norm(p - c.end));
}

double Distance(const PlaneCurve& a, const PlaneCurve& b)
{
    if (IsPoint(a))
        return Distance(a.start, b);
    if (IsPoint(b))
        return Distance(b.start, a);
    const bool meet = !a.arc && !b.arc ? LinesMeet(a, b) : !CarrierCrossings(a, b).empty();
    if (meet)
        return 0.0;
    double best = std::min({Distance(a.start, b), Distance(a.end, b), Distance(b.start, a), Distance(b.end, a)});
    for (CPoint2D p : InnerCandidates(a, b))
        best = std::min(best, Distance(p, b));
    for (CPoint2D p : InnerCandidates(b, a))
        best = std::min(best, Distance(p, a));
    return best;
}

// ---- outlines -------------------------------------------------------------

// The square of the distance between two boxes (0 where they overlap).
double CurveIndex::BoxGapSquared(const Box& a, const Box& b)
{
    const double dx = std::max({0.0, b.minX - a.maxX, a.minX - b.maxX});
    const double dy = std::max({0.0, b.minY - a.maxY, a.minY - b.maxY});
    return dx * dx + dy * dy;
}

CurveIndex::CurveIndex(std::vector<PlaneCurve> curves) : m_curves(std::move(curves))
{
    m_minX = m_minY = 1e300;
    m_maxX = m_maxY = -1e300;
    for (const PlaneCurve& c : m_curves) {
        double x0, y0, x1, y1;
        CurveBounds(c, x0, y0, x1, y1);
        m_minX = std::min(m_minX, x0);
        m_minY = std::min(m_minY, y0);
        m_maxX = std::max(m_maxX, x1);
        m_maxY = std::max(m_maxY, y1);
    }
    if (m_curves.empty()) {
        m_minX = m_minY = 0;
        m_maxX = m_maxY = 1;
    }
    const double extent = std::max({m_maxX - m_minX, m_maxY - m_minY, 1e-9});
    const int across = std::clamp(static_cast<int>(2.0 * std::sqrt(static_cast<double>(m_curves.size()))), 1, 256);
    m_cell = extent / across;
    m_columns = static_cast<int>((m_maxX - m_minX) / m_cell) + 1;
    m_rows = static_cast<int>((m_maxY - m_minY) / m_cell) + 1;
    m_cells.resize(static_cast<size_t>(m_columns) * m_rows);
    m_stamps.assign(m_curves.size(), 0u);
    m_boxes.reserve(m_curves.size());
    for (const PlaneCurve& c : m_curves) {
        Box box;
        CurveBounds(c, box.minX, box.minY, box.maxX, box.maxY);
        m_boxes.push_back(box);
    }
    for (size_t i = 0; i < m_curves.size(); ++i) {
        double x0, y0, x1, y1;
        CurveBounds(m_curves[i], x0, y0, x1, y1);
        const int c0 = std::clamp(static_cast<int>((x0 - m_minX) / m_cell), 0, m_columns - 1);
        const int c1 = std::clamp(static_cast<int>((x1 - m_minX) / m_cell), 0, m_columns - 1);
        const int r0 = std::clamp(static_cast<int>((y0 - m_minY) / m_cell), 0, m_rows - 1);
        const int r1 = std::clamp(static_cast<int>((y1 - m_minY) / m_cell), 0, m_rows - 1);
        for (int r = r0; r <= r1; ++r)
            for (int col = c0; col <= c1; ++col)
                m_cells[static_cast<size_t>(r) * m_columns + col].push_back(i);
    }
}

// The least distance to the curves in the cells within reach of c's bounds:
// every curve nearer than reach is among them.
double CurveIndex::DistanceWithin(const PlaneCurve& c, double reach) const
{
    double x0, y0, x1, y1;
    CurveBounds(c, x0, y0, x1, y1);
    const Box query{x0, y0, x1, y1};
    x0 -= reach;
    y0 -= reach;
    x1 += reach;
    y1 += reach;
    double best = reach;
    if (x1 < m_minX || y1 < m_minY || x0 > m_maxX || y0 > m_maxY)
        return best;
    const auto column = [&](double x) { return std::clamp(static_cast<int>((x - m_minX) / m_cell), 0, m_columns - 1); };
    const auto row = [&](double y) { return std::clamp(static_cast<int>((y - m_minY) / m_cell), 0, m_rows - 1); };
    const int c0 = column(x0), c1 = column(x1), r0 = row(y0), r1 = row(y1);
    // A curve in several of the cells is measured once: the query's stamp
    // marks the curves it measured.
    if (++m_query == 0) {
        std::fill(m_stamps.begin(), m_stamps.end(), 0u);
        m_query = 1;
    }
    const bool point = IsPoint(c);
    for (int r = r0; r <= r1; ++r)
        for (int col = c0; col <= c1; ++col)
            for (size_t i : m_cells[static_cast<size_t>(r) * m_columns + col]) {
                if (m_stamps[i] == m_query)
                    continue;
                m_stamps[i] = m_query;
                // The bounds are never farther than the curves they hold: a
                // curve whose bounds lie beyond the nearest found so far
                // (with a margin far above the rounding) cannot be nearer.
                const double within = best + 1e-9;
                if (BoxGapSquared(query, m_boxes[i]) > within * within)
                    continue;
                best = std::min(best, point ? Distance(c.start, m_curves[i]) : Distance(c, m_curves[i]));
            }
    return best;
}

// Widens the reach from one cell until a curve lies within it.
double CurveIndex::DistanceFrom(const PlaneCurve& c, double reach) const
{
    for (double r = std::min(m_cell, reach);; r *= 2) {
        const double d = DistanceWithin(c, std::min(r, reach));
        if (d < r || r >= reach)
            return std::min(d, reach);
    }
}

double CurveIndex::DistanceFrom(CPoint2D p, double reach) const { return DistanceFrom(PlaneCurve::Line(p, p), reach); }

void CurveIndex::Bounds(double& minX, double& minY, double& maxX, double& maxY) const
{
    minX = m_minX;
    minY = m_minY;
    maxX = m_maxX;
    maxY = m_maxY;
}

namespace {
std::vector<PlaneCurve> AllSegments(const std::vector<std::unique_ptr<CCurveList>>& contours)
{
    std::vector<PlaneCurve> curves;
    for (const auto& contour : contours)
        for (const auto& segment : contour->segments)
            curves.push_back(PlaneCurve::FromSegment(*segment));
    return curves;
}
} // namespace

OutlineSet::OutlineSet(const std::vector<std::unique_ptr<CCurveList>>& contours) : m_index(AllSegments(contours))
{
    // An outline whose pieces miss one another by a hair is closed here by
    // the chord across each gap, so that a ray through a gap counts as
    // through the closed outline: one that misses its start (within the
    // tolerance, which the toolpath closes), and every joint of an arc,
    // whose ends are its centre plus its radius along a direction and so
    // miss the line beside them by the rounding of the centre's coordinates
    // (1.5e-11 at 1e5, 1.5e-8 about a centre 1.2e8 away). A move starting
    // level with such a joint was counted on the wrong side of the outline.
    const auto closeGap = [](std::vector<PlaneCurve>& pieces, CPoint2D from, CPoint2D to) {
        if (!(ExactlyEqual(from.x, to.x) && ExactlyEqual(from.y, to.y)))
            pieces.push_back(PlaneCurve::Line(from, to));
    };
    for (const auto& contour : contours) {
        std::vector<PlaneCurve>& pieces = m_contours.emplace_back();
        for (const auto& segment : contour->segments) {
            const PlaneCurve piece = PlaneCurve::FromSegment(*segment);
            if (!pieces.empty())
                closeGap(pieces, pieces.back().end, piece.start);
            pieces.push_back(piece);
        }
        if (!pieces.empty())
            closeGap(pieces, pieces.back().end, pieces.front().start);
    }
}

// Crossings of the chords of a chain with the ray to +x, corrected by the
// circular segments between the chords and their arcs: the area a chain
// encloses is its chord polygon with those segments added or taken away.
// Both tests read the side of a chord p lies on from one sign, so that a
// point on an arc's chord (where an arc meets a line in line with the
// chord) counts once whichever side the rounding puts it.
namespace {
// Whether p lies left of the chord from a to b, p taken a hair above itself
// (and a far smaller hair to the right of that) where it lies on the
// chord's line. The ray test takes p so too (an end level with p counts as
// below it), and two chords on one line that run opposite ways, as those
// of a circle's two half arcs, then put p on one side of that line for
// both: a point on the diameter was counted inside both half circles, and
// so outside the circle.
bool LeftOfChord(CPoint2D a, CPoint2D b, CPoint2D p)
{
    const double cross = Cross(b - a, p - a);
    if (!ExactlyEqual(cross, 0.0))
        return cross > 0;
    return ExactlyEqual(b.x, a.x) ? b.y < a.y : b.x > a.x;
}
} // namespace

int OutlineSet::Depth(CPoint2D p) const
{
    int depth = 0;
    for (const auto& contour : m_contours) {
        bool inside = false;
        for (const PlaneCurve& c : contour) {
            const CPoint2D a = c.start, b = c.end;
            const bool left = LeftOfChord(a, b, p);
            // The ray to +x meets a chord running up when p lies left of it,
            // one running down when p lies right of it.
            if ((a.y > p.y) != (b.y > p.y) && (b.y > a.y) == left)
                inside = !inside;
            // Inside the circle, between the arc and its chord: on the far
            // side of the chord from the centre for an arc of less than half
            // a turn, on the centre's side for a longer one. (The side of the
            // arc's middle would do too, but for an arc of next to no sweep
            // the middle lies on the chord but for the rounding.) An arc so flat that
            // its middle lies on its chord but for the rounding bounds nothing.
            if (c.arc && Norm(p - c.centre) < c.radius && !IsFlatBeyondRounding(c)) {
                if (Norm(b - a) < kSamePoint) {
                    inside = !inside;
                } else {
                    const double centreSide = Cross(b - a, c.centre - a);
                    const double side = std::fabs(centreSide) > kSamePoint * Norm(b - a)
                                            ? (c.SweepRad() > kTwoPiRad / 2 ? centreSide : -centreSide)
                                            : Cross(b - a, c.At(0.5) - a);
                    if (left == (side > 0))
                        inside = !inside;
                }
            }
        }
        depth += inside;
    }
    return depth;
}

// ---- clearance ------------------------------------------------------------

bool IsCutting(const CMove& move, double zTop) { return std::min(move.start.z, move.end.z) < zTop - 1e-9; }

namespace {
bool InMachinedArea(int depth, Machining machining)
{
    return machining == Machining::Inside ? depth % 2 == 1 : depth % 2 == 0;
}
} // namespace

namespace {
// With NUVEX_TOOLPATH_DIGESTS naming a folder, each toolpath whose clearance
// is measured adds a line to <folder>/<test>.txt: its place among the
// test's toolpaths, its move count and a hash of its moves to the bit. Two
// builds whose folders hold the same files made the same toolpaths in every
// test that measures them (the corpus, the degenerate-shape generator, the
// fault tables), whatever the tests themselves accept.
void RecordDigest(const std::vector<CMove>& moves)
{
    const char* folder = std::getenv("NUVEX_TOOLPATH_DIGESTS");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!folder || !*folder || !test)
        return;
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    static std::string last;
    static int index = 0;
    index = name == last ? index + 1 : 0;
    last = name;
    if (FILE* f = std::fopen((std::string(folder) + "/" + name + ".txt").c_str(), index == 0 ? "w" : "a")) {
        std::fprintf(f, "%d moves %zu digest %016" PRIx64 "\n", index, moves.size(), movedigest::DigestOf(moves));
        std::fclose(f);
    }
}
} // namespace

Clearance MeasureClearance(const std::vector<CMove>& moves, const OutlineSet& outlines, double distance,
                           Machining machining, double zTop)
{
    RecordDigest(moves);
    Clearance result;
    result.nearest = 1e300;
    for (size_t i = 0; i < moves.size(); ++i) {
        if (!IsCutting(moves[i], zTop))
            continue;
        const PlaneCurve c = PlaneCurve::FromMove(moves[i]);
        const double d = outlines.DistanceFrom(c, distance + 1.0);
        if (d < result.nearest) {
            result.nearest = d;
            result.move = i;
        }
        // A move that keeps its distance crosses no outline, so one of its
        // points tells on which side it lies.
        if (d > 0 && !InMachinedArea(outlines.Depth(c.start), machining))
            ++result.movesOutside;
    }
    return result;
}

// ---- free area ------------------------------------------------------------

FreeArea::FreeArea(const OutlineSet& outlines, double distance, Machining machining)
    : m_outlines(outlines), m_distance(distance), m_machining(machining)
{
    struct Candidate {
        PlaneCurve piece;
        CPoint2D lineAway;
        double arcAway = 0.0;
    };
    std::vector<Candidate> candidates;
    for (const PlaneCurve& s : outlines.Segments()) {
        if (IsPoint(s))
            continue;
        // The circle about the segment's start: each vertex of a closed chain
        // starts a segment.
        const CPoint2D round = s.start + CPoint2D(distance, 0.0);
        candidates.push_back({PlaneCurve::Arc(s.start, round, round, true), {}, 1.0});
        if (s.arc) {
            for (double r : {s.radius + distance, s.radius - distance}) {
                if (r <= 1e-9)
                    continue;
                const CPoint2D a = s.centre + (s.start - s.centre) * (r / s.radius);
                const CPoint2D b = s.centre + (s.end - s.centre) * (r / s.radius);
                PlaneCurve piece = PlaneCurve::Arc(s.centre, a, b, s.ccw);
                piece.radius = r;
                candidates.push_back({piece, {}, r > s.radius ? 1.0 : -1.0});
            }
        } else {
            const CPoint2D d = (s.end - s.start) * (1.0 / Norm(s.end - s.start));
            const CPoint2D n(-d.y, d.x);
            for (double sign : {-1.0, 1.0})
                candidates.push_back(
                    {PlaneCurve::Line(s.start + n * (distance * sign), s.end + n * (distance * sign)), n * sign, 0.0});
        }
    }
    // A kept stretch of a piece ends where another piece crosses it: the
    // middles between those crossings are sampled too, so that a stretch
    // shorter than the spacing of the samples (a free area of a hundredth
    // between three grown outlines) is found.
    std::vector<double> boxes(4 * candidates.size());
    for (size_t i = 0; i < candidates.size(); ++i)
        CurveBounds(candidates[i].piece, boxes[4 * i], boxes[4 * i + 1], boxes[4 * i + 2], boxes[4 * i + 3]);
    std::vector<double> crossings;
    for (size_t i = 0; i < candidates.size(); ++i) {
        crossings.clear();
        for (size_t j = 0; j < candidates.size(); ++j) {
            if (j == i || boxes[4 * j] > boxes[4 * i + 2] || boxes[4 * i] > boxes[4 * j + 2] ||
                boxes[4 * j + 1] > boxes[4 * i + 3] || boxes[4 * i + 1] > boxes[4 * j + 3])
                continue;
            for (const CPoint2D& x : CarrierCrossings(candidates[i].piece, candidates[j].piece))
                crossings.push_back(ParameterOf(candidates[i].piece, x));
        }
        AddKeptPieces(candidates[i].piece, candidates[i].lineAway, candidates[i].arcAway, crossings);
    }
    m_index = std::make_unique<CurveIndex>(m_boundary);
}

// The pieces lie at the distance from their own segment up to the rounding
// of the arithmetic. A point is kept only when the free area widens beyond
// it, away from its own segment: where two walls stand exactly the tool's
// width apart the free area is a line of no width, which no offset follows
// and no tool path is asked to. Whether a kept run lies in the machined
// area is told once per run (a run crosses no outline).
// How far the free area must widen beyond a point for it to count.
constexpr double kBeyond = 1e-6;

bool FreeArea::Keeps(CPoint2D p, CPoint2D away) const
{
    return m_outlines.DistanceFrom(p, m_distance) >= m_distance - 1e-9 &&
           m_outlines.DistanceFrom(p + away * kBeyond, m_distance + kBeyond) >= m_distance + 0.5 * kBeyond;
}

// A point within the free area by more than the rounding: one on a line of
// no width keeps the distance exactly, yet no toolpath is asked to that
// line (Keeps), so it counts by its distance from the kept boundary, as the
// points beside it do. A point of the boundary itself lies at no distance
// from it either way.
bool FreeArea::Contains(CPoint2D p) const
{
    return m_outlines.DistanceFrom(p, m_distance + kBeyond) >= m_distance + kBeyond &&
           InMachinedArea(m_outlines.Depth(p), m_machining);
}

// Samples the piece and keeps the runs of samples that keep the distance,
// their ends found by bisection. The samples are spaced evenly and taken
// besides halfway between each two crossings of other pieces with it
// (crossings along the piece as parameters): a kept stretch ends at such
// crossings, so none is missed for being shorter than the spacing, which
// made a toolpath round a small free area read as one where the tool fits
// nowhere.
void FreeArea::AddKeptPieces(const PlaneCurve& piece, CPoint2D lineAway, double arcAway,
                             const std::vector<double>& crossings)
{
    const auto Keeps = [&](CPoint2D p) {
        if (!piece.arc)
            return this->Keeps(p, lineAway);
        const CPoint2D radial = p - piece.centre;
        return this->Keeps(p, radial * (arcAway / Norm(radial)));
    };
    const double spacing = std::max(m_distance / 16.0, 1e-3);
    const int count = std::max(8, static_cast<int>(std::ceil(piece.Length() / spacing)));
    std::vector<double> at;
    for (int k = 0; k <= count; ++k)
        at.push_back(static_cast<double>(k) / count);
    std::vector<double> ends = crossings;
    ends.push_back(0.0);
    ends.push_back(1.0);
    std::sort(ends.begin(), ends.end());
    for (size_t k = 0; k + 1 < ends.size(); ++k)
        if (ends[k + 1] > ends[k])
            at.push_back(0.5 * (ends[k] + ends[k + 1]));
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    const int n = static_cast<int>(at.size()) - 1;
    std::vector<char> kept(at.size());
    for (int k = 0; k <= n; ++k)
        kept[k] = Keeps(piece.At(at[k]));
    const auto edge = [&](double keptT, double lostT) {
        for (int k = 0; k < 40; ++k) {
            const double mid = 0.5 * (keptT + lostT);
            (Keeps(piece.At(mid)) ? keptT : lostT) = mid;
        }
        return keptT;
    };
    const bool closed = piece.arc && Norm(piece.end - piece.start) < kSamePoint;
    const auto add = [&](double t0, double t1) {
        if (!InMachinedArea(m_outlines.Depth(piece.At(0.5 * (t0 + t1))), m_machining))
            return;
        if (closed && t0 <= 0.0 && t1 >= 1.0) {
            m_boundary.push_back(piece);
            return;
        }
        const CPoint2D a = piece.At(t0), b = piece.At(t1);
        if (Norm(b - a) < kSamePoint)
            return;
        if (piece.arc) {
            PlaneCurve c = PlaneCurve::Arc(piece.centre, a, b, piece.ccw);
            c.radius = piece.radius;
            m_boundary.push_back(c);
        } else {
            m_boundary.push_back(PlaneCurve::Line(a, b));
        }
    };
    int k = 0;
    while (k <= n) {
        if (!kept[k]) {
            ++k;
            continue;
        }
        const double t0 = k == 0 ? 0.0 : edge(at[k], at[k - 1]);
        int j = k;
        while (j + 1 <= n && kept[j + 1])
            ++j;
        const double t1 = j == n ? 1.0 : edge(at[j], at[j + 1]);
        add(t0, t1);
        k = j + 1;
    }
}

double FreeArea::DistanceFrom(CPoint2D p) const
{
    if (Contains(p))
        return 0.0;
    return m_index->DistanceFrom(p, 1e300);
}

double FreeArea::BoundaryLength() const
{
    double length = 0.0;
    for (const PlaneCurve& c : m_boundary)
        length += c.Length();
    return length;
}

// ---- trace and coverage ---------------------------------------------------

std::vector<PlaneCurve> DeepestCut(const std::vector<CMove>& moves)
{
    double deepest = 1e300;
    for (const CMove& m : moves)
        deepest = std::min(deepest, m.end.z);
    std::vector<PlaneCurve> cut;
    for (const CMove& m : moves)
        if (IsFeedMove(m.flag) && std::fabs(m.start.z - deepest) < 1e-9 && std::fabs(m.end.z - deepest) < 1e-9)
            cut.push_back(PlaneCurve::FromMove(m));
    return cut;
}

Trace MeasureTrace(const FreeArea& free, const std::vector<PlaneCurve>& cut, double step, double tolerance)
{
    const CurveIndex index(cut);
    Trace trace;
    int samples = 0, missed = 0;
    for (const PlaneCurve& piece : free.Boundary()) {
        const int n = std::max(1, static_cast<int>(std::ceil(piece.Length() / step)));
        for (int k = 0; k <= n; ++k) {
            const CPoint2D p = piece.At(static_cast<double>(k) / n);
            const double d = index.DistanceFrom(p, 1e3);
            ++samples;
            if (d > tolerance)
                ++missed;
            if (d > trace.worst) {
                trace.worst = d;
                trace.worstAt = p;
            }
        }
    }
    trace.missedFraction = samples > 0 ? static_cast<double>(missed) / samples : 0.0;
    return trace;
}

Coverage MeasureCoverage(const FreeArea& free, const OutlineSet& outlines, const std::vector<PlaneCurve>& cut,
                         double toolRadius, double gridStep, double tolerance)
{
    const CurveIndex index(cut);
    Coverage coverage;
    double minX, minY, maxX, maxY;
    outlines.Bounds(minX, minY, maxX, maxY);
    for (double x = minX + 0.5 * gridStep; x < maxX; x += gridStep)
        for (double y = minY + 0.5 * gridStep; y < maxY; y += gridStep) {
            const CPoint2D p(x, y);
            if (free.DistanceFrom(p) > toolRadius)
                continue;
            ++coverage.reachable;
            const double beyond = index.DistanceFrom(p, toolRadius + 1e3) - toolRadius;
            if (beyond > tolerance)
                ++coverage.uncut;
            if (beyond > coverage.worst) {
                coverage.worst = beyond;
                coverage.worstAt = p;
            }
        }
    return coverage;
}

} // namespace toolpathcheck
