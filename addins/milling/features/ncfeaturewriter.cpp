// CMillingFeature::WriteNc and CNcFeatureWriter: the feature's moves as NC
// blocks, built as token blocks and formatted by the operation's
// postprocessor.
//
// Per feature: an optional "Phase n" heading; on the program's first
// feature its first block, G17 G90 G71 (the XY plane, absolute coordinates,
// millimetres); where the feature's mill is not the one the feature before
// called, M5; a comment naming the mill and its diameter and T with the
// mill's place in the tool store; where the mill changed, M0, so that the
// person at the machine changes it; the first positioning, rapids that go
// sideways only at the program's crossing height (above every feature of
// it) and down only above the first move's start: G0 Z up to that height
// alone, X and Y, then Z down to the start height (each where it moves the
// tool; at the program's start and after M0, where the tool may stand
// anywhere, Z and X Y are always written); one block per move that changes
// something (no empty lines); a G0 Z retract to the height the feature
// started at; and, on the program's last feature with moves only, the
// program end. I and J are offsets of the arc centre
// from the arc's printed start point. Points are written relative to the
// operation origin, Z negated with Inverted-Z.
//
// A program is refused, before anything is written, when a coordinate would
// print outside the range the NC words hold (-99999.999 <= v <= 99999.999,
// as the reader takes them), or when the feature's mill cannot be called
// by its place in the tool store (not there, or changed since).
//
// Feeds and speeds: before the feature's first feed block a block of its own
// starts the spindle (S with the tool's spindle speed, M3). Each feed block
// whose rate differs from the one in force carries F after its other words:
// the plunge rate on a straight feed move that goes down in Z only, the feed
// rate on every other feed move; the first feed block of a feature always
// carries it, so a program never relies on a rate left from another one.
//
// Every number is printed on the grid of 0.001, so the blocks track the
// position as printed (what a controller reads) rather than the true one: a
// coordinate is written when its printed value changes, and an arc's printed
// centre is chosen on the grid so that the printed start and end lie at the
// same radius within 0.0005 (ncprintedarc.h); an arc may print as two or
// more blocks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/ncprintedarc.h"
#include "addins/milling/features/numbertext.h"
#include "ipostprocessor.h"

class CNcTokenBlock {
public:
    CNcTokenBlock() = default;
    // A text value points into the block itself.
    CNcTokenBlock(const CNcTokenBlock&) = delete;
    CNcTokenBlock& operator=(const CNcTokenBlock&) = delete;
    void Add(INT code) { Push(code, kNcKindNone, VARIANT{}); }
    void AddInteger(INT code, int value)
    {
        VARIANT v{};
        v.vt = VT_I4;
        v.lVal = value;
        Push(code, kNcKindInteger, v);
    }
    void AddReal(INT code, double value)
    {
        VARIANT v{};
        v.vt = VT_R8;
        v.dblVal = value;
        Push(code, kNcKindReal, v);
    }
    // The block keeps the text; a block holds one.
    void AddText(INT code, std::string text)
    {
        m_text = std::move(text);
        VARIANT v{};
        v.vt = kNcTextVariantType;
        v.pcVal = m_text.data();
        Push(code, kNcKindText, v);
    }

    int Count() const { return m_count; }
    const INT* Codes() const { return m_codes; }
    const INT* Kinds() const { return m_kinds; }
    const VARIANT* Values() const { return m_values; }

private:
    void Push(INT code, INT kind, const VARIANT& value)
    {
        if (m_count >= kMaxTokens)
            return; // the blocks built here hold at most seven tokens (N G X Y I J F)
        m_codes[m_count] = code;
        m_kinds[m_count] = kind;
        m_values[m_count] = value;
        ++m_count;
    }
    static constexpr int kMaxTokens = 8;
    std::string m_text;
    int m_count = 0;
    INT m_codes[kMaxTokens] = {};
    INT m_kinds[kMaxTokens] = {};
    VARIANT m_values[kMaxTokens] = {};
};

