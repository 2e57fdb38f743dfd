// Tests of the machine store: golden files written and read byte for byte,
// the current-entry rules, and hostile files that load nothing and say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "addins/milling/features/postprocessorlist.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

using namespace std::string_literals;

// Tests the machine store: saving writes the same bytes as a fixture, and reading accepts CR LF
// line ends and switches spread over lines. Names must round-trip up to kMaxMachineNameLength,
// names that could not be read back are refused while the old file stays, and damaged files keep
// their good entries and record each faulty line. Machine builds an entry, TwoMachines a two-entry
// list, and ExpectSame compares all five fields. Read returns a Status whose context names the
// file and the first faulty line, and LastRead keeps the problems and the reason. Save and Load
// return 1 on success and 0 on failure.
std::string FixturePath(const std::string& name)
{
    // Fixtures are found under the source directory the build passes in, so the tests run from any
    // working directory.
    return std::string(NUVEX_TEST_SOURCE_DIR) + "/addins/milling/features/tests/fixtures/" + name;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps CR, LF and zero bytes as they are, so a golden-file comparison is exact.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The arguments come in the order of the fields: modal, separator, current, then lineNumbers.
CPostprocessorSettings Machine(const std::string& name, int modal, int separator, int current, int lineNumbers)
{
    CPostprocessorSettings entry;
    entry.name = name;
    entry.modal = modal;
    entry.separator = separator;
    entry.current = current;
    entry.lineNumbers = lineNumbers;
    return entry;
}

void ExpectSame(const CPostprocessorSettings& a, const CPostprocessorSettings& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.modal, b.modal);
    EXPECT_EQ(a.separator, b.separator);
    EXPECT_EQ(a.current, b.current);
    EXPECT_EQ(a.lineNumbers, b.lineNumbers);
}

// The first entry is current and the two entries have opposite switches, so a swapped or shifted
// field shows up in ExpectSame.
CPostprocessorList TwoMachines()
{
    CPostprocessorList list;
    list.Entries().push_back(Machine("Power Control CNC", 1, 0, 1, 0));
    list.Entries().push_back(Machine("Siemens 3Axis Milling", 0, 1, 0, 1));
    return list;
}

}  // namespace

TEST(MachineStore, WritesAndReadsTheGoldenFile)
{
    TempFolder folder;
    const std::string path = folder / "poststore.dat";
    ASSERT_EQ(TwoMachines().Save(path.c_str()), 1);
    EXPECT_EQ(ReadText(path), ReadText(FixturePath("poststore_two.dat")));

    CPostprocessorList loaded;
    // CodeOf gives nullopt when the read succeeded.
    ASSERT_EQ(CodeOf(loaded.Read(FixturePath("poststore_two.dat").c_str())), std::nullopt);
    ASSERT_EQ(loaded.GetCount(), 2);
    ExpectSame(loaded[0], TwoMachines()[0]);
    ExpectSame(loaded[1], TwoMachines()[1]);
    EXPECT_EQ(loaded.FindByName("Siemens 3Axis Milling"), 1);
    // Lookup is case-sensitive and gives -1 when no name matches.
    EXPECT_EQ(loaded.FindByName("siemens 3axis milling"), -1);

    // The same file written on another system, with CR LF line ends and the
    // switches spread over other lines, reads the same.
    folder.Write("crlf.dat", "2\r\nPower Control CNC\r\n1\r\n0 1 0\r\nSiemens 3Axis Milling\r\n0 1\r\n0\r\n1\r\n");
    CPostprocessorList crlf;
    ASSERT_EQ(CodeOf(crlf.Read((folder / "crlf.dat").c_str())), std::nullopt);
    ASSERT_EQ(crlf.GetCount(), 2);
    ExpectSame(crlf[0], TwoMachines()[0]);
    ExpectSame(crlf[1], TwoMachines()[1]);
}

