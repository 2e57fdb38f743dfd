// Areas bounded by closed loops (see toolpathareas.h).
#include "addins/milling/features/toolpathareas.h"

#include "addins/milling/features/chainindex.h"

#include <cmath>

namespace toolpath {

namespace {

bool BoxesMeet(const SegmentBox& a, const SegmentBox& b)
{
    if (a.unbounded || b.unbounded)
        return true;
    return !(a.maxX < b.minX || b.maxX < a.minX || a.maxY < b.minY || b.maxY < a.minY);
}

// Whether the outer loop holds the inner one (which does not cross it): it
// lies inside or coincides with it.
bool LoopHolds(const CCurveList& outer, const CCurveList& inner)
{
    return const_cast<CCurveList&>(outer).PlaceOfList(inner, 0) != PointPlace::Outside;
}

} // namespace

ChainList CutAway(ChainList areas, const std::vector<const CCurveList*>& cuts, PairSearch search)
{
    // A cut that lies inside an area without meeting its outline would be a
    // hole, which an area cannot hold: it cuts nothing there. Other cuts may
    // still split that area so that a piece's outline crosses this cut (a
    // boss in the middle of a ring of islands: the ring's cuts close the
    // area round the boss). Such cuts are taken again once the others have
    // cut, until a round changes nothing, so that the pieces do not depend
    // on the order of the cuts; one that still lies inside a piece is left
    // to the caller as a hole (HolesInside).
    std::vector<const CCurveList*> pending = cuts;
    for (size_t round = 0; !pending.empty() && round <= cuts.size(); ++round) {
        std::vector<const CCurveList*> inside;
        bool changed = false;
        for (const CCurveList* cut : pending) {
            const SegmentBox cutBox = ChainBox(*cut);
            bool held = false;
            ChainList next;
            for (auto& area : areas) {
                if (!BoxesMeet(ChainBox(*area), cutBox)) {
                    next.push_back(std::move(area));
                    continue;
                }
                ChainList pieces;
                const int n = area->Combine(*cut, CombineMode::Difference, pieces, search);
                if (n <= 0) {
                    // Apart, touching, or one inside the other.
                    if (LoopHolds(*cut, *area)) {
                        changed = true;
                        continue;
                    }
                    held = held || area->PlaceOfList(*cut, 0) == PointPlace::Inside;
                    next.push_back(std::move(area));
                    continue;
                }
                changed = true;
                for (auto& p : pieces)
                    if (p->GetCount() > 0 && p->IsClosed()) {
                        p->IsClockwise(0);
                        next.push_back(std::move(p));
                    }
            }
            areas = std::move(next);
            if (held)
                inside.push_back(cut);
        }
        if (!changed)
            break;
        pending = std::move(inside);
    }
    return areas;
}

std::vector<int> HolesInside(CCurveList& area, const std::vector<const CCurveList*>& loops)
{
    std::vector<int> holes;
    const SegmentBox box = ChainBox(area);
    for (size_t i = 0; i < loops.size(); ++i) {
        const SegmentBox b = ChainBox(*loops[i]);
        if (!b.unbounded && !box.unbounded &&
            (b.minX < box.minX || b.maxX > box.maxX || b.minY < box.minY || b.maxY > box.maxY))
            continue;
        if (area.PlaceOfList(*loops[i], 0) != PointPlace::Outside)
            holes.push_back(static_cast<int>(i));
    }
    return holes;
}

GrownAreas Grown(const std::vector<const CCurveList*>& loops, double distance, double tolerance)
{
    GrownAreas grown;
    for (size_t i = 0; i < loops.size(); ++i)
        for (auto& g : OffsetClosed(*loops[i], distance, loops[i]->clockwise ? 0 : 1, tolerance)) {
            const bool outer = g->clockwise == loops[i]->clockwise;
            (outer ? grown.outer : grown.holes).push_back(std::move(g));
            (outer ? grown.outerSource : grown.holeSource).push_back(i);
        }
    return grown;
}

int InnermostAround(const std::vector<const CCurveList*>& candidates, const CCurveList& loop,
                    std::vector<std::unique_ptr<CChainIndex>>* indexes)
{
    // The areas are measured only when a second candidate contains the loop:
    // mostly one does.
    int best = -1;
    double bestArea = -1.0;
    const SegmentBox box = ChainBox(loop);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (indexes != nullptr) {
            // The index's boxes are those ChainBox encloses, and its answer
            // is the chain's own.
            std::unique_ptr<CChainIndex>& index = (*indexes)[i];
            if (!index)
                index = std::make_unique<CChainIndex>(*candidates[i]);
            if (!BoxesMeet(index->Bounds(), box) || index->PlaceOfList(loop) == PointPlace::Outside)
                continue;
        } else if (!BoxesMeet(ChainBox(*candidates[i]), box) || !LoopHolds(*candidates[i], loop)) {
            continue;
        }
        if (best < 0) {
            best = static_cast<int>(i);
            continue;
        }
        if (bestArea < 0.0)
            bestArea = std::fabs(candidates[static_cast<size_t>(best)]->SignedArea());
        const double area = std::fabs(candidates[i]->SignedArea());
        if (area < bestArea) {
            best = static_cast<int>(i);
            bestArea = area;
        }
    }
    return best;
}

bool ShorterThanAround(const CCurveList& loop, double distance)
{
    // Each arc counts at least its length: its whole circle where it may
    // sweep more than half a turn, else twice the radius times a bound of
    // half its sweep from the sine h of that half, the chord over the
    // diameter (asin h <= h + (pi / 2 - 1) h^3 on [0, 1]). An arc whose
    // chord is within the tolerance of nothing may be a whole turn.
    constexpr double kUnitSlack = 1e-12;
    constexpr double kShortestHalfChord = 1e-6;
    constexpr double kRounding = 1e-9;
    const double circle = 2.0 * kPi * distance;
    if (!(circle > 0.0))
        return false;
    double length = 0.0;
    for (const auto& segment : loop.segments) {
        if (segment->GetType() != kSegmentTypeArc) {
            length += segment->GetLength();
        } else {
            const auto& arc = static_cast<const CArcSegment2D&>(*segment);
            const double r = std::fabs(arc.radius);
            const CVector2D& a = arc.startDir;
            const CVector2D& b = arc.endDir;
            const double cross = a.x * b.y - a.y * b.x;
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double h = 0.5 * std::sqrt(dx * dx + dy * dy);
            const bool unit = std::fabs(a.x * a.x + a.y * a.y - 1.0) < kUnitSlack &&
                              std::fabs(b.x * b.x + b.y * b.y - 1.0) < kUnitSlack;
            const bool atMostHalfTurn = arc.ccw ? cross >= 0.0 : cross <= 0.0;
            if (arc.IsFullCircle() || !unit || !atMostHalfTurn || !(h > kShortestHalfChord))
                length += 2.0 * kPi * r;
            else
                length += 2.0 * r * (h + (0.5 * kPi - 1.0) * h * h * h);
        }
        if (!(length < circle))
            return false;
    }
    return length * (1.0 + kRounding) < circle;
}

std::vector<const CCurveList*> Pointers(const ChainList& chains)
{
    std::vector<const CCurveList*> p;
    p.reserve(chains.size());
    for (const auto& c : chains)
        p.push_back(c.get());
    return p;
}

} // namespace toolpath
