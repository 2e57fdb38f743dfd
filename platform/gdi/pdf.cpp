// PDF documents of page images.
#include "platform/gdi/pdf.h"

#include <zlib.h>

#include <cstdio>
#include <string_view>

#include "platform/kernel/file_write.h"

namespace {

// Collects the document's bytes and, for each object, the byte offset where it starts, which
// Finish needs for the cross-reference table. Objects are begun in number order by
// BuildPdfDocument, and Finish moves the bytes out, so a builder makes one document.
class PdfBuilder {
public:
    // Starts object n (1-based, in order) and records where it starts.
    void BeginObject(size_t number)
    {
        // `number` is 1-based and `number - 1` indexes the table, so 0 must never be passed; the
        // table grows to hold the highest number seen.
        if (m_offsets.size() < number) {
            m_offsets.resize(number, 0);
        }
        // The offset taken is where "n 0 obj" begins, which is exactly what the cross-reference
        // entry must point at.
        m_offsets[number - 1] = m_bytes.size();
        Text(std::to_string(number) + " 0 obj\n");
    }
    void EndObject() { Text("endobj\n"); }
    void Text(const std::string& text) { m_bytes.insert(m_bytes.end(), text.begin(), text.end()); }
    void Bytes(const std::vector<uint8_t>& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // The cross-reference table and the trailer for `objects` objects, the
    // first the catalogue.
    std::vector<uint8_t> Finish()
    {
        // The position of the "xref" keyword itself, repeated after "startxref" so a reader can
        // find the table from the end of the file.
        const size_t xref = m_bytes.size();
        // The table starts at object 0, the free-list head with generation 65535, so it counts one
        // more than the objects written; two pages make 8 objects and the line "0 9".
        Text("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f \n");
        for (size_t offset : m_offsets) {
            char line[32];
            // Each entry has a fixed width: ten-digit offset, five-digit generation and "n", so
            // offset 1234 gives "0000001234 00000 n \n" (20 bytes).
            std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
            Text(line);
        }
        // /Size counts object 0 too, and /Root names object 1, the catalogue begun first in
        // BuildPdfDocument.
        Text("trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n");
        return std::move(m_bytes);
    }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<size_t> m_offsets;
};

std::string Number(double value)
{
    char text[32];
    // Two decimals are enough for page sizes in points, for example 612.0 gives "612.00".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The page's pixels as RGB rows, compressed; empty when zlib fails.
std::vector<uint8_t> CompressedRgb(const PdfPageImage& page)
{
    // The alpha byte is dropped and each 0xAARRGGBB pixel becomes three bytes R, G, B, in the same
    // top-down row order the PDF image samples take.
    std::vector<uint8_t> rgb;
    rgb.reserve(page.pixels.size() * 3);
    for (uint32_t pixel : page.pixels) {
        rgb.push_back(static_cast<uint8_t>((pixel >> 16) & 0xFF));
        rgb.push_back(static_cast<uint8_t>((pixel >> 8) & 0xFF));
        rgb.push_back(static_cast<uint8_t>(pixel & 0xFF));
    }
    // compressBound is the worst case for this input, so compress2 cannot run short of room; it
    // then sets `size` to the real length, which the resize keeps.
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<uint8_t> packed(size);
    if (compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    packed.resize(size);
    return packed;
}

} // namespace

// Objects: 1 the catalogue, 2 the page tree, then per page k (from 0) the
// page 3 + 3k, its contents 4 + 3k and its image 5 + 3k.
std::vector<uint8_t> BuildPdfDocument(const std::vector<PdfPageImage>& pages)
{
    // An empty result is what WritePdfDocument reports as "there is no page to write".
    if (pages.empty()) {
        return {};
    }
    for (const PdfPageImage& page : pages) {
        // Every page is checked before any byte is produced, so a bad page yields no partial
        // document.
        if (page.width < 1 || page.height < 1 ||
            page.pixels.size() != static_cast<size_t>(page.width) * static_cast<size_t>(page.height) ||
            page.widthPoints <= 0.0 || page.heightPoints <= 0.0) {
            return {};
        }
    }
    PdfBuilder pdf;
    // The second line is a comment of bytes above 127, the usual way of marking the file as
    // binary.
    pdf.Text("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    pdf.BeginObject(1);
    pdf.Text("<< /Type /Catalog /Pages 2 0 R >>\n");
    pdf.EndObject();
    pdf.BeginObject(2);
    std::string kids;
    for (size_t k = 0; k < pages.size(); ++k) {
        // Page objects are 3, 6, 9 and so on; two pages give "3 0 R 6 0 R".
        kids += (k > 0 ? " " : "") + std::to_string(3 + 3 * k) + " 0 R";
    }
    pdf.Text("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>\n");
    pdf.EndObject();
    for (size_t k = 0; k < pages.size(); ++k) {
        const PdfPageImage& page = pages[k];
        const size_t pageObject = 3 + 3 * k;
        const std::string w = Number(page.widthPoints);
        const std::string h = Number(page.heightPoints);
        pdf.BeginObject(pageObject);
        pdf.Text("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents " +
                 std::to_string(pageObject + 1) + " 0 R /Resources << /XObject << /Im0 " +
                 std::to_string(pageObject + 2) + " 0 R >> >> >>\n");
        pdf.EndObject();
        // The image occupies the unit square; this matrix scales it to w by h points at the
        // origin, so it fills the MediaBox.
        const std::string contents = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q\n";
        pdf.BeginObject(pageObject + 1);
        pdf.Text("<< /Length " + std::to_string(contents.size()) + " >>\nstream\n" + contents + "endstream\n");
        pdf.EndObject();
        // Compressed before its object is begun; a zlib failure abandons the whole document rather
        // than writing an image without data.
        const std::vector<uint8_t> image = CompressedRgb(page);
        if (image.empty()) {
            return {};
        }
        pdf.BeginObject(pageObject + 2);
        pdf.Text("<< /Type /XObject /Subtype /Image /Width " + std::to_string(page.width) + " /Height " +
                 std::to_string(page.height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode" +
                 " /Length " + std::to_string(image.size()) + " >>\nstream\n");
        pdf.Bytes(image);
        // The newline after the data lies outside the /Length count given above.
        pdf.Text("\nendstream\n");
        pdf.EndObject();
    }
    return pdf.Finish();
}

bool WritePdfDocument(const std::string& path, const std::vector<PdfPageImage>& pages, std::string* error)
{
    auto fail = [&](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    const std::vector<uint8_t> bytes = BuildPdfDocument(pages);
    if (bytes.empty()) {
        return fail("there is no page to write");
    }
    // Written only once the document is complete; per the header, a failed write leaves an
    // existing file at `path` as it was.
    const Status written =
        ReplaceFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written.ok()) {
        return fail(ErrorText(written.error()));
    }
    return true;
}