namespace {

// The speeds a controller reads: F and S words take values from 0.001 up to
// (not including) 99999.999, as printed with three decimals.
bool PrintableSpeed(double value)
{
    if (!std::isfinite(value) || value <= 0.0 || value >= kNcFeedMax)
        return false;
    const int64_t printed = NcGridValue(value);
    return printed >= NcGridValue(kNcFeedMin) && printed < NcGridValue(kNcFeedMax);
}

// How far X or Y of a straight descent may move and still print unchanged
// (two grid steps: the rounding of both ends and an arc's end moved by one).
constexpr double kPlungeReach = 2.0 * kNcGridStep;

std::string SpeedText(double value) { return NumberText(value, 3, Decimals::Kept); }

// The printed values X, Y, Z, I and J take: the reader reads
// -99999.999 <= v <= 99999.999, as far one way as the other.
bool PrintableCoordinate(int64_t printed)
{
    return printed >= NcGridValue(kNcCoordinateMin) && printed <= NcGridValue(kNcCoordinateMax);
}

bool PrintableCoordinate(double value)
{
    // Beyond the range by far (and never rounded): no grid value is asked for.
    return std::isfinite(value) && std::fabs(value) < 2.0 * kNcCoordinateMax && PrintableCoordinate(NcGridValue(value));
}

const char* CoordinateName(INT code)
{
    switch (code) {
    case kNcX: return "X";
    case kNcY: return "Y";
    case kNcZ: return "Z";
    case kNcCentreI: return "I";
    case kNcCentreJ: return "J";
    default: return "?";
    }
}

// How a program names a mill to the person at the machine: its name and
// diameter ("Mill 6, diameter 6").
std::string MillText(const CToolRecord& tool) { return tool.name + ", diameter " + NumberText(tool.diameter, 3); }

// What a tool is, as a person tells tools apart: "a drill of diameter 6".
std::string KindText(const CToolRecord& tool)
{
    const std::string kind = tool.toolType == 1   ? "a mill"
                             : tool.toolType == 2 ? "a drill"
                                                  : "a tool of type " + std::to_string(tool.toolType);
    return kind + " of diameter " + NumberText(tool.diameter, 3);
}

std::string CoordinateText(INT code, double value, size_t move)
{
    return std::string(CoordinateName(code)) + " " + NumberText(value, 3, Decimals::Kept) + " of move " +
           std::to_string(move + 1);
}

} // namespace

bool IsPlungeMove(const CMove& move)
{
    return IsFeedMove(move.flag) && IsLineMove(move.flag) && std::fabs(move.end.x - move.start.x) <= kPlungeReach &&
           std::fabs(move.end.y - move.start.y) <= kPlungeReach && move.end.z < move.start.z;
}

bool CNcFeatureWriter::Emit(const CNcTokenBlock& block, bool separate, const PrintedPoint& from,
                            const PrintedPoint& to, const NcGridPoint* centre, bool clockwise,
                            std::vector<std::string>& lines)
{
    // A number the reader would not take back is never printed.
    for (int i = 0; i < block.Count(); ++i) {
        const INT code = block.Codes()[i];
        if (code >= kNcX && code <= kNcCentreJ && !PrintableCoordinate(NcGridValue(block.Values()[i].dblVal))) {
            m_coordinateRefused = CoordinateRefusal{code, block.Values()[i].dblVal, m_nextMove};
            return false;
        }
    }
    char text[kNcMaxLineLength] = {};
    const HRESULT hr = m_context.postprocessor->FormatBlock(block.Count(), block.Codes(), block.Kinds(),
                                                           block.Values(), text, nullptr, separate ? 1 : 0);
    if (FAILED(hr))
        return false;
    lines.emplace_back(text);
    if (m_blocks != nullptr) {
        CNcWrittenBlock written;
        written.line = lines.size() - 1;
        written.codes.assign(block.Codes(), block.Codes() + block.Count());
        written.values.assign(block.Values(), block.Values() + block.Count());
        // A text would point into the block, which goes: the sink keeps no
        // texts (no reader of it needs the comment).
        for (VARIANT& value : written.values)
            if (value.vt == kNcTextVariantType)
                value = VARIANT{};
        written.start = Unmap(from);
        written.end = Unmap(to);
        if (centre != nullptr) {
            written.arc = true;
            written.clockwise = clockwise;
            written.centre = Unmap({centre->x, centre->y, from.z});
        }
        m_blocks->push_back(std::move(written));
    }
    return true;
}

