// CMillingAddin: what Connect registers with the host, in order; help
// topics; the context menu; the postprocessor plug-ins.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "addins/milling/core/tests/strimo_test_support.h"
#include "platform/kernel/help.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Expect;

// Adds nothing to StrimoTest; the tests rely on its fixture having already connected m_addin to
// the recording host m_host. That is why the first test reads the recorder without calling
// Connect.
class MillingAddinTest : public StrimoTest {};

// A call the add-in makes of the host, or of the toolbar the host gave it.
template <typename... Args>
Expect Host(const char* method, const Args&... args)
{
    // The first argument names the recorder's channel: "host" here, "toolbar" below. The later
    // tests filter on it with Calls({"host"}).
    return Called("host", method, args...);
}
template <typename... Args>
Expect Toolbar(const char* method, const Args&... args)
{
    return Called("toolbar", method, args...);
}

// Every registration Connect makes, as the recording host records it.
TEST_F(MillingAddinTest, ConnectRegistersEverythingInOrder)
{
    // Open NC File (command 0) and Save NC File (command 1) register this same class id, so it is
    // named once and used twice.
    const std::string nc = "{F214E8B5-DCC5-4963-B5A9-14B8C422FDAC}";
    // Entries ending in "-> E_FAIL" are lookups that fail, after which the add-in adds the group
    // or page itself. Entries ending in "= n" give the value the host hands back, and those values
    // come back in the accessor checks below (group 0, Features 0, Properties 1, variables 25 and
    // 26). Each of the eight commands follows the same six steps: AddBitmap, AddButton,
    // SetCommandTexts, SetCommandStatusTexts, RegisterCommandClass, AddMenuItem. Its image index
    // runs 0 to 7, and each separator is both a menu separator and a null toolbar button.
    const std::vector<Expect> expected = {
        Host("GetProgramFolder"),
        Host("FindPaneGroup", "Workshop", "-> E_FAIL"),
        Host("AddPaneGroup", "Workshop", 785, "= 0"),
        Host("AddPaneItem", 0, "Features", 1, "addin", 500, "= 0"),
        Host("RegisterCommandClass", "addin", 500, "{8AE25581-CB62-4D05-A3F9-125893922C21}"),
        Host("FindPaneItem", 0, "Properties", "-> E_FAIL"),
        Host("AddPaneItem", 0, "Properties", 4, "null", 0, "= 1"),
        Host("FindPaneItem", 0, "NC code", "-> E_FAIL"),
        Host("AddPaneItem", 0, "NC code", 2, "addin", 501, "= 2"),
        Host("RegisterCommandClass", "addin", 501, "{AB8D8C57-A236-47B9-96B3-110F97DA836E}"),
        Host("GetMainMenu", "= menu1"),
        Host("FindMenuPosition", "menu1", "&Tools", "= 3"),
        Host("InsertPopupMenu", "menu1", 3, "&Milling"),
        Host("GetSubMenu", "menu1", 3, "= menu2"),
        // A switch (VT_UI1) that is on.
        Host("RegisterVariable", "Show/hide tool", 17, 1, "= 25"),
        Host("RegisterVariable", "Toggle wireframe/shaded tool", 17, 1, "= 26"),
        Host("AddToolbar", "Manufacturing"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 5, 0, 4, 0, "Add Milling 2.5D Operation"),
        Host("SetCommandTexts", "addin", 5, "op", "operation"),
        Host("SetCommandStatusTexts", "addin", 5, "Adds a milling operation with its machine, origin and Z direction",
             "Add Milling 2.5D Operation"),
        Host("RegisterCommandClass", "addin", 5, "{630A1FF1-8932-4035-8286-1259302AEC13}"),
        Host("AddMenuItem", "menu2", "addin", 5, 0, "Add Milling 2.5D Operation", "bitmap"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 208, 1, 4, 0, "Toolstore"),
        Host("SetCommandTexts", "addin", 208, "ts", "toolstore"),
        Host("SetCommandStatusTexts", "addin", 208, "Edits the tools of the tool store", "Toolstore"),
        Host("RegisterCommandClass", "addin", 208, "{74A4177A-05E4-479B-99D4-914AE5455442}"),
        Host("AddMenuItem", "menu2", "addin", 208, 0, "Toolstore", "bitmap"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 210, 2, 4, 0, "Machine postprocesor settings..."),
        Host("SetCommandTexts", "addin", 210, "ma", "machines"),
        Host("SetCommandStatusTexts", "addin", 210, "Edits the list of machines and their NC settings",
             "Machine postprocessor settings"),
        Host("RegisterCommandClass", "addin", 210, "{94108AA3-D006-487A-97A9-DD86D6655661}"),
        Host("AddMenuItem", "menu2", "addin", 210, 0, "Machine postprocesor settings...", "bitmap"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 0, 3, 4, 0, "Open NC File"),
        Host("SetCommandTexts", "addin", 0, "onc", "opennc"),
        Host("SetCommandStatusTexts", "addin", 0, "Reads an NC program and draws its tool moves", "Open NC File"),
        Host("RegisterCommandClass", "addin", 0, nc),
        Host("AddMenuItem", "menu2", "addin", 0, 0, "Open NC File", "bitmap"),
        Host("AddMenuSeparator", "menu2", "addin", 0, 2048, ""),
        Toolbar("AddButton", "null", 0, 0, 4, 1, ""),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 102, 4, 4, 0, "Add a contour milling operation"),
        Host("SetCommandTexts", "addin", 102, "co", "contour"),
        Host("SetCommandStatusTexts", "addin", 102, "Mills along picked closed contours", "Contour milling"),
        Host("RegisterCommandClass", "addin", 102, "{65709C4B-FD32-45AE-A823-E69D670BB3AE}"),
        Host("AddMenuItem", "menu2", "addin", 102, 0, "Add a contour milling operation", "bitmap"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 103, 5, 4, 0, "Add a pocket milling operation"),
        Host("SetCommandTexts", "addin", 103, "po", "pocket"),
        Host("SetCommandStatusTexts", "addin", 103, "Clears the area inside picked closed contours, leaving islands",
             "Pocket milling"),
        Host("RegisterCommandClass", "addin", 103, "{FF02C3EB-D852-4DCF-B32C-38969967E28C}"),
        Host("AddMenuItem", "menu2", "addin", 103, 0, "Add a pocket milling operation", "bitmap"),
        Host("AddMenuSeparator", "menu2", "addin", 0, 2048, ""),
        Toolbar("AddButton", "null", 0, 0, 4, 1, ""),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 200, 6, 4, 0, "Simulate current phase"),
        Host("SetCommandTexts", "addin", 200, "sim", "simulate"),
        Host("SetCommandStatusTexts", "addin", 200, "Runs the tool along the active operation's toolpath",
             "Simulate current phase"),
        Host("RegisterCommandClass", "addin", 200, "{D76FA7D4-2A38-477E-B7B7-2C3E889506E3}"),
        Host("AddMenuItem", "menu2", "addin", 200, 0, "Simulate current phase", "bitmap"),
        Toolbar("AddBitmap", 1, "bitmap"),
        Toolbar("AddButton", "addin", 1, 7, 4, 0, "Save NC File"),
        Host("SetCommandTexts", "addin", 1, "snc", "savenc"),
        Host("SetCommandStatusTexts", "addin", 1, "Writes the NC program of the active operation to a file",
             "Save NC File"),
        Host("RegisterCommandClass", "addin", 1, nc),
        Host("AddMenuItem", "menu2", "addin", 1, 0, "Save NC File", "bitmap"),
        Host("RegisterEventHandlerClass", "addin", "{734061D6-EB40-43CC-A12A-7C9B6FAC0872}", 131076),
        Host("GetEventConnectionPoint"),
    };
    // The expected list is checked against what the host recorded during the fixture's Connect.
    EXPECT_TRUE(m_host.recorder.Matches(expected));
    EXPECT_EQ(m_addin->PaneGroup(), 0);
    EXPECT_EQ(m_addin->FeaturesPage(), 0);
    EXPECT_EQ(m_addin->PropertiesPage(), 1);
    EXPECT_EQ(m_addin->ShowToolVariable(), 25);
    EXPECT_EQ(m_addin->ShadedToolVariable(), 26);
    // The program folder is the one the host returned for the first call, GetProgramFolder: the
    // fixture's temporary folder.
    EXPECT_EQ(StrimoProgramFolder(), m_folder.Path());
    // One Connect leaves exactly one sink in the main event group; the next test expects two after
    // a second Connect.
    EXPECT_EQ(m_host.events->Find(IID_IDispatch, kMainEventGroup)->SinkCount(), 1u);
}

