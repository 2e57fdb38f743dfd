// Numbers as messages give them to a person: in the "C" locale, whole, and
// never longer than a line of a message box.
#pragma once

#include <string>

// Whether a number keeps its decimals as NC words print them ("6.000") or
// drops trailing zeros and a trailing point ("6").
enum class Decimals { Trimmed, Kept };

// `value` in fixed notation with `decimals` decimals (0 to 20); "-0" is
// "0". A value of 1e15 or more in magnitude, or one that is not 0 yet
// rounds to 0 at those decimals, is given in exponent form instead, with as
// many digits as read back to it exactly ("1e+70", "2.5e-12"), so that no
// number is cut or hidden. "nan", "inf" and "-inf" name the values that are
// no number.
std::string NumberText(double value, int decimals, Decimals kept = Decimals::Trimmed);
