// Feature base: labels, drawing styles, recorded NC blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "addins/milling/features/contourfeature.h"
#include "nctokens.h"
#include "platform/user/tests/message_recorder.h"

namespace {

using nuvex::user::testing::Called;
using nuvex::user::testing::Expect;

// Records the colour, width and line-style calls of a feature's drawing as
// the object "gc".
class CRecordingContext final : public IGraphicsContext {
public:
    // Holds each style call made on this context, tagged with the object name "gc", in the order
    // made; each case checks it with Matches against its expected list.
    nuvex::user::testing::MessageRecorder recorder;

    // The context lives on the test's stack, so reference counting returns a fixed 1 and
    // QueryInterface hands out nothing else.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Only SetColor, SetLineWidth and SetLineStyle record a call and return S_OK; every getter and
    // drawing call returns E_NOTIMPL and leaves no record.
    HRESULT STDMETHODCALLTYPE GetColor(uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineStyle(uint32_t*, uint32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLineWidth(int32_t*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFont(const LOGFONTA*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetColor(uint32_t colour) override
    {
        recorder.Call("gc", "SetColor", colour);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetColorFromAttributes(IAttributeSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetLineStyle(uint32_t style, uint32_t factor) override
    {
        // Style and factor are recorded in that order, so the expectations read (2, 1) for dashed
        // and (0, 1) for solid.
        recorder.Call("gc", "SetLineStyle", style, factor);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetLineWidth(int32_t width) override
    {
        recorder.Call("gc", "SetLineWidth", width);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetLineAttributes(IAttributeSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetScale(double*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawRectangle(IVector3*, IVector3*, int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PopMatrix() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PushMatrix(IMatrix4*, int32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawPolylineSet(IPolylineSet*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawInfiniteLine(IVector3*, IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawString(const char*, IVector3*, IVector3*, IVector3*, BOOL) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE StringToPolylines(const char*, IPolylineSet*, BOOL, uint32_t*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DrawLine(IVector3*, IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawEllipse(IVector3*, IVector3*, IVector3*, IReal*, IReal*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE ReservedA(uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReservedB(uint32_t, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DrawArc(IVector3*, IVector3*, IVector3*, IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE MoveTo(IVector3*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LineTo(IVector3*) override { return E_NOTIMPL; }
};


TEST(MillingFeature, DrawSetsTheStyleOnlyWhenTheFlagChanges)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> flags;
        bool hidden;
        std::vector<Expect> expected;
    };
    // The feature's colour and width, then a line style per change of the
    // rapid flag (dashed rapids, solid feeds).
    const Expect colour = Called("gc", "SetColor", 13139968);
    const Expect width = Called("gc", "SetLineWidth", 1);
    // A style is expected each time a move's flag differs from the one before, not only when rapid
    // turns to feed: in run_of_feeds the change from feed line to clockwise arc gives a second
    // solid, while the two feed lines in a row give only one.
    const Expect dashed = Called("gc", "SetLineStyle", 2, 1);
    const Expect solid = Called("gc", "SetLineStyle", 0, 1);
    const std::vector<Case> cases = {
        {"alternating", {kMoveRapid, kMoveFeedLine, kMoveRapid}, false, {colour, width, dashed, solid, dashed}},
        {"run_of_feeds", {kMoveFeedLine, kMoveFeedLine, kMoveArcClockwise}, false, {colour, width, solid, solid}},
        {"hidden", {kMoveFeedLine}, true, {}},
        {"no_moves", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new feature and context per case, so no move or recorded call carries over between
        // cases.
        CContourFeature f;
        for (uint8_t flag : c.flags) {
            CMove m;
            m.flag = flag;
            // Only the flag is set; the move's coordinates stay default, since drawing is judged
            // here by its style calls alone.
            ASSERT_TRUE(f.AppendMove(m, nullptr).ok());
        }
        // Hidden, the feature is expected to make no call at all, not even colour and width;
        // no_moves expects the same of a visible feature.
        f.SetVisible(!c.hidden);
        CRecordingContext gc;
        f.Draw(&gc);
        EXPECT_TRUE(gc.recorder.Matches(c.expected));
    }
}

TEST(MillingFeature, LabelShowsHiddenAndPlainName)
{
    CContourFeature f;
    f.m_name = "Contour 2";
    f.SetVisible(false);
    // The word passed in is shown in angle brackets after a space; once visible, the label is the
    // name alone.
    EXPECT_EQ(f.GetLabel("Hidden"), "Contour 2 <Hidden>");
    f.SetVisible(true);
    EXPECT_EQ(f.GetLabel("Hidden"), "Contour 2");
}

} // namespace
