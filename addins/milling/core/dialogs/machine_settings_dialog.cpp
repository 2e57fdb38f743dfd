// CPostprocessorSettingsDlg: the machine list and the chosen machine's
// name and switches.
#include "addins/milling/core/dialogs/machine_settings_dialog.h"

#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/stores/store_rewrite.h"
#include "addins/milling/features/storefile.h"
#include "platform/base/boundary.h"
#include "platform/controls/controls.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"

namespace {

// The dialog resource the constructor loads and hands to InitModalIndirect.
constexpr int kDialogTemplate = 6026;
constexpr int kNameEdit = 6001;
constexpr int kNameLabel = 6002;
constexpr int kModalCheck = 6013;
constexpr int kListLabel = 6016;
constexpr int kAddButton = 6018;
constexpr int kInsertButton = 6019;
constexpr int kRemoveButton = 6020;
constexpr int kModifyButton = 6021;
constexpr int kHelpButton = 6022;
constexpr int kSeparatorCheck = 6023;
constexpr int kSyntaxButton = 6024;
constexpr int kMachineList = 6025;
constexpr int kLineNumberCheck = 6026;

// Pairs a control with its language-table text id and the English text shown when there is no
// add-in to ask.
struct ControlText {
    int control;
    long text;
    const char* fallback;
};
// Set on the controls by OnInitDialog once they exist; the two labels go through DoDataExchange
// instead.
constexpr ControlText kTexts[] = {
    {IDOK, 30000, "OK"},
    {IDCANCEL, 30001, "Cancel"},
    {kHelpButton, 30002, "Help"},
    {kSeparatorCheck, 20054, "Space between adresses"},
    {kModalCheck, 20055, "Modal G adresses"},
    {kSyntaxButton, 20056, "Syntax"},
    {kLineNumberCheck, 20057, "Code line index"},
};

// With no add-in the fallback is shown as it stands; otherwise the language table's GetStaticText
// chooses, given the same fallback.
const char* Text(CMillingAddin* addin, long id, const char* fallback)
{
    return addin != nullptr ? addin->Language().GetStaticText(id, fallback) : fallback;
}

} // namespace

// The checks run in a fixed order and only the first failure is returned: an empty name is
// reported as empty even under Unique, and a too long name is never checked for a line break or a
// twin.
std::string MachineNameProblem(const std::string& name, const CPostprocessorList& list, MachineNameCheck check)
{
    if (name.empty())
        return "Name is empty: give the machine a name.";
    // The length is the std::string's size: a name of exactly kMaxMachineNameLength passes, one
    // more is refused with both numbers in the message.
    if (name.size() > kMaxMachineNameLength)
        return "Name is " + std::to_string(name.size()) + " characters long: the machine store holds at most " +
               std::to_string(kMaxMachineNameLength) + ".";
    // find_first_of catches a lone carriage return as well as a line feed.
    if (name.find_first_of("\r\n") != std::string::npos)
        return "Name holds a line break, which the machine store cannot keep.";
    // FindByName at zero or above means an entry already has the name; Any skips this check
    // entirely, so Modify can keep a machine's own name.
    if (check == MachineNameCheck::Unique && list.FindByName(name.c_str()) >= 0)
        return "Name: a machine named \"" + name + "\" is in the list already; give the new machine another name.";
    return {};
}

bool IsValidMachineName(const std::string& name, const CPostprocessorList& list, MachineNameCheck check)
{
    return MachineNameProblem(name, list, check).empty();
}

// On false the caller returns at once, so neither the list nor the combo is touched by a refused
// name.
bool CPostprocessorSettingsDlg::Accepted(const std::string& name, MachineNameCheck check)
{
    const std::string problem = MachineNameProblem(name, m_machines, check);
    if (problem.empty())
        return true;
    const std::string text = "The machine is not taken into the list. " + problem;
    ::MessageBoxA(m_hWnd, text.c_str(), "Machine postprocessor settings", MB_OK | MB_ICONWARNING);
    return false;
}

// OK and Cancel are not listed: they reach the overridden OnOK and CDialog's own cancel handling.
BEGIN_MESSAGE_MAP(CPostprocessorSettingsDlg, CDialog)
    ON_COMMAND(kAddButton, OnAdd)
    ON_COMMAND(kInsertButton, OnInsert)
    ON_COMMAND(kRemoveButton, OnRemove)
    ON_COMMAND(kModifyButton, OnModify)
    ON_COMMAND(kHelpButton, OnHelpButton)
    ON_CONTROL(CBN_SELCHANGE, kMachineList, OnSelectMachine)
