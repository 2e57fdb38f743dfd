// Fuzz target: the milling job's record reader. Any block must be refused
// whole (an error, no content) or read whole; a read record writes a record of the size it
// reports, which reads back and writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "addins/milling/core/job/job_record.h"
#include "addins/milling/core/job/milling_operation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Result<JobRecordContent> read = ReadJobRecord(data, size, nullptr);
    if (!read.ok())
        return 0;
    const JobRecordContent& content = read.value();
    // Every record that reads whole writes again.
    const Result<std::vector<uint8_t>> record = WriteJobRecord(content.activeOperation, content.operations);
    if (!record.ok())
        std::abort();
    const std::vector<uint8_t>& written = record.value();
    if (written.size() != JobRecordSize(content.operations))
        std::abort();
    const Result<JobRecordContent> again = ReadJobRecord(written.data(), written.size(), nullptr);
    if (!again.ok())
        std::abort();
    const Result<std::vector<uint8_t>> rewritten = WriteJobRecord(again.value().activeOperation, again.value().operations);
    if (!rewritten.ok() || rewritten.value() != written)
        std::abort();
    return 0;
}
