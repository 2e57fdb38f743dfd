// The postprocessor object: reference counting, name and the two block
// operations, which hand over to the dialect-driven formatter and parser.
#include "postproc/postprocessor.h"

#include <cstring>
#include <new>

#include "platform/base/boundary.h"
#include "postproc/blockformatter.h"
#include "postproc/blockparser.h"

namespace yelk {

// The index picks an entry of kNcDialects. Any index outside 0 to kNcDialectCount - 1 gives E_FAIL
// and leaves *out as it was.
HRESULT CPostprocessor::Create(INT index, IPostprocessor** out)
{
    return GuardedCall("CPostprocessor::Create", [&]() -> HRESULT {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (index < 0 || index >= kNcDialectCount) {
            return E_FAIL;
        }
        // With nothrow new a failed allocation yields null. *out is then set to null and the call
        // reports E_OUTOFMEMORY instead of throwing.
        auto* object = new (std::nothrow) CPostprocessor(*kNcDialects[index]);
        *out = object;
        return object != nullptr ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CPostprocessor::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    // *out is cleared first, so an unknown interface leaves the caller holding null. IUnknown and
    // IPostprocessor both get this same object and one added reference.
    if (iid == IID_IUnknown || iid == IID_IPostprocessor) {
        *out = static_cast<IPostprocessor*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CPostprocessor::AddRef() { return ++m_references; }

ULONG CPostprocessor::Release()
{
    // A Release with no reference left (a caller's fault) is ignored rather
    // than deleting an object someone may still hold.
    if (m_references == 0) {
        return 0;
    }
    // The new count is read into left before the delete, so nothing touches the freed object
    // afterwards.
    const ULONG left = --m_references;
    if (left == 0) {
        delete this;
    }
    return left;
}

HRESULT CPostprocessor::GetName(char* buffer)
{
    return GuardedCall("CPostprocessor::GetName", [&]() -> HRESULT {
        if (buffer == nullptr) {
            return E_POINTER;
        }
        // Copies strlen(name) + 1 bytes, the terminating null included. No size is passed, so the
        // caller's buffer must hold the whole dialect name.
        std::memcpy(buffer, m_dialect.name, std::strlen(m_dialect.name) + 1);
        return S_OK;
    });
}

HRESULT CPostprocessor::ParseBlock(const char* line, INT* count, INT* codes, INT* kinds, VARIANT* values,
                                   INT* styles)
{
    return GuardedCall("CPostprocessor::ParseBlock", [&]() -> HRESULT {
        // Parses with the dialect chosen at creation, so one object always reads one dialect.
        return yelk::ParseBlock(m_dialect, line, count, codes, kinds, values, styles);
    });
}

// kinds is ignored: the formatter picks each word from the codes and values alone. Any nonzero
// separate asks for blanks between words; the Siemens dialect writes them either way
// (siemens_always_blanks).
HRESULT CPostprocessor::FormatBlock(INT count, const INT* codes, const INT* /*kinds*/, const VARIANT* values,
                                    char* line, INT* styles, BOOL separate)
{
    return GuardedCall("CPostprocessor::FormatBlock", [&]() -> HRESULT {
        return yelk::FormatBlock(m_dialect, count, codes, values, line, styles,
                                 separate != FALSE ? WordSeparator::Blank : WordSeparator::None);
    });
}

} // namespace yelk
