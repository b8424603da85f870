// What the ledger and the balance report do alike, run through each: their opening and their
// query-range dialogs.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Windows, UnitRangeInquiries,
                         ::testing::Values(Inquiry{"w_acp402", "w_acp402_01", "d_acp402_01"},
                                           Inquiry{"w_acp403", "w_acp403_01", "d_acp403_01"}),
                         [](const auto& p) { return p.param.window; });

}  // namespace
}  // namespace acp::testing_module