TEST(MachineStore, NamesRoundTripUpToTheLimit)
{
    const struct {
        const char* name;
        std::string machine;
    } kCases[] = {
        {"blanks_inside_and_around", "  my  mill  "},
        {"empty_name", ""},
        {"longest_name", std::string(kMaxMachineNameLength, 'm')},
        {"carriage_return_inside", "mill\rone"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "poststore.dat";
        CPostprocessorList list;
        // The entry after the unusual name shows that reading picks up again in the right place.
        list.Entries().push_back(Machine(c.machine, 1, 1, 1, 1));
        list.Entries().push_back(Machine("after", 0, 0, 0, 0));
        ASSERT_EQ(list.Save(path.c_str()), 1);
        CPostprocessorList loaded;
        ASSERT_EQ(CodeOf(loaded.Read(path.c_str())), std::nullopt);
        ASSERT_EQ(loaded.GetCount(), 2);
        ExpectSame(loaded[0], list[0]);
        ExpectSame(loaded[1], list[1]);
        // One byte more than the longest name leaves room for the terminating zero.
        char buffer[kMaxMachineNameLength + 1];
        EXPECT_EQ(loaded[0].GetName(buffer), 1);
        EXPECT_EQ(std::string(buffer), c.machine);
    }
}

// A byte-order mark before the count is no part of the store.
TEST(MachineStore, AByteOrderMarkIsPassedOver)
{
    TempFolder folder;
    folder.Write("marked.dat", "\xEF\xBB\xBF" "1\nPower Control CNC\n1 0\n1\n0\n");
    CPostprocessorList list;
    ASSERT_EQ(CodeOf(list.Read((folder / "marked.dat").c_str())), std::nullopt);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0].name, "Power Control CNC");
}

TEST(MachineStore, RefusesToSaveNamesItCouldNotReadBack)
{
    TempFolder folder;
    const std::string path = folder / "poststore.dat";
    folder.Write("poststore.dat", "kept");
    // The names are one over the length limit, one with a line break, one with a zero byte, and
    // one ending in CR, which would be taken as part of a CR LF line end. The zero-byte name needs
    // the s suffix so the string keeps the zero.
    const std::string kNames[] = {std::string(kMaxMachineNameLength + 1, 'x'), "two\nlines",
                                  "zero\0byte"s, "carriage return at the end\r"};
    for (const std::string& name : kNames) {
        CPostprocessorList list = TwoMachines();
        list[1].name = name;
        EXPECT_EQ(CodeOf(list.Write(path.c_str())), FeatureError::MachineStoreUnsavableName);
        EXPECT_EQ(ReadText(path), "kept") << "the old file stays";
    }
    CPostprocessorList list = TwoMachines();
    // Write does not create the folder, so a path into a missing folder cannot be written.
    EXPECT_EQ(CodeOf(list.Write((folder / "missing/poststore.dat").c_str())), FeatureError::MachineStoreCannotWrite);
}

TEST(MachineStore, CurrentEntryOrDefaultMachine)
{
    struct CurrentCase {
        const char* name;
        std::vector<int> currentFlags;
        int current;
        const char* machine;
    };
    // With no entry marked, GetCurrent gives the count itself (2 for two entries). With several
    // marked, the first one wins. With none, the default machine has an empty name and every
    // switch 0.
    const CurrentCase kCases[] = {
        {"empty_store", {}, 0, ""},
        {"none_current", {0, 0}, 2, ""},
        {"second_current", {0, 1}, 1, "m1"},
        {"two_current_first_wins", {0, 1, 1}, 1, "m1"},
    };
    for (const CurrentCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CPostprocessorList list;
        for (size_t i = 0; i < c.currentFlags.size(); ++i) {
            std::string name = "m";
            name += std::to_string(i);
            list.Entries().push_back(Machine(name, 1, 1, c.currentFlags[i], 1));
        }
        EXPECT_EQ(list.GetCurrent(), c.current);
        const CPostprocessorSettings chosen = list.GetCurrentOrDefault();
        EXPECT_EQ(chosen.name, c.machine);
        // Every entry here has its switches at 1, so 0 shows that the default machine was chosen.
        const int switches = std::string(c.machine).empty() ? 0 : 1;
        EXPECT_EQ(chosen.modal, switches);
        EXPECT_EQ(chosen.separator, switches);
        EXPECT_EQ(chosen.lineNumbers, switches);
    }

    CPostprocessorList fromFile;
    // An empty store is a valid file: Load gives 1 and the count is 0.
    ASSERT_EQ(fromFile.Load(FixturePath("poststore_empty.dat").c_str()), 1);
    EXPECT_EQ(fromFile.GetCount(), 0);
    EXPECT_EQ(fromFile.GetCurrent(), 0);
    CPostprocessorList missing;
    EXPECT_EQ(missing.Load(FixturePath("no_such_store.dat").c_str()), 0);
    EXPECT_EQ(missing.GetCurrentOrDefault().modal, 0);
}

