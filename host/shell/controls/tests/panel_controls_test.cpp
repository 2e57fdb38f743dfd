// Toolbar controls bound per document: each document sees the control as it
// left it, gets one handler object on its first binding, and gives it up
// when it closes; the combo box reports selections to the current handler.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/document/tests/document_test_support.h"
#include "host/shell/controls/panel_controls.h"
#include "objectmodel/com_object.h"
#include "platform/controls/controls.h"
#include "platform/user/inspect.h"

namespace {

// Class id that the command entry names and the fake factory answers to; the maker returns null
// for any other id.
constexpr GUID kHandlerClass = {0x5a5a0001, 0x1111, 0x2222, {0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0x00}};
// Command number of the only command entry; each handler's Create receives it, and the recorder
// expectations spell it as 42.
constexpr uint32_t kAddinCommand = 42;

using nuvex::user::testing::Called;
using nuvex::user::testing::MessageRecorder;

// Records its calls as the object "handler<serial>" (the value of an
// event read as an int).
class RecordingHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    RecordingHandler(MessageRecorder& recorder, int serial)
        : m_recorder(recorder), m_role("handler" + std::to_string(serial))
    {
    }
    // Logs "Release" when the object is destroyed, so tests can see in the log the point where a
    // binding gave its handler up.
    ~RecordingHandler() override { m_recorder.Call(m_role, "Release"); }
    // Keeps its arguments so tests can check which document, command number and context the
    // binding passed, and logs Create with the command number.
    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG commandNumber, LONG_PTR context) override
    {
        created = {document, commandNumber, context};
        m_recorder.Call(m_role, "Create", commandNumber);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override
    {
        // The value is read as an int; after selecting index 0, the combo test expects 0 in this
        // position.
        m_recorder.Call(m_role, "OnEvent", event, *static_cast<int*>(value), final, kind);
        *result = 0;
        return S_OK;
    }
    // Arguments of the last Create call; until Create runs they read back as null and 0.
    struct Created {
        IHostDocument* document = nullptr;
        LONG commandNumber = 0;
        LONG_PTR context = 0;
    } created;

private:
    // Shared with the fixture, so every handler logs into one ordered sequence that a single
    // Matches call checks.
    MessageRecorder& m_recorder;
    // Object name in the log: "handler1" for the first object made, "handler2" for the second, and
    // so on.
    std::string m_role;
};

class PanelControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWindowSystem();
        // A window of the framework, so that it reflects its controls'
        // notifications to them.
        ASSERT_TRUE(window.CreateEx(0, CWnd::AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                    nullptr, 0));
        // The controls are children of this popup, so the WM_COMMAND the combo test sends to it is
        // how the selection notification reaches the combo box.
        parent = &window;
        services.commands.push_back(Command(0, kAddinCommand, kHandlerClass));
        // Every request for the handler class gets a new RecordingHandler; handlers keeps the
        // pointers in creation order so tests can index them.
        services.addinFactory.maker = [this](const IID& iid) -> IUnknown* {
            // Null is returned for any other id, and for every id while refuseHandlers is set,
            // which lets tests check that a binding keeps working without a handler.
            if (iid != kHandlerClass || refuseHandlers) {
                return nullptr;
            }
            // Pre-increment makes the first serial 1, so the first object is "handler1".
            auto* handler = new RecordingHandler(recorder, ++made);
            handlers.push_back(handler);
            return static_cast<IAddinCommand*>(handler);
        };
    }
    void TearDown() override
    {
        window.DestroyWindow();
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }

    // Documents are only keys here, never called.
    IHostDocument* const documentA = reinterpret_cast<IHostDocument*>(0xA000);
    // Fake addresses; one test also passes 0xC000 as a document that was never bound.
    IHostDocument* const documentB = reinterpret_cast<IHostDocument*>(0xB000);
    TestServices services;
    MessageRecorder recorder;
    // Not owning: the tests only read these objects and never delete them.
    std::vector<RecordingHandler*> handlers;
    // Count of handlers the maker has produced, which is also the serial of the last one.
    int made = 0;
    // Read on each maker call, so changing it partway through a test affects only later bindings.
    bool refuseHandlers = false;
    CWnd window;
    CWnd* parent = nullptr;
};

