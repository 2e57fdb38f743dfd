// CMainFrame's commands: the add-in command routing, the keys and
// accelerators that reach commands, context help, and the tooltips and
// status-bar messages of command ids.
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

WORD LowWord(WPARAM value) { return static_cast<WORD>(value & 0xFFFF); }
WORD HighWord(WPARAM value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }

bool IsHostCommandId(UINT id) { return id >= kFirstHostCommandId && id < kEndHostCommandIds; }

} // namespace

CNuvexDoc* CMainFrame::GetActiveNuvexDocument()
{
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    CFrameWnd* active = GetActiveFrame();
    if (active == nullptr || active == this) {
        return nullptr;
    }
    return dynamic_cast<CNuvexDoc*>(active->GetActiveDocument());
}

BOOL CMainFrame::StartDocumentCommand(WORD index, BOOL flag)
{
    if (index < kMaxHostCommand) {
        if (CNuvexDoc* document = GetActiveNuvexDocument()) {
            document->StartCommand(index, flag);
        }
    }
    return TRUE;
}

void CMainFrame::AcceptRunningCommand(CNuvexDoc& document)
{
    LONG result = command_result::kNotHandled;
    document.SendCommandEvent(command_event::kAccept, nullptr, 1, 0, &result);
    document.EndCommandLevel(command_event::kAccept, result, nullptr, TRUE);
    document.UpdateAllViews(nullptr);
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LowWord(wParam);
    const WORD code = HighWord(wParam);
    // 0. Shift+F1 starts context help; in context-help mode a command from
    //    a menu, a button or a key asks for its help instead of running
    //    (the command line's Enter is no command of its own).
    if (id == kContextHelpCommandId && code <= 1) {
        OnContextHelp();
        return TRUE;
    }
    if (ContextHelpFlag() && code <= 1 && id != IDOK && id != 0) {
        WinHelp(id, kHelpContext);
        return TRUE;
    }
    // 1. Add-in commands from menus, toolbars (code 0) and accelerators
    // (code 1): the running command's, or a checked one's, toggles off.
    if (IsHostCommandId(id) && code <= 1) {
        const auto index = static_cast<WORD>(id - kFirstHostCommandId);
        CNuvexDoc* document = GetActiveNuvexDocument();
        const CAddinCommandEntry* entry = m_host.CommandEntry(index);
        if (document != nullptr && document->GetActiveCommandId() == index) {
            StartDocumentCommand(index, FALSE);
        } else if (entry != nullptr && entry->toggle == 1) {
            StartDocumentCommand(index, FALSE);
        } else {
            StartDocumentCommand(index, TRUE);
        }
        return CMainFrameBase::OnCommand(wParam, lParam);
    }
    // 2. The command line: Enter submits it, an empty one accepts. Enter
    //    in the line and Enter in a view (which sends IDOK here) submit the
    //    same text, wherever the focus is.
    const bool lineFocused = m_commandLine != nullptr && m_commandLine->GetSafeHwnd() != nullptr &&
                             ::GetFocus() == m_commandLine->GetSafeHwnd();
    if (wParam == IDOK && lParam == 0) {
        CNuvexDoc* document = GetActiveNuvexDocument();
        if (document == nullptr) {
            return CMainFrameBase::OnCommand(wParam, lParam);
        }
        const std::string text = GetCommandLineText();
        if (!text.empty()) {
            document->ProcessTypedInput(text, TRUE);
            return CMainFrameBase::OnCommand(wParam, lParam);
        }
        AcceptRunningCommand(*document);
        return TRUE;
    }
    // 3. A change of the line: a trailing blank submits the rest, anything
    // else lets the parser follow the typing.
    if (code == EN_UPDATE && lineFocused) {
        std::string text = GetCommandLineText();
        if (CNuvexDoc* document = GetActiveNuvexDocument()) {
            if (!text.empty() && text.back() == ' ') {
                text.pop_back();
                document->ProcessTypedInput(text, TRUE);
            } else {
                document->ProcessTypedInput(text, FALSE);
            }
        }
        return CMainFrameBase::OnCommand(wParam, lParam);
    }
    // 4. Esc cancels the running command.
    if (lParam == 0 && id == kCancelCommandId) {
        if (CNuvexDoc* document = GetActiveNuvexDocument()) {
            document->CancelCommand();
        }
        return TRUE;
    }
    // 5. F3 is the view's zoom window; without a view it does nothing.
    if (lParam == 0 && id == kNoActionCommandId) {
        CMainFrameBase::OnCommand(wParam, lParam);
        return TRUE;
    }
    return CMainFrameBase::OnCommand(wParam, lParam);
}

BOOL CMainFrame::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The show/hide commands of the add-ins' toolbars (the "Standard" one
    // has the framework's toolbar command).
    const UINT last = kToolbarCommandBase + static_cast<UINT>(m_toolbars.size());
    if (id > kToolbarCommandBase && id < last) {
        if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
            auto* update = static_cast<CCmdUI*>(extra);
            update->m_bContinueRouting = FALSE;
            OnUpdateControlBarMenu(update);
            const BOOL handled = update->m_bContinueRouting ? FALSE : TRUE;
            update->m_bContinueRouting = FALSE;
            return handled;
        }
        if (code == CN_COMMAND) {
            if (handlerInfo == nullptr) {
                OnBarCheck(id);
            }
            return TRUE;
        }
    }
    return CMainFrameBase::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg)
{
    // The menu bar's keys first: Alt, F10 and the mnemonics.
    if (m_menuBar.GetSafeHwnd() != nullptr && m_menuBar.TranslateFrameMessage(msg)) {
        return TRUE;
    }
    // The status bar's edit turns Enter into the frame's OK command.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_commandLine != nullptr &&
        m_commandLine->GetSafeHwnd() != nullptr && msg->hwnd == m_commandLine->GetSafeHwnd()) {
        SendMessage(WM_COMMAND, IDOK, 0);
        return TRUE;
    }
    return CMainFrameBase::PreTranslateMessage(msg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
    case WM_CHAR:
        OnChar(wParam, lParam);
        break;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_HELP:
        if (OnHelpInfo()) {
            return TRUE;
        }
        break;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (OnToolTipText(reinterpret_cast<NMHDR*>(lParam), &result)) {
            return result;
        }
        break;
    }
    default:
        break;
    }
    return CMainFrameBase::WindowProc(message, wParam, lParam);
}

