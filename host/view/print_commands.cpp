// Print Setup, Print and Print Preview.
#include "host/view/print_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "platform/controls/controls.h"
#include "platform/framework/dialogs/dialog.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/kernel/process.h"
#include "platform/kernel/resource_records.h"
#include "platform/user/commdlg.h"
#include "platform/user/dialog.h"
#include "platform/user/winuser.h"

namespace {

// Control ids; kPaperList and kDestinationList share 1001, and each belongs to a different dialog.
constexpr int kPaperList = 1001;
constexpr int kPortrait = 1002;
constexpr int kLandscape = 1003;
constexpr int kDestinationList = 1001;
constexpr int kPreviewPrint = 1010;
constexpr int kPreviewZoomIn = 1011;
constexpr int kPreviewZoomOut = 1012;
// A4 and Letter in tenths of a millimetre.
constexpr int kA4Width = 2100;
constexpr int kA4Height = 2970;
constexpr int kLetterWidth = 2159;
constexpr int kLetterHeight = 2794;
// A 10 mm margin on every side of the page.
constexpr int kMarginTenthsMm = 100;

// Builds one control of an in-memory dialog template; every control is a visible child with the
// given style added, placed and sized in dialog units.
DialogItemTemplate Item(const char* className, const char* text, int id, DWORD style, SHORT x, SHORT y, SHORT cx,
                        SHORT cy)
{
    DialogItemTemplate item;
    item.className = className;
    item.text = text;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    return item;
}

// A modal template with a caption, a system menu and an 8-point font; the caller adds the controls
// and may add styles.
DialogTemplate Dialog(const char* caption, SHORT cx, SHORT cy)
{
    DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.fontPointSize = 8;
    dialog.fontFace = "MS Sans Serif";
    dialog.caption = caption;
    dialog.cx = cx;
    dialog.cy = cy;
    return dialog;
}

// An inch is 254 tenths of a millimetre, and adding 127 before the integer division rounds to
// nearest: at 300 dots per inch the A4 width gives (630000 + 127) / 254 = 2480 pixels.
int TenthsMmToPixels(int tenths, int dotsPerInch) { return (tenths * dotsPerInch + 127) / 254; }

// Edits a PrintPageSetup in place: it is read when the dialog opens and written only on OK.
class CPrintSetupDialog final : public CDialog {
public:
    explicit CPrintSetupDialog(PrintPageSetup& setup) : m_setup(setup) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The combo is not sorted, so its indices follow the order of adding: 0 is A4 and 1 is
        // Letter, which OnOK reads back.
        HWND list = ::GetDlgItem(m_hWnd, kPaperList);
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("A4 (210 x 297 mm)"));
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Letter (8.5 x 11 in)"));
        ::SendMessageA(list, CB_SETCURSEL, m_setup.paper == PrintPageSetup::Paper::Letter ? 1 : 0, 0);
        ::CheckRadioButton(m_hWnd, kPortrait, kLandscape, m_setup.landscape ? kLandscape : kPortrait);
        return TRUE;
    }
    void OnOK() override
    {
        const LRESULT paper = ::SendMessageA(::GetDlgItem(m_hWnd, kPaperList), CB_GETCURSEL, 0, 0);
        // Any selection other than 1, including none, is taken as A4.
        m_setup.paper = paper == 1 ? PrintPageSetup::Paper::Letter : PrintPageSetup::Paper::A4;
        m_setup.landscape = ::IsDlgButtonChecked(m_hWnd, kLandscape) == BST_CHECKED;
        CDialog::OnOK();
    }

private:
    PrintPageSetup& m_setup;
};

class CPrintDialog final : public CDialog {
public:
    CPrintDialog(PrintDestination& destination, bool queue) : m_destination(destination), m_queue(queue) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        HWND list = ::GetDlgItem(m_hWnd, kDestinationList);
        ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("PDF file"));
        // The printer entry is added second and only when the queue exists, so index 1 can mean
        // the print queue only then.
        if (m_queue) {
            ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Default printer"));
        }
        ::SendMessageA(list, CB_SETCURSEL, m_queue && m_destination == PrintDestination::PrintQueue ? 1 : 0, 0);
        return TRUE;
    }
    void OnOK() override
    {
        const LRESULT chosen = ::SendMessageA(::GetDlgItem(m_hWnd, kDestinationList), CB_GETCURSEL, 0, 0);
        // The test of m_queue keeps every other case on the PDF file.
        m_destination = m_queue && chosen == 1 ? PrintDestination::PrintQueue : PrintDestination::PdfFile;
        CDialog::OnOK();
    }

