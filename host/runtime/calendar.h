#pragma once
// Day arithmetic on calendar dates (proleptic Gregorian, through std::chrono; the time of day is
// dropped). Every day count of the program goes through these.
#include "host/runtime/datetime.h"
#include "host/runtime/value.h"

namespace acp {

DateTime addDays(const DateTime& day, int days);
// Whole days from `from` to `to` (negative when `to` lies before).
int daysBetween(const DateTime& from, const DateTime& to);
DateTime lastDayOfMonth(int year, int month);

// The first day every backend stores: the server's datetime starts there.
inline constexpr DateTime kFirstStoredDay{1753, 1, 1};
// The bounds of a half-open range of days as a retrieval binds them, each a date the backends hold:
// the start of `day`, no earlier than kFirstStoredDay; and the start of the day after `day`, or null
// (no end) when no day follows (9999-12-31), as the views that take it say.
Value dayStartBound(const DateTime& day);
Value dayAfterBound(const DateTime& day);

}  // namespace acp
