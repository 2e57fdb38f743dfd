// The host application object's operations on the add-in host's tables,
// without a main frame: their results for good and bad arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/shell/addin_host/addin_host.h"
#include "host/shell/application/host_application.h"
#include "platform/user/menu.h"
#include "platform/user/inspect.h"

namespace {

// kClassA is add-in A's record, kClassB is the record that holds only a factory, and kHandler is
// in no record. Lookups by kHandler therefore fail, and it also serves as the handler class id
// that the registrations pass.
constexpr GUID kClassA = {0xA1A1A1A1, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
constexpr GUID kClassB = {0xB2B2B2B2, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
constexpr GUID kHandler = {0xC3C3C3C3, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};

// These pointers are bare addresses with no object behind them, and the tests use them only as
// keys to compare with what the application hands back.
IAddin* const kAddinA = reinterpret_cast<IAddin*>(0x1000);
IAddin* const kAddinB = reinterpret_cast<IAddin*>(0x2000);
// kUnknownAddin is in no record, so calls made with it stand for an add-in the host did not load.
IAddin* const kUnknownAddin = reinterpret_cast<IAddin*>(0x3000);
IClassFactory* const kFactoryB = reinterpret_cast<IClassFactory*>(0x2200);

// Each test gets a fresh CAddinHost with three records and works through the host's application
// object. The window system is reset before and after each test, so menus made in one test are not
// seen by the next.
class HostApplicationSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        CAddinRecord a;
        a.addin = kAddinA;
        a.classId = kClassA;
        // B's module gave a factory but no add-in object.
        CAddinRecord b;
        b.classFactory = kFactoryB;
        b.classId = kClassB;
        // Record c has an add-in object but leaves its class id unset, so it is found only by its
        // add-in pointer, kAddinB.
        CAddinRecord c;
        c.addin = kAddinB;
        // The order fixes the records at indexes 0, 1 and 2. The event group of 2 expected for
        // kAddinB's connection point in the last test matches c's place here.
        host.AddinRecords() = {a, b, c};
        // These are the values that GetProgramFolder and GetLanguage hand back in
        // AddinsFolderAndLanguage.
        host.SetProgramFolder("/opt/nuvex");
        host.LanguageTable().SetChosenLanguage("DE");
    }
    void TearDown() override { ResetWindowSystem(); }
    // App() goes through the host's IHostApplication, so the tests check the interface that
    // add-ins call.
    IHostApplication& App() { return *host.HostApplication(); }

    CAddinHost host;
};

TEST_F(HostApplicationSlotsTest, TablesOfHandlersFileTypesAndCommandClasses)
{
    EXPECT_EQ(App().RegisterEventHandlerClass(kAddinA, kHandler, 0x30), S_OK);
    ASSERT_EQ(host.RootHandlerClasses().size(), 1u);
    EXPECT_EQ(host.RootHandlerClasses()[0].addin, kAddinA);
    EXPECT_TRUE(host.RootHandlerClasses()[0].classId == kHandler);
    EXPECT_EQ(host.RootHandlerClasses()[0].mask, 0x30u);

    // The description, extension, flags and final value are stored as passed, one row per call.
    EXPECT_EQ(App().RegisterFileType("Drawings", "dxf", 3, kHandler, 12), S_OK);
    ASSERT_EQ(host.FileTypes().size(), 1u);
    EXPECT_EQ(host.FileTypes()[0].description, "Drawings");
    EXPECT_EQ(host.FileTypes()[0].extension, "dxf");
    EXPECT_EQ(host.FileTypes()[0].flags, 3u);
    EXPECT_EQ(host.FileTypes()[0].value, 12);

    EXPECT_EQ(App().RegisterCommandClass(kAddinA, 40, kHandler), S_OK);
    EXPECT_EQ(App().SetCommandTexts(kAddinA, 40, "pocket", nullptr), S_OK);
    // A null text leaves that field as it was, so name stays "pocket" after this call sets only
    // shortName.
    EXPECT_EQ(App().SetCommandTexts(kAddinA, 40, nullptr, "pk"), S_OK);
    EXPECT_EQ(App().SetCommandStatusTexts(kAddinA, 40, "Mills a pocket", "Pocket"), S_OK);
    // The command registered for kAddinA with id 40 is the host's first entry, index 0.
    const CAddinCommandEntry* entry = host.CommandEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->handlerClass == kHandler);
    EXPECT_EQ(entry->name, "pocket");
    EXPECT_EQ(entry->shortName, "pk");
    EXPECT_EQ(entry->statusText, "Mills a pocket");
    EXPECT_EQ(entry->toolTip, "Pocket");
    // An add-in the host did not load names no command.
    EXPECT_EQ(App().RegisterCommandClass(kUnknownAddin, 40, kHandler), E_FAIL);
    EXPECT_EQ(App().SetCommandTexts(kUnknownAddin, 40, "x", "y"), E_FAIL);
    EXPECT_EQ(App().SetCommandStatusTexts(kUnknownAddin, 40, "x", "y"), E_FAIL);
    // Only kAddinA's command counts, because the three failed calls by the unknown add-in added no
    // entry.
    EXPECT_EQ(host.CommandCount(), 1u);
}

