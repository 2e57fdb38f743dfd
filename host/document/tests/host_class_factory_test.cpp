// The host's own class factory: its interface queries, its reference and
// lock counts, and what CreateInstance answers for each interface, for an
// outer object and for an interface it makes nothing for.
#include <gtest/gtest.h>

#include "host/document/host_class_factory.h"
#include "iattributeset.h"
#include "icollection.h"
#include "iids.h"
#include "imodelobject.h"

namespace {

// An address no call may leave in an out-pointer it must not touch.
void* const kUntouched = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5A5A5A50));

TEST(HostClassFactoryTest, QueriesAnswerTheFactoryItselfAndLeaveItUsable)
{
    CHostClassFactory factory;
    struct Case {
        const char* name;
        IID iid;
        HRESULT result;
        bool itself;
    };
    const Case cases[] = {
        {"unknown", IID_IUnknown, S_OK, true},
        {"class_factory", IID_IClassFactory, S_OK, true},
        {"model_object", IID_IModelObject, E_NOINTERFACE, false},
        {"dispatch", IID_IDispatch, E_NOINTERFACE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* out = kUntouched;
        EXPECT_EQ(factory.QueryInterface(c.iid, &out), c.result);
        if (!c.itself) {
            EXPECT_EQ(out, nullptr) << "a refused query leaves a null out-pointer";
            EXPECT_EQ(factory.LockCount(), 0);
            continue;
        }
        EXPECT_EQ(out, static_cast<IClassFactory*>(&factory));
        EXPECT_EQ(factory.LockCount(), 1) << "the reference the query took holds the server";
        EXPECT_EQ(factory.Release(), 0u);
        EXPECT_EQ(factory.LockCount(), 0);
        // Released to nothing, the embedded factory still makes objects.
        IModelObject* made = nullptr;
        ASSERT_EQ(factory.CreateInstance(nullptr, IID_IModelObject, reinterpret_cast<void**>(&made)), S_OK);
        ASSERT_NE(made, nullptr);
        made->Release();
    }
    EXPECT_EQ(factory.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(HostClassFactoryTest, AddRefAndLockServerMoveTheLockCount)
{
    CHostClassFactory factory;
    EXPECT_EQ(factory.AddRef(), 1u);
    EXPECT_EQ(factory.AddRef(), 2u);
    EXPECT_EQ(factory.LockCount(), 2);
    EXPECT_EQ(factory.LockServer(TRUE), S_OK);
    EXPECT_EQ(factory.LockCount(), 3) << "a lock counts without a reference";
    EXPECT_EQ(factory.LockServer(FALSE), S_OK);
    EXPECT_EQ(factory.Release(), 1u);
    EXPECT_EQ(factory.Release(), 0u);
    EXPECT_EQ(factory.LockCount(), 0);
    // Unbalanced calls leave both counts at zero, so the next reference
    // counts again and the factory is not destroyed.
    EXPECT_EQ(factory.Release(), 0u);
    EXPECT_EQ(factory.LockServer(FALSE), S_OK);
    EXPECT_EQ(factory.LockCount(), 0);
    EXPECT_EQ(factory.AddRef(), 1u);
    EXPECT_EQ(factory.LockCount(), 1);
    factory.Release();
}

TEST(HostClassFactoryTest, CreateInstanceMakesTheClassOfTheInterfaceAndRefusesTheRest)
{
    CHostClassFactory factory;
    struct Case {
        const char* name;
        IID iid;
        HRESULT result;
    };
    const Case cases[] = {
        {"collection", IID_ICollectionB, S_OK},
        {"attribute_set", IID_IAttributeSet, S_OK},
        {"id_group", IID_IIdGroup, S_OK},
        {"model_object", IID_IModelObject, S_OK},
        {"unknown_is_no_class", IID_IUnknown, E_NOINTERFACE},
        {"class_factory_is_no_class", IID_IClassFactory, E_NOINTERFACE},
        {"dispatch_is_no_class", IID_IDispatch, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* out = kUntouched;
        EXPECT_EQ(factory.CreateInstance(nullptr, c.iid, &out), c.result);
        if (c.result != S_OK) {
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ASSERT_NE(out, nullptr);
        auto* object = static_cast<IUnknown*>(out);
        // The object answers the interface it was made for, and the caller
        // holds its only reference.
        void* again = nullptr;
        ASSERT_EQ(object->QueryInterface(c.iid, &again), S_OK);
        EXPECT_EQ(again, out);
        object->Release();
        EXPECT_EQ(object->Release(), 0u);
    }
    EXPECT_EQ(factory.LockCount(), 0) << "making objects takes no reference on the factory";
}

TEST(HostClassFactoryTest, AnOuterObjectIsRefusedWithTheOutPointerUntouched)
{
    CHostClassFactory factory;
    IUnknown* outer = static_cast<IClassFactory*>(&factory);
    for (const IID& iid : {IID_IModelObject, IID_IDispatch}) {
        void* out = kUntouched;
        EXPECT_EQ(factory.CreateInstance(outer, iid, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, kUntouched);
    }
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IModelObject, nullptr), E_POINTER);
    EXPECT_EQ(factory.LockCount(), 0);
}

} // namespace
