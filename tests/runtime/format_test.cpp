/*
 * Checks how values turn into text, mostly through one table of value, pattern and expected text
 * that feeds a single parameterized test. The tests after it cover text bytes that must pass
 * through unchanged and the conversion of numbers to Text without a pattern.
 */
#include <gtest/gtest.h>

#include "host/runtime/convert.h"

namespace acp {
namespace {

struct FormatCase {
    Value value;
    const char* pattern;
    const char* expected;
};

// GoogleTest finds this by its name and the argument's namespace, and uses it to describe a case;
// without it a failure would show the struct's raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << '"' << c.pattern << "\" -> \"" << c.expected << '"';
}

class FormatValue : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatValue, ShowsTheValueThroughThePattern) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(formatValue(c.value, c.pattern), c.expected) << "pattern " << c.pattern;
}

// The one-digit month, day, minute and second show that the patterns pad with zeros.
const DateTime kNoon{2024, 3, 5, 14, 7, 9};
const DateTime kMidnight{2024, 3, 5, 0, 0, 0};

// Decimal takes the unscaled number and its scale: Decimal(12345, 3) is 12.345 and rounds to
// 12.35. A percent pattern multiplies by 100 first, so 0.123456 becomes 12.35%. In a date pattern
// mm is the month after yyyy but the minutes after hh. A null gives an empty text whatever the
// pattern, and text that does not fit the pattern comes back as it is.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatValue,
    ::testing::Values(
        FormatCase{Decimal(123456789, 2), "###,###,###,##0.00", "1,234,567.89"},
        FormatCase{Decimal(0, 2), "###,###,###,##0.00", "0.00"},
        FormatCase{Decimal(-123456, 2), "###,###,###,##0.00", "-1,234.56"},
        FormatCase{Decimal(99999999999999, 2), "###,###,###,##0.00", "999,999,999,999.99"},
        FormatCase{Decimal(100000, 2), "#,##0.00", "1,000.00"},
        FormatCase{Decimal(0, 2), "###,###,###.00", ".00"},
        FormatCase{Decimal(50, 2), "###,###,###.00", ".50"},
        FormatCase{Decimal(123456, 2), "###,###.00", "1,234.56"},
        FormatCase{Decimal(12345, 3), "#,##0.00", "12.35"},    // half up
        FormatCase{Decimal(-12345, 3), "#,##0.00", "-12.35"},  // half away from zero
        FormatCase{Decimal(-4, 3), "#,##0.00", "0.00"},        // no minus on a rounded zero
        FormatCase{Value(0.123456), "0.00%", "12.35%"}, FormatCase{Value(1.0), "0.00%", "100.00%"},
        FormatCase{Value(-0.5), "0.00%", "-50.00%"}, FormatCase{Decimal(5, 1), "0.00%", "50.00%"},
        FormatCase{Value(std::int64_t{1234567}), "#,##0.00", "1,234,567.00"},
        FormatCase{Value(kNoon), "YYYY/MM/DD", "2024/03/05"},
        FormatCase{Value(kNoon), "yyyy/mm/dd", "2024/03/05"}, FormatCase{Value(kNoon), "yyyy/mm", "2024/03"},
        FormatCase{Value(kNoon), "yyyy/mm/dd hh:mm", "2024/03/05 14:07"},
        FormatCase{Value(kNoon), "YYYY/MM/DD HH:MM", "2024/03/05 14:07"},
        FormatCase{Value(kNoon), "", "2024/03/05 14:07:09"}, FormatCase{Value(kMidnight), "", "2024/03/05"},
        FormatCase{Value("2024-03-05"), "yyyy/mm/dd", "2024/03/05"},
        FormatCase{Value("abc"), "#,##0.00", "abc"}, FormatCase{Decimal(150, 2), "", "1.50"},
        FormatCase{Value(std::int64_t{-7}), "", "-7"}, FormatCase{Value(0.1 + 0.2), "", "0.3"},
        FormatCase{Value(2.5), "", "2.5"}, FormatCase{Value(), "###,###,###,##0.00", ""},
        FormatCase{Value(), "", ""}));

TEST(FormatValueText, KeepsTextBytesAsTheyAre) {
    const std::string open = "\xFE\xA0\xFE\xA0";
    EXPECT_EQ(formatValue(Value(open), ""), open);
    // A date pattern must not alter or drop text that is no date.
    EXPECT_EQ(formatValue(Value(open), "yyyy/mm/dd"), open);
}

TEST(ValueAsText, ShowsADoubleAsItsShortestText) {
    EXPECT_EQ(Value(0.5).as(ValueType::Text), Value("0.5"));
    // The scale survives: -100 with two decimals is -1.00, not -1.
    EXPECT_EQ(Value(Decimal(-100, 2)).as(ValueType::Text), Value("-1.00"));
}

}  // namespace
}  // namespace acp
