// One machining job of the toolpath tests run and checked from its moves:
// the parts, the toolpath kind, the tool and the step-over in, a list of
// what the toolpath got wrong out (empty when it is sound).
//
// What is checked, each by a measure of its own (toolpath_check.h):
// - the answer: the refusal the job names where its parts hold a contour
//   that cannot be used (no moves then); else a toolpath where the tool fits (the free area of the tool
//   centre, taken kTouchSlack narrower, is not empty), the error NoToolpath
//   where it fits nowhere (that area taken kTouchSlack wider is empty);
//   between the two, where the tool fits only within the tolerance, either;
// - clearance: no cutting move comes nearer to an outline than tool radius
//   plus allowance less kTouchSlack, and none lies outside the machined area
//   (so no island is cut away and no link leaves the part);
// - coverage (pocket): every point the tool can reach is cut; trace
//   (contour): the cut follows the whole boundary of the free area; along
//   (curve): every cut lies on a chain and each level cuts each chain once,
//   instead of the clearance, coverage and trace;
// - continuity: each move starts at the very numbers the one before ended;
// - no move of no extent and no arc of no radius (a pass that shrank to a
//   point is nothing, not a full circle of radius 0);
// - every move lies within the parts' bounds grown by the safe distance
//   round them (no move to the origin from a part far from it);
// - its NC program, in both dialects and every layout, reads back through
//   the project's NC reader as the toolpath's paths, or is refused whole
//   where a number leaves the range the reader takes
//   (toolpathcheck::CheckProgramReadBack; run under an EntityComponentTest).
//
// Conventions: x right, y up; lengths in drawing units.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "addins/milling/features/millingfeature.h"
#include "addins/milling/geometry/curvelist.h"

namespace machiningcase {

using Parts = std::vector<std::unique_ptr<CCurveList>>;

// Curve: the tool centre runs along the picked chains themselves, open or
// closed.
enum class Kind { Pocket, ContourInside, ContourOutside, Curve };

// The least distance a cutting move may keep below the offset distance: the
// geometry's tolerance, within which two points are one.
inline constexpr double kTouchSlack = 1e-6;

struct Job {
    std::string name;
    std::function<Parts()> parts;
    Kind kind = Kind::Pocket;
    double diameter = 6.0;
    double allowance = 0.0; // the Offset parameter
    double radialStep = 40.0;
    // Grid spacing of the coverage measure; 0: a sixtieth of the parts' size.
    double gridStep = 0.0;
    // The error the parts must be refused with (a contour open beyond the
    // tolerance, one crossing itself); none: they make a toolpath.
    std::optional<FeatureError> refusal = std::nullopt;
};

std::ostream& operator<<(std::ostream& out, const Job& job);
const char* KindName(Kind kind);

// The toolpath of the job at Z Top 0, Z Bottom -3, vertical step 3, safe
// plane 20, engage 2.
struct Outcome {
    Status status = Ok{};
    std::vector<CMove> moves;
};
Outcome Machine(const Job& job);

// Everything the toolpath gets wrong, one line each; empty when it is sound.
std::vector<std::string> Check(const Job& job, const Outcome& outcome);

// Where two toolpaths of one part, its contours picked in two orders,
// differ beyond the order of their passes; empty when they do not. Both
// must be refused alike or both made. At each level, the passes of the one
// (the loops its cutting moves close, each enclosing something) lie on
// those of the other within the path's slack, both ways, and are as long,
// wherever each pass starts; the links between passes are left aside.
std::string DifferenceUpToOrderOfPasses(const Outcome& a, const Outcome& b);

// The job with its contours picked in other orders: reversed, the first
// moved to the end, and `shuffles` shuffles drawn from `seed`; each named
// after its order. None for a job of one contour.
std::vector<Job> InOtherOrders(const Job& job, int shuffles, unsigned seed);

// The job machined in its other orders (InOtherOrders), each toolpath
// against the one given: a line for each order whose toolpath differs
// beyond the order of its passes.
std::vector<std::string> CheckOrders(const Job& job, const Outcome& outcome, int shuffles, unsigned seed);

} // namespace machiningcase
