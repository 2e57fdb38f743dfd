// CToolList: the tool store file, its round trips, hostile files and
// failed writes; the shipped stores load whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/featureresult.h"
#include "platform/kernel/file_read.h"

namespace {

using namespace std::string_literals;

CToolRecord Tool(const std::string& name, int type, double diameter)
{
    CToolRecord tool;
    tool.name = name;
    tool.toolType = type;
    tool.diameter = diameter;
    tool.length = 50;
    tool.cutLength = 20;
    tool.cornerRadius = 0.5;
    tool.angle = 118;
    tool.spindleSpeed = 12000;
    tool.plungeSpeed = 150;
    tool.feedSpeed = 600;
    tool.radialStep = 45;
    tool.verticalStep = 2;
    return tool;
}

TEST(ToolStore, FileHoldsNameLineThenTypeAndTenNumbersInFileOrder)
{
    CToolList list;
    list.Tools().push_back(Tool("Flat 6", 1, 6));
    const Result<std::string> text = list.Format();
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), "1\nFlat 6\n1 6.000000 50.000000 20.000000 0.500000 118.000000 12000.000000 150.000000 "
                    "600.000000 45.000000 2.000000\n");
    CToolList empty;
    const Result<std::string> none = empty.Format();
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.value(), "0\n");
}

TEST(ToolStore, ToolsRoundTripThroughTheFile)
{
    TempFolder folder;
    CToolList list;
    list.Tools().push_back(Tool("  leading blanks and  inner ones", 1, 3));
    list.Tools().push_back(Tool("Drill 5", 2, 5));
    list.Tools().push_back(Tool("Odd type", 3, 8));
    list.Tools().push_back(Tool(std::string(1023, 'x'), 1, 1));
    const std::string path = folder.File("toolstore.dat");
    ASSERT_EQ(CodeOf(list.Save(path)), std::nullopt);
    CToolList read;
    ASSERT_EQ(read.ReadToolStore(path.c_str()), 1);
    ASSERT_EQ(read.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const CToolRecord& a = list[i];
        const CToolRecord& b = read[i];
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.toolType, a.toolType);
        const double CToolRecord::* slots[] = {&CToolRecord::verticalStep, &CToolRecord::radialStep,
                                               &CToolRecord::spindleSpeed, &CToolRecord::plungeSpeed,
                                               &CToolRecord::feedSpeed,    &CToolRecord::angle,
                                               &CToolRecord::cornerRadius, &CToolRecord::cutLength,
                                               &CToolRecord::length,       &CToolRecord::diameter};
        for (auto slot : slots)
            EXPECT_DOUBLE_EQ(b.*slot, a.*slot);
    }
    EXPECT_EQ(read.FindByName("Drill 5"), 1);
    EXPECT_EQ(read.FindByName("drill 5"), -1);
    EXPECT_EQ(read.FindByName("leading blanks and  inner ones"), -1);
}

