// NC programs read back: the parser rebuilds the toolpath's moves, every
// printed arc is consistent and the NC reader draws it as its move,
// coordinates past a dialect's range are refused, and the written blocks a
// reader follows pair with the program's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/curvefeature.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/ncoutput_support.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/geometry/geomtol.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "postproc/postprocessor.h"

namespace {

using namespace ncoutputtest;

// Reads a program back with the parser and rebuilds the end points and arc
// centres: they match the toolpath within 0.001.
TEST(NcOutput, ParsedBackGivesTheSameMoves)
{
    for (int dialect : {0, 1}) {
        SCOPED_TRACE(dialect);
        Postprocessor pp(dialect);
        CNcOutputContext context = Context(pp.p);
        context.machine = {true, true, true};
        context.origin = {1, 2, 3};
        CContourFeature f;
        FillPart(f);
        std::vector<std::string> lines;
        ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
        INT count = 0;
        INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
        VARIANT values[kNcMaxBlockTokens] = {};
        CMovePoint at;
        std::vector<CMove> parsed;
        int motion = kNcRapid;
        for (const std::string& l : lines) {
            ASSERT_EQ(pp.p->ParseBlock(l.c_str(), &count, codes, kinds, values, nullptr), S_OK);
            CMovePoint end = at;
            double i = 0, j = 0;
            bool moved = false;
            for (INT t = 0; t < count; ++t) {
                switch (codes[t]) {
                case kNcRapid: case kNcLinear: case kNcArcClockwise: case kNcArcCounterClockwise:
                    motion = codes[t];
                    break;
                case kNcX: end.x = values[t].dblVal; moved = true; break;
                case kNcY: end.y = values[t].dblVal; moved = true; break;
                case kNcZ: end.z = values[t].dblVal; moved = true; break;
                case kNcCentreI: i = values[t].dblVal; moved = true; break;
                case kNcCentreJ: j = values[t].dblVal; moved = true; break;
                default: break;
                }
            }
            if (moved) {
                CMove m = Line(motion == kNcRapid ? kMoveRapid : kMoveFeedLine, at, end);
                if (motion == kNcArcClockwise || motion == kNcArcCounterClockwise)
                    m.centre = {at.x + i, at.y + j, at.z};
                parsed.push_back(m);
            }
            at = end;
        }
        // Moves that change nothing write nothing, the first positioning
        // adds two blocks (Z, then X and Y) and the retract one.
        const std::vector<CMove>& moves = f.Moves();
        ASSERT_EQ(parsed.size(), moves.size() - 1 + 3);
        size_t k = 2;
        for (const CMove& m : moves) {
            if (&m == &moves[4])
                continue; // the move that changes nothing
            SCOPED_TRACE(k);
            EXPECT_NEAR(parsed[k].end.x, m.end.x - 1, 1e-3);
            EXPECT_NEAR(parsed[k].end.y, m.end.y - 2, 1e-3);
            EXPECT_NEAR(parsed[k].end.z, m.end.z - 3, 1e-3);
            if (IsArcMove(m.flag)) {
                EXPECT_NEAR(parsed[k].centre.x, m.centre.x - 1, 1e-3);
                EXPECT_NEAR(parsed[k].centre.y, m.centre.y - 2, 1e-3);
            }
            ++k;
        }
        count = 0;
    }
}

} // namespace

