// Input scripts against a scripted command: moves, clicks, boxes, the
// wheel, keys, Enter, Esc and space produce exactly the events the command
// expects, with the right final flag, kind and values.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "host/document/command_engine.h"
#include "host/document/tests/document_test_support.h"
#include "host/view/view_input.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/point_object.h"
#include "objectmodel/selection_set_object.h"
#include "platform/user/messages.h"
#include "platform/user/winuser.h"

namespace {

using namespace command_event;
using namespace command_result;
using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::Expect;
using nuvex::user::testing::MessageRecorder;

std::string Hex(LONG value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    return text;
}

// The command events by name, so that the expected rows read as words.
std::string EventName(LONG event)
{
    struct Name {
        LONG event;
        const char* name;
    };
    static const Name kNames[] = {
        {kStart, "Start"},           {kSecondStart, "SecondStart"},
        {kCancel, "Cancel"},         {kSettingsChanged, "SettingsChanged"},
        {kAccept, "Accept"},         {kChildStarted, "ChildStarted"},
        {kChildEnded, "ChildEnded"}, {kValue, "Value"},
        {kTwoValues, "TwoValues"},   {kAngle, "Angle"},
        {kTypedPoint, "TypedPoint"}, {kModelPoint, "ModelPoint"},
        {kCursorLine, "CursorLine"}, {kPickA, "PickA"},
        {kPickB, "PickB"},           {kDrawPreview, "DrawPreview"},
    };
    for (const Name& n : kNames) {
        if (n.event == event) {
            return n.name;
        }
    }
    return Hex(event);
}

// Records every event as the object "command" with its final flag, kind
// and a short form of its value, and answers from its script (unscripted
// events stay unhandled).
class ScriptedCommand : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    using Action = std::function<void(IHostDocument*)>;
    ScriptedCommand(MessageRecorder& recorder, std::map<LONG, LONG> answers, std::map<LONG, Action> actions = {})
        : m_recorder(recorder), m_answers(std::move(answers)), m_actions(std::move(actions))
    {
    }
    HRESULT STDMETHODCALLTYPE Create(IHostDocument* document, LONG, LONG_PTR) override
    {
        m_document = document;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG final, LONG kind, LONG* result) override
    {
        m_recorder.RecordCall("command", "OnEvent", Describe(event, value, final, kind));
        if (auto it = m_actions.find(event); it != m_actions.end()) {
            it->second(m_document);
        }
        if (auto it = m_answers.find(event); it != m_answers.end()) {
            *result = it->second;
        }
        return S_OK;
    }
    // The call's arguments: the event's name, the final flag, the kind and,
    // for points, cursor lines and picks, the value.
    static std::vector<std::string> Describe(LONG event, void* value, LONG final, LONG kind)
    {
        std::vector<std::string> args = {EventName(event), std::to_string(final), std::to_string(kind)};
        char text[64];
        if (event == kModelPoint) {
            const auto* r = static_cast<const RealComponent*>(value);
            std::snprintf(text, sizeof text, "(%g, %g, %g)", r[0].value, r[1].value, r[2].value);
            args.push_back(text);
        } else if (event == kCursorLine) {
            ILine* line0 = *static_cast<ILine**>(value);
            const CLineObject copy(line0);
            const CVector3& p = copy.GetPointValue();
            std::snprintf(text, sizeof text, "through (%g, %g)", p.x.GetValue(), p.y.GetValue());
            args.push_back(text);
        } else if (event == kPickA || event == kPickB) {
            ISelectionSet* set = *static_cast<ISelectionSet**>(value);
            uint32_t count = 0;
            set->GetCount(&count);
            args.push_back("objects " + std::to_string(count));
        }
        return args;
    }

private:
    MessageRecorder& m_recorder;
    std::map<LONG, LONG> m_answers;
    std::map<LONG, Action> m_actions;
    IHostDocument* m_document = nullptr;
};

// Records its point and pick events as the object "root".
class RecordingRoot : public IRootEventHandler {
public:
    explicit RecordingRoot(MessageRecorder& recorder) : m_recorder(recorder) {}
    HRESULT OnEvent(LONG code, void* value, LONG final, LONG kind, LONG* result) override
    {
        *result = 0;
        if (code == kPickA || code == kPickB || code == kModelPoint) {
            m_recorder.RecordCall("root", "OnEvent", ScriptedCommand::Describe(code, value, final, kind));
        }
        return S_OK;
    }
    std::vector<uintptr_t> GetSelection() override { return {}; }
    bool IsDraggingGrip() override { return false; }

private:
    MessageRecorder& m_recorder;
};

