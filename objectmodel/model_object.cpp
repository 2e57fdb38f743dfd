// CModelObject: the ordered table of id groups and its byte form.
#include "objectmodel/model_object.h"

#include <limits>
#include <new>

#include "objectmodel/attribute_set.h"
#include "objectmodel/byte_io.h"
#include "objectmodel/model_name.h"
#include "objectmodel/collection_b.h"
#include "objectmodel/collection_d.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

namespace {

// The smallest group entry: flags and an empty name.
constexpr size_t kMinGroupEntrySize = 6;
// Count (4 bytes), current index (4) and the model name's 2-byte length, to which the name bytes
// are added.
constexpr size_t kHeaderSize = 10;

std::string GroupName(IIdGroup* group)
{
    // Groups of this library give their name directly. Any other group is asked through GetName
    // into a buffer of kModelNameMaxLength + 1 bytes.
    if (auto* ours = dynamic_cast<CIdGroupObject*>(group)) {
        return ours->Name();
    }
    std::vector<char> buffer(kModelNameMaxLength + 1, '\0');
    group->GetName(buffer.data());
    // Forces a terminator, so a name written without one cannot run past the buffer. GetName's
    // result is ignored, and a failure leaves the buffer's zeros, which read as an empty name.
    buffer.back() = '\0';
    return buffer.data();
}

// The attachments of a group in byte-form order, with their entry bits.
struct GroupAttachments {
    ICollectionBase* colour = nullptr;
    ICollectionBase* attributes = nullptr;
    ICollectionBase* marker = nullptr;
};

// A getter that fails leaves its slot null, and a null slot means that block is neither counted,
// flagged nor written.
GroupAttachments AttachmentsOf(IIdGroup* group)
{
    GroupAttachments result;
    ICollectionB* colour = nullptr;
    IAttributeSet* attributes = nullptr;
    ICollectionD* marker = nullptr;
    if (SUCCEEDED(group->GetColour(&colour))) {
        result.colour = colour;
    }
    if (SUCCEEDED(group->GetAttributeSet(&attributes))) {
        result.attributes = attributes;
    }
    if (SUCCEEDED(group->GetMarker(&marker))) {
        result.marker = marker;
    }
    return result;
}

// Reads one attachment block and loads it into `attachment`.
bool LoadAttachment(ByteReader& reader, ICollectionBase* attachment)
{
    // A block is a u32 size followed by that many bytes. A null from ReadBytes is taken as too few
    // bytes and fails the block.
    uint32_t size = 0;
    if (!reader.ReadU32(size)) {
        return false;
    }
    const BYTE* bytes = reader.ReadBytes(size);
    return bytes != nullptr && SUCCEEDED(attachment->Load(nullptr, size, bytes));
}

// Writes one attachment block: its size, then its own form.
bool SaveAttachment(ByteWriter& writer, ICollectionBase* attachment)
{
    // Reserves exactly the size the attachment reports, then lets it save into that space. GetSize
    // and Save of the attachment must agree on that size.
    uint32_t size = 0;
    if (FAILED(attachment->GetSize(nullptr, &size)) || !writer.WriteU32(size)) {
        return false;
    }
    BYTE* room = writer.Reserve(size);
    return room != nullptr && SUCCEEDED(attachment->Save(nullptr, room));
}

bool WriteName(ByteWriter& writer, const std::string& name)
{
    // The length is checked before the cast to int16_t, so an overlong name fails rather than
    // writing a truncated length.
    return name.size() <= kModelNameMaxLength && writer.WriteI16(static_cast<int16_t>(name.size())) &&
           writer.WriteBytes(name.data(), name.size());
}

bool ReadName(ByteReader& reader, std::string& name)
{
    int16_t length = 0;
    // A negative stored length is rejected before it is cast to size_t.
    return reader.ReadI16(length) && length >= 0 && reader.ReadString(static_cast<size_t>(length), name);
}

} // namespace

// A shared slot holding this object's pointer. Groups built by Load keep a copy of it.
CModelObject::CModelObject() : m_ownerLink(std::make_shared<IModelObject*>(this)) {}

