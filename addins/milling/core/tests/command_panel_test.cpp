// The commands' panels through fake controls: what Add Milling 2.5D
// Operation shows and does with its edits, origin picking, "Inverted Z",
// the triad and its machine list; what the feature commands show, their
// tool choices and checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "addins/milling/core/commands/add_operation_command.h"
#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/milling_feature_command.h"
#include "addins/milling/core/tests/fake_pane_controls.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/milling_job_fixture.h"
#include "addins/milling/core/tests/recording_context.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "platform/controls/commctrl.h"
#include "platform/user/commdlg.h"

namespace {

class CommandPanelTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
    }
    void TearDown() override
    {
        ReleaseCommands();
        m_panelDocument.reset();
        StrimoTest::TearDown();
    }
    // The commands go before the panel they were given.
    void ReleaseCommands()
    {
        for (IAddinCommand* command : m_commands)
            command->Release();
        m_commands.clear();
    }

    template <class Command>
    Command* Make(const GUID& id, long number)
    {
        IAddinCommand* object = nullptr;
        EXPECT_EQ(m_services.strimoFactory->CreateInstance(nullptr, id, reinterpret_cast<void**>(&object)), S_OK);
        m_commands.push_back(object);
        EXPECT_EQ(object->Create(m_panelDocument.get(), number, 0), S_OK);
        return static_cast<Command*>(object);
    }

    LONG Event(IAddinCommand* command, LONG code, void* value, LONG final = 1)
    {
        LONG result = 0x10000000;
        EXPECT_EQ(command->OnEvent(code, value, final, 1, &result), S_OK);
        return result;
    }
    LONG Control(IAddinCommand* command, LONG id, unsigned code = kNotifyClick)
    {
        uint32_t value = static_cast<uint32_t>(id) | (code << 16);
        return Event(command, kEventControl, &value);
    }
    LONG Point(IAddinCommand* command, double x, double y, double z, LONG final)
    {
        EventCoordinate point[3];
        point[0].value = x;
        point[1].value = y;
        point[2].value = z;
        return Event(command, kEventPoint, point, final);
    }
    FakeControl& Control(LONG id)
    {
        FakeControl* control = Panel().Find(id);
        EXPECT_NE(control, nullptr) << id;
        static FakeControl none(FakeControlKind::Other, -1, "", 0, RECT{});
        return control != nullptr ? *control : none;
    }
    FakePanel& Panel() { return m_panelDocument->panel; }
    uint32_t RootInputKinds()
    {
        uint32_t kinds = 0;
        m_document->GetHostDocument()->GetInputKinds(&kinds, kTablePlain);
        return kinds;
    }

    std::unique_ptr<PanelDocument> m_panelDocument;
    std::vector<IAddinCommand*> m_commands;
};

constexpr LONG kMachineList = 105;
constexpr LONG kPick = 106;
constexpr LONG kInverted = 107;
constexpr LONG kEditX = 108;
constexpr LONG kEditY = 109;
constexpr LONG kEditZ = 110;

TEST_F(CommandPanelTest, AddOperationShowsTheOriginAndTheStoresCurrentMachine)
{
    Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    EXPECT_TRUE(
        m_panelDocument->recorder.Matches({DocumentCall("CreateControlPanel", 0, 1), DocumentCall("ShowPane", 0, 1)}));
    EXPECT_TRUE(Panel().shown);
    EXPECT_NE(Panel().owner, nullptr);
    ASSERT_EQ(Panel().controls.size(), 15u);
    EXPECT_EQ(Control(111).text, "Add operation");
    EXPECT_EQ(Control(1000).text, "OK");
    EXPECT_NE(Control(112).bitmap, nullptr);
    for (LONG id : {kEditX, kEditY, kEditZ})
        EXPECT_EQ(Control(id).text, "0.000") << id;
    EXPECT_EQ(Control(kMachineList).items,
              (std::vector<std::string>{"Power Control CNC", "Siemens 3Axis Milling"}));
    EXPECT_EQ(Control(kMachineList).selection, 0);
    EXPECT_EQ(Control(kInverted).check, 0);
}

