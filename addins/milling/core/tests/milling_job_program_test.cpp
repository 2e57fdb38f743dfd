// CMillingJob's NC program frame: numbered and unnumbered programs, where
// a program ends, the machine it is written for, and the NC code pane's
// limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/job/program_context.h"
#include "addins/milling/core/simulation/simulation_program.h"
#include "addins/milling/core/tests/milling_job_fixture.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"

namespace {

// Unnumbered programs (what Save NC File writes) hold NC blocks only; the
// pane's numbered program heads each feature with "Phase n".
TEST_F(MillingJobTest, AnUnnumberedProgramHoldsOnlyNcBlocks)
{
    CMillingJob* job = TwoOperationJob();
    job->GetOperation(0)->AddFeature(MakeSquareContour(30, nullptr));
    std::vector<std::string> lines;
    ASSERT_TRUE(job->WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered).ok());
    ASSERT_FALSE(lines.empty());
    IPostprocessor* postprocessor = m_addin->Postprocessors().at(0);
    INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens], styles[kNcMaxLineLength];
    VARIANT values[kNcMaxBlockTokens] = {};
    INT count = 0;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("Phase"), std::string::npos);
        ASSERT_EQ(postprocessor->ParseBlock(line.c_str(), &count, codes, kinds, values, styles), S_OK);
        // Every word reads back as a word of the dialect (the mills are
        // named in comments).
        for (INT t = 0; t < count; ++t)
            EXPECT_NE(codes[t], kNcRawText) << "token " << t;
    }
    postprocessor->ParseBlock("", &count, codes, kinds, values, styles);

    ASSERT_TRUE(job->WriteNcCode(lines, 0, CMillingJob::Phases::Numbered).ok());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Phase 1"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Phase 2"), 1);
    EXPECT_EQ(lines.front(), "Phase 1");
}

// The program ends after the operation's last feature that has moves: a
// feature without moves after it writes nothing, so the program end comes
// with the one before it, once, in Save NC File's program and in the pane.
TEST_F(MillingJobTest, AProgramEndsAfterTheLastFeatureWithMoves)
{
    CMillingJob* job = TwoOperationJob();
    CMillingOperation* operation = job->GetOperation(0);
    operation->AddFeature(std::make_unique<CContourFeature>());
    ASSERT_EQ(operation->GetFeatureCount(), 2u);
    EXPECT_EQ(operation->ProgramEndFeature(), 0u);
    std::vector<std::string> lines;
    for (const CMillingJob::Phases phases : {CMillingJob::Phases::Unnumbered, CMillingJob::Phases::Numbered}) {
        ASSERT_TRUE(job->WriteNcCode(lines, 0, phases).ok());
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "M30");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "M30"), 1);
    }
    const std::vector<std::string> pane = job->NcCodePaneLines();
    ASSERT_FALSE(pane.empty());
    EXPECT_EQ(pane.back(), "M30");
    EXPECT_EQ(std::count(pane.begin(), pane.end(), "M30"), 1);
    // With no feature that has moves, nothing is written at all.
    EXPECT_EQ(job->GetOperation(1)->ProgramEndFeature(), 0u) << "the pocket has moves";
    auto empty = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
    empty->AddFeature(std::make_unique<CContourFeature>());
    EXPECT_EQ(empty->ProgramEndFeature(), 1u);
}

TEST_F(MillingJobTest, WriteNcCodeOfNoOperationIsEmptyAndWithoutAMachineFails)
{
    CMillingJob* job = TwoOperationJob();
    std::vector<std::string> lines = {"stale"};
    EXPECT_TRUE(job->WriteNcCode(lines, 5, CMillingJob::Phases::Unnumbered).ok());
    EXPECT_TRUE(lines.empty());
    const Status noMachine = job->WriteNcCode(lines, 1, CMillingJob::Phases::Unnumbered);
    ASSERT_FALSE(noMachine.ok());
    EXPECT_EQ(noMachine.error().code, ErrorCode(FeatureError::NoPostprocessor));
    EXPECT_NE(ErrorText(noMachine.error()).find("Phase 1"), std::string::npos) << ErrorText(noMachine.error());
}