private:
    PrintDestination& m_destination;
    bool m_queue;
};

// The preview: the page scaled to the room below the window's buttons (the
// whole page at first), zoomed in and out by its buttons or Ctrl and the
// wheel, and scrolled by its scroll bars or the wheel when it is larger than
// the room. The window is resizable and opens at most of its owner's size.
class CPrintPreviewDialog final : public CDialog {
public:
    CPrintPreviewDialog(std::vector<uint32_t> page, SIZE size, PrintPageSetup setup, PrintPageDrawer draw)
        : m_page(std::move(page)), m_size(size), m_setup(setup), m_draw(std::move(draw))
    {
    }
    // Set when the Print button ends the dialog, for the caller to read after DoModal returns.
    bool printChosen = false;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Most of the owner's window (the program's main window), else of
        // the screen, centred on it.
        HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
        RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
        if (owner != nullptr) {
            ::GetWindowRect(::GetAncestor(owner, GA_ROOT), &area);
        }
        // Nine tenths of the area each way, but at least 320 by 360 pixels; a 1920 by 1080 owner
        // gives 1728 by 972, and the offsets centre it.
        const int width = std::max<int>((area.right - area.left) * 9 / 10, 320);
        const int height = std::max<int>((area.bottom - area.top) * 9 / 10, 360);
        ::SetWindowPos(m_hWnd, nullptr, area.left + (area.right - area.left - width) / 2,
                       area.top + (area.bottom - area.top - height) / 2, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        // Sizes the page and scroll bars for the window's new size.
        Layout();
        return TRUE;
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            if (dc != nullptr) {
                Paint(dc);
            }
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_SIZE:
            // The case breaks instead of returning, so the base dialog also gets the size message.
            Layout();
            break;
        case WM_HSCROLL:
        case WM_VSCROLL:
            Scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL: {
            // One notch is 120 units; integer division makes a delta below 120 count as no notch.
            const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / 120;
            if ((LOWORD(wParam) & MK_CONTROL) != 0) {
                Zoom(notches);
            } else {
                // Scrolling the wheel forward gives positive notches and scrolls up, three lines
                // of kLine pixels, 72 pixels, per notch.
                ScrollBy(SB_VERT, -notches * 3 * kLine);
            }
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case kPreviewPrint:
                printChosen = true;
                // printChosen is set before the dialog ends, since RunPrintPreview reads it after
                // DoModal returns.
                EndDialog(IDOK);
                return 0;
            case kPreviewZoomIn:
                Zoom(1);
                return 0;
            case kPreviewZoomOut:
                Zoom(-1);
                return 0;
            default:
                break;
            }
            break;
        default:
            break;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr int kLine = 24;
    // Zoom steps of the page over the whole-page fit; the largest step
    // shows the page at no more than twice its printed pixels.
    static constexpr double kZoomStep = 1.5;
    static constexpr int kMostZoomSteps = 6;
    static constexpr double kMostPageScale = 2.0;

    // The part of the client below the buttons where the page shows. It
    // leaves room for the scroll bars whether they show or not, so that
    // showing them does not change the page's size.
    RECT Room() const
    {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const auto style = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
        if ((style & WS_VSCROLL) == 0) {
            client.right -= ::GetSystemMetrics(SM_CXVSCROLL);
        }
        if ((style & WS_HSCROLL) == 0) {
            client.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
        }
        RECT button{};
        ::GetWindowRect(::GetDlgItem(m_hWnd, IDCANCEL), &button);
        POINT bottom{0, button.bottom};
        ::ScreenToClient(m_hWnd, &bottom);
        // An 8-pixel margin on each side; the top lies 8 pixels below the Close button's bottom
        // edge, turned from screen into client coordinates.
        return RECT{client.left + 8, bottom.y + 8, client.right - 8, client.bottom - 8};
    }
    // The page's pixels to the room's: the whole page fits at zoom step 0.
    double Scale() const
    {
        const RECT room = Room();
        // fit is the largest scale at which the whole page fits both ways; room sizes of at least
        // 1 keep it positive when the window is collapsed.
        const double fit = std::min(std::max<double>(room.right - room.left, 1.0) / m_size.cx,
                                    std::max<double>(room.bottom - room.top, 1.0) / m_size.cy);
        // Each step multiplies by 1.5, capped at 2.0 unless the fit is already larger: fit 0.25 at
        // step 3 gives 0.84, and at step 6 it would be 2.85, capped to 2.0.
        return std::min(fit * std::pow(kZoomStep, m_zoomSteps), std::max(fit, kMostPageScale));
    }
    SIZE Shown() const
    {
        const double scale = Scale();
        // At least one pixel each way, so the bitmaps and the divisions in Zoom never see zero.
        return SIZE{std::max(1, static_cast<int>(std::lround(m_size.cx * scale))),
                    std::max(1, static_cast<int>(std::lround(m_size.cy * scale)))};
    }
    bool CanZoomIn() const
    {
        const RECT room = Room();
        const double fit = std::min(std::max<double>(room.right - room.left, 1.0) / m_size.cx,
                                    std::max<double>(room.bottom - room.top, 1.0) / m_size.cy);
        // Allows another step while under six steps and while the current scale is below 2.0; the
        // step that crosses 2.0 is then capped by Scale.
        return m_zoomSteps < kMostZoomSteps && fit * std::pow(kZoomStep, m_zoomSteps) < kMostPageScale;
    }

    void Zoom(int steps)
    {
        const int before = m_zoomSteps;
        // Zooming in stops at the first step CanZoomIn refuses; zooming out applies at once and
        // never goes below step 0.
        while (steps > 0 && CanZoomIn()) {
            ++m_zoomSteps;
            --steps;
        }
        m_zoomSteps = std::max(0, m_zoomSteps + std::min(steps, 0));
        if (m_zoomSteps != before) {
            // The middle of what showed stays in the middle.
            const RECT room = Room();
            const SIZE was = m_shown;
            const SIZE now = Shown();
            const auto keep = [](int position, int view, int was, int now) {
                // middle is the fraction of the page at the room's centre, put back at the centre
                // at the new size: scroll 100, room 400, width 1000 give 0.3, and a new width of
                // 1500 gives 450 - 200 = 250.
                const double middle = (position + view / 2.0) / std::max(was, 1);
                return static_cast<int>(std::lround(middle * now - view / 2.0));
            };
            m_scroll.x = keep(m_scroll.x, room.right - room.left, was.cx, now.cx);
            m_scroll.y = keep(m_scroll.y, room.bottom - room.top, was.cy, now.cy);
        }
        // Layout clamps the new scroll position into range.
        Layout();
    }

    // Scroll bars, positions and buttons for the current size and zoom.
    void Layout()
    {
        // Showing or hiding a bar resizes the client, which lays out again.
        if (m_layingOut) {
            return;
        }
        m_layingOut = true;
        const RECT room = Room();
        m_shown = Shown();
        // Must follow the update of m_shown, since it draws at that size.
        DrawAtShownSize();
        const SIZE view{std::max<LONG>(room.right - room.left, 1), std::max<LONG>(room.bottom - room.top, 1)};
        // The scroll position stays between 0 and the amount by which the shown page exceeds the
        // room; a page no larger than the room does not scroll.
        m_scroll.x = std::clamp<LONG>(m_scroll.x, 0, std::max<LONG>(m_shown.cx - view.cx, 0));
        m_scroll.y = std::clamp<LONG>(m_scroll.y, 0, std::max<LONG>(m_shown.cy - view.cy, 0));
        for (const auto& [bar, length, page, position] :
             {std::tuple{SB_HORZ, m_shown.cx, view.cx, m_scroll.x}, std::tuple{SB_VERT, m_shown.cy, view.cy, m_scroll.y}}) {
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // nMax is inclusive, so 0 to length - 1 covers length pixels, with nPage as the part
            // in view.
            info.nMax = length - 1;
            info.nPage = static_cast<UINT>(page);
            info.nPos = position;
            ::SetScrollInfo(m_hWnd, bar, &info, TRUE);
        }
        ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewZoomIn), CanZoomIn() ? TRUE : FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewZoomOut), m_zoomSteps > 0 ? TRUE : FALSE);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        m_layingOut = false;
    }

    // A page shown smaller than printed is drawn again at the size it
    // shows (once for each size); the printed page stands in when that
    // cannot be drawn.
    void DrawAtShownSize()
    {
        // At or above the printed size, the printed pixels are stretched up instead and any
        // smaller drawing is dropped.
        if (m_shown.cx >= m_size.cx && m_shown.cy >= m_size.cy) {
            m_shownPage.clear();
            return;
        }
        // Reuses the drawing already made at this size.
        if (!m_shownPage.empty() && m_shownPageSize.cx == m_shown.cx && m_shownPageSize.cy == m_shown.cy) {
            return;
        }
        // With no drawer or a failed drawing the result is empty, and Paint uses m_page instead.
        m_shownPage = m_draw ? RenderPrintPageAt(m_setup, m_shown, m_draw) : std::vector<uint32_t>{};
        m_shownPageSize = m_shown;
    }

    void ScrollBy(int bar, int delta)
    {
        LONG& position = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
        // Layout clamps the position, so a delta past either end stops at the limit.
        position += delta;
        Layout();
    }

    void Scroll(int bar, WORD code)
    {
        const RECT room = Room();
        const int page = bar == SB_HORZ ? room.right - room.left : room.bottom - room.top;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // SIF_ALL includes nTrackPos, the thumb's position while it is dragged.
        info.fMask = SIF_ALL;
        ::GetScrollInfo(m_hWnd, bar, &info);
        LONG& position = bar == SB_HORZ ? m_scroll.x : m_scroll.y;
        switch (code) {
        case SB_LINEUP: position -= kLine; break;
        case SB_LINEDOWN: position += kLine; break;
        case SB_PAGEUP: position -= page; break;
        case SB_PAGEDOWN: position += page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: position = info.nTrackPos; break;
        case SB_TOP: position = 0; break;
        // nMax is beyond the last scroll position; Layout clamps it down to the real end.
        case SB_BOTTOM: position = info.nMax; break;
        // Other codes, such as the end of a scroll, change nothing and skip the layout.
        default: return;
        }
        Layout();
    }

    void Paint(HDC dc)
    {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        const RECT room = Room();
        // Grey from 6 pixels above the room to the bottom of the client, behind the page.
        const RECT grey{client.left, room.top - 6, client.right, client.bottom};
        FillSolidRect(dc, &grey, RGB(128, 128, 128));
        const int roomWidth = room.right - room.left;
        const int roomHeight = room.bottom - room.top;
        if (roomWidth < 1 || roomHeight < 1 || m_size.cx < 1 || m_size.cy < 1) {
            return;
        }
        // A page smaller than the room stands in its middle; a larger one
        // is shown from the scroll position on.
        const int x = m_shown.cx <= roomWidth ? room.left + (roomWidth - m_shown.cx) / 2 : room.left - m_scroll.x;
        // Each axis is centred or scrolled on its own, so a wide, short page can scroll across
        // while it stays centred up and down.
        const int y = m_shown.cy <= roomHeight ? room.top + (roomHeight - m_shown.cy) / 2 : room.top - m_scroll.y;
        // Saved so RestoreDC undoes the clip to the room.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, room.left, room.top, room.right, room.bottom);
        // Smaller than printed, the page is drawn at the size it shows: a
        // shrunk picture would lose lines a pixel wide. Larger, the printed
        // pixels are enlarged, each to a block of the screen's.
        const bool drawnAtShownSize = !m_shownPage.empty() && m_shownPageSize.cx == m_shown.cx &&
                                      m_shownPageSize.cy == m_shown.cy;
        const std::vector<uint32_t>* pixels = drawnAtShownSize ? &m_shownPage : &m_page;
        const SIZE size = drawnAtShownSize ? m_shown : m_size;
        HDC memory = CreateCompatibleDC(dc);
        // A 32-bit bitmap made from the chosen pixels, which hold size.cx times size.cy values.
        HBITMAP bitmap = CreateBitmap(size.cx, size.cy, 1, 32, pixels->data());
        HGDIOBJ old = SelectObject(memory, bitmap);
        // Stretches to the shown size; when the source is already that size, each pixel is copied
        // one to one.
        StretchBlt(dc, x, y, m_shown.cx, m_shown.cy, memory, 0, 0, size.cx, size.cy, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ::RestoreDC(dc, saved);
    }

    // The page rendered at its printed size, whose pixel size is m_size.
    std::vector<uint32_t> m_page;
    SIZE m_size;
    PrintPageSetup m_setup;
    PrintPageDrawer m_draw;
    // The page drawn at the size it shows, while that is below its printed size.
    std::vector<uint32_t> m_shownPage;
    SIZE m_shownPageSize{0, 0};
    // The size the page is shown at, set by Layout.
    SIZE m_shown{1, 1};
    POINT m_scroll{0, 0};
    // Zoom steps above the whole-page fit, from 0 to kMostZoomSteps.
    int m_zoomSteps = 0;
    bool m_layingOut = false;
};

