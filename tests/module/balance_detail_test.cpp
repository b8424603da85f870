// The supplier detail window: its retrieval and the running balance it writes into its rows.
#include <gtest/gtest.h>

#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/window.h"
#include "module/supplier_balance/w_acp403_02.h"
#include "tests/module/balance_fixture.h"

namespace acp::testing_balance {
namespace {

using nlohmann::json;

class BalanceDetail : public BalanceDb {};

TEST_F(BalanceDetail, ShowsTheSuppliersLinesWithARunningBalance) {
    ScriptResult r = run(R"(
open w_acp403
click st_6
row dw_1 1
dblclick dw_1 1
expect window w_acp403_02
expect rows dw_2 4
expect cell dw_2 1 nqmye 1,000.00
expect cell dw_2 2 nqmye 1,500.00
expect cell dw_2 3 nqmye 1,200.00
expect cell dw_2 4 nqmye 1,200.00
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(BalanceDetail, ASupplierWithoutMovementsShowsItsOpeningAndClosingLines) {
    ScriptResult r = run(R"(
open w_acp403
click st_6
row dw_1 3
dblclick dw_1 3
expect window w_acp403_02
expect rows dw_2 2
expect cell dw_2 2 nqmye 0.00
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(BalanceDetail, ADoubleClickOnAnEmptyReportOpensTheDetailWithoutACode) {
    ScriptResult r = run(R"(
open w_acp403
type dm1 X
type dm2 X
click st_6
dblclick dw_1 0
expect window w_acp403_02
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acr404_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][1], nullptr);
    EXPECT_EQ(args[0][2], nullptr);
}

// The detail window opened directly with a record, looked at while it is open.
class BalanceDetailAlone : public BalanceHost {};

TEST_F(BalanceDetailAlone, RecomputesTheMovementRowsOfItsReadOnlyLines) {
    us_acr402_01 record;
    record.dx = "供应商"_gbk;
    record.dm1 = record.dm2 = std::string("S001");
    record.rq1 = std::string("202601");
    record.rq2 = std::string("202612");
    bool seen = false;
    presenter.onModal = [&](Window& w) {
        auto* detail = dynamic_cast<w_acp403_02*>(&w);
        ASSERT_TRUE(detail);
        seen = true;
        DataView& lines = detail->dw_2;
        EXPECT_TRUE(lines.readOnly());
        EXPECT_EQ(detail->is_menu, "m_sys_10");
        EXPECT_EQ(detail->type, WindowType::Response);
        EXPECT_FALSE(detail->resizable);
        ASSERT_EQ(lines.rowCount(), 4);
        // The opening row keeps what was retrieved; every row after it is written by the walk.
        EXPECT_EQ(lines.getItemStatus(1, "nqmye"), ItemStatus::NotModified);
        for (long row = 2; row <= 4; ++row)
            EXPECT_EQ(lines.getItemStatus(row, "nqmye"), ItemStatus::DataModified);
        EXPECT_EQ(lines.getItemDecimal(4, "nqmye"), Decimal(120000, 2));
    };
    start().openWithParm("w_acp403_02", record);
    EXPECT_TRUE(seen);
}

// The window's walk over the rows of a control: it reads csx and the amounts by name and writes
// nqmye into the movement rows only.
class RunningBalanceInRows : public ::testing::Test {
  protected:
    RunningBalanceInRows() {
        ViewDef def;
        def.name = "d_test_lines";
        def.columns = {{"ndfje", ValueType::Decimal},
                       {"csx", ValueType::Text, 10},
                       {"njfje", ValueType::Decimal},
                       {"nqmye", ValueType::Decimal}};
        EXPECT_EQ(catalog.add(def), "");
        EXPECT_TRUE(view.setDataObject("d_test_lines"));
    }
    void add(const Value& csx, const Value& nqmye, const Value& njfje, const Value& ndfje) {
        long row = view.insertRow(0);
        view.setItem(row, "csx", csx);
        view.setItem(row, "nqmye", nqmye);
        view.setItem(row, "njfje", njfje);
        view.setItem(row, "ndfje", ndfje);
    }
    Catalog catalog;
    DataView view{catalog};
};

TEST_F(RunningBalanceInRows, WritesEachBlocksBalancesAndLeavesTheRestAlone) {
    const Value null;
    add("1", Decimal(700, 2), Decimal(100, 2), Decimal(0, 2));
    add("0", Decimal(10000, 2), null, null);
    add("1", Decimal(0, 2), Decimal(1000, 2), Decimal(3000, 2));
    add("1", Decimal(0, 2), null, Decimal(100, 2));
    add("1", Decimal(0, 2), Decimal(100, 2), Decimal(100, 2));
    add(null, Decimal(4200, 2), Decimal(100, 2), Decimal(0, 2));
    view.setReadOnly(true);  // as the window makes it: its own writes still go in
    applyRunningBalance(view);
    EXPECT_EQ(view.getItemDecimal(1, "nqmye"), Decimal(700, 2));
    EXPECT_EQ(view.getItemDecimal(2, "nqmye"), Decimal(10000, 2));
    EXPECT_EQ(view.getItemDecimal(3, "nqmye"), Decimal(12000, 2));
    EXPECT_EQ(view.getItemDecimal(4, "nqmye"), std::nullopt);
    EXPECT_EQ(view.getItemDecimal(5, "nqmye"), std::nullopt);
    EXPECT_EQ(view.getItemDecimal(6, "nqmye"), Decimal(4200, 2));
}

}  // namespace
}  // namespace acp::testing_balance
