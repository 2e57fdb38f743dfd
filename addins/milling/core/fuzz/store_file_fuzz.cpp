// Fuzz target: the store file reader. Any bytes, written to a file, read
// through the platform's one reader as the tool store and as the machine
// store: each reads what its text parser makes of the bytes as a text
// file (a byte-order mark and the CR of every CR LF dropped), and what was
// read saves to a file that reads back whole as the same list.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/postprocessorlist.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "store file: %s\n", what);
    std::abort();
}

// A folder of this process's own, for its one input file and its saves.
const std::string& Folder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "nuvex-store-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            Fail("no temporary folder");
        return pattern;
    }();
    return folder;
}

// The bytes as a text file reads: without a leading byte-order mark and
// without the CR of each CR LF.
std::string AsText(const std::string& bytes)
{
    const std::string mark = "\xEF\xBB\xBF";
    const size_t from = bytes.compare(0, mark.size(), mark) == 0 ? mark.size() : 0;
    std::string text;
    for (size_t i = from; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n'))
            text += bytes[i];
    return text;
}

bool SameTools(const CToolList& a, const CToolList& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].toolType != b[i].toolType ||
            std::memcmp(&a[i].diameter, &b[i].diameter, sizeof(double)) != 0 ||
            std::memcmp(&a[i].verticalStep, &b[i].verticalStep, sizeof(double)) != 0)
            return false;
    return true;
}

bool SameMachines(const CPostprocessorList& a, const CPostprocessorList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a[i].name != b[i].name || a[i].modal != b[i].modal || a[i].separator != b[i].separator ||
            a[i].current != b[i].current || a[i].lineNumbers != b[i].lineNumbers)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = Folder() + "/store.dat";
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            std::fclose(file) != 0)
            Fail("the input cannot be written");
    }
    const std::string text = AsText(bytes);

    CToolList tools, parsedTools;
    const ToolStoreReadResult read = tools.Read(path);
    const ToolStoreReadResult parsed = parsedTools.Parse(text);
    if (read.status != parsed.status || read.problems.size() != parsed.problems.size() ||
        !SameTools(tools, parsedTools))
        Fail("the tool store file reads other than its text");
    if (tools.Save(Folder() + "/tools.dat").ok()) {
        CToolList again;
        if (!again.Read(Folder() + "/tools.dat").Whole() || !SameTools(tools, again))
            Fail("a saved tool store does not read back whole");
    }

    CPostprocessorList machines, parsedMachines;
    (void)machines.Read(path.c_str());
    (void)parsedMachines.ReadText(text);
    if (machines.LastRead().status != parsedMachines.LastRead().status || !SameMachines(machines, parsedMachines))
        Fail("the machine store file reads other than its text");
    if (machines.Write((Folder() + "/machines.dat").c_str()).ok()) {
        CPostprocessorList again;
        if (!again.Read((Folder() + "/machines.dat").c_str()).ok() || !SameMachines(machines, again))
            Fail("a saved machine store does not read back whole");
    }
    return 0;
}
