// CAddOperationCommand: the panel, origin picking, the triad preview and
// the new operation.
#include "addins/milling/core/commands/add_operation_command.h"

#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/command_panel.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/job_record.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/simulation/origin_triad.h"
#include "addins/milling/core/stores/milling_stores.h"
#include "addins/milling/core/stores/store_rewrite.h"
#include "addins/milling/features/numbertext.h"
#include "addins/milling/features/storefile.h"
#include "ihost.h"
#include "platform/base/boundary.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"

namespace {

// These are the control ids of the panel rows below. Create looks controls up by them, and
// OnControl switches on them, so a row's id and its handler must agree.
constexpr LONG kPicture = 112;
// This is the resource id of the bitmap that Create puts into the kPicture static.
constexpr int kPictureBitmap = 6021;
constexpr LONG kTitle = 111;
constexpr LONG kMachineList = 105;
constexpr LONG kPickButton = 106;
constexpr LONG kInvertedCheck = 107;
constexpr LONG kEditX = 108;
constexpr LONG kEditY = 109;
constexpr LONG kEditZ = 110;

constexpr uint32_t kTriadColour = 0x80FF80;
// Each result the command gives the host combines kResultSkipParent with what the event asks for:
// selection input at start, a commit on accept, an end on cancel.
constexpr LONG kResultStart = kResultSkipParent | kResultSelection;
constexpr LONG kResultAccept = kResultSkipParent | kResultCommit;
constexpr LONG kResultCancel = kResultSkipParent | kResultEnd;

// These are the standard window-style bits for a visible control and a tab stop; the other rows
// give their full style as one number.
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kTabStop = 0x00010000;

// Rows are added in this order. The picture is set when the callback reports row 1, after row 0,
// which holds it, has been added.
const PanelControlRow kPanel[] = {
    {PanelControlKind::Static, kPicture, 0, "Static", 0x1000000E, {5, 0, 155, 30}},
    {PanelControlKind::Title, kTitle, 20022, "Add operation", 0x1000000C, {35, 6, 150, 22}},
    {PanelControlKind::Button, kControlOk, 30000, "Ok", kVisible | kTabStop, {5, 35, 56, 57}},
    {PanelControlKind::Button, kControlCancel, 30001, "Cancel", kVisible | kTabStop, {59, 35, 110, 57}},
    {PanelControlKind::Button, kControlHelp, 30002, "Help", kVisible | kTabStop, {113, 35, 164, 57}},
    {PanelControlKind::ComboBox, kMachineList, 20020, "Machine post-processor", 0x10300003, {15, 80, 155, 180}},
    {PanelControlKind::Button, 0, 20023, "Origin", 0x10000007, {5, 108, 165, 250}},
    {PanelControlKind::Static, 0, 0, "X:", kVisible, {15, 128, 35, 148}},
    {PanelControlKind::Edit, kEditX, 0, "Edit", 0x10800000, {40, 125, 145, 145}},
    {PanelControlKind::Static, 0, 0, "Y:", kVisible, {15, 158, 35, 178}},
    {PanelControlKind::Edit, kEditY, 0, "Edit", 0x10800000, {40, 155, 145, 175}},
    {PanelControlKind::Static, 0, 0, "Z:", kVisible, {15, 188, 35, 208}},
    {PanelControlKind::Edit, kEditZ, 0, "Edit", 0x10800000, {40, 185, 145, 205}},
    {PanelControlKind::Button, kPickButton, 20024, "Pick Origin >", kVisible, {15, 218, 145, 240}},
    {PanelControlKind::Button, kInvertedCheck, 20025, "Inverted Z", 0x10000003, {15, 260, 145, 280}},
};

// Panel notifications off while the command writes into its own controls,
// so the edits' change notices do not come back as input.
class NotificationsOff {
public:
    // A null panel makes the guard do nothing, so ShowOrigin and SetPicking may run before a panel
    // exists.
    explicit NotificationsOff(IControlPanel* panel) : m_panel(panel)
    {
        if (m_panel != nullptr)
            m_panel->EnableNotify(FALSE);
    }
    // The destructor turns notifications on unconditionally, not back to their earlier state, so
    // guards must not be nested in the hope of keeping notifications off.
    ~NotificationsOff()
    {
        if (m_panel != nullptr)
            m_panel->EnableNotify(TRUE);
    }
    NotificationsOff(const NotificationsOff&) = delete;
    NotificationsOff& operator=(const NotificationsOff&) = delete;

private:
    IControlPanel* m_panel;
};

// A control that was not found is skipped; the text is the value as FormatPanelNumber writes it.
void SetEditNumber(IEditControl* edit, double value)
{
    if (edit != nullptr)
        edit->SetText(FormatPanelNumber(value).c_str());
}

} // namespace

