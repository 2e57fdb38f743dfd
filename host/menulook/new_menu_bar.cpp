// The menu bar's buttons, creation, its hold on the frame's menu and on the
// frame and MDI client windows, and its layout in rows.
#include "host/menulook/new_menu_bar.h"

#include <algorithm>
#include <map>

#include "host/menulook/menu_drawing.h"
#include "host/menulook/menu_library.h"
#include "platform/framework/bars/docking.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/framework/docview/mdi.h"

// Registers CNewMenuBar as a dynamic class derived from CControlBar, so casts through the
// framework's runtime class checks can recognise the bar.
IMPLEMENT_DYNAMIC(CNewMenuBar, CControlBar)

namespace {

// Stands for "no limit" along the bar: it is the width used to lay every button in one row, and
// the length a docked bar reports so that it fills its whole dock row.
constexpr int kLongest = 32767;
// Upper bound on either side of the size CalcLayout returns, applied after the base bar's minimum.
constexpr int kLayoutClamp = 0x7F00;
// Pixels a gripper adds to the frame and border overhead that GetDockedLength subtracts.
constexpr int kGripperExtra = 7;
// Splits the style passed to CreateEx: these bits become the bar's m_dwStyle, and the rest become
// the window style.
constexpr DWORD kBarStyleBits = 0x0040FFFF;

// The bar of a frame or MDI client window.
std::map<HWND, CNewMenuBar*>& BarMap()
{
    // One entry per subclassed window. A frame and its MDI client both map to the same bar, so the
    // two shared window procedures can find the object to forward to.
    static std::map<HWND, CNewMenuBar*> map;
    return map;
}

// Returns null for a window that was never subclassed, or whose entry was erased on WM_DESTROY.
CNewMenuBar* BarOf(HWND window)
{
    auto it = BarMap().find(window);
    return it != BarMap().end() ? it->second : nullptr;
}

// The window procedure put on the frame. Once its entry is gone the message is swallowed with 0,
// because the previous procedure is known only to the bar.
LRESULT MenuBarFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CNewMenuBar* bar = BarOf(window);
    return bar != nullptr ? bar->OnFrameMessage(window, message, wParam, lParam) : 0;
}

// The MDI client's counterpart of MenuBarFrameProc, with the same routing and the same 0 when no
// bar is mapped.
LRESULT MenuBarMDIClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CNewMenuBar* bar = BarOf(window);
    return bar != nullptr ? bar->OnMDIClientMessage(window, message, wParam, lParam) : 0;
}

// True only for a frame object of the MDI class that already has a client window; a plain frame,
// or a handle with no permanent object, gives false.
bool IsMdiFrame(HWND frame)
{
    auto* wnd = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frame));
    return wnd != nullptr && wnd->m_hWndMDIClient != nullptr;
}

// Null for anything other than an MDI frame object, so OnCreate subclasses a client only for MDI
// frames.
HWND MdiClientOf(HWND frame)
{
    auto* wnd = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frame));
    return wnd != nullptr ? wnd->m_hWndMDIClient : nullptr;
}

} // namespace

// Buttons ------------------------------------------------------------------------------------------

void CMenuBarItem::GetRect(CRect& out, BOOL vertical) const
{
    // A horizontal bar uses the stored rectangle unchanged.
    if (!vertical) {
        out = m_rect;
        return;
    }
    // A vertical bar transposes the rectangle: the stored x becomes y and the stored width becomes
    // the height. For example, (10,0,60,20) becomes (0,10,20,60).
    out = CRect(m_rect.top, m_rect.left, m_rect.top + m_rect.Height(), m_rect.left + m_rect.Width());
}

BOOL CMenuBarItem::HitTest(POINT point, BOOL vertical) const
{
    CRect r;
    GetRect(r, vertical);
    // Uses the same horizontal or vertical geometry as drawing does, so a click matches what is
    // shown.
    return r.PtInRect(point);
}

// The popup that the button's position in the bar's menu opens, or null for a plain command.
HMENU CMenuBarButton::GetSubMenu(HWND) { return ::GetSubMenu(m_menu, m_position); }

// The command id at that position; for a position holding a submenu, the platform's lookup gives
// no command id.
UINT CMenuBarButton::GetID(HWND) { return ::GetMenuItemID(m_menu, m_position); }

