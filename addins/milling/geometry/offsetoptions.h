// OffsetOptions: how CCurveList::Offset offsets a chain, as named values
// for our own callers instead of the integer flags of its fixed signature.
//
// Conventions (as everywhere in this folder): x right, y up, counter-
// clockwise positive; lengths in drawing units; angles of the options in
// degrees.
#pragma once

#include "addins/milling/geometry/geomtol.h"
#include "addins/milling/geometry/segmentindex.h"

struct OffsetOptions {
    // The side of the chain's direction of travel that a positive distance
    // lies on (a negative distance lies on the other side).
    enum class Side { Left, Right };
    // Round: a round corner arc at every vertex that bulges to the offset
    // side. SharpWhereFlat: where such a corner is flatter than
    // cornerAngleDegrees the two pieces are extended until they meet
    // instead (an angle of 0 keeps every corner round).
    enum class Corners { Round, SharpWhereFlat };
    // Staged: a chain that turns back and forth a lot within the distance
    // is offset by the filtering offset in stages (offsetstaging.h), each
    // narrowing the candidates of the next. OneGo: every chain is offset by
    // the whole distance at once (the plain offset the staged one is
    // checked against). Both give the same outlines within the
    // simplification.
    enum class Staging { Staged, OneGo };

    Side side = Side::Left;
    Corners corners = Corners::Round;
    double cornerAngleDegrees = 0.0;
    // Each result list is simplified (CCurveList::Simplify) by
    // simplifyTolerance when set.
    bool simplify = false;
    double simplifyTolerance = 0.0;
    Staging staging = Staging::Staged;
    PairSearch search = PairSearch::Indexed;
    // Set by a caller that has found the chain not to cross itself
    // (SelfIntersections 0 under the tolerance in force): the staged offset
    // does not search it for crossings again. The outlines are the same.
    bool uncrossed = false;

    // The fixed signature's side flag: 1 is the right of the direction of
    // travel, 0 the left.
    static Side SideOf(int flag) { return flag ? Side::Right : Side::Left; }
    int SideFlag() const { return side == Side::Right ? 1 : 0; }
    // The same options for the other side.
    OffsetOptions Mirrored() const
    {
        OffsetOptions other = *this;
        other.side = side == Side::Right ? Side::Left : Side::Right;
        return other;
    }
    // Sharp corners in use: only bit 0 of the fixed signature's flag
    // counts, and an angle of exactly 0 switches them off.
    bool SharpCorners() const { return corners == Corners::SharpWhereFlat && !ExactlyEqual(cornerAngleDegrees, 0.0); }
};

using OffsetStaging = OffsetOptions::Staging;
