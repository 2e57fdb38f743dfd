// CPostprocessorSettings and CPostprocessorList: the machine store, the list
// of machines (postprocessor names) with the switches that shape the NC text
// written for each, kept in the text file "\Toolstore\poststore.dat" under
// the program folder.
//
// File format (text, decimal numbers): the entry count on its own line, then
// per entry the name line (to the end of the line, blanks included), a line
// "modal separator", a line with the current flag and a line with the
// line-number switch:
//
//     2
//     Power Control CNC
//     1 0
//     1
//     0
//     ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/features/featureresult.h"
#include "platform/kernel/file_stamp.h"
#include "platform/kernel/file_write.h"

// Longest machine name the store reads and writes, in characters (the
// readers of the file keep a name line in 1024 bytes with its terminator).
inline constexpr size_t kMaxMachineNameLength = 1023;
// The largest machine store read (some 16 000 machines of the longest
// names); a larger list is not written.
inline constexpr uint64_t kMachineStoreMaxBytes = 16u << 20;


// One fault of the store's text: what, and on which 1-based line.
struct MachineStoreProblem {
    FeatureError status;
    int line = 0;
};

// How the last read of a list went: the first fault (none for a whole
// read) and every fault in file order. The entries of good lines are read
// whatever else the file holds.
struct MachineStoreRead {
    std::optional<FeatureError> status;
    std::vector<MachineStoreProblem> problems;
    // The reason a file that could not be opened gave.
    std::string reason;
    // The version of the file read (Load and Read), or that there was none.
    FileStamp stamp;

    bool Whole() const { return !status.has_value(); }
    // Read, but with faults: the file is kept aside before it is rewritten.
    bool Damaged() const
    {
        return status.has_value() && status != FeatureError::MachineStoreMissing &&
               status != FeatureError::MachineStoreCannotOpen;
    }
    // The first fault as an error: its code, and `path` with the line or
    // with the reason the file could not be opened. Only for a read that
    // was not whole.
    Error FirstError(const std::string& path) const;
};

// What a person is told of a read that was not whole: the store's path and
// each fault with its line (the first few of many). Empty for a whole read.
std::string MachineStoreReadMessage(const std::string& path, const MachineStoreRead& read);

class CPostprocessorSettings {
public:
    std::string name;
    int modal = 0;       // non-zero: a motion code only when it changes
    int separator = 0;   // non-zero: a blank between the words of a block
    int current = 0;     // non-zero on the current machine's entry
    int lineNumbers = 0; // non-zero: every block begins with an N word

    CPostprocessorSettings() = default;
    CPostprocessorSettings(const CPostprocessorSettings&) = default;
    CPostprocessorSettings& operator=(const CPostprocessorSettings&) = default;
    virtual ~CPostprocessorSettings() = default;

    // Copies the name and its terminator into `buffer`, which holds at
    // least kMaxMachineNameLength + 1 bytes; a longer name (which the store
    // never reads or writes) is cut to fit. Returns 1.
    int GetName(char* buffer) const;
    // The same into a buffer of `size` bytes (cut to size - 1 characters);
    // 0 for a null buffer or size 0.
    int GetName(char* buffer, size_t size) const;
};

class CPostprocessorList {
public:
    CPostprocessorList() = default;
    virtual ~CPostprocessorList() = default;

    // Empties the list and reads the file entry by entry: every entry
    // that matches the format is kept, every other is left out and its
    // line kept in LastRead(). 1 when the file was opened, 0 when it could
    // not be (empty list); LastRead() tells whether it was read whole.
    int Load(const char* path);
    // The same, failing with the first fault (its line, or the reason the
    // file could not be opened) unless the file was read whole.
    [[nodiscard]] Status Read(const char* path);
    // Reads the store's text, as Read reads the file's.
    [[nodiscard]] Status ReadText(std::string text);
    // The text Write writes for the whole list; MachineStoreUnsavableName,
    // naming the entry (and `text` untouched), when a name cannot be stored,
    // MachineStoreTooLarge when the text would pass kMachineStoreMaxBytes.
    [[nodiscard]] Status FormatText(std::string& text) const;
    // How the last Load or Read went.
    const MachineStoreRead& LastRead() const { return m_lastRead; }
    // Writes the whole list in place of the file through the platform's one
    // writer, so a failed write leaves the old file as it was. 1, or 0 when
    // the file cannot be written or a name cannot be stored (nothing
    // written).
    int Save(const char* path) const;
    // MachineStoreUnsavableName, MachineStoreChangedOnDisk when
    // `options.unchangedSince` is given and another program wrote the file
    // since (nothing written), or MachineStoreCannotWrite naming the path
    // and the system's reason.
    [[nodiscard]] Status Write(const char* path, const FileWriteOptions& options = {}) const;

    // The index of the first entry whose current flag is set; the count
    // (not an entry) when none is.
    int GetCurrent() const;
    // The switches to write NC text with: the current entry's, or a default
    // machine (empty name, every switch off) when the list is empty or no
    // entry is current.
    CPostprocessorSettings GetCurrentOrDefault() const;
    // The first entry whose name equals `name` exactly; -1 when none does.
    int FindByName(const char* name) const;

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CPostprocessorSettings& operator[](size_t index) { return m_entries.at(index); }
    const CPostprocessorSettings& operator[](size_t index) const { return m_entries.at(index); }
    std::vector<CPostprocessorSettings>& Entries() { return m_entries; }
    const std::vector<CPostprocessorSettings>& Entries() const { return m_entries; }

private:
    std::vector<CPostprocessorSettings> m_entries;
    MachineStoreRead m_lastRead;
};

// "<program folder>\Toolstore\poststore.dat".
std::string MachineStorePath(const std::string& programFolder);