CMenuBarSysButton::CMenuBarSysButton(UINT_PTR bitmap, UINT id) : m_bitmap(bitmap), m_id(id)
{
    BITMAP info{};
    // Values up to 11, and -1, are taken as codes rather than bitmap handles. Only a real handle
    // that GetObjectA can read is sized from its bitmap, with 2 pixels of padding on each side;
    // for example, a 16x14 bitmap gives 20x18.
    if (bitmap > 11 && bitmap != static_cast<UINT_PTR>(-1) &&
        GetObjectA(reinterpret_cast<HBITMAP>(bitmap), sizeof info, &info) != 0) {
        m_rect = CRect(0, 0, info.bmWidth + 4, info.bmHeight + 4);
    } else {
        // Code values, or a handle that cannot be read, get the system's menu-bar button size.
        m_rect = CRect(0, 0, GetSystemMetrics(SM_CXMENUSIZE), GetSystemMetrics(SM_CYMENUSIZE));
    }
}

void CMenuBarSysButton::GetRect(CRect& out, BOOL vertical) const
{
    // Unlike CMenuBarItem::GetRect, only the origin is transposed and the width and height stay as
    // they are, so the glyph keeps its shape on a vertical bar.
    out = vertical ? CRect(m_rect.top, m_rect.left, m_rect.top + m_rect.Width(), m_rect.left + m_rect.Height())
                   : m_rect;
}

HMENU CMenuBarSysButton::GetSubMenu(HWND frame)
{
    // Only code 1, the button RebuildItems puts first for a maximised MDI child, opens a menu:
    // that child's system menu. Every other code is a plain command button.
    if (m_bitmap != 1) {
        return nullptr;
    }
    HWND child = CNewMenuBar::GetActiveMDIChild(frame);
    return child != nullptr ? GetSystemMenu(child, FALSE) : nullptr;
}

// The bar ---------------------------------------------------------------------------------------------

UINT CNewMenuBar::WM_GETMENU() { return CNewMenu::WM_GETMENU(); }

UINT CNewMenuBar::WM_REMOVEMENU()
{
    // Registered once on first use; the platform gives every caller of the same name the same
    // message number.
    static const UINT message = RegisterWindowMessageA("CNewMenuBar::WM_REMOVEMENU");
    return message;
}

CNewMenuBar::CNewMenuBar()
{
    // The default borders Create passes to CreateEx: 3 pixels on the left and 1 at the bottom.
    m_cxLeftBorder = 3;
    m_cxRightBorder = 0;
    m_cyTopBorder = 0;
    m_cyBottomBorder = 1;
    // Registers both messages at construction, so their numbers exist before the frame procedure
    // compares against them.
    WM_GETMENU();
    WM_REMOVEMENU();
}

CNewMenuBar::~CNewMenuBar()
{
    // Runs before the map entries are erased. A handle already cleared by WM_DESTROY is skipped,
    // so nothing is erased twice.
    DeleteItems();
    if (m_frame != nullptr) {
        BarMap().erase(m_frame);
    }
    if (m_client != nullptr) {
        BarMap().erase(m_client);
    }
}

BOOL CNewMenuBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // The borders travel to CreateEx packed in a CRect as left, top, right, bottom; they are not a
    // window rectangle.
    return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

BOOL CNewMenuBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    // Applied before creation so the first non-client size calculation already uses them.
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    m_dwStyle = style & kBarStyleBits;
    if (id == kMenuBarId) {
        // The bar created with the library's own menu-bar id also hides in place.
        m_dwStyle |= CBRS_HIDE_INPLACE;
    }
    // Double clicks are enabled, and the class brush is the button-face colour.
    const CString className = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW),
                                                  reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)),
                                                  nullptr);
    // Created with an empty rectangle; the frame's layout later sizes it through CalcFixedLayout
    // and CalcDynamicLayout.
    return CWnd::CreateEx(0, className, "Menu Bar", (style & ~kBarStyleBits) | controlStyle, CRect(0, 0, 0, 0),
                          parent, id);
}

