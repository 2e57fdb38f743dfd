// A document's pane pages through the pane bars of its first view's frame.
#include "host/shell/panes/document_pane_bars.h"

#include "host/document/nuvex_doc.h"
#include "host/shell/panes/docking_pane_bar.h"
#include "platform/base/boundary.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/docview/view.h"

namespace {

// Writes the failure value only when an out pointer is given, so callers passing null still get
// E_FAIL and callers passing one never read an unset value.
template <class T>
HRESULT Fail(T* out, T value)
{
    if (out != nullptr) {
        *out = value;
    }
    return E_FAIL;
}

} // namespace

// Only the document's first view is consulted; `group` is an index into that frame's BarsOf list,
// and a negative or out-of-range index gives null.
CDockingPaneBar* CDocumentPaneBars::BarOf(LONG group) const
{
    POSITION position = m_document.GetFirstViewPosition();
    CView* view = position != nullptr ? m_document.GetNextView(position) : nullptr;
    CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
    if (frame == nullptr || group < 0) {
        return nullptr;
    }
    const std::vector<CDockingPaneBar*> bars = CDockingPaneBar::BarsOf(*frame);
    return static_cast<size_t>(group) < bars.size() ? bars[static_cast<size_t>(group)] : nullptr;
}

HRESULT CDocumentPaneBars::ShowPane(LONG group, LONG item)
try {
    CDockingPaneBar* bar = BarOf(group);
    // The item is checked here so a bad index returns E_FAIL, since SelectPage just ignores it.
    if (bar == nullptr || item < 0 || static_cast<size_t>(item) >= bar->Pages().size()) {
        return E_FAIL;
    }
    bar->Dialog().SelectPage(item);
    // The bar is shown only if hidden; with FALSE for delay, the frame re-lays out its bars at
    // once.
    if (CFrameWnd* frame = bar->GetParentFrame(); frame != nullptr && !bar->IsWindowVisible()) {
        frame->ShowControlBar(bar, TRUE, FALSE);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentPanes::ShowPane"); }

HRESULT CDocumentPaneBars::GetActivePane(LONG group, LONG* item)
try {
    CDockingPaneBar* bar = BarOf(group);
    if (bar == nullptr) {
        return Fail<LONG>(item, -1);
    }
    // SelectedPage can be -1 with S_OK, since a group without tabs never selects a page.
    if (item != nullptr) {
        *item = bar->Dialog().SelectedPage();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentPanes::GetActivePane"); }

HRESULT CDocumentPaneBars::GetPaneObject(LONG group, LONG item, IUnknown** object)
try {
    CDockingPaneBar* bar = BarOf(group);
    if (bar == nullptr || item < 0 || static_cast<size_t>(item) >= bar->Pages().size()) {
        return Fail<IUnknown*>(object, nullptr);
    }
    // Control-panel pages and pages without a command have no handler, so they fail here.
    IAddinCommand* handler = bar->Pages()[static_cast<size_t>(item)].handler.Get();
    if (handler == nullptr) {
        return Fail<IUnknown*>(object, nullptr);
    }
    if (object != nullptr) {
        *object = handler;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentPanes::GetPaneObject"); }

HRESULT CDocumentPaneBars::CreateControlPanel(LONG group, LONG item, IControlPanel** panel)
try {
    CDockingPaneBar* bar = BarOf(group);
    // The dialog returns null for a bad index, a page that is not a control-panel page, or a group
    // without tabs, so all of these give E_FAIL.
    CControlPanel* made = bar != nullptr ? bar->Dialog().CreateControlPanel(item) : nullptr;
    if (made == nullptr) {
        return Fail<IControlPanel*>(panel, nullptr);
    }
    if (panel != nullptr) {
        *panel = made;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentPanes::CreateControlPanel"); }
