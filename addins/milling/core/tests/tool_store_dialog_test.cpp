// The tool store dialog, run modally on the headless display: the list
// and the fields, the checks of Add, Insert and Modify, Remove, and OK that
// writes the store or, when it cannot, stays open with the edits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/core/commands/tool_store_command.h"
#include "addins/milling/core/dialogs/tool_store_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/tests/dialog_driver.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/help.h"
#include "platform/user/commdlg.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"

namespace {

using nuvex::controls::testing::DialogSession;
using nuvex::controls::testing::Press;
using nuvex::controls::testing::Select;
using nuvex::controls::testing::SetText;
using nuvex::controls::testing::Text;

// The dialog's list of tools.
constexpr int kToolList = 6000;

// Tool sets every speed and step above zero and the type to 1, so that in a check row only the
// value the row varies can trip a refusal.
CToolRecord Tool(const std::string& name, double diameter, double radius, double cut, double length)
{
    CToolRecord tool;
    tool.name = name;
    tool.diameter = diameter;
    tool.cornerRadius = radius;
    tool.cutLength = cut;
    tool.length = length;
    tool.toolType = 1;
    tool.spindleSpeed = 12000;
    tool.plungeSpeed = 150;
    tool.feedSpeed = 600;
    tool.radialStep = 45;
    tool.verticalStep = 2;
    return tool;
}

// The tool with one value changed.
CToolRecord With(CToolRecord tool, double CToolRecord::*slot, double value)
{
    // The pointer to member picks which field to overwrite. The record is taken by value, so the
    // tool passed in is left as it was.
    tool.*slot = value;
    return tool;
}

TEST(ToolCheck, TheValuesOfATool)
{
    // The list holds two names, so a modified tool can keep its own name or collide with the
    // other's.
    CToolList list;
    list.Tools().push_back(Tool("Taken", 6, 0, 20, 50));
    list.Tools().push_back(Tool("Other", 8, 0, 20, 50));
    struct Row {
        const char* name;
        CToolRecord tool;
        int replaced; // the place of the tool modified; kNewTool for Add and Insert
        ToolCheck check;
    };
    // Both bounds are inclusive: a radius of exactly half the diameter passes, and so does a cut
    // length equal to the length. A NaN step is refused just as 0 is.
    const Row rows[] = {
        {"a good tool", Tool("New", 6, 1, 20, 50), kNewTool, ToolCheck::Ok},
        {"radius exactly half the diameter", Tool("New", 6, 3, 20, 50), kNewTool, ToolCheck::Ok},
        {"radius above half", Tool("New", 6, 3.01, 20, 50), kNewTool, ToolCheck::RadiusTooLarge},
        {"radius equal to the cut length", Tool("New", 6, 2, 2, 50), kNewTool,
         ToolCheck::RadiusNotBelowCut},
        {"cut length equal to the length", Tool("New", 6, 0, 50, 50), kNewTool, ToolCheck::Ok},
        {"cut longer than the tool", Tool("New", 6, 0, 51, 50), kNewTool, ToolCheck::CutLongerThanTool},
        {"diameter 0", Tool("New", 0, 0, 20, 50), kNewTool, ToolCheck::NoDiameter},
        {"negative radius", Tool("New", 6, -1, 20, 50), kNewTool, ToolCheck::NegativeRadius},
        {"no name", Tool("", 6, 0, 20, 50), kNewTool, ToolCheck::NoName},
        {"name too long", Tool(std::string(1024, 'n'), 6, 0, 20, 50), kNewTool, ToolCheck::NameTooLong},
        {"name taken", Tool("Taken", 6, 0, 20, 50), kNewTool, ToolCheck::NameTaken},
        {"own name kept, modified", Tool("Taken", 6, 0, 20, 50), 0, ToolCheck::Ok},
        // Two tools of one name: the second could never be chosen.
        {"name of another tool, modified", Tool("Taken", 6, 0, 20, 50), 1, ToolCheck::NameTaken},
        {"feed 0", With(Tool("New", 6, 0, 20, 50), &CToolRecord::feedSpeed, 0), kNewTool,
         ToolCheck::NoFeed},
        {"plunge negative", With(Tool("New", 6, 0, 20, 50), &CToolRecord::plungeSpeed, -1), kNewTool,
         ToolCheck::NoPlunge},
        {"spindle 0", With(Tool("New", 6, 0, 20, 50), &CToolRecord::spindleSpeed, 0), 0,
         ToolCheck::NoSpindle},
        {"radial step 0", With(Tool("New", 6, 0, 20, 50), &CToolRecord::radialStep, 0), kNewTool,
         ToolCheck::NoRadialStep},
        {"vertical step 0", With(Tool("New", 6, 0, 20, 50), &CToolRecord::verticalStep, 0), kNewTool,
         ToolCheck::NoVerticalStep},
        {"steps not a number", With(Tool("New", 6, 0, 20, 50), &CToolRecord::verticalStep, std::nan("")),
         kNewTool, ToolCheck::NoVerticalStep},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The third argument is the index of the tool being modified, or kNewTool for Add and
        // Insert. Only a modified tool may keep the name it already has.
        const ToolCheck check = CheckToolValues(row.tool, list, row.replaced);
        EXPECT_EQ(check, row.check);
        // Every refusal has its own text; a pass has none.
        EXPECT_EQ(ToolCheckText(check, row.tool).empty(), check == ToolCheck::Ok);
    }
}

// The session gathers the text of each message box the dialog shows into messages.
class ToolStoreDialogTest : public StrimoTest {
protected:
    void SetUp() override
    {
        // The session is made after the base fixture's setup and dropped before its teardown,
        // because it uses the add-in and the program folder that the base fixture provides.
        StrimoTest::SetUp();
        m_dialogs = std::make_unique<DialogSession>(messages);
    }
    void TearDown() override
    {
        m_dialogs.reset();
        StrimoTest::TearDown();
    }
    // Plays the steps one per idle turn of the dialog's modal loop.
    void Play(std::vector<std::function<void()>> steps) { m_dialogs->Play(std::move(steps)); }
    // List sends a message to the tool list box and returns the list box's answer, such as a count
    // or LB_ERR.
    static LRESULT List(HWND dialog, UINT message, WPARAM wParam = 0)
    {
        return ::SendMessageA(::GetDlgItem(dialog, kToolList), message, wParam, 0);
    }

