// NumberText: every character of the text is one the conversion wrote.
#include "addins/milling/features/numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "addins/milling/geometry/geomtol.h"

namespace {

// Fixed notation up to this magnitude; beyond it, exponent form.
constexpr double kLargestFixed = 1e15;
constexpr int kMostDecimals = 20;

} // namespace

std::string NumberText(double value, int decimals, Decimals kept)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0.0 ? "inf" : "-inf";
    decimals = std::clamp(decimals, 0, kMostDecimals);
    // 1e15 has 16 digits before the point; with the sign, the point and the
    // decimals this holds any fixed form written here, and the shortest
    // exponent form of any double.
    char text[64];
    if (std::fabs(value) < kLargestFixed) {
        const std::to_chars_result written =
            std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
        if (written.ec == std::errc()) {
            std::string number(text, written.ptr);
            const bool zero = number.find_first_of("123456789") == std::string::npos;
            if (!zero || ExactlyEqual(value, 0.0)) {
                if (kept == Decimals::Trimmed && number.find('.') != std::string::npos) {
                    while (number.back() == '0')
                        number.pop_back();
                    if (number.back() == '.')
                        number.pop_back();
                }
                if (zero && number[0] == '-')
                    number.erase(0, 1);
                return number;
            }
        }
    }
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (written.ec != std::errc())
        return "?"; // not reached: the shortest exponent form of a double is at most 24 characters
    return std::string(text, written.ptr);
}
