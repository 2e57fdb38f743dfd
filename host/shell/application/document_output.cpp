// CDocumentOutput and CProgramDocument: a drawing of the program and what
// it shows.
#include "host/shell/application/document_output.h"

#include "host/shell/addin_host/addin_host.h"
#include "host/shell/frames/main_frame.h"
#include "platform/base/boundary.h"
#include "platform/framework/docview/view.h"
#include "platform/user/winuser.h"

// m_events holds the container's one owning reference. The main point is added at once, so
// GetEventConnectionPoint finds it from the start.
CDocumentOutput::CDocumentOutput(CAddinHost& host)
    : m_host(host), m_events(ComPtr<CConnectionPointContainer>::Share(new CConnectionPointContainer()))
{
    m_events->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
}

CDocumentOutput::~CDocumentOutput() = default;

bool CDocumentOutput::OwnsFramePanes() const
{
    // Without a main frame there are no panes to write.
    if (m_host.GetMainFrame() == nullptr) {
        return false;
    }
    CNuvexDoc* active = m_host.GetActiveDocument();
    // No active document, or this document being the active one, lets this output write the panes.
    return active == nullptr || active == m_document;
}

void CDocumentOutput::UpdateAllViews()
{
    if (m_document != nullptr) {
        m_document->UpdateAllViews(nullptr);
    }
}

// The empty type string means no arguments; FireEvent's result, including E_FAIL when the main
// point has no sinks, is dropped.
void CDocumentOutput::FireDocumentEvent(int32_t eventId) { m_events->FireEvent(eventId, ""); }

void CDocumentOutput::SetPrompt(const std::string& text, size_t markFirst, size_t markCount)
{
    if (OwnsFramePanes()) {
        m_host.GetMainFrame()->SetPromptText(text, markFirst, markCount);
    }
}

void CDocumentOutput::SetCommandLineText(const std::string& text)
{
    if (OwnsFramePanes()) {
        m_host.GetMainFrame()->SetCommandLineText(text);
    }
}

int32_t CDocumentOutput::GetModifierKind()
{
    // A negative GetKeyState means the key is down. Control gives 2, even when Shift is also down;
    // Shift alone gives 4; neither gives 1.
    if (::GetKeyState(VK_CONTROL) < 0) {
        return 2;
    }
    return ::GetKeyState(VK_SHIFT) < 0 ? 4 : 1;
}

bool CDocumentOutput::HasView() { return m_document != nullptr && m_document->GetFirstViewPosition() != nullptr; }

void CDocumentOutput::UpdateCommandButtons(int32_t hostCommandIndex, int32_t state)
{
    m_host.SetCommandButtonState(hostCommandIndex, state);
}

void CDocumentOutput::RefreshCommandStates(BOOL full) { m_host.RefreshCommandStates(full); }

HRESULT CDocumentOutput::GetEventConnectionPoint(IConnectionPoint** point)
try {
    CConnectionPoint* main = m_events->Find(IID_IDispatch, kMainEventGroup);
    *point = main != nullptr ? ComPtr<IConnectionPoint>::Share(main).Detach() : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentOutput::GetEventConnectionPoint"); }

HRESULT CDocumentOutput::GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point)
try {
    // The group is the add-in's index from the host; the add-in's own point is made on its first
    // request and kept by the container.
    const int32_t group = m_host.FindAddinByInterface(addin);
    CConnectionPoint* found = m_events->Find(IID_IDispatch, group);
    if (found == nullptr) {
        found = m_events->AddConnectionPoint(IID_IDispatch, group);
    }
    *point = ComPtr<IConnectionPoint>::Share(found).Detach();
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentOutput::GetAddinConnectionPoint"); }

void CDocumentOutput::DocumentActivated(IHostDocument* document) { m_host.BindToolbarControls(document); }

// DocumentOutputHolder is the first base, so output is fully built before CNuvexDoc receives it.
// Attach can only run here, once the document exists.
CProgramDocument::CProgramDocument(CAddinHost& host)
    : DocumentOutputHolder(host), CNuvexDoc(host, output), m_host(host)
{
    output.Attach(*this);
}

CProgramDocument::~CProgramDocument()
{
    // The toolbar controls forget the drawing and its handler objects.
    m_host.ReleaseToolbarControls(GetHostDocument());
    // The main frame may already be gone when the document is destroyed, hence the null test.
    if (CMainFrame* frame = m_host.GetMainFrame()) {
        frame->ClearCoordinates();
    }
}
