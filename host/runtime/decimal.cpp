#include "host/runtime/decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace acp {
namespace {

// Wide enough for any two units at any scale: results beyond the mantissa's range saturate rather
// than wrap, so an absurd amount can never turn into a small or negative one.
using Wide = __int128;

std::int64_t saturated(Wide v) {
    if (v > INT64_MAX) return INT64_MAX;
    if (v < -INT64_MAX) return -INT64_MAX;  // so that negating stays in range
    return static_cast<std::int64_t>(v);
}

// A sum or difference: places are dropped (rounding half away from zero) before the magnitude is
// lost, and only what fits at no places saturates.
Decimal fitted(Wide v, int scale) {
    while (scale > 0 && (v > INT64_MAX || v < -INT64_MAX)) {
        v = (v + (v < 0 ? -5 : 5)) / 10;
        --scale;
    }
    return Decimal(saturated(v), scale);
}

// Both operands at the larger scale.
std::pair<Wide, Wide> aligned(Decimal a, Decimal b, int& scale) {
    scale = std::max(a.scale(), b.scale());
    return {Wide(a.units()) * Decimal::kPow10[scale - a.scale()],
            Wide(b.units()) * Decimal::kPow10[scale - b.scale()]};
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::int64_t units = 0;
    int scale = 0;
    bool digits = false, point = false;
    int extra = -1;  // first dropped digit beyond kMaxScale, for rounding
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point && scale == kMaxScale) {
                if (extra < 0) extra = c - '0';
                continue;
            }
            if (units > (INT64_MAX - 9) / 10) return std::nullopt;  // too large to hold
            units = units * 10 + (c - '0');
            if (point) ++scale;
        } else if (c == ',' && !point) {
            continue;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    skipBlanks();
    if (!digits || i != text.size()) return std::nullopt;
    if (extra >= 5) ++units;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::rescaled(int scale) const {
    if (scale >= scale_) return Decimal(saturated(Wide(units_) * Decimal::kPow10[scale - scale_]), scale);
    std::int64_t div = Decimal::kPow10[scale_ - scale];
    std::int64_t q = units_ / div, r = units_ % div;
    if (std::llabs(r) * 2 >= div) q += units_ < 0 ? -1 : 1;
    return Decimal(q, scale);
}

double Decimal::toDouble() const {
    return static_cast<double>(units_) / static_cast<double>(Decimal::kPow10[scale_]);
}

std::string Decimal::toString() const {
    // Built from the end so no insert is needed.
    std::uint64_t magnitude =
        units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    char buf[32];
    char* p = buf + sizeof buf;
    int places = 0;
    do {
        if (scale_ > 0 && places == scale_) *--p = '.';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++places;
    } while (magnitude > 0 || places <= scale_);
    if (units_ < 0) *--p = '-';
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

Decimal operator+(Decimal a, Decimal b) {
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return fitted(x + y, scale);
}

Decimal operator-(Decimal a, Decimal b) {
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return fitted(x - y, scale);
}

std::optional<double> divide(Decimal a, Decimal b) {
    if (b.isZero()) return std::nullopt;
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return static_cast<double>(x) / static_cast<double>(y);
}

std::strong_ordering operator<=>(Decimal a, Decimal b) {
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return x <=> y;
}

}  // namespace acp
