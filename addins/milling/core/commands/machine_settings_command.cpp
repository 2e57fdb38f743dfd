// CPostprocessorSettingsCommand: runs the machine settings dialog.
#include "addins/milling/core/commands/machine_settings_command.h"

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/dialogs/machine_settings_dialog.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "ihost.h"
#include "platform/base/boundary.h"

CPostprocessorSettingsCommand::CPostprocessorSettingsCommand() = default;
CPostprocessorSettingsCommand::~CPostprocessorSettingsCommand() = default;

HRESULT CPostprocessorSettingsCommand::Create(IHostDocument* document, LONG, LONG_PTR)
{
    return GuardedCall("CPostprocessorSettingsCommand::Create", [&]() -> HRESULT {
        m_document = document;
        // With no document nothing more is looked up and m_addin stays null, so OnEvent later uses
        // a machine store of its own.
        if (document == nullptr)
            return S_OK;
        m_addin = AddinWithLanguage(document, m_language);
        return S_OK;
    });
}

HRESULT CPostprocessorSettingsCommand::OnEvent(LONG event, void*, LONG, LONG, LONG* result)
{
    return GuardedCall("CPostprocessorSettingsCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        // Only the start event does anything. Every other event returns with result 0.
        if (event != kEventStart)
            return S_OK;
        if (HWND window = FirstViewWindow(m_document)) {
            // The machine store as the add-in holds it (one of the command's
            // own without the add-in).
            CMachineStore own(MachineStorePath(StrimoProgramFolder()));
            // The add-in's store is shared with the rest of the add-in. The fallback store and
            // `current` live only inside this block, which the modal dialog does not outlive while
            // it runs.
            CMachineStore& store = m_addin != nullptr ? m_addin->Stores().Machines() : own;
            long current = store.Current().machines.GetCurrent();
            // Resetting first destroys any earlier dialog before the new one is built, so two
            // never exist at once.
            m_dialog.reset();
            m_dialog =
                std::make_unique<CPostprocessorSettingsDlg>(&current, m_addin, store.Path(), CWnd::FromHandle(window));
            m_dialog->DoModal();
        }
        *result = kResultSkipParent | kResultCommit;
        return S_OK;
    });
}
