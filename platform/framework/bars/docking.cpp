// Dock bars along a frame's sides and the frame operations that dock, float,
// show and drop bars. The floating frames are in docking_floating.cpp, the
// bar layout saved in the profile in docking_state.cpp.
#include "platform/framework/bars/docking.h"

#include "platform/framework/bars/docking_sites.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/gdi/dc_guards.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

namespace {

constexpr UINT kPaneFirst = 0xE900; // the frame's client pane
constexpr int kDockZone = 32;       // how near a side a dropped bar docks (pixels)
constexpr int kRowOverlap = 2;      // how far a bar may reach past each end of its side

// Pairs a side's dock-bar child id with the alignment bit a bar must allow to dock there.
struct SideInfo {
    UINT id;
    DWORD align;
};
// The order in which sides are tried and laid out.
constexpr SideInfo kSides[] = {
    {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
    {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
    {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
    {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
};

// The bars that dock on each frame, by frame window.
std::unordered_map<HWND, std::vector<CControlBar*>>& SiteBars()
{
    // A function-local static, built on first use. Its lists are keyed by the frame's window
    // handle, so frames without a window share one key.
    static std::unordered_map<HWND, std::vector<CControlBar*>> bars;
    return bars;
}

} // namespace

// Adds bar to frame's list at most once and makes frame its dock site. Repeated calls only
// reassign m_pDockSite.
void RememberDockedBar(CWnd* frame, CControlBar* bar)
{
    auto& bars = SiteBars()[frame->GetSafeHwnd()];
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) {
        bars.push_back(bar);
    }
    bar->m_pDockSite = frame;
}

namespace {

// A frame is returned only for a bar in a floating dock bar whose parent is a mini dock frame.
// Docked or loose bars give null.
CMiniDockFrameWnd* FloatingFrameOf(CControlBar* bar)
{
    if (bar->m_pDockBar == nullptr || !bar->m_pDockBar->IsFloatingDockBar()) {
        return nullptr;
    }
    CWnd* frame = bar->m_pDockBar->GetParent();
    return frame != nullptr && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) ? static_cast<CMiniDockFrameWnd*>(frame)
                                                                                   : nullptr;
}

// Takes `bar` out of where it is; an emptied floating frame goes away.
void Undock(CControlBar* bar)
{
    CDockBar* from = bar->m_pDockBar;
    if (from == nullptr) {
        return;
    }
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    // The frame is looked up before removal, because RemoveControlBar clears m_pDockBar, which
    // FloatingFrameOf reads.
    from->RemoveControlBar(bar);
    if (floating != nullptr && floating->m_wndDockBar.GetDockedCount() == 0) {
        floating->DestroyWindow();
    } else if (floating != nullptr) {
        floating->RecalcLayout();
    }
}

// A floating bar's frame is of the class the dock site asked for when it
// enabled docking (a mini dock frame or a class made from one), else the
// plain mini dock frame.
CMiniDockFrameWnd* NewFloatingFrame(CWnd* frame)
{
    auto* site = dynamic_cast<CFrameWnd*>(frame);
    const CRuntimeClass* type = site != nullptr ? site->m_pFloatingFrameClass : nullptr;
    // m_pfnCreateObject must be set, because only a dynamically creatable class can be made
    // through CreateObject.
    if (type != nullptr && type->IsDerivedFrom(RUNTIME_CLASS(CMiniDockFrameWnd)) && type->m_pfnCreateObject != nullptr) {
        return static_cast<CMiniDockFrameWnd*>(type->CreateObject());
    }
    return new CMiniDockFrameWnd();
}

} // namespace

// CDockBar -------------------------------------------------------------------------------

CDockBar::~CDockBar()
{
    // Bars still docked here have their m_pDockBar cleared, so none of them points at this dock
    // bar after it is gone.
    for (const auto& row : m_rows) {
        for (CControlBar* bar : row) {
            bar->m_pDockBar = nullptr;
        }
    }
}

// Only the alignment bits of alignStyle are kept. The side's class paints its background in the
// button-face colour.
BOOL CDockBar::Create(CWnd* parent, DWORD alignStyle, UINT id)
{
    m_dwStyle = alignStyle & CBRS_ALIGN_ANY;
    SetBorders(0, 0, 0, 0);
    return CWnd::CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1))),
                          nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                          parent, id);
}

