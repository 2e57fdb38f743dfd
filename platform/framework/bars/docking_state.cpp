// The bar layout of a frame kept as a CDockState: read from the frame's bars,
// written to and read from the profile, and given back to the bars.
#include "platform/framework/bars/docking.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/framework/bars/docking_sites.h"

IMPLEMENT_DYNAMIC(CDockState, CObject)

namespace {

// Where the profile lives.
struct ProfileKey {
    // Process-wide: every CDockState saves and loads under this one root and sub-key, and
    // SetProfileKey replaces both for all later calls.
    HKEY root = HKEY_CURRENT_USER;
    std::string subKey = "Software\\Nuvex\\Workbench";
};
// Built on first use; SaveState and LoadState read it on every call, so a SetProfileKey made
// before them takes effect.
ProfileKey& Profile()
{
    static ProfileKey key;
    return key;
}

// For example, profile "Main" and part "Bar2" give the sub-key followed by a backslash and
// "Main-Bar2", so each profile's sections sit side by side under the same key.
std::string SectionKey(LPCSTR profileName, const char* part)
{
    return Profile().subKey + "\\" + profileName + "-" + part;
}

bool WriteInt(HKEY key, const char* name, int value)
{
    // A negative value is stored as its 32-bit pattern, and ReadInt casts it back, so a row or
    // column of -1 comes back as -1.
    const auto data = static_cast<DWORD>(value);
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data)) ==
           ERROR_SUCCESS;
}

bool ReadInt(HKEY key, const char* name, int* value)
{
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof(data);
    // Only a REG_DWORD of exactly four bytes counts; a missing value, another type or another size
    // answers false and leaves *value untouched.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof(data)) {
        return false;
    }
    *value = static_cast<int>(data);
    return true;
}

} // namespace

void CDockState::SetProfileKey(HKEY root, LPCSTR subKey)
{
    Profile().root = root;
    Profile().subKey = subKey != nullptr ? subKey : "";
}

BOOL CDockState::SaveState(LPCSTR profileName) const
{
    if (profileName == nullptr) {
        return FALSE;
    }
    HKEY summary = nullptr;
    if (RegCreateKeyA(Profile().root, SectionKey(profileName, "Summary").c_str(), &summary) != ERROR_SUCCESS) {
        return FALSE;
    }
    // The count goes in first; a failed write skips every bar, and a failed key create returns
    // FALSE at once. Bar keys from an earlier, longer save stay, but LoadState reads only as many
    // as the count says.
    bool written = WriteInt(summary, "Bars", static_cast<int>(m_arrBarInfo.size()));
    RegCloseKey(summary);
    for (size_t i = 0; i < m_arrBarInfo.size() && written; ++i) {
        const CControlBarInfo& info = m_arrBarInfo[i];
        HKEY key = nullptr;
        const std::string part = "Bar" + std::to_string(i);
        if (RegCreateKeyA(Profile().root, SectionKey(profileName, part.c_str()).c_str(), &key) != ERROR_SUCCESS) {
            return FALSE;
        }
        // The && chain stops at the first failed value, leaving the rest of that bar unwritten,
        // and the loop then ends with FALSE.
        written = WriteInt(key, "BarID", static_cast<int>(info.m_nBarID)) &&
                  WriteInt(key, "Visible", info.m_bVisible ? 1 : 0) &&
                  WriteInt(key, "Floating", info.m_bFloating ? 1 : 0) &&
                  WriteInt(key, "DockBarID", static_cast<int>(info.m_uDockBarID)) &&
                  WriteInt(key, "XPos", info.m_pointPos.x) && WriteInt(key, "YPos", info.m_pointPos.y) &&
                  WriteInt(key, "Row", info.m_nRow) && WriteInt(key, "Column", info.m_nColumn) &&
                  WriteInt(key, "MRUWidth", info.m_nMRUWidth);
        RegCloseKey(key);
    }
    return written ? TRUE : FALSE;
}

