// The fixture drawing, its services, and the frame that shows it.
#include "host/view/tests/desktop/desktop_fixture.h"

#include <cmath>
#include <new>
#include <numbers>

#include "host/view/tests/test_segment.h"
#include "host/view/tests/view_test_support.h"
#include "ientitycomponent.h"
#include "objectmodel/byte_io.h"
#include "objectmodel/entity_record.h"
#include "platform/framework/windows/ids.h"
#include "platform/kernel/classobject.h"
#include "platform/kernel/module.h"
#include "platform/user/winuser.h"

// One straight move across the middle, from (-40, 0) to (40, 0).
const std::vector<FixtureLine> kFixtureMoves = {
    {-40.0, 0.0, 40.0, 0.0},
};
// Three sides of the rectangle x -100..100, y -60..60. The open top side is spanned by the first
// arc.
const std::vector<FixtureLine> kFixtureLines = {
    {-100.0, -60.0, 100.0, -60.0},
    {100.0, -60.0, 100.0, 60.0},
    {-100.0, 60.0, -100.0, -60.0},
};
// The first arc, centre (0, 60), radius 100, from 0 to 180 degrees, runs from (100, 60) to (-100,
// 60) and peaks at y 160, which makes the drawing's extents y -60..160. The second arc is a full
// circle of radius 25 about the origin.
const std::vector<FixtureArc> kFixtureArcs = {
    {0.0, 60.0, 100.0, 0.0, 180.0},
    {0.0, 0.0, 25.0, 0.0, 360.0},
};

