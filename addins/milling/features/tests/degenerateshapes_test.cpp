// A generator of the shapes that break toolpaths, as a property test: rings
// and rectangles whose gaps are whole numbers of tool widths give or take a
// hair, islands placed so that a pass lands on their grown outline, pairs of
// islands whose grown outlines touch at one point, outlines with tiny
// fillets and jogs, columns and grids of small islands whose grown outlines
// touch one another and the walls' passes, D-shaped rings whose rounded
// counter lies a little more or less than a whole number of steps from the
// wall, rectangles with tiny fillets and jogs together, runs of jogs close
// together in an edge, arcs nearly
// straight or of next to no sweep in an edge, outlines as people draw them
// (points given twice, pieces of no length, gaps of 1e-9 to 1e-3, circles
// drawn as an arc and a chord, bow ties and needles among the islands,
// islands that touch one another or the wall); each also moved far from
// the origin and turned. Where an outline cannot be used, the feature must
// be refused. Every toolpath is checked from its moves
// (machining_case.h: clearance of every cutting move, the links at the
// level among them, coverage or trace, continuity, and the program read
// back), the pocket at three step-overs, the inside and outside contour and
// the curve feature along the outlines, each with three tools. The pocket
// and the contours are machined again with the outlines picked in other
// orders (reversed, the first last, a shuffle): each toolpath must be the
// same up to the order of its passes. The layouts in round numbers are in
// degeneratelayouts_test.cpp.
//
// The seed is printed; NUVEX_DEGENERATE_SEED sets another. A failing job
// names its shape's numbers: reduce it and keep it as a row of
// toolpathfaults_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/machining_case.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace {

using namespace machiningcase;
using namespace shapes;

constexpr unsigned kDefaultSeed = 20240611;

// Shapes (by the name of their kind) whose toolpaths the kernel still
// makes otherwise in another order of the contours: their differences are
// printed, not failed, until that is mended.
const std::set<std::string> kKnownOrderFaults = {};

struct Tool {
    double diameter;
    double allowance;
};
const Tool kTools[] = {{2.0, 0.0}, {6.0, 0.25}, {10.0, 0.0}};
const double kStepOvers[] = {40.0, 55.0, 70.0};
// Gaps off a whole number of tool widths: none, below the tolerance, above it.
const double kHairs[] = {0.0, 1e-7, -1e-7, 1e-5, -1e-5};
const double kFarAway[] = {0.0, 1e3, 1e4, 1e5, -1e5};

// A rotation about the origin and a translation after it.
struct Placement {
    double angleRad = 0.0;
    CPoint2D shift{0.0, 0.0};
};

// One shape: its outlines in its own frame, named with every number in it,
// and the refusal it must get where one of them cannot be used.
struct Shape {
    std::string name;
    std::function<Parts()> parts;
    std::optional<FeatureError> refusal = std::nullopt;
};

// What a family makes its shape from: the reach of the tool (radius plus
// allowance), the step of the pocket's passes and the random choices.
struct Draw {
    double reach;
    double step;
    std::mt19937& random;

