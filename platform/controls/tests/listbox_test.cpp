// List boxes: items and their order, finding, single, multiple and extended
// selection by mouse and keyboard, owner-drawn items and scrolling.
#include "platform/controls/tests/control_test.h"

#include <functional>
#include <string>
#include <vector>

namespace nuvex::controls::testing {
namespace {

class ListBoxTest : public ControlTest {
protected:
    HWND MakeList(DWORD style, std::initializer_list<const char*> items, int id = 3)
    {
        HWND list = Make("ListBox", "", style, {10, 10, 160, 170}, id);
        for (const char* item : items) {
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        return list;
    }
    std::vector<int> Selected(HWND list)
    {
        std::vector<int> out(static_cast<size_t>(SendMessageA(list, LB_GETCOUNT, 0, 0)));
        const LRESULT n = SendMessageA(list, LB_GETSELITEMS, out.size(), reinterpret_cast<LPARAM>(out.data()));
        out.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return out;
    }
    std::string Item(HWND list, int index)
    {
        char buffer[64] = {};
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    // The client point in the middle of item `index`.
    void ClickItem(HWND list, int index, std::initializer_list<int> keys = {})
    {
        RECT rc{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
        ClickAt(list, 20, (rc.top + rc.bottom) / 2, keys);
    }
};

// A sorted list orders its texts without regard to case. "Alpha" was added before "alpha", and it
// stays in front, so equal texts keep the order they were added in.
TEST_F(ListBoxTest, SortedInsertionIgnoresCaseAndKeepsEqualTextsInOrder)
{
    HWND list = MakeList(LBS_SORT | LBS_NOTIFY, {"delta", "Alpha", "charlie", "bravo", "alpha"});
    // Traced: delta, Alpha, charlie, bravo and alpha, added in that order, end up as Alpha, alpha,
    // bravo, charlie, delta.
    const char* expected[] = {"Alpha", "alpha", "bravo", "charlie", "delta"};
    ASSERT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Item(list, i), expected[i]);
    }
    // Insertion at a position does not sort; -1 appends.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zulu")), 0);
    // "zulu" went in at index 0, so the list now has 6 items. Appending with -1 answers index 6,
    // and the list then holds 7.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("end")), 6);
    // Index 9 lies beyond the 7 items, so the insertion is refused.
    EXPECT_EQ(SendMessageA(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
    // LB_DELETESTRING answers the count left: 7 - 1 = 6. After that, 6 is no longer a valid index,
    // since the items are 0 to 5.
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 0, 0), 6);
    EXPECT_EQ(SendMessageA(list, LB_DELETESTRING, 6, 0), LB_ERR);
}

// Each search begins after the start index and wraps round to the top. A start of -1 searches from
// the first item, and matching ignores case.
TEST_F(ListBoxTest, FindingWrapsAroundFromAfterTheStart)
{
    HWND list = MakeList(0, {"apple", "banana", "apricot", "cherry"});
    struct Case {
        const char* name;
        UINT message;
        intptr_t start;
        const char* text;
        LRESULT found;
    };
    // Traced: prefix_after_first starts after "apple" and meets "apricot" at 2. prefix_wraps
    // starts after 2, skips "cherry", wraps round and finds "apple" at 0.
    const Case cases[] = {
        {"prefix_from_top", LB_FINDSTRING, -1, "ap", 0},
        {"prefix_after_first", LB_FINDSTRING, 0, "AP", 2},
        {"prefix_wraps", LB_FINDSTRING, 2, "ap", 0},
        {"exact_needs_whole_text", LB_FINDSTRINGEXACT, -1, "apr", LB_ERR},
        {"exact_ignores_case", LB_FINDSTRINGEXACT, -1, "CHERRY", 3},
        {"missing", LB_FINDSTRING, -1, "kiwi", LB_ERR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendMessageA(list, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found);
    }
    // LB_SELECTSTRING searches by prefix, so "b" finds "banana" at 1. It selects that item and
    // answers its index.
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("b")), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
}

// These checks use a single-selection list with LBS_NOTIFY under id 3. A person's clicks and keys
// notify the parent through WM_COMMAND, while selection set by message does not.
TEST_F(ListBoxTest, SingleSelectionByClicksAndKeys)
{
    HWND list = MakeList(LBS_NOTIFY, {"one", "two", "three", "four"});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    ClickItem(list, 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    // The first click both takes the focus and selects, so LBN_SETFOCUS is heard before
    // LBN_SELCHANGE.
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(3, LBN_SETFOCUS), Command(3, LBN_SELCHANGE)}));
    Clear();
    // From item 2, the first Down reaches the last item, 3. The second Down finds nothing below
    // and changes nothing, so only one LBN_SELCHANGE is heard.
    PressKeys(list, {VK_DOWN});
    PressKeys(list, {VK_DOWN});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(Heard({WM_COMMAND}, {Command(3, LBN_SELCHANGE)})) << "the end stops it";
    Clear();
    // From "four" at 3, the search for "t" begins after the current item and wraps round. It
    // reaches "two" at 1 before "three" at 2.
    Type(list, "t");
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "typing a letter finds the next item starting with it";
    // The programmatic selection tells no one; -1 clears and answers LB_ERR.
    Clear();
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_TRUE(Heard({WM_COMMAND}, {}));
    // The selection messages of the multiple styles are refused.
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, 1), LB_ERR);
    // LB_GETSELCOUNT, like LB_SETSEL, is refused on a single-selection list.
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), LB_ERR);
}

