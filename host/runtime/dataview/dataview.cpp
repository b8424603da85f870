#include "host/runtime/dataview/dataview.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>

#include "host/runtime/convert.h"
#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/dataview/rowset.h"
#include "host/runtime/dataview/view_access.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

constexpr long kProgressEvery = 10000;
constexpr std::int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Cumulative sums keep the running value of every kCheckpoint-th row only; a row's value is the
// nearest checkpoint before it (within its group) plus at most kCheckpoint - 1 values.
constexpr long kCheckpoint = 64;

// One aggregate's result: a total, the totals per group, or checkpoints of a running sum.
struct AggResult {
    bool isDouble = false;
    int scale = 0;
    std::vector<std::int64_t> raw;  // group totals or checkpoints: units at `scale`, or double bits
    Value total;

    Value value(std::int64_t units) const {
        if (isDouble) {
            double d;
            std::memcpy(&d, &units, sizeof d);
            return d;
        }
        return Decimal(units, scale);
    }
};

// A running sum that stays exact while its inputs are decimals.
struct Accumulator {
    bool isDouble = false;
    int scale = 0;
    std::int64_t units = 0;
    double d = 0;

    // Returns the scale increase factor (1 when none) so that stored running values can follow.
    std::int64_t addDecimal(std::int64_t u, int s) {
        std::int64_t factor = 1;
        if (isDouble) {
            d += static_cast<double>(u) / static_cast<double>(kPow10[s]);
            return 1;
        }
        if (s > scale) {
            factor = kPow10[s - scale];
            units *= factor;
            scale = s;
        }
        units += u * kPow10[scale - s];
        return factor;
    }
    void add(const Value& v, std::vector<std::int64_t>* stored) {
        if (v.isNull() || !v.isNumeric()) return;
        if (v.isDouble() && !isDouble) {
            isDouble = true;
            d = Decimal(units, scale).toDouble();
            if (stored)
                for (auto& raw : *stored) {
                    double x = Decimal(raw, scale).toDouble();
                    std::memcpy(&raw, &x, sizeof x);
                }
        }
        if (isDouble) {
            d += v.asDouble();
            return;
        }
        Decimal x = v.asDecimal();
        std::int64_t f = addDecimal(x.units(), x.scale());
        if (f != 1 && stored)
            for (auto& raw : *stored) raw *= f;
    }
    std::int64_t raw() const {
        if (!isDouble) return units;
        std::int64_t r;
        std::memcpy(&r, &d, sizeof r);
        return r;
    }
    Value value() const { return isDouble ? Value(d) : Value(Decimal(units, scale)); }
    void load(std::int64_t r) {
        if (isDouble)
            std::memcpy(&d, &r, sizeof d);
        else
            units = r;
    }
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

struct DataView::State {
    explicit State(const Catalog& c) : catalog(c) {}

    const Catalog& catalog;
    std::shared_ptr<const CompiledView> view;
    std::string name;
    Transaction* transaction = nullptr;
    std::shared_ptr<RowSet> rows;
    long current = 0;
    std::string column;
    bool readOnly = false;
    int zoom = 100;
    std::unordered_map<std::string, std::string> texts;  // lower-cased object name -> text
    DbStatus lastError;
    std::optional<Expression> filter;
    std::vector<std::pair<int, bool>> sort;  // the control's sort, the view's own by default
    std::unique_ptr<GridModel> grid;
    std::map<std::string, std::unique_ptr<DataView>> children;
    DataView* primary = nullptr;
    std::vector<DataView*> secondaries;

    mutable std::uint64_t aggVersion = ~std::uint64_t{0};
    mutable std::vector<AggResult> aggs;
    mutable std::map<int, std::vector<long>> groupStarts;  // by group column: first rows of groups
    mutable bool computing = false;

    long rowCount() const { return rows ? static_cast<long>(rows->primary.size()) : 0; }
    bool validRow(long row) const { return row >= 1 && row <= rowCount(); }
    std::uint32_t physical(long row) const { return rows->primary[static_cast<std::size_t>(row - 1)]; }
    void ensureAggregates() const;
    Value aggregateAt(int slot, long row) const;
    // The first row of the group of `row` in `starts` and the group's index.
    static std::size_t groupOf(const std::vector<long>& starts, long row) {
        return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), row) -
                                        starts.begin()) -
               1;
    }
    class Env;
};

