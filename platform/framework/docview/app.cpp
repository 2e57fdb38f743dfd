// CWinThread's message loop and CWinApp: templates, documents, the
// command line, help, message boxes and the accelerator and string helpers.
#include "platform/framework/docview/app.h"

#include <cstring>
#include <memory>

#include "platform/controls/controls.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/view.h"
#include "platform/kernel/help.h"
#include "platform/kernel/path.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/resource_records.h"
#include "platform/user/commdlg.h"
#include "platform/user/helppage.h"
#include "platform/user/keyboard.h"

// Gives both classes their run-time class records, with CWinApp's base recorded as CWinThread and
// CWinThread's as CCmdTarget.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The application object of the process: the one most recently
// constructed and still alive.
CWinApp* g_app = nullptr;

// The only two command codes WinHelpInternal acts on; OnHelp and OnHelpFinder pass them, and any
// other command is ignored.
constexpr UINT kHelpContext = 0x0001;
constexpr UINT kHelpFinder = 0x000B;

} // namespace

// CWinThread ------------------------------------------------------------------------

namespace {

// Whether `hwnd` is a combo box, or the edit of one, whose list is open.
bool IsInDroppedComboBox(HWND hwnd)
{
    // Checks the window itself and then its parent, so the edit control inside a combo box is
    // covered: an edit child has class "Edit" at level 0 and its combo box is found at level 1.
    // The loop stops early when GetParent yields null.
    for (int level = 0; level < 2 && hwnd != nullptr; ++level, hwnd = ::GetParent(hwnd)) {
        // Sixteen bytes hold the class name. A longer name is cut short by GetClassNameA and never
        // equals "ComboBox". Zero-filling keeps the buffer terminated if the call fails.
        char name[16]{};
        ::GetClassNameA(hwnd, name, sizeof(name));
        if (std::strcmp(name, "ComboBox") == 0) {
            // Stops at the first combo box found, so a closed list answers false without looking
            // further up.
            return ::SendMessageA(hwnd, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        }
    }
    return false;
}

} // namespace

// Returning FALSE makes AfxWinMain destroy any main window and return ExitInstance's result
// instead of entering Run, unless a derived class overrides it.
BOOL CWinThread::InitInstance() { return FALSE; }

// Answers the code PumpMessage stored from WM_QUIT's wParam, or 0 when no quit has arrived.
int CWinThread::ExitInstance() { return m_nExitCode; }

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    // Keys go to an open drop-down list first: while a combo box shows its
    // list, arrows move in it, Enter chooses and Esc closes it, and none of
    // them reaches a dialog's keyboard interface or an accelerator (Esc
    // would cancel the running command).
    if (msg->message >= WM_KEYDOWN && msg->message <= WM_SYSCHAR && IsInDroppedComboBox(msg->hwnd)) {
        // FALSE lets PumpMessage translate and dispatch the key normally, straight to the combo
        // box.
        return FALSE;
    }
    // The target window and its parents, up to the main window.
    HWND mainWnd = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    // Each window from the target up to the main window gets a chance. TRUE means one handled it,
    // and PumpMessage then neither translates nor dispatches the message.
    if (CWnd::WalkPreTranslateTree(mainWnd, msg)) {
        return TRUE;
    }
    // A message to another top-level window (a floating bar) still gets
    // the main window's accelerators.
    if (m_pMainWnd != nullptr && msg->hwnd != nullptr && ::GetAncestor(msg->hwnd, GA_ROOT) != mainWnd) {
        // Its answer becomes PumpMessage's decision whether to skip translation and dispatch.
        return m_pMainWnd->PreTranslateMessage(msg);
    }
    return FALSE;
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageA blocks until a message arrives and returns zero for WM_QUIT, whose wParam is the
    // exit code.
    if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) {
        m_nExitCode = static_cast<int>(m_msgCur.wParam);
        return FALSE;
    }
    // The message stays in m_msgCur because Run inspects it afterwards through IsIdleMessage.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // A mouse move that did not move, and the paint and timer messages of
    // the blinking caret, do not start a new idle phase.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        // Example: two WM_MOUSEMOVE messages arrive at (10,20) in a row. The first records the
        // point and restarts idle; the second matches it and does not. m_lastMousePoint starts at
        // (-1,-1), so a first move counts unless it lands exactly there.
        if (msg->pt.x == m_lastMousePoint.x && msg->pt.y == m_lastMousePoint.y) {
            return FALSE;
        }
        m_lastMousePoint = msg->pt;
        return TRUE;
    }
    // Any other message restarts idle processing, so Run calls OnIdle from count 0 again.
    return msg->message != WM_PAINT && msg->message != 0x0118 ? TRUE : FALSE;
}

