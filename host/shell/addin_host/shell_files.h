// The shell's small text files (add-in configuration, the language choice)
// as the shell reads them: through the one reader, telling a missing file
// from one that cannot be read. They are written with ReplaceFile
// (platform/kernel/file_write.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/result.h"

// The text of the file at `path` (a program path, read in text mode within
// `maxBytes`); std::nullopt when nothing is there. Anything else that
// cannot be read (a folder, a pipe, a device, a larger file, no
// permission) gives the reader's error (platform/kernel/file_error.h).
Result<std::optional<std::string>> ReadShellFile(const std::string& path, uint64_t maxBytes);
