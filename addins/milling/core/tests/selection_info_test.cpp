// CSelectionInfo: the values it shows for a known set of curves as picks
// arrive (plain picks replace the list, Ctrl picks toggle), closed and
// open contours counted apart, the fields following a selection without
// curves, the contours drawn, the point event and cancel.
#include <gtest/gtest.h>

#include <cmath>

#include "addins/milling/core/commands/command_events.h"
#include "addins/milling/core/commands/selection_info.h"
#include "addins/milling/core/tests/fake_panel.h"
#include "addins/milling/core/tests/recording_context.h"
#include "addins/milling/core/tests/strimo_test_support.h"
#include "addins/milling/features/documentmoveentities.h"
#include "ientityrecord.h"
#include "objectmodel/point_object.h"
#include "objectmodel/selection_set_object.h"

namespace {

using Ids = std::vector<uintptr_t>;

// The four texts the panel shows for the selection, in field order; the defaulted equality lets
// one EXPECT_EQ compare a whole row.
struct Fields {
    std::string count, closed, open, length;
    bool operator==(const Fields&) const = default;
};

// Lets gtest print a failing Fields as quoted texts, e.g. {' 4', ' 1', ' 0', '60.000'}, so the
// leading spaces stay visible.
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << "{'" << f.count << "', '" << f.closed << "', '" << f.open << "', '" << f.length << "'}";
}

// Appends b to a copy of a, keeping order: open + rectangle gives the 2 open ids followed by the 4
// rectangle ids.
Ids operator+(Ids a, const Ids& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class SelectionInfoTest : public StrimoTest {
protected:
    // Builds the panel document over the host document, then creates the handler through the
    // add-in's factory and lets it build its panel; an ASSERT failure here returns early with
    // m_handler still null, which TearDown checks.
    void SetUp() override
    {
        StrimoTest::SetUp();
        m_panelDocument = std::make_unique<PanelDocument>(Host());
        IAddinCommand* handler = nullptr;
        ASSERT_EQ(m_services.strimoFactory->CreateInstance(nullptr, CLSID_SelectionInfoHandler,
                                                           reinterpret_cast<void**>(&handler)),
                  S_OK);
        m_handler = handler;
        ASSERT_EQ(m_handler->Create(m_panelDocument.get(), 0x20004, 0), S_OK);
    }
    void TearDown() override
    {
        // The handler is released before the panel document it was created on is reset, and both
        // go before the base TearDown.
        if (m_handler != nullptr)
            m_handler->Release();
        m_panelDocument.reset();
        StrimoTest::TearDown();
    }
    IHostDocument* Host() { return m_document->GetHostDocument(); }
    // Relies on the object made for CLSID_SelectionInfoHandler being a CSelectionInfo.
    CSelectionInfo& Info() { return *static_cast<CSelectionInfo*>(m_handler); }

    // A polyline of line entities through the points (closed when the last
    // point is the first); their holders' ids.
    Ids AddPolyline(const std::vector<CMovePoint>& points)
    {
        CDocumentMoveEntityFactory factory(Host());
        Ids ids;
        // One line per consecutive pair of points, so n points give n - 1 ids (the rectangle's 5
        // corners give its 4 sides); writing i + 1 < size keeps an empty or one-point list at zero
        // lines instead of wrapping size() - 1.
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            ComPtr<IEntityBase> line = factory.CreateLine(points[i], points[i + 1]);
            EXPECT_TRUE(line);
            IEntityRecord* holder = MakeHolder(line.Get());
            EXPECT_EQ(Host()->AddObject(holder), S_OK);
            // The holder's address is the id a selection set carries for the object.
            ids.push_back(reinterpret_cast<uintptr_t>(holder));
        }
        return ids;
    }

    // Sends one event with a one-element array holding a selection set of the ids; kind 1 is a
    // plain pick, 2 a Ctrl pick and 4 a Shift pick in these tests. The set lives only for the
    // call.
    LONG Send(LONG event, const Ids& ids, LONG kind = 1)
    {
        CSelectionSetObject set;
        for (uintptr_t id : ids)
            set.Add(id);
        ISelectionSet* pointer = &set;
        // Preset so that a handler which leaves the result unwritten shows up as this value rather
        // than as 0.
        LONG result = 0x10000000;
        EXPECT_EQ(m_handler->OnEvent(event, &pointer, 1, kind, &result), S_OK);
        return result;
    }

    Fields Shown()
    {
        FakePanel& panel = m_panelDocument->panel;
        auto text = [&](LONG id) { return panel.Find(id) != nullptr ? panel.Find(id)->text : "<none>"; };
        return {text(kSelectionInfoCount), text(kSelectionInfoClosed), text(kSelectionInfoOpen),
                text(kSelectionInfoLength)};
    }

    uint32_t InputKinds(LONG table)
    {
        uint32_t kinds = 0;
        // The returned code is ignored; a failing call leaves kinds at 0.
        Host()->GetInputKinds(&kinds, table);
        return kinds;
    }

    std::unique_ptr<PanelDocument> m_panelDocument;
    IAddinCommand* m_handler = nullptr;
};

