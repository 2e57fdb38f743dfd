// CNuvexApp: start-up, the message map, idle processing, the closing check
// and shut-down.
#include "host/app/nuvex_app.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/app/drawing_template.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/dialogs/file_filters.h"
#include "host/shell/addin_host/help_router.h"
#include "host/shell/application/host_application.h"
#include "host/shell/language/menu_translation.h"
#include "host/shell/dialogs/options_dialog.h"
#include "host/shell/panes/properties_page.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/dialogs/windows_manager.h"
#include "host/view/platform_save_prompts.h"
#include "host/view/print_commands.h"
#include "platform/framework/dialogs/dialog.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/filefind.h"
#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/user/commdlg.h"
#include "platform/user/winuser.h"

namespace {

// The main frame's style as start-up loads it: overlapped window with the
// document's name added to the title.
constexpr DWORD kMainFrameLoadStyle = 0x00CF8000;
// The owner-drawn menus' look.
constexpr int kMenuDrawMode = 8;
constexpr const char* kApplicationName = "nuvex";
constexpr const char* kDrawingExtension = "nvx";
constexpr const char* kDialogNotCreated = "Dialog box could not be created!";

// The standard command line, where a file is never taken for a switch: the
// switches keep their "/" and "-" forms, an argument whose "/" begins a
// path (it names a file, or holds further separators) is the file to open,
// and so is one that begins with "-" and names a file in the folder the
// program was started in. "--" ends the switches: every argument after it
// is a file, whatever it begins with. Any other argument that begins with
// "/" or "-" is no switch the program knows and no file: it is kept, to be
// told, as written. One file is opened; every further one is kept, to be
// told, as well.
class CNuvexCommandLineInfo : public CCommandLineInfo {
public:
    explicit CNuvexCommandLineInfo(const CWinApp& app) : m_app(app) {}

    // Called once for each argument, in order.
    void ParseParam(const char* param, BOOL flag, BOOL last) override
    {
        const size_t index = m_next++;
        const std::string written =
            index < m_app.m_commandLine.size() ? m_app.m_commandLine[index].GetString() : std::string(param);
        if (!m_switchesEnded && written == "--") {
            m_switchesEnded = true;
            return;
        }
        if (m_switchesEnded || !flag) {
            TakeFile(written, last);
            return;
        }
        if (param != nullptr && !IsSwitch(param)) {
            const bool fromRoot = !written.empty() && written.front() == '/';
            if (fromRoot && (std::strchr(param, '/') != nullptr ||
                             GetFileAttributesA(written.c_str()) != INVALID_FILE_ATTRIBUTES)) {
                TakeFile(written, last);
                return;
            }
            if (!fromRoot &&
                GetFileAttributesA(m_app.CommandLineFile(written.c_str()).GetString()) != INVALID_FILE_ATTRIBUTES) {
                TakeFile(written, last);
                return;
            }
            unknown.push_back(written);
            return;
        }
        CCommandLineInfo::ParseParam(param, flag, last);
    }

    // The arguments that are neither a known switch nor a file, as they
    // were written, in order; and the files after the one opened.
    std::vector<std::string> unknown;
    std::vector<std::string> unused;

private:
    // The file to open, or (print-to takes the printer's names after it) a
    // further one, which is not used.
    void TakeFile(const std::string& written, BOOL last)
    {
        if (!m_strFileName.IsEmpty() && m_nShellCommand != FilePrintTo) {
            unused.push_back(written);
            return;
        }
        CCommandLineInfo::ParseParam(written.c_str(), FALSE, last);
    }

    static bool IsSwitch(const char* text)
    {
        for (const char* name : {"pt", "p", "Register", "Regserver", "Unregister", "Unregserver", "dde", "Embedding",
                                 "Automation"}) {
            if (EqualsIgnoringCase(text, name)) {
                return true;
            }
        }
        return false;
    }