// Evaluation context of one control: rows by position in `order` (the primary buffer, or the
// candidates of a filter), the control's current row and the page being drawn.
class DataView::State::Env : public EvalEnv {
  public:
    Env(const DataView::State& s, const std::vector<std::uint32_t>& order, const PageContext& page)
        : s_(s), order_(order), page_(page) {}
    Value column(int index, long row) const override {
        if (row < 1 || row > static_cast<long>(order_.size())) return {};
        return s_.rows->get(order_[static_cast<std::size_t>(row - 1)], index);
    }
    Value compute(int index, long row) const override {
        return s_.view->computes[static_cast<std::size_t>(index)].evaluate(*this, row);
    }
    Value aggregate(int slot, long row) const override {
        if (!s_.computing) s_.ensureAggregates();
        return s_.aggregateAt(slot, row);
    }
    long currentRow() const override { return s_.current; }
    long rowCount() const override { return s_.rowCount(); }
    long page() const override { return page_.page; }
    long pageCount() const override { return page_.pageCount; }
    DateTime today() const override { return page_.today ? *page_.today : DateTime::now(); }

  private:
    const DataView::State& s_;
    const std::vector<std::uint32_t>& order_;
    const PageContext& page_;
};

namespace {

const std::vector<std::uint32_t>& emptyOrder() {
    static const std::vector<std::uint32_t> none;
    return none;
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
    auto fastColumn = [&](const AggregateDef& a) {
        const int col = a.arg.plainColumn();
        return col >= 0 && view->columnTypes[static_cast<std::size_t>(col)] == ValueType::Decimal ? col : -1;
    };

    // Aggregates of plain decimal columns need nothing but the store: all of them in one pass, their
    // units added straight from the column chunks.
    struct Fast {
        int slot, col;
        bool cumulative, grouped;
        const std::vector<long>* groups;
        std::size_t nextGroup = 1;
        long nextBreak = 0;  // the row where the next group starts, 0 when none
        std::int64_t units = 0;
        const std::int64_t* fixed = nullptr;
        const std::uint64_t* nulls = nullptr;
    };
    std::vector<Fast> fast;
    for (int slot : view->aggregateOrder) {
        const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
        if (int col = fastColumn(a); col >= 0)
            fast.push_back({slot, col, a.kind == AggregateKind::CumulativeSum, a.group > 0,
                            a.group > 0 ? &groupStarts[a.groupColumn] : &whole});
    }
    if (!fast.empty()) {
        for (Fast& f : fast) f.nextBreak = f.groups->size() > 1 ? (*f.groups)[1] : 0;
        std::uint32_t loaded = ~0u;
        for (long r = 1; r <= n; ++r) {
            const std::uint32_t p = rows->primary[static_cast<std::size_t>(r - 1)];
            if ((p >> RowSet::kChunkBits) != loaded) {
                loaded = p >> RowSet::kChunkBits;
                for (Fast& f : fast) {
                    f.fixed = rows->fixedChunk(f.col, loaded);
                    f.nulls = rows->nullChunk(f.col, loaded);
                }
            }
            const std::uint32_t i = p & (RowSet::kChunk - 1);
            const bool checkpoint = r % kCheckpoint == 0;
            for (Fast& f : fast) {
                if (r == f.nextBreak) {
                    if (!f.cumulative) aggs[static_cast<std::size_t>(f.slot)].raw.push_back(f.units);
                    f.units = 0;
                    ++f.nextGroup;
                    f.nextBreak = f.nextGroup < f.groups->size() ? (*f.groups)[f.nextGroup] : 0;
                }
                if (!((f.nulls[i >> 6] >> (i & 63)) & 1)) f.units += f.fixed[i];
                if (f.cumulative && checkpoint) aggs[static_cast<std::size_t>(f.slot)].raw.push_back(f.units);
            }
        }
        for (Fast& f : fast) {
            AggResult& out = aggs[static_cast<std::size_t>(f.slot)];
            out.scale = rows->decimalScale(f.col);
            if (f.grouped && !f.cumulative && n > 0) out.raw.push_back(f.units);
            out.total = (f.cumulative || f.grouped) ? Value() : Value(Decimal(f.units, out.scale));
        }
    }

    // The others evaluate their argument per row, in dependency order.
    for (int slot : view->aggregateOrder) {
        const AggregateDef& a = view->aggregates[static_cast<std::size_t>(slot)];
        if (fastColumn(a) >= 0) continue;
        AggResult& out = aggs[static_cast<std::size_t>(slot)];
        const bool cumulative = a.kind == AggregateKind::CumulativeSum;
        const std::vector<long>& groups = a.group > 0 ? groupStarts[a.groupColumn] : whole;
        Accumulator acc;
        std::vector<std::int64_t>* stored = (cumulative || a.group > 0) ? &out.raw : nullptr;
        for (std::size_t g = 0; g < groups.size() && n > 0; ++g) {
            const long first = groups[g], last = g + 1 < groups.size() ? groups[g + 1] - 1 : n;
            acc.units = 0;
            acc.d = 0;
            for (long r = first; r <= last; ++r) {
                acc.add(a.arg.evaluate(env, r), stored);
                if (cumulative && r % kCheckpoint == 0) out.raw.push_back(acc.raw());
            }
            if (!cumulative && a.group > 0) out.raw.push_back(acc.raw());
        }
        out.isDouble = acc.isDouble;
        out.scale = acc.scale;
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
        if (a.kind == AggregateKind::Sum) return res.value(res.raw[g]);
        groupFirst = it->second[g];
    }
    Accumulator acc;
    acc.isDouble = res.isDouble;
    acc.scale = res.scale;
    long from = groupFirst;
    const long checkpoint = (row / kCheckpoint) * kCheckpoint;
    if (checkpoint >= groupFirst && checkpoint >= 1) {
        acc.load(res.raw[static_cast<std::size_t>(checkpoint / kCheckpoint - 1)]);
        from = checkpoint + 1;
    }
    const int col = a.arg.plainColumn();
    const bool fastDecimal = col >= 0 &&
                             view->columnTypes[static_cast<std::size_t>(col)] == ValueType::Decimal &&
                             rows->decimalScale(col) == res.scale && !res.isDouble;
    const PageContext page;
    Env env(*this, rows->primary, page);
    for (long r = from; r <= row; ++r) {
        if (fastDecimal) {
            const std::uint32_t p = rows->primary[static_cast<std::size_t>(r - 1)];
            if (!rows->isNull(p, col)) acc.units += rows->fixedAt(p, col);
        } else {
            acc.add(a.arg.evaluate(env, r), nullptr);
        }
    }
    return acc.value();
}

DataView::DataView(const Catalog& catalog) : s_(std::make_unique<State>(catalog)) {
    s_->grid = std::make_unique<GridModel>(*this);
}

DataView::~DataView() {
    if (s_->primary) {
        auto& list = s_->primary->s_->secondaries;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    for (DataView* sec : s_->secondaries) sec->s_->primary = nullptr;
}

namespace {

std::string firstEditableColumn(const CompiledView& v) {
    for (const auto& item : v.items)
        if (item.column >= 0 && !item.def.hidden) return item.def.name;
    return {};
}

}  // namespace

bool DataView::setDataObject(std::string_view name) {
    auto view = s_->catalog.find(name);
    if (!view) return false;
    // Leaving the old view ends any sharing.
    if (s_->primary) {
        auto& list = s_->primary->s_->secondaries;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        s_->primary = nullptr;
    }
    for (DataView* sec : s_->secondaries) sec->s_->primary = nullptr;
    s_->secondaries.clear();
    s_->view = std::move(view);
    s_->name = std::string(name);
    s_->rows = std::make_shared<RowSet>(s_->view->columnTypes);
    s_->current = 0;
    s_->column = firstEditableColumn(*s_->view);
    s_->texts.clear();
    s_->filter.reset();
    s_->sort = s_->view->sort;
    s_->children.clear();
    s_->zoom = 100;
    s_->aggVersion = ~std::uint64_t{0};
    return true;
}

const std::string& DataView::dataObject() const {
    return s_->name;
}
const CompiledView* DataView::view() const {
    return s_->view.get();
}
void DataView::setTransObject(Transaction* transaction) {
    s_->transaction = transaction;
}
const DbStatus& DataView::lastError() const {
    return s_->lastError;
}

namespace {

void sortRows(const RowSet& rows, std::vector<std::uint32_t>& order,
              const std::vector<std::pair<int, bool>>& keys) {
    if (keys.empty() || order.size() < 2) return;
    // a before b strictly: b may not stand before a.
    auto less = [&](std::uint32_t a, std::uint32_t b) { return !rows.inOrder(keys, b, a); };
    // Rows usually arrive in the query's order already; then there is nothing to move.
    if (std::is_sorted(order.begin(), order.end(), less)) return;
    std::stable_sort(order.begin(), order.end(), less);
}

}  // namespace

long DataView::retrieve(const std::vector<Value>& args) {
    State& s = *s_;
    auto failWith = [&](DbStatus status) -> long {
        s.lastError = std::move(status);
        if (onDbError) onDbError(s.lastError);
        return -1;
    };
    if (!s.view) return failWith({-1, "数据窗口没有指定数据对象"_gbk});
    const ViewDef& def = s.view->def;
    if (def.retrievalKind == RetrievalKind::None)
        return failWith({-1, ("数据窗口 "_gbk + def.name + " 没有检索语句"_gbk)});
    if (!s.transaction) return failWith({-1, "数据窗口没有设置事务对象"_gbk});
    if (args.size() != def.args.size())
        return failWith({-1, "检索参数个数不符：需要 "_gbk + std::to_string(def.args.size()) +
                                 " 个，得到 "_gbk + std::to_string(args.size()) + " 个"_gbk});
    Params params;
    params.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const ValueType t = def.args[i].type;
        const Value& a = args[i];
        const bool same = a.isNull() || (t == ValueType::Text && a.isText()) ||
                          (t == ValueType::Decimal && a.isDecimal()) ||
                          (t == ValueType::Long && a.isLong()) || (t == ValueType::Number && a.isDouble()) ||
                          (t == ValueType::DateTime && a.isDateTime());
        params.push_back({def.args[i].name, same ? Value(a) : a.as(t)});
    }
    if (onRetrieve) onRetrieve(args);
    std::unique_ptr<Cursor> cursor = def.retrievalKind == RetrievalKind::Select
                                         ? s.transaction->select(def.retrieval, params, s.view->columnTypes)
                                         : s.transaction->call(def.retrieval, params, s.view->columnTypes);
    if (!cursor) {
        DbStatus st = s.transaction->status();
        if (st.ok()) st = {-1, "检索失败"_gbk};
        return failWith(st);
    }
    RowSet fresh(s.view->columnTypes);
    const int columns = std::min(cursor->columnCount(), static_cast<int>(s.view->columnTypes.size()));
    long count = 0;
    // Rows usually arrive in the view's order already; noticing it while they come spares the sort.
    bool inOrder = true;
    std::uint32_t checked = 0;
    while (cursor->next()) {
        const std::uint32_t row = fresh.appendFrom(*cursor, columns);
        // Checked a chunk at a time while its rows are still in the cache.
        if (inOrder && !s.sort.empty() && (row + 1) % RowSet::kChunk == 0) {
            inOrder = fresh.ordered(s.sort, checked, row + 1);
            checked = row + 1;
        }
        ++count;
        if (count % kProgressEvery == 0 && onProgress && !onProgress(count)) break;
    }
    if (!s.transaction->status().ok()) return failWith(s.transaction->status());
    if (inOrder && !s.sort.empty()) inOrder = fresh.ordered(s.sort, checked, fresh.physicalCount());
    fresh.seal();
    fresh.primary.resize(fresh.physicalCount());
    std::iota(fresh.primary.begin(), fresh.primary.end(), 0u);
    if (s.filter) {
        // The control's filter holds for new rows too.
        std::vector<std::uint32_t> all = std::move(fresh.primary);
        fresh.primary.clear();
        const PageContext page;
        State probe(s.catalog);
        probe.view = s.view;
        probe.rows = std::shared_ptr<RowSet>(&fresh, [](RowSet*) {});
        State::Env env(probe, all, page);
        for (std::size_t i = 0; i < all.size(); ++i)
            (truthy(s.filter->evaluate(env, static_cast<long>(i + 1))) ? fresh.primary : fresh.filtered)
                .push_back(all[i]);
    }
    if (!inOrder || s.filter) sortRows(fresh, fresh.primary, s.sort);
    s.rows->swapContents(fresh);
    s.lastError = {};
    // Every control that shows these rows starts again at the first.
    DataView* root = s.primary ? s.primary : this;
    const long n = rowCount();
    root->s_->current = n > 0 ? 1 : 0;
    for (DataView* sec : root->s_->secondaries) sec->s_->current = n > 0 ? 1 : 0;
    return n;
}

long DataView::rowCount() const {
    return s_->rowCount();
}
long DataView::getRow() const {
    return s_->current;
}

bool DataView::setRow(long row) {
    if (!s_->validRow(row)) return false;
    s_->current = row;
    return true;
}

Value DataView::getItem(long row, std::string_view column) const {
    const State& s = *s_;
    if (!s.view || !s.validRow(row)) return {};
    if (int c = s.view->findColumn(column); c >= 0) return s.rows->get(s.physical(row), c);
    if (int c = s.view->findCompute(column); c >= 0) {
        const PageContext page;
        State::Env env(s, s.rows->primary, page);
        return s.view->computes[static_cast<std::size_t>(c)].evaluate(env, row);
    }
    return {};
}

std::optional<std::string> DataView::getItemString(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isText()) return v.text();
    return formatValue(v, {});
}

