// Framework wrappers of the common controls: CImageList over an image list
// handle, and CTreeCtrl, CTabCtrl, CToolBarCtrl, CStatusBarCtrl and
// CToolTipCtrl, windows whose members send the controls' messages.
#pragma once

#include <memory>

#include "platform/controls/commctrl.h"
#include "platform/framework/dialogs/ctrls.h"
#include "platform/framework/windows/gdiobj.h"
#include "platform/framework/windows/wnd.h"

// Wraps the common controls in framework objects. CImageList holds one image-list handle in
// m_hImageList and maps handles to objects. The tree, tab, toolbar, status bar and tooltip classes
// are CWnd windows whose members turn calls into their control's messages. Image lists join the
// pieces, since the tree, tab and toolbar classes take and hand back CImageList objects for their
// pictures. A CTreeCtrl keeps one CEdit member that stands for the tree's label editor while an
// edit lasts, and a CToolBarCtrl can be paired with a CToolTipCtrl. The control members act on the
// object's window, so that window has to exist first.
class NUVEX_PLATFORM_API CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() = default;
    // Destroys the image list this object owns.
    ~CImageList() override;
    // Copying is disabled because the destructor destroys the held list; two objects sharing one
    // handle would destroy it twice.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // The list this object stands for; null when it holds none.
    HIMAGELIST m_hImageList = nullptr;
    // Lets the object be passed wherever an image-list handle is expected.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // The object attached to `list`, else a temporary one that lives until
    // DeleteTempMap.
    static CImageList* FromHandle(HIMAGELIST list);
    static CImageList* FromHandlePermanent(HIMAGELIST list);
    // Frees the temporary objects FromHandle made, so a pointer FromHandle gave for an unattached
    // handle must not be kept past this call.
    static void DeleteTempMap();
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();

    // Images are `cx` by `cy`. `flags` (ILC_ values) choose the colour depth and whether there is
    // a mask, with room for `initial` images and growth by `grow` whenever the list fills.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Images `cx` wide cut from the running program's bitmap resource `bitmapId`,
    // with `mask` as the transparent colour.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL DeleteImageList();

    int GetImageCount() const;
    BOOL SetImageCount(UINT count);
    // Answers the index of the first image added; `mask` gives the transparent bits when the list
    // has a mask.
    int Add(CBitmap* image, CBitmap* mask);
    // Pixels of colour `mask` in the bitmap become transparent.
    int Add(CBitmap* image, COLORREF mask);
    int Add(HICON icon);
    BOOL Replace(int index, CBitmap* image, CBitmap* mask);
    // Index -1 adds the icon instead of replacing one; answers the image's index.
    int Replace(int index, HICON icon);
    // Index -1 removes every image.
    BOOL Remove(int index);
    // Answers the previous background colour; CLR_NONE draws the images transparently.
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const;
    // Makes image `image` usable as overlay `overlay`, an index counted from 1 that draw styles
    // then select.
    BOOL SetOverlayImage(int image, int overlay);
    BOOL Draw(CDC* dc, int image, POINT at, UINT style);
    // Draws the `size` part of the image, starting at `origin` inside it; the colours default to
    // the list's own.
    BOOL DrawIndirect(CDC* dc, int image, POINT at, SIZE size, POINT origin, UINT style = ILD_NORMAL,
                      COLORREF background = CLR_DEFAULT, COLORREF foreground = CLR_DEFAULT);
    // The caller destroys the icon this answers.
    HICON ExtractIcon(int image);
    BOOL GetImageInfo(int image, IMAGEINFO* info) const;
};

