// The OpenGL window's paint through a recorder: the order of the scene's
// phases and the OpenGL state around them, the projection it loads, and
// that every way out restores the previous context and frees its own.
#include <gtest/gtest.h>

#include "host/document/tests/document_test_support.h"
#include "host/view/gl_window_paint.h"
#include "host/view/tests/gl_recorder.h"
#include "objectmodel/entity_defaults.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Delivered;
using nuvex::user::testing::Expect;

// Records the scene's calls as the object "scene" on the OpenGL recorder's
// recorder, so that they interleave with the OpenGL calls.
class LoggingScene : public IPaintScene {
public:
    // The scene holds the same recorder as the GL recorder. Its rows therefore fall between the
    // OpenGL rows in one log, and that recorder must outlive the scene.
    explicit LoggingScene(nuvex::user::testing::MessageRecorder& recorder) : m_recorder(recorder) {}
    void DrawToolLayer(int32_t phase, int32_t kind) override { m_recorder.Call("scene", "DrawToolLayer", phase, kind); }
    void DrawObjects() override { m_recorder.Call("scene", "DrawObjects"); }
    void DrawCommandObjects() override { m_recorder.Call("scene", "DrawCommandObjects"); }
    void DrawPreview() override { m_recorder.Call("scene", "DrawPreview"); }

private:
    nuvex::user::testing::MessageRecorder& m_recorder;
};

// Rows of the OpenGL calls and the scene's.
template <typename... Args>
Expect Gl(const char* method, const Args&... args)
{
    return Called("gl", method, args...);
}
template <typename... Args>
Expect Scene(const char* method, const Args&... args)
{
    return Called("scene", method, args...);
}

// The member order matters: gl is declared first, so it exists before setup and scene take
// references to it and its recorder.
struct PaintFixture {
    PaintFixture()
    {
        // A 400 by 200 client area gives the aspect ratio 2 and the viewport seen in the first
        // test.
        view.clientWidth = 400;
        view.clientHeight = 200;
        // The low byte is red: 0xFF becomes 1, 0x66 / 255 becomes 0.4 (green) and 0x33 / 255
        // becomes 0.2 (blue), giving the ClearColor(1, 0.4, 0.2, 0) row.
        view.background = 0x3366FF;
        view.scale = 2.0;
        // Row 3 holds the pan, which comes back as elements 12 and 13 (5 and -7) of the third
        // multiplied matrix.
        view.translation(3, 0) = CReal(5.0);
        view.translation(3, 1) = CReal(-7.0);
        view.orientation.SetRotationZ(CReal(0.5));
    }
    // The kind passed here reappears as the second argument of every DrawToolLayer row.
    PaintOutcome Paint(int32_t kind = 1) { return PaintGLWindow(setup, window, view, scene, kind); }

    GLRecorder gl;
    CViewGLContext setup{gl};
    HWND window = reinterpret_cast<HWND>(0x99);
    PaintViewState view;
    LoggingScene scene{gl.recorder};
};

