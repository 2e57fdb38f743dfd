// The error catalogue of reading and writing files (file_read.h,
// file_write.h), in the shared error model, and the sentence that tells a
// person what became of one file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/api.h"
#include "platform/base/result.h"

// Stable codes; the values never change. Each message is said of the file:
// "The tool store \"...\" is a pipe".
enum class FileError : int {
    Missing = 1,         // nothing has the name
    CannotOpen = 2,      // there, and cannot be opened (context: the system's reason)
    IsFolder = 3,        // a folder has the name
    IsPipe = 4,          // a named pipe has the name
    IsDevice = 5,        // a device has the name
    IsSocket = 6,        // a socket has the name
    TooLarge = 7,        // larger than the limit of its kind (context: the limit in bytes)
    ReadFailed = 8,      // opened, and a read failed (context: the system's reason)
    NulByte = 9,         // a NUL byte in a text (context: where)
    TrailingData = 10,   // bytes after the end the content declares (context: where)
    NotWritable = 11,    // there, and the person may not write it
    FolderUnusable = 12, // no file can be made in its folder (context: the system's reason)
    WriteFailed = 13,    // the new content cannot be written whole (context: the system's reason)
    ReplaceFailed = 14,  // the written file cannot take the old one's place (context: the system's reason)
    LinkLoop = 15,       // symbolic links that never end in a file
    NameTooLong = 16,    // a name longer than its folder allows (context: the limit)
    CopyFailed = 17,     // no numbered copy can be made beside it (context: why)
    Changed = 18,        // its size or identity changed while it was read (context: how)
    ChangedSinceRead = 19, // another program wrote it since the writer's caller read or wrote it
};

// The fixed English message of a code.
NUVEX_PLATFORM_API const char* FileErrorMessage(FileError code);

// The catalogue of these codes in the shared error model.
NUVEX_PLATFORM_API const ErrorCatalogue& CatalogueOf(FileError code);

// The code of an error of this catalogue; nothing for any other.
NUVEX_PLATFORM_API bool IsFileError(const Error& error, FileError code);

// A failure whose reason is the system's error number: the number's text is
// the context (none for 0).
NUVEX_PLATFORM_API Error FileSystemFault(FileError code, int systemError);

// "The <what> \"<path>\" <message>[ (<detail>)]": what became of one file,
// for example `The language file "Language/nuvex.txt" is a pipe, not a
// file` or `The settings file "/h/.config/nuvex/registry" is larger than
// 16777216 bytes`. The caller adds what follows from it ("it was not read").
// Errors of other catalogues give their own text after the name.
NUVEX_PLATFORM_API std::string DescribeFileError(std::string_view what, std::string_view path, const Error& error);

// How many faulty lines of one file a person is told one by one (the
// settings file, the language files, the tool and machine stores); the
// others are counted after them (MoreDamagedLinesText), so that a file
// damaged throughout gives a message that can be read.
inline constexpr size_t kToldDamagedLines = 5;

// "... and <more> more faulty lines of the <what> \"<path>\"" ("1 more
// faulty line"): the faulty lines of one file past the first
// kToldDamagedLines, said after them. The caller ends the sentence.
NUVEX_PLATFORM_API std::string MoreDamagedLinesText(std::string_view what, std::string_view path, size_t more);