// A file that does not match the format is read tool by tool: the tools of
// good lines are kept, and every fault is told with its line, the first one
// as the read's status.
TEST(ToolStore, AHostileFileKeepsTheGoodToolsAndSaysWhyAndWhere)
{
    const std::string values = "1 6 50 20 0 0 12000 150 600 45 2\n";
    struct Row {
        const char* name;
        std::string text;
        StrimoError status;
        int line;
        std::vector<std::string> kept;
        std::vector<int> faultLines;
    };
    const Row rows[] = {
        {"empty file", "", StrimoError::ToolStoreEmptyFile, 1, {}, {1}},
        {"count not a number", "many\n", StrimoError::ToolStoreBadCount, 1, {}, {1}},
        {"negative count", "-1\n", StrimoError::ToolStoreNegativeCount, 1, {}, {1}},
        {"count far below zero", "-9223372036854775809\nA\n" + values, StrimoError::ToolStoreNegativeCount, 1, {"A"},
         {1}},
        {"count above the most a store holds", "100001\nA\n" + values, StrimoError::ToolStoreTooManyTools, 1, {"A"},
         {1}},
        {"count far too large", "999999999999\n", StrimoError::ToolStoreTooManyTools, 1, {}, {1}},
        // A count of any size is a count: told as above the most a store
        // holds, never as no count at all.
        {"count past any number", "99999999999999999999999\n", StrimoError::ToolStoreTooManyTools, 1, {}, {1}},
        {"count of 2^63, tools follow", "9223372036854775808\nA\n" + values, StrimoError::ToolStoreTooManyTools, 1,
         {"A"}, {1}},
        {"zero byte in the count", "1\0 junk\nA\n"s + values, StrimoError::ToolStoreZeroByte, 1,
         {"A"}, {1}},
        {"zero byte in a name", "2\n" + "Power\0Mill\n"s + values + "B\n" + values,
         StrimoError::ToolStoreZeroByte, 2, {"B"}, {2}},
        {"zero byte in the values", "1\nA\n" + "1 6\0 50 20 0 0 12000 150 600 45 2\n"s,
         StrimoError::ToolStoreZeroByte, 3, {}, {3}},
        {"count not a number, tools follow", "many\nA\n" + values + "B\n" + values, StrimoError::ToolStoreBadCount, 1,
         {"A", "B"}, {1}},
        {"count beyond the tools", "3\nA\n" + values, StrimoError::ToolStoreTruncated, 4, {"A"}, {4}},
        {"name without values", "1\nA\n", StrimoError::ToolStoreTruncated, 3, {}, {3}},
        {"empty name", "1\n\n" + values, StrimoError::ToolStoreEmptyName, 2, {}, {2}},
        {"name too long", "1\n" + std::string(1024, 'n') + "\n" + values, StrimoError::ToolStoreNameTooLong, 2, {}, {2}},
        {"too few values", "1\nA\n1 6 50 20\n", StrimoError::ToolStoreBadValues, 3, {}, {3}},
        {"too many values", "1\nA\n1 6 50 20 0 0 12000 150 600 45 2 9\n", StrimoError::ToolStoreBadValues, 3, {}, {3}},
        {"value not a number", "1\nA\n1 6 50 20 0 0 fast 150 600 45 2\n", StrimoError::ToolStoreBadValues, 3, {}, {3}},
        {"value not finite", "1\nA\n1 6 50 20 0 0 nan 150 600 45 2\n", StrimoError::ToolStoreBadValues, 3, {}, {3}},
        {"type not an integer", "1\nA\n1.5 6 50 20 0 0 1 150 600 45 2\n", StrimoError::ToolStoreBadValues, 3, {}, {3}},
        // A number beyond the range the store keeps is told as out of
        // range, with its line.
        {"value of 1e400", "1\nA\n1 1e400 50 20 0 0 12000 150 600 45 2\n", StrimoError::ToolStoreValueOutOfRange, 3,
         {}, {3}},
        {"value of -1e400", "1\nA\n1 6 50 20 0 0 12000 150 600 45 -1e400\n", StrimoError::ToolStoreValueOutOfRange,
         3, {}, {3}},
        {"type beyond 32 bits", "1\nA\n4294967297 6 50 20 0 0 12000 150 600 45 2\n",
         StrimoError::ToolStoreValueOutOfRange, 3, {}, {3}},
        {"type of 2^63", "1\nA\n9223372036854775808 6 50 20 0 0 12000 150 600 45 2\n",
         StrimoError::ToolStoreValueOutOfRange, 3, {}, {3}},
        {"a word beside a value out of range", "1\nA\n1 1e400 fast 20 0 0 12000 150 600 45 2\n",
         StrimoError::ToolStoreBadValues, 3, {}, {3}},
        {"value out of range among good tools", "3\nA\n" + values + "B\n1 6 50 1e999 0 0 12000 150 600 45 2\nC\n" + values,
         StrimoError::ToolStoreValueOutOfRange, 5, {"A", "C"}, {5}},
        // A size no feature machines (above 99999.999, the largest number
        // an NC program holds), on the tool's values line.
        {"diameter of 1e70", "2\nA\n" + values + "Big\n1 1e70 50 20 0 0 12000 150 600 45 2\n",
         StrimoError::ToolStoreToolTooLarge, 5, {"A"}, {5}},
        {"radius of -2e5", "1\nA\n1 6 50 20 -2e5 0 12000 150 600 45 2\n", StrimoError::ToolStoreToolTooLarge, 3, {},
         {3}},
        {"cut length of 1e300", "1\nA\n1 6 50 1e300 0 0 12000 150 600 45 2\n", StrimoError::ToolStoreToolTooLarge, 3,
         {}, {3}},
        {"length of 100000", "1\nA\n1 6 100000 20 0 0 12000 150 600 45 2\n", StrimoError::ToolStoreToolTooLarge, 3,
         {}, {3}},
        {"good tool before a bad one", "2\nA\n" + values + "B\n1 2\n", StrimoError::ToolStoreBadValues, 5, {"A"}, {5}},
        {"one typo among good tools", "3\nA\n" + values + "B\n1 6 5O 20 0 0 12000 150 600 45 2\nC\n" + values,
         StrimoError::ToolStoreBadValues, 5, {"A", "C"}, {5}},
        {"two faults", "3\n\n" + values + "B\n" + values + "C\nbroken\n", StrimoError::ToolStoreEmptyName, 2, {"B"},
         {2, 7}},
        {"count not a number, blank lines between tools", "many\n\n\n\n\nA\n" + values + "\n\n",
         StrimoError::ToolStoreBadCount, 1, {"A"}, {1, 2, 4}},
        {"text after the last tool", "1\nA\n" + values + "\nleft over\n", StrimoError::ToolStoreExtraLines, 5, {"A"}, {5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CToolList list;
        list.Tools().push_back(Tool("stale", 1, 1));
        const ToolStoreReadResult result = list.Parse(row.text);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.line, row.line);
        const Error first = result.FirstError("/p/toolstore.dat");
        EXPECT_EQ(first.code, row.status);
        EXPECT_EQ(first.context, "/p/toolstore.dat, line " + std::to_string(row.line));
        EXPECT_TRUE(result.Damaged());
        std::vector<std::string> kept;
        for (const CToolRecord& tool : list.Tools())
            kept.push_back(tool.name);
        EXPECT_EQ(kept, row.kept);
        std::vector<int> lines;
        for (const ToolStoreProblem& problem : result.problems)
            lines.push_back(problem.line);
        EXPECT_EQ(lines, row.faultLines);
        // The message names the file and every faulty line.
        const std::string message = ToolStoreReadMessage("/p/toolstore.dat", result);
        EXPECT_EQ(message.rfind("/p/toolstore.dat, line " + std::to_string(row.line) + ": ", 0), 0u) << message;
        for (int line : row.faultLines)
            EXPECT_NE(message.find("line " + std::to_string(line) + ": "), std::string::npos) << message;
    }
}

// A tool too large for any feature is told by its name, its line and its
// size, the whole number.
TEST(ToolStore, AToolTooLargeIsToldByNameLineAndSize)
{
    CToolList list;
    const ToolStoreReadResult read = list.Parse("1\nHuge mill\n1 1e70 50 20 0 0 12000 150 600 45 2\n");
    EXPECT_EQ(read.status, StrimoError::ToolStoreToolTooLarge);
    EXPECT_EQ(ToolStoreReadMessage("/p/toolstore.dat", read),
              "/p/toolstore.dat, line 3: " + std::string(StrimoErrorMessage(StrimoError::ToolStoreToolTooLarge)) +
                  ", \"Huge mill\" has Diameter 1e+70");
}

// The message of a store with many faulty lines names the first five and
// counts the others, in the words the settings and language files use.
TEST(ToolStore, AMessageNamesTheFirstFaultyLinesAndCountsTheOthers)
{
    const std::string values = "1 6 50 20 0 0 12000 150 600 45 2\n";
    struct Row {
        size_t faulty;
        std::string end; // what the message ends with
    };
    const Row rows[] = {
        {5, "line 10: " + std::string(StrimoErrorMessage(StrimoError::ToolStoreEmptyName))},
        {6, "line 10: " + std::string(StrimoErrorMessage(StrimoError::ToolStoreEmptyName)) +
                "; ... and 1 more faulty line of the tool store \"/p/toolstore.dat\""},
        {7, "; ... and 2 more faulty lines of the tool store \"/p/toolstore.dat\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faulty);
        // Every tool without a name: a fault on each name line.
        std::string text = std::to_string(row.faulty) + "\n";
        for (size_t i = 0; i < row.faulty; ++i)
            text += "\n" + values;
        CToolList list;
        const ToolStoreReadResult read = list.Parse(text);
        ASSERT_EQ(read.problems.size(), row.faulty);
        const std::string message = ToolStoreReadMessage("/p/toolstore.dat", read);
        ASSERT_GE(message.size(), row.end.size());
        EXPECT_EQ(message.substr(message.size() - row.end.size()), row.end) << message;
        EXPECT_EQ(message.find("line 12: "), std::string::npos) << "only five are named: " << message;
    }
}

TEST(ToolStore, LineEndsOfOtherSystemsAByteOrderMarkAndAMissingLastLineEndRead)
{
    for (const std::string text : {"1\r\nA\r\n1 6 50 20 0 0 12000 150 600 45 2",
                                   "\xEF\xBB\xBF" "1\nA\n1 6 50 20 0 0 12000 150 600 45 2\n"}) {
        SCOPED_TRACE(text);
        CToolList list;
        EXPECT_TRUE(list.Parse(text).Whole());
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name, "A");
    }
    // A mark alone is an empty store, not a store without a count.
    CToolList list;
    EXPECT_EQ(list.Parse("\xEF\xBB\xBF").status, StrimoError::ToolStoreEmptyFile);
}

// Every value reads back as the same double, however many decimals it
// takes; ordinary values keep their six decimals.
TEST(ToolStore, EveryValueReadsBackExactly)
{
    const double values[] = {0.0000004, 60.123456789, 0.1, 1.0 / 3.0, 6.0, -2.5, 1e300, 4.9e-324, 123456789012.25,
                             1e15 + 0.5, -0.0};
    for (double value : values) {
        SCOPED_TRACE(value);
        CToolList list;
        list.Tools().push_back(Tool("A", 1, 6));
        // Angle and step keep any number; the sizes are bounded.
        list[0].angle = value;
        list[0].verticalStep = value;
        const Result<std::string> text = list.Format();
        ASSERT_TRUE(text.ok());
        EXPECT_EQ(text.value().find('e'), std::string::npos) << "fixed notation: " << text.value();
        CToolList read;
        ASSERT_TRUE(read.Parse(text.value()).Whole()) << text.value();
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(std::memcmp(&read[0].angle, &value, sizeof value), 0) << text.value();
        EXPECT_EQ(std::memcmp(&read[0].verticalStep, &value, sizeof value), 0) << text.value();
    }
    CToolList list;
    list.Tools().push_back(Tool("A", 1, 0.0000004));
    list[0].cutLength = 60.123456789;
    EXPECT_EQ(list.Format().value(), "1\nA\n1 0.0000004 50.000000 60.123456789 0.500000 118.000000 12000.000000 "
                                     "150.000000 600.000000 45.000000 2.000000\n");
}

// Tools are chosen by name, so a second tool of a name could never be used:
// it is kept under a free name, "name (2)" or the next number free, and
// told by the line of its name; a list holding two of a name is not saved.
TEST(ToolStore, ASecondToolOfANameIsKeptUnderANewName)
{
    const std::string values = "1 6 60 20 0 0 12000 200 600 45 2\n";
    CToolList list;
    const ToolStoreReadResult read =
        list.Parse("5\nA\n" + values + "A (2)\n" + values + "A\n" + values + "A\n" + values + "A (2)\n" + values);
    ASSERT_EQ(list.size(), 5u);
    const std::vector<std::string> names = {list[0].name, list[1].name, list[2].name, list[3].name, list[4].name};
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A (2)", "A (3)", "A (4)", "A (2) (2)"}));
    ASSERT_EQ(read.problems.size(), 3u);
    EXPECT_EQ(read.status, StrimoError::ToolStoreDuplicateName);
    const int lines[] = {6, 8, 10};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.problems[i].status, StrimoError::ToolStoreDuplicateName);
        EXPECT_EQ(read.problems[i].line, lines[i]);
    }
    const std::string message = ToolStoreReadMessage("toolstore.dat", read);
    EXPECT_NE(message.find("line 6: a tool has the name of a tool before it in the tool store, it is kept as \"A (3)\""),
              std::string::npos)
        << message;
    EXPECT_TRUE(read.Damaged()) << "kept aside before it is rewritten";
    // The renamed list saves and reads back whole.
    const Result<std::string> text = list.Format();
    ASSERT_TRUE(text.ok());
    CToolList again;
    EXPECT_TRUE(again.Parse(text.value()).Whole());

    // A name cut to make room for its number.
    const std::string longest(kMaxToolNameLength, 'L');
    CToolList longNames;
    longNames.Parse("2\n" + longest + "\n" + values + longest + "\n" + values);
    ASSERT_EQ(longNames.size(), 2u);
    EXPECT_EQ(longNames[1].name, std::string(kMaxToolNameLength - 4, 'L') + " (2)");

    // A whole store of one name reads (the renaming does not search the
    // list for each tool).
    std::string many = std::to_string(kMaxToolCount) + "\n";
    for (long i = 0; i < kMaxToolCount; ++i)
        many += "A\n" + values;
    CToolList manyRead;
    EXPECT_EQ(manyRead.Parse(many).problems.size(), static_cast<size_t>(kMaxToolCount) - 1);
    EXPECT_EQ(manyRead[manyRead.size() - 1].name, "A (" + std::to_string(kMaxToolCount) + ")");

    CToolList twins;
    twins.Tools().assign(2, Tool("A", 1, 1));
    const Result<std::string> refused = twins.Format();
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, StrimoError::ToolStoreDuplicateName);
    EXPECT_NE(refused.error().context.find("tool 2"), std::string::npos) << refused.error().context;
}

