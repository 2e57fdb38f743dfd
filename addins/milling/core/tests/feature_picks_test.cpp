// What a feature command shows picked and what its feature is made of,
// through the host's real command engine and document: the highlight drawn
// is the pick list the toolpath is computed from, after every hover, click,
// redraw and undo; and a feature whose curves an undo took away is told,
// marked and refuses its program until a redo puts them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addins/milling/core/tests/feature_command_fixture.h"
#include "addins/milling/core/tests/recording_context.h"

namespace {

constexpr uint32_t kPickedColour = 0xff8000;
constexpr uint32_t kHoveredColour = 0xff00ff;
constexpr uint32_t kHoveredPickedColour = 0xa000a0;
constexpr LONG kRecalculate = 206;

using Segment = std::array<double, 4>;

class FeaturePicksTest : public FeatureCommandTest {
protected:
    // The sides of a rectangle, as AddRectangle adds them, each known by
    // where it runs.
    std::vector<uintptr_t> Rectangle(double x0, double y0, double x1, double y1)
    {
        const std::vector<uintptr_t> ids = AddRectangle(x0, y0, x1, y1);
        const Segment sides[] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
        for (size_t i = 0; i < ids.size(); ++i)
            m_sides[sides[i]] = ids[i];
        return ids;
    }
    // The curves the command's drawing shows in each highlight colour.
    std::map<uint32_t, std::set<uintptr_t>> Drawn()
    {
        RecordingContext context;
        IGraphicsContext* pointer = &context;
        LONG result = 0;
        m_document->SendCommandEvent(kEventDraw, &pointer, 1, 0, &result);
        std::map<uint32_t, std::set<uintptr_t>> drawn;
        for (const RecordingContext::Line& line : context.lines) {
            const auto side = m_sides.find(Segment{line.from[0], line.from[1], line.to[0], line.to[1]});
            if (side != m_sides.end())
                drawn[line.colour].insert(side->second);
        }
        return drawn;
    }
    static std::set<uintptr_t> Set(const CSelectionSetObject& list)
    {
        std::set<uintptr_t> ids;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            ids.insert(list.GetAt(i));
        return ids;
    }
    static std::set<uintptr_t> Used(const CMillingFeature& feature)
    {
        std::set<uintptr_t> ids;
        for (const CSourceCurve& source : feature.SourceCurves())
            ids.insert(reinterpret_cast<uintptr_t>(source.record.Get()));
        return ids;
    }
    CMillingJob* JobWithOperation()
    {
        CMillingJob* job = FindMillingJob(Host());
        job->AddOperation(
            std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false), true);
        return job;
    }

    std::map<Segment, uintptr_t> m_sides;
};

// After every hover, click, removal of the command's temporary objects (as
// Zoom Window does) and undo, the curves drawn picked (hovered or not) are
// the command's pick list, a hovered curve is drawn hovered, and the
// feature's toolpath is computed from the pick list; a curve an undo took
// away is no longer drawn picked, and Recalculate leaves it out.
TEST_F(FeaturePicksTest, TheHighlightDrawsExactlyWhatTheFeatureUses)
{
    JobWithOperation();
    UsePanel();
    const std::vector<uintptr_t> outline = Rectangle(0, 0, 60, 40);
    m_document->CommitUndoStep();
    const std::vector<uintptr_t> island = Rectangle(25, 15, 35, 25);
    m_document->CommitUndoStep();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    CMillingFeatureCommandBase* command = FeatureCommand();
    ASSERT_NE(command, nullptr);
    TypeDepth();

    std::vector<uintptr_t> all = outline;
    all.insert(all.end(), island.begin(), island.end());
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<uintptr_t> hovered;
    };
    const Step steps[] = {
        {"a hover over a side", [&] { Pick({outline[0]}, 0); }, {outline[0]}},
        {"a click on the outline", [&] { Pick(outline); }, {}},
        {"a hover over a picked side", [&] { Pick({outline[0]}, 0); }, {outline[0]}},
        {"the command's temporary objects removed, as Zoom Window does",
         [&] { m_document->RemoveCommandObjects(CNuvexDoc::OfCommand::Current, CNuvexDoc::OfOwner::Any, 0); },
         {outline[0]}},
        {"a click on the island", [&] { Pick(island); }, {}},
        {"a click that unpicks a side", [&] { Pick({outline[2]}); }, {}},
        {"an undo that takes the island away", [&] { m_document->OnEditUndo(); }, {}},
        {"Recalculate", [&] { Click(kRecalculate); }, {}},
        {"a redo that puts the island back, then a click on it", [&] {
             m_document->OnEditRedo();
             Pick(island);
         }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        std::set<uintptr_t> inDrawing;
        for (size_t i = 0; i < m_document->GetObjectCount(); ++i)
            inDrawing.insert(reinterpret_cast<uintptr_t>(m_document->GetObjectAt(i)));
        std::set<uintptr_t> picked;
        for (uintptr_t id : Set(command->Picked()))
            if (inDrawing.count(id) != 0)
                picked.insert(id);
        std::map<uint32_t, std::set<uintptr_t>> drawn = Drawn();
        std::set<uintptr_t> drawnPicked = drawn[kPickedColour];
        drawnPicked.insert(drawn[kHoveredPickedColour].begin(), drawn[kHoveredPickedColour].end());
        EXPECT_EQ(drawnPicked, picked);
        std::set<uintptr_t> hovered;
        for (uintptr_t id : step.hovered)
            if (picked.count(id) == 0)
                hovered.insert(id);
        EXPECT_EQ(drawn[kHoveredColour], hovered);
        for (uintptr_t id : step.hovered) {
            if (picked.count(id) != 0) {
                EXPECT_EQ(drawn[kHoveredPickedColour].count(id), 1u);
            }
        }
        // The feature is computed at every click and Recalculate: from the
        // very list drawn picked.
        if (std::string(step.name) != "an undo that takes the island away") {
            ASSERT_NE(command->Feature(), nullptr);
            EXPECT_EQ(Used(*command->Feature()), Set(command->Picked()));
        }
    }
    const std::set<uintptr_t> expected = {outline[0], outline[1], outline[3], island[0], island[1], island[2],
                                          island[3]};
    EXPECT_EQ(Set(command->Picked()), expected);
}

