// The drill path from a balance row to the supplier's ledger over the same months, and from a ledger
// month to the supplier's documents and settlements of that month: each window opens on the
// criteria it is handed, and its query range starts from them.
#include <gtest/gtest.h>

#include "host/runtime/text.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

using nlohmann::json;

class DrillPath : public ModuleDb {
  protected:
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("一级", "核心");
        supplier("S001", "华北钢材公司", "一级");
        supplier("S002", "江南纸业", "临时");
        document(1, "P001", "2026-02-03", "S001", 70000);
        document(2, "P002", "2025-11-20", "S002", 10000);
        document(3, "P003", "2026-02-10", "S002", 20000);
        document(4, "P004", "2026-02-28", "S002", 30000);
        document(5, "P005", "2026-03-01", "S002", 40000);
        settlement("P002", "2026-02-15", 10000);
        // February's other settlements: one with a credit on the month's last second, a cancelled one,
        // one of S001's and one just after the month.
        exec(
            "INSERT INTO acpb02 (cdjlb, cdjh, csfbs, czcbs, djzrq, njfje, ndfje, cdydjbh) VALUES "
            "('PO', 'P003', '2', '0', '2026-02-28 23:59:59', 5000, 2000, 'FK0002'), "
            "('PO', 'P004', '2', '1', '2026-02-20 00:00:00', 99900, 0, ''), "
            "('PO', 'P001', '2', '0', '2026-02-16 00:00:00', 3000, 0, ''), "
            "('PO', 'P003', '2', '0', '2026-03-01 00:00:00', 500, 0, '')");
        // A later document of S001 under S002's number: P003's settlements stay S002's.
        document(6, "P003", "2026-02-05", "S001", 1000);
    }
};

// The balance report by supplier from February to June, then the ledger of its second row (S002).
constexpr const char* kBalanceToLedger = R"(
open w_acp403
type rq1 2026/02
type rq2 2026/06
click st_6
expect window w_acp403
expect cell dw_1 2 cdwdm S002
row dw_1 2
menu 2
expect window w_acp402
)";

json text(const char* utf8Text) {
    return traced(gbk(utf8Text));
}

// The window retrieved first with `args` and asked no criteria before: its dialog opened only once,
// for the query range at the end of the script.
void expectOpenedOn(const ScriptResult& r, const char* dialog, const char* view, const json& args) {
    EXPECT_EQ(events(r, "open", "window", dialog).size(), 1u) << "only the query range asks";
    auto all = retrievals(r, view);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0], args);
}

TEST_F(DrillPath, ABalanceRowOpensTheLedgerOfItsSupplierOverTheSameMonthsWithoutAsking) {
    ScriptResult r = run(std::string(kBalanceToLedger) + R"(
expect rows dw_1 4
expect cell dw_1 1 cdwdm S002
menu 1
expect window w_acp402_01
expect text dm1 S002
expect text dm2 S002
expect text rq1 2026/02
expect text rq2 2026/06
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    expectOpenedOn(r, "w_acp402_01", "d_acp402_01",
                   json::array({text("供应商"), traced("S002"), traced("S002"), traced("202602"),
                                traced("202606"), traced("2")}));
}

TEST_F(DrillPath, AClassRowOpensTheLedgerOfThatClass) {
    ScriptResult r = run(R"(
open w_acp403
select dx 供应商分类
click st_6
expect cell dw_1 1 cdwdm 临时
row dw_1 1
menu 2
expect window w_acp402
expect cell dw_1 1 cdwdm 临时
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_01");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0], json::array({text("供应商分类"), text("临时"), text("临时"), traced("202601"),
                                    traced("202612"), traced("2")}));
}

