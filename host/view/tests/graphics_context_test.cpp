// The graphics context: drawing state, refusals outside a paint, the GL
// calls of lines, polylines, matrices and clipped infinite lines.
#include <gtest/gtest.h>

#include "host/view/tests/view_test_support.h"
#include "objectmodel/attribute_set.h"
#include "objectmodel/collection_b.h"
#include "objectmodel/matrix4.h"
#include "objectmodel/polylineset.h"
#include "platform/gdi/gdi.h"

namespace {

class GraphicsContextTest : public ::testing::Test {
protected:
    // The view and its context are built on this recording GL, so every GL call they make lands in
    // gl.calls.
    RecordingGl gl;
    TestView view{gl};
    CGraphicsContext& context = view.context;
};

// Both interfaces answer the same context pointer. An unknown interface gets E_NOINTERFACE and
// also has its out pointer set to null.
TEST_F(GraphicsContextTest, AnswersItsOwnInterfacesOnly)
{
    for (const IID* iid : {&IID_IGraphicsContext, &IID_IUnknown}) {
        ComPtr<IUnknown> answer;
        ASSERT_EQ(context.QueryInterface(*iid, answer.ReceiveVoid()), S_OK);
        EXPECT_EQ(static_cast<void*>(answer.Get()), static_cast<IGraphicsContext*>(&context));
    }
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(context.QueryInterface(IID_IVector3, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A borrower's extra Release never ends the view's context.
    EXPECT_EQ(context.Release(), 0u);
    uint32_t colour = 1;
    EXPECT_EQ(context.GetColor(&colour), S_OK);
}

TEST_F(GraphicsContextTest, DefaultsAndColour)
{
    uint32_t colour = 7, style = 7, factor = 7;
    int32_t width = 7;
    context.GetColor(&colour);
    context.GetLineStyle(&style, &factor);
    context.GetLineWidth(&width);
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(style, 0u);
    // The default stipple factor is 2 with style 0, so stippling is off until a style is set.
    EXPECT_EQ(factor, 2u);
    EXPECT_EQ(width, 1);
    EXPECT_STREQ(context.Font().lfFaceName, "Times New Roman");
    EXPECT_EQ(context.Font().lfHeight, 10);

    ASSERT_EQ(context.SetColor(0x000000FF), S_OK);
    ASSERT_EQ(context.SetColor(0x00804020), S_OK);
    // The low byte is red: 0xFF gives (1, 0, 0), and 0x00804020 gives red 0x20 / 255, green 0x40 /
    // 255 and blue 0x80 / 255.
    ExpectGlCalls(gl.calls, {{"Color", {1, 0, 0}}, {"Color", {0x20 / 255.0, 0x40 / 255.0, 0x80 / 255.0}}});
    context.GetColor(&colour);
    EXPECT_EQ(colour, 0x00804020u);
}

// Outside a paint every listed operation answers E_FAIL, issues no GL call and leaves colour,
// style, width, the current point and the target set as they were. DrawRectangle and
// DrawInfiniteLine are not in the list; the later tests draw them with painting off.
TEST_F(GraphicsContextTest, PaintOnlyOperationsRefuseOutsideAPaintAndChangeNothing)
{
    view.painting = false;
    CVector3 a(0, 0, 0), b(1, 1, 0);
    CMatrix4 m;
    const auto set = ComPtr<CPolylineSet>::Share(new CPolylineSet());
    CAttributeSet attributes(1, 5, 3, 0);
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"SetColor", [&] { return context.SetColor(0xFF); }},
        {"SetColorFromAttributes", [&] { return context.SetColorFromAttributes(&attributes); }},
        {"SetLineStyle", [&] { return context.SetLineStyle(1, 4); }},
        {"SetLineWidth", [&] { return context.SetLineWidth(9); }},
        {"SetLineAttributes", [&] { return context.SetLineAttributes(&attributes); }},
        {"PopMatrix", [&] { return context.PopMatrix(); }},
        {"PushMatrix", [&] { return context.PushMatrix(&m, 1); }},
        {"DrawPolylineSet", [&] { return context.DrawPolylineSet(set.Get()); }},
        {"DrawLine", [&] { return context.DrawLine(&a, &b); }},
        {"MoveTo", [&] { return context.MoveTo(&b); }},
        {"LineTo", [&] { return context.LineTo(&b); }},
        {"ReservedA", [&] { return context.ReservedA(0, 0); }},
        {"ReservedB", [&] { return context.ReservedB(0, 0, 0); }},
        {"DrawString", [&] { return context.DrawString("A", &a, &b, &b, FALSE); }},
        {"StringToPolylines", [&] { return context.StringToPolylines("A", set.Get(), FALSE, nullptr); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), E_FAIL);
    }
    EXPECT_TRUE(gl.calls.empty());
    uint32_t colour = 1, style = 1, factor = 1, count = 1;
    int32_t width = 0;
    context.GetColor(&colour);
    context.GetLineStyle(&style, &factor);
    context.GetLineWidth(&width);
    set->GetCount(&count);
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(factor, 2u);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(context.CurrentPoint(), CVector3(0, 0, 0));
    // The scale and the font are there at any time.
    double scale = 0;
    EXPECT_EQ(context.GetScale(&scale), S_OK);
    EXPECT_DOUBLE_EQ(scale, 1.0);

    view.painting = true;
    // Inside a paint the two reserved operations reach their own answer, E_NOTIMPL. The E_FAIL
    // above therefore comes from the paint check, which runs first.
    EXPECT_EQ(context.ReservedA(0, 0), E_NOTIMPL);
    EXPECT_EQ(context.ReservedB(0, 0, 0), E_NOTIMPL);
}

TEST_F(GraphicsContextTest, NullArgumentsAreRefusedWithoutAChange)
{
    // During a paint, where every operation would otherwise draw; the text
    // operations have a device context, so only the null stops them.
    view.dc = CreateCompatibleDC(nullptr);
    CVector3 a(0, 0, 0), b(1, 1, 0), n(0, 0, 1);
    CReal r(1.0);
    LOGFONTA font{};
    const auto set = ComPtr<CPolylineSet>::Share(new CPolylineSet());
    uint32_t word = 0;
    int32_t width = 0;
    double scale = 0;
    const std::pair<const char*, std::function<HRESULT()>> calls[] = {
        {"GetColor", [&] { return context.GetColor(nullptr); }},
        {"GetLineStyle style", [&] { return context.GetLineStyle(nullptr, &word); }},
        {"GetLineStyle factor", [&] { return context.GetLineStyle(&word, nullptr); }},
        {"GetLineWidth", [&] { return context.GetLineWidth(nullptr); }},
        {"SetFont", [&] { return context.SetFont(nullptr); }},
        {"SetColorFromAttributes", [&] { return context.SetColorFromAttributes(nullptr); }},
        {"SetLineAttributes", [&] { return context.SetLineAttributes(nullptr); }},
        {"GetScale", [&] { return context.GetScale(nullptr); }},
        {"DrawRectangle first", [&] { return context.DrawRectangle(nullptr, &b, 0); }},
        {"DrawRectangle second", [&] { return context.DrawRectangle(&a, nullptr, 0); }},
        {"DrawPolylineSet", [&] { return context.DrawPolylineSet(nullptr); }},
        {"DrawInfiniteLine point", [&] { return context.DrawInfiniteLine(nullptr, &b); }},
        {"DrawInfiniteLine direction", [&] { return context.DrawInfiniteLine(&a, nullptr); }},
        {"DrawString text", [&] { return context.DrawString(nullptr, &a, &b, &n, FALSE); }},
        {"DrawString origin", [&] { return context.DrawString("A", nullptr, &b, &n, FALSE); }},
        {"DrawString baseline", [&] { return context.DrawString("A", &a, nullptr, &n, TRUE); }},
        {"DrawString normal", [&] { return context.DrawString("A", &a, &b, nullptr, FALSE); }},
        {"StringToPolylines text", [&] { return context.StringToPolylines(nullptr, set.Get(), FALSE, &word); }},
        {"StringToPolylines target", [&] { return context.StringToPolylines("A", nullptr, TRUE, &word); }},
        {"DrawLine from", [&] { return context.DrawLine(nullptr, &b); }},
        {"DrawLine to", [&] { return context.DrawLine(&a, nullptr); }},
        {"DrawEllipse centre", [&] { return context.DrawEllipse(nullptr, &n, &b, &r, &r); }},
        {"DrawEllipse normal", [&] { return context.DrawEllipse(&a, nullptr, &b, &r, &r); }},
        {"DrawEllipse axis", [&] { return context.DrawEllipse(&a, &n, nullptr, &r, &r); }},
        {"DrawEllipse first radius", [&] { return context.DrawEllipse(&a, &n, &b, nullptr, &r); }},
        {"DrawEllipse second radius", [&] { return context.DrawEllipse(&a, &n, &b, &r, nullptr); }},
        {"DrawArc centre", [&] { return context.DrawArc(nullptr, &n, &b, &b); }},
        {"DrawArc normal", [&] { return context.DrawArc(&a, nullptr, &b, &b); }},
        {"DrawArc start", [&] { return context.DrawArc(&a, &n, nullptr, &b); }},
        {"DrawArc end", [&] { return context.DrawArc(&a, &n, &b, nullptr); }},
        {"MoveTo", [&] { return context.MoveTo(nullptr); }},
        {"LineTo", [&] { return context.LineTo(nullptr); }},
    };
    // A zeroed font is set before the loop. Its height of 0, rather than the default 10, remains
    // at the end, which shows that SetFont(nullptr) in the loop changed nothing.
    ASSERT_EQ(context.SetFont(&font), S_OK);
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), E_POINTER);
    }
    EXPECT_TRUE(gl.calls.empty());
    uint32_t colour = 1, style = 1, factor = 1, count = 1;
    context.GetColor(&colour);
    context.GetLineStyle(&style, &factor);
    context.GetLineWidth(&width);
    set->GetCount(&count);
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(style, 0u);
    EXPECT_EQ(factor, 2u);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(context.CurrentPoint(), CVector3(0, 0, 0));
    EXPECT_EQ(context.Font().lfHeight, 0);
    EXPECT_EQ(context.GetScale(&scale), S_OK);

    // A push that would load or multiply a null matrix is refused after
    // an unchanged push, so the caller's pop stays paired with it; a push
    // that reads no matrix takes a null one.
    for (int32_t mode : {1, 2, 0}) {
        SCOPED_TRACE(mode);
        gl.calls.clear();
        // Modes 1 and 2 read the matrix, so they answer E_POINTER, but only after selecting
        // modelview and pushing. Mode 0 reads no matrix and succeeds. In all three cases the pop
        // that follows stays paired.
        EXPECT_EQ(context.PushMatrix(nullptr, mode), mode == 0 ? S_OK : E_POINTER);
        ExpectGlCalls(gl.calls, {{"MatrixMode", {GL_MODELVIEW}}, {"PushMatrix", {}}});
        EXPECT_EQ(context.PopMatrix(), S_OK);
    }
    // The device context is freed here and the view's handle cleared, so the view never keeps a
    // deleted DC.
    DeleteDC(view.dc);
    view.dc = nullptr;
}