void CMainFrame::OnChar(WPARAM character, LPARAM keyData)
{
    if (m_commandLine == nullptr || m_commandLine->GetSafeHwnd() == nullptr) {
        return;
    }
    m_commandLine->SetFocus();
    m_commandLine->SendMessage(WM_CHAR, character, keyData);
}

std::string CMainFrame::GetToolTipText(UINT id) const
{
    if (IsHostCommandId(id)) {
        const CAddinCommandEntry* entry =
            const_cast<CAddinHost&>(m_host).CommandEntry(static_cast<int32_t>(id - kFirstHostCommandId));
        return entry != nullptr ? entry->toolTip : std::string();
    }
    std::string text = const_cast<CAddinHost&>(m_host).LanguageTable().GetTooltipText(static_cast<LONG>(id), "");
    if (!text.empty()) {
        return text;
    }
    // The framework's own tip: the second line of the id's string, the
    // program's or else the framework's standard prompt (New, Open, Save,
    // Cut, Copy, Paste, Print, Help, ...), which the program's resources
    // do not repeat.
    CString prompt;
    if (id != 0 && AfxLoadString(id, prompt)) {
        const std::string whole = prompt.GetString();
        const size_t line = whole.find('\n');
        if (line != std::string::npos) {
            return whole.substr(line + 1);
        }
    }
    return {};
}

BOOL CMainFrame::OnToolTipText(NMHDR* header, LRESULT* result)
{
    if (header == nullptr || (header->code != TTN_NEEDTEXTA && header->code != TTN_NEEDTEXTW)) {
        return FALSE;
    }
    // The tool is the sender; a tool named by its window gives its id.
    UINT id = static_cast<UINT>(header->idFrom);
    const UINT flags = header->code == TTN_NEEDTEXTA ? reinterpret_cast<NMTTDISPINFOA*>(header)->uFlags
                                                     : reinterpret_cast<NMTTDISPINFOW*>(header)->uFlags;
    if ((flags & TTF_IDISHWND) != 0) {
        id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
    }
    const std::string text = GetToolTipText(id);
    if (header->code == TTN_NEEDTEXTA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        std::snprintf(info->szText, sizeof info->szText, "%s", text.c_str());
        info->lpszText = info->szText;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        const size_t count = std::min(text.size(), std::size(info->szText) - 1);
        for (size_t i = 0; i < count; ++i) {
            info->szText[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
        }
        info->szText[count] = L'\0';
        info->lpszText = info->szText;
    }
    *result = 0;
    ::SetWindowPos(header->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

BOOL& CMainFrame::ContextHelpFlag()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_bHelpMode : m_contextHelp;
}

void CMainFrame::OnContextHelp()
{
    ContextHelpFlag() = TRUE;
    CMainFrameBase::OnContextHelp();
}

void CMainFrame::WinHelp(DWORD_PTR data, UINT command)
{
    RouteHelp(m_host, GetActiveNuvexDocument(), ContextHelpFlag(), data, command);
}

BOOL CMainFrame::OnHelpInfo()
{
    // F1 while context help waits for its click only ends the mode.
    BOOL& flag = ContextHelpFlag();
    if (flag) {
        flag = FALSE;
        return TRUE;
    }
    RouteHelp(m_host, GetActiveNuvexDocument(), flag, 0, kHelpContext);
    return TRUE;
}

void CMainFrame::SetCommandButtonState(UINT id, int state)
{
    for (const std::unique_ptr<CMainToolBar>& toolbar : m_toolbars) {
        if (toolbar->GetSafeHwnd() != nullptr && toolbar->CommandToIndex(id) >= 0) {
            toolbar->GetToolBarCtrl().SetState(static_cast<int>(id), static_cast<UINT>(state));
        }
    }
}

BOOL CMainFrame::AddAccelerator(BYTE virtFlags, WORD key, WORD command)
{
    const int count = m_hAccelTable != nullptr ? CopyAcceleratorTableA(m_hAccelTable, nullptr, 0) : 0;
    std::vector<ACCEL> entries(static_cast<size_t>(count) + 1);
    if (count > 0) {
        CopyAcceleratorTableA(m_hAccelTable, entries.data(), count);
    }
    entries.back() = ACCEL{virtFlags, key, command};
    HACCEL table = CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
    if (table == nullptr) {
        return FALSE;
    }
    if (m_hAccelTable != nullptr) {
        DestroyAcceleratorTable(m_hAccelTable);
    }
    m_hAccelTable = table;
    return TRUE;
}

void CMainFrame::GetMessageString(UINT id, CString& message) const
{
    if (IsHostCommandId(id)) {
        if (const CAddinCommandEntry* entry = m_host.CommandEntry(static_cast<int32_t>(id - kFirstHostCommandId))) {
            message = entry->statusText.c_str();
        }
        return;
    }
    const char* text = m_host.LanguageTable().GetStatusHelpText(static_cast<LONG>(id), "");
    if (text[0] != '\0') {
        message = text;
        return;
    }
    CMainFrameBase::GetMessageString(id, message);
}