// The panel is destroyed first, so the bitmap is no longer shown when it is deleted.
CAddOperationCommand::~CAddOperationCommand()
{
    if (m_panel != nullptr)
        m_panel->Destroy();
    if (m_pictureBitmap != nullptr)
        DeleteObject(m_pictureBitmap);
}

// Create serves more than one command number. It finds the add-in, the job and the languages,
// builds the panel and offers the stored machines; only the add-operation command also warns about
// the machine store. A null document still succeeds, leaving no panel and no job.
HRESULT CAddOperationCommand::Create(IHostDocument* document, LONG commandNumber, LONG_PTR)
{
    return GuardedCall("CAddOperationCommand::Create", [&]() -> HRESULT {
        m_document = document;
        m_commandNumber = commandNumber;
        if (document == nullptr)
            return S_OK;
        IHostApplication* host = nullptr;
        // `host` receives the document's application, which LoadAddinLanguage uses just below.
        m_addin = CMillingAddin::FromDocument(document, &host);
        // This loads the plug-ins here so that Accept can find a postprocessor by the chosen
        // machine's name.
        if (m_addin != nullptr)
            m_addin->LoadPostprocessors();
        m_job = FindMillingJob(document);
        // m_language is the command's own table: it is used for the help topic and as the panel
        // texts when no add-in was found. The problem list is dropped because Connect already
        // reports it.
        LoadAddinLanguage(host, m_language);
        // Without the add-in there is no pane group, so m_panel stays null.
        if (m_addin != nullptr)
            document->CreateControlPanel(m_addin->PaneGroup(), m_addin->PropertiesPage(), &m_panel);
        CLanguageTable& texts = m_addin != nullptr ? m_addin->Language() : m_language;
        AddPanelControls(m_panel, texts, kPanel, std::size(kPanel), [&](size_t row) {
            if (row == 1) {
                m_picture = PanelControl<IStaticControl>(m_panel, kPicture, IID_IStaticControl);
                if (m_picture != nullptr && (m_pictureBitmap = LoadAddinBitmap(kPictureBitmap)) != nullptr)
                    m_picture->SetBitmap(m_pictureBitmap);
            }
        });
        m_machines = PanelControl<IComboBoxControl>(m_panel, kMachineList, IID_IComboBoxControl);
        m_x = PanelControl<IEditControl>(m_panel, kEditX, IID_IEditControl);
        m_y = PanelControl<IEditControl>(m_panel, kEditY, IID_IEditControl);
        m_z = PanelControl<IEditControl>(m_panel, kEditZ, IID_IEditControl);
        m_pick = PanelControl<IButtonControl>(m_panel, kPickButton, IID_IButtonControl);
        m_invertedCheck = PanelControl<IButtonControl>(m_panel, kInvertedCheck, IID_IButtonControl);
        m_ok = PanelControl<IButtonControl>(m_panel, kControlOk, IID_IButtonControl);

        // The fields and the panel start in step: the origin is zero and shown in the edits,
        // inverted Z is off and its check is cleared.
        m_invertedZ = 0;
        m_origin = {};
        ShowOrigin(m_origin);
        if (m_invertedCheck != nullptr)
            m_invertedCheck->SetCheck(0);

        if (m_addin != nullptr) {
            // This offers the machines as the store object holds them now, with its current
            // machine selected.
            OfferMachines(m_addin->Stores().Machines().Current());
            document->ShowPane(m_addin->PaneGroup(), m_addin->PropertiesPage());
        }
        if (m_panel != nullptr) {
            m_panel->ShowAll();
            m_panel->SetOwner(this);
        }
        // Only the add-operation command tells the person, once when it starts, about an empty,
        // missing or unreadable machine store.
        if (m_addin != nullptr && m_commandNumber == kCommandAddOperation)
            TellMachineStore(m_addin->Stores().Machines().Path());
        return S_OK;
    });
}

