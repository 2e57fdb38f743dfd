// The simulation command through fake controls and a scripted tick count:
// its panel, choosing a feature fills the NC text, start and stop, the tool
// drawn at each step (its OpenGL calls recorded) while the rows passed turn
// red and bold, the shaded box, the speed field, help and the buttons that
// end it.
#include <gtest/gtest.h>

#include <algorithm>

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/commands/simulation_command.h"
#include "addins/milling/core/tests/fake_pane_controls.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/recording_context.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "platform/gl/opengl.h"
#include "platform/kernel/help.h"
#include "platform/kernel/tickcount.h"
#include "platform/user/inspect.h"

namespace {

constexpr LONG kPhases = 100;
constexpr LONG kCancel = 102;
constexpr LONG kHelp = 103;
constexpr LONG kNcCode = 107;
constexpr LONG kShaded = 109;
constexpr LONG kStart = 110;
constexpr LONG kStop = 111;
constexpr LONG kSpeed = 121;

// Records the calls by name as the object "gl" (the polygon mode as Lines
// or Fill), keeps the translations' numbers and counts the vertices.
class GlNames final : public CToolGl {
public:
    void Enable(unsigned) override { recorder.Call("gl", "Enable"); }
    void Disable(unsigned) override { recorder.Call("gl", "Disable"); }
    void PolygonMode(unsigned, unsigned mode) override
    {
        recorder.Call("gl", "PolygonMode", mode == GL_LINE ? "Lines" : "Fill");
    }
    void PushMatrix() override { recorder.Call("gl", "PushMatrix"); }
    void PopMatrix() override { recorder.Call("gl", "PopMatrix"); }
    void Translated(double x, double y, double z) override
    {
        recorder.Call("gl", "Translated");
        positions.push_back({x, y, z});
    }
    void Color3d(double, double, double) override { recorder.Call("gl", "Color3d"); }
    void Begin(unsigned) override { recorder.Call("gl", "Begin"); }
    void End() override { recorder.Call("gl", "End"); }
    void Normal3d(double, double, double) override {}
    void Vertex3d(double, double, double) override { ++vertices; }

    nuvex::user::testing::MessageRecorder recorder;
    std::vector<CMovePoint> positions;
    int vertices = 0;
};

class SimulationCommandTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        m_panelDocument->panel.others[kNcCode] = static_cast<IRichEditControl*>(&m_ncCode);
        m_ticks = std::make_unique<ScopedTickSource>([this] { return m_now; });
    }
    void TearDown() override
    {
        if (m_command != nullptr)
            m_command->Release();
        m_ticks.reset();
        m_panelDocument.reset();
        StrimoTest::TearDown();
    }
    // A job of two operations with a contour each, the first one's machine
    // the shipped dialect.
    void MakeJob()
    {
        CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
        ASSERT_NE(job, nullptr);
        auto first = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
        std::unique_ptr<CMillingFeature> contour = MakeSquareContour(20.0, nullptr);
        contour->m_name = "Outline";
        first->AddFeature(std::move(contour));
        job->AddOperation(std::move(first), true);
        auto second = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
        std::unique_ptr<CMillingFeature> other = MakeSquareContour(40.0, nullptr);
        second->AddFeature(std::move(other));
        job->AddOperation(std::move(second), false);
    }
    void MakeCommand()
    {
        IAddinCommand* object = nullptr;
        ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_SimulationCommand,
                                                           reinterpret_cast<void**>(&object)),
                  S_OK);
        m_command = static_cast<CSimulationCommand*>(object);
        m_command->SetGl(&m_gl);
        ASSERT_EQ(m_command->Create(m_panelDocument.get(), kCommandSimulation, 0), S_OK);
    }
    LONG Event(LONG code, void* value = nullptr)
    {
        LONG result = 0x10000000;
        EXPECT_EQ(m_command->OnEvent(code, value, 1, 1, &result), S_OK);
        return result;
    }
    LONG Control(LONG id, unsigned code = kNotifyClick)
    {
        uint32_t value = static_cast<uint32_t>(id) | (code << 16);
        return Event(kEventControl, &value);
    }
    void Draw(DWORD now)
    {
        m_now = now;
        IGraphicsContext* context = &m_context;
        Event(kEventDraw, &context);
    }
    FakeControl& Field(LONG id)
    {
        FakeControl* control = m_panelDocument->panel.Find(id);
        EXPECT_NE(control, nullptr) << id;
        static FakeControl none(FakeControlKind::Other, -1, "", 0, RECT{});
        return control != nullptr ? *control : none;
    }
    size_t Redraws() const { return static_cast<size_t>(m_panelDocument->recorder.CountOf(DocumentCall("Redraw"))); }

    std::unique_ptr<PanelDocument> m_panelDocument;
    FakeRichEdit m_ncCode;
    RecordingContext m_context;
    GlNames m_gl;
    DWORD m_now = 0;
    std::unique_ptr<ScopedTickSource> m_ticks;
    CSimulationCommand* m_command = nullptr;
};

