// Toolpaths from picks: line and arc entities of the entity component held
// by document records, chained by its curve chainer, and groups whose member
// curves are contours of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/curvefeature.h"
#include "addins/milling/features/documentmoveentities.h"
#include "addins/milling/features/pickedcurves.h"
#include "addins/milling/features/pocketfeature.h"
#include "addins/milling/features/tests/entitycomponentdocument.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "igeometry.h"
#include "objectmodel/entity_defaults.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/polylineset.h"
#include "objectmodel/selection_set_object.h"

namespace {

using namespace shapes;
using namespace toolpathtest;

// A closed polyline curve, handed out as a member of a group.
class PolygonCurve : public CEntityOperationsNotOffered<IPlane> {
public:
    explicit PolygonCurve(std::vector<CPoint2D> points) : m_points(std::move(points)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = (iid == IID_IUnknown || iid == IID_IPlane) ? this : nullptr;
        return *out != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID*, IID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetApproximation(double, IPolylineSet** approximation, uint32_t) override
    {
        ComPtr<CPolylineSet> set = ComPtr<CPolylineSet>::Share(new CPolylineSet());
        set->AddPolyline(static_cast<uint32_t>(m_points.size() + 1), 2);
        for (size_t k = 0; k <= m_points.size(); ++k) {
            const CPoint2D& p = m_points[k % m_points.size()];
            set->SetPoint(0, static_cast<int32_t>(k), p.x, p.y, 0.0);
        }
        *approximation = set.Detach();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetParts(IPlane**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPartCount(int32_t* count) override
    {
        *count = 0;
        return E_NOTIMPL;
    }

private:
    std::vector<CPoint2D> m_points;
};

// A grouped entity: reports `reported` members and hands out `members`.
class Group : public PolygonCurve {
public:
    Group(std::vector<PolygonCurve*> members, int32_t reported)
        : PolygonCurve({}), m_members(std::move(members)), m_reported(reported)
    {
    }
    HRESULT STDMETHODCALLTYPE GetParts(IPlane** parts) override
    {
        if (static_cast<size_t>(m_reported) > m_members.size())
            return E_FAIL;
        for (size_t i = 0; i < m_members.size(); ++i)
            parts[i] = m_members[i];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPartCount(int32_t* count) override
    {
        *count = m_reported;
        return S_OK;
    }

private:
    std::vector<PolygonCurve*> m_members;
    int32_t m_reported;
};

// The picks of a command: document records around entities made through the
// document.
class Picks {
public:
    explicit Picks(IHostDocument& document) : m_document(document) {}

    // Every segment of the list as its own entity, picked in the given order
    // (default: chain order); reversed[i] turns the i-th pick round.
    void Curves(const CCurveList& list, std::vector<int> order = {}, std::vector<bool> reversed = {})
    {
        if (order.empty()) {
            order.resize(list.segments.size());
            std::iota(order.begin(), order.end(), 0);
        }
        for (size_t i = 0; i < order.size(); ++i)
            Segment(*list.segments[static_cast<size_t>(order[i])], i < reversed.size() && reversed[i]);
    }
    // A line between two points in space, as a move drawn between levels.
    void Line(const CMovePoint& a, const CMovePoint& b)
    {
        CDocumentMoveEntityFactory factory(&m_document);
        ComPtr<IEntityBase> entity = factory.CreateLine(a, b);
        ASSERT_TRUE(entity);
        Object(entity.Get());
    }
    void Object(IUnknown* object)
    {
        m_records.push_back(ComPtr<IEntityRecord>::Share(new CEntityRecord(object)));
        m_set.Add(reinterpret_cast<uintptr_t>(m_records.back().Get()));
    }
    ISelectionSet* Set() { return &m_set; }

private:
    // The entity is made through the document by the features' own factory.
    void Segment(const CSegment2D& segment, bool reversed)
    {
        CPoint2D a = segment.GetStartPoint(), b = segment.GetEndPoint();
        if (reversed)
            std::swap(a, b);
        CDocumentMoveEntityFactory factory(&m_document);
        ComPtr<IEntityBase> entity;
        if (segment.GetType() != kSegmentTypeArc) {
            entity = factory.CreateLine({a.x, a.y, 0.0}, {b.x, b.y, 0.0});
        } else {
            const auto& arc = static_cast<const CArcSegment2D&>(segment);
            const bool ccw = (arc.ccw != 0) != reversed;
            entity = factory.CreateArc({arc.centre.x, arc.centre.y, 0.0}, ccw ? 1 : -1, {a.x, a.y, 0.0},
                                       {b.x, b.y, 0.0}, arc.radius);
        }
        ASSERT_TRUE(entity);
        Object(entity.Get());
    }

    IHostDocument& m_document;
    std::vector<ComPtr<IEntityRecord>> m_records;
    CSelectionSetObject m_set;
};

enum class Kind { Contour, Pocket, Curve };

const char* Name(Kind kind) { return kind == Kind::Contour ? "contour" : kind == Kind::Pocket ? "pocket" : "curve"; }

struct Computed {
    Status status;
    std::vector<CMove> moves;
};

std::unique_ptr<CMillingFeature> NewFeature(Kind kind)
{
    switch (kind) {
    case Kind::Contour:
        return std::make_unique<CContourFeature>();
    case Kind::Pocket:
        return std::make_unique<CPocketFeature>();
    case Kind::Curve:
    default:
        return std::make_unique<CCurveFeature>();
    }
}

// Every kind computes through the base.
Computed FromPicks(Kind kind, ISelectionSet* picks, const CMillingParams& params, IHostDocument* document,
                   CToolpathProgressBar* bar = nullptr)
{
    const std::unique_ptr<CMillingFeature> feature = NewFeature(kind);
    Status s = feature->ComputeToolpath(picks, params, document, bar);
    return {s, feature->Moves()};
}

Computed FromContours(Kind kind, const std::vector<std::unique_ptr<CCurveList>>& contours,
                      const CMillingParams& params)
{
    CContourFeature contour;
    CPocketFeature pocket;
    CCurveFeature curve;
    switch (kind) {
    case Kind::Contour: {
        Status s = contour.ComputeFromContours(contours, params, nullptr);
        return {s, contour.Moves()};
    }
    case Kind::Pocket: {
        Status s = pocket.ComputeFromContours(contours, params, nullptr);
        return {s, pocket.Moves()};
    }
    case Kind::Curve:
    default: {
        Status s = curve.ComputeFromChains(contours, params);
        return {s, curve.Moves()};
    }
    }
}

class PickedCurves : public EntityComponentTest {};

// Curves picked in any order and direction are chained into the contours
// they form: the toolpath cuts as much per level as the one computed from
// those contours directly, keeps its clearance, and every move has its
// entity.
TEST_F(PickedCurves, ScrambledPicksGiveTheContoursToolpath)
{
    FactoryDocument document;
    const auto outer = RoundedRect(0, 0, 60, 40, 8);
    const auto island = Rect(20, 15, 32, 25);
    const int n = outer->GetCount();
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = (i * 3 + 2) % n;
    std::vector<bool> reversed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        reversed[static_cast<size_t>(i)] = i % 3 == 1;
    const CMillingParams params = Params(0, -2, 1, 6, 0.5);
    for (Kind kind : {Kind::Contour, Kind::Pocket, Kind::Curve}) {
        SCOPED_TRACE(Name(kind));
        Picks picks(document);
        picks.Curves(*island, {2, 0, 3, 1}, {true, false, false, true});
        picks.Curves(*outer, order, reversed);
        const Computed picked = FromPicks(kind, picks.Set(), params, &document);
        ASSERT_TRUE(picked.status.ok()) << picked.status.error().code.Message();
        const Computed direct = FromContours(kind, Make(outer->Copy(), island->Copy()), params);
        ASSERT_TRUE(direct.status.ok());
        ASSERT_FALSE(picked.moves.empty());
        ExpectContinuous(picked.moves);
        const auto pickedLengths = CutLengthByLevel(picked.moves), directLengths = CutLengthByLevel(direct.moves);
        ASSERT_EQ(pickedLengths.size(), directLengths.size());
        for (const auto& [z, length] : directLengths)
            EXPECT_NEAR(pickedLengths.at(z), length, 1e-3 * length) << "level " << z;
        if (kind != Kind::Curve)
            ExpectClearance(picked.moves, Make(outer->Copy(), island->Copy()), 3.5, true);
        for (const CMove& m : picked.moves)
            EXPECT_NE(m.entity.Get(), nullptr);
    }
}

// The rectangle 100 x 60 with corners rounded by 1e-4 and three jogs of 1e-7
// 1e-4 apart in its bottom edge, every piece an entity of its own, picked
// in chain order, reversed, with the fillets first or last, or scrambled,
// some turned round. The fillets and jogs are shorter than the distance at
// which picks touch: the chain closed where the side before the last corner
// met its first piece and left that fillet out (a fillet picked first
// closed by itself), or took the next side before the fillet, and the
// pocket was refused as having no closed contour. Every order gives the
// toolpath of the outline.
TEST_F(PickedCurves, FilletsAndJogsShorterThanTheTouchDistanceAreChained)
{
    FactoryDocument document;
    const double r = 1e-4, h = 1e-7;
    auto outline = std::make_unique<CCurveList>();
    auto line = [&](CPoint2D a, CPoint2D b) { outline->Append(std::make_unique<CLineSegment2D>(a, b)); };
    auto corner = [&](CPoint2D c, CPoint2D a, CPoint2D b) {
        outline->Append(std::make_unique<CArcSegment2D>(c, a, b, 1));
    };
    line({r, 0}, {50, 0});
    CPoint2D at(50, 0);
    for (int j = 0; j < 3; ++j) {
        line(at, at + CPoint2D(0, h));
        at = at + CPoint2D(0, h);
        line(at, at + CPoint2D(1e-4, 0));
        at = at + CPoint2D(1e-4, 0);
    }
    line(at, {100 - r, at.y});
    corner({100 - r, r + at.y}, {100 - r, at.y}, {100, r + at.y});
    line({100, r + at.y}, {100, 60 - r});
    corner({100 - r, 60 - r}, {100, 60 - r}, {100 - r, 60});
    line({100 - r, 60}, {r, 60});
    corner({r, 60 - r}, {r, 60}, {0, 60 - r});
    line({0, 60 - r}, {0, r});
    corner({r, r}, {0, r}, {r, 0});
    const int n = outline->GetCount();
    std::vector<int> inOrder(static_cast<size_t>(n));
    std::iota(inOrder.begin(), inOrder.end(), 0);
    std::vector<int> reversedOrder(inOrder.rbegin(), inOrder.rend());
    std::vector<int> arcsFirst, arcsLast, scrambled;
    for (int i : inOrder)
        (outline->segments[static_cast<size_t>(i)]->GetType() == kSegmentTypeArc ? arcsFirst : arcsLast).push_back(i);
    std::vector<int> arcsOnly = arcsFirst;
    arcsFirst.insert(arcsFirst.end(), arcsLast.begin(), arcsLast.end());
    arcsLast.insert(arcsLast.end(), arcsOnly.begin(), arcsOnly.end());
    for (int i = 0; i < n; ++i)
        scrambled.push_back((i * 7 + 3) % n);
    std::vector<bool> someTurned(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        someTurned[static_cast<size_t>(i)] = i % 3 == 1;
    const struct {
        const char* name;
        std::vector<int> order;
        std::vector<bool> turned;
    } picksOf[] = {{"chain_order", inOrder, {}},     {"reversed_order", reversedOrder, {}},
                   {"fillets_first", arcsFirst, {}}, {"fillets_last", arcsLast, someTurned},
                   {"scrambled", scrambled, someTurned}};
    CMillingParams params = Params(0, -3, 3, 10, 0);
    const Computed direct = FromContours(Kind::Pocket, Make(outline->Copy()), params);
    ASSERT_TRUE(direct.status.ok());
    const auto directLengths = CutLengthByLevel(direct.moves);
    for (const auto& picked : picksOf) {
        SCOPED_TRACE(picked.name);
        Picks picks(document);
        picks.Curves(*outline, picked.order, picked.turned);
        const Computed computed = FromPicks(Kind::Pocket, picks.Set(), params, &document);
        ASSERT_TRUE(computed.status.ok()) << computed.status.error().code.Message();
        const auto pickedLengths = CutLengthByLevel(computed.moves);
        ASSERT_EQ(pickedLengths.size(), directLengths.size());
        for (const auto& [z, length] : directLengths)
            EXPECT_NEAR(pickedLengths.at(z), length, 1e-3 * length) << "level " << z;
        ExpectClearance(computed.moves, Make(outline->Copy()), 5.0, true);
    }
}

// A drawing of a program read back holds the moves between the outlines
// too: down onto the boundary, round it, up, across and down onto the
// island. Picked together with the outlines, the moves straight down and up
// touch the outlines' ends in space but lie in the plane as nothing: the
// boundary and the island are still the contours of the toolpath, which
// keeps clear of the island. The move across at the safe height is a curve
// in the plane that outlines nothing: picked too, it is an open contour and
// refuses the feature, naming its end, rather than being left out unsaid.
TEST_F(PickedCurves, MovesDrawnBetweenLevelsLeaveTheOutlinesClosed)
{
    FactoryDocument document;
    const auto outer = RoundedRect(0, 0, 60, 40, 8);
    const auto island = Rect(20, 15, 32, 25);
    const CPoint2D o = outer->segments.front()->GetStartPoint(), i = island->segments.front()->GetStartPoint();
    const CMillingParams params = Params(0, -2, 1, 6, 0.5);
    for (Kind kind : {Kind::Contour, Kind::Pocket}) {
        SCOPED_TRACE(Name(kind));
        const auto pick = [&](Picks& picks, bool across) {
            picks.Line({o.x, o.y, 5}, {o.x, o.y, 0});
            picks.Curves(*outer);
            picks.Line({o.x, o.y, 0}, {o.x, o.y, 5});
            if (across)
                picks.Line({o.x, o.y, 5}, {i.x, i.y, 5});
            picks.Line({i.x, i.y, 5}, {i.x, i.y, 0});
            picks.Curves(*island);
            picks.Line({i.x, i.y, 0}, {i.x, i.y, 5});
        };
        Picks withAcross(document);
        pick(withAcross, true);
        const Computed refused = FromPicks(kind, withAcross.Set(), params, &document);
        ASSERT_FALSE(refused.status.ok());
        EXPECT_EQ(refused.status.error().code, FeatureError::ContourOpen);
        EXPECT_NE(refused.status.error().context.find("picked contour is open by "), std::string::npos)
            << refused.status.error().context;
        EXPECT_TRUE(refused.moves.empty());
        Picks picks(document);
        pick(picks, false);
        const Computed picked = FromPicks(kind, picks.Set(), params, &document);
        ASSERT_TRUE(picked.status.ok()) << picked.status.error().code.Message();
        const Computed direct = FromContours(kind, Make(outer->Copy(), island->Copy()), params);
        ASSERT_TRUE(direct.status.ok());
        const auto pickedLengths = CutLengthByLevel(picked.moves), directLengths = CutLengthByLevel(direct.moves);
        ASSERT_EQ(pickedLengths.size(), directLengths.size());
        for (const auto& [z, length] : directLengths)
            EXPECT_NEAR(pickedLengths.at(z), length, 1e-3 * length) << "level " << z;
        ExpectClearance(picked.moves, Make(outer->Copy(), island->Copy()), 3.5, true);
    }
}

// Each member of a picked group is a contour of its own, next to the chains
// of plain picks; a group that reports more members than can be read, or
// fails to hand them out, contributes nothing.
TEST_F(PickedCurves, GroupMembersAreContours)
{
    FactoryDocument document;
    PolygonCurve outer({{0, 0}, {50, 0}, {50, 30}, {0, 30}});
    PolygonCurve island({{20, 10}, {30, 10}, {30, 20}, {20, 20}});
    Group group({&outer, &island}, 2);
    Group huge({&outer}, kMaxGroupParts + 1);
    Group failing({&outer}, 2);
    const CMillingParams params = Params(0, -1, 1, 4, 0);

    Picks picks(document);
    picks.Object(&huge);
    picks.Object(&group);
    picks.Object(&failing);
    const Computed picked = FromPicks(Kind::Contour, picks.Set(), params, &document);
    ASSERT_TRUE(picked.status.ok());
    const Computed direct = FromContours(
        Kind::Contour, Make(Rect(0, 0, 50, 30), Rect(20, 10, 30, 20)), params);
    const auto pickedLengths = CutLengthByLevel(picked.moves), directLengths = CutLengthByLevel(direct.moves);
    ASSERT_EQ(pickedLengths.size(), directLengths.size());
    for (const auto& [z, length] : directLengths)
        EXPECT_NEAR(pickedLengths.at(z), length, 1e-9) << "level " << z;

    Picks onlyBad(document);
    onlyBad.Object(&huge);
    onlyBad.Object(&failing);
    const Computed none = FromPicks(Kind::Contour, onlyBad.Set(), params, &document);
    ASSERT_FALSE(none.status.ok());
    EXPECT_EQ(none.status.error().code, FeatureError::NoUsableContour);
}

// Failures are reported as failures and leave no moves, also after an
// earlier computation that made some. A picked contour that cannot be used
// refuses the whole feature, and the text a person reads names a point on
// it and why.
TEST_F(PickedCurves, FailuresLeaveNoMoves)
{
    enum class Doc { None, Refusing, Working };
    struct Case {
        const char* name;
        Kind kind;
        Doc doc;
        std::shared_ptr<CCurveList> shape; // picked as its segments
        std::shared_ptr<CCurveList> other;
        FeatureError code;
        // What the text a person reads says (empty: not looked at).
        std::string told = "";
    };
    // An island whose last point misses its first by 1e-5 (the chainer
    // joins its curves, their ends touching within 0.001), and a bow tie.
    const std::shared_ptr<CCurveList> openIsland =
        Polygon({{30, 20}, {70, 20}, {70, 40}, {30, 40}, {30, 20.00001}}, false);
    const std::shared_ptr<CCurveList> bowTie = Polygon({{30, 20}, {70, 40}, {70, 20}, {30, 40}});
    const std::vector<Case> cases = {
        {"contour_without_document", Kind::Contour, Doc::None, Rect(0, 0, 10, 10), nullptr, FeatureError::NoDocument},
        {"pocket_without_document", Kind::Pocket, Doc::None, Rect(0, 0, 10, 10), nullptr, FeatureError::NoDocument},
        {"curve_without_document", Kind::Curve, Doc::None, Rect(0, 0, 10, 10), nullptr, FeatureError::NoDocument},
        {"contour_without_chainer", Kind::Contour, Doc::Refusing, Rect(0, 0, 10, 10), nullptr, FeatureError::NoChainer},
        {"pocket_without_chainer", Kind::Pocket, Doc::Refusing, Rect(0, 0, 10, 10), nullptr, FeatureError::NoChainer},
        {"curve_without_chainer", Kind::Curve, Doc::Refusing, Rect(0, 0, 10, 10), nullptr, FeatureError::NoChainer},
        {"contour_of_open_chain", Kind::Contour, Doc::Working, Polygon({{0, 0}, {10, 0}, {10, 10}}, false), nullptr,
         FeatureError::ContourOpen, "the 1st picked contour is open by 14.142135624 at "},
        {"pocket_of_open_chain", Kind::Pocket, Doc::Working, Polygon({{0, 0}, {10, 0}, {10, 10}}, false), nullptr,
         FeatureError::ContourOpen, "is open by 14.142135624 at "},
        {"pocket_with_an_island_open_by_1e_5", Kind::Pocket, Doc::Working, Rect(0, 0, 100, 60), openIsland,
         FeatureError::ContourOpen, "the 2nd picked contour is open by 0.00001 at (30, 20"},
        {"contour_with_an_island_open_by_1e_5", Kind::Contour, Doc::Working, Rect(0, 0, 100, 60), openIsland,
         FeatureError::ContourOpen, "the 2nd picked contour is open by 0.00001 at (30, 20"},
        {"pocket_with_a_bow_tie_island", Kind::Pocket, Doc::Working, Rect(0, 0, 100, 60), bowTie,
         FeatureError::ContourCrossesItself,
         "the 2nd picked contour crosses itself at (50, 30)"},
        {"contour_with_a_bow_tie_island", Kind::Contour, Doc::Working, Rect(0, 0, 100, 60), bowTie,
         FeatureError::ContourCrossesItself, "the 2nd picked contour crosses itself at (50, 30)"},
        {"contour_of_crossing_chains", Kind::Contour, Doc::Working, Rect(0, 0, 10, 10), Rect(5, 5, 15, 15),
         FeatureError::ContoursCross, "the 1st and 2nd picked contours cross at ("},
        {"curve_of_crossing_chains", Kind::Curve, Doc::Working, Polygon({{0, 0}, {10, 10}}, false),
         Polygon({{0, 10}, {10, 0}}, false), FeatureError::ChainsCross, "the 1st and 2nd picked curves cross at (5, 5)"},
    };
    const CMillingParams params = Params(0, -1, 1, 4, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FactoryDocument document;
        Picks picks(document);
        picks.Curves(*c.shape);
        if (c.other)
            picks.Curves(*c.other);
        document.refuseChainer = c.doc == Doc::Refusing;
        IHostDocument* doc = c.doc == Doc::None ? nullptr : &document;

        // A feature that held moves loses them.
        Picks good(document);
        good.Curves(*Rect(0, 0, 30, 30));
        const std::unique_ptr<CMillingFeature> feature = NewFeature(c.kind);
        FactoryDocument working;
        ASSERT_TRUE(feature->ComputeToolpath(good.Set(), params, &working, nullptr).ok());
        const Status status = feature->ComputeToolpath(picks.Set(), params, doc, nullptr);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code, c.code);
        EXPECT_NE(FeatureErrorText(status.error()).find(c.told), std::string::npos) << FeatureErrorText(status.error());
        EXPECT_TRUE(feature->Moves().empty());
    }
}

// Records every step a computation takes on the bar.
class RecordingBar : public CToolpathProgressBar {
public:
    void GetRange(int& lower, int& upper) override
    {
        ++rangeReads;
        lower = 100;
        upper = 900;
    }
    void DeltaPos(int delta) override { deltas.push_back(delta); }
    int rangeReads = 0;
    std::vector<int> deltas;
};

TEST_F(PickedCurves, ProgressStepsOfEachKind)
{
    FactoryDocument document;
    PolygonCurve square({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    Group group({&square}, 1);
    const CMillingParams params = Params(0, -2, 1, 6, 0); // two levels, -1 and -2
    struct Case {
        const char* name;
        Kind kind;
        bool plain;
        int rangeReads;
        std::vector<int> deltas;
    };
    const Case cases[] = {
        {"contour_plain_picks", Kind::Contour, true, 1, {100, 100, 200, 200, 100, 100}},
        {"contour_group_only", Kind::Contour, false, 1, {100, 200, 200, 100, 100}},
        {"pocket_plain_picks", Kind::Pocket, true, 1, std::vector<int>(9, 100)},
        {"pocket_group_only", Kind::Pocket, false, 1, std::vector<int>(8, 100)},
        // The curve shows no progress: the bar it is given stays untouched.
        {"curve_plain_picks", Kind::Curve, true, 0, {}},
        {"curve_group_only", Kind::Curve, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picks picks(document);
        if (c.plain)
            picks.Curves(*Rect(0, 0, 40, 40));
        else
            picks.Object(&group);
        RecordingBar bar;
        ASSERT_TRUE(FromPicks(c.kind, picks.Set(), params, &document, &bar).status.ok());
        EXPECT_EQ(bar.rangeReads, c.rangeReads);
        EXPECT_EQ(bar.deltas, c.deltas);
    }
}

} // namespace
