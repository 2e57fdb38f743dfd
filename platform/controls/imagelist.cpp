// Image lists: equal-sized images kept as 32-bit colour with a mask or an
// alpha channel, added from bitmaps and icons and drawn in the ILD_* ways.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/controls/commctrl.h"
#include "platform/gdi/dc_guards.h"
#include "platform/gdi/dib.h"

// An image-list handle points to this struct. All images share one flat pixel vector, so image i
// starts at i * cx * cy, and the index of any image after a removed one drops by one.
struct HIMAGELIST__ {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    // CLR_NONE draws without a background: pixels that aren't opaque stay see-through.
    COLORREF background = CLR_NONE;
    int overlays[16]{}; // overlay n (1..15) -> image index + 1, 0 when unset
    // Image i is pixels[i * cx * cy ...], top-down BGRA; alpha 0 is
    // transparent, 255 opaque, between only for ILC_COLOR32 images.
    std::vector<uint32_t> pixels;
    // The pixel vector holds count images of cx * cy pixels.
    int count = 0;
    HBITMAP imageStrip = nullptr; // made for ImageList_GetImageInfo
    // Built only for lists with ILC_MASK. Both strips are deleted by DropStrips whenever the
    // images change, so they are rebuilt on the next request.
    HBITMAP maskStrip = nullptr;
};

