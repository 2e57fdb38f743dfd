// Records no loaded add-in makes, kept with their bytes as read.
#include "host/document/kept_record.h"

#include <cstring>

#include "platform/base/boundary.h"

namespace {

// Reports the byte count of the kept data. An empty record reports 0 and still succeeds.
HRESULT PutSize(const KeptRecordBytes& bytes, uint32_t* size)
{
    if (size == nullptr) {
        return E_POINTER;
    }
    *size = static_cast<uint32_t>(bytes.data.size());
    return S_OK;
}

// Copies every kept byte into the caller's buffer, which must hold at least the size PutSize
// reported. With no data nothing is written, and S_OK is still returned.
HRESULT PutData(const KeptRecordBytes& bytes, BYTE* buffer)
{
    if (buffer == nullptr) {
        return E_POINTER;
    }
    if (!bytes.data.empty()) {
        std::memcpy(buffer, bytes.data.data(), bytes.data.size());
    }
    return S_OK;
}

// Both out pointers are required. On E_POINTER neither is written.
HRESULT PutClassIds(const KeptRecordBytes& bytes, CLSID* factory, IID* iid)
{
    if (factory == nullptr || iid == nullptr) {
        return E_POINTER;
    }
    *factory = bytes.factory;
    *iid = bytes.iid;
    return S_OK;
}

// Replaces the kept bytes with the block. A null block is accepted only with size 0, which empties
// the data.
HRESULT TakeData(KeptRecordBytes& bytes, uint32_t size, const BYTE* data)
{
    if (data == nullptr && size > 0) {
        return E_POINTER;
    }
    bytes.data.assign(data, data + size);
    return S_OK;
}

} // namespace

// Clone hands the copy its own KeptRecordBytes, since the constructor takes them by value. If
// allocation or the copy throws, TranslateCurrentException turns it into an HRESULT.
HRESULT CKeptObject::Clone(IObjectBase** copy)
try {
    if (copy == nullptr) {
        return E_POINTER;
    }
    *copy = new CKeptObject(m_bytes);
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::Clone"); }

HRESULT CKeptObject::Load(uint32_t size, const BYTE* data)
try {
    return TakeData(m_bytes, size, data);
} catch (...) { return TranslateCurrentException("IObjectBase::Load"); }

HRESULT CKeptObject::GetSize(uint32_t* size) { return PutSize(m_bytes, size); }

HRESULT CKeptObject::Save(BYTE* buffer) { return PutData(m_bytes, buffer); }

HRESULT CKeptObject::SetHostDocument(IHostDocument*) { return S_OK; }

HRESULT CKeptObject::GetClassIds(CLSID* factory, IID* iid) { return PutClassIds(m_bytes, factory, iid); }

HRESULT CKeptChild::Detach(IEntityRecord*) { return S_OK; }

HRESULT CKeptChild::Attach(IEntityRecord*) { return S_OK; }

HRESULT CKeptChild::Apply(IGraphicsContext*, IUnknown*) { return S_OK; }

// The cast picks the ICollectionBase base for the IUnknown out pointer.
HRESULT CKeptChild::Clone(IUnknown** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = static_cast<ICollectionBase*>(new CKeptChild(m_bytes));
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

HRESULT CKeptChild::Load(IHostDocument*, uint32_t size, const BYTE* data)
try {
    return TakeData(m_bytes, size, data);
} catch (...) { return TranslateCurrentException("ICollectionBase::Load"); }

HRESULT CKeptChild::GetSize(IHostDocument*, uint32_t* size) { return PutSize(m_bytes, size); }

HRESULT CKeptChild::Save(IHostDocument*, BYTE* buffer) { return PutData(m_bytes, buffer); }

// Writes nothing to *object; the only failure is a null out pointer.
HRESULT CKeptChild::Resolve(IHostDocument*, IUnknown** object) { return object == nullptr ? E_POINTER : S_OK; }

HRESULT CKeptChild::GetClassIds(CLSID* factory, IID* iid) { return PutClassIds(m_bytes, factory, iid); }

// Null, or an object that does not answer IObjectBase, counts as not kept. The dynamic_cast on the
// queried interface tells a CKeptObject apart from any other IObjectBase.
bool IsKeptObject(IUnknown* object)
{
    ComPtr<IObjectBase> base;
    if (object == nullptr || FAILED(object->QueryInterface(IID_IObjectBase, base.ReceiveVoid())) || !base) {
        return false;
    }
    return dynamic_cast<CKeptObject*>(base.Get()) != nullptr;
}