// Rows of the calls: an event heard by the command or the root, the site's
// picks, captures and messages to the main window (lParam in hexadecimal),
// and the document's change events.
template <typename... Value>
Expect Heard(const char* event, int final, int kind, const Value&... value)
{
    return Called("command", "OnEvent", event, final, kind, value...);
}
template <typename... Value>
Expect RootHeard(const char* event, int final, int kind, const Value&... value)
{
    return Called("root", "OnEvent", event, final, kind, value...);
}
Expect Pick(const char* mode) { return Called("site", "EvaluatePick", mode); }
Expect PickReset() { return Called("site", "ResetPick"); }
Expect Capture(bool capture) { return Called("site", "SetMouseCapture", capture); }
Expect ToMain(const char* message, WPARAM wParam, const char* lParam)
{
    return Called("site", "SendToMainWindow", message, wParam, lParam);
}
Expect DocumentEvent(int id) { return Called("output", "FireDocumentEvent", id); }

// A view of 200 x 100 pixels with the default orientation: view point =
// scale * (model + pan); the cursor line runs along z through the cursor.
// Picking finds the ids of the objects whose points lie in the corners'
// box; snapping gives what the test scripted. Records its picks, pick
// resets, captures and messages to the main window as the object "site".
class FakeSite : public IViewInputSite {
public:
    explicit FakeSite(CNuvexDoc& document, MessageRecorder& recorder) : m_document(document), m_recorder(recorder) {}
    void ReadViewOrientation() override {}
    void UpdateCursorTransforms(POINT client) override
    {
        cursorView = POINT{client.x - 100, 50 - client.y};
        line = CLineObject(ViewToModel(cursorView), CVector3(0.0, 0.0, 1.0));
    }
    POINT GetCursorView() override { return cursorView; }
    const CLineObject& GetCursorLine() override { return line; }
    POINT ModelToView(const CVector3& p) override
    {
        return POINT{static_cast<LONG>(std::lround(view.scale * (p.x.GetValue() + view.panX))),
                     static_cast<LONG>(std::lround(view.scale * (p.y.GetValue() + view.panY)))};
    }
    CVector3 ViewToModel(POINT v) override
    {
        return CVector3(v.x / view.scale - view.panX, v.y / view.scale - view.panY, 0.0);
    }
    ViewScalePan GetScalePan() override { return view; }
    void SetScalePan(const ViewScalePan& v) override { view = v; }
    CMatrix4 GetOrientation() override { return orientation; }
    void StoreViewOrientation(const CMatrix4& o) override { orientation = o; }
    SIZE GetClientSize() override { return SIZE{200, 100}; }
    void EvaluateSnap(POINT, int32_t) override
    {
        ++snapEvaluations;
        m_document.SnapEngine().SetResult(snapKind, snapPoint);
    }
    void EvaluatePick(const CPoint2& a, const CPoint2& b, uint32_t mode, int32_t) override
    {
        m_recorder.Call("site", "EvaluatePick", EventName(static_cast<LONG>(mode)));
        const bool hadObjects = Count() > 0;
        selection.RemoveAll();
        const double xLo = std::min(a.x.GetValue(), b.x.GetValue()) - 3, xHi = std::max(a.x.GetValue(), b.x.GetValue()) + 3;
        const double yLo = std::min(a.y.GetValue(), b.y.GetValue()) - 3, yHi = std::max(a.y.GetValue(), b.y.GetValue()) + 3;
        for (const auto& [id, at] : objects) {
            const POINT v = ModelToView(at);
            if (v.x >= xLo && v.x <= xHi && v.y >= yLo && v.y <= yHi) {
                selection.Add(id);
            }
        }
        changed = force || (hadObjects && Count() == 0);
        force = false;
    }
    ISelectionSet* GetPickSelection() override { return &selection; }
    bool PickChanged() override { return changed; }
    void ForcePickChange() override { force = true; }
    void ResetPick() override
    {
        m_recorder.Call("site", "ResetPick");
        selection.RemoveAll();
    }
    bool ShowSnapGlyphs(uint32_t kind, POINT) override
    {
        glyphKind = kind;
        return kind != 0;
    }
    void ShowCoordinates(const CVector3& p) override
    {
        coordinates = "(" + std::to_string(std::lround(p.x.GetValue())) + ", " +
                      std::to_string(std::lround(p.y.GetValue())) + ")";
    }
    void SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_recorder.Call("site", "SendToMainWindow", MessageName(message), wParam, Hex(static_cast<LONG>(lParam)));
    }
    void SetMouseCapture(bool capture) override { m_recorder.Call("site", "SetMouseCapture", capture); }
    bool IsKeyDown(int key) override { return (key == VK_SHIFT && shiftDown) || (key == VK_CONTROL && ctrlDown); }
    void SetCursorShape(ViewCursor c) override { cursor = c; }

    uint32_t Count()
    {
        uint32_t count = 0;
        selection.GetCount(&count);
        return count;
    }

    POINT cursorView{0, 0};
    CLineObject line;
    ViewScalePan view;
    CMatrix4 orientation;
    CSelectionSetObject selection;
    bool changed = false;
    bool force = false;
    std::vector<std::pair<uintptr_t, CVector3>> objects;
    uint32_t snapKind = 0;
    CVector3 snapPoint;
    int snapEvaluations = 0;
    uint32_t glyphKind = 0;
    std::string coordinates;
    bool shiftDown = false;
    bool ctrlDown = false;
    ViewCursor cursor = ViewCursor::Default;