    double Hair() { return kHairs[Pick(std::size(kHairs))]; }
    int Whole(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    double Size(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
};

std::string Number(double v)
{
    std::ostringstream out;
    out.precision(17);
    out << v;
    return out.str();
}

template <typename... T>
Parts Make(T... lists)
{
    return toolpathtest::Make(std::move(lists)...);
}

// A circle with a concentric island, the ring k tool widths wide give or
// take a hair.
Shape ConcentricRing(Draw& d)
{
    const int k = d.Whole(1, 2);
    const double hair = d.Hair(), outer = std::round(d.Size(4.0, 8.0) * d.reach + 10.0);
    const double inner = outer - (k * 2.0 * d.reach + hair);
    return {"concentric_ring(outer " + Number(outer) + ", inner " + Number(inner) + ")",
            [=] { return Make(Circle(0, 0, outer), Circle(0, 0, inner)); }};
}

// A circle with an island circle off its centre, nearest to the wall k tool
// widths give or take a hair.
Shape OffsetRing(Draw& d)
{
    const int k = d.Whole(1, 2);
    const double hair = d.Hair(), outer = std::round(d.Size(6.0, 9.0) * d.reach + 10.0);
    const double inner = std::round(outer * d.Size(0.3, 0.6));
    const double shift = outer - inner - (k * 2.0 * d.reach + hair);
    return {"offset_ring(outer " + Number(outer) + ", inner " + Number(inner) + " at " + Number(shift) + ")",
            [=] { return Make(Circle(0, 0, outer), Circle(shift, 0, inner)); }};
}

// A rectangle with a rectangular island, each gap a whole number of tool
// widths give or take a hair (the same hair on every side).
Shape RectangleRing(Draw& d)
{
    const double hair = d.Hair();
    const double w = std::round(d.Size(3.0, 6.0) * d.reach + 4.0), h = std::round(d.Size(2.0, 5.0) * d.reach + 4.0);
    double gaps[4];
    for (double& g : gaps)
        g = d.Whole(1, 2) * 2.0 * d.reach + hair;
    const double x0 = gaps[0], y0 = gaps[1], x1 = x0 + w, y1 = y0 + h, outerX = x1 + gaps[2], outerY = y1 + gaps[3];
    return {"rectangle_ring(island " + Number(x0) + " " + Number(y0) + " " + Number(x1) + " " + Number(y1) +
                " in 0 0 " + Number(outerX) + " " + Number(outerY) + ")",
            [=] { return Make(Rect(0, 0, outerX, outerY), Rect(x0, y0, x1, y1)); }};
}

// An island (a square or a circle) whose gap to the wall is twice the
// reach plus a whole number of steps: a pass lands on its grown outline, or
// on the outline itself.
Shape PassOnOutline(Draw& d)
{
    const int n = d.Whole(1, 3);
    const double gap = 2.0 * d.reach + n * d.step;
    const double side = std::round(d.Size(2.0, 4.0) * d.reach + 2.0);
    const bool square = d.Pick(2) == 0;
    const bool roundWall = d.Pick(2) == 0;
    const double half = side / 2.0;
    // The wall round the island at the gap from the middle of its sides (a
    // square's corners come nearer to a round wall).
    const double outer = half + gap;
    const std::string name = std::string("pass_on_outline(") + (square ? "square " : "circle ") + Number(side) +
                             (roundWall ? " in circle " : " in square ") + Number(outer) + ")";
    return {name, [=] {
                return Make(roundWall ? Circle(0, 0, outer) : Rect(-outer, -outer, outer, outer),
                            square ? Rect(-half, -half, half, half) : Circle(0, 0, half));
            }};
}

// Two round islands whose grown outlines touch at one point (give or take
// a hair), in a rectangle.
Shape TouchingIslands(Draw& d)
{
    const double hair = d.Hair();
    const double a = std::round(d.Size(1.0, 3.0) * d.reach + 1.0), b = std::round(d.Size(1.0, 3.0) * d.reach + 1.0);
    const double apart = a + b + 2.0 * d.reach + hair;
    const double margin = std::round(d.Size(3.0, 5.0) * d.reach + 2.0);
    const double w = 2.0 * margin + a + apart + b, h = 2.0 * margin + 2.0 * std::max(a, b);
    const double cx = margin + a, cy = h / 2.0;
    return {"touching_islands(radii " + Number(a) + " " + Number(b) + ", centres " + Number(apart) + " apart in " +
                Number(w) + " x " + Number(h) + ")",
            [=] { return Make(Rect(0, 0, w, h), Circle(cx, cy, a), Circle(cx + apart, cy, b)); }};
}

// A rectangle with fillets, a jog or a spike far smaller than any tool.
Shape TinyFeatures(Draw& d)
{
    const double w = std::round(d.Size(8.0, 14.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 9.0) * d.reach + 10.0);
    if (d.Pick(2) == 0) {
        const double fillets[] = {1e-2, 1e-3, 1e-5};
        const double r = fillets[d.Pick(std::size(fillets))];
        return {"fillets(" + Number(r) + " on " + Number(w) + " x " + Number(h) + ")",
                [=] { return Make(RoundedRect(0, 0, w, h, r)); }};
    }
    const double jogs[] = {1e-6, -1e-6, 1e-5, 2e-6};
    const double jog = jogs[d.Pick(std::size(jogs))];
    const double at = std::round(d.Size(0.2, 0.8) * w);
    // Edges 0 to 3 get a jog; 4 a spike out of the bottom edge and back.
    const size_t edge = d.Pick(5);
    std::vector<CPoint2D> p;
    switch (edge) {
    case 0: p = {{0, 0}, {at, 0}, {at, jog}, {w, jog}, {w, h}, {0, h}}; break;
    case 1: p = {{0, 0}, {w, 0}, {w, h}, {at, h}, {at, h + jog}, {0, h + jog}}; break;
    case 2: p = {{0, 0}, {w, 0}, {w, h / 2}, {w + jog, h / 2}, {w + jog, h}, {0, h}}; break;
    case 3: p = {{jog, 0}, {w, 0}, {w, h}, {0, h}, {0, h / 2}, {jog, h / 2}}; break;
    default: {
        // A spike out of the bottom edge and back, no longer than the
        // tolerance: every pass would bulge round a longer one by its length,
        // over a stretch shorter than the print grid.
        const double spike = std::min(std::fabs(jog), 1e-6);
        p = {{0, 0}, {at, 0}, {at, spike}, {at, 0}, {w, 0}, {w, h}, {0, h}};
        break;
    }
    }
    std::string name = "jog(" + Number(jog) + " in edge " + std::to_string(edge) + " at " + Number(at) + " of " +
                       Number(w) + " x " + Number(h) + ")";
    return {name, [p] { return Make(Polygon(p)); }};
}

// Small round islands in a column or a grid whose grown outlines touch one
// another (give or take a hair), the outer ones as near to the walls: the
// links at depth run between the points where the outlines touch.
Shape IslandRows(Draw& d)
{
    const double hair = d.Hair();
    const double a = std::round(d.Size(0.5, 1.5) * d.reach + 1.0);
    const double pitch = 2.0 * (a + d.reach) + hair;
    // The gap between the outer islands and the walls: their outlines touch
    // the walls' passes, or overlap them by up to the reach.
    const double margin = a + 2.0 * d.reach - d.Size(0.0, 1.0) * d.reach;
    const int columns = d.Pick(2) == 0 ? 1 : d.Whole(3, 4), rows = d.Whole(3, 4);
    const double w = 2.0 * margin + (columns - 1) * pitch, h = 2.0 * margin + (rows - 1) * pitch;
    return {"island_rows(" + std::to_string(columns) + " x " + std::to_string(rows) + " of radius " + Number(a) +
                " at a pitch of " + Number(pitch) + " in " + Number(w) + " x " + Number(h) + ")",
            [=] {
                Parts p = Make(Rect(0, 0, w, h));
                for (int i = 0; i < columns; ++i)
                    for (int j = 0; j < rows; ++j)
                        p.push_back(Circle(margin + i * pitch, margin + j * pitch, a));
                return p;
            }};
}

// A D shape of height 2 radius: a bar from (inset, inset) to (length,
// inset), a half circle about (length, radius) and back, closed at x =
// inset.
std::unique_ptr<CCurveList> DShape(double length, double radius, double inset)
{
    const CPoint2D a(inset, inset), b(length, inset), c(length, 2.0 * radius - inset), e(inset, 2.0 * radius - inset);
    auto list = std::make_unique<CCurveList>();
    list->Append(std::make_unique<CLineSegment2D>(a, b));
    list->Append(std::make_unique<CArcSegment2D>(CPoint2D(length, radius), b, c, 1));
    list->Append(std::make_unique<CLineSegment2D>(c, e));
    list->Append(std::make_unique<CLineSegment2D>(e, a));
    return list;
}

// A D-shaped ring, the counter the same D inset by the ring's width: twice
// the reach plus k steps, give or take half a unit or a hair, so that the
// passes from the wall and from the counter meet round the arc a little
// nearer or farther than a step apart.
Shape RoundedCounterRing(Draw& d)
{
    const int k = d.Whole(1, 6);
    const double offs[] = {-0.5, 0.5, d.Hair()};
    const double width = 2.0 * d.reach + k * d.step + offs[d.Pick(std::size(offs))];
    const double counter = std::round(d.Size(1.0, 3.0) * d.reach + 2.0);
    const double radius = width + counter, length = std::round(radius * d.Size(1.0, 2.0)) + width;
    return {"rounded_counter_ring(width " + Number(width) + ", radius " + Number(radius) + ", length " +
                Number(length) + ")",
            [=] { return Make(DShape(length, radius, 0.0), DShape(length, radius, width)); }};
}

// A rectangle with corner fillets far smaller than any tool and jogs below
// the tolerance up and down along one edge.
Shape FilletsAndJogs(Draw& d)
{
    const double w = std::round(d.Size(8.0, 14.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 9.0) * d.reach + 10.0);
    const double fillets[] = {1e-3, 1e-4, 1e-5};
    const double jogs[] = {1e-7, -1e-7, 1e-8, 5e-7};
    const double r = fillets[d.Pick(std::size(fillets))], jog = jogs[d.Pick(std::size(jogs))];
    const int count = 2 * d.Whole(1, 3);
    return {"fillets_and_jogs(" + Number(r) + " fillets, " + std::to_string(count) + " jogs of " + Number(jog) +
                " on " + Number(w) + " x " + Number(h) + ")",
            [=] {
                auto list = std::make_unique<CCurveList>();
                auto line = [&](CPoint2D a, CPoint2D b) { list->Append(std::make_unique<CLineSegment2D>(a, b)); };
                auto arc = [&](CPoint2D c, CPoint2D a, CPoint2D b) {
                    list->Append(std::make_unique<CArcSegment2D>(c, a, b, 1));
                };
                CPoint2D at(r, 0);
                for (int j = 1; j <= count; ++j) {
                    const CPoint2D corner(w * j / (count + 1), at.y), jogged(corner.x, j % 2 == 1 ? jog : 0.0);
                    line(at, corner);
                    line(corner, jogged);
                    at = jogged;
                }
                line(at, {w - r, 0});
                arc({w - r, r}, {w - r, 0}, {w, r});
                line({w, r}, {w, h - r});
                arc({w - r, h - r}, {w, h - r}, {w - r, h});
                line({w - r, h}, {r, h});
                arc({r, h - r}, {r, h}, {0, h - r});
                line({0, h - r}, {0, r});
                arc({r, r}, {0, r}, {r, 0});
                return Make(std::move(list));
            }};
}

// A margin round an island of about the given size: room for a few passes.
double Margin(Draw& d) { return std::round(d.Size(3.0, 5.0) * d.reach + 4.0); }

// Outlines as people draw or import them: a point given twice (the same or
// within the tolerance), a line of no length, an arc of no sweep in an
// edge; the island or the wall.
Shape RepeatedPoints(Draw& d)
{
    const double w = std::round(d.Size(2.0, 4.0) * d.reach + 4.0), h = std::round(d.Size(1.0, 3.0) * d.reach + 3.0);
    const double m = Margin(d);
    const double nears[] = {0.0, 1e-9, 1e-7, 4e-7};
    const double near = nears[d.Pick(std::size(nears))];
    const size_t corner = d.Pick(4);
    const bool wall = d.Pick(2) == 0;
    const double outerX = 2.0 * m + w, outerY = 2.0 * m + h;
    std::vector<CPoint2D> island = {{m, m}, {m + w, m}, {m + w, m + h}, {m, m + h}};
    std::vector<CPoint2D> outline = {{0, 0}, {outerX, 0}, {outerX, outerY}, {0, outerY}};
    // The corner given twice, the second time `near` from the first.
    std::vector<CPoint2D>& repeated = wall ? outline : island;
    repeated.insert(repeated.begin() + static_cast<std::ptrdiff_t>(corner) + 1, repeated[corner] + CPoint2D(near, near));
    return {std::string("repeated_point(") + (wall ? "wall" : "island") + " corner " + std::to_string(corner) +
                " again " + Number(near) + " off, island " + Number(w) + " x " + Number(h) + " at " + Number(m) + ")",
            [=] { return Make(Polygon(outline), Polygon(island)); }};
}

// An arc of no sweep (its ends within the tolerance of one another) in the
// middle of a rectangle's bottom edge, drawn by a person who snapped to the
// same point twice; or a line of no length there.
Shape PiecesOfNoLength(Draw& d)
{
    const double w = std::round(d.Size(8.0, 12.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 8.0) * d.reach + 10.0);
    // Shorter than the tolerance at every radius drawn (at most 20).
    const double sweeps[] = {1e-9, 2e-8, 0.0};
    const double sweepRad = sweeps[d.Pick(std::size(sweeps))];
    const double radius = std::round(d.Size(1.0, 20.0));
    const double x = std::round(w / 2.0);
    return {"piece_of_no_length(" + (sweepRad > 0.0 ? "arc of " + Number(sweepRad) + " rad, radius " + Number(radius)
                                                    : std::string("line")) +
                " at " + Number(x) + " in " + Number(w) + " x " + Number(h) + ")",
            [=] {
                auto list = std::make_unique<CCurveList>();
                const CPoint2D a(x, 0), centre(x, radius);
                const CPoint2D b = centre + CPoint2D(std::sin(sweepRad), -std::cos(sweepRad)) * radius;
                list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, 0), a));
                if (sweepRad > 0.0)
                    list->Append(std::make_unique<CArcSegment2D>(centre, radius, a, b, 1));
                else
                    list->Append(std::make_unique<CLineSegment2D>(a, a));
                list->Append(std::make_unique<CLineSegment2D>(b, CPoint2D(w, 0)));
                list->Append(std::make_unique<CLineSegment2D>(CPoint2D(w, 0), CPoint2D(w, h)));
                list->Append(std::make_unique<CLineSegment2D>(CPoint2D(w, h), CPoint2D(0, h)));
                list->Append(std::make_unique<CLineSegment2D>(CPoint2D(0, h), CPoint2D(0, 0)));
                return Make(std::move(list));
            }};
}