// New drawing, its curves read in as one step, a pocket of them accepted,
// then Edit > Undo: the curves go, and the person is told that "Operation 1:
// Phase 1" was computed from them; its label is marked, the NC program is
// refused as for a mill that left the store (nothing written over the
// earlier file); a second check says nothing again. Redo puts them back:
// told, unmarked, and the program is written.
TEST_F(FeaturePicksTest, AnUndoThatRemovesAFeaturesCurvesIsToldMarkedAndRefused)
{
    DialogAnswers answers("");
    CMillingJob* job = JobWithOperation();
    UsePanel();
    std::vector<uintptr_t> all = Rectangle(0, 0, 60, 40);
    const std::vector<uintptr_t> island = Rectangle(25, 15, 35, 25);
    all.insert(all.end(), island.begin(), island.end());
    m_document->CommitUndoStep();
    m_document->StartCommand(CommandIndex(kCommandPocketMilling), 1);
    TypeDepth();
    Pick(all);
    Enter();
    ASSERT_EQ(job->GetOperation(0)->GetFeatureCount(), 1u);
    CMillingFeature& feature = *job->GetOperation(0)->GetFeature(0);
    EXPECT_EQ(Used(feature), std::set<uintptr_t>(all.begin(), all.end()));
    const std::string path = ProgramFile("part.nc");
    EXPECT_FALSE(SaveNcProgram(*job, path).error.has_value());
    const std::string written = ReadText(path);
    EXPECT_FALSE(written.empty());
    answers.requests.clear();

    struct Step {
        const char* name;
        void (CNuvexDoc::*act)();
        bool gone;
        const char* told;
    };
    const Step steps[] = {
        {"undo", &CNuvexDoc::OnEditUndo, true, "no longer has the curves"},
        {"redo", &CNuvexDoc::OnEditRedo, false, "in the drawing again"},
        {"undo again", &CNuvexDoc::OnEditUndo, true, "no longer has the curves"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (m_document.get()->*step.act)();
        // The job hears the drawing's event 2 on its connection point in the
        // program; the test's document output has none.
        job->CheckFeatureCurves();
        const std::vector<std::string> messages = answers.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(step.told), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("Operation 1: Phase 1"), std::string::npos) << messages[0];
        EXPECT_EQ(feature.CurvesGone(), step.gone);
        EXPECT_EQ(feature.GetLabel("Hidden"), step.gone ? "Phase 1 <curves removed>" : "Phase 1");
        std::vector<std::string> lines;
        const Status program = job->WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered);
        EXPECT_EQ(program.ok(), !step.gone);
        if (step.gone) {
            EXPECT_EQ(program.error().code, ErrorCode(FeatureError::CurvesGone));
            std::ofstream(path, std::ios::binary) << "earlier program\n";
            const NcFileResult saved = SaveNcProgram(*job, path);
            ASSERT_TRUE(saved.error.has_value());
            EXPECT_NE(saved.message.find("Phase 1"), std::string::npos) << saved.message;
            EXPECT_EQ(ReadText(path), "earlier program\n");
        } else {
            EXPECT_FALSE(SaveNcProgram(*job, path).error.has_value());
            EXPECT_EQ(ReadText(path), written);
        }
        answers.requests.clear();
        job->CheckFeatureCurves();
        EXPECT_TRUE(answers.Messages().empty()) << "nothing changed since";
    }
}

} // namespace
