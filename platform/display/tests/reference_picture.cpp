// Reference picture comparison: load, compare within a tolerance, and on a
// mismatch write the drawn pixels and their differences for review.
#include "platform/display/tests/reference_picture.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/display/screenshot.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdipng.h"

namespace {

using Picture = PicturePixels;

// Differing pixels are painted in this colour on a faded copy of the
// reference, so a person sees where they lie.
constexpr uint32_t kDiffMark = 0xFFFF00FF;

// Flattens a surface into a tightly packed picture, copying `width` pixels from each row's
// `stride`-spaced start so any padding past a row's end is dropped. For example, with width 3 and
// stride 4, rows start at 0, 4 and 8, and pixels 3 and 7 are skipped. A null surface or a
// non-positive size gives an empty picture, which callers read as nothing drawn.
Picture Copy(const GdiSurface& surface)
{
    Picture picture;
    if (surface.pixels == nullptr || surface.width <= 0 || surface.height <= 0) {
        return picture;
    }
    picture.width = surface.width;
    picture.height = surface.height;
    picture.pixels.reserve(static_cast<size_t>(surface.width) * surface.height);
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* row = surface.pixels + static_cast<size_t>(y) * surface.stride;
        picture.pixels.insert(picture.pixels.end(), row, row + surface.width);
    }
    return picture;
}

// Points a surface at the picture's own buffer and saves it as an opaque PNG. The stride equals
// the width because `Copy` packs the rows.
bool Save(Picture& picture, const std::filesystem::path& path)
{
    GdiSurface surface;
    surface.pixels = picture.pixels.data();
    surface.width = picture.width;
    surface.height = picture.height;
    surface.stride = picture.width;
    return SavePngSurface(surface, path.string().c_str(), PngAlpha::Opaque) != FALSE;
}

// Shifts 0, 8 and 16 select the three colour channels of a BGRA pixel; alpha (shift 24) is never
// compared.
int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A pixel differs as soon as one colour channel is more than `channel` apart. With 16, channels
// 0x80 and 0x91 (17 apart) differ, but 0x80 and 0x90 do not.
bool Differs(uint32_t a, uint32_t b, int channel)
{
    for (int shift : {0, 8, 16}) {
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > channel) {
            return true;
        }
    }
    return false;
}

// Maps each channel from 0..255 into 160..255 and makes the pixel opaque, so the reference shows
// pale behind the marks. For example, 0 gives 160, 128 gives 160 + 12160/255 = 207, and 255 gives
// 255.
uint32_t Faded(uint32_t pixel)
{
    uint32_t out = 0xFF000000;
    for (int shift : {0, 8, 16}) {
        out |= static_cast<uint32_t>(160 + Channel(pixel, shift) * 95 / 255) << shift;
    }
    return out;
}

// For "a/b.png" this gives "<out dir>/a/b", to which the callers append ".out.png" and
// ".diff.png".
std::filesystem::path OutputBase(const std::string& reference)
{
    std::filesystem::path base = std::filesystem::path(NUVEX_PICTURE_OUT_DIR) / reference;
    base.replace_extension();
    return base;
}

// Whether `drawn` matches `expected` within the tolerance.
bool Within(const Picture& drawn, const Picture& expected, PictureTolerance tolerance)
{
    // A missing reference loads as 0x0, so it fails here as a size mismatch. Equal sizes are also
    // what make indexing `expected.pixels` by the drawn index valid.
    if (drawn.pixels.empty() || expected.width != drawn.width || expected.height != drawn.height) {
        return false;
    }
    size_t differing = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) {
        differing += Differs(drawn.pixels[i], expected.pixels[i], tolerance.channel) ? 1 : 0;
    }
    // With the default fraction 0.002, a 100x100 drawing still matches with 20 differing pixels
    // but fails with 21.
    return static_cast<double>(differing) / static_cast<double>(drawn.pixels.size()) <= tolerance.fraction;
}

} // namespace

// Reads the reference and writes nothing, so a test can call this repeatedly while waiting for the
// display to settle.
bool ReferencePictureMatches(const GdiSurface& pixels, const std::string& reference, PictureTolerance tolerance)
{
    const std::filesystem::path referencePath = std::filesystem::path(NUVEX_TEST_SOURCE_DIR) / reference;
    return Within(Copy(pixels), LoadPicturePixels(referencePath.string()), tolerance);
}

