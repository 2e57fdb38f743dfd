// Closing a document and saving it under a name.
#include "host/view/document_closing.h"

#include <vector>

#include "host/document/nuvex_doc.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/view.h"

namespace {

// The characters at which a title stops being usable as a file name.
constexpr const char* kTitleStops = " #%;/\\";

std::string ProposedName(const DocumentName& name, BOOL replace)
{
    if (!name.path.empty() || !replace) {
        return name.path;
    }
    std::string proposed = name.title.substr(0, name.title.find_first_of(kTitleStops));
    if (!name.extension.empty()) {
        proposed += name.extension;
    }
    return proposed;
}

// The name proposed in place of a file that must be kept: "part.nvx"
// becomes "part-recovered.nvx" in the same folder.
std::string RecoveredName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    const size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
    return path.substr(0, stem) + "-recovered" + path.substr(stem);
}

DocumentName NameOf(CNuvexDoc& document)
{
    DocumentName name;
    name.path = static_cast<LPCSTR>(document.GetPathName());
    name.title = static_cast<LPCSTR>(document.GetTitle());
    CString extension;
    CDocTemplate* documentTemplate = document.GetDocTemplate();
    if (documentTemplate != nullptr && documentTemplate->GetDocString(extension, CDocTemplate::filterExt)) {
        const std::string extensions = static_cast<LPCSTR>(extension);
        name.extension = extensions.substr(0, extensions.find(';'));
    }
    return name;
}

// A save under a new name gives the document that name.
void TakeName(CNuvexDoc& document, const DocumentName& name)
{
    if (name.path != static_cast<LPCSTR>(document.GetPathName())) {
        document.SetPathName(name.path.c_str());
    }
}

} // namespace

BOOL DoSave(CNuvexDoc& document, DocumentName& name, ISavePrompts& prompts, const char* path, BOOL replace)
{
    bool askedForName = path == nullptr || *path == '\0';
    std::string target = askedForName ? ProposedName(name, replace) : std::string(path);
    // A drawing read with records left out is not written over the file it
    // came from: the person is asked for a name first (another name is
    // proposed; choosing the same one is their decision).
    if (!askedForName && document.NeedsNewName() && target == name.path) {
        askedForName = true;
        target = RecoveredName(name.path);
    }
    if (askedForName && !prompts.AskSaveFileName(target, replace != FALSE)) {
        return FALSE;
    }
    // Another program wrote the file since this drawing was read from it or
    // saved to it: neither side is lost without the person's word.
    bool overChanges = false;
    if (document.FileChangedOnDisk(target.c_str())) {
        switch (prompts.ShowMessage(ChangedDrawingQuestion(target), PromptButtons::YesNoCancelDefaultCancel)) {
        case PromptAnswer::Yes:
            overChanges = true;
            break;
        case PromptAnswer::No:
            if (document.IsCommandActive()) {
                prompts.ShowMessage(kReloadRefusedActiveCommand, PromptButtons::Ok);
                return FALSE;
            }
            if (ReloadDrawing(document, target)) {
                name.path = target;
            }
            return FALSE;
        default:
            return FALSE;
        }
    }
    prompts.SetWaitCursor(true);
    // The writer puts its file in place only when every byte was written,
    // so a failed save leaves whatever the target held as it was; the
    // document has told the person why. It also refuses a file another
    // program wrote since the question above.
    const BOOL saved =
        overChanges ? document.SaveOverChangedFile(target.c_str()) : document.OnSaveDocument(target.c_str());
    prompts.SetWaitCursor(false);
    if (!saved) {
        return FALSE;
    }
    if (replace) {
        name.path = target;
        document.SetNeedsNewName(FALSE);
    }
    return TRUE;
}

std::string ChangedDrawingQuestion(const std::string& path)
{
    return "The drawing \"" + path +
           "\" was changed by another program since it was opened or saved here.\n\n"
           "Yes writes this drawing over it: what the other program wrote is lost.\n"
           "No opens the file again as it is now: the changes made here since it was opened or saved are "
           "dropped.\n"
           "Cancel writes nothing and keeps the changes made here.\n\n"
           "Write this drawing over the file?";
}

BOOL ReloadDrawing(CNuvexDoc& document, const std::string& path)
{
    // The document lets go of the drawing only once the file was read whole
    // and unchanged, so a file that cannot be read, or that another program
    // changes while it is read, leaves the drawing, its views and the
    // add-ins' objects (the milling job) as they were.
    if (!document.OnOpenDocument(path.c_str())) {
        return FALSE;
    }
    // Each view starts again as after an open: add-ins hear of it and the
    // panes are made again for the drawing as it is now.
    std::vector<CView*> views;
    POSITION position = document.GetFirstViewPosition();
    while (position != nullptr) {
        views.push_back(document.GetNextView(position));
    }
    for (CView* view : views) {
        view->OnInitialUpdate();
    }
    document.UpdateAllViews(nullptr);
    return TRUE;
}

CloseOutcome CloseDocument(CNuvexDoc& document, DocumentName& name, ISavePrompts& prompts,
                           const std::function<void()>& closeDocument)
{
    IDocumentServices& services = document.Services();
    if (document.IsCommandActive()) {
        prompts.ShowMessage(services.GetStaticText(kTextActiveCommand, kDefaultActiveCommand), PromptButtons::Ok);
        return CloseOutcome::RefusedActiveCommand;
    }
    if (document.IsModified()) {
        const PromptAnswer answer =
            prompts.ShowMessage(services.GetStaticText(kTextNotSaved, kDefaultNotSaved), PromptButtons::YesNoCancel);
        if (answer == PromptAnswer::Yes) {
            // Only a saved document closes: a cancelled dialog or a failed
            // save keeps it open with its changes.
            const BOOL saved = document.HasFile() ? DoSave(document, name, prompts, name.path.c_str(), TRUE)
                                                  : DoSave(document, name, prompts, nullptr, TRUE);
            if (!saved) {
                return CloseOutcome::KeptOpen;
            }
        } else if (answer != PromptAnswer::No) {
            return CloseOutcome::KeptOpen;
        }
    }
    if (closeDocument) {
        closeDocument();
    }
    return CloseOutcome::Closed;
}

BOOL CFrameworkCloseFlow::AskToClose(CNuvexDoc& document)
{
    DocumentName name = NameOf(document);
    const CloseOutcome outcome = CloseDocument(document, name, m_prompts, {});
    TakeName(document, name);
    return outcome == CloseOutcome::Closed ? TRUE : FALSE;
}

void CFrameworkCloseFlow::ReportFileProblem(CNuvexDoc&, const std::string& text)
{
    m_prompts.ShowMessage(text, PromptButtons::Ok);
}

BOOL CFrameworkCloseFlow::SaveUnderName(CNuvexDoc& document, LPCSTR path, BOOL replace)
{
    DocumentName name = NameOf(document);
    const BOOL saved = DoSave(document, name, m_prompts, path, replace);
    if (saved && replace) {
        TakeName(document, name);
    }
    return saved;
}
