// The one writer of files: a temporary file beside the target, flushed,
// renamed into place; links written through; stale temporaries removed.
#include "platform/kernel/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/path.h"

namespace {

constexpr std::string_view kTemporarySuffix = ".nuvex-tmp";
constexpr size_t kRandomLetters = 6;
// "." + name + "." + letters + suffix
constexpr size_t kTemporaryOverhead = 2 + kRandomLetters + kTemporarySuffix.size();
// The system's limit of links followed in one path.
constexpr int kMaxLinks = 40;
constexpr int kMaxNumberedCopies = 100;
constexpr int kMaxNameAttempts = 100;

// errno, or EIO when a call failed without setting it.
int LastSystemError() { return errno != 0 ? errno : EIO; }

FileError KindFault(mode_t mode)
{
    if (S_ISDIR(mode)) {
        return FileError::IsFolder;
    }
    if (S_ISFIFO(mode)) {
        return FileError::IsPipe;
    }
    if (S_ISSOCK(mode)) {
        return FileError::IsSocket;
    }
    return FileError::IsDevice;
}

// An open descriptor, closed at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The file a write goes to, links followed.
struct WriteTarget {
    std::string folder; // native, never empty
    std::string name;
    bool exists = false;
    struct stat info {};
};

void SplitPath(const std::string& native, std::string& folder, std::string& name)
{
    const size_t slash = native.find_last_of('/');
    if (slash == std::string::npos) {
        folder = ".";
        name = native;
    } else {
        folder = slash == 0 ? std::string("/") : native.substr(0, slash);
        name = native.substr(slash + 1);
    }
}

Result<WriteTarget> ResolveTarget(const std::string& path)
{
    std::string native = NativePath(path);
    WriteTarget target;
    SplitPath(native, target.folder, target.name);
    if (target.name.empty()) {
        return FileSystemFault(FileError::IsFolder, 0);
    }
    target.folder = ResolveExistingPath(target.folder);
    for (int links = 0;; ++links) {
        const std::string current = target.folder == "/" ? "/" + target.name : target.folder + "/" + target.name;
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                return target;
            }
            if (errno == ENAMETOOLONG) {
                const long limit = ::pathconf(target.folder.c_str(), _PC_NAME_MAX);
                return Error{FileError::NameTooLong, std::to_string(limit > 0 ? limit : 255) + " bytes"};
            }
            return FileSystemFault(FileError::FolderUnusable, LastSystemError());
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode)) {
                return Error{KindFault(info.st_mode), {}};
            }
            target.exists = true;
            target.info = info;
            return target;
        }
        if (links >= kMaxLinks) {
            return Error{FileError::LinkLoop, {}};
        }
        std::string linked(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), linked.data(), linked.size());
        if (length < 0) {
            return FileSystemFault(FileError::FolderUnusable, LastSystemError());
        }
        linked.resize(static_cast<size_t>(length));
        if (linked.empty()) {
            return FileSystemFault(FileError::FolderUnusable, ENOENT);
        }
        // A relative link is relative to the folder it stands in.
        const std::string next = linked.front() == '/' ? linked : target.folder + "/" + linked;
        SplitPath(next, target.folder, target.name);
        if (target.name.empty()) {
            return Error{FileError::IsFolder, {}};
        }
    }
}

size_t NameLimit(int folderFd)
{
    const long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : 255;
}

// The name cut to at most `bytes` bytes, not inside a UTF-8 sequence.
std::string CutName(const std::string& name, size_t bytes)
{
    if (name.size() <= bytes) {
        return name;
    }
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return name.substr(0, cut);
}

std::string RandomLetters()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kRandomLetters] = {};
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No random bytes yet this early after boot: the clock and the
        // process tell writers apart well enough, and the name is made
        // exclusively anyway.
        uint64_t seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                        (static_cast<uint64_t>(::getpid()) << 32);
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    std::string letters;
    for (unsigned char byte : random) {
        letters += kLetters[byte % (sizeof kLetters - 1)];
    }
    return letters;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the temporary files in the folder that no writer holds: those of
