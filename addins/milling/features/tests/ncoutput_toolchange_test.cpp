// Tool changes in an NC program: each feature's mill named and called by
// its place in the tool store, the spindle and the program stopped where
// the mill changes, each feature's first positioning going to its start
// height before it goes across, and a mill the store cannot call refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/ncoutput_support.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "postproc/postprocessor.h"

namespace {

using namespace ncoutputtest;

// What the blocks of a program say, in order, as the parser reads them:
// the program's first block, each mill's name and T, spindle and program
// stops, the spindle start, moves (a run of blocks that move as one entry)
// and the end; "refused" for a word the dialect does not read back.
std::vector<std::string> ProgramOutline(IPostprocessor* postprocessor, const std::vector<std::string>& lines)
{
    std::vector<std::string> outline;
    INT count = 0;
    INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
    VARIANT values[kNcMaxBlockTokens] = {};
    for (const std::string& line : lines) {
        EXPECT_EQ(postprocessor->ParseBlock(line.c_str(), &count, codes, kinds, values, nullptr), S_OK);
        std::vector<INT> block(codes, codes + count);
        const auto has = [&](INT code) { return std::find(block.begin(), block.end(), code) != block.end(); };
        std::string entry;
        for (INT t = 0; t < count; ++t) {
            if (codes[t] == kNcComment)
                entry = std::string(";") + values[t].pcVal;
            else if (codes[t] == kNcTool)
                entry = "T" + std::to_string(values[t].lVal);
            else if (codes[t] == kNcRawText)
                entry = "refused: " + line;
        }
        if (!entry.empty()) {
        } else if (has(kNcPlaneXY) && has(kNcAbsolute) && has(kNcMetric)) {
            entry = "G17 G90 G71";
        } else if (has(kNcSpindleStop)) {
            entry = "M5";
        } else if (has(kNcProgramStop)) {
            entry = "M0";
        } else if (has(kNcSpindleSpeed) && has(kNcSpindleClockwise)) {
            entry = "S M3";
        } else if (has(kNcProgramEnd)) {
            entry = "end";
        } else if (has(kNcX) || has(kNcY) || has(kNcZ) || has(kNcCentreI)) {
            entry = "move";
        } else {
            entry = "other: " + line;
        }
        if (entry != "move" || outline.empty() || outline.back() != "move")
            outline.push_back(entry);
    }
    count = 0;
    postprocessor->ParseBlock("", &count, codes, kinds, values, nullptr);
    return outline;
}

// A program of three features, the second and third with another mill than
// the first: it states plane, absolute coordinates and millimetres first,
// names each feature's mill with its diameter and calls it by its place in
// the store before the feature's first move, and where the mill changes
// stops the spindle and the program so that the person changes it; in both
// dialects, with and without blanks and line numbers.
TEST(NcOutput, TheProgramNamesEachMillAndStopsWhereItChanges)
{
    const std::vector<CToolRecord> store = StoreWithAWideMill();
    const CToolRecord& wide = store[2];
    const std::vector<std::string> expected = {
        "G17 G90 G71", ";Mill 6, diameter 6",   "T2", "move", "S M3", "move", "M5",
        ";Mill 10, diameter 10", "T3", "M0", "move", "S M3", "move",
        ";Mill 10, diameter 10", "T3", "move", "S M3", "move", "end"};
    for (const toolpathcheck::ProgramLayout& layout : toolpathcheck::EveryProgramLayout()) {
        SCOPED_TRACE(layout.Name());
        Postprocessor pp(layout.dialect);
        CNcOutputContext context = Context(pp.p, layout.machine);
        context.tools = store;
        CContourFeature features[3];
        std::vector<std::string> lines;
        std::vector<CNcWrittenBlock> firstBlocks;
        for (int i = 0; i < 3; ++i) {
            FillPart(features[i]);
            if (i > 0) {
                features[i].m_params.tool.name = wide.name;
                features[i].m_params.tool.diameter = wide.diameter;
            }
            context.lastFeature = i == 2;
            CNcFeatureWriter writer(features[i], -1, context);
            if (i == 0)
                writer.SetBlockSink(&firstBlocks);
            ASSERT_TRUE(writer.Write(lines, lines.max_size()).ok());
            ASSERT_TRUE(writer.Done());
        }
        EXPECT_EQ(ProgramOutline(pp.p, lines), expected) << Join(lines);
        EXPECT_EQ(toolpathcheck::CheckFeedsAndSpeeds(pp.p, lines, kFeed, kPlunge, kSpindle), "") << Join(lines);
        // The blocks come with their lines, the program's first block with
        // the first feature's (the simulation pairs them).
        std::vector<INT> start = {kNcPlaneXY, kNcAbsolute, kNcMetric};
        if (layout.machine.lineNumbers)
            start.insert(start.begin(), kNcBlockNumber);
        ASSERT_FALSE(firstBlocks.empty());
        EXPECT_EQ(firstBlocks.front().codes, start);
        EXPECT_EQ(firstBlocks.front().line, 0u);
    }
    // The words as the first dialect writes them without blanks.
    Postprocessor pp(0);
    CNcOutputContext context = Context(pp.p, {true, false, true});
    context.tools = store;
    CContourFeature first, second;
    FillPart(first);
    FillPart(second);
    second.m_params.tool.name = "Mill 10";
    second.m_params.tool.diameter = 10;
    std::vector<std::string> lines;
    context.lastFeature = false;
    ASSERT_TRUE(first.WriteNc(lines, -1, context).ok());
    const size_t firstLines = lines.size();
    context.lastFeature = true;
    ASSERT_TRUE(second.WriteNc(lines, -1, context).ok());
    ASSERT_GT(lines.size(), firstLines + 6);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"N1G17G90G71", "N2 ;Mill 6, diameter 6", "N3T2", "N4G00Z20", "N5X0Y0"}));
    EXPECT_EQ(lines[firstLines - 1], "G00Z20");
    const auto number = [&](size_t k) { return std::to_string(std::stoi(lines[firstLines - 2].substr(1)) + k); };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + firstLines, lines.begin() + firstLines + 6),
              (std::vector<std::string>{"N" + number(1) + "M5", "N" + number(2) + " ;Mill 10, diameter 10",
                                        "N" + number(3) + "T3", "N" + number(4) + "M0", "N" + number(5) + "G00Z20",
                                        "N" + number(6) + "X0Y0"}));
}