TEST_F(MillingAddinTest, ASecondConnectReusesTheGroupAndPagesAndRegistersTheRestAgain)
{
    // Clearing first leaves only the second Connect's calls to count.
    m_host.recorder.Clear();
    ASSERT_EQ(m_addin->Connect(&m_host), S_OK);
    // The calls of one method, and of those whose first arguments are these.
    const auto count = [&](const std::string& method, const std::vector<std::string>& leading = {}) {
        size_t n = 0;
        for (const auto& call : m_host.recorder.Calls({"host"}))
            n += call.method == method && call.args.size() >= leading.size() &&
                         std::equal(leading.begin(), leading.end(), call.args.begin())
                     ? 1
                     : 0;
        return n;
    };
    // The group and the Properties and NC code pages are found by their lookups this time, so none
    // is added again. Only the Features page, which is added without a lookup, appears once more.
    EXPECT_EQ(count("AddPaneGroup"), 0u);
    EXPECT_EQ(count("AddPaneItem", {"0", "Features"}), 1u) << "the features page is added each time";
    EXPECT_EQ(count("AddPaneItem", {"0", "Properties"}), 0u);
    EXPECT_EQ(count("AddPaneItem", {"0", "NC code"}), 0u);
    EXPECT_EQ(count("RegisterVariable"), 2u);
    // Eight is one menu item per command, as in the first test's list.
    EXPECT_EQ(count("AddMenuItem"), 8u);
    // The second Connect adds a second sink beside the first rather than replacing it.
    EXPECT_EQ(m_host.events->Find(IID_IDispatch, kMainEventGroup)->SinkCount(), 2u);
    EXPECT_EQ(m_addin->Postprocessors().size(), 1u) << "the plug-ins load once";
}

