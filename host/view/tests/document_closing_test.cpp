// The close prompt and the save-as flow, answered by a script: which
// message is shown with which buttons, when the file dialog is asked,
// what is written, and whether the document closes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "host/document/tests/document_test_support.h"
#include "host/view/document_closing.h"
#include "objectmodel/entity_record.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::Expect;
using nuvex::user::testing::MessageRecorder;

// Answers from a script and records what was asked as the object "prompts"
// (a message with its buttons, the file dialog with the path it proposes
// and whether it is a Save As, the wait cursor on and off).
class ScriptedPrompts : public ISavePrompts {
public:
    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons) override
    {
        recorder.Call("prompts", "ShowMessage", buttons == PromptButtons::Ok ? "ok" : "yes/no/cancel", text);
        return answer;
    }
    bool AskSaveFileName(std::string& path, bool saveAs) override
    {
        recorder.Call("prompts", "AskSaveFileName", path, saveAs);
        if (fileName.empty()) {
            return false;
        }
        path = fileName;
        return true;
    }
    void SetWaitCursor(bool on) override { recorder.Call("prompts", "SetWaitCursor", on); }

    PromptAnswer answer = PromptAnswer::Cancel;
    // Empty: the dialog is cancelled.
    std::string fileName;
    MessageRecorder recorder;
};

const Expect kWait = Called("prompts", "SetWaitCursor", true);
const Expect kWaitEnd = Called("prompts", "SetWaitCursor", false);
Expect SaveAs(const std::string& proposed) { return Called("prompts", "AskSaveFileName", proposed, true); }
Expect SaveCopyAs(const std::string& proposed) { return Called("prompts", "AskSaveFileName", proposed, false); }
// Whether a recorded call is an Ok message whose text starts with `text`.
bool ToldStartingWith(const Delivered& call, const std::string& text)
{
    return call.method == "ShowMessage" && call.args.size() == 2 && call.args[0] == "ok" &&
        call.args[1].rfind(text, 0) == 0;
}

class StartOnlyCommand : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG, void*, LONG, LONG, LONG* result) override
    {
        *result = 0;
        return S_OK;
    }
};

class DocumentClosingTest : public ::testing::Test {
protected:
    DocumentClosingTest()
    {
        char pattern[] = "/tmp/nuvex-closing-XXXXXX";
        folder = mkdtemp(pattern);
        name.title = "Bracket 1;draft";
        name.extension = ".nvx";
    }
    ~DocumentClosingTest() override { std::filesystem::remove_all(folder); }

    CloseOutcome Close()
    {
        return CloseDocument(fixture.document, name, prompts, [this] { ++closes; });
    }
    void AddObject(bool failSave = false)
    {
        auto* object = new TestObject("abc");
        object->failSave = failSave;
        fixture.document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(object)));
        fixture.document.SetModifiedFlag(TRUE);
    }

    std::string folder;
    DocumentFixture fixture;
    DocumentName name;
    ScriptedPrompts prompts;
    int closes = 0;
};

