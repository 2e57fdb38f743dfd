// One machining job run and checked from its moves (see machining_case.h).
#include "addins/milling/features/tests/machining_case.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <sstream>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/curvefeature.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"

namespace machiningcase {

namespace {

using namespace toolpathcheck;

// Outer corners that turn by less than 15 degrees are joined sharp, so the
// cut may stay off the free boundary's corner arc by up to 1 - cos 7.5
// degrees of the distance it keeps; plus the simplification of the passes
// and the print grid.
const double kSharpJoinShortfall = 1.0 - std::cos(7.5 * kPi / 180.0);
constexpr double kPathSlack = 1e-3;
// The rounding of a coordinate relative to its size, with the margin of a
// few operations.
constexpr double kRoundingRelative = 1e-12;
// The feeds and speeds of the program, and an origin off the toolpath's own
// numbers.
constexpr double kFeed = 800.0;
constexpr double kPlunge = 250.0;
constexpr double kSpindle = 8000.0;
const CMovePoint kProgramOrigin{0.1234, -0.0567, 0.5};
// An arc of a smaller radius, or a move shorter than this, is a point that
// the toolpath should not have made a move of.
constexpr double kLeastExtent = 1e-9;

std::string Number(double v)
{
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string Point(const CMovePoint& p)
{
    std::ostringstream out;
    out.precision(17);
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

bool Same(const CMovePoint& a, const CMovePoint& b)
{
    return ExactlyEqual(a.x, b.x) && ExactlyEqual(a.y, b.y) && ExactlyEqual(a.z, b.z);
}

// How far a move takes the tool: a full circle, ending where it started,
// its radius.
double Extent(const CMove& m)
{
    if (IsArcMove(m.flag))
        return m.radius;
    const double plane = std::hypot(m.end.x - m.start.x, m.end.y - m.start.y);
    return std::max(plane, std::fabs(m.end.z - m.start.z));
}

// Whether the free area of the tool centre at the distance has any extent.
bool FitsAt(const OutlineSet& outlines, double distance, Machining machining)
{
    return FreeArea(outlines, distance, machining).BoundaryLength() > 0.0;
}

// Along (curve): every cutting move lies on a chain, within the slack, and
// each level cuts the whole length of the chains once (arcs are sampled).
// The chains are measured mended, as the feature reads them: an arc drawn a
// hair short of a whole turn and moved far from the origin may read, to the
// rounding of its numbers, as one of next to no sweep.
template <typename Fault>
void CheckAlongChains(const Parts& picked, const std::vector<CMove>& moves, double slack, Fault&& fault)
{
    Parts parts;
    for (const auto& chain : picked) {
        parts.push_back(chain->Copy());
        parts.back()->Mend();
    }
    double total = 0.0;
    for (const auto& chain : parts)
        total += chain->GetLength();
    for (size_t i = 0; i < moves.size(); ++i) {
        const CMove& m = moves[i];
        if (!IsFeedMove(m.flag) || !toolpathtest::Horizontal(m))
            continue;
        for (const CPoint2D& p : toolpathtest::SampleMove(m, 8)) {
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& chain : parts)
                nearest = std::min(nearest, toolpathtest::DistanceTo(*chain, p));
            if (nearest > slack) {
                fault("move " + std::to_string(i) + " cuts " + Number(nearest) + " off the chains at (" +
                      Number(p.x) + ", " + Number(p.y) + ")");
                break;
            }
        }
    }
    for (const auto& [z, length] : toolpathtest::CutLengthByLevel(moves))
        if (std::fabs(length - total) > 1e-5 * total)
            fault("level " + Number(z) + " cuts " + Number(length) + " of the chains' " + Number(total));
}

// The passes of a toolpath at one level, each a loop of its cutting moves:
// where the walk of a run of cutting moves at one level comes back to a
// point it passed, the moves between are a loop, taken out of the walk
// (so a pass that the walk leaves for the passes inside it and comes back
// to is one loop, and those inside are loops of their own). Loops that
// enclose nothing (a link out and back along itself) and what is left of
// the walk (the links) are no passes.
struct Passes {
    std::vector<PlaneCurve> curves;
    double length = 0.0;
};

bool SamePlanePoint(const CMovePoint& a, const CMovePoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y) < 1e-9;
}

// Twice the area the loop encloses, from points along its moves.
double LoopArea(const std::vector<CMove>& moves, const std::vector<size_t>& loop)
{
    std::vector<CPoint2D> points;
    for (size_t m : loop)
        for (const CPoint2D& p : toolpathtest::SampleMove(moves[m], 8))
            points.push_back(p);
    double area = 0.0;
    for (size_t k = 1; k + 1 < points.size(); ++k)
        area += (points[k] - points[0]).Cross(points[k + 1] - points[0]);
    return area;
}

std::map<double, Passes> PassesByLevel(const std::vector<CMove>& moves)
{
    std::map<double, Passes> levels;
    size_t i = 0;
    while (i < moves.size()) {
        const auto level = [&](size_t k) {
            return IsFeedMove(moves[k].flag) && toolpathtest::Horizontal(moves[k]) && IsCutting(moves[k], 0.0) &&
                   std::fabs(moves[k].start.z - moves[i].start.z) < 1e-9;
        };
        if (!level(i)) {
            ++i;
            continue;
        }
        std::vector<size_t> walk;
        std::vector<CMovePoint> at = {moves[i].start};
        for (; i < moves.size() && level(i); ++i) {
            walk.push_back(i);
            size_t back = at.size();
            while (back > 0 && !SamePlanePoint(at[back - 1], moves[i].end))
                --back;
            if (back == 0) {
                at.push_back(moves[i].end);
                continue;
            }
            const std::vector<size_t> loop(walk.end() - static_cast<std::ptrdiff_t>(at.size() - back + 1), walk.end());
            walk.resize(walk.size() - loop.size());
            at.resize(back);
            Passes& passes = levels[moves[loop.front()].start.z];
            double length = 0.0;
            for (size_t m : loop)
                length += PlaneCurve::FromMove(moves[m]).Length();
            if (std::fabs(LoopArea(moves, loop)) <= 1e-6 * length)
                continue;
            for (size_t m : loop)
                passes.curves.push_back(PlaneCurve::FromMove(moves[m]));
            passes.length += length;
        }
    }
    return levels;
}

// The farthest a point along the curves of a lies from those of b.
double Farthest(const Passes& a, const Passes& b)
{
    const CurveIndex index(b.curves);
    double farthest = 0.0;
    for (const PlaneCurve& c : a.curves)
        for (int k = 0; k <= 8; ++k)
            farthest = std::max(farthest, index.DistanceFrom(c.At(k / 8.0), 1.0));
    return farthest;
}

} // namespace

std::string DifferenceUpToOrderOfPasses(const Outcome& a, const Outcome& b)
{
    if (a.status.ok() != b.status.ok())
        return a.status.ok() ? "made in the first order, refused in the other: " + FeatureErrorText(b.status.error())
                             : "refused in the first order, made in the other: " + FeatureErrorText(a.status.error());
    if (!a.status.ok())
        return a.status.error().code == b.status.error().code
                   ? std::string()
                   : "refused as \"" + FeatureErrorText(a.status.error()) + "\" and as \"" +
                         FeatureErrorText(b.status.error()) + "\"";
    const std::map<double, Passes> first = PassesByLevel(a.moves), second = PassesByLevel(b.moves);
    if (first.size() != second.size())
        return "passes at " + std::to_string(first.size()) + " levels and at " + std::to_string(second.size());
    for (auto p = first.begin(), q = second.begin(); p != first.end(); ++p, ++q) {
        std::ostringstream out;
        out.precision(10);
        out << "at Z " << p->first << ": ";
        if (std::fabs(p->first - q->first) > 1e-9) {
            out << "the other order's level is Z " << q->first;
            return out.str();
        }
        const double there = Farthest(p->second, q->second), back = Farthest(q->second, p->second);
        if (std::fabs(p->second.length - q->second.length) > kPathSlack * (1.0 + p->second.length / 100.0) ||
            there > kPathSlack || back > kPathSlack) {
            out << "passes of length " << p->second.length << " and " << q->second.length << ", the one's "
                << there << " from the other's at most, the other's " << back;
            return out.str();
        }
    }
    return {};
}

std::vector<Job> InOtherOrders(const Job& job, int shuffles, unsigned seed)
{
    const size_t count = job.parts().size();
    if (count < 2)
        return {};
    std::vector<std::pair<std::string, std::vector<size_t>>> orders;
    std::vector<size_t> order(count);
    for (size_t k = 0; k < count; ++k)
        order[k] = k;
    orders.emplace_back("reversed", std::vector<size_t>(order.rbegin(), order.rend()));
    std::vector<size_t> rotated(order.begin() + 1, order.end());
    rotated.push_back(0);
    orders.emplace_back("the first last", rotated);
    std::mt19937 random(seed);
    for (int k = 0; k < shuffles; ++k) {
        std::vector<size_t> shuffled = order;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        std::string name = "in the order";
        for (size_t i : shuffled)
            name += " " + std::to_string(i);
        orders.emplace_back(name, shuffled);
    }
    std::vector<Job> jobs;
    for (auto& [name, picked] : orders) {
        Job other = job;
        other.name = job.name + ", " + name;
        other.parts = [parts = job.parts, picked = picked] {
            Parts drawn = parts(), reordered;
            for (size_t k : picked)
                reordered.push_back(std::move(drawn[k]));
            return reordered;
        };
        jobs.push_back(std::move(other));
    }
    return jobs;
}

std::vector<std::string> CheckOrders(const Job& job, const Outcome& outcome, int shuffles, unsigned seed)
{
    std::vector<std::string> faults;
    for (const Job& other : InOtherOrders(job, shuffles, seed)) {
        const std::string difference = DifferenceUpToOrderOfPasses(outcome, Machine(other));
        if (!difference.empty())
            faults.push_back(other.name.substr(job.name.size() + 2) + ": " + difference);
    }
    return faults;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Pocket: return "pocket";
    case Kind::ContourInside: return "contour_inside";
    case Kind::ContourOutside: return "contour_outside";
    case Kind::Curve: return "curve";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, const Job& job)
{
    return out << job.name << " (" << KindName(job.kind) << ", tool " << job.diameter << ", allowance "
               << job.allowance << ", step-over " << job.radialStep << " %)";
}

Outcome Machine(const Job& job)
{
    const Parts parts = job.parts();
    CMillingParams params = toolpathtest::Params(0, -3, 3, job.diameter, job.allowance,
                                                 job.kind == Kind::ContourOutside ? 1 : 0);
    params.tool.radialStep = job.radialStep;
    Outcome outcome;
    if (job.kind == Kind::Pocket) {
        CPocketFeature f;
        outcome.status = f.ComputeFromContours(parts, params, nullptr);
        outcome.moves = f.Moves();
    } else if (job.kind == Kind::Curve) {
        CCurveFeature f;
        outcome.status = f.ComputeFromChains(parts, params, nullptr);
        outcome.moves = f.Moves();
    } else {
        CContourFeature f;
        outcome.status = f.ComputeFromContours(parts, params, nullptr);
        outcome.moves = f.Moves();
    }
    return outcome;
}

std::vector<std::string> Check(const Job& job, const Outcome& outcome)
{
    std::vector<std::string> faults;
    auto fault = [&](const std::string& text) { faults.push_back(text); };
    const Parts parts = job.parts();
    const OutlineSet outlines(parts);
    const Machining machining = job.kind == Kind::ContourOutside ? Machining::Outside : Machining::Inside;
    const double radius = job.diameter / 2.0, distance = radius + job.allowance;
    const std::vector<CMove>& moves = outcome.moves;

    // The answer.
    if (job.refusal) {
        if (outcome.status.ok())
            fault(std::string("a toolpath instead of the refusal: ") + FeatureErrorMessage(*job.refusal));
        else if (!(outcome.status.error().code == ErrorCode(*job.refusal)))
            fault(std::string("refused with \"") + FeatureErrorText(outcome.status.error()) + "\" instead of: " +
                  FeatureErrorMessage(*job.refusal));
        if (!moves.empty())
            fault("a refusal with moves");
        return faults;
    }
    const bool curve = job.kind == Kind::Curve;
    if (curve && !outcome.status.ok()) {
        fault("failed: " + FeatureErrorText(outcome.status.error()));
        return faults;
    }
    const bool fits = curve || FitsAt(outlines, distance + kTouchSlack, machining);
    const bool fitsWithin = fits || FitsAt(outlines, distance - kTouchSlack, machining);
    if (!outcome.status.ok()) {
        const std::string message = outcome.status.error().code.Message();
        if (!(outcome.status.error().code == ErrorCode(FeatureError::NoToolpath)))
            fault("failed: " + FeatureErrorText(outcome.status.error()));
        else if (fits)
            fault("no toolpath although the tool fits: " + message);
        if (!moves.empty())
            fault("an error with moves");
        return faults;
    }
    if (moves.empty()) {
        fault("success with no moves");
        return faults;
    }
    if (!fitsWithin)
        fault("a toolpath although the tool fits nowhere");

    // Continuity and extent.
    for (size_t i = 0; i < moves.size(); ++i) {
        const CMove& m = moves[i];
        if (i > 0 && !Same(moves[i - 1].end, m.start))
            fault("move " + std::to_string(i) + " starts at " + Point(m.start) + ", the move before ends at " +
                  Point(moves[i - 1].end));
        if (Extent(m) < kLeastExtent)
            fault("move " + std::to_string(i) + " at " + Point(m.start) + " has no extent");
        if (IsArcMove(m.flag) && !(m.radius > kLeastExtent))
            fault("move " + std::to_string(i) + " is an arc of radius " + std::to_string(m.radius));
    }

    // Every move near the parts.
    double minX, minY, maxX, maxY;
    outlines.Bounds(minX, minY, maxX, maxY);
    const double reach = distance + 1.0;
    for (size_t i = 0; i < moves.size(); ++i)
        for (const CMovePoint& p : {moves[i].start, moves[i].end})
            if (p.x < minX - reach || p.x > maxX + reach || p.y < minY - reach || p.y > maxY + reach) {
                fault("move " + std::to_string(i) + " reaches " + Point(p) + ", away from the parts");
                break;
            }

    // Clearance, to the tolerance and the rounding of coordinates far from
    // the origin.
    const double magnitude = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
    const double slack = kTouchSlack + kRoundingRelative * magnitude;
    const Clearance clearance =
        curve ? Clearance{} : MeasureClearance(moves, outlines, distance, machining, 0.0);
    if (!curve && clearance.nearest < distance - slack) {
        std::ostringstream out;
        out.precision(10);
        out << "move " << clearance.move << " comes " << distance - clearance.nearest << " nearer than "
            << distance << " to an outline";
        fault(out.str());
    }
    if (clearance.movesOutside > 0)
        fault(std::to_string(clearance.movesOutside) + " cutting moves outside the machined area");

    // The program, in every dialect and layout, read back through the
    // project's NC reader as the toolpath's paths (or refused whole where a
    // number leaves the range the reader takes).
    CToolRecord tool;
    tool.name = "Mill " + Number(job.diameter);
    tool.diameter = job.diameter;
    tool.feedSpeed = kFeed;
    tool.plungeSpeed = kPlunge;
    tool.spindleSpeed = kSpindle;
    const ReadBackReport readBack = CheckProgramReadBack(moves, tool, kProgramOrigin);
    if (!readBack.difference.empty()) {
        std::ostringstream out;
        out << "the program read back: " << readBack;
        fault(out.str());
    }

    if (curve) {
        CheckAlongChains(parts, moves, slack, fault);
        return faults;
    }

    // Coverage or trace.
    const FreeArea free(outlines, distance, machining);
    const std::vector<PlaneCurve> cut = DeepestCut(moves);
    if (job.kind == Kind::Pocket) {
        const double step = job.diameter * job.radialStep / 100.0;
        const double slack = kPathSlack + kSharpJoinShortfall * std::max(distance, step);
        const double grid = job.gridStep > 0.0 ? job.gridStep : std::max(maxX - minX, maxY - minY) / 60.0;
        const Coverage coverage = MeasureCoverage(free, outlines, cut, radius, grid, slack);
        if (coverage.uncut > 0) {
            std::ostringstream out;
            out << coverage.uncut << " of " << coverage.reachable << " reachable points uncut, worst "
                << coverage.worst << " beyond the tool at (" << coverage.worstAt.x << ", " << coverage.worstAt.y
                << ")";
            fault(out.str());
        }
    } else {
        const double slack = kPathSlack + kSharpJoinShortfall * distance;
        const Trace trace = MeasureTrace(free, cut, 0.1 * radius, slack);
        if (trace.missedFraction > 0.0) {
            std::ostringstream out;
            out << 100.0 * trace.missedFraction << " % of the free boundary not followed, worst " << trace.worst
                << " at (" << trace.worstAt.x << ", " << trace.worstAt.y << ")";
            fault(out.str());
        }
    }
    return faults;
}

} // namespace machiningcase
