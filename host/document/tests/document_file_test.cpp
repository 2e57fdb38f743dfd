// The "nvx" file: exact bytes of fixture documents, round trips, hostile
// files that load nothing, unknown classes, references by file index, safe
// saving and the add-in route for other extensions.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host/document/document_file.h"
#include "host/document/kept_record.h"
#include "host/document/tests/document_file_test_support.h"
#include "host/document/tests/document_test_support.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/model_object.h"
#include "platform/base/tests/file_size_limit.h"

namespace {

// Saves the document into folder/name and returns the file's bytes.
std::string SavedBytes(CNuvexDoc& document, const TempFolder& folder, const std::string& name = "out.nvx")
{
    // A failed save marks the test failed without stopping it; the bytes at the path are still
    // read back and returned, so the caller's comparison shows what the file held.
    const std::string path = folder.File(name);
    EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
    return ReadFileBytes(path);
}

// The object is handed to the document inside a holder with its children, and the raw pointer is
// returned so a test can still reach the object afterwards, as the failed-save test does when it
// sets failSave.
TestObject* AddTestObject(CNuvexDoc& document, const std::string& bytes,
                          std::initializer_list<ICollectionBase*> children = {})
{
    auto* object = new TestObject(bytes);
    document.AddObject(MakeHolder(static_cast<IObjectBase*>(object), children));
    return object;
}

// One case of the byte-for-byte test: build fills a fresh document, and expected is the whole file
// it must save to, object count included.
struct FixtureCase {
    const char* name;
    std::function<void(CNuvexDoc&)> build;
    std::string expected;
};

// A model object with one group, so that references have a target.
CModelObject* AddModelWithGroup(CNuvexDoc& document)
{
    // The group is made with the model's own owner link and is the model's child 0, so
    // GroupReference(…, 0) can name it.
    auto* model = new CModelObject();
    model->AddChild(new CIdGroupObject(model->OwnerLink()));
    document.AddObject(MakeHolder(static_cast<IModelObject*>(model)));
    return model;
}

// The model is asked for its size first and then saves into a buffer of exactly that size, giving
// the data part of its record as the document writes it.
std::string ModelBytes(CModelObject* model)
{
    uint32_t size = 0;
    model->GetSize(&size);
    std::string bytes(size, '\0');
    model->Save(reinterpret_cast<BYTE*>(bytes.data()));
    return bytes;
}

// A child record that stands for a group by reference. Its data is two 32-bit numbers: the file
// index of the model's record, then the group's position among that model's children.
// GroupReference(0, 0), for example, names the first group of the first record written.
std::string GroupReference(int32_t fileIndex, int32_t position)
{
    return Record(CLSID_HostObjectFactory, IID_IIdGroup, I32(fileIndex) + I32(position));
}

TEST(DocumentFileTest, FixtureDocumentsAreWrittenByteForByte)
{
    // Each expected file starts with the 32-bit count of records written, then the records in list
    // order. An object of size 0 is not written and not counted.
    const FixtureCase kCases[] = {
        {"empty_document", [](CNuvexDoc&) {}, I32(0)},
        {"one_object", [](CNuvexDoc& d) { AddTestObject(d, "abc"); }, I32(1) + TestRecord("abc")},
        {"object_with_two_children",
         [](CNuvexDoc& d) { AddTestObject(d, "x", {new TestChild("12"), new TestChild("")}); },
         I32(1) + TestRecord("x", 2, ChildRecord("12") + ChildRecord(""))},
        {"zero_size_object_is_left_out",
         [](CNuvexDoc& d) {
             // Added first but left out of the file, so the count is 1, not 2, and "k" is the
             // first record.
             AddTestObject(d, "");
             AddTestObject(d, "k");
         },
         I32(1) + TestRecord("k")},
        {"data_with_zero_bytes", [](CNuvexDoc& d) { AddTestObject(d, std::string("\0\1\0", 3)); },
         I32(1) + TestRecord(std::string("\0\1\0", 3))},
    };
    // Each case gets its own document and folder, so no case sees another's file or objects.
    for (const FixtureCase& c : kCases) {
        SCOPED_TRACE(c.name);
        DocumentFixture fixture;
        TempFolder folder;
        c.build(fixture.document);
        EXPECT_EQ(SavedBytes(fixture.document, folder), c.expected);
        // A successful save clears the modified mark and gives the document its file.
        EXPECT_FALSE(fixture.document.IsModified());
        EXPECT_TRUE(fixture.document.HasFile());
    }
}

TEST(DocumentFileTest, GroupReferencesStoreTheFileIndexOfTheirModel)
{
    DocumentFixture fixture;
    TempFolder folder;
    // The first object reports size 0 and is not written, so the model
    // object at list position 1 is written as file index 0.
    AddTestObject(fixture.document, "");
    CModelObject* model = AddModelWithGroup(fixture.document);
    IIdGroup* group = nullptr;
    // GetChild(0) hands back the group made in AddModelWithGroup. Giving it to the next object as
    // a child is what makes the save write it as a reference rather than as a record of its own.
    model->GetChild(0, &group);
    AddTestObject(fixture.document, "m", {group});

    // Traced: the count is 2 because the empty object is dropped. The model record follows with 0
    // children, then "m" with one child, GroupReference(0, 0): the model is file index 0, even
    // though it stands at list position 1, and the group is its first.
    const std::string expected = I32(2) + Record(CLSID_HostObjectFactory, IID_IModelObject, ModelBytes(model)) +
                                 I32(0) + TestRecord("m", 1, GroupReference(0, 0));
    EXPECT_EQ(SavedBytes(fixture.document, folder), expected);
}

TEST(DocumentFileTest, EveryFixtureLoadsBackToAnEqualDocument)
{
    DocumentFixture source;
    TempFolder folder;
    AddTestObject(source.document, "first", {new TestChild("c1")});
    CModelObject* model = AddModelWithGroup(source.document);
    IIdGroup* group = nullptr;
    model->GetChild(0, &group);
    AddTestObject(source.document, "second", {group, new TestChild("c2")});
    // The bytes of the first save, kept to compare with the save of the loaded document below.
    const std::string saved = SavedBytes(source.document, folder);

    DocumentFixture loaded;
    ASSERT_TRUE(loaded.document.OnOpenDocument(folder.File("out.nvx").c_str()));
    EXPECT_EQ(loaded.document.GetObjectCount(), 3u);
    EXPECT_TRUE(loaded.document.HasFile());
    EXPECT_FALSE(loaded.document.IsModified());
    // A load leaves the undo history empty.
    EXPECT_EQ(loaded.document.GetUndoStepCount(), 0u);
    // The reference was replaced by the loaded model's own group.
    ICollectionBase* child = nullptr;
    // The loaded "second" object's first child stands where the reference stood in the file.
    ASSERT_EQ(loaded.document.GetObjectAt(2)->GetChild(0, &child), S_OK);
    IUnknown* loadedModel = nullptr;
    loaded.document.GetObjectAt(1)->GetObject(&loadedModel);
    IIdGroup* shared = nullptr;
    // The held object comes back as IUnknown and is cast through IObjectBase to the model
    // interface, the way it was added in AddModelWithGroup.
    static_cast<IModelObject*>(static_cast<IObjectBase*>(loadedModel))->GetChild(0, &shared);
    EXPECT_EQ(static_cast<IUnknown*>(child), static_cast<IUnknown*>(shared));
    // And the whole document writes the same bytes again.
    EXPECT_EQ(SavedBytes(loaded.document, folder, "again.nvx"), saved);
}

TEST(DocumentFileTest, ObjectsAreToldOfTheDocumentWhileLoadingAndOfTheEndAfterwards)
{
    TempFolder folder;
    WriteFileBytes(folder.File("a.nvx"), I32(1) + TestRecord("q"));
    DocumentFixture fixture;
    ASSERT_TRUE(fixture.document.OnOpenDocument(folder.File("a.nvx").c_str()));
    IUnknown* held = nullptr;
    fixture.document.GetObjectAt(0)->GetObject(&held);
    auto* object = static_cast<TestObject*>(static_cast<IObjectBase*>(held));
    EXPECT_EQ(object->Bytes(), "q");
    // hostCalls holds one entry per call, in order: true for the call made while the record loads,
    // false for the one made after loading ends.
    EXPECT_EQ(object->hostCalls, (std::vector<bool>{true, false}));
}

// The program never writes a file of 0 bytes: a drawing without objects
// holds its count. Such a file is damaged, and opens nothing.
TEST(DocumentFileTest, AZeroLengthFileIsNoDrawing)
{
    TempFolder folder;
    WriteFileBytes(folder.File("empty.nvx"), "");
    DocumentFixture fixture;
    AddTestObject(fixture.document, "kept");
    EXPECT_FALSE(fixture.document.OnOpenDocument(folder.File("empty.nvx").c_str()));
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::Empty);
    // The object the document held before the failed open is still there.
    EXPECT_EQ(fixture.document.GetObjectCount(), 1u);
    ParsedDocumentFile parsed;
    // The parser on its own gives the same error for no bytes at all, here with a null buffer and
    // a length of 0.
    const Status check = ParseDocumentFile(nullptr, 0, parsed);
    ASSERT_FALSE(check.ok());
    EXPECT_EQ(check.error().code, ErrorCode(DocumentError::Empty));
}

