// The object model's interface methods end what their bodies throw: a failed
// allocation comes back to the caller as E_OUTOFMEMORY, an exception from an
// object another module gave them as E_UNEXPECTED, each with a trace line
// naming the method, and the object answers again once the fault is gone.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "objectmodel/entity_record.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/tests/recording_graphics_context.h"
#include "objectmodel/tests/test_objects.h"
#include "platform/base/tests/failing_allocation_support.h"

namespace {

// Longer than any text a string keeps without allocating.
constexpr const char* kLongText = "a name far too long to be kept in place by any string";

struct GuardCase {
    const char* name;
    const char* method;                // the name the trace line gives
    std::function<HRESULT()> call;     // fails inside its body when armed
};

TEST(ObjectGuard, FailedAllocationAnswersOutOfMemoryAndTheObjectWorksAfterwards)
{
    const auto line = ComPtr<TestLineEntity>::Share(new TestLineEntity(CVector3(), CVector3(1, 0, 0), true));
    const auto record = ComPtr<CEntityRecord>::Share(new CEntityRecord(line.Get()));
    const auto group = ComPtr<CIdGroupObject>::Share(new CIdGroupObject());
    const auto child = ComPtr<WatchingChild>::Share(new WatchingChild());
    const GuardCase kCases[] = {
        {"record_link", "IEntityRecord::AddLink", [&] { return record->AddLink(line.Get()); }},
        {"record_child", "IEntityRecord::AddChild", [&] { return record->AddChild(child.Get()); }},
        {"group_name", "IIdGroup::SetName", [&] { return group->SetName(kLongText); }},
    };
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        HRESULT result = S_OK;
        ::testing::internal::CaptureStderr();
        {
            const FailingNextAllocation failing;
            result = c.call();
            EXPECT_TRUE(failing.Happened()) << "the method allocated nothing";
        }
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_OUTOFMEMORY);
        EXPECT_NE(trace.find(c.method), std::string::npos) << trace;
        EXPECT_EQ(c.call(), S_OK);
    }
    int32_t links = 0;
    record->GetLinkCount(&links);
    EXPECT_EQ(links, 1) << "the failed add left a link behind";
    EXPECT_EQ(child->holders.size(), 1u) << "the failed add left the child attached";
}

// An entity and a child record that throw, as a faulty add-in's would.
class ThrowingEntity final : public TestLineEntity {
public:
    ThrowingEntity() : TestLineEntity(CVector3(), CVector3(), true) {}
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext*) override { throw std::runtime_error("entity fault"); }
    HRESULT STDMETHODCALLTYPE Clone(IObjectBase**) override { throw std::runtime_error("entity fault"); }
};

class ThrowingChild final : public WatchingChild {
public:
    HRESULT STDMETHODCALLTYPE Attach(IEntityRecord*) override { throw std::runtime_error("child fault"); }
};

TEST(ObjectGuard, ExceptionFromAnotherModulesObjectAnswersUnexpected)
{
    const auto entity = ComPtr<ThrowingEntity>::Share(new ThrowingEntity());
    const auto record = ComPtr<CEntityRecord>::Share(new CEntityRecord(entity.Get()));
    const auto copy = ComPtr<CEntityRecord>::Share(new CEntityRecord());
    const auto child = ComPtr<ThrowingChild>::Share(new ThrowingChild());
    RecordingGraphicsContext context;
    const struct {
        const char* name;
        const char* method;
        const char* fault;
        std::function<HRESULT()> call;
    } kCases[] = {
        {"draw", "IEntityRecord::Draw", "entity fault", [&] { return record->Draw(&context); }},
        {"copy_with_clone", "IEntityRecord::CopyFrom", "entity fault",
         [&] { return copy->CopyFrom(record.Get(), TRUE, FALSE); }},
        {"child_attach", "IEntityRecord::AddChild", "child fault", [&] { return record->AddChild(child.Get()); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const HRESULT result = c.call();
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_UNEXPECTED);
        EXPECT_NE(trace.find(c.method), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.fault), std::string::npos) << trace;
    }
}

} // namespace
