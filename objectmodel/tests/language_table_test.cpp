// The language table: files of several languages read with a chosen and a
// default language, and the look-ups of each keyword with their defaults.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "objectmodel/language_table.h"
#include "platform/base/tests/ordinary_user.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"

namespace {

struct Lookup {
    LanguageSection section;
    LONG id;
    const char* defaultText;
    const char* expected;
};

struct LanguageCase {
    const char* name;
    const char* file;
    const char* chosen;
    std::vector<Lookup> lookups;
};

const LanguageCase kCases[] = {
    {"chosen_language_wins_whatever_the_order",
     "DE MENU 0 &Datei\nEN MENU 0 &File\nEN MENU 1 &Edit\n",
     "DE",
     {{LanguageSection::Menu, 0, "-", "&Datei"}, {LanguageSection::Menu, 1, "-", "&Edit"}}},
    {"english_first_then_chosen_still_wins",
     "EN MENU 0 &File\nDE MENU 0 &Datei\n",
     "DE",
     {{LanguageSection::Menu, 0, "-", "&Datei"}}},
    {"a_language_without_entries_falls_back_to_english",
     "DE MENU 0 &Datei\nEN MENU 0 &File\n",
     "FR",
     {{LanguageSection::Menu, 0, "-", "&File"}}},
    {"an_id_only_in_english_is_found_for_any_language",
     "DE STATIC 5 Fuenf\nEN STATIC 6 Six\n",
     "DE",
     {{LanguageSection::Static, 6, "-", "Six"}, {LanguageSection::Static, 5, "-", "Fuenf"}}},
    {"a_line_ending_after_its_separator_is_dropped",
     "EN STATIC 7 \nEN STATIC 8 Eight\n",
     "EN",
     {{LanguageSection::Static, 7, "default", "default"}, {LanguageSection::Static, 8, "-", "Eight"}}},
    {"a_line_ending_at_its_id_does_not_take_the_next_line",
     "EN STATIC 7\nEN STATIC 8 Eight\n",
     "EN",
     {{LanguageSection::Static, 7, "default", "default"}, {LanguageSection::Static, 8, "-", "Eight"}}},
    {"blanks_after_the_separator_belong_to_the_text",
     "EN STATIC 9  two blanks\n",
     "EN",
     {{LanguageSection::Static, 9, "-", " two blanks"}}},
    {"an_unknown_keyword_skips_its_line",
     "EN BOGUS 4 whatever words 5\nEN TOOLTIP 4 Tip\n",
     "EN",
     {{LanguageSection::ToolTip, 4, "-", "Tip"}, {LanguageSection::ToolTip, 5, "none", "none"}}},
    {"a_keyword_without_a_number_ends_its_entry",
     "EN COMMAND word EN COMMAND 3 line\n",
     "EN",
     {{LanguageSection::Command, 3, "-", "line"}}},
    {"english_chosen_a_later_duplicate_replaces",
     "EN MENUITEM 57600 &New\nEN MENUITEM 57600 &New drawing\n",
     "EN",
     {{LanguageSection::MenuItem, 57600, "-", "&New drawing"}}},
    {"every_keyword_has_its_own_ids",
     "EN STATUSHELP 1 Help\nEN SHORTCOMMAND 1 s\nEN MENUITEM 1 Item\n",
     "EN",
     {{LanguageSection::StatusHelp, 1, "-", "Help"},
      {LanguageSection::ShortCommand, 1, "-", "s"},
      {LanguageSection::MenuItem, 1, "-", "Item"},
      {LanguageSection::Menu, 1, "none", "none"}}},
    {"other_languages_are_passed_over_word_by_word",
     "FR STATIC 1 Un\nEN STATIC 1 One\n",
     "DE",
     {{LanguageSection::Static, 1, "-", "One"}}},
    {"a_text_keeps_its_tabs_and_ends_at_the_line_end",
     "EN MENUITEM 2 &Open...\tCtrl+O\nEN MENUITEM 3 x\n",
     "EN",
     {{LanguageSection::MenuItem, 2, "-", "&Open...\tCtrl+O"}, {LanguageSection::MenuItem, 3, "-", "x"}}},
    {"an_id_too_large_for_32_bits_is_dropped",
     "EN STATIC 99999999999 Big\nEN STATIC 4 Four\n",
     "EN",
     {{LanguageSection::Static, 4, "-", "Four"}}},
};

TEST(LanguageTable, FilesAndLookUps)
{
    for (const LanguageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        CLanguageTable table;
        table.SetChosenLanguage(c.chosen);
        table.Merge(c.file);
        for (const Lookup& lookup : c.lookups) {
            EXPECT_STREQ(table.GetText(lookup.section, lookup.id, lookup.defaultText), lookup.expected)
                << "id " << lookup.id;
        }
    }
}

TEST(LanguageTable, EachKeywordHasItsLookUpAndAMissLeavesTheLatestDefault)
{
    CLanguageTable table;
    table.Merge("EN MENU 1 a\nEN MENUITEM 1 b\nEN TOOLTIP 1 c\nEN STATUSHELP 1 d\nEN STATIC 1 e\nEN COMMAND 1 f\n"
                "EN SHORTCOMMAND 1 g\n");
    EXPECT_STREQ(table.GetMenuText(1, ""), "a");
    EXPECT_STREQ(table.GetMenuItemText(1, ""), "b");
    EXPECT_STREQ(table.GetTooltipText(1, ""), "c");
    EXPECT_STREQ(table.GetStatusHelpText(1, ""), "d");
    EXPECT_STREQ(table.GetStaticText(1, ""), "e");
    EXPECT_STREQ(table.GetCommandText(1, ""), "f");
    EXPECT_STREQ(table.GetShortCommandText(1, ""), "g");
    const char* first = table.GetStaticText(2, "first");
    EXPECT_STREQ(first, "first");
    EXPECT_STREQ(table.GetStaticText(3, "second"), "second");
    EXPECT_EQ(table.GetCount(LanguageSection::Static), 1u);
}

TEST(LanguageTable, LanguageNamesByKeyAndKeysByName)
{
    CLanguageTable table;
    table.SetChosenLanguage("DE");
    table.Merge("EN LNAME EN English\nDE LNAME DE Deutsch\nEN LNAME DE German\nEN LNAME FR\n");
    EXPECT_EQ(table.GetLNameText("EN", "?"), "English");
    EXPECT_EQ(table.GetLNameText("DE", "?"), "Deutsch");
    EXPECT_EQ(table.GetLNameText("FR", "?"), "?");
    EXPECT_EQ(table.GetLNameKey("Deutsch", ""), "DE");
    EXPECT_EQ(table.GetLNameKey("German", ""), "");
    EXPECT_EQ(table.GetLNameCount(), 2u);
}

TEST(LanguageTable, LoadReadsTheLanguageFolderAndAMissingFileLeavesTheTable)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("nuvex-language-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Language");
    {
        // Written on another system: CR LF line ends.
        std::ofstream out(folder / "Language" / "nuvex.txt", std::ios::binary);
        out << "EN STATIC 20000 Command\r\nDE STATIC 20000 Befehl\r\n";
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    CLanguageTable table;
    table.SetChosenLanguage("DE");
    EXPECT_FALSE(table.Load("missing.txt", TRUE));
    EXPECT_EQ(table.GetCount(LanguageSection::Static), 0u);
    EXPECT_TRUE(table.Load("nuvex.txt", TRUE));
    EXPECT_STREQ(table.GetStaticText(20000, ""), "Befehl");
    EXPECT_TRUE(table.Load("Language/nuvex.txt", FALSE));
    EXPECT_EQ(table.GetCount(LanguageSection::Static), 1u);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

// What cannot be read is kept by file, line and code; entries of languages
// that are not read are not the person's concern.
TEST(LanguageTable, WhatCannotBeReadIsKeptWithItsLineAndCode)
{
    struct Expected {
        size_t line;
        ErrorCode code;
        const char* context;
    };
    struct Case {
        const char* name;
        const char* text;
        std::vector<Expected> problems;
        const char* told; // part of the first problem's text
    };
    const Case kCases[] = {
        {"clean", "EN STATIC 1 One\nDE STATIC 1 Eins\n", {}, ""},
        {"chosen_without_number", "EN STATIC 1 One\nDE STATIC x7 Kaputt\n",
         {{2, LanguageError::EntryWithoutNumber, "STATIC"}}, "line 2: the STATIC entry has no number"},
        {"default_and_chosen", "EN MENU - x\nDE TOOLTIP\n",
         {{1, LanguageError::EntryWithoutNumber, "MENU"}, {2, LanguageError::EntryWithoutNumber, "TOOLTIP"}},
         "line 1: the MENU entry"},
        {"other_language_only", "FR STATIC x Mauvais\n", {}, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CLanguageTable table;
        table.SetChosenLanguage("DE");
        table.Merge(c.text);
        const std::vector<LanguageProblem> problems = table.TakeProblems();
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.problems[i].line);
            EXPECT_EQ(problems[i].error.code, c.problems[i].code);
            EXPECT_EQ(problems[i].error.context, c.problems[i].context);
        }
        if (!problems.empty()) {
            EXPECT_NE(LanguageProblemText(problems[0]).find(c.told), std::string::npos)
                << LanguageProblemText(problems[0]);
        }
        EXPECT_TRUE(table.TakeProblems().empty());
    }
}

// A language file in every state a program folder can hold it: what the
// table holds after the load, and what the person is told (by the file's
// full path); the folder is left as it was.
TEST(LanguageTable, EveryStateOfAFileIsToldByItsFullPathAndLeavesTheFolderAsItWas)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
        bool loads;
        // The text of STATIC 1 after the load ("-": the default).
        const char* one;
        // The problems: line and code; and a part of the first one's text.
        std::vector<std::pair<size_t, ErrorCode>> problems;
        const char* told;
    };
    const auto write = [](const std::string& bytes) {
        return [bytes](const fs::path& file) { std::ofstream(file, std::ios::binary) << bytes; };
    };
    // A table of 114 lines as a text editor saves it in UTF-16.
    const auto utf16 = [](bool bigEndian, bool byteOrderMark) {
        std::string table;
        for (int i = 1; i <= 114; ++i) {
            table += "EN STATIC " + std::to_string(i) + " Text " + std::to_string(i) + "\r\n";
        }
        std::string bytes = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
        for (char c : table) {
            bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        }
        return bytes;
    };
    const Case kCases[] = {
        {"plain", write("EN STATIC 1 One\n"), true, "One", {}, ""},
        {"missing", [](const fs::path&) {}, false, "-", {}, ""},
        {"byte_order_mark", write("\xEF\xBB\xBF" "EN STATIC 1 One\n"), true, "One", {}, ""},
        {"nul_byte_on_a_line", write(std::string("EN STATIC 1 One\nEN STATIC 2 Tw\0o\nEN STATIC 3 Three\n", 51)), true,
         "One", {{2, FileError::NulByte}}, "line 2 holds a NUL byte; its entry is left out"},
        {"folder", [](const fs::path& file) { fs::create_directories(file / "inside"); }, false, "-",
         {{0, FileError::IsFolder}}, "nuvex.txt\" is a folder, not a file; the built-in texts are shown."},
        {"pipe", [](const fs::path& file) { ::mkfifo(file.c_str(), 0600); }, false, "-", {{0, FileError::IsPipe}},
         "is a pipe, not a file"},
        {"link_to_dev_zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false, "-",
         {{0, FileError::IsDevice}}, "is a device, not a file"},
        {"link_to_a_file",
         [](const fs::path& file) {
             std::ofstream(file.parent_path() / "real.txt", std::ios::binary) << "EN STATIC 1 Linked\n";
             fs::create_symlink("real.txt", file);
         },
         true, "Linked", {}, ""},
        {"too_large", write("EN STATIC 1 One\n" + std::string(kMaxLanguageFileBytes, ' ')), false, "-",
         {{0, FileError::TooLarge}}, "is larger than 4194304 bytes"},
        // Told once as what it is, not as 114 lines holding NUL bytes.
        {"utf16_little_endian", write(utf16(false, true)), false, "-", {{0, LanguageError::Utf16Text}},
         "is UTF-16 text"},
        {"utf16_big_endian", write(utf16(true, true)), false, "-", {{0, LanguageError::Utf16Text}},
         "is UTF-16 text"},
        {"utf16_without_byte_order_mark", write(utf16(false, false)), false, "-", {{0, LanguageError::Utf16Text}},
         "; the built-in texts are shown."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fs::temp_directory_path() / ("nuvex-language-states-" + std::to_string(getpid()));
        fs::create_directories(folder / "Language");
        const fs::path file = folder / "Language" / "nuvex.txt";
        c.make(file);
        const auto before = fs::symlink_status(file).type();
        const fs::path previous = fs::current_path();
        fs::current_path(folder);
        CLanguageTable table;
        const BOOL loaded = table.Load("nuvex.txt", TRUE);
        const std::vector<LanguageProblem> problems = table.TakeProblems();
        fs::current_path(previous);
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        fs::remove_all(folder);

        EXPECT_EQ(loaded, c.loads ? TRUE : FALSE);
        EXPECT_STREQ(table.GetStaticText(1, "-"), c.one);
        ASSERT_EQ(problems.size(), c.problems.size());
        for (size_t i = 0; i < problems.size(); ++i) {
            EXPECT_EQ(problems[i].line, c.problems[i].first);
            EXPECT_EQ(problems[i].error.code, c.problems[i].second);
            EXPECT_EQ(problems[i].file, file.string());
        }
        if (!problems.empty()) {
            const std::string text = LanguageProblemText(problems[0]);
            EXPECT_NE(text.find("The language file \"" + file.string() + "\""), std::string::npos) << text;
            EXPECT_NE(text.find(c.told), std::string::npos) << text;
        }
    }
}

