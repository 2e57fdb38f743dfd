// Checking a feature command's parameters before its toolpath is computed.
#pragma once

#include <optional>
#include <string>

#include "addins/milling/features/millingparams.h"

// Whether a tool was chosen from the tool store.
enum class ToolChoice { None, Chosen };

// Whether the tool's centre runs at the tool radius plus Offset from the
// picked contours (pocket and contour) or on the picked curves themselves.
enum class ToolOffset { FromContours, OnCurves };

// Why the parameters cannot make a safe toolpath, as one sentence that names
// the panel field to change; none when they can. Checked in the panel's
// order: the tool, the Z levels (Z Bottom below Z Top, Z Engage not
// negative, Z Top + Z Engage at or below Z Safe Plane), the tool's speeds
// and steps (each above 0), and for toolpaths offset from contours, the tool
// radius plus Offset above 0 (at or below 0 the tool's centre would run on
// or inside the material it must leave). The comparisons are exact: the
// values are what the person typed.
std::optional<std::string> MillingParametersProblem(const CMillingParams& params, ToolChoice tool,
                                                    ToolOffset offset = ToolOffset::FromContours);

// No problem with the parameters.
bool MillingParametersValid(const CMillingParams& params, ToolChoice tool,
                            ToolOffset offset = ToolOffset::FromContours);

// Whether two parameter sets make the same feature: every value a toolpath
// or its NC program is made from, bit for bit.
bool SameFeatureInputs(const CMillingParams& a, const CMillingParams& b);
