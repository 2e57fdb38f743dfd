// The command engine driven by a scripted fake add-in: each test starts,
// nests, cancels or ends commands and compares the exact sequence of
// events, answers and host calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

#include "host/document/command_engine.h"
#include "host/document/tests/document_test_support.h"
#include "iselection.h"

namespace {

using namespace command_event;
using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::Expect;
using nuvex::user::testing::MessageRecorder;
using namespace command_result;

// Formats the event code as lowercase hex with no prefix, so recorded events compare as text with
// the hex numbers written in the expectations. The cast to unsigned keeps a negative code as its
// eight two's-complement digits, which fit the 16-byte buffer.
std::string Hex(LONG value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// What a scripted command does on one event: its answer and an optional
// action run before it answers.
struct Step {
    // A Step built from {} answers kNotHandled, so a row must set its answer to report anything
    // else.
    LONG answer = kNotHandled;
    // Runs with the host document and the event's value pointer before the answer is written.
    // Create runs the row keyed 0 with a null value.
    std::function<void(IHostDocument*, void*)> action;
};

// Rows of the calls on the command objects (named "A", "B", ...), the
// root handler ("root") and the document's output; events in hexadecimal.
Expect Created(const char* command, int number) { return Called(command, "Create", number); }
// Events are recorded as hex text, so expected codes are written here as hex numbers, not by name.
Expect Heard(const char* who, LONG event) { return Called(who, "OnEvent", Hex(event)); }
Expect Released(const char* command) { return Called(command, "Release"); }
Expect Line(const char* text) { return Called("output", "SetCommandLineText", text); }
Expect Update() { return Called("output", "UpdateAllViews"); }
Expect States(int full) { return Called("output", "RefreshCommandStates", full); }
Expect Button(int index, int state) { return Called("output", "UpdateCommandButtons", index, state); }
Expect Snap() { return Called("output", "RefreshSnap"); }
Expect DocumentEvent(int id) { return Called("output", "FireDocumentEvent", id); }

// A command object that records every call on the shared recorder and
// answers by its script; events without a script row stay unhandled.
class ScriptedCommand : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    // The script is a copy of the fixture's entry, so later changes to the fixture's scripts leave
    // a command already made unchanged.
    ScriptedCommand(std::string name, MessageRecorder& recorder, std::map<LONG, Step> script)
        : m_name(std::move(name)), m_recorder(recorder), m_script(std::move(script))
    {
    }
    // Release is recorded when the object is destroyed, not on each reference release, so Released
    // marks the end of the object.
    ~ScriptedCommand() override { m_recorder.Call(m_name, "Release"); }
    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG number, LONG_PTR) override
    {
        // Kept so that later OnEvent actions get the same host pointer that Create received.
        m_document = document;
        m_recorder.Call(m_name, "Create", number);
        // Script row 0 doubles as a Create hook: its action runs during Create with a null value,
        // and its answer is never read. TypedLineTest uses it to set input kinds before the start
        // event.
        if (auto it = m_script.find(0); it != m_script.end() && it->second.action) {
            it->second.action(document, nullptr);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG, LONG, LONG* result) override
    {
        // Every event is recorded, scripted or not, before any action runs, so calls made by an
        // action appear after this Heard row.
        m_recorder.Call(m_name, "OnEvent", Hex(event));
        auto it = m_script.find(event);
        // An unscripted event leaves *result as the caller set it; the tests start it at
        // kNotHandled.
        if (it != m_script.end()) {
            if (it->second.action) {
                it->second.action(m_document, value);
            }
            *result = it->second.answer;
        }
        // S_OK is returned even for unscripted events; whether the event was handled travels only
        // in *result.
        return S_OK;
    }

private:
    std::string m_name;
    MessageRecorder& m_recorder;
    std::map<LONG, Step> m_script;
    IHostDocument* m_document = nullptr;
};

// Stands in for the root event handler. It records each event, answers only a cancel (with kEnd),
// and hands out whatever the test stores in selection.
class RecordingRoot : public IRootEventHandler {
public:
    explicit RecordingRoot(MessageRecorder& recorder) : m_recorder(recorder) {}
    HRESULT OnEvent(LONG code, void*, LONG, LONG, LONG* result) override
    {
        m_recorder.Call("root", "OnEvent", Hex(code));
        // The selection handler ends its own work on a cancel.
        if (code == kCancel) {
            *result = kEnd;
        }
        return S_OK;
    }
    // Returns the test-set ids, which a command answering kPassSelection receives as a pick (see
    // the pass-selection test).
    std::vector<uintptr_t> GetSelection() override { return selection; }
    // Always reports that no grip is being dragged.
    bool IsDraggingGrip() override { return false; }
    std::vector<uintptr_t> selection;

private:
    MessageRecorder& m_recorder;
};

// Data1 carries 0xc0de0000 plus the index and every other field is zero, so each index maps to its
// own class and the maker can match it back by a linear search.
GUID ClassOf(int n) { return GUID{0xc0de0000u + static_cast<uint32_t>(n), 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}; }

// A document whose add-in makes scripted commands: command table entry i
// is the add-in's command 100 + i with handler class ClassOf(i).
class CommandEngineTest : public ::testing::Test {
protected:
    CommandEngineTest()
    {
        // Each request makes a fresh ScriptedCommand lettered by index ('A' for 0, 'B' for 1, ...)
        // with a copy of that index's script. A class matching no index yields nullptr.
        fixture.services.addinFactory.maker = [this](const IID& iid) -> IUnknown* {
            for (size_t i = 0; i < scripts.size(); ++i) {
                if (iid == ClassOf(static_cast<int>(i))) {
                    return new ScriptedCommand(std::string(1, static_cast<char>('A' + i)), recorder, scripts[i]);
                }
            }
            return nullptr;
        };
        // Installed in the constructor, so the root's events are recorded from the first
        // StartCommand of every test.
        fixture.document.SetRootHandler(&root);
    }

