// A drawing another program wrote while it was open here, saved in the
// running program: Save asks first (Cancel the default), and each answer
// leaves the file and the drawing as it says: Yes writes this drawing over
// the other's, No reads the file again in place of the drawing, its
// windows and panes showing it, Cancel writes nothing. The other program is
// another drawing of the program writing the same file, as a second
// instance sharing the folder would. A file replaced once more while it is
// read again leaves the drawing, its windows and its changes as they were,
// and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/document/tests/document_test_support.h"
#include "host/shell/frames/main_frame.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/model_object.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/file_read.h"
#include "platform/user/commdlg.h"

namespace {

std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

std::vector<CView*> ViewsOf(CNuvexDoc* document)
{
    std::vector<CView*> views;
    POSITION position = document->GetFirstViewPosition();
    while (position != nullptr) {
        views.push_back(document->GetNextView(position));
    }
    return views;
}

void AddObjects(CNuvexDoc* document, int count)
{
    for (int i = 0; i < count; ++i) {
        document->GetHostDocument()->AddObject(new CEntityRecord(static_cast<IModelObject*>(new CModelObject())));
    }
    document->SetModifiedFlag(TRUE);
}

TEST(ChangedDrawingTest, SaveOverADrawingAnotherProgramWroteAsksAndDoesWhatThePersonSays)
{
    struct ChangedCase {
        const char* name;
        int answer;
        bool saved;
        // Whose drawing the file holds after (A's, else the other's), and
        // the objects and modified flag of A's drawing.
        bool fileIsA;
        size_t objects;
        bool modified;
        // Another program replaces the file once more while it is read
        // again: the file then holds that program's third drawing.
        bool replacedWhileRead = false;
    };
    const ChangedCase cases[] = {
        {"write anyway", IDYES, true, true, 3, false},
        {"read again", IDNO, false, false, 2, false},
        {"cancel", IDCANCEL, false, false, 3, true},
        {"read again, replaced while it is read", IDNO, false, false, 3, true, true},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        std::vector<DialogRequest> asked;
        SetDialogAnswerHook([&](const DialogRequest& request) -> std::optional<DialogAnswer> {
            asked.push_back(request);
            return DialogAnswer{(request.type & 0xF) == MB_YESNOCANCEL ? c.answer : IDOK, "", 0};
        });
        const std::filesystem::path work = folder.Path() / "work";
        std::filesystem::create_directory(work);
        const std::string path = (work / "part.nvx").string();

        CNuvexDoc* mine = program.ActiveDocument();
        ASSERT_NE(mine, nullptr);
        AddObjects(mine, 1);
        ASSERT_TRUE(mine->DoSave(path.c_str(), TRUE));
        // The other program writes the file: one object more than read.
        program.Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        CNuvexDoc* other = program.ActiveDocument();
        ASSERT_NE(other, mine);
        ASSERT_TRUE(other->OnOpenDocument(path.c_str()));
        AddObjects(other, 1);
        ASSERT_TRUE(other->OnSaveDocument(path.c_str()));
        std::string otherBytes = ReadFileBytes(path);
        // The third drawing, which replaces the file while it is read.
        AddObjects(other, 1);
        const std::string third = (folder.Path() / "third.nvx").string();
        ASSERT_TRUE(other->OnSaveDocument(third.c_str()));
        const std::string thirdBytes = ReadFileBytes(third);
        // This drawing's own change: two objects more, one step each.
        AddObjects(mine, 1);
        mine->CommitUndoStep();
        AddObjects(mine, 1);
        mine->CommitUndoStep();
        const std::vector<IEntityRecord*> held = {mine->GetObjectAt(0), mine->GetObjectAt(1), mine->GetObjectAt(2)};
        const std::vector<CView*> views = ViewsOf(mine);
        ASSERT_FALSE(views.empty());
        const std::map<std::string, std::string> before = FolderBytes(work);
        asked.clear();
        // The drawing is read in two passes: the file is replaced as the
        // second begins (the count of bytes read starts again).
        bool replaced = false;
        uint64_t last = 0;
        if (c.replacedWhileRead) {
            SetFileReadBlockHook([&](uint64_t bytesRead) {
                if (!replaced && bytesRead <= last) {
                    replaced = true;
                    WriteFileBytes((work / "part.nvx.new").string(), thirdBytes);
                    std::filesystem::rename(work / "part.nvx.new", path);
                }
                last = bytesRead;
            });
        }

        EXPECT_EQ(mine->DoSave(path.c_str(), TRUE), c.saved ? TRUE : FALSE);
        SetFileReadBlockHook(nullptr);
        ASSERT_EQ(asked.size(), c.replacedWhileRead ? 2u : 1u);
        EXPECT_EQ(asked[0].type & 0xF, MB_YESNOCANCEL);
        EXPECT_EQ(asked[0].type & MB_DEFMASK, MB_DEFBUTTON3) << "Cancel is the default";
        EXPECT_EQ(asked[0].text.rfind("The drawing \"" + path + "\" was changed by another program", 0), 0u)
            << asked[0].text;
        if (c.replacedWhileRead) {
            EXPECT_TRUE(replaced);
            EXPECT_EQ(asked[1].text, "The drawing \"" + path +
                                         "\" cannot be opened: it changed while it was read (another file took "
                                         "its name); another program may be writing it. Nothing was opened.");
            otherBytes = thirdBytes;
            // The drawing is exactly as it was: its objects, its undo
            // history, its windows.
            EXPECT_EQ(std::vector<IEntityRecord*>({mine->GetObjectAt(0), mine->GetObjectAt(1), mine->GetObjectAt(2)}),
                      held);
            EXPECT_EQ(mine->GetUndoStepCount(), 2u);
            EXPECT_EQ(mine->GetUndoPosition(), 2);
            EXPECT_EQ(ViewsOf(mine), views);
        }

        EXPECT_EQ(mine->GetObjectCount(), c.objects);
        EXPECT_EQ(mine->IsModified(), c.modified ? TRUE : FALSE);
        // What this drawing holds now, as a save writes it elsewhere.
        const std::string holds = (folder.Path() / "holds.nvx").string();
        ASSERT_TRUE(mine->OnSaveDocument(holds.c_str()));
        mine->SetModifiedFlag(c.modified ? TRUE : FALSE);
        const std::string holdsBytes = ReadFileBytes(holds);
        if (!c.fileIsA && !c.modified) {
            EXPECT_EQ(holdsBytes, otherBytes) << "the drawing read again is the other program's";
        }
        std::map<std::string, std::string> expected = before;
        expected["part.nvx"] = c.fileIsA ? holdsBytes : otherBytes;
        EXPECT_EQ(FolderBytes(work), expected);
        // The drawing's window still shows it, and a later Save of what it
        // holds goes without a question.
        mine->UpdateAllViews(nullptr);
        IdleUpdate(*program.Frame());
        if (!c.modified) {
            asked.clear();
            AddObjects(mine, 1);
            EXPECT_TRUE(mine->DoSave(path.c_str(), TRUE));
            EXPECT_TRUE(asked.empty()) << asked.front().text;
        }
        SetDialogAnswerHook(nullptr);
        program.Stop();
    }
}

} // namespace
