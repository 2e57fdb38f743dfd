// Steps of a person at a desktop for GUI tests on a virtual X server: each
// step acts once (a click, a key) and then waits, from the idle script of
// the program's loop, until what shows it done holds, or gives up after a
// time; and the popup menu window a click opened. Input is never sent
// twice: a click the program never got is a fault to find, not to hide.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace nuvex::testing {

struct DesktopStep {
    std::string name;
    std::function<void()> act;
    std::function<bool()> done;
    // When set, tells from the program's own state that the input of `act`
    // arrived: a step that gives up then says whether its input never
    // reached the program or reached it without the effect `done` waits
    // for.
    std::function<bool()> arrived = {};
    // When set, what the step sees instead of what it waits for, for the
    // message of a step that gives up ("the cursor is left_ptr").
    std::function<std::string()> seen = {};
};

// Whether the runner ends the loop itself after the last step (a program
// whose last step closes its window ends it on its own).
enum class AfterLastStep { QuitLoop, LeaveLoopRunning };

class DesktopStepRunner {
public:
    // `stuck` runs when a step times out (a screenshot for the person
    // reading the failure); the loop then ends with exit code 1.
    DesktopStepRunner(std::vector<DesktopStep> steps, std::function<void()> stuck, AfterLastStep after,
                      std::chrono::seconds stepTime = std::chrono::seconds(15));

    // The idle script: TRUE while more idle time is wanted.
    bool OnIdle();
    // The step that gave up ("" while none did), with what its `arrived`
    // and its `seen` said.
    const std::string& Failed() const { return m_failed; }
    bool Finished() const { return m_next >= m_steps.size() && m_failed.empty(); }

private:
    bool Quit(int code);

    std::vector<DesktopStep> m_steps;
    std::function<void()> m_stuck;
    AfterLastStep m_after;
    std::chrono::seconds m_stepTime;
    size_t m_next = 0;
    bool m_acted = false;
    bool m_quitPosted = false;
    std::chrono::steady_clock::time_point m_started;
    std::string m_failed;
};

// The visible popup menu window (class "#32768"), or null.
HWND FindPopupMenuWindow();

// A menu item chosen with the pointer: the menu bar's button clicked, then
// the item in its popup once the popup shows on the X server; each click
// once.
class MenuChoice {
public:
    using OpenMenu = std::function<void()>;           // clicks the bar's button
    using ClickItem = std::function<void(HWND popup)>; // clicks the item in the shown popup

    // Opens the menu; `click` picks the item once its popup shows.
    void Start(OpenMenu open, ClickItem click);
    // Called from the step's check while the command's effect has not
    // shown: clicks the item once the popup shows.
    void Follow();

private:
    OpenMenu m_open;
    ClickItem m_click;
    bool m_itemClicked = false;
};

} // namespace nuvex::testing
