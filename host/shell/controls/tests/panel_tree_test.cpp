// The pane tree: its scripting object's slots, and the events its owner
// hears: one per selection change with the old and new items, a right click
// with the last mouse position, nothing for expansion or renaming.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/controls/panel_tree.h"
#include "objectmodel/com_object.h"
#include "platform/controls/commctrl.h"
#include "platform/user/inspect.h"
#include "platform/user/tests/message_recorder.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Expect;

// Records each event as the object "owner": the event, the tree's object,
// the tree's code and two values (the old and new items of a selection
// change, else the point of a click).
class TreeOwner : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    // Does nothing: the owner is attached with SetOwner, not through a document binding.
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG, LONG, LONG* result) override
    {
        // The value points at a record that holds the sending object, the event code and a data
        // pointer whose type depends on the code.
        const auto* record = static_cast<const TreeEventRecord*>(value);
        uintptr_t first = 0;
        uintptr_t second = 0;
        // For a selection change the data holds the previous and the newly selected items; for any
        // other code it is read as a POINT.
        if (record->code == kTreeEventSelectionChanged) {
            const auto* change = static_cast<const TreeSelectionChange*>(record->data);
            first = reinterpret_cast<uintptr_t>(change->previous);
            second = reinterpret_cast<uintptr_t>(change->selected);
        } else {
            const auto* point = static_cast<const POINT*>(record->data);
            first = static_cast<uintptr_t>(point->x);
            second = static_cast<uintptr_t>(point->y);
        }
        // The sender is logged as an integer so that tests can compare it with the tree's
        // scripting object.
        recorder.Call("owner", "OnEvent", event, reinterpret_cast<uintptr_t>(record->object), record->code, first,
                      second);
        *result = 0;
        return S_OK;
    }
    nuvex::user::testing::MessageRecorder recorder;
};

class PanelTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        ASSERT_TRUE(window.CreateEx(0, CWnd::AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                                    nullptr, 0));
        ASSERT_TRUE(tree.Create(kPanelTreeStyle | WS_VISIBLE, CRect(0, 0, 200, 200), &window, 0));
        // TearDown destroys the tree's window before the fixture's members, the owner among them,
        // are destroyed.
        tree.SetOwner(&owner);
        object = &tree.ScriptingObject();
        // The root goes under TVI_ROOT and "Phase 1" becomes its only child; expanding the root
        // shows the child so that it has a rectangle on screen.
        object->InsertItem("Milling 2.5D", TVI_ROOT, TVI_LAST, &root);
        object->InsertItem("Phase 1", root, TVI_LAST, &phase);
        object->Expand(root, TVE_EXPAND);
    }
    void TearDown() override
    {
        tree.DestroyWindow();
        window.DestroyWindow();
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }
    CWnd window;
    CPanelTree tree;
    TreeOwner owner;
    ITreeControl* object = nullptr;
    HTREEITEM root = nullptr;
    HTREEITEM phase = nullptr;

    // A tree event the owner hears from the tree's object.
    Expect Heard(int32_t code, uintptr_t first, uintptr_t second) const
    {
        // Every tree event reaches the owner with event 0x2000000 and the tree's object as sender,
        // so tests supply only the code and the two values.
        return Called("owner", "OnEvent", 0x2000000, reinterpret_cast<uintptr_t>(object), code, first, second);
    }
    // Turns an item handle into the integer form that the owner logs.
    static uintptr_t Item(HTREEITEM item) { return reinterpret_cast<uintptr_t>(item); }
};

TEST_F(PanelTreeTest, SelectionChangesReachTheOwnerWithOldAndNewItems)
{
    ASSERT_NE(root, nullptr);
    ASSERT_NE(phase, nullptr);
    // With nothing selected before, the first event names 0 as the previous item.
    EXPECT_EQ(object->SelectItem(root), S_OK);
    EXPECT_EQ(object->SelectItem(phase), S_OK);
    // Each selection produces exactly one event; the second names root as the old item and phase
    // as the new one.
    EXPECT_TRUE(owner.recorder.Matches({Heard(-402, 0, Item(root)), Heard(-402, Item(root), Item(phase))}));
    HTREEITEM selected = nullptr;
    EXPECT_EQ(object->GetSelectedItem(&selected), S_OK);
    EXPECT_EQ(selected, phase);
}

TEST_F(PanelTreeTest, ARightClickCarriesTheLastMousePosition)
{
    // The tree remembers this position; Clear then drops anything logged so far, so only the
    // click's events remain.
    tree.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(17, 9));
    owner.recorder.Clear();
    // The click is at (60,70), yet the expected event carries (17,9), the last WM_MOUSEMOVE
    // position.
    tree.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 70));
    tree.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(60, 70));
    ASSERT_FALSE(owner.recorder.Log().empty());
    // Only the last logged call is checked, so earlier events from the click do not matter.
    EXPECT_TRUE(owner.recorder.Fits(Heard(-5, 17, 9), owner.recorder.Log().back())) << owner.recorder.Dump();
}

