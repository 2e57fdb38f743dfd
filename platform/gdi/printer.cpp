// The printer of this platform: pages in memory, written as PNG files.
#include "platform/gdi/printer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdipng.h"
#include "platform/gdi/pdf.h"
#include "platform/gdi/surface.h"

namespace {

// Each side is capped, so a page buffer is at most 16384 x 16384 pixels of 4 bytes, 1 GiB.
constexpr int kMaxPageSide = 16384;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Per-DC printer state. The DC draws straight into `page`, so that vector is filled but never
// reallocated while the DC lives. `files` gets one entry per ended page: the written name, or
// empty for a failed page or a PDF page not yet written.
struct Printer {
    std::vector<uint32_t> page;
    int width = 0;
    int height = 0;
    int dotsPerInch = 0;
    bool inJob = false;
    bool inPage = false;
    std::string firstFile;
    std::vector<std::string> files;
    // A job whose output ends in ".pdf" keeps its pages for one document.
    bool pdf = false;
    std::vector<PdfPageImage> pdfPages;
    // Why the last file of the job could not be written.
    std::string failure;
};

std::map<HDC, std::unique_ptr<Printer>>& Printers()
{
    // A function-local static that owns every printer, keyed by its DC.
    static std::map<HDC, std::unique_ptr<Printer>> printers;
    return printers;
}

Printer* Find(HDC dc)
{
    auto& printers = Printers();
    auto it = printers.find(dc);
    return it == printers.end() ? nullptr : it->second.get();
}

// "name.png" for page 1, "name-k.png" for page k.
std::string PageFile(const std::string& first, size_t page)
{
    // "out/doc.png" for page 3 gives "out/doc-3.png"; in "out.d/doc" the last dot comes before the
    // last slash, so it gives "out.d/doc-3".
    if (page == 1) {
        return first;
    }
    const std::string suffix = "-" + std::to_string(page);
    const size_t dot = first.rfind('.');
    const size_t slash = first.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return first + suffix;
    }
    return first.substr(0, dot) + suffix + first.substr(dot);
}

} // namespace

bool PrinterWritesPdf(const std::string& output)
{
    if (output.size() < 4) {
        return false;
    }
    std::string end = output.substr(output.size() - 4);
    // The last four characters are compared case-insensitively, so "Report.PDF" writes a PDF.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".pdf";
}

HDC CreatePrinterDC(int width, int height, int dotsPerInch)
{
    if (width < 1 || height < 1 || width > kMaxPageSide || height > kMaxPageSide || dotsPerInch < 1) {
        return nullptr;
    }
    auto printer = std::make_unique<Printer>();
    printer->width = width;
    printer->height = height;
    printer->dotsPerInch = dotsPerInch;
    printer->page.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kWhite);
    // The stride equals the width and the surface points into `page`, which is why the page buffer
    // must stay in place.
    const GdiSurface surface{printer->page.data(), width, height, width};
    HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, width, height});
    if (dc == nullptr) {
        return nullptr;
    }
    // The printer is registered only once its DC exists; if creating the DC fails, the unique_ptr
    // frees the printer.
    Printers()[dc] = std::move(printer);
    return dc;
}

BOOL DeletePrinterDC(HDC dc)
{
    auto& printers = Printers();
    auto it = printers.find(dc);
    if (it == printers.end()) {
        return FALSE;
    }
    // The DC is deleted before erase frees the page buffer it draws into.
    DeleteSurfaceDC(dc);
    printers.erase(it);
    return TRUE;
}

BOOL GetPrinterPageInfo(HDC dc, SIZE* page, int* dotsPerInch)
{
    Printer* printer = Find(dc);
    if (printer == nullptr) {
        return FALSE;
    }
    if (page != nullptr) {
        *page = SIZE{printer->width, printer->height};
    }
    if (dotsPerInch != nullptr) {
        *dotsPerInch = printer->dotsPerInch;
    }
    return TRUE;
}

