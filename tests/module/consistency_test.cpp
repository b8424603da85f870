// The consistency report on a small database: each rule finds its row with its figures and leaves
// the sound rows alone (voided settlements, credits, a credit note, a voucher that exists), the
// period and the supplier range narrow what they govern, and a row of a document opens it.
#include <gtest/gtest.h>

#include "host/runtime/text.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using nlohmann::json;

class ConsistencyDb : public ModuleDb {
  protected:
    // Every document so far on a payable account of the chart, so that only a fixture's own faults
    // are found.
    void payableAccounts() {
        exec("INSERT INTO gl_km (ckmdm, ckmmc) VALUES ('212101', :m), ('1002', :b)",
             {{"m", "应付账款-材料款"_gbk}, {"b", "银行存款"_gbk}});
        exec("UPDATE acpb11c SET ckmdm = '212101'");
    }
};

// The period of 2026 typed into the dialog (its default is all history).
const std::string k2026 = "type rq1 2026/01/01\ntype rq2 2026/12/31\n";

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
class Consistency : public ConsistencyDb {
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
        payableAccounts();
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
        report(k2026) + "expect rows dw_1 5\n" +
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
                                    "2027-01-01 00:00:00", traced("2121%")}));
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
                   "type dm1 S002\ntype dm2 S002\ntype rq1 2026/01/01\ntype rq2 2026/12/31\n",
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
        NarrowCase{"TheDefaultIsAllHistory",
                   "expect text rq1 0000/00/00\nexpect text rq2 0000/00/00\n",
                   {"余额与结算不符", "余额与结算不符", "结算单据不存在", "结算单据不存在", "结算单据属应收",
                    "凭证不存在", "供应商不存在"},
                   {"P02", "P07", "P98", "P99", "R01", "P03", ""}},
        NarrowCase{"AnOpenEnd",
                   "type rq1 2026/01/01\ntype rq2 9999/12/31\n",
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
    const std::string clear = "核对完毕（2024/01/01 - 2024/12/31），未发现不一致的数据。";
    EXPECT_EQ(messages(r), (std::vector<std::string>{clear, clear}));
    EXPECT_EQ(retrievals(r, "d_acp405_01").size(), 2u) << "a closed query range retrieves again";
}

TEST_F(Consistency, ADocumentsRowOpensTheDocumentAndAnotherRowSaysWhyNot) {
    ScriptResult r = run(report(k2026) + R"(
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
expect rows dw_1 5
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
class ConsistencyEdges : public ConsistencyDb {
  protected:
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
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
        payableAccounts();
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

// The rules on numbers, settlements, accounts and classes:
//   D01 S001 2025-11-03 300.00 paid 450.00: open and stored -150.00, a debit balance (rule 7);
//   N01 S001 a credit note of -60.00 given back 100.00: open +40.00 (rule 7); N02 -80.00 given
//       back 30.00: sound;
//   P10 S001 100.00 paid 30.00, and P10 again for S003, -20.00: both rule 6 (2 documents); the
//       payment is the first one's, so neither balance is off;
//   P11 S001 200.00 paid 50.00 with voucher 88 (missing: rule 8) and 20.00 with voucher 9;
//   P12 S002 2026-06-15 120.00 paid 40.00 on 2026-06-14 23:59:59 (rule 9) and 10.00 at the very
//       instant of the document (not before it);
//   P13 on 212199, P14 on 1002, P15 on no account: rules A, B, A;
//   S002 has no class (C: P12), S003 the class ZZ (D: P10), S004 no class and no documents (C).
class ConsistencyMore : public ConsistencyDb {
  protected:
    void populate() override {
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "");
        supplier("S003", "东方电子", "ZZ");
        supplier("S004", "西部建材", "");
        document(1, "D01", "2025-11-03", "S001", 30000);
        settlement("D01", "2025-12-01", 45000);
        document(2, "N01", "2026-02-01", "S001", -6000);
        credit("N01", "2026-02-10", 10000);
        document(3, "N02", "2026-02-02", "S001", -8000);
        credit("N02", "2026-02-11", 3000);
        document(4, "P10", "2026-03-01", "S001", 10000);
        settlement("P10", "2026-03-05", 3000);
        document(5, "P10", "2026-04-01", "S003", -2000);
        document(6, "P11", "2026-05-01", "S001", 20000);
        settlement("P11", "2026-05-10", 5000);
        settlement("P11", "2026-05-11", 2000);
        exec("UPDATE acpb02 SET npzid = 88 WHERE cdjh = 'P11' AND njfje = 5000");
        exec("UPDATE acpb02 SET npzid = 9 WHERE cdjh = 'P11' AND njfje = 2000");
        exec("INSERT INTO gl_pz (npzid, dpzrq, cpzzdm, npzh) VALUES (9, '2026-05-11 00:00:00', 'X', 1)");
        document(7, "P12", "2026-06-15", "S002", 12000);
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', 'P12', '2', '0', '2026-06-14 23:59:59', 4000, 0)");
        settlement("P12", "2026-06-15", 1000);
        document(8, "P13", "2026-07-01", "S001", 5500);
        document(9, "P14", "2026-07-02", "S001", 6600);
        document(10, "P15", "2026-07-03", "S001", 7700);
        payableAccounts();
        exec("UPDATE acpb11c SET ckmdm = '212199' WHERE cdjh = 'P13'");
        exec("UPDATE acpb11c SET ckmdm = '1002' WHERE cdjh = 'P14'");
        exec("UPDATE acpb11c SET ckmdm = '' WHERE cdjh = 'P15'");
        // Stored balances that agree with the settlements.
        for (auto [number, balance] : std::vector<std::pair<const char*, long>>{{"D01", -15000},
                                                                                {"N01", 4000},
                                                                                {"N02", -5000},
                                                                                {"P10", 7000},
                                                                                {"P11", 13000},
                                                                                {"P12", 7000}})
            exec(
                "UPDATE acpb11c SET nye = :b WHERE cdjh = :n AND id = (SELECT min(id) FROM acpb11c WHERE "
                "cdjh = :n)",
                {{"b", balance}, {"n", std::string(number)}});
    }

    // A credit of `amount` hundredths given back on the document `cdjh`.
    void credit(const char* cdjh, const char* date, long amount) {
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje) "
            "VALUES ('PO', :n, '2', '0', :d, 0, :c)",
            {{"n", std::string(cdjh)}, {"d", std::string(date) + " 00:00:00"}, {"c", amount}});
    }
};

