// CTransferCommand: the panel lists every phase of the job in order, OK
// with the first phase preselected transfers that phase (its NC blocks in
// the file the settings name, the driver started with "WORK"), the
// settings file's second line, each failure told with the earlier NC file
// kept, cancel and help.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/core/commands/transfer_command.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/help.h"
#include "platform/kernel/process.h"
#include "platform/user/commdlg.h"

namespace {

using Lines = std::vector<std::string>;

extern "C" char** environ;

Lines ReadLines(const std::string& path)
{
    Lines lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class TransferCommandTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_panelDocument = std::make_unique<PanelDocument>(Host());
    }
    void TearDown() override
    {
        if (m_command != nullptr)
            m_command->Release();
        m_panelDocument.reset();
        StrimoTest::TearDown();
    }
    IHostDocument* Host() { return m_document->GetHostDocument(); }
    CTransferCommand& Command() { return *static_cast<CTransferCommand*>(m_command); }

    // Two operations of two phases each.
    CMillingJob* FourPhases()
    {
        CMillingJob* job = FindMillingJob(Host());
        for (const char* name : {"Roughing", "Finishing"}) {
            auto operation =
                std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), name, CMovePoint{}, false);
            operation->AddFeature(MakeSquareContour(20, nullptr));
            operation->AddFeature(MakeSquarePocket(30, 8, nullptr));
            job->AddOperation(std::move(operation), true);
        }
        job->GetOperation(1)->GetFeature(0)->m_name = "Outline";
        return job;
    }

    void Make()
    {
        IAddinCommand* command = nullptr;
        ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_TransferCommand,
                                                           reinterpret_cast<void**>(&command)),
                  S_OK);
        m_command = command;
        ASSERT_EQ(m_command->Create(m_panelDocument.get(), 0, 0), S_OK);
        LONG result = 0x10000000;
        ASSERT_EQ(m_command->OnEvent(kEventStart, nullptr, 1, 0, &result), S_OK);
        EXPECT_EQ(result, 1);
    }
    HRESULT Control(LONG id, unsigned code, LONG* result)
    {
        uint32_t value = static_cast<uint32_t>(id) | (code << 16);
        *result = 0x10000000;
        return m_command->OnEvent(kEventControl, &value, 1, 0, result);
    }
    FakeControl& Find(LONG id)
    {
        FakeControl* control = m_panelDocument->panel.Find(id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }

    // A driver that writes its arguments into "ran.txt" beside itself.
    std::string WriteDriver()
    {
        const std::string driver = ProgramFile("kvl_driver.sh");
        WriteProgramFile("kvl_driver.sh", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/ran.txt\"\n");
        chmod(driver.c_str(), 0755);
        return driver;
    }
    // What the driver wrote. The program starts it without waiting; here
    // every start runs it to its end first, so that its record is whole
    // when it is read.
    Lines DriverRun() { return ReadLines(ProgramFile("ran.txt")); }

    // Starts each program as the command asks and waits for its end.
    ScopedProgramStarter m_runToEnd{[](const std::string& program, const std::vector<std::string>& arguments) {
        std::vector<std::string> texts{program};
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& text : texts)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }};

    std::unique_ptr<PanelDocument> m_panelDocument;
    IAddinCommand* m_command = nullptr;
};