// "Pick Origin >" lets the point follow the cursor in the edits; the click
// fixes it and gives the edits and "Ok" back.
TEST_F(CommandPanelTest, PickingTheOriginFollowsTheCursorUntilTheClick)
{
    auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    EXPECT_EQ(Control(command, kPick), 0);
    EXPECT_TRUE(command->Picking());
    EXPECT_EQ(RootInputKinds(), kInputClickedPoint);
    EXPECT_FALSE(Control(kEditX).enabled);
    EXPECT_FALSE(Control(1000).enabled);
    EXPECT_TRUE(Control(kPick).pushed);

    EXPECT_EQ(Point(command, 1.25, -2, 3, 0), 0);
    EXPECT_EQ(Control(kEditX).text, "1.250");
    EXPECT_EQ(Control(kEditY).text, "-2.000");
    EXPECT_EQ(command->Origin().x, 0.0) << "moving does not set the origin";
    EXPECT_EQ(Panel().notificationsOff, 0) << "notifications are back on";

    EXPECT_EQ(Point(command, 10, 20, 0.5, 1), 0);
    EXPECT_EQ(command->Origin().x, 10.0);
    EXPECT_EQ(command->Origin().y, 20.0);
    EXPECT_EQ(command->Origin().z, 0.5);
    EXPECT_FALSE(command->Picking());
    EXPECT_EQ(RootInputKinds(), 0u);
    EXPECT_TRUE(Control(kEditX).enabled);
    EXPECT_TRUE(Control(1000).enabled);
    EXPECT_FALSE(Control(kPick).pushed);
}

