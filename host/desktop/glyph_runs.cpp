#include "host/desktop/glyph_runs.h"

#include <QList>
#include <QPointF>
#include <algorithm>

#include "host/desktop/page_paint.h"
#include "host/desktop/qt_text.h"

namespace acp {

namespace {

// Texts kept per face: a list's document numbers are all different, so the store is emptied when it
// is this full rather than grow with the list.
constexpr std::size_t kRunsKept = 20000;

}  // namespace

GlyphRuns::Face& GlyphRuns::face(double pointSize) {
    auto [it, added] = faces_.try_emplace(pointSize);
    Face& f = it->second;
    if (added) {
        f.font = QFont(printFont(pointSize), device_);
        f.raw = QRawFont::fromFont(f.font);
        f.ascent = f.raw.ascent();
        f.descent = f.raw.descent();
    }
    return f;
}

std::optional<GlyphRuns::Run>& GlyphRuns::run(Face& face, const std::string& gbk) {
    if (auto it = face.runs.find(gbk); it != face.runs.end()) return it->second;
    if (face.runs.size() >= kRunsKept) face.runs.clear();
    std::optional<Run>& out = face.runs[gbk];
    if (!face.raw.isValid()) return out;
    const QList<quint32> glyphs = face.raw.glyphIndexesForString(qtext(gbk));
    if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end()) return out;
    const QList<QPointF> advances = face.raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(advances.size());
    double x = 0;
    for (const QPointF& a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x();
    }
    Run r;
    r.glyphs.setRawFont(face.raw);
    r.glyphs.setGlyphIndexes(glyphs);
    r.glyphs.setPositions(positions);
    r.width = x;
    out = std::move(r);
    return out;
}

}  // namespace acp