namespace {

using toolpathcheck::ReadBlock;
using toolpathcheck::ReadProgram;

bool IsArcCode(int motion) { return toolpathcheck::IsArcMotion(motion); }

// A chain of arcs that a strict controller finds hardest: small radii at
// positions off the grid, half turns with chords along the axes (odd and even
// in thousandths), full turns, arcs shorter than the grid, and random ones.
std::vector<CMove> HardArcs(unsigned seed)
{
    std::vector<CMove> moves;
    CMovePoint at{0.0, 0.0, -1.0};
    uint64_t state = seed;
    auto random = [&]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / static_cast<double>(1ull << 53);
    };
    auto arc = [&](double cx, double cy, double sweep, bool clockwise) {
        const double r = std::hypot(at.x - cx, at.y - cy);
        const double a = std::atan2(at.y - cy, at.x - cx) + (clockwise ? -sweep : sweep);
        CMovePoint end{cx + r * std::cos(a), cy + r * std::sin(a), at.z};
        if (sweep >= 2.0 * M_PI)
            end = at;
        moves.push_back(Arc(clockwise ? kMoveArcClockwise : kMoveArcCounterClockwise, at, end, {cx, cy, at.z}));
        at = end;
    };
    auto line = [&](double x, double y) {
        moves.push_back(Line(kMoveFeedLine, at, {x, y, at.z}));
        at = {x, y, at.z};
    };
    for (int k = 0; k < 400; ++k) {
        const double r = 0.3 + 3.0 * random();
        switch (k % 6) {
        case 0: // half turn, chord along y
            arc(at.x + r, at.y, M_PI, random() < 0.5);
            break;
        case 1: // half turn with an odd chord in thousandths along x
            line(std::round(at.x * 1000.0) / 1000.0 + 0.0004 * random(), std::round(at.y * 1000.0) / 1000.0);
            arc(at.x, at.y + 0.0005 + std::floor(r * 1000.0) / 1000.0, M_PI, random() < 0.5);
            break;
        case 2: // full turn
            arc(at.x + r * std::cos(7.0 * k), at.y + r * std::sin(7.0 * k), 2.0 * M_PI, random() < 0.5);
            break;
        case 3: // shorter than the grid
            arc(at.x + r, at.y + r * random(), 0.0003 / r, random() < 0.5);
            break;
        default: // anything
            arc(at.x + r * (random() - 0.5), at.y + r * (random() - 0.5), 2.0 * M_PI * random(), random() < 0.5);
            break;
        }
        if (k % 7 == 0)
            line(at.x + random(), at.y + random());
    }
    return moves;
}

} // namespace

// The NC reader draws through the entity component.
class NcOutputReadBack : public EntityComponentTest {};

