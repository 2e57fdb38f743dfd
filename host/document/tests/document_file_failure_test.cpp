// What a person is told when a drawing file cannot be opened or saved, and
// what becomes of the files: every failure names the file and the reason,
// an open that fails leaves the drawing as it was, a save that fails leaves
// every earlier file byte for byte as it was and the drawing modified; a
// file whose records are refused opens without them, says which, and is
// not saved over without a new name; records of classes no loaded add-in
// makes are kept, told, and saved back byte for byte.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/document/document_file.h"
#include "host/document/kept_record.h"
#include "host/document/tests/document_file_test_support.h"
#include "host/document/tests/document_test_support.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/model_object.h"
#include "platform/base/guid.h"
#include "platform/base/tests/file_size_limit.h"
#include "platform/base/tests/ordinary_user.h"

namespace {

struct OpenCase {
    const char* name;
    // Makes what lies at the path; returns the path to open.
    std::function<std::string(const TempFolder&)> make;
    bool opens;
    DocumentError error;
    // Parts the message must hold besides the path.
    std::vector<std::string> said;
};

TEST(DocumentFileFailureTest, AnOpenThatFailsNamesTheFileAndWhyAndChangesNothing)
{
    const std::string valid = ThreeObjects();
    const OpenCase kCases[] = {
        {"missing", [](const TempFolder& f) { return f.File("missing.nvx"); }, false, DocumentError::CannotOpen,
         {"cannot be opened: it does not exist. Nothing was opened."}},
        // The program never writes one: even a drawing without objects
        // holds its count.
        {"empty",
         [](const TempFolder& f) {
             WriteFileBytes(f.File("empty.nvx"), "");
             return f.File("empty.nvx");
         },
         false, DocumentError::Empty,
         {"cannot be opened: the file is empty (0 bytes); it is damaged or is not a drawing. Nothing was opened."}},
        {"truncated",
         [&valid](const TempFolder& f) {
             WriteFileBytes(f.File("cut.nvx"), valid.substr(0, valid.size() - 5));
             return f.File("cut.nvx");
         },
         false, DocumentError::Truncated, {"ends inside a record", "(at byte ", "damaged or is not a drawing"}},
        {"garbage",
         [](const TempFolder& f) {
             WriteFileBytes(f.File("text.nvx"), "this is a letter, not a drawing\n");
             return f.File("text.nvx");
         },
         false, DocumentError::ImpossibleCount, {"count or size that cannot be right", "(at byte 0)"}},
        {"folder_in_its_place",
         [](const TempFolder& f) {
             std::filesystem::create_directory(f.File("folder.nvx"));
             return f.File("folder.nvx");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: it is a folder, not a file. Nothing was opened."}},
        {"under_a_regular_file",
         [](const TempFolder& f) {
             WriteFileBytes(f.File("plain"), "plain");
             return f.File("plain/inside.nvx");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: the file cannot be read (Not a directory)"}},
        // Named on the command line: neither holds the program up.
        {"pipe_without_a_writer",
         [](const TempFolder& f) {
             ::mkfifo(f.File("pipe.nvx").c_str(), 0600);
             return f.File("pipe.nvx");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: it is a pipe, not a file. Nothing was opened."}},
        {"link_to_dev_zero",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("/dev/zero", f.File("zero.nvx"));
             return f.File("zero.nvx");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: it is a device, not a file"}},
        // Whatever the name's extension, no add-in is asked to read them.
        {"device_under_another_extension", [](const TempFolder&) { return std::string("/dev/zero"); }, false,
         DocumentError::CannotOpen,
         {"\"/dev/zero\" cannot be opened: it is a device, not a file. Nothing was opened."}},
        {"pipe_under_another_extension",
         [](const TempFolder& f) {
             ::mkfifo(f.File("pipe.nc").c_str(), 0600);
             return f.File("pipe.nc");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: it is a pipe, not a file. Nothing was opened."}},
        {"folder_under_another_extension",
         [](const TempFolder& f) {
             std::filesystem::create_directory(f.File("job.nc"));
             return f.File("job.nc");
         },
         false, DocumentError::CannotOpen, {"cannot be opened: it is a folder, not a file. Nothing was opened."}},
        {"link_to_a_drawing",
         [&valid](const TempFolder& f) {
             WriteFileBytes(f.File("real.nvx"), valid);
             std::filesystem::create_symlink("real.nvx", f.File("link.nvx"));
             return f.File("link.nvx");
         },
         true, DocumentError::None, {}},
        {"link_loop",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("b.nvx", f.File("a.nvx"));
             std::filesystem::create_symlink("a.nvx", f.File("b.nvx"));
             return f.File("a.nvx");
         },
         false, DocumentError::CannotOpen, {"Too many levels of symbolic links"}},
        {"name_of_250_bytes",
         [&valid](const TempFolder& f) {
             WriteFileBytes(f.File(std::string(246, 'p') + ".nvx"), valid);
             return f.File(std::string(246, 'p') + ".nvx");
         },
         true, DocumentError::None, {}},
        {"upper_case_extension",
         [&valid](const TempFolder& f) {
             WriteFileBytes(f.File("PART.NVX"), valid);
             return f.File("PART.NVX");
         },
         false, DocumentError::NoFileTypeHandler,
         {"no add-in reads or writes files of this type (the extension is \"NVX\"; drawings have the extension "
          "\"nvx\", in small letters)"}},
        {"byte_order_mark_in_front",
         [&valid](const TempFolder& f) {
             WriteFileBytes(f.File("marked.nvx"), "\xEF\xBB\xBF" + valid);
             return f.File("marked.nvx");
         },
         false, DocumentError::ImpossibleCount, {"(at byte 0)", "damaged or is not a drawing"}},
    };
    for (const OpenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.make(folder);
        const auto before = FolderContents(folder.Path());
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("earlier"))));

        EXPECT_EQ(fixture.document.OnOpenDocument(path.c_str()), c.opens ? TRUE : FALSE);
        EXPECT_EQ(fixture.document.LastFileError(), c.error);
        EXPECT_EQ(FolderContents(folder.Path()), before);
        if (c.opens) {
            EXPECT_TRUE(flow.reports.empty());
            EXPECT_TRUE(fixture.document.LastFileMessage().empty());
            continue;
        }
        // The drawing that was there before the open is untouched.
        EXPECT_EQ(fixture.document.GetObjectCount(), 1u);
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_EQ(flow.reports[0], fixture.document.LastFileMessage());
        EXPECT_TRUE(Contains(flow.reports[0], "\"" + path + "\"")) << flow.reports[0];
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Contains(flow.reports[0], part)) << part << " in: " << flow.reports[0];
        }
    }
}

struct SaveCase {
    const char* name;
    // Prepares the folder and the drawing; returns the path to save to.
    std::function<std::string(const TempFolder&, CNuvexDoc&)> make;
    DocumentError error;
    std::vector<std::string> said;
    // Writes beyond this many bytes fail, as on a full disk (0: no limit).
    rlim_t sizeLimit = 0;
};

TEST(DocumentFileFailureTest, ASaveThatFailsKeepsEveryFileAndTheChangesAndSaysWhy)
{
    const auto earlier = [](const TempFolder& f) {
        WriteFileBytes(f.File("part.nvx"), "earlier drawing");
        return f.File("part.nvx");
    };
    const SaveCase kCases[] = {
        {"object_cannot_save",
         [&earlier](const TempFolder& f, CNuvexDoc& d) {
             auto* object = new TestObject("refuses to save");
             object->failSave = true;
             d.AddObject(MakeHolder(static_cast<IObjectBase*>(object)));
             return earlier(f);
         },
         DocumentError::ObjectSaveFailed, {"an object could not be saved"}},
        {"child_cannot_save",
         [&earlier](const TempFolder& f, CNuvexDoc& d) {
             auto* child = new TestChild("child data");
             child->failSave = true;
             d.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("owner")), {child}));
             return earlier(f);
         },
         DocumentError::ObjectSaveFailed, {"an object could not be saved"}},
        {"folder_in_its_place",
         [](const TempFolder& f, CNuvexDoc&) {
             std::filesystem::create_directory(f.File("folder.nvx"));
             WriteFileBytes(f.File("folder.nvx/inside"), "kept");
             return f.File("folder.nvx");
         },
         DocumentError::CannotOpen, {"what has that name is a folder, not a file"}},
        {"pipe_in_its_place",
         [](const TempFolder& f, CNuvexDoc&) {
             ::mkfifo(f.File("pipe.nvx").c_str(), 0600);
             return f.File("pipe.nvx");
         },
         DocumentError::CannotOpen, {"what has that name is a pipe, not a file"}},
        {"link_to_a_device",
         [](const TempFolder& f, CNuvexDoc&) {
             std::filesystem::create_symlink("/dev/null", f.File("null.nvx"));
             return f.File("null.nvx");
         },
         DocumentError::CannotOpen, {"what has that name is a device, not a file"}},
        {"name_of_256_bytes", [](const TempFolder& f, CNuvexDoc&) { return f.File(std::string(252, 'p') + ".nvx"); },
         DocumentError::CannotOpen, {"the name is longer than its folder allows (255 bytes)"}},
        {"upper_case_extension",
         [&earlier](const TempFolder& f, CNuvexDoc&) {
             earlier(f);
             return f.File("PART.NVX");
         },
         DocumentError::NoFileTypeHandler, {"drawings have the extension \"nvx\", in small letters"}},
        {"under_a_regular_file",
         [](const TempFolder& f, CNuvexDoc&) {
             WriteFileBytes(f.File("plain"), "plain");
             return f.File("plain/part.nvx");
         },
         DocumentError::CannotOpen, {"no file can be made in its folder", "Not a directory"}},
        {"missing_folder", [](const TempFolder& f, CNuvexDoc&) { return f.File("gone/part.nvx"); },
         DocumentError::CannotOpen, {"No such file or directory"}},
        {"disk_full",
         [&earlier](const TempFolder& f, CNuvexDoc& d) {
             d.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject(std::string(200000, 'w')))));
             return earlier(f);
         },
         DocumentError::WriteFailed, {"cannot be written", "File too large"}, 4096},
    };
    for (const SaveCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("drawn"))));
        const std::string path = c.make(folder, fixture.document);
        fixture.document.SetModifiedFlag(TRUE);
        const auto before = FolderContents(folder.Path());
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            }
            EXPECT_FALSE(fixture.document.OnSaveDocument(path.c_str()));
        }
        EXPECT_EQ(fixture.document.LastFileError(), c.error);
        // Nothing new, nothing changed, no temporary file left.
        EXPECT_EQ(FolderContents(folder.Path()), before);
        EXPECT_TRUE(fixture.document.IsModified());
        EXPECT_FALSE(fixture.document.HasFile());
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_TRUE(Contains(flow.reports[0], "\"" + path + "\"")) << flow.reports[0];
        EXPECT_TRUE(Contains(flow.reports[0], "cannot be saved")) << flow.reports[0];
        EXPECT_TRUE(Contains(flow.reports[0], "No file was changed")) << flow.reports[0];
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Contains(flow.reports[0], part)) << part << " in: " << flow.reports[0];
        }
    }
}

