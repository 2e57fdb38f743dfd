// The machine settings dialog, run modally on the headless display: each
// flow (add, insert, remove, modify, cancel) ends with the machine store
// byte for byte as the person left it; a store without a current machine;
// OK that cannot write keeps the dialog open; both store commands without a view.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addins/milling/core/commands/machine_settings_command.h"
#include "addins/milling/core/dialogs/machine_settings_dialog.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/core/commands/tool_store_command.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"
#include "platform/kernel/help.h"

namespace {

using nuvex::controls::testing::Check;
using nuvex::controls::testing::DialogSession;
using nuvex::controls::testing::EntryText;
using nuvex::controls::testing::Press;
using nuvex::controls::testing::Select;
using nuvex::controls::testing::SetCheck;
using nuvex::controls::testing::SetText;
using nuvex::controls::testing::Text;

// Control ids of the dialog's name field, checks, buttons and machine list, as Press, SetText,
// SetCheck, Select and the list messages address them.
constexpr int kName = 6001;
constexpr int kModal = 6013;
constexpr int kAdd = 6018;
constexpr int kInsert = 6019;
constexpr int kRemove = 6020;
constexpr int kModify = 6021;
constexpr int kSeparator = 6023;
constexpr int kList = 6025;
constexpr int kLineNumbers = 6026;

// The shipped store: two machines, the first current.
constexpr const char* kShippedStore = "2\nPower Control CNC\n1 1\n1\n1\nSiemens 3Axis Milling\n1 1\n0\n1\n";

// Unique refuses a name already in the list, while Any skips that test so the same name passes
// when a machine is modified; the match is case-sensitive ("MILL" passes against "Mill"), and an
// empty name, a line break or 1024 characters fail under either check.
TEST(MachineName, TheChecksOfAName)
{
    CPostprocessorList list;
    list.Entries().resize(1);
    list[0].name = "Mill";
    struct Row {
        const char* name;
        std::string text;
        MachineNameCheck check;
        bool valid;
    };
    const Row rows[] = {
        {"a new name", "Lathe", MachineNameCheck::Unique, true},
        {"empty", "", MachineNameCheck::Any, false},
        {"taken", "Mill", MachineNameCheck::Unique, false},
        {"taken, modified", "Mill", MachineNameCheck::Any, true},
        {"other letter case", "MILL", MachineNameCheck::Unique, true},
        {"a line break", "Mi\nll", MachineNameCheck::Any, false},
        {"too long", std::string(1024, 'm'), MachineNameCheck::Any, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsValidMachineName(row.text, list, row.check), row.valid);
        // MachineNameProblem must agree with IsValidMachineName: its text is empty exactly when
        // the name is valid.
        EXPECT_EQ(MachineNameProblem(row.text, list, row.check).empty(), row.valid);
    }
}

class MachineSettingsDialogTest : public StrimoTest {
protected:
    void SetUp() override
    {
        StrimoTest::SetUp();
        // The session is handed `messages`, which collects the texts the dialog shows and is
        // checked by the flows; the session is reset before the base teardown.
        m_dialogs = std::make_unique<DialogSession>(messages);
    }
    void TearDown() override
    {
        m_dialogs.reset();
        StrimoTest::TearDown();
    }
    std::string StorePath() const { return ProgramFile("Toolstore/poststore.dat"); }

    // Opens the dialog on the store, plays `step` in its first idle turn and
    // returns what DoModal answered.
    INT_PTR Run(long& current, const std::function<void(HWND)>& step, const std::string& path = {})
    {
        // The dialog reads the store at the given path and hands the chosen index back through
        // `current`.
        CPostprocessorSettingsDlg dialog(&current, m_addin, path.empty() ? StorePath() : path);
        // The step runs inside DoModal's loop, so it reads m_hWnd only then, once the window
        // exists; each caller's step ends with OK or Cancel so that DoModal returns.
        m_dialogs->Play({[&dialog, step] { step(dialog.m_hWnd); }});
        return dialog.DoModal();
    }

    // The list is a combo box: CB_GETCURSEL and CB_GETCOUNT are sent to it, and CB_GETCURSEL
    // answers CB_ERR when nothing is chosen.
    static LRESULT List(HWND dialog, UINT message, WPARAM wParam = 0)
    {
        return ::SendMessageA(::GetDlgItem(dialog, kList), message, wParam, 0);
    }
    // Fills the fields that Add, Insert and Modify take a machine from; the three ints are check
    // states.
    static void Machine(HWND dialog, const char* name, int modal, int separator, int lineNumbers)
    {
        SetText(dialog, kName, name);
        SetCheck(dialog, kModal, modal);
        SetCheck(dialog, kSeparator, separator);
        SetCheck(dialog, kLineNumbers, lineNumbers);
    }

