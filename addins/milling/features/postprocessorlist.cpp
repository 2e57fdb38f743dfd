// CPostprocessorList: reading and writing the machine store file.
#include "addins/milling/features/postprocessorlist.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addins/milling/features/storefile.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/path.h"

namespace {

// The white space "%d" and "%ld" pass over. A zero byte is none: strchr
// would find the terminator of the list.
bool IsWhiteSpace(char c) { return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr; }

// The file's text with a cursor; reads follow the C runtime's "%ld", "%d",
// "%c" and "%[^\n]" conversions, but never past the text.
class StoreText {
public:
    explicit StoreText(std::string text) : m_text(std::move(text))
    {
        m_lineStarts.push_back(0);
        for (size_t i = 0; i < m_text.size(); ++i) {
            if (m_text[i] == '\n')
                m_lineStarts.push_back(i + 1);
            else if (m_text[i] == '\0' && (m_zeroByteLines.empty() ||
                                           m_zeroByteLines.back() != static_cast<int>(m_lineStarts.size())))
                m_zeroByteLines.push_back(static_cast<int>(m_lineStarts.size()));
        }
    }

    bool AtEnd() const { return m_position >= m_text.size(); }
    size_t Position() const { return m_position; }
    // The 1-based line that holds the character at `position`.
    int LineOf(size_t position) const
    {
        return static_cast<int>(std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), position) -
                                m_lineStarts.begin());
    }
    int CurrentLine() const { return LineOf(m_position); }
    int LineCount() const
    {
        return static_cast<int>(m_lineStarts.size()) - (!m_text.empty() && m_text.back() == '\n' ? 1 : 0);
    }
    // Moves to the line break that ends line `line` (1-based), so that the
    // next name read starts on the line after it. False when no line break
    // ends that line.
    bool MoveToEndOfLine(int line)
    {
        if (line < 1 || static_cast<size_t>(line) >= m_lineStarts.size())
            return false;
        m_position = m_lineStarts[static_cast<size_t>(line)] - 1;
        return true;
    }
    // True when nothing but white space follows the cursor.
    bool OnlyWhiteSpaceLeft() const
    {
        for (size_t i = m_position; i < m_text.size(); ++i)
            if (!IsWhiteSpace(m_text[i]))
                return false;
        return true;
    }
    // The line of the first character after the cursor that is not white
    // space.
    int NextTextLine() const
    {
        size_t i = m_position;
        while (i < m_text.size() && IsWhiteSpace(m_text[i]))
            ++i;
        return LineOf(i);
    }

    // "%ld" / "%d": skips white space, then an optionally signed decimal
    // number within [minimum, maximum]. A whole number past either (of any
    // length) is OutOfRange, and the cursor stays before it; anything else
    // is NotANumber.
    enum class Number { Read, NotANumber, OutOfRange };
    Number ReadNumber(long minimum, long maximum, long& value)
    {
        while (!AtEnd() && IsWhiteSpace(m_text[m_position])) {
            ++m_position;
        }
        size_t end = m_position;
        if (end < m_text.size() && (m_text[end] == '-' || m_text[end] == '+')) {
            ++end;
        }
        const size_t digits = end;
        while (end < m_text.size() && m_text[end] >= '0' && m_text[end] <= '9') {
            ++end;
        }
        if (end == digits) {
            return Number::NotANumber;
        }
        const std::string number = m_text.substr(m_position, end - m_position);
        errno = 0;
        const long parsed = std::strtol(number.c_str(), nullptr, 10);
        if (errno == ERANGE || parsed < minimum || parsed > maximum) {
            return Number::OutOfRange;
        }
        value = parsed;
        m_position = end;
        return Number::Read;
    }

    // True when the character at the cursor is a zero byte.
    bool AtZeroByte() const { return !AtEnd() && m_text[m_position] == '\0'; }
    // The first of the lines first to last (1-based) that holds a zero
    // byte; 0 when none does.
    int ZeroByteLine(int first, int last) const
    {
        const auto found = std::lower_bound(m_zeroByteLines.begin(), m_zeroByteLines.end(), first);
        return found != m_zeroByteLines.end() && *found <= last ? *found : 0;
    }

    // "%c" followed by "%[^\n]": one character (the line break before the
    // name), then everything up to the next line break, which stays unread.
    // False at the end of the text, for a line longer than maxLength, and
    // for a line that holds a zero byte (a C string would end there, so the
    // name is not what the line seems to say).
    enum class NameLine { Read, End, TooLong, ZeroByte };
    NameLine ReadNameLine(size_t maxLength, std::string& name)
    {
        if (AtEnd()) {
            return NameLine::End;
        }
        ++m_position;
        const size_t lineEnd = std::min(m_text.find('\n', m_position), m_text.size());
        if (lineEnd - m_position > maxLength) {
            return NameLine::TooLong;
        }
        name = m_text.substr(m_position, lineEnd - m_position);
        if (name.find('\0') != std::string::npos) {
            return NameLine::ZeroByte;
        }
        m_position = lineEnd;
        return NameLine::Read;
    }

