// The control's filter and sort, and its row selection: they change which rows the primary
// buffer holds and in which order, never the rows themselves.
#include "host/runtime/dataview/dataview_state.h"
#include "host/runtime/text.h"

namespace acp {

// `order` holds physical row numbers and only they are moved. Rows with equal keys may stand
// either way round, so `less` is false in both directions for them, as the strict ordering of the
// standard algorithms requires. Without keys the order stays as it is.
void sortRows(const RowSet& rows, std::vector<std::uint32_t>& order,
              const std::vector<std::pair<int, bool>>& keys) {
    if (keys.empty() || order.size() < 2) return;
    // a before b strictly: b may not stand before a.
    auto less = [&](std::uint32_t a, std::uint32_t b) { return !rows.inOrder(keys, b, a); };
    // Rows usually arrive in the query's order already; then there is nothing to move.
    if (std::is_sorted(order.begin(), order.end(), less)) return;
    std::stable_sort(order.begin(), order.end(), less);
}

// Appends to `keep` and `drop`, so both should come in empty. Stops at the first row whose
// evaluation is refused; a condition that is merely null sends the row to `drop`.
GbkText DataView::State::splitByFilter(const State& s, const Expression& filter,
                                       const std::vector<std::uint32_t>& all,
                                       std::vector<std::uint32_t>& keep, std::vector<std::uint32_t>& drop) {
    const PageContext page;
    Env env(s, all, page);
    GbkText error;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Env counts rows from 1 within `all`, so all[0] is evaluated as row 1, whatever its
        // physical number.
        const bool kept = truthy(filter.evaluate(env, static_cast<long>(i + 1), &error));
        if (!error.empty()) return error;
        (kept ? keep : drop).push_back(all[i]);
    }
    return {};
}

// Works from any control of the sharing group by going to its primary first. Call it once the
// buffers are in their final state, because the new current row depends on the row count.
void DataView::State::resetCurrentRows(DataView& self) {
    DataView* root = self.s_->sharing.primary ? self.s_->sharing.primary : &self;
    assert(root->s_->sharingHolds());
    assert(!root->s_->rows || root->s_->rows->buffersHold());
    // Holds for the whole group, as its controls share one RowSet.
    const long n = self.rowCount();
    root->s_->current = n > 0 ? 1 : 0;
    for (DataView* sec : root->s_->sharing.secondaries) sec->s_->current = n > 0 ? 1 : 0;
}

// Row 0 stands for all rows shown; rows the filter hides keep their marks. Any other row outside
// the range is ignored.
void DataView::selectRow(long row, bool selected) {
    State& s = *s_;
    if (!s.rows || (row != 0 && !s.validRow(row))) return;
    std::vector<std::uint8_t>& marks = s.rows->selected;
    // Marks are indexed by physical row, so they stay with their rows through sort and filter. The
    // array is grown only here, when a selection is made.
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
    // Rows beyond the end of the marks have not been marked yet and count as not selected.
    return p < s_->rows->selected.size() && s_->rows->selected[p] != 0;
}

bool DataView::isPartial() const {
    return s_->rows && s_->rows->partial;
}

// `doing` is the action's name in GBK bytes and appears twice in the message.
GbkText stillReadingMessage(std::string_view doing) {
    return GbkText("数据还在读取中，读完后才能"_gbk + std::string(doing) +
                   "。可以等它读完，或取消读取后只对已读的行"_gbk + std::string(doing) + "。"_gbk);
}

bool DataView::isReading() const {
    return s_->rows && s_->rows->reading;
}

// Read from the shared rows, so a filter set through one control shows in the others that share
// them.
bool DataView::isFiltered() const {
    return s_->rows && s_->rows->filterOn;
}

// With both states the two notes are joined by a semicolon inside one pair of brackets; with
// neither the result is empty, without brackets.
std::string DataView::stateNote() const {
    std::string note;
    if (isPartial()) note = "检索已取消，未读完"_gbk;
    if (isFiltered()) note += (note.empty() ? "" : "；"_gbk) + "已筛选"_gbk;
    return note.empty() ? note : "（"_gbk + note + "）"_gbk;
}

