// Combo boxes: dropping the list and choosing with the mouse and keys, the
// edit of the drop-down style, the messages of the class.
#include "platform/controls/tests/control_test.h"

namespace nuvex::controls::testing {
namespace {

// Makes combo boxes on the test host and reads back the WM_COMMAND notifications they send, sorted
// by control id.
class ComboBoxTest : public ControlTest {
protected:
    HWND MakeCombo(DWORD style, std::initializer_list<const char*> items, int id = 40)
    {
        // WS_VSCROLL is always added to the style the caller gives.
        HWND combo = Make("ComboBox", "", style | WS_VSCROLL, {10, 10, 160, 150}, id);
        for (const char* item : items) {
            SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        // Pumping after the items are added lets the creation messages settle before a test clears
        // the log.
        PumpUntilIdle();
        return combo;
    }
    HWND DroppedList(HWND combo)
    {
        (void)combo;
        // The dropped list is a top-level popup, so every top-level window is searched. The last
        // visible ComboLBox found wins, and nullptr means none is dropped.
        HWND found = nullptr;
        EnumWindows(
            [](HWND hwnd, LPARAM out) -> BOOL {
                char name[32] = {};
                GetClassNameA(hwnd, name, sizeof(name));
                if (std::string_view(name) == "ComboLBox" && IsWindowVisible(hwnd)) {
                    *reinterpret_cast<HWND*>(out) = hwnd;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
    std::vector<UINT> Codes(int id)
    {
        std::vector<Delivered> fromCombo;
        // Only WM_COMMAND entries whose id detail matches are kept, so notifications from other
        // controls drop out and the order of arrival stays.
        for (const Delivered& d : HeardOf({WM_COMMAND})) {
            if (d.DetailOf("id") == id) {
                fromCombo.push_back(d);
            }
        }
        return CodesOf(fromCombo);
    }
};

TEST_F(ComboBoxTest, DropDownListChoosesWithTheMouse)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {"red", "green", "blue"});
    RECT rc{};
    GetWindowRect(combo, &rc);
    // A drop-down list keeps only its selection field's height, not the height it was made with.
    EXPECT_LT(rc.bottom - rc.top, 40) << "the window keeps the selection field's height";
    Clear();
    // The point (20, 8) lies inside the selection field.
    ClickAt(combo, 20, 8);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT listRect{};
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.top, rc.bottom) << "the list drops below the field";

    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Item 1 is "green"; the click lands in the middle of its row.
    ClickAt(list, 10, (item.top + item.bottom) / 2);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(TextOf(combo), "green");
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}))
        << HostLog();
}

TEST_F(ComboBoxTest, ScrollBarsItIsMadeWithBelongToTheList)
{
    // Both bars on the box itself would cover its selection field.
    HWND combo = MakeCombo(CBS_DROPDOWNLIST | WS_HSCROLL, {"red", "green", "blue"});
    // Both scroll bars asked for at creation are taken off the combo window.
    EXPECT_EQ(GetWindowLongPtrA(combo, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
    RECT window{};
    RECT client{};
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    EXPECT_EQ(client.bottom, window.bottom - window.top) << "no bar takes the field's height";
    ClickAt(combo, (client.right - client.left) / 2, client.bottom / 2);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a click in the field's middle drops the list";
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    // Its items fit its width: no horizontal bar takes its room.
    EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & WS_HSCROLL, 0);
}

TEST_F(ComboBoxTest, TheDroppedListIsAsTallAsItsItemsUpToTheHeightItWasMadeWith)
{
    // The box is made 140 pixels high: a few items need less, twenty more.
    struct Case {
        const char* name;
        std::initializer_list<const char*> items;
        int rows;  // rows the dropped list shows; 0: as high as it was made
    };
    const Case cases[] = {
        {"one item", {"Flat end mill 10 mm"}, 1},
        {"three items", {"red", "green", "blue"}, 3},
        {"more items than fit", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15",
                                 "16", "17", "18", "19", "20"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // WS_HSCROLL is asked for again so each case also checks that it does not land on the box.
        HWND combo = MakeCombo(CBS_DROPDOWNLIST | WS_HSCROLL, c.items);
        ClickAt(combo, 20, 8);
        HWND list = DroppedList(combo);
        ASSERT_NE(list, nullptr);
        RECT window{};
        RECT client{};
        GetWindowRect(list, &window);
        GetClientRect(list, &client);
        const auto item = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(item, 0);
        if (c.rows > 0) {
            EXPECT_EQ(client.bottom - client.top, c.rows * item) << "no empty room below the last item";
            EXPECT_EQ(GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL, 0) << "no bar when all items show";
        } else {
            // The loose bounds only require that more than five and fewer than twenty rows show.
            EXPECT_GT(client.bottom - client.top, 5 * item);
            EXPECT_LT(client.bottom - client.top, 20 * item);
            EXPECT_NE(GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL, 0) << "the bar scrolls to the rest";
        }
        // The list is closed and the combo destroyed, so the next case's DroppedList cannot find a
        // list left over from this one.
        SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxTest, ClickOutsideOrEscapeCancelsTheDrop)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {"red", "green", "blue"});
    SendMessageA(combo, CB_SETCURSEL, 2, 0);
    ClickAt(combo, 20, 8);
    // The log is cleared after the drop, so only the codes from closing are compared.
    Clear();
    // The host point (380, 280) lies outside both the combo and its list.
    ClickAt(host, 380, 280);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Cancelling keeps the selection made before the drop (2).
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP})) << HostLog();

    SetFocus(combo);
    PressKeys(combo, {VK_F4});
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    Clear();
    PressKeys(combo, {VK_ESCAPE});
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP})) << HostLog();
}