// What a loaded object of a kept record holds: "kept " and its data, its
// class ids as the file gave them.
std::string KeptData(IEntityRecord* holder, const CLSID& factory, const IID& iid)
{
    IUnknown* held = nullptr;
    holder->GetObject(&held);
    // dynamic_cast gives null when the loaded object is not a kept one. The function then returns
    // "not kept", as it does when either class id differs from the file's, so a comparison with
    // "kept …" fails in both cases.
    auto* kept = dynamic_cast<CKeptObject*>(static_cast<IObjectBase*>(held));
    if (kept == nullptr || !(kept->Bytes().factory == factory) || !(kept->Bytes().iid == iid)) {
        return "not kept";
    }
    return "kept " + std::string(kept->Bytes().data.begin(), kept->Bytes().data.end());
}

TEST(DocumentFileTest, UnknownClassesAreKeptWithTheirChildrenAndReferencesKeepTheirFileIndex)
{
    // File index 0: an object of a class nobody makes, with a child;
    // 1: a model object; 2: an object whose group reference names index 1.
    CModelObject model;
    // Two groups, so the reference below can name the second one (position 1) and not simply the
    // first.
    model.AddChild(new CIdGroupObject(model.OwnerLink()));
    model.AddChild(new CIdGroupObject(model.OwnerLink()));
    // Traced: record 0 is of an unknown class, with one child. Record 1 is the model, with no
    // children in the file. Record 2 is "t", with one child, GroupReference(1, 1): the model's
    // second group.
    const std::string file = I32(3) + Record(kUnknownClsid, kTestObjectIid, "zz") + I32(1) + ChildRecord("c") +
                             Record(CLSID_HostObjectFactory, IID_IModelObject, ModelBytes(&model)) + I32(0) +
                             TestRecord("t", 1, GroupReference(1, 1));
    TempFolder folder;
    WriteFileBytes(folder.File("skip.nvx"), file);

    DocumentFixture fixture;
    ASSERT_TRUE(fixture.document.OnOpenDocument(folder.File("skip.nvx").c_str()));
    ASSERT_EQ(fixture.document.GetObjectCount(), 3u);
    EXPECT_EQ(KeptData(fixture.document.GetObjectAt(0), kUnknownClsid, kTestObjectIid), "kept zz");
    int32_t keptChildren = 0;
    fixture.document.GetObjectAt(0)->GetChildCount(&keptChildren);
    EXPECT_EQ(keptChildren, 1);
    IUnknown* loadedModel = nullptr;
    fixture.document.GetObjectAt(1)->GetObject(&loadedModel);
    IIdGroup* second = nullptr;
    // GetChild(1) is the second group, the one the reference in record 2 names.
    static_cast<IModelObject*>(static_cast<IObjectBase*>(loadedModel))->GetChild(1, &second);
    ICollectionBase* child = nullptr;
    ASSERT_EQ(fixture.document.GetObjectAt(2)->GetChild(0, &child), S_OK);
    // The reference resolved to that very group object, not to a copy.
    EXPECT_EQ(static_cast<IUnknown*>(child), static_cast<IUnknown*>(second));
    // Saved, the reference names the model by the same index again.
    EXPECT_EQ(SavedBytes(fixture.document, folder), file);
}

