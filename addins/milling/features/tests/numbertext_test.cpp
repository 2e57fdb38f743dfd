// Numbers in messages: whole, in fixed or exponent form, with only the
// characters the conversion wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "addins/milling/features/numbertext.h"

namespace {

TEST(NumberText, EveryDoublePrintsWhole)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        int decimals;
        Decimals kept;
        const char* text;
    };
    const Case cases[] = {
        {0.0, 3, Decimals::Trimmed, "0"},
        {-0.0, 3, Decimals::Trimmed, "0"},
        {-0.0, 3, Decimals::Kept, "0.000"},
        {6.0, 3, Decimals::Trimmed, "6"},
        {6.0, 3, Decimals::Kept, "6.000"},
        {6.35, 3, Decimals::Trimmed, "6.35"},
        {-12.5, 9, Decimals::Trimmed, "-12.5"},
        {1e-5, 9, Decimals::Trimmed, "0.00001"},
        {14.142135623730951, 9, Decimals::Trimmed, "14.142135624"},
        {99999.999, 3, Decimals::Kept, "99999.999"},
        {100000.0, 3, Decimals::Kept, "100000.000"},
        {-1e6, 3, Decimals::Kept, "-1000000.000"},
        {999999999999999.0, 3, Decimals::Trimmed, "999999999999999"},
        // Too large for fixed notation, or not 0 yet 0 at the decimals
        // given: exponent form, every digit that reads back.
        {1e15, 3, Decimals::Trimmed, "1e+15"},
        {1e70, 3, Decimals::Kept, "1e+70"},
        {-1e70, 3, Decimals::Trimmed, "-1e+70"},
        {1e300, 9, Decimals::Trimmed, "1e+300"},
        {1.7976931348623157e308, 3, Decimals::Trimmed, "1.7976931348623157e+308"},
        {0.0004, 3, Decimals::Trimmed, "4e-04"},
        {0.0004, 3, Decimals::Kept, "4e-04"},
        {0.0005, 3, Decimals::Trimmed, "0.001"},
        {-1e-12, 9, Decimals::Trimmed, "-1e-12"},
        {1e-300, 9, Decimals::Trimmed, "1e-300"},
        {4.9e-324, 20, Decimals::Trimmed, "5e-324"},
        {std::nan(""), 3, Decimals::Kept, "nan"},
        {kInf, 3, Decimals::Trimmed, "inf"},
        {-kInf, 9, Decimals::Kept, "-inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(c.value, c.decimals, c.kept), c.text);
    }
}

// From 1e-300 to 1e300, both signs and every decimal count: a text of
// digits, a sign, a point and an exponent only, which reads back within
// the decimals printed (fixed) or exactly (exponent form).
TEST(NumberText, ReadsBackAcrossTheRange)
{
    for (int exponent = -300; exponent <= 300; exponent += 7) {
        for (const double mantissa : {1.0, -3.7, 9.999999}) {
            const double value = mantissa * std::pow(10.0, exponent);
            for (const int decimals : {0, 3, 9}) {
                SCOPED_TRACE(testing::Message() << value << " " << decimals);
                const std::string text = NumberText(value, decimals);
                ASSERT_FALSE(text.empty());
                EXPECT_LE(text.size(), 32u);
                EXPECT_EQ(text.find_first_not_of("0123456789-+.e"), std::string::npos) << text;
                const double read = std::strtod(text.c_str(), nullptr);
                if (text.find('e') != std::string::npos) {
                    EXPECT_EQ(read, value) << text;
                } else {
                    EXPECT_NEAR(read, value, 0.5 * std::pow(10.0, -decimals)) << text;
                    EXPECT_NE(read, 0.0) << "a number that is not 0 never prints as 0: " << text;
                }
            }
        }
    }
}

} // namespace
