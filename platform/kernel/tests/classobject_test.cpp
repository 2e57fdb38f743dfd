// Class objects through the registry into a module exporting
// DllGetClassObject, and class ids as text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "platform/com/unknwn.h"
#include "platform/kernel/classobject.h"
#include "platform/kernel/filefind.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"
#include "platform/kernel/registry.h"
#include "platform/kernel/tests/kernel_test_support.h"

namespace {

// The class id the test module serves; ClassIdText checks its text form.
constexpr CLSID kTestClass = {0x5A1F3C2E, 0x8B44, 0x4D0A, {0x9E, 0x61, 0x27, 0x3C, 0x10, 0xB5, 0xD4, 0x07}};
// A class id the test module does not serve.
constexpr CLSID kOtherClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
const std::string kModuleFolder = KERNEL_TEST_MODULE_DIR;

// Lets the test module register itself, as the host does for a module whose
// class id it could not use.
HRESULT RegisterTestModule()
{
    // The module is named in Windows form, with a backslash and ".dll". The registered path it
    // leaves, checked below, uses "/" and ".so".
    HMODULE module = LoadLibraryA((kModuleFolder + "\\KernelTestModule.dll").c_str());
    if (module == nullptr) {
        return E_FAIL;
    }
    using Entry = HRESULT (*)();
    auto entry = reinterpret_cast<Entry>(GetProcAddress(module, "DllRegisterServer"));
    // The registration stays in the registry, so the module can be released right after its entry
    // point returns.
    const HRESULT result = entry != nullptr ? entry() : E_FAIL;
    FreeLibrary(module);
    return result;
}

void SetServer(REFCLSID clsid, const std::string& path)
{
    // The key is written with lower-case digits but read in the tests with the default GuidToText
    // case. The lookups still work because key names compare without letter case.
    const std::string key = "CLSID\\" + GuidToText(clsid, GuidCase::Lower) + "\\InprocServer32";
    // ASSERT_EQ here returns only from SetServer, so the calling test goes on after a failure.
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, path.c_str(), 0), ERROR_SUCCESS);
}

} // namespace

using ClassObject = IsolatedRegistry;

TEST_F(ClassObject, FoundThroughTheRegistryAfterSelfRegistration)
{
    ComPtr<IClassFactory> factory;
    // Before registration the class is unknown, and the out pointer is left empty.
    EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_SERVER, nullptr, IID_IClassFactory, factory.ReceiveVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(factory);

    ASSERT_EQ(RegisterTestModule(), S_OK);
    char path[520];
    LONG size = sizeof path;
    // `size` is the buffer size in bytes on entry.
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToText(kTestClass) + "\\InprocServer32").c_str(),
                             path, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::string(path), kModuleFolder + "/KernelTestModule.so");

    ASSERT_EQ(CoGetClassObject(kTestClass, CLSCTX_SERVER, nullptr, IID_IClassFactory, factory.ReceiveVoid()), S_OK);
    ASSERT_TRUE(factory);
    ComPtr<IUnknown> object;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, object.ReceiveVoid()), S_OK);
    EXPECT_TRUE(object);
    // A context without the in-process server finds nothing.
    ComPtr<IClassFactory> none;
    // Only CLSCTX_LOCAL_SERVER is asked for, without the in-process server, so the registered
    // server is not used.
    EXPECT_EQ(CoGetClassObject(kTestClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, none.ReceiveVoid()),
              REGDB_E_CLASSNOTREG);
}

