// CPickHelper: single and box picking with priority classes and occlusion.
#include "host/view/picking.h"

#include "host/document/nuvex_doc.h"
#include "host/view/gl_api.h"
#include "host/view/spatial_index.h"
#include "host/view/view_tool_state.h"
#include "host/view/view_transform.h"
#include "igeometry.h"
#include "iids.h"
#include "objectmodel/entity_record.h"
#include "objectmodel/tolerance.h"

namespace {

// Indexes into m_planes; the same four slots are handed to HitTest in the order left, bottom,
// right, top, and are copied into the region by name.
enum Side { kTop = 0, kBottom = 1, kRight = 2, kLeft = 3 };

// True only when QueryInterface succeeds and also hands back a non-null pointer. The pointer is
// released when this returns.
bool Answers(IUnknown* object, REFIID iid)
{
    ComPtr<IUnknown> answer;
    return SUCCEEDED(object->QueryInterface(iid, answer.ReceiveVoid())) && answer;
}


}  // namespace

// The four side planes and the pick line are members that the helper keeps for its whole life, so
// each is marked owner-held before any use.
CPickHelper::CPickHelper(CNuvexDoc& document) : m_document(document)
{
    for (CPlaneObject& plane : m_planes) {
        plane.SetLifetime(Lifetime::OwnerHeld);
    }
    m_pickLine.SetLifetime(Lifetime::OwnerHeld);
}

CPickHelper::~CPickHelper() = default;

// Clears only the candidate list. m_region, m_occluders and m_bestClass stay as they are, so
// AddCandidate can restart the list when a higher class turns up without losing occluders found so
// far.
void CPickHelper::Reset()
{
    m_candidates.clear();
}

// Bits are tested from the highest class down, so 4 wins over 3, 1 and 0. For example,
// Class1|Class3 gives 3. A record with none of these bits gets 2, which ranks above classes 0 and
// 1.
int32_t CPickHelper::PriorityClass(uint32_t flags)
{
    if ((flags & kPickClass4) != 0) {
        return 4;
    }
    if ((flags & kPickClass3) != 0) {
        return 3;
    }
    if ((flags & kPickClass1) != 0) {
        return 1;
    }
    if ((flags & kPickClass0) != 0) {
        return 0;
    }
    return 2;
}

// Ranks kinds as Other > Point > Line > Plane > Reserved, looking at a's highest-ranked bit first.
// Returns 1 when a ranks higher, -1 when b does, and 0 on a tie or when a carries no kind bit.
// Example: a = Line, b = Point gives -1, so in ChooseSingle the point replaces the line.
int32_t CPickHelper::ComparePickKinds(uint32_t a, uint32_t b)
{
    if ((a & kPickKindOther) != 0) {
        return (b & kPickKindOther) != 0 ? 0 : 1;
    }
    if ((b & kPickKindOther) != 0) {
        return -1;
    }
    if ((a & kPickKindPoint) != 0) {
        return (b & kPickKindPoint) != 0 ? 0 : 1;
    }
    if ((a & kPickKindLine) != 0) {
        if ((b & kPickKindPoint) != 0) {
            return -1;
        }
        return (b & kPickKindLine) != 0 ? 0 : 1;
    }
    if ((a & kPickKindPlane) != 0) {
        if ((b & (kPickKindPoint | kPickKindLine)) != 0) {
            return -1;
        }
        return (b & kPickKindPlane) != 0 ? 0 : 1;
    }
    if ((a & kPickKindReserved) != 0) {
        return (b & (kPickKindPoint | kPickKindLine | kPickKindPlane)) != 0 ? -1 : 0;
    }
    return 0;
}

