// The application's IHostApplication: its operations in table order, each
// on the add-in host's tables, the main frame or its own pane groups and
// event source. The command texts, accelerators and menus (30-42) are in
// host_application_menus.cpp.
#include "host/shell/host_application.h"

#include <algorithm>
#include <cstring>

#include "host/document/document_services.h"
#include "host/document/nuvex_doc.h"
#include "host/menulook/new_menu.h"
#include "host/shell/addin_host.h"
#include "host/shell/controls/document_binding.h"
#include "host/shell/main_frame.h"
#include "platform/base/boundary.h"
#include "platform/framework/dispatch.h"

namespace {

// Add-in records are looked through up to the first index that has neither
// an add-in nor a class factory.
constexpr int32_t kMaxAddinRecords = 4096;
// A variable named by name travels as a char* by reference.
constexpr VARTYPE kVariableByName = VT_BYREF | VT_I1;
// Used by RegisterVariable to number a taken name: the given name "size" with 2 becomes "size2".
constexpr const char* kNumberedNameFormat = "%s%d";

// The terminator is copied too, so out must have room for text.size() + 1 bytes; nothing here
// checks the buffer's length.
void CopyText(const std::string& text, char* out) { std::memcpy(out, text.c_str(), text.size() + 1); }

} // namespace

// This constructor creates no event source, so until CreateEventSource runs, FireDocumentEvent
// does nothing and both connection point getters fail with E_FAIL.
CHostApplication::CHostApplication(CAddinHost& host) : m_services(host), m_host(&host) {}

// With only document services, the event source is made at once, because there is no host to wait
// for.
CHostApplication::CHostApplication(IDocumentServices& services) : m_services(services) { CreateEventSource(); }

// Calling this more than once is harmless: an existing container is kept, along with every
// connection point already added to it.
void CHostApplication::CreateEventSource()
{
    if (m_events.Get() != nullptr) {
        return;
    }
    m_events = ComPtr<CConnectionPointContainer>::Share(new CConnectionPointContainer());
    // Only the main group is made up front; GetEventConnectionPoint finds it, while per-add-in
    // groups are added on demand by GetAddinConnectionPoint.
    m_events->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
}

CHostApplication::~CHostApplication() = default;

CHostApplication* CHostApplication::FromInterface(IHostApplication* application)
{
    // Gives null for an IHostApplication that is not implemented by this class.
    return dynamic_cast<CHostApplication*>(application);
}

HRESULT CHostApplication::FireDocumentEvent(DISPID dispid, IHostDocument* document)
{
    // The document is held as IUnknown so that the address of this local can go into the event's
    // argument list.
    IUnknown* argument = document;
    if (m_events.Get() == nullptr) {
        // With no event source there is nobody to notify, so the event counts as delivered.
        return S_OK;
    }
    return m_events->FireEvent(dispid, VTS_PUNKNOWN, {&argument});
}

// Both supported interface ids give the same pointer, with one reference added; any other id
// clears out and fails.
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

// The count never drops below 1 and the object is never deleted here; at a count of 1, Release
// returns 1 and changes nothing.
ULONG CHostApplication::Release()
{
    // The owner's reference keeps the object: it deletes it itself.
    if (m_references > 1) {
        --m_references;
    }
    return m_references;
}

// Gives the add-in's record index, or -1 for an add-in that is unknown or null.
int32_t CHostApplication::AddinIndexOf(IAddin* addin)
{
    if (m_host != nullptr) {
        // With an add-in host, its own lookup decides the index and the scan below is skipped.
        return m_host->FindAddinByInterface(addin);
    }
    if (addin == nullptr) {
        return -1;
    }
    // Scans the service's records from 0. Example: 0 holds A, 1 holds only a class factory, 2
    // holds B, and 3 holds nothing. B is found at 2, while a search for C stops at 3 and gives -1.
    for (int32_t index = 0; index < kMaxAddinRecords; ++index) {
        IAddin* record = m_services.GetAddin(index);
        if (record == addin) {
            return index;
        }
        if (record == nullptr && m_services.GetAddinClassFactory(index) == nullptr) {
            break;
        }
    }
    return -1;
}

int32_t CHostApplication::CommandIndexOf(IAddin* addin, LONG commandId)
{
    // The command id is reinterpreted as unsigned, so -1 is passed as 4294967295.
    return m_services.GetHostCommand(addin, static_cast<uint32_t>(commandId));
}

