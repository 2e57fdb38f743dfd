// The one reader: regular files only, opened without blocking, within the
// limit of their kind; what else is found is named, and nothing is changed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/tests/hidden_changes.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

// The limit handed to every read in the first table; rows sit at it, one byte past it and three
// bytes past it, and each TooLarge row expects the context to state it as "64 bytes".
constexpr uint64_t kLimit = 64;

// One row: how to build what stands at the path, the mode to read it in, and either the bytes
// expected or the error code with its exact context.
struct ReadCase {
    const char* name;
    // Makes what stands at the path; returns the path to read.
    std::function<std::string(const TempFolder&)> make;
    FileTextMode mode;
    // The bytes read, or the error expected (Missing stands for none when
    // `bytes` is given).
    std::optional<std::string> bytes;
    // Only compared when `bytes` is empty; success rows leave it defaulted.
    FileError error;
    std::string context;
};

// Each row gets a fresh TempFolder, and its contents are taken after the row is built and again
// after the read, so a read that makes, removes or alters any entry fails its row.
TEST(FileRead, ReadsRegularFilesWithinTheLimitAndNamesEverythingElse)
{
    // Makes a row's builder that writes one file and returns its path; name and bytes are captured
    // by copy, so each builder keeps its own bytes after the table is built.
    const auto file = [](const char* name, std::string bytes) {
        return [name, bytes](const TempFolder& f) {
            f.Write(name, bytes);
            return f / name;
        };
    };
    // Lengths are given for the mixed rows because their literals hold a NUL. Traced text row: the
    // 10 bytes lose the three-byte mark at the start and the CR before the LF, giving "a\nb\0c\r",
    // 6 bytes; the last CR has no LF after it and the NUL is kept. The mark only goes at the
    // start, and only Text leaves it out of the limit: 3 + 64 reads, 3 + 65 and a plain 67 do not.
    const ReadCase kCases[] = {
        {"plain", file("a.txt", "two\nlines\n"), FileTextMode::Binary, "two\nlines\n", {}, {}},
        {"empty", file("a.txt", ""), FileTextMode::Binary, "", {}, {}},
        {"at_the_limit", file("a.txt", std::string(kLimit, 'x')), FileTextMode::Binary, std::string(kLimit, 'x'), {},
         {}},
        {"one_byte_over", file("a.txt", std::string(kLimit + 1, 'x')), FileTextMode::Binary, {}, FileError::TooLarge,
         "64 bytes"},
        {"binary_keeps_everything", file("a.txt", std::string("\xEF\xBB\xBF" "a\r\nb\0c\r", 10)), FileTextMode::Binary,
         std::string("\xEF\xBB\xBF" "a\r\nb\0c\r", 10), {}, {}},
        {"text_drops_mark_and_cr_before_lf", file("a.txt", std::string("\xEF\xBB\xBF" "a\r\nb\0c\r", 10)),
         FileTextMode::Text, std::string("a\nb\0c\r", 6), {}, {}},
        {"text_keeps_a_mark_after_the_start", file("a.txt", "a\xEF\xBB\xBF"), FileTextMode::Text, "a\xEF\xBB\xBF", {},
         {}},
        // A text's limit is of its text: the mark before it is not counted.
        {"text_at_the_limit_after_a_mark", file("a.txt", "\xEF\xBB\xBF" + std::string(kLimit, 'x')),
         FileTextMode::Text, std::string(kLimit, 'x'), {}, {}},
        {"text_one_byte_over_after_a_mark", file("a.txt", "\xEF\xBB\xBF" + std::string(kLimit + 1, 'x')),
         FileTextMode::Text, {}, FileError::TooLarge, "64 bytes"},
        {"text_over_by_a_mark's_size_without_one", file("a.txt", std::string(kLimit + 3, 'x')), FileTextMode::Text,
         {}, FileError::TooLarge, "64 bytes"},
        {"binary_counts_the_mark", file("a.txt", "\xEF\xBB\xBF" + std::string(kLimit, 'x')), FileTextMode::Binary,
         {}, FileError::TooLarge, "64 bytes"},
        {"missing", [](const TempFolder& f) { return f / "none.txt"; }, FileTextMode::Binary, {}, FileError::Missing,
         {}},
        // Named in a third letter case, neither of two names is taken for
        // it: both are named.
        {"missing_beside_two_names_in_other_letter_cases",
         [](const TempFolder& f) {
             // Two names that differ only in letter case stand side by side; "PART.nvx" matches
             // neither exactly, so the read takes neither and its context names both, in byte
             // order ("Part" before "part").
             f.Write("part.nvx", "a");
             f.Write("Part.nvx", "b");
             return f / "PART.nvx";
         },
         FileTextMode::Binary, {}, FileError::Missing,
         "its folder holds \"Part.nvx\" and \"part.nvx\", which differ from it only in letter case"},
        {"found_in_its_one_other_letter_case",
         [](const TempFolder& f) {
             // With a single name differing only in case, the read takes it and hands back its
             // bytes.
             f.Write("part.nvx", "a");
             return f / "PART.nvx";
         },
         FileTextMode::Binary, "a", {}, {}},
        {"folder",
         [](const TempFolder& f) {
             // A folder under a file's name is told as IsFolder, not as an open failure.
             std::filesystem::create_directory(f / "folder.txt");
             return f / "folder.txt";
         },
         FileTextMode::Binary, {}, FileError::IsFolder, {}},
        {"pipe_without_writer",
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe.txt").c_str(), 0600);
             // The pipe has no writer, so the read is expected to return IsPipe at once, not wait
             // for one.
             return f / "pipe.txt";
         },
         FileTextMode::Binary, {}, FileError::IsPipe, {}},
        {"dev_zero", [](const TempFolder&) { return std::string("/dev/zero"); }, FileTextMode::Binary, {},
         FileError::IsDevice, {}},
        {"link_to_dev_urandom",
         [](const TempFolder& f) {
             // The link is followed and judged by what it points at: a device through a link is
             // still IsDevice.
             std::filesystem::create_symlink("/dev/urandom", f / "random.txt");
             return f / "random.txt";
         },
         FileTextMode::Binary, {}, FileError::IsDevice, {}},
        {"link_to_a_file",
         [](const TempFolder& f) {
             f.Write("real.txt", "real");
             // The link's target is relative, so it resolves against the link's own folder; the
             // read hands back the target's bytes.
             std::filesystem::create_symlink("real.txt", f / "link.txt");
             return f / "link.txt";
         },
         FileTextMode::Binary, "real", {}, {}},
        {"dangling_link",
         [](const TempFolder& f) {
             // A link to nothing is told as Missing, the same as no entry at all.
             std::filesystem::create_symlink("gone.txt", f / "link.txt");
             return f / "link.txt";
         },
         FileTextMode::Binary, {}, FileError::Missing, {}},
        {"link_loop",
         [](const TempFolder& f) {
             // Two links naming each other; the context expected is the system's own wording for
             // too many links.
             std::filesystem::create_symlink("b.txt", f / "a.txt");
             std::filesystem::create_symlink("a.txt", f / "b.txt");
             return f / "a.txt";
         },
         FileTextMode::Binary, {}, FileError::CannotOpen, "Too many levels of symbolic links"},
        {"under_a_regular_file",
         [](const TempFolder& f) {
             f.Write("plain", "x");
             // A path through a regular file as if it were a folder gets the system's "Not a
             // directory" wording.
             return f / "plain/inside.txt";
         },
         FileTextMode::Binary, {}, FileError::CannotOpen, "Not a directory"},
        {"system_path_form",
         [](const TempFolder& f) {
             f.Write("Language/nuvex.txt", "EN");
             // The tail is written with backslashes, yet the read finds Language/nuvex.txt, so the
             // reader turns that form into the system's separators.
             return f.Path() + "\\Language\\nuvex.txt";
         },
         FileTextMode::Binary, "EN", {}, {}},
    };
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.make(folder);
        const auto before = FolderContents(folder.Path());
        // Every read uses kLimit, so the limit rows are judged against the same 64 bytes.
        const Result<std::string> read = ReadFileWhole(path, kLimit, c.mode);
        if (c.bytes) {
            // ASSERT stops the row before value() is touched when the read failed.
            ASSERT_TRUE(read.ok()) << ErrorText(read.error());
            EXPECT_EQ(read.value(), *c.bytes);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().code, ErrorCode(c.error));
            EXPECT_EQ(read.error().context, c.context);
        }
        // Whatever the outcome, the read left the folder exactly as it found it.
        EXPECT_EQ(FolderContents(folder.Path()), before);
    }
}

