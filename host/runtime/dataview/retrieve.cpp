// Retrieval: the view's statement runs through the control's transaction. Rows that come in the
// order the control shows them (no sort nor filter of its own) stream into the control's rows, shown
// while the rest are read; others go into a fresh row set, which replaces the control's rows when
// the statement has ended well.
#include <chrono>
#include <functional>
#include <numeric>

#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

constexpr long kProgressEvery = 10000;
// Rows that come in the order they are shown are shown while the rest are read: the first screen
// as soon as it is read, then what has come at least this often.
constexpr long kFirstScreen = 128;
constexpr auto kShowEvery = std::chrono::milliseconds(50);
constexpr long kClockEvery = 64;  // rows between looks at the clock, past the first screen

// Whether an expression's value at a row depends on rows after it: a total of a group or of every
// row, or the row count. A running sum does not. `depth` bounds the computed fields followed.
bool needsLaterRows(const CompiledView& v, const Expression& e, int depth = 0) {
    if (depth > kMaxExpressionDepth) return true;
    for (const Expression::Node& n : e.nodes()) {
        if (n.op == Expression::Op::RowCount) return true;
        if (n.op == Expression::Op::Aggregate && n.index >= 0 &&
            v.aggregates[static_cast<std::size_t>(n.index)].kind != AggregateKind::CumulativeSum)
            return true;
        if (n.op == Expression::Op::Compute && n.index >= 0 &&
            needsLaterRows(v, v.computes[static_cast<std::size_t>(n.index)], depth + 1))
            return true;
    }
    return false;
}

// Whether a row's cells can be shown before the rows after it are read: none of them, nor whether
// it shows, waits for a figure over rows still to come.
bool rowsStandAlone(const CompiledView& v) {
    for (const CompiledItem& item : v.items) {
        if (item.compute >= 0 && needsLaterRows(v, v.computes[static_cast<std::size_t>(item.compute)]))
            return false;
        if (item.visible >= 0 && needsLaterRows(v, v.visibles[static_cast<std::size_t>(item.visible)]))
            return false;
    }
    return true;
}

}  // namespace

