// CAddinClassFactory, the creation table, and the module's exports.
#include "addins/milling/core/addin/class_factory.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "addins/milling/core/commands/add_operation_command.h"
#include "addins/milling/core/panes/features_pane.h"
#include "addins/milling/core/commands/machine_settings_command.h"
#include "addins/milling/core/addin/milling_addin.h"
#include "addins/milling/core/commands/milling_feature_command.h"
#include "addins/milling/core/job/milling_job.h"
#include "addins/milling/core/addin/module_count.h"
#include "addins/milling/core/commands/selection_info.h"
#include "addins/milling/core/panes/nc_code_pane.h"
#include "addins/milling/core/commands/nc_file_command.h"
#include "addins/milling/core/commands/simulation_command.h"
#include "addins/milling/core/addin/strimo_ids.h"
#include "addins/milling/core/commands/tool_store_command.h"
#include "addins/milling/core/commands/transfer_command.h"
#include "platform/base/boundary.h"
#include "platform/kernel/registry.h"

namespace {

// Makes the object with non-throwing new and casts it to the interface the table names, so the
// IUnknown handed back is the one reached through that interface; a null from a failed allocation
// becomes E_OUTOFMEMORY in CreateInstance.
template <class Object, class Interface>
IUnknown* Make()
{
    return static_cast<Interface*>(new (std::nothrow) Object());
}

// In the order the GUIDs are compared.
constexpr AddinClassEntry kClasses[] = {
    {&CLSID_TransferCommand, "CTransferCommand", &Make<CTransferCommand, IAddinCommand>},
    {&CLSID_SimulationCommand, "CSimulationCommand", &Make<CSimulationCommand, IAddinCommand>},
    {&CLSID_PostprocessorSettingsCommand, "CPostprocessorSettingsCommand",
     &Make<CPostprocessorSettingsCommand, IAddinCommand>},
    {&CLSID_ToolStoreCommand, "CToolStoreCommand", &Make<CToolStoreCommand, IAddinCommand>},
    {&CLSID_NcFileCommand, "CNcFileCommand", &Make<CNcFileCommand, IAddinCommand>},
    {&CLSID_ContourMillingCommand, "CContourMillingCommand", &Make<CContourMillingCommand, IAddinCommand>},
    {&CLSID_PocketMillingCommand, "CPocketMillingCommand", &Make<CPocketMillingCommand, IAddinCommand>},
    {&CLSID_CurveMillingCommand, "CCurveMillingCommand", &Make<CCurveMillingCommand, IAddinCommand>},
    {&CLSID_AddOperationCommand, "CAddOperationCommand", &Make<CAddOperationCommand, IAddinCommand>},
    {&CLSID_SelectionInfoHandler, "CSelectionInfoHandler", &Make<CSelectionInfo, IAddinCommand>},
    {&IID_IMillingJob, "CMillingJob", &Make<CMillingJob, IMillingJob>},
    {&CLSID_NcCodePane, "CNcCodePane", &Make<CNcCodePane, IAddinCommand>},
    {&CLSID_FeaturesPane, "CFeaturesPane", &Make<CFeaturesPane, IAddinCommand>},
    {&IID_IAddin, "CMillingAddin", &Make<CMillingAddin, IAddin>},
};

// "CLSID\{7114BE18-DC1C-402D-A3FF-3F275F3367AD}".
std::string ServerKeyName()
{
    const CLSID& id = CLSID_StrimoAddin;
    char key[64];
    // The class id is written in braced registry form: Data1 as eight hex digits, Data2 and Data3
    // as four, then Data4 as a group of two bytes and a group of six, in upper case. "CLSID\" is 6
    // characters and the braced id is 38, so the 44 characters and the null fit in 64.
    std::snprintf(key, sizeof key, "CLSID\\{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                  id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return key;
}

} // namespace

// The count is fixed when the module is built; the table has 14 rows.
const AddinClassEntry* AddinClassTable(size_t& count)
{
    count = sizeof kClasses / sizeof kClasses[0];
    return kClasses;
}

HRESULT CAddinClassFactory::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    // IUnknown and IClassFactory give the same pointer, so both queries return one identity. Each
    // handed-out reference also counts toward the module through AddRef.
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// Every reference on a factory also counts as a live module object, so StrimoCanUnloadNow answers
// S_FALSE while any factory is held.
ULONG CAddinClassFactory::AddRef()
{
    RaiseModuleObjectCount();
    return ++m_references;
}

ULONG CAddinClassFactory::Release()
{
    // Lowers the module count before its own count, matching the raise in AddRef one for one.
    LowerModuleObjectCount();
    if (--m_references == 0) {
        delete this;
        return 0;
    }
    return m_references;
}

HRESULT CAddinClassFactory::CreateInstance(IUnknown* outer, REFIID id, void** out)
{
    return GuardedCall("CAddinClassFactory::CreateInstance", [&]() -> HRESULT {
        if (out == nullptr)
            return E_POINTER;
        if (outer != nullptr)
            return CLASS_E_NOAGGREGATION;
        *out = nullptr;
        // The first row whose GUID equals the requested id wins. That id both selects the class
        // and is the interface asked of the new object, so IID_IAddin makes a CMillingAddin and
        // queries it for IAddin.
        for (const AddinClassEntry& entry : kClasses) {
            if (*entry.id != id)
                continue;
            if (entry.make == nullptr)
                return E_NOINTERFACE;
            IUnknown* made = entry.make();
            if (made == nullptr)
                return E_OUTOFMEMORY;
            // A new object has no reference yet: held here, it goes at the end
            // of this scope unless its query handed one out.
            const ComPtr<IUnknown> object = ComPtr<IUnknown>::Share(made);
            if (FAILED(object->QueryInterface(id, out))) {
                *out = nullptr;
                return E_NOINTERFACE;
            }
            return S_OK;
        }
        return E_NOINTERFACE;
    });
}

HRESULT CAddinClassFactory::LockServer(BOOL lock)
{
    return GuardedCall("CAddinClassFactory::LockServer", [&]() -> HRESULT {
        // Locks and unlocks move the same module count that factory references do, so each lock
        // needs one unlock before StrimoCanUnloadNow can answer S_OK.
        if (lock)
            RaiseModuleObjectCount();
        else
            LowerModuleObjectCount();
        return S_OK;
    });
}

HRESULT StrimoGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    return GuardedCall("StrimoGetClassObject", [&]() -> HRESULT {
        // Only the add-in's own class id gives a factory, and any other id is refused before
        // anything is allocated.
        if (clsid != CLSID_StrimoAddin)
            return CLASS_E_CLASSNOTAVAILABLE;
        if (out == nullptr)
            return E_POINTER;
        auto* made = new (std::nothrow) CAddinClassFactory();
        if (made == nullptr)
            return E_OUTOFMEMORY;
        // Held here, a factory nobody took goes again, and with it the count
        // the module keeps for it.
        const ComPtr<IClassFactory> factory = ComPtr<IClassFactory>::Share(made);
        if (FAILED(factory->QueryInterface(iid, out))) {
            *out = nullptr;
            // A factory that does not answer the interface gives E_INVALIDARG here, not
            // E_NOINTERFACE.
            return E_INVALIDARG;
        }
        return S_OK;
    });
}

