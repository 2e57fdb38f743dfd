// The names of a model object and its id groups: taken from a caller's
// text up to the longest name kept, and handed back with their terminator.
#pragma once

#include <cstring>
#include <string>

#include "imodelobject.h"
#include "platform/base/types.h"

// Keeps `text` as `name`; E_FAIL (and `name` untouched) for null or a text
// longer than kModelNameMaxLength bytes.
inline HRESULT StoreModelName(std::string& name, const char* text)
{
    if (text == nullptr) {
        return E_FAIL;
    }
    const size_t length = strnlen(text, kModelNameMaxLength + 1);
    if (length > kModelNameMaxLength) {
        return E_FAIL;
    }
    name.assign(text, length);
    return S_OK;
}

// Copies `name` and its terminator to `out`; E_POINTER for null.
inline HRESULT WriteModelName(char* out, const std::string& name)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return S_OK;
}
