// CGraphicsContext: state, lines, polylines, matrices and infinite lines.
#include "host/view/graphics_context.h"

#include <cstring>
#include <optional>

#include "host/view/gl_api.h"
#include "icollection.h"
#include "iids.h"
#include "objectmodel/matrix4.h"
#include "objectmodel/tolerance.h"
#include "platform/base/boundary.h"

namespace {

CVector3 Read(IVector3* vector) { return CVector3(vector); }

// The font a new context starts with: height 10, normal weight, default character set and the face
// Times New Roman; every other field stays zero.
LOGFONTA DefaultFont()
{
    LOGFONTA font{};
    font.lfHeight = 10;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(font.lfFaceName, "Times New Roman");
    return font;
}

// The OpenGL primitive of a polyline tag; none for tags that draw nothing.
std::optional<GLenum> PrimitiveOfTag(uint32_t tag)
{
    // Tags 1 to 3 are line primitives and 4 to 6 triangle ones; the tessellator's collect
    // callbacks tag triangle polylines with the same numbers (6, 4, 5), so DrawPolylineSet draws
    // them back as triangles.
    switch (tag) {
    case 1:
        return GL_LINES;
    case 2:
        return GL_LINE_STRIP;
    case 3:
        return GL_LINE_LOOP;
    case 4:
        return GL_TRIANGLE_STRIP;
    case 5:
        return GL_TRIANGLE_FAN;
    case 6:
        return GL_TRIANGLES;
    default:
        return std::nullopt;
    }
}

}  // namespace

// The colour starts at 0 and the line attributes at CAttributeSet's defaults; nothing reaches
// OpenGL until a setter runs during a paint.
CGraphicsContext::CGraphicsContext(IGraphicsContextOwner& owner, GlApi& gl)
    : m_owner(owner), m_gl(gl), m_font(DefaultFont())
{
}

CGraphicsContext::~CGraphicsContext() = default;