TEST_F(ComboBoxTest, ArrowKeysChangeTheSelectionWithoutDropping)
{
    HWND combo = MakeCombo(CBS_DROPDOWNLIST, {"one", "two", "three"});
    SetFocus(combo);
    PumpUntilIdle();
    Clear();
    // With no selection at first, Down, Down, Up moves -1 to 0, 1 and back to 0, and each move
    // notifies.
    PressKeys(combo, {VK_DOWN});
    PressKeys(combo, {VK_DOWN});
    PressKeys(combo, {VK_UP});
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE})) << HostLog();
    Clear();
    // Typing "t" selects the first item starting with that letter in list order, "two" before
    // "three".
    Type(combo, "t");
    EXPECT_EQ(TextOf(combo), "two");
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, DropDownEditTypingAndSelection)
{
    HWND combo = MakeCombo(CBS_DROPDOWN | CBS_SORT, {"pear", "apple", "fig"});
    // CBS_SORT orders the items apple, fig, pear, so "fig" is at index 1.
    EXPECT_EQ(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("fig")), 1);
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    Clear();
    // Typing focuses the edit first; each character then gives CBN_EDITUPDATE followed by
    // CBN_EDITCHANGE.
    Type(edit, "ki");
    EXPECT_EQ(TextOf(combo), "ki");
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SETFOCUS, CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE,
                                            CBN_EDITCHANGE}))
        << HostLog();

    // A selection shows its text in the edit, selected.
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(TextOf(combo), "pear");
    // Starting at 9 shows that CB_GETEDITSEL really wrote both values.
    DWORD start = 9;
    DWORD end = 9;
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u);
    EXPECT_TRUE(SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(1, 3)));
    SendMessageA(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);

    // Down in the edit steps through the list.
    Clear();
    // The selection is "pear" at index 2, so Up moves to "fig".
    PressKeys(edit, {VK_UP});
    EXPECT_EQ(TextOf(combo), "fig");
    EXPECT_EQ(Codes(40), (std::vector<UINT>{CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, MessagesAnswerErrorsForWhatIsNotThere)
{
    // Id 41 keeps these answers apart from the notifications of other combos.
    HWND list = MakeCombo(CBS_DROPDOWNLIST, {"a", "b"}, 41);
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    char buffer[16] = {};
    // A drop-down list has no edit, so CB_SETEDITSEL fails. CB_SELECTSTRING matches "B" against
    // "b" by prefix, ignoring case.
    const Case cases[] = {
        {"text_of_missing_item", CB_GETLBTEXT, 5, reinterpret_cast<LPARAM>(buffer), CB_ERR},
        {"length_of_missing_item", CB_GETLBTEXTLEN, 5, 0, CB_ERR},
        {"select_missing", CB_SETCURSEL, 5, 0, CB_ERR},
        {"delete_missing", CB_DELETESTRING, 5, 0, CB_ERR},
        {"edit_selection_of_a_drop_down_list", CB_SETEDITSEL, 0, 0, CB_ERR},
        {"select_string_missing", CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("z"), CB_ERR},
        {"select_string", CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("B"), 1},
        {"text_length", CB_GETLBTEXTLEN, 1, 0, 1},
        {"count", CB_GETCOUNT, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendMessageA(list, c.message, c.wParam, c.lParam), c.answer);
    }
    // Setting the text of a drop-down list selects the item of that text.
    EXPECT_TRUE(SetWindowTextA(list, "a"));
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
    // Resetting empties the list, leaves no selection, and empties the field's text.
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(TextOf(list), "");
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListBelowTheEdit)
{
    HWND combo = MakeCombo(CBS_SIMPLE, {"x", "y"}, 42);
    // In a simple combo the list is child 1000 and stays visible without dropping.
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    Clear();
    // Item 1 is "y"; choosing it gives only CBN_SELCHANGE, with no drop or close codes.
    ClickAt(list, 10, (item.top + item.bottom) / 2);
    EXPECT_EQ(TextOf(combo), "y");
    EXPECT_EQ(Codes(42), (std::vector<UINT>{CBN_SELCHANGE})) << HostLog();
}

} // namespace
} // namespace nuvex::controls::testing
