// PNG images: a bitmap written and read back is the same, alpha survives as
// premultiplied pixels, bad input is refused.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/base/tests/file_size_limit.h"
#include "platform/gdi/tests/pixel_canvas.h"

using namespace gdi_test;

namespace {

// Builds "<system temp folder>/nuvex_gdi_<name>", so "opaque.png" becomes
// "<temp>/nuvex_gdi_opaque.png"; unlike the folder at the last test, the name carries no process
// id.
std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string("nuvex_gdi_") + name)).string();
}

// Removes a file when the test ends.
struct TempFile {
    std::string path;
    // Runs even when an ASSERT leaves the test early; std::remove on a file that was never made
    // only returns an error, which is ignored.
    ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

TEST(GdiPng, OpaqueRoundTrip)
{
    Canvas c(7, 5, kBlue);
    SetPixel(c.dc(), 0, 0, kRed);
    SetPixel(c.dc(), 6, 4, RGB(1, 2, 3));
    TempFile file{TempPath("opaque.png")};
    ASSERT_TRUE(SavePngBitmap(c.bitmap(), file.path.c_str(), PngAlpha::Opaque));
    HBITMAP loaded = LoadPngBitmapFile(file.path.c_str());
    ASSERT_NE(loaded, nullptr);
    GdiSurface s{};
    GetBitmapSurface(loaded, &s);
    EXPECT_EQ(s.width, 7);
    EXPECT_EQ(s.height, 5);
    // Surface pixels read as 0xAARRGGBB, so RGB(1, 2, 3) comes back as 0xFF010203 and every opaque
    // pixel has alpha 0xFF.
    EXPECT_EQ(s.pixels[0], 0xFFFF0000u);
    // Index 4 * 7 + 6 = 34 is row 4, column 6 of the 7-pixel-wide canvas.
    EXPECT_EQ(s.pixels[4 * 7 + 6], 0xFF010203u);
    EXPECT_EQ(s.pixels[1], 0xFF0000FFu);
    DeleteObject(loaded);
}

TEST(GdiPng, AlphaIsKeptPremultiplied)
{
    // 0x80800000 is alpha 0x80 with red 0x80, i.e. full red already multiplied by half alpha;
    // loading must give the same word back, not red scaled up or down again.
    std::vector<uint32_t> pixels = {0x80800000u, 0x00000000u};  // half red, transparent
    const GdiSurface surface{pixels.data(), 2, 1, 2};
    TempFile file{TempPath("alpha.png")};
    ASSERT_TRUE(SavePngSurface(surface, file.path.c_str(), PngAlpha::Keep));
    HBITMAP loaded = LoadPngBitmapFile(file.path.c_str());
    ASSERT_NE(loaded, nullptr);
    GdiSurface s{};
    GetBitmapSurface(loaded, &s);
    EXPECT_EQ(s.pixels[0], 0x80800000u);
    EXPECT_EQ(s.pixels[1], 0x00000000u);
    DeleteObject(loaded);
}

TEST(GdiPng, BadInputIsRefused)
{
    const uint8_t notPng[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(LoadPngBitmap(notPng, sizeof(notPng)), nullptr);
    EXPECT_EQ(LoadPngBitmap(nullptr, 0), nullptr);
    // A real header cut short.
    Canvas c(16, 16, kRed);
    TempFile file{TempPath("cut.png")};
    ASSERT_TRUE(SavePngBitmap(c.bitmap(), file.path.c_str(), PngAlpha::Opaque));
    std::vector<uint8_t> bytes;
    {
        FILE* f = std::fopen(file.path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int ch;
        while ((ch = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(ch));
        std::fclose(f);
    }
    // The whole file loads, so the failure of the half-length load below comes from the cut alone.
    HBITMAP whole = LoadPngBitmap(bytes.data(), bytes.size());
    EXPECT_NE(whole, nullptr);
    DeleteObject(whole);
    EXPECT_EQ(LoadPngBitmap(bytes.data(), bytes.size() / 2), nullptr);
    EXPECT_EQ(LoadPngBitmapFile("/nonexistent/nothing.png"), nullptr);
    EXPECT_FALSE(SavePngBitmap(c.bitmap(), "/nonexistent/dir/out.png", PngAlpha::Opaque));
}

// A save that cannot be finished (the disk is full) leaves the picture that
// was there as it was, and nothing beside it; a pipe in a picture's place is
// not read.
TEST(GdiPng, AFailedSaveKeepsTheEarlierPictureAndAPipeIsNotRead)
{
    namespace fs = std::filesystem;
    // The process id keeps parallel runs of the test from sharing one folder.
    const fs::path folder = fs::temp_directory_path() / ("nuvex_gdi_png_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "kept.png").string();
    {
        Canvas small(2, 2, kBlue);
        ASSERT_TRUE(SavePngBitmap(small.bitmap(), path.c_str(), PngAlpha::Opaque));
    }
    std::ifstream earlier(path, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(earlier)), std::istreambuf_iterator<char>());
    // Scattered pixels of many colours keep the compressed picture well above the limit set below,
    // while the 2 x 2 earlier picture fits under it.
    Canvas large(300, 300, kRed);
    for (int i = 0; i < 300; ++i) {
        SetPixel(large.dc(), i, (i * 7) % 300, RGB(i % 256, (i * 3) % 256, (i * 11) % 256));
    }
    {
        // The limit is 10 bytes above the size of the earlier file, so only a save of the larger
        // picture is expected to run into it.
        const FileSizeLimit fullDisk(before.size() + 10);
        EXPECT_FALSE(SavePngBitmap(large.bitmap(), path.c_str(), PngAlpha::Keep));
    }
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), before);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++entries;
    }
    // One entry, kept.png: no partly written or temporary file is left beside it.
    EXPECT_EQ(entries, 1u);
    ::mkfifo((folder / "pipe.png").c_str(), 0600);
    // Opening a FIFO for reading waits for a writer, and none is ever made here, so a load that
    // tried to read it would hang instead of returning null.
    EXPECT_EQ(LoadPngBitmapFile((folder / "pipe.png").string().c_str()), nullptr);
    fs::remove_all(folder);
}
