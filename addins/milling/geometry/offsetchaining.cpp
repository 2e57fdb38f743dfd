// Chaining the filtering offset's kept portions into lists. Conventions: see
// offsetchaining.h.
#include "addins/milling/geometry/offsetchaining.h"

namespace offsetfilter {

int ChainPieces(Pieces pieces, std::vector<std::unique_ptr<CCurveList>>& results)
{
    CGeometryToleranceScope raised(g_geometryTolerance * kChainingToleranceFactor);
    const int count = static_cast<int>(pieces.size());
    ScratchVector<CPoint2D> starts(static_cast<size_t>(count)), ends(static_cast<size_t>(count));
    for (int m = 0; m < count; ++m) {
        starts[m] = pieces[m]->GetStartPoint();
        ends[m] = pieces[m]->GetEndPoint();
    }
    CLazyPointCells byStart(starts), byEnd(ends);
    ScratchVector<char> taken(static_cast<size_t>(count), 0);
    std::vector<int> near;
    auto find = [&](CLazyPointCells& cells, const ScratchVector<CPoint2D>& at, const CPoint2D& p) {
        cells.Near(p, near);
        for (int m : near)
            if (!taken[m] && at[m].IsEqual(p))
                return m;
        return -1;
    };
    int lists = 0;
    for (int k = 0; k < count; ++k) {
        if (taken[k])
            continue;
        ScratchVector<int> chain = {k};
        taken[k] = 1;
        const CPoint2D first = starts[k];
        CPoint2D end = ends[k];
        while (!end.IsEqual(first) || chain.size() == 1) {
            // The pieces of an outline mostly follow one another.
            const int following = chain.back() + 1;
            const int next = following < count && !taken[following] && starts[following].IsEqual(end)
                                 ? following
                                 : find(byStart, starts, end);
            if (next < 0)
                break;
            taken[next] = 1;
            chain.push_back(next);
            end = ends[next];
            if (end.IsEqual(first))
                break;
        }
        if (!end.IsEqual(first)) {
            CPoint2D start = first;
            std::vector<int> before;
            for (int previous = find(byEnd, ends, start); previous >= 0; previous = find(byEnd, ends, start)) {
                taken[previous] = 1;
                before.push_back(previous);
                start = starts[previous];
            }
            chain.insert(chain.begin(), before.rbegin(), before.rend());
        }
        // A sliver the chaining bridged stands alone: a list of short
        // pieces that never leaves the chaining tolerance round its start
        // is no outline (a circle, starting where it ends, is one).
        bool point = true;
        for (int m : chain)
            point = point && pieces[m]->GetLength() < 2.0 * g_geometryTolerance && starts[m].IsEqual(first) &&
                    ends[m].IsEqual(first);
        if (point)
            continue;
        auto list = std::make_unique<CCurveList>();
        for (int m : chain)
            list->Append(std::move(pieces[m]));
        results.push_back(std::move(list));
        ++lists;
    }
    return lists;
}

} // namespace offsetfilter
