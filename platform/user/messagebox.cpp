// Message boxes: the buttons of each type, what Esc answers, and the box a
// person sees, built from a template of standard controls (its text wrapped
// at a readable width, an icon painted beside it). A box never grows past
// the screen: a text too long for it scrolls in a read-only field.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/dc_guards.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gditext.h"
#include "platform/gdi/text_lines.h"
#include "platform/user/commdlg.h"
#include "platform/user/commdlg_internal.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

constexpr int kMargin = 7;          // dialog units around the contents
constexpr int kButtonWidth = 50;    // dialog units
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kIconPixels = 32;
// The widest line of a message box's text, in average characters.
constexpr int kReadableChars = 64;
// How the text is laid out, in the label or the scrolling field.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
// Room between a field's border and its text.
constexpr int kTextInsetPixels = 4;
// The largest size a dialog template holds (16-bit fields).
constexpr int kMostDialogUnits = 0x7FFF;
// The edit control's styles a scrolling text takes.
constexpr DWORD kEditMultiLine = 0x0004;
constexpr DWORD kEditAutoVerticalScroll = 0x0040;
constexpr DWORD kEditAutoHorizontalScroll = 0x0080;
constexpr DWORD kEditReadOnly = 0x0800;
// The edit control's message that sets its selection (and caret).
constexpr UINT kEditSetSelection = 0x00B1;

struct ButtonSpec {
    int id;
    const char* text;
};

std::vector<ButtonSpec> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OK: return {{IDOK, "OK"}};
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {};
    }
}

// The button a box gives for `id`: itself, or for IDCANCEL (Esc, the close
// box) Cancel where there is one and OK in a box with only OK; 0 for
// nothing.
int Resolve(const std::vector<ButtonSpec>& buttons, int id)
{
    for (const ButtonSpec& b : buttons) {
        if (b.id == id) {
            return id;
        }
    }
    if (id == IDCANCEL && buttons.size() == 1 && buttons[0].id == IDOK) {
        return IDOK;
    }
    return 0;
}

struct MessageBoxState {
    UINT type = 0;
    std::vector<ButtonSpec> buttons;
    int defaultId = IDOK;
    RECT icon{};
    // The text scrolls in a read-only field.
    bool scrolls = false;
};

