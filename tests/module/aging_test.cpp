// The aged payables: the open balance at the end of an as-of date split by document age into six
// bands (edges included), credit notes and overpaid documents, settlements after the as-of date,
// edited bands, supplier classes, and the documents behind a band.
#include <gtest/gtest.h>

#include "host/runtime/calendar.h"
#include "host/runtime/controls.h"
#include "host/runtime/session.h"
#include "host/runtime/text.h"
#include "module/aging/aging_criteria.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using nlohmann::json;

// As of 2026-06-30 with the default bands (0-30, 31-60, 61-90, 91-180, 181-365, over 365):
//   S001 华北钢材公司 (一级): P01 age 0 100.00, P02 age 30 50.00, P03 age 31 70.00 less 30.00 paid on
//        the as-of day (and 40.00 paid the day after), P04 age 365 10.00, P05 age 366 20.00, P06
//        dated after the as-of date; a cancelled payment on P01.
//        Balance 220.00: 150.00 | 40.00 | 0 | 0 | 10.00 | 20.00
//   S002 江南纸业 (临时): C01 a credit note of -25.00 at age 76, P07 overpaid (10.00, 15.00 paid)
//        at age 120. Balance -30.00: 0 | 0 | -25.00 | -5.00 | 0 | 0
//   S003 东方电子 (一级): no documents; a settled one. Zeros.
class Aging : public ModuleDb {
  protected:
    // Amounts are whole cents, so 10000 is 100.00. The dates sit on both sides of the band edges:
    // P02 and P03 are one day apart at ages 30 and 31, and so are P04 and P05 at 365 and 366.
    // Moving any date by a day changes the expected figures in most of the tests below.
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "临时");
        supplier("S003", "东方电子", "一级");
        document(1, "P01", "2026-06-30", "S001", 10000);
        document(2, "P02", "2026-05-31", "S001", 5000);
        document(3, "P03", "2026-05-30", "S001", 7000);
        // The two payments on P03 fall on either side of the cut-off at the end of 2026-06-30. The
        // first counts on the as-of day itself and leaves 40.00 open; the second must wait for the
        // next day, when it settles the document.
        settlement("P03", "2026-06-30", 3000);
        settlement("P03", "2026-07-01", 4000);
        document(4, "P04", "2025-06-30", "S001", 1000);
        document(5, "P05", "2025-06-29", "S001", 2000);
        document(6, "P06", "2026-07-01", "S001", 99900);
        // The cancelled payment equals P01's whole amount and is dated before the as-of date, so
        // its date cannot keep it out. If it counted, the first band of S001 would fall from
        // 150.00 to 50.00.
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', 'P01', '2', '1', '2026-06-01 00:00:00', 10000, 0)");
        document(7, "C01", "2026-04-15", "S002", -2500);
        document(8, "P07", "2026-03-02", "S002", 1000);
        settlement("P07", "2026-03-20", 1500);
        // The payment covers P08 in full, so S003 has nothing open and still must keep its row of
        // zeros in the report.
        document(9, "P08", "2026-01-10", "S003", 800);
        settlement("P08", "2026-02-10", 800);
    }
};

// The report by supplier as of `asOf`, OK pressed.
std::string openAsOf(const char* asOf) {
    // The supplier range stays at its defaults, which selects the full-range view. The text ends
    // with a newline and leaves the report window in front, so a caller can append further steps
    // directly.
    return std::string("open w_acp404\nexpect window w_acp404_01\ntype rq ") + asOf +
           "\nclick st_6\nexpect window w_acp404\n";
}

// Expect lines for a row's balance and bands (texts as shown).
std::string expectRow(int row, const std::vector<const char*>& cells) {
    // The cells are matched to these columns by position: the balance first, then the six bands. A
    // shorter list checks just the leading columns, as {"0.00"} checks nye alone; more than seven
    // cells would read past the array.
    const char* columns[] = {"nye", "nye1", "nye2", "nye3", "nye4", "nye5", "nye6"};
    std::string lines;
    for (std::size_t i = 0; i < cells.size(); ++i)
        lines += "expect cell dw_1 " + std::to_string(row) + " " + columns[i] + " " + cells[i] + "\n";
    return lines;
}

