// The outline of the sample part's plate on a picture of a printed page (a
// PDF's raster, the print preview's window, the screen): the box round the
// picture's dark pixels, which the plate's outline bounds, and how much of
// the straight middle of each of its sides is drawn. A side whose one-pixel
// line was shrunk away shows little or nothing there.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/types.h"

struct PageOutline {
    RECT box{0, 0, 0, 0}; // empty when the picture shows no dark pixel
    // The share (0 to 1) of each side's middle three fifths drawn on the
    // box's edge row or column or the one inside it.
    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    double right = 0.0;

    bool Whole(double least = 0.95) const
    {
        return box.right > box.left && top >= least && bottom >= least && left >= least && right >= least;
    }
    std::string Text() const
    {
        return "box (" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" +
               std::to_string(box.right) + ", " + std::to_string(box.bottom) + "), sides drawn: top " +
               std::to_string(top) + ", bottom " + std::to_string(bottom) + ", left " + std::to_string(left) +
               ", right " + std::to_string(right);
    }
};

// Pixels 0x??RRGGBB, rows top-down `stride` pixels apart; only `area` is
// looked at.
inline PageOutline FindPageOutline(const uint32_t* pixels, int stride, RECT area)
{
    const auto dark = [&](LONG x, LONG y) {
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
        return ((p >> 16) & 0xFF) < 128 && ((p >> 8) & 0xFF) < 128 && (p & 0xFF) < 128;
    };
    PageOutline outline;
    RECT box{area.right, area.bottom, area.left, area.top};
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            if (dark(x, y)) {
                box.left = x < box.left ? x : box.left;
                box.top = y < box.top ? y : box.top;
                box.right = x + 1 > box.right ? x + 1 : box.right;
                box.bottom = y + 1 > box.bottom ? y + 1 : box.bottom;
            }
        }
    }
    if (box.right <= box.left || box.bottom <= box.top) {
        return outline;
    }
    outline.box = box;
    const auto share = [&](bool horizontal, LONG edge, LONG inside) {
        const LONG from = horizontal ? box.left : box.top;
        const LONG length = horizontal ? box.right - box.left : box.bottom - box.top;
        const LONG first = from + length / 5;
        const LONG last = from + length - length / 5;
        int drawn = 0;
        for (LONG i = first; i < last; ++i) {
            const bool on = horizontal ? dark(i, edge) || dark(i, inside) : dark(edge, i) || dark(inside, i);
            drawn += on ? 1 : 0;
        }
        return last > first ? static_cast<double>(drawn) / static_cast<double>(last - first) : 0.0;
    };
    outline.top = share(true, box.top, box.top + 1);
    outline.bottom = share(true, box.bottom - 1, box.bottom - 2);
    outline.left = share(false, box.left, box.left + 1);
    outline.right = share(false, box.right - 1, box.right - 2);
    return outline;
}