namespace {

// The byte forms of the component's line (start, end) and arc (start, end,
// centre, normal, reference direction, radius).
constexpr size_t kLineBytes = 48;
// The line is 2 points × 3 doubles × 8 bytes = 48. The arc is 5 points × 24 bytes + 8 for the
// radius = 128.
constexpr size_t kArcBytes = 128;
// The class id under which the fixture's drawing lines are stored.
constexpr CLSID kFixtureSegmentClsid = {0x4b7e21d0, 0x6c1f, 0x4d3a, {0x8e, 0x55, 0x2f, 0x90, 0x13, 0x47, 0xa6, 0x0c}};
constexpr const char* kEntityModulePath = NUVEX_TEST_BIN_DIR "/AddIns/entities.so";

// A drawing line of the fixture: a finite segment that picks and snaps,
// with its start and end as its byte form.
class FixtureSegment : public TestSegment {
public:
    // Both ends are the zero vector until Load sets them.
    FixtureSegment() : TestSegment(CVector3(), CVector3()) {}
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID* factory, IID* iid) override
    {
        *factory = kFixtureSegmentClsid;
        *iid = IID_ILine;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(uint32_t size, const BYTE* data) override
    {
        // Only exactly 48 bytes are accepted.
        if (size != kLineBytes || data == nullptr) {
            return E_FAIL;
        }
        ByteReader reader(data, size);
        double v[6] = {};
        for (double& value : v) {
            // A short read or a NaN or infinite coordinate fails before SetEnds, so a failed Load
            // leaves the ends as they were.
            if (!reader.ReadF64(value) || !std::isfinite(value)) {
                return E_FAIL;
            }
        }
        SetEnds(CVector3(v[0], v[1], v[2]), CVector3(v[3], v[4], v[5]));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSize(uint32_t* size) override
    {
        *size = kLineBytes;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(BYTE* buffer) override
    {
        ByteWriter writer(buffer, kLineBytes);
        CVector3 start;
        CVector3 end;
        GetStartPoint(&start);
        GetEndPoint(&end);
        for (const CVector3* p : {&start, &end}) {
            writer.WriteF64(p->x.GetValue());
            writer.WriteF64(p->y.GetValue());
            writer.WriteF64(p->z.GetValue());
        }
        // Succeeds only when the writer reports itself full after the six doubles.
        return writer.Full() ? S_OK : E_FAIL;
    }
};

class CFixtureSegmentFactory final : public CModuleClassFactory {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        // `*out` is cleared first, so the aggregation refusal returns with it null.
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        const auto segment = ComPtr<FixtureSegment>::Share(new FixtureSegment());
        return segment->QueryInterface(iid, out);
    }
};

// One factory object serves every fixture segment. GetClassFactoryForClsid hands out its address.
CFixtureSegmentFactory g_segmentFactory;

// The entity component's class factory, from the built module (loaded once;
// it stays loaded, as every in-process server does).
IClassFactory* EntityFactory()
{
    // The lambda runs once. A null result is cached too, so a module that failed to load or export
    // is never tried again.
    static IClassFactory* factory = [] {
        IClassFactory* made = nullptr;
        HMODULE module = LoadLibraryA(kEntityModulePath);
        auto get = module != nullptr
                       ? reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"))
                       : nullptr;
        if (get == nullptr ||
            FAILED(get(CLSID_EntityComponent, IID_IClassFactory, reinterpret_cast<void**>(&made)))) {
            made = nullptr;
        }
        return made;
    }();
    return factory;
}

void WritePoint(ByteWriter& writer, double x, double y, double z)
{
    writer.WriteF64(x);
    writer.WriteF64(y);
    writer.WriteF64(z);
}

// A record holding a new entity of the component made by `iid` from its
// byte form; null when the component cannot make it.
IEntityRecord* EntityRecord(const IID& iid, const BYTE* bytes, size_t size)
{
    IClassFactory* factory = EntityFactory();
    ComPtr<ILineEntity> entity;
    // A missing factory or a failed creation yields a null record, and WriteFixtureDrawing then
    // gives up.
    if (factory == nullptr || FAILED(factory->CreateInstance(nullptr, iid, entity.ReceiveVoid()))) {
        return nullptr;
    }
    if (FAILED(entity->Load(static_cast<uint32_t>(size), bytes))) {
        return nullptr;
    }
    return new CEntityRecord(static_cast<IEntityBase*>(entity.Get()));
}

IEntityRecord* SegmentRecord(const FixtureLine& line)
{
    BYTE bytes[kLineBytes];
    ByteWriter writer(bytes, sizeof bytes);
    WritePoint(writer, line.fromX, line.fromY, 0.0);
    WritePoint(writer, line.toX, line.toY, 0.0);
    ComPtr<IObjectBase> segment;
    // The segment is made through the fixture's own factory and loaded from the 48 bytes just
    // written.
    if (FAILED(g_segmentFactory.CreateInstance(nullptr, IID_IObjectBase, segment.ReceiveVoid())) ||
        FAILED(segment->Load(static_cast<uint32_t>(writer.Written()), bytes))) {
        return nullptr;
    }
    return new CEntityRecord(static_cast<IUnknown*>(segment.Get()));
}

IEntityRecord* MoveRecord(const FixtureLine& line)
{
    BYTE bytes[kLineBytes];
    ByteWriter writer(bytes, sizeof bytes);
    WritePoint(writer, line.fromX, line.fromY, 0.0);
    WritePoint(writer, line.toX, line.toY, 0.0);
    return EntityRecord(IID_ILineEntity, bytes, writer.Written());
}

IEntityRecord* ArcRecord(const FixtureArc& arc)
{
    // Degrees become radians: 180 becomes π.
    const double start = arc.startDeg * std::numbers::pi / 180.0;
    const double end = arc.endDeg * std::numbers::pi / 180.0;
    BYTE bytes[kArcBytes];
    ByteWriter writer(bytes, sizeof bytes);
    // For the first arc the start is (0 + 100·cos 0, 60 + 100·sin 0) = (100, 60).
    WritePoint(writer, arc.centreX + arc.radius * std::cos(start), arc.centreY + arc.radius * std::sin(start), 0.0);
    WritePoint(writer, arc.centreX + arc.radius * std::cos(end), arc.centreY + arc.radius * std::sin(end), 0.0);
    WritePoint(writer, arc.centreX, arc.centreY, 0.0);
    // The normal is +z and the reference direction is +x, giving the counter-clockwise sense about
    // +z that the header describes.
    WritePoint(writer, 0.0, 0.0, 1.0);
    WritePoint(writer, 1.0, 0.0, 0.0);
    writer.WriteF64(arc.radius);
    return EntityRecord(IID_IArcEntity, bytes, writer.Written());
}

} // namespace

DesktopServices::DesktopServices() { AddViewVariables(*this); }

IClassFactory* DesktopServices::GetClassFactoryForClsid(const CLSID& clsid)
{
    // The entity component and the fixture segment are answered here. Every other class id goes to
    // the base services.
    if (clsid == CLSID_EntityComponent) {
        return EntityFactory();
    }
    if (clsid == kFixtureSegmentClsid) {
        return &g_segmentFactory;
    }
    return TestServices::GetClassFactoryForClsid(clsid);
}

void DesktopOutput::UpdateAllViews()
{
    if (view != nullptr) {
        view->OnUpdate();
    }
}

int32_t DesktopOutput::GetModifierKind()
{
    // A negative GetKeyState means the key is down. Ctrl (2) takes precedence over Shift (4), and
    // with neither the answer is 1.
    if (::GetKeyState(VK_CONTROL) < 0) {
        return 2;
    }
    return ::GetKeyState(VK_SHIFT) < 0 ? 4 : 1;
}

bool WriteFixtureDrawing(const std::string& path)
{
    // Without the entity component the moves and arcs cannot be made, so nothing is written.
    if (EntityFactory() == nullptr) {
        return false;
    }
    DesktopServices services;
    TestOutput output;
    CNuvexDoc document(services, output);
    document.SyncSystemVariables();
    for (const FixtureLine& line : kFixtureLines) {
        IEntityRecord* record = SegmentRecord(line);
        // Any record that cannot be made ends the write before OnSaveDocument, so no file is
        // produced.
        if (record == nullptr) {
            return false;
        }
        document.AddObject(record);
    }
    for (const FixtureLine& line : kFixtureMoves) {
        IEntityRecord* record = MoveRecord(line);
        if (record == nullptr) {
            return false;
        }
        document.AddObject(record);
    }
    for (const FixtureArc& arc : kFixtureArcs) {
        IEntityRecord* record = ArcRecord(arc);
        if (record == nullptr) {
            return false;
        }
        document.AddObject(record);
    }
    return document.OnSaveDocument(path.c_str()) != FALSE;
}

BOOL CDesktopViewFrame::CreateWithView(CNuvexDoc& document, const char* title, const RECT& rect)
{
    if (!Create(nullptr, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, nullptr, nullptr)) {
        return FALSE;
    }
    // The document for new views is swapped in only around CreateObject and restored right after.
    CNuvexDoc* previous = CNuvexView::SetDocumentForNewViews(&document);
    m_view = static_cast<CNuvexView*>(CNuvexView::CreateObject());
    CNuvexView::SetDocumentForNewViews(previous);
    // A view that was made but failed to create its window is deleted here, and m_view is left
    // null.
    if (m_view == nullptr ||
        !m_view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST)) {
        delete m_view;
        m_view = nullptr;
        return FALSE;
    }
    // The view has the keyboard focus, so the wheel and keys reach it.
    SetActiveView(m_view, TRUE);
    // The layout sizes the view to the frame's client area before its initial update.
    RecalcLayout();
    m_view->OnInitialUpdate();
    m_view->SetFocus();
    return TRUE;
}