const Expect kNotSaved = Called("prompts", "ShowMessage", "yes/no/cancel", kDefaultNotSaved);

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(DocumentClosingTest, AModifiedDocumentClosesOnlyWhenNoOrASuccessfulSaveSaysSo)
{
    struct Case {
        const char* name;
        bool modified;
        PromptAnswer answer;
        bool dialogGivesName;
        CloseOutcome outcome;
        bool written;
        std::vector<Expect> asked;
    };
    const Case cases[] = {
        {"unmodified closes without a word", false, PromptAnswer::Yes, true, CloseOutcome::Closed, false, {}},
        {"cancel keeps it", true, PromptAnswer::Cancel, true, CloseOutcome::KeptOpen, false, {kNotSaved}},
        {"no closes without writing", true, PromptAnswer::No, true, CloseOutcome::Closed, false, {kNotSaved}},
        {"yes without a file asks for a name and saves",
         true,
         PromptAnswer::Yes,
         true,
         CloseOutcome::Closed,
         true,
         {kNotSaved, SaveAs("Bracket.nvx"), kWait, kWaitEnd}},
        {"yes with the dialog cancelled keeps it",
         true,
         PromptAnswer::Yes,
         false,
         CloseOutcome::KeptOpen,
         false,
         {kNotSaved, SaveAs("Bracket.nvx")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentFixture local;
        DocumentName localName{"", "Bracket 1;draft", ".nvx"};
        ScriptedPrompts localPrompts;
        localPrompts.answer = c.answer;
        const std::string file = folder + "/" + std::to_string(&c - cases) + ".nvx";
        if (c.dialogGivesName) {
            localPrompts.fileName = file;
        }
        local.document.SetModifiedFlag(c.modified ? TRUE : FALSE);
        int localCloses = 0;
        EXPECT_EQ(CloseDocument(local.document, localName, localPrompts, [&] { ++localCloses; }), c.outcome);
        EXPECT_EQ(localCloses, c.outcome == CloseOutcome::Closed ? 1 : 0);
        EXPECT_TRUE(localPrompts.recorder.Matches(c.asked));
        EXPECT_EQ(std::filesystem::exists(file), c.written);
        if (c.written) {
            EXPECT_EQ(localName.path, file);
            EXPECT_FALSE(local.document.IsModified());
        }
        if (c.outcome == CloseOutcome::KeptOpen) {
            EXPECT_TRUE(local.document.IsModified());
        }
    }
}

TEST_F(DocumentClosingTest, YesForASavedDocumentSavesUnderItsPathWithoutAsking)
{
    AddObject();
    const std::string file = folder + "/saved.nvx";
    ASSERT_TRUE(DoSave(fixture.document, name, prompts, file.c_str(), TRUE));
    EXPECT_EQ(name.path, file);
    std::filesystem::remove(file);
    fixture.document.SetModifiedFlag(TRUE);
    prompts.recorder.Clear();
    prompts.answer = PromptAnswer::Yes;
    EXPECT_EQ(Close(), CloseOutcome::Closed);
    EXPECT_TRUE(prompts.recorder.Matches({kNotSaved, kWait, kWaitEnd}));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(DocumentClosingTest, AFailedSaveKeepsTheDocumentOpenAndAFailedSaveAsLeavesNoFile)
{
    AddObject(true);
    const std::string file = folder + "/broken.nvx";
    prompts.answer = PromptAnswer::Yes;
    prompts.fileName = file;
    EXPECT_EQ(Close(), CloseOutcome::KeptOpen);
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(name.path.empty());
    // A failed save under a given path (not a Save As) leaves the file alone.
    std::ofstream(file) << "earlier";
    EXPECT_FALSE(DoSave(fixture.document, name, prompts, file.c_str(), TRUE));
    EXPECT_TRUE(std::filesystem::exists(file));
}

// Save As onto an existing file whose save fails: the file keeps its bytes
// (nothing deletes it), the person is told why, the drawing keeps its
// changes and its name. The close prompt's Yes for a drawing that was never
// saved takes the same way and keeps the drawing open.
TEST_F(DocumentClosingTest, AFailedSaveAsOntoAnExistingFileKeepsItAndSaysWhy)
{
    CFrameworkCloseFlow flow(prompts);
    fixture.document.SetCloseFlow(&flow);
    AddObject(true);
    const std::string file = folder + "/existing.nvx";
    std::ofstream(file) << "earlier drawing";
    prompts.fileName = file;

    EXPECT_FALSE(DoSave(fixture.document, name, prompts, nullptr, TRUE));
    const MessageRecorder& asked = prompts.recorder;
    ASSERT_EQ(asked.Log().size(), 4u) << asked.Dump();
    EXPECT_TRUE(asked.Fits(SaveAs("Bracket.nvx"), asked.Log()[0])) << asked.Dump();
    EXPECT_TRUE(ToldStartingWith(asked.Log()[2],
                                 "The drawing cannot be saved as \"" + file + "\": an object could not be saved"))
        << asked.Dump();
    EXPECT_TRUE(asked.Fits(kWaitEnd, asked.Log()[3])) << asked.Dump();
    EXPECT_EQ(FileBytes(file), "earlier drawing");
    EXPECT_TRUE(fixture.document.IsModified());
    EXPECT_TRUE(name.path.empty());

    prompts.recorder.Clear();
    prompts.answer = PromptAnswer::Yes;
    EXPECT_EQ(Close(), CloseOutcome::KeptOpen);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(FileBytes(file), "earlier drawing");
    EXPECT_TRUE(fixture.document.IsModified());
    ASSERT_EQ(asked.Log().size(), 5u) << asked.Dump();
    EXPECT_TRUE(asked.Fits(kNotSaved, asked.Log()[0])) << asked.Dump();
    EXPECT_TRUE(ToldStartingWith(asked.Log()[3], "The drawing cannot be saved")) << asked.Dump();
}

// A drawing read with records left out: Save asks for a name (proposing
// another one) instead of writing over the file it came from; once saved
// under a name, later saves go there without asking.
TEST_F(DocumentClosingTest, SavingADrawingReadWithRecordsLeftOutAsksForAName)
{
    // Written by a drawing whose second object the next read refuses.
    const std::string damaged = folder + "/part.nvx";
    {
        DocumentFixture writer;
        for (const char* data : {"kept", kRefusedData}) {
            writer.document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(new TestObject(data))));
        }
        ASSERT_TRUE(writer.document.OnSaveDocument(damaged.c_str()));
    }
    const std::string bytes = FileBytes(damaged);
    ASSERT_TRUE(fixture.document.OnOpenDocument(damaged.c_str()));
    ASSERT_TRUE(fixture.document.NeedsNewName());
    name.path = damaged;
    fixture.document.SetModifiedFlag(TRUE);

    // Cancelled: nothing written.
    EXPECT_FALSE(DoSave(fixture.document, name, prompts, damaged.c_str(), TRUE));
    EXPECT_TRUE(prompts.recorder.Matches({SaveAs(folder + "/part-recovered.nvx")}));
    EXPECT_EQ(FileBytes(damaged), bytes);
    EXPECT_TRUE(fixture.document.NeedsNewName());

    // The close prompt's Yes asks as well.
    prompts.recorder.Clear();
    prompts.answer = PromptAnswer::Yes;
    EXPECT_EQ(Close(), CloseOutcome::KeptOpen);
    EXPECT_TRUE(prompts.recorder.Matches({kNotSaved, SaveAs(folder + "/part-recovered.nvx")}));
    EXPECT_EQ(FileBytes(damaged), bytes);

    // A name chosen: saved there, the damaged file stays, later saves go
    // to the new name.
    prompts.recorder.Clear();
    prompts.fileName = folder + "/part-recovered.nvx";
    EXPECT_TRUE(DoSave(fixture.document, name, prompts, damaged.c_str(), TRUE));
    EXPECT_EQ(name.path, folder + "/part-recovered.nvx");
    EXPECT_FALSE(fixture.document.NeedsNewName());
    EXPECT_EQ(FileBytes(damaged), bytes);
    // What was read, and only that.
    EXPECT_EQ(fixture.document.GetObjectCount(), 1u);
    EXPECT_LT(FileBytes(folder + "/part-recovered.nvx").size(), bytes.size());
    EXPECT_NE(FileBytes(folder + "/part-recovered.nvx").find("kept"), std::string::npos);
    prompts.recorder.Clear();
    EXPECT_TRUE(DoSave(fixture.document, name, prompts, name.path.c_str(), TRUE));
    EXPECT_TRUE(prompts.recorder.Matches({kWait, kWaitEnd}));
}

TEST_F(DocumentClosingTest, ARunningCommandRefusesTheCloseOnce)
{
    fixture.services.addinFactory.maker = [](const IID&) -> IUnknown* { return new StartOnlyCommand(); };
    fixture.services.commands.push_back(Command(0, 100, GUID{0xc0de, 0, 0, {}}));
    fixture.document.StartCommand(0, 1);
    ASSERT_TRUE(fixture.document.IsCommandActive());
    fixture.document.SetModifiedFlag(TRUE);
    EXPECT_EQ(Close(), CloseOutcome::RefusedActiveCommand);
    EXPECT_TRUE(prompts.recorder.Matches({Called("prompts", "ShowMessage", "ok", kDefaultActiveCommand)}));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(fixture.document.IsCommandActive());
}

TEST_F(DocumentClosingTest, SaveCopyAsProposesThePathAndKeepsIt)
{
    name.path = folder + "/current.nvx";
    prompts.fileName = folder + "/copy.nvx";
    EXPECT_TRUE(DoSave(fixture.document, name, prompts, nullptr, FALSE));
    ASSERT_FALSE(prompts.recorder.Log().empty());
    EXPECT_TRUE(prompts.recorder.Fits(SaveCopyAs(folder + "/current.nvx"), prompts.recorder.Log().front()))
        << prompts.recorder.Dump();
    EXPECT_EQ(name.path, folder + "/current.nvx");
    EXPECT_TRUE(std::filesystem::exists(folder + "/copy.nvx"));
}

// A drawing read with records of a class no loaded add-in makes keeps
// them: Save writes it over the file it came from without asking for a
// name, and the file is byte for byte what it was.
TEST_F(DocumentClosingTest, SavingADrawingWithRecordsNoAddinMakesWritesItUnderItsName)
{
    const std::string path = folder + "/part.nvx";
    const std::string bytes = I32(2) + Record(kUnknownClsid, kTestObjectIid, "made elsewhere") + I32(0) +
                              Record(kTestAddinClsid, kTestObjectIid, "kept") + I32(0);
    WriteFileBytes(path, bytes);
    ASSERT_TRUE(fixture.document.OnOpenDocument(path.c_str()));
    EXPECT_FALSE(fixture.document.NeedsNewName());
    name.path = path;
    fixture.document.SetModifiedFlag(TRUE);
    prompts.recorder.Clear();
    EXPECT_TRUE(DoSave(fixture.document, name, prompts, path.c_str(), TRUE));
    EXPECT_TRUE(prompts.recorder.Matches({kWait, kWaitEnd}));
    EXPECT_EQ(name.path, path);
    EXPECT_FALSE(fixture.document.IsModified());
    EXPECT_EQ(FileBytes(path), bytes);
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path().filename().string()] = FileBytes(entry.path().string());
    }
    return files;
}

