// CToolSolid, CToolProfile and CToolMesh: the tool's surfaces and their
// drawing.
#include "addins/milling/core/simulation/tool_solid.h"

#include <algorithm>
#include <cmath>

#include "platform/gl/opengl.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// 0.9 pi: the facets per square root of the tool's diameter on screen.
constexpr double kFacetsPerRootDiameter = 2.827433388230814;
constexpr int kMinFacets = 8;
constexpr int kMaxFacets = 32;

// A ring this close to the axis, relative to the arc's size, lies on it.
constexpr double kOnAxis = 1e-12;

// Rounds a count up to the next multiple of four: 9 becomes 12, and 12 stays 12.
int RoundUpToFour(int n) { return n % 4 == 0 ? n : n + 4 - n % 4; }

// Passes each call straight to the OpenGL function of the same name.
class RealGl final : public CToolGl {
public:
    void Enable(unsigned capability) override { glEnable(capability); }
    void Disable(unsigned capability) override { glDisable(capability); }
    void PolygonMode(unsigned face, unsigned mode) override { glPolygonMode(face, mode); }
    void PushMatrix() override { glPushMatrix(); }
    void PopMatrix() override { glPopMatrix(); }
    void Translated(double x, double y, double z) override { glTranslated(x, y, z); }
    void Color3d(double red, double green, double blue) override { glColor3d(red, green, blue); }
    void Begin(unsigned mode) override { glBegin(mode); }
    void End() override { glEnd(); }
    void Normal3d(double x, double y, double z) override { glNormal3d(x, y, z); }
    void Vertex3d(double x, double y, double z) override { glVertex3d(x, y, z); }
};

} // namespace

// The facet count grows with the square root of the tool's size on screen: diameter 10 at scale 4
// gives a product of 40, √40 ≈ 6.32, × 2.83 ≈ 17.9, truncated to 17 and rounded up to 20. A zero,
// negative, NaN or infinite product gives 8, and every result lies within 8..32.
int ToolFacetCount(double diameter, double scale)
{
    const double product = diameter * scale;
    if (!(product > 0.0) || !std::isfinite(product))
        return kMinFacets;
    const double raw = std::sqrt(product) * kFacetsPerRootDiameter;
    const int n = raw >= kMaxFacets ? kMaxFacets : std::max(kMinFacets, static_cast<int>(raw));
    return RoundUpToFour(n);
}

CToolGl& RealToolGl()
{
    // One instance for all callers, living until the program ends.
    static RealGl gl;
    return gl;
}

void CToolMesh::Add(double x, double y, double z, double nx, double ny, double nz)
{
    // Points and normals grow together, so index k of each belongs to the same vertex.
    m_points.emplace_back(x, y, z);
    m_normals.emplace_back(nx, ny, nz);
}

// The mode is not used; the flank is always a band.
void CToolMesh::BuildCylinder(double radius, double z0, double z1, int facets, int)
{
    // A band whose normals point straight out.
    BuildBand(radius, z0, 1.0, 0.0, radius, z1, 1.0, 0.0, facets);
}

void CToolMesh::BuildDisc(double radius, double z, double normalZ, int facets, int mode)
{
    // Mode 0 gives a filled fan whose first vertex is the centre; any other mode gives the rim as
    // a line strip. With 2 facets or fewer only the kind is set and no points are added.
    kind = mode == 0 ? kToolMeshTriangleFan : kToolMeshLineStrip;
    if (facets <= 2)
        return;
    if (mode == 0)
        Add(0.0, 0.0, z, 0.0, 0.0, normalZ);
    for (int i = 0; i <= facets; ++i) {
        // The loop runs facets + 1 times, and i % facets makes the last vertex repeat angle 0,
        // closing the circle exactly.
        const double angle = (i % facets) * kTwoPi / facets;
        Add(radius * std::cos(angle), radius * std::sin(angle), z, 0.0, 0.0, normalZ);
    }
}

void CToolMesh::BuildBand(double radius0, double z0, double normalRadial0, double normalAxial0, double radius1,
                          double z1, double normalRadial1, double normalAxial1, int facets)
{
    kind = kToolMeshTriangleStrip;
    if (facets <= 2)
        return;
    // The strip alternates a vertex on the first ring with one on the second at each angle;
    // normals are given as radial and axial parts, and the radial part turns with the angle.
    for (int i = 0; i <= facets; ++i) {
        const double angle = (i % facets) * kTwoPi / facets;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        Add(radius0 * c, radius0 * s, z0, normalRadial0 * c, normalRadial0 * s, normalAxial0);
        Add(radius1 * c, radius1 * s, z1, normalRadial1 * c, normalRadial1 * s, normalAxial1);
    }
}