void PaintIcon(HDC dc, const RECT& r, UINT icon)
{
    COLORREF fill = RGB(0, 80, 200);
    const char* glyph = "i";
    switch (icon) {
    case MB_ICONHAND: fill = RGB(200, 0, 0); glyph = "X"; break;
    case MB_ICONQUESTION: glyph = "?"; break;
    case MB_ICONEXCLAMATION: fill = RGB(230, 180, 0); glyph = "!"; break;
    default: break;
    }
    HBRUSH brush = CreateSolidBrush(fill);
    {
        const SelectedObject withBrush(dc, brush);
        const SelectedObject withPen(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT text = r;
    DrawTextA(dc, glyph, 1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

INT_PTR MessageBoxProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<MessageBoxState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        state = reinterpret_cast<MessageBoxState*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(state->defaultId), 0);
        if (HWND button = GetDlgItem(dialog, state->defaultId)) {
            SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
        }
        // A scrolling text opens at its first line: the dialog's first
        // focus selected it all, which leaves it scrolled to its end.
        if (HWND field = GetDlgItem(dialog, kTextControlId); field != nullptr && state->scrolls) {
            SendMessageA(field, kEditSetSelection, 0, 0);
        }
        return FALSE;
    }
    case WM_COMMAND:
        if (state != nullptr) {
            if (const int id = Resolve(state->buttons, LOWORD(wParam)); id != 0) {
                EndDialog(dialog, id);
            }
        }
        return TRUE;
    case WM_PAINT:
        if (state != nullptr && (state->type & MB_ICONMASK) != 0) {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(dialog, &ps);
            PaintIcon(dc, state->icon, state->type & MB_ICONMASK);
            EndPaint(dialog, &ps);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

HFONT DialogFont()
{
    LOGFONTA lf{};
    lf.lfHeight = -((kDialogPoints * 96 + 36) / 72);
    lf.lfWeight = 400;
    std::snprintf(lf.lfFaceName, sizeof(lf.lfFaceName), "%s", kDialogFace);
    return CreateFontIndirectA(&lf);
}

// The room a box may take: seven eighths of the work area each way, so
// that the whole box, its buttons among them, is on the screen.
SIZE MostBoxPixels()
{
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return SIZE{std::max<LONG>((work.right - work.left) * 7 / 8, 1), std::max<LONG>((work.bottom - work.top) * 7 / 8, 1)};
}

// What the frame and caption add to a box's client area.
SIZE FramePixels(DWORD style, DWORD exStyle)
{
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += i == 0 ? "" : "\r\n";
        joined += lines[i];
    }
    return joined;
}

DialogTemplate MessageBoxTemplate(const std::string& text, const std::string& caption, MessageBoxState& state)
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_NOIDLEMSG;
    t.exStyle = WS_EX_DLGMODALFRAME | ((state.type & (MB_TOPMOST | MB_SYSTEMMODAL)) != 0 ? WS_EX_TOPMOST : 0);
    t.fontPointSize = kDialogPoints;
    t.fontFace = kDialogFace;
    t.caption = caption;

    HFONT font = DialogFont();
    int baseX = 0;
    int baseY = 0;
    FontBaseUnits(font, &baseX, &baseY);
    // Lines wrap at a width that reads well (about kReadableChars average
    // characters), or at five eighths of a small screen; a word longer than
    // that (a path) keeps its own line.
    const int readable = std::min(GetSystemMetrics(SM_CXSCREEN) * 5 / 8, kReadableChars * baseX);
    RECT measured{0, 0, std::max(readable, 1), 0};
    std::vector<std::string> lines;
    {
        const MemoryDC dc;
        const SelectedObject selected(dc.Get(), font);
        DrawTextA(dc.Get(), text.c_str(), -1, &measured, kTextFormat | DT_CALCRECT);
        lines = DrawTextLines(dc.Get(), text, std::max(readable, 1), kTextFormat);
    }
    DeleteObject(font);
    auto toX = [&](int px) { return (px * 4 + baseX - 1) / baseX; };
    auto toY = [&](int px) { return (px * 8 + baseY - 1) / baseY; };
    // Dialog units that fit in `px` pixels, rounded down.
    auto fitX = [&](int px) { return std::max(px, 0) * 4 / baseX; };
    auto fitY = [&](int px) { return std::max(px, 0) * 8 / baseY; };

    const bool hasIcon = (state.type & MB_ICONMASK) != 0;
    const int iconX = toX(kIconPixels);
    const int iconY = toY(kIconPixels);
    const int textX = kMargin + (hasIcon ? iconX + kMargin : 0);
    int textW = toX(measured.right - measured.left) + 1;
    int textH = toY(measured.bottom - measured.top);
    const int count = static_cast<int>(state.buttons.size());
    const int buttonsW = count * kButtonWidth + (count - 1) * kButtonGap;

    // A text taller or wider than the box may be scrolls in a read-only
    // field of that size instead of running off the screen, wrapped as the
    // label would wrap it; a line still too wide (a long path) scrolls
    // sideways.
    const SIZE most = MostBoxPixels();
    const SIZE frame = FramePixels(t.style, t.exStyle);
    const int mostTextW = fitX(most.cx - frame.cx) - textX - kMargin;
    const int mostTextH = fitY(most.cy - frame.cy) - 2 * kMargin - kButtonGap - kButtonHeight - kMargin;
    const bool scrolls = textW > mostTextW || textH > mostTextH;
    DWORD textStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | kStaticNoPrefix;
    const char* textClass = "Static";
    std::string shown = text;
    if (scrolls) {
        textClass = "Edit";
        textStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_BORDER | kEditMultiLine | kEditReadOnly |
                    kEditAutoVerticalScroll;
        // The border, and each bar the field needs, take room beside and
        // below the text; a bar below may make the text too tall in turn.
        const int borderX = toX(2 * GetSystemMetrics(SM_CXEDGE) + kTextInsetPixels);
        const int borderY = toY(2 * GetSystemMetrics(SM_CYEDGE));
        const int barX = toX(GetSystemMetrics(SM_CXVSCROLL));
        const int barY = toY(GetSystemMetrics(SM_CYHSCROLL));
        bool wide = textW + borderX > mostTextW;
        const bool tall = textH + borderY + (wide ? barY : 0) > mostTextH;
        wide = wide || (tall && textW + borderX + barX > mostTextW);
        if (tall) {
            textStyle |= WS_VSCROLL;
        }
        if (wide) {
            textStyle |= WS_HSCROLL | kEditAutoHorizontalScroll;
        }
        textW = std::min(textW + borderX + (tall ? barX : 0), std::max(mostTextW, 1));
        textH = std::min(textH + borderY + (wide ? barY : 0), std::max(mostTextH, 1));
        shown = JoinLines(lines);
    }
    state.scrolls = scrolls;
    const int textTop = hasIcon && textH < iconY ? kMargin + (iconY - textH) / 2 : kMargin;
    const int contentBottom = std::max(textTop + textH, hasIcon ? kMargin + iconY : 0);
    const int width = std::max(textX + textW + kMargin, buttonsW + 2 * kMargin);
    const int buttonTop = contentBottom + 10;

    t.cx = static_cast<SHORT>(std::min(width, kMostDialogUnits));
    t.cy = static_cast<SHORT>(std::min(buttonTop + kButtonHeight + kMargin, kMostDialogUnits));
    DialogItemTemplate label;
    label.className = textClass;
    label.id = kTextControlId;
    label.style = textStyle;
    label.x = static_cast<SHORT>(textX);
    label.y = static_cast<SHORT>(textTop);
    label.cx = static_cast<SHORT>(textW);
    label.cy = static_cast<SHORT>(textH);
    label.text = shown;
    t.items.push_back(label);
    int x = (width - buttonsW) / 2;
    for (int i = 0; i < count; ++i) {
        DialogItemTemplate button;
        button.className = "Button";
        button.id = state.buttons[i].id;
        button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                       (state.buttons[i].id == state.defaultId ? kButtonDefPush : kButtonPush);
        button.x = static_cast<SHORT>(x);
        button.y = static_cast<SHORT>(buttonTop);
        button.cx = kButtonWidth;
        button.cy = kButtonHeight;
        button.text = state.buttons[i].text;
        t.items.push_back(button);
        x += kButtonWidth + kButtonGap;
    }
    const int iconLeft = kMargin * baseX / 4;
    const int iconTop = kMargin * baseY / 8;
    state.icon = RECT{iconLeft, iconTop, iconLeft + kIconPixels, iconTop + kIconPixels};
    return t;
}

} // namespace
} // namespace nuvex::user

using namespace nuvex::user;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxState state;
    state.type = type;
    state.buttons = ButtonsOf(type);
    if (state.buttons.empty()) {
        return 0;
    }
    const size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, state.buttons.size() - 1);
    state.defaultId = state.buttons[defaultIndex].id;
    DialogRequest request;
    request.kind = DialogRequestKind::MessageBox;
    request.owner = owner;
    request.text = text != nullptr ? text : "";
    request.caption = caption != nullptr ? caption : "Error";
    request.type = type;
    if (auto answer = AskDialogHook(request)) {
        // An answer the box cannot give is refused as a failure.
        return Resolve(state.buttons, answer->button);
    }
    const INT_PTR result = DialogBoxIndirectParamA(nullptr, MessageBoxTemplate(request.text, request.caption, state),
                                                   owner, MessageBoxProc, reinterpret_cast<LPARAM>(&state));
    return result == -1 ? 0 : static_cast<int>(result);
}
