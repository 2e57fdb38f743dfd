// Messages of the milling features' error codes.
#include "addins/milling/features/featureresult.h"

// The switch has no default. A value outside the enum, such as an int cast by MessageOfValue,
// falls through to the return after it.
const char* FeatureErrorMessage(FeatureError code)
{
    switch (code) {
    case FeatureError::RecordTruncated: return "the feature record ends before its counts say";
    case FeatureError::RecordNegativeCount: return "a count in the feature record is negative";
    case FeatureError::EntityCreationFailed: return "a move entity could not be created";
    case FeatureError::NoDocument: return "there is no document";
    case FeatureError::NoChainer: return "the curve chainer could not be created";
    case FeatureError::NoUsableContour: return "the picked curves make no contour";
    case FeatureError::ContoursCross: return "two contours cross each other";
    case FeatureError::NoPostprocessor: return "the operation has no postprocessor";
    case FeatureError::FormatFailed: return "the postprocessor could not format a block";
    case FeatureError::BadLevels: return "Z Top, Z Bottom and the vertical step give no levels";
    case FeatureError::BadRadialStep: return "the radial step is not a positive distance";
    case FeatureError::BadSpeed:
        return "a feed rate or spindle speed is not a number a controller reads (0.001 to 99999.998)";
    case FeatureError::CoordinateOutOfRange:
        return "a coordinate lies outside the numbers an NC program holds (-99999.999 to 99999.999)";
    case FeatureError::ToolNotInStore:
        return "the feature's mill is not in the tool store, so the program cannot call it by its place there";
    case FeatureError::ToolChangedInStore:
        return "the tool store's mill of that name is not the one the toolpath was computed with";
    case FeatureError::ToolPlaceOutOfRange:
        return "the mill's place in the tool store is beyond T32000, the highest tool number a program holds";
    case FeatureError::NoToolpath: return "the tool fits nowhere in the contours: no pass could be made";
    case FeatureError::ContourOpen: return "a picked contour is open";
    case FeatureError::ContourCrossesItself: return "a picked contour crosses itself";
    case FeatureError::ContourIsPoint: return "a picked contour is only a point";
    case FeatureError::ContoursCoincide: return "two picked contours lie on one another";
    case FeatureError::ChainCrossesItself: return "a picked curve crosses itself";
    case FeatureError::ChainsCross: return "two picked curves cross each other";
    case FeatureError::ChainIsPoint: return "a picked curve is only a point";
    case FeatureError::ChainHasGap: return "a picked curve has a gap";
    case FeatureError::NoChain: return "no curve was picked to cut along";
    case FeatureError::CurvesGone:
        return "the drawing no longer has the curves the toolpath was computed from (an undo or redo took them "
               "away); put them back or make the feature again";

    case FeatureError::MachineStoreCannotOpen: return "the machine store cannot be opened";
    case FeatureError::MachineStoreBadCount: return "the machine store does not begin with an entry count";
    case FeatureError::MachineStoreNameTooLong: return "a machine name is longer than 1023 characters";
    case FeatureError::MachineStoreBadSwitch: return "a machine switch is missing or not a number";
    case FeatureError::MachineStoreTruncated: return "the machine store ends before its last entry";
    case FeatureError::MachineStoreCannotWrite: return "the machine store cannot be written";
    case FeatureError::MachineStoreUnsavableName: return "a machine name is too long or holds a line break or a zero byte";
    case FeatureError::MachineStoreMissing: return "there is no machine store file";
    case FeatureError::MachineStoreEmptyFile: return "the machine store file is empty";
    case FeatureError::MachineStoreExtraText: return "text follows the last machine of the count";
    case FeatureError::MachineStoreZeroByte: return "a line of the machine store holds a zero byte";
    case FeatureError::MachineStoreTooLarge: return "the machine list is larger than a machine store may be (16 MiB)";
    case FeatureError::MachineStoreCountOutOfRange:
        return "the machine count is out of range (below 0, or beyond 9223372036854775807)";
    case FeatureError::MachineStoreSwitchOutOfRange: return "a machine switch is out of range (beyond 32 bits)";
    case FeatureError::MachineStoreChangedOnDisk:
        return "the machine store file was changed by another program since it was read here";

    case FeatureError::NcReadCannotOpen: return "the NC file cannot be opened";
    case FeatureError::NcReadNoPostprocessor: return "there is no postprocessor to read the NC file with";
    }
    return "unknown error";
}

namespace {
// Turns the catalogue's int code back into a FeatureError; values not named in the enum get
// "unknown error".
const char* MessageOfValue(int code) { return FeatureErrorMessage(static_cast<FeatureError>(code)); }
const ErrorCatalogue kCatalogue{"milling features", MessageOfValue};
} // namespace

