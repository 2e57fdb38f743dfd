// CTransferCommand: the transfer panel, the NC file and the driver.
#include "addins/milling/core/commands/transfer_command.h"

#include <algorithm>
#include <iterator>

#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/command_panel.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/features/storefile.h"
#include "icontrols.h"
#include "ihost.h"
#include "platform/base/boundary.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_write.h"
#include "platform/kernel/help.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/user/helppage.h"
#include "platform/user/commdlg.h"

namespace {

// Resource id of the title picture. The handle is owned by this command and freed by the
// destructor.
constexpr int kPictureBitmap = 6000;
constexpr DWORD kVisible = 0x10000000;
constexpr DWORD kTabStop = 0x00010000;
constexpr DWORD kEditStyle = 0x10800000;
// The settings file that is looked for in the chosen folder, and the single argument the driver is
// started with.
constexpr char kSettingsFile[] = "KVL.ini";
constexpr char kDriverArgument[] = "WORK";

// The callback in Create acts only for the row at index 0, the picture.
const PanelControlRow kPanel[] = {
    {PanelControlKind::Static, kTransferPicture, 0, "Static", 0x1000000E, {5, 0, 155, 30}},
    {PanelControlKind::Title, kTransferTitle, 20042, "Start KVL driver", 0x1000000C, {35, 6, 150, 22}},
    {PanelControlKind::Button, kTransferOk, 30000, "Ok", kVisible | kTabStop, {5, 35, 56, 57}},
    {PanelControlKind::Button, kTransferCancel, 30001, "Cancel", kVisible | kTabStop, {59, 35, 110, 57}},
    {PanelControlKind::Button, kTransferHelp, 30002, "Help", kVisible | kTabStop, {113, 35, 164, 57}},
    {PanelControlKind::Button, kTransferGroup, 20043, "Choose phase for Vornak", 0x10000007, {5, 65, 165, 170}},
    {PanelControlKind::ComboBox, kTransferPhases, 0, "", 0x10300003, {15, 85, 155, 250}},
    {PanelControlKind::Static, 0, 20070, "Folder of KVL.ini:", kVisible, {15, 115, 155, 130}},
    {PanelControlKind::Edit, kTransferFolder, 0, "", kEditStyle, {15, 135, 155, 155}},
};

} // namespace

// Example: the folder "work" gives "work\\KVL.ini", which is then passed through NativePath.
std::string TransferSettingsPath(const std::string& folder)
{
    return NativePath(folder + "\\" + kSettingsFile);
}

// Example: the text "drv.exe\nprog.nc\n" gives driver "drv.exe" and NC file "prog.nc". Reading
// stops at kTransferSettingsMaxBytes. A missing file and one that cannot be read are reported as
// different errors.
Result<TransferSettings> ReadTransferSettings(const std::string& folder)
{
    const std::string path = TransferSettingsPath(folder);
    const StoreFileText file = ReadStoreFile(path, kTransferSettingsMaxBytes);
    if (file.state == StoreFileState::Missing)
        return Error{StrimoError::TransferNoSettings, path};
    if (file.state != StoreFileState::Read)
        return Error{StrimoError::TransferSettingsCannotOpen, path + ": " + file.reason};
    // The first line names the driver, the second the NC file; a zero
    // byte in either would cut the name short unseen.
    const std::string& text = file.text;
    const std::vector<size_t> damaged = LinesHoldingNul(text);
    // Only the first two lines are used, so a zero byte on any later line is let pass.
    if (!damaged.empty() && damaged.front() <= 2)
        return Error{StrimoError::TransferSettingsCannotOpen,
                     path + ": line " + std::to_string(damaged.front()) + " holds a zero byte"};
    // find returns npos when there is no newline, and min turns that into the text size. A file of
    // one line is therefore taken whole as the driver, with no NC name.
    const size_t firstEnd = std::min(text.find('\n'), text.size());
    TransferSettings settings;
    settings.driver = text.substr(0, firstEnd);
    if (firstEnd < text.size()) {
        const size_t secondEnd = std::min(text.find('\n', firstEnd + 1), text.size());
        // In the example, firstEnd is 7 and secondEnd is 15, so substr(8, 7) gives "prog.nc".
        const std::string name = text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
        // The NC file is written in the chosen folder and nowhere else: a
        // name that climbs out of it or names another folder is refused,
        // never followed.
        if (name.find_first_of("/\\") != std::string::npos || name == "." || name == "..")
            return Error{StrimoError::TransferBadNcFileName, path + ", line 2: \"" + name + "\""};
        // An empty second line keeps the ncFileName default of TransferSettings.
        if (!name.empty())
            settings.ncFileName = name;
    }
    // The driver is checked last, so a bad NC name is reported even when the first line is empty.
    if (settings.driver.empty())
        return Error{StrimoError::TransferNoDriver, path};
    return settings;
}

