// The error catalogue of the host's document side, in the shared error
// model: why a native document file could not be read or written, or why
// the add-in that handles another type of file refused it. Tests compare
// the codes; DescribeFileFailure gives the whole message a person sees.
#pragma once

#include <string>

#include "platform/base/result.h"

// Stable codes; the values never change.
enum class DocumentError : int {
    // No failure: what LastFileError answers after a success. No Error
    // ever carries it.
    None = 0,
    CannotOpen = 1,
    ReadFailed = 2,
    // The file ends inside a record or inside a count.
    Truncated = 3,
    // A count or size that is negative or larger than the rest of the file.
    ImpossibleCount = 4,
    WriteFailed = 5,
    // An object could not produce its data; nothing was replaced.
    ObjectSaveFailed = 6,
    // The finished temporary file could not take the place of the old one.
    ReplaceFailed = 7,
    OutOfMemory = 8,
    // No add-in reads or writes files with the path's extension.
    NoFileTypeHandler = 9,
    // The add-in that handles the extension refused the file.
    HandlerFailed = 10,
    // The file holds no byte: the program never writes a drawing so (one
    // without objects holds its count), so it was damaged.
    Empty = 11,
};

// The fixed English message of a code.
const char* DocumentErrorMessage(DocumentError code);

// The catalogue of these codes in the shared error model.
const ErrorCatalogue& CatalogueOf(DocumentError code);

// The code of an error of this catalogue; for an error of the file reader
// or writer (platform/kernel/file_error.h) the code of the step that failed
// (CannotOpen, ReadFailed, WriteFailed, ReplaceFailed); None for any other.
DocumentError DocumentErrorOf(const Error& error);

// The context of a framing fault: where in the file it was found.
std::string AtByte(size_t offset);

// A failure whose reason is the system's error number: its text is the
// context (none for 0).
Error SystemFault(DocumentError code, int systemError);

// What a failed open or save was about, for its message: the file, and the
// error with what failed (its code) and where or why (its context: the byte
// of a framing fault, the system's reason, the add-in's answer).
struct DocumentFileFailure {
    bool saving = false;
    std::string path;
    Error error;
};

// The message for a failed open or save: which file, what failed and why,
// and what became of the file on disk.
std::string DescribeFileFailure(const DocumentFileFailure& failure);
