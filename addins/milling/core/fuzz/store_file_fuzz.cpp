// Fuzz target: the store file reader. Any bytes, written to a file, read
// through the platform's one reader as the tool store and as the machine
// store: each reads what its text parser makes of the bytes as a text
// file (a byte-order mark and the CR of every CR LF dropped). What was
// read writes a text that reads back whole: the tool_store and
// machine_store targets check that in memory, since a write through the
// platform's writer waits for the disk and would keep this target to a
// few inputs a second.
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

// A folder of this process's own, for its one input file.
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
        // A new file each time: a file cut to nothing and written again is
        // flushed to the disk at its close on some file systems, which
        // would make this target wait on the disk.
        std::remove(path.c_str());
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

    CPostprocessorList machines, parsedMachines;
    (void)machines.Read(path.c_str());
    (void)parsedMachines.ReadText(text);
    if (machines.LastRead().status != parsedMachines.LastRead().status || !SameMachines(machines, parsedMachines))
        Fail("the machine store file reads other than its text");
    return 0;
}