private:
    CNuvexDoc& m_document;
    MessageRecorder& m_recorder;
};

class ViewInputTest : public ::testing::Test {
protected:
    ViewInputTest()
    {
        fixture.services.addinFactory.maker = [this](const IID&) -> IUnknown* {
            return new ScriptedCommand(recorder, answers, actions);
        };
        fixture.services.commands.push_back(Command(0, 100, GUID{0xc0de, 0, 0, {}}));
        document.SetRootHandler(&root);
    }
    // Starts the scripted command and gives its level these input words.
    void StartCommand(uint32_t plain, uint32_t ctrl = 0, uint32_t shift = 0)
    {
        answers[kStart] = 0;
        document.StartCommand(0, 1);
        CommandLevel& level = document.Level(document.GetCurrentLevel());
        level.inputKinds[static_cast<size_t>(ModifierTable::Plain)] = plain;
        level.inputKinds[static_cast<size_t>(ModifierTable::Ctrl)] = ctrl;
        level.inputKinds[static_cast<size_t>(ModifierTable::Shift)] = shift;
        recorder.Clear();
    }
    // The calls without view updates and the command line.
    std::vector<Delivered> Events() const
    {
        std::vector<Delivered> events;
        for (const Delivered& call : recorder.Calls()) {
            if (call.role != "output" || call.method == "FireDocumentEvent") {
                events.push_back(call);
            }
        }
        return events;
    }

    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    MessageRecorder& recorder = fixture.output.recorder;
    std::map<LONG, LONG> answers;
    std::map<LONG, ScriptedCommand::Action> actions;
    RecordingRoot root{recorder};
    FakeSite site{document, recorder};
    CViewInput input{document, site};
};

TEST_F(ViewInputTest, MovesAndClicksSendTheCursorLineAndThePointWithFinalFlags)
{
    StartCommand(kInputCursorLine | kInputPoint);
    input.OnMouseMove(0, {130, 20});
    EXPECT_TRUE(recorder.Matches(
        {Heard("CursorLine", 0, 0, "through (30, 30)"), Heard("ModelPoint", 0, 0, "(30, 30, 0)")}, Events()));
    recorder.Clear();
    input.OnLButtonDown(0, {0, 0});
    // The click takes the cursor of the last move, then refreshes the
    // feedback with a move.
    EXPECT_TRUE(
        recorder.Matches({Heard("CursorLine", 1, 0, "through (30, 30)"), Heard("ModelPoint", 1, 0, "(30, 30, 0)"),
                          Heard("CursorLine", 0, 0, "through (30, 30)"), Heard("ModelPoint", 0, 0, "(30, 30, 0)")},
                         Events()));
    // The command went on: tracking lines through the point on the frame's
    // three axes follow the three permanent ones.
    EXPECT_EQ(document.SnapEngine().TrackingLines().size(), 6u);
}

