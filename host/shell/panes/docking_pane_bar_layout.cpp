// Pane bar frame geometry: margins, sizing edge, gripper and buttons per
// side, hit codes and the sizing drag's result.
#include "host/shell/panes/docking_pane_bar_layout.h"

#include <algorithm>

#include "platform/framework/bars/controlbar.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/winuser.h"

namespace {

// The buttons' sizes on horizontal and vertical bars, and the step between
// the close and the toggle button.
constexpr int kHorizontalButton = 12;
constexpr int kVerticalButton = 11;
// A step of 13 leaves one pixel between the 12-pixel buttons of a horizontal bar and two between
// the 11-pixel buttons of a vertical bar.
constexpr int kButtonStep = 13;

} // namespace

// Any id other than the four docked dock-bar ids maps to Floating, which gets no sizing edge and
// no gripper layout.
PaneBarSide PaneBarSideOf(UINT dockBarId)
{
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP: return PaneBarSide::Top;
    case AFX_IDW_DOCKBAR_LEFT: return PaneBarSide::Left;
    case AFX_IDW_DOCKBAR_RIGHT: return PaneBarSide::Right;
    case AFX_IDW_DOCKBAR_BOTTOM: return PaneBarSide::Bottom;
    default: return PaneBarSide::Floating;
    }
}

// The sizing strip is kPaneBarEdge wide on the side away from the dock edge, the 20-pixel gripper
// takes the bar's leading side, and 3-pixel margins take the rest; for example, a 300 x 100 top
// bar gets client (20, 3, 297, 94) and sizing edge (0, 94, 300, 100).
PaneBarFrame LayoutPaneBarFrame(PaneBarSide side, CSize window)
{
    const CRect whole(0, 0, window.cx, window.cy);
    PaneBarFrame frame;
    frame.client = whole;
    frame.sizingEdge = whole;
    switch (side) {
    case PaneBarSide::Top:
        frame.droppedBorder = CBRS_BORDER_BOTTOM;
        frame.client = CRect(whole.left + kPaneBarGripper, whole.top + kPaneBarMargin, whole.right - kPaneBarMargin,
                             whole.bottom - kPaneBarEdge);
        frame.sizingEdge.top = whole.bottom - kPaneBarEdge;
        break;
    case PaneBarSide::Left:
        frame.droppedBorder = CBRS_BORDER_RIGHT;
        frame.client = CRect(whole.left + kPaneBarMargin, whole.top + kPaneBarGripper, whole.right - kPaneBarEdge,
                             whole.bottom - kPaneBarMargin);
        frame.sizingEdge.left = whole.right - kPaneBarEdge;
        break;
    case PaneBarSide::Right:
        frame.droppedBorder = CBRS_BORDER_LEFT;
        frame.client = CRect(whole.left + kPaneBarEdge, whole.top + kPaneBarGripper, whole.right - kPaneBarMargin,
                             whole.bottom - kPaneBarMargin);
        frame.sizingEdge.right = whole.left + kPaneBarEdge;
        break;
    case PaneBarSide::Bottom:
        frame.droppedBorder = CBRS_BORDER_TOP;
        frame.client = CRect(whole.left + kPaneBarGripper, whole.top + kPaneBarEdge, whole.right - kPaneBarMargin,
                             whole.bottom - kPaneBarMargin);
        frame.sizingEdge.bottom = whole.top + kPaneBarEdge;
        break;
    // A floating bar's client area is the whole window, and its empty sizing edge never hits, so
    // HitTestPaneBar returns no HTGROWBOX for it.
    case PaneBarSide::Floating: frame.sizingEdge = CRect(0, 0, 0, 0); break;
    }
    // A window too small for its margins keeps an empty client area.
    frame.client.right = std::max(frame.client.right, frame.client.left);
    frame.client.bottom = std::max(frame.client.bottom, frame.client.top);
    return frame;
}

// Horizontal (top and bottom) bars get a gripper column at the left with the buttons stacked near
// its top; vertical bars get a gripper row at the top with the buttons at its right end; for
// example, a vertical bar 200 wide has close (179, 7, 190, 18), toggle (166, 7, 177, 18) and
// gripper (0, 0, 160, 20).
PaneBarGripper LayoutPaneBarGripper(PaneBarSide side, CSize window)
{
    PaneBarGripper layout;
    const CRect whole(0, 0, window.cx, window.cy);
    if (side == PaneBarSide::Floating) {
        return layout;
    }
    if (IsHorizontalSide(side)) {
        // The gripper starts at y 40, below the toggle button, which ends at y 35, so the buttons
        // and the drag area do not overlap.
        layout.gripper = CRect(whole.left, whole.top + 40, whole.left + kPaneBarGripper, whole.bottom);
        layout.closeButton = CRect(CPoint(whole.left + 7, whole.top + 10), CSize(kHorizontalButton, kHorizontalButton));
        layout.toggleButton = layout.closeButton;
        layout.toggleButton.OffsetRect(0, kButtonStep);
        layout.lines[0] = CRect(whole.left + 10, whole.top + 38, whole.left + 13, whole.bottom - 10);
        layout.lines[1] = layout.lines[0];
        layout.lines[1].OffsetRect(4, 0);
    } else {
        layout.gripper = CRect(whole.left, whole.top, whole.right - 40, whole.top + kPaneBarGripper);
        layout.closeButton = CRect(whole.right - 21, whole.top + 7, whole.right - 21 + kVerticalButton,
                                   whole.top + 7 + kVerticalButton);
        layout.toggleButton = layout.closeButton;
        // The toggle button sits to the left of the close button, while on horizontal bars it sits
        // below it.
        layout.toggleButton.OffsetRect(-kButtonStep, 0);
        layout.lines[0] = CRect(whole.left + 10, whole.top + 10, whole.right - 38, whole.top + 13);
        layout.lines[1] = layout.lines[0];
        layout.lines[1].OffsetRect(0, 4);
    }
    return layout;
}