TEST_F(Aging, SplitsEachSuppliersOpenBalanceByTheAgeOfItsDocuments) {
    ScriptResult r =
        run(openAsOf("2026/06/30") + "expect rows dw_1 3\n" + "expect cell dw_1 1 cdwmc 华北钢材公司\n" +
            expectRow(1, {"220.00", "150.00", "40.00", "0.00", "0.00", "10.00", "20.00"}) +
            expectRow(2, {"-30.00", "0.00", "0.00", "-25.00", "-5.00", "0.00", "0.00"}) +
            expectRow(3, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}) +
            R"(
expect cell dw_1 summary nye 190.00
expect cell dw_1 summary nye3 -25.00
expect cell dw_1 footer cdwdm 记录数1/3
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp404_01");
    ASSERT_EQ(args.size(), 1u);
    // After the code range comes the day after the as-of date, then the as-of date less 30, 60,
    // 90, 180 and 365 days. Each date is the first day of its band and the exclusive end of the
    // next older one: P02 of 2026-05-31 is still in the first band, while P03 of 2026-05-30 falls
    // in the second.
    EXPECT_EQ(args[0], json::array({traced(" "), traced(openSupplierBound()), "2026-07-01 00:00:00",
                                    "2026-05-31 00:00:00", "2026-05-01 00:00:00", "2026-04-01 00:00:00",
                                    "2026-01-01 00:00:00", "2025-06-30 00:00:00"}));
}

