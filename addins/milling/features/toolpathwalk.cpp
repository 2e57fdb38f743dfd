// The moves of a pass tree, shared by the contour and pocket toolpaths:
// writing line and arc moves (CMoveWriter) and the walk that cuts every pass
// once per level, entering and leaving the children at their link points
// (WalkLevels, see toolpathsteps.h).
#include "addins/milling/features/toolpathsteps.h"

#include <cmath>
#include <utility>

namespace toolpath {

namespace {

// How far apart the end of one move and the start of the next may lie for
// the two to be one point (drawing units): the pieces of a pass are joined
// within the chaining tolerance of the offset. Farther apart they are not
// joined: the walk would have lost its way, and the check of the moves tells.
constexpr double kJoinedMoves = 1e-3;

bool Joined(const CMovePoint& a, const CMovePoint& b)
{
    return std::fabs(a.x - b.x) <= kJoinedMoves && std::fabs(a.y - b.y) <= kJoinedMoves &&
           std::fabs(a.z - b.z) <= kJoinedMoves;
}

} // namespace

void CMoveWriter::Join(CMove& move) const
{
    if (m_started && Joined(m_end, move.start)) {
        // A full circle ends where it starts, to the bit, or it would read
        // as an arc of almost no sweep.
        const bool fullCircle = IsArcMove(move.flag) && ExactlyEqual(move.start.x, move.end.x) &&
                                ExactlyEqual(move.start.y, move.end.y) && ExactlyEqual(move.start.z, move.end.z);
        move.start = m_end;
        if (fullCircle)
            move.end = m_end;
    }
}

template <typename Fill>
Status CMoveWriter::Append(Fill&& fill)
{
    // Without a factory nothing can fail: the move is made where it is kept.
    if (m_factory == nullptr) {
        const CMove& move = m_feature.AppendMoveWithoutEntity([&](CMove& m) {
            fill(m);
            Join(m);
        });
        m_started = true;
        m_end = move.end;
        return Ok{};
    }
    CMove move;
    fill(move);
    Join(move);
    const CMovePoint end = move.end;
    Status appended = m_feature.AppendMove(std::move(move), m_factory);
    if (appended.ok()) {
        m_started = true;
        m_end = end;
    }
    return appended;
}

Status CMoveWriter::Line(uint8_t flag, const CMovePoint& from, const CMovePoint& to)
{
    return Append([&](CMove& m) {
        m.flag = flag;
        m.start = from;
        m.end = to;
    });
}

Status CMoveWriter::Segment(const CSegment2D& s, double z)
{
    return Append([&](CMove& m) {
        const CPoint2D a = s.GetStartPoint(), b = s.GetEndPoint();
        m.start = {a.x, a.y, z};
        m.end = {b.x, b.y, z};
        if (s.GetType() == kSegmentTypeArc) {
            const auto& arc = static_cast<const CArcSegment2D&>(s);
            m.flag = arc.ccw ? kMoveArcCounterClockwise : kMoveArcClockwise;
            m.centre = {arc.centre.x, arc.centre.y, z};
            m.radius = arc.radius;
            // A whole turn ends where it starts, to the bit, and not a hair
            // before or after (an arc of almost no sweep).
            if (arc.IsFullCircle())
                m.end = m.start;
        } else {
            m.flag = kMoveFeedLine;
        }
    });
}

namespace {

// One node being cut: the stops round its pass and the next piece.
struct Frame {
    CRegionNode* node = nullptr;
    std::vector<CChainPosition> stops;
    size_t next = 0;
    bool cutAny = false;
};

// Sets a frame (one of a stack kept from node to node, so that its stops
// keep their room) to cut a node from a position.
void Enter(Frame& f, CRegionNode* node, const CChainPosition& start)
{
    node->cursor = 0;
    node->SortIntersections(start);
    f.node = node;
    f.next = 0;
    f.cutAny = false;
    f.stops.clear();
    f.stops.push_back(start);
    for (CRegionNode* child : node->children)
        f.stops.push_back({child->parentPoint, child->parentSegment});
    f.stops.push_back(start);
}

// Where a child is linked at the very point of its parent's pass (a pass
// that touches it, an island outline that coincides with it) the tool is
// already there: no move, and no retract.
Status Link(CMoveWriter& out, const WalkParams& p, const CRegionNode& child, const CPoint2D& from, const CPoint2D& to,
            double z)
{
    if (from.IsEqual(to))
        return Ok{};
    if (p.link == LinkStyle::Feed && !child.retractLink)
        return out.Line(kMoveFeedLine, {from.x, from.y, z}, {to.x, to.y, z});
    FEATURE_TRY(out.Line(kMoveRapid, {from.x, from.y, z}, {from.x, from.y, p.safe}));
    FEATURE_TRY(out.Line(kMoveRapid, {from.x, from.y, p.safe}, {to.x, to.y, p.safe}));
    FEATURE_TRY(out.Line(kMoveRapid, {to.x, to.y, p.safe}, {to.x, to.y, p.engage}));
    return out.Line(kMoveFeedLine, {to.x, to.y, p.engage}, {to.x, to.y, z});
}

// Writes the piece of a pass from one position to another, as
// CCurveList::CutAt cuts it: the segments the piece takes whole are written
// from the pass itself, and only the one or two it cuts are copied, so that
// a pass of many segments is not copied once per level and piece.
Status WritePiece(const CCurveList& pass, const CChainPosition& start, const CChainPosition& end, double z,
                  CMoveWriter& out)
{
    const int count = pass.GetCount();
    const int a = start.index, b = end.index;
    if (a < 0 || a >= count || b < 0 || b >= count)
        return Ok{}; // no piece
    const CPoint2D& pa = start.point;
    const CPoint2D& pb = end.point;
    auto segment = [&](int k) -> const CSegment2D& { return *pass.segments[static_cast<size_t>(k)]; };
    auto cut = [&](int k, bool fromStart, bool toEnd) {
        const std::unique_ptr<CSegment2D> piece = segment(k).Clone(0);
        if (fromStart)
            piece->SetStartPoint(pa);
        if (toEnd)
            piece->SetEndPoint(pb);
        return out.Segment(*piece, z);
    };
    if (a == b) {
        // Within one segment, or the whole of a pass of one segment.
        if (pa.IsNotEqual(pb) && segment(a).DistanceAlong(pa, 1) < segment(a).DistanceAlong(pb, 1))
            return cut(a, true, true);
        // The whole pass: both ends at the one point, so that an arc is the
        // whole turn and not an arc of no sweep between points a hair apart.
        if (pa.IsEqual(pb) && count == 1) {
            const std::unique_ptr<CSegment2D> whole = segment(a).Clone(0);
            whole->SetStartPoint(pa);
            whole->SetEndPoint(pa);
            return out.Segment(*whole, z);
        }
    }
    if (pa.IsNotEqual(segment(a).GetEndPoint()))
        FEATURE_TRY(cut(a, true, false));
    for (int k = (a + 1) % count; k != b; k = (k + 1) % count)
        FEATURE_TRY(out.Segment(segment(k), z));
    if (pb.IsNotEqual(segment(b).GetStartPoint()))
        FEATURE_TRY(cut(b, false, true));
    return Ok{};
}

// Cuts a root's tree at one level without recursion (pocket trees can be
// hundreds of rings deep). Pieces between consecutive distinct stops cover a
// pass exactly once; when every stop is one point the whole pass is one piece.
// stack: frames to use, of any number and content (the nodes being cut are
// its first `depth`).
Status CutTree(CRegionNode* root, double z, const WalkParams& p, CMoveWriter& out, std::vector<Frame>& stack)
{
    size_t depth = 0;
    auto push = [&](CRegionNode* node, const CChainPosition& start) {
        if (depth == stack.size())
            stack.emplace_back();
        Enter(stack[depth++], node, start);
    };
    push(root, {root->pass->GetStartPoint(), 0});
    while (depth > 0) {
        Frame& f = stack[depth - 1];
        if (f.next + 1 >= f.stops.size()) {
            CRegionNode* done = f.node;
            --depth;
            if (depth > 0)
                FEATURE_TRY(Link(out, p, *done, done->entryPoint, done->parentPoint, z));
            continue;
        }
        const CChainPosition a = f.stops[f.next];
        const CChainPosition b = f.stops[f.next + 1];
        const bool last = f.next + 2 == f.stops.size();
        if (a.point.IsNotEqual(b.point)) {
            FEATURE_TRY(WritePiece(*f.node->pass, a, b, z, out));
            f.cutAny = true;
        } else if (last && !f.cutAny) {
            // Every stop is one point: the whole pass, round from a to a.
            // Its stops may name that point by different segments (the end
            // of one and the start of the next, where the link to the
            // parent and a child's link meet at a vertex), and the piece
            // from the one to the other would be empty.
            FEATURE_TRY(WritePiece(*f.node->pass, a, a, z, out));
            f.cutAny = true;
        }
        const size_t childIndex = f.next;
        ++f.next;
        if (last)
            continue;
        CRegionNode* child = f.node->children[childIndex];
        f.node->cursor = static_cast<int>(childIndex + 1);
        FEATURE_TRY(Link(out, p, *child, child->parentPoint, child->entryPoint, z));
        push(child, {child->entryPoint, child->entrySegment});
    }
    return Ok{};
}

} // namespace

Status WalkLevels(const CRegionList& tree, const WalkParams& p, CMoveWriter& out)
{
    // About as many moves as the walk writes, so that the move list is not
    // grown and copied step by step: per level every segment of every pass,
    // the one or two a stop cuts in two, four moves to reach each root and
    // up to four each way between a pass and a child.
    size_t perLevel = 0;
    for (const CRegionNode* node = tree.first; node != nullptr; node = node->next)
        perLevel += node->pass->segments.size() + 2 * (node->children.size() + 1) + 8 * node->children.size() +
                    (node->parent == nullptr ? 4 : 0);
    out.Reserve(perLevel * p.levels.size());
    std::vector<Frame> frames;
    bool firstApproach = true;
    CPoint2D last;
    double lastZ = p.levels.empty() ? 0.0 : p.levels.front();
    for (double z : p.levels) {
        for (CRegionNode* node = tree.first; node != nullptr; node = node->next) {
            if (node->parent != nullptr)
                continue;
            const CPoint2D s = node->pass->GetStartPoint();
            if (firstApproach || s.IsNotEqual(last)) {
                if (!firstApproach) {
                    FEATURE_TRY(out.Line(kMoveRapid, {last.x, last.y, lastZ}, {last.x, last.y, p.safe}));
                    FEATURE_TRY(out.Line(kMoveRapid, {last.x, last.y, p.safe}, {s.x, s.y, p.safe}));
                }
                FEATURE_TRY(out.Line(kMoveRapid, {s.x, s.y, p.safe}, {s.x, s.y, p.engage}));
                FEATURE_TRY(out.Line(kMoveFeedLine, {s.x, s.y, p.engage}, {s.x, s.y, z}));
                firstApproach = false;
                last = s;
            } else {
                FEATURE_TRY(out.Line(kMoveFeedLine, {s.x, s.y, lastZ}, {s.x, s.y, z}));
            }
            FEATURE_TRY(CutTree(node, z, p, out, frames));
            lastZ = z;
        }
        if (p.afterLevel)
            p.afterLevel();
    }
    return Ok{};
}

} // namespace toolpath
