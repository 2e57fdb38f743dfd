// The item records of an owner-drawn menu kept in step with the platform
// menu: loading and conversion, append and insert, remove and delete.
#include "host/menulook/new_menu.h"

#include <algorithm>

#include "host/menulook/menu_library.h"
#include "host/menulook/new_menu_images.h"
#include "host/menulook/new_menu_records.h"
#include "platform/framework/dialogs/commonctrls.h"
#include "platform/kernel/resource.h"

// Registers CNewMenu's runtime class with CMenu as its base.
IMPLEMENT_DYNAMIC(CNewMenu, CMenu)

using namespace menu_records;

// Each menu keeps the handle it was made for in m_parent. The shared menu library is started by
// the first menu built while MenuLibrary reports it is not yet started.
CNewMenu::CNewMenu(HMENU parent) : m_parent(parent)
{
    if (!MenuLibrary().started) {
        InitLibrary();
    }
}

// Going through DestroyMenu also deletes the CNewMenu objects this menu made for its submenus.
CNewMenu::~CNewMenu() { DestroyMenu(); }

UINT CNewMenu::WM_GETMENU()
{
    // The function-local static registers the message once per process. Any window that registers
    // the same name gets the same id.
    static const UINT message = RegisterWindowMessageA("CNewMenuBar::WM_GETMENU");
    return message;
}

BOOL CNewMenu::CreatePopupMenu()
{
    // A menu that already holds a handle is left as it is, so that handle is never replaced or
    // lost.
    if (m_hMenu != nullptr) {
        return FALSE;
    }
    return CMenu::CreatePopupMenu();
}

BOOL CNewMenu::DestroyMenu()
{
    // Only submenus listed in m_submenus are deleted here. Deleting one runs its destructor, so
    // its own submenus go the same way. Check images marked shared belong to the menu that lent
    // them and are not destroyed.
    for (HMENU submenu : m_submenus) {
        if (auto* object = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(submenu))) {
            delete object;
        }
    }
    m_submenus.clear();
    m_records.clear();
    if (m_checkImages != nullptr && !m_checkImagesShared) {
        ImageList_Destroy(m_checkImages);
    }
    m_checkImages = nullptr;
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    return CMenu::DestroyMenu();
}

// A menu with no handle answers -1, unlike an empty menu, which answers 0.
int CNewMenu::GetMenuItemCount() const { return m_hMenu != nullptr ? ::GetMenuItemCount(m_hMenu) : -1; }