END_MESSAGE_MAP()

CPostprocessorSettingsDlg::CPostprocessorSettingsDlg(long* current, CMillingAddin* addin,
                                                     const std::string& storePath, CWnd* parent)
    : m_addin(addin), m_store(nullptr), m_storePath(NativePath(storePath)), m_current(current)
{
    // Exact string comparison after NativePath: only then are reads and writes shared with the
    // add-in's store, otherwise m_ownStore owns a store for the dialog's lifetime and m_store
    // points into it.
    if (addin != nullptr && addin->Stores().Machines().Path() == m_storePath) {
        m_store = &addin->Stores().Machines();
    } else {
        m_ownStore = std::make_unique<CMachineStore>(m_storePath);
        m_store = m_ownStore.get();
    }
    // A template that cannot be loaded is not passed to InitModalIndirect.
    if (const auto dialogTemplate = LoadAddinDialog(kDialogTemplate))
        InitModalIndirect(*dialogTemplate, parent);
    // Translated here, before the window exists; DoDataExchange writes them to the label controls.
    m_nameLabel = Text(addin, 20053, "Name");
    m_listLabel = Text(addin, 20052, "Postprocessors list");
}

// Looks the combo up by id on every call, so it is usable only once the dialog window exists.
LRESULT CPostprocessorSettingsDlg::ComboMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(::GetDlgItem(m_hWnd, kMachineList), message, wParam, lParam);
}

// CB_GETCURSEL gives -1 with no selection; the bound against the list also turns a combo index
// with no matching entry into -1, e.g. index 3 with three machines.
int CPostprocessorSettingsDlg::SelectedIndex() const
{
    const auto selected = static_cast<int>(ComboMessage(CB_GETCURSEL, 0, 0));
    return selected >= 0 && selected < m_machines.GetCount() ? selected : -1;
}

// The base OnInitDialog runs first so the controls exist before TakeStore fills and selects the
// combo.
BOOL CPostprocessorSettingsDlg::OnInitDialog()
{
    const BOOL answer = CDialog::OnInitDialog();
    // With no `current` pointer -1 is passed, which TakeStore turns into the first machine.
    TakeStore(m_store->Current(), m_current != nullptr ? *m_current : -1);
    for (const ControlText& text : kTexts)
        ::SetWindowTextA(::GetDlgItem(m_hWnd, text.control), Text(m_addin, text.text, text.fallback));
    return answer;
}

// Used at opening and after Reload; any edits held in m_machines are replaced by what the store
// read.
void CPostprocessorSettingsDlg::TakeStore(const MachineStoreContent& content, long wanted)
{
    m_machines = content.machines;
    // A store with faulty lines shows the machines of its good lines and
    // says which were left out and where the file will be kept before OK
    // rewrites it; a store that cannot be opened says so. A missing store
    // opens empty: OK makes it.
    m_read = content.read;
    // A fresh read needs a fresh copy: clearing it makes OnOK ask again before rewriting a damaged
    // store.
    m_keptCopy.clear();
    // Damage is reported before the cannot-open case, and the count given is of the machines
    // actually read.
    if (m_read.Damaged()) {
        const std::string text = "The machine store cannot be read whole: " +
                                 MachineStoreReadMessage(m_storePath, m_read) + ".\n\nThe list shows the " +
                                 std::to_string(m_machines.GetCount()) +
                                 " machines that were read. Before OK writes the store, the file as it is now is "
                                 "kept as " + DamagedCopyPath(m_storePath, kMachineStoreMaxBytes) + ".";
        ::MessageBoxA(m_hWnd, text.c_str(), "Machine postprocessor settings", MB_OK | MB_ICONWARNING);
    } else if (m_read.status == FeatureError::MachineStoreCannotOpen) {
        const std::string text = "The machine store cannot be opened: " + MachineStoreReadMessage(m_storePath, m_read) +
                                 ".\n\nThe list is empty, and OK will not write it there until the file can be "
                                 "opened.";
        ::MessageBoxA(m_hWnd, text.c_str(), "Machine postprocessor settings", MB_OK | MB_ICONWARNING);
    }
    // The combo is rebuilt in list order, so combo index i is entry i; every handler below keeps
    // this pairing by changing both at the same index.
    ComboMessage(CB_RESETCONTENT, 0, 0);
    for (const CPostprocessorSettings& machine : m_machines.Entries())
        ComboMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(machine.name.c_str()));
    // An empty list selects nothing and leaves the fields as they were.
    if (m_machines.GetCount() > 0) {
        // A store without a current machine hands in the count: the first
        // machine is shown then, nothing is read past the list.
        const int shown = wanted >= 0 && wanted < m_machines.GetCount() ? static_cast<int>(wanted) : 0;
        // E.g. wanted 5 with three machines, or -1, shows machine 0.
        ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
        ShowMachine(m_machines[static_cast<size_t>(shown)]);
    }
    // Runs even for an empty list, so the translated labels reach their controls.
    UpdateData(FALSE);
}

