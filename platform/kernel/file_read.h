// The one reader of files the program did not write this run: it opens only
// regular files, never waits on what it opens, and reads no more than the
// limit of the file's kind.
//
// Contract of every function here:
// - The path is in the system's form ("\" or "/"); a name not found as
//   written is looked up ignoring letter case, as OpenCFile does.
// - The file is opened without blocking (O_NONBLOCK) and then looked at
//   through its descriptor: a folder, a named pipe, a device or a socket
//   is refused (IsFolder, IsPipe, IsDevice, IsSocket) without a byte read,
//   so a pipe with no writer or /dev/zero never holds the program up.
//   Symbolic links are followed; a loop is CannotOpen (the system's
//   "Too many levels of symbolic links").
// - Nothing at the path is Missing, which callers usually take as "use the
//   defaults" (where the folder holds two or more names that differ from
//   it only in letter case, the context names them); anything else there
//   that cannot be opened is CannotOpen with the system's reason.
// - A file larger than `maxBytes`, by its size or by what a read finds
//   (a file that grows while it is read), is TooLarge with the limit as the
//   context: its bytes are never kept. Read as text, a byte-order mark
//   before the text is not counted.
// - A read that fails is ReadFailed with the system's reason.
// - A file that another program changes while it is read (cut short,
//   extended, written to, or replaced by another file under its name) is
//   Changed, saying how: what was read is no version of the file and is
//   never handed back. A write is told by the file's modification time and
//   by its change time, which a program that sets the modification time
//   back cannot set back.
// Errors are of the file catalogue (file_error.h); DescribeFileError makes
// the sentence a person reads.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/api.h"
#include "platform/base/result.h"
#include "platform/kernel/file_stamp.h"

// How the bytes are handed back.
enum class FileTextMode {
    // As they are.
    Binary,
    // A text file as any editor may have saved it: a UTF-8 byte-order mark
    // at the start is dropped, and every CR that stands before a LF.
    Text,
};

// How many times a reader reads a file that another program replaced (or
// wrote) while it was read, before it tells the change: such a program
// writes by putting a whole new file in the old one's place, so the next
// read finds that one whole.
inline constexpr int kReadsOfAChangingFile = 3;

// The whole file at `path`, within `maxBytes` (see the contract above).
// `version`, when given, receives the version read, with the digest of its
// bytes as they are on the disk (before Text mode drops any), for a write
// over the file to name (FileWriteOptions::unchangedSince).
[[nodiscard]] NUVEX_PLATFORM_API Result<std::string> ReadFileWhole(const std::string& path, uint64_t maxBytes,
                                                                   FileTextMode mode = FileTextMode::Binary,
                                                                   FileStamp* version = nullptr);
// The version of the file at `path` as it is now, with the digest of its
// bytes, read whole within `maxBytes`; the errors of ReadFileWhole.
[[nodiscard]] NUVEX_PLATFORM_API Result<FileStamp> ReadFileVersion(const std::string& path, uint64_t maxBytes);

// A regular file open for reading, for readers that take it block by block.
// Owns its descriptor and closes it at the end of its life.
class NUVEX_PLATFORM_API ReadableFile {
public:
    // Opens `path` as ReadFileWhole does and checks its kind and its size
    // against `maxBytes`; the descriptor then blocks as usual, for reads.
    [[nodiscard]] static Result<ReadableFile> Open(const std::string& path, uint64_t maxBytes);

    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    int Descriptor() const { return m_fd; }
    // The size when it was opened; readers bound every read by it.
    uint64_t Size() const { return m_size; }
    // The path as it was opened (native form): the name found on the disk,
    // which may differ in letter case from the one asked for.
    const std::string& Path() const { return m_path; }
    // After reading: Ok when the file is still the one opened and as it was
    // then (its size, modification time and change time, through the
    // descriptor) and the path still names it; else Changed, saying how.
    // `bytesRead`, when given, is how much a reader that read to the end
    // found.
    [[nodiscard]] Status CheckUnchanged(std::optional<uint64_t> bytesRead = std::nullopt) const;
    // The version opened, without a digest; taken before it was opened.
    const FileStamp& Version() const { return m_stamp; }
    // The version opened with the digest of its bytes, read whole again
    // through the descriptor and checked unchanged (CheckUnchanged's
    // errors), for a reader that took the file in blocks of its own.
    [[nodiscard]] Result<FileStamp> ReadVersion() const;

private:
    ReadableFile(int fd, FileStamp stamp, std::string path)
        : m_fd(fd), m_size(static_cast<uint64_t>(stamp.size)), m_stamp(stamp), m_path(std::move(path))
    {
    }

    int m_fd = -1;
    uint64_t m_size = 0;
    FileStamp m_stamp;
    std::string m_path;
};

// For tests: called by ReadFileWhole and by the block readers of other
// files (the drawing's) after each block they read, with the number of
// bytes read so far, so that a test can change the file at a known point
// of the read. Empty (the default) for none.
using FileReadBlockHook = std::function<void(uint64_t bytesRead)>;
NUVEX_PLATFORM_API void SetFileReadBlockHook(FileReadBlockHook hook);
// What a block reader calls after each block: the hook, when one is set.
NUVEX_PLATFORM_API void FileBlockRead(uint64_t bytesRead);

// What stands at `path` when it is there and is no regular file (IsFolder,
// IsPipe, IsDevice, IsSocket), looked at without opening it, links
// followed and the name looked up ignoring letter case as the reader does;
// nothing for a regular file or a path where nothing can be found.
NUVEX_PLATFORM_API std::optional<Error> NonRegularFileAt(const std::string& path);

// The lines (from 1) of a text that hold a NUL byte, in order, each once.
// Readers that take a line as a C string would cut it there: they report
// these lines as damaged instead.
NUVEX_PLATFORM_API std::vector<size_t> LinesHoldingNul(std::string_view text);

// The errors a reader gives for what it finds in the bytes: a NUL byte on
// a line, and bytes after the end that the content declares (at the byte
// offset where they start).
NUVEX_PLATFORM_API Error NulByteOnLine(size_t line);
NUVEX_PLATFORM_API Error TrailingDataAt(uint64_t offset);