// A reference whose group is gone saves as "no group": the save goes on
// and the reference reads back as nothing.
TEST(DocumentFileFailureTest, AReferenceToNoGroupDoesNotFailTheSave)
{
    TempFolder folder;
    DocumentFixture fixture;
    RecordingCloseFlow flow;
    fixture.document.SetCloseFlow(&flow);
    auto* loose = new CIdGroupObject();
    fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("member")), {loose}));
    const std::string path = folder.File("loose.nvx");
    ASSERT_TRUE(fixture.document.OnSaveDocument(path.c_str()));
    EXPECT_TRUE(flow.reports.empty());
    EXPECT_EQ(ReadFileBytes(path),
              I32(1) + TestRecord("member", 1, Record(CLSID_HostObjectFactory, IID_IIdGroup, I32(-1) + I32(-1))));
}

// What the object list holds after an open: each object's data, a record
// kept unread as "kept <data>", with its number of children.
std::string ObjectListOf(CNuvexDoc& document)
{
    std::string list;
    for (size_t i = 0; i < document.GetObjectCount(); ++i) {
        IEntityRecord* holder = document.GetObjectAt(i);
        IUnknown* held = nullptr;
        holder->GetObject(&held);
        auto* base = static_cast<IObjectBase*>(held);
        int32_t children = -1;
        holder->GetChildCount(&children);
        list += list.empty() ? "" : ", ";
        if (auto* kept = dynamic_cast<CKeptObject*>(base)) {
            list += "kept " + std::string(kept->Bytes().data.begin(), kept->Bytes().data.end());
        } else {
            list += static_cast<TestObject*>(base)->Bytes();
        }
        list += "/" + std::to_string(children);
    }
    return list;
}