std::optional<Decimal> DataView::getItemDecimal(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isText()) return Decimal::parse(v.text());
    if (!v.isNumeric()) return std::nullopt;
    return v.asDecimal();
}

std::optional<double> DataView::getItemNumber(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isNull()) return std::nullopt;
    if (v.isText()) {
        auto d = Decimal::parse(v.text());
        if (!d) return std::nullopt;
        return d->toDouble();
    }
    if (!v.isNumeric()) return std::nullopt;
    return v.asDouble();
}

std::optional<DateTime> DataView::getItemDateTime(long row, std::string_view column) const {
    Value v = getItem(row, column);
    if (v.isDateTime()) return v.dateTime();
    if (v.isText()) return DateTime::parse(v.text());
    return std::nullopt;
}

ItemStatus DataView::getItemStatus(long row, std::string_view column, Buffer buffer) const {
    const State& s = *s_;
    if (!s.view || !s.rows) return ItemStatus::NotModified;
    const std::vector<std::uint32_t>& list = buffer == Buffer::Filter ? s.rows->filtered : s.rows->primary;
    if (buffer == Buffer::Delete || row < 1 || row > static_cast<long>(list.size()))
        return ItemStatus::NotModified;
    const std::uint32_t p = list[static_cast<std::size_t>(row - 1)];
    if (column.empty()) return static_cast<ItemStatus>(s.rows->status[p]);
    int c = s.view->findColumn(column);
    if (c < 0) return ItemStatus::NotModified;
    return s.rows->modifiedItems.count((std::uint64_t{p} << 16) | static_cast<std::uint64_t>(c))
               ? ItemStatus::DataModified
               : ItemStatus::NotModified;
}