TEST_F(TransferCommandTest, ThePanelListsEveryPhaseInJobOrder)
{
    FourPhases();
    Make();
    FakePanel& panel = m_panelDocument->panel;
    EXPECT_EQ(panel.owner, m_command);
    EXPECT_TRUE(panel.shown);
    EXPECT_EQ(Find(kTransferTitle).text, "Start KVL driver");
    EXPECT_EQ(Find(kTransferGroup).text, "Choose phase for Vornak");
    EXPECT_EQ(Find(kTransferOk).text, "OK");
    EXPECT_EQ(Find(kTransferCancel).text, "Cancel");
    EXPECT_EQ(Find(kTransferHelp).text, "Help");
    EXPECT_EQ(Find(kTransferPhases).items, (Lines{"Phase 1", "Phase 2", "Outline", "Phase 2"}));
    EXPECT_EQ(Find(kTransferPhases).selection, 0);
    EXPECT_EQ(Find(kTransferFolder).text, m_folder.Path());
    // The panel's picture (bitmap 6000) is in the add-in's resources.
    const HBITMAP picture = Find(kTransferPicture).bitmap;
    ASSERT_NE(picture, nullptr) << "the transfer picture is missing";
    BITMAP shape{};
    ASSERT_NE(::GetObjectA(picture, sizeof shape, &shape), 0);
    EXPECT_EQ(shape.bmWidth, 32);
    EXPECT_EQ(shape.bmHeight, 30);
    ASSERT_EQ(Command().Phases().size(), 4u);
    EXPECT_EQ(Command().ChosenPhase(), Command().Phases()[0]);
}

// OK without touching the list transfers the preselected first phase;
// choosing another phase transfers that one.
TEST_F(TransferCommandTest, OkTransfersTheChosenPhaseAndStartsTheDriver)
{
    CMillingJob* job = FourPhases();
    const std::string driver = WriteDriver();
    WriteProgramFile("KVL.ini", driver + "\n");
    Make();
    LONG result = 0;
    ASSERT_EQ(Control(kTransferOk, kNotifyClick, &result), S_OK);
    EXPECT_EQ(result, 2);
    Lines expected;
    ASSERT_TRUE(job->WriteFeatureNcCode(expected, 0, 0).ok());
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadLines(ProgramFile("Transfer.nc")), expected) << "a settings file of one line names Transfer.nc";
    EXPECT_EQ(DriverRun(), Lines{"WORK"});

    std::filesystem::remove(ProgramFile("ran.txt"));
    WriteProgramFile("KVL.ini", driver + "\r\nphase.nc\r\n");
    Find(kTransferPhases).selection = 2;
    ASSERT_EQ(Control(kTransferPhases, kNotifySelectionChange, &result), S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Command().ChosenPhase(), job->GetOperation(1)->GetFeature(0));
    ASSERT_EQ(Control(kTransferOk, kNotifyClick, &result), S_OK);
    EXPECT_EQ(result, 2);
    ASSERT_TRUE(job->WriteFeatureNcCode(expected, 1, 0).ok());
    EXPECT_EQ(ReadLines(ProgramFile("phase.nc")), expected);
    EXPECT_EQ(DriverRun(), Lines{"WORK"});
}