    const CWinApp& m_app;
    size_t m_next = 0;
    bool m_switchesEnded = false;
};

// "a", "a" and "b", "a", "b" and "c".
std::string QuotedList(const std::vector<std::string>& items)
{
    std::string quoted;
    for (size_t i = 0; i < items.size(); ++i) {
        quoted += i == 0 ? "" : (i + 1 == items.size() ? " and " : ", ");
        quoted += "\"" + items[i] + "\"";
    }
    return quoted;
}

// What the command line held that was not used, and why; empty when
// everything was.
std::string UnusedArgumentsText(const CNuvexCommandLineInfo& commandLine)
{
    std::string text;
    if (!commandLine.unknown.empty()) {
        const bool one = commandLine.unknown.size() == 1;
        text = "The command line holds " + QuotedList(commandLine.unknown) + (one ? ", which is" : ", which are") +
               " neither a switch the program knows (/Embedding, /Automation, /Register, /Unregister, /dde, /p, "
               "/pt) nor a file that is there: " +
               (one ? "it was" : "they were") + " not used.";
    }
    if (!commandLine.unused.empty()) {
        text += text.empty() ? "" : " ";
        text += "The command line names more than one file: only \"" +
                std::string(commandLine.m_strFileName.GetString()) + "\" is opened, " +
                QuotedList(commandLine.unused) + (commandLine.unused.size() == 1 ? " was" : " were") + " not used.";
    }
    return text;
}

} // namespace

// The save dialog of drawings is the application's file dialog, which also
// offers the file types add-ins save.
class CProgramSavePrompts : public CPlatformSavePrompts {
public:
    explicit CProgramSavePrompts(CNuvexApp& app) : CPlatformSavePrompts(nullptr, kApplicationName, kDrawingExtension), m_app(app) {}
    bool AskSaveFileName(std::string& path, bool saveAs) override
    {
        CString name = path.c_str();
        if (!m_app.PromptForFileName(name, saveAs ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY, OFN_PATHMUSTEXIST, FALSE,
                                     nullptr)) {
            return false;
        }
        path = name.GetString();
        return true;
    }

private:
    CNuvexApp& m_app;
};

