// The records of owner-drawn menus stay one per position through every
// item operation (duplicate command ids included), loaded menus convert
// with their submenus, lookups, titles, mnemonics, accelerator texts, the
// choice of look and the image options.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "host/menulook/menu_library.h"
#include "host/menulook/tests/menu_test_support.h"
#include "platform/framework/windows/menu.h"
#include "platform/kernel/tickcount.h"
#include "platform/user/keyboard.h"

namespace {

// An empty fixture: every test below uses only what MenuLookTest supplies.
class NewMenuRecordsTest : public MenuLookTest {};

// Reads an item's data by position; a failed GetMenuItemInfoA gives 0, so a missing position reads
// like an item without data.
ULONG_PTR ItemData(HMENU menu, UINT position)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    return GetMenuItemInfoA(menu, position, TRUE, &info) != FALSE ? info.dwItemData : 0;
}

// One record per position, each item's data the record at its position,
// every item owner-drawn, and the record's id the item's.
void ExpectInStep(const CNewMenu& menu)
{
    const HMENU handle = menu.GetSafeHmenu();
    const auto& records = menu.ItemRecords();
    // An assert on the count first, since the loop indexes records by menu position; on a mismatch
    // only this helper returns, and the caller sees it through HasFailure.
    ASSERT_EQ(static_cast<size_t>(GetMenuItemCount(handle)), records.size());
    for (UINT i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("position " + std::to_string(i));
        // Each item's data must be the address of the record stored at the same position, so the
        // records and the menu line up one to one.
        EXPECT_EQ(ItemData(handle, i), reinterpret_cast<ULONG_PTR>(records[i].get()));
        // The type, not GetMenuState: for a submenu item the state's bits 8
        // to 15 hold the submenu's item count.
        MENUITEMINFOA type{};
        type.cbSize = sizeof type;
        type.fMask = MIIM_TYPE;
        ASSERT_TRUE(GetMenuItemInfoA(handle, i, TRUE, &type));
        EXPECT_NE(type.fType & MFT_OWNERDRAW, 0u);
        // For a popup item the record's command id holds the submenu's handle value, not a
        // command; separators are skipped because they carry no id to compare.
        HMENU submenu = GetSubMenu(handle, static_cast<int>(i));
        if (submenu != nullptr) {
            EXPECT_EQ(records[i]->commandId, reinterpret_cast<UINT_PTR>(submenu));
        } else if ((records[i]->flags & MF_SEPARATOR) == 0) {
            EXPECT_EQ(records[i]->commandId, GetMenuItemID(handle, static_cast<int>(i)));
        }
    }
}

