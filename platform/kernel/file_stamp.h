// One version of a file on disk, as a writer must find it still to write
// over what a person read without losing what another program wrote since.
//
// What the system tells of a file (its identity, size, modification time
// and change time) tells a version only as finely as the file system keeps
// its times, a second or two on some; the modification time can also be
// set back by any program. The change time cannot: the system sets it to
// the time of every change of the file. A stamp that comes from a whole
// read or a write of the file also holds the digest of its bytes, and then
// the bytes decide whether a file is still that version (FileStillVersion):
// a `touch` or a new file of the same bytes is no change, a change in place
// of the same size within the time step, or under the times set back, is.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>

#include "platform/base/api.h"
#include "platform/kernel/content_digest.h"

struct FileStamp {
    // Whether a file was at the path; the fields below are zero when not.
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    // The time of the last change of the file's bytes or attributes, which
    // the system sets and no program can set back.
    timespec changed{};
    // When the stamp was taken, on the system's real-time clock: before the
    // bytes were read, or once the file written was in place.
    timespec takenAt{};
    // The digest of the bytes of this version, when the stamp comes with
    // them (a whole read or a write).
    std::optional<ContentDigest> digest;

    // The same as the system tells it: identity, size and both times (not
    // the digest, nor when the stamps were taken).
    bool operator==(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
               changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
    // Both stamps are of one file (device and inode), whatever its content.
    bool SameFile(const FileStamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
};

// The stamp of what the system's `stat` tells of a file, taken now.
NUVEX_PLATFORM_API FileStamp StampOfInfo(const struct stat& info);
// The stamp of the file at `path` (system or native form, a name not found
// as written looked up ignoring letter case, as the reader does; symbolic
// links followed); a stamp that does not exist when nothing is there or the
// path cannot be looked at. It holds no digest.
NUVEX_PLATFORM_API FileStamp StampOfFile(const std::string& path);
// The stamp of an open file, without a digest.
NUVEX_PLATFORM_API FileStamp StampOfDescriptor(int fd);

// Whether the file at `path` is still the version `stamp` tells:
// - a stamp of no file: nothing is there;
// - a file that the system tells as the stamp does (identity, size and
//   both times), when its change time lies more than the file system's
//   time step before the stamp was taken, so that no later change can
//   share it;
// - otherwise, when the stamp holds a digest, a file of the same bytes,
//   read whole now (a file that changes while it is read is not);
// - without a digest, a file the system tells as the stamp does.
// False when nothing is there any more for a stamp of a file.
NUVEX_PLATFORM_API bool FileStillVersion(const std::string& path, const FileStamp& stamp);

// Whether a stamp was modified or changed too close to `readAt` (the time
// the file was read, on the system's real-time clock) to tell a later
// change of the same size in place: file systems keep these times in steps
// of up to a second or two. A reader that keeps what it read should read
// such a file again rather than trust the stamp.
NUVEX_PLATFORM_API bool StampTooRecent(const FileStamp& stamp, const timespec& readAt);
// The system's real-time clock now, as StampTooRecent takes it.
NUVEX_PLATFORM_API timespec RealTimeNow();