TEST_F(HostApplicationSlotsTest, AddinsFolderAndLanguage)
{
    // The out-parameter starts non-null so the test sees that each call writes it.
    IAddin* addin = reinterpret_cast<IAddin*>(0x1);
    EXPECT_EQ(App().GetAddin(kClassA, &addin), S_OK);
    EXPECT_EQ(addin, kAddinA);
    // A record without an add-in object is no loaded add-in.
    EXPECT_EQ(App().GetAddin(kClassB, &addin), E_FAIL);
    EXPECT_EQ(addin, nullptr);
    EXPECT_EQ(App().GetAddin(kHandler, &addin), E_FAIL);
    IClassFactory* factory = reinterpret_cast<IClassFactory*>(0x1);
    // Record b is found by its class id and hands out its factory even though it has no add-in
    // object.
    EXPECT_EQ(App().GetAddinClassFactory(kClassB, &factory), S_OK);
    EXPECT_EQ(factory, kFactoryB);
    factory = reinterpret_cast<IClassFactory*>(0x1);
    EXPECT_EQ(App().GetAddinClassFactory(kHandler, &factory), E_FAIL);
    // Unlike GetAddin, a failed GetAddinClassFactory leaves its out-parameter as it was, still
    // 0x1.
    EXPECT_EQ(factory, reinterpret_cast<IClassFactory*>(0x1));

    // The calls take no buffer length, so the test's buffers must be large enough for the texts.
    char folder[64] = {};
    EXPECT_EQ(App().GetProgramFolder(folder), S_OK);
    EXPECT_STREQ(folder, "/opt/nuvex");
    char chosen[16] = {};
    char fallback[16] = {};
    EXPECT_EQ(App().GetLanguage(chosen, fallback), S_OK);
    EXPECT_STREQ(chosen, "DE");
    // The fallback is "EN" although SetUp chose only "DE".
    EXPECT_STREQ(fallback, "EN");
}

