// The recognisers and readers of typed input, and the prompt they mark.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "host/document/typed_input.h"

namespace {

// value is checked only for texts that are numbers; for the others it stays 0.0.
struct NumberCase {
    const char* text;
    bool isNumber;
    double value;
};

TEST(TypedInputTest, NumbersNeedADigitAndNothingAfterThem)
{
    // Blanks may lead but not trail, a sign and a dot may surround at least one digit ("+.25",
    // "7."), and exponents, grouping commas, a second dot or sign, and a blank after the sign are
    // refused.
    const NumberCase kCases[] = {
        {"12", true, 12.0},     {"  -3.5", true, -3.5}, {"+.25", true, 0.25}, {"7.", true, 7.0},
        {"0", true, 0.0},       {"12 ", false, 0.0},    {"1.2.3", false, 0.0}, {"1e3", false, 0.0},
        {"", false, 0.0},       {"   ", false, 0.0},    {"-", false, 0.0},     {".", false, 0.0},
        {"+.", false, 0.0},     {"- 1", false, 0.0},    {"1,000", false, 0.0}, {"--1", false, 0.0},
    };
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(c.text), c.isNumber);
        if (c.isNumber) {
            // ParseDouble is only asked about texts ParseNumber accepts, and a failure prints its
            // error text.
            const Result<double> value = ParseDouble(c.text);
            ASSERT_TRUE(value.ok()) << ErrorText(value.error());
            EXPECT_DOUBLE_EQ(value.value(), c.value);
        }
    }
}

struct FormCase {
    const char* text;
    bool two;
    bool three;
    TypedCoordinates point;
};

TEST(TypedInputTest, CoordinateFormsNeedTheirExactSeparators)
{
    // A blank may follow a comma but not come before one, and a trailing comma or a lone sign
    // refuses the whole form; three values fail the two-value form and two values fail the
    // three-value form.
    const FormCase kCases[] = {
        {"1,2", true, false, {1.0, 2.0, 0.0}},
        {"-1.5,+2", true, false, {-1.5, 2.0, 0.0}},
        {"1,2,3", false, true, {1.0, 2.0, 3.0}},
        {" 1, 2, 3", false, true, {1.0, 2.0, 3.0}},
        {"1 ,2", false, false, {}},
        {"1,2,", false, false, {}},
        {",", false, false, {}},
        {"1,-", false, false, {}},
        {"1;2", false, false, {}},
    };
    for (const FormCase& c : kCases) {
        SCOPED_TRACE(c.text);
        // One point is shared by both parsers; x and y are checked only when the two-value form
        // fits, z only when the three-value form fits.
        TypedCoordinates point;
        EXPECT_EQ(ParseCoordinates(c.text, point), c.two);
        if (c.two) {
            EXPECT_DOUBLE_EQ(point.x, c.point.x);
            EXPECT_DOUBLE_EQ(point.y, c.point.y);
        }
        EXPECT_EQ(ParseCoordinates3(c.text, point), c.three);
        if (c.three) {
            EXPECT_DOUBLE_EQ(point.z, c.point.z);
        }
    }
    double a = 0.0;
    double b = 0.0;
    // ParseTwoValues separates with a semicolon and needs exactly two numbers, each with a digit.
    EXPECT_TRUE(ParseTwoValues("4;-5.5", a, b));
    EXPECT_DOUBLE_EQ(a, 4.0);
    EXPECT_DOUBLE_EQ(b, -5.5);
    EXPECT_FALSE(ParseTwoValues("4;5;6", a, b));
    EXPECT_FALSE(ParseTwoValues(".;5", a, b));
}

TEST(TypedInputTest, PolarEntries)
{
    // A polar entry is '<' followed directly by a number; blanks are allowed before the '<' but
    // not after it.
    const std::pair<const char*, bool> kCases[] = {
        {"<45", true}, {"  <-30.5", true}, {"< 45", false}, {"45", false}, {"<", false}, {"<-", false},
    };
    for (const auto& [text, isPolar] : kCases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParsePolar(text), isPolar);
    }
    EXPECT_DOUBLE_EQ(ParsePolarValue("  <-30.5").value(), -30.5);
    EXPECT_DOUBLE_EQ(ParsePolarValue("<45").value(), 45.0);
}

// Beyond the range of a double there is no value: the number is refused
// with its text; below the smallest there is zero of its sign. Every form
// holding such a number fails to fit.
TEST(TypedInputTest, NumbersBeyondTheRangeAreRefused)
{
    // 2 followed by 308 zeros is 2e308, above the largest double near 1.797e308; largest spells
    // that maximum out in digits, and tiny is 5e-331, below the smallest positive double, so it
    // rounds to zero.
    const std::string huge = "2" + std::string(308, '0'); // 2e308
    const std::string largest = "179769313486231570" + std::string(291, '0');
    const std::string tiny = "0." + std::string(330, '0') + "5";
    struct Case {
        std::string name;
        std::string text;
        std::optional<double> value; // none: refused
    };
    const Case kCases[] = {
        {"beyond the largest", huge, std::nullopt},
        {"beyond the largest, negative", "-" + huge, std::nullopt},
        {"beyond, with decimals", huge + ".5", std::nullopt},
        {"beyond, after zeros and blanks", "  +000" + huge, std::nullopt},
        {"the largest", largest, 1.7976931348623157e308},
        {"zeros before a small number", "000000000000000000000000000000000000000000000000007", 7.0},
        {"too small to tell from zero", tiny, 0.0},
        {"too small, negative", "-" + tiny, -0.0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ParseNumber(c.text));
        const Result<double> value = ParseDouble(c.text);
        if (!c.value) {
            ASSERT_FALSE(value.ok()) << value.value();
            EXPECT_EQ(value.error().code, TypedInputError::NumberOutOfRange);
            // The error's context is the number's text with leading blanks removed, keeping its
            // sign and leading zeros.
            EXPECT_EQ(value.error().context, c.text.substr(c.text.find_first_not_of(' ')));
        } else {
            ASSERT_TRUE(value.ok()) << ErrorText(value.error());
            EXPECT_DOUBLE_EQ(value.value(), *c.value);
            // signbit tells -0.0 from 0.0, which EXPECT_DOUBLE_EQ alone cannot.
            EXPECT_EQ(std::signbit(value.value()), std::signbit(*c.value));
        }
    }
    TypedCoordinates point;
    double a = 0.0;
    double b = 0.0;
    EXPECT_FALSE(ParseCoordinates("1," + huge, point));
    EXPECT_FALSE(ParseCoordinates3(huge + ",1,2", point));
    EXPECT_FALSE(ParseTwoValues("1;-" + huge, a, b));
    EXPECT_FALSE(ParsePolarValue("<" + huge).ok());
    // OutOfRangeNumber searches a whole entry and names just the refused number: in "1;huge,3" the
    // context is huge alone.
    const std::optional<Error> refused = OutOfRangeNumber("1;" + huge + ",3");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->context, huge);
    EXPECT_FALSE(OutOfRangeNumber("1,2;<3").has_value());
    // A text that is no number at all gives no result, even when it starts with the digits of
    // huge.
    EXPECT_FALSE(OutOfRangeNumber(huge + "x").has_value()) << "no number, so no number out of range";
}

} // namespace
