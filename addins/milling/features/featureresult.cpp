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
    case FeatureError::NoUsableContour: return "no closed contour without self-intersection";
    case FeatureError::ContoursCross: return "two contours cross each other";
    case FeatureError::NoPostprocessor: return "the operation has no postprocessor";
    case FeatureError::FormatFailed: return "the postprocessor could not format a block";
    case FeatureError::BadLevels: return "Z Top, Z Bottom and the vertical step give no levels";
    case FeatureError::BadRadialStep: return "the radial step is not a positive distance";
    case FeatureError::BadSpeed:
        return "a feed rate or spindle speed is not a number a controller reads (0.001 to 99999.998)";
    case FeatureError::NoToolpath: return "the tool fits nowhere in the contours: no pass could be made";
    }
    return "unknown error";
}

namespace {
const char* MessageOfValue(int code) { return FeatureErrorMessage(static_cast<FeatureError>(code)); }
const ErrorCatalogue kCatalogue{"milling features", MessageOfValue};
} // namespace

const ErrorCatalogue& CatalogueOf(FeatureError) { return kCatalogue; }