// Both directions use this: UpdateData(FALSE) fills the controls, UpdateData(TRUE) reads name and
// switches back before Add, Insert or Modify.
void CPostprocessorSettingsDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kNameEdit, m_name);
    DDX_Text(dx, kNameLabel, m_nameLabel);
    DDX_Text(dx, kListLabel, m_listLabel);
    DDX_Check(dx, kModalCheck, m_modal);
    DDX_Check(dx, kSeparatorCheck, m_separator);
    DDX_Check(dx, kLineNumberCheck, m_lineNumbers);
}

// Sets only the members; the caller must call UpdateData(FALSE) to show them. Any non-zero switch
// becomes 1 for its check box.
void CPostprocessorSettingsDlg::ShowMachine(const CPostprocessorSettings& machine)
{
    m_name = machine.name.c_str();
    m_modal = machine.modal != 0 ? 1 : 0;
    m_separator = machine.separator != 0 ? 1 : 0;
    m_lineNumbers = machine.lineNumbers != 0 ? 1 : 0;
}

// Only the name and three switches come from the fields; every other field, the current flag among
// them, keeps CPostprocessorSettings's default.
CPostprocessorSettings CPostprocessorSettingsDlg::EditedMachine() const
{
    CPostprocessorSettings machine;
    machine.name = static_cast<const char*>(m_name);
    machine.modal = m_modal != 0 ? 1 : 0;
    machine.separator = m_separator != 0 ? 1 : 0;
    machine.lineNumbers = m_lineNumbers != 0 ? 1 : 0;
    return machine;
}

// The fields are read first, so the name checked is the one typed; the machine goes to the end of
// the list and of the combo and is selected.
void CPostprocessorSettingsDlg::OnAdd()
{
    UpdateData(TRUE);
    const CPostprocessorSettings machine = EditedMachine();
    if (!Accepted(machine.name, MachineNameCheck::Unique))
        return;
    m_machines.Entries().push_back(machine);
    const LRESULT index = ComboMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(machine.name.c_str()));
    ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// With nothing selected Insert acts as Add.
void CPostprocessorSettingsDlg::OnInsert()
{
    UpdateData(TRUE);
    const CPostprocessorSettings machine = EditedMachine();
    if (!Accepted(machine.name, MachineNameCheck::Unique))
        return;
    const int selected = SelectedIndex();
    if (selected < 0) {
        m_machines.Entries().push_back(machine);
        const LRESULT index = ComboMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(machine.name.c_str()));
        ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return;
    }
    // The machine goes before the selected one, e.g. N inserted at 1 into A,B,C gives A,N,B,C with
    // N selected.
    m_machines.Entries().insert(m_machines.Entries().begin() + selected, machine);
    ComboMessage(CB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(machine.name.c_str()));
    ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void CPostprocessorSettingsDlg::OnRemove()
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    m_machines.Entries().erase(m_machines.Entries().begin() + selected);
    ComboMessage(CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    // The same index again: the next machine, or nothing after the last.
    ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(selected < m_machines.GetCount() ? selected : -1), 0);
}