// A row outside the existing ones (such as -1) appends a new last row: with 2 rows, row 5 becomes
// row 2. A column outside the row appends at its end.
void CDockBar::DockControlBar(CControlBar* bar, int row, int column)
{
    if (bar == nullptr) {
        return;
    }
    // The bar moves over first, so that an emptied floating frame can go
    // without taking the bar's window along.
    ::SetParent(bar->GetSafeHwnd(), m_hWnd);
    if (bar->m_pDockBar != nullptr && bar->m_pDockBar != this) {
        Undock(bar);
    } else if (bar->m_pDockBar == this) {
        // Redocking on the same side removes the bar first, so it is never listed twice.
        RemoveControlBar(bar);
    }
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_rows.emplace_back();
        row = static_cast<int>(m_rows.size()) - 1;
    }
    auto& line = m_rows[static_cast<size_t>(row)];
    const auto at = column < 0 || column > static_cast<int>(line.size()) ? line.end() : line.begin() + column;
    line.insert(at, bar);
    bar->m_pDockBar = this;
    // The bar takes this side's orientation and leaves any floating state.
    const DWORD kept = bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    // In a floating dock bar, bars become top-aligned floating bars; on a side, they take the
    // side's alignment.
    bar->SetBarStyle(kept | (IsFloatingDockBar() ? (CBRS_ALIGN_TOP | CBRS_FLOATING) : m_dwStyle));
    if (!IsFloatingDockBar()) {
        // Only real sides update m_uMRUDockID, so while floating the bar still knows the last side
        // it docked on.
        bar->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    }
    LayoutBars();
}

// Removes bar where it is found, and a row left empty is erased so that no row is ever empty. When
// bar isn't here, the result is FALSE and its m_pDockBar is not touched.
BOOL CDockBar::RemoveControlBar(CControlBar* bar)
{
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
        auto it = std::find(row->begin(), row->end(), bar);
        if (it != row->end()) {
            row->erase(it);
            if (row->empty()) {
                // The function returns right after, so the invalidated row iterator is never used
                // again.
                m_rows.erase(row);
            }
            bar->m_pDockBar = nullptr;
            return TRUE;
        }
    }
    return FALSE;
}

// row and column must be non-null; they are written only when bar is found.
BOOL CDockBar::FindBar(const CControlBar* bar, int* row, int* column) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < m_rows[r].size(); ++c) {
            if (m_rows[r][c] == bar) {
                *row = static_cast<int>(r);
                *column = static_cast<int>(c);
                return TRUE;
            }
        }
    }
    return FALSE;
}

int CDockBar::GetDockedCount() const
{
    int count = 0;
    for (const auto& row : m_rows) {
        count += static_cast<int>(row.size());
    }
    return count;
}

// Rows stack across the side: thickness sums each row's thickest visible bar, and length is the
// longest row. Hidden bars take no room. Example: on a top side, rows of 100x24 plus 50x24, and of
// 80x30, give 150 by 54.
CSize CDockBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    int thickness = 0;
    int length = 0;
    for (const auto& row : m_rows) {
        int rowThickness = 0;
        int rowLength = 0;
        for (CControlBar* bar : row) {
            if ((bar->GetStyle() & WS_VISIBLE) == 0) {
                continue;
            }
            // Bars in a floating dock bar are sized by their remembered floating width rather than
            // by a fixed layout.
            const CSize size = IsFloatingDockBar() ? bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                                                   : bar->CalcFixedLayout(FALSE, horizontal);
            rowThickness = std::max<int>(rowThickness, horizontal ? size.cy : size.cx);
            rowLength += horizontal ? size.cx : size.cy;
        }
        thickness += rowThickness;
        length = std::max(length, rowLength);
    }
    if (stretch) {
        length = 32767;
    }
    return horizontal ? CSize(length, thickness) : CSize(thickness, length);
}

// Places each visible bar: rows step outward by offset, and bars within a row sit end to end.
// Sizes come from the same calls as CalcFixedLayout, so the bars fill exactly the room the side
// reserved.
void CDockBar::LayoutBars()
{
    const BOOL horizontal = IsHorizontal();
    CRect side;
    GetClientRect(&side);
    const int sideLength = horizontal ? side.Width() : side.Height();
    int offset = 0;
    for (const auto& row : m_rows) {
        std::vector<std::pair<CControlBar*, CSize>> shown;
        int rowLength = 0;
        for (CControlBar* bar : row) {
            if ((bar->GetStyle() & WS_VISIBLE) == 0) {
                continue;
            }
            const CSize size = IsFloatingDockBar() ? bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                                                   : bar->CalcFixedLayout(FALSE, horizontal);
            shown.emplace_back(bar, size);
            rowLength += horizontal ? size.cx : size.cy;
        }
        // A docked row a few pixels longer than the side (at most
        // 2 * kRowOverlap) begins before it by half the excess: a bar that
        // asks for that overlap hides its end margins past both ends.
        // Stretched rows (far longer) and shorter ones begin at the start.
        const int excess = rowLength - sideLength;
        // Example: a side of 800 and a row of 803 give an excess of 3, so the row starts at -1.
        int along = !IsFloatingDockBar() && excess > 0 && excess <= 2 * kRowOverlap ? -(excess / 2) : 0;
        int rowThickness = 0;
        for (const auto& [bar, size] : shown) {
            if (horizontal) {
                ::MoveWindow(bar->GetSafeHwnd(), along, offset, size.cx, size.cy, TRUE);
                along += size.cx;
                rowThickness = std::max<int>(rowThickness, size.cy);
            } else {
                ::MoveWindow(bar->GetSafeHwnd(), offset, along, size.cx, size.cy, TRUE);
                along += size.cy;
                rowThickness = std::max<int>(rowThickness, size.cx);
            }
        }
        offset += rowThickness;
    }
}

