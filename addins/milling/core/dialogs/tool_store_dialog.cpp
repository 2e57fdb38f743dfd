// CToolStoreDialog: the tool list and the chosen tool's fields.
#include "addins/milling/core/dialogs/tool_store_dialog.h"


#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/stores/store_rewrite.h"
#include "addins/milling/features/numbertext.h"
#include "platform/base/boundary.h"
#include "platform/controls/controls.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"

namespace {

// The dialog resource the constructor loads.
constexpr int kDialogTemplate = 6022;
constexpr int kToolList = 6000;
constexpr int kNameEdit = 6001;
constexpr int kTypeList = 6009;
constexpr int kHelpButton = 57670;
constexpr int kAddButton = 57671;
constexpr int kInsertButton = 57672;
constexpr int kRemoveButton = 57673;
constexpr int kModifyButton = 57674;

// A radius of exactly half the diameter passes (drawing units).
constexpr double kRadiusTolerance = 1e-9;

// The number edits by the record slot they exchange (slot 1 first).
constexpr int kValueEdits[10] = {6023, 6022, 6014, 6013, 6012, 6027, 6011, 6021, 6010, 6020};
// Same order as kValueEdits, so the edit kValueEdits[i] exchanges the field kSlots[i]; ShowTool
// and EditedTool both walk this pair, e.g. index 9 ties control 6020 to the diameter.
double CToolRecord::* const kSlots[10] = {
    &CToolRecord::verticalStep, &CToolRecord::radialStep, &CToolRecord::spindleSpeed,
    &CToolRecord::plungeSpeed,  &CToolRecord::feedSpeed,  &CToolRecord::angle,
    &CToolRecord::cornerRadius, &CToolRecord::cutLength,  &CToolRecord::length,
    &CToolRecord::diameter,
};

// A label control, its language-table text id and the English fallback.
struct Label {
    int control;
    long text;
    const char* fallback;
};
// The twelve labels: name, type, then slots 10 down to 1.
constexpr Label kLabels[12] = {
    {6002, 20027, "Name:"},        {6003, 20039, "Type:"},         {6015, 20015, "Diameter:"},
    {6004, 20033, "Length:"},      {6016, 20034, "Cut length:"},   {6005, 20035, "Radius:"},
    {6017, 20036, "Angle:"},       {6006, 20029, "Feed speed:"},   {6007, 20030, "Plunge speed:"},
    {6008, 20028, "Spindle speed:"}, {6018, 20031, "Radial Step:"}, {6019, 20032, "Vertical Step:"},
};

// A button, its language-table text id and the English fallback.
struct ButtonText {
    int control;
    long text;
    const char* fallback;
};
constexpr ButtonText kButtons[] = {
    {IDOK, 30000, "OK"},           {IDCANCEL, 30001, "Cancel"},        {kHelpButton, 30002, "Help"},
    {kAddButton, 20045, "Add tool"}, {kInsertButton, 20046, "Insert tool"}, {kRemoveButton, 20047, "Remove tool"},
    {kModifyButton, 20048, "Modify tool"},
};

// The type combo's entry index: mill 0, drill 1, matching the order OnInitDialog adds them; any
// other type gives -1, which leaves the combo's choice unchanged.
int TypeEntry(int type) { return type == kToolTypeMill ? 0 : type == kToolTypeDrill ? 1 : -1; }

} // namespace

// Checks run in a fixed order and the first failure wins, e.g. a tool with a twin name and zero
// feed is reported as NameTaken; the speed and step checks come last.
ToolCheck CheckToolValues(const CToolRecord& tool, const CToolList& list, int replaced)
{
    if (tool.name.empty())
        return ToolCheck::NoName;
    if (tool.name.size() > kMaxToolNameLength)
        return ToolCheck::NameTooLong;
    // Written as a negated comparison so a NaN diameter is refused as well as zero or negative.
    if (!(tool.diameter > 0.0))
        return ToolCheck::NoDiameter;
    if (!ToolTooLargeText(tool).empty())
        return ToolCheck::TooLarge;
    if (tool.cornerRadius < 0.0)
        return ToolCheck::NegativeRadius;
    // E.g. diameter 10: radius 5 gives 10 - 1e-9 > 10, false, and passes; radius 5.000001 is
    // refused.
    if (2.0 * tool.cornerRadius - kRadiusTolerance > tool.diameter)
        return ToolCheck::RadiusTooLarge;
    // Strictly below: radius 2 with cut length 2 is refused, and a NaN radius fails here too.
    if (!(tool.cornerRadius < tool.cutLength))
        return ToolCheck::RadiusNotBelowCut;
    // A cut length equal to the length passes.
    if (tool.cutLength > tool.length)
        return ToolCheck::CutLongerThanTool;
    // `replaced` is the index being modified and is skipped, so a tool keeps its own name; Add and
    // Insert pass kNewTool. Names compare exactly, so letter case counts.
    for (size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != replaced && list[i].name == tool.name)
            return ToolCheck::NameTaken;
    // A tool that cannot cut gives no toolpath; it is refused here, where
    // the person can say what it should be.
    if (!(tool.feedSpeed > 0.0))
        return ToolCheck::NoFeed;
    if (!(tool.plungeSpeed > 0.0))
        return ToolCheck::NoPlunge;
    if (!(tool.spindleSpeed > 0.0))
        return ToolCheck::NoSpindle;
    if (!(tool.radialStep > 0.0))
        return ToolCheck::NoRadialStep;
    if (!(tool.verticalStep > 0.0))
        return ToolCheck::NoVerticalStep;
    return ToolCheck::Ok;
}

