// CVector2: interface operations, angle vectors, the angle in radians and
// the order of angles.
#include "objectmodel/vector2.h"

#include "objectmodel/point2.h"
#include "objectmodel/vector3.h"
#include "objectmodel/plane_value_slots.h"

namespace {

// Example: 3e9 clamps to 2147483647 and -2.7 truncates to -2. Out-of-range values are clamped
// before the cast, which is not defined outside the range.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// (u . w, |u x w|) of the normalised directions; the sine keeps its sign only
// through the reference test of the caller.
CVector2 AngleBetween(CVector3 u, CVector3 w, const CVector3* reference)
{
    // Both directions are normalised first, so the dot product is the cosine and the cross
    // product's length is the sine: u = (1, 0, 0), w = (0, 2, 0) gives (0, 1).
    u.Normalize();
    w.Normalize();
    CVector3 normal = u.Cross(w);
    CReal sine = normal.Length();
    // A length is never negative, so only the reference sets the sign: when no axis of the
    // reference shares a strict sign with the normal, the sine is negated.
    if (reference != nullptr && !reference->HasCommonSign(normal)) {
        sine = -sine;
    }
    return CVector2(u.Dot(w), sine);
}

CVector3 ReadVector(IVector3* source)
{
    return CVector3(source);
}

} // namespace

CVector2::CVector2(IVector2* source)
{
    if (source != nullptr) {
        source->GetY(&y);
        source->GetX(&x);
    }
}

CVector2::CVector2(const CReal& angleRad)
{
    SetAngle(angleRad);
}

CVector2::CVector2(const CPoint2& point) : x(point.x), y(point.y) {}

CVector2::CVector2(IPoint2* point) : CVector2(CPoint2(point)) {}

CVector2::CVector2(const CVector3& u, const CVector3& w) : CVector2(AngleBetween(u, w, nullptr)) {}

CVector2::CVector2(const CVector3& u, const CVector3& w, const CVector3& r) : CVector2(AngleBetween(u, w, &r)) {}

CVector2::CVector2(IVector3* u, IVector3* w) : CVector2(ReadVector(u), ReadVector(w)) {}

CVector2::CVector2(IVector3* u, IVector3* w, IVector3* r) : CVector2(ReadVector(u), ReadVector(w), ReadVector(r)) {}

HRESULT CVector2::CopyFrom(IVector2* source)
{
    return plane_value_slots::CopyFrom(*this, source, "IVector2::CopyFrom");
}

HRESULT CVector2::Set(IReal* newX, IReal* newY)
{
    return plane_value_slots::Set(*this, newX, newY, "IVector2::Set");
}

HRESULT CVector2::Get(IReal* xOut, IReal* yOut)
{
    return plane_value_slots::Get(*this, xOut, yOut, "IVector2::Get");
}

HRESULT CVector2::SetY(IReal* newY)
{
    return plane_value_slots::SetOne(y, newY, "IVector2::SetY");
}
HRESULT CVector2::GetY(IReal* yOut)
{
    return plane_value_slots::GetOne(y, yOut, "IVector2::GetY");
}
HRESULT CVector2::SetX(IReal* newX)
{
    return plane_value_slots::SetOne(x, newX, "IVector2::SetX");
}
HRESULT CVector2::GetX(IReal* xOut)
{
    return plane_value_slots::GetOne(x, xOut, "IVector2::GetX");
}

void CVector2::SetAngle(const CReal& angleRad)
{
    x = RealCos(angleRad);
    y = RealSin(angleRad);
}