// This replaces the offered list with the store's and keeps its read status for TellMachineStore
// and WriteMachineStore. Clearing m_keptCopy makes WriteMachineStore ask again before rewriting a
// damaged store.
void CAddOperationCommand::OfferMachines(const MachineStoreContent& store)
{
    m_list = store.machines;
    m_storeRead = store.read;
    m_keptCopy.clear();
    if (m_machines != nullptr) {
        // Offered again after the store was read anew: the earlier entries go.
        if (m_offered)
            m_machines->ResetContent();
        for (int i = 0; i < m_list.GetCount(); ++i)
            m_machines->InsertString(i, m_list[static_cast<size_t>(i)].name.c_str(), nullptr);
        // No current machine selects nothing.
        const int current = m_list.GetCurrent();
        // A current index at or past the count means there is no current machine. For example,
        // current 3 with 3 machines leaves the combo box without a selection.
        if (current < m_list.GetCount())
            m_machines->SetCurSel(current);
    }
    // m_machine is the selection Accept falls back on when there is no combo box; -1 means none.
    m_machine = m_list.GetCurrent() < m_list.GetCount() ? m_list.GetCurrent() : -1;
    m_offered = true;
}

// One warning is built from how the store was read and shown only when there is something to say.
// A whole store that holds machines gives no message.
void CAddOperationCommand::TellMachineStore(const std::string& path)
{
    const std::string consequence =
        "An operation made without a machine cannot write its NC program. Machine postprocessor settings "
        "keeps the list of machines.";
    const int count = m_list.GetCount();
    m_storeMessage.clear();
    if (m_storeRead.Whole()) {
        if (count == 0)
            m_storeMessage = "The machine store " + path + " holds no machine, so none can be chosen.\n\n" +
                             consequence;
    } else if (m_storeRead.status == FeatureError::MachineStoreMissing) {
        m_storeMessage = "There is no machine store at " + path + ", so no machine can be chosen.\n\n" + consequence;
    } else if (m_storeRead.status == FeatureError::MachineStoreCannotOpen) {
        m_storeMessage = "The machine store cannot be opened: " + MachineStoreReadMessage(path, m_storeRead) +
                         ". No machine can be chosen.\n\n" + consequence;
    } else {
        // Every other read status lands here. When it yielded no machine at all, the consequence
        // is added too.
        m_storeMessage = "The machine store cannot be read whole: " + MachineStoreReadMessage(path, m_storeRead) +
                         ".\n\nThe " + std::to_string(count) +
                         " machines that were read are offered. Before Ok writes the store, the file as it is now "
                         "is kept as " + DamagedCopyPath(path, kMachineStoreMaxBytes) + ".";
        if (count == 0)
            m_storeMessage += "\n\n" + consequence;
    }
    if (!m_storeMessage.empty())
        MessageBoxA(FirstViewWindow(m_document), m_storeMessage.c_str(), "Add Milling 2.5D Operation",
                    MB_OK | MB_ICONWARNING);
}

