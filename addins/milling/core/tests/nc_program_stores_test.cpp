// NC programs and the stores they are written with: a tool store or a
// machine store that cannot be read is told where a program is written,
// naming the store's file and why, and no program is written; the NC code
// pane shows what Save NC File writes after every change of the stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/core/commands/nc_file_command.h"
#include "addins/milling/core/tests/fake_pane_controls.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "platform/user/commdlg.h"

namespace {

// Fixture helpers over StrimoTest: a host accessor, a job with one pocket operation, and a Save
// that drives the Save NC File command through scripted dialogs and collects what it reported.
class NcProgramStoresTest : public StrimoTest {
protected:
    // Reads m_document on every call, so after a test assigns a new document, the helpers below
    // work on that document's host.
    IHostDocument* Host() { return m_document->GetHostDocument(); }

    // A job of one operation with the first dialect and a pocket whose mill
    // is the shipped store's.
    CMillingJob* JobWithPocket()
    {
        // Each call appends one more operation to the document's milling job, so a test calls this
        // once per document.
        CMillingJob* job = FindMillingJob(Host());
        auto operation = std::make_unique<CMillingOperation>(m_addin->Postprocessors().at(0), "", CMovePoint{}, false);
        operation->AddFeature(MakeSquarePocket(40, 12, nullptr));
        // The operation is moved into the job, which owns it from here on; the local unique_ptr is
        // empty afterwards.
        job->AddOperation(std::move(operation), true);
        return job;
    }

    // What Save NC File answered, with its file dialog answered `path` (a
    // file there is replaced), and the messages the person saw.
    struct Saved {
        LONG result = 0;
        std::optional<ErrorCode> code;
        std::vector<std::string> messages;
    };
    Saved Save(const std::string& path)
    {
        // The scripted answers give the file dialog `path` and answer yes/no boxes with IDYES.
        // They also record every dialog request for the filter below.
        DialogAnswers answers(path, IDYES);
        ComPtr<IAddinCommand> command;
        EXPECT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_NcFileCommand, command.ReceiveVoid()), S_OK);
        EXPECT_EQ(command->Create(Host(), kCommandSaveNcFile, 0), S_OK);
        Saved saved;
        // Seeded with a value the tests never expect. If OnEvent leaves it unset, the checks for 2
        // (written) or 4 (refused) fail.
        saved.result = 0x10000000;
        EXPECT_EQ(command->OnEvent(1, nullptr, 1, 1, &saved.result), S_OK);
        // The static_cast assumes the factory's object for CLSID_NcFileCommand is a
        // CNcFileCommand; LastResult gives the error code behind the answer.
        saved.code = static_cast<CNcFileCommand*>(command.Get())->LastResult().Code();
        // The low four bits of a message box type select its buttons. Yes/no boxes, such as the
        // replace prompt, are left out, so only boxes that inform the person are counted.
        for (const DialogRequest& request : answers.requests)
            if (request.kind == DialogRequestKind::MessageBox && (request.type & 0xF) != MB_YESNO)
                saved.messages.push_back(request.text);
        return saved;
    }
};

