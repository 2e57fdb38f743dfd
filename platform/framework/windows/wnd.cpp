// CWnd: creation, subclassing and destruction. The framework's window
// procedure and the message-map dispatch live in wnd_dispatch.cpp.
#include "platform/framework/windows/wnd.h"

#include <set>
#include <string>
#include <vector>

#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/dc.h"
#include "platform/framework/windows/gdiobj.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/windows/wnd_state.h"

const char* const kAfxWnd = "AfxWnd";
const char* const kAfxFrameOrView = "AfxFrameOrView";

namespace nuvex::framework {

WndState& State()
{
    static WndState state;
    return state;
}

} // namespace nuvex::framework

namespace {

using nuvex::framework::State;
using nuvex::framework::WndState;

WNDPROC ProcOf(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)); }

// Puts the framework's procedure in front of `hwnd`'s and returns the one it
// had (null when it already was the framework's).
WNDPROC InstallFrameworkProc(HWND hwnd)
{
    WNDPROC old = ProcOf(hwnd);
    if (old == &CWnd::AfxWndProc) {
        return nullptr;
    }
    SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::AfxWndProc));
    return old;
}

// Attaches the window being created at its first creation message, before
// its procedure sees it, so the object handles WM_NCCREATE and WM_CREATE.
LRESULT CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    WndState& state = State();
    if (code == HC_ACTION && state.creating != nullptr) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if ((cwp->message == WM_GETMINMAXINFO || cwp->message == WM_NCCREATE) &&
            CWnd::FromHandlePermanent(cwp->hwnd) == nullptr) {
            CWnd* wnd = state.creating;
            state.creating = nullptr;
            wnd->Attach(cwp->hwnd);
            wnd->SubclassWindow(nullptr);
        }
    }
    return CallNextHookEx(state.createHook, code, wParam, lParam);
}

// Registers `name` with the framework's procedure when the window system
// does not know it (a fresh window system forgets every class).
void EnsureClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background, HICON icon)
{
    WNDCLASSA existing{};
    if (GetClassInfoA(nullptr, name, &existing)) {
        return;
    }
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = &CWnd::AfxWndProc;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

} // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::~CWnd()
{
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        DestroyWindow();
    }
    Detach();
}

// Creation --------------------------------------------------------------------

LPCSTR CWnd::AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    static std::set<std::string> names;
    char name[96];
    snprintf(name, sizeof name, "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
             static_cast<void*>(background), static_cast<void*>(icon));
    const std::string& stored = *names.insert(name).first;
    EnsureClass(stored.c_str(), classStyle, cursor, background, icon);
    return stored.c_str();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (cs.lpszClass == nullptr) {
        EnsureClass(kAfxWnd, CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
        cs.lpszClass = kAfxWnd;
    } else if (std::string_view(cs.lpszClass) == kAfxFrameOrView) {
        EnsureClass(kAfxFrameOrView, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadCursorA(nullptr, IDC_ARROW),
                    GetSysColorBrush(COLOR_WINDOW), nullptr);
    } else if (std::string_view(cs.lpszClass) == kAfxWnd) {
        EnsureClass(kAfxWnd, CS_DBLCLKS, LoadCursorA(nullptr, IDC_ARROW), nullptr, nullptr);
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  void* context)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param)
{
    if (m_hWnd != nullptr) {
        return FALSE;
    }
    CREATESTRUCTA cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.lpCreateParams = param;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // 1. Hook the creation so the first creation message attaches this
    //    object (nested creations from WM_CREATE handlers stack).
    WndState& state = State();
    CWnd* const outer = state.creating;
    HookWindowCreate(this);
    // 2. Create; the window's messages reach WindowProc from the first.
    HWND hwnd = CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y,
                                cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // 3. Unhook when the outermost creation ends.
    const bool attachedHere = UnhookWindowCreate() != FALSE;
    state.creating = outer;
    if (hwnd == nullptr) {
        // A refused window went through WM_NCDESTROY, which detached this
        // object; one that never reached it is not attached.
        return FALSE;
    }
    if (!attachedHere && m_hWnd == nullptr) {
        Attach(hwnd);
        SubclassWindow(nullptr);
    }
    return m_hWnd == hwnd ? TRUE : FALSE;
}

void CWnd::HookWindowCreate(CWnd* wnd)
{
    WndState& state = State();
    state.creating = wnd;
    if (state.createDepth++ == 0) {
        state.createHook = SetWindowsHookExA(WH_CALLWNDPROC, &CreationHook, nullptr, 0);
    }
}

BOOL CWnd::UnhookWindowCreate()
{
    WndState& state = State();
    if (state.createDepth > 0 && --state.createDepth == 0) {
        UnhookWindowsHookEx(state.createHook);
        state.createHook = nullptr;
    }
    const BOOL attached = state.creating == nullptr ? TRUE : FALSE;
    state.creating = nullptr;
    return attached;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    // A null handle subclasses the window this object is attached to.
    if (hwnd != nullptr && !Attach(hwnd)) {
        return FALSE;
    }
    if (m_hWnd == nullptr) {
        return FALSE;
    }
    PreSubclassWindow();
    WNDPROC old = InstallFrameworkProc(m_hWnd);
    if (old != nullptr) {
        m_pfnSuper = old;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    if (parent == nullptr || parent->m_hWnd == nullptr) {
        return FALSE;
    }
    HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return item != nullptr ? SubclassWindow(item) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd != nullptr && m_pfnSuper != nullptr) {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

BOOL CWnd::DestroyWindow()
{
    HWND hwnd = m_hWnd;
    if (hwnd == nullptr) {
        return FALSE;
    }
    // The framework's procedure detaches (and maybe deletes) the object at
    // WM_NCDESTROY, also when another procedure subclassed the window on
    // top of it and passes the message on; so after the destruction this
    // object is touched only while the handle map still holds it.
    const bool mapped = FromHandlePermanent(hwnd) == this;
    const BOOL destroyed = ::DestroyWindow(hwnd);
    if (mapped ? FromHandlePermanent(hwnd) == this : m_hWnd == hwnd) {
        Detach();
    }
    return destroyed;
}

void CWnd::PostNcDestroy() {}
