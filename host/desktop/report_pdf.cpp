#include "host/desktop/report_pdf.h"

#include <zlib.h>

#include <QDateTime>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "host/desktop/glyph_runs.h"
#include "host/desktop/qt_text.h"
#include "host/desktop/truetype_subset.h"
#include "host/runtime/dataview/page_model.h"

namespace acp {

namespace {

// Texts are measured as on the PDF writer's 300 dpi device, which the preview's fit is made for.
constexpr int kDpi = 300;
constexpr double kPointsPerPx = 72.0 / kDpi;
constexpr double kPointsPerMm = 72 / 25.4;

constexpr long long kScale[] = {1, 10, 100, 1000, 10000};

// `k` units of the `places`-th decimal (four at most) as a number of the page's content.
void scaled(std::string& out, long long k, int places) {
    if (k < 0) {
        out += '-';
        k = -k;
    }
    char digits[24];
    int n = 0;
    long long whole = k / kScale[places];
    do {
        digits[n++] = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole);
    while (n) out += digits[--n];
    long long part = k % kScale[places];
    if (part) {
        out += '.';
        for (int d = places - 1; d >= 0 && part; --d) {
            out += static_cast<char>('0' + part / kScale[d]);
            part %= kScale[d];
        }
    }
    out += ' ';
}

long long hundredths(double v) {
    return std::llround(v * 100);
}

void number(std::string& out, double v) {
    scaled(out, hundredths(v), 2);
}

// A string of two-byte glyph numbers: bytes as they are, but the string's own delimiters, its
// escape and a carriage return (which a reader would take for a line end).
void glyphString(std::string& out, std::uint16_t glyph) {
    for (const unsigned char b :
         {static_cast<unsigned char>(glyph >> 8), static_cast<unsigned char>(glyph)}) {
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += static_cast<char>(b);
        } else if (b == '\r') {
            out += "\\r";
        } else {
            out += static_cast<char>(b);
        }
    }
}

std::string hex16(unsigned v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    return {kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
}

bool isIdeograph(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FFF;
}

// The file as it is written: objects numbered in advance, their offsets kept for the cross-reference.
class PdfFile {
  public:
    ~PdfFile() {
        if (file_) std::fclose(file_);
    }
    bool open(const std::string& path) {
        file_ = std::fopen(path.c_str(), "wb");
        if (!file_) return false;
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
        write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
        return true;
    }
    int reserve() {
        offsets_.push_back(-1);
        return static_cast<int>(offsets_.size());
    }
    void begin(int object) {
        offsets_[static_cast<std::size_t>(object - 1)] = at_;
        write(std::to_string(object) + " 0 obj\n");
    }
    void object(int object, const std::string& body) {
        begin(object);
        write(body);
        write("\nendobj\n");
    }
    // A stream deflated at zlib's fastest level; `extra` adds to its dictionary.
    bool stream(int object, const std::string& data, const std::string& extra = {}) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        deflated_.resize(size);
        if (compress2(deflated_.data(), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK)
            return false;
        begin(object);
        write("<< /Length " + std::to_string(size) + " /Filter /FlateDecode" + extra + " >>\nstream\n");
        write(std::string_view(reinterpret_cast<const char*>(deflated_.data()), size));
        write("\nendstream\nendobj\n");
        return true;
    }
    bool finish(int root, int info) {
        const long xref = at_;
        std::string x = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        char line[32];
        for (long o : offsets_) {
            std::snprintf(line, sizeof line, "%010ld 00000 n \n", o < 0 ? 0 : o);
            x += line;
        }
        x += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
             " 0 R /Info " + std::to_string(info) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
        write(x);
        const bool ok = !std::ferror(file_);
        return std::fclose(std::exchange(file_, nullptr)) == 0 && ok;
    }
    bool failed() const { return !file_ || std::ferror(file_); }

  private:
    void write(std::string_view s) {
        std::fwrite(s.data(), 1, s.size(), file_);
        at_ += static_cast<long>(s.size());
    }
    std::FILE* file_ = nullptr;
    long at_ = 0;
    std::vector<long> offsets_;
    std::vector<Bytef> deflated_;
};

std::string pdfText(const std::string& utf8Text) {
    const QString s = QString::fromStdString(utf8Text);
    std::string out = "<FEFF";
    for (const QChar c : s) out += hex16(c.unicode());
    return out + ">";
}

// The document's font: one embedded subset, and the character each of its glyphs stands for.
struct Font {
    std::optional<TrueTypeSubset> subset;
    std::vector<char16_t> characters;  // by subset glyph

    // The text's glyphs as the string of a content stream; false when its face is not the font's.
    bool encode(GlyphRuns::Face& face, GlyphRuns::Run& run, const std::string& gbk) {
        if (!subset) subset.emplace(face.raw);
        const QRawFont& f = subset->font();
        if (face.raw.familyName() != f.familyName() || face.raw.styleName() != f.styleName()) return false;
        const QString text = qtext(gbk);
        const QList<quint32> glyphs = run.glyphs.glyphIndexes();
        if (glyphs.size() != text.size()) return false;
        std::string codes = "(";
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const std::uint16_t g = subset->add(glyphs[i]);
            if (g >= characters.size()) characters.resize(g + 1u, 0);
            // A glyph an ideograph shares with a radical stands for the ideograph.
            const char16_t c = text[i].unicode();
            if (characters[g] == 0 || (isIdeograph(c) && !isIdeograph(characters[g]))) characters[g] = c;
            glyphString(codes, g);
        }
        run.codes = codes + ") Tj\n";
        return true;
    }

    std::string toUnicode() const {
        std::string m =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        std::vector<std::size_t> mapped;
        for (std::size_t g = 1; g < characters.size(); ++g)
            if (characters[g]) mapped.push_back(g);
        for (std::size_t i = 0; i < mapped.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
            m += std::to_string(n) + " beginbfchar\n";
            for (std::size_t k = i; k < i + n; ++k) {
                m += '<';
                m += hex16(static_cast<unsigned>(mapped[k]));
                m += "> <";
                m += hex16(characters[mapped[k]]);
                m += ">\n";
            }
            m += "endbfchar\n";
        }
        return m + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    }
};

// The objects of the font: the composite font, its glyphs' font, their descriptor, the font file
// and the character map.
bool writeFont(PdfFile& pdf, const Font& font, const int objects[5]) {
    const TrueTypeSubset& subset = *font.subset;
    const TrueTypeSubset::File file = subset.fontFile();
    QString family = subset.font().familyName() + QLatin1Char('-') + subset.font().styleName();
    family.remove(QLatin1Char(' '));
    const std::string name = "/ACPSUB+" + family.toStdString();
    pdf.object(objects[0], "<< /Type /Font /Subtype /Type0 /BaseFont " + name +
                               " /Encoding /Identity-H /DescendantFonts [" + std::to_string(objects[1]) +
                               " 0 R] /ToUnicode " + std::to_string(objects[4]) + " 0 R >>");
    std::string widths = "[0 [";
    for (int g = 0; g < subset.glyphCount(); ++g)
        widths += std::to_string(subset.advance(static_cast<std::uint16_t>(g))) + ' ';
    widths += "]]";
    pdf.object(objects[1], "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name +
                               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                               " /FontDescriptor " +
                               std::to_string(objects[2]) + " 0 R /W " + widths +
                               " /CIDToGIDMap /Identity >>");
    pdf.object(objects[2], "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [" +
                               std::to_string(file.xMin) + ' ' + std::to_string(file.yMin) + ' ' +
                               std::to_string(file.xMax) + ' ' + std::to_string(file.yMax) +
                               "] /ItalicAngle 0 /Ascent " + std::to_string(file.ascent) + " /Descent " +
                               std::to_string(file.descent) + " /CapHeight " + std::to_string(file.ascent) +
                               " /StemV 80 /FontFile2 " + std::to_string(objects[3]) + " 0 R >>");
    return pdf.stream(objects[3], file.bytes.toStdString(),
                      " /Length1 " + std::to_string(file.bytes.size())) &&
           pdf.stream(objects[4], font.toUnicode());
}

}  // namespace