// One message per check, with numbers formatted by NumberText to 6; the tool is passed so the
// message can show the offending values.
std::string ToolCheckText(ToolCheck check, const CToolRecord& tool)
{
    const auto number = [](double value) { return NumberText(value, 6); };
    // Names the field and its value twice, once as the rule and once as why the tool cannot cut.
    const auto notAboveZero = [&](const char* field, double value) {
        return std::string(field) + " (" + number(value) + ") must be above zero: a tool with " + field +
               " " + number(value) + " cannot cut.";
    };
    switch (check) {
    case ToolCheck::Ok: return {};
    case ToolCheck::NoName: return "Name is empty: give the tool a name.";
    case ToolCheck::NameTooLong:
        return "Name is " + std::to_string(tool.name.size()) + " characters long: the store holds at most " +
               std::to_string(kMaxToolNameLength) + ".";
    case ToolCheck::NoDiameter: return "Diameter (" + number(tool.diameter) + ") must be above zero.";
    case ToolCheck::TooLarge:
        return ToolTooLargeText(tool) + " is larger than any feature can machine: a tool's sizes must not be above " +
               number(kLargestToolSize) + ", the largest number an NC program holds.";
    case ToolCheck::NegativeRadius: return "Radius (" + number(tool.cornerRadius) + ") must not be below zero.";
    case ToolCheck::RadiusTooLarge:
        return "Radius (" + number(tool.cornerRadius) + ") must not be more than half the Diameter (" +
               number(tool.diameter) + ").";
    case ToolCheck::RadiusNotBelowCut:
        return "Radius (" + number(tool.cornerRadius) + ") must be below the Cut length (" + number(tool.cutLength) +
               ").";
    case ToolCheck::CutLongerThanTool:
        return "Cut length (" + number(tool.cutLength) + ") must not be longer than Length (" + number(tool.length) +
               ").";
    case ToolCheck::NameTaken:
        return "Name: a tool named \"" + tool.name +
               "\" is in the list already; give this tool another name, so that each can be chosen by its name.";
    case ToolCheck::NoFeed: return notAboveZero("Feed speed", tool.feedSpeed);
    case ToolCheck::NoPlunge: return notAboveZero("Plunge speed", tool.plungeSpeed);
    case ToolCheck::NoSpindle: return notAboveZero("Spindle speed", tool.spindleSpeed);
    case ToolCheck::NoRadialStep: return notAboveZero("Radial step", tool.radialStep);
    case ToolCheck::NoVerticalStep: return notAboveZero("Vertical step", tool.verticalStep);
    }
    // Reached only by a value outside the enumerators listed.
    return "The tool is refused.";
}

// The tool list is a list box, so its selection change comes as LBN_SELCHANGE.
BEGIN_MESSAGE_MAP(CToolStoreDialog, CDialog)
    ON_COMMAND(kAddButton, OnAddTool)
    ON_COMMAND(kInsertButton, OnInsertTool)
    ON_COMMAND(kRemoveButton, OnRemoveTool)
    ON_COMMAND(kModifyButton, OnModifyTool)
    ON_COMMAND(kHelpButton, OnHelpButton)
    ON_CONTROL(LBN_SELCHANGE, kToolList, OnSelectTool)
END_MESSAGE_MAP()

