// Store files: whole reads, replacing writes and damaged copies.
#include "addins/milling/features/storefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"

namespace {

// More damaged copies of one store than this are not kept apart.
constexpr int kMaxDamagedCopies = 100;

bool Exists(const std::string& nativePath)
{
    struct stat status {};
    return ::lstat(nativePath.c_str(), &status) == 0;
}

// The file's bytes as they are; false when it cannot be read.
bool RawBytes(const std::string& nativePath, std::string& bytes)
{
    struct stat status {};
    if (::stat(nativePath.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
        return false;
    FILE* file = std::fopen(nativePath.c_str(), "rb");
    if (file == nullptr)
        return false;
    bytes.clear();
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace

StoreFileText ReadStoreFile(const std::string& path)
{
    StoreFileText result;
    const std::string native = NativePath(path);
    struct stat status {};
    if (::stat(native.c_str(), &status) != 0) {
        const int error = errno;
        result.state = error == ENOENT ? StoreFileState::Missing : StoreFileState::Unreadable;
        result.reason = std::strerror(error);
        return result;
    }
    if (S_ISDIR(status.st_mode)) {
        result.state = StoreFileState::Unreadable;
        result.reason = "a folder has its name";
        return result;
    }
    FILE* file = std::fopen(native.c_str(), "rb");
    if (file == nullptr) {
        result.state = StoreFileState::Unreadable;
        result.reason = std::strerror(errno);
        return result;
    }
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        result.text.append(chunk, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        result.state = StoreFileState::Unreadable;
        result.reason = std::strerror(error);
        result.text.clear();
        return result;
    }
    // Text files written elsewhere may end their lines with CR LF; the
    // stores read them as plain line ends.
    std::string text;
    text.reserve(result.text.size());
    for (size_t i = 0; i < result.text.size(); ++i)
        if (!(result.text[i] == '\r' && i + 1 < result.text.size() && result.text[i + 1] == '\n'))
            text += result.text[i];
    result.text = std::move(text);
    return result;
}

bool ReplaceFileContent(const std::string& path, const std::string& text, std::string* reason)
{
    const auto fail = [reason](const char* step, int error) {
        if (reason != nullptr)
            *reason = std::string(step) + ": " + (error != 0 ? std::strerror(error) : "the system gave no reason");
        return false;
    };
    const std::string temporary = NativePath(path) + ".new";
    FILE* file = OpenCFile(temporary.c_str(), "w");
    if (file == nullptr)
        return fail("the temporary file cannot be created", errno);
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const int writeError = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    if (!written || !flushed || !closed) {
        std::remove(temporary.c_str());
        return fail("the text cannot be written", !written || !flushed ? writeError : closeError);
    }
    if (std::rename(temporary.c_str(), NativePath(path).c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return fail("the file cannot be put in place", error);
    }
    return true;
}

std::string DamagedCopyPath(const std::string& path)
{
    const std::string native = NativePath(path);
    std::string current;
    const bool readable = RawBytes(native, current);
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const std::string candidate = native + ".bad" + (n == 1 ? std::string() : std::to_string(n));
        if (!Exists(candidate))
            return candidate;
        std::string kept;
        if (readable && RawBytes(candidate, kept) && kept == current)
            return candidate;
    }
    return native + ".bad" + std::to_string(kMaxDamagedCopies + 1);
}

bool KeepDamagedCopy(const std::string& path, std::string& copyPath, std::string& error)
{
    const std::string native = NativePath(path);
    std::string bytes;
    if (!RawBytes(native, bytes)) {
        error = "the store cannot be read to be kept aside";
        return false;
    }
    const std::string target = DamagedCopyPath(path);
    std::string kept;
    if (Exists(target)) {
        // The same damaged file was kept before: its copy stands.
        if (RawBytes(target, kept) && kept == bytes) {
            copyPath = target;
            return true;
        }
        error = "the copy " + target + " cannot be written: the name is taken";
        return false;
    }
    std::string reason;
    if (!ReplaceFileContent(target, bytes, &reason)) {
        error = "the copy " + target + " cannot be written (" + reason + ")";
        return false;
    }
    copyPath = target;
    return true;
}
