// The aggregates of a control's view: sums over all rows or per group, and running sums, computed
// once per change of the rows in one pass. Totals add with Decimal's arithmetic, which saturates
// rather than wraps, so an absurd amount never turns a total negative.
#include <cstdint>
#include <vector>

#include "host/runtime/dataview/dataview_state.h"

namespace acp {

namespace {

// Running sums keep the value of every kCheckpoint-th row only; a row's value is the nearest
// checkpoint before it (within its group) plus at most kCheckpoint - 1 values.
constexpr long kCheckpoint = 64;

// A sum that stays exact while its inputs are decimals and turns double at the first double.
class Accumulator {
  public:
    Accumulator(int scale, bool isDouble) : isDouble_(isDouble), dec_(0, scale) {}

    bool isDouble() const { return isDouble_; }
    int scale() const { return dec_.scale(); }
    Value value() const { return isDouble_ ? Value(d_) : Value(dec_); }
    // Starts again at zero; the kind and the scale reached stay.
    void restart() {
        dec_ = Decimal(0, dec_.scale());
        d_ = 0;
    }
    // Continues from a stored result; a decimal keeps the larger of the two scales.
    void load(const Value& v) {
        if (isDouble_)
            d_ = v.asDouble();
        else
            dec_ = Decimal(0, dec_.scale()) + v.asDecimal();
    }
    void add(const Value& v) {
        if (v.isNull() || !v.isNumeric()) return;
        if (v.isDouble() && !isDouble_) {
            isDouble_ = true;
            d_ = dec_.toDouble();
        }
        if (isDouble_)
            d_ += v.asDouble();
        else
            add(v.asDecimal());
    }
    void add(Decimal x) {
        if (isDouble_) {
            d_ += x.toDouble();
            return;
        }
        // At one scale and in range the sum is the plain one; Decimal's addition does the rest.
        std::int64_t sum;
        if (x.scale() == dec_.scale() && !__builtin_add_overflow(dec_.units(), x.units(), &sum))
            dec_ = Decimal(sum, x.scale());
        else
            dec_ += x;
    }

  private:
    bool isDouble_ = false;
    Decimal dec_;
    double d_ = 0;
};

// Every stored result of an aggregate in one kind: doubles once any input was a double, else
// decimals at the largest scale reached.
void settle(AggResult& out, const Accumulator& acc) {
    out.isDouble = acc.isDouble();
    out.scale = acc.scale();
    for (Value& v : out.stored)
        v = out.isDouble ? Value(v.asDouble()) : Value(Decimal(0, out.scale) + v.asDecimal());
}

}  // namespace

// Every aggregate in one pass over the rows, once per change of the rows.
void DataView::State::ensureAggregates() const {
    if (!view || !rows) {
        aggs.clear();
        return;
    }
    if (aggVersion == rows->version && aggs.size() == view->aggregates.size()) return;
    computing = true;
    aggs.assign(view->aggregates.size(), AggResult{});
    const PageContext page;
    Env env(*this, rows->primary, page);
    const long n = rowCount();
    // Where each group starts, once per group column, so no pass compares rows.
    groupStarts.clear();
    for (const auto& a : view->aggregates) {
        if (a.group == 0 || groupStarts.count(a.groupColumn)) continue;
        rows->breaks(a.groupColumn, rows->primary, groupStarts[a.groupColumn]);
    }
    const std::vector<long> whole = {1};

    // Each aggregate in dependency order; a plain decimal column is read straight from the store.
    for (int slot : view->aggregateOrder) {
        const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
        AggResult& out = aggs[static_cast<std::size_t>(slot)];
        const bool cumulative = a.kind == AggregateKind::CumulativeSum;
        const std::vector<long>& groups = a.group > 0 ? groupStarts[a.groupColumn] : whole;
        int col = a.arg.plainColumn();
        if (col >= 0 && view->columnTypes[static_cast<std::size_t>(col)] != ValueType::Decimal) col = -1;
        const int scale = col >= 0 ? rows->decimalScale(col) : 0;
        Accumulator acc(scale, false);
        for (std::size_t g = 0; g < groups.size() && n > 0; ++g) {
            const long first = groups[g], last = g + 1 < groups.size() ? groups[g + 1] - 1 : n;
            acc.restart();
            for (long r = first; r <= last; ++r) {
                if (col >= 0) {
                    const std::uint32_t p = rows->primary[static_cast<std::size_t>(r - 1)];
                    if (!rows->isNull(p, col)) acc.add(Decimal(rows->fixedAt(p, col), scale));
                } else {
                    acc.add(a.arg.evaluate(env, r));
                }
                if (cumulative && r % kCheckpoint == 0) out.stored.push_back(acc.value());
            }
            if (!cumulative && a.group > 0) out.stored.push_back(acc.value());
        }
        settle(out, acc);
        out.total = (cumulative || a.group > 0) ? Value() : acc.value();
    }
    aggVersion = rows->version;
    computing = false;
}

Value DataView::State::aggregateAt(int slot, long row) const {
    if (static_cast<std::size_t>(slot) >= aggs.size()) return {};
    const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
    const AggResult& res = aggs[static_cast<std::size_t>(slot)];
    if (a.kind == AggregateKind::Sum && a.group == 0) return res.total;
    if (row < 1 || row > rowCount()) return {};
    long groupFirst = 1;
    if (a.group > 0) {
        auto it = groupStarts.find(a.groupColumn);
        if (it == groupStarts.end() || it->second.empty()) return {};
        const std::size_t g = groupOf(it->second, row);
        if (a.kind == AggregateKind::Sum) return res.stored[g];
        groupFirst = it->second[g];
    }
    int col = a.arg.plainColumn();
    if (col >= 0 && view->columnTypes[static_cast<std::size_t>(col)] != ValueType::Decimal) col = -1;
    Accumulator acc(res.scale, res.isDouble);
    long from = groupFirst;
    const long checkpoint = (row / kCheckpoint) * kCheckpoint;
    if (checkpoint >= groupFirst && checkpoint >= 1) {
        acc.load(res.stored[static_cast<std::size_t>(checkpoint / kCheckpoint - 1)]);
        from = checkpoint + 1;
    }
    const PageContext page;
    Env env(*this, rows->primary, page);
    for (long r = from; r <= row; ++r) {
        if (col >= 0) {
            const std::uint32_t p = rows->primary[static_cast<std::size_t>(r - 1)];
            if (!rows->isNull(p, col)) acc.add(Decimal(rows->fixedAt(p, col), rows->decimalScale(col)));
        } else {
            acc.add(a.arg.evaluate(env, r));
        }
    }
    return acc.value();
}

}  // namespace acp
