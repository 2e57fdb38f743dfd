// CEntityRecord: the holder of one document object.
#include "objectmodel/entity_record.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

namespace {

// Releases each reference in order.
template <class Interface>
void ReleaseInOrder(std::vector<ComPtr<Interface>>& references)
{
    for (ComPtr<Interface>& reference : references) {
        reference.Reset();
    }
    references.clear();
}

} // namespace

CEntityRecord::CEntityRecord(IUnknown* object) : m_object(ComPtr<IUnknown>::Share(object)) {}

CEntityRecord::CEntityRecord(IEntityRecord* source, BOOL cloneObject, BOOL cloneChildren)
{
    CopyFrom(source, cloneObject, cloneChildren);
}

// The object is released first. Children and links are swapped into locals before they are
// released, so any call back into this record during a release sees empty lists. Children are also
// detached from this record, while links are only released.
CEntityRecord::~CEntityRecord()
{
    m_object.Reset();
    std::vector<ComPtr<ICollectionBase>> children;
    children.swap(m_children);
    DropChildren(children);
    std::vector<ComPtr<IUnknown>> links;
    links.swap(m_links);
    ReleaseInOrder(links);
}

// Copying from null or from itself returns E_FAIL and leaves the record unchanged. Otherwise the
// new object and children are gathered in full before the old ones are touched. The flags are then
// reset to 0, and each new child is attached to this record.
HRESULT CEntityRecord::CopyFrom(IEntityRecord* source, BOOL cloneObject, BOOL cloneChildren)
try {
    if (source == nullptr || source == static_cast<IEntityRecord*>(this)) {
        return E_FAIL;
    }
    // Everything new is taken (with its own reference) before anything old
    // is let go, so that an object or child shared with the source survives.
    ComPtr<IUnknown> object;
    IUnknown* held = nullptr;
    // If GetObject fails or gives null, object stays empty, so the record ends up holding no
    // object.
    if (SUCCEEDED(source->GetObject(&held)) && held != nullptr) {
        ComPtr<IObjectBase> persistent;
        IObjectBase* copy = nullptr;
        // A clone comes with count 0: the shared reference is its first.
        if (cloneObject && SUCCEEDED(held->QueryInterface(IID_IObjectBase, persistent.ReceiveVoid())) && persistent &&
            SUCCEEDED(persistent->Clone(&copy)) && copy != nullptr) {
            held = copy;
        }
        object = ComPtr<IUnknown>::Share(held);
    }

    std::vector<ComPtr<ICollectionBase>> children;
    int32_t count = 0;
    // A failed count is treated as zero children, so the copy goes on with the object alone.
    if (FAILED(source->GetChildCount(&count))) {
        count = 0;
    }
    for (int32_t i = 0; i < count; ++i) {
        ICollectionBase* child = nullptr;
        // A child that the source fails to return, or returns as null, is skipped. The copy can
        // therefore have fewer children than the source reported.
        if (FAILED(source->GetChild(i, &child)) || child == nullptr) {
            continue;
        }
        if (cloneChildren) {
            IUnknown* copy = nullptr;
            if (SUCCEEDED(child->Clone(&copy)) && copy != nullptr) {
                // The copy comes with count 0: the query gives it its first
                // reference, which the list takes over.
                ComPtr<ICollectionBase> copyBase;
                if (SUCCEEDED(copy->QueryInterface(IID_ICollectionBase, copyBase.ReceiveVoid())) && copyBase) {
                    children.push_back(std::move(copyBase));
                    continue;
                }
                // A copy that is no collection object goes with its only
                // reference.
                ComPtr<IUnknown>::Share(copy).Reset();
            }
        }
        // This line is reached when cloneChildren is off, when the clone fails, or when the copy
        // is no collection object. The source's own child is then shared.
        children.push_back(ComPtr<ICollectionBase>::Share(child));
    }

    // Let go of the old state. Children are detached before they are
    // released, so no group keeps a pointer to this record for them.
    m_object = std::move(object);
    // The source's flags are never copied: every successful CopyFrom starts again from 0.
    m_flags = 0;
    std::vector<ComPtr<ICollectionBase>> old;
    old.swap(m_children);
    // Old children are detached after the new object is in place and before the new children
    // attach. A child found in both lists therefore gets Detach and then Attach.
    DropChildren(old);
    for (ComPtr<ICollectionBase>& child : children) {
        // The raw pointer is read before the move empties child. The reference now held in
        // m_children keeps the child alive while Attach runs.
        ICollectionBase* attached = child.Get();
        m_children.push_back(std::move(child));
        attached->Attach(this);
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::CopyFrom"); }

// The argument is unused. A hidden record keeps its pass bits; any other record loses them, the
// same clearing Draw does at the start of a pass.
HRESULT CEntityRecord::ResetTransientFlags(uint32_t)
{
    if ((m_flags & kRecordHidden) == 0) {
        m_flags &= ~kRecordPassBits;
    }
    return S_OK;
}

HRESULT CEntityRecord::Draw(IGraphicsContext* context)
try {
    // A hidden record neither clears its pass bits nor applies its children.
    if ((m_flags & kRecordHidden) != 0) {
        return S_OK;
    }
    m_flags &= ~kRecordPassBits;
    // With no object, or an object that is no IEntityBase, the children are not applied either.
    // Drawing with a null context still runs the children, and ReevaluateMembers in the group
    // relies on this.
    if (!m_object) {
        return S_OK;
    }
    ComPtr<IEntityBase> entity;
    if (FAILED(m_object->QueryInterface(IID_IEntityBase, entity.ReceiveVoid())) || !entity) {
        return S_OK;
    }
    // The children are held for the pass, so that one that changes the
    // list while it is applied cannot pull another out from under the loop.
    const std::vector<ComPtr<ICollectionBase>> children = m_children;
    for (const auto& child : children) {
        child->Apply(context, static_cast<IEntityRecord*>(this));
    }
    // The skip flag is read only after the children have applied, so a flag a child adds in this
    // pass already counts. A null context stops here.
    if ((m_flags & kRecordSkipDraw) != 0 || context == nullptr) {
        return S_OK;
    }
    const HighlightColour* highlight = nullptr;
    // The first row of kHighlightColours whose bit is set wins, so the table order sets the
    // priority among highlight flags.
    for (const HighlightColour& row : kHighlightColours) {
        if ((m_flags & row.bit) != 0) {
            highlight = &row;
            break;
        }
    }
    if (highlight == nullptr) {
        entity->Draw(context);
        return S_OK;
    }
    // These defaults are what get restored if the getters fail. The width rule: 1 draws at 2, 3
    // draws at 5. The entity's Draw result is not checked.
    uint32_t colour = 0;
    int32_t width = 1;
    context->GetColor(&colour);
    context->GetLineWidth(&width);
    context->SetColor(highlight->colour);
    context->SetLineWidth(width > 1 ? width + 2 : width + 1);
    entity->Draw(context);
    context->SetColor(colour);
    context->SetLineWidth(width);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::Draw"); }

HRESULT CEntityRecord::ClearFlags(uint32_t mask)
{
    m_flags &= ~mask;
    return S_OK;
}

HRESULT CEntityRecord::AddFlags(uint32_t mask)
{
    m_flags |= mask;
    return S_OK;
}

HRESULT CEntityRecord::SetFlags(uint32_t value)
{
    // This replaces every bit, the hidden bit included.
    m_flags = value;
    return S_OK;
}

HRESULT CEntityRecord::GetFlags(uint32_t* value) { return WriteOut(value, m_flags); }

// A null object is refused and the current object is kept.
HRESULT CEntityRecord::SetObject(IUnknown* object)
try {
    if (object == nullptr) {
        return E_FAIL;
    }
    // The new reference is taken before the old one goes, so setting the
    // object it holds keeps it.
    m_object = ComPtr<IUnknown>::Share(object);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::SetObject"); }

// Hands out the raw pointer held by m_object. CopyFrom takes a reference of its own to whatever
// this returns.
HRESULT CEntityRecord::GetObject(IUnknown** object) { return WriteOut(object, m_object.Get()); }

HRESULT CEntityRecord::GetChildCount(int32_t* count)
{
    return WriteOut(count, static_cast<int32_t>(m_children.size()));
}

// Negative indices are rejected before the cast, so -1 never becomes a huge size_t.
bool CEntityRecord::ValidChildIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_children.size();
}

HRESULT CEntityRecord::GetChild(int32_t index, ICollectionBase** child)
try {
    if (child == nullptr) {
        return E_POINTER;
    }
    // A bad index writes null as well as returning E_FAIL, so the caller never reads a stale
    // value.
    if (!ValidChildIndex(index)) {
        *child = nullptr;
        return E_FAIL;
    }
    *child = m_children[static_cast<size_t>(index)].Get();
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::GetChild"); }

HRESULT CEntityRecord::SetChild(int32_t index, ICollectionBase* child)
try {
    if (!ValidChildIndex(index)) {
        return E_FAIL;
    }
    // A null child removes the slot instead, so the list shrinks by one.
    if (child == nullptr) {
        return RemoveChild(index);
    }
    // The new child is stored before the old one is detached and released. Replacing a child with
    // itself keeps it alive through Detach, and it is then attached again.
    ComPtr<ICollectionBase> old =
        std::exchange(m_children[static_cast<size_t>(index)], ComPtr<ICollectionBase>::Share(child));
    old->Detach(this);
    old.Reset();
    child->Attach(this);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::SetChild"); }

// Expects a non-null child; AddChild checks for one. The same child may be appended twice and is
// then attached twice.
void CEntityRecord::AppendChild(ICollectionBase* child)
{
    m_children.push_back(ComPtr<ICollectionBase>::Share(child));
    child->Attach(this);
}

// Each child detaches from this record before its reference goes. Callers move the children out of
// m_children first, so this loop never walks the live list.
void CEntityRecord::DropChildren(std::vector<ComPtr<ICollectionBase>>& children)
{
    for (ComPtr<ICollectionBase>& child : children) {
        child->Detach(this);
        child.Reset();
    }
    children.clear();
}

HRESULT CEntityRecord::AddChild(ICollectionBase* child)
try {
    if (child == nullptr) {
        return E_FAIL;
    }
    AppendChild(child);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::AddChild"); }

HRESULT CEntityRecord::RemoveChild(int32_t index)
try {
    if (!ValidChildIndex(index)) {
        return E_FAIL;
    }
    // The reference is moved out before the erase, so the child stays alive through Detach even if
    // the list held its last reference.
    ComPtr<ICollectionBase> child = std::move(m_children[static_cast<size_t>(index)]);
    m_children.erase(m_children.begin() + index);
    child->Detach(this);
    child.Reset();
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::RemoveChild"); }

// Every entry equal to child is removed, duplicates included, and the rest keep their order. For
// example, [A,B,A] minus A gives [B], and A gets Detach twice. An absent child changes nothing and
// still returns S_OK.
HRESULT CEntityRecord::RemoveChildObject(ICollectionBase* child)
try {
    auto keep = std::stable_partition(m_children.begin(), m_children.end(),
                                      [child](const ComPtr<ICollectionBase>& entry) { return entry.Get() != child; });
    std::vector<ComPtr<ICollectionBase>> removed(std::make_move_iterator(keep),
                                                 std::make_move_iterator(m_children.end()));
    m_children.erase(keep, m_children.end());
    DropChildren(removed);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::RemoveChildObject"); }

HRESULT CEntityRecord::RemoveAllChildren()
try {
    std::vector<ComPtr<ICollectionBase>> removed;
    removed.swap(m_children);
    DropChildren(removed);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::RemoveAllChildren"); }

HRESULT CEntityRecord::GetLinkCount(int32_t* count) { return WriteOut(count, static_cast<int32_t>(m_links.size())); }

HRESULT CEntityRecord::GetLink(int32_t index, IUnknown** object)
try {
    if (object == nullptr) {
        return E_POINTER;
    }
    // Same index rule as ValidChildIndex: a bad index writes null and returns E_FAIL.
    if (index < 0 || static_cast<size_t>(index) >= m_links.size()) {
        *object = nullptr;
        return E_FAIL;
    }
    *object = m_links[static_cast<size_t>(index)].Get();
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::GetLink"); }

// Links are plain references: duplicates are allowed, and nothing is attached or told.
HRESULT CEntityRecord::AddLink(IUnknown* object)
try {
    if (object == nullptr) {
        return E_FAIL;
    }
    m_links.push_back(ComPtr<IUnknown>::Share(object));
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::AddLink"); }

// Every matching entry is removed and released in list order. S_OK is returned even when none
// matched.
HRESULT CEntityRecord::RemoveLink(IUnknown* object)
try {
    auto keep = std::stable_partition(m_links.begin(), m_links.end(),
                                      [object](const ComPtr<IUnknown>& entry) { return entry.Get() != object; });
    std::vector<ComPtr<IUnknown>> removed(std::make_move_iterator(keep), std::make_move_iterator(m_links.end()));
    m_links.erase(keep, m_links.end());
    ReleaseInOrder(removed);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::RemoveLink"); }

HRESULT CEntityRecord::RemoveAllLinks()
try {
    std::vector<ComPtr<IUnknown>> removed;
    removed.swap(m_links);
    ReleaseInOrder(removed);
    return S_OK;
} catch (...) { return TranslateCurrentException("IEntityRecord::RemoveAllLinks"); }
