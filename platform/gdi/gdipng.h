// PNG images for GDI: loading PNG resources and files into bitmaps, and
// writing any BGRA surface or bitmap to a PNG file (screenshots, pixel tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/gdi/surface.h"

// What a saved PNG does with the alpha byte of each pixel.
enum class PngAlpha {
    Opaque,  // written as RGB; GDI draws opaque, window buffers need no alpha
    Keep,    // written as RGBA (straight alpha, from premultiplied pixels)
};

// A 32-bit bitmap holding the image, with premultiplied alpha; null when the
// bytes are not a PNG image this reader handles.
NUVEX_PLATFORM_API HBITMAP LoadPngBitmap(const uint8_t* data, size_t size);
// The picture of a file, read through the one reader (a regular file of at
// most 256 MiB); null when it cannot be read or is no PNG image.
NUVEX_PLATFORM_API HBITMAP LoadPngBitmapFile(const char* path);
// Writes the surface to `path` through the one writer
// (platform/kernel/file_write.h): a failed write leaves a picture already
// at `path` as it was, a link is written through, a read-only file
// refused. False, with why in `error` (said of the file: "cannot be
// written (No space left on device)"), when nothing was written.
NUVEX_PLATFORM_API bool WritePngSurface(const GdiSurface& surface, const std::string& path, PngAlpha alpha,
                                        std::string* error);
// The same for a surface (or bitmap) without the reason.
NUVEX_PLATFORM_API BOOL SavePngSurface(const GdiSurface& surface, const char* path, PngAlpha alpha);
NUVEX_PLATFORM_API BOOL SavePngBitmap(HBITMAP bitmap, const char* path, PngAlpha alpha);