    // Registers a command and returns its host command index.
    int32_t AddCommand(std::map<LONG, Step> script)
    {
        // The index is the count before the push, so scripts, the command table and ClassOf stay
        // aligned. For example, the third AddCommand gives index 2, command number 102, class
        // ClassOf(2) and the letter 'C'.
        const auto index = static_cast<int32_t>(scripts.size());
        scripts.push_back(std::move(script));
        // Ties table entry index to add-in command number 100 + index, the number that host calls
        // such as AcceptCommand(addin, 100) name.
        fixture.services.commands.push_back(Command(0, 100 + static_cast<uint32_t>(index), ClassOf(index)));
        return index;
    }

    // The calls without the view and button bookkeeping, for tests about
    // the order of events.
    std::vector<Delivered> Events() const
    {
        std::vector<Delivered> events;
        for (const Delivered& call : recorder.Calls()) {
            // Keeps every call from roles other than output, plus the output's document events and
            // command-line text. View updates, state refreshes, button updates and snap refreshes
            // are dropped.
            if (call.role != "output" || call.method == "FireDocumentEvent" || call.method == "SetCommandLineText") {
                events.push_back(call);
            }
        }
        return events;
    }
    // True if any call fits expected, whatever its position; used where the test checks presence,
    // not order.
    bool Has(const std::vector<Delivered>& calls, const Expect& expected) const
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const Delivered& call) { return recorder.Fits(expected, call); });
    }

    DocumentFixture fixture;
    // Binds to the recorder inside fixture. Members initialise in declaration order, so fixture
    // must stay above this line and above root, which takes the recorder.
    MessageRecorder& recorder = fixture.output.recorder;
    RecordingRoot root{recorder};
    // One script per command index, read by the maker when the engine creates a command. Clearing
    // it between cases makes the next AddCommand start again at index 0 and letter 'A'.
    std::vector<std::map<LONG, Step>> scripts;
    CNuvexDoc& document = fixture.document;
};

TEST_F(CommandEngineTest, AStartedCommandRunsItsStartStepsAndCancelsTheRoot)
{
    // Answering 0 to kStart keeps the level, so the start leaves two levels: the root and A.
    const int32_t a = AddCommand({{kStart, {0, {}}}});
    document.StartCommand(a, 1);
    // The full order, bookkeeping included. A is created as command 100 and hears its first event
    // before the root hears its event; A hears a further event after the root.
    EXPECT_TRUE(recorder.Matches({Created("A", 100), Button(0, 6), Heard("A", 0x1), Update(), States(0), Snap(),
                                  Heard("root", 0x10), Button(0, 6), Heard("A", 0x2001), States(0), Update()}));
    // The root counts as a level, so one running command gives 2.
    EXPECT_EQ(document.GetLevelCount(), 2u);
    EXPECT_TRUE(document.IsCommandActive());
    EXPECT_EQ(document.GetLastStartedCommand(), a);
}

TEST_F(CommandEngineTest, AClickAnsweredWithCommitMakesOneUndoStepAndResumesTheRoot)
{
    auto addObject = [](IHostDocument* host, void*) {
        host->AddObject(MakeHolder(static_cast<IObjectBase*>(new TestObject("p"))));
    };
    const int32_t a = AddCommand({{kStart, {0, {}}}, {kModelPoint, {kCommit, addObject}}});
    document.StartCommand(a, 1);
    // Clearing here leaves only the calls made by the click and the end of the level.
    recorder.Clear();
    LONG result = kNotHandled;
    document.SendCommandEvent(kModelPoint, nullptr, 1, 1, &result);
    // The click's answer (kCommit, after the action added one object) goes on to EndCommandLevel.
    // The expectations show the level ending there: A is released, then the root hears its event
    // and the command line is emptied.
    document.EndCommandLevel(kModelPoint, result, TRUE);
    EXPECT_TRUE(recorder.Matches({Heard("A", 0x200002), Update(), DocumentEvent(2), States(0), Button(0, 4), Snap(),
                                  Released("A"), Heard("root", 0x1), Line(""), Update()}));
    EXPECT_EQ(document.GetLevelCount(), 1u);
    // One commit gives one undo step, and the object the click's action added stays in the
    // document.
    EXPECT_EQ(document.GetUndoStepCount(), 1u);
    EXPECT_EQ(document.GetObjectCount(), 1u);
    EXPECT_FALSE(document.IsCommandActive());
}