TEST_F(NcOutputReadBack, EveryPrintedArcIsConsistentAndReadsBackAsItsMove)
{
    CContourFeature f;
    SetSpeeds(f);
    for (const CMove& m : HardArcs(22))
        ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
    const CMovePoint origin{0.1234, -0.0005, 0.0};
    for (int dialect : {0, 1}) {
        for (const CNcMachineSettings& machine : {CNcMachineSettings{true, true, true}, CNcMachineSettings{}}) {
            SCOPED_TRACE(testing::Message() << "dialect " << dialect << " modal " << machine.modal);
            Postprocessor pp(dialect);
            CNcOutputContext context = Context(pp.p);
            context.machine = machine;
            context.origin = origin;
            std::vector<std::string> lines;
            ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
            const std::vector<ReadBlock> blocks = ReadProgram(pp.p, lines);

            // Every arc: the two radii of its printed numbers agree.
            for (const ReadBlock& b : blocks) {
                if (!IsArcCode(b.motion))
                    continue;
                const double r1 = std::hypot(b.start.x - b.centre.x, b.start.y - b.centre.y);
                const double r2 = std::hypot(b.end.x - b.centre.x, b.end.y - b.centre.y);
                ASSERT_LE(std::fabs(r1 - r2), 0.0005 + 1e-9) << r1 << " " << r2;
            }

            // Every move reads back: its blocks end at its end within the
            // print precision, each arc block in the move's sense about a
            // centre within 0.001 of the move's, its end on the move's arc.
            size_t next = 2; // after the first positioning's two blocks
            for (const CMove& m : f.Moves()) {
                const CMovePoint end{m.end.x - origin.x, m.end.y - origin.y, m.end.z - origin.z};
                const CMovePoint centre{m.centre.x - origin.x, m.centre.y - origin.y, 0.0};
                const CMovePoint printedEnd{std::round(end.x * 1000.0) / 1000.0, std::round(end.y * 1000.0) / 1000.0,
                                            0.0};
                CMovePoint reached = next > 0 ? blocks[next - 1].end : CMovePoint{};
                // An arc may end one grid step off its end rounded, where
                // that makes its radii agree, and a line shorter than the
                // grid may then stay there; any other line ends on it.
                const bool subGrid = std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 0.001;
                const double endSlack = IsArcMove(m.flag) || subGrid ? 0.001 + 1e-9 : 1e-9;
                size_t blocksOfMove = 0;
                while (std::fabs(reached.x - printedEnd.x) > endSlack || std::fabs(reached.y - printedEnd.y) > endSlack) {
                    ASSERT_LT(next, blocks.size() - 1) << "the move's end is never reached";
                    ASSERT_LT(++blocksOfMove, 3u) << "a move prints as at most two blocks";
                    const ReadBlock& b = blocks[next++];
                    if (IsArcMove(m.flag) && IsArcCode(b.motion)) {
                        EXPECT_EQ(b.motion, IsClockwiseArc(m.flag) ? kNcArcClockwise : kNcArcCounterClockwise);
                        EXPECT_NEAR(b.centre.x, centre.x, 0.001 + 1e-9);
                        EXPECT_NEAR(b.centre.y, centre.y, 0.001 + 1e-9);
                        EXPECT_NEAR(std::hypot(b.end.x - centre.x, b.end.y - centre.y), m.radius, 0.001);
                    } else if (IsArcMove(m.flag)) {
                        EXPECT_LT(m.radius * 1e-3, 0.01) << "only arcs too small for a centre go straight";
                    }
                    reached = b.end;
                }
                if (IsArcMove(m.flag) && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 1e-9) {
                    // A full turn is one block that ends where it starts.
                    ASSERT_LT(next, blocks.size());
                    const ReadBlock& b = blocks[next++];
                    EXPECT_TRUE(IsArcCode(b.motion));
                    EXPECT_NEAR(b.end.x, b.start.x, 1e-9);
                    EXPECT_NEAR(b.end.y, b.start.y, 1e-9);
                    EXPECT_NEAR(b.centre.x, centre.x, 0.001 + 1e-9);
                    EXPECT_NEAR(b.centre.y, centre.y, 0.001 + 1e-9);
                }
            }
            EXPECT_EQ(next, blocks.size() - 1) << "only the retract is left";

            // Drawn by the project's NC reader, the program follows the
            // moves within 0.002 both ways, at most two blocks a move, and
            // adds no printed move shorter than 0.01.
            const toolpathcheck::ProgramComparison drawn =
                toolpathcheck::CompareProgram(f.Moves(), toolpathcheck::DrawProgram(pp.p, lines), origin, 0.002);
            EXPECT_EQ(drawn.difference, "") << drawn;
            EXPECT_LE(drawn.mostPiecesPerMove, 2u) << drawn;
            EXPECT_GE(drawn.shortestAddedPiece, 0.01) << drawn;
        }
    }
}

