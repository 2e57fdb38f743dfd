// CMillingFeature: the common base of the contour, curve and pocket
// features: flags, name, parameters, the move list with one flag byte per
// move, the recorded NC blocks, the tree label and drawing.
//
// Coordinates: 3-D document coordinates, x right, y up, z towards the viewer
// (the tool comes down along -z); lengths in drawing units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/features/featureresult.h"
#include "addins/milling/features/millingparams.h"
#include "ientity.h"
#include "ientityrecord.h"
#include "platform/com/unknwn.h"
#include "platform/com/variant.h"

// Move flag bytes. Bit 0x10 set: feed, clear: rapid; 0x01: straight line;
// 0x06: arc, 0x02 of it: clockwise. The generators produce only these four.
inline constexpr uint8_t kMoveRapid = 0x01;
inline constexpr uint8_t kMoveFeedLine = 0x11;
inline constexpr uint8_t kMoveArcClockwise = 0x12;        // normal (0, 0, -1), G2
inline constexpr uint8_t kMoveArcCounterClockwise = 0x14; // normal (0, 0, +1), G3

inline bool IsFeedMove(uint8_t flag) { return (flag & 0x10) != 0; }
inline bool IsLineMove(uint8_t flag) { return (flag & 0x01) != 0; }
inline bool IsArcMove(uint8_t flag) { return (flag & 0x06) != 0; }
inline bool IsClockwiseArc(uint8_t flag) { return (flag & 0x02) != 0; }

struct CMovePoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct CMove;
class CMillingFeature;

// The box of the moves' points (starts and ends), kept as moves come, so
// that the NC output checks its numbers' range without scanning the moves.
// An arc whose centre lies too far for I and J prints as straight moves,
// so the centres count only for being finite.
struct CMoveExtents {
    bool any = false;   // a move was taken in
    bool finite = true; // every number taken in was finite
    CMovePoint low;
    CMovePoint high;
    void Add(const CMove& move);
};

// One tool move. Flag and geometry live in one element, so the move list and
// its flags cannot drift apart. The entity is the drawing object the document
// made for the move (null when no entity factory was given).
struct CMove {
    uint8_t flag = kMoveRapid;
    CMovePoint start;
    CMovePoint end;
    CMovePoint centre; // arcs only
    double radius = 0.0; // arcs only
    ComPtr<IEntityBase> entity;
};

// Makes the drawing entity of a move: the line and arc entities of the
// entity component, created through the host document. Implementations
// return null when the document could not create the entity.
class CMoveEntityFactory {
public:
    virtual ~CMoveEntityFactory() = default;
    virtual ComPtr<IEntityBase> CreateLine(const CMovePoint& start, const CMovePoint& end) = 0;
    // normalZ is +1 (counter-clockwise) or -1 (clockwise); the reference
    // direction is (1, 0, 0).
    virtual ComPtr<IEntityBase> CreateArc(const CMovePoint& centre, int normalZ, const CMovePoint& start,
                                          const CMovePoint& end, double radius) = 0;
};

// What the NC output needs of the operation and the machine store. The
// caller (the job) fills it from the operation and the store's current
// machine; a store without a current machine leaves the switches off.
struct CNcMachineSettings {
    bool modal = false;       // write a motion code only when it changes
    bool separator = false;   // blanks between the words of a block
    bool lineNumbers = false; // begin every block with an N word
};

// A drawing curve a toolpath was computed from: its record as picked and the
// object the record held then (an undo of a change puts another object into
// the same record).
struct CSourceCurve {
    ComPtr<IEntityRecord> record;
    ComPtr<IUnknown> object;
};

// The mark of a feature whose source curves the drawing no longer has, in
// its label: "Phase 1 <curves removed>".
inline constexpr const char* kCurvesGoneMark = "curves removed";
// The bit of the record's state byte that keeps CurvesGone.
inline constexpr int32_t kStateCurvesGone = 0x1;

struct IHostDocument;
struct IPostprocessor;
struct ISelectionSet;
class CToolpathProgressBar;

// A position as a program prints it: each coordinate a point of the 0.001
// print grid, in thousandths, in the program's coordinates.
struct CNcPrintedPoint {
    int64_t x = 0;
    int64_t y = 0;
    int64_t z = 0;
};