TEST_F(CommandEngineTest, ARefusedStartLeavesNoLevelAndTheSecondStepReachesTheRoot)
{
    // An empty script leaves kStart unhandled. A is released at once and no level is kept, yet it
    // still counts as the last started command.
    const int32_t a = AddCommand({});
    document.StartCommand(a, 1);
    EXPECT_TRUE(recorder.Matches({Created("A", 100), Heard("A", 0x1), Released("A"), Heard("root", 0x2001)}, Events()));
    EXPECT_EQ(document.GetLevelCount(), 1u);
    EXPECT_EQ(document.GetLastStartedCommand(), a);
}

// A command that finishes on its start event (a file written, a one-shot
// dialog) leaves nothing running, so closing the document is not refused;
// one that keeps its level stays the running command.
TEST_F(CommandEngineTest, OnlyACommandThatKeepsItsLevelStaysActiveAfterItsStart)
{
    struct Row {
        const char* name;
        LONG answer;
        size_t levels;
        bool active;
    };
    // Each row gives an answer to kStart with the level count and activity it must leave. Only the
    // plain 0 answer keeps a level; kNested | kCommit ends at once like the plain commit.
    const Row rows[] = {
        {"committed on start", kCommit, 1, false},
        {"ended on start", kEnd, 1, false},
        {"a one-shot dialog ended as a nested level", kNested | kCommit, 1, false},
        {"refused", kNotHandled, 1, false},
        {"waiting for input", 0, 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each pass adds a new command with the next index and letter. Its kCancel row lets
        // CancelCommand end a waiting command, so the next row starts from the root alone.
        const int32_t a = AddCommand({{kStart, {row.answer, {}}}, {kCancel, {kEnd, {}}}});
        document.StartCommand(a, 1);
        EXPECT_EQ(document.GetLevelCount(), row.levels);
        EXPECT_EQ(document.IsCommandActive() != FALSE, row.active);
        // Only a row that kept its level is cancelled; every other row must already be back at one
        // level.
        if (document.GetLevelCount() > 1) {
            document.CancelCommand();
        }
        EXPECT_FALSE(document.IsCommandActive());
    }
}

TEST_F(CommandEngineTest, ACommandWithoutAnObjectStartsNothing)
{
    const int32_t a = AddCommand({});
    // With handlerClass replaced, the maker has no script for the class, so no command object is
    // made and only the root hears an event.
    fixture.services.commands[static_cast<size_t>(a)].handlerClass = GUID{};
    document.StartCommand(a, 1);
    EXPECT_TRUE(recorder.Matches({Heard("root", 0x2001)}, Events()));
    EXPECT_EQ(document.GetLevelCount(), 1u);
    // Starting kMaxHostCommand starts nothing and leaves GetLastStartedCommand at a.
    document.StartCommand(kMaxHostCommand, 1);
    EXPECT_EQ(document.GetLastStartedCommand(), a);
}

TEST_F(CommandEngineTest, StartingAnotherCommandCancelsTheRunningOneAndTheRootFirst)
{
    const int32_t a = AddCommand({{kStart, {0, {}}}});
    const int32_t b = AddCommand({{kStart, {0, {}}}});
    document.StartCommand(a, 1);
    recorder.Clear();
    document.StartCommand(b, 1);
    // B is created and hears its first event before A and then the root hear the cancel event
    // (0x10); A is released before B's further event.
    EXPECT_TRUE(recorder.Matches(
        {Created("B", 101), Heard("B", 0x1), Heard("A", 0x10), Heard("root", 0x10), Released("A"), Heard("B", 0x2001)},
        Events()));
    ASSERT_EQ(document.GetLevelCount(), 2u);
    // Level(1) is the level just above the root. It now holds B, so B replaced A rather than
    // nesting on it.
    EXPECT_EQ(document.Level(1).commandIndex, b);
}

TEST_F(CommandEngineTest, ANestedCommandEndsIntoItsParentWhichCanEndInTurn)
{
    // A answers kChildEnded with kEnd, so A ends when its nested child ends; B's kNested start
    // puts B on a level above A.
    const int32_t a = AddCommand({{kStart, {0, {}}}, {kChildEnded, {kEnd, {}}}});
    const int32_t b = AddCommand({{kStart, {kNested, {}}}, {kAccept, {kEnd, {}}}});
    document.StartCommand(a, 1);
    document.StartCommand(b, 1);
    // The root, A, and B nested on A.
    EXPECT_EQ(document.GetLevelCount(), 3u);
    recorder.Clear();
    LONG result = kNotHandled;
    document.SendCommandEvent(kAccept, nullptr, 1, 0, &result);
    document.EndCommandLevel(kAccept, result, TRUE);
    // B hears the accept (0x100) and is released. A then hears 0x400, the event its kChildEnded
    // row answers with kEnd, and is released as well. The root hears its event and the command
    // line is set empty twice.
    EXPECT_TRUE(recorder.Matches(
        {Heard("B", 0x100), Released("B"), Heard("A", 0x400), Released("A"), Heard("root", 0x1), Line(""), Line("")},
        Events()));
    EXPECT_EQ(document.GetLevelCount(), 1u);
}

TEST_F(CommandEngineTest, ANestedStartTellsTheParent)
{
    const int32_t a = AddCommand({{kStart, {0, {}}}});
    const int32_t b = AddCommand({{kStart, {kNested, {}}}});
    document.StartCommand(a, 1);
    recorder.Clear();
    document.StartCommand(b, 1);
    EXPECT_TRUE(
        recorder.Matches({Created("B", 101), Heard("B", 0x1), Heard("A", 0x200), Heard("B", 0x2001)}, Events()));
    EXPECT_EQ(document.GetLevelCount(), 3u);
}

TEST_F(CommandEngineTest, PressingTheRunningCommandAgainCancelsItAndAppliesTheToggleOffPresets)
{
    VARIANT zero{};
    zero.vt = VT_I4;
    // Three VT_I4 variants holding 0, 1 and 2; one and two are copies of zero with lVal changed.
    VARIANT one = zero;
    one.lVal = 1;
    VARIANT two = zero;
    two.lVal = 2;
    // Ortho becomes system variable 0, the index the presets below name.
    fixture.services.variables.push_back({"Ortho", zero});
    // Makes the document take up the fixture's variable list, so GetVariable(0) reaches Ortho.
    document.SyncSystemVariables();
    const int32_t a = AddCommand({{kStart, {0, {}}}, {kCancel, {kEnd, {}}}});
    CommandTableEntry& entry = fixture.services.commands[static_cast<size_t>(a)];
    // Both presets are on variable 0: value 1 applies on start and value 2 on toggle-off, each
    // flagged enabled.
    entry.presetVariables = {0, 0};
    entry.presetValues = {one, two};
    entry.presetFlags = {kPresetOnStart | kPresetEnabled, kPresetOnToggleOff | kPresetEnabled};

    VARIANT value{};
    document.StartCommand(a, 1);
    document.GetVariable(0, &value);
    EXPECT_EQ(value.lVal, 1);
    recorder.Clear();
    // With 0 as the second argument, starting the running command cancels it instead of replacing
    // it (the next test passes 1). The root resumes, and the toggle-off preset sets Ortho to 2.
    document.StartCommand(a, 0);
    EXPECT_TRUE(recorder.Matches({Heard("A", 0x10), Released("A"), Heard("root", 0x1), Line("")}, Events()));
    document.GetVariable(0, &value);
    EXPECT_EQ(value.lVal, 2);
}

TEST_F(CommandEngineTest, RepeatingTheRunningCommandReplacesIt)
{
    const int32_t a = AddCommand({{kStart, {0, {}}}});
    document.StartCommand(a, 1);
    recorder.Clear();
    document.StartCommand(a, 1);
    // With 1, a fresh A is created and starts before the old A hears the cancel and is released,
    // so the new object is the one left running.
    EXPECT_TRUE(recorder.Matches(
        {Created("A", 100), Heard("A", 0x1), Heard("A", 0x10), Heard("root", 0x10), Released("A"), Heard("A", 0x2001)},
        Events()));
    EXPECT_EQ(document.GetLevelCount(), 2u);
}

TEST_F(CommandEngineTest, AStartAnsweredWithPassSelectionReceivesTheRootSelectionAsAPick)
{
    std::vector<uintptr_t> received;
    // Runs from the Create hook (script row 0), so the level accepts kPickB before its start
    // answer asks for the selection.
    auto acceptPicks = [](IHostDocument* host, void*) { host->SetInputKinds(kPickB, 7); };
    // The pick event's value points to an ISelectionSet pointer; the action copies every id the
    // set holds, in order.
    auto takePick = [&received](IHostDocument*, void* value) {
        ISelectionSet* set = *static_cast<ISelectionSet**>(value);
        uint32_t count = 0;
        set->GetCount(&count);
        for (uint32_t i = 0; i < count; ++i) {
            uintptr_t id = 0;
            set->GetAt(static_cast<int32_t>(i), &id);
            received.push_back(id);
        }
    };
    root.selection = {0x1234, 0x5678};
    // With kPassSelection on start, A receives the root's selection as a kPickB event, after the
    // root hears the cancel and before A's further event.
    const int32_t a = AddCommand({{0, {0, acceptPicks}}, {kStart, {kPassSelection, {}}}, {kPickB, {0, takePick}}});
    document.StartCommand(a, 1);
    EXPECT_TRUE(recorder.Matches(
        {Created("A", 100), Heard("A", 0x1), Heard("root", 0x10), Heard("A", 0x20004), Line(""), Heard("A", 0x2001)},
        Events()));
    // The ids arrive unchanged and in the order the root gave them.
    EXPECT_EQ(received, (std::vector<uintptr_t>{0x1234, 0x5678}));
    EXPECT_EQ(document.GetLevelCount(), 2u);
}

TEST_F(CommandEngineTest, TheHostDocumentClosesANamedCommand)
{
    const int32_t a = AddCommand({{kStart, {0, {}}}, {kAccept, {kCommit, {}}}});
    IHostDocument* host = document.GetHostDocument();
    IAddin* addin = fixture.services.fakeAddin;
    // Before A is running, accepting command 100 fails.
    EXPECT_EQ(host->AcceptCommand(addin, 100), E_FAIL);
    EXPECT_EQ(host->StartAddinCommand(addin, 100), S_OK);
    EXPECT_EQ(document.GetLevelCount(), 2u);
    recorder.Clear();
    // A's kAccept row answers kCommit: A hears the accept, is released and the root gets its
    // event.
    EXPECT_EQ(host->AcceptCommand(addin, 100), S_OK);
    EXPECT_TRUE(recorder.Matches({Heard("A", 0x100), Released("A"), Heard("root", 0x1)}, Events()));
    EXPECT_EQ(document.GetLevelCount(), 1u);
    // A is gone, so cancelling it fails; number 999 matches no table entry and fails too.
    EXPECT_EQ(host->CancelCommand(addin, 100), E_FAIL);
    EXPECT_EQ(host->AcceptCommand(addin, 999), E_FAIL);
    (void)a;
}

// Closing a named command that is not the topmost takes the levels above
// it too: each hears the cancel, the top one first, right after the named
// one heard its event, and its preview goes with it; a level left above
// the root resumes (0x400) whichever level closed, on Accept and on Cancel.
TEST_F(CommandEngineTest, ANamedCommandClosedBelowTheTopCancelsTheLevelsAboveAndResumesTheLevelLeft)
{
    struct Case {
        const char* name;
        bool accept;
        Expect closing; // the event the closed level hears
    };
    // The closed level hears 0x100 on accept and 0x10 on cancel; everything else is checked the
    // same in both cases.
    const Case cases[] = {{"accept", true, Heard("B", 0x100)}, {"cancel", false, Heard("B", 0x10)}};
    // Each nested start adds a temporary object, so the test can see whether the closed levels'
    // previews are removed.
    auto preview = [](const char* text) {
        return [text](IHostDocument* host, void*) {
            host->AddTemporary(static_cast<IObjectBase*>(new TestObject(text)), 1, 0, 0);
        };
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing scripts and the table restarts indices at 0, so in every case A, B, C and D are
        // a, b, nested and top.
        scripts.clear();
        fixture.services.commands.clear();
        // A answers kChildEnded with 0, so it keeps running when the levels above it close, unlike
        // the nested test above, where it ended.
        const int32_t a = AddCommand({{kStart, {0, {}}}, {kChildEnded, {0, {}}}, {kCancel, {kEnd, {}}}});
        const int32_t b = AddCommand({{kStart, {kNested, preview("b's preview")}},
                                      {kAccept, {kEnd, {}}},
                                      {kCancel, {kEnd, {}}},
                                      {kChildEnded, {0, {}}}});
        const int32_t nested = AddCommand({{kStart, {kNested, preview("nested preview")}}, {kCancel, {kEnd, {}}}});
        const int32_t top = AddCommand({{kStart, {kNested, preview("top preview")}}, {kCancel, {kEnd, {}}}});
        document.StartCommand(a, 1);
        document.StartCommand(b, 1);
        document.StartCommand(nested, 1);
        document.StartCommand(top, 1);
        // The root plus A, B, C and D; the three nested starts gave three command objects.
        ASSERT_EQ(document.GetLevelCount(), 5u);
        ASSERT_EQ(document.GetCommandObjects().size(), 3u);
        recorder.Clear();
        IHostDocument* host = document.GetHostDocument();
        IAddin* addin = fixture.services.fakeAddin;
        // Command 101 is B, the level just above A, so closing it must also close C and D above
        // it.
        EXPECT_EQ(c.accept ? host->AcceptCommand(addin, 101) : host->CancelCommand(addin, 101), S_OK);
        // Only the root and A remain.
        EXPECT_EQ(document.GetLevelCount(), 2u);
        const std::vector<Delivered> events = Events();
        ASSERT_GE(events.size(), 3u) << recorder.Describe(events);
        // The named level hears its event first, then the levels above hear the cancel from the
        // top down: D before C.
        EXPECT_TRUE(recorder.Fits(c.closing, events[0])) << recorder.Describe(events);
        EXPECT_TRUE(recorder.Fits(Heard("D", 0x10), events[1])) << recorder.Describe(events);
        EXPECT_TRUE(recorder.Fits(Heard("C", 0x10), events[2])) << recorder.Describe(events);
        for (const char* released : {"B", "C", "D"}) {
            EXPECT_TRUE(Has(events, Released(released))) << released << ": " << recorder.Describe(events);
        }
        EXPECT_TRUE(Has(events, Heard("A", 0x400))) << recorder.Describe(events);
        // A stays running, so neither the root nor A hears the event it gets when a command ends
        // or is cancelled.
        EXPECT_FALSE(Has(events, Heard("root", 0x1))) << recorder.Describe(events);
        EXPECT_FALSE(Has(events, Heard("A", 0x10))) << recorder.Describe(events);
        EXPECT_TRUE(document.GetCommandObjects().empty()) << "the closed levels' previews stay drawn";
        // The buttons of the cancelled levels get state 4, the state seen earlier when a committed
        // command ended.
        EXPECT_TRUE(Has(recorder.Calls(), Button(nested, 4)));
        EXPECT_TRUE(Has(recorder.Calls(), Button(top, 4)));
        // Ends A so the next case starts from the root alone.
        document.CancelCommand();
        EXPECT_EQ(document.GetLevelCount(), 1u);
    }
}

TEST_F(CommandEngineTest, WithoutAViewTheRootAnswersNothing)
{
    fixture.output.hasView = false;
    LONG result = kNotHandled;
    // Without a view, SendCommandEvent returns E_FAIL and leaves result as it was.
    EXPECT_EQ(document.SendCommandEvent(kPickB, nullptr, 1, 1, &result), E_FAIL);
    EXPECT_EQ(result, kNotHandled);
}

} // namespace

