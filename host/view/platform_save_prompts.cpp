// The close prompt and the save dialog on the platform's dialogs.
#include "host/view/platform_save_prompts.h"

#include <cstring>
#include <vector>

#include "platform/user/commdlg.h"
#include "platform/user/winuser.h"

namespace {

constexpr size_t kMaxPath = 4096;

} // namespace

PromptAnswer CPlatformSavePrompts::ShowMessage(const std::string& text, PromptButtons buttons)
{
    // Any buttons value other than Ok and YesNoCancelDefaultCancel gets Yes, No and Cancel with a
    // question icon, and the first button, Yes, is the default.
    UINT type = MB_YESNOCANCEL | MB_ICONQUESTION;
    if (buttons == PromptButtons::Ok) {
        type = MB_OK | MB_ICONEXCLAMATION;
    } else if (buttons == PromptButtons::YesNoCancelDefaultCancel) {
        // The same three buttons, but MB_DEFBUTTON3 makes Cancel the default, so pressing Enter
        // cancels.
        type = MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3;
    }
    switch (MessageBoxA(m_owner, text.c_str(), m_caption.c_str(), type)) {
    case IDOK:
        return PromptAnswer::Ok;
    case IDYES:
        return PromptAnswer::Yes;
    case IDNO:
        return PromptAnswer::No;
    default:
        // A box that could not be shown counts as cancelled.
        return PromptAnswer::Cancel;
    }
}

bool CPlatformSavePrompts::AskSaveFileName(std::string& path, bool saveAs)
{
    std::vector<char> file(kMaxPath, '\0');
    // The current path is the dialog's starting name; strncpy copies at most kMaxPath - 1
    // characters into the zero-filled buffer, so a path that long or longer still ends in a
    // terminator.
    std::strncpy(file.data(), path.c_str(), kMaxPath - 1);
    // "Drawings (*.nvx)", "*.nvx", then the terminating empty text.
    std::string filter = "Drawings (*." + m_extension + ")";
    // The filter is a run of zero-terminated texts that ends with an empty one, so each terminator
    // is pushed into the string one by one.
    filter.push_back('\0');
    filter += "*." + m_extension;
    filter.push_back('\0');
    filter.push_back('\0');
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = saveAs ? "Save As" : "Save Copy As";
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    // The dialog appends this extension when the typed name has none.
    ofn.lpstrDefExt = m_extension.c_str();
    if (!GetSaveFileNameA(&ofn)) {
        return false;
    }
    path = file.data();
    return true;
}

void CPlatformSavePrompts::SetWaitCursor(bool on)
{
    if (on) {
        // SetCursor returns the cursor it replaces, which is kept for the off call; calls must
        // pair on then off, since a second on would save the wait cursor itself.
        m_previousCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    } else {
        SetCursor(m_previousCursor);
        m_previousCursor = nullptr;
    }
}
