// The drop-down lists of the strips are retrieved like any list: the trace names the window, the
// control, the column, the view and the arguments, so what they were asked can be audited.
#include <gtest/gtest.h>

#include "module/frame/unit_criteria.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

class ChildViewTrace : public LedgerDb {};

TEST_F(ChildViewTrace, TheStripsListsAreTracedWithTheirColumnAndArguments) {
    ScriptResult r = run(R"(
open w_acp402
type dm1 S002
click st_6
close
open w_acp403
select dx 供应商分类
click st_6
close
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    std::vector<nlohmann::json> lists;
    for (const auto& e : events(r, "retrieve"))
        if (e.contains("column")) lists.push_back(e);
    const std::vector<nlohmann::json> expected = {
        {{"event", "retrieve"},
         {"window", "w_acp402"},
         {"control", "dw_2"},
         {"column", "ckhmc"},
         {"view", "d_acp402_03"},
         {"args", nlohmann::json::array({traced("S002"), traced(openSupplierBound())})}},
        {{"event", "retrieve"},
         {"window", "w_acp403"},
         {"control", "dw_2"},
         {"column", "ckhmc"},
         {"view", "d_acp402_04"},
         {"args", nlohmann::json::array({traced(classLowerBound()), traced(classUpperBound())})}},
    };
    EXPECT_EQ(lists, expected);
}

}  // namespace
}  // namespace acp::testing_ledger
