// Retrieval: the view's statement runs through the control's transaction and its rows stream
// into a fresh row set, which replaces the control's rows when the statement has ended well.
#include <numeric>

#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/text.h"

namespace acp {

namespace {

constexpr long kProgressEvery = 10000;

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
    long count = 0;
    bool cancelled = false;
    // The database may work long before its first row: the progress is asked meanwhile too, and a
    // cancel then stops the statement.
    struct WaitTick {
        Transaction& t;
        ~WaitTick() { t.setWaitTick(nullptr); }
    } waitTick{*s.transaction};
    if (onProgress)
        s.transaction->setWaitTick([&] {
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
    RowSet fresh(s.view->columnTypes);
    const int columns = std::min(cursor->columnCount(), static_cast<int>(s.view->columnTypes.size()));
    // Rows usually arrive in the view's order already; noticing it while they come spares the sort.
    bool inOrder = true;
    std::uint32_t checked = 0;
    while (cursor->next()) {
        const std::uint32_t row = fresh.appendFrom(*cursor, columns);
        // Checked a chunk at a time while its rows are still in the cache.
        if (inOrder && !s.ordering.sort.empty() && (row + 1) % RowSet::kChunk == 0) {
            inOrder = fresh.ordered(s.ordering.sort, checked, row + 1);
            checked = row + 1;
        }
        ++count;
        if (count % kProgressEvery == 0 && onProgress && !cancelled && !onProgress(count)) cancelled = true;
        if (cancelled) break;
    }
    // A statement the user interrupted has not failed: its rows so far stand, marked partial.
    if (!cancelled && !s.transaction->status().ok()) return failWith(s.transaction->status());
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
