// CMainFrame: creation of the bars and panes, toolbars, the kept window
// place and the bar layout. Its command routing lives in
// main_frame_commands.cpp, its status bar texts in main_frame_status.cpp.
#include "host/shell/frames/main_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "host/document/command_engine.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu.h"
#include "host/shell/addin_host/addin_host.h"
#include "host/shell/addin_host/help_router.h"
#include "objectmodel/language_table.h"
#include "host/shell/language/menu_translation.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/windows/dc.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/dialog.h"
#include "platform/user/keyboard.h"
#include "platform/user/winuser.h"

namespace {

// Window styles of the bars as the frame creates them.
constexpr DWORD kMenuBarStyle = 0x50402014;
constexpr DWORD kToolbarStyle = 0x50402834;
constexpr DWORD kStatusBarStyle = 0x50008200;
constexpr DWORD kCommandLineStyle = 0x50010000;
constexpr DWORD kProgressStyle = 0x50000001;
constexpr DWORD kPromptStyle = 0x50000020;
// The panes 101, 102 and 104 are this wide before the prompt is fitted.
constexpr int kPaneWidth = 100;
constexpr int kPromptLeft = 5;
constexpr int kPromptRight = 160;
constexpr int kPromptBottom = 20;
constexpr const char* kStandardToolbarName = "Standard";
constexpr const char* kFirstCoordinates = "0.000 , 0.000";
constexpr const char* kFirstPrompt = "Command/Point";
// The command line's font: 8-point Arial.
constexpr int kCommandLinePointSize = 80;
constexpr const char* kCommandLineFace = "Arial";
// The MENU text of the "&View" popup.
constexpr LONG kViewMenuText = 2;

// The popup of `menu` whose item text is `caption`, or null.
HMENU FindPopupByText(HMENU menu, const char* caption)
{
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position) {
        if (GetMenuItemCaption(menu, static_cast<UINT>(position)) == caption) {
            if (HMENU popup = ::GetSubMenu(menu, position)) {
                return popup;
            }
        }
    }
    return nullptr;
}

// The main menu's "&View" > "&Toolbars" popup (in the chosen language).
HMENU FindToolbarsMenu(CAddinHost& host)
{
    CLanguageTable& texts = host.LanguageTable();
    HMENU view = FindPopupByText(host.GetMainMenu(), texts.GetMenuText(kViewMenuText, "&View"));
    return FindPopupByText(view, texts.GetMenuText(kToolbarsMenuText, "&Toolbars"));
}

} // namespace

IMPLEMENT_DYNAMIC(CMainFrame, NUVEX_MAIN_FRAME_BASE)

CMainFrame::CMainFrame(CAddinHost& host) : m_host(host) {}

CMainFrame::~CMainFrame()
{
    // The host asks the frame for the active document: not once it is gone.
    if (m_host.GetMainFrame() == this) {
        m_host.SetMainFrame(nullptr);
    }
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CMainFrameBase::PreCreateWindow(cs)) {
        return FALSE;
    }
    // No add-to-title style: documents never change the caption.
    cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE;
    cs.lpszName = kMainFrameCaption;
    return TRUE;
}

