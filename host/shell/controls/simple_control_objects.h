// The scripting objects of the simple controls: button, combo box, edit,
// list box, slider, spin button and static. Each forwards its slots to one
// control by the control's own messages; results of those messages (counts,
// CB_ERR, LB_ERR) come back unchanged except where a slot names an E_FAIL
// test. A panel control's object has no binding; a toolbar control passes
// its document binding.
#pragma once

#include "host/shell/controls/control_object.h"
#include "platform/framework/dialogs/ctrls.h"

// Binds each simple control to its scripting interface by deriving from CControlObject with three
// arguments: the interface, the framework control class and an object kind. Each constructor hands
// the base the control pointer together with that interface's IID. Six of the seven classes are of
// the Bindable kind and take an optional IControlBinding that defaults to null. CListBoxObject
// alone uses the ListBox kind, answers to the generic IWindowControl and takes no binding. No
// class declares fields, so the control and the binding are kept by the base, and each class only
// overrides its interface's slots.
class CButtonObject final : public CControlObject<IButtonControl, CButton, ControlObjectKind::Bindable> {
public:
    // When a binding is given, the shared IControlBase slots GetCommandObject, SetDocument and
    // GetDocument reach it: the guard test's throwing binding is hit by all three through a button
    // object. The panel also uses this object for a group box added through AddButton.
    explicit CButtonObject(CButton* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_IButtonControl, binding)
    {
    }
    HRESULT STDMETHODCALLTYPE SetFocus() override;
    HRESULT STDMETHODCALLTYPE GetState(UINT* state) override;
    HRESULT STDMETHODCALLTYPE SetState(BOOL highlight) override;
    HRESULT STDMETHODCALLTYPE GetCheck(int* check) override;
    HRESULT STDMETHODCALLTYPE SetCheck(int check) override;
    HRESULT STDMETHODCALLTYPE GetButtonStyle(UINT* style) override;
    HRESULT STDMETHODCALLTYPE SetButtonStyle(UINT style) override;
    HRESULT STDMETHODCALLTYPE GetIcon(HICON* icon) override;
    HRESULT STDMETHODCALLTYPE SetIcon(HICON icon) override;
    HRESULT STDMETHODCALLTYPE GetBitmap(HBITMAP* bitmap) override;
    HRESULT STDMETHODCALLTYPE SetBitmap(HBITMAP bitmap) override;
    // The text slots take no length: callers pass a buffer of kControlTextBufferSize chars, as the
    // tests do.
    HRESULT STDMETHODCALLTYPE GetText(char* buffer) override;
    HRESULT STDMETHODCALLTYPE SetText(const char* text) override;
};

class CComboBoxObject final : public CControlObject<IComboBoxControl, CComboBox, ControlObjectKind::Bindable> {
public:
    explicit CComboBoxObject(CComboBox* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_IComboBoxControl, binding)
    {
    }
    // Out parameters named Optional may be null, as in the tests' AddString calls; the slot then
    // returns only its HRESULT and the control's own result is not written.
    HRESULT STDMETHODCALLTYPE AddString(const char* text, int* indexOptional) override;
    HRESULT STDMETHODCALLTYPE DeleteString(UINT index, int* remainingOptional) override;
    HRESULT STDMETHODCALLTYPE InsertString(int index, const char* text, int* resultOptional) override;
    HRESULT STDMETHODCALLTYPE ResetContent() override;
    HRESULT STDMETHODCALLTYPE FindString(int start, const char* text, int* index) override;
    HRESULT STDMETHODCALLTYPE FindStringExact(int start, const char* text, int* index) override;
    HRESULT STDMETHODCALLTYPE SelectString(int start, const char* text, int* indexOptional) override;
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetCurSel(int* index) override;
    HRESULT STDMETHODCALLTYPE SetCurSel(int index) override;
    HRESULT STDMETHODCALLTYPE GetTopIndex(int* index) override;
    HRESULT STDMETHODCALLTYPE SetTopIndex(int index) override;
    HRESULT STDMETHODCALLTYPE GetEditSel(DWORD* start, DWORD* end) override;
    HRESULT STDMETHODCALLTYPE SetEditSel(int start, int end) override;
    HRESULT STDMETHODCALLTYPE GetText(char* buffer) override;
    HRESULT STDMETHODCALLTYPE SetText(const char* text) override;
    // Reading an item back allocates along the way. A failed allocation answers E_OUTOFMEMORY with
    // a trace naming IComboBoxControl::GetLBText, and the next call copies the full item text.
    HRESULT STDMETHODCALLTYPE GetLBText(int index, char* buffer, int* lengthOptional) override;
};

class CEditObject final : public CControlObject<IEditControl, CEdit, ControlObjectKind::Bindable> {
public:
    explicit CEditObject(CEdit* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_IEditControl, binding)
    {
    }
    HRESULT STDMETHODCALLTYPE GetLineCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetSel(int* start, int* end) override;
    HRESULT STDMETHODCALLTYPE SetSel(int start, int end, BOOL noScroll) override;
    HRESULT STDMETHODCALLTYPE GetLine(int line, char* buffer) override;
    HRESULT STDMETHODCALLTYPE GetFirstVisibleLine(int* line) override;
    HRESULT STDMETHODCALLTYPE LineFromChar(int charIndex, int* line) override;
    HRESULT STDMETHODCALLTYPE LineIndex(int line, int* charIndex) override;
    HRESULT STDMETHODCALLTYPE LineLength(int charIndex, int* length) override;
    HRESULT STDMETHODCALLTYPE LineScroll(int lines, int chars) override;
    HRESULT STDMETHODCALLTYPE ReplaceSel(const char* text) override;
    HRESULT STDMETHODCALLTYPE SetReadOnly(BOOL readOnly, BOOL* resultOptional) override;
    // Once the panel's RemoveAll has dropped this edit, an object the add-in still holds answers
    // E_FAIL here without reaching a window.
    HRESULT STDMETHODCALLTYPE SetText(const char* text) override;
    // A text longer than the buffer comes back cut to it. A 10000-char paste reads back as its
    // first kControlTextBufferSize - 1 chars plus the terminator.
    HRESULT STDMETHODCALLTYPE GetText(char* buffer) override;
    HRESULT STDMETHODCALLTYPE SetFocus() override;
};

