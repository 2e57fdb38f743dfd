// Print Setup, Print and Print Preview.
#include "host/view/print_commands.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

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

constexpr int kPaperList = 1001;
constexpr int kPortrait = 1002;
constexpr int kLandscape = 1003;
constexpr int kDestinationList = 1001;
constexpr int kPreviewPrint = 1010;
// A4 and Letter in tenths of a millimetre.
constexpr int kA4Width = 2100;
constexpr int kA4Height = 2970;
constexpr int kLetterWidth = 2159;
constexpr int kLetterHeight = 2794;
constexpr int kMarginTenthsMm = 100;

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

int TenthsMmToPixels(int tenths, int dotsPerInch) { return (tenths * dotsPerInch + 127) / 254; }

class CPrintSetupDialog final : public CDialog {
public:
    explicit CPrintSetupDialog(PrintPageSetup& setup) : m_setup(setup) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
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
        if (m_queue) {
            ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Default printer"));
        }
        ::SendMessageA(list, CB_SETCURSEL, m_queue && m_destination == PrintDestination::PrintQueue ? 1 : 0, 0);
        return TRUE;
    }
    void OnOK() override
    {
        const LRESULT chosen = ::SendMessageA(::GetDlgItem(m_hWnd, kDestinationList), CB_GETCURSEL, 0, 0);
        m_destination = m_queue && chosen == 1 ? PrintDestination::PrintQueue : PrintDestination::PdfFile;
        CDialog::OnOK();
    }

private:
    PrintDestination& m_destination;
    bool m_queue;
};

// The preview: the page scaled into the window below its buttons.
class CPrintPreviewDialog final : public CDialog {
public:
    CPrintPreviewDialog(std::vector<uint32_t> page, SIZE size) : m_page(std::move(page)), m_size(size) {}
    bool printChosen = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            if (dc != nullptr) {
                Paint(dc);
            }
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == kPreviewPrint) {
            printChosen = true;
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    void Paint(HDC dc)
    {
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        RECT room{client.left + 8, client.top + 34, client.right - 8, client.bottom - 8};
        const RECT grey{client.left, client.top + 28, client.right, client.bottom};
        FillSolidRect(dc, &grey, RGB(128, 128, 128));
        const int roomWidth = room.right - room.left;
        const int roomHeight = room.bottom - room.top;
        if (roomWidth < 1 || roomHeight < 1 || m_size.cx < 1 || m_size.cy < 1) {
            return;
        }
        // The page keeps its proportions.
        int width = roomWidth;
        int height = static_cast<int>(static_cast<long long>(width) * m_size.cy / m_size.cx);
        if (height > roomHeight) {
            height = roomHeight;
            width = static_cast<int>(static_cast<long long>(height) * m_size.cx / m_size.cy);
        }
        const int x = room.left + (roomWidth - width) / 2;
        const int y = room.top + (roomHeight - height) / 2;
        HDC memory = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateBitmap(m_size.cx, m_size.cy, 1, 32, m_page.data());
        HGDIOBJ old = SelectObject(memory, bitmap);
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, x, y, width, height, memory, 0, 0, m_size.cx, m_size.cy, SRCCOPY);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
    }

    std::vector<uint32_t> m_page;
    SIZE m_size;
};

std::string TemporaryPdfPath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::string pattern = (error ? std::string("/tmp") : folder.string()) + "/nuvex-print-XXXXXX.pdf";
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
    static PrintPageSetup setup;
    return setup;
}

SIZE PrintPagePixels(const PrintPageSetup& setup, int dotsPerInch)
{
    const bool letter = setup.paper == PrintPageSetup::Paper::Letter;
    int width = TenthsMmToPixels(letter ? kLetterWidth : kA4Width, dotsPerInch);
    int height = TenthsMmToPixels(letter ? kLetterHeight : kA4Height, dotsPerInch);
    if (setup.landscape) {
        std::swap(width, height);
    }
    return SIZE{width, height};
}

RECT PrintPageArea(SIZE page, int dotsPerInch)
{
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
    CPrintDialog box(destination, PrintQueueAvailable());
    return box.InitModalIndirect(dialog, owner) && box.DoModal() == IDOK ? TRUE : FALSE;
}

std::vector<uint32_t> RenderPrintPage(const PrintPageSetup& setup, const PrintPageDrawer& draw)
{
    const SIZE page = PrintPagePixels(setup, kPrintDotsPerInch);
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
    if (draw(memory, PrintPageArea(page, kPrintDotsPerInch))) {
        const auto* drawn = static_cast<const uint32_t*>(bits);
        pixels.assign(drawn, drawn + static_cast<size_t>(page.cx) * static_cast<size_t>(page.cy));
        for (uint32_t& pixel : pixels) {
            pixel |= 0xFF000000u;
        }
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return pixels;
}

std::string PrintPageTo(const std::string& pdfPath, const PrintPageSetup& setup, const PrintPageDrawer& draw)
{
    const bool queue = pdfPath.empty();
    const std::string output = queue ? TemporaryPdfPath() : pdfPath;
    if (output.empty()) {
        return "no temporary file could be made for the print queue";
    }
    const SIZE page = PrintPagePixels(setup, kPrintDotsPerInch);
    HDC printer = CreatePrinterDC(page.cx, page.cy, kPrintDotsPerInch);
    if (printer == nullptr) {
        return "the page could not be made";
    }
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "nuvex";
    info.lpszOutput = output.c_str();
    std::string failure;
    if (StartDocA(printer, &info) <= 0 || StartPage(printer) <= 0) {
        failure = "the print job could not be started";
    } else if (!draw(printer, PrintPageArea(page, kPrintDotsPerInch))) {
        AbortDoc(printer);
        failure = "the drawing could not be rendered (no OpenGL context)";
    } else if (EndPage(printer) <= 0 || EndDoc(printer) <= 0) {
        failure = "the PDF file could not be written";
    }
    DeletePrinterDC(printer);
    if (!failure.empty()) {
        if (queue) {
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
    PrintDestination destination = PrintDestination::PdfFile;
    if (!RunPrintDialog(owner, destination)) {
        return;
    }
    std::string path;
    if (destination == PrintDestination::PdfFile) {
        std::string proposed = std::filesystem::path(documentName).stem().string();
        proposed = (proposed.empty() ? std::string("drawing") : proposed) + ".pdf";
        char file[4096] = {};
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
    std::vector<uint32_t> page = RenderPrintPage(setup, draw);
    if (page.empty()) {
        ::MessageBoxA(owner != nullptr ? owner->GetSafeHwnd() : nullptr,
                      "The print preview could not be shown: the drawing could not be rendered.", "Print Preview",
                      MB_OK | MB_ICONERROR);
        return;
    }
    DialogTemplate dialog = Dialog("Print Preview", 240, 320);
    dialog.items = {
        Item("BUTTON", "Print...", kPreviewPrint, BS_PUSHBUTTON | WS_TABSTOP, 4, 3, 50, 14),
        Item("BUTTON", "Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 58, 3, 50, 14),
    };
    CPrintPreviewDialog preview(std::move(page), PrintPagePixels(setup, kPrintDotsPerInch));
    if (!preview.InitModalIndirect(dialog, owner)) {
        return;
    }
    preview.DoModal();
    if (preview.printChosen) {
        RunPrintCommand(owner, documentName, draw);
    }
}