TEST_F(ViewInputTest, ModifiersChooseTheWordAndCtrlSuppressesPointAndLine)
{
    StartCommand(kInputCursorLine | kInputPoint, kInputCursorLine | kInputPoint, kInputPoint);
    input.OnMouseMove(MK_CONTROL, {100, 50});
    EXPECT_TRUE(Events().empty());
    input.OnMouseMove(MK_SHIFT, {110, 40});
    EXPECT_TRUE(recorder.Matches({Heard("ModelPoint", 0, 4, "(10, 10, 0)")}, Events()));
    recorder.Clear();
    // Ctrl wins over Shift, and with the middle button down it no longer
    // suppresses: the drag orbits and the feedback follows.
    input.OnMButtonDown(MK_CONTROL | MK_SHIFT, {110, 40});
    input.OnMouseMove(MK_CONTROL | MK_SHIFT, {120, 40});
    EXPECT_TRUE(recorder.Matches({Capture(true), DocumentEvent(13), Heard("CursorLine", 0, 2, "through (20, 10)"),
                                  Heard("ModelPoint", 0, 2, "(20, 10, 0)")},
                                 Events()));
    EXPECT_GT(std::fabs(site.orientation(0, 2).GetValue()), 0.1);
    recorder.Clear();
    input.OnMButtonUp(0, {120, 40});
    EXPECT_TRUE(recorder.Matches({Capture(false), DocumentEvent(14)}, Events()));
}

TEST_F(ViewInputTest, ABoxStartsOnEmptySpaceFollowsTheMouseAndEndsWithTheSecondClick)
{
    // The root level takes box picks; one object at model (20, 10).
    auto* record = new CEntityRecord();
    document.AddObject(record);
    site.objects.push_back({reinterpret_cast<uintptr_t>(static_cast<IEntityRecord*>(record)), CVector3(20.0, 10.0, 0.0)});
    input.OnMouseMove(0, {50, 80});
    recorder.Clear();
    input.OnLButtonDown(0, {50, 80});
    EXPECT_TRUE(input.IsBoxStarted());
    // Nothing under the click: no pick event; the feedback move after the
    // click already evaluates the box.
    EXPECT_TRUE(recorder.Matches({Pick("PickA"), Pick("PickB")}, Events()));
    recorder.Clear();
    // Inside the box now: hover picks with final 0 in box mode.
    input.OnMouseMove(0, {140, 30});
    EXPECT_TRUE(recorder.Matches({Pick("PickB"), RootHeard("PickB", 0, 0, "objects 1")}, Events()));
    recorder.Clear();
    input.OnLButtonDown(0, {140, 30});
    EXPECT_FALSE(input.IsBoxStarted());
    const std::vector<Delivered> events = Events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_TRUE(recorder.Fits(Pick("PickB"), events[0])) << recorder.Describe(events);
    EXPECT_TRUE(recorder.Fits(RootHeard("PickB", 1, 0, "objects 1"), events[1])) << recorder.Describe(events);
}

// The pointer leaving the view takes away the hover: the command hears an
// empty pick, so what it highlighted as hovered goes; nothing else is sent.
TEST_F(ViewInputTest, ThePointerLeavingTheViewEmptiesTheHoveredPick)
{
    auto* record = new CEntityRecord();
    document.AddObject(record);
    const CVector3 at(20.0, 10.0, 0.0);
    site.objects.push_back({reinterpret_cast<uintptr_t>(static_cast<IEntityRecord*>(record)), at});
    // The client point over it (the fake view's centre is client (100, 50),
    // y up).
    const POINT view = site.ModelToView(at);
    const POINT over{100 + view.x, 50 - view.y};
    struct Case {
        const char* name;
        POINT last;       // where the last move left the pointer
        bool startBox;    // a click on empty space first opens a box
        std::vector<Expect> events;
    };
    const Case cases[] = {
        {"an object hovered", over, false, {PickReset(), RootHeard("PickA", 0, 0, "objects 0")}},
        {"nothing hovered", POINT{over.x + 60, over.y + 40}, false, {}},
        {"a box being drawn", POINT{over.x + 60, over.y + 40}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startBox) {
            input.OnMouseMove(0, c.last);
            input.OnLButtonDown(0, c.last);
            ASSERT_TRUE(input.IsBoxStarted());
        }
        input.OnMouseMove(0, c.last);
        recorder.Clear();
        input.OnMouseLeave();
        EXPECT_TRUE(recorder.Matches(c.events, Events()));
        if (!c.events.empty()) {
            EXPECT_EQ(site.Count(), 0u) << "the pick region is empty";
        }
        if (c.startBox) {
            input.OnLButtonDown(0, c.last);  // closes the box
        }
    }
}

