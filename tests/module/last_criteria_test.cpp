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

}  // namespace
}  // namespace acp::testing_payables