// Kind 2 is used here so that it is distinguishable from the default of 1 in the DrawToolLayer
// rows. Tool layers 0, 1 and 2 are drawn under LESS, while objects, command objects and the
// preview are drawn under LEQUAL. The matrix mode read by GetIntegerv is restored just before
// Finish.
TEST(GLWindowPaintTest, DrawsThePhasesInOrderWithTheirDepthFunctions)
{
    PaintFixture f;
    EXPECT_EQ(f.Paint(2), PaintOutcome::Drawn);
    const std::vector<Expect> expected = {
        Gl("GetCurrentDC"),
        Gl("GetCurrentContext"),
        Gl("GetDC"),
        Gl("ChoosePixelFormat", "dc", "size 40", "version 1", "flags 0x25", "type 0", "colour 24", "depth 32"),
        Gl("SetPixelFormat", "dc", 7),
        Gl("CreateContext", "dc"),
        Gl("MakeCurrent", "dc", "rc"),
        Gl("ClearColor", 0, 0, 0, 0),
        Gl("ClearDepth", 1),
        Gl("Enable", "DEPTH_TEST"),
        Gl("Viewport", 0, 0, 400, 200),
        Gl("MatrixMode", "PROJECTION"),
        Gl("LoadIdentity"),
        Gl("MatrixMode", "MODELVIEW"),
        Gl("LoadIdentity"),
        Gl("ClearColor", 1, 0.4, 0.2, 0),
        Gl("Clear", "COLOR|DEPTH"),
        Gl("GetIntegerv", "MATRIX_MODE"),
        Gl("MatrixMode", "PROJECTION"),
        Gl("LoadMatrixd"),
        Gl("MultMatrixd"),
        Gl("MultMatrixd"),
        Gl("MultMatrixd"),
        Gl("MatrixMode", "MODELVIEW"),
        Gl("LoadIdentity"),
        Gl("Enable", "LIGHTING"),
        Gl("LightModelf", "LIGHT_MODEL_TWO_SIDE", 1),
        Gl("LightModelf", "LIGHT_MODEL_LOCAL_VIEWER", 1),
        Gl("LightModelfv", "LIGHT_MODEL_AMBIENT", 0.2, 0.2, 0.2, 1),
        Gl("Enable", "LIGHT0"),
        Gl("Lightfv", "LIGHT0", "AMBIENT", 0.4, 0.4, 0.4, 1),
        Gl("Lightfv", "LIGHT0", "DIFFUSE", 0.7, 0.7, 0.7, 1),
        Gl("Lightfv", "LIGHT0", "POSITION", 0.348155, 0.348155, 0.870388, 0),
        Gl("Enable", "COLOR_MATERIAL"),
        Gl("LoadMatrixd"),
        Gl("Enable", "DEPTH_TEST"),
        Gl("DepthFunc", "LESS"),
        Scene("DrawToolLayer", 0, 2),
        Gl("DepthFunc", "LEQUAL"),
        Scene("DrawObjects"),
        Gl("DepthFunc", "LESS"),
        Scene("DrawToolLayer", 1, 2),
        Gl("DepthFunc", "LEQUAL"),
        Scene("DrawCommandObjects"),
        Gl("DepthFunc", "LESS"),
        Gl("DepthFunc", "LEQUAL"),
        Scene("DrawPreview"),
        Gl("DepthFunc", "LESS"),
        Scene("DrawToolLayer", 2, 2),
        Gl("Disable", "LINE_STIPPLE"),
        Gl("MatrixMode", "TEXTURE"),
        Gl("Finish"),
        Gl("SwapBuffers", "dc"),
        Gl("MakeCurrent", "old-dc", "old-rc"),
        Gl("DeleteContext", "rc"),
        Gl("ReleaseDC", "dc"),
    };
    EXPECT_TRUE(f.gl.recorder.Matches(expected));
    // After a successful paint the context fields are cleared, but the viewport size stays
    // recorded.
    EXPECT_EQ(f.setup.GetRenderingContext(), nullptr);
    EXPECT_EQ(f.setup.GetDeviceContext(), nullptr);
    EXPECT_EQ(f.setup.GetViewportWidth(), 400);
    EXPECT_EQ(f.setup.GetViewportHeight(), 200);
}

// Five matrices reach GL: the projection is loaded and three more are multiplied onto it, then the
// orientation is loaded later in modelview.
TEST(GLWindowPaintTest, LoadsTheViewsProjectionAndOrientationAsRowVectorMatrices)
{
    PaintFixture f;
    f.Paint();
    ASSERT_EQ(f.gl.matrices.size(), 5u);
    // Projection scale: diag(1, width / height, 0.005, 1), kept in the view.
    const std::vector<double> projection = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0.005, 0, 0, 0, 0, 1};
    EXPECT_EQ(f.gl.matrices[0], projection);
    EXPECT_TRUE(Exactly(f.view.projectionScale(1, 1).GetValue(), 2.0));
    // Pixels to clip space: 2 * scale / width on the first three diagonal places.
    const std::vector<double> toClip = {0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 0.01, 0, 0, 0, 0, 1};
    EXPECT_EQ(f.gl.matrices[1], toClip);
    // The pan in row 3, then the depth flip, then the orientation.
    const std::vector<double> pan = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, -7, 0, 1};
    EXPECT_EQ(f.gl.matrices[2], pan);
    const std::vector<double> flip = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    EXPECT_EQ(f.gl.matrices[3], flip);
    double orientation[16];
    CopyMatrixToGL(f.view.orientation, orientation);
    EXPECT_EQ(f.gl.matrices[4], std::vector<double>(orientation, orientation + 16));
    // With row vectors, the sine of the Z rotation sits at row 0, column 1, which is index 1 of
    // the 16 elements.
    EXPECT_NEAR(orientation[1], std::sin(0.5), 1e-15);
}

