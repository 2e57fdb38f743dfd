// CHostView: the IHostView operations, each on its view.
#include "host/view/host_view.h"

#include <cmath>
#include <vector>

#include "host/document/nuvex_doc.h"
#include "host/view/gl_api.h"
#include "host/view/nuvex_view.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/surface.h"
#include "platform/base/boundary.h"

namespace {

// Absolute, unitless: a direction shorter than this has none, and a right
// direction with less across the view direction is replaced.
constexpr double kDirectionTolerance = 1e-9;
// A pixel counts as white when its low three bytes are all 0xFF, whatever its top byte holds, so
// 0x00FFFFFF and 0xFFFFFFFF both come out transparent in DrawBitmap.
constexpr uint32_t kWhite = 0xFFFFFF;

// A unit direction perpendicular to the unit vector `along`: the world axis
// least along it, made perpendicular.
CVector3 PerpendicularTo(const CVector3& along)
{
    const double ax = std::fabs(along.x.GetValue());
    const double ay = std::fabs(along.y.GetValue());
    const double az = std::fabs(along.z.GetValue());
    // The axis with the smallest absolute component is chosen, and ties go to x, then y. For along
    // = (0,0,1), ax = ay = 0, so the x axis is used.
    CVector3 axis = ax <= ay && ax <= az ? CVector3(1.0, 0.0, 0.0)
                                         : (ay <= az ? CVector3(0.0, 1.0, 0.0) : CVector3(0.0, 0.0, 1.0));
    // Removing the projection onto `along` leaves the part of the axis across it. For a unit
    // `along`, the chosen component is at most 1/√3 in size, so `across` is at least √(2/3) long
    // and the normalisation never divides by a near-zero length.
    CVector3 across = axis - along * along.Dot(axis);
    across.Normalize();
    return across;
}

} // namespace