struct RefusedCase {
    const char* name;
    std::string file;
    // The objects that open, as ObjectListOf gives them.
    std::string opened;
    // The kinds and counts left out, and those kept unread.
    std::vector<std::pair<std::string, size_t>> leftOut;
    std::vector<std::pair<std::string, size_t>> kept;
    std::vector<std::string> said;
};

std::vector<std::pair<std::string, size_t>> KindsAndCounts(const std::vector<CNuvexDoc::RecordsOfKind>& records)
{
    std::vector<std::pair<std::string, size_t>> counts;
    for (const CNuvexDoc::RecordsOfKind& entry : records) {
        counts.emplace_back(entry.kind, entry.count);
    }
    return counts;
}

TEST(DocumentFileFailureTest, RecordsThatAreRefusedAreLeftOutToldAndTheFileIsNotSavedOver)
{
    const std::string objectKind = "object of class " + GuidToText(kTestAddinClsid) + " " + GuidToText(kTestObjectIid);
    const std::string childKind =
        "attached item of class " + GuidToText(kTestAddinClsid) + " " + GuidToText(kTestChildIid);
    const std::string unknownKind = "object of class " + GuidToText(kUnknownClsid) + " " + GuidToText(kTestObjectIid);
    const RefusedCase kCases[] = {
        {"nothing_refused", ThreeObjects(), "first/0, second/1, third/0", {}, {}, {}},
        {"an_object_refuses_its_data",
         I32(3) + TestRecord("first") + TestRecord(kRefusedData, 1, ChildRecord("child")) + TestRecord("third"),
         "first/0, third/0",
         {{objectKind, 1}},
         {},
         {"without 1 record: 1 " + objectKind + " (could not be read, the first at byte 49)."}},
        {"a_child_refuses_its_data",
         I32(2) + TestRecord("first", 2, ChildRecord(kRefusedData) + ChildRecord("kept")) +
             TestRecord("second", 1, ChildRecord(kRefusedData)),
         "first/1, second/0",
         {{childKind, 2}},
         {},
         {"without 2 records: 2 attached items of class " + GuidToText(kTestAddinClsid) + " " +
          GuidToText(kTestChildIid) + " (could not be read, the first at byte 49)."}},
        {"beside_a_class_no_addin_makes",
         I32(3) + Record(kUnknownClsid, kTestObjectIid, "foreign") + I32(0) + TestRecord(kRefusedData) +
             TestRecord("kept"),
         "kept foreign/0, kept/0",
         {{objectKind, 1}},
         {{unknownKind, 1}},
         {"holds 1 record that no loaded add-in makes: 1 " + unknownKind +
              ". They are not shown, and are kept as they were read: saving the drawing writes them back unchanged.",
          "without 1 record: 1 " + objectKind + " (could not be read, the first at byte 51)."}},
    };
    for (const RefusedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("damaged.nvx");
        WriteFileBytes(path, c.file);
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);

        ASSERT_TRUE(fixture.document.OnOpenDocument(path.c_str()));
        EXPECT_EQ(ObjectListOf(fixture.document), c.opened);
        EXPECT_EQ(KindsAndCounts(fixture.document.LeftOutOnRead()), c.leftOut);
        EXPECT_EQ(KindsAndCounts(fixture.document.KeptOnRead()), c.kept);
        EXPECT_EQ(fixture.document.NeedsNewName(), c.leftOut.empty() ? FALSE : TRUE);
        EXPECT_FALSE(fixture.document.IsModified());
        if (c.leftOut.empty()) {
            EXPECT_TRUE(flow.reports.empty());
            continue;
        }
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_TRUE(Contains(flow.reports[0], "\"" + path + "\"")) << flow.reports[0];
        EXPECT_TRUE(Contains(flow.reports[0], "asks for a new name")) << flow.reports[0];
        for (const std::string& part : c.said) {
            EXPECT_TRUE(Contains(flow.reports[0], part)) << part << " in: " << flow.reports[0];
        }
        EXPECT_EQ(ReadFileBytes(path), c.file);
    }
}