// Coordinates a dialect's numbers cannot hold refuse the program, naming
// the coordinate and the limit, as speeds are refused; an arc whose centre
// lies too far for I and J prints as straight moves along it; what the
// writer writes the reader reads back, in every layout. The reader takes
// -99999.999 <= v <= 99999.999, three decimals printed, as far either way.
TEST_F(NcOutputReadBack, CoordinatesPastTheDialectsRangeAreRefused)
{
    struct Case {
        const char* name;
        std::vector<CMove> moves;
        CMovePoint origin;
        const char* refused; // the coordinate named; empty: written
    };
    const auto part = [](double x, double y, double z) {
        return std::vector<CMove>{Line(kMoveRapid, {x - 1, y, 5}, {x, y, 5}), Line(kMoveFeedLine, {x, y, 5}, {x, y, z}),
                                  Line(kMoveFeedLine, {x, y, z}, {x - 1, y, z})};
    };
    const Case cases[] = {
        {"highest_x", part(99999.999, 0, -1), {}, ""},
        {"x_printed_as_the_limit", part(99999.9986, 0, -1), {}, ""},
        {"x_printed_past_the_limit", part(99999.9996, 0, -1), {}, "X 100000.000"},
        {"x_of_100000", part(100000, 0, -1), {}, "X 100000.000"},
        {"lowest_y", part(0, -99999.999, -1), {}, ""},
        {"y_printed_below_the_lowest", part(0, -99999.9996, -1), {}, "Y -100000.000"},
        {"z_far_down", part(0, 0, -1e6), {}, "Z -1000000.000"},
        {"far_part_near_its_origin", part(1e5 + 5, -1e5 - 5, -1), {1e5, -1e5, 0}, ""},
        {"far_part_at_the_origin", part(1e5 + 5, -1e5 - 5, -1), {}, "X 100004.000 of move 1"},
        {"not_a_number", part(std::nan(""), 0, -1), {}, "X nan"},
        // The ends fit, the offset of the centre from the start does not:
        // the arc prints as straight moves along it.
        {"arc_of_a_centre_too_far_for_i_and_j",
         {Line(kMoveRapid, {0, 0, 5}, {0, 0, -1}),
          Arc(kMoveArcCounterClockwise, {0, 0, -1}, {100, 0, -1}, {50, 5.7e6, -1})},
         {},
         ""},
        {"arc_of_a_centre_far_past_the_range",
         {Line(kMoveRapid, {0, 0, 5}, {0, 0, -1}),
          Arc(kMoveArcClockwise, {0, 0, -1}, {100, 0, -1}, {50, -5.7e8, -1})},
         {},
         ""},
        // A whole turn whose centre is too far for I and J leaves the range.
        {"whole_turn_of_a_centre_too_far",
         {Line(kMoveRapid, {60000, 0, 5}, {60000, 0, -1}),
          Arc(kMoveArcCounterClockwise, {60000, 0, -1}, {60000, 0, -1}, {-50000, 0, -1})},
         {},
         "I -110000.000"},
    };
    CToolRecord tool;
    tool.name = "Mill 6";
    tool.diameter = 6;
    tool.feedSpeed = kFeed;
    tool.plungeSpeed = kPlunge;
    tool.spindleSpeed = kSpindle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const toolpathcheck::ReadBackReport report = toolpathcheck::CheckProgramReadBack(c.moves, tool, c.origin);
        EXPECT_EQ(report.difference, "") << report;
        EXPECT_EQ(report.outOfRange, c.refused[0] != '\0') << report;

        CContourFeature f;
        f.m_name = "Pocket 1";
        f.m_params.tool = tool;
        for (const CMove& m : c.moves)
            ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
        Postprocessor pp(0);
        CNcOutputContext context = Context(pp.p);
        context.tools = {tool};
        context.origin = c.origin;
        std::vector<std::string> lines{"kept"};
        const Status status = f.WriteNc(lines, -1, context);
        if (c.refused[0] == '\0') {
            EXPECT_TRUE(status.ok());
            continue;
        }
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, FeatureError::CoordinateOutOfRange);
        const std::string text = ErrorText(status.error());
        EXPECT_NE(text.find(c.refused), std::string::npos) << text;
        EXPECT_NE(text.find("Pocket 1"), std::string::npos) << text;
        EXPECT_NE(text.find("99999.999 to 99999.999"), std::string::npos) << "the limit is named: " << text;
        EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << "nothing appended";
    }
}


