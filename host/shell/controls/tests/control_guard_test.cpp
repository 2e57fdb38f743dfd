// The controls' scripting objects end what their bodies throw: a failed
// allocation inside a slot comes back to the add-in as E_OUTOFMEMORY, any
// other exception as E_UNEXPECTED, each with a trace line naming the slot,
// and the object answers again once the fault is gone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/tests/failing_allocation_support.h"
#include "host/shell/controls/control_panel.h"
#include "host/shell/controls/panel_tree.h"
#include "host/shell/controls/rich_edit_line_ctrl.h"
#include "host/shell/controls/rich_edit_object.h"
#include "host/shell/controls/simple_control_objects.h"
#include "host/shell/tests/pane_bar_fixture.h"
#include "objectmodel/com_object.h"
#include "platform/controls/controls.h"
#include "platform/user/inspect.h"

namespace {

// Longer than any text a string keeps without allocating.
constexpr const char* kLongText = "a text far too long to be kept in place by any string";

// One slot under test: name labels the gtest trace scope, and slot is the text searched for in the
// captured stderr. call reruns the same slot on the same object, so a second run can show
// recovery.
struct GuardCase {
    const char* name;
    const char* slot;                  // the name the trace line gives
    std::function<HRESULT()> call;     // fails inside its body when armed
};

// Runs each case once with its first allocation failing, then again, and
// checks the answer, the trace line and that the object works afterwards.
void ExpectOutOfMemoryThenSuccess(const std::vector<GuardCase>& cases)
{
    // Each case runs twice: once inside the FailingNextAllocation scope, where the slot's first
    // allocation fails, and once unguarded, where it must return S_OK.
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT result = S_OK;
        ::testing::internal::CaptureStderr();
        {
            // The failure is armed only for this block. Leaving the block disarms it before stderr
            // is read and before the retry.
            const FailingNextAllocation failing;
            result = c.call();
            // A slot that answered E_OUTOFMEMORY without ever allocating still fails the test
            // here.
            EXPECT_TRUE(failing.Happened()) << "the slot allocated nothing";
        }
        const std::string trace = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, E_OUTOFMEMORY);
        // The slot name is found by substring, so it may sit anywhere in the captured output.
        EXPECT_NE(trace.find(c.slot), std::string::npos) << trace;
        // The retry runs with nothing armed and shows that the object answers again after the
        // fault.
        EXPECT_EQ(c.call(), S_OK);
    }
}

class ControlGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test starts and ends with a reset window system. This visible popup is the parent
        // of every control the tests create.
        ResetWindowSystem();
        ASSERT_TRUE(window.CreateEx(0, CWnd::AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
    }
    void TearDown() override
    {
        window.DestroyWindow();
        // Frees the temporary CWnd wrappers made during the test before the reset.
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }
    CWnd window;
};

TEST_F(ControlGuardTest, SimpleControlSlotsAnswerOutOfMemory)
{
    const DWORD child = WS_CHILD | WS_VISIBLE;
    CComboBox combo;
    CListBox list;
    ASSERT_TRUE(combo.Create(child | CBS_DROPDOWN, CRect(0, 0, 120, 120), &window, 11));
    ASSERT_TRUE(list.Create(child, CRect(130, 0, 250, 100), &window, 12));
    CComboBoxObject comboObject(&combo);
    CListBoxObject listObject(&list);
    // Items hold kLongText, so reading one back needs a heap allocation that FailingNextAllocation
    // can make fail.
    ASSERT_EQ(comboObject.AddString(kLongText, nullptr), S_OK);
    ASSERT_EQ(listObject.AddString(kLongText, nullptr), S_OK);
    // Both cases share one buffer. After the retries it holds the list item's text, the last one
    // written, which equals kLongText like the combo item.
    char buffer[kControlTextBufferSize] = {};
    ExpectOutOfMemoryThenSuccess({
        {"combo_item_text", "IComboBoxControl::GetLBText", [&] { return comboObject.GetLBText(0, buffer, nullptr); }},
        {"list_item_text", "IWindowControl::GetText", [&] { return listObject.GetText(0, buffer, nullptr); }},
    });
    EXPECT_STREQ(buffer, kLongText);
}

// A document binding that throws, as a faulty one would.
class ThrowingBinding final : public IControlBinding {
public:
    // Each slot throws a std::runtime_error whose message is binding, and that text must show up
    // in the trace.
    HRESULT GetCommandObject(IHostDocument*, IAddinCommand**) override { throw std::runtime_error("binding"); }
    HRESULT SetDocument(IHostDocument*) override { throw std::runtime_error("binding"); }
    HRESULT GetDocument(IHostDocument**) override { throw std::runtime_error("binding"); }
};

