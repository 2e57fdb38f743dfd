// The one writer: the target is the old or the new file, never a part or a
// mix; links are written through; what may not or cannot be written is
// refused with the reason; nothing is left beside the target; temporaries
// of killed writes go at the next write there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/tests/file_size_limit.h"
#include "platform/base/tests/hidden_changes.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/base/tests/processes_at_once.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_stamp.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/path.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

std::string BytesOf(const std::string& path)
{
    const Result<std::string> read = ReadFileWhole(path, 1 << 26);
    return read.ok() ? read.value() : "<" + ErrorText(read.error()) + ">";
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}


struct WriteCase {
    const char* name;
    // Makes what stands in the folder; returns the path to write.
    std::function<std::string(const TempFolder&)> make;
    // The error expected; nothing when the write succeeds.
    std::optional<FileError> error;
    std::string context;
    // Where the new bytes must be found after a success (relative; the
    // path's own name when null).
    const char* written = nullptr;
    // Writes past this many bytes fail, as on a full disk (0: no limit).
    rlim_t sizeLimit = 0;
};

TEST(FileWrite, ReplacesWholeOrChangesNothingAndSaysWhy)
{
    const std::string newBytes(10000, 'n');
    const auto earlier = [](const TempFolder& f) {
        f.Write("part.nvx", "earlier");
        return f / "part.nvx";
    };
    const WriteCase kCases[] = {
        {"new_file", [](const TempFolder& f) { return f / "part.nvx"; }, {}, {}},
        {"replaces_a_file", earlier, {}, {}},
        {"system_path_form", [](const TempFolder& f) { return f.Path() + "\\part.nvx"; }, {}, {}, "part.nvx"},
        {"through_a_relative_link",
         [](const TempFolder& f) {
             f.Write("real.nvx", "real");
             std::filesystem::create_symlink("real.nvx", f / "link.nvx");
             return f / "link.nvx";
         },
         {}, {}, "real.nvx"},
        {"through_a_chain_into_another_folder",
         [](const TempFolder& f) {
             f.Write("sub/real.nvx", "real");
             std::filesystem::create_symlink(f / "sub/real.nvx", f / "middle.nvx");
             std::filesystem::create_symlink("middle.nvx", f / "link.nvx");
             return f / "link.nvx";
         },
         {}, {}, "sub/real.nvx"},
        {"through_a_dangling_link",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("made.nvx", f / "link.nvx");
             return f / "link.nvx";
         },
         {}, {}, "made.nvx"},
        {"name_of_250_bytes", [](const TempFolder& f) { return f / (std::string(246, 'p') + ".nvx"); }, {}, {}},
        {"name_of_256_bytes", [](const TempFolder& f) { return f / (std::string(252, 'p') + ".nvx"); },
         FileError::NameTooLong, "255 bytes"},
        {"link_loop",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("b.nvx", f / "a.nvx");
             std::filesystem::create_symlink("a.nvx", f / "b.nvx");
             return f / "a.nvx";
         },
         FileError::LinkLoop, {}},
        {"folder_in_its_place",
         [](const TempFolder& f) {
             f.Write("part.nvx/inside", "kept");
             return f / "part.nvx";
         },
         FileError::IsFolder, {}},
        {"pipe_in_its_place",
         [](const TempFolder& f) {
             ::mkfifo((f / "part.nvx").c_str(), 0600);
             return f / "part.nvx";
         },
         FileError::IsPipe, {}},
        {"link_to_a_device",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("/dev/null", f / "part.nvx");
             return f / "part.nvx";
         },
         FileError::IsDevice, {}},
        {"missing_folder", [](const TempFolder& f) { return f / "gone/part.nvx"; }, FileError::FolderUnusable,
         "No such file or directory"},
        {"under_a_regular_file",
         [](const TempFolder& f) {
             f.Write("plain", "plain");
             return f / "plain/part.nvx";
         },
         FileError::FolderUnusable, "Not a directory"},
        {"disk_full", earlier, FileError::WriteFailed, "File too large", nullptr, 4096},
    };
    for (const WriteCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.make(folder);
        const auto before = FolderContents(folder.Path());
        Status written = Ok{};
        {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            }
            written = ReplaceFile(path, newBytes);
        }
        auto after = FolderContents(folder.Path());
        if (c.error) {
            ASSERT_FALSE(written.ok());
            EXPECT_EQ(written.error().code, ErrorCode(*c.error));
            EXPECT_EQ(written.error().context, c.context);
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_TRUE(written.ok()) << ErrorText(written.error());
        // Exactly one file changed or came: the one written; links stay.
        const std::string target = c.written != nullptr ? std::string(c.written)
                                                        : std::filesystem::path(NativePath(path)).filename().string();
        EXPECT_EQ(after[target], newBytes);
        after.erase(target);
        auto expected = before;
        expected.erase(target);
        EXPECT_EQ(after, expected);
    }
}

