// CToolList: reading and writing toolstore.dat.
#include "addins/milling/core/tool_store.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The file's lines, without their line ends (a carriage return before a
// line end is dropped too).
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last line end becomes a final line, but a line end at the very end adds no
    // empty line: "a\r\nb\n" gives {"a", "b"}, and empty text gives no lines.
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

// Only spaces and tabs separate words, and a run of them counts as one break, so a line of blanks
// gives no words.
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

bool ParseLong(const std::string& word, long& value)
{
    if (word.empty())
        return false;
    // errno is cleared so that a value out of the range of long (ERANGE) is refused; the end check
    // refuses trailing text such as "12x".
    errno = 0;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool ParseFinite(const std::string& word, double& value)
{
    if (word.empty())
        return false;
    // Trailing text fails the end check, and an infinity or NaN spelled in the file is refused by
    // the finiteness test.
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// The slots in file order after the type: diameter, length, cut length,
// radius, angle, spindle, plunge, feed, radial step, vertical step.
double CToolRecord::* const kFileOrder[] = {
    &CToolRecord::diameter,     &CToolRecord::length,      &CToolRecord::cutLength,
    &CToolRecord::cornerRadius, &CToolRecord::angle,       &CToolRecord::spindleSpeed,
    &CToolRecord::plungeSpeed,  &CToolRecord::feedSpeed,   &CToolRecord::radialStep,
    &CToolRecord::verticalStep,
};

// At most this many faults are named in a message; the rest are counted.
constexpr size_t kNamedProblems = 5;

// The tool on two lines, or the fault that keeps it out.
ToolStoreStatus ParseTool(const std::string& name, const std::string& valueLine, CToolRecord& tool)
{
    // The name is checked before the values, so a tool with a bad name reports the name fault even
    // when its values are bad too.
    if (name.empty())
        return ToolStoreStatus::EmptyName;
    if (name.size() > kMaxToolNameLength)
        return ToolStoreStatus::NameTooLong;
    tool.name = name;
    const std::vector<std::string> values = Words(valueLine);
    long type = 0;
    // Exactly eleven words are required: the type and ten numbers. The type must also fit in
    // int32_t before the cast below.
    if (values.size() != 11 || !ParseLong(values[0], type) || type < INT32_MIN || type > INT32_MAX)
        return ToolStoreStatus::BadValues;
    tool.toolType = static_cast<int32_t>(type);
    // Each number goes through the member pointer into its slot in file order. A failure leaves
    // earlier slots filled, but the caller then keeps nothing.
    for (size_t k = 0; k < 10; ++k)
        if (!ParseFinite(values[k + 1], tool.*kFileOrder[k]))
            return ToolStoreStatus::BadValues;
    return ToolStoreStatus::Ok;
}

bool Blank(const std::string& line) { return Words(line).empty(); }

} // namespace

const char* ToolStoreStatusText(ToolStoreStatus status)
{
    switch (status) {
    case ToolStoreStatus::Ok: return "the tool store was read";
    case ToolStoreStatus::CannotOpen: return "the tool store file cannot be opened";
    case ToolStoreStatus::BadCount: return "the tool store does not begin with a tool count";
    case ToolStoreStatus::NameTooLong: return "a tool name in the tool store is longer than 1023 characters";
    case ToolStoreStatus::EmptyName: return "a tool in the tool store has no name";
    case ToolStoreStatus::BadValues: return "a tool in the tool store does not have a type and ten numbers";
    case ToolStoreStatus::Truncated: return "the tool store ends before its last tool";
    case ToolStoreStatus::CannotWrite: return "the tool store file cannot be written";
    case ToolStoreStatus::UnsavableName: return "a tool name is empty, too long or holds a line break";
    case ToolStoreStatus::Missing: return "there is no tool store file";
    case ToolStoreStatus::EmptyFile: return "the tool store file is empty";
    case ToolStoreStatus::ExtraLines: return "text follows the last tool of the count";
    }
    // Reached only for a value outside the named enumerators.
    return "unknown tool store status";
}

std::string ToolStoreReadMessage(const std::string& path, const ToolStoreReadResult& read)
{
    // A whole read gives an empty message.
    if (read.Whole())
        return {};
    std::string text = path;
    // Faults with no line, such as a file that cannot be opened, give the path, the status text
    // and the reason in brackets.
    if (read.problems.empty()) {
        text += ": " + std::string(ToolStoreStatusText(read.status));
        if (!read.reason.empty())
            text += " (" + read.reason + ")";
        return text;
    }
    for (size_t i = 0; i < read.problems.size() && i < kNamedProblems; ++i) {
        const ToolStoreProblem& problem = read.problems[i];
        text += (i == 0 ? ", line " : "; line ") + std::to_string(problem.line) + ": " +
                ToolStoreStatusText(problem.status);
    }
    if (read.problems.size() > kNamedProblems)
        text += "; and " + std::to_string(read.problems.size() - kNamedProblems) + " more faults";
    return text;
}

int CToolList::ReadToolStore(const char* path)
{
    // A null path gives 0 without reading. Any status but Ok, including a partial read, also gives
    // 0.
    return path != nullptr && Read(path).status == ToolStoreStatus::Ok ? 1 : 0;
}

ToolStoreReadResult CToolList::Read(const std::string& path)
{
    // The list is emptied even when the file cannot be read, so a failed read never leaves old
    // tools.
    m_tools.clear();
    const StoreFileText file = ReadStoreFile(path);
    if (file.state != StoreFileState::Read) {
        ToolStoreReadResult result;
        // Every state but Read and Missing is reported as CannotOpen.
        result.status = file.state == StoreFileState::Missing ? ToolStoreStatus::Missing : ToolStoreStatus::CannotOpen;
        result.reason = file.reason;
        return result;
    }
    return Parse(file.text);
}

ToolStoreReadResult CToolList::Parse(const std::string& text)
{
    m_tools.clear();
    ToolStoreReadResult result;
    // The first fault sets the result's status and line, and every fault is collected in problems.
    const auto fault = [&](ToolStoreStatus status, size_t line) {
        if (result.problems.empty()) {
            result.status = status;
            result.line = static_cast<int>(line);
        }
        result.problems.push_back({status, static_cast<int>(line)});
    };
    if (text.empty()) {
        fault(ToolStoreStatus::EmptyFile, 1);
        return result;
    }
    const std::vector<std::string> lines = SplitLines(text);
    long count = 0;
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>{} : Words(lines[0]);
    // Without a count the tools are read as far as the file has pairs of
    // lines.
    const bool counted =
        first.size() == 1 && ParseLong(first[0], count) && count >= 0 && count <= kMaxToolCount;
    // A bad count is a fault, but reading goes on in pairs of lines until the text runs out.
    if (!counted)
        fault(ToolStoreStatus::BadCount, 1);
    // The lines up to the last one that holds more than blanks.
    size_t textLines = lines.size();
    // Trailing blank lines are not counted as text, so they cause neither ExtraLines nor an extra
    // uncounted tool.
    while (textLines > 0 && Blank(lines[textLines - 1]))
        --textLines;
    size_t next = 1;
    bool ended = false;
    for (long i = 0; !counted || i < count; ++i) {
        if (!counted && next >= textLines)
            break;
        if (next + 1 >= lines.size()) {
            // The name, or the name and its values, are missing.
            fault(ToolStoreStatus::Truncated, lines.size() + 1);
            ended = true;
            break;
        }
        CToolRecord tool;
        const ToolStoreStatus status = ParseTool(lines[next], lines[next + 1], tool);
        if (status == ToolStoreStatus::Ok)
            m_tools.push_back(std::move(tool));
        else
            fault(status, status == ToolStoreStatus::BadValues ? next + 2 : next + 1);
        next += 2;
    }
    // Only the first non-blank line past the counted tools is reported. No check is made after a
    // truncation or without a count.
    if (counted && !ended)
        for (size_t k = next; k < textLines; ++k)
            if (!Blank(lines[k])) {
                fault(ToolStoreStatus::ExtraLines, k + 1);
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

ToolStoreStatus CToolList::Format(std::string& text) const
{
    // The count line is written first, from the list size, before any name is checked.
    text.clear();
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%ld\n", static_cast<long>(m_tools.size()));
    text += buffer;
    for (const CToolRecord& tool : m_tools) {
        // On a bad name the text is left half built, and Save returns before writing anything.
        if (tool.name.empty() || tool.name.size() > kMaxToolNameLength ||
            tool.name.find_first_of("\r\n") != std::string::npos)
            return ToolStoreStatus::UnsavableName;
        text += tool.name;
        text += '\n';
        std::snprintf(buffer, sizeof buffer, "%d ", static_cast<int>(tool.toolType));
        text += buffer;
        for (size_t k = 0; k < 10; ++k) {
            // "%lf" writes six decimals. Each number is followed by a space, except the tenth,
            // which ends the line, so Parse sees eleven words.
            std::snprintf(buffer, sizeof buffer, k + 1 < 10 ? "%lf " : "%lf\n", tool.*kFileOrder[k]);
            text += buffer;
        }
    }
    return ToolStoreStatus::Ok;
}

int CToolList::Write(const char* path) const
{
    return path != nullptr && Save(path) == ToolStoreStatus::Ok ? 1 : 0;
}

ToolStoreStatus CToolList::Save(const std::string& path) const
{
    std::string text;
    const ToolStoreStatus formatted = Format(text);
    if (formatted != ToolStoreStatus::Ok)
        return formatted;
    // The file is replaced only after the whole text has been formatted, so an unsavable name
    // leaves the file as it was.
    return ReplaceFileContent(path, text) ? ToolStoreStatus::Ok : ToolStoreStatus::CannotWrite;
}

int CToolList::FindByName(const std::string& name) const
{
    // Names are compared exactly, case included. The first match wins, and -1 means no tool has
    // the name.
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::string ToolStoreNotice(const std::string& path, const ToolStoreReadResult& read, const CToolList& tools,
                            OfferedTools offered)
{
    // When mills are offered, a store that holds only other tool types still counts as offering
    // none.
    const bool none = offered == OfferedTools::Mills ? tools.MillNames().empty() : tools.empty();
    const std::string kind = offered == OfferedTools::Mills ? "mill" : "tool";
    const std::string noTool = "No " + kind + " can be offered. The Toolstore command keeps the list of tools.";
    switch (read.status) {
    case ToolStoreStatus::Ok:
        // A whole read gives no notice unless it offers nothing.
        return none ? "The tool store " + path + " holds no " + kind + ".\n\n" + noTool : std::string();
    case ToolStoreStatus::Missing:
        return "There is no tool store at " + path + ".\n\n" + noTool;
    case ToolStoreStatus::CannotOpen:
        return "The tool store cannot be opened: " + ToolStoreReadMessage(path, read) + ".\n\n" + noTool;
    default:
        // A partial read always gives a notice; the no-tool sentence is added only when nothing
        // can be offered.
        return "The tool store cannot be read whole: " + ToolStoreReadMessage(path, read) +
               ".\n\nThe tools on those lines are left out." + (none ? "\n\n" + noTool : std::string());
    }
}

std::string ToolStorePath(const std::string& programFolder)
{
    // An empty folder gives a path relative to the working folder.
    return programFolder.empty() ? std::string("Toolstore/toolstore.dat")
                                 : programFolder + "/Toolstore/toolstore.dat";
}