// Refusals return before the buffers are touched, so a bad condition leaves rows, order and the
// old filter in place. A blank expression removes the filter.
GbkText DataView::setFilter(std::string_view expression) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk_text;
    if (isReading()) return stillReadingMessage("筛选"_gbk);
    std::optional<Expression> filter;
    if (!trim(expression).empty()) {
        GbkText error;
        filter = s.view->parsePlain(expression, error);
        if (!filter) return "筛选条件有误："_gbk_text + error;
    }
    RowSet& rows = *s.rows;
    std::vector<std::uint32_t> all = rows.primary;
    all.insert(all.end(), rows.filtered.begin(), rows.filtered.end());
    // Only the rows hidden so far are put in physical order; the shown ones keep their places in
    // front. With primary {4, 1} and filtered {3, 0}, `all` becomes {4, 1, 0, 3}.
    std::sort(all.begin() + static_cast<long>(rows.primary.size()), all.end());
    std::vector<std::uint32_t> keep, drop;
    if (filter) {
        // the rows stay as they were
        if (GbkText error = State::splitByFilter(s, *filter, all, keep, drop); !error.empty())
            return "筛选条件有误："_gbk_text + error;
    } else {
        // `drop` stays empty, so the filtered buffer is emptied below.
        keep = std::move(all);
    }
    // Rows coming back were appended at the end and need sorting in. On equal keys they follow
    // those that were shown already.
    sortRows(rows, keep, s.ordering.sort);
    rows.primary = std::move(keep);
    rows.filtered = std::move(drop);
    rows.filterOn = filter.has_value();
    // Totals and running sums are cached per version; without the step they would still be those
    // of the previous rows.
    ++rows.version;
    s.ordering.filterText = filter ? trim(expression) : std::string();
    s.ordering.filter = std::move(filter);
    State::resetCurrentRows(*this);
    return {};
}

// Takes column names separated by commas, each with an optional direction: "name, amount d" sorts
// by name ascending, then amount descending. A blank text restores the view's own sort.
GbkText DataView::setSort(std::string_view sortKeys) {
    State& s = *s_;
    if (!s.view) return "数据窗口没有指定数据对象"_gbk_text;
    if (isReading()) return stillReadingMessage("排序"_gbk);
    std::vector<std::pair<int, bool>> keys;
    if (trim(sortKeys).empty()) {
        keys = s.view->sort;
    } else {
        std::string text(sortKeys);
        std::size_t start = 0;
        // The <= gives a trailing comma one more, empty part, which is refused: for "a," the start
        // becomes 2, the text's length. After the last part the start is set past that to end the
        // loop.
        while (start <= text.size()) {
            std::size_t comma = text.find(',', start);
            std::string part =
                trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            start = comma == std::string::npos ? text.size() + 1 : comma + 1;
            if (part.empty()) return "排序条件有误：缺少列名"_gbk_text;
            std::size_t blank = part.find_first_of(" \t");
            std::string col = part.substr(0, blank);
            std::string dir = blank == std::string::npos ? "a" : lowerAscii(trim(part.substr(blank)));
            int c = s.view->findColumn(col);
            if (c < 0) return GbkText("排序条件有误：没有列 "_gbk + col);
            if (dir != "a" && dir != "d" && dir != "asc" && dir != "desc")
                return GbkText("排序条件有误：“"_gbk + dir + "”应为 A 或 D"_gbk);
            // The first letter is enough, as only a, asc, d and desc get this far.
            keys.emplace_back(c, dir[0] == 'a');
        }
    }
    // Stored only when every key has been accepted, so an error keeps the former sort. Only the
    // shown rows are reordered here; hidden ones are sorted when setFilter brings them back.
    s.ordering.sort = keys;
    std::vector<std::uint32_t>& order = s.rows->primary;
    // An explicit sort starts from the rows' arrival order so equal keys keep it.
    std::sort(order.begin(), order.end());
    sortRows(*s.rows, order, keys);
    assert(s.rows->buffersHold());
    ++s.rows->version;
    return {};
}

// Turns the stored column indices back into names, in order of priority.
std::vector<SortKey> DataView::sortKeys() const {
    std::vector<SortKey> keys;
    if (!s_->view) return keys;
    for (const auto& [column, ascending] : s_->ordering.sort)
        keys.push_back({s_->view->def.columns[static_cast<std::size_t>(column)].name, ascending});
    return keys;
}

const std::string& DataView::filterText() const {
    return s_->ordering.filterText;
}

// Compares the keys themselves, so a sort set explicitly that equals the view's counts as its own.
// Also true without a view.
bool DataView::ownSort() const {
    return !s_->view || s_->ordering.sort == s_->view->sort;
}

}  // namespace acp