// A write over a file a caller read (unchangedSince, the version a whole
// read hands back) goes ahead only while the file still holds the bytes
// read: another writer's new file, a change in place (of another size, or
// of the same size with its times set back), a file of other bytes that
// took the old one's inode and times, and a file made where none was are
// refused, every file as it was; a file that is unchanged, touched, written
// again with the same bytes, or gone, is written. Without the bytes read (a
// stamp of what the system tells only) any new stamp refuses. The write
// hands back the version it wrote, which the next write over it may name.
TEST(FileWrite, AFileAnotherProgramWroteSinceItWasReadIsNotWrittenOver)
{
    struct ChangeCase {
        const char* name;
        // What stands in the folder when the caller reads; the path read.
        std::function<std::string(const TempFolder&)> make;
        // What another program does after the read.
        std::function<void(const TempFolder&, const std::string& path)> meanwhile;
        bool refused;
        // Where the new bytes go when written (the path's own name when null).
        const char* written = nullptr;
        // The caller kept only what the system told of the file.
        bool stampOnly = false;
    };
    const auto earlier = [](const TempFolder& f) {
        f.Write("store.dat", "earlier content");
        return f / "store.dat";
    };
    const auto nothing = [](const TempFolder&, const std::string&) {};
    const auto sameBytes = [](const TempFolder&, const std::string& path) {
        ASSERT_TRUE(ReplaceFile(path, "earlier content").ok());
    };
    const auto touch = [](const TempFolder&, const std::string& path) {
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
    };
    const ChangeCase kCases[] = {
        {"unchanged", earlier, nothing, false},
        {"rewritten by the one writer", earlier,
         [](const TempFolder&, const std::string& path) { ASSERT_TRUE(ReplaceFile(path, "theirs").ok()); }, true},
        {"rewritten with the same bytes", earlier, sameBytes, false},
        {"rewritten with the same bytes, the bytes read not kept", earlier, sameBytes, true, nullptr, true},
        {"touched", earlier, touch, false},
        {"touched, the bytes read not kept", earlier, touch, true, nullptr, true},
        {"changed in place to the same size, its times set back", earlier,
         [](const TempFolder&, const std::string& path) { ASSERT_TRUE(WriteInPlaceTimesSetBack(path, "EARLIER")); }, true},
        {"replaced by other bytes of its size under its inode and times", earlier,
         [](const TempFolder&, const std::string& path) { ASSERT_TRUE(ReplaceUnderItsInode(path, "EARLIER content")); }, true},
        {"replaced by the same bytes under its inode and times", earlier,
         [](const TempFolder&, const std::string& path) { ASSERT_TRUE(ReplaceUnderItsInode(path, "earlier content")); }, false},
        {"changed in place to another size", earlier,
         [](const TempFolder& f, const std::string&) { f.Write("store.dat", "theirs, in place"); }, true},
        {"removed", earlier, [](const TempFolder&, const std::string& path) { std::filesystem::remove(path); }, false},
        {"made where there was none", [](const TempFolder& f) { return f / "store.dat"; },
         [](const TempFolder& f, const std::string&) { f.Write("store.dat", "theirs"); }, true},
        {"rewritten through the link read", [](const TempFolder& f) {
             f.Write("real.dat", "earlier content");
             std::filesystem::create_symlink("real.dat", f / "store.dat");
             return f / "store.dat";
         },
         [](const TempFolder& f, const std::string&) { ASSERT_TRUE(ReplaceFile(f / "real.dat", "theirs").ok()); }, true,
         "real.dat"},
    };
    const std::string mine = "my content";
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.make(folder);
        FileStamp read = StampOfFile(path);
        if (read.exists && !c.stampOnly) {
            ASSERT_TRUE(ReadFileWhole(path, 1 << 20, FileTextMode::Binary, &read).ok());
            ASSERT_TRUE(read.digest.has_value());
        }
        c.meanwhile(folder, path);
        const auto before = FolderContents(folder.Path());
        FileWriteOptions options;
        options.unchangedSince = read;
        FileStamp written;
        options.written = &written;
        const Status status = ReplaceFile(path, mine, options);
        auto after = FolderContents(folder.Path());
        if (c.refused) {
            ASSERT_FALSE(status.ok());
            EXPECT_TRUE(IsFileError(status.error(), FileError::ChangedSinceRead)) << ErrorText(status.error());
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_TRUE(status.ok()) << ErrorText(status.error());
        const std::string target =
            c.written != nullptr ? c.written : std::filesystem::path(path).filename().string();
        EXPECT_EQ(after[target], mine);
        EXPECT_EQ(StampOfFile(path), written) << "the version written is the file's";
        // The next write that names the version written goes ahead; one that
        // names the version read before does not.
        EXPECT_TRUE(ReplaceFile(path, "mine again", FileWriteOptions{.unchangedSince = written}).ok());
        const Status stale = ReplaceFile(path, "stale", FileWriteOptions{.unchangedSince = written});
        ASSERT_FALSE(stale.ok());
        EXPECT_TRUE(IsFileError(stale.error(), FileError::ChangedSinceRead));
        EXPECT_EQ(FolderContents(folder.Path())[target], "mine again");
    }
}

