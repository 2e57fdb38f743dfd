// The application's IHostApplication: its operations in table order, each
// on the add-in host's tables, the main frame or its own pane groups and
// event source.
#include "host/shell/application/host_application.h"

#include <algorithm>
#include <cstring>

#include "host/document/document_services.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu.h"
#include "host/shell/addin_host/addin_host.h"
#include "host/shell/controls/document_binding.h"
#include "host/shell/frames/main_frame.h"
#include "platform/framework/ole/dispatch.h"
#include "platform/base/boundary.h"

namespace {

// Add-in records are looked through up to the first index that has neither
// an add-in nor a class factory.
constexpr int32_t kMaxAddinRecords = 4096;
// A variable named by name travels as a char* by reference.
constexpr VARTYPE kVariableByName = VT_BYREF | VT_I1;
// Example: "Width" and 2 give "Width2".
constexpr const char* kNumberedNameFormat = "%s%d";

// Copies the text with its terminator (size + 1 bytes); the caller's buffer must hold all of it,
// since no size is passed.
void CopyText(const std::string& text, char* out) { std::memcpy(out, text.c_str(), text.size() + 1); }

} // namespace

// This constructor makes no event source; CreateEventSource must be called before events can be
// fired or points handed out.
CHostApplication::CHostApplication(CAddinHost& host) : m_services(host), m_host(&host) {}

// Without a host, every operation that needs m_host returns E_FAIL or a null result, and add-ins
// are found through the services alone.
CHostApplication::CHostApplication(IDocumentServices& services) : m_services(services) { CreateEventSource(); }

void CHostApplication::CreateEventSource()
{
    // Calling it again keeps the existing container and its points.
    if (m_events.Get() != nullptr) {
        return;
    }
    m_events = ComPtr<CConnectionPointContainer>::Share(new CConnectionPointContainer());
    m_events->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
}

CHostApplication::~CHostApplication() = default;

CHostApplication* CHostApplication::FromInterface(IHostApplication* application)
{
    return dynamic_cast<CHostApplication*>(application);
}

HRESULT CHostApplication::FireDocumentEvent(DISPID dispid, IHostDocument* document)
{
    IUnknown* argument = document;
    // Without an event source, nothing is fired and the call still reports success.
    if (m_events.Get() == nullptr) {
        return S_OK;
    }
    // &argument selects the IUnknown** constructor, so sinks receive a reference to this local
    // pointer, valid only during the call; VTS_PUNKNOWN must name that by-reference type or
    // FireEvent returns E_INVALIDARG.
    return m_events->FireEvent(dispid, VTS_PUNKNOWN, {&argument});
}