TEST_F(ListBoxTest, ExtendedSelectionWithShiftAndCtrl)
{
    // In extended selection, a plain click selects one item and sets the anchor. Shift selects
    // from the anchor to the clicked item, and Ctrl toggles one item and moves the anchor to it.
    HWND list = MakeList(LBS_NOTIFY | LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e", "f"});
    ClickItem(list, 1);
    // The plain click left the anchor at 1, so Shift+click on 3 selects 1 to 3.
    ClickItem(list, 3, {VK_SHIFT});
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3}));
    ClickItem(list, 5, {VK_CONTROL});
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2, 3, 5}));
    // The Ctrl+click moved the anchor to 5, even though it added to the selection instead of
    // replacing it.
    EXPECT_EQ(SendMessageA(list, LB_GETANCHORINDEX, 0, 0), 5);
    ClickItem(list, 2, {VK_CONTROL});
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3, 5})) << "Ctrl toggles";
    // Shift with the anchor at 2 now: the range replaces the selection.
    ClickItem(list, 0, {VK_SHIFT});
    // The anchor is at 2 from the last Ctrl+click, so Shift+click on 0 selects 0 to 2 and drops 3
    // and 5.
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2}));
    ClickItem(list, 4);
    EXPECT_EQ(Selected(list), (std::vector<int>{4}));
    // Shift+Down from the caret at 4 extends the selection to 5 and moves the caret with it.
    PressKeys(list, {VK_SHIFT, VK_DOWN});
    EXPECT_EQ(Selected(list), (std::vector<int>{4, 5}));
    EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), 5);
    EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 2);

    // With first ≤ last, LB_SELITEMRANGEEX selects 0 to 2 and keeps the 4 and 5 already chosen.
    SendMessageA(list, LB_SELITEMRANGEEX, 0, 2);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 4, 5}));
    SendMessageA(list, LB_SELITEMRANGEEX, 5, 4);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2})) << "a reversed range deselects";
    // Index -1 applies to every item, and FALSE clears them all.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    EXPECT_TRUE(Selected(list).empty());
    // Index 9 is out of range for six items.
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 9, 0), LB_ERR);
}

// In LBS_MULTIPLESEL, each click toggles only the clicked item. Keys move the caret, and Space
// toggles the item under it.
TEST_F(ListBoxTest, MultipleSelectionTogglesWithClicksAndSpace)
{
    HWND list = MakeList(LBS_MULTIPLESEL, {"a", "b", "c"});
    ClickItem(list, 0);
    ClickItem(list, 2);
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 2}));
    ClickItem(list, 0);
    EXPECT_EQ(Selected(list), (std::vector<int>{2}));
    // The last click left the caret at 0. Down moves it to 1 without selecting, and Space then
    // adds 1 to the selection.
    PressKeys(list, {VK_DOWN});
    PressKeys(list, {VK_SPACE});
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 2}));
}

