#pragma once
// The inside of a data-view control, shared by the files that implement it: its state, the
// evaluation context of its expressions, and the row ordering the retrieval, filter and sort share.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/rowset.h"
#include "host/runtime/dataview/view_access.h"

namespace acp {

// One aggregate's result: a total, or the totals per group, or checkpoints of a running sum.
struct AggResult {
    std::vector<Value> stored;  // group totals or checkpoints
    Value total;
    bool isDouble = false;  // any input was a double: so is every result
    int scale = 0;          // otherwise the decimals' largest scale
};

struct DataView::State {
    explicit State(const Catalog& c) : catalog(c) {}

    // The view the control shows and where it reads from.
    const Catalog& catalog;
    std::shared_ptr<const CompiledView> view;
    std::string name;
    Transaction* transaction = nullptr;
    DbStatus lastError;
    // The rows (shared with the controls that share them) and where the user stands in them.
    std::shared_ptr<RowSet> rows;
    long current = 0;
    std::string column;
    // The order and the filter the control puts on the rows.
    struct Ordering {
        std::optional<Expression> filter;
        std::string filterText;                  // as setFilter took it
        std::vector<std::pair<int, bool>> sort;  // the control's sort, the view's own by default
    } ordering;
    // How the control presents them.
    bool readOnly = false;
    int zoom = 100;
    std::unordered_map<std::string, std::string> texts;  // lower-cased object name -> text
    std::unique_ptr<GridModel> grid;
    std::map<std::string, std::unique_ptr<DataView>> children;
    // Shared rows: a secondary shows the rows of its primary, which lists its secondaries.
    struct Sharing {
        DataView* primary = nullptr;
        std::vector<DataView*> secondaries;
    } sharing;
    // The figures over the rows (totals, group and running sums), computed once per version of them.
    struct Figures {
        std::uint64_t version = ~std::uint64_t{0};
        std::vector<AggResult> aggs;
        // Every physical row in the data's own order (RowSet::dataKeys), filtered ones included, and
        // each row's 1-based place in it (empty while that is the physical order itself).
        std::vector<std::uint32_t> dataOrder, dataPlace;
        std::map<int, std::vector<long>> groupStarts;  // by group: first places of its groups
        bool computing = false;
    };
    mutable Figures figures;

    long rowCount() const { return rows ? static_cast<long>(rows->primary.size()) : 0; }
    bool validRow(long row) const { return row >= 1 && row <= rowCount(); }
    std::uint32_t physical(long row) const {
        assert(validRow(row));
        return rows->primary[static_cast<std::size_t>(row - 1)];
    }
    // Every control sharing these rows holds the same rows, and this one is no other's secondary:
    // what every change of the rows asserts.
    bool sharingHolds() const {
        if (sharing.primary && !sharing.secondaries.empty()) return false;
        return std::all_of(sharing.secondaries.begin(), sharing.secondaries.end(),
                           [this](const DataView* sec) { return sec->s_->rows == rows; });
    }
    void ensureAggregates() const;
    void placeRowsInData() const;
    std::vector<long> groupBreaks(int group) const;
    // The aggregate for the row at `row` of `order`: totals over the rows shown, running sums and
    // group sums over the row's group in the data's own order, so no sort or filter changes them.
    Value aggregateAt(int slot, const std::vector<std::uint32_t>& order, long row) const;
    // Every control showing the rows of `self` starts again at the first (or at none).
    static void resetCurrentRows(DataView& self);
    // The rows of `all` the filter holds for go to `keep`, the others to `drop`, both in `all`'s
    // order. The filter reads the rows of `s` by position in `all`. Returns why it could not be
    // evaluated on some row (GBK; `keep` and `drop` are then incomplete), else empty.
    static GbkText splitByFilter(const State& s, const Expression& filter,
                                 const std::vector<std::uint32_t>& all, std::vector<std::uint32_t>& keep,
                                 std::vector<std::uint32_t>& drop);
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
        if (!s_.figures.computing) s_.ensureAggregates();
        return s_.aggregateAt(slot, order_, row);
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

// Stable, so equal keys keep the order the rows stand in; rows already in order are not moved.
void sortRows(const RowSet& rows, std::vector<std::uint32_t>& order,
              const std::vector<std::pair<int, bool>>& keys);

}  // namespace acp
