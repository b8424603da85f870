// Expressions at their limits: arithmetic beyond a long or a decimal's mantissa keeps its sign and
// magnitude instead of wrapping (each case was found by fuzzing); hostile texts (deep nesting, long
// chains, numbers out of range, texts growing without end) are refused with a Chinese message.
#include <gtest/gtest.h>

#include <string>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/expression.h"
#include "host/runtime/text.h"
#include "tests/runtime/fake_transaction.h"
#include "tests/runtime/test_views.h"

namespace acp {
namespace {

// An environment with nothing behind it: it gives a default Value for a column, computed field or
// aggregate and reports zero rows. That suits texts made of constants, whose result depends on the
// arithmetic alone. OneRow below replaces just the columns.
class NoRows : public EvalEnv {
  public:
    Value column(int, long) const override { return {}; }
    Value compute(int, long) const override { return {}; }
    Value aggregate(int, long) const override { return {}; }
    long currentRow() const override { return 0; }
    long rowCount() const override { return 0; }
};

// Evaluates a text of constants. The resolver answers -1, meaning unknown, to whatever name it is
// asked for, so a text that names a column does not parse. A parse failure is recorded against the
// running test and a default Value returned, so the null expression is not dereferenced.
Value evaluate(const std::string& text) {
    NameResolver names;
    names.column = [](std::string_view) { return -1; };
    names.compute = [](std::string_view) { return -1; };
    names.aggregate = [](AggregateKind, int, Expression) { return -1; };
    GbkText error;
    auto e = parseExpression(text, names, error);
    EXPECT_TRUE(e) << text << ": " << utf8(error);
    return e ? e->evaluate(NoRows{}, 1) : Value();
}

TEST(ExpressionLimits, ArithmeticBeyondTheRangeIsAnOverflowNeverAFigure) {
    // The products and sums lie close to the edge as well as far past it. 3037000500 squared is
    // 9223372037000250000, just above the highest long, 9223372036854775807. 4611686018427387904
    // is 2^62, so adding it to itself gives 2^63, one too many, and the subtraction ends one below
    // the lowest long. The last two texts feed an overflow into a further operation, which must
    // not turn it back into a number.
    for (const char* text : {"3037000500 * 3037000500", "-3037000500 * 3037000500", "6333333 * 3333323333333",
                             "49249200378225.5 * 888888", "4611686018427387904 + 4611686018427387904",
                             "0 - 4611686018427387904 - 4611686018427387905", "(3037000500 * 3037000500) - 1",
                             "0 - (3037000500 * 3037000500)"}) {
        Value v = evaluate(text);
        // An overflow is a state of a decimal, even when both operands were whole numbers. The
        // type is asserted first because decimal() is read on the next line.
        ASSERT_TRUE(v.isDecimal()) << text;
        EXPECT_TRUE(v.decimal().isOverflow()) << text;
    }
}

TEST(ExpressionLimits, TheOppositeOfTheLowestLongIsAnOverflow) {
    // The subtractions reach exactly -2^63, which a long can hold. Its opposite, 2^63, is one more
    // than the highest long, so only the outer minus overflows.
    Value v = evaluate("-(0 - 4611686018427387904 - 4611686018427387904)");
    ASSERT_TRUE(v.isDecimal());
    EXPECT_TRUE(v.decimal().isOverflow());
}

TEST(ExpressionLimits, ArithmeticWithinTheRangeStaysExact) {
    // 3037000499 is the largest whole number whose square fits a long; the next one up is the
    // first overflow case above.
    EXPECT_EQ(compareValues(evaluate("3037000499 * 3037000499"), Value(std::int64_t{9223372030926249001})),
              0);
    // The comparison is by value, not by scale: 1.25 * 4 must equal 5 held with no decimal places.
    EXPECT_EQ(compareValues(evaluate("1.25 * 4"), Value(Decimal(5, 0))), 0);
    // The exact product, 0.0000005, needs seven places; at six it is a tie and goes up to
    // 0.000001.
    EXPECT_EQ(compareValues(evaluate("0.000001 * 0.5"), Value(Decimal(1, 6))), 0);  // half away from zero
}

// Column a is the decimal 1.10, column t a text of 1,000 bytes; aggregates are registered.
class OneRow : public NoRows {
  public:
    Value column(int index, long) const override {
        return index == 0 ? Value(Decimal(110, 2)) : Value(std::string(1000, 'x'));
    }
};

// What the parser handed over for one aggregate. Its position in the vector is the index that the
// expression's aggregate node carries.
struct Aggregate {
    AggregateKind kind;
    int group;
    Expression arg;
};

// Knows the columns a (0) and t (1), the indexes OneRow::column expects. Without a vector every
// aggregate is answered with -1 and so refused. With one, each is appended, and the vector must
// outlive the parse because the lambda keeps the pointer.
NameResolver resolver(std::vector<Aggregate>* aggregates = nullptr) {
    NameResolver names;
    names.column = [](std::string_view n) { return n == "a" ? 0 : n == "t" ? 1 : -1; };
    names.compute = [](std::string_view) { return -1; };
    names.aggregate = [aggregates](AggregateKind kind, int group, Expression arg) {
        if (!aggregates) return -1;
        aggregates->push_back({kind, group, std::move(arg)});
        // The first aggregate gets slot 0. The cast also keeps this return an int like the -1
        // above, as a lambda's deduced return type must be the same in every return.
        return static_cast<int>(aggregates->size()) - 1;
    };
    return names;
}

// The message a refused text gets (UTF-8), or "parsed".
std::string refusal(const std::string& text, bool aggregates = false) {
    std::vector<Aggregate> slots;
    GbkText error;
    auto e = parseExpression(gbk(text), resolver(aggregates ? &slots : nullptr), error);
    return e ? "parsed" : utf8(error).str();
}

TEST(ExpressionLimits, HostileTextsAreRefusedWithAChineseMessageThatQuotesThem) {
    const std::string nested = "嵌套超过 1000 层";
    // Each message is a part to be found in the refusal, not the whole of it. The 20000 nested
    // sums must get the aggregate message rather than the depth one, so that rule has to apply at
    // the second sum. Positions count characters from 1: in the text with the dollar sign it is
    // the 7th character, though the 10th byte in GBK.
    const std::pair<std::string, std::string> cases[] = {
        {"sum(a for group 99999999999) > 0", "分组号 99999999999 无效"},
        {"sum(a for group 1.5)", "分组号 1.5 无效"},
        {"sum(a for group x)", "应为分组号"},
        {"sum(a for each)", "“for”之后应为"},
        {"sum(for all)", "合计函数 sum 缺少参数"},
        {repeat("(", 20000) + "a" + repeat(")", 20000), nested},
        {repeat("-", 100000) + "a", nested},
        {repeat("not ", 100000) + "a", nested},
        {repeat("if(", 5000) + "a", nested},
        {"a" + repeat(" + a", 1001), nested},  // a chain is as deep as it is long
        {repeat("sum(", 20000) + "a" + repeat(")", 20000), "合计函数 sum 不能套在另一个合计函数里"},
        {"sum(a + cumulativeSum(a for all) for all)", "合计函数 cumulativeSum 不能套在另一个合计函数里"},
        {"NoSuch + 1", "未知的列名 NoSuch"},
        {"Bogus(1)", "未知的函数 Bogus"},
        {"99999999999999999999999", "数字超出范围：99999999999999999999999"},
        {"1.2.3", "数字有误：1.2.3"},
        {"a = 'open", "第 5 个字符起的文本缺少结束引号"},
        {"'供应商' $ a", "第 7 个字符“$”无法识别"},  // characters, not bytes
        {"(a", "表达式不完整，缺少“)”"},
        {"if(a, 1)", "第 8 个字符处应为“,”，而不是“)”"},
        {"a b", "第 3 个字符处不应出现“b”"},
        {"a +", "表达式不完整"},
    };
    for (const auto& [text, message] : cases) {
        const std::string got = refusal(text, true);
        EXPECT_NE(got.find(message), std::string::npos) << text.substr(0, 60) << ": " << got;
        // Catches a parser message that was left in English or only partly translated.
        for (const char* english : {"unknown", "expected", "unexpected", "aggregate"})
            EXPECT_EQ(got.find(english), std::string::npos) << got;
    }
    // With no slots to register in, an otherwise valid aggregate is refused, and here the whole
    // message is compared.
    EXPECT_EQ(refusal("sum(a for all)"), "此处不能使用合计函数 sum");
}

TEST(ExpressionLimits, NestingAndChainsUpToTheBoundStillWork) {
    // The values show that the deep texts are evaluated, not just accepted: 1000 minus signs
    // cancel out, 999 leave -1.10, 1000 nots bring a non-zero number back to 1, and 1000 additions
    // to 1 give 1001.
    struct Case {
        std::string text;
        const char* value;
    } cases[] = {
        {repeat("(", 1000) + "a" + repeat(")", 1000), "1.10"},
        {repeat("-", 1000) + "a", "1.10"},
        {repeat("- ", 999) + "a", "-1.10"},
        {repeat("not ", 1000) + "a", "1"},
        {repeat("if(1, ", 999) + "a" + repeat(", 0)", 999), "1.10"},
        {"1" + repeat(" + 1", 1000), "1001"},
        {"sum(" + repeat("(", 999) + "a" + repeat(")", 999) + " for all) + 1", "100.00"},
    };
    for (const auto& c : cases) {
        std::vector<Aggregate> slots;
        GbkText error;
        auto e = parseExpression(c.text, resolver(&slots), error);
        ASSERT_TRUE(e) << c.text.substr(0, 60) << ": " << utf8(error);
        // Every aggregate is worth 99.00 here, so the last case gives 99.00 + 1 = 100.00, while
        // column a still comes from OneRow.
        class Env : public OneRow {
            Value aggregate(int, long) const override { return Decimal(9900, 2); }
        } env;
        EXPECT_EQ(utf8(formatValue(e->evaluate(env, 1), {})), c.value) << c.text.substr(0, 60);
    }
    // One level more than the bound is refused for brackets, signs and chains alike.
    EXPECT_NE(refusal(repeat("(", 1001) + "a" + repeat(")", 1001)), "parsed");
    EXPECT_NE(refusal(repeat("-", 1001) + "a"), "parsed");
    EXPECT_NE(refusal("1" + repeat(" + 1", 1001)), "parsed");
}

TEST(ExpressionLimits, AnAggregateIsReadInPlaceWithItsOwnArgumentAndGroup) {
    std::vector<Aggregate> slots;
    GbkText error;
    auto e = parseExpression("sum(a * 2 for group 2) - cumulativeSum((a + 1) for all) + sum(a)",
                             resolver(&slots), error);
    ASSERT_TRUE(e) << utf8(error);
    ASSERT_EQ(slots.size(), 3u);
    // In the order the text names them. For a = 1.10 the arguments are worth 1.10 * 2 = 2.20, 1.10
    // + 1 = 2.10 and 1.10. Group 0 stands for the whole set of rows, whether written as "for all"
    // or left out.
    const struct {
        AggregateKind kind;
        int group;
        const char* value;
    } expected[] = {{AggregateKind::Sum, 2, "2.20"},
                    {AggregateKind::CumulativeSum, 0, "2.10"},
                    {AggregateKind::Sum, 0, "1.10"}};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].kind, expected[i].kind) << i;
        EXPECT_EQ(slots[i].group, expected[i].group) << i;
        EXPECT_EQ(formatValue(slots[i].arg.evaluate(OneRow{}, 1), {}), expected[i].value) << i;
        // Only the bare column a of the last sum counts as a plain column and gives its index, 0;
        // a computed argument gives -1.
        EXPECT_EQ(slots[i].arg.plainColumn(), i == 2 ? 0 : -1) << i;
    }
    // The aggregate nodes left in the outer expression must point at the slots in the order they
    // were registered.
    std::vector<int> used;
    for (const auto& n : e->nodes())
        if (n.op == Expression::Op::Aggregate) used.push_back(n.index);
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2}));
}

