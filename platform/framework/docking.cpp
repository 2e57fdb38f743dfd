// Dock bars, floating frames, moving bars between them, and the bar layout
// saved in the profile.
#include "platform/framework/docking.h"

#include "platform/framework/framewnd.h"
#include "platform/gdi/dc_guards.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

// These give each class the runtime class that IsKindOf, RUNTIME_CLASS and IsDerivedFrom use
// below. FloatingFrameOf and AfxGetDockBar trust a window only when its object passes these
// checks.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNAMIC(CMiniFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CMiniFrameWnd)
IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

// RepositionBars hands whatever client area is left after the bars to the child with this id.
constexpr UINT kPaneFirst = 0xE900; // the frame's client pane
// With a client top of 0, a drop at y = 20 is 20 pixels from the top, below 32, so the bar docks
// there. A drop at y = 40 leaves the bar floating.
constexpr int kDockZone = 32;       // how near a side a dropped bar docks (pixels)
// AfxDrawDragTracker clamps this to half the outline's width and height. A 4-pixel-wide outline
// therefore gets strips 2 pixels thick.
constexpr int kDragOutline = 3;     // the thickness of a dragged frame's outline

// Pairs a side's dock bar child id with the CBRS_ALIGN flag a bar must accept to dock there. When
// several sides qualify, kSides' order picks the first.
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
    // Created on first use and kept for the program's life. A bar stays listed under a frame until
    // AfxForgetControlBar takes it out.
    static std::unordered_map<HWND, std::vector<CControlBar*>> bars;
    return bars;
}

// A bar is listed at most once per frame, so docking the same bar again adds no duplicate entry.
// m_pDockSite is set on every call and points at the frame of the latest call.
void Remember(CWnd* frame, CControlBar* bar)
{
    auto& bars = SiteBars()[frame->GetSafeHwnd()];
    if (std::find(bars.begin(), bars.end(), bar) == bars.end()) {
        bars.push_back(bar);
    }
    bar->m_pDockSite = frame;
}


// Where the profile lives.
struct ProfileKey {
    // Both fields are shared by every CDockState; SetProfileKey replaces them.
    HKEY root = HKEY_CURRENT_USER;
    std::string subKey = "Software\\Nuvex\\Workbench";
};
ProfileKey& Profile()
{
    static ProfileKey key;
    return key;
}

// For a subkey S, a profile Main and a part Bar2, this gives S\Main-Bar2. Each bar therefore gets
// a sibling key beside the Summary key.
std::string SectionKey(LPCSTR profileName, const char* part)
{
    return Profile().subKey + "\\" + profileName + "-" + part;
}

// The int is stored as its 32-bit pattern. -1 is written as the DWORD 0xFFFFFFFF, and ReadInt's
// cast turns it back into -1, so negative rows and screen positions survive a round trip.
bool WriteInt(HKEY key, const char* name, int value)
{
    const auto data = static_cast<DWORD>(value);
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
           ERROR_SUCCESS;
}

// On any failure *value is left untouched. A value of another type, or one not exactly four bytes
// long, counts as missing even when the name exists.
bool ReadInt(HKEY key, const char* name, int* value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data)) {
        return false;
    }
    *value = static_cast<int>(data);
    return true;
}

// A bar counts as floating only when its dock bar says so and that dock bar's parent really is a
// mini dock frame. A side-docked bar, or one never docked, gives nullptr.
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
    // Looked up before the removal, because RemoveControlBar clears m_pDockBar, after which
    // FloatingFrameOf would answer nullptr.
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    from->RemoveControlBar(bar);
    // DestroyWindow ends in PostNcDestroy, which deletes the frame, so `floating` is not touched
    // after it. A frame that still holds bars is shrunk to fit them instead.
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
    // A dock site that is not a CFrameWnd, or whose floating class cannot be created dynamically
    // (no m_pfnCreateObject), gets the plain mini dock frame.
    auto* site = dynamic_cast<CFrameWnd*>(frame);
    const CRuntimeClass* type = site != nullptr ? site->m_pFloatingFrameClass : nullptr;
    if (type != nullptr && type->IsDerivedFrom(RUNTIME_CLASS(CMiniDockFrameWnd)) && type->m_pfnCreateObject != nullptr) {
        return static_cast<CMiniDockFrameWnd*>(type->CreateObject());
    }
    return new CMiniDockFrameWnd();
}

} // namespace

