// CPointList: an ordered, growable list of 3-D points behind IPointList.
#include "objectmodel/point_list.h"

#include <new>

#include "objectmodel/line_object.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

HRESULT CPointList::QueryInterface(REFIID iid, void** out)
{
    return AnswerQueryInterface(this, true, iid, out, {&IID_IPointList});
}

ULONG CPointList::AddRef() { return m_references.Increment(); }

// The object is deleted only when Decrement says so, and the count stays in a local so nothing is
// read from the deleted object.
ULONG CPointList::Release()
{
    ULONG remaining = 0;
    if (m_references.Decrement(&remaining)) {
        delete this;
    }
    return remaining;
}

// Rounds the capacity up to a multiple of m_growBy, so storage grows in steps: a count of 10 with
// a step of 4 reserves 12. The step must be positive, and SetSize only ever stores a positive one.
void CPointList::ReserveFor(size_t count)
{
    if (count <= m_points.capacity()) {
        return;
    }
    const size_t step = static_cast<size_t>(m_growBy);
    m_points.reserve(((count + step - 1) / step) * step);
}

HRESULT CPointList::Append(IPointList* other)
try {
    if (other == nullptr) {
        return E_FAIL;
    }
    int32_t count = 0;
    // Written as count > kMaxCount − GetCount() so the sum of both counts is never formed and
    // cannot overflow int32_t.
    if (other->GetCount(&count) != S_OK || count < 0 || count > kMaxCount - GetCount()) {
        return E_FAIL;
    }
    // Read everything first: a source that fails half way, or this very
    // list, must leave the list as it was.
    try {
        std::vector<CVector3> added;
        added.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            IVector3* point = nullptr;
            // A missing point fails the whole append. Points are gathered in added first, so
            // nothing has been appended yet.
            if (other->GetAt(i, &point) != S_OK || point == nullptr) {
                return E_FAIL;
            }
            added.emplace_back(point);
        }
        ReserveFor(m_points.size() + added.size());
        m_points.insert(m_points.end(), added.begin(), added.end());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::Append"); }

HRESULT CPointList::SetAt(int32_t index, IVector3* point)
try {
    if (!IsIndex(index) || point == nullptr) {
        return E_FAIL;
    }
    return m_points[static_cast<size_t>(index)].CopyFrom(point);
} catch (...) { return TranslateCurrentException("IPointList::SetAt"); }

// Hands out the address of the stored element, not a copy. It stays valid only while the vector
// neither reallocates nor removes that element.
HRESULT CPointList::GetAt(int32_t index, IVector3** point)
try {
    if (!IsIndex(index) || point == nullptr) {
        return E_FAIL;
    }
    *point = &m_points[static_cast<size_t>(index)];
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::GetAt"); }

HRESULT CPointList::RemoveAll()
try {
    m_points.clear();
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::RemoveAll"); }

HRESULT CPointList::RemoveAt(int32_t index)
try {
    if (!IsIndex(index)) {
        return E_FAIL;
    }
    // Later points shift down, so each of their indices falls by one.
    m_points.erase(m_points.begin() + index);
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::RemoveAt"); }

HRESULT CPointList::InsertAt(int32_t index, IVector3* point)
try {
    // Unlike SetAt, the index may lie past the end, up to kMaxCount − 1.
    if (index < 0 || index >= kMaxCount || GetCount() >= kMaxCount || point == nullptr) {
        return E_FAIL;
    }
    try {
        // The point is read before the list is touched.
        const CVector3 copy(point);
        const size_t at = static_cast<size_t>(index);
        // Past the end, the gap is filled with default points. Inserting at 5 into a list of 2
        // leaves points 2 to 4 default and puts the new point at 5.
        if (at >= m_points.size()) {
            ReserveFor(at + 1);
            m_points.resize(at);
            m_points.push_back(copy);
        } else {
            ReserveFor(m_points.size() + 1);
            m_points.insert(m_points.begin() + index, copy);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::InsertAt"); }

HRESULT CPointList::Add(IVector3* point)
try {
    if (point == nullptr || GetCount() >= kMaxCount) {
        return E_FAIL;
    }
    try {
        ReserveFor(m_points.size() + 1);
        m_points.emplace_back(point);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::Add"); }

HRESULT CPointList::GetCount(int32_t* count)
try {
    return WriteOut(count, GetCount());
} catch (...) { return TranslateCurrentException("IPointList::GetCount"); }

// A grow step of −1 means the current step is kept.
HRESULT CPointList::SetSize(int32_t count)
try {
    return SetSize(count, -1);
} catch (...) { return TranslateCurrentException("IPointList::SetSize"); }

HRESULT CPointList::SetSize(int32_t count, int32_t growBy)
try {
    if (count < 0 || count > kMaxCount) {
        return E_FAIL;
    }
    // Zero or a negative step becomes kDefaultGrowBy, which keeps ReserveFor from dividing by
    // zero.
    if (growBy != -1) {
        m_growBy = growBy > 0 ? growBy : kDefaultGrowBy;
    }
    try {
        ReserveFor(static_cast<size_t>(count));
        // Growing adds default points at the end; shrinking drops the tail.
        m_points.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPointList::SetSize"); }

// An index out of range gives a shared default point instead of failing.
const CVector3& CPointList::GetAt(int32_t index) const
{
    static const CVector3 kNoPoint;
    return IsIndex(index) ? m_points[static_cast<size_t>(index)] : kNoPoint;
}

// An empty list gives no point. Ties keep the earlier point, because only a strictly smaller
// distance, by CReal's tolerant IsLess, replaces the best.
std::optional<CVector3> CPointList::NearestToLine(ILine* line) const
{
    if (m_points.empty()) {
        return std::nullopt;
    }
    const CLineObject value(line);
    size_t best = 0;
    CReal bestDistance = value.DistanceToPoint(m_points[0]);
    for (size_t i = 1; i < m_points.size(); ++i) {
        const CReal distance = value.DistanceToPoint(m_points[i]);
        if (distance.IsLess(bestDistance)) {
            best = i;
            bestDistance = distance;
        }
    }
    return m_points[best];
}
