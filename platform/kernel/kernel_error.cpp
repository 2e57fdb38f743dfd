// Messages of the kernel family's error codes.
#include "platform/kernel/kernel_error.h"

#include <cstring>

// A value outside the four codes leaves the switch and gets "unknown error". Such a value can come
// from an int cast, for example 1 or 6.
const char* KernelErrorMessage(KernelError code)
{
    switch (code) {
    case KernelError::SettingsHeaderUnreadable:
        return "the key header cannot be read; the values under it are left out";
    case KernelError::SettingsValueUnreadable: return "the value cannot be read and is left out";
    case KernelError::SettingsValueWithoutKey: return "a value stands before any key and is left out";
    case KernelError::SettingsFolderUnusable: return "its folder cannot be made";
    }
    return "unknown error";
}

namespace {
// The catalogue holds a function taking a plain int. This adapter casts the int back to
// KernelError and looks up its fixed message.
const char* MessageOfValue(int code) { return KernelErrorMessage(static_cast<KernelError>(code)); }
const ErrorCatalogue kCatalogue{"settings store", MessageOfValue};
} // namespace

const ErrorCatalogue& CatalogueOf(KernelError) { return kCatalogue; }

Error KernelSystemFault(KernelError code, int systemError)
{
    // A systemError of 0 leaves the context empty. Any other number becomes strerror's text for
    // it.
    return Error{code, systemError != 0 ? std::string(std::strerror(systemError)) : std::string()};
}