// Typing in an edit moves the origin at once; text that is no number puts
// the coordinate at 0.
TEST_F(CommandPanelTest, TypedCoordinatesMoveTheOrigin)
{
    auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    struct Row {
        LONG edit;
        const char* text;
        double x, y, z;
    };
    const Row rows[] = {
        {kEditX, "12.5", 12.5, 0, 0},
        {kEditY, "-3", 12.5, -3, 0},
        {kEditZ, "7e-1", 12.5, -3, 0.7},
        {kEditX, "abc", 0, -3, 0.7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        m_panelDocument->recorder.Clear();
        Control(row.edit).text = row.text;
        EXPECT_EQ(Control(command, row.edit, kNotifyEditChange), 0);
        EXPECT_EQ(command->Origin().x, row.x);
        EXPECT_EQ(command->Origin().y, row.y);
        EXPECT_DOUBLE_EQ(command->Origin().z, row.z);
        EXPECT_TRUE(m_panelDocument->recorder.Matches({DocumentCall("Redraw")}));
    }
    Control(kEditX).text = "99";
    EXPECT_EQ(Control(command, kEditX, kNotifyClick), 0);
    EXPECT_EQ(command->Origin().x, 0.0) << "only a change of the text counts";
}

// A coordinate the drawing cannot keep ("nan", "inf", 1e39: the job keeps
// origins in 32 bits) is refused where it is typed or picked, naming the
// field, once while the field stays refused; the origin keeps its value,
// and Ok and Enter add nothing until the field holds a number again.
TEST_F(CommandPanelTest, AnOriginTheDrawingCannotKeepIsRefusedWhereItIsTyped)
{
    DialogAnswers answers("");
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    struct Row {
        LONG edit;
        const char* text;
        double x, y, z;
        // A part of the message shown, or none.
        const char* told;
    };
    const Row rows[] = {
        {kEditX, "12.5", 12.5, 0, 0, nullptr},
        {kEditX, "nan", 12.5, 0, 0, "Origin X: \"nan\" is not a coordinate the drawing can keep"},
        {kEditX, "nan0", 12.5, 0, 0, nullptr},
        {kEditY, "inf", 12.5, 0, 0, "Origin Y: \"inf\""},
        {kEditZ, "1e39", 12.5, 0, 0, "Origin Z: \"1e39\""},
        {kEditZ, "-3.5e38", 12.5, 0, 0, nullptr},
        {kEditZ, "-3.4e38", 12.5, 0, -3.4e38, nullptr},
        {kEditX, "1", 1, 0, -3.4e38, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        answers.requests.clear();
        Control(row.edit).text = row.text;
        EXPECT_EQ(Control(command, row.edit, kNotifyEditChange), 0);
        EXPECT_EQ(command->Origin().x, row.x);
        EXPECT_EQ(command->Origin().y, row.y);
        EXPECT_EQ(command->Origin().z, row.z);
        const std::vector<std::string> told = answers.Messages();
        if (row.told == nullptr) {
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(row.told), std::string::npos) << told[0];
        }
    }
    // Y still holds "inf": neither Enter nor Ok adds the operation, and the
    // command goes on.
    answers.requests.clear();
    EXPECT_EQ(Event(command, kEventAccept, nullptr), 0);
    EXPECT_EQ(Control(command, 1000), 0);
    EXPECT_EQ(job->GetOperationCount(), 0);
    ASSERT_EQ(answers.Messages().size(), 2u);
    EXPECT_NE(answers.Messages()[0].find("The operation is not added. Origin Y: \"inf\""), std::string::npos)
        << answers.Messages()[0];
    // A picked point out of range is refused too; picking goes on.
    Control(command, kPick);
    answers.requests.clear();
    EXPECT_EQ(Point(command, 2, 1e39, 0, 1), 0);
    EXPECT_TRUE(command->Picking());
    EXPECT_EQ(command->Origin().x, 1.0);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(answers.Messages()[0].find("Origin Y: \"1e+39\""), std::string::npos) << answers.Messages()[0];
    // A point the drawing can keep ends the picking and gives every field
    // a number again.
    EXPECT_EQ(Point(command, 2, 3, 4, 1), 0);
    EXPECT_FALSE(command->Picking());
    EXPECT_EQ(Control(command, 1000), 0x12);
    ASSERT_EQ(job->GetOperationCount(), 1);
    EXPECT_EQ(job->GetOperation(0)->m_origin.y, 3.0);
}

// The triad: three arrows of five strokes at the origin, 50 pixels long
// whatever the zoom; "Inverted Z" turns the Z arrow down.
TEST_F(CommandPanelTest, TheTriadFollowsTheOriginAndInvertedZ)
{
    auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    Control(kEditX).text = "5";
    Control(command, kEditX, kNotifyEditChange);
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        if (inverted) {
            EXPECT_EQ(Control(command, kInverted), 0);
        }
        EXPECT_EQ(command->InvertedZ(), inverted);
        RecordingContext context;
        context.scale = 2.0;
        IGraphicsContext* pointer = &context;
        EXPECT_EQ(Event(command, kEventDraw, &pointer), 0);
        ASSERT_EQ(context.lines.size(), 15u);
        for (const RecordingContext::Line& line : context.lines)
            EXPECT_EQ(line.colour, 0x80FF80u);
        // The shafts run from the tips (50 px at 2 px per unit, counted
        // twice: 12.5 units) to the origin.
        EXPECT_DOUBLE_EQ(context.lines[0].from[0], 5.0 + 12.5);
        EXPECT_DOUBLE_EQ(context.lines[0].to[0], 5.0);
        EXPECT_DOUBLE_EQ(context.lines[10].from[2], inverted ? -12.5 : 12.5);
    }
}