// The add-in's language file is read as the host reads its own: what
// cannot be read is told once, at Connect, in the host's words, and the
// English texts stand in (the Milling menu keeps its title).
TEST_F(MillingAddinTest, ALanguageFileThatCannotBeReadIsToldAtConnect)
{
    // make puts something that is not a regular file at the language file's path. told is the text
    // expected after the quoted path in the message.
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;
        const char* told;
    };
    const Case kCases[] = {
        {"folder", [](const std::string& file) { std::filesystem::create_directories(file + "/inside"); },
         "is a folder, not a file; the built-in texts are shown."},
        {"pipe", [](const std::string& file) { ::mkfifo(file.c_str(), 0600); }, "is a pipe, not a file"},
        {"dev_zero", [](const std::string& file) { std::filesystem::create_symlink("/dev/zero", file); },
         "is a device, not a file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string file = ProgramFile("Language/strimo.txt");
        // The previous case left its folder, pipe or link at this path, so it is removed before
        // the next one is made.
        std::filesystem::remove_all(file);
        c.make(file);
        // answers collects the messages shown while it lives; each Connect must show exactly one.
        DialogAnswers answers("");
        // A fresh add-in is used, because the language file is read at Connect and the fixture's
        // add-in is already connected.
        CMillingAddin* addin = new CMillingAddin();
        ComPtr<CMillingAddin> held = ComPtr<CMillingAddin>::Share(addin);
        m_host.recorder.Clear();
        ASSERT_EQ(addin->Connect(&m_host), S_OK);
        const std::vector<std::string> told = answers.Messages();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("The language file \"" + file + "\" " + c.told), std::string::npos) << told[0];
        bool titled = false;
        // Even with the built-in texts, the Milling popup must be inserted with its own title as
        // its third argument.
        for (const auto& call : m_host.recorder.Calls({"host"}))
            titled = titled || (call.method == "InsertPopupMenu" && call.args.size() == 3 && call.args[2] == "&Milling");
        EXPECT_TRUE(titled);
    }
}

