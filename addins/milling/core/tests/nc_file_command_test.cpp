// Open and Save NC File through the real postprocessor plug-in: the saved
// program read back gives the toolpath's moves; files that cannot be
// written or read are reported and end the command as failed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "addins/milling/core/commands/nc_file_command.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/documentmoveentities.h"
#include "addins/milling/features/pocketfeature.h"
#include "ientityrecord.h"
#include "platform/base/tests/file_size_limit.h"
#include "platform/user/commdlg.h"

namespace {

// Each coordinate read back from the NC text may differ from the toolpath's by at most this much;
// for example 10.0004 against 10.0 counts as the same, while 10.002 does not.
constexpr double kNcReadBackTolerance = 0.001;

// Compares each axis on its own rather than the distance between the points, so a point that is
// off by 0.001 in all three axes still counts as near.
bool Near(const CMovePoint& a, const CMovePoint& b)
{
    return std::fabs(a.x - b.x) <= kNcReadBackTolerance && std::fabs(a.y - b.y) <= kNcReadBackTolerance &&
           std::fabs(a.z - b.z) <= kNcReadBackTolerance;
}

// Shared by every test below, including SampleDrawingTest and NcFileFailuresTest, which derive
// from it; Host() always reads the current m_document, so a test that replaces or swaps m_document
// also changes which drawing these helpers see.
class NcFileTest : public StrimoTest {
protected:
    IHostDocument* Host() { return m_document->GetHostDocument(); }

    // Adds one operation holding a single square pocket and makes it the active one. A null
    // postprocessor gives the "without a machine" case, and a far origin places the pocket away
    // from the operation's origin.
    CMillingJob* JobWithPocket(IPostprocessor* postprocessor, CMovePoint origin = {})
    {
        CMillingJob* job = FindMillingJob(Host());
        auto operation = std::make_unique<CMillingOperation>(postprocessor, "", origin, false);
        operation->AddFeature(MakeSquarePocket(40, 12, nullptr));
        job->AddOperation(std::move(operation), true);
        return job;
    }

    // Runs command 0 or 1 as the host does: Create, then the start event.
    LONG Run(long command, NcFileResult* outcome = nullptr)
    {
        // Each run gets a fresh command object, so a LastResult from an earlier run never carries
        // over.
        ComPtr<IAddinCommand> object;
        EXPECT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_NcFileCommand, object.ReceiveVoid()), S_OK);
        EXPECT_EQ(object->Create(Host(), command, 0), S_OK);
        // Preset to a marker so that a result the command never writes shows up as this value
        // instead of zero; the tests below expect 0x2 for a normal end and 0x4 for an end without
        // an undo step.
        LONG result = 0x10000000;
        EXPECT_EQ(object->OnEvent(1, nullptr, 1, 1, &result), S_OK);
        // LastResult is read through a downcast, so the factory must hand back a CNcFileCommand
        // for CLSID_NcFileCommand.
        if (outcome != nullptr)
            *outcome = static_cast<CNcFileCommand*>(object.Get())->LastResult();
        return result;
    }

    // The moves the document now draws, in the order they were added.
    std::vector<CMoveEntityView> DrawnMoves()
    {
        // Copies only the view of each drawn entity, in DrawnEntities' order, which the read-back
        // comparison relies on to match moves one by one.
        std::vector<CMoveEntityView> moves;
        for (const DrawnEntity& drawn : DrawnEntities(Host()))
            moves.push_back(drawn.view);
        return moves;
    }
};

// ProposedNcFileName replaces only the last extension ("plate.v2.nvx" gives "plate.v2.nc"), falls
// back to the title when the drawing has no path, and gives an empty name when both are empty.
TEST(ProposedNcFileNameTest, TheDrawingsNameWithTheNcExtension)
{
    struct Case {
        const char* name;
        const char* pathName;
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"a saved drawing", "/home/someone/parts/sample_part.nvx", "sample_part.nvx", "sample_part.nc"},
        {"dots in the name", "/tmp/plate.v2.nvx", "plate.v2.nvx", "plate.v2.nc"},
        {"a drawing never saved", "", "Drawing1", "Drawing1.nc"},
        {"neither", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProposedNcFileName(c.pathName, c.title), c.expected);
    }
}

