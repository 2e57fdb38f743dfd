// Notifications, colours, fonts and drawing helpers shared by the controls.
#include "platform/controls/control_support.h"

#include <cctype>

namespace nuvex::controls {

HWND NotifyTarget(HWND hwnd)
{
    // A child reports to its parent. A popup has no parent, so it reports to its owner. For
    // example, the combo box's dropped list reports to the combo box.
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) {
        parent = GetWindow(hwnd, GW_OWNER);
    }
    return parent;
}

void NotifyCommand(HWND hwnd, WORD code, HWND target)
{
    if (target == nullptr) {
        target = NotifyTarget(hwnd);
    }
    if (target == nullptr) {
        return;
    }
    // The control id is truncated to 16 bits to fit the low word of wParam.
    const WORD id = static_cast<WORD>(GetDlgCtrlID(hwnd));
    SendMessageA(target, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(hwnd));
}

void NotifyScroll(HWND hwnd, UINT message, WORD code, int pos)
{
    HWND target = NotifyTarget(hwnd);
    if (target != nullptr) {
        // Pos is truncated to its low 16 bits. For example, 70000 arrives as 4464.
        SendMessageA(target, message, MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
    }
}

HBRUSH ControlColors(HWND hwnd, HDC dc, UINT message)
{
    HWND target = NotifyTarget(hwnd);
    HBRUSH brush = nullptr;
    if (target != nullptr) {
        // A parent that answers the WM_CTLCOLOR* message may also set colours on dc. A null answer
        // means it did not handle the message.
        brush = reinterpret_cast<HBRUSH>(
            SendMessageA(target, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    }
    if (brush != nullptr) {
        return brush;
    }
    // Edits and list boxes use window colours. Every other control uses button-face colours. The
    // scroll bar still gets its own brush below.
    const bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
    SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    if (message == WM_CTLCOLORSCROLLBAR) {
        return GetSysColorBrush(COLOR_SCROLLBAR);
    }
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

HFONT DrawingFont(HFONT set)
{
    return set != nullptr ? set : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

FontMetrics MeasureFont(HFONT font)
{
    FontMetrics m;
    const MemoryDC dc;
    // If no memory DC can be made, the defaults from FontMetrics are returned: a height of 13, an
    // average width of 6 and an ascent of 10.
    if (dc.Get() == nullptr) {
        return m;
    }
    const SelectedObject selected(dc.Get(), DrawingFont(font));
    TEXTMETRICA tm{};
    if (GetTextMetricsA(dc.Get(), &tm)) {
        m.height = tm.tmHeight;
        m.ascent = tm.tmAscent;
        // A font reporting zero average width keeps the default of 6, so callers never divide by
        // zero.
        m.averageWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : m.averageWidth;
    }
    return m;
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Going through unsigned char keeps bytes above 127 from giving tolower a negative value.
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // With an equal shared prefix, the shorter text comes first. For example, "abc" against "ABCD"
    // gives -1, and "abc" against "ABC" gives 0.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TextWidth(HFONT font, const char* text, int length)
{
    // Zero or negative lengths measure nothing and skip creating a DC.
    if (length <= 0) {
        return 0;
    }
    const MemoryDC dc;
    if (dc.Get() == nullptr) {
        return 0;
    }
    const SelectedObject selected(dc.Get(), DrawingFont(font));
    SIZE size{};
    GetTextExtentPoint32A(dc.Get(), text, length, &size);
    return size.cx;
}

void SendDrawItem(HWND hwnd, UINT controlType, UINT item, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data)
{
    HWND target = NotifyTarget(hwnd);
    if (target == nullptr) {
        return;
    }
    DRAWITEMSTRUCT dis{};
    dis.CtlType = controlType;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = item;
    dis.itemAction = action;
    dis.itemState = state;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = rect;
    dis.itemData = data;
    // wParam carries the same control id as the structure. The structure lives on this stack
    // frame, so the target must use it during the send.
    SendMessageA(target, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void Repaint(HWND hwnd)
{
    // TRUE erases the background before painting. UpdateWindow then paints at once instead of
    // waiting for the message queue.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
}

std::optional<LRESULT> HandleTextAndFont(HWND hwnd, HFONT& font, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SETFONT:
        font = reinterpret_cast<HFONT>(wParam);
        // The low word of lParam is the redraw flag. When it is 0, only the font is stored.
        if (LOWORD(lParam) != 0) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(font);
    case WM_SETTEXT: {
        // The text is stored by the default window procedure. Its result is returned after the
        // control is scheduled for redraw.
        const LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    default: return std::nullopt;
    }
}

LRESULT ImageOf(const ControlImages& images, WPARAM kind)
{
    if (kind == IMAGE_BITMAP) {
        return reinterpret_cast<LRESULT>(images.bitmap);
    }
    if (kind == IMAGE_ICON) {
        return reinterpret_cast<LRESULT>(images.icon);
    }
    return 0;
}

std::optional<LRESULT> ReplaceImage(ControlImages& images, WPARAM kind, LPARAM image)
{
    // The old image is read before it is replaced. An unknown kind then returns nullopt with
    // nothing changed.
    const LRESULT previous = ImageOf(images, kind);
    if (kind == IMAGE_BITMAP) {
        images.bitmap = reinterpret_cast<HBITMAP>(image);
    } else if (kind == IMAGE_ICON) {
        images.icon = reinterpret_cast<HICON>(image);
    } else {
        return std::nullopt;
    }
    return previous;
}

bool EditUsesKey(WPARAM key, EditLines lines, EditRedo redo)
{
    // F24, the last of the function keys.
    constexpr WPARAM kLastFunctionKey = VK_F1 + 23;
    const bool control = KeyDown(VK_CONTROL);
    const bool shift = KeyDown(VK_SHIFT);
    // Any key with Alt belongs to the frame's menus, so it is checked before everything else.
    if (KeyDown(VK_MENU)) {
        return false;
    }
    // These Ctrl chords apply to both single-line and multi-line edits. Ctrl+Y counts only when
    // the edit can redo.
    if (control && !shift) {
        switch (key) {
        case 'A':
        case 'C':
        case 'V':
        case 'X':
        case 'Z':
        case VK_INSERT: return true;
        case 'Y': return redo == EditRedo::Yes;
        default: break;
        }
    }
    if (shift && !control && (key == VK_DELETE || key == VK_INSERT)) {
        return true;
    }
    // Beyond the chords, a single-line edit claims nothing more, and Esc and F1 to F24 never
    // belong to an edit. For example, a single-line edit returns false for Left.
    if (lines == EditLines::Single || key == VK_ESCAPE || (key >= VK_F1 && key <= kLastFunctionKey)) {
        return false;
    }
    // In a multi-line edit, any key without Ctrl types or moves the caret.
    if (!control) {
        return true;
    }
    // With Ctrl held, only caret movement and deletion keys stay with the edit. For example,
    // Ctrl+Left gives true and Ctrl+B gives false.
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_BACK:
    case VK_DELETE: return true;
    default: return false;
    }
}

} // namespace nuvex::controls