int CNewMenuBar::OnCreate(CREATESTRUCTA*)
{
    // Newer systems are told to hide focus rectangles and accelerator underlines from the start.
    if (MenuLibrary().osStyle > kOsStyleNt4) {
        SendMessage(WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    }
    CWnd* parent = GetParent();
    if (parent == nullptr) {
        return 0;
    }
    // The parent acts as the bar's owner and dock site. Its procedure is replaced by
    // MenuBarFrameProc, and the old one is kept for passing messages on.
    SetOwner(parent);
    m_pDockSite = parent;
    m_frame = parent->GetSafeHwnd();
    // The map entry must exist before the procedure is swapped. Otherwise a message arriving
    // between the two steps would find no bar and be swallowed.
    BarMap()[m_frame] = this;
    m_framePrevious = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(m_frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuBarFrameProc)));
    // Only an MDI frame has a client. Its procedure is replaced too, so that the client's menu
    // messages reach the bar.
    if (HWND client = MdiClientOf(m_frame)) {
        m_client = client;
        BarMap()[m_client] = this;
        m_clientPrevious = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(m_client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MenuBarMDIClientProc)));
    }
    return 0;
}

void CNewMenuBar::OnDestroy()
{
    // The hover timer is stopped before the items go, so no WM_TIMER arrives that refers to
    // deleted buttons.
    SetHoverTimer(FALSE);
    DeleteItems();
}

void CNewMenuBar::DeleteItems()
{
    // Items marked m_keep are moved out, so that clearing the vector does not destroy them.
    std::vector<std::unique_ptr<CMenuBarItem>> kept;
    for (auto& item : m_items) {
        if (item && item->m_keep) {
            kept.push_back(std::move(item));
        }
    }
    // Kept items belong to whoever keeps them; the bar forgets them.
    for (auto& item : kept) {
        (void)item.release();
    }
    m_items.clear();
    // Both indexes refer to positions in the cleared vector, so they are reset to -1 ("none").
    m_hotItem = -1;
    m_currentItem = -1;
}

CWnd* CNewMenuBar::DockFrame() const
{
    // The dock site set in OnCreate comes first; before that, the frame handle is wrapped.
    if (m_pDockSite != nullptr) {
        return m_pDockSite;
    }
    return CWnd::FromHandle(m_frame);
}

HWND CNewMenuBar::FrameHandle() const { return m_frame; }

HWND CNewMenuBar::GetActiveMDIChild(HWND window)
{
    // Walks up the parent chain to the first MDI frame. Null when there is none, or when the frame
    // has no active child.
    HWND frame = window;
    while (frame != nullptr && !IsMdiFrame(frame)) {
        frame = ::GetParent(frame);
    }
    if (frame == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<HWND>(::SendMessageA(MdiClientOf(frame), WM_MDIGETACTIVE, 0, 0));
}

// Taking the menu -------------------------------------------------------------------------------------

void CNewMenuBar::OnUpdateCmdUI(CWnd*, BOOL)
{
    if (m_frame == nullptr) {
        return;
    }
    // The focus the program moved ends keyboard menu mode at once, not only
    // at the next key.
    LeaveHotStateIfFocusMoved();
    // On every command-UI pass, the bar checks whether the frame has been given a menu again.
    HMENU frameMenu = ::GetMenu(m_frame);
    if (IsMdiFrame(m_frame)) {
        // An MDI frame's menu is turned into buttons at once, but is removed from the frame only
        // later by the posted WM_REMOVEMENU.
        if (IsMenu(frameMenu) != FALSE) {
            RebuildItems(frameMenu);
            ::PostMessageA(m_frame, WM_REMOVEMENU(), 0, 0);
        }
        BOOL maximized = FALSE;
        HWND child = reinterpret_cast<HWND>(
            ::SendMessageA(m_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized)));
        // A change in the active child's maximised state means system buttons must be added or
        // removed. RebuildItems with null keeps the current m_menu and re-reads that state.
        if (child != nullptr && maximized != m_maximized) {
            RebuildItems(nullptr);
            Invalidate();
        } else if (child == nullptr && m_maximized) {
            RebuildItems(nullptr);
            Invalidate();
        }
        return;
    }
    // A plain frame loses its menu at once, so only the bar shows it. The handle is kept in
    // m_menu.
    if (IsMenu(frameMenu) != FALSE) {
        ::SetMenu(m_frame, nullptr);
        RebuildItems(frameMenu);
    }
}

