// Window creation and destruction with their message sequences, the long
// values, text and properties. The relations between windows live in
// window_relations.cpp.
#include <algorithm>
#include <cstring>

#include "platform/base/boundary.h"
#include "platform/user/window_system.h"

namespace nuvex::user {
namespace {

// Mirrors the layout handed in lParam with WM_STYLECHANGING and WM_STYLECHANGED; a handler may
// rewrite styleNew during WM_STYLECHANGING, and SetWindowLongPtrA stores that rewritten value.
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

// Z-order insertion of a new window among its siblings: children go below
// their older siblings (creation order is tab order), top-level windows on
// top of the non-topmost ones.
void InsertNew(Window* parent, Window* w)
{
    auto& list = parent->children;
    // Under any other parent a new window goes to the back of the list, after its older siblings.
    if (parent != System().Desktop()) {
        list.push_back(w);
        return;
    }
    auto at = list.begin();
    // The front of the desktop's list is the top of the z-order: a topmost window goes first, any
    // other skips the run of topmost ones; for [T1, T2, N1] a new non-topmost N2 gives [T1, T2,
    // N2, N1].
    if ((w->exStyle & WS_EX_TOPMOST) == 0) {
        while (at != list.end() && ((*at)->exStyle & WS_EX_TOPMOST) != 0) {
            ++at;
        }
    }
    list.insert(at, w);
}

// Builds the key a property is stored under: string names pass through Lower; integer names below
// 0xC000 become "#" and the number; atoms from 0xC000 up use their registered name, so the atom
// and its string find the same property, or "#atom" and the number when not registered.
std::string PropKey(LPCSTR name)
{
    if (UserIsIntName(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        if (atom >= 0xC000) {
            auto& atoms = System().atoms;
            auto it = atoms.find(atom);
            return it != atoms.end() ? Lower(it->second.name) : std::string("#atom").append(std::to_string(atom));
        }
        return std::string("#").append(std::to_string(atom));
    }
    return Lower(name);
}

// WM_DESTROY to the window, then to its children, parent first.
void SendDestroy(HWND hwnd)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return;
    }
    // Marked before WM_DESTROY so that a handler calling DestroyWindow on it gets FALSE and
    // CreateWindowExA refuses it as a parent.
    w->destroying = true;
    Send(hwnd, WM_DESTROY, 0, 0);
    // The handler may have freed the window; W then yields null and the walk stops.
    w = W(hwnd);
    if (w == nullptr) {
        return;
    }
    // Handles are copied first because handlers run during the recursion can add or remove
    // children.
    std::vector<HWND> children;
    for (Window* child : w->children) {
        children.push_back(child->handle);
    }
    for (HWND child : children) {
        SendDestroy(child);
    }
}

// WM_NCDESTROY from the children up, then the window's state is freed.
void FreeWindow(HWND hwnd)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return;
    }
    w->destroying = true;
    std::vector<HWND> children;
    for (Window* child : w->children) {
        children.push_back(child->handle);
    }
    for (HWND child : children) {
        // Children are freed first, so WM_NCDESTROY travels from the deepest window up.
        FreeWindow(child);
    }
    Send(hwnd, WM_NCDESTROY, 0, 0);
    w = W(hwnd);
    if (w == nullptr) {
        return;
    }
    WindowSystem& system = System();
    // Every system-wide reference to the window is cleared, so nothing still names it after
    // Forget.
    KillWindowTimers(hwnd);
    if (system.focus == hwnd) {
        system.focus = nullptr;
    }
    if (system.capture == hwnd) {
        system.capture = nullptr;
    }
    if (system.active == hwnd) {
        system.active = nullptr;
    }
    if (system.locked == hwnd) {
        system.locked = nullptr;
    }
    for (auto it = system.dcs.begin(); it != system.dcs.end(); ++it) {
        if (it->second.hwnd == hwnd) {
            it->second.hwnd = nullptr; // the DC outlives the window; ReleaseDC frees it
        }
    }
    // Messages posted to the window die with it.
    auto& queue = system.queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [hwnd](const MSG& m) { return m.hwnd == hwnd; }),
                queue.end());
    // Owned windows lose their owner (they were destroyed first).
    for (Window* top : system.Desktop()->children) {
        if (top->owner == w) {
            top->owner = nullptr;
        }
    }
    // A child's HMENU argument is kept as its id at creation, so only top-level windows without
    // WS_CHILD have a menu to free here.
    if (IsTopLevel(w) && (w->style & WS_CHILD) == 0 && w->menu != nullptr) {
        DestroyWindowMenu(w->menu);
    }
    if (w->systemMenu != nullptr) {
        DestroyWindowMenu(w->systemMenu);
    }
    // Taken out of its parent's list, and the class count drops to match the increment in
    // CreateWindowExA.
    Unlink(w);
    if (w->windowClass != nullptr) {
        --w->windowClass->windowCount;
    }
    // Last step: from here W(hwnd) yields null for this handle.
    system.Forget(hwnd);
}