// The read runs as an ordinary user because root can open a mode-000 file; the folder is handed to
// that user so the file can be reached.
TEST(FileRead, AFileThePersonMayNotReadIsToldWithTheSystemsReason)
{
    TempFolder folder;
    folder.Write("secret.txt", "secret");
    ::chmod((folder / "secret.txt").c_str(), 0);
    ::chown(folder.Path().c_str(), kOrdinaryUserId, kOrdinaryUserId);
    // The lambda's result is empty when the read behaved, or a description of what went wrong;
    // RunAsOrdinaryUser gives no value when it could not run as that user.
    const std::optional<std::string> failure = RunAsOrdinaryUser([&folder]() -> std::string {
        const Result<std::string> read = ReadFileWhole(folder / "secret.txt", kLimit);
        if (read.ok()) {
            return "read a file of mode 000";
        }
        // Both the code and the system's wording must match, not only the code.
        if (!IsFileError(read.error(), FileError::CannotOpen) || read.error().context != "Permission denied") {
            return "told " + ErrorText(read.error());
        }
        return {};
    });
    // Having no ordinary user here is a skip, not a failure.
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
}

TEST(FileRead, AnOpenFileIsBoundedByItsSizeAndKind)
{
    TempFolder folder;
    folder.Write("drawing.nvx", std::string(100, 'd'));
    // Size equal to the limit is accepted: 100 bytes with a limit of 100 opens, while 99 below is
    // refused as TooLarge.
    Result<ReadableFile> file = ReadableFile::Open(folder / "drawing.nvx", 100);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value().Size(), 100u);
    // The descriptor blocks again: a read gets the bytes, not EAGAIN.
    char bytes[128];
    // The buffer is larger than the file, so one read returns all 100 bytes; a non-blocking
    // descriptor could instead fail with EAGAIN.
    EXPECT_EQ(::read(file.value().Descriptor(), bytes, sizeof bytes), 100);

    const Result<ReadableFile> tooLarge = ReadableFile::Open(folder / "drawing.nvx", 99);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, ErrorCode(FileError::TooLarge));
    ::mkfifo((folder / "pipe.nvx").c_str(), 0600);
    // A pipe is refused by Open as it is by the whole-file read.
    const Result<ReadableFile> pipe = ReadableFile::Open(folder / "pipe.nvx", 100);
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error().code, ErrorCode(FileError::IsPipe));
}

