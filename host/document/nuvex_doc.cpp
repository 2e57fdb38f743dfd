// CNuvexDoc: construction, reset, the two object lists, the object flag
// table and the document's copy of the system variables.
#include "host/document/nuvex_doc.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "host/document/host_document.h"
#include "host/document/host_entity_set.h"
#include "host/document/kept_record.h"
#include "objectmodel/entity_record.h"
#include "platform/user/menu.h"

// Only the single kinds 4, 2 and 1 map to a table (Shift, Ctrl, Plain). Any other value, including
// a combination such as 3, gives -1.
int ModifierTableOfKind(long kind)
{
    switch (kind) {
    case 4:
        return static_cast<int>(ModifierTable::Shift);
    case 2:
        return static_cast<int>(ModifierTable::Ctrl);
    case 1:
        return static_cast<int>(ModifierTable::Plain);
    default:
        return -1;
    }
}

// Returns the records whose ids appear in ids, in the order of ids. Unknown ids are dropped, and a
// repeated id yields the record again. The pointers are borrowed from the list entries and are not
// AddRef'd for the caller.
std::vector<IEntityRecord*> CNuvexDoc::FindRecordsById(const std::vector<uintptr_t>& ids) const
{
    std::vector<IEntityRecord*> found;
    if (ids.empty()) {
        return found;
    }
    // emplace keeps the first record for an id, so an object-list holder wins over a command
    // object with the same id.
    std::unordered_map<uintptr_t, IEntityRecord*> known;
    for (const ObjectListEntry& entry : m_objects) {
        known.emplace(ObjectIdOf(entry.holder.Get()), entry.holder.Get());
    }
    for (const CommandObjectEntry& entry : m_commandObjects) {
        ComPtr<IEntityRecord> record;
        if (entry.object && SUCCEEDED(entry.object->QueryInterface(IID_IEntityRecord, record.ReceiveVoid())) &&
            record) {
            known.emplace(ObjectIdOf(record.Get()), record.Get());
        }
    }
    for (uintptr_t id : ids) {
        const auto it = known.find(id);
        if (it != known.end()) {
            found.push_back(it->second);
        }
    }
    return found;
}

// The host document and the selection handler both take *this, so they must not use members that
// are set up later.
CNuvexDoc::CNuvexDoc(IDocumentServices& services, IDocumentOutput& output)
    : m_services(services),
      m_output(output),
      m_currentAttributes(ComPtr<CAttributeSet>::Share(new CAttributeSet())),
      m_currentColour(ComPtr<CCollectionB>::Share(new CCollectionB())),
      m_hostDocument(std::make_unique<CHostDocument>(*this)),
      m_selectionHandler(std::make_unique<CHostEntitySet>(*this))
{
    // The root handler is borrowed; m_selectionHandler owns the object.
    m_rootHandler = m_selectionHandler.get();
    // The working frame is lent to add-ins; their Release must not free it.
    m_userFrame.SetLifetime(Lifetime::OwnerHeld);
    // Level 0 becomes the root level. Later levels come from PushLevel.
    PushRootLevel();
    // GetVariableCount is 0 here, so every service variable is copied in.
    SyncSystemVariables();
}

CNuvexDoc::~CNuvexDoc()
{
    // The views' tools hold candidates and the box tree of the lists.
    m_viewTools.reset();
    // Drop the lists while the host document object still exists: objects
    // may call back into it as they go.
    m_selectionHandler->ClearSelection();
    // The active object goes before the lists, so that nothing is still active while its holder is
    // released.
    m_hostDocument->ForgetActiveObject();
    ReleaseObjectLists();
    m_pendingUndo.clear();
    m_undoSteps.clear();
    m_levels.clear();
    if (m_popupMenu != nullptr) {
        ::DestroyMenu(m_popupMenu);
    }
}

IHostDocument* CNuvexDoc::GetHostDocument() { return m_hostDocument.get(); }

// Leaves exactly one level, the root, which has no command. -1 means no command has started.
void CNuvexDoc::PushRootLevel()
{
    m_levels.clear();
    m_levels.emplace_back();
    m_currentLevel = 0;
    m_lastStartedCommand = -1;
}

