// Reading and writing the language choice.
#include "host/shell/language/language_choice.h"

#include <cctype>
#include <cstdio>

#include "host/shell/addin_host/shell_files.h"
#include "objectmodel/text_words.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/path.h"

namespace {

// Enough for a key and the blanks an editor may put before it; a larger
// file is no choice the Options command wrote.
constexpr uint64_t kMaxChoiceBytes = 4096;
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
    Result<std::optional<std::string>> read = ReadShellFile(path, kMaxChoiceBytes);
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
    return ReplaceFile(path, key + "\n");
}

std::string LanguageChoiceProblemText(const std::string& path, const Error& error)
{
    const std::string shown = AbsolutePath(path);
    if (error.code == ErrorCode(ShellError::LanguageChoiceEmpty)) {
        return "The language choice \"" + shown + "\" is empty; English is used.";
    }
    if (IsShellError(error)) {
        return "The language choice \"" + shown + "\": " + ErrorText(error) + "; English is used.";
    }
    return DescribeFileError("language choice", shown, error) + "; English is used.";
}

std::string LanguageChoiceSaveProblemText(const std::string& path, const Error& error)
{
    return "The language choice cannot be saved: " + DescribeFileError("file", AbsolutePath(path), error) +
           "; the earlier choice is kept.";
}
