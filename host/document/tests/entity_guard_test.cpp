// The document's entity objects that other modules call end what their
// bodies throw: the root-level selection handler answers a failure code
// with a trace line naming the method, and works again once the fault is
// gone.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "host/document/command_engine.h"
#include "host/document/host_entity_set.h"
#include "host/document/tests/document_test_support.h"
#include "platform/base/tests/failing_allocation_support.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/selection_set_object.h"

namespace {

using namespace command_event;

enum class Fault { FailedAllocation, AddinThrows };

class EntityGuardTest : public ::testing::Test {
protected:
    EntityGuardTest()
    {
        record = MakeHolder(static_cast<IObjectBase*>(new TestObject("a")));
        document.AddObject(record);
        // The add-in's root handler; its making throws while `addinThrows`.
        const GUID kHandlerClass = {0xabcd, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        fixture.services.rootHandlers.push_back({fixture.services.fakeAddin, kHandlerClass, 0});
        fixture.services.addinFactory.maker = [this, kHandlerClass](const IID& iid) -> IUnknown* {
            if (iid != kHandlerClass) {
                return nullptr;
            }
            if (addinThrows) {
                throw std::runtime_error("handler class");
            }
            return nullptr;
        };
    }

    // A final pick of the document's record, with `fault` inside the
    // handler's call only.
    HRESULT Pick(std::optional<Fault> fault)
    {
        CSelectionSetObject set;
        set.Add(ObjectIdOf(record));
        ISelectionSet* pointer = &set;
        LONG result = 0;
        std::optional<FailingNextAllocation> failing;
        if (fault == Fault::FailedAllocation) {
            failing.emplace();
        }
        addinThrows = fault == Fault::AddinThrows;
        const HRESULT answer = document.SelectionHandler().OnEvent(kPickB, &pointer, 1, 1, &result);
        addinThrows = false;
        if (failing) {
            EXPECT_TRUE(failing->Happened()) << "the pick allocated nothing";
        }
        return answer;
    }

    bool addinThrows = false;
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    IEntityRecord* record = nullptr;
};

TEST_F(EntityGuardTest, AnExceptionInsideAMethodComesBackAsItsFailureCode)
{
    struct Case {
        const char* name;
        Fault fault;
        const char* method; // the name the trace line gives
        HRESULT expected;
    };
    const Case kCases[] = {
        {"pick_out_of_memory", Fault::FailedAllocation, "IRootEventHandler::OnEvent", E_OUTOFMEMORY},
        {"pick_with_a_throwing_handler", Fault::AddinThrows, "IRootEventHandler::OnEvent", E_UNEXPECTED},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const HRESULT result = Pick(c.fault);
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.expected);
        EXPECT_NE(trace.find(c.method), std::string::npos) << trace;
        EXPECT_EQ(Pick(std::nullopt), S_OK);
    }
}

} // namespace