// writes that failed or were killed. A writer locks its file before it
// writes, and checks after locking that its name still stands for it, so a
// file removed here between its making and its locking is made again.
void RemoveStaleTemporaries(int folderFd)
{
    const int listFd = ::dup(folderFd);
    if (listFd < 0) {
        return;
    }
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent* entry = ::readdir(folder)) {
        const char* name = entry->d_name;
        if (!IsWriterTemporaryName(name)) {
            continue;
        }
        const Descriptor file(::openat(folderFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat opened {};
        if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            continue;
        }
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue; // a writer is at work on it
        }
        struct stat named {};
        if (::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, opened)) {
            (void)::unlinkat(folderFd, name, 0);
        }
    }
    ::closedir(folder);
}

// How the finished temporary file takes its name.
enum class Placement {
    Replace, // over whatever has the name
    NewName, // only where nothing has the name (EEXIST otherwise)
};

// A temporary file of this writer, removed unless it took its place.
class TemporaryFile {
public:
    // Made with `mode` (less the umask).
    TemporaryFile(int folderFd, const std::string& targetName, mode_t mode) : m_folderFd(folderFd)
    {
        const size_t limit = NameLimit(folderFd);
        const std::string stem = CutName(targetName, limit > kTemporaryOverhead ? limit - kTemporaryOverhead : 1);
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            m_name = "." + stem + "." + RandomLetters() + std::string(kTemporarySuffix);
            const int fd = ::openat(folderFd, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                    mode);
            if (fd < 0) {
                if (errno == EEXIST) {
                    continue;
                }
                m_systemError = LastSystemError();
                return;
            }
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            struct stat opened {};
            struct stat named {};
            if (::fstat(fd, &opened) == 0 && ::fstatat(folderFd, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                SameFile(opened, named)) {
                m_fd = fd;
                return;
            }
            // Another write's cleaning took it before it was locked.
            ::close(fd);
        }
        m_systemError = EEXIST;
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0 && !m_placed) {
            (void)::unlinkat(m_folderFd, m_name.c_str(), 0);
        }
        // Closing also lets go of the lock, only once the name is gone or
        // has become the target's.
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }

    bool Made() const { return m_fd >= 0; }
    int Get() const { return m_fd; }
    int SystemError() const { return m_systemError; }

    // Renames the file to `name`; the system's error number on failure.
    int Place(const std::string& name, Placement placement)
    {
        int result = 0;
        if (placement == Placement::Replace) {
            result = ::renameat(m_folderFd, m_name.c_str(), m_folderFd, name.c_str());
        } else {
            result = ::renameat2(m_folderFd, m_name.c_str(), m_folderFd, name.c_str(), RENAME_NOREPLACE);
            if (result != 0 && errno == EINVAL) {
                // A file system without the no-replace rename: a hard link
                // also fails where the name is taken.
                result = ::linkat(m_folderFd, m_name.c_str(), m_folderFd, name.c_str(), 0);
                if (result == 0) {
                    (void)::unlinkat(m_folderFd, m_name.c_str(), 0);
                }
            }
        }
        if (result != 0) {
            return LastSystemError();
        }
        m_placed = true;
        return 0;
    }

private:
    int m_folderFd;
    std::string m_name;
    int m_fd = -1;
    int m_systemError = 0;
    bool m_placed = false;
};