// A stamp tells one version of a file: a new file under the name, a change
// of size or of modification time gives another; a stamp modified within
// the clock's step of a read is too recent to trust.
TEST(FileStampTest, AStampTellsOneVersionOfAFile)
{
    TempFolder folder;
    folder.Write("a", "one");
    const FileStamp first = StampOfFile(folder / "a");
    ASSERT_TRUE(first.exists);
    EXPECT_EQ(StampOfFile(folder.Path() + "\\a"), first) << "the system's path form names the same file";
    EXPECT_EQ(StampOfFile(folder / "A"), first) << "a name in other letter case is looked up as the reader does";
    EXPECT_FALSE(StampOfFile(folder / "missing").exists);
    ASSERT_TRUE(ReplaceFile(folder / "a", "two").ok());
    const FileStamp second = StampOfFile(folder / "a");
    EXPECT_NE(second, first);
    EXPECT_FALSE(second.SameFile(first)) << "the writer puts a new file in place";
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "a").c_str(), old, 0), 0);
    const FileStamp touched = StampOfFile(folder / "a");
    EXPECT_TRUE(touched.SameFile(second));
    EXPECT_NE(touched, second) << "another modification time";
    // Its modification time is old, its change time is now.
    timespec later = RealTimeNow();
    later.tv_sec += 10;
    EXPECT_TRUE(StampTooRecent(touched, RealTimeNow()));
    EXPECT_FALSE(StampTooRecent(touched, later));
    EXPECT_TRUE(StampTooRecent(first, RealTimeNow()));
    EXPECT_FALSE(StampTooRecent(first, later));
    // The times set back as they were leave the change time moved.
    const timespec back[2] = {touched.modified, touched.modified};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "a").c_str(), back, 0), 0);
    const FileStamp setBack = StampOfFile(folder / "a");
    EXPECT_EQ(setBack.modified.tv_sec, touched.modified.tv_sec);
    EXPECT_FALSE(setBack.changed.tv_sec < touched.changed.tv_sec);
}

