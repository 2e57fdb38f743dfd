// CString: text operations, bad indexes, buffers, resources and formatting
// in the "C" numeric locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "platform/base/tests/machine_parts.h"
#include "platform/framework/collections/cstring.h"
#include "platform/framework/collections/exception.h"
#include "platform/kernel/resource.h"

namespace {

TEST(CStringText, ConstructionComparisonAndConcatenation)
{
    const CString empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(static_cast<const char*>(empty), "");
    // A null pointer makes an empty string, and a negative repeat count below does the same.
    EXPECT_EQ(CString(static_cast<const char*>(nullptr)).GetLength(), 0);
    EXPECT_EQ(CString('-', 3), "---");
    EXPECT_EQ(CString('-', -2), "");
    EXPECT_EQ(CString("abcdef", 3), "abc");

    CString text("Tool");
    text += ' ';
    text += CString("path");
    text += "s";
    EXPECT_EQ(text, "Tool paths");
    EXPECT_EQ(text.GetLength(), 10);
    // operator+ accepts a char or a const char* on either side of a CString.
    EXPECT_EQ("<" + text + '>', "<Tool paths>");
    EXPECT_EQ('[' + CString("x") + "]", "[x]");

    EXPECT_LT(CString("abc"), CString("abd"));
    EXPECT_GT(CString("b"), "abc");
    EXPECT_NE(CString("abc"), "ABC");
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    // Compare returns -1, 0 or 1. A proper prefix compares as less.
    EXPECT_EQ(CString("abc").Compare("abcd"), -1);
    EXPECT_EQ(CString("Pocket").CompareNoCase("POCKET"), 0);
    EXPECT_EQ(CString("a").CompareNoCase("B"), -1);
    // A byte above 0x7F sorts after any ASCII letter, because bytes are compared as unsigned
    // values.
    EXPECT_EQ(CString("\xE9").Compare("e"), 1) << "bytes compare unsigned";

    text.Empty();
    EXPECT_TRUE(text.IsEmpty());
}

TEST(CStringText, FindAndParts)
{
    const CString text("G01 X10.5 Y-3");
    struct FindCase {
        const char* name;
        int found;
        int expected;
    };
    // Each result is computed as the table is built, and -1 means not found. Indexes run G=0,
    // '0'=1, '1'=2, ' '=3, X=4, '1'=5, so Find('1', 3) skips the '1' at 2. From index 7 only ".5
    // Y-3" is left, with no '0'. A negative start counts as 0.
    const FindCase kCases[] = {
        {"char", text.Find('X'), 4},
        {"char_from_start", text.Find('1', 3), 5},
        {"char_start_past_end", text.Find('G', 40), -1},
        {"char_negative_start", text.Find('G', -5), 0},
        {"text", text.Find("Y-"), 10},
        {"text_from", text.Find("0", 7), -1},
        {"text_missing", text.Find("Z"), -1},
        {"reverse", text.ReverseFind(' '), 9},
        {"one_of", text.FindOneOf("XY"), 4},
        {"one_of_empty_set", text.FindOneOf(""), -1},
    };
    for (const FindCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.expected);
    }

    EXPECT_EQ(text.Left(3), "G01");
    EXPECT_EQ(text.Left(99), text);
    EXPECT_EQ(text.Left(-1), "");
    EXPECT_EQ(text.Mid(4), "X10.5 Y-3");
    EXPECT_EQ(text.Mid(4, 5), "X10.5");
    // A count past the end is cut to what remains: index 12 has one character left. A negative
    // start counts as 0, and a start past the end gives an empty string.
    EXPECT_EQ(text.Mid(12, 10), "3");
    EXPECT_EQ(text.Mid(50, 2), "");
    EXPECT_EQ(text.Mid(-3, 3), "G01");
    EXPECT_EQ(text.Right(4), " Y-3");
    EXPECT_EQ(text.Right(99), text);
    // SpanIncluding stops at the space at index 3. SpanExcluding stops at the '.' at index 7.
    EXPECT_EQ(text.SpanIncluding("G0123456789"), "G01");
    EXPECT_EQ(text.SpanExcluding("."), "G01 X10");
}