TEST(DocumentFileTest, AReferenceToAKeptRecordLoadsAsNoGroup)
{
    // The reference names file index 0, a kept record of an unknown class, so that child is
    // dropped. The record says 2 children, and only the ordinary child "kept" loads.
    const std::string file = I32(2) + Record(kUnknownClsid, kTestObjectIid, "zz") + I32(0) +
                             TestRecord("t", 2, GroupReference(0, 0) + ChildRecord("kept"));
    TempFolder folder;
    WriteFileBytes(folder.File("ref.nvx"), file);
    DocumentFixture fixture;
    ASSERT_TRUE(fixture.document.OnOpenDocument(folder.File("ref.nvx").c_str()));
    ASSERT_EQ(fixture.document.GetObjectCount(), 2u);
    int32_t count = 0;
    fixture.document.GetObjectAt(1)->GetChildCount(&count);
    ASSERT_EQ(count, 1);
    ICollectionBase* child = nullptr;
    fixture.document.GetObjectAt(1)->GetChild(0, &child);
    EXPECT_EQ(static_cast<TestChild*>(child)->Bytes(), "kept");
}

TEST(DocumentFileTest, AReferenceBeyondTheLastRecordLoadsAsNoGroup)
{
    // One record only: index 1 is one past the last, and 0x7fffffff is far beyond it. Both
    // references are dropped without failing the load.
    const std::string file = I32(1) + TestRecord("t", 3, GroupReference(1, 0) + GroupReference(0x7fffffff, 0) +
                                                          ChildRecord("kept"));
    DocumentFixture fixture;
    // LoadDocumentBytes reads from memory, so no file is involved.
    ASSERT_TRUE(fixture.document.LoadDocumentBytes(reinterpret_cast<const BYTE*>(file.data()), file.size()));
    ASSERT_EQ(fixture.document.GetObjectCount(), 1u);
    int32_t count = 0;
    fixture.document.GetObjectAt(0)->GetChildCount(&count);
    ASSERT_EQ(count, 1);
    ICollectionBase* child = nullptr;
    fixture.document.GetObjectAt(0)->GetChild(0, &child);
    EXPECT_EQ(static_cast<TestChild*>(child)->Bytes(), "kept");
}