TEST(FileWrite, KeepsTheModeOwnerAndGroupOfTheTargetAndGivesANewFileTheUmasksMode)
{
    TempFolder folder;
    folder.Write("kept.cfg", "old");
    ::chmod((folder / "kept.cfg").c_str(), 0640);
    (void)::chown((folder / "kept.cfg").c_str(), kOrdinaryUserId, kOrdinaryUserId);
    ASSERT_TRUE(ReplaceFile(folder / "kept.cfg", "new").ok());
    struct stat info {};
    ASSERT_EQ(::stat((folder / "kept.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (::geteuid() == 0) {
        EXPECT_EQ(info.st_uid, kOrdinaryUserId);
        EXPECT_EQ(info.st_gid, kOrdinaryUserId);
    }

    const mode_t mask = ::umask(022);
    const Status made = ReplaceFile(folder / "new.cfg", "new");
    const Status made600 = ReplaceFile(folder / "private", "p", FileWriteOptions{0600});
    ::umask(mask);
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(made600.ok());
    EXPECT_EQ(ModeOf(folder / "new.cfg"), 0644u);
    EXPECT_EQ(ModeOf(folder / "private"), 0600u);
}

TEST(FileWrite, WhatThePersonMayNotWriteIsRefusedAndLeftAsItWas)
{
    // Root may write anything; these rows run as an ordinary user.
    TempFolder folder;
    folder.Write("rw/readonly.nvx", "read-only drawing");
    ::chmod((folder / "rw/readonly.nvx").c_str(), 0444);
    std::filesystem::create_symlink("readonly.nvx", folder / "rw/link.nvx");
    folder.Write("ro/part.nvx", "in a read-only folder");
    for (const char* sub : {"", "rw", "rw/readonly.nvx", "rw/link.nvx", "ro", "ro/part.nvx"}) {
        (void)::lchown((folder / sub).c_str(), kOrdinaryUserId, kOrdinaryUserId);
    }
    ::chmod((folder / "ro").c_str(), 0555);
    const auto before = FolderContents(folder.Path());
    struct Case {
        const char* path;
        FileError error;
        const char* context;
    };
    const Case kCases[] = {
        {"rw/readonly.nvx", FileError::NotWritable, "Permission denied"},
        {"rw/link.nvx", FileError::NotWritable, "Permission denied"},
        // The file there may be written, the folder may not take a new one.
        {"ro/part.nvx", FileError::FolderUnusable, "Permission denied"},
        {"ro/new.nvx", FileError::FolderUnusable, "Permission denied"},
    };
    const std::optional<std::string> failure = RunAsOrdinaryUser([&]() -> std::string {
        std::string failures;
        for (const Case& c : kCases) {
            const Status written = ReplaceFile(folder / c.path, "new");
            if (written.ok()) {
                failures += std::string(c.path) + ": written; ";
            } else if (!IsFileError(written.error(), c.error) || written.error().context != c.context) {
                failures += std::string(c.path) + ": " + ErrorText(written.error()) + "; ";
            }
        }
        return failures;
    });
    const auto after = FolderContents(folder.Path());
    ::chmod((folder / "ro").c_str(), 0755);
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(after, before);
}

TEST(FileWrite, AContentWriterThatFailsReplacesNothing)
{
    TempFolder folder;
    folder.Write("part.nvx", "earlier");
    const auto before = FolderContents(folder.Path());
    const Status written = ReplaceFileWith(folder / "part.nvx", [](FileOutput& output) -> Status {
        output.Write(std::string(100000, 'x'));
        return Error{FileError::CopyFailed, "the writer's own reason"};
    });
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().context, "the writer's own reason");
    EXPECT_EQ(FolderContents(folder.Path()), before);
}

// Runs `body` in a child process; its wait status.
int InChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(FileWrite, TwoWritersAtOnceEachLeaveAWholeFile)
{
    // Contents of different lengths, so a mix of two shows as neither.
    const std::string contents[2] = {std::string(3 << 20, 'a'), std::string(2 << 20, 'b') + "end"};
    TempFolder folder;
    const std::string path = folder / "toolstore.dat";
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const auto write = [&](size_t w) { return ReplaceFile(path, contents[w]).ok() ? 0 : 1; };
        for (const int status : RunInProcessesAtOnce(2, write)) {
            EXPECT_TRUE(EndedWell(status));
        }
        const std::string result = BytesOf(path);
        EXPECT_TRUE(result == contents[0] || result == contents[1]) << result.size() << " bytes";
        EXPECT_EQ(FolderContents(folder.Path()).size(), 1u);
    }
}

