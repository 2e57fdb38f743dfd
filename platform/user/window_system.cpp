// The window system instance: handles, classes (with the system classes),
// atoms and registered messages. The desktop's metrics, colours,
// parameters and monitor live in desktop_metrics.cpp.
#include "platform/user/window_system.h"

#include "platform/gdi/gdi.h"
#include "platform/user/dialog.h"
#include "platform/user/menu_model.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace nuvex::user {
// This is declared early so that System() can register the built-in classes when it first creates
// the instance.
void RegisterSystemClasses(WindowSystem& system);

namespace {

// This slot holds the one live window system. System() creates it lazily, and ResetWindowSystem
// replaces it outright.
std::unique_ptr<WindowSystem>& Current()
{
    static std::unique_ptr<WindowSystem> instance;
    return instance;
}

// GDI is given this function so that GDI drawing reads the window system's current colours through
// GetSysColor.
COLORREF CurrentSysColor(int index) { return GetSysColor(index); }

LRESULT SystemClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Who a class belongs to: the window system's own classes cannot be
// unregistered.
enum class ClassOwner : uint8_t { Program, System };

// The class is stored under its lowercased name, so lookups ignore case. Storing under an existing
// key destroys the previous class object. Each call adds a reference to the name's atom. The
// cursor defaults to the arrow until a caller overrides it.
WindowClass* AddClass(WindowSystem& system, const std::string& name, UINT style, WNDPROC proc, int windowExtra,
                      HBRUSH background, ClassOwner owner)
{
    const bool isSystem = owner == ClassOwner::System;
    auto cls = std::make_unique<WindowClass>();
    cls->name = name;
    cls->style = style;
    cls->proc = proc;
    cls->windowExtra = windowExtra;
    cls->background = background;
    cls->system = isSystem;
    cls->cursor = LoadCursorA(nullptr, IDC_ARROW);
    cls->atom = GlobalAddAtomA(name.c_str());
    WindowClass* raw = cls.get();
    system.classes[Lower(name)] = std::move(cls);
    return raw;
}

// A function-local static is initialised on first use. This lets registrars be added from other
// files' static initialisers, whatever order those run in.
std::vector<SystemClassRegistrar>& Registrars()
{
    static std::vector<SystemClassRegistrar> registrars;
    return registrars;
}

// Entries collected here are applied only when RegisterSystemClasses runs. Entries added after a
// system exists take effect at the next ResetWindowSystem.
std::vector<SystemClassEntry>& FamilyClasses()
{
    static std::vector<SystemClassEntry> entries;
    return entries;
}

} // namespace

void AddSystemClassEntries(const SystemClassEntry* entries, size_t count)
{
    FamilyClasses().insert(FamilyClasses().end(), entries, entries + count);
}

// The instance is stored before classes are registered. A registrar that calls System() then gets
// this instance instead of recursing into a second creation.
WindowSystem& System()
{
    auto& current = Current();
    if (!current) {
        current = std::make_unique<WindowSystem>();
        RegisterSystemClasses(*current);
        GdiSetSysColorSource(CurrentSysColor);
        GdiSetScreenSize(current->screenWidth, current->screenHeight);
    }
    return *current;
}