std::string DataView::getColumnName() const {
    return s_->column;
}

bool DataView::setColumn(std::string_view column) {
    if (!s_->view || s_->view->findColumn(column) < 0) return false;
    s_->column = lowerAscii(column);
    return true;
}

bool DataView::setItem(long row, std::string_view column, const Value& value) {
    State& s = *s_;
    if (!s.view || !s.validRow(row)) return false;
    const int c = s.view->findColumn(column);
    if (c < 0) return false;
    const ValueType t = s.view->columnTypes[static_cast<std::size_t>(c)];
    Value v = value.as(t);
    if (!value.isNull() && v.isNull()) return false;  // e.g. a text that is no date for a date column
    const std::uint32_t p = s.physical(row);
    s.rows->set(p, c, v);
    s.rows->modifiedItems.insert((std::uint64_t{p} << 16) | static_cast<std::uint64_t>(c));
    auto& st = s.rows->status[p];
    if (st == static_cast<std::uint8_t>(ItemStatus::NotModified))
        st = static_cast<std::uint8_t>(ItemStatus::DataModified);
    if (st == static_cast<std::uint8_t>(ItemStatus::New))
        st = static_cast<std::uint8_t>(ItemStatus::NewModified);
    return true;
}

long DataView::insertRow(long before) {
    State& s = *s_;
    if (!s.view || before < 0 || before > rowCount()) return -1;
    const std::uint32_t p = s.rows->append();
    s.rows->status[p] = static_cast<std::uint8_t>(ItemStatus::New);
    const long at = before == 0 ? rowCount() + 1 : before;
    s.rows->primary.insert(s.rows->primary.begin() + (at - 1), p);
    if (s.current == 0)
        s.current = at;
    else if (before != 0 && s.current >= at)
        ++s.current;
    return at;
}

