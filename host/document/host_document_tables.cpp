// CHostDocument: the operations on the tables of the document's command
// levels: the snap and pick filters, the option and input-kind words of the
// modifier tables, and the object flags of the flag table and the command's
// temporary objects.
#include "host/document/host_document.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/document/command_engine.h"
#include "host/document/nuvex_doc.h"
#include "platform/base/boundary.h"

namespace {

// Bit of the filter calls' flags that targets command level 0 instead of the current level.
constexpr LONG kFilterRootLevel = 0x8;
// Bit that selects the snap filter set, at kSnapFilterSet plus the kind's table index.
constexpr LONG kFilterSetA = 0x1;
// Bit that selects the pick filter set, at kPickFilterSet plus the kind's table index; bit 0x2 is
// not read here.
constexpr LONG kFilterSetB = 0x4;

// The tables named by a mask (1 plain, 2 Ctrl, 4 Shift), in that order.
std::vector<int> TablesOfMask(LONG mask)
{
    // Example: mask 5 gives plain then Shift, mask 0 gives an empty list so callers change
    // nothing, and bits above 4 are ignored.
    std::vector<int> tables;
    if ((mask & 1) != 0) {
        tables.push_back(static_cast<int>(ModifierTable::Plain));
    }
    if ((mask & 2) != 0) {
        tables.push_back(static_cast<int>(ModifierTable::Ctrl));
    }
    if ((mask & 4) != 0) {
        tables.push_back(static_cast<int>(ModifierTable::Shift));
    }
    return tables;
}

} // namespace

// Runs action once for each filter set the flags name, on level 0 or the current level. A kind
// whose table index is negative skips everything. Example: flags 0x9 with a kind of table t touch
// only level 0's set kSnapFilterSet + t.
template <class Action>
static void ForEachFilterTable(CNuvexDoc& document, LONG flags, LONG kind, Action action)
{
    const int table = ModifierTableOfKind(kind);
    if (table < 0) {
        return;
    }
    // Level 0 when the root bit is set; otherwise the level the document reports as current.
    CommandLevel& level = document.Level((flags & kFilterRootLevel) != 0 ? 0 : document.GetCurrentLevel());
    if ((flags & kFilterSetA) != 0) {
        action(level, kSnapFilterSet + table);
    }
    if ((flags & kFilterSetB) != 0) {
        action(level, kPickFilterSet + table);
    }
}

