// CCollectionC: the text attachment.
#include "objectmodel/collection_c.h"

#include <cstring>
#include <limits>
#include <new>

#include "objectmodel/byte_io.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

CCollectionC::CCollectionC(const char* text)
{
    if (text != nullptr) {
        m_text = text;
    }
}

CCollectionC::CCollectionC(ICollectionC* source)
{
    const char* text = nullptr;
    if (source != nullptr && SUCCEEDED(source->GetText(&text)) && text != nullptr) {
        m_text = text;
    }
}

HRESULT CCollectionC::Detach(IEntityRecord*) { return E_NOTIMPL; }
HRESULT CCollectionC::Attach(IEntityRecord*) { return E_NOTIMPL; }
HRESULT CCollectionC::Apply(IGraphicsContext*, IUnknown*) { return E_NOTIMPL; }

HRESULT CCollectionC::Clone(IUnknown** out)
try {
    return WriteNewObject<ICollectionC, CCollectionC>(out, m_text.c_str());
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

// The byte form is the text followed by one zero byte. For example, "ab" is stored as the three
// bytes 'a', 'b', 0.
HRESULT CCollectionC::Load(IHostDocument*, uint32_t size, const BYTE* data)
try {
    ByteReader reader(data, size);
    // An empty form has no room for the terminator, so it is rejected before size - 1 is taken.
    if (size == 0) {
        return E_FAIL;
    }
    std::string text;
    // The starting value is not zero, so a terminator that is never read cannot pass the check
    // below.
    uint8_t terminator = 0xFF;
    // The form is refused if it is short, if its last byte is not zero, if it has bytes left over,
    // or if it has a zero byte inside the text. On failure the old text is kept.
    if (!reader.ReadString(size - 1, text) || !reader.ReadU8(terminator) || !reader.AtEnd() || terminator != 0 ||
        text.find('\0') != std::string::npos) {
        return E_FAIL;
    }
    m_text = std::move(text);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Load"); }

HRESULT CCollectionC::GetSize(IHostDocument*, uint32_t* size)
try {
    if (size == nullptr) {
        return E_POINTER;
    }
    // The reported size is the text length plus one. A length of UINT32_MAX or more would not fit
    // once the terminator is added.
    if (m_text.size() >= std::numeric_limits<uint32_t>::max()) {
        return E_FAIL;
    }
    *size = static_cast<uint32_t>(m_text.size() + 1);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::GetSize"); }

HRESULT CCollectionC::Save(IHostDocument*, BYTE* buffer)
try {
    // The writer is limited to text plus terminator, which is the size GetSize reports. The
    // caller's buffer must be at least that large.
    ByteWriter writer(buffer, m_text.size() + 1);
    writer.WriteBytes(m_text.data(), m_text.size());
    writer.WriteU8(0);
    // Full is true only if every byte fit, so a short write returns E_FAIL.
    return writer.Full() ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("ICollectionBase::Save"); }

HRESULT CCollectionC::Resolve(IHostDocument*, IUnknown**) { return E_NOTIMPL; }

HRESULT CCollectionC::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_ICollectionC);
}

HRESULT CCollectionC::GetText(const char** text) { return WriteOut(text, m_text.c_str()); }

HRESULT CCollectionC::SetText(const char* text)
try {
    if (text == nullptr) {
        return E_FAIL;
    }
    // A failed allocation becomes E_OUTOFMEMORY here rather than going through the general
    // translation. The old text is left as it was.
    try {
        m_text = text;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionC::SetText"); }
