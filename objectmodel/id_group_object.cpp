// CIdGroupObject: one named group of a model object.
#include "objectmodel/id_group_object.h"

#include <algorithm>
#include <new>

#include "idocumentfileindex.h"
#include "ientityrecord.h"
#include "objectmodel/byte_io.h"
#include "objectmodel/model_name.h"
#include "objectmodel/model_object.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

namespace {

// A copy of an attachment with one reference of our own, or null.
template <class T>
ComPtr<T> CloneAttachment(T* source, REFIID iid)
{
    // A null source, a failed Clone, a null copy or a failed query all give an empty pointer. The
    // caller's attachment then becomes empty instead of being shared with the source.
    ComPtr<T> result;
    if (source == nullptr) {
        return result;
    }
    IUnknown* made = nullptr;
    if (FAILED(source->Clone(&made)) || made == nullptr) {
        return result;
    }
    // The copy comes with count 0; held here, it goes when this scope ends
    // unless the query below kept a reference.
    const ComPtr<IUnknown> copy = ComPtr<IUnknown>::Share(made);
    if (FAILED(copy->QueryInterface(iid, result.ReceiveVoid()))) {
        result.Reset();
    }
    return result;
}

} // namespace

// A CModelObject hands out its own link, so all its groups share one link. Any other model gets a
// new link that holds only the raw pointer, without a reference.
ModelOwnerLink LinkToModel(IModelObject* model)
{
    if (model == nullptr) {
        return nullptr;
    }
    if (auto* ours = dynamic_cast<CModelObject*>(model)) {
        return ours->OwnerLink();
    }
    return std::make_shared<IModelObject*>(model);
}

CIdGroupObject::CIdGroupObject(ModelOwnerLink owner) : m_owner(std::move(owner)) {}

// A null source leaves every member as its default initialiser set it.
CIdGroupObject::CIdGroupObject(IIdGroup* source)
{
    if (source != nullptr) {
        CopyStateFrom(source);
    }
}

void CIdGroupObject::CopyStateFrom(IIdGroup* source)
{
    // Copies are made before anything of this group changes, so copying
    // from itself is harmless.
    ICollectionD* marker = nullptr;
    IAttributeSet* attributes = nullptr;
    ICollectionB* colour = nullptr;
    ComPtr<ICollectionD> markerCopy;
    ComPtr<IAttributeSet> attributesCopy;
    ComPtr<ICollectionB> colourCopy;
    // A failed getter leaves that attachment empty. So does a getter that succeeds with null,
    // through CloneAttachment.
    if (SUCCEEDED(source->GetMarker(&marker))) {
        markerCopy = CloneAttachment(marker, IID_ICollectionD);
    }
    if (SUCCEEDED(source->GetAttributeSet(&attributes))) {
        attributesCopy = CloneAttachment(attributes, IID_IAttributeSet);
    }
    if (SUCCEEDED(source->GetColour(&colour))) {
        colourCopy = CloneAttachment(colour, IID_ICollectionB);
    }
    uint32_t flags = 0;
    // The result is ignored; if the getter writes nothing, the flags stay 0.
    source->GetFlags(&flags);
    std::string name;
    ModelOwnerLink owner;
    // For our own class the name and owner link are taken directly. Any other IIdGroup goes
    // through its getters, and its owner is linked anew.
    if (auto* ours = dynamic_cast<CIdGroupObject*>(source)) {
        name = ours->m_name;
        owner = ours->m_owner;
    } else {
        std::vector<char> buffer(kModelNameMaxLength + 1, '\0');
        source->GetName(buffer.data());
        // Terminates the text even when GetName fills all kModelNameMaxLength + 1 chars.
        buffer.back() = '\0';
        name = buffer.data();
        IModelObject* model = nullptr;
        if (SUCCEEDED(source->GetOwner(&model))) {
            owner = LinkToModel(model);
        }
    }
    // All assignments come at the end, after every allocation above, so a throw earlier leaves the
    // group unchanged.
    m_marker = std::move(markerCopy);
    m_attributes = std::move(attributesCopy);
    m_colour = std::move(colourCopy);
    m_flags = flags;
    m_name = std::move(name);
    m_owner = std::move(owner);
}