TEST_F(ViewInputTest, ASnappedPointIsSentInsteadOfThePlanePointAndItsGlyphMoveIsSkipped)
{
    StartCommand(kInputPoint);
    site.snapKind = kSnapEndPoint;
    site.snapPoint = CVector3(7.0, 8.0, 9.0);
    input.OnMouseMove(0, {100, 50});
    EXPECT_TRUE(recorder.Matches({Heard("ModelPoint", 0, 0, "(7, 8, 9)")}, Events()));
    EXPECT_EQ(site.glyphKind, kSnapEndPoint);
    recorder.Clear();
    // The glyph strip moved under the cursor: its move is ignored.
    input.OnMouseMove(0, {101, 50});
    EXPECT_TRUE(Events().empty());
    input.OnMouseMove(0, {102, 50});
    EXPECT_TRUE(recorder.Matches({Heard("ModelPoint", 0, 0, "(7, 8, 9)")}, Events()));
}

TEST_F(ViewInputTest, TheStatusShowsThePointACommandSetDuringTheMoveElseTheCursorPoint)
{
    // The command sets a reference point on every point it is offered
    // while the cursor is right of the centre.
    actions[kModelPoint] = [this](IHostDocument* host) {
        if (site.cursorView.x > 35) {
            CVector3 reference(7.0, -4.0, 0.0);
            host->SetReferencePoint(&reference);
        }
    };
    StartCommand(kInputPoint);
    input.OnMouseMove(0, {130, 20});
    EXPECT_EQ(site.coordinates, "(30, 30)");
    input.OnMouseMove(0, {140, 20});
    EXPECT_EQ(site.coordinates, "(7, -4)");
    // The next move starts without it.
    input.OnMouseMove(0, {120, 20});
    EXPECT_EQ(site.coordinates, "(20, 30)");
}

TEST_F(ViewInputTest, KeysReachTheCommandLineAndTheEngine)
{
    answers[kCancel] = kEnd;
    StartCommand(kInputPoint);
    input.OnChar('1', 1, 2);
    input.OnChar('2', 1, 3);
    input.OnChar(27, 1, 0);
    input.OnChar(13, 1, 0);
    input.OnRButtonDblClk(0, {0, 0});
    EXPECT_TRUE(recorder.Matches(
        {ToMain("WM_CHAR", 49, "20001"), ToMain("WM_CHAR", 50, "30001"), ToMain("WM_CHAR", 32, "390001")}, Events()));
    recorder.Clear();
    // Enter submits the command line (the main window accepts or takes the
    // typed text) and does nothing more: the command the accept left
    // running goes on.
    EXPECT_TRUE(input.OnKeyDown(VK_RETURN, 1, 0));
    EXPECT_TRUE(recorder.Matches({ToMain("WM_COMMAND", 1, "0")}, Events()));
    EXPECT_TRUE(document.IsCommandActive());
    // Esc cancels it.
    recorder.Clear();
    EXPECT_FALSE(input.OnKeyDown(VK_ESCAPE, 1, 0));
    EXPECT_FALSE(document.IsCommandActive());
    // Enter at the root does not start the last command again (a space on
    // the empty line repeats it).
    recorder.Clear();
    input.OnKeyDown(VK_RETURN, 1, 0);
    EXPECT_TRUE(recorder.Matches({ToMain("WM_COMMAND", 1, "0")}, Events()));
    EXPECT_FALSE(document.IsCommandActive());
}

