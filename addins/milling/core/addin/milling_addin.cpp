// CMillingAddin: connection to the host, help, the context menu and the
// postprocessor plug-ins.
#include "addins/milling/core/addin/milling_addin.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "addins/milling/core/addin/addin_event_sink.h"
#include "addins/milling/core/addin/addin_resources.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "icontrols.h"
#include "platform/base/boundary.h"
#include "platform/com/connpoint.h"
#include "platform/kernel/help.h"
#include "platform/user/commdlg.h"
#include "platform/user/helppage.h"
#include "platform/kernel/module.h"

namespace {

// Kept with forward slashes and no trailing slash. It stays empty until the host gives a folder,
// and paths built from it are then relative.
std::string g_programFolder;
// The add-in objects of this module alive now, so that an IAddin the host
// hands back can be told from another module's.
std::set<const IAddin*>& LiveAddins()
{
    // A function-local static, built on first use, so it exists before the first add-in is
    // constructed.
    static std::set<const IAddin*> addins;
    return addins;
}

// Pane group flags: dock left, tabs, may dock left and right.
constexpr LONG kWorkshopFlags = 0x311;
// Page kinds for AddPaneItem: the Features page is a tree, NC code is a text page and Properties
// is a control panel.
constexpr LONG kTreePage = 1;
constexpr LONG kTextPage = 2;
constexpr LONG kControlPanelPage = 4;
// Item flag passed to AddMenuSeparator.
constexpr LONG kSeparatorItem = 0x800;
// Button state and styles for AddButton: every button is enabled, and it is either plain or a
// separator.
constexpr BYTE kButtonEnabled = 4;
constexpr BYTE kButtonPlain = 0;
constexpr BYTE kButtonSeparator = 1;

// One command as Connect registers it, in registration order.
struct CommandRegistration {
    long command;
    int bitmap;        // the command's image resource
    long toolbarText;  // MENUITEM id of the toolbar button's text
    long menuText;     // MENUITEM id of the menu item's text
    const char* text;  // English default of both
    // Class the host is told to use for this command number.
    const GUID* classId;
    // When set, a menu separator and a toolbar separator follow this command.
    bool separatorAfter;
};

// Registration order is also the order of the menu items and buttons. Save NC File shares the NC
// file class with Open NC File, and curve milling has no row, so Connect gives it no button or
// menu item.
constexpr CommandRegistration kCommands[] = {
    {kCommandAddOperation, 6017, 101, 101, "Add Milling 2.5D Operation", &CLSID_AddOperationCommand, false},
    {kCommandToolStore, 6002, 100, 100, "Toolstore", &CLSID_ToolStoreCommand, false},
    {kCommandMachineSettings, 6027, 210, 99, "Machine postprocesor settings...",
     &CLSID_PostprocessorSettingsCommand, false},
    {kCommandOpenNcFile, 6014, 104, 104, "Open NC File", &CLSID_NcFileCommand, true},
    {kCommandContourMilling, 6019, 102, 102, "Add a contour milling operation", &CLSID_ContourMillingCommand,
     false},
    {kCommandPocketMilling, 6020, 103, 103, "Add a pocket milling operation", &CLSID_PocketMillingCommand, true},
    {kCommandSimulation, 6030, 106, 106, "Simulate current phase", &CLSID_SimulationCommand, false},
    {kCommandSaveNcFile, 6015, 105, 105, "Save NC File", &CLSID_NcFileCommand, false},
};

struct HelpTopic {
    long command;
    const char* topic;
};

// Help is looked up by command number. Both NC file commands share one page, and a command not in
// this table opens no help.
constexpr HelpTopic kHelpTopics[] = {
    {kCommandAddOperation, "operation.htm"},      {kCommandCurveMilling, "curve_feature.htm"},
    {kCommandContourMilling, "contour_feature.htm"}, {kCommandPocketMilling, "pocket_feature.htm"},
    {kCommandSimulation, "simulation.htm"},       {kCommandToolStore, "toolstore.htm"},
    {kCommandMachineSettings, "postprocessor.htm"}, {kCommandOpenNcFile, "ncfile.htm"},
    {kCommandSaveNcFile, "ncfile.htm"},
};

} // namespace