CNcFeatureWriter::CNcFeatureWriter(CMillingFeature& feature, int number, CNcOutputContext& context)
    : m_feature(feature), m_context(context), m_number(number), m_blockNumber(context.nextBlockNumber)
{
}

CMovePoint CNcFeatureWriter::Map(const CMovePoint& p) const
{
    CMovePoint q{p.x - m_context.origin.x, p.y - m_context.origin.y, p.z - m_context.origin.z};
    if (m_context.invertedZ)
        q.z = -q.z;
    return q;
}

CMovePoint CNcFeatureWriter::Unmap(const PrintedPoint& p) const
{
    const double z = NcGridCoordinate(p.z);
    return {NcGridCoordinate(p.x) + m_context.origin.x, NcGridCoordinate(p.y) + m_context.origin.y,
            (m_context.invertedZ ? -z : z) + m_context.origin.z};
}

Status CNcFeatureWriter::CheckSpeeds()
{
    const CToolRecord& tool = m_feature.m_params.tool;
    const bool plunges = m_feature.HasPlungeMoves();
    if (!m_feature.HasFeedMoves())
        return Ok{};
    // Each field a feed move needs must print as a word the controller
    // reads: a zero or missing F stops it at the first feed block, or lets
    // it run at a rate left from another program.
    const struct {
        const char* field;
        double value;
        bool needed;
    } speeds[] = {
        {"Spindle Speed", tool.spindleSpeed, true},
        {"Feed Speed", tool.feedSpeed, true},
        {"Plunge Speed", tool.plungeSpeed, plunges},
    };
    for (const auto& speed : speeds) {
        if (speed.needed && !PrintableSpeed(speed.value)) {
            m_stage = Stage::Done;
            return Error{FeatureError::BadSpeed, m_feature.m_name + ": " + speed.field + " " + SpeedText(speed.value)};
        }
    }
    m_feedRate = NcGridValue(tool.feedSpeed);
    m_plungeRate = plunges ? NcGridValue(tool.plungeSpeed) : m_feedRate;
    m_spindleSpeed = NcGridValue(tool.spindleSpeed);
    return Ok{};
}

Status CNcFeatureWriter::CheckCoordinates()
{
    // What the blocks will print, before anything is written: every end
    // point and the start. An arc whose centre lies too far from its start
    // for I and J prints as straight moves (PrintArc), so its centre only
    // has to be a number. The printed numbers may still move by a grid step
    // (an arc's end chosen next to the true one, the corners of an arc
    // printed straight); Emit refuses those that then leave the range. The
    // feature's extents answer at once; only a program that does not fit
    // looks for its first number outside, to name it.
    const CMoveExtents& extents = m_feature.Extents();
    if (extents.finite) {
        const CMovePoint low = Map(extents.low);
        const CMovePoint high = Map(extents.high);
        const double fits[] = {low.x, high.x, low.y, high.y, low.z, high.z};
        if (std::all_of(std::begin(fits), std::end(fits), [](double v) { return PrintableCoordinate(v); }))
            return Ok{};
    }
    const std::vector<CMove>& moves = m_feature.Moves();
    for (size_t i = 0; i < moves.size(); ++i) {
        const CMove& move = moves[i];
        const CMovePoint start = Map(move.start);
        const CMovePoint end = Map(move.end);
        struct {
            INT code;
            double value;
        } const words[] = {
            {kNcX, start.x}, {kNcY, start.y}, {kNcZ, start.z}, {kNcX, end.x}, {kNcY, end.y}, {kNcZ, end.z},
        };
        for (const auto& word : words)
            if (!PrintableCoordinate(word.value))
                return OutOfRange(word.code, word.value, i);
        if (IsArcMove(move.flag)) {
            const CMovePoint centre = Map(move.centre);
            if (!std::isfinite(centre.x - start.x))
                return OutOfRange(kNcCentreI, centre.x - start.x, i);
            if (!std::isfinite(centre.y - start.y))
                return OutOfRange(kNcCentreJ, centre.y - start.y, i);
        }
    }
    return Ok{};
}