// A rectangle, its corners sharp or with fillets far smaller than any tool,
// with a run of jogs below the tolerance close together in one edge: steps
// up or down as a staircase, or a notch out and back, from a tenth of a
// micron to two microns apart. The offset of a stretch between two jogs is
// the only portion of the outline there.
Shape CloseJogs(Draw& d)
{
    const double w = std::round(d.Size(8.0, 14.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 9.0) * d.reach + 10.0);
    const double fillets[] = {0.0, 1e-4, 1e-5};
    const double gaps[] = {1e-4, 5e-4, 1e-3, 2e-3};
    const double r = fillets[d.Pick(std::size(fillets))], gap = gaps[d.Pick(std::size(gaps))];
    const int count = d.Whole(2, 5);
    // Each jog's rise: all up, all down, or out and back in turn.
    const size_t pattern = d.Pick(3);
    const double jog = 1e-7;
    const double at = std::round(d.Size(0.2, 0.8) * w);
    const char* patterns[] = {"up", "down", "out and back"};
    return {"close_jogs(" + std::to_string(count) + " " + patterns[pattern] + " " + Number(gap) + " apart at " +
                Number(at) + ", fillets " + Number(r) + " on " + Number(w) + " x " + Number(h) + ")",
            [=] {
                std::vector<double> rises;
                for (int j = 0; j < count; ++j)
                    rises.push_back(pattern == 0 ? jog : pattern == 1 ? -jog : (j % 2 == 0 ? -jog : jog));
                return Make(CloseJogsOutline(r, rises, gap, w, h, at));
            }};
}

