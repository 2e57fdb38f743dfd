// CCurveList::Mend: what lies within the tolerance of a drawn outline made
// exact before anything else reads it.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; lengths in drawing units, angles in radians; tolerant
// tests compare with g_geometryTolerance (two points are one when both
// coordinates differ by less than it, CPoint2D::IsEqual).
//
// The pass keeps an anchor, the end of the last piece kept: a line whose end
// lies within the tolerance of the anchor adds nothing and is left out, so
// that a run of points each nearer than the tolerance to the one before is
// merged into one point while a run that goes on beyond it is kept.
#include <cmath>

#include "addins/milling/geometry/curvelist.h"

namespace {

bool SamePoint(const CPoint2D& a, const CPoint2D& b) { return ExactlyEqual(a.x, b.x) && ExactlyEqual(a.y, b.y); }

bool IsLine(const CSegment2D& s) { return s.GetType() == kSegmentTypeLine; }

bool SameDirection(const CVector2D& a, const CVector2D& b) { return ExactlyEqual(a.x, b.x) && ExactlyEqual(a.y, b.y); }

// The angle an arc sweeps, told from its directions to the last bit: a full
// turn only where they are the same to the bit (a circle), else in
// (0, 2 pi) in the arc's sense. The kernel reads directions within the
// tolerance of one another as one, and so takes an arc of 1e-9 rad and one
// of 2 pi - 1e-9 rad alike for full circles.
double ExactSweep(const CArcSegment2D& arc)
{
    const CVector2D& s = arc.startDir;
    const CVector2D& e = arc.endDir;
    if (SameDirection(s, e))
        return kTwoPi;
    double angle = std::atan2(s.x * e.y - s.y * e.x, s.x * e.x + s.y * e.y);
    if (arc.ccw == 0)
        angle = -angle;
    return angle > 0.0 ? angle : angle + kTwoPi;
}

// An arc of no extent: a radius or a length below the tolerance. Ends that
// lie apart (one coordinate differs by the tolerance) are joined by a chord
// of at least the tolerance, which the arc is no shorter than: only arcs
// whose ends lie together need their sweep, and its angle.
bool ArcHasNoLength(const CArcSegment2D& arc)
{
    if (!(arc.radius >= g_geometryTolerance))
        return true;
    if (!arc.GetStartPoint().IsEqual(arc.GetEndPoint()))
        return false;
    return ExactSweep(arc) * arc.radius < g_geometryTolerance;
}

// An arc that stops short of a full turn by less than this (radians) has
// ends whose directions the kernel's angular tests tell apart only by the
// sign of a rounding: within the tolerance of one another they read as one
// (a full circle), and within about its square root their order round the
// circle is decided by the cross product alone.
constexpr double kNearlyFullTurnRad = 1e-2;

// Whether the arc sweeps so nearly a full turn that the kernel may read it
// as a full circle or misplace points near its ends, although its ends lie
// apart by more than the tolerance: the gap between them is a piece of the
// outline (a chord closing it) that a full circle would run over.
bool NearlyFullTurn(const CArcSegment2D& arc)
{
    // Its chord is shorter than 2 r sin(kNearlyFullTurnRad / 2) < r *
    // kNearlyFullTurnRad: a longer one spares the angle.
    const CPoint2D chord = arc.GetEndPoint() - arc.GetStartPoint();
    const double most = arc.radius * kNearlyFullTurnRad * (1.0 + 1e-6);
    if (chord.Dot(chord) > most * most)
        return false;
    const double sweep = ExactSweep(arc);
    return sweep < kTwoPi && sweep > kTwoPi - kNearlyFullTurnRad && !arc.GetStartPoint().IsEqual(arc.GetEndPoint());
}

// Whether line runs from the end of an arc that stops short of a full turn
// back to its start and lies within the tolerance of the arc's circle
// throughout: the arc and the line are a circle drawn as an arc and the
// chord across the little it misses.
bool ClosesArcWithinTolerance(const CSegment2D& before, const CSegment2D& line)
{
    if (IsLine(before))
        return false;
    const auto& arc = static_cast<const CArcSegment2D&>(before);
    const CPoint2D a = line.GetStartPoint(), b = line.GetEndPoint();
    if (!a.IsEqual(arc.GetEndPoint()) || !b.IsEqual(arc.GetStartPoint()))
        return false;
    const double sweep = ExactSweep(arc);
    if (!(sweep < kTwoPi) || sweep < kPi)
        return false;
    // The line's middle lies farthest inside the circle.
    const double inside = arc.radius - ((a + b) * 0.5 - arc.centre).Length();
    return std::fabs(inside) < g_geometryTolerance;
}

// The two halves of an arc, each sweeping half of it.
void AppendHalves(const CArcSegment2D& arc, std::vector<std::unique_ptr<CSegment2D>>& out)
{
    const double half = 0.5 * ExactSweep(arc) * (arc.ccw ? 1.0 : -1.0);
    const double c = std::cos(half), s = std::sin(half);
    CVector2D middle;
    middle.x = arc.startDir.x * c - arc.startDir.y * s;
    middle.y = arc.startDir.x * s + arc.startDir.y * c;
    auto first = std::make_unique<CArcSegment2D>();
    first->centre = arc.centre;
    first->radius = arc.radius;
    first->ccw = arc.ccw;
    first->startDir = arc.startDir;
    first->endDir = middle;
    auto second = std::make_unique<CArcSegment2D>(*first);
    second->startDir = middle;
    second->endDir = arc.endDir;
    out.push_back(std::move(first));
    out.push_back(std::move(second));
}

// Closes a chain whose last end lies within the tolerance of its first
// start: the end of the last piece moves where it is a line (the chain
// keeps the point it starts at), else the start of the first where that is
// a line, else the start direction of the first arc. A single arc closing
// on itself becomes a circle.
void Close(CSegment2D& first, CSegment2D& last)
{
    if (&first == &last) {
        auto& arc = static_cast<CArcSegment2D&>(first);
        arc.endDir = arc.startDir;
        return;
    }
    if (IsLine(last))
        last.SetEndPoint(first.GetStartPoint());
    else
        first.SetStartPoint(last.GetEndPoint());
}

void KeepWidest(MendResult& result, const CPoint2D& from, const CPoint2D& to)
{
    const double width = (to - from).Length();
    if (!result.gap || width > result.gap->width)
        result.gap = ChainGap{width, from};
}

} // namespace

