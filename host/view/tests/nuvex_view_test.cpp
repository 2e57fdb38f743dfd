// The view hosted in a plain frame: its paint draws the document through
// the shared OpenGL window into the frame's pixels, two views pass the
// window between them, and messages to the OpenGL window drive the view's
// input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/document/command_engine.h"
#include "host/document/host_entity_set.h"
#include "host/view/nuvex_view.h"
#include "host/view/tests/test_segment.h"
#include "host/view/tests/view_test_support.h"
#include "objectmodel/entity_defaults.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/selection_set_object.h"
#include "platform/base/tests/machine_parts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/printer.h"
#include "platform/user/inspect.h"
#include "platform/user/messages.h"

namespace {

// A red line from model (-50, 0) to (50, 0).
class RedLine : public CCountedObject<CEntityOperationsNotOffered<IGeometryEntity>, IID_IObjectBase,
                                      IID_IEntityBase, IID_IGeometryEntity> {
public:
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID*, IID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext* context) override
    {
        CVector3 from(-50.0, 0.0, 0.0);
        CVector3 to(50.0, 0.0, 0.0);
        context->SetColor(0x0000FF);
        return context->DrawLine(&from, &to);
    }
};

// Reads the document's painting-context word whenever it is drawn, with
// the context it is drawn into.
class WordReader : public CCountedObject<CEntityOperationsNotOffered<IGeometryEntity>, IID_IObjectBase,
                                         IID_IEntityBase, IID_IGeometryEntity> {
public:
    explicit WordReader(CNuvexDoc& document) : m_document(document) {}
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID*, IID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Draw(IGraphicsContext* context) override
    {
        uint32_t word = 0;
        m_document.GetHostDocument()->GetDocumentWord(&word);
        seen.emplace_back(word, context);
        return S_OK;
    }
    std::vector<std::pair<uint32_t, IGraphicsContext*>> seen;

private:
    CNuvexDoc& m_document;
};

// An add-in's root handler that draws a green line from model (-50, 50) to
// (50, 50) as its preview, into the context the event gives it.
class PreviewDrawer : public CCountedObject<IAddinCommand, IID_IAddinCommand> {
public:
    HRESULT STDMETHODCALLTYPE Create(IHostDocument*, LONG, LONG_PTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEvent(LONG event, void* value, LONG, LONG, LONG* result) override
    {
        *result = 0;
        if (event == command_event::kDrawPreview) {
            IGraphicsContext* context = *static_cast<IGraphicsContext**>(value);
            CVector3 from(-50.0, 50.0, 0.0);
            CVector3 to(50.0, 50.0, 0.0);
            context->SetColor(0x00FF00);
            context->DrawLine(&from, &to);
        }
        return S_OK;
    }
};

// Updates of all views reach the views of the test.
class ViewsOutput : public TestOutput {
public:
    void UpdateAllViews() override
    {
        TestOutput::UpdateAllViews();
        for (CNuvexView* view : views) {
            view->OnUpdate();
        }
    }
    std::vector<CNuvexView*> views;
};

class NuvexViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        setenv("LP_NUM_THREADS", "2", 0);
    }
    void SetUp() override
    {
        ResetWindowSystem();
        AddViewVariables(services);
        document.SyncSystemVariables();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
        ASSERT_TRUE(left.Create(nullptr, "left", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, 200}, &frame, 1));
        ASSERT_TRUE(right.Create(nullptr, "right", WS_CHILD | WS_VISIBLE, RECT{200, 0, 400, 200}, &frame, 2));
        output.views = {&left, &right};
        document.AddObject(new CEntityRecord(static_cast<IEntityBase*>(new RedLine())));
    }
    void TearDown() override
    {
        output.views.clear();
        right.DestroyWindow();
        left.DestroyWindow();
        frame.DestroyWindow();
        AfxDeleteTempMaps();
        ResetWindowSystem();
    }
    uint32_t Pixel(int x, int y)
    {
        const GdiSurface surface = GetWindowSurface(frame.m_hWnd);
        return surface.pixels[static_cast<size_t>(y) * static_cast<size_t>(surface.stride) + static_cast<size_t>(x)];
    }
    static bool IsWhite(uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; }
    static bool IsReddish(uint32_t p)
    {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return r > 100 && g < 60 && b < 60;
    }

    TestServices services;
    ViewsOutput output;
    CNuvexDoc document{services, output};
    CWnd frame;
    CNuvexView left{document};
    CNuvexView right{document};
};

