// Picking: priority classes, kinds and distances of a single pick,
// occlusion, box and crossing selection, filters, and the spatial index
// giving the same picks as the walk over every object.
#include <gtest/gtest.h>

#include <random>

#include "host/view/picking.h"
#include "host/view/spatial_index.h"
#include "host/view/tests/test_segment.h"
#include "host/view/tests/view_test_support.h"
#include "objectmodel/point_object.h"

namespace {

// A 400 x 400 view at scale 1 looking down: model (x, y) is view (x, y).
class PickingTest : public ::testing::Test {
protected:
    // Sets a 400 x 400 client and aims at the centre, so the cursor and view state are ready
    // before a test's first pick.
    PickingTest()
    {
        view.SetClientSize(400, 400);
        Aim(0, 0);
    }
    // Model (x, y) becomes client pixel (200 + x, 200 - y) because client y grows downward; model
    // (10, 10) is pixel (210, 190). The orientation, cursor centre, matrices, cursor line and edge
    // planes are all rebuilt on every aim, so each pick uses state for its own cursor.
    void Aim(int x, int y)
    {
        view.ReadViewOrientation(document);
        view.SetCursorClient(POINT{200 + x, 200 - y});
        view.UpdateCursorCentre();
        view.BuildViewMatrices();
        view.UpdateCursorLine();
        view.UpdateEdgePlanes();
    }
    // Flags go onto the record before the document holds it, so a pick never sees the record
    // without them; the returned record's address is the id that picks report.
    IEntityRecord* Add(IUnknown* object, uint32_t flags = 0)
    {
        IEntityRecord* record = NewHolder(object);
        record->AddFlags(flags);
        document.AddObject(record);
        return record;
    }
    IEntityRecord* Point(double x, double y, double z = 0, uint32_t flags = 0)
    {
        return Add(static_cast<IPoint3*>(new CPointObject(CVector3(x, y, z))), flags);
    }
    IEntityRecord* Segment(const CVector3& a, const CVector3& b, uint32_t flags = 0)
    {
        return Add(static_cast<ILine*>(new TestSegment(a, b)), flags);
    }
    // Both corners are the cursor itself, so the single pick is evaluated at exactly the aimed
    // point.
    std::vector<uintptr_t> Single(CPickHelper& picker, int x = 0, int y = 0)
    {
        Aim(x, y);
        const CPoint2 cursor(x, y);
        picker.Evaluate(view, cursor, cursor, kSinglePick, 1, FALSE);
        return Ids(picker);
    }
    // Aims at the second corner, where a drag ends; the casts truncate, so fractional corners aim
    // at the whole-number point toward zero.
    std::vector<uintptr_t> Box(CPickHelper& picker, const CPoint2& first, const CPoint2& second,
                               uint32_t word = kBoxPick)
    {
        Aim(static_cast<int>(second.x.GetValue()), static_cast<int>(second.y.GetValue()));
        picker.Evaluate(view, first, second, word, 1, FALSE);
        return Ids(picker);
    }
    // Copies the region in its own order, so comparisons check the order of the picks as well as
    // which records were picked.
    static std::vector<uintptr_t> Ids(CPickHelper& picker)
    {
        std::vector<uintptr_t> ids;
        for (int32_t i = 0; i < picker.Region().GetCount(); ++i) {
            ids.push_back(picker.Region().GetAt(i));
        }
        return ids;
    }
    // Matches what the region stores for a record, which is what lets the expected vectors be
    // compared with Ids.
    static uintptr_t Id(IEntityRecord* record) { return reinterpret_cast<uintptr_t>(record); }

    ViewDocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    CViewTransform view;
    // Declared after the fixture and the document reference, so the document already exists when
    // the picker is built.
    CPickHelper picker{document};
};

TEST_F(PickingTest, KindPrecedence)
{
    struct Case {
        uint32_t a, b;
        int32_t result;
    };
    // Swapping the two kinds negates the result, equal kinds give 0, and a kind of 0 compares as
    // equal to a point.
    const Case cases[] = {
        {kPickKindOther, kPickKindOther, 0}, {kPickKindOther, kPickKindPoint, 1},
        {kPickKindPoint, kPickKindOther, -1}, {kPickKindPoint, kPickKindLine, 1},
        {kPickKindLine, kPickKindPoint, -1}, {kPickKindLine, kPickKindLine, 0},
        {kPickKindLine, kPickKindPlane, 1},  {kPickKindPlane, kPickKindLine, -1},
        {kPickKindPlane, kPickKindReserved, 1}, {kPickKindReserved, kPickKindPlane, -1},
        {kPickKindReserved, kPickKindReserved, 0}, {0, kPickKindPoint, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
        EXPECT_EQ(CPickHelper::ComparePickKinds(c.a, c.b), c.result);
    }
}

TEST_F(PickingTest, NearerPointWinsAndLaterWinsTies)
{
    IEntityRecord* far = Point(4, 0);
    IEntityRecord* near = Point(1, 1);
    IEntityRecord* outside = Point(30, 0);
    (void)outside;
    // The point at (1, 1) is about 1.41 from the cursor and beats the one at distance 4; (30, 0)
    // lies outside the 20-pixel aperture.
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(near)});
    // (-1, -1) is exactly as far as (1, 1); being later in the list, it takes the tie.
    IEntityRecord* tie = Point(-1, -1);
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(tie)});
    (void)far;
}

