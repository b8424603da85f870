// Display patterns at the edges: percent of huge values and more places than a decimal holds.
#include <gtest/gtest.h>

#include <cstdint>

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

TEST(DisplayLimits, DisplayOfHugeValuesAndLongPatternsStaysWellFormed) {
    struct Case {
        // Decimal takes the unscaled digits and the number of places, so Decimal(12, 1) is 1.2 and
        // shows as 120.00%.
        Value value;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {Value(Decimal(12, 1)), "0.00%", "120.00%"},
        {Value(std::int64_t{7}), "0.00%", "700.00%"},
        {Value(Decimal(15, 1)), "0.0000000000", "1.5000000000"},
        {Value(Decimal(-1234567, 6)), "#,##0.00000000", "-1.23456700"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatValue(c.value, c.pattern), c.expected) << c.pattern;
    // The value is 3 * 2^60 + 13364: times 10000, for percent and two places, it would wrap in 64
    // bits to a plausible 133640000, so the overflow text must appear instead.
    EXPECT_EQ(utf8(formatValue(Value(std::int64_t{3458764513820554292}), "00.00%")), "溢出");
}

TEST(DisplayLimits, ASectionWithoutDigitPlacesShowsTheValueAsItComes) {
    EXPECT_EQ(formatValue(Value(Decimal(125, 2)), "x;0.00"), "1.25");
    // A percent sign without digit places does not scale: 5 stays 5, not 500.
    EXPECT_EQ(formatValue(Value(std::int64_t{5}), "%;#"), "5");
    // A negative value takes the second section, whose parentheses replace the minus sign.
    EXPECT_EQ(formatValue(Value(Decimal(-125, 2)), "0.00;(0.00)"), "(1.25)");
}

}  // namespace
}  // namespace acp