// Each case switches on one failure and checks only the last rows of the log. Those rows must show
// the previous context restored and whatever was acquired freed. No device context means there is
// nothing to release, while a context that could not be made current is deleted before the
// restore.
TEST(GLWindowPaintTest, EveryFailureRestoresThePreviousContextAndFreesItsOwn)
{
    struct Case {
        const char* name;
        void (*arrange)(GLRecorder&);
        PaintOutcome outcome;
        bool drew;
        std::vector<Expect> tail;
    };
    const Case cases[] = {
        {"swap fails", [](GLRecorder& gl) { gl.failSwap = true; }, PaintOutcome::SwapFailed, true,
         {Gl("SwapBuffers", "dc"), Gl("MakeCurrent", "old-dc", "old-rc"), Gl("DeleteContext", "rc"),
          Gl("ReleaseDC", "dc")}},
        {"no device context", [](GLRecorder& gl) { gl.failGetDC = true; }, PaintOutcome::NoContext, false,
         {Gl("GetDC"), Gl("MakeCurrent", "old-dc", "old-rc")}},
        {"no pixel format", [](GLRecorder& gl) { gl.failChoose = true; }, PaintOutcome::NoContext, false,
         {Gl("MakeCurrent", "old-dc", "old-rc"), Gl("ReleaseDC", "dc")}},
        {"no rendering context", [](GLRecorder& gl) { gl.failCreate = true; }, PaintOutcome::NoContext, false,
         {Gl("CreateContext", "dc"), Gl("MakeCurrent", "old-dc", "old-rc"), Gl("ReleaseDC", "dc")}},
        {"context cannot be made current", [](GLRecorder& gl) { gl.failMakeCurrent = true; },
         PaintOutcome::NoContext, false,
         {Gl("MakeCurrent", "dc", "rc"), Gl("DeleteContext", "rc"), Gl("MakeCurrent", "old-dc", "old-rc"),
          Gl("ReleaseDC", "dc")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintFixture f;
        c.arrange(f.gl);
        EXPECT_EQ(f.Paint(), c.outcome);
        const std::vector<Delivered>& calls = f.gl.recorder.Log();
        ASSERT_GE(calls.size(), c.tail.size());
        // Copies the last N logged calls. The ASSERT above guarantees the log is at least that
        // long, so the subtraction stays inside the log.
        const std::vector<Delivered> tail(calls.end() - static_cast<std::ptrdiff_t>(c.tail.size()), calls.end());
        EXPECT_TRUE(f.gl.recorder.Matches(c.tail, tail));
        // Only the failed swap comes after the scene was drawn; every other failure stops before
        // DrawObjects.
        EXPECT_EQ(f.gl.Only({"DrawObjects"}).empty(), !c.drew);
        EXPECT_EQ(f.setup.GetRenderingContext(), nullptr);
    }
}

// A zero height still counts as Drawn and clears the window, but sets no viewport, loads no matrix
// and asks the scene for nothing.
TEST(GLWindowPaintTest, AnEmptyClientAreaClearsAndDrawsNothing)
{
    PaintFixture f;
    f.view.clientHeight = 0;
    EXPECT_EQ(f.Paint(), PaintOutcome::Drawn);
    EXPECT_TRUE(f.gl.Only({"DrawToolLayer", "DrawObjects", "LoadMatrixd", "Viewport"}).empty());
    EXPECT_TRUE(f.gl.recorder.Saw(Gl("Clear", "COLOR|DEPTH")));
}

// Destroying with no context records no GL call. A delete that fails keeps both the context and
// the device context, so a later destroy can try again. A null device context is refused by
// CreateGLContext.
TEST(ViewGLContextTest, DestroyKeepsAContextThatCouldNotBeDeleted)
{
    GLRecorder gl;
    CViewGLContext setup(gl);
    // Without a context only the fields are cleared.
    setup.DestroyGLContext();
    EXPECT_TRUE(gl.recorder.Matches({}));
    ASSERT_TRUE(setup.CreateGLContext(gl.windowDC));
    gl.failDelete = true;
    setup.DestroyGLContext();
    EXPECT_EQ(setup.GetRenderingContext(), gl.newContext);
    EXPECT_EQ(setup.GetDeviceContext(), gl.windowDC);
    gl.failDelete = false;
    setup.DestroyGLContext();
    EXPECT_EQ(setup.GetRenderingContext(), nullptr);
    EXPECT_FALSE(setup.CreateGLContext(nullptr));
}

// When both flags are set the result is 2, the same as the second flag alone, not 4 from the first
// flag.
TEST(ModifierKindTest, CtrlWinsOverShift)
{
    EXPECT_EQ(ModifierKindOf(false, false), 1);
    EXPECT_EQ(ModifierKindOf(true, false), 4);
    EXPECT_EQ(ModifierKindOf(false, true), 2);
    EXPECT_EQ(ModifierKindOf(true, true), 2);
}

// 0x0FFF and 0xFFFF both give all ones, while 0xF000 gives zero, so the top four input bits do not
// change these results. The top output byte is set only for the all-ones colour field.
TEST(ExpandColors444Test, DoublesEveryBitAndMarksOnlyWhite)
{
    const uint16_t in[] = {0x0FFF, 0x0001, 0x0F00, 0xF000, 0x0842, 0xFFFF};
    uint32_t out[6] = {};
    ExpandColors444(out, in, 6);
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0x00000003u);
    EXPECT_EQ(out[2], 0x00FF0000u);
    EXPECT_EQ(out[3], 0x00000000u);
    EXPECT_EQ(out[4], 0x00C0300Cu);
    EXPECT_EQ(out[5], 0xFFFFFFFFu);
}

// An entity that records its drawing under its name.
class NamedEntity : public CCountedObject<CEntityOperationsNotOffered<IGeometryEntity>, IID_IObjectBase, IID_IEntityBase, IID_IGeometryEntity> {
public:
    // Drawing records "Draw" under the entity's own name, so the test can tell which command
    // objects were drawn.
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID*, IID*) override { return E_NOTIMPL; }
    NamedEntity(std::string name, nuvex::user::testing::MessageRecorder& recorder)
        : m_name(std::move(name)), m_recorder(recorder)
    {
    }
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext*) override
    {
        m_recorder.Call(m_name, "Draw");
        return S_OK;
    }

