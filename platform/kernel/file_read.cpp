// The one reader of outside files: regular files only, without blocking,
// within a size limit.
#include "platform/kernel/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/kernel/file_error.h"
#include "platform/kernel/path.h"

namespace {

// The UTF-8 byte-order mark a text may begin with.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The code for something at a path that is not a regular file.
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

// A missing file's context: the names of its folder that differ from its
// name only in letter case (two or more: one alone would have been read),
// which a person may have meant; the first few of them, the others counted.
std::string NamesDifferingInCaseText(const std::string& native)
{
    constexpr size_t kNamed = 5;
    const std::vector<std::string> names = NamesDifferingInCase(native);
    if (names.size() < 2) {
        return {};
    }
    std::string text = "its folder holds ";
    const size_t named = std::min(names.size(), kNamed);
    for (size_t i = 0; i < named; ++i) {
        const bool lastNamed = i + 1 == named && named == names.size();
        text += i == 0 ? "" : (lastNamed ? " and " : ", ");
        text += "\"" + names[i] + "\"";
    }
    if (named < names.size()) {
        text += " and " + std::to_string(names.size() - named) + " more";
    }
    return text + ", which differ from it only in letter case";
}

Error TooLargeFault(uint64_t maxBytes) { return Error{FileError::TooLarge, std::to_string(maxBytes) + " bytes"}; }

// The descriptor of a regular file at `native`, its size checked; the
// descriptor blocks again for reads.
Result<int> OpenRegular(const std::string& native, uint64_t maxBytes, FileStamp& stamp)
{
    // Taken before the file is looked at: a change after it gives the file
    // a later change time.
    const timespec takenAt = RealTimeNow();
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int reason = errno;
        if (reason == ENOENT) {
            return Error{FileError::Missing, NamesDifferingInCaseText(native)};
        }
        // A socket cannot be opened at all; say what it is.
        struct stat info {};
        if (::stat(native.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            return Error{KindFault(info.st_mode), {}};
        }
        return FileSystemFault(FileError::CannotOpen, reason);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int reason = errno;
        ::close(fd);
        return FileSystemFault(FileError::CannotOpen, reason);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return Error{KindFault(info.st_mode), {}};
    }
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return TooLargeFault(maxBytes);
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    stamp = StampOfInfo(info);
    stamp.takenAt = takenAt;
    return fd;
}

FileReadBlockHook& BlockHook()
{
    static FileReadBlockHook hook;
    return hook;
}

Error ChangedFault(std::string how) { return Error{FileError::Changed, std::move(how)}; }

// Drops a leading UTF-8 byte-order mark and the CR of every CR LF pair.
bool StartsWithByteOrderMark(const std::string& bytes) { return bytes.compare(0, 3, kByteOrderMark) == 0; }

std::string AsText(std::string bytes)
{
    size_t from = 0;
    if (StartsWithByteOrderMark(bytes)) {
        from = 3;
    }
    size_t to = 0;
    for (size_t i = from; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            continue;
        }
        bytes[to++] = bytes[i];
    }
    bytes.resize(to);
    return bytes;
}

} // namespace

Result<std::string> ReadFileWhole(const std::string& path, uint64_t textBytes, FileTextMode mode, FileStamp* version)
{
    // A text's limit is of its text: a byte-order mark before it is read
    // beyond the limit.
    const uint64_t maxBytes = mode == FileTextMode::Text ? textBytes + kByteOrderMark.size() : textBytes;
    Result<ReadableFile> file = ReadableFile::Open(path, maxBytes);
    if (!file.ok()) {
        return IsFileError(file.error(), FileError::TooLarge) ? TooLargeFault(textBytes) : file.error();
    }
    ContentHasher hasher;
    const int fd = file.value().Descriptor();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(file.value().Size()));
    char block[65536];
    for (;;) {
        // One byte more than the limit tells a file that grew past it.
        const uint64_t left = maxBytes - bytes.size();
        const size_t want = left < sizeof block ? static_cast<size_t>(left) + 1 : sizeof block;
        const ssize_t got = ::read(fd, block, want);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileSystemFault(FileError::ReadFailed, errno);
        }
        if (got == 0) {
            break;
        }
        bytes.append(block, static_cast<size_t>(got));
        if (version != nullptr) {
            hasher.Add(block, static_cast<size_t>(got));
        }
        if (bytes.size() > maxBytes) {
            return TooLargeFault(textBytes);
        }
        FileBlockRead(bytes.size());
    }
    // Bytes of a file that changed meanwhile may be parts of two versions:
    // they are no version at all.
    if (Status unchanged = file.value().CheckUnchanged(bytes.size()); !unchanged.ok()) {
        return unchanged.error();
    }
    if (bytes.size() > textBytes && !StartsWithByteOrderMark(bytes)) {
        return TooLargeFault(textBytes);
    }
    if (version != nullptr) {
        *version = file.value().Version();
        version->digest = hasher.Finish();
    }
    return mode == FileTextMode::Text ? AsText(std::move(bytes)) : std::move(bytes);
}