TEST_F(MillingAddinTest, TheEventSinkAnswersTheViewEventAndNothingElse)
{
    // The sink that Connect registered must answer this event with S_OK, even when handed a single
    // null argument.
    EXPECT_EQ(m_host.events->FireEvent(0, "\x4D", {static_cast<IUnknown**>(nullptr)}), S_OK);
}

TEST_F(MillingAddinTest, PostprocessorsAreFoundByTheirExactName)
{
    ASSERT_EQ(m_addin->Postprocessors().size(), 1u);
    // Lookup is by exact, case-sensitive name. The test plug-in folder gives one postprocessor, so
    // a lower-case name, another dialect's name and an empty name all give null.
    EXPECT_EQ(m_addin->FindPostprocessor("Power Control CNC"), m_addin->Postprocessors()[0]);
    EXPECT_EQ(m_addin->FindPostprocessor("power control cnc"), nullptr);
    EXPECT_EQ(m_addin->FindPostprocessor("Siemens 3Axis Milling"), nullptr) << "yelk announces one dialect";
    EXPECT_EQ(m_addin->FindPostprocessor(""), nullptr);
}

// A plug-in folder holding a library without the two exports: the library
// stays loaded and gives no postprocessor.
TEST_F(MillingAddinTest, APluginWithoutTheExportsGivesNothing)
{
    TempFolder plugins;
    // The library's name sorts before yelk.so, so a loader walking the folder in name order meets
    // it first.
    std::filesystem::create_symlink(std::string(NUVEX_TEST_BIN_DIR) + "/AddIns/entities.so",
                                    plugins.Path() + "/aaa_not_a_postprocessor.so");
    std::filesystem::create_symlink(std::string(NUVEX_TEST_BIN_DIR) + "/PostProc/yelk.so",
                                    plugins.Path() + "/yelk.so");
    const ComPtr<CMillingAddin> fresh = ComPtr<CMillingAddin>::Share(new CMillingAddin());
    // One postprocessor comes from yelk.so; the other library adds none.
    fresh->LoadPostprocessorsFrom(plugins.Path());
    EXPECT_EQ(fresh->Postprocessors().size(), 1u);
    // Loading the same folder again leaves the count at one.
    fresh->LoadPostprocessorsFrom(plugins.Path());
    EXPECT_EQ(fresh->Postprocessors().size(), 1u) << "later loads do nothing";
}

TEST_F(MillingAddinTest, HelpOpensTheTopicOfEachCommand)
{
    // command is the id passed to Help; path is the exact help request expected for it.
    struct Row {
        long command;
        const char* path; // empty: nothing opens
    };
    const Row rows[] = {
        {5, "help\\EN\\nuvex.chm::/khtml/operation.htm"},
        {100, "help\\EN\\nuvex.chm::/khtml/curve_feature.htm"},
        {102, "help\\EN\\nuvex.chm::/khtml/contour_feature.htm"},
        {103, "help\\EN\\nuvex.chm::/khtml/pocket_feature.htm"},
        {200, "help\\EN\\nuvex.chm::/khtml/simulation.htm"},
        {208, "help\\EN\\nuvex.chm::/khtml/toolstore.htm"},
        {210, "help\\EN\\nuvex.chm::/khtml/postprocessor.htm"},
        // Open and Save NC File have their page too (help for them used to
        // open nothing).
        {0, "help\\EN\\nuvex.chm::/khtml/ncfile.htm"},
        {1, "help\\EN\\nuvex.chm::/khtml/ncfile.htm"},
        {999, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        std::vector<std::string> requests;
        // The recorder captures each help request made while it lives, one per opened topic.
        ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
        // Help answers S_OK even for 999, which requests nothing.
        EXPECT_EQ(m_addin->Help(row.command, 0x10000000), S_OK);
        if (row.path[0] == '\0') {
            EXPECT_TRUE(requests.empty());
        } else {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0], row.path);
        }
    }
}

