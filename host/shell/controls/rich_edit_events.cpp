// Line-control events to the sinks of the active document's event point.
#include "host/shell/controls/rich_edit_events.h"

#include "host/shell/application/connection_point.h"
#include "ihost.h"
#include "platform/framework/ole/dispatch.h"

namespace {

// Fires on the container of the document's event point, which holds the
// document's sinks.
void FireOnDocument(IHostDocument* document, DISPID dispid, const char* types,
                    std::initializer_list<EventArgument> arguments)
{
    // A null document means no active document, so the event is dropped without error.
    if (document == nullptr) {
        return;
    }
    IConnectionPoint* point = nullptr;
    if (FAILED(document->GetEventConnectionPoint(&point)) || point == nullptr) {
        return;
    }
    // Adopt takes over the reference the getter returned, so the point is released on every exit
    // below, including the one taken when no container can be fetched.
    ComPtr<IConnectionPoint> held = ComPtr<IConnectionPoint>::Adopt(point);
    IConnectionPointContainer* container = nullptr;
    if (FAILED(point->GetConnectionPointContainer(&container)) || container == nullptr) {
        return;
    }
    ComPtr<IConnectionPointContainer> heldContainer = ComPtr<IConnectionPointContainer>::Adopt(container);
    // The host's points all belong to its own containers.
    static_cast<CConnectionPointContainer*>(container)->FireEvent(dispid, types, arguments);
}

} // namespace

// Null when the services give no application or the application's call fails; otherwise whatever
// document pointer the call wrote.
IHostDocument* CActiveDocumentLineEvents::ActiveDocument()
{
    IHostApplication* application = m_services.GetHostApplication();
    IHostDocument* document = nullptr;
    if (application == nullptr || FAILED(application->GetActiveDocument(&document))) {
        return nullptr;
    }
    return document;
}

// Asks the application anew on each call rather than caching the document.
bool CActiveDocumentLineEvents::HasActiveDocument() { return ActiveDocument() != nullptr; }

void CActiveDocumentLineEvents::LineCreated(LONG id)
{
    FireOnDocument(ActiveDocument(), kEventLineCreated, VTS_I4, {EventArgument(id)});
}

void CActiveDocumentLineEvents::RowsChanged(const std::vector<LineRowChange>& changes)
{
    // The arrays live for the call.
    std::vector<LONG> ids;
    // Four parallel arrays: index k of each describes changes[k]. With an empty vector the count
    // sent is 0 and each data() pointer may be null.
    std::vector<LONG> firstRows;
    std::vector<LONG> changedRows;
    std::vector<LONG> deltas;
    for (const LineRowChange& change : changes) {
        ids.push_back(change.id);
        firstRows.push_back(change.firstRow);
        changedRows.push_back(change.changedRows);
        deltas.push_back(change.rowDelta);
    }
    // One count followed by four LONG array pointers. For example, changes {id 5, row 0, 1, +2}
    // and {id 6, row 0, 0, -1} send 2, ids [5, 6], firstRows [0, 0], changedRows [1, 0] and deltas
    // [2, -1].
    FireOnDocument(ActiveDocument(), kEventLineRowsChanged, VTS_I4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4,
                   {EventArgument(static_cast<LONG>(changes.size())), EventArgument(ids.data()),
                    EventArgument(firstRows.data()), EventArgument(changedRows.data()), EventArgument(deltas.data())});
}

// Carries no arguments; sinks only learn that the text changed.
void CActiveDocumentLineEvents::TextChanged() { FireOnDocument(ActiveDocument(), kEventLineTextChanged, VTS_NONE, {}); }