private:
    std::string m_text;
    std::vector<size_t> m_lineStarts;
    // The 1-based lines that hold a zero byte, in order.
    std::vector<int> m_zeroByteLines;
    size_t m_position = 0;
};

// The lines of an entry as the store writes it: the name, "modal
// separator", the current flag and the line-number switch.
constexpr int kEntryLines = 4;

// A name reads back as written unless it is too long, breaks the line, holds
// a zero byte (which would end it), or ends in a carriage return (which
// would make the line end CR LF, read as a plain line break). A carriage
// return inside a name is kept by the reader.
bool Storable(const std::string& name)
{
    return name.size() <= kMaxMachineNameLength && name.find('\n') == std::string::npos &&
           name.find('\0') == std::string::npos && (name.empty() || name.back() != '\r');
}

}  // namespace

Error MachineStoreRead::FirstError(const std::string& path) const
{
    const FeatureError code = status.value_or(FeatureError::MachineStoreCannotOpen);
    if (!problems.empty())
        return Error{code, path + ", line " + std::to_string(problems.front().line)};
    return Error{code, reason.empty() ? path : path + ": " + reason};
}

int CPostprocessorSettings::GetName(char* buffer) const { return GetName(buffer, kMaxMachineNameLength + 1); }

int CPostprocessorSettings::GetName(char* buffer, size_t size) const
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    const size_t length = std::min(name.size(), size - 1);
    std::memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return 1;
}

std::string MachineStoreReadMessage(const std::string& path, const MachineStoreRead& read)
{
    if (read.Whole()) {
        return {};
    }
    std::string text = path;
    if (read.problems.empty()) {
        text += ": " + std::string(FeatureErrorMessage(*read.status));
        if (!read.reason.empty()) {
            text += " (" + read.reason + ")";
        }
        return text;
    }
    for (size_t i = 0; i < read.problems.size() && i < kToldDamagedLines; ++i) {
        const MachineStoreProblem& problem = read.problems[i];
        text += (i == 0 ? ", line " : "; line ") + std::to_string(problem.line) + ": " +
                FeatureErrorMessage(problem.status);
    }
    if (read.problems.size() > kToldDamagedLines) {
        text += "; " + MoreDamagedLinesText("machine store", path, read.problems.size() - kToldDamagedLines);
    }
    return text;
}

int CPostprocessorList::Load(const char* path)
{
    (void)Read(path);
    return m_lastRead.status == FeatureError::MachineStoreCannotOpen ||
                   m_lastRead.status == FeatureError::MachineStoreMissing
               ? 0
               : 1;
}

