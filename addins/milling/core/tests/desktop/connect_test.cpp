// The milling add-in connected to the running program's own host objects:
// the program started headless with the add-in module in its folder, its
// CHostApplication receiving every registration. One test lets the
// program's start-up connect the module; the other loads the module itself,
// puts it among the add-in records and connects it through the recording
// host passing each call on to the real application object, recording the
// answer that comes back. Both read what the host keeps afterwards: the pane group
// and its pages, the Milling menu, the command table's entries, the
// variables, the selection handler class and the event sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "addins/milling/core/tests/recording_host_support.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/frames/toolbar_object.h"
#include "icontrols.h"
#include "platform/kernel/classobject.h"
#include "platform/kernel/module.h"
#include "platform/user/menu.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Expect;

// One command as the add-in registers it, in its order.
struct ExpectedCommand {
    long number;
    GUID classId;
    const char* name;
    const char* shortName;
    const char* statusText;
    const char* toolTip;
    const char* menuText;
    bool separatorAfter;
};

const ExpectedCommand kCommands[] = {
    {kCommandAddOperation, CLSID_AddOperationCommand, "op", "operation",
     "Adds a milling operation with its machine, origin and Z direction", "Add Milling 2.5D Operation",
     "Add Milling 2.5D Operation", false},
    {kCommandToolStore, CLSID_ToolStoreCommand, "ts", "toolstore", "Edits the tools of the tool store", "Toolstore",
     "Toolstore", false},
    {kCommandMachineSettings, CLSID_PostprocessorSettingsCommand, "ma", "machines",
     "Edits the list of machines and their NC settings", "Machine postprocessor settings",
     "Machine postprocesor settings...", false},
    {kCommandOpenNcFile, CLSID_NcFileCommand, "onc", "opennc", "Reads an NC program and draws its tool moves",
     "Open NC File", "Open NC File", true},
    {kCommandContourMilling, CLSID_ContourMillingCommand, "co", "contour", "Mills along picked closed contours",
     "Contour milling", "Add a contour milling operation", false},
    {kCommandPocketMilling, CLSID_PocketMillingCommand, "po", "pocket",
     "Clears the area inside picked closed contours, leaving islands", "Pocket milling",
     "Add a pocket milling operation", true},
    {kCommandSimulation, CLSID_SimulationCommand, "sim", "simulate",
     "Runs the tool along the active operation's toolpath", "Simulate current phase", "Simulate current phase",
     false},
    {kCommandSaveNcFile, CLSID_NcFileCommand, "snc", "savenc",
     "Writes the NC program of the active operation to a file", "Save NC File", "Save NC File", false},
};

// The pane group flags the add-in asks for: dock left, tabs, may dock left
// and right.
constexpr uint32_t kWorkshopFlags = 0x311;
// The built-in variables come first.
constexpr size_t kHostVariables = 25;