namespace {

// Live lists, so that a stale or foreign handle fails instead of crashing.
std::set<HIMAGELIST>& LiveLists()
{
    // A function-local set, built on first use, that holds every handle made by ImageList_Create
    // or ImageList_Duplicate until ImageList_Destroy erases it.
    static std::set<HIMAGELIST> lists;
    return lists;
}

// Returns null for null, destroyed or unknown handles, which is why every public call starts with
// this check.
HIMAGELIST__* Check(HIMAGELIST list)
{
    return list != nullptr && LiveLists().count(list) != 0 ? list : nullptr;
}

// Indices run from 0 to count - 1. Negative values and values past the end are rejected.
bool ValidIndex(const HIMAGELIST__* list, int index) { return index >= 0 && index < list->count; }

size_t ImageSize(const HIMAGELIST__* list) { return static_cast<size_t>(list->cx) * list->cy; }

// The caller must pass a valid index, since nothing here checks it.
uint32_t* ImageAt(HIMAGELIST__* list, int index) { return list->pixels.data() + ImageSize(list) * index; }

// Deletes the cached strip bitmaps so that ImageList_GetImageInfo rebuilds them from the current
// pixels.
void DropStrips(HIMAGELIST__* list)
{
    for (HBITMAP* strip : {&list->imageStrip, &list->maskStrip}) {
        if (*strip != nullptr) {
            DeleteObject(*strip);
            *strip = nullptr;
        }
    }
}

constexpr uint32_t Bgra(COLORREF c, uint32_t alpha)
{
    // COLORREF holds red in the low byte and blue in the third, and this swaps them into the BGRA
    // order used for pixels. Red 0x0000FF with alpha 0 becomes 0x00FF0000.
    return (alpha << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Reads a bitmap's pixels (top-down BGRA, alpha as stored); empty on failure.
std::vector<uint32_t> ReadBitmap(HBITMAP bitmap, int* width, int* height)
{
    GdiSurface surface{};
    if (bitmap == nullptr || !GetBitmapSurface(bitmap, &surface) || surface.width <= 0 || surface.height <= 0) {
        return {};
    }
    // Copies row by row, because the surface stride (counted in pixels) can be wider than the
    // bitmap.
    std::vector<uint32_t> out(static_cast<size_t>(surface.width) * surface.height);
    for (int y = 0; y < surface.height; ++y) {
        const uint32_t* row = surface.pixels + static_cast<ptrdiff_t>(y) * surface.stride;
        std::copy(row, row + surface.width, out.begin() + static_cast<ptrdiff_t>(y) * surface.width);
    }
    *width = surface.width;
    *height = surface.height;
    return out;
}

bool KeepsAlpha(const HIMAGELIST__* list) { return (list->flags & 0xFE) == ILC_COLOR32; }

// Writes images from `colour` (and `mask`: white is transparent) starting
// at `first`, cell by cell across the bitmap.
void StoreCells(HIMAGELIST__* list, int first, int cells, const std::vector<uint32_t>& colour, int width,
                int height, const std::vector<uint32_t>* mask, int maskWidth, int maskHeight,
                std::optional<COLORREF> maskColour)
{
    // Cell n of the bitmap is read from source columns n * cx onward. Pixels beyond the bitmap or
    // the mask read as 0 and as not masked.
    for (int cell = 0; cell < cells; ++cell) {
        uint32_t* image = ImageAt(list, first + cell);
        for (int y = 0; y < list->cy; ++y) {
            for (int x = 0; x < list->cx; ++x) {
                const int sx = cell * list->cx + x;
                uint32_t value = 0;
                if (sx < width && y < height) {
                    value = colour[static_cast<size_t>(y) * width + sx];
                }
                bool transparent = false;
                if (mask != nullptr && (list->flags & ILC_MASK) != 0 && sx < maskWidth && y < maskHeight) {
                    // Any mask pixel that isn't black marks the pixel as transparent.
                    transparent = ((*mask)[static_cast<size_t>(y) * maskWidth + sx] & 0x00FFFFFFu) != 0;
                }
                // Pixels whose colour matches the mask colour become transparent, whatever their
                // own alpha.
                if (maskColour && (value & 0x00FFFFFFu) == (Bgra(*maskColour, 0) & 0x00FFFFFFu)) {
                    transparent = true;
                }
                // Source alpha is kept only for 32-bit lists that have neither a mask bitmap nor a
                // mask colour. Every other pixel starts fully opaque.
                uint32_t alpha = KeepsAlpha(list) && mask == nullptr && !maskColour ? (value >> 24) : 255u;
                // This is checked per pixel: a coloured pixel with alpha 0 becomes opaque, while a
                // black pixel with alpha 0 stays transparent.
                if (KeepsAlpha(list) && mask == nullptr && !maskColour && alpha == 0 &&
                    (value & 0x00FFFFFFu) != 0) {
                    // A 32-bit bitmap with no alpha at all counts as opaque.
                    alpha = 255;
                }
                if (transparent) {
                    alpha = 0;
                }
                image[static_cast<size_t>(y) * list->cx + x] = (value & 0x00FFFFFFu) | (alpha << 24);
            }
        }
    }
    DropStrips(list);
}

int AddFrom(HIMAGELIST__* list, HBITMAP image, HBITMAP mask, std::optional<COLORREF> maskColour)
{
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> colour = ReadBitmap(image, &width, &height);
    // A bitmap narrower than one cell adds nothing and returns -1.
    if (colour.empty() || width < list->cx) {
        return -1;
    }
    int maskWidth = 0;
    int maskHeight = 0;
    const std::vector<uint32_t> maskPixels = ReadBitmap(mask, &maskWidth, &maskHeight);
    // Each full cell becomes one image, and a partial cell at the right is dropped. A
    // 50-pixel-wide bitmap in a 16-pixel list adds 3 images and ignores 2 columns. The return
    // value is the index of the first new image.
    const int cells = width / list->cx;
    const int first = list->count;
    list->count += cells;
    // New images start as zeros, which means transparent black.
    list->pixels.resize(ImageSize(list) * list->count, 0);
    StoreCells(list, first, cells, colour, width, height, maskPixels.empty() ? nullptr : &maskPixels, maskWidth,
               maskHeight, maskColour);
    return first;
}

// Mixes `c` with `with` at weight / 256.
uint32_t Mix(uint32_t c, COLORREF with, int weight)
{
    // Each colour channel moves weight/256 of the way toward `with`, while alpha is kept. Weight
    // 128 gives an even mix, and weight 64 a quarter.
    const uint32_t w = Bgra(with, 0);
    uint32_t out = c & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>((c >> shift) & 0xFF);
        const int b = static_cast<int>((w >> shift) & 0xFF);
        out |= static_cast<uint32_t>((a * (256 - weight) + b * weight) >> 8) << shift;
    }
    return out;
}

// Draws one image (or its mask) through a premultiplied DIB and AlphaBlend,
// so that the DC's clip and origin apply.
bool DrawImage(HIMAGELIST__* list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
               COLORREF foreground, UINT style)
{
    // dx and dy of 0 or less draw the full cell. Larger values crop it and never stretch it.
    const int width = dx > 0 ? std::min(dx, list->cx) : list->cx;
    const int height = dy > 0 ? std::min(dy, list->cy) : list->cy;
    if (background == CLR_DEFAULT) {
        background = list->background;
    }
    // A background of CLR_NONE draws like ILD_TRANSPARENT.
    const bool transparent = (style & ILD_TRANSPARENT) != 0 || background == CLR_NONE;
    // ILD_BLEND50 wins over ILD_BLEND25 when both are set.
    const int blend = (style & ILD_BLEND50) != 0 ? 128 : (style & ILD_BLEND25) != 0 ? 64 : 0;
    // Blending uses the system highlight colour unless a real foreground colour is given.
    if (foreground == CLR_DEFAULT || foreground == CLR_NONE) {
        foreground = GetSysColor(COLOR_HIGHLIGHT);
    }
    const BITMAPINFO info = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (dib == nullptr || bits == nullptr) {
        return false;
    }
    auto* out = static_cast<uint32_t*>(bits);
    const uint32_t* image = ImageAt(list, index);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            uint32_t c = image[static_cast<size_t>(row) * list->cx + col];
            uint32_t alpha = c >> 24;
            // A mask drawing shows transparent pixels as white and covered ones as black, all
            // opaque.
            if ((style & ILD_MASK) != 0) {
                c = alpha == 0 ? 0x00FFFFFFu : 0;
                alpha = 255;
            } else {
                if (blend != 0 && alpha != 0) {
                    c = Mix(c, foreground, blend);
                }
                // With a background, a pixel that isn't opaque is composed over it and becomes
                // opaque.
                if (alpha < 255 && !transparent) {
                    // The background shows through where the image does not cover.
                    const uint32_t bk = Bgra(background, 0);
                    uint32_t mixed = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const uint32_t a = (c >> shift) & 0xFF;
                        const uint32_t b = (bk >> shift) & 0xFF;
                        mixed |= ((a * alpha + b * (255 - alpha)) / 255) << shift;
                    }
                    c = mixed;
                    alpha = 255;
                }
            }
            // AlphaBlend with AC_SRC_ALPHA needs premultiplied colour. The +127 rounds to the
            // nearest value: a channel of 200 at alpha 128 becomes (25600 + 127) / 255 = 100.
            uint32_t premultiplied = alpha << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                premultiplied |= ((((c >> shift) & 0xFF) * alpha + 127) / 255) << shift;
            }
            out[static_cast<size_t>(row) * width + col] = premultiplied;
        }
    }
    BOOL done = FALSE;
    {
        const MemoryDC memory(dc);
        const SelectedObject selected(memory.Get(), dib);
        const BLENDFUNCTION function{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        done = AlphaBlend(dc, x, y, width, height, memory.Get(), 0, 0, width, height, function);
    }
    DeleteObject(dib);
    return done != FALSE;
}