std::string Lower(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        // std::tolower is undefined for negative char values, so each byte goes through unsigned
        // char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

WindowSystem::WindowSystem()
{
    for (int i = 0; i < kSysColorCount; ++i) {
        sysColors[i] = GdiClassicSysColor(i);
    }
    auto desktop = std::make_unique<Window>();
    // The desktop is the first window adopted. Its rectangle uses the default screen size, which
    // ResetWindowSystem may change right after.
    desktop->handle = NewWindowHandle();
    desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
    desktop->rect = {0, 0, screenWidth, screenHeight};
    desktop->client = desktop->rect;
    desktop->created = true;
    m_desktop = Adopt(std::move(desktop));
    // The screen holds one zero-initialised entry per pixel, in rows of screenWidth.
    screenPixels.assign(static_cast<size_t>(screenWidth) * screenHeight, 0);
}

WindowSystem::~WindowSystem()
{
    // System brushes are created on demand, so only the slots that were filled are deleted.
    for (HBRUSH& brush : sysBrushes) {
        if (brush != nullptr) {
            DeleteObject(brush);
            brush = nullptr;
        }
    }
}

Window* WindowSystem::Find(HWND hwnd) const
{
    auto it = m_windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == m_windows.end() ? nullptr : it->second.get();
}

// Handles advance by 4 and are never recycled. Forget erases the map entry, but the counter only
// grows, so a stale handle finds nothing.
HWND WindowSystem::NewWindowHandle()
{
    HWND hwnd = reinterpret_cast<HWND>(m_nextHandle);
    m_nextHandle += 4;
    return hwnd;
}

// The map owns the window. The returned raw pointer stays valid until Forget erases that handle.
Window* WindowSystem::Adopt(std::unique_ptr<Window> window)
{
    Window* raw = window.get();
    m_windows[reinterpret_cast<uintptr_t>(raw->handle)] = std::move(window);
    return raw;
}

void WindowSystem::Forget(HWND hwnd) { m_windows.erase(reinterpret_cast<uintptr_t>(hwnd)); }

WindowClass* WindowSystem::FindClass(LPCSTR name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    std::string key;
    // An integer name is matched against class atoms by a linear scan over all classes. A string
    // name is matched by its lowercased key.
    if (UserIsIntName(name)) {
        auto atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (const auto& [k, cls] : classes) {
            if (cls->atom == atom) {
                return cls.get();
            }
        }
        return nullptr;
    }
    auto it = classes.find(Lower(name));
    return it == classes.end() ? nullptr : it->second.get();
}

const std::string* RegisteredMessageName(UINT id)
{
    auto& names = System().registeredNames;
    auto it = names.find(id);
    // The pointer refers into registeredNames, so it is invalidated if that entry is erased.
    return it == names.end() ? nullptr : &it->second;
}

DWORD Now() { return System().now; }

// The system classes our code creates by name. Their procedures grow with
// the menus, dialogs and controls that use them.
void RegisterSystemClasses(WindowSystem& system)
{
    // The popup-menu window keeps its menu in its first extra bytes.
    AddClass(system, "#32768", CS_SAVEBITS | CS_DBLCLKS | CS_DROPSHADOW, PopupMenuWindowProc,
             static_cast<int>(sizeof(LONG_PTR)), nullptr, ClassOwner::System);
    // Dialog windows get DLGWINDOWEXTRA extra bytes for the dialog procedure's state.
    AddClass(system, "#32770", CS_SAVEBITS | CS_DBLCLKS, DefDlgProcA, DLGWINDOWEXTRA, nullptr, ClassOwner::System);
    AddClass(system, "tooltips_class32", CS_SAVEBITS | CS_DBLCLKS, SystemClassProc, 0, nullptr, ClassOwner::System);
    for (const SystemClassEntry& entry : FamilyClasses()) {
        // A positive backgroundColour is stored as the brush handle value itself. Zero or a
        // negative value means no background brush.
        HBRUSH background = entry.backgroundColour > 0
                                ? reinterpret_cast<HBRUSH>(static_cast<intptr_t>(entry.backgroundColour))
                                : nullptr;
        // A family entry replaces an existing class of the same name. The old atom reference is
        // released first, so the count stays balanced once AddClass adds a new one.
        if (auto old = system.classes.find(Lower(entry.name)); old != system.classes.end()) {
            GlobalDeleteAtom(old->second->atom);
            system.classes.erase(old);
        }
        AddClass(system, entry.name, entry.style, entry.proc, entry.windowExtra, background, ClassOwner::System);
    }
    // Registrars run last, after the built-in and family classes exist.
    for (SystemClassRegistrar registrar : Registrars()) {
        registrar();
    }
}

// The registrar is kept for future resets. If a system already exists, it also runs now, so late
// registration still applies to the current instance.
void AddSystemClassRegistrar(SystemClassRegistrar registrar)
{
    Registrars().push_back(registrar);
    if (Current()) {
        registrar();
    }
}

ATOM RegisterSystemClass(const WNDCLASSEXA& wc)
{
    WindowSystem& system = System();
    // Unlike family entries, a second registration under an existing name is refused and returns
    // 0, not replaced.
    if (wc.lpszClassName == nullptr || UserIsIntName(wc.lpszClassName) || wc.lpszClassName[0] == '\0' ||
        system.FindClass(wc.lpszClassName) != nullptr) {
        return 0;
    }
    WindowClass* cls = AddClass(system, wc.lpszClassName, wc.style, wc.lpfnWndProc, wc.cbWndExtra,
                                wc.hbrBackground, ClassOwner::System);
    cls->classExtra = wc.cbClsExtra;
    if (wc.hCursor != nullptr) {
        cls->cursor = wc.hCursor;
    }
    return cls->atom;
}

} // namespace nuvex::user

