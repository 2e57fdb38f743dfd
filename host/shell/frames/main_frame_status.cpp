// CMainFrame's status bar texts: the command line, the prompt beside it
// and the cursor coordinates.
#include "host/shell/frames/main_frame.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Room between the prompt's text and the command line.
constexpr int kPromptMargin = 15;

} // namespace

void CMainFrame::SetCommandLineText(const std::string& text)
{
    if (m_commandLine == nullptr || m_commandLine->GetSafeHwnd() == nullptr) {
        return;
    }
    m_commandLine->SetSel(0, -1);
    m_commandLine->ReplaceSel(text.c_str(), FALSE);
}

std::string CMainFrame::GetCommandLineText() const
{
    if (m_commandLine == nullptr || m_commandLine->GetSafeHwnd() == nullptr) {
        return {};
    }
    CString text;
    m_commandLine->GetWindowText(text);
    return text.GetString();
}

void CMainFrame::FocusCommandLine()
{
    if (m_commandLine != nullptr && m_commandLine->GetSafeHwnd() != nullptr) {
        m_commandLine->SetFocus();
    }
}

void CMainFrame::SetPromptText(const std::string& text, size_t markFirst, size_t markCount)
{
    if (m_prompt.GetSafeHwnd() == nullptr) {
        return;
    }
    // The text fits the control; the marked alternative takes its colour
    // before the control is painted.
    m_prompt.m_autoSize = FALSE;
    m_prompt.SetText(text, TRUE);
    m_prompt.SetCharAttributes(kPromptMarkColor, static_cast<int>(markFirst), static_cast<int>(markCount));
    m_prompt.m_autoSize = TRUE;
    m_prompt.FitToText();
    FitPromptPane();
}

std::string CMainFrame::GetPromptText() const { return m_prompt.Text(); }

RECT CMainFrame::GetPromptRect() const
{
    RECT rect{};
    if (m_prompt.GetSafeHwnd() != nullptr) {
        m_prompt.GetWindowRect(&rect);
        m_statusBar.ScreenToClient(&rect);
    }
    return rect;
}

void CMainFrame::FitPromptPane()
{
    if (m_prompt.GetSafeHwnd() == nullptr || m_statusBar.GetSafeHwnd() == nullptr || m_commandLine == nullptr ||
        m_commandLine->GetSafeHwnd() == nullptr) {
        return;
    }
    // The edit keeps its width and height and starts 15 pixels after the
    // prompt; pane 0 ends where the prompt does, measured within the bar
    // (so that a frame away from the screen's left edge lays out alike).
    RECT prompt = GetPromptRect();
    RECT edit{};
    m_commandLine->GetWindowRect(&edit);
    m_statusBar.ScreenToClient(&edit);
    const int width = edit.right - edit.left;
    const int left = (prompt.right - prompt.left) + kPromptMargin;
    m_commandLine->MoveWindow(left, edit.top, width, edit.bottom - edit.top, TRUE);
    m_statusBar.SetPaneWidth(m_statusBar.CommandToIndex(kPromptPaneId), prompt.right);
    m_statusBar.PositionControls();
}

std::string CoordinatesPaneText(double x, double y, double z)
{
    // The drawing's precision: a thousandth of a unit, as the panels' fields
    // and the NC words show their numbers; what rounds to nothing reads 0.000,
    // never -0.000.
    const auto shown = [](double value) { return std::fabs(value) < 0.0005 ? 0.0 : value; };
    char text[128];
    std::snprintf(text, sizeof text, "%.3lf , %.3lf , %.3lf", shown(x), shown(y), shown(z));
    return text;
}

void CMainFrame::ShowCoordinates3(double x, double y, double z)
{
    m_statusBar.SetPaneText(kCoordinatesPane, CoordinatesPaneText(x, y, z).c_str());
}

void CMainFrame::ClearCoordinates()
{
    if (m_statusBar.GetSafeHwnd() != nullptr) {
        m_statusBar.SetPaneText(kCoordinatesPane, "");
    }
}