TEST_F(SelectionInfoTest, ThePanelHoldsTheLabelsAndZeroFields)
{
    FakePanel& panel = m_panelDocument->panel;
    EXPECT_EQ(panel.owner, m_handler);
    EXPECT_TRUE(panel.shown);
    std::vector<std::string> texts;
    for (const auto& control : panel.controls)
        texts.push_back(control->text);
    // Five labels, then the four value fields, which start as "0" without the leading space that
    // updated fields get.
    EXPECT_EQ(texts, (std::vector<std::string>{"Selected objects", "Number: ", "Closed contours: ", "Opened contours: ",
                                               "Length: ", "0", "0", "0", "0"}));
    const RECT frame = panel.controls.front()->rect;
    EXPECT_EQ((std::vector<LONG>{frame.left, frame.top, frame.right, frame.bottom}), (std::vector<LONG>{5, 5, 165, 300}));
    const RECT length = panel.Find(kSelectionInfoLength)->rect;
    EXPECT_EQ((std::vector<LONG>{length.left, length.top, length.right, length.bottom}),
              (std::vector<LONG>{120, 85, 160, 100}));
    // The host creates the handler before every pick it passes on: the
    // panel is built once per document.
    EXPECT_EQ(m_handler->Create(m_panelDocument.get(), 0x20004, 0), S_OK);
    // Still nine controls after the second Create.
    EXPECT_EQ(panel.controls.size(), 9u);

    LONG result = 0x10000000;
    EXPECT_EQ(m_handler->OnEvent(kEventStart, nullptr, 1, 0, &result), S_OK);
    // The start event answers 1, and a plain pick then toggles like a Ctrl pick.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(InputKinds(kTablePlain), kInputPickToggle);
}

// A rectangle 20 x 10 (closed), an open polyline 3 + 4 long and a bow tie
// (closed, but crossing itself: open) picked in turn.
TEST_F(SelectionInfoTest, PicksAreCountedChainedAndMeasured)
{
    const Ids rectangle = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    const Ids open = AddPolyline({{50, 0, 0}, {53, 0, 0}, {53, 4, 0}});
    const Ids bowTie = AddPolyline({{30, 0, 0}, {40, 10, 0}, {40, 0, 0}, {30, 10, 0}, {30, 0, 0}});
    char bowTieLength[32];
    // The bow tie's sides are 10, 10 and two diagonals of 10·√2, so 20 + 20√2 ≈ 48.284, formatted
    // with three decimals as the panel shows lengths.
    std::snprintf(bowTieLength, sizeof bowTieLength, "%.3lf", 20.0 + 20.0 * std::sqrt(2.0));
    struct Step {
        const char* name;
        Ids picks;
        LONG kind;
        Fields shown;
        size_t listed;
    };
    // Each step starts from the list the step before left. The rectangle is 20+10+20+10 = 60;
    // adding the open 3+4 gives 67; taking out rectangle[1], the 10-long side from (20,0) to
    // (20,10), leaves 57 with both chains open; the Shift pick lists 2 + 4 = 6, and the bow tie's
    // sides are gone.
    const Step steps[] = {
        {"plain pick of the rectangle", rectangle, 1, {" 4", " 1", " 0", "60.000"}, 4},
        {"ctrl pick of the open polyline", open, 2, {" 6", " 1", " 1", "67.000"}, 6},
        {"ctrl pick of a listed side takes it out", {rectangle[1]}, 2, {" 5", " 0", " 2", "57.000"}, 5},
        {"ctrl pick of it again puts it back", {rectangle[1]}, 2, {" 6", " 1", " 1", "67.000"}, 6},
        {"plain pick replaces the list", bowTie, 1, {" 4", " 0", " 1", bowTieLength}, 4},
        {"shift pick adds like a plain one", open + rectangle, 4, {" 6", " 1", " 1", "67.000"}, 6},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(Send(kEventPick, step.picks, step.kind), 0);
        EXPECT_EQ(Shown(), step.shown);
        EXPECT_EQ(static_cast<size_t>(Info().Selection().GetCount()), step.listed);
        // While the list is not empty, Ctrl toggles and Shift adds; the empty list below changes
        // this.
        EXPECT_EQ(InputKinds(kTableCtrl), kInputPickToggle);
        EXPECT_EQ(InputKinds(kTableShift), kInputPickAdd);
    }
}

