// The tool bar: a toolbar control placed by its bar, its buttons from a
// toolbar resource or a list of ids, wrapped into rows for a length, and
// enabled and checked by idle command-UI updates.
#include <algorithm>
#include <vector>

#include "platform/framework/bars/controlbar_internal.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/resource_records.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

constexpr int kImageExtra = 7;    // a button is this much larger than its image

// Maps idle command-UI calls onto the button whose command id is m_nID. Enable enables or disables
// it. SetCheck 1 checks it, 2 marks it indeterminate, and 0 clears both.
class CToolCmdUI : public CCmdUI {
public:
    void Enable(BOOL on) override
    {
        CCmdUI::Enable(on);
        auto* bar = static_cast<CToolBar*>(m_pOther);
        bar->GetToolBarCtrl().EnableButton(static_cast<int>(m_nID), on);
    }
    void SetCheck(int check) override
    {
        CCmdUI::SetCheck(check);
        auto* bar = static_cast<CToolBar*>(m_pOther);
        // Both calls run every time, so moving from 2 to 1 also clears the indeterminate mark.
        bar->GetToolBarCtrl().CheckButton(static_cast<int>(m_nID), check == 1);
        bar->GetToolBarCtrl().Indeterminate(static_cast<int>(m_nID), check == 2);
    }
    void SetText(const char*) override {} // buttons keep their texts
};

} // namespace

using nuvex::framework::bars::kPlacedByBar;
using nuvex::framework::bars::kSeparator;
using nuvex::framework::bars::kStretchLength;

// As with the status bar, the wrapper only borrows the bar's handle, so the handle is cleared
// before the wrapper goes.
CToolBar::~CToolBar() { m_control.m_hWnd = nullptr; }

// The bar's current border widths travel as a rect, so CreateEx's SetBorders keeps them.
BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id)
{
    return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

// The toolbar control is the bar's own window, placed by the bar through kPlacedByBar. Tooltips
// follow CBRS_TOOLTIPS in m_dwStyle as it stands when this runs.
BOOL CToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id)
{
    DWORD windowStyle = TakeBarStyle(style) | controlStyle | kPlacedByBar;
    if ((m_dwStyle & CBRS_TOOLTIPS) != 0) {
        windowStyle |= TBSTYLE_TOOLTIPS;
    }
    SetBorders(borders.left, borders.top, borders.right, borders.bottom);
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle | WS_CHILD, CRect(0, 0, 0, 0), parent, id)) {
        return FALSE;
    }
    m_control.m_hWnd = m_hWnd;
    // The control needs the TBBUTTON size before any buttons are added, so it is set right after
    // creation.
    m_control.SetButtonStructSize(static_cast<int>(sizeof(TBBUTTON)));
    SetOwner(parent);
    return TRUE;
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    m_control.m_hWnd = m_hWnd;
    return m_control;
}

// Reads the toolbar resource for the image size and button ids, then loads the bitmap with the
// same id and builds the buttons. A missing resource, a template that fails to decode, or a zero
// size all fail. Example: 16x15 images give 23x22 buttons.
BOOL CToolBar::LoadToolBar(UINT id)
{
    const auto bytes = FindResourceBytes(nullptr, kResourceToolbar, static_cast<WORD>(id));
    if (!bytes) {
        return FALSE;
    }
    const auto layout = DecodeToolbarTemplate(*bytes);
    if (!layout || layout->width == 0 || layout->height == 0) {
        return FALSE;
    }
    // SetSizes must come before LoadBitmap, which counts images by dividing the bitmap's width by
    // m_sizeImage.cx.
    SetSizes(CSize(layout->width + kImageExtra, layout->height + kImageExtra), CSize(layout->width, layout->height));
    if (!LoadBitmap(id)) {
        return FALSE;
    }
    std::vector<UINT> ids(layout->items.begin(), layout->items.end());
    return SetButtons(ids.data(), static_cast<int>(ids.size()));
}

BOOL CToolBar::LoadBitmap(UINT id)
{
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(id)) {
        return FALSE;
    }
    BITMAP info{};
    bitmap.GetBitmap(&info);
    // Example: a 96-pixel strip of 16-pixel images holds 6. Both max calls keep the count at least
    // 1 and avoid dividing by a zero image width.
    const int count = std::max(1, static_cast<int>(info.bmWidth) / std::max<int>(1, m_sizeImage.cx));
    return GetToolBarCtrl().AddBitmap(count, &bitmap) >= 0;
}