BOOL CWinThread::OnIdle(LONG count)
{
    // Count is 0 on the first idle call after a message; a negative count is handled the same way.
    if (count <= 0) {
        // Bars, menus and titles of the main window follow the state.
        if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr && m_pMainWnd->IsWindowVisible()) {
            // The main window and then its descendants each receive WM_IDLEUPDATECMDUI, so frames
            // and bars can refresh their command states while the queue is empty.
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        // TRUE asks Run for a second idle call, this time with count 1.
        return TRUE;
    }
    if (count == 1) {
        // Because this runs only at count 1, the temporary maps are cleared once per idle phase,
        // after the UI update.
        AfxDeleteTempMaps();
    }
    // Any count of 1 or more ends the phase. Run's sequence per phase is: count 0 updates the UI,
    // count 1 clears the maps, then idle work stops.
    return FALSE;
}

int CWinThread::Run()
{
    // Idle starts true, so idle work runs before the first message. idleCount feeds OnIdle and is
    // reset whenever a message restarts idle.
    bool idle = true;
    LONG idleCount = 0;
    // After the inner pump empties the queue, control comes back here. If no message restarted
    // idle, idle stays false, the idle loop is skipped, and PumpMessage blocks in GetMessageA.
    for (;;) {
        // 1. Idle work while nothing waits.
        while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            // OnIdle runs only while PeekMessageA with PM_NOREMOVE finds nothing. The peek leaves
            // any waiting message for PumpMessage's GetMessageA.
            if (!OnIdle(idleCount++)) {
                idle = false;
            }
        }
        // 2. Messages until the queue is empty again.
        do {
            if (!PumpMessage()) {
                // WM_QUIT ends the loop, and Run returns ExitInstance's result. For CWinApp,
                // ExitInstance first saves the profile settings.
                return ExitInstance();
            }
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// CCommandLineInfo ---------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    // A null param is treated as an empty argument.
    const CString text = param != nullptr ? param : "";
    if (flag) {
        // Flags compare without regard to case, so "-PT" and "/pt" both match. Unknown flags are
        // ignored.
        if (text.CompareNoCase("pt") == 0) {
            m_nShellCommand = FilePrintTo;
            // Print-to expects three further plain arguments after the file: printer, driver and
            // port.
            m_printToArgs = 3;
        } else if (text.CompareNoCase("p") == 0) {
            m_nShellCommand = FilePrint;
        } else if (text.CompareNoCase("Register") == 0 || text.CompareNoCase("Regserver") == 0) {
            m_nShellCommand = AppRegister;
        } else if (text.CompareNoCase("Unregister") == 0 || text.CompareNoCase("Unregserver") == 0) {
            m_nShellCommand = AppUnregister;
        } else if (text.CompareNoCase("dde") == 0) {
            m_nShellCommand = FileDDE;
        } else if (text.CompareNoCase("Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            // Server starts hide the splash, and ParseCommandLine later turns a pending FileNew
            // into FileNothing.
            m_bShowSplash = FALSE;
        } else if (text.CompareNoCase("Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    // The first plain argument is the file; print-to takes three more.
    if (m_strFileName.IsEmpty()) {
        // FileNew becomes FileOpen, but a command already set by a flag such as "/p" is kept, so
        // "/p doc.txt" leaves FilePrint with doc.txt.
        m_strFileName = text;
        if (m_nShellCommand == FileNew) {
            m_nShellCommand = FileOpen;
        }
        m_bShowSplash = FALSE;
    } else if (m_nShellCommand == FilePrintTo && m_printToArgs > 0) {
        CString* parts[] = {&m_strPrinterName, &m_strDriverName, &m_strPortName};
        *parts[3 - m_printToArgs] = text;
        // Example: after "/pt a.doc", m_printToArgs is 3. The next plain arguments fill parts[0]
        // (printer), parts[1] (driver) and parts[2] (port), in that order. Once the count reaches
        // 0, further arguments are ignored.
        --m_printToArgs;
    }
}

// CWinApp ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR appName)
{
    if (appName != nullptr) {
        // Without a name, m_pszAppName stays null, and so do AfxGetAppName and message box
        // captions. The pointer refers into m_strAppName, so it is valid only while that string is
        // unchanged.
        m_strAppName = appName;
        m_pszAppName = m_strAppName.GetString();
    }
    // Every construction replaces the process-wide application pointer.
    g_app = this;
}

CWinApp::~CWinApp()
{
    // The application owns every template handed to AddDocTemplate and deletes it here.
    for (CDocTemplate* docTemplate : m_templates) {
        delete docTemplate;
    }
    m_templates.clear();
    // Clears the global only if no later CWinApp has replaced it.
    if (g_app == this) {
        g_app = nullptr;
    }
}

void CWinApp::SetCommandLine(int argc, const char* const* argv)
{
    // A repeated call replaces the previous arguments rather than adding to them.
    m_commandLine.clear();
    for (int i = 0; i < argc; ++i) {
        m_commandLine.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    // The folder the program was started in: the start-up may enter the
    // program's own folder before the command line's file is opened.
    m_startFolder = AbsolutePath(".");
}

CString CWinApp::CommandLineFile(const CString& name) const
{
    // A file named relative to where the person started the program is
    // that file, wherever the program has gone since.
    const char* text = name.GetString();
    // Empty names, absolute paths and a missing start folder pass through unchanged. Example: a
    // program started in /work and given "a.txt" yields AbsolutePath("/work/a.txt").
    if (text[0] == '\0' || text[0] == '/' || m_startFolder.empty()) {
        return name;
    }
    return CString(AbsolutePath(m_startFolder + "/" + text).c_str());
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    const int count = static_cast<int>(m_commandLine.size());
    for (int i = 0; i < count; ++i) {
        const char* param = m_commandLine[static_cast<size_t>(i)].GetString();
        BOOL flag = FALSE;
        // A leading '-' or '/' marks a flag and is stripped before ParseParam sees it.
        if (param[0] == '-' || param[0] == '/') {
            flag = TRUE;
            ++param;
        }
        // The last argument tells ParseParam whether this is the final element.
        info.ParseParam(param, flag, i == count - 1);
    }
    // A server start makes no document.
    if ((info.m_bRunEmbedded || info.m_bRunAutomated) && info.m_nShellCommand == CCommandLineInfo::FileNew) {
        // This check runs after all arguments, so order does not matter: "a.txt -Embedding" still
        // opens a.txt, because the file already changed FileNew to FileOpen.
        info.m_nShellCommand = CCommandLineInfo::FileNothing;
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // OnCmdMsg gives any ID_FILE_NEW handler in the routing first turn; only when none handles
        // it does the default OnFileNew run. Success is then judged by whether a main window
        // exists.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) {
            OnFileNew();
        }
        return m_pMainWnd != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FileOpen:
        // A relative name is resolved against the start folder before the templates are asked.
        return OpenDocumentFile(CommandLineFile(info.m_strFileName)) != nullptr ? TRUE : FALSE;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // Printing is not offered; the document is opened and the program
        // ends, as after printing.
        if (OpenDocumentFile(CommandLineFile(info.m_strFileName)) == nullptr) {
            return FALSE;
        }
        return FALSE;
    case CCommandLineInfo::FileDDE:
        // DDE starts keep the main window hidden and carry on.
        m_nCmdShow = SW_HIDE;
        return TRUE;
    case CCommandLineInfo::AppRegister:
        // Registration does nothing in this build of the shell calls; FALSE still ends the
        // program.
        RegisterShellFileTypes(TRUE);
        return FALSE;
    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        Unregister();
        return FALSE;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    // Reached only for a value outside the enum.
    return TRUE;
}

BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }

int CWinApp::ExitInstance()
{
    // Settings are saved before the exit code is fetched. This also happens when AfxWinMain exits
    // after a failed InitInstance.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    if (docTemplate != nullptr) {
        // LoadTemplate runs before the template becomes visible to OpenDocumentFile and the
        // position iterators. A null template is ignored.
        docTemplate->LoadTemplate();
        m_templates.push_back(docTemplate);
    }
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // Positions count from 1 so that null means "no more".
    return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& position) const
{
    // Example: with two templates, position 1 returns m_templates[0] and moves to 2. Position 2
    // returns m_templates[1] and sets position to null. Zero or any value past the count throws.
    const auto index = reinterpret_cast<uintptr_t>(position);
    if (index == 0 || index > m_templates.size()) {
        AfxThrowInvalidArgException();
    }
    CDocTemplate* docTemplate = m_templates[index - 1];
    position = index < m_templates.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return docTemplate;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR pathName)
{
    if (pathName == nullptr || *pathName == '\0') {
        return nullptr;
    }
    // 1. The template that knows the file best; an open document of that
    //    name is brought forward instead.
    CDocTemplate* best = nullptr;
    // A template must answer above noAttempt to be chosen. The strictly-greater test keeps the
    // earlier template when two tie.
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    CDocument* open = nullptr;
    for (CDocTemplate* docTemplate : m_templates) {
        CDocument* match = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(pathName, match);
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate;
            open = match;
        }
        // Once a template reports the file as already open, no later template is asked.
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            break;
        }
    }
    // The first view's parent frame is brought forward. A document with no views is still returned
    // as is.
    if (open != nullptr) {
        POSITION position = open->GetFirstViewPosition();
        if (position != nullptr) {
            CView* view = open->GetNextView(position);
            if (CFrameWnd* frame = view->GetParentFrame()) {
                frame->ActivateFrame();
            }
        }
        return open;
    }
    if (best == nullptr) {
        return nullptr;
    }
    // The chosen template creates or loads the document, and its result, possibly null, is
    // returned.
    return best->OpenDocumentFile(pathName);
}

void CWinApp::AddToRecentFileList(LPCSTR pathName)
{
    // Without a recent-file list, paths are silently not recorded.
    if (m_pRecentFileList != nullptr && pathName != nullptr) {
        m_pRecentFileList->Add(pathName);
    }
}

BOOL CWinApp::SaveAllModified()
{
    // Stops at the first template whose documents refuse, leaving later templates unasked.
    for (CDocTemplate* docTemplate : m_templates) {
        if (!docTemplate->SaveAllModified()) {
            return FALSE;
        }
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession)
{
    // Every template closes its documents, with endSession passed through unchanged.
    for (CDocTemplate* docTemplate : m_templates) {
        docTemplate->CloseAllDocuments(endSession);
    }
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT title, DWORD flags, BOOL openFile, CDocTemplate* docTemplate)
{
    // The filter of the template (or of every template for Open), then
    // all files.
    std::string filter;
    CString defaultExtension;
    auto addTemplate = [&](CDocTemplate* one) {
        CString name;
        CString extension;
        if (one->GetDocString(name, CDocTemplate::filterName) && !name.IsEmpty() &&
            one->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty()) {
            std::string patterns;
            std::string all = extension.GetString();
            size_t start = 0;
            // Splits the extension list on ';'. Example: filterName "Text" with filterExt
            // ".txt;.log" adds "Text\0*.txt;*.log\0". Empty pieces from ";;" are skipped.
            while (start <= all.size()) {
                size_t end = all.find(';', start);
                if (end == std::string::npos) {
                    end = all.size();
                }
                if (end > start) {
                    patterns += (patterns.empty() ? "*" : ";*") + all.substr(start, end - start);
                }
                start = end + 1;
            }
            filter += std::string(name.GetString()) + '\0' + patterns + '\0';
            // Only the first template with a usable filter sets the default extension, here
            // ".txt".
            if (defaultExtension.IsEmpty()) {
                const int semicolon = extension.Find(';');
                defaultExtension = semicolon >= 0 ? extension.Left(semicolon) : extension;
            }
        }
    };
    if (docTemplate != nullptr) {
        addTemplate(docTemplate);
    } else {
        for (CDocTemplate* one : m_templates) {
            addTemplate(one);
        }
    }
    CString allFilter;
    AfxLoadString(AFX_IDS_ALLFILTER, allFilter);
    // The filter is a list of NUL-terminated description and pattern pairs; the extra NUL after
    // the last pair ends the list, as the common file dialogs require.
    filter += std::string(allFilter.GetString()) + '\0' + "*.*" + '\0' + '\0';
    CString titleText;
    AfxLoadString(title, titleText);

    // The dialog edits the name in place in this 4096-byte buffer. snprintf cuts a longer starting
    // name short.
    char buffer[4096] = {0};
    snprintf(buffer, sizeof buffer, "%s", fileName.GetString());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = sizeof buffer;
    ofn.lpstrTitle = titleText.GetString();
    // OFN_EXPLORER is always added to the caller's flags, and Save dialogs also get the overwrite
    // prompt.
    ofn.Flags = flags | OFN_EXPLORER | (openFile ? 0 : OFN_OVERWRITEPROMPT);
    // The dialog takes the extension without its dot: ".txt" becomes "txt", while a lone "." is
    // left as it is.
    const CString extension = defaultExtension.GetLength() > 1 && defaultExtension[0] == '.' ? defaultExtension.Mid(1)
                                                                                              : defaultExtension;
    ofn.lpstrDefExt = extension.IsEmpty() ? nullptr : extension.GetString();
    const BOOL chosen = openFile ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    // On cancel or failure, fileName keeps its old value.
    if (chosen) {
        fileName = buffer;
    }
    return chosen;
}

void CWinApp::WinHelp(DWORD_PTR data, UINT command) { WinHelpInternal(data, command); }

void CWinApp::WinHelpInternal(DWORD_PTR, UINT command)
{
    // Only the two help commands open help; the data argument is ignored.
    if (command != kHelpContext && command != kHelpFinder) {
        return;
    }
    // Help requests open the help file's page through the platform.
    const char* file = m_pszHelpFilePath;
    if (file == nullptr || *file == '\0') {
        return;
    }
    ::ShowHelpPage(m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr, file);
}

HCURSOR CWinApp::LoadCursor(UINT id) const
{
    // Only the low 16 bits of id are used, passed as an integer resource name in the program's own
    // module.
    return ::LoadCursorA(m_hInstance, UserIntName(static_cast<WORD>(id)));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR id) const { return ::LoadCursorA(nullptr, id); }

HICON CWinApp::LoadIcon(UINT) const { return nullptr; }

void CWinApp::OnFileNew()
{
    // With no templates, File New does nothing.
    if (m_templates.empty()) {
        return;
    }
    // With several templates the first one is used; there is no chooser.
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString name;
    // Open uses every template's filter, hides the read-only box and requires an existing file.
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr)) {
        return;
    }
    OpenDocumentFile(name);
}

void CWinApp::OnFilePrintSetup() {}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd != nullptr) {
        // Closing goes through WM_CLOSE, so the main window runs its own close handling rather
        // than being destroyed directly.
        m_pMainWnd->SendMessage(WM_CLOSE);
    }
}