Result<int> CNcFeatureWriter::ToolPlace() const
{
    const CToolRecord& mill = m_feature.m_params.tool;
    const std::string what = m_feature.m_name + ": " + MillText(mill);
    const std::vector<CToolRecord>& tools = m_context.tools;
    for (size_t i = 0; i < tools.size(); ++i) {
        if (tools[i].name != mill.name)
            continue;
        // Names are unique in a store: this is the tool the person chose,
        // unless the store changed it since. Called by its place, another
        // diameter would cut every wall off by the difference, another
        // corner radius leave other floors and corners, and the program
        // would name a mill the toolpath was not made for.
        const bool otherKind =
            tools[i].toolType != mill.toolType || !(std::fabs(tools[i].diameter - mill.diameter) <= kNcGridStep / 2);
        const std::string changed = ChangedToolDimensions(mill, tools[i], kNcGridStep / 2);
        if (otherKind || !changed.empty()) {
            const std::string tool =
                m_feature.m_name + ": the tool store's \"" + mill.name + "\" at place " + std::to_string(i + 1);
            const std::string kind =
                otherKind ? " is " + KindText(tools[i]) + ", not the " + KindText(mill).substr(2) +
                                " the toolpath was computed with"
                          : "";
            const std::string dimensions = changed.empty() ? "" : (otherKind ? ", and has " : " has ") + changed;
            return Error{FeatureError::ToolChangedInStore, tool + kind + dimensions};
        }
        if (i + 1 > static_cast<size_t>(kNcToolMax))
            return Error{FeatureError::ToolPlaceOutOfRange, what + " at place " + std::to_string(i + 1)};
        return static_cast<int>(i + 1);
    }
    return Error{FeatureError::ToolNotInStore, what};
}

template <typename Words>
bool CNcFeatureWriter::WriteStill(const PrintedPoint& at, const Words& words, std::vector<std::string>& lines)
{
    CNcTokenBlock block;
    if (m_context.machine.lineNumbers)
        block.AddInteger(kNcBlockNumber, m_blockNumber++);
    words(block);
    return Emit(block, m_context.machine.separator, at, at, nullptr, false, lines);
}

bool CNcFeatureWriter::WriteToolCall(int place, std::vector<std::string>& lines)
{
    // The tool stands where the feature before left it, or, where that is
    // not known, where the first positioning will show it: above the first
    // point at the crossing height.
    const PrintedPoint at = m_toolAt.value_or(PrintedPoint{m_first.x, m_first.y, m_crossing});
    const auto write = [&](const auto& words) { return WriteStill(at, words, lines); };
    if (!m_context.programStarted) {
        // The program says what its numbers mean before the first of them.
        const bool written = write([](CNcTokenBlock& block) {
            block.Add(kNcPlaneXY);
            block.Add(kNcAbsolute);
            block.Add(kNcMetric);
        });
        if (!written)
            return false;
        m_context.programStarted = true;
    }
    // Another mill: the spindle stops, the program names the mill and
    // stops, so that the person at the machine changes it.
    const bool change = m_context.toolInSpindle != 0 && m_context.toolInSpindle != place;
    if (change && !write([](CNcTokenBlock& block) { block.Add(kNcSpindleStop); }))
        return false;
    if (!write([&](CNcTokenBlock& block) { block.AddText(kNcComment, MillText(m_feature.m_params.tool)); }) ||
        !write([&](CNcTokenBlock& block) { block.AddInteger(kNcTool, place); }))
        return false;
    if (change && !write([](CNcTokenBlock& block) { block.Add(kNcProgramStop); }))
        return false;
    if (change)
        m_toolAt.reset(); // the person may leave the mill anywhere
    m_context.toolInSpindle = place;
    return true;
}