// Returns false only when the panel must stay open, that is when the person reloaded or cancelled
// after a change on disk. True lets Accept go on even when nothing was written; a failed write
// leaves its reason in m_lastMessage.
bool CAddOperationCommand::WriteMachineStore(const std::string& path)
{
    // A store that could not be opened was not read: writing over it would
    // lose every machine it holds. A missing one that offered nothing has
    // nothing to record.
    if (m_storeRead.status == FeatureError::MachineStoreCannotOpen ||
        (m_storeRead.status == FeatureError::MachineStoreMissing && m_list.GetCount() == 0))
        return true;
    // m_keptCopy stays empty until this question has kept a copy, so a damaged read is asked about
    // once. Any answer but Write adds the operation without touching the store.
    if (m_storeRead.Damaged() && m_keptCopy.empty()) {
        const StoreRewrite answer = AskToRewriteDamagedStore(
            FirstViewWindow(m_document), "Add Milling 2.5D Operation", "machine store", path, kMachineStoreMaxBytes,
            MachineStoreReadMessage(path, m_storeRead), "the machines offered here, with the chosen one current",
            m_keptCopy);
        if (answer != StoreRewrite::Write)
            return true;
    }
    CMachineStore& store = m_addin->Stores().Machines();
    // IfUnchanged writes only if the file still matches the stamp of the read, so a version
    // written by another program in the meantime is reported rather than overwritten.
    Status written = store.Write(m_list, m_storeRead.stamp, StoreOverwrite::IfUnchanged);
    if (!written.ok() && written.error().code == ErrorCode(FeatureError::MachineStoreChangedOnDisk)) {
        // Another program wrote the store since the panel offered its
        // machines: neither side is lost without the person's word.
        switch (AskAboutChangedStore(FirstViewWindow(m_document), "Add Milling 2.5D Operation", "machine store", path,
                                     "the machines offered here, with the chosen one current")) {
        case ChangedStore::WriteAnyway:
            // Anyway writes over the other program's version without comparing stamps.
            written = store.Write(m_list, m_storeRead.stamp, StoreOverwrite::Anyway);
            break;
        case ChangedStore::Reload:
            // The panel offers the machines as the file holds them now; the
            // person chooses again.
            OfferMachines(store.Reload());
            return false;
        case ChangedStore::Cancel:
            return false;
        }
    }
    // A failed write does not stop the operation. Accept shows this text together with any
    // postprocessor notice.
    if (!written.ok())
        m_lastMessage = "The machine list cannot be written to " + path + ": " + ErrorText(written.error()) +
                        ". The store's current machine stays as it was, and NC programs take its switches.";
    return true;
}

// *result tells the host what to do next and stays 0 for events that the command handles itself; a
// null result pointer is refused with E_POINTER.
HRESULT CAddOperationCommand::OnEvent(LONG event, void* value, LONG final, LONG, LONG* result)
{
    return GuardedCall("CAddOperationCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        switch (event) {
        case kEventStart:
            *result = kResultStart;
            break;
        case kEventCancel:
            *result = kResultCancel;
            break;
        case kEventAccept:
            // The host's accept passes false, so only the Ok button (Accept(true)) writes the
            // machine store. A refused coordinate leaves result 0, and the command goes on.
            if (!Accept(false))
                break;
            // Once the operation is added, the features page is brought up for the job.
            if (m_job != nullptr && m_addin != nullptr && m_document != nullptr)
                m_document->ShowPane(m_addin->PaneGroup(), m_addin->FeaturesPage());
            *result = kResultAccept;
            break;
        case kEventDraw:
            // While picking, the triad follows the cursor; otherwise it sits at the kept origin.
            if (value != nullptr)
                DrawOriginTriad(*static_cast<IGraphicsContext**>(value), m_picking != 0 ? m_cursor : m_origin,
                                m_invertedZ != 0, kTriadColour);
            break;
        case kEventPoint:
            OnPoint(value, final);
            break;
        case kEventControl:
            OnControl(value, result);
            break;
        default:
            break;
        }
        return S_OK;
    });
}

