// The tree view: items built, expanded, clicked and keyed, with the
// notifications the parent hears in order; state, hit-testing and the
// handling of stale handles.
#include "platform/controls/tests/control_test_support.h"

#include <cstring>
#include <functional>

#include "platform/controls/controls.h"
#include "platform/display/headless/headless_display.h"
#include "platform/user/inspect.h"

namespace nuvex::controls::commontesting {
namespace {

// Id of the tree. Note and Tree put it into every expected notification.
constexpr int kTreeId = 100;

// The fixture makes a tree with buttons and lines holding Part (with the children Pocket and
// Contour) and Tools. Part is collapsed and nothing is selected when each test starts.
class TreeView : public ControlTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs before the tree is made on it.
        ControlTest::SetUp();
        tree = MakeControl(WC_TREEVIEWA, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                           {10, 10, 210, 210}, kTreeId);
        // A failed ASSERT here ends SetUp before any item is inserted.
        ASSERT_NE(tree, nullptr);
        part = Insert("Part", TVI_ROOT);
        pocket = Insert("Pocket", part);
        contour = Insert("Contour", part);
        tools = Insert("Tools", TVI_ROOT);
        // Drops the notifications heard while building, so each test hears only its own.
        Clear();
    }

    // Inserts with text and lParam after `after`, which defaults to the end. It answers the new
    // item's handle, or null when the insertion is refused.
    HTREEITEM Insert(const char* text, HTREEITEM under, HTREEITEM after = TVI_LAST, LPARAM data = 0)
    {
        TVINSERTSTRUCTA insert{};
        insert.hParent = under;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    RECT ItemRect(HTREEITEM item, bool labelOnly)
    {
        RECT rect{};
        // On input, TVM_GETITEMRECT reads the item handle from the first bytes of the RECT. The
        // control writes the rectangle over it.
        std::memcpy(&rect, &item, sizeof(item));
        // TRUE asks for the label's rectangle only, and FALSE for the whole row.
        EXPECT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, labelOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }
    POINT LabelPoint(HTREEITEM item)
    {
        const RECT r = ItemRect(item, true);
        // This point, 3 pixels inside the label's left edge and at mid-height, hit-tests as on the
        // label.
        return POINT{r.left + 3, (r.top + r.bottom) / 2};
    }
    HTREEITEM Next(UINT flag, HTREEITEM item = nullptr)
    {
        // The default null item serves TVGN_ROOT and TVGN_CARET, which need no starting item.
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
    }
    UINT State(HTREEITEM item, UINT mask)
    {
        // The item goes in wParam and the mask in lParam. Only the masked state bits come back.
        return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    std::string Text(HTREEITEM item, int size = 64)
    {
        // The buffer has 8 spare bytes past `size`, filled with '#'. The byte at index `size` must
        // still be '#' after the call, which proves nothing went past cchTextMax.
        std::vector<char> buffer(static_cast<size_t>(size) + 8, '#');
        TVITEMA get{};
        get.mask = TVIF_TEXT;
        get.hItem = item;
        get.pszText = buffer.data();
        get.cchTextMax = size;
        if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get))) {
            // "<failed>" separates a refused call from an item whose text is empty.
            return "<failed>";
        }
        EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "wrote past the buffer";
        return buffer.data();
    }

    static Expect Note(UINT code) { return Notify(kTreeId, code); }
    static Expect Tree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem)
    {
        return TreeNotify(kTreeId, code, action, oldItem, newItem);
    }

    HWND tree = nullptr;
    HTREEITEM part = nullptr;
    HTREEITEM pocket = nullptr;
    HTREEITEM contour = nullptr;
    HTREEITEM tools = nullptr;
};

