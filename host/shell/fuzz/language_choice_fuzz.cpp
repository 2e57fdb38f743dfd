// Fuzz target for the language choice reader: any bytes give a key or a
// code, without reading past the input; a key is upper-case printable
// ASCII of at most kMaxLanguageKey characters, and its written form reads
// back as the same key.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/shell/language/language_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Result<std::string> key = ReadLanguageChoiceText(text);
    if (!key.ok()) {
        return 0;
    }
    const std::string& word = key.value();
    if (word.empty() || word.size() > kMaxLanguageKey) {
        __builtin_trap();
    }
    for (const char c : word) {
        if (c <= ' ' || c >= '\x7F' || std::islower(static_cast<unsigned char>(c))) {
            __builtin_trap();
        }
    }
    const Result<std::string> again = ReadLanguageChoiceText(word + "\n");
    if (!again.ok() || again.value() != word) {
        __builtin_trap();
    }
    return 0;
}
