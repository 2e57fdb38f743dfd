// The tool store and the machine store when their files are missing,
// empty, truncated, hold a garbage line, a zero byte, text after their last
// entry or a byte-order mark, have a folder, a pipe or a device in their
// place, are reached through a symbolic link, have a name in other letter
// case, cannot be read or written by the person, meet a full disk, or
// cannot be kept aside:
// each store's dialog, run modally on the headless display, opens with
// what could be read and the message the person sees, and OK writes only
// what the person agreed to, after the damaged file is kept aside. The
// bytes of every file of the store's folder are compared before and after,
// so nothing is lost and nothing is left behind. Two processes writing one
// store at once leave one whole store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "addins/milling/core/dialogs/machine_settings_dialog.h"
#include "addins/milling/core/dialogs/tool_store_dialog.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "platform/base/tests/file_size_limit.h"
#include "platform/base/tests/hidden_changes.h"
#include "platform/base/tests/processes_at_once.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/kernel/file_write.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using nuvex::controls::testing::DialogSession;
using nuvex::controls::testing::Press;

constexpr const char* kShippedMachines =
    "2\nPower Control CNC\n1 1\n1\n1\nSiemens 3Axis Milling\n1 1\n0\n1\n";

// The text with line `line` (1-based) replaced.
std::string WithLine(const std::string& text, int line, const std::string& replacement)
{
    std::string result;
    int current = 1;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = text.size();
        result += current == line ? replacement : text.substr(start, end - start);
        if (last)
            break;
        result += '\n';
        start = end + 1;
        ++current;
    }
    return result;
}

// The first `lines` whole lines of the text and `extra` characters of the
// next.
std::string CutAfter(const std::string& text, int lines, size_t extra)
{
    size_t position = 0;
    for (int i = 0; i < lines; ++i)
        position = text.find('\n', position) + 1;
    return text.substr(0, position + extra);
}

std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (char c : text)
        result += c == '\n' ? "\r\n" : std::string(1, c);
    return result;
}

enum class Store { Tools, Machines };

// What a person saw of one run of a store's dialog.
struct DialogRun {
    int shown = -1;
    bool openAfterOk = false;
    std::vector<std::string> messages;

    // One text for a child to hand back: fields on lines, messages after a
    // record separator each.
    std::string Pack() const
    {
        std::string text = std::to_string(shown) + "\n" + (openAfterOk ? "1" : "0");
        for (const std::string& message : messages)
            text += "\x1e" + message;
        return text;
    }
    static DialogRun Unpack(const std::string& text)
    {
        DialogRun run;
        const size_t first = text.find('\n');
        if (first == std::string::npos)
            return run;
        run.shown = std::atoi(text.substr(0, first).c_str());
        run.openAfterOk = text.compare(first + 1, 1, "1") == 0;
        for (size_t at = text.find('\x1e'); at != std::string::npos;) {
            const size_t next = text.find('\x1e', at + 1);
            run.messages.push_back(text.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        return run;
    }
};

struct FaultCase {
    const char* name;
    Store store;
    // Makes the fault in the store's folder, at the store's path (the
    // folder holds both shipped stores).
    std::function<void(const std::string& path)> make;
    // Parts of the message shown when the dialog opens; none: no message.
    std::vector<std::string> openMessage;
    // Entries the dialog lists.
    int shown;
    // The answer to "Write the store?" when it is asked.
    int rewrite;
    // Whether OK closes the dialog.
    bool okCloses;
    // A part of the message OK shows when the store is not written; empty
    // when none.
    std::string okMessage;
    // The store file afterwards: its bytes, "same" for the bytes it had
    // before, or what FolderSnapshot shows for a folder, a link or a pipe.
    std::string storeAfter;
    // Whether the damaged file is kept as "<store>.bad" with its bytes of
    // before.
    bool keptAside;
    RunAs runAs = RunAs::Test;
    // Other files of the folder whose bytes change: name and bytes after
    // ("<gone>" for a file that is removed).
    std::map<std::string, std::string> othersAfter = {};
    // Writes past this many bytes fail while the dialog runs, as on a full
    // disk (0: no limit).
    rlim_t diskBytes = 0;
};

class StoreFailuresTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_dialogs = std::make_unique<DialogSession>(messages, [this](const DialogRequest& request) {
            if ((request.type & 0xF) == MB_YESNOCANCEL)
                return m_changed;
            return (request.type & 0xF) == MB_YESNO ? m_rewrite : IDOK;
        });
    }
    void TearDown() override
    {
        m_dialogs.reset();
        StrimoTest::TearDown();
    }