// Each failure is told and transfers nothing: the earlier NC file keeps
// its bytes and the driver does not run; the command goes on, so OK can
// be pressed again once the settings are mended. A driver that cannot be
// started is told after the file is written.
TEST_F(TransferCommandTest, EachFailureIsToldAndKeepsTheEarlierFile)
{
    FourPhases();
    const std::string driver = WriteDriver();
    const std::string earlier = "G0 X1\nearlier program\n";
    struct Row {
        const char* name;
        // Makes the fault in the program folder (which holds out.nc).
        std::function<void()> make;
        HRESULT answer;
        std::optional<StrimoError> status;
        const char* told; // a part of the one message shown
        bool written;     // whether out.nc holds the new program
    };
    const Row rows[] = {
        {"no settings file", [] {}, E_FAIL, StrimoError::TransferNoSettings, "there is no driver settings file KVL.ini",
         false},
        {"a folder in the settings file's place",
         [&] { std::filesystem::create_directory(ProgramFile("KVL.ini")); }, E_FAIL,
         StrimoError::TransferSettingsCannotOpen, "KVL.ini cannot be read", false},
        {"a pipe in the settings file's place", [&] { ASSERT_EQ(::mkfifo(ProgramFile("KVL.ini").c_str(), 0644), 0); },
         E_FAIL, StrimoError::TransferSettingsCannotOpen, "is a pipe, not a file", false},
        {"a link to /dev/zero in the settings file's place",
         [&] { std::filesystem::create_symlink("/dev/zero", ProgramFile("KVL.ini")); }, E_FAIL,
         StrimoError::TransferSettingsCannotOpen, "is a device, not a file", false},
        {"an empty settings file", [&] { WriteProgramFile("KVL.ini", ""); }, E_FAIL, StrimoError::TransferNoDriver,
         "names no driver program", false},
        {"no driver on the first line", [&] { WriteProgramFile("KVL.ini", "\nout.nc\n"); }, E_FAIL,
         StrimoError::TransferNoDriver, "names no driver program", false},
        {"a zero byte in the driver's name",
         [&] { WriteProgramFile("KVL.ini", driver + std::string("\0x\nout.nc\n", 10)); }, E_FAIL,
         StrimoError::TransferSettingsCannotOpen, "line 1 holds a zero byte", false},
        {"the NC file's name has folder parts",
         [&] { WriteProgramFile("KVL.ini", driver + "\nmissing/deeper/out.nc\n"); }, E_FAIL,
         StrimoError::TransferBadNcFileName, "line 2: \"missing/deeper/out.nc\"", false},
        {"the NC file's name is a folder",
         [&] {
             WriteProgramFile("KVL.ini", driver + "\nfolder.nc\n");
             std::filesystem::create_directory(ProgramFile("folder.nc"));
         },
         E_FAIL, StrimoError::TransferCannotWrite, "folder.nc", false},
        {"the NC file is a pipe",
         [&] {
             WriteProgramFile("KVL.ini", driver + "\npipe.nc\n");
             ASSERT_EQ(::mkfifo(ProgramFile("pipe.nc").c_str(), 0644), 0);
         },
         E_FAIL, StrimoError::TransferCannotWrite, "is a pipe, not a file", false},
        {"the NC file is reached through a link",
         [&] {
             WriteProgramFile("KVL.ini", driver + "\nlink.nc\n");
             std::filesystem::create_symlink("out.nc", ProgramFile("link.nc"));
         },
         S_OK, std::nullopt, "", true},
        {"a driver that cannot be started",
         [&] { WriteProgramFile("KVL.ini", ProgramFile("no_such_driver") + "\nout.nc\n"); }, S_OK,
         StrimoError::TransferDriverNotStarted, "could not be started", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const char* name : {"KVL.ini", "ran.txt", "pipe.nc", "link.nc"})
            std::filesystem::remove_all(ProgramFile(name));
        WriteProgramFile("out.nc", earlier);
        row.make();
        DialogAnswers answers("");
        if (m_command == nullptr)
            Make();
        LONG result = 0;
        EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), row.answer);
        EXPECT_EQ(result, row.answer == S_OK ? 2 : 0);
        if (row.status) {
            ASSERT_TRUE(Command().LastError().has_value());
            EXPECT_EQ(Command().LastError()->code, *row.status);
            ASSERT_EQ(answers.Messages().size(), 1u);
            EXPECT_NE(answers.Messages()[0].find(row.told), std::string::npos) << answers.Messages()[0];
        } else {
            EXPECT_FALSE(Command().LastError().has_value());
            EXPECT_TRUE(answers.Messages().empty());
        }
        if (row.written) {
            EXPECT_NE(ReadFileBytes(ProgramFile("out.nc")), earlier);
        } else {
            EXPECT_EQ(ReadFileBytes(ProgramFile("out.nc")), earlier);
        }
        EXPECT_EQ(std::filesystem::exists(ProgramFile("ran.txt")), !row.status) << "only a transfer runs the driver";
        // Nothing of the write is left beside the file.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            EXPECT_EQ(entry.path().filename().string().find("out.nc."), std::string::npos) << entry.path();
    }
    // Mended, the same command transfers.
    WriteProgramFile("KVL.ini", driver + "\nout.nc\n");
    LONG result = 0;
    EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), S_OK);
    EXPECT_EQ(result, 2);
    EXPECT_FALSE(Command().LastError().has_value());
    EXPECT_EQ(DriverRun(), Lines{"WORK"});
    // Another folder typed into the panel is where the settings are read.
    Find(kTransferFolder).text = ProgramFile("Toolstore");
    DialogAnswers answers("");
    EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), E_FAIL);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_NE(answers.Messages()[0].find(ProgramFile("Toolstore") + "/KVL.ini"), std::string::npos)
        << answers.Messages()[0];
}

