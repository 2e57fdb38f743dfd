// The add-in's small text files (the tool store, the machine store, the
// driver's settings): read whole through the platform's one reader, with
// the reason a file could not be read, and the copy a damaged store is kept
// as before anything rewrites it. They are written through the platform's
// one writer (ReplaceFile).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/base/result.h"
#include "platform/kernel/file_stamp.h"

// How a store file could be read.
enum class StoreFileState : int {
    Read = 0,       // the text was read whole
    Missing = 1,    // there is no file at the path
    Unreadable = 2, // something is there that cannot be read as this file (a folder, a pipe, a device, a
                    // file too large, no access, a path through a file)
};

struct StoreFileText {
    StoreFileState state = StoreFileState::Read;
    // The text, a byte-order mark and the CR of every CR LF dropped.
    std::string text;
    // Why it could not be read ("is a pipe, not a file", "cannot be opened
    // (Permission denied)", "is larger than 1024 bytes"); empty when it
    // was read.
    std::string reason;
    // The reader's error (file_error.h) when it was not read.
    std::optional<Error> error;
    // The version of the file read, with the digest of its bytes, or that
    // nothing was there: a write over the store checks that the file still
    // holds these bytes.
    FileStamp stamp;
};

// Reads the file at `path` (system or "/" form) whole as text: only a
// regular file, without blocking, of at most `maxBytes` bytes.
StoreFileText ReadStoreFile(const std::string& path, uint64_t maxBytes);

// Where a damaged store at `path` would be kept aside now: "<path>.bad",
// or, when a file of other content already has that name, "<path>.bad2",
// "<path>.bad3", ... the first free one (or one that already holds the same
// bytes). In the system's path form; "<path>.bad" when that cannot be told.
std::string DamagedCopyPath(const std::string& path, uint64_t maxBytes);

// Copies the store file at `path` aside as DamagedCopyPath names it, before
// it is rewritten; an earlier copy is never replaced. True with the copy's
// path in `copyPath`; false with the reason in `error` (nothing else
// changed).
bool KeepDamagedCopy(const std::string& path, uint64_t maxBytes, std::string& copyPath, std::string& error);