TEST_F(NewMenuRecordsTest, RandomItemOperationsKeepOneRecordPerPosition)
{
    // A fixed seed makes a failing run repeat step for step, and the trace prints it.
    const unsigned seed = 20261210;
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // Few ids, so that they repeat.
    auto id = [&] { return static_cast<UINT>(100 + random() % 4); };
    // Four hundred random steps over nine operations; ids come from 100 to 103, so duplicate
    // command ids are common.
    for (int step = 0; step < 400; ++step) {
        const int count = menu.GetMenuItemCount();
        // A position in [0, count); on an empty menu it is 0, so the by-position operations also
        // run against a position that does not exist.
        const UINT position = count > 0 ? static_cast<UINT>(random() % static_cast<unsigned>(count)) : 0;
        const std::string text = "item " + std::to_string(step);
        const unsigned operation = random() % 9;
        SCOPED_TRACE("operation " + std::to_string(operation));
        switch (operation) {
        case 0: menu.AppendItem(MF_STRING, id(), text.c_str()); break;
        case 1: menu.AppendItem(MF_SEPARATOR, 0, nullptr); break;
        case 2: menu.InsertItem(position, MF_STRING | MF_BYPOSITION, id(), text.c_str()); break;
        // Without MF_BYPOSITION the first argument is a command id, so the insert goes before the
        // item with that id, which may be absent.
        case 3: menu.InsertItem(id(), MF_STRING, id(), text.c_str()); break;
        // The id may name no item; that call must then add no record.
        case 4: menu.ModifyODMenu(text.c_str(), id(), static_cast<CNewMenuIcons*>(nullptr), -1); break;
        case 5: {
            // A removed submenu is the caller's: this test deletes it.
            HMENU submenu = GetSubMenu(menu.GetSafeHmenu(), static_cast<int>(position));
            menu.RemoveMenu(position, MF_BYPOSITION);
            // A dynamic_cast of a null pointer gives null and deleting null does nothing, so a
            // position without a submenu passes through harmlessly.
            delete dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(submenu));
            break;
        }
        // DeleteMenu destroys a submenu's handle itself, so here the test deletes nothing.
        case 6: menu.DeleteMenu(position, MF_BYPOSITION); break;
        case 7: menu.RemoveMenu(id(), MF_BYCOMMAND); break;
        case 8:
            // The popup can come back null; when it exists it gets one item, so converted submenus
            // get checked too.
            if (CNewMenu* popup = menu.AppendPopup(text.c_str())) {
                popup->AppendItem(MF_STRING, id(), "inner");
            }
            break;
        }
        // The check runs after every step, and HasFailure stops the loop at the first broken step
        // and names it.
        ExpectInStep(menu);
        if (HasFailure()) {
            FAIL() << "after step " << step;
        }
    }
}

TEST_F(NewMenuRecordsTest, RemovingAPositionTakesThatPositionsRecordWhenAnIdRepeats)
{
    // Both removal calls must take the record of the position removed.
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "DeleteMenu" : "RemoveMenu");
        CNewMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendItem(MF_STRING, 7, "first");
        menu.AppendItem(MF_STRING, 8, "other");
        menu.AppendItem(MF_STRING, 7, "second");
        if (deleting) {
            // Position 2 is the second item with id 7; if the record were found by id, "first"
            // would go instead and the texts would read "other", "second".
            ASSERT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
        } else {
            ASSERT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION));
        }
        ExpectInStep(menu);
        ASSERT_EQ(menu.ItemRecords().size(), 2u);
        EXPECT_EQ(menu.ItemRecords()[0]->text, "first");
        EXPECT_EQ(menu.ItemRecords()[1]->text, "other");
        // By command: the first position with the id goes.
        ASSERT_TRUE(deleting ? menu.DeleteMenu(7, MF_BYCOMMAND) : menu.RemoveMenu(7, MF_BYCOMMAND));
        ExpectInStep(menu);
        ASSERT_EQ(menu.ItemRecords().size(), 1u);
        EXPECT_EQ(menu.ItemRecords()[0]->text, "other");
    }
}

TEST_F(NewMenuRecordsTest, LoadedMenusConvertWithTheirSubmenus)
{
    // The menus are built with plain Win32 calls, so their items start with no records.
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kCmdNew, "&New");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING | MF_CHECKED, kCmdSave, "&Save");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    AppendMenuA(bar, MF_STRING, 300, "&Help");
    CNewMenu menu;
    // Loading from a handle converts the bar and its popup; afterwards the popup handle maps to a
    // permanent CNewMenu.
    ASSERT_TRUE(menu.LoadMenu(bar));
    EXPECT_FALSE(menu.IsPopup());
    ExpectInStep(menu);
    auto* fileMenu = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(file));
    ASSERT_NE(fileMenu, nullptr);
    EXPECT_TRUE(fileMenu->IsPopup());
    EXPECT_EQ(fileMenu->GetParentMenu(), bar);
    ExpectInStep(*fileMenu);
    EXPECT_EQ(menu.ItemRecords()[0]->text, "&File");
    EXPECT_EQ(fileMenu->ItemRecords()[2]->text, "&Save");
    // The state survives the conversion.
    EXPECT_NE(GetMenuState(file, 2, MF_BYPOSITION) & MF_CHECKED, 0u);
    // Converting again keeps the same records.
    const CNewMenuItemData* before = fileMenu->ItemRecords()[0].get();
    // A menu that is already converted keeps its record objects on a second conversion: the
    // pointer stays the same.
    fileMenu->UpdateMenu();
    EXPECT_EQ(fileMenu->ItemRecords()[0].get(), before);
    // Lookups by command reach the submenu.
    int at = -1;
    // The lookup goes down into submenus: Save is at position 2 of the popup, after New and the
    // separator.
    EXPECT_EQ(menu.FindMenuItemOwner(kCmdSave, &at), fileMenu);
    EXPECT_EQ(at, 2);
    EXPECT_EQ(menu.FindItemRecord(kCmdSave), fileMenu->ItemRecords()[2].get());
    EXPECT_EQ(GetCNewMenuFromHandle(bar, kCmdSave), fileMenu);
    // A handle that is no menu is refused.
    CNewMenu other;
    // A null handle is refused.
    EXPECT_FALSE(other.LoadMenu(static_cast<HMENU>(nullptr)));
}