DataView* DataView::getChild(std::string_view column) {
    State& s = *s_;
    if (!s.view) return nullptr;
    int item = s.view->findItem(column);
    if (item < 0) return nullptr;
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (ci.def.edit != EditStyle::DropDown) return nullptr;
    auto& child = s.children[ci.def.name];
    if (!child) {
        auto made = std::make_unique<DataView>(s.catalog);
        if (!made->setDataObject(ci.def.dropdown.view)) return nullptr;
        child = std::move(made);
    }
    return child.get();
}

int DataView::shareData(DataView& secondary) {
    State& s = *s_;
    State& t = *secondary.s_;
    if (&secondary == this || !s.view || !t.view) return -1;
    if (s.view->columnTypes != t.view->columnTypes) return -1;
    DataView* root = s.primary ? s.primary : this;
    if (t.primary) {
        auto& list = t.primary->s_->secondaries;
        list.erase(std::remove(list.begin(), list.end(), &secondary), list.end());
    }
    t.primary = root;
    if (std::find(root->s_->secondaries.begin(), root->s_->secondaries.end(), &secondary) ==
        root->s_->secondaries.end())
        root->s_->secondaries.push_back(&secondary);
    t.rows = s.rows;
    t.aggVersion = ~std::uint64_t{0};
    t.current = s.rowCount() > 0 ? std::max(1L, std::min(s.current, s.rowCount())) : 0;
    return 1;
}