CTransferCommand::~CTransferCommand()
{
    if (m_pictureBitmap != nullptr)
        DeleteObject(m_pictureBitmap);
}

// Every feature of every operation is collected once, with its (operation, feature) place stored
// at the same index in m_places. The list is not refreshed later, so Transfer checks the place
// again.
HRESULT CTransferCommand::Create(IHostDocument* document, LONG, LONG_PTR)
{
    return GuardedCall("CTransferCommand::Create", [&]() -> HRESULT {
        m_document = document;
        if (document == nullptr)
            return S_OK;
        m_addin = AddinWithLanguage(document, m_language);
        m_job = FindMillingJob(document);
        if (m_job != nullptr) {
            for (long i = 0; i < m_job->GetOperationCount(); ++i) {
                const CMillingOperation& operation = *m_job->GetOperation(i);
                for (size_t j = 0; j < operation.GetFeatureCount(); ++j) {
                    m_phases.push_back(operation.GetFeature(j));
                    m_places.emplace_back(i, static_cast<long>(j));
                }
            }
        }
        // OK without touching the list transfers the first phase, which the
        // list shows selected.
        m_chosen = m_phases.empty() ? nullptr : m_phases.front();
        // Without the add-in no panel is built, but OnEvent still answers start and cancel.
        if (m_addin == nullptr)
            return S_OK;
        document->CreateControlPanel(m_addin->PaneGroup(), m_addin->PropertiesPage(), &m_panel);
        AddPanelControls(m_panel, m_language, kPanel, std::size(kPanel), [&](size_t row) {
            if (row != 0)
                return;
            auto* picture = PanelControl<IStaticControl>(m_panel, kTransferPicture, IID_IStaticControl);
            if (picture != nullptr && (m_pictureBitmap = LoadAddinBitmap(kPictureBitmap)) != nullptr)
                picture->SetBitmap(m_pictureBitmap);
        });
        m_phaseList = PanelControl<IComboBoxControl>(m_panel, kTransferPhases, IID_IComboBoxControl);
        m_folder = PanelControl<IEditControl>(m_panel, kTransferFolder, IID_IEditControl);
        // Combo rows are added in m_phases order, so a selection index maps straight back into
        // m_phases.
        if (m_phaseList != nullptr) {
            for (const CMillingFeature* phase : m_phases)
                m_phaseList->AddString(phase->m_name.c_str(), nullptr);
            if (!m_phases.empty())
                m_phaseList->SetCurSel(0);
        }
        // The folder field starts at the program folder, which is also the folder Transfer falls
        // back on.
        if (m_folder != nullptr)
            m_folder->SetText(StrimoProgramFolder().c_str());
        document->ShowPane(m_addin->PaneGroup(), m_addin->PropertiesPage());
        if (m_panel != nullptr) {
            m_panel->ShowAll();
            m_panel->SetOwner(this);
        }
        return S_OK;
    });
}

// The start event answers kResultSelection and cancel ends the command. Only control notifications
// get past the first switch.
HRESULT CTransferCommand::OnEvent(LONG event, void* value, LONG, LONG, LONG* result)
{
    return GuardedCall("CTransferCommand::OnEvent", [&]() -> HRESULT {
        if (result == nullptr)
            return E_POINTER;
        *result = 0;
        switch (event) {
        case kEventStart:
            *result = kResultSelection;
            return S_OK;
        case kEventCancel:
            *result = kResultEnd;
            return S_OK;
        case kEventControl:
            break;
        default:
            return S_OK;
        }
        const ControlNotification notification = ReadControlNotification(value);
        switch (notification.id) {
        case kTransferPhases:
            if (notification.code == kNotifySelectionChange && m_phaseList != nullptr && !m_phases.empty()) {
                int selection = -1;
                m_phaseList->GetCurSel(&selection);
                // An index outside the list leaves the earlier choice in place.
                if (selection >= 0 && static_cast<size_t>(selection) < m_phases.size())
                    m_chosen = m_phases[static_cast<size_t>(selection)];
            }
            break;
        case kTransferCancel:
            if (notification.code == kNotifyClick)
                *result = kResultEnd;
            break;
        case kTransferHelp:
            if (notification.code == kNotifyClick)
                ShowHelpPage(nullptr,
                             ("help\\" + m_language.ChosenLanguage() + "\\nuvex.chm::/html/spline.htm").c_str());
            break;
        case kTransferOk:
            // Transfer's HRESULT becomes OnEvent's answer. After a failure that was told, *result
            // stays 0, so the panel remains.
            if (notification.code == kNotifyClick)
                return Transfer(result);
            break;
        default:
            break;
        }
        return S_OK;
    });
}

