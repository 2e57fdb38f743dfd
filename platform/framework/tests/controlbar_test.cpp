// Control bars: a tool bar and a status bar laid out around a client
// window through WM_SIZEPARENT, their items brought up to date from the
// command handlers when idle, and the tool bar's wrapping layouts.
#include <gtest/gtest.h>

#include "platform/framework/bars/controlbar.h"
#include "platform/user/dialog.h"
#include "platform/user/inspect.h"

namespace {

// Command ids for the tool bar buttons and the status indicator. kPaneFirst is the id given to the
// view, the window that RepositionBars sizes to the space the bars leave.
constexpr UINT kOpen = 57601;
constexpr UINT kSave = 57603;
constexpr UINT kGrid = 32801;
constexpr UINT kCaps = 59137;
constexpr UINT kPaneFirst = 0xE900;

// Repositions the bars on every resize, so they follow the frame. m_gridOn drives the check state
// of the kGrid button through its update handler.
class CBarHost : public CWnd {
public:
    bool m_gridOn = true;

protected:
    void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        // The base OnSize runs first, then the bars are laid out for the new client size.
        RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst);
    }
    // The empty handler is enough to make kOpen count as handled, so its button comes out enabled
    // after an idle update.
    void OnOpen() {}
    void OnUpdateGrid(CCmdUI* ui) { ui->SetCheck(m_gridOn ? 1 : 0); }
    void OnUpdateCaps(CCmdUI* ui) { ui->SetText("CAPS"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarHost, CWnd)
    ON_WM_SIZE()
    ON_COMMAND(kOpen, OnOpen)
    ON_UPDATE_COMMAND_UI(kGrid, OnUpdateGrid)
    ON_UPDATE_COMMAND_UI(kCaps, OnUpdateCaps)
END_MESSAGE_MAP()

class ControlBars : public ::testing::Test {
protected:
    // Order matters here. The bars need the host to exist, and the view must carry the kPaneFirst
    // id before the final RepositionBars, so every test starts with a finished layout.
    void SetUp() override
    {
        ResetWindowSystem();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        ASSERT_TRUE(toolbar.Create(&host));
        // A 0 in the button list is a separator, so the button items are kOpen, separator, kSave,
        // kGrid, at indexes 0 to 3.
        const UINT buttons[] = {kOpen, 0, kSave, kGrid};
        ASSERT_TRUE(toolbar.SetButtons(buttons, 4));
        ASSERT_TRUE(status.Create(&host));
        // A 0 indicator makes the first pane, which is expected to be stretched and borderless.
        // kCaps is pane 1.
        const UINT indicators[] = {0, kCaps};
        ASSERT_TRUE(status.SetIndicators(indicators, 2));
        ASSERT_TRUE(view.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 10, 10), &host, kPaneFirst));
        host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst);
    }
    void TearDown() override
    {
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }
    // Returns a window's rectangle in the host's client coordinates.
    CRect InHost(const CWnd& wnd)
    {
        CRect r;
        wnd.GetWindowRect(&r);
        host.ScreenToClient(&r);
        return r;
    }

    CBarHost host;
    CToolBar toolbar;
    CStatusBar status;
    CWnd view;
};

TEST_F(ControlBars, BarsTakeTheEdgesAndTheViewTheRest)
{
    CRect client;
    host.GetClientRect(&client);
    const CRect bar = InHost(toolbar);
    const CRect line = InHost(status);
    const CRect rest = InHost(view);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.right, client.right) << "stretched across the frame";
    // The docked height equals the horizontal fixed layout's height.
    EXPECT_EQ(bar.Height(), toolbar.CalcFixedLayout(TRUE, TRUE).cy);
    EXPECT_GE(bar.Height(), 22) << "at least one button high";
    EXPECT_EQ(line.bottom, client.bottom);
    EXPECT_EQ(line.right, client.right);
    EXPECT_EQ(rest.top, bar.bottom);
    EXPECT_EQ(rest.bottom, line.top);
    EXPECT_EQ(rest.right, client.right);

    // Asked only, the free rectangle comes back and nothing moves.
    CRect free;
    toolbar.ShowWindow(SW_HIDE);
    // reposQuery writes the rectangle left over into free and moves nothing, so the view keeps its
    // old top.
    host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst, CWnd::reposQuery, &free);
    EXPECT_EQ(free.top, 0) << "a hidden bar takes nothing";
    EXPECT_EQ(free.bottom, line.top);
    EXPECT_EQ(InHost(view).top, bar.bottom);

    // The frame grows: the bars follow.
    toolbar.ShowWindow(SW_SHOW);
    // Resizing the host sends WM_SIZE, and CBarHost::OnSize lays the bars out again.
    host.SetWindowPos(nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
    host.GetClientRect(&client);
    EXPECT_EQ(InHost(status).bottom, client.bottom);
    EXPECT_EQ(InHost(toolbar).right, client.right);
    EXPECT_EQ(InHost(view).top, InHost(toolbar).bottom);
}

TEST_F(ControlBars, StatusPanesLeaveRoomForTheirTexts)
{
    // The control puts a gap between neighbouring parts; the panes still
    // get their text's width plus the edges and insets around it.
    constexpr int kTextWidth = 40;
    // With 40 pixels of text and 6 for edges and insets, each pane must be at least 46 pixels
    // wide.
    constexpr int kEdgesAndInsets = 6;
    const UINT indicators[] = {0, kCaps, kCaps};
    ASSERT_TRUE(status.SetIndicators(indicators, 3));
    for (int i = 1; i < 3; ++i) {
        // Panes 1 and 2 both show kCaps at a width of 40.
        status.SetPaneInfo(i, kCaps, SBPS_NORMAL, kTextWidth);
    }
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        CRect pane;
        status.GetItemRect(i, &pane);
        EXPECT_GE(pane.Width(), kTextWidth + kEdgesAndInsets);
    }
}