void CNewMenuBar::RebuildItems(HMENU menu)
{
    // Reset first, so a bar without an MDI client never shows system buttons. WM_MDIGETACTIVE
    // writes the maximised flag through lParam.
    m_maximized = FALSE;
    if (m_client != nullptr) {
        ::SendMessageA(m_client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&m_maximized));
    }
    // Null keeps the menu already taken, which is how state-only rebuilds reuse it.
    if (menu != nullptr) {
        m_menu = menu;
    }
    DeleteItems();
    const int count = ::GetMenuItemCount(m_menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOA info{};
        // Uses a fixed structure size constant, while the bitmap query below uses the full
        // structure size.
        info.cbSize = kMenuItemInfoSize32;
        info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;
        if (::GetMenuItemInfoA(m_menu, static_cast<UINT>(i), TRUE, &info) == FALSE) {
            continue;
        }
        // A bitmap item in the menu becomes a system-style button that takes its bitmap field and
        // command id.
        if ((info.fType & MFT_BITMAP) != 0) {
            MENUITEMINFOA bitmap{};
            bitmap.cbSize = sizeof bitmap;
            bitmap.fMask = MIIM_BITMAP;
            ::GetMenuItemInfoA(m_menu, static_cast<UINT>(i), TRUE, &bitmap);
            m_items.push_back(std::make_unique<CMenuBarSysButton>(reinterpret_cast<UINT_PTR>(bitmap.hbmpItem), info.wID));
            continue;
        }
        auto button = std::make_unique<CMenuBarButton>(m_menu, i);
        if ((info.fType & MFT_RIGHTJUSTIFY) != 0) {
            button->m_state |= kItemRightJustify;
        }
        // An owner-drawn item is measured by sending WM_MEASUREITEM to the frame; the frame's
        // subclass routes it to the CNewMenu. The width also gets one check-mark width, and the
        // height is the menu-bar height.
        if ((info.fType & MFT_OWNERDRAW) != 0) {
            MEASUREITEMSTRUCT measure{ODT_MENU, 0, info.wID, 0, 0, info.dwItemData};
            ::SendMessageA(m_frame, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
            button->m_rect = CRect(0, 0, static_cast<int>(measure.itemWidth) + GetSystemMetrics(SM_CXMENUCHECK),
                                   GetSystemMetrics(SM_CYMENU));
        } else {
            // Other items get a fixed size of the system menu-button size plus 2.
            button->m_rect = CRect(0, 0, GetSystemMetrics(SM_CXMENUSIZE) + 2, GetSystemMetrics(SM_CYMENUSIZE) + 2);
        }
        m_items.push_back(std::move(button));
    }
    // With a maximised child, the system-menu button (code 1) goes first. Minimise, restore and
    // close go last, and minimise starts a right-justified run, so WrapItems pushes all three to
    // the right edge.
    if (m_maximized) {
        m_items.insert(m_items.begin(), std::make_unique<CMenuBarSysButton>(1, static_cast<UINT>(-1)));
        auto minimise = std::make_unique<CMenuBarSysButton>(3, SC_MINIMIZE);
        minimise->m_state |= kItemRightJustify;
        m_items.push_back(std::move(minimise));
        m_items.push_back(std::make_unique<CMenuBarSysButton>(2, SC_RESTORE));
        m_items.push_back(std::make_unique<CMenuBarSysButton>(5, SC_CLOSE));
    }
    // New buttons change the bar's size, so the frame, and a floating mini frame, redo their
    // layout.
    RecalcFrameLayout();
}

void CNewMenuBar::RecalcFrameLayout()
{
    // Before the window exists there is nothing to lay out or repaint.
    if (m_hWnd == nullptr) {
        return;
    }
    Invalidate();
    if (auto* frame = dynamic_cast<CFrameWnd*>(DockFrame())) {
        frame->RecalcLayout(TRUE);
    }
    CWnd* parent = GetParent();
    CWnd* parentFrame = parent != nullptr ? parent->GetParent() : nullptr;
    // A floating bar sits in a dock bar inside a mini frame, two parents up, which has to re-fit
    // the bar.
    if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(parentFrame)) {
        mini->RecalcLayout();
    }
}

// Layout ------------------------------------------------------------------------------------------------

CSize CNewMenuBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    // -1 means no requested length, so CalcLayout picks the docked or floating branch from the
    // mode.
    return CalcLayout((horizontal ? LM_HORZ : 0) | (stretch ? LM_STRETCH : 0), -1);
}