// A machine store in which no machine is current writes with the default
// machine's switches instead of reading past the list.
TEST_F(MillingJobTest, AMachineStoreWithoutACurrentMachineWritesWithTheDefault)
{
    CMillingJob* job = TwoOperationJob();
    WriteProgramFile("Toolstore/poststore.dat", "1\nPower Control CNC\n1 1\n0\n1\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(job->WriteNcCode(lines, 0, CMillingJob::Phases::Unnumbered).ok());
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0][0], 'N') << "the default machine writes no line numbers: " << lines[0];
    WriteProgramFile("Toolstore/poststore.dat", "1\nPower Control CNC\n1 1\n1\n1\n");
    ASSERT_TRUE(job->WriteNcCode(lines, 0, CMillingJob::Phases::Unnumbered).ok());
    EXPECT_EQ(lines[0][0], 'N') << lines[0];
}

TEST_F(MillingJobTest, TheNcCodePaneShowsAtMostItsLimit)
{
    CMillingJob* job = Job();
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    EXPECT_EQ(job->NcCodePaneLines(), std::vector<std::string>{"Operation 1"});
    // One feature of many short moves: more blocks than the pane shows.
    auto feature = std::make_unique<CContourFeature>();
    feature->m_params.tool = ShippedMill(6);
    feature->m_params.tool.feedSpeed = 500.0;
    feature->m_params.tool.spindleSpeed = 10000.0;
    CMovePoint at{0, 0, 0};
    for (int i = 0; i < 11000; ++i) {
        CMove move;
        move.flag = kMoveFeedLine;
        move.start = at;
        at.x = (i % 2 == 0) ? 10.0 : 0.0;
        at.y += 0.5;
        move.end = at;
        ASSERT_TRUE(feature->AppendMove(move, nullptr).ok());
    }
    job->GetOperation(0)->AddFeature(std::move(feature));
    const std::vector<std::string> pane = job->NcCodePaneLines();
    ASSERT_EQ(pane.size(), 1 + kMaxNcPaneLines + 1);
    EXPECT_EQ(pane.front(), "Operation 1");
    EXPECT_EQ(pane[1], "Phase 1");
    EXPECT_EQ(pane.back(), "Not Enough Memory...");
}