TEST_F(TreeView, BuildsItemsInOrderAndWalksThem)
{
    // Four items were built in SetUp: Part, Pocket, Contour and Tools.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(Next(TVGN_ROOT), part);
    EXPECT_EQ(Next(TVGN_NEXT, part), tools);
    EXPECT_EQ(Next(TVGN_CHILD, part), pocket);
    EXPECT_EQ(Next(TVGN_NEXT, pocket), contour);
    EXPECT_EQ(Next(TVGN_PREVIOUS, contour), pocket);
    EXPECT_EQ(Next(TVGN_PARENT, contour), part);
    // A root item has no parent, so the answer is null.
    EXPECT_EQ(Next(TVGN_PARENT, part), nullptr);
    // Collapsed children are not visible.
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, part), tools);
    EXPECT_EQ(Text(contour), "Contour");

    // TVI_FIRST puts Alpha before Part, so Alpha becomes the first root.
    HTREEITEM first = Insert("Alpha", TVI_ROOT, TVI_FIRST);
    HTREEITEM sorted = Insert("Drill", part, TVI_SORT);
    // Inserting after Pocket places Island between Pocket and Contour.
    HTREEITEM afterPocket = Insert("Island", part, pocket);
    EXPECT_EQ(Next(TVGN_ROOT), first);
    EXPECT_EQ(Next(TVGN_NEXT, pocket), afterPocket);
    EXPECT_EQ(Next(TVGN_NEXT, afterPocket), contour);
    // Traced: "Drill" sorts before "Pocket", the first child, so it goes first and has no previous
    // sibling.
    EXPECT_EQ(Next(TVGN_PREVIOUS, sorted), nullptr) << "insertion by sort in an unsorted list goes before the first greater";
    // The parent is a value that names no item, so the insertion is refused with null.
    EXPECT_EQ(Insert("orphan", reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(0x7777))), nullptr);
}

TEST_F(TreeView, ClickingExpandsSelectsAndNotifiesInOrder)
{
    // The button of "Part" expands it; the click takes the focus first.
    const RECT partRow = ItemRect(part, false);
    const RECT partLabel = ItemRect(part, true);
    const int indent = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0));
    // The point is half an indent left of the label, where the button lies. For example, with an
    // indent of 19 and the label at 40, x is 40 - 9 - 1 = 30.
    Click(tree, POINT{partLabel.left - indent / 2 - 1, (partRow.top + partRow.bottom) / 2});
    // The focus arrives first, then the expansion is heard with no old item, as ITEMEXPANDING and
    // then ITEMEXPANDED.
    EXPECT_TRUE(SameHeard({Note(NM_SETFOCUS), Tree(TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, part),
                           Tree(TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, part)}));
    // The first expansion also sets TVIS_EXPANDEDONCE.
    EXPECT_EQ(State(part, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    EXPECT_EQ(Next(TVGN_NEXTVISIBLE, part), pocket);

    // A click on a label selects it after NM_CLICK.
    Clear();
    Click(tree, LabelPoint(pocket));
    // Nothing was selected yet, so the mouse selection carries no old item.
    EXPECT_TRUE(SameHeard({Note(NM_CLICK), Tree(TVN_SELCHANGINGA, TVC_BYMOUSE, nullptr, pocket),
                           Tree(TVN_SELCHANGEDA, TVC_BYMOUSE, nullptr, pocket)}));
    EXPECT_EQ(Next(TVGN_CARET), pocket);
    EXPECT_EQ(State(pocket, TVIS_SELECTED), TVIS_SELECTED);

    Clear();
    Click(tree, LabelPoint(contour));
    // Moving the selection to Contour names Pocket as the old item.
    EXPECT_TRUE(SameHeard({Note(NM_CLICK), Tree(TVN_SELCHANGINGA, TVC_BYMOUSE, pocket, contour),
                           Tree(TVN_SELCHANGEDA, TVC_BYMOUSE, pocket, contour)}));
    EXPECT_EQ(State(pocket, TVIS_SELECTED), 0u);

    // A right click tells the parent and selects nothing.
    Clear();
    Click(tree, LabelPoint(tools), MouseButton::Right);
    // A right click gives only NM_RCLICK, and the caret stays on Contour.
    EXPECT_TRUE(SameHeard({Note(NM_RCLICK)}));
    EXPECT_EQ(Next(TVGN_CARET), contour);
}

TEST_F(TreeView, DoubleClickTogglesAndCollapsingMovesTheCaretUp)
{
    // Part is opened, Contour selected and the tree focused. The queue is then drained and
    // cleared, so the double click alone is heard.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(contour));
    SetFocus(tree);
    PumpUntilIdle();
    Clear();
    // The first click of the pair selects Part away from Contour. The double click then toggles
    // the open Part closed.
    HeadlessDoubleClick(ScreenOf(tree, LabelPoint(part)));
    PumpUntilIdle();
    EXPECT_TRUE(SameHeard({Note(NM_CLICK), Tree(TVN_SELCHANGINGA, TVC_BYMOUSE, contour, part),
                           Tree(TVN_SELCHANGEDA, TVC_BYMOUSE, contour, part), Note(NM_DBLCLK),
                           Tree(TVN_ITEMEXPANDINGA, TVE_COLLAPSE, nullptr, part),
                           Tree(TVN_ITEMEXPANDEDA, TVE_COLLAPSE, nullptr, part)}));

    // Collapsing by message with the caret inside moves the caret to the item.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pocket));
    Clear();
    // The caret is on Pocket, inside Part, so collapsing Part moves it to Part with TVC_UNKNOWN.
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(part));
    EXPECT_EQ(Next(TVGN_CARET), part);
    EXPECT_TRUE(SameHeard({Tree(TVN_SELCHANGINGA, TVC_UNKNOWN, pocket, part),
                           Tree(TVN_SELCHANGEDA, TVC_UNKNOWN, pocket, part)}))
        << "expanded once: the message itself no longer notifies";
}

