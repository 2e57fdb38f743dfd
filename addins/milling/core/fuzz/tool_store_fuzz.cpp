// Fuzz target: the tool store reader. Any text reads tool by tool: the
// tools kept are those of good lines, every fault names a line of the text
// (or the one after its last), and the tools kept write a text that reads
// whole into the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "addins/milling/core/stores/tool_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CToolList list;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ToolStoreReadResult read = list.Parse(text);
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    for (const ToolStoreProblem& problem : read.problems)
        if (problem.line < 1 || static_cast<size_t>(problem.line) > lines + 2)
            std::abort();
    if (read.Whole() != read.problems.empty())
        std::abort();
    const Result<std::string> formatted = list.Format();
    if (!formatted.ok())
        return 0; // names the format cannot hold are refused at saving
    const std::string& written = formatted.value();
    CToolList again;
    if (!again.Parse(written).Whole() || again.size() != list.size())
        std::abort();
    const Result<std::string> rewritten = again.Format();
    if (!rewritten.ok() || rewritten.value() != written)
        std::abort();
    return 0;
}
