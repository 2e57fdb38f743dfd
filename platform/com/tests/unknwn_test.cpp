// ComPtr reference handling over a counted object.
#include <gtest/gtest.h>

#include "platform/com/tests/counted_test_object.h"
#include "platform/com/unknwn.h"

namespace {

// Says when it is gone.
class Counted : public CountedTestObject<IUnknown> {
public:
    // The flag must outlive the object, since the destructor writes through the pointer.
    explicit Counted(bool* destroyed) : m_destroyed(destroyed) {}
    // Runs from Release when the count reaches zero.
    ~Counted() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

} // namespace

// The count starts at zero, so these checks hold only if Share takes a reference of its own. After
// Reset the copy still holds one, QueryInterface adds another for third, and the block's end
// releases both.
TEST(ComPtr, SharedAndCopiedReferencesAreReleasedOnce)
{
    bool destroyed = false;
    {
        ComPtr<IUnknown> first = ComPtr<IUnknown>::Share(new Counted(&destroyed));
        ComPtr<IUnknown> second = first;
        first.Reset();
        EXPECT_FALSE(destroyed);
        ComPtr<IUnknown> third;
        ASSERT_EQ(second->QueryInterface(IID_IUnknown, third.ReceiveVoid()), S_OK);
        EXPECT_EQ(third.Get(), second.Get());
    }
    EXPECT_TRUE(destroyed);
}

// The second object is raised to one by hand, so Receive must release the first (to zero,
// destroying it) and adopt the second without adding a reference; Reset then takes the second to
// zero.
TEST(ComPtr, ReceiveReleasesWhatWasHeld)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    ComPtr<IUnknown> held = ComPtr<IUnknown>::Share(new Counted(&firstDestroyed));
    IUnknown* second = new Counted(&secondDestroyed);
    second->AddRef();
    *held.Receive() = second;
    EXPECT_TRUE(firstDestroyed);
    held.Reset();
    EXPECT_TRUE(secondDestroyed);
}
