// IDocumentModified: a drawing's "changed since it was last saved" flag,
// for add-ins that keep data in the drawing outside its undo history (the
// milling job): a change of theirs marks the drawing changed, so that
// closing it asks whether to save. The document answers it from
// QueryInterface on its IHostDocument. It is this system's own interface,
// outside the shared identifier table.
#pragma once

#include "platform/com/unknwn.h"

struct IHostDocument;

inline constexpr GUID IID_IDocumentModified = {
    0x63281907, 0x5020, 0x4068, {0xb9, 0xf1, 0x19, 0x5f, 0xb8, 0x82, 0x20, 0x3d}};

struct IDocumentModified : IUnknown {
    // Marks the drawing changed since it was last saved.
    virtual HRESULT STDMETHODCALLTYPE SetModified() = 0;
    // TRUE when the drawing holds changes that are not saved.
    virtual HRESULT STDMETHODCALLTYPE IsModified(BOOL* modified) = 0;

protected:
    ~IDocumentModified() = default;
};

// Marks `document` changed; false when the document offers no such flag.
// Every interface pointer of a single-chain object is also its IUnknown
// pointer, so this needs no definition of IHostDocument.
inline bool MarkDocumentModified(IHostDocument* document)
{
    if (document == nullptr) {
        return false;
    }
    ComPtr<IDocumentModified> flag;
    auto* unknown = reinterpret_cast<IUnknown*>(document);
    if (FAILED(unknown->QueryInterface(IID_IDocumentModified, flag.ReceiveVoid())) || !flag) {
        return false;
    }
    return SUCCEEDED(flag->SetModified());
}

// Whether `document` holds unsaved changes; false when it offers no flag.
inline bool DocumentModified(IHostDocument* document)
{
    if (document == nullptr) {
        return false;
    }
    ComPtr<IDocumentModified> flag;
    auto* unknown = reinterpret_cast<IUnknown*>(document);
    if (FAILED(unknown->QueryInterface(IID_IDocumentModified, flag.ReceiveVoid())) || !flag) {
        return false;
    }
    BOOL modified = FALSE;
    return SUCCEEDED(flag->IsModified(&modified)) && modified != FALSE;
}