// Where curves meet, a move seen end on (straight towards the viewer) shows
// only a point: a click there picks a curve that shows along its length,
// whichever comes first in the drawing, and the end-on one only alone.
TEST_F(PickingTest, ACurveSeenEndOnLosesToOneThatShowsAtAJoint)
{
    // Both orders are run so the result cannot come from where the end-on segment sits in the
    // list.
    for (const bool endOnFirst : {true, false}) {
        SCOPED_TRACE(endOnFirst ? "the end-on move first" : "the end-on move last");
        ViewDocumentFixture own;
        CPickHelper ownPicker{own.document};
        auto add = [&](const CVector3& a, const CVector3& b) {
            IEntityRecord* record = NewHolder(static_cast<ILine*>(new TestSegment(a, b)));
            own.document.AddObject(record);
            return record;
        };
        IEntityRecord* endOn = nullptr;
        if (endOnFirst)
            endOn = add(CVector3(0, 0, 0), CVector3(0, 0, 5));
        IEntityRecord* left = add(CVector3(-30, 0, 0), CVector3(0, 0, 0));
        IEntityRecord* right = add(CVector3(0, 0, 0), CVector3(0, 30, 0));
        if (!endOnFirst)
            endOn = add(CVector3(0, 0, 5), CVector3(0, 0, 0));
        Aim(0, 0);
        const CPoint2 cursor(0, 0);
        ownPicker.Evaluate(view, cursor, cursor, kSinglePick, 1, FALSE);
        // Both visible segments pass through the cursor at distance 0; the later one wins the tie.
        EXPECT_EQ(Ids(ownPicker), std::vector<uintptr_t>{Id(right)}) << "the later of the two that show";
        (void)left;
        (void)endOn;
    }
    // Alone, the end-on move is picked.
    IEntityRecord* alone = Segment(CVector3(50, 50, 0), CVector3(50, 50, 8));
    EXPECT_EQ(Single(picker, 50, 50), std::vector<uintptr_t>{Id(alone)});
}

// The aperture is 20 pixels wide whatever the scale: at the wheel's
// smallest scale a pixel is 50 000 model units, at the largest 1e-5.
TEST_F(PickingTest, TheApertureHoldsAtExtremeScales)
{
    // For each scale the pan is scaled by 1 / scale, so every case places its points at the same
    // pixels.
    for (double scale : {2e-5, 1.0, 1e5}) {
        SCOPED_TRACE(scale);
        fixture.document.ResetDocument();
        view.SetScale(scale);
        view.SetPan(3.0 / scale, -7.0 / scale);
        // Pixels (x, y) of the view are model (x / scale - pan).
        auto model = [&](double x, double y) { return CVector3(x / scale - 3.0 / scale, y / scale + 7.0 / scale, 0); };
        // At scale 1 pixel (36, 44) is model (33, 51). It is 4 pixels from the cursor at (40, 40)
        // on each axis; the other two points are 11 pixels away on one axis, beyond the aperture's
        // half-width of 10.
        IEntityRecord* inside = Point(model(36, 44).x.GetValue(), model(36, 44).y.GetValue());
        Point(model(51, 40).x.GetValue(), model(51, 40).y.GetValue());
        Point(model(40, 29).x.GetValue(), model(40, 29).y.GetValue());
        EXPECT_EQ(Single(picker, 40, 40), std::vector<uintptr_t>{Id(inside)});
        // The box from (30, 50) to (45, 35) holds (36, 44) but not (51, 40), whose x passes 45,
        // nor (40, 29), whose y is below 35.
        EXPECT_EQ(Box(picker, CPoint2(30, 50), CPoint2(45, 35)), std::vector<uintptr_t>{Id(inside)});
    }
}

TEST_F(PickingTest, PointBeatsLineAndAHigherClassBeatsBoth)
{
    IEntityRecord* point = Point(8, 8);
    Segment(CVector3(-50, 0, 0), CVector3(50, 0, 0));
    // The line runs through the cursor at distance 0, yet the point about 11.3 away wins: kind
    // counts before distance.
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(point)});
    IEntityRecord* grip = Segment(CVector3(-50, 2, 0), CVector3(50, 2, 0), kPickClass3);
    // The class 3 line wins over both, and it is the only candidate left, so lower classes are
    // dropped outright.
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(grip)});
    EXPECT_EQ(picker.BestClass(), 3);
    ASSERT_EQ(picker.Candidates().size(), 1u);
}

