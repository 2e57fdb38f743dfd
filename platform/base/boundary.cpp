// The exception guards of the entry points other modules call.
#include "platform/base/boundary.h"

#include <cstdio>
#include <exception>
#include <new>

HRESULT TranslateCurrentException(const char* where) noexcept
{
    const char* name = where != nullptr ? where : "an entry point";
    // Rethrowing the exception being handled lets the handlers below sort it by type; bad_alloc
    // must come before std::exception, its base, or it would fall into the general case.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "nuvex: %s ran out of memory; it fails with E_OUTOFMEMORY\n", name);
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nuvex: %s threw \"%s\"; it fails with E_UNEXPECTED\n", name, error.what());
    } catch (...) {
        std::fprintf(stderr, "nuvex: %s threw an exception of unknown type; it fails with E_UNEXPECTED\n", name);
    }
    return E_UNEXPECTED;
}

std::string HresultText(HRESULT code)
{
    char text[16];
    // Eight upper-case hex digits after 0x take eleven bytes with the terminator, so E_FAIL prints
    // as 0x80004005.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(code));
    return text;
}
