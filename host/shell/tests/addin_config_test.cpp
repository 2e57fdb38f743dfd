// The add-in configuration file and the class id of a registry key name.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/shell/addin_host/addin_config.h"

namespace {

// The class id that every well-formed case must yield. The tests compare against it with `==`, so
// the whole id has to match, not just a prefix.
constexpr GUID kStrimo = {0xCCFEA8BD, 0xA5A0, 0x45FD, {0xB9, 0xC4, 0x79, 0x57, 0x7D, 0x58, 0xA4, 0xC3}};

// One file text for ReadAddinConfig. Exactly one of `expected` and `error` is set in each case,
// and `expected` alone decides whether the read must succeed.
struct ConfigCase {
    const char* name;
    std::string text;
    std::optional<GUID> expected;
    // Why a file gives no class id.
    std::optional<ShellError> error;
};

TEST(AddinConfig, FilesGiveTheirClassIdOrWhyNot)
{
    // The braced upper-case form of kStrimo. Most cases put it after the keyword.
    const std::string id = "{CCFEA8BD-A5A0-45FD-B9C4-79577D58A4C3}";
    // Reading, as these cases show: any run of blanks or line ends may separate the words. Words
    // after the id are ignored. The keyword must match in its exact case. The id needs both
    // braces. A 200-letter first word, or an id word with 100 extra letters, fails as too long
    // rather than as a bad keyword or a bad id.
    const ConfigCase cases[] = {
        {"as_the_host_writes_it", "ADDIN_CLSID " + id, kStrimo, {}},
        {"lower_case_hex_and_line_ends", "ADDIN_CLSID\n" + std::string("{ccfea8bd-a5a0-45fd-b9c4-79577d58a4c3}") + "\n",
         kStrimo, {}},
        {"words_after_the_id_are_ignored", "  ADDIN_CLSID\t" + id + " trailing words", kStrimo, {}},
        {"empty", "", std::nullopt, ShellError::ConfigEmpty},
        {"blanks_only", " \r\n\t", std::nullopt, ShellError::ConfigEmpty},
        {"keyword_only", "ADDIN_CLSID", std::nullopt, ShellError::ConfigNoClassId},
        {"keyword_in_other_case", "addin_clsid " + id, std::nullopt, ShellError::ConfigNoKeyword},
        {"other_first_word", "CLSID " + id, std::nullopt, ShellError::ConfigNoKeyword},
        {"id_without_braces", "ADDIN_CLSID CCFEA8BD-A5A0-45FD-B9C4-79577D58A4C3", std::nullopt,
         ShellError::ConfigBadClassId},
        {"id_not_hex", "ADDIN_CLSID {CCFEA8BD-A5A0-45FD-B9C4-79577D58A4CZ}", std::nullopt,
         ShellError::ConfigBadClassId},
        {"overlong_first_word", std::string(200, 'A') + " " + id, std::nullopt, ShellError::ConfigWordTooLong},
        {"overlong_id_word", "ADDIN_CLSID " + id + std::string(100, 'F'), std::nullopt,
         ShellError::ConfigWordTooLong},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<CLSID> read = ReadAddinConfig(c.text);
        // Asserting here stops a case before value() or error() is read on the wrong side of the
        // result.
        ASSERT_EQ(read.ok(), c.expected.has_value());
        if (read.ok()) {
            EXPECT_TRUE(read.value() == *c.expected);
        } else {
            // For the overlong cases the word at fault has 200 or 138 characters, so the
            // 45-character limit shows that the context quotes only part of it.
            EXPECT_EQ(read.error().code, ErrorCode(*c.error));
            // The word at fault is quoted, and never at full length.
            EXPECT_LE(read.error().context.size(), 45u);
        }
    }
}

TEST(AddinConfig, TheWrittenFormIsFiftyCharactersAndReadsBack)
{
    // Keyword, one space, braced id: 11 + 1 + 38 = 50 characters.
    const std::string text = FormatAddinConfig(kStrimo);
    EXPECT_EQ(text, "ADDIN_CLSID {CCFEA8BD-A5A0-45FD-B9C4-79577D58A4C3}");
    EXPECT_EQ(text.size(), 50u);
    const Result<CLSID> read = ReadAddinConfig(text);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value() == kStrimo);
    // Each field keeps its fixed width, so leading zeros are written out.
    EXPECT_EQ(FormatAddinConfig(GUID{}), "ADDIN_CLSID {00000000-0000-0000-0000-000000000000}");
    // The name gets `.cfg` and sits under `AddInsCfg`, a relative path with a backslash.
    EXPECT_EQ(AddinConfigPath("strimo"), "AddInsCfg\\strimo.cfg");
}

TEST(AddinConfig, KeyNamesWithoutTheirOpeningBraceGiveTheirClassId)
{
    // The key name comes with its opening brace already gone, and the hex digits may be in either
    // case.
    EXPECT_TRUE(ParseClsidText("CCFEA8BD-A5A0-45FD-B9C4-79577D58A4C3}") == kStrimo);
    EXPECT_TRUE(ParseClsidText("ccfea8bd-a5a0-45fd-b9c4-79577d58a4c3}") == kStrimo);
    // Without the closing brace the text is too short.
    EXPECT_TRUE(ParseClsidText("CCFEA8BD-A5A0-45FD-B9C4-79577D58A4C3") == GUID{});
    // Empty text gives the same value-initialised GUID as text that is too short.
    EXPECT_TRUE(ParseClsidText("") == GUID{});
    // Fields that cannot be read stay 0.
    const GUID partial = ParseClsidText("CCFEA8BD-A5A0-ZZZZ-B9C4-79577D58A4C3}");
    // Data1 and Data2 come before the unreadable field and are read. Data3 and the last byte of
    // Data4 stay 0, so nothing after the first bad field is read either.
    EXPECT_EQ(partial.Data1, 0xCCFEA8BDu);
    EXPECT_EQ(partial.Data2, 0xA5A0u);
    EXPECT_EQ(partial.Data3, 0u);
    EXPECT_EQ(partial.Data4[7], 0u);
}

} // namespace
