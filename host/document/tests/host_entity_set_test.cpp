// The root-level selection handler: plain and Ctrl picks, hover previews,
// cancel, and the add-in's root handler with its failures.
#include <gtest/gtest.h>

#include "host/document/command_engine.h"
#include "host/document/host_entity_set.h"
#include "host/document/tests/document_test_support.h"
#include "objectmodel/collection_b.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/interface_holder.h"
#include "objectmodel/selection_set_object.h"

namespace {

using namespace command_event;
using nuvex::user::testing::Called;
using nuvex::user::testing::Expect;
using nuvex::user::testing::MessageRecorder;

// A root handler of the fake add-in that records its calls as the object
// "handler"; it can be told to fail its events.
class LoggingHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    // Holds the recorder by reference, so every handler the factory makes has to be gone before
    // the recorder is; the fixture's member order arranges this.
    LoggingHandler(MessageRecorder& recorder, bool failEvents) : m_recorder(recorder), m_failEvents(failEvents) {}
    // Logging the release is how tests see a handler dropped: a kReleased entry in the log means
    // this object was destroyed.
    ~LoggingHandler() override { m_recorder.Call("handler", "Release"); }
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG number, LONG_PTR) override
    {
        m_recorder.Call("handler", "Create", number);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void*, LONG, LONG, LONG*) override
    {
        m_recorder.Call("handler", "OnEvent", event);
        // With failEvents set, every OnEvent answers E_FAIL while Create still succeeds, so a
        // failing handler is made and then fails on its first event.
        return m_failEvents ? E_FAIL : S_OK;
    }

private:
    MessageRecorder& m_recorder;
    bool m_failEvents;
};

// Create is expected with the pick event's number; these three entries are reused in the expected
// logs of the handler tests.
const Expect kCreatedForPicks = Called("handler", "Create", kPickB);
const Expect kHeardPick = Called("handler", "OnEvent", kPickB);
const Expect kReleased = Called("handler", "Release");

class HostEntitySetTest : public ::testing::Test {
protected:
    // Adds three test objects named a, b and c to the document and keeps their records in that
    // order, so records[0] to records[2] are a to c in every test.
    HostEntitySetTest()
    {
        for (const char* name : {"a", "b", "c"}) {
            IEntityRecord* record = MakeHolder(static_cast<IObjectBase*>(new TestObject(name)));
            document.AddObject(record);
            records.push_back(record);
        }
    }

    // A pick of the given records with a modifier kind; returns the answer.
    LONG Pick(std::initializer_list<IEntityRecord*> picked, LONG final, LONG kind)
    {
        // The set lives on this stack frame, so the handler can only read it during the call; ids
        // go in the order the records were given.
        CSelectionSetObject set;
        for (IEntityRecord* record : picked) {
            set.Add(ObjectIdOf(record));
        }
        // OnEvent takes the event value as void*, and for a pick that value is the address of an
        // ISelectionSet pointer, not the set itself.
        ISelectionSet* pointer = &set;
        LONG result = command_result::kNotHandled;
        // Starting from kNotHandled lets a test see whether the handler wrote an answer; in these
        // tests final is 1 for a click and 0 for a hover, kind 1 for a plain pick and 2 for a Ctrl
        // pick.
        handler.OnEvent(kPickB, &pointer, final, kind, &result);
        return result;
    }

    // Turns records into the object ids GetSelection reports, keeping their order, since
    // selections are compared as ordered vectors.
    std::vector<uintptr_t> Ids(std::initializer_list<IEntityRecord*> list)
    {
        std::vector<uintptr_t> ids;
        for (IEntityRecord* record : list) {
            ids.push_back(ObjectIdOf(record));
        }
        return ids;
    }

