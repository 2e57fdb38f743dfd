// Printed arcs: the grid end and centre of an arc block whose two printed
// radii agree (see ncprintedarc.h). Work is done in grid units (thousandths),
// where every printed number is an integer, so the radii of the printed
// numbers are computed exactly as a reader of the program computes them.
#include "addins/milling/features/ncprintedarc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "addins/milling/geometry/geomtol.h"
#include "include/nctokens.h"

namespace {

constexpr double kGridPerUnit = 1000.0;
// The two printed radii may differ by this much, in grid units; a hair is
// kept back so that the reader's own rounding cannot push it over.
constexpr double kRadiusSlack = kNcArcRadiusTolerance * kGridPerUnit - 1e-6;
// How far the printed arc may stray from the true one, in grid units, and
// how near a choice keeps it that is as good as rounding alone.
constexpr double kPathSlack = kNcPrintedPathTolerance * kGridPerUnit;
constexpr double kCloseSlack = 1.0;
// The printed centre lies within one grid step of the true one in each
// coordinate.
constexpr double kCentreReach = 1.0;
// The smallest radius an arc block prints with, in grid units: a controller
// refuses an arc whose radius is not well above its own resolution.
constexpr double kSmallestRadius = kNcSmallestArcRadius * kGridPerUnit;
// How far straight moves printed along an arc may stray from it (grid
// units), and how many of them an arc takes at most.
constexpr double kAlongSlack = 1.0;
constexpr int kMostAlong = 32;
// The printed arc sweeps within this angle of the true one: far less than the
// difference between an arc and its complement, which a centre on the wrong
// side of a short chord would give.
constexpr double kSweepSlack = std::numbers::pi / 4.0;
// An arc whose middle lies at most this far from its chord (grid units)
// cannot be told from the chord once printed: it prints straight.
constexpr double kChordSagitta = 0.5;
// Arcs shorter than this (grid units) are never split: each half would be a
// printed move shorter than 0.01 that the toolpath does not have.
constexpr double kShortestSplitArc = 20.0;
// How often an arc is halved at most before its parts print whatever comes
// nearest: a part of 1/64 of a whole turn of radius 1000 keeps within a grid
// step of its chord.
constexpr int kMostSplits = 6;
// True start and end closer than this (drawing units) make a full turn.
constexpr double kFullTurnGap = 1e-7;
// An arc whose centre lies farther than this from its start on either axis
// (grid units) cannot print I and J: with the printed start and centre each
// a grid step off, the offset must stay within what the words hold.
constexpr double kFarthestCentre = kNcCoordinateMax * kGridPerUnit - 2.0;
// How far a straight piece of such an arc may lie from it at its middle
// (grid units): with the rounding of its printed ends the program stays
// within kNcPrintedPathTolerance of the arc.
constexpr double kFarArcChordSagitta = kPathSlack - 0.5;

struct Vec {
    double x;
    double y;
};

Vec Minus(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec AsVec(NcGridPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The angle swept from a to b about the origin in the given sense, in
// (0, 2 pi]; a zero angle is a full turn.
double Sweep(Vec a, Vec b, bool clockwise)
{
    const double cross = a.x * b.y - a.y * b.x;
    const double dot = a.x * b.x + a.y * b.y;
    double angle = std::atan2(clockwise ? -cross : cross, dot);
    if (angle <= 0.0)
        angle += kTwoPi;
    return angle;
}

// The true arc of one piece, in grid units.
struct TrueArc {
    Vec start;
    Vec end;
    Vec centre;
    double radius;
    double sweep;
    bool clockwise;
    bool fullTurn;
};

// Whether the direction at angle `a` lies on the arc that starts at angle
// `from` and sweeps `sweep` in the given sense.
bool WithinSweep(double a, double from, double sweep, bool clockwise)
{
    double d = clockwise ? from - a : a - from;
    d = std::fmod(d, kTwoPi);
    if (d < 0.0)
        d += kTwoPi;
    return d <= sweep;
}

// How far the printed arc (about `centre` from `start` with radius |start -
// centre|, sweeping `sweep`) strays from the true circle: the distance of
// a point of the printed arc from the true circle is nearly (r' - r) + D.u,
// D the centre's shift and u the point's direction, so it is largest at the
// ends or where u points along D or against it.
double Stray(const TrueArc& arc, Vec start, Vec centre, double sweep)
{
    const Vec shift = Minus(centre, arc.centre);
    const Vec r0 = Minus(start, centre);
    const double printedRadius = std::hypot(r0.x, r0.y);
    const double from = std::atan2(r0.y, r0.x);
    const double to = from + (arc.clockwise ? -sweep : sweep);
    const auto offAt = [&](double a) {
        const Vec p{centre.x + printedRadius * std::cos(a), centre.y + printedRadius * std::sin(a)};
        return std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius);
    };
    double worst = std::max(offAt(from), offAt(to));
    // A centre not shifted at all (exactly: D.u is then 0 everywhere) has
    // its largest stray at the ends.
    if (!ExactlyEqual(shift.x, 0.0) || !ExactlyEqual(shift.y, 0.0)) {
        const double along = std::atan2(shift.y, shift.x);
        for (double a : {along, along + std::numbers::pi}) {
            if (WithinSweep(a, from, sweep, arc.clockwise))
                worst = std::max(worst, offAt(a));
        }
    }
    return worst;
}

struct Choice {
    NcGridPoint end;
    NcGridPoint centre;
    double stray = 0.0;      // how far the printed arc strays, grid units
    double centreOff = 0.0;  // how far the printed centre lies from the true one
};

// How well a choice keeps the path: 0 within one grid step (as near as
// rounding each number alone would come), 1 within the path's tolerance,
// 2 beyond it.
int Tier(const Choice& c) { return c.stray <= kCloseSlack ? 0 : c.stray <= kPathSlack ? 1 : 2; }

// The better tier first; within a tier that keeps the path, the centre
// nearest the true one (the numbers a reader compares with the drawing);
// otherwise the one that strays least.
bool Better(const Choice& a, const Choice& b)
{
    const int aTier = Tier(a);
    const int bTier = Tier(b);
    if (aTier != bTier)
        return aTier < bTier;
    // Distances alike to the last bit leave the choice to the stray.
    if (aTier < 2 && !ExactlyEqual(a.centreOff, b.centreOff))
        return a.centreOff < b.centreOff;
    return a.stray < b.stray;
}

// The best centre (Better) for the printed chord from `start` to `end`,
// among those whose radii agree and whose sweep matches.
std::optional<Choice> ChooseCentre(const TrueArc& arc, NcGridPoint start, NcGridPoint end)
{
    const bool fullTurn = start == end;
    const Vec s = AsVec(start);
    const Vec e = AsVec(end);
    const double endOff = std::hypot(e.x - arc.end.x, e.y - arc.end.y);
    std::optional<Choice> best;
    const auto baseX = static_cast<int64_t>(std::floor(arc.centre.x));
    const auto baseY = static_cast<int64_t>(std::floor(arc.centre.y));
    for (int64_t cx = baseX - 1; cx <= baseX + 2; ++cx) {
        for (int64_t cy = baseY - 1; cy <= baseY + 2; ++cy) {
            const Vec c{static_cast<double>(cx), static_cast<double>(cy)};
            if (std::fabs(c.x - arc.centre.x) > kCentreReach || std::fabs(c.y - arc.centre.y) > kCentreReach)
                continue;
            const Vec a = Minus(s, c);
            const Vec b = Minus(e, c);
            const double r1 = std::hypot(a.x, a.y);
            const double r2 = std::hypot(b.x, b.y);
            if (r1 < kSmallestRadius || std::fabs(r1 - r2) > kRadiusSlack)
                continue;
            const double sweep = fullTurn ? kTwoPi : Sweep(a, b, arc.clockwise);
            if (std::fabs(sweep - arc.sweep) > kSweepSlack)
                continue;
            const Choice choice{end, {cx, cy}, std::max(endOff, Stray(arc, s, c, sweep)),
                                std::hypot(c.x - arc.centre.x, c.y - arc.centre.y)};
            if (!best || Better(choice, *best))
                best = choice;
        }
    }
    return best;
}

// The best printed end and centre for an arc that starts at the printed
// `start`: the true end rounded first; its eight neighbours only when the
// rounded end allows no centre as close as rounding alone.
std::optional<Choice> ChooseEndAndCentre(const TrueArc& arc, NcGridPoint start)
{
    const NcGridPoint rounded{std::llround(arc.end.x), std::llround(arc.end.y)};
    if (arc.fullTurn)
        return ChooseCentre(arc, start, start);
    std::optional<Choice> best = ChooseCentre(arc, start, rounded);
    if (best && Tier(*best) == 0)
        return best;
    for (int64_t dx = -1; dx <= 1; ++dx) {
        for (int64_t dy = -1; dy <= 1; ++dy) {
            const NcGridPoint end{rounded.x + dx, rounded.y + dy};
            if ((dx == 0 && dy == 0) || end == start)
                continue;
            const std::optional<Choice> choice = ChooseCentre(arc, start, end);
            if (choice && (!best || Better(*choice, *best)))
                best = choice;
        }
    }
    return best;
}

TrueArc MakeArc(Vec start, Vec end, Vec centre, double sweep, bool clockwise, bool fullTurn)
{
    const double radius = 0.5 * (std::hypot(start.x - centre.x, start.y - centre.y) +
                                 std::hypot(end.x - centre.x, end.y - centre.y));
    return {start, end, centre, radius, sweep, clockwise, fullTurn};
}

// The point of the arc at the share t of its sweep, on its mean radius.
Vec PointAt(const TrueArc& arc, double t)
{
    const Vec r = Minus(arc.start, arc.centre);
    const double angle = std::atan2(r.y, r.x) + (arc.clockwise ? -arc.sweep : arc.sweep) * t;
    return {arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)};
}

double SegmentDistance(Vec p, Vec a, Vec b)
{
    const Vec d = Minus(b, a);
    const double squared = d.x * d.x + d.y * d.y;
    const double t = squared > 0.0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / squared, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - d.x * t, p.y - a.y - d.y * t);
}