TEST_F(DrillPath, ALedgerMonthOpensTheSuppliersDocumentsOfThatMonthUpToItsLastDay) {
    ScriptResult r = run(std::string(kBalanceToLedger) + R"(
expect title "应付查询 供应商总账 — S002 2026/02-2026/06"
expect cell dw_1 2 njzy 2
row dw_1 2
menu 2
expect window w_acp401
expect title "应付查询 应付单据查询 — S002 2026/02"
expect rows dw_1 2
expect cell dw_1 1 cdjh P003
expect cell dw_1 2 cdjh P004
dblclick dw_1 2
expect window w_acp401_02
expect cell dw_1 1 cdjh P004
close
menu 1
expect window w_acp401_01
expect text khdm1 S002
expect text khdm2 S002
expect text djrqbegin 2026/02/01
expect text djrqend 2026/02/28
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    expectOpenedOn(
        r, "w_acp401_01", "d_acp401_01",
        json::array({traced("S002"), traced("S002"), traced(""), traced(repeat("\xFE\xA0", 13)), "0", "-1",
                     "0", "-1", traced("2026/02/01"), traced("2026/02/28"), traced("%"), 0, traced("2")}));
}

TEST_F(DrillPath, ALedgerMonthListsTheSuppliersSettlementsOfThatMonthWhichAddUpToItsDebit) {
    // February of S002: debit 100.00 + 50.00; credit 200.00 + 300.00 of documents and 20.00 of a
    // settlement.
    ScriptResult r = run(std::string(kBalanceToLedger) + R"(
expect cell dw_1 2 njzy 2
expect cell dw_1 2 njfje 150.00
expect cell dw_1 2 ndfje 520.00
row dw_1 2
menu 3
expect window w_acp402_02
expect rows dw_1 2
expect cell dw_1 1 cdjh P002
expect cell dw_1 1 djzrq 2026/02/15
expect cell dw_1 1 njfje 100.00
expect cell dw_1 2 cdjh P003
expect cell dw_1 2 djzrq 2026/02/28
expect cell dw_1 2 cdydjbh FK0002
expect cell dw_1 2 ndfje 20.00
expect cell dw_1 summary njfje 150.00
expect cell dw_1 summary ndfje 20.00
close
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, "d_acp402_05");
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0],
              json::array({traced("S002"), "2026-02-01 00:00:00", "2026-03-01 00:00:00", traced("2")}));
}

TEST_F(DrillPath, ASettlementIsListedUnderTheSupplierOfTheDocumentThatOwnsItsNumber) {
    ScriptResult r = run(R"(
open w_acp403
type rq1 2026/02
type rq2 2026/06
click st_6
expect cell dw_1 1 cdwdm S001
row dw_1 1
menu 2
expect window w_acp402
expect cell dw_1 2 njzy 2
expect cell dw_1 2 njfje 30.00
row dw_1 2
menu 3
expect window w_acp402_02
expect rows dw_1 1
expect cell dw_1 1 cdjh P001
expect cell dw_1 summary njfje 30.00
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

struct RefusedCase {
    const char* name;
    const char* steps;    // after the balance report is open
    const char* message;  // what the ledger's commands 2 and 3 say, 「%」 standing for the command
};

class LedgerRowRefused : public DrillPath, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LedgerRowRefused, OpensNoDocumentsNorSettlementsAndSaysWhy) {
    ScriptResult r = run(std::string(GetParam().steps) + R"(
menu 2
expect window w_acp402
menu 3
expect window w_acp402
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "open", "window", "w_acp401").empty());
    EXPECT_TRUE(events(r, "open", "window", "w_acp402_02").empty());
    std::vector<std::string> said;
    for (const char* command : {"月份单据", "月份结算"}) {
        std::string m = GetParam().message;
        if (auto at = m.find("%"); at != std::string::npos) m.replace(at, 1, command);
        said.push_back(m);
    }
    EXPECT_EQ(messages(r), said);
}

INSTANTIATE_TEST_SUITE_P(DrillPath, LedgerRowRefused,
                         ::testing::Values(RefusedCase{"OpeningRow", R"(open w_acp403
click st_6
row dw_1 2
menu 2
row dw_1 1
)",
                                                       "请选择一个月份行！"},
                                           RefusedCase{"YearRow", R"(open w_acp403
click st_6
row dw_1 2
menu 2
row dw_1 4
)",
                                                       "请选择一个月份行！"},
                                           RefusedCase{"ClassLedger", R"(open w_acp403
select dx 供应商分类
click st_6
row dw_1 1
menu 2
row dw_1 2
)",
                                                       "按供应商查询总账时才能查看%！"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(DrillPath, AnEmptyBalanceReportOpensNoLedger) {
    ScriptResult r = run(R"(
open w_acp403
type dm1 X001
type dm2 X999
click st_6
expect rows dw_1 0
menu 2
expect window w_acp403
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "open", "window", "w_acp402").empty());
}

}  // namespace
}  // namespace acp::testing_module
