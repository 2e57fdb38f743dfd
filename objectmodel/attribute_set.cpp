// CAttributeSet: line attributes, their byte form and how they are applied
// to a graphics context.
#include "objectmodel/attribute_set.h"

#include <new>

#include "objectmodel/fixed_byte_form.h"
#include "objectmodel/holder_group.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

// The byte form is three 32-bit fields and one byte with nothing between them. GetSize reports
// kByteSize, so Save and Load must use this same layout.
static_assert(CAttributeSet::kByteSize == kFixedFormSize<uint32_t, uint32_t, uint32_t, uint8_t>);

CAttributeSet::CAttributeSet(uint32_t style, uint32_t width, uint32_t factor, uint8_t flags)
    : m_flags(flags), m_stippleFactor(factor), m_lineWidth(width), m_lineStyle(style)
{
}

CAttributeSet::CAttributeSet(IAttributeSet* source)
{
    // With a null source nothing is read, and the members keep the values they were initialised
    // with.
    if (source != nullptr) {
        source->GetLineStyle(&m_lineStyle);
        source->GetStippleFactor(&m_stippleFactor);
        source->GetLineWidth(&m_lineWidth);
        source->GetFlags(&m_flags);
    }
}

HRESULT CAttributeSet::Detach(IEntityRecord*) { return E_NOTIMPL; }
HRESULT CAttributeSet::Attach(IEntityRecord*) { return E_NOTIMPL; }

// The group flags pick, one attribute at a time, whether the holder group's attribute set supplies
// the value instead of this one.
HRESULT CAttributeSet::Apply(IGraphicsContext* context, IUnknown* target)
try {
    if (context == nullptr) {
        return S_OK;
    }
    // These say whether this object's own style and factor, or its own width, still have to be set
    // once the group lookups are done.
    bool ownPair = true;
    bool ownWidth = true;
    // Style and factor are set together in one SetLineStyle call, so either flag makes them a
    // single lookup. For example, with only the style flag, own style 3, own factor 2 and group
    // style 5, the result is SetLineStyle(5, 2).
    if ((m_flags & (kAttributeStyleFromGroup | kAttributeFactorFromGroup)) != 0) {
        ComPtr<IIdGroup> group = FindHolderGroup(target);
        IAttributeSet* groupSet = nullptr;
        // If there is no group, the group has no attribute set, or the lookup fails, ownPair stays
        // true and this object's own pair is used.
        if (group && SUCCEEDED(group->GetAttributeSet(&groupSet)) && groupSet != nullptr) {
            ownPair = false;
            // Each value starts as this object's own, so an attribute without a flag, or a group
            // getter that does not write, keeps it.
            uint32_t style = m_lineStyle;
            uint32_t factor = m_stippleFactor;
            if ((m_flags & kAttributeStyleFromGroup) != 0) {
                groupSet->GetLineStyle(&style);
            }
            if ((m_flags & kAttributeFactorFromGroup) != 0) {
                groupSet->GetStippleFactor(&factor);
            }
            context->SetLineStyle(style, factor);
        }
    }
    // Width is looked up apart from the pair, and it falls back to this object's own width in the
    // same way.
    if ((m_flags & kAttributeWidthFromGroup) != 0) {
        ComPtr<IIdGroup> group = FindHolderGroup(target);
        IAttributeSet* groupSet = nullptr;
        if (group && SUCCEEDED(group->GetAttributeSet(&groupSet)) && groupSet != nullptr) {
            ownWidth = false;
            uint32_t width = m_lineWidth;
            groupSet->GetLineWidth(&width);
            context->SetLineWidth(static_cast<int32_t>(width));
        }
    }
    if (ownPair) {
        context->SetLineStyle(m_lineStyle, m_stippleFactor);
    }
    if (ownWidth) {
        context->SetLineWidth(static_cast<int32_t>(m_lineWidth));
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Apply"); }

HRESULT CAttributeSet::Clone(IUnknown** out)
try {
    // The arguments follow the constructor's order (style, width, factor, flags), not the byte
    // form's order.
    return WriteNewObject<IAttributeSet, CAttributeSet>(out, m_lineStyle, m_lineWidth, m_stippleFactor, m_flags);
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

HRESULT CAttributeSet::Load(IHostDocument*, uint32_t size, const BYTE* data)
try {
    // Fields are read in the order style, factor, width, flags, which is the same order Save
    // writes them.
    return LoadFixedForm(data, size, m_lineStyle, m_stippleFactor, m_lineWidth, m_flags);
} catch (...) { return TranslateCurrentException("ICollectionBase::Load"); }

HRESULT CAttributeSet::GetSize(IHostDocument*, uint32_t* size) { return WriteOut(size, kByteSize); }

HRESULT CAttributeSet::Save(IHostDocument*, BYTE* buffer)
try {
    // The caller's buffer must hold kByteSize bytes, the size GetSize reports.
    return SaveFixedForm(buffer, m_lineStyle, m_stippleFactor, m_lineWidth, m_flags);
} catch (...) { return TranslateCurrentException("ICollectionBase::Save"); }

HRESULT CAttributeSet::Resolve(IHostDocument*, IUnknown**) { return E_NOTIMPL; }

HRESULT CAttributeSet::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_IAttributeSet);
}

// Only the bits set in mask are cleared; all other flag bits stay as they are.
HRESULT CAttributeSet::ClearFlags(uint8_t mask)
{
    m_flags = static_cast<uint8_t>(m_flags & ~mask);
    return S_OK;
}

// Only the bits in mask are set; bits already set stay set.
HRESULT CAttributeSet::SetFlags(uint8_t mask)
{
    m_flags = static_cast<uint8_t>(m_flags | mask);
    return S_OK;
}

HRESULT CAttributeSet::GetFlags(uint8_t* flags) { return WriteOut(flags, m_flags); }

// Replaces every flag bit at once, unlike SetFlags and ClearFlags.
HRESULT CAttributeSet::PutFlags(uint8_t flags)
{
    m_flags = flags;
    return S_OK;
}

HRESULT CAttributeSet::GetStippleFactor(uint32_t* factor) { return WriteOut(factor, m_stippleFactor); }

HRESULT CAttributeSet::SetStippleFactor(uint32_t factor)
{
    m_stippleFactor = factor;
    return S_OK;
}

HRESULT CAttributeSet::GetLineStyle(uint32_t* style) { return WriteOut(style, m_lineStyle); }

HRESULT CAttributeSet::SetLineStyle(uint32_t style)
{
    m_lineStyle = style;
    return S_OK;
}

HRESULT CAttributeSet::GetLineWidth(uint32_t* width) { return WriteOut(width, m_lineWidth); }

HRESULT CAttributeSet::SetLineWidth(uint32_t width)
{
    m_lineWidth = width;
    return S_OK;
}