enum class Strip : uint8_t { Images, Mask };

HBITMAP MakeStrip(HIMAGELIST__* list, Strip strip)
{
    const bool mask = strip == Strip::Mask;
    // At least one cell wide, so an empty list still yields a valid bitmap.
    const int width = std::max(list->count, 1) * list->cx;
    // The mask strip starts white, which means transparent. Each image's mask is white where alpha
    // is 0 and black elsewhere.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * list->cy, mask ? 0x00FFFFFFu : 0);
    for (int i = 0; i < list->count; ++i) {
        const uint32_t* image = ImageAt(list, i);
        for (int y = 0; y < list->cy; ++y) {
            for (int x = 0; x < list->cx; ++x) {
                const uint32_t c = image[static_cast<size_t>(y) * list->cx + x];
                pixels[static_cast<size_t>(y) * width + i * list->cx + x] =
                    mask ? ((c >> 24) == 0 ? 0x00FFFFFFu : 0) : c;
            }
        }
    }
    return CreateBitmap(width, list->cy, 1, 32, pixels.data());
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    (void)grow;
    // Cells are limited to 4096 pixels a side. The initial count is only checked for sign and
    // reserves nothing, and grow is unused.
    if (cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096 || initial < 0) {
        return nullptr;
    }
    auto list = std::make_unique<HIMAGELIST__>();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    // The handle is the struct's own address. It is registered so that Check accepts it from now
    // on.
    HIMAGELIST handle = list.release();
    LiveLists().insert(handle);
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr) {
        return FALSE;
    }
    // Erased before deletion so that later calls with this handle fail in Check.
    LiveLists().erase(handle);
    DropStrips(list);
    delete list;
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    HIMAGELIST__* list = Check(handle);
    return list == nullptr ? 0 : list->count;
}

