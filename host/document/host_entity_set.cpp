// CHostEntitySet: selection at the root level and the add-in's root handler.
#include "host/document/host_entity_set.h"

#include <algorithm>

#include "host/document/command_engine.h"
#include "host/document/nuvex_doc.h"
#include "host/document/host_entity.h"
#include "iselection.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/interface_holder.h"
#include "objectmodel/point_list.h"
#include "objectmodel/selection_set_object.h"
#include "platform/base/boundary.h"

// Clears the selection flags on each record still selected, so no record keeps showing as
// selected.
CHostEntitySet::~CHostEntitySet() { ClearSelection(); }

// Object ids of the selected records in selection order, through ObjectIdOf.
std::vector<uintptr_t> CHostEntitySet::GetSelection()
{
    std::vector<uintptr_t> ids;
    ids.reserve(m_selection.size());
    for (IEntityRecord* record : m_selection) {
        ids.push_back(ObjectIdOf(record));
    }
    return ids;
}

// m_selection and m_copies run in parallel, and the match lists index into them, so all four are
// emptied together to keep those indices meaningful.
void CHostEntitySet::ClearSelection()
{
    for (IEntityRecord* record : m_selection) {
        record->ClearFlags(kSelectionFlags);
    }
    m_selection.clear();
    m_copies.clear();
    m_matchPoints.clear();
    m_matchSelection.clear();
}

int32_t CHostEntitySet::IndexOf(IEntityRecord* record) const
{
    auto it = std::find(m_selection.begin(), m_selection.end(), record);
    return it == m_selection.end() ? -1 : static_cast<int32_t>(it - m_selection.begin());
}

// Appends the record and a new CEntityRecord made from it at the same index; the two vectors stay
// the same length.
void CHostEntitySet::Select(IEntityRecord* record)
{
    m_selection.push_back(record);
    m_copies.push_back(ComPtr<IEntityRecord>::Share(new CEntityRecord(record, FALSE, TRUE)));
}

// An index out of range does nothing; otherwise both parallel entries go, and later indices shift
// down by one.
void CHostEntitySet::Deselect(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_selection.size()) {
        return;
    }
    m_selection[static_cast<size_t>(index)]->ClearFlags(kSelectionFlags);
    m_selection.erase(m_selection.begin() + index);
    m_copies.erase(m_copies.begin() + index);
}

// Makes the root handler on demand from the first registered class through its add-in's class
// factory; no class, no factory or a failed creation returns false and leaves m_handler null.
bool CHostEntitySet::EnsureHandler()
{
    if (m_handler) {
        return true;
    }
    // Only the first registration counts; with none there is no handler
    // and the selection works on its own.
    const std::vector<RootHandlerClass>& classes = m_document.Services().GetRootHandlerClasses();
    if (classes.empty()) {
        return false;
    }
    IClassFactory* factory = m_document.Services().GetClassFactoryForAddin(classes.front().addin);
    if (factory == nullptr) {
        return false;
    }
    ComPtr<IAddinCommand> handler;
    if (FAILED(factory->CreateInstance(nullptr, classes.front().classId, handler.ReceiveVoid())) || !handler) {
        return false;
    }
    m_handler = std::move(handler);
    return true;
}

void CHostEntitySet::Forward(LONG code, void* value, LONG final, LONG kind, LONG* result)
{
    if (!m_handler) {
        return;
    }
    // The local reference keeps the handler alive through the call even if m_handler is reset
    // while it runs.
    ComPtr<IAddinCommand> handler = m_handler;
    if (FAILED(handler->OnEvent(code, value, final, kind, result))) {
        // A released handler is never called again; the next final pick
        // makes a new one.
        m_handler.Reset();
    }
}

