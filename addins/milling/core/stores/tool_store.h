// CToolList: the tool store, the add-in's list of cutting tools, kept in the
// text file "Toolstore/toolstore.dat" under the program folder. Every user
// reads the file afresh; the tool store dialog writes it.
//
// File format (text): the tool count on its own line, then per tool two
// lines, its name (the whole line, leading blanks included) and
//
//     type diameter length cut-length radius angle spindle plunge feed radial-step vertical-step
//
// with type 1 for a mill and 2 for a drill, each value followed by one blank
// except the last, which ends the line. Values are written in six decimals
// ("6.000000") where those read back to the same number, else in as many
// decimals as that takes; any decimal form reads. A UTF-8 byte-order mark
// before the count is passed over; no line may hold a zero byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_error.h"
#include "addins/milling/features/millingparams.h"
#include "addins/milling/features/storefile.h"
#include "include/nctokens.h"
#include "platform/kernel/file_write.h"

// Longest tool name the store reads and writes (the file's readers keep a
// name in 1024 bytes with its terminator).
inline constexpr size_t kMaxToolNameLength = 1023;
// The most tools one store holds: a larger count is taken for a damaged
// one, and a larger list is not written.
inline constexpr long kMaxToolCount = 100000;
// The largest tool store read (a full store of names of some 500
// characters); a larger list is not written.
inline constexpr uint64_t kToolStoreMaxBytes = 64u << 20;

// The largest diameter, corner radius, cut length or length of a tool: no
// feature machines with a larger one, since its toolpath would lie beyond
// the numbers an NC program holds.
inline constexpr double kLargestToolSize = kNcCoordinateMax;
// The first of those four that is larger, named as a person reads it
// ("Diameter 1e+70"); empty when none is.
std::string ToolTooLargeText(const CToolRecord& tool);

inline constexpr int kToolTypeMill = 1;
inline constexpr int kToolTypeDrill = 2;

// One fault of a store's text: what, on which 1-based line, and what was
// done about it where that is more than leaving the tool out.
struct ToolStoreProblem {
    StrimoError status;
    int line = 0;
    std::string detail; // e.g. the new name of a tool whose name was taken
};

// The outcome of a read: the first fault (none, and line 0, when there was
// none) and every fault in file order. The tools on good lines are read
// whatever else the file holds.
struct ToolStoreReadResult {
    std::optional<StrimoError> status;
    int line = 0;
    std::vector<ToolStoreProblem> problems;
    // The reason a file that could not be opened gave.
    std::string reason;
    // The version of the file read (Read only), or that there was none.
    FileStamp stamp;

    bool Whole() const { return !status.has_value(); }
    // Read, but with faults: the file is not what a save would write, so it
    // is kept aside before it is rewritten.
    bool Damaged() const
    {
        return status.has_value() && status != StrimoError::ToolStoreMissing &&
               status != StrimoError::ToolStoreCannotOpen;
    }
    // The first fault as an error: its code, and the store's path with the
    // line, or with the reason the file could not be opened. Only for a
    // read that was not whole.
    Error FirstError(const std::string& path) const;
};

// What a person is told of a read that was not whole: the store's path and
// each fault with its line (the first few of many), e.g.
// "/p/Toolstore/toolstore.dat, line 7: a tool in the tool store does not
// have a type and ten numbers". Empty for a whole read.
std::string ToolStoreReadMessage(const std::string& path, const ToolStoreReadResult& read);

class CToolList {
public:
    CToolList() = default;
    virtual ~CToolList() = default;

    // Empties the list and reads the file tool by tool: every tool whose
    // two lines match the format is kept, every other is left out and
    // reported by line. Names are unique in a list, since commands choose a
    // tool by its name: a tool with the name of one before it is kept as
    // "name (2)" (the least number free) and reported by its name's line.
    // 1 when the file was read whole, 0 otherwise.
    int ReadToolStore(const char* path);
    ToolStoreReadResult Read(const std::string& path);
    // Reads the file's text; the same rules.
    ToolStoreReadResult Parse(const std::string& text);
    // The mills (type 1) of the list, by name in list order.
    std::vector<std::string> MillNames() const;

    // Writes the whole list in place of the file through the platform's
    // one writer, so a failed write keeps the old file. 1, or 0 when
    // nothing was written.
    int Write(const char* path) const;
    // ToolStoreUnsavableName naming the tool, ToolStoreChangedOnDisk when
    // `options.unchangedSince` is given and another program wrote the file
    // since (nothing written), or ToolStoreCannotWrite naming the path and
    // the system's reason.
    [[nodiscard]] Status Save(const std::string& path, const FileWriteOptions& options = {}) const;
    // The file's text for the list; ToolStoreUnsavableName, naming the
    // tool by its 1-based place, when a name cannot be stored,
    // ToolStoreDuplicateName when a tool has the name of one before it (it
    // would read back under another), ToolStoreTooManyTools for more than
    // kMaxToolCount tools and ToolStoreTooLarge for a text longer than
    // kToolStoreMaxBytes.
    [[nodiscard]] Result<std::string> Format() const;

    // The first tool whose name equals `name` byte for byte; -1 when none.
    int FindByName(const std::string& name) const;

    size_t size() const { return m_tools.size(); }
    bool empty() const { return m_tools.empty(); }
    CToolRecord& operator[](size_t index) { return m_tools.at(index); }
    const CToolRecord& operator[](size_t index) const { return m_tools.at(index); }
    std::vector<CToolRecord>& Tools() { return m_tools; }
    const std::vector<CToolRecord>& Tools() const { return m_tools; }

private:
    std::vector<CToolRecord> m_tools;
};

// Which tools of the store a command offers.
enum class OfferedTools { Mills, Any };
// What a command that offers the store's tools tells the person once it has
// read the store into `tools`, or empty when there is nothing to tell: that
// the store is missing, cannot be opened or holds no tool to offer, and the
// lines a store read with faults left out.
std::string ToolStoreNotice(const std::string& path, const ToolStoreReadResult& read, const CToolList& tools,
                            OfferedTools offered);

// "<program folder>/Toolstore/toolstore.dat".
std::string ToolStorePath(const std::string& programFolder);
