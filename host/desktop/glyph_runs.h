#pragma once
// Texts as runs of the glyphs their font maps each character to, measured once per text and font
// size and painted without a text layout: a long list repeats its dates, codes and names on every
// page, and laying each cell out again cost more than writing it. The glyphs are the character
// map's own, as unshaped painting gives them, so a PDF reader maps every glyph back to its character.
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

class QPaintDevice;

namespace acp {

class GlyphRuns {
  public:
    struct Run {
        QGlyphRun glyphs;   // positions from the origin on the baseline
        double width = 0;   // the advance of the whole text, device units
        std::string codes;  // the glyphs as a PDF report writer's string shows them, once written
    };
    struct Face {
        QFont font;    // for the texts its raw font cannot draw
        QRawFont raw;  // the font for `device`
        double ascent = 0, descent = 0;
        std::unordered_map<std::string, std::optional<Run>> runs;  // by GBK text
    };

    explicit GlyphRuns(QPaintDevice* device) : device_(device) {}

    // The face of `pointSize` on the device.
    Face& face(double pointSize);
    // `gbk` in `face`; nullopt when a character has no glyph of that font (the caller lays the text
    // out, letting the font fall back to another).
    std::optional<Run>& run(Face& face, const std::string& gbk);

  private:
    QPaintDevice* device_;
    std::map<double, Face> faces_;
};

}  // namespace acp
