// What a person is told when another program has the drawing file: one
// that changes the file while it is read, one that changes it between the
// open and the save, and two that save it at once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/document/document_file.h"
#include "host/document/tests/document_file_test_support.h"
#include "host/document/tests/document_test_support.h"
#include "platform/base/tests/hidden_changes.h"
#include "platform/base/tests/processes_at_once.h"

namespace {

// An add-in object that has another process change the file being read
// while it loads, as another program writing the file at that moment
// would; the read waits for that process, so the change always comes at
// the same point.
class ChangingObject : public TestObject {
public:
    ChangingObject(std::string path, std::function<void(const std::string&)> change)
        : m_path(std::move(path)), m_change(std::move(change))
    {
    }
    HRESULT STDMETHODCALLTYPE Load(uint32_t size, const BYTE* data) override
    {
        const pid_t child = ::fork();
        if (child == 0) {
            m_change(m_path);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return TestObject::Load(size, data);
    }

private:
    std::string m_path;
    std::function<void(const std::string&)> m_change;
};

// A drawing another program changes while it is read opens nothing and
// says so; the file stays as that program left it, and the drawing the
// document held (read again over it, or opened in its place) is exactly as
// it was: its objects, their undo history, its modified mark.
TEST(DocumentFileFailureTest, ADrawingChangedWhileItIsReadOpensNothing)
{
    const IID kChangingIid = {0x5eed, 1, 1, {3, 3, 3, 3, 3, 3, 3, 3}};
    const std::string file = I32(2) + Record(kTestAddinClsid, kChangingIid, "changes") + I32(0) + TestRecord("after");
    const auto rewrite = [](const std::string& path, const std::string& bytes, int flags) {
        const int fd = ::open(path.c_str(), O_WRONLY | flags, 0644);
        (void)::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    };
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        std::string after;
        std::string said;
    };
    const Case kCases[] = {
        {"extended", [&](const std::string& p) { rewrite(p, "more", O_APPEND); }, file + "more",
         "it changed while it was read (its size went from " + std::to_string(file.size()) + " to " +
             std::to_string(file.size() + 4) + " bytes); another program may be writing it. Nothing was opened."},
        {"written_in_place", [&](const std::string& p) { rewrite(p, file, 0); }, file,
         "it changed while it was read (it was written to)"},
        {"replaced_under_its_name",
         [&](const std::string& p) {
             rewrite(p + ".new", file, O_CREAT | O_TRUNC);
             (void)::rename((p + ".new").c_str(), p.c_str());
         },
         file, "it changed while it was read (another file took its name)"},
        // Its modification time set back as it was: the change time, which
        // no program sets, tells the write.
        {"written_in_place_its_time_set_back",
         [&](const std::string& p) { (void)WriteInPlaceTimesSetBack(p, "X"); }, "X" + file.substr(1),
         "it changed while it was read (it was written to)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("part.nvx");
        WriteFileBytes(path, file);
        // Written long ago, so that a write now shows in its time.
        const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
        WaitForChangeTimeToPass(path);
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        // The drawing the document holds: two objects of one undo step,
        // not saved.
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("held"))));
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("held too"))));
        fixture.document.CommitUndoStep();
        const std::vector<IEntityRecord*> held = {fixture.document.GetObjectAt(0), fixture.document.GetObjectAt(1)};
        fixture.services.addinFactory.maker = [&](const IID& iid) -> IUnknown* {
            return iid == kChangingIid ? static_cast<IObjectBase*>(new ChangingObject(path, c.change)) : nullptr;
        };
        EXPECT_FALSE(fixture.document.OnOpenDocument(path.c_str()));
        EXPECT_EQ(fixture.document.LastFileError(), DocumentError::ReadFailed);
        ASSERT_EQ(fixture.document.GetObjectCount(), 2u);
        EXPECT_EQ(fixture.document.GetObjectAt(0), held[0]);
        EXPECT_EQ(fixture.document.GetObjectAt(1), held[1]);
        EXPECT_EQ(fixture.document.GetUndoStepCount(), 1u);
        EXPECT_EQ(fixture.document.GetUndoPosition(), 1);
        EXPECT_TRUE(fixture.document.IsModified());
        EXPECT_FALSE(fixture.document.HasFile());
        EXPECT_TRUE(fixture.document.KeptOnRead().empty());
        ASSERT_EQ(flow.reports.size(), 1u);
        EXPECT_TRUE(Contains(flow.reports[0], "The drawing \"" + path + "\" cannot be opened: " + c.said))
            << flow.reports[0];
        const auto after = FolderContents(folder.Path());
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.at("part.nvx"), c.after);
        // Undo and Redo still reach the drawing's own step.
        fixture.document.OnEditUndo();
        EXPECT_EQ(fixture.document.GetObjectCount(), 0u);
        fixture.document.OnEditRedo();
        EXPECT_EQ(fixture.document.GetObjectCount(), 2u);
    }
}