// The maximised place lets the sizing frame hang off the work area on every side; with a 4-pixel
// frame and a 1600 x 970 work area it is 1608 x 978 at -4, -4, the {-4, -4, 1604, 974} the tests
// expect.
MINMAXINFO DefaultMinMax()
{
    MINMAXINFO info{};
    const int frame = GetSystemMetrics(SM_CXFRAME);
    const RECT area = System().workArea;
    info.ptMaxSize = {Width(area) + 2 * frame, Height(area) + 2 * frame};
    info.ptMaxPosition = {area.left - frame, area.top - frame};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
    return info;
}

} // namespace

// Removes the window from its parent's child list; a window without a parent is left as it is.
void Unlink(Window* w)
{
    if (w->parent != nullptr) {
        auto& list = w->parent->children;
        list.erase(std::remove(list.begin(), list.end(), w), list.end());
    }
}

} // namespace nuvex::user

using namespace nuvex::user;

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parentHandle, HMENU menu, HINSTANCE instance, LPVOID param)
{
    WindowSystem& system = System();
    WindowClass* cls = system.FindClass(className);
    // An unregistered class fails before any window exists.
    if (cls == nullptr) {
        return nullptr;
    }
    Window* parent = nullptr;
    Window* owner = nullptr;
    // A child needs a live parent that is not being destroyed.
    if ((style & WS_CHILD) != 0) {
        parent = W(parentHandle);
        if (parent == nullptr || parent->destroying) {
            return nullptr;
        }
    } else {
        parent = system.Desktop();
        // Any other window has the desktop as parent; a given handle other than HWND_MESSAGE makes
        // that window's top-level ancestor the owner, and an invalid one fails.
        if (parentHandle != nullptr && parentHandle != HWND_MESSAGE) {
            Window* given = W(parentHandle);
            if (given == nullptr) {
                return nullptr;
            }
            owner = TopLevelOf(given);
        }
    }
    const bool topLevel = parent == system.Desktop();
    // Overlapped means top-level without WS_POPUP; popups and children keep their styles as given.
    const bool overlapped = topLevel && (style & WS_POPUP) == 0;
    if (overlapped) {
        // Overlapped windows always have a caption and clip their siblings.
        style |= WS_CLIPSIBLINGS | WS_CAPTION;
        exStyle |= WS_EX_WINDOWEDGE;
    }
    // Overlapped windows without a place of their own start at the work
    // area's corner, three quarters of its size.
    if (x == CW_USEDEFAULT) {
        // A non-overlapped window with CW_USEDEFAULT x starts at x 0 and keeps its y, unless that
        // too is CW_USEDEFAULT, which the check below turns to 0.
        x = overlapped ? static_cast<int>(system.workArea.left) : 0;
        y = overlapped ? static_cast<int>(system.workArea.top) : y;
    }
    if (width == CW_USEDEFAULT) {
        // With a 1280 x 800 work area this gives 960 x 600; a non-overlapped window with
        // CW_USEDEFAULT width gets 0 by 0.
        width = overlapped ? Width(system.workArea) * 3 / 4 : 0;
        height = overlapped ? Height(system.workArea) * 3 / 4 : 0;
    }
    if (y == CW_USEDEFAULT) {
        y = 0;
    }

    auto owned = std::make_unique<Window>();
    owned->handle = system.NewWindowHandle();
    owned->windowClass = cls;
    // A visible window made maximised takes its maximised place when it is
    // shown at the end of its creation: until then it is not maximised.
    owned->style = style & ~(WS_VISIBLE | ((style & WS_VISIBLE) != 0 ? WS_MAXIMIZE : 0));
    owned->exStyle = exStyle;
    owned->proc = cls->proc;
    owned->parent = parent;
    owned->owner = owner;
    owned->instance = instance;
    // The class's extra bytes start zeroed; the long getters and setters read and write within
    // them.
    owned->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    // A child keeps the HMENU argument as its id (GWLP_ID, GetDlgItem); only top-level windows
    // keep it as a menu.
    if (topLevel) {
        owned->menu = menu;
    } else {
        owned->id = reinterpret_cast<LONG_PTR>(menu);
    }
    // The system owns the window from here; any handler may destroy it, so every Send below is
    // followed by a fresh lookup.
    Window* w = system.Adopt(std::move(owned));
    HWND hwnd = w->handle;
    ++cls->windowCount;
    InsertNew(parent, w);

    // Sizable or overlapped top-level windows hear WM_GETMINMAXINFO and are clamped to its track
    // sizes; std::max keeps the upper bound no lower than the lower one, as std::clamp needs. A
    // width of 50 with a 112 minimum becomes 112.
    if (topLevel && ((style & WS_THICKFRAME) != 0 || overlapped)) {
        MINMAXINFO info = DefaultMinMax();
        Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        if ((style & WS_THICKFRAME) != 0 || overlapped) {
            width = std::clamp(width, static_cast<int>(info.ptMinTrackSize.x),
                               std::max(static_cast<int>(info.ptMinTrackSize.x), static_cast<int>(info.ptMaxTrackSize.x)));
            height = std::clamp(height, static_cast<int>(info.ptMinTrackSize.y),
                                std::max(static_cast<int>(info.ptMinTrackSize.y), static_cast<int>(info.ptMaxTrackSize.y)));
        }
    }
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    // Negative sizes become 0; rect is in parent coordinates, and the client fills the whole
    // window until WM_NCCALCSIZE says otherwise.
    width = std::max(width, 0);
    height = std::max(height, 0);
    w->rect = {x, y, x + width, y + height};
    w->normalRect = w->rect;
    w->client = {0, 0, width, height};
    ResizeSurface(w);

    // Fields follow CREATESTRUCTA's order (create params, instance, menu, parent, cy, cx, y, x,
    // style, name, class, exstyle); this style still has WS_VISIBLE and the overlapped additions.
    CREATESTRUCTA cs{param, instance, menu, parentHandle, height, width, y, x, static_cast<LONG>(style),
                     windowName, className, exStyle};
    // A refused WM_NCCREATE frees the window with WM_NCDESTROY only; no WM_DESTROY is sent.
    if (Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0) {
        FreeWindow(hwnd);
        return nullptr;
    }
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    RECT calc = w->rect;
    // The procedure turns the window rectangle into the client rectangle, both in parent
    // coordinates; client keeps it relative to the window, so calc.left 104 for a window at 100
    // gives client.left 4.
    Send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    w->client = {calc.left - w->rect.left, calc.top - w->rect.top, calc.right - w->rect.left,
                 calc.bottom - w->rect.top};
    // WM_CREATE returning -1 runs the full destroy sequence, WM_DESTROY then WM_NCDESTROY.
    if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (W(hwnd) != nullptr) {
            SendDestroy(hwnd);
            FreeWindow(hwnd);
        }
        return nullptr;
    }
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    // Set only after both create messages succeeded, before the first WM_SIZE and WM_MOVE.
    w->created = true;
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(Width(w->client)), static_cast<WORD>(Height(w->client))));
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    // WM_MOVE carries the client origin in parent coordinates: 104, 123 for a window at 100, 100
    // whose client starts at 4, 23.
    Send(hwnd, WM_MOVE, 0,
         MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left), static_cast<WORD>(w->rect.top + w->client.top)));
    if ((w = W(hwnd)) == nullptr) {
        return nullptr;
    }
    if ((style & (WS_VISIBLE | WS_MAXIMIZE)) == WS_MAXIMIZE && topLevel) {
        // A hidden top-level window made maximised takes its maximised place
        // now, so that showing it later shows it maximised; the given
        // rectangle stays its restored place.
        const RECT target = MaximisedRect(hwnd);
        if ((w = W(hwnd)) == nullptr) {
            return nullptr;
        }
        SetWindowPos(hwnd, nullptr, target.left, target.top, Width(target), Height(target),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if ((w = W(hwnd)) == nullptr) {
            return nullptr;
        }
        // SetWindowPos has just moved the window, so its restored place is set back to the given
        // rectangle; 50, 60 and 400 x 300 restore to {50, 60, 450, 360}.
        w->normalRect = RECT{x, y, x + width, y + height};
        Send(hwnd, WM_SIZE, SIZE_MAXIMIZED,
             MAKELPARAM(static_cast<WORD>(Width(w->client)), static_cast<WORD>(Height(w->client))));
        if ((w = W(hwnd)) == nullptr) {
            return nullptr;
        }
    }
    if ((style & WS_VISIBLE) != 0) {
        // SW_SHOW activates the new window; a maximised one is shown with SW_SHOWMAXIMIZED, and
        // WS_EX_NOACTIVATE picks SW_SHOWNA so it stays inactive.
        int command = SW_SHOW;
        if ((style & WS_MAXIMIZE) != 0) {
            command = SW_SHOWMAXIMIZED;
        } else if ((exStyle & WS_EX_NOACTIVATE) != 0) {
            command = SW_SHOWNA;
        }
        ShowWindow(hwnd, command);
    }
    // The window may be destroyed while being shown; the caller then gets null.
    return W(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd)
{
    WindowSystem& system = System();
    Window* w = W(hwnd);
    // The desktop cannot be destroyed, and a window already on its way out returns FALSE, so
    // nested calls from handlers stop here.
    if (w == nullptr || w == system.Desktop() || w->destroying) {
        return FALSE;
    }
    w->destroying = true;
    // Owned windows go first.
    std::vector<HWND> owned;
    // Owned top-level windows are collected first because destroying them changes the desktop's
    // list.
    for (Window* top : system.Desktop()->children) {
        if (top->owner == w) {
            owned.push_back(top->handle);
        }
    }
    for (HWND o : owned) {
        DestroyWindow(o);
    }
    if ((w = W(hwnd)) == nullptr) {
        return TRUE;
    }
    if ((w->style & WS_VISIBLE) != 0) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if ((w = W(hwnd)) == nullptr) {
        return TRUE;
    }
    OnWindowHiddenOrGone(w, WindowLeaving::Destroyed);
    // WM_DESTROY goes parent first, then WM_NCDESTROY children first, and only then is the state
    // freed.
    SendDestroy(hwnd);
    FreeWindow(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    Window* w = W(hwnd);
    return w != nullptr ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = W(hwnd);
    return w != nullptr && IsReallyVisible(w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = W(hwnd);
    return w != nullptr && (w->style & WS_DISABLED) == 0 ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    const BOOL wasDisabled = (w->style & WS_DISABLED) != 0 ? TRUE : FALSE;
    // Asking for the state it already has returns at once without WM_ENABLE; the result is always
    // the old disabled flag, so enabling an enabled window returns FALSE.
    if ((enable != FALSE) == (wasDisabled == FALSE)) {
        return wasDisabled;
    }
    if (enable != FALSE) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        WindowSystem& system = System();
        // A disabled window gives up the focus (its own or a descendant's) and the mouse capture.
        if (system.focus == hwnd || IsChild(hwnd, system.focus)) {
            SetFocus(nullptr);
        }
        if (system.capture == hwnd) {
            ReleaseCapture();
        }
    }
    Send(hwnd, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsIconic(HWND hwnd)
{
    Window* w = W(hwnd);
    return w != nullptr && (w->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd)
{
    Window* w = W(hwnd);
    return w != nullptr && (w->style & WS_MAXIMIZE) != 0 ? TRUE : FALSE;
}

HWND GetDesktopWindow() { return System().Desktop()->handle; }

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index)
{
    Window* w = W(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Named indexes are negative and tried first; other indexes are byte offsets into the extra
    // bytes.
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    // For a top-level window the ID slot holds its menu.
    case GWLP_ID: return IsTopLevel(w) ? reinterpret_cast<LONG_PTR>(w->menu) : w->id;
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: break;
    }
    if (index < 0) {
        return 0;
    }
    const size_t at = static_cast<size_t>(index);
    // A full LONG_PTR is read where it fits, else a LONG; with an 8-byte LONG_PTR, 4-byte LONG and
    // 12 extra bytes, offset 4 reads 8 bytes, offset 8 reads 4, and offset 12 gives 0.
    if (at + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR value = 0;
        std::memcpy(&value, w->extra.data() + at, sizeof value);
        return value;
    }
    if (at + sizeof(LONG) <= w->extra.size()) {
        LONG value = 0;
        std::memcpy(&value, w->extra.data() + at, sizeof value);
        return value;
    }
    return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = W(hwnd);
    if (w == nullptr || w == System().Desktop()) {
        return 0;
    }
    // The old value comes from the getter, so each case returns what GetWindowLongPtrA gave before
    // the change.
    const LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // A null procedure is ignored, though the old one is still returned.
        if (value != 0) {
            w->proc = reinterpret_cast<WNDPROC>(value);
        }
        return old;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); return old;
    case GWLP_HWNDPARENT:
        // For a top-level window the owner becomes the given window's top-level ancestor, or none;
        // for a child nothing changes.
        if (IsTopLevel(w)) {
            Window* owner = W(reinterpret_cast<HWND>(value));
            w->owner = owner != nullptr ? TopLevelOf(owner) : nullptr;
        }
        return old;
    case GWLP_ID:
        if (IsTopLevel(w)) {
            w->menu = reinterpret_cast<HMENU>(value);
        } else {
            w->id = value;
        }
        return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        // WPARAM tells which of the two style words changes; whatever styleNew holds after the
        // handler is stored.
        Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        if ((w = W(hwnd)) == nullptr) {
            return old;
        }
        (index == GWL_STYLE ? w->style : w->exStyle) = change.styleNew;
        Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        return old;
    }
    case GWLP_USERDATA: w->userData = value; return old;
    default: break;
    }
    if (index < 0) {
        return 0;
    }
    const size_t at = static_cast<size_t>(index);
    // Writes follow the getter's size rules; an offset where not even a LONG fits writes nothing
    // and returns 0.
    if (at + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(w->extra.data() + at, &value, sizeof value);
        return old;
    }
    if (at + sizeof(LONG) <= w->extra.size()) {
        const LONG narrow = static_cast<LONG>(value);
        std::memcpy(w->extra.data() + at, &narrow, sizeof narrow);
        return old;
    }
    return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return proc != nullptr ? CallProcedure(proc, hwnd, msg, wParam, lParam) : 0;
}

int GetDlgCtrlID(HWND hwnd)
{
    Window* w = W(hwnd);
    // Top-level windows have no control ID and give 0.
    return w != nullptr && !IsTopLevel(w) ? static_cast<int>(w->id) : 0;
}

HWND GetDlgItem(HWND parent, int id)
{
    Window* p = W(parent);
    if (p == nullptr) {
        return nullptr;
    }
    // Only direct children are searched, in list order, and the first with a matching id wins.
    for (Window* child : p->children) {
        if (static_cast<int>(child->id) == id) {
            return child->handle;
        }
    }
    return nullptr;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text)
{
    if (W(hwnd) == nullptr) {
        return FALSE;
    }
    // The text goes through WM_SETTEXT, so where it is kept and the result depend on the window's
    // procedure.
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    // Emptied first, so a missing window or a procedure that writes nothing leaves an empty
    // string; size goes along as WPARAM.
    buffer[0] = '\0';
    if (W(hwnd) == nullptr) {
        return 0;
    }
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthA(HWND hwnd)
{
    if (W(hwnd) == nullptr) {
        return 0;
    }
    return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE data)
{
    Window* w = W(hwnd);
    if (w == nullptr || name == nullptr) {
        return FALSE;
    }
    // An existing entry with the same key is overwritten, otherwise a new one is appended.
    std::string key = PropKey(name);
    for (auto& [k, v] : w->props) {
        if (k == key) {
            v = data;
            return TRUE;
        }
    }
    w->props.emplace_back(key, data);
    return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name)
{
    Window* w = W(hwnd);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    std::string key = PropKey(name);
    for (auto& [k, v] : w->props) {
        if (k == key) {
            return v;
        }
    }
    // A missing property and one stored as null both give nullptr.
    return nullptr;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name)
{
    Window* w = W(hwnd);
    if (w == nullptr || name == nullptr) {
        return nullptr;
    }
    std::string key = PropKey(name);
    for (auto it = w->props.begin(); it != w->props.end(); ++it) {
        if (it->first == key) {
            // The removed value is returned so the caller can free what it names.
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    }
    return nullptr;
}