// Without the add-in its objects are kept unread: they stand in the list
// but offer nothing of a drawing's object, and draw nothing.
TEST(DocumentFileTest, AnAddinThatIsNotLoadedHasItsObjectsKeptAndUnshown)
{
    const std::string file = I32(2) + TestRecord("a", 1, ChildRecord("b")) + TestRecord("c");
    DocumentFixture fixture;
    // With the add-in marked as not loaded, its records are kept instead of being made into its
    // objects.
    fixture.services.addinLoaded = false;
    ASSERT_TRUE(fixture.document.LoadDocumentBytes(reinterpret_cast<const BYTE*>(file.data()), file.size()));
    ASSERT_EQ(fixture.document.GetObjectCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        IEntityRecord* holder = fixture.document.GetObjectAt(i);
        IUnknown* held = nullptr;
        ASSERT_EQ(holder->GetObject(&held), S_OK);
        ComPtr<IEntityBase> entity;
        // The kept object offers no entity interface, so nothing can treat it as a drawing's
        // object.
        EXPECT_EQ(held->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()), E_NOINTERFACE);
        // Drawing a kept object succeeds and draws nothing, even with no drawing context.
        EXPECT_EQ(holder->Draw(nullptr), S_OK);
    }
    ICollectionBase* child = nullptr;
    ASSERT_EQ(fixture.document.GetObjectAt(0)->GetChild(0, &child), S_OK);
    ComPtr<ICollectionB> colour;
    // Its kept child likewise offers no ICollectionB interface.
    EXPECT_EQ(child->QueryInterface(IID_ICollectionB, colour.ReceiveVoid()), E_NOINTERFACE);
    // Counted as records of the file: an object with its children.
    const auto& kept = fixture.document.KeptOnRead();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].count, 2u);
    // firstAt is 4, the byte just after the 4-byte object count, where the first record of the
    // file begins.
    EXPECT_EQ(kept[0].firstAt, 4u);
}

