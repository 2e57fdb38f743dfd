// The language choice file: the key its first word names, what a file that
// names none gives (code and context, and the text the person reads), and a
// write that keeps the earlier choice when it fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "host/shell/addin_host/addin_host.h"
#include "host/shell/language/language_choice.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/base/tests/processes_at_once.h"
#include "platform/kernel/file_error.h"

namespace {

namespace fs = std::filesystem;

TEST(LanguageChoice, TheFirstWordIsTheKeyUpperCasedElseACode)
{
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> key;
        std::optional<ShellError> error;
    };
    const Case kCases[] = {
        {"written_by_options", "DE\n", "DE", std::nullopt},
        {"lower_case", "de", "DE", std::nullopt},
        {"blanks_around", " \r\n\tfr  more words\n", "FR", std::nullopt},
        {"byte_order_mark", "\xEF\xBB\xBFit\n", "IT", std::nullopt},
        {"longest_key", std::string(kMaxLanguageKey, 'k'), std::string(kMaxLanguageKey, 'K'), std::nullopt},
        {"empty", "", std::nullopt, ShellError::LanguageChoiceEmpty},
        {"blanks_only", " \r\n\t", std::nullopt, ShellError::LanguageChoiceEmpty},
        {"overlong_word", std::string(kMaxLanguageKey + 1, 'k'), std::nullopt, ShellError::LanguageChoiceBadKey},
        {"control_bytes", std::string("D\0E\x01", 4), std::nullopt, ShellError::LanguageChoiceBadKey},
        {"binary", "\x89PNG\r\n\x1A\n", std::nullopt, ShellError::LanguageChoiceBadKey},
        {"not_ascii", "Deutsch\xC3\xA4", std::nullopt, ShellError::LanguageChoiceBadKey},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Result<std::string> key = ReadLanguageChoiceText(c.text);
        ASSERT_EQ(key.ok(), c.key.has_value()) << (key.ok() ? key.value() : ErrorText(key.error()));
        if (c.key) {
            EXPECT_EQ(key.value(), *c.key);
        } else {
            EXPECT_EQ(key.error().code, ErrorCode(*c.error));
        }
    }
    // A word that is no key is shown readable, with its line.
    const Result<std::string> binary = ReadLanguageChoiceText("\x89PNG\r\n");
    ASSERT_FALSE(binary.ok());
    EXPECT_EQ(binary.error().context, "line 1: \"\\x89PNG\"");
}

// A program folder of its own as the current directory.
class LanguageChoiceFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder / "Language");
        fs::current_path(folder);
    }
    void TearDown() override
    {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    static void Write(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The names and bytes of what a folder holds, hidden files included.
    static std::map<std::string, std::string> FolderContents(const fs::path& where)
    {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(where)) {
            const std::string name = entry.path().filename().string();
            contents[name] = entry.is_symlink()           ? "-> " + fs::read_symlink(entry.path()).string()
                             : entry.is_regular_file()    ? Bytes(entry.path())
                                                          : "<other>";
        }
        return contents;
    }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("nuvex-language-choice-" + std::to_string(getpid()));
    const fs::path choice = folder / "Language" / "language.txt";
};

// What the program starts in and tells the person (naming the file by its
// full path), per state of the file.
TEST_F(LanguageChoiceFileTest, AFileThatNamesNoKeyIsToldAndLeavesTheDefault)
{
    const std::string shown = "\"" + choice.string() + "\"";
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* chosen;
        std::optional<ErrorCode> error;
        std::string told; // part of the text the person reads; "" for no message
    };
    const Case kCases[] = {
        {"chosen", [&] { Write(choice, "de\n"); }, "DE", std::nullopt, ""},
        {"missing", [] {}, "EN", std::nullopt, ""},
        {"byte_order_mark", [&] { Write(choice, "\xEF\xBB\xBF" "de\n"); }, "DE", std::nullopt, ""},
        {"link_to_a_file",
         [&] {
             Write(folder / "Language" / "chosen.txt", "fr\n");
             fs::create_symlink("chosen.txt", choice);
         },
         "FR", std::nullopt, ""},
        {"empty", [&] { Write(choice, ""); }, "EN", ShellError::LanguageChoiceEmpty,
         "The language choice " + shown + " is empty; English is used."},
        {"garbage", [&] { Write(choice, std::string("\x00\x01\x02garbage", 10)); }, "EN",
         ShellError::LanguageChoiceBadKey, shown + ": the first word is not a language key (line 1"},
        {"folder_in_its_place", [&] { fs::create_directory(choice); }, "EN", FileError::IsFolder,
         shown + " is a folder, not a file; English is used."},
        {"pipe_in_its_place", [&] { ::mkfifo(choice.c_str(), 0600); }, "EN", FileError::IsPipe,
         shown + " is a pipe, not a file; English is used."},
        {"link_to_dev_zero", [&] { fs::create_symlink("/dev/zero", choice); }, "EN", FileError::IsDevice,
         shown + " is a device, not a file; English is used."},
        {"too_large", [&] { Write(choice, "de" + std::string(5000, ' ')); }, "EN", FileError::TooLarge,
         shown + " is larger than 4096 bytes; English is used."},
        // Root reads any file; a language folder that is a regular file
        // is a fault root cannot read past.
        {"language_folder_is_a_file",
         [&] {
             fs::remove_all(folder / "Language");
             Write(folder / "Language", "");
         },
         "EN", FileError::CannotOpen, "cannot be opened (Not a directory); English is used."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "Language");
        fs::create_directories(folder / "Language");
        c.make();

        const Result<std::optional<std::string>> read = ReadLanguageChoice(kLanguageChoiceFile);
        ASSERT_EQ(read.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(read.error().code, *c.error);
        }

        CAddinHost host;
        std::vector<std::string> told;
        host.ShowProblemsWith([&](const std::string& text) { told.push_back(text); });
        ::testing::internal::CaptureStderr();
        host.LoadLanguageChoice();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(host.LanguageTable().ChosenLanguage(), c.chosen);
        // The language table may add its own problem after the choice's.
        const auto aboutChoice = [&] {
            return std::count_if(told.begin(), told.end(),
                                 [](const std::string& text) { return text.find("language choice") != std::string::npos; });
        };
        if (c.told.empty()) {
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            ASSERT_EQ(aboutChoice(), 1) << ::testing::PrintToString(told);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        }
    }
}