// A null add-in gives menu id 0 and success, for an item that runs no command; otherwise the id is
// kFirstHostCommandId plus the command's index, and an unregistered command fails.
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

// Finds the CNewMenu behind a handle: first among the popups that InsertPopupMenu kept, then the
// context menu of the active document's first view. Null means a plain menu that only Win32 calls
// can change.
CNewMenu* CHostApplication::MenuObjectOf(HMENU menu)
{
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

// A by-name variant is looked up by its text. Any other variant has its lVal read as the index,
// whatever its vt. Example with 5 variables: lVal 4 gives 4, while lVal 5 or -1 gives -1.
int32_t CHostApplication::VariableIndexOf(const VARIANT& name)
{
    const int32_t count = m_services.GetVariableCount();
    int32_t index = -1;
    if (name.vt == kVariableByName) {
        index = name.pcVal != nullptr ? m_services.FindVariable(name.pcVal) : -1;
    } else {
        index = name.lVal;
    }
    return index >= 0 && index < count ? index : -1;
}

// 3-8: root handlers, the view's menu, progress, file types, command line, language.

HRESULT CHostApplication::RegisterEventHandlerClass(IAddin* addin, GUID classId, LONG eventMask)
{
    return GuardedCall("IHostApplication::RegisterEventHandlerClass", [&]() -> HRESULT {
        if (m_host == nullptr) {
            return E_FAIL;
        }
        // Each call appends a record, without checking for duplicates; the event mask's bits are
        // kept as unsigned.
        m_host->RootHandlerClasses().push_back(RootHandlerClass{addin, classId, static_cast<uint32_t>(eventMask)});
        return S_OK;
    });
}

HRESULT CHostApplication::GetViewContextMenu(HMENU* menu)
{
    return GuardedCall("IHostApplication::GetViewContextMenu", [&]() -> HRESULT {
        if (menu == nullptr) {
            return E_POINTER;
        }
        *menu = nullptr;
        CNuvexDoc* document = m_host != nullptr ? m_host->GetActiveDocument() : nullptr;
        IDocumentView* view = document != nullptr ? document->GetFirstDocumentView() : nullptr;
        if (view != nullptr && view->GetContextMenu() != nullptr) {
            *menu = view->GetContextMenu()->GetSafeHmenu();
        }
        return S_OK;
    });
}

HRESULT CHostApplication::GetProgressControl(CProgressCtrl** control)
{
    return GuardedCall("IHostApplication::GetProgressControl", [&]() -> HRESULT {
        if (control == nullptr) {
            return E_POINTER;
        }
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        *control = frame != nullptr ? frame->ProgressControl() : nullptr;
        return S_OK;
    });
}

HRESULT CHostApplication::RegisterFileType(const char* description, const char* extension, LONG flags, GUID classId,
                                           LONG value)
{
    return GuardedCall("IHostApplication::RegisterFileType", [&]() -> HRESULT {
        if (m_host == nullptr) {
            return E_FAIL;
        }
        FileTypeHandler type;
        // Null description or extension texts are stored as empty strings.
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
    });
}

HRESULT CHostApplication::FocusCommandLine()
{
    return GuardedCall("IHostApplication::FocusCommandLine", [&]() -> HRESULT {
        if (CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr) {
            frame->FocusCommandLine();
        }
        // Succeeds whether or not a frame was there to take the focus.
        return S_OK;
    });
}

HRESULT CHostApplication::GetLanguage(char* chosen, char* fallback)
{
    return GuardedCall("IHostApplication::GetLanguage", [&]() -> HRESULT {
        if (chosen == nullptr || fallback == nullptr) {
            return E_POINTER;
        }
        if (m_host == nullptr) {
            return E_FAIL;
        }
        // Each buffer must hold its language text and a terminator, as CopyText requires.
        CopyText(m_host->LanguageTable().ChosenLanguage(), chosen);
        CopyText(m_host->LanguageTable().DefaultLanguage(), fallback);
        return S_OK;
    });
}

// 9-14: pane groups and their pages.

HRESULT CHostApplication::GetPaneGroupCount(LONG* count)
{
    return GuardedCall("IHostApplication::GetPaneGroupCount", [&]() -> HRESULT {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = static_cast<LONG>(m_paneGroups.size());
        return S_OK;
    });
}

HRESULT CHostApplication::GetPaneGroupName(LONG group, char* name)
{
    return GuardedCall("IHostApplication::GetPaneGroupName", [&]() -> HRESULT {
        // A null name buffer counts as a failure here rather than as E_POINTER.
        if (group < 0 || static_cast<size_t>(group) >= m_paneGroups.size() || name == nullptr) {
            return E_FAIL;
        }
        CopyText(m_paneGroups[static_cast<size_t>(group)].name, name);
        return S_OK;
    });
}

HRESULT CHostApplication::FindPaneGroup(const char* name, LONG* index)
{
    return GuardedCall("IHostApplication::FindPaneGroup", [&]() -> HRESULT {
        if (index == nullptr) {
            return E_POINTER;
        }
        // A null name finds nothing. With duplicate names, the first group added wins.
        for (size_t i = 0; name != nullptr && i < m_paneGroups.size(); ++i) {
            if (m_paneGroups[i].name == name) {
                *index = static_cast<LONG>(i);
                return S_OK;
            }
        }
        *index = -1;
        return E_FAIL;
    });
}

HRESULT CHostApplication::AddPaneGroup(const char* name, LONG flags, LONG* index)
{
    return GuardedCall("IHostApplication::AddPaneGroup", [&]() -> HRESULT {
        PaneGroup group;
        group.flags = static_cast<uint32_t>(flags);
        // Duplicate names are accepted, and a null name is stored as empty. The index is the new
        // last position: the third group added gets 2.
        group.name = name != nullptr ? name : "";
        m_paneGroups.push_back(std::move(group));
        if (index != nullptr) {
            *index = static_cast<LONG>(m_paneGroups.size()) - 1;
        }
        return S_OK;
    });
}

HRESULT CHostApplication::FindPaneItem(LONG group, const char* name, LONG* index)
{
    return GuardedCall("IHostApplication::FindPaneItem", [&]() -> HRESULT {
        if (index == nullptr) {
            return E_POINTER;
        }
        // An out-of-range group or a null name gives -1 and E_FAIL, the same as a name that is not
        // found.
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
    });
}

HRESULT CHostApplication::AddPaneItem(LONG group, const char* name, LONG flags, IAddin* addin, LONG commandId,
                                      LONG* index)
{
    return GuardedCall("IHostApplication::AddPaneItem", [&]() -> HRESULT {
        if (group < 0 || static_cast<size_t>(group) >= m_paneGroups.size()) {
            return E_FAIL;
        }
        PaneItem item;
        item.name = name != nullptr ? name : "";
        item.flags = static_cast<uint32_t>(flags);
        // The item is tied to a command only when an add-in is given; without one, the index stays
        // -1.
        item.commandIndex = addin != nullptr ? CommandIndexOf(addin, commandId) : -1;
        std::vector<PaneItem>& items = m_paneGroups[static_cast<size_t>(group)].items;
        items.push_back(std::move(item));
        if (index != nullptr) {
            *index = static_cast<LONG>(items.size()) - 1;
        }
        return S_OK;
    });
}

// 15-21: add-ins, program folder, presets and variables.

HRESULT CHostApplication::GetAddin(CLSID classId, IAddin** addin)
{
    return GuardedCall("IHostApplication::GetAddin", [&]() -> HRESULT {
        if (addin == nullptr) {
            return E_POINTER;
        }
        const int index = m_host != nullptr ? m_host->FindAddinByClsid(classId) : -1;
        *addin = index >= 0 ? m_host->AddinRecords()[static_cast<size_t>(index)].addin : nullptr;
        return *addin != nullptr ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::GetProgramFolder(char* folder)
{
    return GuardedCall("IHostApplication::GetProgramFolder", [&]() -> HRESULT {
        if (folder == nullptr) {
            return E_POINTER;
        }
        if (m_host == nullptr) {
            return E_FAIL;
        }
        CopyText(m_host->ProgramFolder(), folder);
        return S_OK;
    });
}

HRESULT CHostApplication::SetCommandPresets(IAddin* addin, LONG commandId, LONG count, VARIANT* variables,
                                           VARIANT* values, uint32_t* flags)
{
    return GuardedCall("IHostApplication::SetCommandPresets", [&]() -> HRESULT {
        // CommandEntry is given whatever CommandIndexOf returns, -1 included, and a null entry
        // means the command is not registered.
        CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
        if (entry == nullptr) {
            return E_FAIL;
        }
        // The old presets are cleared before any checks, so every return after this point, failing
        // ones included, leaves the entry with no presets; a count below 1 just clears them.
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
            // A plain struct copy of the caller's VARIANT, without VariantCopy.
            VARIANT value = values[i];
            // A value taken from a variable is stored as a VT_I4 holding that variable's index: a
            // value naming the variable at index 3 is stored as VT_I4 3.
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
        // Exactly count flags are copied, in step with the variables and values.
        entry->presetFlags.assign(flags, flags + count);
        const int32_t commandIndex = CommandIndexOf(addin, commandId);
        // The command is recorded as a dependent of each of its preset variables, at most once per
        // variable, even when presets are set again.
        for (uint32_t variable : entry->presetVariables) {
            std::vector<int32_t>& dependents = m_host->SystemVariables()[variable].dependentCommands;
            if (std::find(dependents.begin(), dependents.end(), commandIndex) == dependents.end()) {
                dependents.push_back(commandIndex);
            }
        }
        return S_OK;
    });
}

HRESULT CHostApplication::FindVariable(const char* name, LONG* index)
{
    return GuardedCall("IHostApplication::FindVariable", [&]() -> HRESULT {
        if (index == nullptr) {
            return E_POINTER;
        }
        // On failure *index is left as it was.
        const int32_t found = name != nullptr ? m_services.FindVariable(name) : -1;
        if (found < 0) {
            return E_FAIL;
        }
        *index = found;
        return S_OK;
    });
}

HRESULT CHostApplication::GetVariableName(LONG index, const char** name)
{
    return GuardedCall("IHostApplication::GetVariableName", [&]() -> HRESULT {
        if (name == nullptr) {
            return E_POINTER;
        }
        if (m_host == nullptr || index < 0 || static_cast<size_t>(index) >= m_host->SystemVariables().size()) {
            return E_FAIL;
        }
        *name = m_host->SystemVariables()[static_cast<size_t>(index)].name.c_str();
        return S_OK;
    });
}

HRESULT CHostApplication::GetVariableCount(LONG* count)
{
    return GuardedCall("IHostApplication::GetVariableCount", [&]() -> HRESULT {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = m_services.GetVariableCount();
        return S_OK;
    });
}

HRESULT CHostApplication::RegisterVariable(const char* name, VARIANT value, LONG* index)
{
    return GuardedCall("IHostApplication::RegisterVariable", [&]() -> HRESULT {
        if (m_host == nullptr) {
            return E_FAIL;
        }
        CNuvexDoc* document = m_host->GetActiveDocument();
        // A name already taken gets a number: the name, then name1, name2, ...
        const std::string given = name != nullptr ? name : "";
        std::string candidate = given;
        // Numbers are always added to the given name, so names do not pile up: "size" taken gives
        // "size1", and then "size2", never "size12". A null name is tried as "", then "1", and so
        // on.
        for (int n = 1; m_host->FindSystemVariable(candidate.c_str()) >= 0; ++n) {
            CString numbered;
            numbered.Format(kNumberedNameFormat, given.c_str(), n);
            candidate = numbered.GetString();
        }
        m_host->SystemVariables().push_back(SystemVariable{candidate, value, {}});
        // The active document is synced after the push, so it sees the new variable at once.
        if (document != nullptr) {
            document->SyncSystemVariables();
        }
        if (index != nullptr) {
            *index = static_cast<LONG>(m_host->SystemVariables().size()) - 1;
        }
        return S_OK;
    });
}

// 43-46: event connection points, the active document, class factories.

HRESULT CHostApplication::GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point)
{
    return GuardedCall("IHostApplication::GetAddinConnectionPoint", [&]() -> HRESULT {
        if (point == nullptr) {
            return E_POINTER;
        }
        if (m_events.Get() == nullptr) {
            *point = nullptr;
            return E_FAIL;
        }
        // An add-in that cannot be found gives group -1, so every such add-in shares one
        // connection point.
        const int32_t group = AddinIndexOf(addin);
        CConnectionPoint* found = m_events->Find(IID_IDispatch, group);
        if (found == nullptr) {
            // Points are created on demand and never removed here, so later calls for the same
            // add-in find the same point.
            found = m_events->AddConnectionPoint(IID_IDispatch, group);
        }
        // One reference is added for the caller, who must release it.
        found->AddRef();
        *point = found;
        return S_OK;
    });
}

HRESULT CHostApplication::GetEventConnectionPoint(IConnectionPoint** point)
{
    return GuardedCall("IHostApplication::GetEventConnectionPoint", [&]() -> HRESULT {
        if (point == nullptr) {
            return E_POINTER;
        }
        CConnectionPoint* main = m_events.Get() != nullptr ? m_events->Find(IID_IDispatch, kMainEventGroup) : nullptr;
        *point = main;
        if (main == nullptr) {
            return E_FAIL;
        }
        main->AddRef();
        return S_OK;
    });
}

HRESULT CHostApplication::GetActiveDocument(IHostDocument** document)
{
    return GuardedCall("IHostApplication::GetActiveDocument", [&]() -> HRESULT {
        if (document == nullptr) {
            return E_POINTER;
        }
        CNuvexDoc* active = m_host != nullptr ? m_host->GetActiveDocument() : nullptr;
        *document = active != nullptr ? active->GetHostDocument() : nullptr;
        return S_OK;
    });
}

HRESULT CHostApplication::GetAddinClassFactory(CLSID classId, IClassFactory** factory)
{
    return GuardedCall("IHostApplication::GetAddinClassFactory", [&]() -> HRESULT {
        if (factory == nullptr) {
            return E_POINTER;
        }
        const int index = m_host != nullptr ? m_host->FindAddinByClsid(classId) : -1;
        if (index < 0) {
            return E_FAIL;
        }
        *factory = m_host->AddinRecords()[static_cast<size_t>(index)].classFactory;
        return S_OK;
    });
}

// 47-52: toolbars and command classes.

HRESULT CHostApplication::AddToolbar(const char* name, IToolbarControl** toolbar)
{
    return GuardedCall("IHostApplication::AddToolbar", [&]() -> HRESULT {
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        CToolbarObject* made = frame != nullptr ? frame->AddToolbar(name) : nullptr;
        // The toolbar out pointer is optional; the result alone shows whether the frame made one.
        if (toolbar != nullptr) {
            *toolbar = made;
        }
        return made != nullptr ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::FindToolbar(const char* name, IToolbarControl** toolbar)
{
    return GuardedCall("IHostApplication::FindToolbar", [&]() -> HRESULT {
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        CToolbarObject* found = frame != nullptr ? frame->FindToolbar(name) : nullptr;
        if (toolbar != nullptr) {
            *toolbar = found;
        }
        return found != nullptr ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::GetToolbar(LONG index, IToolbarControl** toolbar)
{
    return GuardedCall("IHostApplication::GetToolbar", [&]() -> HRESULT {
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        // A negative index fails without asking the frame.
        CToolbarObject* found = frame != nullptr && index >= 0 ? frame->ToolbarObject(static_cast<size_t>(index)) : nullptr;
        if (toolbar != nullptr) {
            *toolbar = found;
        }
        return found != nullptr ? S_OK : E_FAIL;
    });
}

HRESULT CHostApplication::GetToolbarCount(LONG* count)
{
    return GuardedCall("IHostApplication::GetToolbarCount", [&]() -> HRESULT {
        if (count == nullptr) {
            return E_POINTER;
        }
        CMainFrame* frame = m_host != nullptr ? m_host->GetMainFrame() : nullptr;
        *count = frame != nullptr ? static_cast<LONG>(frame->Toolbars().size()) : 0;
        return S_OK;
    });
}

HRESULT CHostApplication::RegisterCommandClass(IAddin* addin, LONG commandId, GUID classId)
{
    return GuardedCall("IHostApplication::RegisterCommandClass", [&]() -> HRESULT {
        CAddinCommandEntry* entry = m_host != nullptr ? m_host->CommandEntry(CommandIndexOf(addin, commandId)) : nullptr;
        if (entry == nullptr) {
            return E_FAIL;
        }
        // A later call replaces the handler class set by an earlier one.
        entry->handlerClass = classId;
        return S_OK;
    });
}

HRESULT CHostApplication::GetToolbarCommandControl(IAddin* addin, LONG commandId, IUnknown** control)
{
    return GuardedCall("IHostApplication::GetToolbarCommandControl", [&]() -> HRESULT {
        IUnknown* found = nullptr;
        // The command is found through FindHostCommand, and the first toolbar control record with
        // that index gives the scripting object.
        const int index = m_host != nullptr ? m_host->FindHostCommand(addin, commandId) : -1;
        if (index >= 0) {
            for (const ToolbarControlRecord& record : m_host->ToolbarControls()) {
                if (record.commandIndex == index) {
                    found = record.control->GetScriptingObject();
                    break;
                }
            }
        }
        // When given, control receives null on failure too.
        if (control != nullptr) {
            *control = found;
        }
        return found != nullptr ? S_OK : E_FAIL;
    });
}