TEST_F(PanelControlsTest, EachDocumentSeesTheButtonAsItLeftIt)
{
    // The constructor's text and style are what each new document starts with; the window itself
    // is created as a push button, yet B later reads BS_AUTOCHECKBOX, so a record's style comes
    // from the constructor.
    CPanelButton button(services, 0, "Pocket", BS_AUTOCHECKBOX);
    ASSERT_TRUE(button.Create("Pocket", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 80, 20), parent, 10000));
    IButtonControl& object = button.ScriptingObject();
    // The first binding gives A its own record, and the text and check changes below go into it.
    ASSERT_EQ(object.SetDocument(documentA), S_OK);
    object.SetText("Changed in A");
    object.SetCheck(BST_CHECKED);

    // On switching to B, B's fresh record shows: constructor text, unchecked, constructor style.
    ASSERT_EQ(object.SetDocument(documentB), S_OK);
    char text[kControlTextBufferSize] = {};
    int check = -1;
    UINT style = 0;
    object.GetText(text);
    object.GetCheck(&check);
    object.GetButtonStyle(&style);
    EXPECT_STREQ(text, "Pocket");
    EXPECT_EQ(check, 0);
    EXPECT_EQ(style, BS_AUTOCHECKBOX);

    // Switching back to A brings back what A left, so records are kept per document and are not
    // reset on each switch.
    ASSERT_EQ(object.SetDocument(documentA), S_OK);
    object.GetText(text);
    object.GetCheck(&check);
    EXPECT_STREQ(text, "Changed in A");
    EXPECT_EQ(check, static_cast<int>(BST_CHECKED));
    IHostDocument* bound = nullptr;
    EXPECT_EQ(object.GetDocument(&bound), S_OK);
    EXPECT_EQ(bound, documentA);
    // Two documents bound make two records; binding A again did not add a third.
    EXPECT_EQ(button.Binding().Records().size(), 2u);
}

TEST_F(PanelControlsTest, TheFirstBindingToADocumentMakesOneHandler)
{
    CPanelEdit edit(services, 0);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), parent, 10001));
    IEditControl& object = edit.ScriptingObject();
    ASSERT_EQ(object.SetDocument(documentA), S_OK);
    // Binding the same document a second time must not make another handler.
    ASSERT_EQ(object.SetDocument(documentA), S_OK);
    ASSERT_EQ(handlers.size(), 1u);
    EXPECT_EQ(handlers[0]->created.document, documentA);
    EXPECT_EQ(handlers[0]->created.commandNumber, static_cast<LONG>(kAddinCommand));
    // The context given to Create is the address of the scripting object's IUnknown, as an
    // integer.
    EXPECT_EQ(handlers[0]->created.context, reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(&object)));
    EXPECT_TRUE(recorder.Matches({Called("handler1", "Create", 42)}));

    // B's first binding makes handler2; returning to A makes none, so the count stays at 2.
    object.SetDocument(documentB);
    object.SetDocument(documentA);
    EXPECT_EQ(handlers.size(), 2u);
    IAddinCommand* handler = nullptr;
    EXPECT_EQ(object.GetCommandObject(documentA, &handler), S_OK);
    EXPECT_EQ(handler, static_cast<IAddinCommand*>(handlers[0]));
    // For a document that was never bound the call fails and sets the out pointer to null.
    EXPECT_EQ(object.GetCommandObject(reinterpret_cast<IHostDocument*>(0xC000), &handler), E_FAIL);
    EXPECT_EQ(handler, nullptr);
}

TEST_F(PanelControlsTest, AHandlerTheFactoryRefusesLeavesTheBindingWorking)
{
    // Every factory call in this test returns null.
    refuseHandlers = true;
    CPanelStatic label(services, 0, "Feed", 0);
    ASSERT_TRUE(label.Create("Feed", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), parent, 10002));
    ASSERT_EQ(label.ScriptingObject().SetDocument(documentA), S_OK);
    // Seeded with a non-null value so the test proves that GetCommandObject writes null.
    IAddinCommand* handler = reinterpret_cast<IAddinCommand*>(0x1);
    // S_OK with null: the document is bound even though it has no handler, unlike the E_FAIL
    // returned for an unbound document.
    EXPECT_EQ(label.ScriptingObject().GetCommandObject(documentA, &handler), S_OK);
    EXPECT_EQ(handler, nullptr);
    char text[kControlTextBufferSize] = {};
    // The record still holds the constructor's text.
    label.ScriptingObject().GetText(text);
    EXPECT_STREQ(text, "Feed");
}

TEST_F(PanelControlsTest, AClosedDocumentGivesUpItsRecordAndHandler)
{
    CPanelEdit edit(services, 0);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), parent, 10001));
    // Bound through the control itself rather than its scripting object; this makes handler1 for
    // A, and B's binding below makes handler2.
    edit.SetDocument(documentA);
    edit.ScriptingObject().SetText("old drawing");
    edit.SetDocument(documentB);
    // Releasing A while B is current drops A's record and handler; handler1's Release is logged
    // after both Creates.
    edit.ReleaseDocument(documentA);
    EXPECT_TRUE(recorder.Matches(
        {Called("handler1", "Create", 42), Called("handler2", "Create", 42), Called("handler1", "Release")}));

    // A new document at the closed one's address starts afresh.
    edit.SetDocument(documentA);
    // A third handler shows that the closed document's handler is not reused.
    ASSERT_EQ(handlers.size(), 3u);
    EXPECT_EQ(handlers[2]->created.document, documentA);
    char text[kControlTextBufferSize] = {};
    edit.ScriptingObject().GetText(text);
    // Empty rather than "old drawing", because A's old record is gone.
    EXPECT_STREQ(text, "");

    // Releasing the current document leaves the control unbound.
    edit.ReleaseDocument(documentA);
    // Seeded with B so the test proves that GetDocument clears the pointer.
    IHostDocument* bound = documentB;
    EXPECT_EQ(edit.ScriptingObject().GetDocument(&bound), E_FAIL);
    EXPECT_EQ(bound, nullptr);
    // -1 means that no record is current.
    EXPECT_EQ(edit.Binding().CurrentIndex(), -1);
}