// A drawing made with an add-in that is not loaded here: the records of
// its classes (objects with all their children, and children of the
// program's own objects) are kept in their places, told once (an object
// counted with its children), and a Save under
// the drawing's own name writes the file byte for byte as it was, also
// after the person added an object (which then follows them).
TEST(DocumentFileFailureTest, RecordsNoAddinMakesAreKeptAndSavedBackByteForByte)
{
    const IID kOtherIid = {0x0ddba11, 0, 0, {9, 9, 9, 9, 9, 9, 9, 9}};
    const std::string foreign = Record(kUnknownClsid, kTestObjectIid, "foreign") + I32(2) +
                                Record(kUnknownClsid, kTestChildIid, "its child") + ChildRecord("known child");
    // Eight objects, each of a class of its own: the notice names the first
    // five kinds and counts the others.
    std::string eightClasses;
    std::string eightOpened;
    std::string eightSaid = "holds 8 records that no loaded add-in makes: ";
    for (uint32_t i = 1; i <= 8; ++i) {
        CLSID own = kUnknownClsid;
        own.Data1 = 0x5eed0000u + i;
        eightClasses += Record(own, kTestObjectIid, "k" + std::to_string(i)) + I32(0);
        eightOpened += std::string(i == 1 ? "" : ", ") + "kept k" + std::to_string(i) + "/0";
        if (i <= 5) {
            eightSaid += std::string(i == 1 ? "" : ", ") + "1 object of class " + GuidToText(own) + " " +
                         GuidToText(kTestObjectIid);
        }
    }
    eightSaid += " and 3 records of 3 other kinds.";
    struct Case {
        const char* name;
        std::string records;
        int32_t count;
        std::string opened;
        // How the notice counts them.
        std::string said;
    };
    const Case kCases[] = {
        {"an_object_with_children_between_others", TestRecord("first") + foreign + TestRecord("last"), 3,
         "first/0, kept foreign/2, last/0", "holds 1 record that no loaded add-in makes: 1 object of class"},
        {"a_child_among_the_children_of_an_object",
         TestRecord("owner", 3,
                    ChildRecord("a") + Record(kUnknownClsid, kTestChildIid, "foreign child") + ChildRecord("b")),
         1, "owner/3", "holds 1 record that no loaded add-in makes: 1 attached item of class"},
        {"an_object_without_data", Record(kUnknownClsid, kTestObjectIid, "") + I32(0) + TestRecord("x"), 2,
         "kept /0, x/0", "holds 1 record"},
        {"a_class_the_loaded_addin_does_not_make", Record(kTestAddinClsid, kOtherIid, "newer") + I32(0), 1,
         "kept newer/0", "holds 1 record"},
        {"nothing_but_records_kept", foreign + foreign, 2, "kept foreign/2, kept foreign/2",
         "holds 2 records that no loaded add-in makes: 2 objects of class"},
        {"eight_classes_of_their_own", eightClasses, 8, eightOpened, eightSaid},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("made elsewhere.nvx");
        const std::string file = I32(c.count) + c.records;
        WriteFileBytes(path, file);
        WriteFileBytes(folder.File("beside.nvx"), "another drawing");
        const auto before = FolderContents(folder.Path());
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);

        ASSERT_TRUE(fixture.document.OnOpenDocument(path.c_str()));
        EXPECT_EQ(ObjectListOf(fixture.document), c.opened);
        EXPECT_FALSE(fixture.document.NeedsNewName());
        EXPECT_TRUE(fixture.document.LeftOutOnRead().empty());
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_TRUE(Contains(flow.reports[0], "The drawing \"" + path + "\" " + c.said)) << flow.reports[0];
        EXPECT_TRUE(Contains(flow.reports[0], "They are not shown, and are kept as they were read: saving the "
                                              "drawing writes them back unchanged."))
            << flow.reports[0];
        EXPECT_FALSE(Contains(flow.reports[0], "new name")) << flow.reports[0];

        // Saved under its own name: every file as it was.
        fixture.document.SetModifiedFlag(TRUE);
        ASSERT_TRUE(fixture.document.OnSaveDocument(path.c_str())) << fixture.document.LastFileMessage();
        EXPECT_EQ(FolderContents(folder.Path()), before);
        // Read back and saved again, still the same bytes.
        DocumentFixture again;
        ASSERT_TRUE(again.document.OnOpenDocument(path.c_str()));
        ASSERT_TRUE(again.document.OnSaveDocument(path.c_str()));
        EXPECT_EQ(ReadFileBytes(path), file);

        // An object added follows the kept records; they keep their bytes.
        again.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("added"))));
        ASSERT_TRUE(again.document.OnSaveDocument(path.c_str()));
        EXPECT_EQ(ReadFileBytes(path), I32(c.count + 1) + c.records + TestRecord("added"));
    }
}