    // Opens the store's dialog, notes how many entries it lists, presses OK
    // and, when the dialog is still open, Cancel.
    DialogRun RunDialog(Store store, const std::string& path, int rewrite)
    {
        m_rewrite = rewrite;
        messages.clear();
        DialogRun run;
        std::unique_ptr<CDialog> dialog;
        long current = 0;
        int list = 0;
        UINT count = 0;
        if (store == Store::Tools) {
            dialog = std::make_unique<CToolStoreDialog>(m_addin, path);
            list = 6000;
            count = LB_GETCOUNT;
        } else {
            dialog = std::make_unique<CPostprocessorSettingsDlg>(&current, m_addin, path);
            list = 6025;
            count = CB_GETCOUNT;
        }
        CDialog* running = dialog.get();
        m_dialogs->Play({
            [&, running] {
                run.shown = static_cast<int>(::SendMessageA(::GetDlgItem(running->m_hWnd, list), count, 0, 0));
                Press(running->m_hWnd, IDOK);
            },
            [&, running] {
                run.openAfterOk = ::IsWindow(running->m_hWnd) != FALSE;
                if (run.openAfterOk)
                    Press(running->m_hWnd, IDCANCEL);
            },
        });
        dialog->DoModal();
        run.messages = messages;
        return run;
    }

    // The folder of a fresh program folder's stores, both shipped stores in
    // it.
    std::string FreshStoreFolder(const std::string& tools)
    {
        const std::string folder = ProgramFile("Toolstore");
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteFileBytes(folder + "/toolstore.dat", tools);
        WriteFileBytes(folder + "/poststore.dat", kShippedMachines);
        return folder;
    }

    // Opens the store's dialog, notes how many entries it lists, lets
    // `meanwhile` act (another program), presses OK and, while the dialog
    // stays open, notes the entries it lists then and presses Cancel. The
    // question about a store changed meanwhile is answered `changed`.
    struct ChangedRun {
        int shown = -1;
        bool openAfterOk = false;
        int shownAfterOk = -1;
    };
    ChangedRun RunDialogMeanwhile(Store store, const std::string& path, const std::function<void()>& meanwhile,
                                  int changed)
    {
        m_changed = changed;
        messages.clear();
        ChangedRun run;
        std::unique_ptr<CDialog> dialog;
        long current = 0;
        const int list = store == Store::Tools ? 6000 : 6025;
        const UINT count = store == Store::Tools ? LB_GETCOUNT : CB_GETCOUNT;
        if (store == Store::Tools)
            dialog = std::make_unique<CToolStoreDialog>(m_addin, path);
        else
            dialog = std::make_unique<CPostprocessorSettingsDlg>(&current, m_addin, path);
        CDialog* running = dialog.get();
        const auto entries = [&, running] {
            return static_cast<int>(::SendMessageA(::GetDlgItem(running->m_hWnd, list), count, 0, 0));
        };
        m_dialogs->Play({
            [&, running] {
                run.shown = entries();
                meanwhile();
                Press(running->m_hWnd, IDOK);
            },
            [&, running] {
                run.openAfterOk = ::IsWindow(running->m_hWnd) != FALSE;
                if (run.openAfterOk) {
                    run.shownAfterOk = entries();
                    Press(running->m_hWnd, IDCANCEL);
                }
            },
        });
        dialog->DoModal();
        return run;
    }

    std::vector<std::string> messages;
    std::unique_ptr<DialogSession> m_dialogs;

private:
    int m_rewrite = IDNO;
    int m_changed = IDCANCEL;
};