namespace {

struct Assignment {
    std::string object, property, value;
};

// Parses "obj.prop = value  obj2.prop = 'value'" with ~ as the escape inside quotes.
std::string parseAssignments(std::string_view text, std::vector<Assignment>& out) {
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && isBlank(text[i])) ++i;
    };
    auto ident = [&] {
        std::size_t b = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
        return lowerAscii(text.substr(b, i - b));
    };
    for (skip(); i < text.size(); skip()) {
        Assignment a;
        a.object = ident();
        if (a.object.empty() || i >= text.size() || text[i] != '.')
            return "修改语法错误：第 "_gbk + std::to_string(i + 1) + " 个字符处应为“对象.属性”"_gbk;
        ++i;
        a.property = ident();
        while (i < text.size() && text[i] == '.') {
            ++i;
            a.property += "." + ident();
        }
        skip();
        if (a.property.empty() || i >= text.size() || text[i] != '=')
            return "修改语法错误：“"_gbk + a.object + "."_gbk + a.property + "”之后应为“=”"_gbk;
        ++i;
        skip();
        if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
            const char q = text[i++];
            bool closed = false;
            while (i < text.size()) {
                char c = text[i];
                if (static_cast<unsigned char>(c) >= 0x81 && i + 1 < text.size()) {
                    a.value += c;
                    a.value += text[i + 1];
                    i += 2;
                    continue;
                }
                if (c == '~' && i + 1 < text.size()) {
                    a.value += text[i + 1];
                    i += 2;
                    continue;
                }
                ++i;
                if (c == q) {
                    closed = true;
                    break;
                }
                a.value += c;
            }
            if (!closed)
                return "修改语法错误：“"_gbk + a.object + "."_gbk + a.property + "”的值缺少结束引号"_gbk;
        } else {
            std::size_t b = i;
            while (i < text.size() && !isBlank(text[i])) ++i;
            a.value = std::string(text.substr(b, i - b));
        }
        out.push_back(std::move(a));
    }
    return {};
}

// A text-bearing object of the view: a label or text object of a band, or "<item>_t", a detail
// item's header label. None for the detail item itself, which has no text.
enum class TextTarget { None, BandText, BandCompute, ItemLabel };

TextTarget textTarget(const CompiledView& v, std::string_view object) {
    const std::string n = lowerAscii(object);
    for (const auto* band : {&v.header, &v.footer, &v.summary})
        for (const auto& o : *band)
            if (lowerAscii(o.def.name) == n)
                return o.def.kind == ObjectKind::Compute ? TextTarget::BandCompute : TextTarget::BandText;
    if (n.size() > 2 && n.compare(n.size() - 2, 2, "_t") == 0 && v.findItem(n.substr(0, n.size() - 2)) >= 0)
        return TextTarget::ItemLabel;
    return TextTarget::None;
}

bool isObjectName(const CompiledView& v, std::string_view object) {
    return textTarget(v, object) != TextTarget::None || v.findItem(object) >= 0;
}

}  // namespace

