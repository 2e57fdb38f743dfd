// The application's interface methods end what their bodies throw: a failed
// allocation inside one comes back to the add-in as E_OUTOFMEMORY, and the
// tables it was changing stay as they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/document/tests/document_test_support.h"
#include "platform/base/tests/failing_allocation_support.h"
#include "host/shell/application/host_application.h"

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
        HRESULT result = S_OK;
        {
            const FailingNextAllocation failing;
            result = c.call(&index);
        }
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