BEGIN_MESSAGE_MAP(CNuvexApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
    ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
    ON_COMMAND(kOptionsCommand, OnOptions)
END_MESSAGE_MAP()

CNuvexApp::CNuvexApp() : CWinApp(kApplicationName) {}

CNuvexApp::~CNuvexApp() = default;

BOOL CNuvexApp::InitInstance()
{
    // 1-2. The program folder becomes the current directory, so that the
    // language, add-in, configuration and help folders are found in it;
    // then the language table.
    UseProgramFolder();
    OnStartupStep(StartupStep::ProgramFolder);
    LoadLanguageChoice();
    // What the settings file and the language files could not give is told
    // on stderr now and in the first message box.
    ReportStoreProblems();
    OnStartupStep(StartupStep::LanguageLoaded);

    // 3-5. OLE, the control containers and the profile.
    if (!AfxOleInit()) {
        AfxMessageBox(kOleFailedMessage);
        return FALSE;
    }
    AfxEnableControlContainer();
    OnStartupStep(StartupStep::OleReady);
    SetRegistryKey(kProfileKey);
    LoadStdProfileSettings(kRecentFiles);
    OnStartupStep(StartupStep::ProfileLoaded);

    // 7-9. One template of drawings, whose shared menu is the main menu that
    // add-ins extend, connected to the OLE server's class id.
    m_prompts = std::make_unique<CProgramSavePrompts>(*this);
    m_closeFlow = std::make_unique<CFrameworkCloseFlow>(*m_prompts);
    CNewMenu::SetMenuDrawMode(kMenuDrawMode);
    auto* drawings = new CDrawingTemplate(kDrawingResource, *this, m_closeFlow.get());
    AddDocTemplate(drawings);
    // The drawings' menu items show the "Standard" toolbar's icons.
    drawings->m_NewMenuShared.LoadToolBar(kMainFrameResource);
    SetMainMenu(drawings->m_hMenuShared);
    OnStartupStep(StartupStep::TemplateAdded);
    m_server.ConnectTemplate(kServerClassId, drawings, FALSE);
    COleTemplateServer::RegisterAll();
    OnStartupStep(StartupStep::ServerConnected);

    // 10. The event source, with its point for IDispatch sinks.
    HostApplication()->CreateEventSource();
    OnStartupStep(StartupStep::EventSourceMade);

    // 11. The main frame, which opens the files dropped on it from the
    // desktop.
    auto* frame = new CMainFrame(*this);
    if (!frame->LoadFrame(kMainFrameResource, kMainFrameLoadStyle)) {
        delete frame;
        return FALSE;
    }
    frame->DragAcceptFiles(TRUE);
    m_pMainWnd = frame;
    SetMainFrame(frame);
    OnStartupStep(StartupStep::MainFrameCreated);

    // 12. The menus in the chosen language: the drawings' and the frame's own.
    // (The frame translated its own menu while it was created.)
    ApplyMenuLanguage(drawings->m_hMenuShared);
    frame->DrawMenuBar();

    // 13. Add-ins see the 25 built-in variables when they connect and
    // register their own after them.
    LoadAddins();
    OnStartupStep(StartupStep::AddinsLoaded);
    RegisterSystemVariables();
    OnStartupStep(StartupStep::VariablesRegistered);
    ConnectAddins();
    OnStartupStep(StartupStep::AddinsConnected);

    // 14. The bar layout, once the add-ins have added their bars.
    frame->LoadBarLayout(kBarLayoutSection);
    OnStartupStep(StartupStep::BarLayoutRestored);

    // 15-16. The command line; an embedded or automated start stays hidden.
    EnableShellOpen();
    CNuvexCommandLineInfo commandLine(*this);
    ParseCommandLine(commandLine);
    OnStartupStep(StartupStep::CommandLineParsed);
    // What the person gave and the start does not use is told.
    if (const std::string unused = UnusedArgumentsText(commandLine); !unused.empty()) {
        ReportProblem(unused);
    }
    if (commandLine.m_bRunEmbedded || commandLine.m_bRunAutomated) {
        return TRUE;
    }

    // 17-18. The server's registry entries, then what the command line
    // asks for (a new drawing, or the file it names).
    m_server.UpdateRegistry(OAT_INPLACE_SERVER);
    if (!ProcessShellCommand(commandLine)) {
        return FALSE;
    }
    OnStartupStep(StartupStep::ShellCommandDone);

    // 19-20. The properties page, then the main window: maximised the first
    // time, later where the person left it.
    ShowPropertiesPanel();
    frame->ShowAtKeptPlace();
    frame->UpdateWindow();
    OnStartupStep(StartupStep::MainWindowShown);
    // From now on problems with the program's files are shown as they come,
    // those of the start-up first.
    ShowProblemsWith([this](const std::string& text) { m_prompts->ShowMessage(text, PromptButtons::Ok); });
    return TRUE;
}

void CNuvexApp::OnFilePrintSetup() { RunPrintSetupDialog(m_pMainWnd, CurrentPrintPageSetup()); }

BOOL CNuvexApp::OnIdle(LONG count)
{
    CNuvexDoc* document = GetActiveDocument();
    if (document != nullptr && document->IsRedrawPending()) {
        document->ClearRedrawPending();
        document->UpdateAllViews(nullptr);
        return TRUE;
    }
    return CWinApp::OnIdle(count);
}

int CNuvexApp::ExitInstance()
{
    SaveAddinConfigs();
    // A settings file that could not take the bar layout or the recent
    // files says so.
    ReportStoreProblems();
    DestroyHostApplication();
    return CWinApp::ExitInstance();
}

BOOL CNuvexApp::SaveAllModified()
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    int modified = 0;
    if (frame != nullptr && frame->m_hWndMDIClient != nullptr) {
        for (HWND child = ::GetWindow(frame->m_hWndMDIClient, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            auto* childFrame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(child));
            CDocument* document = childFrame != nullptr ? childFrame->GetActiveDocument() : nullptr;
            if (document == nullptr) {
                continue;
            }
            // A running command has to end first, in whichever drawing.
            if (auto* drawing = dynamic_cast<CNuvexDoc*>(document); drawing != nullptr && drawing->IsCommandActive()) {
                const char* text = LanguageTable().GetStaticText(kActiveCommandText, kActiveCommandDefault);
                ::MessageBoxA(m_pMainWnd->GetSafeHwnd(), text, kApplicationName, MB_OK | MB_ICONWARNING);
                return FALSE;
            }
            if (document->IsModified()) {
                ++modified;
            }
        }
    }
    if (modified == 0) {
        return TRUE;
    }
    // The modified drawings are offered for saving in one dialog, which
    // leaves its decision in the save-all result.
    SetSaveAllResult(FALSE);
    CWindowsManager dialog(m_pMainWnd, *this, frame);
    if (dialog.DoModal() == -1) {
        ::MessageBoxA(m_pMainWnd->GetSafeHwnd(), kDialogNotCreated, kApplicationName, MB_OK);
    }
    return SaveAllResult() != 0 ? TRUE : FALSE;
}

