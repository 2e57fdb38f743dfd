// The selection's part of the tool layer: highlighted records in phase 1
// at the root, and grip markers at the grip points of selected objects,
// with the hovered or dragged grip's own marker.
#include <gtest/gtest.h>

#include "host/document/command_engine.h"
#include "host/document/host_entity_set.h"
#include "host/view/selection_drawing.h"
#include "host/view/tests/view_test_support.h"
#include "host/view/view_tool_state.h"
#include "igeometry.h"
#include "objectmodel/entity_defaults.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/selection_set_object.h"

namespace {

// Draws one line and offers two grip points.
class GrippedLine : public CCountedObject<CEntityOperationsNotOffered<IGeometryEntity>, IID_IObjectBase,
                                          IID_IEntityBase, IID_IGeometryEntity> {
public:
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID*, IID*) override { return E_NOTIMPL; }
    // The first test expects two Vertex calls in phase 1, matching this line's two ends.
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext* context) override
    {
        CVector3 from(0.0, 0.0, 0.0);
        CVector3 to(10.0, 0.0, 0.0);
        return context->DrawLine(&from, &to);
    }
    // The grips lie on the line's ends; the one at x = 10 is the second Pixels call in the first
    // test and the marker that markerAt10 looks for.
    HRESULT STDMETHODCALLTYPE GetGripPoints(IPointList* points) override
    {
        CVector3 a(0.0, 0.0, 0.0);
        CVector3 b(10.0, 0.0, 0.0);
        points->Add(&a);
        points->Add(&b);
        return S_OK;
    }
};

