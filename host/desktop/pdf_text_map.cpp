/*
 * Patches the ToUnicode maps of a finished PDF through a writable memory mapping. The font is
 * first asked which glyphs its ideographs share with the code points below them, which gives a
 * table from radical to ideograph. The file is then searched for each stretch from begincmap to
 * endcmap, and a small tokenizer walks it, overwriting four hex digits wherever the table has an
 * entry. The maps must lie in the file uncompressed, since a compressed stream shows no begincmap
 * to find.
 */
#include "host/desktop/pdf_text_map.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace acp {

namespace {

constexpr char16_t kFirstIdeograph = 0x4E00, kLastIdeograph = 0x9FFF;
constexpr char16_t kFirstRadical = 0x2E80;  // radicals, strokes, symbols and extension A lie between

using Folding = std::unordered_map<char16_t, char16_t>;

// Both ends are included, and position i of the string is first + i, which the callers use to get
// back from a glyph's index to its code point. The counter is wider than char16_t so that it can
// pass the last value without wrapping.
QString codeRange(char16_t first, char16_t last) {
    QString s;
    s.reserve(last - first + 1);
    for (char32_t c = first; c <= last; ++c) s.append(QChar(static_cast<char16_t>(c)));
    return s;
}

// Each code point below the ideographs that `font` draws with an ideograph's glyph, to that ideograph.
Folding radicalsSharingGlyphs(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    std::unordered_map<quint32, char16_t> ideographOf;
    const QList<quint32> ideographs = raw.glyphIndexesForString(codeRange(kFirstIdeograph, kLastIdeograph));
    // Glyph 0 means the font lacks the character; without the test, everything it lacks would
    // count as sharing a glyph. Of two ideographs on one glyph, emplace keeps the lower.
    for (qsizetype i = 0; i < ideographs.size(); ++i)
        if (ideographs[i]) ideographOf.emplace(ideographs[i], static_cast<char16_t>(kFirstIdeograph + i));
    Folding folding;
    const QList<quint32> below = raw.glyphIndexesForString(codeRange(kFirstRadical, kFirstIdeograph - 1));
    // With i = 0xC7 the code point is 0x2E80 + 0xC7 = 0x2F47 (⽇); if its glyph is also that of
    // 0x65E5 (日), the table gets 0x2F47 -> 0x65E5.
    for (qsizetype i = 0; i < below.size(); ++i) {
        auto it = below[i] ? ideographOf.find(below[i]) : ideographOf.end();
        if (it != ideographOf.end()) folding.emplace(static_cast<char16_t>(kFirstRadical + i), it->second);
    }
    return folding;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A destination <XXXX> (one UTF-16 unit, four digits) that names a radical names its ideograph.
void fold(char* digits, std::size_t length, const Folding& folding) {
    // Destinations of several UTF-16 units, such as a ligature's, stay as they are.
    if (length != 4) return;
    char16_t code = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int d = hexDigit(digits[i]);
        if (d < 0) return;
        code = static_cast<char16_t>(code * 16 + d);
    }
    auto it = folding.find(code);
    if (it == folding.end()) return;
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Highest digit first: 0x65E5 turns 2F47 into 65E5. No terminator is written, as the buffer is
    // the file itself.
    for (int i = 3; i >= 0; --i) digits[3 - i] = kHex[(it->second >> (4 * i)) & 0xF];
}

// One CMap, from "begincmap" to "endcmap": the destinations of its bfchar pairs (<glyph> <code>) and
// bfrange entries (<first> <last> [<code> ...], or <first> <last> <code> where only a single glyph's
// can change without shifting its neighbours').
void foldCharacterMap(char* p, char* end, const Folding& folding) {
    enum class Section { None, Chars, Ranges } section = Section::None;
    int token = 0;  // hex strings seen in the current entry
    bool inArray = false;
    // Both point at digits inside the mapped file and are set before the third string of a range
    // entry is reached.
    char* first = nullptr;
    char* last = nullptr;
    while (p < end) {
        if (*p == '<') {
            char* close = static_cast<char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
            if (!close) return;
            char* digits = p + 1;
            const auto length = static_cast<std::size_t>(close - digits);
            if (section == Section::Chars) {
                // Glyph and code alternate: in <0012> <2F47> only the second is folded, as
                // changing the first would describe another glyph.
                if (token++ % 2 == 1) fold(digits, length, folding);
            } else if (section == Section::Ranges) {
                if (inArray) {
                    fold(digits, length, folding);
                } else if (token == 0) {
                    first = digits;
                    ++token;
                } else if (token == 1) {
                    last = digits;
                    ++token;
                } else {
                    // <0012> <0012> <2F47> names one glyph and is folded; <0012> <0014> <2F47>
                    // counts up from 2F47 over three glyphs and stays.
                    if (length == 4 && std::memcmp(first, last, 4) == 0) fold(digits, length, folding);
                    token = 0;
                }
            }
            p = close + 1;
            continue;
        }
        if (*p == '[') {
            inArray = true;
        } else if (*p == ']') {
            inArray = false;
            token = 0;
        } else if (std::isalpha(static_cast<unsigned char>(*p))) {
            char* word = p;
            while (p < end && std::isalpha(static_cast<unsigned char>(*p))) ++p;
            const std::string_view w(word, static_cast<std::size_t>(p - word));
            if (w == "beginbfchar") section = Section::Chars;
            if (w == "beginbfrange") section = Section::Ranges;
            if (w == "endbfchar" || w == "endbfrange") section = Section::None;
            // Any word starts a new entry, so a count left over from one section cannot shift the
            // next.
            token = 0;
            continue;
        }
        ++p;
    }
}

}  // namespace

bool nameIdeographsInCharacterMaps(const QString& path, const QFont& font) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return false;
    const qint64 size = file.size();
    // An empty file has nothing to map into memory and no character maps to change, which counts
    // as success.
    if (size == 0) return true;
    uchar* data = file.map(0, size);
    if (!data) return false;
    const Folding folding = radicalsSharingGlyphs(font);
    char* p = reinterpret_cast<char*>(data);
    char* const end = p + size;
    static constexpr std::string_view kBegin = "begincmap", kEnd = "endcmap";
    // The data is binary and has no terminator, so each search is bounded by the end of the file.
    // A begincmap without its endcmap ends the scan.
    while (true) {
        auto* begin =
            static_cast<char*>(memmem(p, static_cast<std::size_t>(end - p), kBegin.data(), kBegin.size()));
        if (!begin) break;
        begin += kBegin.size();
        auto* stop = static_cast<char*>(
            memmem(begin, static_cast<std::size_t>(end - begin), kEnd.data(), kEnd.size()));
        if (!stop) break;
        foldCharacterMap(begin, stop, folding);
        p = stop + kEnd.size();
    }
    return file.unmap(data);
}

}  // namespace acp
