// Reading and writing the language choice.
#include "host/shell/language/language_choice.h"

#include <cctype>
#include <cstdio>

#include "host/shell/addin_host/shell_files.h"
#include "host/shell/language/text_words.h"
#include "platform/kernel/path.h"

namespace {

// Enough for a key and the blanks an editor may put before it.
constexpr size_t kMaxChoiceBytes = 4096;
// Of a word that is no key, this many bytes are shown.
constexpr size_t kShownWordBytes = 24;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsKeyByte(char c) { return c > ' ' && c < '\x7F'; }

// A word as a person can read it in a message: bytes that are no printable
// ASCII characters as \xNN, cut after kShownWordBytes bytes.
std::string Shown(std::string_view word)
{
    std::string shown;
    for (const char c : word.substr(0, kShownWordBytes)) {
        if (IsKeyByte(c)) {
            shown += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
            shown += escaped;
        }
    }
    return word.size() > kShownWordBytes ? shown + "..." : shown;
}

} // namespace

Result<std::string> ReadLanguageChoiceText(std::string_view text)
{
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    size_t position = 0;
    const std::optional<std::string_view> word = NextWord(text, position);
    if (!word) {
        return Error{ShellError::LanguageChoiceEmpty, {}};
    }
    std::string key;
    for (const char c : *word) {
        if (!IsKeyByte(c) || key.size() == kMaxLanguageKey) {
            return Error{ShellError::LanguageChoiceBadKey, "line 1: \"" + Shown(*word) + "\""};
        }
        key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

Result<std::optional<std::string>> ReadLanguageChoice(const std::string& path)
{
    Result<std::optional<std::string>> read = ReadShellFile(path, kMaxChoiceBytes, ShellError::LanguageChoiceUnreadable);
    if (!read.ok() || !read.value()) {
        return read;
    }
    Result<std::string> key = ReadLanguageChoiceText(*read.value());
    if (!key.ok()) {
        return key.error();
    }
    return std::optional<std::string>(std::move(key.value()));
}

Status WriteLanguageChoice(const std::string& path, const std::string& key)
{
    return ReplaceShellFile(path, key + "\n", ShellError::LanguageChoiceNotWritten);
}

std::string LanguageChoiceProblemText(const std::string& path, const Error& error)
{
    const std::string file = "\"" + NativePath(path) + "\"";
    if (error.code == ErrorCode(ShellError::LanguageChoiceNotWritten)) {
        return "The language choice cannot be saved in " + file + " (" + error.context +
               "); the earlier choice is kept.";
    }
    std::string text = "The language choice " + file;
    if (error.code == ErrorCode(ShellError::LanguageChoiceUnreadable)) {
        text += " cannot be read (" + error.context + ")";
    } else if (error.code == ErrorCode(ShellError::LanguageChoiceEmpty)) {
        text += " is empty";
    } else {
        text += ": " + ErrorText(error);
    }
    return text + "; English is used.";
}
