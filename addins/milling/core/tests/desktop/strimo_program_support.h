// The program with the milling add-in: a test's program folder holding the
// built add-in module, the postprocessor plug-in, the entity component and
// the add-in's shipped data (language file, tool store, machine store and
// the sample part), as the program folder of a real run holds them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/app/tests/program_folder_support.h"
#include "host/shell/frames/frame_classes.h"
#include "platform/base/types.h"

struct IAddin;
class CMainFrame;
class CNuvexApp;
class CNuvexDoc;
class CNuvexView;
class TestProgramFolder;

// What a program folder of the milling add-in holds.
enum class StrimoModulePlace {
    AddIns, // the program loads and connects it at start-up
    Aside,  // "Modules/strimo.so": a test loads it itself
};

// Fills `folder` with the add-in's files; the path of the add-in module.
std::string AddStrimoFiles(const TestProgramFolder& folder, StrimoModulePlace place);

// The text of a menu item: its own, or for an owner-drawn item the text of
// its item record; "" for a separator or outside the menu.
std::string MenuItemText(HMENU menu, int position);

// At the end of a test's run: the add-in object and its class factory that
// the program's record of the add-in holds are released (the program keeps
// them until the process ends), so that what they made is freed.
void ReleaseStrimoRecord(CNuvexApp& app);

// The controls of the commands' panels.
inline constexpr int kPanelOk = 1000;
inline constexpr int kZBottom = 201;
inline constexpr int kRecalculate = 206;
inline constexpr int kSpindleSpeed = 207;
inline constexpr int kToolList = 211;
inline constexpr int kOutsideCheck = 217;
// The pocket's depth below the plate's top (Z Top 0), typed as Z Bottom.
inline constexpr const char* kDepth = "-5";

// The box round the sample part's pocket (model coordinates): its boundary
// and both islands lie inside, the plate's outline outside.
inline constexpr double kPocketBoxLeft = 17.0;
inline constexpr double kPocketBoxBottom = 10.0;
inline constexpr double kPocketBoxRight = 104.0;
inline constexpr double kPocketBoxTop = 70.0;

// The Standard toolbar's Zoom all.
inline constexpr UINT kZoomAllCommand = 32777;

// The milling add-in object of a started program; null when the program
// did not load it.
IAddin* StrimoAddin(CNuvexApp& app);

// Runs the add-in's command `command` as its toolbar button or menu item
// does, and lets the idle time bring the bars up to date.
::testing::AssertionResult RunStrimoCommand(CNuvexApp& app, CMainFrame& frame, IAddin* addin, long command);
// A left click of the view at the model point (x, y), handled before it
// returns.
void ClickAt(CNuvexView& view, double x, double y);
// The running pocket command's input as a person gives it, headless: the
// depth typed into Z Bottom, the sample part's pocket picked by a box round
// it in `view`, and the panel's Ok.
::testing::AssertionResult PocketTheSamplePart(CMainFrame& frame, CNuvexView& view);

// Helpers of the tests that drive the program's windows.

// The frame's toolbar whose window text is `name`, or null.
CMainToolBar* ToolbarNamed(CMainFrame& frame, const std::string& name);
// The screen rectangle of the button of `addin`'s command `command` on
// `toolbar`.
RECT ToolbarButtonRect(CNuvexApp& app, CMainToolBar& toolbar, IAddin* addin, long command);

// The name field of the file dialogs.
inline constexpr int kFileNameEdit = 1152;

std::string WindowText(HWND window);

// The first visible window below `root` with control id `id` (and, when
// given, of window class `className`), or null.
HWND FindVisibleControl(HWND root, int id, const char* className = nullptr);

// The file dialog while it is up (the active window holding the name
// field), else null.
HWND FileDialog();

// A checksum of what the X server shows of `region` (screen); 0 when
// nothing is shown.
uint64_t ShownChecksum(HWND top, RECT region);

// The visible drop-down list of a combo box, or null.
HWND DroppedList();

// The open document saved at `path`, or null.
CNuvexDoc* DocumentAt(CNuvexApp& app, const std::filesystem::path& path);
CNuvexView* FirstView(CNuvexDoc* document);

// The page tab named `page` of a visible tab control below `root`: the tab
// control, and the tab's rectangle in its client coordinates; null when
// there is none.
HWND FindPageTab(HWND root, const std::string& page, RECT* tab);
