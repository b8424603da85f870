// Display formatting through the host's patterns.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// What an amount too large to hold shows in place of a figure (GBK).
const std::string& overflowText() {
    // Converted once, on the first call; the reference stays valid because the string is static.
    static const std::string s = "溢出"_gbk;
    return s;
}

std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string fourDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

bool isDatePattern(std::string_view p) {
    for (char c : p) {
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The letter m does not count, so a pattern of m alone is no date pattern. One y, d, h or
        // s is enough, even in a pattern that also has digit places.
        if (l == 'y' || l == 'd' || l == 'h' || l == 's') return true;
    }
    return false;
}

bool isNumberPattern(std::string_view p) {
    return p.find_first_of("0#") != std::string_view::npos;
}

// yyyy, yy, mm (month, or minutes after an hour), dd, hh, ss; other characters stand as they are.
std::string formatDate(const DateTime& t, std::string_view pattern) {
    std::string out;
    // Tells minutes from months: in "yyyy/mm/dd hh:mm" the first mm follows a year and gives the
    // month, the second follows hh and gives the minute.
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        auto run = [&](char letter) {
            std::size_t n = 0;
            while (i + n < pattern.size() &&
                   std::tolower(static_cast<unsigned char>(pattern[i + n])) == letter)
                ++n;
            return n;
        };
        char l = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        // A whole run of one letter is taken as a single field. Its length matters for the year
        // alone: four or more y give 1905, fewer give 05, while d and dd both give two digits.
        std::size_t n = (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') ? run(l) : 0;
        if (n == 0) {
            out += pattern[i++];
            // Skips the reset of afterHour below, so the colon in "hh:mm" does not turn the
            // minutes back into a month.
            continue;
        }
        i += n;
        switch (l) {
            case 'y':
                out += n >= 4 ? fourDigits(t.year) : twoDigits(t.year % 100);
                break;
            case 'm':
                out += twoDigits(afterHour ? t.minute : t.month);
                break;
            case 'd':
                out += twoDigits(t.day);
                break;
            case 'h':
                out += twoDigits(t.hour);
                afterHour = true;
                break;
            case 's':
                out += twoDigits(t.second);
                break;
        }
        if (l != 'h' && l != 'm') afterHour = false;
    }
    return out;
}

std::string plainDate(const DateTime& t) {
    // A time of exactly midnight is taken as no time at all, so the value shows as a bare date.
    if (t.hour == 0 && t.minute == 0 && t.second == 0) return formatDate(t, "yyyy/mm/dd");
    return formatDate(t, "yyyy/mm/dd hh:mm:ss");
}

// Shortest text that reads back as a sensible number: 15 significant digits, no trailing zeros.
std::string plainDouble(double d) {
    // Infinity and NaN show as an empty text.
    if (!std::isfinite(d)) return {};
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string s = buf;
    // A negative zero prints as "-0" and would show a sign on nothing.
    if (s == "-0") s = "0";
    return s;
}

// The digits of |units| at `places` decimals, rounded half away from zero from a decimal.
struct Digits {
    bool negative = false;
    std::string integer;   // without leading zeros, "" for zero
    std::string fraction;  // exactly `places` digits
};

Digits digitsOf(Decimal d, int wanted) {
    // A decimal holds at most kMaxScale places; a pattern asking for more shows zeros beyond them.
    const int places = std::min(wanted, Decimal::kMaxScale);
    // The caller must have ruled out an overflow at this scale: its units read as 0 and would come
    // out as a zero figure.
    Decimal r = d.rescaledHalfAwayOrOverflow(places);
    Digits out;
    out.negative = r.units() < 0;
    std::string all = std::to_string(r.units() < 0 ? -static_cast<unsigned long long>(r.units())
                                                   : static_cast<unsigned long long>(r.units()));
    // Zeros are added in front until one digit is left for the integer part. For -0.05 at two
    // places "5" becomes "005", which splits into "0" and "05"; the integer part is then stripped
    // to "".
    if (all.size() < static_cast<std::size_t>(places) + 1)
        all.insert(0, static_cast<std::size_t>(places) + 1 - all.size(), '0');
    out.integer = all.substr(0, all.size() - static_cast<std::size_t>(places));
    out.fraction = all.substr(all.size() - static_cast<std::size_t>(places));
    std::size_t nz = out.integer.find_first_not_of('0');
    out.integer = nz == std::string::npos ? std::string() : out.integer.substr(nz);
    if (out.integer.empty() && out.fraction.find_first_not_of('0') == std::string::npos) out.negative = false;
    out.fraction.append(static_cast<std::size_t>(wanted - places), '0');
    return out;
}

// A double as a decimal of at most six places, rounding half away from zero on its shortest text.
std::optional<Decimal> decimalOfDouble(double d) {
    // Below 9e12 six places still fit a mantissa: 9e12 * 10^6 is 9e18, just under INT64_MAX.
    if (!std::isfinite(d) || std::fabs(d) >= 9e12) return std::nullopt;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    // Decimal::parse does not read exponents, which %.15g writes for values under 0.0001.
    // 0.00001234 prints as "1.234e-05", is printed again as "0.000012340" and parses to 0.000012.
    if (std::string_view(buf).find('e') != std::string_view::npos) {
        std::snprintf(buf, sizeof buf, "%.9f", d);
    }
    return Decimal::parse(buf);
}