TEST(FileRead, NulBytesAreFoundByLineAndErrorsSayWhatAndWhere)
{
    // Traced: the 11 bytes hold lines "a", "b\0\0c", "d" and a final "\0" with no newline; lines
    // count from 1, a line with two NULs is listed once, and the unterminated last line still
    // counts, giving {2, 4}.
    EXPECT_EQ(LinesHoldingNul(std::string("a\nb\0\0c\nd\n\0", 11)), (std::vector<size_t>{2, 4}));
    EXPECT_TRUE(LinesHoldingNul("no nul\n").empty());
    // The wording is the kind, the quoted path, then what the error says; NulByteOnLine and
    // TrailingDataAt carry their number into the parenthesis.
    EXPECT_EQ(DescribeFileError("language file", "Language/nuvex.txt", NulByteOnLine(3)),
              "The language file \"Language/nuvex.txt\" holds a NUL byte (line 3)");
    EXPECT_EQ(DescribeFileError("drawing", "a.nvx", TrailingDataAt(120)),
              "The drawing \"a.nvx\" holds data after its end (at byte 120)");
    // For TooLarge the context is the limit itself, so it reads as "larger than 64 bytes".
    EXPECT_EQ(DescribeFileError("settings file", "/r", Error{FileError::TooLarge, "64 bytes"}),
              "The settings file \"/r\" is larger than 64 bytes");
    EXPECT_EQ(DescribeFileError("settings file", "/r", Error{FileError::IsPipe, {}}),
              "The settings file \"/r\" is a pipe, not a file");
}

