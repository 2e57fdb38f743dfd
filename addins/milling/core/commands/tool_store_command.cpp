// CToolStoreCommand: runs the tool store dialog.
#include "addins/milling/core/commands/tool_store_command.h"

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/dialogs/tool_store_dialog.h"
#include "ihost.h"
#include "platform/base/boundary.h"

// Only the document and the add-in are stored; no panel is built, because OnEvent shows the
// dialog.
HRESULT CToolStoreCommand::Create(IHostDocument* document, LONG, LONG_PTR)
{
    return GuardedCall("CToolStoreCommand::Create", [&]() -> HRESULT {
        m_document = document;
        if (document == nullptr)
            return S_OK;
        m_addin = AddinWithLanguage(document, m_language);
        return S_OK;
    });
}

// Only the start event does anything. With a view window the modal dialog runs until it closes;
// without one nothing is shown. Either way the answer combines skip-parent and commit, so the
// command ends at once.
HRESULT CToolStoreCommand::OnEvent(LONG event, void*, LONG, LONG, LONG* result)
{
    return GuardedCall("CToolStoreCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        if (event != kEventStart)
            return S_OK;
        if (HWND window = FirstViewWindow(m_document)) {
            // The tool store as the add-in holds it (read by the dialog
            // itself without the add-in).
            const std::string path =
                m_addin != nullptr ? m_addin->Stores().Tools().Path() : ToolStorePath(StrimoProgramFolder());
            CToolStoreDialog dialog(m_addin, path, CWnd::FromHandle(window));
            dialog.DoModal();
        }
        *result = kResultSkipParent | kResultCommit;
        return S_OK;
    });
}