// "Ok" makes the chosen machine the store's current one on disk; Enter
// only in memory. The operation gets the postprocessor of the chosen
// machine's name; the plug-in offers only "Power Control CNC", so the
// second machine gets that one, is labelled with it, and the person is
// told.
TEST_F(CommandPanelTest, TheChosenMachineBecomesCurrentAndTheOperationsOwn)
{
    DialogAnswers answers("");
    const std::string store = ProgramFile("Toolstore/poststore.dat");
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());

    auto* first = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    Control(kMachineList).selection = 1;
    EXPECT_EQ(Control(first, 1000), 0x12);
    CPostprocessorList onDisk;
    onDisk.Load(store.c_str());
    EXPECT_EQ(onDisk.GetCurrent(), 1);
    ASSERT_EQ(job->GetOperationCount(), 1);
    EXPECT_EQ(job->GetOperation(0)->m_postprocessor, m_addin->Postprocessors().at(0));
    EXPECT_EQ(job->GetOperation(0)->TreeLabel(), "Operation 1 <Power Control CNC>");
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0], "No postprocessor is named \"Siemens 3Axis Milling\", so the operation writes "
                                     "the programs of \"Power Control CNC\" and is labelled with it.");
    answers.requests.clear();

    ReleaseCommands();
    m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
    auto* second = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    EXPECT_EQ(Control(kMachineList).selection, 1) << "the store's current machine";
    Control(kMachineList).selection = 0;
    EXPECT_EQ(Event(second, kEventAccept, nullptr), 0x12);
    onDisk.Load(store.c_str());
    EXPECT_EQ(onDisk.GetCurrent(), 1) << "Enter leaves the file as it was";
    ASSERT_EQ(job->GetOperationCount(), 2);
    EXPECT_EQ(job->GetOperation(1)->m_postprocessor, m_addin->FindPostprocessor("Power Control CNC"));
    EXPECT_TRUE(answers.Messages().empty()) << "the machine's own postprocessor";
    EXPECT_EQ(job->GetActiveOperation(), 1);
    ASSERT_FALSE(m_panelDocument->recorder.Log().empty());
    EXPECT_TRUE(m_panelDocument->recorder.Fits(DocumentCall("ShowPane", 0, 0), m_panelDocument->recorder.Log().back()))
        << "the Features page after Enter\n"
        << m_panelDocument->recorder.Dump();
}

// An operation made for each shipped machine is labelled with the
// postprocessor that writes its program (the machine's own where the
// plug-ins offer one of its name, else the first, said at Ok), and the
// drawing saved and opened again gives the same label and the same
// program.
TEST_F(CommandPanelTest, AnOperationKeepsItsMachinesLabelAndDialectThroughSaveAndOpen)
{
    DialogAnswers answers("");
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    struct Machine {
        const char* name;
        const char* label;
        bool told;
    };
    const Machine machines[] = {
        {"Power Control CNC", "Operation 1 <Power Control CNC>", false},
        {"Siemens 3Axis Milling", "Operation 2 <Power Control CNC>", true},
    };
    CDocumentMoveEntityFactory factory(m_document->GetHostDocument());
    std::vector<std::vector<std::string>> programs;
    for (size_t i = 0; i < std::size(machines); ++i) {
        SCOPED_TRACE(machines[i].name);
        answers.requests.clear();
        auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
        ASSERT_EQ(Control(kMachineList).items.at(i), machines[i].name);
        Control(kMachineList).selection = static_cast<int>(i);
        EXPECT_EQ(Control(command, 1000), 0x12);
        ReleaseCommands();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        EXPECT_EQ(answers.Messages().size(), machines[i].told ? 1u : 0u);
        CMillingOperation& operation = *job->GetOperation(static_cast<long>(i));
        std::unique_ptr<CMillingFeature> contour = FixedContour(&factory);
        contour->m_params.tool.plungeSpeed = 120.0;
        contour->m_params.tool.spindleSpeed = 10000.0;
        operation.AddFeature(std::move(contour));
        EXPECT_EQ(operation.TreeLabel(), machines[i].label);
        EXPECT_EQ("Operation " + std::to_string(i + 1) + " <" + operation.MachineNameForRecord() + ">",
                  machines[i].label)
            << "the label names the machine the record keeps";
        std::vector<std::string> program;
        EXPECT_TRUE(job->WriteNcCode(program, static_cast<long>(i), CMillingJob::Phases::Unnumbered).ok());
        EXPECT_FALSE(program.empty());
        programs.push_back(program);
    }

    const std::string path = m_folder.Path() + "/machines.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));
    auto reopened = NewDocument();
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    CMillingJob* read = FindMillingJob(reopened->GetHostDocument());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetOperationCount(), 2);
    for (size_t i = 0; i < std::size(machines); ++i) {
        SCOPED_TRACE(machines[i].name);
        const CMillingOperation& operation = *read->GetOperation(static_cast<long>(i));
        EXPECT_EQ(operation.TreeLabel(), machines[i].label);
        EXPECT_EQ(operation.m_postprocessor, job->GetOperation(static_cast<long>(i))->m_postprocessor);
        std::vector<std::string> program;
        EXPECT_TRUE(read->WriteNcCode(program, static_cast<long>(i), CMillingJob::Phases::Unnumbered).ok());
        EXPECT_EQ(program, programs[i]);
    }
}

