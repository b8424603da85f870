/*
 * Builds a small TrueType file from the glyphs a document uses. add() hands out subset numbers and
 * records advances; fontFile() later walks the glyphs in that order, turns each Qt path into
 * quadratic contours, encodes them and wraps the tables in a directory with checksums. The font is
 * held at one pixel per font unit, so Qt's coordinates can be rounded straight to font units.
 * Tables are collected in memory first, because their headers need totals known only after the
 * last glyph.
 */
#include "host/desktop/truetype_subset.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <string>

namespace acp {

namespace {

// Big-endian writing of the font's tables.
struct Bytes {
    std::string b;
    void u8(unsigned v) { b.push_back(static_cast<char>(v & 0xFF)); }
    // The high byte goes first: 0x0102 is appended as 01 02.
    void u16(unsigned v) {
        u8(v >> 8);
        u8(v);
    }
    void i16(int v) { u16(static_cast<unsigned>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)))); }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v & 0xFFFF);
    }
    void pad4() {
        while (b.size() % 4) u8(0);
    }
};

// Adds the table as big-endian 32-bit words, wrapping on overflow. Missing tail bytes count as
// zero, so padding does not alter the sum: 01 02 03 04 05 gives 0x01020304 + 0x05000000 =
// 0x06020304.
std::uint32_t checksum(const std::string& table) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? static_cast<unsigned char>(table[i + k]) : 0u);
        sum += word;
    }
    return sum;
}

struct Point {
    int x, y;
    bool on;
};

// The box also takes in control points and stays all zero without contours.
struct Outline {
    std::vector<std::vector<Point>> contours;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int points() const {
        int n = 0;
        for (const auto& c : contours) n += static_cast<int>(c.size());
        return n;
    }
};

// The path (y down, a unit a pixel) as TrueType contours (y up): each cubic segment split into
// pieces whose quadratic, through the control point both ends' tangents meet near, stays within half
// a unit of it.
Outline outlineOf(const QPainterPath& path) {
    Outline o;
    auto point = [](double x, double y, bool on) {
        return Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(-y)), on};
    };
    QPointF last;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            o.contours.emplace_back();
            o.contours.back().push_back(point(e.x, e.y, true));
            last = e;
            continue;
        }
        if (o.contours.empty()) continue;
        std::vector<Point>& c = o.contours.back();
        if (e.type == QPainterPath::LineToElement) {
            c.push_back(point(e.x, e.y, true));
            last = e;
            continue;
        }
        // Qt stores a cubic as three elements: first control point, second control point, end. An
        // incomplete one is skipped.
        if (e.type != QPainterPath::CurveToElement || i + 2 >= path.elementCount()) continue;
        const QPointF p0 = last, c1 = path.elementAt(i), c2 = path.elementAt(i + 1),
                      p3 = path.elementAt(i + 2);
        i += 2;
        // The cubic's third difference: zero when the curve is already a quadratic, and otherwise
        // proportional to the error of replacing it by one.
        const QPointF d = p3 - 3 * c2 + 3 * c1 - p0;
        const double error = std::sqrt(d.x() * d.x() + d.y() * d.y()) * std::sqrt(3.0) / 36;
        // Splitting into n pieces divides the error by n cubed, hence the cube root. A length of d
        // of 600 gives an error of 28.9, and 28.9 / 0.5 has a cube root of 3.87, so 4 pieces. The
        // cap of 16 keeps within half a unit for errors up to 2048.
        const int pieces = std::clamp(static_cast<int>(std::ceil(std::cbrt(error / 0.5))), 1, 16);
        auto at = [&](double t) {
            const double u = 1 - t;
            return u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p3;
        };
        auto slope = [&](double t) {
            const double u = 1 - t;
            return 3 * u * u * (c1 - p0) + 6 * u * t * (c2 - c1) + 3 * t * t * (p3 - c2);
        };
        for (int k = 0; k < pieces; ++k) {
            const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
            // A Bézier control point lies a third of the end's derivative away from that end,
            // scaled to the piece's share of t.
            const double h = (t1 - t0) / 3;
            // The piece as a cubic of its own, then the quadratic of the midpoint rule.
            const QPointF q0 = at(t0), q3 = at(t1), q1 = q0 + h * slope(t0), q2 = q3 - h * slope(t1);
            // Averages the control points each end suggests, (3 * q1 - q0) / 2 and (3 * q2 - q3) /
            // 2.
            const QPointF control = (3 * (q1 + q2) - q0 - q3) / 4;
            c.push_back(point(control.x(), control.y(), false));
            c.push_back(point(q3.x(), q3.y(), true));
        }
        last = p3;
    }
    for (auto& c : o.contours) {
        // A closed path repeats its first point at the end; a contour closes by itself.
        if (c.size() > 1 && c.back().on && c.back().x == c.front().x && c.back().y == c.front().y)
            c.pop_back();
    }
    // A lone point encloses nothing; a glyph left without contours is written as empty.
    std::erase_if(o.contours, [](const std::vector<Point>& c) { return c.size() < 2; });
    bool first = true;
    for (const auto& c : o.contours)
        for (const Point& p : c) {
            // Starting from the first point rather than 0 keeps a glyph spanning 50 to 400 from
            // getting an xMin of 0.
            o.xMin = first ? p.x : std::min(o.xMin, p.x);
            o.yMin = first ? p.y : std::min(o.yMin, p.y);
            o.xMax = first ? p.x : std::max(o.xMax, p.x);
            o.yMax = first ? p.y : std::max(o.yMax, p.y);
            first = false;
        }
    return o;
}

