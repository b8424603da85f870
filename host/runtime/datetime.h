#pragma once
// Date and time of day without a time zone, as accounting dates are kept.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace acp {

struct DateTime {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    static bool isValidDate(int y, int m, int d);
    // "yyyy/mm/dd", "yyyy-mm-dd", optionally followed by " hh:mm[:ss]"; nullopt when not a valid date.
    static std::optional<DateTime> parse(std::string_view text);
    static DateTime now();  // local wall-clock time

    DateTime date() const { return {year, month, day, 0, 0, 0}; }
    // "yyyy-mm-dd hh:mm:ss", the form traces and the SQLite backend use.
    std::string iso() const;

    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

// 1900-01-01 00:00, the module's "not given".
inline constexpr DateTime kNoDate{};

}  // namespace acp
