// CMillingFeatureCommand and its three commands, pocket milling (103),
// contour milling (102) and curve milling (100): a parameter panel, an
// empty feature of the command's kind, the tools of the tool store, and
// curves picked and unpicked in the view. After each change of the picks
// (and on "Recalculate") the panel is read back and, when the parameters
// are valid, the feature's toolpath is computed and drawn as a preview.
// Accepting hands the feature to the job's active operation. Without an
// active operation the command first runs "Add Milling 2.5D Operation" as
// a child command. A toolpath that cannot be made is never accepted: its
// error stays on the prompt while the person changes picks or parameters,
// and an accept without a toolpath says why in a message box and keeps the
// command running.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "addins/milling/core/commands/command_object.h"
#include "addins/milling/core/commands/feature_parameters.h"
#include "objectmodel/language_table.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/toolpathprogress.h"
#include "icontrols.h"
#include "objectmodel/selection_set_object.h"

class CMillingAddin;
class CMillingJob;
class CProgressCtrl;

// What sets the three commands apart.
struct FeatureCommandKind {
    long commandNumber;
    int pictureBitmap;
    LONG pictureId;
    LONG titleId;
    long titleText;
    const char* titleDefault;
    long groupText;
    const char* groupDefault;
    bool hasOutside;
    bool hasRadialStep;
    int toolGroupBottom;
    int gapBeforeRecalculate;
    const char* helpTopic;
    bool usesProgress;
    // The caption of the command's message boxes.
    const char* commandName;
    // An empty feature of the command's kind.
    std::unique_ptr<CMillingFeature> (*newFeature)();
};

// The three commands' kinds.
extern const FeatureCommandKind kPocketMillingKind;
extern const FeatureCommandKind kContourMillingKind;
extern const FeatureCommandKind kCurveMillingKind;

// The host's status-bar progress control as the toolpath computations
// drive it.
class CHostProgressBar final : public CToolpathProgressBar {
public:
    explicit CHostProgressBar(CProgressCtrl* control) : m_control(control) {}
    void GetRange(int& lower, int& upper) override;
    void DeltaPos(int delta) override;
    void Reset();

private:
    CProgressCtrl* m_control;
};

class CMillingFeatureCommandBase : public IAddinCommand {
public:
    virtual ~CMillingFeatureCommandBase();

    // Events as the command engine sends them; see the .cpp for each.
    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override;
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override;

    // For tests: the state a person sees.
    CMillingFeature* Feature() const { return m_feature.get(); }
    const CMillingParams& Parameters() const { return m_params; }
    ToolChoice Tool() const { return m_toolChosen; }
    const CSelectionSetObject& Picked() const { return m_picked; }
    // The curves under the cursor, which the view shows hovered.
    const std::vector<uintptr_t>& Hovered() const { return m_hovered; }
    int Computations() const { return m_computations; }
    // What the start told the person of the tool store; empty when nothing.
    const std::string& ToolNotice() const { return m_toolNotice; }
    // The error of the last computation; none after a toolpath was made.
    const std::optional<Error>& ToolpathError() const { return m_toolpathError; }
    const std::optional<std::string>& ParameterProblem() const { return m_parameterProblem; }

protected:
    explicit CMillingFeatureCommandBase(const FeatureCommandKind& kind);

private:
    void BuildPanel();
    void FillToolList(bool keepChoice);
    // Takes the tool at `place` in the tool store into the parameters (its
    // values are then the feature's); -1 chooses none.
    void ChooseTool(int place);
    void ShowToolValues(bool enable);
    // Reads the panel into the parameters; true when they are valid.
    bool ReadBack();
    static ToolOffset ToolOffsetOf(const FeatureCommandKind& kind);
    void Recompute();
    // The prompt shows the last computation's error while curves are
    // picked, and the plain pick prompt otherwise.
    void ShowToolpathState();
    // Hands the feature on; false (having told the person why) when there
    // is no toolpath or no operation to take it.
    bool Accept();
    void OnPick(void* value, LONG final);
    // Drops the picks whose curves the drawing no longer has (an undo took
    // them away); true when one was dropped.
    bool DropPicksGone();
    void OnControl(const void* value, LONG* result);
    // The picked and hovered curves highlighted, then the toolpath.
    void Preview(IGraphicsContext* context) const;
    void DrawPicks(IGraphicsContext* context) const;
    void ResetProgress();
    IEditControl* Edit(LONG id) const;

    const FeatureCommandKind& m_kind;
    CHostProgressBar m_progress{nullptr};
    CLanguageTable m_language;
    IStaticControl* m_picture = nullptr;
    HBITMAP m_pictureBitmap = nullptr;
    std::unique_ptr<CMillingFeature> m_feature;
    IComboBoxControl* m_toolNames = nullptr;
    CToolList m_tools;
    // The place in the tool store of each entry of the Name list, so that
    // an entry chooses its own tool.
    std::vector<int> m_listedTools;
    // What the start told of the tool store; empty when it said nothing.
    std::string m_toolNotice;
    ToolChoice m_toolChosen = ToolChoice::None;
    CMillingParams m_params;
    // What is picked: the one list the toolpath is computed from and the
    // view draws picked (DrawPicks), so that they never differ.
    CSelectionSetObject m_picked;
    std::vector<uintptr_t> m_hovered;
    IControlPanel* m_panel = nullptr;
    CMillingAddin* m_addin = nullptr;
    CMillingJob* m_job = nullptr;
    // The job's slot for the feature this command shows (see
    // CMillingJob::ShownFeature).
    std::weak_ptr<const CMillingFeature*> m_shownFeature;
    void ShowFeature(const CMillingFeature* feature);
    IHostDocument* m_document = nullptr;
    int m_computations = 0;
    std::optional<Error> m_toolpathError;
    // Why the panel's parameters cannot make a toolpath, naming the field;
    // set by every read-back.
    std::optional<std::string> m_parameterProblem;
    // The parameters of the last computation.
    std::optional<CMillingParams> m_computedParams;
};

// A feature command: its class id and its kind. The feature computes its
// own toolpath (CMillingFeature::ComputeToolpath), so the commands differ
// only in these.
template <const GUID& ClassId, const FeatureCommandKind& Kind>
class CMillingFeatureCommand final : public CAddinCommandObject<ClassId, CMillingFeatureCommandBase> {
public:
    CMillingFeatureCommand() : CAddinCommandObject<ClassId, CMillingFeatureCommandBase>(Kind) {}
};

using CPocketMillingCommand = CMillingFeatureCommand<CLSID_PocketMillingCommand, kPocketMillingKind>;
using CContourMillingCommand = CMillingFeatureCommand<CLSID_ContourMillingCommand, kContourMillingKind>;
using CCurveMillingCommand = CMillingFeatureCommand<CLSID_CurveMillingCommand, kCurveMillingKind>;