// Returns false only when the command must go on: a refused origin field, or a store write that
// asked to stay. With no job it succeeds and adds nothing.
bool CAddOperationCommand::Accept(bool writeStore)
{
    m_lastMessage.clear();
    // An origin field that holds a refused value would give an operation
    // whose origin is not what the panel shows.
    for (size_t axis = 0; axis < 3; ++axis)
        if (m_refusedText[axis]) {
            m_lastMessage = "The operation is not added. " + RefusedCoordinateText(axis, *m_refusedText[axis]);
            MessageBoxA(FirstViewWindow(m_document), m_lastMessage.c_str(), "Add Milling 2.5D Operation",
                        MB_OK | MB_ICONWARNING);
            return false;
        }
    if (m_job == nullptr)
        return true;
    int selected = m_machine;
    // The combo box's selection wins over m_machine; a selection of -1 means no machine.
    if (m_machines != nullptr)
        m_machines->GetCurSel(&selected);
    std::string machineName;
    bool machineChosen = false;
    if (m_addin != nullptr) {
        for (int i = 0; i < m_list.GetCount(); ++i)
            m_list[static_cast<size_t>(i)].current = i == selected ? 1 : 0;
        machineChosen = selected >= 0 && selected < m_list.GetCount();
        if (machineChosen)
            machineName = m_list[static_cast<size_t>(selected)].name;
        if (writeStore && !WriteMachineStore(m_addin->Stores().Machines().Path()))
            return false;
    }
    // The other command numbers that share this class only record the machine choice in the store.
    if (m_commandNumber != kCommandAddOperation)
        return true;
    // A machine chosen gives the postprocessor of its name, which writes
    // its dialect, names it in the operation's label and in the record the
    // drawing keeps, so that the operation reads back as it was made. A
    // machine no loaded postprocessor is named after takes the first one,
    // and the person is told that the label and the dialect are that one's.
    IPostprocessor* postprocessor = nullptr;
    if (machineChosen) {
        const std::vector<IPostprocessor*> loaded = m_addin->Postprocessors();
        postprocessor = m_addin->FindPostprocessor(machineName.c_str());
        if (loaded.empty())
            m_lastMessage += std::string(m_lastMessage.empty() ? "" : "\n\n") +
                             "No postprocessor plug-in is loaded, so the operation has no machine.";
        else if (postprocessor == nullptr) {
            // With plug-ins A and B loaded and machine "C" chosen, the operation uses A and the
            // message names A.
            postprocessor = loaded.front();
            // GetName fills a fixed 1024-byte buffer. A failed call gives an empty name, and the
            // last byte is forced to zero so the name always ends.
            char name[1024] = {};
            if (FAILED(postprocessor->GetName(name)))
                name[0] = '\0';
            name[sizeof name - 1] = '\0';
            m_lastMessage += std::string(m_lastMessage.empty() ? "" : "\n\n") + "No postprocessor is named \"" +
                             machineName + "\", so the operation writes the programs of \"" + name +
                             "\" and is labelled with it.";
        }
    }
    // With no postprocessor, the operation is made without a machine, keeping the same origin and
    // Z direction.
    if (postprocessor != nullptr)
        m_job->AddOperation(std::make_unique<CMillingOperation>(postprocessor, "", m_origin, m_invertedZ != 0), true);
    else
        m_job->AddOperation(std::make_unique<CMillingOperation>(m_origin, m_invertedZ != 0), true);
    if (!m_lastMessage.empty())
        MessageBoxA(nullptr, m_lastMessage.c_str(), "Add Milling 2.5D Operation", MB_OK | MB_ICONWARNING);
    return true;
}

std::string CAddOperationCommand::RefusedCoordinateText(size_t axis, const std::string& typed) const
{
    // The refusal quotes the coordinate the origin still keeps, written by NumberText with 3
    // decimals. "XYZ"[axis] picks the letter, so axis must be 0, 1 or 2.
    const double kept = axis == 0 ? m_origin.x : axis == 1 ? m_origin.y : m_origin.z;
    const std::string keptText = NumberText(kept, 3, Decimals::Kept);
    return std::string("Origin ") + "XYZ"[axis] + ": \"" + typed +
           "\" is not a coordinate the drawing can keep. Type a finite number from -3.4e38 to 3.4e38; the origin "
           "keeps " + "XYZ"[axis] + " = " + keptText + ".";
}

void CAddOperationCommand::RefuseCoordinate(size_t axis, const std::string& typed)
{
    // Told once when the field turns refused, not at every further key
    // while it stays so.
    const bool told = m_refusedText[axis].has_value();
    // The latest refused text is stored each time, so Accept's warning quotes what the field holds
    // now.
    m_refusedText[axis] = typed;
    if (told)
        return;
    m_lastMessage = RefusedCoordinateText(axis, typed);
    MessageBoxA(FirstViewWindow(m_document), m_lastMessage.c_str(), "Add Milling 2.5D Operation",
                MB_OK | MB_ICONWARNING);
}