// The NC reader draws through the entity component.
class NcOutputFirstMove : public EntityComponentTest {};

// A program of three features, each at its own place and start height, the
// second with another mill than the first and the third with the first's
// again, so that the program stops twice for a mill change. Wherever the
// program starts and after each stop the tool may stand anywhere, lower
// than the start height too: every feature's first positioning moves Z
// alone to the program's crossing height (the highest start, 25), then X
// and Y only (both written, G0 again only without the modal switch, each
// block numbered where blocks are), then Z down to its start height. The
// first two blocks a reader follows stay above the first point, the third
// goes down to it, and the program read back by the project's NC reader
// goes up first, then across, then down, in every layout of both dialects.
TEST_F(NcOutputFirstMove, EveryFeatureMovesToItsStartHeightBeforeMovingAcross)
{
    const std::vector<CToolRecord> store = StoreWithAWideMill();
    struct Start {
        CMovePoint at; // the first move's start
        const CToolRecord* mill;
    };
    const Start starts[] = {{{0, 0, 20}, &store[1]}, {{40, 5, 15}, &store[2]}, {{80, -10, 25}, &store[1]}};
    const CMovePoint origin{1, 2, 3};
    // The moves of one feature: down at its start, a plunge, a cut, an arc
    // and a cut back, ending at the cutting depth for the retract to lift.
    const auto moves = [](CMovePoint a) {
        const double x = a.x, y = a.y, z = -1;
        return std::vector<CMove>{
            Line(kMoveRapid, a, {x, y, 2}),
            Line(kMoveFeedLine, {x, y, 2}, {x, y, z}),
            Line(kMoveFeedLine, {x, y, z}, {x + 10, y, z}),
            Arc(kMoveArcCounterClockwise, {x + 10, y, z}, {x + 10, y + 10, z}, {x + 10, y + 5, z}),
            Line(kMoveFeedLine, {x + 10, y + 10, z}, {x, y + 10, z}),
        };
    };
    const double crossing = 25;
    // The whole path the program takes the tool along: each feature's
    // moves and its retract to its start height; between two features Z up
    // to the crossing height at the place the retract left the tool, across
    // above the next start, then down to it. The program's first
    // positioning comes from wherever the tool stands, which the comparison
    // leaves out.
    std::vector<CMove> path;
    for (size_t i = 0; i < std::size(starts); ++i) {
        if (i > 0) {
            const CMovePoint at = path.back().end;
            const CMovePoint next = starts[i].at;
            path.push_back(Line(kMoveRapid, at, {at.x, at.y, crossing}));
            path.push_back(Line(kMoveRapid, {at.x, at.y, crossing}, {next.x, next.y, crossing}));
            if (std::fabs(next.z - crossing) > 1e-9)
                path.push_back(Line(kMoveRapid, {next.x, next.y, crossing}, next));
        }
        for (const CMove& m : moves(starts[i].at))
            path.push_back(m);
        const CMovePoint end = path.back().end;
        path.push_back(Line(kMoveRapid, end, {end.x, end.y, starts[i].at.z}));
    }
    for (const toolpathcheck::ProgramLayout& layout : toolpathcheck::EveryProgramLayout()) {
        SCOPED_TRACE(layout.Name());
        Postprocessor pp(layout.dialect);
        CNcOutputContext context = Context(pp.p, layout.machine);
        context.tools = store;
        context.origin = origin;
        std::vector<std::string> lines;
        std::vector<CNcWrittenBlock> blocks;
        CContourFeature features[std::size(starts)];
        for (size_t i = 0; i < std::size(starts); ++i) {
            SetSpeeds(features[i]);
            features[i].m_params.tool.name = starts[i].mill->name;
            features[i].m_params.tool.diameter = starts[i].mill->diameter;
            for (const CMove& m : moves(starts[i].at))
                ASSERT_TRUE(features[i].AppendMove(m, nullptr).ok());
            context.RaiseCrossingOver(features[i]);
        }
        ASSERT_TRUE(context.crossingHeight.has_value());
        EXPECT_EQ(*context.crossingHeight, crossing);
        for (size_t i = 0; i < std::size(starts); ++i) {
            context.lastFeature = i + 1 == std::size(starts);
            CNcFeatureWriter writer(features[i], -1, context);
            writer.SetBlockSink(&blocks);
            ASSERT_TRUE(writer.Write(lines, lines.max_size()).ok());
            ASSERT_TRUE(writer.Done());
        }

        // The program as a controller parses it: for each feature, the
        // first block with a coordinate after its T, and whether the
        // program stopped between the two.
        struct Parsed {
            std::vector<INT> codes;
            std::vector<double> reals;
        };
        std::vector<Parsed> parsed;
        INT count = 0;
        INT codes[kNcMaxBlockTokens], kinds[kNcMaxBlockTokens];
        VARIANT values[kNcMaxBlockTokens] = {};
        for (const std::string& line : lines) {
            ASSERT_EQ(pp.p->ParseBlock(line.c_str(), &count, codes, kinds, values, nullptr), S_OK) << line;
            Parsed p;
            for (INT t = 0; t < count; ++t) {
                ASSERT_NE(codes[t], kNcRawText) << line;
                p.codes.push_back(codes[t]);
                p.reals.push_back(values[t].vt == VT_R8 ? values[t].dblVal : 0.0);
            }
            parsed.push_back(std::move(p));
        }
        count = 0;
        pp.p->ParseBlock("", &count, codes, kinds, values, nullptr);
        const auto has = [&](size_t k, INT code) {
            return std::find(parsed[k].codes.begin(), parsed[k].codes.end(), code) != parsed[k].codes.end();
        };
        const auto real = [&](size_t k, INT code) {
            const auto at = std::find(parsed[k].codes.begin(), parsed[k].codes.end(), code);
            return parsed[k].reals[static_cast<size_t>(at - parsed[k].codes.begin())];
        };
        const auto moving = [&](size_t k) { return has(k, kNcX) || has(k, kNcY) || has(k, kNcZ); };
        std::vector<size_t> firstMoves;
        std::vector<bool> stopped;
        for (size_t k = 0; k < parsed.size(); ++k) {
            if (!has(k, kNcTool))
                continue;
            size_t first = k + 1;
            bool stop = false;
            for (; first < parsed.size() && !moving(first); ++first)
                stop = stop || has(first, kNcProgramStop);
            ASSERT_LT(first + 1, parsed.size()) << "a T with no move after it";
            firstMoves.push_back(first);
            stopped.push_back(stop);
        }
        ASSERT_EQ(firstMoves.size(), std::size(starts)) << Join(lines);
        EXPECT_EQ(stopped, (std::vector<bool>{false, true, true})) << Join(lines);
        for (size_t i = 0; i < firstMoves.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "feature " << i + 1);
            const size_t height = firstMoves[i];
            const size_t across = height + 1;
            const bool descends = std::fabs(starts[i].at.z - crossing) > 1e-9;
            const size_t down = across + 1;
            const CMovePoint start{starts[i].at.x - origin.x, starts[i].at.y - origin.y, starts[i].at.z - origin.z};
            // Z alone, by a rapid, to the crossing height.
            EXPECT_TRUE(has(height, kNcRapid)) << lines[height];
            EXPECT_FALSE(has(height, kNcX) || has(height, kNcY) || has(height, kNcCentreI) || has(height, kNcCentreJ))
                << lines[height];
            ASSERT_TRUE(has(height, kNcZ)) << lines[height];
            EXPECT_NEAR(real(height, kNcZ), crossing - origin.z, 1e-9) << lines[height];
            // Then X and Y only, still at that height.
            EXPECT_EQ(has(across, kNcRapid), !layout.machine.modal) << lines[across];
            EXPECT_FALSE(has(across, kNcZ) || has(across, kNcLinear) || has(across, kNcCentreI)) << lines[across];
            ASSERT_TRUE(has(across, kNcX) && has(across, kNcY)) << lines[across];
            EXPECT_NEAR(real(across, kNcX), start.x, 1e-9) << lines[across];
            EXPECT_NEAR(real(across, kNcY), start.y, 1e-9) << lines[across];
            // Then Z alone down to the start height, where it is lower.
            if (descends) {
                EXPECT_EQ(has(down, kNcRapid), !layout.machine.modal) << lines[down];
                EXPECT_FALSE(has(down, kNcX) || has(down, kNcY) || has(down, kNcLinear)) << lines[down];
                ASSERT_TRUE(has(down, kNcZ)) << lines[down];
                EXPECT_NEAR(real(down, kNcZ), start.z, 1e-9) << lines[down];
            }
            std::vector<size_t> positioning = {height, across};
            if (descends)
                positioning.push_back(down);
            for (size_t k : positioning)
                EXPECT_EQ(has(k, kNcBlockNumber), layout.machine.lineNumbers) << lines[k];
            // The blocks a reader follows: all with their lines, the first
            // two staying above the first point at the crossing height,
            // where the tool stood before not known, the third going down
            // from there to the first point.
            for (size_t k : positioning) {
                const auto written = std::find_if(blocks.begin(), blocks.end(),
                                                  [&](const CNcWrittenBlock& b) { return b.line == k; });
                ASSERT_NE(written, blocks.end()) << lines[k];
                const double heights[] = {crossing, k == down ? starts[i].at.z : crossing};
                const CMovePoint* ends[] = {&written->start, &written->end};
                for (int e = 0; e < 2; ++e) {
                    EXPECT_NEAR(ends[e]->x, starts[i].at.x, 1e-9);
                    EXPECT_NEAR(ends[e]->y, starts[i].at.y, 1e-9);
                    EXPECT_NEAR(ends[e]->z, heights[e], 1e-9);
                }
            }
        }

        // Read back by the project's NC reader: the path, each feature's
        // positioning up or down first and then across.
        NcInterpretResult counts;
        const toolpathcheck::ProgramComparison drawn =
            toolpathcheck::CompareProgram(path, toolpathcheck::DrawProgram(pp.p, lines, &counts), origin, 1e-6);
        EXPECT_EQ(drawn.difference, "") << drawn << "\n" << Join(lines);
        EXPECT_EQ(counts.movesUnmatched, 0);
        EXPECT_TRUE(counts.endSeen);
    }
}

