// IMillingJob and CMillingJob: the milling job that each host document
// carries among its objects: an ordered list of operations, one of them
// active, stored in the document file as one byte record (job_record.cpp)
// under the add-in's class id and recreated through the add-in's class
// factory when a drawing is read.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/job/drawing_events_watch.h"
#include "addins/milling/core/job/job_record.h"
#include "objectmodel/language_table.h"
#include "addins/milling/core/job/milling_operation.h"
#include "addins/milling/core/panes/nc_code_fill.h"
#include "addins/milling/core/stores/milling_stores.h"
#include "addins/milling/core/addin/module_count.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "icontrols.h"
#include "ientity.h"
#include "objectmodel/entity_defaults.h"

// The job's interface: the entity operations. Its other members are plain
// calls on CMillingJob.
struct IMillingJob : IEntityBase {
protected:
    ~IMillingJob() = default;
};

class CMillingJob final : public CEntityBaseOperationsNotOffered<IMillingJob> {
public:
    CMillingJob() = default;
    explicit CMillingJob(IHostDocument* document) : m_document(document) {}
    CMillingJob(const CMillingJob&) = delete;
    CMillingJob& operator=(const CMillingJob&) = delete;

    // The job behind an IMillingJob (only this class answers that id).
    static CMillingJob* FromInterface(IUnknown* object);

    // IUnknown: IUnknown, IMillingJob, IEntityBase and IObjectBase.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IObjectBase
    // A new job with the same operations, features and active operation.
    HRESULT STDMETHODCALLTYPE Clone(IObjectBase** copy) override;
    // Reads the job record; a record that does not read whole loads
    // nothing (the job is then empty) and keeps why in LoadError().
    HRESULT STDMETHODCALLTYPE Load(uint32_t size, const BYTE* data) override;
    // E_FAIL for a job without operations (nothing is stored for it).
    HRESULT STDMETHODCALLTYPE GetSize(uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE Save(BYTE* buffer) override;
    // A document is kept; null is the notice that reading has finished:
    // the operations find their postprocessors by machine name, and a job
    // record that could not be read is reported.
    HRESULT STDMETHODCALLTYPE SetHostDocument(IHostDocument* document) override;
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID* factory, IID* iid) override;
    // IEntityBase: Draw draws the active operation's toolpaths and
    // GetExtents answers their box, with the toolpath of the feature a
    // running command shows (S_FALSE, nothing written, while there is
    // none), so that zoom all shows them; the rest is not offered.
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext* context) override;
    HRESULT STDMETHODCALLTYPE GetExtents(IVector3* minimum, IVector3* maximum, uint32_t reserved) override;

    CMillingOperation* GetOperation(long index) const;
    long GetOperationCount() const { return static_cast<long>(m_operations.size()); }
    long GetActiveOperation() const { return m_activeOperation; }
    IHostDocument* GetDocument() const { return m_document; }

    // Appends the operation, which the job owns from then on; an unnamed
    // one is named "Operation n" (the least n no operation has). With the
    // Features tree known it gets an item "name <machine>" (the operation's
    // own machine, "NO MACHINE" without one).
    void AddOperation(std::unique_ptr<CMillingOperation> operation, bool makeActive);
    // false for an index at or past the count; a negative index clears the
    // active operation.
    bool SetActiveOperation(long index);
    // Removes the operation at index; the same operation stays active (the
    // last one when the active one itself goes and was the last).
    void DeleteOperation(long index);

    // Whether each feature's blocks follow a "Phase n" heading.
    enum class Phases : uint8_t { Unnumbered, Numbered };
    // The NC program of an operation (-1: the active one) into lines: per
    // feature, with Phases::Numbered a "Phase n" heading, then its blocks
    // through the operation's postprocessor with the current machine's
    // switches. No operation gives no lines. A store that cannot be read
    // gives NcFileStoreUnreadable and no lines (ProgramOutputContext). A
    // feature that cannot be written (no machine, a refused block) gives the
    // first such feature's error, passed through its name; the other
    // features are still written.
    // `headings`, when given, receives the indices of the heading lines.
    Status WriteNcCode(std::vector<std::string>& lines, long operation, Phases phases,
                                std::vector<size_t>* headings = nullptr) const;
    // The blocks of one feature of an operation, without a heading, with
    // the switches WriteNcCode uses, and its errors. No such feature gives
    // no lines.
    Status WriteFeatureNcCode(std::vector<std::string>& lines, long operation, long feature) const;
    // What the NC code pane shows: "Operation n", then the active
    // operation's numbered program, cut at kMaxNcPaneLines lines with
    // "Not Enough Memory..." in place of the rest. `heading`, when given,
    // is true for the lines that are no NC blocks.
    std::vector<std::string> NcCodePaneLines(std::vector<bool>* heading = nullptr) const;
    // Refills every NC code pane the job knows: its first rows at once,
    // the rest a slice at a time from the message loop (nc_code_fill.h
    // tells how). A job that shows an NC code pane also refills it when
    // the add-in's tool store or machine store changes, since its program
    // calls the mills by their places there and takes the machine's
    // switches from there.
    void UpdateNcCodePane();
    // What the message loop's timer does while the NC code panes fill: the
    // next slice of each appended; true while more remain.
    bool ContinueNcCodePane();
    // Appends what the NC code panes still lack at once.
    void FinishNcCodePane();
    // The feature a running command shows before it joins an operation (the
    // command draws it): its toolpath counts in the job's extents, so that
    // zoom all shows an outside contour's toolpath before it is accepted.
    // Null when no command shows one. The command holds the slot weakly and
    // clears it before its feature goes; a job that goes first (its drawing
    // closing with the command running) takes the slot with it.
    using ShownFeatureSlot = std::shared_ptr<const CMillingFeature*>;
    std::weak_ptr<const CMillingFeature*> ShownFeature() const { return m_shownFeature; }
    const CMillingFeature* ShownFeatureNow() const { return *m_shownFeature; }

    // Each window of the drawing has its own Features tree and NC code
    // pane: the panes show themselves to the job when they are made and
    // take themselves back when they go, so the job writes only into
    // controls that are there. The controls are lent by the host.
    struct FeaturesTree {
        ITreeControl* tree = nullptr;
        HTREEITEM root = nullptr;
    };
    // Adds the tree with its root item (a tree already known gets the new
    // root); a null tree does nothing.
    void AddFeaturesTree(ITreeControl* tree, HTREEITEM root);
    // The tree and the operations' items in it are forgotten.
    void RemoveFeaturesTree(const ITreeControl* tree);
    const std::vector<FeaturesTree>& FeaturesTrees() const { return m_trees; }
    // Adds the control and fills it; a control already known is refilled.
    void AddNcCodeControl(IRichEditControl* control);
    // Its fill stops and the control is forgotten.
    void RemoveNcCodeControl(const IRichEditControl* control);
    // The one tree, or the one control, the job shows (null: none), in
    // place of those it knew.
    void SetFeaturesTree(ITreeControl* tree, HTREEITEM root);
    void SetNcCodeControl(IRichEditControl* control);

    // What a pane that shows the job hears when the job goes before it
    // (the drawing's objects are deleted while a window still shows them).
    class CPane {
    public:
        virtual void JobGone() = 0;

    protected:
        ~CPane() = default;
    };
    void AddPane(CPane* pane);
    void RemovePane(const CPane* pane);

    // What an item of a Features tree stands for: the root (-1, -1), an
    // operation (i, -1) or a feature (i, j); false, with (-1, -1), for any
    // other item.
    bool FindTreeItem(const ITreeControl* tree, HTREEITEM item, long* operation, long* feature) const;

    // Marks the drawing changed: the job lives outside the drawing's undo
    // history, so each change of it (operations, features, Hide and Show,
    // the active operation) tells the drawing here, and closing it asks
    // whether to save.
    void MarkModified() const;

    // Marks each feature whose source curves (CMillingFeature::SourceCurves)
    // the drawing no longer has, or has again: its label in every Features
    // tree, its program refused (CurvesGone) and the NC code panes refilled;
    // a message names the features that lost their curves and those that got
    // them back. Nothing is said when no feature changed. Run on every change
    // of the drawing's undo history once WatchDrawing was called.
    void CheckFeatureCurves();
    // Hears the drawing's undo history from now on (a feature computed from
    // its curves has joined the job).
    void WatchDrawing();

    // Why the last Load read nothing (a JobRecord code, and where); none
    // after a good read.
    const std::optional<Error>& LoadError() const { return m_loadError; }

