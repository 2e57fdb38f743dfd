// NC output of a feature as text: golden programs in both dialects, the
// words each move writes, headings and separators, programs of several
// features and programs written a few lines at a time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/tests/ncoutput_support.h"
#include "postproc/postprocessor.h"

namespace {

using namespace ncoutputtest;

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
        std::vector<std::string> expected; // the move lines, between the first positioning and the retract
    };
    const std::vector<Case> cases = {
        {"modal_feed_lines_share_one_g1",
         {Line(kMoveFeedLine, {0, 0, 0}, {5, 0, 0}), Line(kMoveFeedLine, {5, 0, 0}, {5, 5, 0})},
         {true, false, false}, {}, false, {"S12000M3", "G01X5F600", "Y5"}},
        {"not_modal_repeats_g1",
         {Line(kMoveFeedLine, {0, 0, 0}, {5, 0, 0}), Line(kMoveFeedLine, {5, 0, 0}, {5, 5, 0})},
         {false, false, false}, {}, false, {"S12000M3", "G01X5F600", "G01Y5"}},
        {"z_only_with_numbers_plunges", {Line(kMoveFeedLine, {0, 0, 0}, {0, 0, -2})}, {true, false, true}, {}, false,
         {"N6S12000M3", "N7G01Z-2F150"}},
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
         {true, false, true}, {}, false, {"N6S12000M3", "N7G01X1F600"}},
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
        // T, and the blocks to the first move's start (Z to the highest
        // point of the moves, then X and Y, then, where the start lies
        // lower, Z down to it: the cases that climb all start at Z 0).
        const bool descends = f.Extents().high.z > c.moves.front().start.z;
        const size_t kBefore = descends ? 6 : 5;
        ASSERT_EQ(lines.size(), kBefore + c.expected.size() + 2) << Join(lines);
        if (descends) {
            EXPECT_EQ(lines[kBefore - 1], "Z0");
        }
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


} // namespace
