// The menu bar's keys in the program with the milling add-in on a virtual X
// server, bare and under openbox, with real keys and pointer through the X
// server: a lone Alt puts the menu bar into keyboard menu mode, and a click
// in the command line or in a field of the pocket panel ends it, so that
// "-3.5" typed there shows whole (its digits are no mnemonics); under
// openbox the window manager's Alt+Space menu and its Alt+drag of the main
// window leave no Alt held and the bar idle, and what is typed next reaches
// the field; Alt+F opens the File menu after a click in each place of the
// main window (the Features tab, the tree's item, the view, the command
// line, a panel's field), never the drawing window's own menu. What each
// step did is read from the program's state and from the X server's screen.
// Skipped without Xvfb or openbox.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/tests/desktop/milling_desktop_support.h"
#include "addins/milling/core/tests/desktop/strimo_program_support.h"
#include "host/app/tests/menu_bar_support.h"
#include "host/app/tests/program_folder_support.h"
#include "host/app/tests/program_on_desktop.h"
#include "host/menulook/new_menu_bar.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/display/sdl/tests/desktop_session.h"
#include "platform/display/sdl/tests/desktop_steps.h"
#include "platform/framework/windows/ids.h"
#include "platform/user/display_backend.h"
#include "platform/user/inspect.h"
#include "platform/user/tests/message_recorder.h"
#include "platform/user/winuser.h"

namespace {

using nuvex::testing::DesktopSession;
using nuvex::testing::DesktopStep;
using nuvex::testing::FindPopupMenuWindow;
using nuvex::testing::Pointer;
using nuvex::testing::WindowManager;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

constexpr const char* kTyped = "-3.5";

std::string Name(const ::testing::TestParamInfo<WindowManager>& info) { return nuvex::testing::NameOf(info.param); }

// The reviewed picture `name` of a part of the screen under `manager`.
std::string Picture(const std::string& name, WindowManager manager)
{
    return "addins/milling/core/tests/pictures/menu_keys/" + name + "_" + nuvex::testing::NameOf(manager) + ".png";
}

// Whether the X server shows `area` (screen) as the top-level window `top`
// drew it, every pixel: what a person sees is what the program holds.
bool ScreenShowsWhatWasDrawn(DesktopSession& session, HWND top, RECT area)
{
    if (DisplayBackend* backend = CurrentDisplayBackend())
        backend->Present();
    const GdiSurface drawn = GetWindowSurface(top);
    const RECT window = WindowRectOf(top);
    const nuvex::testing::ScreenImage screen = session.Screen();
    if (drawn.pixels == nullptr || screen.Empty() || area.right <= area.left || area.bottom <= area.top)
        return false;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            const LONG px = x - window.left;
            const LONG py = y - window.top;
            if (px < 0 || py < 0 || px >= drawn.width || py >= drawn.height)
                return false;
            const uint32_t own =
                drawn.pixels[static_cast<size_t>(py) * static_cast<size_t>(drawn.stride) + static_cast<size_t>(px)] &
                0xFFFFFF;
            if (screen.At(POINT{x, y}) != own)
                return false;
        }
    }
    return true;
}

// The program with the milling add-in on the desktop, the menu bar's
// state and the steps the tests share.
class MenuKeysDesk : public MillingDesk {
public:
    using MillingDesk::MillingDesk;

    CNewMenuBar& Bar() { return Frame().MenuBar(); }

    // Whether the bar is idle: no button hot or pressed.
    bool BarIdle() { return Bar().GetTrackingState() == kTrackNone; }
    // The bar's state and where the focus is, for a failure's message.
    std::string Seen()
    {
        char name[64]{};
        ::GetClassNameA(::GetFocus(), name, sizeof name);
        return "the menu bar in state " + std::to_string(Bar().GetTrackingState()) + " at button " +
               std::to_string(Bar().GetCurrentItem()) + " (hot " + std::to_string(Bar().GetHotItem()) +
               "), the focus in a " + name;
    }

