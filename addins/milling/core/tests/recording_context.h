// A graphics context for the drawing tests: it keeps the lines drawn and
// records what is set and drawn, in order.
#pragma once

#include <vector>

#include "ientity.h"
#include "objectmodel/vector3.h"
#include "platform/user/tests/message_recorder.h"

// A graphics context that keeps the lines drawn, and records the colours,
// widths and styles set and the lines drawn, in order, as the object "gc".
class RecordingContext final : public IGraphicsContext {
public:
    // One Line is appended by each DrawLine, holding both endpoints and the colour that was
    // current when the line was drawn.
    struct Line {
        double from[3];
        double to[3];
        uint32_t colour;
    };
    // GetScale hands this back. The test sets it, and it starts at 1.0.
    double scale = 1.0;
    // Holds the last value SetColor received, and is copied into each Line. Lines drawn before any
    // SetColor get 0.
    uint32_t colour = 0;
    std::vector<Line> lines;
    // Receives SetColor, SetLineStyle, SetLineWidth and DrawLine under the name "gc", in the order
    // they are called. No other method here writes to it.
    nuvex::user::testing::MessageRecorder recorder;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IGraphicsContext) {
            *out = static_cast<IGraphicsContext*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are fixed at 1 and nothing is deleted, so the test owns the object and must keep
    // it alive while the code under test holds it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetScale(double* value) override
    {
        *value = scale;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColor(uint32_t value) override
    {
        colour = value;
        recorder.Call("gc", "SetColor", value);
        return S_OK;
    }
    // Style and factor are recorded but not kept, so a test can check them only through the
    // recorder.
    HRESULT STDMETHODCALLTYPE SetLineStyle(uint32_t style, uint32_t factor) override
    {
        recorder.Call("gc", "SetLineStyle", style, factor);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetLineWidth(int32_t width) override
    {
        recorder.Call("gc", "SetLineWidth", width);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawLine(IVector3* from, IVector3* to) override;
    // The matrix calls succeed without transforming anything, so lines are stored in the
    // coordinates they were passed in.
    HRESULT STDMETHODCALLTYPE PushMatrix(IMatrix4*, int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE PopMatrix() override { return S_OK; }
    // These succeed nowhere and record nothing. Code that reaches them gets E_NOTIMPL back, and no
    // trace of the call appears in the recorder.
    HRESULT STDMETHODCALLTYPE GetColor(uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineStyle(uint32_t*, uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineWidth(int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFont(const LOGFONTA*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColorFromAttributes(IAttributeSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetLineAttributes(IAttributeSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawRectangle(IVector3*, IVector3*, int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawPolylineSet(IPolylineSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawInfiniteLine(IVector3*, IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawString(const char*, IVector3*, IVector3*, IVector3*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE StringToPolylines(const char*, IPolylineSet*, BOOL, uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawEllipse(IVector3*, IVector3*, IVector3*, IReal*, IReal*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReservedA(uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReservedB(uint32_t, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawArc(IVector3*, IVector3*, IVector3*, IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveTo(IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineTo(IVector3*) override { return E_NOTIMPL; }
    virtual ~RecordingContext() = default;
};

inline HRESULT RecordingContext::DrawLine(IVector3* from, IVector3* to)
{
    // The coordinates are read through the CVector3 wrappers' x, y and z values.
    const CVector3 a(from);
    const CVector3 b(to);
    // The Line is stored before the call is recorded. The record names only the call, so tests
    // read the coordinates and colour from lines.
    lines.push_back({{a.x.GetValue(), a.y.GetValue(), a.z.GetValue()}, {b.x.GetValue(), b.y.GetValue(), b.z.GetValue()},
                     colour});
    recorder.Call("gc", "DrawLine");
    return S_OK;
}