CSize CNewMenuBar::CalcDynamicLayout(int length, DWORD mode)
{
    // A plain query for the docked size, with no requested length, no most-recently-used width and
    // no commit, is answered like a fixed layout in that orientation.
    if (length == -1 && (mode & (LM_MRUWIDTH | LM_COMMIT)) == 0 && (mode & (LM_HORZDOCK | LM_VERTDOCK)) != 0) {
        return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZDOCK) != 0);
    }
    return CalcLayout(mode, length);
}

int CNewMenuBar::GetDockedLength(BOOL horizontal)
{
    // A bar that does not size dynamically keeps the length of its current client area.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) == 0) {
        CRect client;
        GetClientRect(&client);
        return horizontal ? client.Width() : client.Height();
    }
    // Overhead taken off the outer length. For example, a left border of 3, a frame width of 4 and
    // a right border of 0 give 11, plus 7 with a gripper, so an 800-pixel parent leaves 782.
    int extra = m_cxLeftBorder + 2 * GetSystemMetrics(horizontal ? SM_CXFRAME : SM_CYFRAME) + m_cxRightBorder;
    if ((m_dwStyle & CBRS_GRIPPER) != 0) {
        extra += kGripperExtra;
    }
    CRect outer;
    // A floating bar measures its frame's window; a docked bar measures its parent.
    if (IsFloating()) {
        ::GetWindowRect(m_frame, &outer);
    } else if (CWnd* parent = GetParent()) {
        parent->GetWindowRect(&outer);
        // A parent that has no width yet falls back to the dock frame's client area.
        if (CWnd* frame = DockFrame(); frame != nullptr && outer.Width() == 0) {
            frame->GetClientRect(&outer);
        }
    }
    return (horizontal ? outer.Width() : outer.Height()) - extra;
}

CSize CNewMenuBar::CalcLayout(DWORD mode, int length)
{
    CSize size(0, 0);
    const BOOL floating = IsFloating();
    // A floating bar's mini frame has Close greyed in its system menu.
    if (floating) {
        CWnd* parent = GetParent();
        CWnd* mini = parent != nullptr ? parent->GetParent() : nullptr;
        if (mini != nullptr) {
            if (HMENU system = ::GetSystemMenu(mini->GetSafeHwnd(), FALSE)) {
                ::EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
            }
        }
    }
    const int count = static_cast<int>(m_items.size());
    // Trial layouts run on copies of the buttons' rectangles and states. The buttons themselves
    // change only through ApplyLayout.
    std::vector<MenuBarLayoutRecord> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[static_cast<size_t>(i)].rect = m_items[static_cast<size_t>(i)]->m_rect;
        records[static_cast<size_t>(i)].state = m_items[static_cast<size_t>(i)]->m_state;
    }
    MenuBarLayoutRecord* data = records.data();
    // A fixed-size bar, or an empty one, keeps a zero size before margins and clamping.
    if (count > 0 && (m_dwStyle & CBRS_SIZE_FIXED) == 0) {
        const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        // Uses the most recently used floating width, and applies the result straight away.
        if (dynamic && (mode & LM_MRUWIDTH) != 0) {
            SizeItems(data, count, m_nMRUWidth, FALSE);
            size = CalcSize(data, count);
            ApplyLayout(data, count);
        } else if (dynamic && (mode & LM_HORZDOCK) != 0) {
            const int docked = GetDockedLength(TRUE);
            SizeItems(data, count, docked, FALSE);
            // Horizontal docking reports the full docked length and the wrapped height.
            size = CSize(docked, CalcSize(data, count).cy);
        } else if (dynamic && (mode & LM_VERTDOCK) != 0) {
            const int docked = GetDockedLength(FALSE);
            SizeItems(data, count, docked, TRUE);
            const CSize natural = CalcSize(data, count);
            // Items are wrapped at the docked length, and the natural size is reported with its
            // sides swapped.
            size = CSize(natural.cy, natural.cx);
        } else if (dynamic && length != -1) {
            CRect margins(0, 0, 0, 0);
            CalcInsideRect(margins, (mode & LM_HORZ) != 0);
            // A requested length covers the margins too, so these are taken off before wrapping;
            // LM_LENGTHY means the length is a height.
            const int along = length + ((mode & LM_LENGTHY) != 0 ? -margins.Height() : -margins.Width());
            SizeItems(data, count, along, (mode & LM_LENGTHY) != 0);
            size = CalcSize(data, count);
        } else if (dynamic && floating) {
            SizeItems(data, count, m_nMRUWidth, FALSE);
            size = CalcSize(data, count);
        } else if (floating) {
            size = CalcSize(data, count);
            ApplyLayout(data, count);
        } else {
            const BOOL horizontal = (mode & LM_HORZ) != 0;
            const int docked = GetDockedLength(horizontal);
            SizeItems(data, count, docked, !horizontal);
            const CSize natural = CalcSize(data, count);
            ApplyLayout(data, count);
            // The default docked case applies the layout and claims kLongest along the bar, so the
            // dock row gives it the full width (or height) while the other side is the wrapped
            // height.
            size = horizontal ? CSize(kLongest, natural.cy) : CSize(natural.cy, kLongest);
        }
    }
    if ((mode & LM_COMMIT) != 0) {
        // Committing a dynamic floating size remembers its width for later LM_MRUWIDTH requests
        // and then applies the records.
        if (floating && (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0) {
            m_nMRUWidth = size.cx;
        }
        ApplyLayout(data, count);
    }
    CRect margins(0, 0, 0, 0);
    // The extents CalcInsideRect gives an empty rectangle are subtracted from the size. The result
    // is then clamped between the base bar's minimum and kLayoutClamp.
    CalcInsideRect(margins, (mode & LM_HORZ) != 0);
    size.cx -= margins.Width();
    size.cy -= margins.Height();
    const CSize minimum = CControlBar::CalcFixedLayout(FALSE, (mode & LM_HORZ) != 0);
    size.cx = std::min<LONG>(std::max(size.cx, minimum.cx), kLayoutClamp);
    size.cy = std::min<LONG>(std::max(size.cy, minimum.cy), kLayoutClamp);
    return size;
}