BOOL CNewMenu::LoadMenu(UINT resourceId)
{
    // The temporary loader gives up its handle through Detach so that it does not destroy it. If
    // the conversion fails, nothing owns the handle, so it is destroyed here.
    CMenu loader;
    if (!loader.LoadMenu(resourceId)) {
        return FALSE;
    }
    HMENU menu = loader.Detach();
    if (!LoadMenu(menu)) {
        ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CNewMenu::LoadMenu(LPCSTR resourceName)
{
    // Only integer ids up to 0xFFFF pass; a real string pointer is refused.
    if (resourceName == nullptr || reinterpret_cast<uintptr_t>(resourceName) > 0xFFFF) {
        return FALSE; // resources are found by number on this platform
    }
    return LoadMenu(static_cast<UINT>(reinterpret_cast<uintptr_t>(resourceName)));
}

BOOL CNewMenu::LoadMenu(HMENU menu)
{
    // Attaches the menu, wraps each submenu that has no permanent CMenu object yet in a new
    // CNewMenu, and then builds this menu's records with UpdateMenu.
    if (::IsMenu(menu) == FALSE || !Attach(menu)) {
        return FALSE;
    }
    m_popup = FALSE;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU submenu = ::GetSubMenu(menu, i);
        // A submenu already wrapped by another object is not wrapped twice. Positions without a
        // submenu are skipped.
        if (submenu == nullptr || CMenu::FromHandlePermanent(submenu) != nullptr) {
            continue;
        }
        auto* object = new CNewMenu(menu);
        // Listing the handle makes this menu's DestroyMenu delete the wrapper.
        m_submenus.push_back(submenu);
        object->LoadMenu(submenu);
        // Set after the nested LoadMenu, because that call resets m_popup to FALSE.
        object->m_popup = TRUE;
    }
    UpdateMenu();
    return TRUE;
}

void CNewMenu::UpdateMenu()
{
    if (m_hMenu == nullptr) {
        return;
    }
    // Rebuilds m_records in menu-position order. It reuses old records matched by command id,
    // makes new ones for items without a match, and frees the records no item claimed.
    for (auto& record : m_records) {
        record->used = 0;
    }
    std::vector<std::unique_ptr<CNewMenuItemData>> ordered;
    // Returns the first unclaimed record that matches. Moving it out leaves a null slot in
    // m_records, which is why the check skips empty slots.
    auto take = [&](auto matches) -> std::unique_ptr<CNewMenuItemData> {
        for (auto& record : m_records) {
            if (record && record->used == 0 && matches(*record)) {
                record->used = 1;
                return std::move(record);
            }
        }
        return nullptr;
    };
    // Ends at the first position GetMenuItemInfoA cannot read, which is one past the last item.
    for (UINT position = 0;; ++position) {
        MENUITEMINFOA info{};
        info.cbSize = kMenuItemInfoSize32;
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
        if (::GetMenuItemInfoA(m_hMenu, position, TRUE, &info) == FALSE) {
            break;
        }
        UINT flags = PositionFlags(m_hMenu, position);
        // An all-ones answer from PositionFlags also ends the walk.
        if (flags == 0xFFFFFFFF) {
            break;
        }
        // Right-justify is copied from fType only when the flags lack MFT_RIGHTORDER, and
        // right-order is copied only for non-bitmap items.
        if ((flags & MFT_RIGHTORDER) == 0) {
            flags |= info.fType & MFT_RIGHTJUSTIFY;
            if ((flags & MF_BITMAP) == 0) {
                flags |= info.fType & MFT_RIGHTORDER;
            }
        }
        const ULONG_PTR data = PositionData(m_hMenu, position);
        const std::string text = MenuString(m_hMenu, position);
        std::unique_ptr<CNewMenuItemData> record;
        HMENU submenu = ::GetSubMenu(m_hMenu, static_cast<int>(position));
        const UINT id = info.wID;
        // A bitmap item gets a record but skips the ModifyMenuA below, so the platform keeps
        // drawing its bitmap.
        if ((flags & MF_BITMAP) != 0) {
            record = take([&](const CNewMenuItemData& r) { return r.commandId == id; });
            if (!record) {
                record = MakeRecord("", flags, id, nullptr, -1);
            }
            ordered.push_back(std::move(record));
            continue;
        }
        // A popup item's id is its submenu handle, so popup records are matched by that handle
        // value.
        const auto submenuId = reinterpret_cast<UINT_PTR>(submenu);
        if (submenu != nullptr) {
            record = take([&](const CNewMenuItemData& r) { return r.commandId == submenuId; });
            // A stored text is replaced only by a non-empty read, so a read that comes back empty
            // keeps the text already held.
            if (record && !text.empty()) {
                record->text = text;
            }
            if (!record) {
                record = MakeRecord(text.c_str(), (flags & ~(MF_SEPARATOR | 0x200u)) | 0x510u, submenuId, nullptr, -1);
            }
            // Reused and new popup records are given the same forced flags.
            record->flags = (flags & ~(MF_SEPARATOR | 0x200u)) | 0x510u;
            // A wrapped submenu that moved under this menu has its m_parent pointed here.
            if (auto* object = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(submenu))) {
                object->m_parent = m_hMenu;
            }
        } else if ((flags & MF_SEPARATOR) != 0) {
            // Every separator has id 0, so unclaimed separator records are reused in their stored
            // order.
            record = take([&](const CNewMenuItemData& r) { return r.commandId == 0; });
            if (!record) {
                record = MakeRecord("", flags | kOwnerDrawnByPosition, 0, nullptr, -1);
            }
            record->flags = flags | kOwnerDrawnByPosition;
        } else {
            // A plain item never takes a popup's record, even when the handle value equals its id.
            record = take([&](const CNewMenuItemData& r) { return r.commandId == id && (r.flags & MF_POPUP) == 0; });
            if (record && !text.empty()) {
                record->text = text;
            }
            if (!record) {
                record = MakeRecord(text.c_str(), flags | kOwnerDrawnByPosition, id, nullptr, -1);
            }
            record->flags = flags | kOwnerDrawnByPosition;
        }
        // The item shows its record (unless it does already).
        if (data != reinterpret_cast<ULONG_PTR>(record.get()) || (info.fType & MFT_OWNERDRAW) == 0) {
            ::ModifyMenuA(m_hMenu, position, record->flags | MF_BYPOSITION,
                          submenu != nullptr ? submenuId : static_cast<UINT_PTR>(id), AsContent(record.get()));
        }
        ordered.push_back(std::move(record));
    }
    // The moved unique_ptrs keep the same objects, so record pointers already stored as item data
    // stay valid.
    m_records = std::move(ordered);
}

