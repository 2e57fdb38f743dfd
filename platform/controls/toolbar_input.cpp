// The toolbar's mouse: presses, drags off and back, clicks that check
// buttons and reach the notify window as WM_COMMAND, drop-downs, hot
// tracking of the flat look and the right click; every mouse message goes
// to the tooltip first.
#include <utility>

#include "platform/controls/toolbar_model.h"

namespace nuvex::controls::toolbar {
namespace {

// Builds the TBN_DROPDOWN record from the button's command, its record and its laid-out rectangle.
// It paints the button pressed before sending, because the owner's handler runs inside the send.
// Afterwards the button stays pressed only if the owner answers TBDDRET_TREATPRESSED.
void DropDown(HWND hwnd, Toolbar& tb, int index, bool* treatPressed)
{
    const Layout layout = LayoutButtons(hwnd, tb);
    NMTOOLBARA nm{};
    nm.iItem = tb.buttons[static_cast<size_t>(index)].id;
    ToRecord(tb, tb.buttons[static_cast<size_t>(index)], nm.tbButton);
    nm.rcButton = layout.rects[static_cast<size_t>(index)];
    SetState(tb, index, TBSTATE_PRESSED, Bit::Set);
    Redraw(hwnd);
    UpdateWindow(hwnd);
    const LRESULT answer = SendNotify(hwnd, TBN_DROPDOWN, &nm.hdr, NotifyWindow(hwnd, tb));
    *treatPressed = answer == TBDDRET_TREATPRESSED;
    // The owner may destroy the bar while handling the notification, so nothing touches the window
    // after that.
    if (!IsWindow(hwnd)) {
        return;
    }
    // The state is looked up again instead of trusting tb. The index is checked against the live
    // button count, since the owner may have changed the buttons during the send.
    Toolbar* live = StateOf<Toolbar>(hwnd);
    if (live != nullptr && !*treatPressed && index < static_cast<int>(live->buttons.size())) {
        SetState(*live, index, TBSTATE_PRESSED, Bit::Clear);
        Redraw(hwnd);
    }
}

// Separators, empty space and disabled buttons ignore the press. A double click goes through here
// too, as a second press.
void OnButtonDown(HWND hwnd, Toolbar& tb, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    bool separator = false;
    const int index = ButtonAt(hwnd, tb, pt, &separator);
    if (index < 0 || separator) {
        return;
    }
    const Button& b = tb.buttons[static_cast<size_t>(index)];
    if ((b.state & TBSTATE_ENABLED) == 0) {
        return;
    }
    if ((b.style & BTNS_DROPDOWN) != 0) {
        const RECT r = LayoutButtons(hwnd, tb).rects[static_cast<size_t>(index)];
        // A button without a separate arrow drops down wherever it is hit. Otherwise only a press
        // in the last kArrowWidth pixels before the right edge counts as the arrow.
        const bool onArrow = !HasArrow(tb, b) || pt.x >= r.right - kArrowWidth;
        if (onArrow) {
            bool treatPressed = false;
            DropDown(hwnd, tb, index, &treatPressed);
            // With TBDDRET_TREATPRESSED the press falls through to the normal path, so the later
            // button-up can still complete a click.
            if (!treatPressed || !IsWindow(hwnd)) {
                return;
            }
        }
    }
    tb.pressed = index;
    SetState(tb, index, TBSTATE_PRESSED, Bit::Set);
    // Capture keeps button-up and moves coming after the cursor leaves the bar.
    SetCapture(hwnd);
    Redraw(hwnd);
}

// Separators count as no button. The pressed button looks pressed only while the cursor is over
// it, so dragging off and back toggles the look.
void OnMouseMove(HWND hwnd, Toolbar& tb, LPARAM lParam)
{
    const POINT pt = PointOf(lParam);
    bool separator = false;
    int under = ButtonAt(hwnd, tb, pt, &separator);
    if (separator) {
        under = -1;
    }
    if (tb.pressed >= 0 && tb.pressed < static_cast<int>(tb.buttons.size())) {
        const bool inside = under == tb.pressed;
        // The look changes only when the cursor crosses the button's edge. For example, moving
        // from the pressed button onto empty space gives under = -1, which clears the bit once.
        if (((tb.buttons[static_cast<size_t>(tb.pressed)].state & TBSTATE_PRESSED) != 0) != inside) {
            SetState(tb, tb.pressed, TBSTATE_PRESSED, BitOf(inside));
            Redraw(hwnd);
        }
    }
    // Hot tracking is kept only in the flat style.
    if (under != tb.hot && (StyleOf(hwnd) & TBSTYLE_FLAT) != 0) {
        tb.hot = under;
        Redraw(hwnd);
    }
    if (under >= 0) {
        // The bar hears when the cursor leaves it, so the hot look goes
        // (also the look a custom-drawing owner gives the button under the
        // cursor, which the bar's repaint then leaves out).
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&track);
    }
}

// Resetting pressed first means the WM_CAPTURECHANGED from ReleaseCapture finds no press to
// cancel.
void OnButtonUp(HWND hwnd, Toolbar& tb, LPARAM lParam)
{
    const int index = std::exchange(tb.pressed, -1);
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    if (index < 0 || index >= static_cast<int>(tb.buttons.size())) {
        return;
    }
    SetState(tb, index, TBSTATE_PRESSED, Bit::Clear);
    Redraw(hwnd);
    // A release away from the pressed button cancels the click; the button only pops back up.
    if (ButtonAt(hwnd, tb, PointOf(lParam)) != index) {
        return;
    }
    Button& b = tb.buttons[static_cast<size_t>(index)];
    if ((b.style & BTNS_CHECK) != 0) {
        // Checking a grouped button goes through CheckInGroup; any other check button toggles its
        // checked bit.
        if ((b.style & BTNS_GROUP) != 0) {
            CheckInGroup(tb, index);
        } else {
            SetState(tb, index, TBSTATE_CHECKED, BitOf((b.state & TBSTATE_CHECKED) == 0));
        }
    }
    // The click reaches the notify window with the command in the low word, kClicked in the high
    // word, and the bar's window in lParam.
    SendMessageA(NotifyWindow(hwnd, tb), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.id), kClicked),
                 reinterpret_cast<LPARAM>(hwnd));
}

} // namespace