// WM_SIZEPARENT arrives during the frame's RepositionBars. A side with bars reserves its room
// through OnSizeParent and places its bars only on the pass that carries a deferred-position
// handle. An empty side is moved to a zero-size rect at the layout's top-left corner.
LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZEPARENT) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // An empty side takes no room and stays visible for later bars.
        if (layout != nullptr && GetDockedCount() > 0) {
            OnSizeParent(layout);
            if (layout->hDWP != nullptr) {
                LayoutBars();
            }
        } else if (layout != nullptr && layout->hDWP != nullptr) {
            CRect none(layout->rect.left, layout->rect.top, layout->rect.left, layout->rect.top);
            AfxRepositionWindow(layout, m_hWnd, &none);
        }
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// Frame operations ------------------------------------------------------------------------

void AfxEnableDocking(CWnd* frame, DWORD style)
{
    // Creates one auto-deleting dock bar for each side named in style, skipping sides that already
    // have one, so a second call adds only the missing sides.
    if (frame == nullptr) {
        return;
    }
    for (const SideInfo& side : kSides) {
        if ((style & side.align) == 0 || AfxGetDockBar(frame, side.id) != nullptr) {
            continue;
        }
        auto* dock = new CDockBar();
        dock->m_bAutoDelete = TRUE;
        if (!dock->Create(frame, side.align, side.id)) {
            // A bar whose window was never created is deleted here, since no window destruction
            // will do it.
            delete dock;
        }
    }
}

CDockBar* AfxGetDockBar(CWnd* frame, UINT id)
{
    if (frame == nullptr) {
        return nullptr;
    }
    // Only a CDockBar attached as a permanent wrapper counts; a child with that id of any other
    // class gives null.
    CWnd* child = CWnd::FromHandlePermanent(::GetDlgItem(frame->GetSafeHwnd(), static_cast<int>(id)));
    return child != nullptr && child->IsKindOf(RUNTIME_CLASS(CDockBar)) ? static_cast<CDockBar*>(child) : nullptr;
}

// Inverts a halftone outline of screenRect on the frame's window DC, so drawing the same rect
// again erases it. A thickness of 0 or less inverts the whole rect, shrunk by one pixel.
// Otherwise, four bands t pixels wide are drawn, with t capped at half the width and height so the
// bands never cross.
void AfxDrawDragTracker(CWnd* frame, const CRect& screenRect, int thickness)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr || screenRect.IsRectEmpty()) {
        return;
    }
    CRect window;
    frame->GetWindowRect(&window);
    CRect outline = screenRect;
    // Window-DC coordinates start at the window's top-left corner, so the screen rect is shifted
    // by it.
    outline.OffsetRect(-window.left, -window.top);
    HDC dc = ::GetDCEx(frame->GetSafeHwnd(), nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    if (dc == nullptr) {
        return;
    }
    // Every other pixel, so that the outline shows on any colour.
    static const WORD kHalftoneRows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, kHalftoneRows);
    HBRUSH brush = pattern != nullptr ? ::CreatePatternBrush(pattern) : nullptr;
    {
        // Without a brush nothing is selected and nothing is put back.
        const SelectedObject selected(dc, brush);
        if (thickness <= 0) {
            outline.DeflateRect(1, 1);
            ::PatBlt(dc, outline.left, outline.top, outline.Width(), outline.Height(), PATINVERT);
        } else {
            const int t = std::min({thickness, outline.Width() / 2, outline.Height() / 2});
            ::PatBlt(dc, outline.left, outline.top, outline.Width(), t, PATINVERT);
            ::PatBlt(dc, outline.left, outline.bottom - t, outline.Width(), t, PATINVERT);
            ::PatBlt(dc, outline.left, outline.top + t, t, outline.Height() - 2 * t, PATINVERT);
            ::PatBlt(dc, outline.right - t, outline.top + t, t, outline.Height() - 2 * t, PATINVERT);
        }
    }
    // The brush is deleted before its bitmap, after the guard's scope has already put back the old
    // brush.
    if (brush != nullptr) {
        ::DeleteObject(brush);
    }
    if (pattern != nullptr) {
        ::DeleteObject(pattern);
    }
    ::ReleaseDC(frame->GetSafeHwnd(), dc);
}

