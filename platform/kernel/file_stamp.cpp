// File stamps: identity, size, modification and change time of one version,
// and whether a file is still that version.
#include "platform/kernel/file_stamp.h"

#include "platform/kernel/file_read.h"
#include "platform/kernel/path.h"

namespace {

// The coarsest step of modification and change times among the file
// systems a program folder or a drawing may sit on, in seconds.
constexpr time_t kTimestampStepSeconds = 2;

// Whether `time` lies more than the time step before `reference`.
bool WellBefore(const timespec& time, const timespec& reference)
{
    return time.tv_sec + kTimestampStepSeconds < reference.tv_sec;
}

} // namespace

FileStamp StampOfInfo(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
    stamp.changed = info.st_ctim;
    stamp.takenAt = RealTimeNow();
    return stamp;
}

FileStamp StampOfFile(const std::string& path)
{
    struct stat info {};
    if (::stat(ResolveExistingPath(path).c_str(), &info) != 0) {
        return FileStamp{};
    }
    return StampOfInfo(info);
}

FileStamp StampOfDescriptor(int fd)
{
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        return FileStamp{};
    }
    return StampOfInfo(info);
}

bool FileStillVersion(const std::string& path, const FileStamp& stamp)
{
    const FileStamp now = StampOfFile(path);
    if (!stamp.exists || !now.exists) {
        return !stamp.exists && !now.exists;
    }
    // Every change since the stamp was taken would have given the file a
    // later change time.
    if (now == stamp && WellBefore(stamp.changed, stamp.takenAt)) {
        return true;
    }
    if (!stamp.digest) {
        return now == stamp;
    }
    if (now.size != stamp.size) {
        return false;
    }
    const Result<FileStamp> read = ReadFileVersion(path, static_cast<uint64_t>(stamp.size));
    return read.ok() && read.value().digest == stamp.digest;
}

bool StampTooRecent(const FileStamp& stamp, const timespec& readAt)
{
    if (!stamp.exists) {
        return false;
    }
    return !WellBefore(stamp.modified, readAt) || !WellBefore(stamp.changed, readAt);
}

timespec RealTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}