CToolStoreDialog::CToolStoreDialog(CMillingAddin* addin, const std::string& path, CWnd* parent)
    : m_addin(addin), m_store(nullptr), m_path(NativePath(path))
{
    // The add-in's store is shared only when its path equals the native form of `path`; any other
    // path gets a store owned by m_ownStore.
    if (addin != nullptr && addin->Stores().Tools().Path() == m_path) {
        m_store = &addin->Stores().Tools();
    } else {
        m_ownStore = std::make_unique<CToolStore>(m_path);
        m_store = m_ownStore.get();
    }
    if (const auto dialogTemplate = LoadAddinDialog(kDialogTemplate))
        InitModalIndirect(*dialogTemplate, parent);
    // Translated before the window exists; DoDataExchange writes them to the label controls.
    for (size_t i = 0; i < 12; ++i)
        m_labels[i] = addin != nullptr ? addin->Language().GetStaticText(kLabels[i].text, kLabels[i].fallback)
                                       : kLabels[i].fallback;
}

LRESULT CToolStoreDialog::ListMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(::GetDlgItem(m_hWnd, kToolList), message, wParam, lParam);
}

// The raw LB_GETCURSEL: -1 with no selection; each caller does its own bound check against
// m_tools.
int CToolStoreDialog::SelectedIndex() const { return static_cast<int>(ListMessage(LB_GETCURSEL, 0, 0)); }

// The type combo is filled before TakeStore, so the type index ShowTool sets has entries to select
// when UpdateData(FALSE) runs.
BOOL CToolStoreDialog::OnInitDialog()
{
    const BOOL answer = CDialog::OnInitDialog();
    CLanguageTable* language = m_addin != nullptr ? &m_addin->Language() : nullptr;
    HWND typeList = ::GetDlgItem(m_hWnd, kTypeList);
    for (const Label& type : {Label{0, 20049, "Mill"}, Label{0, 20050, "Drill"}}) {
        const char* text = language != nullptr ? language->GetStaticText(type.text, type.fallback) : type.fallback;
        ::SendMessageA(typeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    TakeStore(m_store->Current());
    for (const ButtonText& button : kButtons) {
        const char* text =
            language != nullptr ? language->GetStaticText(button.text, button.fallback) : button.fallback;
        ::SetWindowTextA(::GetDlgItem(m_hWnd, button.control), text);
    }
    return answer;
}

// Used at opening and after Reload; edits held in m_tools are replaced.
void CToolStoreDialog::TakeStore(const ToolStoreContent& content)
{
    // A store with faulty lines opens with the tools of its good lines and
    // says which were left out and where the file will be kept; a store
    // that cannot be opened says so. A missing store opens empty: OK makes
    // it.
    m_tools = content.tools;
    m_read = content.read;
    // A fresh read needs a fresh copy, so MayRewriteStore asks again before rewriting a damaged
    // store.
    m_keptCopy.clear();
    if (m_read.Damaged()) {
        const std::string text = "The tool store cannot be read whole: " + ToolStoreReadMessage(m_path, m_read) +
                                 ".\n\nThe list shows the " + std::to_string(m_tools.size()) +
                                 " tools that were read. Before OK writes the store, the file as it is now is "
                                 "kept as " + DamagedCopyPath(m_path, kToolStoreMaxBytes) + ".";
        ::MessageBoxA(m_hWnd, text.c_str(), "Toolstore", MB_OK | MB_ICONWARNING);
    } else if (m_read.status == StrimoError::ToolStoreCannotOpen) {
        const std::string text = "The tool store cannot be opened: " + ToolStoreReadMessage(m_path, m_read) +
                                 ".\n\nThe list is empty, and OK will not write it there until the file can be "
                                 "opened.";
        ::MessageBoxA(m_hWnd, text.c_str(), "Toolstore", MB_OK | MB_ICONWARNING);
    }
    // Rebuilt in list order, so list box index i is tool i; the handlers keep this by changing
    // both at the same index.
    ListMessage(LB_RESETCONTENT, 0, 0);
    for (const CToolRecord& tool : m_tools.Tools())
        ListMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool.name.c_str()));
    // Only a store with tools selects the first one and refreshes the fields; an empty store
    // leaves them as they were.
    if (!m_tools.empty()) {
        ListMessage(LB_SETCURSEL, 0, 0);
        ShowTool(m_tools[0]);
        UpdateData(FALSE);
    }
}

// The ten number edits exchange doubles; a failing exchange makes UpdateData(TRUE) return FALSE,
// which ReadControls passes on.
void CToolStoreDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kNameEdit, m_name);
    DDX_CBIndex(dx, kTypeList, m_type);
    for (size_t i = 0; i < 10; ++i)
        DDX_Text(dx, kValueEdits[i], m_values[i]);
    for (size_t i = 0; i < 12; ++i)
        DDX_Text(dx, kLabels[i].control, m_labels[i]);
}