// Scripts reach a list box through IID_IWindowControl; the panel test's list box case queries
// exactly that IID.
class CListBoxObject final : public CControlObject<IWindowControl, CListBox, ControlObjectKind::ListBox> {
public:
    explicit CListBoxObject(CListBox* control) : CControlObject(control, IID_IWindowControl) {}
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetTopIndex(int* index) override;
    HRESULT STDMETHODCALLTYPE SetTopIndex(int index) override;
    HRESULT STDMETHODCALLTYPE GetSel(int index, int* selected) override;
    HRESULT STDMETHODCALLTYPE SetSel(int index, BOOL select, int* resultOptional) override;
    // Like the combo box's GetLBText, this allocates while reading. On failure it answers
    // E_OUTOFMEMORY and the trace names IWindowControl::GetText.
    HRESULT STDMETHODCALLTYPE GetText(int index, char* buffer, int* lengthOptional) override;
    HRESULT STDMETHODCALLTYPE GetCurSel(int* index) override;
    HRESULT STDMETHODCALLTYPE SetCurSel(int index) override;
    HRESULT STDMETHODCALLTYPE AddString(const char* text, int* indexOptional) override;
    HRESULT STDMETHODCALLTYPE DeleteString(UINT index, int* remainingOptional) override;
    HRESULT STDMETHODCALLTYPE InsertString(int index, const char* text, int* resultOptional) override;
    HRESULT STDMETHODCALLTYPE ResetContent() override;
    HRESULT STDMETHODCALLTYPE FindString(int start, const char* text, int* index) override;
    HRESULT STDMETHODCALLTYPE FindStringExact(int start, const char* text, int* index) override;
    HRESULT STDMETHODCALLTYPE SelectString(int start, const char* text, int* indexOptional) override;
    HRESULT STDMETHODCALLTYPE GetCaretIndex(int* index) override;
    HRESULT STDMETHODCALLTYPE SetCaretIndex(int index, BOOL scroll) override;
    HRESULT STDMETHODCALLTYPE GetSelCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetSelItems(int maxItems, int* items, int* countOptional) override;
    HRESULT STDMETHODCALLTYPE SelItemRange(BOOL select, int first, int last, int* resultOptional) override;
    HRESULT STDMETHODCALLTYPE GetAnchorIndex(int* index) override;
    HRESULT STDMETHODCALLTYPE SetAnchorIndex(int index) override;
    HRESULT STDMETHODCALLTYPE SetColumnWidth(int width) override;
};

class CSliderObject final : public CControlObject<ISliderControl, CSliderCtrl, ControlObjectKind::Bindable> {
public:
    explicit CSliderObject(CSliderCtrl* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_ISliderControl, binding)
    {
    }
    HRESULT STDMETHODCALLTYPE GetPos(int* pos) override;
    HRESULT STDMETHODCALLTYPE SetPos(int pos) override;
    HRESULT STDMETHODCALLTYPE GetRange(int* min, int* max) override;
    HRESULT STDMETHODCALLTYPE SetRange(int min, int max) override;
};

class CSpinObject final : public CControlObject<ISpinControl, CSpinButtonCtrl, ControlObjectKind::Bindable> {
public:
    explicit CSpinObject(CSpinButtonCtrl* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_ISpinControl, binding)
    {
    }
    HRESULT STDMETHODCALLTYPE GetBase(int* base) override;
    HRESULT STDMETHODCALLTYPE SetBase(int base) override;
    HRESULT STDMETHODCALLTYPE GetPos(int* pos) override;
    HRESULT STDMETHODCALLTYPE SetPos(int pos) override;
    HRESULT STDMETHODCALLTYPE GetRange(int* lower, int* upper) override;
    HRESULT STDMETHODCALLTYPE SetRange(int lower, int upper) override;
};

// Serves both the panel's AddTitle and AddStatic. Each answers IID_IStaticControl and keeps the
// text it was added with as its window text.
class CStaticObject final : public CControlObject<IStaticControl, CStatic, ControlObjectKind::Bindable> {
public:
    explicit CStaticObject(CStatic* control, IControlBinding* binding = nullptr)
        : CControlObject(control, IID_IStaticControl, binding)
    {
    }
    HRESULT STDMETHODCALLTYPE GetIcon(HICON* icon) override;
    HRESULT STDMETHODCALLTYPE SetIcon(HICON icon) override;
    HRESULT STDMETHODCALLTYPE GetBitmap(HBITMAP* bitmap) override;
    HRESULT STDMETHODCALLTYPE SetBitmap(HBITMAP bitmap) override;
    HRESULT STDMETHODCALLTYPE SetText(const char* text) override;
    HRESULT STDMETHODCALLTYPE GetText(char* buffer) override;
};
