// The error catalogue of the host's shell, in the shared error model: why
// an add-in configuration file, the language table or the language choice
// could not be read or written. The texts a person is told are made from
// these codes where the shell reports them (CAddinHost::ReportProblem).
#pragma once

#include <string>

#include "platform/base/result.h"

// Stable codes; the values never change.
enum class ShellError : int {
    // Add-in configuration files ("AddInsCfg\<module>.cfg").
    ConfigUnreadable = 1,  // the file is there and cannot be read
    ConfigEmpty = 2,       // the file holds no word
    ConfigNoKeyword = 3,   // the first word is not the keyword
    ConfigNoClassId = 4,   // nothing follows the keyword
    ConfigBadClassId = 5,  // the word after the keyword is not a class id
    ConfigWordTooLong = 6, // a word longer than any the file should hold
    ConfigNotWritten = 7,  // the new file cannot be written or put in place
    ConfigNotKeptAside = 8, // the damaged file cannot be copied aside
    // The language table ("Language\<file>").
    LanguageUnreadable = 20,      // the file is there and cannot be read
    LanguageEntryWithoutNumber = 21, // an id entry of a read language has no number
    // The language choice ("Language\language.txt").
    LanguageChoiceUnreadable = 30, // the file is there and cannot be read
    LanguageChoiceEmpty = 31,      // the file holds no word
    LanguageChoiceBadKey = 32,     // the first word cannot be a language key
    LanguageChoiceNotWritten = 33, // the new choice cannot be written or put in place
};

// The fixed English message of a code.
const char* ShellErrorMessage(ShellError code);

// The catalogue of these codes in the shared error model.
const ErrorCatalogue& CatalogueOf(ShellError code);

// A failure whose reason is the system's error number: its text is the
// context (EIO's when 0).
Error ShellSystemFault(ShellError code, int systemError);
