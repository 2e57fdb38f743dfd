// The checks of picked contours (see contourcheck.h) and the usable
// contours of a toolpath (KeepUsableContours, toolpathsteps.h).
#include "addins/milling/features/contourcheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "addins/milling/features/chainindex.h"
#include "addins/milling/features/toolpathsteps.h"

namespace toolpath {

namespace {

constexpr int kMessageDecimals = 9;

PointPlace ClassifyIn(const CCurveList& chain, const CChainIndex* index, const CPoint2D& point)
{
    if (index != nullptr)
        return index->ClassifyPoint(point);
    return const_cast<CCurveList&>(chain).ClassifyPoint(point, 0);
}

Error Refusal(FeatureError code, const std::string& why) { return Error{code, "the contour " + why}; }

} // namespace

std::string LengthText(double length)
{
    char text[400];
    auto written = std::to_chars(text, text + sizeof text, length, std::chars_format::fixed, kMessageDecimals);
    if (written.ec != std::errc())
        written = std::to_chars(text, text + sizeof text, length);
    std::string number(text, written.ptr);
    if (number.find('.') != std::string::npos) {
        while (number.back() == '0')
            number.pop_back();
        if (number.back() == '.')
            number.pop_back();
    }
    return number == "-0" ? "0" : number;
}

std::string PointText(const CPoint2D& point) { return "(" + LengthText(point.x) + ", " + LengthText(point.y) + ")"; }

Result<std::unique_ptr<CCurveList>> MendedContour(const CCurveList& contour)
{
    if (contour.segments.empty())
        return std::unique_ptr<CCurveList>();
    const CPoint2D start = contour.GetStartPoint();
    std::unique_ptr<CCurveList> mended = contour.Copy();
    const MendResult mending = mended->Mend();
    if (mended->segments.empty())
        return Refusal(FeatureError::ContourIsPoint, "is a point at " + PointText(start));
    if (mending.gap)
        return Refusal(FeatureError::ContourOpen,
                       "is open by " + LengthText(mending.gap->width) + " at " + PointText(mending.gap->at));
    std::vector<CPoint2D> crossings;
    if (mended->SelfIntersections(&crossings) > 0)
        return Refusal(FeatureError::ContourCrossesItself, "crosses itself at " + PointText(crossings.front()));
    mended->IsClockwise(0);
    return mended;
}

std::optional<CPoint2D> CrossingPoint(const CCurveList& a, const CCurveList& b, const CChainIndex* indexB,
                                      PairSearch search)
{
    std::vector<CPoint2D> points;
    std::vector<int> onA;
    if (a.IntersectWith(b, &points, &onA, nullptr, kClosedSegment, kClosedSegment, search) == 0)
        return std::nullopt;
    std::vector<CChainPosition> cuts;
    cuts.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k)
        cuts.push_back({points[k], onA[k]});
    std::vector<int> order = OrderAlongChain(a, cuts);
    // A point found twice is one cut.
    order.erase(std::unique(order.begin(), order.end(),
                            [&](int x, int y) {
                                return cuts[static_cast<size_t>(x)].index == cuts[static_cast<size_t>(y)].index &&
                                       cuts[static_cast<size_t>(x)].point.IsEqual(cuts[static_cast<size_t>(y)].point);
                            }),
                order.end());
    // a crosses b where a piece of it inside b follows one outside, or the
    // other way round, the pieces on b between them (where a runs along b
    // or touches it) left aside.
    const std::vector<PointPlace> places =
        PlacesOfPieces(a, cuts, order, [&](const CPoint2D& p) { return ClassifyIn(b, indexB, p); });
    std::optional<PointPlace> side;
    for (size_t k = 0; k < order.size(); ++k) {
        if (places[k] == PointPlace::On)
            continue;
        if (side && *side != places[k])
            return cuts[static_cast<size_t>(order[k])].point;
        side = places[k];
    }
    return std::nullopt;
}

Result<ContourTable> KeepUsableContours(const ChainList& contours)
{
    ContourTable t;
    for (const auto& c : contours) {
        if (!c)
            continue;
        Result<std::unique_ptr<CCurveList>> mended = MendedContour(*c);
        if (!mended.ok())
            return mended.error();
        if (mended.value())
            t.contours.push_back(std::move(mended.value()));
    }
    return t;
}

} // namespace toolpath