// What the program's host keeps of the add-in once it is connected.
void ExpectRegisteredWithTheHost(CNuvexApp& app, IAddin* addin, size_t sinksBefore)
{
    const int addinIndex = app.FindAddinByInterface(addin);
    ASSERT_GE(addinIndex, 0);
    CHostApplication* application = app.HostApplication();

    // The pane group with its three pages; the commands of the tree and
    // text pages are the add-in's panes.
    const PaneGroup* workshop = nullptr;
    for (const PaneGroup& group : application->PaneGroups())
        if (group.name == "Workshop")
            workshop = &group;
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(workshop->flags, kWorkshopFlags);
    ASSERT_EQ(workshop->items.size(), 3u);
    const struct {
        const char* name;
        uint32_t flags;
        long command; // -1: no command
        GUID classId;
    } pages[] = {{"Features", kPageTree, kPaneFeatures, CLSID_FeaturesPane},
                 {"Properties", kPageControlPanels, -1, {}},
                 {"NC code", kPageText, kPaneNcCode, CLSID_NcCodePane}};
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(pages[i].name);
        const PaneItem& item = workshop->items[i];
        EXPECT_EQ(item.name, pages[i].name);
        EXPECT_EQ(item.flags, pages[i].flags);
        if (pages[i].command < 0) {
            EXPECT_EQ(item.commandIndex, -1);
            continue;
        }
        EXPECT_EQ(item.commandIndex, app.FindHostCommand(addin, pages[i].command));
        const CAddinCommandEntry* entry = app.CommandEntry(item.commandIndex);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->handlerClass, pages[i].classId);
    }

    // The command table: each command with its class and texts.
    for (const ExpectedCommand& command : kCommands) {
        SCOPED_TRACE(command.menuText);
        const int index = app.FindHostCommand(addin, command.number);
        ASSERT_GE(index, 0);
        const CAddinCommandEntry* entry = app.CommandEntry(index);
        EXPECT_EQ(entry->addinIndex, addinIndex);
        EXPECT_EQ(entry->addinCommandId, static_cast<uint32_t>(command.number));
        EXPECT_EQ(entry->handlerClass, command.classId);
        EXPECT_EQ(entry->name, command.name);
        EXPECT_EQ(entry->shortName, command.shortName);
        EXPECT_EQ(entry->statusText, command.statusText);
        EXPECT_EQ(entry->toolTip, command.toolTip);
    }

    // The Milling menu stands where Tools stood, its items in order, each
    // starting its command's table entry.
    HMENU menu = app.GetMainMenu();
    ASSERT_NE(menu, nullptr);
    int milling = -1;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
        if (MenuItemText(menu, i) == "&Milling")
            milling = i;
    ASSERT_GE(milling, 0) << "no Milling menu";
    EXPECT_EQ(MenuItemText(menu, milling + 1), "&Tools");
    HMENU popup = ::GetSubMenu(menu, milling);
    ASSERT_NE(popup, nullptr);
    std::vector<std::string> items;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
        if ((::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0)
            items.push_back("-");
        else
            items.push_back(MenuItemText(popup, i) + " " + std::to_string(::GetMenuItemID(popup, i)));
    }
    std::vector<std::string> expectedItems;
    for (const ExpectedCommand& command : kCommands) {
        expectedItems.push_back(std::string(command.menuText) + " " +
                                std::to_string(10000 + app.FindHostCommand(addin, command.number)));
        if (command.separatorAfter)
            expectedItems.push_back("-");
    }
    EXPECT_EQ(items, expectedItems);

    // Its variables follow the host's own, on by default.
    std::vector<SystemVariable>& variables = app.SystemVariables();
    ASSERT_EQ(variables.size(), kHostVariables + 2);
    EXPECT_EQ(variables[kHostVariables].name, "Show/hide tool");
    EXPECT_EQ(variables[kHostVariables + 1].name, "Toggle wireframe/shaded tool");
    for (size_t i = kHostVariables; i < variables.size(); ++i) {
        EXPECT_EQ(variables[i].defaultValue.vt, VT_UI1);
        EXPECT_EQ(variables[i].defaultValue.bVal, 1);
    }

    // The selection handler takes root-level picks of curves.
    bool handler = false;
    for (const RootHandlerClass& root : app.RootHandlerClasses())
        handler = handler || (root.addin == addin && root.classId == CLSID_SelectionInfoHandler && root.mask == 0x20004);
    EXPECT_TRUE(handler);

    // Its event sink hears the application's events.
    EXPECT_EQ(application->EventSource().Find(IID_IDispatch, kMainEventGroup)->SinkCount(), sinksBefore + 1);
}

size_t ApplicationSinks(CNuvexApp& app)
{
    return app.HostApplication()->EventSource().Find(IID_IDispatch, kMainEventGroup)->SinkCount();
}

// The start-up finds the module in AddIns and connects it with the rest.
TEST(StrimoInTheProgram, TheStartUpConnectsTheAddinToTheHost)
{
    TestProgramFolder folder;
    AddStrimoFiles(folder, StrimoModulePlace::AddIns);
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    CNuvexApp& app = program.App();
    const int index = app.FindAddinByClsid(CLSID_StrimoAddin);
    ASSERT_GE(index, 0) << "the add-in was not loaded";
    IAddin* addin = app.AddinRecords()[static_cast<size_t>(index)].addin;
    ASSERT_NE(addin, nullptr);
    // The entity component advises no sink of its own.
    ExpectRegisteredWithTheHost(app, addin, 0);
    EXPECT_TRUE(program.messages.empty()) << program.messages.front();
    program.Stop();
    ReleaseStrimoRecord(app);
}

