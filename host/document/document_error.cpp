// Messages of the document side's error codes, and the message of a failed
// open or save.
#include "host/document/document_error.h"

#include <cstring>

#include "platform/kernel/file_error.h"

// The switch names every enumerator, so only a value cast from an int that is no code reaches
// "unknown error"; MessageOfValue can pass such a value.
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
    case DocumentError::Empty: return "the file is empty (0 bytes)";
    }
    return "unknown error";
}

namespace {
// The catalogue holds a function over plain ints, so the cast lets any stored value through to the
// switch above.
const char* MessageOfValue(int code) { return DocumentErrorMessage(static_cast<DocumentError>(code)); }
// The address of this one object is what marks an error as belonging to this catalogue; the checks
// below compare addresses, not names.
const ErrorCatalogue kCatalogue{"document file", MessageOfValue};
} // namespace

// The argument only picks this overload by its type, so any DocumentError value, None included,
// yields the same catalogue.
const ErrorCatalogue& CatalogueOf(DocumentError) { return kCatalogue; }

DocumentError DocumentErrorOf(const Error& error)
{
    if (&error.code.Catalogue() == &kCatalogue) {
        return static_cast<DocumentError>(error.code.Value());
    }
    // FileError::Missing only selects the file catalogue's overload; any other FileError value
    // would return the same object.
    if (&error.code.Catalogue() != &CatalogueOf(FileError::Missing)) {
        return DocumentError::None;
    }
    // The file reader's and writer's codes, by the step that failed.
    switch (static_cast<FileError>(error.code.Value())) {
    case FileError::ReadFailed:
    // A file that changed while it was read gave bytes that are no version of it, so it counts as
    // a failed read.
    case FileError::Changed: return DocumentError::ReadFailed;
    case FileError::WriteFailed: return DocumentError::WriteFailed;
    case FileError::ReplaceFailed: return DocumentError::ReplaceFailed;
    // Every other file error, a missing file for one, is told as a file that cannot be opened.
    default: return DocumentError::CannotOpen;
    }
}

// For example, offset 36 gives "at byte 36".
std::string AtByte(size_t offset) { return "at byte " + std::to_string(offset); }

Error SystemFault(DocumentError code, int systemError)
{
    // Error number 0 leaves the context empty, so the messages built below add no parenthesis.
    return Error{code, systemError != 0 ? std::string(std::strerror(systemError)) : std::string()};
}

namespace {

// What became of the target of a save the writer refused or could not
// finish, said of the target.
std::string SaveTargetProblem(const Error& error)
{
    std::string text;
    switch (static_cast<FileError>(error.code.Value())) {
    case FileError::FolderUnusable: text = "no file can be made in its folder"; break;
    case FileError::IsFolder:
    case FileError::IsPipe:
    case FileError::IsDevice:
    // The catalogue's own message continues the words "what has that name", so it must read as the
    // end of that sentence.
    case FileError::IsSocket: text = std::string("what has that name ") + error.code.Message(); break;
    case FileError::NotWritable: text = "the file is read-only: you may not write it"; break;
    case FileError::WriteFailed: text = "the file cannot be written"; break;
    case FileError::ReplaceFailed: text = "the written file cannot take the old one's place"; break;
    case FileError::NameTooLong: text = "the name is longer than its folder allows"; break;
    case FileError::LinkLoop: text = "it is a symbolic link that never ends in a file"; break;
    case FileError::ChangedSinceRead: text = "another program changed the file since it was read or saved here"; break;
    default: text = error.code.Message(); break;
    }
    // For example, a context "x" turns "the file cannot be written" into "the file cannot be
    // written (x)".
    return error.context.empty() ? text : text + " (" + error.context + ")";
}

} // namespace

std::string DescribeFileFailure(const DocumentFileFailure& failure)
{
    // The file reader's and writer's errors get their own wording; errors of any other catalogue
    // take the generic path from the DocumentErrorOf call on.
    if (&failure.error.code.Catalogue() == &CatalogueOf(FileError::Missing)) {
        if (failure.saving) {
            return "The drawing cannot be saved as \"" + failure.path + "\": " + SaveTargetProblem(failure.error) +
                   ". No file was changed and the drawing keeps its changes.";
        }
        const auto code = static_cast<FileError>(failure.error.code.Value());
        // Both CannotOpen and ReadFailed read as "the file cannot be read"; any other code puts
        // "it" before the catalogue's message.
        const std::string why = code == FileError::CannotOpen || code == FileError::ReadFailed
                                    ? "the file cannot be read"
                                    : std::string("it ") + failure.error.code.Message();
        // What was read of a file that changed meanwhile is no version of it.
        const std::string retry = code == FileError::Changed ? "; another program may be writing it" : "";
        return "The drawing \"" + failure.path + "\" cannot be opened: " + why +
               (failure.error.context.empty() ? "" : " (" + failure.error.context + ")") + retry +
               ". Nothing was opened.";
    }
    // For an error of neither catalogue this is None, so no special case below applies and the
    // error's own message is used.
    const DocumentError code = DocumentErrorOf(failure.error);
    // For example, a save of "a.nvx" failing with ObjectSaveFailed and no context reads: The
    // drawing cannot be saved as "a.nvx": an object could not be saved. No file was changed and
    // the drawing keeps its changes.
    std::string text = failure.saving ? "The drawing cannot be saved as \"" : "The drawing \"";
    text += failure.path;
    text += failure.saving ? "\": " : "\" cannot be opened: ";
    // CannotOpen is worded by direction: on save the file could not be made, on open it could not
    // be read.
    if (code == DocumentError::CannotOpen) {
        text += failure.saving ? "no file can be made in its folder" : "the file cannot be read";
    } else {
        text += failure.error.code.Message();
    }
    if (!failure.error.context.empty()) {
        text += " (" + failure.error.context + ")";
    }
    // These three codes are framing faults, so the bytes themselves are suspect.
    if (code == DocumentError::Truncated || code == DocumentError::ImpossibleCount || code == DocumentError::Empty) {
        text += "; it is damaged or is not a drawing";
    }
    // Every message ends by saying what became of the file on disk and of the drawing.
    text += failure.saving ? ". No file was changed and the drawing keeps its changes."
                           : ". Nothing was opened.";
    return text;
}