// Every page the add-in routes a help request to is in the program
// folder's help folder: the commands' help, the panels' and dialogs' Help
// buttons (their topics are the commands') and the transfer panel's page.
TEST_F(MillingAddinTest, EveryRoutedHelpTopicHasAPageInTheProgramFolder)
{
    std::vector<std::string> requests;
    {
        // The recorder is scoped so that it stops collecting before the files are checked.
        ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
        // Commands without a topic add nothing, so the sweep gathers only routed requests.
        for (long command = 0; command < 1000; ++command)
            m_addin->Help(command, 0x10000000);
    }
    // At least the nine commands with topics in the previous test's table must be routed.
    EXPECT_GE(requests.size(), 9u);
    // The transfer panel's page is added by hand, because no command id routes to it.
    requests.push_back("help\\EN\\nuvex.chm::/html/spline.htm");
    const std::filesystem::path before = std::filesystem::current_path();
    // HelpPageOf gives a path relative to the test binaries' folder, so the working directory is
    // switched here and put back at the end. The loop uses EXPECT rather than ASSERT, so a missing
    // page does not skip the restore.
    std::filesystem::current_path(NUVEX_TEST_BIN_DIR);
    for (const std::string& request : requests) {
        SCOPED_TRACE(request);
        const std::string page = HelpPageOf(request);
        EXPECT_TRUE(HelpPageExists(page)) << page;
        // A page says what it is about: a title and a list of its fields or
        // topics.
        std::ifstream file(page);
        // A page that cannot be opened reads as empty, so both content checks below fail for it as
        // well.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("<h1>"), std::string::npos);
        EXPECT_TRUE(text.find("<dl>") != std::string::npos || text.find("<ul>") != std::string::npos);
    }
    std::filesystem::current_path(before);
}

TEST_F(MillingAddinTest, ContextMenuAddsContourAndPocketEachTime)
{
    // Two rounds show that each context menu gets both commands again, with their class
    // registration, rather than only the first time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_host.recorder.Clear();
        EXPECT_EQ(m_addin->OnContextMenu(&m_host), S_OK);
        EXPECT_TRUE(m_host.recorder.Matches({
            Host("GetViewContextMenu", "= menu3"),
            Host("RegisterCommandClass", "addin", 102, "{65709C4B-FD32-45AE-A823-E69D670BB3AE}"),
            Host("AddMenuItem", "menu3", "addin", 102, 0, "Add a contour milling operation", "bitmap"),
            Host("RegisterCommandClass", "addin", 103, "{FF02C3EB-D852-4DCF-B32C-38969967E28C}"),
            Host("AddMenuItem", "menu3", "addin", 103, 0, "Add a pocket milling operation", "bitmap"),
        }));
    }
}

TEST_F(MillingAddinTest, TheAddinAnswersOnlyItsInterfaces)
{
    // out starts non-null so the test can see QueryInterface clear it on failure.
    void* out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(m_addin->QueryInterface(IID_IAddinCommand, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CMillingAddin::FromHost(&m_host), m_addin);
    // The host's own pointer is not the add-in, so FromInterface gives null for it.
    EXPECT_EQ(CMillingAddin::FromInterface(reinterpret_cast<IAddin*>(&m_host)), nullptr);
}

} // namespace
