// CWinApp's profile settings in the registry stand-in, and the recent-file
// list kept there. Settings live under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section>.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/ids.h"
#include "platform/framework/windows/menu.h"
#include "platform/kernel/registry.h"
#include "platform/user/commdlg.h"

namespace {

constexpr const char* kRecentFileSection = "Recent File List";
constexpr const char* kRecentFileEntry = "File%d";
// Where the folder of the file last chosen in a file dialog is kept, so that
// the dialogs start there again after a restart.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kFileDialogFolderEntry = "File Dialog Folder";
// The text of the list's only item while the list is empty.
constexpr const char* kEmptyRecentFileText = "Recent File";

} // namespace

// Copies the key into the m_registryKey member so that m_pszRegistryKey points at the object's own
// string, not the caller's buffer. A null or empty key leaves m_pszRegistryKey null, and then
// GetAppRegistryKey returns null, so every profile read returns its default and every write
// returns FALSE.
void CWinApp::SetRegistryKey(LPCSTR key)
{
    m_registryKey = key != nullptr ? key : "";
    // This pointer stays valid only while m_registryKey is not reassigned, so it has to be set
    // again whenever that string changes.
    m_pszRegistryKey = m_registryKey.IsEmpty() ? nullptr : m_registryKey.GetString();
    // The profile is named after the application.
    m_pszProfileName = m_pszAppName;
}

// Opens HKEY_CURRENT_USER\Software\<key>\<profile>, creating it when absent, and returns the open
// handle, which the caller must close. For example, key "Vendor" and profile "App" open
// Software\Vendor\App. It returns null when no registry key is set or the create fails.
HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == nullptr) {
        return nullptr;
    }
    const std::string path = std::string("Software\\") + m_pszRegistryKey + "\\" +
                             (m_pszProfileName != nullptr ? m_pszProfileName : "");
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// Opens the section as a subkey of the application key and creates it when absent, so even a read
// creates an empty section. The application handle is closed on every path, and the caller closes
// the returned section handle. A null section or a missing application key gives null.
HKEY CWinApp::GetSectionKey(LPCSTR section)
{
    HKEY app = GetAppRegistryKey();
    if (app == nullptr || section == nullptr) {
        if (app != nullptr) {
            RegCloseKey(app);
        }
        return nullptr;
    }
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG status = RegCreateKeyExA(app, section, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                        &key, &disposition);
    RegCloseKey(app);
    return status == ERROR_SUCCESS ? key : nullptr;
}

// A missing section or entry, a value that is not REG_DWORD, or a size other than four bytes all
// give defaultValue cast to UINT, so a default of -1 comes back as 0xFFFFFFFF.
UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return static_cast<UINT>(defaultValue);
    }
    DWORD value = 0;
    DWORD type = 0;
    DWORD size = sizeof value;
    const LONG status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) {
        return static_cast<UINT>(defaultValue);
    }
    return value;
}

// Reads in two passes: the first query asks only for the size in bytes, and the second fills a
// buffer of that size. Only REG_SZ values count; any other type, or a failure in either pass,
// gives defaultValue, which is an empty string when it is null.
CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    const CString fallback = defaultValue != nullptr ? defaultValue : "";
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return fallback;
    }
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    CString value = fallback;
    if (status == ERROR_SUCCESS && type == REG_SZ) {
        std::string text(size, '\0');
        status = RegQueryValueExA(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        if (status == ERROR_SUCCESS) {
            // The second pass may report a smaller size. Trailing NULs are stripped because the
            // stored size counts the terminator, so "abc" stored as 4 bytes reads back as 3
            // characters.
            text.resize(std::min<size_t>(size, text.size()));
            while (!text.empty() && text.back() == '\0') {
                text.pop_back();
            }
            value = text;
        }
    }
    RegCloseKey(key);
    return value;
}

// Uses the same two-pass read as GetProfileString, for REG_BINARY only. bytes is cleared first and
// shrunk to zero when the second read fails, so it is empty whenever FALSE is returned.
BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>& bytes)
{
    bytes.clear();
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return FALSE;
    }
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key, entry, nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS && type == REG_BINARY) {
        bytes.resize(size);
        status = RegQueryValueExA(key, entry, nullptr, &type, bytes.data(), &size);
        bytes.resize(status == ERROR_SUCCESS ? size : 0);
    }
    RegCloseKey(key);
    // The type is checked again because the first query can succeed on a value of another type,
    // and that case must still report FALSE.
    return status == ERROR_SUCCESS && type == REG_BINARY ? TRUE : FALSE;
}