TEST_F(ControlGuardTest, SharedSlotsAnswerUnexpectedForAnyOtherException)
{
    CButton button;
    ASSERT_TRUE(button.Create("Go", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &window, 10));
    ThrowingBinding binding;
    // The button object forwards its IControlBase document slots to this binding, so each call
    // below ends in a throw inside the slot.
    CButtonObject object(&button, &binding);
    IAddinCommand* handler = nullptr;
    IHostDocument* document = nullptr;
    const GuardCase kCases[] = {
        {"command_object", "IControlBase::GetCommandObject", [&] { return object.GetCommandObject(nullptr, &handler); }},
        {"set_document", "IControlBase::SetDocument", [&] { return object.SetDocument(nullptr); }},
        {"get_document", "IControlBase::GetDocument", [&] { return object.GetDocument(&document); }},
    };
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        const HRESULT result = c.call();
        const std::string trace = ::testing::internal::GetCapturedStderr();
        // A runtime_error is not an allocation failure, so each slot answers E_UNEXPECTED. Its
        // message reaches the trace along with the slot's name.
        EXPECT_EQ(result, E_UNEXPECTED);
        EXPECT_NE(trace.find(c.slot), std::string::npos) << trace;
        EXPECT_NE(trace.find("binding"), std::string::npos) << trace;
    }
}

TEST_F(ControlGuardTest, TreeAndRichEditSlotsAnswerOutOfMemory)
{
    CPanelTree tree;
    ASSERT_TRUE(tree.Create(kPanelTreeStyle | WS_VISIBLE, CRect(0, 0, 200, 200), &window, 0));
    // An add-in's sink, counted: the tree keeps a reference per Advise.
    struct Sink : CCountedObject<IAddinCommand, IID_IAddinCommand> {
        HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
        HRESULT STDMETHODCALLTYPE OnEvent(LONG, void*, LONG, LONG, LONG*) override { return S_OK; }
    };
    const ComPtr<Sink> sink = ComPtr<Sink>::Share(new Sink());
    CRichEditLineCtrl lines(nullptr);
    ASSERT_TRUE(lines.Create(kRichEditLineStyle, CRect(200, 0, 400, 200), &window, 1));
    // The rich edit line control hands out its scripting object by reference; the test neither
    // creates nor releases it.
    IRichEditControl& edit = lines.ScriptingObject();
    LONG line = 0;
    // A line is appended first so that InsertRows has a line to insert at; line receives that
    // line's index.
    ASSERT_EQ(edit.AppendLine(0, &line), S_OK);
    // Advise has to keep the sink and InsertRows takes kLongText, so each call allocates and its
    // first run can fail.
    ExpectOutOfMemoryThenSuccess({
        {"tree_advise", "ITreeControl::Advise", [&] { return tree.ScriptingObject().Advise(sink.Get()); }},
        {"rich_edit_rows", "IRichEditControl::InsertRows",
         [&] { return edit.InsertRows(line, 0, kLongText, FALSE); }},
    });
    // Both windows go here, before TearDown destroys their popup parent.
    tree.DestroyWindow();
    lines.DestroyWindow();
}

TEST_F(ControlGuardTest, ControlPanelSlotsAnswerOutOfMemory)
{
    PaneBarFixture pane;
    pane.Build({Page("Parameters", kPageControlPanels)});
    // This fixture builds a single page, so the panel goes on page 0, the control-panel page.
    IControlPanel* panel = pane.Dialog().CreateControlPanel(0);
    ASSERT_NE(panel, nullptr);
    const RECT rect{0, 0, 80, 20};
    LONG index = -1;
    ExpectOutOfMemoryThenSuccess({
        {"add_button", "IControlPanel::AddButton", [&] { return panel->AddButton("Go", WS_VISIBLE, &rect, 1, &index); }},
        {"add_edit", "IControlPanel::AddEdit", [&] { return panel->AddEdit("", WS_VISIBLE, &rect, 2, &index); }},
    });
    // Each add first fails with E_OUTOFMEMORY and leaves no control, then succeeds once, so the
    // count is 0 + 1 + 1 = 2.
    EXPECT_EQ(static_cast<CControlPanel*>(panel)->GetControlCount(), 2u);
}

} // namespace