HRESULT CHostEntitySet::OnEvent(LONG code, void* value, LONG final, LONG kind, LONG* result)
try {
    using namespace command_event;
    if (result == nullptr) {
        return E_POINTER;
    }
    *result = 0;
    // Example: kind 0x6 gives 2, since Ctrl wins over Shift; with neither bit set it gives 1.
    // These numbers are the mask bits TablesOfMask reads.
    const int32_t modifier = (kind & 0x2) != 0 ? 2 : (kind & 0x4) != 0 ? 4 : 1;
    IHostDocument* host = m_document.GetHostDocument();
    switch (code) {
    // A start drops the selection and the level-1 temporaries, and sets the plain and Ctrl tables
    // (mask 3) to expect kPickB.
    case kStart:
        m_hover = false;
        m_gripDrag = false;
        ClearSelection();
        host->RemoveTemporaries(1, 0, 0);
        host->SetInputKinds(kPickB, 3);
        break;
    case kCancel:
        if (m_gripDrag) {
            // Points moved in place go back to where the drag started.
            for (size_t k = 0; k < m_matchPoints.size(); ++k) {
                // m_matchSelection[k] is the selection index whose grip number is
                // m_matchPoints[k].
                const auto i = static_cast<size_t>(m_matchSelection[k]);
                IUnknown* selected = nullptr;
                IUnknown* copied = nullptr;
                m_selection[i]->GetObject(&selected);
                m_copies[i]->GetObject(&copied);
                ComPtr<IEntityBase> entity;
                // Only points moved in place are restored: when the record and its copy hold the
                // same object. Where a clone took the move, the original never moved.
                if (selected != nullptr && selected == copied &&
                    SUCCEEDED(selected->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
                    // The last point holds where the drag started; the grip
                    // point may since name another grip the cursor rested on
                    // (a Ctrl hover during the drag).
                    CVector3 start = m_document.GetLastTypedPoint();
                    entity->MoveGripPoint(static_cast<uint32_t>(m_matchPoints[k]), &start, TRUE);
                }
            }
        }
        // After any restore, the selection and temporaries go, and the result is set to end before
        // the handler sees the cancel as final; Forward may then write the handler's own result.
        ClearSelection();
        host->RemoveTemporaries(1, 0, 0);
        m_hover = false;
        m_gripDrag = false;
        *result = command_result::kEnd;
        Forward(kCancel, value, 1, kind, result);
        break;
    case kPickA:
    case kPickB: {
        m_hover = false;
        // The value points to an ISelectionSet pointer; a null value counts as an empty pick.
        ISelectionSet* picked = value != nullptr ? *static_cast<ISelectionSet**>(value) : nullptr;
        uintptr_t first = 0;
        IUnknown* firstObject = nullptr;
        ComPtr<IUnknown> marker;
        // Ids in the set are IEntityRecord pointers. A pick whose first record holds a host entity
        // (a grip marker) is a grip pick; anything else, even an empty set, is a selection pick.
        if (picked != nullptr && SUCCEEDED(picked->GetAt(0, &first)) && first != 0 &&
            SUCCEEDED(reinterpret_cast<IEntityRecord*>(first)->GetObject(&firstObject)) && firstObject != nullptr &&
            SUCCEEDED(firstObject->QueryInterface(IID_IHostEntity, marker.ReceiveVoid())) && marker) {
            GripPick(marker.Get(), final);
        } else {
            SelectionPick(code, value, final, kind, modifier);
        }
        break;
    }
    case kSettingsChanged: {
        // The document's current colour, attributes and group go to every
        // selected record and to its copy.
        IIdGroup* group = m_document.GetCurrentGroup();
        // Applied to records and copies alike, so the drawn copies match what is selected.
        auto apply = [this, group](IEntityRecord* record) {
            CInterfaceHolder holder(record);
            holder.AssignCollectionB(&m_document.CurrentColour());
            holder.AssignAttributeSet(&m_document.CurrentAttributes());
            if (group != nullptr) {
                holder.SetIdGroup(group);
            }
        };
        for (IEntityRecord* record : m_selection) {
            apply(record);
        }
        for (auto& copy : m_copies) {
            apply(copy.Get());
        }
        m_document.Output().UpdateAllViews();
        break;
    }
    case kModelPoint:
        // Model points matter only during a grip drag and are otherwise ignored.
        if (m_gripDrag) {
            GripPoint(value, final, kind, modifier, result);
        }
        break;
    case kDrawPreview:
        // The handler draws its own preview (an add-in's chained contours)
        // into the context the value points to.
        Forward(kDrawPreview, value, 0, 0, result);
        break;
    default:
        break;
    }
    // Codes not handled above leave *result at 0 and return S_OK.
    return S_OK;
} catch (...) { return TranslateCurrentException("IRootEventHandler::OnEvent"); }

void CHostEntitySet::SelectionPick(LONG code, void* value, LONG final, LONG kind, int32_t modifier)
{
    IHostDocument* host = m_document.GetHostDocument();
    ISelectionSet* picked = value != nullptr ? *static_cast<ISelectionSet**>(value) : nullptr;
    std::vector<IEntityRecord*> records;
    if (picked != nullptr) {
        uint32_t count = 0;
        picked->GetCount(&count);
        for (uint32_t i = 0; i < count; ++i) {
            uintptr_t id = 0;
            if (SUCCEEDED(picked->GetAt(static_cast<int32_t>(i), &id)) && id != 0) {
                records.push_back(reinterpret_cast<IEntityRecord*>(id));
            }
        }
    }
    // The previous preview goes before a new one is built, so level-1 temporaries never stack up.
    host->RemoveTemporaries(1, 0, 0);
    const bool ctrl = modifier == 2;
    // Final 0 is the hover: each picked record gets a preview copy flagged to select, or to
    // deselect under Ctrl when it is already selected; the selection itself does not change.
    if (final == 0) {
        for (IEntityRecord* record : records) {
            IUnknown* object = nullptr;
            if (FAILED(record->GetObject(&object)) || object == nullptr) {
                continue;
            }
            auto preview = ComPtr<IEntityRecord>::Share(new CEntityRecord(record, FALSE, TRUE));
            preview->AddFlags(ctrl && IndexOf(record) >= 0 ? kPreviewDeselect : kPreviewSelect);
            preview->AddFlags(kPreviewMarker);
            host->AddTemporary(preview.Get(), 1, 0, 0);
        }
        ShowGrips();
        return;
    }
    // Without Ctrl the pick replaces the selection; with Ctrl it toggles each record. Example:
    // selection {A, B} and picked {B, C} give {A, C} with Ctrl and {B, C} without; a record picked
    // twice toggles back.
    if (!ctrl) {
        ClearSelection();
    }
    for (IEntityRecord* record : records) {
        // A record whose links veto stays as it is.
        if ((CollectPartFlagsA(record, kSelectionLinkQuery) & kSelectionVeto) != 0) {
            continue;
        }
        const int32_t index = IndexOf(record);
        if (index >= 0) {
            Deselect(index);
        } else {
            Select(record);
        }
    }
    // With no registered handler class the selection works on its own; a
    // handler that cannot be made or fails ends the event.
    if (!m_document.Services().GetRootHandlerClasses().empty()) {
        if (!EnsureHandler()) {
            return;
        }
        // The handler is created anew on each final pick with the host and the pick code, then
        // gets the pick as final; a failure in either resets m_handler and no grips are shown.
        if (FAILED(m_handler->Create(host, code, 0))) {
            m_handler.Reset();
            return;
        }
        // localResult starts as not handled, and the handler's answer stays here, since this
        // method passes no result back.
        LONG localResult = command_result::kNotHandled;
        Forward(code, value, 1, kind, &localResult);
        if (!m_handler) {
            return;
        }
    }
    ShowGrips();
}

// Adds one level-1 marker temporary for each grip point of each selected entity; each marker is a
// CHostEntity at that point wrapped in a new record, which is how a later pick recognises a grip.
// Callers clear the level-1 temporaries first.
void CHostEntitySet::ShowGrips()
{
    IHostDocument* host = m_document.GetHostDocument();
    for (IEntityRecord* record : m_selection) {
        IUnknown* object = nullptr;
        ComPtr<IEntityBase> entity;
        if (FAILED(record->GetObject(&object)) || object == nullptr ||
            FAILED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
            continue;
        }
        auto points = ComPtr<CPointList>::Share(new CPointList());
        if (FAILED(entity->GetGripPoints(points.Get()))) {
            continue;
        }
        for (int32_t j = 0; j < points->GetCount(); ++j) {
            auto marker = ComPtr<IEntityRecord>::Share(
                new CEntityRecord(static_cast<IPoint3*>(new CHostEntity(points->GetAt(j)))));
            marker->AddFlags(kGripMarkerFlags);
            host->AddTemporary(marker.Get(), 1, 0, 0);
        }
    }
}

// Stores the marker's position in m_gripPoint and lists each pair of selection index and grip
// number whose grip lies there, so entities sharing the point move together. Example: two selected
// lines meeting at P give two pairs.
void CHostEntitySet::FindGripMatches(IUnknown* marker)
{
    ComPtr<IPoint3> point;
    if (FAILED(marker->QueryInterface(IID_IPoint3, point.ReceiveVoid()))) {
        return;
    }
    point->GetPosition(&m_gripPoint);
    m_matchPoints.clear();
    m_matchSelection.clear();
    for (size_t i = 0; i < m_selection.size(); ++i) {
        IUnknown* object = nullptr;
        ComPtr<IEntityBase> entity;
        if (FAILED(m_selection[i]->GetObject(&object)) || object == nullptr ||
            FAILED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
            continue;
        }
        auto points = ComPtr<CPointList>::Share(new CPointList());
        if (FAILED(entity->GetGripPoints(points.Get()))) {
            continue;
        }
        for (int32_t j = 0; j < points->GetCount(); ++j) {
            if (points->GetAt(j) == m_gripPoint) {
                m_matchPoints.push_back(j);
                m_matchSelection.push_back(static_cast<int32_t>(i));
            }
        }
    }
}

// A hover over a grip (final 0) sets the reference point to it and shows the grips again; a final
// pick starts the drag, flags the matched records and switches plain input to model points.
void CHostEntitySet::GripPick(IUnknown* marker, LONG final)
{
    IHostDocument* host = m_document.GetHostDocument();
    m_hover = true;
    host->RemoveTemporaries(1, 0, 0);
    if (final == 0) {
        ComPtr<IPoint3> point;
        if (SUCCEEDED(marker->QueryInterface(IID_IPoint3, point.ReceiveVoid()))) {
            point->GetPosition(&m_gripPoint);
        }
        host->SetReferencePoint(&m_gripPoint);
        ShowGrips();
        return;
    }
    m_gripDrag = true;
    FindGripMatches(marker);
    // The drag starts here: typed input and a cancel take it as the last
    // point.
    m_document.SetLastTypedPoint(m_gripPoint);
    for (int32_t i : m_matchSelection) {
        m_selection[static_cast<size_t>(i)]->AddFlags(kGripDragFlags);
    }
    // Mask 1: only the plain table takes model points now, and while m_gripDrag holds they go to
    // GripPoint.
    host->SetInputKinds(command_event::kModelPoint, 1);
}

namespace {

// Layout of one element of a model-point event's value, 16 bytes with the padding; three
// consecutive elements give x, y and z.
struct EventValueRecord {
    double value;
    uint16_t flags;
    uint8_t padding[6];
};

// A copy of an entity object, or null when it offers none.
ComPtr<IEntityBase> CloneEntity(IUnknown* object)
{
    // Returns null when the object lacks IObjectBase, Clone fails or returns null, or the clone
    // does not offer IEntityBase.
    ComPtr<IObjectBase> base;
    ComPtr<IEntityBase> entity;
    IObjectBase* copy = nullptr;
    if (object == nullptr || FAILED(object->QueryInterface(IID_IObjectBase, base.ReceiveVoid())) ||
        FAILED(base->Clone(&copy)) || copy == nullptr) {
        return entity;
    }
    auto held = ComPtr<IObjectBase>::Share(copy);
    if (FAILED(held->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
        entity.Reset();
    }
    return entity;
}

} // namespace

void CHostEntitySet::GripPoint(void* value, LONG final, LONG kind, int32_t modifier, LONG* result)
{
    if (value == nullptr) {
        return;
    }
    IHostDocument* host = m_document.GetHostDocument();
    const auto* records = static_cast<const EventValueRecord*>(value);
    // Elements 0, 1 and 2 of the value give the target's x, y and z.
    CVector3 target(records[0].value, records[1].value, records[2].value);
    // Final 0 follows the cursor: a clone with the grip moved goes into the copy record and leaves
    // the real object alone; with no clone the real object moves in place, which kCancel undoes.
    if (final == 0) {
        for (size_t k = 0; k < m_matchPoints.size(); ++k) {
            const auto i = static_cast<size_t>(m_matchSelection[k]);
            IUnknown* object = nullptr;
            m_selection[i]->GetObject(&object);
            if (ComPtr<IEntityBase> copy = CloneEntity(object)) {
                m_copies[i]->SetObject(copy.Get());
                copy->MoveGripPoint(static_cast<uint32_t>(m_matchPoints[k]), &target, FALSE);
            } else if (ComPtr<IEntityBase> entity; object != nullptr &&
                       SUCCEEDED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
                entity->MoveGripPoint(static_cast<uint32_t>(m_matchPoints[k]), &target, FALSE);
            }
        }
        // The handler follows the drag through the copies it shows.
        if (m_handler) {
            // A local set of the copies' ids, valid only during this Forward call.
            CSelectionSetObject copies;
            for (const ComPtr<IEntityRecord>& copy : m_copies) {
                copies.Add(ObjectIdOf(copy.Get()));
            }
            ISelectionSet* pointer = &copies;
            Forward(command_event::kModelPoint, &pointer, 0, kind, result);
        }
        return;
    }
    // A final point places the grip: the drag ends, and the hover stays on the placed point.
    m_hover = true;
    m_gripDrag = false;
    // The placed grip is where the cursor rests now.
    m_gripPoint = target;
    for (size_t k = 0; k < m_matchPoints.size(); ++k) {
        const auto i = static_cast<size_t>(m_matchSelection[k]);
        IEntityRecord* old = m_selection[i];
        IUnknown* object = nullptr;
        if (FAILED(old->GetObject(&object)) || object == nullptr) {
            continue;
        }
        uint32_t flags = 0;
        old->GetFlags(&flags);
        // A record flagged kHolderKeepsObject is not cloned, so its object is moved in place
        // instead.
        ComPtr<IEntityBase> copy = (flags & kHolderKeepsObject) == 0 ? CloneEntity(object) : ComPtr<IEntityBase>();
        if (copy) {
            // The moved object goes into a new record, so that undo can put
            // the old one back.
            auto replacement = ComPtr<IEntityRecord>::Share(new CEntityRecord(old, FALSE, TRUE));
            copy->MoveGripPoint(static_cast<uint32_t>(m_matchPoints[k]), &target, TRUE);
            replacement->SetObject(copy.Get());
            // The replacement is added before the old record is removed; the selection and its
            // copy then point at the replacement, so the match indices stay valid.
            host->AddObject(replacement.Get());
            old->ClearFlags(kSelectionFlags);
            host->RemoveObject(old);
            m_selection[i] = replacement.Get();
            m_copies[i] = ComPtr<IEntityRecord>::Share(new CEntityRecord(replacement.Get(), FALSE, TRUE));
        } else if (ComPtr<IEntityBase> entity; SUCCEEDED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid()))) {
            entity->MoveGripPoint(static_cast<uint32_t>(m_matchPoints[k]), &target, TRUE);
            old->ClearFlags(kSelectionFlags);
        }
    }
    // Input returns to picks on the table named by modifier (1, 2 or 4).
    host->SetInputKinds(command_event::kPickB, modifier);
    *result = command_result::kCommit | command_result::kPassSelection;
    // The markers are rebuilt from the moved geometry.
    host->RemoveTemporaries(1, 0, 0);
    ShowGrips();
    // The handler gets the final selection's ids after *result is set to commit and pass the
    // selection, and may write its own result over it.
    if (m_handler) {
        CSelectionSetObject selection;
        for (IEntityRecord* record : m_selection) {
            selection.Add(ObjectIdOf(record));
        }
        ISelectionSet* pointer = &selection;
        Forward(command_event::kModelPoint, &pointer, 1, kind, result);
    }
}
