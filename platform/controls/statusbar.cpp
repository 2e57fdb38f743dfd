// The status bar ("msctls_statusbar32"): parts with text (left, centred
// and right-aligned pieces split by tabs), borders, icons and owner-drawn
// parts, the simple mode, its place along the bottom of the parent and
// the size grip.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/common_control_support.h"
#include "platform/user/menu.h"

namespace nuvex::controls {
namespace {

constexpr int kBorderHorizontal = 0; // left of the first part
constexpr int kBorderVertical = 2;   // above and below the parts
constexpr int kBorderBetween = 2;    // between parts
constexpr int kTextInset = 3;        // text from a part's left edge
// SB_SETPARTS refuses more parts than this, and SB_GETPARTS copies no more than this.
constexpr int kMaxParts = 256;
constexpr int kSizeBottomRight = 8;  // WM_SYSCOMMAND SC_SIZE corner code

// One section of the bar. When SBT_OWNERDRAW is set, the text is cleared and ownerData is handed
// to the parent instead.
struct Part {
    int right = -1; // -1: to the right edge
    std::string text;
    WPARAM type = 0; // SBT_* flags
    LPARAM ownerData = 0;
    HICON icon = nullptr;
    std::string tip;
};

struct StatusBar {
    // The bar starts with one part and SB_SETPARTS refuses a count below 1, so parts is never
    // empty and parts.front() in WM_SETTEXT always exists.
    std::vector<Part> parts{Part{}};
    bool simple = false;
    // Kept apart from parts, so switching SB_SIMPLE on and off loses none of the parts' texts.
    Part simplePart;
    int minHeight = 0;
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
    // Set while Place is moving the window: SetWindowPos sends WM_SIZE, whose handler calls Place
    // again, and this flag ends that inner call at once.
    bool placing = false;
};

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

int BarHeight(StatusBar& bar)
{
    // minHeight counts only the inner part; the vertical borders come on top of it. For example, a
    // line height of 13 with minHeight 0 gives max(0, 17) + 4 = 21.
    return std::max(bar.minHeight, LineHeight(bar.font) + 4) + 2 * kBorderVertical;
}

int GripSize() { return GetSystemMetrics(SM_CXVSCROLL); }

bool ShowsGrip(HWND hwnd)
{
    if ((StyleOf(hwnd) & SBARS_SIZEGRIP) == 0) {
        return false;
    }
    HWND top = GetAncestor(hwnd, GA_ROOT);
    // The grip is hidden while the top-level window is maximised; a bar with no root window still
    // shows it.
    return top == nullptr || !IsZoomed(top);
}

// Follows the parent: the bottom (or top) edge at its full width.
void Place(HWND hwnd, StatusBar& bar)
{
    const DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    // CCS_NORESIZE leaves size and position to whoever made the bar, and a bar with no parent has
    // no edge to follow.
    if ((style & CCS_NORESIZE) != 0 || parent == nullptr || bar.placing) {
        return;
    }
    bar.placing = true;
    const int height = BarHeight(bar);
    // CCS_NOPARENTALIGN keeps the bar's position and width and forces only its height.
    if ((style & CCS_NOPARENTALIGN) != 0) {
        RECT r{};
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        RECT client{};
        GetClientRect(parent, &client);
        // style & CCS_BOTTOM equals CCS_TOP only when CCS_TOP is set without the other CCS_BOTTOM
        // bit. No flag, CCS_BOTTOM and CCS_NOMOVEY all go to the bottom.
        const bool top = (style & CCS_BOTTOM) == CCS_TOP;
        // Example: a parent client area of 400x300 and a height of 21 put the bar at (0, 279), 400
        // wide and 21 high.
        SetWindowPos(hwnd, nullptr, 0, top ? 0 : client.bottom - height, client.right, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bar.placing = false;
}

Part* PartAt(StatusBar& bar, int index)
{
    // SB_SIMPLEID reaches the simple part only in simple mode. In simple mode, indexes from 0
    // upward still reach the hidden parts.
    if (bar.simple && index == static_cast<int>(SB_SIMPLEID)) {
        return &bar.simplePart;
    }
    if (index < 0 || index >= static_cast<int>(bar.parts.size())) {
        return nullptr;
    }
    return &bar.parts[static_cast<size_t>(index)];
}

bool PartRect(HWND hwnd, StatusBar& bar, int index, RECT* out)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // Simple mode has one rectangle over the whole client area less the vertical borders. out is
    // written even for an index that then reports failure.
    if (bar.simple) {
        *out = RECT{kBorderHorizontal, kBorderVertical, client.right, client.bottom - kBorderVertical};
        return index == 0 || index == static_cast<int>(SB_SIMPLEID);
    }
    if (index < 0 || index >= static_cast<int>(bar.parts.size())) {
        return false;
    }
    int left = kBorderHorizontal;
    for (int i = 0; i <= index; ++i) {
        const int edge = bar.parts[static_cast<size_t>(i)].right;
        // A right edge of -1 runs the part to the client's right edge. An edge left of where the
        // part starts collapses it to zero width. Example: edges {100, 200, -1} in a 400-wide
        // client give 0-100, 102-200 and 202-400.
        const int right = edge < 0 ? client.right : std::max(edge, left);
        if (i == index) {
            *out = RECT{left, kBorderVertical, right, client.bottom - kBorderVertical};
            return true;
        }
        left = right + kBorderBetween;
    }
    return false;
}

LRESULT TextResult(const Part& part)
{
    // An owner-drawn part answers with its owner data. Any other part answers with its length in
    // the low word (clamped to 0xFFFF) and its SBT_* flags in the high word; for example, "Ready"
    // with SBT_POPOUT gives MAKELONG(5, SBT_POPOUT).
    if ((part.type & SBT_OWNERDRAW) != 0) {
        return part.ownerData;
    }
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<size_t>(part.text.size(), 0xFFFF)),
                                         static_cast<WORD>(part.type)));
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void DrawPartText(HDC dc, const std::string& text, RECT box)
{
    // Up to three pieces: left, then centred after a tab, then right after a second.
    std::string pieces[3];
    int piece = 0;
    for (char c : text) {
        // Tabs after the second one stay in the right piece as ordinary characters.
        if (c == '\t' && piece < 2) {
            ++piece;
        } else {
            pieces[piece] += c;
        }
    }
    const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // Every piece is drawn into the same box with its own alignment, so wide pieces can overlap.
    // Empty pieces are skipped.
    for (int i = 0; i < 3; ++i) {
        if (!pieces[i].empty()) {
            DrawTextA(dc, pieces[i].c_str(), static_cast<int>(pieces[i].size()), &box,
                      align[i] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

void PaintPart(HWND hwnd, StatusBar& bar, HDC dc, const Part& part, int index, RECT r)
{
    if ((part.type & SBT_NOBORDERS) == 0) {
        RECT edge = r;
        // Parts are sunken by default and raised with SBT_POPOUT; SBT_NOBORDERS draws no edge at
        // all.
        DrawEdge(dc, &edge, (part.type & SBT_POPOUT) != 0 ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
    }
    // An owner-drawn part gets WM_DRAWITEM straight from here. itemID is the part index
    // (SB_SIMPLEID in simple mode), and rcItem is shrunk by 1 pixel on each side so the parent
    // draws inside the border.
    if ((part.type & SBT_OWNERDRAW) != 0) {
        DRAWITEMSTRUCT draw{};
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        draw.itemID = static_cast<UINT>(index);
        draw.hwndItem = hwnd;
        draw.hDC = dc;
        draw.rcItem = r;
        InflateRect(&draw.rcItem, -1, -1);
        draw.itemData = static_cast<ULONG_PTR>(part.ownerData);
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        return;
    }
    RECT box = r;
    box.left += kTextInset;
    box.right -= kTextInset;
    if (part.icon != nullptr) {
        const int size = GetSystemMetrics(SM_CXSMICON);
        // The icon is drawn at small-icon size and centred vertically; for example, top 2, bottom
        // 19 and size 16 give y = 2. The text then starts 1 pixel right of the icon.
        DrawIconEx(dc, box.left, (r.top + r.bottom - size) / 2, part.icon, size, size, 0, nullptr, DI_NORMAL);
        box.left += size + 1;
    }
    (void)bar;
    DrawPartText(dc, part.text, box);
}

void Paint(HWND hwnd, StatusBar& bar, HDC dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // CLR_DEFAULT, the starting colour, paints COLOR_BTNFACE.
    FillSolidRect(dc, &client, bar.background != CLR_DEFAULT ? bar.background : GetSysColor(COLOR_BTNFACE));
    const SelectedObject font(dc, ControlFont(bar.font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (bar.simple) {
        RECT r{};
        // In simple mode, index 0 gives the single full-width rectangle.
        PartRect(hwnd, bar, 0, &r);
        PaintPart(hwnd, bar, dc, bar.simplePart, static_cast<int>(SB_SIMPLEID), r);
    } else {
        for (size_t i = 0; i < bar.parts.size(); ++i) {
            RECT r{};
            if (PartRect(hwnd, bar, static_cast<int>(i), &r)) {
                PaintPart(hwnd, bar, dc, bar.parts[i], static_cast<int>(i), r);
            }
        }
    }
    if (ShowsGrip(hwnd)) {
        // Three diagonal ridges in the bottom-right corner.
        const int size = GripSize();
        HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
        HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        {
            const SelectedObject pen(dc, dark);
            // Each step draws a dark diagonal and then a light one 1 pixel further up and left.
            // Steps start at 3 and grow by 4 while they stay below the grip size.
            for (int step = 3; step < size; step += 4) {
                SelectObject(dc, dark);
                MoveToEx(dc, client.right - 1, client.bottom - step - 1, nullptr);
                LineTo(dc, client.right - step - 1, client.bottom - 1);
                SelectObject(dc, light);
                MoveToEx(dc, client.right - 1, client.bottom - step - 2, nullptr);
                LineTo(dc, client.right - step - 2, client.bottom - 1);
            }
        }
        // The inner scope has already ended pen's lifetime, so both pens are deleted after that
        // scope.
        DeleteObject(light);
        DeleteObject(dark);
    }
}

int PartAtPoint(HWND hwnd, StatusBar& bar, POINT pt)
{
    if (bar.simple) {
        return static_cast<int>(SB_SIMPLEID);
    }
    for (size_t i = 0; i < bar.parts.size(); ++i) {
        RECT r{};
        // Only x is tested. The gaps between parts and any point right of the last part give -1.
        if (PartRect(hwnd, bar, static_cast<int>(i), &r) && pt.x >= r.left && pt.x < r.right) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void NotifyMouse(HWND hwnd, StatusBar& bar, UINT code, LPARAM lParam)
{
    NMMOUSE nm{};
    nm.pt = PointOf(lParam);
    const int part = PartAtPoint(hwnd, bar, nm.pt);
    // Going through intptr_t sign-extends -1, so a miss reaches the parent with all bits set.
    nm.dwItemSpec = static_cast<DWORD_PTR>(static_cast<intptr_t>(part));
    SendNotify(hwnd, code, &nm.hdr);
}

LRESULT HandleBar(HWND hwnd, StatusBar& bar, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case SB_SETTEXTA: {
        // The low byte is the part index and the high byte holds the SBT_* flags. For example,
        // wParam 0x0201 sets part 1 with SBT_POPOUT, and an index of 0xFF reaches the simple part
        // in simple mode.
        Part* part = PartAt(bar, static_cast<int>(wParam & 0xFF));
        if (part == nullptr) {
            return FALSE;
        }
        part->type = wParam & 0xFF00;
        // Owner-drawn text is kept as the owner data; the string is cleared so its length reads 0.
        if ((part->type & SBT_OWNERDRAW) != 0) {
            part->ownerData = lParam;
            part->text.clear();
        } else {
            part->text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        }
        Redraw(hwnd);
        return TRUE;
    }
    case SB_GETTEXTA: {
        Part* part = PartAt(bar, static_cast<int>(wParam));
        if (part == nullptr) {
            return 0;
        }
        // The caller sized its buffer by SB_GETTEXTLENGTH.
        if (lParam != 0 && (part->type & SBT_OWNERDRAW) == 0) {
            CopyOut(part->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(part->text.size()) + 1);
        }
        return TextResult(*part);
    }
    case SB_GETTEXTLENGTHA: {
        Part* part = PartAt(bar, static_cast<int>(wParam));
        // This packs the same way as TextResult, but owner-drawn parts report length 0 here
        // instead of their data.
        return part == nullptr ? 0 : MAKELONG(static_cast<WORD>(part->text.size()), static_cast<WORD>(part->type));
    }
    case SB_SETPARTS: {
        const int count = static_cast<int>(wParam);
        const auto* edges = reinterpret_cast<const int*>(lParam);
        if (count < 1 || count > kMaxParts || edges == nullptr) {
            return FALSE;
        }
        // resize keeps the first parts' text, flags and icons; parts past count are dropped and
        // new ones start empty.
        bar.parts.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            bar.parts[static_cast<size_t>(i)].right = edges[i];
        }
        Redraw(hwnd);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        const int count = static_cast<int>(bar.parts.size());
        if (edges != nullptr) {
            // wParam is how many entries the caller's array holds. The total count is returned
            // even when fewer are copied, and a null array only asks for the count.
            const int copy = std::min(count, static_cast<int>(std::min<WPARAM>(wParam, kMaxParts)));
            for (int i = 0; i < copy; ++i) {
                edges[i] = bar.parts[static_cast<size_t>(i)].right;
            }
        }
        return count;
    }
    case SB_GETBORDERS: {
        auto* borders = reinterpret_cast<int*>(lParam);
        if (borders == nullptr) {
            return FALSE;
        }
        borders[0] = kBorderHorizontal;
        borders[1] = kBorderVertical;
        borders[2] = kBorderBetween;
        return TRUE;
    }
    case SB_SETMINHEIGHT:
        // The new height takes effect the next time Place runs (WM_SIZE); nothing is moved or
        // redrawn here.
        bar.minHeight = static_cast<int>(wParam);
        return 0;
    case SB_SIMPLE:
        bar.simple = wParam != 0;
        Redraw(hwnd);
        return 0;
    case SB_ISSIMPLE: return bar.simple ? TRUE : FALSE;
    case SB_GETRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        return rect != nullptr && PartRect(hwnd, bar, static_cast<int>(wParam), rect) ? TRUE : FALSE;
    }
    case SB_SETICON: {
        // -1 reaches the simple part even outside simple mode, which PartAt does not allow.
        Part* part = static_cast<int>(wParam) == -1 ? &bar.simplePart : PartAt(bar, static_cast<int>(wParam));
        if (part == nullptr) {
            return FALSE;
        }
        part->icon = reinterpret_cast<HICON>(lParam);
        Redraw(hwnd);
        return TRUE;
    }
    case SB_GETICON: {
        Part* part = static_cast<int>(wParam) == -1 ? &bar.simplePart : PartAt(bar, static_cast<int>(wParam));
        return part == nullptr ? 0 : reinterpret_cast<LRESULT>(part->icon);
    }
    case SB_SETTIPTEXTA: {
        Part* part = PartAt(bar, static_cast<int>(wParam));
        if (part != nullptr) {
            part->tip = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        }
        return 0;
    }
    case SB_GETTIPTEXTA: {
        // The low word is the part index and the high word is the size of the caller's buffer.
        Part* part = PartAt(bar, LOWORD(wParam));
        if (part != nullptr) {
            CopyOut(part->tip, reinterpret_cast<LPSTR>(lParam), HIWORD(wParam));
        }
        return 0;
    }
    case SB_SETBKCOLOR: {
        // The old colour is returned; passing CLR_DEFAULT brings back COLOR_BTNFACE.
        const COLORREF old = std::exchange(bar.background, static_cast<COLORREF>(lParam));
        Redraw(hwnd);
        return static_cast<LRESULT>(old);
    }

    case WM_SETTEXT:
        // Window text always lands in part 0 and clears its flags, even in simple mode.
        bar.parts.front().text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        bar.parts.front().type = 0;
        Redraw(hwnd);
        return TRUE;
    case WM_GETTEXT:
        return CopyOut(bar.parts.front().text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(bar.parts.front().text.size());
    case WM_SETFONT:
        bar.font = reinterpret_cast<HFONT>(wParam);
        // A nonzero lParam asks for a redraw; the height stays until the next Place.
        if (lParam != 0) {
            Redraw(hwnd);
        }
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(bar.font);
    // Placing at creation puts the bar on the parent's edge before any WM_SIZE arrives.
    case WM_CREATE: Place(hwnd, bar); return 0;
    case WM_SIZE:
        // The parent passes its own WM_SIZE on; the bar follows the parent's edge.
        Place(hwnd, bar);
        Redraw(hwnd);
        return 0;
    case WM_NCHITTEST: {
        // The rightmost GripSize() columns of the client area, over its full height, count as the
        // bottom-right sizing border. lParam holds screen coordinates.
        if (ShowsGrip(hwnd)) {
            POINT pt = PointOf(lParam);
            ScreenToClient(hwnd, &pt);
            RECT client{};
            GetClientRect(hwnd, &client);
            if (pt.x >= client.right - GripSize() && pt.x < client.right && pt.y >= 0 && pt.y < client.bottom) {
                return HTBOTTOMRIGHT;
            }
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == static_cast<WPARAM>(HTBOTTOMRIGHT)) {
            // The grip sizes the top-level window, not the bar.
            SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_SIZE + kSizeBottomRight, lParam);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    // A click is reported on button release, with the part under the pointer or -1.
    case WM_LBUTTONUP: NotifyMouse(hwnd, bar, NM_CLICK, lParam); return 0;
    case WM_LBUTTONDBLCLK: NotifyMouse(hwnd, bar, NM_DBLCLK, lParam); return 0;
    case WM_RBUTTONUP: NotifyMouse(hwnd, bar, NM_RCLICK, lParam); return 0;
    // Paint fills the whole client area, so erasing is skipped.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: return PaintWith(hwnd, wParam, [&](HDC dc) { Paint(hwnd, bar, dc); });
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace

LRESULT StatusBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return StatefulProc<StatusBar, HandleBar>(hwnd, msg, wParam, lParam);
}

} // namespace nuvex::controls
