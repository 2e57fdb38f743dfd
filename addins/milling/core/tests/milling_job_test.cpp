// CMillingJob's record: golden bytes, round trips through a saved and
// reopened drawing, the drawing marked modified, hostile and damaged
// records, copies, and origins the record cannot keep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "addins/milling/core/tests/milling_job_fixture.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/documentmoveentities.h"
#include "addins/milling/features/pocketfeature.h"
#include "idocumentmodified.h"
#include "platform/kernel/file_read.h"
#include "platform/user/commdlg.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::string I32Bytes(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string F32Bytes(float value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string Name(const std::string& text) { return I32Bytes(static_cast<int32_t>(text.size())) + text; }

// An operation record without features.
std::string OperationBytes(const std::string& name, int32_t inverted, float x, float y, float z,
                           const std::string& machine)
{
    return Name(name) + I32Bytes(inverted) + F32Bytes(x) + F32Bytes(y) + F32Bytes(z) + Name(machine) + I32Bytes(0);
}

TEST_F(MillingJobTest, FindMillingJobAttachesOneJobAndFindsItAgain)
{
    CMillingJob* job = Job();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(m_document->GetObjectCount(), 1u);
    EXPECT_EQ(Job(), job);
    EXPECT_EQ(m_document->GetObjectCount(), 1u);
    EXPECT_EQ(job->GetDocument(), Host());
    EXPECT_EQ(job->GetActiveOperation(), -1);
    uint32_t size = 0;
    EXPECT_EQ(job->GetSize(&size), E_FAIL) << "a job without operations is not stored";
    CLSID factory{};
    IID iid{};
    EXPECT_EQ(job->GetClassIds(&factory, &iid), S_OK);
    EXPECT_EQ(factory, CLSID_StrimoAddin);
    EXPECT_EQ(iid, IID_IMillingJob);
}

// The record of a fixed job, byte for byte: a changed layout shows here.
TEST_F(MillingJobTest, RecordMatchesTheGoldenBytes)
{
    CMillingJob* job = Job();
    auto operation = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "Finishing",
                                                         CMovePoint{1.5, 2.25, -0.5}, true);
    operation->CMillingOperationBase::AddFeature(FixedContour(nullptr));
    job->AddOperation(std::move(operation), true);
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
    const std::vector<uint8_t> record = Record(*job);
    const std::string golden = SourcePath("addins/milling/core/tests/data/job_two_operations.bin");
    const std::string expected = ReadText(golden);
    if (std::string(record.begin(), record.end()) != expected) {
        WriteFileBytes(std::string(NUVEX_TEST_BIN_DIR) + "/../job_two_operations.out.bin",
                       std::string(record.begin(), record.end()));
        FAIL() << "the record differs from " << golden << "; the new one is job_two_operations.out.bin in the build";
    }
    // The golden record reads back into the same bytes.
    CMillingJob* read = NewJob();
    ASSERT_EQ(read->Load(static_cast<uint32_t>(expected.size()), reinterpret_cast<const BYTE*>(expected.data())),
              S_OK);
    read->SetHostDocument(nullptr);
    EXPECT_EQ(Record(*read), Bytes(expected));
}

