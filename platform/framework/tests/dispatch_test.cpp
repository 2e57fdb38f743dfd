// Command targets as IDispatch objects and event sinks: dispatch ids with
// VARIANT arguments reaching member functions, event-sink maps behind a
// sink advised on a connection point, reference counting and the errors of
// Invoke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/connpoint.h"
#include "platform/framework/windows/cmdtarget.h"

namespace {

using Log = std::vector<std::string>;

// A by-value 32-bit integer VARIANT. It owns nothing, so it needs no VariantClear.
VARIANT Long(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// A by-reference integer VARIANT that points at the caller's storage. The storage must outlive the
// call, and the callee may write through the pointer.
VARIANT LongRef(LONG* value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BYREF | VT_I4;
    v.byref = value;
    return v;
}

// A command target that sinks events the way an add-in's handler does:
// its own IDispatch hands every call to OnEvent with control id 1, and
// anything else it is asked for goes to the command target.
class CEventSinkBase : public CCmdTarget, public IDispatch {
public:
    // Gives out this object's own IDispatch for both IUnknown and IDispatch, so an advised source
    // calls the Invoke below. Any other interface is asked of the command target.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            // A successful QueryInterface adds one reference to the command target's count, the
            // same count that AddRef and Release use.
            ExternalAddRef();
            return S_OK;
        }
        return ExternalQueryInterface(&iid, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ExternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return ExternalRelease(); }
    // No type information is offered, so callers can only invoke by dispatch id.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Wraps the call in an AFX_EVENT and lets the event-sink map find a handler under control id
    // 1. The event's m_hResult is the answer: S_OK even when no entry matches, and
    // DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH when the arguments do not fit. The result
    // VARIANT is only cleared.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argumentError) override
    {
        AFX_EVENT event(AFX_EVENT::event, id, params, exception, argumentError);
        OnEvent(1, &event, nullptr);
        if (result != nullptr) {
            VariantClear(result);
        }
        return event.m_hResult;
    }
};

class CLineSink : public CEventSinkBase {
public:
    // `destroyed` may be null. When it is set, the destructor marks it, so a test can see the last
    // Release free the object.
    CLineSink(Log& log, bool* destroyed) : m_log(log), m_destroyed(destroyed) {}
    ~CLineSink() override
    {
        if (m_destroyed != nullptr) {
            *m_destroyed = true;
        }
    }

protected:
    BOOL OnViewReady(IUnknown* document)
    {
        m_log.push_back(std::string("ready ") + (document != nullptr ? "document" : "null"));
        return FALSE;
    }
    void OnLineCreated(LONG id) { m_log.push_back("created " + std::to_string(id)); }
    // The arrays come from VTS_PI4 arguments, and each must hold at least `count` entries.
    void OnRowsChanged(LONG count, LONG* ids, LONG* offsets, LONG* changed, LONG* delta)
    {
        std::string text = "rows";
        for (LONG i = 0; i < count; ++i) {
            text += " (" + std::to_string(ids[i]) + "," + std::to_string(offsets[i]) + "," +
                    std::to_string(changed[i]) + "," + std::to_string(delta[i]) + ")";
        }
        m_log.push_back(text);
    }
    BOOL OnTextChanged()
    {
        m_log.push_back("text");
        return TRUE;
    }
    void OnOtherControl() { m_log.push_back("other control"); }

private:
    Log& m_log;
    bool* m_destroyed;
    DECLARE_EVENTSINK_MAP()
};

// Entries are keyed by control id and then dispatch id, so dispatch id 7 reaches OnTextChanged
// from control 1 and OnOtherControl from control 2. Each VTS list gives a handler's argument
// types, first argument first.
BEGIN_EVENTSINK_MAP(CLineSink, CEventSinkBase)
    ON_EVENT(CLineSink, 1, 0, OnViewReady, VTS_UNKNOWN)
    ON_EVENT(CLineSink, 1, 10, OnLineCreated, VTS_I4)
    ON_EVENT(CLineSink, 1, 11, OnRowsChanged, VTS_I4 VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4)
    ON_EVENT(CLineSink, 1, 7, OnTextChanged, VTS_NONE)
    ON_EVENT(CLineSink, 2, 7, OnOtherControl, VTS_NONE)
END_EVENTSINK_MAP()

// A source's connection point as the host keeps one: sinks advised in
// order, events fired to each through IDispatch.
class TestPoint final : public IConnectionPoint {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // Fixed counts: the point lives on the stack and is never freed through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override
    {
        *iid = IID_IDispatch;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    // Keeps the sink's IDispatch from QueryInterface, which carries its own reference, and refuses
    // a sink that has none. The first sink's cookie is 101.
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override
    {
        ComPtr<IDispatch> dispatch;
        if (FAILED(sink->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid()))) {
            return CONNECT_E_CANNOTCONNECT;
        }
        m_sinks.push_back(std::move(dispatch));
        *cookie = 100 + static_cast<DWORD>(m_sinks.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // DISPPARAMS lists the arguments last first, as IDispatch expects, so callers build the vector
    // in that order. Each sink gets a DISPPARAMS over this function's own copy of the array.
    std::vector<HRESULT> Fire(DISPID id, std::vector<VARIANT> argumentsLastFirst)
    {
        std::vector<HRESULT> results;
        for (const ComPtr<IDispatch>& sink : m_sinks) {
            DISPPARAMS params{argumentsLastFirst.data(), nullptr, static_cast<UINT>(argumentsLastFirst.size()), 0};
            results.push_back(sink->Invoke(id, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
        }
        return results;
    }

private:
    std::vector<ComPtr<IDispatch>> m_sinks; // released in order with the point
};

TEST(EventSink, AdvisedSinkReceivesEventsWithArgumentsInOrder)
{
    Log log;
    bool destroyed = false;
    // Made on the heap with one reference from creation, which the test releases itself at the
    // end.
    auto* sink = new CLineSink(log, &destroyed);
    {
        TestPoint point;
        // As an add-in connects: its IUnknown, Advise, then its reference released.
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(sink->QueryInterface(IID_IUnknown, unknown.ReceiveVoid()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(point.Advise(unknown.Get(), &cookie), S_OK);
        // Dropping this reference leaves two: the point's and the one from creation.
        unknown.Reset();

        LONG ids[] = {4, 5};
        LONG offsets[] = {2, 0};
        LONG changed[] = {1, 3};
        LONG delta[] = {0, -2};
        VARIANT document;
        VariantInit(&document);
        document.vt = VT_UNKNOWN;
        document.punkVal = sink; // any interface will do

        struct FireCase {
            const char* name;
            DISPID id;
            std::vector<VARIANT> argumentsLastFirst;
            HRESULT expected;
        };
        // In rows_changed, the count 2 is the first argument, so the log gets (ids[i], offsets[i],
        // changed[i], delta[i]) for i = 0 and 1. unknown_event has no entry, answers S_OK and logs
        // nothing. The log shows that wrong_count and wrong_type reach no handler.
        const FireCase kCases[] = {
            {"view_ready", 0, {document}, S_OK},
            {"line_created", 10, {Long(3)}, S_OK},
            {"rows_changed", 11, {LongRef(delta), LongRef(changed), LongRef(offsets), LongRef(ids), Long(2)}, S_OK},
            {"text_changed", 7, {}, S_OK},
            {"unknown_event", 12, {Long(1), Long(2)}, S_OK},
            {"wrong_count", 10, {}, DISP_E_BADPARAMCOUNT},
            {"wrong_type", 11, {Long(0), Long(0), Long(0), Long(0), Long(2)}, DISP_E_TYPEMISMATCH},
        };
        for (const FireCase& c : kCases) {
            SCOPED_TRACE(c.name);
            const std::vector<HRESULT> results = point.Fire(c.id, c.argumentsLastFirst);
            // Only one sink was advised, so each firing yields one result.
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0], c.expected);
        }
        EXPECT_EQ(log, (Log{"ready document", "created 3", "rows (4,2,1,0) (5,0,3,-2)", "text"}));
        EXPECT_FALSE(destroyed);
    }
    // The point released its reference; the creation reference is the last.
    EXPECT_EQ(sink->ExternalRelease(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(EventSink, OnEventKeysByControlAndReportsTheHandler)
{
    Log log;
    CLineSink sink(log, nullptr);
    struct OnEventCase {
        const char* name;
        UINT control;
        DISPID id;
        BOOL answer;
        const char* logged;
    };
    // A void handler counts as handled (TRUE). An unknown control or dispatch id answers FALSE,
    // and the event still holds S_OK.
    const OnEventCase kCases[] = {
        {"handler_answers_true", 1, 7, TRUE, "text"},
        {"void_handler_counts_as_handled", 2, 7, TRUE, "other control"},
        {"unknown_control", 3, 7, FALSE, nullptr},
        {"unknown_dispid", 1, 99, FALSE, nullptr},
    };
    for (const OnEventCase& c : kCases) {
        SCOPED_TRACE(c.name);
        log.clear();
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        AFX_EVENT event(AFX_EVENT::event, c.id, &none);
        EXPECT_EQ(sink.OnEvent(c.control, &event, nullptr), c.answer);
        EXPECT_EQ(event.m_hResult, S_OK);
        EXPECT_EQ(log, c.logged != nullptr ? Log{c.logged} : Log{});
        // The second call passes an AFX_CMDHANDLERINFO. It answers TRUE only where an entry
        // exists, and pTarget then points at the sink; otherwise pTarget stays null.
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        EXPECT_EQ(sink.OnEvent(c.control, &event, &info), c.logged != nullptr ? TRUE : FALSE);
        EXPECT_EQ(info.pTarget, c.logged != nullptr ? &sink : nullptr);
    }
}

// A command target with automation and a dispatch map.
class CCalculator : public CCmdTarget {
public:
    // Without EnableAutomation, GetIDispatch gives nothing, as the plain CCmdTarget at the end of
    // the second test shows.
    CCalculator() { EnableAutomation(); }
    std::string m_lastName;

protected:
    LONG Add(LONG a, LONG b) { return a + b; }
    DOUBLE Scale(DOUBLE value, SHORT factor) { return value * factor; }
    // A null BSTR counts as empty, just as a zero-length one does.
    BOOL IsEmpty(BSTR text) { return text == nullptr || text[0] == 0 ? TRUE : FALSE; }
    void Name(BSTR text) { m_lastName = text != nullptr ? text : ""; }
    void Bump(LONG* value) { *value += 1; }
    DECLARE_DISPATCH_MAP()
};

// Each entry gives the name, dispatch id, member, result type and argument types, first argument
// first.
BEGIN_DISPATCH_MAP(CCalculator, CCmdTarget)
    DISP_FUNCTION_ID(CCalculator, "Add", 1, Add, VT_I4, VTS_I4 VTS_I4)
    DISP_FUNCTION_ID(CCalculator, "Scale", 2, Scale, VT_R8, VTS_R8 VTS_I2)
    DISP_FUNCTION_ID(CCalculator, "IsEmpty", 3, IsEmpty, VT_BOOL, VTS_BSTR)
    DISP_FUNCTION_ID(CCalculator, "Name", 4, Name, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION_ID(CCalculator, "Bump", 5, Bump, VT_EMPTY, VTS_PI4)
END_DISPATCH_MAP()

TEST(Automation, InvokeRoutesDispatchIdsToMembers)
{
    CCalculator calculator;
    IDispatch* dispatch = calculator.GetIDispatch(FALSE);
    ASSERT_NE(dispatch, nullptr);
    EXPECT_EQ(CCmdTarget::FromIDispatch(dispatch), &calculator);

    VARIANT shortTwo;
    VariantInit(&shortTwo);
    shortTwo.vt = VT_I2;
    shortTwo.iVal = 2;
    VARIANT half;
    VariantInit(&half);
    half.vt = VT_R8;
    half.dblVal = 0.5;
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString("probe");
    // A copy of the VT_R8 VARIANT holding 7.0, a double with no fraction, which Add accepts as a
    // LONG: 7 + 1 = 8.
    VARIANT wholeDouble = half;
    wholeDouble.dblVal = 7.0;
    LONG counter = 41;

    struct InvokeCase {
        const char* name;
        DISPID id;
        WORD flags;
        std::vector<VARIANT> argumentsLastFirst;
        HRESULT expected;
        VARTYPE resultType;
        double resultValue;
        UINT argumentError;
    };
    // Arguments are listed last first. In {half, Long(1)}, Add's first argument is 1 and its
    // second is 0.5, and a fraction cannot become a LONG. argumentError is the array index of the
    // refused argument: 0 for the fraction (the last argument) and 1 for the text (the first).
    // scale computes 0.5 * 2 = 1.0, and "probe" is not empty, so is_empty gives VARIANT_FALSE.
    const InvokeCase kCases[] = {
        {"add", 1, DISPATCH_METHOD, {Long(5), Long(37)}, S_OK, VT_I4, 42, 0},
        {"add_converts_short", 1, DISPATCH_METHOD, {shortTwo, Long(40)}, S_OK, VT_I4, 42, 0},
        {"add_takes_whole_double", 1, DISPATCH_METHOD, {wholeDouble, Long(1)}, S_OK, VT_I4, 8, 0},
        {"add_refuses_fraction_second", 1, DISPATCH_METHOD, {half, Long(1)}, DISP_E_TYPEMISMATCH, VT_EMPTY, 0, 0},
        {"add_refuses_text_first", 1, DISPATCH_METHOD, {Long(1), text}, DISP_E_TYPEMISMATCH, VT_EMPTY, 0, 1},
        {"scale", 2, DISPATCH_METHOD, {shortTwo, half}, S_OK, VT_R8, 1.0, 0},
        {"is_empty", 3, DISPATCH_METHOD, {text}, S_OK, VT_BOOL, 0, 0},
        {"name_has_no_result", 4, DISPATCH_METHOD, {text}, S_OK, VT_EMPTY, 0, 0},
        {"bump_by_reference", 5, DISPATCH_METHOD, {LongRef(&counter)}, S_OK, VT_EMPTY, 0, 0},
        {"by_reference_needs_reference", 5, DISPATCH_METHOD, {Long(1)}, DISP_E_TYPEMISMATCH, VT_EMPTY, 0, 0},
        {"too_few_arguments", 1, DISPATCH_METHOD, {Long(1)}, DISP_E_BADPARAMCOUNT, VT_EMPTY, 0, 99},
        {"unknown_dispid", 77, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0, 99},
        {"property_get", 1, DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, VT_EMPTY, 0, 99},
    };
    for (const InvokeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<VARIANT> arguments = c.argumentsLastFirst;
        DISPPARAMS params{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        VARIANT result;
        VariantInit(&result);
        // Preset to 99 so each case can tell whether Invoke wrote it; count and member errors
        // leave it at 99.
        UINT argumentError = 99;
        EXPECT_EQ(dispatch->Invoke(c.id, IID_IUnknown, 0, c.flags, &params, &result, nullptr, &argumentError),
                  c.expected);
        // A failed call leaves the result VT_EMPTY, and so does a member declared VT_EMPTY.
        EXPECT_EQ(result.vt, c.resultType);
        if (c.resultType == VT_I4) {
            EXPECT_EQ(result.lVal, static_cast<LONG>(c.resultValue));
        } else if (c.resultType == VT_R8) {
            EXPECT_DOUBLE_EQ(result.dblVal, c.resultValue);
        } else if (c.resultType == VT_BOOL) {
            EXPECT_EQ(result.boolVal, VARIANT_FALSE);
        }
        if (c.expected == DISP_E_TYPEMISMATCH || c.expected == DISP_E_BADPARAMCOUNT ||
            c.expected == DISP_E_MEMBERNOTFOUND) {
            EXPECT_EQ(argumentError, c.argumentError);
        }
        VariantClear(&result);
    }
    // Name received the BSTR "probe", and Bump added one to 41 through the reference.
    EXPECT_EQ(calculator.m_lastName, "probe");
    EXPECT_EQ(counter, 42);
    // The cases copied the VARIANT struct, so they share this one BSTR, which is freed once here
    // after the loop.
    VariantClear(&text);

    // Names find their dispatch ids, ignoring case.
    char add[] = "add";
    char missing[] = "Missing";
    LPOLESTR names[] = {add};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 1);
    names[0] = missing;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_IUnknown, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // An unknown name sets the id to DISPID_UNKNOWN.
    EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST(Automation, InterfacesShareTheObjectsCount)
{
    bool destroyed = false;
    struct CCounted : CCalculator {
        explicit CCounted(bool* flag) : m_flag(flag) {}
        ~CCounted() override { *m_flag = true; }
        bool* m_flag;
    };
    auto* object = new CCounted(&destroyed);
    // TRUE adds a reference, so the count is 2 at this point.
    IDispatch* dispatch = object->GetIDispatch(TRUE);
    void* unknown = nullptr;
    ASSERT_EQ(dispatch->QueryInterface(IID_IUnknown, &unknown), S_OK);
    // Asking the dispatch interface for IUnknown returns the same pointer, so both share one
    // count.
    EXPECT_EQ(unknown, static_cast<void*>(dispatch));
    void* other = reinterpret_cast<void*>(1);
    // The out pointer starts non-null to show that a refused QueryInterface sets it to null.
    EXPECT_EQ(dispatch->QueryInterface(IID_IConnectionPoint, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    // 1 at creation, one from GetIDispatch and one from QueryInterface.
    EXPECT_EQ(dispatch->Release(), 2u);
    EXPECT_EQ(static_cast<IUnknown*>(unknown)->Release(), 1u);
    EXPECT_FALSE(destroyed);
    // The last Release deletes the object, so its destructor runs and sets the flag.
    EXPECT_EQ(dispatch->Release(), 0u);
    EXPECT_TRUE(destroyed);

    // Without automation there is no IDispatch to give.
    CCmdTarget plain;
    EXPECT_EQ(plain.GetIDispatch(TRUE), nullptr);
    void* none = nullptr;
    EXPECT_EQ(plain.ExternalQueryInterface(&IID_IDispatch, &none), E_NOINTERFACE);
}

} // namespace