// A simple glyph: its contours' end points, no instructions, flags and coordinates as deltas (a
// byte where the step is under 256 units).
std::string glyphData(const Outline& o) {
    // No bytes at all: two equal loca offsets mark an empty glyph.
    if (o.contours.empty()) return {};
    Bytes g;
    g.i16(static_cast<int>(o.contours.size()));
    g.i16(o.xMin);
    g.i16(o.yMin);
    g.i16(o.xMax);
    g.i16(o.yMax);
    // Starting at -1 gives the index of each contour's last point: contours of 4 and 3 points give
    // 3 and 6.
    int end = -1;
    for (const auto& c : o.contours) g.u16(static_cast<unsigned>(end += static_cast<int>(c.size())));
    g.u16(0);
    // Kept apart because the format wants all flags, then all x steps, then all y steps.
    Bytes xs, ys;
    int x = 0, y = 0;
    for (const auto& c : o.contours)
        for (const Point& p : c) {
            unsigned flag = p.on ? 0x01 : 0;
            const int dx = p.x - x, dy = p.y - y;
            if (std::abs(dx) < 256) {
                // Bit 0x02 means a one-byte x step, with 0x10 as its plus sign: -5 is flag 0x02
                // and byte 5. For a two-byte step 0x10 would mean "x unchanged", so it stays
                // clear. Bits 0x04 and 0x20 do the same for y.
                flag |= 0x02 | (dx >= 0 ? 0x10 : 0);
                xs.u8(static_cast<unsigned>(std::abs(dx)));
            } else {
                xs.i16(dx);
            }
            if (std::abs(dy) < 256) {
                flag |= 0x04 | (dy >= 0 ? 0x20 : 0);
                ys.u8(static_cast<unsigned>(std::abs(dy)));
            } else {
                ys.i16(dy);
            }
            g.u8(flag);
            // Steps run on from one contour to the next, so the position is not reset between
            // them.
            x = p.x;
            y = p.y;
        }
    g.b += xs.b;
    g.b += ys.b;
    g.pad4();
    return g.b;
}

}  // namespace

TrueTypeSubset::TrueTypeSubset(const QRawFont& font) : font_(font) {
    // Must precede add(), which measures advances at this size.
    font_.setPixelSize(font_.unitsPerEm());
    add(0);
}

// The next number is the current glyph count: after glyph 0, font glyph 57 gets 1, glyph 12 gets
// 2, and 57 again returns 1. The three vectors grow together and are indexed by this number.
std::uint16_t TrueTypeSubset::add(quint32 glyph) {
    auto [it, added] = numbers_.try_emplace(glyph, static_cast<std::uint16_t>(glyphs_.size()));
    if (added) {
        glyphs_.push_back(glyph);
        const double a = font_.advancesForGlyphIndexes(QList<quint32>{glyph}).value(0).x();
        units_.push_back(static_cast<int>(std::lround(a)));
        advances_.push_back(static_cast<int>(std::lround(a * 1000 / font_.unitsPerEm())));
    }
    return it->second;
}