// The entity is added and selected before anything is drawn, so DrawSelection finds it as the
// document's only selected record.
TEST(SelectionDrawingTest, SelectedRecordsAndTheirGripsAreDrawnInPhaseOneAtTheRoot)
{
    ViewDocumentFixture fixture;
    RecordingGl gl;
    TestView view(gl);
    IEntityRecord* record = NewHolder(static_cast<IEntityBase*>(new GrippedLine()));
    fixture.document.AddObject(record);
    fixture.document.SelectionHandler().Select(record);
    // DrawSelection draws through the view's transform, graphics context and the recording GL
    // carried by this state.
    ViewToolState state;
    state.transform = &view.transform;
    state.graphics = &view.context;
    state.gl = &gl;

    struct Case {
        const char* name;
        int phase;
        bool drawn;
    };
    // Only phase 1 draws the selection; phases 0 and 2 must leave no Vertex or Pixels calls.
    const Case cases[] = {{"phase 0", 0, false}, {"phase 1", 1, true}, {"phase 2", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that each count covers one DrawSelection call.
        gl.calls.clear();
        DrawSelection(fixture.document, state, c.phase);
        EXPECT_EQ(gl.Only({"Vertex"}).size(), c.drawn ? 2u : 0u);
        EXPECT_EQ(gl.Only({"Pixels"}).size(), c.drawn ? 2u : 0u);
    }
    gl.calls.clear();
    DrawSelection(fixture.document, state, 1);
    // Drawing is bracketed by two depth-function changes: GL_LEQUAL, which also passes fragments
    // at equal depth, then GL_LESS set back.
    const auto depth = gl.Only({"DepthFunc"});
    ASSERT_EQ(depth.size(), 2u);
    EXPECT_EQ(depth[0].args[0], GL_LEQUAL);
    EXPECT_EQ(depth[1].args[0], GL_LESS);
    const auto pixels = gl.Only({"Pixels"});
    // Of each Pixels call, args[0] is checked against the grip's x and args[3] and args[4] against
    // the marker offsets.
    EXPECT_DOUBLE_EQ(pixels[1].args[0], 10.0);
    EXPECT_DOUBLE_EQ(pixels[1].args[3], kGripMarkerOffsetX);
    EXPECT_DOUBLE_EQ(pixels[1].args[4], kGripMarkerOffsetY);

    // While a command runs the selection is not drawn.
    fixture.document.PushLevel(0, nullptr);
    gl.calls.clear();
    DrawSelection(fixture.document, state, 1);
    // Not even the depth-function changes are issued.
    EXPECT_TRUE(gl.calls.empty());
}

TEST(SelectionDrawingTest, AHoveredGripIsMarkedOverTheRestingOnesAndADraggedOneAlone)
{
    ViewDocumentFixture fixture;
    RecordingGl gl;
    TestView view(gl);
    CNuvexDoc& document = fixture.document;
    CHostEntitySet& handler = document.SelectionHandler();
    IEntityRecord* record = NewHolder(static_cast<IEntityBase*>(new GrippedLine()));
    document.AddObject(record);
    handler.Select(record);
    // With grips shown, the markers appear among the document's command objects, where markerAt10
    // searches for them.
    handler.ShowGrips();
    ViewToolState state;
    state.transform = &view.transform;
    state.graphics = &view.context;
    state.gl = &gl;
    // The marker record of the grip at (10, 0, 0); every pick of a grip
    // shows the markers anew.
    auto markerAt10 = [&document]() -> IEntityRecord* {
        // Each entry must be a record whose object is an IPoint3 at (10, 0, 0); nullptr when none
        // is, which the ASSERT in the loop turns into a failure.
        for (const CommandObjectEntry& entry : document.GetCommandObjects()) {
            ComPtr<IEntityRecord> shown;
            IUnknown* object = nullptr;
            ComPtr<IPoint3> point;
            CVector3 position;
            if (SUCCEEDED(entry.object->QueryInterface(IID_IEntityRecord, shown.ReceiveVoid())) &&
                SUCCEEDED(shown->GetObject(&object)) && object != nullptr &&
                SUCCEEDED(object->QueryInterface(IID_IPoint3, point.ReceiveVoid())) &&
                SUCCEEDED(point->GetPosition(&position)) && position == CVector3(10.0, 0.0, 0.0)) {
                return shown.Get();
            }
        }
        return nullptr;
    };
    // The pictures are compared by address with what the GL recorded, so each kind of marker must
    // come from the same storage on every call.
    const unsigned char* const resting = GripMarkerPicture(kGripBitmap).data();
    const unsigned char* const hovered = GripMarkerPicture(kGripHoveredBitmap).data();
    const unsigned char* const dragged = GripMarkerPicture(kGripDraggedBitmap).data();

    struct MarkerStep {
        const char* name;
        // The pick of the marker before the drawing: none, a hover, a click.
        LONG final;
        std::vector<const unsigned char*> pictures;
        std::vector<double> xs;
    };
    // The steps run in order on one handler, so the click acts on the state the hover left:
    // resting markers at 0 and 10, then a hovered marker drawn last over the grip at 10, then only
    // the dragged marker.
    const MarkerStep kSteps[] = {
        {"at rest", -1, {resting, resting}, {0.0, 10.0}},
        {"hovered", 0, {resting, resting, hovered}, {0.0, 10.0, 10.0}},
        {"dragged", 1, {dragged}, {10.0}},
    };
    for (const MarkerStep& step : kSteps) {
        SCOPED_TRACE(step.name);
        if (step.final >= 0) {
            IEntityRecord* marker = markerAt10();
            ASSERT_NE(marker, nullptr);
            // The pick set holds just the marker's id; as in the view's picks, the event value is
            // the address of an ISelectionSet pointer.
            CSelectionSetObject picked;
            picked.Add(ObjectIdOf(marker));
            ISelectionSet* pointer = &picked;
            LONG result = 0;
            handler.OnEvent(command_event::kPickB, &pointer, step.final, 1, &result);
        }
        gl.calls.clear();
        // Pictures are cleared too, since each step compares the whole list.
        gl.pictures.clear();
        DrawSelection(document, state, 1);
        EXPECT_EQ(gl.pictures, step.pictures);
        const auto pixels = gl.Only({"Pixels"});
        ASSERT_EQ(pixels.size(), step.xs.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            EXPECT_DOUBLE_EQ(pixels[i].args[0], step.xs[i]);
            EXPECT_DOUBLE_EQ(pixels[i].args[3], kGripMarkerOffsetX);
            EXPECT_DOUBLE_EQ(pixels[i].args[4], kGripMarkerOffsetY);
        }
    }
}

TEST(SelectionDrawingTest, GripMarkersWithoutPicturesAreDrawnByTheView)
{
    const auto& rest = GripMarkerPicture(kGripBitmap);
    const auto& dragged = GripMarkerPicture(kGripDraggedBitmap);
    // A hollow square at rest: edge opaque, centre clear; dragging fills red.
    const size_t centre = static_cast<size_t>((3 * kGripMarkerSide + 3) * 4);
    EXPECT_EQ(rest[3], 255);
    EXPECT_EQ(rest[centre + 3], 0);
    EXPECT_EQ(dragged[centre + 3], 255);
    // Byte 0 of the dragged centre pixel holds the red fill.
    EXPECT_GT(dragged[centre], 200);
}

} // namespace
