// The X library calls the sdl back-end makes itself (see sdl_x_calls.h).
#include "platform/display/sdl/sdl_x_calls.h"

#include <dlfcn.h>

#include <cstdio>

namespace nuvex::sdl {

XCalls::XCalls()
{
    m_library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (m_library == nullptr) {
        return;
    }
    m_setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(m_library, "XSetErrorHandler"));
    m_raise = reinterpret_cast<int (*)(Display*, Window)>(dlsym(m_library, "XRaiseWindow"));
    m_flush = reinterpret_cast<int (*)(Display*)>(dlsym(m_library, "XFlush"));
    m_queryPointer = reinterpret_cast<int (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*)>(
        dlsym(m_library, "XQueryPointer"));
}

bool XCalls::ButtonsDown(SDL_Window* window, Uint32* buttons) const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (m_queryPointer == nullptr || window == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    if (m_queryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask) ==
        0) {
        return false;
    }
    // Button1Mask, Button2Mask and Button3Mask: left, middle, right.
    *buttons = ((mask & (1u << 8)) != 0 ? SDL_BUTTON_LMASK : 0u) | ((mask & (1u << 9)) != 0 ? SDL_BUTTON_MMASK : 0u) |
               ((mask & (1u << 10)) != 0 ? SDL_BUTTON_RMASK : 0u);
    return true;
}

XCalls::~XCalls()
{
    if (m_library != nullptr) {
        dlclose(m_library);
    }
}

void XCalls::ReportErrorsInsteadOfEnding()
{
    if (m_setErrorHandler != nullptr) {
        m_setErrorHandler(&ReportError);
    }
}

void XCalls::Stack(const std::vector<SDL_Window*>& bottomToTop) const
{
    if (!CanRaise()) {
        return;
    }
    Display* display = nullptr;
    for (SDL_Window* window : bottomToTop) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
            continue;
        }
        display = info.info.x11.display;
        m_raise(display, info.info.x11.window);
    }
    if (display != nullptr) {
        m_flush(display);
    }
}

int XCalls::ReportError(Display*, XErrorEvent* error)
{
    std::fprintf(stderr, "sdl display: X error %d (request %d.%d) on resource 0x%lx; ignored\n",
                 static_cast<int>(error->error_code), static_cast<int>(error->request_code),
                 static_cast<int>(error->minor_code), static_cast<unsigned long>(error->resourceid));
    ++ErrorCount();
    return 0;
}

int& XCalls::ErrorCount()
{
    static int count = 0;
    return count;
}

} // namespace nuvex::sdl
