// A desktop for screen tests: the X server, the window manager, a fresh
// home, and the root window's pixels.
#include "platform/display/sdl/tests/desktop_session.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/display/sdl/sdl_display.h"
#include "platform/user/inspect.h"
#include "platform/user/display_backend.h"
#include "platform/user/winuser.h"

// Last: the X headers define short macros (None, Bool, Status).
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nuvex::testing {

namespace {

// How long a window manager may take to come up on a loaded machine; the
// session polls the root window's property, this only ends a hung start.
constexpr auto kManagerStartLimit = std::chrono::seconds(30);
constexpr auto kManagerPoll = std::chrono::milliseconds(20);
// A screen step waits this long at most for the screen to settle on its
// reference (the window manager maps and stacks windows in its own time).
constexpr auto kScreenStepTime = std::chrono::seconds(12);

Display* X(void* display) { return static_cast<Display*>(display); }

void SetEnvironment(std::vector<std::pair<std::string, std::string>>& saved, const char* name,
                    const std::string& value)
{
    const char* before = std::getenv(name);
    saved.emplace_back(name, before != nullptr ? std::string("=") + before : std::string());
    setenv(name, value.c_str(), 1);
}

} // namespace

const char* NameOf(WindowManager manager) { return manager == WindowManager::Openbox ? "openbox" : "bare"; }

uint32_t ScreenImage::At(POINT p) const
{
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) {
        return 0;
    }
    return pixels[static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)] & 0xFFFFFF;
}

int ScreenImage::Count(RECT area, uint32_t rgb) const
{
    int count = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, height); ++y) {
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, width); ++x) {
            count += At(POINT{x, y}) == (rgb & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

bool ScreenImage::Shows(RECT area, uint32_t rgb) const
{
    const int all = std::max<int>(area.right - area.left, 0) * std::max<int>(area.bottom - area.top, 0);
    return all > 0 && Count(area, rgb) * 10 >= all * 9;
}

GdiSurface ScreenImage::Surface() const
{
    GdiSurface surface;
    surface.pixels = const_cast<uint32_t*>(pixels.data());
    surface.width = width;
    surface.height = height;
    surface.stride = width;
    return surface;
}

DesktopSession::DesktopSession(WindowManager manager, int width, int height)
    : m_manager(manager), m_width(width), m_height(height)
{
}

DesktopSession::~DesktopSession()
{
    StopBackEnd();
    m_pointer.reset();
    if (m_x != nullptr) {
        XCloseDisplay(X(m_x));
    }
    if (m_managerPid > 0) {
        kill(m_managerPid, SIGTERM);
        waitpid(m_managerPid, nullptr, 0);
    }
    m_server.reset();
    for (auto it = m_savedEnvironment.rbegin(); it != m_savedEnvironment.rend(); ++it) {
        if (it->second.empty()) {
            unsetenv(it->first.c_str());
        } else {
            setenv(it->first.c_str(), it->second.substr(1).c_str(), 1);
        }
    }
    if (!m_home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_home, ignored);
    }
}

bool DesktopSession::Start(std::string* why)
{
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
        *why = "Xvfb is not installed (tools/deps.sh installs the xvfb package)";
        m_programMissing = true;
        return false;
    }
    const std::string openbox = m_manager == WindowManager::Openbox ? FindProgram("openbox") : std::string();
    if (m_manager == WindowManager::Openbox && openbox.empty()) {
        *why = "openbox is not installed (tools/deps.sh installs the openbox package)";
        m_programMissing = true;
        return false;
    }
    m_server = std::make_unique<VirtualServer>(xvfb);
    m_display = m_server->Start(m_width, m_height);
    if (m_display.empty()) {
        *why = "Xvfb did not start";
        return false;
    }
    m_x = XOpenDisplay(m_display.c_str());
    if (m_x == nullptr) {
        *why = "the virtual X server cannot be reached";
        return false;
    }
    char folder[] = "/tmp/nuvex-home-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        *why = "no fresh home folder can be made";
        return false;
    }
    m_home = folder;
    SetEnvironment(m_savedEnvironment, "DISPLAY", m_display);
    SetEnvironment(m_savedEnvironment, "NUVEX_DISPLAY", "sdl");
    SetEnvironment(m_savedEnvironment, "HOME", m_home);
    SetEnvironment(m_savedEnvironment, "XDG_CONFIG_HOME", m_home + "/.config");
    if (m_manager == WindowManager::Openbox) {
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
        if (m_managerPid < 0 || !WaitForWindowManager()) {
            *why = "openbox did not take the screen";
            return false;
        }
    }
    m_pointer = std::make_unique<Pointer>(m_display);
    ResetWindowSystem(m_width, m_height);
    return true;
}

