// CToolList: reading and writing toolstore.dat.
#include "addins/milling/core/stores/tool_store.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "addins/milling/features/numbertext.h"
#include "objectmodel/tolerance.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/path.h"

namespace {

// The file's lines, without their line ends (a carriage return before a
// line end is dropped too).
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t'))
            ++position;
        size_t end = position;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        if (end > position)
            words.push_back(line.substr(position, end - position));
        position = end;
    }
    return words;
}

// How a word reads as a number of the store.
enum class NumberWord { Read, NotANumber, OutOfRange };

// A whole number in decimal, with an optional sign; its digits may pass any
// range.
bool IsWholeNumber(const std::string& word)
{
    const size_t digits = !word.empty() && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    return word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
}

// A whole number within [minimum, maximum]: OutOfRange for a whole number
// past either (also one past any long).
NumberWord ParseLong(const std::string& word, long minimum, long maximum, long& value)
{
    if (!IsWholeNumber(word))
        return NumberWord::NotANumber;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (errno == ERANGE || parsed < minimum || parsed > maximum)
        return NumberWord::OutOfRange;
    value = parsed;
    return NumberWord::Read;
}

// A finite number in any decimal form: OutOfRange for a number whose
// magnitude passes the largest double ("1e400"), NotANumber for any other
// word that is no finite number ("fast", "nan", "inf").
NumberWord ParseFinite(const std::string& word, double& value)
{
    if (word.empty())
        return NumberWord::NotANumber;
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(word.c_str(), &end);
    if (end == nullptr || *end != '\0')
        return NumberWord::NotANumber;
    if (std::isinf(parsed) && errno == ERANGE)
        return NumberWord::OutOfRange;
    if (!std::isfinite(parsed))
        return NumberWord::NotANumber;
    value = parsed;
    return NumberWord::Read;
}

// The slots in file order after the type: diameter, length, cut length,
// radius, angle, spindle, plunge, feed, radial step, vertical step.
double CToolRecord::* const kFileOrder[] = {
    &CToolRecord::diameter,     &CToolRecord::length,      &CToolRecord::cutLength,
    &CToolRecord::cornerRadius, &CToolRecord::angle,       &CToolRecord::spindleSpeed,
    &CToolRecord::plungeSpeed,  &CToolRecord::feedSpeed,   &CToolRecord::radialStep,
    &CToolRecord::verticalStep,
};

bool HoldsZeroByte(const std::string& line) { return line.find('\0') != std::string::npos; }

// The tool on two lines, or the fault that keeps it out, with the line
// (0 the name's, 1 the values') it is on. A zero byte would cut the name
// or the values short wherever they are read as C strings, so a line that
// holds one is never taken for what it seems to say.
std::optional<StrimoError> ParseTool(const std::string& name, const std::string& valueLine, CToolRecord& tool,
                                     size_t& faultLine)
{
    faultLine = 0;
    if (HoldsZeroByte(name))
        return StrimoError::ToolStoreZeroByte;
    if (name.empty())
        return StrimoError::ToolStoreEmptyName;
    if (name.size() > kMaxToolNameLength)
        return StrimoError::ToolStoreNameTooLong;
    tool.name = name;
    faultLine = 1;
    if (HoldsZeroByte(valueLine))
        return StrimoError::ToolStoreZeroByte;
    const std::vector<std::string> values = Words(valueLine);
    if (values.size() != 11)
        return StrimoError::ToolStoreBadValues;
    // A word that is no number at all says the line is not a tool's; a
    // number beyond the range the store keeps is told as such.
    bool outOfRange = false;
    long type = 0;
    const NumberWord typeRead = ParseLong(values[0], INT32_MIN, INT32_MAX, type);
    if (typeRead == NumberWord::NotANumber)
        return StrimoError::ToolStoreBadValues;
    outOfRange = typeRead == NumberWord::OutOfRange;
    tool.toolType = static_cast<int32_t>(type);
    for (size_t k = 0; k < 10; ++k) {
        const NumberWord read = ParseFinite(values[k + 1], tool.*kFileOrder[k]);
        if (read == NumberWord::NotANumber)
            return StrimoError::ToolStoreBadValues;
        outOfRange = outOfRange || read == NumberWord::OutOfRange;
    }
    if (outOfRange)
        return StrimoError::ToolStoreValueOutOfRange;
    if (!ToolTooLargeText(tool).empty())
        return StrimoError::ToolStoreToolTooLarge;
    return std::nullopt;
}