TEST_F(TreeView, KeysMoveTheCaretAndExpand)
{
    SetFocus(tree);
    // The keys start from the caret on a collapsed Part.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(part));
    PumpUntilIdle();
    struct KeyCase {
        const char* name;
        int key;
        HTREEITEM caret;
        UINT partExpanded;
    };
    // Traced: Right opens Part, and Right again enters Pocket. Down walks the visible rows and
    // stays put on the last one, Tools. Home goes back to Part, and Left closes it. End then
    // reaches Tools, and Up returns to Part over the hidden children.
    const KeyCase cases[] = {
        {"right_expands", VK_RIGHT, part, TVIS_EXPANDED},
        {"right_again_enters", VK_RIGHT, pocket, TVIS_EXPANDED},
        {"down_moves", VK_DOWN, contour, TVIS_EXPANDED},
        {"down_leaves_the_branch", VK_DOWN, tools, TVIS_EXPANDED},
        {"down_stops_at_the_end", VK_DOWN, tools, TVIS_EXPANDED},
        {"home", VK_HOME, part, TVIS_EXPANDED},
        {"left_collapses", VK_LEFT, part, 0},
        {"end", VK_END, tools, 0},
        {"up", VK_UP, part, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        HeadlessPressKeys({c.key});
        PumpUntilIdle();
        EXPECT_EQ(Next(TVGN_CARET), c.caret);
        EXPECT_EQ(State(part, TVIS_EXPANDED), c.partExpanded);
        // Every key is heard as TVN_KEYDOWN first, even when the caret does not move.
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ(Heard().front().DetailOf("code"), TVN_KEYDOWN);
    }
    Clear();
    // From Part after the last case, Down moves to Tools and reports TVC_BYKEYBOARD.
    HeadlessPressKeys({VK_DOWN});
    PumpUntilIdle();
    EXPECT_TRUE(SameHeard({Note(TVN_KEYDOWN), Tree(TVN_SELCHANGINGA, TVC_BYKEYBOARD, part, tools),
                           Tree(TVN_SELCHANGEDA, TVC_BYKEYBOARD, part, tools)}));
}

TEST_F(TreeView, ParentVetoesSelectionAndExpansion)
{
    // Answering TRUE to TVN_SELCHANGING or TVN_ITEMEXPANDING refuses the change. std::nullopt
    // leaves every other code to the fixture.
    answer = [](NMHDR* header) -> std::optional<LRESULT> {
        if (header->code == TVN_SELCHANGINGA || header->code == TVN_ITEMEXPANDINGA) {
            return TRUE;
        }
        return std::nullopt;
    };
    // The refused selection answers FALSE and leaves no caret.
    EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tools)));
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part)));
    EXPECT_EQ(State(part, TVIS_EXPANDED), 0u);
    // A click is refused in the same way.
    Click(tree, LabelPoint(tools));
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
}

