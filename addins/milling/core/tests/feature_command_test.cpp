// The operation and feature commands through the host's real command
// engine and document: started from the command table, fed picks, panel
// clicks and Enter on the empty command line, ended into undo steps.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "addins/milling/core/tests/feature_command_fixture.h"

namespace {

// The whole run of a pocket: without an operation the command starts "Add
// Milling 2.5D Operation" as its child, which Enter accepts; picks of a
// boundary and an island compute the pocket; Enter hands it to the
// operation. (The job's holder is kept out of undo, so the drawing's undo
// steps never take a job back.)
TEST_F(FeatureCommandTest, APocketRunsFromOperationToAcceptedFeature)
{
    UsePanel();
    const std::vector<uintptr_t> outline = AddRectangle(0, 0, 60, 40);
    const std::vector<uintptr_t> island = AddRectangle(25, 15, 35, 25);
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 3u) << "the operation command runs as the pocket's child";
    Enter();
    ASSERT_EQ(m_document->GetLevelCount(), 2u);
    CMillingJob* job = FindMillingJob(Host());
    ASSERT_EQ(job->GetOperationCount(), 1);
    EXPECT_EQ(job->GetActiveOperation(), 0);
    EXPECT_EQ(job->GetOperation(0)->m_postprocessor, m_addin->Postprocessors().at(0))
        << "the store's current machine";

    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Tool(), ToolChoice::Chosen) << "the first mill of the store";
    EXPECT_EQ(command->Parameters().tool.name, "Flat end mill 3 mm");
    TypeDepth();
    std::vector<uintptr_t> all = outline;
    all.insert(all.end(), island.begin(), island.end());
    EXPECT_EQ(Pick(all), 0);
    EXPECT_EQ(command->Picked().GetCount(), 8);
    EXPECT_EQ(command->Computations(), 1);
    ASSERT_NE(command->Feature(), nullptr);
    const size_t moves = command->Feature()->Moves().size();
    EXPECT_GT(moves, 0u);

    Enter();
    EXPECT_EQ(m_document->GetLevelCount(), 1u);
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    const CMillingFeature& feature = *job->GetOperation(0)->GetFeature(0);
    EXPECT_EQ(feature.m_name, "Phase 1");
    EXPECT_EQ(feature.GetType(), 0);
    EXPECT_EQ(feature.Moves().size(), moves);
    EXPECT_EQ(feature.m_params.tool.name, "Flat end mill 3 mm");
}

// Zoom all takes the job's extents: the toolpath a running command shows
// counts, so that an outside contour's toolpath, which runs round the
// picked curves, is not left off the view before Ok.
TEST_F(FeatureCommandTest, TheJobsExtentsHoldTheToolpathTheRunningCommandShows)
{
    UsePanel();
    const std::vector<uintptr_t> outline = AddRectangle(0, 0, 60, 40);
    m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
    Enter();
    CMillingJob* job = FindMillingJob(Host());
    CVector3 low;
    CVector3 high;
    EXPECT_EQ(job->GetExtents(&low, &high, 0), S_FALSE) << "no toolpath yet";
    TypeDepth();
    constexpr LONG kOutsideCheck = 217;
    ASSERT_NE(m_panel.Find(kOutsideCheck), nullptr);
    m_panel.Find(kOutsideCheck)->check = 1;
    EXPECT_EQ(Pick(outline), 0);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    ASSERT_FALSE(command->Feature()->Moves().empty());
    // The first mill (3 mm) runs outside the 60 x 40 outline.
    const double radius = command->Parameters().tool.diameter / 2.0;
    ASSERT_EQ(job->GetExtents(&low, &high, 0), S_OK);
    EXPECT_NEAR(low.x.GetValue(), -radius, 1e-6);
    EXPECT_NEAR(low.y.GetValue(), -radius, 1e-6);
    EXPECT_NEAR(high.x.GetValue(), 60.0 + radius, 1e-6);
    EXPECT_NEAR(high.y.GetValue(), 40.0 + radius, 1e-6);

    // Accepted, the feature's toolpath is the operation's; cancelled, a
    // command's toolpath leaves the extents with it.
    Enter();
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    EXPECT_EQ(job->ShownFeatureNow(), nullptr);
    ASSERT_EQ(job->GetExtents(&low, &high, 0), S_OK);
    EXPECT_NEAR(high.x.GetValue(), 60.0 + radius, 1e-6);
    m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
    ASSERT_NE(FeatureCommand(), nullptr);
    EXPECT_NE(job->ShownFeatureNow(), nullptr);
    m_document->CancelCommand();
    EXPECT_EQ(job->ShownFeatureNow(), nullptr);
}

