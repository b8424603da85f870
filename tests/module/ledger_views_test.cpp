// The ledger's views: the rates on screen and in print, cumulative sums per supplier and year, blank
// month cells, totals, the printed heading and the third layout.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/db/sqlite.h"
#include "host/runtime/dataview/catalog.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/dataview/page_model.h"
#include "module/dataviews/dataviews.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

// Rows of every supplier over 2026, in the screen's order:
//   1 S001 opening   2 S001 2026/01   3 S001 2026/02   4 S001 2026/03   5 S001 year
//   6 S002 opening   7 S002 2026/01   8 S002 year      9 S003 opening
constexpr const char* kOpenSuppliers = R"(
open w_acp402
click st_6
expect rows dw_1 9
)";

class LedgerViews : public LedgerDb {};

// The rate divides the debit by the credit of the same month. Row 2 has debit 0.00 and credit
// 1,000.00, which gives 0.00%. Row 3 has debit 400.00 but no credit to divide by, so its cell is
// blank and not zero. The year row 5 is blank too.
TEST_F(LedgerViews, TheScreenRateIsDebitOverCreditAndEmptyWhereTheMonthHasNoCredit) {
    // The std::string around the constant is needed because two character pointers cannot be
    // added. The opening commands end in a newline, so the appended ones start on their own line.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect cell dw_1 2 ndfje 1,000.00
expect cell dw_1 2 compute_2 0.00%
expect cell dw_1 3 njfje 400.00
expect cell dw_1 3 ndfje 0.00
expect cell dw_1 3 compute_2 ""
expect cell dw_1 3 nqmye 600.00
expect cell dw_1 3 cgysmc 华北钢材公司
expect cell dw_1 7 compute_2 100.00%
expect cell dw_1 5 compute_2 ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The rate divides the debit so far by the credit so far. For S001 that is 400 / 1,000 = 40.00% in
// February and 400 / 1,500 = 26.67% in March. January, with no debit yet, is blank here although
// its monthly rate shows 0.00%. S002 starts afresh with 300 / 300 = 100.00%.
TEST_F(LedgerViews, TheScreenYearlyRateRestartsForEachSupplierAndShowsOnMonthRowsOnly) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect cell dw_1 2 compute_3 ""
expect cell dw_1 3 compute_3 40.00%
expect cell dw_1 4 compute_3 26.67%
expect cell dw_1 5 compute_3 ""
expect cell dw_1 7 compute_3 100.00%
expect cell dw_1 8 compute_3 ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The print layout names its rates compute_5 and compute_6 where the screen has compute_2 and
// compute_3. The expected values are the same as on screen, so a change to either layout's
// expressions has to be made in both.
TEST_F(LedgerViews, ThePrintShowsTheScreensRatesRowForRow) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect cell dw_3 2 compute_5 0.00%
expect cell dw_3 3 compute_5 ""
expect cell dw_3 4 compute_5 0.00%
expect cell dw_3 7 compute_5 100.00%
expect cell dw_3 2 compute_6 ""
expect cell dw_3 3 compute_6 40.00%
expect cell dw_3 4 compute_6 26.67%
expect cell dw_3 5 compute_6 ""
expect cell dw_3 7 compute_6 100.00%
expect cell dw_3 4 ndfje 500.00
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The month column is njzy on screen and nkjy in print. Opening and year rows must give a blank
// there, while month rows show the number without a leading zero.
TEST_F(LedgerViews, RowsThatAreNotMonthRowsShowAnEmptyMonthInBothViews) {
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect cell dw_1 1 njzy ""
expect cell dw_1 2 njzy 1
expect cell dw_1 4 njzy 3
expect cell dw_1 5 njzy ""
expect cell dw_3 1 nkjy ""
expect cell dw_3 3 nkjy 2
expect cell dw_3 5 nkjy ""
expect cell dw_1 2 njzn1 2026
expect cell dw_3 2 nkjn1 2026
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The debit total is 400 + 300 = 700.00 and the credit total 1,000 + 500 + 300 = 1,800.00. The
// balance column has no total, because month-end balances are not amounts that add up.
TEST_F(LedgerViews, TheScreenTotalsDebitAndCreditAndCountsTheRows) {
    // The totals run over every row shown; the year rows carry no amounts, so each month counts once.
    ScriptResult r = run(std::string(kOpenSuppliers) + R"(
expect cell dw_1 summary njzn1 合计
expect cell dw_1 summary njfje 700.00
expect cell dw_1 summary ndfje 1,800.00
expect cell dw_1 summary nqmye ""
expect cell dw_1 footer njzn1 记录数1/9
expect cell dw_3 summary njfje 700.00
expect cell dw_3 summary nqmye ""
dump dw_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Only the first line of the dump is compared, which holds the column headings separated by
    // tabs. 月回收率 stands there twice, as the eighth and the tenth heading.
    EXPECT_EQ(
        r.output.substr(0, r.output.find('\n')),
        "会计年\t会计月\t单位代码\t供应商名称\t借方金额\t贷方金额\t期末余额\t月回收率\t年回收率\t月回收率");
}

// Two years, the range ending in June 2026:
//   S001: 2025/03 credit 1,000.00; 2025/05 debit 500.00; 2026/02 credit 400.00; 2026/04 debit 100.00;
//         2026/08 credit 999.00 (after the range)
//   S002: 2026/01 credit 200.00 and debit 50.00
// Rows: 1 S001 opening  2 2025/03  3 2025/05  4 2026/02  5 2026/04  6 year 2025  7 year 2026
//       8 S002 opening  9 2026/01  10 year 2026
class LedgerYears : public ModuleDb {
  protected:
    // The class derives from ModuleDb and not from LedgerDb, so these are the only suppliers and
    // documents the tests count on. Amounts are given in hundredths: 100000 is 1,000.00. A
    // settlement names the document it pays, and through it counts for that document's supplier.
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "一级");
        document(1, "P001", "2025-03-10", "S001", 100000);
        settlement("P001", "2025-05-15", 50000);
        document(2, "P002", "2026-02-05", "S001", 40000);
        settlement("P002", "2026-04-10", 10000);
        // August lies after the first range, which ends in June, and inside the one that runs to
        // December. The same document therefore shows both that later months are left out and that
        // they come in when the range grows.
        document(3, "P003", "2026-08-01", "S001", 99900);
        document(4, "P004", "2026-01-20", "S002", 20000);
        settlement("P004", "2026-01-25", 5000);
        period("2025-01-01", "2026-12-31");
    }
};

// Each year has its own running sums. S001 reaches 500 / 1,000 = 50.00% in 2025/05. In 2026/02 the
// sums have restarted and there is no debit yet, so the cell is blank, and 2026/04 gives 100 / 400
// = 25.00%. Without the restart it would be 600 / 1,400.
TEST_F(LedgerYears, TheYearlyRateRestartsEachYearOnScreenAndInPrint) {
    ScriptResult r = run(R"(
open w_acp402
type rq1 2025/01
type rq2 2026/06
click st_6
expect rows dw_1 10
expect cell dw_1 3 compute_3 50.00%
expect cell dw_1 4 compute_3 ""
expect cell dw_1 5 compute_3 25.00%
expect cell dw_1 9 compute_3 25.00%
expect cell dw_3 3 compute_6 50.00%
expect cell dw_3 5 compute_6 25.00%
expect cell dw_3 9 compute_6 25.00%
expect cell dw_3 9 compute_5 25.00%
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Balances carry over from year to year: 1,000 - 500 = 500.00 at the end of 2025, then 500 + 400 -
// 100 = 800.00 at the end of June 2026. When the range is extended to December, the August credit
// gives 800 + 999 = 1,799.00. It also adds a month row, which moves the 2026 year row from 7 to 8,
// and the label no longer names a month.
TEST_F(LedgerYears, AYearRowSaysWhereItsBalanceStandsAndNoBalancesAreAdded) {
    ScriptResult r = run(R"(
open w_acp402
type rq1 2025/01
type rq2 2026/06
click st_6
expect cell dw_1 6 njzn1 2025年末余额
expect cell dw_1 6 nqmye 500.00
expect cell dw_1 7 njzn1 2026年6月末余额
expect cell dw_1 7 nqmye 800.00
expect cell dw_3 10 nkjn1 2026年6月末余额
expect cell dw_3 summary njfje 650.00
expect cell dw_3 summary ndfje 1,600.00
expect cell dw_3 summary nqmye ""
menu 1
type rq2 2026/12
click st_6
expect cell dw_1 8 njzn1 2026年末余额
expect cell dw_1 8 nqmye 1,799.00
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The views read directly, without a window.
class LedgerViewRows : public LedgerDb {
  protected:
    void SetUp() override {
        LedgerDb::SetUp();
        // An empty string means that every view was registered. On a failure here googletest skips
        // the test body, so no test runs with a half-filled catalog.
        ASSERT_EQ(addLedgerViews(catalog), "");
    }
    // Called at the start of each test, after the fixture has set up the data. The connection is
    // read-only, so these tests can retrieve but not change the ledger.
    void open() {
        finish();
        GbkText error;
        db = openSqliteReadOnly(path_, error);
        ASSERT_TRUE(db) << utf8(error);
    }
    // The arguments in the order the retrieval takes them: the kind, the lowest and highest code,
    // then the first and last month as year and month without a separator. The single blank as
    // lower bound sorts before every supplier code used here.
    std::vector<Value> allSuppliers() {
        return {"供应商"_gbk, " ", openSupplierBound(), "202601", "202612", "2"};
    }

    Catalog catalog;
    std::unique_ptr<Transaction> db;
};

// njfjehj and ndfjehj are the running sums from which the yearly rate is made. At row 4 S001 has
// 400.00 and 1,500.00. The opening row of S002 must be back at 0.00, and its January then holds
// 300.00 and not 700.00.
TEST_F(LedgerViewRows, TheCumulativeSumsOfTheSecondSupplierStartFromItsOwnFirstRow) {
    open();
    DataView screen(catalog);
    ASSERT_TRUE(screen.setDataObject("d_acp402_01"));
    screen.setTransObject(db.get());
    ASSERT_EQ(screen.retrieve(allSuppliers()), 9);
    EXPECT_EQ(screen.getItemDecimal(4, "njfjehj"), Decimal::parse("400.00"));
    EXPECT_EQ(screen.getItemDecimal(4, "ndfjehj"), Decimal::parse("1500.00"));
    EXPECT_EQ(screen.getItemString(7, "cdwdm"), "S002");
    EXPECT_EQ(screen.getItemDecimal(6, "njfjehj"), Decimal::parse("0.00"));
    EXPECT_EQ(screen.getItemDecimal(7, "njfjehj"), Decimal::parse("300.00"));
    EXPECT_EQ(screen.getItemDecimal(7, "ndfjehj"), Decimal::parse("300.00"));
}

TEST_F(LedgerViewRows, ThePrintLayoutPagesTheTitleMonthsPageNumberAndRuledLines) {
    open();
    DataView screen(catalog), print(catalog);
    ASSERT_TRUE(screen.setDataObject("d_acp402_01"));
    ASSERT_TRUE(print.setDataObject("d_acp402_01_print"));
    screen.setTransObject(db.get());
    // Sharing is set up before the retrieval, and the print view gets no connection of its own.
    // Its nine rows can only come from the screen's retrieval.
    ASSERT_EQ(screen.shareData(print), 1);
    screen.retrieve(allSuppliers());
    ASSERT_EQ(print.rowCount(), 9);
    ASSERT_EQ(utf8(print.modify(R"(rq1.text = "2026.01"  rq2.text = "2026.12"  ckhmc.text = "华北")")), "");

    PageModel pages = print.pages(PageSetup{});
    ASSERT_EQ(pages.pageCount(), 1);
    Page page = pages.page(1);
    // Compares whole texts, not parts of them, so finding 年 is not satisfied by 年回收率. The page
    // holds GBK text, hence the conversion of each Chinese literal.
    auto has = [&](const std::string& text) {
        return std::any_of(page.texts.begin(), page.texts.end(),
                           [&](const PageText& t) { return t.text == text; });
    };
    auto title = std::find_if(page.texts.begin(), page.texts.end(),
                              [](const PageText& t) { return t.text == "应付业务总账"_gbk; });
    ASSERT_NE(title, page.texts.end());
    EXPECT_EQ(title->fontSize, 20);
    EXPECT_EQ(title->align, Align::Center);
    EXPECT_TRUE(has("2026.01"));
    EXPECT_TRUE(has("2026.12"));
    EXPECT_TRUE(has("页号："_gbk));
    EXPECT_TRUE(has("1/1"));
    for (const char* heading :
         {"年", "月", "供应商名称", "借方金额", "贷方金额", "期末余额", "月回收率", "年回收率", "合计"})
        EXPECT_TRUE(has(gbk(heading))) << heading;
    // The unit's caption and name stay hidden in print.
    EXPECT_FALSE(has("供应商名称："_gbk));
    EXPECT_FALSE(has("华北"_gbk));
    EXPECT_FALSE(page.lines.empty());
}

TEST_F(LedgerViewRows, TheThirdLayoutIsRegisteredAndRefusesTheNineColumnLedgerRows) {
    open();
    DataView layout(catalog);
    ASSERT_TRUE(layout.setDataObject("d_acp402_01_new"));
    ASSERT_NE(layout.view(), nullptr);
    layout.setTransObject(db.get());
    std::vector<DbStatus> errors;
    // The handler keeps each database error in a local vector. The vector must outlive the
    // retrieval, since the lambda refers to it.
    layout.onDbError = [&](const DbStatus& s) { errors.push_back(s); };
    // The procedure gives nine columns with the name among them; the layout expects eight.
    EXPECT_EQ(layout.retrieve(allSuppliers()), -1);
    EXPECT_EQ(layout.rowCount(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_FALSE(errors[0].text.empty());
    // Its rows cannot be shared with the screen ledger either: the layouts differ.
    DataView screen(catalog);
    ASSERT_TRUE(screen.setDataObject("d_acp402_01"));
    // Sharing answers -1 when the columns of the two layouts do not match, where the print layout
    // gave 1.
    EXPECT_EQ(screen.shareData(layout), -1);
}

TEST_F(LedgerViewRows, TheListsHoldTheCodesOfTheirRange) {
    open();
    DataView suppliers(catalog), classes(catalog);
    ASSERT_TRUE(suppliers.setDataObject("d_acp402_03"));
    ASSERT_TRUE(classes.setDataObject("d_acp402_04"));
    suppliers.setTransObject(db.get());
    classes.setTransObject(db.get());
    // Both bounds belong to the range: S002 and S003 are each listed.
    ASSERT_EQ(suppliers.retrieve({"S002", "S003"}), 2);
    EXPECT_EQ(suppliers.getItemString(1, "cgysmc"), "江南纸业"_gbk);
    // GBK order: 临时 < 外协 < 一级.
    ASSERT_EQ(classes.retrieve({"临时"_gbk, "外协"_gbk}), 2);
    EXPECT_EQ(classes.getItemString(2, "cgyslx"), "外协"_gbk);
}

TEST_F(LedgerViewRows, TheStripsOfferTheDropDownAndTheirOwnHeading) {
    open();
    DataView strip(catalog);
    ASSERT_TRUE(strip.setDataObject("d_acp402_02_01"));
    EXPECT_EQ(strip.objectText("ckhmc_t"), "供应商名称"_gbk);
    // Inserting at 0 into the empty strip gives row 1, the row that the setItem call below needs.
    ASSERT_EQ(strip.insertRow(0), 1);
    DataView* list = strip.getChild("ckhmc");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataObject(), "d_acp402_03");
    // bs is a plain column without a drop-down, so it has no child view, but it still takes a
    // number.
    EXPECT_EQ(strip.getChild("bs"), nullptr);
    EXPECT_TRUE(strip.setItem(1, "bs", Value(1)));

    // Setting another layout on the same view replaces heading and drop-down together, so the
    // child is asked for again instead of using the earlier pointer.
    ASSERT_TRUE(strip.setDataObject("d_acp402_02_02"));
    EXPECT_EQ(strip.objectText("ckhmc_t"), "客户名称"_gbk);
    ASSERT_NE(strip.getChild("ckhmc"), nullptr);
    EXPECT_EQ(strip.getChild("ckhmc")->dataObject(), "d_acp402_04");
}

}  // namespace
}  // namespace acp::testing_ledger
