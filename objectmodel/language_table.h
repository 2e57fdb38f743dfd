// CLanguageTable: the texts of one language file, looked up by keyword and
// id with the caller's English default. The host reads its table
// ("Language\nuvex.txt") and each add-in its own ("Language\strimo.txt")
// with this one class, so every language file is read by the same rules
// and its problems are told in the same words. One file holds every
// language; each entry names its language, the chosen language wins and
// the default language ("EN") fills the ids the chosen one lacks, whatever
// the order of the entries in the file.
//
// An entry is: a language word, a keyword, then for the seven id keywords
// (MENU, MENUITEM, TOOLTIP, STATUSHELP, STATIC, COMMAND, SHORTCOMMAND) a
// decimal id, one separator character and the text up to the line end; for
// LNAME a key word in place of the id. Words are separated by blanks, tabs
// and line ends; names, keywords and keys compare case-sensitively.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/base/types.h"

// What a language file held that could not be read; stable codes. A file
// that cannot be read at all fails with the file reader's codes
// (platform/kernel/file_error.h), a line holding a NUL byte with its
// NulByte.
enum class LanguageError : int {
    EntryWithoutNumber = 1, // an id entry of a read language has no number (context: the keyword)
    Utf16Text = 2,          // the file is UTF-16 text, two bytes a character, not 8-bit text
};
const char* LanguageErrorMessage(LanguageError code);
const ErrorCatalogue& CatalogueOf(LanguageError code);

// A language file larger than this is not read: a table of a few hundred
// short texts per language needs a small part of it.
inline constexpr uint64_t kMaxLanguageFileBytes = uint64_t{4} << 20;

// The sections of a language table, one per id keyword.
enum class LanguageSection { Menu, MenuItem, ToolTip, StatusHelp, Static, Command, ShortCommand };
inline constexpr size_t kLanguageSectionCount = 7;

// The language every table falls back to.
inline constexpr const char* kDefaultLanguage = "EN";

// Something a language file held that could not be read: the file, the line
// (0: the file itself) and the error (the reader's for the file itself and
// for a line holding a NUL byte, or EntryWithoutNumber with the entry's
// keyword).
struct LanguageProblem {
    std::string file;
    size_t line;
    Error error;
};

// A problem as the person is told it.
std::string LanguageProblemText(const LanguageProblem& problem);
// Problems as the person is told them, in their order: each file's first
// kToldDamagedLines damaged lines one by one, the others of that file
// counted in one sentence after them.
std::vector<std::string> LanguageProblemTexts(const std::vector<LanguageProblem>& problems);

class CLanguageTable {
public:
    CLanguageTable() = default;
    virtual ~CLanguageTable() = default;

    // Merges the entries of a file: `fileName`, or "Language\" + fileName
    // with `inLanguageFolder` (relative to the current directory), read
    // through the one reader in text mode within kMaxLanguageFileBytes.
    // FALSE, with the table unchanged, when the file cannot be read; a file
    // that is there and cannot be read (a folder, a pipe, a device, a
    // larger file) is a problem, a missing one is not; so is a file in
    // UTF-16 (told as such, not read). A line holding a NUL byte is a
    // problem and its entry is left out. Loading again merges into what is
    // there.
    BOOL Load(const char* fileName, BOOL inLanguageFolder);
    // Merges the entries of a file's text (read in text mode).
    void Merge(std::string_view text);
    // What could not be read since the last call: a file that is there and
    // cannot be read, entries of the chosen or default language without a
    // number (by file and line). Cleared by the call.
    std::vector<LanguageProblem> TakeProblems();

    void SetChosenLanguage(std::string name) { m_chosen = std::move(name); }
    void SetDefaultLanguage(std::string name) { m_default = std::move(name); }
    const std::string& ChosenLanguage() const { return m_chosen; }
    const std::string& DefaultLanguage() const { return m_default; }

    // The stored text of an id, else `defaultText`. A stored text stays
    // valid until the table changes; a default until the next lookup that
    // misses.
    const char* GetMenuText(LONG id, const char* defaultText);
    const char* GetMenuItemText(LONG id, const char* defaultText);
    const char* GetTooltipText(LONG id, const char* defaultText);
    const char* GetStatusHelpText(LONG id, const char* defaultText);
    const char* GetStaticText(LONG id, const char* defaultText);
    const char* GetCommandText(LONG id, const char* defaultText);
    const char* GetShortCommandText(LONG id, const char* defaultText);
    const char* GetText(LanguageSection section, LONG id, const char* defaultText);

    // The display name of a language key, and the key of a display name.
    std::string GetLNameText(std::string_view key, std::string_view defaultText) const;
    std::string GetLNameKey(std::string_view text, std::string_view defaultText) const;

    // The number of texts of a section (the language names: LNAME).
    size_t GetCount(LanguageSection section) const { return Section(section).texts.size(); }
    size_t GetLNameCount() const { return m_lnameKeys.size(); }
    // The display name of the index-th language, in the order of the file;
    // empty outside the list.
    std::string GetLNameTextAt(size_t index) const
    {
        return index < m_lnameTexts.size() ? m_lnameTexts[index] : std::string();
    }

private:
    std::vector<LanguageProblem> m_problems;
    // The file being merged, for the problems' texts.
    std::string m_mergedName;

    struct IdTexts {
        std::vector<std::string> texts;
        std::vector<uint32_t> ids;
    };
    enum class Priority { Primary, Secondary };

    IdTexts& Section(LanguageSection section) { return m_sections[static_cast<size_t>(section)]; }
    const IdTexts& Section(LanguageSection section) const { return m_sections[static_cast<size_t>(section)]; }
    void MergeText(LanguageSection section, uint32_t id, std::string text, Priority priority);
    void MergeLName(std::string key, std::string text, Priority priority);

    std::string m_scratch;
    std::string m_default = kDefaultLanguage;
    std::string m_chosen = kDefaultLanguage;
    std::vector<std::string> m_lnameTexts;
    std::vector<std::string> m_lnameKeys;
    IdTexts m_sections[kLanguageSectionCount];
};