TEST_F(ConsistencyMore, EachNewRuleFindsItsRowsWithTheirFiguresOverAllHistory) {
    ScriptResult r = run(
        report() + "expect rows dw_1 12\n" +
        expectRow(1, {{"cgzmc", "单据号重复"},
                      {"cdjh", "P10"},
                      {"cdwdm", "S001"},
                      {"nje", "100.00"},
                      {"nye", "70.00"},
                      {"ndjs", "2"}}) +
        expectRow(2, {{"cgzmc", "单据号重复"},
                      {"cdjh", "P10"},
                      {"cdwdm", "S003"},
                      {"nje", "-20.00"},
                      {"nye", "-20.00"},
                      {"ndjs", "2"}}) +
        expectRow(3, {{"cgzmc", "结算超过单据"},
                      {"cdjh", "D01"},
                      {"ddjrq", "2025/11/03"},
                      {"nje", "300.00"},
                      {"nye", "-150.00"},
                      {"njsye", "-150.00"},
                      {"ncy", ""}}) +
        expectRow(4, {{"cgzmc", "结算超过单据"}, {"cdjh", "N01"}, {"nje", "-60.00"}, {"njsye", "40.00"}}) +
        expectRow(5, {{"cgzmc", "结算凭证不存在"},
                      {"cdjh", "P11"},
                      {"ddjrq", "2026/05/10"},
                      {"cdwdm", "S001"},
                      {"nje", "50.00"},
                      {"npzid", "88"}}) +
        expectRow(6, {{"cgzmc", "结算早于单据"},
                      {"cdjh", "P12"},
                      {"ddjrq", "2026/06/14"},
                      {"dssrq", "2026/06/15"},
                      {"cdwdm", "S002"},
                      {"nje", "40.00"}}) +
        expectRow(7, {{"cgzmc", "科目不存在"}, {"cdjh", "P13"}, {"cdm", "212199"}, {"nje", "55.00"}}) +
        expectRow(8, {{"cgzmc", "科目不存在"}, {"cdjh", "P15"}, {"cdm", ""}, {"nje", "77.00"}}) +
        expectRow(9, {{"cgzmc", "非应付科目"}, {"cdjh", "P14"}, {"cdm", "1002"}, {"nje", "66.00"}}) +
        expectRow(10, {{"cgzmc", "供应商类别为空"},
                       {"cdjh", ""},
                       {"cdwdm", "S002"},
                       {"cdm", ""},
                       {"ddjrq", "2026/06/15"},
                       {"nje", "120.00"},
                       {"nye", "70.00"},
                       {"ndjs", "1"}}) +
        expectRow(
            11,
            {{"cgzmc", "供应商类别为空"}, {"cdwdm", "S004"}, {"ddjrq", ""}, {"nje", "0.00"}, {"ndjs", "0"}}) +
        expectRow(12, {{"cgzmc", "供应商类别不存在"},
                       {"cdwdm", "S003"},
                       {"cdm", "ZZ"},
                       {"nje", "-20.00"},
                       {"ndjs", "1"}}) +
        "expect cell dw_1 summary ncy 0.00\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(messages(r).empty());
}

TEST_F(ConsistencyMore, TheUnknownClassAndTheRangeAndPeriodNarrowTheNewRules) {
    // S003 and its class appear once the range reaches it; 2026 leaves D01 out.
    ScriptResult r = run(report("type dm1 S003\ntype dm2 S003\n" + k2026) + "expect rows dw_1 2\n" +
                         expectRow(1, {{"cgzmc", "单据号重复"}, {"cdjh", "P10"}, {"cdwdm", "S003"}}) +
                         expectRow(2, {{"cgzmc", "供应商类别不存在"},
                                       {"cdwdm", "S003"},
                                       {"cdm", "ZZ"},
                                       {"nje", "-20.00"},
                                       {"ndjs", "1"}}) +
                         "menu 1\nexpect window w_acp405_01\ntype dm1 S001\ntype dm2 S001\nclick st_6\n"
                         "expect rows dw_1 6\nexpect cell dw_1 2 cdjh N01\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(ConsistencyMore, ASettlementsRowOpensItsDocumentAndASuppliersRowSaysWhyNot) {
    ScriptResult r = run(report() + R"(
dblclick dw_1 5
expect window w_acp401_02
expect cell dw_1 1 cdjh P11
close
dblclick dw_1 10
expect window w_acp405
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), std::vector<std::string>{"此行不是应付单据，没有单据明细！"});
}

}  // namespace
}  // namespace acp::testing_module
