// The few X library calls the sdl back-end makes itself, reached at run
// time through the library SDL loaded (no X at all on Wayland): an error
// handler that reports X errors instead of ending the program, and raising
// windows without activating them, to stack them as the window system does.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Last: the X headers it brings define short macros (None, Bool, Status).
#include <SDL_syswm.h>

namespace nuvex::sdl {

class XCalls {
public:
    using ErrorHandler = int (*)(Display*, XErrorEvent*);

    // Finds the calls in the X library already loaded; none when SDL did
    // not load one.
    XCalls();
    ~XCalls();
    XCalls(const XCalls&) = delete;
    XCalls& operator=(const XCalls&) = delete;

    // From now on an X error is written to the error stream and the program
    // goes on. The X library's own handler ends the process on any error,
    // and a request about a window the server has just destroyed (a popup
    // closed a moment before) is no reason to lose the person's work.
    void ReportErrorsInsteadOfEnding();

    bool CanRaise() const { return m_raise != nullptr && m_flush != nullptr; }

    // Raises each window in turn, so that the last ends on top.
    void Stack(const std::vector<SDL_Window*>& bottomToTop) const;

    // The mouse buttons the X server holds down now (SDL_BUTTON masks),
    // asked of it through `window`'s connection (a round trip, never a
    // value kept from earlier events); false when it cannot be asked.
    bool ButtonsDown(SDL_Window* window, Uint32* buttons) const;

    // The integer settings the desktop's settings manager publishes
    // (xsettings.h), asked of the X server through `window`'s connection;
    // none when no manager runs or it cannot be asked.
    std::map<std::string, int32_t> DesktopSettings(SDL_Window* window) const;

    static int ReportError(Display*, XErrorEvent* error);
    // How many X errors were reported since the program started.
    static int& ErrorCount();

private:
    void* m_library = nullptr;
    ErrorHandler (*m_setErrorHandler)(ErrorHandler) = nullptr;
    int (*m_raise)(Display*, Window) = nullptr;
    int (*m_queryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
    int (*m_flush)(Display*) = nullptr;
    Atom (*m_internAtom)(Display*, const char*, Bool) = nullptr;
    Window (*m_selectionOwner)(Display*, Atom) = nullptr;
    int (*m_defaultScreen)(Display*) = nullptr;
    int (*m_getProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*, unsigned long*,
                         unsigned char**) = nullptr;
    int (*m_free)(void*) = nullptr;
};

} // namespace nuvex::sdl