// A file damaged on every line: each file's first lines are told one by
// one and the rest counted, so that the message stays short enough to read;
// problems of the file itself, and of another file, keep their own place.
TEST(LanguageTable, ManyDamagedLinesAreCounted)
{
    const Error nul = NulByteOnLine(1);
    std::vector<LanguageProblem> problems;
    problems.push_back({"/p/Language/strimo.txt", 0, Error{FileError::IsPipe, {}}});
    for (size_t line = 1; line <= 800; ++line) {
        problems.push_back({"/p/Language/nuvex.txt", line, nul});
        if (line == 3) {
            problems.push_back({"/p/Language/other.txt", 9, nul});
        }
    }
    const std::vector<std::string> texts = LanguageProblemTexts(problems);
    ASSERT_EQ(texts.size(), 1u + kToldDamagedLines + 1u + 1u);
    EXPECT_NE(texts[0].find("strimo.txt\" is a pipe"), std::string::npos) << texts[0];
    for (size_t i = 0; i < kToldDamagedLines; ++i) {
        EXPECT_NE(texts[1 + i].find("nuvex.txt\" line " + std::to_string(i + 1) + " holds a NUL byte"),
                  std::string::npos)
            << texts[1 + i];
    }
    EXPECT_EQ(texts[1 + kToldDamagedLines],
              "... and 795 more faulty lines of the language file \"/p/Language/nuvex.txt\".");
    EXPECT_NE(texts.back().find("other.txt\" line 9"), std::string::npos) << texts.back();

    // Exactly as many as are told one by one: nothing counted.
    problems.erase(problems.begin() + (1 + 3 + 1 + 2), problems.end());
    EXPECT_EQ(LanguageProblemTexts(problems).size(), problems.size());
}

// Root reads any file; this row runs as an ordinary user.
TEST(LanguageTable, AFileThePersonMayNotReadIsTold)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("nuvex-language-unreadable-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / "strimo.txt") << "EN STATIC 1 One\n";
    ::chmod((folder / "strimo.txt").c_str(), 0);
    (void)::chown(folder.c_str(), kOrdinaryUserId, kOrdinaryUserId);
    const std::optional<std::string> failure = RunAsOrdinaryUser([&folder]() -> std::string {
        CLanguageTable table;
        if (table.Load((folder / "strimo.txt").c_str(), FALSE)) {
            return "loaded";
        }
        const std::vector<LanguageProblem> problems = table.TakeProblems();
        if (problems.size() != 1 || LanguageProblemText(problems[0]).find("cannot be opened (Permission denied)") ==
                                        std::string::npos) {
            return problems.empty() ? "nothing told" : LanguageProblemText(problems[0]);
        }
        return {};
    });
    fs::remove_all(folder);
    if (!failure) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OrdinaryUser, "cannot run as an ordinary user here");
    }
    EXPECT_EQ(*failure, "");
}

} // namespace
