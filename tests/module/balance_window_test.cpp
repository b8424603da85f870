// The supplier balance report: opening, balance bounds, narrowing, query range, drill-down, preview
// and print.
#include <gtest/gtest.h>

#include <algorithm>

#include "module/supplier_balance/w_acp403.h"
#include "module/supplier_balance/w_acp403_01.h"
#include "tests/module/balance_fixture.h"

namespace acp::testing_balance {
namespace {

using nlohmann::json;

// The report over every supplier of the period, the dialog confirmed with its defaults.
constexpr const char* kOpenAll = R"(
open w_acp403
expect window w_acp403_01
click st_6
expect window w_acp403
)";

// Drives the whole report, from the query-range dialog that opens with it to the detail, preview
// and print. Scripted tests confirm the dialog, act on the list dw_1 and the strip dw_2, and check
// both the visible cells and the traced retrieval arguments. BalanceReportAlone runs the windows
// in this process to reach state that scripts do not check, such as the kept criteria and the
// locked columns. The rule running through the tests is that the strip narrows the list without
// changing the dialog's criteria, so the next query range starts from the full range again.
class BalanceReport : public BalanceDb {};

// Closing is opening plus credit minus debit: for S001 1,000.00 + 500.00 - 300.00 = 1,200.00. With
// -150.00 for S002 and 0.00 for S003 the closing total is 1,050.00. S003 is listed although it has
// no movements.
TEST_F(BalanceReport, ListsEachSupplierWithOpeningMovementsClosingAndTotals) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
expect rows dw_1 3
expect cell dw_1 1 cdwdm S001
expect cell dw_1 1 cdwmc 华北钢材公司
expect cell dw_1 1 nqcye 1,000.00
expect cell dw_1 1 njfje 300.00
expect cell dw_1 1 ndfje 500.00
expect cell dw_1 1 nqmye 1,200.00
expect cell dw_1 2 nqcye -200.00
expect cell dw_1 footer cdwdm 记录数1/3
expect cell dw_1 summary cdwdm 合计
expect cell dw_1 summary njfje 300.00
expect cell dw_1 summary ndfje 550.00
expect cell dw_1 summary nqmye 1,050.00
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    // Opening the report and confirming the dialog must cost one retrieval, not one for each
    // window.
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0],
              reportArgs("供应商"_gbk, " ", openSupplierBound(), "202601", "202612", kLowest, kHighest));
}

