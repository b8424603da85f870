#pragma once
// The glyphs a document uses, as a TrueType font of their own to embed in it: each glyph's outline
// (the font's cubic curves as quadratic ones within half a unit) and advance, numbered in the order
// the document first uses them (0 is the empty glyph every font begins with).
#include <QByteArray>
#include <QRawFont>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace acp {

class TrueTypeSubset {
  public:
    explicit TrueTypeSubset(const QRawFont& font);

    // The subset's number for the font's glyph `glyph`, added on its first use.
    std::uint16_t add(quint32 glyph);
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }
    // A glyph's advance in thousandths of the em, as a PDF font's widths give it.
    int advance(std::uint16_t subsetGlyph) const { return advances_[subsetGlyph]; }
    const QRawFont& font() const { return font_; }
    // The font file (tables head, hhea, maxp, hmtx, loca, glyf and post) with the bounding box of its
    // glyphs and its ascent and descent, in thousandths of the em.
    struct File {
        QByteArray bytes;
        int xMin = 0, yMin = 0, xMax = 0, yMax = 0, ascent = 0, descent = 0;
    };
    File fontFile() const;

  private:
    QRawFont font_;  // at one pixel a unit
    std::vector<quint32> glyphs_;
    std::vector<int> units_;     // advances in font units
    std::vector<int> advances_;  // in thousandths of the em
    std::unordered_map<quint32, std::uint16_t> numbers_;
};

}  // namespace acp