// Style 0 turns stippling off, and styles 1 to 3 turn it on with their own patterns, passing the
// factor as LineStipple's first argument. Style 7 issues no GL call but is still stored and read
// back.
TEST_F(GraphicsContextTest, LineStylesSetTheStipple)
{
    struct Case {
        uint32_t style, factor;
        std::vector<GlCall> calls;
    };
    const Case cases[] = {
        {0, 1, {{"Disable", {GL_LINE_STIPPLE}}}},
        {1, 3, {{"Enable", {GL_LINE_STIPPLE}}, {"LineStipple", {3, 0x0F0F}}}},
        {2, 3, {{"Enable", {GL_LINE_STIPPLE}}, {"LineStipple", {3, 0x1111}}}},
        {3, 5, {{"Enable", {GL_LINE_STIPPLE}}, {"LineStipple", {5, 0x2727}}}},
        {7, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style));
        gl.calls.clear();
        ASSERT_EQ(context.SetLineStyle(c.style, c.factor), S_OK);
        ExpectGlCalls(gl.calls, c.calls);
        uint32_t style = 0, factor = 0;
        context.GetLineStyle(&style, &factor);
        EXPECT_EQ(style, c.style);
        EXPECT_EQ(factor, c.factor);
    }
}

TEST_F(GraphicsContextTest, LineAttributesComeFromTheSet)
{
    // The constructor's first two values are taken as style 2 and width 3: the stipple comes out
    // with factor 4 and pattern 0x1111, the same pattern style 2 gives above.
    CAttributeSet attributes(2, 3, 4, 0);
    ASSERT_EQ(context.SetLineAttributes(&attributes), S_OK);
    ExpectGlCalls(gl.calls, {{"LineWidth", {3}}, {"Enable", {GL_LINE_STIPPLE}}, {"LineStipple", {4, 0x1111}}});
    int32_t width = 0;
    context.GetLineWidth(&width);
    EXPECT_EQ(width, 3);
}