TEST_F(NuvexViewTest, APaintDrawsTheDocumentThroughTheSharedWindowIntoTheFrame)
{
    left.OnUpdate();
    CGLWnd* window = CGLWnd::Shared();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::GetParent(window->m_hWnd), left.m_hWnd);
    if (!left.IsDrawingAvailable()) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OpenGl, "no OpenGL context can be made on this machine");
    }
    // The 200 x 200 view's centre is (100, 100): the line runs from x 50 to 150.
    EXPECT_TRUE(IsReddish(Pixel(100, 100)) || IsReddish(Pixel(100, 99)));
    EXPECT_TRUE(IsReddish(Pixel(60, 100)) || IsReddish(Pixel(60, 99)));
    EXPECT_TRUE(IsWhite(Pixel(100, 40)));
    EXPECT_TRUE(IsWhite(Pixel(30, 100)));

    // The right view paints: the window moves there and draws there.
    right.OnUpdate();
    EXPECT_EQ(::GetParent(window->m_hWnd), right.m_hWnd);
    EXPECT_TRUE(IsReddish(Pixel(300, 100)) || IsReddish(Pixel(300, 99)));
}

TEST_F(NuvexViewTest, TheWheelOverTheOpenGLWindowZoomsTheViewItBelongsTo)
{
    left.OnUpdate();
    CGLWnd* window = CGLWnd::Shared();
    ASSERT_NE(window, nullptr);
    // The cursor 50 pixels right of the centre, then one notch forward.
    ::SendMessageA(window->m_hWnd, WM_MOUSEMOVE, 0, (100 << 16) | 150);
    ::SendMessageA(window->m_hWnd, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, 0);
    EXPECT_NEAR(left.Transform().Scale(), 1.2, 1e-12);
    EXPECT_NEAR(left.Transform().PanX(), 50.0 * (1.0 / 1.2 - 1.0), 1e-12);
    EXPECT_NEAR(right.Transform().Scale(), 1.0, 1e-12);
    if (left.IsDrawingAvailable()) {
        // Zoomed about x 150: the line's left end moves left of 50.
        EXPECT_TRUE(IsReddish(Pixel(44, 100)) || IsReddish(Pixel(44, 99)));
    }
}

TEST_F(NuvexViewTest, AQuickSecondClickOverTheOpenGLWindowIsAClickOfTheView)
{
    // One view shows, so the shared window stays in it while the box is
    // drawn.
    output.views = {&left};
    left.OnUpdate();
    CGLWnd* window = CGLWnd::Shared();
    ASSERT_NE(window, nullptr);
    // A box opened on empty space above the line; the second click comes
    // within the double-click time, as a double click, and closes it.
    ::SendMessageA(window->m_hWnd, WM_MOUSEMOVE, 0, (20 << 16) | 20);
    ::SendMessageA(window->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, (20 << 16) | 20);
    ::SendMessageA(window->m_hWnd, WM_LBUTTONUP, 0, (20 << 16) | 20);
    ASSERT_TRUE(left.Input().IsBoxStarted());
    ::SendMessageA(window->m_hWnd, WM_MOUSEMOVE, 0, (30 << 16) | 30);
    ASSERT_EQ(::GetParent(window->m_hWnd), left.m_hWnd);
    ::SendMessageA(window->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, (30 << 16) | 30);
    EXPECT_FALSE(left.Input().IsBoxStarted());
}

TEST_F(NuvexViewTest, PrintingPutsTheViewsDrawingOntoThePage)
{
    left.OnUpdate();
    HDC printer = CreatePrinterDC(400, 400, 100);
    ASSERT_NE(printer, nullptr);
    if (!left.PrintPage(printer, RECT{0, 0, 400, 400})) {
        DeletePrinterDC(printer);
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OpenGl, "no OpenGL context can be made on this machine");
    }
    // The 200 x 200 view at twice its scale: the line from x 100 to 300.
    auto reddish = [](COLORREF c) { return (c & 0xFF) > 100 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60; };
    EXPECT_TRUE(reddish(GetPixel(printer, 200, 200)) || reddish(GetPixel(printer, 200, 199)));
    EXPECT_FALSE(reddish(GetPixel(printer, 200, 120)));
    DeletePrinterDC(printer);
}