class NUVEX_PLATFORM_API CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL CreateEx(DWORD exStyle, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The TVINSERTSTRUCTA form names the parent, the position and every item field. With the
    // defaults of the shorter forms, a text lands last among the top-level items.
    HTREEITEM InsertItem(const TVINSERTSTRUCTA* insert);
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // `mask` says which of the text, images, state pair and data are valid; `stateMask` says which
    // bits of `state` apply.
    HTREEITEM InsertItem(UINT mask, LPCSTR text, int image, int selectedImage, UINT state, UINT stateMask,
                         LPARAM data, HTREEITEM parent, HTREEITEM after);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    // `code` is a TVE_ value such as expand, collapse or toggle.
    BOOL Expand(HTREEITEM item, UINT code);
    // The caller sets item->hItem and item->mask first; only the masked fields are filled.
    BOOL GetItem(TVITEMA* item) const;
    BOOL SetItem(TVITEMA* item);
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    // Only the state bits in `mask` are reported.
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    // The state image: 1 unchecked, 2 checked.
    BOOL GetCheck(HTREEITEM item) const;
    BOOL SetCheck(HTREEITEM item, BOOL checked = TRUE);
    BOOL ItemHasChildren(HTREEITEM item) const;

    // The one navigation call behind the helpers below, with `code` picking the relation. Codes
    // such as TVGN_ROOT, TVGN_CARET and TVGN_FIRSTVISIBLE ignore `item`, which is why those
    // helpers pass null. Answers null when no such item exists.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    // `code` picks what the selection means: the caret, the drop highlight or the first visible
    // row, as the three helpers below show.
    BOOL Select(HTREEITEM item, UINT code);
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM item) { return Select(item, TVGN_FIRSTVISIBLE); }

    // `point` is in client coordinates. `flags`, when given, receives the TVHT_ part that was hit;
    // the answer is null when no item lies under the point.
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const;
    // `textOnly` limits the rectangle to the label; otherwise it spans the row.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    UINT GetCount() const;
    // Counts the rows that fit fully in the client area, not the items in the tree.
    UINT GetVisibleCount() const;
    UINT GetIndent() const;
    void SetIndent(UINT indent);
    int GetItemHeight() const;
    int SetItemHeight(int height);
    // `which` chooses the normal or the state list (TVSIL_ values); SetImageList answers the list
    // it replaced.
    CImageList* GetImageList(int which) const;
    CImageList* SetImageList(CImageList* list, int which);
    // Expands ancestors and scrolls as needed to bring the item into view.
    BOOL EnsureVisible(HTREEITEM item);
    BOOL SortChildren(HTREEITEM item);
    COLORREF SetBkColor(COLORREF colour);
    COLORREF SetTextColor(COLORREF colour);

    // Label editing in place: the edit control over the item's label, or
    // null when the parent refused (TVN_BEGINLABELEDIT). The object stands
    // for the edit control only while that edit lasts.
    CEdit* EditLabel(HTREEITEM item);
    // The edit control of a label edit in progress, else null.
    CEdit* GetEditControl();
    // Ends the edit, keeping the text unless `cancel`.
    BOOL EndEditLabelNow(BOOL cancel);

    ~CTreeCtrl() override;

private:
    CEdit* LabelEditor(HWND editor);
    CEdit m_labelEditor; // borrows the tree's edit control, never owns it
};

class NUVEX_PLATFORM_API CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetItemCount() const;
    BOOL GetItem(int index, TCITEMA* item) const;
    BOOL SetItem(int index, TCITEMA* item);
    // Answers the new tab's index, or -1.
    LONG InsertItem(int index, TCITEMA* item);
    LONG InsertItem(int index, LPCSTR text);
    LONG InsertItem(int index, LPCSTR text, int image);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetCurSel() const;
    // Answers the previously selected tab, -1 when there was none.
    int SetCurSel(int index);
    int GetCurFocus() const;
    void SetCurFocus(int index);
    BOOL GetItemRect(int index, LPRECT rect) const;
    // Answers the tab under info->pt, or -1; info->flags tells where the point fell.
    int HitTest(TCHITTESTINFO* info) const;
    // Works in place on `rect`. With `larger` TRUE it turns a display area into the window
    // rectangle that holds it; with FALSE it turns the window rectangle into the area under the
    // tabs.
    void AdjustRect(BOOL larger, LPRECT rect);
    CImageList* GetImageList() const;
    CImageList* SetImageList(CImageList* list);
    // Answers the previous width and height; this matters for fixed-width tabs.
    CSize SetItemSize(CSize size);
    void SetPadding(CSize padding);
    int GetRowCount() const;
    // -1 restores the default width; answers the previous minimum.
    int SetMinTabWidth(int width);
};