HRESULT CHostApplication::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IHostApplication) {
        *out = static_cast<IHostApplication*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CHostApplication::AddRef() { return ++m_references; }

// The count never drops below 1 and the object is never deleted here. Example: 3 becomes 2, then
// 1, and further Releases keep returning 1.
ULONG CHostApplication::Release()
{
    // The owner's reference keeps the object: it deletes it itself.
    if (m_references > 1) {
        --m_references;
    }
    return m_references;
}

int32_t CHostApplication::AddinIndexOf(IAddin* addin)
{
    // With a host, the host's own lookup decides; the scan below runs only for services without a
    // host.
    if (m_host != nullptr) {
        return m_host->FindAddinByInterface(addin);
    }
    if (addin == nullptr) {
        return -1;
    }
    for (int32_t index = 0; index < kMaxAddinRecords; ++index) {
        IAddin* record = m_services.GetAddin(index);
        if (record == addin) {
            return index;
        }
        // The scan stops at the first index that has neither an add-in nor a class factory, and in
        // any case after kMaxAddinRecords indexes; an add-in beyond such a gap is not found.
        if (record == nullptr && m_services.GetAddinClassFactory(index) == nullptr) {
            break;
        }
    }
    return -1;
}

int32_t CHostApplication::CommandIndexOf(IAddin* addin, LONG commandId)
{
    return m_services.GetHostCommand(addin, static_cast<uint32_t>(commandId));
}

// A null add-in means an item without a command: the id is 0 and the call succeeds.
bool CHostApplication::MenuIdOf(IAddin* addin, LONG commandId, UINT_PTR* id)
{
    if (addin == nullptr) {
        *id = 0;
        return true;
    }
    const int32_t index = CommandIndexOf(addin, commandId);
    if (index < 0) {
        return false;
    }
    *id = kFirstHostCommandId + static_cast<UINT_PTR>(index);
    return true;
}

CNewMenu* CHostApplication::MenuObjectOf(HMENU menu)
{
    // Popups made by InsertPopupMenu are looked at first, then the context menu of the active
    // document's first view.
    for (const std::unique_ptr<CNewMenu>& popup : m_popups) {
        if (popup->GetSafeHmenu() == menu) {
            return popup.get();
        }
    }
    if (m_host != nullptr) {
        if (CNuvexDoc* document = m_host->GetActiveDocument()) {
            if (IDocumentView* view = document->GetFirstDocumentView()) {
                CNewMenu* contextMenu = view->GetContextMenu();
                if (contextMenu != nullptr && contextMenu->GetSafeHmenu() == menu) {
                    return contextMenu;
                }
            }
        }
    }
    return nullptr;
}

int32_t CHostApplication::VariableIndexOf(const VARIANT& name)
{
    const int32_t count = m_services.GetVariableCount();
    int32_t index = -1;
    // A by-name VARIANT is looked up by its string; any other VARIANT is read as its lVal.
    if (name.vt == kVariableByName) {
        index = name.pcVal != nullptr ? m_services.FindVariable(name.pcVal) : -1;
    } else {
        index = name.lVal;
    }
    // Both forms are range-checked against the current variable count; -1 means not found.
    return index >= 0 && index < count ? index : -1;
}

// 3-8: root handlers, the view's menu, progress, file types, command line, language.

HRESULT CHostApplication::RegisterEventHandlerClass(IAddin* addin, GUID classId, LONG eventMask)
try {
    if (m_host == nullptr) {
        return E_FAIL;
    }
    // Entries are appended without a duplicate check, with the mask kept as unsigned bits.
    m_host->RootHandlerClasses().push_back(RootHandlerClass{addin, classId, static_cast<uint32_t>(eventMask)});
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::RegisterEventHandlerClass"); }

HRESULT CHostApplication::GetViewContextMenu(HMENU* menu)
try {
    if (menu == nullptr) {
        return E_POINTER;
    }
    *menu = nullptr;
    CNuvexDoc* document = m_host != nullptr ? m_host->GetActiveDocument() : nullptr;
    IDocumentView* view = document != nullptr ? document->GetFirstDocumentView() : nullptr;
    // S_OK with a null menu when there is no active document, view or context menu.
    if (view != nullptr && view->GetContextMenu() != nullptr) {
        *menu = view->GetContextMenu()->GetSafeHmenu();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetViewContextMenu"); }

HRESULT CHostApplication::GetProgressControl(CProgressCtrl** control)
try {
    if (control == nullptr) {
        return E_POINTER;
    }
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    *control = frame != nullptr ? frame->ProgressControl() : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetProgressControl"); }

HRESULT CHostApplication::RegisterFileType(const char* description, const char* extension, LONG flags, GUID classId,
                                           LONG value)
try {
    if (m_host == nullptr) {
        return E_FAIL;
    }
    FileTypeHandler type;
    type.description = description != nullptr ? description : "";
    type.extension = extension != nullptr ? extension : "";
    type.flags = static_cast<uint32_t>(flags);
    type.handler = classId;
    type.value = value;
    // The add-in whose handler class opens or saves files of this type: the
    // one registering it as it connects.
    type.addin = m_host->ConnectingAddin();
    m_host->FileTypes().push_back(std::move(type));
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::RegisterFileType"); }

HRESULT CHostApplication::FocusCommandLine()
try {
    // Without a frame, nothing happens and S_OK is still returned.
    if (CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr) {
        frame->FocusCommandLine();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::FocusCommandLine"); }

HRESULT CHostApplication::GetLanguage(char* chosen, char* fallback)
try {
    if (chosen == nullptr || fallback == nullptr) {
        return E_POINTER;
    }
    if (m_host == nullptr) {
        return E_FAIL;
    }
    // Both buffers receive whole strings, each with its terminator.
    CopyText(m_host->LanguageTable().ChosenLanguage(), chosen);
    CopyText(m_host->LanguageTable().DefaultLanguage(), fallback);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetLanguage"); }

// 9-14: pane groups and their pages.

HRESULT CHostApplication::GetPaneGroupCount(LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<LONG>(m_paneGroups.size());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetPaneGroupCount"); }

HRESULT CHostApplication::GetPaneGroupName(LONG group, char* name)
try {
    // An out-of-range group and a null buffer both give E_FAIL, not E_POINTER.
    if (group < 0 || static_cast<size_t>(group) >= m_paneGroups.size() || name == nullptr) {
        return E_FAIL;
    }
    CopyText(m_paneGroups[static_cast<size_t>(group)].name, name);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetPaneGroupName"); }

HRESULT CHostApplication::FindPaneGroup(const char* name, LONG* index)
try {
    if (index == nullptr) {
        return E_POINTER;
    }
    // Names compare exactly and case-sensitively; with duplicate names the first group wins. A
    // null name finds nothing and gives -1 with E_FAIL.
    for (size_t i = 0; name != nullptr && i < m_paneGroups.size(); ++i) {
        if (m_paneGroups[i].name == name) {
            *index = static_cast<LONG>(i);
            return S_OK;
        }
    }
    *index = -1;
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::FindPaneGroup"); }

// Names are not checked for duplicates; the new group's index is its position, the former count.
HRESULT CHostApplication::AddPaneGroup(const char* name, LONG flags, LONG* index)
try {
    PaneGroup group;
    group.flags = static_cast<uint32_t>(flags);
    group.name = name != nullptr ? name : "";
    m_paneGroups.push_back(std::move(group));
    if (index != nullptr) {
        *index = static_cast<LONG>(m_paneGroups.size()) - 1;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::AddPaneGroup"); }

HRESULT CHostApplication::FindPaneItem(LONG group, const char* name, LONG* index)
try {
    if (index == nullptr) {
        return E_POINTER;
    }
    // An invalid group or a null name falls through to -1 with E_FAIL.
    if (group >= 0 && static_cast<size_t>(group) < m_paneGroups.size() && name != nullptr) {
        const std::vector<PaneItem>& items = m_paneGroups[static_cast<size_t>(group)].items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].name == name) {
                *index = static_cast<LONG>(i);
                return S_OK;
            }
        }
    }
    *index = -1;
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::FindPaneItem"); }

HRESULT CHostApplication::AddPaneItem(LONG group, const char* name, LONG flags, IAddin* addin, LONG commandId,
                                      LONG* index)
try {
    if (group < 0 || static_cast<size_t>(group) >= m_paneGroups.size()) {
        return E_FAIL;
    }
    PaneItem item;
    item.name = name != nullptr ? name : "";
    item.flags = static_cast<uint32_t>(flags);
    // The command index is the host command of (addin, commandId), or -1 for an item without an
    // add-in.
    item.commandIndex = addin != nullptr ? CommandIndexOf(addin, commandId) : -1;
    std::vector<PaneItem>& items = m_paneGroups[static_cast<size_t>(group)].items;
    items.push_back(std::move(item));
    if (index != nullptr) {
        *index = static_cast<LONG>(items.size()) - 1;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::AddPaneItem"); }

// 15-21: add-ins, program folder, presets and variables.

HRESULT CHostApplication::GetAddin(CLSID classId, IAddin** addin)
try {
    if (addin == nullptr) {
        return E_POINTER;
    }
    // GetAddin reports E_FAIL both for an unknown class and for a record whose add-in pointer is
    // null.
    const int index = m_host != nullptr ? m_host->FindAddinByClsid(classId) : -1;
    *addin = index >= 0 ? m_host->AddinRecords()[static_cast<size_t>(index)].addin : nullptr;
    return *addin != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::GetAddin"); }

HRESULT CHostApplication::GetProgramFolder(char* folder)
try {
    if (folder == nullptr) {
        return E_POINTER;
    }
    if (m_host == nullptr) {
        return E_FAIL;
    }
    CopyText(m_host->ProgramFolder(), folder);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetProgramFolder"); }

HRESULT CHostApplication::SetCommandPresets(IAddin* addin, LONG commandId, LONG count, VARIANT* variables,
                                           VARIANT* values, uint32_t* flags)
try {
    // An unknown command gives a null entry and E_FAIL before anything changes.
    CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
    if (entry == nullptr) {
        return E_FAIL;
    }
    // The old presets are cleared first: a count below 1 clears them with S_OK, and any later
    // failure leaves the command with no presets at all.
    entry->presetVariables.clear();
    entry->presetValues.clear();
    entry->presetFlags.clear();
    if (count < 1) {
        return S_OK;
    }
    if (variables == nullptr || values == nullptr || flags == nullptr) {
        return E_POINTER;
    }
    // Read and checked first: an invalid variable leaves no half-filled block.
    std::vector<uint32_t> indexes;
    std::vector<VARIANT> stored;
    for (LONG i = 0; i < count; ++i) {
        const int32_t variable = VariableIndexOf(variables[i]);
        if (variable < 0) {
            return E_FAIL;
        }
        VARIANT value = values[i];
        // A preset flagged kPresetFromVariable stores the referenced variable's index as VT_I4
        // instead of the given value; that variable must exist.
        if ((flags[i] & kPresetFromVariable) != 0) {
            const int32_t referenced = VariableIndexOf(values[i]);
            if (referenced < 0) {
                return E_FAIL;
            }
            VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = referenced;
        }
        indexes.push_back(static_cast<uint32_t>(variable));
        stored.push_back(value);
    }
    entry->presetVariables = std::move(indexes);
    entry->presetValues = std::move(stored);
    // The flags are copied for exactly count entries, alongside the variable indexes and values.
    entry->presetFlags.assign(flags, flags + count);
    // Each preset variable lists this command as dependent, once only. Example: presets on
    // variables 3 and 7 for command 12 add 12 to both lists, and calling again adds nothing more.
    const int32_t commandIndex = CommandIndexOf(addin, commandId);
    for (uint32_t variable : entry->presetVariables) {
        std::vector<int32_t>& dependents = m_host->SystemVariables()[variable].dependentCommands;
        if (std::find(dependents.begin(), dependents.end(), commandIndex) == dependents.end()) {
            dependents.push_back(commandIndex);
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::SetCommandPresets"); }

HRESULT CHostApplication::FindVariable(const char* name, LONG* index)
try {
    if (index == nullptr) {
        return E_POINTER;
    }
    // A null name is treated as not found.
    const int32_t found = name != nullptr ? m_services.FindVariable(name) : -1;
    if (found < 0) {
        return E_FAIL;
    }
    *index = found;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::FindVariable"); }

HRESULT CHostApplication::GetVariableName(LONG index, const char** name)
try {
    if (name == nullptr) {
        return E_POINTER;
    }
    // The pointer returned points into the variable table and is valid only until that table
    // changes.
    if (m_host == nullptr || index < 0 || static_cast<size_t>(index) >= m_host->SystemVariables().size()) {
        return E_FAIL;
    }
    *name = m_host->SystemVariables()[static_cast<size_t>(index)].name.c_str();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetVariableName"); }

HRESULT CHostApplication::GetVariableCount(LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = m_services.GetVariableCount();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetVariableCount"); }

HRESULT CHostApplication::RegisterVariable(const char* name, VARIANT value, LONG* index)
try {
    if (m_host == nullptr) {
        return E_FAIL;
    }
    // The active document is read before the variable is added, so that document is resynchronised
    // with the new table.
    CNuvexDoc* document = m_host->GetActiveDocument();
    // A name already taken gets a number: the name, then name1, name2, ...
    const std::string given = name != nullptr ? name : "";
    std::string candidate = given;
    // Each candidate is the given name plus n, not the previous candidate: "Width" taken gives
    // "Width1", and if that is taken too, "Width2".
    for (int n = 1; m_host->FindSystemVariable(candidate.c_str()) >= 0; ++n) {
        CString numbered;
        numbered.Format(kNumberedNameFormat, given.c_str(), n);
        candidate = numbered.GetString();
    }
    // The new variable gets no dependent commands; its index is the last position.
    m_host->SystemVariables().push_back(SystemVariable{candidate, value, {}});
    if (document != nullptr) {
        document->SyncSystemVariables();
    }
    if (index != nullptr) {
        *index = static_cast<LONG>(m_host->SystemVariables().size()) - 1;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::RegisterVariable"); }

// 30-42: command texts, accelerators and menus.

HRESULT CHostApplication::SetCommandTexts(IAddin* addin, LONG commandId, const char* commandName,
                                          const char* shortName)
try {
    CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
    if (entry == nullptr) {
        return E_FAIL;
    }
    // A null text leaves that field unchanged, so one text can be set alone.
    if (commandName != nullptr) {
        entry->name = commandName;
    }
    if (shortName != nullptr) {
        entry->shortName = shortName;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::SetCommandTexts"); }

HRESULT CHostApplication::SetCommandStatusTexts(IAddin* addin, LONG commandId, const char* statusText,
                                                const char* toolTip)
try {
    CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
    if (entry == nullptr) {
        return E_FAIL;
    }
    if (statusText != nullptr) {
        entry->statusText = statusText;
    }
    if (toolTip != nullptr) {
        entry->toolTip = toolTip;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::SetCommandStatusTexts"); }

HRESULT CHostApplication::AddAccelerator(IAddin* addin, LONG commandId, BYTE virtFlags, WORD key)
try {
    const int32_t index = m_host != nullptr ? CommandIndexOf(addin, commandId) : -1;
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    if (index < 0 || frame == nullptr) {
        return E_FAIL;
    }
    // The accelerator sends the same id as the command's menu items, truncated to a WORD.
    return frame->AddAccelerator(virtFlags, key, static_cast<WORD>(kFirstHostCommandId + static_cast<UINT>(index)))
               ? S_OK
               : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::AddAccelerator"); }

HRESULT CHostApplication::InsertMenuItem(HMENU menu, LONG position, IAddin* addin, LONG commandId, LONG flags,
                                         const char* text)
try {
    UINT_PTR id = 0;
    // MenuIdOf fails only for an add-in command the host does not know; a null add-in gives id 0.
    if (menu == nullptr || !MenuIdOf(addin, commandId, &id)) {
        return E_FAIL;
    }
    const char* content = text != nullptr ? text : "";
    // The owner-drawn menus keep their item records in step themselves.
    CNewMenu* owner = MenuObjectOf(menu);
    BOOL done = FALSE;
    // A negative position appends; any other position inserts before that index.
    if (position < 0) {
        done = owner != nullptr ? owner->AppendItem(static_cast<UINT>(flags), id, content)
                                : ::AppendMenuA(menu, static_cast<UINT>(flags), id, content);
    } else {
        const UINT byPosition = static_cast<UINT>(flags) | MF_BYPOSITION;
        done = owner != nullptr ? owner->InsertItem(static_cast<UINT>(position), byPosition, id, content)
                                : ::InsertMenuA(menu, static_cast<UINT>(position), byPosition, id, content);
    }
    return done ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::InsertMenuItem"); }

HRESULT CHostApplication::AddMenuItem(HMENU menu, IAddin* addin, LONG commandId, LONG flags, const char* text,
                                      HBITMAP bitmap)
try {
    UINT_PTR id = 0;
    if (menu == nullptr || !MenuIdOf(addin, commandId, &id)) {
        return E_FAIL;
    }
    // An owner-drawn item with its image where the menu is one of ours; a
    // plain item in any other menu.
    if (CNewMenu* owner = MenuObjectOf(menu)) {
        // With a bitmap, the menu object draws the item with its image.
        const BOOL done = bitmap != nullptr ? owner->AppendItem(static_cast<UINT>(flags), id, text, bitmap)
                                            : owner->AppendItem(static_cast<UINT>(flags), id, text);
        return done ? S_OK : E_FAIL;
    }
    // In a menu that is not one of ours, the bitmap is not used.
    return ::AppendMenuA(menu, static_cast<UINT>(flags), id, text != nullptr ? text : "") ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::AddMenuItem"); }

HRESULT CHostApplication::AddMenuSeparator(HMENU menu, IAddin* addin, LONG commandId, LONG flags, const char* text)
try {
    // The same path as AddMenuItem without an image; the flags decide whether the item is a
    // separator.
    return AddMenuItem(menu, addin, commandId, flags, text, nullptr);
} catch (...) { return TranslateCurrentException("IHostApplication::AddMenuSeparator"); }

HRESULT CHostApplication::GetMenuItemCount(HMENU menu, LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = ::GetMenuItemCount(menu);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetMenuItemCount"); }

HRESULT CHostApplication::InsertPopupMenu(HMENU parent, LONG position, const char* text)
try {
    auto popup = std::make_unique<CNewMenu>(parent);
    // On failure the unique_ptr destroys the popup object at return.
    if (parent == nullptr || !popup->CreatePopupMenu()) {
        return E_FAIL;
    }
    // For MF_POPUP the item's id is the popup's menu handle.
    const auto handle = reinterpret_cast<UINT_PTR>(popup->GetSafeHmenu());
    const char* content = text != nullptr ? text : "";
    // In a menu of the menu look (the drawings' menu, which the menu bar
    // shows) the popup's item is owner-drawn like its neighbours.
    auto* owner = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(parent));
    BOOL done = FALSE;
    if (owner != nullptr) {
        done = position < 0 ? owner->AppendItem(MF_POPUP, handle, content)
                            : owner->InsertItem(static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, handle, content);
    } else {
        done = position < 0 ? ::AppendMenuA(parent, MF_POPUP, handle, content)
                            : ::InsertMenuA(parent, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP, handle,
                                            content);
    }
    // The popup is kept in m_popups only once its item is in the parent, so MenuObjectOf finds it
    // later.
    if (!done) {
        return E_FAIL;
    }
    m_popups.push_back(std::move(popup));
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::InsertPopupMenu"); }

HRESULT CHostApplication::FindMenuPosition(HMENU menu, const char* text, LONG* position)
try {
    if (position == nullptr) {
        return E_POINTER;
    }
    *position = -1;
    // A null menu gives E_FAIL, with the position left at -1.
    if (menu == nullptr) {
        return E_FAIL;
    }
    // Whatever menu is given, the position is the main menu's.
    HMENU mainMenu = m_host != nullptr ? m_host->GetMainMenu() : nullptr;
    // Without a host or main menu, the count is 0 and the result is -1 with S_OK.
    const int count = mainMenu != nullptr ? ::GetMenuItemCount(mainMenu) : 0;
    for (int i = 0; text != nullptr && i < count; ++i) {
        // The first item whose caption equals the text exactly wins; when no caption matches, the
        // result is -1, still with S_OK.
        if (GetMenuItemCaption(mainMenu, static_cast<UINT>(i)) == text) {
            *position = i;
            break;
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::FindMenuPosition"); }

HRESULT CHostApplication::GetSubMenu(HMENU menu, LONG position, HMENU* subMenu)
try {
    if (subMenu == nullptr) {
        return E_POINTER;
    }
    *subMenu = menu != nullptr && position >= 0 ? ::GetSubMenu(menu, position) : nullptr;
    return *subMenu != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::GetSubMenu"); }

HRESULT CHostApplication::GetMainMenu(HMENU* menu)
try {
    if (menu == nullptr) {
        return E_POINTER;
    }
    *menu = m_host != nullptr ? m_host->GetMainMenu() : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetMainMenu"); }

HRESULT CHostApplication::GetDefaultMenu(HMENU* menu)
try {
    if (menu == nullptr) {
        return E_POINTER;
    }
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    *menu = frame != nullptr ? frame->m_hMenuDefault : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetDefaultMenu"); }

// 43-46: event connection points, the active document, class factories.

HRESULT CHostApplication::GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    if (m_events.Get() == nullptr) {
        *point = nullptr;
        return E_FAIL;
    }
    // An unknown add-in gets index -1, which equals kMainEventGroup, so Find then returns the main
    // point.
    const int32_t group = AddinIndexOf(addin);
    CConnectionPoint* found = m_events->Find(IID_IDispatch, group);
    if (found == nullptr) {
        found = m_events->AddConnectionPoint(IID_IDispatch, group);
    }
    // The reference added here is the caller's; the container keeps its own.
    found->AddRef();
    *point = found;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetAddinConnectionPoint"); }

HRESULT CHostApplication::GetEventConnectionPoint(IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    // *point is null whenever E_FAIL is returned.
    CConnectionPoint* main = m_events.Get() != nullptr ? m_events->Find(IID_IDispatch, kMainEventGroup) : nullptr;
    *point = main;
    if (main == nullptr) {
        return E_FAIL;
    }
    main->AddRef();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetEventConnectionPoint"); }

HRESULT CHostApplication::GetActiveDocument(IHostDocument** document)
try {
    if (document == nullptr) {
        return E_POINTER;
    }
    CNuvexDoc* active = m_host != nullptr ? m_host->GetActiveDocument() : nullptr;
    *document = active != nullptr ? active->GetHostDocument() : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetActiveDocument"); }

HRESULT CHostApplication::GetAddinClassFactory(CLSID classId, IClassFactory** factory)
try {
    if (factory == nullptr) {
        return E_POINTER;
    }
    const int index = m_host != nullptr ? m_host->FindAddinByClsid(classId) : -1;
    if (index < 0) {
        return E_FAIL;
    }
    *factory = m_host->AddinRecords()[static_cast<size_t>(index)].classFactory;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetAddinClassFactory"); }

// 47-52: toolbars and command classes.

HRESULT CHostApplication::AddToolbar(const char* name, IToolbarControl** toolbar)
try {
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    CToolbarObject* made = frame != nullptr ? frame->AddToolbar(name) : nullptr;
    // The out pointer may be null; the HRESULT alone then tells whether a toolbar was made.
    if (toolbar != nullptr) {
        *toolbar = made;
    }
    return made != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::AddToolbar"); }

HRESULT CHostApplication::FindToolbar(const char* name, IToolbarControl** toolbar)
try {
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    CToolbarObject* found = frame != nullptr ? frame->FindToolbar(name) : nullptr;
    if (toolbar != nullptr) {
        *toolbar = found;
    }
    return found != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::FindToolbar"); }

HRESULT CHostApplication::GetToolbar(LONG index, IToolbarControl** toolbar)
try {
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    // A negative index or no frame gives null and E_FAIL.
    CToolbarObject* found = frame != nullptr && index >= 0 ? frame->ToolbarObject(static_cast<size_t>(index)) : nullptr;
    if (toolbar != nullptr) {
        *toolbar = found;
    }
    return found != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::GetToolbar"); }

HRESULT CHostApplication::GetToolbarCount(LONG* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
    *count = frame != nullptr ? static_cast<LONG>(frame->Toolbars().size()) : 0;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::GetToolbarCount"); }

HRESULT CHostApplication::RegisterCommandClass(IAddin* addin, LONG commandId, GUID classId)
try {
    CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
    if (entry == nullptr) {
        return E_FAIL;
    }
    entry->handlerClass = classId;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostApplication::RegisterCommandClass"); }

HRESULT CHostApplication::GetToolbarCommandControl(IAddin* addin, LONG commandId, IUnknown** control)
try {
    IUnknown* found = nullptr;
    // FindHostCommand gives the host command index; the first toolbar control record with that
    // index supplies the scripting object.
    const int index = m_host != nullptr ? m_host->FindHostCommand(addin, commandId) : -1;
    if (index >= 0) {
        for (const ToolbarControlRecord& record : m_host->ToolbarControls()) {
            if (record.commandIndex == index) {
                found = record.control->GetScriptingObject();
                break;
            }
        }
    }
    if (control != nullptr) {
        *control = found;
    }
    return found != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IHostApplication::GetToolbarCommandControl"); }
