// Feeds and speeds in an NC program: F, S and M3 where they belong in
// every dialect and layout, and speeds a controller cannot read refused.
#include <gtest/gtest.h>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "addins/milling/features/tests/ncoutput_support.h"
#include "addins/milling/features/tests/toolpath_check.h"
#include "postproc/postprocessor.h"

namespace {

using namespace ncoutputtest;

// F, S and M3 where the rules put them, in both dialects, with and without
// separators and line numbers, for a program of two features.
TEST(NcOutput, FeedsAndSpeedsInEveryDialectAndLayout)
{
    for (int dialect : {0, 1}) {
        for (const CNcMachineSettings& machine : {CNcMachineSettings{true, false, false}, CNcMachineSettings{true, true, true},
                                                  CNcMachineSettings{false, true, false}, CNcMachineSettings{false, false, true}}) {
            SCOPED_TRACE(testing::Message() << "dialect " << dialect << " modal " << machine.modal << " separator "
                                            << machine.separator << " numbers " << machine.lineNumbers);
            Postprocessor pp(dialect);
            CNcOutputContext context = Context(pp.p);
            context.machine = machine;
            CContourFeature first, second;
            FillPart(first);
            FillPart(second);
            std::vector<std::string> lines;
            context.lastFeature = false;
            ASSERT_TRUE(first.WriteNc(lines, -1, context).ok());
            context.lastFeature = true;
            ASSERT_TRUE(second.WriteNc(lines, -1, context).ok());
            EXPECT_EQ(toolpathcheck::CheckFeedsAndSpeeds(pp.p, lines, kFeed, kPlunge, kSpindle), "") << Join(lines);
            size_t spindleStarts = 0;
            for (const std::string& l : lines)
                spindleStarts += l.find("M3") != std::string::npos && l.find('S') != std::string::npos ? 1 : 0;
            EXPECT_EQ(spindleStarts, 2u) << "each feature starts the spindle:\n" << Join(lines);
        }
    }
}

// A feed move needs a feed rate and a spindle speed a controller reads, and
// a plunge its plunge rate: otherwise nothing is written and the error
// names the field. The same holds for the feature as its record loads it
// again, and for one whose moves were cleared and made anew (the feature
// counts its feed moves and plunges as they come).
TEST(NcOutput, SpeedsAControllerCannotReadAreRefused)
{
    struct Case {
        const char* name;
        double feed, plunge, spindle;
        bool plunges;           // the part goes straight down at feed
        const char* field;      // empty: written
    };
    const Case cases[] = {
        {"all_set", kFeed, kPlunge, kSpindle, true, ""},
        {"feed_zero", 0.0, kPlunge, kSpindle, true, "Feed Speed"},
        {"feed_not_a_number", std::nan(""), kPlunge, kSpindle, true, "Feed Speed"},
        {"feed_too_large_to_print", 1e6, kPlunge, kSpindle, true, "Feed Speed"},
        {"spindle_negative", kFeed, kPlunge, -100.0, true, "Spindle Speed"},
        {"plunge_zero_with_a_plunge", kFeed, 0.0, kSpindle, true, "Plunge Speed"},
        {"plunge_zero_without_a_plunge", kFeed, 0.0, kSpindle, false, ""},
    };
    enum class Made { Appended, Loaded, ClearedAndAppended };
    const auto make = [](CContourFeature& f, bool plunges) {
        ASSERT_TRUE(f.AppendMove(Line(kMoveRapid, {0, 0, 5}, {0, 0, 1}), nullptr).ok());
        if (plunges)
            ASSERT_TRUE(f.AppendMove(Line(kMoveFeedLine, {0, 0, 1}, {0, 0, -1}), nullptr).ok());
        else
            ASSERT_TRUE(f.AppendMove(Line(kMoveRapid, {0, 0, 1}, {0, 0, -1}), nullptr).ok());
        ASSERT_TRUE(f.AppendMove(Line(kMoveFeedLine, {0, 0, -1}, {5, 0, -1}), nullptr).ok());
    };
    Postprocessor pp(0);
    for (const Case& c : cases) {
        for (Made made : {Made::Appended, Made::Loaded, Made::ClearedAndAppended}) {
            const char* how = made == Made::Loaded ? " loaded" : made == Made::Appended ? "" : " remade";
            SCOPED_TRACE(std::string(c.name) + how);
            CContourFeature f;
            f.m_name = "Pocket 1";
            SetSpeeds(f, c.feed, c.plunge, c.spindle);
            if (made == Made::Loaded) {
                CContourFeature saved;
                saved.m_name = f.m_name;
                saved.m_params = f.m_params;
                make(saved, c.plunges);
                const std::vector<uint8_t> record = saved.SaveRecord();
                ASSERT_TRUE(f.Load(record.data(), record.size(), nullptr).ok());
            } else {
                // A remade feature first held the moves of the other case.
                if (made == Made::ClearedAndAppended) {
                    make(f, !c.plunges);
                    f.ClearMoves();
                }
                make(f, c.plunges);
            }
            CNcOutputContext context = Context(pp.p);
            std::vector<std::string> lines{"kept"};
            const Status status = f.WriteNc(lines, -1, context);
            if (c.field[0] == '\0') {
                EXPECT_TRUE(status.ok());
                continue;
            }
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error().code, FeatureError::BadSpeed);
            EXPECT_NE(status.error().context.find(c.field), std::string::npos) << status.error().context;
            EXPECT_NE(status.error().context.find("Pocket 1"), std::string::npos) << status.error().context;
            EXPECT_EQ(lines, std::vector<std::string>{"kept"}) << "nothing appended";
        }
    }
    // A feature of rapids only needs no speeds.
    CContourFeature rapids;
    rapids.m_params.tool = TestStore()[1];
    ASSERT_TRUE(rapids.AppendMove(Line(kMoveRapid, {0, 0, 5}, {3, 0, 5}), nullptr).ok());
    CNcOutputContext context = Context(pp.p);
    std::vector<std::string> lines;
    EXPECT_TRUE(rapids.WriteNc(lines, -1, context).ok());
}


} // namespace
