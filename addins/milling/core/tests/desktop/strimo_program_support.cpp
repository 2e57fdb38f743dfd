// A test's program folder with the milling add-in.
#include "addins/milling/core/tests/desktop/strimo_program_support.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "addins/milling/core/addin/strimo_ids.h"
#include "host/document/nuvex_doc.h"
#include "host/view/nuvex_view.h"
#include "platform/controls/commctrl.h"
#include "platform/framework/docview/doctemplate.h"
#include "platform/display/sdl/sdl_display.h"
#include "platform/user/inspect.h"
#include "platform/user/winuser.h"
#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/menulook/new_menu.h"
#include "host/shell/frames/main_frame.h"
#include "platform/user/menu.h"

// Each file is copied from the build's output folder to the same relative path in the test folder,
// overwriting any copy already there; only the module's own destination depends on `place`.
std::string AddStrimoFiles(const TestProgramFolder& folder, StrimoModulePlace place)
{
    namespace fs = std::filesystem;
    const fs::path built = NUVEX_TEST_BIN_DIR;
    const auto copy = [&](const fs::path& from, const fs::path& to) {
        // The parent folders are made first because copy_file does not create them; a failed copy
        // throws a filesystem error.
        fs::create_directories((folder.Path() / to).parent_path());
        fs::copy_file(built / from, folder.Path() / to, fs::copy_options::overwrite_existing);
    };
    folder.AddEntityComponent();
    copy("PostProc/yelk.so", "PostProc/yelk.so");
    for (const char* data : {"Language/strimo.txt", "Toolstore/toolstore.dat", "Toolstore/poststore.dat",
                             "samples/sample_part.nvx", "samples/sample_part.nc"})
        copy(data, data);
    const fs::path module = place == StrimoModulePlace::AddIns ? "AddIns/strimo.so" : "Modules/strimo.so";
    copy("AddIns/strimo.so", module);
    // The path where the module landed, for example "<folder>/Modules/strimo.so" for Aside.
    return (folder.Path() / module).string();
}

std::string MenuItemText(HMENU menu, int position)
{
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    // Only the type and the item data are asked for first; a null menu, a position outside the
    // menu or a separator gives "".
    if (menu == nullptr || !::GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) ||
        (info.fType & MFT_SEPARATOR) != 0)
        return {};
    // An owner-drawn item keeps its text in the CNewMenuItemData record its item data points at,
    // not in the menu itself.
    if ((info.fType & MFT_OWNERDRAW) != 0) {
        const auto* item = reinterpret_cast<const CNewMenuItemData*>(info.dwItemData);
        return item != nullptr ? item->text : std::string();
    }
    // A plain item's text, cut to 255 characters by the buffer.
    char text[256] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

::testing::AssertionResult RunStrimoCommand(CNuvexApp& app, CMainFrame& frame, IAddin* addin, long command)
{
    // The add-in's command is looked up among the host's commands, and its index past
    // kFirstHostCommandId is the id the frame handles: index 3 is sent as kFirstHostCommandId + 3.
    const int index = app.FindHostCommand(addin, command);
    if (index < 0)
        return ::testing::AssertionFailure() << "the program has no command " << command << " of the add-in";
    frame.SendMessage(WM_COMMAND, kFirstHostCommandId + static_cast<UINT>(index), 0);
    // The idle update lets the bars and panels catch up before the caller looks at them.
    IdleUpdate(frame);
    return ::testing::AssertionSuccess();
}

void ClickAt(CNuvexView& view, double x, double y)
{
    // The model point goes through the view's transform to a view point and then to client pixels,
    // with z taken as 0.
    const POINT client = view.Transform().ClientPointOf(view.Transform().ViewPointOf(CVector3(x, y, 0.0)));
    const LPARAM at = MAKELPARAM(client.x, client.y);
    // The move comes before the press, as a hand makes it; PumpUntilIdle then handles whatever the
    // click queued.
    view.SendMessage(WM_MOUSEMOVE, 0, at);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view.SendMessage(WM_LBUTTONUP, 0, at);
    PumpUntilIdle();
}

::testing::AssertionResult PocketTheSamplePart(CMainFrame& frame, CNuvexView& view)
{
    // The depth is typed before the pick reads it.
    HWND depth = FindVisibleControl(frame.GetSafeHwnd(), kZBottom);
    // With no visible Z Bottom control, the pocket command's panel is not up.
    if (depth == nullptr)
        return ::testing::AssertionFailure() << "the pocket command's panel shows no Z Bottom";
    ::SetWindowTextA(depth, kDepth);
    // The two clicks are opposite corners of the box: (17, 70) at the top left, then (104, 10) at
    // the bottom right.
    ClickAt(view, kPocketBoxLeft, kPocketBoxTop);
    ClickAt(view, kPocketBoxRight, kPocketBoxBottom);
    frame.SendMessage(WM_COMMAND, IDOK, 0);
    IdleUpdate(frame);
    // Success says only that the steps ran; whether the pocket was accepted is left for the caller
    // to check.
    return ::testing::AssertionSuccess();
}

IAddin* StrimoAddin(CNuvexApp& app)
{
    const int index = app.FindAddinByClsid(CLSID_StrimoAddin);
    // The record's add-in pointer is returned as it stands, so it is null again once
    // ReleaseStrimoRecord has run.
    return index < 0 ? nullptr : app.AddinRecords()[static_cast<size_t>(index)].addin;
}

CMainToolBar* ToolbarNamed(CMainFrame& frame, const std::string& name)
{
    // The first toolbar whose window text matches exactly wins.
    for (const auto& bar : frame.Toolbars())
        if (WindowText(bar->GetSafeHwnd()) == name)
            return bar.get();
    return nullptr;
}

