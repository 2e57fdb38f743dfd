// One version of a file on disk, as a writer must find it still to write
// over what a person read without losing what another program wrote since.
//
// A version is told by the file's identity (device and inode), its size and
// its modification time. The one writer puts every new content in place
// under a new inode, so a file written by this program in any process has
// a new stamp; a file changed in place by another program gets a new size
// or modification time.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <string>

#include "platform/base/api.h"

struct FileStamp {
    // Whether a file was at the path; the fields below are zero when not.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
    // Both stamps are of one file (device and inode), whatever its content.
    bool SameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

// The stamp of what the system's `stat` tells of a file.
NUVEX_PLATFORM_API FileStamp StampOfInfo(const struct stat& info);
// The stamp of the file at `path` (system or native form, a name not found
// as written looked up ignoring letter case, as the reader does; symbolic
// links followed); a stamp that does not exist when nothing is there or the
// path cannot be looked at.
NUVEX_PLATFORM_API FileStamp StampOfFile(const std::string& path);
// The stamp of an open file.
NUVEX_PLATFORM_API FileStamp StampOfDescriptor(int fd);

// Whether a stamp was modified too close to `readAt` (the time the file was
// read, on the system's real-time clock) to tell a later change of the same
// size in place: file systems keep modification times in steps of up to a
// second or two. A reader that keeps what it read should read such a file
// again rather than trust the stamp.
NUVEX_PLATFORM_API bool StampTooRecent(const FileStamp& stamp, const timespec& readAt);
// The system's real-time clock now, as StampTooRecent takes it.
NUVEX_PLATFORM_API timespec RealTimeNow();
