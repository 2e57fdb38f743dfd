// MillingParametersProblem and the comparison of parameter sets.
#include "addins/milling/core/commands/feature_parameters.h"

#include <cmath>
#include <cstring>

#include "addins/milling/features/numbertext.h"

namespace {

// Three decimals, as the panel shows them; whole however large or small.
std::string Number(double value) { return NumberText(value, 3, Decimals::Kept); }

// Pairs a panel label with its value, so that one loop can name in its message the field that
// failed.
struct NamedValue {
    const char* label;
    double value;
};

} // namespace

std::optional<std::string> MillingParametersProblem(const CMillingParams& params, ToolChoice tool,
                                                    ToolOffset offset)
{
    // The tool is checked first. Without a chosen tool the record's values are not looked at, and
    // the message points at the Name field.
    if (tool != ToolChoice::Chosen)
        return "Name: choose a mill from the tool store.";
    const CToolRecord& t = params.tool;
    const NamedValue values[] = {
        {"Z Top", params.zTop},          {"Z Bottom", params.zBottom},         {"Z Safe Plane", params.zSafePlane},
        {"Z Engage", params.zEngage},    {"Offset", params.offset},            {"Spindle speed", t.spindleSpeed},
        {"Feed speed", t.feedSpeed},     {"Plunge speed", t.plungeSpeed},      {"Radial Step", t.radialStep},
        {"Vertical Step", t.verticalStep}, {"the tool's diameter", t.diameter},
    };
    // Non-finite values are refused before any comparison. A NaN makes every comparison below
    // false, so a later check would blame some other field. For example, a NaN Z Top returns "Z
    // Top: not a finite number."
    for (const NamedValue& v : values)
        if (!std::isfinite(v.value))
            return std::string(v.label) + ": not a finite number.";
    // Every value is finite by now, so !(x > 0) here means x <= 0. A diameter of 0 or less is
    // refused.
    if (!(t.diameter > 0.0))
        return "Name: the tool's diameter is " + Number(t.diameter) + "; it must be above 0 (Toolstore).";
    if (!(params.zBottom < params.zTop))
        return "Z Bottom: " + Number(params.zBottom) + " must lie below Z Top (" + Number(params.zTop) +
               "), or nothing is cut.";
    if (params.zEngage < 0.0)
        return "Z Engage: " + Number(params.zEngage) + " must not be negative.";
    // Example: Z Top 0 with Z Engage 2 needs a Safe Plane of at least 2. A Safe Plane of 1.5 is
    // refused, and the message gives 2 as the lowest allowed level.
    if (params.zTop + params.zEngage > params.zSafePlane)
        return "Z Safe Plane: " + Number(params.zSafePlane) + " must lie at or above Z Top + Z Engage (" +
               Number(params.zTop + params.zEngage) + ").";
    const NamedValue positive[] = {{"Spindle speed", t.spindleSpeed}, {"Feed speed", t.feedSpeed},
                                   {"Plunge speed", t.plungeSpeed},   {"Radial Step", t.radialStep},
                                   {"Vertical Step", t.verticalStep}};
    for (const NamedValue& v : positive)
        if (!(v.value > 0.0))
            return std::string(v.label) + ": " + Number(v.value) + " must be above 0.";
    // Only toolpaths offset from contours are checked here. Example: diameter 6 with Offset -3
    // gives 3 + -3 = 0 and is refused, while Offset -2.9 passes.
    if (offset == ToolOffset::FromContours && !(t.diameter / 2.0 + params.offset > 0.0))
        return "Offset: the tool radius (" + Number(t.diameter / 2.0) + ") plus the offset (" +
               Number(params.offset) + ") must be above 0, or the tool runs inside the material.";
    return std::nullopt;
}

bool MillingParametersValid(const CMillingParams& params, ToolChoice tool, ToolOffset offset)
{
    // Validity is only the absence of a message, so this check and the message can never disagree.
    return !MillingParametersProblem(params, tool, offset).has_value();
}

bool SameFeatureInputs(const CMillingParams& a, const CMillingParams& b)
{
    // memcmp compares bit patterns, unlike ==: 0.0 and -0.0 count as different, and a NaN matches
    // an identical NaN.
    const auto same = [](double x, double y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    const CToolRecord &s = a.tool, &t = b.tool;
    return same(a.zTop, b.zTop) && same(a.zBottom, b.zBottom) && same(a.zSafePlane, b.zSafePlane) &&
           same(a.zEngage, b.zEngage) && same(a.offset, b.offset) && a.outside == b.outside &&
           same(s.verticalStep, t.verticalStep) && same(s.radialStep, t.radialStep) &&
           same(s.spindleSpeed, t.spindleSpeed) && same(s.plungeSpeed, t.plungeSpeed) &&
           same(s.feedSpeed, t.feedSpeed) && same(s.angle, t.angle) && same(s.cornerRadius, t.cornerRadius) &&
           same(s.cutLength, t.cutLength) && same(s.length, t.length) && same(s.diameter, t.diameter) &&
           s.toolType == t.toolType && s.name == t.name;
}