void CWinApp::OnHelp() { WinHelp(0, kHelpContext); }

void CWinApp::OnHelpFinder() { WinHelp(0, kHelpFinder); }

BOOL CWinApp::OnOpenRecentFile(UINT id)
{
    if (m_pRecentFileList == nullptr) {
        return FALSE;
    }
    // Example: the third recent-file command id gives index 2. Ids outside the list answer FALSE,
    // reporting the command as not handled.
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_pRecentFileList->GetCount()) {
        return FALSE;
    }
    // The path is a copy, so it stays valid when Remove below changes the list.
    const CString path = (*m_pRecentFileList)[index];
    if (OpenDocumentFile(path) == nullptr) {
        // A file that cannot be opened leaves the list.
        m_pRecentFileList->Remove(index);
    }
    // Answers TRUE even when opening failed, because the command was handled.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI)
{
    if (m_pRecentFileList == nullptr) {
        cmdUI->Enable(FALSE);
        return;
    }
    // The list itself fills in or disables the menu items.
    m_pRecentFileList->UpdateMenu(cmdUI);
}

// Process-wide helpers -------------------------------------------------------------

CWinApp* AfxGetApp() { return g_app; }

// Null when no application object exists.
CWnd* AfxGetMainWnd() { return g_app != nullptr ? g_app->GetMainWnd() : nullptr; }