// How far the straight move from a to b and the piece of the arc between
// the shares t0 and t1 lie from each other, either way, taken at points a
// sixteenth of each apart: the pieces measured are a few grid steps long.
double AlongStray(const TrueArc& arc, double t0, double t1, Vec a, Vec b)
{
    constexpr int kSteps = 16;
    std::vector<Vec> curve;
    for (int k = 0; k <= kSteps; ++k)
        curve.push_back(PointAt(arc, t0 + (t1 - t0) * k / kSteps));
    double worst = 0.0;
    for (int k = 0; k <= kSteps; ++k) {
        worst = std::max(worst, SegmentDistance(curve[static_cast<size_t>(k)], a, b));
        const Vec p{a.x + (b.x - a.x) * k / kSteps, a.y + (b.y - a.y) * k / kSteps};
        double nearest = std::hypot(p.x - curve.front().x, p.y - curve.front().y);
        for (size_t i = 1; i < curve.size(); ++i)
            nearest = std::min(nearest, SegmentDistance(p, curve[i - 1], curve[i]));
        worst = std::max(worst, nearest);
    }
    return worst;
}

// An arc that no arc block prints within the tolerance (too small for a
// radius a controller takes, or too far off its printed start), as straight
// moves between grid points along it: the fewest, cut at even shares of the
// sweep, that keep within kAlongSlack of it, else the count that keeps
// nearest. Points that round to where the tool stands print nothing.
struct AlongPrint {
    std::vector<NcGridPoint> points;
    double stray = 0.0;
};

