// The command table: host command id 10000 + index names the entry of an
// (add-in, command number) pair; entries are only appended.
#include "host/shell/addin_host/addin_host.h"

// Linear scan for the entry whose add-in slot holds this interface pointer and whose add-in
// command id equals commandNumber; gives its index, or -1 when no entry matches.
int CAddinHost::FindHostCommand(IAddin* addin, LONG commandNumber) const
{
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const CAddinCommandEntry& entry = m_commands[i];
        // An entry whose addinIndex is negative or past the end of m_addins counts as owned by no
        // add-in, so it never matches and m_addins is never indexed out of range.
        const bool sameAddin = entry.addinIndex >= 0 && static_cast<size_t>(entry.addinIndex) < m_addins.size() &&
                               m_addins[static_cast<size_t>(entry.addinIndex)].addin == addin;
        if (sameAddin && entry.addinCommandId == static_cast<uint32_t>(commandNumber)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A pair already in the table keeps its index, so asking again gives the same host id. A null or
// unknown add-in gives -1 and adds nothing.
int32_t CAddinHost::GetHostCommand(IAddin* addin, uint32_t commandNumber)
{
    const int found = FindHostCommand(addin, static_cast<LONG>(commandNumber));
    if (found >= 0) {
        return found;
    }
    const int addinIndex = FindAddinByInterface(addin);
    if (addinIndex < 0) {
        return -1;
    }
    CAddinCommandEntry entry;
    entry.addinIndex = addinIndex;
    entry.addinCommandId = commandNumber;
    m_commands.push_back(std::move(entry));
    // The new entry takes the last slot: with 3 entries already present it gets index 3.
    return static_cast<int32_t>(m_commands.size()) - 1;
}

CAddinCommandEntry* CAddinHost::CommandEntry(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_commands.size()) {
        return nullptr;
    }
    return &m_commands[static_cast<size_t>(index)];
}