// Each case rebuilds the nc folder and the store folder from scratch and damages one store file.
// It then checks two outcomes. A refused save must leave the earlier program's bytes alone and
// show one message naming the store file's full path. A written save must replace part.nc and show
// no message. Neither outcome may touch the store folder.
TEST_F(NcProgramStoresTest, AStoreThatCannotBeReadWritesNoProgram)
{
    // The shipped stores are read once as bytes and rewritten before every case, so no case sees
    // another case's damage.
    const std::string tools = ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"));
    const std::string machines = ReadFileBytes(SourcePath("resources/Toolstore/poststore.dat"));
    // Turns fixed bytes into a `make` action that writes them over the store file.
    const auto text = [](const std::string& bytes) {
        return [bytes](const std::string& path) { WriteFileBytes(path, bytes); };
    };
    const auto replaceLine = [](const std::string& bytes, size_t line, const std::string& with) {
        std::string result;
        size_t at = 0;
        for (size_t n = 1; at < bytes.size(); ++n) {
            const size_t end = bytes.find('\n', at);
            result += n == line ? with : bytes.substr(at, end - at);
            result += '\n';
            at = end + 1;
        }
        return result;
    };
    // `written` says whether Save NC File still writes despite the change, and `told` lists
    // substrings the refusal must contain. The first entry of `told` must also appear in the pane.
    struct StoreFault {
        const char* name;
        const char* store; // the store's file name in Toolstore/
        std::function<void(const std::string& path)> make;
        bool written;
        // Parts of the message shown when nothing is written.
        std::vector<std::string> told;
    };
    // A missing tool store refuses the save while a missing machine store still writes. A repeated
    // tool name is also expected to write.
    const StoreFault faults[] = {
        {"tool store missing", "toolstore.dat", [](const std::string& path) { std::filesystem::remove(path); }, false,
         {"the tool store cannot be read", "toolstore.dat: there is no tool store file"}},
        {"tool store a pipe", "toolstore.dat",
         [](const std::string& path) {
             std::filesystem::remove(path);
             // An ASSERT inside this lambda returns only from the lambda, so a failed mkfifo fails
             // the case while the loop goes on.
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         false, {"toolstore.dat: the tool store file cannot be opened (is a pipe, not a file)"}},
        {"tool store a folder", "toolstore.dat",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::filesystem::create_directory(path);
         },
         false, {"is a folder, not a file"}},
        {"tool store with a tool left out", "toolstore.dat",
         text(replaceLine(tools, 3, "1 3 fifty 12 0 0 18000 150 450 40 1")), false,
         {"toolstore.dat, line 3: a tool in the tool store does not have a type and ten numbers"}},
        {"tool store count of 2^63", "toolstore.dat", text(replaceLine(tools, 1, "9223372036854775808")), false,
         {"toolstore.dat, line 1: the tool count is above 100000"}},
        {"tool store with a value of 1e400", "toolstore.dat",
         text(replaceLine(tools, 3, "1 3 1e400 12 0 0 18000 150 450 40 1")), false,
         {"toolstore.dat, line 3: a tool in the tool store has a number out of range"}},
        {"tool store with a second tool of a name, kept in its place", "toolstore.dat",
         text(replaceLine(tools, 8, "Flat end mill 3 mm")), true, {}},
        {"machine store a pipe", "poststore.dat",
         [](const std::string& path) {
             std::filesystem::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
         },
         false, {"the machine store cannot be read", "poststore.dat: the machine store cannot be opened (is a pipe"}},
        {"machine store with a garbage line", "poststore.dat", text(replaceLine(machines, 3, "this is not a switch")),
         false, {"poststore.dat, line 3: a machine switch is missing or not a number"}},
        {"machine store missing", "poststore.dat", [](const std::string& path) { std::filesystem::remove(path); },
         true, {}},
    };
    const std::string ncFolder = m_folder.Path() + "/nc";
    const std::string storeFolder = ProgramFile("Toolstore");
    // Distinct bytes in part.nc, so a refused save can be shown to have left the file untouched.
    const std::string earlier = "G0 X1 Y1 Z1\nG1 X2\n";
    for (const StoreFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        std::filesystem::remove_all(ncFolder);
        std::filesystem::create_directory(ncFolder);
        WriteFileBytes(ncFolder + "/part.nc", earlier);
        std::filesystem::remove_all(storeFolder);
        std::filesystem::create_directory(storeFolder);
        WriteFileBytes(storeFolder + "/toolstore.dat", tools);
        WriteFileBytes(storeFolder + "/poststore.dat", machines);
        // A fresh document and job per case. The fault is applied after the job is built, so the
        // pocket's mill comes from the intact store and only Save meets the damage.
        m_document = NewDocument();
        CMillingJob* job = JobWithPocket();
        fault.make(storeFolder + "/" + fault.store);
        // Snapshots are taken after the fault, so they hold the damaged state that Save must leave
        // as it is.
        const std::map<std::string, std::string> ncBefore = FolderSnapshot(ncFolder);
        const std::map<std::string, std::string> storesBefore = FolderSnapshot(storeFolder);

        const Saved saved = Save(ncFolder + "/part.nc");
        const std::vector<std::string>& messages = saved.messages;
        // Save must not repair, recreate or rewrite a store, even one that is missing.
        EXPECT_EQ(FolderSnapshot(storeFolder), storesBefore) << "no store is touched";
        const std::vector<std::string> pane = job->NcCodePaneLines();
        if (fault.written) {
            EXPECT_EQ(saved.result, 2);
            // Text streamed after an expectation is evaluated only when the expectation fails, so
            // front() is reached only when the list is not empty.
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_NE(ReadFileBytes(ncFolder + "/part.nc"), earlier);
            EXPECT_GT(pane.size(), 3u);
            continue;
        }
        EXPECT_EQ(saved.result, 4);
        EXPECT_EQ(saved.code, ErrorCode(StrimoError::NcFileStoreUnreadable));
        ASSERT_EQ(messages.size(), 1u);
        // rfind with position 0 equal to 0 tests that the message starts with the prefix.
        EXPECT_EQ(messages[0].rfind("The NC program is not written: ", 0), 0u) << messages[0];
        for (const std::string& part : fault.told)
            EXPECT_NE(messages[0].find(part), std::string::npos) << part << " in: " << messages[0];
        EXPECT_NE(messages[0].find(storeFolder + "/" + fault.store), std::string::npos) << messages[0];
        EXPECT_EQ(FolderSnapshot(ncFolder), ncBefore) << "the earlier program keeps its bytes";
        ASSERT_EQ(pane.size(), 2u);
        EXPECT_EQ(pane[1].rfind("Not written: ", 0), 0u) << pane[1];
        EXPECT_NE(pane[1].find(fault.told.front()), std::string::npos) << pane[1];
    }
}