// CDockBar -------------------------------------------------------------------------------

CDockBar::~CDockBar()
{
    // Only the bars' back pointers are cleared, so they no longer refer to this dock bar. The bars
    // themselves are not destroyed here.
    for (const auto& row : m_rows) {
        for (CControlBar* bar : row) {
            bar->m_pDockBar = nullptr;
        }
    }
}

BOOL CDockBar::Create(CWnd* parent, DWORD alignStyle, UINT id)
{
    // Only the alignment bits are kept; IsHorizontal and the style that DockControlBar gives a
    // docked bar come from them.
    m_dwStyle = alignStyle & CBRS_ALIGN_ANY;
    SetBorders(0, 0, 0, 0);
    // The zero rectangle is replaced once the frame's RepositionBars sends WM_SIZEPARENT.
    // COLOR_BTNFACE + 1 is the Win32 way of naming a system colour as a class brush.
    return CWnd::CreateEx(0, AfxRegisterWndClass(0, nullptr, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1))),
                          nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0),
                          parent, id);
}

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
        RemoveControlBar(bar);
    }
    // A row of -1, or one past the end, opens a new last row. With two rows, row 5 becomes row 2.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) {
        m_rows.emplace_back();
        row = static_cast<int>(m_rows.size()) - 1;
    }
    auto& line = m_rows[static_cast<size_t>(row)];
    // A column out of range appends at the row's end, and column 0 inserts in front. The bars
    // after the insertion point shift one place right.
    const auto at = column < 0 || column > static_cast<int>(line.size()) ? line.end() : line.begin() + column;
    line.insert(at, bar);
    bar->m_pDockBar = this;
    // The bar takes this side's orientation and leaves any floating state.
    const DWORD kept = bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    bar->SetBarStyle(kept | (IsFloatingDockBar() ? (CBRS_ALIGN_TOP | CBRS_FLOATING) : m_dwStyle));
    // Only a side dock is remembered, so a double click on a floating caption returns the bar to
    // the last side it sat on.
    if (!IsFloatingDockBar()) {
        bar->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    }
    LayoutBars();
}

// At most one occurrence is removed. A row left empty is erased, so the rows below it move up by
// one index. A bar that is not here gives FALSE and keeps its m_pDockBar.
BOOL CDockBar::RemoveControlBar(CControlBar* bar)
{
    for (auto row = m_rows.begin(); row != m_rows.end(); ++row) {
        auto it = std::find(row->begin(), row->end(), bar);
        if (it != row->end()) {
            row->erase(it);
            if (row->empty()) {
                m_rows.erase(row);
            }
            bar->m_pDockBar = nullptr;
            return TRUE;
        }
    }
    return FALSE;
}

// When the bar is not found, *row and *column are left as they were.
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

// Rows stack across the side, and the longest row sets the length. Take two horizontal rows: one
// of 100x24 and 80x30 bars, one of a single 50x20 bar. The first row is 30 thick and 180 long, the
// second 20 thick, giving (180, 50). Hidden bars take no room.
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
            const CSize size = IsFloatingDockBar() ? bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                                                   : bar->CalcFixedLayout(FALSE, horizontal);
            rowThickness = std::max<int>(rowThickness, horizontal ? size.cy : size.cx);
            rowLength += horizontal ? size.cx : size.cy;
        }
        thickness += rowThickness;
        length = std::max(length, rowLength);
    }
    // With stretch, a length of 32767 lets the dock bar span the whole side of the frame.
    if (stretch) {
        length = 32767;
    }
    return horizontal ? CSize(length, thickness) : CSize(thickness, length);
}

