// CNcFileReader: storing parsed lines, the backward lookups, and reading an
// NC file through a postprocessor.
#include "addins/milling/features/ncfilereader.h"

#include <cmath>
#include <cstring>

#include "ipostprocessor.h"
#include "platform/kernel/file_error.h"
#include "platform/kernel/file_read.h"

namespace {

// Capacities of the parse buffers: codes and kinds as the parser needs,
// values with room to spare, one style per character of a line.
constexpr size_t kParseTokenCapacity = kNcMaxBlockTokens;
constexpr size_t kParseValueCapacity = 320;
constexpr size_t kParseStyleCapacity = 4096;

constexpr int kFirstMotionCode = kNcRapid;
constexpr int kLastMotionCode = kNcArcCounterClockwise;

}  // namespace

bool NcTokenNumber(int kind, const VARIANT& value, double& number)
{
    if (kind == kNcKindReal && value.vt == VT_R8 && std::isfinite(value.dblVal)) {
        number = value.dblVal;
        return true;
    }
    if (kind == kNcKindInteger && value.vt == VT_I4) {
        number = value.lVal;
        return true;
    }
    return false;
}

CNcFileReader::CNcFileReader(IHostDocument* document) : m_document(document)
{
    if (m_document == nullptr) {
        return;
    }
    m_document->GetActiveObject(&m_currentObject);
    m_document->GetSettings(&m_currentCollection);
    m_document->GetAttributes(&m_currentAttributes);
}

CNcFileReader::~CNcFileReader() = default;

void CNcFileReader::AddLine(int count, const int* codes, const int* kinds, const VARIANT* values)
{
    Line line;
    if (count > 0 && count <= kNcMaxBlockTokens && codes != nullptr && kinds != nullptr && values != nullptr) {
        const size_t n = static_cast<size_t>(count);
        line.codes.assign(codes, codes + n);
        line.kinds.assign(kinds, kinds + n);
        line.values.assign(values, values + n);
        for (size_t i = 0; i < n; ++i) {
            if (line.kinds[i] != kNcKindText) {
                continue;
            }
            // A text value points to the reader's own copy, so the parser
            // may reuse its buffers for the next line.
            const char* text = values[i].vt == kNcTextVariantType ? values[i].pcVal : nullptr;
            if (text == nullptr) {
                line.values[i].pcVal = nullptr;
                continue;
            }
            line.texts.push_back(std::make_unique<std::string>(text));
            line.values[i].pcVal = line.texts.back()->data();
        }
    }
    m_lines.push_back(std::move(line));
}

int CNcFileReader::FindLastMotionCode() const
{
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        for (auto code = line->codes.rbegin(); code != line->codes.rend(); ++code) {
            if (*code >= kFirstMotionCode && *code <= kLastMotionCode) {
                return *code;
            }
        }
    }
    return -1;
}

void CNcFileReader::FindLastPosition(double* x, double* y, double* z, int* xFound, int* yFound, int* zFound) const
{
    double* outputs[] = {x, y, z};
    int* found[] = {xFound, yFound, zFound};
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        for (size_t i = line->codes.size(); i-- > 0;) {
            const int axis = line->codes[i] - kNcX;
            if (axis < 0 || axis > 2 || found[axis] == nullptr || *found[axis] != 0) {
                continue;
            }
            double value = 0.0;
            if (!NcTokenNumber(line->kinds[i], line->values[i], value)) {
                continue;
            }
            if (outputs[axis] != nullptr) {
                *outputs[axis] = value;
            }
            *found[axis] = 1;
            bool all = true;
            for (const int* flag : found) {
                all = all && (flag == nullptr || *flag != 0);
            }
            if (all) {
                return;
            }
        }
    }
}

NcReadCounts ReadNcProgramText(std::string_view text, IPostprocessor& postprocessor, CNcFileReader& reader)
{
    NcReadCounts result;
    std::vector<INT> codes(kParseTokenCapacity);
    std::vector<INT> kinds(kParseTokenCapacity);
    std::vector<VARIANT> values(kParseValueCapacity);
    std::vector<INT> styles(kParseStyleCapacity);
    INT count = 0;
    const auto listLine = [](std::vector<int>& lines, int lineNumber) {
        if (lines.size() < kNcListedLines) {
            lines.push_back(lineNumber);
        }
    };
    int lineNumber = 0;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++lineNumber;
        // Files written elsewhere may end their lines with CR LF.
        if (!line.empty() && line.back() == '\r' && end < text.size()) {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            ++result.emptyLinesSkipped;
            continue;
        }
        if (line.size() >= static_cast<size_t>(kNcMaxLineLength)) {
            ++result.longLinesSkipped;
            continue;
        }
        // The parser reads a line as a C string: a zero byte would end the
        // block there and the rest of the line would be lost unseen. Such a
        // line is damage, told by its number, and not drawn.
        if (line.find('\0') != std::string_view::npos) {
            ++result.linesWithZeroByte;
            listLine(result.firstWithZeroByte, lineNumber);
            continue;
        }
        const std::string block(line);
        const HRESULT parsed =
            postprocessor.ParseBlock(block.c_str(), &count, codes.data(), kinds.data(), values.data(), styles.data());
        if (count < 0 || count > kNcMaxBlockTokens) {
            count = 0;
        }
        bool understood = SUCCEEDED(parsed);
        for (INT i = 0; i < count && understood; ++i) {
            understood = codes[static_cast<size_t>(i)] != kNcRawText;
        }
        if (!understood) {
            ++result.linesNotUnderstood;
            listLine(result.firstNotUnderstood, lineNumber);
        }
        reader.AddLine(count, codes.data(), kinds.data(), values.data());
        ++result.linesStored;
    }
    // Hands the parser's last texts back to it.
    postprocessor.ParseBlock("", &count, codes.data(), kinds.data(), values.data(), styles.data());
    return result;
}

Result<NcReadCounts> ReadNcProgram(const char* path, IPostprocessor* postprocessor, CNcFileReader& reader)
{
    const std::string where = path != nullptr ? path : "no path";
    if (postprocessor == nullptr) {
        return Error{FeatureError::NcReadNoPostprocessor, where};
    }
    if (path == nullptr) {
        return Error{FeatureError::NcReadCannotOpen, where};
    }
    // Only a regular file, and within the limit: a pipe or a device in the
    // file's place is refused without a byte read. A read that stops on an
    // error is no program: its lines so far are not drawn as if they were
    // all of it.
    const Result<std::string> text = ReadFileWhole(path, kNcFileMaxBytes, FileTextMode::Text);
    if (!text.ok()) {
        const Error& error = text.error();
        return Error{FeatureError::NcReadCannotOpen,
                     where + ": " +
                         (error.code == ErrorCode(FileError::TooLarge) ? "it is larger than " + error.context
                                                                        : "it " + ErrorText(error))};
    }
    return ReadNcProgramText(text.value(), *postprocessor, reader);
}
