/*
 * Converts a value to another type, by way of Decimal where text must become a number. The numeric
 * conversions give zero for a null, while as keeps null as null.
 */
#include "host/runtime/value.h"

#include <cmath>

#include "host/runtime/convert.h"

namespace acp {

Decimal Value::asDecimal() const {
    if (isDecimal()) return decimal();
    if (isLong()) return Decimal::fromInt(integer());
    // Rounds to six places: 1.5 becomes 1500000 units at scale 6.
    if (isDouble()) return Decimal(static_cast<std::int64_t>(std::llround(number() * 1e6)), 6);
    if (isText()) return Decimal::fromText(text());
    return Decimal();
}

double Value::asDouble() const {
    if (isDouble()) return number();
    if (isDecimal()) return decimal().toDouble();
    if (isLong()) return static_cast<double>(integer());
    if (isText()) return Decimal::fromText(text()).toDouble();
    return 0.0;
}

std::int64_t Value::asInteger() const {
    if (isLong()) return integer();
    if (isDecimal()) {
        std::int64_t u = decimal().units();
        // Integer division drops the fraction towards zero, one place per step: -1.99 has units
        // -199 and goes through -19 to -1.
        for (int i = 0; i < decimal().scale(); ++i) u /= 10;
        return u;
    }
    if (isDouble()) return static_cast<std::int64_t>(number());
    if (isText()) return Value(Decimal::fromText(text())).asInteger();
    return 0;
}

Value Value::as(ValueType type) const {
    if (isNull()) return {};
    switch (type) {
        case ValueType::Text:
            if (isText()) return *this;
            if (isDecimal()) return decimal().toString();
            if (isLong()) return std::to_string(integer());
            if (isDateTime()) return dateTime().iso();
            return formatValue(*this, {});  // shortest text, not a fixed six places
        case ValueType::Decimal:
            return asDecimal();
        case ValueType::Long:
            return asInteger();
        case ValueType::Number:
            return asDouble();
        case ValueType::DateTime:
            if (isDateTime()) return *this;
            if (isText()) {
                if (auto t = DateTime::parse(text())) return *t;
            }
            // A text that holds no date, or a number, becomes null rather than some default date.
            return {};
    }
    return {};
}

}  // namespace acp
