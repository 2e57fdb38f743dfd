// Hashes of toolpaths and outlines to the bit, so that two builds can be
// shown to make the same moves: a 64-bit FNV-1a hash over every move's kind
// and the bits of every number (-0.0 and 0.0, or two NaNs, differ).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "addins/milling/features/millingfeature.h"
#include "addins/milling/geometry/curvelist.h"

namespace movedigest {

class Digest {
public:
    void Add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= 0x100000001b3ULL;
        }
    }
    void Add(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(&bits, sizeof bits);
    }
    void Add(const CMovePoint& p)
    {
        Add(p.x);
        Add(p.y);
        Add(p.z);
    }
    void Add(const CPoint2D& p)
    {
        Add(p.x);
        Add(p.y);
    }
    uint64_t Value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ULL;
};

// Every move's kind and every number of it, in order.
inline uint64_t DigestOf(const std::vector<CMove>& moves)
{
    Digest d;
    for (const CMove& m : moves) {
        d.Add(&m.flag, sizeof m.flag);
        d.Add(m.start);
        d.Add(m.end);
        d.Add(m.centre);
        d.Add(m.radius);
    }
    return d.Value();
}

// Every outline's segments in order: kind, ends, and an arc's centre,
// radius and sense.
inline uint64_t DigestOf(const std::vector<std::unique_ptr<CCurveList>>& outlines)
{
    Digest d;
    for (const auto& chain : outlines) {
        const int count = chain->GetCount();
        d.Add(&count, sizeof count);
        for (const auto& s : chain->segments) {
            const int type = s->GetType();
            d.Add(&type, sizeof type);
            d.Add(s->GetStartPoint());
            d.Add(s->GetEndPoint());
            if (type == kSegmentTypeArc) {
                const auto& arc = static_cast<const CArcSegment2D&>(*s);
                d.Add(arc.centre);
                d.Add(arc.radius);
                d.Add(&arc.ccw, sizeof arc.ccw);
            }
        }
    }
    return d.Value();
}

} // namespace movedigest