// Another process changes the file while the reader is between two
// blocks: the child is started and waited for at that point, so the read
// meets the change at the same place every run. What was read is no
// version of the file and is not handed back; the reader changes nothing.
TEST(FileRead, AFileChangedByAnotherProcessWhileItIsReadIsToldAsChanged)
{
    // 204800 bytes, more than the 65536 the hook waits for, so the change comes while bytes are
    // still left to read.
    constexpr uint64_t kSize = 200 * 1024;
    const std::string original(kSize, 'o');
    struct ChangeCase {
        const char* name;
        // What the other process does to the file at `path`.
        std::function<void(const std::string& path)> change;
        // The file's bytes after the change; the read's context when it is
        // refused (empty: the bytes read are the original).
        std::string after;
        std::string context;
    };
    // Results are discarded; the row is judged by the read's answer and by the folder afterwards.
    const auto cutTo = [](const std::string& path, off_t size) { (void)::truncate(path.c_str(), size); };
    const auto append = [](const std::string& path, const std::string& bytes) {
        // O_APPEND puts the bytes at the file's current end, after any cut made just before.
        const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
        (void)::write(fd, bytes.data(), bytes.size());
        ::close(fd);
    };
    // Traced sizes: cut gives 204800 to 1000; appending 1000 gives 205800; cut then 203800
    // appended gives 204800 again, so no size change shows and the context is "it was written to";
    // cut then 204800 appended gives 205800.
    const ChangeCase kCases[] = {
        {"left_alone", [](const std::string&) {}, original, ""},
        {"cut_to_1000_bytes", [&](const std::string& p) { cutTo(p, 1000); }, original.substr(0, 1000),
         "its size went from 204800 to 1000 bytes"},
        {"extended", [&](const std::string& p) { append(p, std::string(1000, 'e')); },
         original + std::string(1000, 'e'), "its size went from 204800 to 205800 bytes"},
        {"cut_and_extended_to_its_size",
         [&](const std::string& p) {
             cutTo(p, 1000);
             append(p, std::string(kSize - 1000, 'n'));
         },
         original.substr(0, 1000) + std::string(kSize - 1000, 'n'), "it was written to"},
        {"cut_and_extended_further",
         [&](const std::string& p) {
             cutTo(p, 1000);
             append(p, std::string(kSize, 'n'));
         },
         original.substr(0, 1000) + std::string(kSize, 'n'), "its size went from 204800 to 205800 bytes"},
        {"replaced_under_its_name",
         [](const std::string& p) {
             // The new bytes go into a file beside it and are renamed over the name, so the name
             // points at another file while the reader still holds the first.
             const std::string next = p + ".next";
             const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             const std::string bytes(kSize, 'r');
             (void)::write(fd, bytes.data(), bytes.size());
             ::close(fd);
             (void)::rename(next.c_str(), p.c_str());
         },
         std::string(kSize, 'r'), "another file took its name"},
        {"removed", [](const std::string& p) { (void)::unlink(p.c_str()); }, "<none>", "it was removed"},
        // Its size kept and its times set back as they were: the change
        // time, which no program sets, tells the write.
        {"written_in_place_its_times_set_back",
         [](const std::string& p) { (void)WriteInPlaceTimesSetBack(p, "w"); },
         "w" + original.substr(1), "it was written to"},
    };
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "store.dat";
        folder.Write("store.dat", original);
        // Written long ago, so that a write now shows in its time.
        const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
        // Both times are set far back, so any write later moves the modification time visibly.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), longAgo, 0), 0);
        // The system's clock past the change time just set, so that a
        // change now shows in it.
        WaitForChangeTimeToPass(path);
        // Once, after the first block.
        int changes = 0;
        // The hook gets the bytes read so far; it does nothing until at least 65536 are in, and
        // `changes` lets it act only once.
        SetFileReadBlockHook([&](uint64_t bytesRead) {
            if (bytesRead < 65536 || changes > 0) {
                return;
            }
            ++changes;
            // The change runs in a child and the parent waits for it, so it is complete before the
            // read goes on; _exit in the child skips exit handlers and stdio flushing.
            const pid_t child = ::fork();
            if (child == 0) {
                c.change(path);
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
        });
        const Result<std::string> read = ReadFileWhole(path, kSize * 2);
        // Cleared at once so later reads run without the hook.
        SetFileReadBlockHook(nullptr);
        // Exactly one change proves the read got far enough for the hook to act.
        EXPECT_EQ(changes, 1);
        if (c.context.empty()) {
            ASSERT_TRUE(read.ok()) << ErrorText(read.error());
            EXPECT_EQ(read.value(), original);
        } else {
            // The message is built only when the assertion fails, that is when the read succeeded,
            // so value() is there to measure.
            ASSERT_FALSE(read.ok()) << read.value().size() << " bytes handed back";
            EXPECT_EQ(read.error().code, ErrorCode(FileError::Changed));
            EXPECT_EQ(read.error().context, c.context);
        }
        // The folder holds what the other process left, and nothing else.
        const auto contents = FolderContents(folder.Path());
        if (c.after == "<none>") {
            EXPECT_TRUE(contents.empty());
        } else {
            ASSERT_EQ(contents.size(), 1u);
            EXPECT_EQ(contents.begin()->first, "store.dat");
            // Compared with == so a mismatch of 200 KiB strings prints only the size.
            EXPECT_TRUE(contents.begin()->second == c.after) << contents.begin()->second.size() << " bytes";
        }
    }
    // For Changed the context is put in parentheses after the fixed wording.
    EXPECT_EQ(DescribeFileError("tool store", "/t", Error{FileError::Changed, "it was written to"}),
              "The tool store \"/t\" changed while it was read (it was written to)");
}