// An attribute set carries no colour: its line style must never become the
// colour. A colour attachment in its place gives its colour.
TEST_F(GraphicsContextTest, ColourFromAttributesTakesAColourNeverTheLineStyle)
{
    // A colour is set first so the test can see that a refused attribute set leaves it, and GL,
    // untouched.
    ASSERT_EQ(context.SetColor(0x00112233), S_OK);
    gl.calls.clear();
    CAttributeSet attributes(3, 1, 2, 0);
    EXPECT_EQ(context.SetColorFromAttributes(&attributes), E_NOINTERFACE);
    uint32_t colour = 0;
    context.GetColor(&colour);
    EXPECT_EQ(colour, 0x00112233u);
    EXPECT_TRUE(gl.calls.empty());

    const auto attachment = ComPtr<CCollectionB>::Share(new CCollectionB(0x0000FF00, 0));
    // The collection is passed through IUnknown as if it were an attribute set, so the context has
    // to query it for its colour. Green 0xFF00 becomes Color(0, 1, 0).
    EXPECT_EQ(context.SetColorFromAttributes(reinterpret_cast<IAttributeSet*>(
                  static_cast<IUnknown*>(static_cast<ICollectionB*>(attachment.Get())))),
              S_OK);
    context.GetColor(&colour);
    EXPECT_EQ(colour, 0x0000FF00u);
    ExpectGlCalls(gl.calls, {{"Color", {0, 1, 0}}});
}