AlongPrint ChooseAlong(const TrueArc& arc, NcGridPoint start)
{
    const NcGridPoint end{std::llround(arc.end.x), std::llround(arc.end.y)};
    AlongPrint best;
    for (int count = 1; count <= kMostAlong; ++count) {
        AlongPrint tried;
        NcGridPoint at = start;
        double from = 0.0; // the share of the sweep the tool stands at
        for (int k = 1; k <= count; ++k) {
            const double t = static_cast<double>(k) / count;
            const Vec p = PointAt(arc, t);
            const NcGridPoint next = k == count ? end : NcGridPoint{std::llround(p.x), std::llround(p.y)};
            if (next == at && k < count)
                continue;
            tried.stray = std::max(tried.stray, AlongStray(arc, from, t, AsVec(at), AsVec(next)));
            if (!(next == at))
                tried.points.push_back(next);
            at = next;
            from = t;
        }
        if (count == 1 || tried.stray < best.stray)
            best = tried;
        if (best.stray <= kAlongSlack)
            break;
    }
    return best;
}

// Prints one arc as its choice where that keeps the tolerance, else as
// straight moves along it, whichever strays least where neither keeps it;
// returns the printed position after it.
NcGridPoint PrintWhole(const TrueArc& arc, NcGridPoint start, const std::optional<Choice>& choice,
                       std::vector<NcPrintedArcPiece>& out)
{
    if (choice && choice->stray <= kPathSlack) {
        out.push_back({choice->end, choice->centre, false});
        return choice->end;
    }
    const AlongPrint along = ChooseAlong(arc, start);
    if (choice && choice->stray < along.stray) {
        out.push_back({choice->end, choice->centre, false});
        return choice->end;
    }
    for (const NcGridPoint& p : along.points)
        out.push_back({p, {}, true});
    return along.points.empty() ? start : along.points.back();
}

