// The checks of a feature's parameters before its toolpath is computed:
// every value must hold, and a refusal names the panel field to change.
#include <gtest/gtest.h>

#include <cmath>

#include "addins/milling/core/commands/feature_parameters.h"

namespace {

// The checks before a toolpath is computed: every value must hold, and a
// refusal names the panel field to change first.
TEST(FeatureParameters, EachUnsafeValueIsRefusedNamingItsField)
{
    // Builds parameters from the values each row varies; plunge speed 100, radial step 40 and
    // diameter 6 stay fixed, so a row changes only what it tests. The 6 mm diameter gives radius
    // 3, so offset -3 gives radius plus offset exactly 0, which is refused.
    const auto params = [](double top, double bottom, double safe, double engage, double feed, double spindle,
                           double vertical) {
        CMillingParams p;
        p.zTop = top;
        p.zBottom = bottom;
        p.zSafePlane = safe;
        p.zEngage = engage;
        p.tool.feedSpeed = feed;
        p.tool.spindleSpeed = spindle;
        p.tool.plungeSpeed = 100;
        p.tool.radialStep = 40;
        p.tool.verticalStep = vertical;
        p.tool.diameter = 6;
        return p;
    };
    // Starts from the all-good values and applies the lambda to that copy. This lets a row set a
    // field params takes no argument for, such as the offset, or a NaN bottom.
    const auto with = [&](auto change) {
        CMillingParams p = params(0, -5, 50, 5, 500, 12000, 1);
        change(p);
        return p;
    };
    struct Row {
        const char* name;
        CMillingParams p;
        ToolChoice tool;
        ToolOffset offset;
        // The refusal must start with this name followed by a colon.
        const char* field; // the start of the refusal; null: valid
    };
    // Rows sit on the limits. An engage of 5 under a safe plane of 5 passes, so the two may be
    // equal. A zero depth with a zero vertical step expects "Z Bottom", not "Vertical Step", so
    // the depth is named first when both fail. OnCurves ignores a negative offset but still
    // refuses a zero depth.
    const Row rows[] = {
        {"all good", params(0, -5, 50, 5, 500, 12000, 1), ToolChoice::Chosen, ToolOffset::FromContours, nullptr},
        {"engage exactly to the safe plane", params(0, -5, 5, 5, 500, 12000, 1), ToolChoice::Chosen,
         ToolOffset::FromContours, nullptr},
        {"no tool", params(0, -5, 50, 5, 500, 12000, 1), ToolChoice::None, ToolOffset::FromContours, "Name"},
        {"tool of diameter 0", with([](CMillingParams& p) { p.tool.diameter = 0; }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Name"},
        {"top below bottom", params(-5, 0, 50, 5, 500, 12000, 1), ToolChoice::Chosen, ToolOffset::FromContours,
         "Z Bottom"},
        {"depth zero", params(-2, -2, 50, 5, 500, 12000, 0), ToolChoice::Chosen, ToolOffset::FromContours,
         "Z Bottom"},
        {"depth zero by default", params(0, 0, 50, 5, 500, 12000, 1), ToolChoice::Chosen, ToolOffset::OnCurves,
         "Z Bottom"},
        {"engage above the safe plane", params(0, -5, 4, 5, 500, 12000, 1), ToolChoice::Chosen,
         ToolOffset::FromContours, "Z Safe Plane"},
        {"negative engage", params(0, -5, 50, -1, 500, 12000, 1), ToolChoice::Chosen, ToolOffset::FromContours,
         "Z Engage"},
        {"zero feed", params(0, -5, 50, 5, 0, 12000, 1), ToolChoice::Chosen, ToolOffset::FromContours,
         "Feed speed"},
        {"zero spindle speed", params(0, -5, 50, 5, 500, 0, 1), ToolChoice::Chosen, ToolOffset::FromContours,
         "Spindle speed"},
        {"zero plunge speed", with([](CMillingParams& p) { p.tool.plungeSpeed = 0; }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Plunge speed"},
        {"zero radial step", with([](CMillingParams& p) { p.tool.radialStep = 0; }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Radial Step"},
        {"zero vertical step", params(0, -5, 50, 5, 500, 12000, 0), ToolChoice::Chosen, ToolOffset::FromContours,
         "Vertical Step"},
        {"not a number", with([](CMillingParams& p) { p.zBottom = std::nan(""); }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Z Bottom"},
        // A 6 mm tool with offset -5: the centre would run 2 mm inside the
        // material the contour must leave.
        {"radius plus offset below zero", with([](CMillingParams& p) { p.offset = -5; }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Offset"},
        {"radius plus offset exactly zero", with([](CMillingParams& p) { p.offset = -3; }), ToolChoice::Chosen,
         ToolOffset::FromContours, "Offset"},
        {"a curve runs on the curve whatever the offset", with([](CMillingParams& p) { p.offset = -5; }),
         ToolChoice::Chosen, ToolOffset::OnCurves, nullptr},
    };
    for (const Row& row : rows) {
        // Every row runs the same expectations, so the trace names the row in any failure.
        SCOPED_TRACE(row.name);
        const std::optional<std::string> problem = MillingParametersProblem(row.p, row.tool, row.offset);
        // The two functions must agree: valid exactly when no problem text is returned.
        EXPECT_EQ(MillingParametersValid(row.p, row.tool, row.offset), row.field == nullptr);
        if (row.field == nullptr) {
            // The streamed text is evaluated only when the expectation fails, and then the
            // optional holds a value, so the dereference never reads an empty optional.
            EXPECT_FALSE(problem.has_value()) << *problem;
        } else {
            // ASSERT returns from the whole test, so the dereference below never sees an empty
            // optional, and the later rows go unchecked.
            ASSERT_TRUE(problem.has_value());
            // rfind starting at position 0 can only match at the start, so it returns 0 exactly
            // when the message begins with the field name and a colon. "Z" would therefore not
            // match "Z Bottom:".
            EXPECT_EQ(problem->rfind(std::string(row.field) + ":", 0), 0u) << *problem;
        }
    }
    // A value no fixed notation of a message holds is named whole, one
    // too small for three decimals too.
    EXPECT_EQ(MillingParametersProblem(params(0, -5, 50, -1e70, 500, 12000, 1), ToolChoice::Chosen,
                                       ToolOffset::FromContours),
              "Z Engage: -1e+70 must not be negative.");
    // Rounded to three decimals, -1e-5 would read -0.000 and look like zero; the expected text
    // keeps the exponent form, -1e-05.
    EXPECT_EQ(MillingParametersProblem(params(0, -5, 50, 5, 500, 12000, -1e-5), ToolChoice::Chosen,
                                       ToolOffset::FromContours),
              "Vertical Step: -1e-05 must be above 0.");
}

} // namespace