// Another program (its own machine store object, as another instance of
// the program sharing the folder) adds a machine while the panel is open;
// Ok, which writes the chosen machine as the current one, never writes over
// that store unasked: Yes writes the panel's list, No reads the store again
// (the panel offers its machines, nothing is added or written, the command
// goes on) and Cancel writes and adds nothing.
TEST_F(CommandPanelTest, AMachineStoreAnotherProgramWroteIsNotWrittenOverUnasked)
{
    const std::string store = ProgramFile("Toolstore/poststore.dat");
    const std::string shipped = ReadFileBytes(store);
    struct ChangedCase {
        const char* name;
        int answer;
        LONG okResult;
        size_t operations;
        std::vector<std::string> offered;
        // The store's current machine afterwards and its machine count.
        int current;
        int machines;
    };
    const std::vector<std::string> both = {"Power Control CNC", "Siemens 3Axis Milling"};
    const ChangedCase cases[] = {
        {"write anyway", IDYES, 0x12, 1, both, 1, 2},
        {"read again", IDNO, 0, 0, {"Power Control CNC", "Siemens 3Axis Milling", "Added by B"}, 0, 3},
        {"cancel", IDCANCEL, 0, 0, both, 0, 3},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(store, shipped);
        ReleaseCommands();
        m_document = NewDocument();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
        std::vector<std::string> asked;
        std::vector<std::string> told;
        SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            const bool question = (request.type & 0xF) == MB_YESNOCANCEL;
            (question ? asked : told).push_back(request.text);
            return DialogAnswer{question ? c.answer : IDOK, "", 0};
        });
        auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
        Control(kMachineList).selection = 1;
        {
            CMachineStore other(store);
            MachineStoreContent content = other.Current();
            content.machines.Entries().push_back(content.machines[1]);
            content.machines.Entries().back().name = "Added by B";
            ASSERT_TRUE(other.Write(content.machines, content.read.stamp, StoreOverwrite::IfUnchanged).ok());
        }
        EXPECT_EQ(Control(command, 1000), c.okResult);
        SetDialogAnswerHook(nullptr);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("was changed by another program since it was read here"), std::string::npos)
            << asked[0];
        EXPECT_EQ(static_cast<size_t>(job->GetOperationCount()), c.operations);
        // The operation for the second machine is told which postprocessor
        // it got; nothing else is said.
        ASSERT_EQ(told.size(), c.operations);
        if (!told.empty())
            EXPECT_EQ(told[0].rfind("No postprocessor is named \"Siemens 3Axis Milling\"", 0), 0u) << told[0];
        EXPECT_EQ(Control(kMachineList).items, c.offered);
        CPostprocessorList onDisk;
        ASSERT_TRUE(onDisk.Read(store.c_str()).ok());
        EXPECT_EQ(onDisk.GetCurrent(), c.current);
        EXPECT_EQ(onDisk.GetCount(), c.machines);
    }
}

