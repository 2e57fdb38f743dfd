// File > Print Setup, Print and Print Preview in the running program, with
// the fixture drawing zoomed to fit: the setup's paper and orientation
// reach the printed page, Print writes a PDF file chosen in the print
// dialog whose page shows the drawing inside white margins, a file that
// cannot be written is reported and leaves what was there, and the preview
// shows the page and can print it. The sample part's plate keeps every side
// of its outline, lines one pixel wide, in the PDF's raster and in the
// preview at three zoom levels.
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/page_outline.h"
#include "host/app/tests/program_folder_support.h"
#include "host/shell/frames/main_frame.h"
#include "host/document/nuvex_doc.h"
#include "host/view/nuvex_view.h"
#include "host/view/print_commands.h"
#include "host/view/tests/desktop/desktop_fixture.h"
#include "platform/controls/controls.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/ids.h"
#include "platform/gdi/surface.h"
#include "platform/user/commdlg.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kZoomAllCommand = 32777;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The RGB bytes of the document's first picture.
std::vector<uint8_t> FirstImage(const std::string& pdf, size_t size)
{
    const size_t at = pdf.find("/Subtype /Image");
    if (at == std::string::npos) {
        return {};
    }
    const size_t lengthAt = pdf.find("/Length ", at);
    const size_t length = std::stoul(pdf.substr(lengthAt + 8));
    const size_t start = pdf.find("stream\n", lengthAt) + 7;
    std::vector<uint8_t> out(size);
    uLongf got = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &got, reinterpret_cast<const Bytef*>(pdf.data() + start), static_cast<uLong>(length)) !=
        Z_OK) {
        return {};
    }
    out.resize(got);
    return out;
}