TEST_F(NcFileTest, ASavedProgramReadsBackAsTheToolpathsMoves)
{
    CMillingJob* job = JobWithPocket(m_addin->Postprocessors().at(0));
    const std::vector<CMove>& moves = job->GetOperation(0)->GetFeature(0)->Moves();
    ASSERT_GT(moves.size(), 10u);
    // m_folder is the test's scratch folder; the file dialog is answered with this path.
    const std::string path = m_folder.Path() + "/pocket.nc";
    {
        // The answers object stays alive only for this block; it answers the dialog with the path
        // and records each request, which the checks below read.
        DialogAnswers answers(path);
        EXPECT_EQ(Run(kCommandSaveNcFile), 0x2);
        ASSERT_EQ(answers.requests.size(), 1u);
        EXPECT_EQ(answers.requests[0].kind, DialogRequestKind::SaveFile);
        EXPECT_EQ(answers.requests[0].defaultExtension, "nc");
        EXPECT_EQ(answers.requests[0].caption, "Save NC File");
    }
    const std::string program = ReadText(path);
    // The pane's "Phase" headings are display only; the saved program must not contain them.
    EXPECT_EQ(program.find("Phase"), std::string::npos);
    EXPECT_EQ(program.find("\n\n"), std::string::npos) << "no empty lines";

    // The program is opened into a fresh drawing so that only the read-back moves are drawn. The
    // swap puts that drawing into m_document for Host(), and the swap at the end restores the
    // original for the fixture's teardown.
    auto drawing = NewDocument();
    std::swap(m_document, drawing);
    NcFileResult opened;
    {
        DialogAnswers answers(path);
        EXPECT_EQ(Run(kCommandOpenNcFile, &opened), 0x2);
        EXPECT_EQ(answers.requests.front().kind, DialogRequestKind::OpenFile);
    }
    std::vector<CMoveEntityView> drawn = DrawnMoves();
    // The program begins with a move to the toolpath's start and ends with
    // a retract; between them every move of the toolpath that goes
    // somewhere comes back within the NC text's precision.
    size_t at = 0;
    // Skips any drawn moves before the one that matches the toolpath's first move, such as a
    // lead-in rapid.
    while (at < drawn.size() && !(Near(drawn[at].start, moves[0].start) && Near(drawn[at].end, moves[0].end)))
        ++at;
    ASSERT_LT(at, drawn.size()) << "the first move is not drawn";
    size_t compared = 0;
    for (const CMove& move : moves) {
        // A straight move whose ends coincide goes nowhere and is not expected to be drawn. Arcs
        // are kept even then, because equal ends can still describe a whole circle.
        if (Near(move.start, move.end) && !IsArcMove(move.flag))
            continue;
        ASSERT_LT(at, drawn.size());
        SCOPED_TRACE(compared);
        EXPECT_TRUE(Near(drawn[at].start, move.start));
        EXPECT_TRUE(Near(drawn[at].end, move.end));
        EXPECT_EQ(drawn[at].arc, IsArcMove(move.flag));
        if (IsArcMove(move.flag)) {
            EXPECT_TRUE(Near(drawn[at].centre, move.centre));
            // Arc direction is carried by the normal's sign: -1 for clockwise, +1 for
            // counter-clockwise.
            EXPECT_EQ(drawn[at].normalZ, IsClockwiseArc(move.flag) ? -1 : 1);
        }
        ++at;
        ++compared;
    }
    EXPECT_GT(compared, 10u);
    // movesDrawn counts every drawn entity, the lead-in and the retract included, not only the
    // compared moves.
    EXPECT_EQ(opened.movesDrawn, static_cast<int>(drawn.size()));
    std::swap(m_document, drawing);
}

// With nothing to write (no active operation, an operation without
// features, or only features without moves) Save NC File says so before it
// asks for a file: a file of the name stays as it was, and none is made.
TEST_F(NcFileTest, NothingToWriteIsToldAndNoFileIsTouched)
{
    // One way of having nothing to write: how to build the job, the error expected, and a part of
    // the one message expected.
    struct Row {
        const char* name;
        std::function<void(CMillingJob&)> make;
        StrimoError status;
        const char* message;
    };
    const Row rows[] = {
        {"no_operation", [](CMillingJob&) {}, StrimoError::NcFileNoOperation, "no active operation"},
        {"operation_without_features",
         [](CMillingJob& job) {
             // No postprocessor and no features: the operation exists, but it has no toolpath.
             job.AddOperation(std::make_unique<CMillingOperation>(nullptr, "", CMovePoint{}, false), true);
         },
         StrimoError::NcFileNoToolpath, "\"Operation 1\" has no toolpath"},
        {"feature_without_moves",
         [this](CMillingJob& job) {
             auto operation =
                 std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
             // A default pocket has no moves, so its operation has features yet nothing to write.
             operation->AddFeature(std::make_unique<CPocketFeature>());
             job.AddOperation(std::move(operation), true);
         },
         StrimoError::NcFileNoToolpath, "has no toolpath"},
    };
    // Each row runs once with no file at the path and once with an earlier file there, each time
    // in a new document.
    for (const Row& row : rows) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (existing ? ", a file of the name" : ", no file"));
            m_document = NewDocument();
            row.make(*FindMillingJob(Host()));
            // Separate names for the two runs keep the file from the first run out of the second.
            const std::string path = m_folder.Path() + "/" + row.name + (existing ? "_kept.nc" : ".nc");
            const std::string earlier = "N1 G00 X1 Y2 Z3\nM30\n";
            // The earlier program is written under the same name that the dialog answers with, so
            // the path checks below see it.
            if (existing)
                WriteProgramFile(std::string(row.name) + "_kept.nc", earlier);
            DialogAnswers answers(path);
            NcFileResult outcome;
            EXPECT_EQ(Run(kCommandSaveNcFile, &outcome), 0x4) << "ends without an undo step";
            EXPECT_EQ(outcome.Code(), row.status);
            const std::vector<std::string> messages = answers.Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(row.message), std::string::npos) << messages[0];
            // The one request is the message box itself; a count of one proves that no file dialog
            // was shown.
            EXPECT_EQ(answers.requests.size(), 1u) << "no file dialog";
            if (existing)
                EXPECT_EQ(ReadFileBytes(path), earlier);
            else
                EXPECT_FALSE(std::filesystem::exists(path));
            // Called with a path, the writer refuses as well.
            const NcFileResult direct = SaveNcProgram(*FindMillingJob(Host()), path);
            EXPECT_EQ(direct.Code(), row.status);
            if (existing)
                EXPECT_EQ(ReadFileBytes(path), earlier);
            else
                EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

