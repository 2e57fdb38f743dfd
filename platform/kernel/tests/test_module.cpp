// A small in-process server for the module and class-object tests: one
// class, its factory, the four server exports and one plain export.
#include <cstring>
#include <string>

#include "platform/com/tests/counted_test_object.h"
#include "platform/com/unknwn.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"

#define TEST_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr CLSID kTestClass = {0x5A1F3C2E, 0x8B44, 0x4D0A, {0x9E, 0x61, 0x27, 0x3C, 0x10, 0xB5, 0xD4, 0x07}};
// Counts live TestObject and TestFactory instances; each constructor adds one and each destructor
// takes one away, and DllCanUnloadNow reads the count.
int g_objectCount = 0;

// The module's objects and factories, counted for DllCanUnloadNow.
class TestObject : public CountedTestObject<IUnknown> {
public:
    TestObject() { ++g_objectCount; }
    ~TestObject() override { --g_objectCount; }
};

class TestFactory : public CountedTestObject<IClassFactory, IID_IClassFactory> {
public:
    TestFactory() { ++g_objectCount; }
    ~TestFactory() override { --g_objectCount; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        // When QueryInterface fails, the new object is deleted here, so the count goes back to its
        // value before the call.
        auto* object = new TestObject();
        const HRESULT result = object->QueryInterface(iid, out);
        if (FAILED(result)) {
            delete object;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Built once during static initialization, from kTestClass. DllRegisterServer and
// DllUnregisterServer both use this key under HKEY_CLASSES_ROOT.
const std::string kKeyName = "CLSID\\" + GuidToText(kTestClass);

} // namespace

TEST_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (clsid != kTestClass) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new TestFactory();
    const HRESULT result = factory->QueryInterface(iid, out);
    // The factory is deleted and *out is cleared. The caller gets E_INVALIDARG, not the HRESULT
    // that QueryInterface returned.
    if (FAILED(result)) {
        delete factory;
        *out = nullptr;
        return E_INVALIDARG;
    }
    return S_OK;
}

// Returns S_FALSE while any object or factory is still alive.
TEST_MODULE_EXPORT HRESULT DllCanUnloadNow() { return g_objectCount == 0 ? S_OK : S_FALSE; }

// Registers the module under its own path, as found by its ".DLL" name.
TEST_MODULE_EXPORT HRESULT DllRegisterServer()
{
    HKEY classKey = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kKeyName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &classKey, nullptr) != ERROR_SUCCESS) {
        return E_UNEXPECTED;
    }
    const char kTitle[] = "kernel test Module";
    // sizeof kTitle includes the terminating null, as REG_SZ data expects. The result of this
    // write is not checked.
    RegSetValueExA(classKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kTitle), sizeof kTitle);
    HKEY serverKey = nullptr;
    HRESULT result = E_UNEXPECTED;
    if (RegCreateKeyExA(classKey, "InprocServer32", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &serverKey, nullptr) == ERROR_SUCCESS) {
        char path[261] = {};
        // If no module is loaded under this fixed name, length stays 0 and the call returns
        // E_UNEXPECTED. The class key and its title are left in place.
        HMODULE self = GetModuleHandleA("KERNELTESTMODULE.DLL");
        const DWORD length = self != nullptr ? GetModuleFileNameA(self, path, sizeof path) : 0;
        // GetModuleFileNameA returns the buffer size (261) when it truncates, so length < sizeof
        // path rejects a cut-off path. length + 1 stores the null terminator.
        if (length > 0 && length < sizeof path &&
            RegSetValueExA(serverKey, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), length + 1) ==
                ERROR_SUCCESS) {
            result = S_OK;
        }
        RegCloseKey(serverKey);
    }
    RegCloseKey(classKey);
    return result;
}

TEST_MODULE_EXPORT HRESULT DllUnregisterServer()
{
    // InprocServer32 is deleted before its parent key. If that first delete fails, the second is
    // never tried, because || stops early.
    if (RegDeleteKeyA(HKEY_CLASSES_ROOT, (kKeyName + "\\InprocServer32").c_str()) != ERROR_SUCCESS ||
        RegDeleteKeyA(HKEY_CLASSES_ROOT, kKeyName.c_str()) != ERROR_SUCCESS) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

TEST_MODULE_EXPORT int KernelTestAnswer() { return 42; }