TEST_F(StoreFailuresTest, EachFaultIsToldAndNothingReadWithFaultsIsLost)
{
    const std::string tools = ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"));
    const auto write = [](const std::string& text) {
        return [text](const std::string& path) { WriteFileBytes(path, text); };
    };
    const auto folder = [](const std::string& path) {
        fs::remove(path);
        fs::create_directory(path);
    };
    const auto pipe = [](const std::string& path) {
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    };
    const auto linkTo = [](const std::string& target) {
        return [target](const std::string& path) {
            fs::remove(path);
            fs::create_symlink(target, path);
        };
    };
    // A store of this text the person may read but not write, or neither.
    const auto withMode = [](const std::string& text, mode_t mode) {
        return [text, mode](const std::string& path) {
            WriteFileBytes(path, text);
            ::chmod(path.c_str(), mode);
        };
    };
    // The store's folder is full of earlier copies of other bytes: no copy
    // of this damaged store can be kept beside it.
    const auto noRoomForACopy = [](const std::string& text) {
        return [text](const std::string& path) {
            WriteFileBytes(path, text);
            for (int n = 1; n <= 100; ++n)
                WriteFileBytes(path + ".bad" + (n == 1 ? std::string() : std::to_string(n)), "earlier copy");
        };
    };
    CToolList firstTwo;
    const std::string firstLine = CutAfter(tools, 1, 0);
    ASSERT_TRUE(firstTwo.Parse("2\n" + CutAfter(tools, 5, 0).substr(firstLine.size())).Whole());
    const Result<std::string> firstTwoFormat = firstTwo.Format();
    ASSERT_TRUE(firstTwoFormat.ok());
    const std::string firstTwoText = firstTwoFormat.value();
    // The shipped tools less the second (its lines 4 and 5).
    const std::string fourTools =
        "4\n" + CutAfter(tools, 3, 0).substr(firstLine.size()) + tools.substr(CutAfter(tools, 5, 0).size());
    const std::string firstMachine = "1\nPower Control CNC\n1 1\n1\n1\n";
    const std::string secondMachine = "1\nSiemens 3Axis Milling\n1 1\n1\n1\n";

    const FaultCase cases[] = {
        {"tools: missing", Store::Tools, [](const std::string& path) { fs::remove(path); }, {}, 0, IDNO, true, "",
         "0\n", false},
        {"tools: empty", Store::Tools, write(""), {"toolstore.dat, line 1", "is empty", ".bad"}, 0, IDYES, true, "",
         "0\n", true},
        {"tools: truncated in the third tool", Store::Tools, write(CutAfter(tools, 6, 30)),
         {"line 7: a tool in the tool store does not have a type and ten numbers", "line 8: the tool store ends"},
         2, IDYES, true, "", firstTwoText, true},
        // Chosen by name, the second of two tools of one name could never be
        // used: it is kept under a new name, and OK writes that name after
        // the file as it was is kept aside.
        {"tools: two tools of one name", Store::Tools, write(WithLine(tools, 4, "Flat end mill 3 mm")),
         {"line 4: a tool has the name of a tool before it", "kept as \"Flat end mill 3 mm (2)\"",
          "The list shows the 5 tools"},
         5, IDYES, true, "", WithLine(tools, 4, "Flat end mill 3 mm (2)"), true},
        {"tools: a garbage line, rewriting refused", Store::Tools, write(WithLine(tools, 5, "this is not a tool")),
         {"line 5", "The list shows the 4 tools"}, 4, IDNO, false, "", "same", false},
        {"tools: a zero byte in a name, agreed", Store::Tools, write(WithLine(tools, 4, "Flat end\0 mill 6 mm"s)),
         {"line 4: a line of the tool store holds a zero byte", "The list shows the 4 tools"}, 4, IDYES, true, "",
         fourTools, true},
        {"tools: text after the last tool, agreed", Store::Tools, write(tools + "left over\n"),
         {"line 12: text follows the last tool of the count"}, 5, IDYES, true, "", tools, true},
        // A save killed before its rename left its temporary file; the
        // next write there removes it.
        {"tools: the temporary file of a killed save", Store::Tools,
         [&](const std::string& path) {
             WriteFileBytes(fs::path(path).parent_path().string() + "/.toolstore.dat.Ab12Cd.nuvex-tmp", "half a sto");
         },
         {}, 5, IDNO, true, "", tools, false, RunAs::Test, {{".toolstore.dat.Ab12Cd.nuvex-tmp", "<gone>"}}},
        {"tools: a byte-order mark and CR LF line ends", Store::Tools, write("\xEF\xBB\xBF" + WithCrLf(tools)), {}, 5,
         IDNO, true, "", tools, false},
        {"tools: a full disk", Store::Tools, write(WithCrLf(tools)), {}, 5, IDNO, false, "File too large", "same", false,
         RunAs::Test, {}, 100},
        {"tools: a garbage line, agreed, but no copy can be kept", Store::Tools,
         noRoomForACopy(WithLine(tools, 5, "this is not a tool")), {"line 5"}, 4, IDYES, false,
         "is not written, so that the file", "same", false},
        {"tools: a folder in its place", Store::Tools, folder, {"cannot be opened", "is a folder, not a file"}, 0,
         IDYES, false, "The tool store is not written", "<folder>", false},
        {"tools: a pipe in its place", Store::Tools, pipe, {"cannot be opened", "is a pipe, not a file"}, 0, IDYES,
         false, "The tool store is not written", "<special>", false},
        {"tools: a link to /dev/zero", Store::Tools, linkTo("/dev/zero"),
         {"cannot be opened", "is a device, not a file"}, 0, IDYES, false, "The tool store is not written",
         "-> /dev/zero", false},
        {"tools: a link to a store beside it, written through", Store::Tools,
         [&](const std::string& path) {
             WriteFileBytes(path + ".real", WithCrLf(tools));
             linkTo("toolstore.dat.real")(path);
         },
         {}, 5, IDNO, true, "", "-> toolstore.dat.real", false, RunAs::Test, {{"toolstore.dat.real", tools}}},
        {"tools: a store the person may not read", Store::Tools, withMode(tools, 0000),
         {"cannot be opened (Permission denied)", "will not write it there"}, 0, IDYES, false,
         "The tool store is not written", "same", false, RunAs::OrdinaryUser},
        // Only the dialog keeps this one from being written over: the
        // writer may write it, but what it holds was never read.
        {"tools: a store the person may write but not read", Store::Tools, withMode(tools, 0200),
         {"cannot be opened (Permission denied)"}, 0, IDYES, false, "The tool store is not written", "same", false,
         RunAs::OrdinaryUser},
        {"tools: a store the person may not write", Store::Tools, withMode(tools, 0444), {}, 5, IDYES, false,
         "is read-only: you may not write it", "same", false, RunAs::OrdinaryUser},
        {"machines: missing", Store::Machines, [](const std::string& path) { fs::remove(path); }, {}, 0, IDNO, true,
         "", "0\n", false},
        {"machines: empty", Store::Machines, write(""), {"poststore.dat, line 1", "is empty", ".bad"}, 0, IDYES, true,
         "", "0\n", true},
        {"machines: truncated in the second machine", Store::Machines, write(CutAfter(kShippedMachines, 7, 0)),
         {"line 8: the machine store ends before its last entry"}, 1, IDYES, true, "", firstMachine, true},
        {"machines: a garbage line, rewriting refused", Store::Machines,
         write(WithLine(kShippedMachines, 4, "this is not a machine")),
         {"line 4: a machine switch is missing or not a number", "The list shows the 1 machines"}, 1, IDNO, false, "",
         "same", false},
        {"machines: a zero byte in a name, agreed", Store::Machines,
         write(WithLine(kShippedMachines, 2, "Power\0Control"s)),
         {"line 2: a line of the machine store holds a zero byte"}, 1, IDYES, true, "", secondMachine, true},
        {"machines: text after the last machine, agreed", Store::Machines, write(kShippedMachines + "left over"s),
         {"line 10: text follows the last machine of the count"}, 2, IDYES, true, "", kShippedMachines, true},
        {"machines: a byte-order mark and CR LF line ends", Store::Machines,
         write("\xEF\xBB\xBF" + WithCrLf(kShippedMachines)), {}, 2, IDNO, true, "", kShippedMachines, false},
        {"machines: a full disk", Store::Machines, write(WithCrLf(kShippedMachines)), {}, 2, IDNO, false,
         "File too large", "same", false, RunAs::Test, {}, 20},
        {"machines: a garbage line, agreed, but no copy can be kept", Store::Machines,
         noRoomForACopy(WithLine(kShippedMachines, 4, "this is not a machine")), {"line 4"}, 1, IDYES, false,
         "is not written, so that the file", "same", false},
        {"machines: a folder in its place", Store::Machines, folder, {"cannot be opened", "is a folder, not a file"}, 0,
         IDYES, false, "The machine store is not written", "<folder>", false},
        {"machines: a pipe in its place", Store::Machines, pipe, {"cannot be opened", "is a pipe, not a file"}, 0,
         IDYES, false, "The machine store is not written", "<special>", false},
        {"machines: a link to /dev/zero", Store::Machines, linkTo("/dev/zero"),
         {"cannot be opened", "is a device, not a file"}, 0, IDYES, false, "The machine store is not written",
         "-> /dev/zero", false},
        {"machines: a store the person may not read", Store::Machines, withMode(kShippedMachines, 0000),
         {"cannot be opened (Permission denied)", "will not write it there"}, 0, IDYES, false,
         "The machine store is not written", "same", false, RunAs::OrdinaryUser},
        {"machines: a store the person may write but not read", Store::Machines, withMode(kShippedMachines, 0200),
         {"cannot be opened (Permission denied)"}, 0, IDYES, false, "The machine store is not written", "same", false,
         RunAs::OrdinaryUser},
        {"machines: a store the person may not write", Store::Machines, withMode(kShippedMachines, 0444), {}, 2, IDYES,
         false, "is read-only: you may not write it", "same", false, RunAs::OrdinaryUser},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string storeFolder = FreshStoreFolder(tools);
        const std::string file = c.store == Store::Tools ? "toolstore.dat" : "poststore.dat";
        const std::string path = storeFolder + "/" + file;
        c.make(path);
        const std::map<std::string, std::string> before = FolderSnapshot(storeFolder);

        // The ordinary user reaches the program folder, the store's folder
        // and the store.
        const std::optional<std::string> packed =
            RunRowAs(c.runAs, {m_folder.Path(), storeFolder, path}, c.name, [&] {
                std::optional<FileSizeLimit> fullDisk;
                if (c.diskBytes != 0)
                    fullDisk.emplace(c.diskBytes);
                return RunDialog(c.store, path, c.rewrite).Pack();
            });
        if (!packed)
            continue;
        const DialogRun run = DialogRun::Unpack(*packed);

        EXPECT_EQ(run.shown, c.shown);
        EXPECT_EQ(!run.openAfterOk, c.okCloses);
        const std::string opening = run.messages.empty() ? std::string() : run.messages.front();
        if (c.openMessage.empty()) {
            EXPECT_EQ(run.messages.size(), c.okMessage.empty() ? 0u : 1u) << opening;
        } else {
            for (const std::string& part : c.openMessage)
                EXPECT_NE(opening.find(part), std::string::npos) << part << " in: " << opening;
        }
        if (!c.okMessage.empty()) {
            ASSERT_FALSE(run.messages.empty());
            EXPECT_NE(run.messages.back().find(c.okMessage), std::string::npos) << run.messages.back();
        }

        // Every file of the folder as it was, but for what the row names:
        // nothing else changed, nothing was left behind.
        std::map<std::string, std::string> expected = before;
        if (c.storeAfter != "same")
            expected[file] = c.storeAfter;
        if (c.keptAside)
            expected[file + ".bad"] = before.count(file) != 0 ? before.at(file) : std::string();
        for (const auto& [name, bytes] : c.othersAfter) {
            if (bytes == "<gone>")
                expected.erase(name);
            else
                expected[name] = bytes;
        }
        EXPECT_EQ(FolderSnapshot(storeFolder), expected);
    }
}

