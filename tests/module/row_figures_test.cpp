// A row's figures belong to the row: no sort of any column, no filter and no print order changes a
// running sum, a rate or a running balance. The ledger's yearly rate and the supplier detail's
// balance, driven in this process.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/runtime/dataview/compiled_view.h"
#include "host/runtime/dataview/grid_model.h"
#include "module/supplier_balance/w_acp403.h"
#include "module/supplier_balance/w_acp403_01.h"
#include "module/supplier_balance/w_acp403_02.h"
#include "module/supplier_ledger/w_acp402.h"
#include "module/supplier_ledger/w_acp402_01.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

// Every cell of a row as shown, and every computed field of the detail (hidden ones too), by the
// row's key. Counters and totals belong to the rows shown, not to a row.
using Figures = std::map<std::string, std::vector<std::string>>;

// Key columns by position, so that views sharing rows under other names agree.
using KeyColumns = std::vector<std::size_t>;

Figures figures(const DataView& view, const KeyColumns& keyColumns) {
    Figures out;
    const GridModel& grid = view.grid();
    for (long r = 1; r <= view.rowCount(); ++r) {
        std::string key;
        for (std::size_t k : keyColumns)
            key += view.getItemString(r, view.view()->def.columns[k].name).value_or("(null)") + "|";
        std::vector<std::string>& cells = out[key];
        EXPECT_TRUE(cells.empty()) << "two rows share the key " << key;
        for (int c = 0; c < grid.columnCount(); ++c) cells.push_back(grid.cell(r, c));
        for (const CompiledItem& item : view.view()->items)
            if (item.compute >= 0)
                cells.push_back(item.def.name + "=" +
                                view.getItemString(r, item.def.name).value_or("(null)"));
    }
    return out;
}

// Each column sorted up and down, then a filter: the figures of `views` (which show one row set)
// stay those of the view's own order, row for row.
void expectFiguresKeptBySortsAndFilter(DataView& view, const std::vector<DataView*>& views,
                                       const KeyColumns& keyColumns, const std::string& filter) {
    std::vector<Figures> before;
    for (DataView* v : views) before.push_back(figures(*v, keyColumns));
    for (const auto& column : view.view()->def.columns) {
        for (const char* direction : {" A", " D"}) {
            ASSERT_EQ(view.setSort(column.name + direction).str(), "") << column.name;
            for (std::size_t i = 0; i < views.size(); ++i)
                EXPECT_EQ(figures(*views[i], keyColumns), before[i])
                    << views[i]->dataObject() << " sorted by " << column.name << direction;
        }
    }
    ASSERT_EQ(view.setFilter(filter).str(), "");
    ASSERT_GT(view.rowCount(), 0);
    for (std::size_t i = 0; i < views.size(); ++i) {
        Figures kept = figures(*views[i], keyColumns);
        for (const auto& [key, cells] : kept)
            EXPECT_EQ(cells, before[i][key]) << views[i]->dataObject() << " filtered by " << filter;
    }
    ASSERT_EQ(view.setFilter("").str(), "");
    ASSERT_EQ(view.setSort("").str(), "");
}

// S001 also pays 500.00 in January, so its January has a rate of its own: 500.00 / 1,000.00.
class LedgerFigures : public LedgerHost {
  protected:
    void populate() override {
        LedgerDb::populate();
        settlement("P001", "2026-01-28", 50000);
    }
};

TEST_F(LedgerFigures, TheYearlyRateOfEveryMonthIsKeptByEverySortFilterAndThePrint) {
    presenter.steps.push_back([](Window& w) { dynamic_cast<w_acp402_01&>(w).st_6.click(); });
    auto* w = dynamic_cast<w_acp402*>(start().open("w_acp402"));
    ASSERT_NE(w, nullptr) << presenter.failure;
    // January's yearly rate is its monthly rate; March's counts January to March.
    ASSERT_EQ(w->dw_1.getItemString(2, "cdwdm"), "S001");
    ASSERT_EQ(w->dw_1.getItemString(2, "njzy"), "1");
    EXPECT_EQ(w->dw_1.getItemString(2, "compute_2"), "0.5");
    EXPECT_EQ(w->dw_1.getItemString(2, "compute_3"), "0.5");
    EXPECT_EQ(w->dw_1.getItemString(4, "compute_3"), "0.6");

    expectFiguresKeptBySortsAndFilter(w->dw_1, {&w->dw_1, &w->dw_3}, {4, 0, 2, 3}, "njzy = 3");
}

TEST_F(LedgerFigures, TheSupplierDetailsRunningBalanceIsKeptByEverySortAndFilter) {
    std::string failure = "the detail did not open";
    presenter.steps.push_back([](Window& w) { dynamic_cast<w_acp403_01&>(w).st_6.click(); });
    presenter.steps.push_back([&](Window& w) {
        auto& detail = dynamic_cast<w_acp403_02&>(w);
        failure.clear();
        EXPECT_EQ(detail.dw_2.rowCount(), 6);
        expectFiguresKeptBySortsAndFilter(detail.dw_2, {&detail.dw_2}, {0, 3, 5, 9}, "csx = '2'");
        detail.closeWindow();
    });
    auto* w = dynamic_cast<w_acp403*>(start().open("w_acp403"));
    ASSERT_NE(w, nullptr) << presenter.failure;
    w->dw_1.setRow(1);
    w->dw_1.doubleClickRow(1);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(presenter.failure, "");
}

}  // namespace
}  // namespace acp::testing_ledger
