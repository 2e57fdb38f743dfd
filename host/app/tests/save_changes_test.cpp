// The program's closing through the save-changes dialog: which drawings it
// lists, Save (titled drawings under their names, untitled ones through the
// file dialog, a cancelled dialog or a failed save keeping the program
// running), No, Cancel, and a running command refusing the close. The
// dialog is played by the idle script of its modal loop, the file dialogs
// and message boxes are answered through the dialog hook. Nothing saved is
// lost and no drawing lets go of its objects while the closing can still
// be stopped.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/document/tests/document_test_support.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/dialogs/windows_manager.h"
#include "ihost.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/model_object.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

class SaveChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addin = std::make_unique<TestAddinModule>(folder.AddTestAddin("testaddin"));
        program = std::make_unique<RunningProgram>();
        ASSERT_TRUE(program->Start());
        first = program->ActiveDocument();
        ASSERT_NE(first, nullptr);
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            if (request.kind == DialogRequestKind::SaveFile) {
                if (saveAnswers.empty()) {
                    return DialogAnswer{IDCANCEL, "", 0};
                }
                std::string path = saveAnswers.front();
                saveAnswers.erase(saveAnswers.begin());
                return path.empty() ? DialogAnswer{IDCANCEL, "", 0} : DialogAnswer{IDOK, path, 0};
            }
            // "Replace the file?" is answered yes; a close prompt as a test
            // says.
            if ((request.type & 0xF) == MB_YESNOCANCEL) {
                return DialogAnswer{closePromptAnswer, "", 0};
            }
            return DialogAnswer{(request.type & 0xF) == MB_YESNO ? IDYES : IDOK, "", 0};
        });
    }
    void TearDown() override
    {
        SetIdleScript(nullptr);
        program.reset();
        addin.reset();
    }

    // A second drawing, made as File New makes it; it becomes the active one.
    CNuvexDoc* NewDrawing()
    {
        program->Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        return program->ActiveDocument();
    }
    static void AddObjects(CNuvexDoc* document, int count)
    {
        for (int i = 0; i < count; ++i) {
            document->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IUnknown*>(new CIdGroupObject())));
        }
        document->SetModifiedFlag(TRUE);
    }
    // The drawing saved once under a name in the program folder, then
    // changed: it has a file and unsaved changes.
    std::string Titled(CNuvexDoc* document, const std::string& name, int objects)
    {
        const std::string path = (folder.Path() / name).string();
        EXPECT_TRUE(document->DoSave(path.c_str(), TRUE));
        EXPECT_TRUE(document->HasFile());
        AddObjects(document, objects);
        return path;
    }
    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }

    // The dialog as its modal loop runs it; null when none is up.
    static HWND Dialog()
    {
        HWND active = ::GetActiveWindow();
        return active != nullptr && ::GetDlgItem(active, kWindowsManagerList) != nullptr ? active : nullptr;
    }
    static std::vector<std::string> ListedTitles(HWND dialog)
    {
        std::vector<std::string> titles;
        HWND list = ::GetDlgItem(dialog, kWindowsManagerList);
        const auto count = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[256] = {};
            ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            titles.emplace_back(text);
        }
        return titles;
    }
    static std::string Text(HWND dialog, int id)
    {
        char text[256] = {};
        ::GetWindowTextA(::GetDlgItem(dialog, id), text, sizeof text);
        return text;
    }
    // The closing check with the dialog answered by pressing `button`; what
    // the dialog listed is kept in `listed`. A check that shows no dialog
    // leaves `shown` false.
    BOOL CloseWith(int button)
    {
        shown = false;
        listed.clear();
        selected.clear();
        SetIdleScript([this, button]() {
            HWND dialog = Dialog();
            if (dialog == nullptr) {
                return false;
            }
            shown = true;
            listed = ListedTitles(dialog);
            HWND list = ::GetDlgItem(dialog, kWindowsManagerList);
            for (int i = 0; i < static_cast<int>(listed.size()); ++i) {
                selected.push_back(static_cast<int>(::SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0)));
            }
            label = Text(dialog, kWindowsManagerLabel);
            ::SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
            return true;
        });
        const BOOL result = program->App().SaveAllModified();
        SetIdleScript(nullptr);
        return result;
    }
    size_t SaveDialogs() const
    {
        return static_cast<size_t>(std::count_if(requests.begin(), requests.end(), [](const DialogRequest& request) {
            return request.kind == DialogRequestKind::SaveFile;
        }));
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const DialogRequest& request : requests) {
            if (request.kind == DialogRequestKind::MessageBox) {
                texts.push_back(request.text);
            }
        }
        return texts;
    }

    TestProgramFolder folder;
    std::unique_ptr<TestAddinModule> addin;
    std::unique_ptr<RunningProgram> program;
    CNuvexDoc* first = nullptr;
    std::vector<DialogRequest> requests;
    // The file names the save dialogs are answered with, in turn; an empty
    // one (or none left) cancels the dialog.
    std::vector<std::string> saveAnswers;
    // The answer to a drawing's own close prompt (Yes, No, Cancel).
    int closePromptAnswer = IDCANCEL;
    bool shown = false;
    std::vector<std::string> listed;
    std::vector<int> selected;
    std::string label;
};

