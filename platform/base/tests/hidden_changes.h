// Changes of a file that what the system tells of it hides, for the rows of
// failure tables: a write in place of the same size with the file's times
// set back as they were, and a new file of the old one's times that takes
// the inode the old one freed. Only the change time, which the system sets,
// and the bytes tell them.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

// Writes `bytes` over the start of the file in place and sets its access
// and modification times back as they were; the size stays. False when a
// step fails.
inline bool WriteInPlaceTimesSetBack(const std::string& path, const std::string& bytes)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) {
        return false;
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    const bool done = ::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                      ::futimens(fd, times) == 0;
    ::close(fd);
    return done;
}

// Removes the file and makes a new one of `bytes` under its name with the
// old one's times, as a program that replaces files may; the system often
// gives the new file the inode just freed, which is asked for a few times.
// False when a step fails.
inline bool ReplaceUnderItsInode(const std::string& path, const std::string& bytes)
{
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        return false;
    }
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (::unlink(path.c_str()) != 0) {
            return false;
        }
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, before.st_mode & 07777);
        if (fd < 0) {
            return false;
        }
        const timespec times[2] = {before.st_atim, before.st_mtim};
        struct stat made {};
        const bool done = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                          ::futimens(fd, times) == 0 && ::fstat(fd, &made) == 0;
        ::close(fd);
        if (!done) {
            return false;
        }
        if (made.st_ino == before.st_ino) {
            break;
        }
    }
    return true;
}

// Returns once the system's coarse clock, which gives files their change
// times, is past the change time of the file at `path`, so that a change
// from then on shows in it.
inline void WaitForChangeTimeToPass(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return;
    }
    for (;;) {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (now.tv_sec > info.st_ctim.tv_sec ||
            (now.tv_sec == info.st_ctim.tv_sec && now.tv_nsec > info.st_ctim.tv_nsec)) {
            return;
        }
        ::sched_yield();
    }
}
