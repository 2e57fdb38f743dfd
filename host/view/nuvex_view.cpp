// The document's view window: paint, input, context menu and commands.
#include "host/view/nuvex_view.h"

#include "host/document/nuvex_doc.h"
#include "host/shell/addin_host/addin_host.h"
#include "host/shell/application/host_application.h"
#include "host/shell/frames/main_frame.h"
#include "host/shell/frames/snap_glyph_strip.h"
#include "host/view/host_view.h"
#include "host/view/print_commands.h"
#include "host/view/view_pane_bars.h"
#include "host/view/view_print.h"
#include "platform/framework/docview/app.h"
#include "platform/framework/windows/cmdui.h"
#include "platform/framework/windows/ids.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gditext.h"
#include "platform/kernel/resource.h"
#include "platform/user/messages.h"
#include "platform/user/winuser.h"

namespace {

// Set while any view paints: updates of all views then do not repaint.
bool g_viewDrawing = false;
// The document the next dynamically made view shows.
thread_local CNuvexDoc* g_documentForNewViews = nullptr;

POINT PointOf(LPARAM lParam)
{
    // Each 16-bit half is sign-extended, so that positions left of or above the client area stay
    // negative (for example while the mouse is captured). A low word of 0xFFFE gives x = -2.
    return POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}

// What a view shows in place of a drawing it cannot make.
void ShowNoOpenGL(HWND window, const RECT& area)
{
    // This draws through a window DC of its own, not the paint DC, and does nothing if none is
    // available.
    HDC dc = ::GetDC(window);
    if (dc == nullptr) {
        return;
    }
    // DrawTextA takes a writable rectangle, so it gets a copy of the const area.
    RECT text = area;
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawTextA(dc, kNoOpenGLText, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::ReleaseDC(window, dc);
}

HCURSOR LoadViewCursor(WORD id, LPCSTR fallback)
{
    // The id is looked up among the system cursors, and the fallback cursor is loaded when that
    // fails.
    HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
    return cursor != nullptr ? cursor : LoadCursorA(nullptr, fallback);
}

} // namespace

NUVEX_IMPLEMENT_RUNTIMECLASS(CNuvexView, CView, 0xFFFF, CNuvexView::CreateObject)

CObject* CNuvexView::CreateObject()
{
    // The framework's dynamic creation only works after SetDocumentForNewViews has named a
    // document on this thread. Otherwise no view is made.
    if (g_documentForNewViews == nullptr) {
        return nullptr;
    }
    auto* view = new CNuvexView(*g_documentForNewViews);
    // Only views made here delete themselves in PostNcDestroy. Views constructed elsewhere stay
    // owned by whoever made them.
    view->m_deleteWithWindow = true;
    return view;
}

CNuvexDoc* CNuvexView::SetDocumentForNewViews(CNuvexDoc* document)
{
    // The previous document is returned so the caller can restore it after the view is made. The
    // variable is thread_local, so each thread keeps its own value.
    CNuvexDoc* previous = g_documentForNewViews;
    g_documentForNewViews = document;
    return previous;
}

void CNuvexView::PostNcDestroy()
{
    if (m_deleteWithWindow) {
        delete this;
    }
}

// The framework's sender and hint are ignored, and every update simply repaints.
void CNuvexView::OnUpdate(CView*, LPARAM, CObject*) { OnUpdate(); }

CHostApplication* CNuvexView::Application() const
{
    return CHostApplication::FromInterface(m_document.Services().GetHostApplication());
}

int CNuvexView::OnCreate()
{
    CFrameWnd* frame = GetParentFrame();
    CHostApplication* application = Application();
    // Without a frame or an application, creation still succeeds, just without pane bars. A
    // failure to create the pane bars makes WM_CREATE fail with -1.
    if (frame == nullptr || application == nullptr) {
        return 0;
    }
    return CreatePaneBars(*frame, m_document, application->PaneGroups()) ? 0 : -1;
}

void CNuvexView::OnInitialUpdate()
{
    // The order is: the base update, the application's view event, the frame's pane handlers, and
    // then a repaint through the document.
    CView::OnInitialUpdate();
    if (CHostApplication* application = Application()) {
        application->FireDocumentEvent(kEventViewInitialUpdate, m_document.GetHostDocument());
    }
    if (CFrameWnd* frame = GetParentFrame()) {
        CreatePaneHandlers(*frame, m_document);
    }
    m_document.UpdateAllViews(this);
}

void CNuvexView::OnActivateView(BOOL activate, CView* activateView, CView* deactivateView)
{
    // Activation tells the application, the document's output, and the document itself, repaints
    // through the document, and only then lets the base class react.
    if (CHostApplication* application = Application()) {
        application->FireDocumentEvent(activate ? kEventDocumentActivated : kEventDocumentDeactivated,
                                       m_document.GetHostDocument());
    }
    m_document.Output().FireDocumentEvent(activate ? kEventViewActivated : kEventViewDeactivated);
    m_document.OnViewActivated(activate, activateView, deactivateView);
    m_document.UpdateAllViews(nullptr);
    CView::OnActivateView(activate, activateView, deactivateView);
}

IConnectionPoint* CNuvexView::MainConnectionPoint()
{
    CConnectionPoint* main = m_events->Find(IID_IDispatch, kMainEventGroup);
    // Share followed by Detach hands the caller a reference of its own. The result is null if the
    // main point is missing.
    return main != nullptr ? ComPtr<IConnectionPoint>::Share(main).Detach() : nullptr;
}

IConnectionPoint* CNuvexView::AddinConnectionPoint(IAddin* addin)
{
    // The add-in's record index names its point; an add-in that is not
    // loaded gets the main point's group.
    IDocumentServices& services = m_document.Services();
    int32_t group = kMainEventGroup;
    // A linear search runs over the loaded add-ins. The add-in at index 2 gets group 2, and a null
    // or unknown add-in keeps kMainEventGroup.
    for (int32_t index = 0; addin != nullptr && index < services.GetAddinCount(); ++index) {
        if (services.GetAddin(index) == addin) {
            group = index;
            break;
        }
    }
    CConnectionPoint* point = m_events->Find(IID_IDispatch, group);
    // The connection point for a group is made on first request and reused after that.
    if (point == nullptr) {
        point = m_events->AddConnectionPoint(IID_IDispatch, group);
    }
    return ComPtr<IConnectionPoint>::Share(point).Detach();
}

IHostView* CNuvexView::GetHostView() { return m_hostView.get(); }

void CNuvexView::TakeFocusAfterTypedInput()
{
    // Before the window exists there is nothing to focus. Otherwise the view takes focus, the
    // top-level window is activated, and then the input handler re-reads the modifier keys.
    if (m_hWnd == nullptr) {
        return;
    }
    ::SetFocus(m_hWnd);
    if (HWND root = ::GetAncestor(m_hWnd, GA_ROOT)) {
        ::SetActiveWindow(root);
    }
    m_input.RefreshModifierState();
}


// The host view is built last, from `*this`.
CNuvexView::CNuvexView(CNuvexDoc& document)
    : m_document(document),
      m_context(std::make_unique<CGraphicsContext>(*this, SystemGl())),
      m_gl(SystemGLCalls()),
      m_input(document, *this),
      m_tools(CDocumentTools::Of(document)),
      m_events(ComPtr<CConnectionPointContainer>::Share(new CConnectionPointContainer())),
      m_hostView(std::make_unique<CHostView>(*this))
{
    // The main group's point exists from construction on, so MainConnectionPoint normally finds
    // it.
    m_events->AddConnectionPoint(IID_IDispatch, kMainEventGroup);
    m_commandCursor = LoadViewCursor(kCommandCursorId, IDC_CROSS);
    m_zoomCursor = LoadViewCursor(kZoomCursorId, IDC_CROSS);
}

CNuvexView::~CNuvexView()
{
    // The OpenGL window is released only while the view still has its own window. OnDestroy
    // releases it on the normal path.
    if (m_hWnd != nullptr) {
        CGLWnd::ReleaseFrom(*this);
    }
}

void CNuvexView::OnUpdate()
{
    // Updates are dropped while any view is drawing, so that an update raised during a paint does
    // not start a synchronous repaint inside it. RDW_UPDATENOW paints before this returns.
    if (g_viewDrawing || m_hWnd == nullptr) {
        return;
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOERASE | RDW_UPDATENOW);
}

void CNuvexView::OnDraw(CDC*)
{
    g_viewDrawing = true;
    m_drawInProgress = true;
    // Add-ins read through the document which view's context is drawing.
    const PaintingContextScope painting(m_document, m_context.get());
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    // A client size that differs from the stored one is applied first, in case a resize went
    // unseen.
    if (client.right != m_client.right || client.bottom != m_client.bottom) {
        OnSize(client.right, client.bottom);
    }
    // The document's redraws are deferred around the transform rebuild and the OpenGL repaint, and
    // are allowed again at the end.
    m_document.SetDeferRedraw(TRUE);
    // These steps run in the same order as in UpdateCursorTransforms, with the edge planes rebuilt
    // last.
    m_transform.SetClientSize(m_client.right, m_client.bottom);
    m_transform.ReadViewOrientation(m_document);
    m_transform.UpdateCursorCentre();
    m_transform.BuildViewMatrices();
    m_transform.UpdateCursorLine();
    m_transform.UpdateEdgePlanes();
    // Without its OpenGL window the view draws nothing but says so.
    if (CGLWnd* window = CGLWnd::TakeOver(*this, m_client)) {
        window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    } else {
        m_drawingAvailable = FALSE;
        ShowNoOpenGL(m_hWnd, m_client);
    }
    m_document.SetDeferRedraw(FALSE);
    m_drawInProgress = false;
    g_viewDrawing = false;
}

void CNuvexView::RunPrintCommand(UINT id)
{
    const std::string name = m_document.GetPathName().GetString();
    // The print and preview code calls this drawer for each page, passing the device context and
    // area to PrintPage.
    const PrintPageDrawer draw = [this](HDC dc, const RECT& area) { return PrintPage(dc, area); };
    CWnd* owner = AfxGetMainWnd();
    if (id == ID_FILE_PRINT_PREVIEW) {
        RunPrintPreview(owner, name, draw);
    } else {
        ::RunPrintCommand(owner, name, draw);
    }
}

BOOL CNuvexView::PrintPage(HDC dc, const RECT& page)
{
    // This rebuilds the matrices from the stored size and orientation only. Printing does not
    // touch the cursor centre, cursor line or edge planes.
    m_transform.SetClientSize(m_client.right, m_client.bottom);
    m_transform.ReadViewOrientation(m_document);
    m_transform.BuildViewMatrices();
    // The lambda captures nothing, so it can be passed as a plain function. It gets the view back
    // through `owner`.
    auto toolLayer = [](void* owner, int32_t phase, int32_t kind) {
        auto* view = static_cast<CNuvexView*>(owner);
        view->m_tools.Draw(view->ToolState(), phase, static_cast<uint32_t>(kind));
    };
    DocumentPaintScene scene(m_document, m_context.get(), toolLayer, this);
    const PaintingContextScope painting(m_document, m_context.get());
    // m_painting is set around the scene, which lets a host view's DrawBitmap draw while the page
    // prints.
    m_painting = true;
    const BOOL printed = PrintScene(dc, page, PaintState(), scene);
    m_painting = false;
    return printed;
}

PaintViewState CNuvexView::PaintState() const
{
    // This takes a copy of the size, background, scale, translation and orientation that a paint
    // uses.
    PaintViewState state;
    state.clientWidth = m_client.right;
    state.clientHeight = m_client.bottom;
    state.background = m_background;
    state.scale = m_transform.Scale();
    state.translation = m_transform.TranslationMatrix();
    state.orientation = m_transform.Orientation();
    return state;
}

void CNuvexView::PaintGLWindow(CGLWnd& window)
{
    PaintViewState state = PaintState();
    auto toolLayer = [](void* owner, int32_t phase, int32_t kind) {
        auto* view = static_cast<CNuvexView*>(owner);
        view->m_tools.Draw(view->ToolState(), phase, static_cast<uint32_t>(kind));
    };
    DocumentPaintScene scene(m_document, m_context.get(), toolLayer, this);
    // The modifier kind comes from the Shift and Ctrl states at paint time.
    const int32_t kind = ModifierKindOf(IsKeyDown(VK_SHIFT), IsKeyDown(VK_CONTROL));
    // The OpenGL window also paints on its own (uncovered by another
    // window), without the view's OnDraw around it.
    const PaintingContextScope painting(m_document, m_context.get());
    m_painting = true;
    const PaintOutcome outcome = ::PaintGLWindow(m_gl, window.m_hWnd, state, scene, kind);
    m_painting = false;
    // Only a paint that found no OpenGL context marks the drawing unavailable. Any other outcome
    // marks it available again.
    m_drawingAvailable = outcome != PaintOutcome::NoContext ? TRUE : FALSE;
    if (!m_drawingAvailable) {
        // The window covers the view, so the message goes onto it.
        ShowNoOpenGL(window.m_hWnd, RECT{0, 0, m_client.right, m_client.bottom});
    }
}

void CNuvexView::OnPaint()
{
    PAINTSTRUCT paint{};
    ::BeginPaint(m_hWnd, &paint);
    // BeginPaint and EndPaint run even for a skipped paint, so the region is still validated and
    // WM_PAINT does not repeat. Each skip uses up one count.
    if (m_paintsToSkip > 0) {
        --m_paintsToSkip;
    } else {
        OnDraw(nullptr);
    }
    ::EndPaint(m_hWnd, &paint);
}

void CNuvexView::OnSize(int width, int height)
{
    // The client rectangle always starts at 0,0, so right and bottom are the width and height.
    m_client = RECT{0, 0, width, height};
    m_transform.SetClientSize(width, height);
    CGLWnd::FollowResize(*this, m_client);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNuvexView::OnDestroy()
{
    CGLWnd::ReleaseFrom(*this);
}

LRESULT CNuvexView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Point, key, repeat count and flags are decoded up front for every message. Each means
    // something only for the messages that use it.
    const POINT point = PointOf(lParam);
    const auto key = static_cast<UINT>(wParam);
    const auto repeat = static_cast<UINT>(lParam & 0xFFFF);
    const auto flags = static_cast<UINT>((lParam >> 16) & 0xFFFF);
    switch (message) {
    case WM_CREATE:
        // The pane bars come after the window itself.
        if (CView::WindowProc(message, wParam, lParam) == -1) {
            return -1;
        }
        return OnCreate();
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // Reporting the background as erased keeps the default erase from painting over the view.
        return TRUE;
    case WM_SIZE:
        CView::WindowProc(message, wParam, lParam);
        // WM_SIZE packs the width and height like a point, so they are decoded the same way once
        // the base class has handled the message.
        OnSize(static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        return 0;
    case WM_DESTROY:
        CView::WindowProc(message, wParam, lParam);
        OnDestroy();
        return 0;
    case WM_MOUSEMOVE: {
        // Moves over the OpenGL window come from it, which tracks the
        // cursor's leaving itself; over the view's own area the view does.
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        if (::WindowFromPoint(screen) == m_hWnd) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
        m_input.OnMouseMove(wParam, point);
        return 0;
    }
    case WM_MOUSELEAVE:
        m_input.OnMouseLeave();
        return 0;
    // Messages that break here still reach the base WindowProc after the input handler has seen
    // them.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The second of two quick clicks is a click of its own: a box's
        // second corner, or the next object picked.
        m_input.OnLButtonDown(wParam, point);
        break;
    case WM_MBUTTONDOWN:
        m_input.OnMButtonDown(wParam, point);
        break;
    case WM_MBUTTONUP:
        m_input.OnMButtonUp(wParam, point);
        break;
    case WM_MOUSEWHEEL:
        // The low word holds the key flags. The high word is the signed wheel delta, so one notch
        // toward the user gives -120.
        m_input.OnMouseWheel(wParam & 0xFFFF, static_cast<int16_t>((wParam >> 16) & 0xFFFF), point);
        return 0;
    case WM_KEYDOWN:
        // A key press is consumed only when the input handler reports that it handled it.
        // Otherwise the base class gets it too.
        if (m_input.OnKeyDown(key, repeat, flags)) {
            return 0;
        }
        break;
    case WM_KEYUP:
        m_input.OnKeyUp(key, repeat, flags);
        break;
    case WM_CHAR:
        m_input.OnChar(key, repeat, flags);
        break;
    case WM_RBUTTONDOWN: {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        // The menu opens at the click's screen position.
        ShowViewContextMenu(m_document, m_contextMenu, *this, screen);
        break;
    }
    // The context menu's items are owner-drawn: the view, which owns the
    // menu while it shows, has its menu measure and draw them.
    case WM_MEASUREITEM:
        if (MeasureNewMenuItem(m_hWnd, wParam, lParam)) {
            return TRUE;
        }
        break;
    case WM_DRAWITEM:
        if (DrawNewMenuItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) {
            return TRUE;
        }
        break;
    case WM_INITMENUPOPUP: {
        // The base class runs first, and its result is returned after the view's menu has set up
        // the popup's items.
        const LRESULT result = CView::WindowProc(message, wParam, lParam);
        OnMenuInitPopup(m_hWnd, CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return result;
    }
    case WM_MENUCHAR:
        // Only menus with a permanent CNewMenu object get the menu hook. Any other menu goes to
        // the base class.
        if (auto* menu = dynamic_cast<CNewMenu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lParam)))) {
            return HookMenuPopup(LOWORD(wParam), HIWORD(wParam), menu);
        }
        break;
    case WM_RBUTTONDBLCLK:
        m_input.OnRButtonDblClk(wParam, point);
        break;
    case WM_SETCURSOR:
        // When the input handler has set the cursor, TRUE keeps the default handling from
        // replacing it.
        if (m_input.OnSetCursor()) {
            return TRUE;
        }
        break;
    default:
        break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

namespace {

// The view's own commands, from its context menu or from the frame.
bool IsOwnViewCommand(UINT id)
{
    // Zoom all and zoom window each have two ids, and both ids run the same action in
    // RunOwnCommand.
    switch (id) {
    case kCommandZoomAll:
    case kCommandZoomAllKey:
    case kCommandZoomWindow:
    case kCommandZoomWindowKey:
    case kCommandUndo:
    case kCommandRedo:
        return true;
    default:
        return false;
    }
}

} // namespace

void CNuvexView::RunOwnCommand(UINT id)
{
    switch (id) {
    case kCommandZoomAll:
    case kCommandZoomAllKey:
        m_input.OnZoomAll();
        break;
    case kCommandZoomWindow:
    case kCommandZoomWindowKey:
        m_input.OnZoomWindow();
        break;
    case kCommandUndo:
        m_document.OnEditUndo();
        break;
    case kCommandRedo:
        m_document.OnEditRedo();
        break;
    default:
        break;
    }
}

BOOL CNuvexView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The document's routing gets the first chance. The view's own commands are run only when
    // lParam is 0, that is, when the command comes from no control.
    if (RouteViewCommand(m_document, *this, wParam, lParam)) {
        return TRUE;
    }
    if (lParam == 0 && IsOwnViewCommand(static_cast<UINT>(wParam & 0xFFFF))) {
        RunOwnCommand(static_cast<UINT>(wParam & 0xFFFF));
        return TRUE;
    }
    return CView::OnCommand(wParam, lParam);
}

BOOL CNuvexView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The three print commands are always enabled and are run by the view itself.
    const bool print = id == ID_FILE_PRINT || id == ID_FILE_PRINT_DIRECT || id == ID_FILE_PRINT_PREVIEW;
    if (print && (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)) {
        if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        } else if (code == CN_COMMAND && handlerInfo == nullptr) {
            RunPrintCommand(id);
        }
        return TRUE;
    }
    if (IsOwnViewCommand(id) && (code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI)) {
        if (code == CN_UPDATE_COMMAND_UI && extra != nullptr) {
            static_cast<CCmdUI*>(extra)->Enable(TRUE);
        } else if (code == CN_COMMAND && handlerInfo == nullptr) {
            RunOwnCommand(id);
        }
        return TRUE;
    }
    return CView::OnCmdMsg(id, code, extra, handlerInfo);
}