BOOL CNuvexApp::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    if (id >= kFirstHostCommandId && id < kEndHostCommandIds && (code == CN_UPDATE_COMMAND_UI || code == CN_COMMAND)) {
        CWinApp::OnCmdMsg(id, code, extra, handlerInfo);
        return TRUE;
    }
    return CWinApp::OnCmdMsg(id, code, extra, handlerInfo);
}

void CNuvexApp::OnAppAbout()
{
    CDialog about(kAboutDialog, m_pMainWnd);
    about.DoModal();
}

void CNuvexApp::WinHelp(DWORD_PTR data, UINT command)
{
    RouteHelp(*this, GetActiveDocument(), m_bHelpMode, data, command);
}

void CNuvexApp::ApplyMenuLanguage(HMENU menu) { ::ApplyMenuLanguage(LanguageTable(), menu); }

BOOL CNuvexApp::DoPromptFileName(CString& fileName, UINT title, DWORD flags, BOOL openFile, CDocTemplate* docTemplate)
{
    return PromptForFileName(fileName, title, flags, openFile, docTemplate);
}

BOOL CNuvexApp::PromptForFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openDialog,
                                  CDocTemplate* onlyTemplate)
{
    std::vector<FileDialogFilter> filters;
    std::string defaultExtension;
    auto addTemplate = [&](CDocTemplate* one) {
        FileDialogFilter filter;
        if (one != nullptr && TemplateFilter(*one, filter)) {
            if (defaultExtension.empty()) {
                // "*.nvx;..." gives "nvx".
                defaultExtension = filter.patterns.substr(2, filter.patterns.find(';') - 2);
            }
            filters.push_back(std::move(filter));
        }
    };
    if (onlyTemplate != nullptr) {
        addTemplate(onlyTemplate);
    } else {
        for (CDocTemplate* one : m_templates) {
            addTemplate(one);
        }
    }
    AppendFileTypeFilters(filters, FileTypes(), openDialog != FALSE);
    CString allFiles;
    AfxLoadString(AFX_IDS_ALLFILTER, allFiles);
    filters.push_back({allFiles.GetString(), "*.*"});
    const std::string filterText = JoinFileFilters(filters);
    CString titleText;
    AfxLoadString(titleId, titleText);

    std::vector<char> buffer(4096, '\0');
    std::snprintf(buffer.data(), buffer.size(), "%s", fileName.GetString());
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filterText.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = titleText.IsEmpty() ? nullptr : titleText.GetString();
    ofn.Flags = flags | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
    ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    const BOOL chosen = openDialog ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    if (chosen) {
        fileName = buffer.data();
    }
    return chosen;
}

void CNuvexApp::OnOptions()
{
    COptionsDialog dialog(m_pMainWnd, LanguageTable());
    if (dialog.DoModal() != IDOK || dialog.m_language.IsEmpty()) {
        return;
    }
    // Takes effect at the next start: nothing is reloaded now.
    const std::string key = LanguageTable().GetLNameKey(dialog.m_language.GetString(), "");
    if (!key.empty()) {
        SaveLanguageChoice(key);
    }
}

void CNuvexApp::ShowPropertiesPanel()
{
    CNuvexDoc* document = GetActiveDocument();
    const PropertiesPage page = ::ShowPropertiesPanel(HostApplication(), document != nullptr ? document->GetHostDocument() : nullptr,
                                                      LanguageTable());
    SetPropertiesPane(page.group, page.item);
    m_propertiesPanel = page.panel;
    m_selectedCount = page.selectedCount;
}
