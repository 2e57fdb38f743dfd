// CDocument: views, the file life cycle and the save-changes question.
#include "platform/framework/docview/document.h"

#include <string_view>

#include "platform/framework/docview/app.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/view.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_write.h"
#include "platform/user/commdlg.h"

// Keeps a document's list of views, its title and path, and its file life cycle: open, save and
// close, plus the question of whether to save changes. A view joins or leaves through AddView and
// RemoveView, which keep the view's back pointer and the list in step and call OnChangedViewList,
// which can close an auto-deleting document that has no views left. Loading reads the file through
// GetFile, Serialize and ReleaseFile. Saving serializes into memory and hands the bytes to
// ReplaceFile. Close and save commands pass through SaveModified before DoSave or OnCloseDocument
// act.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument()
{
    // Each view still listed has its back pointer cleared, so it does not point at the document
    // once it is destroyed.
    while (!m_viewList.IsEmpty()) {
        CView* view = m_viewList.RemoveHead();
        view->m_pDocument = nullptr;
    }
    // The template's list must lose this document too, or the template would hold a dangling
    // pointer.
    if (m_pDocTemplate != nullptr) {
        m_pDocTemplate->RemoveDocument(this);
    }
}

void CDocument::SetTitle(LPCSTR title)
{
    // A null title becomes an empty one.
    m_strTitle = title != nullptr ? title : "";
    // Frames showing the document put the new title in their caption.
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = GetNextView(position);
        if (CFrameWnd* frame = view->GetParentFrame()) {
            frame->OnUpdateFrameTitle(TRUE);
        }
    }
}

void CDocument::SetPathName(LPCSTR pathName, BOOL addToMRU)
{
    m_strPathName = pathName != nullptr ? pathName : "";
    // The title is the file's name without its folder.
    CString title = m_strPathName;
    // The last separator of either kind wins. For "C:\docs/a.txt", '/' at 7 beats '\' at 2, giving
    // the title "a.txt". With no separator, both finds give -1 and the whole path is the title.
    const int slash = std::max(title.ReverseFind('/'), title.ReverseFind('\\'));
    if (slash >= 0) {
        title = title.Mid(slash + 1);
    }
    SetTitle(title);
    // A path made empty (null or "") is never put in the recent-file list.
    if (addToMRU && !m_strPathName.IsEmpty()) {
        if (CWinApp* app = AfxGetApp()) {
            app->AddToRecentFileList(m_strPathName);
        }
    }
}

void CDocument::AddView(CView* view)
{
    // Adding a view that is already here does nothing, so the list never holds a view twice.
    if (view == nullptr || view->m_pDocument == this) {
        return;
    }
    // A view belongs to at most one document: it leaves its old one first, which may close that
    // document if it auto-deletes and this was its last view.
    if (view->m_pDocument != nullptr) {
        view->m_pDocument->RemoveView(view);
    }
    m_viewList.AddTail(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view)
{
    // Only a view whose back pointer names this document is removed.
    if (view == nullptr || view->m_pDocument != this) {
        return;
    }
    if (POSITION position = m_viewList.Find(view)) {
        m_viewList.RemoveAt(position);
    }
    view->m_pDocument = nullptr;
    // With the last view gone and m_bAutoDelete set, this closes and deletes the document, so a
    // caller must not touch the document after RemoveView.
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = GetNextView(position);
        // The sender already shows the change. A null sender means every view is updated.
        if (view != sender) {
            view->OnUpdate(sender, hint, hintObject);
        }
    }
}

