// What the milling add-in's desktop tests share: a person's moves at the
// program on the desktop fixture's X server (a File menu item chosen with
// the pointer, a field typed over) and where the drawing's view shows. For desktop tests only: it needs
// the sdl back-end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/display/sdl/tests/xserver_support.h"
#include "platform/user/menu.h"

// The add-in's toolbar.
inline constexpr const char* kMillingToolbar = "Manufacturing";
// The File menu's place on the menu bar.
inline constexpr int kFileMenu = 0;

// One move through the File menu towards `command`: the popup's item is
// clicked once the popup shows on the X server, else the menu bar's item
// opens it. A step repeats it while the command has not run (a slow server
// drops a click, or closes the menu without one).
inline void AdvanceFileMenu(nuvex::testing::Pointer& pointer, CMainFrame& frame, UINT command)
{
    HWND top = frame.GetSafeHwnd();
    HWND popup = nuvex::testing::FindPopupMenuWindow();
    if (popup == nullptr) {
        pointer.Click(top, Centre(MenuBarButton(frame.MenuBar(), kFileMenu)));
        return;
    }
    if (!SdlWaitUntilShown(popup, kProgramShowMs))
        return;
    HMENU fileMenu = ::GetSubMenu(frame.MenuBar().GetMenu(), kFileMenu);
    int position = -1;
    for (int i = 0; i < ::GetMenuItemCount(fileMenu); ++i)
        if (::GetMenuItemID(fileMenu, i) == command)
            position = i;
    RECT item{};
    EXPECT_TRUE(GetMenuItemRect(popup, fileMenu, position, &item)) << "no item " << command << " in the File menu";
    pointer.Click(popup, Centre(item));
}

// A click in the field `edit` (of a window under `top`), End, Backspace
// over what it holds and `text` typed in its place, the keys going to
// `keys`; false when `text` holds a character the keyboard cannot type.
inline bool TypeOver(nuvex::testing::Pointer& pointer, HWND top, HWND keys, HWND edit, const std::string& text)
{
    pointer.Click(top, Centre(WindowRectOf(edit)));
    pointer.Key(keys, VK_END);
    for (size_t i = WindowText(edit).size(); i > 0; --i)
        pointer.Key(keys, VK_BACK);
    return pointer.Type(keys, text);
}

// Whether the drawing runs a command.
inline bool CommandRunning(CNuvexDoc* document) { return document != nullptr && document->IsCommandActive() != FALSE; }

// The screen rectangle of the drawing's first view; empty without one.
inline RECT ViewRect(CNuvexDoc* document)
{
    RECT rect{};
    if (CNuvexView* view = FirstView(document))
        view->GetWindowRect(&rect);
    return rect;
}

// The screen point of the model point (x, y, 0) in the drawing's first view.
inline POINT ScreenPointOf(CNuvexDoc* document, double x, double y)
{
    CNuvexView* view = FirstView(document);
    POINT client = view->Transform().ClientPointOf(view->Transform().ViewPointOf(CVector3(x, y, 0.0)));
    view->ClientToScreen(&client);
    return client;
}