// The farthest the arc comes from p (grid units): at an end, or where the
// line from p through the centre meets the arc on the far side.
double Farthest(const TrueArc& arc, Vec p)
{
    double farthest = std::max(std::hypot(arc.start.x - p.x, arc.start.y - p.y),
                               std::hypot(arc.end.x - p.x, arc.end.y - p.y));
    const Vec away = Minus(arc.centre, p);
    const double off = std::hypot(away.x, away.y);
    const Vec r = Minus(arc.start, arc.centre);
    const double angle = off > 0.0 ? std::atan2(away.y, away.x) : std::atan2(r.y, r.x) + std::numbers::pi;
    if (arc.fullTurn || WithinSweep(angle, std::atan2(r.y, r.x), arc.sweep, arc.clockwise))
        farthest = std::max(farthest, off + arc.radius);
    return farthest;
}

// How far the straight move from a to b strays from the arc's circle: the
// distance from the centre along a line has its least value at the foot of
// the centre, so the stray is largest there or at an end.
double LineStray(const TrueArc& arc, Vec a, Vec b)
{
    const auto off = [&](Vec p) { return std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius); };
    double worst = std::max(off(a), off(b));
    const Vec d = Minus(b, a);
    const double squared = d.x * d.x + d.y * d.y;
    if (squared > 0.0) {
        const Vec toCentre = Minus(arc.centre, a);
        const double t = (toCentre.x * d.x + toCentre.y * d.y) / squared;
        if (t > 0.0 && t < 1.0)
            worst = std::max(worst, off({a.x + d.x * t, a.y + d.y * t}));
    }
    return worst;
}

// Where the printed start lies so far off the arc (the block before ended a
// grid step off, so that its own radii agreed) that no centre near the true
// one gives the whole arc, a short straight move first brings the tool back
// onto the grid point nearest the arc a little way along, as long as a chord
// there keeps within half a grid step of the arc; the rest prints as one arc
// from there. Both keep within the path's tolerance, or nothing is printed
// and the answer is empty.
std::optional<NcGridPoint> PrintLeadIn(const TrueArc& arc, NcGridPoint start, std::vector<NcPrintedArcPiece>& out)
{
    const double longest = 2.0 * std::acos(std::max(-1.0, 1.0 - kChordSagitta / arc.radius));
    for (const double share : {1.0, 0.5}) {
        const double angle = std::min(longest * share, arc.sweep / 2.0);
        const double turn = arc.clockwise ? -angle : angle;
        const Vec r = Minus(arc.start, arc.centre);
        const Vec along{arc.centre.x + r.x * std::cos(turn) - r.y * std::sin(turn),
                        arc.centre.y + r.x * std::sin(turn) + r.y * std::cos(turn)};
        const NcGridPoint corner{std::llround(along.x), std::llround(along.y)};
        // No straight move shorter than 0.01 that the toolpath does not have.
        const Vec lead = Minus(AsVec(corner), AsVec(start));
        if (std::hypot(lead.x, lead.y) < kShortestSplitArc / 2.0 ||
            LineStray(arc, AsVec(start), AsVec(corner)) > kPathSlack)
            continue;
        const TrueArc rest = MakeArc(along, arc.end, arc.centre, arc.sweep - angle, arc.clockwise, false);
        const std::optional<Choice> choice = ChooseEndAndCentre(rest, corner);
        if (!choice || choice->stray > kPathSlack)
            continue;
        out.push_back({corner, {}, true});
        out.push_back({choice->end, choice->centre, false});
        return choice->end;
    }
    return std::nullopt;
}

// Prints a part of an arc from the printed `start` and returns the printed
// position after it: as its chord where the arc keeps that near; whole where
// a choice keeps it within the path's tolerance; else in two halves, each
// printed the same way. Only an arc too short to split, or the halves of
// kMostSplits splits, print whatever comes nearest. Most arcs print as one
// block and the rest as two; a chain of short arcs of a small radius, whose
// printed starts lie up to a grid step off, may need a third.
NcGridPoint PrintPart(const TrueArc& arc, NcGridPoint start, int splits, std::vector<NcPrintedArcPiece>& out)
{
    const NcGridPoint rounded{std::llround(arc.end.x), std::llround(arc.end.y)};
    if (!arc.fullTurn && arc.sweep < std::numbers::pi &&
        arc.radius * (1.0 - std::cos(arc.sweep / 2.0)) <= kChordSagitta) {
        if (rounded == start)
            return start;
        out.push_back({rounded, {}, true});
        return rounded;
    }
    const std::optional<Choice> whole = ChooseEndAndCentre(arc, start);
    if ((whole && whole->stray <= kPathSlack) || arc.radius * arc.sweep < kShortestSplitArc || splits == kMostSplits)
        return PrintWhole(arc, start, whole, out);
    if (splits == 0) {
        if (const std::optional<NcGridPoint> reached = PrintLeadIn(arc, start, out))
            return *reached;
    }
    // The first half ends near the true middle, the second at the true end.
    const double half = (arc.clockwise ? -arc.sweep : arc.sweep) / 2.0;
    const Vec r = Minus(arc.start, arc.centre);
    const Vec middle{arc.centre.x + r.x * std::cos(half) - r.y * std::sin(half),
                     arc.centre.y + r.x * std::sin(half) + r.y * std::cos(half)};
    const TrueArc first = MakeArc(arc.start, middle, arc.centre, arc.sweep / 2.0, arc.clockwise, false);
    const NcGridPoint reached = PrintPart(first, start, splits + 1, out);
    const TrueArc second = MakeArc(middle, arc.end, arc.centre, arc.sweep / 2.0, arc.clockwise, false);
    return PrintPart(second, reached, splits + 1, out);
}