TEST_F(PickingTest, RecordFlagsKeepObjectsOutOfSomeModes)
{
    struct Case {
        uint32_t flags;
        bool single, box;
    };
    // Per case: the flags, and whether a single pick and a box pick should hold the point.
    const Case cases[] = {{0, true, true}, {0x2, false, false}, {0x20000000, false, false},
                          {kPickNotSingle, false, true}, {kPickNotBox, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Empties the document so each case sees only its own point.
        fixture.document.ResetDocument();
        IEntityRecord* point = Point(1, 1, 0, c.flags);
        EXPECT_EQ(Single(picker).size(), c.single ? 1u : 0u);
        const std::vector<uintptr_t> boxed = Box(picker, CPoint2(-10, 10), CPoint2(10, -10));
        EXPECT_EQ(boxed, c.box ? std::vector<uintptr_t>{Id(point)} : std::vector<uintptr_t>{});
    }
}

// The pick line runs along +z through the cursor at depth 0. A far line
// later in the list would win the tie of two lines, unless a nearer
// occluder hides it.
TEST_F(PickingTest, OccludersHideWhatLiesBehindThem)
{
    struct Case {
        const char* name;
        uint32_t occluderFlags;
        uint32_t farFlags;
        bool farPicked;
    };
    const Case cases[] = {
        {"plain lines: the later one", 0, 0, true},
        {"occluder in front", kPickOccluder, 0, false},
        {"never occluded", kPickOccluder, kPickNeverOccluded, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.document.ResetDocument();
        // Both segments cross the cursor: the front one at depth -2, the far one at -10 and added
        // later.
        IEntityRecord* front = Segment(CVector3(0, -5, -2), CVector3(0, 5, -2), c.occluderFlags);
        IEntityRecord* far = Segment(CVector3(-5, 0, -10), CVector3(5, 0, -10), c.farFlags);
        EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(c.farPicked ? far : front)});
    }
}

TEST_F(PickingTest, PointsAreNeverHidden)
{
    // A point cannot be hidden: it has no nearest point to a line.
    IEntityRecord* point = Point(0, 0, -10);
    // The occluder at depth -2 stands in front of the point at -10, yet the point is picked.
    Segment(CVector3(0, -5, -2), CVector3(0, 5, -2), kPickOccluder);
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(point)});
}

TEST_F(PickingTest, BoxDirectionDecidesCrossing)
{
    // The first segment lies inside every 40 x 40 box used below; the second runs out of the box
    // to x 100.
    IEntityRecord* inside = Segment(CVector3(-5, -5, 0), CVector3(5, 5, 0));
    IEntityRecord* across = Segment(CVector3(0, 0, 0), CVector3(100, 0, 0));
    struct Case {
        const char* name;
        CPoint2 first, second;
        uint32_t word;
        uint32_t crossing;
    };
    const Case cases[] = {
        {"left to right, top to bottom", CPoint2(-20, 20), CPoint2(20, -20), kBoxPick, 0},
        {"right to left", CPoint2(20, 20), CPoint2(-20, -20), kBoxPick, 1},
        {"bottom to top", CPoint2(-20, -20), CPoint2(20, 20), kBoxPick, 1},
        {"always crossing", CPoint2(-20, 20), CPoint2(20, -20), kCrossingBoxPick, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uintptr_t> ids = Box(picker, c.first, c.second, c.word);
        EXPECT_EQ(picker.CrossingFlag(), c.crossing);
        // Left-to-right, top-to-bottom drags take only what lies inside; reversing either
        // direction, or asking for a crossing box, also takes what crosses the edge, listed in
        // document order.
        EXPECT_EQ(ids, c.crossing != 0 ? (std::vector<uintptr_t>{Id(inside), Id(across)})
                                       : std::vector<uintptr_t>{Id(inside)});
    }
}

TEST_F(PickingTest, EmptyingTheRegionCountsAsAChange)
{
    Point(1, 1);
    Single(picker);
    EXPECT_EQ(picker.Region().GetCount(), 1);
    Single(picker, 100, 100);
    EXPECT_EQ(picker.Region().GetCount(), 0);
    // Going from one pick to none counts as a change.
    EXPECT_TRUE(picker.changed);
    Single(picker, 100, 100);
    // A second empty result is no change.
    EXPECT_FALSE(picker.changed);
    picker.refreshRequest = TRUE;
    Single(picker, 100, 100);
    // A refresh request forces a change, and the evaluation clears the request.
    EXPECT_TRUE(picker.changed);
    EXPECT_FALSE(picker.refreshRequest);
    // A word without a pick mode picks nothing.
    Aim(0, 0);
    picker.Evaluate(view, CPoint2(0, 0), CPoint2(0, 0), kPickInput, 1, FALSE);
    EXPECT_EQ(picker.Region().GetCount(), 0);
}

TEST_F(PickingTest, FiltersOfTheLevelLimitWhatIsPicked)
{
    IEntityRecord* point = Point(1, 1);
    IEntityRecord* line = Segment(CVector3(-5, 0, 0), CVector3(5, 0, 0));
    CommandLevel& level = document.Level(0);
    // Every filter array below is indexed by this slot; each step restores it before the next.
    const size_t plain = 3 + static_cast<size_t>(ModifierTable::Plain);
    // Kind filter without points: the line.
    level.filterFlags[plain] = kPickKindLine;
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(line)});
    level.filterFlags[plain] = 0xFFFFFFFF;
    // Object filter: only its records.
    level.filterIds[plain] = {Id(line)};
    EXPECT_EQ(Single(picker), std::vector<uintptr_t>{Id(line)});
    level.filterIds[plain].clear();
    // Interface filter answered twice by the point: held once.
    level.filterGuids[plain] = {FilterGuidRecord{IID_IPoint3}, FilterGuidRecord{IID_IGeometryEntity}};
    EXPECT_EQ(Box(picker, CPoint2(-10, 10), CPoint2(10, -10)), (std::vector<uintptr_t>{Id(point), Id(line)}));
    level.filterGuids[plain] = {FilterGuidRecord{IID_IPoint3}};
    EXPECT_EQ(Box(picker, CPoint2(-10, 10), CPoint2(10, -10)), std::vector<uintptr_t>{Id(point)});
}

