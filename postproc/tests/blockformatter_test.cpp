// Block formatting in both dialects: words, number text, blanks and styles,
// and the limits of the line.
#include "postproc/blockformatter.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "postproc/tests/blocktestsupport.h"

namespace yelk {
namespace {

using test::MakeBlock;
using test::TokenRow;

// One table row: the tokens as TokenRow entries, which MakeBlock turns into code and value arrays,
// then the expected line and one style letter per character.
struct FormatCase {
    const char* name;
    const NcDialect* dialect;
    WordSeparator separator;
    std::vector<TokenRow> tokens;
    const char* line;
    const char* styles;  // letters of blocktestsupport.h; blanks between words are plain
};

const NcDialect* const kPower = &kNcPowerControlDialect;
const NcDialect* const kSiemens = &kNcSiemensDialect;
constexpr WordSeparator kNone = WordSeparator::None;
constexpr WordSeparator kBlank = WordSeparator::Blank;

TEST(FormatBlock, WritesWordsAndStyles)
{
    // Reals are rounded to three decimals and lose trailing zeros: 1.23456 becomes 1.235, and
    // -0.0004 rounds to -0.000 and is trimmed to "-0" with its sign kept. Dialect 0 writes
    // two-digit G codes and M30 (G01 takes three G style letters), while Siemens writes G1 and M2.
    // The radius address is R or CR=, with the "=" styled plain. Codes the dialect does not know
    // (99, -1) and empty raw texts write neither a word nor a blank.
    const FormatCase kCases[] = {
        {"x_one_decimal", kPower, kNone, {{kNcX, 12.5}}, "X12.5", "Annnn"},
        {"x_whole", kPower, kNone, {{kNcX, 10.0}}, "X10", "Ann"},
        {"x_tiny_negative", kPower, kNone, {{kNcX, -0.0004}}, "X-0", "Ann"},
        {"x_zero", kPower, kNone, {{kNcX, 0.0}}, "X0", "An"},
        {"x_rounded", kPower, kNone, {{kNcX, 1.23456}}, "X1.235", "Annnnn"},
        {"feed", kPower, kNone, {{kNcFeed, 1200.25}}, "F1200.25", "Fnnnnnnn"},
        {"power_blanks", kPower, kBlank, {{kNcLinear}, {kNcX, 1.0}, {kNcY, 2.0}}, "G01 X1 Y2", "GGGpAnpAn"},
        {"power_no_blanks", kPower, kNone, {{kNcLinear}, {kNcX, 1.0}, {kNcY, 2.0}}, "G01X1Y2", "GGGAnAn"},
        {"siemens_always_blanks", kSiemens, kNone, {{kNcLinear}, {kNcX, 1.0}, {kNcY, 2.0}}, "G1 X1 Y2", "GGpAnpAn"},
        {"power_program_end", kPower, kNone, {{kNcProgramEnd}}, "M30", "MMM"},
        {"siemens_program_end", kSiemens, kNone, {{kNcProgramEnd}}, "M2", "MM"},
        {"power_radius", kPower, kNone, {{kNcRadius, 5.0}}, "R5", "An"},
        {"siemens_radius", kSiemens, kNone, {{kNcRadius, 5.0}}, "CR=5", "AApn"},
        {"power_radius_decimals", kPower, kNone, {{kNcRadius, 12.75}}, "R12.75", "Annnnn"},
        {"empty_block", kPower, kBlank, {}, "", ""},
        {"block_numbers", kSiemens, kNone, {{kNcColonNumber, 7}, {kNcBlockNumber, 120}}, ":7 N120", "GnpGnnn"},
        {"tool_and_speed", kPower, kBlank, {{kNcTool, 3}, {kNcSpindleSpeed, 8000}, {kNcSpindleClockwise}},
         "T3 S8000 M3", "FnpFnnnnpMM"},
        {"siemens_motion_words", kSiemens, kNone, {{kNcRapid}, {kNcArcClockwise}, {kNcArcCounterClockwise}},
         "G0 G2 G3", "GGpGGpGG"},
        {"power_motion_words", kPower, kNone, {{kNcRapid}, {kNcArcClockwise}, {kNcArcCounterClockwise}},
         "G00G02G03", "GGGGGGGGG"},
        {"modal_words", kPower, kBlank, {{kNcPlaneXY}, {kNcAbsolute}, {kNcMetric}, {kNcCompensationOff}},
         "G17 G90 G71 G40", "GGGpGGGpGGGpGGG"},
        {"stops", kSiemens, kNone, {{kNcProgramStop}, {kNcOptionalStop}, {kNcM35}, {kNcM36}}, "M0 M1 M35 M36",
         "MMpMMpMMMpMMM"},
        {"spindle_stop", kPower, kNone, {{kNcSpindleStop}, {kNcProgramStop}}, "M5M0", "MMMM"},
        {"siemens_spindle_stop", kSiemens, kNone, {{kNcBlockNumber, 4}, {kNcSpindleStop}}, "N4 M5", "GnpMM"},
        {"raw_text", kPower, kBlank, {{kNcRawText, 0, "Hello"}, {kNcX, 1}}, "Hello X1", "rrrrrpAn"},
        {"comment", kPower, kBlank, {{kNcX, 1}, {kNcComment, 0, " move to start"}}, "X1 ; move to start",
         "Anpccccccccccccccc"},
        // A comment glued to the word before it would read back as part of
        // that word: it always has a blank before it.
        {"comment_without_blanks", kPower, kNone, {{kNcBlockNumber, 3}, {kNcComment, 0, "Mill 6, diameter 6"}},
         "N3 ;Mill 6, diameter 6", "Gnpccccccccccccccccccc"},
        {"comment_alone_without_blanks", kPower, kNone, {{kNcComment, 0, "x"}}, ";x", "cc"},
        {"tool_offset_and_g450", kSiemens, kNone, {{kNcToolOffset, -1.5}, {kNcG450}, {kNcG451}}, "D-1.5 G450 G451",
         "FnnnnpAnnnpAnnn"},
        {"unknown_codes_write_nothing", kPower, kBlank, {{kNcLinear}, {99}, {-1}, {kNcX, 1}}, "G01 X1", "GGGpAn"},
        {"empty_raw_text_writes_nothing", kSiemens, kNone, {{kNcRawText, 0, ""}, {kNcRawText}, {kNcZ, -2}}, "Z-2",
         "Ann"},
    };
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const test::TokenBlock block = MakeBlock(c.tokens);
        // The buffer holds kNcMaxLineLength characters, the line size the formatter writes into.
        char line[kNcMaxLineLength];
        // Filling the line with 'x' makes a missing terminator fail the string comparison.
        std::memset(line, 'x', sizeof line);
        // Every style entry starts as kUntouched, so a style written at the terminator's position
        // shows up in the letter compared after the line.
        std::vector<INT> styles(kNcMaxLineLength, test::kUntouched);
        ASSERT_EQ(FormatBlock(*c.dialect, static_cast<INT>(block.codes.size()), block.codes.data(), block.values.data(),
                              line, styles.data(), c.separator),
                  S_OK);
        EXPECT_STREQ(line, c.line);
        EXPECT_EQ(test::StyleLetters(styles.data(), std::strlen(c.line) + 1),
                  std::string(c.styles) + ".");  // nothing written past the line
    }
}

TEST(FormatBlock, NullStylesAreAllowed)
{
    const test::TokenBlock block = MakeBlock({{kNcLinear}, {kNcX, 1.0}});
    char line[kNcMaxLineLength];
    // A null styles pointer is accepted and only the line is written. Siemens still puts a blank
    // between the words under WordSeparator::None.
    ASSERT_EQ(FormatBlock(kNcSiemensDialect, 2, block.codes.data(), block.values.data(), line, nullptr,
                          WordSeparator::None),
              S_OK);
    EXPECT_STREQ(line, "G1 X1");
}

TEST(FormatBlock, RejectsBadCountsAndLinesTooLong)
{
    // fits fills the line and its terminator exactly; tooLong is one character over.
    const std::string fits(kNcMaxLineLength - 1, 'a');
    const std::string tooLong(kNcMaxLineLength, 'a');
    // Two half-length texts and the blank between them need at least kNcMaxLineLength characters,
    // one more than the line holds besides its terminator.
    const std::string half(kNcMaxLineLength / 2, 'a');
    struct Case {
        const char* name;
        INT count;
        std::vector<TokenRow> tokens;
        HRESULT result;
    };
    const Case kCases[] = {
        {"negative_count", -1, {}, E_INVALIDARG},
        {"count_above_capacity", kNcMaxBlockTokens + 1, {}, E_INVALIDARG},
        {"longest_line", 1, {{kNcRawText, 0, fits.c_str()}}, S_OK},
        {"one_character_too_long", 1, {{kNcRawText, 0, tooLong.c_str()}}, E_INVALIDARG},
        {"blank_makes_it_too_long", 2, {{kNcRawText, 0, half.c_str()}, {kNcRawText, 0, half.c_str()}}, E_INVALIDARG},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        test::TokenBlock block = MakeBlock(c.tokens);
        // Padding the codes to kNcMaxBlockTokens + 1 entries of kNcLinear keeps the reads in
        // bounds for count_above_capacity, so its rejection comes from the count alone.
        block.codes.resize(kNcMaxBlockTokens + 1, kNcLinear);
        block.values.resize(kNcMaxBlockTokens + 1);
        std::vector<char> line(kNcMaxLineLength, 'x');
        std::vector<INT> styles(kNcMaxLineLength, test::kUntouched);
        EXPECT_EQ(FormatBlock(kNcSiemensDialect, c.count, block.codes.data(), block.values.data(), line.data(),
                              styles.data(), WordSeparator::Blank),
                  c.result);
        // On success the single raw text is written unchanged, all kNcMaxLineLength - 1 characters
        // of it.
        if (c.result == S_OK) {
            EXPECT_EQ(std::strlen(line.data()), fits.size());
        } else {
            EXPECT_STREQ(line.data(), "");
            EXPECT_EQ(styles[0], test::kUntouched);
        }
    }
    // Four characters suffice, since none of these calls writes more than an empty line.
    char line[4];
    // A null line is rejected even for zero tokens. Null codes are rejected only when a token must
    // be read (count 1). With count 0, null codes and values pass and the line is just its
    // terminator.
    EXPECT_EQ(FormatBlock(kNcSiemensDialect, 0, nullptr, nullptr, nullptr, nullptr, WordSeparator::None), E_POINTER);
    EXPECT_EQ(FormatBlock(kNcSiemensDialect, 1, nullptr, nullptr, line, nullptr, WordSeparator::None), E_POINTER);
    EXPECT_EQ(FormatBlock(kNcSiemensDialect, 0, nullptr, nullptr, line, nullptr, WordSeparator::None), S_OK);
    EXPECT_STREQ(line, "");
}

} // namespace
} // namespace yelk