CReal CVector2::Angle() const
{
    const double t = kRealTolerance;
    CReal absX = RealAbs(x);
    CReal absY = RealAbs(y);
    // Nearer the y axis: the arc cosine, mirrored below the x axis.
    if (absX.IsLess(absY)) {
        // Example (0, -1): acos(0) = pi/2, and since y is at or below -t it is mirrored to 2pi -
        // pi/2 = 3pi/2.
        CReal acosX = RealAcos(x);
        return y.GetValue() > -t ? acosX : kTwoPi - acosX;
    }
    // On the x axis.
    if (absY.GetValue() < t) {
        return CReal(x.GetValue() <= -t ? kPi : 0.0);
    }
    // Nearer the x axis: the arc sine, placed in its quadrant.
    CReal asinY = RealAsin(y);
    // Example (-0.94, -0.34), about 200 degrees: asin gives about -20 degrees and, with x negative
    // too, pi - asin gives 200; with x positive, 2pi + asin would give 340.
    if (y.GetValue() <= -t) {
        return x.GetValue() <= -t ? kPi - asinY : kTwoPi + asinY;
    }
    return x.GetValue() > t ? asinY : kPi - asinY;
}

CReal CVector2::AngleDegrees() const
{
    return Angle() * 180.0 / kPi;
}

bool CVector2::operator==(const CVector2& other) const
{
    return x.IsEqual(other.x) && y.IsEqual(other.y);
}

// This is complex multiplication, so for unit vectors the angles add: (0, 1) * (0, 1) = (-1, 0).
CVector2 operator*(const CVector2& a, const CVector2& b)
{
    return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x};
}

// This is a times the conjugate of b, so for unit vectors b's angle is subtracted: (0, 1) / (0, 1)
// = (1, 0).
CVector2 operator/(const CVector2& a, const CVector2& b)
{
    return {a.x * b.x + a.y * b.y, a.y * b.x - a.x * b.y};
}

CVector2 CVector2::operator-() const
{
    return {CReal(x.GetValue()), -y};
}

CVector2& CVector2::operator*=(const CVector2& b)
{
    *this = *this * b;
    return *this;
}

CVector2& CVector2::operator/=(const CVector2& b)
{
    *this = *this / b;
    return *this;
}

CVector2 CVector2::operator*(const CReal& s) const
{
    // Scales the angle, not the components, and rebuilds a unit vector: (0, 1) * 2 has angle pi
    // and so gives about (-1, 0).
    return CVector2(Angle() * s);
}

CVector2 CVector2::operator/(const CReal& s) const
{
    return CVector2(Angle() / s);
}

CVector2& CVector2::operator*=(const CReal& s)
{
    *this = *this * s;
    return *this;
}

CVector2& CVector2::operator/=(const CReal& s)
{
    *this = *this / s;
    return *this;
}

CPoint2 CVector2::ToPoint2() const
{
    return CPoint2(x, y);
}

namespace {

enum class AngleOrder { Less, LessOrEqual };

// One function for < and <=: they differ only in the cosine tests of steps
// 1 and 3.
bool CompareAngles(const CVector2& a, const CVector2& b, AngleOrder order)
{
    const double t = kRealTolerance;
    const double ax = a.x.GetValue();
    const double ay = a.y.GetValue();
    const double bx = b.x.GetValue();
    const double by = b.y.GetValue();
    const bool lessOrEqual = order == AngleOrder::LessOrEqual;
    if (ay >= t) {
        // A b at (1, 0) has angle zero, which no a above the axis is less than.
        bool bOnPositiveXAxis = CReal(bx).IsEqual(1.0);
        bool aBeyondB = lessOrEqual ? ax > bx - t : ax > bx + t;
        return !(by >= -t && (bOnPositiveXAxis || !aBeyondB));
    }
    if (by > t) {
        // Here b is strictly above the axis and a is not; a comes first only when it lies on the x
        // axis with x not below -t, at angle zero, so (-1, 0) at pi does not.
        return !(ay < -t || ax < -t);
    }
    // Both are at or below the axis, where the angle grows with x: (-1, 0) at pi is less than (0,
    // -1) at 3pi/2.
    return lessOrEqual ? ax < bx + t : ax < bx - t;
}

} // namespace

bool CVector2::operator<(const CVector2& b) const
{
    return CompareAngles(*this, b, AngleOrder::Less);
}

bool CVector2::operator<=(const CVector2& b) const
{
    return CompareAngles(*this, b, AngleOrder::LessOrEqual);
}

CReal Cos(const CVector2& v) { return v.x; }
CReal Sin(const CVector2& v) { return v.y; }
CReal Tan(const CVector2& v) { return v.y / v.x; }