TEST_F(FeatureCommandTest, WhenTheOperationCommandIsCancelledTheFeatureCommandEndsToo)
{
    m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 3u);
    Send(kEventCancel, nullptr);
    EXPECT_EQ(m_document->GetLevelCount(), 1u);
    EXPECT_EQ(FindMillingJob(Host())->GetOperationCount(), 0);
}

// Clicking a picked curve again unpicks it; with something picked, Shift
// picks add; the toolpath is recomputed from what is left.
TEST_F(FeatureCommandTest, PicksToggleAndChangeTheInputKinds)
{
    FindMillingJob(Host())->AddOperation(
        std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false), true);
    UsePanel();
    const std::vector<uintptr_t> square = AddRectangle(0, 0, 30, 30);
    m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 2u) << "an active operation: no child command";
    CMillingFeatureCommandBase* command = FeatureCommand();
    TypeDepth();
    struct Step {
        const char* name;
        std::vector<uintptr_t> picks;
        LONG final;
        int picked;
        uint32_t plain, ctrl, shift;
        bool hasMoves;
    };
    const Step steps[] = {
        {"hover", {square[0]}, 0, 0, kInputPickToggle, kInputPickToggle, kInputPickToggle, false},
        {"pick the square", square, 1, 4, kInputPickToggle, kInputPickToggle, kInputPickAdd, true},
        {"unpick a side", {square[1]}, 1, 3, kInputPickToggle, kInputPickToggle, kInputPickAdd, false},
        {"pick it again", {square[1]}, 1, 4, kInputPickToggle, kInputPickToggle, kInputPickAdd, true},
        {"unpick all", square, 1, 0, kInputPickToggle, kInputPickToggle, kInputPickToggle, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Pick(step.picks, step.final), 0);
        EXPECT_EQ(command->Picked().GetCount(), step.picked);
        EXPECT_EQ(InputKinds(kTablePlain), step.plain);
        EXPECT_EQ(InputKinds(kTableCtrl), step.ctrl);
        EXPECT_EQ(InputKinds(kTableShift), step.shift);
        EXPECT_EQ(!command->Feature()->Moves().empty(), step.hasMoves);
    }
}

// "Ok" accepts like Enter; accepting before any pick adds nothing, says
// so and leaves the command running.
TEST_F(FeatureCommandTest, OkAcceptsAndAnEmptyFeatureIsNotAdded)
{
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    DialogAnswers answers("");
    UsePanel();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    EXPECT_EQ(Click(kControlOk), 0);
    EXPECT_EQ(Enter(), 0);
    EXPECT_EQ(m_document->GetLevelCount(), 2u);
    EXPECT_EQ(job->GetOperation(0)->GetFeatureCount(), 0u);
    ASSERT_EQ(answers.Messages().size(), 2u);
    EXPECT_NE(answers.Messages()[0].find("Nothing is picked"), std::string::npos) << answers.Messages()[0];
    EXPECT_EQ(Click(kControlCancel), kResultEnd);
    EXPECT_EQ(m_document->GetLevelCount(), 1u);

    const std::vector<uintptr_t> square = AddRectangle(0, 0, 30, 30);
    m_panel.controls.clear();
    m_document->StartCommand(CommandIndex(kCommandCurveMilling), 1);
    TypeDepth();
    Pick(square);
    EXPECT_EQ(Click(kControlOk), kResultCommit);
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    EXPECT_EQ(job->GetOperation(0)->GetFeature(0)->GetType(), 1) << "the curve feature is stored as a contour";

    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    EXPECT_EQ(Click(kControlCancel), kResultEnd);
    EXPECT_EQ(m_document->GetLevelCount(), 1u);
}

