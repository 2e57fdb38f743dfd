// Connection points, their container, their enumerators and FireEvent.
#include "host/shell/application/connection_point.h"
#include "platform/base/boundary.h"

#include <cstring>
#include <new>
#include <string_view>

namespace {

// What an enumerator holds of one item: a counted reference of its own, and
// the item as Next hands it out with one more reference for the caller.
struct HeldPoint {
    ComPtr<IConnectionPoint> point;
    IConnectionPoint* HandOut() const { return ComPtr<IConnectionPoint>(point).Detach(); }
};
struct HeldConnection {
    ComPtr<IUnknown> sink;
    DWORD cookie = 0;
    CONNECTDATA HandOut() const { return CONNECTDATA{ComPtr<IUnknown>(sink).Detach(), cookie}; }
};

// An enumerator over a snapshot of items, each held while the enumerator
// lives; Next hands out one more reference per item.
template <class Interface, class Item, class Held, const IID& kIid>
class CEnumerator final : public Interface {
public:
    // The snapshot is taken by value, so later Advise, Unadvise or container changes do not alter
    // what this enumerator hands out.
    explicit CEnumerator(std::vector<Held> items) : m_items(std::move(items)) {}

    // Only IUnknown and the enumerator's own interface kIid are answered; both return the same
    // pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (iid == IID_IUnknown || iid == kIid) {
            *out = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // m_references starts at 0, so whoever creates the object must take its first reference
    // (Clone, EnumConnections and EnumConnectionPoints wrap it with Share at once).
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // Deletes itself when the count reaches 0; the destructor is private, so Release is the only
    // way the object is freed.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = --m_references;
        if (count == 0) {
            delete this;
        }
        return count;
    }
    // The checks run in a fixed order: an empty snapshot returns S_FALSE before the pointers are
    // looked at. After that, fetched may be null only when count is 1. Example: with 3 items at
    // position 1, Next(5) hands out items 1 and 2, sets *fetched to 2 and returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, Item* out, ULONG* fetched) override
    {
        if (m_items.empty()) {
            return S_FALSE;
        }
        if (out == nullptr || (fetched == nullptr && count != 1)) {
            return E_POINTER;
        }
        // Exhausted: nothing is written to out, and the position stays at the end until Reset.
        if (m_position >= m_items.size()) {
            if (fetched != nullptr) {
                *fetched = 0;
            }
            return S_FALSE;
        }
        ULONG given = 0;
        while (given < count && m_position < m_items.size()) {
            // Each item is handed out with its own reference, which the caller must release; the
            // position moves once per item given.
            out[given++] = m_items[m_position++].HandOut();
        }
        if (fetched != nullptr) {
            *fetched = given;
        }
        // S_OK only when exactly the requested number was filled.
        return given == count ? S_OK : S_FALSE;
    }
    // The move happens only if it lands strictly inside the snapshot. Example: with 4 items at
    // position 0, Skip(3) moves to 3 and returns S_OK, while Skip(4) returns S_FALSE and leaves
    // the position at 0.
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override
    {
        if (m_position + count >= m_items.size()) {
            return S_FALSE;
        }
        m_position += count;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    // The copy holds the same items with references of its own and starts at position 0, whatever
    // this enumerator's position is.
    HRESULT STDMETHODCALLTYPE Clone(Interface** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        // Copying m_items copies each held ComPtr, so every item gains one reference for the
        // clone.
        auto* copy = new (std::nothrow) CEnumerator(m_items);
        if (copy == nullptr) {
            *out = nullptr;
            return E_OUTOFMEMORY;
        }
        *out = ComPtr<CEnumerator>::Share(copy).Detach();
        return S_OK;
    }

private:
    ~CEnumerator() = default;

    ULONG m_references = 0;
    std::vector<Held> m_items;
    size_t m_position = 0;
};

using CEnumConnections = CEnumerator<IEnumConnections, CONNECTDATA, HeldConnection, IID_IEnumConnections>;
using CEnumConnectionPoints =
    CEnumerator<IEnumConnectionPoints, IConnectionPoint*, HeldPoint, IID_IEnumConnectionPoints>;

// A VTS code names the VARIANT type, with 0x40 for a pointer to it.
constexpr char kByReferenceCode = 0x40;

// Example: code 0x4D clears the 0x40 bit to base 0x0D (VT_UNKNOWN) and, since the bit was set,
// wants VT_BYREF | VT_UNKNOWN. Code 0x03 wants plain VT_I4. The VARIANT's vt must match exactly.
bool SameType(char code, const VARIANT& argument)
{
    const auto base = static_cast<VARTYPE>(code & ~kByReferenceCode);
    const VARTYPE wanted = (code & kByReferenceCode) != 0 ? static_cast<VARTYPE>(VT_BYREF | base) : base;
    return argument.vt == wanted;
}

} // namespace

// CConnectionPoint -----------------------------------------------------------------------

CConnectionPoint::CConnectionPoint(CConnectionPointContainer& container, const IID& iid, int32_t eventGroup)
    : m_container(&container), m_iid(iid), m_eventGroup(eventGroup)
{
}

