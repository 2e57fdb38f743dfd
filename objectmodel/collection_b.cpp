// CCollectionB: the colour attachment.
#include "objectmodel/collection_b.h"

#include <new>

#include "objectmodel/fixed_byte_form.h"
#include "objectmodel/holder_group.h"
#include "objectmodel/out_param.h"
#include "platform/base/boundary.h"

// The byte form is the colour as a 32-bit field followed by the mode byte.
static_assert(CCollectionB::kByteSize == kFixedFormSize<uint32_t, uint8_t>);

CCollectionB::CCollectionB(uint32_t colour, uint8_t mode) : m_mode(mode), m_colour(colour) {}

CCollectionB::CCollectionB(ICollectionB* source)
{
    if (source != nullptr) {
        source->GetValue(&m_colour);
        source->GetKind(&m_mode);
    }
}

HRESULT CCollectionB::Detach(IEntityRecord*) { return E_NOTIMPL; }
HRESULT CCollectionB::Attach(IEntityRecord*) { return E_NOTIMPL; }

HRESULT CCollectionB::Apply(IGraphicsContext* context, IUnknown* target)
try {
    if (context == nullptr) {
        return S_OK;
    }
    // With the group bit set, the holder group's colour wins when it can be found. Without the
    // bit, or when the group, its colour object or the lookup is missing, the colour of this
    // object is used.
    if ((m_mode & kColourFromGroup) != 0) {
        ComPtr<IIdGroup> group = FindHolderGroup(target);
        ICollectionB* groupColour = nullptr;
        if (group && SUCCEEDED(group->GetColour(&groupColour)) && groupColour != nullptr) {
            // The value starts at 0, so a group colour whose GetValue does not write sets colour
            // 0.
            uint32_t colour = 0;
            groupColour->GetValue(&colour);
            context->SetColor(colour);
            return S_OK;
        }
    }
    context->SetColor(m_colour);
    return S_OK;
} catch (...) { return TranslateCurrentException("ICollectionBase::Apply"); }

HRESULT CCollectionB::Clone(IUnknown** out)
try {
    return WriteNewObject<ICollectionB, CCollectionB>(out, m_colour, m_mode);
} catch (...) { return TranslateCurrentException("ICollectionBase::Clone"); }

HRESULT CCollectionB::Load(IHostDocument*, uint32_t size, const BYTE* data)
try {
    // The colour is read first, then the mode byte, matching the order of Save.
    return LoadFixedForm(data, size, m_colour, m_mode);
} catch (...) { return TranslateCurrentException("ICollectionBase::Load"); }

HRESULT CCollectionB::GetSize(IHostDocument*, uint32_t* size) { return WriteOut(size, kByteSize); }

HRESULT CCollectionB::Save(IHostDocument*, BYTE* buffer)
try {
    return SaveFixedForm(buffer, m_colour, m_mode);
} catch (...) { return TranslateCurrentException("ICollectionBase::Save"); }

HRESULT CCollectionB::Resolve(IHostDocument*, IUnknown**) { return E_NOTIMPL; }

HRESULT CCollectionB::GetClassIds(CLSID* factory, IID* iid)
{
    return WriteClassIds(factory, iid, CLSID_HostObjectFactory, IID_ICollectionB);
}

// Only the bits in mask are cleared from the mode.
HRESULT CCollectionB::ClearKindBits(uint8_t mask)
{
    m_mode = static_cast<uint8_t>(m_mode & ~mask);
    return S_OK;
}

HRESULT CCollectionB::SetKindBits(uint8_t mask)
{
    m_mode = static_cast<uint8_t>(m_mode | mask);
    return S_OK;
}

HRESULT CCollectionB::GetKind(uint8_t* kind) { return WriteOut(kind, m_mode); }

HRESULT CCollectionB::SetKind(uint8_t kind)
{
    m_mode = kind;
    return S_OK;
}

// The colour holds red in the low byte, green in the next byte and blue in the third. The top byte
// is not returned.
HRESULT CCollectionB::GetRGB(uint32_t* red, uint32_t* green, uint32_t* blue)
{
    if (red == nullptr || green == nullptr || blue == nullptr) {
        return E_POINTER;
    }
    *red = m_colour & 0xFF;
    *green = (m_colour >> 8) & 0xFF;
    *blue = (m_colour >> 16) & 0xFF;
    return S_OK;
}

HRESULT CCollectionB::SetRGB(uint8_t red, uint8_t green, uint8_t blue)
{
    // For example, red 0x12, green 0x34 and blue 0x56 give 0x563412. Any top byte of the old
    // colour is dropped.
    m_colour = static_cast<uint32_t>(red) + static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue) * 65536u;
    return S_OK;
}

HRESULT CCollectionB::GetValue(uint32_t* colour) { return WriteOut(colour, m_colour); }

HRESULT CCollectionB::SetValue(uint32_t colour)
{
    m_colour = colour;
    return S_OK;
}
