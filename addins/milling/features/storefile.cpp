// Store files: whole reads and damaged copies through the platform's one
// reader and writer.
#include "addins/milling/features/storefile.h"

#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/path.h"

namespace {

StoreFileText ReadStoreFileOnce(const std::string& path, uint64_t maxBytes)
{
    StoreFileText result;
    Result<std::string> read = ReadFileWhole(path, maxBytes, FileTextMode::Text, &result.stamp);
    if (read.ok()) {
        result.text = std::move(read.value());
        return result;
    }
    // Nothing whole was read: a write over the file names what stands there.
    result.stamp = StampOfFile(path);
    const Error& error = read.error();
    result.state = IsFileError(error, FileError::Missing) ? StoreFileState::Missing : StoreFileState::Unreadable;
    result.reason = error.code == ErrorCode(FileError::TooLarge) ? "is larger than " + error.context : ErrorText(error);
    result.error = error;
    return result;
}

} // namespace

StoreFileText ReadStoreFile(const std::string& path, uint64_t maxBytes)
{
    // Another running program writes a store by putting a whole new file in
    // its place: a read that met such a change reads the new one instead,
    // as the settings file's does. A file that keeps changing is told.
    StoreFileText read = ReadStoreFileOnce(path, maxBytes);
    for (int again = 1; again < kReadsOfAChangingFile && read.error && IsFileError(*read.error, FileError::Changed);
         ++again) {
        read = ReadStoreFileOnce(path, maxBytes);
    }
    return read;
}

std::string DamagedCopyPath(const std::string& path, uint64_t maxBytes)
{
    const Result<std::string> copy = NumberedCopyPath(path, maxBytes);
    return copy.ok() ? copy.value() : NativePath(path) + ".bad";
}

bool KeepDamagedCopy(const std::string& path, uint64_t maxBytes, std::string& copyPath, std::string& error)
{
    const Result<std::string> kept = KeepNumberedCopy(path, maxBytes);
    if (!kept.ok()) {
        error = IsFileError(kept.error(), FileError::CopyFailed)
                    ? "no copy can be kept beside it (" + kept.error().context + ")"
                    : "it cannot be read to be kept aside (" + ErrorText(kept.error()) + ")";
        return false;
    }
    copyPath = kept.value();
    return true;
}
