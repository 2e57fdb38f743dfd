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
