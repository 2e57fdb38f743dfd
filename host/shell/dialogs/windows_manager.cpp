// CWindowsManager: the list of modified document windows, its drawing, and
// the Save, No and Cancel decisions.
#include "host/shell/dialogs/windows_manager.h"

#include <string>

#include "host/document/nuvex_doc.h"
#include "host/shell/addin_host/addin_host.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/framework/docview/mdi.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiframe.h"
#include "platform/gdi/gditext.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/winuser.h"

namespace {

// Titles are read as at most this many characters.
constexpr int kTitleSize = 256;
// Room between an item's icon and its text.
constexpr int kIconGap = 4;
// The icon's offset from the item's left edge. The icon fills a square as high as the item, and
// the text starts after that square and kIconGap.
constexpr int kIconLeft = 2;
constexpr const char* kCaption = "nuvex";

// A drawing's command still runs.
bool HasActiveCommand(CDocument* document)
{
    // Documents of any other class never count as running a command.
    auto* drawing = dynamic_cast<CNuvexDoc*>(document);
    return drawing != nullptr && drawing->IsCommandActive();
}

// The document was read from or written to a file: it saves under its name.
bool HasFile(CDocument* document)
{
    // Drawings answer by their own flag; any other document counts as having a file when its path
    // name is not empty.
    if (auto* drawing = dynamic_cast<CNuvexDoc*>(document)) {
        return drawing->HasFile() != FALSE;
    }
    return !document->GetPathName().IsEmpty();
}

} // namespace

IMPLEMENT_DYNAMIC(CWindowsManager, CDialog)

BEGIN_MESSAGE_MAP(CWindowsManager, CDialog)
    ON_WM_DRAWITEM()
    ON_COMMAND(kWindowsManagerSave, OnSave)
    ON_COMMAND(kWindowsManagerNo, OnNo)
END_MESSAGE_MAP()

CWindowsManager::CWindowsManager(CWnd* parent, CAddinHost& host, CMDIFrameWnd* frame)
    : CDialog(kWindowsManagerDialog, parent), m_app(&host), m_frame(frame)
{
}

// Only the controls are bound; the dialog exchanges no data values.
void CWindowsManager::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kWindowsManagerList, m_list);
    DDX_Control(dx, kWindowsManagerLabel, m_label);
    DDX_Control(dx, kWindowsManagerSave, m_saveButton);
    DDX_Control(dx, kWindowsManagerNo, m_noButton);
    DDX_Control(dx, IDCANCEL, m_cancelButton);
}

// Each text comes from the host's language table, with the English default when the table has
// none. FillList may already end the dialog; SelectFirst then finds the list empty and does
// nothing.
BOOL CWindowsManager::OnInitDialog()
{
    CDialog::OnInitDialog();
    CLanguageTable& texts = m_app->LanguageTable();
    m_label.SetWindowText(texts.GetStaticText(kTextSaveChangesLabel, kDefaultSaveChangesLabel));
    m_saveButton.SetWindowText(texts.GetStaticText(kTextSaveButton, kDefaultSaveButton));
    m_noButton.SetWindowText(texts.GetStaticText(kTextNoButton, kDefaultNoButton));
    m_cancelButton.SetWindowText(texts.GetStaticText(kTextCancelButton, kDefaultCancelButton));
    FillList();
    SelectFirst();
    return TRUE;
}

// Walks the MDI client's children in window order. Each item keeps its child window's handle as
// item data, which DocumentOfItem and OnDrawItem read back. Two modified windows of one document
// give two items.
void CWindowsManager::FillList()
{
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    if (m_frame != nullptr && m_frame->m_hWndMDIClient != nullptr) {
        for (HWND child = ::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            // FromHandlePermanent gives null for windows with no permanent framework object, so
            // they are skipped like unmodified ones.
            auto* childFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
            CDocument* document = childFrame != nullptr ? childFrame->GetActiveDocument() : nullptr;
            if (document == nullptr || !document->IsModified()) {
                continue;
            }
            // Titles are cut to 255 characters; the zeroed buffer leaves an empty title when
            // reading fails.
            char title[kTitleSize] = {};
            ::GetWindowTextA(child, title, kTitleSize);
            const int index = m_list.AddString(title);
            // A negative index means AddString failed, so no data is attached.
            if (index >= 0) {
                m_list.SetItemData(index, reinterpret_cast<DWORD_PTR>(child));
            }
        }
    }
    // With no modified window, the dialog counts as a decision to close (TRUE, IDOK).
    if (m_list.GetCount() == 0) {
        m_app->SetSaveAllResult(TRUE);
        EndDialog(IDOK);
        return;
    }
    m_list.SetRedraw(TRUE);
}