// A pocket whose tool fits nowhere in the picked outline: the command keeps
// running with the toolpath's error on the prompt, refuses to accept it and
// says why; a smaller tool and "Recalculate" make the toolpath, which is
// then accepted.
TEST_F(FeatureCommandTest, AToolpathThatCannotBeMadeIsShownAndNeverAccepted)
{
    constexpr LONG kToolNames = 211;
    constexpr LONG kRecalculate = 206;
    // The panel outlives the document, which may still hold the command.
    FakePanel& panel = m_panel;
    m_document->SetPanes(std::make_unique<FakePanes>(panel));
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    // An 8 x 8 pocket: a 10 mm mill cannot go in, a 6 mm mill can.
    const std::vector<uintptr_t> square = AddRectangle(0, 0, 8, 8);
    DialogAnswers answers("");
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 2u);
    CMillingFeatureCommandBase* command = FeatureCommand();
    TypeDepth();
    FakeControl* names = panel.Find(kToolNames);
    ASSERT_NE(names, nullptr);
    const auto choose = [&](const std::string& tool) {
        const auto found = std::find(names->items.begin(), names->items.end(), tool);
        EXPECT_NE(found, names->items.end()) << tool;
        names->selection = static_cast<int>(found - names->items.begin());
        uint32_t value = static_cast<uint32_t>(kToolNames) | (kNotifySelectionChange << 16);
        return Send(kEventControl, &value);
    };
    const std::string noToolpath = FeatureErrorMessage(FeatureError::NoToolpath);
    struct Step {
        const char* name;
        std::function<LONG()> act;
        LONG result;
        size_t levels;
        bool hasMoves;
        // The text the prompt holds, and the text the latest message box
        // holds (empty: no new box).
        std::string prompt;
        std::string told;
    };
    const Step steps[] = {
        {"choose the big mill", [&] { return choose("Flat end mill 10 mm"); }, 0, 2, false, "Select object", ""},
        {"pick the square", [&] { return Pick(square); }, 0, 2, false, "no toolpath: " + noToolpath, ""},
        {"Enter", [&] { return Enter(); }, 0, 2, false, noToolpath, noToolpath},
        {"Ok", [&] { return Click(kControlOk); }, 0, 2, false, noToolpath, noToolpath},
        {"choose the smaller mill", [&] { return choose("Flat end mill 6 mm"); }, 0, 2, false, noToolpath, ""},
        {"Recalculate", [&] { return Click(kRecalculate); }, 0, 2, true, "Select object :", ""},
        {"Enter", [&] { return Enter(); }, kResultCommit, 1, true, "", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const size_t told = answers.Messages().size();
        EXPECT_EQ(step.act(), step.result);
        EXPECT_EQ(m_document->GetLevelCount(), step.levels);
        if (step.levels == 2) {
            ASSERT_NE(command->Feature(), nullptr);
            EXPECT_EQ(!command->Feature()->Moves().empty(), step.hasMoves);
            EXPECT_EQ(command->ToolpathError().has_value(), !step.hasMoves && command->Computations() > 0);
            if (command->ToolpathError()) {
                EXPECT_EQ(command->ToolpathError()->code, FeatureError::NoToolpath);
            }
            EXPECT_NE(m_output.prompt.find(step.prompt), std::string::npos) << m_output.prompt;
        }
        if (step.told.empty()) {
            EXPECT_EQ(answers.Messages().size(), told);
        } else {
            ASSERT_EQ(answers.Messages().size(), told + 1);
            EXPECT_NE(answers.Messages().back().find(step.told), std::string::npos) << answers.Messages().back();
        }
    }
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    const CMillingFeature& accepted = *job->GetOperation(0)->GetFeature(0);
    EXPECT_EQ(accepted.m_params.tool.name, "Flat end mill 6 mm");
    EXPECT_FALSE(accepted.Moves().empty());
}

