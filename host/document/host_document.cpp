// CHostDocument: the IHostDocument operations, each forwarding to its
// document, its first view, its pane pages or the document's output. The
// operations on the command levels' filter, option and flag tables are in
// host_document_tables.cpp; the drawing's coordinate system, work plane,
// attributes and settings in host_document_drawing_state.cpp.
#include "host/document/host_document.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "host/document/command_engine.h"
#include "host/document/nuvex_doc.h"
#include "host/document/snap_engine.h"
#include "iselection.h"
#include "objectmodel/collection_c.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/line_object.h"
#include "platform/user/keyboard.h"
#include "platform/user/menu.h"
#include "platform/base/boundary.h"

HRESULT CHostDocument::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    // Each of the three interfaces is this same object cast to a different base, and a match adds
    // a reference for the caller; any other IID clears *out and returns E_NOINTERFACE without
    // touching the count.
    if (iid == IID_IUnknown || iid == IID_IHostDocument) {
        *out = static_cast<IHostDocument*>(this);
    } else if (iid == IID_IDocumentFileIndex) {
        *out = static_cast<IDocumentFileIndex*>(this);
    } else if (iid == IID_IDocumentModified) {
        *out = static_cast<IDocumentModified*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The document owns this object; the count only serves borrowers' balance.
ULONG CHostDocument::AddRef() { return m_references.Increment(); }

ULONG CHostDocument::Release()
{
    ULONG remaining = 0;
    // Never the last reference: the document deletes the object itself.
    (void)m_references.Decrement(&remaining);
    return remaining;
}

HRESULT CHostDocument::DestroyPopupMenu()
try {
    // Nulling the handle after it is destroyed lets a second call, or the one inside
    // CreatePopupMenu, pass over it.
    if (m_document.m_popupMenu != nullptr) {
        ::DestroyMenu(m_document.m_popupMenu);
        m_document.m_popupMenu = nullptr;
    }
    // Both lists are cleared even when no menu exists, so the parallel id and owner lists always
    // stay the same length and aligned by position.
    m_document.m_popupItemIds.clear();
    m_document.m_popupItemOwners.clear();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::DestroyPopupMenu"); }

HRESULT CHostDocument::TrackPopupMenu(LONG flags, LONG x, LONG y)
try {
    IDocumentView* view = m_document.GetFirstDocumentView();
    // There is no window to receive a choice without a view, and nothing to show without a menu;
    // either way the call still returns S_OK.
    if (view != nullptr && m_document.m_popupMenu != nullptr) {
        // The chosen item reaches the view as its position, which hands
        // it to the item's owner.
        ::TrackPopupMenu(m_document.m_popupMenu, static_cast<UINT>(flags), x, y, 0, view->GetViewWindow(), nullptr);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::TrackPopupMenu"); }

HRESULT CHostDocument::AddPopupMenuItem(IAddinCommand* owner, LONG flags, LONG itemId, const char* text)
try {
    // The id and owner are recorded even when no menu exists, so the two lists can hold more
    // entries than the menu has items.
    m_document.m_popupItemIds.push_back(static_cast<uint32_t>(itemId));
    m_document.m_popupItemOwners.push_back(owner);
    // The menu item's command id is the lists' new size, which is this entry's 1-based position.
    // For example, the third item added gets id 3, which points back to index 2 of both lists. A
    // null text becomes an empty label.
    if (m_document.m_popupMenu != nullptr) {
        ::AppendMenuA(m_document.m_popupMenu, static_cast<UINT>(flags), m_document.m_popupItemIds.size(),
                      text != nullptr ? text : "");
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddPopupMenuItem"); }

HRESULT CHostDocument::CreatePopupMenu()
try {
    // Any earlier menu is dropped first, along with its item lists, so item positions restart at 1
    // for the new menu.
    DestroyPopupMenu();
    // If creation fails, the handle stays null; later AddPopupMenuItem calls then only fill the
    // lists, and TrackPopupMenu shows nothing.
    m_document.m_popupMenu = ::CreatePopupMenu();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::CreatePopupMenu"); }

namespace {

// Whether the line through a and b meets one of the tracking lines: it
// crosses it (the two lie in one plane and are not parallel) or is the same
// line. Two equal points stand for the point itself, which meets a line
// through it.
bool LineMeetsTrackingLine(const CVector3& a, const CVector3& b, const std::vector<TrackingLine>& lines)
{
    // d is the tested line's direction. It is zero when a equals b, and the pair then stands for a
    // single point.
    const CVector3 d = b - a;
    for (const TrackingLine& tracking : lines) {
        // An entry without a line object is passed over.
        if (tracking.line == nullptr) {
            continue;
        }
        const CVector3& e = tracking.line->GetDirectionValue();
        const CVector3& q = tracking.line->GetPointValue();
        // A zero direction on either side defines no plane to test, so containment of a alone
        // decides.
        if (d.IsZero() || e.IsZero()) {
            if (tracking.line->ContainsPoint(a)) {
                return true;
            }
            continue;
        }
        // The cross product is zero only for parallel directions. Parallel lines meet only if they
        // are the same line, which is tested by whether the tracking line holds a.
        const CVector3 c = d.Cross(e);
        if (c.IsZero()) {
            if (tracking.line->ContainsPoint(a)) {
                return true;
            }
            continue;
        }
        // Non-parallel lines meet exactly when a-to-q lies in the plane of both directions, that
        // is, when the triple product is zero. For example, a=(0,0,0), d=(1,0,0), q=(0,0,1),
        // e=(0,1,0) gives c=(0,0,1) and c·(q-a)=1, so these skew lines do not meet.
        if (c.Dot(q - a).IsEqual(0.0)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Tests the line through the two points against the snap engine's current tracking lines, such as
// the three that AddTrackingPoint lays through a point. *hit is 1 for a meeting and 0 otherwise.
HRESULT CHostDocument::HitsTrackingLine(IVector3* first, IVector3* second, LONG* hit)
try {
    if (first == nullptr || second == nullptr || hit == nullptr) {
        return E_POINTER;
    }
    *hit = LineMeetsTrackingLine(CVector3(first), CVector3(second), m_document.SnapEngine().TrackingLines()) ? 1 : 0;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::HitsTrackingLine"); }

HRESULT CHostDocument::NotifySettingsChanged()
try {
    m_document.BroadcastChangeEvent();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::NotifySettingsChanged"); }

HRESULT CHostDocument::GetActiveObject(IUnknown** object)
try {
    // A kept non-group object takes precedence; otherwise the document's current group is
    // returned, which may be null. This method adds no reference to either.
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = m_activeObject ? m_activeObject.Get() : static_cast<IUnknown*>(m_document.GetCurrentGroup());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetActiveObject"); }

// A group hears that it became current (and, when none is set, the old one
// that it no longer is). Another object is kept, with a reference of the
// document's own until another active object or null replaces it or the
// document closes, but told nothing: it has no such operation, and an
// operation it lacks must not be called on it.
HRESULT CHostDocument::SetActiveObject(IUnknown* object)
try {
    ComPtr<IIdGroup> group;
    // The earlier object goes last, after the new state is in place, so
    // that a release calling back sees it.
    ComPtr<IUnknown> earlier = std::move(m_activeObject);
    // Any object that answers IID_IIdGroup becomes the current group. Since m_activeObject was
    // already moved out, a kept non-group object is dropped as well.
    if (object != nullptr && SUCCEEDED(object->QueryInterface(IID_IIdGroup, group.ReceiveVoid())) && group) {
        m_document.SetCurrentGroup(group.Get());
    } else if (object != nullptr) {
        // A non-group object is kept with a reference of its own, and the current group is left as
        // it was.
        m_activeObject = ComPtr<IUnknown>::Share(object);
    } else {
        // Null clears both the current group and any kept object.
        m_document.SetCurrentGroup(nullptr);
    }
    // Listeners hear the change in every case, null included. This happens before the earlier
    // object and the local group reference are released at scope end.
    m_document.BroadcastChangeEvent();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetActiveObject"); }

HRESULT CHostDocument::RefreshSnap()
try {
    m_document.SnapEngine().Refresh();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RefreshSnap"); }

HRESULT CHostDocument::AddTrackingPoint(IVector3* point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    const CVector3 base(point);
    CCoordSystemObject& frame = m_document.UserFrame();
    CSnapEngine& engine = m_document.SnapEngine();
    // Three tracking lines through the point run along the user frame's X, Y and Z axes, so
    // HitsTrackingLine will then find any line that meets one of them.
    engine.AddTrackingLine(base, frame.GetXAxisValue(), 0);
    engine.AddTrackingLine(base, frame.GetYAxisValue(), 0);
    engine.AddTrackingLine(base, frame.GetZAxisValue(), 0);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddTrackingPoint"); }

HRESULT CHostDocument::SetPrompt(LONG kind, const char* text)
try {
    m_document.SetPromptLabel(static_cast<uint32_t>(kind), text);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetPrompt"); }

HRESULT CHostDocument::SendEvent(LONG event, void* value, LONG final, LONG kind)
try {
    // The state starts as kNotHandled, so if no handler writes it, EndCommandLevel receives that
    // value.
    LONG state = command_result::kNotHandled;
    m_document.SendCommandEvent(event, value, final, kind, &state);
    // The state returned by the event's handlers decides how the current level ends. This is the
    // same sequence PickAtRoot uses.
    m_document.EndCommandLevel(event, state, TRUE);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SendEvent"); }

HRESULT CHostDocument::EndLevel(LONG result)
try {
    // Event code 0 is passed because no event caused this ending; the caller's result goes
    // straight through.
    m_document.EndCommandLevel(0, result, TRUE);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::EndLevel"); }

HRESULT CHostDocument::ShowPane(LONG group, LONG item)
try {
    IDocumentPanes* panes = m_document.Panes();
    // Without pane pages there is nothing to show, so the result is E_FAIL.
    return panes != nullptr ? panes->ShowPane(group, item) : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostDocument::ShowPane"); }

HRESULT CHostDocument::GetActivePane(LONG group, LONG* item)
try {
    if (IDocumentPanes* panes = m_document.Panes()) {
        return panes->GetActivePane(group, item);
    }
    // The out value is still set for the caller: -1 stands for no active pane.
    if (item != nullptr) {
        *item = -1;
    }
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostDocument::GetActivePane"); }

HRESULT CHostDocument::GetPaneObject(LONG group, LONG item, IUnknown** object)
try {
    if (IDocumentPanes* panes = m_document.Panes()) {
        return panes->GetPaneObject(group, item, object);
    }
    if (object != nullptr) {
        *object = nullptr;
    }
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostDocument::GetPaneObject"); }

HRESULT CHostDocument::CreateControlPanel(LONG group, LONG item, IControlPanel** panel)
try {
    if (IDocumentPanes* panes = m_document.Panes()) {
        return panes->CreateControlPanel(group, item, panel);
    }
    if (panel != nullptr) {
        *panel = nullptr;
    }
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostDocument::CreateControlPanel"); }

HRESULT CHostDocument::GetFileIndex(LONG objectIndex, LONG* fileIndex)
try {
    if (fileIndex == nullptr) {
        return E_POINTER;
    }
    // File indices are given only while the document is saving. Outside a save, the answer is -1
    // with E_FAIL.
    if (!m_document.IsSaving()) {
        *fileIndex = -1;
        return E_FAIL;
    }
    *fileIndex = m_document.FileIndexOfEntry(objectIndex);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetFileIndex"); }

HRESULT CHostDocument::GetObjectCount(LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<LONG>(m_document.GetObjectCount());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetObjectCount"); }

HRESULT CHostDocument::GetObject(LONG index, IEntityRecord** holder)
try {
    if (holder == nullptr) {
        return E_POINTER;
    }
    // The index is checked against the live record count; a negative index or one at or past the
    // end gives a null holder and E_FAIL.
    if (index < 0 || static_cast<size_t>(index) >= m_document.GetObjectCount()) {
        *holder = nullptr;
        return E_FAIL;
    }
    *holder = m_document.GetObjectAt(static_cast<size_t>(index));
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetObject"); }

HRESULT CHostDocument::AddObject(IEntityRecord* holder)
try {
    // A null record gives E_FAIL here, not E_POINTER.
    if (holder == nullptr) {
        return E_FAIL;
    }
    m_document.AddObject(holder);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddObject"); }

HRESULT CHostDocument::RemoveObjectAt(LONG index)
try {
    // An out-of-range index removes nothing and reports E_FAIL. A record kept by a link still
    // reports S_OK.
    if (index < 0 || static_cast<size_t>(index) >= m_document.GetObjectCount()) {
        return E_FAIL;
    }
    // A link may keep the record in the drawing.
    if (CollectPartFlagsA(m_document.GetObjectAt(static_cast<size_t>(index)), 1) & 0x1) {
        return S_OK;
    }
    m_document.RemoveObjectAt(index);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveObjectAt"); }

HRESULT CHostDocument::RemoveObject(IEntityRecord* holder)
try {
    // A link may keep the record in the drawing.
    if (CollectPartFlagsA(holder, 1) & 0x1) {
        return S_OK;
    }
    // The walk runs from the end so that a removal never shifts an entry still to be visited.
    // Every entry equal to holder is removed, so a record listed twice goes twice. The link test
    // above is made once, for holder itself.
    for (size_t i = m_document.GetObjectCount(); i > 0; --i) {
        if (m_document.GetObjectAt(i - 1) == holder) {
            m_document.RemoveObjectAt(static_cast<int32_t>(i - 1));
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveObject"); }

HRESULT CHostDocument::SetModified()
try {
    m_document.SetModifiedFlag(TRUE);
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentModified::SetModified"); }

HRESULT CHostDocument::IsModified(BOOL* modified)
try {
    if (modified == nullptr) {
        return E_POINTER;
    }
    *modified = m_document.IsModified();
    return S_OK;
} catch (...) { return TranslateCurrentException("IDocumentModified::IsModified"); }

HRESULT CHostDocument::ModifyObjectAt(LONG index)
try {
    // The same range check as RemoveObjectAt applies: a negative or too-large index gives E_FAIL
    // before any flags are read.
    if (index < 0 || static_cast<size_t>(index) >= m_document.GetObjectCount()) {
        return E_FAIL;
    }
    // A locked record keeps its content; nothing is recorded for it.
    if (CollectPartFlagsA(m_document.GetObjectAt(static_cast<size_t>(index)), 2) & 0x1) {
        return S_OK;
    }
    m_document.ModifyObjectAt(index);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ModifyObjectAt"); }

HRESULT CHostDocument::ModifyObject(IEntityRecord* holder)
try {
    // Each entry as ModifyObjectAt takes it: a locked one is left alone.
    for (size_t i = 0; i < m_document.GetObjectCount(); ++i) {
        if (m_document.GetObjectAt(i) == holder) {
            // ModifyObjectAt's range check and lock test run for each matching entry, and its
            // result is ignored; ModifyObject itself always reports S_OK.
            ModifyObjectAt(static_cast<LONG>(i));
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ModifyObject"); }

HRESULT CHostDocument::RemoveAllObjects()
try {
    while (m_document.GetObjectCount() > 0) {
        // Removing the last entry each time means no index shifts. Unlike RemoveObjectAt, no link
        // flag is consulted, so every record goes.
        m_document.RemoveObjectAt(static_cast<int32_t>(m_document.GetObjectCount()) - 1);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveAllObjects"); }

HRESULT CHostDocument::GetDocumentWord(uint32_t* word)
try {
    if (word == nullptr) {
        return E_POINTER;
    }
    *word = m_document.GetPaintingContext();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetDocumentWord"); }

HRESULT CHostDocument::SetReferencePoint(IVector3* point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    m_document.m_storedPoint.CopyFrom(point);
    // The flag set beside the copy records that a reference point has been stored.
    m_document.m_pointSet = TRUE;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetReferencePoint"); }

// The table index of an add-in command that already has an entry, or -1.
static int32_t FindCommand(CNuvexDoc& document, IAddin* addin, LONG commandId)
{
    IDocumentServices& services = document.Services();
    // The walk goes through the command table until GetCommandEntry returns null past its end. The
    // first entry whose record's add-in and add-in command id both match wins, and no entry is
    // made when none matches.
    for (int32_t index = 0;; ++index) {
        const CommandTableEntry* entry = services.GetCommandEntry(index);
        if (entry == nullptr) {
            return -1;
        }
        if (services.GetAddin(entry->addinIndex) == addin && entry->addinCommandId == static_cast<uint32_t>(commandId)) {
            return index;
        }
    }
}

HRESULT CHostDocument::AcceptCommand(IAddin* addin, LONG commandId)
try {
    const int32_t index = FindCommand(m_document, addin, commandId);
    // A command without a table entry closes nothing. The views are redrawn either way, and a zero
    // result from finishing becomes E_FAIL.
    const int32_t closed = index < 0 ? 0 : m_document.FinishCommandLevel(index);
    m_document.Output().UpdateAllViews();
    return closed == 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AcceptCommand"); }

HRESULT CHostDocument::CancelCommand(IAddin* addin, LONG commandId)
try {
    const int32_t index = FindCommand(m_document, addin, commandId);
    // This mirrors AcceptCommand: it finds the entry, cancels its level, redraws, and reports
    // E_FAIL when nothing was cancelled.
    const int32_t closed = index < 0 ? 0 : m_document.CancelCommandLevel(index);
    m_document.Output().UpdateAllViews();
    return closed == 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::CancelCommand"); }

HRESULT CHostDocument::StartAddinCommand(IAddin* addin, LONG commandId)
try {
    // GetHostCommand makes a missing table entry. Unlike AcceptCommand and CancelCommand, this
    // therefore fails only for an add-in that is not loaded.
    const int32_t index = m_document.Services().GetHostCommand(addin, static_cast<uint32_t>(commandId));
    if (index < 0) {
        return E_FAIL;
    }
    const CommandTableEntry* entry = m_document.Services().GetCommandEntry(index);
    // The command counts as toggling when it is the one running at the current level or its
    // entry's toggle is 1; StartCommand then gets 0, otherwise 1. For example, starting the
    // command already running at the current level passes 0.
    const bool toggles = index == m_document.Level(m_document.GetCurrentLevel()).commandIndex ||
                         (entry != nullptr && entry->toggle == 1);
    m_document.StartCommand(index, toggles ? 0 : 1);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::StartAddinCommand"); }

HRESULT CHostDocument::Redraw()
try {
    m_document.Redraw();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::Redraw"); }

HRESULT CHostDocument::CreateObject(CLSID classId, IID iid, void** object)
try {
    if (object == nullptr) {
        return E_POINTER;
    }
    // The factory is borrowed, because GetClassFactoryForClsid adds no reference, so it is not
    // released here.
    IClassFactory* factory = m_document.Services().GetClassFactoryForClsid(classId);
    if (factory == nullptr) {
        *object = nullptr;
        return E_FAIL;
    }
    // The factory's own answer: a failed creation is not reported as one
    // that worked, and leaves no object behind.
    *object = nullptr;
    const HRESULT result = factory->CreateInstance(nullptr, iid, object);
    if (FAILED(result)) {
        *object = nullptr;
    }
    return result;
} catch (...) { return TranslateCurrentException("IHostDocument::CreateObject"); }

// S_OK and E_FAIL stand in for true and false. PickAtRoot compares against S_OK, so any future
// result other than these two counts as no view.
HRESULT CHostDocument::HasView() { return m_document.GetFirstViewPosition() != nullptr ? S_OK : E_FAIL; }

HRESULT CHostDocument::HasView2() { return HasView(); }

HRESULT CHostDocument::SetVariable(LONG index, VARIANT value)
try {
    return m_document.SetVariable(index, value);
} catch (...) { return TranslateCurrentException("IHostDocument::SetVariable"); }

HRESULT CHostDocument::GetVariable(LONG index, VARIANT* value)
try {
    return m_document.GetVariable(index, value);
} catch (...) { return TranslateCurrentException("IHostDocument::GetVariable"); }

HRESULT CHostDocument::SetVariableByName(const char* name, VARIANT value)
try {
    if (name == nullptr) {
        return E_FAIL;
    }
    const int32_t index = m_document.Services().FindVariable(name);
    // A null name and an unknown name both give E_FAIL; a found index takes the same path as
    // SetVariable.
    return index < 0 ? E_FAIL : m_document.SetVariable(index, value);
} catch (...) { return TranslateCurrentException("IHostDocument::SetVariableByName"); }

HRESULT CHostDocument::GetVariableByName(const char* name, VARIANT* value)
try {
    if (name == nullptr) {
        return E_FAIL;
    }
    const int32_t index = m_document.Services().FindVariable(name);
    return index < 0 ? E_FAIL : m_document.GetVariable(index, value);
} catch (...) { return TranslateCurrentException("IHostDocument::GetVariableByName"); }

HRESULT CHostDocument::GetRootSelection(ISelectionSet* set)
try {
    if (set == nullptr) {
        return E_POINTER;
    }
    // The set is emptied first, so at any command level the caller gets an empty set with S_OK.
    set->RemoveAll();
    // No level hands objects back to the root: result bit 0x1 hands the
    // root selection to a command, so the root's own selection is the one
    // list this slot can give, and only while no command runs.
    if (m_document.GetCurrentLevel() == 0) {
        for (uintptr_t id : m_document.RootSelectionIds()) {
            set->Add(id);
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetRootSelection"); }

HRESULT CHostDocument::PickAtRoot(void* picked)
try {
    // The root level's input word for plain, unmodified input decides whether picks are taken at
    // all.
    const uint32_t rootWord = m_document.Level(0).inputKinds[static_cast<size_t>(ModifierTable::Plain)];
    // Any of three conditions makes the call return S_OK quietly with nothing sent: a command
    // level is running, the root takes no picks, or there is no view.
    if (m_document.GetCurrentLevel() != 0 || (rootWord & kInputPick) == 0 || HasView() != S_OK) {
        return S_OK;
    }
    LONG state = command_result::kNotHandled;
    // The event carries the address of the local copy of picked, not picked itself, with final 1
    // and kind 0.
    m_document.SendCommandEvent(command_event::kPickB, &picked, 1, 0, &state);
    // The level ends with the handlers' state, as in SendEvent. A redraw follows because the pick
    // may have changed the root selection.
    m_document.EndCommandLevel(command_event::kPickB, state, TRUE);
    m_document.Redraw();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::PickAtRoot"); }

HRESULT CHostDocument::CreateNamedCollection(const char* name, ICollectionC** collection)
try {
    if (collection == nullptr) {
        return E_POINTER;
    }
    // A null name gives an empty name, and no uniqueness check is made for it.
    std::string candidate = name != nullptr ? name : "";
    if (name != nullptr) {
        ICollectionC* found = nullptr;
        // The loop tries the name, then name_1, name_2 and so on until FindNamedCollection fails.
        // For example, with Walls and Walls_1 taken, the new one is Walls_2. The new collection is
        // not added to the document's records here, so FindNamedCollection sees it only once it is
        // added.
        for (int n = 1; SUCCEEDED(FindNamedCollection(candidate.c_str(), &found)); ++n) {
            candidate = std::string(name) + "_" + std::to_string(n);
        }
    }
    *collection = new CCollectionC(candidate.c_str());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::CreateNamedCollection"); }

HRESULT CHostDocument::FindNamedCollection(const char* name, ICollectionC** collection)
try {
    if (collection == nullptr) {
        return E_POINTER;
    }
    *collection = nullptr;
    if (name == nullptr) {
        return E_FAIL;
    }
    // Each record's held object is asked for ICollectionC, and its text is compared exactly and
    // case-sensitively with the name; the first match in record order wins.
    for (size_t i = 0; i < m_document.GetObjectCount(); ++i) {
        IUnknown* held = nullptr;
        if (FAILED(m_document.GetObjectAt(i)->GetObject(&held)) || held == nullptr) {
            continue;
        }
        ComPtr<ICollectionC> named;
        if (FAILED(held->QueryInterface(IID_ICollectionC, named.ReceiveVoid())) || !named) {
            continue;
        }
        const char* text = nullptr;
        if (SUCCEEDED(named->GetText(&text)) && text != nullptr && std::strcmp(text, name) == 0) {
            *collection = named.Get();
            // The reference held by named is released on return, so the caller gets the pointer
            // without a reference of its own.
            return S_OK;
        }
    }
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostDocument::FindNamedCollection"); }

HRESULT CHostDocument::GetTemporaryCount(LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<LONG>(m_document.CommandObjects().size());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetTemporaryCount"); }

HRESULT CHostDocument::GetTemporary(LONG index, IUnknown** object)
try {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_document.CommandObjects().size()) {
        *object = nullptr;
        return E_FAIL;
    }
    *object = m_document.CommandObjects()[static_cast<size_t>(index)].object.Get();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetTemporary"); }

HRESULT CHostDocument::AddTemporary(IUnknown* object, LONG byLevel, LONG byOwner, uint32_t ownerKey)
try {
    if (object == nullptr) {
        return E_FAIL;
    }
    // With byOwner set, the flag entry for ownerKey is looked up with TRUE passed; without it, the
    // entry has kNoOwner.
    const int32_t owner = byOwner ? m_document.FindObjectFlagEntry(ownerKey, TRUE) : kNoOwner;
    // With byLevel set, the current level's command index becomes the entry's level; without it,
    // kNoOwner is used.
    const int32_t level = byLevel ? m_document.Level(m_document.GetCurrentLevel()).commandIndex : kNoOwner;
    // The entry keeps the level's command index as its owner and the flag
    // entry beside it.
    m_document.AddCommandObject(object, level, owner);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddTemporary"); }

HRESULT CHostDocument::RemoveTemporaryAt(LONG index)
try {
    auto& list = m_document.CommandObjects();
    // An out-of-range index is ignored and still reports S_OK. Erasing the entry drops the
    // object's holder with it.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) {
        list.erase(list.begin() + index);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveTemporaryAt"); }

HRESULT CHostDocument::RemoveTemporary(IUnknown* object)
try {
    auto& list = m_document.CommandObjects();
    // Every entry holding this exact pointer is removed. Finding none still reports S_OK.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [object](const CommandObjectEntry& e) { return e.object.Get() == object; }),
               list.end());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveTemporary"); }

HRESULT CHostDocument::RemoveTemporaries(LONG byLevel, LONG byOwner, uint32_t ownerKey)
try {
    // Each flag narrows the removal. byLevel limits it to the current command's entries, and
    // byOwner to entries of ownerKey; with both flags zero, every entry goes.
    m_document.RemoveCommandObjects(byLevel != 0 ? CNuvexDoc::OfCommand::Current : CNuvexDoc::OfCommand::Any,
                                    byOwner != 0 ? CNuvexDoc::OfOwner::Key : CNuvexDoc::OfOwner::Any, ownerKey);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveTemporaries"); }

HRESULT CHostDocument::ClearTemporaries()
try {
    std::vector<CommandObjectEntry> released;
    // Swapping the list into a local empties the document's list before any entry is released, so
    // a release that calls back into the document sees it empty.
    released.swap(m_document.CommandObjects());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearTemporaries"); }

HRESULT CHostDocument::GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    // The output's default implementation answers E_NOTIMPL with a null point; the null check for
    // the out pointer is made here, before forwarding.
    return m_document.Output().GetAddinConnectionPoint(addin, point);
} catch (...) { return TranslateCurrentException("IHostDocument::GetAddinConnectionPoint"); }

HRESULT CHostDocument::GetEventConnectionPoint(IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    return m_document.Output().GetEventConnectionPoint(point);
} catch (...) { return TranslateCurrentException("IHostDocument::GetEventConnectionPoint"); }

HRESULT CHostDocument::GetFirstView(IHostView** view)
try {
    if (view == nullptr) {
        return E_POINTER;
    }
    // Without a view, *view is left as the caller set it, and S_OK is still returned.
    if (IDocumentView* first = m_document.GetFirstDocumentView()) {
        *view = first->GetHostView();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetFirstView"); }

HRESULT CHostDocument::GetApplication(IHostApplication** application)
try {
    if (application == nullptr) {
        return E_POINTER;
    }
    *application = m_document.Services().GetHostApplication();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetApplication"); }

HRESULT CHostDocument::GetFileIndexOf(IUnknown* object, int32_t* fileIndex)
try {
    if (fileIndex == nullptr) {
        return E_POINTER;
    }
    *fileIndex = m_document.FileIndexOfObject(object);
    // The index is written even when it is negative; a negative index means the object has no file
    // index and gives E_FAIL.
    return *fileIndex < 0 ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IDocumentFileIndex::GetFileIndexOf"); }

HRESULT CHostDocument::GetObjectByFileIndex(int32_t fileIndex, IUnknown** object)
try {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = m_document.ObjectOfFileIndex(fileIndex);
    // A null object means no object has that file index and gives E_FAIL; a found object is handed
    // over without an added reference.
    return *object == nullptr ? E_FAIL : S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetObjectByFileIndex"); }