// A selection without curves shows no contours: the fields follow it
// instead of keeping those of the curves picked before.
TEST_F(SelectionInfoTest, TheFieldsFollowASelectionWithoutCurves)
{
    const Ids rectangle = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    auto point = ComPtr<CPointObject>::Share(new CPointObject(CVector3(1.0, 2.0, 3.0)));
    IEntityRecord* holder = MakeHolder(static_cast<IPoint3*>(point.Get()));
    ASSERT_EQ(Host()->AddObject(holder), S_OK);
    const auto pointId = reinterpret_cast<uintptr_t>(holder);

    Send(kEventPick, rectangle);
    EXPECT_EQ(Shown(), (Fields{" 4", " 1", " 0", "60.000"}));
    // The rectangle's contour is previewed; picking the point clears it.
    EXPECT_GT(Info().PreviewCount(), 0u);
    Send(kEventPick, {pointId});
    // A point counts as one object but adds no contour and no length.
    EXPECT_EQ(Shown(), (Fields{" 1", " 0", " 0", "0.000"}));
    EXPECT_EQ(Info().PreviewCount(), 0u);
    // Toggling the last object off empties the list: all tables pick again.
    Send(kEventPick, {pointId}, 2);
    EXPECT_EQ(Shown(), (Fields{" 0", " 0", " 0", "0.000"}));
    // With the list empty, even the Shift table is back to toggling.
    EXPECT_EQ(InputKinds(kTableShift), kInputPickToggle);
}

TEST_F(SelectionInfoTest, TheContoursAreDrawnInTheirColour)
{
    const Ids rectangle = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    RecordingContext context;
    // The draw event carries the context as a pointer to an interface pointer, as Send does with
    // the set.
    IGraphicsContext* pointer = &context;
    LONG result = 0x10000000;
    EXPECT_EQ(m_handler->OnEvent(kEventDraw, &pointer, 1, 0, &result), S_OK);
    EXPECT_TRUE(context.recorder.Matches({})) << "nothing to draw before a pick";
    Send(kEventPick, rectangle);
    EXPECT_EQ(m_handler->OnEvent(kEventDraw, &pointer, 1, 0, &result), S_OK);
    const auto& calls = context.recorder.Log();
    ASSERT_GE(calls.size(), 2u);
    // Colour and width are set before any line is drawn.
    EXPECT_TRUE(context.recorder.Fits(nuvex::user::testing::Called("gc", "SetColor", 0xFF8000), calls[0]))
        << context.recorder.Dump();
    EXPECT_TRUE(context.recorder.Fits(nuvex::user::testing::Called("gc", "SetLineWidth", 1), calls[1]))
        << context.recorder.Dump();
    ASSERT_FALSE(context.lines.empty());
    double drawn = 0.0;
    for (const RecordingContext::Line& line : context.lines)
        drawn += std::hypot(line.to[0] - line.from[0], line.to[1] - line.from[1]);
    EXPECT_NEAR(drawn, 60.0, 1e-9);
}

TEST_F(SelectionInfoTest, APointEventTakesTheHostsSelectionAndCancelClearsTheFields)
{
    const Ids rectangle = AddPolyline({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    const Ids open = AddPolyline({{50, 0, 0}, {53, 0, 0}, {53, 4, 0}});
    Send(kEventPick, rectangle);
    // A point event replaces the list with the host's selection: the open polyline's 2 lines, 3 +
    // 4 = 7 long, and no closed contour.
    EXPECT_EQ(Send(kEventPoint, open), 0);
    EXPECT_EQ(Shown(), (Fields{" 2", " 0", " 1", "7.000"}));
    // Cancel answers 4 and resets the fields to their starting "0" texts, without leading spaces.
    EXPECT_EQ(Send(kEventCancel, {}), 4);
    EXPECT_EQ(Shown(), (Fields{"0", "0", "0", "0"}));
    EXPECT_EQ(Info().PreviewCount(), 0u);
    // The host's selection is gone with the cancel, and so is the list: a
    // Ctrl pick starts afresh.
    Send(kEventPick, {open[0]}, 2);
    // Only open[0], the 3-long side, is listed; the rectangle picked before the cancel is not.
    EXPECT_EQ(Shown(), (Fields{" 1", " 0", " 1", "3.000"}));
    // Accept answers 2 and also clears the preview.
    EXPECT_EQ(Send(kEventAccept, {}), 2);
    EXPECT_EQ(Info().PreviewCount(), 0u);
}

} // namespace
