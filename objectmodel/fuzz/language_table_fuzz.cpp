// Fuzz target for the language table's file loader: any bytes, written to a
// file, load through the one reader into a table (as the chosen language
// and as the default one) without reading past them, and every look-up
// afterwards gives a terminated text; a problem told names its file. A
// regular file within the limit loads unless it is UTF-16 text, which is
// refused and told as such.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "objectmodel/language_table.h"

namespace {

// A file of the fuzzer's own, in a folder made once per run.
const std::string& InputFile()
{
    static const std::string path = [] {
        char folder[] = "/tmp/nuvex-language-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            std::abort();
        }
        return std::string(folder) + "/strimo.txt";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = InputFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    CLanguageTable table;
    table.SetChosenLanguage("DE");
    const BOOL loaded = table.Load(path.c_str(), FALSE);
    if (table.Load(path.c_str(), FALSE) != loaded) {
        __builtin_trap(); // the same file loads the same way twice
    }
    for (size_t section = 0; section < kLanguageSectionCount; ++section) {
        for (LONG id = -1; id < 4; ++id) {
            const char* found = table.GetText(static_cast<LanguageSection>(section), id, "default");
            if (std::strlen(found) > size + 7) {
                __builtin_trap();
            }
        }
    }
    table.GetLNameKey(table.GetLNameText("EN", ""), "");
    const std::vector<LanguageProblem> problems = table.TakeProblems();
    for (const LanguageProblem& problem : problems) {
        if (problem.file.empty() || LanguageProblemText(problem).find(problem.file) == std::string::npos) {
            __builtin_trap();
        }
        if (!loaded && (problem.line != 0 || !(problem.error.code == ErrorCode(LanguageError::Utf16Text)))) {
            __builtin_trap(); // only UTF-16 text is refused, and told as such
        }
    }
    if (!loaded && problems.size() != 2) {
        __builtin_trap();
    }
    return 0;
}