// Makes a new empty file with a unique name in the temporary folder, or in /tmp when that folder
// cannot be found, and returns its path, or an empty string when no file could be made.
std::string TemporaryPdfPath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::string("/tmp") : folder.string()) + "/nuvex-print-XXXXXX.pdf";
    // mkstemps replaces the XXXXXX and keeps the last 4 characters, ".pdf", as the suffix.
    const int descriptor = ::mkstemps(pattern.data(), 4);
    if (descriptor < 0) {
        return {};
    }
    ::close(descriptor);
    return pattern;
}

} // namespace

PrintPageSetup& CurrentPrintPageSetup()
{
    // One setup for the whole program, made on first use and read by RunPrintCommand and
    // RunPrintPreview.
    static PrintPageSetup setup;
    return setup;
}

SIZE PrintPagePixels(const PrintPageSetup& setup, int dotsPerInch)
{
    const bool letter = setup.paper == PrintPageSetup::Paper::Letter;
    // The portrait size at the given resolution; landscape swaps width and height.
    int width = TenthsMmToPixels(letter ? kLetterWidth : kA4Width, dotsPerInch);
    int height = TenthsMmToPixels(letter ? kLetterHeight : kA4Height, dotsPerInch);
    if (setup.landscape) {
        std::swap(width, height);
    }
    return SIZE{width, height};
}

