// CCmdTarget: dispatch through the message-map chain.
#include "platform/framework/windows/cmdtarget.h"

#include "platform/framework/windows/cmdui.h"

namespace {

// Inclusive at both ends: an entry with nID 100 and nLastID 105 matches ids 100 through 105.
bool InRange(const AFX_MSGMAP_ENTRY& entry, UINT id) { return id >= entry.nID && id <= entry.nLastID; }

// Whether `entry` handles `message`: registered entries by the number their
// variable holds now.
bool SameMessage(const AFX_MSGMAP_ENTRY& entry, UINT message)
{
    // A registered entry whose variable still holds 0 matches nothing, not even message 0.
    if (entry.pRegistered != nullptr) {
        return *entry.pRegistered != 0 && *entry.pRegistered == message;
    }
    return entry.nMessage == message;
}

} // namespace

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // Only the end marker and a null base: this class handles nothing itself, and it ends every
    // chain's walk.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, AfxHandler()}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// Walks from the most derived map through each base until the base function is null; the first
// match wins, so a derived entry shadows a base entry for the same key.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
         map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
        // Each table ends with an AfxSig_end entry, which stops the inner loop.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
            if (SameMessage(*entry, message) && entry->nCode == code && InRange(*entry, id)) {
                return entry;
            }
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* pExtra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // 1. Which table slot the code belongs to: notifications carry WM_NOTIFY
    //    in their high word, everything else is a WM_COMMAND code.
    UINT message = framework_messages::kCommand;
    UINT entryCode = static_cast<UINT>(code);
    // For code MAKELONG(n, WM_NOTIFY), the search uses WM_NOTIFY and n.
    if (HIWORD(static_cast<UINT>(code)) == framework_messages::kNotify) {
        message = framework_messages::kNotify;
        entryCode = LOWORD(static_cast<UINT>(code));
    }
    // 2. The first entry of the chain, own class first.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, entryCode, id);
    if (entry == nullptr) {
        return FALSE;
    }
    // 3. Asked only who would handle it.
    if (handlerInfo != nullptr) {
        handlerInfo->pTarget = this;
        handlerInfo->pEntry = entry;
        return TRUE;
    }
    // 4. Call the handler with the arguments of its signature.
    const AfxHandler& handler = entry->handler;
    // The flag is cleared before the handler and again after reading it, so a ContinueRouting from
    // this handler cannot leak into the next target's answer.
    if (const auto* update = std::get_if<AfxCmdUIHandler>(&handler)) {
        auto* cmdUI = static_cast<CCmdUI*>(pExtra);
        if (cmdUI == nullptr) {
            return FALSE;
        }
        cmdUI->m_bContinueRouting = FALSE;
        (this->**update)(cmdUI);
        const BOOL handled = cmdUI->m_bContinueRouting ? FALSE : TRUE;
        cmdUI->m_bContinueRouting = FALSE;
        return handled;
    }
    if (const auto* command = std::get_if<AfxCmdHandler>(&handler)) {
        (this->**command)();
        return TRUE;
    }
    if (const auto* commandEx = std::get_if<AfxCmdExHandler>(&handler)) {
        // ON_COMMAND_EX handlers decide for themselves, so FALSE lets the caller route on.
        return (this->**commandEx)(id) ? TRUE : FALSE;
    }
    if (const auto* range = std::get_if<AfxCmdRangeHandler>(&handler)) {
        (this->**range)(id);
        return TRUE;
    }
    // pExtra is read as an AFX_NOTIFY* only by the notification kinds below, and each of them
    // answers FALSE when it is null.
    auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
    if (const auto* notifyHandler = std::get_if<AfxNotifyHandler>(&handler)) {
        if (notify == nullptr) {
            return FALSE;
        }
        (this->**notifyHandler)(notify->pNMHDR, notify->pResult);
        return TRUE;
    }
    if (const auto* notifyEx = std::get_if<AfxNotifyExRangeHandler>(&handler)) {
        if (notify == nullptr) {
            return FALSE;
        }
        return (this->**notifyEx)(id, notify->pNMHDR, notify->pResult) ? TRUE : FALSE;
    }
    if (const auto* notifyRange = std::get_if<AfxNotifyRangeHandler>(&handler)) {
        if (notify == nullptr) {
            return FALSE;
        }
        (this->**notifyRange)(id, notify->pNMHDR, notify->pResult);
        return TRUE;
    }
    // Any other handler kind, such as a message handler, does not answer a command.
    return FALSE;
}

BOOL CCmdTarget::DispatchMapMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == framework_messages::kCommand) {
        // The high word goes through short, so negative notification codes keep their sign as an
        // int.
        const BOOL handled = OnCmdMsg(LOWORD(wParam), static_cast<int>(static_cast<short>(HIWORD(wParam))),
                                      nullptr, nullptr);
        // A handled command answers 0.
        if (handled && result != nullptr) {
            *result = 0;
        }
        return handled;
    }
    // Other messages are looked up with code and id 0.
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (entry == nullptr) {
        return FALSE;
    }
    // An entry whose handler is not a message handler counts as unhandled.
    const auto* handler = std::get_if<AfxMessageHandler>(&entry->handler);
    if (handler == nullptr) {
        return FALSE;
    }
    const LRESULT answer = (this->**handler)(wParam, lParam);
    if (result != nullptr) {
        *result = answer;
    }
    return TRUE;
}
