// The consistency report on a small database: each rule finds its row with its figures and leaves
// the sound rows alone (voided settlements, credits, a credit note, a voucher that exists), the
// period and the supplier range narrow what they govern, and a row of a document opens it.
#include <gtest/gtest.h>

#include "host/runtime/text.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using nlohmann::json;

// In 2026:
//   P01 S001 500.00, paid 200.00 (and 99.00 voided), balance 300.00: sound.
//   P02 S001 1,000.00, paid 400.00, credited 25.00 back: open 625.00, stored 700.00 (rule 1, +75.00).
//   C01 S002 a credit note of -80.00, open -80.00: sound.
//   P99: a payment of 45.00 on 2026-05-05 for a document that does not exist (rule 2).
//   R01: a receivable document of K001; a payable payment of 12.00 on 2026-05-06 23:59:59 for it
//        (rule 3).
//   P03 S002 240.00 with voucher 77, not in gl_pz (rule 4); P04 S002 with voucher 5, which exists.
//   P05, P06 of S404, no supplier: 330.00 and -30.00 (rule 5: 2 documents, 300.00).
// Outside 2026: P07 S001 on 2025-12-31 stored 10.00 above its amount; a payment for P98 in 2027.
class Consistency : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "一级");
        document(1, "P01", "2026-02-01", "S001", 50000);
        settlement("P01", "2026-02-10", 20000);
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', 'P01', '2', '1', '2026-02-11 00:00:00', 9900, 0)");
        exec("UPDATE acpb11c SET nye = 30000 WHERE cdjh = 'P01'");
        document(2, "P02", "2026-03-15", "S001", 100000);
        settlement("P02", "2026-03-20", 40000);
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', 'P02', '2', '0', '2026-03-25 00:00:00', 0, 2500)");
        exec("UPDATE acpb11c SET nye = 70000 WHERE cdjh = 'P02'");
        document(3, "C01", "2026-04-01", "S002", -8000);
        settlement("P99", "2026-05-05", 4500);
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (4, 'R01', '2026-04-20 00:00:00', 'K001', 5000, 5000, '1')");
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', 'R01', '2', '0', '2026-05-06 23:59:59', 1200, 0)");
        document(5, "P03", "2026-06-01", "S002", 24000);
        document(6, "P04", "2026-06-02", "S002", 15000);
        exec("UPDATE acpb11c SET npzid = 77 WHERE cdjh = 'P03'");
        exec("UPDATE acpb11c SET npzid = 5 WHERE cdjh = 'P04'");
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (5, '2026-06-02 00:00:00', 'X', 1)");
        document(7, "P05", "2026-07-01", "S404", 33000);
        document(8, "P06", "2026-08-01", "S404", -3000);
        document(9, "P07", "2025-12-31", "S001", 2000);
        exec("UPDATE acpb11c SET nye = 3000 WHERE cdjh = 'P07'");
        settlement("P98", "2027-01-01", 100);
    }
};

// The report over `steps` typed into the dialog before OK.
std::string report(const std::string& steps = {}) {
    return "open w_acp405\nexpect window w_acp405_01\n" + steps + "click st_6\nexpect window w_acp405\n";
}

// Expect lines for a row's cells, column by column ("" for an empty cell).
std::string expectRow(int row, const std::vector<std::pair<const char*, const char*>>& cells) {
    std::string lines;
    for (const auto& [column, text] : cells)
        lines += "expect cell dw_1 " + std::to_string(row) + " " + column + " \"" + text + "\"\n";
    return lines;
}