HRESULT CGraphicsContext::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    // Only these two identities are answered. The AddRef keeps the COM rule that a returned
    // interface carries a reference, which the borrower's Release takes back without ending the
    // context.
    if (iid == IID_IUnknown || iid == IID_IGraphicsContext) {
        *out = static_cast<IGraphicsContext*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CGraphicsContext::AddRef() { return m_references.Increment(); }

ULONG CGraphicsContext::Release()
{
    ULONG remaining = 0;
    // Owner-held: the view ends the context's life, never a borrower.
    (void)m_references.Decrement(&remaining);
    return remaining;
}

HRESULT CGraphicsContext::GetColor(uint32_t* colour)
try {
    if (colour == nullptr) {
        return E_POINTER;
    }
    *colour = m_colour;
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::GetColor"); }

HRESULT CGraphicsContext::GetLineStyle(uint32_t* style, uint32_t* factor)
try {
    if (AnyNull(style, factor)) {
        return E_POINTER;
    }
    m_attributes.GetLineStyle(style);
    m_attributes.GetStippleFactor(factor);
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::GetLineStyle"); }

HRESULT CGraphicsContext::GetLineWidth(int32_t* width)
try {
    if (width == nullptr) {
        return E_POINTER;
    }
    uint32_t value = 0;
    // The width is kept unsigned in the attribute set. The cast back returns a negative width
    // given to SetLineWidth unchanged: -1 is stored as 0xFFFFFFFF and read back as -1.
    m_attributes.GetLineWidth(&value);
    *width = static_cast<int32_t>(value);
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::GetLineWidth"); }

HRESULT CGraphicsContext::SetFont(const LOGFONTA* font)
try {
    if (font == nullptr) {
        return E_POINTER;
    }
    m_font = *font;
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetFont"); }

void CGraphicsContext::ApplyColour()
{
    // The colour packs red in the low byte, green in the next and blue in the third; the top byte
    // is ignored. For example, 0x00FF8000 gives red 0, green 128/255 (about 0.502) and blue 1.0.
    m_gl.Color3d((m_colour & 0xFF) / 255.0, ((m_colour >> 8) & 0xFF) / 255.0, ((m_colour >> 16) & 0xFF) / 255.0);
}

HRESULT CGraphicsContext::SetColor(uint32_t colour)
try {
    if (!Painting()) {
        return E_FAIL;
    }
    // The colour is stored before it is applied, so GetColor reports what this context last gave
    // OpenGL.
    m_colour = colour;
    ApplyColour();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetColor"); }

HRESULT CGraphicsContext::SetColorFromAttributes(IAttributeSet* set)
try {
    if (set == nullptr) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    ComPtr<ICollectionB> colour;
    if (FAILED(set->QueryInterface(IID_ICollectionB, colour.ReceiveVoid())) || !colour) {
        return E_NOINTERFACE;
    }
    uint32_t value = 0;
    const HRESULT read = colour->GetValue(&value);
    // The attachment is released before the value is used, whatever the read answered.
    colour.Reset();
    if (FAILED(read)) {
        return read;
    }
    m_colour = value;
    ApplyColour();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetColorFromAttributes"); }

void CGraphicsContext::ApplyLineStyle()
{
    uint32_t style = 0;
    uint32_t factor = 0;
    // The stored style is read back through the getter, so SetLineStyle and SetLineAttributes
    // apply the same values that GetLineStyle reports.
    GetLineStyle(&style, &factor);
    if (style == 0) {
        m_gl.Disable(GL_LINE_STIPPLE);
    } else if (style <= 3) {
        m_gl.Enable(GL_LINE_STIPPLE);
        m_gl.LineStipple(static_cast<int>(factor), kStipplePatterns[style - 1]);
    }
}

HRESULT CGraphicsContext::SetLineStyle(uint32_t style, uint32_t factor)
try {
    if (!Painting()) {
        return E_FAIL;
    }
    // The style and factor are stored even when the style lies outside 0 to 3, so the getter still
    // returns them.
    m_attributes.SetLineStyle(style);
    m_attributes.SetStippleFactor(factor);
    ApplyLineStyle();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetLineStyle"); }

HRESULT CGraphicsContext::SetLineWidth(int32_t width)
try {
    if (!Painting()) {
        return E_FAIL;
    }
    m_attributes.SetLineWidth(static_cast<uint32_t>(width));
    m_gl.LineWidth(static_cast<float>(width));
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetLineWidth"); }

HRESULT CGraphicsContext::SetLineAttributes(IAttributeSet* set)
try {
    if (set == nullptr) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    uint32_t style = 0;
    uint32_t factor = 0;
    uint32_t width = 0;
    set->GetLineStyle(&style);
    set->GetStippleFactor(&factor);
    set->GetLineWidth(&width);
    m_attributes.SetLineStyle(style);
    m_attributes.SetStippleFactor(factor);
    m_attributes.SetLineWidth(width);
    // Passing the width through int32_t gives OpenGL the same value SetLineWidth would send for
    // the width that GetLineWidth now reports.
    m_gl.LineWidth(static_cast<float>(static_cast<int32_t>(width)));
    ApplyLineStyle();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::SetLineAttributes"); }

HRESULT CGraphicsContext::GetScale(double* scale)
try {
    if (scale == nullptr) {
        return E_POINTER;
    }
    *scale = m_owner.GetScale();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::GetScale"); }

// Draws a closed outline through a, (b.x, a.y), b and (a.x, b.y), taking z from a except at b's
// own corner. It does not check the painting state, and the third argument is not read.
HRESULT CGraphicsContext::DrawRectangle(IVector3* first, IVector3* second, int32_t)
try {
    if (AnyNull(first, second)) {
        return E_POINTER;
    }
    const CVector3 a = Read(first);
    const CVector3 b = Read(second);
    m_gl.Begin(GL_LINE_LOOP);
    m_gl.Vertex3d(a.x.GetValue(), a.y.GetValue(), a.z.GetValue());
    m_gl.Vertex3d(b.x.GetValue(), a.y.GetValue(), a.z.GetValue());
    m_gl.Vertex3d(b.x.GetValue(), b.y.GetValue(), b.z.GetValue());
    m_gl.Vertex3d(a.x.GetValue(), b.y.GetValue(), a.z.GetValue());
    m_gl.End();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::DrawRectangle"); }

HRESULT CGraphicsContext::PopMatrix()
try {
    if (!Painting()) {
        return E_FAIL;
    }
    // The matrix mode is switched to modelview first, because PushMatrix pushed onto that stack
    // and another mode may be current.
    m_gl.MatrixMode(GL_MODELVIEW);
    m_gl.PopMatrix();
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::PopMatrix"); }

HRESULT CGraphicsContext::PushMatrix(IMatrix4* matrix, int32_t mode)
try {
    if (!Painting()) {
        return E_FAIL;
    }
    m_gl.MatrixMode(GL_MODELVIEW);
    m_gl.PushMatrix();
    // For modes other than 1 and 2 the pushed copy stays as it is, so the push and pop become a
    // plain save and restore; the matrix is not read.
    if (mode != 1 && mode != 2) {
        return S_OK;
    }
    // A null matrix is refused after the push: callers pair every push
    // with a pop whatever the answer, and the pop must not take the
    // paint's own matrix.
    if (matrix == nullptr) {
        return E_POINTER;
    }
    // Row r, column c at 4r + c: the row-vector convention's translation
    // row lands in OpenGL's translation column.
    const CMatrix4 value(matrix);
    double elements[16];
    for (int i = 0; i < 16; ++i) {
        elements[i] = value.Elements()[static_cast<size_t>(i)].GetValue();
    }
    // Mode 1 replaces the top of the stack with the matrix. Mode 2 multiplies the matrix onto the
    // pushed copy, which nests its frame inside the current one.
    if (mode == 1) {
        m_gl.LoadMatrixd(elements);
    } else {
        m_gl.MultMatrixd(elements);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::PushMatrix"); }

HRESULT CGraphicsContext::DrawPolylineSet(IPolylineSet* set)
try {
    if (set == nullptr) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    // Each polyline is drawn as one primitive. A polyline with an unknown tag or fewer than two
    // points is skipped, and the rest are still drawn.
    uint32_t count = 0;
    set->GetCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const auto index = static_cast<int32_t>(i);
        uint32_t tag = 0;
        uint32_t points = 0;
        set->GetTag(index, &tag);
        set->GetPointCount(index, &points);
        const std::optional<GLenum> primitive = PrimitiveOfTag(tag);
        if (!primitive || points < 2) {
            continue;
        }
        m_gl.Begin(*primitive);
        for (uint32_t p = 0; p < points; ++p) {
            double x = 0.0;
            double y = 0.0;
            double z = 0.0;
            set->GetPoint(index, static_cast<int32_t>(p), &x, &y, &z);
            m_gl.Vertex3d(x, y, z);
        }
        m_gl.End();
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::DrawPolylineSet"); }

HRESULT CGraphicsContext::DrawInfiniteLine(IVector3* point, IVector3* direction)
try {
    if (AnyNull(point, direction)) {
        return E_POINTER;
    }
    const CVector3 p = Read(point);
    const CVector3 d = Read(direction);
    const std::array<CPlaneObject, 4>& planes = m_owner.GetEdgePlanes();
    // Left, right, bottom, top; a crossing with a side counts when it lies
    // strictly inside both planes of the other pair.
    struct Side {
        int plane;
        int other1;
        int other2;
    };
    static constexpr Side kSides[] = {
        {3, 1, 0},
        {2, 1, 0},
        {1, 3, 2},
        {0, 3, 2},
    };
    CVector3 ends[2];
    int found = 0;
    for (const Side& side : kSides) {
        const CPlaneObject& plane = planes[static_cast<size_t>(side.plane)];
        const CReal along = d.Dot(plane.GetNormalValue());
        // A direction parallel to a side never crosses it; skipping that side also avoids dividing
        // by a near-zero value.
        if (std::abs(along.GetValue()) < kRealTolerance) {
            continue;
        }
        // This is where the line p + t·d crosses the plane: t = ((origin - p)·n) / (d·n). For
        // example, p (0,0,0), d (1,0,0) and a plane through (-5,0,0) with normal (1,0,0) give t =
        // -5 and the crossing (-5,0,0).
        const CReal t = (plane.GetOriginValue() - p).Dot(plane.GetNormalValue()) / along;
        const CVector3 x = p + d * t;
        if (IsInFrontOfPlane(x, planes[static_cast<size_t>(side.other1)]) &&
            IsInFrontOfPlane(x, planes[static_cast<size_t>(side.other2)])) {
            ends[found++] = x;
            if (found == 2) {
                break;
            }
        }
    }
    // A line that passes outside the visible region finds fewer than two crossings and draws
    // nothing.
    if (found == 2) {
        Segment(ends[0], ends[1]);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::DrawInfiniteLine"); }

// Draws one two-vertex GL_LINES primitive. There is no painting check here; DrawInfiniteLine
// reaches it without one.
void CGraphicsContext::Segment(const CVector3& a, const CVector3& b)
{
    m_gl.Begin(GL_LINES);
    m_gl.Vertex3d(a.x.GetValue(), a.y.GetValue(), a.z.GetValue());
    m_gl.Vertex3d(b.x.GetValue(), b.y.GetValue(), b.z.GetValue());
    m_gl.End();
}

HRESULT CGraphicsContext::DrawLine(IVector3* from, IVector3* to)
try {
    if (AnyNull(from, to)) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    const CVector3 a = Read(from);
    // The end point becomes the current point, so a following LineTo continues from it.
    m_currentPoint = Read(to);
    Segment(a, m_currentPoint);
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::DrawLine"); }

// While painting, these answer E_NOTIMPL; at other times they answer E_FAIL like the other
// painting-only calls.
HRESULT CGraphicsContext::ReservedA(uint32_t, uint32_t) { return Painting() ? E_NOTIMPL : E_FAIL; }

HRESULT CGraphicsContext::ReservedB(uint32_t, uint32_t, uint32_t) { return Painting() ? E_NOTIMPL : E_FAIL; }

HRESULT CGraphicsContext::MoveTo(IVector3* point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    // Only the current point changes; nothing is drawn.
    m_currentPoint = Read(point);
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::MoveTo"); }

HRESULT CGraphicsContext::LineTo(IVector3* point)
try {
    if (point == nullptr) {
        return E_POINTER;
    }
    if (!Painting()) {
        return E_FAIL;
    }
    const CVector3 next = Read(point);
    // Draws from the new point back to the current one and then moves the current point there, so
    // successive LineTo calls chain into one connected path.
    Segment(next, m_currentPoint);
    m_currentPoint = next;
    return S_OK;
} catch (...) { return TranslateCurrentException("IGraphicsContext::LineTo"); }