// The level shares the command, taking its own reference. The new level becomes current with all
// three input kinds zeroed.
void CNuvexDoc::PushLevel(int32_t commandIndex, IAddinCommand* command)
{
    CommandLevel level;
    level.commandIndex = commandIndex;
    level.command = ComPtr<IAddinCommand>::Share(command);
    level.inputKinds = {0, 0, 0};
    m_levels.push_back(std::move(level));
    m_currentLevel = static_cast<int32_t>(m_levels.size()) - 1;
}

void CNuvexDoc::ReleaseObjectLists()
{
    // Candidates point at holders of these lists.
    m_snapEngine.Reset();
    // Move out first so that a holder whose release reaches the document
    // sees consistent (empty) lists.
    std::vector<ObjectListEntry> objects;
    // After the swaps the members are already empty when the local vectors are destroyed at the
    // closing brace.
    objects.swap(m_objects);
    std::vector<CommandObjectEntry> commandObjects;
    commandObjects.swap(m_commandObjects);
}

void CNuvexDoc::ResetDocument()
{
    // Puts back the same defaults as the constructor, except that the system variables are left as
    // they are.
    m_snapIndex = -1;
    m_userFrame = CCoordSystemObject();
    m_undoPosition = 0;
    m_currentAttributes = ComPtr<CAttributeSet>::Share(new CAttributeSet());
    m_currentColour = ComPtr<CCollectionB>::Share(new CCollectionB());
    m_currentGroup = nullptr;
    m_hostDocument->ForgetActiveObject();
    // The selection and the undo history name records of the lists that
    // go: a document that reads its file again keeps neither.
    m_selectionHandler->ClearSelection();
    ReleaseObjectLists();
    m_pendingUndo.clear();
    m_undoSteps.clear();
    m_objectFlags.clear();
    PushRootLevel();
}

// Moves the whole drawing state into the returned value and leaves fresh defaults with a single
// root level. PutDrawingBack restores what was taken; LetGoOfDrawing discards it.
CNuvexDoc::DrawingAside CNuvexDoc::TakeDrawingAside()
{
    // Candidates point at holders of the lists that go aside.
    m_snapEngine.Reset();
    DrawingAside earlier;
    earlier.snapIndex = std::exchange(m_snapIndex, -1);
    earlier.userFrame = m_userFrame;
    m_userFrame = CCoordSystemObject();
    earlier.undoPosition = std::exchange(m_undoPosition, 0);
    earlier.attributes = std::exchange(m_currentAttributes, ComPtr<CAttributeSet>::Share(new CAttributeSet()));
    earlier.colour = std::exchange(m_currentColour, ComPtr<CCollectionB>::Share(new CCollectionB()));
    earlier.group = std::exchange(m_currentGroup, nullptr);
    earlier.pendingUndo = std::exchange(m_pendingUndo, {});
    earlier.undoSteps = std::exchange(m_undoSteps, {});
    earlier.objectFlags = std::exchange(m_objectFlags, {});
    earlier.commandObjects = std::exchange(m_commandObjects, {});
    earlier.objects = std::exchange(m_objects, {});
    earlier.levels = std::exchange(m_levels, {});
    // Read before PushRootLevel sets m_currentLevel to 0 and m_lastStartedCommand to -1.
    earlier.currentLevel = m_currentLevel;
    earlier.lastStartedCommand = m_lastStartedCommand;
    PushRootLevel();
    return earlier;
}

// Whatever was built since TakeDrawingAside is released first. Every field is then moved back from
// earlier, which is left holding moved-from containers.
void CNuvexDoc::PutDrawingBack(DrawingAside& earlier)
{
    // What the read made goes while the lists it sits in are the document's.
    ReleaseObjectLists();
    m_pendingUndo.clear();
    m_undoSteps.clear();
    m_objectFlags.clear();
    m_levels.clear();
    m_snapIndex = earlier.snapIndex;
    m_userFrame = earlier.userFrame;
    m_undoPosition = earlier.undoPosition;
    m_currentAttributes = std::move(earlier.attributes);
    m_currentColour = std::move(earlier.colour);
    m_currentGroup = earlier.group;
    m_pendingUndo = std::move(earlier.pendingUndo);
    m_undoSteps = std::move(earlier.undoSteps);
    m_objectFlags = std::move(earlier.objectFlags);
    m_commandObjects = std::move(earlier.commandObjects);
    m_objects = std::move(earlier.objects);
    m_levels = std::move(earlier.levels);
    m_currentLevel = earlier.currentLevel;
    m_lastStartedCommand = earlier.lastStartedCommand;
}

