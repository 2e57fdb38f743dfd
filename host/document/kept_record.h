// Records of a drawing file that no loaded add-in makes, kept as they were
// read: CKeptObject holds an object record's class ids and data, CKeptChild
// those of one child record. The document keeps such a record in the object
// list, in its place among the others and with its children in theirs, and
// the writer frames them again like any record, so a drawing made with an
// add-in that is not loaded here keeps their bytes through Open and Save.
//
// They draw nothing and offer nothing to pick, snap to or edit: an object
// answers IUnknown and IObjectBase only, a child IUnknown and
// ICollectionBase only, and a child applies nothing to the drawing state.
#pragma once

#include <cstdint>
#include <vector>

#include "icollection.h"
#include "ientity.h"
#include "objectmodel/com_object.h"
#include "platform/base/guid.h"

// The bytes of one record as the file framed them.
struct KeptRecordBytes {
    CLSID factory{};
    IID iid{};
    std::vector<BYTE> data;
};

class CKeptObject : public CCountedObject<IObjectBase, IID_IObjectBase> {
public:
    explicit CKeptObject(KeptRecordBytes bytes) : m_bytes(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Clone(IObjectBase** copy) override;
    // Takes the block as its data, whatever it holds.
    HRESULT STDMETHODCALLTYPE Load(uint32_t size, const BYTE* data) override;
    // The data's size, 0 too: a kept record is written even without data.
    HRESULT STDMETHODCALLTYPE GetSize(uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE Save(BYTE* buffer) override;
    HRESULT STDMETHODCALLTYPE SetHostDocument(IHostDocument* document) override;
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID* factory, IID* iid) override;

    const KeptRecordBytes& Bytes() const { return m_bytes; }

private:
    KeptRecordBytes m_bytes;
};

class CKeptChild : public CCountedObject<ICollectionBase, IID_ICollectionBase> {
public:
    explicit CKeptChild(KeptRecordBytes bytes) : m_bytes(std::move(bytes)) {}

    HRESULT STDMETHODCALLTYPE Detach(IEntityRecord* holder) override;
    HRESULT STDMETHODCALLTYPE Attach(IEntityRecord* holder) override;
    HRESULT STDMETHODCALLTYPE Apply(IGraphicsContext* context, IUnknown* target) override;
    HRESULT STDMETHODCALLTYPE Clone(IUnknown** out) override;
    HRESULT STDMETHODCALLTYPE Load(IHostDocument* document, uint32_t size, const BYTE* data) override;
    HRESULT STDMETHODCALLTYPE GetSize(IHostDocument* document, uint32_t* size) override;
    HRESULT STDMETHODCALLTYPE Save(IHostDocument* document, BYTE* buffer) override;
    // Stays itself: it names no other object the document could resolve.
    HRESULT STDMETHODCALLTYPE Resolve(IHostDocument* document, IUnknown** object) override;
    HRESULT STDMETHODCALLTYPE GetClassIds(CLSID* factory, IID* iid) override;

    const KeptRecordBytes& Bytes() const { return m_bytes; }

private:
    KeptRecordBytes m_bytes;
};

// Whether an object of the object list is a kept record.
bool IsKeptObject(IUnknown* object);
