// What the ledger's and the balance report's query-range dialogs do alike, run through each.
#include <gtest/gtest.h>

#include <string>

#include "tests/module/fixture.h"

namespace acp::testing_module {
namespace {

// The parameter is the window that opens the dialog.
class UnitRangeDialogs : public ModuleDb, public ::testing::WithParamInterface<std::string> {};

TEST_P(UnitRangeDialogs, ChangingTheKindEmptiesBothCodesButNotTheMonths) {
    ScriptResult r = run("open " + GetParam() + R"(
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

INSTANTIATE_TEST_SUITE_P(Windows, UnitRangeDialogs, ::testing::Values("w_acp402", "w_acp403"));

}  // namespace
}  // namespace acp::testing_module
