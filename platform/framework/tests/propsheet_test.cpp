// Property sheets: pages made when first shown, a page that refuses its
// data keeps the sheet on it, OK lets every shown page take its data,
// Cancel lets none; the tab strip switches pages as a person clicks its
// tabs, modally and modelessly.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/tests/dialog_driver.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/display/headless/headless_display.h"
#include "platform/framework/dialogs/propsheet.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

// Dialog template ids for the two pages and the ids of the one edit on each.
constexpr UINT kCuttingPage = 200;
constexpr UINT kToolPage = 201;
constexpr int kFeedEdit = 210;
constexpr int kDiameterEdit = 211;

// What the pages heard of their activation, in order, across pages.
std::vector<std::string> g_pageLog;

// A page that exchanges one int with one edit, accepts only 1 to m_maximum, counts OnApply calls
// and logs its activation into g_pageLog.
class CNumberPage : public CPropertyPage {
public:
    CNumberPage(UINT templateId, int editId, int value, int maximum)
        : CPropertyPage(templateId), m_value(value), m_editId(editId), m_maximum(maximum)
    {
    }
    int m_value;
    // One per OnApply call; OK is expected to apply each page that was shown once, and Cancel to
    // apply none.
    int m_applied = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // DDV checks the value DDX has just read, so typing "0" on a page whose maximum is 1000
        // fails with "Please enter an integer between 1 and 1000.".
        DDX_Text(dx, m_editId, m_value);
        DDV_MinMaxInt(dx, m_value, 1, m_maximum);
    }
    BOOL OnApply() override
    {
        ++m_applied;
        return CPropertyPage::OnApply();
    }
    BOOL OnSetActive() override
    {
        g_pageLog.push_back("set " + std::string(GetCaption().GetString()));
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        // The base runs the data exchange; a FALSE result is logged with " refused" and keeps the
        // page active.
        const BOOL passed = CPropertyPage::OnKillActive();
        g_pageLog.push_back("kill " + std::string(GetCaption().GetString()) + (passed ? "" : " refused"));
        return passed;
    }

    int m_editId;
    int m_maximum;
};

// The dialog fixture, with the framework's temporary window objects freed
// after each test.
class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override { g_pageLog.clear(); }
    void TearDown() override { AfxDeleteTempMaps(); }
    // The steps run in order while the sheet's modal loop is running, so Play must be called
    // before DoModal.
    void Play(std::vector<std::function<void()>> steps) { m_session.Play(std::move(steps)); }
    // Declared before m_session, which is constructed with a reference to it, so it exists first;
    // message boxes land here as text.
    std::vector<std::string> m_messages;
    nuvex::controls::testing::DialogSession m_session{m_messages};
};

// Sets a control's text through the raw window handle, as typing would, without going through the
// page's DDX.
void SetItemText(CWnd& page, int id, const char* text) { ::SetWindowTextA(::GetDlgItem(page.m_hWnd, id), text); }