// Sizes are measured exactly as in CalcFixedLayout, so the bars fill the size that was reported.
// Positions are relative to this dock bar's client area, and each row starts where the previous
// row's thickest bar ended.
void CDockBar::LayoutBars()
{
    const BOOL horizontal = IsHorizontal();
    int offset = 0;
    for (const auto& row : m_rows) {
        int rowThickness = 0;
        int along = 0;
        for (CControlBar* bar : row) {
            if ((bar->GetStyle() & WS_VISIBLE) == 0) {
                continue;
            }
            const CSize size = IsFloatingDockBar() ? bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH)
                                                   : bar->CalcFixedLayout(FALSE, horizontal);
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

LRESULT CDockBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // RepositionBars sends this to each bar child. A non-null hDWP means a real layout rather than
    // a size query, so only then are the bars moved.
    if (message == WM_SIZEPARENT) {
        auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
        // An empty side takes no room and stays visible for later bars.
        if (layout != nullptr && GetDockedCount() > 0) {
            OnSizeParent(layout);
            if (layout->hDWP != nullptr) {
                LayoutBars();
            }
        } else if (layout != nullptr && layout->hDWP != nullptr) {
            // An empty side is moved to a zero-size rectangle at the corner of the remaining area,
            // so it claims no space but keeps existing.
            CRect none(layout->rect.left, layout->rect.top, layout->rect.left, layout->rect.top);
            AfxRepositionWindow(layout, m_hWnd, &none);
        }
        return 0;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

// CMiniFrameWnd, CMiniDockFrameWnd --------------------------------------------------------

BOOL CMiniFrameWnd::Create(LPCSTR title, DWORD style, const RECT& rect, CWnd* owner)
{
    // A popup tool window owned by `owner`, so it stays above the owner and shows no taskbar
    // button.
    return CWnd::CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(CS_DBLCLKS), title, style | WS_POPUP, rect.left,
                          rect.top, rect.right - rect.left, rect.bottom - rect.top,
                          owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
}

BOOL CMiniDockFrameWnd::Create(CWnd* dockSite, DWORD barStyle)
{
    (void)barStyle;
    m_pDockSite = dockSite;
    // The 100x50 size holds only until RecalcLayout sizes the frame round its bars.
    if (!CMiniFrameWnd::Create(nullptr, WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | MFS_THICKFRAME | MFS_4THICKFRAME,
                               CRect(0, 0, 100, 50), dockSite)) {
        return FALSE;
    }
    if (!m_wndDockBar.Create(this, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT)) {
        return FALSE;
    }
    // The floating bars' commands go where they went while docked.
    m_wndDockBar.SetOwner(dockSite);
    return TRUE;
}

// Filtered from the dock site's list, so the order is the order in which bars were registered, not
// row order. m_pDockSite must be set, which Create does.
std::vector<CControlBar*> CMiniDockFrameWnd::Bars() const
{
    std::vector<CControlBar*> bars;
    for (CControlBar* bar : AfxDockedBars(m_pDockSite)) {
        if (bar->m_pDockBar == &m_wndDockBar) {
            bars.push_back(bar);
        }
    }
    return bars;
}

void CMiniDockFrameWnd::EndDrag(bool drop)
{
    if (!m_dragging) {
        return;
    }
    // The flag clears before capture is released, so the WM_CAPTURECHANGED that the release sends
    // finds no drag to end. The outline is drawn by inversion, so drawing it again erases it.
    m_dragging = false;
    AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
    if (!drop) {
        return;
    }
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const CPoint dropPoint(cursor.x, cursor.y);
    CWnd* site = m_pDockSite;
    // The frame may go away once its last bar docks: nothing of it is used
    // after the first drop.
    const std::vector<CControlBar*> bars = Bars();
    CRect frame;
    GetWindowRect(&frame);
    for (CControlBar* bar : bars) {
        // A bar that stays afloat puts the frame where the drag took it:
        // the drop moves the bar's top-left, which sits inside the frame.
        CRect barRect;
        bar->GetWindowRect(&barRect);
        // With the drag started at (500,300) and the frame's left edge at 400, a bar at 404 gets
        // start.x 504. Dropping at x = 600 puts the floating frame at 404 + 600 - 504 = 500. That
        // is the old left edge plus the cursor's 100-pixel move.
        const CPoint start(m_dragStart.x + barRect.left - frame.left, m_dragStart.y + barRect.top - frame.top);
        AfxDropControlBar(site, bar, dropPoint, start);
    }
}

// With a frame of (100,100)-(300,200), the point (103,195) lies in the bottom-left 8-pixel band
// and gives HTBOTTOMLEFT. Points on an edge but outside a corner give HTNOWHERE, leaving them to
// the default handling.
LRESULT CMiniDockFrameWnd::CornerAt(CPoint screen) const
{
    // The corners take this many pixels of each side.
    constexpr int kCorner = 8;
    CRect frame;
    GetWindowRect(&frame);
    if (!frame.PtInRect(screen)) {
        return HTNOWHERE;
    }
    const bool left = screen.x < frame.left + kCorner;
    const bool right = screen.x >= frame.right - kCorner;
    const bool top = screen.y < frame.top + kCorner;
    const bool bottom = screen.y >= frame.bottom - kCorner;
    if (top && left) {
        return HTTOPLEFT;
    }
    if (top && right) {
        return HTTOPRIGHT;
    }
    if (bottom && left) {
        return HTBOTTOMLEFT;
    }
    if (bottom && right) {
        return HTBOTTOMRIGHT;
    }
    return HTNOWHERE;
}

void CMiniDockFrameWnd::SizeByCorner()
{
    CRect frame;
    GetWindowRect(&frame);
    CRect sized = frame;
    // Each dynamic bar gets the corner and the current frame rectangle, and CalcDynamicLayout
    // adjusts m_rectFloatSizing. The last dynamic bar's rectangle is the one kept. Without a
    // dynamic bar only RecalcLayout runs.
    for (CControlBar* bar : Bars()) {
        if ((bar->GetBarStyle() & CBRS_SIZE_DYNAMIC) == 0) {
            continue;
        }
        bar->m_nFloatSizingHit = m_cornerSizing;
        bar->m_rectFloatSizing = frame;
        bar->CalcDynamicLayout(0, LM_HORZ);
        sized = bar->m_rectFloatSizing;
    }
    // The frame's top-left follows a top or left corner; RecalcLayout then
    // sizes it round its bars.
    if (sized.TopLeft() != frame.TopLeft()) {
        SetWindowPos(nullptr, sized.left, sized.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RecalcLayout();
}

void CMiniDockFrameWnd::EndCornerSizing()
{
    if (m_cornerSizing == 0) {
        return;
    }
    // The hit is cleared on the bars as well, so their later CalcDynamicLayout calls do not size
    // by this corner. Capture is released only if this frame still has it.
    m_cornerSizing = 0;
    for (CControlBar* bar : Bars()) {
        bar->m_nFloatSizingHit = 0;
    }
    if (::GetCapture() == m_hWnd) {
        ReleaseCapture();
    }
}

void CMiniDockFrameWnd::RecalcLayout()
{
    // The caption shows the title of the first bar that floats here.
    const std::vector<CControlBar*> bars = Bars();
    if (!bars.empty()) {
        CString title;
        bars.front()->GetWindowText(title);
        CString current;
        GetWindowText(current);
        // The text is set only when it differs, which avoids needless caption updates on every
        // layout.
        if (current != title) {
            SetWindowText(title);
        }
    }
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    // The client size is held at 1x1 or more, so an empty frame keeps a valid size.
    // AdjustWindowRectEx then adds the caption and borders.
    CRect outer(0, 0, std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    // SWP_NOMOVE keeps the frame's position; a corner sizing moves it beforehand in SizeByCorner.
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    GetClientRect(&client);
    m_wndDockBar.MoveWindow(&client);
    m_wndDockBar.LayoutBars();
}

LRESULT CMiniDockFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: {
        // Closing hides the bars; the frame stays for them.
        for (CControlBar* bar : AfxDockedBars(m_pDockSite)) {
            if (bar->m_pDockBar == &m_wndDockBar) {
                bar->ShowWindow(SW_HIDE);
            }
        }
        // The message is not passed on, so the frame is not destroyed. AfxShowControlBar can show
        // it and its bars again.
        ShowWindow(SW_HIDE);
        return 0;
    }
    case WM_NCHITTEST: {
        const LRESULT corner = CornerAt(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        // The corners count only for a frame with a thick sizing border; otherwise the hit test
        // falls through to the default.
        if (corner != HTNOWHERE && (GetStyle() & (MFS_THICKFRAME | MFS_4THICKFRAME)) != 0) {
            return corner;
        }
        break;
    }
    case WM_NCLBUTTONDOWN:
        if ((wParam == static_cast<WPARAM>(HTTOPLEFT) || wParam == static_cast<WPARAM>(HTTOPRIGHT) ||
             wParam == static_cast<WPARAM>(HTBOTTOMLEFT) || wParam == static_cast<WPARAM>(HTBOTTOMRIGHT)) &&
            m_pDockSite != nullptr) {
            // The corner drag is run here with captured mouse messages instead of the system's own
            // sizing. Returning 0 keeps the default handling from starting.
            m_cornerSizing = static_cast<int>(wParam);
            m_sizingCursor = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            SetCapture();
            return 0;
        }
        if (wParam == static_cast<WPARAM>(HTCAPTION) && m_pDockSite != nullptr) {
            m_dragging = true;
            // m_dragStart is in screen coordinates, like the later GetCursorPos readings. The
            // window itself does not move during the drag.
            m_dragStart = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            GetWindowRect(&m_dragOutline);
            SetCapture();
            AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_cornerSizing != 0) {
            // Sizing the frame moves it under the cursor, which sends a
            // mouse move of its own: only a cursor that moved sizes again.
            POINT cursor{};
            ::GetCursorPos(&cursor);
            if (cursor.x != m_sizingCursor.x || cursor.y != m_sizingCursor.y) {
                m_sizingCursor = CPoint(cursor.x, cursor.y);
                SizeByCorner();
            }
            return 0;
        }
        if (m_dragging) {
            POINT cursor{};
            ::GetCursorPos(&cursor);
            CRect moved;
            GetWindowRect(&moved);
            // The window has not moved, so its rectangle shifted by the cursor's travel is where
            // the frame would go.
            moved.OffsetRect(cursor.x - m_dragStart.x, cursor.y - m_dragStart.y);
            // The old outline is inverted once more to erase it, then the new one is drawn.
            // Skipping unchanged rectangles keeps the outline from flickering.
            if (moved != m_dragOutline) {
                AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
                m_dragOutline = moved;
                AfxDrawDragTracker(m_pDockSite, m_dragOutline, kDragOutline);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_cornerSizing != 0) {
            SizeByCorner();
            EndCornerSizing();
            return 0;
        }
        if (m_dragging) {
            EndDrag(true);
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // lParam names the window gaining capture. When another window takes it, sizing and
        // dragging end without a drop.
        if (m_cornerSizing != 0 && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            EndCornerSizing();
        }
        if (m_dragging && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            EndDrag(false);
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == static_cast<WPARAM>(HTCAPTION)) {
            // A double click on the caption puts the bars back where they were docked.
            CWnd* site = m_pDockSite;
            // The bars are collected first because docking them empties this frame and may destroy
            // it. `site` is copied for that same reason.
            std::vector<CControlBar*> bars;
            for (CControlBar* bar : AfxDockedBars(site)) {
                if (bar->m_pDockBar == &m_wndDockBar) {
                    bars.push_back(bar);
                }
            }
            for (CControlBar* bar : bars) {
                // A bar never docked at a side has an MRU id that may be 0. AfxDockControlBar then
                // takes the first side the bar accepts.
                AfxDockControlBar(site, bar, bar->m_uMRUDockID);
            }
            return 0;
        }
        break;
    default: break;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

// Floating frames are heap objects made by NewFloatingFrame, and this deletes each one when its
// window goes.
void CMiniDockFrameWnd::PostNcDestroy() { delete this; }

// Frame operations ------------------------------------------------------------------------

void AfxEnableDocking(CWnd* frame, DWORD style)
{
    if (frame == nullptr) {
        return;
    }
    // A side not asked for, or one that already has a dock bar, is skipped, so a second call adds
    // no duplicates. m_bAutoDelete has the bar delete itself with its window; a failed Create is
    // deleted here instead.
    for (const SideInfo& side : kSides) {
        if ((style & side.align) == 0 || AfxGetDockBar(frame, side.id) != nullptr) {
            continue;
        }
        auto* dock = new CDockBar();
        dock->m_bAutoDelete = TRUE;
        if (!dock->Create(frame, side.align, side.id)) {
            delete dock;
        }
    }
}

CDockBar* AfxGetDockBar(CWnd* frame, UINT id)
{
    if (frame == nullptr) {
        return nullptr;
    }
    // FromHandlePermanent answers only for windows with a framework object, so a plain child that
    // happens to share the id gives nullptr.
    CWnd* child = CWnd::FromHandlePermanent(::GetDlgItem(frame->GetSafeHwnd(), static_cast<int>(id)));
    return child != nullptr && child->IsKindOf(RUNTIME_CLASS(CDockBar)) ? static_cast<CDockBar*>(child) : nullptr;
}

void AfxDrawDragTracker(CWnd* frame, const CRect& screenRect, int thickness)
{
    if (frame == nullptr || frame->GetSafeHwnd() == nullptr || screenRect.IsRectEmpty()) {
        return;
    }
    CRect window;
    frame->GetWindowRect(&window);
    CRect outline = screenRect;
    // The rectangle arrives in screen coordinates and is shifted into the frame's window
    // coordinates, which DCX_WINDOW drawing uses.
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
            // The side strips start below the top strip and end above the bottom strip, so no
            // pixel is inverted twice. A pixel inverted twice would cancel. For a 200x100 outline
            // with thickness 3, the side strips are 94 pixels tall.
            const int t = std::min({thickness, outline.Width() / 2, outline.Height() / 2});
            ::PatBlt(dc, outline.left, outline.top, outline.Width(), t, PATINVERT);
            ::PatBlt(dc, outline.left, outline.bottom - t, outline.Width(), t, PATINVERT);
            ::PatBlt(dc, outline.left, outline.top + t, t, outline.Height() - 2 * t, PATINVERT);
            ::PatBlt(dc, outline.right - t, outline.top + t, t, outline.Height() - 2 * t, PATINVERT);
        }
    }
    if (brush != nullptr) {
        ::DeleteObject(brush);
    }
    if (pattern != nullptr) {
        ::DeleteObject(pattern);
    }
    ::ReleaseDC(frame->GetSafeHwnd(), dc);
}

void AfxRecalcBarLayout(CWnd* frame)
{
    if (frame != nullptr && frame->GetSafeHwnd() != nullptr) {
        // Each bar child in the control bar id range gets WM_SIZEPARENT, which is how the dock
        // bars claim their sides.
        frame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, kPaneFirst);
    }
}

BOOL AfxDockControlBar(CWnd* frame, CControlBar* bar, UINT dockBarId, LPCRECT rect)
{
    if (frame == nullptr || bar == nullptr || bar->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    CDockBar* dock = nullptr;
    for (const SideInfo& side : kSides) {
        // With a dockBarId of 0, a bar that accepts left and right docks left, since left comes
        // first in kSides. A side the bar rejects, or one without a dock bar, gives FALSE.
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
    // Registered before docking, so the bar shows up in AfxDockedBars for saving and for its
    // floating frame.
    Remember(frame, bar);
    (void)rect; // bars dock in a new row at the side's far edge
    int row = -1;
    // A row of -1 always starts a new last row on that side.
    dock->DockControlBar(bar, row);
    bar->ShowWindow(SW_SHOWNA);
    AfxRecalcBarLayout(frame);
    return TRUE;
}

BOOL AfxFloatControlBar(CWnd* frame, CControlBar* bar, CPoint screen, DWORD style)
{
    if (frame == nullptr || bar == nullptr || bar->GetSafeHwnd() == nullptr) {
        return FALSE;
    }
    Remember(frame, bar);
    // A bar already floating keeps its frame and is only moved. Otherwise a new frame takes it,
    // and DockControlBar undocks it from where it was.
    CMiniDockFrameWnd* floating = FloatingFrameOf(bar);
    if (floating == nullptr) {
        floating = NewFloatingFrame(frame);
        if (floating == nullptr || !floating->Create(frame, style)) {
            // The window was never created, so PostNcDestroy will not delete the object; it is
            // deleted here.
            delete floating;
            return FALSE;
        }
        floating->m_wndDockBar.DockControlBar(bar);
    }
    bar->ShowWindow(SW_SHOWNA);
    floating->RecalcLayout();
    // `screen` becomes the floating frame's top-left corner.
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
    if (CMiniDockFrameWnd* floating = FloatingFrameOf(bar)) {
        // The frame is hidden as a whole, which also hides any other bars floating in it.
        floating->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
        floating->RecalcLayout();
    }
    AfxRecalcBarLayout(frame);
}

void AfxDropControlBar(CWnd* frame, CControlBar* bar, CPoint drop, CPoint from)
{
    if (frame == nullptr || bar == nullptr) {
        return;
    }
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // A drop outside the client area always floats. Inside it, the sides are tried top, bottom,
    // left, right, and the first near enough that the bar accepts wins.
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
    // The bar's top-left moves by the distance from `from` to `drop`. For a bar that floats
    // already, that point places its frame.
    AfxFloatControlBar(frame, bar, CPoint(barRect.left + drop.x - from.x, barRect.top + drop.y - from.y));
}

void AfxForgetControlBar(CControlBar* bar)
{
    for (auto& [frame, bars] : SiteBars()) {
        // Erase-remove drops every entry of the bar; the map keys of frames left without bars
        // stay.
        bars.erase(std::remove(bars.begin(), bars.end(), bar), bars.end());
    }
}

std::vector<CControlBar*> AfxDockedBars(CWnd* frame)
{
    if (frame == nullptr) {
        return {};
    }
    auto it = SiteBars().find(frame->GetSafeHwnd());
    // A copy is returned, so callers may dock, float or forget bars while looping over it.
    return it == SiteBars().end() ? std::vector<CControlBar*>{} : it->second;
}

// Bar layout ---------------------------------------------------------------------------------

void CDockState::SetProfileKey(HKEY root, LPCSTR subKey)
{
    Profile().root = root;
    Profile().subKey = subKey != nullptr ? subKey : "";
}

// Writes a Summary key holding the count, then one key per bar with eight DWORD values. The first
// failure stops the save with FALSE, keeping whatever was already written.
BOOL CDockState::SaveState(LPCSTR profileName) const
{
    if (profileName == nullptr) {
        return FALSE;
    }
    HKEY summary = nullptr;
    if (RegCreateKeyA(Profile().root, SectionKey(profileName, "Summary").c_str(), &summary) != ERROR_SUCCESS) {
        return FALSE;
    }
    bool written = WriteInt(summary, "Bars", static_cast<int>(m_arrBarInfo.size()));
    RegCloseKey(summary);
    for (size_t i = 0; i < m_arrBarInfo.size() && written; ++i) {
        const CControlBarInfo& info = m_arrBarInfo[i];
        HKEY key = nullptr;
        const std::string part = "Bar" + std::to_string(i);
        if (RegCreateKeyA(Profile().root, SectionKey(profileName, part.c_str()).c_str(), &key) != ERROR_SUCCESS) {
            return FALSE;
        }
        written = WriteInt(key, "BarID", static_cast<int>(info.m_nBarID)) &&
                  WriteInt(key, "Visible", info.m_bVisible ? 1 : 0) &&
                  WriteInt(key, "Floating", info.m_bFloating ? 1 : 0) &&
                  WriteInt(key, "DockBarID", static_cast<int>(info.m_uDockBarID)) &&
                  WriteInt(key, "XPos", info.m_pointPos.x) && WriteInt(key, "YPos", info.m_pointPos.y) &&
                  WriteInt(key, "Row", info.m_nRow) && WriteInt(key, "Column", info.m_nColumn);
        RegCloseKey(key);
    }
    return written ? TRUE : FALSE;
}

// The entries are read into `loaded`, and m_arrBarInfo is replaced only when every bar key was
// read in full. Any failure leaves the state as it was.
BOOL CDockState::LoadState(LPCSTR profileName)
{
    if (profileName == nullptr) {
        return FALSE;
    }
    HKEY summary = nullptr;
    if (RegOpenKeyA(Profile().root, SectionKey(profileName, "Summary").c_str(), &summary) != ERROR_SUCCESS) {
        return FALSE;
    }
    int count = 0;
    const bool counted = ReadInt(summary, "Bars", &count);
    RegCloseKey(summary);
    // A damaged count is refused rather than trusted.
    if (!counted || count < 0 || count > 1024) {
        return FALSE;
    }
    std::vector<CControlBarInfo> loaded(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        HKEY key = nullptr;
        const std::string part = "Bar" + std::to_string(i);
        if (RegOpenKeyA(Profile().root, SectionKey(profileName, part.c_str()).c_str(), &key) != ERROR_SUCCESS) {
            return FALSE;
        }
        CControlBarInfo& info = loaded[static_cast<size_t>(i)];
        int id = 0;
        int visible = 0;
        int floating = 0;
        int dock = 0;
        const bool complete = ReadInt(key, "BarID", &id) && ReadInt(key, "Visible", &visible) &&
                              ReadInt(key, "Floating", &floating) && ReadInt(key, "DockBarID", &dock) &&
                              ReadInt(key, "XPos", &info.m_pointPos.x) && ReadInt(key, "YPos", &info.m_pointPos.y) &&
                              ReadInt(key, "Row", &info.m_nRow) && ReadInt(key, "Column", &info.m_nColumn);
        RegCloseKey(key);
        if (!complete) {
            return FALSE;
        }
        info.m_nBarID = static_cast<UINT>(id);
        info.m_bVisible = visible != 0;
        info.m_bFloating = floating != 0;
        info.m_uDockBarID = static_cast<UINT>(dock);
    }
    m_arrBarInfo = std::move(loaded);
    return TRUE;
}

void AfxGetDockState(CWnd* frame, CDockState& state)
{
    state.Clear();
    // One entry per registered bar, in registration order. For a bar not in any dock bar, the dock
    // id, row, column and position stay as CControlBarInfo sets them.
    for (CControlBar* bar : AfxDockedBars(frame)) {
        CControlBarInfo info;
        info.m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
        info.m_bVisible = (bar->GetStyle() & WS_VISIBLE) != 0 ? TRUE : FALSE;
        if (CDockBar* dock = bar->m_pDockBar) {
            info.m_uDockBarID = static_cast<UINT>(dock->GetDlgCtrlID());
            info.m_bFloating = dock->IsFloatingDockBar() ? TRUE : FALSE;
            dock->FindBar(bar, &info.m_nRow, &info.m_nColumn);
            if (info.m_bFloating) {
                CRect where;
                // The stored position is the floating frame's top-left, which AfxSetDockState
                // passes back to AfxFloatControlBar.
                dock->GetParent()->GetWindowRect(&where);
                info.m_pointPos = CPoint(where.left, where.top);
            }
        }
        state.m_arrBarInfo.push_back(info);
    }
}

void AfxSetDockState(CWnd* frame, const CDockState& state)
{
    const std::vector<CControlBar*> bars = AfxDockedBars(frame);
    // Bars are matched by control id, and the first registered bar with that id wins. Saved ids
    // with no bar are skipped.
    auto barOf = [&](UINT id) -> CControlBar* {
        for (CControlBar* bar : bars) {
            if (static_cast<UINT>(bar->GetDlgCtrlID()) == id) {
                return bar;
            }
        }
        return nullptr;
    };
    // Rows and columns in order, so that each bar lands where it was.
    std::vector<const CControlBarInfo*> order;
    for (const CControlBarInfo& info : state.m_arrBarInfo) {
        order.push_back(&info);
    }
    // Placing bars in row and column order rebuilds the rows. Take saved places (0,0), (0,1) and
    // (1,0) on an empty side. The first opens row 0, the second joins it at column 1, and the
    // third opens row 1.
    std::stable_sort(order.begin(), order.end(), [](const CControlBarInfo* a, const CControlBarInfo* b) {
        return a->m_nRow != b->m_nRow ? a->m_nRow < b->m_nRow : a->m_nColumn < b->m_nColumn;
    });
    for (const CControlBarInfo* info : order) {
        CControlBar* bar = barOf(info->m_nBarID);
        if (bar == nullptr) {
            continue;
        }
        if (info->m_bFloating) {
            AfxFloatControlBar(frame, bar, info->m_pointPos);
        } else if (CDockBar* dock = AfxGetDockBar(frame, info->m_uDockBarID)) {
            const int row = info->m_nRow;
            const int column = info->m_nColumn;
            // DockControlBar alone does not register the bar with the site, so Remember does it
            // here.
            Remember(frame, bar);
            dock->DockControlBar(bar, row, column);
        }
        // Visibility is set last because floating a bar shows it.
        AfxShowControlBar(frame, bar, info->m_bVisible);
    }
    // The direct DockControlBar calls do not lay out the frame, so this runs once after every bar
    // is placed.
    AfxRecalcBarLayout(frame);
}