int CMainFrame::OnCreate(CREATESTRUCTA* cs)
{
    // 1. The frame window itself.
    if (CMainFrameBase::WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(cs)) == -1) {
        return -1;
    }
    SetWindowText(kMainFrameCaption);

    // 2. The frame's own menu in the chosen language, before the menu bar
    //    takes it.
    if (m_hMenuDefault != nullptr) {
        ApplyMenuLanguage(m_host.LanguageTable(), m_hMenuDefault);
    }

    // 3. The menu bar.
    if (!m_menuBar.Create(this, kMenuBarStyle, kMenuBarControlId)) {
        return -1;
    }

    // 4. The "Standard" toolbar and its scripting object.
    CMainToolBar* standard = CreateToolbar(kStandardToolbarId);
    if (standard == nullptr || !standard->LoadToolBar(kMainFrameResource)) {
        return -1;
    }
    standard->SetWindowText(kStandardToolbarName);

    // 5-7. The status bar: prompt, command line, coordinates, progress.
    const UINT separator[] = {ID_SEPARATOR};
    if (!m_statusBar.Create(this, kStatusBarStyle, kStatusBarId) || !m_statusBar.SetIndicators(separator, 1)) {
        return -1;
    }
    m_statusBar.AddIndicator(0, kPromptPaneId);
    m_statusBar.AddIndicator(1, kCommandLinePaneId);
    m_statusBar.AddIndicator(3, kProgressPaneId);
    for (UINT id : {kPromptPaneId, kCommandLinePaneId, kProgressPaneId}) {
        const int index = m_statusBar.CommandToIndex(id);
        m_statusBar.SetPaneWidth(index, kPaneWidth);
        const UINT style = m_statusBar.GetPaneStyle(index);
        m_statusBar.SetPaneStyle(index, id == kPromptPaneId ? (style | SBPS_NOBORDERS) : style);
    }

    // 8-9. The command line and the progress bar, children of the status
    //      bar, which owns them once they are attached.
    m_commandLineFont.DeleteObject();
    m_commandLineFont.CreatePointFont(kCommandLinePointSize, kCommandLineFace);
    auto commandLine = std::make_unique<CEdit>();
    if (!commandLine->Create(kCommandLineStyle, CRect(0, 0, 0, 0), &m_statusBar, kCommandLinePaneId)) {
        return -1;
    }
    commandLine->SetFont(&m_commandLineFont, TRUE);
    auto progress = std::make_unique<CProgressCtrl>();
    if (!progress->Create(kProgressStyle, CRect(0, 0, 0, 0), &m_statusBar, kProgressPaneId)) {
        return -1;
    }

    // 10. Docking: the menu bar, then the "Standard" toolbar, at the top.
    m_menuBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_menuBar, AFX_IDW_DOCKBAR_TOP);
    standard->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(standard, AFX_IDW_DOCKBAR_TOP);

    // 11-12. The coordinates and the prompt.
    m_statusBar.SetPaneText(kCoordinatesPane, kFirstCoordinates);
    if (!m_prompt.Create("Command", kPromptStyle, CRect(kPromptLeft, 0, kPromptRight, kPromptBottom), &m_statusBar,
                         kPromptPaneId)) {
        return -1;
    }
    m_prompt.SetText(kFirstPrompt, TRUE);

    // 13. The status bar takes the command line and the progress bar.
    m_commandLine = commandLine.get();
    m_progress = progress.get();
    if (m_statusBar.AddControl(commandLine.get(), kCommandLinePaneId, TRUE)) {
        commandLine.release();
    }
    if (m_statusBar.AddControl(progress.get(), kProgressPaneId, TRUE)) {
        progress.release();
    }
    if (commandLine || progress) {
        m_commandLine = nullptr;
        m_progress = nullptr;
        return -1;
    }

    // 14-15. The command line behind the prompt.
    FitPromptPane();
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
}

CMainToolBar* CMainFrame::CreateToolbar(UINT id)
{
    auto toolbar = std::make_unique<CMainToolBar>();
    if (!toolbar->CreateEx(this, TBSTYLE_FLAT, kToolbarStyle, CRect(0, 0, 0, 0), id)) {
        return nullptr;
    }
    CMainToolBar* made = toolbar.get();
    m_toolbars.push_back(std::move(toolbar));
    m_toolbarObjects.push_back(ComPtr<CToolbarObject>::Adopt(new CToolbarObject(*made, m_host)));
    return made;
}

CToolbarObject* CMainFrame::FindToolbar(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < m_toolbars.size(); ++i) {
        CString text;
        if (m_toolbars[i]->GetSafeHwnd() != nullptr) {
            m_toolbars[i]->GetWindowText(text);
        }
        if (text == name) {
            return ToolbarObject(i);
        }
    }
    return nullptr;
}

