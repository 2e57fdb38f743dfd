// CArcEntity: the circular move entity of the component.
#include "addins/entities/arc_entity.h"

#include <cmath>
#include <new>
#include <numbers>
#include <optional>

#include "objectmodel/polylineset.h"
#include "objectmodel/tolerance.h"
#include "platform/base/boundary.h"

// Only the normal (0, 0, 1) and the reference (1, 0, 0) are set here; the other points keep
// CVector3's default, and the radius keeps its initializer of 0.
CArcEntity::CArcEntity() : m_normal(0.0, 0.0, 1.0), m_reference(1.0, 0.0, 0.0) {}

namespace {

using ArcForm = PointForm<5, 1>; // start, end, centre, normal, reference; radius
// Ties the declared size to the form: 5 points of 3 doubles plus 1 radius is 16 doubles, and 16 ×
// 8 = 128 bytes.
static_assert(CArcEntity::kByteSize == ArcForm::kSize);

} // namespace

HRESULT CArcEntity::Clone(IObjectBase** copy)
try {
    return CloneEntity(*this, copy);
} catch (...) { return TranslateCurrentException("IObjectBase::Clone"); }

HRESULT CArcEntity::Load(uint32_t size, const BYTE* data)
try {
    ArcForm form;
    // Read refuses a wrong size, null data or any non-finite value, and a negative radius is
    // refused here. The members are written only after the whole block has passed, so a failure
    // changes nothing.
    if (!form.Read(size, data) || form.values[0] < 0.0) {
        return E_FAIL;
    }
    m_start = form.points[0];
    m_end = form.points[1];
    m_center = form.points[2];
    m_normal = form.points[3];
    m_reference = form.points[4];
    m_radius = form.values[0];
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::Load"); }

HRESULT CArcEntity::GetSize(uint32_t* size) { return WriteOut(size, kByteSize); }

HRESULT CArcEntity::Save(BYTE* buffer)
try {
    // The field order must stay the one Load reads: start, end, centre, normal, reference, then
    // the radius.
    return ArcForm{{m_start, m_end, m_center, m_normal, m_reference}, {m_radius}}.Write(buffer);
} catch (...) { return TranslateCurrentException("IObjectBase::Save"); }

HRESULT CArcEntity::Draw(IGraphicsContext* context)
try {
    if (context == nullptr) {
        return E_POINTER;
    }
    // The context receives pointers to these copies, so nothing it writes through them reaches the
    // entity.
    CVector3 center = m_center;
    CVector3 normal = m_normal;
    CVector3 start = m_start;
    CVector3 end = m_end;
    return context->DrawArc(&center, &normal, &start, &end);
} catch (...) { return TranslateCurrentException("IEntityBase::Draw"); }

// Tolerance and mode are unused. The single polyline holds start, centre, normal and end in that
// order, not points sampled along the arc; ChordPoints gives those.
HRESULT CArcEntity::GetApproximation(double, IPolylineSet** approximation, uint32_t)
try {
    if (approximation == nullptr) {
        return E_POINTER;
    }
    ComPtr<IPolylineSet> set = ComPtr<IPolylineSet>::Share(new (std::nothrow) CPolylineSet());
    if (!set || set->AddPolyline(4, 7) != S_OK) {
        return E_OUTOFMEMORY;
    }
    const CVector3* points[] = {&m_start, &m_center, &m_normal, &m_end};
    for (int32_t i = 0; i < 4; ++i) {
        set->SetPoint(0, i, points[i]->x.GetValue(), points[i]->y.GetValue(), points[i]->z.GetValue());
    }
    *approximation = set.Detach();
    return S_OK;
} catch (...) { return TranslateCurrentException("ILineEntity::GetApproximation"); }

HRESULT CArcEntity::SetRadius(IReal* radius)
try {
    if (radius == nullptr) {
        return E_POINTER;
    }
    double value = 0.0;
    uint16_t flag = 0;
    if (FAILED(radius->Get(&value, &flag))) {
        return E_FAIL;
    }
    // This is the range Load accepts: 0 passes, while -1 or NaN gives E_INVALIDARG and leaves the
    // radius unchanged.
    if (!std::isfinite(value) || value < 0.0) {
        return E_INVALIDARG;
    }
    m_radius = value;
    return S_OK;
} catch (...) { return TranslateCurrentException("IArcEntity::SetRadius"); }

HRESULT CArcEntity::GetRadius(IReal* radius)
try {
    if (radius == nullptr) {
        return E_POINTER;
    }
    return radius->Set(m_radius, 0);
} catch (...) { return TranslateCurrentException("IArcEntity::GetRadius"); }

namespace {

// The arc in its plane: start direction u, v = normal x u, the radius and
// the sweep from start to end in the sense of the normal (an end in the
// start direction makes a full turn). None for a zero radius or normal.
struct ArcFrame {
    CVector3 u;
    CVector3 v;
    double radius = 0.0;
    double sweep = 0.0;
};

// The radius is the start's distance from the centre, not m_radius, and the end only sets the
// angle. For example, start (1,0,0), centre at the origin, normal (0,0,1) and end (0,1,0) give u
// (1,0,0), v (0,1,0) and sweep atan2(1, 0) = π/2.
std::optional<ArcFrame> FrameOf(const CVector3& start, const CVector3& end, const CVector3& center,
                                const CVector3& normalValue)
{
    const CVector3 toStart = start - center;
    const double radius = toStart.Length().GetValue();
    const CVector3 normal = normalValue.Normalized();
    if (radius < kRealTolerance || normal.IsZero()) {
        return std::nullopt;
    }
    ArcFrame frame;
    frame.radius = radius;
    frame.u = toStart / radius;
    frame.v = normal.Cross(frame.u);
    const CVector3 toEnd = end - center;
    frame.sweep = std::atan2(toEnd.Dot(frame.v).GetValue(), toEnd.Dot(frame.u).GetValue());
    // atan2 lies in (-π, π]. An end at (0,-1,0) gives -π/2, which becomes 3π/2, and an end in the
    // start direction becomes a full 2π.
    if (frame.sweep <= kRealTolerance) {
        frame.sweep += 2.0 * std::numbers::pi;
    }
    return frame;
}

constexpr int kChordsPerTurn = 128;

} // namespace

std::vector<CVector3> CArcEntity::ChordPoints() const
{
    const std::optional<ArcFrame> frame = FrameOf(StartValue(), EndValue(), m_center, m_normal);
    if (!frame) {
        // Without a frame, the arc is followed as the straight segment from start to end.
        return {StartValue(), EndValue()};
    }
    // ceil rounds a partial chord up, and max keeps at least one chord. A sweep of π/2 gives 32
    // chords (33 points), and 2π gives 128.
    const int chords =
        std::max(1, static_cast<int>(std::ceil(frame->sweep / (2.0 * std::numbers::pi) * kChordsPerTurn)));
    std::vector<CVector3> points;
    points.reserve(static_cast<size_t>(chords) + 1);
    // The stored start and end are pushed unchanged, so the polyline ends exactly on them even
    // when the end lies off the circle.
    points.push_back(StartValue());
    for (int i = 1; i < chords; ++i) {
        const double angle = frame->sweep * i / chords;
        points.push_back(m_center + frame->u * (frame->radius * std::cos(angle)) +
                         frame->v * (frame->radius * std::sin(angle)));
    }
    points.push_back(EndValue());
    return points;
}

HRESULT CArcEntity::HitTest(IPlane* side1, IPlane* side2, IPlane* side3, IPlane* side4, uint32_t mode, BOOL* hit)
try {
    return HitTestPolyline(ChordPoints(), side1, side2, side3, side4, mode, hit);
} catch (...) { return TranslateCurrentException("IEntityBase::HitTest"); }

HRESULT CArcEntity::GetExtents(IVector3* minimum, IVector3* maximum, uint32_t)
try {
    const CVector3& start = StartValue();
    const CVector3& end = EndValue();
    const std::optional<ArcFrame> frame = FrameOf(start, end, m_center, m_normal);
    if (!frame) {
        return CopyBoxOut({start, end}, minimum, maximum);
    }
    const CVector3& u = frame->u;
    const CVector3& v = frame->v;
    const double radius = frame->radius;
    const double sweep = frame->sweep;
    CVector3 lo = start;
    CVector3 hi = start;
    auto include = [&lo, &hi](const CVector3& p) {
        lo = CVector3(std::min(lo.x.GetValue(), p.x.GetValue()), std::min(lo.y.GetValue(), p.y.GetValue()),
                      std::min(lo.z.GetValue(), p.z.GetValue()));
        hi = CVector3(std::max(hi.x.GetValue(), p.x.GetValue()), std::max(hi.y.GetValue(), p.y.GetValue()),
                      std::max(hi.z.GetValue(), p.z.GetValue()));
    };
    include(end);
    const double uc[3] = {u.x.GetValue(), u.y.GetValue(), u.z.GetValue()};
    const double vc[3] = {v.x.GetValue(), v.y.GetValue(), v.z.GetValue()};
    for (int axis = 0; axis < 3; ++axis) {
        // A coordinate c + r(u_a cos θ + v_a sin θ) is extreme where its derivative vanishes: at θ
        // = atan2(v_a, u_a) and at that angle plus π.
        double extreme = std::atan2(vc[axis], uc[axis]);
        for (int k = 0; k < 2; ++k, extreme += std::numbers::pi) {
            // Adding 4π keeps the fmod argument positive, so the result lies in [0, 2π), the range
            // of the sweep.
            const double angle = std::fmod(extreme + 4.0 * std::numbers::pi, 2.0 * std::numbers::pi);
            // Only extremes the arc passes count. With u (1,0,0), v (0,1,0), radius 1 and sweep
            // π/2, this adds (1,0,0) and (0,1,0).
            if (angle <= sweep) {
                include(m_center + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle)));
            }
        }
    }
    return CopyBoxOut({lo, hi}, minimum, maximum);
} catch (...) { return TranslateCurrentException("IEntityBase::GetExtents"); }