// A picked island that cannot be used (a bow tie) refuses the pocket: the
// prompt says why and Ok tells where, naming a point on it; nothing reaches
// the operation until the island is unpicked, and the pocket is then made
// round the rest.
TEST_F(FeatureCommandTest, AnUnusablePickedContourIsToldWhereAndNeverAccepted)
{
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    const std::vector<uintptr_t> wall = AddRectangle(0, 0, 100, 60);
    const std::vector<uintptr_t> bowTie = AddPolygon({{30, 20, 0}, {70, 40, 0}, {70, 20, 0}, {30, 40, 0}});
    UsePanel();
    DialogAnswers answers("");
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    TypeDepth();
    Pick(wall);
    Pick(bowTie);
    ASSERT_TRUE(command->ToolpathError().has_value());
    EXPECT_EQ(command->ToolpathError()->code, FeatureError::ContourCrossesItself);
    EXPECT_TRUE(command->Feature()->Moves().empty());
    // The prompt and the message box say the same, in the person's terms:
    // which picked contour, what is wrong and where; once, and without the
    // code's names.
    const std::string said = "the 2nd picked contour crosses itself at (50, 30)";
    EXPECT_NE(m_output.prompt.find("no toolpath: " + said + ")"), std::string::npos) << m_output.prompt;
    EXPECT_EQ(Enter(), 0);
    ASSERT_EQ(answers.Messages().size(), 1u);
    const std::string told = answers.Messages()[0];
    EXPECT_NE(told.find("No toolpath can be made: " + said + "."), std::string::npos) << told;
    EXPECT_EQ(told.find("crosses itself", told.find("crosses itself") + 1), std::string::npos) << told;
    for (const std::string& text : {told, m_output.prompt}) {
        EXPECT_EQ(text.find("::"), std::string::npos) << text;
        EXPECT_EQ(text.find('['), std::string::npos) << text;
    }
    EXPECT_EQ(job->GetOperation(0)->GetFeatureCount(), 0u);
    Pick(bowTie);
    EXPECT_FALSE(command->ToolpathError().has_value());
    EXPECT_FALSE(command->Feature()->Moves().empty());
    EXPECT_EQ(Enter(), kResultCommit);
    EXPECT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
}

// Values typed into the panel that cannot make a safe toolpath: the pick
// shows why on the prompt, naming the field, and Ok refuses with the same
// reason; nothing reaches the operation.
TEST_F(FeatureCommandTest, UnsafeParametersAreRefusedNamingTheField)
{
    constexpr LONG kEditOffset = 210;
    constexpr LONG kEditFeed = 208;
    constexpr LONG kEditVerticalStep = 202;
    struct Row {
        const char* name;
        long command;
        LONG field;
        const char* text;
        const char* named;
    };
    const Row rows[] = {
        {"pocket without depth", kCommandPocketMilling, kEditZBottom, "0", "Z Bottom"},
        {"pocket below its bottom", kCommandPocketMilling, kEditZBottom, "2", "Z Bottom"},
        {"contour with the offset eating the radius", kCommandContourMilling, kEditOffset, "-5", "Offset"},
        {"pocket with feed 0", kCommandPocketMilling, kEditFeed, "0", "Feed speed"},
        {"curve with vertical step 0", kCommandCurveMilling, kEditVerticalStep, "0", "Vertical Step"},
    };
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    const std::vector<uintptr_t> square = AddRectangle(0, 0, 40, 40);
    UsePanel();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DialogAnswers answers("");
        m_panel.controls.clear();
        m_document->StartCommand(CommandIndex(row.command), 1);
        CMillingFeatureCommandBase* command = FeatureCommand();
        ASSERT_NE(command, nullptr);
        TypeDepth();
        Type(row.field, row.text);
        Pick(square);
        ASSERT_TRUE(command->ParameterProblem().has_value());
        EXPECT_EQ(command->ParameterProblem()->rfind(std::string(row.named) + ":", 0), 0u)
            << *command->ParameterProblem();
        EXPECT_TRUE(command->Feature()->Moves().empty());
        EXPECT_NE(m_output.prompt.find(std::string("no toolpath: ") + row.named), std::string::npos)
            << m_output.prompt;
        EXPECT_EQ(Enter(), 0);
        ASSERT_EQ(answers.Messages().size(), 1u);
        EXPECT_NE(answers.Messages()[0].find(row.named), std::string::npos) << answers.Messages()[0];
        EXPECT_EQ(job->GetOperation(0)->GetFeatureCount(), 0u);
        EXPECT_EQ(Click(kControlCancel), kResultEnd);
    }
}

