// The language table: reading a language file and looking texts up.
#include "objectmodel/language_table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include "objectmodel/text_words.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/path.h"

namespace {

struct KeywordOfSection {
    const char* keyword;
    LanguageSection section;
};

constexpr KeywordOfSection kIdKeywords[] = {
    {"MENU", LanguageSection::Menu},
    {"MENUITEM", LanguageSection::MenuItem},
    {"TOOLTIP", LanguageSection::ToolTip},
    {"STATUSHELP", LanguageSection::StatusHelp},
    {"STATIC", LanguageSection::Static},
    {"COMMAND", LanguageSection::Command},
    {"SHORTCOMMAND", LanguageSection::ShortCommand},
};
constexpr std::string_view kLNameKeyword = "LNAME";
constexpr const char* kLanguageFolder = "Language\\";
// How many characters from the start tell a UTF-16 file.
constexpr size_t kUtf16SampledCharacters = 256;

// Reads a language file's text the way the entries are laid out: words
// between blanks, decimal numbers, single characters and the rest of a line.
class EntryReader {
public:
    explicit EntryReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_position >= m_text.size(); }

    // The next word; nothing at the end of the text.
    std::optional<std::string_view> Word() { return NextWord(m_text, m_position); }

    // A decimal integer after blanks (line ends included), with an optional
    // sign. Nothing, and only the blanks consumed, when no digit follows;
    // nothing, with the digits consumed, when the number does not fit.
    std::optional<uint32_t> Integer()
    {
        SkipBlanks();
        size_t at = m_position;
        bool negative = false;
        if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-')) {
            negative = m_text[at] == '-';
            ++at;
        }
        if (at >= m_text.size() || m_text[at] < '0' || m_text[at] > '9') {
            return std::nullopt;
        }
        int64_t value = 0;
        bool fits = true;
        while (at < m_text.size() && m_text[at] >= '0' && m_text[at] <= '9') {
            if (value <= std::numeric_limits<int32_t>::max()) {
                value = value * 10 + (m_text[at] - '0');
            }
            ++at;
        }
        m_position = at;
        if (negative) {
            value = -value;
        }
        if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
            fits = false;
        }
        if (!fits) {
            return std::nullopt;
        }
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    }

    // The separator after an id or key and the text up to the line end;
    // the line end is consumed. A line that ends at once has no separator
    // and gives an empty text (the next line is never taken for the text).
    std::string SeparatedText()
    {
        if (AtEnd()) {
            return {};
        }
        if (m_text[m_position] == '\n') {
            ++m_position;
            return {};
        }
        ++m_position;
        return std::string(RestOfLine());
    }

    // The characters up to the line end; the line end is consumed.
    std::string_view RestOfLine()
    {
        const size_t start = m_position;
        while (!AtEnd() && m_text[m_position] != '\n') {
            ++m_position;
        }
        const std::string_view line = m_text.substr(start, m_position - start);
        if (!AtEnd()) {
            ++m_position;
        }
        return line;
    }

    // The line the reader stands on, from 1.
    size_t LineNumber() const
    {
        size_t line = 1;
        for (size_t i = 0; i < m_position && i < m_text.size(); ++i) {
            line += m_text[i] == '\n' ? 1 : 0;
        }
        return line;
    }

private:
    void SkipBlanks() { SkipWordSeparators(m_text, m_position); }

    std::string_view m_text;
    size_t m_position = 0;
};

const KeywordOfSection* IdKeyword(std::string_view word)
{
    for (const KeywordOfSection& row : kIdKeywords) {
        if (word == row.keyword) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

namespace {

// Whether the bytes are UTF-16 text: they begin with its byte order mark,
// or their first characters (of a table, mostly ASCII) each have a NUL
// byte on the same side and none on the other.
bool LooksLikeUtf16(std::string_view bytes)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        return true;
    }
    const size_t pairs = std::min<size_t>(bytes.size() / 2, kUtf16SampledCharacters);
    if (pairs < 2) {
        return false;
    }
    size_t evenNul = 0;
    size_t oddNul = 0;
    for (size_t i = 0; i < pairs; ++i) {
        evenNul += bytes[2 * i] == '\0' ? 1 : 0;
        oddNul += bytes[2 * i + 1] == '\0' ? 1 : 0;
    }
    const auto most = [&](size_t count) { return count * 4 >= pairs * 3; };
    const auto few = [&](size_t count) { return count * 4 < pairs; };
    return (most(oddNul) && few(evenNul)) || (most(evenNul) && few(oddNul));
}

} // namespace

