// The pane group dialog: the windows and handler objects of its tree and
// text pages, which page shows, a group without tabs, and the scrolling
// area that control-panel pages share.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "host/shell/controls/panel_tree.h"
#include "host/shell/controls/rich_edit_line_ctrl.h"
#include "host/shell/tests/pane_bar_fixture.h"
#include "platform/controls/commctrl.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"
#include "platform/user/scroll.h"

namespace {

constexpr GUID kPaneClass = {0x9a9e0001, 0x1234, 0x5678, {1, 1, 2, 3, 5, 8, 13, 21}};

class PaneGroupDialogTest : public ::testing::Test {
protected:
    PaneBarFixture pane;
    nuvex::user::testing::MessageRecorder recorder;
};

TEST_F(PaneGroupDialogTest, TreeAndTextPagesGetTheirWindowsAndTheAddinsPaneObjects)
{
    TestServices& services = pane.fixture.services;
    services.commands.push_back(Command(0, 500, kPaneClass));
    std::vector<RecordingCommand*> made;
    services.addinFactory.maker = [&](const IID& iid) -> IUnknown* {
        if (iid != kPaneClass) {
            return nullptr;
        }
        made.push_back(new RecordingCommand(recorder));
        return static_cast<IAddinCommand*>(made.back());
    };
    pane.Build({Page("Features", kPageTree, 0), Page("NC code", kPageText, 0), Page("Both bits", kPageTree | kPageText),
                Page("Parameters", kPageControlPanels | kPageTree, 0)});
    const std::vector<PanePage>& pages = pane.Dialog().Pages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_NE(dynamic_cast<CPanelTree*>(pages[0].window.get()), nullptr);
    EXPECT_NE(dynamic_cast<CRichEditLineCtrl*>(pages[1].window.get()), nullptr);
    // The tree bit wins over the text bit; the control-panel bit over both.
    EXPECT_NE(dynamic_cast<CPanelTree*>(pages[2].window.get()), nullptr);
    EXPECT_EQ(pages[3].window, nullptr);
    // Pages with a command have the add-in's object; the tree's owner is it.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(pages[0].handler.Get(), static_cast<IAddinCommand*>(made[0]));
    EXPECT_EQ(pages[1].handler.Get(), static_cast<IAddinCommand*>(made[1]));
    EXPECT_EQ(pages[2].handler.Get(), nullptr);
    EXPECT_EQ(pages[3].handler.Get(), nullptr);
    EXPECT_EQ(static_cast<CPanelTree*>(pages[0].window.get())->GetOwner(), pages[0].handler.Get());
    EXPECT_EQ(pages[0].itemObject, static_cast<IUnknown*>(static_cast<IControlBase*>(
                                       &static_cast<CPanelTree*>(pages[0].window.get())->ScriptingObject())));
    EXPECT_EQ(pane.Dialog().TabControl()->GetItemCount(), 4);

    // The first page shows; the viewport waits for a control-panel page.
    EXPECT_EQ(pane.Dialog().SelectedPage(), 0);
    EXPECT_TRUE(pages[0].window->IsWindowVisible());
    EXPECT_FALSE(pages[1].window->IsWindowVisible());
    EXPECT_FALSE(pane.Dialog().TabControl()->Viewport().IsWindowVisible());

    // A click on a tab selects its page.
    CScrollTabCtrl& tabs = *pane.Dialog().TabControl();
    tabs.SetCurSel(1);
    NMHDR header{tabs.m_hWnd, 1, static_cast<UINT>(TCN_SELCHANGE)};
    pane.Dialog().SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(pane.Dialog().SelectedPage(), 1);
    EXPECT_TRUE(pages[1].window->IsWindowVisible());
    EXPECT_FALSE(pages[0].window->IsWindowVisible());
    // Control-panel pages only hold panels.
    EXPECT_EQ(pane.Dialog().CreateControlPanel(0), nullptr);
    EXPECT_NE(pane.Dialog().CreateControlPanel(3), nullptr);
    EXPECT_EQ(pane.Dialog().CreateControlPanel(4), nullptr);
}

TEST_F(PaneGroupDialogTest, AGroupWithoutTabsShowsNoPagesAndTakesNoPanels)
{
    pane.Build({Page("Parameters", kPageControlPanels)}, false);
    EXPECT_EQ(pane.bar->TabControl(), nullptr);
    EXPECT_EQ(pane.Dialog().SelectedPage(), -1);
    EXPECT_EQ(pane.Dialog().CreateControlPanel(0), nullptr);
    EXPECT_NE(pane.Dialog().GetSafeHwnd(), nullptr);
}

class PageScrollingTest : public PaneGroupDialogTest {
protected:
    void SetUp() override
    {
        pane.Build({Page("Parameters", kPageControlPanels)});
        tabs = pane.Dialog().TabControl();
        area = tabs->DisplayArea();
        area.right -= 2;
        area.bottom -= 2;
    }
    void PageSize(int width, int height)
    {
        tabs->PageDialog().SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
        tabs->RecalcLayout();
    }
    CRect PageRect()
    {
        CRect rect;
        tabs->PageDialog().GetWindowRect(&rect);
        tabs->Viewport().ScreenToClient(&rect);
        return rect;
    }
    CScrollTabCtrl* tabs = nullptr;
    CRect area;
};

TEST_F(PageScrollingTest, ScrollBarsAppearOnlyForAPageLargerThanTheViewport)
{
    struct Case {
        const char* name;
        int width;
        int height;
        bool vertical;
        bool horizontal;
    };
    const Case cases[] = {
        {"exactly the viewport", area.Width(), area.Height(), false, false},
        {"one pixel taller", area.Width() - 20, area.Height() + 1, true, false},
        {"taller, and then wider than the narrowed viewport", area.Width() - 10, area.Height() + 1, true, true},
        {"wider, and then taller than the lowered viewport", area.Width() + 1, area.Height() - 10, true, true},
        {"wider only", area.Width() + 1, area.Height() - 20, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageSize(c.width, c.height);
        EXPECT_EQ(tabs->Vertical().shown, c.vertical);
        EXPECT_EQ(tabs->Horizontal().shown, c.horizontal);
        EXPECT_EQ(tabs->VerticalBar().IsWindowVisible() != FALSE, c.vertical);
        EXPECT_EQ(tabs->HorizontalBar().IsWindowVisible() != FALSE, c.horizontal);
        CRect viewport;
        tabs->Viewport().GetWindowRect(&viewport);
        EXPECT_EQ(viewport.Width(), area.Width() - (c.vertical ? kPageScrollBarSpace : 0));
        EXPECT_EQ(viewport.Height(), area.Height() - (c.horizontal ? kPageScrollBarSpace : 0));
    }
}

TEST_F(PageScrollingTest, ScrollingStaysWithinThePageAndThumbTrackingOnlyMovesIt)
{
    PageSize(area.Width() - 30, area.Height() * 3);
    const ScrollAxis& axis = tabs->Vertical();
    ASSERT_TRUE(axis.shown);
    const int last = axis.maximum - axis.page;
    tabs->Scroll(true, SB_LINEDOWN, 0);
    EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), 5);
    EXPECT_EQ(PageRect().top, -5);
    tabs->Scroll(true, SB_BOTTOM, 0);
    EXPECT_EQ(PageRect().top, -last);
    tabs->Scroll(true, SB_LINEDOWN, 0);
    EXPECT_EQ(PageRect().top, -last);
    tabs->Scroll(true, SB_PAGEUP, 0);
    EXPECT_EQ(PageRect().top, -(last - axis.page > 0 ? last - axis.page : 0));
    tabs->Scroll(true, SB_TOP, 0);
    tabs->Scroll(true, SB_LINEUP, 0);
    EXPECT_EQ(PageRect().top, 0);