TEST(ToolStore, AMissingFileGivesAnEmptyList)
{
    TempFolder folder;
    CToolList list;
    list.Tools().push_back(Tool("stale", 1, 1));
    EXPECT_EQ(list.ReadToolStore(folder.File("none.dat").c_str()), 0);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.Read(folder.File("none.dat")).status, StrimoError::ToolStoreMissing);
    // A folder in the store's place, and a path through a file, cannot be
    // opened; the reason comes with the status.
    std::filesystem::create_directory(folder.File("folder.dat"));
    WriteFileBytes(folder.File("plain"), "0\n");
    for (const std::string& path : {folder.File("folder.dat"), folder.File("plain/toolstore.dat")}) {
        SCOPED_TRACE(path);
        const ToolStoreReadResult read = list.Read(path);
        EXPECT_EQ(read.status, StrimoError::ToolStoreCannotOpen);
        EXPECT_FALSE(read.reason.empty());
        EXPECT_FALSE(read.Damaged());
        EXPECT_NE(ToolStoreReadMessage(path, read).find(read.reason), std::string::npos);
        EXPECT_EQ(read.FirstError(path).context, path + ": " + read.reason);
    }
}

// Another running program writes the store by putting a new file in the
// old one's place; one that does so while the store is read has its new
// version read, as the settings file's is. A store that changes at every
// read is told, with how, and gives no tools.
TEST(ToolStore, AStoreReplacedWhileItIsReadIsReadAgain)
{
    const auto version = [](int number) {
        return "1\nTool " + std::to_string(number) + "\n1 6 50 20 0 0 12000 150 600 45 2\n";
    };
    struct Row {
        const char* name;
        int replaced; // how many reads the file is replaced during
        int read;     // the version read, or 0 for none with the change told
    };
    const Row rows[] = {
        {"left alone", 0, 1},
        {"replaced once", 1, 2},
        {"replaced twice", 2, 3},
        {"replaced at every read", 1000, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder folder;
        const std::string path = folder.File("toolstore.dat");
        WriteFileBytes(path, version(1));
        int replacements = 0;
        SetFileReadBlockHook([&](uint64_t) {
            if (replacements >= row.replaced)
                return;
            ++replacements;
            WriteFileBytes(path + ".next", version(replacements + 1));
            std::filesystem::rename(path + ".next", path);
        });
        CToolList list;
        const ToolStoreReadResult read = list.Read(path);
        SetFileReadBlockHook(nullptr);
        if (row.read != 0) {
            EXPECT_TRUE(read.Whole()) << ToolStoreReadMessage(path, read);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].name, "Tool " + std::to_string(row.read));
        } else {
            EXPECT_TRUE(list.empty());
            EXPECT_EQ(read.status, StrimoError::ToolStoreCannotOpen);
            EXPECT_NE(ToolStoreReadMessage(path, read).find("another file took its name"), std::string::npos)
                << ToolStoreReadMessage(path, read);
            EXPECT_EQ(replacements, kReadsOfAChangingFile);
        }
    }
}

