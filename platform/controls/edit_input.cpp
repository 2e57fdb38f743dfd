// The edit control's keys and mouse: typing and control characters,
// navigation keys with Shift and Ctrl, clipboard keys, and selecting by
// pressing, dragging and double-clicking.
#include <cctype>

#include "platform/controls/edit_model.h"

namespace nuvex::controls::edit {
namespace {

size_t PreviousWord(const std::string& text, size_t pos)
{
    // Skips the blanks before pos, then the word before them. In "ab  cd" with pos 4, this passes
    // the two blanks and "ab" and returns 0.
    while (pos > 0 && !IsWordChar(text[pos - 1])) {
        --pos;
    }
    while (pos > 0 && IsWordChar(text[pos - 1])) {
        --pos;
    }
    return pos;
}

size_t NextWord(const std::string& text, size_t pos)
{
    // Skips the rest of the current word, then the blanks after it, and stops at the start of the
    // next word or at the end of the text.
    while (pos < text.size() && IsWordChar(text[pos])) {
        ++pos;
    }
    while (pos < text.size() && !IsWordChar(text[pos])) {
        ++pos;
    }
    return pos;
}

// Moves the caret for a navigation key; with Shift the anchor stays.
void Navigate(HWND hwnd, EditState& s, WPARAM key)
{
    const bool shift = KeyDown(VK_SHIFT);
    const bool control = KeyDown(VK_CONTROL);
    const bool multi = IsMulti(hwnd);
    const auto lines = SplitLines(s.text, BreaksOf(hwnd));
    const int lineIndex = LineIndexOf(lines, s.caret);
    const Line& line = lines[static_cast<size_t>(lineIndex)];
    size_t target = s.caret;
    switch (key) {
    case VK_LEFT:
        // Without Shift, Left and Right on a selection only collapse it to its near edge.
        if (!shift && s.anchor != s.caret) {
            target = SelStart(s);
        } else {
            target = control ? PreviousWord(s.text, s.caret) : PreviousBoundary(s.text, s.caret);
        }
        break;
    case VK_RIGHT:
        if (!shift && s.anchor != s.caret) {
            target = SelEnd(s);
        } else {
            target = control ? NextWord(s.text, s.caret) : NextBoundary(s.text, s.caret);
        }
        break;
    case VK_HOME: target = control ? 0 : line.start; break;
    case VK_END: target = control ? s.text.size() : line.start + line.length; break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        if (!multi) {
            return;
        }
        // Up and Down move one line and Page Up and Page Down move one screen, clamped to the
        // first and last lines.
        const int step = (key == VK_UP || key == VK_DOWN) ? 1 : VisibleLines(hwnd, s);
        const int wanted = std::clamp(lineIndex + ((key == VK_UP || key == VK_PRIOR) ? -step : step), 0,
                                      static_cast<int>(lines.size()) - 1);
        // Keeps the caret's x by hit-testing the same x on the wanted line.
        POINT p = PointOf(hwnd, s, s.caret);
        p.y += (wanted - lineIndex) * LineHeight(s);
        const int saveFirst = s.firstLine;
        target = PosFromPoint(hwnd, s, p);
        s.firstLine = saveFirst;
        if (LineIndexOf(lines, target) != wanted) {
            target = lines[static_cast<size_t>(wanted)].start;
        }
        break;
    }
    default: return;
    }
    // With Shift the anchor stays and the selection grows. Without it, both ends move to the
    // target.
    SetSelection(hwnd, s, shift ? s.anchor : target, target);
}

} // namespace

// 1. Asked without a key: a multi-line edit wants all keys.
// 2. A key-down the edit acts on itself (EditUsesKey) is wanted, except
//    Tab, Esc and Enter (unless it wants Enter) in a multi-line edit, which
//    move through the dialog.
// 3. Other keys are left to the dialog and the frame.
LRESULT GetDialogCode(HWND hwnd, LPARAM lParam)
{
    const LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    const bool multi = IsMulti(hwnd);
    // lParam carries the message being checked, or null when no particular key is in question.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg == nullptr || msg->message != WM_KEYDOWN) {
        return multi && msg == nullptr ? code | DLGC_WANTALLKEYS : code;
    }
    if (multi) {
        const bool wantReturn = (StyleOf(hwnd) & ES_WANTRETURN) != 0;
        if (msg->wParam == VK_TAB || msg->wParam == VK_ESCAPE || (msg->wParam == VK_RETURN && !wantReturn)) {
            return code;
        }
    }
    const bool uses = EditUsesKey(msg->wParam, multi ? EditLines::Multi : EditLines::Single, EditRedo::No);
    return uses ? code | DLGC_WANTMESSAGE : code;
}