TEST_F(ViewInputTest, HoldingShiftRefreshesTheFeedbackOnceAndAgainOnRelease)
{
    StartCommand(kInputPoint, 0, kInputPoint);
    site.shiftDown = true;
    input.OnKeyDown(VK_SHIFT, 1, 0);
    input.OnKeyDown(VK_SHIFT, 1, 0);
    input.OnKeyDown(VK_SHIFT, 1, 0);
    EXPECT_TRUE(recorder.Matches({Heard("ModelPoint", 0, 4, "(-100, 50, 0)")}, Events()));
    recorder.Clear();
    site.shiftDown = false;
    input.OnKeyUp(VK_SHIFT, 1, 0);
    EXPECT_TRUE(recorder.Matches({Heard("ModelPoint", 0, 0, "(-100, 50, 0)")}, Events()));
}

TEST_F(ViewInputTest, TheWheelZoomsAboutTheCursorOfTheLastMove)
{
    input.OnMouseMove(0, {200, 50});
    input.OnMouseWheel(0, 120, {0, 0});
    EXPECT_NEAR(site.view.scale, 1.2, 1e-12);
    EXPECT_NEAR(site.view.panX, 100.0 * (1.0 / 1.2 - 1.0), 1e-12);
    EXPECT_NEAR(site.view.panY, 0.0, 1e-12);
}

TEST_F(ViewInputTest, AZoomWindowFitsTheBoxOfItsTwoClicksAndIgnoresCoincidingCorners)
{
    input.OnZoomWindow();
    EXPECT_TRUE(input.IsZoomWindow());
    EXPECT_TRUE(input.OnSetCursor());
    EXPECT_EQ(site.cursor, ViewCursor::Zoom);
    input.OnMouseMove(0, {60, 70});
    input.OnLButtonDown(0, {60, 70});
    EXPECT_TRUE(input.IsBoxStarted());
    input.OnMouseMove(0, {140, 30});
    input.OnLButtonDown(0, {140, 30});
    // Model box (-40, -20) to (40, 20) in a 200 x 100 view.
    EXPECT_FALSE(input.IsZoomWindow());
    EXPECT_NEAR(site.view.scale, 2.5, 1e-12);
    EXPECT_NEAR(site.view.panX, 0.0, 1e-12);
    EXPECT_NEAR(site.view.panY, 0.0, 1e-12);

    const ViewScalePan before = site.view;
    input.OnZoomWindow();
    input.OnMouseMove(0, {60, 70});
    input.OnLButtonDown(0, {60, 70});
    input.OnMouseMove(0, {60, 30});
    input.OnLButtonDown(0, {60, 30});
    EXPECT_FALSE(input.IsZoomWindow());
    EXPECT_TRUE(Exactly(site.view.scale, before.scale));
    EXPECT_TRUE(Exactly(site.view.panX, before.panX));
}

TEST_F(ViewInputTest, ZoomAllRepaintsOnlyWhileTheViewMoves)
{
    // Two points 40 x 20 apart in the 200 x 100 view.
    for (const CVector3& at : {CVector3(0.0, 0.0, 0.0), CVector3(40.0, 20.0, 0.0)}) {
        document.AddObject(new CEntityRecord(static_cast<IObjectBase*>(new CPointObject(at))));
    }
    auto updates = [&] {
        size_t count = 0;
        for (const Delivered& call : recorder.Calls()) {
            count += call.method == "UpdateAllViews" ? 1 : 0;
        }
        return count;
    };
    recorder.Clear();
    input.OnZoomAll();
    const ViewScalePan fitted = site.view;
    EXPECT_GT(updates(), 1u);
    EXPECT_NEAR(fitted.panX, -20.0, 1e-9);
    EXPECT_NEAR(fitted.panY, -10.0, 1e-9);
    // Zoom all again at the same scale and pan: nothing moves, nothing is
    // repainted.
    recorder.Clear();
    input.OnZoomAll();
    EXPECT_EQ(updates(), 0u);
    EXPECT_TRUE(Exactly(site.view.scale, fitted.scale));
    EXPECT_TRUE(Exactly(site.view.panX, fitted.panX));
}

TEST_F(ViewInputTest, ZoomAllLeavesTheViewWhenNoObjectReportsExtents)
{
    document.AddObject(new CEntityRecord());
    site.view = ViewScalePan{3.0, 4.0, 5.0};
    input.OnZoomAll();
    EXPECT_TRUE(Exactly(site.view.scale, 3.0));
    EXPECT_TRUE(Exactly(site.view.panX, 4.0));
    EXPECT_TRUE(Exactly(site.view.panY, 5.0));
}

} // namespace