// Lays out the control-bar children in that id range, and the client pane gets the room left over.
void AfxRecalcBarLayout(CWnd* frame)
{
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
        frame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst);
    }
}

// Takes the first side in kSides order that the bar allows and that exists on frame, or only
// dockBarId when it is nonzero. Example: dockBarId 0 and a bar allowing left and bottom dock at
// the bottom. Fails when no such side is found.
BOOL AfxDockControlBar(CWnd* frame, CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    if (frame == nullptr || bar == nullptr || bar->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    CDockBar* dock = nullptr;
    for (const SideInfo& side : kSides) {
        if ((dockBarId == 0 || dockBarId == side.id) && (bar->GetDockingStyle() & side.align) != 0) {
            dock = AfxGetDockBar(frame, side.id);
            if (dock != nullptr) {
                break;
            }
        }
    }
    if (dock == nullptr) {
        return FALSE;
    }
    RememberDockedBar(frame, bar);
    (void)rect; // bars dock in a new row at the side's far edge
    int row = -1;
    dock->DockControlBar(bar, row);
    // Shown without activation, then the frame's bars are laid out again to make room for the new
    // row.
    bar->ShowWindow(SW_SHOWNA);
    AfxRecalcBarLayout(frame);
    return TRUE;
}

// A bar that already floats only has its frame moved to screen. Otherwise a new floating frame is
// created and the bar is docked into it. The frame keeps its size and is shown without activation.
BOOL AfxFloatControlBar(CWnd* frame, CControlBar* bar, CPoint screen, DWORD style)
{
    if (frame == nullptr || bar == nullptr || bar->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    RememberDockedBar(frame, bar);
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    if (floating == nullptr) {
        floating = NewFloatingFrame(frame);
        if (floating == nullptr || !floating->Create(frame, style)) {
            // Deleting null does nothing, so this one line covers both a failed allocation and a
            // failed Create.
            delete floating;
            return FALSE;
        }
        floating->m_wndDockBar.DockControlBar(bar);
    }
    bar->ShowWindow(SW_SHOWNA);
    floating->RecalcLayout();
    floating->SetWindowPos(nullptr, screen.x, screen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    AfxRecalcBarLayout(frame);
    return TRUE;
}

void AfxShowControlBar(CWnd* frame, CControlBar* bar, BOOL show)
{
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr) {
        return;
    }
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // The floating frame follows its bar's visibility and is re-laid out for its remaining
    // contents.
    if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
        floating->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        floating->RecalcLayout();
    }
    AfxRecalcBarLayout(frame);
}

// A drop inside the frame's client area, within kDockZone pixels of a side that the bar allows and
// that has a dock bar, docks there, trying top, bottom, left, then right. Example: a client top of
// 100 and a drop at y 120 give 20 < 32, so the bar docks at the top. Any other drop floats the
// bar.
void AfxDropControlBar(CWnd* frame, CControlBar* bar, CPoint drop, CPoint from)
{
    if (frame == nullptr || bar == nullptr) {
        return;
    }
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    if (client.PtInRect(drop)) {
        const struct {
            UINT id;
            DWORD align;
            int distance;
        } nearSides[] = {
            {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP, drop.y - client.top},
            {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM, client.bottom - 1 - drop.y},
            {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT, drop.x - client.left},
            {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT, client.right - 1 - drop.x},
        };
        for (const auto& side : nearSides) {
            if (side.distance < kDockZone && (bar->GetDockingStyle() & side.align) != 0 &&
                AfxGetDockBar(frame, side.id) != nullptr) {
                AfxDockControlBar(frame, bar, side.id);
                return;
            }
        }
    }
    CRect barRect;
    bar->GetWindowRect(&barRect);
    // The bar's window is moved by the drag offset, drop minus from.
    AfxFloatControlBar(frame, bar, CPoint(barRect.left + drop.x - from.x, barRect.top + drop.y - from.y));
}

// Removes bar from every frame's list; a frame's entry stays in the map even when its list becomes
// empty.
void AfxForgetControlBar(CControlBar* bar)
{
    for (auto& [frame, bars] : SiteBars()) {
        bars.erase(std::remove(bars.begin(), bars.end(), bar), bars.end());
    }
}

// Returned by value, so callers can dock, float or forget bars while walking the result.
std::vector<CControlBar*> AfxDockedBars(CWnd* frame)
{
    if (frame == nullptr) {
        return {};
    }
    auto it = SiteBars().find(frame->GetSafeHwnd());
    return it == SiteBars().end() ? std::vector<CControlBar*>{} : it->second;
}