// The panel offers every feature of every operation; nothing runs, and
// nothing is drawn, before one is chosen and started.
TEST_F(SimulationCommandTest, ThePanelOffersTheJobsFeatures)
{
    MakeJob();
    MakeCommand();
    EXPECT_EQ(m_command->FeatureCount(), 2u);
    EXPECT_EQ(Field(kPhases).items, (std::vector<std::string>{"Outline", "Phase 1"}));
    for (LONG id : {kSpeed, kShaded, kStart, kStop})
        EXPECT_FALSE(Field(id).enabled) << id;
    EXPECT_EQ(Field(kSpeed).text, "1");
    EXPECT_DOUBLE_EQ(m_command->Simulation().SpeedFactor(), 1.0);
    EXPECT_EQ(Field(104).text, "Simulate phase");
    EXPECT_EQ(Field(109).text, "Shaded tool");
    EXPECT_NE(Field(kStart).bitmap, nullptr);
    EXPECT_NE(Field(kStop).bitmap, nullptr);
    EXPECT_TRUE(m_panelDocument->panel.shown);
    EXPECT_EQ(m_panelDocument->panel.owner, m_command);

    EXPECT_EQ(Control(kStart), 0);
    Draw(0);
    EXPECT_FALSE(m_command->Simulation().Running()) << "no feature chosen";
    EXPECT_TRUE(m_gl.recorder.Matches({}));

    EXPECT_EQ(Event(kEventStart), 1);
    EXPECT_EQ(Event(16), 4);
    EXPECT_EQ(Control(kCancel), 4);
    EXPECT_EQ(Control(kControlOk), 2);
}

// Choosing a feature shows its program in black and the tool as a
// wireframe; started, each drawing steps the run and draws the tool where
// it is, the rows passed turn red and bold, and the view is asked to draw
// again; stopped, the tool stays where it is.
TEST_F(SimulationCommandTest, TheToolRunsAlongTheChosenFeature)
{
    MakeJob();
    MakeCommand();
    Field(kPhases).selection = 0;
    EXPECT_EQ(Control(kPhases, kNotifySelectionChange), 0);
    ASSERT_NE(m_command->ChosenFeature(), nullptr);
    EXPECT_EQ(m_command->ChosenFeature()->m_name, "Outline");
    for (LONG id : {kSpeed, kShaded, kStart, kStop})
        EXPECT_TRUE(Field(id).enabled) << id;
    EXPECT_EQ(Field(kShaded).check, 0);
    EXPECT_TRUE(m_command->Wireframe());
    ASSERT_GT(m_ncCode.rows.size(), 4u);
    EXPECT_EQ(m_ncCode.rows[0], "Phase 1");
    EXPECT_EQ(m_ncCode.rows.size(), m_command->Simulation().Lines().size() + 1);
    EXPECT_EQ(m_ncCode.format.crTextColor, 0u);
    EXPECT_EQ(m_ncCode.format.dwEffects & CFE_BOLD, 0u);

    EXPECT_EQ(Control(kStart), 0);
    EXPECT_TRUE(m_command->Simulation().Running());
    const size_t redrawsBefore = Redraws();
    Draw(1000);
    ASSERT_EQ(m_gl.positions.size(), 1u) << "the first step only reads the line, then the tool is drawn";
    const CMovePoint start = m_command->ChosenFeature()->Moves().front().start;
    EXPECT_DOUBLE_EQ(m_gl.positions[0].x, start.x);
    EXPECT_DOUBLE_EQ(m_gl.positions[0].y, start.y);
    EXPECT_DOUBLE_EQ(m_gl.positions[0].z, start.z);
    const std::vector<nuvex::user::testing::Delivered>& calls = m_gl.recorder.Log();
    ASSERT_GE(calls.size(), 4u) << m_gl.recorder.Dump();
    EXPECT_TRUE(m_gl.recorder.Fits(nuvex::user::testing::Called("gl", "Enable"), calls.front()))
        << m_gl.recorder.Dump();
    EXPECT_TRUE(m_gl.recorder.Fits(nuvex::user::testing::Called("gl", "PolygonMode", "Lines"), calls[3]))
        << "a wireframe\n"
        << m_gl.recorder.Dump();
    EXPECT_TRUE(m_ncCode.rowFormats.empty());
    // The next frame is asked for from a timer, so the loop waits between
    // frames (a redraw asked for while drawing keeps a paint pending).
    EXPECT_EQ(Redraws(), redrawsBefore) << "a redraw asked for from inside the drawing";
    PumpUntilIdle();
    EXPECT_EQ(Redraws(), redrawsBefore) << "the next frame before its time";
    AdvanceWindowSystemTime(kSimulationFrameMs);
    PumpUntilIdle();
    EXPECT_EQ(Redraws(), redrawsBefore + 1);
    AdvanceWindowSystemTime(kSimulationFrameMs);
    PumpUntilIdle();
    EXPECT_EQ(Redraws(), redrawsBefore + 1) << "one frame a drawing";

    // Two seconds at the start speeds pass several lines.
    Draw(3000);
    ASSERT_EQ(m_gl.positions.size(), 2u);
    ASSERT_GE(m_ncCode.rowFormats.size(), 2u);
    for (size_t i = 0; i < m_ncCode.rowFormats.size(); ++i) {
        const auto& [row, format] = m_ncCode.rowFormats[i];
        EXPECT_EQ(row, static_cast<LONG>(i) + 1);
        EXPECT_EQ(format.crTextColor, 0x0000FFu);
        EXPECT_EQ(format.dwEffects, static_cast<DWORD>(CFE_BOLD | CFE_PROTECTED));
    }
    const CMovePoint there = m_command->Simulation().ToolPosition().value();
    EXPECT_DOUBLE_EQ(m_gl.positions[1].x, there.x);
    EXPECT_DOUBLE_EQ(m_gl.positions[1].y, there.y);

    // Ticked, the box shows the tool shaded.
    EXPECT_EQ(Control(kShaded), 0);
    EXPECT_FALSE(m_command->Wireframe());
    Draw(3100);
    EXPECT_EQ(m_command->Solid().GetMode(), 0);
    EXPECT_DOUBLE_EQ(m_command->Solid().GetDiameter(), 3.0) << "the feature's own tool";

    EXPECT_EQ(Control(kStop), 0);
    const long line = m_command->Simulation().LineIndex();
    const double t = m_command->Simulation().T();
    Draw(60000);
    EXPECT_EQ(m_command->Simulation().LineIndex(), line);
    EXPECT_DOUBLE_EQ(m_command->Simulation().T(), t);
    EXPECT_EQ(m_gl.positions.size(), 4u) << "stopped, the tool is still drawn";
}