TEST_F(MillingJobTest, ARecordReadsBackWithEverythingItHolds)
{
    CMillingJob* job = TwoOperationJob();
    std::string longName(5000, 'n');
    job->GetOperation(1)->m_name = longName;
    const std::vector<uint8_t> record = Record(*job);
    CMillingJob* read = NewJob();
    ASSERT_EQ(read->Load(static_cast<uint32_t>(record.size()), record.data()), S_OK);
    read->SetHostDocument(nullptr);
    ASSERT_EQ(read->GetOperationCount(), 2);
    EXPECT_EQ(read->GetActiveOperation(), 0);
    const CMillingOperation& first = *read->GetOperation(0);
    const CMillingOperation& second = *read->GetOperation(1);
    EXPECT_EQ(first.m_name, "Operation 1");
    EXPECT_EQ(second.m_name, longName) << "names longer than 1023 bytes read back";
    EXPECT_EQ(first.m_invertedZ, 0);
    EXPECT_EQ(second.m_invertedZ, 1);
    EXPECT_EQ(first.m_origin.x, static_cast<double>(1.25f));
    EXPECT_EQ(first.m_origin.y, static_cast<double>(-2.5f));
    EXPECT_EQ(first.m_origin.z, static_cast<double>(0.1f));
    EXPECT_EQ(first.m_machineName, "Power Control CNC");
    EXPECT_EQ(first.m_postprocessor, m_addin->Postprocessors().at(0)) << "the machine is found again by name";
    EXPECT_EQ(second.m_machineName, "");
    EXPECT_EQ(second.m_postprocessor, nullptr);
    ASSERT_EQ(first.GetFeatureCount(), 1u);
    ASSERT_EQ(second.GetFeatureCount(), 1u);
    EXPECT_EQ(first.GetFeature(0)->GetType(), 1);
    EXPECT_EQ(second.GetFeature(0)->GetType(), 0);
    EXPECT_EQ(second.GetFeature(0)->Moves().size(), job->GetOperation(1)->GetFeature(0)->Moves().size());
    EXPECT_EQ(Record(*read), record);
}

// What the host does with the job: the drawing is saved with it and
// reopened in a new document, which recreates the job through the
// add-in's class factory.
TEST_F(MillingJobTest, TheJobComesBackWithASavedAndReopenedDrawing)
{
    CMillingJob* job = TwoOperationJob();
    const std::vector<uint8_t> record = Record(*job);
    const std::string path = m_folder.Path() + "/part.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));

    auto reopened = NewDocument();
    ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
    const size_t objects = reopened->GetObjectCount();
    CMillingJob* read = FindMillingJob(reopened->GetHostDocument());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(reopened->GetObjectCount(), objects) << "the job read from the file is found, not a new one";
    ASSERT_EQ(read->GetOperationCount(), 2);
    EXPECT_EQ(read->GetOperation(0)->m_postprocessor, m_addin->Postprocessors().at(0));
    EXPECT_EQ(Record(*read), record);

    std::vector<std::string> before, after;
    EXPECT_TRUE(job->WriteNcCode(before, 0, CMillingJob::Phases::Unnumbered).ok());
    EXPECT_TRUE(read->WriteNcCode(after, 0, CMillingJob::Phases::Unnumbered).ok());
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(after, before);
}

// The drawing read again from its file while another program replaces the
// file: the read fails, and the drawing keeps its job as it was, with the
// change made since the save, the panes that show it and the modified mark;
// read again from the file left in place, the job is the file's.
TEST_F(MillingJobTest, AReadThatFailsKeepsTheJobAndItsPanes)
{
    CMillingJob* job = TwoOperationJob();
    const std::string path = m_folder.Path() + "/part.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));
    const std::vector<uint8_t> saved = Record(*job);
    // Another program's drawing of the same job without its second operation.
    job->DeleteOperation(1);
    const std::string other = m_folder.Path() + "/other.nvx";
    ASSERT_TRUE(m_document->SaveOverChangedFile(other.c_str()));
    const std::string otherBytes = ReadFileBytes(other);
    std::filesystem::remove(other);
    // This drawing's own change: an operation more than the file holds.
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
    ASSERT_TRUE(m_document->IsModified());
    const std::vector<uint8_t> changed = Record(*job);
    struct Watching final : CMillingJob::CPane {
        void JobGone() override { gone = true; }
        bool gone = false;
    } pane;
    job->AddPane(&pane);
    const size_t objects = m_document->GetObjectCount();

    // The drawing is read in two passes: the file is replaced as the second
    // begins (the count of bytes read starts again).
    bool replaced = false;
    uint64_t last = 0;
    SetFileReadBlockHook([&](uint64_t bytesRead) {
        if (!replaced && bytesRead <= last) {
            replaced = true;
            WriteFileBytes(path + ".new", otherBytes);
            std::filesystem::rename(path + ".new", path);
        }
        last = bytesRead;
    });
    EXPECT_FALSE(m_document->OnOpenDocument(path.c_str()));
    SetFileReadBlockHook(nullptr);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(m_document->LastFileError(), DocumentError::ReadFailed);
    EXPECT_EQ(FindMillingJob(Host()), job) << "the job is the one the drawing held";
    EXPECT_EQ(m_document->GetObjectCount(), objects);
    EXPECT_EQ(Record(*job), changed);
    EXPECT_FALSE(pane.gone);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(ReadFileBytes(path), otherBytes) << "the file is the other program's";

    // Read again from the file as it is now: the job is the file's.
    ASSERT_TRUE(m_document->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(pane.gone);
    CMillingJob* read = FindMillingJob(Host());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOperationCount(), 1);
    EXPECT_NE(Record(*read), saved);
    EXPECT_FALSE(m_document->IsModified());
}