    // A lone Alt, pressed and released, puts the bar into keyboard menu
    // mode with its first button (the drawing window's icon) hot.
    DesktopStep LoneAltStep()
    {
        return {"a lone Alt puts the menu bar into keyboard menu mode",
                [this] {
                    Input().KeyDown(Top(), VK_MENU);
                    Input().KeyUp(Top(), VK_MENU);
                },
                [this] { return Bar().GetTrackingState() == kTrackHot && Bar().GetHotItem() == 0; }};
    }
    // A click in `control()` gives it the focus and ends the mode.
    DesktopStep ClickEndsTheModeStep(const std::string& where, std::function<HWND()> control)
    {
        return {"a click in " + where + " gives it the focus and ends keyboard menu mode",
                [this, control] { ClickControl(control()); },
                [this, control] { return FocusIn(control()) && BarIdle(); }, {}, [this] { return Seen(); }};
    }
    // `text` typed at the end of `control()` (what it held rubbed out first)
    // shows whole in it, on the screen too; with `picture`, the screen shows
    // the control as that reviewed picture does.
    DesktopStep TypedShowsWholeStep(const std::string& where, std::function<HWND()> control, const std::string& text,
                                    const std::string& picture = {})
    {
        return {"\"" + text + "\" typed into " + where + " shows whole",
                [this, control, text] {
                    Input().Key(Top(), VK_END);
                    for (size_t i = WindowText(control()).size(); i > 0; --i)
                        Input().Key(Top(), VK_BACK);
                    Input().Type(Top(), text);
                },
                [this, control, text, picture] {
                    const RECT shown = WindowRectOf(control());
                    if (WindowText(control()) != text || !BarIdle() ||
                        !ScreenShowsWhatWasDrawn(Session(), Top(), shown))
                        return false;
                    if (!picture.empty()) {
                        EXPECT_TRUE(Session().MatchesReference(Picture(picture, Session().Manager()), shown));
                    }
                    return true;
                },
                {}, [control] { return "the text \"" + WindowText(control()) + "\""; }};
    }
};

class MenuKeys : public ::testing::TestWithParam<WindowManager> {};