// One refused file: its bytes and the error the open must report.
struct HostileCase {
    const char* name;
    std::string bytes;
    DocumentError error;
};

TEST(DocumentFileTest, HostileFilesLoadNothingAndSayWhy)
{
    const std::string valid = I32(1) + TestRecord("abc", 1, ChildRecord("de"));
    // Traced examples: a count of 2 with only one record is an impossible count, not a cut file. A
    // record size of -4 is impossible, while 1000 bytes against the few that follow is truncated.
    // substr(0, 45) keeps only the first 45 bytes of the second record.
    const HostileCase kCases[] = {
        {"count_cut_short", std::string("\1\0", 2), DocumentError::Truncated},
        {"negative_count", I32(-1), DocumentError::ImpossibleCount},
        {"huge_count", I32(0x7fffffff) + TestRecord("a"), DocumentError::ImpossibleCount},
        {"count_beyond_records", I32(2) + TestRecord("a"), DocumentError::ImpossibleCount},
        {"negative_size", I32(1) + Guid(kTestAddinClsid) + Guid(kTestObjectIid) + I32(-4) + I32(0),
         DocumentError::ImpossibleCount},
        {"size_past_the_end", I32(1) + Guid(kTestAddinClsid) + Guid(kTestObjectIid) + I32(1000) + I32(0),
         DocumentError::Truncated},
        {"huge_child_count", I32(1) + TestRecord("a", 0x40000000), DocumentError::ImpossibleCount},
        {"negative_child_count", I32(1) + TestRecord("a", -2), DocumentError::ImpossibleCount},
        {"child_size_past_the_end",
         I32(1) + TestRecord("a", 1) + Guid(kTestAddinClsid) + Guid(kTestChildIid) + I32(5) + "ab",
         DocumentError::Truncated},
        {"second_record_cut",
         I32(2) + TestRecord("a") + TestRecord("bbbbbbbbbbbb").substr(0, 45),
         DocumentError::Truncated},
    };
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        WriteFileBytes(folder.File("bad.nvx"), c.bytes);
        DocumentFixture fixture;
        // The document holds a modified drawing, so a refused open can be seen to keep both the
        // drawing and its mark.
        AddTestObject(fixture.document, "kept");
        fixture.document.SetModifiedFlag(TRUE);
        EXPECT_FALSE(fixture.document.OnOpenDocument(folder.File("bad.nvx").c_str()));
        EXPECT_EQ(fixture.document.LastFileError(), c.error);
        // Nothing was loaded and nothing was dropped.
        EXPECT_EQ(fixture.document.GetObjectCount(), 1u);
        EXPECT_TRUE(fixture.document.IsModified());
        EXPECT_FALSE(fixture.document.HasFile());
    }
    // A valid file cut anywhere inside its records is refused.
    for (size_t length = 1; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        ParsedDocumentFile parsed;
        const Status check =
            ParseDocumentFile(reinterpret_cast<const BYTE*>(valid.data()), length, parsed);
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(parsed.objectCount, 0u);
    }
}