TEST_F(SaveChangesTest, WithoutModifiedDrawingsNoDialogIsShownAndTheProgramMayClose)
{
    NewDrawing();
    EXPECT_TRUE(CloseWith(IDCANCEL));
    EXPECT_FALSE(shown);
    EXPECT_TRUE(requests.empty());
}

TEST_F(SaveChangesTest, TheDialogListsTheModifiedWindowsSortedWithTheFirstSelected)
{
    AddObjects(first, 1);
    NewDrawing();                 // Drawing2, unchanged: not listed
    CNuvexDoc* third = NewDrawing();
    AddObjects(third, 1);
    EXPECT_FALSE(CloseWith(IDCANCEL));
    ASSERT_TRUE(shown);
    EXPECT_EQ(label, kDefaultSaveChangesLabel);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], first->GetTitle().GetString());
    EXPECT_EQ(listed[1], third->GetTitle().GetString());
    EXPECT_EQ(selected, (std::vector<int>{1, 0}));
}

TEST_F(SaveChangesTest, SaveWritesTitledDrawingsUnderTheirNamesAndUntitledOnesThroughTheFileDialog)
{
    const std::string titledPath = Titled(first, "titled.nvx", 3);
    CNuvexDoc* untitled = NewDrawing();
    AddObjects(untitled, 2);
    requests.clear();
    saveAnswers = {Path("untitled.nvx")};

    EXPECT_TRUE(CloseWith(kWindowsManagerSave));
    EXPECT_EQ(SaveDialogs(), 1u);
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(untitled->IsModified());
    EXPECT_EQ(std::string(untitled->GetPathName().GetString()), Path("untitled.nvx"));
    // Both are in their files, and both still hold their objects until
    // they close.
    EXPECT_GT(std::filesystem::file_size(titledPath), 0u);
    EXPECT_GT(std::filesystem::file_size(Path("untitled.nvx")), 0u);
    EXPECT_EQ(first->GetObjectCount(), 3u);
    EXPECT_EQ(untitled->GetObjectCount(), 2u);
}