// A file that does not match the format is read entry by entry: the
// entries of good lines are kept, and every fault is told with its line, the
// first one as the read's status.
TEST(MachineStore, HostileFilesKeepTheGoodEntriesAndSayWhyAndWhere)
{
    // One character over the limit, so each name line holding it is refused.
    const std::string longName(kMaxMachineNameLength + 1, 'n');
    struct HostileCase {
        const char* name;
        std::string text;
        FeatureError status;
        int entriesKept;
        std::vector<int> lines;
    };
    const HostileCase kCases[] = {
        {"empty_file", "", FeatureError::MachineStoreEmptyFile, 0, {1}},
        {"white_space_only", " \n\n", FeatureError::MachineStoreEmptyFile, 0, {1}},
        {"count_not_a_number", "two\nmill\n1 0\n1\n0\n", FeatureError::MachineStoreBadCount, 1, {1}},
        // A whole number out of range is told as such, not as no count.
        {"negative_count", "-1\nmill\n1 0\n1\n0\n", FeatureError::MachineStoreCountOutOfRange, 1, {1}},
        {"count_overflows", "99999999999999999999999\n", FeatureError::MachineStoreCountOutOfRange, 0, {1}},
        {"count_of_2_to_the_63", "9223372036854775808\nmill\n1 0\n1\n0\n", FeatureError::MachineStoreCountOutOfRange,
         1, {1}},
        {"name_line_too_long", "1\n" + longName + "\n1 0\n1\n0\n", FeatureError::MachineStoreNameTooLong, 0, {2}},
        {"long_name_after_a_good_entry", "2\nmill\n1 0\n1\n0\n" + longName + "\n1 0\n1\n0\n",
         FeatureError::MachineStoreNameTooLong, 1, {6}},
        {"switch_not_a_number", "1\nmill\n1 x\n1\n0\n", FeatureError::MachineStoreBadSwitch, 0, {3}},
        {"switch_out_of_range", "1\nmill\n1 4294967296\n1\n0\n", FeatureError::MachineStoreSwitchOutOfRange, 0, {3}},
        {"switch_of_2_to_the_63", "2\nA\n1 0\n9223372036854775808\n0\nB\n0 1\n0\n1\n",
         FeatureError::MachineStoreSwitchOutOfRange, 1, {4}},
        {"switch_far_below_zero", "1\nmill\n-99999999999999999999 0\n1\n0\n", FeatureError::MachineStoreSwitchOutOfRange,
         0, {3}},
        {"bad_entry_between_good_ones", "3\nA\n1 0\n1\n0\nB\n1 0\nbroken\n0\nC\n0 1\n0\n1\n",
         FeatureError::MachineStoreBadSwitch, 2, {8}},
        {"two_bad_entries", "3\nA\n1 x\n1\n0\nB\n1 0\n0\n0\nC\n0 1\n?\n1\n", FeatureError::MachineStoreBadSwitch, 1,
         {3, 12}},
        {"numbers_run_past_the_entry", "2\nA\n1\n\n\n\n\nx\nB\n0 1\n0\n1\n", FeatureError::MachineStoreBadSwitch, 1, {8}},
        {"huge_count_few_entries", "1000000000000\nmill\n1 0\n1\n0\n", FeatureError::MachineStoreTruncated, 1, {6}},
        {"ends_inside_an_entry", "1\nmill\n1 0\n", FeatureError::MachineStoreTruncated, 0, {4}},
        {"ends_after_the_count", "3\n", FeatureError::MachineStoreTruncated, 0, {2}},
        {"text_after_the_last_entry", "1\nmill\n1 0\n1\n0\nleft over\n", FeatureError::MachineStoreExtraText, 1, {6}},
        // A zero byte would cut a name or a switch short wherever it is
        // read as a C string: the entry that holds one is left out.
        {"zero_byte_in_a_name", "2\nPower\0Control\n1 0\n1\n0\nB\n0 1\n0\n1\n"s,
         FeatureError::MachineStoreZeroByte, 1, {2}},
        {"zero_byte_between_switches", "2\nA\n1\0 0\n1\n0\nB\n0 1\n0\n1\n"s,
         FeatureError::MachineStoreZeroByte, 1, {3}},
        {"zero_byte_after_the_last_switch", "2\nA\n1 0\n1\n0\0\nB\n0 1\n0\n1\n"s,
         FeatureError::MachineStoreZeroByte, 1, {5}},
        {"zero_byte_after_the_count", "1\0\nA\n1 0\n1\n0\n"s, FeatureError::MachineStoreZeroByte,
         1, {1}},
    };
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write("poststore.dat", c.text);
        // The list starts with two entries, so entriesKept shows that Read replaces the list
        // rather than adding to it.
        CPostprocessorList list = TwoMachines();
        const Status read = list.Read((folder / "poststore.dat").c_str());
        EXPECT_EQ(CodeOf(read), c.status);
        // The error names the file and the first faulty line.
        if (!read.ok()) {
            EXPECT_EQ(read.error().context, (folder / "poststore.dat") + ", line " + std::to_string(c.lines.front()));
        }
        EXPECT_EQ(list.GetCount(), c.entriesKept);
        EXPECT_TRUE(list.LastRead().Damaged());
        std::vector<int> lines;
        for (const MachineStoreProblem& problem : list.LastRead().problems)
            lines.push_back(problem.line);
        EXPECT_EQ(lines, c.lines);
        // The message uses the path it is given and starts with that path, the first faulty line
        // and ": ".
        const std::string message = MachineStoreReadMessage("/p/poststore.dat", list.LastRead());
        EXPECT_EQ(message.rfind("/p/poststore.dat, line " + std::to_string(c.lines.front()) + ": ", 0), 0u) << message;
        // Load gives 1 even for a damaged file, because the file could be opened.
        EXPECT_EQ(list.Load((folder / "poststore.dat").c_str()), 1) << "the file was opened";
    }
}

