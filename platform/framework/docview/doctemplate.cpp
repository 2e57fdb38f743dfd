// Document templates: making documents with their frames and views,
// opening files, and the single- and multi-document forms.
#include "platform/framework/docview/doctemplate.h"

#include "platform/framework/docview/app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/docview/view.h"
#include "platform/kernel/path.h"
#include "platform/user/keyboard.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

// The template owns the shared menu and accelerator table that LoadTemplate loads, and destroys
// them with itself.
CDocTemplate::~CDocTemplate()
{
    if (m_hMenuShared != nullptr) {
        ::DestroyMenu(m_hMenuShared);
    }
    if (m_hAccelTable != nullptr) {
        ::DestroyAcceleratorTable(m_hAccelTable);
    }
}

// Runs only once. m_loaded is set before loading, so a resource that fails to load is not tried
// again. The menu is detached from the local CMenu so that it outlives it and is destroyed by the
// destructor.
void CDocTemplate::LoadTemplate()
{
    if (m_loaded) {
        return;
    }
    m_loaded = true;
    m_strDocStrings.LoadString(m_nIDResource);
    CMenu menu;
    if (menu.LoadMenu(m_nIDResource)) {
        m_hMenuShared = menu.Detach();
    }
    m_hAccelTable = AfxLoadAcceleratorTable(m_nIDResource);
}

// Skips index parts separated by newlines and returns the part that follows. For "\nDoc\n\nText
// Files\n*.txt", filterExt (4) gives "*.txt" and docName gives "Doc". It returns FALSE, with text
// left empty, when the string has fewer parts.
BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const
{
    text.Empty();
    const CString& all = m_strDocStrings;
    int start = 0;
    for (int part = 0; part < index; ++part) {
        const int newline = all.Find('\n', start);
        if (newline < 0) {
            return FALSE;
        }
        start = newline + 1;
    }
    const int end = all.Find('\n', start);
    text = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
    return TRUE;
}

// The base only links the document back to this template; the derived templates also record it in
// their own lists.
void CDocTemplate::AddDocument(CDocument* document)
{
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    // The link is cleared only while it still points at this template, so a document that belongs
    // to another template stays linked to it.
    if (document->m_pDocTemplate == this) {
        document->m_pDocTemplate = nullptr;
    }
}

// Creates the object through the document runtime class and deletes anything that is not a
// CDocument. On success the document is registered through the virtual AddDocument.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == nullptr) {
        return nullptr;
    }
    CObject* object = m_pDocClass->CreateObject();
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsKindOf(RUNTIME_CLASS(CDocument))) {
        delete object;
        return nullptr;
    }
    auto* document = static_cast<CDocument*>(object);
    AddDocument(document);
    return document;
}

// The create context carries the document, the view class and this template into LoadFrame so that
// the frame can build its view for the document.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other)
{
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (m_pFrameClass == nullptr) {
        return nullptr;
    }
    CObject* object = m_pFrameClass->CreateObject();
    if (object == nullptr) {
        return nullptr;
    }
    if (!object->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
        delete object;
        return nullptr;
    }
    auto* frame = static_cast<CFrameWnd*>(object);
    // A frame that fails to load deletes itself (PostNcDestroy).
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible)
{
    frame->InitialUpdateFrame(document, makeVisible);
}

// First looks for an open document with an equal, non-empty path, then checks the filter
// extension. A file with a different extension still gets yesAttemptForeign. With the filter
// "*.txt;*.log", "notes.LOG" gives yesAttemptNative because the ending is compared ignoring case.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR pathName, CDocument*& match)
{
    match = nullptr;
    POSITION position = GetFirstDocPosition();
    while (position != nullptr) {
        CDocument* document = GetNextDoc(position);
        if (!document->GetPathName().IsEmpty() && document->GetPathName() == CString(pathName)) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    if (GetDocString(extension, filterExt) && !extension.IsEmpty()) {
        // The filter extension may list several, separated by ";".
        const std::string name = pathName != nullptr ? pathName : "";
        const std::string all = extension.GetString();
        size_t start = 0;
        // Using <= lets the loop also take the empty part after a trailing ';', which the empty
        // check then skips.
        while (start <= all.size()) {
            size_t end = all.find(';', start);
            if (end == std::string::npos) {
                end = all.size();
            }
            std::string one = all.substr(start, end - start);
            if (!one.empty() && one[0] == '*') {
                one.erase(0, 1);
            }
            if (!one.empty() && name.size() >= one.size() &&
                EqualsIgnoringCase(std::string_view(name).substr(name.size() - one.size()), one)) {
                return yesAttemptNative;
            }
            start = end + 1;
        }
    }
    return yesAttemptForeign;
}

// Stops at the first document whose SaveModified returns FALSE, so later documents are not asked.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION position = GetFirstDocPosition();
    while (position != nullptr) {
        CDocument* document = GetNextDoc(position);
        if (!document->SaveModified()) {
            return FALSE;
        }
    }
    return TRUE;
}