TEST_F(SaveChangesTest, AnUntitledDrawingThatIsNotSavedKeepsTheProgramRunningWithEveryChange)
{
    struct Case {
        const char* name;
        std::string answer;   // the save dialog's answer; empty cancels it
    };
    const Case cases[] = {
        {"file dialog cancelled", ""},
        // A folder where the file would go: it cannot be written.
        {"save fails", "blocked.nvx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNuvexDoc* titled = NewDrawing();
        Titled(titled, std::string("titled ") + c.name + ".nvx", 2);
        CNuvexDoc* untitled = NewDrawing();
        AddObjects(untitled, 4);
        std::filesystem::create_directories(Path("blocked.nvx"));
        saveAnswers = {c.answer.empty() ? "" : Path(c.answer)};

        EXPECT_FALSE(CloseWith(kWindowsManagerSave));
        // The titled drawing was still saved; the untitled one keeps its
        // changes and its objects, and the program goes on.
        EXPECT_FALSE(titled->IsModified());
        EXPECT_TRUE(untitled->IsModified());
        EXPECT_EQ(untitled->GetObjectCount(), 4u);
        EXPECT_EQ(titled->GetObjectCount(), 2u);
        EXPECT_TRUE(std::filesystem::is_directory(Path("blocked.nvx")));
        // The next close offers only the drawing that is still modified.
        EXPECT_FALSE(CloseWith(IDCANCEL));
        EXPECT_EQ(listed, (std::vector<std::string>{untitled->GetTitle().GetString()}));
        EXPECT_TRUE(untitled->IsModified());
        // Given up before the next case.
        untitled->SetModifiedFlag(FALSE);
    }
}

TEST_F(SaveChangesTest, TwoWindowsOfOneUntitledDrawingAreSavedOnceAndKeepTheirObjects)
{
    AddObjects(first, 5);
    program->Frame()->SendMessage(WM_COMMAND, ID_WINDOW_NEW, 0);
    requests.clear();
    saveAnswers = {Path("one.nvx"), Path("again.nvx")};

    EXPECT_TRUE(CloseWith(kWindowsManagerSave));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_EQ(SaveDialogs(), 1u);
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(first->GetObjectCount(), 5u);
    EXPECT_FALSE(std::filesystem::exists(Path("again.nvx")));
}

TEST_F(SaveChangesTest, NoDropsTheChangesOfEveryListedDrawingWithoutAnotherQuestion)
{
    AddObjects(first, 1);
    CNuvexDoc* second = NewDrawing();
    AddObjects(second, 1);
    requests.clear();
    EXPECT_TRUE(CloseWith(kWindowsManagerNo));
    EXPECT_EQ(listed.size(), 2u);
    EXPECT_FALSE(first->IsModified());
    EXPECT_FALSE(second->IsModified());
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(first->GetObjectCount(), 1u);
}

TEST_F(SaveChangesTest, CancelNeverClosesTheProgramEvenAfterAnEarlierSave)
{
    const std::string path = Titled(first, "titled.nvx", 1);
    // Save of titled drawings only ends the dialog with the program closing.
    EXPECT_TRUE(CloseWith(kWindowsManagerSave));
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(program->App().SaveAllResult(), TRUE);
    // A later close that is cancelled keeps the program, whatever the
    // earlier decision was.
    AddObjects(first, 1);
    EXPECT_FALSE(CloseWith(IDCANCEL));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(first->GetObjectCount(), 2u);
}

TEST_F(SaveChangesTest, ARunningCommandRefusesTheCloseBeforeAnyDialog)
{
    AddObjects(first, 1);
    CNuvexDoc* second = NewDrawing();
    const int index = program->App().FindHostCommand(addin->Object(), 7);
    ASSERT_GE(index, 0);
    program->Frame()->SendMessage(WM_COMMAND, kFirstHostCommandId + static_cast<UINT>(index), 0);
    ASSERT_TRUE(second->IsCommandActive());
    EXPECT_FALSE(CloseWith(kWindowsManagerNo));
    EXPECT_FALSE(shown);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"WARNING!! Active command! Press Esc or right click to exit"}));
    EXPECT_TRUE(first->IsModified());
}