TEST(ExpressionLimits, ATextOrAPatternPastItsBoundIsAnErrorNotATruncation) {
    // t is 1000 bytes, so 65 copies make 65000 and fit in 65536, while 66 do not. In the if case a
    // is above 1, so the long branch is taken, and its error must survive the comparison with ''.
    // The pattern of 256 characters gives the digit 1 and 255 x's.
    const struct {
        std::string text;
        std::size_t size;   // of the result that fits
        const char* error;  // when it does not
    } cases[] = {
        {"t" + repeat(" + t", 64), 65000, ""},
        {"t" + repeat(" + t", 65), 0, "文本超过 65536 字节"},
        {"if(a > 1, " + std::string("t") + repeat(" + t", 65) + ", '') = ''", 0, "文本超过 65536 字节"},
        // a pattern costs its length on every row: a long one is refused, however short its result
        {"string(a, '0" + std::string(255, 'x') + "')", 256, ""},
        {"string(a, '0" + std::string(256, 'x') + "')", 0, "显示格式超过 256 字节"},
        {"string(a, '0" + std::string(70000, 'x') + "')", 0, "显示格式超过 256 字节"},
    };
    for (const auto& c : cases) {
        GbkText error;
        auto e = parseExpression(c.text, resolver(), error);
        ASSERT_TRUE(e) << utf8(error);
        // These texts parse; the bound is met only during evaluation, which reports through its
        // third argument.
        Value v = e->evaluate(OneRow{}, 1, &error);
        EXPECT_EQ(utf8(error), c.error) << c.text.substr(0, 40);
        if (c.size) {
            ASSERT_TRUE(v.isText());
            EXPECT_EQ(v.text().size(), c.size);
        } else {
            EXPECT_TRUE(v.isNull()) << c.text.substr(0, 40);
        }
    }
}