BOOL CDockState::LoadState(LPCSTR profileName)
{
    if (profileName == nullptr) {
        return FALSE;
    }
    HKEY summary = nullptr;
    if (RegOpenKeyA(Profile().root, SectionKey(profileName, "Summary").c_str(), &summary) != ERROR_SUCCESS) {
        return FALSE;
    }
    int count = 0;
    const bool counted = ReadInt(summary, "Bars", &count);
    RegCloseKey(summary);
    // A damaged count is refused rather than trusted.
    if (!counted || count < 0 || count > 1024) {
        return FALSE;
    }
    // Filled in a local vector, so any failure below returns with m_arrBarInfo unchanged.
    std::vector<CControlBarInfo> loaded(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        HKEY key = nullptr;
        const std::string part = "Bar" + std::to_string(i);
        if (RegOpenKeyA(Profile().root, SectionKey(profileName, part.c_str()).c_str(), &key) != ERROR_SUCCESS) {
            return FALSE;
        }
        CControlBarInfo& info = loaded[static_cast<size_t>(i)];
        int id = 0;
        int visible = 0;
        int floating = 0;
        int dock = 0;
        // Position, row and column are read straight into the entry; if a later value is missing
        // the whole vector is dropped anyway.
        const bool complete = ReadInt(key, "BarID", &id) && ReadInt(key, "Visible", &visible) &&
                              ReadInt(key, "Floating", &floating) && ReadInt(key, "DockBarID", &dock) &&
                              ReadInt(key, "XPos", &info.m_pointPos.x) && ReadInt(key, "YPos", &info.m_pointPos.y) &&
                              ReadInt(key, "Row", &info.m_nRow) && ReadInt(key, "Column", &info.m_nColumn);
        int width = 0;
        // The width is optional: missing or not positive keeps the default of 32767.
        if (complete && ReadInt(key, "MRUWidth", &width) && width > 0) {
            info.m_nMRUWidth = width;
        }
        RegCloseKey(key);
        if (!complete) {
            return FALSE;
        }
        info.m_nBarID = static_cast<UINT>(id);
        info.m_bVisible = visible != 0;
        info.m_bFloating = floating != 0;
        info.m_uDockBarID = static_cast<UINT>(dock);
    }
    m_arrBarInfo = std::move(loaded);
    return TRUE;
}

void AfxGetDockState(CWnd* frame, CDockState& state)
{
    // One entry per bar, in the order AfxDockedBars gives; a bar with no dock bar keeps dock ID 0,
    // row and column 0, and is not floating.
    state.Clear();
    for (CControlBar* bar : AfxDockedBars(frame)) {
        CControlBarInfo info;
        info.m_nBarID = static_cast<UINT>(bar->GetDlgCtrlID());
        info.m_bVisible = (bar->GetStyle() & WS_VISIBLE) != 0 ? TRUE : FALSE;
        info.m_nMRUWidth = bar->m_nMRUWidth;
        if (CDockBar* dock = bar->m_pDockBar) {
            info.m_uDockBarID = static_cast<UINT>(dock->GetDlgCtrlID());
            info.m_bFloating = dock->IsFloatingDockBar() ? TRUE : FALSE;
            dock->FindBar(bar, &info.m_nRow, &info.m_nColumn);
            if (info.m_bFloating) {
                CRect where;
                // A floating dock bar's parent is its floating frame, so its top-left is where the
                // frame is put back.
                dock->GetParent()->GetWindowRect(&where);
                info.m_pointPos = CPoint(where.left, where.top);
            }
        }
        state.m_arrBarInfo.push_back(info);
    }
}

void AfxSetDockState(CWnd* frame, const CDockState& state)
{
    const std::vector<CControlBar*> bars = AfxDockedBars(frame);
    // Bars are matched by control ID; with duplicate IDs the first listed bar wins.
    auto barOf = [&](UINT id) -> CControlBar* {
        for (CControlBar* bar : bars) {
            if (static_cast<UINT>(bar->GetDlgCtrlID()) == id) {
                return bar;
            }
        }
        return nullptr;
    };
    // Rows and columns in order, so that each bar lands where it was.
    std::vector<const CControlBarInfo*> order;
    for (const CControlBarInfo& info : state.m_arrBarInfo) {
        order.push_back(&info);
    }
    // Stable, so entries with equal row and column keep their stored order; rows (0,2), (1,0),
    // (0,1) are docked as (0,1), (0,2), (1,0), each then fitting after the bars already placed.
    std::stable_sort(order.begin(), order.end(), [](const CControlBarInfo* a, const CControlBarInfo* b) {
        return a->m_nRow != b->m_nRow ? a->m_nRow < b->m_nRow : a->m_nColumn < b->m_nColumn;
    });
    for (const CControlBarInfo* info : order) {
        CControlBar* bar = barOf(info->m_nBarID);
        if (bar == nullptr) {
            continue;
        }
        // Before it floats, so that its frame takes the rows it had.
        bar->m_nMRUWidth = info->m_nMRUWidth;
        if (info->m_bFloating) {
            AfxFloatControlBar(frame, bar, info->m_pointPos);
        } else if (CDockBar* dock = AfxGetDockBar(frame, info->m_uDockBarID)) {
            const int row = info->m_nRow;
            const int column = info->m_nColumn;
            // Makes the frame the bar's dock site and lists the bar once, as the other docking
            // paths do, before the dock bar takes it.
            RememberDockedBar(frame, bar);
            dock->DockControlBar(bar, row, column);
        }
        AfxShowControlBar(frame, bar, info->m_bVisible);
    }
    // One layout pass after all bars are placed, not one per bar.
    AfxRecalcBarLayout(frame);
}