// An arc whose centre is too far for I and J, as straight pieces between
// points of the arc at even angles, as few as keep each piece's middle
// within kFarArcChordSagitta of the arc. Such an arc is nearly straight
// over any length a part has: a sweep of 0.5 at a radius of 1e5 is its
// chord within 3e-6.
void PrintFarArc(const TrueArc& arc, NcGridPoint printedStart, std::vector<NcPrintedArcPiece>& out)
{
    const double sagitta = arc.radius * (1.0 - std::cos(arc.sweep / 2.0));
    const double pieces = std::ceil(std::sqrt(sagitta / kFarArcChordSagitta));
    const int count = static_cast<int>(std::clamp(pieces, 1.0, 1e6));
    const Vec r = Minus(arc.start, arc.centre);
    NcGridPoint at = printedStart;
    for (int k = 1; k <= count; ++k) {
        NcGridPoint end{std::llround(arc.end.x), std::llround(arc.end.y)};
        if (k < count) {
            const double angle = (arc.clockwise ? -arc.sweep : arc.sweep) * k / count;
            const double c = std::cos(angle), s = std::sin(angle);
            end = {std::llround(arc.centre.x + r.x * c - r.y * s), std::llround(arc.centre.y + r.x * s + r.y * c)};
        }
        if (end == at)
            continue;
        out.push_back({end, {}, true});
        at = end;
    }
}

} // namespace

int64_t NcGridValue(double value) { return std::llround(value * kGridPerUnit); }

double NcGridCoordinate(int64_t value) { return static_cast<double>(value) / kGridPerUnit; }

std::vector<NcPrintedArcPiece> PrintArc(NcGridPoint printedStart, double startX, double startY, double endX,
                                        double endY, double centreX, double centreY, bool clockwise)
{
    const Vec s{startX * kGridPerUnit, startY * kGridPerUnit};
    const Vec e{endX * kGridPerUnit, endY * kGridPerUnit};
    const Vec c{centreX * kGridPerUnit, centreY * kGridPerUnit};
    const bool fullTurn = std::hypot(endX - startX, endY - startY) < kFullTurnGap;
    const double sweep = fullTurn ? kTwoPi : Sweep(Minus(s, c), Minus(e, c), clockwise);
    const TrueArc arc = MakeArc(s, e, c, sweep, clockwise, fullTurn);
    std::vector<NcPrintedArcPiece> pieces;
    const NcGridPoint rounded{std::llround(e.x), std::llround(e.y)};

    // Shorter than the grid: the printed arc would not move, or would only
    // step back onto the grid next to where the block before left the tool
    // (a move of 0.001 the toolpath does not have).
    const bool nextToStart = std::llabs(rounded.x - printedStart.x) <= 1 && std::llabs(rounded.y - printedStart.y) <= 1;
    if (!fullTurn && sweep < std::numbers::pi && (rounded == printedStart || (arc.radius * sweep < 1.0 && nextToStart)))
        return pieces;
    // An arc, a whole turn too, that keeps within a grid step of where the
    // tool stands: any block would move it further off than it is.
    if (Farthest(arc, AsVec(printedStart)) <= kCloseSlack)
        return pieces;
    // A centre that I and J cannot reach: straight pieces along the arc.
    if (!fullTurn && (std::fabs(c.x - s.x) > kFarthestCentre || std::fabs(c.y - s.y) > kFarthestCentre)) {
        PrintFarArc(arc, printedStart, pieces);
        return pieces;
    }
    PrintPart(arc, printedStart, 0, pieces);
    return pieces;
}
