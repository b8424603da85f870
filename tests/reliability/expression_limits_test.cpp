// Expression arithmetic beyond a long or a decimal's mantissa: products and sums keep their sign
// and magnitude instead of wrapping (each case was found by fuzzing).
#include <gtest/gtest.h>

#include <string>

#include "host/runtime/dataview/expression.h"

namespace acp {
namespace {

class NoRows : public EvalEnv {
  public:
    Value column(int, long) const override { return {}; }
    Value compute(int, long) const override { return {}; }
    Value aggregate(int, long) const override { return {}; }
    long currentRow() const override { return 0; }
    long rowCount() const override { return 0; }
};

Value evaluate(const std::string& text) {
    NameResolver names;
    names.column = [](std::string_view) { return -1; };
    names.compute = [](std::string_view) { return -1; };
    names.aggregate = [](AggregateKind, int, Expression) { return -1; };
    std::string error;
    auto e = parseExpression(text, names, error);
    EXPECT_TRUE(e) << text << ": " << error;
    return e ? e->evaluate(NoRows{}, 1) : Value();
}

TEST(ExpressionLimits, ArithmeticBeyondTheRangeKeepsSignAndMagnitude) {
    struct Case {
        const char* text;
        int sign;           // of the result
        const char* floor;  // its magnitude is at least this
    } cases[] = {
        {"3037000500 * 3037000500", 1, "9223372036854775000"},
        {"-3037000500 * 3037000500", -1, "9223372036854775000"},
        {"6333333 * 3333323333333", 1, "9223372036854775000"},
        {"49249200378225.5 * 888888", 1, "43777155072326000"},
        {"4611686018427387904 + 4611686018427387904", 1, "9223372036854775000"},
        {"0 - 4611686018427387904 - 4611686018427387905", -1, "9223372036854775000"},
    };
    for (const auto& c : cases) {
        Value v = evaluate(c.text);
        ASSERT_TRUE(v.isNumeric()) << c.text;
        EXPECT_EQ(compareValues(v, Value(0)), c.sign) << c.text;
        Value magnitude = c.sign < 0 ? evaluate(std::string("0 - (") + c.text + ")") : v;
        EXPECT_NE(compareValues(magnitude, Value(Decimal::fromText(c.floor))), -1) << c.text;
    }
}

TEST(ExpressionLimits, NegatingTheLowestLongGivesItsOppositeAsADecimal) {
    Value v = evaluate("-(0 - 4611686018427387904 - 4611686018427387904)");
    ASSERT_TRUE(v.isDecimal());
    EXPECT_EQ(v.decimal().units(), INT64_MAX);
}

TEST(ExpressionLimits, ArithmeticWithinTheRangeStaysExact) {
    EXPECT_EQ(compareValues(evaluate("3037000499 * 3037000499"), Value(std::int64_t{9223372030926249001})),
              0);
    EXPECT_EQ(compareValues(evaluate("1.25 * 4"), Value(Decimal(5, 0))), 0);
    EXPECT_EQ(compareValues(evaluate("0.000001 * 0.5"), Value(Decimal(1, 6))), 0);  // half away from zero
}

}  // namespace
}  // namespace acp
