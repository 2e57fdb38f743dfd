// CCollectionD: the marker attachment.
#include "objectmodel/collection_d.h"

#include <new>

#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

HRESULT CCollectionD::Detach(IEntityRecord*) { return E_NOTIMPL; }
HRESULT CCollectionD::Attach(IEntityRecord*) { return E_NOTIMPL; }
// The marker has nothing to set on the context, so Apply succeeds without doing anything.
HRESULT CCollectionD::Apply(IGraphicsContext*, IUnknown*) { return S_OK; }

HRESULT CCollectionD::Clone(IUnknown** out)
try {
    return WriteNewObject<ICollectionD, CCollectionD>(out);
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

// The marker's byte form is empty, so only a size of 0 loads.
HRESULT CCollectionD::Load(IHostDocument*, uint32_t size, const BYTE*) { return size == 0 ? S_OK : E_FAIL; }

// A size of 0 means the host hands Save no bytes to fill, so Save writes nothing.
HRESULT CCollectionD::GetSize(IHostDocument*, uint32_t* size) { return WriteOut(size, 0); }

HRESULT CCollectionD::Save(IHostDocument*, BYTE*) { return S_OK; }

HRESULT CCollectionD::Resolve(IHostDocument*, IUnknown**) { return E_NOTIMPL; }

HRESULT CCollectionD::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_ICollectionD);
}
