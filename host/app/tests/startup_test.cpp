// Start-up and shut-down of the program in a test program folder with real
// add-in modules: the order of the steps as the add-ins see it, the
// configuration files in every state a person's folder can be in, modules
// that fail, the server start, and the files rewritten at exit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/app/drawing_template.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/child_frame.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/in_place_frame.h"
#include "host/shell/frames/main_frame.h"
#include "ientitycomponent.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/kernel/registry_store.h"
#include "platform/user/inspect.h"
#include "platform/user/shellapi.h"

namespace {

// The bytes of a file; empty when there is none.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

bool Contains(const std::vector<std::string>& log, const std::string& entry)
{
    return std::find(log.begin(), log.end(), entry) != log.end();
}

size_t CountOf(const std::vector<std::string>& log, const std::string& entry)
{
    return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("Language/language.txt", "de\n");
        folder.Write("Language/nuvex.txt", "EN STATIC 20000 Command\nDE STATIC 20000 Befehl\n");
    }

    TestProgramFolder folder;
};

TEST_F(StartupTest, TheStepsRunInTheirOrderAndAddinsSeeTheLanguageAndTheVariablesWhenTheyConnect)
{
    const std::string path = folder.AddTestAddin("testaddin");
    TestAddinModule addin(path);
    ASSERT_TRUE(addin.Loaded());
    addin.Reset();
    {
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        const std::vector<StartupStep> expected = {
            StartupStep::ProgramFolder,       StartupStep::LanguageLoaded,    StartupStep::OleReady,
            StartupStep::ProfileLoaded,       StartupStep::TemplateAdded,     StartupStep::ServerConnected,
            StartupStep::EventSourceMade,     StartupStep::MainFrameCreated,    StartupStep::AddinsLoaded,      StartupStep::VariablesRegistered,
            StartupStep::AddinsConnected,     StartupStep::BarLayoutRestored, StartupStep::CommandLineParsed,
            StartupStep::ShellCommandDone,    StartupStep::MainWindowShown,
        };
        EXPECT_EQ(program.App().StartupSteps(), expected);
        EXPECT_EQ(program.App().ProgramFolder(), folder.Path().string());
        EXPECT_STREQ(program.App().LanguageTable().GetStaticText(20000, ""), "Befehl");
        // The add-in saw the 25 built-in variables and the chosen language;
        // its own variable comes after them.
        EXPECT_TRUE(Contains(addin.Log(), "testaddin.so connect variables 25 ZViewDirection 14 language DE EN"))
            << ::testing::PrintToString(addin.Log());
        EXPECT_EQ(program.App().FindSystemVariable("TestFlag"), 25);
        // With no configuration file, the module registered itself and was
        // found in the registry by its path, written in other letter case.
        EXPECT_EQ(CountOf(addin.Log(), "testaddin.so register"), 1u);
        ASSERT_EQ(program.App().AddinRecords().size(), 1u);
        EXPECT_NE(program.App().AddinRecords()[0].addin, nullptr);
        EXPECT_TRUE(program.App().AddinRecords()[0].classId == addin.ClassId());
        // The shell command made a new drawing and the window is shown.
        EXPECT_NE(program.ActiveDocument(), nullptr);
        EXPECT_TRUE(program.Frame()->IsWindowVisible());
        EXPECT_TRUE(program.messages.empty());
        program.Stop();
    }
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg"), "ADDIN_CLSID " + ClassIdText(addin.ClassId()));

    // The next start finds the module through its file at once.
    addin.Reset();
    RunningProgram again;
    ASSERT_TRUE(again.Start());
    EXPECT_EQ(CountOf(addin.Log(), "testaddin.so register"), 0u);
    EXPECT_EQ(CountOf(addin.Log(), "testaddin.so connect variables 25 ZViewDirection 14 language DE EN"), 1u);
}