TEST_F(TreeView, MessageExpansionNotifiesOnlyUntilExpandedOnce)
{
    // Only the first expansion notifies. The collapse and the toggle come after TVIS_EXPANDEDONCE,
    // so they are silent, and the toggle leaves Part open.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part));
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(part));
    SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(part));
    EXPECT_TRUE(SameHeard({Tree(TVN_ITEMEXPANDINGA, TVE_EXPAND, nullptr, part),
                           Tree(TVN_ITEMEXPANDEDA, TVE_EXPAND, nullptr, part)}));
    EXPECT_EQ(State(part, TVIS_EXPANDED), TVIS_EXPANDED);
    // Tools has no children, so TVM_EXPAND answers FALSE.
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(tools)))
        << "an item without children does not expand";

    // Collapse-reset removes the children and forgets the first expansion.
    Clear();
    // TVE_COLLAPSERESET sends a TVN_DELETEITEM for each child in order, with the deleted child as
    // the old item. It also clears TVIS_EXPANDEDONCE.
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE | TVE_COLLAPSERESET, reinterpret_cast<LPARAM>(part));
    EXPECT_TRUE(SameHeard({Tree(TVN_DELETEITEMA, 0, pocket, nullptr), Tree(TVN_DELETEITEMA, 0, contour, nullptr)}));
    EXPECT_EQ(Next(TVGN_CHILD, part), nullptr);
    EXPECT_EQ(State(part, TVIS_EXPANDEDONCE | TVIS_EXPANDED), 0u);
}

TEST_F(TreeView, DeletingTheCaretMovesItAndStaleHandlesFail)
{
    // Pocket lies inside the collapsed Part, so selecting it opens Part to show it.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pocket));
    EXPECT_EQ(State(part, TVIS_EXPANDED), TVIS_EXPANDED) << "selecting shows the item";
    Clear();
    // Deleting the caret item first moves the caret to the next sibling, Contour, with
    // TVC_UNKNOWN. The delete notification comes after that.
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(pocket)));
    EXPECT_TRUE(SameHeard({Tree(TVN_SELCHANGINGA, TVC_UNKNOWN, pocket, contour),
                           Tree(TVN_SELCHANGEDA, TVC_UNKNOWN, pocket, contour),
                           Tree(TVN_DELETEITEMA, 0, pocket, nullptr)}));
    EXPECT_EQ(Next(TVGN_CARET), contour);

    // The handle is gone for good, even after new items are made.
    Insert("New", part);
    EXPECT_EQ(Text(pocket), "<failed>");
    EXPECT_FALSE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(pocket)));
    // A stale handle answers no state for any mask.
    EXPECT_EQ(State(pocket, 0xFFFF), 0u);
    EXPECT_FALSE(SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pocket)));

    Clear();
    // Part, Contour, New and Tools remain, so deleting TVI_ROOT removes four items.
    EXPECT_TRUE(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Next(TVGN_CARET), nullptr);
    EXPECT_EQ(Heard().size(), 4u) << "one TVN_DELETEITEM per item, no selection change";
}

TEST_F(TreeView, ItemFieldsStateAndBold)
{
    TVITEMA set{};
    set.mask = TVIF_STATE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    set.hItem = tools;
    // INDEXTOSTATEIMAGEMASK(2) puts 2 into bits 12 to 15 (0x2000), so the reading below shifts
    // right by 12.
    set.state = TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2);
    set.stateMask = TVIS_BOLD | TVIS_STATEIMAGEMASK;
    set.iImage = 3;
    set.iSelectedImage = 4;
    ASSERT_TRUE(SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(State(tools, TVIS_BOLD), TVIS_BOLD);
    EXPECT_EQ(State(tools, TVIS_STATEIMAGEMASK) >> 12, 2u);
    TVITEMA get{};
    get.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_STATE;
    get.hItem = part;
    // The mask 0xFFFF asks for every state bit, which the comparison below relies on.
    get.stateMask = 0xFFFF;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)));
    // Part has children, so cChildren is 1, while Tools answers 0.
    EXPECT_EQ(get.cChildren, 1);
    get.hItem = tools;
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)));
    EXPECT_EQ(get.iImage, 3);
    EXPECT_EQ(get.iSelectedImage, 4);
    EXPECT_EQ(get.cChildren, 0);
    // Tools is neither selected nor open, so its state is only bold and state image 2.
    EXPECT_EQ(get.state, TVIS_BOLD | INDEXTOSTATEIMAGEMASK(2));

    // Text is cut to the caller's buffer and terminated.
    EXPECT_EQ(Text(contour, 4), "Con");
    // A size of 1 holds only the terminator.
    EXPECT_EQ(Text(contour, 1), "");
}