BOOL CLanguageTable::Load(const char* fileName, BOOL inLanguageFolder)
{
    if (fileName == nullptr) {
        return FALSE;
    }
    const std::string path = inLanguageFolder ? std::string(kLanguageFolder) + fileName : std::string(fileName);
    Result<std::string> text = ReadFileWhole(path, kMaxLanguageFileBytes, FileTextMode::Text);
    if (!text.ok()) {
        // A table that is not there leaves the built-in English texts; one
        // that is there and cannot be read is told.
        if (!IsFileError(text.error(), FileError::Missing)) {
            m_problems.push_back({AbsolutePath(path), 0, text.error()});
        }
        return FALSE;
    }
    if (LooksLikeUtf16(text.value())) {
        // Every line of such a file holds NUL bytes: it is told once as
        // what it is, not line by line, and not read.
        m_problems.push_back({AbsolutePath(path), 0, Error{LanguageError::Utf16Text, {}}});
        return FALSE;
    }
    m_mergedName = AbsolutePath(path);
    // A line cut at a NUL byte would give a wrong text: the line is told
    // and left out, the others keep their numbers.
    std::string& bytes = text.value();
    for (const size_t line : LinesHoldingNul(bytes)) {
        m_problems.push_back({m_mergedName, line, NulByteOnLine(line)});
    }
    if (bytes.find('\0') != std::string::npos) {
        size_t lineStart = 0;
        while (lineStart < bytes.size()) {
            size_t lineEnd = bytes.find('\n', lineStart);
            lineEnd = lineEnd == std::string::npos ? bytes.size() : lineEnd;
            if (std::memchr(bytes.data() + lineStart, '\0', lineEnd - lineStart) != nullptr) {
                bytes.erase(lineStart, lineEnd - lineStart);
                lineEnd = lineStart;
            }
            lineStart = lineEnd + 1;
        }
    }
    Merge(bytes);
    m_mergedName.clear();
    return TRUE;
}

std::vector<LanguageProblem> CLanguageTable::TakeProblems() { return std::exchange(m_problems, {}); }

std::string LanguageProblemText(const LanguageProblem& problem)
{
    if (problem.line == 0) {
        return DescribeFileError("language file", problem.file, problem.error) + "; the built-in texts are shown.";
    }
    std::string text = "The language file \"" + problem.file + "\" line " + std::to_string(problem.line);
    if (problem.error.code == ErrorCode(LanguageError::EntryWithoutNumber)) {
        return text + ": the " + problem.error.context + " entry has no number; it is left out.";
    }
    if (problem.error.code == ErrorCode(FileError::NulByte)) {
        return text + " holds a NUL byte; its entry is left out.";
    }
    return text + ": " + ErrorText(problem.error) + ".";
}

std::vector<std::string> LanguageProblemTexts(const std::vector<LanguageProblem>& problems)
{
    // Each file's damaged lines as one group where its first one stood.
    struct Group {
        std::string file;
        std::vector<std::string> texts;
        size_t more = 0;
        bool lines = false;
    };
    std::vector<Group> groups;
    for (const LanguageProblem& problem : problems) {
        if (problem.line == 0) {
            groups.push_back({problem.file, {LanguageProblemText(problem)}, 0, false});
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const Group& g) { return g.lines && g.file == problem.file; });
        if (group == groups.end()) {
            groups.push_back({problem.file, {}, 0, true});
            group = std::prev(groups.end());
        }
        if (group->texts.size() < kToldDamagedLines) {
            group->texts.push_back(LanguageProblemText(problem));
        } else {
            ++group->more;
        }
    }
    std::vector<std::string> texts;
    for (Group& group : groups) {
        for (std::string& text : group.texts) {
            texts.push_back(std::move(text));
        }
        if (group.more > 0) {
            texts.push_back(MoreDamagedLinesText("language file", group.file, group.more) + ".");
        }
    }
    return texts;
}

const char* LanguageErrorMessage(LanguageError code)
{
    switch (code) {
    case LanguageError::EntryWithoutNumber: return "an entry has no number and is left out";
    case LanguageError::Utf16Text: return "is UTF-16 text, which is not read: language files are 8-bit text";
    }
    return "unknown error";
}

namespace {
const char* MessageOfValue(int code) { return LanguageErrorMessage(static_cast<LanguageError>(code)); }
const ErrorCatalogue kLanguageCatalogue{"language file", MessageOfValue};
} // namespace