// Records ------------------------------------------------------------------------------------

void CNewMenu::RaiseIconSize(CNewMenuIcons* icons)
{
    // The icon size only grows. For example, 16×16 and then 20×15 gives 20×16. A null set changes
    // nothing.
    if (icons == nullptr) {
        return;
    }
    const SIZE size = icons->GetIconSize();
    m_iconWidth = std::max<int32_t>(m_iconWidth, size.cx);
    m_iconHeight = std::max<int32_t>(m_iconHeight, size.cy);
}

std::unique_ptr<CNewMenuItemData> CNewMenu::MakeRecord(const char* text, UINT flags, UINT_PTR id,
                                                      CNewMenuIcons* icons, int32_t imageIndex)
{
    auto record = std::make_unique<CNewMenuItemData>();
    // A null text becomes an empty string. The icon size is raised only if SetIcons leaves an
    // image index of 0 or more.
    record->text = text != nullptr ? text : "";
    record->flags = flags;
    record->commandId = id;
    record->SetIcons(icons, imageIndex);
    if (record->ImageIndex() >= 0) {
        RaiseIconSize(icons);
    }
    return record;
}

bool CNewMenu::HoldsRecord(const CNewMenuItemData* record) const
{
    // Compares by address, not by content.
    return std::any_of(m_records.begin(), m_records.end(), [&](const auto& r) { return r.get() == record; });
}

BOOL CNewMenu::AppendODMenu(const char* text, UINT flags, UINT_PTR id, CNewMenuIcons* icons, int32_t imageIndex)
{
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    // An id of 0 makes a separator whose flags replace the caller's. MF_BYPOSITION only picks
    // which separator flag set is used.
    if (id != 0) {
        flags |= MF_OWNERDRAW;
    } else {
        flags = (flags & MF_BYPOSITION) != 0 ? kOwnerDrawnSeparatorByPosition : kOwnerDrawnSeparator;
    }
    if ((flags & MF_POPUP) != 0) {
        // A popup's id is its handle, so a wrapped submenu learns its new parent.
        if (auto* object = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(id)))) {
            object->m_parent = m_hMenu;
        }
    }
    // The record goes in first, and its address stays fixed inside the unique_ptr. The item is
    // appended as a plain entry and then made owner-drawn with the record as its data.
    m_records.push_back(MakeRecord(text, flags, id, icons, imageIndex));
    CNewMenuItemData* record = m_records.back().get();
    if (!::AppendMenuA(m_hMenu, flags & ~MF_OWNERDRAW, id, text)) {
        // The record stays only while it has a position.
        m_records.pop_back();
        return FALSE;
    }
    // The new item is the last one. For example, a menu with 3 items after the append is changed
    // at position 2.
    const UINT last = static_cast<UINT>(::GetMenuItemCount(m_hMenu) - 1);
    return ::ModifyMenuA(m_hMenu, last, flags | MF_BYPOSITION, id, AsContent(record));
}