// The message of a store with many faulty entries names the first five
// faulty lines and counts the others, in the words the settings and
// language files use.
TEST(MachineStore, AMessageNamesTheFirstFaultyLinesAndCountsTheOthers)
{
    struct Row {
        size_t faulty;
        std::string end; // what the message ends with
    };
    // Entry i's switch line is 3 + 4i, so the fifth faulty line is 19 and a sixth would be 23.
    // After the fifth, the message counts the rest, with "line" or "lines" to match.
    const Row rows[] = {
        {5, "line 19: " + std::string(FeatureErrorMessage(FeatureError::MachineStoreZeroByte))},
        {6, "line 19: " + std::string(FeatureErrorMessage(FeatureError::MachineStoreZeroByte)) +
                "; ... and 1 more faulty line of the machine store \"/p/poststore.dat\""},
        {7, "; ... and 2 more faulty lines of the machine store \"/p/poststore.dat\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.faulty);
        // Every entry with a zero byte in its modal separator line.
        std::string text = std::to_string(row.faulty) + "\n";
        for (size_t i = 0; i < row.faulty; ++i)
            text += "E" + std::to_string(i) + "\n1\0 0\n1\n0\n"s;
        TempFolder folder;
        folder.Write("poststore.dat", text);
        CPostprocessorList list;
        (void)list.Read((folder / "poststore.dat").c_str());
        ASSERT_EQ(list.LastRead().problems.size(), row.faulty);
        const std::string message = MachineStoreReadMessage("/p/poststore.dat", list.LastRead());
        ASSERT_GE(message.size(), row.end.size());
        EXPECT_EQ(message.substr(message.size() - row.end.size()), row.end) << message;
        EXPECT_EQ(message.find("line 23: "), std::string::npos) << "only five are named: " << message;
    }
}

// A missing store, a folder in its place and a path through a file are not
// faults of the text: nothing is read, and the status and reason say why.
TEST(MachineStore, AStoreThatCannotBeOpenedSaysWhy)
{
    TempFolder folder;
    folder.Write("plain", "0\n");
    // A folder takes the store's name, and "plain" is a file, so a path through it cannot be
    // opened.
    std::filesystem::create_directory(folder / "poststore.dat");
    struct Case {
        const char* name;
        std::string path;
        FeatureError status;
    };
    const Case kCases[] = {
        {"missing", folder / "none.dat", FeatureError::MachineStoreMissing},
        {"a_folder_in_its_place", folder / "poststore.dat", FeatureError::MachineStoreCannotOpen},
        {"a_path_through_a_file", (folder / "plain") + "/poststore.dat", FeatureError::MachineStoreCannotOpen},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CPostprocessorList list = TwoMachines();
        const Status read = list.Read(c.path.c_str());
        EXPECT_EQ(CodeOf(read), c.status);
        if (!read.ok()) {
            // The status context includes the reason recorded by LastRead.
            EXPECT_NE(read.error().context.find(list.LastRead().reason), std::string::npos) << read.error().context;
        }
        EXPECT_EQ(list.GetCount(), 0);
        // A file that cannot be opened is not damaged, yet it still has a reason, and Load gives
        // 0.
        EXPECT_FALSE(list.LastRead().Damaged());
        EXPECT_FALSE(list.LastRead().reason.empty());
        EXPECT_EQ(list.Load(c.path.c_str()), 0);
    }
}

TEST(MachineStore, AssignmentCopiesEveryField)
{
    CPostprocessorSettings target = Machine("old", 0, 0, 0, 0);
    // Switch values 1 to 4 are all different, so a field copied from the wrong member would fail
    // ExpectSame.
    const CPostprocessorSettings source = Machine("new machine", 1, 2, 3, 4);
    target = source;
    ExpectSame(target, source);
    const CPostprocessorSettings copy(source);
    ExpectSame(copy, source);
}
