// The entity component's interface methods end what their bodies throw: a
// failed allocation comes back to the host as E_OUTOFMEMORY, an exception
// from an object the host gave them as E_UNEXPECTED, each with a trace line
// naming the method, and the object answers again once the fault is gone.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "addins/entities/arc_entity.h"
#include "addins/entities/curve_chainer.h"
#include "addins/entities/line_entity.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/selection_set_object.h"
#include "objectmodel/tests/recording_graphics_context.h"
#include "platform/base/tests/failing_allocation_support.h"

namespace {

// Picks of three lines that join into one open chain.
class ThreePicks {
public:
    // The lines run (0,0)-(1,0), (1,0)-(1,1) and (1,1)-(0,1); each end meets the next start, so
    // they form one open chain. m_records keeps the records alive so the ids added to picks stay
    // valid for the object's lifetime.
    ThreePicks()
    {
        const double ends[][4] = {{0, 0, 1, 0}, {1, 0, 1, 1}, {1, 1, 0, 1}};
        for (const auto& e : ends) {
            const auto line = ComPtr<CLineEntity>::Share(new CLineEntity());
            CVector3 start(e[0], e[1], 0.0);
            CVector3 end(e[2], e[3], 0.0);
            line->SetStartPoint(&start);
            line->SetEndPoint(&end);
            m_records.push_back(ComPtr<IEntityRecord>::Share(new CEntityRecord(static_cast<ILineEntity*>(line.Get()))));
            picks.Add(reinterpret_cast<uintptr_t>(m_records.back().Get()));
        }
    }
    CSelectionSetObject picks;

private:
    std::vector<ComPtr<IEntityRecord>> m_records;
};

int32_t ChainCount(ICurveChainer* chainer)
{
    // Starting at -1 tells a count left unwritten apart from zero chains.
    int32_t count = -1;
    EXPECT_EQ(chainer->GetChainCount(&count), S_OK);
    return count;
}

TEST(EntityGuard, FailedAllocationAnswersOutOfMemoryAndLeavesNoChains)
{
    ThreePicks three;
    const auto chainer = ComPtr<CCurveChainer>::Share(new CCurveChainer());
    // A successful first call gives one chain, so the zero later shows that the failed call
    // discarded it.
    ASSERT_EQ(chainer->SetEntities(&three.picks), S_OK);
    ASSERT_EQ(ChainCount(chainer.Get()), 1);
    HRESULT result = S_OK;
    ::testing::internal::CaptureStderr();
    {
        // Fails only the next allocation within this scope. Happened confirms the chainer really
        // reached an allocation.
        const FailingNextAllocation failing;
        result = chainer->SetEntities(&three.picks);
        EXPECT_TRUE(failing.Happened()) << "the chainer allocated nothing";
    }
    // The capture ends after the failing scope, so the guard's trace line is in it.
    const std::string trace = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, E_OUTOFMEMORY);
    EXPECT_NE(trace.find("ICurveChainer::SetEntities"), std::string::npos) << trace;
    EXPECT_EQ(ChainCount(chainer.Get()), 0) << "a failed call kept chains";
    // With the fault gone, the same picks chain again.
    EXPECT_EQ(chainer->SetEntities(&three.picks), S_OK);
    EXPECT_EQ(ChainCount(chainer.Get()), 1);
}

// Objects of the host that throw, as faulty ones would: a point, a drawing
// context and a list of picks.
class ThrowingPoint final : public CVector3 {
public:
    // Throws from Get, which the entity calls to read a point it is handed.
    HRESULT STDMETHODCALLTYPE Get(IReal*, IReal*, IReal*) override { throw std::runtime_error("point fault"); }
};

class ThrowingContext final : public RecordingGraphicsContext {
public:
    // Throws on the first line drawn.
    HRESULT STDMETHODCALLTYPE DrawLine(IVector3*, IVector3*) override { throw std::runtime_error("context fault"); }
};

class ThrowingPicks final : public CSelectionSetObject {
public:
    // Throws as soon as the chainer asks how many picks there are.
    HRESULT STDMETHODCALLTYPE GetCount(uint32_t*) override { throw std::runtime_error("picks fault"); }
};

TEST(EntityGuard, ExceptionFromTheHostsObjectAnswersUnexpected)
{
    const auto line = ComPtr<CLineEntity>::Share(new CLineEntity());
    const auto arc = ComPtr<CArcEntity>::Share(new CArcEntity());
    const auto chainer = ComPtr<CCurveChainer>::Share(new CCurveChainer());
    ThrowingPoint point;
    ThrowingContext context;
    ThrowingPicks picks;
    // Each case names the method the trace must mention and the exception message it must carry;
    // the line's Draw is traced under IEntityBase.
    const struct {
        const char* name;
        const char* method;
        const char* fault;
        std::function<HRESULT()> call;
    } kCases[] = {
        {"line_start", "ILineEntity::SetStartPoint", "point fault", [&] { return line->SetStartPoint(&point); }},
        {"arc_centre", "IArcEntity::SetCenter", "point fault", [&] { return arc->SetCenter(&point); }},
        {"line_draw", "IEntityBase::Draw", "context fault", [&] { return line->Draw(&context); }},
        {"chainer_picks", "ICurveChainer::SetEntities", "picks fault", [&] { return chainer->SetEntities(&picks); }},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        // stderr is captured round each call on its own, so each trace is matched to its own case.
        const HRESULT result = c.call();
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_UNEXPECTED);
        EXPECT_NE(trace.find(c.method), std::string::npos) << trace;
        EXPECT_NE(trace.find(c.fault), std::string::npos) << trace;
    }
}

} // namespace
