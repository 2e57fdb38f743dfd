// NC output of a feature: golden programs in both dialects, the words each
// move writes, programs of several features, and a parse-back round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "addins/milling/geometry/geomtol.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "postproc/postprocessor.h"

namespace {

CMove Line(uint8_t flag, CMovePoint s, CMovePoint e)
{
    CMove m;
    m.flag = flag;
    m.start = s;
    m.end = e;
    return m;
}

CMove Arc(uint8_t flag, CMovePoint s, CMovePoint e, CMovePoint c)
{
    CMove m = Line(flag, s, e);
    m.centre = c;
    m.radius = std::hypot(e.x - c.x, e.y - c.y);
    return m;
}

// The feeds and speeds of the test tool.
constexpr double kFeed = 600.0;
constexpr double kPlunge = 150.0;
constexpr double kSpindle = 12000.0;

// The tool store of the tests: a drill, then the mill of the features, so
// that the mill is T2.
std::vector<CToolRecord> TestStore()
{
    CToolRecord drill;
    drill.name = "Twist drill 5";
    drill.toolType = 2;
    drill.diameter = 5;
    CToolRecord mill;
    mill.name = "Mill 6";
    mill.toolType = 1;
    mill.diameter = 6;
    return {drill, mill};
}

// The feature's tool: the store's mill with the given speeds.
void SetSpeeds(CMillingFeature& f, double feed = kFeed, double plunge = kPlunge, double spindle = kSpindle)
{
    f.m_params.tool = TestStore()[1];
    f.m_params.tool.feedSpeed = feed;
    f.m_params.tool.plungeSpeed = plunge;
    f.m_params.tool.spindleSpeed = spindle;
}

// The context of a program written through `postprocessor` with the test
// store.
CNcOutputContext Context(IPostprocessor* postprocessor, CNcMachineSettings machine = {})
{
    CNcOutputContext context;
    context.postprocessor = postprocessor;
    context.machine = machine;
    context.tools = TestStore();
    return context;
}

// A small part: approach, plunge, a square-ish loop with both arc senses, a
// move that changes nothing, and the retract.
void FillPart(CMillingFeature& f)
{
    SetSpeeds(f);
    const CMove moves[] = {
        Line(kMoveRapid, {0, 0, 20}, {0, 0, 2}),
        Line(kMoveFeedLine, {0, 0, 2}, {0, 0, -1.5}),
        Line(kMoveFeedLine, {0, 0, -1.5}, {10, 0, -1.5}),
        Arc(kMoveArcCounterClockwise, {10, 0, -1.5}, {10, 10, -1.5}, {10, 5, -1.5}),
        Line(kMoveFeedLine, {10, 10, -1.5}, {10, 10, -1.5}),
        Line(kMoveFeedLine, {10, 10, -1.5}, {0, 10, -1.5}),
        Arc(kMoveArcClockwise, {0, 10, -1.5}, {0, 0, -1.5}, {0.5, 5, -1.5}),
        Line(kMoveRapid, {0, 0, -1.5}, {0, 0, 20}),
    };
    for (const CMove& m : moves)
        ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
}

using Postprocessor = toolpathcheck::PostprocessorHolder;

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

std::string DataPath(const std::string& name)
{
    return std::string(NUVEX_TEST_SOURCE_DIR) + "/addins/milling/features/tests/data/" + name;
}

TEST(NcOutput, GoldenProgramsInBothDialects)
{
    struct Case {
        const char* file;
        int dialect;
        CNcMachineSettings machine;
    };
    const Case cases[] = {
        {"part_dialect0.nc", 0, {true, false, false}},
        {"part_dialect0_numbered.nc", 0, {true, false, true}},
        {"part_dialect0_not_modal_spaced.nc", 0, {false, true, false}},
        {"part_dialect1.nc", 1, {true, false, false}},
        {"part_dialect1_numbered.nc", 1, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CContourFeature f;
        FillPart(f);
        Postprocessor pp(c.dialect);
        CNcOutputContext context = Context(pp.p);
        context.machine = c.machine;
        std::vector<std::string> lines;
        ASSERT_TRUE(f.WriteNc(lines, 1, context).ok());
        std::ifstream in(DataPath(c.file));
        std::stringstream golden;
        golden << in.rdbuf();
        const std::string actual = Join(lines);
        if (actual != golden.str()) {
            // The output goes to the test's temporary folder, never into the
            // source tree, so a failed run leaves the checkout clean.
            const std::string written = ::testing::TempDir() + c.file + ".out";
            std::ofstream(written) << actual;
            ADD_FAILURE() << "differs from the golden file; output written to " << written << ":\n" << actual;
        }
    }
}

// The words of single moves, in the first dialect.
TEST(NcOutput, WordsOfSingleMoves)
{
    struct Case {
        const char* name;
        std::vector<CMove> moves;
        CNcMachineSettings machine;
        CMovePoint origin;
        bool invertedZ;
        std::vector<std::string> expected; // the move lines, between the first move's block and the retract
    };
    const std::vector<Case> cases = {
        {"modal_feed_lines_share_one_g1",
         {Line(kMoveFeedLine, {0, 0, 0}, {5, 0, 0}), Line(kMoveFeedLine, {5, 0, 0}, {5, 5, 0})},
         {true, false, false}, {}, false, {"S12000M3", "G01X5F600", "Y5"}},
        {"not_modal_repeats_g1",
         {Line(kMoveFeedLine, {0, 0, 0}, {5, 0, 0}), Line(kMoveFeedLine, {5, 0, 0}, {5, 5, 0})},
         {false, false, false}, {}, false, {"S12000M3", "G01X5F600", "G01Y5"}},
        {"z_only_with_numbers_plunges", {Line(kMoveFeedLine, {0, 0, 0}, {0, 0, -2})}, {true, false, true}, {}, false,
         {"N5S12000M3", "N6G01Z-2F150"}},
        {"z_up_runs_at_the_feed_rate", {Line(kMoveFeedLine, {0, 0, 0}, {0, 0, 2})}, {true, false, false}, {}, false,
         {"S12000M3", "G01Z2F600"}},
        {"rates_change_and_a_rapid_keeps_the_rate",
         {Line(kMoveFeedLine, {0, 0, 0}, {0, 0, -1}), Line(kMoveFeedLine, {0, 0, -1}, {4, 0, -1}),
          Line(kMoveRapid, {4, 0, -1}, {4, 0, 5}), Line(kMoveRapid, {4, 0, 5}, {8, 0, 5}),
          Line(kMoveFeedLine, {8, 0, 5}, {8, 0, -1}), Line(kMoveFeedLine, {8, 0, -1}, {8, 0, -2}),
          Line(kMoveFeedLine, {8, 0, -2}, {9, 0, -2})},
         {true, false, false}, {}, false,
         {"S12000M3", "G01Z-1F150", "X4F600", "G00Z5", "X8", "G01Z-1F150", "Z-2", "X9F600"}},
        {"slanted_descent_runs_at_the_feed_rate", {Line(kMoveFeedLine, {0, 0, 0}, {3, 0, -1})}, {true, false, false},
         {}, false, {"S12000M3", "G01X3Z-1F600"}},
        {"repeat_point_writes_nothing",
         {Line(kMoveFeedLine, {0, 0, 0}, {0, 0, 0}), Line(kMoveFeedLine, {0, 0, 0}, {1, 0, 0})},
         {true, false, true}, {}, false, {"N5S12000M3", "N6G01X1F600"}},
        {"origin_and_inverted_z_plunges", {Line(kMoveFeedLine, {15, 20, 5}, {15, 20, 0})}, {true, false, false},
         {10, 20, 5}, true, {"S12000M3", "G01Z5F150"}},
        {"full_circle_arc_keeps_ij",
         {Arc(kMoveArcCounterClockwise, {3, 0, 0}, {3, 0, 0}, {0, 0, 0})}, {true, false, false}, {}, false,
         {"S12000M3", "G03I-3J0F600"}},
        {"ij_are_offsets_from_the_arc_start",
         {Arc(kMoveArcClockwise, {110, 20, 0}, {120, 30, 0}, {120, 20, 0})}, {true, false, false},
         {100, 0, 0}, false, {"S12000M3", "G02X20Y30I10J0F600"}},
        {"rapids_only_start_no_spindle", {Line(kMoveRapid, {0, 0, 0}, {0, 0, 9})}, {true, false, false}, {}, false,
         {"Z9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourFeature f;
        SetSpeeds(f);
        for (const CMove& m : c.moves)
            ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
        Postprocessor pp(0);
        CNcOutputContext context = Context(pp.p);
        context.machine = c.machine;
        context.origin = c.origin;
        context.invertedZ = c.invertedZ;
        std::vector<std::string> lines;
        ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
        // Before the moves: the program's first block, the mill's name and
        // T, and the block to the first move's start.
        constexpr size_t kBefore = 4;
        ASSERT_EQ(lines.size(), kBefore + c.expected.size() + 2) << Join(lines);
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(lines[kBefore + i], c.expected[i]);
        for (const std::string& l : lines)
            EXPECT_FALSE(l.empty());
    }
}

TEST(NcOutput, HeadingSeparatorAndNothingToWrite)
{
    Postprocessor pp(0);
    CNcOutputContext context = Context(pp.p);
    context.machine = {true, true, false};
    CContourFeature f;
    FillPart(f);
    std::vector<std::string> lines;
    ASSERT_TRUE(f.WriteNc(lines, 2, context).ok());
    EXPECT_EQ(lines.front(), "Phase 2");
    EXPECT_NE(lines[1].find(' '), std::string::npos) << lines[1];
    EXPECT_EQ(lines[lines.size() - 2].find(' '), std::string::npos); // the retract
    EXPECT_EQ(lines.back().find(' '), std::string::npos);            // the program end
    lines.clear();
    ASSERT_TRUE(f.WriteNc(lines, -1, context).ok());
    EXPECT_NE(lines.front().rfind("Phase", 0), 0u);

    CContourFeature empty;
    lines.clear();
    EXPECT_TRUE(empty.WriteNc(lines, 1, context).ok());
    EXPECT_TRUE(lines.empty());

    CNcOutputContext none;
    Status status = f.WriteNc(lines, 1, none);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, FeatureError::NoPostprocessor);
    EXPECT_TRUE(lines.empty());
}

TEST(NcOutput, OperationProgramRunsEveryFeatureWithContinuingNumbers)
{
    Postprocessor pp(0);
    CNcOutputContext context = Context(pp.p);
    context.machine = {true, false, true};
    CContourFeature first, second;
    FillPart(first);
    FillPart(second);
    std::vector<std::string> lines;
    context.lastFeature = false;
    ASSERT_TRUE(first.WriteNc(lines, -1, context).ok());
    const size_t firstCount = lines.size();
    context.lastFeature = true;
    ASSERT_TRUE(second.WriteNc(lines, -1, context).ok());
    int ends = 0, expectedNumber = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        ends += l == "M30";
        if (l[0] == 'N') {
            EXPECT_EQ(std::stoi(l.substr(1)), expectedNumber) << l;
            ++expectedNumber;
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(lines.back(), "M30");
    EXPECT_EQ(lines[firstCount - 1], "G00Z20"); // the first feature ends with its retract
}

// Writing a program changes nothing of the feature: every write gives the
// same lines, and the feature's record (what the drawing stores) stays byte
// for byte as it was, however often its program is saved or shown.
TEST(NcOutput, WritingAProgramLeavesTheFeatureAsItWas)
{
    Postprocessor pp(0);
    CContourFeature feature;
    FillPart(feature);
    const std::vector<uint8_t> before = feature.SaveRecord();
    std::vector<std::string> first;
    for (int write = 0; write < 3; ++write) {
        SCOPED_TRACE(write);
        // Each write a program of its own.
        CNcOutputContext context = Context(pp.p, {true, false, true});
        std::vector<std::string> lines;
        ASSERT_TRUE(feature.WriteNc(lines, -1, context).ok());
        if (write == 0)
            first = lines;
        EXPECT_EQ(lines, first);
        EXPECT_EQ(feature.SaveRecord(), before);
    }
}

// A program written a few lines at a time is the program WriteNc writes,
// whatever the step: headings, arcs that print as several blocks, block
// numbers that continue into the next feature, the retract and the end.
TEST(NcOutput, AProgramWrittenInStepsIsTheWholeProgram)
{
    Postprocessor pp(0);
    struct Case {
        const char* name;
        size_t step;
        CNcMachineSettings machine;
        int number;
    };
    const Case cases[] = {
        {"one_line_a_step_numbered", 1, {true, false, true}, 2},
        {"three_lines_a_step", 3, {false, true, false}, 1},
        {"no_heading", 2, {true, true, true}, -1},
        {"all_at_once", 1000, {true, false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourFeature feature;
        FillPart(feature);
        CNcOutputContext whole = Context(pp.p);
        whole.machine = c.machine;
        whole.nextBlockNumber = 7;
        whole.lastFeature = false;
        CNcOutputContext stepped = whole;
        std::vector<std::string> expected;
        ASSERT_TRUE(feature.WriteNc(expected, c.number, whole).ok());

        CNcFeatureWriter writer(feature, c.number, stepped);
        std::vector<std::string> lines;
        size_t calls = 0;
        while (!writer.Done()) {
            const size_t before = lines.size();
            ASSERT_TRUE(writer.Write(lines, c.step).ok());
            // A call stops once it has its lines, short of the end only
            // by a move's blocks.
            if (!writer.Done()) {
                EXPECT_GE(lines.size() - before, c.step);
            }
            ASSERT_LT(++calls, 100u);
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(stepped.nextBlockNumber, whole.nextBlockNumber) << "the next feature's numbers go on from here";
        EXPECT_TRUE(stepped.programStarted);
        EXPECT_EQ(stepped.toolInSpindle, 2) << "the next feature knows the mill in the spindle";
        EXPECT_TRUE(writer.Write(lines, 5).ok());
        EXPECT_EQ(lines, expected) << "a finished writer writes nothing more";
    }
}

// What the blocks of a program say, in order, as the parser reads them:
// the program's first block, each mill's name and T, spindle and program
// stops, the spindle start, moves (a run of blocks that move as one entry)
// and the end; "refused" for a word the dialect does not read back.
std::vector<std::string> ProgramOutline(IPostprocessor* postprocessor, const std::vector<std::string>& lines)
{
    std::vector<std::string> outline;
    INT count = 0;
    INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
    VARIANT values[kNcMaxBlockTokens] = {};
    for (const std::string& line : lines) {
        EXPECT_EQ(postprocessor->ParseBlock(line.c_str(), &count, codes, kinds, values, nullptr), S_OK);
        std::vector<INT> block(codes, codes + count);
        const auto has = [&](INT code) { return std::find(block.begin(), block.end(), code) != block.end(); };
        std::string entry;
        for (INT t = 0; t < count; ++t) {
            if (codes[t] == kNcComment)
                entry = std::string(";") + values[t].pcVal;
            else if (codes[t] == kNcTool)
                entry = "T" + std::to_string(values[t].lVal);
            else if (codes[t] == kNcRawText)
                entry = "refused: " + line;
        }
        if (!entry.empty()) {
        } else if (has(kNcPlaneXY) && has(kNcAbsolute) && has(kNcMetric)) {
            entry = "G17 G90 G71";
        } else if (has(kNcSpindleStop)) {
            entry = "M5";
        } else if (has(kNcProgramStop)) {
            entry = "M0";
        } else if (has(kNcSpindleSpeed) && has(kNcSpindleClockwise)) {
            entry = "S M3";
        } else if (has(kNcProgramEnd)) {
            entry = "end";
        } else if (has(kNcX) || has(kNcY) || has(kNcZ) || has(kNcCentreI)) {
            entry = "move";
        } else {
            entry = "other: " + line;
        }
        if (entry != "move" || outline.empty() || outline.back() != "move")
            outline.push_back(entry);
    }
    count = 0;
    postprocessor->ParseBlock("", &count, codes, kinds, values, nullptr);
    return outline;
}

// A program of three features, the second and third with another mill than
// the first: it states plane, absolute coordinates and millimetres first,
// names each feature's mill with its diameter and calls it by its place in
// the store before the feature's first move, and where the mill changes
// stops the spindle and the program so that the person changes it; in both
// dialects, with and without blanks and line numbers.
TEST(NcOutput, TheProgramNamesEachMillAndStopsWhereItChanges)
{
    std::vector<CToolRecord> store = TestStore();
    CToolRecord wide = store[1];
    wide.name = "Mill 10";
    wide.diameter = 10;
    store.push_back(wide);
    const std::vector<std::string> expected = {
        "G17 G90 G71", ";Mill 6, diameter 6",   "T2", "move", "S M3", "move", "M5",
        ";Mill 10, diameter 10", "T3", "M0", "move", "S M3", "move",
        ";Mill 10, diameter 10", "T3", "move", "S M3", "move", "end"};
    for (const toolpathcheck::ProgramLayout& layout : toolpathcheck::EveryProgramLayout()) {
        SCOPED_TRACE(layout.Name());
        Postprocessor pp(layout.dialect);
        CNcOutputContext context = Context(pp.p, layout.machine);
        context.tools = store;
        CContourFeature features[3];
        std::vector<std::string> lines;
        std::vector<CNcWrittenBlock> firstBlocks;
        for (int i = 0; i < 3; ++i) {
            FillPart(features[i]);
            if (i > 0) {
                features[i].m_params.tool.name = wide.name;
                features[i].m_params.tool.diameter = wide.diameter;
            }
            context.lastFeature = i == 2;
            CNcFeatureWriter writer(features[i], -1, context);
            if (i == 0)
                writer.SetBlockSink(&firstBlocks);
            ASSERT_TRUE(writer.Write(lines, lines.max_size()).ok());
            ASSERT_TRUE(writer.Done());
        }
        EXPECT_EQ(ProgramOutline(pp.p, lines), expected) << Join(lines);
        EXPECT_EQ(toolpathcheck::CheckFeedsAndSpeeds(pp.p, lines, kFeed, kPlunge, kSpindle), "") << Join(lines);
        // The blocks come with their lines, the program's first block with
        // the first feature's (the simulation pairs them).
        std::vector<INT> start = {kNcPlaneXY, kNcAbsolute, kNcMetric};
        if (layout.machine.lineNumbers)
            start.insert(start.begin(), kNcBlockNumber);
        ASSERT_FALSE(firstBlocks.empty());
        EXPECT_EQ(firstBlocks.front().codes, start);
        EXPECT_EQ(firstBlocks.front().line, 0u);
    }
    // The words as the first dialect writes them without blanks.
    Postprocessor pp(0);
    CNcOutputContext context = Context(pp.p, {true, false, true});
    context.tools = store;
    CContourFeature first, second;
    FillPart(first);
    FillPart(second);
    second.m_params.tool.name = "Mill 10";
    second.m_params.tool.diameter = 10;
    std::vector<std::string> lines;
    context.lastFeature = false;
    ASSERT_TRUE(first.WriteNc(lines, -1, context).ok());
    const size_t firstLines = lines.size();
    context.lastFeature = true;
    ASSERT_TRUE(second.WriteNc(lines, -1, context).ok());
    ASSERT_GT(lines.size(), firstLines + 5);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"N1G17G90G71", "N2 ;Mill 6, diameter 6", "N3T2", "N4G00X0Y0Z20"}));
    EXPECT_EQ(lines[firstLines - 1], "G00Z20");
    const auto number = [&](size_t k) { return std::to_string(std::stoi(lines[firstLines - 2].substr(1)) + k); };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + firstLines, lines.begin() + firstLines + 5),
              (std::vector<std::string>{"N" + number(1) + "M5", "N" + number(2) + " ;Mill 10, diameter 10",
                                        "N" + number(3) + "T3", "N" + number(4) + "M0",
                                        "N" + number(5) + "G00X0Y0Z20"}));
}

// A program calls its mill by its place in the tool store: a mill the store
// no longer holds, or holds changed, cannot be called, and the program is
// refused before anything is written, naming the feature, the mill and the
// store's tool.
TEST(NcOutput, AMillTheToolStoreCannotCallIsRefused)
{
    Postprocessor pp(0);
    struct Case {
        const char* name;
        std::function<void(std::vector<CToolRecord>&)> change;
        FeatureError code;
        const char* named;
    };
    const Case cases[] = {
        {"removed", [](std::vector<CToolRecord>& store) { store.pop_back(); }, FeatureError::ToolNotInStore,
         "Pocket 1: Mill 6, diameter 6"},
        {"another_diameter", [](std::vector<CToolRecord>& store) { store[1].diameter = 8; },
         FeatureError::ToolChangedInStore, "the tool store's Mill 6, diameter 8 at place 2"},
        {"made_a_drill", [](std::vector<CToolRecord>& store) { store[1].toolType = 2; },
         FeatureError::ToolChangedInStore, "at place 2"},
        {"beyond_the_highest_tool_number",
         [](std::vector<CToolRecord>& store) {
             store.insert(store.begin(), static_cast<size_t>(kNcToolMax), store[0]);
         },
         FeatureError::ToolPlaceOutOfRange, "at place 32002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourFeature f;
        FillPart(f);
        f.m_name = "Pocket 1";
        CNcOutputContext context = Context(pp.p);
        c.change(context.tools);
        std::vector<std::string> lines{"kept"};
        const Status status = f.WriteNc(lines, 1, context);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        EXPECT_NE(status.error().context.find(c.named), std::string::npos) << status.error().context;
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
        EXPECT_FALSE(context.programStarted);
        EXPECT_EQ(context.toolInSpindle, 0);
    }
}

TEST(NcOutput, AWriterWithoutMovesOrPostprocessorWritesNothing)
{
    Postprocessor pp(0);
    CContourFeature empty;
    CNcOutputContext context = Context(pp.p);
    std::vector<std::string> lines;
    CNcFeatureWriter nothing(empty, 1, context);
    EXPECT_TRUE(nothing.Write(lines, 10).ok());
    EXPECT_TRUE(nothing.Done());
    EXPECT_TRUE(lines.empty()) << "no heading for a feature without moves";

    CContourFeature part;
    FillPart(part);
    CNcOutputContext bare;
    CNcFeatureWriter refused(part, 1, bare);
    const Status status = refused.Write(lines, 10);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().code, FeatureError::NoPostprocessor);
    EXPECT_TRUE(refused.Done());
    EXPECT_TRUE(lines.empty());
}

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
        // Moves that change nothing write nothing, the first block and the
        // retract add one each.
        const std::vector<CMove>& moves = f.Moves();
        ASSERT_EQ(parsed.size(), moves.size() - 1 + 2);
        size_t k = 1;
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
            size_t next = 1; // after the first block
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

// Coordinates and centre offsets a dialect's numbers cannot hold refuse the
// program, naming the coordinate and the limit, as speeds are refused; what
// the writer writes the reader reads back, in every layout. The reader
// takes -99999.999 <= v < 99999.999, three decimals printed.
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
        {"highest_printed_x", part(99999.998, 0, -1), {}, ""},
        {"x_printed_as_the_limit", part(99999.9986, 0, -1), {}, "X 99999.999"},
        {"x_of_100000", part(100000, 0, -1), {}, "X 100000.000"},
        {"lowest_y", part(0, -99999.999, -1), {}, ""},
        {"y_printed_below_the_lowest", part(0, -99999.9996, -1), {}, "Y -100000.000"},
        {"z_far_down", part(0, 0, -1e6), {}, "Z -1000000.000"},
        {"far_part_near_its_origin", part(1e5 + 5, -1e5 - 5, -1), {1e5, -1e5, 0}, ""},
        {"far_part_at_the_origin", part(1e5 + 5, -1e5 - 5, -1), {}, "X 100004.000 of move 1"},
        {"not_a_number", part(std::nan(""), 0, -1), {}, "X nan"},
        // X fits, the offset of the centre from the start does not.
        {"arc_centre_offset",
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
        EXPECT_NE(text.find("99999.998"), std::string::npos) << "the limit is named: " << text;
        EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << "nothing appended";
    }
}

namespace {

// F, S and M3 where the rules put them, in both dialects, with and without
// separators and line numbers, for a program of two features.
TEST(NcOutput, FeedsAndSpeedsInEveryDialectAndLayout)
{
    for (int dialect : {0, 1}) {
        for (const CNcMachineSettings& machine : {CNcMachineSettings{true, false, false}, CNcMachineSettings{true, true, true},
                                                  CNcMachineSettings{false, true, false}, CNcMachineSettings{false, false, true}}) {
            SCOPED_TRACE(testing::Message() << "dialect " << dialect << " modal " << machine.modal << " separator "
                                            << machine.separator << " numbers " << machine.lineNumbers);
            Postprocessor pp(dialect);
            CNcOutputContext context = Context(pp.p);
            context.machine = machine;
            CContourFeature first, second;
            FillPart(first);
            FillPart(second);
            std::vector<std::string> lines;
            context.lastFeature = false;
            ASSERT_TRUE(first.WriteNc(lines, -1, context).ok());
            context.lastFeature = true;
            ASSERT_TRUE(second.WriteNc(lines, -1, context).ok());
            EXPECT_EQ(toolpathcheck::CheckFeedsAndSpeeds(pp.p, lines, kFeed, kPlunge, kSpindle), "") << Join(lines);
            size_t spindleStarts = 0;
            for (const std::string& l : lines)
                spindleStarts += l.find("M3") != std::string::npos && l.find('S') != std::string::npos ? 1 : 0;
            EXPECT_EQ(spindleStarts, 2u) << "each feature starts the spindle:\n" << Join(lines);
        }
    }
}

// A feed move needs a feed rate and a spindle speed a controller reads, and
// a plunge its plunge rate: otherwise nothing is written and the error
// names the field. The same holds for the feature as its record loads it
// again, and for one whose moves were cleared and made anew (the feature
// counts its feed moves and plunges as they come).
TEST(NcOutput, SpeedsAControllerCannotReadAreRefused)
{
    struct Case {
        const char* name;
        double feed, plunge, spindle;
        bool plunges;           // the part goes straight down at feed
        const char* field;      // empty: written
    };
    const Case cases[] = {
        {"all_set", kFeed, kPlunge, kSpindle, true, ""},
        {"feed_zero", 0.0, kPlunge, kSpindle, true, "Feed Speed"},
        {"feed_not_a_number", std::nan(""), kPlunge, kSpindle, true, "Feed Speed"},
        {"feed_too_large_to_print", 1e6, kPlunge, kSpindle, true, "Feed Speed"},
        {"spindle_negative", kFeed, kPlunge, -100.0, true, "Spindle Speed"},
        {"plunge_zero_with_a_plunge", kFeed, 0.0, kSpindle, true, "Plunge Speed"},
        {"plunge_zero_without_a_plunge", kFeed, 0.0, kSpindle, false, ""},
    };
    enum class Made { Appended, Loaded, ClearedAndAppended };
    const auto make = [](CContourFeature& f, bool plunges) {
        ASSERT_TRUE(f.AppendMove(Line(kMoveRapid, {0, 0, 5}, {0, 0, 1}), nullptr).ok());
        if (plunges)
            ASSERT_TRUE(f.AppendMove(Line(kMoveFeedLine, {0, 0, 1}, {0, 0, -1}), nullptr).ok());
        else
            ASSERT_TRUE(f.AppendMove(Line(kMoveRapid, {0, 0, 1}, {0, 0, -1}), nullptr).ok());
        ASSERT_TRUE(f.AppendMove(Line(kMoveFeedLine, {0, 0, -1}, {5, 0, -1}), nullptr).ok());
    };
    Postprocessor pp(0);
    for (const Case& c : cases) {
        for (Made made : {Made::Appended, Made::Loaded, Made::ClearedAndAppended}) {
            const char* how = made == Made::Loaded ? " loaded" : made == Made::Appended ? "" : " remade";
            SCOPED_TRACE(std::string(c.name) + how);
            CContourFeature f;
            f.m_name = "Pocket 1";
            SetSpeeds(f, c.feed, c.plunge, c.spindle);
            if (made == Made::Loaded) {
                CContourFeature saved;
                saved.m_name = f.m_name;
                saved.m_params = f.m_params;
                make(saved, c.plunges);
                const std::vector<uint8_t> record = saved.SaveRecord();
                ASSERT_TRUE(f.Load(record.data(), record.size(), nullptr).ok());
            } else {
                // A remade feature first held the moves of the other case.
                if (made == Made::ClearedAndAppended) {
                    make(f, !c.plunges);
                    f.ClearMoves();
                }
                make(f, c.plunges);
            }
            CNcOutputContext context = Context(pp.p);
            std::vector<std::string> lines{"kept"};
            const Status status = f.WriteNc(lines, -1, context);
            if (c.field[0] == '\0') {
                EXPECT_TRUE(status.ok());
                continue;
            }
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error().code, FeatureError::BadSpeed);
            EXPECT_NE(status.error().context.find(c.field), std::string::npos) << status.error().context;
            EXPECT_NE(status.error().context.find("Pocket 1"), std::string::npos) << status.error().context;
            EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << "nothing appended";
        }
    }
    // A feature of rapids only needs no speeds.
    CContourFeature rapids;
    rapids.m_params.tool = TestStore()[1];
    ASSERT_TRUE(rapids.AppendMove(Line(kMoveRapid, {0, 0, 5}, {3, 0, 5}), nullptr).ok());
    CNcOutputContext context = Context(pp.p);
    std::vector<std::string> lines;
    EXPECT_TRUE(rapids.WriteNc(lines, -1, context).ok());
}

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
                ASSERT_NEAR(blocks[k].end.x, r.end.x + 1, 1e-9);
                ASSERT_NEAR(blocks[k].end.y, r.end.y + 2, 1e-9);
                ASSERT_NEAR(blocks[k].end.z, -r.end.z + 3, 1e-9);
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
