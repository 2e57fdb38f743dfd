// The program on the desktop fixture's X server: started after the sdl
// back-end, its main window waited for until the X server shows it, and a
// timer that wakes its message loop, so that a test's steps (run from the
// loop's idle time) go on while no input comes; its main menu's items
// chosen with the pointer; the steps run in its loop, and what a stuck run
// leaves for the person reading the failure. For desktop tests only: it
// needs the sdl back-end.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/menulook/new_menu.h"
#include "host/shell/frames/main_frame.h"
#include "platform/display/screenshot.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/user/inspect.h"
#include "platform/user/menu.h"
#include "platform/user/winuser.h"

// Generous limits for a loaded machine: a test waits on the program's
// state, these only end a hung run.
inline constexpr int kProgramShowMs = 10000;
inline constexpr UINT_PTR kProgramWakeTimer = 1;
inline constexpr UINT kProgramWakeMs = 50;

// Starts the back-end on `session`, then `program`, and waits until its
// main window shows on the X server.
inline ::testing::AssertionResult StartOnDesktop(RunningProgram& program, nuvex::testing::DesktopSession& session)
{
    if (!session.StartBackEnd())
        return ::testing::AssertionFailure() << "the sdl back-end did not start on " << session.DisplayName();
    if (!program.Start())
        return ::testing::AssertionFailure() << "the program did not start";
    CMainFrame* frame = program.Frame();
    if (frame == nullptr)
        return ::testing::AssertionFailure() << "the program has no main window";
    HWND top = frame->GetSafeHwnd();
    if (!SdlWaitUntilShown(top, kProgramShowMs))
        return ::testing::AssertionFailure() << "the main window never showed on the X server";
    ::SetTimer(top, kProgramWakeTimer, kProgramWakeMs, nullptr);
    return ::testing::AssertionSuccess();
}

// The position of the main menu's item with that text, or -1.
inline int MenuPosition(HMENU menu, const char* text)
{
    const int count = menu != nullptr ? ::GetMenuItemCount(menu) : 0;
    for (int position = 0; position < count; ++position)
        if (GetMenuItemCaption(menu, static_cast<UINT>(position)) == text)
            return position;
    return -1;
}

// An item of the main menu chosen with the pointer: the menu bar's button
// of the menu clicked, then the item once its popup shows on the X server
// (MenuChoice), each once.
class MenuBarChoice {
public:
    MenuBarChoice(nuvex::testing::Pointer& pointer, HWND top, CNewMenuBar& bar)
        : m_pointer(pointer), m_top(top), m_bar(bar)
    {
    }

    // The item of the menu `caption` that runs `command`.
    void Start(const char* caption, UINT command)
    {
        HMENU popupMenu = ::GetSubMenu(m_bar.GetMenu(), MenuPosition(m_bar.GetMenu(), caption));
        int item = 0;
        while (item < ::GetMenuItemCount(popupMenu) && ::GetMenuItemID(popupMenu, item) != command)
            ++item;
        StartAt(caption, item);
    }
    // The item at `item` of the menu `caption`; kLastItem: its last one.
    static constexpr int kLastItem = -1;
    void StartAt(const char* caption, int item)
    {
        const int position = MenuPosition(m_bar.GetMenu(), caption);
        HMENU popupMenu = ::GetSubMenu(m_bar.GetMenu(), position);
        const int chosen = item == kLastItem ? ::GetMenuItemCount(popupMenu) - 1 : item;
        m_choice.Start([this, position] { m_pointer.Click(m_top, Centre(MenuBarButton(m_bar, position))); },
                       [this, popupMenu, chosen](HWND popup) {
                           RECT rect{};
                           EXPECT_TRUE(GetMenuItemRect(popup, popupMenu, static_cast<UINT>(chosen), &rect))
                               << "no item " << chosen << " in the popup";
                           m_pointer.Click(popup, Centre(rect));
                       });
    }
    // Clicks the item once its popup shows.
    void Follow() { m_choice.Follow(); }
    // A step's check: false (the choice followed) while the command's
    // effect has not shown, then whether the menu has closed.
    bool Done(bool effectShown)
    {
        if (!effectShown) {
            Follow();
            return false;
        }
        return nuvex::testing::FindPopupMenuWindow() == nullptr;
    }

private:
    nuvex::testing::Pointer& m_pointer;
    HWND m_top;
    CNewMenuBar& m_bar;
    nuvex::testing::MenuChoice m_choice;
};

// Whether a popup menu shows on the X server.
inline bool PopupMenuShown()
{
    HWND popup = nuvex::testing::FindPopupMenuWindow();
    return popup != nullptr && SdlWaitUntilShown(popup, kProgramShowMs);
}

// For a step runner's `stuck`: a screenshot of the program's main window
// in the test's temporary folder, "<name>-<process id>.png", and where it is.
inline void SaveStuckScreenshot(HWND top, const std::string& name)
{
    const std::string shot = ::testing::TempDir() + name + "-" + std::to_string(getpid()) + ".png";
    SaveWindowScreenshot(top, shot.c_str());
    std::printf("screenshot of the stuck program: %s\n", shot.c_str());
}

// Runs the program's message loop with `runner` taking its idle time; the
// loop's exit code (1 when a step stuck).
inline int RunSteps(RunningProgram& program, nuvex::testing::DesktopStepRunner& runner)
{
    SetIdleScript([&runner] { return runner.OnIdle(); });
    const int result = program.Run();
    SetIdleScript(nullptr);
    return result;
}

// The step a run stuck at and how the input reached the X server, for a
// failure's message.
inline std::string StuckAt(const nuvex::testing::DesktopStepRunner& runner, const nuvex::testing::Pointer& pointer)
{
    return "stuck at: " + runner.Failed() + " (" + (pointer.ThroughX() ? "X test extension" : "SDL events") + ")";
}
