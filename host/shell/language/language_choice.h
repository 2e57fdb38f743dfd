// The language choice: a text file ("Language\language.txt") whose first
// word is the key of the chosen language, written by the Options command as
// the key and a newline. Keys are upper-cased when read, so "de" chooses DE.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/shell/addin_host/shell_error.h"
#include "platform/base/result.h"

inline constexpr const char* kLanguageChoiceFile = "Language\\language.txt";
// The longest key a choice holds; a longer first word is no key.
inline constexpr size_t kMaxLanguageKey = 63;

// The key a choice file's text names: its first word (after a UTF-8 byte
// order mark an editor may have put in front), upper-cased. Errors:
// LanguageChoiceEmpty when the text holds no word; LanguageChoiceBadKey
// when the word is longer than kMaxLanguageKey or holds a byte that is not
// a printable ASCII character.
Result<std::string> ReadLanguageChoiceText(std::string_view text);

// The key the choice file at `path` names, std::nullopt when no file is
// there. A file that is there and names no key gives its error: the
// reader's (a folder, a pipe, a device, more than 4096 bytes, no
// permission; platform/kernel/file_error.h), or the error of
// ReadLanguageChoiceText (LanguageChoiceBadKey with the line and the word).
Result<std::optional<std::string>> ReadLanguageChoice(const std::string& path);

// Writes `key` and a newline in place of the file at `path` through the one
// writer: a failed write keeps the earlier choice. The writer's error.
Status WriteLanguageChoice(const std::string& path, const std::string& key);

// A problem of reading the choice file at `path`, as the person is told
// it: the file (by its full path) and what is wrong; English is used.
std::string LanguageChoiceProblemText(const std::string& path, const Error& error);
// A choice that could not be saved: the earlier one is kept.
std::string LanguageChoiceSaveProblemText(const std::string& path, const Error& error);