namespace {

// The written blocks a reader follows (the simulation): one per program
// line, each with its line's tokens and the stretch its printed numbers
// move the tool along, the stretches joined end to end, the program end
// back at the start; also where arcs print as two blocks and moves below
// the grid print none.
TEST(NcOutput, WrittenBlocksPairWithTheirLines)
{
    Postprocessor pp(1);
    CContourFeature part;
    FillPart(part);
    CContourFeature arcs;
    SetSpeeds(arcs);
    for (const CMove& m : HardArcs(5))
        ASSERT_TRUE(arcs.AppendMove(m, nullptr).ok());
    for (CContourFeature* f : {&part, &arcs}) {
        SCOPED_TRACE(f == &part ? "part" : "hard arcs");
        CNcOutputContext context = Context(pp.p);
        context.machine = {true, true, true};
        context.origin = {1, 2, 3};
        context.invertedZ = true;
        std::vector<std::string> lines;
        std::vector<CNcWrittenBlock> blocks;
        CNcFeatureWriter writer(*f, 1, context);
        writer.SetBlockSink(&blocks);
        while (!writer.Done())
            ASSERT_TRUE(writer.Write(lines, 4).ok());
        ASSERT_EQ(blocks.size(), lines.size() - 1) << "every line but the heading is a block";
        const std::vector<toolpathcheck::ReadBlock> read = toolpathcheck::ReadProgram(pp.p, lines);
        size_t moving = 0;
        // The axes the program has printed so far: where the tool stands on
        // the others is not known to a reader, which takes them as 0.
        bool printed[3] = {false, false, false};
        for (size_t k = 0; k < blocks.size(); ++k) {
            SCOPED_TRACE(lines[blocks[k].line]);
            ASSERT_EQ(blocks[k].line, k + 1);
            if (k > 0) {
                ASSERT_NEAR(blocks[k].start.x, blocks[k - 1].end.x, 1e-12);
                ASSERT_NEAR(blocks[k].start.y, blocks[k - 1].end.y, 1e-12);
                ASSERT_NEAR(blocks[k].start.z, blocks[k - 1].end.z, 1e-12);
            }
            // The block's stretch ends where its printed numbers say, back
            // in document coordinates.
            const auto has = [&](INT code) {
                return std::find(blocks[k].codes.begin(), blocks[k].codes.end(), code) != blocks[k].codes.end();
            };
            if (has(kNcX) || has(kNcY) || has(kNcZ) || blocks[k].arc) {
                ASSERT_LT(moving, read.size());
                const toolpathcheck::ReadBlock& r = read[moving++];
                printed[0] = printed[0] || has(kNcX);
                printed[1] = printed[1] || has(kNcY);
                printed[2] = printed[2] || has(kNcZ);
                if (printed[0]) {
                    ASSERT_NEAR(blocks[k].end.x, r.end.x + 1, 1e-9);
                }
                if (printed[1]) {
                    ASSERT_NEAR(blocks[k].end.y, r.end.y + 2, 1e-9);
                }
                if (printed[2]) {
                    ASSERT_NEAR(blocks[k].end.z, -r.end.z + 3, 1e-9);
                }
                ASSERT_EQ(blocks[k].arc, toolpathcheck::IsArcMotion(r.motion));
                if (blocks[k].arc) {
                    ASSERT_NEAR(blocks[k].centre.x, r.centre.x + 1, 1e-9);
                    ASSERT_NEAR(blocks[k].centre.y, r.centre.y + 2, 1e-9);
                    ASSERT_EQ(blocks[k].clockwise, r.motion == kNcArcClockwise);
                }
            }
        }
        EXPECT_EQ(moving, read.size());
        EXPECT_EQ(blocks.back().codes, std::vector<INT>{kNcProgramEnd});
        EXPECT_NEAR(blocks.back().end.x, f->Moves().front().start.x, 1e-9) << "the program end leads back to the start";
        EXPECT_NEAR(blocks.back().end.z, f->Moves().front().start.z, 1e-9);
        if (f == &arcs) {
            // The hard arcs hold both cases the pairing must survive.
            size_t arcBlocks = 0, arcMoves = 0, subGridMoves = 0;
            for (const CNcWrittenBlock& b : blocks)
                arcBlocks += b.arc ? 1 : 0;
            for (const CMove& m : f->Moves()) {
                arcMoves += IsArcMove(m.flag) ? 1 : 0;
                subGridMoves += std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) < 0.001 &&
                                        !(IsArcMove(m.flag) && ExactlyEqual(m.end.x, m.start.x) && ExactlyEqual(m.end.y, m.start.y))
                                    ? 1
                                    : 0;
            }
            EXPECT_GT(subGridMoves, 0u);
            EXPECT_NE(arcBlocks, arcMoves) << "some arcs print as two blocks or none";
        }
    }
}

} // namespace