TEST_F(Consistency, EachRuleFindsItsRowWithItsFiguresInThePeriod) {
    ScriptResult r = run(
        report() + "expect rows dw_1 5\n" +
        expectRow(1, {{"cgzmc", "余额与结算不符"},
                      {"cdjh", "P02"},
                      {"cdwdm", "S001"},
                      {"nje", "1,000.00"},
                      {"nye", "700.00"},
                      {"njsye", "625.00"},
                      {"ncy", "75.00"},
                      {"npzid", ""}}) +
        expectRow(2, {{"cgzmc", "结算单据不存在"},
                      {"cdjh", "P99"},
                      {"ddjrq", "2026/05/05"},
                      {"cdwdm", ""},
                      {"nje", "45.00"},
                      {"nye", ""}}) +
        expectRow(3, {{"cgzmc", "结算单据属应收"}, {"cdjh", "R01"}, {"cdwdm", "K001"}, {"nje", "12.00"}}) +
        expectRow(4, {{"cgzmc", "凭证不存在"},
                      {"cdjh", "P03"},
                      {"cdwdm", "S002"},
                      {"nje", "240.00"},
                      {"npzid", "77"},
                      {"ncy", ""}}) +
        expectRow(5, {{"cgzmc", "供应商不存在"},
                      {"cdjh", ""},
                      {"ddjrq", "2026/07/01"},
                      {"cdwdm", "S404"},
                      {"nje", "300.00"},
                      {"nye", "300.00"},
                      {"ndjs", "2"}}) +
        "expect cell dw_1 summary ncy 75.00\nexpect cell dw_1 footer cgzmc 记录数1/5\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(messages(r).empty());
    auto args = retrievals(r, "d_acp405_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], json::array({traced(" "), traced(openSupplierBound()), "2026-01-01 00:00:00",
                                    "2027-01-01 00:00:00"}));
}

TEST_F(Consistency, EveryDayTheDialogTakesIsABoundEveryBackendHolds) {
    ScriptResult r = run(report("type rq1 0001/01/01\ntype rq2 9999/12/31\n") + "expect rows dw_1 7\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp405_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][2], "1753-01-01 00:00:00") << "the server's first day";
    EXPECT_EQ(args[0][3], nullptr) << "no day follows 9999-12-31";
}

struct NarrowCase {
    const char* name;
    const char* steps;                        // typed into the dialog
    std::vector<const char*> rules, numbers;  // rule names and cdjh of the rows, in order
};

class ConsistencyNarrows : public Consistency, public ::testing::WithParamInterface<NarrowCase> {};

TEST_P(ConsistencyNarrows, ToTheRowsItsCriteriaGovern) {
    std::string script =
        report(GetParam().steps) + "expect rows dw_1 " + std::to_string(GetParam().rules.size()) + "\n";
    for (std::size_t i = 0; i < GetParam().rules.size(); ++i)
        script += expectRow(static_cast<int>(i + 1),
                            {{"cgzmc", GetParam().rules[i]}, {"cdjh", GetParam().numbers[i]}});
    ScriptResult r = run(script);
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

INSTANTIATE_TEST_SUITE_P(
    Consistency, ConsistencyNarrows,
    ::testing::Values(
        // Settlements without a payable document belong to no supplier: the range leaves them in.
        NarrowCase{"OneSupplier",
                   "type dm1 S002\ntype dm2 S002\n",
                   {"结算单据不存在", "结算单据属应收", "凭证不存在"},
                   {"P99", "R01", "P03"}},
        NarrowCase{"TheLastDayOfTheYearBefore",
                   "type rq1 2025/12/31\ntype rq2 2025/12/31\n",
                   {"余额与结算不符"},
                   {"P07"}},
        NarrowCase{"OneDayToItsLastSecond",
                   "type rq1 2026/05/06\ntype rq2 2026/05/06\n",
                   {"结算单据属应收"},
                   {"R01"}},
        NarrowCase{"EmptyBoxesOpenBothEnds",
                   "type rq1 \"\"\ntype rq2 \"\"\n",
                   {"余额与结算不符", "余额与结算不符", "结算单据不存在", "结算单据不存在", "结算单据属应收",
                    "凭证不存在", "供应商不存在"},
                   {"P02", "P07", "P98", "P99", "R01", "P03", ""}},
        NarrowCase{"AnOpenEnd",
                   "type rq2 9999/12/31\n",
                   {"余额与结算不符", "结算单据不存在", "结算单据不存在", "结算单据属应收", "凭证不存在",
                    "供应商不存在"},
                   {"P02", "P98", "P99", "R01", "P03", ""}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(Consistency, APeriodWithoutFaultsSaysSoAndTheQueryRangeKeepsTheCriteria) {
    ScriptResult r = run(report("type dm1 S001\ntype rq1 2024/01/01\ntype rq2 2024/12/31\n") + R"(
expect rows dw_1 0
menu 1
expect window w_acp405_01
expect text dm1 S001
expect text dm2 ""
expect text rq1 2024/01/01
expect text rq2 2024/12/31
close
expect window w_acp405
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r),
              (std::vector<std::string>{"核对完毕，未发现不一致的数据。", "核对完毕，未发现不一致的数据。"}));
    EXPECT_EQ(retrievals(r, "d_acp405_01").size(), 2u) << "a closed query range retrieves again";
}

TEST_F(Consistency, ADocumentsRowOpensTheDocumentAndAnotherRowSaysWhyNot) {
    ScriptResult r = run(report() + R"(
dblclick dw_1 1
expect window w_acp401_02
expect cell dw_1 1 cdjh P02
close
row dw_1 4
menu 2
expect window w_acp401_02
expect cell dw_1 1 cdjh P03
close
dblclick dw_1 2
expect window w_acp405
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"此行不是应付单据，没有单据明细！"});
}

TEST_F(Consistency, TheLookUpRefusesAnUnknownSupplierAndTheRangeTakesTheKnownOnes) {
    ScriptResult r = run(R"(
open w_acp405
expect focus dm1
type dm1 S999
key dm1 enter
expect focus dm1
type dm1 S001
key dm1 enter
expect focus dm2
type dm2 S001
key dm2 enter
expect focus rq1
click st_6
expect window w_acp405
expect rows dw_1 3
expect cell dw_1 1 cdjh P02
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"所输【 供应商代码 】不存在"});
    auto args = retrievals(r, "d_acp405_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][0], traced("S001"));
    EXPECT_EQ(args[0][1], traced("S001"));
}

// The balance rule both ways and the period's last day: over 2026/01/01 .. 2026/06/30,
//   Q01 500.00 paid 200.00, stored 250.00: below its open 300.00 (found, -50.00);
//   Q02 100.00 stored 90.00 and a payment of no document, both at 00:00 of 2026-07-01: outside;
//   Q03 100.00 stored 110.00 and a payment of no document, both on 2026-06-30 at 23:59:59: inside.
class ConsistencyEdges : public ModuleDb {
  protected:
    void populate() override {
        supplier("S001", "华北钢材公司", "");
        document(1, "Q01", "2026-03-01", "S001", 50000);
        settlement("Q01", "2026-03-02", 20000);
        exec("UPDATE acpb11c SET nye = 25000 WHERE cdjh = 'Q01'");
        document(2, "Q02", "2026-07-01", "S001", 10000);
        exec("UPDATE acpb11c SET nye = 9000 WHERE cdjh = 'Q02'");
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje) "
            "VALUES ('PO', 'X02', '2', '0', '2026-07-01 00:00:00', 700)");
        exec(
            "INSERT INTO acpb11c (id, cdjh, ddjrq, cdwdm, nje, nye, csfbs) "
            "VALUES (3, 'Q03', '2026-06-30 23:59:59', 'S001', 10000, 11000, '2')");
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje) "
            "VALUES ('PO', 'X03', '2', '0', '2026-06-30 23:59:59', 300)");
    }
};

