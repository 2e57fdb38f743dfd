// The registry functions over the file-backed store.
#include "platform/kernel/registry.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/kernel/file_error.h"
#include "platform/kernel/file_stamp.h"
#include "platform/kernel/file_write.h"

namespace {

// An open subkey handle records its root and the names below it, not a node pointer. The handle
// therefore survives reloads of the tree, and a key deleted since shows as Walk returning null.
struct OpenKey {
    RegistryRoot root;
    std::vector<std::string> path;
};

// This object is the shared state behind every registry call. It holds the tree loaded from the
// settings file, the handles given out, and the problem texts waiting for TakeRegistryProblems.
// Current and Change must be called with mutex held. WithOpenKey, WithKeyNode and
// TakeRegistryProblems take that lock.
class RegistryService {
public:
    std::mutex mutex;
    // Each HKEY given out is the address of one of these entries. Any other address is refused as
    // an invalid handle, and an entry leaves the set on RegCloseKey.
    std::set<OpenKey*> handles;

    // The tree as the file now holds it.
    RegistryTree& Current()
    {
        // The file path is asked for on every call, so a change of where the file lives also
        // causes a reload.
        const std::string path = RegistryFilePath();
        // Every rewrite renames a new file into place, so any change gives
        // the file another stamp.
        const FileStamp stamp = StampOfFile(path);
        if (path != m_path || stamp != m_stamp) {
            std::vector<RegistryReadProblem> problems;
            // Loading yields a tree even when lines fail. Failed lines are left out of the tree
            // and listed in problems.
            m_tree = std::make_unique<RegistryTree>(LoadRegistryFile(path, &problems));
            m_path = path;
            m_stamp = stamp;
            m_readWithProblems = !problems.empty();
            m_unreadable = false;
            // Another file (or another state of it): a write that fails on it
            // is told afresh.
            m_writeFailed = false;
            // The first few damaged lines are told one by one, the others
            // counted.
            size_t damagedLines = 0;
            for (const RegistryReadProblem& problem : problems) {
                if (problem.line == 0) {
                    m_unreadable = true;
                    m_problems.push_back(DescribeFileError("settings file", path, problem.error) +
                                         "; the settings are not read, and the file is not written over.");
                    continue;
                }
                // Lines beyond the limit are only counted. Example: with a limit of 5 and 8
                // damaged lines, five lines are told and one more message says 3 more were left
                // out.
                if (++damagedLines > kToldDamagedLines) {
                    continue;
                }
                // A NUL byte gets its own wording. Every other line error uses the catalogue's
                // message.
                const std::string what = problem.error.code == ErrorCode(FileError::NulByte)
                                             ? "holds a NUL byte and is left out"
                                             : ErrorText(problem.error);
                m_problems.push_back("The settings file \"" + path + "\" line " + std::to_string(problem.line) +
                                     ": " + what + ".");
            }
            if (damagedLines > kToldDamagedLines) {
                m_problems.push_back(MoreDamagedLinesText("settings file", path, damagedLines - kToldDamagedLines) +
                                     ".");
            }
        }
        // The reference stays valid only until a reload or a successful Change replaces m_tree.
        return *m_tree;
    }

    // Problems are handed out once; the list is empty afterwards.
    std::vector<std::string> TakeProblems() { return std::exchange(m_problems, {}); }

