// The pane bar's frame geometry as tables: the client area and sizing edge
// on each side, the gripper and its buttons, what each point of the frame
// is, and the thickness a drag of the sizing edge gives.
#include <gtest/gtest.h>

#include "host/shell/panes/docking_pane_bar_layout.h"
#include "platform/framework/bars/controlbar.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/winuser.h"

namespace {

// Every expected rectangle in these tables is in window coordinates of a 200 by 150 bar window.
const CSize kWindow(200, 150);

TEST(DockingPaneBarLayout, EachSideKeepsItsEdgeTowardsTheDocument)
{
    struct Case {
        const char* name;
        PaneBarSide side;
        CRect client;
        CRect edge;
        DWORD dropped;
    };
    // For the left bar, the sizing edge is the rightmost 6 pixels (194 to 200), and the client
    // spans 3 to 194 across and 20 to 147 down. The dropped border flag names the side facing the
    // document. A floating bar's client is the whole window, with no edge and no dropped border.
    const Case cases[] = {
        {"top", PaneBarSide::Top, CRect(20, 3, 197, 144), CRect(0, 144, 200, 150), CBRS_BORDER_BOTTOM},
        {"left", PaneBarSide::Left, CRect(3, 20, 194, 147), CRect(194, 0, 200, 150), CBRS_BORDER_RIGHT},
        {"right", PaneBarSide::Right, CRect(6, 20, 197, 147), CRect(0, 0, 6, 150), CBRS_BORDER_LEFT},
        {"bottom", PaneBarSide::Bottom, CRect(20, 6, 197, 147), CRect(0, 0, 200, 6), CBRS_BORDER_TOP},
        {"floating", PaneBarSide::Floating, CRect(0, 0, 200, 150), CRect(0, 0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaneBarFrame frame = LayoutPaneBarFrame(c.side, kWindow);
        EXPECT_EQ(frame.client, c.client);
        EXPECT_EQ(frame.sizingEdge, c.edge);
        EXPECT_EQ(frame.droppedBorder, c.dropped);
    }
    // A window smaller than its margins keeps an empty client area.
    const PaneBarFrame tiny = LayoutPaneBarFrame(PaneBarSide::Left, CSize(4, 10));
    EXPECT_GE(tiny.client.Width(), 0);
    EXPECT_GE(tiny.client.Height(), 0);
}

TEST(DockingPaneBarLayout, TheGripperAndButtonsFollowTheBarsOrientation)
{
    // A bottom bar's gripper is the 20-pixel column at the left, starting 40 pixels down. It holds
    // 12-pixel buttons stacked at x 7, close above toggle, and two 3-pixel grip stripes side by
    // side.
    const PaneBarGripper horizontal = LayoutPaneBarGripper(PaneBarSide::Bottom, kWindow);
    EXPECT_EQ(horizontal.gripper, CRect(0, 40, 20, 150));
    EXPECT_EQ(horizontal.closeButton, CRect(7, 10, 19, 22));
    EXPECT_EQ(horizontal.toggleButton, CRect(7, 23, 19, 35));
    EXPECT_EQ(horizontal.lines[0], CRect(10, 38, 13, 140));
    EXPECT_EQ(horizontal.lines[1], CRect(14, 38, 17, 140));

    // A left bar's gripper is the top 20-pixel strip, 160 wide. Its 11-pixel buttons sit beyond
    // the strip's end, toggle at 166 and close at 179.
    const PaneBarGripper vertical = LayoutPaneBarGripper(PaneBarSide::Left, kWindow);
    EXPECT_EQ(vertical.gripper, CRect(0, 0, 160, 20));
    EXPECT_EQ(vertical.closeButton, CRect(179, 7, 190, 18));
    EXPECT_EQ(vertical.toggleButton, CRect(166, 7, 177, 18));
    EXPECT_EQ(vertical.lines[0], CRect(10, 10, 162, 13));
    EXPECT_EQ(vertical.lines[1], CRect(10, 14, 162, 17));

    // A floating bar has no gripper and no gripper buttons.
    const PaneBarGripper floating = LayoutPaneBarGripper(PaneBarSide::Floating, kWindow);
    EXPECT_TRUE(floating.gripper.IsRectEmpty());
    EXPECT_TRUE(floating.closeButton.IsRectEmpty());
}

TEST(DockingPaneBarLayout, HitCodesOfTheFrame)
{
    const PaneBarGripper gripper = LayoutPaneBarGripper(PaneBarSide::Left, kWindow);
    const CRect edge = LayoutPaneBarFrame(PaneBarSide::Left, kWindow).sizingEdge;
    struct Case {
        const char* name;
        CPoint point;
        LRESULT hit;
    };
    // Each point falls in one part of the left bar's layout: x 180 lies in the close button (179
    // to 190), x 170 in the toggle (166 to 177), (50, 10) in the gripper strip, and x 197 in the
    // edge (194 to 200).
    const Case cases[] = {
        {"close button", CPoint(180, 10), HTSYSMENU},
        {"toggle button", CPoint(170, 10), HTMINBUTTON},
        {"gripper", CPoint(50, 10), HTCAPTION},
        {"sizing edge", CPoint(197, 100), HTGROWBOX},
        {"inside", CPoint(50, 100), HTNOWHERE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestPaneBar(gripper, edge, c.point), c.hit);
    }
}

TEST(DockingPaneBarLayout, DraggingTheEdgeAwayFromTheSideMakesTheBarThicker)
{
    struct Case {
        const char* name;
        PaneBarSide side;
        CPoint start;
        CPoint cursor;
        int delta;
    };
    const Case cases[] = {
        {"top bar dragged down", PaneBarSide::Top, CPoint(100, 50), CPoint(100, 70), 20},
        {"left bar dragged right", PaneBarSide::Left, CPoint(50, 100), CPoint(80, 100), 30},
        // The cursor point counts 6 pixels further for right and bottom bars.
        {"right bar dragged left", PaneBarSide::Right, CPoint(300, 100), CPoint(254, 100), 40},
        {"bottom bar dragged up", PaneBarSide::Bottom, CPoint(100, 300), CPoint(100, 244), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Worked right case: the start 300 minus the corrected cursor 254 + 6 gives 40. The bottom
        // case gives 300 - (244 + 6) = 50, and the top case gives 70 - 50 = 20.
        const CPoint tracked = CorrectSizingPoint(c.side, c.cursor);
        EXPECT_EQ(SizingDelta(c.side, tracked, c.start), c.delta);
    }
    // Never thinner than 32 pixels nor thicker than the frame allows.
    EXPECT_EQ(SizedThickness(100, 30, 500), 130);
    EXPECT_EQ(SizedThickness(100, -90, 500), kPaneBarMinimum);
    EXPECT_EQ(SizedThickness(100, 900, 500), 600);
    // Dock bar IDs map to sides, and the floating dock bar ID maps to Floating.
    EXPECT_EQ(PaneBarSideOf(AFX_IDW_DOCKBAR_BOTTOM), PaneBarSide::Bottom);
    EXPECT_EQ(PaneBarSideOf(AFX_IDW_DOCKBAR_FLOAT), PaneBarSide::Floating);
}

} // namespace