// Sweeps and radii of arcs nearly straight or of next to no length: the
// kernel must take each for what it is within the tolerance (an arc, its
// chord or a point), never for a whole turn about its centre.
const double kSmallSweepsDeg[] = {1e-9, 1e-7, 1e-5, 1e-4, 1e-3, 3e-3, 1e-2};
const double kLargeRadii[] = {10.0, 1e3, 1e5, 1e7, 1e9};

// A rectangle (or a rectangular island in one) with an arc of a small sweep
// and a large radius in its bottom edge, bulging out of it or into it: the
// whole edge where the arc's chord would be longer, else the arc's chord in
// the middle of the edge.
Shape FlatArcEdge(Draw& d)
{
    const double sweep = kSmallSweepsDeg[d.Pick(std::size(kSmallSweepsDeg))];
    const double radius = kLargeRadii[d.Pick(std::size(kLargeRadii))];
    const bool out = d.Pick(2) == 0;
    const double w = std::round(d.Size(8.0, 14.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 9.0) * d.reach + 10.0);
    const std::string arc =
        Number(sweep) + " degrees of radius " + Number(radius) + (out ? " bulging out" : " bulging in");
    if (d.Pick(2) == 0)
        return {"flat_arc_edge(" + arc + " on " + Number(w) + " x " + Number(h) + ")",
                [=] { return Make(RectWithEdgeArc(0, 0, w, h, radius, sweep, out)); }};
    const double margin = std::round(d.Size(2.5, 4.0) * d.reach + 1.0);
    return {"flat_arc_island(" + arc + " on " + Number(w) + " x " + Number(h) + " in a margin of " + Number(margin) +
                ")",
            [=] {
                return Make(Rect(-margin, -margin, w + margin, h + margin),
                            RectWithEdgeArc(0, 0, w, h, radius, sweep, out));
            }};
}

