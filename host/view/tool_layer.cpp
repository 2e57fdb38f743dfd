// CDocumentTools: the tools' drawing phases and the sketch-plane square.
#include "host/view/tool_layer.h"

#include <cmath>
#include <memory>

#include "host/document/nuvex_doc.h"
#include "host/view/gl_api.h"
#include "host/view/selection_drawing.h"
#include "host/view/snap_markers.h"
#include "host/view/view_tool_state.h"
#include "host/view/view_transform.h"
#include "objectmodel/point_list.h"

namespace {

// About one grid cell per this many pixels.
constexpr int kSketchCellPixels = 80;
// The outline lies this many pixels off the plane, the fill twice as far.
constexpr double kSketchLiftPixels = 0.3;

// Hands the GL seam the plain values of the vector's three coordinates.
void Vertex(GlApi& gl, const CVector3& p) { gl.Vertex3d(p.x.GetValue(), p.y.GetValue(), p.z.GetValue()); }

}  // namespace

CPlaneObject DocumentXYPlane(CNuvexDoc& document)
{
    const CCoordSystemObject& frame = document.UserFrame();
    return CPlaneObject(frame.GetOriginValue(), frame.GetZAxisValue());
}

// m_index is declared before m_picker and m_evaluator, so it is built first. Both get a pointer to
// this layer's own index, and that index lives exactly as long as they do.
CDocumentTools::CDocumentTools(CNuvexDoc& document)
    : m_document(document), m_index(document), m_picker(document), m_evaluator(document)
{
    m_picker.SetSpatialIndex(&m_index);
    m_evaluator.SetSpatialIndex(&m_index);
}

// Reuses the tool layer the document already holds when it is a CDocumentTools. Otherwise it
// builds one, plugs in the selection drawing, and gives ownership to the document.
CDocumentTools& CDocumentTools::Of(CNuvexDoc& document)
{
    if (auto* tools = dynamic_cast<CDocumentTools*>(document.ViewTools())) {
        return *tools;
    }
    auto tools = std::make_unique<CDocumentTools>(document);
    tools->SetSelectionDrawer([&document](const ViewToolState& view, int phase, uint32_t) {
        DrawSelection(document, view, phase);
    });
    // The reference is taken before the move, because std::move leaves tools empty.
    CDocumentTools& made = *tools;
    document.SetViewTools(std::move(tools));
    return made;
}

// Casts a ray from the model point at view (0, 0) along the view-to-model matrix's third row onto
// the document's XY plane. It returns false when the intersection fails or finds no point.
bool CDocumentTools::BuildSketchSquare(const ViewToolState& view, SketchSquare* square) const
{
    const CViewTransform& transform = *view.transform;
    const CMatrix4& m = transform.ViewToModel();
    CLineObject ray(transform.ModelPointAt(0.0, 0.0), CVector3(m(2, 0), m(2, 1), m(2, 2)).Normalized());
    ray.SetLifetime(Lifetime::OwnerHeld);
    CPlaneObject plane = DocumentXYPlane(m_document);
    plane.SetLifetime(Lifetime::OwnerHeld);
    CPointList crossing(Lifetime::OwnerHeld);
    if (FAILED(ray.IntersectPlane(&plane, &crossing, 0x13, 0x13)) || crossing.GetCount() == 0) {
        return false;
    }
    // Example: a 800x400 client at scale 2 gives n=10 cells, w=400, h=200 and cell=40. Then
    // a=trunc(350/40)=8, b=5, k=5, half=2 and e=80, so the square spans 160 model units. A 200x100
    // client at scale 1 gives k=1, half=0, and the square collapses to a point.
    const double s = transform.Scale();
    const int n = transform.ClientWidth() / kSketchCellPixels;
    const double w = transform.ClientWidth() / s;
    const double h = transform.ClientHeight() / s;
    const double cell = w / n;
    const double a = std::trunc(w * 7.0 / 8.0 / cell);
    const double b = std::trunc(h * 7.0 / 7.0 / cell);
    const double k = std::min(a, b);
    // A NaN size (no cells) collapses the square to its centre.
    const auto half = std::isfinite(k) ? static_cast<int64_t>(k) / 2 : 0;
    const double e = static_cast<double>(half) * (std::isfinite(cell) ? cell : 0.0);
    const CCoordSystemObject& frame = m_document.UserFrame();
    const CVector3 u = frame.GetXAxisValue().Normalized();
    const CVector3 v = frame.GetYAxisValue();
    const CVector3 nz = frame.GetZAxisValue();
    const CReal t = transform.CursorLine().GetDirectionValue().Dot(nz);
    // The lift runs along the plane normal on the side the cursor line's dot product picks.
    // Dividing by the scale keeps it at 0.3 pixels at any zoom.
    const CVector3 lift = (nz * t).Normalized() * (kSketchLiftPixels / s);
    CVector3 c = frame.GetOriginValue() - lift;
    square->outline[0] = c + u * e + v * e;
    square->outline[1] = c + u * e - v * e;
    square->outline[2] = c - u * e - v * e;
    square->outline[3] = c - u * e + v * e;
    c = c - lift;
    // The fill corners follow strip order, not loop order, so the triangle strip's two triangles
    // cover the square.
    square->fill[0] = c + u * e + v * e;
    square->fill[1] = c + u * e - v * e;
    square->fill[2] = c - u * e + v * e;
    square->fill[3] = c - u * e - v * e;
    return true;
}

// Without a GL seam or a transform nothing is drawn. Stipple and lighting are switched off first,
// so every marker after this point draws solid and unlit.
void CDocumentTools::Draw(const ViewToolState& view, int phase, uint32_t modifierKind)
{
    if (view.gl == nullptr || view.transform == nullptr) {
        return;
    }
    GlApi& gl = *view.gl;
    gl.Disable(GL_LINE_STIPPLE);
    gl.Disable(GL_LIGHTING);
    DrawSnapMarkers(m_document, view, phase, modifierKind);
    m_picker.DrawSelectionBox(view, phase, modifierKind);
    if (m_selectionDrawer) {
        m_selectionDrawer(view, phase, modifierKind);
    }
    SketchSquare square;
    // The square appears only in phase 2, only when the sketch-plane option is set for this
    // modifier kind, and only when the ray meets the plane.
    if (phase != 2 || (LevelOptions(m_document, modifierKind) & kOptionSketchPlane) == 0 ||
        !BuildSketchSquare(view, &square)) {
        return;
    }
    gl.Color3d(0.2, 0.75, 0.75);
    gl.LineWidth(0.1f);
    gl.Begin(GL_LINE_LOOP);
    for (const CVector3& p : square.outline) {
        Vertex(gl, p);
    }
    gl.End();
    // Source-alpha blending lets the scene show through the 0.65-alpha fill. Blending is switched
    // off again afterwards, so later drawing stays opaque.
    gl.Enable(GL_BLEND);
    gl.Enable(GL_COLOR_MATERIAL);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.ColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl.Color4d(1.0, 0.97, 0.93, 0.65);
    gl.Begin(GL_TRIANGLE_STRIP);
    for (const CVector3& p : square.fill) {
        Vertex(gl, p);
    }
    gl.End();
    gl.ColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    gl.Disable(GL_BLEND);
}
