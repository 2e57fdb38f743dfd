// CAddOperationCommand: "Add Milling 2.5D Operation" (command 5). Its panel
// asks for a machine, an origin (typed or picked in the view) and the
// "Inverted Z" switch; accepting adds a new operation to the document's job
// and makes it the active one. An operation made with a machine chosen gets
// the first postprocessor the add-in loaded, whatever the machine entry is
// called, and shows the machine's name in its label; the machine store's
// current entry gives the switches of its NC output. A machine store that
// is missing, empty or read with faults is told when the command starts,
// before any work is built on it. An origin coordinate the drawing cannot
// keep (not a finite number of at most about 3.4e38) is refused where it is
// typed or picked, naming the field.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "addins/milling/core/commands/command_object.h"
#include "objectmodel/language_table.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/postprocessorlist.h"
#include "icontrols.h"

class CMillingAddin;
class CMillingJob;
struct MachineStoreContent;

class CAddOperationCommand final : public CAddinCommandObject<CLSID_AddOperationCommand> {
public:
    CAddOperationCommand() = default;
    ~CAddOperationCommand() override;

    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override;
    // Start 0x11, cancel 0x14, accept 0x12 (the operation added); control,
    // point and draw events 0 unless a button ends the command.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override;

    const CMovePoint& Origin() const { return m_origin; }
    bool InvertedZ() const { return m_invertedZ != 0; }
    bool Picking() const { return m_picking != 0; }
    // What the last accept told the person; empty when it said nothing.
    const std::string& LastMessage() const { return m_lastMessage; }
    // What the start told of the machine store; empty when it said nothing.
    const std::string& StoreMessage() const { return m_storeMessage; }

private:
    // Adds the operation (command 5 only); writes the machine store back
    // when asked (the "Ok" button does, Enter does not). False, with the
    // person told, while an origin field holds a refused value, or when the
    // person chose to read again or leave a machine store another program
    // changed meanwhile: the command goes on.
    bool Accept(bool writeStore);
    // Refuses the text typed into the origin field of `axis` (0 X, 1 Y,
    // 2 Z): the origin keeps its coordinate; told when the field turns
    // refused.
    void RefuseCoordinate(size_t axis, const std::string& typed);
    std::string RefusedCoordinateText(size_t axis, const std::string& typed) const;
    void OnControl(const void* value, LONG* result);
    void OnPoint(const void* value, LONG final);
    void ShowOrigin(const CMovePoint& point);
    void SetPicking(bool picking);
    // Tells the person of a machine store that offers no machine or was
    // read with faults.
    void TellMachineStore(const std::string& path);
    // Offers the machines of the store's content in the panel's list.
    void OfferMachines(const MachineStoreContent& store);
    // Writes the machine list back; a store read with faults only with the
    // person's agreement and after its file is kept aside, one another
    // program wrote since only when the person says so. False when the
    // person chose to read the store again (the list offers its machines
    // now) or to write nothing: the operation is not added yet.
    bool WriteMachineStore(const std::string& path);

    CLanguageTable m_language;
    IStaticControl* m_picture = nullptr;
    HBITMAP m_pictureBitmap = nullptr;
    long m_commandNumber = 0;
    int32_t m_invertedZ = 0;
    CMovePoint m_cursor;
    CMovePoint m_origin;
    int32_t m_picking = 0;
    // The machine chosen: the list's selection, or without a list the
    // store's current machine (-1: none).
    int m_machine = -1;
    IButtonControl* m_ok = nullptr;
    IEditControl* m_z = nullptr;
    IEditControl* m_y = nullptr;
    IEditControl* m_x = nullptr;
    IButtonControl* m_invertedCheck = nullptr;
    IButtonControl* m_pick = nullptr;
    IComboBoxControl* m_machines = nullptr;
    IControlPanel* m_panel = nullptr;
    CMillingAddin* m_addin = nullptr;
    CMillingJob* m_job = nullptr;
    IHostDocument* m_document = nullptr;
    std::string m_lastMessage;
    std::string m_storeMessage;
    // The text of each origin field (X, Y, Z) while it holds a value the
    // origin cannot take.
    std::array<std::optional<std::string>, 3> m_refusedText;
    // The machine store as the panel offers it, and how it read.
    CPostprocessorList m_list;
    bool m_offered = false;
    MachineStoreRead m_storeRead;
    std::string m_keptCopy;
};
