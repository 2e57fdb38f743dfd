// Messages of the milling features' error codes.
#include "addins/milling/features/featureresult.h"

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
const char* MessageOfValue(int code) { return FeatureErrorMessage(static_cast<FeatureError>(code)); }
const ErrorCatalogue kCatalogue{"milling features", MessageOfValue};
} // namespace

const ErrorCatalogue& CatalogueOf(FeatureError) { return kCatalogue; }
