// Fuzz target: an NC file's text read through the postprocessor of either
// dialect (the first byte chooses it) by the NC file reader's own loop and
// interpreted into line and arc entities, as "Open NC File" does. Any text
// must be stored line by line and drawn without reading or writing past a
// buffer; every line is stored or counted as passed over; every drawn move
// is an entity record the document holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#include "addins/entities/arc_entity.h"
#include "addins/entities/line_entity.h"
#include "addins/milling/features/ncfilereader.h"
#include "addins/milling/features/tests/recording_document_stub.h"
#include "postproc/postprocessor.h"

namespace {

// Makes the move entities of the entity component directly.
class Document : public CRecordingDocumentStub {
public:
    HRESULT STDMETHODCALLTYPE CreateObject(CLSID, IID iid, void** object) override
    {
        IUnknown* made = nullptr;
        if (iid == IID_IArcEntity)
            made = static_cast<IArcEntity*>(new (std::nothrow) CArcEntity);
        else if (iid == IID_ILineEntity)
            made = static_cast<ILineEntity*>(new (std::nothrow) CLineEntity);
        if (made == nullptr)
            return E_FAIL;
        return made->QueryInterface(iid, object);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    IPostprocessor* post = nullptr;
    if (yelk::CPostprocessor::Create(data[0] & 1, &post) != S_OK || post == nullptr)
        std::abort();
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t lines = 0;
    for (size_t begin = 0; begin < text.size(); ++lines) {
        const size_t end = text.find('\n', begin);
        begin = end == std::string_view::npos ? text.size() : end + 1;
    }
    Document document;
    {
        // The file reader's own loop: every line of the text is stored or
        // counted as passed over, and nothing else.
        CNcFileReader reader(&document);
        const NcReadCounts read = ReadNcProgramText(text, *post, reader);
        if (reader.GetLineCount() != static_cast<size_t>(read.linesStored))
            std::abort();
        if (static_cast<size_t>(read.linesStored + read.emptyLinesSkipped + read.longLinesSkipped +
                                read.linesWithZeroByte) != lines)
            std::abort();
        if (read.linesNotUnderstood > read.linesStored || read.firstNotUnderstood.size() > kNcListedLines ||
            read.firstWithZeroByte.size() > kNcListedLines)
            std::abort();
        for (int line : read.firstWithZeroByte)
            if (line < 1 || static_cast<size_t>(line) > lines)
                std::abort();
        const NcInterpretResult result = reader.Interpret();
        if (result.movesDrawn != static_cast<int>(document.records.size()) || result.entitiesFailed != 0)
            std::abort();
    }
    post->Release();
    return 0;
}