TEST_F(NewMenuRecordsTest, ItemOperationsAddWhatTheFlagsSay)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 0, nullptr);
    // 0x900 is MF_SEPARATOR | MF_OWNERDRAW: a string item with null text is recorded as an
    // owner-drawn separator.
    EXPECT_EQ(menu.ItemRecords()[0]->flags, 0x900u);
    menu.AppendItem(MF_STRING | MF_BYPOSITION, 0, nullptr);
    // 0xD00 adds MF_BYPOSITION (0x400): the recorded flags keep the positioning flag that was
    // passed.
    EXPECT_EQ(menu.ItemRecords()[1]->flags, 0xD00u);
    // Position -1 with MF_BYPOSITION appends, so the record lands at index 2.
    menu.InsertItem(static_cast<UINT>(-1), MF_STRING | MF_BYPOSITION, 5, "last");
    EXPECT_EQ(menu.ItemRecords()[2]->text, "last");
    EXPECT_EQ(GetMenuItemID(menu.GetSafeHmenu(), 2), 5u);
    // Text and item data.
    EXPECT_TRUE(menu.SetMenuText(2, "changed"));
    EXPECT_EQ(menu.ItemRecords()[2]->text, "changed");
    EXPECT_TRUE(menu.SetItemData(2, 1234));
    EXPECT_EQ(menu.GetItemData(2), 1234u);
    // A position with no item answers all ones.
    EXPECT_EQ(menu.GetItemData(9), static_cast<uint32_t>(-1));
    // The new id must reach both the menu item and its record.
    EXPECT_TRUE(menu.ChangeCommandId(5, 6));
    EXPECT_EQ(GetMenuItemID(menu.GetSafeHmenu(), 2), 6u);
    EXPECT_EQ(menu.ItemRecords()[2]->commandId, 6u);
    // Position 7 names no item, so nothing changes.
    EXPECT_FALSE(menu.SetMenuText(7, "nowhere"));
    ExpectInStep(menu);
}

