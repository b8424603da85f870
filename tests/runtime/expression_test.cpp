/*
 * Parses expressions, evaluates them and compares the results as UTF-8 text. While parsing,
 * names() turns a name into an index; while evaluating, Env answers that index with a fixed value,
 * so the two must keep the columns in the same order. show() joins both steps and turns a parse
 * failure or a null into text, so one table can hold numbers, texts and nulls alike.
 */
#include <gtest/gtest.h>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/expression.h"
#include "host/runtime/text.h"

namespace acp {
namespace {

// Columns a (decimal 1.10), b (decimal 0.00), n (null), t (text "临时"), k (long 3).
class Env : public EvalEnv {
  public:
    Value column(int index, long) const override {
        switch (index) {
            case 0:
                return Decimal(110, 2);
            case 1:
                return Decimal(0, 2);
            case 2:
                return {};
            case 3:
                return gbk("临时");
            default:
                return std::int64_t{3};
        }
    }
    Value compute(int, long) const override { return {}; }
    Value aggregate(int, long) const override { return {}; }
    long currentRow() const override { return 0; }
    long rowCount() const override { return 0; }
    DateTime today() const override { return {2025, 6, 7, 8, 9, 10}; }
};

// The position in the array is the index that Env::column gets: "t" gives 3, the GBK text. A name
// that is not found gives -1, which the parser must report, as the nosuch case checks.
NameResolver names() {
    NameResolver r;
    r.column = [](std::string_view n) -> int {
        const char* all[] = {"a", "b", "n", "t", "k"};
        for (int i = 0; i < 5; ++i)
            if (n == all[i]) return i;
        return -1;
    };
    r.compute = [](std::string_view) { return -1; };
    // With no aggregate resolved, "sum(a for all)" belongs to the texts that must fail to parse.
    r.aggregate = [](AggregateKind, int, Expression) { return -1; };
    return r;
}

std::string show(const char* utf8Text) {
    GbkText error;
    auto e = parseExpression(gbk(utf8Text), names(), error);
    if (!e) return "error: " + utf8(error).str();
    Value v = e->evaluate(Env(), 1);
    if (v.isNull()) return "null";
    return utf8(formatValue(v, {}));
}

TEST(Expression, EvaluatesTheOperatorsTheDefinitionsUse) {
    // Operands combine from the left: "x" + 3 is already the text x3, so adding 1.10 appends and
    // gives x31.10. Dividing by zero gives null, and a comparison with null picks the else branch.
    // Products keep their decimals, so 1.5 * 2 shows 3.0.
    const std::pair<const char*, const char*> cases[] = {
        {"'记录数'+currentrow()+'/'+rowcount()", "记录数0/0"},
        {"\"x\" + k + a", "x31.10"},
        {"a + a + a", "3.30"},  // exact, no drift
        {"a * k", "3.30"},
        {"a - 2", "-0.90"},
        {"-a", "-1.10"},
        {"a / k", "0.366666666666667"},
        {"a / b", "null"},
        {"k / 0", "null"},
        {"a + n", "null"},
        {"'x' + n", "null"},
        {"IF(a > 1, 'big', 'small')", "big"},
        {"if(n = 0, 1, 2)", "2"},
        {"if (k = 3 and not (t = 'x') ,1,0)", "1"},
        {"k >= 3 or k < 0", "1"},
        {"k <> 3", "0"},
        {"t < '一级'", "1"},  // GBK: 临 is C1 D9, 一 is D2 BB (UTF-8 orders them the other way)
        {"'一级' < t", "0"},
        {"t = '临时'", "1"},
        {"string(today(),'yyyy/mm/dd hh:mm')", "2025/06/07 08:09"},
        {"string(a)", "1.10"},
        {"(1 + 2) * 3", "9"},
        {"1.5 * 2", "3.0"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(show(text), expected) << text;
}

TEST(Expression, ReportsWhereItCannotParse) {
    for (const char* bad : {"a +", "if(a, 1)", "nosuch + 1", "'open", "a $ b", "sum(a for all)", "(a", "a b"})
        EXPECT_EQ(show(bad).rfind("error: ", 0), 0u) << bad;
    EXPECT_NE(show("nosuch + 1").find("nosuch"), std::string::npos);
}

TEST(Expression, ArbitraryTextEitherParsesOrExplainsWhyNot) {
    const std::string alphabet = "ab()+-*/=<>'\", ~.0123456789 fornotandiflsumcumulativesum\xD2\xBB\xFE\xA0";
    unsigned seed = 12345;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int length = static_cast<int>(seed % 24);
        for (int k = 0; k < length; ++k) {
            seed = seed * 1103515245u + 12345u;
            // Picks single bytes, so a two-byte character can arrive cut in half. The high bits
            // are used because the low bits of such a generator repeat quickly.
            text += alphabet[(seed >> 16) % alphabet.size()];
        }
        // Without this extra step a length of 0 would leave the seed unchanged, and each later
        // text would be empty too.
        seed = seed * 1103515245u + 12345u;
        GbkText error;
        auto e = parseExpression(text, names(), error);
        if (e)
            (void)e->evaluate(Env(), 1);
        else
            EXPECT_FALSE(error.empty()) << text;
    }
}

}  // namespace
}  // namespace acp
