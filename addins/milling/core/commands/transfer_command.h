// CTransferCommand: hands the NC program of one phase (a feature of an
// operation) to an outside transfer program through its driver: the panel
// lists every phase of the job, OK writes the chosen phase's NC blocks into
// the file the driver's settings name and starts the driver with the one
// argument "WORK", without waiting. The class factory makes it; no host
// command refers to it.
//
// The driver's settings file "KVL.ini" lies in the folder the panel's
// folder field names (the program folder at first): its first line is the
// driver program's path, its second the NC file's name in that folder
// ("Transfer.nc" when the line is missing or empty).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/commands/command_object.h"
#include "addins/milling/core/addin/strimo_error.h"
#include "objectmodel/language_table.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "platform/base/types.h"

class CMillingAddin;
class CMillingFeature;
class CMillingJob;
struct IComboBoxControl;
struct IControlPanel;
struct IEditControl;

// The controls of the transfer panel.
enum TransferControl : LONG {
    kTransferPhases = 100,
    kTransferCancel = 102,
    kTransferHelp = 103,
    kTransferTitle = 104,
    kTransferPicture = 105,
    kTransferGroup = 106,
    kTransferFolder = 107,
    kTransferOk = 1000,
};

// What the driver's settings file says.
struct TransferSettings {
    std::string driver;
    std::string ncFileName = "Transfer.nc";
};
// The largest driver settings file read: its two lines are paths.
inline constexpr uint64_t kTransferSettingsMaxBytes = 64u << 10;
// "<folder>\KVL.ini" in the system's path form.
std::string TransferSettingsPath(const std::string& folder);
// Reads the folder's KVL.ini: TransferNoSettings when there is none,
// TransferSettingsCannotOpen with the reason (a folder in its place, no
// access, a zero byte in its lines), TransferNoDriver when its first line
// is empty, TransferBadNcFileName (naming the line and the name) when its
// second line names the NC file with folder parts ("../x.nc", "/tmp/x.nc",
// "sub\x.nc", "..") that would write it outside the chosen folder.
[[nodiscard]] Result<TransferSettings> ReadTransferSettings(const std::string& folder);

class CTransferCommand final : public CAddinCommandObject<CLSID_TransferCommand> {
public:
    CTransferCommand() = default;
    ~CTransferCommand() override;

    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override;
    // 1 answers 1; cancel 4; the panel's controls: a phase chosen in the
    // list, Cancel (4), Help, OK (the transfer, 2). E_FAIL, with the person
    // told why and the command going on, when the settings file cannot be
    // read or names no driver, the job or the phase is missing, or the NC
    // file cannot be made or written (the old file then stays as it was).
    // A driver that cannot be started is told too; the NC file stays
    // written.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override;

    const std::vector<CMillingFeature*>& Phases() const { return m_phases; }
    CMillingFeature* ChosenPhase() const { return m_chosen; }
    // Why the last OK transferred nothing or did not start the driver.
    const std::optional<Error>& LastError() const { return m_lastError; }

private:
    HRESULT Transfer(LONG* result);

    CMillingFeature* m_chosen = nullptr;
    std::vector<CMillingFeature*> m_phases;
    // Where each phase lies in the job: operation and feature index.
    std::vector<std::pair<long, long>> m_places;
    IControlPanel* m_panel = nullptr;
    IComboBoxControl* m_phaseList = nullptr;
    CMillingAddin* m_addin = nullptr;
    CMillingJob* m_job = nullptr;
    IEditControl* m_folder = nullptr;
    IHostDocument* m_document = nullptr;
    CLanguageTable m_language;
    HBITMAP m_pictureBitmap = nullptr;
    std::optional<Error> m_lastError;
};