// Clears the selection and the active object, which may name records of the drawing set aside,
// before those records go.
void CNuvexDoc::LetGoOfDrawing(DrawingAside& earlier)
{
    m_hostDocument->ForgetActiveObject();
    m_selectionHandler->ClearSelection();
    // The history names holders of the drawing that goes; the holders go
    // last, the objects first, as ReleaseObjectLists lets go of them.
    earlier.pendingUndo.clear();
    earlier.undoSteps.clear();
    earlier.levels.clear();
    earlier.objects.clear();
    earlier.commandObjects.clear();
}

// Appends only the variables beyond those already copied. With 10 copied and 12 reported, indices
// 10 and 11 are appended with flag 1; values already copied are not refreshed.
void CNuvexDoc::SyncSystemVariables()
{
    const int32_t count = m_services.GetVariableCount();
    for (int32_t index = GetVariableCount(); index < count; ++index) {
        m_variables.push_back(m_services.GetVariableValue(index));
        m_variableFlags.push_back(1);
    }
}

HRESULT CNuvexDoc::GetVariable(int32_t index, VARIANT* value) const
{
    // A null out pointer and an out-of-range index both give E_FAIL.
    if (value == nullptr || index < 0 || index >= GetVariableCount()) {
        return E_FAIL;
    }
    *value = m_variables[static_cast<size_t>(index)];
    return S_OK;
}

// The new value must have the stored variant type, or E_FAIL is returned. On success the 0x1 bit
// of the variable's flag is set.
HRESULT CNuvexDoc::SetVariable(int32_t index, const VARIANT& value)
{
    if (index < 0 || index >= GetVariableCount()) {
        return E_FAIL;
    }
    VARIANT& stored = m_variables[static_cast<size_t>(index)];
    if (stored.vt != value.vt) {
        return E_FAIL;
    }
    stored = value;
    m_variableFlags[static_cast<size_t>(index)] |= 1;
    return S_OK;
}

// Entries are keyed by (key, owner). Key 7 under a command of add-in 2 and key 7 at the root level
// are separate entries. The owner is -1 when the level has no command or the command table has no
// entry for it.
int32_t CNuvexDoc::FindObjectFlagEntry(uint32_t key, BOOL create)
{
    // The owner is the add-in of the current level's command. Index 0 is a
    // real command of the table, so every index of 0 or more names one.
    int32_t owner = -1;
    const int32_t commandIndex = Level(m_currentLevel).commandIndex;
    if (commandIndex >= 0) {
        if (const CommandTableEntry* entry = m_services.GetCommandEntry(commandIndex)) {
            owner = entry->addinIndex;
        }
    }
    for (size_t i = 0; i < m_objectFlags.size(); ++i) {
        if (m_objectFlags[i].key == key && m_objectFlags[i].owner == owner) {
            return static_cast<int32_t>(i);
        }
    }
    if (!create) {
        return -1;
    }
    // A new entry starts with flags 0.
    m_objectFlags.push_back(ObjectFlagEntry{0, owner, key});
    return static_cast<int32_t>(m_objectFlags.size()) - 1;
}

void CNuvexDoc::RecordPendingUndo(IEntityRecord* slot, int32_t index)
{
    m_pendingUndo.push_back(UndoEntry{ComPtr<IEntityRecord>::Share(slot), index});
}

namespace {

uint32_t HolderFlags(IEntityRecord* holder)
{
    uint32_t flags = 0;
    if (FAILED(holder->GetFlags(&flags))) {
        flags = 0;
    }
    return flags;
}

} // namespace

// A null holder is ignored. The flags are read before the push so the undo decision uses the
// holder as added. An entry with a null slot and the new index records an addition.
void CNuvexDoc::AddObject(IEntityRecord* holder)
{
    if (holder == nullptr) {
        return;
    }
    const uint32_t holderFlags = HolderFlags(holder);
    m_objects.push_back(ObjectListEntry{0, -1, ComPtr<IEntityRecord>::Share(holder)});
    if ((holderFlags & kHolderNoUndo) == 0) {
        RecordPendingUndo(nullptr, static_cast<int32_t>(m_objects.size()) - 1);
    }
}

