// A desktop for screen tests: the X server, the window manager, a fresh
// home, and the root window's pixels.
#include "platform/display/sdl/tests/desktop_session.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/display/sdl/sdl_display.h"
#include "platform/user/inspect.h"
#include "platform/user/display_backend.h"
#include "platform/user/winuser.h"

// Last: the X headers define short macros (None, Bool, Status).
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

namespace nuvex::testing {

namespace {

// How long a window manager may take to come up on a loaded machine; the
// session waits on the root window's property, this only ends a hung start.
constexpr auto kManagerStartLimit = std::chrono::seconds(30);
// A screen step waits this long at most for the screen to settle on its
// reference (the window manager maps and stacks windows in its own time).
constexpr auto kScreenStepTime = std::chrono::seconds(12);

// The header keeps the session's connection as an untyped pointer, so every use in this file casts
// it back to an Xlib Display here.
Display* X(void* display) { return static_cast<Display*>(display); }

// Records the variable's earlier value before overwriting it. A set value is kept with a leading
// "=" and an unset one as "", so that a variable set to the empty string is told apart from one
// that was never set: HOME="/root" is saved as "=/root", an absent HOME as "".
void SetEnvironment(std::vector<std::pair<std::string, std::string>>& saved, const char* name,
                    const std::string& value)
{
    const char* before = std::getenv(name);
    saved.emplace_back(name, before != nullptr ? std::string("=") + before : std::string());
    setenv(name, value.c_str(), 1);
}

} // namespace

// Every manager but Openbox, that is None, is named "bare".
const char* NameOf(WindowManager manager) { return manager == WindowManager::Openbox ? "openbox" : "bare"; }

// Reads the stored pixel and drops its top byte, so 0xFF336699 gives 0x336699.
uint32_t ScreenImage::At(POINT p) const
{
    // Points off the image give 0, the same value as a black pixel.
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
        return 0;
    }
    return pixels[static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)] & 0xFFFFFF;
}