namespace {

// Arcs of radii from 1e-6 to 0.01, whole turns and parts, each in both
// senses, alone and between two straight moves that meet it, about centres
// off the grid: every program is read back in every layout within 0.002 of
// the toolpath, and no arc block of it has a radius under 0.002 or radii
// (printed start and end to the printed centre) that differ by more than
// 0.001; an arc too small for such a block prints as straight moves along
// it, or as nothing where it keeps within a grid step of the tool.
TEST_F(NcOutputReadBack, TinyArcsPrintAsArcsAControllerTakesOrAsStraightMoves)
{
    const double radii[] = {1e-6, 2e-6, 1e-5, 1e-4, 5e-4, 1e-3, 1.5e-3, 2e-3, 2.5e-3, 3e-3, 5e-3, 1e-2};
    const double sweeps[] = {2.0 * M_PI, M_PI, 0.5 * M_PI, 1.5 * M_PI, 0.3};
    CToolRecord tool = TestStore()[1];
    tool.feedSpeed = kFeed;
    tool.plungeSpeed = kPlunge;
    tool.spindleSpeed = kSpindle;
    toolpathcheck::ReadBackLimits limits;
    limits.mostBlocksPerMove = 32;   // a small arc prints as straight moves along it
    limits.shortestAddedMove = 0.0;  // each of them a few grid steps long
    int straightArcs = 0, printedArcs = 0, emptyArcs = 0;
    for (const double r : radii) {
        for (const double sweep : sweeps) {
            for (const bool clockwise : {false, true}) {
                for (const bool chained : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "radius " << r << " sweep " << sweep << " clockwise "
                                                    << clockwise << " chained " << chained);
                    // The arc starts at (5, 0) about (5, r), off the grid
                    // for every radius but the largest.
                    const CMovePoint start{5.0, 0.0, -1.0};
                    const CMovePoint centre{5.0, r, -1.0};
                    const double angle = -0.5 * M_PI + (clockwise ? -sweep : sweep);
                    CMovePoint end{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle), -1.0};
                    if (sweep >= 2.0 * M_PI)
                        end = start;
                    std::vector<CMove> moves;
                    if (chained) {
                        moves.push_back(Line(kMoveRapid, {0, 0, 5}, {0, 0, -1}));
                        moves.push_back(Line(kMoveFeedLine, {0, 0, -1}, start));
                    } else {
                        moves.push_back(Line(kMoveRapid, {5, 0, 5}, start));
                    }
                    moves.push_back(Arc(clockwise ? kMoveArcClockwise : kMoveArcCounterClockwise, start, end, centre));
                    if (chained)
                        moves.push_back(Line(kMoveFeedLine, end, {10, end.y, -1}));

                    const toolpathcheck::ReadBackReport report =
                        toolpathcheck::CheckProgramReadBack(moves, tool, {}, limits);
                    EXPECT_EQ(report.difference, "") << report;
                    EXPECT_EQ(report.layouts, 16u) << report;

                    CContourFeature f;
                    f.m_params.tool = tool;
                    for (const CMove& m : moves)
                        ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
                    for (int dialect : {0, 1}) {
                        Postprocessor pp(dialect);
                        CNcOutputContext context = Context(pp.p);
                        context.tools = {tool};
                        std::vector<std::string> lines;
                        ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
                        const std::vector<ReadBlock> blocks = ReadProgram(pp.p, lines);
                        EXPECT_LE(toolpathcheck::WorstArcRadiusDifference(blocks), 0.001);
                        int arcs = 0;
                        for (const ReadBlock& b : blocks) {
                            if (!IsArcCode(b.motion))
                                continue;
                            ++arcs;
                            EXPECT_GE(std::hypot(b.start.x - b.centre.x, b.start.y - b.centre.y), 0.002 - 1e-9)
                                << "an arc of a radius a controller refuses";
                        }
                        // The blocks that move in the plane, less the
                        // first positioning (which leaves the reader's
                        // first point (0, 0) only for the arc alone) and
                        // the straight moves around it.
                        int plane = 0;
                        for (const ReadBlock& b : blocks)
                            plane += std::hypot(b.end.x - b.start.x, b.end.y - b.start.y) > 0.0 ||
                                             IsArcCode(b.motion)
                                         ? 1
                                         : 0;
                        const int ofArc = plane - (chained ? 2 : 1);
                        printedArcs += arcs > 0 ? 1 : 0;
                        straightArcs += arcs == 0 && ofArc > 0 ? 1 : 0;
                        emptyArcs += ofArc <= 0 ? 1 : 0;
                        if (r >= 0.005 && sweep > 1.0) {
                            EXPECT_GT(arcs, 0) << "an arc a controller takes prints as one";
                        }
                    }
                }
            }
        }
    }
    // The table holds every way of printing.
    EXPECT_GT(printedArcs, 0);
    EXPECT_GT(straightArcs, 0);
    EXPECT_GT(emptyArcs, 0);
}

