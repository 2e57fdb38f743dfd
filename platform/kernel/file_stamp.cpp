// File stamps: identity, size and modification time of one version.
#include "platform/kernel/file_stamp.h"

#include "platform/kernel/path.h"

namespace {

// The coarsest step of modification times among the file systems a
// program folder or a drawing may sit on, in seconds.
constexpr time_t kTimestampStepSeconds = 2;

} // namespace

FileStamp StampOfInfo(const struct stat& info)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modified = info.st_mtim;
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

bool StampTooRecent(const FileStamp& stamp, const timespec& readAt)
{
    if (!stamp.exists) {
        return false;
    }
    return stamp.modified.tv_sec + kTimestampStepSeconds >= readAt.tv_sec;
}

timespec RealTimeNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}
