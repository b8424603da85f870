// A retrieval whose first row starts with empty texts (the opening line of a supplier's detail): the
// row store takes them without touching its not yet allocated buffer (run under the sanitizers).
#include "tests/reliability/reliability_fixture.h"

namespace acp::reliability {
namespace {

TEST_F(ReliabilityTest, ADetailWhoseFirstLineHoldsEmptyTextsIsRetrievedWhole) {
    ScriptResult r = runScript(
        "open w_acp403\nclick st_6\nexpect window w_acp403\nexpect cell dw_1 1 cdwdm 000001\ndblclick dw_1 "
        "1\n"
        "expect window w_acp403_02\nexpect cell dw_2 1 czymc 期初余额\nexpect cell dw_2 1 cdjh \"\"\n"
        "expect cell dw_2 1 nqmye 1,000.00\nclose\nclose\n",
        db.string());
    EXPECT_EQ(r.exitCode, 0) << r.message;
    expectUnchanged();
}

}  // namespace
}  // namespace acp::reliability
