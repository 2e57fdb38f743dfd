// Messages of the file catalogue and the sentence about one file.
#include "platform/kernel/file_error.h"

#include <cstring>

// Each code becomes a phrase that completes a sentence after the file's name; a value outside the
// enumerators falls past the switch to "unknown error".
const char* FileErrorMessage(FileError code)
{
    switch (code) {
    case FileError::Missing: return "does not exist";
    case FileError::CannotOpen: return "cannot be opened";
    case FileError::IsFolder: return "is a folder, not a file";
    case FileError::IsPipe: return "is a pipe, not a file";
    case FileError::IsDevice: return "is a device, not a file";
    case FileError::IsSocket: return "is a socket, not a file";
    case FileError::TooLarge: return "is larger than its kind of file may be";
    case FileError::ReadFailed: return "cannot be read";
    case FileError::NulByte: return "holds a NUL byte";
    case FileError::TrailingData: return "holds data after its end";
    case FileError::NotWritable: return "is read-only: you may not write it";
    case FileError::FolderUnusable: return "cannot be written: no file can be made in its folder";
    case FileError::WriteFailed: return "cannot be written";
    case FileError::ReplaceFailed: return "cannot be replaced: the written file cannot take its place";
    case FileError::LinkLoop: return "is a symbolic link that never ends in a file";
    case FileError::NameTooLong: return "has a name longer than its folder allows";
    case FileError::CopyFailed: return "cannot be copied aside";
    case FileError::Changed: return "changed while it was read";
    case FileError::ChangedSinceRead: return "was changed by another program since it was read or saved here";
    }
    return "unknown error";
}

namespace {
// The catalogue passes codes as int, so the int is cast back; an int that matches no enumerator
// gets "unknown error".
const char* MessageOfValue(int code) { return FileErrorMessage(static_cast<FileError>(code)); }
// One catalogue, named "file", serves every FileError.
const ErrorCatalogue kCatalogue{"file", MessageOfValue};
} // namespace

// The argument only selects this overload; every FileError has the same catalogue.
const ErrorCatalogue& CatalogueOf(FileError) { return kCatalogue; }

bool IsFileError(const Error& error, FileError code) { return error.code == ErrorCode(code); }

// A systemError of 0 leaves the context empty; any other value puts strerror's text there.
Error FileSystemFault(FileError code, int systemError)
{
    return Error{code, systemError != 0 ? std::string(std::strerror(systemError)) : std::string()};
}

// Builds "The <what> "<path>" " and then the error's sentence ending.
std::string DescribeFileError(std::string_view what, std::string_view path, const Error& error)
{
    std::string text = "The " + std::string(what) + " \"" + std::string(path) + "\" ";
    // Too large errors replace the catalogue phrase with the limit. With context "4096 bytes", the
    // text ends "is larger than 4096 bytes"; with no context, it ends "is larger than its limit".
    if (error.code == ErrorCode(FileError::TooLarge)) {
        // The limit is the context: "is larger than 4096 bytes".
        return text + "is larger than " + (error.context.empty() ? std::string("its limit") : error.context);
    }
    return text + ErrorText(error);
}

// A count of 1 gives "... and 1 more faulty line of the ..."; any other count uses "lines".
std::string MoreDamagedLinesText(std::string_view what, std::string_view path, size_t more)
{
    return "... and " + std::to_string(more) + (more == 1 ? " more faulty line of the " : " more faulty lines of the ") +
           std::string(what) + " \"" + std::string(path) + "\"";
}
