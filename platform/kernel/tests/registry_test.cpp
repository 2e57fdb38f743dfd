// The registry stand-in: values kept across the file, its text form, atomic
// rewrites, isolation through NUVEX_CONFIG_DIR and damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/tests/ordinary_user.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/registry_store.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

// Closes a key handle at the end of a scope.
class Key {
public:
    // A Key starts with no handle, so one that no open or create call ever filled closes nothing
    // at the end of its scope.
    Key() = default;
    ~Key()
    {
        // A failed open or create leaves the handle null, as the unwritable-change test checks, so
        // such a Key is skipped here rather than closed.
        if (m_key != nullptr) {
            RegCloseKey(m_key);
        }
    }
    // Copies are refused so each handle is closed by one Key only.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Gives the Reg* open and create calls the address to write the new handle into; the
    // destructor then closes whatever they left there.
    HKEY* Receive() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

std::string QueryText(HKEY key, const char* name)
{
    char buffer[256] = {};
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return "<none>";
    }
    // The size the query reports counts the terminating NUL, so size - 1 drops it: a stored
    // "12345" reports 6 and yields five characters.
    return std::string(buffer, size - 1);
}

// Sends size() + 1 bytes so the terminator is stored with the text; "12345" goes in as 6 bytes,
// the size EnumerationAndSizes reads back.
LONG SetText(HKEY key, const char* name, const std::string& text)
{
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Passes exactly the DWORD's own bytes; a REG_DWORD of another length is refused, as
// EnumerationAndSizes shows with a length of 2.
LONG SetNumber(HKEY key, const char* name, DWORD number)
{
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

// Gives 0 when the path cannot be stat'ed, which the rewrite test treats as no file; a rename into
// place gives the path a new inode, while rewriting in place keeps the old one.
ino_t InodeOf(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

using Registry = IsolatedRegistry;

// Each value type is written through the Reg* functions, then read twice: from the file by the
// loader alone, and back through the functions with other letter case.
TEST_F(Registry, ValuesOfEveryTypeSurviveTheFile)
{
    {
        Key key;
        DWORD disposition = 0;
        // The fixture's registry starts empty, so the key must come back as newly created.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Local AppWizard-Generated Applications\\nuvex", 0,
                                  nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, key.Receive(),
                                  &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
        // A null name sets the default value, which the file keeps under the empty name (read
        // below with "" both ways).
        EXPECT_EQ(SetText(key.Get(), nullptr, "default text"), ERROR_SUCCESS);
        // Quotes, a newline, a control byte and a high byte must all pass the text form's escaping
        // and come back unchanged.
        EXPECT_EQ(SetText(key.Get(), "Folder", "C:\\nuvex \"quoted\"\nsecond line \x01\xE9"), ERROR_SUCCESS);
        EXPECT_EQ(SetNumber(key.Get(), "Count", 0xDEADBEEF), ERROR_SUCCESS);
        const BYTE bytes[] = {0x00, 0x0A, 0xFF, 0x22};
        EXPECT_EQ(RegSetValueExA(key.Get(), "Layout", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
        // A zero-length binary value with null data is still stored, and loads as an empty byte
        // vector.
        EXPECT_EQ(RegSetValueExA(key.Get(), "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    }
    // A fresh read of the file, as another process would see it.
    const RegistryTree tree = LoadRegistryFile(RegistryFile());
    // Lookups by key name ignore case: "software" finds the key created as "Software".
    const RegistryKey* app = tree.Root(RegistryRoot::CurrentUser).Find("software");
    ASSERT_NE(app, nullptr);
    app = app->Find("LOCAL APPWIZARD-GENERATED APPLICATIONS");
    ASSERT_NE(app, nullptr);
    app = app->Find("nuvex");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->values.at("").text, "default text");
    // Value names ignore case too: "folder" finds the value set as "Folder".
    EXPECT_EQ(app->values.at("folder").text, "C:\\nuvex \"quoted\"\nsecond line \x01\xE9");
    EXPECT_EQ(app->values.at("Count").number, 0xDEADBEEFu);
    EXPECT_EQ(app->values.at("Layout").bytes, (std::vector<uint8_t>{0x00, 0x0A, 0xFF, 0x22}));
    EXPECT_TRUE(app->values.at("Empty").bytes.empty());

    // The first Key was closed at the end of its block; this one reopens the same key through the
    // functions, with every letter's case changed.
    Key key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\local appwizard-generated applications\\NUVEX", 0, KEY_READ,
                            key.Receive()),
              ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key.Get(), ""), "default text");
    DWORD number = 0;
    DWORD size = sizeof number;
    DWORD type = REG_NONE;
    // The lowercase name still finds "Count", and the type comes back as the REG_DWORD it was
    // stored as.
    ASSERT_EQ(RegQueryValueExA(key.Get(), "count", nullptr, &type, reinterpret_cast<LPBYTE>(&number), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(number, 0xDEADBEEFu);
}

// Fixes the exact text: a version line, a header for every key including the roots and the keys in
// between, and each key's values sorted by name with the default written as @.
TEST_F(Registry, TextFormIsStable)
{
    RegistryTree tree;
    RegistryKey& server = tree.Root(RegistryRoot::ClassesRoot).Child("CLSID").Child("{7114BE18-DC1C-402D-A3FF-3F275F3367AD}");
    server.values[""].text = "strimo Module";
    server.Child("InprocServer32").values[""].text = "/opt/nuvex/AddIns/strimo.so";
    // A name holding % and ] shows the header escaping: both become %25 and %5d, while [ stays as
    // it is.
    RegistryKey& odd = tree.Root(RegistryRoot::LocalMachine).Child("100% ]odd[");
    odd.values["n"].type = REG_DWORD;
    odd.values["n"].number = 42;
    odd.values["b"].type = REG_BINARY;
    odd.values["b"].bytes = {1, 0xAB};

    const std::string kExpected =
        "# nuvex registry 1\n"
        "[HKEY_CLASSES_ROOT]\n"
        "[HKEY_CLASSES_ROOT\\CLSID]\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{7114BE18-DC1C-402D-A3FF-3F275F3367AD}]\n"
        "@=sz:\"strimo Module\"\n"
        "[HKEY_CLASSES_ROOT\\CLSID\\{7114BE18-DC1C-402D-A3FF-3F275F3367AD}\\InprocServer32]\n"
        "@=sz:\"/opt/nuvex/AddIns/strimo.so\"\n"
        "[HKEY_LOCAL_MACHINE]\n"
        "[HKEY_LOCAL_MACHINE\\100%25 %5dodd[]\n"
        "\"b\"=binary:01ab\n"
        "\"n\"=dword:0000002a\n";
    const std::string text = WriteRegistryText(tree);
    EXPECT_EQ(text, kExpected);
    // Reading the text and writing the tree again must give the same bytes, so the form survives a
    // round trip unchanged.
    EXPECT_EQ(WriteRegistryText(ReadRegistryText(text)), kExpected);
}

TEST_F(Registry, EveryChangeReplacesTheFileWhole)
{
    Key key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "CLSID\\{A}", key.Receive()), ERROR_SUCCESS);
    // Creating the key already writes the file, so it has an inode before the value is set.
    const ino_t first = InodeOf(RegistryFile());
    ASSERT_NE(first, 0u);
    ASSERT_EQ(SetText(key.Get(), nullptr, "one"), ERROR_SUCCESS);
    const ino_t second = InodeOf(RegistryFile());
    // A different inode after the change shows that the new file was renamed over the old one.
    EXPECT_NE(second, first) << "the file must be renamed into place, not rewritten in place";
    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // Every temporary file used for the rename must be gone; only "registry" may remain.
    for (const auto& entry : std::filesystem::directory_iterator(m_config.Path())) {
        EXPECT_EQ(entry.path().filename(), "registry");
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(Registry, ChangeThatCannotBeWrittenIsNotKept)
{
    {
        Key key;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Kept", key.Receive()), ERROR_SUCCESS);
        ASSERT_EQ(SetText(key.Get(), "v", "before"), ERROR_SUCCESS);
    }
    // The saved text is put back after the failure, to show that the earlier value survives.
    const std::string saved = RegistryText();
    // A folder in the file's place: the rename over it fails.
    std::filesystem::remove(RegistryFile());
    // A folder standing where the file goes makes the rename over it fail.
    std::filesystem::create_directory(RegistryFile());
    Key lost;
    // The failed write returns ERROR_CANTWRITE and hands out no handle.
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Lost", lost.Receive()), ERROR_CANTWRITE);
    EXPECT_EQ(lost.Get(), nullptr);
    // The refused key is not kept in memory either: opening it finds nothing.
    EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Lost", lost.Receive()), ERROR_FILE_NOT_FOUND);
    std::filesystem::remove(RegistryFile());
    // With the saved file back in place, "Kept" must read exactly as it did before the failure.
    m_config.Write("registry", saved);
    Key key;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Kept", key.Receive()), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key.Get(), "v"), "before");
}

// The registry follows NUVEX_CONFIG_DIR at each call, and a file changed by someone else is read
// again rather than served from an earlier read.
TEST_F(Registry, ConfigFolderIsolatesAndOtherWritersAreSeen)
{
    TempFolder other;
    {
        Key key;
        ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Here", key.Receive()), ERROR_SUCCESS);
    }
    {
        ScopedEnvironment moved("NUVEX_CONFIG_DIR", other.Path());
        Key key;
        // In the other folder the key made in the fixture's folder cannot be seen.
        EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Here", key.Receive()), ERROR_FILE_NOT_FOUND);
        // Another process writes that folder's file.
        other.Write("registry", "[HKEY_LOCAL_MACHINE\\There]\n@=sz:\"x\"\n");
        // The file written straight to disk is seen by the very next call.
        EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "There", key.Receive()), ERROR_SUCCESS);
        EXPECT_EQ(QueryText(key.Get(), nullptr), "x");
    }
    Key key;
    // Once the variable is restored, the first folder's key is found again.
    EXPECT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Here", key.Receive()), ERROR_SUCCESS);
}

TEST(RegistryPath, FollowsTheEnvironment)
{
    struct Case {
        const char* name;
        const char* configDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // Order of precedence: NUVEX_CONFIG_DIR, then an absolute XDG_CONFIG_HOME with nuvex appended,
    // then HOME/.config/nuvex; a relative XDG path is passed over in favour of HOME.
    const Case kCases[] = {
        {"config_dir_wins", "/tmp/c", "/x", "/h", "/tmp/c/registry"},
        {"xdg_config_home", nullptr, "/x", "/h", "/x/nuvex/registry"},
        {"relative_xdg_ignored", nullptr, "x", "/h", "/h/.config/nuvex/registry"},
        {"home_default", nullptr, nullptr, "/h", "/h/.config/nuvex/registry"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment home("HOME", c.home);
        // ScopedEnvironment always sets the variable, so a case without one sets it empty, and
        // these expectations then require an empty value to count as unset.
        ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdg != nullptr ? c.xdg : "");
        ScopedEnvironment dir("NUVEX_CONFIG_DIR", c.configDir != nullptr ? c.configDir : "");
        EXPECT_EQ(RegistryFilePath(), c.expected);
    }
}

TEST_F(Registry, DamagedLinesAreSkipped)
{
    // Mixes CRLF and LF endings with lines that must each be refused: a value before any key, cut
    // or wrongly escaped text, short or non-hex numbers, odd hex, an unknown type, junk, and
    // headers with a bad root, a bad escape or an empty step.
    m_config.Write("registry",
                   "# nuvex registry 1\r\n"
                   "\"orphan\"=sz:\"before any key\"\n"
                   "[HKEY_CURRENT_USER\\Good]\r\n"
                   "\"text\"=sz:\"kept\"\r\n"
                   "\"unterminated\"=sz:\"no end\n"
                   "\"badescape\"=sz:\"\\q\"\n"
                   "\"short\"=dword:123\n"
                   "\"nothex\"=dword:0000zz00\n"
                   "\"odd\"=binary:abc\n"
                   "\"unknown\"=qword:0000000000000001\n"
                   "garbage without equals\n"
                   "\"\"=sz:\"empty name\"\n"
                   "\"number\"=dword:0000000a\n"
                   "[HKEY_NOWHERE\\Lost]\n"
                   "\"lost\"=sz:\"under a bad root\"\n"
                   "[HKEY_CURRENT_USER\\Bad%zzEscape]\n"
                   "\"lost2\"=sz:\"under a bad header\"\n"
                   "[HKEY_CURRENT_USER\\Good\\\\Child]\n"
                   "[HKEY_CURRENT_USER\\Good\\Child]\n"
                   "@=sz:\"child\"\n"
                   "\"trailing\"=sz:\"x\" junk\n"
                   "\"lastline\"=sz:\"no newline\""
                   "\0\"after nul\"=sz:\"y\"");
    // The NUL above ends the C string; a real NUL byte goes in below.
    {
        // Opened in binary append mode so the NUL and high byte go in exactly as written.
        std::ofstream file(RegistryFile(), std::ios::binary | std::ios::app);
        // The explicit length of 5 carries the NUL past the point where a C string would stop.
        file.write("\n\0\xff[\n", 5);
        // A key deeper than any the functions make.
        file << "[HKEY_CURRENT_USER";
        // The loop runs kMaxRegistryKeyDepth + 1 times, giving a key one step deeper than the
        // limit allows.
        for (size_t i = 0; i <= kMaxRegistryKeyDepth; ++i) {
            file << "\\Deep";
        }
        file << "]\n\"lost3\"=sz:\"too deep\"\n";
    }
    const RegistryTree tree = LoadRegistryFile(RegistryFile());
    const RegistryKey& user = tree.Root(RegistryRoot::CurrentUser);
    // On failure, the message shows everything that was read, as text.
    ASSERT_EQ(user.children.size(), 1u) << WriteRegistryText(tree);
    const RegistryKey* good = user.Find("Good");
    ASSERT_NE(good, nullptr);
    std::vector<std::string> names;
    for (const auto& [name, value] : good->values) {
        names.push_back(name);
    }
    // Only the two well-formed values survive; the line with the quoted empty name is refused too,
    // so no default value appears here.
    EXPECT_EQ(names, (std::vector<std::string>{"number", "text"}));
    EXPECT_EQ(good->values.at("text").text, "kept");
    EXPECT_EQ(good->values.at("number").number, 10u);
    const RegistryKey* child = good->Find("Child");
    ASSERT_NE(child, nullptr);
    // Child holds its @ default and "lastline"; the line with junk after the closing quote is left
    // out.
    EXPECT_EQ(child->values.size(), 2u);
    EXPECT_EQ(child->values.at("lastline").text, "no newline");
    // Values under refused headers do not land under any other root.
    EXPECT_TRUE(tree.Root(RegistryRoot::ClassesRoot).children.empty());
    EXPECT_TRUE(tree.Root(RegistryRoot::LocalMachine).children.empty());

    // The functions work on what could be read, and the next write leaves a
    // clean file.
    Key key;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Good", key.Receive()), ERROR_SUCCESS);
    EXPECT_EQ(QueryText(key.Get(), "text"), "kept");
    // A single write rewrites the whole file from what was read, so the junk lines disappear and
    // the new value appears.
    ASSERT_EQ(SetText(key.Get(), "new", "v"), ERROR_SUCCESS);
    EXPECT_EQ(RegistryText().find("garbage"), std::string::npos);
    EXPECT_NE(RegistryText().find("\"new\"=sz:\"v\""), std::string::npos);
}

// The settings file in each state it can be found in: what the person is
// told, and what becomes of the file's bytes when a value is then written.
TEST_F(Registry, AFileThatCannotBeReadIsToldAndNotWrittenOverUnseen)
{
    struct Case {
        const char* name;
        // Puts the settings path into the case's starting state.
        std::function<void()> make;
        // Parts of the problems told on reading, in order; none: nothing told.
        std::vector<std::string> read;
        // The result the following write must return; only the cases that cannot be read expect
        // ERROR_CANTWRITE.
        LONG writeResult;
        // Parts of the problems told on writing (a file that could not be
        // read at all was told so when it was read, with the cause, and
        // that it is not written over: nothing more).
        std::vector<std::string> written;
        // The damaged file is kept as "registry.bad" before the write.
        bool keptAside;
    };
    const std::string damaged = "# nuvex registry 1\n[HKEY_CURRENT_USER\\Good]\n\"v\"=sz:\"kept\"\n\"w\"=dword:12\n";
    const Case kCases[] = {
        {"missing", [] {}, {}, ERROR_SUCCESS, {}, false},
        {"empty", [this] { m_config.Write("registry", ""); }, {}, ERROR_SUCCESS, {}, false},
        {"damaged_line", [&] { m_config.Write("registry", damaged); },
         {"line 4: the value cannot be read and is left out"}, ERROR_SUCCESS,
         {"was read with errors; it is kept as \"" + RegistryFile() + ".bad\""}, true},
        {"truncated_header", [this] { m_config.Write("registry", "[HKEY_CURRENT_USER\\Cut\n\"v\"=sz:\"x\"\n"); },
         {"line 1: the key header cannot be read"}, ERROR_SUCCESS, {"kept as"}, true},
        {"garbage", [this] { m_config.Write("registry", "\x01\x02 binary junk\nmore junk\n"); },
         {"line 1: a value stands before any key", "line 2: a value stands before any key"}, ERROR_SUCCESS,
         {"kept as"}, true},
        {"folder_in_its_place", [this] { std::filesystem::create_directory(RegistryFile()); },
         {"is a folder, not a file; the settings are not read, and the file is not written over."}, ERROR_CANTWRITE,
         {}, false},
        {"pipe_in_its_place", [this] { ::mkfifo(RegistryFile().c_str(), 0600); },
         {"is a pipe, not a file; the settings are not read, and the file is not written over."}, ERROR_CANTWRITE, {},
         false},
        {"link_to_dev_zero", [this] { std::filesystem::create_symlink("/dev/zero", RegistryFile()); },
         {"is a device, not a file; the settings are not read, and the file is not written over."}, ERROR_CANTWRITE,
         {}, false},
        {"too_large",
         [&] { m_config.Write("registry", damaged + std::string(kMaxRegistryFileBytes, '#')); },
         {"is larger than 16777216 bytes; the settings are not read"}, ERROR_CANTWRITE, {}, false},
        {"nul_byte",
         [&] { m_config.Write("registry", std::string("[HKEY_CURRENT_USER\\Good]\n\"v\"=sz:\"Power\0Control\"\n", 48)); },
         {"line 2: holds a NUL byte and is left out"}, ERROR_SUCCESS, {"kept as"}, true},
        {"byte_order_mark",
         [this] { m_config.Write("registry", "\xEF\xBB\xBF# nuvex registry 1\n[HKEY_CURRENT_USER\\Good]\n"); }, {},
         ERROR_SUCCESS, {}, false},
        // The first damaged lines one by one, the others counted.
        {"eight_hundred_damaged_lines",
         [this] {
             std::string text = "# nuvex registry 1\n[HKEY_CURRENT_USER\\Good]\n";
             for (int i = 0; i < 800; ++i) {
                 text += "junk\n";
             }
             m_config.Write("registry", text);
         },
         {"line 3: ", "line 4: ", "line 5: ", "line 6: ", "line 7: ", "... and 795 more faulty lines of the settings file"},
         ERROR_SUCCESS, {"kept as"}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // remove_all also clears the folder left in the file's place by a previous case.
        std::filesystem::remove_all(RegistryFile());
        std::filesystem::remove_all(RegistryFile() + ".bad");
        // Drops problems still queued from earlier work so only this case's are compared.
        TakeRegistryProblems();
        c.make();
        // is_regular_file follows links, so the link to /dev/zero counts as no file, and its
        // endless contents are never read into before.
        const bool wasFile = std::filesystem::is_regular_file(RegistryFile());
        // symlink_status does not follow links, so a link is recorded as a link and must still be
        // one afterwards.
        const auto kindBefore = std::filesystem::symlink_status(RegistryFile()).type();
        const std::string before = wasFile ? RegistryText() : std::string();

        const std::vector<std::string> read = TakeRegistryProblems();
        ASSERT_EQ(read.size(), c.read.size());
        for (size_t i = 0; i < read.size(); ++i) {
            // Each message names the file in quotes, followed by what went wrong.
            EXPECT_NE(read[i].find("\"" + RegistryFile() + "\""), std::string::npos) << read[i];
            EXPECT_NE(read[i].find(c.read[i]), std::string::npos) << read[i];
        }
        // Reading again tells nothing new.
        EXPECT_TRUE(TakeRegistryProblems().empty());

        Key key;
        // The write runs after the read problems were taken, so anything told now belongs to the
        // write alone.
        EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Written", key.Receive()), c.writeResult);
        const std::vector<std::string> written = TakeRegistryProblems();
        ASSERT_EQ(written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_NE(written[i].find(c.written[i]), std::string::npos) << written[i];
        }
        // The ".bad" copy appears only for files that were read with lines left out.
        EXPECT_EQ(std::filesystem::exists(RegistryFile() + ".bad"), c.keptAside);
        if (c.keptAside) {
            std::ifstream aside(RegistryFile() + ".bad", std::ios::binary);
            // The kept copy must hold exactly the bytes that stood in the file before the write.
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), before);
        }
        if (c.writeResult != ERROR_SUCCESS) {
            // What stood there stands there still (a file too large: as it was).
            EXPECT_EQ(std::filesystem::symlink_status(RegistryFile()).type(), kindBefore);
            if (wasFile) {
                EXPECT_EQ(RegistryText(), before);
            }
            // A second failing write is not told again.
            Key again;
            // The same refusal a second time adds nothing to the queue.
            EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Again", again.Receive()), ERROR_CANTWRITE);
            EXPECT_TRUE(TakeRegistryProblems().empty());
        }
        // Cleared so the next case starts with no file.
        std::filesystem::remove_all(RegistryFile());
    }
}

// Another running program writes the settings by putting a new file in
// the old one's place; one that does so while the file is read (another
// process, waited for between the read's blocks) has its new version read.
// A file that changes at every read is told, with how, and not read.
TEST_F(Registry, AFileReplacedWhileItIsReadIsReadAgain)
{
    // Each version's default value carries its own number, so the tree shows which one was read.
    const auto version = [](int number) {
        return "# nuvex registry 1\n[HKEY_CURRENT_USER\\Version]\n@=sz:\"" + std::to_string(number) + "\"\n";
    };
    struct Case {
        const char* name;
        // How many reads another process replaces the file during.
        int replaced;
        // The version read, or 0 for none with the problem told.
        int read;
    };
    // Replacing the file during two reads still yields the third version; replacing it during
    // every read makes the loader stop, after three replacements, as the last case checks.
    const Case kCases[] = {
        {"left_alone", 0, 1},
        {"replaced_once", 1, 2},
        {"replaced_twice", 2, 3},
        {"replaced_at_every_read", 1000, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_config.Write("registry", version(1));
        int replacements = 0;
        // The hook runs between the read's blocks; it forks a separate process to replace the file
        // and waits for it, so the new file is in place before the read goes on.
        SetFileReadBlockHook([&](uint64_t) {
            if (replacements >= c.replaced) {
                return;
            }
            ++replacements;
            const pid_t child = ::fork();
            if (child == 0) {
                // Writes ".next" and renames it over the file, so the name is taken by a new file,
                // and ".next" does not remain afterwards.
                std::ofstream(RegistryFile() + ".next", std::ios::binary) << version(replacements + 1);
                ::_exit(::rename((RegistryFile() + ".next").c_str(), RegistryFile().c_str()) == 0 ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
        });
        std::vector<RegistryReadProblem> problems;
        const RegistryTree tree = LoadRegistryFile(RegistryFile(), &problems);
        // The hook is cleared straight after the load so later file work in the loop is not
        // disturbed.
        SetFileReadBlockHook(nullptr);
        const RegistryKey* key = tree.Root(RegistryRoot::CurrentUser).Find("Version");
        if (c.read != 0) {
            EXPECT_TRUE(problems.empty());
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->values.at("").text, std::to_string(c.read));
        } else {
            EXPECT_EQ(key, nullptr);
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].line, 0u);
            EXPECT_EQ(problems[0].error.code, ErrorCode(FileError::Changed));
            EXPECT_EQ(problems[0].error.context, "another file took its name");
            // Three replacements mean three attempts were made before the loader gave up.
            EXPECT_EQ(replacements, 3);
        }
        // Nothing but the file the other process left.
        EXPECT_EQ(FolderContents(m_config.Path()).size(), 1u);
    }
}

// A link to the settings file is written through, and stays a link.
TEST_F(Registry, ALinkToTheFileIsWrittenThrough)
{
    // The link's relative target is resolved against the link's own folder, so it points at the
    // file under "elsewhere".
    m_config.Write("elsewhere/registry", "# nuvex registry 1\n[HKEY_CURRENT_USER\\Old]\n");
    std::filesystem::create_symlink("elsewhere/registry", RegistryFile());
    TakeRegistryProblems();
    Key key;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Written", key.Receive()), ERROR_SUCCESS);
    // The write goes through the link to its target; the link itself is not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_symlink(RegistryFile()));
    const std::string text = RegistryText();
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Old]"), std::string::npos) << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Written]"), std::string::npos) << text;
    // Writing through the link tells no problem.
    EXPECT_TRUE(TakeRegistryProblems().empty());
}

// A settings file the person may not write is told and left as it was (the
// test runs as an ordinary user: root may write anything).
TEST_F(Registry, AReadOnlyFileIsToldAndLeftAsItWas)
{
    const std::string text = "# nuvex registry 1\n[HKEY_CURRENT_USER\\Old]\n";
    m_config.Write("registry", text);
    ::chmod(RegistryFile().c_str(), 0444);
    (void)::chown(m_config.Path().c_str(), kOrdinaryUserId, kOrdinaryUserId);
    (void)::chown(RegistryFile().c_str(), kOrdinaryUserId, kOrdinaryUserId);
    // The folder and file were handed to the ordinary user, so only the file's read-only mode can
    // refuse the write; the lambda gives "" on success or a description of what went wrong, and no
    // result at all when it cannot run as that user.
    const std::optional<std::string> failure = RunAsOrdinaryUser([this]() -> std::string {
        TakeRegistryProblems();
        Key key;
        if (RegCreateKeyA(HKEY_CURRENT_USER, "Written", key.Receive()) != ERROR_CANTWRITE) {
            return "written";
        }
        const std::vector<std::string> told = TakeRegistryProblems();
        if (told.size() != 1 || told[0].find("\"" + RegistryFile() + "\" is read-only") == std::string::npos) {
            return told.empty() ? "nothing told" : told[0];
        }
        return {};
    });
    if (!failure) {
        // Without a result the test is skipped rather than failed.
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
    // The refused write leaves the text unchanged and no temporary file next to it.
    EXPECT_EQ(RegistryText(), text);
    EXPECT_EQ(FolderContents(m_config.Path()).size(), 1u);
}

// Each damaged version of the file is kept under a number of its own: a
// second one never replaces the first.
TEST_F(Registry, EachDamagedVersionIsKeptUnderItsOwnNumber)
{
    const std::string first = "[HKEY_CURRENT_USER\\A]\ngarbage one\n";
    const std::string second = "[HKEY_CURRENT_USER\\A]\ngarbage two\n";
    // Each pass damages the file again, then writes, so two damaged versions are set aside one
    // after the other.
    for (const std::string& damaged : {first, second}) {
        m_config.Write("registry", damaged);
        TakeRegistryProblems();
        Key key;
        ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "Written", key.Receive()), ERROR_SUCCESS);
        TakeRegistryProblems();
    }
    // The first damaged version keeps ".bad", and the second gets ".bad2" rather than replacing
    // it.
    std::ifstream one(RegistryFile() + ".bad", std::ios::binary);
    std::ifstream two(RegistryFile() + ".bad2", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(one), {}), first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(two), {}), second);
}

