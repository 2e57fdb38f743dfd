// Tool changes in an NC program: each feature's mill named and called by
// its place in the tool store, the spindle and the program stopped where
// the mill changes, and a mill the store cannot call refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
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
    std::vector<CToolRecord> store = TestStore();
    CToolRecord wide = store[1];
    wide.name = "Mill 10";
    wide.diameter = 10;
    store.push_back(wide);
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
    ASSERT_GT(lines.size(), firstLines + 5);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"N1G17G90G71", "N2 ;Mill 6, diameter 6", "N3T2", "N4G00X0Y0Z20"}));
    EXPECT_EQ(lines[firstLines - 1], "G00Z20");
    const auto number = [&](size_t k) { return std::to_string(std::stoi(lines[firstLines - 2].substr(1)) + k); };
    EXPECT_EQ(std::vector<std::string>(lines.begin() + firstLines, lines.begin() + firstLines + 5),
              (std::vector<std::string>{"N" + number(1) + "M5", "N" + number(2) + " ;Mill 10, diameter 10",
                                        "N" + number(3) + "T3", "N" + number(4) + "M0",
                                        "N" + number(5) + "G00X0Y0Z20"}));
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
         FeatureError::ToolChangedInStore, "the tool store's Mill 6, diameter 8 at place 2"},
        {"made_a_drill", [](std::vector<CToolRecord>& store) { store[1].toolType = 2; },
         FeatureError::ToolChangedInStore, "at place 2"},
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
        EXPECT_EQ(lines, std::vector<std::string>{"kept"});
        EXPECT_FALSE(context.programStarted);
        EXPECT_EQ(context.toolInSpindle, 0);
    }
}


} // namespace