private:
    ~CMillingJob();
    // The output context of an operation's program from the add-in's
    // stores (ProgramOutputContext), or why it cannot be made.
    Result<CNcOutputContext> OutputContext(const CMillingOperation& operation) const;
    // The lines of the NC code pane for what the job holds now.
    std::unique_ptr<CNcCodePaneSource> NcCodePaneSource() const;

    IHostDocument* m_document = nullptr;
    CLanguageTable m_language;
    // An NC code pane's control with its fill while one runs.
    struct NcCodeView {
        IRichEditControl* control = nullptr;
        std::unique_ptr<CNcCodePaneFill> fill;
    };
    // Starts the fill of one pane for what the job holds now.
    void FillNcCodeView(NcCodeView& view);
    // Refills the panes whenever the add-in's stores change, from the first
    // pane on.
    void ListenToStores();
    CMillingStores::ListenToken m_storesListened;
    std::vector<NcCodeView> m_ncCodes;
    std::vector<FeaturesTree> m_trees;
    std::vector<CPane*> m_panes;
    long m_activeOperation = -1;
    std::vector<std::unique_ptr<CMillingOperation>> m_operations;
    ShownFeatureSlot m_shownFeature = std::make_shared<const CMillingFeature*>(nullptr);
    std::optional<Error> m_loadError;
    bool m_loadErrorReported = true;
    std::unique_ptr<CDrawingEventsWatch> m_drawingWatch;
    long m_references = 0;
};

// The document's job, created and attached when it has none. Null for a
// null document or when the document refuses the job.
CMillingJob* FindMillingJob(IHostDocument* document);