TEST_F(ClassObject, FailuresOfTheServer)
{
    struct Case {
        const char* name;
        CLSID clsid;
        std::string server;
        HRESULT expected;
    };
    // Every case rewrites the InprocServer32 entry of the same class id, so each case sees only
    // its own server path.
    const Case kCases[] = {
        {"module_missing", kOtherClass, kModuleFolder + "\\Missing.dll", CO_E_DLLNOTFOUND},
        {"not_a_server", kOtherClass, kModuleFolder + "\\PlainModule.dll", CO_E_ERRORINDLL},
        {"server_refuses_class", kOtherClass, kModuleFolder + "\\KernelTestModule.dll", CLASS_E_CLASSNOTAVAILABLE},
        {"empty_path", kOtherClass, "", REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SetServer(c.clsid, c.server);
        // `out` points at itself, so any write by a refused call would show in the check below.
        void* out = &out; // must stay untouched
        EXPECT_EQ(CoGetClassObject(c.clsid, CLSCTX_SERVER, nullptr, IID_IClassFactory, &out), c.expected);
        EXPECT_EQ(out, &out);
    }
    // A null out pointer answers E_INVALIDARG.
    EXPECT_EQ(CoGetClassObject(kOtherClass, CLSCTX_SERVER, nullptr, IID_IClassFactory, nullptr), E_INVALIDARG);
}

// A module's one class object as its DllGetClassObject serves it: the
// factory only for the module's class id and the factory's interfaces;
// `out` cleared on every refusal.
TEST(ServeClassObject, TheFactoryOnlyForTheOfferedClass)
{
    // The smallest concrete factory; ServeClassObject never calls CreateInstance here.
    struct Factory final : CModuleClassFactory {
        HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
    } factory;
    struct Case {
        const char* name;
        CLSID asked;
        IID iid;
        bool nullOut;
        HRESULT result;
    };
    const Case cases[] = {
        {"offered_class_factory", kTestClass, IID_IClassFactory, false, S_OK},
        {"offered_class_unknown", kTestClass, IID_IUnknown, false, S_OK},
        {"other_class", kOtherClass, IID_IClassFactory, false, CLASS_E_CLASSNOTAVAILABLE},
        {"interface_not_offered", kTestClass, kOtherClass, false, E_NOINTERFACE},
        {"null_out", kTestClass, IID_IClassFactory, true, E_POINTER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-null so that a refusal which fails to clear it is caught.
        void* out = &factory; // stale: every refusal must clear it
        EXPECT_EQ(ServeClassObject(c.asked, kTestClass, factory, c.iid, c.nullOut ? nullptr : &out), c.result);
        if (c.nullOut)
            continue;
        // On success the pointer must be the IClassFactory part of `factory`, hence the cast
        // before the comparison.
        EXPECT_EQ(out, c.result == S_OK ? static_cast<void*>(static_cast<IClassFactory*>(&factory)) : nullptr);
    }
}

TEST(ClassIdText, RoundTripAndRejects)
{
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kTestClass, &text), S_OK);
    // The text is upper-case and in braces.
    EXPECT_STREQ(text, "{5A1F3C2E-8B44-4D0A-9E61-273C10B5D407}");
    CLSID parsed = GUID_NULL;
    EXPECT_EQ(CLSIDFromString(text, &parsed), S_OK);
    EXPECT_EQ(parsed, kTestClass);
    CoTaskMemFree(text);

    EXPECT_EQ(CLSIDFromString("{5a1f3c2e-8b44-4d0a-9e61-273c10b5d407}", &parsed), S_OK);
    EXPECT_EQ(parsed, kTestClass);
    // The bad texts are: empty, without braces, without the closing brace, with a trailing space,
    // and with a non-hex digit. In every case the output must keep its old value.
    for (const char* bad : {"", "5A1F3C2E-8B44-4D0A-9E61-273C10B5D407", "{5A1F3C2E-8B44-4D0A-9E61-273C10B5D407",
                            "{5A1F3C2E-8B44-4D0A-9E61-273C10B5D407} ", "{ZA1F3C2E-8B44-4D0A-9E61-273C10B5D407}"}) {
        SCOPED_TRACE(bad);
        CLSID untouched = kOtherClass;
        EXPECT_EQ(CLSIDFromString(bad, &untouched), CO_E_CLASSSTRING);
        EXPECT_EQ(untouched, kOtherClass);
    }
    EXPECT_EQ(CLSIDFromString(nullptr, &parsed), E_INVALIDARG);
}

// The host finds a server's class id by comparing the registered server path
// with the path its file search gave; both must be the same text.
TEST_F(ClassObject, RegisteredPathIsTheFileSearchPath)
{
    // The working folder is saved so that it can be restored after the relative file search.
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir((kModuleFolder + "/..").c_str()), 0);
    WIN32_FIND_DATAA found{};
    // The search is relative to the parent of kModuleFolder, so it expects the module folder to be
    // named kernel_modules.
    HANDLE find = FindFirstFileA("kernel_modules\\Kernel*.dll", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    char path[MAX_PATH + 1];
    // The full path made from the search result is the text that the registration must match
    // exactly.
    ASSERT_GT(GetFullPathNameA((std::string("kernel_modules\\") + found.cFileName).c_str(), sizeof path, path, nullptr),
              0u);
    HMODULE module = LoadLibraryA(path);
    // The working folder is restored before the module check, so a failed load does not leave it
    // changed for later tests.
    ASSERT_EQ(::chdir(old), 0);
    ASSERT_NE(module, nullptr);
    using Entry = HRESULT (*)();
    auto registerServer = reinterpret_cast<Entry>(GetProcAddress(module, "DllRegisterServer"));
    ASSERT_NE(registerServer, nullptr);
    ASSERT_EQ(registerServer(), S_OK);
    FreeLibrary(module);

    char registered[520];
    LONG size = sizeof registered;
    ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToText(kTestClass) + "\\InprocServer32").c_str(),
                             registered, &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(registered, path);
}
