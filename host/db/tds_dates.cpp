#include "host/db/tds_dates.h"

#include <chrono>

#include "host/runtime/calendar.h"

namespace acp::tds {

namespace {
constexpr DateTime kEpoch{1900, 1, 1};
}  // namespace

long daysFrom1900(int year, int month, int day) {
    return daysBetween(kEpoch, DateTime{year, month, day});
}

DateTime dateFrom1900(long days, long seconds) {
    // One conversion per cell of a retrieval: from the epoch's day number, not from its date.
    constexpr std::chrono::sys_days kEpochDay{std::chrono::year{1900} / 1 / 1};
    const std::chrono::year_month_day ymd{kEpochDay + std::chrono::days{days}};
    DateTime t{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
               static_cast<int>(static_cast<unsigned>(ymd.day()))};
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

}  // namespace acp::tds
