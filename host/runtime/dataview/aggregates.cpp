// The aggregates of a control's view: sums over all rows or per group, and running sums, computed
// once per change of the rows in one pass. Totals count the rows shown; group sums and running sums
// belong to the row and follow its group in the data's own order, whatever the sort or filter.
// Totals add with Decimal's arithmetic, which saturates rather than wraps, so an absurd amount never
// turns a total negative.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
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
        // At one scale and in range the sum is the plain one; Decimal's addition does the rest,
        // an overflow included, which stays one whatever follows.
        std::int64_t sum;
        if (!dec_.isOverflow() && !x.isOverflow() && x.scale() == dec_.scale() &&
            !__builtin_add_overflow(dec_.units(), x.units(), &sum))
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

// Every physical row in the data's own order, and each one's place in it.
void DataView::State::placeRowsInData() const {
    const std::uint32_t n = rows->physicalCount();
    figures.dataOrder.resize(n);
    std::iota(figures.dataOrder.begin(), figures.dataOrder.end(), 0u);
    sortRows(*rows, figures.dataOrder, rows->dataKeys);
    figures.dataPlace.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (figures.dataOrder[i] == i) continue;
        figures.dataPlace.resize(n);
        for (std::uint32_t k = 0; k < n; ++k) figures.dataPlace[figures.dataOrder[k]] = k + 1;
        break;
    }
}

// The first places of group `group`'s groups in the data's order: a group ends wherever its own
// column or an outer group's changes.
std::vector<long> DataView::State::groupBreaks(int group) const {
    std::vector<long> starts, level, merged;
    for (int g = 0; g < group; ++g) {
        rows->breaks(view->groupColumns[static_cast<std::size_t>(g)], figures.dataOrder, level);
        merged.clear();
        std::set_union(starts.begin(), starts.end(), level.begin(), level.end(), std::back_inserter(merged));
        starts.swap(merged);
    }
    return starts;
}

// Every aggregate in one pass over the rows, once per change of the rows.
void DataView::State::ensureAggregates() const {
    if (!view || !rows) {
        figures.aggs.clear();
        return;
    }
    if (figures.version == rows->version && figures.aggs.size() == view->aggregates.size()) return;
    figures.computing = true;
    figures.aggs.assign(view->aggregates.size(), AggResult{});
    const PageContext page;
    placeRowsInData();
    const Env shown(*this, rows->primary, page), data(*this, figures.dataOrder, page);
    figures.groupStarts.clear();
    for (const auto& a : view->aggregates)
        if (a.group > 0 && !figures.groupStarts.count(a.group))
            figures.groupStarts[a.group] = groupBreaks(a.group);
    const std::vector<long> whole = {1};

    // Each aggregate in dependency order; a plain decimal column is read straight from the store.
    for (int slot : view->aggregateOrder) {
        const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
        AggResult& out = figures.aggs[static_cast<std::size_t>(slot)];
        const bool cumulative = a.kind == AggregateKind::CumulativeSum;
        // A total counts the rows shown; a row's own figures follow its group in the data.
        const bool overShown = !cumulative && a.group == 0;
        const std::vector<std::uint32_t>& order = overShown ? rows->primary : figures.dataOrder;
        const Env& env = overShown ? shown : data;
        const long n = static_cast<long>(order.size());
        const std::vector<long>& groups = a.group > 0 ? figures.groupStarts[a.group] : whole;
        int col = a.arg.plainColumn();
        if (col >= 0 && view->columnTypes[static_cast<std::size_t>(col)] != ValueType::Decimal) col = -1;
        const int scale = col >= 0 ? rows->decimalScale(col) : 0;
        Accumulator acc(scale, false);
        for (std::size_t g = 0; g < groups.size() && n > 0; ++g) {
            const long first = groups[g], last = g + 1 < groups.size() ? groups[g + 1] - 1 : n;
            acc.restart();
            for (long r = first; r <= last; ++r) {
                if (col >= 0) {
                    const std::uint32_t p = order[static_cast<std::size_t>(r - 1)];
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
    figures.version = rows->version;
    figures.computing = false;
}

Value DataView::State::aggregateAt(int slot, const std::vector<std::uint32_t>& order, long row) const {
    if (static_cast<std::size_t>(slot) >= figures.aggs.size()) return {};
    const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
    const AggResult& res = figures.aggs[static_cast<std::size_t>(slot)];
    if (a.kind == AggregateKind::Sum && a.group == 0) return res.total;
    if (row < 1 || row > static_cast<long>(order.size())) return {};
    const std::uint32_t physicalRow = order[static_cast<std::size_t>(row - 1)];
    if (physicalRow >= figures.dataOrder.size()) return {};
    const long place = figures.dataPlace.empty() ? static_cast<long>(physicalRow) + 1
                                                 : static_cast<long>(figures.dataPlace[physicalRow]);
    long groupFirst = 1;
    if (a.group > 0) {
        auto it = figures.groupStarts.find(a.group);
        if (it == figures.groupStarts.end() || it->second.empty()) return {};
        const std::size_t g = groupOf(it->second, place);
        if (a.kind == AggregateKind::Sum) return res.stored[g];
        groupFirst = it->second[g];
    }
    int col = a.arg.plainColumn();
    if (col >= 0 && view->columnTypes[static_cast<std::size_t>(col)] != ValueType::Decimal) col = -1;
    Accumulator acc(res.scale, res.isDouble);
    long from = groupFirst;
    const long checkpoint = (place / kCheckpoint) * kCheckpoint;
    if (checkpoint >= groupFirst && checkpoint >= 1) {
        acc.load(res.stored[static_cast<std::size_t>(checkpoint / kCheckpoint - 1)]);
        from = checkpoint + 1;
    }
    const PageContext page;
    Env env(*this, figures.dataOrder, page);
    for (long r = from; r <= place; ++r) {
        if (col >= 0) {
            const std::uint32_t p = figures.dataOrder[static_cast<std::size_t>(r - 1)];
            if (!rows->isNull(p, col)) acc.add(Decimal(rows->fixedAt(p, col), rows->decimalScale(col)));
        } else {
            acc.add(a.arg.evaluate(env, r));
        }
    }
    return acc.value();
}

}  // namespace acp