// A name the format cannot hold is refused before anything is written, and
// a write that cannot finish leaves the old file as it was.
TEST(ToolStore, AFailedWriteKeepsTheOldFile)
{
    TempFolder folder;
    const std::string path = folder.File("toolstore.dat");
    WriteFileBytes(path, "0\n");
    struct Row {
        const char* name;
        std::string toolName;
        StrimoError status;
    };
    const Row rows[] = {
        {"line break in a name", "two\nlines", StrimoError::ToolStoreUnsavableName},
        {"carriage return in a name", "two\rlines", StrimoError::ToolStoreUnsavableName},
        {"empty name", "", StrimoError::ToolStoreUnsavableName},
        {"name too long", std::string(1024, 'n'), StrimoError::ToolStoreUnsavableName},
        {"zero byte in a name", "Power\0Mill"s, StrimoError::ToolStoreUnsavableName},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CToolList list;
        list.Tools().push_back(Tool(row.toolName, 1, 1));
        EXPECT_EQ(CodeOf(list.Save(path)), row.status);
        EXPECT_EQ(list.Write(path.c_str()), 0);
        EXPECT_EQ(ReadFileBytes(path), "0\n");
    }
    // A list longer than a store holds would read back as a damaged store.
    CToolList many;
    for (long i = 0; i <= kMaxToolCount; ++i)
        many.Tools().push_back(Tool("T" + std::to_string(i), 1, 1));
    EXPECT_EQ(CodeOf(many.Save(path)), StrimoError::ToolStoreTooManyTools);
    EXPECT_EQ(ReadFileBytes(path), "0\n");
    many.Tools().pop_back();
    for (size_t i = 0; i < many.size(); ++i)
        many[i].name = "A" + std::to_string(i); // names are unique in a store
    CToolList readMany;
    ASSERT_TRUE(readMany.Parse(many.Format().value()).Whole());
    EXPECT_EQ(readMany.size(), static_cast<size_t>(kMaxToolCount));
    CToolList good;
    good.Tools().push_back(Tool("A", 1, 1));
    // A failed write names the file, the step that failed and the system's
    // reason, and leaves nothing behind.
    std::filesystem::create_directory(folder.File("taken"));
    const std::pair<std::string, std::string> failures[] = {
        {folder.File("no such folder/toolstore.dat"),
         "cannot be written: no file can be made in its folder (No such file or directory)"},
        {folder.File("taken"), "is a folder, not a file"},
    };
    for (const auto& [target, step] : failures) {
        SCOPED_TRACE(target);
        const Status saved = good.Save(target);
        EXPECT_EQ(CodeOf(saved), StrimoError::ToolStoreCannotWrite);
        if (!saved.ok()) {
            EXPECT_EQ(saved.error().context.rfind(target + ": " + step, 0), 0u) << saved.error().context;
        }
    }
    EXPECT_EQ(FolderSnapshot(folder.Path()),
              (std::map<std::string, std::string>{{"taken", "<folder>"}, {"toolstore.dat", "0\n"}}));
}