// A store read with faults is kept aside once: a second OK of the same
// damaged file finds its copy, and a different damaged file gets a copy of
// its own beside the first.
TEST_F(StoreFailuresTest, DamagedCopiesNeverReplaceAnEarlierCopy)
{
    const std::string path = ProgramFile("Toolstore/toolstore.dat");
    const std::string first = "2\nA\n1 6 60 20 0 0 12000 200 600 45 2\nB\nnot numbers\n";
    const std::string second = "1\nC\nbroken\n";
    WriteFileBytes(path, first);
    RunDialog(Store::Tools, path, IDYES);
    EXPECT_EQ(ReadFileBytes(path + ".bad"), first);
    WriteFileBytes(path, second);
    const DialogRun run = RunDialog(Store::Tools, path, IDYES);
    EXPECT_EQ(ReadFileBytes(path + ".bad"), first) << "the earlier copy stays";
    EXPECT_EQ(ReadFileBytes(path + ".bad2"), second);
    ASSERT_FALSE(run.messages.empty());
    EXPECT_NE(run.messages.front().find("toolstore.dat.bad2"), std::string::npos) << run.messages.front();
}

// A store whose name on disk is in other letter case (a program folder
// copied from a system that does not tell them apart) is read and written
// in place: no second store beside it.
TEST_F(StoreFailuresTest, AStoreNamedInOtherLetterCaseIsWrittenInPlace)
{
    const std::string tools = ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"));
    const std::string folder = FreshStoreFolder(tools);
    fs::remove(folder + "/toolstore.dat");
    fs::remove(folder + "/poststore.dat");
    WriteFileBytes(folder + "/TOOLSTORE.DAT", WithCrLf(tools));
    WriteFileBytes(folder + "/PostStore.Dat", WithCrLf(kShippedMachines));
    EXPECT_EQ(RunDialog(Store::Tools, folder + "/toolstore.dat", IDNO).shown, 5);
    EXPECT_EQ(RunDialog(Store::Machines, folder + "/poststore.dat", IDNO).shown, 2);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(FolderSnapshot(folder), (std::map<std::string, std::string>{{"PostStore.Dat", kShippedMachines},
                                                                          {"TOOLSTORE.DAT", tools}}));
}