std::string DataView::modify(std::string_view text) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk;
    std::vector<Assignment> list;
    if (std::string error = parseAssignments(text, list); !error.empty()) return error;
    for (const auto& a : list) {
        if (a.object == "datawindow") {
            if (a.property == "zoom") {
                auto z = Decimal::parse(a.value);
                if (!z || z->rescaled(0).units() < 10 || z->rescaled(0).units() > 1000)
                    return "缩放比例无效："_gbk + a.value;
                continue;
            }
            return "数据窗口没有属性 "_gbk + a.property;
        }
        if (!isObjectName(*s.view, a.object)) return "数据窗口中没有对象 "_gbk + a.object;
        if (a.property != "text") return "对象 "_gbk + a.object + " 没有属性 "_gbk + a.property;
        if (textTarget(*s.view, a.object) != TextTarget::BandText &&
            textTarget(*s.view, a.object) != TextTarget::ItemLabel)
            return "对象 "_gbk + a.object + " 的文本不能修改"_gbk;
    }
    for (const auto& a : list) {
        if (a.object == "datawindow")
            s.zoom = static_cast<int>(Decimal::parse(a.value)->rescaled(0).units());
        else
            s.texts[a.object] = a.value;
    }
    return {};
}

void DataView::setReadOnly(bool readOnly) {
    s_->readOnly = readOnly;
}
bool DataView::readOnly() const {
    return s_->readOnly;
}
int DataView::zoom() const {
    return s_->zoom;
}

bool DataView::setObjectText(std::string_view object, std::string text) {
    if (!s_->view) return false;
    TextTarget t = textTarget(*s_->view, object);
    if (t != TextTarget::BandText && t != TextTarget::ItemLabel) return false;
    s_->texts[lowerAscii(object)] = std::move(text);
    return true;
}

std::string DataView::objectText(std::string_view object) const {
    const State& s = *s_;
    if (!s.view) return {};
    const std::string n = lowerAscii(object);
    if (auto it = s.texts.find(n); it != s.texts.end()) return it->second;
    for (const auto* band : {&s.view->header, &s.view->footer, &s.view->summary})
        for (const auto& o : *band)
            if (lowerAscii(o.def.name) == n) return ViewAccess::objectText(*this, o, s.current);
    if (n.size() > 2 && n.compare(n.size() - 2, 2, "_t") == 0) {
        int item = s.view->findItem(n.substr(0, n.size() - 2));
        if (item >= 0) return s.view->items[static_cast<std::size_t>(item)].def.label;
    }
    return {};
}

void DataView::selectRow(long row, bool selected) {
    State& s = *s_;
    if (!s.rows || (row != 0 && !s.validRow(row))) return;
    std::vector<std::uint8_t>& marks = s.rows->selected;
    if (marks.size() < s.rows->physicalCount()) marks.resize(s.rows->physicalCount(), 0);
    if (row == 0) {
        for (std::uint32_t p : s.rows->primary) marks[p] = selected;
        return;
    }
    marks[s.physical(row)] = selected;
}

bool DataView::isRowSelected(long row) const {
    if (!s_->validRow(row)) return false;
    const std::uint32_t p = s_->physical(row);
    return p < s_->rows->selected.size() && s_->rows->selected[p] != 0;
}

std::string DataView::setFilter(std::string_view expression) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk;
    std::optional<Expression> filter;
    if (!trim(expression).empty()) {
        std::string error;
        filter = s.view->parsePlain(expression, error);
        if (!filter) return "筛选条件有误："_gbk + error;
    }
    RowSet& rows = *s.rows;
    std::vector<std::uint32_t> all = rows.primary;
    all.insert(all.end(), rows.filtered.begin(), rows.filtered.end());
    std::sort(all.begin() + static_cast<long>(rows.primary.size()), all.end());
    std::vector<std::uint32_t> keep, drop;
    if (filter) {
        const PageContext page;
        State::Env env(s, all, page);
        for (std::size_t i = 0; i < all.size(); ++i)
            (truthy(filter->evaluate(env, static_cast<long>(i + 1))) ? keep : drop).push_back(all[i]);
    } else {
        keep = std::move(all);
    }
    sortRows(rows, keep, s.sort);
    rows.primary = std::move(keep);
    rows.filtered = std::move(drop);
    ++rows.version;
    s.filter = std::move(filter);
    DataView* root = s.primary ? s.primary : this;
    const long n = rowCount();
    root->s_->current = n > 0 ? 1 : 0;
    for (DataView* sec : root->s_->secondaries) sec->s_->current = n > 0 ? 1 : 0;
    return {};
}

