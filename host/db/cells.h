#pragma once
// Reading stored cells as the caller's column types, the same way in both backends and strictly:
// a cell that holds no value of its column's type is an error naming the cell, never a zero or a
// wrapped number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/runtime/encoded_text.h"
#include "host/runtime/value.h"

namespace acp::db {

// A stored text as `want`: amounts at two places, integers only when whole, date-times in the
// forms DateTime::parse takes. nullopt when the text holds no such value; a blank text is no number,
// and in a date-time column it reads as null (no date).
std::optional<Value> fromStoredText(std::string_view text, ValueType want);
// The same, null and `bad` set when the text holds no such value.
Value fromStoredText(std::string_view text, ValueType want, bool& bad);

// A double rounded to the nearest integer; nullopt when it is not finite or beyond 64 bits.
std::optional<std::int64_t> roundedInteger(double v);
// A double that is a whole number within 64 bits; nullopt otherwise.
std::optional<std::int64_t> wholeInteger(double v);

// What a cell holds, for an error text: up to 40 bytes of a text (whole GBK characters), quoted.
std::string heldText(std::string_view bytes);
std::string heldNumber(double v);

// The error of a retrieval that stops at row `row` (from 1) because the cell of `column` (of
// `table` when the backend knows it) holds `held`, which is no value of type `want`. The names
// and `held` are GBK.
GbkText unreadableCellText(long row, std::string_view column, std::string_view table, ValueType want,
                           std::string_view held);
// The error of a statement that stops because a stored amount it sums holds `held` (GBK), which is
// no amount: the same refusal as a cell's, where the statement cannot name a row of its result.
GbkText unreadableAmountText(std::string_view held);

}  // namespace acp::db