// Each table call wraps its body so that any exception becomes an HRESULT through
// TranslateCurrentException, tagged with the method name, instead of leaving the COM call.
HRESULT CHostDocument::ClearFilterIds(LONG flags, LONG kind)
try {
    ForEachFilterTable(m_document, flags, kind, [](CommandLevel& level, int t) { level.filterIds[t].clear(); });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearFilterIds"); }

HRESULT CHostDocument::RemoveFilterId(LONG flags, LONG kind, uintptr_t id)
try {
    ForEachFilterTable(m_document, flags, kind, [id](CommandLevel& level, int t) {
        auto& ids = level.filterIds[t];
        // Erase-remove drops every copy of id; an id that is absent leaves the list as it is.
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
    });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveFilterId"); }

HRESULT CHostDocument::AddFilterId(LONG flags, LONG kind, uintptr_t id)
try {
    // No duplicate check: an id added twice is stored twice, and one RemoveFilterId removes both.
    ForEachFilterTable(m_document, flags, kind, [id](CommandLevel& level, int t) { level.filterIds[t].push_back(id); });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddFilterId"); }

HRESULT CHostDocument::ClearFilterGuids(LONG flags, LONG kind)
try {
    ForEachFilterTable(m_document, flags, kind, [](CommandLevel& level, int t) { level.filterGuids[t].clear(); });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearFilterGuids"); }

HRESULT CHostDocument::RemoveFilterGuid(LONG flags, LONG kind, GUID id)
try {
    ForEachFilterTable(m_document, flags, kind, [&id](CommandLevel& level, int t) {
        auto& guids = level.filterGuids[t];
        // Records match on their GUID alone, and every record with that id is removed.
        guids.erase(std::remove_if(guids.begin(), guids.end(), [&id](const FilterGuidRecord& r) { return r.id == id; }),
                    guids.end());
    });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::RemoveFilterGuid"); }

HRESULT CHostDocument::AddFilterGuid(LONG flags, LONG kind, GUID id)
try {
    ForEachFilterTable(m_document, flags, kind,
                       [&id](CommandLevel& level, int t) { level.filterGuids[t].push_back(FilterGuidRecord{id}); });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddFilterGuid"); }

HRESULT CHostDocument::ClearFilterFlags(LONG flags, LONG kind, uint32_t bits)
try {
    // Only the given bits are cleared; the rest of each chosen word stays.
    ForEachFilterTable(m_document, flags, kind, [bits](CommandLevel& level, int t) { level.filterFlags[t] &= ~bits; });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearFilterFlags"); }

HRESULT CHostDocument::AddFilterFlags(LONG flags, LONG kind, uint32_t bits)
try {
    ForEachFilterTable(m_document, flags, kind, [bits](CommandLevel& level, int t) { level.filterFlags[t] |= bits; });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddFilterFlags"); }

HRESULT CHostDocument::SetFilterFlags(LONG flags, LONG kind, uint32_t value)
try {
    ForEachFilterTable(m_document, flags, kind, [value](CommandLevel& level, int t) { level.filterFlags[t] = value; });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetFilterFlags"); }

HRESULT CHostDocument::GetFilterFlags(LONG flags, LONG kind, uint32_t* value)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = 0;
    // Each chosen set overwrites value in turn, so the last set visited decides the result.
    ForEachFilterTable(m_document, flags, kind, [value](CommandLevel& level, int t) { *value = level.filterFlags[t]; });
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetFilterFlags"); }

// Applies action to each of the three words the mask names, plain then Ctrl then Shift, and
// returns S_OK, which the option calls pass on unchanged.
template <class Action>
static HRESULT ForEachWordOfMask(std::array<uint32_t, 3>& words, LONG mask, Action action)
{
    for (int table : TablesOfMask(mask)) {
        action(words[static_cast<size_t>(table)]);
    }
    return S_OK;
}

HRESULT CHostDocument::ClearOptions(uint32_t bits, LONG tableMask)
try {
    // Options act on the current level only; unlike the filter calls, there is no bit for the root
    // level.
    return ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).options, tableMask,
                             [bits](uint32_t& word) { word &= ~bits; });
} catch (...) { return TranslateCurrentException("IHostDocument::ClearOptions"); }

HRESULT CHostDocument::AddOptions(uint32_t bits, LONG tableMask)
try {
    return ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).options, tableMask,
                             [bits](uint32_t& word) { word |= bits; });
} catch (...) { return TranslateCurrentException("IHostDocument::AddOptions"); }

HRESULT CHostDocument::SetOptions(uint32_t value, LONG tableMask)
try {
    return ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).options, tableMask,
                             [value](uint32_t& word) { word = value; });
} catch (...) { return TranslateCurrentException("IHostDocument::SetOptions"); }

HRESULT CHostDocument::GetOptions(uint32_t* value, LONG tableMask)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    return ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).options, tableMask,
                             [value](uint32_t& word) { *value = word; });
} catch (...) { return TranslateCurrentException("IHostDocument::GetOptions"); }

HRESULT CHostDocument::ClearInputKinds(uint32_t bits, LONG tableMask)
try {
    ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).inputKinds, tableMask,
                      [bits](uint32_t& word) { word &= ~bits; });
    // Called after every changing input-kind call, even when the mask named no table.
    m_document.InputKindsChanged();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearInputKinds"); }