TEST_F(TreeView, HitTestNamesThePartUnderThePoint)
{
    const RECT label = ItemRect(part, true);
    const int mid = (label.top + label.bottom) / 2;
    RECT client{};
    GetClientRect(tree, &client);
    const int rowHeight = static_cast<int>(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
    struct HitCase {
        const char* name;
        POINT pt;
        UINT flags;
        HTREEITEM item;
    };
    // Traced: the button lies 5 pixels left of the label. With Part collapsed, the next row down
    // is Tools, and five rows down is past both rows. y = -3 lies above the client area, and x =
    // client.right + 1 lies past its right edge.
    const HitCase cases[] = {
        {"label", {label.left + 2, mid}, TVHT_ONITEMLABEL, part},
        {"right_of_label", {label.right + 5, mid}, TVHT_ONITEMRIGHT, part},
        {"button", {label.left - 5, mid}, TVHT_ONITEMBUTTON, part},
        {"second_row", {label.left + 2, mid + rowHeight}, TVHT_ONITEMLABEL, tools},
        {"below_the_items", {label.left + 2, mid + 5 * rowHeight}, TVHT_NOWHERE, nullptr},
        {"above", {5, -3}, TVHT_ABOVE, nullptr},
        {"right_of_client", {client.right + 1, mid}, TVHT_TORIGHT, nullptr},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // hItem starts null, and the answered item and hit.hItem must agree.
        TVHITTESTINFO hit{c.pt, 0, nullptr};
        const auto item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        EXPECT_EQ(hit.flags, c.flags);
        EXPECT_EQ(item, c.item);
        EXPECT_EQ(hit.hItem, c.item);
    }
}

// A row wider than the tree gives it a horizontal bar, sized to the widest
// row a person can scroll to; the bar scrolls the rows (hit-testing moves
// with them) and goes when no row is too wide any more.
TEST_F(TreeView, ARowWiderThanTheTreeGetsAHorizontalBar)
{
    const char* kLong = "Operation 1 <Siemens 3Axis Milling> with a name longer than the pane";
    // The long row is a child of the collapsed Part, so it does not count until Part opens.
    HTREEITEM wide = Insert(kLong, part);
    auto barShown = [&] { return (GetWindowLongPtrA(tree, GWL_STYLE) & WS_HSCROLL) != 0; };
    auto bar = [&] {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(tree, SB_HORZ, &info);
        return info;
    };
    RECT client{};
    struct Step {
        const char* name;
        std::function<void()> act;
        bool shown;
    };
    const Step steps[] = {
        {"the wide row is inside a closed item", [] {}, false},
        {"the item opens",
         [&] { SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part)); },
         true},
        {"the bar scrolls to the right end",
         [&] { SendMessageA(tree, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0); },
         true},
        {"the item closes", [&] { SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(part)); },
         false},
        {"it opens again and the row's text gets short",
         [&] {
             SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(part));
             TVITEMA item{};
             item.mask = TVIF_TEXT;
             item.hItem = wide;
             item.pszText = const_cast<char*>("Short");
             SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
         },
         false},
    };
    // Tools' label position is taken at scroll 0, before any step, as the reference.
    const RECT unscrolled = ItemRect(tools, true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        PumpUntilIdle();
        EXPECT_EQ(barShown(), step.shown);
        GetClientRect(tree, &client);
        if (!step.shown) {
            // A hidden bar means the rows are back at scroll 0.
            EXPECT_EQ(ItemRect(tools, true).left, unscrolled.left) << "the rows scroll back";
            continue;
        }
        const RECT label = ItemRect(wide, true);
        const SCROLLINFO info = bar();
        // label.right is in scrolled client coordinates, so adding nPos gives the unscrolled right
        // end. For example, a row ending at 300 in a client 200 wide scrolls to nPos 100, where
        // label.right is 200.
        EXPECT_EQ(info.nMax + 1, label.right + info.nPos) << "the range is the wide row's right end";
        EXPECT_EQ(static_cast<LONG>(info.nPage), client.right);
        EXPECT_EQ(ItemRect(tools, true).left, unscrolled.left - info.nPos);
        if (info.nPos > 0) {
            EXPECT_EQ(label.right, client.right) << "scrolled to the end, the row's end shows";
            TVHITTESTINFO hit{};
            // A point 4 pixels inside the row's right end still hits the label after the scroll.
            hit.pt = POINT{label.right - 4, (label.top + label.bottom) / 2};
            EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))),
                      wide);
            EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMLABEL));
        }
    }
}

