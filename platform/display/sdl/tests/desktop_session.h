// The one desktop fixture of every test that runs on a virtual X server: a
// server of a given size (1600 x 1000 by default) started for the length
// of a test, with or without a window manager (openbox, started by the
// session), a fresh home folder, the sdl back-end started on it, a
// person's pointer and keys, and the screen as the person sees it: the X
// root window's pixels (the windows as the X server stacked and drew
// them, not the program's own surfaces), compared with reviewed reference
// pictures within the shared tolerance.
//
// The program (or a test's own windows) runs in the test's process on the
// sdl back-end; the test's steps run from the program's idle time
// (DesktopStepRunner) and each waits until the program's state or the
// screen shows it done, never for a time. In a test body:
//
//     DesktopSession session{1024, 768}; // or {WindowManager::Openbox}
//     START_DESKTOP(session); // skips without Xvfb (fails where the run requires it), fails when it did not start
//     RunningProgram program;  // or the test's own windows
//     ASSERT_TRUE(session.StartBackEnd());
//     ... session.Input().Click(...), DesktopStepRunner, EXPECT_TRUE(session.MatchesReference(...)) ...
//
// When the session ends, the back-end is stopped, the window system is
// headless again and the environment is as it was.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/tests/machine_parts.h"
#include "platform/base/types.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/xserver_support.h"
#include "platform/display/tests/reference_picture.h"

namespace nuvex::testing {

enum class WindowManager : uint8_t { None, Openbox };

// The size hints a window gives the window manager (the X window's normal
// hints): the smallest and largest size it may be given, where it names
// them.
struct ManagerSizeHints {
    bool hasMinimum = false;
    SIZE minimum{};
    bool hasMaximum = false;
    SIZE maximum{};
};

// The name a set-up gives to the pictures and test cases ("bare", "openbox").
const char* NameOf(WindowManager manager);

// The X root window's pixels at one moment (BGRA, rows top-down).
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    bool Empty() const { return pixels.empty(); }
    // The colour (0xRRGGBB) at a point; 0 outside.
    uint32_t At(POINT p) const;
    // How many pixels of `area` have the colour `rgb` (0xRRGGBB).
    int Count(RECT area, uint32_t rgb) const;
    // Whether most of `area` (nine in ten pixels) has the colour `rgb`.
    bool Shows(RECT area, uint32_t rgb) const;
    GdiSurface Surface() const;
};