int64_t CNcFeatureWriter::CrossingHeight() const
{
    double top = m_feature.Extents().high.z;
    if (m_context.crossingHeight && *m_context.crossingHeight > top)
        top = *m_context.crossingHeight;
    return NcGridValue(Map({0.0, 0.0, top}).z);
}

bool CNcFeatureWriter::Below(int64_t z, int64_t height) const
{
    return m_context.invertedZ ? z > height : z < height;
}

bool CNcFeatureWriter::WriteRapid(const PrintedPoint& from, const PrintedPoint& to, bool across,
                                  std::vector<std::string>& lines)
{
    const CNcMachineSettings& machine = m_context.machine;
    CNcTokenBlock block;
    if (machine.lineNumbers)
        block.AddInteger(kNcBlockNumber, m_blockNumber++);
    if (m_motion != kNcRapid || !machine.modal)
        block.Add(kNcRapid);
    m_motion = kNcRapid;
    if (across) {
        block.AddReal(kNcX, NcGridCoordinate(to.x));
        block.AddReal(kNcY, NcGridCoordinate(to.y));
    } else {
        block.AddReal(kNcZ, NcGridCoordinate(to.z));
    }
    return Emit(block, machine.separator, from, to, nullptr, false, lines);
}

bool CNcFeatureWriter::WriteFirstPositioning(std::vector<std::string>& lines)
{
    // A rapid moves sideways only at the crossing height, which clears every
    // feature of the program, and goes down only above the first move's
    // start: so the tool goes up first (where it stands lower), then
    // across, then down to the start height. A tool that stands lower than
    // the next start and goes down first would plunge at rapid into a boss
    // it then crosses. Where the tool stands is not known at the program's
    // start and after a program stop (the person may leave the mill
    // anywhere, lower too): there Z goes to the crossing height in a block
    // of its own and X and Y follow whatever they were, and neither block
    // has a stretch to show (both stay above the first point, where the
    // descent starts). Between features the tool stands where the retract
    // before left it, and the blocks take it from there.
    const bool known = m_toolAt.has_value();
    PrintedPoint at = known ? *m_toolAt : PrintedPoint{m_first.x, m_first.y, m_crossing};
    const bool across = !known || at.x != m_first.x || at.y != m_first.y;
    if (across && (!known || Below(at.z, m_crossing))) {
        const PrintedPoint up{at.x, at.y, m_crossing};
        if (!WriteRapid(at, up, false, lines))
            return false;
        at = up;
    }
    if (across) {
        const PrintedPoint over{m_first.x, m_first.y, at.z};
        if (!WriteRapid(at, over, true, lines))
            return false;
        at = over;
    }
    if (at.z != m_first.z && !WriteRapid(at, m_first, false, lines))
        return false;
    m_previous = m_first;
    return true;
}

Status CNcFeatureWriter::OutOfRange(INT code, double value, size_t move)
{
    m_stage = Stage::Done;
    return Error{FeatureError::CoordinateOutOfRange, m_feature.m_name + ": " + CoordinateText(code, value, move)};
}

Status CNcFeatureWriter::Refused(const char* what)
{
    m_stage = Stage::Done;
    if (m_coordinateRefused) {
        const CoordinateRefusal refused = *m_coordinateRefused;
        m_coordinateRefused.reset();
        return OutOfRange(refused.code, refused.value, refused.move);
    }
    return Error{FeatureError::FormatFailed, m_feature.m_name + ": " + what};
}