// A mill chosen or a value typed after the last computation, then Ok
// without Recalculate: the feature is computed again from the panel, so it
// never keeps the toolpath of other parameters; a value that makes the
// toolpath impossible is refused instead of keeping the old one.
TEST_F(FeatureCommandTest, OkComputesAgainWhatThePanelChangedSinceTheLastToolpath)
{
    constexpr LONG kToolNames = 211;
    constexpr LONG kEditOffset = 210;
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    const std::vector<uintptr_t> square = AddRectangle(0, 0, 40, 40);
    UsePanel();
    const auto choose = [&](const std::string& tool) {
        FakeControl* names = m_panel.Find(kToolNames);
        ASSERT_NE(names, nullptr);
        const auto found = std::find(names->items.begin(), names->items.end(), tool);
        ASSERT_NE(found, names->items.end()) << tool;
        names->selection = static_cast<int>(found - names->items.begin());
        uint32_t value = static_cast<uint32_t>(kToolNames) | (kNotifySelectionChange << 16);
        Send(kEventControl, &value);
    };
    // The least x any cutting move reaches: the tool radius plus Offset
    // from the square's left side.
    const auto leastX = [](const CMillingFeature& feature) {
        double least = 1e300;
        for (const CMove& move : feature.Moves())
            if (IsFeedMove(move.flag))
                least = std::min({least, move.start.x, move.end.x});
        return least;
    };

    // A new mill chosen.
    DialogAnswers answers("");
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* command = FeatureCommand();
    TypeDepth();
    Pick(square);
    ASSERT_EQ(command->Computations(), 1);
    EXPECT_NEAR(leastX(*command->Feature()), 1.5, 1e-9) << "the first mill, 3 mm";
    choose("Flat end mill 6 mm");
    ASSERT_EQ(Enter(), kResultCommit);
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    const CMillingFeature& first = *job->GetOperation(0)->GetFeature(0);
    EXPECT_EQ(first.m_params.tool.name, "Flat end mill 6 mm");
    EXPECT_NEAR(leastX(first), 3.0, 1e-9) << "the toolpath of the 6 mm mill";

    // An offset typed, then one that cannot cut.
    m_panel.controls.clear();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    command = FeatureCommand();
    TypeDepth();
    Pick(square);
    Type(kEditOffset, "0.5");
    ASSERT_EQ(Enter(), kResultCommit);
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 2u);
    EXPECT_NEAR(leastX(*job->GetOperation(0)->GetFeature(1)), 2.0, 1e-9) << "radius 1.5 plus offset 0.5";

    m_panel.controls.clear();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    command = FeatureCommand();
    TypeDepth();
    Pick(square);
    ASSERT_FALSE(command->Feature()->Moves().empty());
    Type(kEditOffset, "-2");
    EXPECT_EQ(Enter(), 0);
    EXPECT_TRUE(command->Feature()->Moves().empty()) << "the toolpath of the earlier offset is not kept";
    EXPECT_EQ(job->GetOperation(0)->GetFeatureCount(), 2u);
    ASSERT_FALSE(answers.Messages().empty());
    EXPECT_NE(answers.Messages().back().find("Offset"), std::string::npos) << answers.Messages().back();
    EXPECT_EQ(Click(kControlCancel), kResultEnd);
}

// Events a command does not handle are answered 0, never "not handled".
TEST_F(FeatureCommandTest, UnhandledEventsAreAnsweredWithZero)
{
    FindMillingJob(Host())->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    for (long number : {kCommandPocketMilling, kCommandAddOperation}) {
        SCOPED_TRACE(number);
        m_document->StartCommand(CommandIndex(number), 1);
        IAddinCommand* command = m_document->GetActiveCommandObject();
        ASSERT_NE(command, nullptr);
        for (LONG event : {0x40L, 0x80L, 0x800L, 0x20L, 0x2000000L}) {
            LONG result = 0x10000000;
            double value[3] = {};
            EXPECT_EQ(command->OnEvent(event, value, 1, 1, &result), S_OK);
            EXPECT_EQ(result, 0) << event;
        }
        m_document->CancelCommand();
    }
}

// A store of drills only leaves the command without a tool: picks compute
// nothing, and the person is told why the Name list is empty.
TEST_F(FeatureCommandTest, AStoreOfDrillsOnlyNeverComputes)
{
    DialogAnswers answers("");
    WriteProgramFile("Toolstore/toolstore.dat", "1\nDrill 5\n2 5 80 50 0 118 3000 100 100 100 5\n");
    FindMillingJob(Host())->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    const std::vector<uintptr_t> square = AddRectangle(0, 0, 30, 30);
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* command = FeatureCommand();
    EXPECT_EQ(command->Tool(), ToolChoice::None);
    Pick(square);
    EXPECT_EQ(command->Computations(), 0);
    EXPECT_TRUE(command->Feature()->Moves().empty());
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(answers.Messages()[0].find("holds no mill"), std::string::npos) << answers.Messages()[0];
}