TEST(ExpressionLimits, AFilterRefusedAsHostileLeavesTheRowsAsTheyWere) {
    Catalog catalog;
    ASSERT_EQ(catalog.add(testing::ledgerScreen()), "");
    testing::FakeTransaction db;
    // Long enough that 41 copies make 82000 bytes, past the text bound, while 41 copies of the
    // two-byte name make only 82.
    const std::string longName(2000, 'n');
    for (int month = 1; month <= 3; ++month)
        db.results["pr_ledger"].push_back({Value("1"), Value("2024"), Value(2024), Value(month), Value("001"),
                                           Value(month == 3 ? longName : gbk("甲")), Value(Decimal(0, 2)),
                                           Value(Decimal(100, 2)), Value(Decimal(100, 2))});
    DataView dv(catalog);
    dv.setTransObject(&db);
    ASSERT_TRUE(dv.setDataObject("ledger"));
    ASSERT_EQ(
        dv.retrieve({Value("1"), Value("001"), Value("999"), Value("202401"), Value("202412"), Value("0")}),
        3);
    // Leaves months 1 and 3, so row 2 is month 3; the loop below uses that to tell that a refused
    // filter changed nothing.
    ASSERT_EQ(utf8(dv.setFilter("njzy <> 2")), "");
    ASSERT_EQ(dv.rowCount(), 2);
    const std::pair<std::string, std::string> cases[] = {
        {"sum(nqmye for group 99999999999) > 0", "筛选条件有误：分组号 99999999999 无效"},
        {repeat("(", 20000) + "njzy = 1" + repeat(")", 20000), "筛选条件有误：表达式嵌套超过 1000 层"},
        {"NJZQ = 1", "筛选条件有误：未知的列名 NJZQ"},
        // fits for the short names, not for the long one: nothing is filtered part-way
        {"cgysmc" + repeat(" + cgysmc", 40) + " <> ''", "筛选条件有误：文本超过 65536 字节"},
        {"string(nqmye, '#" + std::string(30000, '0') + "') <> ''", "筛选条件有误：显示格式超过 256 字节"},
    };
    for (const auto& [filter, message] : cases) {
        EXPECT_EQ(utf8(dv.setFilter(gbk(filter))), Utf8(message)) << filter.substr(0, 40);
        EXPECT_EQ(dv.rowCount(), 2) << filter.substr(0, 40);
        // The count alone could match with other rows; this checks that the second one is still
        // month 3.
        EXPECT_EQ(dv.getItemNumber(2, "njzy"), 3.0) << filter.substr(0, 40);
    }

    // A filter that holds for these rows but cannot be evaluated on the next ones fails that retrieval.
    std::vector<std::string> errors;
    dv.onDbError = [&](const DbStatus& status) { errors.push_back(utf8(status.text).str()); };
    // Accepted because the left side is already false for month 3, the row with the long name, so
    // the oversized text does not count there. Months 1 and 2 remain, which shows that the filter
    // starts again from all retrieved rows.
    ASSERT_EQ(utf8(dv.setFilter("njzy <> 3 and cgysmc" + repeat(" + cgysmc", 40) + " <> ''")), "");
    ASSERT_EQ(dv.rowCount(), 2);
    // The long-named row becomes month 4, so the left side holds and the chain of names must be
    // built for it.
    db.results["pr_ledger"][2][3] = Value(4);
    EXPECT_EQ(
        dv.retrieve({Value("1"), Value("001"), Value("999"), Value("202401"), Value("202412"), Value("0")}),
        -1);
    // The rows of the earlier retrieval are not kept when the new one fails.
    EXPECT_EQ(dv.rowCount(), 0);
    EXPECT_EQ(
        errors,
        (std::vector<std::string>{"筛选条件不能用于检索到的行：文本超过 65536 字节。请修改或取消筛选条件"}));
}

}  // namespace
}  // namespace acp