// Stores the int's bit pattern as a REG_DWORD, so a negative value reads back through
// GetProfileInt only in its unsigned form.
BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return FALSE;
    }
    const auto number = static_cast<DWORD>(value);
    const LONG status =
        RegSetValueExA(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

// A null entry deletes the whole section key, and a null value deletes just that entry. Otherwise
// the string is stored as REG_SZ.
BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (section == nullptr) {
        return FALSE;
    }
    if (entry == nullptr) {
        // The whole section goes.
        HKEY app = GetAppRegistryKey();
        if (app == nullptr) {
            return FALSE;
        }
        const LONG status = RegDeleteKeyA(app, section);
        RegCloseKey(app);
        return status == ERROR_SUCCESS ? TRUE : FALSE;
    }
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return FALSE;
    }
    LONG status = ERROR_SUCCESS;
    if (value == nullptr) {
        status = RegDeleteValueA(key, entry);
    } else {
        // The size is strlen + 1 so that the terminating NUL is stored; GetProfileString strips it
        // again on reading.
        status = RegSetValueExA(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                static_cast<DWORD>(strlen(value) + 1));
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

// Writes size bytes from data as REG_BINARY, the form GetProfileBinary reads back.
BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT size)
{
    HKEY key = GetSectionKey(section);
    if (key == nullptr) {
        return FALSE;
    }
    const LONG status = RegSetValueExA(key, entry, 0, REG_BINARY, data, size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? TRUE : FALSE;
}

// A maxMru of zero creates no recent-file list here. SaveStdProfileSettings saves only when a list
// exists, and the file-dialog folder is skipped on this path too.
void CWinApp::LoadStdProfileSettings(UINT maxMru)
{
    if (maxMru == 0) {
        return;
    }
    // The list is capped at 16 entries, so a maxMru of 20 gives 16. m_recentFiles owns the list,
    // and m_pRecentFileList is the plain pointer the rest of the code checks.
    m_recentFiles = std::make_unique<CRecentFileList>(0, kRecentFileSection, kRecentFileEntry,
                                                      static_cast<int>(std::min<UINT>(maxMru, 16)));
    m_pRecentFileList = m_recentFiles.get();
    // The list is read right after it is created, so it matches the registry before any file is
    // added.
    m_pRecentFileList->ReadList(*this);
    // A folder that has gone since is not used (the dialogs check it).
    const CString folder = GetProfileString(kSettingsSection, kFileDialogFolderEntry);
    if (!folder.IsEmpty()) {
        SetFileDialogFolder(folder.GetString());
    }
}

// Saving depends on the recent-file list existing: without one, neither the list nor the dialog
// folder is written. An empty folder is not written, so a folder saved earlier stays.
void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr) {
        m_pRecentFileList->WriteList(*this);
        const std::string folder = GetFileDialogFolder();
        if (!folder.empty()) {
            WriteProfileString(kSettingsSection, kFileDialogFolderEntry, folder.c_str());
        }
    }
}

// CRecentFileList ----------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT start, LPCSTR section, LPCSTR entryFormat, int size, int maxDisplayLength)
    : m_start(start),
      m_section(section != nullptr ? section : ""),
      m_entryFormat(entryFormat != nullptr ? entryFormat : kRecentFileEntry),
      m_size(size > 0 ? size : 1),
      m_maxDisplayLength(maxDisplayLength)
{
}

// An index out of range gives an empty string instead of failing.
CString CRecentFileList::operator[](int index) const
{
    if (index < 0 || index >= GetCount()) {
        return CString();
    }
    return m_files[static_cast<size_t>(index)];
}