HRESULT CHostDocument::AddInputKinds(uint32_t bits, LONG tableMask)
try {
    ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).inputKinds, tableMask,
                      [bits](uint32_t& word) { word |= bits; });
    m_document.InputKindsChanged();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddInputKinds"); }

HRESULT CHostDocument::SetInputKinds(uint32_t kinds, LONG tableMask)
try {
    ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).inputKinds, tableMask,
                      [kinds](uint32_t& word) { word = kinds; });
    m_document.InputKindsChanged();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetInputKinds"); }

HRESULT CHostDocument::GetInputKinds(uint32_t* kinds, LONG tableMask)
try {
    if (kinds == nullptr) {
        return E_POINTER;
    }
    return ForEachWordOfMask(m_document.Level(m_document.GetCurrentLevel()).inputKinds, tableMask,
                             [kinds](uint32_t& word) { *kinds = word; });
} catch (...) { return TranslateCurrentException("IHostDocument::GetInputKinds"); }

// Finds the flag-table entry for key, then applies change.Word to that entry's word when inTable
// is nonzero, and change.Record to each temporary command object with the same entry when
// inTemporaries is nonzero. Temporaries that do not offer IEntityRecord are skipped.
template <class Change>
static void ChangeObjectFlags(CNuvexDoc& document, uint32_t key, LONG inTable, LONG inTemporaries, Change change)
{
    // The one index serves both paths: it selects the table slot and, through flagEntry, the
    // temporaries that belong to it.
    const int32_t entry = document.FindObjectFlagEntry(key, TRUE);
    if (inTable) {
        change.Word(document.ObjectFlagTable()[static_cast<size_t>(entry)].value);
    }
    if (inTemporaries) {
        for (CommandObjectEntry& temporary : document.CommandObjects()) {
            if (temporary.flagEntry != entry) {
                continue;
            }
            ComPtr<IEntityRecord> record;
            if (SUCCEEDED(temporary.object->QueryInterface(IID_IEntityRecord, record.ReceiveVoid())) && record) {
                change.Record(record.Get());
            }
        }
    }
}

HRESULT CHostDocument::ClearObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries)
try {
    // The local struct is the change policy: Word edits the table's 32-bit word and Record edits a
    // temporary's flags through IEntityRecord.
    struct {
        uint32_t bits;
        void Word(uint32_t& word) const { word &= ~bits; }
        void Record(IEntityRecord* record) const { record->ClearFlags(bits); }
    } change{bits};
    ChangeObjectFlags(m_document, key, inTable, inTemporaries, change);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::ClearObjectFlags"); }

HRESULT CHostDocument::AddObjectFlags(uint32_t key, uint32_t bits, LONG inTable, LONG inTemporaries)
try {
    struct {
        uint32_t bits;
        void Word(uint32_t& word) const { word |= bits; }
        void Record(IEntityRecord* record) const { record->AddFlags(bits); }
    } change{bits};
    ChangeObjectFlags(m_document, key, inTable, inTemporaries, change);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::AddObjectFlags"); }

HRESULT CHostDocument::SetObjectFlags(uint32_t key, uint16_t value, LONG inTable, LONG inTemporaries)
try {
    struct {
        // Example: value 0x00F0 widens to 0x000000F0, which replaces the whole table word whatever
        // it held.
        uint32_t value;
        void Word(uint32_t& word) const { word = value; }
        void Record(IEntityRecord* record) const { record->SetFlags(value); }
    } change{value};
    ChangeObjectFlags(m_document, key, inTable, inTemporaries, change);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::SetObjectFlags"); }

// Reads the same entry that the changing calls find for key, with the same lookup.
HRESULT CHostDocument::GetObjectFlags(uint32_t key, uint32_t* value)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    const int32_t entry = m_document.FindObjectFlagEntry(key, TRUE);
    *value = m_document.ObjectFlagTable()[static_cast<size_t>(entry)].value;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostDocument::GetObjectFlags"); }