// The job lives outside the drawing's undo history: each change of it marks
// the drawing modified itself, also one just read from a file, so that
// closing asks whether to save. Reading the drawing does not.
TEST_F(MillingJobTest, EveryChangeOfTheJobMarksTheDrawingModified)
{
    TwoOperationJob();
    const std::string path = m_folder.Path() + "/part.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));
    struct Row {
        const char* name;
        std::function<void(CMillingJob&)> change;
        bool modifies;
    };
    const Row rows[] = {
        {"nothing", [](CMillingJob&) {}, false},
        {"an operation added", [](CMillingJob& job) {
             job.AddOperation(std::make_unique<CMillingOperation>(CMovePoint{}, false), false);
         }, true},
        {"another operation made active", [](CMillingJob& job) { job.SetActiveOperation(1); }, true},
        {"the active operation made active again", [](CMillingJob& job) { job.SetActiveOperation(0); }, false},
        {"an operation deleted", [](CMillingJob& job) { job.DeleteOperation(1); }, true},
        {"a feature added", [](CMillingJob& job) {
             job.GetOperation(1)->AddFeature(MakeSquareContour(20, nullptr));
         }, true},
        {"a feature removed", [](CMillingJob& job) { job.GetOperation(0)->RemoveFeature(0); }, true},
        {"a feature index past the end removed", [](CMillingJob& job) { job.GetOperation(0)->RemoveFeature(5); },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto reopened = NewDocument();
        ASSERT_TRUE(reopened->OnOpenDocument(path.c_str()));
        CMillingJob* job = FindMillingJob(reopened->GetHostDocument());
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(job->GetOperationCount(), 2);
        EXPECT_FALSE(reopened->IsModified()) << "reading the drawing changes nothing";
        row.change(*job);
        EXPECT_EQ(reopened->IsModified() != FALSE, row.modifies);
        EXPECT_EQ(DocumentModified(reopened->GetHostDocument()), row.modifies);
    }
}

TEST_F(MillingJobTest, AnOperationWithoutAMachineSavesAndLoads)
{
    CMillingJob* job = Job();
    job->AddOperation(std::make_unique<CMillingOperation>(CMovePoint{3, 4, 5}, false), true);
    const std::vector<uint8_t> record = Record(*job);
    const std::string expected =
        I32Bytes(0) + I32Bytes(1) + OperationBytes("Operation 1", 0, 3, 4, 5, "");
    EXPECT_EQ(record, Bytes(expected));
    CMillingJob* read = NewJob();
    EXPECT_EQ(read->Load(static_cast<uint32_t>(record.size()), record.data()), S_OK);
    EXPECT_EQ(read->GetOperationCount(), 1);
}

// A record that does not read whole loads nothing and tells why; the
// person is told once the drawing has been read.
TEST_F(MillingJobTest, AHostileRecordLoadsNothingAndSaysWhy)
{
    const std::string good = OperationBytes("A", 0, 0, 0, 0, "");
    const std::string feature2 = Name("A") + I32Bytes(0) + F32Bytes(0) + F32Bytes(0) + F32Bytes(0) + Name("") +
                                 I32Bytes(1) + I32Bytes(2) + std::string(40, '\0');
    const std::string huge = Name("A") + I32Bytes(0) + F32Bytes(0) + F32Bytes(0) + F32Bytes(0) + Name("") +
                             I32Bytes(0x7fffffff);
    const std::string badPocket = Name("A") + I32Bytes(0) + F32Bytes(0) + F32Bytes(0) + F32Bytes(0) + Name("") +
                                  I32Bytes(1) + I32Bytes(0) + std::string(7, '\x7f');
    struct Row {
        const char* name;
        std::string bytes;
        StrimoError error;
    };
    const Row rows[] = {
        {"empty", "", StrimoError::JobRecordTruncated},
        {"no count", I32Bytes(-1), StrimoError::JobRecordTruncated},
        {"no operations", I32Bytes(-1) + I32Bytes(0), StrimoError::JobRecordNoOperations},
        {"active past the end", I32Bytes(1) + I32Bytes(1) + good, StrimoError::JobRecordBadActiveOperation},
        {"active below -1", I32Bytes(-2) + I32Bytes(1) + good, StrimoError::JobRecordBadActiveOperation},
        {"count past the record", I32Bytes(0) + I32Bytes(1000000) + good, StrimoError::JobRecordTruncated},
        {"name past the end", I32Bytes(0) + I32Bytes(1) + I32Bytes(100) + "A", StrimoError::JobRecordTruncated},
        {"negative name length", I32Bytes(0) + I32Bytes(1) + I32Bytes(-5) + good, StrimoError::JobRecordNegativeLength},
        {"unknown feature type", I32Bytes(0) + I32Bytes(1) + feature2, StrimoError::JobRecordBadFeatureType},
        {"feature count past the record", I32Bytes(0) + I32Bytes(1) + huge, StrimoError::JobRecordTruncated},
        {"feature record broken", I32Bytes(0) + I32Bytes(1) + badPocket, StrimoError::JobRecordBadFeatureRecord},
        {"origin not a number", I32Bytes(0) + I32Bytes(1) + Name("A") + I32Bytes(0) + F32Bytes(NAN) + F32Bytes(0) +
                                    F32Bytes(0) + Name("") + I32Bytes(0),
         StrimoError::JobRecordNonFiniteOrigin},
        {"bytes after the operations", I32Bytes(0) + I32Bytes(1) + good + "x", StrimoError::JobRecordTrailingBytes},
        {"second operation cut", I32Bytes(0) + I32Bytes(2) + good + good.substr(0, 20), StrimoError::JobRecordTruncated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMillingJob* job = NewJob();
        EXPECT_EQ(job->Load(static_cast<uint32_t>(row.bytes.size()),
                            reinterpret_cast<const BYTE*>(row.bytes.data())),
                  E_FAIL);
        ASSERT_TRUE(job->LoadError().has_value());
        EXPECT_EQ(job->LoadError()->code, row.error) << ErrorText(*job->LoadError());
        EXPECT_EQ(job->LoadError()->context.rfind("byte ", 0), 0u) << "where in the record";
        EXPECT_EQ(job->GetOperationCount(), 0);
        EXPECT_EQ(job->GetActiveOperation(), -1);
        std::vector<DialogRequest> told;
        SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            told.push_back(request);
            return DialogAnswer{};
        });
        job->SetHostDocument(nullptr);
        job->SetHostDocument(nullptr);
        SetDialogAnswerHook(nullptr);
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_NE(told[0].text.find(ErrorText(*job->LoadError())), std::string::npos) << told[0].text;
    }
}