RECT PrintPageArea(SIZE page, int dotsPerInch)
{
    // The same margin on every side; at 300 dots per inch, 100 tenths give (30000 + 127) / 254 =
    // 118 pixels.
    const int margin = TenthsMmToPixels(kMarginTenthsMm, dotsPerInch);
    return RECT{margin, margin, page.cx - margin, page.cy - margin};
}

BOOL RunPrintSetupDialog(CWnd* owner, PrintPageSetup& setup)
{
    DialogTemplate dialog = Dialog("Print Setup", 190, 96);
    dialog.items = {
        Item("STATIC", "Paper:", -1, SS_LEFT, 7, 9, 40, 8),
        Item("COMBOBOX", "", kPaperList, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 50, 7, 130, 60),
        Item("BUTTON", "Orientation", -1, BS_GROUPBOX, 7, 26, 120, 44),
        Item("BUTTON", "Portrait", kPortrait, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 15, 38, 100, 10),
        Item("BUTTON", "Landscape", kLandscape, BS_AUTORADIOBUTTON, 15, 52, 100, 10),
        Item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 78, 76, 50, 14),
        Item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 133, 76, 50, 14),
    };
    // The dialog edits a copy, so Cancel or a dialog that cannot be made leaves setup as it was.
    PrintPageSetup chosen = setup;
    CPrintSetupDialog box(chosen);
    if (!box.InitModalIndirect(dialog, owner) || box.DoModal() != IDOK) {
        return FALSE;
    }
    setup = chosen;
    return TRUE;
}