int ScreenImage::Count(RECT area, uint32_t rgb) const
{
    int count = 0;
    // The area is cut to the image first. For example {-10, -10, 5, 5} visits only the 25 pixels
    // from 0 to 4 in each direction, and an area wholly off the image counts 0.
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, height); ++y) {
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, width); ++x) {
            // `rgb` is masked like the stored pixel, so 0xFF00FF00 and 0x00FF00 count the same.
            count += At(POINT{x, y}) == (rgb & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

bool ScreenImage::Shows(RECT area, uint32_t rgb) const
{
    // `all` is the uncut size of the area, so pixels lying off the image count as misses. In a 10
    // x 10 area, 90 matching pixels give 900 >= 900 (true) and 89 give false. An empty or inverted
    // area is always false.
    const int all = std::max<int>(area.right - area.left, 0) * std::max<int>(area.bottom - area.top, 0);
    return all > 0 && Count(area, rgb) * 10 >= all * 9;
}

GdiSurface ScreenImage::Surface() const
{
    GdiSurface surface;
    // The surface borrows this image's buffer without copying it. It stays valid only while the
    // image lives and its vector is not resized. The cast is there because GdiSurface holds a
    // non-const pointer.
    surface.pixels = const_cast<uint32_t*>(pixels.data());
    surface.width = width;
    surface.height = height;
    // Rows are packed, so the stride in pixels equals the width.
    surface.stride = width;
    return surface;
}

// Only stores the set-up; nothing is started until Start.
DesktopSession::DesktopSession(WindowManager manager, int width, int height)
    : m_manager(manager), m_width(width), m_height(height)
{
}

DesktopSession::~DesktopSession()
{
    // Tears down in the reverse order of Start: the back-end first, while its server still runs,
    // then the pointer that works on the display, then the session's own connection. The manager
    // is then ended and reaped, and the server goes after it.
    StopBackEnd();
    m_pointer.reset();
    if (m_x != nullptr) {
        XCloseDisplay(X(m_x));
    }
    // m_managerPid is -1 when no manager was forked, when fork failed, or when
    // WaitForWindowManager already reaped it, so only a live child is signalled and waited for.
    if (m_managerPid > 0) {
        kill(m_managerPid, SIGTERM);
        waitpid(m_managerPid, nullptr, 0);
    }
    m_server.reset();
    // Restores in reverse order. If one name was set twice, its first saved entry (the true
    // original) is applied last; substr(1) drops the "=" marker.
    for (auto it = m_savedEnvironment.rbegin(); it != m_savedEnvironment.rend(); ++it) {
        if (it->second.empty()) {
            unsetenv(it->first.c_str());
        } else {
            setenv(it->first.c_str(), it->second.substr(1).c_str(), 1);
        }
    }
    if (!m_home.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_home, ignored);
    }
}

// On any failure it returns early and leaves what was already started for the destructor to undo.
bool DesktopSession::Start(std::string* why)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        *why = "Xvfb is not installed (tools/deps.sh installs the xvfb package)";
        // Only a missing program sets this flag, so START_DESKTOP skips the test; every later
        // failure makes the test fail.
        m_programMissing = true;
        m_missingProgram = MachinePart::Xvfb;
        return false;
    }
    const std::string openbox = m_manager == WindowManager::Openbox ? FindProgram("openbox") : std::string();
    if (m_manager == WindowManager::Openbox && openbox.empty()) {
        *why = "openbox is not installed (tools/deps.sh installs the openbox package)";
        m_programMissing = true;
        m_missingProgram = MachinePart::Openbox;
        return false;
    }
    // m_display stays empty when the server did not start, which StartBackEnd also checks.
    m_server = std::make_unique<VirtualServer>(xvfb);
    m_display = m_server->Start(m_width, m_height);
    if (m_display.empty()) {
        *why = "Xvfb did not start";
        return false;
    }
    // The session's own connection, kept apart from the one the sdl back-end opens, for
    // screenshots, queries and requests sent "from outside".
    m_x = XOpenDisplay(m_display.c_str());
    if (m_x == nullptr) {
        *why = "the virtual X server cannot be reached";
        return false;
    }
    // mkdtemp rewrites the XXXXXX in place, so the name must be a writable array.
    char folder[] = "/tmp/nuvex-home-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *why = "no fresh home folder can be made";
        return false;
    }
    m_home = folder;
    // The environment is set before openbox is forked, so the child inherits this DISPLAY, HOME
    // and XDG_CONFIG_HOME.
    SetEnvironment(m_savedEnvironment, "DISPLAY", m_display);
    SetEnvironment(m_savedEnvironment, "NUVEX_DISPLAY", "sdl");
    SetEnvironment(m_savedEnvironment, "HOME", m_home);
    SetEnvironment(m_savedEnvironment, "XDG_CONFIG_HOME", m_home + "/.config");
    if (m_manager == WindowManager::Openbox) {
        // The child silences its output and execs openbox. If exec fails, _exit(127) ends the
        // child without running the parent's exit handlers, and WaitForWindowManager reports it as
        // "exit code 127".
        m_managerPid = fork();
        if (m_managerPid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // fork gives a negative pid when no process could be made.
        if (m_managerPid < 0) {
            *why = "openbox could not be started (no process)";
            return false;
        }
        if (!WaitForWindowManager(why)) {
            return false;
        }
    }
    // The pointer is made only once the server (and the manager, when asked for) is up. The window
    // system is reset to the screen's size.
    m_pointer = std::make_unique<Pointer>(m_display);
    ResetWindowSystem(m_width, m_height);
    return true;
}

bool DesktopSession::StartBackEnd()
{
    // Needs a successful Start; before it there is no server to run on.
    if (m_display.empty()) {
        return false;
    }
    // m_backEnd records the start, so StopBackEnd and the destructor stop it once and only when it
    // runs.
    m_backEnd = StartSdlDisplay();
    return m_backEnd;
}

