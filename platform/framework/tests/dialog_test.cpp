// Dialogs through the framework: a modal dialog played by the idle script
// (the person at the keyboard), with data exchange into the controls and
// back, refused texts and values, and the framework's messages; the file
// dialog wrapper answered through the dialog hook.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/framework/dialogs/ddx.h"
#include "platform/framework/dialogs/dialog.h"
#include "platform/framework/dialogs/filedialog.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/user/input.h"
#include "platform/user/keyboard.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

// The two radio ids follow one another, which CheckRadioButton in the test relies on, since it
// takes the range from kClimbRadio to kConventionalRadio.
constexpr int kCountEdit = 101;
constexpr int kDepthEdit = 102;
constexpr int kCoolantCheck = 103;
constexpr int kClimbRadio = 104;
constexpr int kConventionalRadio = 105;
constexpr int kToolCombo = 106;
constexpr int kNameEdit = 107;

// Builds one child control at a fixed column and size in dialog units; only the class, id, extra
// style, vertical position and text vary. Every item also gets WS_CHILD and WS_VISIBLE.
DialogItemTemplate Item(const char* className, int id, DWORD style, SHORT y, const char* text = "")
{
    DialogItemTemplate item;
    item.className = className;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = 10;
    item.y = y;
    item.cx = 100;
    item.cy = 12;
    item.text = text;
    return item;
}

// WS_GROUP on the first radio and again on the combo closes the radio group after the two radios,
// so DDX_Radio sees Climb as 0 and Conventional as 1.
DialogTemplate PocketTemplate()
{
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialog.cx = 200;
    dialog.cy = 160;
    dialog.caption = "Pocket";
    dialog.items = {
        Item("Edit", kCountEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5),
        Item("Edit", kDepthEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 20),
        Item("Button", kCoolantCheck, WS_TABSTOP | BS_AUTOCHECKBOX, 35, "Coolant"),
        Item("Button", kClimbRadio, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 50, "Climb"),
        Item("Button", kConventionalRadio, BS_AUTORADIOBUTTON, 65, "Conventional"),
        Item("ComboBox", kToolCombo, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 80),
        Item("Edit", kNameEdit, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 95),
        Item("Button", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 120, "OK"),
        Item("Button", IDCANCEL, WS_TABSTOP, 135, "Cancel"),
    };
    return dialog;
}

// Members start at values that the first step reads back from the controls: m_direction 1 means
// the second radio (Conventional), and m_tool 0 means the first combo entry.
class CPocketDialog : public CDialog {
public:
    int m_count = 5;
    double m_depth = 2.5;
    int m_coolant = 1;
    int m_direction = 1;
    int m_tool = 0;
    CString m_name = "pocket";
    // Counts OnInitDialog calls. The test expects exactly one even though OK is refused four
    // times, so a refused exchange does not restart the dialog.
    int m_initialised = 0;

protected:
    BOOL OnInitDialog() override
    {
        ++m_initialised;
        // The entries are added before the base OnInitDialog, whose exchange into the controls is
        // what the first step sees, so m_tool's index 0 selects an existing entry.
        for (const char* tool : {"End mill 6", "End mill 10", "Ball 4"}) {
            SendDlgItemMessage(kToolCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool));
        }
        return CDialog::OnInitDialog();
    }
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::SendMessageA(::GetDlgItem(m_hWnd, id), message, wParam, lParam);
    }
    // Each DDV check follows the DDX of its own field. Each refused press of OK adds exactly one
    // message to the requests, and the test expects the focus to end up on the refused edit.
    void DoDataExchange(CDataExchange* dx) override
    {
        DDX_Text(dx, kCountEdit, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 100);
        DDX_Text(dx, kDepthEdit, m_depth);
        DDV_MinMaxDouble(dx, m_depth, 0.0, 50.0);
        DDX_Check(dx, kCoolantCheck, m_coolant);
        DDX_Radio(dx, kClimbRadio, m_direction);
        DDX_CBIndex(dx, kToolCombo, m_tool);
        DDX_Text(dx, kNameEdit, m_name);
        DDV_MaxChars(dx, m_name, 8);
    }
};

// Reads a control's text into a 256-byte buffer, so a longer text is cut to 255 characters.
CString Text(HWND dialog, int id)
{
    char buffer[256] = {0};
    ::GetWindowTextA(::GetDlgItem(dialog, id), buffer, sizeof buffer);
    return buffer;
}