// The feature commands say why they offer no tool, or which lines of the
// store they left out, when they start; a whole store with mills says
// nothing.
TEST_F(FeatureCommandTest, AStoreThatOffersNoMillIsToldAtTheStart)
{
    const std::string mill = "Flat 6\n1 6 60 20 0 0 12000 200 600 45 2\n";
    struct Row {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::vector<std::string> told; // empty: nothing said
        ToolChoice tool;
    };
    const auto write = [](const std::string& text) {
        return [text](const std::string& path) { WriteFileBytes(path, text); };
    };
    const Row rows[] = {
        {"a whole store with a mill", write("1\n" + mill), {}, ToolChoice::Chosen},
        {"missing", [](const std::string& path) { std::filesystem::remove(path); },
         {"There is no tool store at", "No mill can be offered"}, ToolChoice::None},
        {"a folder in its place",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         {"cannot be opened", "is a folder, not a file", "No mill can be offered"}, ToolChoice::None},
        {"empty", write(""), {"line 1: the tool store file is empty", "No mill can be offered"}, ToolChoice::None},
        {"a bad line before a good mill", write("2\nBroken\n1 6 x\n" + mill),
         {"line 3: a tool in the tool store does not have a type and ten numbers", "left out"}, ToolChoice::Chosen},
    };
    const std::string path = ProgramFile("Toolstore/toolstore.dat");
    FindMillingJob(Host())->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(path);
        row.make(path);
        DialogAnswers answers("");
        m_document->StartCommand(CommandIndex(kCommandContourMilling), 1);
        CMillingFeatureCommandBase* command = FeatureCommand();
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->Tool(), row.tool);
        if (row.told.empty()) {
            EXPECT_TRUE(answers.Messages().empty());
        } else {
            ASSERT_EQ(answers.Messages().size(), 1u);
            for (const std::string& part : row.told)
                EXPECT_NE(answers.Messages()[0].find(part), std::string::npos) << part << " in: " << answers.Messages()[0];
            EXPECT_EQ(command->ToolNotice(), answers.Messages()[0]);
        }
        Send(kEventCancel, nullptr);
    }
}

// A fault inside an event (here the picks the host hands in throw while
// they are counted) comes back to the host as a failure code with a trace
// line naming the entry point; no exception crosses into the host, and the
// command keeps running.
TEST_F(FeatureCommandTest, AnExceptionInsideAnEventComesBackAsAFailureCode)
{
    class ThrowingPicks final : public CSelectionSetObject {
    public:
        explicit ThrowingPicks(std::function<void()> fault) : m_fault(std::move(fault)) {}
        HRESULT STDMETHODCALLTYPE GetCount(uint32_t* count) override
        {
            m_fault();
            return CSelectionSetObject::GetCount(count);
        }

    private:
        std::function<void()> m_fault;
    };
    struct Case {
        const char* name;
        std::function<void()> fault;
        HRESULT answered;
    };
    const Case kCases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"a standard exception", [] { throw std::out_of_range("pick 9 of 3"); }, E_UNEXPECTED},
        {"anything else thrown", [] { throw 7; }, E_UNEXPECTED},
    };
    FindMillingJob(Host())->AddOperation(
        std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false), true);
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 2u);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ThrowingPicks picks(c.fault);
        ISelectionSet* pointer = &picks;
        LONG result = -1;
        testing::internal::CaptureStderr();
        const HRESULT answered = command->OnEvent(kEventPick, &pointer, 1, 1, &result);
        const std::string trace = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answered, c.answered);
        EXPECT_NE(trace.find("CMillingFeatureCommandBase::OnEvent"), std::string::npos) << trace;
    }
    EXPECT_EQ(m_document->GetLevelCount(), 2u);
    EXPECT_EQ(Send(kEventCancel, nullptr), kResultEnd);
}