bool PrintQueueAvailable()
{
    // Looks for an executable named lp in each PATH folder in order, skipping empty entries; an
    // unset PATH finds nothing.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/lp").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

BOOL RunPrintDialog(CWnd* owner, PrintDestination& destination)
{
    DialogTemplate dialog = Dialog("Print", 190, 50);
    dialog.items = {
        Item("STATIC", "Print to:", -1, SS_LEFT, 7, 9, 40, 8),
        Item("COMBOBOX", "", kDestinationList, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 50, 7, 130, 60),
        Item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 78, 30, 50, 14),
        Item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 133, 30, 50, 14),
    };
    // The printer entry is offered only when lp is found; destination changes only on OK.
    CPrintDialog box(destination, PrintQueueAvailable());
    return box.InitModalIndirect(dialog, owner) && box.DoModal() == IDOK ? TRUE : FALSE;
}

std::vector<uint32_t> RenderPrintPage(const PrintPageSetup& setup, const PrintPageDrawer& draw)
{
    // Rendered at the printed resolution; the preview uses this as its full-size page.
    return RenderPrintPageAt(setup, PrintPagePixels(setup, kPrintDotsPerInch), draw);
}

std::vector<uint32_t> RenderPrintPageAt(const PrintPageSetup& setup, SIZE page, const PrintPageDrawer& draw)
{
    // An empty vector means nothing was drawn, and callers take it as a failure.
    if (page.cx < 1 || page.cy < 1) {
        return {};
    }
    // The margins scale with the page from their printed size.
    const SIZE printed = PrintPagePixels(setup, kPrintDotsPerInch);
    const RECT printedArea = PrintPageArea(printed, kPrintDotsPerInch);
    const auto scaled = [](LONG value, LONG from, LONG to) {
        return static_cast<LONG>(std::lround(static_cast<double>(value) * to / std::max<LONG>(from, 1)));
    };
    // Each margin scales with the page: a 118-pixel margin on a page 2480 pixels wide becomes 118
    // × 500 / 2480 ≈ 24 on a page 500 wide.
    const RECT area{scaled(printedArea.left, printed.cx, page.cx), scaled(printedArea.top, printed.cy, page.cy),
                    page.cx - scaled(printed.cx - printedArea.right, printed.cx, page.cx),
                    page.cy - scaled(printed.cy - printedArea.bottom, printed.cy, page.cy)};
    // Top-down, so the first row of bits is the page's top row and the bits can be copied straight
    // into the vector.
    const BITMAPINFO info = TopDownBitmapInfo(page.cx, page.cy);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        return {};
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const RECT all{0, 0, page.cx, page.cy};
    FillSolidRect(memory, &all, RGB(255, 255, 255));
    std::vector<uint32_t> pixels;
    // The drawer gets the area inside the margins; pixels are copied only when it reports success,
    // and otherwise the result stays empty.
    if (area.right > area.left && area.bottom > area.top && draw(memory, area)) {
        const auto* drawn = static_cast<const uint32_t*>(bits);
        pixels.assign(drawn, drawn + static_cast<size_t>(page.cx) * static_cast<size_t>(page.cy));
        for (uint32_t& pixel : pixels) {
            // Sets the top byte of every pixel, so each one is opaque whatever the drawing left
            // there.
            pixel |= 0xFF000000u;
        }
    }
    SelectObject(memory, old);
    // The pixels were copied out before the bitmap is freed.
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

std::string PrintPageTo(const std::string& pdfPath, const PrintPageSetup& setup, const PrintPageDrawer& draw)
{
    // An empty path means the print queue: the page goes to a temporary PDF that is handed to lp.
    const bool queue = pdfPath.empty();
    const std::string output = queue ? TemporaryPdfPath() : pdfPath;
    if (output.empty()) {
        return "no temporary file could be made for the print queue";
    }
    const SIZE page = PrintPagePixels(setup, kPrintDotsPerInch);
    // The job below is started on this context, and lpszOutput names the file it writes to.
    HDC printer = CreatePrinterDC(page.cx, page.cy, kPrintDotsPerInch);
    if (printer == nullptr) {
        return "the page could not be made";
    }
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "nuvex";
    info.lpszOutput = output.c_str();
    std::string failure;
    // Returns an empty string on success, else the reason, which RunPrintCommand puts in its
    // message.
    if (StartDocA(printer, &info) <= 0 || StartPage(printer) <= 0) {
        failure = "the print job could not be started";
    } else if (!draw(printer, PrintPageArea(page, kPrintDotsPerInch))) {
        // Drops the job already started, so EndPage and EndDoc are not reached.
        AbortDoc(printer);
        failure = "the drawing could not be rendered (no OpenGL context)";
    } else if (EndPage(printer) <= 0 || EndDoc(printer) <= 0) {
        // The printer says why, of the file: "cannot be written (No space
        // left on device)". A name that does not end in ".pdf" gets PNG
        // pages.
        const std::string why = GetPrinterFailure(printer);
        failure = std::string(PrinterWritesPdf(output) ? "the PDF file " : "the PNG file ") +
                  (why.empty() ? std::string("could not be written") : why);
    }
    DeletePrinterDC(printer);
    if (!failure.empty()) {
        if (queue) {
            // Only the temporary queue file is removed; a path the user chose is not deleted here.
            std::remove(output.c_str());
        }
        return failure;
    }
    // lp reads the file while it submits the job; the temporary file stays.
    if (queue && !StartProgram("lp", {output})) {
        return "the print queue (lp) could not be started";
    }
    return {};
}

void RunPrintCommand(CWnd* owner, const std::string& documentName, const PrintPageDrawer& draw)
{
    // PdfFile stands unless the dialog is confirmed with the printer chosen.
    PrintDestination destination = PrintDestination::PdfFile;
    if (!RunPrintDialog(owner, destination)) {
        return;
    }
    std::string path;
    if (destination == PrintDestination::PdfFile) {
        // Proposes the document's name without folder or extension, plus .pdf, or drawing.pdf when
        // that name is empty: plans/site.nvx gives site.pdf.
        std::string proposed = std::filesystem::path(documentName).stem().string();
        proposed = (proposed.empty() ? std::string("drawing") : proposed) + ".pdf";
        char file[4096] = {};
        // copy adds no terminator; the zero-filled array and the one byte held back keep the name
        // terminated.
        proposed.copy(file, sizeof file - 1);
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
        ofn.lpstrFilter = "PDF Files (*.pdf)\0*.pdf\0All Files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = "Print to File";
        ofn.lpstrDefExt = "pdf";
        ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        if (!GetSaveFileNameA(&ofn)) {
            return;
        }
        path = file;
    }
    // An empty path sends the page to the print queue.
    const std::string failure = PrintPageTo(path, CurrentPrintPageSetup(), draw);
    if (!failure.empty()) {
        const std::string text = path.empty() ? "The drawing could not be printed: " + failure + "."
                                              : "The drawing could not be printed to " + path + ": " + failure +
                                                    ". A file that was there is left as it was.";
        ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : nullptr, text.c_str(), "Print",
                      MB_OK | MB_ICONERROR);
    }
}

