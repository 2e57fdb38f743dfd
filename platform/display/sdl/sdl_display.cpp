// The sdl display back-end: opening it, the screen it takes, and the entry
// points tests and the program reach it through (see sdl_display.h). Its
// windows are in sdl_windows.cpp, its input in sdl_input.cpp.
#include "platform/display/sdl/sdl_display.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/headless/headless_display.h"
#include "platform/display/sdl/sdl_display_backend.h"
#include "platform/display/sdl/sdl_x_calls.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"

namespace nuvex::sdl {

SdlDisplay::~SdlDisplay()
{
    for (auto& [hwnd, shown] : m_windows) {
        SDL_DestroyWindow(shown.window);
    }
    for (auto& [cursor, sdl] : m_cursors) {
        SDL_FreeCursor(sdl);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlDisplay::Open()
{
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Interrupt and terminate signals keep ending the program as they
    // do without a display; SDL would only queue a quit event for them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "sdl display: cannot open the display: %s\n", SDL_GetError());
        return false;
    }
    SDL_StartTextInput();
    // The X server's own events come along too: a press's time is the
    // server's, when the person pressed, not when SDL read it.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    if (std::strcmp(SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "", "x11") == 0) {
        m_x = std::make_unique<XCalls>();
        m_x->ReportErrorsInsteadOfEnding();
    }
    TakeScreenArea();
    return true;
}

// The window system's screen is the display's first screen, and its
// work area what the desktop leaves free of panels.
void SdlDisplay::TakeScreenArea()
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        return;
    }
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
        usable = bounds;
    }
    m_screen = bounds;
    SetScreenArea(bounds.w, bounds.h,
                  RECT{usable.x - bounds.x, usable.y - bounds.y, usable.x - bounds.x + usable.w,
                       usable.y - bounds.y + usable.h});
}

bool SdlDisplay::WaitUntilShown(HWND hwnd, int timeoutMs)
{
    Present();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        auto it = m_windows.find(hwnd);
        if (it != m_windows.end() && it->second.exposed) {
            return true;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 20) != 0) {
            Handle(event);
        }
    }
    return false;
}

uint32_t SdlDisplay::WindowId(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? 0 : SDL_GetWindowID(it->second.window);
}

bool SdlDisplay::ReadShown(HWND hwnd, std::vector<uint32_t>* pixels, int* width, int* height)
{
    auto it = m_windows.find(hwnd);
    if (it == m_windows.end()) {
        return false;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(it->second.window);
    if (surface == nullptr) {
        return false;
    }
    *width = surface->w;
    *height = surface->h;
    pixels->assign(static_cast<size_t>(surface->w) * surface->h, 0);
    return SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                             SDL_PIXELFORMAT_ARGB8888, pixels->data(), surface->w * 4) == 0;
}

} // namespace nuvex::sdl

namespace {

using nuvex::sdl::SdlDisplay;

std::shared_ptr<SdlDisplay>& Instance()
{
    static std::shared_ptr<SdlDisplay> instance;
    return instance;
}

std::shared_ptr<DisplayBackend> ChooseDisplay()
{
    if (HeadlessDisplayChosen()) {
        return nullptr;
    }
    auto display = std::make_shared<SdlDisplay>();
    if (!display->Open()) {
        return nullptr;
    }
    Instance() = display;
    return display;
}

// The window system asks the environment the first time a loop waits.
const bool kRegistered = [] {
    RegisterDisplayBackendFactory(ChooseDisplay);
    return true;
}();

} // namespace

bool StartSdlDisplay()
{
    (void)kRegistered;
    if (Instance()) {
        return true;
    }
    auto display = std::make_shared<SdlDisplay>();
    if (!display->Open()) {
        return false;
    }
    Instance() = display;
    SetDisplayBackend(display);
    return true;
}

void StopSdlDisplay()
{
    if (Instance()) {
        SetDisplayBackend(nullptr);
        Instance().reset();
    }
}

bool SdlWaitUntilShown(HWND topLevel, int timeoutMs)
{
    return Instance() ? Instance()->WaitUntilShown(topLevel, timeoutMs) : false;
}

uint32_t SdlWindowId(HWND topLevel) { return Instance() ? Instance()->WindowId(topLevel) : 0; }

bool SdlReadShownPixels(HWND topLevel, std::vector<uint32_t>* pixels, int* width, int* height)
{
    return Instance() && pixels != nullptr && width != nullptr && height != nullptr &&
           Instance()->ReadShown(topLevel, pixels, width, height);
}

bool SdlSetClipboardText(const std::string& text)
{
    return Instance() && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlGetClipboardText()
{
    if (!Instance() || SDL_HasClipboardText() == SDL_FALSE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    std::string out = text != nullptr ? text : "";
    SDL_free(text);
    return out;
}