TEST_F(GraphicsContextTest, PolylinesDrawByTagAndSkipShortOrUnknownOnes)
{
    const auto set = ComPtr<CPolylineSet>::Share(new CPolylineSet());
    struct Line {
        uint32_t tag;
        int points;
    };
    // Nine polylines give six Begins. The one-point tag 3 line and the tags 0 and 9 are skipped,
    // leaving tags 1, 2, 4, 5, 6 and the two-point tag 3, in that order.
    const Line lines[] = {{1, 2}, {2, 3}, {3, 1}, {0, 3}, {4, 3}, {5, 3}, {6, 3}, {9, 2}, {3, 2}};
    for (const Line& line : lines) {
        set->AddPolyline(0, line.tag);
        uint32_t count = 0;
        set->GetCount(&count);
        for (int p = 0; p < line.points; ++p) {
            // The point's x is its index and its y is the tag, all at z 0.5. The tag 2 line is
            // therefore (0, 2, 0.5), (1, 2, 0.5), (2, 2, 0.5).
            set->AddPoint(static_cast<int32_t>(count - 1), p, line.tag, 0.5);
        }
    }
    ASSERT_EQ(context.DrawPolylineSet(set.Get()), S_OK);
    const std::vector<GlCall> begins = gl.Only({"Begin"});
    const double expected[] = {GL_LINES, GL_LINE_STRIP, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_TRIANGLES,
                               GL_LINE_LOOP};
    ASSERT_EQ(begins.size(), std::size(expected));
    for (size_t i = 0; i < begins.size(); ++i) {
        EXPECT_EQ(begins[i].args[0], expected[i]) << i;
    }
    const auto strips = gl.Primitives(GL_LINE_STRIP);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_EQ(strips[0], (std::vector<CVector3>{CVector3(0, 2, 0.5), CVector3(1, 2, 0.5), CVector3(2, 2, 0.5)}));
}