void CAddOperationCommand::OnControl(const void* value, LONG* result)
{
    const ControlNotification notification = ReadControlNotification(value);
    switch (notification.id) {
    case kControlOk:
        if (notification.code == kNotifyClick && Accept(true))
            *result = kResultAccept;
        break;
    case kControlCancel:
        if (notification.code == kNotifyClick)
            *result = kResultCancel;
        break;
    case kControlHelp:
        if (notification.code == kNotifyClick)
            ShowAddinHelp(m_language.ChosenLanguage(), "operation.htm");
        break;
    case kPickButton:
        // A click while already picking is ignored.
        if (notification.code == kNotifyClick && m_picking == 0)
            SetPicking(true);
        break;
    case kInvertedCheck:
        if (notification.code == kNotifyClick) {
            // The flag flips on each click, and the redraw turns the triad's Z at once.
            m_invertedZ = m_invertedZ != 0 ? 0 : 1;
            if (m_document != nullptr)
                m_document->Redraw();
        }
        break;
    case kEditX:
    case kEditY:
    case kEditZ: {
        if (notification.code != kNotifyEditChange)
            break;
        IEditControl* edit = notification.id == kEditX ? m_x : notification.id == kEditY ? m_y : m_z;
        char text[kControlTextBufferSize] = {};
        if (edit != nullptr)
            edit->GetText(text);
        double number = 0.0;
        // Text that ParsePanelNumber rejects counts as 0, which moves that coordinate of the
        // origin to 0.
        if (!ParsePanelNumber(text, number))
            number = 0.0;
        const size_t axis = notification.id == kEditX ? 0 : notification.id == kEditY ? 1 : 2;
        // "nan", "inf" or "1e39" would give an origin the drawing cannot
        // keep: refused here, where it is typed, and the origin stays.
        if (!StorableCoordinate(number)) {
            RefuseCoordinate(axis, text);
            break;
        }
        // A field that gives a storable number drops its refusal, so Accept no longer stops on it.
        m_refusedText[axis].reset();
        (axis == 0 ? m_origin.x : axis == 1 ? m_origin.y : m_origin.z) = number;
        if (m_document != nullptr)
            m_document->Redraw();
        break;
    }
    default:
        break;
    }
}

void CAddOperationCommand::OnPoint(const void* value, LONG final)
{
    if (value == nullptr)
        return;
    // value points to three EventCoordinates: x, y and z.
    const auto* point = static_cast<const EventCoordinate*>(value);
    const CMovePoint point3{point[0].value, point[1].value, point[2].value};
    // A point that is not final only moves the preview cursor and writes it into the edits, which
    // are disabled while picking.
    if (final == 0) {
        m_cursor = point3;
        ShowOrigin(m_cursor);
        return;
    }
    // A typed point may lie where no origin can be kept: picking goes on.
    const double coordinates[] = {point3.x, point3.y, point3.z};
    for (size_t axis = 0; axis < 3; ++axis)
        if (!StorableCoordinate(coordinates[axis])) {
            m_lastMessage = RefusedCoordinateText(axis, NumberText(coordinates[axis], 9));
            MessageBoxA(FirstViewWindow(m_document), m_lastMessage.c_str(), "Add Milling 2.5D Operation",
                        MB_OK | MB_ICONWARNING);
            return;
        }
    m_cursor = point3;
    m_origin = m_cursor;
    // A picked point sets all three coordinates, so no earlier refusal still applies.
    m_refusedText = {};
    ShowOrigin(m_origin);
    SetPicking(false);
}

void CAddOperationCommand::ShowOrigin(const CMovePoint& point)
{
    // ShowOrigin is used both for the kept origin and for the moving cursor.
    NotificationsOff quiet(m_panel);
    SetEditNumber(m_x, point.x);
    SetEditNumber(m_y, point.y);
    SetEditNumber(m_z, point.z);
}

void CAddOperationCommand::SetPicking(bool picking)
{
    m_picking = picking ? 1 : 0;
    // While picking, the host is asked for clicked points from all tables. Disabling the edits and
    // Ok keeps either from changing the origin meanwhile, and ending the pick restores both.
    if (m_document != nullptr)
        m_document->SetInputKinds(picking ? kInputClickedPoint : 0, kTablesAll);
    NotificationsOff quiet(m_panel);
    EnablePanelControl(m_x, !picking);
    EnablePanelControl(m_y, !picking);
    EnablePanelControl(m_z, !picking);
    EnablePanelControl(m_ok, !picking);
    // The pick button shows as pressed while picking.
    if (m_pick != nullptr)
        m_pick->SetState(picking ? TRUE : FALSE);
}
