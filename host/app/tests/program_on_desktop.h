// The program on the desktop fixture's X server: started after the sdl
// back-end, its main window waited for until the X server shows it, and a
// timer that wakes its message loop, so that a test's steps (run from the
// loop's idle time) go on while no input comes. For desktop tests only:
// it needs the sdl back-end.
#pragma once

#include <gtest/gtest.h>

#include "host/app/tests/program_folder_support.h"
#include "host/shell/frames/main_frame.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/display/sdl/tests/desktop_session.h"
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