// A single pick always uses crossing mode. A box uses crossing when every kCrossingBoxPick bit is
// set, or when it was dragged leftward or towards larger y beyond tolerance. Example: first
// (10,5), second (4,8) is leftward, so it crosses. A non-empty old region, or a pending
// refreshRequest, marks the pick as changed before anything is collected.
void CPickHelper::Evaluate(const CViewTransform& view, const CPoint2& first, const CPoint2& second,
                           uint32_t inputKinds, uint32_t modifierKind, BOOL flaggedOnly)
{
    m_pickLine = view.CursorLine();
    m_word = inputKinds;
    if (IsSingle()) {
        m_crossing = 1;
    } else if (IsBox()) {
        const bool leftward = first.x.GetValue() > second.x.GetValue() + kRealTolerance;
        const bool upward = first.y.GetValue() < second.y.GetValue() - kRealTolerance;
        m_crossing = ((inputKinds & kCrossingBoxPick) == kCrossingBoxPick || leftward || upward) ? 1 : 0;
    } else {
        m_crossing = 0;
    }
    m_flaggedOnly = flaggedOnly;
    changed = FALSE;
    if (m_region.GetCount() > 0) {
        m_region.RemoveAll();
        changed = TRUE;
    }
    if (refreshRequest) {
        changed = TRUE;
        refreshRequest = FALSE;
    }
    m_occluders.clear();
    Reset();
    // With no pick input at all, the region has already been emptied and no planes or candidates
    // are built, but changed may still be TRUE.
    if ((inputKinds & (kPickInput | kSinglePick | kBoxPick)) == 0) {
        return;
    }
    BuildSidePlanes(view, first, second);
    SelectFilter(modifierKind);
    CollectCandidates();
    if (IsSingle()) {
        ChooseSingle();
    } else if (IsBox()) {
        // A box pick keeps every surviving candidate of the best class; no ranking by kind or
        // distance applies.
        for (const Candidate& candidate : m_candidates) {
            m_region.Add(ObjectIdOf(candidate.record));
        }
    }
}

// A single pick uses a square of side m_aperture centred on first. Example: aperture 6 at (100,50)
// gives left 97, right 103, bottom 47, top 53. For any other word, the planes and region keep
// their previous values.
void CPickHelper::BuildSidePlanes(const CViewTransform& view, const CPoint2& first, const CPoint2& second)
{
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
    if (IsSingle()) {
        const double h = m_aperture / 2.0;
        left = first.x.GetValue() - h;
        right = first.x.GetValue() + h;
        bottom = first.y.GetValue() - h;
        top = first.y.GetValue() + h;
    } else if (IsBox()) {
        const CRealRect box(first, second);
        left = box.left.GetValue();
        right = box.right.GetValue();
        bottom = box.bottom.GetValue();
        top = box.top.GetValue();
    } else {
        return;
    }
    // Puts the plane through the model point at view (a,b). Its normal runs towards the view point
    // one step along (stepA,stepB), so only the coordinate across the plane matters; the other is
    // passed as 0.
    auto side = [&view](CPlaneObject& plane, double a, double b, double stepA, double stepB) {
        const CVector3 origin = view.ModelPointAt(a, b);
        plane.SetOriginValue(origin);
        plane.SetNormalValue((view.ModelPointAt(a + stepA, b + stepB) - origin).Normalized());
    };
    // The steps point inwards (+x from left, -x from right, +y from bottom, -y from top), so every
    // normal faces into the pick rectangle.
    side(m_planes[kLeft], left, 0.0, 1.0, 0.0);
    side(m_planes[kRight], right, 0.0, -1.0, 0.0);
    side(m_planes[kBottom], 0.0, bottom, 0.0, 1.0);
    side(m_planes[kTop], 0.0, top, 0.0, -1.0);
    m_region.FirstCorner() = first;
    m_region.SecondCorner() = IsSingle() ? first : second;
    m_region.PickLine() = view.CursorLine();
    m_region.TopPlane() = m_planes[kTop];
    m_region.BottomPlane() = m_planes[kBottom];
    m_region.RightPlane() = m_planes[kRight];
    m_region.LeftPlane() = m_planes[kLeft];
}