class DesktopSession {
public:
    explicit DesktopSession(WindowManager manager, int width = 1600, int height = 1000);
    // A bare X server (no window manager) of that size.
    DesktopSession(int width, int height) : DesktopSession(WindowManager::None, width, height) {}
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Starts the X server and, when asked, the window manager (waiting until
    // it has taken the screen), points DISPLAY there with the sdl back-end
    // chosen, makes a fresh HOME and a fresh window system of the screen's
    // size. False with the reason in `why` when a program is missing
    // (ProgramMissing, MissingProgram: the test then skips) or did not
    // start.
    bool Start(std::string* why);
    bool ProgramMissing() const { return m_programMissing; }
    // Which program was missing: Xvfb, or the window manager asked for.
    MachinePart MissingProgram() const { return m_missingProgram; }
    // Starts the sdl back-end on the session's server (after the program
    // under test is made: making it resets the window system); the session
    // stops it again when it ends, and leaves the window system headless.
    // False when it did not start.
    bool StartBackEnd();
    // Stops the back-end before the session ends (a test that starts the
    // program twice starts it again with StartBackEnd).
    void StopBackEnd();
    WindowManager Manager() const { return m_manager; }
    const std::string& DisplayName() const { return m_display; }
    Pointer& Input() { return *m_pointer; }
    const std::string& Home() const { return m_home; }

    // What the X server shows now.
    ScreenImage Screen() const;
    // Whether the screen now matches the reference picture `reference`
    // (path relative to the source root) within the shared tolerance. A
    // mismatch writes what the screen showed under the build's pictures
    // folder for tools/accept_pictures.sh; with `quiet` nothing is written
    // (for waiting until the screen settles).
    ::testing::AssertionResult MatchesReference(const std::string& reference, bool quiet = false) const;
    // The same for the screen's part `area` (screen coordinates, cut to the
    // screen): a picture of one control or bar, which the rest of the
    // screen does not change.
    ::testing::AssertionResult MatchesReference(const std::string& reference, RECT area, bool quiet = false) const;
    // The X server's own idea of a window's place: the rectangle of the top
    // X window under the window manager's frame that shows `topLevel`.
    bool ShownRect(HWND topLevel, RECT* rect) const;
    // The name of the cursor the X server shows now ("left_ptr", or the
    // window manager's "bottom_right_corner" while it sizes a window); ""
    // when the cursor has no name.
    std::string ShownCursorName() const;

    // A step that waits until the screen matches the reference picture, and
    // then checks it once more (writing the picture when it fails).
    DesktopStep ScreenStep(const std::string& reference);

    // Plays the desktop's settings manager: the session owns the selection
    // "_XSETTINGS_S0" and publishes these integer settings on a window of
    // its own, as a desktop does for its programs (Net/DoubleClickTime and
    // the like). Called before the program shows its first window. False
    // when the server did not take them.
    bool PublishDesktopSettings(const std::map<std::string, int32_t>& settings);
    // The size hints `topLevel`'s X window gives the window manager; false
    // when it has no X window.
    bool SizeHintsOf(HWND topLevel, ManagerSizeHints* hints) const;
    // Asks the window manager to maximise `topLevel`, or to restore it, as
    // a desktop's panel or a pager does (the _NET_WM_STATE request to the
    // root window).
    bool AskManagerToMaximise(HWND topLevel) const;
    bool AskManagerToRestore(HWND topLevel) const;
    // Resizes `topLevel`'s X window from the session's own connection, as
    // another program of the desktop may (on a bare server the X server
    // does it at once; a window manager decides).
    bool ResizeFromOutside(HWND topLevel, int width, int height) const;
    // Whether the X server gives the keyboard to `topLevel`'s X window now.
    bool HasKeyboardFocus(HWND topLevel) const;
    // Whether a window of another client shows on the screen, none of the
    // program's nor a window manager's frame round one of them: the window
    // manager's own menu, such as its window menu of Alt+Space.
    bool ForeignWindowShown() const;
    // Whether another client holds the keyboard now (the window manager
    // while its window menu is up or while it moves a window). Asked by
    // trying to take it: when nobody holds it, the session holds it for a
    // moment, which the program sees as the keyboard taken and given back
    // (it then holds no key and leaves keyboard menu mode).
    bool KeyboardGrabbedByAnotherClient() const;

private:
    // False with what it saw in `why` when the manager ended or did not
    // take the screen in time.
    bool WaitForWindowManager(std::string* why);
    bool AskManagerForMaximised(HWND topLevel, bool maximised) const;

    WindowManager m_manager;
    int m_width;
    int m_height;
    std::unique_ptr<VirtualServer> m_server;
    std::unique_ptr<Pointer> m_pointer;
    std::string m_display;
    std::string m_home;
    int m_managerPid = -1;
    bool m_programMissing = false;
    MachinePart m_missingProgram = MachinePart::Xvfb;
    bool m_backEnd = false;
    void* m_x = nullptr; // the session's own X connection (Display*)
    unsigned long m_settingsWindow = 0; // the settings manager's window (0: none)
    std::vector<std::pair<std::string, std::string>> m_savedEnvironment;
};

} // namespace nuvex::testing

// Starts `session` in a test body: the test is skipped when Xvfb (or the
// window manager it asks for) is not installed, unless the run requires it
// (NUVEX_SKIP_WITHOUT), and fails when the server did not start.
#define START_DESKTOP(session)                                                                                  \
    do {                                                                                                        \
        std::string desktopWhy_;                                                                                \
        if (!(session).Start(&desktopWhy_)) {                                                                   \
            if ((session).ProgramMissing())                                                                     \
                NUVEX_SKIP_WITHOUT((session).MissingProgram(), desktopWhy_);                                    \
            FAIL() << desktopWhy_;                                                                              \
        }                                                                                                       \
    } while (false)