// A file open for reading for the test's lifetime.
class OpenFile {
public:
    // m_fd is negative when the open fails. The destructor closes only a valid descriptor, and
    // copying is deleted so it is closed once.
    explicit OpenFile(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Descriptor() const { return m_fd; }

private:
    int m_fd;
};

// A file with skipped records, children, a group reference by file index
// and data larger than the smaller blocks.
std::string MixedFile()
{
    // Five records: an unknown class with two children; the model with two groups; 300 bytes of
    // "x" with a reference to the model's second group and a 200-byte child; an object of size 0
    // whose only child is of an unknown class; and "last".
    CModelObject model;
    model.AddChild(new CIdGroupObject(model.OwnerLink()));
    model.AddChild(new CIdGroupObject(model.OwnerLink()));
    return I32(5) + Record(kUnknownClsid, kTestObjectIid, "zz") + I32(2) + ChildRecord("c") + ChildRecord("d") +
           Record(CLSID_HostObjectFactory, IID_IModelObject, ModelBytes(&model)) + I32(0) +
           TestRecord(std::string(300, 'x'), 2, GroupReference(1, 1) + ChildRecord(std::string(200, 'y'))) +
           TestRecord("", 1, Record(kUnknownClsid, kTestChildIid, "lost")) + TestRecord("last");
}

TEST(DocumentFileTest, ReadingInBlocksLoadsWhatReadingAtOnceLoads)
{
    const std::string file = MixedFile();
    TempFolder folder;
    WriteFileBytes(folder.File("mixed.nvx"), file);
    DocumentFixture atOnce;
    ASSERT_TRUE(atOnce.document.LoadDocumentBytes(reinterpret_cast<const BYTE*>(file.data()), file.size()));
    ASSERT_EQ(atOnce.document.GetObjectCount(), 5u);
    // The two loads are compared by the bytes they save, not object by object.
    const std::string expected = SavedBytes(atOnce.document, folder, "at_once.nvx");

    // Block sizes run from a single byte to 64 KiB, so block edges fall inside counts, class ids,
    // sizes and data alike.
    for (size_t blockSize : {size_t{1}, size_t{3}, size_t{36}, size_t{40}, size_t{64}, size_t{1} << 16}) {
        SCOPED_TRACE(blockSize);
        OpenFile source(folder.File("mixed.nvx"));
        // The reader reads the open descriptor, up to file.size() bytes, blockSize at a time.
        DocumentByteReader reader(source.Descriptor(), file.size(), blockSize);
        DocumentFixture blocks;
        ASSERT_TRUE(blocks.document.ReadDocument(reader));
        EXPECT_EQ(SavedBytes(blocks.document, folder, "blocks.nvx"), expected);
    }
}

TEST(DocumentFileTest, AFileCutAnywhereIsRefusedAlikeInBlocksAndAtOnce)
{
    const std::string file = MixedFile();
    TempFolder folder;
    for (size_t length = 1; length < file.size(); ++length) {
        SCOPED_TRACE(length);
        ParsedDocumentFile parsed;
        const Status atOnce =
            ParseDocumentFile(reinterpret_cast<const BYTE*>(file.data()), length, parsed);
        ASSERT_FALSE(atOnce.ok());
        // The cut file is read in blocks, and both ways must refuse it with the same error code
        // and place.
        WriteFileBytes(folder.File("cut.nvx"), file.substr(0, length));
        for (size_t blockSize : {size_t{7}, size_t{64}}) {
            SCOPED_TRACE(blockSize);
            OpenFile source(folder.File("cut.nvx"));
            // The length given is that of the cut file, not of the whole.
            DocumentByteReader reader(source.Descriptor(), length, blockSize);
            const Status inBlocks = CheckDocumentFile(reader, parsed);
            ASSERT_FALSE(inBlocks.ok());
            EXPECT_EQ(inBlocks.error().code, atOnce.error().code);
            // The same byte named as where the fault is.
            EXPECT_EQ(inBlocks.error().context, atOnce.error().context);
            EXPECT_EQ(parsed.objectCount, 0u);
        }
    }
}

// An add-in object that cuts the file being read short as it loads, as
// another program writing the file at that moment would.
class CuttingObject : public TestObject {
public:
    explicit CuttingObject(std::string path) : m_path(std::move(path)) {}
    HRESULT STDMETHODCALLTYPE Load(uint32_t size, const BYTE* data) override
    {
        // The file becomes 0 bytes long while the first record's object loads, and EXPECT_EQ
        // checks that the truncate itself worked.
        EXPECT_EQ(::truncate(m_path.c_str(), 0), 0);
        return TestObject::Load(size, data);
    }

private:
    std::string m_path;
};

TEST(DocumentFileTest, AFileCutWhileItIsReadLoadsNothing)
{
    // Only this interface id is made into a CuttingObject; the factory returns null for every
    // other.
    const IID kCuttingIid = {0x5eed, 0, 0, {2, 2, 2, 2, 2, 2, 2, 2}};
    TempFolder folder;
    const std::string path = folder.File("moving.nvx");
    // Both records are larger than a block, so the second is read only
    // after the first object has loaded.
    const std::string big(100000, 'b');
    WriteFileBytes(path, I32(2) + Record(kTestAddinClsid, kCuttingIid, big) + I32(0) + TestRecord(big));
    DocumentFixture fixture;
    fixture.services.addinFactory.maker = [&](const IID& iid) -> IUnknown* {
        return iid == kCuttingIid ? static_cast<IObjectBase*>(new CuttingObject(path)) : nullptr;
    };
    AddTestObject(fixture.document, "kept");
    fixture.document.SetModifiedFlag(TRUE);
    EXPECT_FALSE(fixture.document.OnOpenDocument(path.c_str()));
    // The records after the first are found missing, so the error is Truncated, as for a file that
    // was short from the start.
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::Truncated);
    // The check had passed, so the records were being loaded in place of
    // the drawing; what was loaded of them is gone again, and the drawing
    // that was there is back with its changes.
    EXPECT_EQ(fixture.document.GetObjectCount(), 1u);
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_FALSE(fixture.document.HasFile());
}