TEST_F(Registry, EnumerationAndSizes)
{
    // Created out of order and in mixed case, to test the enumeration order.
    for (const char* name : {"{b}", "{A}", "{c}"}) {
        Key key;
        ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + name).c_str(), key.Receive()),
                  ERROR_SUCCESS);
    }
    Key clsid;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, clsid.Receive()), ERROR_SUCCESS);
    std::vector<std::string> names;
    char name[261];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        const LONG result = RegEnumKeyExA(clsid.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(result, ERROR_SUCCESS);
        // On success the returned size counts the name's characters without its terminator.
        EXPECT_EQ(size, std::strlen(name));
        names.push_back(name);
    }
    // Sub-keys are listed in order of name regardless of case: {A}, {b}, {c}.
    EXPECT_EQ(names, (std::vector<std::string>{"{A}", "{b}", "{c}"}));
    DWORD tiny = 3; // "{A}" needs 4 with its terminator
    EXPECT_EQ(RegEnumKeyExA(clsid.Get(), 0, name, &tiny, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

    ASSERT_EQ(SetText(clsid.Get(), "v", "12345"), ERROR_SUCCESS);
    DWORD size = 0;
    DWORD type = REG_NONE;
    ASSERT_EQ(RegQueryValueExA(clsid.Get(), "v", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    // Asked with no buffer, the query reports the size needed, terminator included: 5 + 1 = 6.
    EXPECT_EQ(size, 6u);
    char small[5];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(clsid.Get(), "v", nullptr, &type, reinterpret_cast<LPBYTE>(small), &size),
              ERROR_MORE_DATA);
    // A buffer that is too small also gets back the size needed.
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(RegQueryValueExA(clsid.Get(), "missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
    const DWORD number = 1;
    // A REG_DWORD given 2 bytes instead of 4 is refused.
    EXPECT_EQ(RegSetValueExA(clsid.Get(), "n", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 2),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(clsid.Get(), "n", 0, 7 /* multi-string */, reinterpret_cast<const BYTE*>("a\0"), 3),
              ERROR_INVALID_PARAMETER);

    // Values by index: the default value (empty name) first, then by name.
    ASSERT_EQ(SetText(clsid.Get(), nullptr, "default"), ERROR_SUCCESS);
    std::vector<std::pair<std::string, DWORD>> values;
    for (DWORD index = 0;; ++index) {
        char valueName[64];
        DWORD nameSize = sizeof valueName;
        DWORD valueType = REG_NONE;
        const LONG result =
            RegEnumValueA(clsid.Get(), index, valueName, &nameSize, nullptr, &valueType, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) {
            break;
        }
        ASSERT_EQ(result, ERROR_SUCCESS);
        values.emplace_back(valueName, valueType);
    }
    // The default value comes first, then the others by name.
    EXPECT_EQ(values, (std::vector<std::pair<std::string, DWORD>>{{"", REG_SZ}, {"v", REG_SZ}}));

    // The default text of a sub-key, set and read in one call each.
    ASSERT_EQ(RegSetValueA(clsid.Get(), "{A}\\InprocServer32", REG_SZ, "/x/strimo.so", 0), ERROR_SUCCESS);
    char value[520];
    LONG valueSize = sizeof value;
    // The sub-key path ignores case here as well.
    ASSERT_EQ(RegQueryValueA(clsid.Get(), "{a}\\inprocserver32", value, &valueSize), ERROR_SUCCESS);
    EXPECT_STREQ(value, "/x/strimo.so");
    // The length includes the terminator: twelve characters plus one.
    EXPECT_EQ(valueSize, 13);
    valueSize = sizeof value;
    ASSERT_EQ(RegQueryValueA(clsid.Get(), "{b}", value, &valueSize), ERROR_SUCCESS);
    // A key with no default value gives empty text and success, while a missing key fails.
    EXPECT_STREQ(value, "");
    valueSize = sizeof value;
    EXPECT_EQ(RegQueryValueA(clsid.Get(), "{z}", value, &valueSize), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, DeletingKeys)
{
    Key server;
    ASSERT_EQ(RegCreateKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", server.Receive()), ERROR_SUCCESS);
    // A key that still has sub-keys cannot be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}"), ERROR_ACCESS_DENIED) << "a key with sub-keys stays";
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{Y}"), ERROR_FILE_NOT_FOUND);
    // An empty sub-key names the root itself, which cannot be deleted.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, ""), ERROR_ACCESS_DENIED) << "a root stays";
    ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32"), ERROR_SUCCESS);
    // A handle still open on a deleted key fails on writes with ERROR_KEY_DELETED.
    EXPECT_EQ(SetText(server.Get(), nullptr, "x"), ERROR_KEY_DELETED);
    ASSERT_EQ(RegDeleteKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}"), ERROR_SUCCESS);
    Key gone;
    EXPECT_EQ(RegOpenKeyA(HKEY_CLASSES_ROOT, "CLSID\\{X}", gone.Receive()), ERROR_FILE_NOT_FOUND);

    Key values;
    ASSERT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, "V", values.Receive()), ERROR_SUCCESS);
    ASSERT_EQ(SetText(values.Get(), "a", "1"), ERROR_SUCCESS);
    // Value names ignore case when deleting too; the second delete then finds nothing.
    EXPECT_EQ(RegDeleteValueA(values.Get(), "A"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(values.Get(), "a"), ERROR_FILE_NOT_FOUND);
    // An address that no call handed out as a handle is refused rather than closed.
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(&values)), ERROR_INVALID_HANDLE);

    std::string deep;
    // kMaxRegistryKeyDepth + 1 steps, one past the limit, so creating it is refused.
    for (size_t i = 0; i <= kMaxRegistryKeyDepth; ++i) {
        deep += "k\\";
    }
    Key tooDeep;
    EXPECT_EQ(RegCreateKeyA(HKEY_CURRENT_USER, deep.c_str(), tooDeep.Receive()), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, TwoProcessesWritingLoseNothing)
{
    constexpr int kWritesEach = 40;
    // The parent and the child run the same loop against one file, each with its own value names.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    const char* who = child == 0 ? "child" : "parent";
    bool ok = true;
    for (int i = 0; i < kWritesEach; ++i) {
        const std::string name = std::string(who) + std::to_string(i);
        Key key;
        // The && stops after the first failure, so ok records whether every write succeeded.
        ok = ok && RegCreateKeyA(HKEY_CURRENT_USER, "Shared", key.Receive()) == ERROR_SUCCESS &&
             SetNumber(key.Get(), name.c_str(), static_cast<DWORD>(i)) == ERROR_SUCCESS;
    }
    if (child == 0) {
        // _Exit skips destructors in the child, so the child neither removes the shared temporary
        // folder nor restores the variable.
        std::_Exit(ok ? 0 : 1);
    }
    int status = 0;
    // Waiting first makes sure both writers have finished before the values are counted.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    Key key;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Shared", key.Receive()), ERROR_SUCCESS);
    int values = 0;
    char name[64];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        if (RegEnumValueA(key.Get(), index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        ++values;
    }
    // 2 × 40 = 80 different names: no write from either process was lost to the other.
    EXPECT_EQ(values, 2 * kWritesEach);
}
