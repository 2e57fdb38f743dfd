// CMillingJob: the job's identity, record, operations and NC program.
#include "addins/milling/core/job/milling_job.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/program_context.h"
#include "addins/milling/core/panes/nc_code_pane.h"
#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/documentmoveentities.h"
#include "idocumentmodified.h"
#include "ientityrecord.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/vector3.h"
#include "platform/base/boundary.h"
#include "platform/controls/commctrl.h"
#include "platform/user/commdlg.h"

namespace {

// The holder flag of the document's entry for the job.
constexpr uint32_t kJobHolderFlag = 0x10;

} // namespace

// The drawing watch goes first, so drawing events stop reaching the job. Dropping the store
// listener stops calls to UpdateNcCodePane, and clearing the views ends any fills still running.
CMillingJob::~CMillingJob()
{
    m_drawingWatch.reset();
    m_storesListened.reset();
    m_ncCodes.clear();
    // The panes that still show the job must not reach it any more.
    const std::vector<CPane*> panes = std::move(m_panes);
    for (CPane* pane : panes)
        pane->JobGone();
}

// Queries for IID_IMillingJob and releases the added reference at once, so the result is borrowed
// and lives only as long as the caller's reference to the object. A null object, or one that does
// not answer, gives null.
CMillingJob* CMillingJob::FromInterface(IUnknown* object)
{
    if (object == nullptr)
        return nullptr;
    IMillingJob* job = nullptr;
    if (FAILED(object->QueryInterface(IID_IMillingJob, reinterpret_cast<void**>(&job))) || job == nullptr)
        return nullptr;
    job->Release();
    return static_cast<CMillingJob*>(job);
}

