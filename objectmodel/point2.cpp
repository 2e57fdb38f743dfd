// CPoint2 and CRealRect.
#include "objectmodel/point2.h"

#include "objectmodel/plane_value_slots.h"

#include <cmath>

// Converts the integer screen coordinates to doubles.
CPoint2::CPoint2(const POINT& screenPoint) : y(static_cast<double>(screenPoint.y)), x(static_cast<double>(screenPoint.x))
{
}

CPoint2::CPoint2(IPoint2* source)
{
    if (source != nullptr) {
        source->Get(&x, &y);
    }
}

HRESULT CPoint2::CopyFrom(IPoint2* source)
{
    return plane_value_slots::CopyFrom(*this, source, "IPoint2::CopyFrom");
}

HRESULT CPoint2::Set(IReal* newX, IReal* newY)
{
    return plane_value_slots::Set(*this, newX, newY, "IPoint2::Set");
}

HRESULT CPoint2::Get(IReal* xOut, IReal* yOut)
{
    return plane_value_slots::Get(*this, xOut, yOut, "IPoint2::Get");
}

HRESULT CPoint2::SetY(IReal* newY)
{
    return plane_value_slots::SetOne(y, newY, "IPoint2::SetY");
}
HRESULT CPoint2::GetY(IReal* yOut)
{
    return plane_value_slots::GetOne(y, yOut, "IPoint2::GetY");
}
HRESULT CPoint2::SetX(IReal* newX)
{
    return plane_value_slots::SetOne(x, newX, "IPoint2::SetX");
}
HRESULT CPoint2::GetX(IReal* xOut)
{
    return plane_value_slots::GetOne(x, xOut, "IPoint2::GetX");
}

// Each coordinate is compared with CReal's tolerant IsEqual, so points closer than kRealTolerance
// in both coordinates count as equal.
bool CPoint2::operator==(const CPoint2& other) const
{
    return x.IsEqual(other.x) && y.IsEqual(other.y);
}

Point2Components CPoint2::GetComponents() const
{
    return {x.GetComponent(), y.GetComponent()};
}

// Divides both coordinates by the length: (3, 4) gives squared 25, length 5 and (0.6, 0.8). A
// squared length within tolerance of 1 is left as it is.
void CPoint2::Normalize()
{
    CReal squared = x * x + y * y;
    // The zero vector has no direction; it stays as it is instead of turning
    // into NaN.
    if (squared.IsNotEqual(1.0) && !Exactly(squared.GetValue(), 0.0)) {
        CReal length = RealSqrt(squared);
        x /= length;
        y /= length;
    }
}

// Orders the corners so that top holds the larger y and bottom the smaller. For example, p (1,5)
// and q (3,2) give left 1, top 5, right 3, bottom 2. When two coordinates are equal within
// tolerance, q's value is taken.
CRealRect::CRealRect(const CPoint2& p, const CPoint2& q)
    : left(p.x.IsLess(q.x) ? p.x : q.x),
      top(p.y.IsGreater(q.y) ? p.y : q.y),
      right(p.x.IsGreater(q.x) ? p.x : q.x),
      bottom(p.y.IsLess(q.y) ? p.y : q.y)
{
}