TEST_F(NuvexViewTest, TheViewsOfADrawingShareItsPickerAndItsPick)
{
    document.AddObject(new CEntityRecord(static_cast<ILine*>(new TestSegment({-50, 20, 0}, {50, 20, 0}))));
    ASSERT_EQ(&left.Tools(), &right.Tools());
    EXPECT_EQ(document.ViewTools(), static_cast<IDocumentViewTools*>(&left.Tools()));
    left.OnUpdate();
    right.OnUpdate();
    // A single pick over the segment in the left view (20 pixels above its
    // centre) is the pick the right view hands on; the refresh the right
    // view asked for makes it a change for both.
    left.ReadViewOrientation();
    left.UpdateCursorTransforms(POINT{100, 80});
    right.ResetPick();
    right.ForcePickChange();
    left.EvaluatePick(CPoint2(POINT{0, 20}), CPoint2(POINT{0, 20}), kSinglePick, 1);
    ASSERT_EQ(right.GetPickSelection(), left.GetPickSelection());
    uint32_t count = 0;
    right.GetPickSelection()->GetCount(&count);
    EXPECT_EQ(count, 1u);
    EXPECT_TRUE(right.PickChanged());
    // A pick over empty space in the right view empties the left's too.
    right.ReadViewOrientation();
    right.UpdateCursorTransforms(POINT{100, 160});
    right.EvaluatePick(CPoint2(POINT{0, -60}), CPoint2(POINT{0, -60}), kSinglePick, 1);
    left.GetPickSelection()->GetCount(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(left.PickChanged());

    // The tools are the document's: they outlive a view of it.
    left.DestroyWindow();
    output.views = {&right};
    right.ResetPick();
    right.EvaluatePick(CPoint2(POINT{0, 20}), CPoint2(POINT{0, 20}), kSinglePick, 1);
    right.GetPickSelection()->GetCount(&count);
    EXPECT_EQ(count, 1u);
}

TEST_F(NuvexViewTest, ThePaintingContextWordNamesTheDrawingViewOnlyWhileItDraws)
{
    auto* reader = new WordReader(document);
    auto record = ComPtr<IEntityRecord>::Share(new CEntityRecord(static_cast<IEntityBase*>(reader)));
    document.AddObject(record.Get());
    uint32_t word = 7;
    ASSERT_EQ(document.GetHostDocument()->GetDocumentWord(&word), S_OK);
    EXPECT_EQ(word, 0u);
    left.OnUpdate();
    right.OnUpdate();
    if (!left.IsDrawingAvailable()) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OpenGl, "no OpenGL context can be made on this machine");
    }
    HDC printer = CreatePrinterDC(200, 200, 100);
    ASSERT_NE(printer, nullptr);
    const BOOL printed = left.PrintPage(printer, RECT{0, 0, 200, 200});
    DeletePrinterDC(printer);
    IGraphicsContext* const leftContext = &left.GraphicsContext();
    IGraphicsContext* const rightContext = &right.GraphicsContext();
    // Each paint (and the printed page) saw the word of the context it drew
    // into; the two views' words differ.
    ASSERT_GE(reader->seen.size(), printed ? 3u : 2u);
    for (const auto& [seenWord, context] : reader->seen) {
        SCOPED_TRACE(context == leftContext ? "left" : "right");
        ASSERT_TRUE(context == leftContext || context == rightContext);
        EXPECT_EQ(seenWord, PaintingContextWord(context));
        EXPECT_NE(seenWord, 0u);
    }
    EXPECT_NE(PaintingContextWord(leftContext), PaintingContextWord(rightContext));
    EXPECT_EQ(reader->seen.front().second, leftContext);
    EXPECT_EQ(reader->seen.back().second, printed ? leftContext : rightContext);
    // Cleared after the drawing.
    ASSERT_EQ(document.GetHostDocument()->GetDocumentWord(&word), S_OK);
    EXPECT_EQ(word, 0u);
}

TEST_F(NuvexViewTest, TheRootHandlersPreviewIsDrawnWhileNoCommandRuns)
{
    const GUID kHandlerClass = {0xabd0, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    services.rootHandlers.push_back({services.fakeAddin, kHandlerClass, 0});
    services.addinFactory.maker = [kHandlerClass](const IID& iid) -> IUnknown* {
        return iid == kHandlerClass ? static_cast<IAddinCommand*>(new PreviewDrawer()) : nullptr;
    };
    auto greenish = [](uint32_t p) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return g > 100 && r < 60 && b < 60;
    };
    // Model y 50 is 50 pixels above the 200 x 200 view's centre.
    left.OnUpdate();
    if (!left.IsDrawingAvailable()) {
        NUVEX_SKIP_WITHOUT(nuvex::testing::MachinePart::OpenGl, "no OpenGL context can be made on this machine");
    }
    EXPECT_FALSE(greenish(Pixel(100, 50)) || greenish(Pixel(100, 49)));
    // A final pick at the root (of nothing) makes the add-in's handler;
    // from then on every paint at the root draws its preview.
    CSelectionSetObject nothing;
    ISelectionSet* picked = &nothing;
    LONG result = command_result::kNotHandled;
    ASSERT_EQ(document.SendCommandEvent(command_event::kPickB, &picked, 1, 1, &result), S_OK);
    ASSERT_NE(document.SelectionHandler().GetHandler(), nullptr);
    left.OnUpdate();
    EXPECT_TRUE(greenish(Pixel(100, 50)) || greenish(Pixel(100, 49)));
    EXPECT_TRUE(greenish(Pixel(60, 50)) || greenish(Pixel(60, 49)));
}

TEST_F(NuvexViewTest, ZoomAllFromTheViewsCommandFitsTheDrawing)
{
    left.OnUpdate();
    // The line object reports no extents: zoom all leaves the view.
    ::SendMessageA(left.m_hWnd, WM_COMMAND, kCommandZoomAll, 0);
    EXPECT_NEAR(left.Transform().Scale(), 1.0, 1e-12);
    // The keyboard's zoom window starts the mode: the zoom cursor shows.
    ::SendMessageA(left.m_hWnd, WM_COMMAND, kCommandZoomWindowKey, 0);
    EXPECT_TRUE(left.Input().IsZoomWindow());
    ::SendMessageA(left.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_FALSE(left.Input().IsZoomWindow());
}

} // namespace
