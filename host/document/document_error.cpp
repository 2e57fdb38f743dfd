// Messages of the document side's error codes, and the message of a failed
// open or save.
#include "host/document/document_error.h"

#include <cstring>

const char* DocumentErrorMessage(DocumentError code)
{
    switch (code) {
    case DocumentError::None: return "no error";
    case DocumentError::CannotOpen: return "the file cannot be opened";
    case DocumentError::ReadFailed: return "the file cannot be read";
    case DocumentError::Truncated: return "the file ends inside a record";
    case DocumentError::ImpossibleCount: return "the file holds a count or size that cannot be right";
    case DocumentError::WriteFailed: return "the file cannot be written";
    case DocumentError::ObjectSaveFailed: return "an object could not be saved";
    case DocumentError::ReplaceFailed: return "the saved file cannot replace the old one";
    case DocumentError::OutOfMemory: return "not enough memory for the file";
    case DocumentError::NoFileTypeHandler: return "no add-in reads or writes files of this type";
    case DocumentError::HandlerFailed: return "the add-in that handles this type of file refused it";
    }
    return "unknown error";
}

namespace {
const char* MessageOfValue(int code) { return DocumentErrorMessage(static_cast<DocumentError>(code)); }
const ErrorCatalogue kCatalogue{"document file", MessageOfValue};
} // namespace

const ErrorCatalogue& CatalogueOf(DocumentError) { return kCatalogue; }

DocumentError DocumentErrorOf(const Error& error)
{
    return &error.code.Catalogue() == &kCatalogue ? static_cast<DocumentError>(error.code.Value())
                                                  : DocumentError::None;
}

std::string AtByte(size_t offset) { return "at byte " + std::to_string(offset); }

Error SystemFault(DocumentError code, int systemError)
{
    return Error{code, systemError != 0 ? std::string(std::strerror(systemError)) : std::string()};
}

std::string DescribeFileFailure(const DocumentFileFailure& failure)
{
    const DocumentError code = DocumentErrorOf(failure.error);
    std::string text = failure.saving ? "The drawing cannot be saved as \"" : "The drawing \"";
    text += failure.path;
    text += failure.saving ? "\": " : "\" cannot be opened: ";
    if (code == DocumentError::CannotOpen) {
        text += failure.saving ? "no file can be made in its folder" : "the file cannot be read";
    } else {
        text += failure.error.code.Message();
    }
    if (!failure.error.context.empty()) {
        text += " (" + failure.error.context + ")";
    }
    if (code == DocumentError::Truncated || code == DocumentError::ImpossibleCount) {
        text += "; it is damaged or is not a drawing";
    }
    text += failure.saving ? ". No file was changed and the drawing keeps its changes."
                           : ". Nothing was opened.";
    return text;
}