// The NC code pane beside Save NC File after every change of the tool store
// and the machine store, written as their dialogs write them: the pane,
// left alone, shows the blocks the saved file holds, or, where Save NC File
// refuses, why, naming what changed.
TEST_F(NcProgramStoresTest, TheNcCodePaneShowsWhatSaveNcFileWritesAfterEveryChangeOfTheStores)
{
    // The pocket's mill comes from the shipped tool store, and later steps change that tool by
    // name.
    CMillingJob* job = JobWithPocket();
    FakeRichEdit control;
    ComPtr<IAddinCommand> pane;
    ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_NcCodePane, pane.ReceiveVoid()), S_OK);
    // The fake rich edit control's address goes in as the creation parameter; the pane writes its
    // rows into `control.rows`.
    ASSERT_EQ(pane->Create(Host(), kPaneNcCode, reinterpret_cast<LONG_PTR>(&control)), S_OK);
    CMillingStores& stores = m_addin->Stores();
    // Captured once, before any change, so changeMill keeps finding the same tool after it is
    // moved or resized.
    const std::string mill = job->GetOperation(0)->GetFeature(0)->m_params.tool.name;
    const auto changeTools = [&](const std::function<void(std::vector<CToolRecord>&)>& change) {
        // Copies the current list, changes the copy and writes it back with the stamp of the read
        // it came from. IfUnchanged makes the write depend on the store being unchanged since that
        // stamp; a refused write fails the ASSERT.
        CToolList tools = stores.Tools().Current().tools;
        change(tools.Tools());
        ASSERT_TRUE(stores.Tools().Write(tools, stores.Tools().Current().read.stamp, StoreOverwrite::IfUnchanged).ok());
    };
    const auto changeMachine = [&](const std::function<void(CPostprocessorSettings&)>& change) {
        CPostprocessorList machines = stores.Machines().Current().machines;
        // Only the machine the store marks as current is changed.
        change(machines[static_cast<size_t>(machines.GetCurrent())]);
        ASSERT_TRUE(
            stores.Machines().Write(machines, stores.Machines().Current().read.stamp, StoreOverwrite::IfUnchanged).ok());
    };
    const auto changeMill = [&](const std::function<void(CToolRecord&)>& change) {
        changeTools([&](std::vector<CToolRecord>& tools) {
            for (CToolRecord& tool : tools)
                if (tool.name == mill)
                    change(tool);
        });
    };
    // True when any line contains `part` anywhere in it.
    const auto has = [](const std::vector<std::string>& lines, const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    struct Change {
        const char* name;
        std::function<void()> make;
        // In the written program, or in the refusal when nothing is written.
        const char* shown;
        bool written;
        bool numbered; // the blocks begin with N
    };
    // The changes build on each other in order. For example, the spot drill inserted in the second
    // step shifts the mill from T2 to T3, and every later step expects T3.
    const Change changes[] = {
        {"as shipped", [] {}, "T2", true, true},
        {"a tool inserted before the mill", [&] {
             changeTools([](std::vector<CToolRecord>& tools) {
                 CToolRecord spot = tools.front();
                 spot.name = "Spot drill";
                 spot.toolType = 2;
                 tools.insert(tools.begin(), spot);
             });
         }, "T3", true, true},
        {"line numbers and modal codes off", [&] {
             changeMachine([](CPostprocessorSettings& machine) {
                 machine.lineNumbers = 0;
                 machine.modal = 0;
             });
         }, "T3", true, false},
        {"the mill made 12 mm", [&] { changeMill([](CToolRecord& tool) { tool.diameter = 12; }); },
         "is a mill of diameter 12, not the mill of diameter 6", false, false},
        {"the mill made 6 mm again", [&] { changeMill([](CToolRecord& tool) { tool.diameter = 6; }); }, "T3", true,
         false},
        {"the mill's corner radius set to 3", [&] { changeMill([](CToolRecord& tool) { tool.cornerRadius = 3; }); },
         "corner radius 3 (the toolpath's 0)", false, false},
        {"the corner radius back to 0 and line numbers on",
         [&] {
             changeMill([](CToolRecord& tool) { tool.cornerRadius = 0; });
             changeMachine([](CPostprocessorSettings& machine) { machine.lineNumbers = 1; });
         },
         "T3", true, true},
    };
    const std::string path = m_folder.Path() + "/part.nc";
    std::vector<std::string> earlier;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        // The pane is finished before its rows are read, so `control.rows` holds the pane after
        // this change.
        job->FinishNcCodePane();
        std::vector<std::string> shown;
        // Heading rows starting with "Operation " or "Phase" are dropped, and file lines starting
        // with "Phase" are dropped below, so only NC blocks are compared.
        for (const std::string& row : control.rows)
            if (row.rfind("Operation ", 0) != 0 && row.rfind("Phase", 0) != 0)
                shown.push_back(row);
        // Removing the file first lets the refused case prove that nothing was written.
        std::filesystem::remove(path);
        const Saved saved = Save(path);
        if (!change.written) {
            EXPECT_EQ(saved.result, 4);
            EXPECT_FALSE(std::filesystem::exists(path));
            ASSERT_EQ(saved.messages.size(), 1u);
            EXPECT_NE(saved.messages[0].find(change.shown), std::string::npos) << saved.messages[0];
            ASSERT_EQ(shown.size(), 1u) << "the pane shows no program: " << shown.front();
            EXPECT_EQ(shown[0].rfind("Not written: ", 0), 0u) << shown[0];
            EXPECT_NE(shown[0].find(change.shown), std::string::npos) << shown[0];
            // A refusal also becomes `earlier`, so the next written program is compared against
            // it.
            earlier = shown;
            continue;
        }
        EXPECT_EQ(saved.result, 2);
        EXPECT_TRUE(saved.messages.empty()) << saved.messages.front();
        std::vector<std::string> written;
        // Lines are split at '\n'; text after the last newline, if any, is not collected.
        for (std::string line; const char c : ReadFileBytes(path)) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("Phase", 0) != 0)
                written.push_back(line);
            line.clear();
        }
        EXPECT_EQ(shown, written);
        EXPECT_TRUE(has(shown, change.shown)) << change.shown;
        // Each step must change the output, so a pane that kept a stale program would fail here.
        EXPECT_NE(written, earlier) << "every change shows";
        ASSERT_FALSE(shown.empty());
        // `numbered` must match whether the first block starts with N1. Turning line numbers off
        // in step three makes it false until the last step turns them on again.
        EXPECT_EQ(shown.front().rfind("N1", 0) == 0, change.numbered) << shown.front();
        earlier = written;
    }
}

} // namespace
