// Pruning spurs, the overhangs left beside a closed chain's offset outlines.
// Conventions: see offsetchaining.h.
#include "addins/milling/geometry/offsetchaining.h"

#include <cmath>

namespace offsetfilter {

void PruneSpurs(Pieces& pieces)
{
    // Where the kept portions' own ends meet: the tolerance before the
    // chaining raises it.
    const double exact = g_geometryTolerance;
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    const int count = static_cast<int>(pieces.size());
    ScratchVector<CPoint2D> starts(static_cast<size_t>(count)), ends(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) {
        starts[m] = pieces[m]->GetStartPoint();
        ends[m] = pieces[m]->GetEndPoint();
    }
    CLazyPointCells byStart(starts), byEnd(ends);
    ScratchVector<char> gone(static_cast<size_t>(count), 0), onPath(static_cast<size_t>(count), 0);
    std::vector<int> near;
    // The live portions other than m (and off the current path) whose
    // start (or end) lies at p.
    auto meeting = [&](CLazyPointCells& cells, const ScratchVector<CPoint2D>& at, const CPoint2D& p, int m,
                       std::vector<int>& out) {
        cells.Near(p, near);
        out.clear();
        for (int o : near)
            if (o != m && !gone[o] && !onPath[o] && at[o].IsEqual(p))
                out.push_back(o);
    };
    std::vector<int> path, same, next, loose, freed;
    // From a portion with a free end, follows the path away from that end
    // (forwards: from a free start) until it branches.
    //
    // Portions shorter than the chaining tolerance (the offsets of the
    // stretches of an edge between jogs 1e-4 apart, and the overhangs
    // beside them) meet, at that tolerance, the ends of their neighbours as
    // well as the portion they truly continue, so that a spur seems to
    // branch where it does not. Where several portions meet p, the path
    // goes on along the one that meets it at the tolerance of the portions'
    // own ends, if only one does. The portions that met a spur's ends may
    // have a free end once it is gone, and are looked at again (`loose`).
    auto trace = [&](int m, bool forwards) {
        path.assign(1, m);
        onPath[m] = 1;
        bool spur = false;
        for (int current = m;;) {
            const CPoint2D p = forwards ? ends[current] : starts[current];
            // Another portion arriving (forwards) or leaving (backwards)
            // there: the path joins the outline.
            meeting(forwards ? byEnd : byStart, forwards ? ends : starts, p, current, same);
            if (!same.empty()) {
                spur = true;
                break;
            }
            meeting(forwards ? byStart : byEnd, forwards ? starts : ends, p, current, next);
            if (next.size() > 1) {
                const ScratchVector<CPoint2D>& at = forwards ? starts : ends;
                int exactly = -1, exactCount = 0;
                for (int o : next)
                    if (std::fabs(at[o].x - p.x) < exact && std::fabs(at[o].y - p.y) < exact) {
                        exactly = o;
                        ++exactCount;
                    }
                if (exactCount != 1)
                    break;
                next.assign(1, exactly);
            }
            if (next.size() != 1)
                break;
            current = next[0];
            path.push_back(current);
            onPath[current] = 1;
        }
        for (int o : path) {
            onPath[o] = 0;
            if (spur)
                gone[o] = 1;
        }
        if (!spur)
            return;
        for (int o : path) {
            meeting(byEnd, ends, starts[o], o, freed);
            loose.insert(loose.end(), freed.begin(), freed.end());
            meeting(byStart, starts, ends[o], o, freed);
            loose.insert(loose.end(), freed.begin(), freed.end());
        }
    };
    std::vector<int> around;
    // Traces from m's ends where they are free.
    auto prune = [&](int m) {
        if (gone[m] || (starts[m].IsEqual(ends[m]) && pieces[m]->GetType() == kSegmentTypeArc))
            return;
        // The portions of an outline mostly follow one another: a live
        // neighbour in the list that meets m answers without a search.
        const int before = m == 0 ? count - 1 : m - 1, after = m + 1 == count ? 0 : m + 1;
        const bool joinedBefore = before != m && !gone[before] && ends[before].IsEqual(starts[m]);
        if (!joinedBefore) {
            meeting(byEnd, ends, starts[m], m, around);
            if (around.empty()) {
                trace(m, true);
                if (gone[m])
                    return;
            }
        }
        const bool joinedAfter = after != m && !gone[after] && starts[after].IsEqual(ends[m]);
        if (!joinedAfter) {
            meeting(byStart, starts, ends[m], m, around);
            if (around.empty())
                trace(m, false);
        }
    };
    for (int m = 0; m < count; ++m)
        prune(m);
    while (!loose.empty()) {
        const int m = loose.back();
        loose.pop_back();
        prune(m);
    }
    int kept = 0;
    for (int m = 0; m < count; ++m)
        if (!gone[m])
            pieces[static_cast<size_t>(kept++)] = std::move(pieces[static_cast<size_t>(m)]);
    pieces.resize(static_cast<size_t>(kept));
}

} // namespace offsetfilter
