// The X library calls the sdl back-end makes itself (see sdl_x_calls.h).
#include "platform/display/sdl/sdl_x_calls.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/display/sdl/xsettings.h"

namespace nuvex::sdl {

XCalls::XCalls()
{
    // RTLD_NOLOAD finds libX11 only if the process has already loaded it, so no X library is
    // pulled in otherwise, and the lookups below are skipped.
    m_library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (m_library == nullptr) {
        return;
    }
    // dlsym gives null for a missing symbol, so any of these pointers may be null even when the
    // library was found.
    m_setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(m_library, "XSetErrorHandler"));
    m_raise = reinterpret_cast<int (*)(Display*, Window)>(dlsym(m_library, "XRaiseWindow"));
    m_flush = reinterpret_cast<int (*)(Display*)>(dlsym(m_library, "XFlush"));
    m_queryPointer = reinterpret_cast<int (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*)>(
        dlsym(m_library, "XQueryPointer"));
    m_internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(m_library, "XInternAtom"));
    m_selectionOwner = reinterpret_cast<Window (*)(Display*, Atom)>(dlsym(m_library, "XGetSelectionOwner"));
    m_defaultScreen = reinterpret_cast<int (*)(Display*)>(dlsym(m_library, "XDefaultScreen"));
    m_getProperty = reinterpret_cast<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                             unsigned long*, unsigned long*, unsigned char**)>(
        dlsym(m_library, "XGetWindowProperty"));
    m_free = reinterpret_cast<int (*)(void*)>(dlsym(m_library, "XFree"));
}

std::map<std::string, int32_t> XCalls::DesktopSettings(SDL_Window* window) const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A missing function, a null window or a window SDL does not run on X11 yields an empty map,
    // which the caller takes as no published settings.
    if (m_internAtom == nullptr || m_selectionOwner == nullptr || m_defaultScreen == nullptr ||
        m_getProperty == nullptr || m_free == nullptr || window == nullptr ||
        SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    Display* display = info.info.x11.display;
    // The settings manager owns a selection named per screen, _XSETTINGS_S0 on screen 0. An owner
    // of 0 (None) means no manager runs.
    const std::string selection = "_XSETTINGS_S" + std::to_string(m_defaultScreen(display));
    const Window owner = m_selectionOwner(display, m_internAtom(display, selection.c_str(), False));
    if (owner == 0) {
        return {};
    }
    const Atom property = m_internAtom(display, "_XSETTINGS_SETTINGS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* bytes = nullptr;
    // A setting record of a few kilobytes at most; more than this is read
    // only as far as it goes, and what is cut off is not taken.
    constexpr long kMostLongs = 64 * 1024;
    // 0 is Success; the owner may have gone in between (an X error then,
    // which the handler reports).
    if (m_getProperty(display, owner, property, 0, kMostLongs, False, property, &type, &format, &count, &left,
                      &bytes) != 0 ||
        bytes == nullptr) {
        return {};
    }
    std::map<std::string, int32_t> settings;
    // The record is parsed only when it comes back as 8-bit data of its own type. Otherwise the
    // map stays empty, but the bytes are still freed below.
    if (type == property && format == 8) {
        settings = ParseXSettingsIntegers(bytes, count);
    }
    m_free(bytes);
    return settings;
}

bool XCalls::ButtonsDown(SDL_Window* window, Uint32* buttons) const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // On failure *buttons is left untouched; false tells the caller no button state was read.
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
    // With RTLD_NOLOAD the handle only adds a reference to an already loaded library, so closing
    // it drops just that reference.
    if (m_library != nullptr) {
        dlclose(m_library);
    }
}

void XCalls::ReportErrorsInsteadOfEnding()
{
    if (m_setErrorHandler != nullptr) {
        // Xlib's default error handler ends the process. ReportError replaces it for the whole
        // process, and the handler it replaces is not kept.
        m_setErrorHandler(&ReportError);
    }
}

void XCalls::Stack(const std::vector<SDL_Window*>& bottomToTop) const
{
    if (!CanRaise()) {
        return;
    }
    Display* display = nullptr;
    // Raising each window in turn, bottom first, leaves the last one on top, so the X stacking
    // ends in the list's order. Windows not on X11 are skipped.
    for (SDL_Window* window : bottomToTop) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
            continue;
        }
        display = info.info.x11.display;
        m_raise(display, info.info.x11.window);
    }
    // A single flush follows all the raises, through the last X11 display seen; with no X11 window
    // nothing is sent.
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
    // A single count for the whole process, shared by every XCalls object and starting at 0.
    static int count = 0;
    return count;
}

} // namespace nuvex::sdl
