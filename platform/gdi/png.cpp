// PNG images through libpng: decoding into premultiplied 32-bit bitmaps and
// encoding BGRA surfaces. libpng reports errors by long jumps; every jump
// lands in the function that set it up, before any C++ object with a
// destructor is created after the set-up point.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/objects.h"
#include "platform/gdi/gdipng.h"
#include "platform/kernel/file_read.h"
#include "platform/kernel/file_write.h"

using namespace gdi;

namespace {

// Images above this many pixels are refused rather than decoded.
constexpr uint64_t kMaxPngPixels = uint64_t{1} << 26;

// A read cursor over the caller's buffer; `offset` never passes `size`, so `size - offset` cannot
// wrap.
struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t offset;
};

// libpng's read callback. A request past the end calls png_error, which reaches Error and jumps
// away, so the memcpy never reads beyond the data.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->offset) png_error(png, "read past the end of the image");
    std::memcpy(out, reader->data + reader->offset, length);
    reader->offset += length;
}

// Warnings are ignored; only errors stop a decode.
void Warning(png_structp, png_const_charp) {}
// Errors unwind to the set-up point without printing.
[[noreturn]] void Error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Decodes into `pixels` (straight RGBA rows); false on any error.
bool Decode(const uint8_t* data, size_t size, std::vector<uint8_t>& rgba, png_uint_32& width, png_uint_32& height)
{
    // The 8-byte signature is checked before libpng is set up, so short or non-PNG data is refused
    // cheaply.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    // Declared before setjmp so that a jump lands after their construction; the `return false`
    // that follows then destroys them normally.
    MemoryReader reader{data, size, 0};
    std::vector<png_bytep> rows;
    // Returns nonzero when Error jumps back here; both libpng structures are freed before
    // reporting failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    // Zero sizes and more than 2^26 pixels are refused: 8192 x 8192 (exactly 2^26) passes, 8193 x
    // 8192 does not.
    if (width == 0 || height == 0 || uint64_t{width} * height > kMaxPngPixels) png_error(png, "image too large");
    // Every format becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // After the transforms each row must be exactly 4 bytes per pixel, or the row pointers below
    // would not fit the buffer.
    if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected row size");
    rgba.resize(size_t{width} * height * 4);
    rows.resize(height);
    // Each row pointer points into `rgba`, so libpng decodes in place.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = rgba.data() + size_t{y} * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// A PNG file larger than this is no picture the program reads.
constexpr uint64_t kMaxPngFileBytes = uint64_t{256} << 20;

// libpng's write callback: the encoded bytes accumulate in memory, and nothing touches the file
// until encoding has succeeded.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Nothing to flush, as all output stays in the vector.
void FlushNothing(png_structp) {}

bool Encode(const GdiSurface& surface, std::vector<uint8_t>& bytes, PngAlpha alpha)
{
    const int channels = alpha == PngAlpha::Keep ? 4 : 3;
    // The row buffer is allocated before setjmp, so a jump from libpng skips no construction.
    std::vector<uint8_t> row(static_cast<size_t>(surface.width) * channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Error, Warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                 alpha == PngAlpha::Keep ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < surface.height; ++y) {
        // `stride` counts pixels and may be negative (rows bottom-up); the ptrdiff_t product keeps
        // the offset signed.
        const uint32_t* src = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        for (int x = 0; x < surface.width; ++x) {
            const uint32_t p = src[x];
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            const uint32_t a = p >> 24;
            uint8_t* out = row.data() + static_cast<size_t>(x) * channels;
            if (channels == 4) {
                // Pixels are premultiplied; PNG alpha is straight.
                if (a != 0 && a != 255) {
                    r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                    g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                    b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
                }
                out[3] = static_cast<uint8_t>(a);
            }
            // In Opaque mode the alpha byte is dropped and the colour bytes are written as stored.
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

HBITMAP LoadPngBitmap(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> rgba;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!Decode(data, size, rgba, width, height)) return nullptr;
    Bitmap* bitmap = NewBitmap(static_cast<int>(width), static_cast<int>(height), Depth::Colour);
    for (size_t i = 0; i < bitmap->pixels.size(); ++i) {
        // Straight RGBA from Decode is premultiplied with rounding: r = 200 with a = 128 gives
        // (25600 + 127) / 255 = 100.
        const uint32_t r = rgba[4 * i], g = rgba[4 * i + 1], b = rgba[4 * i + 2], a = rgba[4 * i + 3];
        // Premultiplied, as alpha blending expects.
        bitmap->pixels[i] = (a << 24) | (((r * a + 127) / 255) << 16) | (((g * a + 127) / 255) << 8) | ((b * a + 127) / 255);
    }
    return HandleOf<HBITMAP>(bitmap);
}

HBITMAP LoadPngBitmapFile(const char* path)
{
    if (!path) return nullptr;
    // Files larger than 256 MiB, or unreadable, give null rather than a partial read.
    const Result<std::string> bytes = ReadFileWhole(path, kMaxPngFileBytes);
    if (!bytes.ok()) return nullptr;
    return LoadPngBitmap(reinterpret_cast<const uint8_t*>(bytes.value().data()), bytes.value().size());
}

bool WritePngSurface(const GdiSurface& surface, const std::string& path, PngAlpha alpha, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    // A negative stride is accepted as long as its size covers a row; a null buffer or an empty
    // size writes nothing.
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || std::abs(surface.stride) < surface.width) {
        return fail("there is no picture to write");
    }
    // Encoded whole first, then written through the one writer: a failed
    // save leaves a picture already at the path as it was.
    std::vector<uint8_t> bytes;
    if (!Encode(surface, bytes, alpha)) {
        return fail("the picture cannot be encoded as PNG");
    }
    const Status written =
        ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written.ok()) {
        return fail(ErrorText(written.error()));
    }
    return true;
}

BOOL SavePngSurface(const GdiSurface& surface, const char* path, PngAlpha alpha)
{
    // A null path returns FALSE before the surface is looked at.
    return path != nullptr && WritePngSurface(surface, path, alpha, nullptr) ? TRUE : FALSE;
}

BOOL SavePngBitmap(HBITMAP handle, const char* path, PngAlpha alpha)
{
    Bitmap* bitmap = AsBitmap(handle);
    if (!bitmap) return FALSE;
    return SavePngSurface(bitmap->Surface(), path, alpha);
}