TEST_F(SaveChangesTest, ClosingTheMainWindowGoesThroughTheDialog)
{
    AddObjects(first, 2);
    // Cancel: the window and the drawing stay.
    SetIdleScript([]() {
        HWND dialog = Dialog();
        if (dialog == nullptr) {
            return false;
        }
        ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    program->Frame()->SendMessage(WM_CLOSE, 0, 0);
    SetIdleScript(nullptr);
    ASSERT_NE(program->Frame(), nullptr);
    EXPECT_TRUE(::IsWindow(program->Frame()->GetSafeHwnd()));
    EXPECT_EQ(program->ActiveDocument(), first);
    EXPECT_EQ(first->GetObjectCount(), 2u);

    // Save under a name: the file is written and the program's window ends.
    saveAnswers = {Path("closing.nvx")};
    HWND frame = program->Frame()->GetSafeHwnd();
    SetIdleScript([]() {
        HWND dialog = Dialog();
        if (dialog == nullptr) {
            return false;
        }
        ::SendMessageA(dialog, WM_COMMAND, kWindowsManagerSave, 0);
        return true;
    });
    program->Frame()->SendMessage(WM_CLOSE, 0, 0);
    SetIdleScript(nullptr);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_GT(std::filesystem::file_size(Path("closing.nvx")), 0u);
}

// The drawing's folder is replaced by a plain file after it was saved: no
// save can reach it. Save in the program's closing dialog, and Yes in the
// drawing's own close prompt, keep the program and the drawing open with its
// changes, say which file and why, and leave the file in the folder's place
// as it was.
TEST_F(SaveChangesTest, ASaveThatFailsWhileClosingKeepsTheProgramOpenAndSaysWhy)
{
    std::filesystem::create_directory(Path("locked"));
    const std::string path = Titled(first, "locked/part.nvx", 2);
    std::filesystem::remove_all(Path("locked"));
    WriteFileBytes(Path("locked"), "a plain file");
    requests.clear();

    EXPECT_FALSE(CloseWith(kWindowsManagerSave));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(first->GetObjectCount(), 2u);
    EXPECT_EQ(ReadFileBytes(Path("locked")), "a plain file");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("\"" + path + "\""), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("Not a directory"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("keeps its changes"), std::string::npos) << Messages()[0];

    // The drawing's own close prompt answered Yes: the same.
    requests.clear();
    closePromptAnswer = IDYES;
    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(program->ActiveDocument(), first);
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(ReadFileBytes(Path("locked")), "a plain file");
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "WARNING!! Document not saved! Do you want to save changes?");
    EXPECT_NE(Messages()[1].find("Not a directory"), std::string::npos) << Messages()[1];
    ASSERT_NE(program->Frame(), nullptr);
    EXPECT_TRUE(::IsWindow(program->Frame()->GetSafeHwnd()));

    // The main window's close with Save in its dialog: the window stays.
    requests.clear();
    SetIdleScript([]() {
        HWND dialog = Dialog();
        if (dialog == nullptr) {
            return false;
        }
        ::SendMessageA(dialog, WM_COMMAND, kWindowsManagerSave, 0);
        return true;
    });
    HWND frame = program->Frame()->GetSafeHwnd();
    program->Frame()->SendMessage(WM_CLOSE, 0, 0);
    SetIdleScript(nullptr);
    EXPECT_TRUE(::IsWindow(frame));
    EXPECT_EQ(program->ActiveDocument(), first);
    EXPECT_TRUE(first->IsModified());
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Not a directory"), std::string::npos) << Messages()[0];
    EXPECT_EQ(ReadFileBytes(Path("locked")), "a plain file");
}

// A drawing never saved whose save fails: Yes in its close prompt asks for
// a name, and the failed save keeps the drawing open with its changes,
// says why and leaves no file under the name. (A folder under a plain file
// is refused by the save dialog itself, which asks again.)
TEST_F(SaveChangesTest, YesForANewDrawingWhoseSaveFailsKeepsItOpen)
{
    auto* refusing = new TestObject("cannot save");
    refusing->failSave = true;
    first->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IObjectBase*>(refusing)));
    first->SetModifiedFlag(TRUE);
    saveAnswers = {Path("new.nvx")};
    closePromptAnswer = IDYES;
    requests.clear();
    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(SaveDialogs(), 1u);
    EXPECT_EQ(program->ActiveDocument(), first);
    EXPECT_TRUE(first->IsModified());
    EXPECT_FALSE(std::filesystem::exists(Path("new.nvx")));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_NE(Messages()[1].find("\"" + Path("new.nvx") + "\": an object could not be saved"), std::string::npos)
        << Messages()[1];
}

// Save As onto an existing file, with a drawing whose save fails: the file
// keeps its bytes, the drawing keeps its name and its changes, and the
// person is told.
TEST_F(SaveChangesTest, AFailedSaveAsKeepsTheExistingFileAndSaysWhy)
{
    auto* refusing = new TestObject("cannot save");
    refusing->failSave = true;
    first->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IObjectBase*>(refusing)));
    first->SetModifiedFlag(TRUE);
    const std::string title = first->GetTitle().GetString();
    WriteFileBytes(Path("existing.nvx"), "an earlier drawing");
    saveAnswers = {Path("existing.nvx")};
    requests.clear();

    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    EXPECT_EQ(SaveDialogs(), 1u);
    EXPECT_EQ(ReadFileBytes(Path("existing.nvx")), "an earlier drawing");
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(std::string(first->GetTitle().GetString()), title);
    EXPECT_TRUE(std::string(first->GetPathName().GetString()).empty());
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("\"" + Path("existing.nvx") + "\": an object could not be saved"), std::string::npos)
        << messages.back();
}

