// A drawing another program wrote while it was open here, saved in the
// running program: Save asks first (Cancel the default), and each answer
// leaves the file and the drawing as it says: Yes writes this drawing over
// the other's, No reads the file again in place of the drawing, its
// windows and panes showing it, Cancel writes nothing. The other program is
// another drawing of the program writing the same file, as a second
// instance sharing the folder would.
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
#include "platform/framework/windows/ids.h"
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
    };
    const ChangedCase cases[] = {
        {"write anyway", IDYES, true, true, 3, false},
        {"read again", IDNO, false, false, 2, false},
        {"cancel", IDCANCEL, false, false, 3, true},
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
        const std::string otherBytes = ReadFileBytes(path);
        // This drawing's own change: two objects more.
        AddObjects(mine, 2);
        const std::map<std::string, std::string> before = FolderBytes(work);
        asked.clear();

        EXPECT_EQ(mine->DoSave(path.c_str(), TRUE), c.saved ? TRUE : FALSE);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].type & 0xF, MB_YESNOCANCEL);
        EXPECT_EQ(asked[0].type & MB_DEFMASK, MB_DEFBUTTON3) << "Cancel is the default";
        EXPECT_EQ(asked[0].text.rfind("The drawing \"" + path + "\" was changed by another program", 0), 0u)
            << asked[0].text;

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