// Two writers that read one version of a file write over it at one
// instant, hundreds of times, as two programs saving one store or drawing
// would: one writes, the other is refused as the file changed since it
// read it, and the file is the first one's, whole. Both sizes: a write
// that takes no time and one that takes a while.
TEST(FileWrite, TwoWritersOfOneVersionAtOnceOneWritesAndTheOtherIsRefused)
{
    struct SizeCase {
        const char* name;
        size_t bytes;
        int trials;
    };
    const SizeCase kSizes[] = {{"3.7 KB", 3700, 300}, {"5 MB", 5 << 20, 15}};
    constexpr int kWritten = 0;
    constexpr int kRefused = 3;
    for (const SizeCase& size : kSizes) {
        SCOPED_TRACE(size.name);
        const std::string contents[2] = {std::string(size.bytes, 'a'), std::string(size.bytes, 'b')};
        TempFolder folder;
        const std::string path = folder / "toolstore.dat";
        for (int trial = 0; trial < size.trials; ++trial) {
            SCOPED_TRACE(trial);
            ASSERT_TRUE(ReplaceFile(path, "read by both " + std::to_string(trial)).ok());
            FileStamp read;
            ASSERT_TRUE(ReadFileWhole(path, 1 << 20, FileTextMode::Binary, &read).ok());
            const std::vector<int> statuses = RunInProcessesAtOnce(2, [&](size_t w) {
                const Status status = ReplaceFile(path, contents[w], FileWriteOptions{.unchangedSince = read});
                if (status.ok()) {
                    return kWritten;
                }
                return IsFileError(status.error(), FileError::ChangedSinceRead) ? kRefused : 1;
            });
            ASSERT_EQ(statuses.size(), 2u);
            std::vector<int> answers;
            for (const int status : statuses) {
                ASSERT_TRUE(WIFEXITED(status));
                answers.push_back(WEXITSTATUS(status));
            }
            ASSERT_TRUE((answers == std::vector<int>{kWritten, kRefused}) ||
                        (answers == std::vector<int>{kRefused, kWritten}))
                << "answers " << answers[0] << " and " << answers[1];
            const size_t winner = answers[0] == kWritten ? 0 : 1;
            EXPECT_TRUE(BytesOf(path) == contents[winner]) << "the file is the one writer's";
            EXPECT_EQ(FolderContents(folder.Path()).size(), 1u) << "nothing is left beside it";
        }
    }
}

