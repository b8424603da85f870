#pragma once
// Exact fixed-point decimal: an integer mantissa and a number of decimal places (0..6).
// Money is never held in a double; rates are computed as doubles by dividing two decimals.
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
    constexpr Decimal(std::int64_t units, int scale)
        : units_(units), scale_(static_cast<std::int8_t>(scale)) {}
    static constexpr Decimal fromInt(std::int64_t v) { return Decimal(v, 0); }

    // "1,234.50", "-0.5", " 12 ": the number in the text; nullopt when it holds none.
    static std::optional<Decimal> parse(std::string_view text);
    // The host conversion: a text that holds no number reads as 0.
    static Decimal fromText(std::string_view text) { return parse(text).value_or(Decimal()); }

    std::int64_t units() const { return units_; }
    int scale() const { return scale_; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // The same value at `scale` places, rounding half away from zero when places are dropped.
    Decimal rescaled(int scale) const;
    double toDouble() const;
    // Plain text at its own scale: "-1", "0.00", "1234.50".
    std::string toString() const;

    friend Decimal operator+(Decimal a, Decimal b);
    friend Decimal operator-(Decimal a, Decimal b);
    // The lowest mantissa has no opposite; it saturates like the arithmetic.
    Decimal operator-() const { return Decimal(units_ == INT64_MIN ? INT64_MAX : -units_, scale_); }
    Decimal& operator+=(Decimal b) { return *this = *this + b; }
    Decimal& operator-=(Decimal b) { return *this = *this - b; }
    // Rates: a / b as a double; nullopt when b is zero.
    friend std::optional<double> divide(Decimal a, Decimal b);

    friend std::strong_ordering operator<=>(Decimal a, Decimal b);
    friend bool operator==(Decimal a, Decimal b) { return (a <=> b) == 0; }

  private:
    std::int64_t units_ = 0;
    std::int8_t scale_ = 0;
};

}  // namespace acp
