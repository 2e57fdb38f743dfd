// CToolStoreDialog: the tool store dialog. It edits its own copy of the
// store (the store as the add-in holds it when the dialog opens, read tool
// by tool: a store with faulty lines shows the good tools and says which
// lines were left out); OK writes the copy to the store file and closes,
// or, when the file cannot be written, says so and stays open with the
// edits; Cancel drops them. A store read with faults is rewritten only when
// the person agrees at OK, and only after the file as it was has been
// copied aside (toolstore.dat.bad). A store another program wrote since the
// dialog read it is not written over unasked: OK asks whether to write
// anyway, read the store again (the edits are dropped, the dialog shows the
// file's tools) or write nothing.
#pragma once

#include <memory>
#include <string>

#include "addins/milling/core/stores/milling_stores.h"
#include "addins/milling/core/stores/tool_store.h"
#include "platform/framework/dialogs/dialog.h"

class CMillingAddin;

// What Add, Insert and Modify check before they change the list: why the
// values were refused, Ok when they pass. A tool must be able to cut: its
// speeds and steps are above zero. Names are unique in the list (commands
// choose a tool by its name): a name another tool of the list has is
// NameTaken. `replaced` is the place of the tool the values replace
// (Modify), which may keep its own name; kNewTool for Add and Insert.
enum class ToolCheck { Ok, NoName, NameTooLong, NoDiameter, NegativeRadius, RadiusTooLarge, RadiusNotBelowCut,
                       CutLongerThanTool, NameTaken, NoFeed, NoPlunge, NoSpindle, NoRadialStep, NoVerticalStep,
                       TooLarge };
inline constexpr int kNewTool = -1;
ToolCheck CheckToolValues(const CToolRecord& tool, const CToolList& list, int replaced);
// What the person is told of a refused tool: the field and why, with the
// value given, e.g. "Cut length (20) must not be longer than Length (0)."
std::string ToolCheckText(ToolCheck check, const CToolRecord& tool);

class CToolStoreDialog final : public CDialog {
public:
    // The store is read from and written to `path`: through the add-in's
    // store when it is that file, else through a store of the dialog's own.
    CToolStoreDialog(CMillingAddin* addin, const std::string& path, CWnd* parent = nullptr);

    // The list as the dialog holds it (tests).
    const CToolList& Tools() const { return m_tools; }
    // What the last OK said when the store could not be written.
    const std::string& LastError() const { return m_lastError; }
    // How the store read when the dialog opened.
    const ToolStoreReadResult& StoreRead() const { return m_read; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // WM_HELP opens the dialog's topic, then goes on as usual. While the
    // dialog lives, F1 on any of its windows becomes its WM_HELP (the window
    // system sends none of its own): a message filter of the modal loop.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnAddTool();
    void OnInsertTool();
    void OnRemoveTool();
    void OnModifyTool();
    void OnSelectTool();
    void OnHelpButton();

    // The edit values as a record; `keep` gives the type kept when none is
    // chosen.
    CToolRecord EditedTool(int keepType) const;
    void ShowTool(const CToolRecord& tool);
    // Reads the controls; false when a number did not read.
    bool ReadControls();
    int SelectedIndex() const;
    // Checks the edited tool; a refusal is told to the person. True when
    // it passes.
    bool Accepted(const CToolRecord& tool, int replaced);
    // Before a store read with faults is rewritten: the person's agreement
    // and the copy of the file as it was. False when the store must not be
    // written now.
    bool MayRewriteStore();
    // Takes the store's content as the list, tells what its read found and
    // shows the first tool.
    void TakeStore(const ToolStoreContent& content);
    // Writes the list; when another program wrote the store since it was
    // read, asks first. Ok when the list was written.
    Status WriteStore();
    LRESULT ListMessage(UINT message, WPARAM wParam, LPARAM lParam) const;

    CMillingAddin* m_addin;
    // The store the dialog reads and writes: the add-in's or its own.
    std::unique_ptr<CToolStore> m_ownStore;
    CToolStore* m_store;
    std::string m_path;
    CToolList m_tools;
    CString m_name;
    int m_type = -1;
    // The ten numbers by slot: vertical step, radial step, spindle, plunge,
    // feed, angle, radius, cut length, length, diameter.
    double m_values[10] = {};
    CString m_labels[12];
    std::string m_lastError;
    ToolStoreReadResult m_read;
    // The copy of a damaged store, once it is kept.
    std::string m_keptCopy;

    DECLARE_MESSAGE_MAP()
};
