// The error catalogue of the milling features, in the shared error model.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/base/result.h"

// Stable error codes of this module; tests compare codes, not wording.
enum class FeatureError : int {
    RecordTruncated = 1,     // a count or length runs past the end of the record
    // 2 was a name-length limit; names are now bounded by the record only.
    RecordNegativeCount = 3, // a stored length or move count is negative
    EntityCreationFailed = 4, // the document did not create a move entity
    NoDocument = 5,          // no host document to create entities or chains with
    NoChainer = 6,           // the curve chainer could not be created
    NoUsableContour = 7,     // the picks make no contour (nothing left to machine)
    ContoursCross = 8,       // two picked contours cross each other
    NoPostprocessor = 9,     // NC output without a postprocessor
    FormatFailed = 10,       // the postprocessor refused a block
    BadLevels = 11,          // Z Top, Z Bottom and the vertical step give no levels
    BadRadialStep = 12,      // the pocket's step-over is not a positive distance
    NoToolpath = 13,         // the tool fits nowhere: not one pass could be made
    ContourOpen = 14,        // a picked contour does not close: a gap wider than the tolerance
    ContourCrossesItself = 15, // a picked contour crosses itself
    ContourIsPoint = 16,     // a picked contour has no length: every piece of it lies within the tolerance
    ContoursCoincide = 17,   // two picked contours lie on one another all along
    ChainCrossesItself = 18, // a picked chain (cut along, open or closed) crosses itself
    ChainsCross = 19,        // two picked chains cross each other
    BadSpeed = 20,           // a feed rate or spindle speed the program needs cannot be written
    CoordinateOutOfRange = 21, // a coordinate or centre offset lies outside the NC numbers' range
    ToolNotInStore = 22,     // the feature's mill is not in the tool store: the program cannot call it
    ToolChangedInStore = 23, // the store's mill of that name has another type or dimension than the toolpath's
    ToolPlaceOutOfRange = 24, // the mill's place in the store is beyond the highest tool number T holds
    ChainIsPoint = 25,       // a picked chain has no length: every piece of it lies within the tolerance
    ChainHasGap = 26,        // two pieces of a picked chain lie apart by more than the tolerance
    NoChain = 27,            // no curve was picked to cut along
    CurvesGone = 28,         // the drawing no longer has a curve the toolpath was computed from

    // The machine store file (poststore.dat).
    MachineStoreCannotOpen = 31,    // the file is there but cannot be read (a folder, a path through a file)
    MachineStoreBadCount = 32,      // the first line holds no entry count of 0 or more
    MachineStoreNameTooLong = 33,   // a name line is longer than kMaxMachineNameLength
    MachineStoreBadSwitch = 34,     // a switch value is missing, not a number, or out of range
    MachineStoreTruncated = 35,     // the file ends before the count's entries
    MachineStoreCannotWrite = 36,   // the file cannot be created, written or put in place
    MachineStoreUnsavableName = 37, // a name is too long, breaks the line, holds a zero byte or ends in CR
    MachineStoreMissing = 38,       // there is no file at the path
    MachineStoreEmptyFile = 39,     // the file holds nothing but white space
    MachineStoreExtraText = 40,     // text follows the count's last entry
    MachineStoreZeroByte = 41,      // a name or switch line holds a zero byte
    MachineStoreTooLarge = 42,      // the list would be larger than the store's reader takes
    MachineStoreCountOutOfRange = 43, // the count is a whole number below 0 or beyond 2^63 - 1
    MachineStoreSwitchOutOfRange = 44, // a switch is a whole number beyond 32 bits
    MachineStoreChangedOnDisk = 45,   // another program wrote the file since it was read or written here

    // Reading an NC program file.
    NcReadCannotOpen = 51,      // the file cannot be opened
    NcReadNoPostprocessor = 52, // no postprocessor to parse the lines with
};

// The fixed English message of a code.
const char* FeatureErrorMessage(FeatureError code);

// The catalogue of these codes in the shared error model.
const ErrorCatalogue& CatalogueOf(FeatureError code);

// `error` as it passes up through `where` (the function, and what it was
// doing there), for the log: the functions go after what the error says, in
// brackets, outermost first, so that a person can be told what went wrong
// without them: "move 3 [in CPocketFeature::ComputeFromContours: walking
// the levels: WalkLevels]".
Error Traced(Error error, const std::string& where);

// The context without the functions it passed through: what went wrong and
// where, in the person's own terms.
std::string PersonContext(const Error& error);

// The error as a person reads it. A refusal of the picked curves says what
// is wrong with which of them and where, in the person's terms, "the 2nd
// picked curve crosses itself at (5, 5)"; any other error gives the code's
// message, then what its context says in brackets. Never the functions it
// passed through (those stay in the context, for the log).
std::string FeatureErrorText(const Error& error);

// "the 1st picked curve", "the 22nd picked contour": a pick as a person
// counts them, from 1 (place 0 is the 1st).
std::string PickedName(size_t place, const char* kind);
// "the 1st and 3rd picked curves".
std::string PickedPairName(size_t first, size_t second, const char* kind);

// The code a failed Result carries; none for a success. Callers and tests
// compare codes through it without reaching into a Result that holds a
// value:  EXPECT_EQ(CodeOf(list.Save(path)), StrimoError::ToolStoreCannotWrite);
template <typename T>
std::optional<ErrorCode> CodeOf(const Result<T>& result)
{
    if (result.ok())
        return std::nullopt;
    return result.error().code;
}

// TRY for the features: the function left is kept for the log (Traced).
#define FEATURE_TRY(expr)                              \
    do {                                               \
        Status status_ = (expr);                       \
        if (!status_.ok())                             \
            return Traced(status_.error(), __func__);  \
    } while (0)