// Failures are told to the person and end the command without an undo
// step; a cancelled dialog ends it quietly.
TEST_F(NcFileTest, FailuresAreReportedAndEndTheCommand)
{
    // How each row's job is built before the command runs.
    enum class Job { Pocket, PocketWithoutMachine, PocketFarFromTheOrigin, EmptyOperation };
    struct Row {
        const char* name;
        Job job;
        long command;
        std::string path;
        std::optional<StrimoError> status;
        LONG result;
        const char* message; // part of the one message shown; empty for none
    };
    // Every row writes to the same folder, so the check after the loop covers every save row at
    // once.
    const std::string folder = m_folder.Path();
    const Row rows[] = {
        {"save cancelled", Job::Pocket, kCommandSaveNcFile, "", StrimoError::NcFileCancelled, 0x2, ""},
        {"save into a missing folder", Job::Pocket, kCommandSaveNcFile, folder + "/none/x.nc",
         StrimoError::NcFileCannotWrite, 0x4, "cannot be written"},
        {"save without a machine", Job::PocketWithoutMachine, kCommandSaveNcFile, folder + "/x.nc",
         StrimoError::NcFileProgramFailed, 0x4, "cannot be made"},
        // The pocket lies 100000 from the operation's origin: X cannot be
        // printed in the dialect's numbers.
        {"save coordinates past the dialect's range", Job::PocketFarFromTheOrigin, kCommandSaveNcFile,
         folder + "/x.nc", StrimoError::NcFileProgramFailed, 0x4, "99999.999 to 99999.999"},
        {"save an empty operation", Job::EmptyOperation, kCommandSaveNcFile, folder + "/x.nc",
         StrimoError::NcFileNoToolpath, 0x4, "has no toolpath"},
        {"open cancelled", Job::Pocket, kCommandOpenNcFile, "", StrimoError::NcFileCancelled, 0x2, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_document = NewDocument();
        IPostprocessor* machine = m_addin->Postprocessors().at(0);
        switch (row.job) {
        case Job::Pocket: JobWithPocket(machine); break;
        case Job::PocketWithoutMachine: JobWithPocket(nullptr); break;
        // The operation's origin lies 100000 away from the pocket, which pushes X outside the
        // numbers the dialect can print.
        case Job::PocketFarFromTheOrigin: JobWithPocket(machine, {-100000, 0, 0}); break;
        case Job::EmptyOperation:
            FindMillingJob(Host())->AddOperation(
                std::make_unique<CMillingOperation>(machine, "", CMovePoint{}, false), true);
            break;
        }
        DialogAnswers answers(row.path);
        NcFileResult outcome;
        EXPECT_EQ(Run(row.command, &outcome), row.result);
        EXPECT_EQ(outcome.Code(), row.status);
        const std::vector<std::string> messages = answers.Messages();
        // An empty message string means the person must see no message at all.
        if (row.message[0] == '\0') {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(row.message), std::string::npos) << messages[0];
            // The feature is named once, by its own name.
            const CMillingOperation* operation = FindMillingJob(Host())->GetOperation(0);
            // Guards rows without an operation or features; a feature name found in the message
            // must not appear a second time.
            if (operation != nullptr && operation->GetFeatureCount() > 0) {
                const std::string& name = operation->GetFeature(0)->m_name;
                const size_t first = messages[0].find(name);
                if (first != std::string::npos) {
                    EXPECT_EQ(messages[0].find(name, first + 1), std::string::npos) << messages[0];
                }
            }
        }
        // A program that cannot be made is refused before the person
        // names a file for it.
        if (row.status == StrimoError::NcFileProgramFailed || row.status == StrimoError::NcFileNoToolpath) {
            // A program that cannot be made, or a toolpath that is absent, must be refused before
            // the person is asked for a file name.
            for (const DialogRequest& request : answers.requests) {
                EXPECT_NE(request.kind, DialogRequestKind::SaveFile) << "a file dialog before the refusal";
            }
        }
    }
    // No failing save row may leave x.nc behind, whatever the order of the rows.
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.nc")) << "a failed program writes no file";
}