HINSTANCE AfxGetInstanceHandle() { return g_app != nullptr ? g_app->m_hInstance : nullptr; }

HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

LPCSTR AfxGetAppName() { return g_app != nullptr ? g_app->m_pszAppName : nullptr; }

int AfxWinMain(int argc, const char* const* argv)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr) {
        return -1;
    }
    // The program name is dropped. With only argv[0], or no arguments at all, SetCommandLine gets
    // an empty list.
    app->SetCommandLine(argc > 1 ? argc - 1 : 0, argc > 1 ? argv + 1 : nullptr);
    // An exe name the application set earlier is kept.
    if (argc > 0 && argv != nullptr && app->m_pszExeName == nullptr) {
        app->m_pszExeName = argv[0];
    }
    if (!app->InitInstance()) {
        // A failed start-up destroys any main window it made, then returns ExitInstance's code.
        if (app->m_pMainWnd != nullptr) {
            app->m_pMainWnd->DestroyWindow();
        }
        return app->ExitInstance();
    }
    return app->Run();
}

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWnd* main = AfxGetMainWnd();
    LPCSTR caption = AfxGetAppName();
    // A default icon is added only when the caller chose none. OK and OK/Cancel get the
    // exclamation icon; Yes/No and Yes/No/Cancel get the question icon; other button sets get no
    // icon.
    if ((type & MB_ICONMASK) == 0) {
        const UINT buttons = type & MB_TYPEMASK;
        type |= buttons == MB_OK || buttons == MB_OKCANCEL ? MB_ICONEXCLAMATION : 0;
        type |= buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? MB_ICONQUESTION : 0;
    }
    // The help id argument plays no part in the box shown.
    return ::MessageBoxA(main != nullptr ? main->m_hWnd : nullptr, text, caption, type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId)
{
    CString text;
    AfxLoadString(promptId, text);
    // The default help id of -1 stands for the prompt id itself.
    return AfxMessageBox(text, type, helpId == static_cast<UINT>(-1) ? promptId : helpId);
}

