// The data behind one owner-drawn item: its image reference and its
// display text with the accelerator keys of a table.
#include <vector>

#include "host/menulook/new_menu.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/docview/framewnd.h"
#include "platform/user/keyboard.h"

// The new object is AddRef'ed before the old one is Released. Passing the object that is already
// held therefore never drops its count to zero in between.
void CNewMenuItemData::SetIcons(CNewMenuIcons* icons, int32_t index)
{
    if (icons != nullptr) {
        icons->AddRef();
    }
    if (m_icons != nullptr) {
        m_icons->Release();
    }
    m_icons = icons;
    // The index is kept only with a non-null icon set and a non-negative index. Otherwise it is
    // -1, so SetIcons(nullptr, 3) and SetIcons(icons, -5) both leave -1.
    m_imageIndex = icons != nullptr && index >= 0 ? index : -1;
}

namespace {

// The main frame's default accelerators, for the table values -1 and -2.
HACCEL MainFrameAccelerators()
{
    CWnd* main = AfxGetMainWnd();
    // This gives null when there is no main window or when the main window is not a frame, and the
    // caller then returns the text unchanged.
    auto* frame = main != nullptr ? dynamic_cast<CFrameWnd*>(main) : nullptr;
    return frame != nullptr ? frame->m_hAccelTable : nullptr;
}

std::string KeyText(const ACCEL& entry)
{
    std::string text;
    if ((entry.fVirt & FALT) != 0) {
        text += "Alt+";
    }
    if ((entry.fVirt & FCONTROL) != 0) {
        text += "Ctrl+";
    }
    if ((entry.fVirt & FSHIFT) != 0) {
        text += "Shift+";
    }
    // GetKeyNameTextA takes the scan code in bits 16–23 of its argument, hence the shift. Without
    // FVIRTKEY the key field is a character code, and its low byte is appended as is.
    if ((entry.fVirt & FVIRTKEY) != 0) {
        char name[64] = {};
        const UINT scan = MapVirtualKeyA(entry.key, MAPVK_VK_TO_VSC);
        GetKeyNameTextA(static_cast<LONG>(scan << 16), name, static_cast<int>(sizeof name));
        text += name;
    } else {
        text += static_cast<char>(entry.key & 0xFF);
    }
    return text;
}

} // namespace

std::string CNewMenuItemData::GetString(HACCEL table) const
{
    // Popup items never get key text. When their text holds a tab, it is cut there by the branch
    // below.
    if ((flags & MF_POPUP) != 0) {
        table = nullptr;
    }
    std::string shown = text;
    const size_t tab = shown.find('\t');
    // Keys are appended only when a table is given and the text has no tab yet. Text that already
    // carries a tab keeps it untouched.
    if (table != nullptr && tab == std::string::npos) {
        const auto value = reinterpret_cast<intptr_t>(table);
        if (value == -1 || value == -2) {
            table = MainFrameAccelerators();
        }
        if (table == nullptr) {
            return shown;
        }
        // The first call, with no buffer, returns the entry count. The second call fills a vector
        // of that size.
        const int count = CopyAcceleratorTableA(table, nullptr, 0);
        if (count <= 0) {
            return shown;
        }
        std::vector<ACCEL> entries(static_cast<size_t>(count));
        const int copied = CopyAcceleratorTableA(table, entries.data(), count);
        std::string keys;
        for (int i = 0; i < copied; ++i) {
            // ACCEL::cmd is a WORD, so only the low 16 bits of the command id take part: commandId
            // 0x10005 matches cmd 5. Every matching entry is listed, joined by ", ".
            if (entries[static_cast<size_t>(i)].cmd != static_cast<WORD>(commandId & 0xFFFF)) {
                continue;
            }
            if (!keys.empty()) {
                keys += ", ";
            }
            keys += KeyText(entries[static_cast<size_t>(i)]);
        }
        // With no matching entry the text comes back without a tab.
        if (!keys.empty()) {
            shown += '\t';
            shown += keys;
        }
        return shown;
    }
    // A null table cuts the text at its tab, so "Open\tCtrl+O" becomes "Open".
    if (table == nullptr && tab != std::string::npos) {
        shown.resize(tab);
    }
    return shown;
}