// The opening total is 1,000.00 - 150.00 = 850.00, and 1,000.00 once only S001 is left. The check
// box works as the filter lyfse = 1, which the query window shows; clearing it there also unticks
// the box. The filter outlasts a new pick in the strip, so S002 gives no row while the box is
// ticked, but a new query range drops it.
TEST_F(BalanceReport, TheStripsCheckBoxHidesUnitsWithoutMovementAndShowsThemAgain) {
    // March to December: S001 moves; S002 keeps its opening balance of -150.00 and S003 has nothing.
    ScriptResult r = run(R"(
open w_acp403
type rq1 2026/03
click st_6
expect rows dw_1 3
expect cell dw_1 summary nqcye 850.00
change dw_2 bs 1
expect rows dw_1 1
expect rows dw_3 1
expect cell dw_1 1 cdwdm S001
expect cell dw_1 footer cdwdm 记录数1/1（已筛选）
expect cell dw_1 summary nqcye 1,000.00
expect cell dw_1 summary nqmye 1,200.00
change dw_2 bs 0
expect rows dw_1 3
expect cell dw_1 summary nqmye 1,050.00
change dw_2 bs 1
query
expect text sle_filter "lyfse = 1"
type sle_filter ""
click cb_ok
expect rows dw_1 3
expect cell dw_2 1 bs 0
change dw_2 bs 1
expect rows dw_1 1
change dw_2 ckhmc S002
expect rows dw_1 0
change dw_2 ckhmc S001
expect rows dw_1 1
menu 1
click st_6
expect rows dw_1 3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The sum keeps the sign: 1,000.00 - 200.00 + 0.00 = 800.00. Adding absolute amounts would give
// 1,200.00.
TEST_F(BalanceReport, ANegativeOpeningBalanceLowersTheOpeningTotal) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
expect cell dw_1 2 cdwdm S002
expect cell dw_1 2 nqcye -200.00
expect cell dw_1 summary nqcye 800.00
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The seeded supplier codes all start with S, so the range X001 to X999 matches none of them.
TEST_F(BalanceReport, AnEmptyReportStillShowsItsLabelsAndTotalLine) {
    ScriptResult r = run(R"(
open w_acp403
type dm1 X001
type dm2 X999
click st_6
expect rows dw_1 0
expect cell dw_1 summary cdwdm 合计
expect cell dw_1 summary nqcye 0.00
dump dw_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Only the first line of the dump is compared, the column labels separated by tabs.
    EXPECT_EQ(r.output.substr(0, r.output.find('\n')),
              "单位代码\t单位名称\t期初余额\t借方金额\t贷方金额\t期末余额");
}

// What is typed into the two balance boxes and what must come of it. Expected bounds are decimal
// texts with two places, or null where the side stays open.
struct BoundCase {
    const char* name;
    const char* ye1;  // typed into the dialog; nullptr leaves the box alone
    const char* ye2;
    nlohmann::json lower;  // bounds the report retrieves with
    nlohmann::json upper;
    // Rows left in the list out of the three seeded suppliers.
    long rows;
};

// Keeps failure messages down to the case name instead of a byte dump of the struct.
void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class BalanceBounds : public BalanceDb, public ::testing::WithParamInterface<BoundCase> {};

// The number of rows is checked inside the script and the bounds afterwards in the trace, so a
// bound that is passed on but not applied fails as well.
TEST_P(BalanceBounds, RetrieveWithTheGivenBoundsOrTheOpenOnes) {
    const BoundCase& c = GetParam();
    std::string script = "open w_acp403\n";
    // A null pointer adds no line at all, which keeps an untouched box apart from an emptied one.
    // The quotes are needed so that an empty text still counts as an argument.
    if (c.ye1) script += std::string("type ye1 \"") + c.ye1 + "\"\n";
    if (c.ye2) script += std::string("type ye2 \"") + c.ye2 + "\"\n";
    script += "click st_6\nexpect rows dw_1 " + std::to_string(c.rows) + "\n";
    ScriptResult r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 1u);
    // Positions 5 and 6 follow the argument order of reportArgs, after the object, two codes and
    // two months.
    EXPECT_EQ(args[0][5], c.lower);
    EXPECT_EQ(args[0][6], c.upper);
}

// S003 owes 1,500,000,000,000.00, more than the balance boxes hold: the report shows it as the
// ledger and the aging do, unless the user bounds the balances.
TEST_F(BalanceDb, AClosingBalancePastWhatTheBoxesHoldIsShownUnlessTheUserBoundsIt) {
    // The amount is in hundredths, so this is 1,500,000,000,000.00. It is added to the seeded data
    // before the first run, and both runs see it.
    document(5, "P005", "2026-05-01", "S003", 150000000000000);
    ScriptResult r = run(R"(
open w_acp403
click st_6
expect rows dw_1 3
dump dw_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_NE(r.output.find("1,500,000,000,000.00"), std::string::npos) << r.output;
    // The largest amount the box takes now acts as a real upper bound: it removes S003 and leaves
    // S001 and S002.
    r = run(R"(
open w_acp403
type ye2 "999999999999.99"
click st_6
expect rows dw_1 2
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The closing balances are 1,200.00, -150.00 and 0.00. A zero or emptied box means no bound, so
// all three stay. From 0.01 up only S001 remains; between -500 and 1000 lie S002 and S003; up to
// -0.01 there is only S002.
INSTANTIATE_TEST_SUITE_P(Report, BalanceBounds,
                         ::testing::Values(BoundCase{"NeverSet", nullptr, nullptr, kLowest, kHighest, 3},
                                           BoundCase{"Zero", "0", "0", kLowest, kHighest, 3},
                                           BoundCase{"Emptied", "", "", kLowest, kHighest, 3},
                                           BoundCase{"SmallestUsedAsItIs", "0.01", nullptr, "0.01", kHighest,
                                                     1},
                                           BoundCase{"BothGiven", "-500", "1000", "-500.00", "1000.00", 2},
                                           BoundCase{"NegativeUpper", nullptr, "-0.01", kLowest, "-0.01", 1}),
                         [](const ::testing::TestParamInfo<BoundCase>& p) { return p.param.name; });

// The strip's pick becomes both ends of the code range, while months and bounds are carried over
// from the dialog. Confirming the reopened dialog untouched must bring back the first argument
// list, which proves that the pick was not stored in the criteria.
TEST_F(BalanceReport, TheStripNarrowsToOneSupplierWithTheSameMonthsAndBounds) {
    ScriptResult r = run(R"(
open w_acp403
type ye1 -1000
type rq1 2026/02
click st_6
expect rows dw_2 1
expect rows dw_1 3
row dw_2 1
change dw_2 ckhmc S002
expect rows dw_1 1
expect cell dw_1 1 cdwdm S002
menu 1
expect window w_acp403_01
click st_6
expect rows dw_1 3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 3u);
    const std::string sentinel = openSupplierBound();
    EXPECT_EQ(args[0], reportArgs("供应商"_gbk, " ", sentinel, "202602", "202612", "-1000.00", kHighest));
    EXPECT_EQ(args[1], reportArgs("供应商"_gbk, "S002", "S002", "202602", "202612", "-1000.00", kHighest));
    EXPECT_EQ(args[2], args[0]);
}

// The strip's list shows a supplier's name for a code it holds and the bare code for one it lacks.
TEST_F(BalanceReport, TheSupplierStripOffersTheSuppliersOfTheQueriedRange) {
    // With S002 as the lower code the list holds S002 and S003. S003 therefore shows its name,
    // while S001 lies outside the range and stays a bare code.
    ScriptResult r = run(R"(
open w_acp403
type dm1 S002
click st_6
expect text dw_2.ckhmc_t 供应商名称
row dw_2 1
change dw_2 ckhmc S003
expect cell dw_2 1 ckhmc 东方电子
change dw_2 ckhmc S001
expect cell dw_2 1 ckhmc S001
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The label reads 供应商分类说明 after the first dialog and 客户名称 after a later query range, even though
// the range is still one of classes. Picking 普通 leaves the balance of S002, its only supplier.
TEST_F(BalanceReport, TheClassStripIsRelabelledOnlyAtOpening) {
    ScriptResult r = run(R"(
open w_acp403
select dx 供应商分类
click st_6
expect rows dw_1 3
expect text dw_2.ckhmc_t 供应商分类说明
row dw_2 1
change dw_2 ckhmc 普通
expect rows dw_1 1
expect cell dw_1 1 nqmye -150.00
menu 1
click st_6
expect text dw_2.ckhmc_t 客户名称
expect rows dw_1 3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 3u);
    // The object stays the class kind, so the picked code is matched as a class and not as a
    // supplier.
    EXPECT_EQ(args[1],
              reportArgs("供应商分类"_gbk, "普通"_gbk, "普通"_gbk, "202601", "202612", kLowest, kHighest));
    EXPECT_EQ(args[2], args[0]);
    EXPECT_EQ(args[0],
              reportArgs("供应商分类"_gbk, "", openSupplierBound(), "202601", "202612", kLowest, kHighest));
}

// S003 is typed into the reopened dialog and then dropped by st_7. The third retrieval must equal
// the first, so neither the typed code nor the strip's earlier pick S001 may survive. The upper
// bound of 5000 hides nobody, hence three rows.
TEST_F(BalanceReport, CancelOnAQueryRangeRetrievesAgainWithTheSameCriteriaAndResetsTheStrip) {
    ScriptResult r = run(R"(
open w_acp403
type ye2 5000
click st_6
row dw_2 1
change dw_2 ckhmc S001
menu 1
type dm1 S003
click st_7
expect window w_acp403
expect rows dw_1 3
expect rows dw_2 1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp403_01");
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[2], args[0]);
}

// Row 2 is made current before the double-click, and its code S002 serves as both lower and upper
// code of the detail. The detail gets the report's months but no balance bounds.
TEST_F(BalanceReport, DoubleClickOpensTheDetailOfTheCurrentRowsCode) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
row dw_1 2
dblclick dw_1 2
expect window w_acp403_02
close
expect window w_acp403
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acr404_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], json::array({traced("供应商"_gbk), traced("S002"), traced("S002"), traced("202601"),
                                    traced("202612"), traced("2")}));
}

// The preview works on the print control dw_3, and the months reach it as a modify string in which
// 202601 has become 2026.01.
TEST_F(BalanceReport, PreviewPutsTheMonthsIntoThePrintHeading) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
preview
close
expect window w_acp403
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto previews = events(r, "preview");
    ASSERT_EQ(previews.size(), 1u);
    const json& preview = previews[0];
    EXPECT_EQ(preview["dw_datawindow_name"], "dw_3");
    EXPECT_EQ(preview["view"], "d_acp403_01_print");
    // Compared character by character, including the two blanks between the assignments and the
    // one at the end.
    EXPECT_EQ(preview["s_modify"], traced("rq1.text = \"2026.01\"  rq2.text = \"2026.12\" "));
    EXPECT_EQ(preview["s_string"], traced("nop"));
    EXPECT_EQ(preview["s_winname"], traced("w_acp403"));
    EXPECT_EQ(preview["s_datawindow_syntax"], traced(""));
    EXPECT_EQ(preview["i_datawindow_type"], 1);
    // The heading's text objects show the months.
    const json& header = preview["header"];
    EXPECT_NE(std::find(header.begin(), header.end(), traced("2026.01")), header.end()) << header;
    EXPECT_NE(std::find(header.begin(), header.end(), traced("2026.12")), header.end()) << header;
}

// Unlike the preview, printing is traced with the screen list dw_1 and its own view, not with the
// print layout in dw_3.
TEST_F(BalanceReport, PrintShowsTheOptionsWithTheLayoutAndPrintsTheReport) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
print
click cb_ok
expect window w_acp403
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto prints = events(r, "print");
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0]["view"], "d_acp403_01");
    EXPECT_EQ(prints[0]["control"], "dw_1");
}