// A drawing held open while another program does something to its file:
// the save asks (FileChangedOnDisk) and refuses to write unasked only when
// the file holds other bytes than were read, however the file's times and
// inode look: a touch or the same bytes written again lose nothing, a
// change in place of the same size under the times set back, or other bytes
// under the old inode and times, are another program's work. A file that
// took the inode of another drawing read here and gone since is no drawing
// read here. Every file of the folder is compared.
TEST(DocumentFileFailureTest, ASaveAsksOnlyWhenTheFileHoldsOtherBytesThanWereRead)
{
    const std::string file = ThreeObjects();
    std::string other = file;
    other[other.size() - 1] = 'X';
    struct Case {
        const char* name;
        std::function<void(const TempFolder&, const std::string& path)> meanwhile;
        bool changed;
    };
    const Case kCases[] = {
        {"nothing", [](const TempFolder&, const std::string&) {}, false},
        {"touched",
         [](const TempFolder&, const std::string& path) {
             ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
         },
         false},
        {"written again with the same bytes",
         [&](const TempFolder&, const std::string& path) { WriteFileBytes(path, file); }, false},
        {"written in place to the same size, its times set back",
         [](const TempFolder&, const std::string& path) { ASSERT_TRUE(WriteInPlaceTimesSetBack(path, "X")); },
         true},
        {"other bytes under its inode and times",
         [&](const TempFolder&, const std::string& path) { ASSERT_TRUE(ReplaceUnderItsInode(path, other)); }, true},
        {"the same bytes under its inode and times",
         [&](const TempFolder&, const std::string& path) { ASSERT_TRUE(ReplaceUnderItsInode(path, file)); }, false},
        {"removed", [](const TempFolder&, const std::string& path) { std::filesystem::remove(path); }, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder.File("part.nvx");
        WriteFileBytes(path, file);
        DocumentFixture fixture;
        RecordingCloseFlow flow;
        fixture.document.SetCloseFlow(&flow);
        ASSERT_TRUE(fixture.document.OnOpenDocument(path.c_str()));
        c.meanwhile(folder, path);
        const auto before = FolderContents(folder.Path());
        EXPECT_EQ(fixture.document.FileChangedOnDisk(path.c_str()), c.changed ? TRUE : FALSE);
        fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("mine"))));
        fixture.document.SetModifiedFlag(TRUE);
        const BOOL saved = fixture.document.OnSaveDocument(path.c_str());
        auto expected = before;
        if (c.changed) {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(Contains(fixture.document.LastFileMessage(),
                                 "another program changed the file since it was read or saved here"))
                << fixture.document.LastFileMessage();
            EXPECT_TRUE(fixture.document.IsModified());
        } else {
            EXPECT_TRUE(saved) << fixture.document.LastFileMessage();
            expected["part.nvx"] = I32(4) + file.substr(4) + TestRecord("mine");
        }
        EXPECT_EQ(FolderContents(folder.Path()), expected);
    }

    // A drawing saved here, gone, and a new file of other bytes that took
    // its inode under another name: saving over that file asks nothing.
    TempFolder folder;
    DocumentFixture fixture;
    fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("mine"))));
    ASSERT_TRUE(fixture.document.OnSaveDocument(folder.File("gone.nvx").c_str()));
    struct stat gone {};
    ASSERT_EQ(::stat(folder.File("gone.nvx").c_str(), &gone), 0);
    std::filesystem::remove(folder.File("gone.nvx"));
    const std::string newPath = folder.File("new.nvx");
    // The system often gives the new file the inode just freed; a few
    // tries ask for it, and the last file made stays whatever its inode.
    constexpr int kAttempts = 20;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        WriteFileBytes(newPath, file);
        struct stat made {};
        ASSERT_EQ(::stat(newPath.c_str(), &made), 0);
        if (made.st_ino == gone.st_ino || attempt == kAttempts) {
            break;
        }
        std::filesystem::remove(newPath);
    }
    ASSERT_TRUE(std::filesystem::exists(newPath));
    EXPECT_FALSE(fixture.document.FileChangedOnDisk(newPath.c_str()));
    EXPECT_TRUE(fixture.document.OnSaveDocument(newPath.c_str())) << fixture.document.LastFileMessage();
}

