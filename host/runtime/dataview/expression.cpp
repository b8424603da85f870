/*
 * Evaluates a parsed expression for one row by recursing over the flat node array from the root,
 * and holds the comparison and truth rules that filters share. Columns, computed fields,
 * aggregates and counters are asked of the EvalEnv. Null operands, text that is no number and
 * division by zero give null rather than an error. A text or pattern over its bound also gives
 * null, but is marked in the Run as well, so that evaluate() can discard the whole result and name
 * the reason.
 */
#include "host/runtime/dataview/expression.h"

#include "host/runtime/convert.h"
#include "host/runtime/text.h"

namespace acp {

// Looks at the root alone: a bare column gives its index, while column + 0 or an empty expression
// gives -1.
int Expression::plainColumn() const {
    if (root_ >= 0 && nodes_[static_cast<std::size_t>(root_)].op == Op::Column)
        return nodes_[static_cast<std::size_t>(root_)].index;
    return -1;
}

// One evaluation: what it reads, and whether a text or a pattern passed its bound.
struct Expression::Run {
    const EvalEnv& env;
    long row;
    enum class Refused { No, Text, Pattern } refused = Refused::No;

    // The null goes back into the evaluation around it, where Not or If may turn it into an
    // ordinary value. The mark therefore stays in the run, and evaluate() judges by it and not by
    // the value.
    Value refuse(Refused why = Refused::Text) {
        refused = why;
        return {};
    }
};

// `error` is written only on a refusal and never cleared, so a caller may pass the same one for
// many rows and test it after each. An expression without a root gives null and no error.
Value Expression::evaluate(const EvalEnv& env, long row, GbkText* error) const {
    if (root_ < 0) return {};
    Run run{env, row};
    Value v = eval(root_, run);
    if (run.refused == Run::Refused::No) return v;
    if (error)
        *error = run.refused == Run::Refused::Text
                     ? GbkText("文本超过 "_gbk + std::to_string(kMaxExpressionText) + " 字节"_gbk)
                     : GbkText("显示格式超过 "_gbk + std::to_string(kMaxDisplayPattern) + " 字节"_gbk);
    return {};
}

namespace {

// Serves plus() for whatever is neither null nor text, so dates come through here too.
std::string numberText(const Value& v) {
    return formatValue(v, {});
}

enum class Kind { Long, Decimal, Double };
// The wider kind wins: Double over Decimal over Long. Ask only once both sides are known to be
// numeric, since anything else would count as Long.
Kind kindOf(const Value& a, const Value& b) {
    if (a.isDouble() || b.isDouble()) return Kind::Double;
    if (a.isDecimal() || b.isDecimal()) return Kind::Decimal;
    return Kind::Long;
}

// Text that parses becomes a Decimal, even "12"; other text becomes null. Values that are not text
// pass unchanged, dates and nulls included, so callers still have to test the kind.
Value numeric(const Value& v) {
    if (v.isText()) {
        if (auto d = Decimal::parse(v.text())) return *d;
        return {};
    }
    return v;
}

// Takes Add, Sub, Mul and Div only: after the Div branch, whatever is neither Add nor Sub is
// multiplied.
Value arithmetic(Expression::Op op, const Value& x, const Value& y) {
    Value a = numeric(x), b = numeric(y);
    if (!a.isNumeric() || !b.isNumeric()) return {};
    using Op = Expression::Op;
    // Division stands apart from the switch because two longs are divided as decimals too, not by
    // integer division.
    if (op == Op::Div) {
        if (kindOf(a, b) == Kind::Double) {
            double d = b.asDouble();
            // A zero divisor gives null here instead of an infinity or NaN that would spread
            // through later results.
            if (d == 0) return {};
            return a.asDouble() / d;
        }
        auto q = divide(a.asDecimal(), b.asDecimal());
        if (!q) return {};
        return *q;
    }
    switch (kindOf(a, b)) {
        case Kind::Long: {
            std::int64_t r;
            // The builtins report overflow without undefined behaviour, and `r` is used only when
            // there was none. 9223372036854775807 + 1 overflows and is added again as decimals
            // below.
            const bool overflow = op == Op::Add   ? __builtin_add_overflow(a.integer(), b.integer(), &r)
                                  : op == Op::Sub ? __builtin_sub_overflow(a.integer(), b.integer(), &r)
                                                  : __builtin_mul_overflow(a.integer(), b.integer(), &r);
            if (!overflow) return r;
            [[fallthrough]];  // beyond a long: as decimals, an overflow where they cannot hold it
        }
        case Kind::Decimal:
            if (op == Op::Add) return a.asDecimal() + b.asDecimal();
            if (op == Op::Sub) return a.asDecimal() - b.asDecimal();
            return multiplyHalfAwayOrOverflow(a.asDecimal(), b.asDecimal());
        case Kind::Double:
            if (op == Op::Add) return a.asDouble() + b.asDouble();
            if (op == Op::Sub) return a.asDouble() - b.asDouble();
            return a.asDouble() * b.asDouble();
    }
    return {};
}

// Text plus anything concatenates. The left text is extended in place, so a chain a + b + c ...
// costs the length of its result, and no result grows past the bound.
Value plus(Value a, const Value& b, Expression::Run& run) {
    if (a.isNull() || b.isNull()) return {};
    // Only + treats text as text: "2" + 3 is joined, whereas "2" - 3 goes through numeric() and
    // gives -1.
    if (!a.isText() && !b.isText()) return arithmetic(Expression::Op::Add, a, b);
    std::string s = a.isText() ? std::move(a).text() : numberText(a);
    // Named so that it outlives `tail`, which refers either to it or to b's own text without
    // copying that.
    const std::string number = b.isText() ? std::string() : numberText(b);
    const std::string& tail = b.isText() ? b.text() : number;
    // Checked before appending, so the oversized text is never built; exactly kMaxExpressionText
    // bytes still pass.
    if (s.size() + tail.size() > kMaxExpressionText) return run.refuse();
    s += tail;
    return s;
}

}  // namespace

// Two texts compare by bytes, so "10" stands before "9"; a text against a number compares by
// value, so "10" is greater than 9. Text that is no number does not compare with a number at all.
std::optional<int> compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull()) return std::nullopt;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isText() && b.isText()) {
        int c = a.text().compare(b.text());  // byte order (char_traits compares as unsigned char)
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (a.isDateTime() && b.isDateTime()) return sign(a.dateTime(), b.dateTime());
    Value x = numeric(a), y = numeric(b);
    if (!x.isNumeric() || !y.isNumeric()) return std::nullopt;
    switch (kindOf(x, y)) {
        case Kind::Long:
            return sign(x.integer(), y.integer());
        case Kind::Decimal:
            return sign(x.asDecimal(), y.asDecimal());
        case Kind::Double:
            return sign(x.asDouble(), y.asDouble());
    }
    return std::nullopt;
}

