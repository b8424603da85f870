/*
 * Reads, checks and prints dates with a time of day. Parsing moves one position through the text
 * by means of two small helpers, each of which advances it only past what it accepted. Fields are
 * collected first and the calendar check comes last, so a partly read date is never returned.
 */
#include "host/runtime/datetime.h"

#include <cstdio>
#include <ctime>

namespace acp {
namespace {

// Reads up to `max` digits at `pos`; false when there is none.
bool number(std::string_view s, std::size_t& pos, std::size_t max, int& out) {
    std::size_t start = pos;
    out = 0;
    // Stops at the limit even if more digits follow: "20240131" with max 4 gives 2024 and leaves
    // pos on the next digit.
    while (pos < s.size() && pos - start < max && s[pos] >= '0' && s[pos] <= '9')
        out = out * 10 + (s[pos++] - '0');
    return pos > start;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

bool DateTime::isValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February 2024 allows 28 + 1 = 29 days; 1900 is divisible by 100 but not by 400, so it keeps
    // 28.
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::optional<DateTime> DateTime::parse(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    DateTime t;
    std::size_t pos = 0;
    if (!number(s, pos, 4, t.year)) return std::nullopt;
    // The first separator found must also be the second: "2024/1/5" passes, "2024/1-5" does not.
    char sep = pos < s.size() ? s[pos] : '\0';
    if (sep != '/' && sep != '-') return std::nullopt;
    ++pos;
    if (!number(s, pos, 2, t.month) || !expect(s, pos, sep) || !number(s, pos, 2, t.day)) return std::nullopt;
    // A text that ends after the day keeps the default time, midnight.
    if (pos < s.size()) {
        if (!expect(s, pos, ' ') || !number(s, pos, 2, t.hour) || !expect(s, pos, ':') ||
            !number(s, pos, 2, t.minute))
            return std::nullopt;
        // Seconds may be left out, but a colon after the minutes requires them: "12:30:" is
        // refused.
        if (expect(s, pos, ':') && !number(s, pos, 2, t.second)) return std::nullopt;
        if (pos != s.size() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    }
    if (!isValidDate(t.year, t.month, t.day)) return std::nullopt;
    return t;
}

DateTime DateTime::now() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0, hence the two offsets.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string DateTime::iso() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

}  // namespace acp