// A drawing whose job record is damaged opens with everything else and
// without the job.
TEST_F(MillingJobTest, ADrawingWithADamagedJobOpensWithoutIt)
{
    TwoOperationJob();
    const std::string path = m_folder.Path() + "/part.nvx";
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));
    std::string file = ReadText(path);
    // The job's feature type word of its first feature: after the job's
    // 8 bytes and the first operation's name, flags, origin, machine name
    // and feature count.
    const std::string marker = Name("Operation 1");
    const size_t at = file.find(marker);
    ASSERT_NE(at, std::string::npos);
    const size_t typeAt = at + marker.size() + 16 + 4 + std::strlen("Power Control CNC") + 4;
    const int32_t bad = 7;
    std::memcpy(&file[typeAt], &bad, 4);
    WriteFileBytes(path, file);

    std::vector<DialogRequest> told;
    SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
        told.push_back(request);
        return DialogAnswer{};
    });
    auto reopened = NewDocument();
    const BOOL opened = reopened->OnOpenDocument(path.c_str());
    SetDialogAnswerHook(nullptr);
    ASSERT_TRUE(opened);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("unknown type"), std::string::npos) << told[0].text;
    CMillingJob* read = FindMillingJob(reopened->GetHostDocument());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOperationCount(), 0);
}