// Runs `body` in a child process, as another program would, and expects it
// to succeed.
void InAnotherProcess(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body() ? 0 : 1);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program wrote its store";
}

// Two programs share a program folder and edit one store. A's dialog shows
// the store; another program (B, its own store object in another process)
// adds an entry and writes the store; then A presses OK. A store B wrote
// is never written over unasked: A is asked, and Yes writes A's list over
// B's, No reads the store again (the dialog shows B's list, nothing is
// written), Cancel writes nothing and keeps A's edits in the open dialog.
// A store nobody changed, or one B removed, is written without a question.
// The bytes of every file of the store's folder are compared after.
TEST_F(StoreFailuresTest, AStoreAnotherProgramWroteIsNotWrittenOverUnasked)
{
    const std::string tools = ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"));
    CToolList withB;
    ASSERT_TRUE(withB.Parse(tools).Whole());
    withB.Tools().push_back(withB[0]);
    withB.Tools().back().name = "Added by B";
    const std::string toolsWithB = withB.Format().value();
    CPostprocessorList machinesWithB;
    ASSERT_TRUE(machinesWithB.ReadText(kShippedMachines).ok());
    machinesWithB.Entries().push_back(machinesWithB[1]);
    machinesWithB.Entries().back().name = "Added by B";
    std::string machinesWithBText;
    ASSERT_TRUE(machinesWithB.FormatText(machinesWithBText).ok());

    // What B does while A's dialog is open.
    const auto addsAnEntry = [](Store store) {
        return [store](const std::string& path) {
            InAnotherProcess([&] {
                if (store == Store::Tools) {
                    CToolStore other(path);
                    ToolStoreContent content = other.Current();
                    content.tools.Tools().push_back(content.tools[0]);
                    content.tools.Tools().back().name = "Added by B";
                    return other.Write(content.tools, content.read.stamp, StoreOverwrite::IfUnchanged).ok();
                }
                CMachineStore other(path);
                MachineStoreContent content = other.Current();
                content.machines.Entries().push_back(content.machines[1]);
                content.machines.Entries().back().name = "Added by B";
                return other.Write(content.machines, content.read.stamp, StoreOverwrite::IfUnchanged).ok();
            });
        };
    };
    const auto nothing = [](const std::string&) {};
    const auto removes = [](const std::string& path) { fs::remove(path); };
    const auto touches = [](const std::string& path) { ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0); };
    // Edits that keep the size and the times, so that only the change time
    // and the bytes tell them.
    const auto hiddenEdit = [](const std::string& text) {
        return [text](const std::string& path) { EXPECT_TRUE(WriteInPlaceTimesSetBack(path, text)); };
    };
    const auto underItsInode = [](const std::string& text) {
        return [text](const std::string& path) { EXPECT_TRUE(ReplaceUnderItsInode(path, text)); };
    };
    std::string toolsRenamed = tools;
    toolsRenamed.replace(toolsRenamed.find("Flat end mill 3 mm"), 4, "FLAT");
    std::string machinesRenamed = kShippedMachines;
    machinesRenamed[machinesRenamed.find_first_of("abcdefghijklmnopqrstuvwxyz")] ^= 0x20;
    // An editor that writes the file in place.
    const auto editsInPlace = [](const std::string& text) {
        return [text](const std::string& path) { WriteFileBytes(path, text); };
    };
    struct ChangedCase {
        const char* name;
        Store store;
        std::function<void(const std::string& path)> meanwhile;
        int answer;
        bool asked;
        bool okCloses;
        // Entries the dialog lists after OK when it stays open.
        int shownAfterOk;
        // The store's bytes afterwards.
        std::string storeAfter;
    };
    const ChangedCase cases[] = {
        {"tools: nobody changed it", Store::Tools, nothing, IDCANCEL, false, true, -1, tools},
        {"tools: B added a tool, write anyway", Store::Tools, addsAnEntry(Store::Tools), IDYES, true, true, -1, tools},
        {"tools: B added a tool, reload", Store::Tools, addsAnEntry(Store::Tools), IDNO, true, false, 6, toolsWithB},
        {"tools: B added a tool, cancel", Store::Tools, addsAnEntry(Store::Tools), IDCANCEL, true, false, 5,
         toolsWithB},
        {"tools: an editor changed it in place, cancel", Store::Tools, editsInPlace(toolsWithB), IDCANCEL, true, false,
         5, toolsWithB},
        {"tools: B removed it", Store::Tools, removes, IDCANCEL, false, true, -1, tools},
        {"tools: touched, nothing changed", Store::Tools, touches, IDCANCEL, false, true, -1, tools},
        {"tools: written again with the same bytes", Store::Tools, editsInPlace(tools), IDCANCEL, false, true, -1,
         tools},
        {"tools: a tool renamed in place, its times set back, cancel", Store::Tools,
         hiddenEdit(toolsRenamed.substr(0, toolsRenamed.find("3 mm"))), IDCANCEL, true, false, 5, toolsRenamed},
        {"tools: a tool renamed in a new file under its inode and times, cancel", Store::Tools,
         underItsInode(toolsRenamed), IDCANCEL, true, false, 5, toolsRenamed},
        {"machines: a machine renamed in place, its times set back, cancel", Store::Machines,
         hiddenEdit(machinesRenamed.substr(0, machinesRenamed.find("Control"))), IDCANCEL, true, false, 2,
         machinesRenamed},
        {"machines: nobody changed it", Store::Machines, nothing, IDCANCEL, false, true, -1, kShippedMachines},
        {"machines: B added a machine, write anyway", Store::Machines, addsAnEntry(Store::Machines), IDYES, true, true,
         -1, kShippedMachines},
        {"machines: B added a machine, reload", Store::Machines, addsAnEntry(Store::Machines), IDNO, true, false, 3,
         machinesWithBText},
        {"machines: B added a machine, cancel", Store::Machines, addsAnEntry(Store::Machines), IDCANCEL, true, false, 2,
         machinesWithBText},
        {"machines: B removed it", Store::Machines, removes, IDCANCEL, false, true, -1, kShippedMachines},
    };
    for (const ChangedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string storeFolder = FreshStoreFolder(tools);
        const std::string file = c.store == Store::Tools ? "toolstore.dat" : "poststore.dat";
        const std::string path = storeFolder + "/" + file;
        const std::map<std::string, std::string> before = FolderSnapshot(storeFolder);
        const ChangedRun run = RunDialogMeanwhile(c.store, path, [&] { c.meanwhile(path); }, c.answer);
        EXPECT_EQ(run.shown, c.store == Store::Tools ? 5 : 2);
        EXPECT_EQ(!run.openAfterOk, c.okCloses);
        EXPECT_EQ(run.shownAfterOk, c.shownAfterOk);
        if (c.asked) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].find(path + " was changed by another program since it was read here"),
                      std::string::npos)
                << messages[0];
        } else {
            EXPECT_TRUE(messages.empty()) << messages.front();
        }
        std::map<std::string, std::string> expected = before;
        expected[file] = c.storeAfter;
        EXPECT_EQ(FolderSnapshot(storeFolder), expected);
    }
}

