// CDrawingEventsWatch and CMillingJob::CheckFeatureCurves: the features whose
// curves the drawing no longer has.
#include "addins/milling/core/job/drawing_events_watch.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/job/milling_job.h"
#include "ientityrecord.h"
#include "ihost.h"
#include "platform/base/boundary.h"
#include "platform/com/dispatch.h"
#include "platform/user/commdlg.h"

namespace {

// The drawing's event after every committed step, undo and redo.
constexpr DISPID kEventUndoHistoryChanged = 2;

} // namespace

// The sink the drawing's connection point calls. It holds the job as a raw pointer, which Forget
// clears, so an event that still arrives after Leave does nothing. It counts its own references
// and deletes itself at the last Release; the destructor is private, so Release is the only way it
// ends.
class CDrawingEventsWatch::CSink final : public IDispatch {
public:
    explicit CSink(CMillingJob* job) : m_job(job) {}
    CSink(const CSink&) = delete;
    CSink& operator=(const CSink&) = delete;

    void Forget() { m_job = nullptr; }

    // Both IUnknown and IDispatch get the same pointer, and each successful query adds a reference
    // for the caller to release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr)
            return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--m_references == 0) {
            delete this;
            return 0;
        }
        return static_cast<ULONG>(m_references);
    }
    // No type information is offered: the count is zero and the name lookups are not implemented,
    // since events arrive by DISPID alone.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Only the undo-history event reaches the job, and only while a job is still set. Every other
    // event is accepted with S_OK and ignored.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return GuardedCall("CDrawingEventsWatch::Invoke", [&]() -> HRESULT {
            if (id == kEventUndoHistoryChanged && m_job != nullptr)
                m_job->CheckFeatureCurves();
            return S_OK;
        });
    }

private:
    ~CSink() = default;
    CMillingJob* m_job;
    long m_references = 0;
};

CDrawingEventsWatch::CDrawingEventsWatch(CMillingJob& job) : m_job(job) {}

CDrawingEventsWatch::~CDrawingEventsWatch() { Leave(); }

// Unadvise comes before Forget and the resets, while the cookie is still valid. Clearing
// m_document lets a later Watch of the same document advise again rather than return early.
void CDrawingEventsWatch::Leave()
{
    if (m_point && m_cookie != 0)
        m_point->Unadvise(m_cookie);
    if (m_sink)
        m_sink->Forget();
    m_point.Reset();
    m_sink.Reset();
    m_cookie = 0;
    m_document = nullptr;
}

// Watching the document already watched does nothing. Any other call first leaves the old
// document.
void CDrawingEventsWatch::Watch(IHostDocument* document)
{
    if (document == m_document)
        return;
    Leave();
    ComPtr<IConnectionPoint> point;
    if (document == nullptr || FAILED(document->GetEventConnectionPoint(point.Receive())) || !point)
        return;
    auto sink = ComPtr<CSink>::Share(new CSink(&m_job));
    DWORD cookie = 0;
    // When Advise fails, the sink is forgotten and dropped with the local pointer. m_document
    // stays null, so the next Watch of this document tries again.
    if (FAILED(point->Advise(static_cast<IDispatch*>(sink.Get()), &cookie))) {
        sink->Forget();
        return;
    }
    m_document = document;
    m_point = std::move(point);
    m_sink = std::move(sink);
    m_cookie = cookie;
}

namespace {

// "Operation 1: Phase 1", one line each.
std::string FeatureLines(const std::vector<std::string>& names)
{
    std::string lines;
    for (const std::string& name : names)
        lines += "    " + name + "\n";
    return lines;
}

} // namespace

// Gathers every entity record the drawing holds, then compares, feature by feature, whether
// SourceCurvesIn finds its curves among them with the feature's CurvesGone flag. Only a change is
// acted on. For example, a feature marked gone whose curves are back after Redo has lacking false
// against a flag of true: the flag is cleared, the feature is listed as back and it is relabelled.
void CMillingJob::CheckFeatureCurves()
{
    if (m_document == nullptr)
        return;
    std::unordered_set<IEntityRecord*> records;
    LONG count = 0;
    if (FAILED(m_document->GetObjectCount(&count)))
        return;
    for (LONG i = 0; i < count; ++i) {
        IEntityRecord* record = nullptr;
        // An object that fails to read, or reads as null, is simply absent from the set.
        if (SUCCEEDED(m_document->GetObject(i, &record)) && record != nullptr)
            records.insert(record);
    }
    CMillingAddin* addin = CMillingAddin::FromDocument(m_document);
    const std::string hidden = addin != nullptr ? addin->Language().GetStaticText(30006, "Hidden")
                                                : m_language.GetStaticText(30006, "Hidden");
    std::vector<std::string> gone;
    std::vector<std::string> back;
    for (const auto& operation : m_operations) {
        for (size_t j = 0; j < operation->GetFeatureCount(); ++j) {
            CMillingFeature* feature = operation->GetFeature(j);
            // Features with no source curves are never marked.
            if (feature->SourceCurves().empty())
                continue;
            const bool lacking = !feature->SourceCurvesIn(records);
            // An unchanged state is skipped, so repeated events report a feature only once per
            // change.
            if (lacking == feature->CurvesGone())
                continue;
            feature->SetCurvesGone(lacking);
            (lacking ? gone : back).push_back(operation->GetName() + ": " + feature->m_name);
            operation->RelabelFeature(feature, feature->GetLabel(hidden));
        }
    }
    // When nothing changed, the NC pane is not updated and no message is shown.
    if (gone.empty() && back.empty())
        return;
    UpdateNcCodePane();
    std::string text;
    if (!gone.empty())
        text += "The drawing no longer has the curves that these features were computed from:\n" +
                FeatureLines(gone) +
                "They are marked <" + kCurvesGoneMark +
                "> in the Features pane, and no NC program is written for them until their curves are back "
                "(Redo) or they are deleted and made again.\n";
    // A blank line separates the two parts only when both are present.
    if (!back.empty())
        text += std::string(text.empty() ? "" : "\n") +
                "The curves that these features were computed from are in the drawing again:\n" +
                FeatureLines(back) + "Their NC programs are written again.\n";
    MessageBoxA(nullptr, text.c_str(), "Milling", MB_OK | MB_ICONWARNING);
}
