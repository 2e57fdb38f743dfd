// Loading the add-in's own bitmaps and dialog templates.
#include "addins/milling/core/addin/addin_resources.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"

namespace {

// Finds the module by the address of one of its own functions, so the resources come from the
// library that holds this code and not from the host's executable.
HMODULE AddinModule() { return GetModuleHandleFromAddress(reinterpret_cast<const void*>(&LoadAddinBitmap)); }

} // namespace

HBITMAP LoadAddinBitmap(int id)
{
    const auto bytes = FindResourceBytes(AddinModule(), kResourceBitmap, static_cast<WORD>(id));
    if (!bytes)
        return nullptr;
    const auto image = DecodeBitmap(*bytes);
    if (!image)
        return nullptr;
    // Builds a single plane of 32-bit pixels from the decoded BGRA rows; a null from CreateBitmap
    // goes straight back to the caller.
    return ::CreateBitmap(image->width, image->height, 1, 32, image->bgra.data());
}

std::optional<DialogTemplate> LoadAddinDialog(int id)
{
    const auto bytes = FindResourceBytes(AddinModule(), kResourceDialog, static_cast<WORD>(id));
    if (!bytes)
        return std::nullopt;
    return DecodeDialogTemplate(*bytes);
}