TEST_F(PickingTest, TheSpatialIndexPicksWhatTheFullWalkPicks)
{
    // The fixed seed gives the same scene on every run: every fifth object is a point, the rest
    // are segments of up to 30 units across, and some of each are occluders.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-180, 180);
    std::uniform_real_distribution<double> depth(-30, 30);
    for (int i = 0; i < 400; ++i) {
        const CVector3 a(coordinate(random), coordinate(random), depth(random));
        if (i % 5 == 0) {
            Point(a.x.GetValue(), a.y.GetValue(), a.z.GetValue(), i % 7 == 0 ? kPickOccluder : 0);
        } else {
            const CVector3 b = a + CVector3(coordinate(random) / 6, coordinate(random) / 6, depth(random));
            Segment(a, b, i % 9 == 0 ? kPickOccluder : 0);
        }
    }
    // Objects without extents are always tested.
    Add(static_cast<ILineEx*>(new CLineObject(CVector3(0, 0, 0), CVector3(1, 1, 0))));
    CSpatialIndex index(document);
    CPickHelper indexed(document);
    indexed.SetSpatialIndex(&index);
    int picked = 0;
    // 21 rows by 17 columns make 357 clicks, each compared as a single pick and as a box.
    for (int y = -190; y <= 190; y += 19) {
        for (int x = -190; x <= 190; x += 23) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const std::vector<uintptr_t> single = Single(picker, x, y);
            EXPECT_EQ(Single(indexed, x, y), single);
            picked += single.empty() ? 0 : 1;
            // For (-190, -190) the second corner is (-65, -88) after integer division, so the drag
            // directions vary and both window and crossing boxes are compared.
            const CPoint2 first(x, y), second(x / 2 + 30, y / 3 - 25);
            EXPECT_EQ(Box(indexed, first, second), Box(picker, first, second));
        }
    }
    // The comparison means something: many clicks hit, and the index left
    // most objects out of each query.
    EXPECT_GT(picked, 40);
    // 400 random objects plus the line object without extents.
    EXPECT_EQ(index.IndexedCount(), 401u);
    Single(picker, 50, 50);
    CPickRegionObject& region = picker.Region();
    const std::array<CPlaneObject, 4> aperture{region.TopPlane(), region.BottomPlane(), region.RightPlane(),
                                               region.LeftPlane()};
    for (const auto& plane : aperture) std::cerr << plane.GetOriginValue().x.GetValue() << "," << plane.GetOriginValue().y.GetValue() << " n " << plane.GetNormalValue().x.GetValue() << "," << plane.GetNormalValue().y.GetValue() << "," << plane.GetNormalValue().z.GetValue() << "\n";
    // The four aperture planes of a single pick at (50, 50) must bring back fewer than 40 of the
    // 401 objects.
    EXPECT_LT(index.Query(aperture).size(), 40u);
    // A change of the list is seen without being announced.
    IEntityRecord* added = Point(3, 3);
    EXPECT_EQ(Single(indexed, 3, 3), std::vector<uintptr_t>{Id(added)});
}

}  // namespace