Status CPostprocessorList::Read(const char* path)
{
    m_entries.clear();
    m_lastRead = {};
    MachineStoreRead& read = m_lastRead;
    if (path == nullptr) {
        read.status = FeatureError::MachineStoreCannotOpen;
        read.reason = "no path";
        return read.FirstError("the machine store");
    }
    StoreFileText file = ReadStoreFile(path, kMachineStoreMaxBytes);
    const FileStamp stamp = file.stamp;
    if (file.state != StoreFileState::Read) {
        read.status = file.state == StoreFileState::Missing ? FeatureError::MachineStoreMissing
                                                            : FeatureError::MachineStoreCannotOpen;
        read.reason = file.reason;
        read.stamp = stamp;
        return read.FirstError(path);
    }
    const Status parsed = ReadText(std::move(file.text));
    m_lastRead.stamp = stamp;
    if (!parsed.ok())
        return m_lastRead.FirstError(path);
    return parsed;
}

Status CPostprocessorList::ReadText(std::string text)
{
    m_entries.clear();
    m_lastRead = {};
    MachineStoreRead& read = m_lastRead;
    const auto outcome = [&read]() -> Status {
        if (read.Whole())
            return Ok{};
        return read.FirstError("the machine store");
    };
    const auto fault = [&read](FeatureError status, int line) {
        if (read.problems.empty()) {
            read.status = status;
        }
        read.problems.push_back({status, line});
    };
    // A byte-order mark, which some editors put before UTF-8 text, is no
    // part of the store's text.
    const std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(text).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.erase(0, kByteOrderMark.size());
    }
    StoreText store(std::move(text));
    if (store.OnlyWhiteSpaceLeft()) {
        fault(FeatureError::MachineStoreEmptyFile, 1);
        return outcome();
    }
    long count = 0;
    // Without a count the entries are read as far as the file has them. A
    // whole number out of range is told as what it is.
    const StoreText::Number countRead = store.ReadNumber(0, LONG_MAX, count);
    // A zero byte on the count's line makes it no count either.
    const int countZeroByte = store.ZeroByteLine(1, std::max(1, store.CurrentLine()));
    const bool counted = countRead == StoreText::Number::Read && countZeroByte == 0;
    if (!counted) {
        const FeatureError why = countZeroByte != 0                                   ? FeatureError::MachineStoreZeroByte
                                 : countRead == StoreText::Number::OutOfRange ? FeatureError::MachineStoreCountOutOfRange
                                                                              : FeatureError::MachineStoreBadCount;
        fault(why, countZeroByte != 0 ? countZeroByte : 1);
        if (!store.MoveToEndOfLine(std::max(1, countZeroByte))) {
            return outcome();
        }
    }
    // Entries are added as they are read, so a count that the file does not
    // back cannot make the list grow. An entry that does not match the
    // format is left out; the next one is looked for where the store would
    // have written it, four lines below its name (or, for an entry whose
    // numbers ran on past that, after the line where it went wrong).
    bool ended = false;
    for (long i = 0; !ended && (!counted || i < count); ++i) {
        if (!counted && store.OnlyWhiteSpaceLeft()) {
            break;
        }
        if (store.AtEnd()) {
            fault(FeatureError::MachineStoreTruncated, store.LineCount() + 1);
            break;
        }
        const int nameLine = store.LineOf(store.Position() + 1);
        CPostprocessorSettings entry;
        const StoreText::NameLine name = store.ReadNameLine(kMaxMachineNameLength, entry.name);
        if (name == StoreText::NameLine::End) {
            fault(FeatureError::MachineStoreTruncated, nameLine);
            break;
        }
        bool good = name == StoreText::NameLine::Read;
        // The line where the entry went wrong: the next entry is not looked
        // for before its end.
        int faultLine = nameLine;
        if (name == StoreText::NameLine::TooLong) {
            fault(FeatureError::MachineStoreNameTooLong, nameLine);
        } else if (name == StoreText::NameLine::ZeroByte) {
            fault(FeatureError::MachineStoreZeroByte, nameLine);
        }
        int* switches[] = {&entry.modal, &entry.separator, &entry.current, &entry.lineNumbers};
        for (int* value : switches) {
            if (!good) {
                break;
            }
            long number = 0;
            const StoreText::Number read = store.ReadNumber(INT_MIN, INT_MAX, number);
            if (read != StoreText::Number::Read) {
                good = false;
                if (store.AtEnd()) {
                    fault(FeatureError::MachineStoreTruncated, store.LineCount() + 1);
                    ended = true;
                } else {
                    faultLine = store.CurrentLine();
                    fault(store.AtZeroByte()                          ? FeatureError::MachineStoreZeroByte
                          : read == StoreText::Number::OutOfRange ? FeatureError::MachineStoreSwitchOutOfRange
                                                                  : FeatureError::MachineStoreBadSwitch,
                          faultLine);
                }
                break;
            }
            *value = static_cast<int>(number);
        }
        // A zero byte anywhere on the entry's lines (after its last switch,
        // say) leaves it out too: the file is not what the store writes.
        if (const int zeroLine = good ? store.ZeroByteLine(nameLine, store.CurrentLine()) : 0; zeroLine != 0) {
            good = false;
            faultLine = store.CurrentLine();
            fault(FeatureError::MachineStoreZeroByte, zeroLine);
        }
        if (good) {
            m_entries.push_back(std::move(entry));
        } else if (!ended && !store.MoveToEndOfLine(std::max(nameLine + kEntryLines - 1, faultLine))) {
            break;
        }
    }
    if (counted && !ended && !store.OnlyWhiteSpaceLeft()) {
        fault(FeatureError::MachineStoreExtraText, store.NextTextLine());
    }
    return outcome();
}