TEST_F(TreeView, DraggingAPressedItemStartsADrag)
{
    const POINT from = ScreenOf(tree, LabelPoint(tools));
    // The press on Tools' label is dragged 20 pixels right and down in 4 steps.
    HeadlessDrag(from, POINT{from.x + 20, from.y + 20}, 4);
    PumpUntilIdle();
    // The drag names Tools as its new item. The test expects no mouse capture left afterwards.
    EXPECT_TRUE(SameHeard({Note(NM_SETFOCUS), Tree(TVN_BEGINDRAGA, 0, nullptr, tools)}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeView, DestroyingTheTreeAnnouncesEveryItem)
{
    DestroyWindow(tree);
    // One TVN_DELETEITEM is heard for each of the four items from SetUp.
    EXPECT_EQ(Heard().size(), 4u);
    for (const Delivered& h : Heard()) {
        EXPECT_EQ(h.DetailOf("code"), TVN_DELETEITEMA);
    }
}

// Label editing in place: the parent hears TVN_BEGINLABELEDIT (and may
// refuse) and TVN_ENDLABELEDIT with the new text, or none when cancelled.
class TreeLabelEdit : public TreeView {
protected:
    void SetUp() override
    {
        TreeView::SetUp();
        answer = [this](NMHDR* header) -> std::optional<LRESULT> {
            if (header->code == TVN_BEGINLABELEDITA) {
                const auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
                told.push_back("begin " + std::string(info->item.pszText) + " " + std::to_string(info->item.lParam));
                return refuseBegin ? TRUE : FALSE;
            }
            if (header->code == TVN_ENDLABELEDITA) {
                const auto* info = reinterpret_cast<NMTVDISPINFOA*>(header);
                told.push_back(info->item.pszText == nullptr ? "end <none>" : "end " + std::string(info->item.pszText));
                return keepText ? TRUE : FALSE;
            }
            return std::nullopt;
        };
    }
    // TVM_GETEDITCONTROL answers null while no label is being edited.
    HWND Editor() { return reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0)); }
    // TVM_EDITLABELA answers the editor, or null when the parent refuses.
    HWND EditLabel(HTREEITEM item)
    {
        return reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item)));
    }

    std::vector<std::string> told;
    bool refuseBegin = false;
    bool keepText = true;
};

TEST_F(TreeLabelEdit, TypedTextEndsWithEnterOrIsDroppedWithEsc)
{
    // The lParam 42 shows up in the "begin" record.
    HTREEITEM drill = Insert("Drill", TVI_ROOT, TVI_LAST, 42);
    HWND editor = EditLabel(drill);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(Next(TVGN_CARET), drill) << "editing selects the item";
    EXPECT_EQ(GetFocus(), editor);
    EXPECT_EQ(GetParent(editor), tree);
    // The editor lies over the label and shows the whole text selected.
    RECT label = ItemRect(drill, true);
    RECT at{};
    GetWindowRect(editor, &at);
    // Converts both corners of the editor's screen rectangle into tree coordinates.
    MapWindowPoints(nullptr, tree, reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, label.left);
    EXPECT_EQ(at.top, label.top);
    // MAKELONG(0, 5) is a selection from 0 to 5, the whole of "Drill".
    EXPECT_EQ(SendMessageA(editor, EM_GETSEL, 0, 0), MAKELONG(0, 5));
    UpdateWindow(tree);
    const GdiSurface surface = GetWindowSurface(parent);
    RECT screen{};
    GetWindowRect(editor, &screen);
    RECT parentAt{};
    GetWindowRect(parent, &parentAt);
    // The editor's corner is found in the parent's surface by subtracting the parent's screen
    // origin. The low 24 bits then hold its colour.
    const uint32_t corner = surface.pixels[static_cast<size_t>(screen.top - parentAt.top) * static_cast<size_t>(surface.stride) +
                                           static_cast<size_t>(screen.left - parentAt.left)];
    EXPECT_EQ(corner & 0xFFFFFFu, 0u) << "the editor's black border over the label";

    HeadlessTypeText("Peck drill");
    HeadlessPressKeys({VK_RETURN});
    PumpUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"begin Drill 42", "end Peck drill"}));
    EXPECT_EQ(Text(drill), "Peck drill");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(GetFocus(), tree) << "the focus comes back to the tree";

    told.clear();
    // An edit ended by Esc is reported with a null text, and the label stays.
    ASSERT_NE(EditLabel(drill), nullptr);
    HeadlessTypeText("Reamer");
    HeadlessPressKeys({VK_ESCAPE});
    PumpUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"begin Peck drill 42", "end <none>"}));
    EXPECT_EQ(Text(drill), "Peck drill");

    // A parent that answers FALSE keeps the old label.
    told.clear();
    // When the parent answers FALSE, the typed "Tap" is heard but not kept.
    keepText = false;
    ASSERT_NE(EditLabel(drill), nullptr);
    HeadlessTypeText("Tap");
    HeadlessPressKeys({VK_RETURN});
    PumpUntilIdle();
    EXPECT_EQ(told.back(), "end Tap");
    EXPECT_EQ(Text(drill), "Peck drill");
}