// A curve feature along a whole circle of a tiny radius, alone or between
// two straight chains that meet it, cut on two levels: its program reads
// back in every layout within 0.002 of the toolpath, and holds no arc block
// of a radius under 0.002.
TEST_F(NcOutputReadBack, ACurveFeatureAlongATinyCircleReadsBack)
{
    CToolRecord tool = TestStore()[1];
    tool.feedSpeed = kFeed;
    tool.plungeSpeed = kPlunge;
    tool.spindleSpeed = kSpindle;
    toolpathcheck::ReadBackLimits limits;
    limits.mostBlocksPerMove = 32;
    limits.shortestAddedMove = 0.0;
    for (const double r : {2e-6, 1e-4, 5e-4, 1e-3, 1.5e-3, 2.5e-3}) {
        for (const bool between : {false, true}) {
            SCOPED_TRACE(testing::Message() << "radius " << r << (between ? " between two chains" : " alone"));
            std::vector<std::unique_ptr<CCurveList>> chains;
            if (between)
                chains.push_back(toolpathtest::Polygon({{0, 0}, {5, 0}}, false));
            chains.push_back(toolpathtest::Circle(5, r, r));
            if (between)
                chains.push_back(toolpathtest::Polygon({{5, 0}, {10, 0}}, false));
            CCurveFeature f;
            CMillingParams params = toolpathtest::Params(0, -2, 1, 6, 0);
            params.tool = tool;
            params.tool.verticalStep = 1;
            ASSERT_TRUE(f.ComputeFromChains(chains, params).ok());
            const toolpathcheck::ReadBackReport report = toolpathcheck::CheckProgramReadBack(f.Moves(), tool, {}, limits);
            EXPECT_EQ(report.difference, "") << report;
            EXPECT_EQ(report.layouts, 16u) << report;
            for (int dialect : {0, 1}) {
                Postprocessor pp(dialect);
                CNcOutputContext context = Context(pp.p);
                context.tools = {tool};
                std::vector<std::string> lines;
                f.m_params.tool = tool;
                ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
                const std::vector<ReadBlock> blocks = ReadProgram(pp.p, lines);
                EXPECT_LE(toolpathcheck::WorstArcRadiusDifference(blocks), 0.001);
                for (const ReadBlock& b : blocks) {
                    if (IsArcCode(b.motion)) {
                        EXPECT_GE(std::hypot(b.start.x - b.centre.x, b.start.y - b.centre.y), 0.002 - 1e-9);
                    }
                }
            }
        }
    }
}

} // namespace