// A drawing asked for under a name that only differs in letter case from
// the file on the disk (the reader finds it ignoring case) takes the
// file's own name when the framework names it after the open, so that
// Save writes the file that was read and makes no second one; a name the
// person gives later is kept as given.
TEST(DocumentFileFailureTest, SaveWritesTheFileThatWasOpenedWhateverTheLettersOfItsName)
{
    struct Case {
        const char* name;
        // The path asked for, and the file read, both under the folder.
        std::string asked;
        std::string read;
    };
    const Case kCases[] = {
        {"same_name", "parts/part.nvx", "parts/part.nvx"},
        {"name_in_capitals", "parts/PART.nvx", "parts/part.nvx"},
        {"folder_in_capitals", "PARTS/Part.nvx", "parts/part.nvx"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::filesystem::create_directory(folder.File("parts"));
        WriteFileBytes(folder.File("parts/part.nvx"), ThreeObjects());
        WriteFileBytes(folder.File("parts/other.nvx"), "beside it");
        auto expected = FolderContents(folder.Path());
        DocumentFixture fixture;
        const std::string asked = folder.File(c.asked);
        ASSERT_TRUE(fixture.document.OnOpenDocument(asked.c_str()));
        fixture.document.SetPathName(asked.c_str(), FALSE);
        EXPECT_EQ(std::string(static_cast<LPCSTR>(fixture.document.GetPathName())), folder.File(c.read));
        EXPECT_EQ(std::string(static_cast<LPCSTR>(fixture.document.GetTitle())), "part.nvx");

        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("fourth"))));
        ASSERT_TRUE(fixture.document.OnSaveDocument(static_cast<LPCSTR>(fixture.document.GetPathName())));
        expected["parts/part.nvx"] = I32(4) + ThreeObjects().substr(4) + TestRecord("fourth");
        EXPECT_EQ(FolderContents(folder.Path()), expected);
        // Saved under a name of the person's choice, it keeps that name.
        fixture.document.SetPathName(asked.c_str(), FALSE);
        EXPECT_EQ(std::string(static_cast<LPCSTR>(fixture.document.GetPathName())), asked);
    }
}