int CPostprocessorList::Save(const char* path) const { return Write(path).ok() ? 1 : 0; }

Status CPostprocessorList::Write(const char* path, const FileWriteOptions& options) const
{
    if (path == nullptr) {
        return Error{FeatureError::MachineStoreCannotWrite, "no path"};
    }
    std::string text;
    const Status formatted = FormatText(text);
    if (!formatted.ok()) {
        return Passed(formatted.error(), path);
    }
    // Written where it was read: a store named in other letter case is
    // the store, not a second one beside it.
    const Status written = ReplaceFile(ResolveExistingPath(path), text, options);
    if (!written.ok()) {
        if (IsFileError(written.error(), FileError::ChangedSinceRead)) {
            return Error{FeatureError::MachineStoreChangedOnDisk, path};
        }
        return Error{FeatureError::MachineStoreCannotWrite, std::string(path) + ": " + ErrorText(written.error())};
    }
    return Ok{};
}

Status CPostprocessorList::FormatText(std::string& text) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!Storable(m_entries[i].name)) {
            return Error{FeatureError::MachineStoreUnsavableName, "machine " + std::to_string(i + 1)};
        }
    }
    const auto number = [](long value, char after) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%ld%c", value, after);
        return std::string(digits);
    };
    std::string out = number(static_cast<long>(m_entries.size()), '\n');
    for (const CPostprocessorSettings& entry : m_entries) {
        out += entry.name;
        out += '\n';
        out += number(entry.modal, ' ');
        out += number(entry.separator, '\n');
        out += number(entry.current, '\n');
        out += number(entry.lineNumbers, '\n');
    }
    // A store larger than its reader takes would not read back.
    if (out.size() > kMachineStoreMaxBytes) {
        return Error{FeatureError::MachineStoreTooLarge, std::to_string(m_entries.size()) + " machines"};
    }
    text = std::move(out);
    return Ok{};
}

int CPostprocessorList::GetCurrent() const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].current != 0) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(m_entries.size());
}

CPostprocessorSettings CPostprocessorList::GetCurrentOrDefault() const
{
    const int current = GetCurrent();
    if (current >= 0 && static_cast<size_t>(current) < m_entries.size()) {
        return m_entries[static_cast<size_t>(current)];
    }
    return CPostprocessorSettings();
}

int CPostprocessorList::FindByName(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string MachineStorePath(const std::string& programFolder) { return programFolder + "\\Toolstore\\poststore.dat"; }
