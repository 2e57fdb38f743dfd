// The error catalogue of the kernel family, in the shared error model: why
// the settings store (the registry stand-in's file) could not be read,
// kept aside or written. The Win32-style numbers the registry functions
// answer their callers stay in errors.h; these codes travel inside the
// family up to the text the person is told.
#pragma once

#include <string>

#include "platform/base/api.h"
#include "platform/base/result.h"

// Stable codes; the values never change.
enum class KernelError : int {
    SettingsUnreadable = 1,        // the file is there and cannot be read
    SettingsHeaderUnreadable = 2,  // a key header line that does not parse
    SettingsValueUnreadable = 3,   // a value line that does not parse
    SettingsValueWithoutKey = 4,   // a value line before any key header
    SettingsFolderUnusable = 5,    // the folder of the file cannot be made
    SettingsWriteFailed = 6,       // the new file cannot be written whole
    SettingsReplaceFailed = 7,     // the new file cannot take the old one's place
    SettingsKeepAsideFailed = 8,   // the copy of a damaged file cannot be made
};

// The fixed English message of a code.
NUVEX_PLATFORM_API const char* KernelErrorMessage(KernelError code);

// The catalogue of these codes in the shared error model.
NUVEX_PLATFORM_API const ErrorCatalogue& CatalogueOf(KernelError code);

// A failure whose reason is the system's error number: its text is the
// context (none for 0).
NUVEX_PLATFORM_API Error KernelSystemFault(KernelError code, int systemError);
