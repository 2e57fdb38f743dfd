// Test support for GUI tests on a virtual X server: finding a program on the
// search path, starting Xvfb for the length of a test, and a pointer and
// keyboard that send input through the X server's test extension (or, when
// its library is missing, through SDL's event queue, which the sdl back-end
// reads the same way).
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/types.h"

union SDL_Event;

namespace nuvex::testing {

// The full path of `name` in one of the folders of PATH; "" when none.
std::string FindProgram(const char* name);

// Waits until one of `descriptors` has something to read (an X server's
// connection with events, a process descriptor whose process ended) or
// `deadline` passed; false once it passed. Negative descriptors are left
// out. The deadline is only a bound on failure: the wait ends as soon as
// what it waits on happens.
bool WaitUntilReadable(std::initializer_list<int> descriptors, std::chrono::steady_clock::time_point deadline);

// A descriptor that becomes readable when the child process `pid` ends
// (-1 when the kernel cannot give one); the caller closes it.
int ProcessEndDescriptor(int pid);

// A virtual X server for the length of a test.
class VirtualServer {
public:
    explicit VirtualServer(std::string program);
    ~VirtualServer();
    VirtualServer(const VirtualServer&) = delete;
    VirtualServer& operator=(const VirtualServer&) = delete;

    // Starts it on a free display (a `width` x `height` screen of 24 bits,
    // 1024x768 unless given) and returns its name (":N"), or "" when it
    // did not start.
    std::string Start(int width = 1024, int height = 768);

private:
    std::string m_program;
    int m_pid = -1;
};

// Mouse and keyboard of a person at the X server. Points are screen points;
// `target` is the top-level window under the point (used only by the SDL
// fallback, which needs the SDL window the event belongs to).
class Pointer {
public:
    explicit Pointer(const std::string& display);
    ~Pointer();
    Pointer(const Pointer&) = delete;
    Pointer& operator=(const Pointer&) = delete;

    // True when the input goes through the X test extension.
    bool ThroughX() const { return m_display != nullptr; }

    // Returns once the X server reports the pointer at `screen`: the events
    // the move made reach the program before those of the next input. A
    // pointer the server does not take there is told on standard error.
    void Move(HWND target, POINT screen);
    // `button`: 1 left, 2 middle, 3 right.
    void Press(HWND target, POINT screen, int button = 1);
    // Returns once the X server reports the button up (a window manager
    // may hold the release while it looks at the press).
    void Release(HWND target, POINT screen, int button = 1);
    // Move, press and release.
    void Click(HWND target, POINT screen, int button = 1);
    // Two clicks of the left button whose presses the X server takes
    // `gapMs` apart, however busy the program is (the server waits that
    // long before it takes the second press; the call returns once it has
    // taken both); false without the X test extension, the only way that
    // can time them.
    bool DoubleClick(HWND target, POINT screen, int gapMs);
    // Positive `notches` turn the wheel away from the person (up).
    void Wheel(HWND target, POINT screen, int notches);
    // A key of a US keyboard by its virtual-key code ('A'-'Z', '0'-'9',
    // VK_RETURN, VK_ESCAPE, VK_TAB, VK_BACK, VK_SPACE, arrows, VK_HOME,
    // VK_END, VK_PRIOR, VK_NEXT, VK_INSERT, VK_DELETE, VK_SHIFT,
    // VK_CONTROL, VK_MENU, VK_F1-VK_F12); false for any other key.
    bool KeyDown(HWND target, int virtualKey);
    bool KeyUp(HWND target, int virtualKey);
    // Down and up. Also VK_OEM_PERIOD, VK_OEM_MINUS and VK_OEM_2 ("/").
    bool Key(HWND target, int virtualKey);
    // Each character of `text` as a person types it on a US keyboard (Shift
    // for capitals and "_"): letters, digits, ".", "-", "_", "/" and blanks;
    // false at the first other character.
    bool Type(HWND target, const std::string& text);

private:
    // How often Move asks the server where the pointer is before it goes on
    // (each a round trip; the server moves it at its first).
    static constexpr int kPointerQueries = 100;

    // Sends what was asked and waits until the X server has done it, so the
    // events it made are on their way to the program when an act returns.
    void Flush();
    // How long a window manager may hold a release before a failure is told.
    static constexpr std::chrono::seconds kReleaseTakenWithin{10};

    // Where the X server reports the pointer, and the buttons it holds
    // (Button1Mask and the like) when asked; false when it does not answer.
    bool ServerPointer(POINT* at, unsigned* buttons = nullptr);
    void PushSdlButton(HWND target, POINT screen, int button, bool down);
    bool SendKey(HWND target, int virtualKey, bool down);

    void* m_x11 = nullptr;
    void* m_xtst = nullptr;
    void* m_display = nullptr;
    int (*m_sync)(void*, int) = nullptr;
    int (*m_close)(void*) = nullptr;
    unsigned long (*m_root)(void*) = nullptr;
    int (*m_queryPointer)(void*, unsigned long, unsigned long*, unsigned long*, int*, int*, int*, int*,
                          unsigned*) = nullptr;
    unsigned char (*m_keycode)(void*, unsigned long) = nullptr;
    int (*m_motion)(void*, int, int, int, unsigned long) = nullptr;
    int (*m_button)(void*, unsigned, int, unsigned long) = nullptr;
    int (*m_key)(void*, unsigned, int, unsigned long) = nullptr;
};

// The times (milliseconds of the X server's clock) the server stamped on
// the left-button presses the sdl back-end took in since it was made or
// last cleared: the presses' own times, however late the program read
// them.
class ServerPressTimes {
public:
    ServerPressTimes();
    ~ServerPressTimes();
    ServerPressTimes(const ServerPressTimes&) = delete;
    ServerPressTimes& operator=(const ServerPressTimes&) = delete;

    void Clear() { m_times.clear(); }
    const std::vector<unsigned long>& Times() const { return m_times; }

private:
    static int Watch(void* self, ::SDL_Event* event);

    std::vector<unsigned long> m_times;
};

// Runs the message loop until `done` answers true or `milliseconds` have
// passed, waiting for messages in between; answers `done()` at the end.
bool PumpMessagesUntil(const std::function<bool()>& done, int milliseconds);

} // namespace nuvex::testing
