// CSimulation: stepping the tool along the program's lines.
#include "addins/milling/core/simulation/simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "nctokens.h"
#include "platform/kernel/tickcount.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// An arc whose end meets its start within this angle runs the full circle
// (radians).
constexpr double kFullCircleAngle = 1e-9;

// Straight-line distance in three dimensions, used as the length of a straight segment.
double Distance(const CMovePoint& a, const CMovePoint& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

} // namespace

SimulationSegment SimulationSegment::Straight(const CMovePoint& from, const CMovePoint& to)
{
    SimulationSegment segment;
    segment.start = from;
    segment.end = to;
    segment.length = Distance(from, to);
    return segment;
}

SimulationSegment SimulationSegment::FromMove(const CMove& move)
{
    // A move that is not an arc, or an arc whose radius is not above 0 (NaN included), becomes a
    // straight segment from start to end.
    if (!IsArcMove(move.flag) || !(move.radius > 0.0))
        return Straight(move.start, move.end);
    SimulationSegment segment;
    segment.start = move.start;
    segment.end = move.end;
    segment.arc = true;
    segment.clockwise = IsClockwiseArc(move.flag);
    segment.centre = move.centre;
    segment.radius = move.radius;
    // Angles are taken in the xy plane only; z is not part of the arc, and PointAt moves it
    // linearly.
    const double a0 = std::atan2(move.start.y - move.centre.y, move.start.x - move.centre.x);
    const double a1 = std::atan2(move.end.y - move.centre.y, move.end.x - move.centre.x);
    double sweep = segment.clockwise ? a0 - a1 : a1 - a0;
    // Brings the sweep into (kFullCircleAngle, 2π + kFullCircleAngle], so an end that meets its
    // start gives a full circle. Counter-clockwise from angle 0 to π/2 gives π/2; clockwise, the
    // raw −π/2 is raised to 3π/2.
    while (sweep <= kFullCircleAngle)
        sweep += 2.0 * kPi;
    while (sweep > 2.0 * kPi + kFullCircleAngle)
        sweep -= 2.0 * kPi;
    segment.sweepRad = sweep;
    // Arc length counts the plan distance only; any change in z along the arc adds nothing.
    segment.length = move.radius * sweep;
    return segment;
}

CMovePoint SimulationSegment::PointAt(double distance) const
{
    // A zero or NaN length returns the start, which avoids dividing by it.
    if (!(length > 0.0))
        return start;
    // The fraction is held to 0..1, so distances past either end give that end.
    const double f = std::clamp(distance / length, 0.0, 1.0);
    if (!arc)
        return {start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f, start.z + (end.z - start.z) * f};
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    // Walks from the start angle by the swept fraction, backwards for clockwise; the point uses
    // the stored radius, so it can miss `end` when the end lies at another distance from the
    // centre.
    const double a = a0 + (clockwise ? -1.0 : 1.0) * sweepRad * f;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), start.z + (end.z - start.z) * f};
}

std::vector<SimulationLine> SimulationLinesFromBlocks(const std::vector<CNcWrittenBlock>& blocks)
{
    std::vector<SimulationLine> lines;
    lines.reserve(blocks.size());
    for (const CNcWrittenBlock& block : blocks) {
        SimulationLine line;
        line.tokens.reserve(block.codes.size());
        for (size_t i = 0; i < block.codes.size(); ++i) {
            SimulationToken token;
            token.code = block.codes[i];
            // Values of any other variant type leave integer and real at 0; `values` must have an
            // entry for each code.
            if (block.values[i].vt == VT_I4)
                token.integer = block.values[i].lVal;
            else if (block.values[i].vt == VT_R8)
                token.real = block.values[i].dblVal;
            line.tokens.push_back(token);
        }
        if (block.arc) {
            CMove move;
            move.flag = block.clockwise ? kMoveArcClockwise : kMoveArcCounterClockwise;
            move.start = block.start;
            move.end = block.end;
            move.centre = block.centre;
            // The radius a reader takes: from the printed start.
            move.radius = std::hypot(block.start.x - block.centre.x, block.start.y - block.centre.y);
            line.segment = SimulationSegment::FromMove(move);
        } else {
            line.segment = SimulationSegment::Straight(block.start, block.end);
        }
        line.row = static_cast<long>(block.line);
        lines.push_back(std::move(line));
    }
    return lines;
}

CSimulation::CSimulation(SimulationClock clock) : m_clock(std::move(clock))
{
    // An empty clock falls back to the system tick count.
    if (!m_clock)
        m_clock = [] { return GetTickCount(); };
}

// The speed factor, the marker and whether the tool is shown survive a new program; clearing
// m_steppingStarted makes the next step ignore the stale m_lastTick.
void CSimulation::SetLines(std::vector<SimulationLine> lines)
{
    m_lines = std::move(lines);
    m_lineIndex = 0;
    m_t = 0.0;
    m_rapidSpeed = kStartRapidSpeed;
    m_feedSpeed = kStartFeedSpeed;
    m_rapid = false;
    m_toolIndex = 0;
    m_colourFlag = false;
    m_running = false;
    m_steppingStarted = false;
    m_lastMarkedRow = -1;
}

