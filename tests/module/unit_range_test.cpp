// What the ledger and the balance report do alike, run through each: their opening and their
// query-range dialogs.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <sstream>
#include <string>

#include "app/criteria_file.h"
#include "host/runtime/text.h"
#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

struct Inquiry {
    std::string window, dialog, report;
};

void PrintTo(const Inquiry& i, std::ostream* os) {
    *os << i.window;
}

class UnitRangeInquiries : public ModuleDb, public ::testing::WithParamInterface<Inquiry> {};

TEST_P(UnitRangeInquiries, AnUnsetAccountingPeriodKeepsTheWindowFromOpening) {
    period("1900-01-01", "2026-12-31");
    ScriptResult r = run("open " + GetParam().window + R"(
expect window ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(events(r, "open", "window", GetParam().dialog).empty());
    EXPECT_TRUE(messages(r).empty());
}

TEST_P(UnitRangeInquiries, CancelAtTheFirstOpeningClosesTheWindowWithoutRetrieving) {
    ScriptResult r = run("open " + GetParam().window + R"(
type dm1 S001
click st_7
expect window ""
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_TRUE(retrievals(r, GetParam().report).empty());
    EXPECT_TRUE(messages(r).empty());
}

TEST_P(UnitRangeInquiries, ChangingTheKindEmptiesBothCodesButNotTheMonths) {
    ScriptResult r = run("open " + GetParam().window + R"(
type dm1 S001
type dm2 S002
type rq1 2026/03
select dx 供应商分类
expect text dm1 ""
expect text dm2 ""
expect text rq1 2026/03
click st_7
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
}

TEST_P(UnitRangeInquiries, AReversedMonthRangeIsRefusedAtOkWithTheFocusOnTheFirstMonth) {
    // Equal months and an open end beside a typed one are ranges; December to January is none.
    ScriptResult r = run("open " + GetParam().window + R"(
type dm1 S001
type rq1 2026/12
type rq2 2026/01
click st_6
expect window )" + GetParam().dialog +
                         R"(
expect focus rq1
type rq2 2025/12
click st_6
expect window )" + GetParam().dialog +
                         R"(
type rq2 2026/12
click st_6
expect window )" + GetParam().window +
                         R"(
menu 1
type rq1 ""
type rq2 2025/01
click st_6
expect window )" + GetParam().window +
                         R"(
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), (std::vector<std::string>(2, "起始年月不能晚于截止年月！")));
    auto args = retrievals(r, GetParam().report);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0][3], traced("202612"));
    EXPECT_EQ(args[0][4], traced("202612"));
    EXPECT_EQ(args[1][3], traced("190001"));
    EXPECT_EQ(args[1][4], traced("202501"));
}

// Classes whose descriptions are unlike their codes: a look-up handing back the listed first column
// (the description) instead of the key would show here.
class UnitClassLookUp : public UnitRangeInquiries {
  protected:
    void populate() override {
        supplierClass("临时", "零星");
        supplierClass("外协", "加工");
        supplierClass("一级", "核心");
    }
};

TEST_P(UnitClassLookUp, ATypedOrPickedClassStaysItsCodeUpToTheRetrieval) {
    // The pick list is ordered by the description it lists first: 核心 (一级) is row 1.
    ScriptResult r = run("open " + GetParam().window + R"(
select dx 供应商分类
type dm1 外协
key dm1 enter
expect text dm1 外协
expect focus dm2
key dm2 f2
expect window w_sys_codelist
expect cell dw_1 1 cgyslxsm 核心
dblclick dw_1 1
expect text dm2 一级
click st_6
expect window )" + GetParam().window +
                         R"(
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    auto args = retrievals(r, GetParam().report);
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0][1], traced("外协"_gbk));
    EXPECT_EQ(args[0][2], traced("一级"_gbk));
    EXPECT_TRUE(messages(r).empty());
}

TEST_P(UnitClassLookUp, LastCriteriaBringBackTheKindItsCodesAndTheMonths) {
    CriteriaFile kept;
    const std::string window = GetParam().window;
    ScriptResult first = run("open " + window + R"(
select dx 供应商分类
type dm1 外协
type dm2 一级
type rq1 2026/03
type rq2 2026/06
click st_6
)",
                             &kept);
    ASSERT_EQ(first.exitCode, 0) << first.message;
    // The kind is put back first, so its own reset of the codes cannot undo them.
    ScriptResult again = run("open " + window + R"(
expect text dx 供应商
click cb_last
expect text dx 供应商分类
expect text dm1 外协
expect text dm2 一级
expect text rq1 2026/03
expect text rq2 2026/06
click st_6
)",
                             &kept);
    ASSERT_EQ(again.exitCode, 0) << again.message;
    auto before = retrievals(first, GetParam().report), after = retrievals(again, GetParam().report);
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(after[0], before[0]);
}

// Movements that add up to nothing are movements all the same: the check box 隐藏没有发生额的单位
// keeps every unit with a document or settlement in the period and hides the others, in the
// ledger and the balance report alike.
class UnitMovement : public UnitRangeInquiries {
  protected:
    void populate() override {
        supplier("S001", "华北钢材公司", "一级");  // +100.00 in January, a -100.00 credit note in March
        supplier("S002", "江南纸业", "一级");      // both in February
        supplier("S003", "东方电子", "一级");      // a document of 2025 only
        supplier("S004", "西部化工", "一级");      // that document's payment in 2026
        supplier("S005", "南方木业", "一级");      // nothing at all
        document(1, "P001", "2026-01-10", "S001", 10000);
        document(2, "P002", "2026-03-10", "S001", -10000);
        document(3, "P003", "2026-02-10", "S002", 10000);
        document(4, "P004", "2026-02-20", "S002", -10000);
        document(5, "P005", "2025-06-10", "S003", 5000);
        document(6, "P006", "2025-06-10", "S004", 5000);
        settlement("P006", "2026-05-10", 5000);
    }
};

TEST_P(UnitMovement, HidingUnitsWithoutMovementKeepsEveryUnitWithADocumentOrSettlementInThePeriod) {
    ScriptResult r = run("open " + GetParam().window + R"(
click st_6
change dw_2 bs 1
dump dw_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    std::istringstream dumped(r.output);
    std::string line, cell;
    std::getline(dumped, line);
    std::istringstream header(line);
    std::size_t codeColumn = 0;
    while (std::getline(header, cell, '\t') && cell != "单位代码") ++codeColumn;
    std::set<std::string> units;
    while (std::getline(dumped, line)) {
        std::istringstream row(line);
        for (std::size_t c = 0; std::getline(row, cell, '\t'); ++c)
            if (c == codeColumn && cell.rfind('S', 0) == 0) units.insert(cell);
    }
    EXPECT_EQ(units, (std::set<std::string>{"S001", "S002", "S004"}));
}

const auto kInquiries = ::testing::Values(Inquiry{"w_acp402", "w_acp402_01", "d_acp402_01"},
                                          Inquiry{"w_acp403", "w_acp403_01", "d_acp403_01"});

INSTANTIATE_TEST_SUITE_P(Windows, UnitRangeInquiries, kInquiries,
                         [](const auto& p) { return p.param.window; });
INSTANTIATE_TEST_SUITE_P(Windows, UnitClassLookUp, kInquiries, [](const auto& p) { return p.param.window; });
INSTANTIATE_TEST_SUITE_P(Windows, UnitMovement, kInquiries, [](const auto& p) { return p.param.window; });

}  // namespace
}  // namespace acp::testing_module