// A lone Alt, then a click in the command line or in the pocket panel's Z
// Bottom: the click ends keyboard menu mode, and "-3.5" typed there shows
// whole (the mode took the digits for mnemonics and swallowed them). Under
// openbox, Alt+Space in keyboard menu mode opens the window manager's menu,
// which takes the keyboard while Alt is down: the mode ends, though Alt's
// release never comes to the program; Esc closes the manager's menu, and
// the field takes what is typed next; an Alt+drag of the main window, which
// the manager moves, leaves the bar idle too.
TEST_P(MenuKeys, ALoneAltEndsAtAClickAndWhatIsTypedNextShowsWhole)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    MenuKeysDesk keys(session, "menu-keys-alt");
    ASSERT_TRUE(keys.Start());
    MillingDesk& desk = keys;
    HWND top = keys.Top();
    Pointer& pointer = keys.Input();
    auto commandLine = [&] { return keys.CommandLine(); };
    auto zBottom = [&] { return keys.Field(kZBottom); };
    RECT before{};
    POINT dragFrom{};

    std::vector<DesktopStep> steps = {
        keys.LoneAltStep(),
        keys.ClickEndsTheModeStep("the command line", commandLine),
        keys.TypedShowsWholeStep("the command line", commandLine, kTyped, "command_line_typed"),
        {"Backspace rubs the text out again",
         [&] {
             for (size_t i = std::strlen(kTyped); i > 0; --i)
                 pointer.Key(top, VK_BACK);
         },
         [&] { return WindowText(commandLine()).empty(); }},
    };
    for (DesktopStep& step : desk.AddOperationSteps())
        steps.push_back(step);
    steps.push_back(desk.PocketPanelStep());
    steps.push_back(keys.LoneAltStep());
    steps.push_back(keys.ClickEndsTheModeStep("Z Bottom", zBottom));
    steps.push_back(keys.TypedShowsWholeStep("Z Bottom", zBottom, kTyped, "z_bottom_typed"));
    if (GetParam() == WindowManager::Openbox) {
        std::vector<DesktopStep> managed = {
            keys.LoneAltStep(),
            // The manager's menu takes the keyboard while Alt is down: the
            // program holds no Alt from then on, and its menu bar leaves
            // keyboard menu mode, though Alt's release never comes to it.
            {"Alt+Space opens the window manager's menu, which takes the keyboard and ends keyboard menu mode",
             [&] {
                 pointer.KeyDown(top, VK_MENU);
                 pointer.Key(top, VK_SPACE);
             },
             [&] { return session.ForeignWindowShown() && keys.BarIdle() && ::GetAsyncKeyState(VK_MENU) >= 0; },
             {}, [&] { return keys.Seen() + (session.ForeignWindowShown() ? ", the manager's menu" : ""); }},
            {"Alt released and Esc close the manager's menu, and the menu bar stays idle",
             [&] {
                 pointer.KeyUp(top, VK_MENU);
                 pointer.Key(top, VK_ESCAPE);
             },
             [&] {
                 return !session.ForeignWindowShown() && !session.KeyboardGrabbedByAnotherClient() && keys.BarIdle();
             },
             {},
             [&] {
                 return keys.Seen() + (session.ForeignWindowShown() ? ", the manager's menu" : "") +
                        (session.KeyboardGrabbedByAnotherClient() ? ", the keyboard held by another client" : "");
             }},
            keys.TypedShowsWholeStep("Z Bottom after the manager's menu", zBottom, "-7.5"),
            // The manager starts moving at the first move of the held button
            // past its drag distance, and shows it has started by its
            // moving cursor.
            {"Alt and the left button held in the view and moved start the manager's move",
             [&] {
                 before = WindowRectOf(top);
                 const RECT view = desk.ViewRect();
                 dragFrom = POINT{view.left + 40, view.bottom - 40};
                 pointer.Move(top, dragFrom);
                 pointer.KeyDown(top, VK_MENU);
                 pointer.Press(top, dragFrom, 1);
                 pointer.Move(top, POINT{dragFrom.x + 30, dragFrom.y + 20});
             },
             [&] { return session.ShownCursorName() == "fleur"; }, {},
             [&] { return "the cursor \"" + session.ShownCursorName() + "\""; }},
            {"dragging further moves the window on the screen",
             [&] { pointer.Move(top, POINT{dragFrom.x + 60, dragFrom.y + 40}); },
             [&] {
                 RECT shown{};
                 return session.ShownRect(top, &shown) && shown.left > before.left && shown.top > before.top;
             }},
            {"the button and Alt released leave the window moved and the menu bar idle",
             [&] {
                 pointer.Release(top, POINT{dragFrom.x + 60, dragFrom.y + 40}, 1);
                 pointer.KeyUp(top, VK_MENU);
             },
             [&] {
                 const RECT now = WindowRectOf(top);
                 return now.left > before.left && now.top > before.top && session.ShownCursorName() != "fleur" &&
                        !session.KeyboardGrabbedByAnotherClient() && keys.BarIdle();
             },
             {},
             [&] {
                 return "the menu bar in state " + std::to_string(keys.Bar().GetTrackingState()) + ", the cursor \"" +
                        session.ShownCursorName() + "\"";
             }},
            keys.TypedShowsWholeStep("Z Bottom after the manager's move", zBottom, "-2.5"),
        };
        steps.insert(steps.end(), managed.begin(), managed.end());
    }
    steps.push_back({"Esc cancels the pocket", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning(); }});
    EXPECT_EQ(keys.Run(std::move(steps), "menu_keys_alt_stuck"), "");
}