// Each set bit overwrites the filters, so later entries win: 0x5 ends with the Shift table, not
// the Plain one. With no bit set, the filters from the previous evaluation stay in force.
void CPickHelper::SelectFilter(uint32_t modifierKind)
{
    const CommandLevel& level = m_document.Level(m_document.GetCurrentLevel());
    struct Choice {
        uint32_t bit;
        ModifierTable table;
    };
    static constexpr Choice kChoices[] = {
        {0x1, ModifierTable::Plain}, {0x2, ModifierTable::Ctrl}, {0x4, ModifierTable::Shift}};
    for (const Choice& choice : kChoices) {
        if ((modifierKind & choice.bit) == 0) {
            continue;
        }
        const size_t table = static_cast<size_t>(kPickFilterSet) + static_cast<size_t>(choice.table);
        m_filterObjects = level.filterIds[table];
        m_filterIds.clear();
        for (const FilterGuidRecord& record : level.filterGuids[table]) {
            m_filterIds.push_back(record.id);
        }
        m_kindFilter = level.filterFlags[table];
    }
}

// An explicit object-id filter replaces the whole search: only those records are offered, with no
// index query, no kListSkipPick test and no command objects. Otherwise the spatial index, when
// present, narrows the document's objects to those near the side planes.
void CPickHelper::CollectCandidates()
{
    m_bestClass = 0;
    if (!m_filterObjects.empty()) {
        for (IEntityRecord* record : m_document.FindRecordsById(m_filterObjects)) {
            AddCandidate(record);
        }
        return;
    }
    if (m_index != nullptr) {
        for (uint32_t i : m_index->Query(m_planes)) {
            if ((m_document.GetObjectFlagsAt(i) & kListSkipPick) == 0) {
                AddCandidate(m_document.GetObjectAt(i));
            }
        }
    } else {
        for (size_t i = 0; i < m_document.GetObjectCount(); ++i) {
            if ((m_document.GetObjectFlagsAt(i) & kListSkipPick) == 0) {
                AddCandidate(m_document.GetObjectAt(i));
            }
        }
    }
    // Command objects join only when they have no owner or belong to the current level's command,
    // are not marked kListSkipPick, and answer IID_IEntityRecord.
    const int32_t command = m_document.Level(m_document.GetCurrentLevel()).commandIndex;
    for (const CommandObjectEntry& entry : m_document.GetCommandObjects()) {
        if ((entry.owner != kNoOwner && entry.owner != command) || (entry.flags & kListSkipPick) != 0 ||
            !entry.object) {
            continue;
        }
        ComPtr<IEntityRecord> record;
        if (SUCCEEDED(entry.object->QueryInterface(IID_IEntityRecord, record.ReceiveVoid())) && record) {
            AddCandidate(record.Get());
        }
    }
}

