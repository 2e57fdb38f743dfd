// The file dialog's filters.
#include "host/shell/dialogs/file_filters.h"

#include "platform/framework/docview/doctemplate.h"

// Returns false, leaving `filter` untouched, when the template has no filter name or no extension
// string, or either is empty; otherwise it replaces both the description and the patterns.
bool TemplateFilter(CDocTemplate& documentTemplate, FileDialogFilter& filter)
{
    CString name;
    CString extensions;
    if (!documentTemplate.GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
        !documentTemplate.GetDocString(extensions, CDocTemplate::filterExt) || extensions.IsEmpty()) {
        return false;
    }
    filter.description = name.GetString();
    filter.patterns.clear();
    // ".nvx;.nv2" gives "*.nvx;*.nv2".
    const std::string all = extensions.GetString();
    size_t start = 0;
    // The test uses `<=` so the piece after the last ';' is also read. For ".nvx;" the pieces are
    // ".nvx" (0..4) and the empty one at 5, which is skipped; start then becomes 6 and the loop
    // stops.
    while (start <= all.size()) {
        size_t end = all.find(';', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        // Empty pieces, as from ";;" or a leading ';', add nothing.
        if (end > start) {
            filter.patterns += (filter.patterns.empty() ? "*" : ";*") + all.substr(start, end - start);
        }
        start = end + 1;
    }
    // False also when every piece was empty, e.g. ";".
    return !filter.patterns.empty();
}

void AppendFileTypeFilters(std::vector<FileDialogFilter>& filters, const std::vector<FileTypeHandler>& types,
                           bool openForm)
{
    // A type enters the list only when it has the form's bit and an extension.
    const uint32_t bit = openForm ? kFileTypeOpens : kFileTypeSaves;
    for (const FileTypeHandler& type : types) {
        if ((type.flags & bit) != 0 && !type.extension.empty()) {
            filters.push_back({type.description, "*." + type.extension});
        }
    }
}

std::string JoinFileFilters(const std::vector<FileDialogFilter>& filters)
{
    std::string joined;
    for (const FileDialogFilter& filter : filters) {
        joined += filter.description;
        joined.push_back('\0');
        joined += filter.patterns;
        joined.push_back('\0');
    }
    // This final 0 closes the list; with no filters the string is that single 0.
    joined.push_back('\0');
    return joined;
}