// A rectangle with an arc of a small sweep in the middle of each edge, its
// centre inside or outside: each arc is a point of its edge.
Shape ArcsOfNoSweep(Draw& d)
{
    const double sweeps[] = {1e-9, 1e-7, 1e-6};
    const double sweep = sweeps[d.Pick(std::size(sweeps))];
    const double radius = kLargeRadii[d.Pick(3)];
    const bool inside = d.Pick(2) == 0;
    const double w = std::round(d.Size(8.0, 14.0) * d.reach + 10.0), h = std::round(d.Size(5.0, 9.0) * d.reach + 10.0);
    return {"arcs_of_no_sweep(" + Number(sweep) + " degrees of radius " + Number(radius) +
                (inside ? " centred inside " : " centred outside ") + Number(w) + " x " + Number(h) + ")",
            [=] { return Make(RectWithTinyArcs(0, 0, w, h, radius, sweep, inside)); }};
}

// An island whose last point misses its first: within the tolerance it is
// closed and machined round, beyond it the feature is refused.
Shape Gaps(Draw& d)
{
    const double gaps[] = {1e-9, 1e-8, 1e-7, 4e-7, 2e-6, 1e-5, 1e-4, 1e-3};
    const double gap = gaps[d.Pick(std::size(gaps))];
    const double w = std::round(d.Size(2.0, 4.0) * d.reach + 4.0), h = std::round(d.Size(1.0, 3.0) * d.reach + 3.0);
    const double m = Margin(d);
    const double outerX = 2.0 * m + w, outerY = 2.0 * m + h;
    Shape shape{"gap(" + Number(gap) + " in island " + Number(w) + " x " + Number(h) + " at " + Number(m) + ")",
                [=] {
                    return Make(Rect(0, 0, outerX, outerY),
                                Polygon({{m, m}, {m + w, m}, {m + w, m + h}, {m, m + h}, {m, m + gap}}, false));
                }};
    if (gap > 1e-6)
        shape.refusal = FeatureError::ContourOpen;
    return shape;
}