TEST(DocumentFileFailureTest, AFramingFaultAfterARefusedRecordOpensNothing)
{
    TempFolder folder;
    const std::string path = folder.File("broken.nvx");
    WriteFileBytes(path, I32(2) + TestRecord(kRefusedData) + TestRecord(std::string(60, 'c')).substr(0, 50));
    DocumentFixture fixture;
    RecordingCloseFlow flow;
    fixture.document.SetCloseFlow(&flow);
    EXPECT_FALSE(fixture.document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::Truncated);
    EXPECT_TRUE(fixture.document.LeftOutOnRead().empty());
    EXPECT_FALSE(fixture.document.NeedsNewName());
    ASSERT_EQ(flow.reports.size(), 1u);
    EXPECT_TRUE(Contains(flow.reports[0], "ends inside a record")) << flow.reports[0];
}

// A save writes through a link to its target and keeps the target's mode;
// a name of 250 bytes saves as a short one does; temporary files a killed
// save left in the folder go; nothing else is left beside the drawing.
TEST(DocumentFileFailureTest, ASaveWritesThroughLinksKeepsTheModeAndLeavesNothingBeside)
{
    struct Case {
        const char* name;
        // Prepares the folder; returns the path to save to.
        std::function<std::string(const TempFolder&)> make;
        // The file that gets the drawing (relative), and its mode after.
        std::string written;
        mode_t mode;
    };
    const Case kCases[] = {
        {"link_to_a_drawing",
         [](const TempFolder& f) {
             std::filesystem::create_directory(f.File("drawings"));
             WriteFileBytes(f.File("drawings/real.nvx"), "earlier");
             ::chmod(f.File("drawings/real.nvx").c_str(), 0640);
             std::filesystem::create_symlink("drawings/real.nvx", f.File("link.nvx"));
             return f.File("link.nvx");
         },
         "drawings/real.nvx", 0640},
        {"name_of_250_bytes", [](const TempFolder& f) { return f.File(std::string(246, 'p') + ".nvx"); },
         std::string(246, 'p') + ".nvx", 0},
        {"temporaries_of_a_killed_save",
         [](const TempFolder& f) {
             WriteFileBytes(f.File("part.nvx"), "earlier");
             WriteFileBytes(f.File(".part.nvx.k1Lled.nuvex-tmp"), std::string(100000, 'h'));
             return f.File("part.nvx");
         },
         "part.nvx", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("drawn"))));
        const std::string path = c.make(folder);
        auto expected = FolderContents(folder.Path());
        ASSERT_TRUE(fixture.document.OnSaveDocument(path.c_str())) << fixture.document.LastFileMessage();
        EXPECT_TRUE(flow.reports.empty());
        auto after = FolderContents(folder.Path());
        EXPECT_EQ(after[c.written], I32(1) + TestRecord("drawn"));
        if (c.mode != 0) {
            struct stat info {};
            ASSERT_EQ(::stat(folder.File(c.written).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
        }
        // Besides the drawing, the folder holds what it held, less the
        // temporary files nobody was writing.
        expected.erase(".part.nvx.k1Lled.nuvex-tmp");
        expected[c.written] = after[c.written];
        EXPECT_EQ(after, expected);
    }
}

