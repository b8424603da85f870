/*
 * Converts dates to std::chrono day counts and back, so that month lengths and leap years come
 * from the library, and builds the bounds of date ranges on top of that.
 */
#include "host/runtime/calendar.h"

#include <algorithm>
#include <chrono>

namespace acp {
namespace {

// The date must exist, as std::chrono does not check it here.
std::chrono::sys_days toDays(const DateTime& d) {
    return std::chrono::year{d.year} / std::chrono::month{static_cast<unsigned>(d.month)} /
           std::chrono::day{static_cast<unsigned>(d.day)};
}

DateTime fromDays(std::chrono::sys_days days) {
    const std::chrono::year_month_day ymd{days};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace

DateTime addDays(const DateTime& day, int days) {
    return fromDays(toDays(day) + std::chrono::days{days});
}

int daysBetween(const DateTime& from, const DateTime& to) {
    return static_cast<int>((toDays(to) - toDays(from)).count());
}

// Year 2024 with month 2 gives 2024-02-29.
DateTime lastDayOfMonth(int year, int month) {
    const std::chrono::year_month_day_last last{
        std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last};
    return fromDays(std::chrono::sys_days{last});
}

Value dayStartBound(const DateTime& day) {
    return Value(std::max(day.date(), kFirstStoredDay));
}

Value dayAfterBound(const DateTime& day) {
    // Tested first, so that no date in year 10000 is built.
    if (day.date() >= DateTime{9999, 12, 31}) return Value();
    // The lower limit applies here too: for 1700-05-05 both bounds become 1753-01-01, an empty
    // range.
    return dayStartBound(addDays(day, 1));
}

}  // namespace acp
