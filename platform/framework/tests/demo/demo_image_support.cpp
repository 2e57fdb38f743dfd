/*
 * Implements the coarse screenshot checks that the header declares. A single pixel walk clips a
 * rectangle to the image and passes each pixel, converted to a COLORREF, to a callback that counts
 * or tallies it. The window helpers move a control's screen rectangle into screenshot coordinates,
 * and they name and remove the PNG files a test writes.
 */
#include "platform/framework/tests/demo/demo_image_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/winuser.h"

namespace demo {

namespace {

// Pixels are packed with red in bits 16–23, green in 8–15 and blue in 0–7, and the top byte is
// dropped; 0x00BE1E1E, for example, becomes RGB(190, 30, 30).
COLORREF ColourOf(uint32_t pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

// Calls `visit` with each pixel of `region` inside the image.
template <typename Visit>
void ForEach(const Image& image, RECT region, Visit visit)
{
    // Any edge of the region that lies past the image is cut back to the image. A region wholly
    // outside gives left >= right or top >= bottom, so no pixel is visited. On an 8-pixel-wide
    // image, {-5, 0, 10, 4} visits x from 0 to 7.
    const int left = std::max<int>(0, region.left);
    const int top = std::max<int>(0, region.top);
    const int right = std::min<int>(image.width, region.right);
    const int bottom = std::min<int>(image.height, region.bottom);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Rows are stored one after another, `width` pixels each. The row is widened to size_t
            // before the multiply, so the index of a large image does not overflow int.
            visit(ColourOf(image.pixels[static_cast<size_t>(y) * image.width + x]));
        }
    }
}

} // namespace

int CountOtherThan(const Image& image, RECT region, COLORREF colour)
{
    int count = 0;
    ForEach(image, region, [&](COLORREF pixel) { count += pixel != colour ? 1 : 0; });
    return count;
}

int CountNear(const Image& image, RECT region, COLORREF colour, int tolerance)
{
    int count = 0;
    ForEach(image, region, [&](COLORREF pixel) {
        const bool near = std::abs(GetRValue(pixel) - GetRValue(colour)) <= tolerance &&
                          std::abs(GetGValue(pixel) - GetGValue(colour)) <= tolerance &&
                          std::abs(GetBValue(pixel) - GetBValue(colour)) <= tolerance;
        count += near ? 1 : 0;
    });
    return count;
}

COLORREF MostCommon(const Image& image, RECT region)
{
    // std::map keeps the colours ordered, and the strict > below keeps the first of equal counts,
    // so a tie goes to the smallest COLORREF value.
    std::map<COLORREF, int> counts;
    ForEach(image, region, [&](COLORREF pixel) { ++counts[pixel]; });
    // An empty or fully clipped region leaves `counts` empty, and the result is 0 (black).
    COLORREF best = 0;
    int most = -1;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            best = colour;
            most = count;
        }
    }
    return best;
}

RECT RectInShot(HWND window, HWND top)
{
    RECT rect{};
    RECT origin{};
    GetWindowRect(window, &rect);
    GetWindowRect(top, &origin);
    // Subtracting the top window's screen origin gives coordinates relative to its window
    // rectangle. A control at (130, 90) in a window at (100, 60) lands at (30, 30).
    OffsetRect(&rect, -origin.left, -origin.top);
    return rect;
}

std::string ShotPath(const std::string& name)
{
    return ::testing::TempDir() + name + "-" + std::to_string(getpid()) + ".png";
}

void DiscardShots(const std::vector<std::string>& paths)
{
    // HasFailure sees only the failures reported so far, so this has to be called after the test's
    // checks for a failed test's shots to be kept.
    if (std::getenv("NUVEX_KEEP_SCREENSHOTS") != nullptr || ::testing::Test::HasFailure()) {
        return;
    }
    for (const std::string& path : paths) {
        std::error_code ignored;
        // The error_code overload does not throw, and a file that is already gone is simply
        // ignored.
        std::filesystem::remove(path, ignored);
    }
}

} // namespace demo
