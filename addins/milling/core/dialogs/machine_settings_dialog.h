// CPostprocessorSettingsDlg: the machine settings dialog. It edits its own
// copy of the machine store as the add-in holds it when the dialog opens
// (Add, Insert, Remove, Modify, the three output switches of the chosen
// machine); OK makes the chosen machine the current one and writes the list
// to the machine store, or, when the file cannot be written, says so and
// stays open with every edit. Cancel writes nothing and drops the edits. A
// store read with faults shows the machines of its good lines, says which
// lines were left out, and is rewritten only when the person agrees at OK,
// after the file as it was is copied aside (poststore.dat.bad). A store
// another program wrote since the dialog read it is not written over
// unasked: OK asks whether to write anyway, read the store again (the edits
// are dropped) or write nothing.
#pragma once

#include <memory>
#include <string>

#include "addins/milling/core/stores/milling_stores.h"
#include "addins/milling/features/postprocessorlist.h"
#include "platform/framework/dialogs/dialog.h"

class CMillingAddin;

// What Add and Insert (unique) and Modify (any) ask of a machine name.
enum class MachineNameCheck { Unique, Any };
// An empty name is invalid; with Unique, so is a name that an entry of the
// list already has (exact comparison, so letter case counts). A name the
// store cannot hold (too long, a line break) is invalid as well, so OK never
// meets a list it cannot write. The dialog tells the person why it refuses
// a name.
bool IsValidMachineName(const std::string& name, const CPostprocessorList& list, MachineNameCheck check);
// Why a name is invalid, naming the field, as the person is told it; empty
// for a valid name.
std::string MachineNameProblem(const std::string& name, const CPostprocessorList& list, MachineNameCheck check);

class CPostprocessorSettingsDlg final : public CDialog {
public:
    // `current` receives the chosen machine's index at OK (-1: none); it
    // also gives the machine selected when the dialog opens. The store is
    // read from and written to `storePath`: through the add-in's store when
    // it is that file, else through a store of the dialog's own.
    CPostprocessorSettingsDlg(long* current, CMillingAddin* addin, const std::string& storePath,
                              CWnd* parent = nullptr);

    const CPostprocessorList& Machines() const { return m_machines; }
    // What the last OK said when the store could not be written.
    const std::string& LastError() const { return m_lastError; }
    // How the store read when the dialog opened.
    const MachineStoreRead& StoreRead() const { return m_read; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // F1 (WM_HELP) opens the dialog's help page, as its Help button does.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnAdd();
    void OnInsert();
    void OnRemove();
    void OnModify();
    void OnHelpButton();
    void OnSelectMachine();

    void ShowMachine(const CPostprocessorSettings& machine);
    CPostprocessorSettings EditedMachine() const;
    int SelectedIndex() const;
    // Checks a name for Add, Insert or Modify; a refusal is told to the
    // person. True when it passes.
    bool Accepted(const std::string& name, MachineNameCheck check);
    // Takes the store's content as the list, tells what its read found and
    // shows the machine `wanted` (the first when it names none).
    void TakeStore(const MachineStoreContent& content, long wanted);
    // Writes the list; when another program wrote the store since it was
    // read, asks first. Ok when the list was written.
    Status WriteStore();
    LRESULT ComboMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

    CMillingAddin* m_addin;
    // The store the dialog reads and writes: the add-in's or its own.
    std::unique_ptr<CMachineStore> m_ownStore;
    CMachineStore* m_store;
    std::string m_storePath;
    long* m_current;
    CPostprocessorList m_machines;
    CString m_name;
    CString m_nameLabel;
    CString m_listLabel;
    int m_modal = 0;
    int m_separator = 0;
    int m_lineNumbers = 0;
    std::string m_lastError;
    MachineStoreRead m_read;
    // The copy of a damaged store, once it is kept.
    std::string m_keptCopy;

    DECLARE_MESSAGE_MAP()
};