    // Applies `change` to a copy of the tree as the file holds it, under the
    // folder lock, and keeps it only when the file could be written. The change answers an error code; nothing is
    // written when it fails.
    LONG Change(const std::function<LONG(RegistryTree&)>& change)
    {
        // The lock is held across reading, changing and saving. The copy is therefore made from
        // the file's state at the time of the write.
        const RegistryFolderLock lock(RegistryFilePath());
        RegistryTree& current = Current();
        // The change works on a copy. A change that fails, or a save that fails, leaves the loaded
        // tree as it was.
        auto copy = std::make_unique<RegistryTree>(current);
        const LONG result = change(*copy);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // A file that could not be read at all is not written over: the
        // person was told so, with the cause, when it was read.
        if (m_unreadable) {
            // No new message is added here, since the cause was told when the file was read.
            m_writeFailed = true;
            return ERROR_CANTWRITE;
        }
        // A file read with lines left out is kept aside before it is
        // first written again; without that copy it is not written.
        if (m_readWithProblems && m_stamp.exists) {
            // Earlier copies stay: each damaged version gets a number.
            const Result<std::string> kept =
                KeepNumberedCopy(m_path, kMaxRegistryFileBytes, ".bad", FolderLocking::HeldByCaller);
            if (!kept.ok()) {
                // m_writeFailed keeps repeated failures from adding the same message again and
                // again.
                if (!m_writeFailed) {
                    m_problems.push_back(DescribeFileError("settings file", m_path, kept.error()) +
                                         "; it was read with errors and cannot be kept aside, so it is not changed.");
                }
                m_writeFailed = true;
                return ERROR_CANTWRITE;
            }
            // The kept copy's name is told. Clearing m_readWithProblems makes later writes save
            // without making another copy.
            m_problems.push_back("The settings file \"" + m_path + "\" was read with errors; it is kept as \"" +
                                 kept.value() + "\" before it is written again.");
            m_readWithProblems = false;
        }
        if (const Status saved = SaveRegistryFile(m_path, *copy); !saved.ok()) {
            if (!m_writeFailed) {
                m_problems.push_back(DescribeFileError("settings file", m_path, saved.error()) +
                                     "; it is not changed.");
            }
            m_writeFailed = true;
            return ERROR_CANTWRITE;
        }
        // After a success the next failure is told again. The stamp is taken anew so that Current
        // sees the file just written as the tree it already holds, not as a change from outside.
        m_writeFailed = false;
        m_readWithProblems = false;
        m_tree = std::move(copy);
        m_stamp = StampOfFile(m_path);
        return ERROR_SUCCESS;
    }

private:
    std::vector<std::string> m_problems;
    bool m_readWithProblems = false;
    // The file is there and could not be read (a pipe, a device, a folder,
    // too large, no permission): its settings are not read and it is never
    // written over.
    bool m_unreadable = false;
    // A failed write is told once until a write succeeds again.
    bool m_writeFailed = false;
    std::string m_path;
    FileStamp m_stamp;
    // This starts as an empty tree until Current loads the file.
    std::unique_ptr<RegistryTree> m_tree = std::make_unique<RegistryTree>();
};

RegistryService& Service()
{
    // A function-local static is made on first use; C++ makes that first construction thread-safe.
    static RegistryService service;
    return service;
}

// The three predefined roots are fixed handle values and are never in handles. Any other value is
// treated as a possible OpenKey address.
std::optional<RegistryRoot> RootOfHandle(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT) {
        return RegistryRoot::ClassesRoot;
    }
    if (key == HKEY_CURRENT_USER) {
        return RegistryRoot::CurrentUser;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return RegistryRoot::LocalMachine;
    }
    return std::nullopt;
}

// The key a handle stands for, as root and path; nothing for a handle that
// is not open. Call with the service's lock held.
std::optional<OpenKey> Describe(RegistryService& service, HKEY key)
{
    if (std::optional<RegistryRoot> root = RootOfHandle(key)) {
        // A root handle stands for that root with an empty path.
        return OpenKey{*root, {}};
    }
    // The pointer is read only after the set confirms it was given out and not yet closed.
    auto* open = reinterpret_cast<OpenKey*>(key);
    if (service.handles.count(open) == 0) {
        return std::nullopt;
    }
    return *open;
}

// Names are followed one by one through Find. For {"A", "B"} with no B under A, the result is
// null.
RegistryKey* Walk(RegistryTree& tree, const OpenKey& key)
{
    RegistryKey* node = &tree.Root(key.root);
    for (const std::string& name : key.path) {
        node = node->Find(name);
        if (node == nullptr) {
            return nullptr;
        }
    }
    return node;
}

// A null subKey names the key itself. Otherwise SplitKeyPath breaks the text into names appended
// below the parent's path.
OpenKey Below(const OpenKey& key, LPCSTR subKey)
{
    OpenKey result = key;
    if (subKey != nullptr) {
        for (std::string& name : SplitKeyPath(subKey)) {
            result.path.push_back(std::move(name));
        }
    }
    return result;
}

HKEY NewHandle(RegistryService& service, OpenKey key)
{
    // The OpenKey is owned through the handle until RegCloseKey erases it from the set and deletes
    // it.
    auto* open = new OpenKey(std::move(key));
    service.handles.insert(open);
    return reinterpret_cast<HKEY>(open);
}

