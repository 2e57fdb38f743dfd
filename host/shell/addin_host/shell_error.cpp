// Messages of the shell's error codes.
#include "host/shell/addin_host/shell_error.h"

// Each enumerator has its own case. Any other value, such as a retired code like 7 cast in, falls
// through to "unknown error".
const char* ShellErrorMessage(ShellError code)
{
    switch (code) {
    case ShellError::ConfigEmpty: return "the file is empty";
    case ShellError::ConfigNoKeyword: return "the first word is not the keyword";
    case ShellError::ConfigNoClassId: return "no class id follows the keyword";
    case ShellError::ConfigBadClassId: return "the word after the keyword is not a class id";
    case ShellError::ConfigWordTooLong: return "a word is too long to be read";
    case ShellError::LanguageEntryWithoutNumber: return "an entry has no number and is left out";
    case ShellError::LanguageChoiceEmpty: return "the file is empty";
    case ShellError::LanguageChoiceBadKey: return "the first word is not a language key";
    }
    return "unknown error";
}

namespace {
// Adapts the catalogue's plain int codes back to ShellError, so a stored value can find its text.
const char* MessageOfValue(int code) { return ShellErrorMessage(static_cast<ShellError>(code)); }
// Every shell error refers to this single object. IsShellError tests membership by its address, so
// the object must not be copied.
const ErrorCatalogue kCatalogue{"host shell", MessageOfValue};
} // namespace

// The argument only selects this overload; all codes share the one catalogue.
const ErrorCatalogue& CatalogueOf(ShellError) { return kCatalogue; }

bool IsShellError(const Error& error) { return &error.code.Catalogue() == &kCatalogue; }