// Each routed mouse message first goes to the tooltip, stamped with the current message time.
// WM_RBUTTONDOWN is only relayed, and the result is always 0.
LRESULT OnMouseMessage(HWND hwnd, Toolbar& tb, const Message& m)
{
    if (tb.tooltip != nullptr && IsWindow(tb.tooltip)) {
        MSG relayed{hwnd, m.id, m.wParam, m.lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageA(tb.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        // The relay can end with the bar destroyed, so tb is not used after that.
        if (!IsWindow(hwnd)) {
            return 0;
        }
    }
    if (m.id == WM_LBUTTONDOWN || m.id == WM_LBUTTONDBLCLK) {
        OnButtonDown(hwnd, tb, m.lParam);
    } else if (m.id == WM_LBUTTONUP) {
        OnButtonUp(hwnd, tb, m.lParam);
    } else if (m.id == WM_MOUSEMOVE) {
        OnMouseMove(hwnd, tb, m.lParam);
    } else if (m.id == WM_RBUTTONUP) {
        NMMOUSE nm{};
        nm.pt = PointOf(m.lParam);
        const int at = ButtonAt(hwnd, tb, nm.pt);
        // Empty space reports a dwItemSpec of -1; otherwise it carries the button's command.
        nm.dwItemSpec = at < 0 ? static_cast<DWORD_PTR>(-1) : static_cast<DWORD_PTR>(tb.buttons[static_cast<size_t>(at)].id);
        SendNotify(hwnd, NM_RCLICK, &nm.hdr, NotifyWindow(hwnd, tb));
    }
    return 0;
}

// The hot button is cleared whatever the style.
LRESULT OnMouseLeave(HWND hwnd, Toolbar& tb, const Message&)
{
    tb.hot = -1;
    Redraw(hwnd);
    return 0;
}

// lParam names the window gaining capture. If another window takes it during a press, the press is
// dropped without any WM_COMMAND.
LRESULT OnCaptureChanged(HWND hwnd, Toolbar& tb, const Message& m)
{
    if (reinterpret_cast<HWND>(m.lParam) != hwnd && tb.pressed >= 0 && tb.pressed < static_cast<int>(tb.buttons.size())) {
        SetState(tb, tb.pressed, TBSTATE_PRESSED, Bit::Clear);
        tb.pressed = -1;
        Redraw(hwnd);
    }
    return 0;
}

} // namespace nuvex::controls::toolbar