    void RegisterHandler(bool failEvents)
    {
        // The class id only has to match between the registration below and the factory's check;
        // for any other id the factory returns nullptr.
        const GUID kHandlerClass = {0xabcd, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
        fixture.services.rootHandlers.push_back({fixture.services.fakeAddin, kHandlerClass, 0});
        // Each call of the maker builds a new LoggingHandler that writes to handlerCalls;
        // failEvents is captured by value, so it is the same for every handler this test gets.
        fixture.services.addinFactory.maker = [this, failEvents, kHandlerClass](const IID& iid) -> IUnknown* {
            return iid == kHandlerClass ? new LoggingHandler(handlerCalls, failEvents) : nullptr;
        };
    }

    // Outlives the document, whose end releases the handler.
    MessageRecorder handlerCalls;
    DocumentFixture fixture;
    // These references are bound in declaration order after fixture is built: the document inside
    // it first, then that document's selection handler.
    CNuvexDoc& document = fixture.document;
    CHostEntitySet& handler = document.SelectionHandler();
    std::vector<IEntityRecord*> records;
};

TEST_F(HostEntitySetTest, PlainPicksSelectAndCtrlPicksToggle)
{
    IEntityRecord* a = records[0];
    IEntityRecord* b = records[1];
    IEntityRecord* c = records[2];
    struct PickStep {
        const char* name;
        std::initializer_list<IEntityRecord*> picked;
        LONG kind;
        std::vector<uintptr_t> selection;
    };
    // The steps run in order on one selection, so each expected selection follows from the one
    // before: a Ctrl pick appends a new id at the end (b, c, a) and drops one already present (c),
    // an empty Ctrl pick changes nothing, and an empty plain pick clears.
    const PickStep kSteps[] = {
        {"plain_selects", {a}, 1, Ids({a})},
        {"plain_replaces", {b, c}, 1, Ids({b, c})},
        {"ctrl_adds", {a}, 2, Ids({b, c, a})},
        {"ctrl_removes", {c}, 2, Ids({b, a})},
        {"empty_ctrl_keeps", {}, 2, Ids({b, a})},
        {"empty_plain_clears", {}, 1, {}},
    };
    for (const PickStep& step : kSteps) {
        SCOPED_TRACE(step.name);
        // Every final pick here answers 0, whatever it does to the selection.
        EXPECT_EQ(Pick(step.picked, 1, step.kind), 0);
        EXPECT_EQ(handler.GetSelection(), step.selection);
    }
}

TEST_F(HostEntitySetTest, HoverPreviewsWhatAClickWouldDo)
{
    // A plain click selects a; a Ctrl hover over a and b then shows one preview per picked record
    // in picked order: a flagged for deselect because a Ctrl click would drop it, b for select
    // because it would add it, both with the marker flag.
    Pick({records[0]}, 1, 1);
    Pick({records[0], records[1]}, 0, 2);
    const auto& shown = document.GetCommandObjects();
    ASSERT_EQ(shown.size(), 2u);
    const uint32_t kExpected[] = {kPreviewDeselect | kPreviewMarker, kPreviewSelect | kPreviewMarker};
    for (size_t i = 0; i < shown.size(); ++i) {
        ComPtr<IEntityRecord> preview;
        ASSERT_EQ(shown[i].object->QueryInterface(IID_IEntityRecord, preview.ReceiveVoid()), S_OK);
        uint32_t flags = 0;
        preview->GetFlags(&flags);
        EXPECT_EQ(flags, kExpected[i]);
    }
    // A hover changes no selection; the next event drops the previews.
    EXPECT_EQ(handler.GetSelection(), Ids({records[0]}));
    // Even an empty plain hover counts as the next event.
    Pick({}, 0, 1);
    EXPECT_TRUE(document.GetCommandObjects().empty());
}

TEST_F(HostEntitySetTest, CancelAnswersEndAndClearsTheSelection)
{
    Pick({records[0], records[1]}, 1, 1);
    LONG result = command_result::kNotHandled;
    // The cancel carries no value and answers kEnd rather than 0.
    handler.OnEvent(kCancel, nullptr, 1, 0, &result);
    EXPECT_EQ(result, command_result::kEnd);
    EXPECT_TRUE(handler.GetSelection().empty());
}

TEST_F(HostEntitySetTest, WithoutARegisteredHandlerTheSelectionWorksAlone)
{
    Pick({records[0]}, 1, 1);
    // With no root handler registered none is made, and the pick still updates the selection.
    EXPECT_EQ(handler.GetHandler(), nullptr);
    EXPECT_EQ(handler.GetSelection(), Ids({records[0]}));
}

TEST_F(HostEntitySetTest, TheRegisteredHandlerIsMadeOnceAndGetsEveryFinalPick)
{
    RegisterHandler(false);
    // A hover makes no handler and logs nothing; only final picks reach the add-in.
    Pick({records[0]}, 0, 1);
    EXPECT_TRUE(handlerCalls.Matches({}));
    Pick({records[0]}, 1, 1);
    Pick({records[1]}, 1, 1);
    LONG result = 0;
    handler.OnEvent(kCancel, nullptr, 1, 0, &result);
    // Each final pick is expected to log Create before its event, while the cancel logs only its
    // event; no Release is logged at this point.
    EXPECT_TRUE(handlerCalls.Matches(
        {kCreatedForPicks, kHeardPick, kCreatedForPicks, kHeardPick, Called("handler", "OnEvent", kCancel)}));
}

TEST_F(HostEntitySetTest, AFailingHandlerIsReleasedAndNeverCalledAgain)
{
    RegisterHandler(true);
    Pick({records[0]}, 1, 1);
    // The failed event leaves no handler, and the cancel after it reaches none, so the log ends at
    // kReleased.
    EXPECT_EQ(handler.GetHandler(), nullptr);
    LONG result = 0;
    handler.OnEvent(kCancel, nullptr, 1, 0, &result);
    EXPECT_TRUE(handlerCalls.Matches({kCreatedForPicks, kHeardPick, kReleased}));
    // The next final pick makes a new one.
    Pick({records[1]}, 1, 1);
    // The new handler fails in the same way and is released in turn, adding the same three entries
    // again.
    EXPECT_TRUE(
        handlerCalls.Matches({kCreatedForPicks, kHeardPick, kReleased, kCreatedForPicks, kHeardPick, kReleased}));
}

TEST_F(HostEntitySetTest, TheEndOfACommandResetsTheRoot)
{
    Pick({records[0]}, 1, 1);
    LONG result = 0;
    // kStart resets the root: the selection is emptied and the host document again reports kPickB
    // as its input kinds.
    handler.OnEvent(kStart, nullptr, 1, 0, &result);
    EXPECT_TRUE(handler.GetSelection().empty());
    uint32_t kinds = 0;
    document.GetHostDocument()->GetInputKinds(&kinds, 2);
    EXPECT_EQ(kinds, static_cast<uint32_t>(kPickB));
}

} // namespace

