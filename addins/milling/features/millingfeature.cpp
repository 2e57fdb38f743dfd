// CMillingFeature: moves, labels, drawing and recorded NC blocks.
#include "addins/milling/features/millingfeature.h"

#include <algorithm>
#include <cmath>

#include "objectmodel/vector3.h"

namespace {

// Colour of toolpaths in the view: red 0, green 128, blue 200 (0x00BBGGRR).
constexpr uint32_t kToolpathColour = 0xC88000;
// Line styles passed to SetLineStyle in Draw: solid for feed moves, dotted for rapids.
constexpr uint32_t kLineStyleSolid = 0;
constexpr uint32_t kLineStyleDotted = 2;

} // namespace

// Only an arc flag gives an arc: 0x12 has bit 0x02 and gets normalZ -1, 0x14 gets +1. Rapids
// (0x01) and feed lines (0x11) have no 0x06 bits, so both become straight lines from start to end.
ComPtr<IEntityBase> CreateMoveEntity(const CMove& move, CMoveEntityFactory& factory)
{
    if (IsArcMove(move.flag))
        return factory.CreateArc(move.centre, IsClockwiseArc(move.flag) ? -1 : 1, move.start, move.end,
                                 move.radius);
    return factory.CreateLine(move.start, move.end);
}

Status CMillingFeature::AppendMove(CMove&& move, CMoveEntityFactory* factory)
{
    // The entity is made before the move is appended, so a failed creation leaves the list, counts
    // and extents as they were. The error names the index the move would have had, for example
    // "move 3" when three moves are held.
    if (factory != nullptr) {
        move.entity = CreateMoveEntity(move, *factory);
        if (!move.entity)
            return Error{FeatureError::EntityCreationFailed, "move " + std::to_string(m_moves.size())};
    }
    m_moves.push_back(std::move(move));
    // Counting after the push keeps the feed and plunge counts and the extents in step with the
    // list.
    CountMove(m_moves.back());
    return Ok{};
}

void CMillingFeature::SetMoves(std::vector<CMove> moves)
{
    // Without this reset the counts and extents of the old moves would add to those of the new
    // ones.
    ClearMoves();
    m_moves = std::move(moves);
    for (const CMove& move : m_moves)
        CountMove(move);
}

void CMoveExtents::Add(const CMove& move)
{
    const CMovePoint& s = move.start;
    const CMovePoint& e = move.end;
    if (any && std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && std::isfinite(e.x) &&
        std::isfinite(e.y) && std::isfinite(e.z)) {
        // Every move after the first with finite numbers: the same as the
        // point by point steps below, without their tests.
        low.x = std::min(std::min(low.x, s.x), e.x);
        low.y = std::min(std::min(low.y, s.y), e.y);
        low.z = std::min(std::min(low.z, s.z), e.z);
        high.x = std::max(std::max(high.x, s.x), e.x);
        high.y = std::max(std::max(high.y, s.y), e.y);
        high.z = std::max(std::max(high.z, s.z), e.z);
    } else {
        // A number that is not finite clears `finite` and leaves that axis of the box untouched.
        // While no point has been taken, a value replaces low and high instead of being compared
        // with them. For example, a first move from (0,0,5) to (10,0,5) sets low and high to
        // (0,0,5) from its start, then raises high.x to 10 from its end.
        const auto take = [&](double value, double& lowest, double& highest) {
            if (!std::isfinite(value)) {
                finite = false;
                return;
            }
            lowest = any ? std::min(lowest, value) : value;
            highest = any ? std::max(highest, value) : value;
        };
        for (const CMovePoint* p : {&s, &e}) {
            take(p->x, low.x, high.x);
            take(p->y, low.y, high.y);
            take(p->z, low.z, high.z);
            any = true;
        }
    }
    // Centres never widen the box. Only a non-finite x or y of an arc's centre marks the extents
    // as not finite; the centre's z is not tested.
    if (IsArcMove(move.flag) && (!std::isfinite(move.centre.x) || !std::isfinite(move.centre.y)))
        finite = false;
}

void CMillingFeature::CountMove(const CMove& move)
{
    m_extents.Add(move);
    // Rapids count only towards the extents. Plunges are counted among feed moves only.
    if (!IsFeedMove(move.flag))
        return;
    ++m_feedMoves;
    if (IsPlungeMove(move))
        ++m_plungeMoves;
}

std::string CMillingFeature::GetLabel(const std::string& hiddenText) const
{
    std::string label = m_name;
    // With name "Phase 1", hiddenText "hidden" and CurvesGone set, the label is "Phase 1 <hidden>
    // <curves removed>".
    if (m_hidden != 0)
        label += " <" + hiddenText + ">";
    if (m_curvesGone)
        label += std::string(" <") + kCurvesGoneMark + ">";
    return label;
}

void CMillingFeature::Draw(IGraphicsContext* context) const
{
    if (m_hidden != 0 || context == nullptr || m_moves.empty())
        return;
    context->SetColor(kToolpathColour);
    context->SetLineWidth(1);
    for (size_t i = 0; i < m_moves.size(); ++i) {
        const CMove& move = m_moves[i];
        // The style follows a change of flag, not of kind. Going from 0x11 to 0x12, both feed
        // moves, sets solid again. A move without an entity still takes part in this tracking.
        if (i == 0 || move.flag != m_moves[i - 1].flag)
            context->SetLineStyle(IsFeedMove(move.flag) ? kLineStyleSolid : kLineStyleDotted, 1);
        if (move.entity)
            move.entity->Draw(context);
    }
}

void CMillingFeature::AddDrawnExtents(double minimum[3], double maximum[3], bool& any) const
{
    if (m_hidden != 0)
        return;
    for (const CMove& move : m_moves) {
        if (!move.entity)
            continue;
        CVector3 lo;
        CVector3 hi;
        if (move.entity->GetExtents(&lo, &hi, 0) != S_OK)
            continue;
        const double low[3] = {lo.x.GetValue(), lo.y.GetValue(), lo.z.GetValue()};
        const double high[3] = {hi.x.GetValue(), hi.y.GetValue(), hi.z.GetValue()};
        if (!std::all_of(low, low + 3, [](double v) { return std::isfinite(v); }) ||
            !std::all_of(high, high + 3, [](double v) { return std::isfinite(v); }))
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            // While `any` is false, the first accepted box overwrites whatever the caller's arrays
            // held. Moves without an entity, whose GetExtents fails, or with a corner that is not
            // finite add nothing.
            minimum[axis] = any ? std::min(minimum[axis], low[axis]) : low[axis];
            maximum[axis] = any ? std::max(maximum[axis], high[axis]) : high[axis];
        }
        any = true;
    }
}

