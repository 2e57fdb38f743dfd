// The application's IHostApplication, operations 30-42: the command texts
// and accelerators add-ins give, and the menus they add items and popups
// to. The other operations are in host_application.cpp.
#include <memory>

#include "host/menulook/new_menu.h"
#include "host/shell/addin_host.h"
#include "host/shell/host_application.h"
#include "host/shell/main_frame.h"
#include "platform/base/boundary.h"

HRESULT CHostApplication::SetCommandTexts(IAddin* addin, LONG commandId, const char* commandName,
                                          const char* shortName)
{
    return GuardedCall("IHostApplication::SetCommandTexts", [&]() -> HRESULT {
        // A null text leaves that field as it was; only a registered command of a known add-in can
        // be changed.
        CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
        if (entry == nullptr) {
            return E_FAIL;
        }
        if (commandName != nullptr) {
            entry->name = commandName;
        }
        if (shortName != nullptr) {
            entry->shortName = shortName;
        }
        return S_OK;
    });
}

HRESULT CHostApplication::SetCommandStatusTexts(IAddin* addin, LONG commandId, const char* statusText,
                                                const char* toolTip)
{
    return GuardedCall("IHostApplication::SetCommandStatusTexts", [&]() -> HRESULT {
        // As with SetCommandTexts, a null statusText or toolTip keeps the old value.
        CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
        if (entry == nullptr) {
            return E_FAIL;
        }
        if (statusText != nullptr) {
            entry->statusText = statusText;
        }
        if (toolTip != nullptr) {
            entry->toolTip = toolTip;
        }
        return S_OK;
    });
}

HRESULT CHostApplication::AddAccelerator(IAddin* addin, LONG commandId, BYTE virtFlags, WORD key)
{
    return GuardedCall("IHostApplication::AddAccelerator", [&]() -> HRESULT {
        const int32_t index = m_host != nullptr ? CommandIndexOf(addin, commandId) : -1;
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        if (index < 0 || frame == nullptr) {
            return E_FAIL;
        }
        // The accelerator gets the same id that MenuIdOf gives menu items, kFirstHostCommandId
        // plus the command index, cut to 16 bits, so key and menu item run the same command.
        return frame->AddAccelerator(virtFlags, key, static_cast<WORD>(kFirstHostCommandId + static_cast<UINT>(index)))
                   ? S_OK
                   : E_FAIL;
    });
}