HRESULT CConnectionPoint::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CConnectionPoint::AddRef() { return ++m_references; }

// Deletes the point at 0; the container's ComPtr and each enumerator's HeldPoint each count as one
// reference.
ULONG CConnectionPoint::Release()
{
    const ULONG count = --m_references;
    if (count == 0) {
        delete this;
    }
    return count;
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* iid)
try {
    if (iid == nullptr) {
        return E_POINTER;
    }
    *iid = m_iid;
    return S_OK;
} catch (...) { return TranslateCurrentException("IConnectionPoint::GetConnectionInterface"); }

// The container answers through its own QueryInterface, so the caller gets a counted reference to
// it.
HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    // m_container is set to null by Detach when the container is destroyed.
    if (m_container == nullptr) {
        *out = nullptr;
        return E_UNEXPECTED;
    }
    return m_container->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(out));
} catch (...) { return TranslateCurrentException("IConnectionPoint::GetConnectionPointContainer"); }

// *cookie is zeroed first, so it is 0 on every failure.
HRESULT CConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
try {
    if (cookie == nullptr) {
        return E_POINTER;
    }
    *cookie = 0;
    ComPtr<IUnknown> wanted;
    // The pointer kept is the one the sink returns for m_iid, not the IUnknown passed in. A query
    // that succeeds but yields null is also refused.
    if (sink == nullptr || FAILED(sink->QueryInterface(m_iid, wanted.ReceiveVoid())) || !wanted) {
        return CONNECT_E_CANNOTCONNECT;
    }
    // Cookies count up from kFirstCookieBase per point: the first Advise gives 101, the next 102.
    // An unadvised cookie is not given out again by this point.
    ++m_lastCookie;
    m_connections.push_back(Connection{std::move(wanted), m_lastCookie});
    *cookie = m_lastCookie;
    return S_OK;
} catch (...) { return TranslateCurrentException("IConnectionPoint::Advise"); }

HRESULT CConnectionPoint::Unadvise(DWORD cookie)
try {
    // 0 is never a cookie here, because numbering starts above kFirstCookieBase.
    if (cookie == 0) {
        return E_INVALIDARG;
    }
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->cookie == cookie) {
            // Out of the list before the sink hears its release.
            ComPtr<IUnknown> sink = std::move(it->sink);
            m_connections.erase(it);
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
} catch (...) { return TranslateCurrentException("IConnectionPoint::Unadvise"); }

// *out is nulled before any failure, so callers can test it.
HRESULT CConnectionPoint::EnumConnections(IEnumConnections** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    if (m_connections.empty()) {
        return OLE_E_NOCONNECTION;
    }
    std::vector<HeldConnection> snapshot;
    for (const Connection& connection : m_connections) {
        // Copying each sink's ComPtr into the snapshot adds a reference, so a sink unadvised
        // during enumeration stays alive until the enumerator is released.
        snapshot.push_back(HeldConnection{connection.sink, connection.cookie});
    }
    auto* made = new (std::nothrow) CEnumConnections(std::move(snapshot));
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    // Share and then QueryInterface: the caller receives its own reference, and the local ComPtr
    // drops the other at return, leaving the caller's as the only one.
    const ComPtr<CEnumConnections> enumerator = ComPtr<CEnumConnections>::Share(made);
    return enumerator->QueryInterface(IID_IEnumConnections, reinterpret_cast<void**>(out));
} catch (...) { return TranslateCurrentException("IConnectionPoint::EnumConnections"); }

// EventArgument --------------------------------------------------------------------------

EventArgument::EventArgument(LONG number)
{
    // The VARIANT only stores the number or pointer: nothing is AddRef'd or copied, so a
    // pointed-to value must outlive the FireEvent call.
    VariantInit(&value);
    value.vt = VT_I4;
    value.lVal = number;
}

EventArgument::EventArgument(LONG* number)
{
    VariantInit(&value);
    value.vt = VT_BYREF | VT_I4;
    value.byref = number;
}

EventArgument::EventArgument(IUnknown* object)
{
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = object;
}

EventArgument::EventArgument(IUnknown** object)
{
    VariantInit(&value);
    value.vt = VT_BYREF | VT_UNKNOWN;
    value.byref = object;
}

// CConnectionPointContainer -------------------------------------------------------------

CConnectionPointContainer::~CConnectionPointContainer()
{
    // Points that add-ins still hold stay usable without their container.
    for (const ComPtr<CConnectionPoint>& point : m_points) {
        // Without this, a point still held by an add-in would keep a dangling back pointer, and
        // GetConnectionPointContainer would use freed memory; with it, that call returns
        // E_UNEXPECTED.
        point->Detach();
    }
}