TEST_F(PanelControlsTest, ComboBoxSelectionsReachTheCurrentHandlerOnly)
{
    CPanelComboBox combo(services, 0);
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 120, 100), parent, 10003));
    IComboBoxControl& object = combo.ScriptingObject();
    // CB_SETCURSEL alone raises no notification, so the helper then sends the parent the
    // WM_COMMAND that a user's selection would produce.
    auto select = [&](int index) {
        combo.SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(10003, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    };
    // A binds without a handler, so its selection has nowhere to go.
    refuseHandlers = true;
    object.SetDocument(documentA);
    object.AddString("first", nullptr);
    object.AddString("second", nullptr);
    select(1);
    // The log is completely empty: no Create ran and no event was delivered for A's selection.
    EXPECT_TRUE(recorder.Matches({}));

    refuseHandlers = false;
    // B's first binding makes handler1, the first handler made in this test.
    object.SetDocument(documentB);
    // B's record starts without items; its own list is kept apart from A's.
    int count = -1;
    // B's list starts empty even though A already holds two items.
    object.GetCount(&count);
    EXPECT_EQ(count, 0);
    object.AddString("only", nullptr);
    select(0);
    // Only handler1, which belongs to B, hears the change; 0 is the int value it read after index
    // 0 was selected.
    EXPECT_TRUE(
        recorder.Matches({Called("handler1", "Create", 42), Called("handler1", "OnEvent", 0x1000001, 0, 1, 0)}));

    // A's two items and its selection at index 1 come back, so each record keeps its own item list
    // and current selection.
    object.SetDocument(documentA);
    object.GetCount(&count);
    EXPECT_EQ(count, 2);
    int selection = -1;
    object.GetCurSel(&selection);
    EXPECT_EQ(selection, 1);
}

TEST_F(PanelControlsTest, EditLinesSpinAndSliderStatesRoundTrip)
{
    CPanelEdit edit(services, 0);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 80), parent, 10001));
    CPanelSpin spin(services, 0, 7);
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(0, 90, 20, 110), parent, 10004));
    CPanelSlider slider(services, 0);
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(30, 90, 200, 110), parent, 10005));

    // The 3000-character middle line checks that the stored text is not cut short.
    const std::string longLine(3000, 'x');
    edit.SetDocument(documentA);
    spin.SetDocument(documentA);
    slider.SetDocument(documentA);
    edit.ScriptingObject().SetText(("G0 X1\r\n" + longLine + "\r\nM30").c_str());
    edit.ScriptingObject().SetReadOnly(TRUE, nullptr);
    spin.ScriptingObject().SetPos(12);
    slider.ScriptingObject().SetRange(0, 100);
    slider.ScriptingObject().SetPos(40);

    edit.SetDocument(documentB);
    spin.SetDocument(documentB);
    slider.SetDocument(documentB);
    int lower = 0;
    int upper = 0;
    spin.ScriptingObject().GetRange(&lower, &upper);
    // B's fresh spin record reports -32767 to 32767 as its range.
    EXPECT_EQ(lower, -32767);
    EXPECT_EQ(upper, 32767);
    // B's edit is empty and writable, so both the text and the read-only style are kept per
    // record.
    EXPECT_EQ(edit.GetWindowTextLength(), 0);
    EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u);

    edit.SetDocument(documentA);
    spin.SetDocument(documentA);
    slider.SetDocument(documentA);
    CString text;
    edit.GetWindowText(text);
    // A's full text, the long line included, comes back unchanged.
    EXPECT_EQ(std::string(text.GetString()), "G0 X1\r\n" + longLine + "\r\nM30");
    EXPECT_NE(edit.GetStyle() & ES_READONLY, 0u);
    int pos = 0;
    spin.ScriptingObject().GetPos(&pos);
    // Only the low 16 bits are compared, so any value in the high word is accepted.
    EXPECT_EQ(pos & 0xFFFF, 12);
    slider.ScriptingObject().GetPos(&pos);
    EXPECT_EQ(pos, 40);
}

} // namespace
