// The balance report's views: screen list, print layout and the settlement records of a receivable
// document.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/db/sqlite.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/grid_model.h"
#include "host/runtime/dataview/page_model.h"
#include "host/runtime/text.h"
#include "module/dataviews/dataviews.h"
#include "tests/module/balance_fixture.h"

namespace acp::testing_balance {
namespace {

// Checks the balance report's views without opening its windows. A DataView takes a view
// definition from the catalog that addBalanceViews fills, and its grid and page models are then
// compared with the expected labels, totals and texts. The list and print tests work without a
// database, on no rows or on rows inserted by hand. SettlementRecords adds the seeded database and
// retrieves real records through a read-only connection.
class BalanceViews : public ::testing::Test {
  protected:
    // A constructor cannot use ASSERT, so a failed registration is only recorded here and the test
    // body still runs.
    BalanceViews() { EXPECT_EQ(addBalanceViews(catalog), ""); }
    Catalog catalog;
};

// The grid holds GBK texts; converting them lets the tests compare with the UTF-8 literals of this
// source.
std::vector<std::string> headers(const GridModel& grid) {
    std::vector<std::string> out;
    for (int c = 0; c < grid.columnCount(); ++c) out.push_back(utf8(grid.header(c)));
    return out;
}

// Columns count from 0, unlike rows, which count from 1. Callers pass the result straight on, so
// the name has to exist in the view.
int columnOf(const GridModel& grid, const std::string& name) {
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.columnName(c) == name) return c;
    return -1;
}

// The texts of a page, UTF-8.
std::vector<std::string> texts(const Page& page) {
    std::vector<std::string> out;
    for (const PageText& t : page.texts) out.push_back(utf8(t.text));
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Nothing is retrieved or inserted, so the labels, the zero total and the 0/0 counter must come
// from the definition alone.
TEST_F(BalanceViews, TheEmptyScreenListShowsItsLabelsCounterAndTotalLine) {
    DataView view(catalog);
    ASSERT_TRUE(view.setDataObject("d_acp403_01"));
    const GridModel& grid = view.grid();
    EXPECT_EQ(headers(grid), (std::vector<std::string>{"单位代码", "单位名称", "期初余额", "借方金额",
                                                       "贷方金额", "期末余额"}));
    ASSERT_TRUE(grid.hasSummary());
    EXPECT_EQ(utf8(grid.summary(0)), "合计");
    EXPECT_EQ(utf8(grid.summary(columnOf(grid, "nqmye"))), "0.00");
    ASSERT_TRUE(grid.hasFooter());
    EXPECT_EQ(utf8(grid.footer(0)), "记录数0/0");
}

// The month is put into the heading before the pages are built, and it must appear on the single
// page that a report without rows still has.
TEST_F(BalanceViews, TheEmptyPrintLayoutStillPrintsTitlePageNumberAndPrintDate) {
    DataView view(catalog);
    ASSERT_TRUE(view.setDataObject("d_acp403_01_print"));
    ASSERT_TRUE(view.setObjectText("rq1", "2026.01"));
    PageSetup setup;
    // A fixed print time keeps the result independent of the clock. The footer drops the seconds:
    // 14:30:00 prints as 14:30.
    setup.printDate = "2026-05-06 14:30:00";
    PageModel pages = view.pages(setup);
    ASSERT_EQ(pages.pageCount(), 1);
    Page page = pages.page(1);
    std::vector<std::string> all = texts(page);
    EXPECT_TRUE(contains(all, "应付业务余额表"));
    EXPECT_TRUE(contains(all, "页号："));
    EXPECT_TRUE(contains(all, "1/1"));
    EXPECT_TRUE(contains(all, "供应商"));
    EXPECT_TRUE(contains(all, "2026.01"));
    EXPECT_TRUE(contains(all, "合计"));
    EXPECT_TRUE(contains(all, "期末余额"));
    EXPECT_TRUE(contains(all, "打印日期：2026/05/06 14:30"));
    auto title = std::find_if(page.texts.begin(), page.texts.end(),
                              [](const PageText& t) { return utf8(t.text) == "应付业务余额表"; });
    // Stops the test before the iterator is dereferenced if the title was not found.
    ASSERT_NE(title, page.texts.end());
    EXPECT_EQ(title->fontSize, 20);
    EXPECT_EQ(title->align, Align::Center);
    EXPECT_FALSE(page.lines.empty());
}

// Rows are only ever inserted through the screen view; the print view must see them and compute
// its own totals over them.
TEST_F(BalanceViews, TheScreenAndPrintListsShareOneSetOfRows) {
    DataView screen(catalog), print(catalog);
    ASSERT_TRUE(screen.setDataObject("d_acp403_01"));
    ASSERT_TRUE(print.setDataObject("d_acp403_01_print"));
    ASSERT_EQ(screen.shareData(print), 1);
    // Row 0 means append, so the first row inserted stays row 1 and still holds 1,234.56 after the
    // second one is added.
    long row = screen.insertRow(0);
    // Decimal takes the unscaled number and the count of decimals: -20000 with 2 is -200.00. Added
    // to 1,000.00 this gives the expected 800.00.
    screen.setItem(row, "nqcye", Decimal(-20000, 2));
    screen.setItem(row, "nqmye", Decimal(123456, 2));
    row = screen.insertRow(0);
    screen.setItem(row, "nqcye", Decimal(100000, 2));
    EXPECT_EQ(print.rowCount(), 2);
    EXPECT_EQ(utf8(print.grid().cell(1, columnOf(print.grid(), "nqmye"))), "1,234.56");
    // Totals add signed values.
    EXPECT_EQ(utf8(screen.grid().summary(columnOf(screen.grid(), "nqcye"))), "800.00");
    EXPECT_EQ(utf8(print.grid().summary(columnOf(print.grid(), "nqcye"))), "800.00");
}

// d_acr400_02_02 against a database with a receivable document's settlement records.
class SettlementRecords : public BalanceDb {
  protected:
    // The override hides the base SetUp, so it has to be called here for the database to be
    // prepared.
    void SetUp() override {
        BalanceDb::SetUp();
        EXPECT_EQ(addBalanceViews(catalog), "");
    }
    Catalog catalog;
};

// Of the six records only F1 and F2 qualify; each of the others differs in one column: F3 in
// czcbs, F4 in csfbs, F5 in cdjlb and F6 in the document number. F2 is inserted ahead of F1
// although it is later, so the result also proves the sorting by date.
TEST_F(SettlementRecords, ListsTheValidReceivableRecordsOfOneDocumentByDate) {
    exec(
        "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, cdydjbh, cdydjlx, czymc, njfje, ndfje) VALUES "
        "('RO', 'R001', '1', '0', '2026-03-01 00:00:00', 'F2', 'FP', 'b', 0, 2500),"
        "('RO', 'R001', '1', '0', '2026-02-01 00:00:00', 'F1', 'FP', 'a', 10000, 700),"
        "('RO', 'R001', '1', '1', '2026-02-02 00:00:00', 'F3', 'FP', 'x', 1, 1),"
        "('RO', 'R001', '2', '0', '2026-02-03 00:00:00', 'F4', 'FP', 'x', 1, 1),"
        "('PO', 'R001', '1', '0', '2026-02-04 00:00:00', 'F5', 'FP', 'x', 1, 1),"
        "('RO', 'R002', '1', '0', '2026-02-05 00:00:00', 'F6', 'FP', 'x', 1, 1)");
    // Two documents share the number R001, so the number alone cannot tell whose settlements are
    // listed; the id passed as third argument decides.
    exec(
        "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) VALUES "
        "(70, 'R001', '2026-01-05 00:00:00', 'K01', 20000, 9800, '1'),"
        "(71, 'R001', '2026-01-06 00:00:00', 'K02', 5000, 5000, '1')");
    finish();
    GbkText error;
    auto db = openSqliteReadOnly(path_, error);
    ASSERT_TRUE(db) << utf8(error);
    DataView view(catalog);
    ASSERT_TRUE(view.setDataObject("d_acr400_02_02"));
    // The view gets a plain pointer while db keeps ownership. db is declared first and therefore
    // destroyed last, so the connection outlives the view.
    view.setTransObject(db.get());
    // The second document of the number owns none of its settlements.
    EXPECT_EQ(view.retrieve({"RO", "R001", std::int64_t{71}}), 0);
    ASSERT_EQ(view.retrieve({"RO", "R001", std::int64_t{70}}), 2);
    EXPECT_EQ(view.getItemString(1, "cdydjbh"), "F1");
    EXPECT_EQ(view.getItemString(2, "cdydjbh"), "F2");
    // njsje is the credit where there is a debit, otherwise the (zero) debit.
    EXPECT_EQ(view.getItemDecimal(1, "njsje"), Decimal(700, 2));
    // F1 has a debit of 100.00, so its credit of 7.00 is shown; F2 has no debit, so the result is
    // 0.00 despite its credit of 25.00.
    EXPECT_EQ(view.getItemDecimal(2, "njsje"), Decimal(0, 2));
    EXPECT_EQ(view.getItemDecimal(1, "nye"), Decimal(0, 2));
    const GridModel& grid = view.grid();
    EXPECT_EQ(utf8(grid.cell(1, columnOf(grid, "djzrq"))), "2026/02/01");
    EXPECT_EQ(utf8(grid.footer(0)), "共2行记录");
    EXPECT_EQ(utf8(grid.summary(0)), "合计");
    // Amounts are stored in hundredths: 700 and 2500 add up to 32.00.
    EXPECT_EQ(utf8(grid.summary(columnOf(grid, "ndfje"))), "32.00");
}

}  // namespace
}  // namespace acp::testing_balance