// The checks run in this order: settings, job, phase, the phase's place, the NC program, writing
// the file, and finally the driver. The first failure stops the transfer before anything is
// written.
HRESULT CTransferCommand::Transfer(LONG* result)
{
    std::string folder = StrimoProgramFolder();
    if (m_folder != nullptr) {
        char text[kControlTextBufferSize] = {};
        // When the field's text cannot be read, the program folder is used.
        if (SUCCEEDED(m_folder->GetText(text)))
            folder = text;
    }
    // Every failure is told; the panel stays, so the person can mend the
    // settings or choose another folder and press OK again.
    const auto fail = [this](const Error& error) {
        m_lastError = error;
        MessageBoxA(FirstViewWindow(m_document), ("Nothing is transferred: " + ErrorText(error) + ".").c_str(),
                    "Transfer", MB_OK | MB_ICONWARNING);
        return E_FAIL;
    };
    m_lastError.reset();
    const Result<TransferSettings> settings = ReadTransferSettings(folder);
    if (!settings.ok())
        return fail(settings.error());
    if (m_job == nullptr)
        return fail(Error{StrimoError::TransferNoJob, {}});
    // With no phase to transfer, the person is warned and the command commits and ends, rather
    // than staying open.
    if (m_phases.empty() || m_chosen == nullptr) {
        MessageBoxA(nullptr, m_language.GetStaticText(20044, "WARNING!! no current toolpath for Vornak!"), "Transfer",
                    MB_OK | MB_ICONWARNING);
        *result = kResultCommit;
        return S_OK;
    }
    // The phase is found again by its place: the job may have lost it since
    // the panel was filled.
    size_t chosen = 0;
    // The chosen phase's index in m_phases gives its place in m_places, since Create fills both in
    // the same order.
    while (chosen < m_phases.size() && m_phases[chosen] != m_chosen)
        ++chosen;
    const auto [operation, feature] = m_places[chosen];
    const CMillingOperation* owner = m_job->GetOperation(operation);
    // The place is checked against the live job, so a phase that was removed or moved since Create
    // is refused.
    if (owner == nullptr || owner->GetFeature(static_cast<size_t>(feature)) != m_chosen)
        return fail(Error{StrimoError::TransferPhaseGone,
                          "operation " + std::to_string(operation + 1) + ", phase " + std::to_string(feature + 1)});
    std::vector<std::string> lines;
    const Status written = m_job->WriteFeatureNcCode(lines, operation, feature);
    if (!written.ok())
        return fail(Error{StrimoError::TransferProgramFailed, ErrorText(written.error())});
    std::string program;
    // Every line ends with a newline, including the last one.
    for (const std::string& line : lines) {
        program += line;
        program += '\n';
    }
    // Written like every other file: the old NC file stays whole until the
    // new one is in its place.
    const std::string ncPath = NativePath(folder + "\\" + settings.value().ncFileName);
    const Status saved = ReplaceFile(ncPath, program);
    if (!saved.ok())
        return fail(Error{StrimoError::TransferCannotWrite, ncPath + ": " + ErrorText(saved.error())});
    // The NC file is already written when the driver fails to start, so the message says so, the
    // error is recorded, and the command still commits.
    if (!StartProgram(settings.value().driver, {kDriverArgument})) {
        m_lastError = Error{StrimoError::TransferDriverNotStarted, settings.value().driver};
        const std::string text = "The NC file " + ncPath + " is written, but the driver \"" +
                                 settings.value().driver + "\" could not be started.";
        MessageBoxA(FirstViewWindow(m_document), text.c_str(), "Transfer", MB_OK | MB_ICONWARNING);
    }
    *result = kResultCommit;
    return S_OK;
}