TEST_F(StartupTest, EveryStateOfAConfigurationFileEndsWithTheAddinConnectedAndTheRightFile)
{
    namespace fs = std::filesystem;
    const std::string path = folder.AddTestAddin("testaddin");
    TestAddinModule addin(path);
    const std::string right = "ADDIN_CLSID " + ClassIdText(addin.ClassId());
    const fs::path config = folder.Path() / "AddInsCfg" / "testaddin.cfg";
    const std::string shown = "\"" + config.string() + "\"";
    struct Row {
        const char* name;
        std::function<void()> make;
        bool registers;
        // What the person is told about the file at start (empty: nothing).
        std::string told;
        // What the file is after the exit: the right id, written in place
        // of a damaged file that was kept aside as ".bad" (told at start,
        // and at exit where it went), or what stood there when it cannot
        // be kept aside.
        std::string after;
        std::string toldAtExit = "";
        bool keptAside = false;
    };
    const auto write = [&](const std::string& bytes) { return [&, bytes] { folder.Write("AddInsCfg/testaddin.cfg", bytes); }; };
    const std::string keptAt = "is kept as \"" + config.string() + ".bad\" and was written anew";
    const Row rows[] = {
        {"missing", [] {}, true, "", right},
        {"wrong_first_word", write("CLASS_ID {00000000-0000-0000-0000-000000000001}"), true,
         shown + " line 1: does not hold \"ADDIN_CLSID\" and a class id", right,
         shown + ", which could not be read at the start, " + keptAt, true},
        {"id_that_is_no_id", write("ADDIN_CLSID {not-an-id}"), true,
         "line 1: does not hold \"ADDIN_CLSID\" and a class id", right, keptAt, true},
        {"empty", write(""), true, shown + " is empty", right, keptAt, true},
        {"nul_byte", write(std::string("ADDIN_CLSID\0 ") + ClassIdText(addin.ClassId())), true,
         "line 1: does not hold \"ADDIN_CLSID\" and a class id", right, keptAt, true},
        // What an editor makes of a right file is right: it is not written.
        {"byte_order_mark", write("\xEF\xBB\xBF" + right), false, "", "\xEF\xBB\xBF" + right},
        {"cr_lf_line_end", write(right + "\r\n"), false, "", right + "\r\n"},
        {"lf_line_end", write(right + "\n"), false, "", right + "\n"},
        {"id_of_another_class", write("ADDIN_CLSID {00000000-0000-0000-0000-000000000001}"), true, "", right},
        {"right_id", write(right), false, "", right},
        {"too_large", write(right + std::string(5000, ' ')), true, shown + " is larger than 4096 bytes", right,
         shown + ", which could not be read at the start, " + keptAt, true},
        // What can be no file is told once, at the start: the exit leaves it.
        {"pipe", [&] { ::mkfifo(config.c_str(), 0600); }, true,
         shown + " is a pipe, not a file; the add-in is registered again from its module, and the file is left as "
                 "it is.",
         "<other>"},
        {"link_to_dev_zero", [&] { fs::create_symlink("/dev/zero", config); }, true,
         shown + " is a device, not a file; the add-in is registered again from its module, and the file is left "
                 "as it is.",
         "-> /dev/zero"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        addin.Reset();
        fs::remove(config);
        fs::remove(config.string() + ".bad");
        row.make();
        const std::string before = fs::is_regular_file(config) ? folder.Read("AddInsCfg/testaddin.cfg") : "";
        std::vector<std::string> toldAtExit;
        {
            RunningProgram program;
            ASSERT_TRUE(program.Start());
            EXPECT_EQ(CountOf(addin.Log(), "testaddin.so register"), row.registers ? 1u : 0u);
            EXPECT_NE(program.App().AddinRecords().at(0).addin, nullptr);
            if (row.told.empty()) {
                EXPECT_TRUE(program.messages.empty()) << program.messages.front();
            } else {
                ASSERT_EQ(program.messages.size(), 1u);
                EXPECT_NE(program.messages[0].find(row.told), std::string::npos) << program.messages[0];
            }
            program.Stop();
            toldAtExit.assign(program.messages.begin() + (row.told.empty() ? 0 : 1), program.messages.end());
        }
        const fs::file_status status = fs::symlink_status(config);
        const std::string after = fs::is_symlink(status)        ? "-> " + fs::read_symlink(config).string()
                                  : fs::is_regular_file(status) ? folder.Read("AddInsCfg/testaddin.cfg")
                                                                : "<other>";
        EXPECT_EQ(after, row.after);
        if (row.toldAtExit.empty()) {
            EXPECT_TRUE(toldAtExit.empty()) << toldAtExit.front();
        } else {
            ASSERT_EQ(toldAtExit.size(), 1u);
            EXPECT_NE(toldAtExit[0].find(row.toldAtExit), std::string::npos) << toldAtExit[0];
        }
        const bool keptAside = row.keptAside;
        EXPECT_EQ(folder.Exists("AddInsCfg/testaddin.cfg.bad"), keptAside);
        if (keptAside) {
            EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg.bad"), before);
        }
        // Nothing else is left in the folder.
        size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(folder.Path() / "AddInsCfg")) {
            entries += entry.path().filename().string().rfind("testaddin.cfg", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(entries, keptAside ? 2u : 1u);
    }
}

TEST_F(StartupTest, ModulesThatFailDoNotStopTheOthersAndEveryModuleGetsItsFileAtExit)
{
    const std::string good = folder.AddTestAddin("good");
    TestAddinModule addin(good);
    addin.Reset();
    // Not a library at all, and a library that registers nothing usable.
    folder.Write("AddIns/broken.so", "this is not a shared library\n");
    folder.AddEntityComponent();
    folder.Write("AddInsCfg/broken.cfg", "garbage");
    {
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        const std::vector<CAddinRecord>& records = program.App().AddinRecords();
        ASSERT_EQ(records.size(), 3u);
        // File search order: by name.
        EXPECT_EQ(records[0].moduleTitle, "broken");
        EXPECT_EQ(records[1].moduleTitle, "entities");
        EXPECT_EQ(records[2].moduleTitle, "good");
        EXPECT_EQ(records[0].addin, nullptr);
        EXPECT_EQ(records[0].classFactory, nullptr);
        // The component registers itself and serves its class factory, but
        // no add-in object: it is kept, not connected.
        EXPECT_EQ(records[1].addin, nullptr);
        EXPECT_NE(records[1].classFactory, nullptr);
        EXPECT_TRUE(records[1].classId == CLSID_EntityComponent);
        EXPECT_EQ(program.App().GetClassFactoryForClsid(CLSID_EntityComponent), records[1].classFactory);
        EXPECT_NE(records[2].addin, nullptr);
        EXPECT_EQ(CountOf(addin.Log(), "good.so connect variables 25 ZViewDirection 14 language DE EN"), 1u);
        // The damaged configuration file is told.
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_NE(program.messages[0].find("AddInsCfg/broken.cfg\" line 1"), std::string::npos) << program.messages[0];
    }
    // Nothing was learned of the broken module: its damaged file stays as
    // it was instead of taking a null class id.
    EXPECT_EQ(folder.Read("AddInsCfg/broken.cfg"), "garbage");
    EXPECT_FALSE(folder.Exists("AddInsCfg/broken.cfg.bad"));
    EXPECT_EQ(folder.Read("AddInsCfg/entities.cfg"), "ADDIN_CLSID " + ClassIdText(CLSID_EntityComponent));
    EXPECT_EQ(folder.Read("AddInsCfg/good.cfg"), "ADDIN_CLSID " + ClassIdText(addin.ClassId()));
}

// At exit a configuration file that says what it should, read as the start
// reads it (also with the line end and byte-order mark an editor gives it),
// is not written again (a program folder the person may not write stays
// quiet); one that cannot be written is told, all of them in one message,
// and the earlier one keeps its bytes.
TEST_F(StartupTest, AtExitOnlyFilesThatChangeAreWrittenAndFailuresAreToldOnce)
{
    namespace fs = std::filesystem;
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    TestAddinModule edited(folder.AddTestAddin("edited"));
    TestAddinModule other(folder.AddTestAddin("other"));
    const std::string right = "ADDIN_CLSID " + ClassIdText(addin.ClassId());
    const std::string editedRight = "\xEF\xBB\xBF" "ADDIN_CLSID " + ClassIdText(edited.ClassId()) + "\r\n";
    folder.Write("AddInsCfg/testaddin.cfg", right);
    folder.Write("AddInsCfg/edited.cfg", editedRight);
    const fs::path config = folder.Path() / "AddInsCfg" / "testaddin.cfg";
    const fs::path editedConfig = folder.Path() / "AddInsCfg" / "edited.cfg";
    struct stat before {};
    ASSERT_EQ(::stat(config.c_str(), &before), 0);
    struct stat editedBefore {};
    ASSERT_EQ(::stat(editedConfig.c_str(), &editedBefore), 0);
    // The other module's file is a link into a folder that is gone: it
    // cannot be written.
    fs::create_symlink("gone/other.cfg", folder.Path() / "AddInsCfg" / "other.cfg");
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.messages.empty());
    program.Stop();
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0], "The add-in configuration file \"" +
                                       (folder.Path() / "AddInsCfg" / "other.cfg").string() +
                                       "\" cannot be written: no file can be made in its folder (No such file or "
                                       "directory); the earlier file is kept.");
    struct stat after {};
    ASSERT_EQ(::stat(config.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged file is not written again";
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg"), right);
    struct stat editedAfter {};
    ASSERT_EQ(::stat(editedConfig.c_str(), &editedAfter), 0);
    EXPECT_EQ(editedAfter.st_ino, editedBefore.st_ino) << "a right file an editor saved is not written again";
    EXPECT_EQ(folder.Read("AddInsCfg/edited.cfg"), editedRight);
}

// A damaged configuration file is kept aside under a number of its own: a
// copy kept at an earlier start is never replaced.
TEST_F(StartupTest, ADamagedConfigurationFileNeverReplacesAnEarlierCopy)
{
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    const std::string right = "ADDIN_CLSID " + ClassIdText(addin.ClassId());
    folder.Write("AddInsCfg/testaddin.cfg.bad", "kept at an earlier start");
    folder.Write("AddInsCfg/testaddin.cfg", "damaged again");
    {
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        ASSERT_EQ(program.messages.size(), 1u);
    }
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg"), right);
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg.bad"), "kept at an earlier start");
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg.bad2"), "damaged again");
}

// A folder where the configuration file should be: told once, when it is
// read, and left as it was (it cannot be kept aside, so it is not
// replaced); the exit tells nothing more.
TEST_F(StartupTest, AFolderInPlaceOfAConfigurationFileIsToldAndLeftAlone)
{
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    std::filesystem::remove(folder.Path() / "AddInsCfg" / "testaddin.cfg");
    folder.Write("AddInsCfg/testaddin.cfg/inside", "kept");
    const std::string shown = "\"" + (folder.Path() / "AddInsCfg" / "testaddin.cfg").string() + "\"";
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_NE(program.App().AddinRecords().at(0).addin, nullptr);
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_NE(program.messages[0].find(shown + " is a folder, not a file; the add-in is registered again from its "
                                                "module, and the file is left as it is."),
              std::string::npos)
        << program.messages[0];
    program.Stop();
    EXPECT_EQ(program.messages.size(), 1u) << program.messages.back();
    EXPECT_EQ(folder.Read("AddInsCfg/testaddin.cfg/inside"), "kept");
}

TEST_F(StartupTest, TwoAddinsAreTwoRecordsInFileOrderEachConnectedOnce)
{
    TestAddinModule first(folder.AddTestAddin("alpha"));
    TestAddinModule second(folder.AddTestAddin("beta"));
    first.Reset();
    second.Reset();
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.App().AddinRecords().size(), 2u);
    EXPECT_EQ(program.App().FindAddinByClsid(first.ClassId()), 0);
    EXPECT_EQ(program.App().FindAddinByClsid(second.ClassId()), 1);
    EXPECT_EQ(program.App().FindAddinByInterface(second.Object()), 1);
    EXPECT_EQ(CountOf(first.Log(), "alpha.so connect variables 25 ZViewDirection 14 language DE EN"), 1u);
    // The second add-in sees the first one's variable as well.
    EXPECT_EQ(CountOf(second.Log(), "beta.so connect variables 26 ZViewDirection 14 language DE EN"), 1u);
    EXPECT_EQ(program.App().FindSystemVariable("TestFlag1"), 26);
}