// Unloading is allowed only at a module count of zero, and each factory reference and each server
// lock adds one to it.
HRESULT StrimoCanUnloadNow() { return ModuleObjectCount() == 0 ? S_OK : S_FALSE; }

HRESULT StrimoRegisterServer(const char* modulePath)
{
    return GuardedCall("StrimoRegisterServer", [&]() -> HRESULT {
        const std::string keyName = ServerKeyName();
        HKEY key = nullptr;
        // Creates HKEY_CLASSES_ROOT\CLSID\{...} or opens it if it already exists, so registering
        // twice overwrites the values instead of failing.
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, keyName.c_str(), 0, const_cast<LPSTR>(""), REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return E_UNEXPECTED;
        static const char kDescription[] = "strimo Module";
        // The default value gets the description. Its size is that of the whole array, which
        // includes the terminating null that REG_SZ data carries.
        if (RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kDescription),
                           sizeof kDescription) != ERROR_SUCCESS) {
            RegCloseKey(key);
            return E_UNEXPECTED;
        }
        HKEY server = nullptr;
        // InprocServer32 is made under the class key, so the class key must stay open until this
        // step, and every failure path closes what is open.
        if (RegCreateKeyExA(key, "InprocServer32", 0, const_cast<LPSTR>(""), REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &server, nullptr) != ERROR_SUCCESS) {
            RegCloseKey(key);
            return E_UNEXPECTED;
        }
        // Starts at failure, so a null or empty path still closes both keys but reports
        // E_UNEXPECTED. The stored size counts the null, so a 12-character path writes 13 bytes.
        HRESULT answer = E_UNEXPECTED;
        if (modulePath != nullptr && modulePath[0] != '\0' &&
            RegSetValueExA(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(modulePath),
                           static_cast<DWORD>(std::strlen(modulePath) + 1)) == ERROR_SUCCESS)
            answer = S_OK;
        RegCloseKey(server);
        RegCloseKey(key);
        return answer;
    });
}

HRESULT StrimoUnregisterServer()
{
    return GuardedCall("StrimoUnregisterServer", [&]() -> HRESULT {
        const std::string keyName = ServerKeyName();
        // The subkey goes first because RegDeleteKeyA removes only a key without subkeys. A key
        // already missing at either step gives E_UNEXPECTED, so unregistering twice fails.
        if (RegDeleteKeyA(HKEY_CLASSES_ROOT, (keyName + "\\InprocServer32").c_str()) != ERROR_SUCCESS)
            return E_UNEXPECTED;
        if (RegDeleteKeyA(HKEY_CLASSES_ROOT, keyName.c_str()) != ERROR_SUCCESS)
            return E_UNEXPECTED;
        return S_OK;
    });
}