// The add-in's Connect call by call, as the program's application object
// receives and answers it.
TEST(StrimoInTheProgram, ConnectRegistersEverythingWithTheRealHostInOrder)
{
    TestProgramFolder folder;
    const std::string module = AddStrimoFiles(folder, StrimoModulePlace::Aside);
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    CNuvexApp& app = program.App();
    ASSERT_LT(app.FindAddinByClsid(CLSID_StrimoAddin), 0) << "the module lies outside AddIns";

    HMODULE library = LoadLibraryA(module.c_str());
    ASSERT_NE(library, nullptr);
    using GetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    auto getClassObject = reinterpret_cast<GetClassObject>(GetProcAddress(library, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(CLSID_StrimoAddin, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IAddin* addin = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IAddin, reinterpret_cast<void**>(&addin)), S_OK);
    // As the add-in manager keeps a module it found.
    CAddinRecord record;
    record.modulePath = module;
    record.moduleTitle = "strimo";
    record.addin = addin;
    record.classFactory = factory;
    record.classObjectFlag = 1;
    record.classId = CLSID_StrimoAddin;
    record.classIdKnownFlag = 1;
    app.AddinRecords().push_back(record);

    const size_t sinks = ApplicationSinks(app);
    RecordingHost host(app.HostApplication());
    host.addin = addin;
    ASSERT_EQ(addin->Connect(&host), S_OK);

    const auto id = [](const GUID& classId) { return ClassIdText(classId); };
    const auto hostCall = [](const char* method, const auto&... args) { return Called("host", method, args...); };
    const auto toolbarCall = [](const char* method, const auto&... args) {
        return Called("toolbar", method, args...);
    };
    std::vector<Expect> expected = {
        hostCall("GetProgramFolder"),
        hostCall("FindPaneGroup", "Workshop", "-> E_FAIL"),
        hostCall("AddPaneGroup", "Workshop", 785, "= 0"),
        hostCall("AddPaneItem", 0, "Features", 1, "addin", 500, "= 0"),
        hostCall("RegisterCommandClass", "addin", 500, id(CLSID_FeaturesPane)),
        hostCall("FindPaneItem", 0, "Properties", "-> E_FAIL"),
        hostCall("AddPaneItem", 0, "Properties", 4, "null", 0, "= 1"),
        hostCall("FindPaneItem", 0, "NC code", "-> E_FAIL"),
        hostCall("AddPaneItem", 0, "NC code", 2, "addin", 501, "= 2"),
        hostCall("RegisterCommandClass", "addin", 501, id(CLSID_NcCodePane)),
        hostCall("GetMainMenu", "= menu1"),
        hostCall("FindMenuPosition", "menu1", "&Tools", "= 3"),
        hostCall("InsertPopupMenu", "menu1", 3, "&Milling"),
        hostCall("GetSubMenu", "menu1", 3, "= menu2"),
        // Switches (VT_UI1) that are on.
        hostCall("RegisterVariable", "Show/hide tool", 17, 1, "= 25"),
        hostCall("RegisterVariable", "Toggle wireframe/shaded tool", 17, 1, "= 26"),
        hostCall("AddToolbar", "Manufacturing"),
    };
    // Each command's image and button on the toolbar, then its texts, class
    // and menu item; a separator on both after the group's last.
    int image = 0;
    for (const ExpectedCommand& command : kCommands) {
        expected.push_back(toolbarCall("AddBitmap", 1, "bitmap"));
        expected.push_back(toolbarCall("AddButton", "addin", command.number, image++, 4, 0, command.menuText));
        expected.push_back(hostCall("SetCommandTexts", "addin", command.number, command.name, command.shortName));
        expected.push_back(
            hostCall("SetCommandStatusTexts", "addin", command.number, command.statusText, command.toolTip));
        expected.push_back(hostCall("RegisterCommandClass", "addin", command.number, id(command.classId)));
        expected.push_back(hostCall("AddMenuItem", "menu2", "addin", command.number, 0, command.menuText, "bitmap"));
        if (command.separatorAfter) {
            expected.push_back(hostCall("AddMenuSeparator", "menu2", "addin", 0, 2048, ""));
            expected.push_back(toolbarCall("AddButton", "null", 0, 0, 4, 1, ""));
        }
    }
    expected.push_back(hostCall("RegisterEventHandlerClass", "addin", id(CLSID_SelectionInfoHandler), 131076));
    expected.push_back(hostCall("GetEventConnectionPoint"));
    EXPECT_TRUE(host.recorder.Matches(expected));

    // The add-in's own toolbar: a button of each command, in order, with a
    // separator where the menu has one.
    IToolbarControl* found = nullptr;
    ASSERT_EQ(app.HostApplication()->FindToolbar("Manufacturing", &found), S_OK);
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CToolbarObject* toolbar = nullptr;
    for (size_t i = 0; frame->ToolbarObject(i) != nullptr; ++i) {
        if (frame->ToolbarObject(i) == found) {
            toolbar = frame->ToolbarObject(i);
        }
    }
    ASSERT_NE(toolbar, nullptr);
    std::vector<UINT> buttons;
    for (int i = 0; i < toolbar->Toolbar().GetCount(); ++i) {
        buttons.push_back(toolbar->Toolbar().GetItemID(i));
    }
    std::vector<UINT> expectedButtons;
    for (const ExpectedCommand& command : kCommands) {
        expectedButtons.push_back(10000u + static_cast<UINT>(app.FindHostCommand(addin, command.number)));
        if (command.separatorAfter)
            expectedButtons.push_back(0u);
    }
    EXPECT_EQ(buttons, expectedButtons);
    EXPECT_EQ(toolbar->ImageCount(), static_cast<int>(std::size(kCommands)));

    ExpectRegisteredWithTheHost(app, addin, sinks);
    EXPECT_TRUE(program.messages.empty()) << program.messages.front();
    program.Stop();
    ReleaseStrimoRecord(app);
}

} // namespace
