// Reading and writing the milling job's record (layout in job_record.h).
#include "addins/milling/core/job/job_record.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "addins/milling/core/job/milling_operation.h"
#include "addins/milling/features/contourfeature.h"
#include "addins/milling/features/pocketfeature.h"

namespace {

// Type words stored before each feature's own bytes. Any other value makes ReadFeature fail with
// JobRecordBadFeatureType, reporting the value it found.
constexpr int32_t kPocketType = 0;
constexpr int32_t kContourType = 1;

// A cursor over a borrowed byte range. Each read checks that enough bytes remain before it moves
// m_at, so a failed read leaves the offset where it was and nothing past m_size is read. Offset()
// is the number the fault texts quote.
class CJobRecordReader {
public:
    CJobRecordReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Offset() const { return m_at; }
    size_t Remaining() const { return m_size - m_at; }
    const uint8_t* Here() const { return m_data + m_at; }
    // Skip does no check of its own. Its one caller, ReadFeature, passes the byte count that a
    // feature's Load reported after being given Remaining() bytes.
    void Skip(size_t n) { m_at += n; }
    bool I32(int32_t& value) { return Raw(&value, 4); }
    bool F32(float& value) { return Raw(&value, 4); }
    // The length comes from a field that ReadLength has already checked is not negative. The bytes
    // are copied into the string, so the content read does not borrow the record buffer.
    bool Text(size_t length, std::string& text)
    {
        if (length > Remaining())
            return false;
        text.assign(reinterpret_cast<const char*>(m_data + m_at), length);
        m_at += length;
        return true;
    }

private:
    // The build targets are little-endian, so a byte copy reads the file order.
    bool Raw(void* value, size_t n)
    {
        if (n > Remaining())
            return false;
        std::memcpy(value, m_data + m_at, n);
        m_at += n;
        return true;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The mirror of the reader, appending to the caller's vector. Text writes a 32-bit length and then
// the bytes with no terminator, which is exactly what ReadLength followed by the reader's Text
// takes back.
class CJobRecordWriter {
public:
    explicit CJobRecordWriter(std::vector<uint8_t>& out) : m_out(out) {}
    void I32(int32_t value) { Raw(&value, 4); }
    void F32(float value) { Raw(&value, 4); }
    void Text(const std::string& text)
    {
        I32(static_cast<int32_t>(text.size()));
        m_out.insert(m_out.end(), text.begin(), text.end());
    }
    void Bytes(const std::vector<uint8_t>& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

private:
    void Raw(const void* value, size_t n)
    {
        const auto* bytes = static_cast<const uint8_t*>(value);
        m_out.insert(m_out.end(), bytes, bytes + n);
    }
    std::vector<uint8_t>& m_out;
};

// Fault(code, 52, "operation 1, feature 2: type 7") gives the context "byte 52, operation 1,
// feature 2: type 7". An empty context leaves just "byte 52".
Error Fault(StrimoError code, size_t offset, const std::string& context = {})
{
    return Error{code, "byte " + std::to_string(offset) + (context.empty() ? std::string() : ", " + context)};
}

// Indices count from 0 in code but from 1 in messages, so index 0 becomes "operation 1".
std::string OperationContext(size_t index) { return "operation " + std::to_string(index + 1); }

// A length or count field: present and not negative.
Status ReadLength(CJobRecordReader& reader, size_t operation, int32_t& value)
{
    // The offset is taken before the read, so both faults point at the first byte of the field.
    const size_t at = reader.Offset();
    if (!reader.I32(value))
        return Fault(StrimoError::JobRecordTruncated, at, OperationContext(operation));
    if (value < 0)
        return Fault(StrimoError::JobRecordNegativeLength, at, OperationContext(operation));
    return Ok{};
}

// Reads the type word and makes an empty feature of that class. The feature then parses its own
// record from the current position with all remaining bytes, and the reader skips the count it
// reports. A Load failure is placed at `start`, the first byte after the type word, and carries
// the feature's own reason text.
Status ReadFeature(CJobRecordReader& reader, size_t operation, size_t index, CMoveEntityFactory* factory,
                   std::unique_ptr<CMillingFeature>& feature)
{
    const std::string context = OperationContext(operation) + ", feature " + std::to_string(index + 1);
    const size_t at = reader.Offset();
    int32_t type = 0;
    if (!reader.I32(type))
        return Fault(StrimoError::JobRecordTruncated, at, context);
    if (type == kPocketType)
        feature = std::make_unique<CPocketFeature>();
    else if (type == kContourType)
        feature = std::make_unique<CContourFeature>();
    else
        return Fault(StrimoError::JobRecordBadFeatureType, at, context + ": type " + std::to_string(type));
    const size_t start = reader.Offset();
    Result<size_t> read = feature->Load(reader.Here(), reader.Remaining(), factory);
    if (!read.ok()) {
        return Fault(StrimoError::JobRecordBadFeatureRecord, start, context + ": " + FeatureErrorText(read.error()));
    }
    reader.Skip(read.value());
    return Ok{};
}

Status ReadOperation(CJobRecordReader& reader, size_t index, CMoveEntityFactory* factory,
                     std::unique_ptr<CMillingOperation>& operation)
{
    // The operation is made first so its fields can be read straight into it. On any failure the
    // caller returns and drops its pointer, so a partly read operation goes nowhere.
    operation = std::make_unique<CMillingOperation>(CMovePoint{}, false);
    int32_t length = 0;
    if (Status status = ReadLength(reader, index, length); !status.ok())
        return status;
    if (!reader.Text(static_cast<size_t>(length), operation->m_name))
        return Fault(StrimoError::JobRecordTruncated, reader.Offset(), OperationContext(index));
    float origin[3] = {};
    // `at` is the offset of the Inverted Z word, so the origin's x starts at at + 4. For example,
    // with Inverted Z at byte 20 the origin starts at byte 24. A non-finite value on any axis is
    // reported at that x offset.
    size_t at = reader.Offset();
    if (!reader.I32(operation->m_invertedZ) || !reader.F32(origin[0]) || !reader.F32(origin[1]) ||
        !reader.F32(origin[2]))
        return Fault(StrimoError::JobRecordTruncated, at, OperationContext(index));
    for (float value : origin)
        if (!std::isfinite(value))
            return Fault(StrimoError::JobRecordNonFiniteOrigin, at + 4, OperationContext(index));
    operation->m_origin = {origin[0], origin[1], origin[2]};
    if (Status status = ReadLength(reader, index, length); !status.ok())
        return status;
    if (!reader.Text(static_cast<size_t>(length), operation->m_machineName))
        return Fault(StrimoError::JobRecordTruncated, reader.Offset(), OperationContext(index));
    int32_t featureCount = 0;
    if (Status status = ReadLength(reader, index, featureCount); !status.ok())
        return status;
    // Every feature takes at least its type word, so a count the record
    // cannot hold is found before anything is made for it.
    if (static_cast<size_t>(featureCount) > reader.Remaining() / 4)
        return Fault(StrimoError::JobRecordTruncated, reader.Offset(), OperationContext(index));
    for (int32_t j = 0; j < featureCount; ++j) {
        std::unique_ptr<CMillingFeature> feature;
        if (Status status = ReadFeature(reader, index, static_cast<size_t>(j), factory, feature);
            !status.ok())
            return status;
        // The qualified call goes to CMillingOperationBase::AddFeature directly. A qualified name
        // turns off virtual dispatch, so any CMillingOperation override is not run while loading.
        operation->CMillingOperationBase::AddFeature(std::move(feature));
    }
    return Ok{};
}

// The fixed part is 7 words of 4 bytes: name length, Inverted Z, the three origin floats, machine
// name length and feature count. For example, name "Op 1", an empty machine name and no features
// give 28 + 4 = 32. The total matches WriteJobRecord only while each feature's GetSize equals the
// length of its SaveRecord.
size_t OperationRecordSize(const CMillingOperation& operation)
{
    size_t size = 28 + operation.m_name.size() + operation.MachineNameForRecord().size();
    for (const auto& feature : operation.m_features)
        size += 4 + feature->GetSize();
    return size;
}

} // namespace

// These are defaulted here, where CMillingOperation is a complete type, because destroying a
// unique_ptr needs the full type.
JobRecordContent::JobRecordContent() = default;
JobRecordContent::~JobRecordContent() = default;
JobRecordContent::JobRecordContent(JobRecordContent&&) noexcept = default;
JobRecordContent& JobRecordContent::operator=(JobRecordContent&&) noexcept = default;

Result<JobRecordContent> ReadJobRecord(const uint8_t* data, size_t size, CMoveEntityFactory* factory)
{
    // A null pointer with size 0 is let through. It then fails as truncated at byte 0, because the
    // first word cannot be read.
    if (data == nullptr && size > 0)
        return Fault(StrimoError::JobRecordTruncated, 0);
    CJobRecordReader reader(data, size);
    int32_t active = 0;
    int32_t count = 0;
    if (!reader.I32(active) || !reader.I32(count))
        return Fault(StrimoError::JobRecordTruncated, reader.Offset());
    // The count word sits at byte 4. Zero or negative counts are refused here, before the active
    // index is checked.
    if (count < 1)
        return Fault(StrimoError::JobRecordNoOperations, 4);
    // -1 means no active operation. With count 3 the accepted range is -1 to 2, and anything else
    // is reported at byte 0, where the index is stored.
    if (active < -1 || active >= count)
        return Fault(StrimoError::JobRecordBadActiveOperation, 0, "index " + std::to_string(active));
    // An operation record takes at least 28 bytes.
    if (static_cast<size_t>(count) > reader.Remaining() / 28)
        return Fault(StrimoError::JobRecordTruncated, 4, std::to_string(count) + " operations");
    // Content is built only after the whole header has passed its checks.
    JobRecordContent read;
    read.activeOperation = active;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CMillingOperation> operation;
        if (Status status = ReadOperation(reader, static_cast<size_t>(i), factory, operation); !status.ok())
            return status.error();
        read.operations.push_back(std::move(operation));
    }
    // Even when every operation reads whole, leftover bytes refuse the record, so a record loads
    // only when its length matches exactly.
    if (reader.Remaining() != 0)
        return Fault(StrimoError::JobRecordTrailingBytes, reader.Offset());
    return read;
}

size_t JobRecordSize(const std::vector<std::unique_ptr<CMillingOperation>>& operations)
{
    // 8 bytes of header (active index and count) plus each operation's size. WriteJobRecord
    // reserves this much up front.
    size_t size = 8;
    for (const auto& operation : operations)
        size += OperationRecordSize(*operation);
    return size;
}

bool StorableCoordinate(double value)
{
    // Bounded by float's maximum so the float cast in WriteJobRecord cannot produce infinity. For
    // example, 1e39 is finite as a double but is refused, and NaN fails isfinite.
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

Result<std::vector<uint8_t>> WriteJobRecord(long activeOperation,
                                            const std::vector<std::unique_ptr<CMillingOperation>>& operations)
{
    // Every origin is checked before any byte is written, so a failure returns only the error,
    // never a partial record.
    for (size_t i = 0; i < operations.size(); ++i) {
        const CMovePoint& origin = operations[i]->m_origin;
        const double coordinates[] = {origin.x, origin.y, origin.z};
        for (size_t axis = 0; axis < 3; ++axis)
            if (!StorableCoordinate(coordinates[axis]))
                return Error{StrimoError::JobRecordUnstorableOrigin,
                             OperationContext(i) + ", origin " + "XYZ"[axis] + " " + std::to_string(coordinates[axis])};
    }
    std::vector<uint8_t> out;
    out.reserve(JobRecordSize(operations));
    CJobRecordWriter writer(out);
    // The long index is narrowed to the 32-bit header word.
    writer.I32(static_cast<int32_t>(activeOperation));
    writer.I32(static_cast<int32_t>(operations.size()));
    for (const auto& operation : operations) {
        writer.Text(operation->m_name);
        writer.I32(operation->m_invertedZ);
        writer.F32(static_cast<float>(operation->m_origin.x));
        writer.F32(static_cast<float>(operation->m_origin.y));
        writer.F32(static_cast<float>(operation->m_origin.z));
        // The same MachineNameForRecord call is used in OperationRecordSize, so the written length
        // and the computed size agree.
        writer.Text(operation->MachineNameForRecord());
        writer.I32(static_cast<int32_t>(operation->m_features.size()));
        for (const auto& feature : operation->m_features) {
            // The type word goes first, then the feature's own bytes, which is the order
            // ReadFeature expects.
            writer.I32(feature->GetType());
            writer.Bytes(feature->SaveRecord());
        }
    }
    return out;
}
