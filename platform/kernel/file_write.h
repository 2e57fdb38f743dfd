// The one writer of files: a file's new content is written whole beside it
// and then put in its place, so that the file is always either the old or
// the new one, never a part or a mix of both.
//
// Contract of ReplaceFile and ReplaceFileWith:
// - The path is in the system's form ("\" or "/"); its folder is looked up
//   ignoring letter case when not found as written; the file name is used
//   as given.
// - Symbolic links are written through: the file a link (or a chain of
//   links) ends in gets the new content and the links stay links. A chain
//   that never ends is LinkLoop.
// - Refused before anything is written: a target that is not a regular
//   file (IsFolder, IsPipe, IsDevice, IsSocket), an existing target the
//   person may not write (NotWritable; a read-only file system too), and a
//   name longer than the folder allows (NameTooLong).
// - The content goes to a new temporary file in the target's folder, named
//   ".<name>.<6 random letters or digits>.nuvex-tmp" (the name part cut so
//   that the whole stays within the folder's name limit), created
//   exclusively, so any number of writers of one file, in any processes,
//   each write their own. Each holds a lock on its temporary file while it
//   writes; a temporary file nobody holds a lock on was left by a write
//   that failed or was killed, and every write into a folder first removes
//   such files there.
// - The temporary file gets the target's permission bits, owner and group
//   when the target exists (as far as the system lets this user keep them),
//   else `newFileMode` less the umask; it is flushed to the disk (fsync),
//   renamed over the target, and the folder is flushed too, so that after a
//   crash the target is the old or the new file.
// - With FileWriteOptions::unchangedSince, a target that is there and is
//   no longer that version of the file (FileStillVersion: with the digest
//   of a whole read, its bytes differ from those read) is refused with
//   ChangedSinceRead, looked at before anything is written and again just
//   before the new file takes its place. That last look and the rename
//   happen under a lock on the target's folder that every writer takes, so
//   of two writers that read one version, in any processes, one writes and
//   the other is refused. A target that is gone is written: nothing of
//   another's is lost.
// - On any failure the target is byte for byte what it was, the temporary
//   file is removed, and the error names the step (FolderUnusable,
//   WriteFailed, ReplaceFailed) with the system's reason ("No space left on
//   device"). A target with other hard links gets a new file: the other
//   names keep the old content.
// Errors are of the file catalogue (file_error.h), except those the content
// writer returns, which pass through unchanged.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/api.h"
#include "platform/base/result.h"
#include "platform/kernel/content_digest.h"
#include "platform/kernel/file_stamp.h"

// Whether a write takes the lock of the target's folder (see the contract
// above) or runs inside a lock of that folder its caller holds, as the
// settings file's writer does around its read, change and write: an flock
// on the folder, which the writer would otherwise wait on for ever.
enum class FolderLocking {
    Take,
    HeldByCaller,
};

struct FileWriteOptions {
    // The permission bits of a file that did not exist, before the umask.
    mode_t newFileMode = 0666;
    // The version of the target the caller read (ReadFileWhole's version,
    // with the digest of the bytes read) or wrote last: the target is
    // written over only while it is still that version (see the contract
    // above). Nothing: written over whatever it holds.
    std::optional<FileStamp> unchangedSince = std::nullopt;
    // Receives the version of the file written, with the digest of the
    // bytes written, when the write succeeds: what `unchangedSince` of the
    // next write over it should be.
    FileStamp* written = nullptr;
    FolderLocking folderLocking = FolderLocking::Take;
};

// Where a content writer puts the bytes: the open temporary file. Each
// write is whole or fails; the first failure sticks and later writes do
// nothing.
class NUVEX_PLATFORM_API FileOutput {
public:
    explicit FileOutput(int fd) : m_fd(fd) {}

    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    bool Ok() const { return m_systemError == 0; }
    // The system's error number of the first failed write; 0 while none.
    int SystemError() const { return m_systemError; }
    // The digest of every byte written; the output is spent after it.
    ContentDigest Digest() { return m_hasher.Finish(); }

private:
    int m_fd;
    int m_systemError = 0;
    ContentHasher m_hasher;
};

// Writes the new content into the output; an error it returns ends the
// write (nothing replaced) and is returned as it is.
using FileContentWriter = std::function<Status(FileOutput& output)>;

// Puts `bytes` in place of the file at `path` (see the contract above).
[[nodiscard]] NUVEX_PLATFORM_API Status ReplaceFile(const std::string& path, std::string_view bytes,
                                                    const FileWriteOptions& options = {});
// The same with the content written by `write`, for content made as it is
// written out.
[[nodiscard]] NUVEX_PLATFORM_API Status ReplaceFileWith(const std::string& path, const FileContentWriter& write,
                                                        const FileWriteOptions& options = {});

// Keeps a copy of the file at `path` (read within `maxBytes`) beside it
// before the file is rewritten: "<path><suffix>", or when a file of other
// content has that name, "<path><suffix>2", "<path><suffix>3", ... up to
// 100, the first free one, or one that already holds the same bytes (a
// copy kept before). No earlier copy is ever replaced; a copy is written as
// ReplaceFile writes and never takes a name another writer took meanwhile.
// Returns the copy's path (native form). Fails with the reader's error for
// the file, or CopyFailed when no copy can be written (the reason in the
// context); nothing else changes then.
[[nodiscard]] NUVEX_PLATFORM_API Result<std::string> KeepNumberedCopy(const std::string& path, uint64_t maxBytes,
                                                                       std::string_view suffix = ".bad",
                                                                       FolderLocking locking = FolderLocking::Take);

// The path KeepNumberedCopy would keep the copy under now, for telling the
// person beforehand; its errors. Another writer may take the name before
// the copy is made: KeepNumberedCopy's answer is where it went.
[[nodiscard]] NUVEX_PLATFORM_API Result<std::string> NumberedCopyPath(const std::string& path, uint64_t maxBytes,
                                                                       std::string_view suffix = ".bad");

// Whether a file name is one of this writer's temporary files.
NUVEX_PLATFORM_API bool IsWriterTemporaryName(std::string_view name);
