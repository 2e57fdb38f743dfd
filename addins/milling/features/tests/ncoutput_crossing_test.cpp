// Rapids from one feature to the next in a program whose features stand at
// different heights: a rapid moves sideways only at the program's crossing
// height (the highest Z Safe Plane of its features) and goes down only
// above the start of the feature it goes to, as the project's NC reader and
// the simulation's blocks show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/ncoutput_support.h"
#include "addins/milling/features/tests/toolpath_check.h"

namespace {

using namespace ncoutputtest;

// One feature: a slot cut from `from` to `to` (X and Y) at Z Bottom,
// approached at Z Safe and entered by a plunge from just above Z Top.
struct Slot {
    double fromX, fromY, toX, toY;
    double zTop, zBottom, zSafe;
};

std::vector<CMove> SlotMoves(const Slot& s)
{
    const CMovePoint start{s.fromX, s.fromY, s.zSafe};
    const CMovePoint above{s.fromX, s.fromY, s.zTop + 1};
    const CMovePoint floor{s.fromX, s.fromY, s.zBottom};
    return {Line(kMoveRapid, start, above), Line(kMoveFeedLine, above, floor),
            Line(kMoveFeedLine, floor, {s.toX, s.toY, s.zBottom})};
}

struct Operation {
    const char* name;
    std::vector<Slot> slots;
};

// A slot on a boss (Z Top 10) and one in the plate beside it (Z Top 0),
// each with its Z Safe Plane 5 above its Z Top.
const Operation kOperations[] = {
    {"higher_then_lower", {{0, 0, 20, 0, 10, 7, 15}, {40, 0, 60, 0, 0, -3, 5}}},
    {"lower_then_higher", {{40, 0, 60, 0, 0, -3, 5}, {0, 0, 20, 0, 10, 7, 15}}},
    {"highest_in_the_middle", {{0, 0, 20, 0, 0, -3, 5}, {30, 10, 50, 10, 10, 7, 15}, {60, 0, 80, 0, 2, -1, 8}}},
    {"lowest_in_the_middle", {{0, 0, 20, 0, 10, 7, 15}, {30, 10, 50, 10, 0, -3, 5}, {60, 0, 80, 0, 2, -1, 8}}},
    {"lower_starting_where_the_higher_ended", {{0, 0, 20, 0, 10, 7, 15}, {20, 0, 40, 0, 0, -3, 5}}},
    {"higher_starting_where_the_lower_ended", {{40, 0, 20, 0, 0, -3, 5}, {20, 0, 0, 0, 10, 7, 15}}},
    {"equal_heights", {{0, 0, 20, 0, 0, -3, 5}, {40, 0, 60, 0, 0, -3, 5}}},
};

struct Placement {
    const char* name;
    CMovePoint origin;
    bool invertedZ;
};

const Placement kPlacements[] = {
    {"at_the_origin", {0, 0, 0}, false},
    {"off_the_origin", {1, 2, 3}, false},
    {"off_the_origin_inverted_z", {1, 2, 3}, true},
};

double Distance(const CMovePoint& a, const CMovePoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

class NcOutputCrossing : public EntityComponentTest {};

// Every operation of the table with one mill and with a mill change before
// each feature but the first (after M0 the tool may stand anywhere), off
// the origin and with Inverted-Z, in every layout of both dialects. The
// program, read back by the project's NC reader, follows each feature's
// moves and between two features goes up to the crossing height where the
// tool stands lower, across, then down onto the next start; no rapid moves
// sideways below the crossing height, and none goes down but onto a
// feature's start or from it. The simulation's blocks take the tool along
// the same path.
TEST_F(NcOutputCrossing, RapidsCrossAboveEveryFeatureAndGoDownOnlyOntoTheNextStart)
{
    const std::vector<CToolRecord> store = StoreWithAWideMill();
    for (const Operation& operation : kOperations) {
        double crossing = -1e9;
        for (const Slot& slot : operation.slots)
            crossing = std::max(crossing, slot.zSafe);
        for (bool changes : {false, true}) {
            for (const Placement& placement : kPlacements) {
                // Program coordinates.
                const auto map = [&](CMovePoint p) {
                    p = {p.x - placement.origin.x, p.y - placement.origin.y, p.z - placement.origin.z};
                    if (placement.invertedZ)
                        p.z = -p.z;
                    return p;
                };
                const double up = placement.invertedZ ? -1.0 : 1.0;
                const double crossingZ = map({0, 0, crossing}).z;
                // The path the program takes the tool along, in program
                // coordinates: each feature's moves and its retract to its
                // Z Safe Plane; between two features up to the crossing
                // height (where the tool stands lower and must go across),
                // across, and down onto the next start.
                std::vector<CMove> path;
                std::vector<CMovePoint> starts;
                for (size_t i = 0; i < operation.slots.size(); ++i) {
                    const std::vector<CMove> moves = SlotMoves(operation.slots[i]);
                    const CMovePoint next = map(moves.front().start);
                    starts.push_back(next);
                    if (i > 0) {
                        CMovePoint at = path.back().end;
                        const bool across = changes || std::hypot(at.x - next.x, at.y - next.y) > 1e-9;
                        const auto go = [&](CMovePoint to) {
                            if (Distance(at, to) > 0)
                                path.push_back(Line(kMoveRapid, at, to));
                            at = to;
                        };
                        if (across && (changes || up * at.z < up * crossingZ))
                            go({at.x, at.y, crossingZ});
                        if (across)
                            go({next.x, next.y, at.z});
                        go(next);
                    }
                    for (const CMove& m : moves)
                        path.push_back(Line(m.flag, map(m.start), map(m.end)));
                    path.push_back(Line(kMoveRapid, path.back().end, {path.back().end.x, path.back().end.y, next.z}));
                }

                for (const toolpathcheck::ProgramLayout& layout : toolpathcheck::EveryProgramLayout()) {
                    SCOPED_TRACE(testing::Message() << operation.name << (changes ? " two mills " : " one mill ")
                                                    << placement.name << " " << layout.Name());
                    Postprocessor pp(layout.dialect);
                    CNcOutputContext context = Context(pp.p, layout.machine);
                    context.tools = store;
                    context.origin = placement.origin;
                    context.invertedZ = placement.invertedZ;
                    std::vector<CContourFeature> features(operation.slots.size());
                    for (size_t i = 0; i < features.size(); ++i) {
                        SetSpeeds(features[i]);
                        const CToolRecord& mill = store[changes && i % 2 == 1 ? 2 : 1];
                        features[i].m_params.tool.name = mill.name;
                        features[i].m_params.tool.diameter = mill.diameter;
                        for (const CMove& m : SlotMoves(operation.slots[i]))
                            ASSERT_TRUE(features[i].AppendMove(m, nullptr).ok());
                        context.RaiseCrossingOver(features[i]);
                    }
                    std::vector<std::string> lines;
                    std::vector<CNcWrittenBlock> blocks;
                    for (size_t i = 0; i < features.size(); ++i) {
                        context.lastFeature = i + 1 == features.size();
                        CNcFeatureWriter writer(features[i], -1, context);
                        writer.SetBlockSink(&blocks);
                        ASSERT_TRUE(writer.Write(lines, lines.max_size()).ok());
                        ASSERT_TRUE(writer.Done());
                    }

                    // The project's NC reader draws the path.
                    NcInterpretResult counts;
                    const std::vector<toolpathcheck::DrawnMove> drawn = toolpathcheck::DrawProgram(pp.p, lines, &counts);
                    const toolpathcheck::ProgramComparison compared =
                        toolpathcheck::CompareProgram(path, drawn, {}, 1e-6);
                    EXPECT_EQ(compared.difference, "") << compared << "\n" << Join(lines);
                    EXPECT_EQ(counts.movesUnmatched, 0);
                    EXPECT_TRUE(counts.endSeen);

                    // Which of the drawn moves are rapids: the blocks as a
                    // controller reads them, from where the program ended
                    // (where the reader starts; its first block that moves
                    // only places the tool).
                    const std::vector<toolpathcheck::ReadBlock> once = toolpathcheck::ReadProgram(pp.p, lines);
                    ASSERT_FALSE(once.empty());
                    std::vector<toolpathcheck::ReadBlock> rapids;
                    bool placed = false;
                    for (const toolpathcheck::ReadBlock& b : toolpathcheck::ReadProgram(pp.p, lines, once.back().end)) {
                        if (Distance(b.start, b.end) <= 1e-9)
                            continue;
                        if (placed && b.motion == kNcRapid)
                            rapids.push_back(b);
                        placed = true;
                    }
                    size_t entered = Distance(drawn.front().start, starts.front()) <= 1e-9 ? 1 : 0;
                    bool justEntered = entered == 1;
                    size_t rapidsDrawn = 0;
                    for (const toolpathcheck::DrawnMove& d : drawn) {
                        const bool rapid = !d.arc && std::any_of(rapids.begin(), rapids.end(), [&](const auto& r) {
                            return Distance(r.start, d.start) <= 1e-9 && Distance(r.end, d.end) <= 1e-9;
                        });
                        if (rapid) {
                            ++rapidsDrawn;
                            const bool sideways = std::hypot(d.end.x - d.start.x, d.end.y - d.start.y) > 1e-9;
                            if (sideways) {
                                EXPECT_NEAR(d.start.z, d.end.z, 1e-9) << "a rapid along a slant";
                                EXPECT_GE(up * d.start.z, up * crossingZ - 1e-9)
                                    << "a rapid sideways below the crossing height at Z " << d.start.z;
                            }
                            if (up * (d.end.z - d.start.z) < -1e-9) {
                                const bool ontoNext = entered < starts.size() && Distance(d.end, starts[entered]) <= 1e-9;
                                const bool fromStart = justEntered && Distance(d.start, starts[entered - 1]) <= 1e-9;
                                EXPECT_TRUE(!sideways && (ontoNext || fromStart))
                                    << "a rapid down from (" << d.start.x << ", " << d.start.y << ", " << d.start.z
                                    << ") to (" << d.end.x << ", " << d.end.y << ", " << d.end.z << ")";
                            }
                        }
                        justEntered = entered < starts.size() && Distance(d.end, starts[entered]) <= 1e-9;
                        if (justEntered)
                            ++entered;
                    }
                    EXPECT_EQ(entered, starts.size()) << "every feature's start reached in turn";
                    std::ostringstream undrawn;
                    for (const toolpathcheck::ReadBlock& r : rapids)
                        if (std::none_of(drawn.begin(), drawn.end(), [&](const toolpathcheck::DrawnMove& d) {
                                return Distance(r.start, d.start) <= 1e-9 && Distance(r.end, d.end) <= 1e-9;
                            }))
                            undrawn << " (" << r.start.x << ", " << r.start.y << ", " << r.start.z << ") to ("
                                    << r.end.x << ", " << r.end.y << ", " << r.end.z << ")";
                    EXPECT_EQ(rapidsDrawn, rapids.size()) << "rapids not drawn:" << undrawn.str() << "\n" << Join(lines);

                    // The simulation's blocks take the tool along the same
                    // path (the program end's stretch back to the start
                    // left out) where the tool's place is known from
                    // feature to feature, with one mill.
                    if (changes)
                        continue;
                    std::vector<toolpathcheck::DrawnMove> simulated;
                    for (const CNcWrittenBlock& b : blocks) {
                        const bool ends = std::find(b.codes.begin(), b.codes.end(), kNcProgramEnd) != b.codes.end();
                        if (ends || Distance(b.start, b.end) <= 1e-9)
                            continue;
                        toolpathcheck::DrawnMove m;
                        m.arc = b.arc;
                        m.start = map(b.start);
                        m.end = map(b.end);
                        m.centre = map(b.centre);
                        m.ccw = !b.clockwise;
                        simulated.push_back(m);
                    }
                    const toolpathcheck::ProgramComparison followed =
                        toolpathcheck::CompareProgram(path, simulated, {}, 1e-6);
                    EXPECT_EQ(followed.difference, "") << followed << "\n" << Join(lines);
                }
            }
        }
    }
}

// The program of the two slots above, the boss's first, as the first
// dialect writes it without blanks: the first ends with its retract to its
// Z Safe Plane 15; the second goes across at that height, the crossing
// height, and only then down to its own Z Safe Plane 5.
TEST(NcOutputCrossingText, TheToolGoesAcrossAtTheCrossingHeightBeforeGoingDown)
{
    Postprocessor pp(0);
    CNcOutputContext context = Context(pp.p, {true, false, false});
    CContourFeature boss, plate;
    for (auto [feature, slot] : {std::pair{&boss, kOperations[0].slots[0]}, std::pair{&plate, kOperations[0].slots[1]}}) {
        SetSpeeds(*feature);
        for (const CMove& m : SlotMoves(slot))
            ASSERT_TRUE(feature->AppendMove(m, nullptr).ok());
        context.RaiseCrossingOver(*feature);
    }
    std::vector<std::string> lines;
    context.lastFeature = false;
    ASSERT_TRUE(boss.WriteNc(lines, -1, context).ok());
    const size_t bossLines = lines.size();
    context.lastFeature = true;
    ASSERT_TRUE(plate.WriteNc(lines, -1, context).ok());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
              (std::vector<std::string>{"G17G90G71", ";Mill 6, diameter 6", "T2", "G00Z15", "X0Y0", "Z11"}));
    EXPECT_EQ(lines[bossLines - 1], "G00Z15");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + bossLines, lines.end()),
              (std::vector<std::string>{";Mill 6, diameter 6", "T2", "G00X40Y0", "Z5", "Z1", "S12000M3",
                                        "G01Z-3F150", "X60F600", "G00Z5", "M30"}));
}

} // namespace
