#pragma once
// A value of a column, argument or expression: null, or text (GBK bytes), a decimal, an integer,
// a double or a date-time.
#include <cstdint>
#include <string>
#include <variant>

#include "host/runtime/datetime.h"
#include "host/runtime/decimal.h"

namespace acp {

enum class ValueType { Text, Decimal, Long, Number, DateTime };

class Value {
  public:
    Value() = default;  // null
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(Decimal d) : v_(d) {}
    Value(std::int64_t i) : v_(i) {}
    Value(int i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(DateTime t) : v_(t) {}

    bool isNull() const { return v_.index() == 0; }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isDecimal() const { return std::holds_alternative<Decimal>(v_); }
    bool isLong() const { return std::holds_alternative<std::int64_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isDateTime() const { return std::holds_alternative<DateTime>(v_); }
    bool isNumeric() const { return isDecimal() || isLong() || isDouble(); }

    // Accessors assume the matching kind (callers test first).
    const std::string& text() const& { return std::get<std::string>(v_); }
    std::string text() && { return std::get<std::string>(std::move(v_)); }
    Decimal decimal() const { return std::get<Decimal>(v_); }
    std::int64_t integer() const { return std::get<std::int64_t>(v_); }
    double number() const { return std::get<double>(v_); }
    const DateTime& dateTime() const { return std::get<DateTime>(v_); }

    // Numeric conversions of any numeric kind; a decimal from a double rounds to 6 places.
    Decimal asDecimal() const;
    double asDouble() const;
    std::int64_t asInteger() const;  // decimals and doubles truncated toward zero

    // The same value as the declared type (for columns and arguments); null stays null.
    Value as(ValueType type) const;

    friend bool operator==(const Value&, const Value&) = default;

  private:
    std::variant<std::monostate, std::string, Decimal, std::int64_t, double, DateTime> v_;
};

}  // namespace acp