// Declared ahead so CToolBarCtrl's tooltip members can name it before its definition.
class CToolTipCtrl;

class NUVEX_PLATFORM_API CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Call this with sizeof(TBBUTTON) before adding buttons, so the control knows the record
    // layout.
    void SetButtonStructSize(int size);
    BOOL AddButtons(int count, const TBBUTTON* buttons);
    BOOL InsertButton(int index, const TBBUTTON* button);
    BOOL DeleteButton(int index);
    // `index` is a position, while the Enable through State members below take command ids.
    // CommandToIndex maps an id to its position, answering -1 when the id is absent.
    BOOL GetButton(int index, TBBUTTON* button) const;
    int GetButtonCount() const;
    int CommandToIndex(UINT id) const;
    BOOL EnableButton(int id, BOOL enable = TRUE);
    BOOL CheckButton(int id, BOOL check = TRUE);
    BOOL PressButton(int id, BOOL press = TRUE);
    BOOL HideButton(int id, BOOL hide = TRUE);
    BOOL Indeterminate(int id, BOOL indeterminate = TRUE);
    BOOL IsButtonEnabled(int id) const;
    BOOL IsButtonChecked(int id) const;
    BOOL IsButtonPressed(int id) const;
    BOOL IsButtonHidden(int id) const;
    BOOL IsButtonIndeterminate(int id) const;
    BOOL SetState(int id, UINT state);
    // TBSTATE_ bits, or -1 when `id` names no button.
    int GetState(int id) const;
    // Images from the running program's bitmap resource, or from a bitmap.
    int AddBitmap(int count, UINT bitmapId);
    // Both forms answer the index of the first new image.
    int AddBitmap(int count, CBitmap* bitmap);
    BOOL ReplaceBitmap(TBREPLACEBITMAP* replace);
    // Answers the index of the first string added.
    int AddString(UINT stringId);
    // Texts one after another, ended by an empty one.
    int AddStrings(LPCSTR strings);
    // `index` is a position; GetRect below takes a command id.
    BOOL GetItemRect(int index, LPRECT rect) const;
    BOOL GetRect(int id, LPRECT rect) const;
    BOOL SetButtonSize(CSize size);
    CSize GetButtonSize() const;
    BOOL SetBitmapSize(CSize size);
    // Resizes the bar to fit its buttons and its parent's width.
    void AutoSize();
    // The tooltip control when a CToolTipCtrl object stands for it (the
    // one given to SetToolTips), else null.
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* tips);
    // The window that hears the toolbar's commands and notifications.
    void SetOwner(CWnd* owner);
    CImageList* SetImageList(CImageList* list);
    CImageList* GetImageList() const;
    CImageList* SetHotImageList(CImageList* list);
    CImageList* SetDisabledImageList(CImageList* list);
    DWORD SetExtendedStyle(DWORD style);
    DWORD GetExtendedStyle() const;
    // info->cbSize and info->dwMask must be set first; answers the button's index, -1 when the id
    // is absent.
    int GetButtonInfo(int id, TBBUTTONINFOA* info) const;
    BOOL SetButtonInfo(int id, TBBUTTONINFOA* info);
    // Index of the button under `point`; a negative value means a separator or no button.
    int HitTest(LPPOINT point) const;
    int GetHotItem() const;
    // -1 clears the hot button; answers the previous one.
    int SetHotItem(int index);
    BOOL GetMaxSize(SIZE* size) const;
    BOOL SetIndent(int indent);
    BOOL SetCmdID(int index, UINT id);
    int GetRows() const;
    BOOL GetColorScheme(COLORSCHEME* scheme) const;
    void SetColorScheme(const COLORSCHEME* scheme);
};