TEST_F(StartupTest, DrawingsOpenInMaximisedDocumentWindowsAndTheTemplateKeepsTheServersResources)
{
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.App().GetDocTemplateCount(), 1);
    POSITION position = program.App().GetFirstDocTemplatePosition();
    CDocTemplate* drawings = program.App().GetNextDocTemplate(position);
    ASSERT_NE(drawings, nullptr);
    EXPECT_EQ(drawings->m_nIDEmbeddingResource, kDrawingEmbeddedResource);
    EXPECT_EQ(drawings->m_nIDServerResource, kDrawingInPlaceResource);
    EXPECT_EQ(drawings->m_pOleFrameClass, RUNTIME_CLASS(CInPlaceFrame));

    // The first drawing and one made by File New are maximised children,
    // also when the one before was restored.
    CMDIChildWnd* first = program.Frame()->MDIGetActive();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    EXPECT_TRUE(first->IsZoomed());
    first->MDIRestore();
    program.Frame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    CMDIChildWnd* second = program.Frame()->MDIGetActive();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsZoomed());
}

TEST_F(StartupTest, WithoutAddinsOrALanguageFileTheProgramStartsInEnglish)
{
    std::filesystem::remove(folder.Path() / "Language" / "language.txt");
    std::filesystem::remove(folder.Path() / "Language" / "nuvex.txt");
    std::filesystem::remove_all(folder.Path() / "AddIns");
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.App().AddinRecords().empty());
    EXPECT_EQ(program.App().LanguageTable().ChosenLanguage(), "EN");
    EXPECT_STREQ(program.App().LanguageTable().GetStaticText(20000, "Command"), "Command");
    EXPECT_EQ(program.App().SystemVariables().size(), 25u);
}