// Crash regression (heap overflow reported, not reproduced): an Ok refused,
// then an operation added while the command runs, after which the tool
// store holds fewer tools, one of them with a name of the longest length.
// The list is filled anew from the shorter store; a selection index of the
// longer list chooses nothing, and the long name is chosen whole.
TEST_F(FeatureCommandTest, AShorterStoreAfterARefusedOkAndAnAddedOperationChoosesSafely)
{
    constexpr LONG kToolNames = 211;
    UsePanel();
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    DialogAnswers answers("");
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    ASSERT_EQ(m_document->GetLevelCount(), 2u);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    FakeControl* names = m_panel.Find(kToolNames);
    ASSERT_NE(names, nullptr);
    ASSERT_GE(names->items.size(), 3u) << "the shipped store's mills";
    const auto chooseEntry = [&](int entry) {
        names->selection = entry;
        uint32_t value = static_cast<uint32_t>(kToolNames) | (kNotifySelectionChange << 16);
        return Send(kEventControl, &value);
    };
    const int last = static_cast<int>(names->items.size()) - 1;
    chooseEntry(last);
    ASSERT_EQ(command->Tool(), ToolChoice::Chosen);
    EXPECT_EQ(Click(kControlOk), 0) << "nothing is picked: Ok is refused";
    EXPECT_EQ(answers.Messages().size(), 1u);

    const std::string longName(kMaxToolNameLength, 'L');
    WriteProgramFile("Toolstore/toolstore.dat", "2\nDrill 5\n2 5 80 50 0 118 3000 100 100 100 5\n" + longName +
                                                    "\n1 6 60 20 0 0 12000 200 600 45 2\n");
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), true);
    LONG result = -1;
    ASSERT_EQ(command->OnEvent(kEventChildEnded, nullptr, 1, 1, &result), S_OK);
    EXPECT_EQ(names->items, std::vector<std::string>{longName});
    EXPECT_EQ(command->Tool(), ToolChoice::None) << "the tool chosen before is gone from the store";

    chooseEntry(last);
    EXPECT_EQ(command->Tool(), ToolChoice::None) << "an index of the longer list";
    chooseEntry(0);
    ASSERT_EQ(command->Tool(), ToolChoice::Chosen);
    EXPECT_EQ(command->Parameters().tool.name, longName);
    EXPECT_DOUBLE_EQ(command->Parameters().tool.diameter, 6.0);
    EXPECT_EQ(Click(kControlCancel), kResultEnd);
}

// Two tools of one name in a store file: the second is read under a name of
// its own, the start says which line held it, and each entry of the Name
// list chooses its own tool, whose values the feature keeps.
TEST_F(FeatureCommandTest, TwoToolsOfOneNameCanEachBeChosen)
{
    constexpr LONG kToolNames = 211;
    UsePanel();
    WriteProgramFile("Toolstore/toolstore.dat", "2\nMill A\n1 6 60 20 0 0 12000 200 600 45 2\n"
                                                "Mill A\n1 8 60 20 0 0 9000 150 500 40 2\n");
    CMillingJob* job = FindMillingJob(Host());
    job->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false),
                      true);
    DialogAnswers answers("");
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_NE(command->ToolNotice().find("line 4"), std::string::npos) << command->ToolNotice();
    EXPECT_NE(command->ToolNotice().find("kept as \"Mill A (2)\""), std::string::npos) << command->ToolNotice();
    FakeControl* names = m_panel.Find(kToolNames);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->items, (std::vector<std::string>{"Mill A", "Mill A (2)"}));
    const auto chooseEntry = [&](int entry) {
        names->selection = entry;
        uint32_t value = static_cast<uint32_t>(kToolNames) | (kNotifySelectionChange << 16);
        return Send(kEventControl, &value);
    };
    for (const auto& [entry, diameter, spindle] : {std::tuple{1, 8.0, 9000.0}, std::tuple{0, 6.0, 12000.0},
                                                   std::tuple{1, 8.0, 9000.0}}) {
        SCOPED_TRACE(entry);
        chooseEntry(entry);
        ASSERT_EQ(command->Tool(), ToolChoice::Chosen);
        EXPECT_DOUBLE_EQ(command->Parameters().tool.diameter, diameter);
        EXPECT_DOUBLE_EQ(command->Parameters().tool.spindleSpeed, spindle);
    }
    EXPECT_EQ(command->Parameters().tool.name, "Mill A (2)");
    EXPECT_EQ(Click(kControlCancel), kResultEnd);
}

} // namespace
