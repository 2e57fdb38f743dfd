// The process's handle maps of windows, menus, device contexts and drawing
// objects, and their clearing at idle time.
#include "platform/framework/windows/handlemap.h"

#include "platform/framework/windows/dc.h"
#include "platform/framework/windows/gdiobj.h"
#include "platform/framework/windows/menu.h"
#include "platform/framework/windows/wnd.h"

namespace {

// The maps live as long as the process; everything runs on the GUI thread.
CHandleMap<HWND, CWnd, &CWnd::m_hWnd>& WindowMap()
{
    // A function-local static is built on its first call, so a lookup made during another static's
    // initialization still finds a constructed map.
    static CHandleMap<HWND, CWnd, &CWnd::m_hWnd> map;
    return map;
}

CHandleMap<HMENU, CMenu, &CMenu::m_hMenu>& MenuMap()
{
    static CHandleMap<HMENU, CMenu, &CMenu::m_hMenu> map;
    return map;
}

CHandleMap<HDC, CDC, &CDC::m_hDC>& DCMap()
{
    static CHandleMap<HDC, CDC, &CDC::m_hDC> map;
    return map;
}

// Drawing objects get one temporary map per wrapper type, so FromHandle of
// a pen gives a real CPen.
template <class T>
CHandleMap<HGDIOBJ, T, &CGdiObject::m_hObject>& GdiMap()
{
    // Each T gets its own static, so the CPen and CGdiObject maps share no entries; a handle
    // looked up through both types gives two separate wrappers, and each map needs its own
    // DeleteTemp call below.
    static CHandleMap<HGDIOBJ, T, &CGdiObject::m_hObject> map;
    return map;
}

} // namespace

CWnd* CWnd::FromHandle(HWND hwnd) { return WindowMap().FromHandle(hwnd); }
// A null handle returns null here and never reaches LookupPermanent.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd != nullptr ? WindowMap().LookupPermanent(hwnd) : nullptr; }
void CWnd::DeleteTempMap() { WindowMap().DeleteTemp(); }

BOOL CWnd::Attach(HWND hwnd)
{
    // Attach refuses in three cases: the object already wraps a window, the handle is null, or
    // another object already holds the handle permanently. So one handle has at most one permanent
    // CWnd.
    if (m_hWnd != nullptr || hwnd == nullptr || FromHandlePermanent(hwnd) != nullptr) {
        return FALSE;
    }
    WindowMap().SetPermanent(hwnd, this);
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    // The map entry is removed only when it points at this object. If another object owns the
    // handle, its entry stays, but this object still lets go of the handle.
    if (hwnd != nullptr && WindowMap().LookupPermanent(hwnd) == this) {
        WindowMap().RemovePermanent(hwnd);
    }
    // m_hWnd is always cleared and the old handle returned, which is null when nothing was
    // attached.
    m_hWnd = nullptr;
    return hwnd;
}

CMenu* CMenu::FromHandle(HMENU menu) { return MenuMap().FromHandle(menu); }
CMenu* CMenu::FromHandlePermanent(HMENU menu) { return menu != nullptr ? MenuMap().LookupPermanent(menu) : nullptr; }
void CMenu::DeleteTempMap() { MenuMap().DeleteTemp(); }

BOOL CMenu::Attach(HMENU menu)
{
    // The same three refusals as CWnd::Attach keep each menu handle to at most one permanent
    // CMenu.
    if (m_hMenu != nullptr || menu == nullptr || FromHandlePermanent(menu) != nullptr) {
        return FALSE;
    }
    MenuMap().SetPermanent(menu, this);
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu != nullptr && MenuMap().LookupPermanent(menu) == this) {
        MenuMap().RemovePermanent(menu);
    }
    m_hMenu = nullptr;
    return menu;
}

CDC* CDC::FromHandle(HDC dc) { return DCMap().FromHandle(dc); }
void CDC::DeleteTempMap() { DCMap().DeleteTemp(); }

BOOL CDC::Attach(HDC dc)
{
    // Unlike CWnd and CMenu, this does not check whether another object holds `dc` permanently.
    if (m_hDC != nullptr || dc == nullptr) {
        return FALSE;
    }
    m_hDC = dc;
    // The attribute DC starts as the same handle as the output DC.
    m_hAttribDC = dc;
    DCMap().SetPermanent(dc, this);
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    if (dc != nullptr && DCMap().LookupPermanent(dc) == this) {
        DCMap().RemovePermanent(dc);
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    // m_ownsDC is reset, so a later Attach starts out not owning its handle.
    m_ownsDC = false;
    return dc;
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return GdiMap<CGdiObject>().FromHandle(handle); }
CPen* CPen::FromHandle(HPEN handle) { return GdiMap<CPen>().FromHandle(handle); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return GdiMap<CBrush>().FromHandle(handle); }
CFont* CFont::FromHandle(HFONT handle) { return GdiMap<CFont>().FromHandle(handle); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return GdiMap<CBitmap>().FromHandle(handle); }
CRgn* CRgn::FromHandle(HRGN handle) { return GdiMap<CRgn>().FromHandle(handle); }

// Every wrapper type that has a FromHandle above has its own map, and each one is cleared here.
void CGdiObject::DeleteTempMap()
{
    GdiMap<CGdiObject>().DeleteTemp();
    GdiMap<CPen>().DeleteTemp();
    GdiMap<CBrush>().DeleteTemp();
    GdiMap<CFont>().DeleteTemp();
    GdiMap<CBitmap>().DeleteTemp();
    GdiMap<CRgn>().DeleteTemp();
}

// Clears the temporary wrappers of windows, menus, DCs and drawing objects, in that order.
void AfxDeleteTempMaps()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}