int StartDocA(HDC dc, const DOCINFOA* info)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || printer->inJob) {
        return 0;
    }
    // An explicit output path wins. Otherwise the document name, or "page", becomes a .png in
    // NUVEX_PRINT_DIR or the current folder: "a/b" gives "a_b.png". A PDF therefore needs an
    // explicit output ending in ".pdf".
    std::string output = info != nullptr && info->lpszOutput != nullptr ? info->lpszOutput : "";
    if (output.empty()) {
        std::string name = info != nullptr && info->lpszDocName != nullptr && *info->lpszDocName != '\0'
                               ? info->lpszDocName
                               : "page";
        // A document name is no path: separators would leave the folder.
        std::replace(name.begin(), name.end(), '/', '_');
        std::replace(name.begin(), name.end(), '\\', '_');
        const char* folder = std::getenv("NUVEX_PRINT_DIR");
        output = (folder != nullptr && *folder != '\0' ? std::string(folder) + "/" : std::string()) + name + ".png";
    }
    printer->firstFile = output;
    printer->files.clear();
    // Names and the failure text from the previous job are cleared, so they describe this job
    // only.
    printer->failure.clear();
    printer->pdf = PrinterWritesPdf(output);
    printer->pdfPages.clear();
    printer->inJob = true;
    return 1;
}

int StartPage(HDC dc)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || !printer->inJob || printer->inPage) {
        return 0;
    }
    // Every page starts white, since the buffer still holds the previous page.
    std::fill(printer->page.begin(), printer->page.end(), kWhite);
    printer->inPage = true;
    return 1;
}

int EndPage(HDC dc)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || !printer->inPage) {
        return 0;
    }
    // The page is ended even if its file fails to write, so StartPage can follow.
    printer->inPage = false;
    if (printer->pdf) {
        // Written with the document at EndDoc.
        PdfPageImage page;
        // A copy, because the next StartPage overwrites the shared buffer.
        page.pixels = printer->page;
        page.width = printer->width;
        page.height = printer->height;
        // Pixels become points at 72 per inch: 2550 pixels at 300 dpi give 612 points.
        page.widthPoints = printer->width * 72.0 / printer->dotsPerInch;
        page.heightPoints = printer->height * 72.0 / printer->dotsPerInch;
        printer->pdfPages.push_back(std::move(page));
        // An empty name per page, filled in at EndDoc once the document is written.
        printer->files.emplace_back();
        return 1;
    }
    // The page number counts failed pages too (their empty entries), so page k always gets the
    // k-th name.
    const std::string file = PageFile(printer->firstFile, printer->files.size() + 1);
    const GdiSurface surface{printer->page.data(), printer->width, printer->height, printer->width};
    // On failure the reason stays in `failure` until the next StartDoc.
    const bool written = WritePngSurface(surface, file, PngAlpha::Opaque, &printer->failure);
    printer->files.push_back(written ? file : std::string());
    return written ? 1 : 0;
}

int EndDoc(HDC dc)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || !printer->inJob) {
        return 0;
    }
    // An open page is ended first so that it is part of the output.
    if (printer->inPage) {
        EndPage(dc);
    }
    printer->inJob = false;
    if (printer->pdf) {
        std::vector<PdfPageImage> pages = std::move(printer->pdfPages);
        printer->pdfPages.clear();
        // A PDF job with no pages succeeds without writing a file.
        if (pages.empty()) {
            return 1;
        }
        if (!WritePdfDocument(printer->firstFile, pages, &printer->failure)) {
            return 0;
        }
        // On success every page entry names the single document; on failure they stay empty.
        std::fill(printer->files.begin(), printer->files.end(), printer->firstFile);
    }
    return 1;
}

int AbortDoc(HDC dc)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || !printer->inJob) {
        return 0;
    }
    // PNG pages already written stay on disk, and `files` keeps their names; only pending PDF
    // pages are dropped.
    printer->inPage = false;
    printer->inJob = false;
    printer->pdfPages.clear();
    return 1;
}

std::string GetPrinterFailure(HDC dc)
{
    Printer* printer = Find(dc);
    return printer == nullptr ? std::string() : printer->failure;
}

int GetPrinterPageFileCount(HDC dc)
{
    Printer* printer = Find(dc);
    return printer == nullptr ? 0 : static_cast<int>(printer->files.size());
}

BOOL GetPrinterPageFile(HDC dc, int page, char* buffer, int size)
{
    Printer* printer = Find(dc);
    if (printer == nullptr || page < 0 || static_cast<size_t>(page) >= printer->files.size() || buffer == nullptr ||
        size < 1) {
        return FALSE;
    }
    const std::string& file = printer->files[static_cast<size_t>(page)];
    // A name and its terminator must fit whole, or nothing is copied; a failed page copies an
    // empty string.
    if (file.size() + 1 > static_cast<size_t>(size)) {
        return FALSE;
    }
    std::memcpy(buffer, file.c_str(), file.size() + 1);
    return TRUE;
}
