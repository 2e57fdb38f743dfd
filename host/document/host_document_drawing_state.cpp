// CHostDocument's operations on the drawing's state: its user coordinate
// system, the work plane made from a plane, and the current attributes and
// colour settings new objects take.
#include "host/document/host_document.h"

#include <cmath>

#include "host/document/nuvex_doc.h"

namespace {

// Absolute, unitless: components of a unit normal that differ by less are
// taken as equal when the work X axis is chosen; a normal shorter than this
// has no direction.
constexpr double kWorkPlaneAxisTolerance = 1e-6;

} // namespace

HRESULT CHostDocument::SetCoordinateSystem(ICoordinateSystem* source)
{
    if (source == nullptr) {
        return E_POINTER;
    }
    return m_document.UserFrame().CopyFrom(source);
}

HRESULT CHostDocument::GetCoordinateSystem(ICoordinateSystem* target)
{
    if (target == nullptr) {
        return E_POINTER;
    }
    target->CopyFrom(&m_document.UserFrame());
    return S_OK;
}

HRESULT CHostDocument::SetWorkPlane(IPlane* plane)
{
    if (plane == nullptr) {
        return E_POINTER;
    }
    ComPtr<IPlaneEx> source;
    if (FAILED(plane->QueryInterface(IID_IPlaneEx, source.ReceiveVoid())) || !source) {
        return E_NOINTERFACE;
    }
    CVector3 origin;
    CVector3 normal;
    source->GetOrigin(&origin);
    source->GetNormal(&normal);
    if (normal.Length().GetValue() < kWorkPlaneAxisTolerance) {
        return E_INVALIDARG;
    }
    normal.Normalize();
    // The world axis least along the normal becomes the work X axis, made
    // perpendicular to the normal (a direction, so the plane's distance
    // from the world origin does not tilt it).
    const double nx = std::fabs(normal.x.GetValue());
    const double ny = std::fabs(normal.y.GetValue());
    const double nz = std::fabs(normal.z.GetValue());
    auto less = [](double a, double b) { return a < b - kWorkPlaneAxisTolerance; };
    CVector3 candidate;
    if (less(nx, ny)) {
        candidate = less(nx, nz) ? CVector3(1.0, 0.0, 0.0) : CVector3(0.0, 0.0, 1.0);
    } else {
        candidate = less(ny, nz) ? CVector3(0.0, 1.0, 0.0) : CVector3(0.0, 0.0, 1.0);
    }
    CVector3 xAxis = candidate - normal * candidate.Dot(normal);
    xAxis.Normalize();
    CCoordSystemObject frame;
    frame.SetOrigin(&origin);
    frame.SetZAxis(&normal);
    frame.SetXAxis(&xAxis);
    return m_document.UserFrame().CopyFrom(&frame);
}

HRESULT CHostDocument::GetWorkPlane(IPlaneEx* target)
{
    if (target == nullptr) {
        return E_POINTER;
    }
    CCoordSystemObject& frame = m_document.UserFrame();
    CVector3 origin(frame.GetOriginValue());
    CVector3 normal(frame.GetZAxisValue());
    target->SetOrigin(&origin);
    target->SetNormal(&normal);
    return S_OK;
}

HRESULT CHostDocument::GetAttributes(IAttributeSet** set)
{
    if (set == nullptr) {
        return E_POINTER;
    }
    *set = &m_document.CurrentAttributes();
    return S_OK;
}

HRESULT CHostDocument::SetAttributes(IAttributeSet* source)
{
    if (source == nullptr) {
        return E_POINTER;
    }
    CAttributeSet& own = m_document.CurrentAttributes();
    uint32_t value = 0;
    if (SUCCEEDED(source->GetLineStyle(&value))) {
        own.SetLineStyle(value);
    }
    if (SUCCEEDED(source->GetLineWidth(&value))) {
        own.SetLineWidth(value);
    }
    if (SUCCEEDED(source->GetStippleFactor(&value))) {
        own.SetStippleFactor(value);
    }
    uint8_t flags = 0;
    if (SUCCEEDED(source->GetFlags(&flags))) {
        own.ClearFlags(0xFF);
        own.SetFlags(flags);
    }
    m_document.BroadcastChangeEvent();
    return S_OK;
}

HRESULT CHostDocument::GetSettings(ICollectionB** settings)
{
    if (settings == nullptr) {
        return E_POINTER;
    }
    *settings = &m_document.CurrentColour();
    return S_OK;
}

HRESULT CHostDocument::SetSettings(ICollectionB* source)
{
    if (source == nullptr) {
        return E_POINTER;
    }
    uint32_t colour = 0;
    uint8_t kind = 0;
    if (SUCCEEDED(source->GetValue(&colour))) {
        m_document.CurrentColour().SetValue(colour);
    }
    if (SUCCEEDED(source->GetKind(&kind))) {
        m_document.CurrentColour().SetKind(kind);
    }
    m_document.BroadcastChangeEvent();
    return S_OK;
}