TEST(DocumentFileTest, AFailedSaveLeavesThePreviousFileIntact)
{
    TempFolder folder;
    const std::string path = folder.File("keep.nvx");
    WriteFileBytes(path, "previous contents");
    DocumentFixture fixture;
    TestObject* object = AddTestObject(fixture.document, "new");
    // The object's save fails, so the document cannot produce its bytes.
    object->failSave = true;
    fixture.document.SetModifiedFlag(TRUE);
    EXPECT_FALSE(fixture.document.OnSaveDocument(path.c_str()));
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::ObjectSaveFailed);
    // The old bytes at the path are untouched by the failed save.
    EXPECT_EQ(ReadFileBytes(path), "previous contents");
    EXPECT_TRUE(fixture.document.IsModified());
    // No temporary file is left behind.
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u);

    // A folder that does not exist cannot take the file, and the error says so.
    EXPECT_FALSE(fixture.document.OnSaveDocument(folder.File("missing/dir.nvx").c_str()));
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::CannotOpen);
}

TEST(DocumentFileTest, AWriteThatFailsFailsTheSaveAndKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.File("full.nvx");
    WriteFileBytes(path, "previous contents");
    DocumentFixture fixture;
    AddTestObject(fixture.document, std::string(200000, 'w'));
    fixture.document.SetModifiedFlag(TRUE);
    {
        // The limit lasts only for this block: the 200000 bytes cannot be written under it, and it
        // ends before the old file is read back.
        FileSizeLimit limit(4096);
        EXPECT_FALSE(fixture.document.OnSaveDocument(path.c_str()));
    }
    EXPECT_EQ(fixture.document.LastFileError(), DocumentError::WriteFailed);
    EXPECT_EQ(ReadFileBytes(path), "previous contents");
    EXPECT_TRUE(fixture.document.IsModified());
    // The document had no file before and is given none by the failed save.
    EXPECT_FALSE(fixture.document.HasFile());
}