// A circle drawn as one arc that stops short of a full turn and the chord
// that closes it: an island, or the wall.
Shape NearFullArcs(Draw& d)
{
    const double shorts[] = {1e-9, 1e-7, 1e-5};
    const double shortBy = shorts[d.Pick(std::size(shorts))];
    const double r = std::round(d.Size(2.0, 4.0) * d.reach + 3.0);
    const double outer = r + 2.0 * Margin(d);
    const bool wall = d.Pick(2) == 0;
    return {std::string("near_full_arc(") + (wall ? "wall" : "island") + " of radius " + Number(wall ? outer : r) +
                " short by " + Number(shortBy) + " rad)",
            [=] {
                const double radius = wall ? outer : r;
                const CPoint2D start(radius, 0.0), end = CPoint2D(std::cos(-shortBy), std::sin(-shortBy)) * radius;
                auto arc = std::make_unique<CCurveList>();
                arc->Append(std::make_unique<CArcSegment2D>(CPoint2D(0, 0), radius, start, end, 1));
                arc->Append(std::make_unique<CLineSegment2D>(end, start));
                if (wall)
                    return Make(std::move(arc), Circle(0, 0, r));
                return Make(Circle(0, 0, outer), std::move(arc));
            }};
}

// A bow tie among islands (refused: it crosses itself), or a needle thinner
// than the tolerance (machined round as the line the tool sees).
Shape BowTiesAndNeedles(Draw& d)
{
    const double w = std::round(d.Size(2.0, 5.0) * d.reach + 4.0), h = std::round(d.Size(1.0, 3.0) * d.reach + 3.0);
    const double m = Margin(d);
    const double outerX = 2.0 * m + w, outerY = 2.0 * m + h;
    if (d.Pick(2) == 0)
        return {"bow_tie(" + Number(w) + " x " + Number(h) + " at " + Number(m) + ")",
                [=] {
                    return Make(Rect(0, 0, outerX, outerY),
                                Polygon({{m, m}, {m + w, m + h}, {m + w, m}, {m, m + h}}));
                },
                FeatureError::ContourCrossesItself};
    const double widths[] = {1e-7, 4e-7, 0.0};
    const double width = widths[d.Pick(std::size(widths))];
    const double y = m + std::round(h / 2.0);
    return {"needle(" + Number(w) + " x " + Number(width) + " at " + Number(m) + ", " + Number(y) + ")",
            [=] {
                return Make(Rect(0, 0, outerX, outerY),
                            Polygon({{m, y}, {m + w, y}, {m + w, y + width}, {m, y + width}}));
            }};
}

