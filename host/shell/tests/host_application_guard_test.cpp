// The application's interface methods end what their bodies throw: a failed
// allocation inside one comes back to the add-in as E_OUTOFMEMORY, and the
// tables it was changing stay as they were.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <new>

#include "host/document/tests/document_test_support.h"
#include "host/shell/application/host_application.h"

namespace {

// Armed, the next allocation of the program fails; tests arm it around one
// interface call only. Every other allocation goes to the operators the
// program would have used without these (the sanitizer's, in checked
// builds), so that memory checks stay on.
bool g_failNextAllocation = false;

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

using NewFunction = void* (*)(std::size_t);
using DeleteFunction = void (*)(void*);

void* Allocate(std::size_t size, const char* name)
{
    if (g_failNextAllocation) {
        g_failNextAllocation = false;
        throw std::bad_alloc();
    }
    static const NewFunction scalar = Next<NewFunction>("_Znwm");
    static const NewFunction array = Next<NewFunction>("_Znam");
    return (name[0] == 's' ? scalar : array)(size);
}

void Free(void* memory, const char* name)
{
    static const DeleteFunction scalar = Next<DeleteFunction>("_ZdlPv");
    static const DeleteFunction array = Next<DeleteFunction>("_ZdaPv");
    (name[0] == 's' ? scalar : array)(memory);
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size, "scalar"); }
void* operator new[](std::size_t size) { return Allocate(size, "array"); }
void operator delete(void* memory) noexcept { Free(memory, "scalar"); }
void operator delete[](void* memory) noexcept { Free(memory, "array"); }
void operator delete(void* memory, std::size_t) noexcept { Free(memory, "scalar"); }
void operator delete[](void* memory, std::size_t) noexcept { Free(memory, "array"); }

namespace {

TEST(HostApplicationGuard, AFailedAllocationInsideACallAnswersOutOfMemoryAndChangesNothing)
{
    TestServices services;
    CHostApplication application{services};
    LONG existing = -1;
    ASSERT_EQ(application.AddPaneGroup("Features", 0x1, &existing), S_OK);
    struct Case {
        const char* name;
        std::function<HRESULT(LONG*)> call;
    };
    // Names longer than any text kept without allocating.
    const Case kCases[] = {
        {"add_pane_group",
         [&](LONG* index) { return application.AddPaneGroup("Tools with a name too long to keep in place", 0x2, index); }},
        {"add_pane_item",
         [&](LONG* index) {
             return application.AddPaneItem(0, "Tree view with a name too long to keep in place", 0x1, nullptr, 40, index);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<PaneGroup> before = application.PaneGroups();
        LONG index = -5;
        ::testing::internal::CaptureStderr();
        g_failNextAllocation = true;
        const HRESULT result = c.call(&index);
        g_failNextAllocation = false;
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_OUTOFMEMORY);
        EXPECT_EQ(index, -5) << "no out-parameter is written on failure";
        EXPECT_NE(trace.find("IHostApplication::"), std::string::npos) << trace;
        EXPECT_NE(trace.find("ran out of memory"), std::string::npos) << trace;
        ASSERT_EQ(application.PaneGroups().size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(application.PaneGroups()[i].items.size(), before[i].items.size());
        }
        // The same call succeeds once memory is there again.
        EXPECT_EQ(c.call(&index), S_OK);
        EXPECT_GE(index, 0);
    }
}

} // namespace
