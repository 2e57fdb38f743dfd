// Reading and replacing the shell's small text files.
#include "host/shell/addin_host/shell_files.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

} // namespace

Result<std::optional<std::string>> ReadShellFile(const std::string& path, size_t maxBytes, ShellError unreadable)
{
    errno = 0;
    FileHandle file(OpenCFile(path.c_str(), "r"));
    if (!file) {
        if (errno == ENOENT) {
            return std::optional<std::string>();
        }
        return ShellSystemFault(unreadable, errno);
    }
    std::string text(maxBytes, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    if (std::ferror(file.get())) {
        return ShellSystemFault(unreadable, errno);
    }
    return std::optional<std::string>(std::move(text));
}

Status ReplaceShellFile(const std::string& path, std::string_view text, ShellError notWritten)
{
    const std::string written = path + ".new";
    errno = 0;
    FileHandle file(OpenCFile(written.c_str(), "w"));
    if (!file) {
        return ShellSystemFault(notWritten, errno);
    }
    const bool complete = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    int error = complete ? 0 : errno;
    const bool closed = std::fclose(file.release()) == 0;
    error = error != 0 || closed ? error : errno;
    if (!complete || !closed || std::rename(NativePath(written).c_str(), NativePath(path).c_str()) != 0) {
        error = error != 0 ? error : errno;
        std::remove(NativePath(written).c_str());
        return ShellSystemFault(notWritten, error);
    }
    return Ok{};
}
