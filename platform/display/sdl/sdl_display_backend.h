// The sdl back-end's display: an SDL window for each shown top-level
// window, and what turning SDL's events into input keeps between events.
// Its members live by concern: opening, the screen and what the entry
// points read in sdl_display.cpp; showing, stacking, focus, cursor, the
// desktop's settings and following the window manager in sdl_windows.cpp;
// SDL's and the X server's events as input in sdl_input.cpp. Private to
// the back-end.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/sdl/sdl_x_calls.h"
#include "platform/user/display_backend.h"
#include "platform/user/input.h"
#include "platform/user/winuser.h"

namespace nuvex::sdl {

class SdlDisplay final : public DisplayBackend {
public:
    ~SdlDisplay() override;

    bool Open();
    void TakeScreenArea();

    void Present() override;
    bool WaitForInput(int timeoutMs) override;

    bool WaitUntilShown(HWND hwnd, int timeoutMs);
    uint32_t WindowId(HWND hwnd) const;
    bool ReadShown(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height);

private:
    // A pointer event as the X server reported it: its kind (ButtonPress,
    // ButtonRelease, MotionNotify), its time and the pointer's place on the
    // screen.
    struct ServerPointerEvent {
        int type = 0;
        DWORD time = 0;
        POINT screen{};
    };

    struct Shown {
        SDL_Window* window = nullptr;
        RECT rect{};
        bool visible = false;
        bool exposed = false;
        // The window manager may resize it (its size hints say so).
        bool resizable = false;
        // The window manager has it maximised (its state says so).
        bool managerMaximised = false;
    };

    // Showing the windows (sdl_windows.cpp).
    static bool Resizable(HWND hwnd, const Shown& shown);
    static void SetResizable(SDL_Window* window, bool resizable);
    void Show(HWND hwnd);
    void TakeDesktopSettings();
    void Restack(const std::vector<HWND>& bottomToTop);
    void RestoreKeyboardFocus();
    void UpdateCursor();
    static SDL_Cursor* MakeCursor(HCURSOR cursor);
    bool Follow(HWND hwnd, Shown& shown, const SDL_WindowEvent& event);
    bool TakeManagerMaximise(HWND hwnd, Shown& shown);

    // Input (sdl_input.cpp).
    bool Handle(const SDL_Event& event);
    static bool ChangesWhereInputGoes(const SDL_Event& event);
    std::optional<ServerPointerEvent> TakeServerEvent(int type);
    POINT ScreenPoint(Uint32 windowId, int x, int y) const;
    POINT DragPoint(Uint32 windowId, int x, int y) const;
    bool FollowDragPointer();
    bool ReleaseLostButtons(POINT at);
    static MouseButton ButtonOf(Uint8 button);
    bool HandOnDrop(Uint32 windowId);

    std::map<HWND, Shown> m_windows;
    std::map<Uint32, HWND> m_byId;
    std::unique_ptr<XCalls> m_x;
    SDL_Rect m_screen{0, 0, 0, 0};
    // The shown windows as last stacked, bottom first, and the foreground
    // window last raised.
    std::vector<HWND> m_stacked;
    HWND m_foreground = nullptr;
    // Mouse buttons held, so that a drag reads the pointer from the screen.
    int m_buttonsHeld = 0;
    // Which buttons (SDL_BUTTON masks) the program holds down, and whether
    // the X server showed one of them up at the last look.
    Uint32 m_heldButtons = 0;
    bool m_releaseLost = false;
    // How often a drag looks at the pointer between events.
    static constexpr int kDragPollMs = 20;
    std::map<HCURSOR, SDL_Cursor*> m_cursors;
    HCURSOR m_cursor = nullptr;
    // A window was hidden or went away since the keyboard was last given back.
    bool m_focusMayBeLost = false;
    bool m_repaint = false;
    // The X server's record of the pointer event just read.
    std::optional<ServerPointerEvent> m_serverEvent;
    // The X event just read moved the keyboard between windows (focus in or
    // out, the keys held as it came): the key events SDL makes of it are
    // its own bookkeeping, not keys a person pressed.
    bool m_keyboardMoving = false;
    // The desktop's double-click settings: to be read, and as read (0 and
    // -1 where it publishes none).
    bool m_readSettings = true;
    UINT m_doubleClickTime = 0;
    int m_doubleClickDistance = -1;
    // The files of the desktop drop under way.
    std::vector<std::string> m_dropped;
    bool m_dropBegun = false;
};

} // namespace nuvex::sdl