// What stands at a path without opening it: only what is no regular file
// is named.
TEST(FileRead, WhatIsNoRegularFileIsNamedWithoutOpeningIt)
{
    TempFolder folder;
    folder.Write("part.nvx", "drawing");
    ::mkfifo((folder / "pipe.nc").c_str(), 0600);
    std::filesystem::create_directory(folder / "folder.nc");
    // The link points at a device, so the check follows links rather than reporting the link
    // itself.
    std::filesystem::create_symlink("/dev/zero", folder / "zero.nc");
    // A regular file, one found through another letter case, and a missing path all give no value:
    // only something that exists and is not a regular file is named.
    const std::pair<std::string, std::optional<FileError>> kCases[] = {
        {folder / "part.nvx", std::nullopt},       {folder / "PART.nvx", std::nullopt},
        {folder / "missing.nc", std::nullopt},     {folder / "pipe.nc", FileError::IsPipe},
        {folder / "folder.nc", FileError::IsFolder}, {folder / "zero.nc", FileError::IsDevice},
        {"/dev/zero", FileError::IsDevice},
    };
    for (const auto& [path, kind] : kCases) {
        SCOPED_TRACE(path);
        // The error's code names the kind found; its context is not checked here.
        const std::optional<Error> found = NonRegularFileAt(path);
        ASSERT_EQ(found.has_value(), kind.has_value());
        if (kind) {
            EXPECT_EQ(found->code, ErrorCode(*kind));
        }
    }
}

} // namespace
