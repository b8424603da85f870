// Values at the edges of what an amount can hold: arithmetic, display and typing never wrap an
// absurd amount into a small or negative one (each case was found by fuzzing).
#include <gtest/gtest.h>

#include <cstdint>

#include "host/runtime/controls.h"
#include "host/runtime/convert.h"
#include "host/runtime/decimal.h"
#include "tests/services/support.h"

namespace acp {
namespace {

constexpr Decimal kHuge(INT64_MAX - 1, 0);

TEST(AmountLimits, SumsAndDifferencesBeyondTheRangeSaturateInsteadOfWrapping) {
    EXPECT_GT(kHuge + Decimal(100, 2), kHuge - Decimal(1, 0));
    EXPECT_EQ(kHuge + Decimal(100, 2), Decimal(INT64_MAX, 0));  // places dropped before magnitude
    EXPECT_FALSE((kHuge + kHuge).isNegative());
    EXPECT_TRUE((-kHuge - kHuge).isNegative());
    EXPECT_EQ((-kHuge - kHuge).units(), -INT64_MAX);
    EXPECT_EQ((-(-kHuge - kHuge)).units(), INT64_MAX);  // negating a saturated value stays in range
}

TEST(AmountLimits, TheLowestMantissaNegatesToTheHighest) {
    EXPECT_EQ((-Decimal(INT64_MIN, 2)).units(), INT64_MAX);
    EXPECT_EQ(formatValue(Value(Decimal(INT64_MIN, 2)), "#,##0.00;(#,##0.00)"),
              "(92,233,720,368,547,758.07)");
    EXPECT_EQ(formatValue(Value(std::int64_t{INT64_MIN}), "0;(0)"), "(9223372036854775807)");
}

TEST(AmountLimits, ComparingAcrossScalesIsExactForLargeMantissas) {
    const Decimal big(400000000000000000, 0);
    EXPECT_GT(big, Decimal(1, 2));
    EXPECT_LT(-big, Decimal(-1, 2));
    EXPECT_NE(big, Decimal(400000000000000000, 2));
}

TEST(AmountLimits, RescalingBeyondTheRangeSaturates) {
    EXPECT_EQ(Decimal(202302999999999999, 0).rescaled(2).units(), INT64_MAX);
    EXPECT_EQ(Decimal(-202302999999999999, 0).rescaled(2).units(), -INT64_MAX);
    EXPECT_EQ(Decimal(12345, 0).rescaled(2).units(), 1234500);
}

TEST(AmountLimits, ANumberBoxSetToAnAbsurdAmountShowsItWithoutWrapping) {
    Catalog catalog;
    testing_services::TestPresenter presenter;
    Session session(catalog, presenter);
    Window w(session, "w_limits");
    uo_editmask plain(w, "plain", uo_editmask::Mask::Number, "#,##0.00");
    plain.setText("202302999999999999");
    EXPECT_EQ(plain.text(), "92,233,720,368,547,758.07");
    plain.setText("-202302999999999999");
    EXPECT_EQ(plain.text(), "-92,233,720,368,547,758.07");
}

}  // namespace
}  // namespace acp
