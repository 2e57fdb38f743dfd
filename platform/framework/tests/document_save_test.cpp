// A document's save through the framework: the stored form is made whole in
// memory and written by the one writer, so that a save that fails (the
// document's own storing, or the file system) leaves every file of the
// folder byte for byte as it was and tells why; and the memory file the
// stored form is made in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/tests/file_size_limit.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/framework/collections/archive.h"
#include "platform/framework/docview/document.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"

namespace {

namespace fs = std::filesystem;

// A document of one text, whose storing can be made to fail half-way (its
// text written, its number not).
class CSavedDoc : public CDocument {
public:
    CString m_text = "pocket";
    LONG m_number = 7;
    // When set, storing throws after the text is written and before the number, so the archive
    // holds only part of the stored form when the save sees the error.
    bool m_failStoring = false;

    // Storing writes the text and then the number, and loading reads them back in that same order;
    // the order is the whole stored form, so the two branches must change together.
    void Serialize(CArchive& archive) override
    {
        if (archive.IsStoring()) {
            archive << m_text;
            if (m_failStoring) {
                throw CArchiveException(CArchiveException::genericException);
            }
            archive << m_number;
        } else {
            archive >> m_text >> m_number;
        }
    }
};

// Reads the file whole in binary mode; a path that cannot be opened yields an empty string,
// because nothing is extracted from the unopened buffer.
std::string BytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every entry of a folder with its bytes (links as "-> target", folders
// and other kinds by their kind).
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Links are tested first because is_directory and is_regular_file follow a link to its
        // target; recording where the link points shows whether a save replaced the link with a
        // file.
        if (entry.is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "<folder>";
        } else if (!entry.is_regular_file()) {
            entries[name] = "<special>";
        } else {
            entries[name] = BytesOf(entry.path());
        }
    }
    return entries;
}

class DocumentSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs the writable buffer of name,
        // which then holds the folder's real path.
        std::string name = (fs::temp_directory_path() / "nuvex-document-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        m_folder = name;
        // Every dialog the framework raises is answered OK at once and its text kept, so a test
        // sees what the user was told without waiting on a window.
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            m_messages.push_back(request.text);
            return DialogAnswer{IDOK, "", 0};
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before the fixture goes and no later
        // dialog writes into a destroyed vector.
        SetDialogAnswerHook(nullptr);
        ResetWindowSystem();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    fs::path m_folder;
    std::vector<std::string> m_messages;
};

// What the earlier file held: a text and a number, as the document stores
// them.
const std::string kEarlier = std::string("\x07" "earlier", 8) + std::string("\x03\x00\x00\x00", 4);

TEST_F(DocumentSave, AFailedSaveLeavesEveryFileAsItWasAndSaysWhy)
{
    struct Case {
        const char* name;
        // Makes what stands at the path in the folder; answers the path.
        std::function<fs::path(const fs::path& folder)> make;
        bool failStoring = false;
        std::optional<rlim_t> diskBytes = {};
        bool asOrdinaryUser = false;
        // Parts of the one message told.
        std::vector<std::string> message;
    };
    // Puts an earlier stored form at the target, so the final snapshot shows whether that file
    // survived the failed save byte for byte.
    auto earlier = [](const fs::path& folder) {
        std::ofstream(folder / "part.tst", std::ios::binary) << kEarlier;
        return folder / "part.tst";
    };
    // In the disk-full case a fresh document stores a length byte, the six letters of pocket and
    // four bytes of 7, 11 bytes in all, so a 6-byte cap stops the write part way.
    const Case cases[] = {
        {"the document's storing fails half-way", earlier, true, {}, false, {"An archive error occurred."}},
        {"the disk is full", earlier, false, 6, false, {"The document \"", "part.tst\" cannot be written", "File too large"}},
        {"the target is a folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "part.tst");
             return folder / "part.tst";
         },
         false, {}, false, {"is a folder, not a file", "it was not saved"}},
        {"the target is a pipe",
         [](const fs::path& folder) {
             ::mkfifo((folder / "part.tst").c_str(), 0600);
             return folder / "part.tst";
         },
         false, {}, false, {"is a pipe, not a file"}},
        {"the folder is missing", [](const fs::path& folder) { return folder / "missing" / "part.tst"; }, false, {},
         false, {"missing/part.tst\""}},
        {"the target is read-only",
         [&earlier](const fs::path& folder) {
             // Uses the earlier file and then drops every write bit; a privileged process would
             // write anyway, which is why this case runs as the ordinary user.
             const fs::path path = earlier(folder);
             ::chmod(path.c_str(), 0444);
             return path;
         },
         false, {}, true, {"is read-only: you may not write it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so entries one case leaves cannot leak into the
        // next case's snapshot.
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
        const fs::path path = c.make(m_folder);
        // Taken after the target is made, so the comparison at the end covers the earlier file,
        // the folder or pipe, and any extra file a save might leave beside them.
        const std::map<std::string, std::string> before = Snapshot(m_folder);
        m_messages.clear();
        CSavedDoc document;
        document.m_failStoring = c.failStoring;
        document.SetModifiedFlag(TRUE);

        auto save = [&]() -> std::string {
            // The size cap exists only while this lambda runs, so it limits the save alone, also
            // when the lambda runs as the ordinary user.
            std::optional<FileSizeLimit> fullDisk;
            if (c.diskBytes) {
                fullDisk.emplace(*c.diskBytes);
            }
            const BOOL saved = document.OnSaveDocument(path.c_str());
            // The result and each message are joined into one string, one line each, so the
            // outcome can be carried back from RunAsOrdinaryUser and checked the same way.
            std::string told = saved ? "saved" : "refused";
            for (const std::string& message : m_messages) {
                told += "\n" + message;
            }
            return told;
        };
        std::string told;
        if (c.asOrdinaryUser) {
            ::chown(m_folder.c_str(), kOrdinaryUserId, kOrdinaryUserId);
            ::chown(path.c_str(), kOrdinaryUserId, kOrdinaryUserId);
            const std::optional<std::string> answer = RunAsOrdinaryUser(save);
            if (!answer) {
                NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
            }
            told = *answer;
        } else {
            told = save();
        }
        // The first line must be refused, and exactly one newline means exactly one message, e.g.
        // refused followed by An archive error occurred.
        EXPECT_EQ(told.substr(0, told.find('\n')), "refused") << told;
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << "one message: " << told;
        for (const std::string& part : c.message) {
            EXPECT_NE(told.find(part), std::string::npos) << "\"" << part << "\" in: " << told;
        }
        EXPECT_EQ(Snapshot(m_folder), before);
        // A refused save leaves the document marked modified; the successful save below clears the
        // flag.
        EXPECT_TRUE(document.IsModified());
    }
}

TEST_F(DocumentSave, ASaveWritesTheStoredFormThroughALinkThatStays)
{
    std::ofstream(m_folder / "real.tst", std::ios::binary) << kEarlier;
    // The link target is relative, so it resolves inside the test folder.
    fs::create_symlink("real.tst", m_folder / "part.tst");
    CSavedDoc document;
    document.m_text = "new";
    document.m_number = 258;
    document.SetModifiedFlag(TRUE);
    ASSERT_TRUE(document.OnSaveDocument((m_folder / "part.tst").c_str()));
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(fs::is_symlink(m_folder / "part.tst"));
    // Eight bytes: a length byte and the three letters, then 258 (0x102) in four bytes, low byte
    // first; the link still standing shows the bytes went through it.
    EXPECT_EQ(BytesOf(m_folder / "real.tst"), std::string("\x03" "new" "\x02\x01\x00\x00", 8));

    CSavedDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument((m_folder / "part.tst").c_str()));
    EXPECT_STREQ(reopened.m_text, "new");
    EXPECT_EQ(reopened.m_number, 258);
}

