// The server's day count against dates whose numbers its own documentation fixes: the epoch, the
// first and last date its datetime holds, 1900 (no leap day) and 2000 (a leap day).
#include <gtest/gtest.h>

#include "host/db/tds_dates.h"

namespace acp {
namespace {

struct Day {
    int year, month, day;
    long days;
};

TEST(TdsDates, DayCountsMatchTheServersCalendar) {
    const Day cases[] = {
        {1900, 1, 1, 0},       {1899, 12, 31, -1},  {1900, 2, 28, 58},       {1900, 3, 1, 59},
        {1753, 1, 1, -53690},  {2000, 1, 1, 36524}, {2000, 2, 29, 36583},    {2000, 3, 1, 36584},
        {2024, 12, 31, 45655}, {2025, 1, 1, 45656}, {9999, 12, 31, 2958463},
    };
    for (const Day& c : cases) {
        EXPECT_EQ(tds::daysFrom1900(c.year, c.month, c.day), c.days)
            << c.year << "-" << c.month << "-" << c.day;
        const DateTime t = tds::dateFrom1900(c.days, 13 * 3600 + 5 * 60 + 9);
        EXPECT_EQ(t.iso(), (DateTime{c.year, c.month, c.day, 13, 5, 9}).iso()) << c.days;
    }
}

}  // namespace
}  // namespace acp