TEST_F(StartupTest, AServerStartConnectsTheAddinsAndShowsNoWindow)
{
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    for (const char* switchText : {"/Embedding", "-Automation"}) {
        SCOPED_TRACE(switchText);
        addin.Reset();
        RunningProgram program({switchText});
        ASSERT_TRUE(program.Start());
        EXPECT_EQ(CountOf(addin.Log(), "testaddin.so connect variables 25 ZViewDirection 14 language DE EN"), 1u);
        EXPECT_FALSE(program.Frame()->IsWindowVisible());
        EXPECT_EQ(program.ActiveDocument(), nullptr);
        EXPECT_EQ(program.App().StartupSteps().back(), StartupStep::CommandLineParsed);
    }
}

// A drawing named on the command line that cannot be opened ends the
// program with the reason; a pipe or a device never holds it up.
TEST_F(StartupTest, AFileThatCannotBeOpenedEndsTheProgramAndSaysWhy)
{
    namespace fs = std::filesystem;
    ::mkfifo((folder.Path() / "pipe.nvx").c_str(), 0600);
    fs::create_symlink("/dev/zero", folder.Path() / "zero.nvx");
    struct Case {
        const char* name;
        const char* why;
    };
    // Two files whose names differ only in letter case: named in a third
    // case, neither is taken for the other, and the message names both.
    std::ofstream(folder.Path() / "part.nvx", std::ios::binary) << std::string("\0\0\0\0", 4);
    std::ofstream(folder.Path() / "Part.nvx", std::ios::binary) << std::string("\0\0\0\0", 4);
    const Case kCases[] = {
        {"missing.nvx", "it does not exist"},
        {"pipe.nvx", "it is a pipe, not a file"},
        {"zero.nvx", "it is a device, not a file"},
        {"PART.nvx",
         "it does not exist (its folder holds \"Part.nvx\" and \"part.nvx\", which differ from it only in letter "
         "case)"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder.Path() / c.name).string();
        RunningProgram program({path});
        EXPECT_FALSE(program.Start());
        EXPECT_NE(program.App().StartupSteps().back(), StartupStep::MainWindowShown);
        ASSERT_EQ(program.messages.size(), 1u);
        EXPECT_NE(program.messages[0].find("\"" + path + "\" cannot be opened: " + c.why), std::string::npos)
            << program.messages[0];
    }
}