TEST_F(MillingJobTest, CloneMakesARealCopy)
{
    CMillingJob* job = TwoOperationJob();
    IObjectBase* made = nullptr;
    ASSERT_EQ(job->Clone(&made), S_OK);
    ASSERT_NE(made, nullptr);
    // A clone comes with count 0; held here, it goes with the test.
    const ComPtr<IObjectBase> copy = ComPtr<IObjectBase>::Share(made);
    CMillingJob* clone = CMillingJob::FromInterface(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, job);
    EXPECT_EQ(Record(*clone), Record(*job));
    EXPECT_EQ(clone->GetOperation(0)->m_postprocessor, job->GetOperation(0)->m_postprocessor);
    // The copy is its own: changing it leaves the original as it was.
    clone->DeleteOperation(0);
    EXPECT_EQ(job->GetOperationCount(), 2);

    IObjectBase* emptyMade = nullptr;
    CMillingJob* empty = NewJob();
    ASSERT_EQ(empty->Clone(&emptyMade), S_OK);
    const ComPtr<IObjectBase> emptyCopy = ComPtr<IObjectBase>::Share(emptyMade);
    EXPECT_EQ(CMillingJob::FromInterface(emptyCopy.Get())->GetOperationCount(), 0);
}

// An origin the record cannot keep in 32 bits never reaches the file: the
// drawing's save fails (the earlier file stays) instead of writing a job
// that would not read back, and a clone is refused.
TEST_F(MillingJobTest, AnOriginTheRecordCannotKeepIsNeverWritten)
{
    const std::string path = m_folder.Path() + "/origin.nvx";
    CMillingJob* job = TwoOperationJob();
    ASSERT_TRUE(m_document->OnSaveDocument(path.c_str()));
    const std::string saved = ReadFileBytes(path);
    for (const double bad : {std::nan(""), HUGE_VAL, 1e39, -3.5e38}) {
        SCOPED_TRACE(bad);
        job->GetOperation(1)->m_origin.z = bad;
        uint32_t size = 0;
        EXPECT_EQ(job->GetSize(&size), S_OK);
        std::vector<uint8_t> bytes(size);
        EXPECT_EQ(job->Save(bytes.data()), E_FAIL);
        IObjectBase* made = nullptr;
        EXPECT_EQ(job->Clone(&made), E_FAIL);
        EXPECT_EQ(made, nullptr);
        EXPECT_FALSE(m_document->OnSaveDocument(path.c_str()));
        EXPECT_EQ(ReadFileBytes(path), saved);
    }
    job->GetOperation(1)->m_origin.z = -3.4e38;
    EXPECT_TRUE(m_document->OnSaveDocument(path.c_str()));
}

} // namespace
