// The framework's control objects: creation by class name, and the members
// that do more than forward a message (buffers sized for the caller,
// paired results, 32-bit ranges, buddies as objects).
#include <gtest/gtest.h>

#include <cstring>

#include "platform/framework/dialogs/ctrls.h"
#include "platform/user/inspect.h"

namespace {

// Checks the control objects on live windows: each test makes its controls as children of a
// visible popup host and reads them back through the same objects. SetUp resets the window system,
// registers a host class whose procedure is DefWindowProcA, creates the host and takes its CWnd as
// parent. TearDown frees the temporary maps and resets again, so no test sees another's windows.
class CtrlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "CtrlsTestHost";
        RegisterClassA(&wc);
        host = CreateWindowExA(0, "CtrlsTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                               nullptr, nullptr);
        parent = CWnd::FromHandle(host);
    }
    void TearDown() override
    {
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }
    HWND host = nullptr;
    CWnd* parent = nullptr;
};

// Reads the class name into a 64-byte buffer; a longer name would come back cut.
std::string ClassOf(const CWnd& wnd)
{
    char name[64] = {};
    GetClassNameA(wnd.m_hWnd, name, sizeof(name));
    return name;
}

TEST_F(CtrlsTest, EachObjectCreatesItsControlByClassName)
{
    const RECT rc{10, 10, 120, 40};
    const DWORD child = WS_CHILD | WS_VISIBLE;
    CButton button;
    CEdit edit;
    CStatic label;
    CListBox list;
    CComboBox combo;
    CScrollBar bar;
    CSliderCtrl slider;
    CSpinButtonCtrl spin;
    CProgressCtrl progress;
    struct Case {
        const char* name;
        BOOL created;
        const CWnd& wnd;
        const char* className;
    };
    // A braced list evaluates its entries in the order written, so every control is created, one
    // after another, before any check runs; each entry pairs the Create result with its object and
    // the class name its window must have.
    const Case cases[] = {
        {"button", button.Create("OK", child | BS_PUSHBUTTON, rc, parent, 1), button, "Button"},
        {"edit", edit.Create(child | ES_AUTOHSCROLL, rc, parent, 2), edit, "Edit"},
        {"static", label.Create("text", child, rc, parent), label, "Static"},
        {"list", list.Create(child, rc, parent, 4), list, "ListBox"},
        {"combo", combo.Create(child | CBS_DROPDOWNLIST, rc, parent, 5), combo, "ComboBox"},
        {"scroll_bar", bar.Create(child | SBS_HORZ, rc, parent, 6), bar, "ScrollBar"},
        {"slider", slider.Create(child, rc, parent, 7), slider, "msctls_trackbar32"},
        {"spin", spin.Create(child, rc, parent, 8), spin, "msctls_updown32"},
        {"progress", progress.Create(child, rc, parent, 9), progress, "msctls_progress32"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.created);
        EXPECT_EQ(ClassOf(c.wnd), c.className);
        // The handle maps back to this very object as a permanent one, not to a temporary wrapper.
        EXPECT_EQ(CWnd::FromHandlePermanent(c.wnd.m_hWnd), &c.wnd);
    }
    EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CWnd)));
    // The static was created without an id, and its id reads back as 0xFFFF.
    EXPECT_EQ(label.GetDlgCtrlID(), 0xFFFF);
}

TEST_F(CtrlsTest, EditLineCopiesNoMoreThanTheCallerHasRoomFor)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, {0, 0, 200, 100}, parent, 1));
    edit.SetWindowText("first line\r\nsecond");
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(edit.GetLine(1, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 4), "sec#") << "nothing written past the room given";
    char one = '#';
    // Even a single byte of room is used for a character, not a terminator.
    EXPECT_EQ(edit.GetLine(0, &one, 1), 1);
    EXPECT_EQ(one, 'f');
    EXPECT_EQ(edit.GetLine(0, buffer, 0), 0);
    edit.SetSel(2, 7);
    int start = 0;
    int end = 0;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 7);
}