void CWindowsManager::SelectFirst()
{
    if (m_list.GetCount() <= 0) {
        return;
    }
    // Drawing is held off until the old selection is cleared (-1 means every item) and item 0 is
    // selected.
    m_list.SetRedraw(FALSE);
    m_list.SetSel(-1, FALSE);
    m_list.SetSel(0, TRUE);
    m_list.SetRedraw(TRUE);
}

CDocument* CWindowsManager::DocumentOfItem(int index) const
{
    // The handle was stored by FillList. The window may be gone by now, so it is checked before
    // the frame is looked up.
    const auto child = reinterpret_cast<HWND>(m_list.GetItemData(index));
    if (child == nullptr || !::IsWindow(child)) {
        return nullptr;
    }
    auto* childFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
    return childFrame != nullptr ? childFrame->GetActiveDocument() : nullptr;
}

void CWindowsManager::OnSave()
{
    // Every listed document is saved, first to last (two windows of one
    // document save it once: the second finds it saved). A document that
    // cannot be saved, or whose file dialog is cancelled, keeps the program
    // running; the others are still saved.
    bool allSaved = true;
    const int count = m_list.GetCount();
    for (int i = 0; i < count; ++i) {
        // m_document names the document being saved only while this loop runs; it is reset to null
        // after it.
        m_document = DocumentOfItem(i);
        if (m_document == nullptr) {
            continue;
        }
        // The warning only informs; the document is still saved.
        if (HasActiveCommand(m_document)) {
            ::MessageBoxA(m_hWnd, kSaveActiveCommandWarning, kCaption, MB_OK);
        }
        // Skips documents saved meanwhile, such as one already saved through an earlier window.
        if (!m_document->IsModified()) {
            continue;
        }
        const CString path = m_document->GetPathName();
        // A document with a file saves under its path. Any other document passes null, so DoSave
        // asks for a name, and a cancelled dialog means it is not saved.
        const BOOL saved = HasFile(m_document) ? m_document->DoSave(path.GetString(), TRUE)
                                               : m_document->DoSave(nullptr, TRUE);
        // A save fails when DoSave returns FALSE or the document is still modified afterwards.
        if (!saved || m_document->IsModified()) {
            allSaved = false;
        }
    }
    m_document = nullptr;
    m_app->SetSaveAllResult(allSaved ? TRUE : FALSE);
    // E.g. with three documents and the second's file dialog cancelled, the first and third are
    // saved, the result is FALSE and the dialog ends with IDCANCEL.
    EndDialog(allSaved ? IDOK : IDCANCEL);
}

void CWindowsManager::OnNo()
{
    // The documents stay open, their changes in memory, but marked unmodified.
    m_app->SetSaveAllResult(TRUE);
    const int count = m_list.GetCount();
    for (int i = 0; i < count; ++i) {
        if (CDocument* document = DocumentOfItem(i)) {
            document->SetModifiedFlag(FALSE);
        }
    }
    EndDialog(IDOK);
}

void CWindowsManager::OnCancel()
{
    // The result is set before the base class ends the dialog with IDCANCEL.
    m_app->SetSaveAllResult(FALSE);
    CDialog::OnCancel();
}

void CWindowsManager::OnDrawItem(int id, DRAWITEMSTRUCT* item)
{
    // Other owner-drawn controls are left to the base class.
    if (id != kWindowsManagerList || item == nullptr) {
        CDialog::OnDrawItem(id, item);
        return;
    }
    // itemID is -1 (cast from unsigned) for an empty list's focus drawing; such and out-of-range
    // ids draw nothing.
    if (static_cast<int>(item->itemID) < 0 || static_cast<int>(item->itemID) >= m_list.GetCount()) {
        return;
    }
    HDC dc = item->hDC;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    HBRUSH brush = ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF textColour = ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    // Only a full redraw or a selection change repaints the background; a focus-only change keeps
    // it.
    if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        ::FillRect(dc, &item->rcItem, brush);
    }
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, textColour);
    CString text;
    m_list.GetText(static_cast<int>(item->itemID), text);
    // E.g. a 20-pixel item: the icon is 20×20 at left + 2, and the text starts at left + 24.
    const int height = item->rcItem.bottom - item->rcItem.top;
    RECT textRect = item->rcItem;
    textRect.left += height + kIconGap;
    ::DrawTextA(dc, text.GetString(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    const auto child = reinterpret_cast<HWND>(item->itemData);
    if (child != nullptr && ::IsWindow(child)) {
        // The window class's small icon; a window without one shows its text only.
        if (auto icon = reinterpret_cast<HICON>(::GetClassLongPtrA(child, GCLP_HICONSM))) {
            ::DrawIconEx(dc, item->rcItem.left + kIconLeft, item->rcItem.top, icon, height, height, 0, nullptr,
                         DI_NORMAL);
        }
    }
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    // The focus rectangle is drawn last, over the text and icon.
    if ((item->itemAction & ODA_FOCUS) != 0) {
        ::DrawFocusRect(dc, &item->rcItem);
    }
}