    std::vector<std::string> messages;
    std::unique_ptr<DialogSession> m_dialogs;
};

// Opening shows the store's first tool; the buttons change the dialog's
// copy as the checks allow; OK writes it.
TEST_F(ToolStoreDialogTest, TheButtonsEditTheListAndOkWritesIt)
{
    // The store is the shipped one in the program folder, with five tools, the first of which is
    // the 3 mm flat mill.
    const std::string path = ProgramFile("Toolstore/toolstore.dat");
    CToolStoreDialog dialog(m_addin, path);
    std::string firstName, firstDiameter;
    LRESULT countAtStart = 0, countAfterDuplicate = 0, countAfterInsert = 0, selectionAfterRemove = 0;
    std::string modifiedLine;
    bool nameFits = false;
    Play({
        [&]() {
            HWND d = dialog.m_hWnd;
            countAtStart = List(d, LB_GETCOUNT);
            firstName = Text(d, 6001);
            // The Name field holds the longest of the shipped tools' names
            // whole, inside its margins.
            HWND name = ::GetDlgItem(d, 6001);
            HDC dc = ::GetDC(name);
            HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(name, WM_GETFONT, 0, 0)));
            SIZE text{};
            const std::string longest = "Flat end mill 10 mm";
            ::GetTextExtentPoint32A(dc, longest.c_str(), static_cast<int>(longest.size()), &text);
            ::SelectObject(dc, old);
            ::ReleaseDC(name, dc);
            RECT client{};
            ::GetClientRect(name, &client);
            // The name must fit with 8 pixels to spare for the edit field's margins, and a zero
            // extent counts as a failure.
            nameFits = text.cx > 0 && text.cx + 8 <= client.right - client.left;
            firstDiameter = Text(d, 6020);
            // Add with the name the first tool has: nothing happens.
            Press(d, 57671);
            countAfterDuplicate = List(d, LB_GETCOUNT);
        },
        [&]() {
            HWND d = dialog.m_hWnd;
            // Insert a new tool before the selected first one.
            SetText(d, 6001, "Slot drill 8 mm");
            SetText(d, 6020, "8");
            SetText(d, 6011, "0");
            SetText(d, 6021, "16");
            SetText(d, 6010, "60");
            Press(d, 57672);
            countAfterInsert = List(d, LB_GETCOUNT);
        },
        [&]() {
            HWND d = dialog.m_hWnd;
            // Modify the second entry to the radius half its diameter.
            Select(d, kToolList, 1);
            SetText(d, 6011, "1.5");
            Press(d, 57674);
            char line[256] = {};
            ::SendMessageA(::GetDlgItem(d, 6000), LB_GETTEXT, 1, reinterpret_cast<LPARAM>(line));
            modifiedLine = line;
            // Remove the last entry: nothing stays selected.
            Select(d, kToolList, static_cast<int>(List(d, LB_GETCOUNT)) - 1);
            // Removing the last of the six entries brings the count back to 5 and leaves no
            // selection, so LB_GETCURSEL returns LB_ERR.
            Press(d, 57673);
            selectionAfterRemove = List(d, LB_GETCURSEL);
            Press(d, IDOK);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(countAtStart, 5);
    EXPECT_EQ(firstName, "Flat end mill 3 mm");
    EXPECT_TRUE(nameFits) << "a tool's name is cut off in the Name field";
    EXPECT_EQ(firstDiameter, "3");
    EXPECT_EQ(countAfterDuplicate, 5);
    EXPECT_EQ(countAfterInsert, 6);
    EXPECT_EQ(modifiedLine, "Flat end mill 3 mm");
    EXPECT_EQ(selectionAfterRemove, LB_ERR);

    // The written store reflects all three edits: the inserted tool first, the modified radius at
    // index 1, and the removed drill gone from the end.
    CToolList written;
    ASSERT_TRUE(written.Read(path).Whole());
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[0].name, "Slot drill 8 mm");
    EXPECT_EQ(written[0].toolType, kToolTypeMill) << "the type shown when it was inserted";
    EXPECT_DOUBLE_EQ(written[1].cornerRadius, 1.5);
    EXPECT_EQ(written[4].name, "Ball nose mill 6 mm") << "the drill at the end was removed";
}

// OK that cannot write the store says so and keeps the dialog, with every
// edit, open; Cancel then closes without writing.
TEST_F(ToolStoreDialogTest, OkThatCannotWriteKeepsTheDialogOpen)
{
    // The folder does not exist, so the store starts empty and OK cannot write it.
    const std::string path = ProgramFile("no such folder/toolstore.dat");
    CToolStoreDialog dialog(m_addin, path);
    bool openAfterOk = false;
    LRESULT countAfterOk = 0;
    Play({
        [&]() {
            HWND d = dialog.m_hWnd;
            SetText(d, 6001, "Engraver");
            SetText(d, 6020, "1");
            SetText(d, 6021, "2");
            SetText(d, 6010, "40");
            // The speeds and steps of a tool that can cut.
            for (int id : {6012, 6013, 6014, 6022, 6023})
                SetText(d, id, "10");
            Press(d, 57671);
            Press(d, IDOK);
        },
        [&]() {
            // The check runs on the next idle turn, after OK's failure message, so it sees whether
            // the dialog really stayed open.
            openAfterOk = ::IsWindow(dialog.m_hWnd) != FALSE;
            countAfterOk = List(dialog.m_hWnd, LB_GETCOUNT);
            Press(dialog.m_hWnd, IDCANCEL);
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(countAfterOk, 1);
    // Only the failed save is reported, because the Add before it passed its checks.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be saved"), std::string::npos) << messages[0];
    EXPECT_FALSE(dialog.LastError().empty());
}

// A damaged store opens as an empty list and says why.
TEST_F(ToolStoreDialogTest, ADamagedStoreOpensEmptyAndSaysWhy)
{
    WriteProgramFile("Toolstore/toolstore.dat", "3\nA\n1 2 3\n");
    CToolStoreDialog dialog(m_addin, ProgramFile("Toolstore/toolstore.dat"));
    LRESULT count = -1;
    std::string label;
    Play({[&]() {
        count = List(dialog.m_hWnd, LB_GETCOUNT);
        label = Text(dialog.m_hWnd, 6002);
        Press(dialog.m_hWnd, IDCANCEL);
    }});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(count, 0);
    // Label 6002 is the Name field's caption.
    EXPECT_EQ(label, "Name") << "the labels come from the language file also for an empty store";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("line 3"), std::string::npos) << messages[0];
    EXPECT_EQ(ReadFileBytes(ProgramFile("Toolstore/toolstore.dat")), "3\nA\n1 2 3\n") << "Cancel writes nothing";
}

// Add, Insert and Modify refuse a tool with a message naming the field
// and why; the list is left as it was.
TEST_F(ToolStoreDialogTest, ARefusedToolSaysWhichFieldAndWhy)
{
    struct Row {
        const char* name;
        int button;
        std::vector<std::pair<int, const char*>> fields;
        const char* message;
    };
    // Each row runs on the shipped store with its first tool, the 3 mm mill, selected. Unset
    // fields keep that tool's values, so its cut length of 12 shows in the first message, a radius
    // of 2 exceeds half of 3, and the row with no fields makes Add reuse the selected tool's own
    // name.
    const Row rows[] = {
        {"length 0", 57671, {{6001, "New"}, {6010, "0"}}, "Cut length (12) must not be longer than Length (0)"},
        {"no name", 57671, {{6001, ""}}, "Name is empty"},
        {"name of a tool in the list", 57671, {}, "Name: a tool named \"Flat end mill 3 mm\" is in the list"},
        {"diameter 0", 57672, {{6001, "New"}, {6020, "0"}}, "Diameter (0) must be above zero"},
        {"radius above half the diameter", 57674, {{6011, "2"}}, "Radius (2) must not be more than half"},
        {"modified to the name of another tool", 57674, {{6001, "Flat end mill 6 mm"}},
         "Name: a tool named \"Flat end mill 6 mm\" is in the list"},
        {"feed 0", 57671, {{6001, "New"}, {6012, "0"}}, "Feed speed (0) must be above zero: a tool with Feed speed 0 "
                                                         "cannot cut"},
        {"plunge 0", 57671, {{6001, "New"}, {6013, "0"}}, "Plunge speed (0) must be above zero"},
        {"spindle 0", 57674, {{6014, "0"}}, "Spindle speed (0) must be above zero"},
        {"radial step 0", 57672, {{6001, "New"}, {6022, "0"}}, "Radial step (0) must be above zero"},
        {"vertical step negative", 57671, {{6001, "New"}, {6023, "-1"}}, "Vertical step (-1) must be above zero"},
        // Sizes no NC program holds: the whole number is named.
        {"diameter 1e70", 57671, {{6001, "New"}, {6020, "1e70"}},
         "Diameter 1e+70 is larger than any feature can machine: a tool's sizes must not be above 99999.999"},
        {"radius 200000", 57674, {{6011, "200000"}}, "Radius 200000 is larger than any feature"},
        {"length 1e300", 57672, {{6001, "New"}, {6010, "1e300"}}, "Length 1e+300 is larger than any feature"},
    };
    const std::string path = ProgramFile("Toolstore/toolstore.dat");
    const std::string before = ReadFileBytes(path);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a fresh dialog and an empty message list, so exactly one message is
        // expected per row.
        messages.clear();
        CToolStoreDialog dialog(m_addin, path);
        LRESULT count = 0;
        std::string firstLine;
        Play({[&]() {
            HWND d = dialog.m_hWnd;
            for (const auto& [id, text] : row.fields)
                SetText(d, id, text);
            Press(d, row.button);
            count = List(d, LB_GETCOUNT);
            char line[256] = {};
            ::SendMessageA(::GetDlgItem(d, 6000), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
            firstLine = line;
            Press(d, IDCANCEL);
        }});
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(count, 5);
        EXPECT_EQ(firstLine, "Flat end mill 3 mm");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find(row.message), std::string::npos) << messages[0];
        // The dialog's copy is unchanged even after it closes. The file bytes are compared once
        // all the rows have run.
        EXPECT_EQ(dialog.Tools()[0].name, "Flat end mill 3 mm");
    }
    EXPECT_EQ(ReadFileBytes(path), before);
}

// F1 on a control of the dialog and its Help button open the same topic in
// the chosen language's help; the dialog stays open.
TEST_F(ToolStoreDialogTest, FOneAndHelpOpenTheToolStoreTopic)
{
    CToolStoreDialog dialog(m_addin, ProgramFile("Toolstore/toolstore.dat"));
    std::vector<std::string> requests;
    // The recorder collects each requested help topic in place of opening the help.
    ScopedHelpRecorder recorder([&](const HelpRequest& request) { requests.push_back(request.requested); });
    std::vector<std::string> afterKey;
    bool openAfterKey = false;
    Play({
        [&]() {
            ::SetFocus(::GetDlgItem(dialog.m_hWnd, 6001));
            // The F1 key goes to the focused Name field. The requests are read in the next step,
            // after the modal loop has handled the key.
            InjectKey(VK_F1, KeyAction::Down);
            InjectKey(VK_F1, KeyAction::Up);
        },
        [&]() {
            afterKey = requests;
            openAfterKey = ::IsWindow(dialog.m_hWnd) != FALSE;
            Press(dialog.m_hWnd, 57670);
        },
        [&]() { Press(dialog.m_hWnd, IDCANCEL); },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The topic names the language chosen for the test, EN, and both F1 and the Help button must
    // produce exactly this string.
    const std::string topic = "help\\EN\\nuvex.chm::/khtml/toolstore.htm";
    EXPECT_EQ(afterKey, std::vector<std::string>{topic});
    EXPECT_TRUE(openAfterKey);
    EXPECT_EQ(requests, (std::vector<std::string>{topic, topic}));
}

} // namespace