// Reading skips empty lines and lines too long for a block and goes on to
// the end; without an operation the first loaded dialect reads, and the
// person is told.
TEST_F(NcFileTest, OpeningReadsToTheEndWithTheFirstDialectWithoutAnOperation)
{
    const std::string path = m_folder.Path() + "/gaps.nc";
    // The text has five lines that are not empty. The 2000-digit line is too long and is skipped,
    // which leaves four lines read; the two G1 lines are the two moves expected to be drawn.
    WriteFileBytes(path, "G0 X0 Y0 Z0\n\nG1 X10\n" + std::string(2000, '7') + "\n\nG1 Y10\nM30\n");
    DialogAnswers answers(path);
    NcFileResult outcome;
    EXPECT_EQ(Run(kCommandOpenNcFile, &outcome), 0x2);
    EXPECT_EQ(outcome.Code(), std::nullopt);
    EXPECT_EQ(outcome.linesRead, 4);
    EXPECT_EQ(outcome.movesDrawn, 2);
    const std::vector<std::string> messages = answers.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The fixture's document has no operation here, so the first loaded dialect reads the file,
    // and the message names it.
    EXPECT_NE(messages[0].find("read as Power Control CNC"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("1 lines too long"), std::string::npos) << messages[0];
}

// Files that draw little or nothing: the person is told how many lines were
// not understood, with the first line numbers, and a file from which
// nothing could be drawn is a failure that ends the command without an
// undo step.
TEST_F(NcFileTest, BadFilesSayWhatWasNotRead)
{
    struct Row {
        const char* name;
        std::string text;
        std::optional<StrimoError> status;
        int notUnderstood;
        std::vector<const char*> message; // parts of the one message shown
    };
    std::string mostlyBad = "G0 X0 Y0 Z0\nG1 X10\n";
    for (int k = 0; k < 7; ++k)
        mostlyBad += "bad words " + std::to_string(k) + "\n";
    mostlyBad += "G1 Y10\n";
    const Row rows[] = {
        {"prose", "this is not g-code\n", StrimoError::NcFileNothingDrawn, 1,
         {"Nothing could be drawn", "1 of 1 lines were not understood", "(line 1)"}},
        {"numbers_out_of_range", "G0 X0 Y0 Z0\nG1 X1e400 Y-nan\n", StrimoError::NcFileNothingDrawn, 1,
         {"Nothing could be drawn", "(line 2)"}},
        {"a_23_digit_number", "G0 X0 Y0 Z0\nG1 X12345678901234567890123\n", StrimoError::NcFileNothingDrawn, 1,
         {"Nothing could be drawn", "(line 2)"}},
        {"an_address_without_its_number", "G0 X0 Y0 Z0\nG3 X\n", StrimoError::NcFileNothingDrawn, 1,
         {"Nothing could be drawn", "(line 2)"}},
        {"the_other_dialect", "G0 X0 Y0 Z0\n\nG2 X10 Y0 CR=5\n", StrimoError::NcFileNothingDrawn, 1,
         {"Nothing could be drawn", "(line 3)", "read as Power Control CNC", "1 moves match no move"}},
        {"empty", "", StrimoError::NcFileNothingDrawn, 0, {"holds no NC blocks"}},
        {"comments_only", "; only a comment\n;another\n", StrimoError::NcFileNothingDrawn, 0, {"Nothing could be drawn"}},
        {"line_ends_of_another_system", "G0 X0 Y0 Z0\r\nG1 X10\r\n", std::nullopt, 0,
         {"read as Power Control CNC"}},
        {"some_lines_bad", mostlyBad, std::nullopt, 7,
         {"7 of 10 lines were not understood", "(lines 3, 4, 5, 6, 7, ...)"}},
        // "G1 X20\0 Y99" is not drawn as "G1 X20": the line is damage.
        {"a_zero_byte_inside_a_line", std::string("G0 X0 Y0 Z0\nG1 X20\0 Y99\nG1 Y10\n", 31), std::nullopt, 0,
         {"1 line of the file holds a zero byte", "that line was left out (line 2)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_document = NewDocument();
        const std::string path = m_folder.Path() + "/" + row.name + ".nc";
        WriteFileBytes(path, row.text);
        DialogAnswers answers(path);
        NcFileResult outcome;
        const LONG result = Run(kCommandOpenNcFile, &outcome);
        EXPECT_EQ(outcome.Code(), row.status);
        // A row with no error must end normally (0x2); any error ends the command without an undo
        // step (0x4).
        EXPECT_EQ(result, !row.status ? 0x2 : 0x4);
        EXPECT_EQ(outcome.linesNotUnderstood, row.notUnderstood);
        // Only "G1 Y10" is drawn; its end keeps X at 0 because the X20 on the damaged line was
        // dropped and did not become the current position.
        if (row.text.find('\0') != std::string::npos) {
            const std::vector<CMoveEntityView> moves = DrawnMoves();
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].end.x, 0.0) << "the damaged line moves nothing";
            EXPECT_EQ(moves[0].end.y, 10.0);
        }
        // A failed open must draw nothing, both by the count it reports and in the document.
        if (row.status) {
            EXPECT_EQ(outcome.movesDrawn, 0);
            EXPECT_TRUE(DrawnMoves().empty());
        }
        const std::vector<std::string> messages = answers.Messages();
        ASSERT_EQ(messages.size(), 1u);
        for (const char* part : row.message)
            EXPECT_NE(messages[0].find(part), std::string::npos) << "no \"" << part << "\" in: " << messages[0];
        // A message that nothing could be drawn also names the file's path.
        if (row.status == StrimoError::NcFileNothingDrawn) {
            EXPECT_NE(messages[0].find(path), std::string::npos) << "the message names the file";
        }
    }
}

// Moves whose entities the document cannot make: nothing is drawn, and the
// message says why.
TEST_F(NcFileTest, EntitiesThatCannotBeMadeAreTold)
{
    CMillingJob* job = FindMillingJob(Host());
    const std::string path = m_folder.Path() + "/square.nc";
    // Y10 and X0 repeat the earlier G1, so the file holds the rapid move plus three feed moves;
    // the message expects those three to be reported.
    WriteFileBytes(path, "G0 X0 Y0 Z0\nG1 X10\nY10\nX0\n");
    // The document is wrapped so that every object it is asked to make is refused, and
    // OpenNcProgram is called with it directly.
    PanelDocument refusing(Host());
    refusing.refuseObjects = true;
    const NcFileResult result = OpenNcProgram(&refusing, *job, m_addin, path);
    EXPECT_EQ(result.Code(), StrimoError::NcFileNothingDrawn);
    EXPECT_EQ(result.movesDrawn, 0);
    EXPECT_NE(result.message.find("3 moves could not be made"), std::string::npos) << result.message;
    EXPECT_TRUE(DrawnMoves().empty());
}

// A file that cannot be read is told with its path and the reason, and
// nothing is drawn; a folder in its place is not taken for an empty program.
TEST_F(NcFileTest, AFileThatCannotBeOpenedIsReported)
{
    CMillingJob* job = JobWithPocket(m_addin->Postprocessors().at(0));
    const std::string folder = m_folder.Path();
    WriteFileBytes(folder + "/plain", "G0 X0 Y0 Z0\nG1 X10\n");
    // A folder named like an NC file must be reported as unopenable rather than read as an empty
    // program.
    std::filesystem::create_directory(folder + "/folder.nc");
    // The third path runs through a regular file as if it were a folder.
    const std::pair<const char*, std::string> cases[] = {
        {"missing", folder + "/missing.nc"},
        {"a folder in its place", folder + "/folder.nc"},
        {"a path through a file", folder + "/plain/part.nc"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        const NcFileResult result = OpenNcProgram(Host(), *job, m_addin, path);
        EXPECT_EQ(result.Code(), StrimoError::NcFileCannotOpen);
        EXPECT_NE(result.message.find("cannot be opened"), std::string::npos) << result.message;
        // The message must hold the path followed by ": " and the reason, for example
        // "…/missing.nc: " followed by the error text.
        EXPECT_NE(result.message.find(path + ": "), std::string::npos) << "the path and why: " << result.message;
        EXPECT_EQ(result.movesDrawn, 0);
        EXPECT_TRUE(DrawnMoves().empty());
    }
}

TEST_F(NcFileTest, WithoutAnyPostprocessorNcFilesCannotBeRead)
{
    CMillingJob* job = FindMillingJob(Host());
    // A new add-in that has loaded no postprocessors, so no dialect is available to read the
    // sample.
    const ComPtr<CMillingAddin> bare = ComPtr<CMillingAddin>::Share(new CMillingAddin());
    const NcFileResult result =
        OpenNcProgram(Host(), *job, bare.Get(), SourcePath("resources/samples/sample_part.nc"));
    EXPECT_EQ(result.Code(), StrimoError::NcFileNoPostprocessor);
    EXPECT_NE(result.message.find("No postprocessor"), std::string::npos);
}

// The sample part reads as a plate outline, a pocket with rounded corners
// and two islands.
TEST_F(NcFileTest, TheSamplePartReadsAsItsOutlines)
{
    CMillingJob* job = FindMillingJob(Host());
    const NcFileResult result =
        OpenNcProgram(Host(), *job, m_addin, SourcePath("resources/samples/sample_part.nc"));
    ASSERT_EQ(result.Code(), std::nullopt);
    const std::vector<CMoveEntityView> drawn = DrawnMoves();
    // Only straight moves with both ends at z 0 count as outline lines, which leaves out plunges,
    // retracts and rapid moves above the part.
    size_t arcs = 0, flatLines = 0;
    for (const CMoveEntityView& move : drawn) {
        arcs += move.arc ? 1 : 0;
        flatLines += !move.arc && std::fabs(move.start.z) < 1e-9 && std::fabs(move.end.z) < 1e-9 ? 1 : 0;
    }
    EXPECT_EQ(arcs, 6u) << "four pocket corners and the round island's two halves";
    EXPECT_EQ(flatLines, 12u) << "plate 4, pocket 4, square island 4";
}

} // namespace

namespace {

// Reuses NcFileTest's fixture for the shipped sample drawing.
class SampleDrawingTest : public NcFileTest {};

// The sample drawing that ships beside the sample NC program is the part's
// outlines of that program drawn: its cuts at the plate's top, ready to be
// picked, without the rapid moves between them and the plunges and
// retracts, which a box round the part would pick too.
TEST_F(SampleDrawingTest, TheShippedDrawingIsTheSampleProgramsOutlines)
{
    // A separate drawing, not m_document, receives the sample program, so the fixture's own
    // drawing stays empty.
    auto drawing = NewDocument();
    IHostDocument* host = drawing->GetHostDocument();
    CMillingJob* job = FindMillingJob(host);
    ASSERT_EQ(OpenNcProgram(host, *job, m_addin, SourcePath("resources/samples/sample_part.nc")).Code(),
              std::nullopt);
    // A move counts as part of the outline only when both its ends lie at z 0, the plate's top.
    const auto flat = [](const CMoveEntityView& move) {
        return std::fabs(move.start.z) < 1e-9 && std::fabs(move.end.z) < 1e-9;
    };
    // Every entity that is not flat is removed, so the saved drawing holds only the outlines; each
    // drawn entity's id is passed back to RemoveObject as an IEntityRecord pointer.
    for (const DrawnEntity& drawn : DrawnEntities(host)) {
        if (!flat(drawn.view)) {
            ASSERT_EQ(host->RemoveObject(reinterpret_cast<IEntityRecord*>(drawn.id)), S_OK);
        }
    }
    // The new drawing is written beside the test binaries, so that when it differs from the
    // shipped one it is left for comparison.
    const std::string out = std::string(NUVEX_TEST_BIN_DIR) + "/../sample_part.out.nvx";
    ASSERT_TRUE(drawing->OnSaveDocument(out.c_str()));
    const std::string shipped = SourcePath("resources/samples/sample_part.nvx");
    // The whole text of both files must match, byte for byte.
    EXPECT_TRUE(ReadText(out) == ReadText(shipped))
        << "the drawing differs from " << shipped << "; the new one is " << out;

    auto reopened = NewDocument();
    ASSERT_TRUE(reopened->OnOpenDocument(shipped.c_str()));
    // Swapped into m_document so that DrawnMoves, which goes through Host(), reads the reopened
    // drawing; it is swapped back straight after counting.
    std::swap(m_document, reopened);
    size_t arcs = 0, lines = 0, elsewhere = 0;
    for (const CMoveEntityView& move : DrawnMoves()) {
        arcs += move.arc ? 1 : 0;
        lines += move.arc ? 0 : 1;
        elsewhere += flat(move) ? 0 : 1;
    }
    std::swap(m_document, reopened);
    EXPECT_EQ(arcs, 6u) << "four pocket corners and the round island's two halves";
    EXPECT_EQ(lines, 12u) << "plate 4, pocket 4, square island 4";
    EXPECT_EQ(elsewhere, 0u) << "no rapid move, plunge or retract";
}

} // namespace

namespace {

using namespace std::string_literals;

// Every fault of an NC file, saved and opened through the commands: what
// the person is told, what is drawn, and the bytes of every file of the
// folder before and after; nothing is left behind.
struct NcFileFault {
    const char* name;
    long command;
    // Makes the fault in the folder and returns the name the file dialog
    // answers with.
    std::function<std::string(const std::string& folder)> make;
    std::optional<StrimoError> status;
    // A part of the message shown; empty for none.
    std::string told;
    // Save: the files whose bytes become the program. Open: the moves drawn.
    std::vector<std::string> written;
    // For open rows, the number of moves that must be drawn.
    size_t moves = 0;
    // How the row is run; an ordinary user is needed where file permissions must actually stop
    // access.
    RunAs runAs = RunAs::Test;
    // Writes past this many bytes fail, as on a full disk (0: no limit).
    rlim_t diskBytes = 0;
};

// Each fault runs through RunRowAs and hands its outcome back packed as text, which is why
// RunPacked returns a string instead of checking anything itself.
class NcFileFailuresTest : public NcFileTest {
protected:
    // Runs the command and hands back what the person saw: the code, the
    // result and the messages, packed for a child's answer.
    std::string RunPacked(long command, const std::string& path)
    {
        // The person agrees to replace a file that is there.
        DialogAnswers answers(path, IDYES);
        // IDYES lets the command replace a file that is already there, so overwrite rows reach the
        // write itself.
        NcFileResult outcome;
        const LONG result = Run(command, &outcome);
        // The packed form is the result, the error value or "-", then the number of drawn moves,
        // one per line.
        std::string packed = std::to_string(result) + "\n" +
                             (outcome.Code() ? std::to_string(outcome.Code()->Value()) : std::string("-")) + "\n" +
                             std::to_string(DrawnMoves().size());
        // The low four bits of a message box type hold its buttons; the yes/no question about
        // replacing a file is left out, so only messages that tell something are packed, each
        // after a \x1e separator.
        for (const DialogRequest& request : answers.requests)
            if (request.kind == DialogRequestKind::MessageBox && (request.type & 0xF) != MB_YESNO)
                packed += "\x1e" + request.text;
        return packed;
    }
};

TEST_F(NcFileFailuresTest, EveryFaultIsToldAndEarlierFilesKeepTheirBytes)
{
    CMillingJob* job = JobWithPocket(m_addin->Postprocessors().at(0));
    std::vector<std::string> lines;
    // The exact bytes expected in a saved file: the unnumbered program with each line ended by
    // "\n".
    ASSERT_TRUE(job->WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered).ok());
    std::string program;
    for (const std::string& line : lines)
        program += line + "\n";
    const std::string sample = ReadFileBytes(SourcePath("resources/samples/sample_part.nc"));
    const std::string earlier = "G0 X1 Y1 Z1\nG1 X2\n";
    // Returns a maker that writes the earlier program under a name and returns its path; it refers
    // to earlier by reference, which stays valid for the whole test.
    const auto earlierFile = [&](const std::string& name) {
        return [&, name](const std::string& folder) {
            WriteFileBytes(folder + "/" + name, earlier);
            return folder + "/" + name;
        };
    };
    // A relative target such as "real.nc" resolves inside the link's own folder.
    const auto linkTo = [](const std::string& target, const std::string& name) {
        return [target, name](const std::string& folder) {
            std::filesystem::create_symlink(target, folder + "/" + name);
            return folder + "/" + name;
        };
    };
    // mkfifo makes a named pipe, so save and open must both refuse to treat it as a file.
    const auto pipe = [](const std::string& name) {
        return [name](const std::string& folder) {
            EXPECT_EQ(::mkfifo((folder + "/" + name).c_str(), 0644), 0);
            return folder + "/" + name;
        };
    };
    const auto text = [](const std::string& name, const std::string& bytes) {
        return [name, bytes](const std::string& folder) {
            WriteFileBytes(folder + "/" + name, bytes);
            return folder + "/" + name;
        };
    };
    // 247 + 3 gives a name of 250 bytes; 253 + 3 gives 256 bytes, one more than the 255 bytes many
    // file systems allow in a name.
    const std::string name250 = std::string(247, 'p') + ".nc";
    const std::string name256 = std::string(253, 'p') + ".nc";
    // The sample program's moves: what every reading of it draws.
    const size_t sampleMoves = [&] {
        const NcFileResult read = OpenNcProgram(Host(), *job, m_addin, SourcePath("resources/samples/sample_part.nc"));
        const size_t moves = static_cast<size_t>(read.movesDrawn);
        m_document = NewDocument();
        job = JobWithPocket(m_addin->Postprocessors().at(0));
        return moves;
    }();
    ASSERT_GT(sampleMoves, 10u);

    // The link rows expect the target, real.nc, to receive the program while the link itself
    // stays. The upper-case open row answers the dialog with a lower-case name for the file
    // SAMPLE.NC and still expects it to be read. The full-disk row limits writes to 100 bytes.
    const NcFileFault faults[] = {
        {"save: over an earlier file", kCommandSaveNcFile, earlierFile("part.nc"), std::nullopt, "", {"part.nc"}},
        {"save: through a symbolic link", kCommandSaveNcFile,
         [&](const std::string& folder) {
             earlierFile("real.nc")(folder);
             return linkTo("real.nc", "link.nc")(folder);
         },
         std::nullopt, "", {"real.nc"}},
        {"save: a link to /dev/zero", kCommandSaveNcFile, linkTo("/dev/zero", "zero.nc"), StrimoError::NcFileCannotWrite,
         "is a device, not a file", {}},
        {"save: a pipe in its place", kCommandSaveNcFile, pipe("pipe.nc"), StrimoError::NcFileCannotWrite,
         "is a pipe, not a file", {}},
        {"save: a name of 250 bytes", kCommandSaveNcFile, [&](const std::string& folder) { return folder + "/" + name250; },
         std::nullopt, "", {name250}},
        {"save: a name longer than the folder allows", kCommandSaveNcFile,
         [&](const std::string& folder) { return folder + "/" + name256; }, StrimoError::NcFileCannotWrite,
         "has a name longer than its folder allows", {}},
        {"save: an upper-case extension", kCommandSaveNcFile, earlierFile("PART.NC"), std::nullopt, "", {"PART.NC"}},
        {"save: a full disk", kCommandSaveNcFile, earlierFile("part.nc"), StrimoError::NcFileCannotWrite,
         "File too large", {}, 0, RunAs::Test, 100},
        {"save: an earlier file the person may not write", kCommandSaveNcFile,
         [&](const std::string& folder) {
             const std::string path = earlierFile("part.nc")(folder);
             ::chmod(path.c_str(), 0444);
             return path;
         },
         StrimoError::NcFileCannotWrite, "is read-only: you may not write it", {}, 0, RunAs::OrdinaryUser},
        {"open: a pipe", kCommandOpenNcFile, pipe("pipe.nc"), StrimoError::NcFileCannotOpen, "is a pipe, not a file",
         {}},
        {"open: a link to /dev/zero", kCommandOpenNcFile, linkTo("/dev/zero", "zero.nc"), StrimoError::NcFileCannotOpen,
         "is a device, not a file", {}},
        {"open: through a symbolic link", kCommandOpenNcFile,
         [&](const std::string& folder) {
             text("real.nc", sample)(folder);
             return linkTo("real.nc", "link.nc")(folder);
         },
         std::nullopt, "", {}, sampleMoves},
        {"open: a name of 250 bytes", kCommandOpenNcFile, text(name250, sample), std::nullopt, "", {}, sampleMoves},
        {"open: an upper-case extension, named in lower case", kCommandOpenNcFile,
         [&](const std::string& folder) {
             text("SAMPLE.NC", sample)(folder);
             return folder + "/sample.nc";
         },
         std::nullopt, "", {}, sampleMoves},
        {"open: a byte-order mark and CR LF line ends", kCommandOpenNcFile,
         [&](const std::string& folder) {
             // The three bytes of the UTF-8 byte-order mark, followed by the sample with every
             // line ended by CR LF.
             std::string crlf = "\xEF\xBB\xBF";
             for (char c : sample)
                 crlf += c == '\n' ? "\r\n" : std::string(1, c);
             return text("marked.nc", crlf)(folder);
         },
         std::nullopt, "", {}, sampleMoves},
        {"open: a zero byte inside a line", kCommandOpenNcFile,
         text("zero.nc", "G0 X0 Y0 Z0\nG1 X20\0 Y99\nG1 Y10\n"s), std::nullopt, "that line was left out (line 2)", {},
         1},
        {"open: moves after the program's end", kCommandOpenNcFile,
         text("ended.nc", "G0 X0 Y0 Z0\nG1 X10\nM30\nG1 Y10\nG1 X0\n"), std::nullopt,
         "2 lines after the program's end word (M30, M2) move the tool", {}, 1},
        {"open: a file the person may not read", kCommandOpenNcFile,
         [&](const std::string& folder) {
             const std::string path = text("secret.nc", sample)(folder);
             ::chmod(path.c_str(), 0200);
             return path;
         },
         StrimoError::NcFileCannotOpen, "cannot be opened (Permission denied)", {}, 0, RunAs::OrdinaryUser},
    };
    // The subfolder is emptied and rebuilt for each fault, so the snapshots see only that fault's
    // files.
    const std::string folder = m_folder.Path() + "/nc";
    for (const NcFileFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        m_document = NewDocument();
        job = JobWithPocket(m_addin->Postprocessors().at(0));
        const std::string path = fault.make(folder);
        // Taken after the fault is made and before the command runs, so every change the command
        // makes shows up against it.
        const std::map<std::string, std::string> before = FolderSnapshot(folder);

        const std::optional<std::string> answer = RunRowAs(fault.runAs, {m_folder.Path(), folder, path}, fault.name,
                                                           [&] {
                                                               // The write limit lives only inside this callback
                                                               // and ends once RunPacked returns, so later rows
                                                               // write without it.
                                                               std::optional<FileSizeLimit> fullDisk;
                                                               if (fault.diskBytes != 0)
                                                                   fullDisk.emplace(fault.diskBytes);
                                                               return RunPacked(fault.command, path);
                                                           });
        // Without an answer the row's checks are skipped.
        if (!answer)
            continue;
        const std::string& packed = *answer;
        std::vector<std::string> fields;
        // Splits on either separator and runs up to the string's end, so a trailing empty field is
        // kept; for example "4\n7\n0\x1eMsg" gives "4", "7", "0" and "Msg".
        for (size_t at = 0; at <= packed.size();) {
            const size_t next = std::min(packed.find_first_of("\n\x1e", at), packed.size());
            fields.push_back(packed.substr(at, next - at));
            at = next + 1;
        }
        ASSERT_GE(fields.size(), 3u) << packed;
        // Fields from the fourth one on are the messages shown to the person.
        const std::vector<std::string> messages(fields.begin() + 3, fields.end());
        EXPECT_EQ(fields[1], fault.status ? std::to_string(static_cast<int>(*fault.status)) : "-");
        EXPECT_EQ(fields[0], fault.status ? "4" : "2");
        if (fault.told.empty()) {
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(fault.told), std::string::npos) << messages[0];
        }
        if (fault.command == kCommandOpenNcFile) {
            EXPECT_EQ(fields[2], std::to_string(fault.moves));
        }
        // Expected: the folder as it was before, with each written file holding exactly the
        // program bytes; any other change, such as a file left behind, fails the comparison.
        std::map<std::string, std::string> expected = before;
        for (const std::string& name : fault.written)
            expected[name] = program;
        EXPECT_EQ(FolderSnapshot(folder), expected);
    }
}

} // namespace

