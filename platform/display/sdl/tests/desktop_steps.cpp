// Steps of a person at a desktop, run from a loop's idle script.
#include "platform/display/sdl/tests/desktop_steps.h"

#include "platform/display/sdl/sdl_display.h"
#include "platform/user/winuser.h"

namespace nuvex::testing {

DesktopStepRunner::DesktopStepRunner(std::vector<DesktopStep> steps, std::function<void()> stuck, AfterLastStep after,
                                     std::chrono::seconds stepTime)
    : m_steps(std::move(steps)), m_stuck(std::move(stuck)), m_after(after), m_stepTime(stepTime)
{
}

// Each call does one thing: it acts the current step, sees that the step is done, or checks the
// step's time. It returns true only when a step has just finished, so the loop asks for idle time
// again and the next step acts without waiting for a message.
bool DesktopStepRunner::OnIdle()
{
    if (m_next >= m_steps.size()) {
        // A failed run never quits here again, because its quit with code 1 is already posted and
        // m_failed is not empty.
        return m_after == AfterLastStep::QuitLoop && m_failed.empty() ? Quit(0) : false;
    }
    DesktopStep& step = m_steps[m_next];
    if (!m_acted) {
        // The time is taken before `act` runs, so the time `act` itself takes counts toward the
        // step's limit.
        m_started = std::chrono::steady_clock::now();
        step.act();
        m_acted = true;
        return false;
    }
    if (step.done()) {
        ++m_next;
        m_acted = false;
        return true;
    }
    // With the default 15 s, a step whose `done` stays false gives up on the first idle call more
    // than 15 s after its `act` ran.
    if (std::chrono::steady_clock::now() - m_started > m_stepTime) {
        m_failed = step.name;
        if (step.arrived) {
            m_failed += step.arrived() ? " (its input arrived; what it waits for did not show)"
                                       : " (its input never reached the program)";
        }
        if (step.seen) {
            m_failed += "; it saw " + step.seen();
        }
        if (m_stuck) {
            m_stuck();
        }
        // A popup menu the stuck step left open is sent WM_CANCELMODE so that it closes.
        if (HWND popup = FindPopupMenuWindow()) {
            PostMessageA(popup, WM_CANCELMODE, 0, 0);
        }
        // Moving past the last step sends later calls down the after-last-step branch, so nothing
        // more acts after a failure.
        m_next = m_steps.size();
        return Quit(1);
    }
    return false;
}

bool DesktopStepRunner::Quit(int code)
{
    // The quit message is posted at most once, and later calls return false.
    if (m_quitPosted) {
        return false;
    }
    m_quitPosted = true;
    PostQuitMessage(code);
    return true;
}

// The enumeration stops at the first visible top-level window of class "#32768". Longer class
// names are cut to 15 characters and so never match.
HWND FindPopupMenuWindow()
{
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM out) {
            char name[16]{};
            GetClassNameA(hwnd, name, sizeof(name));
            if (std::string(name) == "#32768" && IsWindowVisible(hwnd)) {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

void MenuChoice::Start(OpenMenu open, ClickItem click)
{
    m_open = std::move(open);
    m_click = std::move(click);
    // Cleared here so that the same MenuChoice can be started again for another menu.
    m_itemClicked = false;
    m_open();
}

void MenuChoice::Follow()
{
    // The popup is on the screen once the X server exposed it; until then a
    // click would land on whatever lies beneath.
    constexpr int kShowTimeoutMs = 5000;
    HWND popup = FindPopupMenuWindow();
    // Each call may block up to 5 s while the popup is not yet shown. Once the item has been
    // clicked, every later call does nothing.
    if (m_itemClicked || popup == nullptr || !SdlWaitUntilShown(popup, kShowTimeoutMs)) {
        return;
    }
    m_click(popup);
    m_itemClicked = true;
}

} // namespace nuvex::testing