BOOL CNuvexDoc::RemoveObjectAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_objects.size()) {
        return FALSE;
    }
    // The holder is moved out before the erase so it survives to be recorded with its former
    // index.
    ComPtr<IEntityRecord> holder = std::move(m_objects[static_cast<size_t>(index)].holder);
    m_objects.erase(m_objects.begin() + index);
    if ((HolderFlags(holder.Get()) & kHolderNoUndo) == 0) {
        RecordPendingUndo(holder.Get(), index);
    }
    return TRUE;
}

// Holders flagged kHolderNoUndo succeed without recording anything.
BOOL CNuvexDoc::ModifyObjectAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_objects.size()) {
        return FALSE;
    }
    IEntityRecord* holder = m_objects[static_cast<size_t>(index)].holder.Get();
    if ((HolderFlags(holder) & kHolderNoUndo) != 0) {
        return TRUE;
    }
    // The copy keeps a clone of the object, so that a caller who changes
    // the object in place can still be undone.
    auto copy = ComPtr<IEntityRecord>::Share(new CEntityRecord(holder, TRUE, FALSE));
    // A modification is stored as -1 - index (index 0 gives -1, index 4 gives -5), which keeps it
    // apart from the indices of 0 or more used for additions and removals.
    RecordPendingUndo(copy.Get(), -1 - index);
    return TRUE;
}

void CNuvexDoc::AddCommandObject(IUnknown* object, int32_t owner, int32_t flagEntry)
{
    if (object == nullptr) {
        return;
    }
    m_commandObjects.push_back(CommandObjectEntry{owner, flagEntry, 0, ComPtr<IUnknown>::Share(object)});
}

// A non-null group becomes current and is marked current. Null unmarks the current group, if any,
// and leaves none.
void CNuvexDoc::SetCurrentGroup(IIdGroup* group)
{
    if (group != nullptr) {
        m_currentGroup = group;
        group->SetCurrent(TRUE);
    } else {
        if (m_currentGroup != nullptr) {
            m_currentGroup->SetCurrent(FALSE);
        }
        m_currentGroup = nullptr;
    }
}

// Answers only while saving. The table maps a list index to its file index, and a negative entry
// means not written.
int32_t CNuvexDoc::FileIndexOfEntry(int32_t listIndex) const
{
    if (!m_saving || listIndex < 0 || static_cast<size_t>(listIndex) >= m_fileIndexTable.size()) {
        return -1;
    }
    return m_fileIndexTable[static_cast<size_t>(listIndex)];
}