HRESULT CConnectionPointContainer::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer) {
        *out = static_cast<IConnectionPointContainer*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CConnectionPointContainer::AddRef() { return ++m_references; }

ULONG CConnectionPointContainer::Release()
{
    const ULONG count = --m_references;
    if (count == 0) {
        delete this;
    }
    return count;
}

// An empty container still yields an enumerator; its Next returns S_FALSE.
HRESULT CConnectionPointContainer::EnumConnectionPoints(IEnumConnectionPoints** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    std::vector<HeldPoint> points;
    for (const ComPtr<CConnectionPoint>& point : m_points) {
        // Each HeldPoint takes its own reference, so the enumerator keeps the points alive even if
        // the container goes away.
        points.push_back(HeldPoint{ComPtr<IConnectionPoint>::Share(point.Get())});
    }
    auto* made = new (std::nothrow) CEnumConnectionPoints(std::move(points));
    if (made == nullptr) {
        *out = nullptr;
        return E_OUTOFMEMORY;
    }
    *out = ComPtr<CEnumConnectionPoints>::Share(made).Detach();
    return S_OK;
} catch (...) { return TranslateCurrentException("IConnectionPointContainer::EnumConnectionPoints"); }

// The event group is not compared, so the first point with that interface in creation order is
// returned.
HRESULT CConnectionPointContainer::FindConnectionPoint(REFIID iid, IConnectionPoint** out)
try {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    // *out was nulled above, so the E_NOINTERFACE path returns a null pointer.
    for (const ComPtr<CConnectionPoint>& point : m_points) {
        if (point->Interface() == iid) {
            return point->QueryInterface(IID_IConnectionPoint, reinterpret_cast<void**>(out));
        }
    }
    return E_NOINTERFACE;
} catch (...) { return TranslateCurrentException("IConnectionPointContainer::FindConnectionPoint"); }

// A duplicate (iid, eventGroup) pair yields null rather than a second point. The plain new throws
// on allocation failure instead of returning null.
CConnectionPoint* CConnectionPointContainer::AddConnectionPoint(const IID& iid, int32_t eventGroup)
{
    if (Find(iid, eventGroup) != nullptr) {
        return nullptr;
    }
    m_points.push_back(ComPtr<CConnectionPoint>::Share(new CConnectionPoint(*this, iid, eventGroup)));
    // The pointer returned carries no reference of the caller's; it stays valid while the
    // container holds the point.
    return m_points.back().Get();
}

CConnectionPoint* CConnectionPointContainer::Find(const IID& iid, int32_t eventGroup) const
{
    for (const ComPtr<CConnectionPoint>& point : m_points) {
        if (point->Interface() == iid && point->EventGroup() == eventGroup) {
            return point.Get();
        }
    }
    return nullptr;
}

CConnectionPoint* CConnectionPointContainer::GetAt(size_t index) const
{
    return index < m_points.size() ? m_points[index].Get() : nullptr;
}

HRESULT CConnectionPointContainer::FireEvent(DISPID dispid, const char* parameterTypes,
                                             std::initializer_list<EventArgument> arguments)
try {
    // A null type string counts as empty, so it matches only a call without arguments.
    const std::string_view types = parameterTypes != nullptr ? parameterTypes : "";
    if (types.size() != arguments.size()) {
        return E_INVALIDARG;
    }
    // Dispatch arguments travel last first.
    std::vector<VARIANTARG> reversed(arguments.size());
    size_t index = 0;
    for (const EventArgument& argument : arguments) {
        // Every argument is checked before any sink runs, so a mismatch calls nobody.
        if (!SameType(types[index], argument.value)) {
            return E_INVALIDARG;
        }
        reversed[arguments.size() - 1 - index] = argument.value;
        ++index;
    }
    // The points may change while sinks run: walk a copy, each point held.
    std::vector<ComPtr<CConnectionPoint>> points;
    for (const ComPtr<CConnectionPoint>& point : m_points) {
        // Only main-group points are fired; points added for a single add-in are skipped.
        if (point->EventGroup() == kMainEventGroup) {
            points.push_back(point);
        }
    }
    for (const ComPtr<CConnectionPoint>& point : points) {
        ComPtr<IEnumConnections> connections;
        // A main point with no sinks makes EnumConnections fail, which ends the call with E_FAIL;
        // sinks of earlier main points may already have run.
        if (FAILED(point->EnumConnections(connections.Receive())) || !connections) {
            return E_FAIL;
        }
        CONNECTDATA connection{};
        // A null fetched is allowed here because exactly one item is asked for.
        while (connections->Next(1, &connection, nullptr) == S_OK) {
            // Next handed out a reference of the sink for this call.
            const ComPtr<IUnknown> sink = ComPtr<IUnknown>::Adopt(connection.pUnk);
            ComPtr<IDispatch> dispatch;
            // A sink without IDispatch is passed over silently.
            if (SUCCEEDED(sink->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid())) && dispatch) {
                // No named arguments, and rgvarg is null when there are no arguments.
                DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                                  static_cast<UINT>(reversed.size()), 0};
                // Each sink's HRESULT, result and exception information are discarded; firing goes
                // on to the next sink.
                dispatch->Invoke(dispid, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
            }
        }
    }
    return S_OK;
} catch (...) { return TranslateCurrentException("IConnectionPointContainer::FireEvent"); }
