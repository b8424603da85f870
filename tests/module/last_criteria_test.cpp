// 上次条件 puts back what the user confirmed last time in a query-range dialog, in that run or a
// later one; a dialog still opens on its own defaults, and nothing kept says so.
#include <gtest/gtest.h>

#include "app/criteria_file.h"
#include "host/runtime/text.h"
#include "tests/module/payables_fixture.h"

namespace acp::testing_payables {
namespace {

class LastCriteria : public PayablesDb {
  protected:
    // The base set-up runs first, so the database is there when the document is added.
    void SetUp() override {
        PayablesDb::SetUp();
        add(Document{1, "P001", "2024-03-05", "S001", 100000, 40000, 12});
    }
};

TEST_F(LastCriteria, TheButtonRestoresEveryFieldConfirmedInAnEarlierRunAndTheDefaultsComeFirst) {
    // Both runs are handed this one object, so besides the database it is the only thing the
    // second run gets from the first.
    CriteriaFile kept;
    ScriptResult first = run(R"(
open w_acp401
type khdm1 S001
type khdm2 S002
type djbhbegin P001
type djjebegin 10
type djyeend 900
type djrqbegin 2024/01/01
type djrqend 2024/06/30
click yzd
type zdr Z01
click cb_1
expect window w_acp401
)",
                             &kept);
    ASSERT_EQ(first.exitCode, 0) << first.message;
    // The checks before cb_last show the defaults: khdm1 is empty and djrqend is 2024/12/31, not
    // the confirmed 2024/06/30. djbhend was never typed and has to come back empty, while the
    // typed 10 returns as 10.00.
    ScriptResult again = run(R"(
open w_acp401
expect text khdm1 ""
expect text djrqend 2024/12/31
click cb_last
expect text khdm1 S001
expect text khdm2 S002
expect text djbhbegin P001
expect text djbhend ""
expect text djjebegin 10.00
expect text djyeend 900.00
expect text djrqbegin 2024/01/01
expect text djrqend 2024/06/30
expect text zdr Z01
click cb_1
expect window w_acp401
)",
                             &kept);
    ASSERT_EQ(again.exitCode, 0) << again.message;
    const auto lists = events(again, "retrieve", "view", "d_acp401_01");
    const auto firsts = events(first, "retrieve", "view", "d_acp401_01");
    // One retrieval in each run also shows that cb_last only fills the fields; the list is read
    // after cb_1.
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(firsts.size(), 1u);
    EXPECT_EQ(lists[0]["args"], firsts[0]["args"]) << "the same criteria reach the database again";
}

TEST_F(LastCriteria, WithNothingKeptTheButtonSaysSoAndChangesNothing) {
    // Nothing has been confirmed into this object, so the typed S001 has to survive the click and
    // exactly one message appears.
    CriteriaFile kept;
    ScriptResult r = run(R"(
open w_acp401
type khdm1 S001
click cb_last
expect text khdm1 S001
click cb_2
)",
                         &kept);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_EQ(messages(r), (std::vector<std::string>{"没有上次确认的查询条件。"}));
}

// What the memory hands back passes the checks typing does: a value a box refuses is dropped with
// the box's message, the box keeping its default, and the query runs on what is on screen.
TEST_F(LastCriteria, ARecalledValueABoxRefusesIsDroppedWithTheBoxsMessage) {
    const char* const kNoDate = "不是有效的日期，请按 年/月/日（yyyy/mm/dd）输入一个存在的日期。";
    struct Case {
        const char* dialog;
        const char* view;
        Criteria kept;
        std::string script;  // from the window's open to its OK
        std::vector<std::string> told;
    } cases[] = {
        {"w_acp404_01",
         "d_acp404_01",
         {{"ts5", "99999999999"}, {"ts4", "2147483647"}, {"ts3", "120"}, {"rq", "2026/02/30"}},
         "open w_acp404\nclick cb_last\nexpect text ts5 365\nexpect text ts4 180\nexpect text ts3 120\n"
         "expect text rq 2024/12/31\nclick st_6\n",
         {std::string("“2026/02/30”") + kNoDate,
          "“2147483647”超出本栏的位数：整数部分至多 5 位，请重新输入。",
          "“99999999999”超出本栏的位数：整数部分至多 5 位，请重新输入。"}},
        {"w_acp401_01",
         "d_acp401_01",
         {{"khdm1", "S001"}, {"djjebegin", "10000000"}, {"djrqbegin", "2026/02/30"}},
         "open w_acp401\nclick cb_last\nexpect text khdm1 S001\nexpect text djjebegin \"\"\n"
         "expect text djrqbegin 2024/01/01\nclick cb_1\n",
         {"“10000000”大于本栏允许的最大值 9,999,999.99，请重新输入。",
          std::string("“2026/02/30”") + kNoDate}},
        {"w_acp402_01",
         "d_acp402_01",
         {{"rq1", "2026/13"}},
         "open w_acp402\nclick cb_last\nexpect text rq1 2024/01\nclick st_6\n",
         {"“2026/13”不是有效的年月，请按 年/月（yyyy/mm）输入，月份为 01 至 12。"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        CriteriaFile kept;
        kept.keep(c.dialog, c.kept);
        ScriptResult r = run(c.script, &kept);
        ASSERT_EQ(r.exitCode, 0) << r.message;
        EXPECT_EQ(messages(r), c.told);
        EXPECT_EQ(retrievals(r, c.view).size(), 1u) << "the query runs on what the boxes show";
    }
}

}  // namespace
}  // namespace acp::testing_payables
