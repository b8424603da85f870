#pragma once
// Day arithmetic on calendar dates (proleptic Gregorian, through std::chrono; the time of day is
// dropped). Every day count of the program goes through these.
#include "host/runtime/datetime.h"

namespace acp {

DateTime addDays(const DateTime& day, int days);
// Whole days from `from` to `to` (negative when `to` lies before).
int daysBetween(const DateTime& from, const DateTime& to);
DateTime lastDayOfMonth(int year, int month);

}  // namespace acp