Status CNcFeatureWriter::Write(std::vector<std::string>& lines, size_t count)
{
    const size_t wanted = lines.size() + std::min(count, lines.max_size() - lines.size());
    if (m_stage == Stage::Start) {
        if (m_feature.Moves().empty()) {
            m_stage = Stage::Done;
            return Ok{};
        }
        if (m_context.postprocessor == nullptr) {
            m_stage = Stage::Done;
            return Error{FeatureError::NoPostprocessor, m_feature.m_name};
        }
        const Status speeds = CheckSpeeds();
        if (!speeds.ok())
            return speeds;
        const Status coordinates = CheckCoordinates();
        if (!coordinates.ok())
            return coordinates;
        const Result<int> place = ToolPlace();
        if (!place.ok()) {
            m_stage = Stage::Done;
            return place.error();
        }
        if (m_number > 0) {
            char heading[32];
            std::snprintf(heading, sizeof heading, "Phase% d", m_number);
            lines.emplace_back(heading);
        }
        const CMovePoint first = Map(m_feature.Moves().front().start);
        m_first = {NcGridValue(first.x), NcGridValue(first.y), NcGridValue(first.z)};
        m_context.RaiseCrossingOver(m_feature);
        m_crossing = CrossingHeight();
        // The tool stands where the feature before left it only once this
        // feature is written whole: a program refused on the way leaves
        // it unknown to the features after.
        m_toolAt = m_context.toolAt;
        m_context.toolAt.reset();
        if (!WriteToolCall(place.value(), lines))
            return Refused("tool call");
        if (!WriteFirstPositioning(lines))
            return Refused("first positioning");
        m_stage = Stage::Moves;
    }
    const std::vector<CMove>& moves = m_feature.Moves();
    while (m_stage == Stage::Moves && m_nextMove < moves.size() && lines.size() < wanted) {
        if (!WriteMove(moves[m_nextMove], lines))
            return Refused("move");
        ++m_nextMove;
    }
    if (m_stage == Stage::Moves && m_nextMove == moves.size() && lines.size() < wanted)
        return Finish(lines);
    return Ok{};
}

bool CNcFeatureWriter::WriteMove(const CMove& move, std::vector<std::string>& lines)
{
    const CNcMachineSettings& machine = m_context.machine;
    // One block: the motion code as the modal switch asks, then X and Y when
    // they change, then either I and J (arcs) or Z when it changes, then F
    // when the rate of a feed move differs from the one in force. The
    // spindle starts in a block of its own before the first feed block.
    auto block = [&](INT code, const PrintedPoint& end, const NcGridPoint* centre) -> bool {
        const bool feed = code != kNcRapid;
        if (feed && !m_spindleStarted) {
            const auto spindle = [&](CNcTokenBlock& block) {
                block.AddReal(kNcSpindleSpeed, NcGridCoordinate(m_spindleSpeed));
                block.Add(kNcSpindleClockwise);
            };
            if (!WriteStill(m_previous, spindle, lines))
                return false;
            m_spindleStarted = true;
        }
        CNcTokenBlock b;
        if (machine.lineNumbers)
            b.AddInteger(kNcBlockNumber, m_blockNumber++);
        if (code != m_motion || !machine.modal)
            b.Add(code);
        m_motion = code;
        if (end.x != m_previous.x)
            b.AddReal(kNcX, NcGridCoordinate(end.x));
        if (end.y != m_previous.y)
            b.AddReal(kNcY, NcGridCoordinate(end.y));
        if (centre != nullptr) {
            b.AddReal(kNcCentreI, NcGridCoordinate(centre->x - m_previous.x));
            b.AddReal(kNcCentreJ, NcGridCoordinate(centre->y - m_previous.y));
        } else if (end.z != m_previous.z) {
            b.AddReal(kNcZ, NcGridCoordinate(end.z));
        }
        if (feed) {
            const bool plunge = centre == nullptr && end.x == m_previous.x && end.y == m_previous.y &&
                                (m_context.invertedZ ? end.z > m_previous.z : end.z < m_previous.z);
            const int64_t rate = plunge ? m_plungeRate : m_feedRate;
            if (rate != m_rateInForce) {
                b.AddReal(kNcFeed, NcGridCoordinate(rate));
                m_rateInForce = rate;
            }
        }
        const PrintedPoint from = m_previous;
        m_previous = end;
        return Emit(b, machine.separator, from, end, centre, code == kNcArcClockwise, lines);
    };
    const INT code = !IsFeedMove(move.flag) ? kNcRapid
                     : IsLineMove(move.flag) ? kNcLinear
                     : IsClockwiseArc(move.flag) ? kNcArcClockwise
                                                 : kNcArcCounterClockwise;
    const CMovePoint end = Map(move.end);
    if (code == kNcArcClockwise || code == kNcArcCounterClockwise) {
        // Arcs are planar: Z stays where it is printed.
        const CMovePoint start = Map(move.start);
        const CMovePoint centre = Map(move.centre);
        const std::vector<NcPrintedArcPiece> pieces =
            PrintArc({m_previous.x, m_previous.y}, start.x, start.y, end.x, end.y, centre.x, centre.y,
                     code == kNcArcClockwise);
        for (const NcPrintedArcPiece& piece : pieces) {
            const PrintedPoint pieceEnd{piece.end.x, piece.end.y, m_previous.z};
            if (!(piece.straight ? block(kNcLinear, pieceEnd, nullptr) : block(code, pieceEnd, &piece.centre)))
                return false;
        }
        return true;
    }
    // A straight move that changes no printed coordinate writes no block at
    // all (no lone motion code or line number, no empty line); the motion
    // state stays that of the last block written.
    const PrintedPoint printed{NcGridValue(end.x), NcGridValue(end.y), NcGridValue(end.z)};
    if (printed.x == m_previous.x && printed.y == m_previous.y && printed.z == m_previous.z)
        return true;
    // A move shorter than the grid, left one grid step from its printed end
    // by an arc whose end was moved, prints nothing either: its block would
    // be a move of 0.001 the toolpath does not have. The position printed
    // stays within a grid step of the true one rounded, so skips never add up.
    const CMovePoint start = Map(move.start);
    const auto near = [](int64_t a, int64_t b) { return a - b <= 1 && b - a <= 1; };
    if (std::hypot(end.x - start.x, end.y - start.y, end.z - start.z) < kNcGridStep && near(printed.x, m_previous.x) &&
        near(printed.y, m_previous.y) && near(printed.z, m_previous.z))
        return true;
    return block(code, printed, nullptr);
}

