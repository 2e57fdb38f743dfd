// The add-in's small store files (the tool store and the machine store):
// reading one whole with the reason it could not be read, replacing one
// through a temporary file, and keeping a damaged one aside before anything
// rewrites it.
#pragma once

#include <string>

// How a store file could be read.
enum class StoreFileState : int {
    Read = 0,       // the text was read whole
    Missing = 1,    // there is no file at the path
    Unreadable = 2, // something is there that cannot be read as a file (a folder, a path through a file, no access)
};

struct StoreFileText {
    StoreFileState state = StoreFileState::Read;
    std::string text;
    // Why it could not be read ("it is a folder", the system's reason);
    // empty when it was read.
    std::string reason;
};

// Reads the file at `path` (system or "/" form) whole.
StoreFileText ReadStoreFile(const std::string& path);

// Writes `text` in place of the file at `path` through a temporary file in
// the same folder and a rename; false when any step fails (the old file is
// then as it was, and no temporary file is left), with the step and the
// system's reason in `reason` when one is given.
bool ReplaceFileContent(const std::string& path, const std::string& text, std::string* reason = nullptr);

// Where a damaged store at `path` is kept aside: "<path>.bad", or, when a
// file of other content already has that name, "<path>.bad2", "<path>.bad3",
// ... the first free one (or one that already holds the same bytes). In the
// system's path form.
std::string DamagedCopyPath(const std::string& path);

// Copies the store file at `path` to DamagedCopyPath(path) before it is
// rewritten. True with the copy's path in `copyPath`; false with the reason
// in `error` (nothing else changed).
bool KeepDamagedCopy(const std::string& path, std::string& copyPath, std::string& error);