void DesktopSession::StopBackEnd()
{
    if (!m_backEnd) {
        return;
    }
    // The flag is cleared first, so a second call does nothing. ResetWindowSystem() without a size
    // leaves the window system headless.
    m_backEnd = false;
    StopSdlDisplay();
    ResetWindowSystem();
}

// The window manager has taken the screen when the root window names its
// check window. The session hears of every change of the root window's
// properties and looks again at each, until the property is there or the
// manager ended.
bool DesktopSession::WaitForWindowManager(std::string* why)
{
    Display* display = X(m_x);
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Waited on together with the X connection below, and closed at the end only when
    // non-negative.
    const int managerEnd = ProcessEndDescriptor(m_managerPid);
    // Property changes are selected before the first look, so a change made between a look and the
    // wait still arrives as an event.
    XSelectInput(display, root, PropertyChangeMask);
    const auto deadline = std::chrono::steady_clock::now() + kManagerStartLimit;
    bool found = false;
    for (;;) {
        // Events already taken in are dropped before the look, so that a
        // change after it wakes the wait below.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads one 32-bit item of type WINDOW. `found` needs exactly one item, so an absent
        // property (count 0) or a property of another type keeps the loop going.
        const int status =
            XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data);
        found = status == Success && type == XA_WINDOW && count == 1 && data != nullptr;
        // Freed whether or not the property matched.
        if (data != nullptr) {
            XFree(data);
        }
        if (found) {
            break;
        }
        int exitStatus = 0;
        // WNOHANG only reaps a manager that has already ended. The pid is then set to -1, so the
        // destructor neither signals nor waits for it again.
        if (waitpid(m_managerPid, &exitStatus, WNOHANG) == m_managerPid) {
            m_managerPid = -1;
            *why = "openbox ended (" +
                   (WIFEXITED(exitStatus) ? "exit code " + std::to_string(WEXITSTATUS(exitStatus))
                                          : "signal " + std::to_string(WTERMSIG(exitStatus))) +
                   ") before it named its check window on the root window";
            break;
        }
        // Events the last round trip already read into Xlib's queue would not make the socket
        // readable, so the loop looks again instead of waiting on them.
        if (XEventsQueued(display, QueuedAlready) > 0) {
            continue;
        }
        // False only when the deadline passes with neither descriptor readable. The deadline is
        // fixed once, so wake-ups do not extend it.
        if (!WaitUntilReadable({ConnectionNumber(display), managerEnd}, deadline)) {
            *why = "openbox did not name its check window on the root window (_NET_SUPPORTING_WM_CHECK) within " +
                   std::to_string(kManagerStartLimit.count()) + " s";
            break;
        }
    }
    // The selection is undone, and XSync with discard True drops the queued property events, so
    // later users of this connection do not see them.
    XSelectInput(display, root, NoEventMask);
    XSync(display, True);
    if (managerEnd >= 0) {
        close(managerEnd);
    }
    return found;
}

ScreenImage DesktopSession::Screen() const
{
    ScreenImage image;
    // An empty image before Start; callers test it with Empty().
    if (m_x == nullptr) {
        return image;
    }
    Display* display = X(m_x);
    // Everything the program and the window manager asked for before now is
    // drawn once the server has answered this connection.
    XSync(display, False);
    // Grabs the root window at the session's size, in which every mapped window is drawn as the
    // server stacked it.
    XImage* shot = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(m_width),
                             static_cast<unsigned>(m_height), AllPlanes, ZPixmap);
    if (shot == nullptr) {
        return image;
    }
    image.width = shot->width;
    image.height = shot->height;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // XGetPixel decodes each pixel in whatever layout the server gave. The low 24 bits are
            // kept and alpha is made opaque, so 0x336699 is stored as 0xFF336699.
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] =
                0xFF000000u | static_cast<uint32_t>(pixel & 0xFFFFFF);
        }
    }
    XDestroyImage(shot);
    return image;
}