// The speeds and steps of a feature are its own choice, made in its panel:
// the store's mill with other speeds and steps, or dimensions moved by less
// than half a print step, is still the mill the toolpath was made with.
TEST(NcOutput, AMillWhoseSpeedsAndStepsChangedInTheStoreIsStillCalled)
{
    Postprocessor pp(0);
    CContourFeature f;
    FillPart(f);
    f.m_name = "Pocket 1";
    CNcOutputContext same = Context(pp.p);
    std::vector<std::string> expected;
    ASSERT_TRUE(f.WriteNc(expected, 1, same).ok());
    CNcOutputContext context = Context(pp.p);
    CToolRecord& stored = context.tools[1];
    stored.feedSpeed = 1;
    stored.plungeSpeed = 2;
    stored.spindleSpeed = 3;
    stored.radialStep = 4;
    stored.verticalStep = 5;
    stored.diameter += kNcGridStep / 4;
    stored.cornerRadius += kNcGridStep / 4;
    std::vector<std::string> lines;
    const Status status = f.WriteNc(lines, 1, context);
    ASSERT_TRUE(status.ok()) << ErrorText(status.error());
    EXPECT_EQ(lines, expected);
}

// A program calls its mill by its place in the tool store: a mill the store
// no longer holds, or holds changed, cannot be called, and the program is
// refused before anything is written, naming the feature, the mill and the
// store's tool.
TEST(NcOutput, AMillTheToolStoreCannotCallIsRefused)
{
    Postprocessor pp(0);
    struct Case {
        const char* name;
        std::function<void(std::vector<CToolRecord>&)> change;
        FeatureError code;
        const char* named;
    };
    const Case cases[] = {
        {"removed", [](std::vector<CToolRecord>& store) { store.pop_back(); }, FeatureError::ToolNotInStore,
         "Pocket 1: Mill 6, diameter 6"},
        {"another_diameter", [](std::vector<CToolRecord>& store) { store[1].diameter = 8; },
         FeatureError::ToolChangedInStore,
         "Pocket 1: the tool store's \"Mill 6\" at place 2 is a mill of diameter 8, not the mill of diameter 6 the "
         "toolpath was computed with"},
        // The same name and diameter: what differs is the kind.
        {"made_a_drill", [](std::vector<CToolRecord>& store) { store[1].toolType = 2; },
         FeatureError::ToolChangedInStore,
         "Pocket 1: the tool store's \"Mill 6\" at place 2 is a drill of diameter 6, not the mill of diameter 6 the "
         "toolpath was computed with"},
        // A size no fixed notation of a message holds prints whole.
        {"a_diameter_of_1e70", [](std::vector<CToolRecord>& store) { store[1].diameter = 1e70; },
         FeatureError::ToolChangedInStore, "is a mill of diameter 1e+70, not the mill of diameter 6"},
        {"another_corner_radius", [](std::vector<CToolRecord>& store) { store[1].cornerRadius = 3; },
         FeatureError::ToolChangedInStore,
         "Pocket 1: the tool store's \"Mill 6\" at place 2 has corner radius 3 (the toolpath's 0)"},
        {"another_cut_length", [](std::vector<CToolRecord>& store) { store[1].cutLength = 12.5; },
         FeatureError::ToolChangedInStore, "has cut length 12.5 (the toolpath's 0)"},
        {"another_length", [](std::vector<CToolRecord>& store) { store[1].length = 60; },
         FeatureError::ToolChangedInStore, "has length 60 (the toolpath's 0)"},
        {"another_angle", [](std::vector<CToolRecord>& store) { store[1].angle = 90; },
         FeatureError::ToolChangedInStore, "has angle 90 (the toolpath's 0)"},
        {"a_radius_that_is_no_number",
         [](std::vector<CToolRecord>& store) { store[1].cornerRadius = std::nan(""); },
         FeatureError::ToolChangedInStore, "has corner radius nan (the toolpath's 0)"},
        {"diameter_and_corner_radius",
         [](std::vector<CToolRecord>& store) {
             store[1].diameter = 10;
             store[1].cornerRadius = 5;
         },
         FeatureError::ToolChangedInStore,
         "is a mill of diameter 10, not the mill of diameter 6 the toolpath was computed with, and has corner "
         "radius 5 (the toolpath's 0)"},
        {"beyond_the_highest_tool_number",
         [](std::vector<CToolRecord>& store) {
             store.insert(store.begin(), static_cast<size_t>(kNcToolMax), store[0]);
         },
         FeatureError::ToolPlaceOutOfRange, "at place 32002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CContourFeature f;
        FillPart(f);
        f.m_name = "Pocket 1";
        CNcOutputContext context = Context(pp.p);
        c.change(context.tools);
        std::vector<std::string> lines{"kept"};
        const Status status = f.WriteNc(lines, 1, context);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        EXPECT_NE(status.error().context.find(c.named), std::string::npos) << status.error().context;
        EXPECT_EQ(status.error().context.find("Pocket 1", 1), std::string::npos) << "named once";
        EXPECT_EQ(status.error().context.find('\0'), std::string::npos);
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
        EXPECT_FALSE(context.programStarted);
        EXPECT_EQ(context.toolInSpindle, 0);
    }
}


} // namespace
