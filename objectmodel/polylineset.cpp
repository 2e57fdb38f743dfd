// CPolylineSet: tagged polylines of 3-D points in vectors, every index
// checked before use.
#include "objectmodel/polylineset.h"

#include <cstdint>
#include <limits>
#include <new>

#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

namespace {

// Counts are capped at INT32_MAX so every polyline and point index stays reachable through the
// int32_t index parameters.
constexpr uint64_t kMaxIndexable = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

} // namespace

// Returns null for a negative or too large index. Every method that takes a polyline index goes
// through here.
CPolylineSet::Polyline* CPolylineSet::Find(int32_t polyline)
{
    if (polyline < 0 || static_cast<size_t>(polyline) >= m_polylines.size()) {
        return nullptr;
    }
    return &m_polylines[static_cast<size_t>(polyline)];
}

HRESULT CPolylineSet::Clear()
try {
    // Swap with an empty vector so that the storage is freed, not kept.
    std::vector<Polyline>().swap(m_polylines);
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::Clear"); }

HRESULT CPolylineSet::NotImplemented(void* /*unused*/)
{
    return E_NOTIMPL;
}

HRESULT CPolylineSet::SetTag(int32_t polyline, uint32_t tag)
try {
    Polyline* target = Find(polyline);
    if (target == nullptr) {
        return E_FAIL;
    }
    target->tag = tag;
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::SetTag"); }

HRESULT CPolylineSet::SetPoint(int32_t polyline, int32_t point, double x, double y, double z)
try {
    Polyline* target = Find(polyline);
    // Only existing points can be overwritten; AddPoint or SetPointCount makes room first.
    if (target == nullptr || point < 0 || static_cast<size_t>(point) >= target->points.size()) {
        return E_FAIL;
    }
    target->points[static_cast<size_t>(point)] = {x, y, z};
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::SetPoint"); }

HRESULT CPolylineSet::AddPoint(int32_t polyline, double x, double y, double z)
try {
    Polyline* target = Find(polyline);
    // An unknown polyline is ignored and reported as success, unlike SetTag, SetPoint and GetTag,
    // which answer E_FAIL.
    if (target == nullptr) {
        return S_OK;
    }
    if (target->points.size() >= kMaxIndexable) {
        return E_INVALIDARG;
    }
    try {
        // push_back either adds the point or leaves the vector as it was, so an allocation failure
        // leaves the polyline intact.
        target->points.push_back({x, y, z});
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::AddPoint"); }

HRESULT CPolylineSet::SetPointCount(int32_t polyline, uint32_t count)
try {
    Polyline* target = Find(polyline);
    if (target == nullptr) {
        return S_OK;
    }
    if (count > kMaxIndexable) {
        return E_INVALIDARG;
    }
    try {
        // Growing appends value-initialized points; shrinking drops the tail.
        target->points.resize(count);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::SetPointCount"); }

HRESULT CPolylineSet::AddPolyline(uint32_t pointCount, uint32_t tag)
try {
    // Counts one more polyline than now, so the new polyline's index still fits in int32_t.
    if (pointCount > kMaxIndexable || m_polylines.size() + 1 > kMaxIndexable) {
        return E_INVALIDARG;
    }
    try {
        // The polyline is built in full before push_back, so a failed allocation adds nothing.
        Polyline added;
        added.tag = tag;
        added.points.resize(pointCount);
        m_polylines.push_back(std::move(added));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::AddPolyline"); }

HRESULT CPolylineSet::AddPolylines(uint32_t polylineCount, uint32_t tag)
try {
    if (m_polylines.size() + polylineCount > kMaxIndexable) {
        return E_INVALIDARG;
    }
    try {
        Polyline empty;
        empty.tag = tag;
        // Every new polyline shares the tag and starts with no points; a count of 0 adds nothing.
        m_polylines.insert(m_polylines.end(), polylineCount, empty);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::AddPolylines"); }

HRESULT CPolylineSet::GetPointCount(int32_t polyline, uint32_t* count)
try {
    if (count == nullptr) {
        return E_POINTER;
    }
    Polyline* target = Find(polyline);
    *count = target == nullptr ? 0 : static_cast<uint32_t>(target->points.size());
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::GetPointCount"); }

HRESULT CPolylineSet::GetTag(int32_t polyline, uint32_t* tag)
try {
    if (tag == nullptr) {
        return E_POINTER;
    }
    Polyline* target = Find(polyline);
    if (target == nullptr) {
        return E_FAIL;
    }
    *tag = target->tag;
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::GetTag"); }

// The cast keeps every bit because the add methods hold the count at INT32_MAX or less.
HRESULT CPolylineSet::GetCount(uint32_t* count) { return WriteOut(count, static_cast<uint32_t>(m_polylines.size())); }

HRESULT CPolylineSet::GetPoint(int32_t polyline, int32_t point, double* x, double* y, double* z)
try {
    if (x == nullptr || y == nullptr || z == nullptr) {
        return E_POINTER;
    }
    Polyline* target = Find(polyline);
    if (target == nullptr || point < 0 || static_cast<size_t>(point) >= target->points.size()) {
        return E_FAIL;
    }
    const Point& found = target->points[static_cast<size_t>(point)];
    *x = found.x;
    *y = found.y;
    *z = found.z;
    return S_OK;
} catch (...) { return TranslateCurrentException("IPolylineSet::GetPoint"); }