TEST_F(CtrlsTest, ItemTextsComeBackAsStrings)
{
    CListBox list;
    CComboBox combo;
    // LBS_SORT puts the longer "alpha..." text ahead of "beta", so the indexes follow the sort,
    // not the order of adding.
    ASSERT_TRUE(list.Create(WS_CHILD | LBS_SORT, {0, 0, 100, 100}, parent, 1));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, {0, 0, 100, 100}, parent, 2));
    list.AddString("beta");
    list.AddString("alpha, the first and a much longer text");
    combo.AddString("x");
    CString text;
    // GetText sizes the CString to the whole 39-character item.
    list.GetText(0, text);
    EXPECT_STREQ(text.GetString(), "alpha, the first and a much longer text");
    list.GetText(1, text);
    EXPECT_STREQ(text.GetString(), "beta");
    // An index past the last item empties the string instead of leaving the earlier "beta" in it.
    list.GetText(7, text);
    EXPECT_TRUE(text.IsEmpty());
    combo.GetLBText(0, text);
    EXPECT_STREQ(text.GetString(), "x");
    combo.GetLBText(3, text);
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(CtrlsTest, RangesAndBuddies)
{
    CScrollBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | SBS_VERT, {0, 0, 17, 100}, parent, 1));
    SCROLLINFO set{};
    set.fMask = SIF_ALL;
    set.nMax = 99;
    set.nPage = 10;
    // On a range of 0 to 99 with a page of 10, a position of 95 is too far. The bar keeps it at 99
    // - 10 + 1 = 90, which is also the scroll limit.
    set.nPos = 95;
    EXPECT_TRUE(bar.SetScrollInfo(&set));
    SCROLLINFO got{};
    EXPECT_TRUE(bar.GetScrollInfo(&got, SIF_POS | SIF_PAGE));
    EXPECT_EQ(got.nPos, 90);
    EXPECT_EQ(got.nPage, 10u);
    EXPECT_EQ(bar.GetScrollLimit(), 90);

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD, {0, 0, 200, 30}, parent, 2));
    // Both ends lie outside 16 bits, so the range and the position must travel as full ints.
    slider.SetRange(-100000, 100000);
    slider.SetPos(70000);
    int low = 0;
    int high = 0;
    slider.GetRange(low, high);
    EXPECT_EQ(low, -100000);
    EXPECT_EQ(high, 100000);
    EXPECT_EQ(slider.GetPos(), 70000);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD, {0, 0, 200, 20}, parent, 3));
    progress.SetRange32(-5, 500);
    progress.GetRange(low, high);
    EXPECT_EQ(low, -5);
    EXPECT_EQ(high, 500);

    CEdit first;
    CEdit second;
    ASSERT_TRUE(first.Create(WS_CHILD, {0, 0, 50, 20}, parent, 4));
    ASSERT_TRUE(second.Create(WS_CHILD, {0, 30, 50, 50}, parent, 5));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT, {60, 0, 76, 20}, parent, 6));
    // SetBuddy returns the previous buddy as an object: none at first, then the first edit.
    EXPECT_EQ(spin.SetBuddy(&first), nullptr);
    EXPECT_EQ(spin.SetBuddy(&second), &first);
    EXPECT_EQ(spin.GetBuddy(), &second);
    // 300000 does not fit in 16 bits, which is why the 32-bit range and position calls are used.
    spin.SetRange32(-3, 300000);
    spin.GetRange(low, high);
    EXPECT_EQ(low, -3);
    EXPECT_EQ(high, 300000);
    // With UDS_SETBUDDYINT the spin writes its position into the buddy's text, grouped with
    // commas: 250000 shows as "250,000".
    spin.SetPos32(250000);
    CString shown;
    second.GetWindowText(shown);
    EXPECT_STREQ(shown.GetString(), "250,000");
}

} // namespace