    std::vector<std::string> messages;
    std::unique_ptr<DialogSession> m_dialogs;
};

// Each flow from the shipped store, ended with OK (or Cancel), and the
// store's bytes afterwards.
TEST_F(MachineSettingsDialogTest, EachFlowLeavesTheStoreByteExact)
{
    // answer is what DoModal returns, current what the dialog wrote through its pointer, store the
    // file's exact text afterwards.
    struct Flow {
        const char* name;
        std::function<void(HWND)> steps; // ends with OK or Cancel
        INT_PTR answer;
        long current;
        const char* store;
    };
    // In each store text the first line is the machine count, then four lines per machine: name,
    // the modal and separator checks, a 1 on the current machine only, and the line-number check;
    // Router 4, set as 0, 1, 0, is written as "0 1", then 1, then 0, and the first machine loses
    // its mark.
    const Flow flows[] = {
        {"add: appended and chosen, so current",
         [](HWND d) {
             Machine(d, "Router 4", 0, 1, 0);
             Press(d, kAdd);
             Press(d, IDOK);
         },
         IDOK, 2,
         "3\nPower Control CNC\n1 1\n0\n1\nSiemens 3Axis Milling\n1 1\n0\n1\nRouter 4\n0 1\n1\n0\n"},
        {"add with a taken name is refused and told",
         [](HWND d) {
             // The name is taken, so Add is refused and OK writes the two machines back unchanged,
             // the first still current.
             Machine(d, "Siemens 3Axis Milling", 0, 0, 0);
             Press(d, kAdd);
             Press(d, IDOK);
         },
         IDOK, 0, kShippedStore},
        {"add with a name differing in case only",
         [](HWND d) {
             Machine(d, "power control cnc", 1, 0, 1);
             Press(d, kAdd);
             // Choosing the first machine after the add makes it current again, so it keeps its
             // mark and the added machine gets 0.
             Select(d, kList, 0);
             Press(d, IDOK);
         },
         IDOK, 0,
         "3\nPower Control CNC\n1 1\n1\n1\nSiemens 3Axis Milling\n1 1\n0\n1\npower control cnc\n1 0\n0\n1\n"},
        {"insert before the selected machine",
         [](HWND d) {
             // Insert puts Lathe at index 1, before the selection, and it becomes current, so
             // current is 1 and Siemens moves to index 2.
             Select(d, kList, 1);
             Machine(d, "Lathe", 1, 0, 0);
             Press(d, kInsert);
             Press(d, IDOK);
         },
         IDOK, 1,
         "3\nPower Control CNC\n1 1\n0\n1\nLathe\n1 0\n1\n0\nSiemens 3Axis Milling\n1 1\n0\n1\n"},
        {"insert with an empty name is refused and told",
         [](HWND d) {
             Machine(d, "", 1, 0, 0);
             Press(d, kInsert);
             Press(d, IDOK);
         },
         IDOK, 0, kShippedStore},
        {"remove the first: the next one is chosen",
         [](HWND d) {
             // The dialog opens on machine 0, so that one is removed; Siemens slides to index 0
             // and takes the mark.
             Press(d, kRemove);
             Press(d, IDOK);
         },
         IDOK, 0, "1\nSiemens 3Axis Milling\n1 1\n1\n1\n"},
        {"remove the last: nothing chosen, no machine current",
         [](HWND d) {
             // With the last machine removed nothing is chosen: current becomes -1 and no machine
             // in the file carries the mark.
             Select(d, kList, 1);
             Press(d, kRemove);
             Press(d, IDOK);
         },
         IDOK, -1, "1\nPower Control CNC\n1 1\n0\n1\n"},
        {"modify keeps the place; OK sets current from the choice",
         [](HWND d) {
             // Modify rewrites index 1 in place; the selection, not the index handed in, decides
             // current.
             Select(d, kList, 1);
             Machine(d, "Siemens 840", 0, 0, 1);
             Press(d, kModify);
             Press(d, IDOK);
         },
         IDOK, 1, "2\nPower Control CNC\n1 1\n0\n1\nSiemens 840\n0 0\n1\n1\n"},
        {"modify with an empty name is refused and told",
         [](HWND d) {
             Machine(d, "", 0, 0, 0);
             Press(d, kModify);
             Press(d, IDOK);
         },
         IDOK, 0, kShippedStore},
        {"cancel writes nothing",
         [](HWND d) {
             // Add then Remove only touch the dialog's list; Cancel leaves both the file and
             // current as they were.
             Machine(d, "Router 4", 0, 1, 0);
             Press(d, kAdd);
             Press(d, kRemove);
             Press(d, IDCANCEL);
         },
         IDCANCEL, 0, kShippedStore},
    };
    for (const Flow& flow : flows) {
        SCOPED_TRACE(flow.name);
        // Every flow starts from the shipped store, since the OK flows rewrite it.
        WriteProgramFile("Toolstore/poststore.dat", kShippedStore);
        long current = 0;
        EXPECT_EQ(Run(current, flow.steps), flow.answer);
        EXPECT_EQ(current, flow.current);
        EXPECT_EQ(ReadFileBytes(StorePath()), flow.store);
    }
    // Each refused name is told, naming the field and why; nothing else is.
    ASSERT_EQ(messages.size(), 3u);
    // The three refusals arrive in flow order: the taken name on Add, then the empty name on
    // Insert and on Modify.
    EXPECT_NE(messages[0].find("Name: a machine named \"Siemens 3Axis Milling\" is in the list already"),
              std::string::npos)
        << messages[0];
    EXPECT_NE(messages[1].find("Name is empty"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("Name is empty"), std::string::npos) << messages[2];
}

// Opening shows the machine handed in; choosing another shows its name and
// switches; the labels come from the language file.
TEST_F(MachineSettingsDialogTest, TheChosenMachineIsShown)
{
    // B carries the current mark and current is 1, so the dialog opens on B; each seen row is the
    // name, the modal, separator and line-number checks, then the list selection, so B reads "B
    // 010 1".
    WriteProgramFile("Toolstore/poststore.dat", "2\nA\n1 0\n0\n1\nB\n0 1\n1\n0\n");
    long current = 1;
    std::vector<std::string> seen;
    Run(current, [&](HWND d) {
        seen.push_back(Text(d, kName) + " " + std::to_string(Check(d, kModal)) + std::to_string(Check(d, kSeparator)) +
                       std::to_string(Check(d, kLineNumbers)) + " " + std::to_string(List(d, CB_GETCURSEL)));
        Select(d, kList, 0);
        seen.push_back(Text(d, kName) + " " + std::to_string(Check(d, kModal)) + std::to_string(Check(d, kSeparator)) +
                       std::to_string(Check(d, kLineNumbers)) + " " + std::to_string(List(d, CB_GETCURSEL)));
        // Labels of the name field, the list and the two checks, taken from the language file;
        // 6002 and 6016 are addressed by number.
        seen.push_back(Text(d, 6002) + "|" + Text(d, 6016) + "|" + Text(d, kLineNumbers) + "|" + Text(d, kModal));
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], "B 010 1");
    EXPECT_EQ(seen[1], "A 101 0");
    EXPECT_EQ(seen[2], "Name|Postprocessors list|Code line index|Modal G adresses");
}

// A store without a current machine hands in the count: the first machine
// shows, nothing past the list is read; OK makes the shown one current.
TEST_F(MachineSettingsDialogTest, AStoreWithNoCurrentMachine)
{
    // No machine carries the current mark, so GetCurrent answers the count, 2, an index one past
    // the list.
    const std::string store = "2\nA\n1 0\n0\n1\nB\n0 1\n0\n0\n";
    WriteProgramFile("Toolstore/poststore.dat", store);
    CPostprocessorList list;
    list.Load(StorePath().c_str());
    long current = list.GetCurrent();
    ASSERT_EQ(current, 2);
    std::string shown;
    LRESULT selected = -2, count = 0;
    // The dialog falls back to the first machine; OK writes the mark onto A and hands back 0.
    EXPECT_EQ(Run(current,
                  [&](HWND d) {
                      shown = Text(d, kName);
                      selected = List(d, CB_GETCURSEL);
                      count = List(d, CB_GETCOUNT);
                      Press(d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, "A");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(ReadFileBytes(StorePath()), "2\nA\n1 0\n1\n1\nB\n0 1\n0\n0\n");

    // An empty store opens with nothing chosen; OK writes it empty again.
    WriteProgramFile("Toolstore/poststore.dat", "0\n");
    // With no machines the list has no selection (CB_ERR) and OK hands back -1.
    current = 0;
    EXPECT_EQ(Run(current, [&](HWND d) {
                  selected = List(d, CB_GETCURSEL);
                  Press(d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(selected, CB_ERR);
    EXPECT_EQ(current, -1);
    EXPECT_EQ(ReadFileBytes(StorePath()), "0\n");
}

// OK that cannot write says so and stays open with the edits; the old file
// is untouched.
TEST_F(MachineSettingsDialogTest, OkThatCannotWriteKeepsTheDialogOpen)
{
    WriteProgramFile("Toolstore/poststore.dat", kShippedStore);
    long current = 0;
    bool openAfterOk = false;
    LRESULT countAfterOk = 0;
    // The folder does not exist, so the dialog starts from an empty list and its write on OK
    // fails.
    const std::string path = ProgramFile("no such folder/poststore.dat");
    CPostprocessorSettingsDlg dialog(&current, m_addin, path);
    auto step = std::make_shared<int>(0);
    // One case per idle turn: the first edits and presses OK, the second, on a later turn, checks
    // that the window still exists and cancels; false ends the script.
    SetIdleScript([&]() {
        HWND d = dialog.m_hWnd;
        switch ((*step)++) {
        case 0:
            Machine(d, "Router 4", 0, 1, 0);
            Press(d, kAdd);
            Press(d, IDOK);
            return true;
        case 1:
            openAfterOk = ::IsWindow(d) != FALSE;
            countAfterOk = List(d, CB_GETCOUNT);
            Press(d, IDCANCEL);
            return true;
        default:
            return false;
        }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    // One entry, the added Router 4, shows the edits survived the failed OK.
    EXPECT_EQ(countAfterOk, 1);
    EXPECT_EQ(current, 0) << "the index is handed out only by an OK that wrote";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be saved"), std::string::npos) << messages[0];
    // The store at the usual path is untouched because the dialog was given the other path.
    EXPECT_EQ(ReadFileBytes(StorePath()), kShippedStore);
}

// F1 on a control of the dialog opens its help page, as its Help button
// does; the dialog stays open.
TEST_F(MachineSettingsDialogTest, FOneAndHelpOpenTheMachinesPage)
{
    long current = 0;
    CPostprocessorSettingsDlg dialog(&current, m_addin, StorePath());
    std::vector<std::string> requests;
    ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
    std::vector<std::string> afterKey;
    bool openAfterKey = false;
    // Each step runs on its own idle turn, so the F1 key is handled and its help request recorded
    // before the second step reads them.
    const std::vector<std::function<void()>> steps = {
        [&]() {
            ::SetFocus(::GetDlgItem(dialog.m_hWnd, kName));
            InjectKey(VK_F1, KeyAction::Down);
            InjectKey(VK_F1, KeyAction::Up);
        },
        [&]() {
            afterKey = requests;
            openAfterKey = ::IsWindow(dialog.m_hWnd) != FALSE;
            // Pressing 6022 must record the same topic a second time; the dialog still ends only
            // on the later Cancel.
            Press(dialog.m_hWnd, 6022);
        },
        [&]() { Press(dialog.m_hWnd, IDCANCEL); },
    };
    size_t next = 0;
    SetIdleScript([&]() {
        if (next >= steps.size())
            return false;
        steps[next++]();
        return true;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Both the key and the button ask for this one topic, and no message box may appear.
    const std::string topic = "help\\EN\\nuvex.chm::/khtml/postprocessor.htm";
    EXPECT_EQ(afterKey, std::vector<std::string>{topic});
    EXPECT_TRUE(openAfterKey);
    EXPECT_EQ(requests, (std::vector<std::string>{topic, topic}));
    EXPECT_TRUE(messages.empty());
}

// The store commands started in a drawing without a view: each shows no
// dialog, ends at once and leaves its store as it was.
TEST_F(MachineSettingsDialogTest, TheStoreCommandsWithoutAViewShowNothingAndEnd)
{
    struct Case {
        const char* name;
        GUID classId;
        long number;
        std::string store;
    };
    // Each case pairs a command's class with its number and the store file whose bytes must not
    // change.
    const Case cases[] = {
        {"machine settings", CLSID_PostprocessorSettingsCommand, kCommandMachineSettings, StorePath()},
        {"tool store", CLSID_ToolStoreCommand, kCommandToolStore, ProgramFile("Toolstore/toolstore.dat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = ReadFileBytes(c.store);
        IAddinCommand* command = nullptr;
        ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, c.classId, reinterpret_cast<void**>(&command)),
                  S_OK);
        // The host document has no view here.
        command->Create(m_document->GetHostDocument(), c.number, 0);
        LONG result = 0x10000000;
        // The results of both events are pinned: 0 for the first, 0x12 for the second.
        EXPECT_EQ(command->OnEvent(0x8000, nullptr, 1, 0, &result), S_OK);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(command->OnEvent(1, nullptr, 1, 0, &result), S_OK);
        EXPECT_EQ(result, 0x12);
        command->Release();
        EXPECT_EQ(ReadFileBytes(c.store), before);
    }
    // After both commands the machine store still holds the shipped text.
    EXPECT_EQ(ReadFileBytes(StorePath()), kShippedStore);
}

} // namespace
