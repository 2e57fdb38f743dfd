// CAddinHost: construction, the program folder, the language choice and
// the answers to the documents.
#include "host/shell/addin_host/addin_host.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/document/nuvex_doc.h"
#include "host/shell/controls/document_binding.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/addin_host/registry_keys.h"
#include "host/shell/frames/snap_glyph_strip.h"
#include "host/shell/language/language_choice.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"
#include "platform/kernel/path.h"
#include "platform/kernel/registry.h"

namespace {

// The language table that LoadLanguageChoice loads once the chosen language is settled; what it
// could not read is reported right after loading.
constexpr const char* kHostLanguageTable = "nuvex.txt";

} // namespace

// The host application object is built around this host, and the chosen language starts as the
// default until LoadLanguageChoice reads the choice file.
CAddinHost::CAddinHost() : m_application(std::make_unique<CHostApplication>(*this))
{
    m_language.SetDefaultLanguage(kDefaultLanguage);
    m_language.SetChosenLanguage(kDefaultLanguage);
}

CAddinHost::~CAddinHost() = default;

// After this, GetHostApplication and HostApplication return null, while the add-in records stay as
// they are.
void CAddinHost::DestroyHostApplication() { m_application.reset(); }

BOOL CAddinHost::FindProgramFolder()
{
    BOOL found = FALSE;
    // Walks the registered class keys and stops at the first key named exactly
    // kProgramFolderClassKey whose default value can be read as REG_SZ; a key that cannot be
    // opened or holds another type lets the walk go on.
    ForEachClassKey([this, &found](HKEY classes, std::string_view name) {
        // The names compare case-sensitively, as the key is written.
        if (name != kProgramFolderClassKey) {
            return KeyWalk::Continue;
        }
        HKEY opened = nullptr;
        if (RegOpenKeyExA(classes, std::string(name).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            return KeyWalk::Continue;
        }
        const OpenedKey entry(opened);
        char folder[kProgramFolderSize] = {};
        DWORD type = 0;
        // One byte less than the buffer, so the zero-filled last byte still ends the string when
        // the stored value fills the buffer without a terminator.
        DWORD size = sizeof folder - 1;
        if (RegQueryValueExA(entry.get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(folder), &size) !=
                ERROR_SUCCESS ||
            type != REG_SZ) {
            return KeyWalk::Continue;
        }
        m_programFolder.assign(folder);
        found = TRUE;
        return KeyWalk::Stop;
    });
    return found;
}

void CAddinHost::UseProgramFolder()
{
    if (!FindProgramFolder()) {
        // No folder was set by the person: the program's own. It is not
        // written to the settings, so every copy of the program (a rebuilt
        // one among them) runs with the add-ins and stores beside it.
        m_programFolder = ProgramFolderOfExecutable();
    }
    // A folder that cannot be entered leaves the current directory as it is.
    if (!m_programFolder.empty()) {
        // The add-in manager's relative paths ("AddIns\\*.dll", "AddInsCfg\\") resolve against
        // this directory, so the folder must be entered before LoadAddins can find the modules; a
        // failure here is ignored.
        SetCurrentDirectoryA(m_programFolder.c_str());
    }
}

void CAddinHost::ReportProblem(const std::string& text)
{
    // Every problem goes to stderr, whether or not a box can show it yet.
    std::fprintf(stderr, "nuvex: %s\n", text.c_str());
    if (m_showProblem) {
        m_showProblem(text);
    } else {
        // Kept until ShowProblemsWith provides a way to show them.
        m_pendingProblems.push_back(text);
    }
}

void CAddinHost::ShowProblemsWith(std::function<void(const std::string&)> show)
{
    m_showProblem = std::move(show);
    // An empty function makes later problems pile up again, and the kept ones stay where they are.
    if (!m_showProblem || m_pendingProblems.empty()) {
        return;
    }
    std::string text;
    for (const std::string& problem : m_pendingProblems) {
        // A blank line separates problems, e.g. "A" and "B" become "A\n\nB".
        text += text.empty() ? "" : "\n\n";
        text += problem;
    }
    // Cleared before showing, so the same problems are never shown twice.
    m_pendingProblems.clear();
    m_showProblem(text);
}

void CAddinHost::ReportStoreProblems()
{
    // The language table's problems are reported before the registry's, each as a message of its
    // own.
    for (const std::string& problem : LanguageProblemTexts(m_language.TakeProblems())) {
        ReportProblem(problem);
    }
    for (const std::string& problem : TakeRegistryProblems()) {
        ReportProblem(problem);
    }
}

void CAddinHost::LoadLanguageChoice()
{
    // Reset first, so a missing or unreadable choice file leaves the default and not a choice made
    // earlier.
    m_language.SetChosenLanguage(m_language.DefaultLanguage());
    // No file: the default language, which needs no word.
    const Result<std::optional<std::string>> chosen = ReadLanguageChoice(kLanguageChoiceFile);
    // An error is reported and keeps the default; a readable result without a word (no file) keeps
    // it silently; only a word changes the choice.
    if (!chosen.ok()) {
        ReportProblem(LanguageChoiceProblemText(kLanguageChoiceFile, chosen.error()));
    } else if (chosen.value()) {
        m_language.SetChosenLanguage(*chosen.value());
    }
    m_language.Load(kHostLanguageTable, TRUE);
    for (const std::string& problem : LanguageProblemTexts(m_language.TakeProblems())) {
        ReportProblem(problem);
    }
}

BOOL CAddinHost::SaveLanguageChoice(const std::string& key)
{
    // An empty key is refused before anything is written, so the old file stays.
    if (key.empty()) {
        return FALSE;
    }
    if (const Status saved = WriteLanguageChoice(kLanguageChoiceFile, key); !saved.ok()) {
        ReportProblem(LanguageChoiceSaveProblemText(kLanguageChoiceFile, saved.error()));
        return FALSE;
    }
    return TRUE;
}

CImageStripWindow* CAddinHost::SnapGlyphStrip()
{
    HWND frame = m_mainFrame != nullptr ? m_mainFrame->GetSafeHwnd() : nullptr;
    // Null when there is no main frame, or when the frame has no window yet.
    if (frame == nullptr) {
        return nullptr;
    }
    // A strip of an earlier main frame went with its window.
    if (m_snapStrip && (!::IsWindow(m_snapStrip->GetSafeHwnd()) || ::GetWindow(m_snapStrip->GetSafeHwnd(), GW_OWNER) != frame)) {
        // The cached strip is dropped when its window is gone or is owned by a window other than
        // the current frame, e.g. after the main frame is made again.
        m_snapStrip.reset();
    }
    if (!m_snapStrip) {
        auto strip = std::make_unique<CImageStripWindow>();
        if (!strip->Create(m_mainFrame, 0)) {
            // On failure nothing is cached, so the next call tries again.
            return nullptr;
        }
        m_snapStrip = std::move(strip);
    }
    return m_snapStrip.get();
}

CNuvexDoc* CAddinHost::GetActiveDocument() const
{
    return m_mainFrame != nullptr ? m_mainFrame->GetActiveNuvexDocument() : nullptr;
}

void CAddinHost::AddToolbarControl(IToolbarHostedControl* control, int32_t commandIndex)
{
    // Duplicates are not checked; the same control added twice gives two records.
    m_toolbarControls.push_back(ToolbarControlRecord{control, commandIndex});
}

void CAddinHost::RemoveToolbarControl(IToolbarHostedControl* control)
{
    // Removes every record of that control, duplicates included.
    std::erase_if(m_toolbarControls, [control](const ToolbarControlRecord& record) { return record.control == control; });
}

void CAddinHost::BindToolbarControls(IHostDocument* document)
{
    // A control's binding may call back into the program; walk a copy.
    const std::vector<ToolbarControlRecord> controls = m_toolbarControls;
    for (const ToolbarControlRecord& record : controls) {
        record.control->SetDocument(document);
    }
}

std::vector<ComPtr<IAddinCommand>> CAddinHost::GetCommandHandlers(IHostDocument* document)
{
    // The handlers are taken while no add-in runs; the controls themselves
    // stay behind, since a handler's event may remove them.
    std::vector<ComPtr<IAddinCommand>> handlers;
    for (const ToolbarControlRecord& record : m_toolbarControls) {
        // A control without a scripting object, without IControlBase, or giving no command object
        // is skipped, so the result can hold fewer entries than the control list.
        IUnknown* object = record.control->GetScriptingObject();
        ComPtr<IControlBase> base;
        IAddinCommand* handler = nullptr;
        if (object != nullptr && SUCCEEDED(object->QueryInterface(IID_IControlBase, base.ReceiveVoid())) && base &&
            SUCCEEDED(base->GetCommandObject(document, &handler)) && handler != nullptr) {
            handlers.push_back(ComPtr<IAddinCommand>::Share(handler));
        }
    }
    return handlers;
}

void CAddinHost::ReleaseToolbarControls(IHostDocument* document)
{
    // A copy for the same reason as in BindToolbarControls: releasing may change the list.
    const std::vector<ToolbarControlRecord> controls = m_toolbarControls;
    for (const ToolbarControlRecord& record : controls) {
        record.control->ReleaseDocument(document);
    }
}

IClassFactory* CAddinHost::GetClassFactoryForClsid(const CLSID& clsid)
{
    // The host's own class id gets the host factory; any other id gets the factory of the first
    // record holding that id, or null.
    if (clsid == CLSID_HostObjectFactory) {
        return &m_hostFactory;
    }
    const int index = FindAddinByClsid(clsid);
    return index >= 0 ? m_addins[static_cast<size_t>(index)].classFactory : nullptr;
}

IClassFactory* CAddinHost::GetClassFactoryForAddin(IAddin* addin)
{
    if (addin == nullptr) {
        // A null add-in stands for the host itself and gets the host factory.
        return &m_hostFactory;
    }
    const int index = FindAddinByInterface(addin);
    return index >= 0 ? m_addins[static_cast<size_t>(index)].classFactory : nullptr;
}

VARIANT CAddinHost::GetVariableValue(int32_t index)
{
    // An index outside the table yields a variant that VariantInit has set to empty.
    if (index < 0 || static_cast<size_t>(index) >= m_variables.size()) {
        VARIANT empty;
        VariantInit(&empty);
        return empty;
    }
    // Always the registered default here, never the active document's value.
    return m_variables[static_cast<size_t>(index)].defaultValue;
}

IAddin* CAddinHost::GetAddin(int32_t addinIndex)
{
    if (addinIndex < 0 || static_cast<size_t>(addinIndex) >= m_addins.size()) {
        // Null outside the records, the same as for an index whose add-in was never created.
        return nullptr;
    }
    return m_addins[static_cast<size_t>(addinIndex)].addin;
}

IClassFactory* CAddinHost::GetAddinClassFactory(int32_t addinIndex)
{
    if (addinIndex < 0 || static_cast<size_t>(addinIndex) >= m_addins.size()) {
        return nullptr;
    }
    return m_addins[static_cast<size_t>(addinIndex)].classFactory;
}

IHostApplication* CAddinHost::GetHostApplication() { return m_application.get(); }

std::string CAddinHost::GetStaticText(int32_t id, const char* fallback)
{
    return m_language.GetStaticText(id, fallback);
}