// The argument only selects this overload; every FeatureError shares the one catalogue.
const ErrorCatalogue& CatalogueOf(FeatureError) { return kCatalogue; }

namespace {

// Where the functions an error passed through begin in its context.
constexpr const char* kTrailStart = " [in ";

// The codes whose context is a whole sentence naming the picked curve or
// contour and the point.
bool SaysWhichPick(const ErrorCode& code)
{
    // These codes carry a full sentence naming the pick and the point, so FeatureErrorText shows
    // that sentence instead of the fixed message.
    static const FeatureError kCodes[] = {
        FeatureError::ContourOpen,        FeatureError::ContourCrossesItself, FeatureError::ContourIsPoint,
        FeatureError::ContoursCoincide,   FeatureError::ContoursCross,        FeatureError::ChainCrossesItself,
        FeatureError::ChainsCross,        FeatureError::ChainIsPoint,         FeatureError::ChainHasGap,
    };
    for (FeatureError c : kCodes)
        if (code == ErrorCode(c))
            return true;
    return false;
}

} // namespace

namespace {

// Where the bracket that holds the functions an error passed through opens
// in its context; npos when it has none.
size_t TrailOpen(const std::string& context)
{
    // A trail is recognised only when the context ends with ']'.
    if (context.empty() || context.back() != ']')
        return std::string::npos;
    // A context that begins with "[in " is all trail, which happens when Traced found it empty, so
    // the bracket opens at 0.
    if (context.rfind(kTrailStart + 1, 0) == 0)
        return 0;
    // Otherwise the last " [in " is taken, and the index of its '[' is returned. For "move 3 [in
    // A]" that is 7.
    const size_t start = context.rfind(kTrailStart);
    return start == std::string::npos ? start : start + 1;
}

} // namespace

// A new function goes right after "[in ", so the outermost caller ends up first. "move 3" traced
// through WalkLevels gives "move 3 [in WalkLevels]"; traced again through Compute, it gives "move
// 3 [in Compute: WalkLevels]". An empty context gives "[in WalkLevels]".
Error Traced(Error error, const std::string& where)
{
    const size_t open = TrailOpen(error.context);
    // kTrailStart is " [in " with a leading space; dropping that space gives 4, the length of "[in
    // ".
    const size_t in = std::char_traits<char>::length(kTrailStart) - 1; // "[in "
    if (open != std::string::npos)
        error.context.insert(open + in, where + ": ");
    else
        error.context += (error.context.empty() ? kTrailStart + 1 : kTrailStart) + where + "]";
    return error;
}

// Cuts the context before the space ahead of the bracket: "move 3 [in A]" has its bracket at 7 and
// gives "move 3". A context that is all trail gives an empty string.
std::string PersonContext(const Error& error)
{
    const size_t open = TrailOpen(error.context);
    return open == std::string::npos ? error.context : error.context.substr(0, open == 0 ? 0 : open - 1);
}

// For a code in SaysWhichPick with a context, the context alone is the text. Otherwise the message
// is followed by the bracketed context, e.g. "the feature record ends before its counts say (moves
// at offset 40)".
std::string FeatureErrorText(const Error& error)
{
    const std::string context = PersonContext(error);
    if (!context.empty() && SaysWhichPick(error.code))
        return context;
    std::string text = error.code.Message();
    if (!context.empty())
        text += " (" + context + ")";
    return text;
}

std::string PickedName(size_t place, const char* kind)
{
    const size_t n = place + 1;
    const char* suffix = "th";
    // Numbers ending in 11, 12 or 13 take "th". Place 21 gives 22, so "22nd"; place 10 gives
    // "11th"; place 111 gives "112th".
    if (n % 100 < 11 || n % 100 > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return "the " + std::to_string(n) + suffix + " picked " + kind;
}

std::string PickedPairName(size_t first, size_t second, const char* kind)
{
    // "the 1st picked curve" and "the 3rd picked curve" as one: "the 1st
    // and 3rd picked curves".
    const std::string a = PickedName(first, kind);
    const std::string b = PickedName(second, kind);
    const std::string picked = " picked ";
    // The first name is kept up to " picked " ("the 1st"). The second skips its leading "the " and
    // stops before " picked " ("3rd"). Then " picked " and the plural kind follow: "the 1st and
    // 3rd picked curves".
    return a.substr(0, a.find(picked)) + " and " + b.substr(4, b.find(picked) - 4) + picked + kind + "s";
}