// Two programs saving one drawing at once: each save writes a file of its
// own, so the drawing is always one of the two, whole, and nothing is left
// beside it.
TEST(DocumentFileFailureTest, TwoSavesAtOnceLeaveOneWholeDrawing)
{
    TempFolder folder;
    const std::string path = folder.File("part.nvx");
    // Drawings of different sizes, so that a mix of the two shows.
    const std::string data[2] = {std::string(2 << 20, 'a'), std::string(3 << 20, 'b')};
    const std::string files[2] = {I32(1) + TestRecord(data[0]), I32(1) + TestRecord(data[1])};
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const std::vector<int> statuses = RunInProcessesAtOnce(2, [&](size_t w) {
            DocumentFixture fixture;
            fixture.document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject(data[w]))));
            return fixture.document.OnSaveDocument(path.c_str()) ? 0 : 1;
        });
        for (const int status : statuses) {
            EXPECT_TRUE(EndedWell(status));
        }
        const std::string saved = ReadFileBytes(path);
        EXPECT_TRUE(saved == files[0] || saved == files[1]) << saved.size() << " bytes";
        EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
    }
}

// Two programs that opened one drawing save it at one instant, many times:
// one writes its drawing, the other is told that another program changed
// the file and keeps its changes; the file is the first one's, whole.
TEST(DocumentFileFailureTest, TwoProgramsSavingOneDrawingAtOnceOneWritesAndTheOtherIsTold)
{
    struct SizeCase {
        const char* name;
        size_t bytes;
        int trials;
    };
    const SizeCase kSizes[] = {{"small", 100, 200}, {"5 MB", 5 << 20, 12}};
    constexpr int kSaved = 0;
    constexpr int kTold = 3;
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.name);
        TempFolder folder;
        const std::string path = folder.File("part.nvx");
        const std::string data[2] = {std::string(size.bytes, 'a'), std::string(size.bytes, 'b')};
        for (int trial = 0; trial < size.trials; ++trial) {
            SCOPED_TRACE(trial);
            WriteFileBytes(path, I32(1) + TestRecord("opened by both " + std::to_string(trial)));
            DocumentFixture fixtures[2];
            for (size_t w = 0; w < 2; ++w) {
                ASSERT_TRUE(fixtures[w].document.OnOpenDocument(path.c_str()));
                fixtures[w].document.AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject(data[w]))));
                fixtures[w].document.SetModifiedFlag(TRUE);
            }
            const std::vector<int> statuses = RunInProcessesAtOnce(2, [&](size_t w) {
                CNuvexDoc& document = fixtures[w].document;
                if (document.OnSaveDocument(path.c_str())) {
                    return kSaved;
                }
                const bool told = Contains(document.LastFileMessage(), "another program changed the file") &&
                                  document.IsModified();
                return told ? kTold : 1;
            });
            std::vector<int> answers;
            for (const int status : statuses) {
                ASSERT_TRUE(WIFEXITED(status));
                answers.push_back(WEXITSTATUS(status));
            }
            ASSERT_TRUE((answers == std::vector<int>{kSaved, kTold}) || (answers == std::vector<int>{kTold, kSaved}))
                << "answers " << answers[0] << " and " << answers[1];
            const size_t winner = answers[0] == kSaved ? 0 : 1;
            const std::string saved = ReadFileBytes(path);
            EXPECT_TRUE(saved == I32(2) + TestRecord("opened by both " + std::to_string(trial)) +
                                     TestRecord(data[winner]))
                << saved.size() << " bytes";
            EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
        }
    }
}

} // namespace