TEST_F(TreeLabelEdit, ParentMayRefuseAndLosingTheFocusKeepsTheText)
{
    refuseBegin = true;
    // Refused, but the "begin" is still recorded.
    EXPECT_EQ(EditLabel(tools), nullptr);
    EXPECT_EQ(Editor(), nullptr);
    refuseBegin = false;

    HWND editor = EditLabel(tools);
    ASSERT_NE(editor, nullptr);
    // The text is set on the editor directly. Moving the focus to the parent then ends the edit,
    // and the text is kept.
    SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Tool store"));
    SetFocus(parent);
    PumpUntilIdle();
    // There are two begins: the refused one and the accepted one.
    EXPECT_EQ(told, (std::vector<std::string>{"begin Tools 0", "begin Tools 0", "end Tool store"}));
    EXPECT_EQ(Text(tools), "Tool store");
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(GetFocus(), parent);

    // Deleting the item being edited ends the edit as cancelled first.
    told.clear();
    ASSERT_NE(EditLabel(tools), nullptr);
    Clear();
    // The cancelled end is heard before any delete notification.
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(tools));
    EXPECT_EQ(told.back(), "end <none>");
    EXPECT_EQ(Editor(), nullptr);
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().front().DetailOf("code"), TVN_ENDLABELEDITA);
}

TEST_F(TreeLabelEdit, ASecondClickOnTheSelectedLabelEditsIt)
{
    struct Case {
        const char* name;
        DWORD style;
        bool doubleClick;
        bool edits;
    };
    const Case cases[] = {
        {"second_click", TVS_EDITLABELS, false, true},
        {"double_click_toggles_instead", TVS_EDITLABELS, true, false},
        {"without_the_style", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears TVS_EDITLABELS and then adds back whatever this case's style has.
        SetWindowLongPtrA(tree, GWL_STYLE, (GetWindowLongPtrA(tree, GWL_STYLE) & ~static_cast<LONG_PTR>(TVS_EDITLABELS)) | c.style);
        told.clear();
        // Tools is selected, so the first click on Part is a change of selection, not a second
        // click.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tools));
        const POINT at = ScreenOf(tree, LabelPoint(part));
        HeadlessClick(at);
        PumpUntilIdle();
        ASSERT_EQ(Next(TVGN_CARET), part);
        // The clock moves on 1000 before the second click, keeping it apart from the click that
        // selected.
        AdvanceWindowSystemTime(1000);
        PumpUntilIdle();
        EXPECT_EQ(Editor(), nullptr) << "the first click only selects";
        if (c.doubleClick) {
            HeadlessDoubleClick(at);
        } else {
            HeadlessClick(at);
        }
        PumpUntilIdle();
        // The edit waits out the double-click time, so a double click can still toggle instead.
        EXPECT_EQ(Editor(), nullptr) << "not before the double-click time";
        // Once the double-click time has passed, a pending edit begins.
        AdvanceWindowSystemTime(GetDoubleClickTime());
        PumpUntilIdle();
        EXPECT_EQ(Editor() != nullptr, c.edits);
        EXPECT_EQ(told.empty(), !c.edits);
        // Cancels any edit and moves the clock on, so the next case starts with no editor and a
        // fresh click.
        SendMessageA(tree, TVM_ENDEDITLABELNOW, TRUE, 0);
        PumpUntilIdle();
        AdvanceWindowSystemTime(1000);
    }
}

} // namespace
} // namespace nuvex::controls::commontesting
