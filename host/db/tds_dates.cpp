#include "host/db/tds_dates.h"

#include "host/runtime/calendar.h"

namespace acp::tds {

namespace {
constexpr DateTime kEpoch{1900, 1, 1};
}  // namespace

long daysFrom1900(int year, int month, int day) {
    return daysBetween(kEpoch, DateTime{year, month, day});
}

DateTime dateFrom1900(long days, long seconds) {
    DateTime t = addDays(kEpoch, static_cast<int>(days));
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

}  // namespace acp::tds
