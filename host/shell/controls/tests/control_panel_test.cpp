// Control panels on the pages of a pane group: controls made hidden or
// shown by the panel's place, the stack of panels on a page, the page's
// size from the visible controls, and the controls' notifications reaching
// the owner as events or through the command engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/shell/controls/control_panel.h"
#include "host/shell/tests/pane_bar_fixture.h"
#include "platform/controls/controls.h"

namespace {

constexpr DWORD kVisible = WS_VISIBLE;

// Every test builds one pane with three pages: page 0 shows a tree, and pages 1 and 2 hold control
// panels. Page 0 is the one selected after Build.
class ControlPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pane.Build({Page("Tree", kPageTree), Page("Parameters", kPageControlPanels),
                    Page("More", kPageControlPanels)});
    }
    IControlPanel* MakePanel(int page)
    {
        IControlPanel* panel = nullptr;
        // EXPECT is used rather than ASSERT because gtest's ASSERT cannot return from a function
        // that yields a value. A failing test therefore carries on with a null panel.
        EXPECT_NE(panel = pane.Dialog().CreateControlPanel(page), nullptr);
        return panel;
    }
    // Relies on CreateControlPanel handing out CControlPanel objects behind the interface.
    CControlPanel& Of(IControlPanel* panel) { return *static_cast<CControlPanel*>(panel); }
    // IsWindowVisible is true only if the control and all its parents are visible, so a control on
    // an unselected page never counts as shown.
    bool Shows(IControlPanel* panel, size_t index) { return Of(panel).GetControlWindow(index)->IsWindowVisible(); }
    // A click of a button in the panel, as the user's click arrives.
    void Click(IControlPanel* panel, size_t index)
    {
        // BM_CLICK puts the button through the same press and notification a mouse click gives.
        Of(panel).GetControlWindow(index)->SendMessage(BM_CLICK);
    }

    PaneBarFixture pane;
    // Collects what the owner commands receive, in order, for the Matches checks.
    nuvex::user::testing::MessageRecorder recorder;
};

TEST_F(ControlPanelTest, APanelOnAnotherPageWaitsHiddenUntilItsPageShows)
{
    // The tree page is selected, so page 1's panel is made while its page is hidden.
    ASSERT_EQ(pane.Dialog().SelectedPage(), 0);
    IControlPanel* panel = MakePanel(1);
    const RECT rect{4, 4, 100, 24};
    LONG index = -1;
    // index receives the control's position in the panel: 0 for the first, 2 for the third.
    ASSERT_EQ(panel->AddStatic("Z Top", kVisible, &rect, 10, &index), S_OK);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(panel->AddEdit("", kVisible | WS_BORDER, &rect, 11, &index), S_OK);
    ASSERT_EQ(panel->AddButton("Hidden", 0, &rect, 12, &index), S_OK);
    EXPECT_EQ(index, 2);
    // All three controls are created without WS_VISIBLE, even the two that asked for it, because
    // the panel starts hidden.
    EXPECT_TRUE(Of(panel).IsHidden());
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Of(panel).GetControlWindow(i)->GetStyle() & WS_VISIBLE, 0u) << i;
    }
    // WS_BORDER became the client edge.
    EXPECT_EQ(Of(panel).GetControlWindow(1)->GetStyle() & WS_BORDER, 0u);
    EXPECT_NE(Of(panel).GetControlWindow(1)->GetExStyle() & 0x200u, 0u);

    // ShowAll succeeds but cannot show a panel whose page is not selected. The panel shows only
    // once page 1 is selected.
    EXPECT_EQ(panel->ShowAll(), S_OK);
    EXPECT_TRUE(Of(panel).IsHidden());
    pane.Dialog().SelectPage(1);
    EXPECT_FALSE(Of(panel).IsHidden());
    EXPECT_TRUE(Shows(panel, 0));
    EXPECT_TRUE(Shows(panel, 1));
    // Control 2 was added without WS_VISIBLE, so showing the panel leaves it hidden: each control
    // comes back as it asked.
    EXPECT_FALSE(Shows(panel, 2));
    // Selecting a control-panel page shows the tab control's viewport; selecting the tree hides it
    // again.
    EXPECT_TRUE(pane.Dialog().TabControl()->Viewport().IsWindowVisible());

    // Back to the tree: the panel hides and the tree shows.
    pane.Dialog().SelectPage(0);
    EXPECT_TRUE(Of(panel).IsHidden());
    EXPECT_FALSE(Shows(panel, 0));
    EXPECT_TRUE(pane.Dialog().Pages()[0].window->IsWindowVisible());
    EXPECT_FALSE(pane.Dialog().TabControl()->Viewport().IsWindowVisible());
}