// Islands that touch one another or the wall without crossing: squares
// sharing an edge (whole, or in part), squares meeting at a corner, circles
// in a row each tangent to the next, an island with a corner on the wall or
// tangent to it within 1e-12 either way. Machined round as one.
Shape TouchingContours(Draw& d)
{
    const double a = std::round(d.Size(1.0, 3.0) * d.reach + 2.0);
    const double m = Margin(d);
    const size_t kind = d.Pick(6);
    const double hairs[] = {0.0, 1e-12, -1e-12};
    const double hair = hairs[d.Pick(std::size(hairs))];
    const double outerX = 2.0 * m + 3.0 * a, outerY = 2.0 * m + 2.0 * a;
    const auto in = [=](Parts islands) {
        Parts parts = Make(Rect(0, 0, outerX, outerY));
        for (auto& island : islands)
            parts.push_back(std::move(island));
        return parts;
    };
    switch (kind) {
    case 0:
        return {"squares_sharing_an_edge(" + Number(a) + " at " + Number(m) + ")",
                [=] { return in(Make(Rect(m, m, m + a, m + a), Rect(m + a, m, m + 2 * a, m + a))); }};
    case 1:
        return {"squares_sharing_part_of_an_edge(" + Number(a) + " at " + Number(m) + ")",
                [=] { return in(Make(Rect(m, m, m + a, m + a), Rect(m + a, m + a / 2, m + 2 * a, m + 1.5 * a))); }};
    case 2:
        return {"squares_meeting_at_a_corner(" + Number(a) + " at " + Number(m) + ")",
                [=] { return in(Make(Rect(m, m, m + a, m + a), Rect(m + a, m + a, m + 2 * a, m + 2 * a))); }};
    case 3:
        return {"circles_in_a_row(radius " + Number(a / 2) + " at " + Number(m) + ")", [=] {
                    return in(Make(Circle(m + a / 2, m + a, a / 2), Circle(m + 1.5 * a, m + a, a / 2),
                                   Circle(m + 2.5 * a, m + a, a / 2)));
                }};
    case 4:
        return {"corner_on_the_wall(" + Number(a) + " at " + Number(m) + ")", [=] {
                    return in(Make(Polygon({{m + a, 0}, {m + 2 * a, a}, {m + a, 2 * a}, {m, a}})));
                }};
    default:
        return {"tangent_to_the_wall(radius " + Number(a) + " by " + Number(hair) + ")",
                [=] { return in(Make(Circle(m + a, a - hair, a))); }};
    }
}

using Family = Shape (*)(Draw&);
const Family kFamilies[] = {ConcentricRing,   OffsetRing,      RectangleRing,      PassOnOutline,
                            TouchingIslands,  TinyFeatures,    IslandRows,         RoundedCounterRing,
                            FilletsAndJogs,   FlatArcEdge,     ArcsOfNoSweep,      RepeatedPoints,
                            PiecesOfNoLength, Gaps,            NearFullArcs,       BowTiesAndNeedles,
                            TouchingContours, CloseJogs};

