// The error catalogue of the kernel family, in the shared error model: what
// the settings store (the registry stand-in's file) held that could not be
// read, and why its folder could not be made. The Win32-style numbers the
// registry functions answer their callers stay in errors.h; these codes
// travel inside the family up to the text the person is told.
#pragma once

#include <string>

#include "platform/base/api.h"
#include "platform/base/result.h"

// Stable codes; the values never change. Reading, writing and keeping
// aside the file itself fail with the file catalogue's codes (file_error.h);
// the values 1, 6, 7 and 8 they once had here are not given again.
enum class KernelError : int {
    SettingsHeaderUnreadable = 2,  // a key header line that does not parse
    SettingsValueUnreadable = 3,   // a value line that does not parse
    SettingsValueWithoutKey = 4,   // a value line before any key header
    SettingsFolderUnusable = 5,    // the folder of the file cannot be made
};

// The fixed English message of a code.
NUVEX_PLATFORM_API const char* KernelErrorMessage(KernelError code);

// The catalogue of these codes in the shared error model.
NUVEX_PLATFORM_API const ErrorCatalogue& CatalogueOf(KernelError code);

// A failure whose reason is the system's error number: its text is the
// context (none for 0).
NUVEX_PLATFORM_API Error KernelSystemFault(KernelError code, int systemError);