CModelObject::~CModelObject()
{
    // Groups held elsewhere (by member holders, undo) outlive this object;
    // their owner link now reads null.
    *m_ownerLink = nullptr;
}

HRESULT CModelObject::Clone(IObjectBase** copy)
try {
    if (copy == nullptr) {
        return E_POINTER;
    }
    *copy = nullptr;
    try {
        auto* model = new CModelObject();
        // The table is assigned, so the clone refers to the same group objects. Groups created by
        // Load keep this object's owner link, not the clone's.
        model->m_children = m_children;
        model->m_current = m_current;
        model->m_name = m_name;
        *copy = static_cast<IModelObject*>(model);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::Clone"); }

HRESULT CModelObject::Load(uint32_t size, const BYTE* data)
try {
    // Everything is read into new groups first; the object changes only
    // when the whole block has been read.
    ByteReader reader(data, size);
    uint32_t count = 0;
    int32_t current = -1;
    std::string name;
    // Layout: u32 count, i32 current, name; then per group u32 flags, name, and one block for each
    // attachment bit, in the order colour, attributes, marker.
    if (!reader.ReadU32(count) || !reader.ReadI32(current) || !ReadName(reader, name)) {
        return E_FAIL;
    }
    // Every entry takes at least 6 bytes, so 60 remaining bytes allow at most 10 groups. Larger
    // counts are rejected before reserve can allocate for them.
    if (count > reader.Remaining() / kMinGroupEntrySize) {
        return E_FAIL;
    }
    std::vector<ComPtr<IIdGroup>> groups;
    try {
        groups.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t flags = 0;
            std::string groupName;
            if (!reader.ReadU32(flags) || !ReadName(reader, groupName)) {
                return E_FAIL;
            }
            // New groups are linked to this object so that its destructor can null their owner
            // link.
            auto group = ComPtr<CIdGroupObject>::Share(new CIdGroupObject(m_ownerLink));
            group->RestoreName(std::move(groupName));
            if ((flags & kGroupEntryHasColour) != 0) {
                auto colour = ComPtr<CCollectionB>::Share(new CCollectionB());
                if (!LoadAttachment(reader, colour.Get())) {
                    return E_FAIL;
                }
                group->SetColour(colour.Get());
            }
            if ((flags & kGroupEntryHasAttributes) != 0) {
                auto attributes = ComPtr<CAttributeSet>::Share(new CAttributeSet());
                if (!LoadAttachment(reader, attributes.Get())) {
                    return E_FAIL;
                }
                group->SetAttributeSet(attributes.Get());
            }
            if ((flags & kGroupEntryHasMarker) != 0) {
                auto marker = ComPtr<CCollectionD>::Share(new CCollectionD());
                if (!LoadAttachment(reader, marker.Get())) {
                    return E_FAIL;
                }
                group->SetMarker(marker.Get());
            }
            // The attachment bits only describe the byte form, so they are stripped before the
            // flags become the group's state.
            group->RestoreFlags(flags & ~kGroupEntryAttachmentBits);
            groups.push_back(ComPtr<IIdGroup>::Share(group.Get()));
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory here reports E_FAIL, unlike Clone, which reports E_OUTOFMEMORY.
        return E_FAIL;
    }
    // Trailing bytes reject the whole block, and nothing read so far is kept.
    if (!reader.AtEnd()) {
        return E_FAIL;
    }
    m_children.swap(groups);
    // The current index is kept only if it names a loaded group: count 3 with current 5 becomes
    // -1. Unlike SetCurrent, flags are not checked.
    m_current = (current >= 0 && static_cast<uint32_t>(current) < count) ? current : -1;
    m_name.swap(name);
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::Load"); }

HRESULT CModelObject::GetSize(uint32_t* size)
try {
    if (size == nullptr) {
        return E_POINTER;
    }
    if (m_name.size() > kModelNameMaxLength) {
        return E_FAIL;
    }
    // Follows Save's layout: 10 + name, then per group 6 + name and 4 + size for each attachment.
    // uint64_t lets a sum above the uint32_t range be caught after each group.
    uint64_t total = kHeaderSize + m_name.size();
    for (const auto& group : m_children) {
        const std::string name = GroupName(group.Get());
        if (name.size() > kModelNameMaxLength) {
            return E_FAIL;
        }
        total += kMinGroupEntrySize + name.size();
        const GroupAttachments attachments = AttachmentsOf(group.Get());
        for (ICollectionBase* attachment : {attachments.colour, attachments.attributes, attachments.marker}) {
            if (attachment == nullptr) {
                continue;
            }
            uint32_t attachmentSize = 0;
            if (FAILED(attachment->GetSize(nullptr, &attachmentSize))) {
                return E_FAIL;
            }
            total += 4 + static_cast<uint64_t>(attachmentSize);
        }
        if (total > std::numeric_limits<uint32_t>::max()) {
            return E_FAIL;
        }
    }
    *size = static_cast<uint32_t>(total);
    return S_OK;
} catch (...) { return TranslateCurrentException("IObjectBase::GetSize"); }

HRESULT CModelObject::Save(BYTE* buffer)
try {
    uint32_t size = 0;
    // The caller's buffer must hold the GetSize result. Each attachment's size is asked for again
    // while writing.
    if (FAILED(GetSize(&size))) {
        return E_FAIL;
    }
    ByteWriter writer(buffer, size);
    writer.WriteU32(static_cast<uint32_t>(m_children.size()));
    writer.WriteI32(m_current);
    WriteName(writer, m_name);
    for (const auto& group : m_children) {
        const GroupAttachments attachments = AttachmentsOf(group.Get());
        uint32_t flags = 0;
        group->GetFlags(&flags);
        // GetFlags' result is ignored, leaving 0 on failure. The attachment bits are rebuilt from
        // the blocks actually present, so Load finds matching blocks.
        flags &= ~kGroupEntryAttachmentBits;
        if (attachments.colour != nullptr) {
            flags |= kGroupEntryHasColour;
        }
        if (attachments.attributes != nullptr) {
            flags |= kGroupEntryHasAttributes;
        }
        if (attachments.marker != nullptr) {
            flags |= kGroupEntryHasMarker;
        }
        writer.WriteU32(flags);
        WriteName(writer, GroupName(group.Get()));
        for (ICollectionBase* attachment : {attachments.colour, attachments.attributes, attachments.marker}) {
            if (attachment != nullptr) {
                SaveAttachment(writer, attachment);
            }
        }
    }
    // Individual write results are ignored. Success depends only on the writer ending exactly
    // full, which a short or mismatched write prevents.
    return writer.Full() ? S_OK : E_FAIL;
} catch (...) { return TranslateCurrentException("IObjectBase::Save"); }

HRESULT CModelObject::SetHostDocument(IHostDocument*) { return E_NOTIMPL; }

HRESULT CModelObject::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_IModelObject);
}

HRESULT CModelObject::SetName(const char* name)
try {
    // A null or overlong name fails and leaves the stored name unchanged.
    return StoreModelName(m_name, name);
} catch (...) { return TranslateCurrentException("IModelObject::SetName"); }

HRESULT CModelObject::GetName(char* out)
try {
    // The caller's buffer must hold the name plus its terminator, up to kModelNameMaxLength + 1
    // bytes.
    return WriteModelName(out, m_name);
} catch (...) { return TranslateCurrentException("IModelObject::GetName"); }

bool CModelObject::ValidIndex(int32_t index) const
{
    // The sign is tested first, so the cast to size_t never sees a negative value.
    return index >= 0 && static_cast<size_t>(index) < m_children.size();
}

HRESULT CModelObject::SetChildLocked(int32_t index, BOOL locked)
try {
    if (!ValidIndex(index)) {
        return E_FAIL;
    }
    ComPtr<IIdGroup> group = m_children[static_cast<size_t>(index)];
    group->SetLocked(locked);
    // The current selection is cleared whenever its own group is set, whether locking or
    // unlocking. Other indices leave it alone.
    if (index == m_current) {
        m_current = -1;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::SetChildLocked"); }

HRESULT CModelObject::SetChildHidden(int32_t index, BOOL hidden)
try {
    if (!ValidIndex(index)) {
        return E_FAIL;
    }
    ComPtr<IIdGroup> group = m_children[static_cast<size_t>(index)];
    group->SetHidden(hidden);
    // As in SetChildLocked, setting or clearing hidden on the current group drops the current
    // selection.
    if (index == m_current) {
        m_current = -1;
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::SetChildHidden"); }

HRESULT CModelObject::SetCurrent(int32_t index)
try {
    // Any invalid index, -1 included, clears the selection and succeeds, which makes this the way
    // to deselect.
    if (!ValidIndex(index)) {
        m_current = -1;
        return S_OK;
    }
    uint32_t flags = 0;
    m_children[static_cast<size_t>(index)]->GetFlags(&flags);
    // A removed, locked or hidden group is refused, and the current index stays as it was.
    // GetFlags' result is ignored.
    if ((flags & (kGroupRemoved | kGroupLocked | kGroupHidden)) != 0) {
        return E_FAIL;
    }
    m_current = index;
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::SetCurrent"); }

HRESULT CModelObject::GetCurrentChild(IIdGroup** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!ValidIndex(m_current)) {
        *out = nullptr;
        return E_FAIL;
    }
    *out = m_children[static_cast<size_t>(m_current)].Get();
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::GetCurrentChild"); }

HRESULT CModelObject::GetCurrentIndex(int32_t* out) { return WriteOut(out, m_current); }

HRESULT CModelObject::IndexOf(IIdGroup* group, int32_t* out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Compares pointer identity and returns the first match. A group added twice is found at
        // its first index.
        if (m_children[i].Get() == group) {
            *out = static_cast<int32_t>(i);
            return S_OK;
        }
    }
    *out = -1;
    return E_FAIL;
} catch (...) { return TranslateCurrentException("IModelObject::IndexOf"); }

HRESULT CModelObject::GetChild(int32_t index, IIdGroup** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    if (!ValidIndex(index)) {
        *out = nullptr;
        return E_FAIL;
    }
    *out = m_children[static_cast<size_t>(index)].Get();
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::GetChild"); }

HRESULT CModelObject::CopyChildFrom(int32_t index, IIdGroup* source)
try {
    if (!ValidIndex(index) || source == nullptr) {
        return E_FAIL;
    }
    ComPtr<IIdGroup> group = m_children[static_cast<size_t>(index)];
    // Copies into the group already in the table; the table entry itself stays the same object.
    return group->CopyFrom(source);
} catch (...) { return TranslateCurrentException("IModelObject::CopyChildFrom"); }

HRESULT CModelObject::AddChild(IIdGroup* group)
try {
    if (group == nullptr) {
        return E_FAIL;
    }
    // No duplicate check: the same group may be appended more than once.
    m_children.push_back(ComPtr<IIdGroup>::Share(group));
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::AddChild"); }

HRESULT CModelObject::RemoveChild(int32_t index)
try {
    if (!ValidIndex(index)) {
        return E_FAIL;
    }
    // Held until the end of the call, so the group can be told it was
    // removed after it has left the table.
    ComPtr<IIdGroup> group = m_children[static_cast<size_t>(index)];
    m_children.erase(m_children.begin() + index);
    // Indices after the removed one shift down: with current 4, removing 2 leaves current 3.
    if (m_current == index) {
        m_current = -1;
    } else if (m_current > index) {
        --m_current;
    }
    if (auto* ours = dynamic_cast<CIdGroupObject*>(group.Get())) {
        ours->MarkRemoved(true);
    } else {
        // Out of the table already, so the group's own removal finds
        // nothing more to take out here.
        group->SetRemoved(TRUE);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IModelObject::RemoveChild"); }

HRESULT CModelObject::GetChildCount(uint32_t* out) { return WriteOut(out, static_cast<uint32_t>(m_children.size())); }