// A drawing the person may not write is refused with the reason, and left
// as it was; so is a new one in a folder the person may not write. Root
// may write anything: these rows run as an ordinary user.
TEST(DocumentFileFailureTest, AReadOnlyDrawingOrFolderIsRefusedAndLeftAsItWas)
{
    TempFolder folder;
    WriteFileBytes(folder.File("readonly.nvx"), "read-only drawing");
    ::chmod(folder.File("readonly.nvx").c_str(), 0444);
    std::filesystem::create_directory(folder.File("locked"));
    for (const std::string& path : {folder.Path(), folder.File("readonly.nvx"), folder.File("locked")}) {
        (void)::chown(path.c_str(), kOrdinaryUserId, kOrdinaryUserId);
    }
    ::chmod(folder.File("locked").c_str(), 0555);
    const auto before = FolderContents(folder.Path());
    struct Case {
        std::string path;
        const char* said;
    };
    const Case kCases[] = {
        {folder.File("readonly.nvx"), "the file is read-only: you may not write it (Permission denied)"},
        {folder.File("locked/new.nvx"), "no file can be made in its folder (Permission denied)"},
    };
    const std::optional<std::string> failure = RunAsOrdinaryUser([&]() -> std::string {
        std::string failures;
        for (const Case& c : kCases) {
            DocumentFixture fixture;
            RecordingCloseFlow flow;
            fixture.document.SetCloseFlow(&flow);
            fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("drawn"))));
            fixture.document.SetModifiedFlag(TRUE);
            if (fixture.document.OnSaveDocument(c.path.c_str())) {
                failures += c.path + ": saved; ";
            } else if (flow.reports.size() != 1 || !Contains(flow.reports[0], c.said) ||
                       !Contains(flow.reports[0], "No file was changed") || !fixture.document.IsModified()) {
                failures += c.path + ": " + (flow.reports.empty() ? "nothing told" : flow.reports[0]) + "; ";
            }
        }
        return failures;
    });
    ::chmod(folder.File("locked").c_str(), 0755);
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(FolderContents(folder.Path()), before);
}