TEST_F(NewMenuRecordsTest, ChangingAnItemsImageOrTextKeepsItsCurrentState)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, kCmdSave, "Save");
    menu.AppendItem(MF_STRING, kCmdCut, "Cut");
    // Set after the records were made, as the command-UI update does.
    CheckMenuItem(menu.GetSafeHmenu(), kCmdSave, MF_BYCOMMAND | MF_CHECKED);
    // The state is set on the handle behind the records' back; loading images and modifying the
    // text must read it back, not overwrite it from the record.
    EnableMenuItem(menu.GetSafeHmenu(), kCmdCut, MF_BYCOMMAND | MF_GRAYED);
    ASSERT_TRUE(menu.LoadToolBar(kToolBarId));
    ASSERT_TRUE(menu.ModifyODMenu("Cut here", kCmdCut, static_cast<CNewMenuIcons*>(nullptr), -1));
    EXPECT_NE(GetMenuState(menu.GetSafeHmenu(), kCmdSave, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(GetMenuState(menu.GetSafeHmenu(), kCmdCut, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(menu.ItemRecords()[1]->text, "Cut here");
    // A command the menu lacks gets no record.
    EXPECT_FALSE(menu.ModifyODMenu("Print", kCmdPrint, static_cast<CNewMenuIcons*>(nullptr), -1));
    // A failed modify leaves the record count at two.
    EXPECT_EQ(menu.ItemRecords().size(), 2u);
    ExpectInStep(menu);
}

TEST_F(NewMenuRecordsTest, LookupsByText)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 1, "Plain");
    CNewMenu* tools = menu.AppendPopup("Tools");
    menu.AppendItem(MF_STRING, 2, "tools");
    menu.AppendItem(MF_STRING, 3, "Tools");
    ASSERT_NE(tools, nullptr);
    // Matching is case-sensitive: "Tools" finds the popup, "TOOLS" finds nothing.
    EXPECT_EQ(menu.FindSubMenuByText("Tools")->GetSafeHmenu(), tools->GetSafeHmenu());
    EXPECT_EQ(menu.FindSubMenuByText("TOOLS"), nullptr);
    // The first matching text decides, even when it opens no submenu.
    EXPECT_EQ(menu.FindSubMenuByText("Plain"), nullptr);
    // The positions are Plain 0, the Tools popup 1, tools 2, Tools 3; the exact text "tools"
    // answers 2.
    EXPECT_EQ(menu.FindItemByData("tools"), 2);
    EXPECT_EQ(menu.FindItemByData("absent"), -1);
}

TEST_F(NewMenuRecordsTest, RemovingByTextTakesTheNamedNeighbour)
{
    struct Case {
        const char* name;
        int mode;
        std::vector<std::string> left;
    };
    // Each case gives a mode and the texts expected to remain; modes 1 and 2 take a neighbour,
    // mode 3 takes both neighbours and keeps "b", and mode 7 removes nothing.
    const Case cases[] = {
        {"the item", 0, {"a", "c", "d"}},
        {"before", 1, {"b", "c", "d"}},
        {"after", 2, {"a", "b", "d"}},
        {"after then before", 3, {"b", "d"}},
        {"only found", 7, {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        for (const char* text : {"a", "b", "c", "d"}) {
            // Every item shares id 10, so removal must go by position.
            menu.AppendItem(MF_STRING, 10, text);
        }
        // All cases answer 1, even mode 7, so the answer counts matches, not removed items.
        EXPECT_EQ(menu.RemoveMenuByText("b", c.mode), 1);
        std::vector<std::string> left;
        for (const auto& record : menu.ItemRecords()) {
            left.push_back(record->text);
        }
        EXPECT_EQ(left, c.left);
        ExpectInStep(menu);
    }
}

TEST_F(NewMenuRecordsTest, TitlesTakeTheFirstPositionAndAColumnWhenVertical)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 1, "One");
    menu.AppendItem(MF_STRING, 2, "Two");
    // A vertical title takes position 0, and the first real item, now at position 1, gets
    // MF_MENUBREAK so the items form a column beside it.
    ASSERT_TRUE(menu.SetMenuTitle("Title", kTitleVertical));
    ASSERT_NE(menu.GetMenuTitle(), nullptr);
    EXPECT_EQ(menu.GetMenuTitle()->titleStyle, kTitleVertical | kTitleItem);
    EXPECT_NE(GetMenuState(menu.GetSafeHmenu(), 1, MF_BYPOSITION) & MF_MENUBREAK, 0u);
    ExpectInStep(menu);
    EXPECT_TRUE(menu.SetMenuTitleColors(RGB(1, 2, 3), kDefaultColor, kDefaultColor));
    EXPECT_EQ(menu.GetMenuTitle()->textColor, RGB(1, 2, 3));
    // Horizontal again: the column break goes.
    ASSERT_TRUE(menu.SetMenuTitle("Title", 0));
    EXPECT_EQ(GetMenuState(menu.GetSafeHmenu(), 1, MF_BYPOSITION) & MF_MENUBREAK, 0u);
    ASSERT_TRUE(menu.RemoveMenuTitle());
    EXPECT_EQ(menu.GetMenuTitle(), nullptr);
    // Removing the title takes its item away, so the count is back to two, and a second removal
    // finds nothing.
    EXPECT_EQ(menu.GetMenuItemCount(), 2);
    EXPECT_FALSE(menu.RemoveMenuTitle());
    ExpectInStep(menu);
}

TEST_F(NewMenuRecordsTest, MnemonicsMatchTheLetterAfterAnAmpersandInAnyCase)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendItem(MF_STRING, 1, "Plain File");
    menu.AppendItem(MF_STRING, 2, "&Open");
    menu.AppendItem(MF_STRING, 3, "Print &Fast");
    struct Case {
        UINT character;
        LRESULT answer;
    };
    // MAKELRESULT(position, MNC_EXECUTE); 'f' runs "Print &Fast" at 2, not "Plain File", and 'p'
    // matches nothing although two texts start with P.
    const Case cases[] = {{'f', MAKELRESULT(2, MNC_EXECUTE)}, {'F', MAKELRESULT(2, MNC_EXECUTE)},
                          {'o', MAKELRESULT(1, MNC_EXECUTE)}, {'p', 0}, {'x', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.character));
        EXPECT_EQ(HookMenuPopup(c.character, MF_POPUP, &menu), c.answer);
    }
    CMenu plain;
    plain.CreatePopupMenu();
    plain.AppendMenu(MF_STRING, 1, "&Open");
    // A plain CMenu has no records, so the hook answers 0 even for a matching mnemonic.
    EXPECT_EQ(HookMenuPopup('o', MF_POPUP, &plain), 0);
}

