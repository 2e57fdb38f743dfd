// Typed input: the recognisers of the forms a command line may hold, and
// the readers of their values. A number is optional blanks, an optional
// sign, then digits with at most one point, and at least one digit; nothing
// may follow. Values are read in the "C" notation whatever the locale.
#pragma once

#include <optional>
#include <string>

#include "platform/base/result.h"

// Why a typed line was not taken. Stable codes; the values never change.
enum class TypedInputError : int {
    None = 0,
    // A number beyond the range of a double (larger than about 1.8e308);
    // the context is the number as typed.
    NumberOutOfRange = 1,
};
const char* TypedInputErrorMessage(TypedInputError code);
const ErrorCatalogue& CatalogueOf(TypedInputError code);

struct TypedCoordinates {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

bool ParseNumber(const std::string& text);
// Blanks, "<", then a number with no blank after the "<".
bool ParsePolar(const std::string& text);
// number "," number; false also when a number is out of range.
bool ParseCoordinates(const std::string& text, TypedCoordinates& out);
// number "," number "," number; false also when a number is out of range.
bool ParseCoordinates3(const std::string& text, TypedCoordinates& out);
// number ";" number; false also when a number is out of range.
bool ParseTwoValues(const std::string& text, double& first, double& second);
// The value of a text that passed ParseNumber: NumberOutOfRange for one
// beyond the range of a double, which no value stands for; one too small
// to tell from zero is zero of its sign.
Result<double> ParseDouble(const std::string& text);
// The value behind the "<" of a text that passed ParsePolar, as
// ParseDouble reads it.
Result<double> ParsePolarValue(const std::string& text);
// The first number of a line (a part between ",", ";" and "<" that passes
// ParseNumber) that ParseDouble refuses, as its error; nothing when none.
std::optional<Error> OutOfRangeNumber(const std::string& text);
