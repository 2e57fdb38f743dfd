// The error catalogue of the host's shell, in the shared error model: why
// an add-in configuration file, the language table or the language choice
// could not be read or written. The texts a person is told are made from
// these codes where the shell reports them (CAddinHost::ReportProblem).
#pragma once

#include <string>

#include "platform/base/result.h"

// Stable codes; the values never change. A file that cannot be read or
// written at all fails with the file catalogue's codes
// (platform/kernel/file_error.h); the values 1, 7, 8, 20, 30 and 33 they
// once had here are not given again.
enum class ShellError : int {
    // Add-in configuration files ("AddInsCfg\<module>.cfg").
    ConfigEmpty = 2,       // the file holds no word
    ConfigNoKeyword = 3,   // the first word is not the keyword
    ConfigNoClassId = 4,   // nothing follows the keyword
    ConfigBadClassId = 5,  // the word after the keyword is not a class id
    ConfigWordTooLong = 6, // a word longer than any the file should hold
    // The language table ("Language\<file>").
    LanguageEntryWithoutNumber = 21, // an id entry of a read language has no number
    // The language choice ("Language\language.txt").
    LanguageChoiceEmpty = 31,      // the file holds no word
    LanguageChoiceBadKey = 32,     // the first word cannot be a language key
};

// The fixed English message of a code.
const char* ShellErrorMessage(ShellError code);

// The catalogue of these codes in the shared error model.
const ErrorCatalogue& CatalogueOf(ShellError code);

// Whether the error is of this catalogue (and not, say, the file reader's).
bool IsShellError(const Error& error);