namespace {

// Two processes save NC programs to one file at the same moment, many
// times over: the file is always one whole program, one of the two, and
// nothing is left beside it.
TEST_F(NcFileFailuresTest, TwoWritersAtOnceLeaveOneWholeProgram)
{
    // A second document with a larger pocket gives a program that differs from the first, which
    // the check below asserts so that a mixed file can be told apart.
    CMillingJob* first = JobWithPocket(m_addin->Postprocessors().at(0));
    std::unique_ptr<CNuvexDoc> other = NewDocument();
    CMillingJob* second = FindMillingJob(other->GetHostDocument());
    auto operation = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
    operation->AddFeature(MakeSquarePocket(60, 20, nullptr));
    second->AddOperation(std::move(operation), true);
    std::string texts[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> lines;
        ASSERT_TRUE((i == 0 ? first : second)->WriteNcCode(lines, -1, CMillingJob::Phases::Unnumbered).ok());
        for (const std::string& line : lines)
            texts[i] += line + "\n";
    }
    ASSERT_NE(texts[0], texts[1]);
    const std::string folder = m_folder.Path() + "/two";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/part.nc";
    int failures = 0;
    // Many trials raise the chance that the two writers overlap.
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        pid_t children[2] = {};
        for (int i = 0; i < 2; ++i) {
            // Each child saves its own program. _exit ends the child without running exit handlers
            // or flushing stdio, so the parent's test state and output are not run or written a
            // second time.
            children[i] = ::fork();
            if (children[i] == 0)
                ::_exit(SaveNcProgram(i == 0 ? *first : *second, path).error ? 1 : 0);
            ASSERT_GT(children[i], 0);
        }
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            // A child that did not exit normally, or that exited with a nonzero status, counts as
            // a failure.
            failures += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        const std::string written = ReadFileBytes(path);
        // The file must be one whole program byte for byte, never a mixture of the two.
        EXPECT_TRUE(written == texts[0] || written == texts[1]) << "a mixed program of " << written.size() << " bytes";
        // A single entry means no temporary or partial file was left in the folder.
        EXPECT_EQ(FolderSnapshot(folder).size(), 1u) << "nothing is left beside the program";
        // Stops at the first failing trial, so one fault is not reported forty times.
        if (HasFailure())
            break;
    }
    EXPECT_EQ(failures, 0) << "every writer saved its program";
}

} // namespace
