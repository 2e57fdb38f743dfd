// Fuzz target: the machine store reader (poststore.dat). Any text loads as
// the entries that match the format; what loaded writes a text that loads
// whole into the same entries.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "addins/milling/features/postprocessorlist.h"

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "machine store: %s\n", what);
    std::abort();
}

bool SameEntries(const CPostprocessorList& a, const CPostprocessorList& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i) {
        const CPostprocessorSettings &x = a[i], &y = b[i];
        if (x.name != y.name || x.modal != y.modal || x.separator != y.separator || x.current != y.current ||
            x.lineNumbers != y.lineNumbers)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The store's text is read and written in memory, as the file's would
    // be: the file functions only add the reading and writing of bytes.
    CPostprocessorList list;
    (void)list.ReadText(std::string(reinterpret_cast<const char*>(data), size));
    for (const CPostprocessorSettings& entry : list.Entries())
        if (entry.name.size() > kMaxMachineNameLength || entry.name.find('\n') != std::string::npos ||
            entry.name.find('\0') != std::string::npos)
            Fail("a name read that the store cannot hold");
    if (list.GetCurrent() < 0 || list.GetCurrent() > list.GetCount())
        Fail("the current entry lies outside the list");
    std::string written;
    const Status formatted = list.FormatText(written);
    if (!formatted.ok() && formatted.error().code == FeatureError::MachineStoreUnsavableName) {
        // Only a name that ends in a carriage return (from CR CR LF) reads
        // but cannot be written back.
        for (const CPostprocessorSettings& entry : list.Entries())
            if (!entry.name.empty() && entry.name.back() == '\r')
                return 0;
        Fail("a name read is refused at writing");
    }
    if (!formatted.ok())
        Fail("what was read cannot be written");
    CPostprocessorList again;
    if (!again.ReadText(written).ok())
        Fail("what was written does not read whole");
    if (!SameEntries(list, again)) {
        for (const CPostprocessorList* l : {&list, &again})
            for (const CPostprocessorSettings& e : l->Entries())
                std::fprintf(stderr, "[%s] %d %d %d %d\n", e.name.c_str(), e.modal, e.separator, e.current,
                             e.lineNumbers);
        Fail("what was written reads as other entries");
    }
    return 0;
}