TEST_F(HostApplicationSlotsTest, MenusOfTheMainMenuAndOfPopupsTheObjectMade)
{
    // The main menu holds one string item, "&File", at position 0, so a popup appended with -1
    // lands at position 1.
    HMENU mainMenu = ::CreateMenu();
    ::AppendMenuA(mainMenu, MF_STRING, 57600, "&File");
    host.SetMainMenu(mainMenu);
    HMENU given = nullptr;
    EXPECT_EQ(App().GetMainMenu(&given), S_OK);
    EXPECT_EQ(given, mainMenu);

    EXPECT_EQ(App().InsertPopupMenu(mainMenu, -1, "&Milling"), S_OK);
    EXPECT_EQ(App().InsertPopupMenu(nullptr, -1, "&Lost"), E_FAIL);
    HMENU other = ::CreatePopupMenu();
    LONG position = -5;
    // Whatever menu is passed, the position is the main menu's.
    EXPECT_EQ(App().FindMenuPosition(other, "&Milling", &position), S_OK);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(App().FindMenuPosition(other, "&Absent", &position), S_OK);
    EXPECT_EQ(position, -1);
    position = -5;
    // A null menu fails and still sets the position to -1, overwriting the -5.
    EXPECT_EQ(App().FindMenuPosition(nullptr, "&Milling", &position), E_FAIL);
    EXPECT_EQ(position, -1);
    HMENU milling = nullptr;
    ASSERT_EQ(App().GetSubMenu(mainMenu, 1, &milling), S_OK);
    ASSERT_NE(milling, nullptr);
    // Position 0 is the plain "&File" item, not a popup, so no submenu is found there.
    EXPECT_EQ(App().GetSubMenu(mainMenu, 0, &milling), E_FAIL);
    // milling is fetched again so the items below go to the popup, whatever the failed call left
    // in it.
    ASSERT_EQ(App().GetSubMenu(mainMenu, 1, &milling), S_OK);

    // Items of add-in commands carry 10000 + their entry; a null add-in 0.
    EXPECT_EQ(App().AddMenuItem(milling, kAddinA, 3, MF_STRING, "&Pocket", nullptr), S_OK);
    EXPECT_EQ(App().AddMenuSeparator(milling, nullptr, 0, MF_SEPARATOR, nullptr), S_OK);
    // kAddinB's command 4 becomes entry 1, after kAddinA's command 3 at entry 0. Inserted at
    // position 0, it carries id 10001 there and pushes Pocket's 10000 to position 1.
    EXPECT_EQ(App().InsertMenuItem(milling, 0, kAddinB, 4, MF_STRING, "&Contour"), S_OK);
    // The unknown add-in's item is refused and not added, so the count below stays 3.
    EXPECT_EQ(App().InsertMenuItem(milling, -1, kUnknownAddin, 4, MF_STRING, "&Lost"), E_FAIL);
    EXPECT_EQ(App().AddMenuItem(nullptr, kAddinA, 3, MF_STRING, "&Lost", nullptr), E_FAIL);
    LONG count = 0;
    EXPECT_EQ(App().GetMenuItemCount(milling, &count), S_OK);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(::GetMenuItemID(milling, 0), 10001u);
    EXPECT_EQ(::GetMenuItemID(milling, 1), 10000u);
    EXPECT_EQ(host.FindHostCommand(kAddinB, 4), 1);
    // Outside the objects' menus a plain item is made.
    EXPECT_EQ(App().AddMenuItem(other, kAddinA, 3, MF_STRING, "&Pocket", nullptr), S_OK);
    // The same command of kAddinA reuses entry 0, so this item also carries 10000 and no entry is
    // added.
    EXPECT_EQ(::GetMenuItemID(other, 0), 10000u);
    ::DestroyMenu(other);
    // The host's main menu is cleared before the menu is destroyed, so the host is not left naming
    // a destroyed menu.
    host.SetMainMenu(nullptr);
    ::DestroyMenu(mainMenu);
}

TEST_F(HostApplicationSlotsTest, WithoutAFrameOrADocumentTheWindowSideIsEmpty)
{
    // Each out-parameter starts at a non-null value, so the test sees every call write its empty
    // answer.
    IHostDocument* document = reinterpret_cast<IHostDocument*>(0x1);
    EXPECT_EQ(App().GetActiveDocument(&document), S_OK);
    EXPECT_EQ(document, nullptr);
    HMENU menu = reinterpret_cast<HMENU>(0x1);
    EXPECT_EQ(App().GetViewContextMenu(&menu), S_OK);
    EXPECT_EQ(menu, nullptr);
    CProgressCtrl* progress = reinterpret_cast<CProgressCtrl*>(0x1);
    EXPECT_EQ(App().GetProgressControl(&progress), S_OK);
    EXPECT_EQ(progress, nullptr);
    EXPECT_EQ(App().FocusCommandLine(), S_OK);
    // Of these calls, only AddAccelerator fails without a frame; the others answer S_OK with an
    // empty result.
    EXPECT_EQ(App().AddAccelerator(kAddinA, 3, 0, 'K'), E_FAIL);
    LONG toolbars = -1;
    EXPECT_EQ(App().GetToolbarCount(&toolbars), S_OK);
    EXPECT_EQ(toolbars, 0);
    HMENU defaultMenu = reinterpret_cast<HMENU>(0x1);
    EXPECT_EQ(App().GetDefaultMenu(&defaultMenu), S_OK);
    EXPECT_EQ(defaultMenu, nullptr);
}