BOOL ImageList_SetImageCount(HIMAGELIST handle, UINT count)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || count > 65535) {
        return FALSE;
    }
    // Growing adds transparent black images, and shrinking drops the images at the end.
    list->count = static_cast<int>(count);
    list->pixels.resize(ImageSize(list) * count, 0);
    DropStrips(list);
    return TRUE;
}

int ImageList_Add(HIMAGELIST handle, HBITMAP image, HBITMAP mask)
{
    HIMAGELIST__* list = Check(handle);
    return list == nullptr ? -1 : AddFrom(list, image, mask, std::nullopt);
}

int ImageList_AddMasked(HIMAGELIST handle, HBITMAP image, COLORREF maskColour)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr) {
        return -1;
    }
    // The mask colour only applies to lists made with ILC_MASK. Other lists add the bitmap as it
    // is.
    if ((list->flags & ILC_MASK) == 0) {
        return AddFrom(list, image, nullptr, std::nullopt);
    }
    return AddFrom(list, image, nullptr, maskColour);
}

BOOL ImageList_Replace(HIMAGELIST handle, int index, HBITMAP image, HBITMAP mask)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || !ValidIndex(list, index)) {
        return FALSE;
    }
    int width = 0;
    int height = 0;
    const std::vector<uint32_t> colour = ReadBitmap(image, &width, &height);
    if (colour.empty()) {
        return FALSE;
    }
    int maskWidth = 0;
    int maskHeight = 0;
    const std::vector<uint32_t> maskPixels = ReadBitmap(mask, &maskWidth, &maskHeight);
    // Only the first cell of the bitmap is used, and no mask colour applies.
    StoreCells(list, index, 1, colour, width, height, maskPixels.empty() ? nullptr : &maskPixels, maskWidth,
               maskHeight, std::nullopt);
    return TRUE;
}