class NUVEX_PLATFORM_API CStatusBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CStatusBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // `type` holds SBT_ drawing flags; pane SB_SIMPLEID writes to the simple-mode pane.
    BOOL SetText(LPCSTR text, int pane, int type);
    // `type`, when given, receives the pane's drawing flags.
    CString GetText(int pane, int* type = nullptr) const;
    int GetTextLength(int pane, int* type = nullptr) const;
    // `rightEdges` holds `count` client x coordinates; -1 stretches that part to the window's
    // edge.
    BOOL SetParts(int count, const int* rightEdges);
    // Fills at most `count` edges and answers how many parts exist.
    int GetParts(int count, int* rightEdges) const;
    // `borders` receives three values: the horizontal and vertical border widths and the spacing
    // between parts, as the reference form spells out.
    BOOL GetBorders(int* borders) const;
    BOOL GetBorders(int& horizontal, int& vertical, int& spacing) const;
    void SetMinHeight(int height);
    // A simple bar shows one pane over the parts, which keep their texts for when it returns to
    // parts.
    BOOL SetSimple(BOOL simple = TRUE);
    BOOL IsSimple() const;
    BOOL GetRect(int pane, LPRECT rect) const;
    BOOL SetIcon(int pane, HICON icon);
    HICON GetIcon(int pane) const;
    void SetTipText(int pane, LPCSTR text);
    CString GetTipText(int pane) const;
    COLORREF SetBkColor(COLORREF colour);
};

class NUVEX_PLATFORM_API CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    // A tip owned by `parent`'s window.
    BOOL Create(CWnd* parent, DWORD style = 0);

    // Without a rectangle and id the whole window is the tool (found by its
    // handle, its mouse messages seen by subclassing); otherwise the
    // rectangle of `wnd` with that id.
    BOOL AddTool(CWnd* wnd, LPCSTR text = LPSTR_TEXTCALLBACKA, LPCRECT rect = nullptr, UINT_PTR id = 0);
    BOOL AddTool(CWnd* wnd, UINT textId, LPCRECT rect = nullptr, UINT_PTR id = 0);
    // The default id 0 matches the whole-window tool that AddTool makes without a rectangle and
    // id; the other members taking `wnd` and `id` find tools the same way.
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    // FALSE keeps tips from showing until the control is activated again.
    void Activate(BOOL activate);
    // Sets the automatic delay, from which the other delays are derived.
    void SetDelayTime(UINT ms);
    void SetDelayTime(DWORD which, int ms);
    int GetDelayTime(DWORD which) const;
    // Passes a mouse message on to the control, so it can show tips for tools given by rectangle,
    // whose messages it does not see by subclassing.
    void RelayEvent(MSG* msg);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    int GetToolCount() const;
    BOOL GetToolInfo(TTTOOLINFOA& info, CWnd* wnd, UINT_PTR id = 0) const;
    void SetToolInfo(TTTOOLINFOA* info);
    void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
    BOOL HitTest(CWnd* wnd, CPoint point, TTTOOLINFOA* info) const;
    // Hides the tip now showing.
    void Pop();
    void Update();
    // A positive width lets tips wrap onto several lines; answers the previous width.
    int SetMaxTipWidth(int width);
    void SetTipBkColor(COLORREF colour);
    void SetTipTextColor(COLORREF colour);
    void SetMargin(LPRECT rect);
    void GetMargin(LPRECT rect) const;

private:
    // The tool record for `wnd` and `id`, as AddTool made it.
    void FillTool(TTTOOLINFOA& info, CWnd* wnd, UINT_PTR id) const;
};