using namespace nuvex::user;

// Test and back-end control ------------------------------------------------------

void ResetWindowSystem(int screenWidth, int screenHeight)
{
    auto& current = Current();
    if (current) {
        // Destroy what is left so that window procedures see their last
        // messages, then drop the whole state.
        std::vector<HWND> tops;
        // The top-level handles are copied because DestroyWindow unlinks each window from the
        // desktop's children while this loop runs.
        for (Window* child : current->Desktop()->children) {
            tops.push_back(child->handle);
        }
        for (HWND hwnd : tops) {
            DestroyWindow(hwnd);
        }
        // Dropping the instance runs the destructor, which frees the system brushes, before the
        // new state is built.
        current.reset();
    }
    // The new instance is made directly, not through System(), so the requested size can be
    // applied before classes are registered and GDI is told the screen size.
    current = std::make_unique<WindowSystem>();
    WindowSystem& system = *current;
    // Sizes are clamped to at least 1, so the pixel buffer and the desktop rectangle are never
    // empty.
    system.screenWidth = std::max(screenWidth, 1);
    system.screenHeight = std::max(screenHeight, 1);
    system.workArea = {0, 0, system.screenWidth, system.screenHeight};
    system.Desktop()->rect = {0, 0, system.screenWidth, system.screenHeight};
    system.Desktop()->client = system.Desktop()->rect;
    system.screenPixels.assign(static_cast<size_t>(system.screenWidth) * system.screenHeight, 0);
    RegisterSystemClasses(system);
    GdiSetSysColorSource(CurrentSysColor);
    GdiSetScreenSize(system.screenWidth, system.screenHeight);
}