// Sets only the members; callers run UpdateData(FALSE). A type TypeEntry does not know keeps the
// combo's former entry.
void CToolStoreDialog::ShowTool(const CToolRecord& tool)
{
    m_name = tool.name.c_str();
    for (size_t i = 0; i < 10; ++i)
        m_values[i] = tool.*kSlots[i];
    const int entry = TypeEntry(tool.toolType);
    if (entry >= 0)
        m_type = entry;
}

// `keepType` is used when the combo holds neither entry 0 nor 1: Add and Insert pass 0, Modify the
// entry's own type, so an unknown type survives a Modify.
CToolRecord CToolStoreDialog::EditedTool(int keepType) const
{
    CToolRecord tool;
    tool.name = static_cast<const char*>(m_name);
    for (size_t i = 0; i < 10; ++i)
        tool.*kSlots[i] = m_values[i];
    tool.toolType = m_type == 0 ? kToolTypeMill : m_type == 1 ? kToolTypeDrill : keepType;
    return tool;
}

// False when the exchange fails; Add, Insert and Modify then change nothing.
bool CToolStoreDialog::ReadControls() { return UpdateData(TRUE) != FALSE; }

// A refusal is shown with its reason and the caller returns, leaving list and list box untouched.
bool CToolStoreDialog::Accepted(const CToolRecord& tool, int replaced)
{
    const ToolCheck check = CheckToolValues(tool, m_tools, replaced);
    if (check == ToolCheck::Ok)
        return true;
    const std::string text = "The tool is not taken into the list. " + ToolCheckText(check, tool);
    ::MessageBoxA(m_hWnd, text.c_str(), "Toolstore", MB_OK | MB_ICONWARNING);
    return false;
}

// The new tool goes to the end of both lists and is selected.
void CToolStoreDialog::OnAddTool()
{
    if (!ReadControls())
        return;
    const CToolRecord tool = EditedTool(0);
    if (!Accepted(tool, kNewTool))
        return;
    m_tools.Tools().push_back(tool);
    const LRESULT index = ListMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool.name.c_str()));
    ListMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// With nothing selected Insert acts as Add; otherwise the tool goes before the selected one, which
