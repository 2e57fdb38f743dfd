// Help pages opened, or reported missing.
#include "platform/user/helppage.h"

#include <string>

#include "platform/kernel/help.h"
#include "platform/user/commdlg.h"

BOOL ShowHelpPage(HWND owner, LPCSTR file)
{
    if (file == nullptr || *file == '\0') {
        return FALSE;
    }
    const std::string page = HelpPageOf(file);
    const bool exists = HelpPageExists(page);
    const bool recorded = HelpRequestsRecorded();
    ::HtmlHelpA(owner, file, HH_DISPLAY_TOPIC, 0);
    if (exists || recorded) {
        return exists ? TRUE : FALSE;
    }
    const std::string text = "The help page " + page +
                             " cannot be shown: there is no such file. The program's help folder may be "
                             "incomplete.";
    ::MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONWARNING);
    return FALSE;
}
