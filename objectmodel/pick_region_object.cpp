// CPickRegionObject: the host's selection set with the region it was made in.
#include "objectmodel/pick_region_object.h"

#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

// The default and the copy are OwnerHeld; Create alone builds the Counted kind.
CPickRegionObject::CPickRegionObject() : CPickRegionObject(Lifetime::OwnerHeld) {}

CPickRegionObject::CPickRegionObject(Lifetime lifetime) : m_references(lifetime) { LendMembers(); }

// Copies the region's state but not its reference count. The copy starts OwnerHeld, and its copied
// planes and line are set to OwnerHeld again.
CPickRegionObject::CPickRegionObject(const CPickRegionObject& other)
    : IPickRegion(other),
      m_valid(other.m_valid),
      m_planes(other.m_planes),
      m_line(other.m_line),
      m_firstCorner(other.m_firstCorner),
      m_secondCorner(other.m_secondCorner),
      m_references(Lifetime::OwnerHeld),
      m_ids(other.m_ids)
{
    LendMembers();
}

// Assignment copies state only; m_references and the lifetime kind stay as they were.
CPickRegionObject& CPickRegionObject::operator=(const CPickRegionObject& other)
{
    m_valid = other.m_valid;
    m_planes = other.m_planes;
    m_line = other.m_line;
    m_firstCorner = other.m_firstCorner;
    m_secondCorner = other.m_secondCorner;
    m_ids = other.m_ids;
    return *this;
}

CPickRegionObject::~CPickRegionObject() = default;

CPickRegionObject* CPickRegionObject::Create() { return new CPickRegionObject(Lifetime::Counted); }

// The planes and the line are lent out by GetPlanes and GetLine; they live
// and die with the region.
void CPickRegionObject::LendMembers()
{
    for (CPlaneObject& plane : m_planes) {
        plane.SetLifetime(Lifetime::OwnerHeld);
    }
    m_line.SetLifetime(Lifetime::OwnerHeld);
}

HRESULT CPickRegionObject::QueryInterface(REFIID iid, void** out)
{
    // Answers for ISelectionSet and IPickRegion on this object.
    return AnswerQueryInterface(this, true, iid, out, {&IID_ISelectionSet, &IID_IPickRegion});
}

ULONG CPickRegionObject::AddRef() { return m_references.Increment(); }

ULONG CPickRegionObject::Release()
{
    ULONG remaining = 0;
    // remaining is taken before delete, so nothing of the object is read after it has been freed.
    if (m_references.Decrement(&remaining)) {
        delete this;
    }
    return remaining;
}

HRESULT CPickRegionObject::SetAt(int32_t index, uintptr_t id)
try {
    // The ISelectionSet calls all forward to m_ids and turn any exception into an HRESULT.
    return m_ids.SetAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetAt"); }
HRESULT CPickRegionObject::GetAt(int32_t index, uintptr_t* id)
try {
    return m_ids.GetAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::GetAt"); }
HRESULT CPickRegionObject::RemoveAll()
try {
    return m_ids.RemoveAll();
} catch (...) { return TranslateCurrentException("ISelectionSet::RemoveAll"); }
HRESULT CPickRegionObject::RemoveAt(int32_t index)
try {
    return m_ids.RemoveAt(index);
} catch (...) { return TranslateCurrentException("ISelectionSet::RemoveAt"); }
HRESULT CPickRegionObject::InsertAt(int32_t index, uintptr_t id)
try {
    return m_ids.InsertAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::InsertAt"); }
HRESULT CPickRegionObject::Add(uintptr_t id)
try {
    return m_ids.Add(id);
} catch (...) { return TranslateCurrentException("ISelectionSet::Add"); }
HRESULT CPickRegionObject::GetCount(uint32_t* count)
try {
    return m_ids.GetCount(count);
} catch (...) { return TranslateCurrentException("ISelectionSet::GetCount"); }
HRESULT CPickRegionObject::SetSize(int32_t size)
try {
    return m_ids.SetSize(size);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetSize"); }
HRESULT CPickRegionObject::SetSize(int32_t size, int32_t grow)
try {
    return m_ids.SetSize(size, grow);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetSize"); }

HRESULT CPickRegionObject::GetPlanes(IPlane** left, IPlane** bottom, IPlane** right, IPlane** top)
{
    // Validity is checked before the arguments, so an invalid region returns E_FAIL even when
    // pointers are null.
    if (!m_valid) {
        return E_FAIL;
    }
    if (left == nullptr || bottom == nullptr || right == nullptr || top == nullptr) {
        return E_POINTER;
    }
    *left = &m_planes[kLeft];
    *bottom = &m_planes[kBottom];
    *right = &m_planes[kRight];
    *top = &m_planes[kTop];
    return S_OK;
}

HRESULT CPickRegionObject::GetLine(ILine** line)
{
    if (!m_valid) {
        return E_FAIL;
    }
    if (line == nullptr) {
        return E_POINTER;
    }
    *line = &m_line;
    return S_OK;
}

HRESULT CPickRegionObject::GetSecondCorner(IPoint2* point)
try {
    if (!m_valid) {
        return E_FAIL;
    }
    if (point == nullptr) {
        return E_POINTER;
    }
    // Passes the corner's x and y by address for the point to copy.
    return point->Set(&m_secondCorner.x, &m_secondCorner.y);
} catch (...) { return TranslateCurrentException("IPickRegion::GetSecondCorner"); }

HRESULT CPickRegionObject::GetFirstCorner(IPoint2* point)
try {
    if (!m_valid) {
        return E_FAIL;
    }
    if (point == nullptr) {
        return E_POINTER;
    }
    return point->Set(&m_firstCorner.x, &m_firstCorner.y);
} catch (...) { return TranslateCurrentException("IPickRegion::GetFirstCorner"); }

HRESULT CPickRegionObject::IsBox(BOOL* result)
{
    // An invalid region reports FALSE for both IsBox and IsPoint. A valid one is a box exactly
    // when its corners differ.
    return WriteOut(result, (m_valid && m_firstCorner != m_secondCorner) ? TRUE : FALSE);
}

HRESULT CPickRegionObject::IsPoint(BOOL* result)
{
    return WriteOut(result, (m_valid && m_firstCorner == m_secondCorner) ? TRUE : FALSE);
}

// Reports the stored validity flag; the other queries return E_FAIL or FALSE while it is unset.
HRESULT CPickRegionObject::IsValid(BOOL* result) { return WriteOut(result, m_valid); }