// Bytes after the records a drawing's count declares (a count lowered, two
// drawings joined, junk at the end) are told with the byte where they
// start; the drawing opens with its records, and its first Save asks for a
// new name so that the file keeps them.
TEST(DocumentFileFailureTest, DataAfterTheLastRecordIsToldAndTheFileIsNotSavedOver)
{
    const std::string whole = ThreeObjects();
    const std::string lowered = I32(1) + whole.substr(4);
    struct Case {
        const char* name;
        std::string file;
        size_t opened;
        size_t at;
    };
    const Case kCases[] = {
        {"count_lowered", lowered, 1, 4 + TestRecord("first").size()},
        {"two_drawings_joined", whole + whole, 3, whole.size()},
        {"junk_at_the_end", whole + "junk", 3, whole.size()},
        {"nothing_but_a_count_of_zero_and_junk", I32(0) + "x", 0, 4},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("part.nvx");
        WriteFileBytes(path, c.file);
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        ASSERT_TRUE(fixture.document.OnOpenDocument(path.c_str()));
        EXPECT_EQ(fixture.document.GetObjectCount(), c.opened);
        ASSERT_TRUE(fixture.document.TrailingDataOnRead().has_value());
        EXPECT_EQ(*fixture.document.TrailingDataOnRead(), c.at);
        EXPECT_TRUE(fixture.document.NeedsNewName());
        EXPECT_FALSE(fixture.document.IsModified());
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_TRUE(Contains(flow.reports[0], "\"" + path + "\" holds data after its last record (at byte " +
                                                  std::to_string(c.at) + "), which was not read"))
            << flow.reports[0];
        EXPECT_TRUE(Contains(flow.reports[0], "saving asks for a new name")) << flow.reports[0];
        EXPECT_EQ(ReadFileBytes(path), c.file);
    }
    // A file without extra bytes asks for nothing.
    TempFolder folder;
    WriteFileBytes(folder.File("part.nvx"), whole);
    DocumentFixture fixture;
    ASSERT_TRUE(fixture.document.OnOpenDocument(folder.File("part.nvx").c_str()));
    EXPECT_FALSE(fixture.document.TrailingDataOnRead().has_value());
    EXPECT_FALSE(fixture.document.NeedsNewName());
}

} // namespace