BOOL CNewMenu::InsertODMenu(UINT position, const char* text, UINT flags, UINT_PTR id, CNewMenuIcons* icons,
                            int32_t imageIndex)
{
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    // A command id is first resolved to the menu that holds it anywhere in the tree, and the
    // insert goes there by position.
    if ((flags & MF_BYPOSITION) == 0) {
        int at = -1;
        CNewMenu* owner = FindMenuItemOwner(position, &at);
        if (owner == nullptr) {
            return FALSE;
        }
        return owner->InsertODMenu(static_cast<UINT>(at), text, flags | MF_BYPOSITION, id, icons, imageIndex);
    }
    const int count = ::GetMenuItemCount(m_hMenu);
    // Positions of -1 or past the end append. For example, with 4 items, position 9 becomes 4.
    if (position == static_cast<UINT>(-1) || position > static_cast<UINT>(count)) {
        position = static_cast<UINT>(count);
    }
    if (id != 0) {
        flags |= MF_OWNERDRAW;
    } else {
        flags = kOwnerDrawnSeparatorByPosition;
    }
    if ((flags & MF_POPUP) != 0) {
        if (auto* object = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(id)))) {
            object->m_parent = m_hMenu;
        }
    }
    auto record = MakeRecord(text, flags, id, icons, imageIndex);
    CNewMenuItemData* raw = record.get();
    // If there are fewer records than items, the record is placed at the end of m_records.
    const auto at = std::min<std::ptrdiff_t>(position, static_cast<std::ptrdiff_t>(m_records.size()));
    m_records.insert(m_records.begin() + at, std::move(record));
    if (!::InsertMenuA(m_hMenu, position, flags & ~MF_OWNERDRAW, id, text)) {
        // A failed insert removes the record, so the records stay aligned with the items.
        m_records.erase(m_records.begin() + at);
        return FALSE;
    }
    return ::ModifyMenuA(m_hMenu, position, flags | MF_BYPOSITION, id, AsContent(raw));
}

BOOL CNewMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, int32_t imageIndex)
{
    (void)imageIndex; // an index without a set names no image
    // With no image set given, the index cannot name an image, so the item gets none.
    return AppendODMenu(text, flags, id, nullptr, -1);
}

BOOL CNewMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, CImageList* list, int index)
{
    // FromList turns the list and its index into an image set and an index within that set.
    const MenuImage image = CNewMenuImages::FromList(*this, list, index);
    return AppendODMenu(text, flags, id, image.icons, image.index);
}

BOOL CNewMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap)
{
    return AppendItem(flags, id, text, bitmap != nullptr ? static_cast<HBITMAP>(*bitmap) : nullptr);
}

BOOL CNewMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, HBITMAP bitmap)
{
    int32_t index = -1;
    // The bitmap is added to the global images. Its index there comes back through `index`, which
    // stays -1 if none is given.
    CNewMenuIcons* icons = CNewMenuImages::AddBitmapToGlobalList(*this, bitmap, &index);
    return AppendODMenu(text, flags, id, icons, index);
}

BOOL CNewMenu::AppendItem(UINT flags, UINT_PTR id, const char* text, MenuImageResource image)
{
    int index = -1;
    // The image is looked up by the resource id and the item's command id.
    CNewMenuIcons* icons = IconsForResource(image.id, static_cast<UINT>(id), &index);
    return AppendODMenu(text, flags, id, icons, index);
}

BOOL CNewMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, int32_t imageIndex)
{
    (void)imageIndex;
    return InsertODMenu(position, text, flags, id, nullptr, -1);
}

BOOL CNewMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CImageList* list, int index)
{
    const MenuImage image = CNewMenuImages::FromList(*this, list, index);
    return InsertODMenu(position, text, flags, id, image.icons, image.index);
}

BOOL CNewMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, CBitmap* bitmap)
{
    return InsertItem(position, flags, id, text, bitmap != nullptr ? static_cast<HBITMAP>(*bitmap) : nullptr);
}

BOOL CNewMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, HBITMAP bitmap)
{
    int32_t index = -1;
    CNewMenuIcons* icons = CNewMenuImages::AddBitmapToGlobalList(*this, bitmap, &index);
    return InsertODMenu(position, text, flags, id, icons, index);
}

BOOL CNewMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const char* text, MenuImageResource image)
{
    int index = -1;
    CNewMenuIcons* icons = IconsForResource(image.id, static_cast<UINT>(id), &index);
    return InsertODMenu(position, text, flags, id, icons, index);
}

// Removing --------------------------------------------------------------------------------------