long DataView::retrieve(const std::vector<Value>& args) {
    State& s = *s_;
    // No row at all, as a retrieval that failed or was cancelled before its first row leaves them.
    auto emptyRows = [&](bool partial) {
        RowSet none(s.view->columnTypes);
        none.partial = partial;
        none.filterOn = s.ordering.filter.has_value();
        s.rows->swapContents(none);
        State::resetCurrentRows(*this);
    };
    // A retrieval that fails answers nothing: no row of an earlier one may stand under its criteria.
    auto failWith = [&](DbStatus status) -> long {
        s.lastError = std::move(status);
        if (s.view) emptyRows(false);
        if (onDbError) onDbError(s.lastError);
        return -1;
    };
    if (!s.view) return failWith({-1, "数据窗口没有指定数据对象"_gbk_text});
    const ViewDef& def = s.view->def;
    if (def.retrievalKind == RetrievalKind::None)
        return failWith({-1, GbkText("数据窗口 "_gbk + def.name + " 没有检索语句"_gbk)});
    if (!s.transaction) return failWith({-1, "数据窗口没有设置事务对象"_gbk_text});
    if (args.size() != def.args.size())
        return failWith({-1, GbkText("检索参数个数不符：需要 "_gbk + std::to_string(def.args.size()) +
                                     " 个，得到 "_gbk + std::to_string(args.size()) + " 个"_gbk)});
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
    struct Ended {
        const std::function<void()>& event;
        ~Ended() {
            if (event) event();
        }
    } ended{onRetrieved};
    long count = 0;
    bool cancelled = false;
    std::function<void()> shown;  // shows the rows read so far, while rows come in shown order
    // The database may work long before its first row: the progress is asked meanwhile too, and a
    // cancel then stops the statement.
    struct WaitTick {
        Transaction& t;
        ~WaitTick() { t.setWaitTick(nullptr); }
    } waitTick{*s.transaction};
    if (onProgress)
        s.transaction->setWaitTick([&] {
            if (shown) shown();
            if (!cancelled && !onProgress(count)) cancelled = true;
            return !cancelled;
        });
    std::unique_ptr<Cursor> cursor = def.retrievalKind == RetrievalKind::Select
                                         ? s.transaction->select(def.retrieval, params, s.view->columnTypes)
                                         : s.transaction->call(def.retrieval, params, s.view->columnTypes);
    if (!cursor && cancelled) {
        s.lastError = {};
        emptyRows(true);
        if (onCancel) onCancel(0);
        return 0;
    }
    if (!cursor) {
        DbStatus st = s.transaction->status();
        if (st.ok()) st = {-1, "检索失败"_gbk_text};
        return failWith(st);
    }
    // Rows shown in the order they arrive need no sort nor filter: they stand where they will stay.
    // Rows whose cells wait for figures over later rows are shown only once all are read.
    const bool streamed = s.ordering.sort.empty() && !s.ordering.filter && rowsStandAlone(*s.view);
    RowSet fresh(s.view->columnTypes);
    if (streamed) {
        fresh.reading = true;
        fresh.dataKeys = s.view->sort;
        s.rows->swapContents(fresh);
        fresh = RowSet(s.view->columnTypes);
        State::resetCurrentRows(*this);
    }
    RowSet& into = streamed ? *s.rows : fresh;
    // The rows read so far join the shown ones, before every word to the front end.
    auto show = [&] {
        if (!streamed) return;
        const auto from = static_cast<std::uint32_t>(into.primary.size());
        if (from == into.physicalCount()) return;
        into.primary.resize(into.physicalCount());
        std::iota(into.primary.begin() + from, into.primary.end(), from);
        ++into.version;
        if (from == 0) State::resetCurrentRows(*this);
    };
    shown = show;
    auto lastShown = std::chrono::steady_clock::now();
    const int columns = std::min(cursor->columnCount(), static_cast<int>(s.view->columnTypes.size()));
    // Rows usually arrive in the view's order already; noticing it while they come spares the sort.
    bool inOrder = true;
    std::uint32_t checked = 0;
    while (cursor->next()) {
        const std::uint32_t row = into.appendFrom(*cursor, columns);
        // Checked a chunk at a time while its rows are still in the cache.
        if (inOrder && !s.ordering.sort.empty() && (row + 1) % RowSet::kChunk == 0) {
            inOrder = into.ordered(s.ordering.sort, checked, row + 1);
            checked = row + 1;
        }
        ++count;
        bool tell = count % kProgressEvery == 0 || (streamed && count == kFirstScreen);
        if (streamed && !tell && (count < kFirstScreen || count % kClockEvery == 0))
            tell = std::chrono::steady_clock::now() - lastShown >= kShowEvery;
        if (tell) {
            show();
            lastShown = std::chrono::steady_clock::now();
            if (onProgress && !cancelled && !onProgress(count)) cancelled = true;
        }
        if (cancelled) break;
    }
    shown = nullptr;
    // A statement the user interrupted has not failed: its rows so far stand, marked partial.
    if (!cancelled && !s.transaction->status().ok()) return failWith(s.transaction->status());
    if (streamed) {
        show();
        into.seal();
        into.partial = cancelled;
        into.reading = false;
        ++into.version;
        s.lastError = {};
        if (cancelled && onCancel) onCancel(count);
        return rowCount();
    }
    if (inOrder && !s.ordering.sort.empty())
        inOrder = fresh.ordered(s.ordering.sort, checked, fresh.physicalCount());
    fresh.seal();
    // Set before the filter runs, so that the figures it reads follow the data's order already.
    fresh.dataKeys = s.view->sort;
    fresh.primary.resize(fresh.physicalCount());
    std::iota(fresh.primary.begin(), fresh.primary.end(), 0u);
    if (s.ordering.filter) {
        // The control's filter holds for new rows too.
        std::vector<std::uint32_t> all = std::move(fresh.primary);
        fresh.primary.clear();
        State probe(s.catalog);
        probe.view = s.view;
        probe.rows = std::shared_ptr<RowSet>(&fresh, [](RowSet*) {});
        if (GbkText error =
                State::splitByFilter(probe, *s.ordering.filter, all, fresh.primary, fresh.filtered);
            !error.empty())
            return failWith(
                {-1, "筛选条件不能用于检索到的行："_gbk_text + error + "。请修改或取消筛选条件"_gbk_text});
    }
    if (!inOrder || s.ordering.filter) sortRows(fresh, fresh.primary, s.ordering.sort);
    fresh.partial = cancelled;
    fresh.filterOn = s.ordering.filter.has_value();
    s.rows->swapContents(fresh);
    s.lastError = {};
    State::resetCurrentRows(*this);
    if (cancelled && onCancel) onCancel(count);
    return rowCount();
}

}  // namespace acp
