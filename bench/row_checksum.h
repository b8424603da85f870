#pragma once
// The rows of an inquiry reduced to a count and a checksum that does not depend on their order, so
// that the window's rows and the bare side's can be compared every round. A row's cells are taken
// in the result's column order as numbers: texts by a hash of their bytes, amounts in hundredths,
// dates as yyyymmddhhmmss, nulls as one marker.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"

namespace acp::bench {

inline std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Eight bytes at a time: the keys of the bare side's tables and the checksum's texts.
inline std::uint64_t hashBytes(const char* p, std::size_t n) {
    std::uint64_t h = 0x243f6a8885a308d3ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return mix64(h ^ w);
}

// 'yyyy-mm-dd[ hh:mm[:ss]]' as yyyymmddhhmmss; -1 for a text too short to be a date.
inline std::int64_t packedDate(const char* t, std::size_t n) {
    if (n < 10) return -1;
    auto digits = [t](std::size_t at, std::size_t width) {
        std::int64_t v = 0;
        for (std::size_t i = at; i < at + width; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    std::int64_t v = digits(0, 4) * 10000 + digits(5, 2) * 100 + digits(8, 2);
    v = v * 100 + (n >= 13 ? digits(11, 2) : 0);
    v = v * 100 + (n >= 16 ? digits(14, 2) : 0);
    return v * 100 + (n >= 19 ? digits(17, 2) : 0);
}

struct RowHash {
    std::uint64_t h = 0x13198a2e03707344ull;
    void number(std::int64_t v) { h = mix64(h ^ static_cast<std::uint64_t>(v)) + 0x9e3779b97f4a7c15ull; }
    void text(const char* p, std::size_t n) { number(static_cast<std::int64_t>(hashBytes(p, n))); }
    void text(const std::string& s) { text(s.data(), s.size()); }
    void null() { number(INT64_MIN + 7); }
};

struct RowSum {
    long rows = 0;
    std::uint64_t sum = 0;
    void add(const RowHash& row) {
        ++rows;
        sum += row.h;
    }
    bool operator==(const RowSum&) const = default;
    std::string text() const { return std::to_string(rows) + " rows, checksum " + std::to_string(sum); }
};

// The window's rows as held by its data view, every result column but those named in `skip` (a
// label the window sets from another column, say).
inline RowSum checksum(const DataView& view, const std::vector<std::string>& skip = {}) {
    std::vector<std::string> columns;
    for (const auto& c : view.view()->def.columns)
        if (std::find(skip.begin(), skip.end(), c.name) == skip.end()) columns.push_back(c.name);
    RowSum out;
    for (long r = 1; r <= view.rowCount(); ++r) {
        RowHash h;
        for (const std::string& c : columns) {
            const Value v = view.getItem(r, c);
            if (v.isText()) {
                h.text(v.text());
            } else if (v.isDecimal()) {
                h.number(v.decimal().rescaledHalfAwayOrOverflow(2).units());
            } else if (v.isLong()) {
                h.number(v.integer());
            } else if (v.isDateTime()) {
                const DateTime& d = v.dateTime();
                h.number(((((d.year * 100LL + d.month) * 100 + d.day) * 100 + d.hour) * 100 + d.minute) *
                             100 +
                         d.second);
            } else if (v.isNull()) {
                h.null();
            } else {
                h.number(static_cast<std::int64_t>(v.number() * 100));
            }
        }
        out.add(h);
    }
    return out;
}

}  // namespace acp::bench
