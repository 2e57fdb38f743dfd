// Machining checks of NC programs (see toolpath_check.h): printed blocks
// read back through the postprocessor, their arcs measured, the program
// drawn as entities and its moves compared with the toolpath's.
#include "addins/milling/features/tests/toolpath_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "addins/milling/features/ncfilereader.h"
#include "addins/milling/features/ncprintedarc.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/geometry/geomtol.h"
#include "ientitycomponent.h"
#include "nctokens.h"
#include "objectmodel/vector3.h"
#include "postproc/postprocessor.h"

namespace toolpathcheck {

PostprocessorHolder::PostprocessorHolder(int dialect)
{
    EXPECT_EQ(yelk::CPostprocessor::Create(dialect, &p), S_OK);
}

PostprocessorHolder::~PostprocessorHolder()
{
    if (p)
        p->Release();
}

bool IsArcMotion(int motion) { return motion == kNcArcClockwise || motion == kNcArcCounterClockwise; }

std::vector<ReadBlock> ReadProgram(IPostprocessor* postprocessor, const std::vector<std::string>& lines,
                                   CMovePoint start)
{
    std::vector<ReadBlock> blocks;
    INT count = 0;
    INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
    VARIANT values[kNcMaxBlockTokens] = {};
    int motion = kNcRapid;
    CMovePoint at = start;
    for (const std::string& l : lines) {
        EXPECT_EQ(postprocessor->ParseBlock(l.c_str(), &count, codes, kinds, values, nullptr), S_OK);
        ReadBlock b;
        b.start = at;
        b.end = at;
        double i = 0, j = 0;
        bool word = false;
        for (INT t = 0; t < count; ++t) {
            switch (codes[t]) {
            case kNcRapid: case kNcLinear: case kNcArcClockwise: case kNcArcCounterClockwise:
                motion = codes[t];
                break;
            case kNcX: b.end.x = values[t].dblVal; word = true; break;
            case kNcY: b.end.y = values[t].dblVal; word = true; break;
            case kNcZ: b.end.z = values[t].dblVal; word = true; break;
            case kNcCentreI: i = values[t].dblVal; word = true; break;
            case kNcCentreJ: j = values[t].dblVal; word = true; break;
            default: break;
            }
        }
        if (!word)
            continue;
        b.motion = motion;
        b.centre = {at.x + i, at.y + j, at.z};
        blocks.push_back(b);
        at = b.end;
    }
    count = 0;
    postprocessor->ParseBlock("", &count, codes, kinds, values, nullptr);
    return blocks;
}

double WorstArcRadiusDifference(const std::vector<ReadBlock>& blocks)
{
    double worst = 0.0;
    for (const ReadBlock& b : blocks) {
        if (!IsArcMotion(b.motion))
            continue;
        const double r1 = std::hypot(b.start.x - b.centre.x, b.start.y - b.centre.y);
        const double r2 = std::hypot(b.end.x - b.centre.x, b.end.y - b.centre.y);
        worst = std::max(worst, std::fabs(r1 - r2));
    }
    return worst;
}

namespace {
CMovePoint Components(const CVector3& v) { return {v.x.GetValue(), v.y.GetValue(), v.z.GetValue()}; }
} // namespace

std::vector<DrawnMove> DrawProgram(IPostprocessor* postprocessor, const std::vector<std::string>& lines,
                                   NcInterpretResult* counts)
{
    RecordingDocument document;
    CNcFileReader reader(&document);
    std::vector<INT> codes(kNcMaxBlockTokens), kinds(kNcMaxBlockTokens), styles(kNcMaxLineLength);
    std::vector<VARIANT> values(kNcMaxBlockTokens);
    INT count = 0;
    for (const std::string& line : lines) {
        postprocessor->ParseBlock(line.c_str(), &count, codes.data(), kinds.data(), values.data(), styles.data());
        reader.AddLine(count, codes.data(), kinds.data(), values.data());
    }
    postprocessor->ParseBlock("", &count, codes.data(), kinds.data(), values.data(), styles.data());
    const NcInterpretResult interpreted = reader.Interpret();
    if (counts != nullptr)
        *counts = interpreted;
    std::vector<DrawnMove> drawn;
    for (const auto& record : document.records) {
        IUnknown* object = nullptr;
        if (record->GetObject(&object) != S_OK || object == nullptr)
            continue;
        DrawnMove m;
        ComPtr<ILineEntity> line;
        if (object->QueryInterface(IID_ILineEntity, line.ReceiveVoid()) != S_OK)
            continue;
        CVector3 start, end;
        line->GetStartPoint(&start);
        line->GetEndPoint(&end);
        m.start = Components(start);
        m.end = Components(end);
        ComPtr<IArcEntity> arc;
        if (object->QueryInterface(IID_IArcEntity, arc.ReceiveVoid()) == S_OK) {
            CVector3 centre, normal;
            arc->GetCenter(&centre);
            arc->GetNormal(&normal);
            m.arc = true;
            m.centre = Components(centre);
            m.ccw = normal.z.GetValue() > 0;
        }
        drawn.push_back(m);
    }
    return drawn;
}

namespace {
double Distance3(const CMovePoint& a, const CMovePoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
CMovePoint Minus(const CMovePoint& a, const CMovePoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
std::string Text(const CMovePoint& p)
{
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

// How many drawn moves stand before the toolpath's first move: the
// reader takes a program to start where it ended (a rerun), so the
// program's first positioning (Z up to the crossing height, X and Y, Z down
// to the start height) is drawn as up to three straight moves from the
// program's last position to the first point as printed: one up or down in
// place, one across at one height, one down or up in place, each left out
// where it moves nothing, the two in place going opposite ways. It is no
// move of the toolpath, whose first move starts at the first point. A
// drawn move of the toolpath never ends there before it: a move that
// changes no printed coordinate prints nothing.
size_t FirstPositioning(const std::vector<CMove>& moves, const std::vector<DrawnMove>& drawn, CMovePoint origin)
{
    if (moves.empty() || drawn.empty())
        return 0;
    constexpr double kParsed = 1e-9; // a printed number read back
    const auto printed = [](double v) { return NcGridCoordinate(NcGridValue(v)); };
    const CMovePoint start = Minus(moves.front().start, origin);
    const CMovePoint first{printed(start.x), printed(start.y), printed(start.z)};
    if (Distance3(drawn.front().start, first) <= kParsed)
        return 0;
    std::string shape; // 'V' in place, 'H' across
    for (size_t k = 0; k < drawn.size() && k < 3; ++k) {
        const DrawnMove& d = drawn[k];
        if (d.arc || (k > 0 && Distance3(drawn[k - 1].end, d.start) > kParsed))
            return 0;
        const bool inPlace = std::hypot(d.end.x - d.start.x, d.end.y - d.start.y) <= kParsed;
        const bool level = std::fabs(d.end.z - d.start.z) <= kParsed;
        if (inPlace == level)
            return 0; // along a slant
        shape += inPlace ? 'V' : 'H';
        if (Distance3(d.end, first) > kParsed)
            continue;
        if (shape != "H" && shape != "V" && shape != "VH" && shape != "HV" && shape != "VHV" && shape != "VV")
            return 0;
        if (shape.front() == 'V' && shape.back() == 'V' && shape.size() > 1 &&
            (drawn[0].end.z - drawn[0].start.z) * (d.end.z - d.start.z) >= 0.0)
            return 0; // both in place the same way
        return k + 1;
    }
    return 0;
}

double MoveLength(const CMove& m)
{
    const PlaneCurve c = PlaneCurve::FromMove(m);
    return std::hypot(c.Length(), m.end.z - m.start.z);
}

// How far a drawn point lies from the move (both in program coordinates).
double OffMove(const CMovePoint& p, const CMove& m)
{
    const double dz = std::fabs(p.z - m.end.z);
    const PlaneCurve c = PlaneCurve::FromMove(m);
    if (!c.arc && std::fabs(m.start.z - m.end.z) > 1e-12) {
        // A vertical or slanted line: its distance in space.
        const CMovePoint d = Minus(m.end, m.start), f = Minus(p, m.start);
        const double dd = d.x * d.x + d.y * d.y + d.z * d.z;
        const double t = std::clamp((f.x * d.x + f.y * d.y + f.z * d.z) / dd, 0.0, 1.0);
        return Distance3(p, {m.start.x + d.x * t, m.start.y + d.y * t, m.start.z + d.z * t});
    }
    return std::hypot(Distance({p.x, p.y}, c), dz);
}
} // namespace

std::string CompareDrawn(const std::vector<CMove>& moves, const std::vector<DrawnMove>& drawn, CMovePoint origin,
                         double tolerance)
{
    if (moves.empty())
        return drawn.empty() ? "" : "moves drawn for an empty toolpath";
    size_t next = FirstPositioning(moves, drawn, origin);
    CMovePoint at = Minus(moves.front().start, origin);
    for (size_t i = 0; i < moves.size(); ++i) {
        CMove m = moves[i];
        m.start = Minus(m.start, origin);
        m.end = Minus(m.end, origin);
        m.centre = Minus(m.centre, origin);
        std::ostringstream where;
        where << "move " << i << " to " << Text(m.end) << ": ";
        const bool fullTurn = IsArcMove(m.flag) && Distance3(m.start, m.end) < 1e-9;
        const auto check = [&](const DrawnMove& d) -> std::string {
            if (Distance3(d.start, at) > tolerance)
                return "drawn from " + Text(d.start) + " where the tool stands at " + Text(at);
            if (IsArcMove(m.flag) && d.arc) {
                if (d.ccw == IsClockwiseArc(m.flag))
                    return "drawn in the other sense";
                // The printed centre is a grid point near the true one.
                if (std::fabs(d.centre.x - m.centre.x) > tolerance || std::fabs(d.centre.y - m.centre.y) > tolerance)
                    return "drawn about " + Text(d.centre) + " for the centre " + Text(m.centre);
            } else if (d.arc) {
                return "a straight move drawn as an arc";
            } else if (OffMove({0.5 * (d.start.x + d.end.x), 0.5 * (d.start.y + d.end.y), 0.5 * (d.start.z + d.end.z)},
                               m) > tolerance) {
                return "drawn straight off the move's curve";
            }
            if (OffMove(d.end, m) > tolerance)
                return "drawn to " + Text(d.end) + " off the move";
            return "";
        };
        if (fullTurn) {
            if (next >= drawn.size())
                return where.str() + "a full circle not drawn";
            const DrawnMove& d = drawn[next++];
            if (!d.arc || Distance3(d.start, d.end) > tolerance)
                return where.str() + "a full circle drawn as something else, to " + Text(d.end);
            const std::string problem = check(d);
            if (!problem.empty())
                return where.str() + problem;
            at = d.end;
            continue;
        }
        int pieces = 0;
        const bool longArc = IsArcMove(m.flag) && MoveLength(m) > tolerance;
        while (Distance3(at, m.end) > tolerance || (longArc && pieces == 0)) {
            if (next >= drawn.size())
                return where.str() + "not drawn (nothing left)";
            if (++pieces > 64)
                return where.str() + "drawn in too many pieces";
            const DrawnMove& d = drawn[next++];
            const std::string problem = check(d);
            if (!problem.empty())
                return where.str() + problem;
            at = d.end;
        }
    }
    // The closing retract to the starting height.
    if (next < drawn.size()) {
        const DrawnMove& d = drawn[next];
        const double startZ = moves.front().start.z - origin.z;
        if (!d.arc && std::hypot(d.end.x - at.x, d.end.y - at.y) <= tolerance && std::fabs(d.end.z - startZ) <= tolerance)
            ++next;
    }
    if (next != drawn.size())
        return "drawn moves beyond the toolpath, from " + Text(drawn[next].start);
    return "";
}

namespace {

// The point of a move at t in [0, 1], in space.
CMovePoint MoveAt(const CMove& m, double t)
{
    const CPoint2D p = PlaneCurve::FromMove(m).At(t);
    return {p.x, p.y, m.start.z + (m.end.z - m.start.z) * t};
}

PlaneCurve DrawnCurve(const DrawnMove& d)
{
    if (d.arc)
        return PlaneCurve::Arc({d.centre.x, d.centre.y}, {d.start.x, d.start.y}, {d.end.x, d.end.y}, d.ccw);
    return PlaneCurve::Line({d.start.x, d.start.y}, {d.end.x, d.end.y});
}

CMovePoint DrawnAt(const DrawnMove& d, double t)
{
    if (!d.arc)
        return {d.start.x + (d.end.x - d.start.x) * t, d.start.y + (d.end.y - d.start.y) * t,
                d.start.z + (d.end.z - d.start.z) * t};
    const CPoint2D p = DrawnCurve(d).At(t);
    return {p.x, p.y, d.start.z};
}

double DrawnLength(const DrawnMove& d)
{
    if (d.arc)
        return DrawnCurve(d).Length();
    return Distance3(d.start, d.end);
}

double OffDrawn(const CMovePoint& p, const DrawnMove& d)
{
    if (!d.arc) {
        const CMovePoint v = Minus(d.end, d.start), f = Minus(p, d.start);
        const double vv = v.x * v.x + v.y * v.y + v.z * v.z;
        const double t = vv > 0 ? std::clamp((f.x * v.x + f.y * v.y + f.z * v.z) / vv, 0.0, 1.0) : 0.0;
        return Distance3(p, {d.start.x + v.x * t, d.start.y + v.y * t, d.start.z + v.z * t});
    }
    return std::hypot(Distance({p.x, p.y}, DrawnCurve(d)), p.z - d.start.z);
}

constexpr int kSamples = 24;

// How far the move leads from p at most, taken at points along it.
double FarthestFrom(const CMove& m, const CMovePoint& p)
{
    double farthest = 0.0;
    for (int k = 0; k <= 4 * kSamples; ++k)
        farthest = std::max(farthest, Distance3(MoveAt(m, static_cast<double>(k) / (4 * kSamples)), p));
    return farthest;
}

} // namespace

ProgramComparison CompareProgram(const std::vector<CMove>& moves, const std::vector<DrawnMove>& drawn,
                                 CMovePoint origin, double tolerance)
{
    ProgramComparison result;
    result.shortestAddedPiece = std::numeric_limits<double>::infinity();
    if (moves.empty()) {
        result.difference = drawn.empty() ? "" : "moves drawn for an empty toolpath";
        return result;
    }
    size_t next = FirstPositioning(moves, drawn, origin);
    CMovePoint at = Minus(moves.front().start, origin);
    for (size_t i = 0; i < moves.size(); ++i) {
        CMove m = moves[i];
        m.start = Minus(m.start, origin);
        m.end = Minus(m.end, origin);
        m.centre = Minus(m.centre, origin);
        std::ostringstream where;
        where << "move " << i << " to " << Text(m.end) << ": ";
        const bool fullTurn = IsArcMove(m.flag) && Distance3(m.start, m.end) < 1e-9;
        std::vector<const DrawnMove*> pieces;
        if (fullTurn && next < drawn.size() && drawn[next].arc) {
            pieces.push_back(&drawn[next++]);
        } else if (fullTurn) {
            // A circle too small for an arc block: the straight moves along
            // it, as long as they keep near it, or nothing at all.
            while (next < drawn.size() && !drawn[next].arc && pieces.size() <= 64 &&
                   OffMove(drawn[next].end, m) <= tolerance &&
                   OffMove(DrawnAt(drawn[next], 0.5), m) <= tolerance)
                pieces.push_back(&drawn[next++]);
            if (!pieces.empty())
                at = pieces.back()->end;
        }
        // An arc that ends within the tolerance of where it starts but runs
        // nearly a full turn is drawn all the same, unless it keeps within
        // the tolerance of where the tool stands all along.
        const bool longArc = IsArcMove(m.flag) && MoveLength(m) > tolerance && FarthestFrom(m, at) > tolerance;
        while (!fullTurn && (Distance3(at, m.end) > tolerance || (longArc && pieces.empty()))) {
            if (next >= drawn.size()) {
                result.difference = where.str() + "not drawn (nothing left)";
                return result;
            }
            if (pieces.size() > 64) {
                result.difference = where.str() + "drawn in too many pieces";
                return result;
            }
            pieces.push_back(&drawn[next]);
            at = drawn[next++].end;
        }
        // A move the print grid left within the tolerance of where the one
        // before ended still takes its own block when that block leads
        // nearer its end: a short straight move, or a short arc (printed as
        // the straight move it cannot be told from, or as an arc). Else
        // that block would be counted to the move after it, as a move the
        // toolpath has not.
        if (!fullTurn && pieces.empty() && next < drawn.size() && (IsArcMove(m.flag) || !drawn[next].arc) &&
            Distance3(drawn[next].end, m.end) < Distance3(at, m.end) && Distance3(drawn[next].end, m.end) <= tolerance) {
            pieces.push_back(&drawn[next]);
            at = drawn[next++].end;
        }
        for (const DrawnMove* d : pieces) {
            if (d->arc && !IsArcMove(m.flag)) {
                result.difference = where.str() + "a straight move drawn as an arc";
                return result;
            }
            if (d->arc && d->ccw == IsClockwiseArc(m.flag)) {
                result.difference = where.str() + "drawn in the other sense";
                return result;
            }
        }
        if (fullTurn && !pieces.empty())
            at = pieces.back()->end;
        // Both ways: every point of the pieces near the move, and every
        // point of the move near one of the pieces.
        double worst = 0.0;
        if (!pieces.empty()) {
            if (Distance3(pieces.front()->start, m.start) > worst)
                worst = Distance3(pieces.front()->start, m.start);
            for (const DrawnMove* d : pieces)
                for (int k = 0; k <= kSamples; ++k)
                    worst = std::max(worst, OffMove(DrawnAt(*d, static_cast<double>(k) / kSamples), m));
            for (int k = 0; k <= kSamples * static_cast<int>(pieces.size()); ++k) {
                const CMovePoint p = MoveAt(m, static_cast<double>(k) / (kSamples * pieces.size()));
                double nearest = std::numeric_limits<double>::infinity();
                for (const DrawnMove* d : pieces)
                    nearest = std::min(nearest, OffDrawn(p, *d));
                worst = std::max(worst, nearest);
            }
        } else {
            // A move printed as nothing: off by how far it leads from where
            // the tool stays.
            worst = FarthestFrom(m, at);
        }
        if (worst > result.worstDistance) {
            result.worstDistance = worst;
            result.worstDistanceMove = i;
        }
        if (worst > tolerance && result.difference.empty())
            result.difference = where.str() + "drawn " + std::to_string(worst) + " off the move";
        if (pieces.size() > result.mostPiecesPerMove) {
            result.mostPiecesPerMove = pieces.size();
            result.mostPiecesMove = i;
        }
        const double length = MoveLength(m);
        for (const DrawnMove* d : pieces) {
            const double pieceLength = DrawnLength(*d);
            if (pieceLength < length - tolerance && pieceLength < result.shortestAddedPiece) {
                result.shortestAddedPiece = pieceLength;
                result.shortestAddedMove = i;
            }
        }
    }
    // The closing retract to the starting height.
    if (next < drawn.size()) {
        const DrawnMove& d = drawn[next];
        const double startZ = moves.front().start.z - origin.z;
        if (!d.arc && std::hypot(d.end.x - at.x, d.end.y - at.y) <= tolerance && std::fabs(d.end.z - startZ) <= tolerance)
            ++next;
    }
    if (next != drawn.size() && result.difference.empty())
        result.difference = "drawn moves beyond the toolpath, from " + Text(drawn[next].start);
    return result;
}

std::ostream& operator<<(std::ostream& out, const ProgramComparison& c)
{
    out << "worst distance " << c.worstDistance << " (move " << c.worstDistanceMove << "), at most "
        << c.mostPiecesPerMove << " blocks a move (move " << c.mostPiecesMove << "), shortest added move ";
    if (std::isinf(c.shortestAddedPiece))
        out << "none";
    else
        out << c.shortestAddedPiece << " (move " << c.shortestAddedMove << ")";
    if (!c.difference.empty())
        out << "; " << c.difference;
    return out;
}

std::string CheckFeedsAndSpeeds(IPostprocessor* postprocessor, const std::vector<std::string>& lines, double feed,
                                double plunge, double spindle, bool invertedZ)
{
    INT count = 0;
    INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
    VARIANT values[kNcMaxBlockTokens] = {};
    int motion = 0;
    bool spindleOn = false;
    double rate = -1.0; // none in force
    CMovePoint at;
    std::string problem;
    for (size_t n = 0; n < lines.size() && problem.empty(); ++n) {
        const std::string& line = lines[n];
        if (line.rfind("Phase", 0) == 0) {
            spindleOn = false; // each feature starts its own spindle and rate
            rate = -1.0;
            continue;
        }
        if (FAILED(postprocessor->ParseBlock(line.c_str(), &count, codes, kinds, values, nullptr)))
            return "line " + std::to_string(n) + " does not parse: " + line;
        CMovePoint end = at;
        bool moves = false, arc = false, hasF = false, hasS = false, hasM3 = false;
        double f = 0.0, sValue = 0.0;
        for (INT t = 0; t < count; ++t) {
            switch (codes[t]) {
            case kNcRapid: case kNcLinear: case kNcArcClockwise: case kNcArcCounterClockwise:
                motion = codes[t];
                break;
            case kNcX: end.x = values[t].dblVal; moves = true; break;
            case kNcY: end.y = values[t].dblVal; moves = true; break;
            case kNcZ: end.z = values[t].dblVal; moves = true; break;
            case kNcCentreI: case kNcCentreJ: moves = true; arc = true; break;
            case kNcFeed: hasF = true; f = values[t].dblVal; break;
            case kNcSpindleSpeed: hasS = true; sValue = values[t].dblVal; break;
            case kNcSpindleClockwise: hasM3 = true; break;
            case kNcRawText: return "line " + std::to_string(n) + " holds a word the dialect does not read: " + line;
            default: break;
            }
        }
        const auto at_ = [&](const std::string& what) { return "line " + std::to_string(n) + " (" + line + "): " + what; };
        if (hasS || hasM3) {
            if (!(hasS && hasM3))
                problem = at_("S and M3 apart");
            else if (std::fabs(sValue - spindle) > 5e-4)
                problem = at_("spindle speed " + std::to_string(sValue));
            spindleOn = true;
            rate = -1.0; // a feature's first feed block carries F again
        }
        if (moves || hasF) {
            const bool feedMove = motion != kNcRapid && motion != 0;
            if (!feedMove && hasF) {
                problem = at_("F on a rapid");
            } else if (feedMove && moves) {
                if (!spindleOn)
                    problem = at_("a feed move before the spindle starts");
                const bool down = invertedZ ? end.z > at.z : end.z < at.z;
                // A plunge keeps X and Y as read, to the last digit.
                const bool plunging = !arc && ExactlyEqual(end.x, at.x) && ExactlyEqual(end.y, at.y) && down;
                const double wanted = plunging ? plunge : feed;
                if (hasF && std::fabs(f - rate) < 5e-4)
                    problem = at_("F repeats the rate in force");
                if (hasF)
                    rate = f;
                if (problem.empty() && std::fabs(rate - wanted) > 5e-4)
                    problem = at_("runs at " + std::to_string(rate) + " instead of " + std::to_string(wanted));
            }
        }
        if (moves)
            at = end;
    }
    count = 0;
    postprocessor->ParseBlock("", &count, codes, kinds, values, nullptr);
    return problem;
}

} // namespace toolpathcheck