std::string formatNumberSection(const Value& v, std::string_view pattern, bool negativeSection) {
    // The first and last digit places cut the pattern in three: "(#,##0.00)" has the prefix "(",
    // the body "#,##0.00" and the suffix ")". Prefix and suffix are copied to the output as they
    // stand.
    std::size_t first = pattern.find_first_of("0#");
    std::size_t last = pattern.find_last_of("0#");
    if (first == std::string_view::npos) return formatValue(v, {});  // a section without digit places
    std::string_view prefix = pattern.substr(0, first);
    std::string_view body = pattern.substr(first, last - first + 1);
    std::string_view suffix = pattern.substr(last + 1);
    // A percent sign outside the digit places multiplies the value by 100 before rounding: 0.125
    // under "0.0%" becomes 12.500 and shows as 12.5%.
    const bool percent =
        suffix.find('%') != std::string_view::npos || prefix.find('%') != std::string_view::npos;

    std::size_t point = body.find('.');
    std::string_view intPart = body.substr(0, point);
    std::string_view fracPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    int places = 0;
    // Both marks ask for a fixed place, so trailing zeros stay: 1.5 under "0.##" shows as 1.50.
    for (char c : fracPart)
        if (c == '0' || c == '#') ++places;
    int minInt = 0;
    // Zeros alone set the least number of integer digits. Under "#.00" the value 0.5 shows as .50,
    // under "0.00" as 0.50.
    for (char c : intPart)
        if (c == '0') ++minInt;
    const bool grouping = intPart.find(',') != std::string_view::npos;

    std::optional<Decimal> d;
    const Decimal hundred = Decimal::fromInt(100);
    if (v.isDecimal()) {
        d = percent ? multiplyHalfAwayOrOverflow(v.decimal(), hundred) : v.decimal();
    } else if (v.isLong()) {
        d = percent ? multiplyHalfAwayOrOverflow(Decimal::fromInt(v.integer()), hundred)
                    : Decimal::fromInt(v.integer());
    } else if (v.isDouble()) {
        d = decimalOfDouble(percent ? v.number() * 100 : v.number());
        // A double that gives no decimal shows its plain text, without prefix, suffix or scaling.
        if (!d) return plainDouble(v.number());
    } else {
        return {};
    }

    // No pattern shows an overflow as a figure.
    if (d->isOverflow() || d->rescaledHalfAwayOrOverflow(std::min(places, Decimal::kMaxScale)).isOverflow())
        return overflowText();
    // Relies on the overflow test just above, made at the same number of places that digitsOf
    // rescales to.
    Digits g = digitsOf(*d, places);
    std::string integer = g.integer;
    if (static_cast<int>(integer.size()) < minInt)
        integer.insert(0, static_cast<std::size_t>(minInt) - integer.size(), '0');
    if (grouping && integer.size() > 3) {
        std::string grouped;
        std::size_t lead = integer.size() % 3;
        // A length divisible by three starts with a full group; a lead of 0 would put a comma in
        // front. 123456 gives 123,456, and 1234567 with a lead of 1 gives 1,234,567.
        if (lead == 0) lead = 3;
        grouped = integer.substr(0, lead);
        for (std::size_t i = lead; i < integer.size(); i += 3) grouped += "," + integer.substr(i, 3);
        integer = grouped;
    }
    std::string out;
    // The sign goes before the prefix, so -5 under "$0" shows as -$5. A negative section brings
    // its own marks and gets no sign.
    if (g.negative && !negativeSection) out += '-';
    out += prefix;
    out += integer;
    if (places > 0) out += "." + g.fraction;
    out += suffix;
    return out;
}

std::string formatNumber(const Value& v, std::string_view pattern) {
    std::size_t semi = pattern.find(';');
    // The part after the first semicolon is for negative numbers: -12.5 under "0.00;(0.00)" is
    // passed on as 12.5 with "(0.00)" and shows as (12.50).
    if (semi != std::string_view::npos) {
        bool negative = (v.isDecimal() && v.decimal().isNegative()) || (v.isLong() && v.integer() < 0) ||
                        (v.isDouble() && v.number() < 0);
        std::string_view neg = pattern.substr(semi + 1);
        // A second part without digit places is ignored; the number then takes the first part and
        // a minus sign.
        if (negative && isNumberPattern(neg)) {
            // A whole number is negated as a Decimal, where the lowest 64-bit value becomes the
            // overflow instead of an undefined negation.
            Value abs = v.isDecimal() ? Value(-v.decimal())
                        : v.isLong()  ? Value(-Decimal::fromInt(v.integer()))
                                      : Value(-v.number());
            return formatNumberSection(abs, neg, true);
        }
        pattern = pattern.substr(0, semi);
    }
    return formatNumberSection(v, pattern, false);
}

std::string plain(const Value& v) {
    if (v.isText()) return v.text();
    // Tested here because toString would give the English word instead of the displayed text.
    if (v.isDecimal()) return v.decimal().isOverflow() ? overflowText() : v.decimal().toString();
    if (v.isLong()) return std::to_string(v.integer());
    if (v.isDouble()) return plainDouble(v.number());
    if (v.isDateTime()) return plainDate(v.dateTime());
    return {};
}

}  // namespace

std::string formatValue(const Value& v, std::string_view pattern) {
    if (v.isNull()) return {};
    if (pattern.empty()) return plain(v);
    // A pattern that does not suit the value's type is dropped, not reported: a date under "0.00"
    // shows in its plain form.
    if (v.isDateTime()) return isDatePattern(pattern) ? formatDate(v.dateTime(), pattern) : plain(v);
    if (v.isNumeric())
        return isNumberPattern(pattern) && !isDatePattern(pattern) ? formatNumber(v, pattern) : plain(v);
    // Text: a date pattern applies to a text that holds a date; otherwise the text shows as it is.
    if (isDatePattern(pattern)) {
        // The text "2024-03-05" under "yyyy/mm" shows as 2024/03; one that does not parse as a
        // date falls through unchanged.
        if (auto t = DateTime::parse(v.text())) return formatDate(*t, pattern);
    }
    return v.text();
}

}  // namespace acp