void CNewMenuBar::SizeItems(MenuBarLayoutRecord* records, int count, int length, BOOL)
{
    // Docked bars wrap at the given length directly.
    if (!IsFloating()) {
        WrapItems(records, count, length);
        return;
    }
    // A floating bar first takes the widest (one button per row) and narrowest (one row) wrap
    // widths as bounds.
    WrapItems(records, count, 0);
    CSize small = CalcSize(records, count);
    WrapItems(records, count, kLongest);
    CSize large = CalcSize(records, count);
    // Halves the interval between the bounds. While the requested length is below the upper width,
    // the upper bound drops to the trial width; otherwise the lower bound rises to it. For
    // example, bounds 50 and 400 with a length of 200 try 225, then shrink the upper bound. The
    // records stay in the last wrap made.
    while (small.cx < large.cx) {
        const int middle = (small.cx + large.cx) / 2;
        WrapItems(records, count, middle);
        const CSize mid = CalcSize(records, count);
        if (mid.cx == large.cx) {
            break;
        }
        if (length < large.cx) {
            large = mid;
        } else {
            // A trial that repeats the lower bound cannot narrow the interval any further, so the
            // upper width is used and the search ends.
            if (mid == small) {
                WrapItems(records, count, large.cx);
                break;
            }
            small = mid;
        }
    }
}

int CNewMenuBar::WrapItems(MenuBarLayoutRecord* records, int count, int width)
{
    int x = 0;
    int y = 0;
    int rowBottom = 0;
    int rows = 0;
    int runStart = -1;
    for (int i = 0; i < count; ++i) {
        MenuBarLayoutRecord& r = records[i];
        // Each pass recomputes wrap marks from scratch, so one trial's marks never carry into the
        // next.
        r.state &= ~kItemWrap;
        const int w = r.rect.Width();
        const int h = r.rect.Height();
        // An item wraps when it would pass the width, unless it is first in its row. For example,
        // at width 200, three items 80 wide sit at x 0 and 80, and the third starts a new row; 2
        // is returned.
        if (x + w > width && x != 0) {
            // Once a right-justified item has been seen, each row that ends is pushed to the right
            // edge, and the next row becomes the new run.
            if (runStart >= 0) {
                JustifyRow(records, runStart, i - 1, width);
                runStart = i;
            }
            r.state |= kItemWrap;
            ++rows;
            x = 0;
            y = rowBottom;
        }
        r.rect = CRect(x, y, x + w, y + h);
        x += w;
        rowBottom = std::max(rowBottom, y + h);
        if (runStart < 0 && (r.state & kItemRightJustify) != 0) {
            runStart = i;
        }
    }
    // The last row's run is justified too. With no right-justified item, runStart stays -1 and
    // JustifyRow does nothing.
    JustifyRow(records, runStart, count - 1, width);
    return rows + 1;
}