// Only S002 has a negative closing balance, so the filter leaves one row. Emptying the filter in
// the same window brings all three suppliers back.
TEST_F(BalanceReport, QueryFiltersAndSortsTheReport) {
    ScriptResult r = run(std::string(kOpenAll) + R"(
query
expect window w_sys_query
type sle_filter "nqmye < 0"
type sle_sort "cdwdm D"
click cb_ok
expect window w_acp403
expect rows dw_1 1
expect cell dw_1 1 cdwdm S002
query
type sle_filter ""
click cb_ok
expect rows dw_1 3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

}  // namespace
}  // namespace acp::testing_balance

namespace acp::testing_balance {
namespace {

// The report in this process, its dialog confirmed after `fill` has had its say.
class BalanceReportAlone : public BalanceHost {
  protected:
    // Opens the report with a handler that answers its dialog. fill is captured by value because
    // the handler stays in the presenter after this function returns and would run again for a
    // later query range.
    w_acp403& openReport(std::function<void(w_acp403_01&)> fill = {}) {
        presenter.onModal = [this, fill](Window& w) {
            // Counts modal windows of any type, so a test can tell that a command opened none.
            ++modals;
            if (auto* dialog = dynamic_cast<w_acp403_01*>(&w)) {
                // Calling an empty std::function throws, and the default argument is an empty one.
                // The typing has to come before the click on st_6, which ends the dialog.
                if (fill) fill(*dialog);
                dialog->st_6.click();
            }
        };
        auto* report = dynamic_cast<w_acp403*>(start().open("w_acp403"));
        EXPECT_TRUE(report);
        return *report;
    }
    int modals = 0;
};

// 0.01 is kept as Decimal(1, 2), and the unset upper bound stays null. The strip's pick goes into
// is_khdm and the list is retrieved anew, while is_1 keeps the single blank and the open upper
// code from the dialog.
TEST_F(BalanceReportAlone, KeepsTheBoundsItRetrievedWithAndNarrowsWithoutTouchingTheCriteria) {
    w_acp403& report = openReport([](w_acp403_01& d) { d.ye1.typeText("0.01"); });
    EXPECT_EQ(report.idec_ye1, Decimal(1, 2));
    EXPECT_EQ(report.idec_ye2, std::nullopt);
    EXPECT_EQ(report.dw_1.rowCount(), 1);
    EXPECT_TRUE(report.dw_1.readOnly());
    report.dw_2.changeCell(1, "ckhmc", "S003");
    EXPECT_EQ(report.is_khdm, "S003");
    EXPECT_EQ(report.dw_1.rowCount(), 0);  // S003's closing balance 0 is below the bound
    EXPECT_EQ(report.is_1.dm1, std::string(" "));
    EXPECT_EQ(report.is_1.dm2, openSupplierBound());
    // The print layout shows the same rows.
    EXPECT_EQ(report.dw_3.rowCount(), 0);
}

// A pick of blanks only must not be taken for a code, since narrowing to it would empty the list.
// The screen and print lists both keep their three rows.
TEST_F(BalanceReportAlone, AnEmptyPickInTheStripLeavesTheReportAsItIs) {
    w_acp403& report = openReport();
    report.dw_2.changeCell(1, "ckhmc", "  ");
    EXPECT_EQ(report.is_khdm, "");
    EXPECT_EQ(report.dw_1.rowCount(), 3);
    EXPECT_EQ(report.dw_3.rowCount(), 3);
}

// The second click has to clear the first selection, so at most one of the clicked rows is
// selected at a time.
TEST_F(BalanceReportAlone, ARowClickSelectsThatRowAlone) {
    w_acp403& report = openReport();
    report.dw_1.clickRow(2);
    EXPECT_TRUE(report.dw_1.isRowSelected(2));
    report.dw_1.clickRow(3);
    EXPECT_FALSE(report.dw_1.isRowSelected(2));
    EXPECT_TRUE(report.dw_1.isRowSelected(3));
}

// ue_lock works from the current cell, so row and column are set first. nqcye is the third column
// after the code and the name, hence 3 locked columns.
TEST_F(BalanceReportAlone, LockFreezesTheReportUpToItsCurrentColumn) {
    w_acp403& report = openReport();
    report.dw_1.setRow(1);
    ASSERT_TRUE(report.dw_1.setColumn("nqcye"));
    report.ue_lock();
    EXPECT_EQ(report.idw_lock, &report.dw_1);
    EXPECT_EQ(report.lockedColumns, 3);
}

TEST_F(BalanceReportAlone, CommandsOtherThanTheQueryRangeDoNothing) {
    w_acp403& report = openReport();
    // Taken after opening, because the report's own dialog has already been counted by then.
    const int before = modals;
    // Both numbers return 1 like a handled command, but neither may open a window or change the
    // rows.
    EXPECT_EQ(report.ue_cus(2), 1);
    EXPECT_EQ(report.ue_cus(0), 1);
    EXPECT_EQ(modals, before);
    EXPECT_EQ(report.dw_1.rowCount(), 3);
}

TEST_F(BalanceReportAlone, RegistersItsControlsAndNamesItsMenu) {
    w_acp403& report = openReport();
    EXPECT_EQ(report.is_menu, "m_sys_20");
    EXPECT_EQ(report.is_menutext[1], "查询范围"_gbk);
    EXPECT_EQ(report.menu().name, "m_sys_20");
    // Only the report follows the window's height.
    const Geometry strip = report.dw_2.geometry, list = report.dw_1.geometry;
    // The two geometries above are copies taken before this call, so they still hold the old
    // sizes. Both controls grow by the 200 in width, but the 300 in height goes to dw_1 alone.
    report.resize(report.width + 200, report.height + 300);
    EXPECT_EQ(report.dw_2.geometry.height, strip.height);
    EXPECT_EQ(report.dw_2.geometry.width, strip.width + 200);
    EXPECT_EQ(report.dw_1.geometry.height, list.height + 300);
    EXPECT_EQ(report.dw_1.geometry.width, list.width + 200);
}

}  // namespace
}  // namespace acp::testing_balance