// Two processes save one store at the same moment, many times over: the
// store is always one whole list, one of the two, and nothing is left in
// the folder.
TEST_F(StoreFailuresTest, TwoWritersAtOnceLeaveOneWholeStore)
{
    const std::string folder = FreshStoreFolder("0\n");
    const std::string toolPath = folder + "/toolstore.dat";
    const std::string machinePath = folder + "/poststore.dat";
    // Lists large enough that a write takes a while.
    CToolList five, six;
    ASSERT_TRUE(five.Read(SourcePath("resources/Toolstore/toolstore.dat")).Whole());
    for (int i = 0; i < 400; ++i) {
        five.Tools().push_back(five[0]);
        five.Tools().back().name += " " + std::to_string(i);
    }
    six = five;
    six.Tools().push_back(six[1]);
    six.Tools().back().name += " again";
    CPostprocessorList two, three;
    ASSERT_TRUE(two.ReadText(kShippedMachines).ok());
    for (int i = 0; i < 400; ++i)
        two.Entries().push_back(two[1]);
    three = two;
    three.Entries().push_back(three[0]);
    const std::string fiveText = five.Format().value();
    const std::string sixText = six.Format().value();
    std::string twoText, threeText;
    ASSERT_TRUE(two.FormatText(twoText).ok());
    ASSERT_TRUE(three.FormatText(threeText).ok());

    // Each child writes once and answers by its exit: 0 written, 1 not.
    const auto writer = [](const std::function<bool()>& save) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(save() ? 0 : 1);
        return child;
    };
    constexpr int kTrials = 60;
    int failures = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE(trial);
        const pid_t children[] = {
            writer([&] { return five.Save(toolPath).ok(); }),
            writer([&] { return six.Save(toolPath).ok(); }),
            writer([&] { return two.Write(machinePath.c_str()).ok(); }),
            writer([&] { return three.Write(machinePath.c_str()).ok(); }),
        };
        for (const pid_t child : children) {
            ASSERT_GT(child, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            failures += WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
        }
        const std::string tools = ReadFileBytes(toolPath);
        EXPECT_TRUE(tools == fiveText || tools == sixText) << "a mixed tool store of " << tools.size() << " bytes";
        const std::string machines = ReadFileBytes(machinePath);
        EXPECT_TRUE(machines == twoText || machines == threeText)
            << "a mixed machine store of " << machines.size() << " bytes";
        EXPECT_EQ(FolderSnapshot(folder).size(), 2u) << "nothing is left beside the stores";
        if (HasFailure())
            break;
    }
    EXPECT_EQ(failures, 0) << "every writer saved its list";
}