RECT ToolbarButtonRect(CNuvexApp& app, CMainToolBar& toolbar, IAddin* addin, long command)
{
    const int index = app.FindHostCommand(addin, command);
    RECT button{};
    // The button's rectangle comes in the toolbar's client coordinates and is turned into screen
    // ones.
    toolbar.GetItemRect(toolbar.CommandToIndex(kFirstHostCommandId + static_cast<UINT>(index)), &button);
    toolbar.ClientToScreen(&button);
    return button;
}

void ReleaseStrimoRecord(CNuvexApp& app)
{
    const int index = app.FindAddinByClsid(CLSID_StrimoAddin);
    if (index < 0)
        return;
    CAddinRecord& record = app.AddinRecords()[static_cast<size_t>(index)];
    // Each pointer is released and then cleared, so a second call finds nulls and releases nothing
    // again.
    if (record.addin != nullptr)
        record.addin->Release();
    if (record.classFactory != nullptr)
        record.classFactory->Release();
    record.addin = nullptr;
    record.classFactory = nullptr;
}

std::string WindowText(HWND window)
{
    // Text longer than 511 characters is cut off; a null window gives "".
    char text[512] = {};
    if (window != nullptr)
        ::GetWindowTextA(window, text, sizeof text);
    return text;
}

HWND FindVisibleControl(HWND root, int id, const char* className)
{
    struct Search {
        int id;
        const char* className;
        HWND found;
    } search{id, className, nullptr};
    ::EnumChildWindows(
        root,
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            // Every descendant of `root` is visited; hidden windows and other ids are passed over.
            if (::GetDlgCtrlID(window) != s->id || !::IsWindowVisible(window))
                return TRUE;
            if (s->className != nullptr) {
                char name[64] = {};
                ::GetClassNameA(window, name, sizeof name);
                if (std::string(name) != s->className)
                    return TRUE;
            }
            s->found = window;
            // Returning FALSE stops the walk, so of several matches the first in enumeration order
            // is returned.
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FileDialog()
{
    HWND active = ::GetActiveWindow();
    // A file dialog is recognised by its name field being a child of the active window.
    return active != nullptr && ::GetDlgItem(active, kFileNameEdit) != nullptr ? active : nullptr;
}

uint64_t ShownChecksum(HWND top, RECT region)
{
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    RECT frame{};
    // When the shown pixels or the window's rectangle cannot be read, the result is 0.
    if (!SdlReadShownPixels(top, &pixels, &width, &height) || !::GetWindowRect(top, &frame))
        return 0;
    uint64_t checksum = 1469598103934665603ull;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            // The region is in screen coordinates and the pixels in the window's, so the window's
            // top left is subtracted: screen x 110 in a window at left 100 is column 10.
            const int px = x - frame.left;
            const int py = y - frame.top;
            // Points outside the shown picture add nothing, so a region lying wholly outside gives
            // the starting value, not 0.
            if (px < 0 || py < 0 || px >= width || py >= height)
                continue;
            // The colour bits of each pixel, with the top byte masked off, are xored into the sum,
            // which is then multiplied, pixel by pixel in row order.
            checksum = (checksum ^ (pixels[static_cast<size_t>(py) * static_cast<size_t>(width) +
                                           static_cast<size_t>(px)] &
                                    0xFFFFFF)) *
                       1099511628211ull;
        }
    }
    return checksum;
}

CNuvexDoc* DocumentAt(CNuvexApp& app, const std::filesystem::path& path)
{
    for (POSITION templates = app.GetFirstDocTemplatePosition(); templates != nullptr;) {
        CDocTemplate* drawings = app.GetNextDocTemplate(templates);
        // Every document of every template is tried, and the first whose path name equals `path`
        // as a filesystem path is returned.
        for (POSITION documents = drawings->GetFirstDocPosition(); documents != nullptr;) {
            auto* document = dynamic_cast<CNuvexDoc*>(drawings->GetNextDoc(documents));
            if (document != nullptr && std::filesystem::path(static_cast<const char*>(document->GetPathName())) == path)
                return document;
        }
    }
    return nullptr;
}

CNuvexView* FirstView(CNuvexDoc* document)
{
    if (document == nullptr)
        return nullptr;
    POSITION position = document->GetFirstViewPosition();
    return dynamic_cast<CNuvexView*>(document->GetNextView(position));
}

HWND FindPageTab(HWND root, const std::string& page, RECT* tab)
{
    struct Search {
        std::string page;
        RECT* tab;
        HWND found;
    } search{page, tab, nullptr};
    ::EnumChildWindows(
        root,
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char name[64] = {};
            ::GetClassNameA(window, name, sizeof name);
            // Only visible tab controls are searched; each of their tabs' text is read into a
            // 64-character buffer and compared with `page`.
            if (std::string(name) != WC_TABCONTROLA || !::IsWindowVisible(window))
                return TRUE;
            const auto count = static_cast<int>(::SendMessageA(window, TCM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[64] = {};
                TCITEMA item{};
                item.mask = TCIF_TEXT;
                item.pszText = text;
                item.cchTextMax = sizeof text;
                ::SendMessageA(window, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                if (s->page != text)
                    continue;
                ::SendMessageA(window, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s->tab));
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND DroppedList()
{
    struct Search {
        HWND found;
    } search{nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            char name[64] = {};
            ::GetClassNameA(window, name, sizeof name);
            // "ComboLBox" is the class of a combo box's dropped list; only top-level windows are
            // walked, and the first visible one is returned.
            if (std::string(name) == "ComboLBox" && ::IsWindowVisible(window)) {
                reinterpret_cast<Search*>(param)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
