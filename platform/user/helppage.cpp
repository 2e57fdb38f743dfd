// Help pages opened, or reported missing.
#include "platform/user/helppage.h"

#include <string>

#include "platform/kernel/help.h"
#include "platform/user/commdlg.h"
#include "platform/user/winuser.h"

BOOL ShowHelpPage(HWND owner, LPCSTR file)
{
    if (file == nullptr || *file == '\0') {
        return FALSE;
    }
    // A box with no owner would stand apart from the window the person
    // asked for help in: it belongs to the active window.
    if (owner == nullptr) {
        owner = ::GetActiveWindow();
    }
    const std::string page = HelpPageOf(file);
    const bool exists = HelpPageExists(page);
    if (HelpRequestsRecorded()) {
        ::HtmlHelpA(owner, file, HH_DISPLAY_TOPIC, 0);
        return exists ? TRUE : FALSE;
    }
    if (!exists) {
        const std::string text = "The help page " + page +
                                 " cannot be shown: there is no such file. The program's help folder may be "
                                 "incomplete.";
        ::MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    if (!OpenHelpPage(page)) {
        const std::string text = "No program could show the help page " + page +
                                 ": the desktop has no program to open web pages with (xdg-open was not found). "
                                 "Install one, or open the file in a web browser.";
        ::MessageBoxA(owner, text.c_str(), "Help", MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}