int ImageList_ReplaceIcon(HIMAGELIST handle, int index, HICON icon)
{
    HIMAGELIST__* list = Check(handle);
    // An index of -1 appends the icon as a new image. Any other index must already exist.
    if (list == nullptr || icon == nullptr || index < -1 || index >= list->count) {
        return -1;
    }
    // Draw the icon into a cell-sized image over a known background twice
    // (black and white) to learn both its colours and its transparency.
    std::vector<uint32_t> layers[2];
    for (int layer = 0; layer < 2; ++layer) {
        layers[layer].assign(ImageSize(list), layer == 0 ? 0xFF000000u : 0xFFFFFFFFu);
        GdiSurface surface{layers[layer].data(), list->cx, list->cy, list->cx};
        HDC dc = CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, list->cx, list->cy});
        if (dc == nullptr) {
            return -1;
        }
        // The literal 3 is the flag spelled out in the comment beside it.
        DrawIconEx(dc, 0, 0, icon, list->cx, list->cy, 0, nullptr, 3 /* DI_NORMAL */);
        DeleteSurfaceDC(dc);
    }
    if (index == -1) {
        index = list->count++;
        list->pixels.resize(ImageSize(list) * list->count, 0);
    }
    uint32_t* image = ImageAt(list, index);
    for (size_t i = 0; i < ImageSize(list); ++i) {
        const uint32_t onBlack = layers[0][i] & 0x00FFFFFFu;
        const uint32_t onWhite = layers[1][i] & 0x00FFFFFFu;
        // Covered pixels read the same over both backgrounds; partly covered
        // ones differ by (1 - alpha) in every channel.
        const uint32_t difference = ((onWhite & 0xFF) - (onBlack & 0xFF)) & 0xFF;
        const uint32_t alpha = 255 - std::min<uint32_t>(difference, 255);
        uint32_t colour = onBlack;
        // Partly covered pixels are un-premultiplied by 255/alpha and capped at 255. A channel of
        // 64 on black at alpha 128 gives 127.
        if (alpha != 0 && alpha != 255) {
            colour = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                colour |= std::min<uint32_t>(((onBlack >> shift) & 0xFF) * 255 / alpha, 255) << shift;
            }
        }
        // Fully transparent pixels are stored as 0 so that their colour never shows through
        // blending.
        image[i] = (alpha == 0 ? 0 : colour) | (alpha << 24);
    }
    DropStrips(list);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST handle, int index)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr) {
        return FALSE;
    }
    // An index of -1 removes every image. Removing one image moves the images after it down by
    // one, while overlay entries keep their old indices.
    if (index == -1) {
        list->count = 0;
        list->pixels.clear();
    } else if (ValidIndex(list, index)) {
        const auto begin = list->pixels.begin() + static_cast<ptrdiff_t>(ImageSize(list) * index);
        list->pixels.erase(begin, begin + static_cast<ptrdiff_t>(ImageSize(list)));
        --list->count;
    } else {
        return FALSE;
    }
    DropStrips(list);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST handle, COLORREF colour)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr) {
        return CLR_NONE;
    }
    // Returns the previous background colour.
    return std::exchange(list->background, colour);
}

COLORREF ImageList_GetBkColor(HIMAGELIST handle)
{
    HIMAGELIST__* list = Check(handle);
    return list == nullptr ? CLR_NONE : list->background;
}

BOOL ImageList_SetOverlayImage(HIMAGELIST handle, int index, int overlay)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || overlay < 1 || overlay > 15 || !ValidIndex(list, index)) {
        return FALSE;
    }
    // Overlay numbers run from 1 to 15 and slot 0 is never used. The stored value is the image
    // index + 1, so 0 means unset.
    list->overlays[overlay] = index + 1;
    return TRUE;
}