namespace {

TEST_F(HostEntitySetTest, TheChangeBroadcastGivesTheSelectionTheCurrentColour)
{
    // Only b is selected when the settings change, so only b's record receives children; a and c
    // keep none.
    Pick({records[1]}, 1, 1);
    CCollectionB colour(0x00ff00, 0);
    document.GetHostDocument()->SetSettings(&colour);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        int32_t children = 0;
        records[i]->GetChildCount(&children);
        if (i != 1) {
            EXPECT_EQ(children, 0);
            continue;
        }
        // The colour and the document's attributes were attached.
        EXPECT_EQ(children, 2);
        // The colour collection is looked up among b's children; the value read back is the one
        // passed to SetSettings.
        ICollectionB* attached = CInterfaceHolder(records[i]).FindCollectionB();
        ASSERT_NE(attached, nullptr);
        uint32_t value = 0;
        attached->GetValue(&value);
        EXPECT_EQ(value, 0x00ff00u);
    }
}

// A link answering a fixed word to its first flag query, keeping the
// argument it was asked with.
class VetoLink : public IRecordLink {
public:
    explicit VetoLink(uint32_t answer) : m_answer(answer) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts mean Release never frees this stack object while it is linked.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Each call appends its argument, so the vector's size counts how often the record's links
    // were asked.
    HRESULT STDMETHODCALLTYPE QueryFlagsA(IEntityRecord*, uint32_t argument, uint32_t* flags) override
    {
        arguments.push_back(argument);
        *flags = m_answer;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryFlagsB(IEntityRecord*, uint32_t, uint32_t* flags) override
    {
        *flags = 0x1;
        return S_OK;
    }
    std::vector<uint32_t> arguments;

private:
    uint32_t m_answer;
};

TEST_F(HostEntitySetTest, AClickLeavesARecordWhoseLinksVetoAsItIs)
{
    IEntityRecord* a = records[0];
    IEntityRecord* b = records[1];
    IEntityRecord* c = records[2];
    struct VetoCase {
        const char* name;
        uint32_t answer;
        LONG kind;
        std::vector<uintptr_t> selection;
    };
    // a and b are selected, a's link answers, then a and c are clicked.
    const VetoCase kCases[] = {
        {"no_veto_ctrl_toggles", 0x0, 2, Ids({b, c})},
        {"other_bits_do_not_veto", 0x2, 2, Ids({b, c})},
        {"veto_ctrl_keeps_it_selected", 0x1, 2, Ids({a, b, c})},
        {"veto_with_other_bits", 0x3, 2, Ids({a, b, c})},
        {"veto_plain_clears_and_skips_it", 0x1, 1, Ids({c})},
        {"no_veto_plain_selects", 0x0, 1, Ids({a, c})},
    };
    // Bit 0x1 of the answer is the veto whatever other bits are set: with it a Ctrl click leaves a
    // selected and adds c (a, b, c), and a plain click clears the old selection and selects only
    // c; without it a Ctrl click toggles a off (b, c) and a plain click selects a and c.
    for (const VetoCase& step : kCases) {
        SCOPED_TRACE(step.name);
        // Every case starts from a plain click on a and b, so no case depends on the one before.
        Pick({a, b}, 1, 1);
        VetoLink link(step.answer);
        a->AddLink(&link);
        Pick({a, c}, 1, step.kind);
        EXPECT_EQ(handler.GetSelection(), step.selection);
        // Only a carries the link, and it is asked exactly once, with kSelectionLinkQuery, on the
        // click.
        EXPECT_EQ(link.arguments, (std::vector<uint32_t>{kSelectionLinkQuery}));
        // A hover asks no link.
        Pick({a}, 0, step.kind);
        EXPECT_EQ(link.arguments.size(), 1u);
        // The link is removed before it leaves scope at the end of the iteration, so a keeps no
        // pointer to it.
        a->RemoveAllLinks();
    }
}

// A root handler that records each event with its final flag and kind,
// and keeps its value.
class PreviewHandler : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    explicit PreviewHandler(MessageRecorder& recorder) : m_recorder(recorder) {}
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override
    {
        // Keeps each value pointer as given, so the test can see the event's value reach the
        // handler unchanged; writing 0 to result answers the event.
        values.push_back(value);
        m_recorder.Call("handler", "OnEvent", event, final, kind);
        *result = 0;
        return S_OK;
    }
    std::vector<void*> values;

private:
    MessageRecorder& m_recorder;
};

