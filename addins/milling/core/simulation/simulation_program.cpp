// BuildSimulationProgram: the feature's NC text and its blocks' tokens,
// recorded on their way to the postprocessor.
#include "addins/milling/core/simulation/simulation_program.h"

#include "addins/milling/core/job/milling_operation.h"
#include "addins/milling/features/featureresult.h"
#include "addins/milling/features/millingfeature.h"
#include "addins/milling/features/ncfeaturewriter.h"
#include "ipostprocessor.h"

namespace {

// Formats every block through the operation's postprocessor; without one
// it formats each as an empty line, so that the program's blocks and their
// stretches of path are still written and the tool still runs.
class CFormatter final : public IPostprocessor {
public:
    explicit CFormatter(IPostprocessor* inner) : m_inner(inner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the stack of one build: the counts do nothing.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetName(char* buffer) override
    {
        return m_inner != nullptr ? m_inner->GetName(buffer) : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ParseBlock(const char*, INT*, INT*, INT*, VARIANT*, INT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FormatBlock(INT count, const INT* codes, const INT* kinds, const VARIANT* values,
                                          char* line, INT* styles, BOOL separate) override
    {
        if (line == nullptr || (count > 0 && (codes == nullptr || values == nullptr)))
            return E_POINTER;
        if (count < 0 || count > kNcMaxBlockTokens)
            return E_INVALIDARG;
        if (m_inner != nullptr)
            return m_inner->FormatBlock(count, codes, kinds, values, line, styles, separate);
        line[0] = '\0';
        return S_OK;
    }

private:
    IPostprocessor* m_inner;
};

} // namespace

int PhaseNumberOf(const CMillingFeature& feature, const CMillingOperation* operation)
{
    if (operation != nullptr) {
        for (size_t i = 0; i < operation->GetFeatureCount(); ++i) {
            if (operation->GetFeature(i) == &feature)
                return static_cast<int>(i) + 1;
        }
    }
    return 1;
}

SimulationProgram BuildSimulationProgram(CMillingFeature& feature, int phase, const CNcOutputContext& operationContext)
{
    SimulationProgram program;
    IPostprocessor* postprocessor = operationContext.postprocessor;
    CFormatter formatter(postprocessor);
    CNcOutputContext context = operationContext;
    context.postprocessor = &formatter;
    context.lastFeature = true;
    // The same writer as the NC code pane's, Save NC File's and the
    // transfer's: each block it writes comes with its line and its stretch
    // of path, so lines and motion pair by construction.
    std::vector<std::string> text;
    std::vector<CNcWrittenBlock> blocks;
    // The heading numbers the feature by its place in its operation, as
    // the NC code pane and Save NC File number it.
    CNcFeatureWriter writer(feature, phase, context);
    writer.SetBlockSink(&blocks);
    const Status written = writer.Write(text, text.max_size());
    if (!written.ok())
        program.message = FeatureErrorText(written.error()); // it names the feature
    program.lines = SimulationLinesFromBlocks(blocks);
    if (postprocessor != nullptr) {
        program.text = std::move(text);
    } else {
        program.message = "The operation has no machine, so its NC program cannot be shown.";
        for (SimulationLine& line : program.lines)
            line.row = -1; // no text shows them
    }
    return program;
}