// A drawing named relative to the folder the program was started in is
// looked for there, not in the program's own folder that the start-up
// enters: the message names the drawing where the person meant it.
TEST_F(StartupTest, ADrawingNamedRelativeToTheStartFolderIsLookedForThere)
{
    namespace fs = std::filesystem;
    const fs::path start = folder.Path().parent_path() / "start";
    fs::create_directories(start / "parts");
    fs::current_path(start);
    RunningProgram program({"parts/../parts/missing.nvx"});
    EXPECT_FALSE(program.Start());
    ASSERT_EQ(program.messages.size(), 1u);
    const std::string meant = (start / "parts" / "missing.nvx").string();
    EXPECT_NE(program.messages[0].find("\"" + meant + "\" cannot be opened: it does not exist"), std::string::npos)
        << program.messages[0];
}

// What the command line gives that the start does not use is told, named
// as it was written; a file named with a "-" before it that is there is
// opened. The program then starts with what it could use.
TEST_F(StartupTest, ArgumentsThatAreNeitherASwitchNorAFileAreTold)
{
    namespace fs = std::filesystem;
    const fs::path start = folder.Path().parent_path() / "start";
    fs::create_directories(start);
    const std::string drawing = std::string("\0\0\0\0", 4);
    for (const char* name : {"-dashed.nvx", "a.nvx", "b.nvx"}) {
        std::ofstream(start / name, std::ios::binary) << drawing;
    }
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        // The drawing opened (empty: a new one), and the message (empty:
        // none).
        std::string opened;
        std::string told;
    };
    const std::string switches =
        " neither a switch the program knows (/Embedding, /Automation, /Register, /Unregister, /dde, /p, /pt) nor a "
        "file that is there: ";
    const Case kCases[] = {
        {"a_dash_before_a_name_that_is_not_there", {"-lead.nvx"}, "",
         "The command line holds \"-lead.nvx\", which is" + switches + "it was not used."},
        {"a_dash_before_a_name_that_is_there", {"-dashed.nvx"}, (start / "-dashed.nvx").string(), ""},
        {"two_unknown_beside_a_file", {"-x", "a.nvx", "/nowhere.nvx"}, (start / "a.nvx").string(),
         "The command line holds \"-x\" and \"/nowhere.nvx\", which are" + switches + "they were not used."},
        {"two_files", {"a.nvx", "b.nvx"}, (start / "a.nvx").string(),
         "The command line names more than one file: only \"a.nvx\" is opened, \"b.nvx\" was not used."},
        {"a_known_switch_in_other_letters", {"/AUTOMATION"}, "", ""},
        {"a_file_then_a_dashed_file", {"a.nvx", "-dashed.nvx"}, (start / "a.nvx").string(),
         "The command line names more than one file: only \"a.nvx\" is opened, \"-dashed.nvx\" was not used."},
        {"a_dash_before_a_path_that_is_not_there", {"-sub/y.nvx"}, "",
         "The command line holds \"-sub/y.nvx\", which is" + switches + "it was not used."},
        {"a_dashed_file_after_the_end_of_switches", {"--", "-dashed.nvx"}, (start / "-dashed.nvx").string(), ""},
        {"a_file_and_more_after_the_end_of_switches", {"--", "a.nvx", "-x.nvx"}, (start / "a.nvx").string(),
         "The command line names more than one file: only \"a.nvx\" is opened, \"-x.nvx\" was not used."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::current_path(start);
        const auto before = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::directory_iterator(start)) {
                names.push_back(entry.path().filename().string() + "=" + ReadWholeFile(entry.path().string()));
            }
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> earlier = before();
        RunningProgram program(c.arguments);
        ASSERT_TRUE(program.Start());
        if (c.told.empty()) {
            EXPECT_TRUE(program.messages.empty()) << program.messages.front();
        } else {
            ASSERT_EQ(program.messages.size(), 1u);
            EXPECT_EQ(program.messages[0], c.told);
        }
        if (c.arguments[0] == "/AUTOMATION") {
            EXPECT_EQ(program.ActiveDocument(), nullptr);
        } else {
            ASSERT_NE(program.ActiveDocument(), nullptr);
            EXPECT_EQ(std::string(static_cast<LPCSTR>(program.ActiveDocument()->GetPathName())), c.opened);
        }
        program.Stop();
        EXPECT_EQ(before(), earlier);
    }
}