TEST_F(NewMenuRecordsTest, DisplayTextsCarryTheAcceleratorsOfTheTable)
{
    const ACCEL keys[] = {
        {FVIRTKEY | FCONTROL, 'N', 10},
        {FVIRTKEY | FALT | FSHIFT, VK_F4, 11},
        {FVIRTKEY, VK_DELETE, 11},
        {0, 'q', 12},
    };
    HACCEL table = CreateAcceleratorTableA(keys, 4);
    struct Case {
        const char* name;
        UINT id;
        const char* text;
        UINT flags;
        std::string shown;
    };
    // Two keys for one id are joined by ", "; a key without FVIRTKEY shows as its character; a
    // text with its own tab and any popup stay unchanged.
    const Case cases[] = {
        {"control letter", 10, "&New", 0, "&New\tCtrl+N"},
        {"two keys", 11, "Close", 0, "Close\tAlt+Shift+F4, Delete"},
        {"character", 12, "Quit", 0, "Quit\tq"},
        {"no key", 13, "None", 0, "None"},
        {"own tab", 10, "New\tF2", 0, "New\tF2"},
        {"popup", 10, "File", MF_POPUP, "File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNewMenuItemData data;
        data.text = c.text;
        data.commandId = c.id;
        data.flags = c.flags;
        EXPECT_EQ(data.GetString(table), c.shown);
    }
    // Without a table a text is cut at its tab.
    CNewMenuItemData tabbed;
    tabbed.text = "New\tF2";
    EXPECT_EQ(tabbed.GetString(nullptr), "New");
    DestroyAcceleratorTable(table);
}

TEST_F(NewMenuRecordsTest, TheDrawModeSelectsAPainterAndAnswersThePreviousCode)
{
    // Setting answers the previous code, or -1 for a code it refuses, such as 12, and the mode
    // then stays as it was.
    EXPECT_NE(CNewMenu::SetMenuDrawMode(8), -1);
    EXPECT_EQ(CNewMenu::SetMenuDrawMode(3), 8);
    EXPECT_EQ(CNewMenu::GetMenuDrawMode(), 3);
    EXPECT_EQ(CNewMenu::SetMenuDrawMode(12), -1);
    EXPECT_EQ(CNewMenu::GetMenuDrawMode(), 3);
    // Under the compatibility layer even codes become the odd one after.
    MenuLibrary().wine = TRUE;
    // 8 is stored as 9, and the answer is the previous code, 3.
    EXPECT_EQ(CNewMenu::SetMenuDrawMode(8), 3);
    EXPECT_EQ(CNewMenu::GetMenuDrawMode(), 9);
    MenuLibrary().wine = FALSE;
    {
        // The scope overrides the mode only while it lives; afterwards 9 comes back.
        CMenuOptionScope scope(CMenuOptionScope::StyleOnly::Yes, 4);
        EXPECT_EQ(CNewMenu::GetMenuDrawMode(), 4);
    }
    EXPECT_EQ(CNewMenu::GetMenuDrawMode(), 9);
    {
        // The option word holds the scope's value only while the scope lives, then returns to 0.
        CMenuOptionScope scope(kOptionScopeStyle);
        EXPECT_EQ(MenuLibrary().optionWord, kOptionScopeStyle);
    }
    EXPECT_EQ(MenuLibrary().optionWord, 0u);
}

TEST_F(NewMenuRecordsTest, CheckImagesNeedBothIdsAndRefreshesAreRateLimited)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // An id of 0 is refused: no images, and the id reads -1.
    EXPECT_FALSE(menu.SetCheckImages(0, 5));
    EXPECT_EQ(menu.CheckImages(), nullptr);
    EXPECT_EQ(menu.CheckImageId(), -1);
    // The tool bar's bitmap serves as check image too.
    EXPECT_TRUE(menu.SetCheckImages(kToolBarId, kToolBarId));
    EXPECT_NE(menu.CheckImages(), nullptr);

    DWORD now = 100000;
    // The fake tick source lets the test step time by hand.
    ScopedTickSource clock([&] { return now; });
    // Clearing the flag makes the first call refresh, stamping 100000.
    MenuLibrary().cacheRefreshed = false;
    CNewMenu::RefreshMenuCaches();
    EXPECT_EQ(MenuLibrary().lastCacheRefresh, 100000u);
    // 1500 ms later the refresh is skipped; at 2100 ms it runs and stamps 102100, so the limit
    // lies between these two.
    now += 1500;
    CNewMenu::RefreshMenuCaches();
    EXPECT_EQ(MenuLibrary().lastCacheRefresh, 100000u);
    now += 600;
    CNewMenu::RefreshMenuCaches();
    EXPECT_EQ(MenuLibrary().lastCacheRefresh, 102100u);
}

TEST_F(NewMenuRecordsTest, AResourceIdThatNamesNoToolBarButtonIsABitmap)
{
    CNewMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    // The tool bar holds the command: its image.
    ASSERT_TRUE(menu.AppendItem(MF_STRING, kCmdSave, "Save", MenuImageResource{kToolBarId}));
    // The command has a button on the tool bar, so its image index is that button's, 6 here, and
    // no loose bitmap is set.
    EXPECT_EQ(menu.ItemRecords()[0]->ImageIndex(), 6);
    EXPECT_FALSE(menu.ItemRecords()[0]->Icons()->IsBitmapSet());
    // It does not: the bitmap of that id, as one loose image.
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 4711, "Other", MenuImageResource{kToolBarId}));
    ASSERT_NE(menu.ItemRecords()[1]->Icons(), nullptr);
    EXPECT_TRUE(menu.ItemRecords()[1]->Icons()->IsBitmapSet());
    EXPECT_EQ(menu.ItemRecords()[1]->ImageIndex(), 0);
    ExpectInStep(menu);
}

} // namespace
