// The milling job's byte record inside the document file, and its reader
// and writer.
//
// Layout (little-endian, no padding, strings without terminator):
//   i32 active operation (-1: none), i32 operation count n (at least 1),
//   n operation records:
//     i32 name length, name, i32 Inverted Z, f32 origin x, y, z,
//     i32 machine name length, machine name (empty: no machine),
//     i32 feature count f, f times: i32 type (0 pocket, 1 contour) and the
//     feature's own record.
// Names are bounded only by the record, so any name that was saved reads
// back. A record that does not read whole (a count or length past the end,
// an active index outside the operations, an unknown feature type, a
// feature record that does not read, bytes left over) loads nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addins/milling/core/addin/strimo_error.h"

class CMillingOperation;
class CMoveEntityFactory;


struct JobRecordContent {
    long activeOperation = -1;
    std::vector<std::unique_ptr<CMillingOperation>> operations;
    JobRecordContent();
    ~JobRecordContent();
    JobRecordContent(JobRecordContent&&) noexcept;
    JobRecordContent& operator=(JobRecordContent&&) noexcept;
};

// Reads a whole record, or fails with one of the JobRecord codes whose
// context gives the byte offset where the fault was found, the operation
// and feature, and a feature's own reason ("byte 52, operation 1, feature
// 2: type 7"). The features' move entities are made through the factory
// (none without one).
[[nodiscard]] Result<JobRecordContent> ReadJobRecord(const uint8_t* data, size_t size, CMoveEntityFactory* factory);

// Whether an origin coordinate can be kept in the record: a finite number
// whose 32-bit form is finite too (at most about 3.4e38 either way).
bool StorableCoordinate(double value);

// The record's size and bytes for these operations. JobRecordUnstorableOrigin,
// naming the operation and the axis, when an origin coordinate cannot be
// kept: a record the reader refuses is never written.
size_t JobRecordSize(const std::vector<std::unique_ptr<CMillingOperation>>& operations);
[[nodiscard]] Result<std::vector<uint8_t>> WriteJobRecord(
    long activeOperation, const std::vector<std::unique_ptr<CMillingOperation>>& operations);