void CNewMenu::ForgetPosition(UINT position, bool deleteSubmenu)
{
    // This must run before the platform removes the item, since it reads the submenu at that
    // position. The submenu leaves m_submenus either way, so this menu's DestroyMenu will no
    // longer delete its wrapper.
    HMENU submenu = ::GetSubMenu(m_hMenu, static_cast<int>(position));
    if (submenu != nullptr) {
        const bool owned = std::find(m_submenus.begin(), m_submenus.end(), submenu) != m_submenus.end();
        m_submenus.erase(std::remove(m_submenus.begin(), m_submenus.end(), submenu), m_submenus.end());
        // Only a wrapper this menu created is deleted. Detaching first leaves its destructor no
        // handle to destroy.
        if (deleteSubmenu && owned) {
            if (auto* object = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(submenu))) {
                // The platform destroys the handle with the item.
                object->m_records.clear();
                object->Detach();
                delete object;
            }
        }
    }
    // Exactly the record at the position goes: with a command id twice in
    // a menu, removing by id would take the wrong one.
    if (position < m_records.size()) {
        m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(position));
    }
}

// The submenu's wrapper is not deleted, but this menu stops owning it.
BOOL CNewMenu::RemoveMenu(UINT position, UINT flags) { return TakeItem(position, flags, false); }

BOOL CNewMenu::DeleteMenu(UINT position, UINT flags) { return TakeItem(position, flags, true); }

BOOL CNewMenu::TakeItem(UINT position, UINT flags, bool deleteSubmenu)
{
    if (m_hMenu == nullptr) {
        return FALSE;
    }
    const auto take = [&](UINT at, UINT by) {
        return deleteSubmenu ? CMenu::DeleteMenu(at, by) : CMenu::RemoveMenu(at, by);
    };
    // When no menu in the tree holds the command id, the base call runs on this menu with the
    // caller's flags.
    if ((flags & MF_BYPOSITION) == 0) {
        int at = -1;
        CNewMenu* owner = FindMenuItemOwner(position, &at);
        if (owner == nullptr) {
            return take(position, flags);
        }
        return owner->TakeItem(static_cast<UINT>(at), MF_BYPOSITION, deleteSubmenu);
    }
    // A position past the end returns FALSE before any record is touched.
    if (static_cast<int>(position) >= ::GetMenuItemCount(m_hMenu)) {
        return FALSE;
    }
    // Records are dropped before the platform removal, while the position still shows the submenu.
    ForgetPosition(position, deleteSubmenu);
    return take(position, flags);
}

int CNewMenu::RemoveMenuByText(const char* text, int mode)
{
    const int found = FindItemByData(text);
    if (found < 0) {
        return -1;
    }
    // Mode 0 removes the found item, 1 the item before it, 2 the item after it, and 3 both. In
    // mode 3 the later item goes first so the earlier position does not shift. For example, found
    // 3 removes 4 and then 2. Other modes remove nothing, but the found position is still
    // returned.
    switch (mode) {
    case 0: RemoveMenu(static_cast<UINT>(found), MF_BYPOSITION); break;
    case 1:
        if (found > 0) {
            RemoveMenu(static_cast<UINT>(found - 1), MF_BYPOSITION);
        }
        break;
    case 2: RemoveMenu(static_cast<UINT>(found + 1), MF_BYPOSITION); break;
    case 3:
        RemoveMenu(static_cast<UINT>(found + 1), MF_BYPOSITION);
        if (found > 0) {
            RemoveMenu(static_cast<UINT>(found - 1), MF_BYPOSITION);
        }
        break;
    default: break;
    }
    return found;
}

CNewMenu* CNewMenu::AppendPopup(const char* text)
{
    if (m_hMenu == nullptr) {
        return nullptr;
    }
    auto popup = std::make_unique<CNewMenu>(m_hMenu);
    if (!popup->CreatePopupMenu()) {
        return nullptr;
    }
    // The popup uses the same check images but marks them shared, so only this menu destroys the
    // list.
    popup->m_checkImageId = m_checkImageId;
    popup->m_selectedCheckImageId = m_selectedCheckImageId;
    popup->m_checkImages = m_checkImages;
    popup->m_checkImagesShared = TRUE;
    HMENU handle = popup->GetSafeHmenu();
    // If the append fails, the unique_ptr deletes the popup.
    if (!AppendODMenu(text, MF_POPUP, reinterpret_cast<UINT_PTR>(handle), nullptr, -1)) {
        return nullptr;
    }
    // The returned object stays listed here, so this menu's DestroyMenu deletes it and the caller
    // must not.
    m_submenus.push_back(handle);
    return popup.release();
}