TEST_F(HostEntitySetTest, ThePreviewAtTheRootReachesTheHandlerOnceItExists)
{
    // A class id different from RegisterHandler's; it only has to match the factory's check.
    const GUID kHandlerClass = {0xabce, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    PreviewHandler* made = nullptr;
    fixture.services.rootHandlers.push_back({fixture.services.fakeAddin, kHandlerClass, 0});
    fixture.services.addinFactory.maker = [this, &made, kHandlerClass](const IID& iid) -> IUnknown* {
        // made keeps the raw pointer so its recorded values can be read later; it is nullptr if
        // the factory is asked for any other class.
        made = iid == kHandlerClass ? new PreviewHandler(handlerCalls) : nullptr;
        return static_cast<IAddinCommand*>(made);
    };
    // The paint's preview event, as the view sends it at the root.
    IGraphicsContext* context = reinterpret_cast<IGraphicsContext*>(0x5000);
    auto preview = [&] {
        LONG result = command_result::kNotHandled;
        EXPECT_EQ(document.SendCommandEvent(kDrawPreview, &context, 1, 0, &result), S_OK);
        return result;
    };
    // Before any final pick no root handler exists, so the preview is answered 0 and nothing is
    // logged.
    EXPECT_EQ(preview(), 0);
    EXPECT_TRUE(handlerCalls.Matches({}));

    Pick({records[0]}, 1, 1);
    ASSERT_NE(made, nullptr);
    // Clearing drops what the pick itself logged, so the log and values hold only what the preview
    // brings.
    handlerCalls.Clear();
    made->values.clear();
    EXPECT_EQ(preview(), 0);
    // Sent with final 1 and kind 0, the preview is expected to reach the handler with final 0 and
    // kind 0.
    EXPECT_TRUE(handlerCalls.Matches({Called("handler", "OnEvent", kDrawPreview, 0, 0)}));
    EXPECT_EQ(made->values, (std::vector<void*>{&context}));
}

} // namespace