Status CNcFeatureWriter::Finish(std::vector<std::string>& lines)
{
    CNcTokenBlock retract;
    retract.Add(kNcRapid);
    retract.AddReal(kNcZ, NcGridCoordinate(m_first.z));
    const PrintedPoint above{m_previous.x, m_previous.y, m_first.z};
    if (!Emit(retract, false, m_previous, above, nullptr, false, lines))
        return Refused("retract");
    m_previous = above;
    if (m_context.lastFeature) {
        CNcTokenBlock end;
        end.Add(kNcProgramEnd);
        const PrintedPoint rerun{m_first.x, m_first.y, m_crossing};
        if (!Emit(end, false, m_previous, rerun, nullptr, false, lines))
            return Refused("program end");
    } else {
        m_context.toolAt = above;
    }
    m_context.nextBlockNumber = m_blockNumber;
    m_stage = Stage::Done;
    return Ok{};
}

void CNcOutputContext::RaiseCrossingOver(const CMillingFeature& feature)
{
    const CMoveExtents& extents = feature.Extents();
    if (!extents.any || !extents.finite)
        return;
    if (!crossingHeight || extents.high.z > *crossingHeight)
        crossingHeight = extents.high.z;
}

Status CMillingFeature::WriteNc(std::vector<std::string>& lines, int number, CNcOutputContext& context)
{
    if (m_curvesGone)
        return Error{FeatureError::CurvesGone, m_name};
    // Formats into locals and appends only when every block formatted, so a
    // refused block leaves the lines as they were.
    std::vector<std::string> out;
    CNcFeatureWriter writer(*this, number, context);
    const Status written = writer.Write(out, out.max_size());
    if (!written.ok())
        return written;
    lines.insert(lines.end(), std::make_move_iterator(out.begin()), std::make_move_iterator(out.end()));
    return Ok{};
}