// A text is true when it is not empty, so "0" is true although the number 0 is false. Null is
// false, which makes a filter drop rows where its condition is unknown.
bool truthy(const Value& v) {
    if (v.isNull()) return false;
    if (v.isLong()) return v.integer() != 0;
    if (v.isDecimal()) return !v.decimal().isZero();
    if (v.isDouble()) return v.number() != 0;
    if (v.isText()) return !v.text().empty();
    return true;
}

Value Expression::eval(int index, Run& run) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    // A comparison that cannot be made gives null, not 0. With a null x, both x = 1 and x <> 1 are
    // null and count as false, but not (x = 1) is 1.
    auto cmp = [&](auto test) -> Value {
        auto c = compareValues(eval(n.a, run), eval(n.b, run));
        if (!c) return {};
        return static_cast<std::int64_t>(test(*c) ? 1 : 0);
    };
    switch (n.op) {
        case Op::Literal:
            return n.literal;
        case Op::Column:
            return run.env.column(n.index, run.row);
        case Op::Compute:
            return run.env.compute(n.index, run.row);
        case Op::Aggregate:
            return run.env.aggregate(n.index, run.row);
        case Op::Neg: {
            Value v = numeric(eval(n.a, run));
            if (v.isDecimal()) return -v.decimal();
            // The smallest long has no positive counterpart in a long, so it is negated as a
            // decimal; this test has to come before the plain negation.
            if (v.isLong() && v.integer() == INT64_MIN) return -Decimal::fromInt(v.integer());
            if (v.isLong()) return -v.integer();
            if (v.isDouble()) return -v.number();
            return {};
        }
        case Op::Not:
            return static_cast<std::int64_t>(truthy(eval(n.a, run)) ? 0 : 1);
        case Op::Add: {
            // Evaluated in a statement of its own, as the order of function arguments is
            // unspecified, then moved so that plus() can extend its buffer.
            Value a = eval(n.a, run);
            return plus(std::move(a), eval(n.b, run), run);
        }
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            Value a = eval(n.a, run);
            return arithmetic(n.op, a, eval(n.b, run));
        }
        case Op::Eq:
            return cmp([](int c) { return c == 0; });
        case Op::Ne:
            return cmp([](int c) { return c != 0; });
        case Op::Lt:
            return cmp([](int c) { return c < 0; });
        case Op::Gt:
            return cmp([](int c) { return c > 0; });
        case Op::Le:
            return cmp([](int c) { return c <= 0; });
        case Op::Ge:
            return cmp([](int c) { return c >= 0; });
        case Op::And:
            // The right side is evaluated only when the left is true, so a left side that is false
            // also keeps a refusal on the right from arising. The result is 1 or 0, never null.
            return static_cast<std::int64_t>(truthy(eval(n.a, run)) && truthy(eval(n.b, run)) ? 1 : 0);
        case Op::Or:
            return static_cast<std::int64_t>(truthy(eval(n.a, run)) || truthy(eval(n.b, run)) ? 1 : 0);
        case Op::If:
            // Only the chosen branch is evaluated; a null condition chooses the else branch.
            return truthy(eval(n.a, run)) ? eval(n.b, run) : eval(n.c, run);
        case Op::CurrentRow:
            return static_cast<std::int64_t>(run.env.currentRow());
        case Op::RowCount:
            return static_cast<std::int64_t>(run.env.rowCount());
        case Op::Page:
            return static_cast<std::int64_t>(run.env.page());
        case Op::PageCount:
            return static_cast<std::int64_t>(run.env.pageCount());
        case Op::Today:
            return run.env.today();
        case Op::String: {
            Value v = eval(n.a, run);
            if (v.isNull()) return {};
            std::string pattern;
            // Without a second operand, or with one that is null or not text, the pattern stays
            // empty and the value gets its default form.
            if (n.b >= 0) {
                Value p = eval(n.b, run);
                if (p.isText()) pattern = std::move(p).text();
                if (pattern.size() > kMaxDisplayPattern) return run.refuse(Run::Refused::Pattern);
            }
            std::string text = formatValue(v, pattern);
            // A short pattern does not bound the result, since the value may itself be a long
            // text.
            if (text.size() > kMaxExpressionText) return run.refuse();
            return text;
        }
    }
    return {};
}

}  // namespace acp