// Looks up the open key of a handle and the node it names; `error` tells why
// when there is none.
RegistryKey* Resolve(RegistryService& service, HKEY key, LONG& error)
{
    std::optional<OpenKey> open = Describe(service, key);
    if (!open) {
        error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    RegistryKey* node = Walk(service.Current(), *open);
    // A handle that is still open but whose key is gone from the tree gets ERROR_KEY_DELETED, not
    // ERROR_INVALID_HANDLE.
    error = node != nullptr ? ERROR_SUCCESS : ERROR_KEY_DELETED;
    return node;
}

// Runs `use` with the service and the key a handle stands for, under the
// service's lock; ERROR_INVALID_HANDLE for a handle that is not open.
template <class Use>
LONG WithOpenKey(HKEY key, Use use)
{
    RegistryService& service = Service();
    std::lock_guard lock(service.mutex);
    const std::optional<OpenKey> open = Describe(service, key);
    return open ? use(service, *open) : ERROR_INVALID_HANDLE;
}

// Runs `use` on the node a handle names, under the service's lock; the
// error of a handle that names none.
template <class Use>
LONG WithKeyNode(HKEY key, Use use)
{
    RegistryService& service = Service();
    std::lock_guard lock(service.mutex);
    LONG error = ERROR_SUCCESS;
    // Resolve may reload the tree through Current, so the node is only used inside this locked
    // call.
    RegistryKey* node = Resolve(service, key, error);
    return node != nullptr ? use(*node) : error;
}

// Runs `use` on entry `index` (in name order) of the node's children or
// values; ERROR_NO_MORE_ITEMS past the last.
template <class Entries, class Use>
LONG WithEntry(HKEY key, DWORD index, Entries RegistryKey::*entries, Use use)
{
    return WithKeyNode(key, [&](RegistryKey& node) -> LONG {
        const Entries& all = node.*entries;
        // index counts from 0 in the container's own order. For a container without random access,
        // std::next steps one entry at a time.
        if (index >= all.size()) {
            return ERROR_NO_MORE_ITEMS;
        }
        return use(*std::next(all.begin(), static_cast<std::ptrdiff_t>(index)));
    });
}

// REG_DWORD becomes four little-endian bytes, so 0x01020304 gives 04 03 02 01. REG_BINARY is
// returned as stored. Any other type gives the text plus a terminating 0, so "ab" is 3 bytes.
std::vector<uint8_t> BytesOf(const RegistryValue& value)
{
    switch (value.type) {
    case REG_DWORD: {
        std::vector<uint8_t> bytes(4);
        for (size_t i = 0; i < 4; ++i) {
            bytes[i] = static_cast<uint8_t>((value.number >> (8 * i)) & 0xFF);
        }
        return bytes;
    }
    case REG_BINARY:
        return value.bytes;
    default: {
        std::vector<uint8_t> bytes(value.text.begin(), value.text.end());
        bytes.push_back(0);
        return bytes;
    }
    }
}

LONG CopyValueOut(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    const std::vector<uint8_t> bytes = BytesOf(value);
    if (type != nullptr) {
        *type = value.type;
    }
    // When data is given, size must be given too and be large enough. Otherwise the needed count
    // is written back with ERROR_MORE_DATA and nothing is copied. When data is null, a non-null
    // size just receives the needed count, so callers can ask for the size first.
    if (data != nullptr) {
        if (size == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (*size < bytes.size()) {
            *size = static_cast<DWORD>(bytes.size());
            return ERROR_MORE_DATA;
        }
        if (!bytes.empty()) {
            std::memcpy(data, bytes.data(), bytes.size());
        }
    }
    if (size != nullptr) {
        *size = static_cast<DWORD>(bytes.size());
    }
    return ERROR_SUCCESS;
}

LONG CopyNameOut(const std::string& name, LPSTR buffer, LPDWORD size)
{
    if (buffer == nullptr || size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    // The buffer must also hold the terminator. On success size becomes the length without it, so
    // "Run" needs 4 and reports 3. On ERROR_MORE_DATA, *size keeps the caller's value.
    if (name.size() + 1 > *size) {
        return ERROR_MORE_DATA;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

std::optional<RegistryValue> ValueFromBytes(DWORD type, const BYTE* data, DWORD size)
{
    // Null data with size 0 is accepted; for REG_SZ it gives empty text.
    if (data == nullptr && size != 0) {
        return std::nullopt;
    }
    RegistryValue value;
    value.type = type;
    switch (type) {
    case REG_SZ: {
        const auto* text = reinterpret_cast<const char*>(data);
        size_t length = 0;
        // The text ends at the first NUL or after size bytes, whichever comes first. A size with
        // or without the terminator gives the same text.
        while (length < size && text[length] != '\0') {
            ++length;
        }
        value.text.assign(text == nullptr ? "" : text, length);
        return value;
    }
    case REG_DWORD:
        // A DWORD needs exactly 4 bytes, read little-endian.
        if (size != 4) {
            return std::nullopt;
        }
        value.number = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                       (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
        return value;
    case REG_BINARY:
        value.bytes.assign(data, data + size);
        return value;
    // Types other than REG_SZ, REG_DWORD and REG_BINARY are refused.
    default:
        return std::nullopt;
    }
}

} // namespace

// Opening never creates a key. Any missing name below gives ERROR_FILE_NOT_FOUND. Options and
// access rights are not used. A null subKey gives a new handle to the same key.
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result)
{
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& parent) -> LONG {
        OpenKey target = Below(parent, subKey);
        if (Walk(service.Current(), target) == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        *result = NewHandle(service, std::move(target));
        return ERROR_SUCCESS;
    });
}

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    return RegOpenKeyExA(key, subKey, options, access, result);
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegOpenKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyA(key, subKey, result); }

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition)
{
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& parent) -> LONG {
        // The parent may have been deleted since its handle was opened.
        if (Walk(service.Current(), parent) == nullptr) {
            return ERROR_KEY_DELETED;
        }
        OpenKey target = Below(parent, subKey);
        // The depth limit is checked before anything is written.
        if (target.path.size() > kMaxRegistryKeyDepth) {
            return ERROR_INVALID_PARAMETER;
        }
        bool made = false;
        // An existing key is opened without touching the file, so REG_OPENED_EXISTING_KEY never
        // needs a write.
        if (Walk(service.Current(), target) == nullptr) {
            const LONG written = service.Change([&](RegistryTree& tree) {
                // This check is repeated on the copy, because Change reads the file again and may
                // find it changed since the first walk.
                if (Walk(tree, parent) == nullptr) {
                    return ERROR_KEY_DELETED;
                }
                RegistryKey* node = &tree.Root(target.root);
                for (const std::string& name : target.path) {
                    node = &node->Child(name);
                }
                return ERROR_SUCCESS;
            });
            if (written != ERROR_SUCCESS) {
                return written;
            }
            made = true;
        }
        if (disposition != nullptr) {
            *disposition = made ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        }
        *result = NewHandle(service, std::move(target));
        return ERROR_SUCCESS;
    });
}

LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                    LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    return RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security, result, disposition);
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegCreateKey(HKEY key, LPCSTR subKey, PHKEY result) { return RegCreateKeyA(key, subKey, result); }

LONG RegCloseKey(HKEY key)
{
    // Closing a predefined root does nothing and succeeds.
    if (RootOfHandle(key)) {
        return ERROR_SUCCESS;
    }
    RegistryService& service = Service();
    std::lock_guard lock(service.mutex);
    auto* open = reinterpret_cast<OpenKey*>(key);
    // The entry is erased before the delete. A second close of the same handle therefore reports
    // ERROR_INVALID_HANDLE instead of freeing twice.
    if (service.handles.erase(open) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    delete open;
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key)
{
    // Each change is saved by Change as it happens, so flushing only checks that the handle is
    // open.
    return WithOpenKey(key, [](RegistryService&, const OpenKey&) -> LONG { return ERROR_SUCCESS; });
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return WithKeyNode(key, [&](RegistryKey& node) -> LONG {
        // A null value name means the unnamed default value, stored under the empty name.
        auto it = node.values.find(valueName == nullptr ? std::string() : std::string(valueName));
        if (it == node.values.end()) {
            return ERROR_FILE_NOT_FOUND;
        }
        return CopyValueOut(it->second, type, data, size);
    });
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size)
{
    return RegQueryValueExA(key, valueName, reserved, type, data, size);
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG size)
{
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& parent) -> LONG {
        // This reads the default value of subKey. A key without one reads as empty text, which is
        // 1 byte.
        RegistryKey* node = Walk(service.Current(), Below(parent, subKey));
        if (node == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        RegistryValue text;
        auto it = node->values.find(std::string());
        if (it != node->values.end()) {
            // A default value of a type other than REG_SZ is refused.
            if (it->second.type != REG_SZ) {
                return ERROR_INVALID_PARAMETER;
            }
            text = it->second;
        }
        // size is signed here, and a negative size is refused. With both data and size null, the
        // call only confirms that the key exists.
        if (size == nullptr || *size < 0) {
            return data == nullptr && size == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
        }
        DWORD bytes = static_cast<DWORD>(*size);
        const LONG result = CopyValueOut(text, nullptr, reinterpret_cast<LPBYTE>(data), &bytes);
        *size = static_cast<LONG>(bytes);
        return result;
    });
}

