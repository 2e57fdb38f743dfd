// Undo and redo: sequences that must bring the document back to the same
// file bytes, the history's ends, discarded redo steps and change entries.
#include <gtest/gtest.h>

#include "host/document/tests/document_test_support.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::Expect;
using nuvex::user::testing::MessageRecorder;

// The output's calls after each undo and redo: the document's change
// event, then the views' redraw.
const Expect kChanged = Called("output", "FireDocumentEvent", 2);
// The redraw must come right after the change event; the first test checks each such pair.
const Expect kUpdate = Called("output", "UpdateAllViews");

// The document as file bytes, the way to compare whole states.
std::string Bytes(CNuvexDoc& document, const TempFolder& folder)
{
    // Every call overwrites the same file, and the modified flag is put back, so taking the bytes
    // leaves the document's state as it was.
    const std::string path = folder.File("state.nvx");
    const BOOL modified = document.IsModified();
    EXPECT_TRUE(document.OnSaveDocument(path.c_str()));
    document.SetModifiedFlag(modified);
    return ReadFileBytes(path);
}

// destroyed, when given, is handed to the TestObject so a test can see when the object itself is
// gone.
IEntityRecord* Add(CNuvexDoc& document, const std::string& bytes, bool* destroyed = nullptr)
{
    IEntityRecord* holder = MakeHolder(static_cast<IObjectBase*>(new TestObject(bytes, destroyed)));
    document.AddObject(holder);
    return holder;
}

TestObject* ObjectAt(CNuvexDoc& document, size_t index)
{
    // The held object is cast back through IObjectBase, which holds only for records built around
    // a TestObject.
    IUnknown* held = nullptr;
    document.GetObjectAt(index)->GetObject(&held);
    return static_cast<TestObject*>(static_cast<IObjectBase*>(held));
}

TEST(UndoTest, UndoAndRedoReturnTheDocumentToItsEarlierBytes)
{
    DocumentFixture fixture;
    TempFolder folder;
    CNuvexDoc& document = fixture.document;
    Add(document, "base");
    // base is committed as the first step, so undoing back to before leaves it in place.
    document.CommitUndoStep();
    const std::string before = Bytes(document, folder);

    // One command: two objects added, the first one removed, the second
    // one changed.
    Add(document, "one");
    Add(document, "two");
    document.RemoveObjectAt(0);
    // The change is announced before the bytes change, so the step can keep the old content to
    // restore.
    document.ModifyObjectAt(1);
    ObjectAt(document, 1)->SetBytes("two, changed");
    // The one commit turns all four changes into a single step, the second in the history.
    document.CommitUndoStep();
    const std::string after = Bytes(document, folder);
    ASSERT_NE(before, after);
    EXPECT_EQ(document.GetUndoStepCount(), 2u);

    // Clearing the log leaves only the calls of the undos and redos below.
    fixture.output.recorder.Clear();
    document.OnEditUndo();
    EXPECT_EQ(Bytes(document, folder), before);
    document.OnEditRedo();
    EXPECT_EQ(Bytes(document, folder), after);
    document.OnEditUndo();
    EXPECT_EQ(Bytes(document, folder), before);
    document.OnEditUndo();
    // Undoing the first step as well empties the document, which is expected to save as just
    // I32(0).
    EXPECT_EQ(Bytes(document, folder), I32(0));
    document.OnEditRedo();
    // Two redos replay both steps in order.
    document.OnEditRedo();
    EXPECT_EQ(Bytes(document, folder), after);
    // Every undo and redo fires the event and redraws, after the root's
    // selection handler was cancelled.
    const MessageRecorder& recorder = fixture.output.recorder;
    const std::vector<Delivered>& calls = recorder.Log();
    size_t events = 0;
    // Stopping one short keeps calls[i + 1] in range; three undos and three redos make the six
    // events.
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        if (recorder.Fits(kChanged, calls[i])) {
            EXPECT_TRUE(recorder.Fits(kUpdate, calls[i + 1])) << recorder.Dump();
            ++events;
        }
    }
    EXPECT_EQ(events, 6u);
}

TEST(UndoTest, TheEndsOfTheHistoryDoNothing)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    // At an empty history, undo, redo and a commit with nothing pending fire nothing, add no step
    // and leave the document unmodified.
    document.OnEditUndo();
    document.OnEditRedo();
    document.CommitUndoStep();
    EXPECT_TRUE(fixture.output.recorder.Matches({}));
    EXPECT_EQ(document.GetUndoStepCount(), 0u);
    EXPECT_FALSE(document.IsModified());

    Add(document, "a");
    document.CommitUndoStep();
    EXPECT_TRUE(document.IsModified());
    // Redo past the end of the history leaves the position at 1, and the only output call recorded
    // is one change event, with no redraw.
    document.OnEditRedo();
    EXPECT_EQ(document.GetUndoPosition(), 1);
    EXPECT_TRUE(fixture.output.recorder.Matches({kChanged}));
}