// A machine is found by its name: a machine gives the postprocessor of its
// name; a machine no loaded postprocessor is named after (the second
// shipped one, which the plug-in does not offer, one renamed, added or of
// an empty name) gives the first loaded one, which labels the operation in
// the Features tree, and the person is told. The NC program is written with the switches of the
// chosen entry (made the store's current one by Ok); no machine chosen
// gives an operation without one.
TEST_F(CommandPanelTest, AMachineGivesThePostprocessorOfItsNameOrTheFirstLoaded)
{
    DialogAnswers answers("");
    WriteProgramFile("Toolstore/poststore.dat",
                     "4\nPower Control CNC\n1 1\n1\n1\nSiemens 3Axis Milling\n1 1\n0\n1\nRouter in hall 2\n0 0\n0\n0\n"
                     "\n1 0\n0\n0\n");
    CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
    FakeTree tree;
    HTREEITEM root = nullptr;
    tree.InsertItem("Milling 2.5D", TVI_ROOT, TVI_LAST, &root);
    job->SetFeaturesTree(&tree, root);
    struct Row {
        const char* name;
        int selection;
        const char* postprocessor; // null: no machine
        const char* label;
        bool lineNumbers; // the entry's switch: blocks begin with N
        const char* told; // the start of the message, or null for none
    };
    const Row rows[] = {
        {"the first dialect's name", 0, "Power Control CNC", "Operation 1 <Power Control CNC>", true, nullptr},
        {"the second dialect's name, which the plug-in does not offer", 1, "Power Control CNC",
         "Operation 2 <Power Control CNC>", true,
         "No postprocessor is named \"Siemens 3Axis Milling\", so the operation writes the programs of \"Power "
         "Control CNC\""},
        {"a machine of the person's own", 2, "Power Control CNC", "Operation 3 <Power Control CNC>", false,
         "No postprocessor is named \"Router in hall 2\", so the operation writes the programs of \"Power Control "
         "CNC\""},
        {"a machine with an empty name", 3, "Power Control CNC", "Operation 4 <Power Control CNC>", false,
         "No postprocessor is named \"\""},
        {"no machine chosen", -1, nullptr, "Operation 5 <NO MACHINE>", false, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ReleaseCommands();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        answers.requests.clear();
        auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
        Control(kMachineList).selection = row.selection;
        EXPECT_EQ(Control(command, 1000), 0x12);
        CMillingOperation* operation = job->GetOperation(job->GetOperationCount() - 1);
        ASSERT_NE(operation, nullptr);
        EXPECT_EQ(operation->m_postprocessor,
                  row.postprocessor != nullptr ? m_addin->FindPostprocessor(row.postprocessor) : nullptr);
        EXPECT_EQ(tree.Children(root).back(), row.label);
        EXPECT_EQ(operation->TreeLabel(), row.label);
        if (row.told == nullptr) {
            EXPECT_TRUE(answers.Messages().empty()) << answers.Messages().front();
        } else {
            ASSERT_EQ(answers.Messages().size(), 1u);
            EXPECT_EQ(answers.Messages()[0].rfind(row.told, 0), 0u) << answers.Messages()[0];
        }
        if (row.postprocessor != nullptr) {
            operation->AddFeature(MakeSquareContour(20, nullptr));
            std::vector<std::string> lines;
            EXPECT_TRUE(job->WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered).ok());
            ASSERT_FALSE(lines.empty()) << "a program is written";
            EXPECT_EQ(lines.front().rfind("N", 0) == 0, row.lineNumbers) << lines.front();
        }
    }
    job->RemoveFeaturesTree(&tree);
}