// Records below the best class so far are dropped before any hit test. Since m_bestClass only
// rises, the final list holds the hits of the highest class whatever the order of calls.
void CPickHelper::AddCandidate(IEntityRecord* record)
{
    if (record == nullptr) {
        return;
    }
    uint32_t flags = 0;
    record->GetFlags(&flags);
    if ((flags & kPickNever) != 0 || (m_flaggedOnly && (flags & kPickFlagged) == 0) ||
        (IsSingle() && (flags & kPickNotSingle) != 0) || (IsBox() && (flags & kPickNotBox) != 0)) {
        return;
    }
    const int32_t priority = PriorityClass(flags);
    if (priority < m_bestClass) {
        return;
    }
    IUnknown* object = nullptr;
    if (FAILED(record->GetObject(&object)) || object == nullptr) {
        return;
    }
    ComPtr<IEntityBase> entity;
    if (FAILED(object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid())) || !entity) {
        return;
    }
    // A single pick on a kPickTouchLine record needs the entity's nearest point to the pick line
    // to lie on that line. Every other case tests against the four side planes with the current
    // crossing mode.
    auto hitTest = [&]() {
        if (IsSingle() && (flags & kPickTouchLine) != 0) {
            CVector3 point;
            return SUCCEEDED(entity->NearestPointToLine(&m_pickLine, &point, 1)) && m_pickLine.ContainsPoint(point);
        }
        BOOL inside = FALSE;
        return SUCCEEDED(entity->HitTest(&m_planes[kLeft], &m_planes[kBottom], &m_planes[kRight], &m_planes[kTop],
                                         m_crossing, &inside)) &&
               inside != FALSE;
    };
    uint32_t kind = 0;
    if (Answers(entity.Get(), IID_IGeometryEntity)) {
        struct KindOfInterface {
            const GUID* id;
            uint32_t bit;
            bool planeLike;
        };
        static constexpr KindOfInterface kKinds[] = {{&IID_IPoint3, kPickKindPoint, false},
                                                     {&IID_ILine, kPickKindLine, false},
                                                     {&IID_IPlane, kPickKindPlane, true},
                                                     {&IID_IReserved21, kPickKindReserved, true}};
        // Kind bits come from the interfaces answered, masked by m_kindFilter. An entity that
        // answers IPoint3 while the filter allows only lines gets kind 0 and is dropped, yet if it
        // was hit it can still have been kept as an occluder.
        bool matched = false;
        bool planeLike = false;
        for (const KindOfInterface& k : kKinds) {
            if (Answers(entity.Get(), *k.id)) {
                matched = true;
                planeLike = planeLike || k.planeLike;
                kind |= k.bit & m_kindFilter;
            }
        }
        // Other applies only to geometry answering none of the listed interfaces, and only when
        // the filter allows it. A non-geometry entity that is hit becomes Other regardless of the
        // filter.
        if (kind == 0 && !matched && (m_kindFilter & kPickKindOther) != 0) {
            kind = kPickKindOther;
        }
        if (hitTest()) {
            if (IsSingle() &&
                ((planeLike && (flags & kPickPlaneOccludesOnlyWithBit) == 0) || (flags & kPickOccluder) != 0)) {
                m_occluders.push_back(entity.Get());
            }
        } else {
            kind = 0;
        }
    } else if (hitTest()) {
        kind = kPickKindOther;
        if (IsSingle() && (flags & kPickOccluder) != 0) {
            m_occluders.push_back(entity.Get());
        }
    }
    if (kind == 0) {
        return;
    }
    // With a GUID filter set, the entity must answer at least one of the listed interfaces.
    if (!m_filterIds.empty()) {
        bool answers = false;
        for (const GUID& id : m_filterIds) {
            if (Answers(entity.Get(), id)) {
                answers = true;
                break;
            }
        }
        if (!answers) {
            return;
        }
    }
    // A higher class discards the candidates collected so far, but not the occluders.
    if (priority > m_bestClass) {
        Reset();
        m_bestClass = priority;
    }
    m_candidates.push_back(Candidate{std::move(entity), kind, record, flags});
}

// Compares depths measured from the plane through the pick line's point, normal to its direction.
// b is the entity's nearest point to the pick line. An occluder hides the entity when its nearest
// point to the line through b lies on that line and is nearer the plane than b by more than
// tolerance. An entity never hides itself, since its own depth equals behind.
bool CPickHelper::IsOccluded(IEntityBase* entity)
{
    CPlaneObject depth(m_pickLine.GetPointValue(), m_pickLine.GetDirectionValue());
    depth.SetLifetime(Lifetime::OwnerHeld);
    CVector3 b;
    if (FAILED(entity->NearestPointToLine(&m_pickLine, &b, 1))) {
        return false;
    }
    CReal behind;
    CVector3 bCopy = b;
    depth.Distance(&bCopy, &behind, 0);
    CLineObject ray(b, m_pickLine.GetDirectionValue());
    ray.SetLifetime(Lifetime::OwnerHeld);
    for (IEntityBase* occluder : m_occluders) {
        CVector3 a;
        if (FAILED(occluder->NearestPointToLine(&ray, &a, 1)) || !ray.ContainsPoint(a)) {
            continue;
        }
        CReal before;
        depth.Distance(&a, &before, 0);
        if (before.GetValue() < behind.GetValue() - kRealTolerance) {
            return true;
        }
    }
    return false;
}

// Drops the component of the extents diagonal along the view direction and compares the remainder
// with a tolerance that scales with the size. Example: extent (0,0,5) viewed along (0,0,1) leaves
// 0, so it is false. Extent (3,0,4) leaves 3, so it is true. Extents not returned as S_OK count as
// showing.
bool CPickHelper::ShowsAlong(IEntityBase* entity) const
{
    CVector3 low;
    CVector3 high;
    if (entity->GetExtents(&low, &high, 0) != S_OK) {
        return true;
    }
    const CVector3 extent = high - low;
    const CVector3 along = m_pickLine.GetDirectionValue().Normalized();
    const CVector3 across = extent - along * extent.Dot(along);
    return across.Length().GetValue() > kRealTolerance * (1.0 + extent.Length().GetValue());
}