// A drawing with one record its object refuses: it opens without it and
// says so, and Save asks for a name instead of writing over the file.
TEST_F(SaveChangesTest, ADrawingWithARefusedRecordOpensWithoutItAndSaveAsksForAName)
{
    auto* model = new CModelObject();
    first->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IModelObject*>(model)));
    ASSERT_TRUE(first->OnSaveDocument(Path("good.nvx").c_str()));
    std::string bytes = ReadFileBytes(Path("good.nvx"));
    // A second record: a model whose data is too short to be one.
    bytes.replace(0, 4, I32(2));
    const std::string refusedAt = std::to_string(bytes.size());
    bytes += Record(CLSID_HostObjectFactory, IID_IModelObject, "xy") + I32(0);
    WriteFileBytes(Path("damaged.nvx"), bytes);
    requests.clear();

    CDocument* opened = program->App().OpenDocumentFile(Path("damaged.nvx").c_str());
    ASSERT_NE(opened, nullptr);
    auto* damaged = dynamic_cast<CNuvexDoc*>(opened);
    ASSERT_NE(damaged, nullptr);
    EXPECT_EQ(damaged->GetObjectCount(), 1u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("without 1 record: 1 model (could not be read, the first at byte " + refusedAt + ")."),
              std::string::npos)
        << Messages()[0];

    // File Save: the save dialog proposes another name; cancelled, nothing
    // is written.
    damaged->SetModifiedFlag(TRUE);
    requests.clear();
    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    ASSERT_EQ(SaveDialogs(), 1u);
    EXPECT_NE(requests.front().text.find("damaged-recovered.nvx"), std::string::npos) << requests.front().text;
    EXPECT_EQ(ReadFileBytes(Path("damaged.nvx")), bytes);
    EXPECT_TRUE(damaged->IsModified());

    // Saved under the new name; the damaged file stays as it was.
    saveAnswers = {Path("repaired.nvx")};
    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_FALSE(damaged->IsModified());
    EXPECT_EQ(std::string(damaged->GetPathName().GetString()), Path("repaired.nvx"));
    EXPECT_EQ(ReadFileBytes(Path("damaged.nvx")), bytes);
    EXPECT_EQ(ReadFileBytes(Path("repaired.nvx")), ReadFileBytes(Path("good.nvx")));
}

// A drawing made with an add-in that is not loaded here: its records are
// kept, the open says that they are not shown and are saved unchanged, and
// File Save writes the drawing under its own name without asking, byte for
// byte; no other file changes.
TEST_F(SaveChangesTest, ADrawingWithRecordsOfAMissingAddinIsSavedUnderItsNameByteForByte)
{
    const CLSID kMissingAddin = {0x6d155106, 0xadd1, 0x4e00, {1, 2, 3, 4, 5, 6, 7, 8}};
    const IID kItsObject = {0x0b1ec700, 0, 0, {1, 1, 1, 1, 1, 1, 1, 1}};
    const IID kItsChild = {0xc41d0000, 0, 0, {2, 2, 2, 2, 2, 2, 2, 2}};
    auto* model = new CModelObject();
    first->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IModelObject*>(model)));
    ASSERT_TRUE(first->OnSaveDocument(Path("good.nvx").c_str()));
    std::string bytes = ReadFileBytes(Path("good.nvx"));
    bytes.replace(0, 4, I32(3));
    bytes += Record(kMissingAddin, kItsObject, std::string(178, 'j')) + I32(2) +
             Record(kMissingAddin, kItsChild, "its child") +
             Record(CLSID_HostObjectFactory, IID_IIdGroup, I32(0) + I32(0));
    bytes += Record(kMissingAddin, kItsObject, "") + I32(0);
    WriteFileBytes(Path("made elsewhere.nvx"), bytes);
    const auto listing = [this] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            files.push_back(entry.path().filename().string() +
                            (entry.is_regular_file() ? "=" + ReadFileBytes(entry.path().string()) : ""));
        }
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::vector<std::string> before = listing();
    requests.clear();

    CDocument* opened = program->App().OpenDocumentFile(Path("made elsewhere.nvx").c_str());
    ASSERT_NE(opened, nullptr);
    auto* drawing = dynamic_cast<CNuvexDoc*>(opened);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetObjectCount(), 3u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("holds 2 records that no loaded add-in makes"), std::string::npos) << Messages()[0];
    EXPECT_NE(Messages()[0].find("They are not shown, and are kept as they were read: saving the drawing writes them "
                                 "back unchanged."),
              std::string::npos)
        << Messages()[0];

    drawing->SetModifiedFlag(TRUE);
    requests.clear();
    program->Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_EQ(SaveDialogs(), 0u);
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    EXPECT_FALSE(drawing->IsModified());
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(ReadFileBytes(Path("made elsewhere.nvx")), bytes);
}