// Only "part.nvx" is there: named as "PART.nvx" it is found and opened,
// and Save writes it, not a second file of the other name.
TEST_F(StartupTest, SaveWritesTheDrawingThatWasOpenedUnderAnotherLetterCase)
{
    namespace fs = std::filesystem;
    const fs::path parts = folder.Path().parent_path() / "parts";
    fs::create_directories(parts);
    const fs::path part = parts / "part.nvx";
    std::ofstream(part, std::ios::binary) << std::string("\0\0\0\0", 4);
    struct stat before {};
    ASSERT_EQ(::stat(part.c_str(), &before), 0);
    RunningProgram program({(parts / "PART.nvx").string()});
    ASSERT_TRUE(program.Start());
    CNuvexDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(std::string(static_cast<LPCSTR>(document->GetPathName())), part.string());
    document->SetModifiedFlag(TRUE);
    program.Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_TRUE(program.messages.empty()) << program.messages.front();
    EXPECT_FALSE(document->IsModified());
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(parts)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"part.nvx"});
    struct stat after {};
    ASSERT_EQ(::stat(part.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "the drawing was not written";
    EXPECT_EQ(ReadWholeFile(part.string()), std::string("\0\0\0\0", 4));
}

// Language files that are there but cannot be read, and entries without a
// number, are told in the first message box with the file and the line; the
// program starts with what it could read.
TEST_F(StartupTest, LanguageFilesThatCannotBeReadAreToldWithFileAndLine)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> told;
        // The text of static 20000 the program then shows.
        const char* shown;
    };
    namespace fs = std::filesystem;
    const std::string choice = "\"" + (folder.Path() / "Language" / "language.txt").string() + "\"";
    const std::string table = "\"" + (folder.Path() / "Language" / "nuvex.txt").string() + "\"";
    const Case kCases[] = {
        {"choice_is_a_folder",
         [this] {
             fs::remove(folder.Path() / "Language" / "language.txt");
             fs::create_directory(folder.Path() / "Language" / "language.txt");
         },
         {choice + " is a folder, not a file; English is used."}, "Command"},
        {"choice_is_a_pipe",
         [this] {
             fs::remove(folder.Path() / "Language" / "language.txt");
             ::mkfifo((folder.Path() / "Language" / "language.txt").c_str(), 0600);
         },
         {choice + " is a pipe, not a file; English is used."}, "Command"},
        {"table_is_a_folder",
         [this] {
             fs::remove(folder.Path() / "Language" / "nuvex.txt");
             fs::create_directory(folder.Path() / "Language" / "nuvex.txt");
         },
         {table + " is a folder, not a file; the built-in texts are shown."}, "default"},
        {"table_is_a_pipe",
         [this] {
             fs::remove(folder.Path() / "Language" / "nuvex.txt");
             ::mkfifo((folder.Path() / "Language" / "nuvex.txt").c_str(), 0600);
         },
         {table + " is a pipe, not a file"}, "default"},
        {"table_is_dev_urandom",
         [this] {
             fs::remove(folder.Path() / "Language" / "nuvex.txt");
             fs::create_symlink("/dev/urandom", folder.Path() / "Language" / "nuvex.txt");
         },
         {table + " is a device, not a file"}, "default"},
        {"table_too_large",
         [this] { folder.Write("Language/nuvex.txt", "DE STATIC 20000 Befehl\n" + std::string(4 << 20, ' ')); },
         {table + " is larger than 4194304 bytes"}, "default"},
        {"entry_without_number",
         [this] { folder.Write("Language/nuvex.txt", "EN STATIC 20000 Command\nDE STATIC x7 Kaputt\nDE STATIC 20000 Befehl\n"); },
         {table + " line 2: the STATIC entry has no number; it is left out."}, "Befehl"},
        {"nul_byte",
         [this] {
             folder.Write("Language/nuvex.txt", std::string("DE STATIC 20000 Bef\0ehl\nEN STATIC 20000 Command\n", 48));
         },
         {table + " line 1 holds a NUL byte; its entry is left out."}, "Command"},
        {"missing_table", [this] { fs::remove(folder.Path() / "Language" / "nuvex.txt"); }, {}, "default"},
        // Saved in UTF-16: told once as what it is, not line by line.
        {"table_in_utf16",
         [this] {
             std::string bytes = "\xFF\xFE";
             for (const char c : std::string("EN STATIC 20000 Command\r\nDE STATIC 20000 Befehl\r\n")) {
                 bytes += std::string{c, '\0'};
             }
             folder.Write("Language/nuvex.txt", bytes);
         },
         {table + " is UTF-16 text, which is not read: language files are 8-bit text; the built-in texts are shown."},
         "default"},
        // Damaged throughout: the first lines told, the others counted.
        {"nul_bytes_on_eight_hundred_lines",
         [this] {
             std::string text = "EN STATIC 20000 Command\n";
             for (int i = 0; i < 800; ++i) {
                 text += std::string("DE STATIC 1 B\0x\n", 16);
             }
             folder.Write("Language/nuvex.txt", text);
         },
         {table + " line 2 holds a NUL byte", table + " line 6 holds a NUL byte",
          "... and 795 more faulty lines of the language file " + table + "."},
         "Command"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.Path() / "Language");
        SetUp();
        c.make();
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_STREQ(program.App().LanguageTable().GetStaticText(20000, "default"), c.shown);
        if (c.told.empty()) {
            EXPECT_TRUE(program.messages.empty());
            continue;
        }
        ASSERT_EQ(program.messages.size(), 1u);
        for (const std::string& part : c.told) {
            EXPECT_NE(program.messages[0].find(part), std::string::npos) << program.messages[0];
        }
        EXPECT_EQ(program.messages[0].find(table + " line 7 "), std::string::npos) << "a line past the first few";
    }
}