CToolbarObject* CMainFrame::AddToolbar(const char* name)
{
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    // 1-2. The toolbar k (k >= 1) has the id 9000 + k, docked at the top.
    const auto id = static_cast<UINT>(kToolbarCommandBase + m_toolbars.size());
    CMainToolBar* toolbar = CreateToolbar(id);
    if (toolbar == nullptr) {
        return nullptr;
    }
    toolbar->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(toolbar, AFX_IDW_DOCKBAR_TOP);

    // 3. A name no other toolbar has: the name, then with 1, 2, ...
    const std::string base = name != nullptr ? name : "";
    std::string text = base;
    for (int counter = 1; FindToolbar(text.c_str()) != nullptr; ++counter) {
        text = base + std::to_string(counter);
    }
    toolbar->SetWindowText(text.c_str());

    // 4. Its show/hide item in "&View" > "&Toolbars" of the main menu.
    CToolbarObject* object = m_toolbarObjects.back().Get();
    HMENU toolbars = FindToolbarsMenu(m_host);
    if (toolbars == nullptr || !AppendMenuCommand(toolbars, id, text.c_str())) {
        return nullptr;
    }
    return object;
}

void CMainFrame::OnClose()
{
    SaveWindowPlace();
    SaveBarState(kBarLayoutSection);
    CMainFrameBase::WindowProc(WM_CLOSE, 0, 0);
}

namespace {

constexpr const char* kPlaceEntries[] = {"Left", "Top", "Right", "Bottom"};
constexpr const char* kMaximisedEntry = "Maximized";
// Of a kept place at least this much must lie on the work area, so that
// the caption can be reached; smaller or outside, the place is not used.
constexpr int kVisiblePart = 100;

} // namespace

void CMainFrame::SaveWindowPlace() const
{
    CWinApp* app = AfxGetApp();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (app == nullptr || m_hWnd == nullptr || ::GetWindowPlacement(m_hWnd, &placement) == FALSE) {
        return;
    }
    const RECT& r = placement.rcNormalPosition;
    const LONG values[] = {r.left, r.top, r.right, r.bottom};
    for (size_t i = 0; i < std::size(kPlaceEntries); ++i) {
        app->WriteProfileInt(kWindowPlaceSection, kPlaceEntries[i], static_cast<int>(values[i]));
    }
    app->WriteProfileInt(kWindowPlaceSection, kMaximisedEntry, ::IsZoomed(m_hWnd) != FALSE ? 1 : 0);
}

void CMainFrame::ShowAtKeptPlace()
{
    CWinApp* app = AfxGetApp();
    constexpr int kMissing = INT32_MIN;
    int values[4] = {kMissing, kMissing, kMissing, kMissing};
    for (size_t i = 0; app != nullptr && i < std::size(kPlaceEntries); ++i) {
        values[i] = static_cast<int>(app->GetProfileInt(kWindowPlaceSection, kPlaceEntries[i], kMissing));
    }
    RECT kept{values[0], values[1], values[2], values[3]};
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT shown{};
    const bool known = std::none_of(std::begin(values), std::end(values), [](int v) { return v == kMissing; });
    const bool usable = known && kept.right - kept.left >= ::GetSystemMetrics(SM_CXMINTRACK) &&
                        kept.bottom - kept.top >= ::GetSystemMetrics(SM_CYMINTRACK) &&
                        ::IntersectRect(&shown, &kept, &work) != FALSE && shown.right - shown.left >= kVisiblePart &&
                        shown.bottom - shown.top >= ::GetSystemMetrics(SM_CYCAPTION);
    if (!usable) {
        ShowWindow(SW_SHOWMAXIMIZED);
        return;
    }
    // Never larger than the work area.
    kept.right = kept.left + std::min(kept.right - kept.left, work.right - work.left);
    kept.bottom = kept.top + std::min(kept.bottom - kept.top, work.bottom - work.top);
    const bool maximised = app->GetProfileInt(kWindowPlaceSection, kMaximisedEntry, 1) != 0;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    placement.showCmd = maximised ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement.rcNormalPosition = kept;
    ::SetWindowPlacement(m_hWnd, &placement);
}

void CMainFrame::RecalcLayout(BOOL notify)
{
    CMainFrameBase::RecalcLayout(notify);
    m_statusBar.PositionControls();
}

void CMainFrame::LoadBarLayout(const char* section)
{
    LoadBarState(section);
    for (const std::unique_ptr<CMainToolBar>& toolbar : m_toolbars) {
        if (toolbar->GetSafeHwnd() != nullptr) {
            toolbar->SendMessage(TB_AUTOSIZE);
        }
    }
    DelayRecalcLayout(TRUE);
}