Job Placed(const Shape& shape, const Placement& at, Kind kind, const Tool& tool, double stepOver)
{
    Job job;
    std::ostringstream name;
    name.precision(17);
    name << shape.name << " turned " << at.angleRad << " rad, moved by (" << at.shift.x << ", " << at.shift.y << ")";
    job.name = name.str();
    job.parts = [parts = shape.parts, at] {
        Parts placed;
        for (const auto& p : parts())
            placed.push_back(TurnedAndMoved(*p, at.angleRad, at.shift));
        return placed;
    };
    job.kind = kind;
    job.diameter = tool.diameter;
    job.allowance = tool.allowance;
    job.radialStep = stepOver;
    job.refusal = shape.refusal;
    return job;
}

Placement Somewhere(std::mt19937& random)
{
    Placement at;
    const double angles[] = {0.0, kPi / 6.0, 1.0, kPi / 2.0};
    at.angleRad = angles[std::uniform_int_distribution<size_t>(0, std::size(angles) - 1)(random)];
    const size_t x = std::uniform_int_distribution<size_t>(0, std::size(kFarAway) - 1)(random);
    const size_t y = std::uniform_int_distribution<size_t>(0, std::size(kFarAway) - 1)(random);
    at.shift = {kFarAway[x], kFarAway[y]};
    return at;
}

// Every family with every tool: the pocket at each step-over, the contour
// inside and outside once (its step-over only spaces its links); each of
// them kRounds times, with shapes drawn anew.
constexpr int kRounds = 2;

std::vector<Job> Jobs(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Job> jobs;
    for (int round = 0; round < kRounds; ++round)
    for (Family family : kFamilies)
        for (const Tool& tool : kTools) {
            const double reach = tool.diameter / 2.0 + tool.allowance;
            for (double stepOver : kStepOvers) {
                Draw draw{reach, tool.diameter * stepOver / 100.0, random};
                jobs.push_back(Placed(family(draw), Somewhere(random), Kind::Pocket, tool, stepOver));
            }
            Draw draw{reach, tool.diameter * 0.4, random};
            const Shape shape = family(draw);
            const Placement at = Somewhere(random);
            jobs.push_back(Placed(shape, at, Kind::ContourInside, tool, 40.0));
            jobs.push_back(Placed(shape, at, Kind::ContourOutside, tool, 40.0));
            // The curve feature cuts along the same outlines: an outline
            // open by its gap is an open chain, and the outlines that touch
            // are cut each as drawn.
            Job along = Placed(shape, at, Kind::Curve, tool, 40.0);
            along.refusal = shape.refusal == FeatureError::ContourCrossesItself
                                ? std::optional<FeatureError>(FeatureError::ChainCrossesItself)
                                : std::nullopt;
            jobs.push_back(std::move(along));
        }
    return jobs;
}

unsigned SeedOfRun()
{
    const char* text = std::getenv("NUVEX_DEGENERATE_SEED");
    return text != nullptr ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : kDefaultSeed;
}

class DegenerateShapes : public EntityComponentTest {};

TEST_F(DegenerateShapes, EveryToolpathIsSound)
{
    const unsigned seed = SeedOfRun();
    std::cout << "degenerate shapes: seed " << seed << " (NUVEX_DEGENERATE_SEED)" << std::endl;
    RecordProperty("seed", std::to_string(seed));
    for (const Job& job : Jobs(seed)) {
        const Outcome outcome = Machine(job);
        for (const std::string& fault : Check(job, outcome))
            ADD_FAILURE() << "seed " << seed << ": " << job << ": " << fault;
        // The curve feature cuts the chains in the order picked.
        if (job.kind == Kind::Curve)
            continue;
        const bool known = kKnownOrderFaults.count(job.name.substr(0, job.name.find('('))) > 0;
        for (const std::string& fault : CheckOrders(job, outcome, 1, seed)) {
            if (known)
                std::cout << "known order fault: seed " << seed << ": " << job << ": in another order: " << fault
                          << "\n";
            else
                ADD_FAILURE() << "seed " << seed << ": " << job << ": in another order: " << fault;
        }
    }
}

} // namespace
