// The language choice file: the key its first word names, what a file that
// names none gives (code and context, and the text the person reads), and a
// write that keeps the earlier choice when it fails.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "host/shell/addin_host/addin_host.h"
#include "host/shell/language/language_choice.h"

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

// What the program starts in and tells the person, per state of the file.
TEST_F(LanguageChoiceFileTest, AFileThatNamesNoKeyIsToldAndLeavesTheDefault)
{
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* chosen;
        std::optional<ShellError> error;
        const char* told; // part of the text the person reads; "" for no message
    };
    const Case kCases[] = {
        {"chosen", [&] { Write(choice, "de\n"); }, "DE", std::nullopt, ""},
        {"missing", [] {}, "EN", std::nullopt, ""},
        {"empty", [&] { Write(choice, ""); }, "EN", ShellError::LanguageChoiceEmpty,
         "The language choice \"Language/language.txt\" is empty; English is used."},
        {"garbage", [&] { Write(choice, std::string("\x00\x01\x02garbage", 10)); }, "EN",
         ShellError::LanguageChoiceBadKey, "\"Language/language.txt\": the first word is not a language key (line 1"},
        {"folder_in_its_place", [&] { fs::create_directory(choice); }, "EN", ShellError::LanguageChoiceUnreadable,
         "\"Language/language.txt\" cannot be read (Is a directory); English is used."},
        // Root reads any file; a language folder that is a regular file
        // is a fault root cannot read past.
        {"language_folder_is_a_file",
         [&] {
             fs::remove_all(folder / "Language");
             Write(folder / "Language", "");
         },
         "EN", ShellError::LanguageChoiceUnreadable, "cannot be read (Not a directory); English is used."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "Language");
        fs::create_directories(folder / "Language");
        c.make();

        const Result<std::optional<std::string>> read = ReadLanguageChoice(kLanguageChoiceFile);
        ASSERT_EQ(read.ok(), !c.error.has_value());
        if (c.error) {
            EXPECT_EQ(read.error().code, ErrorCode(*c.error));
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
        if (std::string(c.told).empty()) {
            EXPECT_TRUE(told.empty()) << told.front();
        } else {
            ASSERT_EQ(aboutChoice(), 1) << ::testing::PrintToString(told);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        }
    }
}

// A choice that cannot be saved is told and leaves the earlier file's bytes.
TEST_F(LanguageChoiceFileTest, AFailedSaveKeepsTheEarlierChoice)
{
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case kCases[] = {
        {"folder_in_the_new_files_place", [&] { fs::create_directory(folder / "Language" / "language.txt.new"); }},
        {"folder_in_the_files_place",
         [&] {
             fs::remove(choice);
             fs::create_directories(choice / "inside");
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "Language");
        fs::create_directories(folder / "Language");
        Write(choice, "DE\n");
        c.make();
        const bool wasFile = fs::is_regular_file(choice);
        const std::string before = wasFile ? Bytes(choice) : "";

        CAddinHost host;
        std::vector<std::string> told;
        host.ShowProblemsWith([&](const std::string& text) { told.push_back(text); });
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(host.SaveLanguageChoice("FR"));
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("The language choice cannot be saved in \"Language/language.txt\""), std::string::npos)
            << told[0];
        EXPECT_NE(told[0].find("the earlier choice is kept"), std::string::npos) << told[0];
        if (wasFile) {
            EXPECT_EQ(Bytes(choice), before);
        } else {
            EXPECT_TRUE(fs::is_directory(choice / "inside"));
        }
        EXPECT_EQ(WriteLanguageChoice(kLanguageChoiceFile, "FR").error().code,
                  ErrorCode(ShellError::LanguageChoiceNotWritten));
    }
    // Once the fault is gone the new choice replaces the old one.
    fs::remove_all(folder / "Language");
    fs::create_directories(folder / "Language");
    Write(choice, "DE\n");
    CAddinHost host;
    EXPECT_TRUE(host.SaveLanguageChoice("FR"));
    EXPECT_EQ(Bytes(choice), "FR\n");
    EXPECT_FALSE(fs::exists(folder / "Language" / "language.txt.new"));
}

} // namespace
