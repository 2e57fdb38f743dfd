// Reading the shell's small text files.
#include "host/shell/addin_host/shell_files.h"

#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"

// A file the reader reports as Missing is a success with an empty optional. Every other read error
// is passed on unchanged, and a read file's text comes back inside the optional.
Result<std::optional<std::string>> ReadShellFile(const std::string& path, uint64_t maxBytes)
{
    Result<std::string> read = ReadFileWhole(path, maxBytes, FileTextMode::Text);
    if (!read.ok()) {
        if (IsFileError(read.error(), FileError::Missing)) {
            return std::optional<std::string>();
        }
        return read.error();
    }
    return std::optional<std::string>(std::move(read.value()));
}