HRESULT CIdGroupObject::Detach(IEntityRecord* holder)
try {
    // Only the first matching entry is removed, so a record attached twice needs two Detach calls.
    // An unknown holder gives E_FAIL.
    auto it = std::find(m_members.begin(), m_members.end(), holder);
    if (it == m_members.end()) {
        return E_FAIL;
    }
    m_members.erase(it);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Detach"); }

HRESULT CIdGroupObject::Attach(IEntityRecord* holder)
try {
    if (holder == nullptr) {
        return E_FAIL;
    }
    // Duplicates are not checked for; the record lists a child once per Attach.
    m_members.push_back(holder);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Attach"); }

// The context is unused, and a target that is no IEntityRecord is ignored with S_OK. Flags are
// only ever added, never cleared here.
HRESULT CIdGroupObject::Apply(IGraphicsContext*, IUnknown* target)
try {
    if (target == nullptr) {
        return S_OK;
    }
    ComPtr<IEntityRecord> holder;
    if (FAILED(target->QueryInterface(IID_IEntityRecord, holder.ReceiveVoid())) || !holder) {
        return S_OK;
    }
    if ((m_flags & kGroupHidden) != 0) {
        holder->AddFlags(kHolderHiddenByGroup);
    }
    if ((m_flags & kGroupLocked) != 0) {
        holder->AddFlags(kHolderLockedByGroup);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Apply"); }

HRESULT CIdGroupObject::Clone(IUnknown** out)
try {
    // The copy goes through CopyStateFrom: it shares the owner link and gets cloned attachments.
    // It gets no members and no loaded file reference.
    return WriteNewObject<IIdGroup, CIdGroupObject>(out, static_cast<IIdGroup*>(this));
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

// The document is unused; the two values are resolved later by Resolve. Bytes left over after the
// two int32 values give E_FAIL and keep the stored pair unchanged.
HRESULT CIdGroupObject::Load(IHostDocument*, uint32_t size, const BYTE* data)
try {
    ByteReader reader(data, size);
    int32_t fileIndex = -1;
    int32_t position = -1;
    reader.ReadI32(fileIndex);
    reader.ReadI32(position);
    if (!reader.AtEnd()) {
        return E_FAIL;
    }
    m_ownerFileIndex = fileIndex;
    m_groupPosition = position;
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Load"); }

// The size is always kReferenceSize, whatever the state.
HRESULT CIdGroupObject::GetSize(IHostDocument*, uint32_t* size) { return WriteOut(size, kReferenceSize); }

// Writes the owner's file index and this group's position in the owner. For example, file index 5
// with the group at position 2 writes 5,2. Either one missing writes -1,-1.
HRESULT CIdGroupObject::Save(IHostDocument* document, BYTE* buffer)
try {
    int32_t fileIndex = -1;
    int32_t position = -1;
    IModelObject* owner = Owner();
    ComPtr<IDocumentFileIndex> index = QueryDocumentFileIndex(document);
    if (owner != nullptr && index) {
        if (FAILED(index->GetFileIndexOf(owner, &fileIndex)) || fileIndex < 0) {
            fileIndex = -1;
        } else if (FAILED(owner->IndexOf(this, &position)) || position < 0) {
            position = -1;
        }
    }
    // Both values are valid or both are -1; a half-valid pair is never written.
    if (fileIndex < 0 || position < 0) {
        fileIndex = -1;
        position = -1;
    }
    ByteWriter writer(buffer, kReferenceSize);
    writer.WriteI32(fileIndex);
    writer.WriteI32(position);
    // The bytes are already written when E_FAIL comes back for an unknown owner or a buffer that
    // is not full.
    if (!writer.Full() || fileIndex < 0) {
        return E_FAIL;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Save"); }

// Follows the pair from Load: file index to loaded object to model, then to the child at the
// stored position. Every failed step returns E_FAIL with null written.
HRESULT CIdGroupObject::Resolve(IHostDocument* document, IUnknown** object)
try {
    if (object == nullptr) {
        return E_FAIL;
    }
    *object = nullptr;
    if (m_ownerFileIndex < 0 || m_groupPosition < 0) {
        return E_FAIL;
    }
    ComPtr<IDocumentFileIndex> index = QueryDocumentFileIndex(document);
    if (!index) {
        return E_FAIL;
    }
    IUnknown* loaded = nullptr;
    if (FAILED(index->GetObjectByFileIndex(m_ownerFileIndex, &loaded)) || loaded == nullptr) {
        return E_FAIL;
    }
    // Whatever the record holds must be a model object; anything else
    // resolves to nothing.
    ComPtr<IModelObject> model;
    if (FAILED(loaded->QueryInterface(IID_IModelObject, model.ReceiveVoid())) || !model) {
        return E_FAIL;
    }
    IIdGroup* shared = nullptr;
    if (FAILED(model->GetChild(m_groupPosition, &shared)) || shared == nullptr) {
        return E_FAIL;
    }
    // The owner link is rebound only on success. The group handed out is the model's own child,
    // not this object.
    m_owner = LinkToModel(model.Get());
    *object = shared;
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Resolve"); }

HRESULT CIdGroupObject::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_IIdGroup);
}

HRESULT CIdGroupObject::CopyFrom(IIdGroup* source)
try {
    if (source == nullptr) {
        return E_FAIL;
    }
    // A bad_alloc during the copy becomes E_OUTOFMEMORY, with the group left as it was.
    try {
        CopyStateFrom(source);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::CopyFrom"); }

void CIdGroupObject::ReevaluateMembers()
{
    // A member's drawing may change the member list (a child that detaches
    // itself); work on a copy.
    const std::vector<IEntityRecord*> members = m_members;
    for (IEntityRecord* member : members) {
        // A member removed while an earlier member was drawn is skipped. A null-context Draw
        // reapplies the children without painting.
        if (std::find(m_members.begin(), m_members.end(), member) != m_members.end()) {
            member->Draw(nullptr);
        }
    }
}

HRESULT CIdGroupObject::SetLocked(BOOL locked)
try {
    // Members are re-evaluated on every call, even when the bit did not change.
    m_flags = locked ? (m_flags | kGroupLocked) : (m_flags & ~kGroupLocked);
    ReevaluateMembers();
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetLocked"); }

HRESULT CIdGroupObject::SetHidden(BOOL hidden)
try {
    m_flags = hidden ? (m_flags | kGroupHidden) : (m_flags & ~kGroupHidden);
    ReevaluateMembers();
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetHidden"); }

// Only the flag changes here; the owner is not told, unlike in SetRemoved.
void CIdGroupObject::MarkRemoved(bool removed)
{
    m_flags = removed ? (m_flags | kGroupRemoved) : (m_flags & ~kGroupRemoved);
}

HRESULT CIdGroupObject::SetRemoved(BOOL removed)
try {
    IModelObject* owner = Owner();
    if (removed) {
        // Removing twice does nothing the second time.
        if ((m_flags & kGroupRemoved) != 0) {
            return S_OK;
        }
        m_flags |= kGroupRemoved;
        int32_t position = -1;
        if (owner != nullptr && SUCCEEDED(owner->IndexOf(this, &position)) && position >= 0) {
            // The owner may drop its last reference to this group here;
            // nothing of the group is touched afterwards.
            owner->RemoveChild(position);
        }
        return S_OK;
    }
    m_flags &= ~kGroupRemoved;
    int32_t position = -1;
    // Only a failed IndexOf triggers AddChild. A group the owner still lists is not added twice,
    // whatever its earlier flag.
    if (owner != nullptr && FAILED(owner->IndexOf(this, &position))) {
        owner->AddChild(this);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetRemoved"); }

HRESULT CIdGroupObject::SetCurrent(BOOL current)
try {
    IModelObject* owner = Owner();
    if (owner == nullptr) {
        return E_FAIL;
    }
    // Becoming current requires the group to be listed in its owner, or E_FAIL is returned.
    if (current) {
        int32_t position = -1;
        if (FAILED(owner->IndexOf(this, &position)) || position < 0) {
            return E_FAIL;
        }
        // The owner may refuse (a hidden or locked group); that is no
        // failure of this call.
        owner->SetCurrent(position);
        return S_OK;
    }
    // The owner's current child is reset only when it is this group, so clearing a group that is
    // not current changes nothing.
    IIdGroup* currentGroup = nullptr;
    if (SUCCEEDED(owner->GetCurrentChild(&currentGroup)) && currentGroup == static_cast<IIdGroup*>(this)) {
        owner->SetCurrent(-1);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetCurrent"); }

// The masked bit itself is written, not 0 or 1: any nonzero value means locked. IsHidden and
// IsRemoved work the same way.
HRESULT CIdGroupObject::IsLocked(uint32_t* out) { return WriteOut(out, m_flags & kGroupLocked); }

HRESULT CIdGroupObject::IsHidden(uint32_t* out) { return WriteOut(out, m_flags & kGroupHidden); }

HRESULT CIdGroupObject::IsRemoved(uint32_t* out) { return WriteOut(out, m_flags & kGroupRemoved); }

HRESULT CIdGroupObject::IsCurrent(BOOL* out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    IModelObject* owner = Owner();
    if (owner == nullptr) {
        return E_FAIL;
    }
    // The current child is compared with this object by its IIdGroup pointer.
    IIdGroup* currentGroup = nullptr;
    *out = (SUCCEEDED(owner->GetCurrentChild(&currentGroup)) && currentGroup == static_cast<IIdGroup*>(this))
               ? TRUE
               : FALSE;
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::IsCurrent"); }

HRESULT CIdGroupObject::SetMarker(ICollectionD* marker)
try {
    // There is no null check: the marker is replaced by whatever is passed. SetAttributeSet and
    // SetColour behave the same way.
    m_marker = ComPtr<ICollectionD>::Share(marker);
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetMarker"); }

// With no marker, null is written and E_FAIL is returned. GetAttributeSet and GetColour follow the
// same rule.
HRESULT CIdGroupObject::GetMarker(ICollectionD** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = m_marker.Get();
    return m_marker ? S_OK : E_FAIL;
}

HRESULT CIdGroupObject::SetAttributeSet(IAttributeSet* set)
try {
    m_attributes = ComPtr<IAttributeSet>::Share(set);
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetAttributeSet"); }

HRESULT CIdGroupObject::GetAttributeSet(IAttributeSet** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = m_attributes.Get();
    return m_attributes ? S_OK : E_FAIL;
}

HRESULT CIdGroupObject::SetColour(ICollectionB* colour)
try {
    m_colour = ComPtr<ICollectionB>::Share(colour);
    return S_OK;
} catch (...) { return TranslateCurrentException("IIdGroup::SetColour"); }

HRESULT CIdGroupObject::GetColour(ICollectionB** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = m_colour.Get();
    return m_colour ? S_OK : E_FAIL;
}

HRESULT CIdGroupObject::SetName(const char* name)
try {
    return StoreModelName(m_name, name);
} catch (...) { return TranslateCurrentException("IIdGroup::SetName"); }

HRESULT CIdGroupObject::GetName(char* out)
try {
    return WriteModelName(out, m_name);
} catch (...) { return TranslateCurrentException("IIdGroup::GetName"); }

HRESULT CIdGroupObject::GetFlags(uint32_t* out) { return WriteOut(out, m_flags); }

// A group with no owner writes null and returns E_FAIL.
HRESULT CIdGroupObject::GetOwner(IModelObject** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = Owner();
    return *out != nullptr ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IIdGroup::GetOwner"); }
