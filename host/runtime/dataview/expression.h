#pragma once
// Expressions of data-view definitions: parsed once into a flat tree, evaluated per row against an
// environment that supplies columns, computed fields, aggregates and the row and page counters.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/runtime/encoded_text.h"
#include "host/runtime/value.h"

namespace acp {

enum class AggregateKind { Sum, CumulativeSum };

// Deepest nesting of parentheses, calls and signs, and deepest tree (a chain a+b+... is as deep as
// it is long), that an expression may have: parsing and evaluation recurse that far.
inline constexpr int kMaxExpressionDepth = 1000;
// Longest text one evaluation may build; longer than any column holds.
inline constexpr std::size_t kMaxExpressionText = 65536;
// Longest display pattern string() takes: formatting costs the pattern's length on every row, and
// a real pattern is a few dozen bytes.
inline constexpr std::size_t kMaxDisplayPattern = 256;

// What an expression reads while it is evaluated. Rows are 1-based positions in the control.
class EvalEnv {
  public:
    virtual ~EvalEnv() = default;
    virtual Value column(int index, long row) const = 0;
    virtual Value compute(int index, long row) const = 0;
    virtual Value aggregate(int slot, long row) const = 0;
    virtual long currentRow() const = 0;
    virtual long rowCount() const = 0;
    virtual long page() const { return 1; }
    virtual long pageCount() const { return 1; }
    virtual DateTime today() const { return DateTime::now(); }
};

class Expression {
  public:
    enum class Op {
        Literal,
        Column,
        Compute,
        Aggregate,
        Neg,
        Not,
        Add,
        Sub,
        Mul,
        Div,
        Eq,
        Ne,
        Lt,
        Gt,
        Le,
        Ge,
        And,
        Or,
        If,
        CurrentRow,
        RowCount,
        Page,
        PageCount,
        Today,
        String,
    };
    struct Node {
        Op op = Op::Literal;
        int index = -1;              // column, compute or aggregate slot
        int a = -1, b = -1, c = -1;  // operands (node indices)
        Value literal;
    };

    struct Run;  // one evaluation

    bool empty() const { return nodes_.empty(); }
    // The value at `row`. Null when a text would grow past kMaxExpressionText or a display pattern
    // is longer than kMaxDisplayPattern; then `error`, when given, says so (GBK).
    Value evaluate(const EvalEnv& env, long row, GbkText* error = nullptr) const;
    // A single column reference (the fast path of aggregates); -1 otherwise.
    int plainColumn() const;
    const std::vector<Node>& nodes() const { return nodes_; }

  private:
    friend class ExpressionParser;
    Value eval(int node, Run& run) const;
    std::vector<Node> nodes_;
    int root_ = -1;
};

// Resolves names while parsing; names arrive lower-cased.
struct NameResolver {
    std::function<int(std::string_view)> column;   // -1 when not a column
    std::function<int(std::string_view)> compute;  // -1 when not a computed field
    // Registers an aggregate over `arg`; group 0 = all rows. Returns its slot, or -1 to refuse.
    std::function<int(AggregateKind, int group, Expression arg)> aggregate;
};

// Parses `text` (GBK bytes). On failure returns nullopt and sets `error` to a Chinese message
// that quotes the offending text.
std::optional<Expression> parseExpression(std::string_view text, const NameResolver& names, GbkText& error);

// Comparison and truth of values as expressions use them.
// -1, 0, 1, or nullopt when either side is null or the kinds do not compare.
std::optional<int> compareValues(const Value& a, const Value& b);
bool truthy(const Value& v);

}  // namespace acp