// The program's own folder is used when the person set none, and it is not
// written to the settings: a copy of the program started later (a rebuilt
// one) must not run with this copy's add-ins.
TEST_F(StartupTest, WithoutTheKeyTheExecutablesFolderIsUsedAndNothingIsWritten)
{
    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_ALL_ACCESS, &classes), ERROR_SUCCESS);
    RegDeleteKeyA(classes, kProgramFolderClassKey);
    RegCloseKey(classes);
    const std::string settingsBefore = ReadWholeFile(RegistryFilePath());
    CNuvexApp app;
    EXPECT_FALSE(app.FindProgramFolder());
    EXPECT_TRUE(app.ProgramFolder().empty());
    app.UseProgramFolder();
    EXPECT_EQ(app.ProgramFolder(), ProgramFolderOfExecutable());
    EXPECT_EQ(std::filesystem::current_path().string(), ProgramFolderOfExecutable());
    CNuvexApp next;
    EXPECT_FALSE(next.FindProgramFolder());
    EXPECT_EQ(ReadWholeFile(RegistryFilePath()), settingsBefore);
}

// A folder the person set under the key is kept, whatever folder the
// program runs from.
TEST_F(StartupTest, AFolderSetByThePersonIsUsed)
{
    CNuvexApp app;
    app.UseProgramFolder();
    EXPECT_EQ(app.ProgramFolder(), folder.Path().string());
    EXPECT_NE(app.ProgramFolder(), ProgramFolderOfExecutable());
    EXPECT_EQ(std::filesystem::current_path(), folder.Path());
}

