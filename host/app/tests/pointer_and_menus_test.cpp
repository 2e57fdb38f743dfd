// What the pointer shows in the running program: the coordinates pane
// following it over the view, the view's context menu opening at it with
// its items measured and drawn, the toolbar's hot look and tooltip, and the
// Window menu listing the open drawings and activating the one chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu.h"
#include "host/shell/frames/main_frame.h"
#include "host/view/nuvex_view.h"
#include "host/view/tests/view_test_app.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/docview/mdi.h"
#include "platform/user/input.h"
#include "platform/user/inspect.h"
#include "platform/user/keyboard.h"
#include "platform/user/winuser.h"

namespace {

// The visible popup menu window, or null.
HWND VisiblePopupMenu()
{
    // Stays null when no window matches; the callback writes the match through `param`, which
    // carries this variable's address.
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            // Twenty characters hold the compared class name; a longer name is cut short and so
            // never compares equal.
            char name[20] = {};
            GetClassNameA(hwnd, name, static_cast<int>(sizeof name));
            if (std::strcmp(name, "#32768") == 0 && IsWindowVisible(hwnd) != FALSE) {
                *reinterpret_cast<HWND*>(param) = hwnd;
                // Returning FALSE ends EnumWindows at the first visible match, so if several are
                // visible the first one enumerated is returned.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The pixels of `rect` (screen) in the top-level window's surface.
std::vector<uint32_t> Pixels(HWND topLevel, const RECT& rect)
{
    // The surface is the top-level window's own, with its origin at the window's top-left corner,
    // so each screen point is shifted by the window rectangle before indexing.
    const GdiSurface surface = GetWindowSurface(topLevel);
    RECT window{};
    GetWindowRect(topLevel, &window);
    std::vector<uint32_t> pixels;
    for (LONG y = rect.top; y < rect.bottom; ++y) {
        for (LONG x = rect.left; x < rect.right; ++x) {
            const LONG sx = x - window.left;
            const LONG sy = y - window.top;
            // A point outside the surface yields 0 and keeps the output one entry per point; such
            // zeros count as dark in DarkPixels.
            if (sx < 0 || sy < 0 || sx >= surface.width || sy >= surface.height) {
                pixels.push_back(0);
                continue;
            }
            // Rows are `stride` pixels apart, and the mask keeps only the low 24 colour bits, so a
            // 2x2 rect gives four values, row by row.
            pixels.push_back(surface.pixels[static_cast<size_t>(sy) * static_cast<size_t>(surface.stride) +
                                            static_cast<size_t>(sx)] &
                             0xFFFFFF);
        }
    }
    return pixels;
}

// Counts pixels whose three channels are all below 90: 0x505050 (80 each) counts, 0x5A0000 does
// not, since its red is exactly 90.
int DarkPixels(const std::vector<uint32_t>& pixels)
{
    int dark = 0;
    for (uint32_t p : pixels) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        dark += r < 90 && g < 90 && b < 90 ? 1 : 0;
    }
    return dark;
}

class PointerAndMenusTest : public ::testing::Test {
protected:
    // The add-in is copied into the program folder and loaded before the program starts; any
    // failed ASSERT here stops the test before its body runs.
    void SetUp() override
    {
        addin = std::make_unique<TestAddinModule>(folder.AddTestAddin("testaddin"));
        ASSERT_TRUE(addin->Loaded());
        program = std::make_unique<RunningProgram>();
        ASSERT_TRUE(program->Start());
        ASSERT_NE(program->Frame(), nullptr);
        ASSERT_NE(program->ActiveDocument(), nullptr);
        IdleUpdate(Frame());
    }
    // The idle script is dropped first, and the program goes before the add-in module it may have
    // loaded objects from.
    void TearDown() override
    {
        SetIdleScript(nullptr);
        program.reset();
        addin.reset();
    }
    CMainFrame& Frame() { return *program->Frame(); }
    RECT ScreenRectOf(CWnd& window)
    {
        RECT r{};
        window.GetWindowRect(&r);
        return r;
    }
    // Pumping after the injected move lets the view and status bar handle it before the test reads
    // their state.
    void MoveTo(POINT screen)
    {
        InjectMouseMove(screen);
        PumpUntilIdle();
    }

    // Declared first, the folder is built before the add-in and program and destroyed after them,
    // so its registry entry and files outlive both.
    TestProgramFolder folder;
    std::unique_ptr<TestAddinModule> addin;
    std::unique_ptr<RunningProgram> program;
};

TEST_F(PointerAndMenusTest, TheCoordinatesPaneFollowsThePointerOverTheView)
{
    CNuvexView* view = ViewOf(program->ActiveDocument());
    ASSERT_NE(view, nullptr);
    const RECT shown = ScreenRectOf(*view);
    MPCStatusBar& bar = Frame().StatusBar();
    // Taken before any move, so the first reading can be shown to differ from it.
    const std::string before = bar.GetPaneText(kCoordinatesPane).GetString();
    std::vector<std::string> seen;
    // Two points near opposite corners of the view, chosen so the cursor points under them differ.
    const POINT places[] = {{shown.left + 30, shown.top + 40}, {shown.right - 50, shown.bottom - 20}};
    for (const POINT& at : places) {
        SCOPED_TRACE(at.x);
        MoveTo(at);
        // The expected text comes from the view's own cursor point through CoordinatesPaneText, so
        // the test checks the pane against that formatter rather than against fixed numbers.
        ASSERT_TRUE(view->Input().IsCursorPointValid());
        const CVector3& point = view->Input().GetCursorPoint();
        const std::string expected =
            CoordinatesPaneText(point.x.GetValue(), point.y.GetValue(), point.z.GetValue());
        EXPECT_EQ(std::string(bar.GetPaneText(kCoordinatesPane).GetString()), expected);
        seen.emplace_back(expected);
    }
    // The first reading must differ from the earlier one, which shows the pane changed when the
    // pointer moved.
    EXPECT_NE(seen[0], before);
    EXPECT_NE(seen[0], seen[1]);
}

TEST_F(PointerAndMenusTest, TheViewsContextMenuOpensAtThePointerWithItsItemsMeasuredAndDrawn)
{
    CNuvexView* view = ViewOf(program->ActiveDocument());
    ASSERT_NE(view, nullptr);
    const RECT shown = ScreenRectOf(*view);
    const POINT at{shown.left + 120, shown.top + 60};
    MoveTo(at);
    RECT popup{};
    int dark = 0;
    bool looked = false;
    // The script runs on an idle turn inside the menu's modal loop; `looked` makes it act once:
    // measure the popup and count its dark pixels, then press and release Esc to end the loop.
    SetIdleScript([&]() {
        if (looked) {
            return false;
        }
        looked = true;
        HWND menu = VisiblePopupMenu();
        if (menu != nullptr) {
            GetWindowRect(menu, &popup);
            dark = DarkPixels(Pixels(menu, popup));
        }
        InjectKey(VK_ESCAPE, KeyAction::Down);
        InjectKey(VK_ESCAPE, KeyAction::Up);
        return true;
    });
    // The right click opens the menu; PumpUntilIdle returns only after the menu loop and its
    // script have finished.
    InjectMouseButton(MouseButton::Right, KeyAction::Down);
    InjectMouseButton(MouseButton::Right, KeyAction::Up);
    PumpUntilIdle();
    SetIdleScript(nullptr);
    // `looked` still false means the script never ran, so no menu loop was entered.
    ASSERT_TRUE(looked) << "no menu loop ran";
    // Ten entries of the menu look's height each, as wide as its longest
    // text ("Repeta ultima comanda") with the image column.
    EXPECT_NEAR(popup.left, at.x, 4);
    EXPECT_NEAR(popup.top, at.y, 4);
    EXPECT_GT(popup.right - popup.left, 120);
    EXPECT_GT(popup.bottom - popup.top, 120);
    // The items' texts are drawn: many dark pixels, not an empty face.
    EXPECT_GT(dark, 300);
    // Checked after the loop, so it confirms the injected Esc closed the popup.
    EXPECT_EQ(VisiblePopupMenu(), nullptr) << "Esc closed it";
}

TEST_F(PointerAndMenusTest, AToolbarButtonLosesItsHotLookWhenThePointerLeavesAndShowsItsTooltip)
{
    ASSERT_FALSE(Frame().Toolbars().empty());
    CToolBar& toolbar = *Frame().Toolbars()[0];
    RECT button{};
    toolbar.GetItemRect(0, &button);
    toolbar.ClientToScreen(&button);
    const RECT status = ScreenRectOf(Frame().StatusBar());
    // The centre of the status bar, a point that lies outside the toolbar.
    const POINT away{(status.left + status.right) / 2, (status.top + status.bottom) / 2};
    MoveTo(away);
    // The button's look with the pointer away, the baseline for both later comparisons.
    const std::vector<uint32_t> rest = Pixels(Frame().m_hWnd, button);

    MoveTo(POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_NE(Pixels(Frame().m_hWnd, button), rest) << "the button under the pointer looks hot";
    HWND tip = reinterpret_cast<HWND>(toolbar.SendMessage(TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tip, nullptr);
    // Moving the window system's clock one millisecond past the tip's initial delay (a 500 ms
    // delay gives 501) lets its timer fire on the next pump without real waiting.
    AdvanceWindowSystemTime(static_cast<DWORD>(::SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0)) + 1);
    PumpUntilIdle();
    EXPECT_TRUE(IsWindowVisible(tip));
    // The first button is New: its tip is the framework's standard prompt.
    char text[80] = {};
    GetWindowTextA(tip, text, sizeof text);
    EXPECT_STREQ(text, "New");

    // Over another window of the frame the bar hears no move of its own:
    // its leaving takes the hot look away.
    MoveTo(away);
    // Matching the baseline again shows the hot look was taken away.
    EXPECT_EQ(Pixels(Frame().m_hWnd, button), rest);
}

TEST_F(PointerAndMenusTest, TheWindowMenuListsTheOpenDrawingsAndActivatesTheOneChosen)
{
    CNuvexDoc* first = program->ActiveDocument();
    // The new drawing becomes the active one; the assertion below relies on that.
    Frame().SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    CNuvexDoc* second = program->ActiveDocument();
    ASSERT_NE(second, first);
    IdleUpdate(Frame());
    HMENU windowMenu = Frame().GetWindowMenuPopup(program->App().GetMainMenu());
    ASSERT_NE(windowMenu, nullptr);
    // The entries as the popup shows them when it opens: the owner-drawn
    // records of the menu look, with the active drawing checked.
    auto open = [&] {
        // Sending WM_INITMENUPOPUP with the popup's handle and index 4 makes the frame rebuild the
        // drawing list and its check mark as it would when the menu opens.
        Frame().SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(windowMenu), MAKELPARAM(4, 0));
        std::vector<std::string> entries;
        // Null if the popup is not a CNewMenu; the not-drawn note is then never added.
        auto* look = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(windowMenu));
        for (int i = 0; i < ::GetMenuItemCount(windowMenu); ++i) {
            const UINT id = ::GetMenuItemID(windowMenu, i);
            // Only the nine ids from AFX_IDM_FIRST_MDICHILD through +8 are drawing entries; every
            // other item of the popup is skipped.
            if (id < AFX_IDM_FIRST_MDICHILD || id > AFX_IDM_FIRST_MDICHILD + 8) {
                continue;
            }
            std::string entry = GetMenuItemCaption(windowMenu, static_cast<UINT>(i));
            if ((::GetMenuState(windowMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0) {
                entry += " (checked)";
            }
            if (look != nullptr && look->FindItemRecord(id) == nullptr) {
                entry += " (not drawn by the menu look)";
            }
            entries.push_back(entry);
        }
        return entries;
    };
    const std::string firstTitle = first->GetTitle().GetString();
    const std::string secondTitle = second->GetTitle().GetString();
    // Entries are numbered in order of opening, with "&1 " and "&2 " prefixes, and only the active
    // second drawing is checked.
    EXPECT_EQ(open(), (std::vector<std::string>{"&1 " + firstTitle, "&2 " + secondTitle + " (checked)"}));

    // Choosing the first brings its window to the front.
    Frame().SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD, 0);
    EXPECT_EQ(program->ActiveDocument(), first);
    EXPECT_EQ(open(), (std::vector<std::string>{"&1 " + firstTitle + " (checked)", "&2 " + secondTitle}));

    // A closed drawing leaves the list.
    second->OnCloseDocument();
    EXPECT_EQ(open(), (std::vector<std::string>{"&1 " + firstTitle + " (checked)"}));
    // With every drawing closed, no entry in the id range remains.
    program->App().CloseAllDocuments(TRUE);
    EXPECT_EQ(open(), std::vector<std::string>{});
}

} // namespace
