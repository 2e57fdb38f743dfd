// CCandidate: a candidate of the filtering offset, a line or an arc held in
// place. Internal to the offset.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; side 1 puts a positive distance to the right of the
// direction of travel, side 0 to the left; lengths in drawing units; tolerant
// tests compare with g_geometryTolerance.
#pragma once

#include <variant>

#include "addins/milling/geometry/curvelist.h"

namespace offsetfilter {

// A candidate of the filtering offset, a line or an arc held in place:
// a stage makes and drops one for every segment and vertex it takes, so
// they live in one list rather than as a heap object each. Used through
// * and -> as the segment.
class CCandidate {
public:
    CCandidate() = default;
    CCandidate(const CLineSegment2D& line) : m_segment(line) {}
    CCandidate(const CArcSegment2D& arc) : m_segment(arc) {}
    // A copy of a chain's segment, which is a line or an arc, made where the
    // candidate is (in its place in a list, through emplace_back).
    explicit CCandidate(const CSegment2D& segment)
    {
        if (segment.GetType() == kSegmentTypeArc)
            m_segment.emplace<CArcSegment2D>(static_cast<const CArcSegment2D&>(segment));
        else
            m_segment.emplace<CLineSegment2D>(static_cast<const CLineSegment2D&>(segment));
    }
    // A copy of a chain's segment, which is a line or an arc.
    static CCandidate Of(const CSegment2D& segment)
    {
        if (segment.GetType() == kSegmentTypeArc)
            return CCandidate(static_cast<const CArcSegment2D&>(segment));
        return CCandidate(static_cast<const CLineSegment2D&>(segment));
    }

    CSegment2D& operator*() { return *operator->(); }
    const CSegment2D& operator*() const { return *operator->(); }
    CSegment2D* operator->()
    {
        if (auto* arc = std::get_if<CArcSegment2D>(&m_segment))
            return arc;
        return std::get_if<CLineSegment2D>(&m_segment);
    }
    const CSegment2D* operator->() const
    {
        if (const auto* arc = std::get_if<CArcSegment2D>(&m_segment))
            return arc;
        return std::get_if<CLineSegment2D>(&m_segment);
    }

private:
    std::variant<CLineSegment2D, CArcSegment2D> m_segment;
};

} // namespace offsetfilter