const ErrorCatalogue& CatalogueOf(LanguageError) { return kLanguageCatalogue; }

void CLanguageTable::Merge(std::string_view text)
{
    EntryReader reader(text);
    while (std::optional<std::string_view> language = reader.Word()) {
        Priority priority = Priority::Primary;
        if (*language == m_chosen) {
            priority = Priority::Primary;
        } else if (*language == m_default) {
            priority = Priority::Secondary;
        } else {
            // Another language's entry is passed over word by word.
            continue;
        }
        const std::optional<std::string_view> keyword = reader.Word();
        if (!keyword) {
            return;
        }
        if (const KeywordOfSection* row = IdKeyword(*keyword)) {
            const size_t line = reader.LineNumber();
            const std::optional<uint32_t> id = reader.Integer();
            if (!id) {
                // The entry is left out; its text stays the built-in one.
                m_problems.push_back({m_mergedName.empty() ? std::string("text") : m_mergedName, line,
                                      Error{LanguageError::EntryWithoutNumber, std::string(*keyword)}});
                continue;
            }
            std::string entryText = reader.SeparatedText();
            if (!entryText.empty()) {
                MergeText(row->section, *id, std::move(entryText), priority);
            }
        } else if (*keyword == kLNameKeyword) {
            const std::optional<std::string_view> key = reader.Word();
            if (!key) {
                return;
            }
            std::string keyText(*key);
            std::string entryText = reader.SeparatedText();
            if (!keyText.empty() && !entryText.empty()) {
                MergeLName(std::move(keyText), std::move(entryText), priority);
            }
        } else {
            reader.RestOfLine();
        }
    }
}

void CLanguageTable::MergeText(LanguageSection section, uint32_t id, std::string text, Priority priority)
{
    IdTexts& entries = Section(section);
    for (size_t i = 0; i < entries.ids.size(); ++i) {
        if (entries.ids[i] == id) {
            if (priority == Priority::Primary || entries.texts[i].empty()) {
                entries.texts[i] = std::move(text);
            }
            return;
        }
    }
    entries.ids.push_back(id);
    entries.texts.push_back(std::move(text));
}

void CLanguageTable::MergeLName(std::string key, std::string text, Priority priority)
{
    for (size_t i = 0; i < m_lnameKeys.size(); ++i) {
        if (m_lnameKeys[i] == key) {
            if (priority == Priority::Primary || m_lnameTexts[i].empty()) {
                m_lnameTexts[i] = std::move(text);
            }
            return;
        }
    }
    m_lnameKeys.push_back(std::move(key));
    m_lnameTexts.push_back(std::move(text));
}

const char* CLanguageTable::GetText(LanguageSection section, LONG id, const char* defaultText)
{
    const IdTexts& entries = Section(section);
    const auto wanted = static_cast<uint32_t>(id);
    for (size_t i = 0; i < entries.ids.size(); ++i) {
        if (entries.ids[i] == wanted) {
            return entries.texts[i].c_str();
        }
    }
    m_scratch = defaultText != nullptr ? defaultText : "";
    return m_scratch.c_str();
}

const char* CLanguageTable::GetMenuText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::Menu, id, defaultText);
}

const char* CLanguageTable::GetMenuItemText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::MenuItem, id, defaultText);
}

const char* CLanguageTable::GetTooltipText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::ToolTip, id, defaultText);
}

const char* CLanguageTable::GetStatusHelpText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::StatusHelp, id, defaultText);
}

const char* CLanguageTable::GetStaticText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::Static, id, defaultText);
}

const char* CLanguageTable::GetCommandText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::Command, id, defaultText);
}

const char* CLanguageTable::GetShortCommandText(LONG id, const char* defaultText)
{
    return GetText(LanguageSection::ShortCommand, id, defaultText);
}

std::string CLanguageTable::GetLNameText(std::string_view key, std::string_view defaultText) const
{
    for (size_t i = 0; i < m_lnameKeys.size(); ++i) {
        if (m_lnameKeys[i] == key) {
            return m_lnameTexts[i];
        }
    }
    return std::string(defaultText);
}

std::string CLanguageTable::GetLNameKey(std::string_view text, std::string_view defaultText) const
{
    for (size_t i = 0; i < m_lnameTexts.size(); ++i) {
        if (m_lnameTexts[i] == text) {
            return m_lnameKeys[i];
        }
    }
    return std::string(defaultText);
}
