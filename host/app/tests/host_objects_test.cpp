// The host objects that add-ins borrow, in the running program with a
// drawing and its view: the document's and the view's operations with good
// and bad arguments, their events, and their lives, which no balanced or
// unbalanced AddRef/Release of a borrower ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/app/nuvex_app.h"
#include "host/app/tests/program_folder_support.h"
#include "host/document/nuvex_doc.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/tests/recording_sink.h"
#include "host/view/nuvex_view.h"
#include "host/view/view_commands.h"
#include "imodelobject.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/id_group_object.h"
#include "objectmodel/plane_object.h"
#include "objectmodel/vector3.h"

namespace {

// A class id that neither the host nor its object factory knows; it is used both as an interface
// to ask the factory for and as a class to create, to show the two different failure answers.
constexpr GUID kUnknownClass = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

// Starts the program with its default drawing and keeps plain pointers to that drawing's host
// document and first view, taken without AddRef; TearDown ends the program explicitly, so the
// recorder and any sink that uses it are still alive while the program shuts down.
class HostObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program = std::make_unique<RunningProgram>();
        ASSERT_TRUE(program->Start());
        document = program->ActiveDocument();
        ASSERT_NE(document, nullptr);
        host = document->GetHostDocument();
        IHostView* first = nullptr;
        // The view pointer is kept without a matching Release; the first test shows that the
        // host's objects stay usable whatever their borrowers do with the count.
        ASSERT_EQ(host->GetFirstView(&first), S_OK);
        ASSERT_NE(first, nullptr);
        view = first;
    }
    void TearDown() override { program.reset(); }
    // Assumes that the document's first view is a CNuvexView: the cast's result is dereferenced
    // without a check.
    CNuvexView& ViewWindow()
    {
        POSITION position = document->GetFirstViewPosition();
        return *dynamic_cast<CNuvexView*>(document->GetNextView(position));
    }
    // Reads dblVal whatever vt says; it is only applied to the view variables, which are doubles,
    // as variable 14 is shown to be.
    static double Number(const VARIANT& value) { return value.dblVal; }
    // Axis 0 gives x and 1 gives y; any other value falls through to z.
    static double Component(const CVector3& v, int axis)
    {
        return axis == 0 ? v.x.GetValue() : (axis == 1 ? v.y.GetValue() : v.z.GetValue());
    }

    TestProgramFolder folder;
    std::unique_ptr<RunningProgram> program;
    CNuvexDoc* document = nullptr;
    IHostDocument* host = nullptr;
    IHostView* view = nullptr;
    nuvex::user::testing::MessageRecorder recorder;
};

// Each lent object is asked for its own interface, then released twice more than it was
// referenced, and must still answer QueryInterface and its own calls.
TEST_F(HostObjectsTest, BorrowersReleasesNeverEndTheHostsObjects)
{
    IHostApplication* application = nullptr;
    ASSERT_EQ(host->GetApplication(&application), S_OK);
    struct Lent {
        const char* name;
        IUnknown* object;
        IID iid;
    };
    const Lent lent[] = {
        {"application", application, IID_IHostApplication},
        {"document", host, IID_IHostDocument},
        {"view", view, IID_IHostView},
    };
    for (const Lent& object : lent) {
        SCOPED_TRACE(object.name);
        IUnknown* asked = nullptr;
        // Asking for the object's own interface gives back the very same pointer.
        ASSERT_EQ(object.object->QueryInterface(object.iid, reinterpret_cast<void**>(&asked)), S_OK);
        EXPECT_EQ(asked, object.object);
        asked->Release();
        // Unbalanced: more releases than references.
        object.object->Release();
        object.object->Release();
        IUnknown* again = nullptr;
        EXPECT_EQ(object.object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&again)), S_OK);
        again->Release();
        // An interface it lacks gives E_NOINTERFACE and writes null into the out pointer.
        EXPECT_EQ(object.object->QueryInterface(IID_IAddin, reinterpret_cast<void**>(&again)), E_NOINTERFACE);
        EXPECT_EQ(again, nullptr);
    }
    // Still in use afterwards.
    LONG count = -1;
    EXPECT_EQ(host->GetObjectCount(&count), S_OK);
    double scale = 0.0;
    EXPECT_EQ(view->GetScale(&scale), S_OK);
    LONG variables = -1;
    EXPECT_EQ(application->GetVariableCount(&variables), S_OK);
    // There are 25 variables, indexed 0 to 24; this is why GetVariable(25) fails in the variables
    // test.
    EXPECT_EQ(variables, 25);
}

