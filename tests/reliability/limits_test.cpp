// Values at the edges of what an amount can hold: arithmetic, display and typing never wrap or
// saturate an absurd amount into a plausible figure; past the range it is an overflow, shown as such
// (the first cases were found by fuzzing).
#include <gtest/gtest.h>

#include <cstdint>

#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/decimal.h"
#include "tests/services/support.h"

namespace acp {
namespace {

constexpr Decimal kHuge(INT64_MAX - 1, 0);

// Every operation, with its rounding and its overflow, over a table: exact within the range, the
// overflow past it (never a saturated or wrapped figure, never places dropped to make it fit), and
// an overflow stays one.
TEST(AmountLimits, EveryOperationIsExactOrAnOverflow) {
    struct Case {
        const char* what;
        Decimal result;
        const char* expected;
    } cases[] = {
        {"sum within the range", Decimal(INT64_MAX - 100, 2) + Decimal(100, 2), "92233720368547758.07"},
        {"sum one cent past it", Decimal(INT64_MAX, 2) + Decimal(1, 2), "overflow"},
        {"sum needing a place dropped", kHuge + Decimal(100, 2), "overflow"},
        {"difference below the range", -kHuge - kHuge, "overflow"},
        {"negation of the highest", -Decimal(INT64_MAX, 2), "-92233720368547758.07"},
        {"the lowest mantissa", Decimal(INT64_MIN, 2), "overflow"},
        {"an overflow plus a number", Decimal::overflow() + Decimal(1, 2), "overflow"},
        {"an overflow less itself", Decimal::overflow() - Decimal::overflow(), "overflow"},
        {"negated overflow", -Decimal::overflow(), "overflow"},
        {"product at both scales", multiplyHalfAwayOrOverflow(Decimal(125, 2), Decimal(4, 0)), "5.00"},
        {"product rounded half away", multiplyHalfAwayOrOverflow(Decimal(1, 6), Decimal(5, 1)), "0.000001"},
        {"negative product rounded half away", multiplyHalfAwayOrOverflow(Decimal(-1, 6), Decimal(5, 1)),
         "-0.000001"},
        {"product past the range", multiplyHalfAwayOrOverflow(Decimal(3037000500, 0), Decimal(3037000500, 0)),
         "overflow"},
        {"product of an overflow", multiplyHalfAwayOrOverflow(Decimal::overflow(), Decimal()), "overflow"},
        {"more places past the range", Decimal(202302999999999999, 0).rescaledHalfAwayOrOverflow(2),
         "overflow"},
        {"more places within it", Decimal(12345, 0).rescaledHalfAwayOrOverflow(2), "12345.00"},
        {"fewer places rounded half away", Decimal(-125, 2).rescaledHalfAwayOrOverflow(1), "-1.3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result.toString(), c.expected) << c.what;
    EXPECT_FALSE(divide(Decimal::overflow(), Decimal(1, 0)));
    EXPECT_EQ(Decimal::overflow(), Decimal::overflow());
    EXPECT_LT(Decimal::overflow(), -Decimal(INT64_MAX, 0));  // sorts first, as the row store keeps it
}

TEST(AmountLimits, AnOverflowShowsAsSuchThroughEveryPattern) {
    for (const char* pattern : {"#,##0.00;(#,##0.00)", "###,###,###,##0.00", "0.00%", ""})
        EXPECT_EQ(utf8(formatValue(Value(Decimal::overflow()), pattern)), "溢出") << pattern;
    EXPECT_EQ(utf8(formatValue(Value(Decimal(INT64_MAX, 0)), "0.00")), "溢出") << "two places past the range";
    EXPECT_EQ(formatValue(Value(Decimal(-INT64_MAX, 2)), "#,##0.00;(#,##0.00)"),
              "(92,233,720,368,547,758.07)");
}

TEST(AmountLimits, ComparingAcrossScalesIsExactForLargeMantissas) {
    const Decimal big(400000000000000000, 0);
    EXPECT_GT(big, Decimal(1, 2));
    EXPECT_LT(-big, Decimal(-1, 2));
    EXPECT_NE(big, Decimal(400000000000000000, 2));
}

TEST(AmountLimits, ANumberBoxSetToAnAbsurdAmountShowsAnOverflowNotAFigure) {
    Catalog catalog;
    testing_services::TestPresenter presenter;
    Session session(catalog, presenter);
    Window w(session, "w_limits");
    uo_editmask plain(w, "plain", uo_editmask::Mask::Number, "#,##0.00");
    plain.setText("202302999999999999");
    EXPECT_EQ(utf8(plain.text()), "溢出");
    plain.setText("-202302999999999999");
    EXPECT_EQ(utf8(plain.text()), "溢出");
}

}  // namespace
}  // namespace acp
