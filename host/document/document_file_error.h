// Why a native document file could not be read or written. Tests compare
// the codes; DescribeFileError gives the reason's text and
// DescribeFileFailure the whole message a person sees.
#pragma once

#include <cstddef>
#include <string>

enum class DocumentFileError {
    None,
    CannotOpen,
    ReadFailed,
    // The file ends inside a record or inside a count.
    Truncated,
    // A count or size that is negative or larger than the rest of the file.
    ImpossibleCount,
    WriteFailed,
    // An object could not produce its data; nothing was replaced.
    ObjectSaveFailed,
    // The finished temporary file could not take the place of the old one.
    ReplaceFailed,
    OutOfMemory,
    // No add-in reads or writes files with the path's extension.
    NoFileTypeHandler,
    // The add-in that handles the extension refused the file.
    HandlerFailed,
};

const char* DescribeFileError(DocumentFileError error);

// What a failed open or save was about, for its message.
struct DocumentFileFailure {
    bool saving = false;
    std::string path;
    DocumentFileError error = DocumentFileError::None;
    // Where in the file a framing fault was found.
    size_t offset = 0;
    // The system's error number behind the failure, 0 when none.
    int systemError = 0;
};

// The message for a failed open or save: which file, what failed and why,
// and what became of the file on disk.
std::string DescribeFileFailure(const DocumentFileFailure& failure);
