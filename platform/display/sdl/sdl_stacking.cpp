// How the shown top-level windows are stacked on the X server (see
// sdl_stacking.h).
#include "platform/display/sdl/sdl_stacking.h"

#include <algorithm>
#include <cstddef>

#include "platform/user/winuser.h"

namespace nuvex::sdl {

bool IsPopupWindow(HWND hwnd)
{
    const auto style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
    // WS_CAPTION is two style bits, so a window counts as captioned only with both of them; a
    // popup with either bit alone still passes.
    if ((style & WS_POPUP) == 0 || (style & WS_CAPTION) == WS_CAPTION) {
        return false;
    }
    return (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) != 0 || GetWindow(hwnd, GW_OWNER) != nullptr;
}

std::vector<HWND> StackingOrder(const std::vector<HWND>& bottomToTop)
{
    std::vector<HWND> order = bottomToTop;
    // Each pass moves at most one owned window from below its owner to just above it, then rescans
    // from the start. The number of passes is capped at the list's size, so owner loops cannot
    // spin forever.
    for (size_t pass = 0; pass < order.size(); ++pass) {
        bool moved = false;
        for (size_t i = 0; i < order.size(); ++i) {
            HWND owner = GetWindow(order[i], GW_OWNER);
            if (owner == nullptr) {
                continue;
            }
            const auto at = std::find(order.begin(), order.end(), owner);
            // An owner missing from the list, or already below the window, leaves the window in
            // place. For example, [P, A, B] with P owned by A becomes [A, P, B], and the next pass
            // moves nothing.
            if (at == order.end() || static_cast<size_t>(at - order.begin()) < i) {
                continue;
            }
            HWND owned = order[i];
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
            const auto ownerAt = std::find(order.begin(), order.end(), owner);
            order.insert(ownerAt + 1, owned);
            moved = true;
            break;
        }
        if (!moved) {
            break;
        }
    }
    return order;
}

} // namespace nuvex::sdl
