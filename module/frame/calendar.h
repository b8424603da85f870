#pragma once
// Day arithmetic on accounting dates (the time of day is dropped).
#include "host/runtime/datetime.h"

namespace acp {

DateTime addDays(const DateTime& day, int days);
// Whole days from `from` to `to` (negative when `to` lies before).
int daysBetween(const DateTime& from, const DateTime& to);
DateTime lastDayOfMonth(int year, int month);

}  // namespace acp