::testing::AssertionResult DesktopSession::MatchesReference(const std::string& reference, bool quiet) const
{
    // The whole screen as the area.
    return MatchesReference(reference, RECT{0, 0, m_width, m_height}, quiet);
}

::testing::AssertionResult DesktopSession::MatchesReference(const std::string& reference, RECT area, bool quiet) const
{
    // What every program window shows now is on the screen first.
    if (DisplayBackend* backend = CurrentDisplayBackend()) {
        // Window contents not yet presented would be missing from the server's screen.
        backend->Present();
    }
    const ScreenImage image = Screen();
    if (image.Empty()) {
        return ::testing::AssertionFailure() << "the X server gave no picture of its screen";
    }
    RECT screen{0, 0, image.width, image.height};
    RECT part{};
    // The area is cut to the screen; an area with no pixel on it fails instead of comparing
    // nothing.
    if (IntersectRect(&part, &area, &screen) == FALSE) {
        return ::testing::AssertionFailure() << "the part asked for lies off the screen";
    }
    GdiSurface surface = image.Surface();
    // Moves the borrowed pointer to the part's top-left corner. The stride stays the full screen
    // width, so each row steps over the rest of the screen. For part.left 100 and part.top 50 on a
    // 1600-wide screen, the offset is 50 * 1600 + 100 = 80100.
    surface.pixels += static_cast<size_t>(part.top) * static_cast<size_t>(image.width) + static_cast<size_t>(part.left);
    surface.width = part.right - part.left;
    surface.height = part.bottom - part.top;
    if (quiet) {
        // The quiet check gives a bare pass or fail, with no message and no picture written, for
        // polling.
        return ReferencePictureMatches(surface, reference) ? ::testing::AssertionSuccess()
                                                           : ::testing::AssertionFailure();
    }
    return MatchesReferencePicture(surface, reference);
}

namespace {

// The X window that shows `topLevel` through the sdl back-end; 0 when none.
::Window XWindowOf(HWND topLevel)
{
    SDL_Window* window = SDL_GetWindowFromID(SdlWindowId(topLevel));
    SDL_SysWMinfo info;
    // SDL fills the SysWM info only when its version field is set first.
    SDL_VERSION(&info.version);
    // 0 when the window has no SDL window, SDL cannot describe it, or the window system is not
    // X11.
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

// The settings record of the settings manager's property: integer settings,
// least significant byte first.
std::vector<unsigned char> SettingsRecord(const std::map<std::string, int32_t>& settings)
{
    // For {"Net/DoubleClickTime": 400}, the record has a 12-byte header, then 2 type bytes, 2
    // length bytes (19) and 19 name bytes. The name is padded from byte 35 to 36, then the serial
    // and the value 0x190 follow as 90 01 00 00, giving 44 bytes.
    std::vector<unsigned char> bytes;
    auto card = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
        }
    };
    auto pad = [&bytes] {
        while (bytes.size() % 4 != 0) {
            bytes.push_back(0);
        }
    };
    // The first byte 0 tells the reader that numbers are least significant byte first, matching
    // `card`; three unused bytes follow.
    bytes = {0, 0, 0, 0};
    card(1, 4); // serial
    card(static_cast<uint32_t>(settings.size()), 4);
    // std::map yields the settings sorted by name, so the record's order is fixed for a given set
    // of settings.
    for (const auto& [name, value] : settings) {
        bytes.push_back(0); // an integer
        bytes.push_back(0);
        card(static_cast<uint32_t>(name.size()), 2);
        bytes.insert(bytes.end(), name.begin(), name.end());
        // Padding is counted from the record's start. That aligns each name because every entry
        // begins at a multiple of four.
        pad();
        card(1, 4); // changed at serial 1
        card(static_cast<uint32_t>(value), 4);
    }
    return bytes;
}

} // namespace

