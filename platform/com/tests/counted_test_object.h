// A counted object for tests of reference handling: it answers IUnknown and
// `Interface` (through `kIid`), and deletes itself at its last Release. A
// test watches its life through its own constructor and destructor.
#pragma once

#include "platform/com/unknwn.h"

template <class Interface, const IID& kIid = IID_IUnknown>
class CountedTestObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != kIid) {
            return E_NOINTERFACE;
        }
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_count; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        if (--m_count == 0) {
            delete this;
            return 0;
        }
        return m_count;
    }
    virtual ~CountedTestObject() = default;

private:
    ULONG m_count = 0;
};
