// The pane tree and its scripting object: the object's slots as tree
// messages, and the tree's notifications turned into events of its owner.
#include "host/shell/controls/panel_tree.h"

#include <algorithm>

#include "platform/base/boundary.h"
#include "platform/controls/commctrl.h"

namespace {

// The event a tree's owner receives.
constexpr LONG kEventTree = 0x2000000;

} // namespace

// CTreeObject --------------------------------------------------------------------------

HRESULT CTreeObject::Unadvise(IUnknown* sink)
try {
    // Only the first entry holding this exact pointer is removed, so a sink advised twice must be
    // unadvised twice; a pointer that was never advised answers E_FAIL and changes nothing.
    std::vector<ComPtr<IUnknown>>& sinks = m_tree.Sinks();
    auto found = std::find_if(sinks.begin(), sinks.end(), [&](const ComPtr<IUnknown>& p) { return p.Get() == sink; });
    if (found == sinks.end()) {
        return E_FAIL;
    }
    sinks.erase(found);
    return S_OK;
} catch (...) { return TranslateCurrentException("ITreeControl::Unadvise"); }

HRESULT CTreeObject::Advise(IUnknown* sink)
try {
    // Nothing checks for a null sink or one already in the list: each call appends one more entry.
    m_tree.Sinks().push_back(ComPtr<IUnknown>::Share(sink));
    return S_OK;
} catch (...) { return TranslateCurrentException("ITreeControl::Advise"); }

HRESULT CTreeObject::ClientToScreen(LONG x, LONG y, LONG* screenX, LONG* screenY)
try {
    // Forward answers E_FAIL before running the lambda once the tree is detached, so the out
    // pointers are then left as the caller passed them.
    return Forward([&](CTreeCtrl& tree) {
        POINT point{x, y};
        tree.ClientToScreen(&point);
        SetOptional(screenX, point.x);
        SetOptional(screenY, point.y);
    });
} catch (...) { return TranslateCurrentException("ITreeControl::ClientToScreen"); }

HRESULT CTreeObject::HitTest(LONG x, LONG y, UINT* flags, HTREEITEM* item)
try {
    return Forward([&](CTreeCtrl& tree) {
        TVHITTESTINFO info{};
        info.pt = POINT{x, y};
        // The point is in the tree's client coordinates; the answer is a null item when no item
        // lies there, and the flags are written either way.
        const auto hit = reinterpret_cast<HTREEITEM>(tree.SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        SetOptional(flags, info.flags);
        SetOptional(item, hit);
    });
} catch (...) { return TranslateCurrentException("ITreeControl::HitTest"); }

HRESULT CTreeObject::GetItemState(HTREEITEM item, UINT stateMask, UINT* state)
try {
    return Forward([&](CTreeCtrl& tree) { SetOptional(state, tree.GetItemState(item, stateMask)); });
} catch (...) { return TranslateCurrentException("ITreeControl::GetItemState"); }

HRESULT CTreeObject::SetItemState(HTREEITEM item, UINT state, UINT stateMask)
try {
    // SetItemState is not run through Forward, so that the tree's own failure also answers E_FAIL
    // and not only a detached tree.
    CTreeCtrl* tree = GetControl();
    return tree != nullptr && tree->SetItemState(item, state, stateMask) ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("ITreeControl::SetItemState"); }

HRESULT CTreeObject::GetCheck(HTREEITEM item, BOOL* checked)
try {
    return Forward([&](CTreeCtrl& tree) {
        // The state image index sits in the bits of TVIS_STATEIMAGEMASK, from bit 12 up, and the
        // index less one is the answer. For example, state 0x2000 gives image 2 and answers 1,
        // state 0x1000 gives 0, and an item with no state image gives -1.
        const UINT image = (tree.GetItemState(item, TVIS_STATEIMAGEMASK) & TVIS_STATEIMAGEMASK) >> 12;
        SetOptional(checked, static_cast<int>(image) - 1);
    });
} catch (...) { return TranslateCurrentException("ITreeControl::GetCheck"); }

HRESULT CTreeObject::SetCheck(HTREEITEM item, BOOL checked)
try {
    CTreeCtrl* tree = GetControl();
    // Any nonzero `checked` counts as checked: image 2, so 0x2000; otherwise image 1, so 0x1000,
    // the values GetCheck reads back as 1 and 0.
    const UINT image = (checked ? 2u : 1u) << 12;
    return tree != nullptr && tree->SetItemState(item, image, TVIS_STATEIMAGEMASK) ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("ITreeControl::SetCheck"); }

HRESULT CTreeObject::SetItemText(HTREEITEM item, const char* text)
try {
    return Forward([&](CTreeCtrl& tree) { tree.SetItemText(item, text); });
} catch (...) { return TranslateCurrentException("ITreeControl::SetItemText"); }

HRESULT CTreeObject::SelectItem(HTREEITEM item)
try {
    // TVGN_CARET makes the item the selection; a null item leaves nothing selected.
    return Forward([&](CTreeCtrl& tree) { tree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)); });
} catch (...) { return TranslateCurrentException("ITreeControl::SelectItem"); }