void CNuvexView::ReadViewOrientation()
{
    m_transform.ReadViewOrientation(m_document);
}

void CNuvexView::UpdateCursorTransforms(POINT cursorClient)
{
    m_transform.SetClientSize(m_client.right, m_client.bottom);
    m_transform.SetCursorClient(cursorClient);
    m_transform.UpdateCursorCentre();
    m_transform.BuildViewMatrices();
    m_transform.UpdateCursorLine();
}

CVector3 CNuvexView::ViewToModel(POINT viewPoint)
{
    return m_transform.ModelPointAt(viewPoint.x, viewPoint.y);
}

ViewScalePan CNuvexView::GetScalePan()
{
    return ViewScalePan{m_transform.Scale(), m_transform.PanX(), m_transform.PanY()};
}

void CNuvexView::SetScalePan(const ViewScalePan& view)
{
    m_transform.SetScale(view.scale);
    m_transform.SetPan(view.panX, view.panY);
}

void CNuvexView::StoreViewOrientation(const CMatrix4& orientation)
{
    // Row 0 of the orientation is the right direction and row 2 is the negated view direction. For
    // the identity matrix this gives right (1,0,0) and view (0,0,-1).
    const CVector3 right(orientation(0, 0), orientation(0, 1), orientation(0, 2));
    const CVector3 viewDirection(-orientation(2, 0).GetValue(), -orientation(2, 1).GetValue(),
                                 -orientation(2, 2).GetValue());
    m_transform.SetOrientation(viewDirection, right);
    // As with SetViewOrientation, the result is written into the document for the next draw to
    // read.
    m_transform.StoreViewOrientation(m_document);
}