TEST(MemoryFile, KeepsWhatIsWrittenAndReadsItBackFromThePosition)
{
    CMemFile file;
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.GetPosition(), 6u);
    EXPECT_EQ(file.Seek(2, CFile::begin), 2u);
    file.Write("XY", 2);
    // After the XY overwrite the file is abXYef, so seeking one back from the end gives position
    // 5, and Z! replaces f and grows the length to 7.
    file.Seek(-1, CFile::end);
    file.Write("Z!", 2);
    const std::vector<BYTE> expected = {'a', 'b', 'X', 'Y', 'e', 'Z', '!'};
    EXPECT_EQ(file.Bytes(), expected);

    file.Seek(0, CFile::begin);
    char read[16] = {};
    EXPECT_EQ(file.Read(read, sizeof read), 7u);
    EXPECT_EQ(std::string(read, 7), "abXYeZ!");
    // At the end a read returns 0 rather than throwing.
    EXPECT_EQ(file.Read(read, sizeof read), 0u);
    // Past the end a write leaves zero bytes behind it.
    file.Seek(9, CFile::begin);
    // Writing at 9 in a 7-byte file gives length 10; bytes 7 and 8 become zero.
    file.Write("q", 1);
    EXPECT_EQ(file.GetLength(), 10u);
    EXPECT_EQ(file.Bytes()[8], 0);
}

TEST(MemoryFile, AnArchiveStoresIntoItAndLoadsFromIt)
{
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        store << CString("island") << static_cast<LONG>(-5) << 2.5;
        // Close is called before the bytes are copied, so everything stored is in the memory file
        // when the copy is taken.
        store.Close();
    }
    CMemFile copy(file.Bytes());
    CArchive load(&copy, CArchive::load);
    CString text;
    LONG number = 0;
    double value = 0.0;
    load >> text >> number >> value;
    EXPECT_STREQ(text, "island");
    EXPECT_EQ(number, -5);
    EXPECT_DOUBLE_EQ(value, 2.5);
    // Reading past the last stored value throws instead of yielding a number.
    EXPECT_THROW(load >> number, CArchiveException);
}

TEST(DiskFile, OpensForReadingOnlyAndWritesNothing)
{
    std::string name = (fs::temp_directory_path() / "nuvex-disk-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path folder = name;
    std::ofstream(folder / "kept.bin", std::ios::binary) << "kept";
    CFile file;
    CFileException error;
    // A mode that writes is refused, and the cause is reported through the exception object passed
    // in.
    EXPECT_FALSE(file.Open((folder / "kept.bin").c_str(), 0x1000 | 0x0002, &error)) << "a mode that writes";
    EXPECT_EQ(error.m_cause, CFileException::accessDenied);
    ASSERT_TRUE(file.Open((folder / "kept.bin").c_str(), CFile::modeRead | CFile::shareDenyWrite));
    // Opened for reading only, a write throws and the file keeps its four bytes.
    EXPECT_THROW(file.Write("new", 3), CFileException);
    file.Close();
    EXPECT_EQ(BytesOf(folder / "kept.bin"), "kept");
    fs::remove_all(folder);
}

} // namespace
