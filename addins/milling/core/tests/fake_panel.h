// Panel fakes for the commands' panel tests: a control that plays edit,
// button, combo box and static and keeps what a person would see, a panel
// that makes them, and a host document that hands out such a panel (and
// records the panes shown and redraws) while everything else goes to the
// host's real document. The panes' own controls are faked in
// fake_pane_controls.h, the graphics context in recording_context.h.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "icontrols.h"
#include "ientity.h"
#include "ihost.h"
#include "host/document/document_panes.h"
#include "objectmodel/vector3.h"
#include "platform/user/tests/message_recorder.h"

// Each Add method of FakePanel picks one of these kinds: AddTitle gives Title, AddStatic gives
// Static, AddEdit gives Edit, AddComboBox gives ComboBox and AddButton gives Button. Spin, list
// box, slider and rich edit all become Other.
enum class FakeControlKind { Title, Static, Edit, ComboBox, Button, Other };

// One object serves all four control interfaces whatever its kind. A combo box therefore also has
// a check and a pushed state, and an edit keeps a list of items. Tests read and set the public
// fields directly, instead of going through the interface calls.
class FakeControl final : public IEditControl, public IButtonControl, public IComboBoxControl, public IStaticControl {
public:
    // FakePanel::Add passes an empty string when the caller's text is null, and it copies the
    // rectangle by value. The control never holds the caller's buffers.
    FakeControl(FakeControlKind kind, LONG id, std::string text, DWORD style, RECT rect)
        : kind(kind), id(id), text(std::move(text)), style(style), rect(rect)
    {
    }
    virtual ~FakeControl() = default;

    FakeControlKind kind;
    LONG id;
    std::string text;
    DWORD style;
    RECT rect;
    // Controls start enabled. Only Enable changes this.
    bool enabled = true;
    // SetCheck stores any int unchanged, and GetCheck returns it as stored. No value is rejected
    // or clamped.
    int check = 0;
    // Set by SetState. GetState reports it as 4, and as 0 when it is clear.
    bool pushed = false;
    std::vector<std::string> items;
    // A value of -1 means nothing is chosen. ResetContent puts it back to -1, and so does a
    // SetCurSel whose index is out of range.
    int selection = -1;
    // SetBitmap stores the handle here and does nothing else with it. GetBitmap answers E_NOTIMPL,
    // so a test checks this field instead.
    HBITMAP bitmap = nullptr;

