// The one reader: regular files only, opened without blocking, within the
// limit of their kind; what else is found is named, and nothing is changed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/tests/ordinary_user.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

constexpr uint64_t kLimit = 64;

struct ReadCase {
    const char* name;
    // Makes what stands at the path; returns the path to read.
    std::function<std::string(const TempFolder&)> make;
    FileTextMode mode;
    // The bytes read, or the error expected (Missing stands for none when
    // `bytes` is given).
    std::optional<std::string> bytes;
    FileError error;
    std::string context;
};

TEST(FileRead, ReadsRegularFilesWithinTheLimitAndNamesEverythingElse)
{
    const auto file = [](const char* name, std::string bytes) {
        return [name, bytes](const TempFolder& f) {
            f.Write(name, bytes);
            return f / name;
        };
    };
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
        {"missing", [](const TempFolder& f) { return f / "none.txt"; }, FileTextMode::Binary, {}, FileError::Missing,
         {}},
        {"folder",
         [](const TempFolder& f) {
             std::filesystem::create_directory(f / "folder.txt");
             return f / "folder.txt";
         },
         FileTextMode::Binary, {}, FileError::IsFolder, {}},
        {"pipe_without_writer",
         [](const TempFolder& f) {
             ::mkfifo((f / "pipe.txt").c_str(), 0600);
             return f / "pipe.txt";
         },
         FileTextMode::Binary, {}, FileError::IsPipe, {}},
        {"dev_zero", [](const TempFolder&) { return std::string("/dev/zero"); }, FileTextMode::Binary, {},
         FileError::IsDevice, {}},
        {"link_to_dev_urandom",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("/dev/urandom", f / "random.txt");
             return f / "random.txt";
         },
         FileTextMode::Binary, {}, FileError::IsDevice, {}},
        {"link_to_a_file",
         [](const TempFolder& f) {
             f.Write("real.txt", "real");
             std::filesystem::create_symlink("real.txt", f / "link.txt");
             return f / "link.txt";
         },
         FileTextMode::Binary, "real", {}, {}},
        {"dangling_link",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("gone.txt", f / "link.txt");
             return f / "link.txt";
         },
         FileTextMode::Binary, {}, FileError::Missing, {}},
        {"link_loop",
         [](const TempFolder& f) {
             std::filesystem::create_symlink("b.txt", f / "a.txt");
             std::filesystem::create_symlink("a.txt", f / "b.txt");
             return f / "a.txt";
         },
         FileTextMode::Binary, {}, FileError::CannotOpen, "Too many levels of symbolic links"},
        {"under_a_regular_file",
         [](const TempFolder& f) {
             f.Write("plain", "x");
             return f / "plain/inside.txt";
         },
         FileTextMode::Binary, {}, FileError::CannotOpen, "Not a directory"},
        {"system_path_form",
         [](const TempFolder& f) {
             f.Write("Language/nuvex.txt", "EN");
             return f.Path() + "\\Language\\nuvex.txt";
         },
         FileTextMode::Binary, "EN", {}, {}},
    };
    for (const ReadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = c.make(folder);
        const auto before = FolderContents(folder.Path());
        const Result<std::string> read = ReadFileWhole(path, kLimit, c.mode);
        if (c.bytes) {
            ASSERT_TRUE(read.ok()) << ErrorText(read.error());
            EXPECT_EQ(read.value(), *c.bytes);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(read.error().code, ErrorCode(c.error));
            EXPECT_EQ(read.error().context, c.context);
        }
        EXPECT_EQ(FolderContents(folder.Path()), before);
    }
}

TEST(FileRead, AFileThePersonMayNotReadIsToldWithTheSystemsReason)
{
    TempFolder folder;
    folder.Write("secret.txt", "secret");
    ::chmod((folder / "secret.txt").c_str(), 0);
    ::chown(folder.Path().c_str(), kOrdinaryUserId, kOrdinaryUserId);
    const std::optional<std::string> failure = RunAsOrdinaryUser([&folder]() -> std::string {
        const Result<std::string> read = ReadFileWhole(folder / "secret.txt", kLimit);
        if (read.ok()) {
            return "read a file of mode 000";
        }
        if (!IsFileError(read.error(), FileError::CannotOpen) || read.error().context != "Permission denied") {
            return "told " + ErrorText(read.error());
        }
        return {};
    });
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
}

TEST(FileRead, AnOpenFileIsBoundedByItsSizeAndKind)
{
    TempFolder folder;
    folder.Write("drawing.nvx", std::string(100, 'd'));
    Result<ReadableFile> file = ReadableFile::Open(folder / "drawing.nvx", 100);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file.value().Size(), 100u);
    // The descriptor blocks again: a read gets the bytes, not EAGAIN.
    char bytes[128];
    EXPECT_EQ(::read(file.value().Descriptor(), bytes, sizeof bytes), 100);

    const Result<ReadableFile> tooLarge = ReadableFile::Open(folder / "drawing.nvx", 99);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().code, ErrorCode(FileError::TooLarge));
    ::mkfifo((folder / "pipe.nvx").c_str(), 0600);
    const Result<ReadableFile> pipe = ReadableFile::Open(folder / "pipe.nvx", 100);
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error().code, ErrorCode(FileError::IsPipe));
}

TEST(FileRead, NulBytesAreFoundByLineAndErrorsSayWhatAndWhere)
{
    EXPECT_EQ(LinesHoldingNul(std::string("a\nb\0\0c\nd\n\0", 11)), (std::vector<size_t>{2, 4}));
    EXPECT_TRUE(LinesHoldingNul("no nul\n").empty());
    EXPECT_EQ(DescribeFileError("language file", "Language/nuvex.txt", NulByteOnLine(3)),
              "The language file \"Language/nuvex.txt\" holds a NUL byte (line 3)");
    EXPECT_EQ(DescribeFileError("drawing", "a.nvx", TrailingDataAt(120)),
              "The drawing \"a.nvx\" holds data after its end (at byte 120)");
    EXPECT_EQ(DescribeFileError("settings file", "/r", Error{FileError::TooLarge, "64 bytes"}),
              "The settings file \"/r\" is larger than 64 bytes");
    EXPECT_EQ(DescribeFileError("settings file", "/r", Error{FileError::IsPipe, {}}),
              "The settings file \"/r\" is a pipe, not a file");
}

} // namespace
