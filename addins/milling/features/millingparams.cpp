// CMillingParams: the raw copy used by the feature record.
#include "addins/milling/features/millingparams.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the value (6, 0.5, 6.35).
std::string DimensionText(double value)
{
    // With no format given, to_chars writes the shortest text that reads back as the same double,
    // and 64 bytes leaves room for it.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

} // namespace

std::string ChangedToolDimensions(const CToolRecord& computed, const CToolRecord& stored, double tolerance)
{
    std::string changed;
    // Joins the entries with ", " and puts nothing before the first.
    const auto add = [&changed](const std::string& text) { changed += (changed.empty() ? "" : ", ") + text; };
    // The member pointers let the loop compare each of the four dimensions the same way.
    const struct {
        const char* name;
        double CToolRecord::*value;
    } dimensions[] = {
        {"corner radius", &CToolRecord::cornerRadius},
        {"cut length", &CToolRecord::cutLength},
        {"length", &CToolRecord::length},
        {"angle", &CToolRecord::angle},
    };
    for (const auto& dimension : dimensions) {
        const double was = computed.*dimension.value;
        // For example, computed cornerRadius 0, stored 5 and tolerance 0.001 give "corner radius 5
        // (the toolpath's 0)".
        const double now = stored.*dimension.value;
        // A value that is no number differs from every other.
        if (!(std::fabs(now - was) <= tolerance) && !(std::isnan(now) && std::isnan(was)))
            add(std::string(dimension.name) + " " + DimensionText(now) + " (the toolpath's " + DimensionText(was) +
                ")");
    }
    return changed;
}

void CMillingParams::CopyRaw(const CMillingParams& other)
{
    // The receiver's own tool name is moved aside first, because the whole-tool copy below brings
    // in the other's name. It is then moved back.
    std::string keptName = std::move(tool.name);
    zTop = other.zTop;
    zBottom = other.zBottom;
    zSafePlane = other.zSafePlane;
    zEngage = other.zEngage;
    offset = other.offset;
    tool = other.tool;
    tool.name = std::move(keptName);
    outside = other.outside;
}
