#pragma once
// A PDF reader learns which character a glyph stands for from the file's character maps (ToUnicode).
// Qt's PDF writer names there, for each glyph, the lowest code point the font maps to it; a CJK font
// shares its glyphs of many ideographs with the radicals below them (日 with ⽇, 页 with ⻚), so the
// reader's search for 日期 or 页 would find nothing and a copy would paste radicals.
#include <QString>

class QFont;

namespace acp {

// Makes the character maps of the PDF file at `path` name the ideograph where they name a radical
// that `font` draws with the same glyph. Rewritten in place, byte for byte the same length, so the
// file's cross-reference offsets stay right. False when the file cannot be opened for it.
bool nameIdeographsInCharacterMaps(const QString& path, const QFont& font);

}  // namespace acp