// An equal path already in the list is moved to the front rather than added twice, and the list is
// then trimmed to m_size. With size 4 and the list A B C D, adding C gives C A B D, and adding E
// after that gives E C A B.
void CRecentFileList::Add(LPCSTR pathName)
{
    if (pathName == nullptr || *pathName == '\0') {
        return;
    }
    const CString path = pathName;
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (m_files[i] == path) {
            m_files.erase(m_files.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_files.insert(m_files.begin(), path);
    if (static_cast<int>(m_files.size()) > m_size) {
        m_files.resize(static_cast<size_t>(m_size));
    }
}

// An index out of range is ignored.
void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount()) {
        m_files.erase(m_files.begin() + index);
    }
}

// Shows only the part after the last '/' or '\'; when neither is found, ReverseFind gives -1, so
// the whole path is kept. A longer name is cut from the left behind "...": with a limit of 8,
// "document.txt" becomes "...t.txt". A limit of 3 or less turns the cutting off.
BOOL CRecentFileList::GetDisplayName(CString& name, int index) const
{
    if (index < 0 || index >= GetCount()) {
        name.Empty();
        return FALSE;
    }
    const CString& path = m_files[static_cast<size_t>(index)];
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    name = path.Mid(slash + 1);
    if (name.GetLength() > m_maxDisplayLength && m_maxDisplayLength > 3) {
        name = CString("...") + name.Right(m_maxDisplayLength - 3);
    }
    return TRUE;
}

// Replaces the list's menu items at the position the CCmdUI points at. When there is no menu, it
// only enables the command while the list holds files.
void CRecentFileList::UpdateMenu(CCmdUI* cmdUI)
{
    CMenu* menu = cmdUI->m_pMenu;
    if (menu == nullptr) {
        cmdUI->Enable(GetCount() > 0 ? TRUE : FALSE);
        return;
    }
    // 1. Remove the list's items shown before (all ids of the range).
    for (int i = 0; i < m_size; ++i) {
        // Deleting every id in the m_size range by command removes whatever the previous update
        // inserted, the placeholder included, so items are never shown twice.
        menu->DeleteMenu(ID_FILE_MRU_FILE1 + static_cast<UINT>(i), MF_BYCOMMAND);
    }
    // 2. An empty list shows one disabled item.
    if (GetCount() == 0) {
        menu->InsertMenu(cmdUI->m_nIndex, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1,
                         kEmptyRecentFileText);
        // m_nIndexMax is refreshed because the menu's item count has changed.
        cmdUI->m_nIndexMax = menu->GetMenuItemCount();
        cmdUI->m_bEnableChanged = TRUE;
        return;
    }
    // 3. One item per file, "&1 name", at the first item's place.
    for (int i = 0; i < GetCount(); ++i) {
        CString name;
        GetDisplayName(name, i);
        CString text;
        // The mnemonic digit wraps modulo 10, so with m_start 0 the tenth file gets &0. Each item
        // takes the next id after ID_FILE_MRU_FILE1.
        text.Format("&%d %s", (i + 1 + static_cast<int>(m_start)) % 10, name.GetString());
        menu->InsertMenu(cmdUI->m_nIndex + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                         ID_FILE_MRU_FILE1 + static_cast<UINT>(i), text);
    }
    // The loop that updates the menu goes on after the inserted items.
    cmdUI->m_nIndex += static_cast<UINT>(GetCount() - 1);
    cmdUI->m_nIndexMax = menu->GetMenuItemCount();
    cmdUI->m_bEnableChanged = TRUE;
}

// Reads File1 to FileN in order and skips empty or missing entries, so gaps close up: if only
// File1 and File3 are set, the list holds two files.
void CRecentFileList::ReadList(CWinApp& app)
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        CString entry;
        entry.Format(m_entryFormat, i + 1);
        const CString path = app.GetProfileString(m_section, entry);
        if (!path.IsEmpty()) {
            m_files.push_back(path);
        }
    }
}

void CRecentFileList::WriteList(CWinApp& app)
{
    // Nothing is written when no registry key is set, since every profile write would return
    // FALSE.
    if (app.m_pszRegistryKey == nullptr) {
        return;
    }
    for (int i = 0; i < m_size; ++i) {
        CString entry;
        entry.Format(m_entryFormat, i + 1);
        // Slots past the current count are written with a null value, which deletes that entry, so
        // a list that has shrunk leaves no old FileN behind.
        app.WriteProfileString(m_section, entry, i < GetCount() ? m_files[static_cast<size_t>(i)].GetString() : nullptr);
    }
}