bool Blank(const std::string& line) { return Words(line).empty(); }

// The names of a list as it is read, and a free name for a tool whose name
// is taken: "name (2)", or the least number above it that is free, the name
// cut to fit the store's longest name. Lookups are hashed and each name
// renamed remembers its next number, so a store of many tools of one name
// reads in time in proportion to its size.
class CTakenNames {
public:
    bool Has(const std::string& name) const { return m_taken.count(name) != 0; }
    void Add(const std::string& name) { m_taken.insert(name); }
    std::string Free(const std::string& name)
    {
        size_t& number = m_next.try_emplace(name, 2).first->second;
        for (;; ++number) {
            const std::string suffix = " (" + std::to_string(number) + ")";
            std::string candidate = name.substr(0, kMaxToolNameLength - suffix.size()) + suffix;
            if (!Has(candidate))
                return candidate;
        }
    }

private:
    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, size_t> m_next;
};

// A value as the store writes it: in six decimals when those read back to
// the same number, as every value of an ordinary tool does, else in as
// many decimals as it takes, so that no rewrite of the store changes a
// value (0.0000004 stays 0.0000004, never 0).
std::string StoreNumber(double value)
{
    char text[64];
    if (std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%f", value);
        if (Exactly(std::strtod(text, nullptr), value))
            return text;
    }
    // The shortest fixed form that reads back exactly: at most some 330
    // characters for the smallest and largest doubles.
    char exact[400];
    const std::to_chars_result written = std::to_chars(exact, exact + sizeof exact, value, std::chars_format::fixed);
    return std::string(exact, written.ec == std::errc() ? written.ptr : exact);
}

} // namespace

std::string ToolTooLargeText(const CToolRecord& tool)
{
    const struct {
        const char* field;
        double value;
    } sizes[] = {
        {"Diameter", tool.diameter},
        {"Radius", tool.cornerRadius},
        {"Cut length", tool.cutLength},
        {"Length", tool.length},
    };
    for (const auto& size : sizes)
        if (std::fabs(size.value) > kLargestToolSize)
            return std::string(size.field) + " " + NumberText(size.value, 3);
    return {};
}

Error ToolStoreReadResult::FirstError(const std::string& path) const
{
    const StrimoError code = status.value_or(StrimoError::ToolStoreCannotOpen);
    if (line > 0)
        return Error{code, path + ", line " + std::to_string(line)};
    return Error{code, reason.empty() ? path : path + ": " + reason};
}

std::string ToolStoreReadMessage(const std::string& path, const ToolStoreReadResult& read)
{
    if (read.Whole())
        return {};
    std::string text = path;
    if (read.problems.empty()) {
        text += ": " + std::string(StrimoErrorMessage(*read.status));
        if (!read.reason.empty())
            text += " (" + read.reason + ")";
        return text;
    }
    for (size_t i = 0; i < read.problems.size() && i < kToldDamagedLines; ++i) {
        const ToolStoreProblem& problem = read.problems[i];
        text += (i == 0 ? ", line " : "; line ") + std::to_string(problem.line) + ": " +
                StrimoErrorMessage(problem.status);
        if (!problem.detail.empty())
            text += ", " + problem.detail;
    }
    if (read.problems.size() > kToldDamagedLines)
        text += "; " + MoreDamagedLinesText("tool store", path, read.problems.size() - kToldDamagedLines);
    return text;
}

int CToolList::ReadToolStore(const char* path)
{
    return path != nullptr && Read(path).Whole() ? 1 : 0;
}