TEST_F(PanelTreeTest, ExpandingAndRenamingSendNothing)
{
    owner.recorder.Clear();
    // Collapsing, expanding and renaming all return S_OK and log nothing.
    EXPECT_EQ(object->Expand(root, TVE_COLLAPSE), S_OK);
    EXPECT_EQ(object->Expand(root, TVE_EXPAND), S_OK);
    EXPECT_EQ(object->SetItemText(phase, "Phase 2"), S_OK);
    EXPECT_TRUE(owner.recorder.Matches({}));
    EXPECT_EQ(std::string(tree.GetItemText(phase).GetString()), "Phase 2");
    // After collapse and then expand, the root ends up expanded.
    EXPECT_NE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED, 0u);
}

TEST_F(PanelTreeTest, WithoutAnOwnerNotificationsAreConsumed)
{
    // With a null owner, a selection still succeeds and the former owner's log stays empty.
    tree.SetOwner(nullptr);
    EXPECT_EQ(object->SelectItem(root), S_OK);
    EXPECT_TRUE(owner.recorder.Matches({}));
}

TEST_F(PanelTreeTest, ObjectSlots)
{
    void* out = reinterpret_cast<void*>(0x1);
    // The tree's object refuses the shared base interface and clears the out pointer.
    EXPECT_EQ(object->QueryInterface(IID_IControlBase, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // The successful query added a reference, which the Release below gives back.
    EXPECT_EQ(object->QueryInterface(IID_ITreeControl, &out), S_OK);
    object->Release();
    // None of the document-binding slots are implemented for the tree.
    EXPECT_EQ(object->GetCommandObject(nullptr, nullptr), E_NOTIMPL);
    EXPECT_EQ(object->SetDocument(nullptr), E_NOTIMPL);
    EXPECT_EQ(object->GetDocument(nullptr), E_NOTIMPL);
    EXPECT_EQ(object->Reserved19(0, 0), E_NOTIMPL);

    // The active operation in bold, as the features pane shows it.
    EXPECT_EQ(object->SetItemState(phase, TVIS_BOLD, TVIS_BOLD), S_OK);
    UINT state = 0;
    // Mask and state are both TVIS_BOLD, so only the bold bit is set and read back.
    EXPECT_EQ(object->GetItemState(phase, TVIS_BOLD, &state), S_OK);
    EXPECT_EQ(state, TVIS_BOLD);
    // SetCheck with TRUE reads back as 1, and with FALSE as 0.
    EXPECT_EQ(object->SetCheck(phase, TRUE), S_OK);
    BOOL checked = -1;
    EXPECT_EQ(object->GetCheck(phase, &checked), S_OK);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(object->SetCheck(phase, FALSE), S_OK);
    EXPECT_EQ(object->GetCheck(phase, &checked), S_OK);
    EXPECT_EQ(checked, 0);

    // A right click's point tested and put on the screen.
    RECT itemRect{};
    // TRUE asks for the text rectangle only; a point 2 pixels inside its top-left corner is on the
    // item.
    ASSERT_TRUE(tree.GetItemRect(root, &itemRect, TRUE));
    UINT flags = 0;
    HTREEITEM hit = nullptr;
    EXPECT_EQ(object->HitTest(itemRect.left + 2, itemRect.top + 2, &flags, &hit), S_OK);
    EXPECT_EQ(hit, root);
    EXPECT_NE(flags & TVHT_ONITEM, 0u);
    // (190,190) lies in the 200x200 client area below both rows, so the call succeeds but hits no
    // item.
    EXPECT_EQ(object->HitTest(190, 190, &flags, &hit), S_OK);
    EXPECT_EQ(hit, nullptr);
    LONG x = 0;
    LONG y = 0;
    // The move to (30,40) inside the parent makes the screen point differ from the client point;
    // the expected value comes from the Win32 call itself.
    tree.SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_EQ(object->ClientToScreen(5, 6, &x, &y), S_OK);
    POINT expected{5, 6};
    ::ClientToScreen(tree.m_hWnd, &expected);
    EXPECT_EQ(x, expected.x);
    EXPECT_EQ(y, expected.y);

    EXPECT_EQ(object->DeleteItem(phase), S_OK);
    // After phase is deleted the root is left alone, and DeleteAllItems then empties the tree.
    EXPECT_EQ(tree.SendMessage(TVM_GETCOUNT), 1);
    EXPECT_EQ(object->DeleteAllItems(), S_OK);
    EXPECT_EQ(tree.SendMessage(TVM_GETCOUNT), 0);
}

// Counts its references and never frees itself.
struct CountingSink : IUnknown {
    // Never hands out an interface; only the reference count matters here.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    // Never frees the object, because the sink lives on the stack.
    ULONG STDMETHODCALLTYPE Release() override { return --count; }
    ULONG count = 0;
};

TEST_F(PanelTreeTest, SinksAreKeptWithAReferenceUntilUnadvised)
{
    CountingSink sink;
    // Advise holds one reference and Unadvise gives it back; a second Unadvise fails because the
    // sink is no longer held.
    EXPECT_EQ(object->Advise(&sink), S_OK);
    EXPECT_EQ(sink.count, 1u);
    EXPECT_EQ(object->Unadvise(&sink), S_OK);
    EXPECT_EQ(sink.count, 0u);
    EXPECT_EQ(object->Unadvise(&sink), E_FAIL);
}

} // namespace