void CToolMesh::BuildMeridians(const std::vector<double>& radii, const std::vector<double>& heights, int facets)
{
    kind = kToolMeshLines;
    if (facets <= 2 || radii.size() < 2 || radii.size() != heights.size())
        return;
    // A line list needs no closing vertex, so i stops at facets − 1. Each angle gets one segment
    // for each pair of neighbouring profile points: facets × (points − 1) segments.
    for (int i = 0; i < facets; ++i) {
        const double angle = i * kTwoPi / facets;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        for (size_t k = 0; k + 1 < radii.size(); ++k) {
            Add(radii[k] * c, radii[k] * s, heights[k], c, s, 0.0);
            Add(radii[k + 1] * c, radii[k + 1] * s, heights[k + 1], c, s, 0.0);
        }
    }
}

CToolMesh& CToolProfile::NewPiece()
{
    m_pieces.emplace_back();
    return m_pieces.back();
}

void CToolProfile::AddCylinder(double radius, double z0, double z1, int facets, int mode)
{
    NewPiece().BuildCylinder(radius, z0, z1, facets, mode);
}

void CToolProfile::AddDisc(double radius, double z, double normalZ, int facets, int mode)
{
    NewPiece().BuildDisc(radius, z, normalZ, facets, mode);
}

void CToolProfile::AddTorus(double outer, double inner, double centreZ, double startAngle, double endAngle,
                            int facets, int mode)
{
    // `outer` and `inner` are the radii of the ring's outside and inside edges: Build passes d/2
    // and d/2 − 2r, giving a tube of r centred d/2 − r from the axis.
    const double tube = (outer - inner) / 2.0;
    const double centreRadius = (outer + inner) / 2.0;
    // An end angle below the start is taken one turn on: from 3π/2 to 0 becomes 3π/2 to 2π, the
    // quarter from the bottom to the outside.
    if (endAngle < startAngle)
        endAngle += kTwoPi;
    if (mode != 0)
        facets = RoundUpToFour(facets);
    // The steps grow with the square root of the tube's share of the radius: 16 facets, tube 1 and
    // outer 4 give 16 × 0.5 = 8 steps.
    const int steps = outer > 0.0 && tube > 0.0 ? static_cast<int>(facets * std::sqrt(tube / outer)) : 0;
    // A corner radius tiny beside the diameter gives no step: one band
    // still closes the end disc to the flank.
    AddRevolvedArc(centreRadius, centreZ, tube, startAngle, endAngle, std::max(steps, 1), facets, mode);
}

void CToolProfile::AddSphere(double radius, double centreZ, double start, double end, int facets, int mode)
{
    // Angles are held between the south and north poles. Rings are facets × span / 2π + 1,
    // truncated: 16 facets over π/2 give 5.
    start = std::clamp(start, -kPi / 2.0, kPi / 2.0);
    end = std::clamp(end, -kPi / 2.0, kPi / 2.0);
    const int rings = static_cast<int>(facets * (end - start) / 2.0 / kPi + 1.0);
    AddRevolvedArc(0.0, centreZ, radius, start, end, std::max(rings, 1), facets, mode);
}

void CToolProfile::AddRevolvedArc(double centreRadial, double centreZ, double radius, double start, double end,
                                  int steps, int facets, int mode)
{
    std::vector<double> radii, heights, cosines, sines;
    // Samples the arc at steps + 1 angles; radii below 0 are raised to 0, so the profile never
    // crosses the axis.
    for (int k = 0; k <= steps; ++k) {
        const double angle = start + (end - start) * k / steps;
        cosines.push_back(std::cos(angle));
        sines.push_back(std::sin(angle));
        radii.push_back(std::max(0.0, centreRadial + radius * cosines.back()));
        heights.push_back(centreZ + radius * sines.back());
    }
    if (mode == 0) {
        // Each band uses the arc's own cosine and sine as normals, so they point away from the
        // arc's centre.
        for (int k = 0; k < steps; ++k)
            NewPiece().BuildBand(radii[k], heights[k], cosines[k], sines[k], radii[k + 1], heights[k + 1],
                                 cosines[k + 1], sines[k + 1], facets);
        return;
    }
    // The rims of the ring positions (a ring on the axis has none), then
    // the meridians between them.
    for (int k = 0; k <= steps; ++k) {
        // The threshold is relative to the arc's size, so a ring on the axis, which would be a
        // zero-sized rim, gets no disc.
        if (radii[k] > kOnAxis * (radius + std::fabs(centreRadial)))
            NewPiece().BuildDisc(radii[k], heights[k], sines[k] < 0.0 ? -1.0 : 1.0, facets, mode);
    }
    NewPiece().BuildMeridians(radii, heights, facets);
}