// Alt+F opens the File menu, whatever has the focus in the main window: the
// Features tab, the tree's item, the view, the command line, a field of the
// pocket panel. The File button is pressed and its popup shows on the
// screen, and stays open while Alt and F are released after the popup got
// the keyboard (on a bare server the X server gives it the keyboard, and
// the Alt still held was taken for Alt pressed in the menu, which closed
// it, and its release for a lone Alt); Esc closes it, and the next click
// ends keyboard menu mode. The drawing is opened with File > Open, as the
// README's job does.
TEST_P(MenuKeys, AltFOpensTheFileMenuFromEveryPlace)
{
    DesktopSession session(GetParam(), 1600, 1000);
    START_DESKTOP(session);
    MenuKeysDesk keys(session, "menu-keys-mnemonic", Opening::ByFileOpen);
    ASSERT_TRUE(keys.Start());
    MillingDesk& desk = keys;
    HWND top = keys.Top();
    Pointer& pointer = keys.Input();
    CNewMenuBar& bar = keys.Bar();
    // The drawing window is maximised: its icon is the bar's first button.
    auto fileButton = [&] { return bar.IsMaximized() != FALSE ? kFileMenu + 1 : kFileMenu; };
    HWND tabs = nullptr;

    // The items the open popup selected, as the frame hears them.
    MessageRecorder selections;
    selections.Only({WM_MENUSELECT});
    selections.Attach();
    auto fileItemSelected = [&] {
        HMENU file = ::GetSubMenu(bar.GetMenu(), kFileMenu);
        for (const Delivered& selected : selections.Log())
            if (reinterpret_cast<HMENU>(selected.lParam) == file && HIWORD(selected.wParam) != 0xFFFF)
                return true;
        return false;
    };
    // Alt+F as a person presses it: both keys still held when the popup
    // shows and, on a bare server, gets the keyboard from the X server;
    // the keys released then, and Down pressed, move in the popup that
    // stays open.
    auto altF = [&](const std::string& where) {
        return std::vector<DesktopStep>{
            {"Alt and F held after a click " + where + " open the File menu",
             [&] {
                 pointer.KeyDown(top, VK_MENU);
                 pointer.KeyDown(top, 'F');
             },
             [&] {
                 HWND popup = FindPopupMenuWindow();
                 return PopupMenuShown() && bar.GetTrackingState() == kTrackPopup &&
                        bar.GetCurrentItem() == fileButton() &&
                        (GetParam() == WindowManager::Openbox || session.HasKeyboardFocus(popup)) &&
                        ScreenShowsWhatWasDrawn(session, popup, WindowRectOf(popup));
             },
             {},
             [&] { return keys.Seen() + (FindPopupMenuWindow() != nullptr ? ", a popup" : ""); }},
            {"F and Alt released and Down pressed move to an item of the File menu, still open",
             [&] {
                 selections.Clear();
                 pointer.KeyUp(top, 'F');
                 pointer.KeyUp(top, VK_MENU);
                 pointer.Key(top, VK_DOWN);
             },
             [&] {
                 HWND popup = FindPopupMenuWindow();
                 return popup != nullptr && bar.GetTrackingState() == kTrackPopup && fileItemSelected() &&
                        ScreenShowsWhatWasDrawn(session, popup, WindowRectOf(popup));
             },
             {},
             [&] { return keys.Seen() + (FindPopupMenuWindow() != nullptr ? ", a popup" : ", no popup"); }},
            {"Esc closes it", [&] { pointer.Key(top, VK_ESCAPE); },
             [&] { return FindPopupMenuWindow() == nullptr && bar.GetTrackingState() != kTrackPopup; }},
        };
    };
    auto add = [](std::vector<DesktopStep>& steps, std::vector<DesktopStep> more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };

    std::vector<DesktopStep> steps = desk.OpenDrawingSteps();
    add(steps, desk.AddOperationSteps());
    steps.push_back({"a click on the Features tab shows the tree and takes the focus",
                     [&] {
                         RECT tab{};
                         tabs = desk.PageTab(kFeaturesPage, &tab);
                         pointer.Click(top, Centre(tab));
                     },
                     [&] { return FocusIn(tabs) && keys.BarIdle(); }, {}, [&] { return keys.Seen(); }});
    add(steps, altF("on the Features tab"));
    HWND tree = nullptr;
    steps.push_back({"a click on the tree's item gives the tree the focus",
                     [&] {
                         tree = keys.PageWindow(kFeaturesPage);
                         desk.ClickTreeItem(tree, TreeRootItem(tree));
                     },
                     [&] { return FocusIn(tree) && keys.BarIdle(); }, {}, [&] { return keys.Seen(); }});
    add(steps, altF("on the tree's item"));
    steps.push_back({"a click in the view gives it the focus",
                     [&] {
                         const RECT view = desk.ViewRect();
                         pointer.Click(top, POINT{view.left + 30, view.bottom - 30});
                     },
                     [&] { return FocusIn(FirstView(desk.Document())->GetSafeHwnd()) && keys.BarIdle(); }, {},
                     [&] { return keys.Seen(); }});
    add(steps, altF("in the view"));
    steps.push_back(keys.ClickEndsTheModeStep("the command line", [&] { return keys.CommandLine(); }));
    add(steps, altF("in the command line"));
    steps.push_back(desk.PocketPanelStep());
    steps.push_back(keys.ClickEndsTheModeStep("Z Bottom", [&] { return keys.Field(kZBottom); }));
    add(steps, altF("in a field of the pocket panel"));
    steps.push_back({"Esc cancels the pocket", [&] { pointer.Key(top, VK_ESCAPE); },
                     [&] { return !desk.CommandRunning(); }});
    EXPECT_EQ(keys.Run(std::move(steps), "menu_keys_mnemonic_stuck"), "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, MenuKeys, ::testing::Values(WindowManager::None, WindowManager::Openbox), Name);

} // namespace
