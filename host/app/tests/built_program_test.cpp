// The built program as a person starts it: `nuvex` of a program folder,
// run as its own process, on the desktop fixture's virtual X server (with
// its fresh home) and without a desktop.
// The folder is the one NUVEX_PROGRAM_FOLDER names (CI names the default
// build's, the folder tools/run.sh starts the program from) or else this
// build's own. On the desktop the program must load every module it ships
// with (the entity component, the milling add-in and the postprocessor
// plug-in), show its main window, and end when the window is closed, as a
// window manager closes it; without a desktop it must say so and end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/xserver_support.h"

// Xlib's macros (None, True, Status...) come last: the test framework's
// headers use some of those names.
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

// How long the program may take to reach a state on a loaded machine, a
// bound on failure only: every wait ends as soon as the state is reached.
constexpr auto kPatience = std::chrono::minutes(3);

std::string ProgramFolder()
{
    const char* named = std::getenv("NUVEX_PROGRAM_FOLDER");
    return named != nullptr && *named != '\0' ? named : NUVEX_TEST_BIN_DIR;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of the test's own, removed at the end.
struct ScratchFolder {
    ScratchFolder()
    {
        std::string name = (fs::temp_directory_path() / "nuvex-built-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr)
            path = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

// The program running as a child process with an environment of its own,
// its standard error kept in a file. Killed if the test ends first.
class ProgramProcess {
public:
    ProgramProcess(const std::string& program, const std::vector<std::string>& environment, const fs::path& errors)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) {
                ::dup2(fd, STDERR_FILENO);
                ::dup2(fd, STDOUT_FILENO);
            }
            std::vector<char*> env;
            for (const std::string& entry : environment)
                env.push_back(const_cast<char*>(entry.c_str()));
            env.push_back(nullptr);
            char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
            ::execve(program.c_str(), argv, env.data());
            ::_exit(127);
        }
        m_end = nuvex::testing::ProcessEndDescriptor(m_pid);
    }
    ~ProgramProcess()
    {
        if (Running()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_end >= 0)
            ::close(m_end);
    }
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return m_pid > 0 && m_end >= 0; }
    pid_t Pid() const { return m_pid; }
    // Readable once the process ended.
    int EndDescriptor() const { return m_end; }
    // Whether it still runs; once it ended, its status is kept.
    bool Running()
    {
        if (m_pid <= 0 || m_ended)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_ended = true;
            m_status = status;
            return false;
        }
        return true;
    }
    // Waits until it ends (or kPatience passed); its exit code, or -1 when
    // it did not end or ended by a signal.
    int WaitForExit()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (Running() && nuvex::testing::WaitUntilReadable({m_end}, deadline)) {
        }
        if (!m_ended || !WIFEXITED(m_status))
            return -1;
        return WEXITSTATUS(m_status);
    }

    // How it ended, for a failure's message.
    std::string Ending()
    {
        if (Running())
            return "it still runs";
        if (WIFEXITED(m_status))
            return "it ended with exit code " + std::to_string(WEXITSTATUS(m_status));
        return "it ended by signal " + std::to_string(WTERMSIG(m_status));
    }

private:
    pid_t m_pid = -1;
    int m_end = -1;
    bool m_ended = false;
    int m_status = 0;
};

// The environment of the test without the variables that choose a display
// or a configuration, plus `extra`. A program of the sanitized build ends
// without the leak scan: its add-in host keeps the add-ins' class objects
// and modules for the life of the process, as add-ins expect, and the
// desktop's libraries keep buffers of their own; the program's code is
// scanned for leaks by the tests that run it in their own process.
std::vector<std::string> ProgramEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> environment;
    std::string sanitizer = "ASAN_OPTIONS=detect_leaks=0";
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "NUVEX_DISPLAY" || name == "HOME" ||
            name == "NUVEX_CONFIG_DIR" || name == "XDG_CONFIG_HOME")
            continue;
        if (name == "ASAN_OPTIONS") {
            sanitizer = text + ":detect_leaks=0";
            continue;
        }
        environment.push_back(text);
    }
    environment.push_back(sanitizer);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

// Whether the process has mapped a library whose path ends in `tail`.
bool HasLoaded(pid_t pid, const std::string& tail)
{
    std::istringstream maps(ReadFile("/proc/" + std::to_string(pid) + "/maps"));
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}