BOOL ImageList_DrawEx(HIMAGELIST handle, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || dc == nullptr || !ValidIndex(list, index)) {
        return FALSE;
    }
    if (!DrawImage(list, index, dc, x, y, dx, dy, background, foreground, style)) {
        return FALSE;
    }
    // The overlay number is taken from the style's overlay bits. It draws on top of the image with
    // the same size and blend, always transparent, and never for mask drawings.
    const UINT overlay = (style & ILD_OVERLAYMASK) >> 8;
    if (overlay != 0 && list->overlays[overlay] != 0 && (style & ILD_MASK) == 0) {
        // The overlay's own result is ignored, so a failed overlay still returns TRUE.
        DrawImage(list, list->overlays[overlay] - 1, dc, x, y, dx, dy, CLR_NONE, foreground,
                  (style & ~ILD_OVERLAYMASK) | ILD_TRANSPARENT);
    }
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST handle, int index, HDC dc, int x, int y, UINT style)
{
    // Draws the full cell with the list's background and the default foreground.
    return ImageList_DrawEx(handle, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

HICON ImageList_GetIcon(HIMAGELIST handle, int index, UINT flags)
{
    (void)flags;
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || !ValidIndex(list, index)) {
        return nullptr;
    }
    // Builds a colour bitmap in which transparent pixels are black, and a mask that is white where
    // alpha is 0.
    std::vector<uint32_t> colour(ImageAt(list, index), ImageAt(list, index) + ImageSize(list));
    std::vector<uint32_t> mask(ImageSize(list));
    for (size_t i = 0; i < colour.size(); ++i) {
        const uint32_t alpha = colour[i] >> 24;
        mask[i] = alpha == 0 ? 0x00FFFFFFu : 0;
        if (alpha == 0) {
            colour[i] = 0;
        }
    }
    HBITMAP colourBitmap = CreateBitmap(list->cx, list->cy, 1, 32, colour.data());
    HBITMAP maskBitmap = CreateBitmap(list->cx, list->cy, 1, 32, mask.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colourBitmap;
    // Lists that keep alpha pass no mask bitmap. Both temporary bitmaps are deleted once
    // CreateIconIndirect returns.
    info.hbmMask = KeepsAlpha(list) ? nullptr : maskBitmap;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colourBitmap);
    DeleteObject(maskBitmap);
    return icon;
}

BOOL ImageList_GetIconSize(HIMAGELIST handle, int* cx, int* cy)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || cx == nullptr || cy == nullptr) {
        return FALSE;
    }
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST handle, int cx, int cy)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || cx <= 0 || cy <= 0 || cx > 4096 || cy > 4096) {
        return FALSE;
    }
    // A new size removes every image, since the stored pixels no longer fit the new cells.
    list->cx = cx;
    list->cy = cy;
    list->count = 0;
    list->pixels.clear();
    DropStrips(list);
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST handle, int index, IMAGEINFO* info)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr || info == nullptr || !ValidIndex(list, index)) {
        return FALSE;
    }
    // The strips are built on first request and reused until the images change. The list owns
    // them, so callers receive handles they don't delete.
    if (list->imageStrip == nullptr) {
        list->imageStrip = MakeStrip(list, Strip::Images);
        list->maskStrip = (list->flags & ILC_MASK) != 0 ? MakeStrip(list, Strip::Mask) : nullptr;
    }
    *info = IMAGEINFO{};
    info->hbmImage = list->imageStrip;
    info->hbmMask = list->maskStrip;
    // Image i covers columns i * cx to (i + 1) * cx of the strip. With cx 16, index 2 spans 32 to
    // 48.
    info->rcImage = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST handle)
{
    HIMAGELIST__* list = Check(handle);
    if (list == nullptr) {
        return nullptr;
    }
    // The copy takes the pixels, overlays, flags and background. Its strip handles are cleared so
    // the two lists never delete each other's bitmaps.
    auto copy = std::make_unique<HIMAGELIST__>(*list);
    copy->imageStrip = nullptr;
    copy->maskStrip = nullptr;
    HIMAGELIST result = copy.release();
    LiveLists().insert(result);
    return result;
}

BOOL ImageList_Copy(HIMAGELIST toHandle, int dest, HIMAGELIST fromHandle, int source, UINT flags)
{
    HIMAGELIST__* to = Check(toHandle);
    HIMAGELIST__* from = Check(fromHandle);
    // Only copies inside one list pass this check. Both indices must exist in it.
    if (to == nullptr || from == nullptr || to != from || !ValidIndex(to, dest) || !ValidIndex(from, source)) {
        // Copies between lists of different sizes are not offered.
        return FALSE;
    }
    uint32_t* a = ImageAt(to, dest);
    uint32_t* b = ImageAt(from, source);
    // ILCF_SWAP exchanges the two images. Otherwise the source overwrites the destination.
    if ((flags & ILCF_SWAP) != 0) {
        std::swap_ranges(a, a + ImageSize(to), b);
    } else {
        std::copy(b, b + ImageSize(to), a);
    }
    DropStrips(to);
    return TRUE;
}
