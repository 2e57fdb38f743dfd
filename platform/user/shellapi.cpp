// Files dropped from the desktop: the handles of the drops and how a drop
// reaches the window that accepts it.
#include "platform/user/shellapi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>

#include "platform/user/messages.h"
#include "platform/user/winuser.h"

// Holds a drop's file names and where they fell in the receiving window's client coordinates; from
// Post until DragFinish, its entry in Drops owns it.
struct HDROP__ {
    std::vector<std::string> files;
    POINT point{};
    BOOL inClient = FALSE;
};

namespace {

// The drops handed out and not yet finished: a handle not in here is never
// read (a stale or made-up wParam).
std::mutex g_dropsMutex;
std::set<HDROP>& Drops()
{
    static std::set<HDROP> drops;
    return drops;
}

// Every query checks the handle here first, so a handle already finished or never posted reads as
// unknown.
bool Known(HDROP drop)
{
    std::lock_guard lock(g_dropsMutex);
    return drop != nullptr && Drops().count(drop) != 0;
}

// Climbs from the window through its parents while each is a child and stops at the first
// top-level window; null when none on the way accepts files.
HWND AcceptingWindow(HWND window)
{
    for (HWND at = window; at != nullptr; at = GetParent(at)) {
        if ((GetWindowLongA(at, GWL_EXSTYLE) & static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)) != 0) {
            return at;
        }
        if ((GetWindowLongA(at, GWL_STYLE) & static_cast<LONG_PTR>(WS_CHILD)) == 0) {
            break;
        }
    }
    return nullptr;
}

// Registers the handle before posting so the receiver can query it at once. If posting fails, the
// handle is removed and the unique_ptr frees it; otherwise release leaves it to DragFinish.
BOOL Post(HWND target, POINT screen, const std::vector<std::string>& files)
{
    if (target == nullptr || files.empty()) {
        return FALSE;
    }
    auto drop = std::make_unique<HDROP__>();
    drop->files = files;
    POINT client = screen;
    ScreenToClient(target, &client);
    RECT area{};
    GetClientRect(target, &area);
    drop->point = client;
    drop->inClient = PtInRect(&area, client);
    HDROP handle = drop.get();
    {
        std::lock_guard lock(g_dropsMutex);
        Drops().insert(handle);
    }
    if (PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(handle), 0) == FALSE) {
        std::lock_guard lock(g_dropsMutex);
        Drops().erase(handle);
        return FALSE;
    }
    drop.release();
    return TRUE;
}

} // namespace

void DragAcceptFiles(HWND window, BOOL accept)
{
    if (!IsWindow(window)) {
        return;
    }
    const LONG_PTR style = GetWindowLongA(window, GWL_EXSTYLE);
    const LONG_PTR flag = static_cast<LONG_PTR>(WS_EX_ACCEPTFILES);
    SetWindowLongA(window, GWL_EXSTYLE, accept ? (style | flag) : (style & ~flag));
}

// A seven-character name with size 5 gets four characters and a zero, answering 4; without a
// buffer it answers 7.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size)
{
    if (!Known(drop)) {
        return 0;
    }
    if (index == 0xFFFFFFFFu) {
        return static_cast<UINT>(drop->files.size());
    }
    if (index >= drop->files.size()) {
        return 0;
    }
    const std::string& name = drop->files[index];
    if (file == nullptr || size == 0) {
        return static_cast<UINT>(name.size());
    }
    const size_t copied = std::min<size_t>(name.size(), size - 1);
    std::memcpy(file, name.data(), copied);
    file[copied] = '\0';
    return static_cast<UINT>(copied);
}

BOOL DragQueryPoint(HDROP drop, POINT* point)
{
    if (!Known(drop) || point == nullptr) {
        return FALSE;
    }
    *point = drop->point;
    return drop->inClient;
}

// Erasing under the lock decides which call deletes, so finishing a handle twice deletes it once.
void DragFinish(HDROP drop)
{
    {
        std::lock_guard lock(g_dropsMutex);
        if (drop == nullptr || Drops().erase(drop) == 0) {
            return;
        }
    }
    delete drop;
}

BOOL DropFilesAt(POINT screen, const std::vector<std::string>& files)
{
    return Post(AcceptingWindow(WindowFromPoint(screen)), screen, files);
}

// The middle is turned into screen coordinates because Post turns it back into client ones.
BOOL DropFilesOn(HWND window, const std::vector<std::string>& files)
{
    HWND target = AcceptingWindow(window);
    if (target == nullptr) {
        return FALSE;
    }
    RECT area{};
    GetClientRect(target, &area);
    POINT middle{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ClientToScreen(target, &middle);
    return Post(target, middle, files);
}