TEST_F(ConsistencyEdges, AStoredBalanceBelowItsOpenAmountIsFoundAndThePeriodEndsWithItsLastDay) {
    ScriptResult r = run(report("type rq1 2026/01/01\ntype rq2 2026/06/30\n") + "expect rows dw_1 3\n" +
                         expectRow(1, {{"cgzmc", "余额与结算不符"},
                                       {"cdjh", "Q01"},
                                       {"nye", "250.00"},
                                       {"njsye", "300.00"},
                                       {"ncy", "-50.00"}}) +
                         expectRow(2, {{"cgzmc", "余额与结算不符"},
                                       {"cdjh", "Q03"},
                                       {"nye", "110.00"},
                                       {"njsye", "100.00"},
                                       {"ncy", "10.00"}}) +
                         expectRow(3, {{"cgzmc", "结算单据不存在"}, {"cdjh", "X03"}, {"nje", "3.00"}}));
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(Consistency, ALastDayBeforeTheFirstIsRefused) {
    ScriptResult r =
        run("open w_acp405\ntype rq1 2026/07/01\ntype rq2 2026/06/30\nclick st_6\nexpect window w_acp405_01\n"
            "expect focus rq1\nclose\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"起始日期不能晚于截止日期！"});
    EXPECT_TRUE(retrievals(r, "d_acp405_01").empty());
}

}  // namespace
}  // namespace acp::testing_module