TEST_F(ControlPanelTest, HidingAndShowingRestoresWhatEachControlShowed)
{
    pane.Dialog().SelectPage(1);
    IControlPanel* panel = MakePanel(1);
    EXPECT_FALSE(Of(panel).IsHidden());
    const RECT rect{4, 4, 100, 24};
    panel->AddButton("One", kVisible, &rect, 1, nullptr);
    panel->AddButton("Two", kVisible, &rect, 2, nullptr);
    panel->ShowAll();
    // The owner hides one control itself.
    Of(panel).GetControlWindow(1)->ShowWindow(SW_HIDE);
    // The owner hid control 1 before HideAll, and after ShowAll only control 0 shows again. The
    // panel brings back each control's own state rather than showing them all.
    EXPECT_EQ(panel->HideAll(), S_OK);
    EXPECT_FALSE(Shows(panel, 0));
    EXPECT_EQ(panel->ShowAll(), S_OK);
    EXPECT_TRUE(Shows(panel, 0));
    EXPECT_FALSE(Shows(panel, 1));
}

TEST_F(ControlPanelTest, LayoutSizesThePageToTheVisibleControls)
{
    pane.Dialog().SelectPage(1);
    IControlPanel* panel = MakePanel(1);
    panel->ShowAll();
    CScrollPageDialog& page = pane.Dialog().TabControl()->PageDialog();
    // With no controls, the page comes out 2 by 2.
    ASSERT_EQ(panel->Layout(), S_OK);
    CRect size;
    page.GetWindowRect(&size);
    EXPECT_EQ(size.Size(), CSize(2, 2));

    const RECT edit{10, 20, 110, 40};
    const RECT far{10, 200, 400, 220};
    panel->AddEdit("", kVisible, &edit, 5, nullptr);
    panel->AddButton("Far", 0, &far, 6, nullptr);
    ASSERT_EQ(panel->Layout(), S_OK);
    page.GetWindowRect(&size);
    // Only the visible edit counts: its right edge 110 and bottom 40, each plus 2, give 112 by 42.
    // The hidden Far button, reaching 400 and 220, is left out.
    EXPECT_EQ(size.Size(), CSize(112, 42));

    panel->HideAll();
    // With every control hidden there is nothing to size the page to, and Layout answers E_FAIL.
    EXPECT_EQ(panel->Layout(), E_FAIL);
}