TEST(UndoTest, ACommitAfterUndoDiscardsTheRedoStepsAndReleasesTheirHolders)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    bool undoneGone = false;
    Add(document, "undone", &undoneGone);
    document.CommitUndoStep();
    // After the undo the object is out of the document but not destroyed, since a redo could bring
    // it back.
    document.OnEditUndo();
    EXPECT_EQ(document.GetObjectCount(), 0u);
    EXPECT_FALSE(undoneGone);

    Add(document, "new");
    // Committing after an undo drops the redo step, which destroys the undone object, and leaves a
    // single step.
    document.CommitUndoStep();
    EXPECT_TRUE(undoneGone);
    EXPECT_EQ(document.GetUndoStepCount(), 1u);
    document.OnEditRedo();
    EXPECT_EQ(document.GetObjectCount(), 1u);
    EXPECT_EQ(ObjectAt(document, 0)->Bytes(), "new");
}

TEST(UndoTest, AChangeEntrySwapsContentsAndLeavesTheHoldersInPlace)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    IEntityRecord* holder = Add(document, "old");
    document.CommitUndoStep();
    document.ModifyObjectAt(0);
    ObjectAt(document, 0)->SetBytes("new");
    document.CommitUndoStep();

    // Undo, redo, undo: the same holder stays at index 0 throughout, and only its object's content
    // swaps between old and new.
    const char* kExpected[] = {"old", "new", "old"};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 1) {
            document.OnEditRedo();
        } else {
            document.OnEditUndo();
        }
        ASSERT_EQ(document.GetObjectCount(), 1u);
        EXPECT_EQ(document.GetObjectAt(0), holder);
        EXPECT_EQ(ObjectAt(document, 0)->Bytes(), kExpected[step]);
    }
}

TEST(UndoTest, ChangesMarkedToStayOutOfTheHistoryRecordNothing)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    IEntityRecord* holder = MakeHolder(static_cast<IObjectBase*>(new TestObject("x")));
    // kHolderNoUndo keeps the add and remove through the host document out of the pending undo
    // entries; the remove still takes the object out.
    holder->SetFlags(kHolderNoUndo);
    IHostDocument* host = document.GetHostDocument();
    host->AddObject(holder);
    host->RemoveObject(holder);
    EXPECT_EQ(document.GetPendingUndoCount(), 0u);
    EXPECT_EQ(document.GetObjectCount(), 0u);
}

// A link answering a fixed word to its first flag query.
class VetoLink : public IRecordLink {
public:
    explicit VetoLink(uint32_t answer) : m_answer(answer) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count starts at 1 for the stack object, so AddRef and Release only track the references
    // the record takes.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_count; }
    HRESULT STDMETHODCALLTYPE QueryFlagsA(IEntityRecord*, uint32_t argument, uint32_t* flags) override
    {
        m_argument = argument;
        *flags = m_answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryFlagsB(IEntityRecord*, uint32_t, uint32_t* flags) override
    {
        *flags = 0x1;
        return S_OK;
    }
    uint32_t m_argument = 0;

private:
    uint32_t m_answer;
    ULONG m_count = 1;
};

TEST(UndoTest, ALinkAnsweringBitOneKeepsTheRecord)
{
    const struct {
        uint32_t answer;
        size_t remaining;
    } cases[] = {{0x0, 0u}, {0x2, 0u}, {0x1, 1u}, {0x3, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A new fixture per case, so each removal starts from a document holding only this record.
        DocumentFixture fixture;
        VetoLink link(c.answer);
        IEntityRecord* holder = MakeHolder(static_cast<IObjectBase*>(new TestObject("x")));
        IHostDocument* host = fixture.document.GetHostDocument();
        host->AddObject(holder);
        holder->AddLink(&link);
        // Removing through the host document asks the record's link with argument 1; an answer
        // with bit 0x1 set keeps the record in the document, other bits do not.
        host->RemoveObject(holder);
        EXPECT_EQ(link.m_argument, 1u);
        EXPECT_EQ(fixture.document.GetObjectCount(), c.remaining);
        // Links are dropped before link leaves scope at the end of the iteration.
        holder->RemoveAllLinks();
    }
}

} // namespace
