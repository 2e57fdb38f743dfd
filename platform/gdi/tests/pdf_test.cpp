// PDF documents of page images: the document's structure read back (every
// cross-reference entry at its object, the page sizes, each picture's
// pixels after inflating its stream), the printer's PDF jobs, and writes
// that fail leaving what was there.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/pdf.h"
#include "platform/gdi/printer.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

PdfPageImage Page(int width, int height, uint32_t first, double widthPoints, double heightPoints)
{
    PdfPageImage page;
    page.width = width;
    page.height = height;
    page.widthPoints = widthPoints;
    page.heightPoints = heightPoints;
    for (int i = 0; i < width * height; ++i) {
        page.pixels.push_back(0xFF000000u | (first + static_cast<uint32_t>(i) * 0x010203u));
    }
    return page;
}

// The RGB bytes of the n-th image stream (from 0) of the document.
std::vector<uint8_t> ImageBytes(const std::string& pdf, int n)
{
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = pdf.find("/Subtype /Image", at + 1);
        if (at == std::string::npos) {
            return {};
        }
    }
    const size_t lengthAt = pdf.find("/Length ", at);
    const size_t length = std::stoul(pdf.substr(lengthAt + 8));
    const size_t start = pdf.find("stream\n", lengthAt) + 7;
    std::vector<uint8_t> out(1 << 20);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(pdf.data() + start), static_cast<uLong>(length)) !=
        Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