// A choice that cannot be saved is told and leaves the earlier file's bytes;
// nothing is left beside it.
TEST_F(LanguageChoiceFileTest, AFailedSaveKeepsTheEarlierChoice)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        ErrorCode error;
        const char* told;
    };
    const Case kCases[] = {
        {"folder_in_the_files_place",
         [&] {
             fs::remove(choice);
             fs::create_directories(choice / "inside");
         },
         FileError::IsFolder, "is a folder, not a file"},
        {"pipe_in_the_files_place",
         [&] {
             fs::remove(choice);
             ::mkfifo(choice.c_str(), 0600);
         },
         FileError::IsPipe, "is a pipe, not a file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "Language");
        fs::create_directories(folder / "Language");
        Write(choice, "DE\n");
        c.make();
        const auto before = FolderContents(folder / "Language");

        CAddinHost host;
        std::vector<std::string> told;
        host.ShowProblemsWith([&](const std::string& text) { told.push_back(text); });
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(host.SaveLanguageChoice("FR"));
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("The language choice cannot be saved: The file \"" + choice.string() + "\" " + c.told),
                  std::string::npos)
            << told[0];
        EXPECT_NE(told[0].find("the earlier choice is kept"), std::string::npos) << told[0];
        EXPECT_EQ(FolderContents(folder / "Language"), before);
        EXPECT_EQ(WriteLanguageChoice(kLanguageChoiceFile, "FR").error().code, c.error);
    }
    // Once the fault is gone the new choice replaces the old one, through a
    // link to the file too, and nothing is left beside it.
    fs::remove_all(folder / "Language");
    fs::create_directories(folder / "Language");
    Write(folder / "Language" / "mine.txt", "DE\n");
    fs::create_symlink("mine.txt", choice);
    CAddinHost host;
    EXPECT_TRUE(host.SaveLanguageChoice("FR"));
    EXPECT_TRUE(fs::is_symlink(choice));
    EXPECT_EQ(Bytes(folder / "Language" / "mine.txt"), "FR\n");
    EXPECT_EQ(FolderContents(folder / "Language").size(), 2u);
}

// Two programs saving their choice at once (each in its own process) leave
// one of the two choices, whole, and nothing beside it.
TEST_F(LanguageChoiceFileTest, TwoSavesAtOnceLeaveOneWholeChoice)
{
    const std::string keys[2] = {"DE", std::string(kMaxLanguageKey, 'K')};
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const auto save = [&](size_t w) { return WriteLanguageChoice(kLanguageChoiceFile, keys[w]).ok() ? 0 : 1; };
        for (const int status : RunInProcessesAtOnce(2, save)) {
            EXPECT_TRUE(EndedWell(status));
        }
        const std::string saved = Bytes(choice);
        EXPECT_TRUE(saved == keys[0] + "\n" || saved == keys[1] + "\n") << saved;
        EXPECT_EQ(FolderContents(folder / "Language").size(), 1u);
    }
}

// A choice file the person may not write (the test runs as an ordinary
// user: root may write anything) is told and left as it was.
TEST_F(LanguageChoiceFileTest, AReadOnlyChoiceIsToldAndLeftAsItWas)
{
    Write(choice, "DE\n");
    ::chmod(choice.c_str(), 0444);
    for (const fs::path& path : {folder, folder / "Language", choice}) {
        (void)::chown(path.c_str(), kOrdinaryUserId, kOrdinaryUserId);
    }
    const std::optional<std::string> failure = RunAsOrdinaryUser([this]() -> std::string {
        const Status written = WriteLanguageChoice(kLanguageChoiceFile, "FR");
        if (written.ok()) {
            return "written";
        }
        const std::string told = LanguageChoiceSaveProblemText(kLanguageChoiceFile, written.error());
        if (told.find("\"" + choice.string() + "\" is read-only: you may not write it (Permission denied); the earlier choice is kept.") ==
            std::string::npos) {
            return told;
        }
        return {};
    });
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
    EXPECT_EQ(Bytes(choice), "DE\n");
    EXPECT_EQ(FolderContents(folder / "Language").size(), 1u);
}

} // namespace