TEST(ToolStore, TheShippedStoresLoadWhole)
{
    CToolList tools;
    ASSERT_TRUE(tools.Read(SourcePath("resources/Toolstore/toolstore.dat")).Whole());
    EXPECT_GE(tools.size(), 3u);
    size_t mills = 0;
    for (const CToolRecord& tool : tools.Tools()) {
        SCOPED_TRACE(tool.name);
        mills += tool.toolType == kToolTypeMill ? 1 : 0;
        EXPECT_GT(tool.diameter, 0.0);
        EXPECT_LE(2 * tool.cornerRadius - 1e-9, tool.diameter);
        EXPECT_LT(tool.cornerRadius, tool.cutLength);
        EXPECT_LE(tool.cutLength, tool.length);
        EXPECT_GT(tool.spindleSpeed, 0.0);
        EXPECT_GT(tool.feedSpeed, 0.0);
        EXPECT_GT(tool.plungeSpeed, 0.0);
        EXPECT_GT(tool.verticalStep, 0.0);
        EXPECT_GT(tool.radialStep, 0.0);
    }
    EXPECT_GE(mills, 3u);
    const Result<std::string> text = tools.Format();
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(text.value(), ReadFileBytes(SourcePath("resources/Toolstore/toolstore.dat"))) << "written as it is shipped";

    CPostprocessorList machines;
    ASSERT_EQ(CodeOf(machines.Read(SourcePath("resources/Toolstore/poststore.dat").c_str())), std::nullopt);
    ASSERT_EQ(machines.GetCount(), 2);
    EXPECT_EQ(machines[0].name, "Power Control CNC");
    EXPECT_EQ(machines[1].name, "Siemens 3Axis Milling");
    EXPECT_EQ(machines.GetCurrent(), 0);
    TempFolder folder;
    ASSERT_EQ(CodeOf(machines.Write(folder.File("poststore.dat").c_str())), std::nullopt);
    EXPECT_EQ(ReadFileBytes(folder.File("poststore.dat")),
              ReadFileBytes(SourcePath("resources/Toolstore/poststore.dat")));
}

} // namespace
