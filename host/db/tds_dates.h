#pragma once
// The server's date-times count days from 1900-01-01 (its epoch) and the time of day; these convert
// that count to and from the runtime's calendar dates (proleptic Gregorian).
#include "host/runtime/datetime.h"

namespace acp::tds {

// Days from 1900-01-01 to the date (negative before it).
long daysFrom1900(int year, int month, int day);

// The date `days` after 1900-01-01 at `seconds` past midnight.
DateTime dateFrom1900(long days, long seconds);

}  // namespace acp::tds