void SetScreenArea(int width, int height, RECT workArea)
{
    WindowSystem& system = System();
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A work area off the screen or empty means the whole screen.
    RECT area{std::clamp(static_cast<int>(workArea.left), 0, width - 1),
              std::clamp(static_cast<int>(workArea.top), 0, height - 1),
              std::clamp(static_cast<int>(workArea.right), 0, width), std::clamp(static_cast<int>(workArea.bottom), 0, height)};
    // Example: a width of 800 and a work area of {300, 0, 300, 600} clamp to a zero-width
    // rectangle, so the whole screen {0, 0, 800, 600} is used.
    if (area.right <= area.left || area.bottom <= area.top) {
        area = {0, 0, width, height};
    }
    const bool sameScreen = width == system.screenWidth && height == system.screenHeight;
    // With the same size and work area, the call returns without touching the desktop or maximised
    // windows.
    if (sameScreen && EqualRect(&area, &system.workArea) != FALSE) {
        return;
    }
    system.screenWidth = width;
    system.screenHeight = height;
    system.workArea = area;
    system.Desktop()->rect = {0, 0, width, height};
    system.Desktop()->client = system.Desktop()->rect;
    // The screen buffer is reallocated and cleared only when the size changes. A change to the
    // work area alone keeps the pixels.
    if (!sameScreen) {
        system.screenPixels.assign(static_cast<size_t>(width) * height, 0);
        GdiSetScreenSize(width, height);
    }
    // The cursor is pulled inside the new screen. Example: x = 1000 on a screen 800 wide becomes
    // 799.
    system.cursor = {std::clamp(static_cast<int>(system.cursor.x), 0, width - 1),
                     std::clamp(static_cast<int>(system.cursor.y), 0, height - 1)};
    // Maximised top-level windows fill the new area.
    std::vector<HWND> maximised;
    // The handles are gathered first so that SetWindowPos does not run while the live children
    // vector is being iterated.
    for (Window* child : system.Desktop()->children) {
        if ((child->style & WS_MAXIMIZE) != 0) {
            maximised.push_back(child->handle);
        }
    }
    for (HWND hwnd : maximised) {
        const RECT target = MaximisedRect(hwnd);
        SetWindowPos(hwnd, nullptr, target.left, target.top, Width(target), Height(target),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void SetMessageSpy(MessageSpy spy) { System().spy = std::move(spy); }
void SetIdleScript(IdleScript script) { System().idleScript = std::move(script); }
DWORD GetWindowSystemTime() { return System().now; }

GdiSurface GetWindowSurface(HWND topLevel)
{
    Window* w = W(topLevel);
    // Only top-level windows own pixels, and a window without a buffer yields an empty surface.
    if (w == nullptr || !IsTopLevel(w) || w->pixels.empty()) {
        return {};
    }
    // The row stride equals the width in pixels. The clamp to 1 keeps a zero-sized rectangle from
    // producing a zero width.
    const int width = std::max(Width(w->rect), 1);
    return GdiSurface{w->pixels.data(), width, std::max(Height(w->rect), 1), width};
}

// Classes ---------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    // The call fails with 0 for atom-style names, empty names, a missing procedure or negative
    // extra sizes.
    if (wc == nullptr || wc->lpszClassName == nullptr || UserIsIntName(wc->lpszClassName) ||
        wc->lpszClassName[0] == '\0' || wc->lpfnWndProc == nullptr || wc->cbWndExtra < 0 ||
        wc->cbClsExtra < 0) {
        return 0;
    }
    WindowSystem& system = System();
    std::string key = Lower(wc->lpszClassName);
    // Names are compared case-insensitively, so "Foo" and "FOO" collide and the second
    // registration fails.
    if (system.classes.count(key) != 0) {
        return 0;
    }
    auto cls = std::make_unique<WindowClass>();
    cls->name = wc->lpszClassName;
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->smallIcon = wc->hIconSm;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    // Only string menu names are kept. An integer resource id is dropped.
    if (wc->lpszMenuName != nullptr && !UserIsIntName(wc->lpszMenuName)) {
        cls->menuName = wc->lpszMenuName;
    }
    cls->atom = GlobalAddAtomA(wc->lpszClassName);
    ATOM atom = cls->atom;
    system.classes[key] = std::move(cls);
    return atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (wc == nullptr) {
        return 0;
    }
    // The small icon is null because WNDCLASSA has no small icon field.
    WNDCLASSEXA ex{sizeof(WNDCLASSEXA), wc->style,        wc->lpfnWndProc,  wc->cbClsExtra,
                   wc->cbWndExtra,      wc->hInstance,    wc->hIcon,        wc->hCursor,
                   wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
    return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowSystem& system = System();
    WindowClass* cls = system.FindClass(className);
    // System classes and classes that still have windows cannot be removed.
    if (cls == nullptr || cls->system || cls->windowCount > 0) {
        return FALSE;
    }
    GlobalDeleteAtom(cls->atom);
    system.classes.erase(Lower(cls->name));
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out)
{
    WindowSystem& system = System();
    WindowClass* cls = system.FindClass(className);
    if (cls == nullptr || out == nullptr) {
        return FALSE;
    }
    *out = WNDCLASSEXA{sizeof(WNDCLASSEXA), cls->style,      cls->proc,   cls->classExtra,
                       cls->windowExtra,    cls->instance,   cls->icon,   cls->cursor,
                       cls->background,     nullptr,         className,   cls->smallIcon};
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, WNDCLASSA* out)
{
    WNDCLASSEXA ex{};
    if (out == nullptr || !GetClassInfoExA(instance, className, &ex)) {
        return FALSE;
    }
    *out = WNDCLASSA{ex.style,  ex.lpfnWndProc,   ex.cbClsExtra,    ex.cbWndExtra,   ex.hInstance,
                     ex.hIcon,  ex.hCursor,       ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = W(hwnd);
    if (w == nullptr || buffer == nullptr || size <= 0) {
        return 0;
    }
    // A window with no class, such as the desktop, reports "#32769".
    const std::string name = w->windowClass != nullptr ? w->windowClass->name : std::string("#32769");
    // The name is truncated to fit with its terminator. Example: a size of 4 copies "#32" from
    // "#32769" and returns 3.
    int n = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    Window* w = W(hwnd);
    if (w == nullptr || w->windowClass == nullptr) {
        return 0;
    }
    const WindowClass* cls = w->windowClass;
    switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(cls->background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(cls->cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(cls->icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(cls->smallIcon);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(cls->proc);
    case GCL_STYLE: return cls->style;
    // An unknown index returns 0, the same as a stored zero value.
    default: return 0;
    }
}

// The value is truncated to 32 bits, so handle values above that range lose their high part.
DWORD GetClassLongA(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtrA(hwnd, index)); }

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = W(hwnd);
    if (w == nullptr || w->windowClass == nullptr) {
        return 0;
    }
    WindowClass* cls = w->windowClass;
    // The old value is read before the switch writes. Any change affects every window of the
    // class, not just hwnd.
    ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    switch (index) {
    case GCLP_HBRBACKGROUND: cls->background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: cls->cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: cls->icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: cls->smallIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: cls->proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: cls->style = static_cast<UINT>(value); break;
    default: return 0;
    }
    return old;
}

// Atoms and registered messages ------------------------------------------------

namespace {

// "#123" names the integer atom 123 (1..0xBFFF).
bool IntegerAtomName(LPCSTR name, ATOM* atom)
{
    if (UserIsIntName(name)) {
        *atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        return *atom != 0 && *atom < 0xC000;
    }
    // Example: "#123" yields atom 123. "#0" and values of 0xC000 or more are not integer atoms.
    if (name[0] != '#' || name[1] == '\0') {
        return false;
    }
    unsigned long value = 0;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        // The limit is checked before each multiply, so value stays at most 655359 and cannot
        // overflow.
        if (!std::isdigit(static_cast<unsigned char>(*p)) || value > 0xFFFF) {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(*p - '0');
    }
    *atom = static_cast<ATOM>(value);
    return value != 0 && value < 0xC000;
}

} // namespace

ATOM GlobalAddAtomA(LPCSTR name)
{
    if (name == nullptr) {
        return 0;
    }
    ATOM integer = 0;
    if (IntegerAtomName(name, &integer)) {
        return integer;
    }
    // Integer names that fail the range check are rejected here, as are empty names and names over
    // 255 characters.
    if (UserIsIntName(name) || name[0] == '\0' || std::strlen(name) > 255) {
        return 0;
    }
    WindowSystem& system = System();
    std::string key = Lower(name);
    // String atoms are shared case-insensitively by linear scan. A repeat only raises the
    // reference count and keeps the first spelling.
    for (auto& [atom, entry] : system.atoms) {
        if (Lower(entry.name) == key) {
            ++entry.references;
            return atom;
        }
    }
    if (system.nextAtom == 0) {
        return 0; // all string atoms used
    }
    ATOM atom = system.nextAtom++;
    system.atoms[atom] = {name, 1};
    return atom;
}

ATOM GlobalFindAtomA(LPCSTR name)
{
    if (name == nullptr) {
        return 0;
    }
    ATOM integer = 0;
    if (IntegerAtomName(name, &integer)) {
        return integer;
    }
    if (UserIsIntName(name)) {
        return 0;
    }
    std::string key = Lower(name);
    // Finding an atom leaves its reference count unchanged.
    for (auto& [atom, entry] : System().atoms) {
        if (Lower(entry.name) == key) {
            return atom;
        }
    }
    return 0;
}

ATOM GlobalDeleteAtom(ATOM atom)
{
    auto& atoms = System().atoms;
    auto it = atoms.find(atom);
    // The entry is erased when its last reference is released. Integer atoms and unknown atoms are
    // ignored, and the result is always 0.
    if (it != atoms.end() && --it->second.references <= 0) {
        atoms.erase(it);
    }
    return 0;
}

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size)
{
    if (buffer == nullptr || size <= 0) {
        return 0;
    }
    std::string name;
    // Integer atoms have no entry, so their name is rebuilt as "#" followed by the number.
    if (atom > 0 && atom < 0xC000) {
        name = std::string("#").append(std::to_string(atom));
    } else {
        auto& atoms = System().atoms;
        auto it = atoms.find(atom);
        if (it == atoms.end()) {
            buffer[0] = '\0';
            return 0;
        }
        name = it->second.name;
    }
    int n = std::min(static_cast<int>(name.size()), size - 1);
    std::memcpy(buffer, name.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return static_cast<UINT>(n);
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    if (name == nullptr || UserIsIntName(name) || name[0] == '\0') {
        return 0;
    }
    WindowSystem& system = System();
    std::string key = Lower(name);
    auto it = system.registeredMessages.find(key);
    // The same name, in any case, always maps to the same id.
    if (it != system.registeredMessages.end()) {
        return it->second;
    }
    // Ids stop at 0xFFFF. After that, new names get 0, while known names still resolve.
    if (system.nextRegisteredMessage > 0xFFFF) {
        return 0;
    }
    UINT id = system.nextRegisteredMessage++;
    system.registeredMessages[key] = id;
    // registeredNames keeps the spelling of the first registration, and RegisteredMessageName
    // returns it.
    system.registeredNames[id] = name;
    return id;
}
