// The shell's small text files (add-in configuration, the language choice)
// as the shell reads and writes them: a read that tells a missing file from
// one that cannot be read, and a write that never leaves a half-written file
// in the old one's place.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/shell/addin_host/shell_error.h"
#include "platform/base/result.h"

// The first `maxBytes` bytes of the file at `path` (a program path, read in
// text mode); std::nullopt when no file is there. A file that is there and
// cannot be read (a folder in its place, a path through a regular file, a
// read error) gives `unreadable` with the system's reason.
Result<std::optional<std::string>> ReadShellFile(const std::string& path, size_t maxBytes, ShellError unreadable);

// Writes `text` to "<path>.new" and renames it over `path`, so that a
// failed write keeps the old file as it was. `notWritten` with the system's
// reason on failure, with "<path>.new" removed.
Status ReplaceShellFile(const std::string& path, std::string_view text, ShellError notWritten);