TEST_F(GraphicsContextTest, MatrixModes)
{
    CMatrix4 m;
    m.SetTranslation(CVector3(0, 0, 0), CVector3(5, 6, 7));
    m(0, 1) = 2.0;
    // Each push selects modelview and pushes. Mode 0 stops there, mode 1 then loads the matrix and
    // mode 2 multiplies by it.
    ASSERT_EQ(context.PushMatrix(&m, 0), S_OK);
    ASSERT_EQ(context.PushMatrix(&m, 1), S_OK);
    ASSERT_EQ(context.PushMatrix(&m, 2), S_OK);
    ASSERT_EQ(context.PopMatrix(), S_OK);
    // The 16 elements are passed in the matrix's own order: m(0, 1) = 2 is at index 1 and the
    // translation 5, 6, 7 is at indices 12 to 14.
    const std::vector<double> elements = {1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    ExpectGlCalls(gl.calls, {{"MatrixMode", {GL_MODELVIEW}},
                             {"PushMatrix", {}},
                             {"MatrixMode", {GL_MODELVIEW}},
                             {"PushMatrix", {}},
                             {"LoadMatrix", elements},
                             {"MatrixMode", {GL_MODELVIEW}},
                             {"PushMatrix", {}},
                             {"MultMatrix", elements},
                             {"MatrixMode", {GL_MODELVIEW}},
                             {"PopMatrix", {}}});
}

TEST_F(GraphicsContextTest, RectangleLinesAndTheCurrentPoint)
{
    CVector3 first(0, 0, 0), second(2, 1, 5);
    view.painting = false;
    // This draws even with painting off. The corners are (first x, first y), (second x, first y),
    // (second x, second y) and (first x, second y), and only the third keeps the second point's z
    // of 5.
    ASSERT_EQ(context.DrawRectangle(&first, &second, 99), S_OK);
    ExpectGlCalls(gl.calls, {{"Begin", {GL_LINE_LOOP}},
                             {"Vertex", {0, 0, 0}},
                             {"Vertex", {2, 0, 0}},
                             {"Vertex", {2, 1, 5}},
                             {"Vertex", {0, 1, 0}},
                             {"End", {}}});
    view.painting = true;
    gl.calls.clear();
    CVector3 p1(1, 1, 1), p2(2, 2, 2), q(3, 0, 0), r(4, 4, 0);
    // LineTo draws from the current point and records the new point first: after p1 to p2,
    // LineTo(q) gives (q, p2). MoveTo draws nothing, so the next LineTo gives (p1, r) and leaves
    // p1 current.
    ASSERT_EQ(context.DrawLine(&p1, &p2), S_OK);
    ASSERT_EQ(context.LineTo(&q), S_OK);
    ASSERT_EQ(context.MoveTo(&r), S_OK);
    ASSERT_EQ(context.LineTo(&p1), S_OK);
    const auto segments = gl.Primitives(GL_LINES);
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0], (std::vector<CVector3>{p1, p2}));
    EXPECT_EQ(segments[1], (std::vector<CVector3>{q, p2}));
    EXPECT_EQ(segments[2], (std::vector<CVector3>{p1, r}));
    EXPECT_EQ(context.CurrentPoint(), p1);
}

// A 200 x 100 view at scale 1: the visible region is x in (-100, 100),
// y in (-50, 50).
TEST_F(GraphicsContextTest, InfiniteLinesAreClippedToTheVisibleRegion)
{
    struct Case {
        const char* name;
        CVector3 point, direction;
        std::vector<CVector3> segment;
    };
    // The vertical line x = 10 meets y = -50 and y = 50, and the line y = x meets the top and
    // bottom at plus and minus 50. The line y = 80 lies above the region. Direction (2, 1) from
    // the origin touches the region's edge only at the corners (plus or minus 100, plus or minus
    // 50), and a line along z has no x-y extent, so neither draws anything.
    const Case cases[] = {
        {"horizontal", CVector3(3, 10, 0), CVector3(2, 0, 0), {CVector3(-100, 10, 0), CVector3(100, 10, 0)}},
        {"vertical, parallel to left and right", CVector3(10, 0, 0), CVector3(0, -1, 0),
         {CVector3(10, -50, 0), CVector3(10, 50, 0)}},
        {"slanted", CVector3(0, 0, 0), CVector3(1, 1, 0), {CVector3(-50, -50, 0), CVector3(50, 50, 0)}},
        {"missing the region", CVector3(0, 80, 0), CVector3(1, 0, 0), {}},
        {"along the diagonal through the corners", CVector3(0, 0, 0), CVector3(2, 1, 0), {}},
        {"along the view axis", CVector3(0, 0, 0), CVector3(0, 0, 1), {}},
    };
    // Infinite lines are drawn with painting off, the same as rectangles.
    view.painting = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gl.calls.clear();
        CVector3 point = c.point, direction = c.direction;
        ASSERT_EQ(context.DrawInfiniteLine(&point, &direction), S_OK);
        const auto segments = gl.Primitives(GL_LINES);
        if (c.segment.empty()) {
            EXPECT_TRUE(segments.empty());
            continue;
        }
        ASSERT_EQ(segments.size(), 1u);
        EXPECT_EQ(segments[0], c.segment);
    }
}

}  // namespace