bool DesktopSession::ShownRect(HWND topLevel, RECT* rect) const
{
    const ::Window shown = XWindowOf(topLevel);
    if (shown == 0 || m_x == nullptr) {
        return false;
    }
    Display* display = X(m_x);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, shown, &attributes) == 0 ||
        XTranslateCoordinates(display, shown, DefaultRootWindow(display), 0, 0, &x, &y, &child) == 0) {
        return false;
    }
    *rect = RECT{x, y, x + attributes.width, y + attributes.height};
    return true;
}

std::string DesktopSession::ShownCursorName() const
{
    if (m_x == nullptr) {
        return {};
    }
    // XFixes reports the cursor currently shown; its name may be null, which gives "".
    XFixesCursorImage* shown = XFixesGetCursorImage(X(m_x));
    if (shown == nullptr) {
        return {};
    }
    std::string name = shown->name != nullptr ? shown->name : "";
    XFree(shown);
    return name;
}

bool DesktopSession::PublishDesktopSettings(const std::map<std::string, int32_t>& settings)
{
    if (m_x == nullptr) {
        return false;
    }
    Display* display = X(m_x);
    // The 1 x 1 window is made once and reused by later calls. It is never mapped, since it only
    // carries the property and owns the selection.
    if (m_settingsWindow == 0) {
        m_settingsWindow = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    }
    const Atom property = XInternAtom(display, "_XSETTINGS_SETTINGS", False);
    const std::vector<unsigned char> record = SettingsRecord(settings);
    // The property's type is its own atom, with 8-bit items, replaced whole on each call.
    XChangeProperty(display, m_settingsWindow, property, property, 8, PropModeReplace, record.data(),
                    static_cast<int>(record.size()));
    const Atom selection = XInternAtom(display, "_XSETTINGS_S0", False);
    XSetSelectionOwner(display, selection, m_settingsWindow, CurrentTime);
    // The sync makes the ownership request reach the server before the check; the result tells
    // whether the server gave this window the selection.
    XSync(display, False);
    return XGetSelectionOwner(display, selection) == m_settingsWindow;
}

bool DesktopSession::SizeHintsOf(HWND topLevel, ManagerSizeHints* hints) const
{
    const ::Window shown = XWindowOf(topLevel);
    if (hints == nullptr || shown == 0 || m_x == nullptr) {
        return false;
    }
    XSizeHints read{};
    long supplied = 0;
    // A window that gave no normal hints yields true with every flag false. False is kept for "no
    // X window".
    if (XGetWMNormalHints(X(m_x), shown, &read, &supplied) == 0) {
        *hints = ManagerSizeHints{};
        return true;
    }
    hints->hasMinimum = (read.flags & PMinSize) != 0;
    hints->minimum = SIZE{read.min_width, read.min_height};
    hints->hasMaximum = (read.flags & PMaxSize) != 0;
    hints->maximum = SIZE{read.max_width, read.max_height};
    return true;
}

bool DesktopSession::AskManagerToMaximise(HWND topLevel) const { return AskManagerForMaximised(topLevel, true); }

bool DesktopSession::AskManagerToRestore(HWND topLevel) const { return AskManagerForMaximised(topLevel, false); }