TrueTypeSubset::File TrueTypeSubset::fontFile() const {
    const auto n = static_cast<unsigned>(glyphs_.size());
    const int unitsPerEm = static_cast<int>(std::lround(font_.unitsPerEm()));
    Bytes glyf, loca, hmtx;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0, maxPoints = 0, maxContours = 0, advanceMax = 0;
    int minLeft = 0, minRight = 0, maxExtent = 0;
    bool first = true;
    for (unsigned i = 0; i < n; ++i) {
        // Each offset is taken before its glyph is appended, and one more follows the loop, so a
        // glyph's length is the difference of neighbours.
        loca.u32(static_cast<std::uint32_t>(glyf.b.size()));
        // Glyph 0 is written without an outline, but keeps its advance.
        const Outline o = i == 0 ? Outline{} : outlineOf(font_.pathForGlyph(glyphs_[i]));
        glyf.b += glyphData(o);
        const int advance = units_[i];
        hmtx.u16(static_cast<unsigned>(std::max(0, advance)));
        hmtx.i16(o.xMin);
        advanceMax = std::max(advanceMax, advance);
        // Empty glyphs have their loca and hmtx entries by now, but must not pull the extremes
        // towards 0.
        if (o.contours.empty()) continue;
        maxPoints = std::max(maxPoints, o.points());
        maxContours = std::max(maxContours, static_cast<int>(o.contours.size()));
        xMin = first ? o.xMin : std::min(xMin, o.xMin);
        yMin = first ? o.yMin : std::min(yMin, o.yMin);
        xMax = first ? o.xMax : std::max(xMax, o.xMax);
        yMax = first ? o.yMax : std::max(yMax, o.yMax);
        minLeft = first ? o.xMin : std::min(minLeft, o.xMin);
        minRight = first ? advance - o.xMax : std::min(minRight, advance - o.xMax);
        maxExtent = first ? o.xMax : std::max(maxExtent, o.xMax);
        first = false;
    }
    loca.u32(static_cast<std::uint32_t>(glyf.b.size()));

    Bytes head;
    head.u32(0x00010000);
    head.u32(0x00010000);
    head.u32(0);  // the file's checksum adjustment, set below
    head.u32(0x5F0F3CF5);
    head.u16(0x000B);  // baseline and left side bearing at 0, integer scaling
    head.u16(static_cast<unsigned>(unitsPerEm));
    for (int k = 0; k < 4; ++k) head.u32(0);  // created and modified: unknown
    head.i16(xMin);
    head.i16(yMin);
    head.i16(xMax);
    head.i16(yMax);
    head.u16(0);
    head.u16(8);
    head.i16(2);
    head.i16(1);  // long offsets in loca
    head.i16(0);

    Bytes hhea;
    hhea.u32(0x00010000);
    hhea.i16(static_cast<int>(std::lround(font_.ascent())));
    // Qt gives the descent as a positive distance; hhea wants it negative, below the baseline.
    hhea.i16(-static_cast<int>(std::lround(font_.descent())));
    hhea.i16(static_cast<int>(std::lround(font_.leading())));
    hhea.u16(static_cast<unsigned>(advanceMax));
    hhea.i16(minLeft);
    hhea.i16(minRight);
    hhea.i16(maxExtent);
    hhea.i16(1);
    hhea.i16(0);
    hhea.i16(0);
    for (int k = 0; k < 5; ++k) hhea.i16(0);
    hhea.u16(n);

    Bytes maxp;
    maxp.u32(0x00010000);
    maxp.u16(n);
    maxp.u16(static_cast<unsigned>(maxPoints));
    maxp.u16(static_cast<unsigned>(maxContours));
    maxp.u16(0);
    maxp.u16(0);
    maxp.u16(2);
    for (int k = 0; k < 8; ++k) maxp.u16(0);

    Bytes post;
    post.u32(0x00030000);
    for (int k = 0; k < 7; ++k) post.u32(0);

    // Tags stay in ascending order, as the directory requires, and kTables must match their count.
    const std::pair<const char*, const std::string*> tables[] = {
        {"glyf", &glyf.b}, {"head", &head.b}, {"hhea", &hhea.b}, {"hmtx", &hmtx.b},
        {"loca", &loca.b}, {"maxp", &maxp.b}, {"post", &post.b},
    };
    constexpr unsigned kTables = 7;
    Bytes file;
    file.u32(0x00010000);
    file.u16(kTables);
    file.u16(64);  // search range: the largest power of two of tables, times 16
    file.u16(2);
    file.u16(kTables * 16 - 64);
    // Data begins after the 12-byte header and seven 16-byte entries, at 124.
    std::uint32_t offset = 12 + kTables * 16;
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) {
        file.b.append(tag, 4);
        file.u32(checksum(*data));
        file.u32(offset);
        file.u32(static_cast<std::uint32_t>(data->size()));
        if (std::string(tag) == "head") headAt = offset;
        // Rounds up as pad4() does below, 53 to 56; the two must agree or the offsets miss their
        // tables.
        offset += static_cast<std::uint32_t>((data->size() + 3) / 4 * 4);
    }
    for (const auto& [tag, data] : tables) {
        file.b += *data;
        file.pad4();
    }
    // Summed while the field in head is still zero, so that the finished file adds up to the fixed
    // constant. The field sits 8 bytes into head, after two 32-bit values.
    const std::uint32_t adjustment = 0xB1B0AFBA - checksum(file.b);
    for (int k = 0; k < 4; ++k)
        file.b[headAt + 8 + k] = static_cast<char>((adjustment >> (24 - 8 * k)) & 0xFF);
    File out;
    out.bytes = QByteArray(file.b.data(), static_cast<qsizetype>(file.b.size()));
    auto thousandths = [&](double units) { return static_cast<int>(std::lround(units * 1000 / unitsPerEm)); };
    out.xMin = thousandths(xMin);
    out.yMin = thousandths(yMin);
    out.xMax = thousandths(xMax);
    out.yMax = thousandths(yMax);
    out.ascent = thousandths(font_.ascent());
    out.descent = -thousandths(font_.descent());
    return out;
}

}  // namespace acp
