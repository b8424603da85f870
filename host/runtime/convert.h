#pragma once
// The host runtime's value conversions and display formatting.
#include <optional>
#include <string>
#include <string_view>

#include "host/runtime/value.h"

namespace acp {

// A value as it is displayed through a pattern: number patterns ("###,###,###,##0.00", "#,##0.00",
// "###,###,###.00", "0.00%"), date patterns ("yyyy/mm/dd", "YYYY/MM/DD", "yyyy/mm", "yyyy/mm/dd hh:mm").
// An empty pattern shows the value as it comes. Null shows "".
std::string formatValue(const Value& v, std::string_view pattern);

// string(value [, pattern]) of the host: a value as text.
inline std::string toText(const Value& v, std::string_view pattern = {}) {
    return formatValue(v, pattern);
}

// date(text): the date in the text at 00:00, or 1900-01-01 for a text that is not a valid date.
DateTime dateFromText(std::string_view text);

// dec(text): the number in the text, 0 when it holds none.
inline Decimal decimalFromText(std::string_view text) {
    return Decimal::fromText(text);
}

}  // namespace acp