ToolStoreReadResult CToolList::Read(const std::string& path)
{
    m_tools.clear();
    const StoreFileText file = ReadStoreFile(path, kToolStoreMaxBytes);
    if (file.state != StoreFileState::Read) {
        ToolStoreReadResult result;
        result.status =
            file.state == StoreFileState::Missing ? StrimoError::ToolStoreMissing : StrimoError::ToolStoreCannotOpen;
        result.reason = file.reason;
        result.stamp = file.stamp;
        return result;
    }
    ToolStoreReadResult result = Parse(file.text);
    result.stamp = file.stamp;
    return result;
}

ToolStoreReadResult CToolList::Parse(const std::string& text)
{
    m_tools.clear();
    ToolStoreReadResult result;
    const auto fault = [&](StrimoError status, size_t line) {
        if (result.problems.empty()) {
            result.status = status;
            result.line = static_cast<int>(line);
        }
        result.problems.push_back({status, static_cast<int>(line), std::string()}); // no detail to add
    };
    // A byte-order mark, which some editors put before UTF-8 text, is no
    // part of the store's text.
    const std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string body = std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark
                                 ? text.substr(kByteOrderMark.size())
                                 : text;
    if (body.empty()) {
        fault(StrimoError::ToolStoreEmptyFile, 1);
        return result;
    }
    const std::vector<std::string> lines = SplitLines(body);
    long count = 0;
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>{} : Words(lines[0]);
    // Without a count the tools are read as far as the file has pairs of
    // lines. A whole number out of range is told as what it is: a count
    // below 0, or one above the most a store holds (of any size).
    const bool zeroByte = !lines.empty() && HoldsZeroByte(lines[0]);
    const NumberWord countRead =
        first.size() == 1 && !zeroByte ? ParseLong(first[0], 0, kMaxToolCount, count) : NumberWord::NotANumber;
    const bool counted = countRead == NumberWord::Read;
    if (!counted) {
        StrimoError why = StrimoError::ToolStoreBadCount;
        if (zeroByte)
            why = StrimoError::ToolStoreZeroByte;
        else if (countRead == NumberWord::OutOfRange)
            why = first[0][0] == '-' ? StrimoError::ToolStoreNegativeCount : StrimoError::ToolStoreTooManyTools;
        fault(why, 1);
    }
    // The lines up to the last one that holds more than blanks.
    size_t textLines = lines.size();
    while (textLines > 0 && Blank(lines[textLines - 1]))
        --textLines;
    size_t next = 1;
    bool ended = false;
    CTakenNames names;
    for (long i = 0; !counted || i < count; ++i) {
        if (!counted && next >= textLines)
            break;
        if (next + 1 >= lines.size()) {
            // The name, or the name and its values, are missing.
            fault(StrimoError::ToolStoreTruncated, lines.size() + 1);
            ended = true;
            break;
        }
        CToolRecord tool;
        size_t faultLine = 0;
        const std::optional<StrimoError> status = ParseTool(lines[next], lines[next + 1], tool, faultLine);
        if (!status) {
            if (names.Has(tool.name)) {
                // Chosen by name, the second could never be used: it is
                // kept under a name of its own.
                tool.name = names.Free(tool.name);
                fault(StrimoError::ToolStoreDuplicateName, next + 1);
                result.problems.back().detail = "it is kept as \"" + tool.name + "\"";
            }
            names.Add(tool.name);
            m_tools.push_back(std::move(tool));
        } else {
            fault(*status, next + 1 + faultLine);
            if (*status == StrimoError::ToolStoreToolTooLarge)
                result.problems.back().detail = "\"" + tool.name + "\" has " + ToolTooLargeText(tool);
        }
        next += 2;
    }
    if (counted && !ended)
        for (size_t k = next; k < textLines; ++k)
            if (!Blank(lines[k])) {
                fault(StrimoError::ToolStoreExtraLines, k + 1);
                break;
            }
    return result;
}