TEST(PdfDocument, TheDocumentReadsBackPageByPage)
{
    const std::vector<PdfPageImage> pages = {Page(2, 2, 0x102030, 595.28, 841.89), Page(3, 1, 0x0A0B0C, 792, 612)};
    const std::vector<uint8_t> bytes = BuildPdfDocument(pages);
    const std::string pdf(bytes.begin(), bytes.end());
    ASSERT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    EXPECT_NE(pdf.find("/Type /Pages /Kids [3 0 R 6 0 R] /Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.28 841.89]"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [0 0 792.00 612.00]"), std::string::npos);
    // Every cross-reference entry points at its object.
    const size_t startxref = pdf.rfind("startxref\n");
    const size_t xref = std::stoul(pdf.substr(startxref + 10));
    ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
    const size_t first = pdf.find("0000000000 65535 f \n", xref) + 20;
    for (int object = 1; object <= 8; ++object) {
        SCOPED_TRACE(object);
        const size_t offset = std::stoul(pdf.substr(first + static_cast<size_t>(object - 1) * 20, 10));
        EXPECT_EQ(pdf.compare(offset, std::to_string(object).size() + 6, std::to_string(object) + " 0 obj"), 0);
    }
    // The pictures' pixels, row by row, as RGB.
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> rgb = ImageBytes(pdf, n);
        const PdfPageImage& page = pages[static_cast<size_t>(n)];
        ASSERT_EQ(rgb.size(), page.pixels.size() * 3);
        for (size_t i = 0; i < page.pixels.size(); ++i) {
            EXPECT_EQ(rgb[i * 3], (page.pixels[i] >> 16) & 0xFF);
            EXPECT_EQ(rgb[i * 3 + 1], (page.pixels[i] >> 8) & 0xFF);
            EXPECT_EQ(rgb[i * 3 + 2], page.pixels[i] & 0xFF);
        }
    }
    // No page, or a page that is not whole: no document.
    EXPECT_TRUE(BuildPdfDocument({}).empty());
    PdfPageImage broken = Page(2, 2, 0, 10, 10);
    broken.pixels.pop_back();
    EXPECT_TRUE(BuildPdfDocument({broken}).empty());
}

class PdfFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("nuvex_pdf_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// A write that cannot be made says why, writes nothing and leaves the file
// that was there as it was; nothing is left beside it.
TEST_F(PdfFiles, AFailedWriteLeavesWhatWasThere)
{
    const std::vector<PdfPageImage> pages = {Page(2, 2, 0x102030, 100, 100)};
    {
        std::ofstream(folder / "plain") << "a file";
        std::ofstream(folder / "kept.pdf") << "the old document";
        fs::create_directories(folder / "folder.pdf");
        ::mkfifo((folder / "pipe.pdf").c_str(), 0600);
    }
    struct Case {
        const char* name;
        fs::path path;
        const char* why;
    };
    const Case cases[] = {
        {"missing folder", folder / "missing" / "out.pdf",
         "cannot be written: no file can be made in its folder (No such file or directory)"},
        {"under a regular file", folder / "plain" / "out.pdf",
         "cannot be written: no file can be made in its folder (Not a directory)"},
        {"a folder in its place", folder / "folder.pdf", "is a folder, not a file"},
        {"a pipe in its place", folder / "pipe.pdf", "is a pipe, not a file"},
    };
    const auto names = [this] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            found.push_back(entry.path().filename().string());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<std::string> before = names();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(WritePdfDocument(c.path.string(), pages, &error));
        EXPECT_EQ(error, c.why);
        EXPECT_EQ(names(), before);
    }
    EXPECT_TRUE(fs::is_directory(folder / "folder.pdf"));
    std::string error;
    EXPECT_FALSE(WritePdfDocument((folder / "kept.pdf").string(), {}, &error));
    EXPECT_EQ(Read(folder / "kept.pdf"), "the old document");
    // Through a link, to its target; the link stays.
    fs::create_symlink("kept.pdf", folder / "link.pdf");
    EXPECT_TRUE(WritePdfDocument((folder / "link.pdf").string(), pages, &error)) << error;
    EXPECT_TRUE(fs::is_symlink(folder / "link.pdf"));
    EXPECT_EQ(Read(folder / "kept.pdf").rfind("%PDF-1.4", 0), 0u);
    EXPECT_EQ(names().size(), before.size() + 1);
}

// A printer job to a ".pdf" output writes one document of its pages at the
// end, each page the size of the printer's page at its resolution.
TEST_F(PdfFiles, APrinterJobToAPdfWritesOneDocument)
{
    HDC printer = CreatePrinterDC(300, 150, 100);
    ASSERT_NE(printer, nullptr);
    const std::string path = (folder / "job.pdf").string();
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = "job";
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDocA(printer, &info), 0);
    for (int k = 0; k < 2; ++k) {
        ASSERT_GT(StartPage(printer), 0);
        const RECT mark{10, 10, 20, 20};
        FillSolidRect(printer, &mark, RGB(255, 0, 0));
        ASSERT_GT(EndPage(printer), 0);
    }
    EXPECT_FALSE(fs::exists(path)) << "the document is written at the end";
    ASSERT_GT(EndDoc(printer), 0);
    const std::string pdf = Read(path);
    EXPECT_NE(pdf.find("/Count 2"), std::string::npos);
    EXPECT_NE(pdf.find("/MediaBox [0 0 216.00 108.00]"), std::string::npos);
    const std::vector<uint8_t> rgb = ImageBytes(pdf, 1);
    ASSERT_EQ(rgb.size(), 300u * 150u * 3u);
    const size_t red = (15u * 300u + 15u) * 3u;
    EXPECT_EQ(rgb[red], 255);
    EXPECT_EQ(rgb[red + 1], 0);
    EXPECT_EQ(rgb[0], 255) << "the page is white elsewhere";
    ASSERT_EQ(GetPrinterPageFileCount(printer), 2);
    char file[512] = {};
    ASSERT_TRUE(GetPrinterPageFile(printer, 1, file, sizeof file));
    EXPECT_EQ(std::string(file), path);

    // Into a folder that is not there: EndDoc fails and writes nothing.
    const std::string missing = (folder / "none" / "job.pdf").string();
    info.lpszOutput = missing.c_str();
    ASSERT_GT(StartDocA(printer, &info), 0);
    ASSERT_GT(StartPage(printer), 0);
    ASSERT_GT(EndPage(printer), 0);
    EXPECT_EQ(EndDoc(printer), 0);
    EXPECT_FALSE(fs::exists(missing));
    DeletePrinterDC(printer);
}

} // namespace
