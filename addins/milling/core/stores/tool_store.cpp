// CToolList: reading and writing toolstore.dat.
#include "addins/milling/core/stores/tool_store.h"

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

bool ParseLong(const std::string& word, long& value)
{
    if (word.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == '\0';
}

bool ParseFinite(const std::string& word, double& value)
{
    if (word.empty())
        return false;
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
std::optional<StrimoError> ParseTool(const std::string& name, const std::string& valueLine, CToolRecord& tool)
{
    if (name.empty())
        return StrimoError::ToolStoreEmptyName;
    if (name.size() > kMaxToolNameLength)
        return StrimoError::ToolStoreNameTooLong;
    tool.name = name;
    const std::vector<std::string> values = Words(valueLine);
    long type = 0;
    if (values.size() != 11 || !ParseLong(values[0], type) || type < INT32_MIN || type > INT32_MAX)
        return StrimoError::ToolStoreBadValues;
    tool.toolType = static_cast<int32_t>(type);
    for (size_t k = 0; k < 10; ++k)
        if (!ParseFinite(values[k + 1], tool.*kFileOrder[k]))
            return StrimoError::ToolStoreBadValues;
    return std::nullopt;
}

bool Blank(const std::string& line) { return Words(line).empty(); }

} // namespace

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
    for (size_t i = 0; i < read.problems.size() && i < kNamedProblems; ++i) {
        const ToolStoreProblem& problem = read.problems[i];
        text += (i == 0 ? ", line " : "; line ") + std::to_string(problem.line) + ": " +
                StrimoErrorMessage(problem.status);
    }
    if (read.problems.size() > kNamedProblems)
        text += "; and " + std::to_string(read.problems.size() - kNamedProblems) + " more faults";
    return text;
}

int CToolList::ReadToolStore(const char* path)
{
    return path != nullptr && Read(path).Whole() ? 1 : 0;
}

ToolStoreReadResult CToolList::Read(const std::string& path)
{
    m_tools.clear();
    const StoreFileText file = ReadStoreFile(path);
    if (file.state != StoreFileState::Read) {
        ToolStoreReadResult result;
        result.status =
            file.state == StoreFileState::Missing ? StrimoError::ToolStoreMissing : StrimoError::ToolStoreCannotOpen;
        result.reason = file.reason;
        return result;
    }
    return Parse(file.text);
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
        result.problems.push_back({status, static_cast<int>(line)});
    };
    if (text.empty()) {
        fault(StrimoError::ToolStoreEmptyFile, 1);
        return result;
    }
    const std::vector<std::string> lines = SplitLines(text);
    long count = 0;
    const std::vector<std::string> first = lines.empty() ? std::vector<std::string>{} : Words(lines[0]);
    // Without a count the tools are read as far as the file has pairs of
    // lines.
    const bool counted =
        first.size() == 1 && ParseLong(first[0], count) && count >= 0 && count <= kMaxToolCount;
    if (!counted)
        fault(StrimoError::ToolStoreBadCount, 1);
    // The lines up to the last one that holds more than blanks.
    size_t textLines = lines.size();
    while (textLines > 0 && Blank(lines[textLines - 1]))
        --textLines;
    size_t next = 1;
    bool ended = false;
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
        const std::optional<StrimoError> status = ParseTool(lines[next], lines[next + 1], tool);
        if (!status)
            m_tools.push_back(std::move(tool));
        else
            fault(*status, status == StrimoError::ToolStoreBadValues ? next + 2 : next + 1);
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
    std::string text;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%ld\n", static_cast<long>(m_tools.size()));
    text += buffer;
    for (size_t i = 0; i < m_tools.size(); ++i) {
        const CToolRecord& tool = m_tools[i];
        if (tool.name.empty() || tool.name.size() > kMaxToolNameLength ||
            tool.name.find_first_of("\r\n") != std::string::npos)
            return Error{StrimoError::ToolStoreUnsavableName, "tool " + std::to_string(i + 1)};
        text += tool.name;
        text += '\n';
        std::snprintf(buffer, sizeof buffer, "%d ", static_cast<int>(tool.toolType));
        text += buffer;
        for (size_t k = 0; k < 10; ++k) {
            std::snprintf(buffer, sizeof buffer, k + 1 < 10 ? "%lf " : "%lf\n", tool.*kFileOrder[k]);
            text += buffer;
        }
    }
    return text;
}

int CToolList::Write(const char* path) const
{
    return path != nullptr && Save(path).ok() ? 1 : 0;
}

Status CToolList::Save(const std::string& path) const
{
    const Result<std::string> text = Format();
    if (!text.ok())
        return Passed(text.error(), path);
    std::string reason;
    if (!ReplaceFileContent(path, text.value(), &reason))
        return Error{StrimoError::ToolStoreCannotWrite, path + ": " + reason};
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
    default:
        return "The tool store cannot be read whole: " + ToolStoreReadMessage(path, read) +
               ".\n\nThe tools on those lines are left out." + (none ? "\n\n" + noTool : std::string());
    }
}

std::string ToolStorePath(const std::string& programFolder)
{
    return programFolder.empty() ? std::string("Toolstore/toolstore.dat")
                                 : programFolder + "/Toolstore/toolstore.dat";
}