// Removes every button, then adds count new ones. Image indexes run in order over command buttons
// only, so the strip needs one image per non-separator. A count of 0 just clears the bar.
BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0) {
        return FALSE;
    }
    CToolBarCtrl& control = GetToolBarCtrl();
    // Deleting at index 0 until none remain, because indexes shift down after each delete.
    while (control.GetButtonCount() > 0) {
        control.DeleteButton(0);
    }
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        // -1 gives the button no string.
        b.iString = -1;
        if (ids == nullptr) {
            b.fsStyle = BTNS_SEP; // filled in later with SetButtonInfo
            continue;
        }
        if (ids[i] == kSeparator) {
            b.fsStyle = BTNS_SEP;
        } else {
            b.idCommand = static_cast<int>(ids[i]);
            b.iBitmap = image++;
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = BTNS_BUTTON;
        }
    }
    return count == 0 || control.AddButtons(count, buttons.data());
}

// m_sizeImage is kept for LoadBitmap's image count. Both sizes reach the control as 16-bit words.
void CToolBar::SetSizes(SIZE button, SIZE image)
{
    m_sizeImage = image;
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(static_cast<WORD>(image.cx), static_cast<WORD>(image.cy)));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(static_cast<WORD>(button.cx), static_cast<WORD>(button.cy)));
}

int CToolBar::CommandToIndex(UINT id) const { return GetToolBarCtrl().CommandToIndex(id); }
int CToolBar::GetCount() const { return GetToolBarCtrl().GetButtonCount(); }

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button{};
    return GetToolBarCtrl().GetButton(index, &button) ? static_cast<UINT>(button.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (rect != nullptr && !GetToolBarCtrl().GetItemRect(index, rect)) {
        SetRectEmpty(rect);
    }
}

// The style word packs fsStyle in the low word and fsState in the high word. SetButtonStyle and
// the info methods unpack it the same way, and an unreadable index gives 0.
UINT CToolBar::GetButtonStyle(int index) const
{
    TBBUTTON button{};
    if (!GetToolBarCtrl().GetButton(index, &button)) {
        return 0;
    }
    return MAKELONG(button.fsStyle, button.fsState);
}

// By index, so separators and buttons with repeated ids can be changed too.
void CToolBar::SetButtonStyle(int index, UINT style)
{
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_STYLE | TBIF_STATE;
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    info.fsState = static_cast<BYTE>(HIWORD(style));
    GetToolBarCtrl().SetButtonInfo(index, &info);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    TBBUTTON button{};
    if (!GetToolBarCtrl().GetButton(index, &button)) {
        id = style = 0;
        image = 0;
        return;
    }
    id = static_cast<UINT>(button.idCommand);
    style = MAKELONG(button.fsStyle, button.fsState);
    image = button.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image)
{
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE;
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    info.fsState = static_cast<BYTE>(HIWORD(style));
    info.iImage = image;
    GetToolBarCtrl().SetButtonInfo(index, &info);
}

BOOL CToolBar::SetButtonText(int index, LPCSTR text)
{
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = const_cast<LPSTR>(text);
    return GetToolBarCtrl().SetButtonInfo(index, &info);
}

CString CToolBar::GetButtonText(int index) const
{
    // The buffer starts zeroed, so a failed query returns an empty string.
    char buffer[256] = {};
    TBBUTTONINFOA info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = buffer;
    info.cchText = static_cast<int>(sizeof(buffer));
    GetToolBarCtrl().GetButtonInfo(index, &info);
    return CString(buffer);
}

// Sets or clears TBSTATE_WRAP on every button so that rows fit length. Vertically, every button
// ends its own row. Horizontally, x adds up button widths, and a button wraps when the next one
// would pass length; a negative length never wraps. Example: with length 60 and 23-pixel buttons,
// after button 1 x is 46, and 46 + 23 > 60 wraps there. Returns the control's whole size after
// wrapping.
CSize CToolBar::WrapButtons(int length, BOOL horizontal)
{
    CToolBarCtrl& control = GetToolBarCtrl();
    const int count = control.GetButtonCount();
    int x = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        control.GetButton(i, &button);
        // The old wrap bit is cleared first, so a longer length can undo earlier wraps.
        BYTE state = static_cast<BYTE>(button.fsState & ~TBSTATE_WRAP);
        if (!horizontal) {
            state |= TBSTATE_WRAP;
        } else if (i + 1 < count) {
            CRect r;
            control.GetItemRect(i, &r);
            TBBUTTON next{};
            control.GetButton(i + 1, &next);
            CRect nextRect;
            control.GetItemRect(i + 1, &nextRect);
            x += r.Width();
            if (x + nextRect.Width() > length && length >= 0) {
                state |= TBSTATE_WRAP;
                x = 0;
            }
        }
        if (state != button.fsState) {
            // By index: separators and repeated ids cannot be found by id.
            TBBUTTONINFOA info{};
            info.cbSize = sizeof(info);
            info.dwMask = TBIF_BYINDEX | TBIF_STATE;
            info.fsState = state;
            control.SetButtonInfo(i, &info);
        }
    }
    SIZE extent{0, 0};
    control.GetMaxSize(&extent);
    return CSize(extent.cx, extent.cy);
}

