// CNcFeatureWriter: one feature's NC program written a few blocks at a
// time, for a display that shows the first lines of a long program before
// the rest is written (CMillingFeature::WriteNc writes it in one call).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/ncprintedarc.h"

// One block as written, for a reader that follows the program block by
// block (the simulation): its line, its tokens, and the stretch of path the
// tool covers while it runs, in document coordinates taken from the printed
// numbers. Blocks that move nothing (the spindle start, the program end)
// have a stretch of length 0 at the position in force; the program end's
// stretch leads back above the program's first point, to where a rerun's
// first positioning stands. The tool call's blocks have a stretch of length
// 0 where the tool stands. The first positioning (up to the crossing height,
// across, down to the start height) moves the tool from where the feature
// before left it; at the program's start and after a program stop, where
// the tool stood is not known, so its Z and its X Y block have a stretch of
// length 0 above the first point, at the crossing height.
struct CNcWrittenBlock {
    size_t line = 0; // index of the block's text in the lines appended to
    std::vector<INT> codes;
    std::vector<VARIANT> values; // VT_I4, VT_R8 or empty (a comment's text is not kept)
    CMovePoint start;
    CMovePoint end;
    bool arc = false;
    bool clockwise = false;
    CMovePoint centre; // arcs only
};

// A block of tokens being built (ncfeaturewriter.cpp).
class CNcTokenBlock;

class CNcFeatureWriter {
public:
    // The program of `feature` as WriteNc(lines, number, context) writes
    // it. Feature and context must outlive the writer; the context's next
    // block number moves on when the program is complete.
    CNcFeatureWriter(CMillingFeature& feature, int number, CNcOutputContext& context);

    // Appends the blocks of the next moves to `lines` until at least `count`
    // lines were appended (one move's blocks, the retract and the program
    // end are never split, so a call may append a few more) or the program
    // is complete. A feature without moves writes nothing. An error (no
    // postprocessor, a feed, plunge or spindle speed a controller cannot
    // read, a coordinate outside the range of the NC numbers, a refused
    // block) ends the program: what was appended before it stays (the
    // speeds and coordinates are checked before anything is written).
    Status Write(std::vector<std::string>& lines, size_t count);
    bool Done() const { return m_stage == Stage::Done; }
    // Every block written from now on is also appended to `blocks` (lent;
    // null stops it). Its line index counts the lines vector given to
    // Write, so one vector serves every call.
    void SetBlockSink(std::vector<CNcWrittenBlock>* blocks) { m_blocks = blocks; }

private:
    enum class Stage { Start, Moves, Done };
    using PrintedPoint = CNcPrintedPoint;
    CMovePoint Map(const CMovePoint& p) const;
    // A printed position back in document coordinates.
    CMovePoint Unmap(const PrintedPoint& p) const;
    // The feed rate, plunge rate and spindle speed as printed; an error
    // naming the field when the feature's feed moves need one that a
    // controller cannot read (not a number in the range of its words).
    Status CheckSpeeds();
    // An error naming the first coordinate (X, Y, Z) or centre offset (I,
    // J) that would print outside the range the reader takes back.
    Status CheckCoordinates();
    Status OutOfRange(INT code, double value, size_t move);
    // The place of the feature's mill in the tool store (1 for the first
    // tool): the tool of its name, which must still be of its type and
    // dimensions (ChangedToolDimensions), at a place T can call.
    Result<int> ToolPlace() const;
    // The blocks before the feature's first move: the program's first
    // block (G17 G90 G71) when none was written yet; where the mill
    // changes, the spindle stop; the mill's name and diameter as a
    // comment and its T word; then, where it changes, the program stop.
    bool WriteToolCall(int place, std::vector<std::string>& lines);
    // Writes one block that moves nothing, numbered where blocks are, its
    // words added by words(block): its stretch stays at `at`. False when it
    // was refused.
    template <typename Words>
    bool WriteStill(const PrintedPoint& at, const Words& words, std::vector<std::string>& lines);
    // The printed height that clears every feature of the program: the
    // context's crossing height or this feature's highest point, whichever
    // is higher.
    int64_t CrossingHeight() const;
    // Whether printed height `z` lies below `height` (up is the program's
    // -Z with Inverted-Z).
    bool Below(int64_t z, int64_t height) const;
    // The blocks to the first move's start: up to the crossing height,
    // across, down to the start height, each where it moves the tool (see
    // ncfeaturewriter.cpp); false when one was refused.
    bool WriteFirstPositioning(std::vector<std::string>& lines);
    // One rapid block of the positioning from `from` to `to`: X and Y when
    // `across`, else Z; false when it was refused.
    bool WriteRapid(const PrintedPoint& from, const PrintedPoint& to, bool across, std::vector<std::string>& lines);
    // Writes the block of one move to `lines`; false when it was refused.
    bool WriteMove(const CMove& move, std::vector<std::string>& lines);
    Status Finish(std::vector<std::string>& lines);
    Status Refused(const char* what);
    // Formats a block, appends its line and passes it to the sink with the
    // stretch from `from` to `to` (centre set: an arc about it).
    bool Emit(const CNcTokenBlock& block, bool separate, const PrintedPoint& from,
              const PrintedPoint& to, const NcGridPoint* centre, bool clockwise, std::vector<std::string>& lines);

    CMillingFeature& m_feature;
    CNcOutputContext& m_context;
    int m_number;
    Stage m_stage = Stage::Start;
    size_t m_nextMove = 0;
    int m_blockNumber = 1;
    int m_motion = 0;
    PrintedPoint m_first;
    PrintedPoint m_previous;
    int64_t m_crossing = 0; // CrossingHeight, taken when the feature starts
    // Where the feature before left the tool; unset where it is not known.
    std::optional<PrintedPoint> m_toolAt;
    // The speeds as printed (thousandths); the spindle is started before
    // the first feed block, and F is written when the rate in force changes.
    int64_t m_feedRate = 0;
    int64_t m_plungeRate = 0;
    int64_t m_spindleSpeed = 0;
    bool m_spindleStarted = false;
    int64_t m_rateInForce = -1; // -1: no F written yet
    std::vector<CNcWrittenBlock>* m_blocks = nullptr;
    // The number Emit refused because the reader would not read it back.
    struct CoordinateRefusal {
        INT code;
        double value;
        size_t move;
    };
    std::optional<CoordinateRefusal> m_coordinateRefused;
};