int CToolSolid::Build(double diameter, double cornerRadius, double cutLength, double length, double scale, int mode)
{
    // Both profiles and the built flag are cleared first, so a refused build leaves nothing for
    // Draw.
    m_cutting.RemoveAll();
    m_shank.RemoveAll();
    m_built = 0;
    const double d = diameter, r = cornerRadius, c = cutLength, L = length;
    const bool finite = std::isfinite(d) && std::isfinite(r) && std::isfinite(c) && std::isfinite(L);
    // Refuses any non-finite size, a diameter not above 0, a negative corner radius, a corner
    // radius above half the diameter, a cutting length not above the corner radius, and a total
    // length shorter than the cutting length; 0 means refused and 1 built.
    if (!finite || !(d > 0.0) || !(r >= 0.0) || !(d >= 2.0 * r) || !(r < c) || !(c <= L))
        return 0;
    const int n = ToolFacetCount(d, scale);
    m_cornerRadius = r;
    m_cutLength = c;
    m_length = L;
    m_diameter = d;
    m_facets = n;
    m_mode = mode;
    m_built = 1;

    // After the check above this only holds when d equals 2r: a ball end, the lower hemisphere
    // centred r above the tip.
    if (d <= 2.0 * r) {
        m_cutting.AddSphere(r, r, -kPi / 2.0, 0.0, n, mode);
    } else {
        // A flat end: a disc of radius d/2 − r facing down at z = 0, then the corner's quarter
        // ring. For d = 10 and r = 2 the disc has radius 3, and the ring sits 4 from the axis with
        // a tube of 2 at height 2.
        m_cutting.AddDisc(d / 2.0 - r, 0.0, -1.0, n, mode);
        if (r > 0.0)
            m_cutting.AddTorus(d / 2.0, d / 2.0 - 2.0 * r, r, 3.0 * kPi / 2.0, 0.0, n, mode);
    }
    // The flank runs from the top of the corner to the cutting length; the shank goes on to the
    // full length, capped by a disc facing up.
    m_cutting.AddCylinder(d / 2.0, r, c, n, mode);
    m_shank.AddCylinder(d / 2.0, c, L, n, mode);
    m_shank.AddDisc(d / 2.0, L, 1.0, n, mode);
    return 1;
}

void DrawToolProfile(CToolGl& gl, const CToolProfile& profile)
{
    // Pieces of an unknown kind are skipped. Line pieces are drawn without lighting and then
    // switch it back on, so the caller must have lighting on, as Draw does; only surface pieces
    // send normals.
    for (size_t i = 0; i < profile.GetPieceCount(); ++i) {
        const CToolMesh& piece = profile.GetPiece(i);
        const bool lines = piece.kind == kToolMeshLines || piece.kind == kToolMeshLineStrip;
        const bool surface = piece.kind == kToolMeshTriangleStrip || piece.kind == kToolMeshTriangleFan;
        if (!lines && !surface)
            continue;
        if (lines)
            gl.Disable(GL_LIGHTING);
        gl.Begin(piece.kind == kToolMeshLines        ? GL_LINES
                 : piece.kind == kToolMeshLineStrip  ? GL_LINE_STRIP
                 : piece.kind == kToolMeshTriangleStrip ? GL_TRIANGLE_STRIP
                                                     : GL_TRIANGLE_FAN);
        for (size_t k = 0; k < piece.GetPointCount(); ++k) {
            const CVector3& point = piece.GetPoint(k);
            if (surface) {
                const CVector3& normal = piece.GetNormal(k);
                gl.Normal3d(normal.x.GetValue(), normal.y.GetValue(), normal.z.GetValue());
            }
            gl.Vertex3d(point.x.GetValue(), point.y.GetValue(), point.z.GetValue());
        }
        gl.End();
        if (lines)
            gl.Enable(GL_LIGHTING);
    }
}

void CToolSolid::Draw(CToolGl& gl, double x, double y, double z, bool colourFlag) const
{
    // Nothing is drawn until a build has succeeded.
    if (m_built == 0)
        return;
    gl.Enable(GL_LIGHTING);
    gl.PushMatrix();
    // The tool's tip, at z = 0 in its meshes, is moved to the given point; the push and pop keep
    // the caller's matrix.
    gl.Translated(x, y, z);
    // The wireframe's flanks show as the outlines of their facets.
    if (m_mode != 0)
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    gl.Color3d(kShankColour.red, kShankColour.green, kShankColour.blue);
    DrawToolProfile(gl, m_shank);
    // The shank always has one colour; the cutting part's colour follows the flag the simulation
    // reads from its M35 and M36 tokens.
    const ToolColour cutting = colourFlag ? kCuttingColourSet : kCuttingColourClear;
    gl.Color3d(cutting.red, cutting.green, cutting.blue);
    DrawToolProfile(gl, m_cutting);
    if (m_mode != 0)
        gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.PopMatrix();
    // Lighting is left off after drawing, whatever it was before.
    gl.Disable(GL_LIGHTING);
}