// The list is owner-drawn with fixed heights and has no LBS_HASSTRINGS, so the parent measures and
// draws the items. Each LB_ADDSTRING lParam is kept as item data rather than as text.
TEST_F(ListBoxTest, OwnerDrawnFixedItemsAreMeasuredOnceAndDrawnByTheParent)
{
    // This is set before the list is made. The test expects LB_GETITEMHEIGHT to report it and only
    // one WM_MEASUREITEM to reach the parent, whatever the number of items.
    measuredHeight = 20;
    HWND list = Make("ListBox", "", LBS_OWNERDRAWFIXED | LBS_NOTIFY, {10, 10, 160, 70}, 8);
    // The values 101 to 104 are stored as item data, so LB_GETITEMDATA on index 2 answers 103.
    SendMessageA(list, LB_ADDSTRING, 0, 101);
    SendMessageA(list, LB_ADDSTRING, 0, 102);
    SendMessageA(list, LB_ADDSTRING, 0, 103);
    SendMessageA(list, LB_ADDSTRING, 0, 104);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(HeardOf({WM_MEASUREITEM}).size(), 1u);
    EXPECT_EQ(SendMessageA(list, LB_GETITEMDATA, 2, 0), 103);
    Clear();
    // Items are 20 high and the list is 60 high, so the rows are 0–19, 20–39 and 40–59. Item 3
    // would start at 60, outside the list, so only items 0 to 2 are drawn.
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // 60 pixels show items 0 to 2 (and the edge of none else).
    EXPECT_TRUE(Heard({WM_DRAWITEM}, {DrawItem(8, 0, ODA_DRAWENTIRE, 0),
                                      DrawItem(8, 1, ODA_DRAWENTIRE, 0),
                                      DrawItem(8, 2, ODA_DRAWENTIRE, 0)}));
    // Selecting 1 first gives the move to 2 an old selection to undo. Item 1 is then redrawn with
    // ODA_SELECT and no state, and item 2 with ODS_SELECTED.
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    Clear();
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    EXPECT_TRUE(Heard({WM_DRAWITEM}, {DrawItem(8, 1, ODA_SELECT, 0),
                                      DrawItem(8, 2, ODA_SELECT, ODS_SELECTED)}));
}