// The value is the distance to the pick line for geometry, 0 when that distance cannot be had, and
// -1 for non-geometry, so a non-geometry Other beats geometry of equal kind and showing. Ties are
// broken by kind, then by showing, then by distance.
void CPickHelper::ChooseSingle()
{
    const Candidate* best = nullptr;
    double bestValue = 0.0;
    bool bestShows = false;
    for (const Candidate& candidate : m_candidates) {
        double value = -1.0;
        ComPtr<IGeometryEntity> geometry;
        if (SUCCEEDED(candidate.entity->QueryInterface(IID_IGeometryEntity, geometry.ReceiveVoid())) && geometry) {
            CReal distance;
            value = SUCCEEDED(geometry->GetDistanceTo(&m_pickLine, &distance, 1)) ? distance.GetValue() : 0.0;
        }
        if ((candidate.flags & kPickNeverOccluded) == 0 && IsOccluded(candidate.entity.Get())) {
            continue;
        }
        // A curve seen end on (a move straight towards the viewer, where
        // other curves meet) shows no more than a point, and its highlight
        // nothing: among equals, one that shows along its length wins.
        const bool shows = (candidate.kind & kPickKindPoint) != 0 || ShowsAlong(candidate.entity.Get());
        if (best == nullptr) {
            best = &candidate;
            bestValue = value;
            bestShows = shows;
            continue;
        }
        const int32_t order = ComparePickKinds(best->kind, candidate.kind);
        // The tolerance lets a later candidate replace the best one when their distances are equal
        // within tolerance. Example: best 2.0 and candidate 2.0 + 1e-12 gives the candidate.
        if (order < 0 || (order == 0 && shows && !bestShows) ||
            (order == 0 && shows == bestShows && value < bestValue + kRealTolerance)) {
            best = &candidate;
            bestValue = value;
            bestShows = shows;
        }
    }
    if (best != nullptr) {
        m_region.Add(ObjectIdOf(best->record));
    }
}

// Draws only in phase 2 of a started box, with a transform and GL. Corners b and d are a plus the
// projections of c - a onto m(0,·) and m(1,·). Example: a at the origin, c = (4,3,0), with unit x
// and y rows, gives b = (4,0,0) and d = (0,3,0).
void CPickHelper::DrawSelectionBox(const ViewToolState& view, int phase, uint32_t) const
{
    if (phase != 2 || !view.boxStarted || view.transform == nullptr || view.gl == nullptr) {
        return;
    }
    const CViewTransform& transform = *view.transform;
    const CMatrix4& m = transform.ViewToModel();
    const CVector3 a = transform.ModelPointAt(view.clickPoint.x, view.clickPoint.y);
    const CVector3 c = transform.CursorLine().GetPointValue();
    const CVector3 u(m(0, 0), m(0, 1), m(0, 2));
    const CVector3 v(m(1, 0), m(1, 1), m(1, 2));
    const CVector3 b = a + u * ((c - a).Dot(u) / u.Dot(u));
    const CVector3 d = a + v * ((c - a).Dot(v) / v.Dot(v));
    GlApi& gl = *view.gl;
    if (view.zoomWindow) {
        gl.Color3d(0.0, 0.0, 1.0);
    } else {
        gl.Color3d(1.0, 0.0, 0.0);
    }
    gl.LineWidth(1.0f);
    // GL_ALWAYS keeps scene depth from hiding the outline; the depth test goes back to GL_LESS
    // after the loop.
    gl.DepthFunc(GL_ALWAYS);
    gl.Begin(GL_LINE_LOOP);
    for (const CVector3* p : {&a, &b, &c, &d}) {
        gl.Vertex3d(p->x.GetValue(), p->y.GetValue(), p->z.GetValue());
    }
    gl.End();
    gl.DepthFunc(GL_LESS);
}
