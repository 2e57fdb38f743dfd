// The context menu's items and the view's command routing to the engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "host/document/command_engine.h"
#include "host/document/tests/document_test_support.h"
#include "host/view/view_commands.h"

namespace {

using namespace command_event;
using namespace command_result;
using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::MessageRecorder;

// The value is cast to unsigned, so a negative LONG prints as its two's-complement digits; there
// is no 0x prefix, so an event of 0x1000000 is recorded as "1000000".
std::string Hex(LONG value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// Records its events as the object "command" (the event in hexadecimal,
// the final flag and a LONG value where there is one) and answers from its
// script.
class ScriptedCommand : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    // The answers are copied when the factory makes the command, so a test must script them before
    // it starts the command.
    ScriptedCommand(MessageRecorder& recorder, std::map<LONG, LONG> answers)
        : m_recorder(recorder), m_answers(std::move(answers))
    {
    }
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    // For these two events the value points to an int32 that is recorded; other events record only
    // the event and the final flag.
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG, LONG* result) override
    {
        if (event == kEventPanelControl || event == kEventPopupItem) {
            m_recorder.Call("command", "OnEvent", Hex(event), final, *static_cast<const int32_t*>(value));
        } else {
            m_recorder.Call("command", "OnEvent", Hex(event), final);
        }
        // An unscripted event leaves *result as the caller set it.
        if (auto it = m_answers.find(event); it != m_answers.end()) {
            *result = it->second;
        }
        return S_OK;
    }

private:
    MessageRecorder& m_recorder;
    std::map<LONG, LONG> m_answers;
};

// Counts ShowPropertiesPane calls so the routing test can see the properties command arrive.
class FakeCommandSite : public IViewCommandSite {
public:
    HWND GetViewWindow() override { return nullptr; }
    void ShowPropertiesPane() override { ++propertiesShown; }
    int propertiesShown = 0;
};

class ViewCommandsTest : public ::testing::Test {
protected:
    // Each command the factory makes is a new ScriptedCommand; the two registered commands are
    // reached in the tests as ids 10000 and 10001.
    ViewCommandsTest()
    {
        fixture.services.addinFactory.maker = [this](const IID&) -> IUnknown* {
            return new ScriptedCommand(recorder, answers);
        };
        fixture.services.commands.push_back(Command(0, 100, GUID{0xc0de, 0, 0, {}}));
        fixture.services.commands.push_back(Command(0, 101, GUID{0xc0df, 0, 0, {}}));
        fixture.services.commands[1].toggle = 1;
        // Answering kStart with 0 leaves a started command running, as the routing test checks.
        answers[kStart] = 0;
    }
    std::vector<Delivered> CommandEvents() const { return recorder.Calls({"command"}); }
    // lParam defaults to 0 because a non-zero lParam is not routed as a command.
    BOOL Route(WPARAM wParam, LPARAM lParam = 0) { return RouteViewCommand(document, site, wParam, lParam); }

    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    MessageRecorder& recorder = fixture.output.recorder;
    std::map<LONG, LONG> answers;
    FakeCommandSite site;
};

TEST_F(ViewCommandsTest, WithoutAddinsTheMenuHasTenEntriesInOrder)
{
    CNewMenu menu;
    BuildViewContextMenu(document, menu);
    // Entries with id 0 and empty text are the two separators.
    const UINT ids[] = {40000, 32773, 40001, 57643, 57644, 0, 32777, 32778, 0, 40002};
    const char* texts[] = {"Accept", "Renunt/Selectie", "Repeta ultima comanda", "Inapoi", "Inainte", "",
                           "Zoom all", "Zoom window", "", "Proprietati"};
    ASSERT_EQ(menu.GetMenuItemCount(), 10);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.ItemRecords()[i]->commandId, ids[i]);
        EXPECT_EQ(menu.ItemRecords()[i]->text, texts[i]);
        EXPECT_EQ(GetMenuItemID(menu.GetSafeHmenu(), static_cast<int>(i)), ids[i]);
    }
    // Rebuilt on every right click: still ten.
    BuildViewContextMenu(document, menu);
    EXPECT_EQ(menu.GetMenuItemCount(), 10);
}

TEST_F(ViewCommandsTest, AddinCommandIdsStartCommandsAndASecondPressEndsThem)
{
    answers[kCancel] = kEnd;
    EXPECT_TRUE(Route(10000));
    EXPECT_TRUE(document.IsCommandActive());
    EXPECT_EQ(document.Level(document.GetCurrentLevel()).commandIndex, 0);
    // An accelerator (high word 1) of the running command ends it.
    EXPECT_TRUE(Route(10000 | (1u << 16)));
    EXPECT_FALSE(document.IsCommandActive());
    // A toggle command is started with flag 0: its presets act as a switch.
    EXPECT_TRUE(Route(10001));
    // Other high words (control notifications by id) are not commands.
    EXPECT_FALSE(Route(10000 | (2u << 16)));
    // A non-zero lParam is a control's window in WM_COMMAND.
    EXPECT_FALSE(Route(10000, 0x1234));
}

TEST_F(ViewCommandsTest, AcceptSendsControlThousandAndClosesTheLevelAsAnAccept)
{
    // The command answers the panel-control event with kEnd, which closes its level; the first
    // event it hears has final 1 and value 1000.
    answers[kEventPanelControl] = kEnd;
    Route(10000);
    recorder.Clear();
    EXPECT_TRUE(Route(kCommandAccept));
    const auto events = CommandEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(recorder.Fits(Called("command", "OnEvent", "1000000", 1, 1000), events[0]))
        << recorder.Describe(events);
    EXPECT_FALSE(document.IsCommandActive());
}

TEST_F(ViewCommandsTest, CancelRepeatAndPropertiesReachTheEngineAndTheApplication)
{
    answers[kCancel] = kEnd;
    Route(10000);
    EXPECT_TRUE(Route(kCommandCancel));
    EXPECT_FALSE(document.IsCommandActive());
    // Repeat restarts command 0, the last one started, after the cancel ended it.
    EXPECT_TRUE(Route(kCommandRepeat));
    EXPECT_TRUE(document.IsCommandActive());
    EXPECT_EQ(document.GetLastStartedCommand(), 0);
    EXPECT_TRUE(Route(kCommandProperties));
    EXPECT_EQ(site.propertiesShown, 1);
    // Zoom, undo and redo belong to the class library's routing.
    EXPECT_FALSE(Route(kCommandZoomAll));
    EXPECT_FALSE(Route(kCommandUndo));
}

TEST_F(ViewCommandsTest, PopupItemsGoToTheCommandThatAddedThem)
{
    Route(10000);
    IAddinCommand* running = document.GetActiveCommandObject();
    ASSERT_NE(running, nullptr);
    IHostDocument* host = document.GetHostDocument();
    ASSERT_EQ(host->AddPopupMenuItem(running, 0, 77, "first"), S_OK);
    ASSERT_EQ(host->AddPopupMenuItem(running, 0, 78, "second"), S_OK);
    recorder.Clear();
    // The first item added is reached as 1 and the second as 2, so id 2 goes to the running
    // command with value 78.
    EXPECT_TRUE(Route(2));
    EXPECT_TRUE(recorder.Matches({Called("command", "OnEvent", "8000000", 1, 78)}, CommandEvents()));
    // Item 0 is never an item; past the list the id rules apply.
    EXPECT_FALSE(Route(0));
    EXPECT_FALSE(Route(3));
}

} // namespace