ReportPdf writeReportPdf(const PageModel& model, const std::string& path, const std::string& title,
                         const PageProgress& progress, Utf8& error) {
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    const double pxPerMm = kDpi / 25.4;
    GlyphRuns runs(&device);
    PdfFile pdf;
    if (!pdf.open(path)) {
        error = Utf8("cannot open the file for writing");
        return ReportPdf::Failed;
    }
    const int catalog = pdf.reserve(), pages = pdf.reserve(), info = pdf.reserve();
    int fontObjects[5];
    for (int& o : fontObjects) o = pdf.reserve();
    const PageSetup& setup = model.setup();
    const double width = setup.widthMm * kPointsPerMm, height = setup.heightMm * kPointsPerMm;
    std::string box;
    number(box, width);
    number(box, height);
    const std::string pageDictionary = "<< /Type /Page /Parent " + std::to_string(pages) +
                                       " 0 R /MediaBox [0 0 " + box + "] /Resources << /Font << /F1 " +
                                       std::to_string(fontObjects[0]) +
                                       " 0 R >> /ProcSet [/PDF /Text] >> /Contents ";
    Font font;
    std::string kids, content;
    const int count = model.pageCount();
    for (int p = 1; p <= count; ++p) {
        const Page page = model.page(p);
        content.clear();
        const std::vector<PageLine> lines = joinedLines(page.lines);
        if (!lines.empty()) {
            content += "q ";
            number(content, ruleWidthMm(pxPerMm) * kPointsPerMm);
            content += "w 2 J 0 G\n";
            for (const PageLine& l : lines) {
                number(content, l.x1 * kPointsPerMm);
                number(content, height - l.y1 * kPointsPerMm);
                content += "m ";
                number(content, l.x2 * kPointsPerMm);
                number(content, height - l.y2 * kPointsPerMm);
                content += "l\n";
            }
            content += "S Q\n";
        }
        // Each text from where the one before it began, its scale where it changes.
        content += "BT\n";
        const GlyphRuns::Face* face = nullptr;
        long long lineX = 0, lineY = 0, scale = 10000;
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            if (page.texts[i].text.empty()) continue;
            const TextPlacement at = placeText(page.texts, i, pxPerMm, runs, 1.0, &device);
            if (!at.run || (at.run->codes.empty() && !font.encode(*at.face, *at.run, page.texts[i].text)))
                return ReportPdf::NeedsLayout;
            if (at.face != face) {
                face = at.face;
                content += "/F1 ";
                number(content, face->raw.pixelSize() * kPointsPerPx);
                content += "Tf\n";
            }
            // In percent at two decimals: a long text stays within its box.
            if (const long long s = std::llround(at.squeeze * 10000); s != scale) {
                scale = s;
                scaled(content, scale, 2);
                content += "Tz ";
            }
            const long long x = hundredths(at.left * kPointsPerPx),
                            y = hundredths(height - at.baseline * kPointsPerPx);
            scaled(content, x - lineX, 2);
            scaled(content, y - lineY, 2);
            content += "Td ";
            lineX = x;
            lineY = y;
            content += at.run->codes;
        }
        content += "ET\n";
        const int object = pdf.reserve(), stream = pdf.reserve();
        pdf.object(object, pageDictionary + std::to_string(stream) + " 0 R >>");
        if (!pdf.stream(stream, content) || pdf.failed()) {
            error = Utf8("cannot write the PDF file");
            return ReportPdf::Failed;
        }
        kids += std::to_string(object) + " 0 R ";
        if (progress && !progress(p, count)) return ReportPdf::Stopped;
    }
    if (!font.subset) font.subset.emplace(runs.face(9).raw);
    pdf.object(catalog, "<< /Type /Catalog /Pages " + std::to_string(pages) + " 0 R >>");
    pdf.object(pages, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>");
    const std::string date =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString();
    pdf.object(info, "<< /Title " + pdfText(title) +
                         " /Creator (acp) /Producer (acp) /CreationDate (D:" + date + ") >>");
    if (!writeFont(pdf, font, fontObjects) || !pdf.finish(catalog, info)) {
        error = Utf8("cannot write the PDF file");
        return ReportPdf::Failed;
    }
    return ReportPdf::Written;
}

}  // namespace acp
