// The lists of the windows: one that is not all the criteria's rows says so (a filter of the
// filter-and-sort window stays on for a new query range and is shown in the counter and totals
// lines, the title and the dump), and the drop-down lists of the strips are retrieved like any list,
// the trace naming the window, the control, the column, the view and the arguments.
#include <gtest/gtest.h>

#include "module/frame/unit_criteria.h"
#include "tests/module/ledger_fixture.h"

namespace acp::testing_ledger {
namespace {

class ListState : public LedgerDb {};

TEST_F(ListState, AFilterThatStaysOnForANewRangeIsShownUntilItIsCleared) {
    ScriptResult r = run(R"(
open w_acp402
click st_6
expect window w_acp402
expect title "应付查询 "
expect rows dw_1 9
query
type sle_filter "cdwdm = 'S002'"
click cb_ok
expect title "应付查询 （已筛选）"
dump dw_1
menu 1
type rq2 2026/06
click st_6
expect title "应付查询 （已筛选）"
dump dw_1
query
type sle_filter ""
click cb_ok
expect title "应付查询 "
dump dw_1
)");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    const std::string header =
        "会计年\t会计月\t单位代码\t供应商名称\t借方金额\t贷方金额\t期末余额\t月回收率\t年回收率\t月回收率\n";
    auto filtered = [&](const char* yearEnd) {
        return header + "期初余额\t\tS002\t江南纸业\t0.00\t0.00\t0.00\t\t\t\n" +
               "2026\t1\tS002\t江南纸业\t300.00\t300.00\t0.00\t100.00%\t100.00%\t\n" + yearEnd +
               "\t\tS002\t江南纸业\t0.00\t0.00\t0.00\t\t\t\n" + "记录数1/3（已筛选）\t\t\t\t\t\t\t\t\t\n" +
               "合计（已筛选）\t\t\t\t300.00\t300.00\t\t\t\t\n";
    };
    // The new range's rows (the year ends in June now) went through the filter again.
    const std::string first = filtered("2026年末余额"), second = filtered("2026年6月末余额");
    ASSERT_EQ(r.output.substr(0, first.size()), first);
    ASSERT_EQ(r.output.substr(first.size(), second.size()), second);
    const std::string cleared = r.output.substr(first.size() + second.size());
    EXPECT_NE(cleared.find("\n记录数1/9\t"), std::string::npos) << cleared;
    EXPECT_NE(cleared.find("\n合计\t\t\t\t700.00\t1,800.00\t"), std::string::npos) << cleared;
    EXPECT_EQ(cleared.find("已筛选"), std::string::npos) << cleared;
}

TEST_F(ListState, TheStripsListsAreTracedWithTheirColumnAndArguments) {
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