const std::string& StrimoProgramFolder() { return g_programFolder; }

void SetStrimoProgramFolder(const std::string& folder)
{
    g_programFolder = folder;
    std::replace(g_programFolder.begin(), g_programFolder.end(), '\\', '/');
    while (g_programFolder.size() > 1 && g_programFolder.back() == '/')
        g_programFolder.pop_back();
}

std::vector<LanguageProblem> LoadAddinLanguage(IHostApplication* host, CLanguageTable& table)
{
    char chosen[1024] = "EN";
    char fallback[1024] = "EN";
    // Both languages default to EN. A host answer is cut at the buffer's last byte, and an empty
    // answer also falls back to EN.
    if (host != nullptr && SUCCEEDED(host->GetLanguage(chosen, fallback))) {
        chosen[sizeof chosen - 1] = '\0';
        fallback[sizeof fallback - 1] = '\0';
    }
    table.SetChosenLanguage(chosen[0] != '\0' ? chosen : "EN");
    table.SetDefaultLanguage(fallback[0] != '\0' ? fallback : "EN");
    const std::string& folder = StrimoProgramFolder();
    const std::string path = folder.empty() ? std::string("Language/strimo.txt") : folder + "/Language/strimo.txt";
    table.Load(path.c_str(), FALSE);
    // Whatever the table recorded while loading goes back to the caller, which Connect turns into
    // one message box.
    return table.TakeProblems();
}

CMillingAddin* AddinWithLanguage(IHostDocument* document, CLanguageTable& table)
{
    IHostApplication* host = nullptr;
    CMillingAddin* addin = CMillingAddin::FromDocument(document, &host);
    // The host comes from the document, and the table is loaded from it even when no add-in is
    // found.
    LoadAddinLanguage(host, table);
    return addin;
}

HWND FirstViewWindow(IHostDocument* document)
{
    IHostView* view = nullptr; // borrowed from the document
    HWND window = nullptr;
    // A null document or a document without a view gives a null window.
    if (document != nullptr && SUCCEEDED(document->GetFirstView(&view)) && view != nullptr)
        view->GetWindow(&window);
    return window;
}

std::string AddinHelpPath(const std::string& language, const char* topic)
{
    // Language "DE" and topic "ncfile.htm" give help\DE\nuvex.chm::/khtml/ncfile.htm, a page
    // inside a compiled help file.
    return "help\\" + language + "\\nuvex.chm::/khtml/" + topic;
}

void ShowAddinHelp(const std::string& language, const char* topic)
{
    ShowHelpPage(nullptr, AddinHelpPath(language, topic).c_str());
}

// Every constructed add-in is listed so that FromInterface can tell pointers to live objects of
// this class from others.
CMillingAddin::CMillingAddin() { LiveAddins().insert(this); }

CMillingAddin::~CMillingAddin()
{
    // Leaves the list first so no lookup returns an object being torn down. The event sink is
    // dropped before any plug-in library is freed.
    LiveAddins().erase(this);
    m_eventSink.Reset();
    // The postprocessors' code lives in the plug-ins, so they go first.
    m_postprocessors.clear();
    for (HMODULE plugin : m_plugins)
        FreeLibrary(plugin);
}

CMillingAddin* CMillingAddin::FromInterface(IAddin* addin)
{
    // Only a pointer found in the set is cast back; an IAddin of any other module gives null.
    if (addin == nullptr || LiveAddins().count(addin) == 0)
        return nullptr;
    return static_cast<CMillingAddin*>(addin);
}

CMillingAddin* CMillingAddin::FromHost(IHostApplication* host)
{
    if (host == nullptr)
        return nullptr;
    IAddin* addin = nullptr;
    // Asks the host for the object registered under the add-in's own class id, then checks that it
    // is one of this module's add-ins.
    if (FAILED(host->GetAddin(CLSID_StrimoAddin, &addin)))
        return nullptr;
    return FromInterface(addin);
}

