// CAddinEventSink: the add-in's application event sink.
#include "addins/milling/core/addin/addin_event_sink.h"

#include "platform/base/boundary.h"


// Answers only IUnknown and IDispatch, both through the IDispatch base, and adds a reference. Any
// other interface sets out to null and returns E_NOINTERFACE.
HRESULT CAddinEventSink::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CAddinEventSink::AddRef() { return static_cast<ULONG>(++m_references); }

// Deletes the sink when the count reaches zero; the pointer must not be used after the last
// Release.
ULONG CAddinEventSink::Release()
{
    if (--m_references == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(m_references);
}

// Reports zero type infos.
HRESULT CAddinEventSink::GetTypeInfoCount(UINT* count)
{
    return GuardedCall("CAddinEventSink::GetTypeInfoCount", [&]() -> HRESULT {
        if (count == nullptr)
            return E_POINTER;
        *count = 0;
        return S_OK;
    });
}

HRESULT CAddinEventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                UINT* argumentError)
{
    return GuardedCall("CAddinEventSink::Invoke", [&]() -> HRESULT {
        // Only dispatch id 0 is handled.
        if (id != 0)
            return DISP_E_MEMBERNOTFOUND;
        // With no arguments the document stays null and is still passed on.
        IUnknown* document = nullptr;
        if (params != nullptr && params->cArgs >= 1) {
            // IDispatch passes arguments in reverse order, so the call's first argument is the
            // last element of rgvarg. The document may come by reference or by value. Any other
            // type sets argumentError to 0, that argument's position, and returns a type mismatch.
            const VARIANT& argument = params->rgvarg[params->cArgs - 1];
            if (argument.vt == (VT_BYREF | VT_UNKNOWN) && argument.byref != nullptr)
                document = *static_cast<IUnknown**>(argument.byref);
            else if (argument.vt == VT_UNKNOWN)
                document = argument.punkVal;
            else {
                if (argumentError != nullptr)
                    *argumentError = 0;
                return DISP_E_TYPEMISMATCH;
            }
        }
        const BOOL answer = OnDocumentViewReady(document);
        // The result is cleared and the handler's answer dropped, so a handled call always returns
        // S_OK with an empty result.
        if (result != nullptr) {
            VariantClear(result);
        }
        (void)answer;
        return S_OK;
    });
}

// Ignores the document and the owner and answers FALSE.
BOOL CAddinEventSink::OnDocumentViewReady(IUnknown*)
{
    (void)m_owner;
    return FALSE;
}