TEST_F(ListBoxTest, DeletingItemsKeepsTheSelectionOnTheSameItem)
{
    HWND list = MakeList(0, {"a", "b", "c", "d"});
    SendMessageA(list, LB_SETCURSEL, 2, 0);
    // Deleting item 0 moves "c" from index 2 to 1, and the current selection follows it.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    // Deleting the selected item itself leaves nothing selected.
    SendMessageA(list, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // After LB_RESETCONTENT the list is empty, so LB_GETTEXT on index 0 answers LB_ERR.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>("")), LB_ERR);
}

TEST_F(ListBoxTest, TopIndexScrollsAndTheScrollBarFollows)
{
    // Thirty items in a list 60 high are more than fit, so the vertical bar has a range to scroll.
    HWND list = Make("ListBox", "", WS_VSCROLL, {10, 10, 160, 70}, 2);
    for (int i = 0; i < 30; ++i) {
        const std::string text = "item " + std::to_string(i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // LB_SETTOPINDEX answers 0 on success. The vertical scroll position counts items, so it equals
    // the top index of 10.
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 10, 0), 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 10);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 10);
    // Index 40 is past the 30 items, so it is refused.
    EXPECT_EQ(SendMessageA(list, LB_SETTOPINDEX, 40, 0), LB_ERR);
    // Item 0 lies above the top item, 10.
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "the selection scrolls into view";
    // A page down from the top moves the top index below item 0.
    SendMessageA(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_GT(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0);
    // With every item showing, the bar goes.
    HWND shortList = MakeList(WS_VSCROLL, {"a", "b"}, 4);
    // Both items fit, so the list clears WS_VSCROLL even though its style asked for the bar.
    EXPECT_EQ(GetWindowLongPtrA(shortList, GWL_STYLE) & WS_VSCROLL, 0);
}

// A list made with a horizontal bar shows it while an item's text is wider
// than the list: as wide as the widest text, scrolling sideways, gone with
// the last text too wide (and the list scrolled back).
TEST_F(ListBoxTest, ATextWiderThanTheListGetsAHorizontalBar)
{
    HWND list = MakeList(WS_HSCROLL | WS_VSCROLL, {"Flat end mill 6 mm", "Drill 5 mm"});
    // shown reads the WS_HSCROLL style bit, and bar reads every field of the horizontal scroll
    // information.
    auto shown = [&] { return (GetWindowLongPtrA(list, GWL_STYLE) & WS_HSCROLL) != 0; };
    auto bar = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(list, SB_HORZ, &info);
        return info;
    };
    const std::string wide = "Operation 1 <Siemens 3Axis Milling> and more words past the list's right edge";
    struct Step {
        const char* name;
        std::function<void()> act;
        bool shown;
        int position;
    };
    // Each step acts and then states whether the bar shows and where it sits. The bar's arrow
    // moves it 10 pixels, and a position of -1 stands for the right end, which the check below
    // works out.
    const Step steps[] = {
        {"every text fits", [] {}, false, 0},
        {"a wide text comes",
         [&] { SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())); }, true, 0},
        {"the bar's arrow scrolls right", [&] { SendMessageA(list, WM_HSCROLL, SB_LINERIGHT, 0); }, true, 10},
        {"the end", [&] { SendMessageA(list, WM_HSCROLL, SB_RIGHT, 0); }, true, -1},
        {"the wide text goes",
         [&] { SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str()))), 0); },
         false, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(shown(), step.shown);
        RECT client{};
        GetClientRect(list, &client);
        const SCROLLINFO info = bar();
        if (step.shown) {
            // nMax + 1 is the scrolled width, set by the widest text, and the page is the client
            // width. At the end, the position is width minus page: for example, a width of 400
            // with a client of 150 ends at 250.
            EXPECT_GT(info.nMax + 1, client.right) << "as wide as the widest text";
            EXPECT_EQ(static_cast<LONG>(info.nPage), client.right);
            EXPECT_EQ(info.nPos, step.position >= 0 ? step.position : info.nMax + 1 - client.right);
        } else if (info.nPos != 0) {
            ADD_FAILURE() << "the list stays scrolled " << info.nPos;
        }
    }
    // Made without the bar, the list never shows one.
    HWND plain = MakeList(WS_VSCROLL, {"Operation 1 <Siemens 3Axis Milling> and more words past the edge"}, 5);
    EXPECT_EQ(GetWindowLongPtrA(plain, GWL_STYLE) & WS_HSCROLL, 0);
}

TEST_F(ListBoxTest, ItsOwnBarScrollsItAsThePersonClicksAndDrags)
{
    // This list is scrolled by headless pointer input on its own bar instead of by scroll
    // messages.
    HWND list = Make("ListBox", "", WS_VSCROLL, {10, 10, 160, 70}, 2);
    for (int i = 0; i < 30; ++i) {
        const std::string text = "item " + std::to_string(i);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    RECT frame{};
    GetWindowRect(list, &frame);
    // barX lies half a bar width in from the frame's right edge, in the middle of the vertical
    // bar.
    const int barX = frame.right - GetSystemMetrics(SM_CXVSCROLL) / 2;
    HeadlessClick(POINT{barX, frame.bottom - 4}); // the down arrow
    PumpUntilIdle();
    // One click on the arrow scrolls by one item, and the scroll position follows the top index.
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);

    // The thumb, just below the up arrow, dragged to the bottom reaches the
    // last page.
    const int arrow = GetSystemMetrics(SM_CYVSCROLL);
    // The drag grabs 2 pixels below the up arrow, where the thumb sits at the top. It goes 40
    // pixels past the frame's bottom in 4 steps, so the thumb is held at the end.
    HeadlessDrag(POINT{barX, frame.top + arrow + 2}, POINT{barX, frame.bottom + 40}, 4);
    PumpUntilIdle();
    SCROLLINFO info{sizeof(info), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
    // The last page begins at nMax - nPage + 1. For example, with nMax 29 and a page of 3 items,
    // that is 27.
    EXPECT_EQ(info.nPos, info.nMax - static_cast<int>(info.nPage) + 1);
    EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), info.nPos);
}

} // namespace
} // namespace nuvex::controls::testing