// Typing a code range makes the report retrieve through d_acp404_04 in place of d_acp404_01. The
// figures must not depend on which view ran, so the rows of S002 and S003 are the same as in the
// full report, moved up by one because S001 is left out.
TEST_F(Aging, ANarrowedSupplierRangeGivesTheSameFiguresThroughItsOwnView) {
    ScriptResult r = run(
        std::string("open w_acp404\ntype rq 2026/06/30\ntype dm1 S002\ntype dm2 S003\nclick st_6\n") +
        "expect rows dw_1 2\n" + expectRow(1, {"-30.00", "0.00", "0.00", "-25.00", "-5.00", "0.00", "0.00"}) +
        expectRow(2, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(retrievals(r, "d_acp404_01").empty());
    ASSERT_EQ(retrievals(r, "d_acp404_04").size(), 1u);
    EXPECT_EQ(retrievals(r, "d_acp404_04")[0][0], traced("S002"));
}

// On 2026-07-01 P06 enters at age 0 and joins P01 in the first band: 999.00 + 100.00 = 1,099.00.
// P02 turns 31 and moves to the second band, the second payment closes P03, and P04 turns 366 and
// joins P05 for 30.00 in the last.
TEST_F(Aging, ADayLaterTheNextDocumentAndTheNextSettlementCountAndEveryAgeMovesOn) {
    ScriptResult r = run(openAsOf("2026/07/01") +
                         expectRow(1, {"1,179.00", "1,099.00", "50.00", "0.00", "0.00", "0.00", "30.00"}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// With ends 0, 31, 100, 200 and 365 the first band holds age 0 alone, so P01 stands there by
// itself. P02 at 30 and P03 at 31 share the second: 50.00 + 40.00 = 90.00. The sixth band has no
// field of its own, since it starts where ts5 ends.
TEST_F(Aging, EditedBandsSplitAndHeadTheColumnsAndAQueryRangeShowsThem) {
    ScriptResult r = run(R"(
open w_acp404
type rq 2026/06/30
type ts1 0
type ts2 31
type ts3 100
type ts4 200
type ts5 365
click st_6
expect window w_acp404
expect cell dw_1 1 nye1 100.00
expect cell dw_1 1 nye2 90.00
expect cell dw_1 1 nye5 10.00
expect cell dw_1 2 nye3 -25.00
expect cell dw_1 2 nye4 -5.00
dump dw_1
menu 1
expect window w_acp404_01
expect text rq 2026/06/30
expect text ts3 100
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // The first line of the dump holds the column headings, which must be built from the typed
    // ends and not from the defaults. Each band after the first starts one day past the previous
    // end.
    EXPECT_EQ(r.output.substr(0, r.output.find('\n')),
              "单位代码\t单位名称\t余额\t0-0天\t1-31天\t32-100天\t101-200天\t201-365天\t365天以上");
    // One retrieval comes from opening the report and the other from closing the range dialog
    // without pressing OK.
    EXPECT_EQ(retrievals(r, "d_acp404_01").size(), 2u) << "a closed query range retrieves again";
}

// The kind chosen in dx decides which table a code is looked up in. S001 passes as a supplier and
// is refused once the kind is class. A refused code keeps the focus in its field, a known one
// moves it on, and changing the kind clears the codes typed for the other.
TEST_F(Aging, TheLookUpsRefuseUnknownCodesOfEitherKind) {
    ScriptResult r = run(R"(
open w_acp404
expect focus dx
type dm1 S999
key dm1 enter
expect focus dm1
type dm1 S001
key dm1 enter
expect focus dm2
type dm2 S002
key dm2 enter
expect focus rq
select dx 供应商分类
expect text dm1 ""
type dm2 S001
key dm2 enter
expect focus dm2
type dm2 临时
key dm2 enter
expect focus rq
click st_6
expect window w_acp404
expect rows dw_1 1
expect cell dw_1 1 cdwdm 临时
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r),
              (std::vector<std::string>{"所输【 供应商代码 】不存在", "所输【 供应商分类 】不存在"}));
    auto args = retrievals(r, "d_acp404_02");
    ASSERT_EQ(args.size(), 1u);
    // The start of the range was left empty after the change of kind and is passed on as an empty
    // code. 一级 sorts after 临时 in GBK, so a range that ends at 临时 yields a single row.
    EXPECT_EQ(args[0][0], traced(""));
    EXPECT_EQ(args[0][1], traced(gbk("临时")));
}

TEST_F(Aging, AtTheCalendarsEndsEveryDocumentIsAgedAndBeforeTheFirstStoredDayNone) {
    ScriptResult r =
        run(openAsOf("9999/12/31") +
            expectRow(1, {"1,179.00", "0.00", "0.00", "0.00", "0.00", "0.00", "1,179.00"}) +
            "expect cell dw_1 summary nye 1,149.00\ncolumn dw_1 nye\ndblclick dw_1 1\n"
            "expect rows dw_1 5\nexpect cell dw_1 summary nye 1,179.00\nclose\nclose\n" +
            openAsOf("0001/01/01") + expectRow(1, {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp404_01");
    ASSERT_EQ(args.size(), 2u);
    // A null bound must not empty the report: the rows checked above still show every open
    // document.
    EXPECT_EQ(args[0][2], nullptr) << "no day follows 9999-12-31";
    EXPECT_EQ(args[1][7], "1753-01-01 00:00:00") << "no bound before the first day a backend stores";
}

// As of 2026-06-30: P02 300.00 of 2026-06-01, and P01 500.00 dated after the as-of date but paid in
// advance, 200.00 on 2026-06-10 (age 20) and 100.00 on 2026-05-01 (age 60), and 50.00 more after the
// as-of date. The supplier owes nothing at the as-of date.
class AgingPrepaid : public ModuleDb {
  protected:
    // P01 is not yet a debt at the as-of date, so just its two earlier payments count, as negative
    // amounts. The payment of 2026-07-02 comes too late to count, although it too precedes the
    // document's date.
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        document(1, "P01", "2026-07-05", "S001", 50000);
        settlement("P01", "2026-06-10", 20000);
        settlement("P01", "2026-05-01", 10000);
        settlement("P01", "2026-07-02", 5000);
        document(2, "P02", "2026-06-01", "S001", 30000);
    }
};

// The first band nets P02 against the prepayment of age 20: 300.00 - 200.00 = 100.00. The one of
// age 60 stands alone in the second as -100.00. P01 therefore appears in two band lists, each
// showing just the part that belongs to that band, and the balance report has to arrive at the
// same total of 0.00.
TEST_F(AgingPrepaid, APrepaymentStandsInTheBandOfItsDateAndTheTotalIsTheClosingBalance) {
    ScriptResult r = run(openAsOf("2026/06/30") +
                         expectRow(1, {"0.00", "100.00", "-100.00", "0.00", "0.00", "0.00", "0.00"}) + R"(
column dw_1 nye1
dblclick dw_1 1
expect rows dw_1 2
expect cell dw_1 1 cdjh P02
expect cell dw_1 2 cdjh P01
expect cell dw_1 2 nye -200.00
expect cell dw_1 summary nye 100.00
close
column dw_1 nye2
dblclick dw_1 1
expect rows dw_1 1
expect cell dw_1 summary nye -100.00
close
close
open w_acp403
type rq1 2026/06
type rq2 2026/06
click st_6
expect window w_acp403
expect cell dw_1 1 nqmye 0.00
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// Two suppliers' documents share the number P01; the one payment of 1,000.00 settles the first.
class AgingSharedNumber : public ModuleDb {
  protected:
    void populate() override {
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "一级");
        document(1, "P01", "2026-03-01", "S001", 100000);
        document(2, "P01", "2026-03-05", "S002", 100000);
        // A settlement names its document by number alone, and here that number fits two
        // documents.
        settlement("P01", "2026-04-01", 100000);
    }
};

// Matching payments by number alone would deduct the 1,000.00 twice and show S002 with nothing
// open. The steps check the full report, the document list behind the balance and the narrowed
// report, because each retrieves its figures separately.
TEST_F(AgingSharedNumber, OnePaymentSettlesOneDocumentInEveryView) {
    ScriptResult r = run(openAsOf("2026/06/30") + expectRow(1, {"0.00"}) + expectRow(2, {"1,000.00"}) + R"(
column dw_1 nye
dblclick dw_1 2
expect rows dw_1 1
expect cell dw_1 summary nye 1,000.00
close
menu 1
type dm1 S002
type dm2 S002
click st_6
expect rows dw_1 1
)" + expectRow(1, {"1,000.00"}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(retrievals(r, "d_acp404_04").size(), 1u);
}

struct RefusedCase {
    // It becomes the suffix of the generated test name, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    const char* typed;  // lines typed into the dialog
    const char* message;
    const char* focus;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which TestWithParam
// would bring in beside the one inherited through Aging.
class AgingDialogRefuses : public Aging, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AgingDialogRefuses, StaysOpenWithAMessage) {
    ScriptResult r =
        run(std::string("open w_acp404\n") + GetParam().typed + "\nclick st_6\nexpect window w_acp404_01\n" +
            "expect focus " + GetParam().focus + "\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{GetParam().message});
    // The criteria are checked before any data is read, so a refused dialog leaves no retrieval
    // behind.
    EXPECT_TRUE(retrievals(r, "d_acp404_01").empty());
}

// Each case changes one field and relies on the defaults for the rest: 50 in ts3 is below the 60
// of ts2, and 30 in ts2 equals the 30 of ts1. An empty field gets the focus itself, while bands
// out of order send it back to ts1.
INSTANTIATE_TEST_SUITE_P(
    Aging, AgingDialogRefuses,
    ::testing::Values(RefusedCase{"NoDate", "type rq \"\"", "请输入正确的截止日期！", "rq"},
                      RefusedCase{"EmptyBand", "type ts2 \"\"", "请输入账龄区间的天数！", "ts2"},
                      RefusedCase{"FallingBands", "type ts3 50", "账龄区间的天数必须逐段增大！", "ts1"},
                      RefusedCase{"EqualBands", "type ts2 30", "账龄区间的天数必须逐段增大！", "ts1"}),
    [](const auto& param) { return std::string(param.param.name); });

// S001 and S003 are both 一级, so that row equals S001's figures plus zeros, and 临时 holds S002
// alone. Rows follow the GBK order of the class codes, which puts 临时 first.
TEST_F(Aging, ByClassEachClassSumsItsSuppliers) {
    ScriptResult r = run(R"(
open w_acp404
select dx 供应商分类
type rq 2026/06/30
click st_6
expect window w_acp404
expect rows dw_1 2
expect cell dw_1 1 cdwdm 临时
expect cell dw_1 1 cdwmc 零星
)" + expectRow(1, {"-30.00", "0.00", "0.00", "-25.00", "-5.00", "0.00", "0.00"}) +
                         expectRow(2, {"220.00", "150.00", "40.00", "0.00", "0.00", "10.00", "20.00"}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp404_02");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][0], traced(""));
    EXPECT_EQ(args[0][1], traced(openSupplierBound()));
}

// By class every supplier counts once: S004 has no class and S005 one the class table lacks, both
// under 未分类; S003's class 二级 sorts below 临时 in GBK. The aging, the balance report and the
// ledger by class all hold the suppliers' total, 150.00.
class ByClass : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("一级", "核心");
        supplierClass("二级", "其他");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "临时");
        supplier("S003", "东方电子", "二级");
        supplier("S004", "西部物流", "");
        supplier("S005", "南方五金", "ZZ");
        const char* codes[] = {"S001", "S002", "S003", "S004", "S005"};
        // The suppliers owe 10.00, 20.00, 30.00, 40.00 and 50.00. With different amounts, a
        // supplier dropped or counted twice shows in the total of 150.00.
        for (long i = 0; i < 5; ++i)
            document(i + 1, ("P0" + std::to_string(i + 1)).c_str(), "2026-03-01", codes[i], (i + 1) * 1000);
    }
};

TEST_F(ByClass, EverySupplierCountsOnceUnclassifiedOnesUnderARowOfTheirOwn) {
    // The unclassified row has an empty code, which sorts before every class, so it comes first.
    // The same lines are run against the aging and the balance report, which must agree on rows
    // and order.
    const std::string classRows = R"(
expect rows dw_1 4
expect cell dw_1 1 cdwdm ""
expect cell dw_1 1 cdwmc 未分类
expect cell dw_1 2 cdwdm 二级
expect cell dw_1 3 cdwdm 临时
expect cell dw_1 4 cdwdm 一级
)";
    // The first row joins S004 and S005: 40.00 + 50.00 = 90.00. Its document list must hold two
    // rows, which shows that the empty code also finds the supplier whose class is missing from
    // the class table.
    ScriptResult r =
        run(std::string("open w_acp404\nselect dx 供应商分类\ntype rq 2026/06/30\nclick st_6\n") + classRows +
            "expect cell dw_1 1 nye 90.00\nexpect cell dw_1 summary nye 150.00\n" +
            "column dw_1 nye\ndblclick dw_1 1\nexpect rows dw_1 2\nclose\nclose\n" +
            "open w_acp403\nselect dx 供应商分类\nclick st_6\n" + classRows +
            "expect cell dw_1 1 nqmye 90.00\nexpect cell dw_1 summary nqmye 150.00\nclose\n" +
            "open w_acp402\nselect dx 供应商分类\nclick st_6\nexpect cell dw_1 1 cdwdm \"\"\n" +
            "expect cell dw_1 1 cgysmc 未分类\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The class strip of the balance report and the ledger offers the unclassified unit after the
// classes, by its name, and narrows the report to it as to any class.
TEST_F(ByClass, TheClassStripOffersTheUnclassifiedUnitAndNarrowsToIt) {
    finish();
    for (const char* report : {"w_acp403", "w_acp402"}) {
        SCOPED_TRACE(report);
        TestPresenter presenter;
        // The handler answers every modal window as the criteria dialog and casts without a check,
        // so nothing else may open modally while a report is in use here.
        presenter.onModal = [](Window& w) {
            static_cast<uo_dropdownlistbox*>(w.control("dx"))->choose("供应商分类"_gbk);
            static_cast<CommandButton*>(w.control("st_6"))->click();
        };
        InProcessHost host;
        Session& session = host.start(path_, presenter);
        Window* w = session.open(report);
        ASSERT_TRUE(w);
        auto& strip = *dynamic_cast<DataViewControl*>(w->control("dw_2"));
        auto& list = *dynamic_cast<DataViewControl*>(w->control("dw_1"));
        DataView* classes = strip.getChild("ckhmc");
        ASSERT_TRUE(classes);
        // Three classes and the unclassified unit. In this list the unit stands last, although its
        // empty code puts it first in the report's rows.
        ASSERT_EQ(classes->rowCount(), 4);
        EXPECT_EQ(classes->getItemString(4, "cgyslx"), "");
        EXPECT_EQ(classes->getItemString(4, "cgyslxsm"), "未分类"_gbk);
        // The strip is given the code, not the shown name, so an empty string must mean the
        // unclassified unit and not a missing choice.
        strip.changeCell(1, "ckhmc", "");
        // Without this check the loop below would pass on an empty report.
        ASSERT_GE(list.rowCount(), 1);
        for (long row = 1; row <= list.rowCount(); ++row)
            EXPECT_EQ(list.getItemString(row, "cdwdm"), "") << row;
        // Going from the unclassified unit to a class shows that the earlier narrowing is replaced
        // and not added to.
        strip.changeCell(1, "ckhmc", "临时"_gbk);
        ASSERT_GE(list.rowCount(), 1);
        EXPECT_EQ(list.getItemString(1, "cdwdm"), "临时"_gbk);
        w->closeWindow();
    }
}

struct BandCase {
    const char* name;
    const char* steps;  // after the report by supplier as of 2026-06-30 is open
    // The expected documents in the order of the list, oldest first. An empty vector expects a
    // list that opens with no rows.
    std::vector<const char*> documents;
    const char* total;  // the list's open total
};

class AgingBandDocuments : public Aging, public ::testing::WithParamInterface<BandCase> {};

TEST_P(AgingBandDocuments, ListsTheOpenDocumentsOfTheCellWithTheirAges) {
    std::string script = openAsOf("2026/06/30") + GetParam().steps + "\nexpect window w_acp404_02\n" +
                         "expect rows dw_1 " + std::to_string(GetParam().documents.size()) + "\n";
    for (std::size_t i = 0; i < GetParam().documents.size(); ++i)
        script += "expect cell dw_1 " + std::to_string(i + 1) + " cdjh " + GetParam().documents[i] + "\n";
    script += std::string("expect cell dw_1 summary nye ") + GetParam().total + "\nclose\n";
    ScriptResult r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// A double click and command 2 must lead to the same list, and the column nye takes in all bands
// at once: -5.00 of P07 and -25.00 of C01 make -30.00. The class case opens the criteria again to
// change the kind, then uses row 2, which is 一级.
INSTANTIATE_TEST_SUITE_P(
    Aging, AgingBandDocuments,
    ::testing::Values(
        BandCase{"FirstBandByDoubleClick", "column dw_1 nye1\ndblclick dw_1 1", {"P02", "P01"}, "150.00"},
        BandCase{"PartlyPaidByCommand", "row dw_1 1\ncolumn dw_1 nye2\nmenu 2", {"P03"}, "40.00"},
        BandCase{"OldestBand", "column dw_1 nye6\ndblclick dw_1 1", {"P05"}, "20.00"},
        BandCase{"CreditNoteAndOverpaid", "column dw_1 nye\ndblclick dw_1 2", {"P07", "C01"}, "-30.00"},
        BandCase{"AClassAcrossItsSuppliers",
                 "menu 1\nselect dx 供应商分类\nclick st_6\ncolumn dw_1 nye1\ndblclick dw_1 2",
                 {"P02", "P01"},
                 "150.00"},
        BandCase{"NothingOpen", "column dw_1 nye\ndblclick dw_1 3", {}, "0.00"}),
    [](const auto& param) { return std::string(param.param.name); });

// Rows run from the oldest document to the newest: P05 at 366, P04 at 365, P03, P02, then P01 at
// 0. The double click on row 2 must open P04, which ties the detail to the clicked row and not to
// the first.
TEST_F(Aging, ADocumentsAgeIsTheAsOfDateLessItsDateAndItsDetailIsADoubleClickAway) {
    ScriptResult r = run(openAsOf("2026/06/30") + R"(
column dw_1 nye
dblclick dw_1 1
expect cell dw_1 1 cdjh P05
expect cell dw_1 1 nts 366
expect cell dw_1 2 nts 365
expect cell dw_1 5 cdjh P01
expect cell dw_1 5 nts 0
dblclick dw_1 2
expect window w_acp401_02
expect cell dw_1 1 cdjh P04
close
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

// The command needs an amount column to know which band to list. On the supplier's name it gives a
// message and the report stays in front.
TEST_F(Aging, ACellThatIsNoAmountOpensNothingAndSaysWhy) {
    ScriptResult r = run(openAsOf("2026/06/30") + "column dw_1 cdwmc\nmenu 2\nexpect window w_acp404\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"请选择余额或一个账龄区间的金额！"});
    EXPECT_TRUE(events(r, "open", "window", "w_acp404_02").empty());
}

// The print layout dw_3 is a separate view that must be kept in step with dw_1. After the change
// to classes both hold two rows; a layout left behind would still print the three suppliers.
TEST_F(Aging, ThePrintLayoutNamesTheAsOfDatePrintsAfterTheOptionsAndFollowsAChangeOfKind) {
    ScriptResult r = run(openAsOf("2026/06/30") + R"(
preview
expect window w_sys_dwpreview
close
expect text dw_3.rq 2026/06/30
print
expect window w_sys_print_option
click cb_ok
expect window w_acp404
expect rows dw_3 3
menu 1
select dx 供应商分类
click st_6
expect rows dw_1 2
expect rows dw_3 2
expect cell dw_3 1 cdwdm 临时
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto previews = events(r, "preview");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0]["view"], "d_acp404_01_print");
    auto printed = events(r, "print");
    // Exactly one print is expected, so neither the preview nor opening the options may count as
    // printing.
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]["view"], "d_acp404_01_print");
}

TEST(AgingBands, StartDatesAndHeadingsFollowTheEnds) {
    const auto starts = bandStarts(DateTime{2028, 3, 1, 15, 30, 0}, kDefaultBandEnds);
    // The time of day is dropped and the first bound is midnight of the next day, so a document
    // dated at any hour of the as-of day is still included.
    EXPECT_EQ(starts[0], (DateTime{2028, 3, 2}));
    EXPECT_EQ(starts[1], (DateTime{2028, 1, 31}));  // across a leap February
    // Going back 365 days from 2028-03-01 crosses 29 February and so ends at 2 March 2027, not 1
    // March.
    EXPECT_EQ(starts[5], (DateTime{2027, 3, 2}));
    EXPECT_TRUE(bandStarts(DateTime{9999, 12, 31}, kDefaultBandEnds)[0].isNull());
    const auto early = bandStarts(DateTime{1753, 2, 15}, kDefaultBandEnds);
    EXPECT_EQ(early[1], (DateTime{1753, 1, 16}));
    // 60 days before 1753-02-15 lies in 1752, so this bound and the older ones are held at
    // 1753-01-01. Several bounds may then be equal, which leaves the bands between them empty.
    EXPECT_EQ(early[2], (DateTime{1753, 1, 1}));
    EXPECT_EQ(early[5], (DateTime{1753, 1, 1}));
    EXPECT_EQ(utf8(bandHeading(kDefaultBandEnds, 1)), "0-30天");
    EXPECT_EQ(utf8(bandHeading(kDefaultBandEnds, 5)), "181-365天");
    EXPECT_EQ(utf8(bandHeading(kDefaultBandEnds, 6)), "365天以上");
    // An end of 0 is allowed for the first band, a negative one is not, and equal neighbours are
    // refused because the band between them would hold no day.
    EXPECT_TRUE(bandEndsRise({0, 1, 2, 3, 4}));
    EXPECT_FALSE(bandEndsRise({-1, 1, 2, 3, 4}));
    EXPECT_FALSE(bandEndsRise({5, 10, 10, 20, 30}));
    EXPECT_EQ(lastDayOfMonth(2028, 2), (DateTime{2028, 2, 29}));
    EXPECT_EQ(lastDayOfMonth(2026, 12), (DateTime{2026, 12, 31}));
    // Calendar days are counted, not elapsed hours: one hour across midnight is already a day.
    EXPECT_EQ(daysBetween(DateTime{2025, 12, 31, 23, 0, 0}, DateTime{2026, 1, 1}), 1);
}

}  // namespace
}  // namespace acp::testing_module
