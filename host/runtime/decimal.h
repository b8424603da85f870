#pragma once
// Exact fixed-point decimal: an integer mantissa and a number of decimal places (0..6), or the
// overflow state, the result of an operation whose exact value no mantissa holds. Every operation
// on an overflow gives an overflow again and it shows as 溢出, never as a figure: a saturated or
// wrapped total would be a plausible wrong one. Every money operation is here, each with its
// rounding and its overflow named; money never passes through a double, and rates are computed as
// doubles by dividing two decimals.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace acp {

class Decimal {
  public:
    static constexpr int kMaxScale = 6;
    // 10 to the power of each scale: the factor between a mantissa and the next scales.
    static constexpr std::int64_t kPow10[kMaxScale + 1] = {1, 10, 100, 1000, 10000, 100000, 1000000};

    constexpr Decimal() = default;
    // The lowest mantissa has no opposite: it is the overflow, as every mantissa an operation gives
    // lies within ±INT64_MAX.
    constexpr Decimal(std::int64_t units, int scale)
        : units_(units == INT64_MIN ? 0 : units),
          scale_(static_cast<std::int8_t>(units == INT64_MIN ? -1 : scale)) {}
    static constexpr Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }
    static constexpr Decimal overflow() { return Decimal(INT64_MIN, 0); }

    // "1,234.50", "-0.5", " 12 ": the number in the text; nullopt when it holds none (or one too
    // large to hold).
    static std::optional<Decimal> parse(std::string_view text);
    // The host conversion: a text that holds no number reads as 0.
    static Decimal fromText(std::string_view text) { return parse(text).value_or(Decimal()); }

    bool isOverflow() const { return scale_ < 0; }
    // The mantissa and its places; an overflow has neither (0 and 0).
    std::int64_t units() const { return units_; }
    int scale() const { return isOverflow() ? 0 : scale_; }
    bool isZero() const { return !isOverflow() && units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // The same value at `scale` places, rounding half away from zero when places are dropped; an
    // overflow when the added places make it too large to hold.
    Decimal rescaledHalfAwayOrOverflow(int scale) const;
    // NaN for an overflow.
    double toDouble() const;
    // Plain text at its own scale: "-1", "0.00", "1234.50"; "overflow" for the overflow.
    std::string toString() const;

    // The exact sum and difference at the larger scale; an overflow when it does not fit.
    friend Decimal addOrOverflow(Decimal a, Decimal b);
    friend Decimal subtractOrOverflow(Decimal a, Decimal b);
    // The product at the sum of the scales, rounded half away from zero to at most kMaxScale places;
    // an overflow when the rounded product does not fit.
    friend Decimal multiplyHalfAwayOrOverflow(Decimal a, Decimal b);
    // Rates: a / b as a double; nullopt when b is zero or either is an overflow.
    friend std::optional<double> divide(Decimal a, Decimal b);

    // The operators are the exact forms above: + and - add and subtract or overflow, unary - is
    // exact (the mantissas' range is symmetric).
    friend Decimal operator+(Decimal a, Decimal b) { return addOrOverflow(a, b); }
    friend Decimal operator-(Decimal a, Decimal b) { return subtractOrOverflow(a, b); }
    Decimal operator-() const { return isOverflow() ? *this : Decimal(-units_, scale_); }
    Decimal& operator+=(Decimal b) { return *this = *this + b; }
    Decimal& operator-=(Decimal b) { return *this = *this - b; }

    // Numbers by value; the overflow equals itself and sorts before every number, as the row store
    // keeps it (the lowest mantissa).
    friend std::strong_ordering operator<=>(Decimal a, Decimal b);
    friend bool operator==(Decimal a, Decimal b) { return (a <=> b) == 0; }

  private:
    std::int64_t units_ = 0;
    std::int8_t scale_ = 0;  // -1: the overflow
};

}  // namespace acp