TEST_F(HostApplicationSlotsTest, ReservedSlotsAnswerTheirFixedResultsAndToolbarsNeedAFrame)
{
    EXPECT_EQ(App().Reserved22(1, 2), S_OK);
    // Of these slots, only Reserved23 answers E_NOTIMPL.
    EXPECT_EQ(App().Reserved23(1, 2), E_NOTIMPL);
    EXPECT_EQ(App().Reserved24(1), S_OK);
    EXPECT_EQ(App().Reserved25(1), S_OK);
    EXPECT_EQ(App().Reserved26(1, 2), S_OK);
    EXPECT_EQ(App().Reserved27(), S_OK);
    EXPECT_EQ(App().Reserved28(1), S_OK);
    EXPECT_EQ(App().Reserved29(1, 2, 3, 4), S_OK);
    EXPECT_EQ(App().Reserved36(1, 2, 3, 4, 5, 6), S_OK);
    // Without a main frame there are no toolbars and no toolbar controls.
    IToolbarControl* toolbar = reinterpret_cast<IToolbarControl*>(0x1);
    EXPECT_EQ(App().AddToolbar("Milling", &toolbar), E_FAIL);
    EXPECT_EQ(toolbar, nullptr);
    // The out-parameter is reset before each call, so each failure is seen to write nullptr
    // itself.
    toolbar = reinterpret_cast<IToolbarControl*>(0x1);
    EXPECT_EQ(App().FindToolbar("Standard", &toolbar), E_FAIL);
    EXPECT_EQ(toolbar, nullptr);
    toolbar = reinterpret_cast<IToolbarControl*>(0x1);
    EXPECT_EQ(App().GetToolbar(0, &toolbar), E_FAIL);
    EXPECT_EQ(toolbar, nullptr);
    IUnknown* control = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(App().GetToolbarCommandControl(kAddinA, 3, &control), E_FAIL);
    EXPECT_EQ(control, nullptr);
}

TEST_F(HostApplicationSlotsTest, AddinPointsServeTheAddinsRecordAndAnUnknownAddinTheMainPoint)
{
    ComPtr<IConnectionPoint> main;
    ComPtr<IConnectionPoint> mine;
    ComPtr<IConnectionPoint> stranger;
    // The program's application object has no event source until its
    // start-up makes one: no point is handed out before.
    EXPECT_FALSE(host.HostApplication()->HasEventSource());
    EXPECT_EQ(App().GetEventConnectionPoint(main.Receive()), E_FAIL);
    EXPECT_EQ(main.Get(), nullptr);
    EXPECT_EQ(App().GetAddinConnectionPoint(kAddinB, mine.Receive()), E_FAIL);
    EXPECT_EQ(mine.Get(), nullptr);
    // Firing succeeds even though there is no event source and so no sink to call.
    EXPECT_EQ(host.HostApplication()->FireDocumentEvent(1, nullptr), S_OK);
    // After this, kAddinB gets a point of its own, with group 2, and an add-in in no record gets
    // the main point itself.
    host.HostApplication()->CreateEventSource();
    ASSERT_EQ(App().GetEventConnectionPoint(main.Receive()), S_OK);
    ASSERT_EQ(App().GetAddinConnectionPoint(kAddinB, mine.Receive()), S_OK);
    ASSERT_EQ(App().GetAddinConnectionPoint(kUnknownAddin, stranger.Receive()), S_OK);
    EXPECT_EQ(static_cast<CConnectionPoint*>(mine.Get())->EventGroup(), 2);
    EXPECT_EQ(stranger.Get(), main.Get());
    EXPECT_NE(mine.Get(), main.Get());
}

} // namespace
