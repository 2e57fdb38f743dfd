// Read-back of a toolpath's NC program (see toolpath_check.h): the program
// written in every layout, read back through the postprocessor and the NC
// reader, and compared with the toolpath as paths.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "ipostprocessor.h"
#include "nctokens.h"

namespace toolpathcheck {

std::string ProgramLayout::Name() const
{
    std::ostringstream name;
    name << "dialect " << dialect << (machine.modal ? ", modal" : ", not modal")
         << (machine.separator ? ", blanks" : ", no blanks") << (machine.lineNumbers ? ", numbered" : ", unnumbered");
    return name.str();
}

std::vector<ProgramLayout> EveryProgramLayout()
{
    std::vector<ProgramLayout> layouts;
    for (int dialect : {0, 1})
        for (bool modal : {true, false})
            for (bool separator : {true, false})
                for (bool lineNumbers : {true, false})
                    layouts.push_back({dialect, {modal, separator, lineNumbers}});
    return layouts;
}

std::ostream& operator<<(std::ostream& out, const ReadBackReport& r)
{
    out << r.layouts << " layouts read back, worst distance " << r.worstDistance;
    if (r.outOfRange)
        out << ", refused as out of range";
    if (!r.difference.empty())
        out << "; " << r.difference;
    return out;
}

namespace {

// Where a value stands against the range the reader takes back
// (-99999.999 <= v <= 99999.999, as far either way): the
// printed value may lie a grid step or two from the true one, so near the
// ends both answers are right.
enum class Fit { Inside, Edge, Outside };

Fit FitOf(double value)
{
    constexpr double kSlack = 0.002;
    const double highest = kNcCoordinateMax;
    if (!std::isfinite(value) || value < kNcCoordinateMin - kSlack || value > highest + kSlack)
        return Fit::Outside;
    if (value < kNcCoordinateMin + kSlack || value > highest - kSlack)
        return Fit::Edge;
    return Fit::Inside;
}

// How the printed numbers of the moves fit the range: Outside when any
// must leave it, Edge when any may. An arc that prints as no one block
// prints in parts, split at points along it, and one whose centre lies too
// far for I and J prints as straight moves between points along it: its
// points may be printed too (an arc that sweeps past the range between ends
// inside it). The offsets I and J of its centre never leave the range.
Fit ProgramFit(const std::vector<CMove>& moves, CMovePoint origin)
{
    Fit worst = Fit::Inside;
    const auto take = [&](double value, Fit most) {
        const Fit fit = std::min(FitOf(value), most);
        if (static_cast<int>(fit) > static_cast<int>(worst))
            worst = fit;
    };
    for (const CMove& m : moves) {
        for (const CMovePoint& p : {m.start, m.end}) {
            take(p.x - origin.x, Fit::Outside);
            take(p.y - origin.y, Fit::Outside);
            take(p.z - origin.z, Fit::Outside);
        }
        if (IsArcMove(m.flag)) {
            const PlaneCurve arc = PlaneCurve::FromMove(m);
            for (const double t : {0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875}) {
                const CPoint2D along = arc.At(t);
                take(along.x - origin.x, Fit::Edge);
                take(along.y - origin.y, Fit::Edge);
            }
        }
    }
    return worst;
}

// The first line that holds a word the dialect does not read back.
std::string FirstRawText(IPostprocessor* postprocessor, const std::vector<std::string>& lines)
{
    std::vector<INT> codes(kNcMaxBlockTokens), kinds(kNcMaxBlockTokens);
    std::vector<VARIANT> values(kNcMaxBlockTokens);
    INT count = 0;
    std::string found;
    for (size_t n = 0; n < lines.size() && found.empty(); ++n) {
        if (FAILED(postprocessor->ParseBlock(lines[n].c_str(), &count, codes.data(), kinds.data(), values.data(),
                                             nullptr))) {
            found = "line " + std::to_string(n + 1) + " does not parse: " + lines[n];
            break;
        }
        for (INT t = 0; t < count; ++t)
            if (codes[t] == kNcRawText) {
                found = "line " + std::to_string(n + 1) + " holds a word the reader refuses: " + lines[n];
                break;
            }
    }
    postprocessor->ParseBlock("", &count, codes.data(), kinds.data(), values.data(), nullptr);
    return found;
}

} // namespace

ReadBackReport CheckProgramReadBack(const std::vector<CMove>& moves, const CToolRecord& tool, CMovePoint origin,
                                    const ReadBackLimits& limits)
{
    ReadBackReport report;
    CContourFeature feature;
    feature.m_name = "Read back";
    feature.m_params.tool = tool;
    for (const CMove& m : moves)
        if (!feature.AppendMove(m, nullptr).ok()) {
            report.difference = "the moves cannot be given to a feature";
            return report;
        }
    const Fit fit = ProgramFit(moves, origin);
    for (const ProgramLayout& layout : EveryProgramLayout()) {
        const auto fail = [&](const std::string& what) {
            if (report.difference.empty())
                report.difference = layout.Name() + ": " + what;
        };
        PostprocessorHolder pp(layout.dialect);
        CNcOutputContext context;
        context.postprocessor = pp.p;
        context.machine = layout.machine;
        context.origin = origin;
        context.tools = {tool};
        std::vector<std::string> lines;
        const Status written = feature.WriteNc(lines, -1, context);
        if (!written.ok()) {
            const bool outOfRange = written.error().code == FeatureError::CoordinateOutOfRange;
            report.outOfRange = report.outOfRange || outOfRange;
            if (!outOfRange)
                fail("the writer refused the program: " + ErrorText(written.error()));
            else if (fit == Fit::Inside)
                fail("refused as out of range, yet every number fits: " + ErrorText(written.error()));
            continue;
        }
        if (fit == Fit::Outside) {
            fail("written although a number lies outside the range the reader takes");
            continue;
        }
        ++report.layouts;
        const std::string refused = FirstRawText(pp.p, lines);
        if (!refused.empty()) {
            fail(refused);
            continue;
        }
        NcInterpretResult counts;
        const ProgramComparison drawn = CompareProgram(moves, DrawProgram(pp.p, lines, &counts), origin,
                                                       limits.tolerance);
        report.worstDistance = std::max(report.worstDistance, drawn.worstDistance);
        std::ostringstream comparison;
        comparison << drawn;
        if (counts.movesUnmatched > 0 || counts.entitiesFailed > 0)
            fail(std::to_string(counts.movesUnmatched) + " moves not drawn by the reader, " +
                 std::to_string(counts.entitiesFailed) + " entities not made");
        else if (!drawn.difference.empty() || drawn.worstDistance > limits.tolerance)
            fail("drawn unlike the toolpath: " + comparison.str());
        else if (drawn.mostPiecesPerMove > limits.mostBlocksPerMove)
            fail("a move printed in too many blocks: " + comparison.str());
        else if (drawn.shortestAddedPiece < limits.shortestAddedMove)
            fail("a printed move the toolpath has not: " + comparison.str());
        const std::string speeds =
            CheckFeedsAndSpeeds(pp.p, lines, tool.feedSpeed, tool.plungeSpeed, tool.spindleSpeed);
        if (!speeds.empty())
            fail(speeds);
    }
    return report;
}

} // namespace toolpathcheck