// The name is checked before the selection, so a bad name is reported even when nothing is
// selected.
void CPostprocessorSettingsDlg::OnModify()
{
    UpdateData(TRUE);
    CPostprocessorSettings machine = EditedMachine();
    if (!Accepted(machine.name, MachineNameCheck::Any))
        return;
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    CPostprocessorSettings& entry = (m_machines)[static_cast<size_t>(selected)];
    // The current flag stays: only OK sets it from the selection.
    machine.current = entry.current;
    // The combo string is deleted and inserted again at the same index to show a changed name.
    entry = machine;
    ComboMessage(CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    ComboMessage(CB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(machine.name.c_str()));
    ComboMessage(CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Loads the selected machine into the fields; anything typed there and not yet added or modified
// is overwritten.
void CPostprocessorSettingsDlg::OnSelectMachine()
{
    const int selected = SelectedIndex();
    if (selected < 0)
        return;
    ShowMachine((m_machines)[static_cast<size_t>(selected)]);
    UpdateData(FALSE);
}

// "EN" is the help language when there is no add-in.
void CPostprocessorSettingsDlg::OnHelpButton()
{
    const std::string language = m_addin != nullptr ? m_addin->Language().ChosenLanguage() : "EN";
    ShowAddinHelp(language, "postprocessor.htm");
}

// The body runs through Guarded with 0 as its fallback result.
LRESULT CPostprocessorSettingsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded("CPostprocessorSettingsDlg::WindowProc", LRESULT{0}, [&]() -> LRESULT {
        // Help opens and the message still reaches CDialog::WindowProc.
        if (message == WM_HELP)
            OnHelpButton();
        return CDialog::WindowProc(message, wParam, lParam);
    });
}

// The first write goes through only if the file still matches the stamp taken at the read; success
// and every other failure are returned as they are.
Status CPostprocessorSettingsDlg::WriteStore()
{
    const Status written = m_store->Write(m_machines, m_read.stamp, StoreOverwrite::IfUnchanged);
    if (written.ok() || written.error().code != ErrorCode(FeatureError::MachineStoreChangedOnDisk))
        return written;
    // Another program wrote the store since the dialog read it: neither
    // side is lost without the person's word.
    switch (AskAboutChangedStore(m_hWnd, "Machine postprocessor settings", "machine store", m_storePath,
                                 "the list as it is here")) {
    // Written over the other program's version, with the same stamp.
    case ChangedStore::WriteAnyway:
        return m_store->Write(m_machines, m_read.stamp, StoreOverwrite::Anyway);
    // The edits are dropped and the store's current machine is shown; the changed-on-disk status
    // is still returned, so OnOK keeps the dialog open.
    case ChangedStore::Reload: {
        const MachineStoreContent& content = m_store->Reload();
        TakeStore(content, content.machines.GetCurrent());
        m_lastError = "the machine store was read again: another program had changed it";
        return written;
    }
    // Nothing is written; the changed-on-disk status is returned as it came.
    case ChangedStore::Cancel:
        break;
    }
    m_lastError = "another program changed the machine store; nothing was written";
    return written;
}

// The order matters: refuse an unopened store, get consent and a kept copy for a damaged one, set
// the current flags, write, and close only after a successful write.
void CPostprocessorSettingsDlg::OnOK()
{
    // A store that could not be opened was not read: writing the list
    // over it would lose every machine it holds.
    if (m_read.status == FeatureError::MachineStoreCannotOpen) {
        TellUnopenedStoreNotWritten(m_hWnd, "Machine postprocessor settings", "machine store", m_storePath,
                                    MachineStoreReadMessage(m_storePath, m_read));
        m_lastError = "the machine store could not be opened, so it is not written";
        return;
    }
    // Asked once per read: after a copy is kept m_keptCopy is set, so an OK repeated after a
    // failed write does not ask again.
    if (m_read.Damaged() && m_keptCopy.empty()) {
        const StoreRewrite answer = AskToRewriteDamagedStore(
            m_hWnd, "Machine postprocessor settings", "machine store", m_storePath, kMachineStoreMaxBytes,
            MachineStoreReadMessage(m_storePath, m_read), "the list as it is now", m_keptCopy);
        // Any answer but Write keeps the dialog open; only Failed leaves a reason in m_lastError.
        if (answer != StoreRewrite::Write) {
            if (answer == StoreRewrite::Failed)
                m_lastError = "the damaged machine store cannot be kept aside";
            return;
        }
    }
    // Exactly the selected entry gets 1; with no selection (-1) every flag is 0.
    const int selected = SelectedIndex();
    std::vector<CPostprocessorSettings>& entries = m_machines.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].current = static_cast<int>(i) == selected ? 1 : 0;
    // Written before the dialog closes, so a store that cannot be written
    // keeps the dialog and its edits open.
    const Status written = WriteStore();
    // WriteStore has already set m_lastError for this case.
    if (!written.ok() && written.error().code == ErrorCode(FeatureError::MachineStoreChangedOnDisk))
        return; // the person chose to reload or to write nothing: the dialog stays
    if (!written.ok()) {
        m_lastError = ErrorText(written.error());
        const std::string text = "The machine list cannot be saved (" + m_lastError +
                                 "). The dialog stays open so that no change is lost.";
        ::MessageBoxA(m_hWnd, text.c_str(), "Machine postprocessor settings", MB_OK | MB_ICONERROR);
        return;
    }
    // After a good write `current` gets the selected index, which may be -1, and the dialog
    // closes.
    m_lastError.clear();
    if (m_current != nullptr)
        *m_current = selected;
    CDialog::OnOK();
}