void RunPrintPreview(CWnd* owner, const std::string& documentName, const PrintPageDrawer& draw)
{
    const PrintPageSetup setup = CurrentPrintPageSetup();
    // Rendered once before the window opens; a failure here shows an error in place of an empty
    // preview.
    std::vector<uint32_t> page = RenderPrintPage(setup, draw);
    if (page.empty()) {
        ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                      "The print preview could not be shown: the drawing could not be rendered.", "Print Preview",
                      MB_OK | MB_ICONERROR);
        return;
    }
    DialogTemplate dialog = Dialog("Print Preview", 240, 320);
    // The window is resizable and can be maximised, with scroll bars that Layout sets.
    dialog.style |= WS_THICKFRAME | WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL;
    dialog.items = {
        Item("BUTTON", "Print...", kPreviewPrint, BS_PUSHBUTTON | WS_TABSTOP, 4, 3, 50, 14),
        Item("BUTTON", "Zoom In", kPreviewZoomIn, BS_PUSHBUTTON | WS_TABSTOP, 58, 3, 50, 14),
        Item("BUTTON", "Zoom Out", kPreviewZoomOut, BS_PUSHBUTTON | WS_TABSTOP, 112, 3, 50, 14),
        Item("BUTTON", "Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 166, 3, 50, 14),
    };
    // The preview keeps the drawer to draw the page again at sizes smaller than printed.
    CPrintPreviewDialog preview(std::move(page), PrintPagePixels(setup, kPrintDotsPerInch), setup, draw);
    if (!preview.InitModalIndirect(dialog, owner)) {
        return;
    }
    preview.DoModal();
    if (preview.printChosen) {
        // Print from the preview runs the whole print command, with its own destination dialog,
        // once the preview has closed.
        RunPrintCommand(owner, documentName, draw);
    }
}
