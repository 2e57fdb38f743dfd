// CCurveChainer, CCurveChain and CCurveView: joining picked curves into chains.
#include "addins/entities/curve_chainer.h"

#include <algorithm>
#include <deque>
#include <new>

#include "ientityrecord.h"
#include "platform/base/boundary.h"

namespace {

struct PickedCurve {
    ComPtr<ILineEntity> curve;
    CVector3 start;
    CVector3 end;
    bool used = false;
};

double Gap(const CVector3& a, const CVector3& b) { return (a - b).Length().GetValue(); }

// The line or arc entity held by the document record with this id, or null.
ComPtr<ILineEntity> CurveOfPick(uintptr_t id)
{
    if (id == 0) {
        return {};
    }
    auto* record = reinterpret_cast<IEntityRecord*>(id);
    IUnknown* object = nullptr;
    if (FAILED(record->GetObject(&object)) || object == nullptr) {
        return {};
    }
    ComPtr<ILineEntity> curve;
    if (FAILED(object->QueryInterface(IID_ILineEntity, curve.ReceiveVoid()))) {
        return {};
    }
    return curve;
}

// The unused curve with the end point nearest to `point`, within
// kTouchDistance (the first in pick order among equally near ones);
// `reversed` tells whether it is the curve's end point (for a chain growing
// at its end) that touches, and `gap` how far it lies. Null index when none
// touches. The nearest rather than the first that touches: at a corner
// rounded by a fillet shorter than the touch distance, the next side
// touches the chain's end too, and taking it left the fillet out.
int FindTouching(const std::vector<PickedCurve>& curves, const CVector3& point, bool growAtEnd, bool& reversed,
                 double& gap)
{
    int found = -1;
    for (size_t i = 0; i < curves.size(); ++i) {
        if (curves[i].used) {
            continue;
        }
        const double leading = Gap(growAtEnd ? curves[i].start : curves[i].end, point);
        const double trailing = Gap(growAtEnd ? curves[i].end : curves[i].start, point);
        const double nearer = std::min(leading, trailing);
        if (nearer <= kTouchDistance && (found < 0 || nearer < gap)) {
            found = static_cast<int>(i);
            gap = nearer;
            reversed = trailing < leading;
            // None lies nearer than a curve that meets the point exactly.
            if (!(gap > 0.0)) {
                break;
            }
        }
    }
    return found;
}

// Whether a chain whose free ends lie `ends` apart closes, with `next` the
// pick that would continue it `gap` away (-1: none). It closes where its
// ends touch, unless a pick continues it more closely: a fillet or a jog
// shorter than the touch distance at the corner where the chain would close.
bool Closes(double ends, int next, double gap) { return ends <= kTouchDistance && !(next >= 0 && gap < ends); }

}  // namespace

HRESULT CCurveChain::GetCurveCount(int32_t* count)
{
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<int32_t>(m_curves.size());
    return S_OK;
}

HRESULT CCurveChain::GetCurve(int32_t index, IPlane** curve, void** companion)
try {
    if (curve == nullptr || companion == nullptr) {
        return E_POINTER;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_curves.size()) {
        return E_FAIL;
    }
    const ChainedCurve& entry = m_curves[static_cast<size_t>(index)];
    auto* view = new (std::nothrow) CCurveView(entry.curve);
    if (view == nullptr) {
        return E_OUTOFMEMORY;
    }
    view->AddRef();
    *curve = view;
    *companion = entry.reversed ? static_cast<void*>(this) : nullptr;
    return S_OK;
} catch (...) { return TranslateCurrentException("ICurveSetEntity::GetCurve"); }

HRESULT CCurveChainer::GetChain(int32_t index, ICurveSetEntity** chain)
try {
    if (chain == nullptr) {
        return E_POINTER;
    }
    if (index < 0 || static_cast<size_t>(index) >= m_chains.size()) {
        return E_FAIL;
    }
    *chain = ComPtr<ICurveSetEntity>(m_chains[static_cast<size_t>(index)]).Detach();
    return S_OK;
} catch (...) { return TranslateCurrentException("ICurveChainer::GetChain"); }

HRESULT CCurveChainer::GetChainCount(int32_t* count)
{
    if (count == nullptr) {
        return E_POINTER;
    }
    *count = static_cast<int32_t>(m_chains.size());
    return S_OK;
}

HRESULT CCurveChainer::SetEntities(ISelectionSet* picks)
try {
    if (picks == nullptr) {
        return E_POINTER;
    }
    m_chains.clear();
    uint32_t count = 0;
    if (FAILED(picks->GetCount(&count))) {
        return E_FAIL;
    }
    std::vector<PickedCurve> curves;
    // The chains are made aside and taken whole, so that a call that fails
    // part-way leaves none rather than some of them.
    std::vector<ComPtr<ICurveSetEntity>> chains;
    for (uint32_t i = 0; i < count && i <= INT32_MAX; ++i) {
        uintptr_t id = 0;
        if (FAILED(picks->GetAt(static_cast<int32_t>(i), &id))) {
            continue;
        }
        ComPtr<ILineEntity> curve = CurveOfPick(id);
        if (!curve) {
            continue;
        }
        PickedCurve picked;
        picked.curve = curve;
        curve->GetStartPoint(&picked.start);
        curve->GetEndPoint(&picked.end);
        curves.push_back(std::move(picked));
    }

    for (size_t first = 0; first < curves.size(); ++first) {
        if (curves[first].used) {
            continue;
        }
        curves[first].used = true;
        std::deque<ChainedCurve> chain{{curves[first].curve, false}};
        CVector3 head = curves[first].start;
        CVector3 tail = curves[first].end;
        bool closed = false;
        while (!closed) {
            bool reversed = false;
            double gap = 0.0;
            const int next = FindTouching(curves, tail, true, reversed, gap);
            closed = Closes(Gap(head, tail), next, gap);
            if (closed || next < 0) {
                break;
            }
            PickedCurve& picked = curves[static_cast<size_t>(next)];
            picked.used = true;
            chain.push_back({picked.curve, reversed});
            tail = reversed ? picked.start : picked.end;
        }
        while (!closed) {
            bool reversed = false;
            double gap = 0.0;
            const int previous = FindTouching(curves, head, false, reversed, gap);
            closed = Closes(Gap(head, tail), previous, gap);
            if (closed || previous < 0) {
                break;
            }
            PickedCurve& picked = curves[static_cast<size_t>(previous)];
            picked.used = true;
            chain.push_front({picked.curve, reversed});
            head = reversed ? picked.end : picked.start;
        }
        auto* made = new (std::nothrow) CCurveChain({chain.begin(), chain.end()});
        if (made == nullptr) {
            return E_OUTOFMEMORY;
        }
        chains.push_back(ComPtr<ICurveSetEntity>::Share(made));
    }
    m_chains = std::move(chains);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICurveChainer::SetEntities"); }
