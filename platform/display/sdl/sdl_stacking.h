// How the shown top-level windows are stacked on the X server: which of
// them are unmanaged popups, and the order that keeps each above its owner.
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace nuvex::sdl {

// A top-level window SDL shows as an unmanaged popup: a window without a
// caption of its own that pops up over another (menus, drop-down lists,
// tooltips, context menus). The window manager neither decorates nor
// focuses it, and it stays where the program puts it.
bool IsPopupWindow(HWND hwnd);

// The order the X server should stack the shown windows in, bottom first:
// the window system's order, with every window kept above its owner (the
// window system may bring an owner forward, a popup must not sink under it).
std::vector<HWND> StackingOrder(const std::vector<HWND>& bottomToTop);

} // namespace nuvex::sdl
