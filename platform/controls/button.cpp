// The "Button" class: push and default push buttons, check boxes (plain,
// automatic, three-state), radio buttons (plain and automatic), group boxes
// and owner-drawn buttons, with their images.
#include "platform/controls/control_support.h"

namespace nuvex::controls {
namespace {

// The state HandleButton works on. check holds only BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE, because BM_SETCHECK clamps to those.
struct ButtonState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    // While set, mouse moves and capture changes leave pushed alone.
    bool spaceDown = false; // the space bar pressed the button
    HFONT font = nullptr;
    ControlImages images;
};

// The kind of button, taken from the low bits of the style.
DWORD TypeOf(HWND hwnd) { return StyleOf(hwnd) & BS_TYPEMASK; }

// Only these kinds and the radio kinds keep a check for BM_GETCHECK and BM_SETCHECK.
bool IsCheckType(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioType(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
// All four kinds are painted as push buttons.
bool IsPushType(DWORD type)
{
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_PUSHBOX;
}

// The side in pixels of the drawn check box or radio circle.
constexpr int kCheckBoxSize = 13;
// Pixels between the box and its label.
constexpr int kCheckTextGap = 4;

// Unchecks the other automatic radio buttons of `hwnd`'s group: the
// siblings from the nearest WS_GROUP at or before it to the next WS_GROUP.
void UncheckGroupSiblings(HWND hwnd)
{
    // Walks back to the nearest sibling with WS_GROUP, or to the first sibling if none has it.
    HWND first = hwnd;
    while ((StyleOf(first) & WS_GROUP) == 0) {
        HWND previous = GetWindow(first, GW_HWNDPREV);
        if (previous == nullptr) {
            break;
        }
        first = previous;
    }
    // Example: with siblings A (WS_GROUP), B, C, D (WS_GROUP), clicking C walks back to A, scans A
    // and B, skips C and stops at D.
    for (HWND sibling = first; sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        if (sibling != first && (StyleOf(sibling) & WS_GROUP) != 0) {
            break;
        }
        if (sibling == hwnd) {
            continue;
        }
        // Names longer than the buffer are cut short, so only an exact "Button" matches.
        char name[16] = {};
        GetClassNameA(sibling, name, sizeof(name));
        // Plain radio buttons keep their check; the message lets each sibling clamp, repaint and
        // drop its tab stop itself.
        if (std::string_view(name) == "Button" && (StyleOf(sibling) & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
            SendMessageA(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

// Maps pushed, focused and disabled to the ODS_ flags sent with the draw request.
void DrawOwner(HWND hwnd, ButtonState* s, HDC dc, UINT action)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    UINT state = 0;
    if (s->pushed) {
        state |= ODS_SELECTED;
    }
    if (s->focused) {
        state |= ODS_FOCUS;
    }
    if (!IsWindowEnabled(hwnd)) {
        state |= ODS_DISABLED;
    }
    SendDrawItem(hwnd, ODT_BUTTON, 0, action, state, dc, rc, 0);
}

// Draws the caption or image into `box` with the style's alignment.
void DrawLabel(HWND hwnd, ButtonState* s, HDC dc, RECT box, UINT defaultAlign)
{
    // An image wins over the text only when its style bit is set and an image is held; otherwise
    // the caption is drawn.
    const DWORD style = StyleOf(hwnd);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    if ((style & BS_BITMAP) != 0 && s->images.bitmap != nullptr) {
        BITMAP bm{};
        GetObjectA(s->images.bitmap, sizeof(bm), &bm);
        // Centres the bitmap: a box 100 wide with a bitmap 20 wide gives x = left + 40.
        const int x = box.left + (Width(box) - bm.bmWidth) / 2;
        const int y = box.top + (Height(box) - bm.bmHeight) / 2;
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(s->images.bitmap), 0, x, y, bm.bmWidth, bm.bmHeight,
                   DST_BITMAP | (enabled ? DSS_NORMAL : DSS_DISABLED));
        return;
    }
    if ((style & BS_ICON) != 0 && s->images.icon != nullptr) {
        const int cx = GetSystemMetrics(SM_CXICON);
        const int cy = GetSystemMetrics(SM_CYICON);
        DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(s->images.icon), 0, box.left + (Width(box) - cx) / 2,
                   box.top + (Height(box) - cy) / 2, cx, cy, DST_ICON | (enabled ? DSS_NORMAL : DSS_DISABLED));
        return;
    }
    char text[512] = {};
    // Captions longer than 511 characters are cut to fit the buffer.
    const int length = GetWindowTextA(hwnd, text, sizeof(text));
    if (length == 0) {
        return;
    }
    UINT format = (style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
    // BS_CENTER is BS_LEFT|BS_RIGHT, so masking with it yields the four cases; neither bit uses
    // the caller's default.
    switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    case BS_CENTER: format |= DT_CENTER; break;
    default: format |= defaultAlign; break;
    }
    // Neither vertical bit set, or both, centres vertically.
    switch (style & BS_VCENTER) {
    case BS_TOP: format |= DT_TOP; break;
    case BS_BOTTOM: format |= DT_BOTTOM; break;
    default: format |= DT_VCENTER; break;
    }
    // Keeps the background the painter already filled.
    SetBkMode(dc, TRANSPARENT);
    if (!enabled) {
        // The classic embossed look: highlight one pixel down-right, then
        // the shadow colour on top.
        RECT shifted = box;
        OffsetRect(&shifted, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawTextA(dc, text, length, &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text, length, &box, format);
}

// The focus rectangle around a single-line caption, clipped to the box. Example: in a box whose
// top is 0 and height 20, text 14 high gives top 3 and bottom 17, then 2 and 18 after the
// one-pixel growth.
RECT TextBounds(HWND hwnd, HDC dc, RECT box)
{
    char text[512] = {};
    const int length = GetWindowTextA(hwnd, text, sizeof(text));
    RECT calc = box;
    DrawTextA(dc, text, length, &calc, DT_SINGLELINE | DT_CALCRECT);
    RECT out = box;
    out.right = std::min(box.right, calc.right);
    const int h = Height(calc);
    out.top = box.top + (Height(box) - h) / 2;
    out.bottom = out.top + h;
    InflateRect(&out, 1, 1);
    return out;
}

// Ignores the colour brush and always fills with the button face colour.
void PaintPush(HWND hwnd, ButtonState* s, HDC dc, RECT rc, HBRUSH)
{
    const DWORD type = TypeOf(hwnd);
    const bool isDefault = type == BS_DEFPUSHBUTTON;
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    // A default button gets an extra outer frame and draws the rest one pixel inside it.
    if (isDefault) {
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&rc, -1, -1);
    }
    // Pushed shows a flat shadow frame. A push-like check box that is checked shows a sunken edge,
    // unless it is a default button.
    if (s->pushed || s->check == BST_CHECKED) {
        if (isDefault || s->pushed) {
            FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT);
        }
    } else {
        RECT edge = rc;
        DrawFrameControl(dc, &edge, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    RECT label = rc;
    // The caption sits 4 and 3 pixels inside the edge and moves one pixel down and right while
    // pushed, so it looks pressed in.
    InflateRect(&label, -4, -3);
    if (s->pushed) {
        OffsetRect(&label, 1, 1);
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawLabel(hwnd, s, dc, label, DT_CENTER);
    if (s->focused) {
        RECT focus = rc;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void PaintCheckOrRadio(HWND hwnd, ButtonState* s, HDC dc, RECT rc, HBRUSH background)
{
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & BS_TYPEMASK;
    FillRect(dc, &rc, background);
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    RECT box{};
    // Centres the box vertically: a height of 20 gives top = (20 - 13) / 2 = 3 in integer
    // division.
    box.top = rc.top + (Height(rc) - kCheckBoxSize) / 2;
    box.bottom = box.top + kCheckBoxSize;
    // BS_LEFTTEXT puts the box at the right edge and the label to its left.
    box.left = leftText ? rc.right - kCheckBoxSize : rc.left;
    box.right = box.left + kCheckBoxSize;
    UINT state = IsRadioType(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (s->check == BST_CHECKED) {
        state |= DFCS_CHECKED;
    } else if (s->check == BST_INDETERMINATE) {
        // The indeterminate state is drawn as a checked three-state box.
        state |= DFCS_BUTTON3STATE | DFCS_CHECKED;
    }
    if (s->pushed) {
        state |= DFCS_PUSHED;
    }
    if (!IsWindowEnabled(hwnd)) {
        state |= DFCS_INACTIVE;
    }
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT label = rc;
    if (leftText) {
        label.right = box.left - kCheckTextGap;
    } else {
        label.left = box.right + kCheckTextGap;
    }
    // The text hugs the box's side unless the style picks an alignment.
    DrawLabel(hwnd, s, dc, label, leftText ? DT_RIGHT : DT_LEFT);
    if (s->focused) {
        RECT focus = TextBounds(hwnd, dc, label);
        DrawFocusRect(dc, &focus);
    }
}

// Draws only the frame and caption; the inside is left as it was.
void PaintGroupBox(HWND hwnd, ButtonState* s, HDC dc, RECT rc, HBRUSH background)
{
    char text[512] = {};
    const int length = GetWindowTextA(hwnd, text, sizeof(text));
    SIZE extent{};
    // Measures "X" when there is no caption, so the frame still starts half a text line down.
    GetTextExtentPoint32A(dc, length > 0 ? text : "X", length > 0 ? length : 1, &extent);
    RECT frame = rc;
    frame.top += extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (length > 0) {
        // The caption sits 8 pixels from the left, 4 pixels wider than the text and at most up to
        // 8 pixels from the right. Filling it erases the frame line under the text.
        RECT label{rc.left + 8, rc.top, rc.left + 8 + extent.cx + 4, rc.top + extent.cy};
        label.right = std::min(label.right, rc.right - 8);
        FillRect(dc, &label, background);
        InflateRect(&label, -2, 0);
        (void)s;
        SetBkMode(dc, TRANSPARENT);
        if (!IsWindowEnabled(hwnd)) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawTextA(dc, text, length, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
    }
}

void Paint(HWND hwnd, ButtonState* s, HDC dc)
{
    const DWORD type = TypeOf(hwnd);
    // Owner-drawn buttons get no font, colours or painting of their own.
    if (type == BS_OWNERDRAW) {
        DrawOwner(hwnd, s, dc, ODA_DRAWENTIRE);
        return;
    }
    SavedDC saved(dc);
    RECT rc{};
    GetClientRect(hwnd, &rc);
    SelectObject(dc, DrawingFont(s->font));
    // Push-like check boxes and radio buttons are push buttons that stay
    // pushed in while checked.
    const bool pushLook = IsPushType(type) || ((StyleOf(hwnd) & BS_PUSHLIKE) != 0 && type != BS_GROUPBOX);
    // The colour message depends on the look: the button kind for push looks, the static kind
    // otherwise.
    HBRUSH background = ControlColors(hwnd, dc, pushLook ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    if (pushLook) {
        PaintPush(hwnd, s, dc, rc, background);
    } else if (type == BS_GROUPBOX) {
        PaintGroupBox(hwnd, s, dc, rc, background);
    } else {
        PaintCheckOrRadio(hwnd, s, dc, rc, background);
    }
}

// Shows a change of the pushed or focus state: owner-drawn buttons hear
// it as ODA_SELECT or ODA_FOCUS at once, the others repaint.
void ShowStateChange(HWND hwnd, ButtonState* s, UINT ownerAction)
{
    // Owner-drawn buttons are asked to draw at once, and not at all while hidden.
    if (TypeOf(hwnd) == BS_OWNERDRAW) {
        if (!IsWindowVisible(hwnd)) {
            return;
        }
        HDC dc = GetDC(hwnd);
        DrawOwner(hwnd, s, dc, ownerAction);
        ReleaseDC(hwnd, dc);
        return;
    }
    // No erase, as the painters fill their own background.
    InvalidateRect(hwnd, nullptr, FALSE);
}

enum class Push : uint8_t { Up, Down };

// Does nothing when the state does not change, so BN_HILITE, BN_UNHILITE and the repaint happen
// only on a real change, even though callers such as WM_KILLFOCUS call it unconditionally.
void SetPushed(HWND hwnd, ButtonState* s, Push push)
{
    const bool pushed = push == Push::Down;
    if (s->pushed == pushed) {
        return;
    }
    s->pushed = pushed;
    if ((StyleOf(hwnd) & BS_NOTIFY) != 0) {
        NotifyCommand(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
    }
    ShowStateChange(hwnd, s, ODA_SELECT);
}

// The click of a person (or BM_CLICK): automatic kinds change their check,
// then the parent hears BN_CLICKED.
void Click(HWND hwnd, ButtonState* s)
{
    // Goes through BM_SETCHECK so the clamping, repaint and tab-stop handling apply. BS_AUTO3STATE
    // cycles unchecked, checked, indeterminate, then unchecked: (2 + 1) % 3 = 0.
    switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        SendMessageA(hwnd, BM_SETCHECK, (s->check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupSiblings(hwnd);
        break;
    default: break;
    }
    // Sent after the check changes, so the parent reads the new state.
    NotifyCommand(hwnd, BN_CLICKED);
}

bool InClient(HWND hwnd, LPARAM lParam)
{
    RECT rc{};
    GetClientRect(hwnd, &rc);
    // lParam carries the pointer's client coordinates, as mouse messages give them.
    return PtInRect(&rc, PointFromLParam(lParam)) != FALSE;
}

LRESULT HandleButton(HWND hwnd, ButtonState& state, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ButtonState* s = &state;
    if (msg == WM_NCCREATE) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // Text and font messages are answered here and never reach the switch below.
    if (const std::optional<LRESULT> answer = HandleTextAndFont(hwnd, s->font, msg, wParam, lParam)) {
        return *answer;
    }
    const DWORD type = TypeOf(hwnd);
    switch (msg) {
    case WM_NCDESTROY:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
        // Group boxes let clicks through to what lies behind them.
        if (type == BS_GROUPBOX) {
            return HTTRANSPARENT;
        }
        break;
    // Nothing is erased; push, check and radio painting fill their whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    // Repaints with an erase so the look changes between enabled and greyed.
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE:
        // The group box counts as static, so dialog navigation does not treat it as a button.
        if (type == BS_GROUPBOX) {
            return DLGC_STATIC;
        }
        if (IsRadioType(type)) {
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        }
        if (type == BS_DEFPUSHBUTTON) {
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        }
        if (IsPushType(type) || type == BS_OWNERDRAW) {
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        }
        return DLGC_BUTTON;
    case WM_SETFOCUS:
        s->focused = true;
        ShowStateChange(hwnd, s, ODA_FOCUS);
        if ((StyleOf(hwnd) & BS_NOTIFY) != 0) {
            NotifyCommand(hwnd, BN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Clears spaceDown before SetPushed, so a press still in progress ends without a click.
        s->spaceDown = false;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        SetPushed(hwnd, s, Push::Up);
        ShowStateChange(hwnd, s, ODA_FOCUS);
        if ((StyleOf(hwnd) & BS_NOTIFY) != 0) {
            NotifyCommand(hwnd, BN_KILLFOCUS);
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        // Radio, owner-drawn and BS_NOTIFY buttons report the double click and do not push. A
        // BS_NOTIFY group box is silently ignored. All other kinds treat the double click as a
        // second press.
        if (IsRadioType(type) || type == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY) != 0) {
            if (type != BS_GROUPBOX) {
                NotifyCommand(hwnd, BN_DOUBLECLICKED);
            }
            return 0;
        }
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX) {
            return 0;
        }
        // Capture keeps mouse messages coming when the pointer leaves. Focus is set before the
        // push so the focus change paints first.
        SetCapture(hwnd);
        SetFocus(hwnd);
        SetPushed(hwnd, s, Push::Down);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd && !s->spaceDown) {
            // During a mouse press the button pushes while the pointer is inside and releases when
            // it leaves.
            SetPushed(hwnd, s, InClient(hwnd, lParam) ? Push::Down : Push::Up);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) {
            // Read before SetPushed clears pushed. A release outside the client area, or after the
            // pointer left, gives no click.
            const bool click = s->pushed && InClient(hwnd, lParam);
            SetPushed(hwnd, s, Push::Up);
            ReleaseCapture();
            if (click) {
                Click(hwnd, s);
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture ends a mouse press, but not one held by the space bar.
        if (!s->spaceDown) {
            SetPushed(hwnd, s, Push::Up);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            // Bit 30 is set on auto-repeat, so only the first key-down pushes.
            if ((lParam & (1 << 30)) == 0) {
                s->spaceDown = true;
                SetPushed(hwnd, s, Push::Down);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        // Focus loss clears spaceDown, so a key-up after it clicks nothing.
        if (wParam == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            const bool click = s->pushed;
            SetPushed(hwnd, s, Push::Up);
            if (click) {
                Click(hwnd, s);
            }
            return 0;
        }
        break;
    case BM_CLICK:
        // Clicks without showing a push, and never for a disabled button.
        if (type != BS_GROUPBOX && IsWindowEnabled(hwnd)) {
            Click(hwnd, s);
        }
        return 0;
    case BM_GETCHECK: return (IsCheckType(type) || IsRadioType(type)) ? static_cast<LRESULT>(s->check) : 0;
    case BM_SETCHECK: {
        if (!IsCheckType(type) && !IsRadioType(type)) {
            return 0;
        }
        // Keeps two bits. On a button that is not three-state, 2 becomes BST_CHECKED; 3 is out of
        // range and becomes BST_UNCHECKED.
        WPARAM check = wParam & 3;
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) {
            check = BST_CHECKED;
        }
        if (check > BST_INDETERMINATE) {
            check = BST_UNCHECKED;
        }
        // Repaints only on a change, but the tab stop below is set even when the check is
        // unchanged.
        if (check != s->check) {
            s->check = check;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        // A checked radio button is the one the Tab key reaches in its group.
        if (IsRadioType(type)) {
            const DWORD style = StyleOf(hwnd);
            const DWORD wanted = check == BST_CHECKED ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
            if (wanted != style) {
                SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
            }
        }
        return 0;
    }
    case BM_GETSTATE:
        // Combines the check bits with BST_PUSHED and BST_FOCUS.
        return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0));
    case BM_SETSTATE: SetPushed(hwnd, s, wParam != 0 ? Push::Down : Push::Up); return 0;
    case BM_SETSTYLE: {
        // Replaces only the low 16 bits of the style, keeping the window style bits. It redraws
        // only when the low word of lParam is non-zero.
        const DWORD style = (StyleOf(hwnd) & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        SetWindowLongPtrA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (LOWORD(lParam) != 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case BM_GETIMAGE: return ImageOf(s->images, wParam);
    case BM_SETIMAGE: {
        const std::optional<LRESULT> previous = ReplaceImage(s->images, wParam, lParam);
        // Without a previous value it answers 0 and does not repaint.
        if (!previous) {
            return 0;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return *previous;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

} // namespace

void RegisterButtonClass()
{
    // CS_DBLCLKS lets WM_LBUTTONDBLCLK arrive. The redraw flags repaint on every resize, as the
    // layout is centred on the client area.
    RegisterControlClass("Button", StatefulProc<ButtonState, HandleButton>,
                         CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, nullptr);
}

} // namespace nuvex::controls

// CheckDlgButton, IsDlgButtonChecked and CheckRadioButton belong to the
// dialog manager (platform/user/dialog_items.cpp).
