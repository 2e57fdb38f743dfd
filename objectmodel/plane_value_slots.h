// The interface slots of the plane value objects (CPoint2, CVector2): their
// interfaces differ, their bodies do not. Each takes the object, which holds
// its coordinates in two CReal members x and y, and the slot's name for the
// trace line of an exception, which comes back as a failure code.
#pragma once

#include "ivalues.h"
#include "objectmodel/real.h"
#include "platform/base/boundary.h"

namespace plane_value_slots {

// Reads both coordinates from source into a copy first, so a failed read
// leaves the object as it was.
template <class Value, class Source>
HRESULT CopyFrom(Value& value, Source* source, const char* slot) noexcept
try {
    if (source == nullptr) {
        return E_POINTER;
    }
    Value read(value);
    HRESULT hr = source->Get(&read.x, &read.y);
    if (FAILED(hr)) {
        return hr;
    }
    value = read;
    return S_OK;
} catch (...) { return TranslateCurrentException(slot); }

template <class Value>
HRESULT Set(Value& value, IReal* newX, IReal* newY, const char* slot) noexcept
try {
    if (newX == nullptr || newY == nullptr) {
        return E_POINTER;
    }
    value.x.CopyFrom(newX);
    value.y.CopyFrom(newY);
    return S_OK;
} catch (...) { return TranslateCurrentException(slot); }

template <class Value>
HRESULT Get(Value& value, IReal* xOut, IReal* yOut, const char* slot) noexcept
try {
    if (xOut == nullptr || yOut == nullptr) {
        return E_POINTER;
    }
    xOut->CopyFrom(&value.x);
    yOut->CopyFrom(&value.y);
    return S_OK;
} catch (...) { return TranslateCurrentException(slot); }

// One coordinate in or out.
inline HRESULT SetOne(CReal& coordinate, IReal* newValue, const char* slot) noexcept
try {
    return newValue == nullptr ? E_POINTER : coordinate.CopyFrom(newValue);
} catch (...) { return TranslateCurrentException(slot); }

inline HRESULT GetOne(CReal& coordinate, IReal* out, const char* slot) noexcept
try {
    return out == nullptr ? E_POINTER : out->CopyFrom(&coordinate);
} catch (...) { return TranslateCurrentException(slot); }

} // namespace plane_value_slots
