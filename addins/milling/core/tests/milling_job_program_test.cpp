// CMillingJob's NC program frame: numbered and unnumbered programs, where
// a program ends, the machine it is written for, and the NC code pane's
// limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

} // namespace
