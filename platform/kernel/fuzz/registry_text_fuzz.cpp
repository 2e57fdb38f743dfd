// The settings file reader on any bytes, through the one reader: the bytes
// are a settings file, loaded as the registry loads it. It never fails, a
// problem is told by a line of the file, and what it keeps is written and
// read back unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/registry_store.h"

namespace {

// A file of the fuzzer's own, in a folder made once per run.
const std::string& InputFile()
{
    static const std::string path = [] {
        char folder[] = "/tmp/nuvex-registry-fuzz-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            std::abort();
        }
        return std::string(folder) + "/registry";
    }();
    return path;
}

size_t LineCount(const uint8_t* data, size_t size)
{
    size_t lines = 1;
    for (size_t i = 0; i < size; ++i) {
        lines += data[i] == '\n' ? 1 : 0;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = InputFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
        std::abort();
    }
    std::vector<RegistryReadProblem> problems;
    const RegistryTree tree = LoadRegistryFile(path, &problems);
    for (const RegistryReadProblem& problem : problems) {
        // A regular file within the limit is always read: every problem
        // is one of its lines.
        if (problem.line == 0 || problem.line > LineCount(data, size)) {
            __builtin_trap();
        }
    }
    const std::string written = WriteRegistryText(tree);
    if (WriteRegistryText(ReadRegistryText(written)) != written) {
        __builtin_trap();
    }
    return 0;
}