SIZE CNuvexView::GetClientSize()
{
    return SIZE{m_client.right, m_client.bottom};
}

ViewToolState CNuvexView::ToolState()
{
    ViewToolState state;
    state.transform = &m_transform;
    state.clickPoint = m_input.GetClickPointView();
    state.boxStarted = m_input.IsBoxStarted() ? TRUE : FALSE;
    state.zoomWindow = m_input.IsZoomWindow() ? TRUE : FALSE;
    state.graphics = m_context.get();
    state.gl = &SystemGl();
    return state;
}

void CNuvexView::EvaluateSnap(POINT cursorView, int32_t modifierKind)
{
    // Snapping is evaluated against the current transform, so UpdateCursorTransforms should have
    // run for this cursor.
    m_tools.Evaluator().Evaluate(m_transform, CPoint2(cursorView), static_cast<uint32_t>(modifierKind));
}

void CNuvexView::EvaluatePick(const CPoint2& first, const CPoint2& second, uint32_t mode, int32_t modifierKind)
{
    m_tools.Picker().Evaluate(m_transform, first, second, mode, static_cast<uint32_t>(modifierKind), FALSE);
}

ISelectionSet* CNuvexView::GetPickSelection()
{
    return &m_tools.Picker().Region();
}

void CNuvexView::ResetPick()
{
    m_tools.Picker().Reset();
}