// On the first call of a save, builds (object, file index) pairs for the written entries and sorts
// them by pointer. Later calls find an object by binary search. An object not written gives -1.
int32_t CNuvexDoc::FileIndexOfObject(IUnknown* object)
{
    if (!m_saving || object == nullptr) {
        return -1;
    }
    if (m_fileIndexByObject.empty()) {
        for (size_t i = 0; i < m_objects.size() && i < m_fileIndexTable.size(); ++i) {
            if (m_fileIndexTable[i] < 0) {
                continue;
            }
            IUnknown* held = nullptr;
            if (SUCCEEDED(m_objects[i].holder->GetObject(&held)) && held != nullptr) {
                m_fileIndexByObject.emplace_back(held, m_fileIndexTable[i]);
            }
        }
        std::stable_sort(m_fileIndexByObject.begin(), m_fileIndexByObject.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    auto it = std::lower_bound(m_fileIndexByObject.begin(), m_fileIndexByObject.end(), object,
                               [](const auto& entry, IUnknown* key) { return entry.first < key; });
    if (it == m_fileIndexByObject.end() || it->first != object) {
        return -1;
    }
    return it->second;
}

IUnknown* CNuvexDoc::ObjectOfFileIndex(int32_t fileIndex) const
{
    // Answers only while reading, and only for indices of records already read.
    if (!m_reading || fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_recordsRead) {
        return nullptr;
    }
    const auto skipped = std::lower_bound(m_skippedFileIndexes.begin(), m_skippedFileIndexes.end(), fileIndex);
    if (skipped != m_skippedFileIndexes.end() && *skipped == fileIndex) {
        return nullptr;
    }
    // The records read so far are the list's entries in file order, less
    // the records left out before this one.
    const auto position =
        static_cast<size_t>(fileIndex) - static_cast<size_t>(skipped - m_skippedFileIndexes.begin());
    const ObjectListEntry* entry = nullptr;
    if (position < m_objects.size() && m_objects[position].fileIndex == fileIndex) {
        entry = &m_objects[position];
    } else {
        // An object changed the list while the file was read (file data
        // alone cannot): search it.
        for (const ObjectListEntry& candidate : m_objects) {
            if (candidate.fileIndex == fileIndex) {
                entry = &candidate;
                break;
            }
        }
    }
    IUnknown* object = nullptr;
    if (entry == nullptr || FAILED(entry->holder->GetObject(&object))) {
        return nullptr;
    }
    // A record kept unread holds no object a reference could mean.
    return IsKeptObject(object) ? nullptr : object;
}

// While redraws are deferred, only a pending flag is set; no view is updated.
void CNuvexDoc::Redraw()
{
    if (m_deferRedraw) {
        m_redrawPending = TRUE;
        return;
    }
    m_output.UpdateAllViews();
}

// Walks backwards so that an erase never shifts an entry not yet visited. With neither filter,
// only entries with kNoOwner as both owner and flag entry match. If the key has no flag entry,
// flagEntry stays -1 and entries whose flag entry is -1 match.
void CNuvexDoc::RemoveCommandObjects(OfCommand ofCommand, OfOwner ofOwner, uint32_t ownerKey)
{
    const bool byLevel = ofCommand == OfCommand::Current;
    const bool byOwner = ofOwner == OfOwner::Key;
    const int32_t commandIndex = Level(m_currentLevel).commandIndex;
    int32_t flagEntry = -1;
    if (byOwner) {
        flagEntry = FindObjectFlagEntry(ownerKey, FALSE);
    }
    for (size_t i = m_commandObjects.size(); i > 0; --i) {
        const CommandObjectEntry& entry = m_commandObjects[i - 1];
        bool matches = false;
        if (!byLevel && !byOwner) {
            matches = entry.owner == kNoOwner && entry.flagEntry == kNoOwner;
        } else {
            matches = (!byLevel || entry.owner == commandIndex) && (!byOwner || entry.flagEntry == flagEntry);
        }
        if (matches) {
            m_commandObjects.erase(m_commandObjects.begin() + static_cast<std::ptrdiff_t>(i - 1));
        }
    }
}

void CNuvexDoc::BroadcastChangeEvent()
{
    constexpr LONG kEventSettingsChanged = 0x20;
    // The root handler hears the change only while a view exists. The command levels start at
    // index 1, which skips the root. Each receiver gets its own state word of 0x10000000.
    if (m_rootHandler != nullptr && m_output.HasView()) {
        LONG state = 0x10000000;
        m_rootHandler->OnEvent(kEventSettingsChanged, nullptr, 1, 0, &state);
    }
    for (size_t level = 1; level < m_levels.size(); ++level) {
        // Hold the command while it runs: it may end its own level.
        ComPtr<IAddinCommand> command = m_levels[level].command;
        if (command) {
            LONG state = 0x10000000;
            command->OnEvent(kEventSettingsChanged, nullptr, 1, 0, &state);
        }
    }
    // The handler objects that toolbar controls made for this document
    // show settings too (a feed field, a tool list), so they hear it as
    // well.
    for (const ComPtr<IAddinCommand>& handler : m_services.GetCommandHandlers(GetHostDocument())) {
        LONG state = 0x10000000;
        handler->OnEvent(kEventSettingsChanged, nullptr, 1, 0, &state);
    }
    m_output.UpdateAllViews();
}

void CNuvexDoc::InputKindsChanged() { BuildPrompt(); }

// Truncates the pointer to 32 bits. A non-null pointer whose low word is 0 maps to 1, so 0 always
// means no context.
uint32_t PaintingContextWord(const IGraphicsContext* context)
{
    if (context == nullptr) {
        return 0;
    }
    const auto word = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
    return word != 0 ? word : 1;
}

// Saves the current painting context and installs this one. The destructor puts the saved value
// back, so nested scopes restore in reverse order.
PaintingContextScope::PaintingContextScope(CNuvexDoc& document, const IGraphicsContext* context)
    : m_document(document), m_earlier(document.GetPaintingContext())
{
    m_document.SetPaintingContext(PaintingContextWord(context));
}

PaintingContextScope::~PaintingContextScope() { m_document.SetPaintingContext(m_earlier); }

// The recent snap points are reset after the refresh, and the output is then told to refresh its
// snap display.
void CNuvexDoc::RefreshSnap()
{
    m_snapEngine.Refresh();
    m_snapEngine.ResetRecentPoints();
    m_output.RefreshSnap();
}