void CNewMenuBar::JustifyRow(MenuBarLayoutRecord* records, int first, int last, int width)
{
    // A zero width (the one-per-row trial), no run, or an empty range leaves positions unchanged.
    if (width <= 0 || first < 0 || first > last) {
        return;
    }
    // Moves the whole run right by the free space after its last item. For example, width 300 and
    // a last right edge of 220 give a shift of 80.
    const int shift = width - records[last].rect.right;
    for (int i = first; i <= last; ++i) {
        records[i].rect.OffsetRect(shift, 0);
    }
}

CSize CNewMenuBar::CalcSize(const MenuBarLayoutRecord* records, int count)
{
    // The extent runs from the origin to the furthest right and bottom edges, since WrapItems
    // starts layouts at (0,0).
    CSize size(0, 0);
    for (int i = 0; i < count; ++i) {
        size.cx = std::max<LONG>(size.cx, records[i].rect.right);
        size.cy = std::max<LONG>(size.cy, records[i].rect.bottom);
    }
    return size;
}

void CNewMenuBar::ApplyLayout(const MenuBarLayoutRecord* records, int count)
{
    // Bounded by both counts, in case the items changed size since the records were copied.
    for (int i = 0; i < count && i < static_cast<int>(m_items.size()); ++i) {
        m_items[static_cast<size_t>(i)]->m_rect = records[i].rect;
        m_items[static_cast<size_t>(i)]->m_state = records[i].state;
    }
    if (m_hWnd != nullptr) {
        Invalidate(TRUE);
    }
}

int CNewMenuBar::HitTestItems(CPoint point) const
{
    const BOOL vertical = IsVerticalBar();
    // Searches from the last item back, so when rectangles overlap the later item wins; returns -1
    // for a point on no item.
    for (int i = static_cast<int>(m_items.size()) - 1; i >= 0; --i) {
        if (m_items[static_cast<size_t>(i)]->HitTest(point, vertical)) {
            return i;
        }
    }
    return -1;
}

// The frame and the MDI client ------------------------------------------------------------------------

LRESULT CNewMenuBar::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Copied before any case runs, so WM_DESTROY can still forward after it clears the member.
    WNDPROC previous = m_framePrevious;
    auto passOn = [&] { return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam) : 0; };
    // Registered message numbers are not constants, so they are checked before the switch. The
    // frame itself has no menu while the bar holds it, so WM_GETMENU answers with the bar's menu.
    if (message == WM_GETMENU()) {
        return reinterpret_cast<LRESULT>(m_menu);
    }
    if (message == WM_REMOVEMENU()) {
        return ::SetMenu(window, nullptr);
    }
    switch (message) {
    case WM_MEASUREITEM: {
        // Tries the general CNewMenu lookup first, then a CNewMenu inside the bar's own menu found
        // by the item's id.
        if (MeasureNewMenuItem(window, wParam, lParam)) {
            return TRUE;
        }
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (item != nullptr && item->CtlType == ODT_MENU) {
            if (CNewMenu* menu = GetCNewMenuFromHandle(m_menu, item->itemID)) {
                menu->MeasureItem(item);
                return 0;
            }
        }
        return passOn();
    }
    case WM_DRAWITEM:
        // The buttons draw through the menu's owner drawing, whatever the
        // frame's own handling does with menu items.
        return DrawNewMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)) ? TRUE : passOn();
    case WM_DESTROY: {
        // Restores the previous procedure and clears the handles, so the destructor does not erase
        // the entry again. Later messages are no longer routed to this bar.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        BarMap().erase(window);
        m_framePrevious = nullptr;
        m_frame = nullptr;
        return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam) : 0;
    }
    case WM_CANCELMODE:
        // Another program took the keyboard (the window manager's
        // Alt+Space or Alt+drag), or a mode was cancelled.
        CancelKeyboardMode();
        return passOn();
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        CNewMenu::RefreshMenuCaches();
        // Colour or setting changes rebuild the image caches, refresh the menu background and redo
        // the layout.
        SetMenuBackground(m_menu);
        RecalcFrameLayout();
        return passOn();
    case WM_INITMENUPOPUP: {
        // The frame handles the popup first; the flag then records that a popup opened.
        passOn();
        m_inOwnPopup = TRUE;
        return 0;
    }
    case WM_MENUSELECT: {
        HMENU menu = reinterpret_cast<HMENU>(lParam);
        // Records whether the highlighted item has no submenu, and whether the highlighted menu is
        // the popup the bar opened.
        m_noSubmenu = ::GetSubMenu(menu, LOWORD(wParam)) == nullptr;
        m_inOwnPopup = menu == m_openPopup;
        return passOn();
    }
    case WM_MENUCHAR: {
        HMENU menu = reinterpret_cast<HMENU>(lParam);
        if (auto* newMenu = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(menu))) {
            // The character is the low byte of wParam and the flags are the high word. A nonzero
            // answer executes the matching item; 0 falls through to the frame.
            if (LRESULT answer = HookMenuPopup(LOBYTE(wParam), HIWORD(wParam), newMenu)) {
                return answer;
            }
        }
        return passOn();
    }
    default: return passOn();
    }
}

