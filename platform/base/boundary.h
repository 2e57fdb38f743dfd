// Where another module calls in (a window procedure, a timer or hook
// callback, an interface method), no exception may pass: it would unwind
// through code built without knowing of it. The guards below run the body
// of such an entry point, turn whatever it throws into a failure the caller
// understands, and write a trace line naming the entry point and the
// exception, so that the fault is found rather than lost.
//
//     HRESULT CHostApplication::AddMenuItem(...)
//     {
//         return GuardedCall("IHostApplication::AddMenuItem", [&] { ... return S_OK; });
//     }
#pragma once

#include <string>
#include <utility>

#include "platform/base/api.h"
#include "platform/base/hresult.h"

// The exception being handled, ended here: its trace line is written and
// its failure code returned (E_OUTOFMEMORY for a failed allocation,
// E_UNEXPECTED for anything else). Call only inside a catch block.
NUVEX_PLATFORM_API HRESULT TranslateCurrentException(const char* where) noexcept;

// Runs an entry point's body that answers an HRESULT; an exception becomes
// its failure code.
template <typename Body>
HRESULT GuardedCall(const char* where, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return TranslateCurrentException(where);
    }
}

// Runs an entry point's body that answers any other value (an LRESULT, a
// BOOL) or nothing; an exception makes it answer `failure`.
template <typename T, typename Body>
T Guarded(const char* where, T failure, Body&& body) noexcept
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        TranslateCurrentException(where);
        return failure;
    }
}

template <typename Body>
void GuardedVoid(const char* where, Body&& body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        TranslateCurrentException(where);
    }
}

// An HRESULT as a person or a trace reads it: "0x80004005".
NUVEX_PLATFORM_API std::string HresultText(HRESULT code);