struct CNcOutputContext {
    IPostprocessor* postprocessor = nullptr;
    CNcMachineSettings machine;
    CMovePoint origin;          // the operation's origin
    bool invertedZ = false;     // the operation's Inverted-Z switch
    // The N value of the next block. Features of one program share the
    // context, so numbers continue from feature to feature.
    int nextBlockNumber = 1;
    // Set on the operation's last feature with moves: only then is the
    // program-end block written, so a controller runs every feature and
    // the program ends even when features without moves follow.
    bool lastFeature = true;
    // The tool store's tools in their places: a feature calls its mill with
    // T and the mill's place in this list (the first tool is T1).
    std::vector<CToolRecord> tools;
    // Where the program stands, carried from feature to feature: whether
    // its first block (plane, absolute coordinates, metric units) was
    // written, and the place of the mill its last feature called (0: none).
    bool programStarted = false;
    int toolInSpindle = 0;
    // The height the program's rapids cross at from one feature to the
    // next, in drawing coordinates: the highest point of every feature of
    // the program (RaiseCrossingOver), so that a rapid sideways at it
    // passes above all of them. Each feature raises it over itself as it
    // is written, so a program whose caller left it unset crosses above the
    // features written so far only.
    std::optional<double> crossingHeight;
    // Where the retract of the feature before left the tool, as printed;
    // unset at the program's start and after a program stop, where the
    // person may have left the mill anywhere, and after a feature that was
    // not written whole.
    std::optional<CNcPrintedPoint> toolAt;

    // Raises the crossing height to the highest point of the feature's
    // moves (every toolpath starts at its Z Safe Plane); a feature without
    // moves, or with a number that is not finite, leaves it as it is.
    void RaiseCrossingOver(const CMillingFeature& feature);
};

class CMillingFeature {
public:
    CMillingFeature() = default;
    virtual ~CMillingFeature() = default;
    CMillingFeature(const CMillingFeature&) = delete;
    CMillingFeature& operator=(const CMillingFeature&) = delete;

    // 1 for the contour and curve features, 0 for the pocket.
    virtual int GetType() const = 0;
    // The pocket's parameter image has no Outside value.
    virtual bool ImageHasOutside() const { return true; }

    // The toolpath computation of the feature's milling command: chains the
    // picks (pickedcurves.h) through the document's curve chainer, then
    // computes the moves with entities made through the document. The moves
    // are emptied first; on an error the feature has no moves. Errors:
    // NoDocument, NoChainer, and those of the kind's own computation. The
    // progress bar may be null; each kind says how it advances it (the
    // curve feature shows no progress and leaves it alone).
    virtual Status ComputeToolpath(ISelectionSet* picked, const CMillingParams& params, IHostDocument* document,
                                   CToolpathProgressBar* progress) = 0;

    // Record of the feature (layout in featurerecord.cpp). Load needs the
    // entity factory to re-create move entities; it changes nothing on error.
    size_t GetSize() const;
    size_t Save(uint8_t* data) const;
    std::vector<uint8_t> SaveRecord() const;
    Result<size_t> Load(const uint8_t* data, size_t size, CMoveEntityFactory* factory);

    // Appends the feature's NC program (see ncfeaturewriter.cpp). number > 0 writes
    // a "Phase n" heading. The feature keeps no copy of the blocks: what
    // follows a program block by block (the simulation) takes them from the
    // writer (CNcFeatureWriter::SetBlockSink) as they are written.
    Status WriteNc(std::vector<std::string>& lines, int number, CNcOutputContext& context);

    // Tree label: the name, with " <hiddenText>" appended when hidden and
    // " <curves removed>" while the drawing lacks its curves (CurvesGone).
    std::string GetLabel(const std::string& hiddenText) const;
    void SetVisible(bool visible) { m_hidden = visible ? 0 : 1; }

    // Draws nothing when hidden; else every move entity in colour 0xC88000,
    // width 1, solid for feed and dotted (style 2) for rapid moves, the style
    // set only when the flag changes.
    void Draw(IGraphicsContext* context) const;
    // Widens [minimum, maximum] (x, y, z in that order) by the extents of
    // what Draw draws: nothing when hidden, and only moves whose entity
    // answers its extents. `any` becomes true once a box was taken in.
    void AddDrawnExtents(double minimum[3], double maximum[3], bool& any) const;

