// CHostEntity: the grip marker's identity.
#include "host/document/host_entity.h"

#include "platform/base/boundary.h"

// Answers IID_IHostEntity with its IPoint3 face, by which a pick tells a grip marker apart; all
// other interfaces go to CPointObject.
HRESULT CHostEntity::QueryInterface(REFIID iid, void** out)
try {
    if (out != nullptr && iid == IID_IHostEntity) {
        *out = static_cast<IPoint3*>(this);
        AddRef();
        return S_OK;
    }
    return CPointObject::QueryInterface(iid, out);
} catch (...) { return TranslateCurrentException("IEntity::QueryInterface"); }

// Either pointer may be null; only the non-null ones are filled.
HRESULT CHostEntity::GetClassIds(CLSID* factory, IID* iid)
try {
    if (factory != nullptr) {
        *factory = CLSID_HostObjectFactory;
    }
    if (iid != nullptr) {
        *iid = IID_IHostEntity;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntity::GetClassIds"); }
