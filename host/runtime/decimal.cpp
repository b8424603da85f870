/*
 * Carries out decimal arithmetic on integer mantissas. Sums, differences, products and rescalings
 * are worked out in 128 bits and narrowed again by exact, the one place that turns a result too
 * large for 64 bits into the overflow state. Operands are tested for overflow before their
 * mantissas are used, because an overflow reports 0 units at scale 0 and would otherwise count as
 * zero. Parsing builds the mantissa digit by digit, and division leaves the decimal world for a
 * double.
 */
#include "host/runtime/decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace acp {
namespace {

// Wide enough for any two mantissas at any scale, and for their product.
using Wide = __int128;

// `v` at `scale` places, or the overflow when no mantissa holds it.
Decimal exact(Wide v, int scale) {
    // The bounds are symmetric: INT64_MIN is refused too, because the constructor reads it as the
    // overflow.
    if (v > INT64_MAX || v < -INT64_MAX) return Decimal::overflow();
    return Decimal(static_cast<std::int64_t>(v), scale);
}

// Both operands at the larger scale.
std::pair<Wide, Wide> aligned(Decimal a, Decimal b, int& scale) {
    // 1.5 and 0.25 become 150 and 25 at scale 2. The factor is at most 10^6, so a widened mantissa
    // has ample room.
    scale = std::max(a.scale(), b.scale());
    return {Wide(a.units()) * Decimal::kPow10[scale - a.scale()],
            Wide(b.units()) * Decimal::kPow10[scale - b.scale()]};
}

// v / 10^places, rounding half away from zero.
Wide droppedHalfAway(Wide v, int places) {
    const Wide div = Decimal::kPow10[places];
    Wide q = v / div;
    const Wide r = v % div;
    // Division truncates toward zero and the remainder takes the sign of v, hence the two signs
    // here. Dropping one place from -125 gives q = -12 and r = -5; 5 * 2 reaches 10, so q becomes
    // -13.
    if ((r < 0 ? -r : r) * 2 >= div) q += v < 0 ? -1 : 1;
    return q;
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
                // The first dropped digit alone decides the rounding; later ones are still read,
                // so that a stray character among them fails the parse.
                if (extra < 0) extra = c - '0';
                continue;
            }
            // Tested before the multiplication, leaving room for the largest next digit.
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
    // A lone sign or point has no digits, and trailing text such as "12abc" leaves i short of the
    // end; both give nullopt.
    if (!digits || i != text.size()) return std::nullopt;
    // Cannot overflow, as the guard in the loop keeps units below INT64_MAX. The sign is applied
    // afterwards, so -0.1234565 rounds away from zero to -0.123457.
    if (extra >= 5) ++units;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::rescaledHalfAwayOrOverflow(int scale) const {
    if (isOverflow()) return *this;
    if (scale >= scale_) return exact(Wide(units_) * Decimal::kPow10[scale - scale_], scale);
    return exact(droppedHalfAway(units_, scale_ - scale), scale);
}

double Decimal::toDouble() const {
    if (isOverflow()) return std::numeric_limits<double>::quiet_NaN();
    return static_cast<double>(units_) / static_cast<double>(Decimal::kPow10[scale_]);
}

std::string Decimal::toString() const {
    if (isOverflow()) return "overflow";
    // Built from the end so no insert is needed.
    std::uint64_t magnitude =
        units_ < 0 ? 0 - static_cast<std::uint64_t>(units_) : static_cast<std::uint64_t>(units_);
    char buf[32];
    char* p = buf + sizeof buf;
    int places = 0;
    // Runs until a digit stands before the point: -5 at scale 2 writes 5, 0, the point and 0 from
    // the right, then the sign, giving "-0.05".
    do {
        if (scale_ > 0 && places == scale_) *--p = '.';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++places;
    } while (magnitude > 0 || places <= scale_);
    if (units_ < 0) *--p = '-';
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

Decimal addOrOverflow(Decimal a, Decimal b) {
    if (a.isOverflow() || b.isOverflow()) return Decimal::overflow();
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return exact(x + y, scale);
}

Decimal subtractOrOverflow(Decimal a, Decimal b) {
    if (a.isOverflow() || b.isOverflow()) return Decimal::overflow();
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return exact(x - y, scale);
}

Decimal multiplyHalfAwayOrOverflow(Decimal a, Decimal b) {
    if (a.isOverflow() || b.isOverflow()) return Decimal::overflow();
    const Wide product = Wide(a.units()) * b.units();  // at most 2 * 63 bits
    const int scale = a.scale() + b.scale();
    if (scale <= Decimal::kMaxScale) return exact(product, scale);
    // Two factors of scale 4 give scale 8, so two places are dropped. The product is rounded
    // before exact tests its size, so it may exceed 64 bits until then.
    return exact(droppedHalfAway(product, scale - Decimal::kMaxScale), Decimal::kMaxScale);
}

std::optional<double> divide(Decimal a, Decimal b) {
    if (b.isZero() || a.isOverflow() || b.isOverflow()) return std::nullopt;
    int scale;
    auto [x, y] = aligned(a, b, scale);
    // At a common scale the powers of ten cancel: 1.5 / 0.25 is 150 / 25, which is 6.
    return static_cast<double>(x) / static_cast<double>(y);
}

std::strong_ordering operator<=>(Decimal a, Decimal b) {
    // The flags are compared in reverse order so that an overflow sorts below a number; two
    // overflows compare equal.
    if (a.isOverflow() || b.isOverflow()) return b.isOverflow() <=> a.isOverflow();
    int scale;
    auto [x, y] = aligned(a, b, scale);
    return x <=> y;
}

}  // namespace acp