void CDocument::OnChangedViewList()
{
    // Closes only when nothing is left to show the document. A document that does not delete
    // itself stays alive without views.
    if (m_viewList.IsEmpty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    // The frames' titles show the window numbers of several views.
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        if (CFrameWnd* frame = GetNextView(position)->GetParentFrame()) {
            frame->OnUpdateFrameTitle(TRUE);
        }
    }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    // Clearing the path makes the next Save go through Save As.
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

CFile* CDocument::GetFile(LPCSTR fileName, UINT flags, CFileException* error)
{
    // On a failed open, the unique_ptr frees the CFile. On success, the caller owns it and gives
    // it back through ReleaseFile.
    auto file = std::make_unique<CFile>();
    if (!file->Open(fileName, flags, error)) {
        return nullptr;
    }
    return file.release();
}

void CDocument::ReleaseFile(CFile* file, BOOL abort)
{
    if (file == nullptr) {
        return;
    }
    // The file is deleted after Abort or Close, even when Close throws.
    std::unique_ptr<CFile> owned(file);
    if (abort) {
        owned->Abort();
    } else {
        owned->Close();
    }
}

BOOL CDocument::OnOpenDocument(LPCSTR pathName)
{
    CFileException fileError;
    CFile* file = GetFile(pathName, CFile::modeRead | CFile::shareDenyWrite, &fileError);
    if (file == nullptr) {
        ReportSaveLoadException(pathName, &fileError, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // Old contents go before the read, so Serialize fills an empty document.
    DeleteContents();
    SetModifiedFlag(TRUE);  // a failed read leaves contents that are not the file's
    try {
        CArchive archive(file, CArchive::load);
        archive.m_pDocument = this;
        Serialize(archive);
        // The archive is closed before its file, so nothing it holds is left for a closed file.
        archive.Close();
        ReleaseFile(file, FALSE);
    } catch (const CException& error) {
        // Abort drops the file without the checks of Close, and DeleteContents throws away what
        // was half read. The modified flag stays TRUE.
        ReleaseFile(file, TRUE);
        DeleteContents();
        ReportSaveLoadException(pathName, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR pathName)
{
    // The stored form is made whole in memory first and then put in place
    // of the file by the one writer: a failure on the way leaves the file
    // as it was, never cut or empty.
    CMemFile stored;
    try {
        CArchive archive(&stored, CArchive::store);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
    } catch (const CException& error) {
        // A failure here happens before the disk is touched, so no file is changed.
        ReportSaveLoadException(pathName, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    const std::vector<BYTE>& bytes = stored.Bytes();
    const Status written =
        ReplaceFile(pathName != nullptr ? pathName : "",
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // A null path is passed as an empty name.
    if (!written.ok()) {
        const std::string message =
            DescribeFileError("document", pathName != nullptr ? pathName : "", written.error()) +
            "; it was not saved, and the file is as it was.";
        AfxMessageBox(message.c_str(), MB_ICONEXCLAMATION);
        return FALSE;
    }
    // The document counts as unchanged only once the bytes are on disk.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCSTR pathName, const CException* error, BOOL, UINT defaultPrompt)
{
    char message[512] = {0};
    CString text;
    // The exception's own text wins. Without an exception, or when it has no text, the default
    // prompt is formatted with the path.
    if (error != nullptr && error->GetErrorMessage(message, sizeof message)) {
        text = message;
    } else {
        AfxFormatString1(text, defaultPrompt, pathName);
    }
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

void CDocument::OnCloseDocument()
{
    // 1. Destroy every frame that shows this document; keep the document
    //    alive while its views go.
    const BOOL autoDelete = m_bAutoDelete;
    // Auto-delete is off while the views go, because RemoveView would otherwise reach
    // OnChangedViewList and delete the document in the middle of this loop.
    m_bAutoDelete = FALSE;
    while (!m_viewList.IsEmpty()) {
        CView* view = m_viewList.GetHead();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame != nullptr) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            view->DestroyWindow();
        }
        // A view that outlived its window leaves the list here.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) {
            RemoveView(view);
        }
    }
    // The saved value decides below whether the document deletes itself.
    m_bAutoDelete = autoDelete;
    // 2. Clean up and delete.
    DeleteContents();
    if (m_bAutoDelete) {
        delete this;
    }
}

BOOL CDocument::SaveModified()
{
    if (!IsModified()) {
        return TRUE;
    }
    // The name in the question is the file's name. An unsaved document uses its title, or the
    // string for an untitled one.
    CString name = m_strPathName;
    if (name.IsEmpty()) {
        name = m_strTitle;
        if (name.IsEmpty()) {
            AfxLoadString(AFX_IDS_UNTITLED, name);
        }
    } else {
        const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
        // With no separator, slash is -1 and Mid(0) keeps the whole path.
        name = name.Mid(slash + 1);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // Yes closes only when the save succeeds. A cancelled Save As or a failed write keeps the
        // document open.
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        // The box could not be shown: closing must not lose the changes.
        return FALSE;
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame)
{
    // Another frame still showing the document lets this one go.
    POSITION position = GetFirstViewPosition();
    while (position != nullptr) {
        CView* view = GetNextView(position);
        CFrameWnd* viewFrame = view->GetParentFrame();
        // Views with no frame do not count. For two frames A and B, closing A finds B's view and
        // lets A go without asking.
        if (viewFrame != nullptr && viewFrame != frame) {
            return TRUE;
        }
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoFileSave()
{
    // Without a path, DoSave asks for a name as Save As does.
    if (m_strPathName.IsEmpty()) {
        return DoSave(nullptr);
    }
    return DoSave(m_strPathName);
}

BOOL CDocument::DoSave(LPCSTR pathName, BOOL replace)
{
    CString newName = pathName != nullptr ? pathName : "";
    if (newName.IsEmpty()) {
        // Save As: propose the title with the template's extension.
        newName = m_strPathName;
        if (newName.IsEmpty()) {
            newName = m_strTitle;
            CString extension;
            // Only a name with no dot gets the template's extension, the first one of a list. With
            // ".txt;.text", "Untitled" becomes "Untitled.txt".
            if (m_pDocTemplate != nullptr && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt) &&
                !extension.IsEmpty() && newName.Find('.') < 0) {
                const int semicolon = extension.Find(';');
                newName += semicolon >= 0 ? extension.Left(semicolon) : extension;
            }
        }
        CWinApp* app = AfxGetApp();
        // A refused or cancelled dialog, or no application, ends the save with nothing written.
        if (app == nullptr ||
            !app->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                   OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate)) {
            return FALSE;
        }
    }
    if (!OnSaveDocument(newName)) {
        return FALSE;
    }
    // Save Copy As (replace FALSE) writes the file but keeps the document's name. Save As renames
    // it and adds the path to the recent-file list.
    if (replace) {
        SetPathName(newName);
    }
    return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* pExtra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The document's own map answers first, and its template only after that.
    if (CCmdTarget::OnCmdMsg(id, code, pExtra, handlerInfo)) {
        return TRUE;
    }
    return m_pDocTemplate != nullptr ? m_pDocTemplate->OnCmdMsg(id, code, pExtra, handlerInfo) : FALSE;
}

void CDocument::OnFileClose()
{
    // When the answer is Cancel, or a save fails, the document stays open.
    if (!SaveModified()) {
        return;
    }
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