// The listing's heading numbers the chosen feature by its place in its
// operation, as the NC code pane numbers it: the second feature of an
// operation is "Phase 2", the first of the next operation "Phase 1".
TEST_F(SimulationCommandTest, TheListingIsHeadedByTheChosenFeaturesPhase)
{
    MakeJob();
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    std::unique_ptr<CMillingFeature> pocketSide = MakeSquareContour(30.0, nullptr);
    pocketSide->m_name = "Inner";
    job->GetOperation(0)->AddFeature(std::move(pocketSide));
    MakeCommand();
    ASSERT_EQ(m_command->FeatureCount(), 3u);
    struct Row {
        int choice;
        const char* feature;
        const char* heading;
    };
    const Row rows[] = {
        {1, "Inner", "Phase 2"},
        {0, "Outline", "Phase 1"},
        {2, "Phase 1", "Phase 1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feature);
        Field(kPhases).selection = row.choice;
        Control(kPhases, kNotifySelectionChange);
        ASSERT_NE(m_command->ChosenFeature(), nullptr);
        EXPECT_EQ(m_command->ChosenFeature()->m_name, row.feature);
        ASSERT_FALSE(m_ncCode.rows.empty());
        EXPECT_EQ(m_ncCode.rows[0], row.heading);
        EXPECT_EQ(std::count(m_ncCode.rows.begin(), m_ncCode.rows.end(), std::string(row.heading)), 1);
    }
    // The same heading as the operation's numbered program gives it.
    std::vector<std::string> program;
    std::vector<size_t> headings;
    ASSERT_TRUE(job->WriteNcCode(program, 0, CMillingJob::Phases::Numbered, &headings).ok());
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(program[headings[1]], "Phase 2");
}

// The speed field: a number sets the factor, text that is no number or a
// negative number keeps it.
TEST_F(SimulationCommandTest, TheSpeedField)
{
    MakeJob();
    MakeCommand();
    struct Row {
        const char* text;
        double factor;
    };
    const Row rows[] = {{"2.5", 2.5}, {"fast", 2.5}, {"-3", 2.5}, {"0.5x", 0.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Field(kSpeed).text = row.text;
        Control(kSpeed, kNotifyEditChange);
        EXPECT_DOUBLE_EQ(m_command->Simulation().SpeedFactor(), row.factor);
    }
}

// Help opens the topic in the chosen language's folder.
TEST_F(SimulationCommandTest, HelpOpensTheTopicInTheLanguageFolder)
{
    MakeCommand();
    std::vector<std::string> requests;
    ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
    Control(kHelp);
    EXPECT_EQ(requests, (std::vector<std::string>{"help\\EN\\nuvex.chm::/khtml/simulation.htm"}));
}

// A tool store without the run's tool: the person is told at the start that
// it holds no tool, and at the choice that the feature's program cannot
// call its mill, which the NC program would call by its place in the store;
// nothing is run and no tool is drawn.
TEST_F(SimulationCommandTest, NoToolInTheStoreDrawsNothing)
{
    WriteProgramFile("Toolstore/toolstore.dat", "0\n");
    MakeJob();
    {
        DialogAnswers answers("");
        MakeCommand();
        ASSERT_EQ(answers.Messages().size(), 1u);
        EXPECT_NE(answers.Messages()[0].find("holds no tool"), std::string::npos) << answers.Messages()[0];
        EXPECT_EQ(m_command->ToolNotice(), answers.Messages()[0]);
    }
    Field(kPhases).selection = 1;
    Control(kPhases, kNotifySelectionChange);
    EXPECT_NE(m_command->LastMessage().find("not in the tool store"), std::string::npos) << m_command->LastMessage();
    Control(kStart);
    Draw(0);
    Draw(500);
    EXPECT_TRUE(m_gl.recorder.Matches({}));
    EXPECT_TRUE(m_ncCode.rowFormats.empty());
}

// The listing follows the run: the row being run is always among the rows
// shown.
TEST_F(SimulationCommandTest, TheListingScrollsToTheBlockBeingRun)
{
    MakeJob();
    MakeCommand();
    Field(kPhases).selection = 1;
    Control(kPhases, kNotifySelectionChange);
    Control(kStart);
    Draw(0);
    LONG lastRow = 0;
    for (DWORD now = 1000; now <= 60000; now += 1000) {
        Draw(now);
        ASSERT_FALSE(m_ncCode.rowFormats.empty());
        lastRow = m_ncCode.rowFormats.back().first;
        EXPECT_LE(m_ncCode.firstVisibleRow, lastRow) << now;
        EXPECT_LT(lastRow, m_ncCode.firstVisibleRow + 8) << now;
    }
    EXPECT_GT(lastRow, 16) << "the run went past the rows first shown";
}

// Deleting the simulated feature, or the operation of an offered one, in
// the Features pane while the run goes on: the command never touches the
// freed feature (the sanitizers watch), the run stops, the NC code field
// says why, and the list offers what is left.
TEST_F(SimulationCommandTest, DeletingWhatRunsStopsTheRun)
{
    MakeJob();
    MakeCommand();
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    Field(kPhases).selection = 0;
    Control(kPhases, kNotifySelectionChange);
    Control(kStart);
    Draw(0);
    Draw(700);
    ASSERT_TRUE(m_command->Simulation().Running());
    const size_t drawn = m_gl.positions.size();

    job->GetOperation(0)->RemoveFeature(0);
    Draw(1400);
    EXPECT_FALSE(m_command->Simulation().Running());
    EXPECT_EQ(m_command->ChosenFeature(), nullptr);
    EXPECT_EQ(m_gl.positions.size(), drawn) << "no tool drawn for a deleted feature";
    EXPECT_EQ(m_command->FeatureCount(), 1u);
    EXPECT_FALSE(Field(kStart).enabled);
    ASSERT_EQ(m_ncCode.rows.size(), 1u);
    EXPECT_NE(m_ncCode.rows[0].find("deleted"), std::string::npos) << m_ncCode.rows[0];
    Control(kStart);
    Draw(2000);
    EXPECT_FALSE(m_command->Simulation().Running()) << "nothing to start";

    // The feature left, chosen and run; its operation deleted while the
    // next frame waits on its timer.
    Field(kPhases).selection = 0;
    Control(kPhases, kNotifySelectionChange);
    ASSERT_NE(m_command->ChosenFeature(), nullptr);
    Control(kStart);
    Draw(2100);
    Draw(2200);
    ASSERT_TRUE(m_command->Simulation().Running());
    job->DeleteOperation(1);
    AdvanceWindowSystemTime(kSimulationFrameMs);
    PumpUntilIdle();
    Draw(2300);
    EXPECT_FALSE(m_command->Simulation().Running());
    EXPECT_EQ(m_command->ChosenFeature(), nullptr);
    EXPECT_EQ(m_command->FeatureCount(), 0u);
    // A choice from a list that no longer holds it does nothing.
    Field(kPhases).selection = 0;
    EXPECT_EQ(Control(kPhases, kNotifySelectionChange), 0);
    EXPECT_EQ(m_command->ChosenFeature(), nullptr);
}

} // namespace