// An operation whose first feature stands lower (Z Safe Plane 5) than its
// second (20): every program of it goes to the operation's crossing height,
// 20, before it moves across, the lower feature's alone too (the transfer,
// the simulation), and goes down to 5 only above the lower feature's start.
TEST_F(MillingJobTest, EveryProgramOfAnOperationCrossesAboveAllOfItsFeatures)
{
    CMillingJob* job = Job();
    IPostprocessor* postprocessor = m_addin->Postprocessors().at(0);
    job->AddOperation(std::make_unique<CMillingOperation>(postprocessor, "", CMovePoint{}, false), true);
    CMillingOperation* operation = job->GetOperation(0);
    auto low = std::make_unique<CContourFeature>();
    std::unique_ptr<CMillingFeature> high = FixedContour(nullptr);
    high->m_params.tool.plungeSpeed = 120.0;
    high->m_params.tool.spindleSpeed = 10000.0;
    low->m_params = high->m_params;
    low->m_params.zTop = 0.0;
    low->m_params.zSafePlane = 5.0;
    const CMovePoint path[] = {{40, 0, 5}, {40, 0, 2}, {40, 0, -1}, {50, 0, -1}};
    for (size_t i = 0; i + 1 < std::size(path); ++i) {
        CMove move;
        move.flag = i == 0 ? kMoveRapid : kMoveFeedLine;
        move.start = path[i];
        move.end = path[i + 1];
        ASSERT_TRUE(low->AppendMove(move, nullptr).ok());
    }
    CMillingFeature& lowFeature = *low;
    operation->AddFeature(std::move(low));
    operation->AddFeature(std::move(high));

    // The coordinates each block of a program prints, in order.
    struct Printed {
        std::optional<double> x, y, z;
    };
    const auto printed = [&](const std::vector<std::string>& lines) {
        std::vector<Printed> blocks;
        INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens], styles[kNcMaxLineLength];
        VARIANT values[kNcMaxBlockTokens] = {};
        INT count = 0;
        for (const std::string& line : lines) {
            EXPECT_EQ(postprocessor->ParseBlock(line.c_str(), &count, codes, kinds, values, styles), S_OK);
            Printed p;
            for (INT t = 0; t < count; ++t) {
                if (codes[t] == kNcX)
                    p.x = values[t].dblVal;
                if (codes[t] == kNcY)
                    p.y = values[t].dblVal;
                if (codes[t] == kNcZ)
                    p.z = values[t].dblVal;
            }
            if (p.x || p.y || p.z)
                blocks.push_back(p);
        }
        postprocessor->ParseBlock("", &count, codes, kinds, values, styles);
        return blocks;
    };
    const auto is = [](const std::optional<double>& printed, double value) {
        return printed.has_value() && std::fabs(*printed - value) < 1e-9;
    };
    // The lower feature's first positioning: Z 20 alone, X 40 Y 0, Z 5.
    const auto startsAtTheCrossingHeight = [&](const std::vector<std::string>& lines) {
        const std::vector<Printed> blocks = printed(lines);
        ASSERT_GE(blocks.size(), 3u);
        EXPECT_TRUE(!blocks[0].x && !blocks[0].y && is(blocks[0].z, 20.0));
        EXPECT_TRUE(is(blocks[1].x, 40.0) && is(blocks[1].y, 0.0) && !blocks[1].z);
        EXPECT_TRUE(!blocks[2].x && !blocks[2].y && is(blocks[2].z, 5.0));
    };
    std::vector<std::string> lines;
    {
        SCOPED_TRACE("the operation's program");
        ASSERT_TRUE(job->WriteNcCode(lines, 0, CMillingJob::Phases::Unnumbered).ok());
        startsAtTheCrossingHeight(lines);
        // From the lower feature's end (at 5) up to 20 in place, then
        // across to the higher feature's start, at its height.
        const std::vector<Printed> blocks = printed(lines);
        const auto across = std::find_if(blocks.begin() + 1, blocks.end(), [&](const Printed& p) {
            return is(p.x, 0.0) && is(p.y, 0.0) && !p.z;
        });
        ASSERT_NE(across, blocks.end());
        ASSERT_GE(across - blocks.begin(), 2);
        const Printed& up = *(across - 1);
        const Printed& retract = *(across - 2);
        EXPECT_TRUE(!up.x && !up.y && is(up.z, 20.0));
        EXPECT_TRUE(!retract.x && !retract.y && is(retract.z, 5.0));
    }
    {
        SCOPED_TRACE("the NC code pane");
        std::vector<std::string> pane = job->NcCodePaneLines();
        pane.erase(std::remove_if(pane.begin(), pane.end(),
                                  [](const std::string& l) {
                                      return l.rfind("Phase", 0) == 0 || l.rfind("Operation", 0) == 0;
                                  }),
                   pane.end());
        EXPECT_EQ(pane, lines);
    }
    {
        SCOPED_TRACE("the feature alone");
        ASSERT_TRUE(job->WriteFeatureNcCode(lines, 0, 0).ok());
        startsAtTheCrossingHeight(lines);
    }
    {
        SCOPED_TRACE("the simulation");
        const Result<CNcOutputContext> context = ProgramOutputContext(operation, m_addin->Stores());
        ASSERT_TRUE(context.ok());
        const SimulationProgram program = BuildSimulationProgram(lowFeature, 1, context.value());
        ASSERT_TRUE(program.message.empty()) << program.message;
        startsAtTheCrossingHeight(std::vector<std::string>(program.text.begin() + 1, program.text.end()));
        const auto down = std::find_if(program.lines.begin(), program.lines.end(), [](const SimulationLine& l) {
            return std::fabs(l.segment.start.z - 20.0) < 1e-9 && std::fabs(l.segment.end.z - 5.0) < 1e-9;
        });
        ASSERT_NE(down, program.lines.end()) << "the tool goes down from the crossing height";
        EXPECT_DOUBLE_EQ(down->segment.start.x, 40.0);
        EXPECT_DOUBLE_EQ(down->segment.end.x, 40.0);
    }
}

} // namespace