    tabs->Scroll(true, SB_THUMBTRACK, 40);
    EXPECT_EQ(PageRect().top, -40);
    EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), 0);
    tabs->Scroll(true, SB_THUMBPOSITION, 40);
    EXPECT_EQ(PageRect().top, -40);
    EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), 40);
    // The bar's own messages arrive the same way.
    tabs->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), reinterpret_cast<LPARAM>(tabs->VerticalBar().m_hWnd));
    EXPECT_EQ(PageRect().top, 0);
}

// The wheel over a page taller than its viewport: turned over a field (the
// field takes no wheel of its own, so the turn climbs to the tab control)
// or over the page, a notch towards the person scrolls three rows of fields
// down, never past either end; a page that fits leaves the wheel to the
// parents.
TEST_F(PageScrollingTest, TheWheelOverThePageScrollsItWithinItsEnds)
{
    PageSize(area.Width() - 30, area.Height() * 3);
    const ScrollAxis& axis = tabs->Vertical();
    ASSERT_TRUE(axis.shown);
    const int last = axis.maximum - axis.page;
    CEdit field;
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(4, 4, 100, 24), &tabs->PageDialog(), 7));
    CRect viewport;
    tabs->Viewport().GetWindowRect(&viewport);
    struct Turn {
        const char* name;
        bool overField;
        int notches; // positive: away from the person
        int top;     // the page's top in the viewport afterwards
    };
    const Turn turns[] = {
        {"a notch towards the person, over the field", true, -1, -kPageWheelStep},
        {"another, over the page", false, -1, -2 * kPageWheelStep},
        {"three away, past the top", false, 3, 0},
        {"many towards the person, past the bottom", false, -100, -last},
    };
    for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.name);
        CRect under;
        field.GetWindowRect(&under);
        InjectMouseMove(turn.overField ? under.CenterPoint() : CPoint(viewport.CenterPoint().x, viewport.bottom - 5));
        InjectMouseWheel(turn.notches * WHEEL_DELTA);
        PumpUntilIdle();
        EXPECT_EQ(PageRect().top, turn.top);
        EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), -turn.top);
    }
    PageSize(area.Width() - 30, area.Height() - 30);
    ASSERT_FALSE(tabs->Vertical().shown);
    EXPECT_FALSE(tabs->Wheel(-WHEEL_DELTA));
}

