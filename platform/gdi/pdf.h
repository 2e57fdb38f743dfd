// PDF documents of page images: each page is one picture (the printer's
// page as it was drawn) filling a page of the given size in points. The
// pictures are stored as 8-bit RGB, compressed (Flate).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/api.h"

struct PdfPageImage {
    // 0xAARRGGBB pixels, rows top-down, width x height.
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // The page's size in points (1/72 inch).
    double widthPoints = 0.0;
    double heightPoints = 0.0;
};

// The document's bytes; empty when there are no pages or a page is not
// whole (no pixels, or not width x height of them).
NUVEX_PLATFORM_API std::vector<uint8_t> BuildPdfDocument(const std::vector<PdfPageImage>& pages);
// Writes the document to `path` through the one writer
// (platform/kernel/file_write.h): a failed write leaves a file already at
// `path` as it was, a link is written through, a read-only file refused.
// False, with why in `error` (said of the file), when nothing was written.
NUVEX_PLATFORM_API bool WritePdfDocument(const std::string& path, const std::vector<PdfPageImage>& pages,
                                         std::string* error);