class PrintTest : public ::testing::Test {
protected:
    // The drawing the program opens: the fixture drawing.
    virtual std::string MakeDrawing()
    {
        const std::string drawing = (folder.Path() / "fixture.nvx").string();
        return WriteFixtureDrawing(drawing) ? drawing : std::string();
    }
    void SetUp() override
    {
        folder.AddEntityComponent();
        const std::string drawing = MakeDrawing();
        ASSERT_FALSE(drawing.empty());
        CurrentPrintPageSetup() = PrintPageSetup{};
        program = std::make_unique<RunningProgram>(std::vector<std::string>{drawing});
        ASSERT_TRUE(program->Start());
        program->Frame()->SendMessage(WM_COMMAND, kZoomAllCommand, 0);
        IdleUpdate(*program->Frame());
        SetDialogAnswerHook([this](const DialogRequest& request) -> std::optional<DialogAnswer> {
            requests.push_back(request);
            if (request.kind == DialogRequestKind::MessageBox) {
                return DialogAnswer{IDOK, "", 0};
            }
            return fileAnswer.empty() ? DialogAnswer{IDCANCEL, "", 0} : DialogAnswer{IDOK, fileAnswer, 0};
        });
    }
    void TearDown() override
    {
        SetIdleScript(nullptr);
        SetDialogAnswerHook(nullptr);
        program.reset();
        CurrentPrintPageSetup() = PrintPageSetup{};
    }
    // Runs command `id` while `steps` play the dialogs it shows, one step
    // per idle turn of their loops: each gets the active window.
    void Play(UINT id, std::vector<std::function<void(HWND)>> steps)
    {
        size_t next = 0;
        SetIdleScript([&]() {
            if (next >= steps.size()) {
                return false;
            }
            steps[next++](::GetActiveWindow());
            return true;
        });
        program->Frame()->SendMessage(WM_COMMAND, id, 0);
        SetIdleScript(nullptr);
        PumpUntilIdle();
    }
    static std::string Caption(HWND window)
    {
        char text[128] = {};
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }
    bool Enabled(UINT id)
    {
        struct Probe : CCmdUI {
            int enabled = -1;
            void Enable(BOOL on) override { enabled = on ? 1 : 0; }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(program->Frame(), TRUE);
        return probe.enabled == 1;
    }

    TestProgramFolder folder;
    std::unique_ptr<RunningProgram> program;
    std::vector<DialogRequest> requests;
    std::string fileAnswer;
};

TEST_F(PrintTest, SetupPrintAndPreviewPrintTheDrawingOnTheChosenPage)
{
    EXPECT_TRUE(Enabled(ID_FILE_PRINT));
    EXPECT_TRUE(Enabled(ID_FILE_PRINT_PREVIEW));

    // Print Setup: Letter, landscape.
    std::string setupCaption;
    Play(ID_FILE_PRINT_SETUP, {[&](HWND dialog) {
             setupCaption = Caption(dialog);
             ::SendMessageA(::GetDlgItem(dialog, 1001), CB_SETCURSEL, 1, 0);
             ::CheckRadioButton(dialog, 1002, 1003, 1003);
             ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
         }});
    EXPECT_EQ(setupCaption, "Print Setup");
    EXPECT_EQ(CurrentPrintPageSetup().paper, PrintPageSetup::Paper::Letter);
    EXPECT_TRUE(CurrentPrintPageSetup().landscape);

    // Print to a PDF file chosen in the file dialog.
    const fs::path pdf = folder.Path() / "printed.pdf";
    fileAnswer = pdf.string();
    std::string printCaption;
    Play(ID_FILE_PRINT, {[&](HWND dialog) {
             printCaption = Caption(dialog);
             ::SendMessageA(dialog, WM_COMMAND, IDOK, 0);
         }});
    EXPECT_EQ(printCaption, "Print");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, DialogRequestKind::SaveFile);
    const std::string document = Read(pdf);
    ASSERT_EQ(document.rfind("%PDF-1.4", 0), 0u) << "no PDF was written";
    EXPECT_NE(document.find("/MediaBox [0 0 792.00 612.00]"), std::string::npos);
    const SIZE page = PrintPagePixels(CurrentPrintPageSetup(), kPrintDotsPerInch);
    const std::vector<uint8_t> rgb = FirstImage(document, static_cast<size_t>(page.cx * page.cy * 3));
    ASSERT_EQ(rgb.size(), static_cast<size_t>(page.cx * page.cy * 3));
    auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(page.cx) + static_cast<size_t>(x)) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    };
    // White margins round the drawing; inside them not a white page.
    EXPECT_EQ(at(5, 5), RGB(255, 255, 255));
    EXPECT_EQ(at(page.cx - 5, page.cy - 5), RGB(255, 255, 255));
    const RECT area = PrintPageArea(page, kPrintDotsPerInch);
    size_t drawn = 0;
    for (int y = area.top; y < area.bottom; y += 7) {
        for (int x = area.left; x < area.right; x += 7) {
            drawn += at(x, y) != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    EXPECT_GT(drawn, 0u) << "the page shows nothing of the drawing";

    // A file that cannot be written: said, and what was there stays.
    std::ofstream(folder.Path() / "plain") << "a file";
    const fs::path blocked = folder.Path() / "plain" / "out.pdf";
    fileAnswer = blocked.string();
    requests.clear();
    Play(ID_FILE_PRINT, {[&](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDOK, 0); }});
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].kind, DialogRequestKind::MessageBox);
    EXPECT_NE(requests[1].text.find(blocked.string()), std::string::npos) << requests[1].text;
    EXPECT_EQ(Read(folder.Path() / "plain"), "a file");
    EXPECT_EQ(Read(pdf), document);

    // The preview shows the page; its Print button prints it.
    const fs::path again = folder.Path() / "again.pdf";
    fileAnswer = again.string();
    requests.clear();
    std::string previewCaption;
    RECT previewRect{};
    size_t previewDrawn = 0;
    // The page's size in the preview (the scroll bars' lengths) and the
    // window's client size: whole, zoomed in twice, zoomed out again.
    struct Shown {
        SIZE page;
        SIZE client;
    };
    std::vector<Shown> shown;
    const auto measure = [&](HWND dialog) {
        SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        SCROLLINFO vertical{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(dialog, SB_HORZ, &horizontal);
        ::GetScrollInfo(dialog, SB_VERT, &vertical);
        RECT client{};
        ::GetClientRect(dialog, &client);
        shown.push_back({{horizontal.nMax + 1, vertical.nMax + 1}, {client.right, client.bottom}});
    };
    constexpr UINT kPreviewPrint = 1010;
    constexpr UINT kPreviewZoomIn = 1011;
    constexpr UINT kPreviewZoomOut = 1012;
    Play(ID_FILE_PRINT_PREVIEW, {[&](HWND dialog) {
                                     previewCaption = Caption(dialog);
                                     ::GetWindowRect(dialog, &previewRect);
                                     ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                                     const GdiSurface surface = GetWindowSurface(dialog);
                                     for (int y = 0; y < surface.height; y += 3) {
                                         for (int x = 0; x < surface.width; x += 3) {
                                             const uint32_t pixel = surface.pixels[y * surface.stride + x];
                                             previewDrawn += (pixel & 0xFFFFFF) == 0xFFFFFF ? 1 : 0;
                                         }
                                     }
                                     measure(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomIn, 0);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomIn, 0);
                                     measure(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomOut, 0);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomOut, 0);
                                     measure(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewPrint, 0);
                                 },
                                 [&](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDOK, 0); }});
    EXPECT_EQ(previewCaption, "Print Preview");
    EXPECT_GT(previewDrawn, 100u) << "the preview shows no page";
    // The preview takes most of the main window, so that the page can be
    // read, and the whole page fills its room in one direction.
    RECT mainRect{};
    ::GetWindowRect(program->Frame()->GetSafeHwnd(), &mainRect);
    EXPECT_GE((previewRect.bottom - previewRect.top) * 10, (mainRect.bottom - mainRect.top) * 8);
    EXPECT_GE((previewRect.right - previewRect.left) * 10, (mainRect.right - mainRect.left) * 8);
    ASSERT_EQ(shown.size(), 3u);
    const Shown& whole = shown[0];
    EXPECT_LE(whole.page.cx, whole.client.cx);
    EXPECT_LE(whole.page.cy, whole.client.cy);
    // Within the margins round the page and the button row.
    EXPECT_TRUE(whole.page.cx >= whole.client.cx - 24 || whole.page.cy >= whole.client.cy - 80)
        << "the whole page does not fill its room";
    // Two steps in: the page two and a quarter times as large, scrolled.
    EXPECT_NEAR(shown[1].page.cx, whole.page.cx * 2.25, 2.0);
    EXPECT_NEAR(shown[1].page.cy, whole.page.cy * 2.25, 2.0);
    EXPECT_GT(shown[1].page.cx, shown[1].client.cx);
    EXPECT_EQ(shown[2].page.cx, whole.page.cx);
    EXPECT_EQ(shown[2].page.cy, whole.page.cy);
    EXPECT_EQ(Read(again).rfind("%PDF-1.4", 0), 0u);
}