TEST(CStringText, ChangesInPlace)
{
    CString text("Mill Face");
    EXPECT_EQ(text.MakeUpper(), "MILL FACE");
    EXPECT_EQ(text.MakeLower(), "mill face");
    EXPECT_EQ(CString("\xC4x").MakeUpper(), "\xC4X") << "only ASCII letters change";
    EXPECT_EQ(text.MakeReverse(), "ecaf llim");

    text = "a,b,,c";
    // Replace returns how many replacements it made, and an empty search text replaces nothing.
    EXPECT_EQ(text.Replace(',', ';'), 3);
    EXPECT_EQ(text, "a;b;;c");
    EXPECT_EQ(text.Replace(";;", "--"), 1);
    EXPECT_EQ(text, "a;b--c");
    EXPECT_EQ(text.Replace("", "x"), 0);
    EXPECT_EQ(text.Replace("-", ""), 2);
    EXPECT_EQ(text, "a;bc");
    text = "aaa";
    EXPECT_EQ(text.Replace("a", "aa"), 3) << "replacements are not rescanned";
    EXPECT_EQ(text, "aaaaaa");
    // Remove returns how many characters it took out: all six.
    EXPECT_EQ(text.Remove('a'), 6);
    EXPECT_TRUE(text.IsEmpty());

    text = "X5";
    // Insert returns the new length. An index past the end appends, and a negative index inserts
    // at the front: "X5", then "X-5", then "X-5!", then ">X-5!".
    EXPECT_EQ(text.Insert(1, "-"), 3);
    EXPECT_EQ(text.Insert(99, '!'), 4);
    EXPECT_EQ(text.Insert(-1, '>'), 5);
    EXPECT_EQ(text, ">X-5!");
    // Delete returns the new length. Deleting 2 characters at index 1 removes "X-". A count past
    // the end is cut at the end, and an index past the end removes nothing.
    EXPECT_EQ(text.Delete(1, 2), 3);
    EXPECT_EQ(text, ">5!");
    EXPECT_EQ(text.Delete(2, 50), 2);
    EXPECT_EQ(text.Delete(9), 2);
    EXPECT_EQ(text, ">5");

    text.SetAt(0, '<');
    EXPECT_EQ(text.GetAt(0), '<');
    EXPECT_EQ(text[1], '5');
}

