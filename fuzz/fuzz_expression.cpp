// The expression parser and evaluator on arbitrary text: parsing never crashes, and whatever
// parses evaluates against a row of fixed values without crashing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/runtime/dataview/expression.h"

namespace {

using namespace acp;

// Columns: a text, a decimal, a long, a date and a long text (so that concatenations can reach
// the bound on what one evaluation builds); a computed field reads back column 1.
class Env : public EvalEnv {
  public:
    Value column(int index, long) const override {
        switch (index) {
            case 0:
                return Value(std::string("abc"));
            case 1:
                return Value(Decimal::fromText("1234.56"));
            case 2:
                return Value(7L);
            case 3:
                return Value(DateTime{2024, 2, 29});
            case 4:
                return Value(std::string(2000, 'n'));
            default:
                return Value();
        }
    }
    Value compute(int, long) const override { return Value(Decimal::fromText("-0.01")); }
    Value aggregate(int, long) const override { return Value(Decimal::fromText("99.99")); }
    long currentRow() const override { return 1; }
    long rowCount() const override { return 3; }
    DateTime today() const override { return DateTime{2026, 12, 22}; }
};

int lookupColumn(std::string_view n) {
    if (n == "cgysdm") return 0;
    if (n == "njfje") return 1;
    if (n == "nrow") return 2;
    if (n == "drq") return 3;
    if (n == "cgysmc") return 4;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    NameResolver names;
    names.column = lookupColumn;
    names.compute = [](std::string_view n) { return n == "compute_1" ? 0 : -1; };
    int slots = 0;
    names.aggregate = [&slots](AggregateKind, int, Expression) { return slots < 8 ? slots++ : -1; };
    GbkText error;
    auto e = parseExpression(text, names, error);
    if (!e && error.empty()) std::abort();  // a refusal always says why
    if (e) {
        Env env;
        const Value v = e->evaluate(env, 1, &error);
        if (v.isText() && v.text().size() > kMaxExpressionText) std::abort();
        (void)e->plainColumn();
    }
    return 0;
}