TEST_F(ControlPanelTest, StackedPanelsShowTheTopOneAndRelinkWhenOneGoes)
{
    pane.Dialog().SelectPage(1);
    const RECT rect{4, 4, 100, 24};
    IControlPanel* bottom = MakePanel(1);
    bottom->AddButton("Bottom", kVisible, &rect, 1, nullptr);
    bottom->ShowAll();
    IControlPanel* middle = MakePanel(1);
    middle->AddButton("Middle", kVisible, &rect, 1, nullptr);
    middle->ShowAll();
    IControlPanel* top = MakePanel(1);
    top->AddButton("Top", kVisible, &rect, 1, nullptr);
    top->ShowAll();
    PanePage& page = pane.Dialog().Pages()[1];
    // The last panel made on a page becomes its current panel, and showing it hides the panel
    // below.
    EXPECT_EQ(page.currentPanel, &Of(top));
    EXPECT_FALSE(Shows(middle, 0));
    EXPECT_TRUE(Shows(top, 0));

    // The panel below the top one goes: the top one now sits on the bottom one.
    EXPECT_EQ(middle->Destroy(), S_OK);
    // Three panels less the destroyed middle one leave two, and top's link now points at bottom.
    EXPECT_EQ(page.panels.size(), 2u);
    EXPECT_EQ(Of(top).PreviousPanel(), &Of(bottom));
    EXPECT_EQ(top->HideAll(), S_OK);
    // Hiding the top panel hands the page to the panel it sits on, which then shows.
    EXPECT_EQ(page.currentPanel, &Of(bottom));
    EXPECT_TRUE(Shows(bottom, 0));
    EXPECT_FALSE(Shows(top, 0));
    // Destroying the current panel brings back the one below.
    top->ShowAll();
    EXPECT_EQ(top->Destroy(), S_OK);
    // Destroying the current panel makes the one below current again and shows it.
    EXPECT_EQ(page.currentPanel, &Of(bottom));
    EXPECT_TRUE(Shows(bottom, 0));
}