HRESULT CMillingJob::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // All four ids hand out the same IMillingJob pointer, each with an added reference. Any other
    // id clears *out.
    if (iid == IID_IUnknown || iid == IID_IMillingJob || iid == IID_IEntityBase || iid == IID_IObjectBase) {
        *out = static_cast<IMillingJob*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CMillingJob::AddRef()
{
    // Each AddRef raises the module's object count and each Release lowers it, so that count
    // follows outstanding references to the job.
    RaiseModuleObjectCount();
    return static_cast<ULONG>(++m_references);
}

ULONG CMillingJob::Release()
{
    LowerModuleObjectCount();
    if (--m_references == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(m_references);
}

// Copies the job by a round trip through its own record: write the operations, then read them back
// as fresh objects with a factory on the same document. If either step fails, the new job is
// deleted and E_FAIL returned with *copy left null. A job with no operations clones with none.
HRESULT CMillingJob::Clone(IObjectBase** copy)
{
    return GuardedCall("CMillingJob::Clone", [&]() -> HRESULT {
        if (copy == nullptr)
            return E_POINTER;
        *copy = nullptr;
        auto* job = new CMillingJob(m_document);
        if (!m_operations.empty()) {
            const Result<std::vector<uint8_t>> record = WriteJobRecord(m_activeOperation, m_operations);
            if (!record.ok()) {
                delete job;
                return E_FAIL;
            }
            CDocumentMoveEntityFactory factory(m_document);
            Result<JobRecordContent> read = ReadJobRecord(record.value().data(), record.value().size(),
                                                          m_document != nullptr ? &factory : nullptr);
            if (!read.ok()) {
                delete job;
                return E_FAIL;
            }
            JobRecordContent& content = read.value();
            job->m_activeOperation = content.activeOperation;
            job->m_operations = std::move(content.operations);
            for (size_t i = 0; i < job->m_operations.size(); ++i) {
                CMillingOperation& operation = *job->m_operations[i];
                // The record holds no postprocessor and only the machine name for the record. Both
                // are taken from the matching original, which sits at the same index because the
                // record keeps the order.
                operation.m_job = job;
                operation.m_postprocessor = m_operations[i]->m_postprocessor;
                operation.m_machineName = m_operations[i]->m_machineName;
            }
        }
        *copy = static_cast<IMillingJob*>(job);
        return S_OK;
    });
}

// The job is emptied before the result is looked at. A failed read therefore leaves no operations
// and index -1, and keeps the error so SetHostDocument can show it once.
HRESULT CMillingJob::Load(uint32_t size, const BYTE* data)
{
    return GuardedCall("CMillingJob::Load", [&]() -> HRESULT {
        CDocumentMoveEntityFactory factory(m_document);
        Result<JobRecordContent> read = ReadJobRecord(data, size, m_document != nullptr ? &factory : nullptr);
        m_operations.clear();
        m_activeOperation = -1;
        m_loadError.reset();
        if (!read.ok()) {
            m_loadError = read.error();
            // Cleared so a new failure is shown even if an earlier one already was.
            m_loadErrorReported = false;
            return E_FAIL;
        }
        JobRecordContent& content = read.value();
        m_activeOperation = content.activeOperation;
        m_operations = std::move(content.operations);
        for (const auto& operation : m_operations)
            operation->m_job = this;
        return S_OK;
    });
}

HRESULT CMillingJob::GetSize(uint32_t* size)
{
    return GuardedCall("CMillingJob::GetSize", [&]() -> HRESULT {
        if (size == nullptr)
            return E_POINTER;
        // A job without operations gives no size and, in Save, no bytes. The reader would refuse a
        // record with count 0 anyway.
        if (m_operations.empty())
            return E_FAIL;
        *size = static_cast<uint32_t>(JobRecordSize(m_operations));
        return S_OK;
    });
}

HRESULT CMillingJob::Save(BYTE* buffer)
{
    return GuardedCall("CMillingJob::Save", [&]() -> HRESULT {
        if (buffer == nullptr)
            return E_POINTER;
        if (m_operations.empty())
            return E_FAIL;
        // An origin the record cannot keep fails the drawing's save rather
        // than writing a job that would not read back. The panels refuse
        // such origins, so this is only a last guard.
        const Result<std::vector<uint8_t>> record = WriteJobRecord(m_activeOperation, m_operations);
        if (!record.ok())
            return E_FAIL;
        // The buffer must hold at least GetSize bytes. JobRecordSize computes that from the same
        // operations and active index, so it is also the length of the record copied here.
        std::memcpy(buffer, record.value().data(), record.value().size());
        return S_OK;
    });
}

HRESULT CMillingJob::SetHostDocument(IHostDocument* document)
{
    return GuardedCall("CMillingJob::SetHostDocument", [&]() -> HRESULT {
        // A non-null document is stored, and a watch that already exists is re-pointed at it.
        // Watching itself starts only through WatchDrawing.
        if (document != nullptr) {
            m_document = document;
            if (m_drawingWatch)
                m_drawingWatch->Watch(m_document);
            return S_OK;
        }
        // A null argument leaves m_document unchanged. With a document attached, it loads the
        // add-in's postprocessors and matches each operation's to its machine name, then shows a
        // pending load error.
        if (m_document == nullptr)
            return S_OK;
        if (CMillingAddin* addin = CMillingAddin::FromDocument(m_document)) {
            addin->LoadPostprocessors();
            for (const auto& operation : m_operations)
                operation->m_postprocessor = addin->FindPostprocessor(operation->m_machineName.c_str());
        }
        // m_loadErrorReported makes each failed Load give at most one message box.
        if (!m_loadErrorReported && m_loadError) {
            m_loadErrorReported = true;
            const std::string text = "The milling job of this drawing cannot be read: " + ErrorText(*m_loadError) +
                                     ". The drawing is opened without it.";
            MessageBoxA(nullptr, text.c_str(), "Milling", MB_OK | MB_ICONWARNING);
        }
        return S_OK;
    });
}

HRESULT CMillingJob::GetClassIds(CLSID* factory, IID* iid)
{
    return GuardedCall("CMillingJob::GetClassIds", [&]() -> HRESULT {
        if (factory == nullptr || iid == nullptr)
            return E_POINTER;
        *factory = CLSID_StrimoAddin;
        *iid = IID_IMillingJob;
        return S_OK;
    });
}

HRESULT CMillingJob::Draw(IGraphicsContext* context)
{
    return GuardedCall("CMillingJob::Draw", [&]() -> HRESULT {
        // Only the active operation is drawn. With -1 or an index past the end nothing is drawn,
        // and the call still succeeds.
        if (CMillingOperation* operation = GetOperation(m_activeOperation))
            operation->Draw(context);
        return S_OK;
    });
}

HRESULT CMillingJob::GetExtents(IVector3* minimum, IVector3* maximum, uint32_t)
{
    // Builds the union of the drawn extents of the active operation's features and of the shown
    // feature. `any` tells AddDrawnExtents whether low and high already hold a box. If nothing
    // adds to it, S_FALSE is returned and the outputs are not touched.
    return GuardedCall("CMillingJob::GetExtents", [&]() -> HRESULT {
        if (minimum == nullptr || maximum == nullptr)
            return E_POINTER;
        double low[3] = {0.0, 0.0, 0.0};
        double high[3] = {0.0, 0.0, 0.0};
        bool any = false;
        if (const CMillingOperation* operation = GetOperation(m_activeOperation)) {
            for (size_t i = 0; i < operation->GetFeatureCount(); ++i) {
                if (const CMillingFeature* feature = operation->GetFeature(i))
                    feature->AddDrawnExtents(low, high, any);
            }
        }
        if (*m_shownFeature != nullptr)
            (*m_shownFeature)->AddDrawnExtents(low, high, any);
        if (!any)
            return S_FALSE;
        CVector3 lo{CReal(low[0]), CReal(low[1]), CReal(low[2])};
        CVector3 hi{CReal(high[0]), CReal(high[1]), CReal(high[2])};
        minimum->CopyFrom(&lo);
        maximum->CopyFrom(&hi);
        return S_OK;
    });
}

CMillingOperation* CMillingJob::GetOperation(long index) const
{
    // The bounds check covers -1 and any index past the end, so callers can pass m_activeOperation
    // straight in and test for null.
    if (index < 0 || static_cast<size_t>(index) >= m_operations.size())
        return nullptr;
    return m_operations[static_cast<size_t>(index)].get();
}

void CMillingJob::AddOperation(std::unique_ptr<CMillingOperation> operation, bool makeActive)
{
    if (operation == nullptr)
        return;
    IHostApplication* host = nullptr;
    if (m_document != nullptr)
        m_document->GetApplication(&host);
    LoadAddinLanguage(host, m_language);
    operation->m_job = this;
    // An unnamed operation gets text 20021 of the add-in's language ("Operation" as the given
    // default) plus the smallest free number. For example, with "Operation 1" and "Operation 3"
    // present, the new one is "Operation 2".
    if (operation->m_name.empty()) {
        const std::string base = m_language.GetStaticText(20021, "Operation");
        for (long n = 1;; ++n) {
            char suffix[32];
            std::snprintf(suffix, sizeof suffix, " %ld", n);
            const std::string name = base + suffix;
            bool taken = false;
            for (const auto& existing : m_operations)
                taken = taken || existing->m_name == name;
            if (!taken) {
                operation->m_name = name;
                break;
            }
        }
    }
    // Each registered tree gets an item at the end under its root. The item is stored on the
    // operation per tree, so later bolding and deletion can find it.
    if (!m_trees.empty()) {
        const std::string label = operation->TreeLabel();
        for (const FeaturesTree& shown : m_trees) {
            HTREEITEM item = nullptr;
            shown.tree->InsertItem(label.c_str(), shown.root, TVI_LAST, &item);
            operation->SetTreeItem(shown.tree, item);
            shown.tree->Expand(shown.root, TVE_EXPAND);
        }
    }
    // The operation is added only after naming, so the name search never sees it. The makeActive
    // step's count - 1 is then its index.
    m_operations.push_back(std::move(operation));
    MarkModified();
    if (makeActive)
        SetActiveOperation(GetOperationCount() - 1);
}

void CMillingJob::MarkModified() const { MarkDocumentModified(m_document); }

// An index at or past the count is refused with no change, while any negative index is stored as
// -1. The job is marked modified only when the value changes, but the bolding and the NC pane
// refill run on every accepted call.
bool CMillingJob::SetActiveOperation(long index)
{
    if (index >= GetOperationCount())
        return false;
    if ((index < 0 ? -1 : index) != m_activeOperation)
        MarkModified();
    for (const FeaturesTree& shown : m_trees)
        if (CMillingOperation* old = GetOperation(m_activeOperation); old != nullptr)
            if (HTREEITEM item = old->TreeItem(shown.tree); item != nullptr)
                shown.tree->SetItemState(item, 0, TVIS_BOLD);
    m_activeOperation = index < 0 ? -1 : index;
    for (const FeaturesTree& shown : m_trees)
        if (CMillingOperation* now = GetOperation(m_activeOperation); now != nullptr)
            if (HTREEITEM item = now->TreeItem(shown.tree); item != nullptr)
                shown.tree->SetItemState(item, TVIS_BOLD, TVIS_BOLD);
    UpdateNcCodePane();
    return true;
}

void CMillingJob::DeleteOperation(long index)
{
    if (index < 0 || index >= GetOperationCount())
        return;
    // Before the erase, the old active item is unbolded and the removed operation's item is
    // deleted from each tree, while the indices still match.
    for (const FeaturesTree& shown : m_trees) {
        if (CMillingOperation* active = GetOperation(m_activeOperation); active != nullptr)
            if (HTREEITEM item = active->TreeItem(shown.tree); item != nullptr)
                shown.tree->SetItemState(item, 0, TVIS_BOLD);
        if (HTREEITEM item = m_operations[static_cast<size_t>(index)]->TreeItem(shown.tree); item != nullptr)
            shown.tree->DeleteItem(item);
    }
    m_operations.erase(m_operations.begin() + index);
    MarkModified();
    // The active operation keeps its place in the job: one before it moves
    // its number down with it, and when the active one itself goes its
    // successor (or, at the end, its predecessor) takes over.
    long active = m_activeOperation;
    // With 4 operations and active 2: deleting 0 gives active 1, and deleting 2 keeps 2, now the
    // former third. With active 3, deleting 3 clamps to 2. Deleting the only operation gives -1.
    if (active > index)
        --active;
    if (active >= GetOperationCount())
        active = GetOperationCount() - 1;
    // Reset so SetActiveOperation's unbolding pass skips the operation now sitting at the old
    // index, since the truly active item was already unbolded above.
    m_activeOperation = -1;
    SetActiveOperation(active);
}

Status CMillingJob::WriteNcCode(std::vector<std::string>& lines, long operation, Phases phases,
                                std::vector<size_t>* headings) const
{
    lines.clear();
    // A negative operation means the active one. With no such operation the lines stay empty and
    // the result is Ok.
    if (operation < 0)
        operation = m_activeOperation;
    const CMillingOperation* source = GetOperation(operation);
    if (source == nullptr)
        return Ok{};
    Result<CNcOutputContext> made = OutputContext(*source);
    if (!made.ok())
        return made.error();
    CNcOutputContext& context = made.value();
    // Every feature is written even after one fails, so the lines hold all the output that could
    // be made. Only the first error is returned.
    Status result = Ok{};
    const size_t ending = source->ProgramEndFeature();
    for (size_t j = 0; j < source->m_features.size(); ++j) {
        CMillingFeature& feature = *source->m_features[j];
        // The feature at ProgramEndFeature's index is told it is last. In numbered mode each
        // feature gets its 1-based number, and headings record the line where its output starts.
        context.lastFeature = j == ending;
        const bool numbered = phases == Phases::Numbered;
        if (numbered && headings != nullptr)
            headings->push_back(lines.size());
        const Status written = feature.WriteNc(lines, numbered ? static_cast<int>(j) + 1 : -1, context);
        // The feature's error names it already.
        if (!written.ok() && result.ok())
            result = written.error();
    }
    return result;
}

Result<CNcOutputContext> CMillingJob::OutputContext(const CMillingOperation& operation) const
{
    // The stores the person sees are the add-in's.
    CMillingAddin* addin = CMillingAddin::OfDocument(m_document);
    // With no add-in for the document, the stores cannot be read, so output fails with
    // NcFileStoreUnreadable.
    if (addin == nullptr)
        return Error{StrimoError::NcFileStoreUnreadable,
                     "the milling add-in is not loaded, so its tool store and machine store cannot be read"};
    return ProgramOutputContext(&operation, addin->Stores());
}

Status CMillingJob::WriteFeatureNcCode(std::vector<std::string>& lines, long operation, long feature) const
{
    lines.clear();
    const CMillingOperation* source = GetOperation(operation);
    // A missing operation, a negative feature or a null GetFeature result gives empty lines and
    // Ok. The feature is written unnumbered, with -1.
    CMillingFeature* written = source != nullptr && feature >= 0 ? source->GetFeature(static_cast<size_t>(feature)) : nullptr;
    if (written == nullptr)
        return Ok{};
    Result<CNcOutputContext> context = OutputContext(*source);
    if (!context.ok())
        return context.error();
    // The feature's error names it already.
    return written->WriteNc(lines, -1, context.value());
}

std::unique_ptr<CNcCodePaneSource> CMillingJob::NcCodePaneSource() const
{
    const CMillingOperation* active = GetOperation(m_activeOperation);
    // An empty output context stands in when nothing is active, so the source can always be made.
    return std::make_unique<CNcCodePaneSource>(!m_operations.empty(), active, m_activeOperation,
                                               active != nullptr ? OutputContext(*active)
                                                                 : Result<CNcOutputContext>(CNcOutputContext{}));
}

std::vector<std::string> CMillingJob::NcCodePaneLines(std::vector<bool>* heading) const
{
    return NcCodePaneSource()->All(heading);
}

void CMillingJob::FillNcCodeView(NcCodeView& view)
{
    // A fill still running for the old state goes first: its timer must not
    // append to the new text.
    view.fill.reset();
    // The fill gets a callback rather than a pointer, so each time it asks it re-reads whatever
    // operation is active then.
    const CMillingOperation* active = GetOperation(m_activeOperation);
    view.fill = std::make_unique<CNcCodePaneFill>(*view.control, NcCodePaneSource(),
                                                  active != nullptr ? active->m_postprocessor : nullptr,
                                                  [this]() { return GetOperation(m_activeOperation); });
    view.fill->Begin();
}

void CMillingJob::UpdateNcCodePane()
{
    for (NcCodeView& view : m_ncCodes)
        FillNcCodeView(view);
}

bool CMillingJob::ContinueNcCodePane()
{
    bool more = false;
    for (NcCodeView& view : m_ncCodes)
        more = (view.fill != nullptr && view.fill->Slice()) || more;
    return more;
}

void CMillingJob::FinishNcCodePane()
{
    for (NcCodeView& view : m_ncCodes)
        if (view.fill != nullptr)
            view.fill->Finish();
}

void CMillingJob::AddNcCodeControl(IRichEditControl* control)
{
    if (control == nullptr)
        return;
    // A control already registered is only refilled. A new one is added, store listening is
    // started, and then it is filled.
    for (NcCodeView& view : m_ncCodes)
        if (view.control == control) {
            FillNcCodeView(view);
            return;
        }
    m_ncCodes.push_back(NcCodeView{control, nullptr});
    ListenToStores();
    FillNcCodeView(m_ncCodes.back());
}

void CMillingJob::ListenToStores()
{
    // The job listens to the stores once, and the kept handle ends the listening when it is reset.
    // Without an add-in nothing is kept, so a later call tries again.
    if (m_storesListened != nullptr)
        return;
    if (CMillingAddin* addin = CMillingAddin::OfDocument(m_document))
        m_storesListened = addin->Stores().Listen([this]() { UpdateNcCodePane(); });
}

void CMillingJob::RemoveNcCodeControl(const IRichEditControl* control)
{
    std::erase_if(m_ncCodes, [control](const NcCodeView& view) { return view.control == control; });
}

void CMillingJob::SetNcCodeControl(IRichEditControl* control)
{
    // Replaces every view with this single control but does not fill it, unlike AddNcCodeControl.
    // If the same single control is already set, nothing happens. A null control leaves no views.
    if (m_ncCodes.size() == 1 && m_ncCodes.front().control == control)
        return;
    m_ncCodes.clear();
    if (control != nullptr) {
        m_ncCodes.push_back(NcCodeView{control, nullptr});
        ListenToStores();
    }
}

bool CMillingJob::FindTreeItem(const ITreeControl* tree, HTREEITEM item, long* operation, long* feature) const
{
    long foundOperation = -1;
    long foundFeature = -1;
    bool found = false;
    // A tree's own root counts as found, with both outputs -1. The outputs are always written and
    // are -1 whenever nothing matches.
    if (item != nullptr) {
        for (const FeaturesTree& shown : m_trees)
            found = found || (shown.tree == tree && shown.root == item);
    }
    // `!found` in the condition ends the outer loop, because the inner break only leaves the
    // feature loop.
    for (size_t i = 0; item != nullptr && !found && i < m_operations.size(); ++i) {
        const CMillingOperation& candidate = *m_operations[i];
        if (candidate.TreeItem(tree) == item) {
            foundOperation = static_cast<long>(i);
            found = true;
            break;
        }
        for (size_t j = 0; j < candidate.m_features.size(); ++j) {
            if (candidate.FeatureTreeItem(tree, candidate.m_features[j].get()) == item) {
                foundOperation = static_cast<long>(i);
                foundFeature = static_cast<long>(j);
                found = true;
                break;
            }
        }
    }
    if (operation != nullptr)
        *operation = foundOperation;
    if (feature != nullptr)
        *feature = foundFeature;
    return found;
}

void CMillingJob::AddFeaturesTree(ITreeControl* tree, HTREEITEM root)
{
    if (tree == nullptr)
        return;
    // Each tree appears once. Adding a tree again only updates its root.
    for (FeaturesTree& shown : m_trees)
        if (shown.tree == tree) {
            shown.root = root;
            return;
        }
    m_trees.push_back(FeaturesTree{tree, root});
}

void CMillingJob::RemoveFeaturesTree(const ITreeControl* tree)
{
    std::erase_if(m_trees, [tree](const FeaturesTree& shown) { return shown.tree == tree; });
    // Each operation forgets its items for that tree, so handles from a removed tree are not used
    // later.
    for (const auto& operation : m_operations)
        operation->ForgetTree(tree);
}

void CMillingJob::SetFeaturesTree(ITreeControl* tree, HTREEITEM root)
{
    // Each tree is removed with its items forgotten before the new one is added. A null tree
    // leaves no trees at all.
    while (!m_trees.empty())
        RemoveFeaturesTree(m_trees.back().tree);
    AddFeaturesTree(tree, root);
}

void CMillingJob::AddPane(CPane* pane)
{
    // Null pointers and duplicates are ignored, so a pane is told JobGone at most once.
    if (pane != nullptr && std::find(m_panes.begin(), m_panes.end(), pane) == m_panes.end())
        m_panes.push_back(pane);
}

void CMillingJob::RemovePane(const CPane* pane) { std::erase(m_panes, pane); }

void CMillingJob::WatchDrawing()
{
    // The watch is made once and then pointed at the current document. Watching the same document
    // again changes nothing.
    if (!m_drawingWatch)
        m_drawingWatch = std::make_unique<CDrawingEventsWatch>(*this);
    m_drawingWatch->Watch(m_document);
}

CMillingJob* FindMillingJob(IHostDocument* document)
{
    if (document == nullptr)
        return nullptr;
    LONG count = 0;
    document->GetObjectCount(&count);
    // Scans the document's holders for an object that answers as a milling job. A job found
    // without a document gets this one.
    for (LONG i = 0; i < count; ++i) {
        IEntityRecord* holder = nullptr;
        if (FAILED(document->GetObject(i, &holder)) || holder == nullptr)
            continue;
        IUnknown* object = nullptr;
        if (FAILED(holder->GetObject(&object)) || object == nullptr)
            continue;
        if (CMillingJob* job = CMillingJob::FromInterface(object)) {
            if (job->GetDocument() == nullptr)
                job->SetHostDocument(document);
            return job;
        }
    }
    // If no job is found, a new one is made, wrapped in a holder carrying kJobHolderFlag, and
    // added to the document. If adding fails, null is returned.
    auto* job = new CMillingJob(document);
    auto holder = ComPtr<CEntityRecord>::Share(new CEntityRecord(static_cast<IMillingJob*>(job)));
    holder->AddFlags(kJobHolderFlag);
    if (FAILED(document->AddObject(holder.Get())))
        return nullptr;
    return job;
}