// Every file of a folder and of the folders below it, with its bytes.
std::map<std::string, std::string> TreeSnapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        files[name] = entry.is_directory() ? "<folder>" : entry.is_regular_file() ? ReadFileBytes(entry.path()) : "<other>";
    }
    return files;
}

// The NC file is written in the chosen folder only: a name on the second
// line of KVL.ini that climbs out of it, names another folder or is a
// folder itself is refused and told with the line and the name, and no
// file anywhere changes; the driver does not run.
TEST_F(TransferCommandTest, ANcFileNameWithFolderPartsIsRefused)
{
    FourPhases();
    const std::string driver = WriteDriver();
    const std::string chosen = ProgramFile("a/b/c");
    std::filesystem::create_directories(chosen);
    WriteProgramFile("x.nc", "G0 X1\nearlier program\n");
    const std::string names[] = {
        "../../../x.nc", "../x.nc", ProgramFile("x.nc"), "sub/x.nc", "sub\\x.nc", "..\\..\\x.nc", "..", ".",
    };
    Make();
    Find(kTransferFolder).text = chosen;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        WriteFileBytes(chosen + "/KVL.ini", driver + "\n" + name + "\n");
        const std::map<std::string, std::string> before = TreeSnapshot(m_folder.Path());
        DialogAnswers answers("");
        LONG result = 0;
        EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), E_FAIL);
        ASSERT_TRUE(Command().LastError().has_value());
        EXPECT_EQ(Command().LastError()->code, StrimoError::TransferBadNcFileName);
        ASSERT_EQ(answers.Messages().size(), 1u);
        const std::string told = answers.Messages()[0];
        EXPECT_NE(told.find("folder parts"), std::string::npos) << told;
        EXPECT_NE(told.find(chosen + "/KVL.ini, line 2: \"" + name + "\""), std::string::npos) << told;
        EXPECT_EQ(TreeSnapshot(m_folder.Path()), before);
    }
    // A plain name is written in the chosen folder.
    WriteFileBytes(chosen + "/KVL.ini", driver + "\nx.nc\n");
    LONG result = 0;
    EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), S_OK);
    EXPECT_TRUE(std::filesystem::exists(chosen + "/x.nc"));
    EXPECT_EQ(ReadFileBytes(ProgramFile("x.nc")), "G0 X1\nearlier program\n");
}

TEST_F(TransferCommandTest, AJobWithoutPhasesWarns)
{
    DialogAnswers answers("");
    WriteProgramFile("KVL.ini", WriteDriver() + "\n");
    Make();
    EXPECT_TRUE(Find(kTransferPhases).items.empty());
    EXPECT_EQ(Command().ChosenPhase(), nullptr);
    LONG result = 0;
    // A selection change with an empty list chooses nothing.
    EXPECT_EQ(Control(kTransferPhases, kNotifySelectionChange, &result), S_OK);
    EXPECT_EQ(Control(kTransferOk, kNotifyClick, &result), S_OK);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(answers.Messages(), Lines{"WARNING!! no current toolpath for Vornak!"});
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("Transfer.nc")));
}

TEST_F(TransferCommandTest, CancelEndsAndHelpOpensTheTopicInTheLanguageFolder)
{
    Make();
    LONG result = 0;
    EXPECT_EQ(Control(kTransferCancel, kNotifyClick, &result), S_OK);
    EXPECT_EQ(result, 4);
    result = 0x10000000;
    EXPECT_EQ(m_command->OnEvent(kEventCancel, nullptr, 1, 0, &result), S_OK);
    EXPECT_EQ(result, 4);
    Lines requests;
    {
        ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
        EXPECT_EQ(Control(kTransferHelp, kNotifyClick, &result), S_OK);
        EXPECT_EQ(result, 0);
    }
    EXPECT_EQ(requests, Lines{"help\\EN\\nuvex.chm::/html/spline.htm"});
}

} // namespace