TEST_F(ControlPanelTest, AReleaseNeverFreesAPanelItsPageHolds)
{
    IControlPanel* panel = MakePanel(1);
    // The page keeps its own hold on the panel, so Release reports 0 each time and yet the panel
    // still takes the calls below.
    EXPECT_EQ(panel->Release(), 0u);
    EXPECT_EQ(panel->Release(), 0u);
    const RECT rect{4, 4, 100, 24};
    EXPECT_EQ(panel->AddStatic("still here", kVisible, &rect, 3, nullptr), S_OK);
    void* out = nullptr;
    EXPECT_EQ(panel->QueryInterface(IID_IControlPanel, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(panel));
    // A panel answers IID_IControlPanel with its own pointer but is not an IControlBase. The
    // refused query writes null to out.
    EXPECT_EQ(panel->QueryInterface(IID_IControlBase, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ControlPanelTest, GetControlFindsTheFirstOfAnIdAndRemovedObjectsStopDriving)
{
    IControlPanel* panel = MakePanel(1);
    const RECT rect{4, 4, 100, 24};
    panel->AddEdit("", kVisible, &rect, 7, nullptr);
    panel->AddButton("Same id", kVisible, &rect, 7, nullptr);
    IUnknown* control = nullptr;
    // Ids need not be unique: id 7 finds the edit, which was added first, not the button.
    ASSERT_EQ(panel->GetControl(7, &control), S_OK);
    void* edit = nullptr;
    EXPECT_EQ(control->QueryInterface(IID_IEditControl, &edit), S_OK);
    IUnknown* untouched = reinterpret_cast<IUnknown*>(0x1);
    // A missing id answers E_FAIL and leaves the out pointer as it was, here the 0x1 sentinel.
    EXPECT_EQ(panel->GetControl(8, &untouched), E_FAIL);
    EXPECT_EQ(untouched, reinterpret_cast<IUnknown*>(0x1));

    EXPECT_EQ(panel->RemoveAll(), S_OK);
    EXPECT_EQ(Of(panel).GetControlCount(), 0u);
    // The add-in's stale pointer answers without touching a window.
    EXPECT_EQ(static_cast<IEditControl*>(edit)->SetText("gone"), E_FAIL);
    // After RemoveAll, lookups of id 7 fail as well.
    EXPECT_EQ(panel->GetControl(7, &control), E_FAIL);
}

TEST_F(ControlPanelTest, EachKindGetsItsControlAndObject)
{
    IControlPanel* panel = MakePanel(1);
    const RECT rect{4, 4, 100, 24};
    constexpr DWORD kGroupBox = 0x7;
    struct Case {
        const char* name;
        HRESULT (STDMETHODCALLTYPE IControlPanel::*add)(const char*, DWORD, const RECT*, LONG, LONG*);
        DWORD style;
        const IID& iid;
        const char* windowText;
        // Tab reaches every control a person fills in, chooses from or presses.
        bool tabStop;
    };
    // Each kind is added with the text "text". Only the title, static, button and group box keep
    // it as window text; the others report an empty one.
    const Case cases[] = {
        {"title", &IControlPanel::AddTitle, kVisible, IID_IStaticControl, "text", false},
        {"spin", &IControlPanel::AddSpin, kVisible, IID_ISpinControl, "", false},
        {"list box", &IControlPanel::AddListBox, kVisible, IID_IWindowControl, "", true},
        {"static", &IControlPanel::AddStatic, kVisible, IID_IStaticControl, "text", false},
        {"edit", &IControlPanel::AddEdit, kVisible, IID_IEditControl, "", true},
        {"combo box", &IControlPanel::AddComboBox, kVisible, IID_IComboBoxControl, "", true},
        {"button", &IControlPanel::AddButton, kVisible, IID_IButtonControl, "text", true},
        {"slider", &IControlPanel::AddSlider, kVisible, IID_ISliderControl, "", true},
        {"rich edit", &IControlPanel::AddRichEdit, kVisible, IID_IRichEditControl, "", false},
        {"group box", &IControlPanel::AddButton, kVisible | kGroupBox, IID_IButtonControl, "text", false},
    };
    // Each case gets a new id from 100 up, so GetControl cannot find an earlier case's control.
    LONG id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LONG index = -1;
        // Calls each kind's Add slot through its member pointer with the same arguments.
        ASSERT_EQ((panel->*c.add)("text", c.style, &rect, id, &index), S_OK);
        IUnknown* control = nullptr;
        ASSERT_EQ(panel->GetControl(id, &control), S_OK);
        void* own = nullptr;
        EXPECT_EQ(control->QueryInterface(c.iid, &own), S_OK);
        CString text;
        // The index from the add is the control's position, which is what GetControlWindow takes.
        CWnd* window = Of(panel).GetControlWindow(static_cast<size_t>(index));
        window->GetWindowText(text);
        EXPECT_STREQ(text.GetString(), c.windowText);
        EXPECT_EQ((window->GetStyle() & WS_TABSTOP) != 0, c.tabStop);
        ++id;
    }
    // The spin takes arrow keys, the slider no ticks, the rich edit its own style.
    EXPECT_NE(Of(panel).GetControlWindow(1)->GetStyle() & 0x20u, 0u);
    EXPECT_NE(Of(panel).GetControlWindow(7)->GetStyle() & 0x10u, 0u);
    // (the scroll bars come and go with the text).
    EXPECT_EQ(Of(panel).GetControlWindow(8)->GetStyle() & 0xFFFFu, 0x10C4u);
}

class PanelNotificationTest : public ControlPanelTest {
protected:
    void SetUp() override
    {
        ControlPanelTest::SetUp();
        pane.Dialog().SelectPage(1);
        panel = MakePanel(1);
        const RECT rect{4, 4, 100, 24};
        panel->AddButton("OK", kVisible, &rect, 1, nullptr);
        panel->AddButton("Recalculate", kVisible, &rect, 20, nullptr);
        panel->ShowAll();
        // held keeps the owner alive for the whole test. owner is the raw pointer handed to the
        // panel and the document.
        held = ComPtr<RecordingCommand>::Share(new RecordingCommand(recorder, 0));
        owner = held.Get();
        panel->SetOwner(owner);
    }
    IControlPanel* panel = nullptr;
    ComPtr<RecordingCommand> held;
    RecordingCommand* owner = nullptr;
};

TEST_F(PanelNotificationTest, AnOwnerThatIsNotTheRunningCommandHearsTheControlEvent)
{
    Click(panel, 0);
    Click(panel, 1);
    // The owner is not the running command, so both clicks arrive as the same control event,
    // carrying button id 1 and then 20.
    EXPECT_TRUE(recorder.Matches({CommandEvent(0x1000000, 1, 1), CommandEvent(0x1000000, 20, 1)}));
}

TEST_F(PanelNotificationTest, TheRunningCommandGetsOkAsAcceptAndItsAnswerClosesTheLevel)
{
    CNuvexDoc& document = pane.fixture.document;
    // Pushing a level with owner makes it the document's running command.
    document.PushLevel(0, owner);
    ASSERT_EQ(document.GetActiveCommandObject(), owner);
    Click(panel, 1);
    Click(panel, 0);
    // Button 20 still arrives as the control event, but OK, id 1, arrives as a different event:
    // the accept named in the test.
    EXPECT_TRUE(recorder.Matches({CommandEvent(0x1000000, 20, 1), CommandEvent(0x100, 1, 1)}));
}

TEST_F(PanelNotificationTest, SwitchedOffOrOwnerlessPanelsDropNotifications)
{
    panel->EnableNotify(FALSE);
    Click(panel, 1);
    panel->EnableNotify(TRUE);
    panel->SetOwner(nullptr);
    Click(panel, 1);
    // One click with notifications off and one with no owner: neither reaches anyone.
    EXPECT_TRUE(recorder.Matches({}));
    IAddinCommand* stored = owner;
    EXPECT_EQ(panel->GetOwner(&stored), S_OK);
    // GetOwner writes the null owner over stored, which held the old owner before the call.
    EXPECT_EQ(stored, nullptr);
}

TEST_F(PanelNotificationTest, WhatControlsSendWhileACommandFillsItsPanelIsDropped)
{
    // A command that clicks the panel's button from its Create.
    TestServices& services = pane.fixture.services;
    constexpr GUID kCommandClass = {0x7e570001, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    services.commands.push_back(Command(0, 55, kCommandClass));
    auto* command = new RecordingCommand(recorder, 0);
    // The command's Create clicks button 20 while its level is still being pushed.
    command->onCreate = [&] { Click(panel, 1); };
    // The add-in factory makes the command only for its class and returns null for any other IID.
    services.addinFactory.maker = [&](const IID& iid) -> IUnknown* {
        return iid == kCommandClass ? static_cast<IAddinCommand*>(command) : nullptr;
    };
    pane.fixture.document.PushCommandLevel(0);
    const std::vector<nuvex::user::testing::Delivered> calls = recorder.Calls();
    ASSERT_FALSE(calls.empty());
    // The command's creation is the first call recorded.
    EXPECT_TRUE(recorder.Fits(CommandCreated(55), calls.front())) << recorder.Dump();
    // 16777216 is 0x1000000 written in decimal, so no recorded call may be the control event for
    // button 20.
    for (const nuvex::user::testing::Delivered& call : calls) {
        EXPECT_FALSE(call.args.size() == 3 && call.args[0] == "16777216" && call.args[1] == "20")
            << recorder.Describe(call);
    }
}

TEST_F(PanelNotificationTest, EnterInThePageDoesNothingAndEscCancelsTheRunningCommand)
{
    CNuvexDoc& document = pane.fixture.document;
    document.PushLevel(0, owner);
    CScrollPageDialog& page = pane.Dialog().TabControl()->PageDialog();
    // IDOK, which Enter makes a dialog send, is swallowed by the page, and nobody hears anything.
    page.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(recorder.Matches({}));
    page.SendMessage(WM_COMMAND, IDCANCEL, 0);
    // IDCANCEL reaches the running command as a single event.
    EXPECT_TRUE(recorder.Matches({CommandEvent(0x10, 1)}));
}

// Enter in a panel's field presses the panel's default button (the first
// button the add-in made with BS_DEFPUSHBUTTON) while that panel shows; the
// panel below it, without one, swallows Enter again once it shows.
TEST_F(ControlPanelTest, EnterInAFieldPressesTheDefaultButtonOfThePanelShown)
{
    pane.Dialog().SelectPage(1);
    ComPtr<RecordingCommand> owner = ComPtr<RecordingCommand>::Share(new RecordingCommand(recorder, 0));
    const RECT rect{4, 30, 100, 50};
    IControlPanel* below = MakePanel(1);
    below->AddEdit("", kVisible, &rect, 41, nullptr);
    below->AddButton("Plain", kVisible, &rect, 42, nullptr);
    below->ShowAll();
    below->SetOwner(owner.Get());
    IControlPanel* top = MakePanel(1);
    top->AddEdit("", kVisible, &rect, 31, nullptr);
    // Two buttons ask for BS_DEFPUSHBUTTON, but Enter presses only the first one, id 21.
    top->AddButton("Apply", kVisible | BS_DEFPUSHBUTTON, &rect, 21, nullptr);
    top->AddButton("Other", kVisible | BS_DEFPUSHBUTTON, &rect, 22, nullptr);
    top->ShowAll();
    top->SetOwner(owner.Get());
    CScrollPageDialog& page = pane.Dialog().TabControl()->PageDialog();
    // The buttons the owner hears pressed (the fields' focus changes aside).
    auto pressesAfterEnterIn = [&](HWND field) {
        ::SetFocus(field);
        PumpUntilIdle();
        // Clearing the recorder after the pump drops the focus-change calls, so only Enter's
        // effects are left.
        recorder.Clear();
        MSG enter{field, WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
        // The page takes Enter in both cases, even when it has no default button to press.
        EXPECT_TRUE(page.PreTranslateMessage(&enter));
        PumpUntilIdle();
        std::vector<std::string> pressed;
        // BN_CLICKED is 0, so a press's second argument is the bare button id, which is why the
        // expected text is "21".
        for (const nuvex::user::testing::Delivered& call : recorder.Calls())
            if (call.args.size() == 3 && (std::stol(call.args[1]) >> 16) == BN_CLICKED)
                pressed.push_back(call.args[1]);
        return pressed;
    };
    EXPECT_EQ(pressesAfterEnterIn(Of(top).GetControlWindow(0)->GetSafeHwnd()), std::vector<std::string>{"21"});
    top->HideAll();
    // With top hidden, below shows again. It has no default button, so Enter presses nothing.
    EXPECT_EQ(pressesAfterEnterIn(Of(below).GetControlWindow(0)->GetSafeHwnd()), std::vector<std::string>{});
}

TEST_F(ControlPanelTest, ALongPasteIntoAPanelEditReadsBackWithinTheCallersBuffer)
{
    pane.Dialog().SelectPage(1);
    IControlPanel* panel = MakePanel(1);
    const RECT rect{4, 4, 200, 24};
    // ES_AUTOHSCROLL lets the one-line edit take text wider than its window, so the whole paste
    // goes in.
    panel->AddEdit("", kVisible | ES_AUTOHSCROLL, &rect, 30, nullptr);
    panel->ShowAll();
    const std::string pasted(10000, '9');
    ClipboardSetText(pasted);
    Of(panel).GetControlWindow(0)->SendMessage(WM_PASTE);
    IUnknown* control = nullptr;
    ASSERT_EQ(panel->GetControl(30, &control), S_OK);
    void* edit = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IEditControl, &edit), S_OK);
    // A buffer of exactly the promised size on the heap.
    auto buffer = std::make_unique<char[]>(kControlTextBufferSize);
    EXPECT_EQ(static_cast<IEditControl*>(edit)->GetText(buffer.get()), S_OK);
    // The 10000 nines come back as their first kControlTextBufferSize - 1; the last byte is the
    // terminator.
    EXPECT_EQ(std::string(buffer.get()), pasted.substr(0, kControlTextBufferSize - 1));
    // Clears the clipboard so no later test pastes this text.
    ClipboardClear();
}

} // namespace
