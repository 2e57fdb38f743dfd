// CMillingStores: the add-in's two stores, the tool store and the machine
// store, as one object the add-in owns. Every user of a store asks it here:
// each store file is read when it is first needed and again when it is no
// longer the version held (another program wrote it, or it changed within
// the step of the file system's clock, so that its stamp cannot tell), and
// a dialog that writes it leaves what it wrote as the store's content. How
// the last read went travels with the list, so a store that cannot be read
// reaches the person wherever the store is used.
//
// Writes over a store read here go through the one writer with the version
// the writer's caller read: a store another program wrote meanwhile is not
// written over unseen (ToolStoreChangedOnDisk, MachineStoreChangedOnDisk),
// and the caller asks the person (store_rewrite.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addins/milling/core/stores/tool_store.h"
#include "addins/milling/features/postprocessorlist.h"
#include "platform/kernel/file_stamp.h"

// Whether a write checks the version of the file first.
enum class StoreOverwrite {
    IfUnchanged, // only while the file is still the version the caller read
    Anyway,      // whatever the file holds now (the person said so)
};

// The tool store as one file holds it.
struct ToolStoreContent {
    std::string path;
    CToolList tools;
    // How the file read; its stamp is the version the list is of.
    ToolStoreReadResult read;
};

// The machine store as one file holds it.
struct MachineStoreContent {
    std::string path;
    CPostprocessorList machines;
    MachineStoreRead read;
};

// One store file, read on demand. `Content` and `Traits` are the store's
// kind (tool_store or machine store, below).
template <class Content, class Traits>
class CStoreFile {
public:
    // The store at `path` (system or native form).
    explicit CStoreFile(std::string path);

    // The native path of the file.
    const std::string& Path() const { return m_content.path; }
    // The store as the file holds it now: read when first asked for or
    // when the file is no longer the version held.
    const Content& Current();
    // Reads the file again, whatever its version.
    const Content& Reload();
    // Called after every write and every Reload of the file from here.
    void SetChangeNotice(std::function<void()> notice) { m_changed = std::move(notice); }
    // Writes `list` in place of the file: with IfUnchanged only while the
    // file is still `readVersion` (the stamp of the read the list was made
    // from). On success the store holds `list` as read whole, of the
    // version written. The list's own errors on failure (the changed-on-disk
    // code when another program wrote the file since).
    [[nodiscard]] Status Write(const typename Traits::List& list, const FileStamp& readVersion, StoreOverwrite how);

private:
    void Read();

    Content m_content;
    std::function<void()> m_changed;
    bool m_held = false;
    // When the content was read, for telling a stamp too recent to trust.
    timespec m_readAt{};
};

struct ToolStoreTraits {
    using List = CToolList;
};
struct MachineStoreTraits {
    using List = CPostprocessorList;
};
using CToolStore = CStoreFile<ToolStoreContent, ToolStoreTraits>;
using CMachineStore = CStoreFile<MachineStoreContent, MachineStoreTraits>;

class CMillingStores {
public:
    // The stores of the program folder (StrimoProgramFolder()): a store
    // follows the folder, so a new folder gives the stores under it.
    CToolStore& Tools();
    CMachineStore& Machines();

    // What shows a program made with the stores hears after either store
    // was written or read again from here (a dialog's OK, the current
    // machine chosen, a damaged store rewritten, a store another program
    // wrote taken as it is now): `changed` is called until the returned
    // token goes, which the listener keeps as long as it listens. The
    // stores may go first; the token then calls nothing.
    using ListenToken = std::shared_ptr<const std::function<void()>>;
    [[nodiscard]] ListenToken Listen(std::function<void()> changed);

private:
    void StoreChanged();

    std::unique_ptr<CToolStore> m_tools;
    std::unique_ptr<CMachineStore> m_machines;
    std::vector<std::weak_ptr<const std::function<void()>>> m_listeners;
};

// Whether a tool store's read gives tools in the places the file holds
// them: read whole, or with faults that left no tool out (a tool kept
// under a new name, text after the last tool). An NC program calls its
// mills by these places, so a store read otherwise cannot be written with.
bool ToolPlacesAsInFile(const ToolStoreReadResult& read);