HRESULT CHostApplication::InsertMenuItem(HMENU menu, LONG position, IAddin* addin, LONG commandId, LONG flags,
                                         const char* text)
{
    return GuardedCall("IHostApplication::InsertMenuItem", [&]() -> HRESULT {
        UINT_PTR id = 0;
        // A null add-in gives id 0 here, so such an item runs no host command.
        if (menu == nullptr || !MenuIdOf(addin, commandId, &id)) {
            return E_FAIL;
        }
        const char* content = text != nullptr ? text : "";
        // The owner-drawn menus keep their item records in step themselves.
        CNewMenu* owner = MenuObjectOf(menu);
        BOOL done = FALSE;
        // A negative position appends; any other position inserts by position, with MF_BYPOSITION
        // added to the caller's flags.
        if (position < 0) {
            done = owner != nullptr ? owner->AppendItem(static_cast<UINT>(flags), id, content)
                                    : ::AppendMenuA(menu, static_cast<UINT>(flags), id, content);
        } else {
            const UINT byPosition = static_cast<UINT>(flags) | MF_BYPOSITION;
            done = owner != nullptr ? owner->InsertItem(static_cast<UINT>(position), byPosition, id, content)
                                    : ::InsertMenuA(menu, static_cast<UINT>(position), byPosition, id, content);
        }
        return done ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::AddMenuItem(HMENU menu, IAddin* addin, LONG commandId, LONG flags, const char* text,
                                      HBITMAP bitmap)
{
    return GuardedCall("IHostApplication::AddMenuItem", [&]() -> HRESULT {
        UINT_PTR id = 0;
        if (menu == nullptr || !MenuIdOf(addin, commandId, &id)) {
            return E_FAIL;
        }
        // An owner-drawn item with its image where the menu is one of ours; a
        // plain item in any other menu.
        if (CNewMenu* owner = MenuObjectOf(menu)) {
            const BOOL done = bitmap != nullptr ? owner->AppendItem(static_cast<UINT>(flags), id, text, bitmap)
                                                : owner->AppendItem(static_cast<UINT>(flags), id, text);
            return done ? S_OK : E_FAIL;
        }
        return ::AppendMenuA(menu, static_cast<UINT>(flags), id, text != nullptr ? text : "") ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::AddMenuSeparator(HMENU menu, IAddin* addin, LONG commandId, LONG flags, const char* text)
{
    return GuardedCall("IHostApplication::AddMenuSeparator", [&]() -> HRESULT {
        // There is no separate separator path: the caller's flags alone decide whether this item
        // is a separator.
        return AddMenuItem(menu, addin, commandId, flags, text, nullptr);
    });
}

HRESULT CHostApplication::GetMenuItemCount(HMENU menu, LONG* count)
{
    return GuardedCall("IHostApplication::GetMenuItemCount", [&]() -> HRESULT {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = ::GetMenuItemCount(menu);
        return S_OK;
    });
}

HRESULT CHostApplication::InsertPopupMenu(HMENU parent, LONG position, const char* text)
{
    return GuardedCall("IHostApplication::InsertPopupMenu", [&]() -> HRESULT {
        // If the parent is null, CreatePopupMenu is never called, and the unused popup is freed on
        // return.
        auto popup = std::make_unique<CNewMenu>(parent);
        if (parent == nullptr || !popup->CreatePopupMenu()) {
            return E_FAIL;
        }
        const auto handle = reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu());
        const char* content = text != nullptr ? text : "";
        // In a menu of the menu look (the drawings' menu, which the menu bar
        // shows) the popup's item is owner-drawn like its neighbours.
        auto* owner = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(parent));
        BOOL done = FALSE;
        if (owner != nullptr) {
            done = position < 0 ? owner->AppendItem(MF_POPUP, handle, content)
                                : owner->InsertItem(static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, handle, content);
        } else {
            done = position < 0 ? ::AppendMenuA(parent, MF_POPUP, handle, content)
                                : ::InsertMenuA(parent, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, handle,
                                                content);
        }
        if (!done) {
            return E_FAIL;
        }
        // Kept only when insertion succeeds, so the popup stays alive and MenuObjectOf can find it
        // for later items.
        m_popups.push_back(std::move(popup));
        return S_OK;
    });
}

HRESULT CHostApplication::FindMenuPosition(HMENU menu, const char* text, LONG* position)
{
    return GuardedCall("IHostApplication::FindMenuPosition", [&]() -> HRESULT {
        if (position == nullptr) {
            return E_POINTER;
        }
        *position = -1;
        if (menu == nullptr) {
            return E_FAIL;
        }
        // Whatever menu is given, the position is the main menu's.
        HMENU mainMenu = m_host != nullptr ? m_host->GetMainMenu() : nullptr;
        const int count = mainMenu != nullptr ? ::GetMenuItemCount(mainMenu) : 0;
        for (int i = 0; text != nullptr && i < count; ++i) {
            // The caption must match the text exactly; the first match ends the search.
            if (GetMenuItemCaption(mainMenu, static_cast<UINT>(i)) == text) {
                *position = i;
                break;
            }
        }
        return S_OK;
    });
}

HRESULT CHostApplication::GetSubMenu(HMENU menu, LONG position, HMENU* subMenu)
{
    return GuardedCall("IHostApplication::GetSubMenu", [&]() -> HRESULT {
        if (subMenu == nullptr) {
            return E_POINTER;
        }
        *subMenu = menu != nullptr && position >= 0 ? ::GetSubMenu(menu, position) : nullptr;
        return *subMenu != nullptr ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::GetMainMenu(HMENU* menu)
{
    return GuardedCall("IHostApplication::GetMainMenu", [&]() -> HRESULT {
        if (menu == nullptr) {
            return E_POINTER;
        }
        *menu = m_host != nullptr ? m_host->GetMainMenu() : nullptr;
        return S_OK;
    });
}

HRESULT CHostApplication::GetDefaultMenu(HMENU* menu)
{
    return GuardedCall("IHostApplication::GetDefaultMenu", [&]() -> HRESULT {
        if (menu == nullptr) {
            return E_POINTER;
        }
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        *menu = frame != nullptr ? frame->m_hMenuDefault : nullptr;
        return S_OK;
    });
}