    // Appends a move and, with a factory, its entity; an entity the factory
    // fails to create is an error and nothing is appended.
    Status AppendMove(CMove&& move, CMoveEntityFactory* factory);
    Status AppendMove(const CMove& move, CMoveEntityFactory* factory) { return AppendMove(CMove(move), factory); }
    // Appends a move without an entity, as AppendMove without a factory
    // does (which cannot fail), made in its place in the list: fill(move)
    // sets the new move from its defaults before it is counted.
    template <typename Fill>
    const CMove& AppendMoveWithoutEntity(Fill&& fill)
    {
        CMove& move = m_moves.emplace_back();
        fill(move);
        CountMove(move);
        return move;
    }
    // Makes room for this many moves in all, so that a generator that knows
    // about how many it will append does not grow the list step by step.
    void ReserveMoves(size_t count) { m_moves.reserve(count); }
    void ClearMoves()
    {
        m_moves.clear();
        m_feedMoves = 0;
        m_plungeMoves = 0;
        m_extents = {};
    }
    const std::vector<CMove>& Moves() const { return m_moves; }
    // Whether the moves hold a feed move, and a plunge (IsPlungeMove): the
    // speeds the NC program needs. Counted as moves come, so that writing a
    // program (the NC code pane's first rows among them) never scans every
    // move first.
    bool HasFeedMoves() const { return m_feedMoves > 0; }
    bool HasPlungeMoves() const { return m_plungeMoves > 0; }
    // The extents of the moves, counted the same way.
    const CMoveExtents& Extents() const { return m_extents; }

    // Expires when the feature is destroyed, so that a holder of a plain
    // pointer to it (the simulation) can tell it is gone before using it.
    std::weak_ptr<const void> Lifetime() const { return m_lifetime; }

    // The drawing's curves the toolpath was computed from, as the last
    // computation took them from the picks; a feature read from a file
    // knows none. Setting them clears CurvesGone.
    const std::vector<CSourceCurve>& SourceCurves() const { return m_sources; }
    void SetSourceCurves(std::vector<CSourceCurve> sources)
    {
        m_sources = std::move(sources);
        m_curvesGone = false;
    }
    // Whether each source curve's record is among `records` (the drawing's)
    // and still holds the object it held for the computation.
    template <typename RecordSet>
    bool SourceCurvesIn(const RecordSet& records) const
    {
        for (const CSourceCurve& source : m_sources) {
            IUnknown* object = nullptr;
            if (records.count(source.record.Get()) == 0 || FAILED(source.record->GetObject(&object)) ||
                object != source.object.Get())
                return false;
        }
        return true;
    }
    // Set while the drawing lacks a source curve: the toolpath no longer
    // matches the drawing, and WriteNc refuses with CurvesGone. The record
    // keeps it (kStateCurvesGone), so that a drawing saved so and opened
    // again still refuses: its feature no longer knows which curves it
    // lacks, and stays refused until it is made again.
    bool CurvesGone() const { return m_curvesGone; }
    void SetCurvesGone(bool gone) { m_curvesGone = gone; }

    int32_t m_hidden = 0;
    int32_t m_state = 0;
    std::string m_name;
    CMillingParams m_params;

protected:
    // Replaces the moves (a loaded record's), counting them again.
    void SetMoves(std::vector<CMove> moves);

    // Changed only through AppendMove, ClearMoves and SetMoves, which keep
    // the counts below.
    std::vector<CMove> m_moves;

private:
    void CountMove(const CMove& move);

    size_t m_feedMoves = 0;
    size_t m_plungeMoves = 0;
    CMoveExtents m_extents;
    std::vector<CSourceCurve> m_sources;
    bool m_curvesGone = false;
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

// Whether a feed move is a straight descent that could print with X and Y
// unchanged (the printed start may sit a grid step off after an arc): a
// controller runs it at the plunge rate.
bool IsPlungeMove(const CMove& move);

// Makes the entity of a move through the factory; null when it fails.
ComPtr<IEntityBase> CreateMoveEntity(const CMove& move, CMoveEntityFactory& factory);