// A machine store that is missing, empty, without machines or read with
// faults is told when Add Milling 2.5D Operation starts, before any
// operation exists; a damaged store is written at Ok only when the person
// agrees, after it is kept aside.
TEST_F(CommandPanelTest, AMachineStoreThatOffersNothingOrIsDamagedIsToldAtTheStart)
{
    const std::string store = ProgramFile("Toolstore/poststore.dat");
    const std::string damaged = "2\nPower Control CNC\n1 1\nbroken\n1\nSiemens 3Axis Milling\n1 1\n0\n1\n";
    struct Row {
        const char* name;
        const char* text; // null: no file
        std::vector<std::string> told;
        int offered;
        int rewrite; // the answer to "Write the machine store?"
        std::string storeAfter;
        bool keptAside;
    };
    const Row rows[] = {
        {"missing", nullptr, {"There is no machine store at", "poststore.dat", "cannot write its NC program"}, 0,
         IDYES, "", false},
        {"empty file", "", {"poststore.dat, line 1: the machine store file is empty"}, 0, IDYES, "0\n", true},
        {"no machine", "0\n", {"holds no machine"}, 0, IDYES, "0\n", false},
        {"a garbage line, rewriting refused", damaged.c_str(),
         {"line 4: a machine switch is missing or not a number", "The 1 machines that were read are offered",
          "poststore.dat.bad"},
         1, IDNO, damaged, false},
        {"a garbage line, rewriting agreed", damaged.c_str(), {"line 4"}, 1, IDYES,
         "1\nSiemens 3Axis Milling\n1 1\n1\n1\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(store);
        std::filesystem::remove(store + ".bad");
        if (row.text != nullptr)
            WriteProgramFile("Toolstore/poststore.dat", row.text);
        ReleaseCommands();
        m_panelDocument = std::make_unique<PanelDocument>(m_document->GetHostDocument());
        CMillingJob* job = FindMillingJob(m_document->GetHostDocument());
        while (job->GetOperationCount() > 0)
            job->DeleteOperation(0);
        std::vector<DialogRequest> requests;
        SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            return DialogAnswer{(request.type & 0xF) == MB_YESNO ? row.rewrite : IDOK, "", 0};
        });
        auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
        ASSERT_EQ(requests.size(), 1u) << "told at the start";
        EXPECT_EQ(job->GetOperationCount(), 0) << "before any work is built on it";
        for (const std::string& part : row.told)
            EXPECT_NE(requests[0].text.find(part), std::string::npos) << part << " in: " << requests[0].text;
        EXPECT_EQ(command->StoreMessage(), requests[0].text);
        EXPECT_EQ(static_cast<int>(Control(kMachineList).items.size()), row.offered);

        if (row.offered > 0)
            Control(kMachineList).selection = 0;
        EXPECT_EQ(Control(command, 1000), 0x12);
        SetDialogAnswerHook(nullptr);
        EXPECT_EQ(job->GetOperationCount(), 1);
        EXPECT_EQ(std::filesystem::exists(store), row.text != nullptr);
        if (row.text != nullptr) {
            EXPECT_EQ(ReadFileBytes(store), row.storeAfter);
        }
        EXPECT_EQ(std::filesystem::exists(store + ".bad"), row.keptAside);
        if (row.keptAside) {
            EXPECT_EQ(ReadFileBytes(store + ".bad"), row.text);
        }
    }
}

TEST_F(CommandPanelTest, WithoutPluginsAnOperationHasNoMachineAndThePersonIsTold)
{
    DialogAnswers answers("");
    const ComPtr<CMillingAddin> bare = ComPtr<CMillingAddin>::Share(new CMillingAddin());
    bare->LoadPostprocessorsFrom(m_folder.Path() + "/none");
    m_host.addin = bare.Get();
    auto* command = Make<CAddOperationCommand>(CLSID_AddOperationCommand, kCommandAddOperation);
    EXPECT_EQ(Event(command, kEventAccept, nullptr), 0x12);
    m_host.addin = m_addin;
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(answers.Messages()[0].find("No postprocessor plug-in is loaded"), std::string::npos);
    EXPECT_EQ(FindMillingJob(m_document->GetHostDocument())->GetOperationCount(), 1);
}

constexpr LONG kToolNames = 211;
constexpr LONG kSpindle = 207;
constexpr LONG kFeed = 208;
constexpr LONG kPlunge = 209;
constexpr LONG kRadial = 205;
constexpr LONG kVertical = 202;
constexpr LONG kRecalculate = 206;