bool DesktopSession::ResizeFromOutside(HWND topLevel, int width, int height) const
{
    const ::Window shown = XWindowOf(topLevel);
    // Non-positive sizes are refused before they are cast to the unsigned sizes X takes.
    if (shown == 0 || m_x == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    Display* display = X(m_x);
    XResizeWindow(display, shown, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The sync only ensures that the request reached the server. A window manager may still refuse
    // it or change it later.
    XSync(display, False);
    return true;
}

bool DesktopSession::HasKeyboardFocus(HWND topLevel) const
{
    const ::Window shown = XWindowOf(topLevel);
    if (shown == 0 || m_x == nullptr) {
        return false;
    }
    ::Window focus = 0;
    int revert = 0;
    // Compared with the client X window itself; focus on a manager's frame, or PointerRoot, gives
    // false.
    XGetInputFocus(X(m_x), &focus, &revert);
    return focus == shown;
}

bool DesktopSession::ForeignWindowShown() const
{
    if (m_x == nullptr) {
        return false;
    }
    Display* display = X(m_x);
    const ::Window rootWindow = DefaultRootWindow(display);
    // The windows on the root that hold the program's (a window manager
    // frames each in one of its own).
    std::vector<HWND> tops;
    // Collects the program's top-level windows through the window system's own enumeration.
    EnumWindows(
        [](HWND hwnd, LPARAM out) {
            reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    std::vector<::Window> own;
    for (HWND top : tops) {
        ::Window window = XWindowOf(top);
        // Climbs from the client window to its ancestor that is a child of the root: the manager's
        // frame, or the window itself on a bare server. A failed query leaves that window
        // unrecorded.
        while (window != 0) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
                break;
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == rootWindow || parent == 0) {
                own.push_back(window);
                break;
            }
            window = parent;
        }
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    // Looks through the root's children until one passes every test below.
    if (XQueryTree(display, rootWindow, &root, &parent, &children, &count) == 0) {
        return false;
    }
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        // A manager's own helper windows lie off the screen (openbox's 1 x 1
        // window at -100, -100).
        XWindowAttributes attributes{};
        // To count, a child must be viewable, overlap the screen by at least one pixel, and not be
        // one of the program's own. Openbox's 1 x 1 window at -100, -100 has x + width = -99 and
        // is left out.
        shown = XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable &&
                attributes.x + attributes.width > 0 && attributes.y + attributes.height > 0 &&
                attributes.x < m_width && attributes.y < m_height &&
                std::find(own.begin(), own.end(), children[i]) == own.end();
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

bool DesktopSession::KeyboardGrabbedByAnotherClient() const
{
    if (m_x == nullptr) {
        return false;
    }
    Display* display = X(m_x);
    // Tries to grab the keyboard on the root. Success means nobody else held it, so it is released
    // at once. Only AlreadyGrabbed counts as held; other refusals give false.
    const int answer =
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (answer == GrabSuccess) {
        XUngrabKeyboard(display, CurrentTime);
    }
    // The sync ensures the release has reached the server before the answer is returned.
    XSync(display, False);
    return answer == AlreadyGrabbed;
}

bool DesktopSession::AskManagerForMaximised(HWND topLevel, bool maximised) const
{
    const ::Window shown = XWindowOf(topLevel);
    if (shown == 0 || m_x == nullptr) {
        return false;
    }
    Display* display = X(m_x);
    XEvent request{};
    // A _NET_WM_STATE client message naming the client window. It is sent to the root window with
    // the substructure masks, because those are what the window manager listens for.
    request.xclient.type = ClientMessage;
    request.xclient.window = shown;
    request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = maximised ? 1 : 0; // add or remove
    request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    request.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    request.xclient.data.l[3] = 2; // from a pager or panel, a person's own request
    const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync(display, False);
    // True only means the request was sent, not that the manager acted on it.
    return sent != 0;
}

DesktopStep DesktopSession::ScreenStep(const std::string& reference)
{
    // The start time is shared by the two callbacks and by every copy of the step. The step also
    // captures `this`, so the session must outlive it.
    auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    return DesktopStep{
        "the screen shows " + reference,
        [started] { *started = std::chrono::steady_clock::now(); },
        [this, reference, started] {
            // Each poll compares quietly, so a screen that is still settling writes no picture.
            if (MatchesReference(reference, true)) {
                return true;
            }
            // Past the time a window manager may take, the comparison that
            // writes the picture fails the test and the step counts as done.
            if (std::chrono::steady_clock::now() - *started > kScreenStepTime) {
                // The loud comparison writes the picture and records a failure. The step still
                // returns true so the run moves on.
                EXPECT_TRUE(MatchesReference(reference));
                return true;
            }
            return false;
        },
    };
}

} // namespace nuvex::testing