TEST_F(ControlBars, IdleUpdateBringsItemsToTheirCommandsState)
{
    // Sends the idle update to every descendant. Each bar then asks the host's message map about
    // its items. kSave, with no handler, is expected to come out disabled.
    host.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    CToolBarCtrl& control = toolbar.GetToolBarCtrl();
    EXPECT_TRUE(control.IsButtonEnabled(static_cast<int>(kOpen)));
    EXPECT_FALSE(control.IsButtonEnabled(static_cast<int>(kSave))) << "no handler anywhere";
    EXPECT_TRUE(control.IsButtonEnabled(static_cast<int>(kGrid))) << "an update handler decides";
    EXPECT_TRUE(control.IsButtonChecked(static_cast<int>(kGrid)));
    EXPECT_STREQ(status.GetPaneText(1).GetString(), "CAPS");
    int type = 0;
    EXPECT_STREQ(status.GetStatusBarCtrl().GetText(1, &type).GetString(), "CAPS");

    host.m_gridOn = false;
    host.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(control.IsButtonChecked(static_cast<int>(kGrid)));

    // Items and their ids.
    EXPECT_EQ(toolbar.CommandToIndex(kSave), 2);
    // The separator counts as an item: kOpen is 0, the separator is 1, kSave is 2.
    EXPECT_EQ(toolbar.GetItemID(1), 0u) << "a separator";
    EXPECT_EQ(status.CommandToIndex(kCaps), 1);
    EXPECT_EQ(status.GetPaneStyle(0), SBPS_NOBORDERS | SBPS_STRETCH);
    EXPECT_TRUE(status.SetPaneText(0, "Ready"));
    EXPECT_STREQ(status.GetStatusBarCtrl().GetText(0).GetString(), "Ready");
    // Pane 5 does not exist, so SetPaneText returns false.
    EXPECT_FALSE(status.SetPaneText(5, "none"));
}

TEST_F(ControlBars, ToolBarWrapsToTheLengthItIsGiven)
{
    // Horizontal (TRUE) gives a single row. Vertical (FALSE) gives a single column, wider in one
    // case and taller in the other.
    const CSize row = toolbar.CalcFixedLayout(FALSE, TRUE);
    const CSize column = toolbar.CalcFixedLayout(FALSE, FALSE);
    CRect button;
    toolbar.GetItemRect(0, &button);
    EXPECT_GT(row.cx, column.cx);
    EXPECT_GT(column.cy, row.cy);
    // Room for two buttons in a floating bar: more than one row.
    const CSize wrapped = toolbar.CalcDynamicLayout(2 * button.Width() + 1, LM_HORZ);
    // A length of two button widths plus one pixel leaves room for two buttons per row, so the
    // layout gets narrower and at least two buttons tall.
    EXPECT_LT(wrapped.cx, row.cx);
    EXPECT_GE(wrapped.cy, 2 * button.Height());
    // Docked again: one row.
    EXPECT_EQ(toolbar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK).cy, row.cy);
}

} // namespace

namespace {

// The test builds its own host. The inner scope destroys the windows before the temporary maps are
// dropped and the window system is reset.
TEST(DialogBar, MadeFromATemplateItTakesItsSideAtItsOwnWidth)
{
    ResetWindowSystem();
    {
        CBarHost host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
        DialogTemplate form;
        form.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
        form.cx = 60;
        form.cy = 40;
        form.fontPointSize = 8;
        form.fontFace = "MS Shell Dlg";
        CDialogBar bar;
        // Created from a template with CBRS_LEFT. The template's popup and caption styles are not
        // kept on the child window.
        ASSERT_TRUE(bar.CreateIndirect(&host, form, WS_CHILD | WS_VISIBLE | CBRS_LEFT, 0xE805));
        EXPECT_EQ(bar.GetDlgCtrlID(), 0xE805);
        EXPECT_EQ(::GetParent(bar.GetSafeHwnd()), host.GetSafeHwnd());
        EXPECT_EQ(bar.GetStyle() & (WS_POPUP | WS_CAPTION), 0u) << "a child without a frame";
        // The template width of 60 is in dialog units, and its pixel width is expected to exceed
        // 60.
        EXPECT_GT(bar.m_sizeDefault.cx, 60) << "dialog units become pixels";
        CWnd view;
        ASSERT_TRUE(view.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 10, 10), &host, kPaneFirst));
        host.RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst);
        CRect client;
        host.GetClientRect(&client);
        CRect r;
        bar.GetWindowRect(&r);
        host.ScreenToClient(&r);
        EXPECT_EQ(r.left, 0);
        // Docked on the left at its default width and the full client height. The view starts
        // where the bar ends.
        EXPECT_EQ(r.Width(), bar.m_sizeDefault.cx);
        EXPECT_EQ(r.Height(), client.Height()) << "stretched along its side";
        CRect rest;
        view.GetWindowRect(&rest);
        host.ScreenToClient(&rest);
        EXPECT_EQ(rest.left, r.right);
    }
    AfxDeleteTempMaps();
    ResetWindowSystem();
}

} // namespace
