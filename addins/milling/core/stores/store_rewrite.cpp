// The question before a damaged store is rewritten, and its copy.
#include "addins/milling/core/stores/store_rewrite.h"

#include "addins/milling/features/storefile.h"
#include "platform/user/commdlg.h"

StoreRewrite AskToRewriteDamagedStore(HWND owner, const char* caption, const char* storeName,
                                      const std::string& path, uint64_t maxBytes, const std::string& faults,
                                      const std::string& what, std::string& keptCopy)
{
    // keptCopy is emptied first, so after a Refused answer it holds no path.
    keptCopy.clear();
    // The copy's path is worked out before asking, so the question can name it; the copy itself is
    // made only after Yes.
    const std::string copy = DamagedCopyPath(path, maxBytes);
    const std::string question = std::string("The ") + storeName + " was read with faults: " + faults +
                                 ".\n\nWriting it now puts " + what + " in its place; the file as it is now is "
                                 "kept as " + copy + ".\n\nWrite the " + storeName + "?";
    // MB_DEFBUTTON2 makes No the default, and any answer but Yes (closing the box too) refuses
    // before anything is copied or written.
    if (::MessageBoxA(owner, question.c_str(), caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return StoreRewrite::Refused;
    std::string error;
    // Without the copy the write is called off, so the damaged file is never replaced before what
    // it held is kept aside.
    if (!KeepDamagedCopy(path, maxBytes, keptCopy, error)) {
        // Cleared again, so keptCopy names no copy whatever the failed call left in it.
        keptCopy.clear();
        const std::string text = std::string("The ") + storeName + " is not written, so that the file " + path +
                                 " stays as it is: " + error + ".";
        ::MessageBoxA(owner, text.c_str(), caption, MB_OK | MB_ICONERROR);
        // Failed tells the caller that the person was already told why, so it need not tell again.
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
    // The text is returned as well as shown, so the caller can keep or pass on what the person was
    // told.
    return text;
}

ChangedStore AskAboutChangedStore(HWND owner, const char* caption, const char* storeName, const std::string& path,
                                  const std::string& what)
{
    const std::string question = std::string("The ") + storeName + " " + path +
                                 " was changed by another program since it was read here.\n\n"
                                 "Yes writes " + what + " over it: what the other program wrote is lost.\n"
                                 "No reads the " + storeName + " again as the file holds it now: the changes made "
                                 "here are dropped.\n"
                                 "Cancel writes nothing and keeps the changes made here.\n\n"
                                 "Write " + what + " over the file?";
    // MB_DEFBUTTON3 makes Cancel the default; any result but Yes or No, such as closing the box,
    // falls to Cancel and writes nothing.
    switch (::MessageBoxA(owner, question.c_str(), caption, MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3)) {
    case IDYES:
        return ChangedStore::WriteAnyway;
    case IDNO:
        return ChangedStore::Reload;
    default:
        return ChangedStore::Cancel;
    }
}