bool CNuvexView::ShowSnapGlyphs(uint32_t kind, POINT cursorClient)
{
    // The main frame's strip, where the program has one.
    auto* host = dynamic_cast<CAddinHost*>(&m_document.Services());
    CImageStripWindow* strip = host != nullptr ? host->SnapGlyphStrip() : nullptr;
    if (strip == nullptr) {
        return false;
    }
    POINT screen = cursorClient;
    ::ClientToScreen(m_hWnd, &screen);
    return ShowSnapGlyphStrip(*strip, kind, screen) != FALSE;
}

void CNuvexView::ShowCoordinates(const CVector3& point)
{
    auto* host = dynamic_cast<CAddinHost*>(&m_document.Services());
    if (CMainFrame* frame = host != nullptr ? host->GetMainFrame() : nullptr) {
        frame->ShowCoordinates3(point.x.GetValue(), point.y.GetValue(), point.z.GetValue());
    }
}

void CNuvexView::ShowPropertiesPane()
{
    auto* host = dynamic_cast<CAddinHost*>(&m_document.Services());
    // A negative group or item means no properties pane has been set up.
    if (host == nullptr || host->PropertiesGroup() < 0 || host->PropertiesItem() < 0) {
        return;
    }
    if (IHostDocument* document = m_document.GetHostDocument()) {
        document->ShowPane(host->PropertiesGroup(), host->PropertiesItem());
    }
}

void CNuvexView::SendToMainWindow(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND main = ::GetAncestor(m_hWnd, GA_ROOT);
    // Nothing is sent when the view has no root window or is its own root.
    if (main != nullptr && main != m_hWnd) {
        ::SendMessageA(main, message, wParam, lParam);
    }
}

void CNuvexView::SetMouseCapture(bool capture)
{
    if (capture) {
        ::SetCapture(m_hWnd);
    } else {
        ::ReleaseCapture();
    }
}

bool CNuvexView::IsKeyDown(int virtualKey)
{
    // The high bit of GetKeyState is set while the key is down, which makes the SHORT negative.
    return ::GetKeyState(virtualKey) < 0;
}

void CNuvexView::SetCursorShape(ViewCursor cursor)
{
    // Zoom uses the zoom cursor and every other shape uses the command cursor. Default leaves the
    // cursor as it is, and the cursor is set only when it differs from the current one.
    HCURSOR shape = cursor == ViewCursor::Zoom ? m_zoomCursor : m_commandCursor;
    if (cursor != ViewCursor::Default && ::GetCursor() != shape) {
        ::SetCursor(shape);
    }
}