private:
    std::string m_name;
    nuvex::user::testing::MessageRecorder& m_recorder;
};

// Level 5 is pushed last, making it the active one. The object with no owner and the one owned by
// 5 are drawn, while the one owned by 3 is not.
TEST(DocumentPaintSceneTest, DrawsTheCommandObjectsOfNoCommandAndOfTheActiveOneOnly)
{
    DocumentFixture fixture;
    CNuvexDoc& document = fixture.document;
    nuvex::user::testing::MessageRecorder& recorder = fixture.output.recorder;
    document.PushLevel(3, nullptr);
    document.PushLevel(5, nullptr);
    document.AddCommandObject(static_cast<IEntityBase*>(new NamedEntity("free", recorder)), kNoOwner, kNoOwner);
    document.AddCommandObject(static_cast<IEntityBase*>(new NamedEntity("suspended", recorder)), 3, kNoOwner);
    document.AddCommandObject(static_cast<IEntityBase*>(new NamedEntity("active", recorder)), 5, kNoOwner);
    // Clears whatever adding the objects recorded, so only the drawing is compared.
    recorder.Clear();
    DocumentPaintScene scene(document, nullptr);
    scene.DrawCommandObjects();
    using nuvex::user::testing::Called;
    // Only the three entities' calls are compared; other objects' rows on the shared recorder are
    // ignored.
    EXPECT_TRUE(recorder.Matches({Called("free", "Draw"), Called("active", "Draw")},
                                 recorder.Calls({"free", "suspended", "active"})));
}

} // namespace