CMillingAddin* CMillingAddin::FromDocument(IHostDocument* document, IHostApplication** host)
{
    IHostApplication* application = nullptr;
    if (document != nullptr)
        document->GetApplication(&application);
    // The application is handed back even when no add-in is found, so callers can still use the
    // host.
    if (host != nullptr)
        *host = application;
    return FromHost(application);
}

CMillingAddin* CMillingAddin::OfDocument(IHostDocument* document)
{
    if (CMillingAddin* addin = FromDocument(document))
        return addin;
    // With a null document, the single live add-in is used when exactly one exists; with none or
    // several the answer is null.
    if (document == nullptr && LiveAddins().size() == 1)
        return static_cast<CMillingAddin*>(const_cast<IAddin*>(*LiveAddins().begin()));
    return nullptr;
}

HRESULT CMillingAddin::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IAddin) {
        *out = static_cast<IAddin*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CMillingAddin::AddRef() { return static_cast<ULONG>(++m_references); }

ULONG CMillingAddin::Release()
{
    // Deleting at zero also unlists the object, through the destructor.
    if (--m_references == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(m_references);
}

HRESULT CMillingAddin::Connect(IHostApplication* host)
{
    return GuardedCall("CMillingAddin::Connect", [&]() -> HRESULT {
        if (host == nullptr)
            return E_POINTER;
        m_host = host;
        // The language file and the plug-ins lie under the program folder, so
        // it is asked for before anything is read.
        char folder[4096] = {};
        // The folder is taken only when the host answers. Otherwise the earlier folder stays,
        // which is empty at first.
        if (SUCCEEDED(host->GetProgramFolder(folder))) {
            folder[sizeof folder - 1] = '\0';
            SetStrimoProgramFolder(folder);
        }
        // A language file that cannot be read is told once, here; the
        // English texts stand in for it.
        std::string problems;
        for (const std::string& problem : LanguageProblemTexts(LoadAddinLanguage(host, m_language))) {
            // Problems are joined one per line into a single warning box.
            problems += (problems.empty() ? "" : "\n") + problem;
        }
        if (!problems.empty()) {
            ::MessageBoxA(nullptr, problems.c_str(), "Milling", MB_OK | MB_ICONWARNING);
        }

        const std::string group = m_language.GetStaticText(15001, "Workshop");
        LONG index = -1;
        // The pane group is looked up by its translated name and created only when it is missing,
        // so an existing group of that name is reused.
        if (FAILED(host->FindPaneGroup(group.c_str(), &index)))
            host->AddPaneGroup(group.c_str(), kWorkshopFlags, &index);
        m_paneGroup = index;

        index = -1;
        // The Features page is always added, owned by this add-in as kPaneFeatures, and that
        // number is registered with the features pane class.
        host->AddPaneItem(m_paneGroup, m_language.GetStaticText(15003, "Features"), kTreePage, this, kPaneFeatures,
                          &index);
        m_featuresPage = index;
        host->RegisterCommandClass(this, kPaneFeatures, CLSID_FeaturesPane);

        const std::string properties = m_language.GetStaticText(15002, "Properties");
        index = -1;
        // The Properties page has no owner and no command, and an existing one is reused.
        if (FAILED(host->FindPaneItem(m_paneGroup, properties.c_str(), &index)))
            host->AddPaneItem(m_paneGroup, properties.c_str(), kControlPanelPage, nullptr, 0, &index);
        m_propertiesPage = index;

        const std::string ncCode = m_language.GetStaticText(15004, "NC code");
        index = -1;
        // Which field is set shows whether the NC code page was found or made here; the other
        // field is left unchanged. The pane class is registered in both cases.
        if (SUCCEEDED(host->FindPaneItem(m_paneGroup, ncCode.c_str(), &index))) {
            m_ncCodePageFound = index;
        } else {
            host->AddPaneItem(m_paneGroup, ncCode.c_str(), kTextPage, this, kPaneNcCode, &index);
            m_ncCodePageCreated = index;
        }
        host->RegisterCommandClass(this, kPaneNcCode, CLSID_NcCodePane);

        HMENU menu = nullptr;
        host->GetMainMenu(&menu);
        LONG position = -1;
        host->FindMenuPosition(menu, m_language.GetMenuText(3, "&Tools"), &position);
        host->InsertPopupMenu(menu, position, m_language.GetMenuText(10003, "&Milling"));
        HMENU popup = nullptr;
        // Reads back the submenu at the same index the Milling popup was inserted at, and every
        // command's menu item goes there.
        host->GetSubMenu(menu, position, &popup);

        VARIANT on{};
        // Both host variables start as the byte value 1.
        on.vt = VT_UI1;
        on.bVal = 1;
        index = -1;
        host->RegisterVariable("Show/hide tool", on, &index);
        m_showToolVariable = index;
        index = -1;
        host->RegisterVariable("Toggle wireframe/shaded tool", on, &index);
        m_shadedToolVariable = index;

        IToolbarControl* toolbar = nullptr;
        // A null toolbar is allowed; the commands still get their texts, classes and menu items.
        host->AddToolbar(m_language.GetMenuItemText(98, "Manufacturing"), &toolbar);

        for (const CommandRegistration& entry : kCommands) {
            // The toolbar and the menu item show the same image; the bitmaps
            // stay with the toolbar and the menu for the life of the process.
            HBITMAP bitmap = LoadAddinBitmap(entry.bitmap);
            LONG image = 0;
            if (toolbar != nullptr) {
                toolbar->AddBitmap(1, bitmap, &image);
                toolbar->AddButton(this, entry.command, image, kButtonEnabled, kButtonPlain,
                                   m_language.GetMenuItemText(entry.toolbarText, entry.text));
            }
            const std::string name = m_language.GetShortCommandText(entry.command, "");
            const std::string shortName = m_language.GetCommandText(entry.command, "");
            host->SetCommandTexts(this, entry.command, name.c_str(), shortName.c_str());
            const std::string status = m_language.GetStatusHelpText(entry.command, "");
            const std::string tooltip = m_language.GetTooltipText(entry.command, "");
            host->SetCommandStatusTexts(this, entry.command, status.c_str(), tooltip.c_str());
            host->RegisterCommandClass(this, entry.command, *entry.classId);
            host->AddMenuItem(popup, this, entry.command, 0, m_language.GetMenuItemText(entry.menuText, entry.text),
                              bitmap);
            // A separator goes into both the menu and the toolbar, so both are grouped alike:
            // after Open NC File and after pocket milling.
            if (entry.separatorAfter) {
                host->AddMenuSeparator(popup, this, 0, kSeparatorItem, "");
                if (toolbar != nullptr)
                    toolbar->AddButton(nullptr, 0, 0, kButtonEnabled, kButtonSeparator, "");
            }
        }

        host->RegisterEventHandlerClass(this, CLSID_SelectionInfoHandler, 0x20004);

        ComPtr<IConnectionPoint> point;
        if (SUCCEEDED(host->GetEventConnectionPoint(point.Receive())) && point) {
            // The sink is made only once and then kept, so a later Connect advises the same sink
            // again.
            if (!m_eventSink)
                m_eventSink = ComPtr<IDispatch>::Share(new CAddinEventSink(this));
            ComPtr<IUnknown> unknown;
            // Advise receives the sink's IUnknown identity.
            if (SUCCEEDED(m_eventSink->QueryInterface(IID_IUnknown, unknown.ReceiveVoid()))) {
                DWORD cookie = 0;
                point->Advise(unknown.Get(), &cookie);
            }
        }

        // Plug-ins are read last, after the host's panes, menu and toolbar exist; any later call
        // does nothing.
        LoadPostprocessors();
        return S_OK;
    });
}

HRESULT CMillingAddin::OnContextMenu(IHostApplication* host)
{
    return GuardedCall("CMillingAddin::OnContextMenu", [&]() -> HRESULT {
        if (host == nullptr)
            return S_OK;
        HMENU menu = nullptr;
        host->GetViewContextMenu(&menu);
        // Only the contour and pocket milling commands go on the view's context menu, with the
        // same texts and images as the main menu. A new bitmap is loaded each time the menu is
        // built.
        for (const CommandRegistration& entry : kCommands) {
            if (entry.command != kCommandContourMilling && entry.command != kCommandPocketMilling)
                continue;
            host->RegisterCommandClass(this, entry.command, *entry.classId);
            host->AddMenuItem(menu, this, entry.command, 0, m_language.GetMenuItemText(entry.menuText, entry.text),
                              LoadAddinBitmap(entry.bitmap));
        }
        return S_OK;
    });
}

HRESULT CMillingAddin::Help(LONG commandNumber, LONG)
{
    return GuardedCall("CMillingAddin::Help", [&]() -> HRESULT {
        // An unknown command number shows nothing and still answers S_OK.
        for (const HelpTopic& topic : kHelpTopics) {
            if (topic.command == commandNumber) {
                ShowAddinHelp(m_language.ChosenLanguage(), topic.topic);
                break;
            }
        }
        return S_OK;
    });
}

void CMillingAddin::LoadPostprocessors()
{
    // PostProc under the program folder, or relative to the working directory when no folder is
    // known.
    const std::string folder = StrimoProgramFolder().empty() ? "PostProc" : StrimoProgramFolder() + "/PostProc";
    LoadPostprocessorsFrom(folder);
}

void CMillingAddin::LoadPostprocessorsFrom(const std::string& folder)
{
    if (m_postprocessorsLoaded)
        return;
    // The flag is set before the search, so a missing folder or a plug-in that fails to load is
    // never tried again.
    m_postprocessorsLoaded = true;
    // The plug-ins in name order, so the first dialect is the same on every
    // machine.
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overload stops the iteration instead of throwing when the folder is missing
    // or unreadable. Only files with the exact extension .so are tried.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".so")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        HMODULE plugin = LoadLibraryA(file.c_str());
        if (plugin == nullptr)
            continue;
        // Every loaded library is kept until the destructor frees it, even one without the two
        // exports.
        m_plugins.push_back(plugin);
        auto count = reinterpret_cast<GetPostprocessorCountFunction>(
            GetProcAddress(plugin, kGetPostprocessorCountExport));
        auto create = reinterpret_cast<CreatePostprocessorFunction>(
            GetProcAddress(plugin, kCreatePostprocessorExport));
        if (count == nullptr || create == nullptr)
            continue;
        INT n = 0;
        // Only an exact S_OK counts. A plug-in that reports 3 is asked for indices 0, 1 and 2, and
        // an index that fails or gives null is skipped without stopping the rest.
        if (count(&n) != S_OK)
            continue;
        for (INT i = 0; i < n; ++i) {
            ComPtr<IPostprocessor> postprocessor;
            if (create(i, postprocessor.Receive()) == S_OK && postprocessor)
                m_postprocessors.push_back(std::move(postprocessor));
        }
    }
}

std::vector<IPostprocessor*> CMillingAddin::Postprocessors() const
{
    // The pointers stay owned by this add-in and are valid only while it holds its postprocessors.
    std::vector<IPostprocessor*> borrowed;
    for (const ComPtr<IPostprocessor>& postprocessor : m_postprocessors)
        borrowed.push_back(postprocessor.Get());
    return borrowed;
}

IPostprocessor* CMillingAddin::FindPostprocessor(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Matching is by the name each postprocessor reports, exact and case-sensitive. The first
    // match in load order wins, and one whose GetName fails is passed over.
    for (const ComPtr<IPostprocessor>& postprocessor : m_postprocessors) {
        char buffer[1024] = {};
        if (SUCCEEDED(postprocessor->GetName(buffer))) {
            buffer[sizeof buffer - 1] = '\0';
            if (std::string(buffer) == name)
                return postprocessor.Get();
        }
    }
    return nullptr;
}