// The buttons are tested before the gripper, and the gripper before the sizing edge, so where the
// gripper and edge overlap, as in a top bar's bottom-left 20 x 6 corner or a right bar's top-left
// 6 x 20 corner, the point counts as caption.
LRESULT HitTestPaneBar(const PaneBarGripper& gripper, const CRect& sizingEdge, CPoint windowPoint)
{
    if (gripper.closeButton.PtInRect(windowPoint)) {
        return HTSYSMENU;
    }
    if (gripper.toggleButton.PtInRect(windowPoint)) {
        return HTMINBUTTON;
    }
    if (gripper.gripper.PtInRect(windowPoint)) {
        return HTCAPTION;
    }
    if (sizingEdge.PtInRect(windowPoint)) {
        return HTGROWBOX;
    }
    return HTNOWHERE;
}

// For example, cursor (100, 50) on a bottom bar becomes (100, 56), and on a right bar (106, 50);
// other sides keep the point.
CPoint CorrectSizingPoint(PaneBarSide side, CPoint cursor)
{
    if (side == PaneBarSide::Bottom) {
        cursor.y += kPaneBarEdge;
    } else if (side == PaneBarSide::Right) {
        cursor.x += kPaneBarEdge;
    }
    return cursor;
}

// The sign is chosen so that a positive delta always means a thicker bar: a bottom bar dragged
// from y 400 to 370 gives 30, and a top bar dragged from y 400 to 370 gives -30.
int SizingDelta(PaneBarSide side, CPoint trackerCentre, CPoint start)
{
    switch (side) {
    case PaneBarSide::Top: return trackerCentre.y - start.y;
    case PaneBarSide::Left: return trackerCentre.x - start.x;
    case PaneBarSide::Right: return start.x - trackerCentre.x;
    case PaneBarSide::Bottom: return start.y - trackerCentre.y;
    case PaneBarSide::Floating: return 0;
    }
    return 0;
}

// For example, thickness 100, delta 50 and extent 30 give clamp(150, 32, 130) = 130; the upper
// bound is raised to at least kPaneBarMinimum so std::clamp never gets a high bound below its low
// one, and an extent of -20 on thickness 40 yields 32.
int SizedThickness(int thickness, int delta, int frameExtent)
{
    return std::clamp(thickness + delta, kPaneBarMinimum, std::max(thickness + frameExtent, kPaneBarMinimum));
}

// The floating frame follows the cursor at the corner; its far sides stay.
// The caption, the frame's thickness and the system's smallest frame are
// taken off the sizes, as the frame adds them round the bar again.
FloatingCornerSize SizeByFloatingCorner(LRESULT corner, CPoint cursor, const CRect& frame, CSize floating,
                                        const FloatingFrameMetrics& metrics)
{
    // Starting from the given size and frame means any code that is not one of the four corners,
    // such as HTLEFT or HTBOTTOM, returns them unchanged.
    FloatingCornerSize sized{floating, frame};
    const bool left = corner == HTTOPLEFT || corner == HTBOTTOMLEFT;
    const bool top = corner == HTTOPLEFT || corner == HTTOPRIGHT;
    // HTBOTTOMRIGHT sets neither flag, so both axes take the right and bottom branches.
    if (!left && !top && corner != HTBOTTOMRIGHT) {
        return sized;
    }
    // The dragged sides follow the cursor, no nearer the far sides than the
    // smallest frame; the bar is what lies inside the frame's edges.
    const int across = metrics.edges.left + metrics.edges.right;
    const int down = metrics.edges.top + metrics.edges.bottom;
    if (left) {
        // With frame (100, 100, 400, 300), minWidth 120, edges 4 and 4, and the cursor at x 350,
        // the left becomes min(350, 280) = 280 and cx becomes 400 - 280 - 8 = 112.
        sized.frameDrag.left = std::min<int>(cursor.x, frame.right - metrics.minWidth);
        sized.floating.cx = frame.right - sized.frameDrag.left - across;
    } else {
        // Only frameDrag's left and top ever move; on a right-side drag only the size changes, so
        // cursor x 150 on frame left 100 gives max(150, 220) - 100 - 8 = 112.
        sized.floating.cx = std::max<int>(cursor.x, frame.left + metrics.minWidth) - frame.left - across;
    }
    if (top) {
        sized.frameDrag.top = std::min<int>(cursor.y, frame.bottom - metrics.minHeight);
        sized.floating.cy = frame.bottom - sized.frameDrag.top - down;
    } else {
        sized.floating.cy = std::max<int>(cursor.y, frame.top + metrics.minHeight) - frame.top - down;
    }
    return sized;
}