Result<FileStamp> ReadFileVersion(const std::string& path, uint64_t maxBytes)
{
    Result<ReadableFile> file = ReadableFile::Open(path, maxBytes);
    if (!file.ok()) {
        return file.error();
    }
    return file.value().ReadVersion();
}

Result<ReadableFile> ReadableFile::Open(const std::string& path, uint64_t maxBytes)
{
    const std::string native = ResolveExistingPath(path);
    FileStamp stamp;
    Result<int> fd = OpenRegular(native, maxBytes, stamp);
    if (!fd.ok()) {
        return fd.error();
    }
    return ReadableFile(fd.value(), stamp, native);
}

Status ReadableFile::CheckUnchanged(std::optional<uint64_t> bytesRead) const
{
    struct stat now {};
    if (::fstat(m_fd, &now) != 0) {
        return FileSystemFault(FileError::ReadFailed, errno);
    }
    const auto sizeNow = static_cast<uint64_t>(now.st_size);
    if (sizeNow != m_size) {
        return ChangedFault("its size went from " + std::to_string(m_size) + " to " + std::to_string(sizeNow) +
                            " bytes");
    }
    if (bytesRead && *bytesRead != m_size) {
        return ChangedFault(std::to_string(*bytesRead) + " of its " + std::to_string(m_size) + " bytes were read");
    }
    if (now.st_mtim.tv_sec != m_stamp.modified.tv_sec || now.st_mtim.tv_nsec != m_stamp.modified.tv_nsec) {
        return ChangedFault("it was written to");
    }
    // A writer that renames a new version into place leaves the descriptor
    // on the old one: the name now stands for another file.
    struct stat named {};
    if (::stat(m_path.c_str(), &named) != 0) {
        return ChangedFault(errno == ENOENT ? "it was removed" : "its name cannot be looked at now");
    }
    if (named.st_dev != m_stamp.device || named.st_ino != m_stamp.inode) {
        return ChangedFault("another file took its name");
    }
    // A writer may set the modification time back as it was; the change
    // time, which the system sets, tells the write all the same.
    if (StampOfInfo(now) != m_stamp) {
        return ChangedFault("it was written to");
    }
    return Ok{};
}

Result<FileStamp> ReadableFile::ReadVersion() const
{
    ContentHasher hasher;
    char block[65536];
    uint64_t offset = 0;
    for (;;) {
        // One byte more than the size opened tells a file that grew.
        const uint64_t left = m_size + 1 - offset;
        const size_t want = left < sizeof block ? static_cast<size_t>(left) : sizeof block;
        if (want == 0) {
            break;
        }
        const ssize_t got = ::pread(m_fd, block, want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return FileSystemFault(FileError::ReadFailed, errno);
        }
        if (got == 0) {
            break;
        }
        offset += static_cast<uint64_t>(got);
        if (offset > m_size) {
            break;
        }
        hasher.Add(block, static_cast<size_t>(got));
    }
    if (Status unchanged = CheckUnchanged(offset); !unchanged.ok()) {
        return unchanged.error();
    }
    FileStamp version = m_stamp;
    version.digest = hasher.Finish();
    return version;
}

void SetFileReadBlockHook(FileReadBlockHook hook) { BlockHook() = std::move(hook); }

void FileBlockRead(uint64_t bytesRead)
{
    if (BlockHook()) {
        BlockHook()(bytesRead);
    }
}

std::optional<Error> NonRegularFileAt(const std::string& path)
{
    struct stat info {};
    if (::stat(ResolveExistingPath(path).c_str(), &info) != 0 || S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return Error{KindFault(info.st_mode), {}};
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_size(other.m_size), m_stamp(other.m_stamp),
      m_path(std::move(other.m_path))
{
}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_size = other.m_size;
        m_stamp = other.m_stamp;
        m_path = std::move(other.m_path);
    }
    return *this;
}

ReadableFile::~ReadableFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::vector<size_t> LinesHoldingNul(std::string_view text)
{
    std::vector<size_t> lines;
    size_t line = 1;
    for (char c : text) {
        if (c == '\n') {
            ++line;
        } else if (c == '\0' && (lines.empty() || lines.back() != line)) {
            lines.push_back(line);
        }
    }
    return lines;
}

Error NulByteOnLine(size_t line) { return Error{FileError::NulByte, "line " + std::to_string(line)}; }

Error TrailingDataAt(uint64_t offset) { return Error{FileError::TrailingData, "at byte " + std::to_string(offset)}; }