LRESULT CDesktopViewFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        // The child view is destroyed with the frame, so View() returns null from here on.
        m_view = nullptr;
        if (quitOnDestroy) {
            ::PostQuitMessage(0);
        }
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// m_services and m_output are declared before m_document, so they exist before the document that
// takes them.
DrawingOnDesktop::DrawingOnDesktop() : m_document(std::make_unique<CNuvexDoc>(m_services, m_output))
{
    m_document->SyncSystemVariables();
}

DrawingOnDesktop::~DrawingOnDesktop()
{
    // The view pointer is dropped before the frame is destroyed, so UpdateAllViews no longer
    // reaches the view.
    m_output.view = nullptr;
    if (m_frame.GetSafeHwnd() != nullptr) {
        m_frame.DestroyWindow();
    }
}

bool DrawingOnDesktop::Open(const std::string& path, const RECT& rect, std::string& error)
{
    if (!m_document->OnOpenDocument(path.c_str())) {
        error = "the drawing " + path + " cannot be read";
        return false;
    }
    if (!m_frame.CreateWithView(*m_document, "Nuvex view", rect)) {
        error = "the frame or its view cannot be made";
        return false;
    }
    // Handed over only once the frame and view exist, so document updates from here reach the
    // view.
    m_output.view = m_frame.View();
    // The zoom-all command fits the drawing to the view; the desktop test checks the resulting
    // pan.
    m_frame.View()->SendMessage(WM_COMMAND, kCommandZoomAll, 0);
    return true;
}