// The event source is the start-up's (step 10), not the application
// object's constructor's.
TEST_F(StartupTest, TheEventSourceIsMadeByTheStartUp)
{
    CNuvexApp app;
    EXPECT_FALSE(app.HostApplication()->HasEventSource());
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    EXPECT_TRUE(program.App().HostApplication()->HasEventSource());
    program.Stop();
}

// Files dropped from the desktop onto the main window are opened, each in
// its window, as File > Open opens them; a file that cannot be opened is
// reported by name and opens nothing, and the files saved stay as they were.
TEST_F(StartupTest, FilesDroppedOnTheMainWindowAreOpened)
{
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    CMainFrame* frame = program.Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->GetExStyle() & WS_EX_ACCEPTFILES, 0u);
    // Two saved drawings, closed again.
    std::vector<std::string> saved;
    for (const char* name : {"first.nvx", "second.nvx"}) {
        CNuvexDoc* document = program.ActiveDocument();
        ASSERT_NE(document, nullptr);
        const std::string path = (folder.Path() / name).string();
        ASSERT_TRUE(document->OnSaveDocument(path.c_str()));
        saved.push_back(path);
        frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
        PumpUntilIdle();
    }
    const std::string firstBytes = folder.Read("first.nvx");
    struct Case {
        const char* name;
        std::vector<std::string> files;
        size_t opened;   // documents titled by a dropped file afterwards
        bool reported;   // a message names the file
    };
    const Case cases[] = {
        {"one drawing", {saved[0]}, 1, false},
        {"two drawings", {saved[0], saved[1]}, 2, false},
        {"a missing file", {(folder.Path() / "missing.nvx").string()}, 0, true},
        {"a folder", {folder.Path().string()}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.messages.clear();
        ASSERT_TRUE(DropFilesOn(frame->GetSafeHwnd(), c.files));
        PumpUntilIdle();
        size_t opened = 0;
        for (const std::string& file : c.files) {
            POSITION templates = program.App().GetFirstDocTemplatePosition();
            CDocTemplate* drawings = program.App().GetNextDocTemplate(templates);
            POSITION position = drawings->GetFirstDocPosition();
            while (position != nullptr) {
                CDocument* document = drawings->GetNextDoc(position);
                opened += std::filesystem::path(document->GetPathName().GetString()) == file ? 1 : 0;
            }
        }
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(!program.messages.empty(), c.reported) << ::testing::PrintToString(program.messages);
    }
    EXPECT_EQ(folder.Read("first.nvx"), firstBytes);
    // A window that takes no files gets none.
    frame->DragAcceptFiles(FALSE);
    EXPECT_FALSE(DropFilesOn(frame->GetSafeHwnd(), saved));
    program.Stop();
}

} // namespace

namespace {

// Closes the main window as the person does (its place is kept then), then
// shuts the program down.
void CloseAsThePersonDoes(RunningProgram& program)
{
    program.Frame()->SendMessage(WM_CLOSE, 0, 0);
    PumpUntilIdle();
    program.Stop();
}

RECT WindowRectOf(CWnd* wnd)
{
    RECT rect{};
    wnd->GetWindowRect(&rect);
    return rect;
}

} // namespace

TEST_F(StartupTest, TheMainWindowKeepsItsPlaceAndMaximisedStateAcrossRestarts)
{
    const RECT place{200, 150, 900, 650};
    {
        // The first start shows it maximised.
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(program.Frame()->IsZoomed());
        program.Frame()->ShowWindow(SW_RESTORE);
        program.Frame()->MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top);
        CloseAsThePersonDoes(program);
    }
    {
        // Restored where it was left; then left maximised.
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_FALSE(program.Frame()->IsZoomed());
        const RECT shown = WindowRectOf(program.Frame());
        EXPECT_TRUE(EqualRect(&shown, &place));
        program.Frame()->ShowWindow(SW_SHOWMAXIMIZED);
        CloseAsThePersonDoes(program);
    }
    {
        // Maximised again, its restored place kept; then left off the screen.
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(program.Frame()->IsZoomed());
        program.Frame()->ShowWindow(SW_RESTORE);
        const RECT shown = WindowRectOf(program.Frame());
        EXPECT_TRUE(EqualRect(&shown, &place));
        program.Frame()->MoveWindow(5000, 4000, 700, 500);
        CloseAsThePersonDoes(program);
    }
    {
        // A place the screen does not show is not used: maximised.
        RunningProgram program;
        ASSERT_TRUE(program.Start());
        EXPECT_TRUE(program.Frame()->IsZoomed());
        const RECT shown = WindowRectOf(program.Frame());
        RECT work{};
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        RECT onScreen{};
        EXPECT_TRUE(::IntersectRect(&onScreen, &shown, &work));
        EXPECT_TRUE(EqualRect(&onScreen, &work));
    }
}