// Two programs edit one drawing. A opened (or last saved) the file; B
// opened it too, added an object and saved; then A, with changes of its
// own, saves over the file. A drawing B wrote is never written over
// unasked: A is asked, and Yes writes A's drawing over B's, No reads the
// file again in place of A's drawing (B's objects, A's changes dropped,
// nothing written; while a command runs only told), Cancel writes nothing
// and A keeps its changes. A file nobody changed, or one B removed, is
// written without a question. The bytes of every file of the folder are
// compared after.
TEST_F(DocumentClosingTest, ADrawingAnotherProgramWroteIsNotWrittenOverUnasked)
{
    enum class Meanwhile { Nothing, BSaves, BRemoves };
    struct ChangedCase {
        const char* name;
        Meanwhile meanwhile;
        PromptAnswer answer;
        bool commandRuns;
        bool asked;
        bool saved;
        // Whose drawing the file holds after: A's or B's.
        bool fileIsA;
        // Whose objects A's document holds after, and whether it is modified.
        bool documentIsA;
    };
    const ChangedCase cases[] = {
        {"nobody changed it", Meanwhile::Nothing, PromptAnswer::Cancel, false, false, true, true, true},
        {"B saved, write anyway", Meanwhile::BSaves, PromptAnswer::Yes, false, true, true, true, true},
        {"B saved, reload", Meanwhile::BSaves, PromptAnswer::No, false, true, false, false, false},
        {"B saved, cancel", Meanwhile::BSaves, PromptAnswer::Cancel, false, true, false, false, true},
        {"B saved, reload while a command runs", Meanwhile::BSaves, PromptAnswer::No, true, true, false, false, true},
        {"B removed it", Meanwhile::BRemoves, PromptAnswer::Cancel, false, false, true, true, true},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string work = folder + "/" + std::to_string(&c - cases);
        std::filesystem::create_directory(work);
        const std::string file = work + "/part.nvx";
        DocumentFixture a;
        DocumentName aName;
        ScriptedPrompts aPrompts;
        a.document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(new TestObject("first"))));
        ASSERT_TRUE(DoSave(a.document, aName, aPrompts, file.c_str(), TRUE));

        std::string bBytes;
        if (c.meanwhile == Meanwhile::BSaves) {
            DocumentFixture b;
            ASSERT_TRUE(b.document.OnOpenDocument(file.c_str()));
            b.document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(new TestObject("added by B"))));
            ASSERT_TRUE(b.document.OnSaveDocument(file.c_str()));
            bBytes = FileBytes(file);
        } else if (c.meanwhile == Meanwhile::BRemoves) {
            std::filesystem::remove(file);
        }

        a.document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(new TestObject("added by A"))));
        a.document.SetModifiedFlag(TRUE);
        // A's drawing as a save writes it, kept outside the folder compared.
        const std::string aVersion = folder + "/a-version-" + std::to_string(&c - cases) + ".nvx";
        ASSERT_TRUE(a.document.OnSaveDocument(aVersion.c_str()));
        const std::string aBytes = FileBytes(aVersion);
        a.document.SetModifiedFlag(TRUE);
        if (c.commandRuns) {
            a.services.addinFactory.maker = [](const IID&) -> IUnknown* { return new StartOnlyCommand(); };
            a.services.commands.push_back(Command(0, 100, GUID{0xc0de, 0, 0, {}}));
            a.document.StartCommand(0, 1);
            ASSERT_TRUE(a.document.IsCommandActive());
        }
        const std::map<std::string, std::string> before = FolderBytes(work);

        aPrompts.recorder.Clear();
        aPrompts.answer = c.answer;
        EXPECT_EQ(DoSave(a.document, aName, aPrompts, file.c_str(), TRUE), c.saved ? TRUE : FALSE);
        const Expect question = Called("prompts", "ShowMessage", "yes/no/cancel", ChangedDrawingQuestion(file));
        const bool asked = !aPrompts.recorder.Log().empty() && aPrompts.recorder.Fits(question, aPrompts.recorder.Log()[0]);
        EXPECT_EQ(asked, c.asked) << aPrompts.recorder.Dump();
        if (c.commandRuns) {
            EXPECT_TRUE(aPrompts.recorder.Matches(
                {question, Called("prompts", "ShowMessage", "ok", kReloadRefusedActiveCommand)}))
                << aPrompts.recorder.Dump();
        }

        std::map<std::string, std::string> expected = before;
        if (c.saved) {
            expected["part.nvx"] = aBytes;
        }
        EXPECT_EQ(FolderBytes(work), expected);
        EXPECT_EQ(FileBytes(file), c.fileIsA ? aBytes : bBytes);
        // What A's document holds: its own drawing, or B's read again.
        EXPECT_EQ(a.document.IsModified(), c.documentIsA && !c.saved ? TRUE : FALSE);
        EXPECT_EQ(a.document.GetObjectCount(), 2u);
        const std::string holds = folder + "/a-holds-" + std::to_string(&c - cases) + ".nvx";
        ASSERT_TRUE(a.document.OnSaveDocument(holds.c_str()));
        EXPECT_EQ(FileBytes(holds), c.documentIsA ? aBytes : bBytes);
        if (c.saved) {
            // The next save over the file A wrote goes without a question.
            aPrompts.recorder.Clear();
            EXPECT_TRUE(DoSave(a.document, aName, aPrompts, file.c_str(), TRUE));
            EXPECT_TRUE(aPrompts.recorder.Matches({kWait, kWaitEnd})) << aPrompts.recorder.Dump();
        }
    }
}

} // namespace
