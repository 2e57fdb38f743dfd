// CSimulationCommand: "Simulate current phase" (command 200). Its panel
// offers the job's features; once one is chosen its NC program fills the
// panel's text, and start and stop run the tool along its toolpath in the
// view (shaded or as a wireframe), at the speed field's factor, while the
// rows of the lines passed turn red and bold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addins/milling/core/commands/command_object.h"
#include "objectmodel/language_table.h"
#include "addins/milling/core/simulation/simulation.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/simulation/tool_solid.h"
#include "addins/milling/core/stores/tool_store.h"
#include "icontrols.h"

class CMillingAddin;
class CMillingFeature;
class CMillingJob;
class CMillingOperation;

// The time between two frames of a running simulation. The next step is
// asked for from a timer, not from inside the drawing: a redraw asked for
// while drawing leaves a paint always pending, so the message loop would
// never wait, and a real screen would show no frame and take no input
// (Stop included) until the run ends.
inline constexpr unsigned kSimulationFrameMs = 15;

class CSimulationCommand final : public CAddinCommandObject<CLSID_SimulationCommand> {
public:
    CSimulationCommand();
    ~CSimulationCommand() override;

    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override;
    // Start 1, cancel 4; panel controls as their ids say (Ok 2, Cancel 4);
    // the draw event steps the run and draws the tool.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override;

    // The OpenGL calls the tool is drawn with (tests record them); the
    // current context's by default. Lent.
    void SetGl(CToolGl* gl) { m_gl = gl; }

    const CSimulation& Simulation() const { return m_simulation; }
    const CToolSolid& Solid() const { return m_solid; }
    size_t FeatureCount() const { return m_features.size(); }
    // Null once the chosen feature was deleted (the run then stops).
    const CMillingFeature* ChosenFeature() const { return m_chosenAlive.expired() ? nullptr : m_chosen; }
    bool Wireframe() const { return m_wireframe != 0; }
    // Why the chosen feature's NC text is missing; empty when it is shown.
    const std::string& LastMessage() const { return m_lastMessage; }
    // What the start told the person of the tool store (no tool to draw);
    // empty when it said nothing.
    const std::string& ToolNotice() const { return m_toolNotice; }

private:
    // A feature the phase list offers. The feature belongs to its operation
    // and may be deleted from the Features pane at any time: `alive` tells
    // before the pointer is used.
    struct Offered {
        CMillingFeature* feature;
        std::weak_ptr<const void> alive;
    };

    void OnControl(const void* value, LONG* result);
    // Fills the phase list with the job's features as they are now.
    void OfferFeatures();
    // When a feature the list offers was deleted: the list is filled again,
    // and when it was the chosen one the run stops, its program is dropped
    // and the NC code field says why. True when something was deleted.
    bool FollowDeletions();
    // The live operation that holds the feature; null when none does.
    const CMillingOperation* OperationOf(const CMillingFeature* feature) const;
    void Choose(int index);
    void ShowText(const std::vector<std::string>& lines);
    void Draw(IGraphicsContext* context);
    void DrawTool(IGraphicsContext* context);
    void MarkRow(long row);
    void RedrawDocument();
    // The next frame's redraw, kSimulationFrameMs from now (once).
    void ScheduleFrame();
    void StopFrame();
    static void OnFrameTimer(HWND, UINT, UINT_PTR id, DWORD);

    CLanguageTable m_language;
    IHostDocument* m_document = nullptr;
    CMillingAddin* m_addin = nullptr;
    CMillingJob* m_job = nullptr;
    IControlPanel* m_panel = nullptr;
    HBITMAP m_bitmaps[3] = {};
    LONG m_previousPane = -1;
    // The tool store's tools: as the start read them, then those of the
    // chosen feature's program (its T picks the tool drawn).
    CToolList m_tools;
    // What the start told of the tool store; empty when it said nothing.
    std::string m_toolNotice;
    CToolSolid m_solid;
    std::vector<Offered> m_features;
    CMillingFeature* m_chosen = nullptr;
    std::weak_ptr<const void> m_chosenAlive;
    CSimulation m_simulation;
    int32_t m_wireframe = 0;
    CToolGl* m_gl = nullptr;
    std::string m_lastMessage;
    UINT_PTR m_frameTimer = 0;

    IComboBoxControl* m_phases = nullptr;
    IButtonControl* m_shaded = nullptr;
    IButtonControl* m_start = nullptr;
    IButtonControl* m_stop = nullptr;
    IEditControl* m_speed = nullptr;
    IRichEditControl* m_ncCode = nullptr;
};
