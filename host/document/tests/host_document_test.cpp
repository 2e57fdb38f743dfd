// Host document slots on a windowless document: the active object that is
// no group and the reference the document keeps of it, ModifyObject over
// every entry of a holder, and the root selection.
#include <gtest/gtest.h>

#include "host/document/host_entity_set.h"
#include "host/document/tests/document_test_support.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/selection_set_object.h"

namespace {

// The ids a selection set holds, in order.
std::vector<uintptr_t> Ids(CSelectionSetObject& set)
{
    uint32_t count = 0;
    set.GetCount(&count);
    std::vector<uintptr_t> ids;
    for (uint32_t i = 0; i < count; ++i) {
        uintptr_t id = 0;
        set.GetAt(static_cast<int32_t>(i), &id);
        ids.push_back(id);
    }
    return ids;
}

IUnknown* Active(IHostDocument* host)
{
    IUnknown* active = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(host->GetActiveObject(&active), S_OK);
    return active;
}

// An object that is no group stays alive as the active object after its
// caller let go of it; it goes when another active object or null takes
// its place, or when the document closes.
TEST(HostDocumentTest, TheActiveObjectThatIsNoGroupIsHeldUntilReplaced)
{
    enum class Then { Null, Group, AnotherObject, DocumentCloses };
    const struct {
        const char* name;
        Then then;
    } cases[] = {
        {"cleared_by_null", Then::Null},
        {"replaced_by_a_group", Then::Group},
        {"replaced_by_another_object", Then::AnotherObject},
        {"released_when_the_document_closes", Then::DocumentCloses},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        bool otherDestroyed = false;
        {
            DocumentFixture fixture;
            IHostDocument* host = fixture.document.GetHostDocument();
            {
                const auto object = ComPtr<TestObject>::Share(new TestObject("active", &destroyed));
                ASSERT_EQ(host->SetActiveObject(static_cast<IObjectBase*>(object.Get())), S_OK);
            }
            ASSERT_FALSE(destroyed) << "the document keeps a reference of its own";
            IUnknown* active = Active(host);
            ASSERT_NE(active, nullptr);
            EXPECT_EQ(static_cast<TestObject*>(static_cast<IObjectBase*>(active))->Bytes(), "active");
            // Set again, it is still held once.
            ASSERT_EQ(host->SetActiveObject(active), S_OK);
            const auto group = ComPtr<CIdGroupObject>::Share(new CIdGroupObject());
            switch (c.then) {
            case Then::Null:
                EXPECT_EQ(host->SetActiveObject(nullptr), S_OK);
                EXPECT_EQ(Active(host), nullptr);
                break;
            case Then::Group:
                EXPECT_EQ(host->SetActiveObject(static_cast<IIdGroup*>(group.Get())), S_OK);
                EXPECT_EQ(Active(host), static_cast<IIdGroup*>(group.Get()));
                EXPECT_EQ(fixture.document.GetCurrentGroup(), static_cast<IIdGroup*>(group.Get()));
                break;
            case Then::AnotherObject: {
                const auto other = ComPtr<TestObject>::Share(new TestObject("other", &otherDestroyed));
                EXPECT_EQ(host->SetActiveObject(static_cast<IObjectBase*>(other.Get())), S_OK);
                EXPECT_EQ(Active(host), static_cast<IObjectBase*>(other.Get()));
                break;
            }
            case Then::DocumentCloses:
                break;
            }
            EXPECT_EQ(destroyed, c.then != Then::DocumentCloses);
            if (c.then == Then::Group) {
                EXPECT_EQ(host->SetActiveObject(nullptr), S_OK);
            }
        }
        EXPECT_TRUE(destroyed);
        EXPECT_EQ(otherDestroyed, c.then == Then::AnotherObject) << "the document let go of the last object";
    }
}

// ModifyObject records an undo entry for every entry of the holder in the
// list (a holder listed twice gives two), and none for a holder that is not
// listed; undo then brings the content back.
TEST(HostDocumentTest, ModifyObjectRecordsEveryEntryOfTheHolder)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    IHostDocument* host = document.GetHostDocument();
    auto* changed = new TestObject("before");
    IEntityRecord* holder = MakeHolder(static_cast<IObjectBase*>(changed));
    IEntityRecord* other = MakeHolder(static_cast<IObjectBase*>(new TestObject("other")));
    document.AddObject(holder);
    document.AddObject(other);
    document.AddObject(holder);
    document.CommitUndoStep();
    ASSERT_EQ(document.GetPendingUndoCount(), 0u);

    const auto unlisted = ComPtr<IEntityRecord>::Share(MakeHolder(static_cast<IObjectBase*>(new TestObject("x"))));
    EXPECT_EQ(host->ModifyObject(unlisted.Get()), S_OK);
    EXPECT_EQ(document.GetPendingUndoCount(), 0u) << "a holder that is not listed records nothing";

    EXPECT_EQ(host->ModifyObject(holder), S_OK);
    EXPECT_EQ(document.GetPendingUndoCount(), 2u) << "one entry for each place the holder is listed";
    changed->SetBytes("after");
    document.CommitUndoStep();
    document.OnEditUndo();
    ASSERT_EQ(document.GetObjectCount(), 3u);
    for (size_t index : {size_t{0}, size_t{2}}) {
        IUnknown* held = nullptr;
        document.GetObjectAt(index)->GetObject(&held);
        EXPECT_EQ(static_cast<TestObject*>(static_cast<IObjectBase*>(held))->Bytes(), "before") << index;
    }
}

// At the root the slot gives the records selected there, the list that
// result bit 0x1 hands a command; above the root it gives nothing. The set
// is emptied first either way.
TEST(HostDocumentTest, GetRootSelectionGivesTheRootsSelectionOnlyAtTheRoot)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    IHostDocument* host = document.GetHostDocument();
    IEntityRecord* first = MakeHolder(static_cast<IObjectBase*>(new TestObject("a")));
    IEntityRecord* second = MakeHolder(static_cast<IObjectBase*>(new TestObject("b")));
    document.AddObject(first);
    document.AddObject(second);
    CSelectionSetObject set;
    set.Add(0x99);
    EXPECT_EQ(host->GetRootSelection(&set), S_OK);
    EXPECT_TRUE(Ids(set).empty()) << "nothing is selected yet";

    document.SelectionHandler().Select(second);
    document.SelectionHandler().Select(first);
    EXPECT_EQ(host->GetRootSelection(&set), S_OK);
    EXPECT_EQ(Ids(set), (std::vector<uintptr_t>{ObjectIdOf(second), ObjectIdOf(first)}));
    EXPECT_EQ(Ids(set), document.RootSelectionIds());

    document.PushLevel(0, nullptr);
    set.Add(0x99);
    EXPECT_EQ(host->GetRootSelection(&set), S_OK);
    EXPECT_TRUE(Ids(set).empty()) << "a command runs";
    EXPECT_EQ(host->GetRootSelection(nullptr), E_POINTER);
}

} // namespace
