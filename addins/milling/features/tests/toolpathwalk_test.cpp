// The walk of a pass tree: every pass is cut once per level in pieces
// between its children's link points, each piece exactly as the chain's own
// CutAt cuts it (the segments it takes whole, the ones it cuts at a link
// point or the start), with the links and the children's passes between
// the pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/tests/toolpathtestsupport.h"
#include "addins/milling/features/toolpathsteps.h"

namespace {

using namespace shapes;

// The one level the walk is given below, so every expected move lies at this z and only moves at
// it are compared.
constexpr double kLevel = -1.0;

// A move in the plane of the level, as the walk writes it.
CMove PlaneMove(const CSegment2D& s)
{
    const CPoint2D a = s.GetStartPoint(), b = s.GetEndPoint();
    CMove m;
    m.start = {a.x, a.y, kLevel};
    m.end = {b.x, b.y, kLevel};
    // An arc keeps its centre and radius, with its direction taken from ccw. Any other segment
    // type is written as a feed line.
    if (s.GetType() == kSegmentTypeArc) {
        const auto& arc = static_cast<const CArcSegment2D&>(s);
        m.flag = arc.ccw ? kMoveArcCounterClockwise : kMoveArcClockwise;
        m.centre = {arc.centre.x, arc.centre.y, kLevel};
        m.radius = arc.radius;
    } else {
        m.flag = kMoveFeedLine;
    }
    return m;
}

void AppendPiece(const CCurveList& pass, const CChainPosition& a, const CChainPosition& b, std::vector<CMove>& out)
{
    // Each segment of the piece that the chain's own CutAt returns becomes one expected move. a
    // and b may be the same position, as for a child's pass and for a parent with no children.
    const std::unique_ptr<CCurveList> piece = pass.CutAt(a, b);
    for (const auto& s : piece->segments)
        out.push_back(PlaneMove(*s));
}

void ExpectSameMove(const CMove& got, const CMove& want)
{
    // Comparison is exact, not within a tolerance, so the walk must produce the very numbers that
    // CutAt gives.
    EXPECT_EQ(got.flag, want.flag);
    for (const auto& [g, w] : {std::pair(got.start, want.start), std::pair(got.end, want.end)}) {
        EXPECT_EQ(g.x, w.x);
        EXPECT_EQ(g.y, w.y);
        EXPECT_EQ(g.z, w.z);
    }
    // Centre and radius are set only for arcs, so line moves are compared by their ends alone.
    if (IsArcMove(want.flag)) {
        EXPECT_EQ(got.centre.x, want.centre.x);
        EXPECT_EQ(got.centre.y, want.centre.y);
        EXPECT_EQ(got.radius, want.radius);
    }
}

// Children linked at the given points of the parent's pass (in the order of
// the pass) and entered at the given points of their own passes.
struct Child {
    std::unique_ptr<CCurveList> pass;
    // parentAt is a point and segment index on the parent's pass; entryAt is a point and segment
    // index on the child's own pass.
    CChainPosition parentAt, entryAt;
};

TEST(ToolpathWalk, PiecesBetweenLinkPointsAreCutAsTheChainCutsThem)
{
    struct Case {
        const char* name;
        std::unique_ptr<CCurveList> (*parent)();
        std::vector<Child> (*children)();
    };
    const Case cases[] = {
        {"no_children", [] { return Rect(0, 0, 40, 30); }, [] { return std::vector<Child>{}; }},
        {"children_on_two_segments", [] { return Rect(0, 0, 40, 30); },
         [] {
             std::vector<Child> c;
             // The child links at (10, 0) on segment 0 of the rectangle and is entered at (13, 10)
             // on its circle. The second child follows it along the pass, on segment 1.
             c.push_back({Circle(10, 10, 3), {{10, 0}, 0}, {{13, 10}, 0}});
             c.push_back({Circle(30, 20, 3), {{40, 20}, 1}, {{33, 20}, 0}});
             return c;
         }},
        {"two_children_on_one_segment", [] { return Rect(0, 0, 40, 30); },
         [] {
             std::vector<Child> c;
             c.push_back({Rect(8, 5, 12, 9), {{10, 0}, 0}, {{10, 5}, 0}});
             c.push_back({TwoArcCircle(30, 8, 3), {{30, 0}, 0}, {{30, 5}, 1}});
             return c;
         }},
        {"a_child_at_a_corner_and_one_at_the_start", [] { return Rect(0, 0, 40, 30); },
         [] {
             std::vector<Child> c;
             // The first child sits at the pass's start, so the piece before it is empty. The
             // second sits at the corner (40, 0).
             c.push_back({Circle(5, 5, 2), {{0, 0}, 0}, {{7, 5}, 0}});
             c.push_back({Circle(35, 5, 2), {{40, 0}, 0}, {{37, 5}, 0}});
             return c;
         }},
        {"round_pass_cut_within_its_arcs", [] { return RoundedRect(0, 0, 40, 30, 6); },
         [] {
             std::vector<Child> c;
             // s is the cosine of 45 degrees, so (34 + 6s, 6 - 6s) lies halfway round the corner
             // arc about (34, 6) of radius 6: a cut inside an arc.
             const double s = std::sqrt(0.5);
             c.push_back({Circle(30, 10, 2), {{34 + 6 * s, 6 - 6 * s}, 1}, {{32, 10}, 0}});
             c.push_back({Circle(10, 20, 2), {{6 - 6 * s, 24 + 6 * s}, 5}, {{8, 20}, 0}});
             return c;
         }},
        {"circle_of_one_segment", [] { return Circle(0, 0, 20); },
         [] {
             std::vector<Child> c;
             // The whole pass is one segment, and the child links at its lowest point (0, -20).
             c.push_back({Circle(0, -10, 3), {{0, -20}, 0}, {{0, -13}, 0}});
             return c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CCurveList> parentPass = c.parent();
        std::vector<Child> children = c.children();
        CRegionNode parent;
        parent.pass = parentPass.get();
        // One region node per child, each given its link and entry positions and hung under the
        // parent.
        std::vector<CRegionNode> nodes(children.size());
        for (size_t k = 0; k < children.size(); ++k) {
            nodes[k].pass = children[k].pass.get();
            nodes[k].parentPoint = children[k].parentAt.point;
            nodes[k].parentSegment = children[k].parentAt.index;
            nodes[k].entryPoint = children[k].entryAt.point;
            nodes[k].entrySegment = children[k].entryAt.index;
            nodes[k].SetParent(&parent);
        }

        // What the walk must cut, piece by piece, from the pass's start.
        std::vector<CMove> want;
        // The pass is cut from its start point on segment 0.
        const CChainPosition start{parentPass->GetStartPoint(), 0};
        CChainPosition from = start;
        bool cutAny = false;
        // The extra last round cuts the closing piece, from the last child's link point back to
        // the start.
        for (size_t k = 0; k <= children.size(); ++k) {
            const CChainPosition to = k < children.size() ? children[k].parentAt : start;
            // An empty piece is skipped: a child at the start, or one at the same point as the one
            // before. With no children, start equals start and nothing has been cut yet, so the
            // whole pass is one piece.
            if (from.point.IsNotEqual(to.point) || (k == children.size() && !cutAny)) {
                AppendPiece(*parentPass, from, to, want);
                cutAny = true;
            }
            if (k == children.size())
                break;
            const Child& child = children[k];
            // Each child is reached along a feed line from the parent's link point to its entry
            // point, cut round from there, and left along the same line reversed.
            CMove link;
            link.flag = kMoveFeedLine;
            link.start = {child.parentAt.point.x, child.parentAt.point.y, kLevel};
            link.end = {child.entryAt.point.x, child.entryAt.point.y, kLevel};
            want.push_back(link);
            AppendPiece(*child.pass, child.entryAt, child.entryAt, want);
            std::swap(link.start, link.end);
            want.push_back(link);
            // The next piece of the parent starts where this child was linked.
            from = child.parentAt;
        }

        CRegionList tree;
        tree.Append(&parent);
        CContourFeature feature;
        toolpath::CMoveWriter writer(feature, nullptr);
        // Feed links here are why the expected links are feed lines.
        toolpath::WalkParams walk{{kLevel}, 20.0, 2.0, toolpath::LinkStyle::Feed, {}};
        ASSERT_TRUE(toolpath::WalkLevels(tree, walk, writer).ok());
        tree.Clear(false);
        std::vector<CMove> got;
        // Moves that leave the level are skipped, so only the cuts and links at the level are
        // compared. Continuity is still checked over all moves.
        for (const CMove& m : feature.Moves())
            if (toolpathtest::Horizontal(m) && std::fabs(m.start.z - kLevel) < 1e-12)
                got.push_back(m);
        // The counts must match before the moves can be compared index by index.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameMove(got[i], want[i]);
        }
        toolpathtest::ExpectContinuous(feature.Moves());
    }
}

} // namespace