MendResult CCurveList::Mend()
{
    MendResult result;
    std::vector<std::unique_ptr<CSegment2D>> kept;
    kept.reserve(segments.size());
    bool started = false;
    CPoint2D anchor;   // the end of the last piece kept (the chain's start before any)
    CPoint2D previous; // the end of the last piece read
    for (auto& segment : segments) {
        if (!segment)
            continue;
        const CPoint2D start = segment->GetStartPoint();
        if (!started) {
            anchor = previous = start;
            started = true;
        }
        if (!start.IsEqual(previous)) {
            // A gap: the chain goes on from here, and the gap stays.
            KeepWidest(result, previous, start);
            anchor = start;
        }
        previous = segment->GetEndPoint();
        if (!IsLine(*segment)) {
            // An arc that lies within the tolerance of its chord is that
            // line, and is read as one from here on. IsFlat reads the sweep
            // at the arc's angle tolerance, which takes an arc a hair short
            // of a full turn for one of no sweep: the sweep told to the last
            // bit decides too (asked last, as it costs an angle and most arcs
            // are told not flat without one).
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            if (!ArcHasNoLength(arc) && arc.IsFlat() && ExactSweep(arc) <= kPi) {
                segment = std::make_unique<CLineSegment2D>(start, previous);
                ++result.chorded;
            }
        }
        if (IsLine(*segment)) {
            if (segment->GetEndPoint().IsEqual(anchor)) {
                ++result.dropped;
                continue;
            }
            if (!kept.empty() && ClosesArcWithinTolerance(*kept.back(), *segment)) {
                // The arc and the chord closing it are the circle.
                auto& arc = static_cast<CArcSegment2D&>(*kept.back());
                arc.endDir = arc.startDir;
                anchor = arc.GetEndPoint();
                ++result.dropped;
                ++result.joined;
                continue;
            }
            if (!SamePoint(start, anchor)) {
                segment->SetStartPoint(anchor);
                ++result.joined;
            }
        } else {
            auto& arc = static_cast<CArcSegment2D&>(*segment);
            if (ArcHasNoLength(arc)) {
                ++result.dropped;
                continue;
            }
            if (!SamePoint(start, anchor)) {
                if (!kept.empty() && IsLine(*kept.back()) && start.IsEqual(kept.back()->GetEndPoint()))
                    kept.back()->SetEndPoint(start);
                else
                    arc.SetStartPoint(anchor);
                ++result.joined;
            }
        }
        anchor = segment->GetEndPoint();
        kept.push_back(std::move(segment));
    }
    // The chord may come first and the arc last.
    if (kept.size() >= 2 && IsLine(*kept.front()) && ClosesArcWithinTolerance(*kept.back(), *kept.front())) {
        auto& arc = static_cast<CArcSegment2D&>(*kept.back());
        arc.startDir = arc.endDir;
        kept.erase(kept.begin());
        ++result.dropped;
        ++result.joined;
    }
    segments.clear();
    for (auto& segment : kept) {
        if (!IsLine(*segment) && NearlyFullTurn(static_cast<const CArcSegment2D&>(*segment))) {
            AppendHalves(static_cast<const CArcSegment2D&>(*segment), segments);
            ++result.split;
            continue;
        }
        segments.push_back(std::move(segment));
    }
    if (segments.empty())
        return result;
    CSegment2D& first = *segments.front();
    CSegment2D& last = *segments.back();
    const CPoint2D start = first.GetStartPoint(), end = last.GetEndPoint();
    if (SamePoint(start, end))
        return result;
    if (!start.IsEqual(end)) {
        KeepWidest(result, end, start);
        return result;
    }
    // A single line never closes on itself: its end lies beyond the
    // tolerance of its start, or it was left out.
    if (&first != &last || !IsLine(first)) {
        Close(first, last);
        ++result.joined;
    }
    return result;
}