TEST(FileWrite, AKilledWriteLeavesTheTargetAndItsTemporaryGoesAtTheNextWriteThere)
{
    TempFolder folder;
    folder.Write("part.nvx", "earlier");
    folder.Write(".part.nvx.ab.nuvex-tmp", "not ours: too few letters");
    folder.Write(".notes.abcdef.tmp", "not ours: another ending");
    const int status = InChild([&folder]() {
        (void)ReplaceFileWith(folder / "part.nvx", [](FileOutput& output) -> Status {
            output.Write(std::string(100000, 'h'));
            ::raise(SIGKILL);
            return Ok{};
        });
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    auto left = FolderContents(folder.Path());
    EXPECT_EQ(left["part.nvx"], "earlier");
    std::vector<std::string> temporaries;
    for (const auto& [name, bytes] : left) {
        if (IsWriterTemporaryName(name)) {
            temporaries.push_back(name);
            EXPECT_EQ(name.find(".part.nvx."), 0u) << name;
        }
    }
    ASSERT_EQ(temporaries.size(), 1u);

    // A writer at work in the folder holds its file: it stays.
    folder.Write(".other.nvx.Zz9Zz9.nuvex-tmp", "a write at work");
    const int held = ::open((folder / ".other.nvx.Zz9Zz9.nuvex-tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_TRUE(ReplaceFile(folder / "other.cfg", "x").ok());
    ::close(held);

    const auto after = FolderContents(folder.Path());
    EXPECT_EQ(after.count(temporaries[0]), 0u);
    EXPECT_EQ(after.count(".other.nvx.Zz9Zz9.nuvex-tmp"), 1u);
    EXPECT_EQ(after.count(".part.nvx.ab.nuvex-tmp"), 1u);
    EXPECT_EQ(after.count(".notes.abcdef.tmp"), 1u);
    EXPECT_EQ(after.at("part.nvx"), "earlier");
}

TEST(FileWrite, AFullFileSystemFailsTheWriteAndKeepsTheOldFile)
{
    // A small file system of its own, where the test may mount one (in a
    // mount namespace of a child, so nothing shows outside it).
    TempFolder folder;
    const std::string disk = folder / "disk";
    std::filesystem::create_directory(disk);
    const int status = InChild([&disk]() {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return 77;
        }
        if (!ReplaceFile(disk + "/part.nvx", std::string(20000, 'o')).ok()) {
            return 1;
        }
        const auto before = FolderContents(disk);
        const Status written = ReplaceFile(disk + "/part.nvx", std::string(60000, 'n'));
        if (written.ok() || !IsFileError(written.error(), FileError::WriteFailed) ||
            written.error().context != "No space left on device") {
            return 2;
        }
        return FolderContents(disk) == before ? 0 : 3;
    });
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::Mount,
                           "no file system can be mounted here; the injected full disk of the other tests stands");
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileWrite, NumberedCopiesNeverReplaceAnEarlierOne)
{
    TempFolder folder;
    folder.Write("registry", "first damage");
    ::chmod((folder / "registry").c_str(), 0600);
    const Result<std::string> first = KeepNumberedCopy(folder / "registry", 1024);
    ASSERT_TRUE(first.ok()) << ErrorText(first.error());
    EXPECT_EQ(first.value(), folder / "registry.bad");
    EXPECT_EQ(ModeOf(first.value()), 0600u);
    // The same damage again: the copy kept before stands for it.
    const Result<std::string> again = KeepNumberedCopy(folder / "registry", 1024);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), folder / "registry.bad");

    folder.Write("registry", "second damage");
    // The name is known before the copy is made, and the copy takes it.
    const Result<std::string> foreseen = NumberedCopyPath(folder / "registry", 1024);
    ASSERT_TRUE(foreseen.ok());
    EXPECT_EQ(foreseen.value(), folder / "registry.bad2");
    EXPECT_FALSE(std::filesystem::exists(folder / "registry.bad2"));
    const Result<std::string> second = KeepNumberedCopy(folder / "registry", 1024);
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), folder / "registry.bad2");
    EXPECT_EQ(BytesOf(folder / "registry.bad"), "first damage");
    EXPECT_EQ(BytesOf(folder / "registry.bad2"), "second damage");

    EXPECT_EQ(NumberedCopyPath(folder / "registry", 1024).value(), folder / "registry.bad2");
    const Result<std::string> missing = KeepNumberedCopy(folder / "none", 1024);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ErrorCode(FileError::Missing));
    EXPECT_FALSE(NumberedCopyPath(folder / "none", 1024).ok());
    EXPECT_EQ(FolderContents(folder.Path()).size(), 3u);
}

} // namespace