// moves down by one.
void CToolStoreDialog::OnInsertTool()
{
    if (!ReadControls())
        return;
    const CToolRecord tool = EditedTool(0);
    if (!Accepted(tool, kNewTool))
        return;
    const int selected = SelectedIndex();
    if (selected < 0) {
        m_tools.Tools().push_back(tool);
        const LRESULT index = ListMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool.name.c_str()));
        ListMessage(LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return;
    }
    m_tools.Tools().insert(m_tools.Tools().begin() + selected, tool);
    ListMessage(LB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(tool.name.c_str()));
    ListMessage(LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Removes the selected tool from both lists and selects the same index again.
void CToolStoreDialog::OnRemoveTool()
{
    const int selected = SelectedIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= m_tools.size())
        return;
    m_tools.Tools().erase(m_tools.Tools().begin() + selected);
    ListMessage(LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    ListMessage(LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The selected index is passed as `replaced`, so the tool may keep its name but not take another
// tool's.
void CToolStoreDialog::OnModifyTool()
{
    if (!ReadControls())
        return;
    const int selected = SelectedIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= m_tools.size())
        return;
    const CToolRecord tool = EditedTool(m_tools[static_cast<size_t>(selected)].toolType);
    if (!Accepted(tool, selected))
        return;
    m_tools[static_cast<size_t>(selected)] = tool;
    // Deleted and inserted again at the same index to show a changed name.
    ListMessage(LB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    ListMessage(LB_INSERTSTRING, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(tool.name.c_str()));
    ListMessage(LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Loads the selected tool into the fields; unsaved typing there is overwritten.
void CToolStoreDialog::OnSelectTool()
{
    const int selected = SelectedIndex();
    if (selected < 0 || static_cast<size_t>(selected) >= m_tools.size())
        return;
    ShowTool(m_tools[static_cast<size_t>(selected)]);
    UpdateData(FALSE);
}

// "EN" is the help language when there is no add-in.
void CToolStoreDialog::OnHelpButton()
{
    const std::string language = m_addin != nullptr ? m_addin->Language().ChosenLanguage() : "EN";
    ShowAddinHelp(language, "toolstore.htm");
}

namespace {

// The open tool store dialog and its filter of the modal loop's messages.
HWND g_helpDialog = nullptr;
HHOOK g_helpFilter = nullptr;

// A message-filter hook: an F1 key press on the registered dialog or any child is sent to it as
// WM_HELP and consumed by returning TRUE; all else goes on to CallNextHookEx.
LRESULT HelpKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    return Guarded("HelpKeyFilter", LRESULT{0}, [&]() -> LRESULT {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (code >= 0 && msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
            g_helpDialog != nullptr && (msg->hwnd == g_helpDialog || ::IsChild(g_helpDialog, msg->hwnd))) {
            ::SendMessageA(g_helpDialog, WM_HELP, 0, 0);
            return TRUE;
        }
        return CallNextHookEx(g_helpFilter, code, wParam, lParam);
    });
}

} // namespace

// The hook is installed at WM_INITDIALOG only when none is, and removed at WM_DESTROY only by the
// dialog that installed it.
LRESULT CToolStoreDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Guarded("CToolStoreDialog::WindowProc", LRESULT{0}, [&]() -> LRESULT {
        switch (message) {
        case WM_INITDIALOG:
            if (g_helpFilter == nullptr) {
                g_helpDialog = m_hWnd;
                g_helpFilter = SetWindowsHookExA(WH_MSGFILTER, &HelpKeyFilter, nullptr, 0);
            }
            break;
        case WM_DESTROY:
            if (g_helpDialog == m_hWnd && g_helpFilter != nullptr) {
                UnhookWindowsHookEx(g_helpFilter);
                g_helpFilter = nullptr;
                g_helpDialog = nullptr;
            }
            break;
        // F1 from the hook arrives here; help opens and the message still reaches
        // CDialog::WindowProc.
        case WM_HELP:
            OnHelpButton();
            break;
        default:
            break;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    });
}

// True when OK may write: never for a store that could not be opened, at once for an undamaged one
// or one whose copy is already kept, otherwise only when the person agrees and the copy is made.
bool CToolStoreDialog::MayRewriteStore()
{
    // A store that could not be opened was not read: writing the list
    // over it would lose every tool it holds.
    if (m_read.status == StrimoError::ToolStoreCannotOpen) {
        TellUnopenedStoreNotWritten(m_hWnd, "Toolstore", "tool store", m_path, ToolStoreReadMessage(m_path, m_read));
        m_lastError = "the tool store could not be opened, so it is not written";
        return false;
    }
    if (!m_read.Damaged() || !m_keptCopy.empty())
        return true;
    const StoreRewrite answer =
        AskToRewriteDamagedStore(m_hWnd, "Toolstore", "tool store", m_path, kToolStoreMaxBytes,
                                 ToolStoreReadMessage(m_path, m_read), "the list as it is now", m_keptCopy);
    // A refusal leaves no reason; only a failed copy does.
    if (answer == StoreRewrite::Failed)
        m_lastError = "the damaged tool store cannot be kept aside";
    return answer == StoreRewrite::Write;
}

// The first write goes through only if the file still matches the read's stamp; success and any
// other failure are returned as they are.
Status CToolStoreDialog::WriteStore()
{
    const Status saved = m_store->Write(m_tools, m_read.stamp, StoreOverwrite::IfUnchanged);
    if (saved.ok() || saved.error().code != ErrorCode(StrimoError::ToolStoreChangedOnDisk))
        return saved;
    // Another program wrote the store since the dialog read it: neither
    // side is lost without the person's word.
    switch (AskAboutChangedStore(m_hWnd, "Toolstore", "tool store", m_path, "the list as it is here")) {
    case ChangedStore::WriteAnyway:
        return m_store->Write(m_tools, m_read.stamp, StoreOverwrite::Anyway);
    // The edits are dropped and the first tool is shown; the changed-on-disk status is returned so
    // OnOK keeps the dialog open.
    case ChangedStore::Reload:
        TakeStore(m_store->Reload());
        m_lastError = "the tool store was read again: another program had changed it";
        return saved;
    case ChangedStore::Cancel:
        break;
    }
    m_lastError = "another program changed the tool store; nothing was written";
    return saved;
}

// The dialog closes only after a successful write; every failure leaves it open with the edits in
// place.
void CToolStoreDialog::OnOK()
{
    if (!MayRewriteStore())
        return;
    // Written before the dialog closes, so a store that cannot be written
    // keeps the dialog and its edits open.
    const Status saved = WriteStore();
    if (!saved.ok() && saved.error().code == ErrorCode(StrimoError::ToolStoreChangedOnDisk))
        return; // the person chose to reload or to write nothing: the dialog stays
    if (!saved.ok()) {
        m_lastError = ErrorText(saved.error());
        const std::string text = "The tool store cannot be saved (" + m_lastError +
                                 "). The dialog stays open so that no change is lost.";
        ::MessageBoxA(m_hWnd, text.c_str(), "Toolstore", MB_OK | MB_ICONERROR);
        return;
    }
    m_lastError.clear();
    CDialog::OnOK();
}