// The largest top-level window the X server shows (the program's main
// window on a server without a window manager), 0 when none is viewable.
Window LargestShownWindow(Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    Window largest = 0;
    long largestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        const long area = static_cast<long>(attributes.width) * attributes.height;
        if (area > largestArea) {
            largestArea = area;
            largest = children[i];
        }
    }
    if (children != nullptr)
        XFree(children);
    return largest;
}

// Asks `window` to close as a window manager does when a person clicks its
// close button.
void AskToClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Looks at the program until `reached` holds, it ended, or kPatience
// passed: again at each change the X server reports of the root window's
// children (a window mapped, moved or resized) and when the program ends.
bool WaitUntil(ProgramProcess& program, Display* x, const std::function<bool()>& reached)
{
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    bool holds = false;
    for (;;) {
        // Events already taken in are dropped before the look, so that a
        // change after it wakes the wait below.
        while (XPending(x) > 0) {
            XEvent event;
            XNextEvent(x, &event);
        }
        holds = reached();
        if (holds || !program.Running())
            break;
        if (XEventsQueued(x, QueuedAlready) > 0)
            continue;
        if (!nuvex::testing::WaitUntilReadable({ConnectionNumber(x), program.EndDescriptor()}, deadline))
            break;
    }
    XSelectInput(x, root, NoEventMask);
    XSync(x, True);
    return holds;
}

TEST(BuiltProgram, StartsOnADesktopWithEveryModuleItShipsAndEndsWhenItsWindowIsClosed)
{
    const std::string folder = ProgramFolder();
    const std::string program = folder + "/nuvex";
    ASSERT_TRUE(fs::exists(program)) << "no program " << program;
    nuvex::testing::DesktopSession session{1600, 1000};
    START_DESKTOP(session);
    const std::string& display = session.DisplayName();
    const fs::path home = session.Home();
    const fs::path errors = home / "errors.txt";
    ProgramProcess running(program,
                           ProgramEnvironment({"DISPLAY=" + display, "HOME=" + home.string(),
                                               "NUVEX_CONFIG_DIR=" + (home / "config").string()}),
                           errors);
    ASSERT_TRUE(running.Started());

    Display* x = XOpenDisplay(display.c_str());
    ASSERT_NE(x, nullptr);
    Window shown = 0;
    XWindowAttributes attributes{};
    const bool windowShown = WaitUntil(running, x, [&] {
        shown = LargestShownWindow(x);
        attributes = XWindowAttributes{};
        // The main window, not a tooltip: the program shows it maximised.
        return shown != 0 && XGetWindowAttributes(x, shown, &attributes) != 0 && attributes.width >= 800 &&
               attributes.height >= 500;
    });
    EXPECT_TRUE(windowShown) << "no main window of at least 800 x 500 on the screen ("
                             << (shown != 0 ? "the largest shown is " + std::to_string(attributes.width) + " x " +
                                                  std::to_string(attributes.height)
                                            : std::string("none shown"))
                             << "; " << running.Ending() << "); the program said:\n"
                             << ReadFile(errors);
    if (windowShown) {
        // The program shows its main window only once every add-in is
        // connected: by then each module of the program folder is loaded,
        // the postprocessor plug-in by the milling add-in's connection.
        for (const char* module : {"/libnuvexplatform.so", "/AddIns/entities.so", "/AddIns/strimo.so",
                                   "/PostProc/yelk.so"}) {
            EXPECT_TRUE(HasLoaded(running.Pid(), module)) << folder << module << " was not loaded; the program said:\n"
                                                          << ReadFile(errors);
        }
        AskToClose(x, shown);
        EXPECT_EQ(running.WaitForExit(), 0) << running.Ending() << " after it was asked to close; the program said:\n"
                                            << ReadFile(errors);
    }
    XCloseDisplay(x);
}

TEST(BuiltProgram, WithoutADesktopSaysSoAndEnds)
{
    const std::string program = ProgramFolder() + "/nuvex";
    ASSERT_TRUE(fs::exists(program)) << "no program " << program;
    ScratchFolder home;
    ASSERT_FALSE(home.path.empty());
    const fs::path errors = home.path / "errors.txt";
    ProgramProcess running(program,
                           ProgramEnvironment({"HOME=" + home.path.string(),
                                               "NUVEX_CONFIG_DIR=" + (home.path / "config").string()}),
                           errors);
    ASSERT_TRUE(running.Started());
    EXPECT_EQ(running.WaitForExit(), 1) << running.Ending();
    EXPECT_NE(ReadFile(errors).find("no desktop"), std::string::npos) << ReadFile(errors);
}

} // namespace