// The keys reach the page as in the program's loop: through the windows'
// translation first (the page dialog's keyboard interface), then to the
// focused window.
void PumpAsTheProgram(HWND stop)
{
    MSG msg{};
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        if (!CWnd::WalkPreTranslateTree(stop, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

void PressKey(int key, bool shift = false)
{
    if (shift) {
        InjectKey(VK_SHIFT, KeyAction::Down);
    }
    InjectKey(key, KeyAction::Down);
    InjectKey(key, KeyAction::Up);
    if (shift) {
        InjectKey(VK_SHIFT, KeyAction::Up);
    }
}

// Fields down a page three times the viewport's height: each field that
// takes the focus, by Tab, Shift+Tab, the next-control message or a call
// of its own, is scrolled into the viewport, by the least that shows it;
// one that shows already moves nothing.
TEST_F(PageScrollingTest, TheFocusedFieldIsScrolledIntoView)
{
    PageSize(area.Width() - 30, area.Height() * 3);
    ASSERT_TRUE(tabs->Vertical().shown);
    constexpr int kFields = 12;
    constexpr int kFieldHeight = 20;
    std::vector<std::unique_ptr<CEdit>> fields;
    const int spacing = (area.Height() * 3 - 2 * kFieldHeight) / (kFields - 1);
    for (int i = 0; i < kFields; ++i) {
        auto field = std::make_unique<CEdit>();
        const int top = 4 + i * spacing;
        ASSERT_TRUE(field->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(4, top, 100, top + kFieldHeight),
                                  &tabs->PageDialog(), 100 + static_cast<UINT>(i)));
        fields.push_back(std::move(field));
    }
    CRect viewport;
    tabs->Viewport().GetWindowRect(&viewport);
    auto shows = [&](const CEdit& field) {
        CRect rect;
        field.GetWindowRect(&rect);
        return rect.top >= viewport.top && rect.bottom <= viewport.bottom;
    };
    auto focused = [&] {
        for (int i = 0; i < kFields; ++i) {
            if (::GetFocus() == fields[static_cast<size_t>(i)]->m_hWnd) {
                return i;
            }
        }
        return -1;
    };
    fields[0]->SetFocus();
    PumpAsTheProgram(pane.host.m_hWnd);
    ASSERT_EQ(focused(), 0);

    struct Step {
        const char* name;
        std::function<void()> act;
        int field;
    };
    const Step steps[] = {
        {"Tab to the second field, which shows already", [] { PressKey(VK_TAB); }, 1},
        {"Tab to the third", [] { PressKey(VK_TAB); }, 2},
        {"Tab to the fourth", [] { PressKey(VK_TAB); }, 3},
        {"Tab to the fifth", [] { PressKey(VK_TAB); }, 4},
        {"Tab to the sixth", [] { PressKey(VK_TAB); }, 5},
        {"Shift+Tab back", [] { PressKey(VK_TAB, true); }, 4},
        {"Shift+Tab round from the first to the last",
         [&] {
             fields[0]->SetFocus();
             PumpAsTheProgram(pane.host.m_hWnd);
             PressKey(VK_TAB, true);
         },
         kFields - 1},
        {"the next-control message names the eighth",
         [&] {
             tabs->PageDialog().SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(fields[7]->m_hWnd), TRUE);
         },
         7},
        {"the second field's own call", [&] { fields[1]->SetFocus(); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = tabs->VerticalBar().GetScrollPos();
        const bool showedBefore = shows(*fields[static_cast<size_t>(step.field)]);
        step.act();
        PumpAsTheProgram(pane.host.m_hWnd);
        ASSERT_EQ(focused(), step.field);
        EXPECT_TRUE(shows(*fields[static_cast<size_t>(step.field)]));
        EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), -PageRect().top);
        if (showedBefore) {
            EXPECT_EQ(tabs->VerticalBar().GetScrollPos(), before) << "a field that showed moved the page";
        } else {
            // The least scroll: the field lands on the edge it came in by.
            CRect rect;
            fields[static_cast<size_t>(step.field)]->GetWindowRect(&rect);
            EXPECT_TRUE(rect.top == viewport.top || rect.bottom == viewport.bottom)
                << rect.top << " " << rect.bottom << " in " << viewport.top << " " << viewport.bottom;
        }
    }
}

} // namespace