// The folder's lock, which every writer of a file in the folder holds from
// its last look at the target to the new file's taking its place: two
// writers of one file, in any threads or processes (another instance of
// the program), never both find the version they read and both replace it;
// the second finds the first one's file. The lock is the folder's own (an
// flock on it), so no lock file is left beside the target, and a link or
// another letter case that leads to the same folder takes the same lock. A
// file system that keeps no such locks leaves the write unlocked, as it
// was before writers locked.
class FolderLock {
public:
    FolderLock(int folderFd, FolderLocking locking) : m_folderFd(folderFd)
    {
        if (locking == FolderLocking::HeldByCaller) {
            return;
        }
        int result = 0;
        while ((result = ::flock(folderFd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        m_held = result == 0;
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock()
    {
        if (m_held) {
            (void)::flock(m_folderFd, LOCK_UN);
        }
    }

private:
    int m_folderFd;
    bool m_held = false;
};

// The permission bits, owner and group the new file gets.
void TakeOverAttributes(int fd, const WriteTarget& target)
{
    if (!target.exists) {
        return; // made with the new file's mode, less the umask
    }
    // Only the owner or a privileged user can keep the owner; the group
    // can be kept by an owner who belongs to it. Whatever the system
    // refuses stays the writer's own.
    if (::fchown(fd, target.info.st_uid, target.info.st_gid) != 0) {
        (void)::fchown(fd, static_cast<uid_t>(-1), target.info.st_gid);
    }
    (void)::fchmod(fd, target.info.st_mode & 07777);
}

// Whether the target is there and is no longer the version the caller
// expects.
bool ChangedSince(const FileWriteOptions& options, const WriteTarget& target)
{
    if (!options.unchangedSince || !target.exists) {
        return false;
    }
    const std::string path = target.folder == "/" ? "/" + target.name : target.folder + "/" + target.name;
    return !FileStillVersion(path, *options.unchangedSince);
}

// Writes the file; with Placement::NewName, `nameTaken` tells a name that
// something else has.
Status WriteFile(const std::string& path, const FileContentWriter& write, const FileWriteOptions& options,
                 Placement placement, bool* nameTaken = nullptr)
{
    Result<WriteTarget> resolved = ResolveTarget(path);
    if (!resolved.ok()) {
        return resolved.error();
    }
    const WriteTarget& target = resolved.value();
    if (ChangedSince(options, target)) {
        return Error{FileError::ChangedSinceRead, {}};
    }
    if (target.exists && placement == Placement::NewName) {
        if (nameTaken != nullptr) {
            *nameTaken = true;
        }
        return FileSystemFault(FileError::ReplaceFailed, EEXIST);
    }
    const Descriptor folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.Valid()) {
        return FileSystemFault(FileError::FolderUnusable, LastSystemError());
    }
    const size_t nameLimit = NameLimit(folder.Get());
    if (target.name.size() > nameLimit) {
        return Error{FileError::NameTooLong, std::to_string(nameLimit) + " bytes"};
    }
    if (target.exists && ::faccessat(folder.Get(), target.name.c_str(), W_OK, AT_EACCESS) != 0) {
        const int reason = LastSystemError();
        if (reason == EACCES || reason == EPERM || reason == EROFS) {
            return FileSystemFault(FileError::NotWritable, reason);
        }
        return FileSystemFault(FileError::FolderUnusable, reason);
    }
    RemoveStaleTemporaries(folder.Get());
    // A new file is made with the mode it would have had if made directly;
    // a replacing one privately, until it takes the old file's mode.
    TemporaryFile file(folder.Get(), target.name, target.exists ? 0600 : options.newFileMode & 07777);
    if (!file.Made()) {
        return FileSystemFault(FileError::FolderUnusable, file.SystemError());
    }
    FileOutput output(file.Get());
    const Status written = write(output);
    if (!written.ok()) {
        return written;
    }
    if (!output.Ok()) {
        return FileSystemFault(FileError::WriteFailed, output.SystemError());
    }
    const ContentDigest digest = output.Digest();
    TakeOverAttributes(file.Get(), target);
    if (::fsync(file.Get()) != 0) {
        return FileSystemFault(FileError::WriteFailed, LastSystemError());
    }
    FileStamp version;
    {
        const FolderLock lock(folder.Get(), options.folderLocking);
        // Looked at again at the last moment, under the lock: another
        // program may have written the target while this content was made.
        if (options.unchangedSince) {
            const Result<WriteTarget> now = ResolveTarget(path);
            if (now.ok() && ChangedSince(options, now.value())) {
                return Error{FileError::ChangedSinceRead, {}};
            }
        }
        if (const int reason = file.Place(target.name, placement); reason != 0) {
            if (nameTaken != nullptr) {
                *nameTaken = reason == EEXIST;
            }
            return FileSystemFault(FileError::ReplaceFailed, reason);
        }
        // The version written, as the rename left it (the rename sets its
        // change time), before another writer may replace it.
        version = StampOfDescriptor(file.Get());
        version.digest = digest;
    }
    // The rename reaches the disk with the folder's entries. The new file
    // is in place whatever this answers, so a failure here is not one of
    // the write.
    (void)::fsync(folder.Get());
    if (options.written != nullptr) {
        *options.written = version;
    }
    return Ok{};
}

} // namespace

bool FileOutput::Write(const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    size_t done = 0;
    while (m_systemError == 0 && done < size) {
        const ssize_t written = ::write(m_fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            m_systemError = written < 0 ? LastSystemError() : ENOSPC;
            break;
        }
        m_hasher.Add(bytes + done, static_cast<size_t>(written));
        done += static_cast<size_t>(written);
    }
    return m_systemError == 0;
}

Status ReplaceFile(const std::string& path, std::string_view bytes, const FileWriteOptions& options)
{
    return ReplaceFileWith(
        path,
        [bytes](FileOutput& output) -> Status {
            output.Write(bytes);
            return Ok{};
        },
        options);
}

Status ReplaceFileWith(const std::string& path, const FileContentWriter& write, const FileWriteOptions& options)
{
    return WriteFile(path, write, options, Placement::Replace);
}

namespace {

// The name a copy of `bytes` takes among "<base>", "<base>2", ... from
// number `from` on: the first that nothing has, or the first that holds
// the same bytes (a copy kept before, which then stands for it).
struct CopyName {
    std::string path;
    int number = 0;
    bool keptBefore = false;
};
std::optional<CopyName> NextCopyName(const std::string& base, const std::string& bytes, uint64_t maxBytes, int from)
{
    for (int n = from; n <= kMaxNumberedCopies; ++n) {
        const std::string candidate = n == 1 ? base : base + std::to_string(n);
        struct stat existing {};
        if (::lstat(candidate.c_str(), &existing) != 0) {
            return CopyName{candidate, n, false};
        }
        const Result<std::string> kept = ReadFileWhole(candidate, maxBytes);
        if (kept.ok() && kept.value() == bytes) {
            return CopyName{candidate, n, true};
        }
    }
    return std::nullopt;
}

Error TooManyCopies() { return Error{FileError::CopyFailed, std::to_string(kMaxNumberedCopies) + " copies are kept already"}; }

} // namespace

Result<std::string> NumberedCopyPath(const std::string& path, uint64_t maxBytes, std::string_view suffix)
{
    const Result<std::string> bytes = ReadFileWhole(path, maxBytes);
    if (!bytes.ok()) {
        return bytes.error();
    }
    const std::optional<CopyName> name = NextCopyName(ResolveExistingPath(path) + std::string(suffix), bytes.value(),
                                                      maxBytes, 1);
    if (!name) {
        return TooManyCopies();
    }
    return name->path;
}

Result<std::string> KeepNumberedCopy(const std::string& path, uint64_t maxBytes, std::string_view suffix,
                                     FolderLocking locking)
{
    const Result<std::string> bytes = ReadFileWhole(path, maxBytes);
    if (!bytes.ok()) {
        return bytes.error();
    }
    // The copy is as private as the file.
    FileWriteOptions options;
    options.folderLocking = locking;
    struct stat info {};
    if (::stat(ResolveExistingPath(path).c_str(), &info) == 0) {
        options.newFileMode = info.st_mode & 0777;
    }
    const std::string base = ResolveExistingPath(path) + std::string(suffix);
    const FileContentWriter content = [&bytes](FileOutput& output) -> Status {
        output.Write(bytes.value());
        return Ok{};
    };
    int lookedAgain = 0;
    int from = 1;
    while (const std::optional<CopyName> name = NextCopyName(base, bytes.value(), maxBytes, from)) {
        if (name->keptBefore) {
            return name->path;
        }
        bool nameTaken = false;
        const Status written = WriteFile(name->path, content, options, Placement::NewName, &nameTaken);
        if (written.ok()) {
            return name->path;
        }
        if (!nameTaken || ++lookedAgain >= kMaxNameAttempts) {
            return Error{FileError::CopyFailed, "\"" + name->path + "\": " + ErrorText(written.error())};
        }
        // Another writer took the name meanwhile: look at it again.
        from = name->number;
    }
    return TooManyCopies();
}

bool IsWriterTemporaryName(std::string_view name)
{
    // "." + name + "." + letters + suffix, the name at least one byte.
    if (name.size() < kTemporaryOverhead + 1 || name.front() != '.' ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
        return false;
    }
    const size_t lettersAt = name.size() - kTemporarySuffix.size() - kRandomLetters;
    if (name[lettersAt - 1] != '.') {
        return false;
    }
    for (size_t i = lettersAt; i < lettersAt + kRandomLetters; ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}