void CSimulation::Start()
{
    if (m_running)
        return;
    // m_steppingStarted is left false by Stop or SetLines, so the first Step after this only reads
    // tokens and sets the time base.
    m_running = true;
    m_toolShown = true;
}

void CSimulation::Stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_steppingStarted = false;
}

bool CSimulation::SetSpeedFactor(double factor)
{
    // NaN, infinities and negatives are refused; 0 is accepted, and it gives every moving line an
    // infinite time, so the tool stands still.
    if (!std::isfinite(factor) || factor < 0.0)
        return false;
    m_speedFactor = factor;
    return true;
}

void CSimulation::ReadTokens(const SimulationLine& line)
{
    // Tokens apply in order, so a later token in the line wins. A feed value is per minute, stored
    // per second for the current motion: F600 after a linear code sets the feed speed to 10. Tool
    // numbers count from 1, and the index counts from 0.
    for (const SimulationToken& token : line.tokens) {
        switch (token.code) {
        case kNcRapid: m_rapid = true; break;
        case kNcLinear:
        case kNcArcClockwise:
        case kNcArcCounterClockwise: m_rapid = false; break;
        case kNcFeed: (m_rapid ? m_rapidSpeed : m_feedSpeed) = token.real / 60.0; break;
        case kNcTool: m_toolIndex = static_cast<long>(token.integer) - 1; break;
        case kNcM36: m_colourFlag = false; break;
        case kNcM35: m_colourFlag = true; break;
        default: break;
        }
    }
}

void CSimulation::Mark(long row)
{
    // Negative rows and a repeat of the last marked row are skipped; Step reads the current line
    // again on every call, and this keeps the marker to one call per line entered.
    if (row < 0 || row == m_lastMarkedRow)
        return;
    m_lastMarkedRow = row;
    if (m_marker)
        m_marker(row);
}

StepResult CSimulation::Step()
{
    const DWORD now = m_clock();
    if (m_lines.empty())
        return StepResult::Restarted;
    // Unsigned difference: a tick count that wrapped still gives the time.
    double budget = m_steppingStarted ? static_cast<double>(static_cast<DWORD>(now - m_lastTick)) / 1000.0 : 0.0;
    // Before stepping has started, the loop runs once only, to read the current line's tokens.
    while (!m_steppingStarted || budget > 0.0) {
        if (m_lineIndex < 0 || static_cast<size_t>(m_lineIndex) >= m_lines.size()) {
            m_lineIndex = 0;
            m_t = 0.0;
        }
        const SimulationLine& line = m_lines[static_cast<size_t>(m_lineIndex)];
        // Tokens are read on every pass, including a current line reached by an earlier step, so
        // the motion and speeds are those in force after this line.
        ReadTokens(line);
        if (!m_steppingStarted) {
            m_steppingStarted = true;
            break;
        }
        Mark(line.row);
        const double speed = (m_rapid ? m_rapidSpeed : m_feedSpeed) * m_speedFactor;
        // No way to go takes no time; no speed takes for ever (the tool
        // stays on the line).
        const double moveTime = !(line.segment.length > 0.0) ? 0.0
                                : speed > 0.0 ? line.segment.length / speed
                                              : std::numeric_limits<double>::infinity();
        // A 10-unit line at 10 units per second with m_t 0.5 has 0.5 s left; a budget of 0.2 s
        // moves m_t to 0.7. A zero-length line has no time left, so a positive budget always moves
        // past it.
        const double timeLeft = (1.0 - m_t) * moveTime;
        if (budget <= timeLeft) {
            // With infinite time the tool stays where it is on the line.
            m_t = std::isinf(moveTime) ? m_t : m_t + budget / moveTime;
            budget = 0.0;
            break;
        }
        // The line is finished; the rest of the budget moves on to the next line.
        budget -= timeLeft;
        m_t = 1.0;
        if (static_cast<size_t>(m_lineIndex) + 1 >= m_lines.size()) {
            // Back to the start; what is left of the time is dropped, so a
            // program shorter than one step never makes a step run it twice.
            m_lineIndex = 0;
            m_t = 0.0;
            m_lastTick = now;
            return StepResult::Restarted;
        }
        ++m_lineIndex;
        m_t = 0.0;
    }
    // Even a step whose budget ran out on the current line draws.
    m_lastTick = now;
    m_steppingStarted = true;
    return StepResult::Draw;
}

std::optional<CMovePoint> CSimulation::ToolPosition() const
{
    if (m_lineIndex < 0 || static_cast<size_t>(m_lineIndex) >= m_lines.size())
        return std::nullopt;
    const SimulationSegment& segment = m_lines[static_cast<size_t>(m_lineIndex)].segment;
    // t times the length gives the distance along the segment, so the tool point follows the arc
    // or line.
    return segment.PointAt(m_t * segment.length);
}