TEST_F(HostObjectsTest, ObjectsByIndexAreRefusedOutsideTheListsWithoutEffect)
{
    // One stored object and one temporary, so that index 0 is valid in both lists and index 1 is
    // just past their end.
    host->AddObject(new CEntityRecord(static_cast<IUnknown*>(new CIdGroupObject())));
    host->AddTemporary(static_cast<IUnknown*>(new CIdGroupObject()), 0, 0, 0);
    for (LONG index : {-1, 1, 1000}) {
        SCOPED_TRACE(index);
        // The out pointer is preset to a non-null value so that the check sees the host write null
        // on a refusal.
        IEntityRecord* holder = reinterpret_cast<IEntityRecord*>(0x1);
        EXPECT_EQ(host->GetObject(index, &holder), E_FAIL);
        EXPECT_EQ(holder, nullptr);
        IUnknown* temporary = reinterpret_cast<IUnknown*>(0x1);
        EXPECT_EQ(host->GetTemporary(index, &temporary), E_FAIL);
        EXPECT_EQ(temporary, nullptr);
        EXPECT_EQ(host->RemoveObjectAt(index), E_FAIL);
        EXPECT_EQ(host->ModifyObjectAt(index), E_FAIL);
        // RemoveTemporaryAt answers S_OK even for a bad index, yet the temporary count checked
        // below is still 1, so nothing is removed.
        EXPECT_EQ(host->RemoveTemporaryAt(index), S_OK);
    }
    LONG count = 0;
    host->GetObjectCount(&count);
    EXPECT_EQ(count, 1);
    host->GetTemporaryCount(&count);
    EXPECT_EQ(count, 1);
    IEntityRecord* holder = nullptr;
    EXPECT_EQ(host->GetObject(0, &holder), S_OK);
    EXPECT_NE(holder, nullptr);
}

TEST_F(HostObjectsTest, CreateObjectGivesTheFactorysAnswerAndNoObjectOnFailure)
{
    ComPtr<IUnknown> object;
    // The factory class with an interface it has gives S_OK and a non-null object.
    EXPECT_EQ(host->CreateObject(CLSID_HostObjectFactory, IID_IModelObject, object.ReceiveVoid()), S_OK);
    ASSERT_TRUE(object);
    object.Reset();
    IUnknown* made = reinterpret_cast<IUnknown*>(0x1);
    // A known factory asked for an unknown interface gives E_NOINTERFACE, while an unknown class
    // gives E_FAIL; both leave null in the out pointer.
    EXPECT_EQ(host->CreateObject(CLSID_HostObjectFactory, kUnknownClass, reinterpret_cast<void**>(&made)),
              E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);
    made = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(host->CreateObject(kUnknownClass, IID_IModelObject, reinterpret_cast<void**>(&made)), E_FAIL);
    EXPECT_EQ(made, nullptr);
}

TEST_F(HostObjectsTest, VariablesAreWrittenOnlyWithTheirOwnType)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = 0;
    // Variable 14 holds a double, so a VT_UI1 is refused; reading it back still gives a VT_R8 of
    // -1.0.
    EXPECT_EQ(host->SetVariable(14, value), E_FAIL);
    VARIANT read;
    ASSERT_EQ(host->GetVariable(14, &read), S_OK);
    EXPECT_EQ(read.vt, VT_R8);
    EXPECT_DOUBLE_EQ(read.dblVal, -1.0);
    // Osnap, on the other hand, takes the VT_UI1 and reads back its byte as 0.
    EXPECT_EQ(host->SetVariableByName("Osnap", value), S_OK);
    ASSERT_EQ(host->GetVariableByName("Osnap", &read), S_OK);
    EXPECT_EQ(read.bVal, 0);
    EXPECT_EQ(host->GetVariable(25, &read), E_FAIL);
    EXPECT_EQ(host->SetVariableByName("Nothing", value), E_FAIL);
}