bool DesktopSession::StartBackEnd()
{
    if (m_display.empty()) {
        return false;
    }
    m_backEnd = StartSdlDisplay();
    return m_backEnd;
}

void DesktopSession::StopBackEnd()
{
    if (!m_backEnd) {
        return;
    }
    m_backEnd = false;
    StopSdlDisplay();
    ResetWindowSystem();
}

// The window manager has taken the screen when the root window names its
// check window (and that window names it back).
bool DesktopSession::WaitForWindowManager()
{
    Display* display = X(m_x);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = std::chrono::steady_clock::now() + kManagerStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &count, &after, &data);
        const bool found = status == Success && type == XA_WINDOW && count == 1 && data != nullptr;
        if (data != nullptr) {
            XFree(data);
        }
        if (found) {
            return true;
        }
        int exitStatus = 0;
        if (waitpid(m_managerPid, &exitStatus, WNOHANG) == m_managerPid) {
            m_managerPid = -1;
            return false;
        }
        std::this_thread::sleep_for(kManagerPoll);
    }
    return false;
}

ScreenImage DesktopSession::Screen() const
{
    ScreenImage image;
    if (m_x == nullptr) {
        return image;
    }
    Display* display = X(m_x);
    // Everything the program and the window manager asked for before now is
    // drawn once the server has answered this connection.
    XSync(display, False);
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
    // What every program window shows now is on the screen first.
    if (DisplayBackend* backend = CurrentDisplayBackend()) {
        backend->Present();
    }
    const ScreenImage image = Screen();
    if (image.Empty()) {
        return ::testing::AssertionFailure() << "the X server gave no picture of its screen";
    }
    if (quiet) {
        return ReferencePictureMatches(image.Surface(), reference) ? ::testing::AssertionSuccess()
                                                                   : ::testing::AssertionFailure();
    }
    return MatchesReferencePicture(image.Surface(), reference);
}

bool DesktopSession::ShownRect(HWND topLevel, RECT* rect) const
{
    SDL_Window* window = SDL_GetWindowFromID(SdlWindowId(topLevel));
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || m_x == nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE ||
        info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    Display* display = X(m_x);
    XWindowAttributes attributes{};
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XGetWindowAttributes(display, info.info.x11.window, &attributes) == 0 ||
        XTranslateCoordinates(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child) ==
            0) {
        return false;
    }
    *rect = RECT{x, y, x + attributes.width, y + attributes.height};
    return true;
}

DesktopStep DesktopSession::ScreenStep(const std::string& reference)
{
    auto started = std::make_shared<std::chrono::steady_clock::time_point>();
    return DesktopStep{
        "the screen shows " + reference,
        [started] { *started = std::chrono::steady_clock::now(); },
        [this, reference, started] {
            if (MatchesReference(reference, true)) {
                return true;
            }
            // Past the time a window manager may take, the comparison that
            // writes the picture fails the test and the step counts as done.
            if (std::chrono::steady_clock::now() - *started > kScreenStepTime) {
                EXPECT_TRUE(MatchesReference(reference));
                return true;
            }
            return false;
        },
    };
}

} // namespace nuvex::testing