// Horizontal asks for a single kStretchLength-long row, and vertical gives one button per row.
// With stretch set, the axis along the side becomes kStretchLength.
CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horizontal)
{
    const CSize items = WrapButtons(horizontal ? kStretchLength : 0, horizontal);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horizontal);
    CSize size(items.cx - inside.Width(), items.cy - inside.Height());
    if (stretch) {
        (horizontal ? size.cx : size.cy) = kStretchLength;
    }
    return size;
}

// Used while a floating frame is sized from a corner. The bar's parent is its dock bar, whose
// parent is the floating frame. edges receives what the sizing rect has beyond that frame's client
// area. The result is the distance from the fixed side to the cursor, less edges.cx and never
// below 0. Example: left 100, cursor 400 and edges.cx 8 give 292.
int CToolBar::WidthAtSizingCorner(CSize* edges) const
{
    // The bar fills its floating frame's client area: the frame's edges
    // are what its window has beyond that.
    HWND frame = ::GetParent(::GetParent(m_hWnd));
    CRect client(0, 0, 0, 0);
    if (frame != nullptr) {
        ::GetClientRect(frame, &client);
    }
    *edges = CSize(m_rectFloatSizing.Width() - client.Width(), m_rectFloatSizing.Height() - client.Height());
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool left = m_nFloatSizingHit == HTTOPLEFT || m_nFloatSizingHit == HTBOTTOMLEFT;
    const int outer = left ? m_rectFloatSizing.right - cursor.x : cursor.x - m_rectFloatSizing.left;
    return std::max(outer - edges->cx, 0);
}

void CToolBar::FollowSizingCorner(CSize size, CSize edges)
{
    // The corner held moves; the opposite one stays.
    const bool left = m_nFloatSizingHit == HTTOPLEFT || m_nFloatSizingHit == HTBOTTOMLEFT;
    const bool top = m_nFloatSizingHit == HTTOPLEFT || m_nFloatSizingHit == HTTOPRIGHT;
    CRect& r = m_rectFloatSizing;
    // size is the bar's new size; adding edges turns it into the frame's outer size in
    // m_rectFloatSizing.
    const int width = size.cx + edges.cx;
    const int height = size.cy + edges.cy;
    if (left) {
        r.left = r.right - width;
    } else {
        r.right = r.left + width;
    }
    if (top) {
        r.top = r.bottom - height;
    } else {
        r.bottom = r.top + height;
    }
}

// Docked modes go to CalcFixedLayout, horizontal unless LM_VERTDOCK is set. When floating, length
// comes from the cursor while corner-sizing, from m_nMRUWidth with LM_MRUWIDTH, and otherwise from
// the caller. A negative length with neither gives a single horizontal row.
CSize CToolBar::CalcDynamicLayout(int length, DWORD mode)
{
    if ((mode & (LM_HORZDOCK | LM_VERTDOCK)) != 0) {
        return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_VERTDOCK) == 0);
    }
    const bool sizing = m_nFloatSizingHit != 0 && (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    CSize edges(0, 0);
    if (sizing) {
        length = WidthAtSizingCorner(&edges);
    } else if ((mode & LM_MRUWIDTH) != 0) {
        length = m_nMRUWidth;
    } else if (length < 0) {
        return CalcFixedLayout((mode & LM_STRETCH) != 0, TRUE);
    }
    // A floating bar: rows no wider than `length`.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, TRUE);
    // WrapButtons measures the control's items, so the inside rect's width is applied before
    // wrapping and its size is taken off again after.
    const CSize items = WrapButtons(length + inside.Width(), TRUE);
    const CSize size(items.cx - inside.Width(), items.cy - inside.Height());
    if (sizing) {
        FollowSizingCorner(size, edges);
    }
    // The width is remembered while sizing and on commit, so the floating dock bar's later
    // LM_MRUWIDTH calls get the same rows.
    if (sizing || (mode & LM_COMMIT) != 0) {
        m_nMRUWidth = size.cx;
    }
    return size;
}

// disableIfNoHandler is passed on, unlike the status bar. Separators and buttons that can't be
// read are skipped.
void CToolBar::OnUpdateCmdUI(CWnd* target, BOOL disableIfNoHandler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    const int count = GetCount();
    state.m_nIndexMax = static_cast<UINT>(count);
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        if (!GetToolBarCtrl().GetButton(i, &button) || (button.fsStyle & BTNS_SEP) != 0) {
            continue;
        }
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = static_cast<UINT>(button.idCommand);
        state.m_bEnableChanged = FALSE;
        state.m_bContinueRouting = FALSE;
        state.DoUpdate(target, disableIfNoHandler);
    }
}
