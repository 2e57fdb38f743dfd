// What the NC output tests share: single moves, the test tool store and
// speeds, a small part of lines and arcs in both senses, the context a
// program is written in, and the golden files' folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "postproc/postprocessor.h"

namespace ncoutputtest {

inline CMove Line(uint8_t flag, CMovePoint s, CMovePoint e)
{
    CMove m;
    m.flag = flag;
    m.start = s;
    m.end = e;
    return m;
}

inline CMove Arc(uint8_t flag, CMovePoint s, CMovePoint e, CMovePoint c)
{
    CMove m = Line(flag, s, e);
    m.centre = c;
    m.radius = std::hypot(e.x - c.x, e.y - c.y);
    return m;
}

// The feeds and speeds of the test tool.
inline constexpr double kFeed = 600.0;
inline constexpr double kPlunge = 150.0;
inline constexpr double kSpindle = 12000.0;

// The tool store of the tests: a drill, then the mill of the features, so
// that the mill is T2.
inline std::vector<CToolRecord> TestStore()
{
    CToolRecord drill;
    drill.name = "Twist drill 5";
    drill.toolType = 2;
    drill.diameter = 5;
    CToolRecord mill;
    mill.name = "Mill 6";
    mill.toolType = 1;
    mill.diameter = 6;
    return {drill, mill};
}

// The tests' store with a second mill, "Mill 10", of diameter 10: T3.
inline std::vector<CToolRecord> StoreWithAWideMill()
{
    std::vector<CToolRecord> store = TestStore();
    CToolRecord wide = store[1];
    wide.name = "Mill 10";
    wide.diameter = 10;
    store.push_back(wide);
    return store;
}

// The feature's tool: the store's mill with the given speeds.
inline void SetSpeeds(CMillingFeature& f, double feed = kFeed, double plunge = kPlunge, double spindle = kSpindle)
{
    f.m_params.tool = TestStore()[1];
    f.m_params.tool.feedSpeed = feed;
    f.m_params.tool.plungeSpeed = plunge;
    f.m_params.tool.spindleSpeed = spindle;
}

// The context of a program written through `postprocessor` with the test
// store.
inline CNcOutputContext Context(IPostprocessor* postprocessor, CNcMachineSettings machine = {})
{
    CNcOutputContext context;
    context.postprocessor = postprocessor;
    context.machine = machine;
    context.tools = TestStore();
    return context;
}

// A small part: approach, plunge, a square-ish loop with both arc senses, a
// move that changes nothing, and the retract.
inline void FillPart(CMillingFeature& f)
{
    SetSpeeds(f);
    const CMove moves[] = {
        Line(kMoveRapid, {0, 0, 20}, {0, 0, 2}),
        Line(kMoveFeedLine, {0, 0, 2}, {0, 0, -1.5}),
        Line(kMoveFeedLine, {0, 0, -1.5}, {10, 0, -1.5}),
        Arc(kMoveArcCounterClockwise, {10, 0, -1.5}, {10, 10, -1.5}, {10, 5, -1.5}),
        Line(kMoveFeedLine, {10, 10, -1.5}, {10, 10, -1.5}),
        Line(kMoveFeedLine, {10, 10, -1.5}, {0, 10, -1.5}),
        Arc(kMoveArcClockwise, {0, 10, -1.5}, {0, 0, -1.5}, {0.5, 5, -1.5}),
        Line(kMoveRapid, {0, 0, -1.5}, {0, 0, 20}),
    };
    for (const CMove& m : moves)
        ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
}

using Postprocessor = toolpathcheck::PostprocessorHolder;

inline std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

inline std::string DataPath(const std::string& name)
{
    return std::string(NUVEX_TEST_SOURCE_DIR) + "/addins/milling/features/tests/data/" + name;
}

} // namespace ncoutputtest