std::vector<std::string> CToolList::MillNames() const
{
    std::vector<std::string> names;
    for (const CToolRecord& tool : m_tools)
        if (tool.toolType == kToolTypeMill)
            names.push_back(tool.name);
    return names;
}

Result<std::string> CToolList::Format() const
{
    // More tools would not read back as the store they were written as.
    if (m_tools.size() > static_cast<size_t>(kMaxToolCount))
        return Error{StrimoError::ToolStoreTooManyTools, std::to_string(m_tools.size()) + " tools"};
    std::string text;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%ld\n", static_cast<long>(m_tools.size()));
    text += buffer;
    CTakenNames names;
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const CToolRecord& tool = m_tools[i];
        if (tool.name.empty() || tool.name.size() > kMaxToolNameLength ||
            tool.name.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return Error{StrimoError::ToolStoreUnsavableName, "tool " + std::to_string(i + 1)};
        // A second tool of a name would read back under another name.
        if (names.Has(tool.name))
            return Error{StrimoError::ToolStoreDuplicateName, "tool " + std::to_string(i + 1) + ", \"" + tool.name + "\""};
        names.Add(tool.name);
        text += tool.name;
        text += '\n';
        std::snprintf(buffer, sizeof buffer, "%d ", static_cast<int>(tool.toolType));
        text += buffer;
        for (size_t k = 0; k < 10; ++k) {
            text += StoreNumber(tool.*kFileOrder[k]);
            text += k + 1 < 10 ? ' ' : '\n';
        }
    }
    // A store larger than its reader takes would not read back.
    if (text.size() > kToolStoreMaxBytes)
        return Error{StrimoError::ToolStoreTooLarge, std::to_string(text.size()) + " bytes"};
    return text;
}

int CToolList::Write(const char* path) const
{
    return path != nullptr && Save(path).ok() ? 1 : 0;
}

Status CToolList::Save(const std::string& path, const FileWriteOptions& options) const
{
    const Result<std::string> text = Format();
    if (!text.ok())
        return Passed(text.error(), path);
    // Written where it was read: a store named in other letter case is
    // the store, not a second one beside it.
    const Status written = ReplaceFile(ResolveExistingPath(path), text.value(), options);
    if (!written.ok()) {
        if (IsFileError(written.error(), FileError::ChangedSinceRead))
            return Error{StrimoError::ToolStoreChangedOnDisk, path};
        return Error{StrimoError::ToolStoreCannotWrite, path + ": " + ErrorText(written.error())};
    }
    return Ok{};
}

int CToolList::FindByName(const std::string& name) const
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string ToolStoreNotice(const std::string& path, const ToolStoreReadResult& read, const CToolList& tools,
                            OfferedTools offered)
{
    const bool none = offered == OfferedTools::Mills ? tools.MillNames().empty() : tools.empty();
    const std::string kind = offered == OfferedTools::Mills ? "mill" : "tool";
    const std::string noTool = "No " + kind + " can be offered. The Toolstore command keeps the list of tools.";
    if (read.Whole())
        return none ? "The tool store " + path + " holds no " + kind + ".\n\n" + noTool : std::string();
    switch (*read.status) {
    case StrimoError::ToolStoreMissing:
        return "There is no tool store at " + path + ".\n\n" + noTool;
    case StrimoError::ToolStoreCannotOpen:
        return "The tool store cannot be opened: " + ToolStoreReadMessage(path, read) + ".\n\n" + noTool;
    default: {
        bool leftOut = false;
        for (const ToolStoreProblem& problem : read.problems)
            leftOut = leftOut || problem.status != StrimoError::ToolStoreDuplicateName;
        return "The tool store cannot be read whole: " + ToolStoreReadMessage(path, read) + "." +
               (leftOut ? "\n\nThe tools on those lines are left out." : "") + (none ? "\n\n" + noTool : std::string());
    }
    }
}

std::string ToolStorePath(const std::string& programFolder)
{
    return programFolder.empty() ? std::string("Toolstore/toolstore.dat")
                                 : programFolder + "/Toolstore/toolstore.dat";
}