// Files that cannot be read as drawings open nothing, say which file and
// why, and stay as they were.
TEST_F(SaveChangesTest, OpeningAFileThatIsNoDrawingSaysWhyAndOpensNothing)
{
    const std::string sample = ReadFileBytes(std::string(NUVEX_TEST_SOURCE_DIR) + "/resources/samples/sample_part.nvx");
    ASSERT_GT(sample.size(), 2800u);
    // 8000 bytes, or all but the last byte of a smaller sample.
    const size_t lastCut = std::min<size_t>(8000, sample.size() - 1);
    struct Case {
        const char* name;
        std::function<std::string()> make;
        const char* reason;
    };
    const Case kCases[] = {
        {"text_file",
         [&] {
             WriteFileBytes(Path("letter.nvx"), "Dear reader,\nthis is no drawing.\n");
             return Path("letter.nvx");
         },
         "it is damaged or is not a drawing"},
        {"sample_cut_at_100", [&] { WriteFileBytes(Path("cut100.nvx"), sample.substr(0, 100)); return Path("cut100.nvx"); },
         "it is damaged or is not a drawing"},
        {"sample_cut_at_2800", [&] { WriteFileBytes(Path("cut2800.nvx"), sample.substr(0, 2800)); return Path("cut2800.nvx"); },
         "it is damaged or is not a drawing"},
        {"sample_cut_at_8000", [&] { WriteFileBytes(Path("cut8000.nvx"), sample.substr(0, lastCut)); return Path("cut8000.nvx"); },
         "it is damaged or is not a drawing"},
        // The program never writes one.
        {"empty",
         [&] {
             WriteFileBytes(Path("empty.nvx"), "");
             return Path("empty.nvx");
         },
         "the file is empty (0 bytes); it is damaged or is not a drawing"},
        {"missing", [&] { return Path("missing.nvx"); }, "it does not exist"},
        {"folder_in_its_place",
         [&] {
             std::filesystem::create_directory(Path("folder.nvx"));
             return Path("folder.nvx");
         },
         "it is a folder, not a file"},
        {"pipe_without_a_writer",
         [&] {
             ::mkfifo(Path("pipe.nvx").c_str(), 0600);
             return Path("pipe.nvx");
         },
         "it is a pipe, not a file"},
        {"link_to_dev_zero",
         [&] {
             std::filesystem::create_symlink("/dev/zero", Path("zero.nvx"));
             return Path("zero.nvx");
         },
         "it is a device, not a file"},
        {"upper_case_extension",
         [&] {
             WriteFileBytes(Path("PART.NVX"), sample);
             return Path("PART.NVX");
         },
         "drawings have the extension \"nvx\", in small letters"},
        // Whatever the extension says, what is there is told.
        {"a_device", [] { return std::string("/dev/zero"); }, "it is a device, not a file"},
        {"a_pipe_of_another_type",
         [&] {
             ::mkfifo(Path("pipe.nc").c_str(), 0600);
             return Path("pipe.nc");
         },
         "it is a pipe, not a file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const bool isFile = std::filesystem::is_regular_file(path);
        const std::string before = isFile ? ReadFileBytes(path) : std::string();
        requests.clear();
        EXPECT_EQ(program->App().OpenDocumentFile(path.c_str()), nullptr);
        EXPECT_EQ(program->ActiveDocument(), first);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("\"" + path + "\" cannot be opened"), std::string::npos) << Messages()[0];
        EXPECT_NE(Messages()[0].find(c.reason), std::string::npos) << Messages()[0];
        if (isFile) {
            EXPECT_EQ(ReadFileBytes(path), before);
        }
    }
}

} // namespace