// Both IUnknown and IHostView give back the same IHostView pointer, with one reference added.
HRESULT CHostView::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IHostView) {
        *out = static_cast<IHostView*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CHostView::AddRef() { return m_references.Increment(); }

ULONG CHostView::Release()
{
    // Reaching zero does not destroy anything. The object lives exactly as long as the view that
    // holds it.
    ULONG remaining = 0;
    // The view deletes the object itself; borrowers never do.
    (void)m_references.Decrement(&remaining);
    return remaining;
}

// Every method below runs in a function-try-block, so any exception becomes the HRESULT that
// TranslateCurrentException gives for the named method.
HRESULT CHostView::GetOffsetY(double* offset)
try {
    if (offset == nullptr) {
        return E_POINTER;
    }
    *offset = m_view.Transform().PanY();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetOffsetY"); }

HRESULT CHostView::GetOffsetX(double* offset)
try {
    if (offset == nullptr) {
        return E_POINTER;
    }
    *offset = m_view.Transform().PanX();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetOffsetX"); }

HRESULT CHostView::GetScale(double* scale)
try {
    if (scale == nullptr) {
        return E_POINTER;
    }
    *scale = m_view.Transform().Scale();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetScale"); }

// This always reports 0.
HRESULT CHostView::Reserved6(uint32_t* value)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = 0;
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::Reserved6"); }

// The scale goes to the transform unchecked, and nothing is repainted here.
HRESULT CHostView::SetScale(double scale)
try {
    m_view.Transform().SetScale(scale);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::SetScale"); }

HRESULT CHostView::SetOffset(double x, double y)
try {
    m_view.Transform().SetPan(x, y);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::SetOffset"); }

HRESULT CHostView::AddTrackingLine(IVector3* point, IVector3* direction, LONG value)
try {
    if (point == nullptr || direction == nullptr) {
        return E_POINTER;
    }
    // The LONG is reinterpreted as unsigned, so -1 arrives as 0xFFFFFFFF.
    m_view.GetDocument()->SnapEngine().AddViewTrackingLine(CVector3(point), CVector3(direction),
                                                           static_cast<uint32_t>(value));
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::AddTrackingLine"); }

HRESULT CHostView::GetGraphicsContext(IGraphicsContext** context)
try {
    if (context == nullptr) {
        return E_POINTER;
    }
    *context = &m_view.GraphicsContext();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetGraphicsContext"); }

HRESULT CHostView::GetWindow(HWND* window)
try {
    if (window == nullptr) {
        return E_POINTER;
    }
    *window = m_view.GetViewWindow();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetWindow"); }

HRESULT CHostView::SetViewOrientation(IVector3* viewDirection, IVector3* rightDirection)
try {
    if (viewDirection == nullptr || rightDirection == nullptr) {
        return E_POINTER;
    }
    CVector3 view(viewDirection);
    // A view direction shorter than the tolerance has no direction, so the call fails before
    // anything changes.
    if (view.Length().GetValue() < kDirectionTolerance) {
        return E_INVALIDARG;
    }
    view.Normalize();
    const CVector3 given(rightDirection);
    // This removes from the given right direction its part along the view. For view (0,0,-1) and
    // given (1,0,1), the dot product is -1, and (1,0,1) minus (0,0,1) gives right = (1,0,0). For a
    // given (0,0,5), nothing remains, and PerpendicularTo supplies the x axis instead.
    CVector3 right = given - view * view.Dot(given);
    if (right.Length().GetValue() < kDirectionTolerance) {
        right = PerpendicularTo(view);
    } else {
        right.Normalize();
    }
    CViewTransform& transform = m_view.Transform();
    transform.SetOrientation(view, right);
    // The orientation is written into the document, because each OnDraw reads it back from there.
    // Command states and every view are then refreshed.
    transform.StoreViewOrientation(*m_view.GetDocument());
    m_view.GetDocument()->Output().RefreshCommandStates(FALSE);
    m_view.GetDocument()->Output().UpdateAllViews();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::SetViewOrientation"); }

HRESULT CHostView::DrawBitmap(HBITMAP bitmap, double x, double y, double z, double offset1, double offset2, uint64_t)
try {
    // Calls made outside a paint, and calls with a null bitmap, succeed with nothing drawn.
    if (bitmap == nullptr || !m_view.IsPainting()) {
        return S_OK;
    }
    BITMAP header{};
    GdiSurface surface;
    // Only 16- and 32-bit bitmaps with a readable, non-empty surface are used. Each pixel is then
    // read as one 32-bit word, and any other bitmap is skipped silently.
    if (GetObjectA(bitmap, sizeof header, &header) == 0 || (header.bmBitsPixel != 16 && header.bmBitsPixel != 32) ||
        !GetBitmapSurface(bitmap, &surface) || surface.width <= 0 || surface.height <= 0) {
        return S_OK;
    }
    // Rows from the bottom, as OpenGL counts them; white stays out.
    std::vector<unsigned char> rgba;
    rgba.reserve(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height) * 4);
    for (int row = surface.height - 1; row >= 0; --row) {
        const uint32_t* pixels = surface.pixels + static_cast<std::ptrdiff_t>(row) * surface.stride;
        for (int column = 0; column < surface.width; ++column) {
            const uint32_t bgra = pixels[column];
            // Bits 16–23 of the word come out first, then bits 8–15, then bits 0–7, which turns
            // the stored blue-green-red word into RGBA byte order.
            rgba.push_back(static_cast<unsigned char>((bgra >> 16) & 0xFF));
            rgba.push_back(static_cast<unsigned char>((bgra >> 8) & 0xFF));
            rgba.push_back(static_cast<unsigned char>(bgra & 0xFF));
            rgba.push_back((bgra & kWhite) == kWhite ? 0 : 255);
        }
    }
    // The position, the two offsets and the flipped pixel buffer go unchanged to the OpenGL call.
    // The buffer holds 4 bytes per pixel.
    SystemGl().DrawPixelsAt(x, y, z, offset1, offset2, surface.width, surface.height, rgba.data());
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::DrawBitmap"); }

HRESULT CHostView::GetAddinConnectionPoint(IAddin* addin, IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    *point = m_view.AddinConnectionPoint(addin);
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetAddinConnectionPoint"); }

HRESULT CHostView::GetEventConnectionPoint(IConnectionPoint** point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    *point = m_view.MainConnectionPoint();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetEventConnectionPoint"); }

HRESULT CHostView::GetDocument(IHostDocument** document)
try {
    if (document == nullptr) {
        return E_POINTER;
    }
    *document = m_view.GetDocument()->GetHostDocument();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetDocument"); }

HRESULT CHostView::GetApplication(IHostApplication** application)
try {
    if (application == nullptr) {
        return E_POINTER;
    }
    *application = m_view.GetDocument()->Services().GetHostApplication();
    return S_OK;
} catch (...) { return TranslateCurrentException("IHostView::GetApplication"); }
