// Connection points: advising and unadvising sinks with their cookies,
// enumerating them, and FireEvent calling the sinks of the main points.
#include <gtest/gtest.h>

#include "host/shell/application/connection_point.h"
#include "host/shell/tests/recording_sink.h"
#include "platform/framework/ole/dispatch.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::MessageRecorder;

// Each test gets a fresh container holding one IDispatch point for kMainEventGroup, and all three
// sinks write to one shared recorder, so the order of calls across sinks can be checked.
class ConnectionPointTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        container = new CConnectionPointContainer();
        // The fixture holds one reference on the container and gives it back in TearDown. A test
        // that releases it early must set the pointer to null so it is not released twice.
        container->AddRef();
        main = container->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        if (container != nullptr) {
            container->Release();
        }
    }

    MessageRecorder recorder;
    RecordingSink first{recorder, "first"};
    RecordingSink second{recorder, "second"};
    RecordingSink addinSink{recorder, "addin"};
    CConnectionPointContainer* container = nullptr;
    CConnectionPoint* main = nullptr;
};

// Worked trace: the first Advise gets 101 and the second 102. After 102 is unadvised, the next
// Advise gets 103, not 102. Cookie 0 gives E_INVALIDARG rather than CONNECT_E_NOCONNECTION.
TEST_F(ConnectionPointTest, CookiesCountUpFrom101AndAreNotUsedAgain)
{
    DWORD a = 0;
    DWORD b = 0;
    DWORD c = 0;
    ASSERT_EQ(main->Advise(&first, &a), S_OK);
    ASSERT_EQ(main->Advise(&second, &b), S_OK);
    EXPECT_EQ(a, 101u);
    EXPECT_EQ(b, 102u);
    EXPECT_EQ(main->Unadvise(b), S_OK);
    ASSERT_EQ(main->Advise(&second, &c), S_OK);
    EXPECT_EQ(c, 103u);

    EXPECT_EQ(main->Unadvise(0), E_INVALIDARG);
    EXPECT_EQ(main->Unadvise(999), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(main->Unadvise(b), CONNECT_E_NOCONNECTION);
    // Two sinks remain: first with cookie 101 and second with cookie 103.
    EXPECT_EQ(main->SinkCount(), 2u);
}

TEST_F(ConnectionPointTest, AdviseKeepsOneReferenceUntilUnadviseAndRefusesASinkWithoutTheInterface)
{
    DWORD cookie = 0;
    ASSERT_EQ(main->Advise(&first, &cookie), S_OK);
    // references counts what the sink is holding. The point keeps exactly one for each advised
    // sink and gives it back on Unadvise.
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(main->Unadvise(cookie), S_OK);
    EXPECT_EQ(first.references, 0u);

    // The sink now refuses IDispatch, so Advise fails, resets the cookie to 0 and stores nothing.
    first.answersDispatch = false;
    EXPECT_EQ(main->Advise(&first, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(main->SinkCount(), 0u);
}

TEST_F(ConnectionPointTest, EnumeratingWithoutSinksFailsAndWithSinksGivesThemInAdviseOrder)
{
    // The out pointer starts as a non-null value so the test can see that the failing call clears
    // it.
    IEnumConnections* connections = reinterpret_cast<IEnumConnections*>(0x1);
    EXPECT_EQ(main->EnumConnections(&connections), OLE_E_NOCONNECTION);
    EXPECT_EQ(connections, nullptr);

    DWORD a = 0;
    DWORD b = 0;
    main->Advise(&first, &a);
    main->Advise(&second, &b);
    ASSERT_EQ(main->EnumConnections(&connections), S_OK);
    CONNECTDATA data[3]{};
    ULONG fetched = 0;
    // Asking for three connections when only two exist returns S_FALSE, with fetched set to 2.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&first));
    EXPECT_EQ(data[0].dwCookie, a);
    EXPECT_EQ(data[1].pUnk, static_cast<IUnknown*>(&second));
    EXPECT_EQ(data[1].dwCookie, b);
    // Each fetched CONNECTDATA carries its own reference on the sink. Without these releases the
    // counts checked at the end would be 2.
    data[0].pUnk->Release();
    data[1].pUnk->Release();
    // The enumerator is used up, so Next and Skip give S_FALSE. After Reset, skipping one succeeds
    // again.
    EXPECT_EQ(connections->Next(1, data, nullptr), S_FALSE);
    EXPECT_EQ(connections->Skip(1), S_FALSE);
    EXPECT_EQ(connections->Reset(), S_OK);
    EXPECT_EQ(connections->Skip(1), S_OK);
    connections->Release();
    // Only the point's own references are left.
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
}

TEST_F(ConnectionPointTest, AddingAPointTwiceGivesNullAndFindingTheInterfaceGivesTheMainPoint)
{
    // The interface and group together form the key. Repeating the main pair gives null, while
    // group 0 makes a second point.
    EXPECT_EQ(container->AddConnectionPoint(IID_IDispatch, kMainEventGroup), nullptr);
    CConnectionPoint* addinPoint = container->AddConnectionPoint(IID_IDispatch, 0);
    ASSERT_NE(addinPoint, nullptr);
    EXPECT_EQ(container->Find(IID_IDispatch, 0), addinPoint);
    EXPECT_EQ(container->GetCount(), 2u);

    IConnectionPoint* found = nullptr;
    // Two IDispatch points now exist, yet FindConnectionPoint gives the main one. It also hands
    // out a reference, which is released on the following line.
    ASSERT_EQ(container->FindConnectionPoint(IID_IDispatch, &found), S_OK);
    EXPECT_EQ(found, static_cast<IConnectionPoint*>(main));
    found->Release();
    EXPECT_EQ(container->FindConnectionPoint(IID_IUnknown, &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
}

TEST_F(ConnectionPointTest, FireEventCallsTheMainPointsSinksInAdviseOrderWithTheArguments)
{
    // The sink on the group-0 point must never be called: the expected calls name only first and
    // second.
    CConnectionPoint* addinPoint = container->AddConnectionPoint(IID_IDispatch, 0);
    DWORD cookie = 0;
    addinPoint->Advise(&addinSink, &cookie);
    main->Advise(&first, &cookie);
    main->Advise(&second, &cookie);
    IUnknown* object = &first;
    first.names = {{object, "(object)"}};
    second.names = first.names;

    // A VTS_PUNKNOWN argument is passed as the address of the pointer. The two VTS_I4 literals
    // join into one type string that takes two LONG values.
    EXPECT_EQ(container->FireEvent(6, VTS_PUNKNOWN, {&object}), S_OK);
    EXPECT_EQ(container->FireEvent(12, VTS_I4 VTS_I4, {LONG{5}, LONG{7}}), S_OK);
    EXPECT_TRUE(recorder.Matches({Called("first", "Invoke", 6, "(object)"), Called("second", "Invoke", 6, "(object)"),
                                  Called("first", "Invoke", 12, 5, 7), Called("second", "Invoke", 12, 5, 7)}));
    // Every reference the call took is given back.
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
}

TEST_F(ConnectionPointTest, FireEventFailsWithoutSinksAndWithArgumentsThatDoNotFitTheTypes)
{
    // With no sinks advised, FireEvent gives E_FAIL. Passing the pointer itself instead of its
    // address, or passing no argument, gives E_INVALIDARG, and no sink is called.
    EXPECT_EQ(container->FireEvent(0, VTS_NONE), E_FAIL);
    DWORD cookie = 0;
    main->Advise(&first, &cookie);
    IUnknown* object = &first;
    EXPECT_EQ(container->FireEvent(0, VTS_PUNKNOWN, {object}), E_INVALIDARG);
    EXPECT_EQ(container->FireEvent(0, VTS_PUNKNOWN, {}), E_INVALIDARG);
    EXPECT_TRUE(recorder.Matches({}));
}

TEST_F(ConnectionPointTest, ASinkThatStopsAnsweringIDispatchIsSkippedAndOneThatLeavesDuringTheCallEndsNobodyElse)
{
    DWORD firstCookie = 0;
    DWORD cookie = 0;
    main->Advise(&first, &firstCookie);
    main->Advise(&second, &cookie);
    first.answersDispatch = false;
    // The sink that refuses IDispatch is skipped, and the call still returns S_OK.
    EXPECT_EQ(container->FireEvent(3, VTS_NONE), S_OK);
    EXPECT_TRUE(recorder.Matches({Called("second", "Invoke", 3)}));

    recorder.Clear();
    first.answersDispatch = true;
    // first unadvises itself inside its own Invoke. second is still called, and first's count
    // falls to 0 once the call has given back its references.
    first.onInvoke = [&] { main->Unadvise(firstCookie); };
    EXPECT_EQ(container->FireEvent(4, VTS_NONE), S_OK);
    EXPECT_TRUE(recorder.Matches({Called("first", "Invoke", 4), Called("second", "Invoke", 4)}));
    EXPECT_EQ(first.references, 0u);
}

TEST_F(ConnectionPointTest, APointHeldAfterItsContainerIsGoneStaysUsableAndReleasesItsSinksAtItsEnd)
{
    DWORD cookie = 0;
    main->Advise(&first, &cookie);
    // This extra reference keeps the point alive after the container goes. The point can then no
    // longer name its owner but still reports its interface, and its last Release frees the sink.
    main->AddRef();
    container->Release();
    container = nullptr;
    IConnectionPointContainer* owner = nullptr;
    EXPECT_EQ(main->GetConnectionPointContainer(&owner), E_UNEXPECTED);
    EXPECT_EQ(owner, nullptr);
    IID iid{};
    EXPECT_EQ(main->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IID_IDispatch);
    EXPECT_EQ(first.references, 1u);
    main->Release();
    EXPECT_EQ(first.references, 0u);
}

} // namespace