TEST_F(PropertySheetTest, RefusedPageKeepsTheSheetAndOKAppliesEveryShownPage)
{
    // Starting values 100 and 6; the maxima 1000 and 50 bound what DDV accepts.
    CNumberPage cutting(kCuttingPage, kFeedEdit, 100, 1000);
    CNumberPage tool(kToolPage, kDiameterEdit, 6, 50);
    CPropertySheet sheet("Operation");
    sheet.AddPage(&cutting);
    sheet.AddPage(&tool);
    bool toolMadeLate = false;
    bool refused = false;
    Play({
        [&]() {
            // Only the first page exists yet, filled from its member.
            toolMadeLate = tool.m_hWnd == nullptr && cutting.IsWindowVisible();
            char text[32] = {0};
            ::GetWindowTextA(::GetDlgItem(cutting.m_hWnd, kFeedEdit), text, sizeof text);
            EXPECT_STREQ(text, "100");
            // "0" is below the minimum of 1, so leaving the page fails and SetActivePage returns
            // FALSE.
            SetItemText(cutting, kFeedEdit, "0");
            refused = !sheet.SetActivePage(1);
        },
        [&]() {
            // 250 is inside 1 to 1000, so the switch to the second page now succeeds.
            SetItemText(cutting, kFeedEdit, "250");
            EXPECT_TRUE(sheet.SetActivePage(&tool));
            EXPECT_FALSE(cutting.IsWindowVisible());
            EXPECT_TRUE(tool.IsWindowVisible());
            SetItemText(tool, kDiameterEdit, "10");
            ::SendMessageA(sheet.m_hWnd, WM_COMMAND, IDOK, 0);
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(toolMadeLate);
    EXPECT_TRUE(refused);
    EXPECT_EQ(m_messages, (std::vector<std::string>{"Please enter an integer between 1 and 1000."}));
    EXPECT_EQ(cutting.m_value, 250);
    EXPECT_EQ(tool.m_value, 10);
    EXPECT_EQ(cutting.m_applied, 1);
    EXPECT_EQ(tool.m_applied, 1);
    // The sheet stays on the second page, the last one shown.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

TEST_F(PropertySheetTest, CancelAppliesNothing)
{
    CNumberPage cutting(kCuttingPage, kFeedEdit, 100, 1000);
    CPropertySheet sheet("Operation");
    sheet.AddPage(&cutting);
    Play({[&]() {
        // The new text is never read back: Cancel skips the data exchange, so m_value stays 100
        // and OnApply is not called.
        SetItemText(cutting, kFeedEdit, "300");
        ::SendMessageA(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(cutting.m_value, 100);
    EXPECT_EQ(cutting.m_applied, 0);
}

// The screen point at the middle of tab `index` of the sheet's strip.
POINT TabPoint(CPropertySheet& sheet, int index)
{
    // GetItemRect gives the tab in the strip's client coordinates; its midpoint is then turned
    // into screen coordinates, e.g. a tab at 2,2 to 60,22 gives 31,12 before the move.
    RECT r{};
    sheet.GetTabControl()->GetItemRect(index, &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(sheet.GetTabControl()->m_hWnd, &p);
    return p;
}

COLORREF ScreenPixel(HWND hwnd, POINT screen)
{
    // The surface belongs to the top-level window, so the screen point is offset from that
    // window's top left corner.
    HWND top = ::GetAncestor(hwnd, GA_ROOT);
    RECT frame{};
    ::GetWindowRect(top, &frame);
    const GdiSurface s = GetWindowSurface(top);
    // Indexing the 32-bit pixel array by y times stride means the stride is counted in pixels.
    const uint32_t bgra = s.pixels[static_cast<size_t>(screen.y - frame.top) * static_cast<size_t>(s.stride) +
                                   static_cast<size_t>(screen.x - frame.left)];
    // Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so 0x00FF8000 becomes
    // RGB(255, 128, 0).
    return RGB(static_cast<BYTE>((bgra >> 16) & 0xFF), static_cast<BYTE>((bgra >> 8) & 0xFF),
               static_cast<BYTE>(bgra & 0xFF));
}

TEST_F(PropertySheetTest, TabsSwitchPagesAsThePersonClicksThem)
{
    CNumberPage cutting(kCuttingPage, kFeedEdit, 100, 1000);
    CNumberPage tool(kToolPage, kDiameterEdit, 6, 50);
    CPropertySheet sheet("Operation");
    sheet.AddPage(&cutting);
    sheet.AddPage(&tool);
    std::vector<std::string> tabs;
    std::vector<std::string> refusedLog;
    int tabAfterRefusal = -1;
    Play({
        [&]() {
            CTabCtrl* strip = sheet.GetTabControl();
            ASSERT_NE(strip, nullptr);
            // Reads each tab's caption into a local buffer; the test expects the pages' captions
            // in the order they were added.
            for (int i = 0; i < strip->GetItemCount(); ++i) {
                char text[32] = {0};
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                strip->GetItem(i, &item);
                tabs.push_back(text);
            }
            // The page lies in the strip's display area; the buttons below.
            CRect display;
            strip->GetClientRect(&display);
            // FALSE turns the strip's whole area into its display area, which is then mapped into
            // the sheet's client coordinates to compare with the page.
            strip->AdjustRect(FALSE, &display);
            strip->MapWindowPoints(&sheet, &display);
            CRect page;
            cutting.GetWindowRect(&page);
            sheet.ScreenToClient(&page);
            EXPECT_EQ(page, display);
            CRect stripRect;
            strip->GetWindowRect(&stripRect);
            CRect ok;
            ::GetWindowRect(::GetDlgItem(sheet.m_hWnd, IDOK), &ok);
            EXPECT_GT(ok.top, stripRect.bottom);
            CRect client;
            sheet.GetClientRect(&client);
            sheet.ClientToScreen(&client);
            // BottomRight is just outside the rectangle, so one pixel is taken off to test the
            // button's last pixel.
            EXPECT_TRUE(client.PtInRect(ok.BottomRight() - CSize(1, 1)));
            // The page paints over the strip: its edit shows the window colour.
            ::UpdateWindow(sheet.m_hWnd);
            CRect edit;
            ::GetWindowRect(::GetDlgItem(cutting.m_hWnd, kFeedEdit), &edit);
            // The edit's centre shows the window colour only if the page and its edit painted
            // after the strip.
            EXPECT_EQ(ScreenPixel(sheet.m_hWnd, edit.CenterPoint()), ::GetSysColor(COLOR_WINDOW));

            SetItemText(cutting, kFeedEdit, "0");
            // With "0" in the edit the click on the second tab should be refused by the first
            // page.
            HeadlessClick(TabPoint(sheet, 1));
        },
        [&]() {
            // The log is saved and cleared so the next click's activation is recorded on its own.
            refusedLog = g_pageLog;
            tabAfterRefusal = sheet.GetTabControl()->GetCurSel();
            g_pageLog.clear();
            SetItemText(cutting, kFeedEdit, "250");
            HeadlessClick(TabPoint(sheet, 1));
        },
        [&]() {
            EXPECT_FALSE(cutting.IsWindowVisible());
            EXPECT_TRUE(tool.IsWindowVisible());
            HeadlessClick(TabPoint(sheet, 0));
        },
        [&]() { ::SendMessageA(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0); },
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(tabs, (std::vector<std::string>{"Cutting", "Tool"}));
    EXPECT_EQ(refusedLog, (std::vector<std::string>{"set Cutting", "kill Cutting refused"}));
    EXPECT_EQ(tabAfterRefusal, 0) << "the tab stays on the refusing page";
    // Leaving a page is logged before entering the next, for both clicks.
    EXPECT_EQ(g_pageLog, (std::vector<std::string>{"kill Cutting", "set Tool", "kill Tool", "set Cutting"}));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // 250 stays despite Cancel because the data exchange ran when the first page was left.
    EXPECT_EQ(cutting.m_value, 250);
}

TEST_F(PropertySheetTest, ClicksInThePageAreaReachThePage)
{
    CNumberPage cutting(kCuttingPage, kFeedEdit, 100, 1000);
    CPropertySheet sheet("Operation");
    sheet.AddPage(&cutting);
    int focused = -1;
    Play({
        [&]() {
            RECT edit{};
            ::GetWindowRect(::GetDlgItem(cutting.m_hWnd, kFeedEdit), &edit);
            // Three pixels inside the edit's left edge, halfway down, so the click lands on the
            // edit and not on the page.
            HeadlessClick(POINT{edit.left + 3, (edit.top + edit.bottom) / 2});
        },
        [&]() {
            focused = ::GetDlgCtrlID(::GetFocus());
            ::SendMessageA(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        },
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(focused, kFeedEdit);
}

TEST_F(PropertySheetTest, ModelessSheetHasTabsWithoutButtons)
{
    CNumberPage cutting(kCuttingPage, kFeedEdit, 100, 1000);
    CNumberPage tool(kToolPage, kDiameterEdit, 6, 50);
    // The third argument picks the page shown first; the test expects the second page's tab to be
    // selected.
    CPropertySheet sheet("Operation", nullptr, 1);
    sheet.AddPage(&cutting);
    sheet.AddPage(&tool);
    // Create makes the sheet modeless, which is expected to leave out the OK and Apply buttons.
    ASSERT_TRUE(sheet.Create());
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, IDOK), nullptr);
    EXPECT_EQ(::GetDlgItem(sheet.m_hWnd, ID_APPLY_NOW), nullptr);
    ASSERT_NE(sheet.GetTabControl(), nullptr);
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1) << "the page chosen at construction";
    EXPECT_TRUE(tool.IsWindowVisible());
    CRect strip;
    sheet.GetTabControl()->GetWindowRect(&strip);
    CRect client;
    sheet.GetClientRect(&client);
    sheet.ClientToScreen(&client);
    EXPECT_LT(client.bottom - strip.bottom, 20) << "no room for buttons";

    HeadlessClick(TabPoint(sheet, 0));
    // No modal loop runs here, so the click's messages are pumped by hand.
    PumpUntilIdle();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(cutting.IsWindowVisible());
    EXPECT_FALSE(tool.IsWindowVisible());

    // A page added while the sheet shows gets its tab; removing the active
    // page shows the one that takes its place.
    CNumberPage extra(kToolPage, kDiameterEdit, 7, 50);
    sheet.AddPage(&extra);
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
    // Removing the active first page shifts the second page to index 0, and that page is shown.
    sheet.RemovePage(0);
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &tool);
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
    EXPECT_TRUE(tool.IsWindowVisible());
    sheet.DestroyWindow();
}

} // namespace
