// CSelectionSetObject: the plain list of object ids behind ISelectionSet.
#include "objectmodel/selection_set_object.h"

#include "platform/base/boundary.h"

// Allocates with new; Release later ends it with delete this.
CSelectionSetObject* CSelectionSetObject::Create() { return new CSelectionSetObject(Lifetime::Counted); }

// Answers only IUnknown and ISelectionSet, both through the ISelectionSet base, and adds a
// reference on success. *out is cleared first, so a failure leaves it null.
HRESULT CSelectionSetObject::QueryInterface(REFIID iid, void** out)
{
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_ISelectionSet) {
        *out = static_cast<ISelectionSet*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

ULONG CSelectionSetObject::AddRef() { return m_references.Increment(); }

ULONG CSelectionSetObject::Release()
{
    ULONG remaining = 0;
    if (m_references.Decrement(&remaining)) {
        delete this;
    }
    return remaining;
}

// Each slot forwards to m_ids unchanged and turns any exception into a failure code that names the
// slot, so no exception leaves through the interface.
HRESULT CSelectionSetObject::SetAt(int32_t index, uintptr_t id)
try {
    return m_ids.SetAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetAt"); }
HRESULT CSelectionSetObject::GetAt(int32_t index, uintptr_t* id)
try {
    return m_ids.GetAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::GetAt"); }
HRESULT CSelectionSetObject::RemoveAll()
try {
    return m_ids.RemoveAll();
} catch (...) { return TranslateCurrentException("ISelectionSet::RemoveAll"); }
HRESULT CSelectionSetObject::RemoveAt(int32_t index)
try {
    return m_ids.RemoveAt(index);
} catch (...) { return TranslateCurrentException("ISelectionSet::RemoveAt"); }
HRESULT CSelectionSetObject::InsertAt(int32_t index, uintptr_t id)
try {
    return m_ids.InsertAt(index, id);
} catch (...) { return TranslateCurrentException("ISelectionSet::InsertAt"); }
HRESULT CSelectionSetObject::Add(uintptr_t id)
try {
    return m_ids.Add(id);
} catch (...) { return TranslateCurrentException("ISelectionSet::Add"); }
HRESULT CSelectionSetObject::GetCount(uint32_t* count)
try {
    return m_ids.GetCount(count);
} catch (...) { return TranslateCurrentException("ISelectionSet::GetCount"); }
HRESULT CSelectionSetObject::SetSize(int32_t size)
try {
    return m_ids.SetSize(size);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetSize"); }
// grow is passed on as it is; m_ids decides what its values mean.
HRESULT CSelectionSetObject::SetSize(int32_t size, int32_t grow)
try {
    return m_ids.SetSize(size, grow);
} catch (...) { return TranslateCurrentException("ISelectionSet::SetSize"); }