LRESULT CNewMenuBar::OnMDIClientMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC previous = m_clientPrevious;
    switch (message) {
    case WM_DESTROY:
        // Undoes the client subclassing in the same way as the frame's WM_DESTROY.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        BarMap().erase(window);
        m_clientPrevious = nullptr;
        m_client = nullptr;
        return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam) : 0;
    case WM_MDISETMENU: {
        HWND frame = ::GetParent(window);
        // The frame must not get its menu back; the bar shows it instead.
        if (::GetMenu(frame) != nullptr) {
            ::SetMenu(frame, nullptr);
        }
        if (previous != nullptr) {
            // Forwarded with a null frame menu, so the client leaves the frame's menu unchanged
            // but still handles the window menu in lParam.
            CallWindowProcA(previous, window, message, 0, lParam);
        }
        if (wParam != 0) {
            RebuildItems(reinterpret_cast<HMENU>(wParam));
        }
        return 0;
    }
    case WM_MDIREFRESHMENU: {
        HWND frame = ::GetParent(window);
        if (::GetMenu(frame) != nullptr) {
            ::SetMenu(frame, nullptr);
        }
        // The client's answer is the frame menu handle; RebuildItems keeps the current menu when
        // it is null.
        const LRESULT menu = previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam) : 0;
        RebuildItems(reinterpret_cast<HMENU>(menu));
        return 0;
    }
    default: return previous != nullptr ? CallWindowProcA(previous, window, message, wParam, lParam) : 0;
    }
}

// Messages of the bar ---------------------------------------------------------------------------------

LRESULT CNewMenuBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        // The base creation runs first; a -1 from it fails creation before OnCreate subclasses
        // anything.
        const LRESULT created = CControlBar::WindowProc(message, wParam, lParam);
        if (created == -1) {
            return -1;
        }
        return OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
    }
    case WM_DESTROY:
        OnDestroy();
        return CControlBar::WindowProc(message, wParam, lParam);
    case WM_TIMER:
        // Only the bar's own hover timer is handled here; other timers go to the base bar.
        if (wParam == m_hoverTimer && m_hoverTimer != 0) {
            OnTimer(wParam);
            return 0;
        }
        break;
    case WM_NCPAINT: OnNcPaint(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    // Returning 1 tells the system the background has been erased.
    case WM_ERASEBKGND: EraseBackground(reinterpret_cast<HDC>(wParam)); return 1;
    // Mouse movement is also passed to the base bar after hot tracking.
    case WM_MOUSEMOVE: OnMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))); break;
    case WM_LBUTTONDOWN:
        if (OnLButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (OnLButtonUp(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) {
            return 0;
        }
        break;
    case WM_NCCALCSIZE:
        if (wParam != 0) {
            OnNcCalcSize(reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam));
            return 0;
        }
        break;
    // The whole window counts as client area, so mouse messages always arrive as client messages.
    case WM_NCHITTEST: return HTCLIENT;
    default: break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

void CNewMenuBar::OnNcCalcSize(NCCALCSIZE_PARAMS* params)
{
    CRect inside(0, 0, 0, 0);
    // The inside margins of an empty rectangle adjust the client area. The left and top are always
    // applied; the right and bottom are applied only while docked.
    CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    RECT& r = params->rgrc[0];
    r.left += inside.left;
    r.top += inside.top;
    if (!IsFloating()) {
        r.right += inside.right;
        r.bottom += inside.bottom;
    }
}
