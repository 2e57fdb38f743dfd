// File > Print Setup, Print and Print Preview of a drawing's view: the page
// (paper and orientation) chosen once for the program, the page rendered
// from the view (what the view shows, scaled to the page inside its
// margins), written to a PDF file chosen in the print dialog or sent to the
// system's print queue (lp) when there is one, and shown first in a preview.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

class CWnd;

struct PrintPageSetup {
    enum class Paper { A4, Letter };
    Paper paper = Paper::A4;
    bool landscape = false;
};
// The page the program prints on (Print Setup changes it).
PrintPageSetup& CurrentPrintPageSetup();
// The printed page's resolution.
inline constexpr int kPrintDotsPerInch = 150;
// The page's size in pixels at `dotsPerInch`.
SIZE PrintPagePixels(const PrintPageSetup& setup, int dotsPerInch);
// The drawing's rectangle on the page: the page less a margin of 10 mm.
RECT PrintPageArea(SIZE page, int dotsPerInch);

// The Print Setup dialog: paper (A4, Letter) and orientation. TRUE on OK,
// with `setup` changed.
BOOL RunPrintSetupDialog(CWnd* owner, PrintPageSetup& setup);

enum class PrintDestination { PdfFile, PrintQueue };
// Whether the system has a print queue this program can send to: the `lp`
// program on the search path.
bool PrintQueueAvailable();
// The Print dialog: where the pages go (a PDF file, or the system's print
// queue when there is one). TRUE on OK.
BOOL RunPrintDialog(CWnd* owner, PrintDestination& destination);

// Renders one page: `draw` paints into the page DC inside `area`; the
// page's pixels (0xAARRGGBB, rows top-down), empty when nothing could be
// drawn.
using PrintPageDrawer = std::function<BOOL(HDC dc, const RECT& area)>;
std::vector<uint32_t> RenderPrintPage(const PrintPageSetup& setup, const PrintPageDrawer& draw);
// The page rendered at `pixels` instead of its printed size, its margins
// scaled with it: what a screen shows of a page smaller than printed, with
// every line drawn one of the screen's pixels wide instead of shrunk away.
std::vector<uint32_t> RenderPrintPageAt(const PrintPageSetup& setup, SIZE pixels, const PrintPageDrawer& draw);

// Prints the page through the platform's printer: to `pdfPath`, or with
// an empty path to the system's print queue (through a PDF in the temporary
// folder). An empty answer on success, else why it failed.
std::string PrintPageTo(const std::string& pdfPath, const PrintPageSetup& setup, const PrintPageDrawer& draw);

// The whole Print command for a view: the dialog, the file name (for a PDF
// file), the page printed; failures shown in a message box naming the file
// and why.
void RunPrintCommand(CWnd* owner, const std::string& documentName, const PrintPageDrawer& draw);
// Print Preview: the page as it will print, in a window with Print and
// Close; Print runs the Print command. Shown at or above its printed size
// the page's pixels are enlarged; shown smaller it is drawn again at the
// size it shows, so that no thin line is lost.
void RunPrintPreview(CWnd* owner, const std::string& documentName, const PrintPageDrawer& draw);
