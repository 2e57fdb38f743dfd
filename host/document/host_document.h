// CHostDocument: the document's IHostDocument, through which add-ins and
// their command objects work on the drawing, and the document's file-index
// service for objects that refer to each other in the file. It keeps a
// back pointer to its document, which owns it and deletes it directly; a
// borrower's Release, balanced or not, never destroys it.
//
// What needs a view (the popup menu's owner, the pane pages, the host view
// object) goes to the document's first view; the event connection points
// are the document output's.
#pragma once

#include "idocumentfileindex.h"
#include "idocumentmodified.h"
#include "ihost.h"
#include "objectmodel/reference_count.h"
#include "platform/com/unknwn.h"

class CNuvexDoc;

class CHostDocument : public IHostDocument, public IDocumentFileIndex, public IDocumentModified {
public:
    // Binds the back reference once and never reseats it; every call below reaches the drawing,
    // its command levels and its views through this one document.
    explicit CHostDocument(CNuvexDoc& document) : m_document(document) {}
    // Copying is deleted: a copy would carry its own reference count and back reference, while the
    // document deletes only the object it made.
    CHostDocument(const CHostDocument&) = delete;
    CHostDocument& operator=(const CHostDocument&) = delete;

    // IUnknown: IHostDocument, IDocumentFileIndex and IDocumentModified.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    // AddRef and Release count borrowers in m_references; the document's own deletion, not this
    // count, ends the object.
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IHostDocument
    HRESULT STDMETHODCALLTYPE DestroyPopupMenu() override;
    HRESULT STDMETHODCALLTYPE TrackPopupMenu(LONG flags, LONG x, LONG y) override;
    HRESULT STDMETHODCALLTYPE AddPopupMenuItem(IAddinCommand* owner, LONG flags, LONG itemId, const char* text) override;
    HRESULT STDMETHODCALLTYPE CreatePopupMenu() override;
    HRESULT STDMETHODCALLTYPE HitsTrackingLine(IVector3* first, IVector3* second, LONG* hit) override;
    HRESULT STDMETHODCALLTYPE NotifySettingsChanged() override;
    HRESULT STDMETHODCALLTYPE GetActiveObject(IUnknown** object) override;
    // Shares m_activeObject with GetActiveObject and ForgetActiveObject, so the three calls must
    // agree on when a reference is held.
    HRESULT STDMETHODCALLTYPE SetActiveObject(IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE RefreshSnap() override;
    HRESULT STDMETHODCALLTYPE AddTrackingPoint(IVector3* point) override;
    HRESULT STDMETHODCALLTYPE SetPrompt(LONG kind, const char* text) override;
    HRESULT STDMETHODCALLTYPE SendEvent(LONG event, void* value, LONG final, LONG kind) override;
    HRESULT STDMETHODCALLTYPE EndLevel(LONG result) override;
    HRESULT STDMETHODCALLTYPE ShowPane(LONG group, LONG item) override;
    HRESULT STDMETHODCALLTYPE GetActivePane(LONG group, LONG* item) override;
    HRESULT STDMETHODCALLTYPE GetPaneObject(LONG group, LONG item, IUnknown** object) override;
    HRESULT STDMETHODCALLTYPE CreateControlPanel(LONG group, LONG item, IControlPanel** panel) override;
    HRESULT STDMETHODCALLTYPE GetFileIndex(LONG objectIndex, LONG* fileIndex) override;
    HRESULT STDMETHODCALLTYPE GetObjectCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE GetObject(LONG index, IEntityRecord** holder) override;
    // CHostEntitySet's grip placement calls AddObject with a new record and then RemoveObject with
    // the old one, so that undo can put the old record back.
    HRESULT STDMETHODCALLTYPE AddObject(IEntityRecord* holder) override;
    HRESULT STDMETHODCALLTYPE RemoveObjectAt(LONG index) override;
    HRESULT STDMETHODCALLTYPE RemoveObject(IEntityRecord* holder) override;
    HRESULT STDMETHODCALLTYPE ModifyObjectAt(LONG index) override;
    HRESULT STDMETHODCALLTYPE ModifyObject(IEntityRecord* holder) override;
    HRESULT STDMETHODCALLTYPE RemoveAllObjects() override;
    HRESULT STDMETHODCALLTYPE GetDocumentWord(uint32_t* word) override;
    // The root handler's grip hover passes the grip's position here before it draws the grip
    // markers again.
    HRESULT STDMETHODCALLTYPE SetReferencePoint(IVector3* point) override;
    // In all filter calls, bit 0x1 of flags picks the snap set and 0x4 the pick set, both may be
    // set, and 0x8 chooses level 0 over the current level; a kind with no modifier table changes
    // nothing and still returns S_OK.
    HRESULT STDMETHODCALLTYPE ClearFilterIds(LONG flags, LONG kind) override;
    HRESULT STDMETHODCALLTYPE RemoveFilterId(LONG flags, LONG kind, uintptr_t id) override;
    HRESULT STDMETHODCALLTYPE AddFilterId(LONG flags, LONG kind, uintptr_t id) override;
    HRESULT STDMETHODCALLTYPE ClearFilterGuids(LONG flags, LONG kind) override;
    HRESULT STDMETHODCALLTYPE RemoveFilterGuid(LONG flags, LONG kind, GUID id) override;
    HRESULT STDMETHODCALLTYPE AddFilterGuid(LONG flags, LONG kind, GUID id) override;
    HRESULT STDMETHODCALLTYPE ClearFilterFlags(LONG flags, LONG kind, uint32_t bits) override;
    HRESULT STDMETHODCALLTYPE AddFilterFlags(LONG flags, LONG kind, uint32_t bits) override;
    HRESULT STDMETHODCALLTYPE SetFilterFlags(LONG flags, LONG kind, uint32_t value) override;
    // Writes 0 first, so an unknown kind or flags naming no set read as 0; with both sets named,
    // the pick set's word, read last, is the one returned.
    HRESULT STDMETHODCALLTYPE GetFilterFlags(LONG flags, LONG kind, uint32_t* value) override;
    HRESULT STDMETHODCALLTYPE AcceptCommand(IAddin* addin, LONG commandId) override;
    HRESULT STDMETHODCALLTYPE CancelCommand(IAddin* addin, LONG commandId) override;
    HRESULT STDMETHODCALLTYPE StartAddinCommand(IAddin* addin, LONG commandId) override;
    HRESULT STDMETHODCALLTYPE Redraw() override;
    HRESULT STDMETHODCALLTYPE CreateObject(CLSID classId, IID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE HasView() override;
    HRESULT STDMETHODCALLTYPE HasView2() override;
    HRESULT STDMETHODCALLTYPE SetVariable(LONG index, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE GetVariable(LONG index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE SetVariableByName(const char* name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE GetVariableByName(const char* name, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE GetRootSelection(ISelectionSet* set) override;
    HRESULT STDMETHODCALLTYPE PickAtRoot(void* picked) override;
    HRESULT STDMETHODCALLTYPE CreateNamedCollection(const char* name, ICollectionC** collection) override;
    HRESULT STDMETHODCALLTYPE FindNamedCollection(const char* name, ICollectionC** collection) override;
    HRESULT STDMETHODCALLTYPE SetCoordinateSystem(ICoordinateSystem* source) override;
    HRESULT STDMETHODCALLTYPE GetCoordinateSystem(ICoordinateSystem* target) override;
    HRESULT STDMETHODCALLTYPE SetWorkPlane(IPlane* plane) override;
    HRESULT STDMETHODCALLTYPE GetWorkPlane(IPlaneEx* target) override;
    // tableMask names words of the current level: 1 plain, 2 Ctrl, 4 Shift, any combination; each
    // named word is changed the same way.
    HRESULT STDMETHODCALLTYPE ClearOptions(uint32_t bits, LONG tableMask) override;
    HRESULT STDMETHODCALLTYPE AddOptions(uint32_t bits, LONG tableMask) override;
    HRESULT STDMETHODCALLTYPE SetOptions(uint32_t value, LONG tableMask) override;
    // With several tables named, value ends as the last one's word in the order plain, Ctrl,
    // Shift; with none named it is not written.
    HRESULT STDMETHODCALLTYPE GetOptions(uint32_t* value, LONG tableMask) override;
    // Unlike the option calls, the three input-kind calls that change words call the document's
    // InputKindsChanged afterwards.
    HRESULT STDMETHODCALLTYPE ClearInputKinds(uint32_t bits, LONG tableMask) override;
    HRESULT STDMETHODCALLTYPE AddInputKinds(uint32_t bits, LONG tableMask) override;
    HRESULT STDMETHODCALLTYPE SetInputKinds(uint32_t kinds, LONG tableMask) override;
    HRESULT STDMETHODCALLTYPE GetInputKinds(uint32_t* kinds, LONG tableMask) override;
    // Hands out the document's own current attribute set, not a copy, so changes through it act on
    // what new objects take.
    HRESULT STDMETHODCALLTYPE GetAttributes(IAttributeSet** set) override;
    // Copies only the fields the source reports without failure; the flags byte is cleared and
    // replaced whole, and a change event is broadcast even when nothing was copied.
    HRESULT STDMETHODCALLTYPE SetAttributes(IAttributeSet* source) override;
    HRESULT STDMETHODCALLTYPE GetSettings(ICollectionB** settings) override;
    HRESULT STDMETHODCALLTYPE SetSettings(ICollectionB* source) override;
    // key finds a flag-table entry; inTable changes its word, and inTemporaries changes each
    // temporary command object whose flagEntry is that entry.
    HRESULT STDMETHODCALLTYPE ClearObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries) override;
    HRESULT STDMETHODCALLTYPE AddObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries) override;
    // value is 16 bits wide, so a table word set through this call has its upper half zero.
    HRESULT STDMETHODCALLTYPE SetObjectFlags(uint32_t key, uint16_t value, LONG inTable, LONG inTemporaries) override;
    // Reads only the flag table's word; the temporaries' own flags are not consulted.
    HRESULT STDMETHODCALLTYPE GetObjectFlags(uint32_t key, uint32_t* value) override;
    HRESULT STDMETHODCALLTYPE GetTemporaryCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE GetTemporary(LONG index, IUnknown** object) override;
    // The root handler adds its previews and grip markers with byLevel 1, byOwner 0, ownerKey 0,
    // and clears them with RemoveTemporaries(1, 0, 0).
    HRESULT STDMETHODCALLTYPE AddTemporary(IUnknown* object, LONG byLevel, LONG byOwner, uint32_t ownerKey) override;
    HRESULT STDMETHODCALLTYPE RemoveTemporaryAt(LONG index) override;
    HRESULT STDMETHODCALLTYPE RemoveTemporary(IUnknown* object) override;
    HRESULT STDMETHODCALLTYPE RemoveTemporaries(LONG byLevel, LONG byOwner, uint32_t ownerKey) override;
    HRESULT STDMETHODCALLTYPE ClearTemporaries() override;
    HRESULT STDMETHODCALLTYPE GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point) override;
    HRESULT STDMETHODCALLTYPE GetEventConnectionPoint(IConnectionPoint** point) override;
    HRESULT STDMETHODCALLTYPE GetFirstView(IHostView** view) override;
    HRESULT STDMETHODCALLTYPE GetApplication(IHostApplication** application) override;

    // IDocumentModified: the document's own modified flag.
    HRESULT STDMETHODCALLTYPE SetModified() override;
    HRESULT STDMETHODCALLTYPE IsModified(BOOL* modified) override;

    // IDocumentFileIndex
    HRESULT STDMETHODCALLTYPE GetFileIndexOf(IUnknown* object, int32_t* fileIndex) override;
    HRESULT STDMETHODCALLTYPE GetObjectByFileIndex(int32_t fileIndex, IUnknown** object) override;

    // Lets go of the active object that is no group; the document calls it
    // while its lists still exist, so that the object may call back as it goes.
    void ForgetActiveObject() { m_activeObject.Reset(); }

    virtual ~CHostDocument() = default;

private:
    // Valid for this object's whole life, since the document that owns this object also outlives
    // it.
    CNuvexDoc& m_document;
    // Set to the owner-held lifetime, matching the document's direct deletion of this object.
    CReferenceCount m_references{Lifetime::OwnerHeld};
    // The active object when it is no id group, with a reference of its
    // own: the caller may let go of it while GetActiveObject still hands
    // it out. Null otherwise.
    ComPtr<IUnknown> m_activeObject;
};