namespace {

// A typed line at a level with the given plain input kinds: the events
// that reach the command and the values they carry.
class TypedLineTest : public CommandEngineTest {
protected:
    // Starts a command that accepts kinds and records its typed events.
    void StartAccepting(uint32_t kinds)
    {
        // Runs from the Create hook, so the level accepts the given kinds from its first event on.
        auto accept = [kinds](IHostDocument* host, void*) { host->SetInputKinds(kinds, 7); };
        // record(code) builds a Step that answers 0 and stores the values carried by an event of
        // that code.
        auto record = [this](LONG code) {
            return Step{0, [this, code](IHostDocument*, void* value) { Record(code, value); }};
        };
        // Records each typed-line event and answers kCancel with kEnd, so the next case's
        // StartCommand(0, 0) can end the command.
        AddCommand({{0, {0, accept}},
                    {kStart, {0, {}}},
                    {kValue, record(kValue)},
                    {kTwoValues, record(kTwoValues)},
                    {kAngle, record(kAngle)},
                    {kTypedPoint, record(kTypedPoint)},
                    {kModelPoint, record(kModelPoint)},
                    {kCancel, {kEnd, {}}}});
        // Starts table entry 0, whose class ClassOf(0) the maker resolves to scripts[0]; the
        // script just added is scripts[0] because callers start with no scripts.
        document.StartCommand(0, 1);
        // Drops what the start produced, so events and values cover only the typed line.
        recorder.Clear();
        values.clear();
    }
    void Record(LONG code, void* value)
    {
        // Values per event: 1 for kValue and kAngle, 2 for kTwoValues and kTypedPoint, and 3 for
        // any other, which here is kModelPoint.
        const size_t count = code == kValue || code == kAngle ? 1 : code == kTwoValues || code == kTypedPoint ? 2 : 3;
        const auto* doubles = static_cast<const double*>(value);
        // Points come as 16-byte records whose first member is the value.
        const size_t stride = code == kTypedPoint || code == kModelPoint ? 2 : 1;
        for (size_t i = 0; i < count; ++i) {
            // For a point the stride is 2, so a model point reads doubles[0], doubles[2] and
            // doubles[4], the first member of each 16-byte record.
            values.push_back(doubles[i * stride]);
        }
    }
    std::vector<double> values;
};

struct TypedLineCase {
    const char* name;
    uint32_t kinds;
    const char* line;
    std::optional<LONG> event; // none: nothing reaches the command
    std::vector<double> values;
};

TEST_F(TypedLineTest, EachLineBecomesTheFirstAcceptedForm)
{
    // Each row gives the kinds the level accepts, the typed line, and the event and values
    // expected first, or none when the line fits no accepted form. For example, "1,2" with
    // 0x200002 arrives with z filled as 0, while "1,2,3" with only 0x100002 reaches nothing.
    const TypedLineCase kCases[] = {
        {"two_coordinates_first", 0x100002 | 0x200002, "3,4", 0x100002, {3.0, 4.0}},
        {"model_point_gets_z_0", 0x200002, "1,2", 0x200002, {1.0, 2.0, 0.0}},
        {"model_point", 0x200002, "1,2,3", 0x200002, {1.0, 2.0, 3.0}},
        {"three_coordinates_not_two", 0x100002, "1,2,3", std::nullopt, {}},
        {"value_before_tracking", 0x200002 | 0x40, "12.5", 0x40, {12.5}},
        {"two_values", 0x80, "2;3", 0x80, {2.0, 3.0}},
        {"angle", 0x800, "  <-30.5", 0x800, {-30.5}},
        {"blank_after_angle_sign", 0x800, "< 45", std::nullopt, {}},
        {"lone_sign_is_no_value", 0x40, "-", std::nullopt, {}},
        {"lone_point_is_no_value", 0x40, "+.", std::nullopt, {}},
        {"command_name_inside_a_command", 0x40, "LINE", std::nullopt, {}},
    };
    for (const TypedLineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        scripts.clear();
        fixture.services.commands.clear();
        fixture.services.commands.push_back(Command(0, 100, ClassOf(0)));
        // Entry 0 is named LINE, so the last row tests typing a command name while that command is
        // running.
        fixture.services.commands[0].name = "LINE";
        document.StartCommand(0, 0); // cancels the previous case's command
        StartAccepting(c.kinds);
        // TRUE sends the line; the prompt test passes FALSE and checks only the prompt and mark.
        document.ProcessTypedInput(c.line, TRUE);
        const std::vector<Delivered> events = Events();
        if (!c.event) {
            EXPECT_TRUE(events.empty()) << recorder.Describe(events);
            // A line that reaches nothing stays on the command line exactly as typed.
            EXPECT_EQ(document.GetCommandLineText(), c.line);
        } else {
            ASSERT_FALSE(events.empty());
            EXPECT_TRUE(recorder.Fits(Heard("A", *c.event), events[0])) << recorder.Describe(events);
            EXPECT_EQ(values, c.values);
            // A line that reached the command clears the command line.
            EXPECT_EQ(document.GetCommandLineText(), "");
        }
    }
}

// A number beyond the range of a double has no value to send: whatever
// form the line would take, nothing reaches the command, the line stays,
// and the prompt names the number and says why. A number too small to
// tell from zero is zero.
TEST_F(TypedLineTest, ANumberBeyondTheRangeIsRefusedWithAMessage)
{
    // With 400 zeros, huge is far past the largest double and tiny far below the smallest
    // subnormal, so one overflows and the other rounds to zero.
    const std::string huge = "1" + std::string(400, '0');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    struct Case {
        const char* name;
        uint32_t kinds;
        std::string line;
        std::optional<LONG> event; // none: refused, naming the number below
        std::vector<double> values;
        std::string refused = {};  // how the prompt shows the number
    };
    // The prompt shows the first 21 characters followed by "..."; a sign counts among them, so a
    // negative number shows "-" and 20 digits.
    const std::string shown = huge.substr(0, 21) + "...";
    // Edge rows: 2 followed by 308 zeros is 2e308, beyond the 1.8e308 limit, and is refused, while
    // 1e308 is taken. Values too small to represent become 0.0, and "-" before tiny gives -0.0.
    const Case kCases[] = {
        {"value", 0x40, huge, std::nullopt, {}, shown},
        {"negative value", 0x40, "  -" + huge, std::nullopt, {}, "-" + huge.substr(0, 20) + "..."},
        {"two coordinates", 0x100002, "3," + huge, std::nullopt, {}, shown},
        {"model point", 0x200002, "1,2," + huge, std::nullopt, {}, shown},
        {"two values", 0x80, huge + ";2", std::nullopt, {}, shown},
        {"angle", 0x800, "<-" + huge, std::nullopt, {}, "-" + huge.substr(0, 20) + "..."},
        {"just beyond the largest", 0x40, "2" + std::string(308, '0'), std::nullopt, {}, "2" + std::string(20, '0') + "..."},
        {"the largest number is taken", 0x40, "1" + std::string(308, '0'), 0x40, {1e308}},
        {"too small to tell from zero", 0x40, tiny, 0x40, {0.0}},
        {"coordinates too small to tell from zero", 0x100002, tiny + ",-" + tiny, 0x100002, {0.0, -0.0}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        scripts.clear();
        fixture.services.commands.clear();
        fixture.services.commands.push_back(Command(0, 100, ClassOf(0)));
        document.StartCommand(0, 0); // cancels the previous case's command
        StartAccepting(c.kinds);
        // Cleared first, so the expected message can only come from this line.
        fixture.output.prompt.clear();
        document.ProcessTypedInput(c.line, TRUE);
        const std::vector<Delivered> events = Events();
        if (!c.event) {
            EXPECT_TRUE(events.empty()) << recorder.Describe(events);
            // A refused line stays on the command line as typed.
            EXPECT_EQ(document.GetCommandLineText(), c.line);
            EXPECT_EQ(fixture.output.prompt, "The typed number " + c.refused +
                                                 " is out of range: a number may not be larger than 1.8e308; "
                                                 "the line was not taken");
        } else {
            ASSERT_FALSE(events.empty());
            EXPECT_TRUE(recorder.Fits(Heard("A", *c.event), events[0])) << recorder.Describe(events);
            EXPECT_EQ(values, c.values);
            EXPECT_EQ(document.GetCommandLineText(), "");
        }
    }
}

TEST_F(CommandEngineTest, AnEmptyLineCancelsInsideACommandAndRepeatsAtTheRoot)
{
    // At the root, before any command has started, an empty line produces no event.
    document.ProcessTypedInput("", TRUE);
    EXPECT_TRUE(Events().empty());

    const int32_t a = AddCommand({{kStart, {0, {}}}, {kCancel, {kEnd, {}}}});
    fixture.services.commands[static_cast<size_t>(a)].name = "CIRCLE";
    // With shortName "C", typing "  C" starts CIRCLE; the leading blanks don't stop the match.
    fixture.services.commands[static_cast<size_t>(a)].shortName = "C";
    document.ProcessTypedInput("  C", TRUE);
    EXPECT_EQ(document.GetLevelCount(), 2u);
    recorder.Clear();
    // Inside the command, an empty line cancels it: A hears 0x10, is released, and the root hears
    // its event.
    document.ProcessTypedInput("", TRUE);
    EXPECT_TRUE(recorder.Matches({Heard("A", 0x10), Released("A"), Heard("root", 0x1), Line("")}, Events()));
    recorder.Clear();
    // Back at the root, an empty line repeats the last started command, creating a fresh A.
    document.ProcessTypedInput("", TRUE);
    EXPECT_TRUE(
        recorder.Matches({Created("A", 100), Heard("A", 0x1), Heard("root", 0x10), Heard("A", 0x2001)}, Events()));
    EXPECT_EQ(document.GetLevelCount(), 2u);
    // Cancels the repeated A, so SQUARE is typed at the root.
    document.ProcessTypedInput("", TRUE);
    recorder.Clear();
    // A name matching no table entry starts nothing and sends no event.
    document.ProcessTypedInput("SQUARE", TRUE);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(document.GetLevelCount(), 1u);
}

struct PromptCase {
    const char* name;
    uint32_t kinds;
    const char* line;
    const char* prompt;
    // The accepted input the line fits, empty when it fits none.
    const char* mark;
};

TEST_F(CommandEngineTest, ThePromptShowsTheAcceptedInputsAndMarksTheOneTheLineFits)
{
    // With no command running, the prompt is just "Command :".
    document.BuildPrompt();
    EXPECT_EQ(fixture.output.prompt, "Command :");
    // Each row gives the kinds, a line processed without sending, the prompt listing the accepted
    // inputs joined by " / ", and the input marked as the one the line fits.
    const PromptCase kCases[] = {
        {"point_and_value", 0x2 | 0x40, "", "Point / Value :", ""},
        {"value_marked", 0x2 | 0x40, "12", "Point / Value :", "Value"},
        {"point_marked", 0x200002 | 0x40, "1,2,3", "Point / Value :", "Point"},
        {"picking_only", 0x10004, "anything", "Select object :", "Select object"},
        {"point_and_pick_b", 0x2 | 0x20004, "1,2", "Point / Select object :", ""},
        {"point_and_pick_a", 0x2 | 0x10004, "", "Point / Select object :", "Select object"},
        {"all_values", 0x40 | 0x80 | 0x800, "<5", "Value / Two Values / Angle :", "Angle"},
    };
    const int32_t a = AddCommand({{kStart, {0, {}}}});
    document.StartCommand(a, 1);
    IHostDocument* host = document.GetHostDocument();
    for (const PromptCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Kinds change through the host document between rows, while the same running A serves
        // them all.
        host->SetInputKinds(c.kinds, 7);
        document.ProcessTypedInput(c.line, FALSE);
        EXPECT_EQ(fixture.output.prompt, c.prompt);
        EXPECT_EQ(fixture.output.mark, c.mark);
    }
    host->SetInputKinds(0x2 | 0x40, 7);
    // SetPrompt replaces the label of kind 0x40, and the mark shows the new label too.
    host->SetPrompt(0x40, "Radius");
    document.ProcessTypedInput("3", FALSE);
    EXPECT_EQ(fixture.output.prompt, "Point / Radius :");
    EXPECT_EQ(fixture.output.mark, "Radius");
    // SetPrompt with 0x12345 leaves the prompt unchanged.
    host->SetPrompt(0x12345, "Ignored");
    EXPECT_EQ(fixture.output.prompt, "Point / Radius :");
}

} // namespace

namespace {

TEST_F(TypedLineTest, ANumberOnATrackingLineBecomesAPointOnTheCursorsSide)
{
    struct Case {
        const char* name;
        double cursorX;
        std::vector<double> point;
    };
    const Case kCases[] = {
        {"cursor_behind", -5.0, {-2.0, 0.0, 0.0}},
        {"cursor_ahead", 7.0, {4.0, 0.0, 0.0}},
    };
    // One command accepting 0x200002 serves both cases.
    StartAccepting(0x200002);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CSnapEngine& engine = document.SnapEngine();
        engine.Refresh();
        engine.AddTrackingLine(CVector3(1.0, 0.0, 0.0), CVector3(1.0, 0.0, 0.0), 0);
        engine.TrackingLines()[3].hit = 4;
        engine.SetResult(4, CVector3(c.cursorX, 0.0, 0.0));
        values.clear();
        // The typed 3 is measured from x = 1 toward the cursor. With the cursor at -5 the point is
        // 1 - 3 = -2, and at 7 it is 1 + 3 = 4; y and z stay 0.
        document.ProcessTypedInput("3", TRUE);
        EXPECT_EQ(values, c.point);
        // The level kept running, so the point became a tracking point.
        EXPECT_EQ(engine.TrackingLines().size(), 7u);
    }
}

} // namespace