    // Both IUnknown and IControlBase are answered with the IEditControl base. This is the same
    // pointer that FakePanel::GetControl hands out, so identity compares hold. A hit takes no
    // reference. Any other IID clears the pointer and returns E_NOINTERFACE.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IControlBase || iid == IID_IEditControl)
            *out = static_cast<IEditControl*>(this);
        else if (iid == IID_IButtonControl)
            *out = static_cast<IButtonControl*>(this);
        else if (iid == IID_IComboBoxControl)
            *out = static_cast<IComboBoxControl*>(this);
        else if (iid == IID_IStaticControl)
            *out = static_cast<IStaticControl*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    // The reference counts are fixed and never free anything. The panel's controls vector owns
    // every FakeControl, so a pointer stays usable only until RemoveAll or the panel's own
    // destruction.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE Enable(BOOL enable) override
    {
        // Any nonzero BOOL counts as enabled, not just TRUE.
        enabled = enable != FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetText(char* buffer) override
    {
        // The text is cut to one less than kControlTextBufferSize, so the terminator still fits. A
        // text exactly as long as the buffer loses its last character. The caller must pass a
        // buffer of at least that size.
        const std::string shown = text.substr(0, kControlTextBufferSize - 1);
        std::copy(shown.begin(), shown.end(), buffer);
        buffer[shown.size()] = '\0';
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetText(const char* value) override
    {
        // A null pointer empties the text rather than failing.
        text = value != nullptr ? value : "";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCheck(int* value) override
    {
        *value = check;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCheck(int value) override
    {
        check = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(UINT* state) override
    {
        *state = pushed ? 4 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetState(BOOL highlight) override
    {
        // Any nonzero BOOL sets pushed. The check value is left as it is.
        pushed = highlight != FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddString(const char* value, int* index) override
    {
        // New items are appended, and duplicates are kept. The index returned is the new last
        // position, so the third string added gets 2.
        items.emplace_back(value);
        if (index != nullptr)
            *index = static_cast<int>(items.size()) - 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InsertString(int index, const char* value, int* result) override
    {
        // A negative index, or one past the end, appends the item. Example: with 2 items, index 5
        // inserts at 2, and index 0 inserts at the front. The selection is not shifted when an
        // item is inserted before it.
        const size_t at = index < 0 || static_cast<size_t>(index) > items.size() ? items.size() : static_cast<size_t>(index);
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), value);
        if (result != nullptr)
            *result = static_cast<int>(at);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ResetContent() override
    {
        // The items and the selection are cleared. The edit text of the control is left as it was.
        items.clear();
        selection = -1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override
    {
        *count = static_cast<int>(items.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurSel(int* index) override
    {
        *index = selection;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetCurSel(int index) override
    {
        // An index outside the list clears the selection and fails. Example: with 3 items, 0 to 2
        // are accepted and 3 gives -1 and E_FAIL. The text field is never updated from the chosen
        // item.
        if (index < 0 || static_cast<size_t>(index) >= items.size()) {
            selection = -1;
            return E_FAIL;
        }
        selection = index;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLBText(int index, char* buffer, int* length) override
    {
        // An index out of range fails and leaves both the buffer and the length untouched.
        if (index < 0 || static_cast<size_t>(index) >= items.size())
            return E_FAIL;
        const std::string& item = items[static_cast<size_t>(index)];
        // The copy has no size limit, so the caller's buffer must hold the whole item plus its
        // terminator. The length reported leaves out the terminator.
        std::copy(item.begin(), item.end(), buffer);
        buffer[item.size()] = '\0';
        if (length != nullptr)
            *length = static_cast<int>(item.size());
        return S_OK;
    }
    // The start index is ignored, and strings are compared exactly, case included. The first match
    // wins. When nothing matches, the result is -1 with S_OK, not a failure.
    HRESULT STDMETHODCALLTYPE FindStringExact(int, const char* value, int* index) override
    {
        *index = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == value) {
                *index = static_cast<int>(i);
                break;
            }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetBitmap(HBITMAP value) override
    {
        bitmap = value;
        return S_OK;
    }

    // The slots the commands do not use.
    HRESULT STDMETHODCALLTYPE GetCommandObject(IHostDocument*, IAddinCommand**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Redraw(const RECT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyle(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ModifyStyleEx(DWORD, DWORD, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDocument(IHostDocument*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDocument(IHostDocument**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFocus() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetButtonStyle(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetButtonStyle(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIcon(HICON*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIcon(HICON) override { return E_NOTIMPL; }
    // This returns E_NOTIMPL even though SetBitmap stores a handle. The bitmap is seen only
    // through the bitmap field.
    HRESULT STDMETHODCALLTYPE GetBitmap(HBITMAP*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeleteString(UINT, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindString(int, const char*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SelectString(int, const char*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTopIndex(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetTopIndex(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetEditSel(DWORD*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetEditSel(int, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineCount(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSel(int*, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSel(int, int, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLine(int, char*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFirstVisibleLine(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineFromChar(int, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineIndex(int, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineLength(int, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineScroll(int, int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReplaceSel(const char*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetReadOnly(BOOL, BOOL*) override { return E_NOTIMPL; }
};

// The panel owns its controls in the order they were added, and tests look them up by id through
// Find or through the public vector. State changes such as show, hide, destroy and notification
// nesting are only flags and counters. Nothing in the panel reacts to them.
class FakePanel final : public IControlPanel {
public:
    // A control's position in this vector is the index that its Add call returned. RemoveAll
    // empties the vector and destroys the controls.
    std::vector<std::unique_ptr<FakeControl>> controls;
    // Stored and handed back as given, with no reference taken.
    IAddinCommand* owner = nullptr;
    // ShowAll and HideAll flip this flag. They leave the controls untouched.
    bool shown = false;
    // Destroy only sets this flag. The controls remain, so a test can still read them afterwards.
    bool destroyed = false;
    // EnableNotify(TRUE) lowers the count by one, so matched FALSE and TRUE pairs bring it back to
    // 0. A TRUE without an earlier FALSE makes it negative.
    int notificationsOff = 0; // how deep EnableNotify(FALSE) calls nest now
    // Controls of other kinds (a rich edit) a test puts under an id.
    std::map<LONG, IUnknown*> others;

    // This is a linear search in creation order. If two controls share an id, the one added first
    // is returned. An id that was never added gives null.
    FakeControl* Find(LONG id) const
    {
        for (const auto& control : controls)
            if (control->id == id)
                return control.get();
        return nullptr;
    }

    // Only IUnknown and IControlPanel are answered. Every other IID clears the pointer and fails.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IControlPanel) {
            *out = static_cast<IControlPanel*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Layout does nothing. The rectangles stay exactly as they were passed to the Add methods.
    HRESULT STDMETHODCALLTYPE Layout() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableNotify(BOOL on) override
    {
        // Any nonzero value counts as turning notifications back on.
        notificationsOff += on ? -1 : 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddTitle(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Title, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE GetControl(LONG id, IUnknown** out) override
    {
        // Entries in others are checked first, so an id placed there shadows a FakeControl with
        // the same id. The pointer is handed out as stored, with no reference taken.
        if (const auto other = others.find(id); other != others.end()) {
            *out = other->second;
            return S_OK;
        }
        FakeControl* control = Find(id);
        // An unknown id fails and leaves *out unset.
        if (control == nullptr)
            return E_FAIL;
        *out = static_cast<IEditControl*>(control);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOwner(IAddinCommand** out) override
    {
        *out = owner;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOwner(IAddinCommand* value) override
    {
        owner = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddSpin(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        // Spin, list box, slider and rich edit are all stored as Other. They still answer every
        // control interface. A test that needs a different object for such an id puts it in
        // others.
        return Add(FakeControlKind::Other, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddListBox(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Other, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddStatic(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Static, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddEdit(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Edit, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddComboBox(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::ComboBox, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddButton(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Button, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE RemoveAll() override
    {
        // This destroys every FakeControl, and pointers obtained earlier dangle afterwards. The
        // others map is not cleared.
        controls.clear();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowAll() override
    {
        shown = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HideAll() override
    {
        shown = false;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Destroy() override
    {
        // Nothing is freed or cleared here. Tests check the flag.
        destroyed = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE AddSlider(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Other, text, style, rect, id, index);
    }
    HRESULT STDMETHODCALLTYPE AddRichEdit(const char* text, DWORD style, const RECT* rect, LONG id, LONG* index) override
    {
        return Add(FakeControlKind::Other, text, style, rect, id, index);
    }
    virtual ~FakePanel() = default;

private:
    // The index returned is the position in controls, not the id. Example: the third control added
    // gets 2, whatever id it carries. The rect argument is dereferenced, so it must not be null.
    HRESULT Add(FakeControlKind kind, const char* text, DWORD style, const RECT* rect, LONG id, LONG* index)
    {
        controls.push_back(std::make_unique<FakeControl>(kind, id, text != nullptr ? text : "", style, *rect));
        if (index != nullptr)
            *index = static_cast<LONG>(controls.size()) - 1;
        return S_OK;
    }
};

// The host's document with a fake panel: CreateControlPanel hands out
// `panel`; it, ShowPane, Redraw and the popup menu calls are recorded as
// the object "document"; everything else is the real document's.
class PanelDocument final : public IHostDocument {
public:
    // The inner document is neither owned nor reference counted. It must outlive this wrapper.
    explicit PanelDocument(IHostDocument* inner) : m_inner(inner) {}
    virtual ~PanelDocument() = default;

    // Every CreateControlPanel call hands out this same panel, so the controls of successive
    // panels pile up in it unless RemoveAll runs in between.
    FakePanel panel;
    nuvex::user::testing::MessageRecorder recorder;
    // Set: CreateObject makes nothing (a component that is missing).
    bool refuseObjects = false;

    // Every interface query goes to the real document. What comes back is whatever that document
    // hands out, not this wrapper, and calls made through it are not recorded.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return m_inner->QueryInterface(iid, out); }
    // The counts are fixed, so the test's own scope decides how long the wrapper lives.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateControlPanel(LONG group, LONG item, IControlPanel** out) override
    {
        // The call is recorded with group and item before the panel is handed out. It never fails,
        // and it does not reach the real document.
        recorder.Call("document", "CreateControlPanel", group, item);
        *out = &panel;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowPane(LONG group, LONG item) override
    {
        // The call is recorded only and not forwarded, so the real document's active pane does not
        // change.
        recorder.Call("document", "ShowPane", group, item);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Redraw() override
    {
        // The call is recorded only. The real document is not redrawn.
        recorder.Call("document", "Redraw");
        return S_OK;
    }
    // This is forwarded without a record, so expectations built with DocumentCall never see it.
    HRESULT STDMETHODCALLTYPE DestroyPopupMenu() override { return m_inner->DestroyPopupMenu(); }
    HRESULT STDMETHODCALLTYPE TrackPopupMenu(LONG flags, LONG x, LONG y) override
    {
        // The call is recorded before it is forwarded, so the row appears even when the real
        // document fails. The real result is passed back.
        recorder.Call("document", "TrackPopupMenu", flags, x, y);
        return m_inner->TrackPopupMenu(flags, x, y);
    }
    HRESULT STDMETHODCALLTYPE AddPopupMenuItem(IAddinCommand* owner, LONG flags, LONG itemId, const char* text) override
    {
        // The owner command is not part of the recorded row. Only flags, item id and text are.
        recorder.Call("document", "AddPopupMenuItem", flags, itemId, text);
        return m_inner->AddPopupMenuItem(owner, flags, itemId, text);
    }
    HRESULT STDMETHODCALLTYPE CreatePopupMenu() override
    {
        recorder.Call("document", "CreatePopupMenu");
        return m_inner->CreatePopupMenu();
    }
    // From here to the end, each call except CreateObject goes straight to the real document with
    // nothing recorded, and its result is returned unchanged.
    HRESULT STDMETHODCALLTYPE HitsTrackingLine(IVector3* first, IVector3* second, LONG* hit) override { return m_inner->HitsTrackingLine(first, second, hit); }
    HRESULT STDMETHODCALLTYPE NotifySettingsChanged() override { return m_inner->NotifySettingsChanged(); }
    HRESULT STDMETHODCALLTYPE GetActiveObject(IUnknown** object) override { return m_inner->GetActiveObject(object); }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IUnknown* object) override { return m_inner->SetActiveObject(object); }
    HRESULT STDMETHODCALLTYPE RefreshSnap() override { return m_inner->RefreshSnap(); }
    HRESULT STDMETHODCALLTYPE AddTrackingPoint(IVector3* point) override { return m_inner->AddTrackingPoint(point); }
    HRESULT STDMETHODCALLTYPE SetPrompt(LONG kind, const char* text) override { return m_inner->SetPrompt(kind, text); }
    HRESULT STDMETHODCALLTYPE SendEvent(LONG event, void* value, LONG final, LONG kind) override { return m_inner->SendEvent(event, value, final, kind); }
    HRESULT STDMETHODCALLTYPE EndLevel(LONG result) override { return m_inner->EndLevel(result); }
    HRESULT STDMETHODCALLTYPE GetActivePane(LONG group, LONG* item) override { return m_inner->GetActivePane(group, item); }
    HRESULT STDMETHODCALLTYPE GetPaneObject(LONG group, LONG item, IUnknown** object) override { return m_inner->GetPaneObject(group, item, object); }
    HRESULT STDMETHODCALLTYPE GetFileIndex(LONG objectIndex, LONG* fileIndex) override { return m_inner->GetFileIndex(objectIndex, fileIndex); }
    HRESULT STDMETHODCALLTYPE GetObjectCount(LONG* count) override { return m_inner->GetObjectCount(count); }
    HRESULT STDMETHODCALLTYPE GetObject(LONG index, IEntityRecord** holder) override { return m_inner->GetObject(index, holder); }
    HRESULT STDMETHODCALLTYPE AddObject(IEntityRecord* holder) override { return m_inner->AddObject(holder); }
    HRESULT STDMETHODCALLTYPE RemoveObjectAt(LONG index) override { return m_inner->RemoveObjectAt(index); }
    HRESULT STDMETHODCALLTYPE RemoveObject(IEntityRecord* holder) override { return m_inner->RemoveObject(holder); }
    HRESULT STDMETHODCALLTYPE ModifyObjectAt(LONG index) override { return m_inner->ModifyObjectAt(index); }
    HRESULT STDMETHODCALLTYPE ModifyObject(IEntityRecord* holder) override { return m_inner->ModifyObject(holder); }
    HRESULT STDMETHODCALLTYPE RemoveAllObjects() override { return m_inner->RemoveAllObjects(); }
    HRESULT STDMETHODCALLTYPE GetDocumentWord(uint32_t* word) override { return m_inner->GetDocumentWord(word); }
    HRESULT STDMETHODCALLTYPE SetReferencePoint(IVector3* point) override { return m_inner->SetReferencePoint(point); }
    HRESULT STDMETHODCALLTYPE ClearFilterIds(LONG flags, LONG kind) override { return m_inner->ClearFilterIds(flags, kind); }
    HRESULT STDMETHODCALLTYPE RemoveFilterId(LONG flags, LONG kind, uintptr_t id) override { return m_inner->RemoveFilterId(flags, kind, id); }
    HRESULT STDMETHODCALLTYPE AddFilterId(LONG flags, LONG kind, uintptr_t id) override { return m_inner->AddFilterId(flags, kind, id); }
    HRESULT STDMETHODCALLTYPE ClearFilterGuids(LONG flags, LONG kind) override { return m_inner->ClearFilterGuids(flags, kind); }
    HRESULT STDMETHODCALLTYPE RemoveFilterGuid(LONG flags, LONG kind, GUID id) override { return m_inner->RemoveFilterGuid(flags, kind, id); }
    HRESULT STDMETHODCALLTYPE AddFilterGuid(LONG flags, LONG kind, GUID id) override { return m_inner->AddFilterGuid(flags, kind, id); }
    HRESULT STDMETHODCALLTYPE ClearFilterFlags(LONG flags, LONG kind, uint32_t bits) override { return m_inner->ClearFilterFlags(flags, kind, bits); }
    HRESULT STDMETHODCALLTYPE AddFilterFlags(LONG flags, LONG kind, uint32_t bits) override { return m_inner->AddFilterFlags(flags, kind, bits); }
    HRESULT STDMETHODCALLTYPE SetFilterFlags(LONG flags, LONG kind, uint32_t value) override { return m_inner->SetFilterFlags(flags, kind, value); }
    HRESULT STDMETHODCALLTYPE GetFilterFlags(LONG flags, LONG kind, uint32_t* value) override { return m_inner->GetFilterFlags(flags, kind, value); }
    HRESULT STDMETHODCALLTYPE AcceptCommand(IAddin* addin, LONG commandId) override { return m_inner->AcceptCommand(addin, commandId); }
    HRESULT STDMETHODCALLTYPE CancelCommand(IAddin* addin, LONG commandId) override { return m_inner->CancelCommand(addin, commandId); }
    HRESULT STDMETHODCALLTYPE StartAddinCommand(IAddin* addin, LONG commandId) override { return m_inner->StartAddinCommand(addin, commandId); }
    HRESULT STDMETHODCALLTYPE CreateObject(CLSID classId, IID iid, void** object) override
    {
        // While refuseObjects is set, the real document is never asked. The caller gets a null
        // object and E_FAIL whatever class or interface it asked for.
        if (refuseObjects) {
            *object = nullptr;
            return E_FAIL;
        }
        return m_inner->CreateObject(classId, iid, object);
    }
    HRESULT STDMETHODCALLTYPE HasView() override { return m_inner->HasView(); }
    HRESULT STDMETHODCALLTYPE HasView2() override { return m_inner->HasView2(); }
    HRESULT STDMETHODCALLTYPE SetVariable(LONG index, VARIANT value) override { return m_inner->SetVariable(index, value); }
    HRESULT STDMETHODCALLTYPE GetVariable(LONG index, VARIANT* value) override { return m_inner->GetVariable(index, value); }
    HRESULT STDMETHODCALLTYPE SetVariableByName(const char* name, VARIANT value) override { return m_inner->SetVariableByName(name, value); }
    HRESULT STDMETHODCALLTYPE GetVariableByName(const char* name, VARIANT* value) override { return m_inner->GetVariableByName(name, value); }
    HRESULT STDMETHODCALLTYPE GetRootSelection(ISelectionSet* set) override { return m_inner->GetRootSelection(set); }
    HRESULT STDMETHODCALLTYPE PickAtRoot(void* picked) override { return m_inner->PickAtRoot(picked); }
    HRESULT STDMETHODCALLTYPE CreateNamedCollection(const char* name, ICollectionC** collection) override { return m_inner->CreateNamedCollection(name, collection); }
    HRESULT STDMETHODCALLTYPE FindNamedCollection(const char* name, ICollectionC** collection) override { return m_inner->FindNamedCollection(name, collection); }
    HRESULT STDMETHODCALLTYPE SetCoordinateSystem(ICoordinateSystem* source) override { return m_inner->SetCoordinateSystem(source); }
    HRESULT STDMETHODCALLTYPE GetCoordinateSystem(ICoordinateSystem* target) override { return m_inner->GetCoordinateSystem(target); }
    HRESULT STDMETHODCALLTYPE SetWorkPlane(IPlane* plane) override { return m_inner->SetWorkPlane(plane); }
    HRESULT STDMETHODCALLTYPE GetWorkPlane(IPlaneEx* target) override { return m_inner->GetWorkPlane(target); }
    HRESULT STDMETHODCALLTYPE ClearOptions(uint32_t bits, LONG tableMask) override { return m_inner->ClearOptions(bits, tableMask); }
    HRESULT STDMETHODCALLTYPE AddOptions(uint32_t bits, LONG tableMask) override { return m_inner->AddOptions(bits, tableMask); }
    HRESULT STDMETHODCALLTYPE SetOptions(uint32_t value, LONG tableMask) override { return m_inner->SetOptions(value, tableMask); }
    HRESULT STDMETHODCALLTYPE GetOptions(uint32_t* value, LONG tableMask) override { return m_inner->GetOptions(value, tableMask); }
    HRESULT STDMETHODCALLTYPE ClearInputKinds(uint32_t bits, LONG tableMask) override { return m_inner->ClearInputKinds(bits, tableMask); }
    HRESULT STDMETHODCALLTYPE AddInputKinds(uint32_t bits, LONG tableMask) override { return m_inner->AddInputKinds(bits, tableMask); }
    HRESULT STDMETHODCALLTYPE SetInputKinds(uint32_t kinds, LONG tableMask) override { return m_inner->SetInputKinds(kinds, tableMask); }
    HRESULT STDMETHODCALLTYPE GetInputKinds(uint32_t* kinds, LONG tableMask) override { return m_inner->GetInputKinds(kinds, tableMask); }
    HRESULT STDMETHODCALLTYPE GetAttributes(IAttributeSet** set) override { return m_inner->GetAttributes(set); }
    HRESULT STDMETHODCALLTYPE SetAttributes(IAttributeSet* source) override { return m_inner->SetAttributes(source); }
    HRESULT STDMETHODCALLTYPE GetSettings(ICollectionB** settings) override { return m_inner->GetSettings(settings); }
    HRESULT STDMETHODCALLTYPE SetSettings(ICollectionB* source) override { return m_inner->SetSettings(source); }
    HRESULT STDMETHODCALLTYPE ClearObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries) override { return m_inner->ClearObjectFlags(key, bits, inTable, inTemporaries); }
    HRESULT STDMETHODCALLTYPE AddObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries) override { return m_inner->AddObjectFlags(key, bits, inTable, inTemporaries); }
    HRESULT STDMETHODCALLTYPE SetObjectFlags(uint32_t key, uint16_t value, LONG inTable, LONG inTemporaries) override { return m_inner->SetObjectFlags(key, value, inTable, inTemporaries); }
    HRESULT STDMETHODCALLTYPE GetObjectFlags(uint32_t key, uint32_t* value) override { return m_inner->GetObjectFlags(key, value); }
    HRESULT STDMETHODCALLTYPE GetTemporaryCount(LONG* count) override { return m_inner->GetTemporaryCount(count); }
    HRESULT STDMETHODCALLTYPE GetTemporary(LONG index, IUnknown** object) override { return m_inner->GetTemporary(index, object); }
    HRESULT STDMETHODCALLTYPE AddTemporary(IUnknown* object, LONG byLevel, LONG byOwner, uint32_t ownerKey) override { return m_inner->AddTemporary(object, byLevel, byOwner, ownerKey); }
    HRESULT STDMETHODCALLTYPE RemoveTemporaryAt(LONG index) override { return m_inner->RemoveTemporaryAt(index); }
    HRESULT STDMETHODCALLTYPE RemoveTemporary(IUnknown* object) override { return m_inner->RemoveTemporary(object); }
    HRESULT STDMETHODCALLTYPE RemoveTemporaries(LONG byLevel, LONG byOwner, uint32_t ownerKey) override { return m_inner->RemoveTemporaries(byLevel, byOwner, ownerKey); }
    HRESULT STDMETHODCALLTYPE ClearTemporaries() override { return m_inner->ClearTemporaries(); }
    HRESULT STDMETHODCALLTYPE GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point) override { return m_inner->GetAddinConnectionPoint(addin, point); }
    HRESULT STDMETHODCALLTYPE GetEventConnectionPoint(IConnectionPoint** point) override { return m_inner->GetEventConnectionPoint(point); }
    HRESULT STDMETHODCALLTYPE GetFirstView(IHostView** view) override { return m_inner->GetFirstView(view); }
    HRESULT STDMETHODCALLTYPE GetApplication(IHostApplication** application) override { return m_inner->GetApplication(application); }

private:
    // This is the real document every unrecorded call goes to.
    IHostDocument* m_inner;
};

// A row of PanelDocument's calls.
template <typename... Args>
nuvex::user::testing::Expect DocumentCall(const char* method, const Args&... args)
{
    // The object name "document" matches the rows that PanelDocument records. The arguments must
    // follow the recorded order, for example DocumentCall("ShowPane", group, item) or
    // DocumentCall("Redraw") with none.
    return nuvex::user::testing::Called("document", method, args...);
}

// The document's pane pages as a frame would give them, handing out one fake
// panel, so that a test can choose tools in the Name list.
class FakePanes final : public IDocumentPanes {
public:
    // Only a reference to the panel is kept, so the panel must outlive these pane pages.
    explicit FakePanes(FakePanel& panel) : m_panel(panel) {}
    // Showing a pane does nothing and is not recorded here.
    HRESULT ShowPane(LONG, LONG) override { return S_OK; }
    HRESULT GetActivePane(LONG, LONG* item) override
    {
        *item = 0;
        return S_OK;
    }
    HRESULT GetPaneObject(LONG, LONG, IUnknown** object) override
    {
        *object = nullptr;
        return E_FAIL;
    }
    HRESULT CreateControlPanel(LONG, LONG, IControlPanel** out) override
    {
        *out = &m_panel;
        return S_OK;
    }

private:
    FakePanel& m_panel;
};