std::string DataView::setSort(std::string_view sortKeys) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk;
    std::vector<std::pair<int, bool>> keys;
    if (trim(sortKeys).empty()) {
        keys = s.view->sort;
    } else {
        std::string text(sortKeys);
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            std::string part =
                trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            start = comma == std::string::npos ? text.size() + 1 : comma + 1;
            if (part.empty()) return "排序条件有误：缺少列名"_gbk;
            std::size_t blank = part.find_first_of(" \t");
            std::string col = part.substr(0, blank);
            std::string dir = blank == std::string::npos ? "a" : lowerAscii(trim(part.substr(blank)));
            int c = s.view->findColumn(col);
            if (c < 0) return "排序条件有误：没有列 "_gbk + col;
            if (dir != "a" && dir != "d" && dir != "asc" && dir != "desc")
                return "排序条件有误：“"_gbk + dir + "”应为 A 或 D"_gbk;
            keys.emplace_back(c, dir[0] == 'a');
        }
    }
    s.sort = keys;
    std::vector<std::uint32_t>& order = s.rows->primary;
    // An explicit sort starts from the rows' arrival order so equal keys keep it.
    std::sort(order.begin(), order.end());
    sortRows(*s.rows, order, keys);
    ++s.rows->version;
    return {};
}

bool DataView::print(bool showCancelDialog) {
    if (!onPrint) return false;
    return onPrint(*this, showCancelDialog);
}

const GridModel& DataView::grid() const {
    return *s_->grid;
}

PageModel DataView::pages(const PageSetup& setup) const {
    return PageModel(*this, setup);
}

// --- what the presentation models read ---

namespace {

// A drop-down shows the display value of the child row that stores the cell's value.
std::string dropDownText(const DataView& child, const DropDownDef& dd, const Value& v) {
    for (long r = 1, n = child.rowCount(); r <= n; ++r)
        if (compareValues(child.getItem(r, dd.dataColumn), v) == 0) {
            return formatValue(child.getItem(r, dd.displayColumn), {});
        }
    return formatValue(v, {});
}

}  // namespace

std::string ViewAccess::cellText(const DataView& dv, int item, long row, const PageContext& page) {
    const DataView::State& s = *dv.s_;
    if (!s.view || !s.validRow(row)) return {};
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (ci.def.hidden) return {};
    DataView::State::Env env(s, s.rows->primary, page);
    if (ci.visible >= 0) {
        Value vis = s.view->visibles[static_cast<std::size_t>(ci.visible)].evaluate(env, row);
        if (!vis.isNull() && !truthy(vis)) return {};
    }
    Value v = ci.column >= 0 ? s.rows->get(s.physical(row), ci.column)
                             : s.view->computes[static_cast<std::size_t>(ci.compute)].evaluate(env, row);
    if (ci.def.edit == EditStyle::DropDown && !v.isNull()) {
        auto it = s.children.find(ci.def.name);
        if (it != s.children.end() && it->second) return dropDownText(*it->second, ci.def.dropdown, v);
    }
    return formatValue(v, ci.def.pattern);
}

std::string ViewAccess::objectText(const DataView& dv, const CompiledObject& o, long row,
                                   const PageContext& page) {
    const DataView::State& s = *dv.s_;
    if (!s.view || o.def.hidden) return {};
    DataView::State::Env env(s, s.rows ? s.rows->primary : emptyOrder(), page);
    if (o.visible >= 0) {
        Value vis = s.view->visibles[static_cast<std::size_t>(o.visible)].evaluate(env, row);
        if (!vis.isNull() && !truthy(vis)) return {};
    }
    if (o.compute >= 0)
        return formatValue(s.view->computes[static_cast<std::size_t>(o.compute)].evaluate(env, row),
                           o.def.pattern);
    if (auto it = s.texts.find(lowerAscii(o.def.name)); it != s.texts.end()) return it->second;
    return o.def.text;
}

std::string ViewAccess::label(const DataView& dv, int item) {
    const DataView::State& s = *dv.s_;
    const CompiledItem& ci = s.view->items[static_cast<std::size_t>(item)];
    if (auto it = s.texts.find(lowerAscii(ci.def.name) + "_t"); it != s.texts.end()) return it->second;
    return ci.def.label;
}

long ViewAccess::currentRow(const DataView& dv) {
    return dv.s_->current;
}

}  // namespace acp
