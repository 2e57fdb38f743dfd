// CPlaneObject: the infinite plane of the object model.
#include "objectmodel/plane_object.h"

#include "objectmodel/tolerance.h"
#include "platform/base/boundary.h"

CPlaneObject::CPlaneObject() : m_normal(0.0, 0.0, 1.0) {}

// Reads origin and normal only when GetClassIds on the source reports IPlaneEx as its own kind,
// and the static_cast below depends on that report. A null source or any other kind leaves the
// default plane through the default origin with normal (0, 0, 1).
CPlaneObject::CPlaneObject(IPlane* source) : CPlaneObject()
{
    if (HasMostDerivedInterface(source, IID_IPlaneEx)) {
        auto* plane = static_cast<IPlaneEx*>(source);
        plane->GetOrigin(&m_origin);
        plane->GetNormal(&m_normal);
    }
}

CPlaneObject::CPlaneObject(const CPlaneObject& other)
    : CEntityOperationsNotOffered<IPlaneEx>(other), m_origin(other.m_origin), m_normal(other.m_normal)
{
}

CPlaneObject::CPlaneObject(const CVector3& origin, const CVector3& normal) : m_origin(origin), m_normal(normal) {}

// Copies only origin and normal; nothing else of this object is touched.
CPlaneObject& CPlaneObject::operator=(const CPlaneObject& other)
{
    m_origin = other.m_origin;
    m_normal = other.m_normal;
    return *this;
}

CPlaneObject::~CPlaneObject() = default;

HRESULT CPlaneObject::QueryInterface(REFIID iid, void** out)
{
    return AnswerQueryInterface(this, true, iid, out,
                                {&IID_IObjectBase, &IID_IEntityBase, &IID_IGeometryEntity, &IID_IPlane, &IID_IPlaneEx});
}

ULONG CPlaneObject::AddRef() { return m_references.Increment(); }

// The count is kept in a local because no member may be read after delete this; the caller gets
// the remaining count.
ULONG CPlaneObject::Release()
{
    ULONG remaining = 0;
    if (m_references.Decrement(&remaining)) {
        delete this;
    }
    return remaining;
}

// Either out pointer may be null, and that value is then skipped. HasMostDerivedInterface reads
// the iid written here to tell an object's most derived interface.
HRESULT CPlaneObject::GetClassIds(CLSID* factory, IID* iid)
{
    if (factory != nullptr) {
        *factory = CLSID_HostObjectFactory;
    }
    if (iid != nullptr) {
        *iid = IID_IPlaneEx;
    }
    return S_OK;
}

HRESULT CPlaneObject::ProjectPoint(IVector3* point, IVector3* foot, uint32_t)
try {
    if (point == nullptr || foot == nullptr) {
        return E_POINTER;
    }
    // Dividing by n·n instead of normalising lets the normal have any nonzero length. Only an
    // exactly zero normal is refused; a tiny one is not.
    const CReal nn = m_normal.Dot(m_normal);
    if (Exactly(nn.GetValue(), 0.0)) {
        return E_FAIL;
    }
    const CVector3 x(point);
    // Moves x along the normal by the signed gap to the plane. Example: normal (0,0,2), origin
    // (0,0,1), x (3,4,5) give (o−x)·n = −8 and n·n = 4, so x + (0,0,2)·(−2) = (3,4,1).
    CVector3 result = x + m_normal * ((m_origin - x).Dot(m_normal) / nn);
    return foot->CopyFrom(&result);
} catch (...) { return TranslateCurrentException("IGeometryEntity::ProjectPoint"); }

HRESULT CPlaneObject::Distance(IVector3* point, IReal* distance, uint32_t)
try {
    if (point == nullptr || distance == nullptr) {
        return E_POINTER;
    }
    const CReal nn = m_normal.Dot(m_normal);
    if (Exactly(nn.GetValue(), 0.0)) {
        return E_FAIL;
    }
    const CVector3 x(point);
    // The length of the part of x−o along the normal, that is |(x−o)·n| / |n|, which is never
    // negative. With the same plane and point, (x−o)·n = 8 and 8/4 = 2, so the length of (0,0,4)
    // is 4.
    CReal result = (m_normal * ((x - m_origin).Dot(m_normal) / nn)).Length();
    return distance->CopyFrom(&result);
} catch (...) { return TranslateCurrentException("IGeometryEntity::Distance"); }

HRESULT CPlaneObject::GetApproximation(double, IPolylineSet**, uint32_t) { return E_NOTIMPL; }

HRESULT CPlaneObject::GetParts(IPlane**) { return E_NOTIMPL; }

// Writes a count of 0 even though it returns E_NOTIMPL, so a caller that ignores the code sees no
// parts.
HRESULT CPlaneObject::GetPartCount(int32_t* count)
{
    if (count != nullptr) {
        *count = 0;
    }
    return E_NOTIMPL;
}

HRESULT CPlaneObject::SetNormal(IVector3* value)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    return m_normal.CopyFrom(value);
} catch (...) { return TranslateCurrentException("IPlaneEx::SetNormal"); }

HRESULT CPlaneObject::GetNormal(IVector3* out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    return out->CopyFrom(&m_normal);
} catch (...) { return TranslateCurrentException("IPlaneEx::GetNormal"); }

HRESULT CPlaneObject::SetOrigin(IVector3* value)
try {
    if (value == nullptr) {
        return E_POINTER;
    }
    return m_origin.CopyFrom(value);
} catch (...) { return TranslateCurrentException("IPlaneEx::SetOrigin"); }

HRESULT CPlaneObject::GetOrigin(IVector3* out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    return out->CopyFrom(&m_origin);
} catch (...) { return TranslateCurrentException("IPlaneEx::GetOrigin"); }

// These six tests hand the plane's stored origin and normal to the matching CVector3 test, which
// decides what counts as in front, behind or on.
bool IsInFrontOfPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsInFrontOfPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

bool IsBehindPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsBehindPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

bool IsInFrontOfOrOnPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsInFrontOfOrOnPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

bool IsBehindOrOnPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsBehindOrOnPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

bool IsOnPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsOnPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

bool IsOffPlane(const CVector3& point, const CPlaneObject& plane)
{
    return point.IsOffPlane(plane.GetOriginValue(), plane.GetNormalValue());
}

// The four planes go to CVector3::IsInsidePlanes unchanged; CPointObject::HitTest builds them from
// the four sides it is given.
bool IsInsidePlanes(const CVector3& point, const CPlaneObject& p1, const CPlaneObject& p2, const CPlaneObject& p3,
                    const CPlaneObject& p4)
{
    return point.IsInsidePlanes(p1, p2, p3, p4);
}

// Answers from the kind reported by GetClassIds, not from QueryInterface, so an object that offers
// IPlaneEx but reports another kind gives false. A null object, or any result other than S_OK,
// also gives false.
bool HasMostDerivedInterface(IObjectBase* object, REFIID iid)
{
    if (object == nullptr) {
        return false;
    }
    CLSID factory = GUID_NULL;
    IID kind = GUID_NULL;
    return object->GetClassIds(&factory, &kind) == S_OK && kind == iid;
}