// The sample part, zoomed to fit and then out a little, so that its plate
// lies inside the page with room round it.
class SamplePartPrintTest : public PrintTest {
protected:
    std::string MakeDrawing() override
    {
        const fs::path drawing = folder.Path() / "sample_part.nvx";
        std::error_code error;
        fs::copy_file(fs::path(NUVEX_TEST_BIN_DIR) / "samples" / "sample_part.nvx", drawing, error);
        return error ? std::string() : drawing.string();
    }
    void SetUp() override
    {
        PrintTest::SetUp();
        CNuvexDoc* document = program->ActiveDocument();
        ASSERT_NE(document, nullptr);
        POSITION position = document->GetFirstViewPosition();
        auto* view = dynamic_cast<CNuvexView*>(document->GetNextView(position));
        ASSERT_NE(view, nullptr);
        ViewScalePan scalePan = view->GetScalePan();
        scalePan.scale *= 0.6;
        view->SetScalePan(scalePan);
    }
};

TEST_F(SamplePartPrintTest, ThePlatesOutlineKeepsEverySideInThePdfAndThePreview)
{
    // The PDF's raster, at the printed resolution.
    const fs::path pdf = folder.Path() / "sample.pdf";
    fileAnswer = pdf.string();
    Play(ID_FILE_PRINT, {[&](HWND dialog) { ::SendMessageA(dialog, WM_COMMAND, IDOK, 0); }});
    const SIZE page = PrintPagePixels(CurrentPrintPageSetup(), kPrintDotsPerInch);
    const std::vector<uint8_t> rgb = FirstImage(Read(pdf), static_cast<size_t>(page.cx * page.cy * 3));
    ASSERT_EQ(rgb.size(), static_cast<size_t>(page.cx * page.cy * 3)) << "no page in the PDF";
    std::vector<uint32_t> printed(static_cast<size_t>(page.cx * page.cy));
    for (size_t i = 0; i < printed.size(); ++i) {
        printed[i] = (static_cast<uint32_t>(rgb[3 * i]) << 16) | (static_cast<uint32_t>(rgb[3 * i + 1]) << 8) |
                     rgb[3 * i + 2];
    }
    const PageOutline onPaper = FindPageOutline(printed.data(), page.cx, RECT{0, 0, page.cx, page.cy});
    EXPECT_TRUE(onPaper.Whole()) << "the PDF: " << onPaper.Text();
    const LONG paperWidth = onPaper.box.right - onPaper.box.left;
    ASSERT_GT(paperWidth, 100) << onPaper.Text();

    // The preview at its first zoom and two steps in: each side of the
    // plate drawn, the plate as large as the page's scale makes it.
    constexpr UINT kPreviewZoomIn = 1011;
    struct Seen {
        PageOutline outline;
        double scale = 0.0; // the shown page's width over the printed one's
    };
    std::vector<Seen> seen;
    const auto look = [&](HWND dialog) {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        const GdiSurface surface = GetWindowSurface(dialog);
        RECT window{};
        ::GetWindowRect(dialog, &window);
        POINT origin{0, 0};
        ::ClientToScreen(dialog, &origin);
        RECT client{};
        ::GetClientRect(dialog, &client);
        RECT button{};
        ::GetWindowRect(::GetDlgItem(dialog, IDCANCEL), &button);
        // The room below the buttons, in the window's pixels.
        const LONG dx = origin.x - window.left;
        const LONG dy = origin.y - window.top;
        const RECT room{dx, button.bottom - window.top + 2, dx + client.right, dy + client.bottom};
        SCROLLINFO horizontal{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ::GetScrollInfo(dialog, SB_HORZ, &horizontal);
        seen.push_back({FindPageOutline(surface.pixels, surface.stride, room),
                        static_cast<double>(horizontal.nMax + 1) / page.cx});
    };
    Play(ID_FILE_PRINT_PREVIEW, {[&](HWND dialog) {
                                     look(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomIn, 0);
                                     look(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, kPreviewZoomIn, 0);
                                     look(dialog);
                                     ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                                 }});
    ASSERT_EQ(seen.size(), 3u);
    for (size_t zoom = 0; zoom < seen.size(); ++zoom) {
        SCOPED_TRACE("zoom step " + std::to_string(zoom));
        const Seen& shown = seen[zoom];
        EXPECT_TRUE(shown.outline.Whole()) << shown.outline.Text();
        EXPECT_LT(shown.scale, 1.0) << "the page is shown smaller than printed at this step";
        EXPECT_NEAR(shown.outline.box.right - shown.outline.box.left, paperWidth * shown.scale, 4.0)
            << shown.outline.Text();
    }
}

} // namespace