void AfxFormatStrings(CString& result, LPCSTR format, const LPCSTR* texts, int count)
{
    std::string out;
    for (const char* p = format != nullptr ? format : ""; *p != '\0'; ++p) {
        // Example: "Open %1 in %2" with {"a.txt", "Pad"} gives "Open a.txt in Pad". A %N beyond
        // count, or with a null text, vanishes. "%0" and a trailing "%" are copied unchanged.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const int index = p[1] - '1';
            if (index < count && texts[index] != nullptr) {
                out += texts[index];
            }
            // Skips the digit. Only one digit is read, so "%12" becomes text 1 followed by "2".
            ++p;
        } else {
            out += *p;
        }
    }
    result = out;
}

void AfxFormatString1(CString& result, UINT formatId, LPCSTR text1)
{
    CString format;
    AfxLoadString(formatId, format);
    // The address of text1 serves as a one-element array.
    AfxFormatStrings(result, format, &text1, 1);
}

void AfxFormatString2(CString& result, UINT formatId, LPCSTR text1, LPCSTR text2)
{
    CString format;
    AfxLoadString(formatId, format);
    const LPCSTR texts[] = {text1, text2};
    AfxFormatStrings(result, format, texts, 2);
}

HACCEL AfxLoadAcceleratorTable(UINT id)
{
    // The table is looked up by its 16-bit id in the running program's own resources, the null
    // module.
    auto bytes = FindResourceBytes(nullptr, kResourceAccelerator, static_cast<WORD>(id));
    if (!bytes) {
        return nullptr;
    }
    auto entries = DecodeAccelerators(*bytes);
    // A table that fails to decode or has no entries yields null, just like a missing one.
    if (!entries || entries->empty()) {
        return nullptr;
    }
    std::vector<ACCEL> table;
    for (const AcceleratorEntry& entry : *entries) {
        // Each decoded entry's flags, key and command map one-to-one onto an ACCEL.
        table.push_back(ACCEL{entry.flags, entry.key, entry.command});
    }
    return ::CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
}
