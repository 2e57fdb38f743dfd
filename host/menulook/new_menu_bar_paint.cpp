// Painting the menu bar: its non-client area and gripper, its background,
// the buttons (through the frame's owner-drawn item drawing) and the MDI
// buttons with their "Marlett" glyphs.
#include <algorithm>
#include <cstring>

#include "host/menulook/bar_look.h"
#include "host/menulook/menu_colors.h"
#include "host/menulook/menu_drawing.h"
#include "host/menulook/menu_library.h"
#include "host/menulook/new_menu_bar.h"
#include "platform/framework/windows/dc.h"

namespace {

COLORREF Sys(int index) { return GetSysColor(index); }

} // namespace

void DrawMarlettGlyph(HDC dc, CRect rect, char glyph, BOOL normalWeight, BOOL greyed)
{
    // Shrinks the rectangle by 2 on each side, and the glyph's character height is that inner
    // height: a 20-pixel-high rectangle gives 16, so lfHeight is -16 (negative asks for character
    // height, not cell height).
    rect.DeflateRect(2, 2);
    LOGFONTA font{};
    font.lfHeight = -rect.Height();
    font.lfWeight = normalWeight ? FW_NORMAL : FW_EXTRALIGHT;
    font.lfCharSet = DEFAULT_CHARSET;
    // The count of LF_FACESIZE - 1 leaves the last byte as the zero from font{}, so the face name
    // always ends.
    std::strncpy(font.lfFaceName, "Marlett", LF_FACESIZE - 1);
    ScopedSelect select(dc, CreateFontIndirectA(&font), ScopedSelect::Owns::Yes);
    const COLORREF oldColour = SetTextColor(dc, greyed ? Sys(COLOR_GRAYTEXT) : Sys(COLOR_BTNTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT r = rect;
    DrawTextA(dc, &glyph, 1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    // Text colour and background mode are restored in reverse order before the font guard, which
    // owns the new font, goes out of scope.
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

// Paints only owner-drawn items: the button sends the frame the same WM_DRAWITEM that the frame's
// owner-drawn menu items get, so the bar's buttons look like them. An item that is not
// owner-drawn, or cannot be read, draws nothing.
void CMenuBarButton::Draw(HWND frame, HDC dc)
{
    MENUITEMINFOA info{};
    info.cbSize = kMenuItemInfoSize32;
    info.fMask = MIIM_ID | MIIM_TYPE | MIIM_DATA;
    if (::GetMenuItemInfoA(m_menu, static_cast<UINT>(m_position), TRUE, &info) == FALSE ||
        (info.fType & MFT_OWNERDRAW) == 0) {
        return;
    }
    CRect r;
    // The vertical bit is set on every item by OnPaint and by StateBits, so the rectangle is
    // transposed in a vertical bar.
    GetRect(r, (m_state & kItemVertical) != 0);
    // For ODT_MENU the hwndItem field carries the menu handle, and itemData is the item's own
    // data, so the frame's handler can find its drawing record.
    DRAWITEMSTRUCT draw{ODT_MENU, 0, info.wID, m_state | ODA_DRAWENTIRE, m_state, reinterpret_cast<HWND>(m_menu), dc,
                        r, info.dwItemData};
    ::SendMessageA(frame, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

void CMenuBarSysButton::DrawBackground(HDC dc, const RECT& r)
{
    // Picks the look from the menu draw mode. Only a hot button (in one group also a checked one)
    // gets a background; otherwise the bar's erased background shows through. Modes 8 and 9 draw
    // the gradient when a theme is active and the flat fill when none is.
    const int code = CNewMenu::GetMenuDrawMode();
    const bool hot = (m_state & kItemHot) != 0;
    const bool pressed = (m_state & kItemSelected) != 0;
    const bool checked = (m_state & kItemChecked) != 0;
    const bool themed = IsThemeActiveHook() != FALSE;
    const bool warm = code == 10 || code == 11 || ((code == 8 || code == 9) && themed);
    if (code == 0 || code == 1 || code == 4 || code == 5) {
        if (hot) {
            const COLORREF light = Sys(COLOR_HIGHLIGHTTEXT);
            const COLORREF dark = Sys(COLOR_BTNSHADOW);
            // A pressed button swaps the edge colours, so it looks sunken rather than raised.
            Draw3dRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, pressed ? dark : light,
                       pressed ? light : dark);
        }
    } else if (code == 2 || code == 3 || ((code == 8 || code == 9) && !themed)) {
        if (hot || checked) {
            FillSolidRect(dc, &r, GetHighlightColor());
            FrameSolid(dc, r, Sys(COLOR_HIGHLIGHT));
        }
    } else if (code == 6 || code == 7) {
        if (hot) {
            const COLORREF c = Sys(COLOR_HIGHLIGHT);
            const COLORREF light = LightenColor(60, c);
            const COLORREF dark = DarkenColorBy(60, c);
            // Hot runs from the highlight lightened by 60 down to the highlight; pressed runs from
            // the highlight to the highlight darkened by 60. The frame is always the darker
            // colour.
            DrawGradient(dc, r, pressed ? c : light, pressed ? dark : c, GradientDirection::Vertical, NearestColor::No);
            FrameSolid(dc, r, dark);
        }
    } else if (warm && hot) {
        DrawGradient(dc, r, pressed ? kWarmPressedTop : kWarmHotTop, pressed ? kWarmPressedBottom : kWarmHotBottom,
                     GradientDirection::Vertical, NearestColor::No);
        FrameSolid(dc, r, kWarmFrame);
    }
}

void CMenuBarSysButton::Draw(HWND frame, HDC dc)
{
    CRect r;
    GetRect(r, (m_state & kItemVertical) != 0);
    DrawBackground(dc, r);
    CRect inner = r;
    // DrawMarlettGlyph deflates by 2 again, so a 20-by-20 button gets a 12-pixel glyph set 4
    // pixels in.
    inner.DeflateRect(2, 2);
    // The active child is looked up on every paint, so the icon and the greyed states follow
    // whichever child is current.
    HWND child = CNewMenuBar::GetActiveMDIChild(frame);
    switch (m_bitmap) {
    case 1: {
        // The child's small class icon is drawn at a fixed 20-by-20 size, 2 pixels in from the
        // button's corner.
        HICON icon = child != nullptr ? reinterpret_cast<HICON>(GetClassLongPtrA(child, GCLP_HICONSM)) : nullptr;
        if (icon != nullptr) {
            DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(icon), 0, r.left + 2, r.top + 2, 20, 20,
                       DST_ICON);
        }
        break;
    }
    case 2: DrawMarlettGlyph(dc, inner, '2', TRUE, FALSE); break;
    case 3:
    case 7: {
        // The glyph is greyed when there is no child, or the child has no minimise box.
        const bool greyed = child == nullptr || (GetWindowLongA(child, GWL_STYLE) & WS_MINIMIZEBOX) == 0;
        DrawMarlettGlyph(dc, inner, '0', TRUE, greyed);
        break;
    }
    case 5:
    case 6: {
        HMENU system = child != nullptr ? GetSystemMenu(child, FALSE) : nullptr;
        // GetMenuState gives 0xFFFFFFFF when SC_CLOSE is missing; a missing system menu is treated
        // the same way, so close is greyed in both cases.
        const UINT state = system != nullptr ? GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) : 0xFFFFFFFF;
        const bool greyed = state == 0xFFFFFFFF || (state & MF_DISABLED) != 0 || (state & MF_GRAYED) != 0;
        DrawMarlettGlyph(dc, inner, 'r', TRUE, greyed);
        break;
    }
    // Any other value is taken as a bitmap handle and stretched over the inner rectangle.
    default:
        DrawStateA(dc, nullptr, nullptr, static_cast<LPARAM>(m_bitmap), 0, inner.left, inner.top, inner.Width(),
                   inner.Height(), DST_BITMAP);
        break;
    }
}

// Draws nothing, so the non-client area gets only the erased background and the gripper.
void CNewMenuBar::DrawBorders(CDC*, CRect&) {}

void CNewMenuBar::DrawGripper(CDC* dc, const CRect& rect)
{
    if (!HasDockedGripper(m_dwStyle)) {
        return;
    }
    const BarOrientation orientation =
        (m_dwStyle & CBRS_ORIENT_HORZ) != 0 ? BarOrientation::Horizontal : BarOrientation::Vertical;
    const GripperBorders borders{m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder};
    // The style's own gripper comes first. When it does not draw, a plain gripper moved 2 pixels
    // along the bar's length is drawn instead.
    if (!DrawStyleGripper(dc->GetSafeHdc(), rect, borders, orientation)) {
        CRect plain = rect;
        if (orientation == BarOrientation::Horizontal) {
            plain.left += 2;
        } else {
            plain.top += 2;
        }
        DrawPlainGripper(dc->GetSafeHdc(), plain, orientation);
    }
}

void CNewMenuBar::OnNcPaint()
{
    ScopedWindowDC dc(m_hWnd, ScopedWindowDC::Kind::Window);
    if (dc.Get() == nullptr) {
        return;
    }
    const NonClientFrame frame = NonClientFrameOf(m_hWnd);
    CRect window = frame.window;
    CRect client = frame.client;
    const int saved = SaveDC(dc.Get());
    // Clipping out the client rectangle and then clipping to the window keeps this paint to the
    // non-client ring; RestoreDC undoes both.
    ExcludeClipRect(dc.Get(), client.left, client.top, client.right, client.bottom);
    CDC* wrapper = CDC::FromHandle(dc.Get());
    DrawBorders(wrapper, window);
    IntersectClipRect(dc.Get(), window.left, window.top, window.right, window.bottom);
    if (!IsFloating()) {
        POINT old{};
        // Docked, the erase works in client coordinates, so the origin is shifted by the client
        // offset to line it up with the window DC.
        SetWindowOrgEx(dc.Get(), -client.left, -client.top, &old);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
        SetWindowOrgEx(dc.Get(), old.x, old.y, nullptr);
    } else {
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
    }
    DrawGripper(wrapper, window);
    RestoreDC(dc.Get(), saved);
}

void CNewMenuBar::EraseBackground(HDC dc)
{
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    // Without a background brush the bar is filled with the solid menu bar colour.
    CMenuBackgroundBrush* brush = GetMenuBackgroundBrush();
    if (brush == nullptr) {
        FillSolidRect(dc, &window, GetMenuBarBkColor(nullptr));
        return;
    }
    CRect frame;
    if (CWnd* parent = GetParent()) {
        parent->GetWindowRect(&frame);
        ScreenToClient(&frame);
    }
    // The brush origin is reset and then set to the parent's top-left, so the bar's pattern lines
    // up with the parent's pattern.
    UnrealizeObject(brush->GetSafeHandle());
    POINT old{};
    SetBrushOrgEx(dc, frame.left, frame.top, &old);
    FillRect(dc, &window, static_cast<HBRUSH>(brush->GetSafeHandle()));
    SetBrushOrgEx(dc, old.x, old.y, nullptr);
}

void CNewMenuBar::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc == nullptr) {
        return;
    }
    EraseBackground(dc);
    UINT uiState = 0;
    BOOL cues = FALSE;
    // With keyboard cues off, the root window's UI state decides whether mnemonic underlines are
    // hidden.
    if (MenuLibrary().osStyle > kOsStyleNt4 && SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &cues, 0) != FALSE &&
        cues == FALSE && m_frame != nullptr) {
        uiState = static_cast<UINT>(::SendMessageA(GetAncestor(m_frame, GA_ROOT), WM_QUERYUISTATE, 0, 0));
    }
    {
        ScopedSelect font(dc, CreateMenuFont(), ScopedSelect::Owns::Yes);
        // A floating bar always lays its buttons out horizontally, whatever its orientation style
        // says.
        const bool vertical = !IsFloating() && IsVerticalBar();
        for (auto& item : m_items) {
            // Both bits are rewritten on every item before drawing, so a change in cues or docking
            // shows on the next paint.
            item->m_state = (uiState & UISF_HIDEACCEL) != 0 ? (item->m_state | kItemNoAccel)
                                                             : (item->m_state & ~kItemNoAccel);
            item->m_state = vertical ? (item->m_state | kItemVertical) : (item->m_state & ~kItemVertical);
            item->Draw(m_frame, dc);
        }
    }
    EndPaint(m_hWnd, &ps);
}