LRESULT OnChar(HWND hwnd, EditState& s, const Message& m)
{
    // Only the low byte of the character is used.
    const auto ch = static_cast<unsigned char>(m.wParam & 0xFF);
    switch (ch) {
    case 0x01: SetSelection(hwnd, s, 0, s.text.size()); return 0;           // Ctrl+A
    case 0x03: Copy(hwnd, s); return 0;                                       // Ctrl+C
    case 0x16: Paste(hwnd, s); return 0;                                      // Ctrl+V
    // Cut is sent as WM_CUT, so it is handled by the message table and not here.
    case 0x18: SendMessageA(hwnd, WM_CUT, 0, 0); return 0;                    // Ctrl+X
    case 0x1A: Undo(hwnd, s); return 0;                                       // Ctrl+Z
    case 0x08: Delete(hwnd, s, Direction::Backward); return 0;                              // Backspace
    case '\r':
        if (IsMulti(hwnd)) {
            // Enter inserts "\r\n" as a separate undo step, so it ends a typing run.
            ReplaceSelection(hwnd, s, "\r\n", Origin::Person, Undoable::Yes, Typed::No);
        }
        return 0;
    case '\t':
        if (IsMulti(hwnd)) {
            ReplaceSelection(hwnd, s, "\t", Origin::Person, Undoable::Yes, Typed::Yes);
        }
        return 0;
    default: break;
    }
    // Control characters not handled above, and DEL, are dropped.
    if (ch < 0x20 || ch == 0x7F) {
        return 0;
    }
    // ES_NUMBER is checked only here, for typed characters.
    if ((StyleOf(hwnd) & ES_NUMBER) != 0 && !std::isdigit(ch)) {
        return 0;
    }
    ReplaceSelection(hwnd, s, std::string(1, static_cast<char>(ch)), Origin::Person, Undoable::Yes, Typed::Yes);
    return 0;
}

LRESULT OnKeyDown(HWND hwnd, EditState& s, const Message& m)
{
    const WPARAM key = m.wParam;
    switch (key) {
    case VK_DELETE:
        // Shift+Delete cuts. Ctrl+Insert copies and Shift+Insert pastes.
        if (KeyDown(VK_SHIFT)) {
            SendMessageA(hwnd, WM_CUT, 0, 0);
        } else {
            Delete(hwnd, s, Direction::Forward);
        }
        return 0;
    case VK_INSERT:
        if (KeyDown(VK_CONTROL)) {
            Copy(hwnd, s);
        } else if (KeyDown(VK_SHIFT)) {
            Paste(hwnd, s);
        }
        return 0;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: Navigate(hwnd, s, key); return 0;
    default: return 0;
    }
}

LRESULT OnButtonDown(HWND hwnd, EditState& s, const Message& m)
{
    // Takes the focus before moving the caret, so the caret shows in this control.
    if (GetFocus() != hwnd) {
        SetFocus(hwnd);
    }
    const size_t pos = PosFromPoint(hwnd, s, PointFromLParam(m.lParam));
    // Shift+click extends the selection from the old anchor. A plain click collapses it at the
    // clicked position.
    SetSelection(hwnd, s, (m.wParam & MK_SHIFT) != 0 ? s.anchor : pos, pos);
    // Capture keeps mouse moves coming while a drag leaves the control.
    SetCapture(hwnd);
    return 0;
}

LRESULT OnMouseMove(HWND hwnd, EditState& s, const Message& m)
{
    if (GetCapture() == hwnd) {
        // Only while a drag holds the capture. The anchor stays where the button went down, and
        // only the caret follows the mouse.
        SetSelection(hwnd, s, s.anchor, PosFromPoint(hwnd, s, PointFromLParam(m.lParam)));
    }
    return 0;
}

LRESULT OnButtonUp(HWND hwnd, EditState&, const Message&)
{
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    return 0;
}

LRESULT OnDoubleClick(HWND hwnd, EditState& s, const Message& m)
{
    const size_t pos = PosFromPoint(hwnd, s, PointFromLParam(m.lParam));
    size_t a = pos;
    size_t b = pos;
    // Grows both ways over non-blank characters from the clicked position. In "ab cd", a click at
    // 3 selects "cd" from 3 to 5, and a click between two blanks selects nothing.
    while (a > 0 && IsWordChar(s.text[a - 1])) {
        --a;
    }
    while (b < s.text.size() && IsWordChar(s.text[b])) {
        ++b;
    }
    SetSelection(hwnd, s, a, b);
    return 0;
}

} // namespace nuvex::controls::edit