TEST(CStringText, Trimming)
{
    struct TrimCase {
        const char* name;
        CString result;
        const char* expected;
    };
    const TrimCase kCases[] = {
        {"white_both", CString(" \t x y \r\n").Trim(), "x y"},
        {"white_left", CString("  x ").TrimLeft(), "x "},
        {"white_right", CString("  x \n").TrimRight(), "  x"},
        {"all_white", CString(" \t ").Trim(), ""},
        {"char", CString("--x--").Trim('-'), "x"},
        {"char_left", CString("00120").TrimLeft('0'), "120"},
        {"char_right", CString("1.500").TrimRight('0'), "1.5"},
        {"set", CString("<[x]>").Trim("<>[]"), "x"},
        {"set_empty", CString(" x ").Trim(""), " x "},
        {"nothing_to_trim", CString("x").Trim(), "x"},
    };
    for (const TrimCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(CStringText, BadIndexesThrowInvalidArgument)
{
    CString text("ab");
    // Valid indexes are 0 to length minus one, so an empty string refuses index 0 too. The text
    // stays "ab" after the failed SetAt.
    EXPECT_THROW(text.GetAt(2), CInvalidArgException);
    EXPECT_THROW(text.GetAt(-1), CInvalidArgException);
    EXPECT_THROW(text.SetAt(2, 'x'), CInvalidArgException);
    EXPECT_THROW(CString().GetAt(0), CInvalidArgException);
    EXPECT_EQ(text, "ab");
    // Catching the base CException shows the runtime class still reports CInvalidArgException. A
    // 4-byte buffer takes 3 characters and the terminator.
    try {
        text.SetAt(5, 'x');
        FAIL() << "no exception";
    } catch (const CException& e) {
        EXPECT_TRUE(e.IsKindOf(RUNTIME_CLASS(CInvalidArgException)));
        char message[64];
        EXPECT_TRUE(e.GetErrorMessage(message, sizeof message));
        EXPECT_GT(std::strlen(message), 0u);
        char tiny[4];
        EXPECT_TRUE(e.GetErrorMessage(tiny, sizeof tiny));
        EXPECT_EQ(std::strlen(tiny), 3u) << "cut to the buffer, terminated";
    }
}

TEST(CStringBuffer, WrittenThroughGetBuffer)
{
    CString text("abc");
    // GetBuffer returns a writable buffer of at least 10 bytes holding the current text.
    // ReleaseBuffer with no length takes the length up to the first terminator, 7 here.
    char* buffer = text.GetBuffer(10);
    EXPECT_STREQ(buffer, "abc");
    std::strcpy(buffer, "written");
    text.ReleaseBuffer();
    EXPECT_EQ(text, "written");
    EXPECT_EQ(text.GetLength(), 7);

    buffer = text.GetBuffer(3);
    EXPECT_EQ(std::string(buffer), "written") << "a smaller request keeps the text";
    buffer[2] = 'X';
    // An explicit length of 4 ends the text after "wrX" plus the next byte, 't'.
    text.ReleaseBuffer(4);
    EXPECT_EQ(text, "wrXt");

    text.ReleaseBuffer(100);
    EXPECT_EQ(text, "wrXt") << "a length past the buffer is cut to it";

    // GetBufferSetLength sets the length to 6 at once. Because memcpy writes no terminator,
    // ReleaseBuffer keeps all six bytes.
    buffer = text.GetBufferSetLength(6);
    std::memcpy(buffer, "123456", 6);
    text.ReleaseBuffer();
    EXPECT_EQ(text, "123456") << "no terminator written: the whole buffer";
}

TEST(CStringResource, LoadsStringsOfTheProgram)
{
    CString text("unchanged");
    // A string id that does not exist returns false and leaves the text as it was.
    EXPECT_FALSE(text.LoadString(4321));
    EXPECT_EQ(text, "unchanged");

    ASSERT_TRUE(text.LoadString(100));
    EXPECT_EQ(text, "Send the active document through electronic mail\nSend Mail");
    // A MAKEINTRESOURCE value passed where a text is expected loads the string with that id.
    // Assigning a missing id empties the text.
    EXPECT_EQ(CString(MAKEINTRESOURCE(100)), text) << "a resource id in the place of a text";
    text = MAKEINTRESOURCE(4321);
    EXPECT_TRUE(text.IsEmpty());
    text += MAKEINTRESOURCE(100);
    EXPECT_TRUE(text.IsEmpty()) << "appending an id adds nothing and reads nothing";
    ASSERT_TRUE(text.LoadString(101));
    // The 300-character string checks a resource that needs more room than the first buffer.
    EXPECT_EQ(text, CString('x', 300)) << "longer than the first buffer";
}

// Restores the process locale after a test that changes it.
class NumericLocale : public ::testing::Test {
protected:
    // The name is copied into a std::string because setlocale may overwrite the buffer it returned
    // on a later call.
    void SetUp() override { m_saved = std::setlocale(LC_ALL, nullptr); }
    void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
    std::string m_saved;
};

TEST_F(NumericLocale, FormatWritesADecimalPointInEveryLocale)
{
    // Tries these names in order and keeps the first one setlocale accepts. If none is accepted,
    // the test is skipped.
    const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    bool switched = false;
    for (const char* name : kCommaLocales) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::DecimalCommaLocale, "no locale with a decimal comma is installed");
    }
    char check[32];
    // Confirms that the active locale really writes a comma, so the CString results below would
    // show it if Format followed the locale.
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    ASSERT_STREQ(check, "1,5") << "the locale writes a comma, so the test can fail";

    struct FormatCase {
        const char* name;
        CString result;
        const char* expected;
    };
    CString appended("X");
    appended.AppendFormat("%.3f Y%.3f", 10.25, -0.5);
    CString longText;
    // The zero flag pads 2.5 to a width of 400, so the result is "start|" (6 characters) plus 400,
    // giving 406 characters and ending in "02.5".
    longText.Format("%s|%0400.1f", "start", 2.5);
    // Builds a formatted CString in one expression, so each table row stays a single line.
    const auto formatted = [](const char* format, auto... values) {
        CString text;
        text.Format(format, values...);
        return text;
    };
    // The space flag puts a space before a positive number, and the grouping flag adds no
    // separators.
    const FormatCase kCases[] = {
        {"fixed", formatted("%.4f", 3.14159), "3.1416"},
        {"general", formatted("%g", 0.000125), "0.000125"},
        {"exponent", formatted("%e", 1234.5), "1.234500e+03"},
        {"integer_and_text", formatted("N%d %s", 42, "G1"), "N42 G1"},
        {"space_flag", formatted("% d", 7), " 7"},
        {"no_grouping", formatted("%'d", 1234567), "1234567"},
        {"appended", appended, "X10.250 Y-0.500"},
    };
    for (const FormatCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
    EXPECT_EQ(longText.GetLength(), 406) << "longer than the first formatting buffer";
    EXPECT_EQ(longText.Right(4), "02.5");
    // The comma locale set above is still in effect after all the Format calls.
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    EXPECT_STREQ(check, "1,5") << "the thread's locale is restored";
}

} // namespace
