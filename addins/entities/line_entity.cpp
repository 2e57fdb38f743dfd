// CLineEntity: the straight move entity of the component.
#include "addins/entities/line_entity.h"

#include "objectmodel/polylineset.h"
#include "platform/base/boundary.h"

namespace {

using LineForm = PointForm<2>; // start, end
// The 48 bytes are two points of three doubles, 6 × 8.
static_assert(CLineEntity::kByteSize == LineForm::kSize);

} // namespace

HRESULT CLineEntity::Clone(IObjectBase** copy)
try {
    return CloneEntity(*this, copy);
} catch (...) { return TranslateCurrentException("IObjectBase::Clone"); }

HRESULT CLineEntity::Load(uint32_t size, const BYTE* data)
try {
    // Read refuses a wrong size, null data or a non-finite coordinate. The members are written
    // only after it succeeds, so a failed Load leaves the line unchanged.
    LineForm form;
    if (!form.Read(size, data)) {
        return E_FAIL;
    }
    m_start = form.points[0];
    m_end = form.points[1];
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::Load"); }

HRESULT CLineEntity::GetSize(uint32_t* size) { return WriteOut(size, kByteSize); }

HRESULT CLineEntity::Save(BYTE* buffer)
try {
    // Start then end, the order in which Load reads them back.
    return LineForm{{m_start, m_end}}.Write(buffer);
} catch (...) { return TranslateCurrentException("IObjectBase::Save"); }

HRESULT CLineEntity::Draw(IGraphicsContext* context)
try {
    if (context == nullptr) {
        return E_POINTER;
    }
    // The context gets pointers to copies, so it cannot change the stored points through them.
    CVector3 from = m_start;
    CVector3 to = m_end;
    return context->DrawLine(&from, &to);
} catch (...) { return TranslateCurrentException("IEntityBase::Draw"); }

// Tolerance and mode are ignored, because the segment's two end points already trace it exactly,
// as one polyline of two points.
HRESULT CLineEntity::GetApproximation(double, IPolylineSet** approximation, uint32_t)
try {
    if (approximation == nullptr) {
        return E_POINTER;
    }
    ComPtr<IPolylineSet> set = ComPtr<IPolylineSet>::Share(new (std::nothrow) CPolylineSet());
    // Any result of AddPolyline other than S_OK is reported as E_OUTOFMEMORY.
    if (!set || set->AddPolyline(2, 2) != S_OK) {
        return E_OUTOFMEMORY;
    }
    set->SetPoint(0, 0, m_start.x.GetValue(), m_start.y.GetValue(), m_start.z.GetValue());
    set->SetPoint(0, 1, m_end.x.GetValue(), m_end.y.GetValue(), m_end.z.GetValue());
    *approximation = set.Detach();
    return S_OK;
} catch (...) { return TranslateCurrentException("ILineEntity::GetApproximation"); }