// Always takes the current head and then reads the head again, because OnCloseDocument may delete
// the document and change the list. A document still at the head afterwards is removed by hand so
// that the loop moves on.
void CDocTemplate::CloseAllDocuments(BOOL)
{
    while (POSITION position = GetFirstDocPosition()) {
        CDocument* document = GetNextDoc(position);
        document->OnCloseDocument();
        // A document that does not delete itself leaves the list here.
        if (GetFirstDocPosition() != nullptr) {
            POSITION again = GetFirstDocPosition();
            if (GetNextDoc(again) == document) {
                RemoveDocument(document);
            }
        }
    }
}

void CDocTemplate::SetServerInfo(UINT embeddedId, UINT inPlaceId, const CRuntimeClass* inPlaceFrameClass,
                                 const CRuntimeClass* inPlaceViewClass)
{
    m_nIDEmbeddingResource = embeddedId;
    m_nIDServerResource = inPlaceId;
    m_pOleFrameClass = inPlaceFrameClass;
    m_pOleViewClass = inPlaceViewClass;
}

namespace {

// Makes the document's frame, then reads or starts the document; undoes
// what was made when a step fails.
CDocument* OpenInNewFrame(CDocTemplate& docTemplate, CDocument* document, LPCSTR pathName, BOOL makeVisible)
{
    // The document's own flag is put back right after CreateNewFrame, whatever the outcome.
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
    CFrameWnd* frame = docTemplate.CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (frame == nullptr) {
        // No frame holds the document yet, so it is deleted directly.
        delete document;
        return nullptr;
    }
    if (pathName == nullptr) {
        docTemplate.SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            // On failure the frame just made is destroyed, and the null return tells the caller
            // that nothing was opened.
            frame->DestroyWindow();
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(pathName)) {
            frame->DestroyWindow();
            return nullptr;
        }
        // The path is set only after the document has been read successfully.
        document->SetPathName(pathName);
    }
    docTemplate.InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

} // namespace

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
    // The template's strings, menu and accelerators are loaded when it is built.
    LoadTemplate();
}

// Unlinks the remaining document with auto-delete turned off; the document itself is not deleted
// here.
CSingleDocTemplate::~CSingleDocTemplate()
{
    if (m_pOnlyDoc != nullptr) {
        m_pOnlyDoc->m_bAutoDelete = FALSE;
        RemoveDocument(m_pOnlyDoc);
    }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // BEFORE_START_POSITION serves as the single position while a document exists. GetNextDoc then
    // returns that document and ends the walk by setting the position to null.
    return m_pOnlyDoc != nullptr ? BEFORE_START_POSITION : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const
{
    CDocument* document = position == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

void CSingleDocTemplate::AddDocument(CDocument* document)
{
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document)
{
    CDocTemplate::RemoveDocument(document);
    if (m_pOnlyDoc == document) {
        m_pOnlyDoc = nullptr;
    }
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR pathName, BOOL makeVisible)
{
    // The first call creates the document and its frame; later calls reuse both.
    if (m_pOnlyDoc == nullptr) {
        CDocument* document = CreateNewDocument();
        if (document == nullptr) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        return OpenInNewFrame(*this, document, pathName, makeVisible);
    }
    // The one document is reused: it must be saved or given up first.
    CDocument* document = m_pOnlyDoc;
    if (!document->SaveModified()) {
        return nullptr;
    }
    if (pathName == nullptr) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            return nullptr;
        }
    } else {
        if (!document->OnOpenDocument(pathName)) {
            return nullptr;
        }
        document->SetPathName(pathName);
    }
    // The frame is found through the document's first view; with no view, no frame is updated.
    POSITION position = document->GetFirstViewPosition();
    if (position != nullptr) {
        CView* view = document->GetNextView(position);
        if (CFrameWnd* frame = view->GetParentFrame()) {
            InitialUpdateFrame(frame, document, makeVisible);
        }
    }
    return document;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString title;
    // Falls back to the AFX_IDS_UNTITLED string when the docName part is missing or empty.
    if (!GetDocString(title, docName) || title.IsEmpty()) {
        AfxLoadString(AFX_IDS_UNTITLED, title);
    }
    document->SetTitle(title);
}

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                     const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : CDocTemplate(resourceId, documentClass, frameClass, viewClass)
{
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Only unlinks the remaining documents; they are not deleted.
    while (!m_docList.IsEmpty()) {
        CDocument* document = m_docList.RemoveHead();
        document->m_pDocTemplate = nullptr;
    }
}

void CMultiDocTemplate::AddDocument(CDocument* document)
{
    CDocTemplate::AddDocument(document);
    // Find keeps a document from being listed twice when it is added again.
    if (m_docList.Find(document) == nullptr) {
        m_docList.AddTail(document);
    }
}

void CMultiDocTemplate::RemoveDocument(CDocument* document)
{
    CDocTemplate::RemoveDocument(document);
    if (POSITION position = m_docList.Find(document)) {
        m_docList.RemoveAt(position);
    }
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR pathName, BOOL makeVisible)
{
    // Every call makes a new document in a new frame; nothing is reused.
    CDocument* document = CreateNewDocument();
    if (document == nullptr) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    return OpenInNewFrame(*this, document, pathName, makeVisible);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document)
{
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) {
        AfxLoadString(AFX_IDS_UNTITLED, title);
    }
    CString numbered;
    // The counter is never reset, so numbers keep rising after documents close. The number follows
    // the name with no space between them.
    numbered.Format("%s%u", title.GetString(), ++m_nUntitledCount);
    document->SetTitle(numbered);
}
