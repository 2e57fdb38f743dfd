// The tool store and the machine store when their files are missing,
// empty, truncated, hold a garbage line, have a folder in their place, or
// cannot be written: each store's dialog, run modally on the headless
// display, opens with what could be read and the message the person sees,
// and OK writes only what the person agreed to, after the damaged file is
// kept aside. The bytes of every file of the store's folder are compared
// before and after.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "addins/milling/core/dialogs/machine_settings_dialog.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/core/dialogs/tool_store_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

namespace fs = std::filesystem;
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

// Every file of a folder with its bytes; folders as "<folder>".
std::map<std::string, std::string> Snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] =
            entry.is_directory() ? std::string("<folder>") : ReadFileBytes(entry.path().string());
    return files;
}

enum class Store { Tools, Machines };

struct FaultCase {
    const char* name;
    Store store;
    // Makes the fault at the store's path (the folder holds the shipped
    // stores).
    std::function<void(const std::string& path)> make;
    // Parts of the message shown when the dialog opens; none: no message.
    std::vector<std::string> openMessage;
    // Entries the dialog lists.
    int shown;
    // The answer to "Write the store?" when it is asked.
    int rewrite;
    // Whether OK closes the dialog.
    bool okCloses;
    // A part of the message OK shows when the store cannot be written;
    // empty when none.
    std::string okMessage;
    // The store file afterwards: its bytes, or "<folder>", or "same" for
    // the bytes it had before.
    std::string storeAfter;
    // Whether the damaged file is kept as "<store>.bad" with its bytes of
    // before.
    bool keptAside;
};

class StoreFailuresTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_dialogs = std::make_unique<DialogSession>(messages, [this](const DialogRequest& request) {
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
    void RunDialog(Store store, const std::string& path, int rewrite)
    {
        m_rewrite = rewrite;
        shown = -1;
        openAfterOk = false;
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
                shown = static_cast<int>(::SendMessageA(::GetDlgItem(running->m_hWnd, list), count, 0, 0));
                Press(running->m_hWnd, IDOK);
            },
            [&, running] {
                openAfterOk = ::IsWindow(running->m_hWnd) != FALSE;
                if (openAfterOk)
                    Press(running->m_hWnd, IDCANCEL);
            },
        });
        dialog->DoModal();
    }

    std::vector<std::string> messages;
    std::unique_ptr<DialogSession> m_dialogs;
    int shown = -1;
    bool openAfterOk = false;

private:
    int m_rewrite = IDNO;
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
    // The temporary file of a save cannot be made beside the store.
    const auto blockedSave = [](const std::string& path) { fs::create_directory(path + ".new"); };
    CToolList firstTwo;
    const std::string firstLine = CutAfter(tools, 1, 0);
    ASSERT_TRUE(firstTwo.Parse("2\n" + CutAfter(tools, 5, 0).substr(firstLine.size())).Whole());
    const Result<std::string> firstTwoFormat = firstTwo.Format();
    ASSERT_TRUE(firstTwoFormat.ok());
    const std::string firstTwoText = firstTwoFormat.value();
    const std::string firstMachine = "1\nPower Control CNC\n1 1\n1\n1\n";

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
        {"tools: a garbage line, agreed, but its copy cannot be made", Store::Tools,
         [&](const std::string& path) {
             WriteFileBytes(path, WithLine(tools, 5, "this is not a tool"));
             fs::create_directory(path + ".bad.new");
         },
         {"line 5"}, 4, IDYES, false, "is not written, so that the file", "same", false},
        {"tools: a folder in its place", Store::Tools, folder, {"cannot be opened", "a folder has its name"}, 0,
         IDYES, false, "The tool store is not written", "<folder>", false},
        {"tools: the target cannot be written", Store::Tools, blockedSave, {}, 5, IDYES, false, "cannot be saved",
         "same", false},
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
        {"machines: a garbage line, agreed, but its copy cannot be made", Store::Machines,
         [&](const std::string& path) {
             WriteFileBytes(path, WithLine(kShippedMachines, 4, "this is not a machine"));
             fs::create_directory(path + ".bad.new");
         },
         {"line 4"}, 1, IDYES, false, "is not written, so that the file", "same", false},
        {"machines: a folder in its place", Store::Machines, folder, {"cannot be opened", "a folder has its name"}, 0,
         IDYES, false, "The machine store is not written", "<folder>", false},
        {"machines: the target cannot be written", Store::Machines, blockedSave, {}, 2, IDYES, false,
         "cannot be saved", "same", false},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store folder with both shipped stores.
        const std::string storeFolder = ProgramFile("Toolstore");
        fs::remove_all(storeFolder);
        fs::create_directory(storeFolder);
        WriteFileBytes(storeFolder + "/toolstore.dat", tools);
        WriteFileBytes(storeFolder + "/poststore.dat", kShippedMachines);
        const std::string file = c.store == Store::Tools ? "toolstore.dat" : "poststore.dat";
        const std::string path = storeFolder + "/" + file;
        c.make(path);
        const std::map<std::string, std::string> before = Snapshot(storeFolder);
        messages.clear();

        RunDialog(c.store, path, c.rewrite);

        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(!openAfterOk, c.okCloses);
        const std::string opening = messages.empty() ? std::string() : messages.front();
        if (c.openMessage.empty()) {
            EXPECT_TRUE(c.okMessage.empty() ? messages.empty() : messages.size() == 1) << opening;
        } else {
            for (const std::string& part : c.openMessage)
                EXPECT_NE(opening.find(part), std::string::npos) << part << " in: " << opening;
        }
        if (!c.okMessage.empty()) {
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.back().find(c.okMessage), std::string::npos) << messages.back();
        }

        std::map<std::string, std::string> after = Snapshot(storeFolder);
        std::map<std::string, std::string> expected = before;
        if (c.storeAfter != "same")
            expected[file] = c.storeAfter;
        if (c.keptAside)
            expected[file + ".bad"] = before.count(file) != 0 ? before.at(file) : std::string();
        EXPECT_EQ(after, expected);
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
    messages.clear();
    RunDialog(Store::Tools, path, IDYES);
    EXPECT_EQ(ReadFileBytes(path + ".bad"), first) << "the earlier copy stays";
    EXPECT_EQ(ReadFileBytes(path + ".bad2"), second);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("toolstore.dat.bad2"), std::string::npos) << messages.front();
}

} // namespace
