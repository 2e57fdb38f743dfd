// The question before a damaged store is rewritten, and its copy.
#include "addins/milling/core/stores/store_rewrite.h"

#include "addins/milling/features/storefile.h"
#include "platform/user/commdlg.h"

StoreRewrite AskToRewriteDamagedStore(HWND owner, const char* caption, const char* storeName,
                                      const std::string& path, uint64_t maxBytes, const std::string& faults,
                                      const std::string& what, std::string& keptCopy)
{
    keptCopy.clear();
    const std::string copy = DamagedCopyPath(path, maxBytes);
    const std::string question = std::string("The ") + storeName + " was read with faults: " + faults +
                                 ".\n\nWriting it now puts " + what + " in its place; the file as it is now is "
                                 "kept as " + copy + ".\n\nWrite the " + storeName + "?";
    if (::MessageBoxA(owner, question.c_str(), caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return StoreRewrite::Refused;
    std::string error;
    if (!KeepDamagedCopy(path, maxBytes, keptCopy, error)) {
        keptCopy.clear();
        const std::string text = std::string("The ") + storeName + " is not written, so that the file " + path +
                                 " stays as it is: " + error + ".";
        ::MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONERROR);
        return StoreRewrite::Failed;
    }
    return StoreRewrite::Write;
}

std::string TellUnopenedStoreNotWritten(HWND owner, const char* caption, const char* storeName,
                                        const std::string& path, const std::string& readMessage)
{
    const std::string text = std::string("The ") + storeName + " is not written: " + readMessage +
                             ". What the file holds could not be read, so it can neither be shown here nor kept "
                             "aside, and writing would replace it.\n\nMake " + path +
                             " readable (or move it away) and open this dialog again; Cancel leaves everything "
                             "as it is.";
    ::MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONERROR);
    return text;
}