TEST_F(CommandPanelTest, ThePocketPanelShowsItsTitleParametersAndMills)
{
    Make<CPocketMillingCommand>(CLSID_PocketMillingCommand, kCommandPocketMilling);
    EXPECT_EQ(Control(217).text, "Pocket milling");
    EXPECT_EQ(Control(217).kind, FakeControlKind::Title);
    EXPECT_NE(Control(218).bitmap, nullptr);
    const std::pair<LONG, const char*> shown[] = {{200, "0.000"}, {201, "0.000"}, {203, "50.000"},
                                                  {204, "5.000"}, {210, "0.000"}, {kSpindle, "18000.000"},
                                                  {kFeed, "450.000"}, {kPlunge, "150.000"}, {kRadial, "40.000"},
                                                  {kVertical, "1.000"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Control(id).text, text) << id;
    EXPECT_EQ(Control(kToolNames).items.size(), 4u) << "the mills, not the drill";
    EXPECT_EQ(Control(kToolNames).selection, 0);
    EXPECT_EQ(Control(kRecalculate).rect.top, 416);
    // The tool's list takes the group's width below its label, so that a
    // mill's whole name shows.
    EXPECT_EQ(Control(kToolNames).rect.left, 13);
    EXPECT_EQ(Control(kToolNames).rect.right, 157);
    EXPECT_EQ(Panel().Find(217)->kind, FakeControlKind::Title);
}

TEST_F(CommandPanelTest, TheContourPanelHasOutsideAndNoRadialStep)
{
    Make<CContourMillingCommand>(CLSID_ContourMillingCommand, kCommandContourMilling);
    EXPECT_EQ(Control(218).text, "Contour milling");
    EXPECT_EQ(Control(217).kind, FakeControlKind::Button) << "the Outside check box";
    EXPECT_EQ(Panel().Find(kRadial), nullptr);
    EXPECT_EQ(Control(kVertical).rect.top, 378);
    EXPECT_EQ(Control(kRecalculate).rect.top, 405);
}

// A choice that finds no tool (an entry past the mills the list was filled
// with) empties and disables the tool's fields; a later choice that finds
// one fills them and makes them editable again. An entry chooses its own
// tool of the store, whatever its text.
TEST_F(CommandPanelTest, ToolChoicesFillAndEnableTheToolsFields)
{
    auto* command = Make<CPocketMillingCommand>(CLSID_PocketMillingCommand, kCommandPocketMilling);
    FakeControl& names = Control(kToolNames);
    names.items.push_back("A tool no longer in the store");
    names.selection = static_cast<int>(names.items.size()) - 1;
    EXPECT_EQ(Control(command, kToolNames, kNotifySelectionChange), 0);
    EXPECT_EQ(command->Tool(), ToolChoice::None);
    for (LONG id : {kSpindle, kFeed, kPlunge, kRadial, kVertical}) {
        EXPECT_EQ(Control(id).text, "") << id;
        EXPECT_FALSE(Control(id).enabled) << id;
    }
    names.selection = 2;
    EXPECT_EQ(Control(command, kToolNames, kNotifySelectionChange), 0);
    EXPECT_EQ(command->Tool(), ToolChoice::Chosen);
    EXPECT_EQ(command->Parameters().tool.name, "Flat end mill 10 mm");
    for (LONG id : {kSpindle, kFeed, kPlunge, kRadial, kVertical})
        EXPECT_TRUE(Control(id).enabled) << id;
    EXPECT_EQ(Control(kSpindle).text, "8000.000");
}

// The read-back: a field whose text is no number keeps its value; a zero
// feed stops the toolpath from being computed, "Recalculate" computes once
// it is fixed.
TEST_F(CommandPanelTest, TheReadBackKeepsUnreadableFieldsAndRecalculateComputes)
{
    FindMillingJob(m_document->GetHostDocument())
        ->AddOperation(std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{},
                                                           false),
                       true);
    auto* command = Make<CPocketMillingCommand>(CLSID_PocketMillingCommand, kCommandPocketMilling);
    Control(201).text = "-4";
    Control(200).text = "deep";
    Control(kFeed).text = "0";
    EXPECT_EQ(Control(command, kRecalculate), 0);
    EXPECT_EQ(command->Computations(), 0);
    EXPECT_EQ(command->Parameters().zBottom, -4.0);
    EXPECT_EQ(command->Parameters().zTop, 0.0) << "kept";
    ASSERT_FALSE(m_panelDocument->recorder.Log().empty());
    EXPECT_TRUE(m_panelDocument->recorder.Fits(DocumentCall("Redraw"), m_panelDocument->recorder.Log().back()))
        << m_panelDocument->recorder.Dump();
    Control(kFeed).text = "300";
    EXPECT_EQ(Control(command, kRecalculate), 0);
    EXPECT_EQ(command->Computations(), 1);
    EXPECT_EQ(command->Parameters().tool.feedSpeed, 300.0);
}

TEST_F(CommandPanelTest, ThePanelGoesWithTheCommand)
{
    ComPtr<IAddinCommand> command;
    ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_CurveMillingCommand, command.ReceiveVoid()),
              S_OK);
    command->Create(m_panelDocument.get(), kCommandCurveMilling, 0);
    EXPECT_EQ(Control(218).text, "Curve milling");
    EXPECT_FALSE(Panel().destroyed);
    command.Reset();
    EXPECT_TRUE(Panel().destroyed);
}

} // namespace