LONG RegQueryValue(HKEY key, LPCSTR subKey, LPSTR data, LPLONG size) { return RegQueryValueA(key, subKey, data, size); }

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size)
{
    // The value is checked before the lock is taken, so refused input never reaches the store.
    std::optional<RegistryValue> value = ValueFromBytes(type, data, size);
    if (!value) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string name = valueName == nullptr ? std::string() : std::string(valueName);
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& open) -> LONG {
        return service.Change([&](RegistryTree& tree) {
            RegistryKey* node = Walk(tree, open);
            if (node == nullptr) {
                return ERROR_KEY_DELETED;
            }
            // This replaces any value of the same name, whatever its former type.
            node->values[name] = *value;
            return ERROR_SUCCESS;
        });
    });
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size)
{
    return RegSetValueExA(key, valueName, reserved, type, data, size);
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size)
{
    if (type != REG_SZ || data == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    HKEY target = nullptr;
    // subKey is made when it is missing, and its default value is then written.
    LONG result = RegCreateKeyA(key, subKey, &target);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // The text is taken whole, whatever size says, as the terminator ends it.
    (void)size;
    result = RegSetValueExA(target, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(data),
                            static_cast<DWORD>(std::strlen(data) + 1));
    // The temporary handle is closed whatever the write returned.
    RegCloseKey(target);
    return result;
}

LONG RegSetValue(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD size)
{
    return RegSetValueA(key, subKey, type, data, size);
}

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass, LPDWORD classSize,
                   PFILETIME lastWriteTime)
{
    return WithEntry(key, index, &RegistryKey::children, [&](const auto& child) -> LONG {
        const LONG result = CopyNameOut(child.second->name, name, nameSize);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        // No class or write time is kept. The class reads as empty text and the time as zero.
        if (keyClass != nullptr && classSize != nullptr && *classSize > 0) {
            keyClass[0] = '\0';
        }
        if (classSize != nullptr) {
            *classSize = 0;
        }
        if (lastWriteTime != nullptr) {
            *lastWriteTime = FILETIME{0, 0};
        }
        return ERROR_SUCCESS;
    });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                  LPDWORD classSize, PFILETIME lastWriteTime)
{
    return RegEnumKeyExA(key, index, name, nameSize, reserved, keyClass, classSize, lastWriteTime);
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    // nameSize is this function's own copy, so the length written on success does not reach the
    // caller.
    return RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) { return RegEnumKeyA(key, index, name, nameSize); }

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize)
{
    return WithEntry(key, index, &RegistryKey::values, [&](const auto& value) -> LONG {
        const LONG result = CopyNameOut(value.first, valueName, valueNameSize);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        return CopyValueOut(value.second, type, data, dataSize);
    });
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& parent) -> LONG {
        const OpenKey target = Below(parent, subKey);
        // An empty path would delete the key itself or a root, so it is refused.
        if (target.path.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        return service.Change([&](RegistryTree& tree) {
            RegistryKey* node = Walk(tree, target);
            if (node == nullptr) {
                return ERROR_FILE_NOT_FOUND;
            }
            // Only keys without subkeys are deleted; there is no recursive delete.
            if (!node->children.empty()) {
                return ERROR_ACCESS_DENIED;
            }
            OpenKey owner = target;
            owner.path.pop_back();
            // The owner exists, because the walk to the target passed through it.
            Walk(tree, owner)->children.erase(target.path.back());
            return ERROR_SUCCESS;
        });
    });
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) { return RegDeleteKeyA(key, subKey); }

LONG RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    const std::string name = valueName == nullptr ? std::string() : std::string(valueName);
    return WithOpenKey(key, [&](RegistryService& service, const OpenKey& open) -> LONG {
        return service.Change([&](RegistryTree& tree) {
            RegistryKey* node = Walk(tree, open);
            if (node == nullptr) {
                return ERROR_KEY_DELETED;
            }
            // Deleting a value that is absent fails and leaves the file unwritten.
            return node->values.erase(name) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    });
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) { return RegDeleteValueA(key, valueName); }

std::vector<std::string> TakeRegistryProblems()
{
    RegistryService& service = Service();
    std::lock_guard lock(service.mutex);
    // Reading the file now tells what a damaged store holds even before
    // anything asked for a key.
    service.Current();
    // Each text is returned once, and later calls give only new problems.
    return service.TakeProblems();
}