TEST_F(HostObjectsTest, TheDocumentsSinksHearItsEventsAndAddinsHaveTheirOwnPoints)
{
    RecordingSink sink(recorder, "document");
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(host->GetEventConnectionPoint(point.Receive()), S_OK);
    ASSERT_TRUE(point);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
    // The first sink advised on the document's point gets cookie 101.
    EXPECT_EQ(cookie, 101u);
    // A committed change, its undo and its redo.
    host->AddObject(new CEntityRecord(static_cast<IUnknown*>(new CIdGroupObject())));
    document->CommitUndoStep();
    document->OnEditUndo();
    document->OnEditRedo();
    using nuvex::user::testing::Called;
    EXPECT_TRUE(recorder.Matches(
        {Called("document", "Invoke", 2), Called("document", "Invoke", 2), Called("document", "Invoke", 2)}));
    ComPtr<IConnectionPoint> addinPoint;
    // 0x5 stands for an add-in that was never loaded; it is handed the document's main point
    // rather than a point of its own.
    ASSERT_EQ(host->GetAddinConnectionPoint(reinterpret_cast<IAddin*>(0x5), addinPoint.Receive()), S_OK);
    // An add-in that is not loaded gets the main point.
    EXPECT_EQ(addinPoint.Get(), point.Get());
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST_F(HostObjectsTest, ViewsPanesAndThePopupMenu)
{
    EXPECT_EQ(host->HasView(), S_OK);
    EXPECT_EQ(host->HasView2(), S_OK);
    // No add-in registered a pane group.
    LONG item = 5;
    // On failure GetActivePane overwrites the preset 5 with -1.
    EXPECT_EQ(host->GetActivePane(0, &item), E_FAIL);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(host->ShowPane(0, 0), E_FAIL);
    EXPECT_EQ(host->ShowPane(-1, 0), E_FAIL);
    IUnknown* pane = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(host->GetPaneObject(0, 0, &pane), E_FAIL);
    EXPECT_EQ(pane, nullptr);
    // The popup's items are numbered from 1 in the view's commands.
    EXPECT_EQ(host->CreatePopupMenu(), S_OK);
    EXPECT_EQ(host->AddPopupMenuItem(nullptr, MF_STRING, 42, "First"), S_OK);
    EXPECT_EQ(host->AddPopupMenuItem(nullptr, MF_STRING, 43, "Second"), S_OK);
    ASSERT_EQ(document->GetPopupItemCount(), 2u);
    // GetPopupItemId takes a position counted from 0: position 1 is the second item added, whose
    // id is 43.
    EXPECT_EQ(document->GetPopupItemId(1), 43u);
    EXPECT_EQ(host->DestroyPopupMenu(), S_OK);
    EXPECT_EQ(document->GetPopupItemCount(), 0u);
    // A second destroy, with no popup left, still answers S_OK.
    EXPECT_EQ(host->DestroyPopupMenu(), S_OK);
}

TEST_F(HostObjectsTest, TheWorkPlaneBuildsAnOrthonormalFrameWhereverThePlaneLies)
{
    // Planes come to the host counted, as an add-in makes them.
    const ComPtr<CPlaneObject> plane = ComPtr<CPlaneObject>::Share(new CPlaneObject());
    CVector3 origin(0.0, 0.0, 5.0);
    // The normal (0,0,2) is not of unit length; the frame's Z axis comes out as (0,0,1), which
    // shows the host normalizes it.
    CVector3 normal(0.0, 0.0, 2.0);
    plane->SetOrigin(&origin);
    plane->SetNormal(&normal);
    ASSERT_EQ(host->SetWorkPlane(plane.Get()), S_OK);
    const CCoordSystemObject& frame = document->UserFrame();
    EXPECT_NEAR(frame.GetOriginValue().z.GetValue(), 5.0, 1e-12);
    EXPECT_NEAR(frame.GetZAxisValue().z.GetValue(), 1.0, 1e-12);
    // The X axis lies across the normal although the plane is off the origin.
    EXPECT_NEAR(frame.GetXAxisValue().Dot(frame.GetZAxisValue()).GetValue(), 0.0, 1e-12);
    EXPECT_NEAR(frame.GetXAxisValue().Length().GetValue(), 1.0, 1e-12);
    EXPECT_NEAR(frame.GetYAxisValue().Dot(frame.GetXAxisValue()).GetValue(), 0.0, 1e-12);
    const ComPtr<CPlaneObject> read = ComPtr<CPlaneObject>::Share(new CPlaneObject());
    // GetWorkPlane fills a plane object that the caller supplies; the origin read back has z = 5.
    ASSERT_EQ(host->GetWorkPlane(read.Get()), S_OK);
    CVector3 readOrigin;
    read->GetOrigin(&readOrigin);
    EXPECT_NEAR(readOrigin.z.GetValue(), 5.0, 1e-12);
    // A tilted plane: the Y axis is Z x X.
    CVector3 tilted(1.0, 1.0, 1.0);
    plane->SetNormal(&tilted);
    ASSERT_EQ(host->SetWorkPlane(plane.Get()), S_OK);
    const CVector3 y = frame.GetZAxisValue().Cross(frame.GetXAxisValue());
    EXPECT_NEAR((y - frame.GetYAxisValue()).Length().GetValue(), 0.0, 1e-9);
    EXPECT_NEAR(frame.GetXAxisValue().Dot(frame.GetZAxisValue()).GetValue(), 0.0, 1e-12);
}

// A group becomes the active object; another object is kept as the active
// object and told nothing (it used to be refused with E_NOINTERFACE); null
// clears both.
TEST_F(HostObjectsTest, TheActiveObjectIsAGroupOrAnyOtherObject)
{
    const ComPtr<CIdGroupObject> group = ComPtr<CIdGroupObject>::Share(new CIdGroupObject());
    EXPECT_EQ(host->SetActiveObject(static_cast<IIdGroup*>(group.Get())), S_OK);
    IUnknown* active = nullptr;
    EXPECT_EQ(host->GetActiveObject(&active), S_OK);
    // GetActiveObject gives back exactly the IIdGroup pointer that was set.
    EXPECT_EQ(active, static_cast<IIdGroup*>(group.Get()));

    const ComPtr<CPlaneObject> notAGroup = ComPtr<CPlaneObject>::Share(new CPlaneObject());
    // The plane is passed as an IUnknown through its IPlaneEx base, and the same pointer is
    // expected back.
    IUnknown* plane = static_cast<IPlaneEx*>(notAGroup.Get());
    EXPECT_EQ(host->SetActiveObject(plane), S_OK);
    EXPECT_EQ(host->GetActiveObject(&active), S_OK);
    EXPECT_EQ(active, plane);
    // A group set later takes over from the object.
    EXPECT_EQ(host->SetActiveObject(static_cast<IIdGroup*>(group.Get())), S_OK);
    EXPECT_EQ(host->GetActiveObject(&active), S_OK);
    EXPECT_EQ(active, static_cast<IIdGroup*>(group.Get()));
    EXPECT_EQ(host->SetActiveObject(plane), S_OK);
    // Setting the plain object and then null leaves no active object, so the getter answers S_OK
    // with null.
    EXPECT_EQ(host->SetActiveObject(nullptr), S_OK);
    EXPECT_EQ(host->GetActiveObject(&active), S_OK);
    EXPECT_EQ(active, nullptr);
}

// Slot 7 asks whether the line through two points meets a tracking line:
// the three axis lines through the origin are there from the start, and a
// tracking point adds three more through it.
TEST_F(HostObjectsTest, HitsTrackingLineTestsTheLineAgainstTheTrackingLines)
{
    // Refresh comes first; the tracked point (5,5,5) then adds lines parallel to X, Y and Z
    // through it, giving six lines in all.
    document->SnapEngine().Refresh();
    CVector3 tracked(5.0, 5.0, 5.0);
    ASSERT_EQ(host->AddTrackingPoint(&tracked), S_OK);
    struct Case {
        const char* name;
        CVector3 a;
        CVector3 b;
        LONG hit;
    };
    // Example of a miss: (1,1,1)-(2,1,1) runs along X at y = 1, z = 1, so it is parallel to the X
    // lines and skew to both the Y lines (z ≠ 0, z ≠ 5) and the Z lines (y ≠ 0, y ≠ 5). When a
    // equals b, the case tests whether that single point lies on a line.
    const Case cases[] = {
        {"crosses the Y axis in the XY plane", CVector3(1, 1, 0), CVector3(2, 1, 0), 1},
        {"skew to every line", CVector3(1, 1, 1), CVector3(2, 1, 1), 0},
        {"the X line through the tracked point itself", CVector3(0, 5, 5), CVector3(1, 5, 5), 1},
        {"parallel to the X lines, on none", CVector3(0, 2, 3), CVector3(1, 2, 3), 0},
        {"through the tracked point", CVector3(5, 5, 5), CVector3(7, 9, 11), 1},
        {"one point on the Z axis", CVector3(0, 0, 4), CVector3(0, 0, 4), 1},
        {"one point on no line", CVector3(1, 2, 3), CVector3(1, 2, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVector3 a = c.a;
        CVector3 b = c.b;
        LONG hit = -1;
        EXPECT_EQ(host->HitsTrackingLine(&a, &b, &hit), S_OK);
        EXPECT_EQ(hit, c.hit);
    }
    CVector3 a(0, 0, 0);
    LONG hit = 0;
    // A null first point is refused with E_POINTER.
    EXPECT_EQ(host->HitsTrackingLine(nullptr, &a, &hit), E_POINTER);
}

TEST_F(HostObjectsTest, TheViewsScaleOffsetsAndWindow)
{
    // Stored as given: only the wheel clamps the scale.
    EXPECT_EQ(view->SetScale(1e9), S_OK);
    double scale = 0.0;
    EXPECT_EQ(view->GetScale(&scale), S_OK);
    // The scale of 1e9 is read back unchanged.
    EXPECT_DOUBLE_EQ(scale, 1e9);
    EXPECT_EQ(view->SetOffset(3.0, -4.0), S_OK);
    double x = 0.0;
    double y = 0.0;
    view->GetOffsetX(&x);
    view->GetOffsetY(&y);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, -4.0);
    HWND window = nullptr;
    EXPECT_EQ(view->GetWindow(&window), S_OK);
    EXPECT_EQ(window, ViewWindow().GetSafeHwnd());
    IHostDocument* owner = nullptr;
    EXPECT_EQ(view->GetDocument(&owner), S_OK);
    EXPECT_EQ(owner, host);
    IHostApplication* application = nullptr;
    EXPECT_EQ(view->GetApplication(&application), S_OK);
    EXPECT_EQ(application, program->App().HostApplication());
    IGraphicsContext* context = nullptr;
    EXPECT_EQ(view->GetGraphicsContext(&context), S_OK);
    EXPECT_NE(context, nullptr);
    uint32_t reserved = 7;
    EXPECT_EQ(view->Reserved6(&reserved), S_OK);
    // Reserved6 writes 0 over the preset 7.
    EXPECT_EQ(reserved, 0u);
    // Outside a paint nothing is drawn.
    EXPECT_EQ(view->DrawBitmap(nullptr, 0, 0, 0, 0, 0, 0), S_OK);
}

TEST_F(HostObjectsTest, TheViewsOrientationGoesIntoTheViewVariables)
{
    struct Row {
        const char* name;
        CVector3 viewDirection;
        CVector3 right;
        CVector3 expectedRight;
    };
    // The view direction goes into variables 12 to 14 after being normalized, and the right vector
    // goes into 15 to 17. A right vector with a part along the view, such as (1,1,0) against
    // (0,-1,0), loses that part and becomes (1,0,0). A right vector along the view, or a zero one,
    // is replaced: by (1,0,0) when looking from above, and by (0,1,0) when looking along X.
    const Row rows[] = {
        {"from_above", CVector3(0.0, 0.0, -1.0), CVector3(1.0, 0.0, 0.0), CVector3(1.0, 0.0, 0.0)},
        {"right_made_perpendicular", CVector3(0.0, -1.0, 0.0), CVector3(1.0, 1.0, 0.0), CVector3(1.0, 0.0, 0.0)},
        {"right_along_the_view", CVector3(0.0, 0.0, -2.0), CVector3(0.0, 0.0, 3.0), CVector3(1.0, 0.0, 0.0)},
        {"zero_right", CVector3(1.0, 0.0, 0.0), CVector3(0.0, 0.0, 0.0), CVector3(0.0, 1.0, 0.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CVector3 direction = row.viewDirection;
        CVector3 right = row.right;
        ASSERT_EQ(view->SetViewOrientation(&direction, &right), S_OK);
        VARIANT value;
        CVector3 unit = row.viewDirection;
        unit.Normalize();
        for (int axis = 0; axis < 3; ++axis) {
            ASSERT_EQ(host->GetVariable(12 + axis, &value), S_OK);
            EXPECT_NEAR(Number(value), Component(unit, axis), 1e-9) << "view " << axis;
            ASSERT_EQ(host->GetVariable(15 + axis, &value), S_OK);
            EXPECT_NEAR(Number(value), Component(row.expectedRight, axis), 1e-9) << "right " << axis;
        }
    }
    CVector3 zero;
    CVector3 right(1.0, 0.0, 0.0);
    // A zero view direction cannot be normalized and is refused with E_INVALIDARG.
    EXPECT_EQ(view->SetViewOrientation(&zero, &right), E_INVALIDARG);
}

TEST_F(HostObjectsTest, TheViewsPointsAndTrackingLines)
{
    {
        ComPtr<IConnectionPoint> main;
        ASSERT_EQ(view->GetEventConnectionPoint(main.Receive()), S_OK);
        ASSERT_TRUE(main);
        ComPtr<IConnectionPoint> stranger;
        ASSERT_EQ(view->GetAddinConnectionPoint(reinterpret_cast<IAddin*>(0x5), stranger.Receive()), S_OK);
        // The view, like the document, hands an unknown add-in its main point.
        EXPECT_EQ(stranger.Get(), main.Get());
        ComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(main->GetConnectionPointContainer(container.Receive()), S_OK);
        // The view's points belong to the view window's EventSource.
        EXPECT_EQ(container.Get(), &ViewWindow().EventSource());
    }

    const size_t before = document->SnapEngine().TrackingLines().size();
    CVector3 point(1.0, 2.0, 0.0);
    CVector3 direction(1.0, 0.0, 0.0);
    EXPECT_EQ(view->AddTrackingLine(&point, &direction, 0), S_OK);
    // Adding the same line a second time does not grow the snap engine's list: two additions give
    // one more line.
    EXPECT_EQ(view->AddTrackingLine(&point, &direction, 0), S_OK);
    EXPECT_EQ(document->SnapEngine().TrackingLines().size(), before + 1);
}

// The context menu is built while the first add-in record has no add-in object; the test add-in
// that follows it must still be told about the menu, and exactly once.
TEST(ContextMenu, EveryAddinObjectHearsOfItWhateverRecordsWithoutOneStandBefore)
{
    TestProgramFolder folder;
    // The component's record comes first and has no add-in object.
    folder.AddEntityComponent();
    TestAddinModule addin(folder.AddTestAddin("testaddin"));
    addin.Reset();
    RunningProgram program;
    ASSERT_TRUE(program.Start());
    ASSERT_EQ(program.App().AddinRecords().size(), 2u);
    ASSERT_EQ(program.App().AddinRecords()[0].addin, nullptr);
    CNuvexDoc* document = program.ActiveDocument();
    ASSERT_NE(document, nullptr);
    CNewMenu menu;
    BuildViewContextMenu(*document, menu);
    const std::vector<std::string> log = addin.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "testaddin.so context menu"), 1);
}

} // namespace