HRESULT CTreeObject::GetSelectedItem(HTREEITEM* item)
try {
    return Forward([&](CTreeCtrl& tree) { SetOptional(item, tree.GetSelectedItem()); });
} catch (...) { return TranslateCurrentException("ITreeControl::GetSelectedItem"); }

HRESULT CTreeObject::Expand(HTREEITEM item, UINT code)
try {
    return Forward([&](CTreeCtrl& tree) { tree.Expand(item, code); });
} catch (...) { return TranslateCurrentException("ITreeControl::Expand"); }

HRESULT CTreeObject::DeleteAllItems()
try {
    return Forward([&](CTreeCtrl& tree) { tree.DeleteAllItems(); });
} catch (...) { return TranslateCurrentException("ITreeControl::DeleteAllItems"); }

HRESULT CTreeObject::DeleteItem(HTREEITEM item)
try {
    return Forward([&](CTreeCtrl& tree) { tree.DeleteItem(item); });
} catch (...) { return TranslateCurrentException("ITreeControl::DeleteItem"); }

HRESULT CTreeObject::InsertItem(const char* text, HTREEITEM parent, HTREEITEM insertAfter, HTREEITEM* item)
try {
    return Forward([&](CTreeCtrl& tree) {
        TVINSERTSTRUCTA insert{};
        insert.hParent = parent;
        insert.hInsertAfter = insertAfter;
        insert.item.mask = TVIF_TEXT;
        // Only the text is set, and a null text becomes an empty label; if the insert fails, the
        // handle written is null but the slot still answers S_OK.
        insert.item.pszText = const_cast<char*>(text != nullptr ? text : "");
        SetOptional(item, tree.InsertItem(&insert));
    });
} catch (...) { return TranslateCurrentException("ITreeControl::InsertItem"); }

// CPanelTree ---------------------------------------------------------------------------

void CPanelTree::NotifyOwner(int32_t code, void* data)
{
    // Without an owner the notification is dropped.
    if (m_owner == nullptr) {
        return;
    }
    // The record points at `data`, which lives on the caller's stack, so the owner can use it only
    // during OnEvent; the owner's answer is not read.
    TreeEventRecord record{&m_object, code, data};
    LONG answer = 0;
    m_owner->OnEvent(kEventTree, &record, 1, 0, &answer);
}

BOOL CPanelTree::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Only WM_NOTIFY is handled here; every other reflected message goes to the base class
    // unchanged.
    if (message != WM_NOTIFY) {
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
    }
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr) {
        return FALSE;
    }
    switch (header->code) {
    case TVN_SELCHANGEDA: {
        const auto* change = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        // The owner gets the item that lost the selection and the one that gained it; either can
        // be null.
        TreeSelectionChange items{change->itemOld.hItem, change->itemNew.hItem};
        NotifyOwner(kTreeEventSelectionChanged, &items);
        break;
    }
    case NM_RCLICK: {
        // NM_RCLICK carries no point, so the position recorded by the last WM_MOUSEMOVE, in client
        // coordinates, is sent instead.
        POINT where = m_lastMouse;
        NotifyOwner(kTreeEventRightClick, &where);
        break;
    }
    // These codes are swallowed: marked handled with result 0 and kept from the base class. A zero
    // answer lets a selection change, an expansion or a label edit go ahead.
    case TVN_SELCHANGINGA:
    case TVN_GETDISPINFOA:
    case TVN_SETDISPINFOA:
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDEDA:
    case TVN_BEGINDRAGA:
    case TVN_BEGINRDRAGA:
    case TVN_DELETEITEMA:
    case TVN_BEGINLABELEDITA:
    case TVN_ENDLABELEDITA:
    case TVN_KEYDOWN:
    case NM_CLICK:
    case NM_DBLCLK:
    case NM_RETURN:
    case NM_RDBLCLK:
    case NM_SETFOCUS:
    case NM_KILLFOCUS:
        break;
    default:
        return CTreeCtrl::OnChildNotify(message, wParam, lParam, result);
    }
    if (result != nullptr) {
        *result = 0;
    }
    return TRUE;
}

LRESULT CPanelTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_MOUSEMOVE) {
        // This is recorded before the base class sees the message, and it is kept for the next
        // right click.
        m_lastMouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    }
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}
