// Printed arcs: the numbers an arc block carries, chosen so that a controller
// that checks arcs finds the printed start and end at the same distance from
// the printed centre, and so that the printed arc stays on the toolpath.
//
// NC numbers are printed with three decimals, so every printed position is a
// point of the grid of 0.001. Rounding the true end and centre of an arc to it
// independently lets the two radii of the printed numbers differ by up to
// about 0.0014. Here the printed end and centre are instead chosen together
// among the grid points next to the true ones: the end is the true end
// rounded when that allows a centre, else one of its eight neighbours; the
// centre lies within one grid step of the true one in each coordinate. A
// choice must give two radii that differ by at most 0.0005, sweep about the
// same angle as the true arc in the move's sense, and keep the printed arc
// within kNcPrintedPathTolerance of the true one; among those the one that
// stays nearest wins. Where no choice exists and the printed start lies too
// far off the arc for any (the block before ended a grid step off), a short
// straight move first takes the tool back to the grid point nearest the arc
// a little way along and the rest prints as one arc from there; otherwise
// the arc is split at its middle and each half is chosen alone, so an arc
// prints as two blocks at most, but for the rare arc whose halves find no
// choice either: those are halved again until every part keeps the
// tolerance. No arc block prints a radius under kNcSmallestArcRadius, which a
// controller refuses: an arc that no larger one follows within the
// tolerance (one of a smaller radius) prints as straight moves between grid
// points along it, each within a grid step of it. An arc that cannot be told
// from its chord at the printed precision prints as a straight move, and one
// whose printed ends coincide (and is no full turn), or which keeps within a
// grid step of the printed start (a full turn too), prints nothing. An arc whose centre lies too far
// from its start for I and J (a nearly straight arc of a huge radius) prints
// as straight moves between points along it, each within the tolerance.
#pragma once

#include <cstdint>
#include <vector>

// A point of the print grid, in thousandths of a drawing unit.
struct NcGridPoint {
    int64_t x = 0;
    int64_t y = 0;
    bool operator==(const NcGridPoint&) const = default;
};

inline constexpr double kNcGridStep = 0.001;           // the printed precision, drawing units
inline constexpr double kNcArcRadiusTolerance = 0.0005; // largest difference of the two printed radii
inline constexpr double kNcSmallestArcRadius = 0.002;   // the smallest radius an arc block prints with
// The farthest a printed arc may stray from the toolpath's arc, drawing
// units. Below the 0.002 a machinist accepts between the program and the
// toolpath, with room for the printed start, which the block before placed.
inline constexpr double kNcPrintedPathTolerance = 0.0015;

// The grid point a printed number stands for.
int64_t NcGridValue(double value);
double NcGridCoordinate(int64_t value);

// One printed piece of an arc: an arc to `end` about `centre`, or, when
// `straight` is set, a straight feed move to `end`.
struct NcPrintedArcPiece {
    NcGridPoint end;
    NcGridPoint centre;
    bool straight = false;
};

// The pieces (none, one, two, or more where no fewer keep the tolerance, and
// as many straight moves as keep a small arc)
// that print the arc from `start` to `end`
// about `centre` (true coordinates, in the program's system) in the given
// sense, starting at the printed position `printedStart`. Empty when the
// printed arc would not move the tool (an arc shorter than the grid whose
// printed ends coincide or lie next to each other). A full turn (start equal to end) gives one piece
// that ends where it starts. The last piece's end may lie one grid step off
// the true end rounded, when that is what makes the radii agree.
std::vector<NcPrintedArcPiece> PrintArc(NcGridPoint printedStart, double startX, double startY, double endX,
                                        double endY, double centreX, double centreY, bool clockwise);