testing::AssertionResult MatchesReferencePicture(const GdiSurface& pixels, const std::string& reference,
                                                 PictureTolerance tolerance)
{
    Picture drawn = Copy(pixels);
    if (drawn.pixels.empty()) {
        return testing::AssertionFailure() << "nothing was drawn to compare with " << reference;
    }
    const std::filesystem::path referencePath = std::filesystem::path(NUVEX_TEST_SOURCE_DIR) / reference;
    const Picture expected = LoadPicturePixels(referencePath.string());

    const std::filesystem::path base = OutputBase(reference);
    const std::filesystem::path outPath = base.string() + ".out.png";
    const std::filesystem::path diffPath = base.string() + ".diff.png";
    std::error_code ignored;
    // Outputs left by an earlier run are removed first, so a passing run leaves none behind.
    // Removing a file that is not there only sets the ignored error.
    std::filesystem::remove(outPath, ignored);
    std::filesystem::remove(diffPath, ignored);

    size_t differing = 0;
    const bool sameSize = expected.width == drawn.width && expected.height == drawn.height;
    Picture diff;
    if (sameSize) {
        // The difference picture starts as the reference; each pixel then becomes the mark or the
        // faded reference colour.
        diff = expected;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            const bool other = Differs(drawn.pixels[i], expected.pixels[i], tolerance.channel);
            differing += other ? 1 : 0;
            diff.pixels[i] = other ? kDiffMark : Faded(expected.pixels[i]);
        }
        const double share = static_cast<double>(differing) / static_cast<double>(drawn.pixels.size());
        // Success returns before anything is written, so only failures leave files.
        if (share <= tolerance.fraction) {
            return testing::AssertionSuccess();
        }
    }

    // If the folder cannot be made, `Save` fails and the message simply omits that path.
    std::filesystem::create_directories(base.parent_path(), ignored);
    const bool wroteOut = Save(drawn, outPath);
    // A difference picture is only built and written when the sizes are equal, because it is made
    // pixel by pixel.
    const bool wroteDiff = sameSize && Save(diff, diffPath);
    testing::AssertionResult failure = testing::AssertionFailure();
    // This is checked before the size test because a missing reference also has a different (0x0)
    // size.
    if (expected.pixels.empty()) {
        failure << "no reference picture " << reference;
    } else if (!sameSize) {
        failure << reference << " is " << expected.width << "x" << expected.height << ", the drawing "
                << drawn.width << "x" << drawn.height;
    } else {
        failure << differing << " of " << drawn.pixels.size() << " pixels differ from " << reference
                << " (channel tolerance " << tolerance.channel << ")";
    }
    if (wroteOut) {
        failure << "; drawn: " << outPath.string();
    }
    if (wroteDiff) {
        failure << "; differences: " << diffPath.string();
    }
    failure << "; bash tools/accept_pictures.sh accepts reviewed pictures";
    return failure;
}

testing::AssertionResult MatchesReferencePicture(HWND window, const std::string& reference,
                                                 PictureTolerance tolerance)
{
    const GdiSurface pixels = GetWindowPixels(window);
    if (pixels.pixels == nullptr) {
        return testing::AssertionFailure() << "no window pixels to compare with " << reference;
    }
    return MatchesReferencePicture(pixels, reference, tolerance);
}

// Loads the PNG as a bitmap and takes its size from `GetObjectA`. The pixels are kept only when
// the bitmap is 32 bits per pixel and `GetBitmapBits` returns the full byte count; otherwise the
// result is empty. The bitmap is deleted either way once it has loaded.
PicturePixels LoadPicturePixels(const std::string& path)
{
    PicturePixels picture;
    HBITMAP bitmap = LoadPngBitmapFile(path.c_str());
    if (bitmap == nullptr) {
        return picture;
    }
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    picture.width = info.bmWidth;
    picture.height = info.bmHeight;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    const LONG bytes = static_cast<LONG>(picture.pixels.size() * sizeof(uint32_t));
    if (info.bmBitsPixel != 32 || GetBitmapBits(bitmap, bytes, picture.pixels.data()) != bytes) {
        picture = PicturePixels{};
    }
    DeleteObject(bitmap);
    return picture;
}