// The dialog fixture, with the framework's temporary window objects freed
// after each test.
class DialogTest : public ::testing::Test {
protected:
    // Frees the temporary window objects the framework made for handles during the test, so none
    // of them outlives it.
    void TearDown() override { AfxDeleteTempMaps(); }
    // Plays `steps` one per idle turn of the modal loop.
    void Play(std::vector<std::function<void()>> steps) { m_session.Play(std::move(steps)); }
    // The dialogs that the session answered in place of a person, in the order they were shown.
    const std::vector<DialogRequest>& Requests() const { return m_session.Requests(); }

    std::vector<std::string> m_messages;
    // The session is built with a reference to m_messages, so m_messages has to be declared first
    // in order to be constructed first.
    nuvex::controls::testing::DialogSession m_session{m_messages};
};

TEST_F(DialogTest, ModalDialogExchangesDataAndRefusesBadValuesUntilTheyAreFixed)
{
    CPocketDialog dialog;
    // No window exists yet. Every step that reads or sets a control runs inside DoModal's loop,
    // and after DoModal returns, m_hWnd is null again.
    ASSERT_TRUE(dialog.InitModalIndirect(PocketTemplate()));
    // Holds what step 1 reads so it can be checked after DoModal returns; -1 marks a value that
    // was never read.
    struct Seen {
        CString count, depth, name;
        LRESULT coolant = -1, climb = -1, conventional = -1, tool = -1;
    } seen;
    auto setText = [&dialog](int id, const char* text) { ::SetWindowTextA(::GetDlgItem(dialog.m_hWnd, id), text); };
    // Sending IDOK as WM_COMMAND acts like a click on OK. The exchange back into the members runs,
    // and the dialog closes only when every check passes.
    auto pressOK = [&dialog]() { ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDOK, 0); };
    Play({
        // 1. The members are in the controls; a word where a number goes.
        [&]() {
            HWND hwnd = dialog.m_hWnd;
            seen.count = Text(hwnd, kCountEdit);
            seen.depth = Text(hwnd, kDepthEdit);
            seen.name = Text(hwnd, kNameEdit);
            seen.coolant = ::SendMessageA(::GetDlgItem(hwnd, kCoolantCheck), BM_GETCHECK, 0, 0);
            seen.climb = ::SendMessageA(::GetDlgItem(hwnd, kClimbRadio), BM_GETCHECK, 0, 0);
            seen.conventional = ::SendMessageA(::GetDlgItem(hwnd, kConventionalRadio), BM_GETCHECK, 0, 0);
            seen.tool = ::SendMessageA(::GetDlgItem(hwnd, kToolCombo), CB_GETCURSEL, 0, 0);
            // A word in the integer edit is refused with the first message. The dialog stays open
            // with the focus on that edit, which the next step checks.
            setText(kCountEdit, "twelve");
            pressOK();
        },
        // 2. A number out of range, then a depth that is not a number.
        [&]() {
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog.m_hWnd, kCountEdit));
            // The surrounding spaces are accepted when the integer is read, because the message is
            // the range one: 500 is outside 1 to 100.
            setText(kCountEdit, " 500 ");
            pressOK();
        },
        [&]() {
            setText(kCountEdit, "42");
            // A decimal comma is not a number here. The count now passes, and the depth gives the
            // third message.
            setText(kDepthEdit, "3,5");
            pressOK();
        },
        // 3. A name too long, then everything right.
        [&]() {
            setText(kDepthEdit, "3.25");
            // Thirteen characters against DDV_MaxChars's limit of 8 gives the fourth message.
            setText(kNameEdit, "much too long");
            pressOK();
        },
        [&]() {
            // Every field is now valid. The check box, radios and combo are changed so the
            // exchange back can be seen: a cleared check gives 0, Climb is radio index 0, and the
            // combo is at index 2.
            setText(kNameEdit, "slot");
            ::SendMessageA(::GetDlgItem(dialog.m_hWnd, kCoolantCheck), BM_SETCHECK, 0, 0);
            ::CheckRadioButton(dialog.m_hWnd, kClimbRadio, kConventionalRadio, kClimbRadio);
            ::SendMessageA(::GetDlgItem(dialog.m_hWnd, kToolCombo), CB_SETCURSEL, 2, 0);
            pressOK();
        },
    });
    // DoModal plays the five steps and returns IDOK from the fifth press of OK, the first one with
    // no refused field.
    EXPECT_EQ(dialog.DoModal(), IDOK);

    // The first step saw each member written into its control: 2.5 as text, and m_direction 1 as
    // Conventional checked with Climb clear.
    EXPECT_STREQ(seen.count, "5");
    EXPECT_STREQ(seen.depth, "2.5");
    EXPECT_STREQ(seen.name, "pocket");
    EXPECT_EQ(seen.coolant, 1);
    EXPECT_EQ(seen.climb, 0);
    EXPECT_EQ(seen.conventional, 1);
    EXPECT_EQ(seen.tool, 0);
    EXPECT_EQ(dialog.m_initialised, 1);

    std::vector<std::string> messages;
    for (const DialogRequest& request : Requests()) {
        EXPECT_EQ(request.kind, DialogRequestKind::MessageBox);
        messages.push_back(request.text);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Please enter an integer.",
                            "Please enter an integer between 1 and 100.",
                            "Please enter a number.",
                            "Please enter no more than 8 characters.",
                        }));
    EXPECT_EQ(dialog.m_count, 42);
    EXPECT_DOUBLE_EQ(dialog.m_depth, 3.25);
    EXPECT_EQ(dialog.m_coolant, 0);
    EXPECT_EQ(dialog.m_direction, 0);
    EXPECT_EQ(dialog.m_tool, 2);
    EXPECT_STREQ(dialog.m_name, "slot");
    // Once the modal run has ended, the object no longer holds a window handle.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, CancelLeavesTheMembersAsTheyWere)
{
    CPocketDialog dialog;
    ASSERT_TRUE(dialog.InitModalIndirect(PocketTemplate()));
    // Cancel closes without the exchange back, so the typed 77 never reaches m_count and no
    // message box is shown.
    Play({[&]() {
        ::SetWindowTextA(::GetDlgItem(dialog.m_hWnd, kCountEdit), "77");
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_count, 5);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DialogTest, MissingTemplateFailsTheModalRun)
{
    // Resource id 9999 has no template, so DoModal returns -1 and no window is made.
    CDialog dialog(9999);
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(DialogTest, FileDialogPassesTheFilterAndGivesThePartsOfTheChosenPath)
{
    // The session answers the next file dialog with this path in place of a person's choice.
    m_session.AnswerFilesWith("/tmp/parts/bracket.nvx");
    // FALSE asks for a save dialog. The filter string alternates description and pattern separated
    // by '|' and ends with '||'.
    CFileDialog dialog(FALSE, "nvx", "part", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "Drawings (*.nvx)|*.nvx|All Files (*.*)|*.*||");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_FALSE(Requests().empty());
    const DialogRequest& request = Requests().front();
    EXPECT_EQ(request.kind, DialogRequestKind::SaveFile);
    // Two pairs: the closing '||' adds no empty entry.
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].first, "Drawings (*.nvx)");
    EXPECT_EQ(request.filters[0].second, "*.nvx");
    // The chosen path is split up: the file name follows the last '/', the title drops the
    // extension, and the folder has no trailing separator.
    EXPECT_STREQ(dialog.GetPathName(), "/tmp/parts/bracket.nvx");
    EXPECT_STREQ(dialog.GetFileName(), "bracket.nvx");
    EXPECT_STREQ(dialog.GetFileTitle(), "bracket");
    EXPECT_STREQ(dialog.GetFileExt(), "nvx");
    EXPECT_STREQ(dialog.GetFolderPath(), "/tmp/parts");
}



// A main window for dialogs to be centred on.
class CenteredOwner {
public:
    // Makes a visible top-level Static window covering `rect` and attaches it to a CWnd, so it can
    // be given to a dialog as its owner.
    explicit CenteredOwner(RECT rect)
    {
        m_hwnd = ::CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        m_wnd.Attach(m_hwnd);
    }
    ~CenteredOwner()
    {
        // m_wnd is detached before the window is destroyed, so the CWnd never refers to a
        // destroyed handle.
        m_wnd.Detach();
        ::DestroyWindow(m_hwnd);
    }
    CWnd* Wnd() { return &m_wnd; }

private:
    HWND m_hwnd = nullptr;
    CWnd m_wnd;
};

// A dialog that, when asked, puts itself at (40, 30) while it starts.
class CPlacedDialog : public CPocketDialog {
public:
    bool placeItself = false;

protected:
    BOOL OnInitDialog() override
    {
        // The placed_itself case expects the dialog to remain at (40, 30), so the framework's
        // centring must leave in place a position the dialog set here.
        if (placeItself) {
            SetWindowPos(nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        }
        return CPocketDialog::OnInitDialog();
    }
};

TEST_F(DialogTest, ModalDialogsOpenCentredOnTheirOwnerAndOnTheWorkArea)
{
    struct CentreCase {
        const char* name;
        bool hasOwner;
        RECT owner;
        bool placeItself;
        // Where the dialog's centre lies, or its corner when it placed itself
        // or was pushed back onto the work area.
        enum class Check { Centre, Corner } check;
        POINT expected;
    };
    // An owner spanning 100..700 by 100..500 has its centre at (400, 300). With no owner, the
    // expected centre (512, 384) is the middle of a 1024 by 768 screen. The corner owner centres
    // at (-100, -50), which would put the dialog partly off the work area, so it is expected to be
    // pushed to (0, 0).
    const CentreCase cases[] = {
        {"centred_on_its_owner", true, {100, 100, 700, 500}, false, CentreCase::Check::Centre, {400, 300}},
        {"centred_on_the_screen_without_owner", false, {}, false, CentreCase::Check::Centre, {512, 384}},
        // An owner at the screen's corner: the dialog stays on the work area.
        {"kept_on_the_work_area", true, {-300, -200, 100, 100}, false, CentreCase::Check::Corner, {0, 0}},
        {"placed_itself", true, {100, 100, 700, 500}, true, CentreCase::Check::Corner, {40, 30}},
    };
    for (const CentreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog, so the owner is destroyed after the dialog in each
        // iteration.
        std::unique_ptr<CenteredOwner> owner;
        if (c.hasOwner) {
            owner = std::make_unique<CenteredOwner>(c.owner);
        }
        CPlacedDialog dialog;
        dialog.placeItself = c.placeItself;
        ASSERT_TRUE(dialog.InitModalIndirect(PocketTemplate(), owner ? owner->Wnd() : nullptr));
        RECT shown{};
        // The rectangle is read in the first idle turn, once the dialog is shown and placed, and
        // then Cancel ends the run.
        Play({[&]() {
            ::GetWindowRect(dialog.m_hWnd, &shown);
            ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_GT(shown.right - shown.left, 0);
        if (c.check == CentreCase::Check::Centre) {
            // Halving an odd width or height can land one pixel away from the expected centre,
            // hence the tolerance of 1.
            EXPECT_NEAR((shown.left + shown.right) / 2, c.expected.x, 1);
            EXPECT_NEAR((shown.top + shown.bottom) / 2, c.expected.y, 1);
        } else {
            EXPECT_EQ(shown.left, c.expected.x);
            EXPECT_EQ(shown.top, c.expected.y);
        }
    }
}

TEST_F(DialogTest, KeysGoToAnOpenDropDownListBeforeTheDialog)
{
    // Down moves in the open list, Esc closes only the list (the dialog
    // stays), Enter in the open list chooses without pressing OK.
    CPocketDialog dialog;
    ASSERT_TRUE(dialog.InitModalIndirect(PocketTemplate()));
    // The handle is looked up inside each step because the dialog's window exists only while
    // DoModal runs.
    auto combo = [&dialog] { return ::GetDlgItem(dialog.m_hWnd, kToolCombo); };
    // A press is a key down followed by a key up. The injected keys are handled as the modal loop
    // pumps, before the next step runs.
    auto press = [](int key) {
        InjectKey(key, KeyAction::Down);
        InjectKey(key, KeyAction::Up);
    };
    struct Seen {
        LRESULT droppedAfterEscape = -1;
        LRESULT selectionAfterEscape = -1;
        bool dialogAfterEscape = false;
        LRESULT droppedAfterEnter = -1;
        LRESULT selectionAfterEnter = -1;
        bool dialogAfterEnter = false;
    } seen;
    Play({
        [&]() {
            ::SetFocus(combo());
            ::SendMessageA(combo(), CB_SHOWDROPDOWN, TRUE, 0);
            // Down moves the open list to index 1, then Esc closes the list. The next step checks
            // that Esc put the selection back to 0 and left the dialog open.
            press(VK_DOWN);
            press(VK_ESCAPE);
        },
        [&]() {
            seen.droppedAfterEscape = ::SendMessageA(combo(), CB_GETDROPPEDSTATE, 0, 0);
            seen.selectionAfterEscape = ::SendMessageA(combo(), CB_GETCURSEL, 0, 0);
            seen.dialogAfterEscape = ::IsWindowVisible(dialog.m_hWnd) != FALSE;
            ::SendMessageA(combo(), CB_SHOWDROPDOWN, TRUE, 0);
            // Two Downs from 0 reach index 2, and Enter takes it and closes the list without
            // reaching the dialog as OK.
            press(VK_DOWN);
            press(VK_DOWN);
            press(VK_RETURN);
        },
        [&]() {
            seen.droppedAfterEnter = ::SendMessageA(combo(), CB_GETDROPPEDSTATE, 0, 0);
            seen.selectionAfterEnter = ::SendMessageA(combo(), CB_GETCURSEL, 0, 0);
            seen.dialogAfterEnter = ::IsWindowVisible(dialog.m_hWnd) != FALSE;
            ::SendMessageA(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(seen.droppedAfterEscape, FALSE);
    EXPECT_EQ(seen.selectionAfterEscape, 0) << "Esc puts the selection back";
    EXPECT_TRUE(seen.dialogAfterEscape) << "Esc in the open list closed the dialog";
    EXPECT_EQ(seen.droppedAfterEnter, FALSE);
    EXPECT_EQ(seen.selectionAfterEnter, 2);
    EXPECT_TRUE(seen.dialogAfterEnter) << "Enter in the open list pressed the dialog's OK";
}

// A frame whose accelerator Esc sends a command, with a drop-down list.
class CAcceleratedFrame : public CFrameWnd {
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // 1 in the high word is the notification code that an accelerator's WM_COMMAND carries.
        // Such commands are recorded and not passed on, while other messages go to CFrameWnd.
        if (message == WM_COMMAND && HIWORD(wParam) == 1) {
            commands.push_back(LOWORD(wParam));
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    // Does nothing: the frame lives on the test's stack, and its window ending must not free it.
    void PostNcDestroy() override {}
};

TEST_F(DialogTest, KeysGoToAnOpenDropDownListBeforeTheAccelerators)
{
    constexpr WORD kCancelCommand = 32773;
    CAcceleratedFrame frame;
    ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450)));
    // Esc as a virtual-key accelerator with no modifiers, sending kCancelCommand.
    ACCEL escape{FVIRTKEY, VK_ESCAPE, kCancelCommand};
    frame.m_hAccelTable = ::CreateAcceleratorTableA(&escape, 1);
    HWND combo = ::CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 10,
                                   150, 120, frame.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(combo, nullptr);
    for (const char* tool : {"End mill 6", "End mill 10", "Ball 4"}) {
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(tool));
    }
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // The frame becomes the thread's main window so that PumpMessage gives the frame's
    // accelerators their turn at each message.
    CWinThread thread;
    thread.m_pMainWnd = &frame;
    auto pumpKey = [&thread](int key) {
        InjectKey(key, KeyAction::Down);
        InjectKey(key, KeyAction::Up);
        MSG msg{};
        // PM_NOREMOVE only looks at the queue, and PumpMessage takes and handles each message. The
        // loop runs until the queue is empty, so the key and everything it posts are handled
        // before the checks.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) != FALSE) {
            thread.PumpMessage();
        }
    };
    ::SetFocus(combo);
    ::SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    pumpKey(VK_DOWN);
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "Down moves in the open list";
    // While the list is open, Esc only closes it, and the accelerator must not fire.
    pumpKey(VK_ESCAPE);
    EXPECT_EQ(::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_TRUE(frame.commands.empty()) << "Esc in the open list reached the accelerators";
    // With the list closed Esc is the frame's command again.
    pumpKey(VK_ESCAPE);
    EXPECT_EQ(frame.commands, std::vector<UINT>{kCancelCommand});
    // Cleared before the frame is destroyed so the thread does not keep a destroyed main window.
    thread.m_pMainWnd = nullptr;
    frame.DestroyWindow();
}

} // namespace