// Two programs whose dialogs read one store press OK at one instant, many
// times over: one writes its list, the other is told that another program
// wrote the store (and asks the person), and the store is the first one's
// list, whole.
TEST_F(StoreFailuresTest, TwoProgramsWritingWhatTheyReadAtOnceOneWritesAndTheOtherIsAsked)
{
    const std::string tools = ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"));
    const std::string folder = FreshStoreFolder(tools);
    const std::string toolPath = folder + "/toolstore.dat";
    const std::string machinePath = folder + "/poststore.dat";
    constexpr int kWritten = 0;
    constexpr int kAsked = 3;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE(trial);
        WriteFileBytes(toolPath, tools);
        WriteFileBytes(machinePath, kShippedMachines);
        // Each program's store object, its read and its own edit.
        CToolStore toolStores[2] = {CToolStore(toolPath), CToolStore(toolPath)};
        CMachineStore machineStores[2] = {CMachineStore(machinePath), CMachineStore(machinePath)};
        ToolStoreContent toolsRead[2] = {toolStores[0].Current(), toolStores[1].Current()};
        MachineStoreContent machinesRead[2] = {machineStores[0].Current(), machineStores[1].Current()};
        for (size_t w = 0; w < 2; ++w) {
            toolsRead[w].tools.Tools().back().name = "Edited by " + std::to_string(w);
            machinesRead[w].machines.Entries().back().name = "Edited by " + std::to_string(w);
        }
        const std::vector<int> statuses = RunInProcessesAtOnce(4, [&](size_t i) {
            const size_t w = i % 2;
            const Status written =
                i < 2 ? toolStores[w].Write(toolsRead[w].tools, toolsRead[w].read.stamp, StoreOverwrite::IfUnchanged)
                      : machineStores[w].Write(machinesRead[w].machines, machinesRead[w].read.stamp,
                                               StoreOverwrite::IfUnchanged);
            if (written.ok())
                return kWritten;
            const bool asked = written.error().code == ErrorCode(StrimoError::ToolStoreChangedOnDisk) ||
                               written.error().code == ErrorCode(FeatureError::MachineStoreChangedOnDisk);
            return asked ? kAsked : 1;
        });
        std::vector<int> answers;
        for (const int status : statuses) {
            ASSERT_TRUE(WIFEXITED(status));
            answers.push_back(WEXITSTATUS(status));
        }
        for (size_t store = 0; store < 2; ++store) {
            const std::vector<int> pair = {answers[2 * store], answers[2 * store + 1]};
            ASSERT_TRUE((pair == std::vector<int>{kWritten, kAsked}) || (pair == std::vector<int>{kAsked, kWritten}))
                << "store " << store << ": answers " << pair[0] << " and " << pair[1];
        }
        const size_t toolWinner = answers[0] == kWritten ? 0 : 1;
        const size_t machineWinner = answers[2] == kWritten ? 0 : 1;
        EXPECT_EQ(ReadFileBytes(toolPath), toolsRead[toolWinner].tools.Format().value());
        std::string machineText;
        ASSERT_TRUE(machinesRead[machineWinner].machines.FormatText(machineText).ok());
        EXPECT_EQ(ReadFileBytes(machinePath), machineText);
        EXPECT_EQ(FolderSnapshot(folder).size(), 2u) << "nothing is left beside the stores";
    }
}