TEST(DocumentFileTest, ASaveReplacesTheOldFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const std::string path = folder.File("perm.nvx");
    WriteFileBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    DocumentFixture fixture;
    AddTestObject(fixture.document, "n");
    ASSERT_TRUE(fixture.document.OnSaveDocument(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), I32(1) + TestRecord("n"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The new file carries the old file's mode, 0640, not a default one.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(DocumentFileTest, PathExtensions)
{
    // As the cases show, the extension is what follows the last dot, slash or backslash, with its
    // case kept. It is empty for a name with none of them or one ending in a dot.
    const std::pair<const char*, const char*> kCases[] = {
        {"a.nvx", "nvx"},       {"dir\\file.NVX", "NVX"}, {"dir\\noext", "noext"}, {"dir/x.y/name", "name"},
        {"plain", ""},          {"trailing.", ""},        {"a.b.nc", "nc"},         {"", ""},
    };
    for (const auto& [path, extension] : kCases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(PathExtension(path), extension);
    }
}

// A file handler of the fake add-in: records its Create and OnEvent calls
// (with the path it is given) as the object "handler".
class TestFileHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    // Only a reference to the recorder is held, so the recorder must outlive the handler.
    explicit TestFileHandler(nuvex::user::testing::MessageRecorder& recorder) : m_recorder(recorder) {}
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG number, LONG_PTR) override
    {
        m_recorder.Call("handler", "Create", number);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG, LONG, LONG*) override
    {
        // The event's value is read as a C string; here it carries the path of the file.
        m_recorder.Call("handler", "OnEvent", event, static_cast<const char*>(value));
        return S_OK;
    }

private:
    nuvex::user::testing::MessageRecorder& m_recorder;
};

TEST(DocumentFileTest, OtherExtensionsGoToTheRegisteredAddin)
{
    const IID kHandler = {0x1234, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};
    DocumentFixture fixture;
    nuvex::user::testing::MessageRecorder recorder;
    fixture.services.addinFactory.maker = [&recorder, &kHandler](const IID& iid) -> IUnknown* {
        return iid == kHandler ? new TestFileHandler(recorder) : nullptr;
    };
    // The add-in is registered for "nc" with kFileTypeOpens, under the handler's interface id.
    fixture.services.fileTypes.push_back({"NC files", "nc", fixture.services.fakeAddin, kHandler, kFileTypeOpens});
    fixture.document.SetModifiedFlag(TRUE);

    // The ".nc" open goes to the handler, which reports success.
    EXPECT_TRUE(fixture.document.OnOpenDocument("dir\\part.nc"));
    EXPECT_FALSE(fixture.document.OnSaveDocument("dir\\part.nc"));
    // The ".NVX" calls take the document's own route, and both fail.
    EXPECT_FALSE(fixture.document.OnOpenDocument("dir\\part.NVX"));
    EXPECT_FALSE(fixture.document.OnSaveDocument("dir\\part.NVX"));
    // A bare name is no extension: a file called "nc" is not the handler's.
    EXPECT_FALSE(fixture.document.OnOpenDocument("nc"));
    using nuvex::user::testing::Called;
    // The handler was made with number 1, then given event 1 with the ".nc" path.
    EXPECT_TRUE(recorder.Matches({Called("handler", "Create", 1), Called("handler", "OnEvent", 1, "dir\\part.nc")}));
    // No call changed the drawing: it is still modified and has no file.
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_FALSE(fixture.document.HasFile());
}

} // namespace
