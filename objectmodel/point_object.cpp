// CPointObject: the reference point entity.
#include "objectmodel/point_object.h"

#include "objectmodel/plane_object.h"
#include "platform/base/boundary.h"

namespace {

// The words a point hands to its target's Distance.
constexpr uint32_t kDistanceEmphasised = 0x13;
constexpr uint32_t kDistancePlain = 0x1F;

}  // namespace

CPointObject::CPointObject(const CReal& x, const CReal& y, const CReal& z) : m_position(x, y, z) {}

CPointObject::CPointObject(const CVector3& position) : m_position(position) {}

CPointObject::CPointObject(const CPointObject& other)
    : CEntityOperationsNotOffered<IPoint3>(other), m_position(other.m_position)
{
}

// Copies only the position.
CPointObject& CPointObject::operator=(const CPointObject& other)
{
    m_position = other.m_position;
    return *this;
}

CPointObject::~CPointObject() = default;

HRESULT CPointObject::QueryInterface(REFIID iid, void** out)
{
    return AnswerQueryInterface(this, true, iid, out,
                                {&IID_IObjectBase, &IID_IEntityBase, &IID_IGeometryEntity, &IID_IPoint3});
}

ULONG CPointObject::AddRef() { return m_references.Increment(); }

ULONG CPointObject::Release()
{
    ULONG remaining = 0;
    if (m_references.Decrement(&remaining)) {
        delete this;
    }
    return remaining;
}

HRESULT CPointObject::GetClassIds(CLSID* factory, IID* iid)
{
    if (factory != nullptr) {
        *factory = CLSID_HostObjectFactory;
    }
    if (iid != nullptr) {
        *iid = IID_IPoint3;
    }
    return S_OK;
}

// A point's box is the point itself, so both corners get the position.
HRESULT CPointObject::GetExtents(IVector3* minimum, IVector3* maximum, uint32_t)
try {
    if (minimum == nullptr || maximum == nullptr) {
        return E_POINTER;
    }
    minimum->CopyFrom(&m_position);
    maximum->CopyFrom(&m_position);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityBase::GetExtents"); }

// Each side becomes a CPlaneObject. A side that does not report IPlaneEx as its kind becomes the
// default plane with normal (0, 0, 1).
HRESULT CPointObject::HitTest(IPlane* side1, IPlane* side2, IPlane* side3, IPlane* side4, uint32_t, BOOL* hit)
try {
    if (side1 == nullptr || side2 == nullptr || side3 == nullptr || side4 == nullptr || hit == nullptr) {
        return E_POINTER;
    }
    const bool inside = IsInsidePlanes(m_position, CPlaneObject(side1), CPlaneObject(side2), CPlaneObject(side3),
                                       CPlaneObject(side4));
    *hit = inside ? TRUE : FALSE;
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityBase::HitTest"); }

// Asks the target to measure from this point and picks the flag word from emphasised. Distance is
// passed on unchecked, so the target handles a null; CPlaneObject and CPointObject answer
// E_POINTER.
HRESULT CPointObject::GetDistanceTo(IGeometryEntity* target, IReal* distance, BOOL emphasised)
try {
    if (target == nullptr) {
        return E_POINTER;
    }
    target->Distance(&m_position, distance, emphasised != FALSE ? kDistanceEmphasised : kDistancePlain);
    return S_OK;
} catch (...) { return TranslateCurrentException("IGeometryEntity::GetDistanceTo"); }

// The query point is ignored, since the nearest point of a point is the point itself.
HRESULT CPointObject::ProjectPoint(IVector3*, IVector3* foot, uint32_t)
try {
    if (foot == nullptr) {
        return E_POINTER;
    }
    return foot->CopyFrom(&m_position);
} catch (...) { return TranslateCurrentException("IGeometryEntity::ProjectPoint"); }

HRESULT CPointObject::Distance(IVector3* point, IReal* distance, uint32_t)
try {
    if (point == nullptr || distance == nullptr) {
        return E_POINTER;
    }
    // Plain Euclidean distance: (1,2,2) measured from a point at the origin gives 3.
    CReal result = (CVector3(point) - m_position).Length();
    return distance->CopyFrom(&result);
} catch (...) { return TranslateCurrentException("IGeometryEntity::Distance"); }

HRESULT CPointObject::SetPosition(IVector3* position)
try {
    if (position == nullptr) {
        return E_POINTER;
    }
    return m_position.CopyFrom(position);
} catch (...) { return TranslateCurrentException("IPoint3::SetPosition"); }

HRESULT CPointObject::GetPosition(IVector3* out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    return out->CopyFrom(&m_position);
} catch (...) { return TranslateCurrentException("IPoint3::GetPosition"); }