// The stores' writers with any path: names of 250 to 255 bytes save and
// read back like a short one (the temporary name stays within the folder's
// limit); a name longer than the folder allows is refused with why.
TEST_F(StoreFailuresTest, LongNamesSaveAndTooLongOnesAreRefused)
{
    const std::string folder = FreshStoreFolder("0\n");
    CToolList tools;
    ASSERT_TRUE(tools.Read(SourcePath("resources/Toolstore/toolstore.dat")).Whole());
    CPostprocessorList machines;
    ASSERT_TRUE(machines.ReadText(kShippedMachines).ok());
    for (const size_t length : {250u, 252u, 255u}) {
        SCOPED_TRACE(length);
        const std::string longName = folder + "/" + std::string(length - 4, 't') + ".dat";
        ASSERT_TRUE(tools.Save(longName).ok());
        CToolList read;
        EXPECT_TRUE(read.Read(longName).Whole());
        EXPECT_EQ(read.size(), tools.size());
        ASSERT_TRUE(machines.Write(longName.c_str()).ok());
        EXPECT_EQ(ReadFileBytes(longName), kShippedMachines);
        fs::remove(longName);
    }

    const std::string tooLong = folder + "/" + std::string(256, 'n');
    const Status toolsSaved = tools.Save(tooLong);
    ASSERT_FALSE(toolsSaved.ok());
    EXPECT_EQ(toolsSaved.error().code, ErrorCode(StrimoError::ToolStoreCannotWrite));
    EXPECT_NE(toolsSaved.error().context.find("has a name longer than its folder allows"), std::string::npos)
        << toolsSaved.error().context;
    const Status machinesSaved = machines.Write(tooLong.c_str());
    ASSERT_FALSE(machinesSaved.ok());
    EXPECT_EQ(machinesSaved.error().code, ErrorCode(FeatureError::MachineStoreCannotWrite));
    EXPECT_NE(machinesSaved.error().context.find("has a name longer than its folder allows"), std::string::npos);
    EXPECT_EQ(FolderSnapshot(folder).size(), 2u) << "the two stores, nothing else";
}

} // namespace
